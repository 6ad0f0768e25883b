// The Measurement Toolbox window offscreen: 10 or 20 tools, Set with its
// caption dialog (the 19-character caption, Cancel, Reset, the label
// dialog), recall with the status line and the triangle, the toolbox's own
// file after each change, Open, the Snap box, operator mode's rules, and a
// recall asked on another thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/desktop_font.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "datagroups/ids.h"
#include "frame/resources.h"
#include "measure/measure.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "security/security.h"
#include "settings/snap_mode.h"
#include "statusbox/statusbox.h"
#include "toolwindows/ids.h"
#include "toolwindows/measurement_toolbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Upper limit in milliseconds, not a delay: each wait below ends as soon as its condition holds.
constexpr int kDeadlineMs = 60000;

// std::getline drops the newline, so an empty line in the middle still counts as an entry while a
// final newline adds none. The indices that At() computes depend on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Line `line` of block `button` of the toolbox file.
size_t At(int button, int line) { return static_cast<size_t>(2 + (button - 1) * 153 + line - 1); }

// The toolbox, snap mode, measure settings and session are process-wide state that outlives a
// test, so SetUp and TearDown both put them back. Three numberings meet here: GetButton, SetButton
// and StoreCurrentSettings count buttons from 0, GetActiveButton counts from 1 with 0 for none,
// and SetActiveButton and RecallButton take control ids starting at kMtbxButtonFirst.
class MeasurementToolboxWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    root = fs::temp_directory_path() / ("qn_mtbw_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left files, and several tests check that the
    // toolbox file does not exist.
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // What the responder reports becomes a test failure rather than ending the run.
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    SecurityManager_Reset();
    StatusBox_Initialize();
    Measure_InitDefaultSettings();
    MeasurementToolbox_ClearAllButtons();
    MeasurementToolbox_SetToolCount(10);
    SnapMode_SetEnabled(0);
    Session_SetOperatorModeOn(false);
    // No permission is granted at the start; a test in operator mode turns on just those it needs.
    OperatorMode_MutableState().permissions = {};
  }
  void TearDown() override {
    Session_SetOperatorModeOn(false);
    MeasurementToolbox_Shutdown();
    // The measuring stops before the image it works on is replaced by null.
    Measure_AbortIfMeasuring();
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
    // Messages still queued are handled while the responder is on and the folder exists.
    t::Pump();
    t::DisableResponder();
    MeasurementToolbox_ClearAllButtons();
    MeasurementToolbox_SetToolCount(10);
    SnapMode_SetEnabled(0);
    fs::remove_all(root);
  }

  // This toggles, so a second call in the same test would close the window. The result is null if
  // the window did not open, which the callers assert.
  static plat::Window* Open() {
    MeasurementToolbox_ToggleWindow();
    return MeasurementToolbox_GetWindow();
  }
  static void Command(unsigned id) { plat::SendMessage(MeasurementToolbox_GetWindow(), plat::kWmCommand, id, 0); }
  // A missing file gives an empty vector, and at() then throws, which GoogleTest reports as a
  // failure instead of reading past the end.
  std::vector<std::string> SavFile() const {
    std::ifstream in(root / "Setups" / "MeasurementToolbox.sav", std::ios::binary);
    return Lines(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  static plat::Point TopLeft(plat::Window* w) {
    plat::Rect r{};
    plat::GetWindowRect(w, &r);
    return {r.left, r.top};
  }
  // Set > Buttton #k with `script` in the caption dialog.
  static void Set(int k, std::function<void(plat::Window*)> script) {
    // The script has to be registered before the command, because the dialog opens and closes
    // inside Command(). That is also why scripts may capture the caller's locals by reference.
    t::OnDialog(kMeasurementToolboxGetTextDialog, std::move(script));
    // k counts from 1: Set(2, ...) sends kMtbxSetFirst + 1.
    Command(kMtbxSetFirst + static_cast<unsigned>(k - 1));
  }

  fs::path root;
};

TEST_F(MeasurementToolboxWindowTest, TenToolsHideButtonsElevenToTwentyButKeepTheirContents) {
  // Index 14 is the fifteenth button, which is why its text below starts with "15: ".
  MeasurementToolboxButton b = MeasurementToolbox_GetButton(14);
  b.caption = u"Hidden";
  MeasurementToolbox_SetButton(14, b);
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(t::Text(w), "Measurement Toolbox");
  plat::Menu* menu = plat::GetMenu(w);
  // Offset 10 is button 11, the first one beyond the ten; offset 9 below is the last one that
  // stays usable.
  EXPECT_EQ(plat::GetMenuString(menu, kMtbxSetFirst + 10, plat::kMfByCommand), "Buttton #11");
  EXPECT_TRUE(plat::GetMenuState(menu, kMtbxSetFirst + 10, plat::kMfByCommand) & plat::kMfGrayed);
  EXPECT_FALSE(plat::GetMenuState(menu, kMtbxSetFirst + 9, plat::kMfByCommand) & plat::kMfGrayed);
  EXPECT_TRUE(plat::GetMenuState(menu, kMtbxTenTools, plat::kMfByCommand) & plat::kMfChecked);
  EXPECT_NE(t::Control(w, kMtbxButtonFirst + 9), nullptr);
  EXPECT_EQ(t::Control(w, kMtbxButtonFirst + 14), nullptr);
  plat::Rect ten{};
  plat::GetWindowRect(w, &ten);

  Command(kMtbxTwentyTools);
  ASSERT_NE(t::Control(w, kMtbxButtonFirst + 14), nullptr);
  EXPECT_EQ(t::Text(t::Control(w, kMtbxButtonFirst + 14)), "15: Hidden");
  EXPECT_FALSE(plat::GetMenuState(menu, kMtbxSetFirst + 10, plat::kMfByCommand) & plat::kMfGrayed);
  plat::Rect twenty{};
  plat::GetWindowRect(w, &twenty);
  EXPECT_GT(twenty.bottom - twenty.top, ten.bottom - ten.top);
  // At(21, 1) is 2 + 20 * 153 + 0 = 3062, the line right after the twenty button blocks. It holds
  // the tool count, followed by the snap switch and the snap radius.
  EXPECT_EQ(SavFile().at(At(21, 1)), "20");

  Command(kMtbxTenTools);
  EXPECT_EQ(t::Control(w, kMtbxButtonFirst + 14), nullptr);
  const std::vector<std::string> sav = SavFile();
  EXPECT_EQ(sav.at(At(15, 1)), "Hidden") << "hidden buttons are written all the same";
  EXPECT_EQ(sav.at(At(21, 1)), "10");
}

TEST_F(MeasurementToolboxWindowTest, SetStoresTheSettingsUnderANineteenCharacterCaption) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // Set stores the measure settings in force at that moment, so the mode is chosen first.
  Measure_Settings().mode = kModeHorizontal;
  std::string label;
  Set(2, [&](plat::Window* d) {
    label = t::Text(t::Control(d, kMtbxCaptionLabel));
    // The text is cut to 19 characters before it is trimmed: two spaces and the 17 characters of
    // "Gap between holes" fill the 19, then the spaces go. Trimming first would leave "Gap between
    // holes X".
    t::Type(t::Control(d, kMtbxCaptionEdit), "  Gap between holes XYZ");  // 25 characters
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(label, "Buttton # 2");
  const MeasurementToolboxButton b = MeasurementToolbox_GetButton(1);
  EXPECT_EQ(b.caption, u"Gap between holes");
  EXPECT_EQ(b.settings.mode, kModeHorizontal);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 2);
  EXPECT_EQ(t::Text(t::Control(w, kMtbxButtonFirst + 1)), "2: Gap between holes");
  // A button without contents shows no number either.
  EXPECT_EQ(t::Text(t::Control(w, kMtbxButtonFirst)), "");
  EXPECT_EQ(SavFile().at(At(2, 1)), "Gap between holes");
  // The second line of a block is the mode, written as a decimal number.
  EXPECT_EQ(SavFile().at(At(2, 2)), std::to_string(kModeHorizontal));
}

TEST_F(MeasurementToolboxWindowTest, CancelKeepsTheButtonAndResetGivesDefaultLabelParts) {
  ToolboxLabelSettings parts;
  parts.customize = parts.userLabelOn = 1;
  parts.userLabel = u"Kept";
  parts.order = {1, 0, 0, 0};
  // Stored before the mode changes on the next line, so the mode tells later whether a Set went
  // through.
  MeasurementToolbox_StoreCurrentSettings(0, u"First", parts);
  Measure_Settings().mode = kModeVertical;  // what a Set would take
  ASSERT_NE(Open(), nullptr);
  // With the file gone, finding it again after Cancel would prove a write.
  fs::remove(root / "Setups" / "MeasurementToolbox.sav");

  Set(1, [](plat::Window* d) {
    // The inner script is registered while the caption dialog is up, before the click on
    // kMtbxConfigureLabel opens the label dialog. That dialog ends with OK, so its change reaches
    // the caption dialog and is dropped only by the outer Cancel.
    t::OnDialog(kToolboxLabelDialog, [](plat::Window* l) {
      t::Click(t::Control(l, kTbxLabelCustomize));
      t::Click(t::Control(l, plat::kIdOk));
    });
    t::Type(t::Control(d, kMtbxCaptionEdit), "Changed");
    t::Click(t::Control(d, kMtbxConfigureLabel));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  MeasurementToolboxButton b = MeasurementToolbox_GetButton(0);
  EXPECT_EQ(b.caption, u"First");
  EXPECT_EQ(b.labelParts.customize, 1);
  EXPECT_NE(b.settings.mode, kModeVertical);
  EXPECT_FALSE(fs::exists(root / "Setups" / "MeasurementToolbox.sav")) << "Cancel writes nothing";

  std::string caption;
  Set(1, [&](plat::Window* d) {
    t::Type(t::Control(d, kMtbxCaptionEdit), "Other");
    t::Click(t::Control(d, kMtbxDialogReset));
    // Read between Reset and OK: Reset brings back the stored caption, not an empty one, and the
    // label parts go to their defaults.
    caption = t::Text(t::Control(d, kMtbxCaptionEdit));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(caption, "First");
  b = MeasurementToolbox_GetButton(0);
  EXPECT_EQ(b.labelParts.customize, 0);
  EXPECT_EQ(b.labelParts.userLabel, u"");
  EXPECT_EQ(b.labelParts.order, (std::array<int, 4>{0, 0, 0, 0}));
  // OK after Reset is still a full Set and takes the current mode.
  EXPECT_EQ(b.settings.mode, kModeVertical);
}

TEST_F(MeasurementToolboxWindowTest, AClickRecallsTheToolAndMarksItsButton) {
  Measure_Settings().mode = kModeLineWidth;
  MeasurementToolbox_StoreCurrentSettings(2, u"Width", {});
  // Storing makes the button the active one, so the marker is cleared to let the click set it.
  MeasurementToolbox_SetActiveButton(kMtbxNoButton);
  // A mode other than the stored one, so the recall has something to change.
  Measure_Settings().mode = kModePointToPoint;
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // The triangle's tip points at button 3, on the strip beside the buttons.
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  const int top = static_cast<int>(2 * m.height);
  // Each term is truncated by itself. With a character width of 7 and a height of 16, x1 is 201 +
  // 3 = 204 and x is 211; top is 32 and y is 32 + 58 = 90.
  const int x1 = static_cast<int>(28.8 * m.charWidth) + static_cast<int>(0.5 * m.charWidth);
  // Buttons are 1.5 font heights apart, so the third begins two steps below the first; 0.68 of a
  // height more reaches its middle.
  const int y = top + static_cast<int>(2 * 1.5 * m.height + 0.68 * m.height);
  const int x = x1 + m.charWidth;
  // Waits for a colour that is neither white nor black, so that white can stand for the triangle
  // afterwards.
  t::WaitFor([&] { return t::PixelAt(w, x, y) != 0xFFFFFFu && t::PixelAt(w, x, y) != 0; }, kDeadlineMs, "the strip");
  const std::uint32_t strip = t::PixelAt(w, x, y);

  t::Click(t::Control(w, kMtbxButtonFirst + 2));
  EXPECT_EQ(Measure_Settings().mode, kModeLineWidth);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 3);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "New measurement tool: \"Width\"");
  EXPECT_TRUE(t::WaitFor([&] { return t::PixelAt(w, x, y) == 0xFFFFFFu; }, kDeadlineMs, "the white triangle"));

  // The settings sheet's new mode takes the marker away.
  MeasurementToolbox_SetActiveButton(kMtbxNoButton);
  EXPECT_TRUE(t::WaitFor([&] { return t::PixelAt(w, x, y) == strip; }, kDeadlineMs, "the triangle gone"));
  EXPECT_FALSE(fs::exists(root / "Setups" / "MeasurementToolbox.sav")) << "a recall writes nothing";
}

TEST_F(MeasurementToolboxWindowTest, RecallingAnEmptyButtonWhileMeasuringOnlyAborts) {
  int status = 0;
  App_ReplaceCurrentImage(NXR_CreateImageBuffer(320, 240, &status));
  Measure_Settings().mode = kModeParallelLines;
  MeasurementToolbox_StoreCurrentSettings(0, u"Lines", {});
  Measure_Start();
  ASSERT_EQ(Measure_IsMeasuring(), 1);
  // Offset 4 is button 5, which was never set. The recall ends the measuring but leaves the
  // settings and the active button, 1 since the store above, as they were.
  MeasurementToolbox_RecallButton(kMtbxButtonFirst + 4);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Measure_Settings().mode, kModeParallelLines);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 1);
}

TEST_F(MeasurementToolboxWindowTest, OpenReadsTheFileAndTheToolboxFileIsWrittenEvenWhenCancelled) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // A result of 0 stands for Cancel. The answer is queued first because the file dialog runs
  // inside Command().
  t::Answer("open", 0);
  Command(kMtbxOpen);
  ASSERT_TRUE(fs::exists(root / "Setups" / "MeasurementToolbox.sav"));
  const auto requests = t::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Open a Measurement Toolbox file");

  MeasurementToolboxButton b = MeasurementToolbox_GetButton(0);
  b.caption = u"From file";
  MeasurementToolbox_SetButton(0, b);
  MeasurementToolbox_SetToolCount(20);
  const std::string path = (root / "tools.mtb").string();
  ASSERT_EQ(MeasurementToolbox_WriteFile(nullptr, Utf8ToUtf16(path)), 1);
  // Buttons and count are wiped after writing, so what shows up below can only have come from the
  // file.
  MeasurementToolbox_ClearAllButtons();
  MeasurementToolbox_SetToolCount(10);
  // Gives the load an active button to clear; it reads 0 afterwards.
  MeasurementToolbox_SetActiveButton(kMtbxButtonFirst);
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {path};
  t::Answer("open", chosen);
  Command(kMtbxOpen);
  EXPECT_EQ(t::Text(t::Control(w, kMtbxButtonFirst)), "1: From file");
  // The twentieth control exists only because the file carried the count of 20.
  EXPECT_NE(t::Control(w, kMtbxButtonFirst + 19), nullptr);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 0);
  EXPECT_EQ(SavFile().at(At(1, 1)), "From file");
}

TEST_F(MeasurementToolboxWindowTest, SnapBoxSwitchesSnapModeAndFollowsTheDialog) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  plat::Window* box = t::Control(w, kMtbxSnap);
  EXPECT_FALSE(t::IsChecked(box));
  t::Click(box);
  EXPECT_EQ(SnapMode_IsEnabled(), 1);
  EXPECT_TRUE(t::IsChecked(box));
  EXPECT_EQ(SavFile().at(At(21, 2)), "1");
  SnapMode_SetEnabled(0);
  SnapMode_SetRadius(12);
  MeasurementToolbox_SyncSnapCheckbox(1);  // as the snap-mode dialog does
  // The box follows SnapMode_IsEnabled() and not the argument 1, and the same call writes the new
  // radius to the file.
  EXPECT_FALSE(t::IsChecked(box));
  EXPECT_EQ(SavFile().at(At(21, 3)), "12");
  // The fixture resets the snap switch but not the radius, so the test restores it.
  SnapMode_SetRadius(kSnapRadiusDefault);
}

TEST_F(MeasurementToolboxWindowTest, OperatorModeWithoutPermissionsKeepsTheWindowInPlaceAndOpen) {
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // Placed before operator mode goes on, since moves are undone after that.
  plat::SetWindowPos(w, nullptr, 150, 110, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  Session_SetOperatorModeOn(true);
  // Makes the present position the one the window returns to.
  plat::SendMessage(w, kMsgRememberPosition, 0, 0);
  plat::SetWindowPos(w, nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  t::Pump();
  EXPECT_EQ(TopLeft(w).x, 150);
  EXPECT_EQ(TopLeft(w).y, 110);
  Command(kMtbxExit);
  EXPECT_EQ(MeasurementToolbox_GetWindow(), w) << "closing is not permitted";

  OperatorMode_MutableState().permissions.move[kOmMeasurementToolbox] = 1;
  OperatorMode_MutableState().permissions.openClose[kOmMeasurementToolbox] = 1;
  plat::SetWindowPos(w, nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  // Pumping gives a move back the chance to happen, so x staying at 300 means the move was
  // allowed.
  t::Pump();
  EXPECT_EQ(TopLeft(w).x, 300);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(MeasurementToolbox_GetWindow(), nullptr);
  EXPECT_EQ(MeasurementToolbox_IsWindowOpen(), 0);
}

// A program step recalls on its run thread: the settings are written on the
// GUI thread, through the main window.
TEST_F(MeasurementToolboxWindowTest, ARecallFromAnotherThreadIsCarriedOutOnTheGuiThread) {
  // Static, because the window procedure below is a lambda without captures and could not reach an
  // ordinary local.
  static std::atomic<std::uint64_t> recalledOn{0};
  plat::WindowClass cls;
  cls.name = "MtbxTestMain";
  cls.proc = [](plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) -> plat::LResult {
    if (m == kMsgRecallMeasurementTool) {
      recalledOn = plat::GetCurrentThreadId();
      // Already on the GUI thread here, so this call does the recall itself; wp carries the
      // control id.
      MeasurementToolbox_RecallButton(static_cast<unsigned>(wp));
      return 0;
    }
    return plat::DefWindowProc(w, m, wp, lp);
  };
  plat::RegisterClass(cls);
  plat::Window* main = plat::CreateWindowEx(0, "MtbxTestMain", "main", plat::kWsPopup, 0, 0, 10, 10, nullptr, 0,
                                            nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  // The main window must be known before the thread starts, as the recall is routed through it.
  Session_SetMainWindow(main, App_Instance());
  Measure_Settings().mode = kModeArea;
  MeasurementToolbox_StoreCurrentSettings(5, u"Area", {});
  Measure_Settings().mode = kModePointToPoint;

  std::atomic<bool> done{false};
  std::thread run([&] {
    MeasurementToolbox_RecallButton(kMtbxButtonFirst + 5);
    done = true;
  });
  // Waits here rather than in join(): joining first would block the GUI thread, which has to
  // handle the message the other thread depends on.
  EXPECT_TRUE(t::WaitFor([&] { return done.load(); }, kDeadlineMs, "the recall"));
  run.join();
  EXPECT_EQ(recalledOn.load(), plat::GetCurrentThreadId());
  EXPECT_EQ(Measure_Settings().mode, kModeArea);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 6);
  // The session lets go of the window before it is destroyed, and the class is unregistered once
  // no window uses it.
  Session_SetMainWindow(nullptr, App_Instance());
  plat::DestroyWindow(main);
  plat::UnregisterClass("MtbxTestMain");
}

}  // namespace
}  // namespace app
