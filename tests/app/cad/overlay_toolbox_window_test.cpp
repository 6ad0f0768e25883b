// The Overlay Toolbox window as a user drives it: its five dialogs (the
// clamped numbers, the warnings, the unit of the maximum tolerance,
// nothing committed on Cancel), the window's "Lock" boxes, the pinned rows
// closing up, operator mode's greyed items, the preset buttons' pop-up,
// Quick Load by a key typed a character at a time, and the CAD script file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/overlay_toolbox_window.h"
#include "cad/script_file.h"
#include "cad_fixture.h"
#include "common/messages.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

namespace app::cadtest {
namespace {

using plat::Window;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// Drives the overlay toolbox through scripted dialogs, clicks, typed text and command messages,
// then compares the controls, the message boxes and the shared toolbox state. The window and its
// dialogs work on the one state behind DXFOverlayToolbox_State(), so a test typically fills it
// first, opens the window or a dialog, and reads it back. A dialog's script has to be registered
// before the call that shows the dialog, because that call returns only the finished result. The
// fixture resets state, settings and session around each test; the script file test uses the same
// scripting with files under the test folder.
std::string Square() {
  return DxfFile(Entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) +
                 Entity("LINE", {{8, "0"}, {10, "1"}, {20, "0"}, {11, "1"}, {21, "1"}}));
}

// Reads in binary mode so that "\r\n" is compared as written on every platform. A file that cannot
// be opened gives an empty string, not an error.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only trailing empty names are dropped. A gap between two presets stays as an empty string, so
// out[i] is still position i + 1 and a comparison notices presets that failed to close up.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const OverlayToolboxButton& b : DXFOverlayToolbox_State().buttons) out.push_back(Utf16ToUtf8(b.name));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The id is looked up as a command, not as a position in the menu. The state is a set of flags, so
// the grey flag is masked out before the test.
bool Greyed(plat::Menu* menu, unsigned id) {
  return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) != 0;
}

class OverlayToolboxWindow : public CadTest {
 protected:
  // This static hides the base class's function of the same name, and the test framework calls
  // only the one it finds here, so the base setup has to be called by hand.
  static void SetUpTestSuite() {
    CadTest::SetUpTestSuite();
    DXFOverlayToolbox_RegisterTemplates();
    DXFOverlayToolbox_RegisterHooks();
    ScriptFile_RegisterTemplates();
  }
  // The base setup runs first; the toolbox is then brought to its defaults, because its state and
  // settings outlive a single test.
  void SetUp() override {
    CadTest::SetUp();
    DXFOverlayToolbox_State() = OverlayToolboxState{};
    DXFOverlayToolbox_SetSettings(OverlayToolboxSettings{});
    // Starting from no overlay lets the Quick Load test prove that loading is what switched the
    // kind to CAD.
    LiveImageOverlay_SetKind(kOverlayNone);
    Session_SetRunState(0);
    Session_SetOperatorModeOn(false);
  }
  // Runs even after a failed ASSERT, so a window or script left open by a broken test is closed
  // here. Both are closed before the state is replaced, and the base teardown comes last.
  void TearDown() override {
    DXFOverlayToolbox_Close();
    ScriptFile_Close();
    Session_SetOperatorModeOn(false);
    // The operator permissions are global too; a left-over disableClearAll would grey the item for
    // later tests as soon as operator mode is on.
    OperatorMode_MutableState().permissions = OperatorModePermissions{};
    DXFOverlayToolbox_State() = OverlayToolboxState{};
    CadTest::TearDown();
  }
  // Presets named after their positions, drawings that are not there.
  void Name(int position, const std::string& name) {
    // Positions count from 1 as on the buttons, the array from 0: position 3 is buttons[2].
    // Position 0 is not allowed.
    OverlayToolboxButton& b = DXFOverlayToolbox_State().buttons[position - 1];
    b.name = Utf8ToUtf16(name);
    b.dxfFile = Utf8ToUtf16((root / (name + ".dxf")).string());
  }
  // Toggling opens the window only because it is closed at the start of a test, so call this once
  // per test. A function that returns a value cannot use ASSERT, which is why the callers check
  // for null again.
  Window* Open() {
    DXFOverlayToolbox_Toggle();
    Window* w = DXFOverlayToolbox_GetWindow();
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Registers the script, then shows the dialog without an owner and returns its result, which the
  // tests expect to be 1 after OK and 0 after Cancel. Scripts may capture locals by reference, as
  // they run before this returns.
  static int Run(const char* name, std::function<void(Window*)> script, int (*show)(Window*)) {
    plat::test::OnDialog(name, std::move(script));
    return show(nullptr);
  }
};

// ---- dialogs ---------------------------------------------------------------------------

TEST_F(OverlayToolboxWindow, PinnedCountIsClampedAsTypedAndAboveTheDisplayedWarns) {
  std::string shown;
  EXPECT_EQ(Run(kOtPinnedDialog,
                [&](Window* d) {
                  Type(Control(d, kOpCount), "55");
                  // Read before any button is clicked, so the 40 proves that 55 was cut while
                  // typing and not at OK.
                  shown = plat::test::Text(Control(d, kOpCount));
                  Click(Control(d, plat::kIdCancel));
                },
                &DXFOverlayToolbox_ShowConfigurePinnedDialog),
            0);
  EXPECT_EQ(shown, "40");
  EXPECT_EQ(DXFOverlayToolbox_State().pinned, 0) << "Cancel commits nothing";

  EXPECT_EQ(Run(kOtPinnedDialog,
                [](Window* d) {
                  Type(Control(d, kOpCount), "15");
                  Click(Control(d, plat::kIdOk));
                },
                &DXFOverlayToolbox_ShowConfigurePinnedDialog),
            1);
  // 15 exceeds the 10 buttons displayed by default, yet it is committed: the box that follows is a
  // warning, not a refusal.
  EXPECT_EQ(DXFOverlayToolbox_State().pinned, 15);
  EXPECT_TRUE(Shown("Warning!",
                    "The number of pinned buttons is greater than the number of buttons displayed. Change the number "
                    "of buttons in the Options menu to view all pinned buttons."))
      << BoxTexts();
}

TEST_F(OverlayToolboxWindow, RemoveChecksTheRangeShownAndCountsOverAllPresets) {
  // With 25 presets but 10 displayed, number 11 names an existing preset and is still out of
  // range.
  for (int p = 1; p <= 25; ++p) Name(p, "P" + std::to_string(p));
  EXPECT_EQ(Run(kOtRemoveDialog,
                [](Window* d) {
                  Type(Control(d, kOrNumber), "11");
                  Click(Control(d, plat::kIdOk));  // refused: the dialog stays
                  Click(Control(d, plat::kIdCancel));
                },
                &DXFOverlayToolbox_ShowRemoveButtonDialog),
            0);
  EXPECT_TRUE(Shown("ERROR!", "Invalid button number (acceptable range = 1 to 10).")) << BoxTexts();
  EXPECT_EQ(Names().size(), 25u);

  // 40 displayed, page 2 shown: number 3 is position 3, not the page's third.
  DXFOverlayToolbox_State().displayed = 40;
  // The second page is held as 20, not as 2.
  DXFOverlayToolbox_State().page = 20;
  std::string opened;
  EXPECT_EQ(Run(kOtRemoveDialog,
                [&](Window* d) {
                  opened = plat::test::Text(Control(d, kOrNumber));
                  Type(Control(d, kOrNumber), "3");
                  Click(Control(d, plat::kIdOk));
                },
                &DXFOverlayToolbox_ShowRemoveButtonDialog),
            1);
  // The 11 is remembered although it was refused and that dialog ended in Cancel.
  EXPECT_EQ(opened, "11") << "the number entered last time";
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 24u);
  // Had 3 meant the page's third button, position 23 would have gone and P3 would still be here.
  EXPECT_EQ(names[2], "P4") << "the unpinned presets close up over position 3";
  // Index 21 is position 22, which held P22 before. The closing up therefore runs past the first
  // 20 positions.
  EXPECT_EQ(names[21], "P23");
}

TEST_F(OverlayToolboxWindow, MaximumToleranceIsTypedInTheCurrentUnit) {
  Units_SetUnits(kUnitInch, kAngleDegrees);
  std::string label;
  EXPECT_EQ(Run(kOtAdvancedDialog,
                [&](Window* d) {
                  // Copied while the dialog is open, since its controls are gone once it has
                  // ended.
                  label = plat::test::Text(Control(d, kOaMaximumLabel));
                  EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOaMaximum))) << "bands are not read in";
                  Click(Control(d, kOaReadBands));
                  EXPECT_TRUE(plat::test::IsEnabled(Control(d, kOaMaximum)));
                  EXPECT_EQ(plat::test::Text(Control(d, kOaDecimation)), "3.00");
                  // With a step of 1, two presses bring 3.00 to 1.00 and the third has to be held
                  // there.
                  plat::test::UpDown(Control(d, kOaDecimationSpin), false);
                  plat::test::UpDown(Control(d, kOaDecimationSpin), false);
                  plat::test::UpDown(Control(d, kOaDecimationSpin), false);
                  EXPECT_EQ(plat::test::Text(Control(d, kOaDecimation)), "1.00") << "at least 1";
                  Type(Control(d, kOaMaximum), "0.05");
                  Click(Control(d, plat::kIdOk));
                },
                &DXFOverlayToolbox_ShowAdvancedSettingsDialog),
            1);
  EXPECT_EQ(label, "Maximum tolerance (" + Units_GetUnitName(kKindLength, 0) + "):");
  const CadBandSettings b = DXFOverlayToolbox_GetBandSettings();
  // The setting is held in metres: 0.05 inch x 25.4 = 1.27 mm = 0.00127 m.
  EXPECT_NEAR(b.maximumTolerance, 0.00127f, 1e-8f);
  EXPECT_EQ(b.readToleranceBands, 1);
  EXPECT_EQ(b.decimation, 1.0f);
}

TEST_F(OverlayToolboxWindow, SettingsCancelLeavesQuickLoadEnabledAndOkCommits) {
  // The window stays open during both dialogs, so its Quick Load field shows whether a change
  // reached it.
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Run(kOtSettingsDialog,
                [](Window* d) {
                  // The box starts ticked, so one click clears it. The dialog's own file field
                  // reacts at once, while the setting and the window wait for OK.
                  Click(Control(d, kOsCorrespondence));
                  EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOsFile))) << "follows the box at once";
                  Click(Control(d, plat::kIdCancel));
                },
                &DXFOverlayToolbox_ShowSettingsDialog),
            0);
  EXPECT_EQ(DXFOverlayToolbox_GetSettings().correspondenceEnabled, 1);
  EXPECT_TRUE(plat::test::IsEnabled(Control(w, kOtQuickLoad)));

  EXPECT_EQ(Run(kOtSettingsDialog,
                [](Window* d) {
                  // The file is typed before the box is cleared, because clearing it disables this
                  // field. The text is committed all the same, without the blanks around it.
                  Type(Control(d, kOsFile), "  /data/keys.txt  ");
                  Type(Control(d, kOsDelay), "250");
                  Click(Control(d, kOsCorrespondence));
                  Click(Control(d, plat::kIdOk));
                },
                &DXFOverlayToolbox_ShowSettingsDialog),
            1);
  const OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
  EXPECT_EQ(s.correspondenceEnabled, 0);
  EXPECT_EQ(s.correspondenceFile, "/data/keys.txt");
  EXPECT_EQ(s.ancillaryDelayMs, 250);
  EXPECT_FALSE(plat::test::IsEnabled(Control(w, kOtQuickLoad)));
}

TEST_F(OverlayToolboxWindow, PinChoosesWithinThePinnedCount) {
  DXFOverlayToolbox_State().pinned = 3;
  int position = 0;
  // Registered directly instead of through Run, because this dialog takes a second argument for
  // the chosen position.
  plat::test::OnDialog(kOtPinDialog, [](Window* d) {
    Type(Control(d, kOnPosition), "9");
    EXPECT_EQ(plat::test::Text(Control(d, kOnPosition)), "3");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DXFOverlayToolbox_ShowPinSelectedDialog(nullptr, &position), 1);
  EXPECT_EQ(position, 3);

  DXFOverlayToolbox_State().pinned = 0;
  plat::test::OnDialog(kOtPinDialog, [](Window* d) {
    // With no pins there is no valid position, so OK is refused with a message and the dialog
    // stays; the script needs the Cancel to end it.
    Click(Control(d, plat::kIdOk));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(DXFOverlayToolbox_ShowPinSelectedDialog(nullptr, &position), 0);
  EXPECT_TRUE(Shown("ERROR!", "Invalid number of pinned buttons")) << BoxTexts();
}

// ---- the window ------------------------------------------------------------------------

TEST_F(OverlayToolboxWindow, ButtonsShowNumberedNamesAndEmptyPresetsHaveGreyLocks) {
  Name(1, "Bracket");
  Name(2, "  ");
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::test::Text(Control(w, kOtButtonFirst)), "1: Bracket");
  EXPECT_EQ(plat::test::Text(Control(w, kOtButtonFirst + 1)), "  ") << "a blank name gets no number";
  EXPECT_TRUE(plat::test::IsEnabled(Control(w, kOtLockFirst)));
  // Offset 2 is position 3, which has no name at all, unlike the blank name at position 2.
  EXPECT_FALSE(plat::test::IsEnabled(Control(w, kOtLockFirst + 2)));
  EXPECT_EQ(Control(w, kOtButtonFirst + 10), nullptr) << "10 rows while 10 are displayed";

  // Without stage hardware a Lock records no position.
  DXFOverlayToolbox_State().buttons[0].stageX = 0;
  Click(Control(w, kOtLockFirst));
  EXPECT_EQ(DXFOverlayToolbox_State().buttons[0].stageLocked, 1);
  EXPECT_EQ(DXFOverlayToolbox_State().buttons[0].stageX, 0.0f);
  EXPECT_TRUE(plat::test::IsChecked(Control(w, kOtLockFirst)));
  // The same box takes the lock back; state and check mark have to change together.
  Click(Control(w, kOtLockFirst));
  EXPECT_EQ(DXFOverlayToolbox_State().buttons[0].stageLocked, 0);
  EXPECT_FALSE(plat::test::IsChecked(Control(w, kOtLockFirst)));

  // Sent as the menu would send it. The rows change in the open window, so controls are looked up
  // by id again; offset 19 is the twentieth row.
  plat::SendMessage(w, plat::kWmCommand, kCmdOtTwenty, 0);
  EXPECT_NE(Control(w, kOtButtonFirst + 19), nullptr);
  EXPECT_EQ(DXFOverlayToolbox_State().displayed, 20);
}

TEST_F(OverlayToolboxWindow, FewerPinsRemoveTheEmptyFormerlyPinnedPositions) {
  DXFOverlayToolbox_State().pinned = 5;
  // Positions 4 and 5 are pinned but empty, and P6 and P7 are the first unpinned presets.
  for (const auto& [p, name] : {std::pair{1, "A"}, {2, "B"}, {3, "C"}, {6, "P6"}, {7, "P7"}}) Name(p, name);
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  plat::test::OnDialog(kOtPinnedDialog, [](Window* d) {
    Type(Control(d, kOpCount), "2");
    Click(Control(d, plat::kIdOk));
  });
  // The command runs the dialog and its script before SendMessage returns, so the result can be
  // checked right away.
  plat::SendMessage(w, plat::kWmCommand, kCmdOtConfigurePinned, 0);
  EXPECT_EQ(DXFOverlayToolbox_State().pinned, 2);
  // Going from 5 pins to 2 frees positions 3 to 5. C stays at 3, the empty 4 and 5 are removed,
  // and P6 moves up to 4.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "P6", "P7"}));
  EXPECT_EQ(plat::test::Text(Control(w, kOtButtonFirst + 3)), "4: P6");
}

TEST_F(OverlayToolboxWindow, OperatorModeGreysClearAllInTheMenuAndThePopup) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  plat::Menu* popup = DXFOverlayToolbox_GetFloatingPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Greyed(plat::GetMenu(w), kCmdOtClearAll));
  OperatorMode_MutableState().permissions.disableClearAll = 1;
  Session_SetOperatorModeOn(true);
  // The window applies the permissions when it receives this message, so it is sent after each
  // change of mode.
  plat::SendMessage(w, kMsgApplyOperatorModeExtras, 0, 0);
  EXPECT_TRUE(Greyed(plat::GetMenu(w), kCmdOtClearAll));
  EXPECT_TRUE(Greyed(popup, kCmdOtClearAll));
  EXPECT_FALSE(Greyed(popup, kCmdOtRemoveButton));
  // The permission itself stays set here: the item comes back because the mode is off, so both are
  // needed to grey it.
  Session_SetOperatorModeOn(false);
  plat::SendMessage(w, kMsgApplyOperatorModeExtras, 0, 0);
  EXPECT_FALSE(Greyed(plat::GetMenu(w), kCmdOtClearAll));
}

TEST_F(OverlayToolboxWindow, ButtonPopupGreysWhatCannotApply) {
  Name(1, "A");
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  // A right click on a preset button opens its pop-up; choosing nothing
  // changes nothing.
  plat::test::Answer("popupmenu", 0);
  plat::test::Mouse(Control(w, kOtButtonFirst), 516, 5, 5);
  plat::test::Mouse(Control(w, kOtButtonFirst), 517, 5, 5);
  int popups = 0;
  // Counts recorded pop-up requests, each match adding 1. The press and release together may open
  // only one.
  for (const plat::ScriptedRequest& r : plat::test::Requests()) popups += r.kind == "popupmenu";
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
  // Index counts from 0 and is pinned when below the pin count; only index 0 holds a preset, "A".
  // Pinning needs a pin count above 0 and a filled button, removing needs a filled button, and
  // loading needs a pinned one, even if empty: {2, 1} greys the first two and leaves loading.
  const struct {
    int pinned, index;
    bool pin, remove, load;  // greyed
  } cases[] = {
      {0, 0, true, false, true},   // no pins: nothing to pin into, not pinned
      {2, 0, false, false, false}, // pinned and full
      {2, 1, true, true, false},   // pinned and empty
      {2, 3, true, true, true},    // neither
  };
  for (const auto& c : cases) {
    DXFOverlayToolbox_State().pinned = c.pinned;
    // Prepares the menu without showing it, so no pop-up answer has to be queued.
    plat::Menu* menu = DXFOverlayToolbox_PrepareButtonPopup(c.index);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Greyed(menu, kCmdOtPinButton), c.pin) << c.pinned << " " << c.index;
    EXPECT_EQ(Greyed(menu, kCmdOtRemoveContents), c.remove) << c.pinned << " " << c.index;
    EXPECT_EQ(Greyed(menu, kCmdOtLoadPinned), c.load) << c.pinned << " " << c.index;
  }
}

// ---- Quick Load ------------------------------------------------------------------------

TEST_F(OverlayToolboxWindow, QuickLoadLoadsAtTheFirstCompleteKey) {
  const std::string dxf = Write("part.dxf", Square());
  OverlayToolboxSettings s;
  // The key is in capitals and typed in small letters, so case must not matter. The line ends in
  // "\r\n", and a "\r" left on the path would make the drawing impossible to find.
  s.correspondenceFile = Write("keys.txt", "ABC123," + dxf + "\r\n");
  DXFOverlayToolbox_SetSettings(s);
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  Window* field = Control(w, kOtQuickLoad);
  // Type replaces the field's text, so the three calls play one key growing: "ab", "abc",
  // "abc123".
  Type(field, "ab");
  Type(field, "abc");
  EXPECT_EQ(plat::test::Text(field), "abc") << "no line yet: the field keeps collecting";
  EXPECT_TRUE(Names().empty());
  Type(field, "abc123");
  EXPECT_EQ(plat::test::Text(field), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"part"}));
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCad);
  // The active preset counts from 0, so this is the button labelled "1: part".
  EXPECT_EQ(DXFOverlayToolbox_State().active, 0);
  EXPECT_EQ(plat::test::Text(Control(w, kOtButtonFirst)), "1: part");
}

TEST_F(OverlayToolboxWindow, QuickLoadWithoutDrawingResetsPlacementAndReadsTheToolboxFile) {
  ASSERT_EQ(LoadText(Square()), 0);
  // The pointer is kept because only the same object proves that the drawing was not loaded again.
  const CadDrawing* before = DXFOverlay_GetDrawing(0);
  // This file exists but has the wrong contents, the other one is not there: the two cases have
  // different messages.
  const std::string bad = Write("bad.mtb", "not a toolbox\n");
  const std::string missing = (root / "missing.mtb").string();
  OverlayToolboxSettings s;
  // "none" in the drawing's field, in either case, means that no drawing is loaded; the last field
  // names the toolbox file. Lines ending in "\n" alone are accepted as well.
  s.correspondenceFile = Write("keys.txt", "K1,none,NONE,0,0,10,10," + bad + "\nK2,NONE,NONE,0,0,10,10," + missing + "\n");
  DXFOverlayToolbox_SetSettings(s);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.translationX = 0.5f;
  DXFOverlay_SetPlacement(p);
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  Type(Control(w, kOtQuickLoad), "k1");
  EXPECT_EQ(DXFOverlay_GetDrawing(0), before) << "the drawing stays";
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0.0f) << "the placement is reset";
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(Shown("ERROR!", "An error occurred reading in the Measurement Toolbox file: " + bad)) << BoxTexts();
  Type(Control(w, kOtQuickLoad), "K2");
  EXPECT_TRUE(Shown("ERROR!", "The Measurement Toolbox specified cannot be loaded or does not exist: " + missing))
      << BoxTexts();
}

// ---- the script file --------------------------------------------------------------------

TEST_F(OverlayToolboxWindow, ScriptFileStartsWithPlineAndAppendsWithoutASecond) {
  // Queues one answer for the next save dialog: accepted, with this path. Each ScriptFile_Open
  // that gets as far as asking needs its own.
  auto chosen = [](const fs::path& path) {
    plat::ScriptedAnswer a;
    a.result = 1;
    a.strings = {path.string()};
    plat::test::Answer("save", a);
  };
  // Chosen without an extension; the file that appears is part.SCR.
  chosen(root / "part");
  ASSERT_EQ(ScriptFile_Open(nullptr), 1);
  ScriptFile_AppendLine(nullptr, "1.0,2.0");
  // Read while the script is still open, so each line has to reach the file as it is appended.
  EXPECT_EQ(Bytes(root / "part.SCR"), "PLINE\r\n1.0,2.0\r\n");

  const std::size_t asked = plat::test::Requests().size();
  EXPECT_EQ(ScriptFile_Open(nullptr), 0) << "one script at a time";
  EXPECT_EQ(plat::test::Requests().size(), asked) << "and no dialog";
  ScriptFile_Close();

  chosen(root / "part.SCR");
  // The file now exists, so a further dialog asks what to do with it. Appending keeps the old
  // lines and writes no new PLINE.
  plat::test::OnDialog(kScriptFileDialog, [](Window* d) { Click(Control(d, kSfAppend)); });
  ASSERT_EQ(ScriptFile_Open(nullptr), 1);
  ScriptFile_AppendLine(nullptr, "3.0,4.0");
  ScriptFile_Close();
  EXPECT_EQ(Bytes(root / "part.SCR"), "PLINE\r\n1.0,2.0\r\n3.0,4.0\r\n");

  // The parent folders do not exist, so the file cannot be created.
  const fs::path nowhere = root / "no" / "such" / "folder.SCR";
  chosen(nowhere);
  EXPECT_EQ(ScriptFile_Open(nullptr), 0);
  EXPECT_TRUE(Shown("ERROR!", "Cannot open file " + nowhere.string())) << BoxTexts();
  EXPECT_EQ(ScriptFile_IsOpen(), 0) << "the next point asks again";
}

}  // namespace
}  // namespace app::cadtest
