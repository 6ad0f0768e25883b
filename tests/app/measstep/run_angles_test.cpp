// Codes 7 and 13 in a run: the quadrant and direction options with K, the
// angle unit, lines from the Line table, and undefined datums and lines.
#include <numbers>
#include <tuple>

#include "measstep/sheet.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs a measurement step with code 7 or 13 and checks what comes out: the newest value in the
// data group, the last data file line, the message boxes and, in one case, the fired outputs. The
// fixture sets up two datums on a 30-degree line and installs a `prepare` callback that fills the
// datum and line tables. Tests change the step's settings or the fixture's flags, call RunStep,
// and then compare the results.
constexpr double kDeg = std::numbers::pi / 180.0;

class RunAnglesTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    M().measurementCode = 13;
    // 100 radians is about 5730 degrees, so none of the quadrant or direction results can fail on
    // limits; a test that needs a tight verdict sets its own.
    M().minimumValue = -100, M().maximumValue = 100;  // radians
    M().numberDatumReferences = 2;
    M().datumReferenceList[0] = 1, M().datumReferenceList[1] = 2;
    // Datum 2 lies on the line through datum 1 at 30 degrees from horizontal.
    prepare = [this] {
      // The lambda captures `this`, so it reads the two flags when it runs, not when SetUp
      // installs it. A test can therefore flip a flag after SetUp and before RunStep.
      SaveDatum(1, 100, 100);
      if (!datum2Missing)
        SaveDatum(2, static_cast<float>(100 + 80 * std::cos(30 * kDeg)),
                  static_cast<float>(100 + 80 * std::sin(30 * kDeg)));
      if (line1Saved) {
        Measure_Lines().defined[0] = 1;
        // The record holds the normal's direction, so the step has to turn 120 by 90 degrees to
        // report the line's own 30.
        Measure_Lines().records[0].angle = static_cast<float>(120 * kDeg);  // the normal of a 30-degree line
        Measure_Lines().records[0].distance = 40;
      }
    };
  }
  // `n` counts from 1 as the step's datum numbers do, while the tables count from 0; an `n` of 0
  // would index out of range.
  static void SaveDatum(int n, float x, float y) {
    ProgTbx_Datums().defined[static_cast<size_t>(n - 1)] = 1;
    ProgTbx_Datums().records[static_cast<size_t>(n - 1)].currentX = x;
    ProgTbx_Datums().records[static_cast<size_t>(n - 1)].currentY = y;
  }
  void Options(int quadrant, int useDirection, int direction, int range) {
    MeasAngleOptions o;
    o.quadrant = quadrant, o.useDirection = useDirection, o.direction = direction, o.range = range;
    ProgTbxMeas_WriteAngleOptions(o, M());
  }

  bool datum2Missing = false;
  bool line1Saved = false;
};

TEST_F(RunAnglesTest, QuadrantsKAndTheHalfTurnOfTheDirectionRule) {
  M().measurementSetting = kMeasByDatums;
  // With a raw angle of 30, quadrants 1, 2 and 3 give 180 - 30, 180 + 30 and 360 - 30. With K = 2
  // the raw angle becomes 60, hence 180 - 60 = 120 and 60 + 180 = 240.
  for (const auto& [quadrant, useDirection, range, k, expected] :
       std::vector<std::tuple<int, int, int, double, double>>{
           {0, 0, 0, 1, 30},
           {1, 0, 0, 1, 150},
           {2, 0, 0, 1, 210},
           {3, 0, 0, 1, 330},
           {1, 0, 0, 2, 120},  // K doubles the raw angle before the quadrant rule
           {0, 1, 0, 1, 30},
           {0, 1, 1, 1, 210},
           {0, 1, 1, 2, 240}}) {  // pi is added after K
    SCOPED_TRACE(::testing::Message() << quadrant << useDirection << range << k);
    Options(quadrant, useDirection, 1, range);
    M().applyCoefficient = k != 1 ? 1 : 0, M().coefficient = k;
    RunStep();
    EXPECT_NEAR(Newest().value, expected, 1e-3);
    EXPECT_EQ(DataFileLines().back(), "Gauge - Angle = " + Formatted(Newest().value, kKindAngle) + " Degrees  PASS");
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunAnglesTest, RadiansLeaveTheValueAndTheLimitsUnconverted) {
  M().measurementSetting = kMeasByDatums;
  UseUnits(kUnitPixel, kAngleRadians, 1.0f);
  M().minimumValue = 0.52f, M().maximumValue = 0.53f;
  RunStep();
  EXPECT_NEAR(Newest().value, 30 * kDeg, 1e-5);
  EXPECT_EQ(DataFileLines().back(), "Gauge - Angle = " + Formatted(Newest().value, kKindAngle) + " Radians  PASS");
  UseUnits(kUnitPixel, kAngleDegrees, 1.0f);
  RunStep();  // in degrees the same limits read 29.8-30.4
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" Degrees  PASS"));
  // 0.5 radians is about 28.6 degrees, below the measured 30.
  M().maximumValue = 0.5f;
  RunStep();
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" Degrees  FAIL"));
}

TEST_F(RunAnglesTest, ASavedLineGivesItsAngleAndAnUnsavedOneFails) {
  M().measurementSetting = kMeasByLines;
  M().numberLine1Values = 1;
  line1Saved = true;
  RunStep();
  EXPECT_NEAR(Newest().value, 30, 1e-3);
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" Degrees  PASS"));
  // `prepare` only sets the defined flag and never clears it, so this run also depends on the
  // first run's entry being gone.
  line1Saved = false;
  MarkOutputs();
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #1 or Line #2 not defined."));
  EXPECT_THAT(DataFileLines().back(), HasSubstr("Gauge - Angle = "));
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" Degrees  FAIL"));
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunAnglesTest, LineNumbersOutsideTheTableAreUndefined) {
  M().measurementSetting = kMeasByLines;
  M().measurementCode = 7;
  M().numberLine1Values = 2;
  // Line numbers start at 1, so 0 lies just before the table and 101 beyond its end; the message
  // still quotes both as given.
  M().line1Values[0] = 101, M().line1Values[1] = 0;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #101 or Line #0 not defined."));
  EXPECT_THAT(DataFileLines().back(), HasSubstr("FAIL"));
}

TEST_F(RunAnglesTest, AnUndefinedDatumIsReportedOnceAndFails) {
  M().measurementSetting = kMeasByDatums;
  datum2Missing = true;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined."));
  EXPECT_THAT(DataFileLines().back(), HasSubstr("Gauge - Angle = "));
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" Degrees  FAIL"));
}

TEST_F(RunAnglesTest, FourEdgePointsGiveTheAngleBetweenTheirLines) {
  M().measurementSetting = kMeasByRois;
  M().measurementCode = 7;
  M().numberRegionsInterest = 4;
  const int xy[4][2] = {{10, 20}, {110, 20}, {10, 40}, {110, 100}};
  for (int i = 0; i < 4; ++i) SetRoi(i, xy[i][0], xy[i][1]);
  NXR_POINT_2Df p[4];
  // The expectation is built from the points actually found, not the nominal ROI positions, which
  // would give atan2(60, 100), about 31 degrees.
  for (int i = 0; i < 4; ++i) p[i] = FoundPoint(i);
  const double a = std::atan2(static_cast<double>(p[1].y) - p[0].y, static_cast<double>(p[1].x) - p[0].x);
  const double b = std::atan2(static_cast<double>(p[3].y) - p[2].y, static_cast<double>(p[3].x) - p[2].x);
  RunStep();
  // A plain difference is enough because both lines run left to right at small angles, so it
  // cannot wrap past half a turn.
  EXPECT_NEAR(Newest().value, std::fabs(b - a) / kDeg, 1e-3);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace app
