// "Motion Control Settings": velocities held to the axis' limit with one
// warning, the auto-focus region (enabling, drawing on the image, the hub
// row), Reset then Cancel, the ranges OK keeps, and the retraction
// warning.
#include <array>
#include <cstdint>
#include <vector>

#include "motion/ids.h"
#include "motion/settings_dialog.h"
#include "platform/messages.h"
#include "settings_fixture.h"
#include "support/image_fixtures.h"

namespace app {
namespace motiontest {
namespace {

using plat::Window;

// Drives the settings dialog through its controls and checks the texts and enabled states, the
// message boxes recorded by the responder, and the settings left after OK or Cancel. Tests prepare
// the stage model before they open the dialog, which loads its fields from it. Axis fields show
// one axis at a time, so a change of the axis number first checks what was typed and then loads
// the other axis. The region tests also pass mouse messages to the image handler and compare the
// composed display with the plain image.
constexpr const char* kLimited = "Velocities have been limited to a maximum value for this axis.";

class MotionSettingsDialog : public MotionWindowTest {
 protected:
  void TearDown() override {
    // A test may end with the dialog open, as the ramp step test does, or stop early at a failed
    // assertion. Cancel closes it before the base class destroys the main window.
    if (Window* d = t::FindWindow(nullptr, "Motion Control Settings")) Click(d, plat::kIdCancel);
    EXPECT_EQ(MotionControl_IsSettingsDialogOpen(), 0);
    MotionWindowTest::TearDown();
  }
  // The dialog on axis 1 (it opens on the axis shown last).
  Window* Open() {
    MotionControl_OpenSettingsDialog(main);
    Window* d = t::FindWindow(nullptr, "Motion Control Settings");
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(MotionControl_IsSettingsDialogOpen(), 1);
    // Spins down to axis 1; the bound of kMaxAxes ends the loop even if the arrow has no effect.
    for (int i = 0; i < kMaxAxes && Text(d, kMsAxisNumber) != "1"; ++i) Spin(d, kMsAxisNumberSpin, false);
    return d;
  }
  // Returns the handler's answer: 1 when it took the message, 0 when it left it alone.
  int Hook(unsigned message, int x, int y) {
    return MotionControl_AutoFocusRoiMouseHandler(main, message, 0, plat::PackPoint(x, y));
  }
  // Pixels where the composed display differs from the current image.
  static int OverlayPixels() {
    // Composes the display anew first, as the buffer would otherwise still show the state before
    // the last click.
    Display_RefreshImage();
    ImageBuffer* shown = Display_GetDisplayBuffer();
    ImageBuffer* current = App_CurrentImage();
    int s = 0;
    const int w = NXR_GetImageWidth(current, &s), h = NXR_GetImageHeight(current, &s);
    // Three bytes a pixel, with both images fetched at the current image's size so that equal
    // offsets mean equal pixels.
    std::vector<std::uint8_t> a(static_cast<size_t>(w) * h * 3), b(a.size());
    NXR_GetImageData(shown, a.data(), w, h);
    NXR_GetImageData(current, b.data(), w, h);
    int differ = 0;
    // The comparison yields 0 or 1, so a pixel counts once even if all three of its bytes differ.
    for (size_t i = 0; i < a.size(); i += 3) differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return differ;
  }
};

TEST_F(MotionSettingsDialog, VelocitiesAreHeldToTheAxisLimitWithOneWarning) {
  MotionControl_Config().axisVelocityLimitOn[0] = 1;
  MotionControl_Config().axisVelocityLimit[0] = 2.0f;
  // Above the limit of 2.0 set for the same axis, so opening the dialog has something to lower.
  MotionControl_ActiveAxisSettings(0).jogMedium = 4.0f;
  Window* d = Open();
  // Showing an axis lowers its values without a word.
  EXPECT_EQ(Text(d, kMsJogMedium), "2.0000");
  EXPECT_EQ(Text(d, kMsVelocity), "2.0000");
  EXPECT_EQ(Text(d, kMsJogFast), "2.0000");
  EXPECT_TRUE(Boxes().empty());

  Type(d, kMsJogFast, "5.0");
  Type(d, kMsVelocity, "7");
  // The answer is queued before the spin, because the box comes up while the spin is being
  // handled.
  t::Answer("messagebox", 1);
  // Leaving the axis checks the typed values: 5.0 and 7 both become 2.0, with a single box for the
  // two.
  Spin(d, kMsAxisNumberSpin, true);
  EXPECT_EQ(Text(d, kMsAxisNumber), "2");
  ASSERT_EQ(Boxes().size(), 1u) << "one warning for all the lowered fields";
  EXPECT_EQ(Boxes()[0].text, kLimited);
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
  Spin(d, kMsAxisNumberSpin, false);
  EXPECT_EQ(Text(d, kMsJogFast), "2.0000");
  EXPECT_EQ(Text(d, kMsVelocity), "2.0000");
  // Axis 2 has no limit; the axis number stops at the configured axes.
  Spin(d, kMsAxisNumberSpin, false);
  EXPECT_EQ(Text(d, kMsAxisNumber), "1");
  EXPECT_EQ(Boxes().size(), 1u);

  // OK makes the same check as leaving the axis. 5.0 is lowered to 2.0 and brings the second box,
  // while 1.5 lies under the limit and is stored as typed.
  Type(d, kMsJogFast, "5.0");
  Type(d, kMsJogSlow, "1.5");
  t::Answer("messagebox", 1);
  Click(d, plat::kIdOk);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(MotionControl_IsSettingsDialogOpen(), 0);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).jogFast, 2.0f);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).jogSlow, 1.5f);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).velocity, 2.0f);
}

TEST_F(MotionSettingsDialog, RegionAtRunTimeDisablesTheRegionButNotTheSearch) {
  MotionControl_AxisRecord(0).canAutoFocus = 1;
  // The order is left, top, right, bottom. Top is the larger number, 200 against 30, because image
  // rows count up from the bottom.
  MotionControl_ActiveAxisSettings(0).autoFocusRoi = {20, 200, 300, 30};
  Window* d = Open();
  const int regionIds[] = {kMsRoiLabel, kMsRoiLeft, kMsRoiLeftSpin, kMsRoiTop, kMsRoiSet};
  const int searchIds[] = {kMsAutoFocusGroup, kMsRange, kMsAutoFocusVelocity, kMsRoiAtRuntime};
  for (int id : regionIds) EXPECT_TRUE(Enabled(d, id)) << id;
  for (int id : searchIds) EXPECT_TRUE(Enabled(d, id)) << id;
  EXPECT_EQ(MotionControl_IsAutoFocusRoiShown(), 1);
  const ROI roi = MotionControl_GetAutoFocusRoiForDisplay();
  EXPECT_EQ((std::array<int, 4>{roi.left, roi.top, roi.right, roi.bottom}), (std::array<int, 4>{20, 200, 300, 30}));
  EXPECT_GT(OverlayPixels(), 0) << "the region is not drawn";

  // Turns the run-time choice on: the region's controls go grey and its outline leaves the image,
  // while the search fields stay usable.
  Click(d, kMsRoiAtRuntime);
  for (int id : regionIds) EXPECT_FALSE(Enabled(d, id)) << id;
  for (int id : searchIds) EXPECT_TRUE(Enabled(d, id)) << id;
  EXPECT_EQ(MotionControl_IsAutoFocusRoiShown(), 0);
  EXPECT_EQ(OverlayPixels(), 0) << "the region is drawn though it is asked at run time";

  // An axis that cannot auto-focus has none of it.
  Click(d, kMsRoiAtRuntime);
  // The run-time choice has just been turned off again, so it is axis 2 itself that disables the
  // controls now; canAutoFocus was set for index 0 alone.
  Spin(d, kMsAxisNumberSpin, true);
  for (int id : regionIds) EXPECT_FALSE(Enabled(d, id)) << id;
  for (int id : searchIds) EXPECT_FALSE(Enabled(d, id)) << id;
  EXPECT_EQ(OverlayPixels(), 0);

  Click(d, plat::kIdOk);
  // The axis still had a right edge of 300; a closed dialog gives the display 0 instead.
  EXPECT_EQ(MotionControl_GetAutoFocusRoiForDisplay().right, 0) << "the dialog is closed";
}

TEST_F(MotionSettingsDialog, TheRegionIsDrawnOnTheImageOnlyAfterSet) {
  MotionControl_AxisRecord(0).canAutoFocus = 1;
  Window* d = Open();
  // The four texts are joined so that one comparison notices a change in any of them.
  const std::string before = Text(d, kMsRoiLeft) + Text(d, kMsRoiTop) + Text(d, kMsRoiRight) + Text(d, kMsRoiBottom);
  EXPECT_EQ(Hook(plat::kWmLButtonDown, 50, 50), 0) << "a click without Set was taken";
  EXPECT_EQ(Hook(plat::kWmMouseMove, 60, 60), 0);
  EXPECT_EQ(Text(d, kMsRoiLeft) + Text(d, kMsRoiTop) + Text(d, kMsRoiRight) + Text(d, kMsRoiBottom), before);

  Click(d, kMsRoiSet);
  // The axis number is locked too while the pick runs, so both clicks belong to the same axis.
  for (int id : {kMsRoiSet, kMsRoiLeft, kMsRoiBottomSpin, kMsAxisNumber, kMsAxisNumberSpin})
    EXPECT_FALSE(Enabled(d, id)) << id;
  // Upper right first, then lower left (image rows count up from the bottom).
  EXPECT_EQ(Hook(plat::kWmLButtonDown, 250, 40), 1);
  // The move is taken, but the right edge stays at the 250 of the first click.
  EXPECT_EQ(Hook(plat::kWmMouseMove, 100, 100), 1);
  EXPECT_EQ(Text(d, kMsRoiRight), "250") << "the region is shown at the clicks, not at the moves";
  // The corners may come in any order, since the edges are sorted: x 250 and 60 give left 60 and
  // right 250. Mouse rows count down and image rows up over a height of 240, so y 40 becomes 239 -
  // 40 = 199 for the top, and y 200 becomes 39 for the bottom.
  EXPECT_EQ(Hook(plat::kWmLButtonDown, 60, 200), 1);
  EXPECT_EQ(Text(d, kMsRoiLeft), "60");
  EXPECT_EQ(Text(d, kMsRoiRight), "250");
  EXPECT_EQ(Text(d, kMsRoiTop), "199");
  EXPECT_EQ(Text(d, kMsRoiBottom), "39");
  for (int id : {kMsRoiSet, kMsRoiLeft, kMsRoiBottomSpin, kMsAxisNumber, kMsAxisNumberSpin})
    EXPECT_TRUE(Enabled(d, id)) << id;
  EXPECT_EQ(Hook(plat::kWmLButtonDown, 10, 10), 0) << "the pick ended with the second click";

  // The up-downs keep the region on the image.
  Spin(d, kMsRoiRightSpin, true);
  EXPECT_EQ(Text(d, kMsRoiRight), "251");
  // From 251, 68 steps reach 319, the last column of a 320 pixel wide image; the remaining two
  // must change nothing.
  for (int i = 0; i < 70; ++i) Spin(d, kMsRoiRightSpin, true);
  EXPECT_EQ(Text(d, kMsRoiRight), "319");
  Click(d, plat::kIdOk);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).autoFocusRoi, (std::array<int32_t, 4>{60, 199, 319, 39}));
}

TEST_F(MotionSettingsDialog, ResetThenCancelKeepsTheAxisDefaultsOnly) {
  MotionControlSettings& g = MotionControl_Settings();
  g.encoderRefreshPeriod = 0.5f;
  g.convergenceIterations = 3;
  g.joystickStartThreshold = 0.7f;
  g.joystickStopThreshold = 0.6f;
  g.moveInSequence = 1;
  // The second axis is not on view when Reset is clicked, so its velocity shows that Reset reaches
  // beyond the axis shown.
  MotionControl_ActiveAxisSettings(1).velocity = 9.0f;
  MotionControl_ActiveAxisSettings(0).rampUpSteps = 5;
  Window* d = Open();
  EXPECT_EQ(Text(d, kMsRefreshPeriod), "0.500");
  EXPECT_TRUE(Checked(d, kMsMoveInSequence));
  Click(d, kMsReset);
  EXPECT_EQ(Text(d, kMsRefreshPeriod), "0.100");
  EXPECT_EQ(Text(d, kMsIterations), "8");
  EXPECT_EQ(Text(d, kMsStartThreshold), "0.50");
  EXPECT_EQ(Text(d, kMsStopThreshold), "0.30");
  EXPECT_EQ(Text(d, kMsRampUp), "1");
  EXPECT_FALSE(Checked(d, kMsMoveInSequence));
  // Reset has already written the axis defaults, so Cancel does not bring the old axis values
  // back. The general settings were changed in the dialog's fields alone and are dropped.
  Click(d, plat::kIdCancel);

  const AxisMotionSettings defaults;
  EXPECT_EQ(MotionControl_ActiveAxisSettings(1).velocity, defaults.velocity);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).rampUpSteps, defaults.rampUpSteps);
  // g refers to the live settings, so these lines read what Cancel left and not a copy made
  // earlier.
  EXPECT_EQ(g.encoderRefreshPeriod, 0.5f);
  EXPECT_EQ(g.convergenceIterations, 3);
  EXPECT_EQ(g.joystickStartThreshold, 0.7f);
  EXPECT_EQ(g.joystickStopThreshold, 0.6f);
  EXPECT_EQ(g.moveInSequence, 1);
}

// What OK keeps of the few fields it holds to a range; every other field
// passes as typed. The ramp steps are the built-in stepper's.
TEST_F(MotionSettingsDialog, OkHoldsIterationsRampStepsAndTheRefreshPeriod) {
  Window* d = Open();
  for (int id : {kMsRampUp, kMsRampDownSpin, kMsInitialVelocity}) EXPECT_FALSE(Enabled(d, id)) << id;
  for (int id : {kMsStartThreshold, kMsStopThreshold, kMsPolarityReverse}) EXPECT_FALSE(Enabled(d, id)) << "no joystick";
  Click(d, plat::kIdCancel);
  // Changed while the dialog is closed; the next Open then finds the ramp fields enabled.
  MotionControl_Config().controllerType = kControllerBuiltInStepper;
  // Typed texts, then what OK must keep. Iterations are held to 1 to 10, so 25 becomes 10 and 0
  // becomes 1. The ramp is at least 1, also when the field is empty. The period is at least 0.01,
  // which 0.004, a negative number and text that is no number all become.
  struct Case {
    const char* iterations;
    const char* ramp;
    const char* period;
    int keptIterations;
    int keptRamp;
    float keptPeriod;
  } cases[] = {
      {"0", "0", "0", 1, 1, 0.01f},         {"25", "7", "0.004", 10, 7, 0.01f},
      {"4", "", "not a number", 4, 1, 0.01f}, {"10", "2", "0.250", 10, 2, 0.25f},
      {"1", "1", "-2", 1, 1, 0.01f},
  };
  for (const Case& c : cases) {
    // The period text differs in every case, so it tells which one failed.
    SCOPED_TRACE(c.period);
    d = Open();
    for (int id : {kMsRampUp, kMsRampDownSpin, kMsInitialVelocity}) EXPECT_TRUE(Enabled(d, id)) << id;
    Type(d, kMsIterations, c.iterations);
    Type(d, kMsRampDown, c.ramp);
    Type(d, kMsRefreshPeriod, c.period);
    // A field without a range, to show that OK stores it as typed.
    Type(d, kMsAcceleration, "1234.5");
    Click(d, plat::kIdOk);
    EXPECT_EQ(MotionControl_Settings().convergenceIterations, c.keptIterations);
    EXPECT_EQ(MotionControl_ActiveAxisSettings(0).rampDownSteps, c.keptRamp);
    EXPECT_EQ(MotionControl_Settings().encoderRefreshPeriod, c.keptPeriod);
    EXPECT_EQ(MotionControl_ActiveAxisSettings(0).acceleration, 1234.5f);
  }
  // The arrow never goes below one step.
  d = Open();
  Type(d, kMsRampUp, "2");
  // Two steps down from the typed 2: the first gives 1, the second must leave it there.
  Spin(d, kMsRampUpSpin, false);
  Spin(d, kMsRampUpSpin, false);
  EXPECT_EQ(Text(d, kMsRampUp), "1");
  Spin(d, kMsRampUpSpin, true);
  EXPECT_EQ(Text(d, kMsRampUp), "2");
}

TEST_F(MotionSettingsDialog, OkStoresTheGeneralSettingsAndWarnsOfALockedRetractionAxis) {
  // The same index is locked on the next line, so the axis that must retract is the locked one; OK
  // warns of that combination.
  MotionControl_Retraction().retractAxis = 1;
  MotionControl_SetAxisLocked(1, 1);
  Units_SetUnits(kUnitMicron, kAngleDegrees);
  MotionControl_AxisRecord(0).canAutoFocus = 1;
  Window* d = Open();
  EXPECT_EQ(Text(d, kMsConvergenceUnit), "(micron)");
  EXPECT_EQ(Text(d, kMsRangeUnit), "(micron)");
  Units_Switch(main, kUnitMillimeter, kAngleDegrees, 0);
  EXPECT_EQ(Text(d, kMsConvergenceUnit), "(millimeter)") << "a units switch relabels the open dialog";
  // Back to microns, so that the 250 typed below is read as microns.
  Units_Switch(main, kUnitMicron, kAngleDegrees, 0);
  EXPECT_FALSE(Enabled(d, kMsRetractionSettings));
  EXPECT_FALSE(Enabled(d, kMsSetupConditions));
  Click(d, kMsMoveInSequence);
  // Clicked after the move-in-sequence box, whose check it must clear; it also opens up the
  // retraction settings.
  Click(d, kMsAlwaysRetract);
  EXPECT_FALSE(Checked(d, kMsMoveInSequence)) << "the two ways of moving exclude each other";
  EXPECT_TRUE(Enabled(d, kMsRetractionSettings));
  Click(d, kMsApplyConditions);
  EXPECT_TRUE(Enabled(d, kMsSetupConditions));
  Click(d, kMsIncrementalTargets);
  Type(d, kMsRange, "250");
  t::Answer("messagebox", 1);
  Click(d, plat::kIdOk);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warning!");
  EXPECT_EQ(boxes[0].text,
            "The current Motion Control Settings require this axis to retract before moving other axes. For safety "
            "reasons, this axis will still be able to move during certain operations.");
  const MotionControlSettings& g = MotionControl_Settings();
  EXPECT_EQ(g.alwaysRetract, 1);
  EXPECT_EQ(g.moveInSequence, 0);
  EXPECT_EQ(g.applyMovementConditions, 1);
  EXPECT_EQ(g.incrementalTargets, 1);
  EXPECT_EQ(g.joystickStartThreshold, 0.5f) << "the (disabled) thresholds as they were shown";
  // 250 microns are 0.00025 m. The conversion may round, hence the tolerant float comparison.
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(0).autoFocusRange, 250e-6f) << "held in metres";

  // With the axis free OK says nothing.
  MotionControl_SetAxisLocked(1, 0);
  d = Open();
  EXPECT_TRUE(Checked(d, kMsAlwaysRetract));
  EXPECT_TRUE(Checked(d, kMsIncrementalTargets));
  Click(d, plat::kIdOk);
  // The recorded requests add up over the test, so an unchanged count of one means that this OK
  // raised no new box.
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
