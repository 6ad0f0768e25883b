// The engine's road from clicks to outputs: live results, the finish with
// PASS/FAIL, the data file, the data group and the DDE item; start checks,
// aborts, the confirmation dialog and the pause counter.
#include "datagroups/data_group.h"
#include "datagroups/dde_server.h"
#include "display/image_view.h"
#include "fixture.h"
#include "measure/ids.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app::test {
namespace {

// Adds a complete output set-up to the measuring fixture. Tests that don't call RoadSetUp work
// with the fixture's own settings.
class Engine : public MeasureTest {
 protected:
  // Millimetres at 0.01 mm per pixel, limits 1-2 mm around 1.5, data file
  // open and data group 1 numerical.
  void RoadSetUp() {
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    // 1e-5 metres per pixel is 0.01 mm, so a click distance of 150 pixels reads as 1.5 mm.
    Units_SetStretchingCoefficients(nullptr, 1e-5f, 1e-5f);
    MeasurementSettings& s = Settings();
    s.applyTolerances = 1;
    // Tolerances and nominal are kept in metres whatever the display unit: 0.001 is the 1 mm that
    // the data group later receives as its lower limit.
    s.toleranceMinimum = 0.001f;
    s.toleranceMaximum = 0.002f;
    s.nominal = 0.0015f;
    s.sendToDataGroup = 1;
    s.dataGroupNumber = 1;
    int index = -1;
    // Group number 1 in the settings is index 0 in the table. A failing assertion here leaves only
    // this function, not the test that called it.
    ASSERT_EQ(DataPack_CreateDataGroup(DataPack_GetTable(), 100, "g", kKindNumerical, 1, 1, 1, 0, 3, 1, &index), kDpOk);
    dataFile = root / "results.txt";
    DataFile_OpenPath(dataFile.string(), kDataFileOverwrite);
  }
  fs::path dataFile;
};

TEST_F(Engine, PointToPointRoadJudgesAndOutputsTheResult) {
  RoadSetUp();
  Measure_Start();
  EXPECT_EQ(Measure_IsMeasuring(), 1);
  Click(0, 0);
  Move(100, 0);  // the live line follows the cursor
  // 100 pixels are 1 mm. The live line carries no verdict, as PASS or FAIL is added only at the
  // finish.
  EXPECT_EQ(Current(), "Length = " + Formatted(1.0f) + " (millimeter)");
  Click(150, 0);
  const std::string line = "Length = " + Formatted(1.5f) + " (millimeter) - PASS";
  EXPECT_EQ(Current(), line);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // The file holds just the finished line, so the live text shown during the move was not written
  // to it.
  EXPECT_EQ(ReadAll(dataFile), line + "\r\n");  // the data file ends its lines as the station expects
  float value = 0;
  int pass = -1;
  ASSERT_EQ(DataPack_GetLastValue(DataPack_GetTable(), 0, &value), kDpOk);
  ASSERT_EQ(DataPack_GetLastPassFail(DataPack_GetTable(), 0, &pass), kDpOk);
  // The group stores the value in the display unit, 1.5 for millimetres, not in metres.
  EXPECT_NEAR(value, 1.5, 1e-5);
  EXPECT_EQ(pass, 1);
  const DataGroup& g = *DataPack_GetTable()->groups[0];
  // Both lists must have an entry before the checks below index them.
  ASSERT_EQ(g.lowerLimits.size() > 0 && g.upperLimits.size() > 0, true);
  EXPECT_NEAR(g.lowerLimits[0], 1.0, 1e-5);
  EXPECT_NEAR(g.upperLimits[0], 2.0, 1e-5);
  EXPECT_FALSE(DDEServer_GetMeasurementItemText().empty());

  // 250 pixels are 2.5 mm, above the limit of 2 mm. A failing result still goes to the group, with
  // its flag at 0.
  Measure({{0, 0}, {250, 0}});
  EXPECT_EQ(Current(), "Length = " + Formatted(2.5f) + " (millimeter) - FAIL");
  ASSERT_EQ(DataPack_GetLastPassFail(DataPack_GetTable(), 0, &pass), kDpOk);
  EXPECT_EQ(pass, 0);
}

// A result sent to a group that does not exist, or to one that keeps no
// numbers, is said in a box rather than lost; the data file still gets it.
TEST_F(Engine, AResultNoGroupCanTakeIsSaid) {
  const fs::path file = root / "results.txt";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  Settings().sendToDataGroup = 1;
  // The order of the cases matters: the second creates the string group and it stays, so in the
  // third there is one group and number 2 is just past it.
  const struct {
    const char* what;
    int groupNumber;
    bool makeStringGroup;
  } cases[] = {{"no group at all", 1, false}, {"a group of strings", 1, true}, {"past the last group", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.makeStringGroup) {
      int index = -1;
      ASSERT_EQ(DataPack_CreateDataGroup(DataPack_GetTable(), 10, "s", kKindStrings, 0, 0, 0, 1, 3, 1, &index), kDpOk);
    }
    Settings().dataGroupNumber = c.groupNumber;
    // Requests pile up over the cases, so each case compares with the count from before its own
    // measurement.
    const std::size_t before = plat::test::Requests().size();
    // The answer has to be waiting beforehand, because the box opens while Measure is running.
    plat::test::Answer("messagebox", plat::kIdOk);
    Measure({{0, 0}, {10, 0}});
    const auto requests = plat::test::Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().text,
              "The measurement could not be added to data group #" + std::to_string(c.groupNumber) + ".");
    EXPECT_EQ(requests.back().caption, "ERROR!");
  }
  // One line for each of the three cases, so no refusal by a group kept a result out of the file.
  EXPECT_EQ(ReadAll(file), std::string("Length = ") + Formatted(10) + " (pixel)\r\n" + "Length = " + Formatted(10) +
                               " (pixel)\r\n" + "Length = " + Formatted(10) + " (pixel)\r\n");
  DataFile_Close();
}

TEST_F(Engine, BothLimitsAreInclusive) {
  MeasurementSettings& s = Settings();
  s.applyTolerances = 1;
  s.toleranceMinimum = 0;
  s.toleranceMaximum = 200;
  s.nominal = 100;
  // The distances are the upper limit itself, one pixel above it, and the lower limit. The last is
  // two clicks on the same spot, which still finish as a length of 0.
  for (auto [end, verdict] : {std::pair{200.0f, "PASS"}, {201.0f, "FAIL"}, {0.0f, "PASS"}}) {
    Measure({{0, 0}, {end, 0}});
    EXPECT_EQ(Current(), "Length = " + Formatted(end) + " (pixel) - " + verdict) << end;
  }
}

TEST_F(Engine, MultipleMeasurementsStartTheNextOne) {
  Settings().multipleMeasurements = 1;
  Measure({{0, 0}, {10, 0}});
  // The finish has already started the next run, which has no points yet. That start moves the
  // result from the current line to the previous one.
  EXPECT_EQ(Measure_IsMeasuring(), 1);
  EXPECT_EQ(Measure_GetPointCount(), 0);
  EXPECT_EQ(Previous(), "Length = " + Formatted(10) + " (pixel)");
}

TEST_F(Engine, UndefinedDatumAbortsAtTheStart) {
  Settings().generalDefineUsingDatums = 1;
  Settings().generalNumberOfDatums = 2;
  // The second entry of the list names datum 5, which is not defined until further down, so the
  // start must fail on it even though datum 1 exists.
  Settings().generalDatums[1] = 5;
  DefineDatum(1, 0, 0);
  Measure_Start();
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Previous(), "Datum is not defined. : Datum #:5");
  EXPECT_EQ(Current(), "Measurement aborted.");

  // A listed number outside the table counts as not defined.
  Settings().generalDatums[1] = 900;
  Measure_Start();
  EXPECT_EQ(Previous(), "Datum is not defined. : Datum #:900");

  // Defined: the first click finishes with the datums' distance.
  Settings().generalDatums[1] = 5;
  DefineDatum(5, 30, 40);
  Measure_Start();
  // This click is only the trigger. The length comes from the datums (0, 0) and (30, 40), a
  // distance of 50.
  Click(200, 200);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Current(), "Length = " + Formatted(50) + " (pixel)");
}

TEST_F(Engine, UndefinedLineAbortsAtTheStart) {
  Settings().mode = kModeTwoPointAngle;
  Settings().generalDefineUsingLines = 1;
  Settings().generalLines[0] = 7;
  Measure_Start();
  EXPECT_EQ(Previous(), "Line #7 not defined.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(Engine, KeysAbortAndAreSwallowedOtherMessagesPass) {
  Measure_Start();
  // A return of 1 means that the message was consumed. While measuring, a plain letter key is
  // enough to abort.
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmKeyDown, 'A', 0), 1);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Current(), "Measurement aborted.");
  // An abort also replaces the DDE text with dashes, so a client does not go on reading the
  // previous result.
  EXPECT_EQ(DDEServer_GetMeasurementItemText(), u"- - -");
  // Idle: nothing is consumed.
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmKeyDown, 'A', 0), 0);
  Measure_Start();
  // Painting has to go through to the window, and it must not disturb the running measurement.
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmPaint, 0, 0), 0);
  EXPECT_EQ(Measure_IsMeasuring(), 1);
}

TEST_F(Engine, MeasureCommandTogglesWithoutOutput) {
  Measure_StartCommand();
  Click(0, 0);
  // The same command ends a running measurement. Unlike the abort by a key, it leaves no message
  // behind.
  Measure_StartCommand();
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_NE(Current(), "Measurement aborted.");
}

TEST_F(Engine, KindsNotMeasuredTakeNoClicks) {
  for (int mode : {10, 68}) {
    Settings().mode = mode;
    Measure_Start();
    Click(10, 10);
    Click(20, 20);
    EXPECT_EQ(Measure_GetPointCount(), 0) << mode;
    EXPECT_EQ(Current(), "") << mode;
    // Ends whatever the start left running, so that the second mode begins from an idle engine.
    Measure_AbortIfMeasuring();
  }
}

TEST_F(Engine, PointsGrowPastAHundredClicks) {
  Settings().mode = kModePointRadius;
  Settings().numberOfPoints = 100;
  Settings().generalDefineUsingDatums = 0;
  Measure_Start();
  // The count in the record is checked at use: past 100 the click finishes.
  for (int i = 0; i < 100; ++i) {
    // The clicks are 3.6 degrees apart on a circle of radius 50 around (160, 120).
    const double a = 2 * M_PI * i / 100;
    Click(static_cast<float>(160 + 50 * std::cos(a)), static_cast<float>(120 + 50 * std::sin(a)));
  }
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // The point store must have grown to at least one more entry than the 100 clicks.
  EXPECT_GE(Run().points.size(), 101u);
  EXPECT_NEAR(Measure_GetResultValue(), 50.0, 0.05);
}

// Clicks on a circle 120 pixels across, the mouse moving to each before
// it is clicked: the circle through them, without an error on the way, for
// the least number of points and one more, with points on the axes (whose
// preview at the second click has its last point twice).
TEST_F(Engine, PointBasedCircleThroughClickedPointsOfACircle) {
  struct Case {
    int mode, points;
    std::vector<double> degrees;
    float value;
  };
  // Diameter and radius modes share one circle of radius 60, so they expect 120 and 60. The uneven
  // angles make sure that the fit doesn't depend on regular spacing.
  const Case cases[] = {
      {kModePointDiameter, 3, {0, 90, 180}, 120.0f},
      {kModePointDiameter, 3, {20, 140, 260}, 120.0f},
      {kModePointDiameter, 4, {0, 90, 180, 270}, 120.0f},
      {kModePointRadius, 3, {0, 180, 270}, 60.0f},
      {kModePointRadius, 4, {30, 100, 200, 300}, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.points << " points");
    Settings().mode = c.mode;
    Settings().numberOfPoints = c.points;
    Settings().generalDefineUsingDatums = 0;
    Measure_Start();
    for (double d : c.degrees) {
      const float x = static_cast<float>(160 + 60 * std::cos(d * M_PI / 180));
      const float y = static_cast<float>(120 + 60 * std::sin(d * M_PI / 180));
      // Moving first makes the engine work out its preview with the cursor as the latest point, so
      // errors raised by a preview show up as well.
      Move(x, y);
      Click(x, y);
    }
    EXPECT_EQ(Measure_IsMeasuring(), 0);
    EXPECT_NEAR(Measure_GetResultValue(), c.value, 0.01);
    EXPECT_EQ(Measure_IsCircleFitted(), 1);
    // front() is evaluated only when the expectation fails, that is when there is a request to
    // show, so it is not called on an empty list.
    EXPECT_TRUE(plat::test::Requests().empty()) << plat::test::Requests().front().text;
  }
}

// Three points on one line make no circle: the last click says so.
TEST_F(Engine, PointBasedCircleThroughPointsOnALineIsAnError) {
  Settings().mode = kModePointDiameter;
  Settings().numberOfPoints = 3;
  Settings().generalDefineUsingDatums = 0;
  // The reply is given in advance because the error box opens during the last click.
  plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{100, 120}, {160, 120}, {220, 120}});
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Error computing best-fit circle for Measurement operation.");
}

TEST_F(Engine, CalipersOnAUniformImageReportTheirError) {
  Settings().mode = 30;
  Measure({{10, 100}, {300, 100}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // The cause is written first and the abort after it, which leaves the cause on the previous
  // line.
  EXPECT_EQ(Previous(), "Error finding edges during the measurement operation.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(Engine, ConfirmationTakesACorrectedValue) {
  RoadSetUp();
  Settings().allowUserToConfirm = 1;
  // The handler must be in place before the measurement, as the dialog opens and closes within the
  // last click.
  plat::test::OnDialog(kConfirmDialog, [](plat::Window* dialog) {
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kConfirmLabel)), "Measured value (millimeter):");
    // The typed value is in the display unit shown in the label, so 3 means 3 mm and replaces the
    // measured 1.5.
    plat::test::Type(plat::test::Control(dialog, kConfirmValue), "3");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Measure({{0, 0}, {150, 0}});
  EXPECT_NEAR(Measure_GetResultValue(), 3.0, 1e-6);
  // The verdict follows the corrected value: 1.5 would have passed, but 3 is above the limit of 2
  // mm.
  EXPECT_EQ(Current(), "Length = " + Formatted(3.0f) + " (millimeter) - FAIL");
  EXPECT_EQ(ReadAll(dataFile), Current() + "\r\n");
}

TEST_F(Engine, ConfirmationDoOverRestartsAndCancelOutputsNothing) {
  RoadSetUp();
  Settings().allowUserToConfirm = 1;
  plat::test::OnDialog(kConfirmDialog,
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, kConfirmDoOver)); });
  Measure({{0, 0}, {150, 0}});
  // Doing it over leaves the engine measuring again from no points, without another call to start.
  EXPECT_EQ(Measure_IsMeasuring(), 1);
  EXPECT_EQ(Measure_GetPointCount(), 0);

  // From here on the dialog is cancelled. The clicks below go into the run that the do-over
  // started.
  plat::test::OnDialog(kConfirmDialog,
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
  Click(0, 0);
  Click(150, 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // Neither the do-over nor the cancel may have written to the file or the group.
  EXPECT_EQ(ReadAll(dataFile), "");
  // Starting at -1 keeps a count that was not filled in from passing as 0.
  int count = -1;
  DataPack_GetValueCount(DataPack_GetTable(), 0, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(Engine, PausedProgramContinuesAfterItsMeasurements) {
  // Static, so that the hooks can reach them without capturing anything. They keep their values
  // between runs of the test and are therefore reset first.
  static int released = 0, variable = 0;
  static float variableValue = 0;
  released = variable = 0;
  PauseStepHooks hooks;
  hooks.pausedStep = [] {
    PauseStepFacts f;
    // The paused step asks to be released after two measurements and to have the measurement
    // number kept in variable 4.
    f.releaseAfterMeasurements = 1;
    f.measurementsBeforeRelease = 2;
    f.storeNumberInVariable = 1;
    f.variableNumber = 4;
    return f;
  };
  hooks.requestRelease = [](int flag) { released = flag; };
  hooks.setNumericalVariable = [](int n, float v) {
    variable = n;
    variableValue = v;
  };
  Measure_SetPauseStepHooks(hooks);
  Session_SetRunState(kRunPaused);
  Measure_ResetMeasurementCount();
  // The reset already stores a number: 1, for the measurement about to be taken.
  EXPECT_EQ(variable, 4);
  EXPECT_EQ(variableValue, 1.0f);
  Measure({{0, 0}, {5, 0}});
  // After the first of two measurements the variable moves on to 2, but the program is not
  // released yet.
  EXPECT_EQ(released, 0);
  EXPECT_EQ(variableValue, 2.0f);
  Measure({{0, 0}, {5, 0}});
  EXPECT_EQ(released, 1);
  EXPECT_EQ(Measure_GetMeasurementCount(), 2);
  // The hooks are set apart from the fixture's settings, so they are cleared here to keep later
  // measurements from calling them.
  Measure_SetPauseStepHooks({});
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

// Packs a position as Windows mouse messages do, y in the high 16 bits and x in the low 16: (20,
// 30) becomes 30 * 65536 + 20 = 1966100.
plat::LParam MouseAt(unsigned x, unsigned y) { return static_cast<plat::LParam>((y << 16) | (x & 0xFFFF)); }

TEST_F(Engine, ClicksInsideTheImageAreTakenOutsideAbortAndPassOn) {
  // The old layout is dropped first, so that the positions below depend only on the 800 x 600 view
  // set up next.
  Display_ForgetLayout();
  Display_LayoutImageViewIn(800, 600, 0, 1);  // the 320 x 240 image at the client origin
  Measure_Start();
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmMouseMove, 0, MouseAt(20, 30)), 1);
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmLButtonDown, 0, MouseAt(20, 30)), 1);
  EXPECT_EQ(Measure_GetPointCount(), 1);
  // The window's row 30 is the image's row 239 - 30 counted from the bottom.
  EXPECT_FLOAT_EQ(Run().imagePoints[0].x, 20);
  EXPECT_FLOAT_EQ(Run().imagePoints[0].y, 209);
  // (500, 400) is within the view but beyond the 320 x 240 image. The click ends the measurement
  // and returns 0, leaving the message for others to handle.
  EXPECT_EQ(Measure_MouseHandler(nullptr, plat::kWmLButtonDown, 0, MouseAt(500, 400)), 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Current(), "Measurement aborted.");
}

}  // namespace
}  // namespace app::test
