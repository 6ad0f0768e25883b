// "CAD Auto Pass/Fail Settings" through the test driver: the refusal while a
// program runs, the checks of OK, the immediate fields undone by Cancel, and
// Reset undone by Cancel.
#include <functional>

#include "apf/ids.h"
#include "apf_fixture.h"
#include "drawing/cad_drawing.h"
#include "platform/dialogs.h"

namespace app {
namespace {

using apftest::ApfTest;

// The dialog's tests act from a script that runs while the dialog is open. What only exists during
// that time is copied into locals captured by reference and checked after Run returns.
class SettingsDialog : public ApfTest {
 protected:
  // Runs the dialog with a script; its result.
  int Run(std::function<void(plat::Window*)> script) {
    // The script has to be registered before the dialog is shown, since the call below returns
    // only once the dialog has closed.
    plat::test::OnDialog(kApfSettingsDialog, std::move(script));
    return APF_ShowSettingsDialog(main);
  }
  static void Set(plat::Window* dialog, int id, const std::string& text) {
    plat::test::Type(plat::test::Control(dialog, id), text);
  }
  static void Press(plat::Window* dialog, int id) { plat::test::Click(plat::test::Control(dialog, id)); }
  static std::string Text(plat::Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
  static bool Enabled(plat::Window* dialog, int id) { return plat::test::IsEnabled(plat::test::Control(dialog, id)); }
  static void Spin(plat::Window* dialog, int id, bool up) {
    plat::test::UpDown(plat::test::Control(dialog, id), up);
  }
};

// Compares the three channels, so a pen's colour can be checked against a braced literal.
bool SameColour(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

// Reads the settings without opening the dialog, so these are the values in force after the
// fixture's set-up.
TEST_F(SettingsDialog, StartsWithTheDefaults) {
  const APFSettings s = APF_GetSettings();
  EXPECT_EQ(s.enabled, 1);
  EXPECT_FLOAT_EQ(s.edgeThreshold, 100);
  EXPECT_FLOAT_EQ(s.searchRangeFactor, 2.0f);
  EXPECT_EQ(s.overallResultCorner, 1);
  EXPECT_TRUE(SameColour(s.passPen.color, {41, 205, 50}));
  EXPECT_TRUE(SameColour(s.failPen.color, {255, 0, 0}));
  EXPECT_TRUE(SameColour(s.searchLinePen.color, {0, 192, 192}));
  EXPECT_FLOAT_EQ(s.undefinedSectionValue, -99.99f);
  EXPECT_EQ(s.passTextFont.textAlignment, 30);
  EXPECT_GT(s.passTextWidth, 0) << "measured at start-up, without an image as well";
  EXPECT_GT(s.passTextHeight, 0);
  EXPECT_EQ(s.borderWidth, 1);
  EXPECT_EQ(s.overallResultDataGroup, 1);
  EXPECT_EQ(APF_IsDeviationDisplayOn(), 1);
  EXPECT_EQ(APF_IsDottedLineMovementOn(), 0);
}

TEST_F(SettingsDialog, RefusedWhileAProgramRuns) {
  Session_SetRunState(kRunRunning);
  // The answer is queued first because the box comes up inside the next call. No script is
  // registered, as the dialog is not expected to open.
  plat::test::Answer("messagebox", 1);
  APF_ShowSettingsDialog(main);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"You cannot carry out this operation while a program is running."});
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(APF_IsSettingsDialogOpen(), 0);
}

TEST_F(SettingsDialog, OkChecksEachEntryAndChangesNothingWhenOneIsWrong) {
  const APFSettings before = APF_GetSettings();
  struct Entry {
    int id;
    const char* text;
    const char* message;  // null: taken
  };
  // Each value lies just past its limit: 0 below 1, 501 above 500, 256 above 255, and 1.0 where
  // the factor must be greater.
  const Entry entries[] = {
      {kApfBorderWidth, "0", "Invalid border width."},
      {kApfGroup, "501", "Invalid data group number."},
      {kApfThreshold, "256", "Invalid edge threshold."},
      {kApfSearchRangeFactor, "1.0", "Invalid search range factor (must be greater than 1.0)."},
  };
  std::vector<bool> openAfter;
  // Starts as the opposite of what is expected, so the test also fails if the script never runs.
  bool controlsEnabled = true;
  const int result = Run([&](plat::Window* dialog) {
    controlsEnabled = Enabled(dialog, kApfControlSections) || Enabled(dialog, kApfEntities);
    EXPECT_EQ(APF_IsSettingsDialogOpen(), 1);
    // Their check boxes enable the border width and the group.
    EXPECT_FALSE(Enabled(dialog, kApfBorderWidth));
    // Both boxes are ticked before the loop, because the border width and the group cannot be
    // edited until then.
    Press(dialog, kApfDisregardBorders);
    Press(dialog, kApfOutputOverall);
    for (const Entry& e : entries) {
      // The valid text is put back after each try, so that only one entry is wrong at a time and
      // each OK brings up its own message.
      const std::string good = Text(dialog, e.id);
      Set(dialog, e.id, e.text);
      plat::test::Answer("messagebox", 1);
      Press(dialog, kApfOk);
      // A refused OK must leave the dialog open for the entry to be corrected.
      openAfter.push_back(plat::IsWindow(dialog));
      Set(dialog, e.id, good);
    }
    // Both spins stop at their ends.
    Set(dialog, kApfGroup, "500");
    // One step up from 500 would give 501, the value refused above, so the text has to stay as it
    // is.
    Spin(dialog, kApfGroupSpin, true);
    EXPECT_EQ(Text(dialog, kApfGroup), "500");
    Set(dialog, kApfGroup, "1");
    Spin(dialog, kApfGroupSpin, false);
    EXPECT_EQ(Text(dialog, kApfGroup), "1");
    Set(dialog, kApfBorderWidth, "1");
    Spin(dialog, kApfBorderSpin, false);
    EXPECT_EQ(Text(dialog, kApfBorderWidth), "1");
    // The limits themselves are taken.
    Set(dialog, kApfGroup, "500");
    Set(dialog, kApfThreshold, "255");
    Set(dialog, kApfSearchRangeFactor, "1.01");
    // This OK finds every entry valid, closes the dialog and makes Run return 1.
    Press(dialog, kApfOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(controlsEnabled) << "no drawing is loaded";
  // One true for each of the four refused entries.
  EXPECT_EQ(openAfter, std::vector<bool>(4, true));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Invalid border width.", "Invalid data group number.",
                                                  "Invalid edge threshold.",
                                                  "Invalid search range factor (must be greater than 1.0)."}));
  const APFSettings after = APF_GetSettings();
  EXPECT_EQ(after.overallResultDataGroup, 500);
  EXPECT_FLOAT_EQ(after.edgeThreshold, 255);
  EXPECT_FLOAT_EQ(after.searchRangeFactor, 1.01f);
  // The border width was last set to 1, so the accepted OK leaves it equal to the value before,
  // while its check box is now on.
  EXPECT_EQ(after.borderWidth, before.borderWidth);
  EXPECT_EQ(after.disregardImageBorders, 1);
  EXPECT_EQ(after.outputOverallResult, 1);
  EXPECT_EQ(APF_IsSettingsDialogOpen(), 0);
}

TEST_F(SettingsDialog, CancelUndoesTheImmediateFieldsAndTheWorkingCopy) {
  // The sections and entities buttons depend on this flag. It is cleared again right after Run so
  // that it does not reach other tests.
  DXFOverlay_SetDrawingLoaded(1);
  bool controlsEnabled = false;
  // Filled while the dialog is open, because Cancel has already undone the changes by the time Run
  // returns.
  int widthDuring = 0, displayEdgesDuring = 0;
  bool granularityWithSolid = true, granularityWithDotted = false;
  Run([&](plat::Window* dialog) {
    controlsEnabled = Enabled(dialog, kApfControlSections) && Enabled(dialog, kApfEntities);
    // The width starts at 1, so one step down changes nothing and the two steps up give 3.
    Spin(dialog, kApfLineWidthSpin, false);
    EXPECT_EQ(Text(dialog, kApfLineWidth), "1") << "never below 1";
    Spin(dialog, kApfLineWidthSpin, true);
    Spin(dialog, kApfLineWidthSpin, true);
    widthDuring = APF_GetSettings().passPen.width;
    Press(dialog, kApfDisplayEdges);
    displayEdgesDuring = APF_GetSettings().displayEdges;
    // The "or" here fails the test if either control is enabled with a solid line; the "and"
    // further down demands both with a dotted one.
    granularityWithSolid = Enabled(dialog, kApfGranularitySpin) || Enabled(dialog, kApfMarquee);
    Press(dialog, kApfDottedStyle);
    granularityWithDotted = Enabled(dialog, kApfGranularitySpin) && Enabled(dialog, kApfMarquee);
    // Bottom-left would be corner 2, so the corner 1 checked at the end shows that this choice was
    // dropped.
    Press(dialog, kApfBottomLeft);
    Press(dialog, kApfCancel);
  });
  DXFOverlay_SetDrawingLoaded(0);
  EXPECT_TRUE(controlsEnabled);
  EXPECT_EQ(widthDuring, 3) << "the width changes at once";
  EXPECT_EQ(displayEdgesDuring, 1);
  EXPECT_FALSE(granularityWithSolid);
  EXPECT_TRUE(granularityWithDotted);
  const APFSettings s = APF_GetSettings();
  EXPECT_EQ(s.passPen.width, 1);
  // The line width has one spin but two pens, so both must be back at 1.
  EXPECT_EQ(s.failPen.width, 1);
  EXPECT_EQ(s.displayEdges, 0);
  EXPECT_EQ(s.lineStyle, 0);
  EXPECT_EQ(s.overallResultCorner, 1);
}

TEST_F(SettingsDialog, ResetThenCancelRestoresEverything) {
  // The values differ from the defaults, such as group 42 against 1 and threshold 55 against 100,
  // so that both the reset and its undoing can be seen.
  APFSettings custom = APF_GetSettings();
  custom.searchLinePen.color = {10, 20, 30};
  custom.searchLinePen.width = 4;
  custom.passPen.width = custom.failPen.width = 4;
  custom.searchRangeFactor = 3.5f;
  custom.displayDeviation = 0;
  custom.displaySearchRange = 1;
  custom.disregardImageBorders = 1;
  custom.borderWidth = 7;
  custom.outputOverallResult = 1;
  custom.overallResultDataGroup = 42;
  custom.edgeThreshold = 55;
  custom.overallResultCorner = 3;
  APF_SetSettings(custom);
  APFSettings duringReset;
  std::string thresholdShown, factorShown;
  Run([&](plat::Window* dialog) {
    // The factor is shown with two decimals, so 3.5 reads "3.50".
    EXPECT_EQ(Text(dialog, kApfSearchRangeFactor), "3.50");
    EXPECT_FALSE(Enabled(dialog, kApfSearchRangeColor)) << "at the opening it needs the deviation shown too";
    Press(dialog, kApfReset);
    // Reset changes the live settings while the dialog is still open, so Cancel has to go back to
    // the values from the opening and not to the current ones.
    duringReset = APF_GetSettings();
    // The entry texts are read too, since Reset must refresh the dialog's fields as well as the
    // settings behind them.
    thresholdShown = Text(dialog, kApfThreshold);
    factorShown = Text(dialog, kApfSearchRangeFactor);
    Press(dialog, kApfCancel);
  });
  EXPECT_TRUE(SameColour(duringReset.searchLinePen.color, {0, 192, 192}));
  EXPECT_EQ(duringReset.searchLinePen.width, 1);
  EXPECT_EQ(duringReset.borderWidth, 1);
  EXPECT_EQ(duringReset.overallResultDataGroup, 1);
  EXPECT_EQ(thresholdShown, "100");
  EXPECT_EQ(factorShown, "2.00");
  const APFSettings s = APF_GetSettings();
  // From here on the custom values are expected again, including those that Reset had visibly
  // changed.
  EXPECT_TRUE(SameColour(s.searchLinePen.color, {10, 20, 30}));
  EXPECT_EQ(s.searchLinePen.width, 4);
  EXPECT_EQ(s.passPen.width, 4);
  EXPECT_EQ(s.failPen.width, 4);
  EXPECT_FLOAT_EQ(s.searchRangeFactor, 3.5f);
  EXPECT_EQ(s.displayDeviation, 0);
  EXPECT_EQ(s.displaySearchRange, 1);
  EXPECT_EQ(s.disregardImageBorders, 1);
  EXPECT_EQ(s.borderWidth, 7);
  EXPECT_EQ(s.outputOverallResult, 1);
  EXPECT_EQ(s.overallResultDataGroup, 42);
  EXPECT_FLOAT_EQ(s.edgeThreshold, 55);
  EXPECT_EQ(s.overallResultCorner, 3);
}

}  // namespace
}  // namespace app
