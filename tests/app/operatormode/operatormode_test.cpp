// Operator mode: the file's exact bytes and its older layouts, the start-up
// rules that make the file and the setup file agree, and the setup dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/folders.h"
#include "common/session.h"
#include "frame/register.h"
#include "operatormode/ids.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "security/security.h"
#include "settings/ui_customisation.h"
#include "nxr/lifecycle.h"
#include "platform/messages.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using plat::test::Click;
using plat::test::Control;

// Exercises Operator Mode through its free functions, its file on disk and its scripted dialogs.
// The state belongs to the process and not to the fixture, so each test begins with an empty
// folder and a new OperatorMode_Initialize. The layout tests build bytes with Header or the
// encoder and feed them to the decoder or to OperatorMode_ReadFile. The start-up and dialog tests
// look at what reached the state, the status box line and the message boxes. A dialog's script and
// a message box's answer have to be registered before the call or click that opens them.
const char* kCorrupted =
    "Operator Mode settings may be corrupted and cannot be applied. Reconfigure Operator Mode or contact Technical "
    "Support.";

// The file's header by hand: lengths as little-endian int32.
std::string Header(const std::string& version) {
  std::string out;
  // Shifts of 0, 8, 16 and 24 put the low byte first whatever the host's byte order: 17 becomes 11
  // 00 00 00 in hex.
  auto int32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // Must equal the length of the product text that follows; a file that claims 18 here is refused,
  // as the damaged-file test shows.
  int32(17);
  out += "Quarnel(r) ZoZuza";
  int32(static_cast<uint32_t>(version.size()));
  out += version;
  return out;
}

class OperatorMode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
  }
  // A failed ASSERT in here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    // Process id plus test name keeps test processes that run side by side out of each other's
    // folder.
    root = fs::temp_directory_path() /
           ("qnopmode_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died earlier may have left a folder of the same name, and its file would be taken
    // for this test's own.
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    // The folders must point into the temporary root before anything asks for
    // OperatorMode_FilePath.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports through this callback counts as a failure of the running
    // test.
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    SecurityManager_Reset();
    OperatorMode_Initialize();
  }
  void TearDown() override {
    // The folder goes first, so that the Initialize after it finds no file and leaves no
    // permissions behind for the next test.
    fs::remove_all(root);
    OperatorMode_Initialize();
    plat::test::DisableResponder();
  }
  // Binary mode keeps a 0x0A byte from being widened on platforms that translate line ends. The
  // temporary stream closes at the end of the statement, so the bytes are on disk when this
  // returns.
  void WriteOm(const std::string& bytes) { std::ofstream(OperatorMode_FilePath(), std::ios::binary) << bytes; }
  // A missing file yields an empty string rather than an error.
  std::string ReadOm() {
    std::stringstream all;
    all << std::ifstream(OperatorMode_FilePath(), std::ios::binary).rdbuf();
    return all.str();
  }
  // Keeps only the message boxes out of all recorded requests, in the order they appeared. The
  // result is a copy, so later requests do not change it.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
};

TEST_F(OperatorMode, TheWriterMatchesTheTableByteForByte) {
  OperatorModePermissions p;
  // Zeroed so that only the four axes set below put bits into the axis bytes.
  p.axisPermit.fill(0);
  p.move[kOmStatusBox] = 1;             // @ 0x02
  p.openClose[kOmProgramToolbox] = 1;   // @ 0x01
  p.move[kOmMotionControl] = 1;         // bit 7
  p.disableGoAll = 1;                   // bit 5
  // Axes 0 to 3 take bits 3 to 0 of the motion byte, 4 to 11 the whole next byte from bit 7 down,
  // and 12 to 19 the third.
  p.axisPermit[0] = 1;                  // bit 3
  p.axisPermit[3] = 1;                  // bit 0
  p.axisPermit[4] = 1;                  // next byte bit 7
  p.axisPermit[19] = 1;                 // third byte bit 0
  p.disableHomeAll = 1;
  p.openClose[kOmOverlayToolbox] = 1;   // bit 5
  p.disableConfigurePinned = 1;         // bit 1
  p.move[kOmDataGroups] = 1;            // bit 4
  p.disableLabelEditing = 1;            // bit 0
  p.disableValueEditing = 1;
  // The motion byte 0xA9 is 0x80 (move) + 0x20 (Go All) + 0x08 (axis 0) + 0x01 (axis 3); 0x22 is
  // bits 5 and 1, 0x11 bits 4 and 0. The explicit length 26 is needed because the literal holds
  // zero bytes, at which a plain conversion to std::string would stop.
  const std::string expected = Header("Version 17.06(r) 21/May./2025") +
                               std::string("%@\x02@\x01@\x00@\x00@\xA9\x80\x01\x01@\x00@\x00@\x22@\x00@\x11@\x01", 26);
  EXPECT_EQ(OperatorMode_Encode(p, 1), expected);
  // Index 54 is the first byte after the header: two 4-byte lengths, 17 bytes of product and 29 of
  // version. It holds '%' for marker 1 and '(' for marker 0.
  EXPECT_EQ(OperatorMode_Encode(p, 0)[4 + 17 + 4 + 29], '(');

  OperatorModePermissions back;
  // Starts at a value that is neither marker, so the 1 checked below must have come from the
  // decoder.
  int marker = -1;
  ASSERT_EQ(OperatorMode_Decode(expected, &back, &marker), 1);
  EXPECT_EQ(marker, 1);
  // Encoding the decoded copy again compares every stored field at once, without a field-by-field
  // list.
  EXPECT_EQ(OperatorMode_Encode(back, 1), expected);
}

TEST_F(OperatorMode, OlderLayoutsReadTheirOwnFields) {
  // 15.2: the motion byte holds only move and open/close, no axis bytes,
  // old overlay and data-group bytes, no measurement byte.
  WriteOm(Header("Version 15.2(r) 1/Jan./2010") + std::string("(@\x03@\x00@\x00@\x00@\xF3@\x00@\x00@\x7F@\x00@\x1F", 21));
  ASSERT_EQ(OperatorMode_ReadFile(nullptr), 1);
  const OperatorModeState& s = OperatorMode_State();
  // The payload opens with '(', the marker for off, yet the permissions behind it are still read.
  EXPECT_EQ(s.fileMarker, 0);
  EXPECT_EQ(s.permissions.move[kOmStatusBox], 1);
  EXPECT_EQ(s.permissions.move[kOmMotionControl], 1);
  EXPECT_EQ(s.permissions.openClose[kOmMotionControl], 1);
  // 0xF3 has bit 5 set, which means "disable Go All" in the current layout; a reader that ignored
  // the version would return 1 here.
  EXPECT_EQ(s.permissions.disableGoAll, 0);
  EXPECT_EQ(s.permissions.restrictAxes, 0);
  // This layout stores no axis bytes, so every axis must come out permitted.
  for (int permit : s.permissions.axisPermit) EXPECT_EQ(permit, 1);
  EXPECT_EQ(s.permissions.disableRemoveButton, 0);
  EXPECT_EQ(s.permissions.move[kOmOverlayToolbox], 1);
  EXPECT_EQ(s.permissions.disableDataGroupClear, 0);
  EXPECT_EQ(s.permissions.move[kOmDataGroups], 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OperatorMode, DamagedFilesAreRefusedWithTheirPath) {
  const std::string good = OperatorMode_Encode(OperatorModePermissions{}, 1);
  std::string badSeparator = good;
  // Index 55 is the '@' right after the marker byte.
  badSeparator[4 + 17 + 4 + 29 + 1] = '#';
  std::string longProduct = good;
  longProduct[0] = 18;
  std::string hugeVersion = good;
  // Second byte of the version length, so the claimed size runs far past the end of the data.
  hugeVersion[4 + 17 + 1] = 0x10;  // 4096 + 29 bytes
  const std::string cases[] = {badSeparator, longProduct, hugeVersion, good.substr(0, good.size() - 1),
                               Header("Version 14.9(r)") + "%"};
  for (const std::string& bytes : cases) {
    WriteOm(bytes);
    // Each refusal shows one box, so one answer is queued per round.
    plat::test::Answer("messagebox", plat::kIdOk);
    EXPECT_EQ(OperatorMode_ReadFile(nullptr), 0);
    EXPECT_EQ(OperatorMode_State().fileRead, 0);
    // Present but not read: the state tells a damaged file from a missing one.
    EXPECT_EQ(OperatorMode_State().filePresent, 1);
  }
  auto boxes = Boxes();
  // The responder is not restarted in this loop, so the boxes of all rounds add up.
  ASSERT_EQ(boxes.size(), std::size(cases));
  EXPECT_EQ(boxes[0].text, "Error reading file \"" + OperatorMode_FilePath() +
                               "\". Operator Mode will be disabled. Reconfigure Operator Mode or contact Technical "
                               "Support.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
}

// Each row pairs the marker in the operator-mode file with what the setup file said. The mode
// turns on only when both say on; both off is silent, and a contradiction brings a message and
// leaves the mode off.
TEST_F(OperatorMode, StartupAppliesItOnlyWhenBothFilesAgree) {
  struct Case {
    const char* name;
    int omMarker;        // -1: no file
    int setupCarriesIt;  // the last setup file had the line
    int configured;
    int active;
    const char* message;
  };
  const char* tooOld =
      "Operator Mode cannot be applied because the .set software settings file could not be read or the .set file is "
      "not recent enough to support Operator Mode. Reconfigure Operator Mode or contact Technical Support.";
  const Case cases[] = {
      {"setup file on, no operator-mode file", -1, 1, 1, 0, kCorrupted},
      {"setup file off, no operator-mode file", -1, 1, 0, 0, nullptr},
      {"both on", 1, 1, 1, 1, nullptr},
      {"they disagree", 0, 1, 1, 0, kCorrupted},
      {"marker on, setup file too old", 1, 0, 0, 0, tooOld},
      {"marker off, setup file too old", 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the responder drops the boxes of the row before, so the counts below concern this
    // row alone.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    fs::remove(OperatorMode_FilePath());
    if (c.omMarker >= 0) WriteOm(OperatorMode_Encode(OperatorModePermissions{}, c.omMarker));
    OperatorMode_Initialize();
    // Called in every round, even when no line follows: that is how a setup file without the
    // Operator Mode line is played, and the configured value of such a row is not used.
    OperatorMode_BeginSetupFile();
    if (c.setupCarriesIt) OperatorMode_SetConfiguredFromSetupFile(c.configured);
    if (c.message) plat::test::Answer("messagebox", plat::kIdOk);
    ApplyOperatorMode(nullptr, 1);
    EXPECT_EQ(OperatorMode_IsEnabled(), c.active);
    EXPECT_EQ(Session_IsOperatorModeOn(), c.active == 1);
    auto boxes = Boxes();
    if (!c.message) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
    }
  }
  // Only the "both on" row turned the mode on, and the rows after it leave its line standing.
  EXPECT_EQ(StatusBox_CurrentLine(), u"Operator Mode is currently enabled.");
}

TEST_F(OperatorMode, ResetAllThenCloseDeniesWindowsAndKeepsTheOtherExtras) {
  // Everything is granted and every motion restriction set first, so that whatever Reset touches
  // shows a change.
  OperatorModeState& live = OperatorMode_MutableState();
  live.permissions.configured = 1;
  live.permissions.move.fill(1);
  live.permissions.openClose.fill(1);
  live.permissions.disableGoAll = live.permissions.restrictAxes = 1;
  live.permissions.axisPermit.fill(0);
  live.permissions.disableDataGroupClear = 1;
  live.permissions.disableValueEditing = 1;
  live.permissions.disableClearAll = 1;
  plat::test::OnDialog(kOperatorModeDialog, [](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kOmMoveBoxes[0])));
    Click(Control(d, kOmReset));
    EXPECT_FALSE(plat::test::IsChecked(Control(d, kOmEnable)));
    // With Enable unchecked the permission boxes grey out, although they were live when the dialog
    // opened.
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOmMoveBoxes[0])));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOmAllowAllMove)));
    Click(Control(d, plat::kIdOk));
  });
  OperatorMode_ShowSetupDialog(nullptr);
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  EXPECT_EQ(p.configured, 0);
  for (int w = 0; w < kOmWindowCount; ++w) EXPECT_EQ(p.move[w] + p.openClose[w], 0);
  // Reset denies windows but permits axes: here 1 is the unrestricted value.
  for (int permit : p.axisPermit) EXPECT_EQ(permit, 1);
  EXPECT_EQ(p.disableGoAll + p.restrictAxes, 0);
  EXPECT_EQ(p.disableDataGroupClear, 1);
  EXPECT_EQ(p.disableValueEditing, 1);
  EXPECT_EQ(p.disableClearAll, 1);
  EXPECT_EQ(OperatorMode_IsEnabled(), 0);
  EXPECT_EQ(StatusBox_CurrentLine(), u"Operator Mode is disabled.");
  // OK also writes the file, with marker 0 because Enable was left unchecked.
  EXPECT_EQ(ReadOm(), OperatorMode_Encode(p, 0));
}

TEST_F(OperatorMode, EnablingWithoutAPasswordWarnsAndEscapeDiscards) {
  plat::test::OnDialog(kOperatorModeDialog, [](plat::Window* d) {
    Click(Control(d, kOmEnable));
    Click(Control(d, kOmAllowAllOpen));
    // A window's open/close box has the identifier after its move box, hence the + 1.
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kOmMoveBoxes[3] + 1)));
    plat::test::Key(d, plat::kVkEscape);
  });
  OperatorMode_ShowSetupDialog(nullptr);
  // The clicks changed only the dialog's working copy, and Escape dropped it.
  EXPECT_EQ(OperatorMode_State().permissions.configured, 0);
  EXPECT_EQ(OperatorMode_State().permissions.openClose[3], 0);

  plat::test::OnDialog(kOperatorModeDialog, [](plat::Window* d) {
    Click(Control(d, kOmEnable));
    Click(Control(d, kOmMoveBoxes[kOmStatusBox] + 1));
    // Queued before OK is clicked, because the warning appears during that click.
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, plat::kIdOk));
  });
  OperatorMode_ShowSetupDialog(nullptr);
  EXPECT_EQ(OperatorMode_IsEnabled(), 1);
  EXPECT_EQ(OperatorMode_MayOpenOrClose(kOmStatusBox), 1);
  EXPECT_EQ(OperatorMode_MayMove(kOmStatusBox), 0);
  // One box over both dialogs, so Escape did not bring up the warning.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Operator Mode is enabled, but password protection is disabled in the Security Manager. For additional "
            "security, please enable password protection.");
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
}

TEST_F(OperatorMode, CommandsFollowTheirWindowsOpenClosePermission) {
  // Ties command numbers to windows; it has to come before the queries below.
  App_RegisterOperatorModeCommands();  // the frame's ranges, as start-up registers them
  OperatorModePermissions& p = OperatorMode_MutableState().permissions;
  p.openClose[kOmProgramToolbox] = 1;
  p.openClose[kOmDataGroups] = 1;
  struct Case {
    unsigned command;
    int permitted;
  };
  const Case cases[] = {{14712, 1},  // Program Toolbox
                        {17005, 1},  // one data group's window
                        {4402, 1},   // Close all Data Groups
                        {399, 0},    // Status Box
                        {3600, 0},   // Overlay Toolbox
                        {411, 0}};   // not a window command
  // The mode is never applied in this test, so the answers come from the permissions alone.
  // Commands of windows without the permission, and commands of no window, are both denied.
  for (const Case& c : cases) EXPECT_EQ(OperatorMode_IsCommandPermitted(c.command), c.permitted) << c.command;
}

TEST_F(OperatorMode, MotionSettingsEditTheWorkingCopyPerAxis) {
  OperatorModeHooks hooks;
  hooks.axisCount = [] { return 3; };
  // The hook gets the axis number counted from one: 'W' + 3 is 'Z', the name expected below for
  // axis 3.
  hooks.axisName = [](int axis) { return static_cast<char>('W' + axis); };
  OperatorMode_SetHooks(hooks);
  plat::test::OnDialog(kOperatorModeDialog, [](plat::Window* d) {
    Click(Control(d, kOmEnable));
    // Registered from inside the outer script, since the motion dialog opens on top of the setup
    // dialog.
    plat::test::OnDialog(kOmMotionDialog, [](plat::Window* m) {
      EXPECT_FALSE(plat::test::IsEnabled(Control(m, kOmAxisSpin)));
      Click(Control(m, kOmRestrictAxes));
      // More steps than there are axes, to show that the spinner stops at the hook's count.
      for (int i = 0; i < 5; ++i) plat::test::UpDown(Control(m, kOmAxisSpin), true);
      EXPECT_EQ(plat::test::Text(Control(m, kOmAxisNumber)), "3");  // three axes configured
      EXPECT_EQ(plat::test::Text(Control(m, kOmAxisName)), "Z");
      Click(Control(m, kOmAxisDeny));
      plat::test::Key(m, plat::kVkEscape);  // closing keeps the changes
    });
    Click(Control(d, kOmMotionSettings));
    // Answers the password warning that enabling brings up on OK.
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, plat::kIdOk));
  });
  OperatorMode_ShowSetupDialog(nullptr);
  // The hooks outlive the fixture, so they are taken out again for later tests.
  OperatorMode_SetHooks({});
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  EXPECT_EQ(p.restrictAxes, 1);
  // The displayed axis 3 is stored at index 2; its neighbour stays permitted.
  EXPECT_EQ(p.axisPermit[2], 0);
  EXPECT_EQ(p.axisPermit[1], 1);
}

TEST_F(OperatorMode, AStatusBoxWithoutItsPermissionsStaysWhereItIsAndOpen) {
  StatusBox_Initialize();
  UiCustomisation_Settings().statusBoxPopOut = 1;
  StatusBox_ApplyPopOutSetting();
  plat::Window* box = StatusBox_GetPopOutWindow();
  ASSERT_NE(box, nullptr);
  plat::Rect home;
  plat::GetWindowRect(box, &home);
  OperatorMode_MutableState().permissions.configured = 1;
  // With 0 as the second argument the configured flag is enough: no operator-mode file was written
  // here, and the mode still turns on.
  ApplyOperatorMode(nullptr, 0);
  ASSERT_EQ(OperatorMode_IsEnabled(), 1);

  // Tries to shift the box by 40 pixels and then to close it, and returns how far it really went.
  // The position is read before the close, after which the window may be gone.
  auto moveAndClose = [box, &home] {
    plat::MoveWindow(box, home.left + 40, home.top + 30, home.right - home.left, home.bottom - home.top, true);
    plat::test::Pump();
    plat::Rect now;
    plat::GetWindowRect(box, &now);
    plat::SendMessage(box, plat::kWmClose, 0, 0);
    plat::test::Pump();
    return now.left - home.left;
  };
  EXPECT_EQ(moveAndClose(), 0);
  EXPECT_EQ(StatusBox_IsPopOutOpen(), 1);

  // Changed in the live state without applying again: the box consults the permissions at the
  // moment it is moved or closed.
  OperatorMode_MutableState().permissions.move[kOmStatusBox] = 1;
  OperatorMode_MutableState().permissions.openClose[kOmStatusBox] = 1;
  EXPECT_EQ(moveAndClose(), 40);
  EXPECT_EQ(StatusBox_IsPopOutOpen(), 0);

  // The pop-out setting is shared by the process, so it is put back before the status box shuts
  // down.
  UiCustomisation_Settings().statusBoxPopOut = 0;
  StatusBox_ApplyPopOutSetting();
  StatusBox_Shutdown();
  plat::test::Pump();
}

}  // namespace
}  // namespace app
