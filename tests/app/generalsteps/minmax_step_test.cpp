// The Min / Max Tool step in a run: the extremum of a data group walked
// oldest to newest, refined by the parabola a plain least-squares fit gives
// (the reference here), judged, reported and sent on; the axis moved to
// where the extremum lies between the stored stage positions; and the step
// errors of bad groups, too few values and extremes at the ends.
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "app/motion/recording_driver.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "general_steps_fixture.h"
#include "runtime/last_move_target.h"
#include "generalsteps/motion_step_run.h"
#include "motion/move_workers.h"
#include "settings/units.h"
#include "runtime/program_image.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kInvalidData =
    "Invalid data: the data group's extreme value is either its first or last value.\n"
    "You have most likely not captured the extreme value\n"
    "and the Min / Max tool cannot carry out its interpolation.";

// The vertex of the least-squares parabola through (i, v[i]) for the three
// points around k, as a polynomial fit of degree 2 gives it: the normal
// equations solved in double precision.
struct Vertex {
  double x, y;
};
Vertex LeastSquaresVertex(const std::vector<float>& v, int k) {
  double s[5] = {}, t[3] = {};
  for (int i = k - 1; i <= k + 1; ++i) {
    const double x = i, y = v[static_cast<size_t>(i)];
    for (int p = 0; p < 5; ++p) s[p] += std::pow(x, p);
    for (int p = 0; p < 3; ++p) t[p] += y * std::pow(x, p);
  }
  // | s4 s3 s2 | |a|   |t2|
  // | s3 s2 s1 | |b| = |t1|
  // | s2 s1 s0 | |c|   |t0|
  double m[3][4] = {{s[4], s[3], s[2], t[2]}, {s[3], s[2], s[1], t[1]}, {s[2], s[1], s[0], t[0]}};
  for (int col = 0; col < 3; ++col) {
    for (int row = col + 1; row < 3; ++row) {
      const double r = m[row][col] / m[col][col];
      for (int c = col; c < 4; ++c) m[row][c] -= r * m[col][c];
    }
  }
  double coef[3];
  for (int row = 2; row >= 0; --row) {
    double sum = m[row][3];
    for (int c = row + 1; c < 3; ++c) sum -= m[row][c] * coef[c];
    coef[row] = sum / m[row][row];
  }
  const double a = coef[0], b = coef[1], c = coef[2];
  return {-b / (2 * a), c - b * b / (4 * a)};
}

class MinMaxStep : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    fixedDecimals = Units_GetFixedDecimals();
    decimals = Units_GetNumberOfDecimals();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Units_SetDecimals(1, 3);  // values read "5.000" whatever the image
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    // Group 1 takes the series, group 2 what the step sends.
    DataGroupTable* table = OnlyAWidthsGroup();
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "extrema", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "verdicts", kKindPassFail, 0, 0, 1, 0, 0, 0, nullptr), kDpOk);
    MakeProgram(1, kStepMinMaxTool);
    ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
    std::snprintf(step.name.data(), step.name.size(), "Peak");
    S() = StepMinMaxSettings{};
    S().dataGroupNumber = 1;
    S().minMaxOperationSelector = 1;  // maximum
    S().dataGroupMaximum = 0.010f, S().dataGroupNominal = 0.004f, S().dataGroupMinimum = 0.001f;
  }
  void TearDown() override {
    plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, 60000, "the move to end");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(linearUnit, angleUnit);
    Units_SetDecimals(fixedDecimals, decimals);
    GeneralStepTest::TearDown();
  }
  static StepMinMaxSettings& S() { return ProgTbx_Program().steps[0].settings.minMax; }

  // Values (mm) into group 1 oldest first, value i taken at X = 10 i mm.
  static void Fill(const std::vector<float>& values, int capacity = 10) {
    DataGroupTable* table = DataPack_GetTable();
    ASSERT_EQ(DataPack_RecreateDataGroup(table, capacity, "series", kKindNumerical, 1, 1, 1, 0, 3, 1, 0), kDpOk);
    for (size_t i = 0; i < values.size(); ++i) {
      float stage[20] = {10.0f * static_cast<float>(i), 0.5f};
      ASSERT_EQ(DataPack_AddNumericalValue(table, 0, values[i], 0, 0, 100, 3, 1, nullptr, stage, PixelRoi{}, "",
                                           "", 0),
                kDpOk);
    }
  }
  // One run with a fresh data file; the texts of the boxes it showed.
  std::vector<std::string> Execute() {
    DataFile_OpenPath(In("results.txt"), kDataFileOverwrite);
    return RunForBoxes();
  }
  static std::string Line(const char* value, const char* verdict) {
    return std::string("Peak - Min / Max Tool - Extremum = ") + value + "  " + verdict;
  }
  // The X target of the move the step sent, or NAN when none went out.
  float MovedTo() {
    const auto calls = driver.GoTos();
    return calls.empty() ? NAN : calls.back().targets[0];
  }

  RecordingDriver driver;
  int linearUnit = 0, angleUnit = 0, fixedDecimals = 0, decimals = 0;
};

struct ExtremumCase {
  const char* name;
  std::vector<float> values;
  int maximum;
  int disregardEnds;
  int k;  // the index the parabola goes through; -1 for invalid data
};

TEST_F(MinMaxStep, FindsTheExtremumAndItsParabolaAsALeastSquaresFitDoes) {
  const std::vector<ExtremumCase> cases = {
      {"symmetric peak", {1, 3, 5, 3, 1}, 1, 0, 2},
      {"peak at the end", {1, 3, 4, 5}, 1, 0, -1},
      {"peak at the start", {5, 3, 1}, 1, 0, -1},
      {"skewed peak", {0.5f, 2, 4.5f, 4, 1}, 1, 0, 2},
      {"first of equal peaks", {1, 4, 2, 4, 1}, 1, 0, 1},
      {"valley beside a disregarded start that is no lower", {2, 1, 3, 4, 3}, 0, 1, 1},
      {"valley beside a disregarded start that is lower", {0, 1, 3, 4, 3}, 0, 1, -1},
      {"valley beside a disregarded end that is lower", {3, 4, 3, 1, 0}, 0, 1, -1},
      {"valley inside disregarded ends", {9, 4, 2, 3, 9}, 0, 1, 2},
  };
  for (const ExtremumCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.values);
    S().minMaxOperationSelector = c.maximum;
    S().disregardFirstAndLastDataPoints = c.disregardEnds;
    const std::vector<std::string> boxes = Execute();
    if (c.k < 0) {
      EXPECT_THAT(boxes, ElementsAre(kInvalidData));
      continue;
    }
    EXPECT_THAT(boxes, IsEmpty());
    const Vertex v = LeastSquaresVertex(c.values, c.k);
    const std::vector<std::string> lines = DataFileLines();
    ASSERT_FALSE(lines.empty());
    const std::string prefix = "Peak - Min / Max Tool - Extremum = ";
    ASSERT_EQ(lines.back().rfind(prefix, 0), 0u) << lines.back();
    EXPECT_NEAR(std::stod(lines.back().substr(prefix.size())), v.y, 0.01);
  }
}

TEST_F(MinMaxStep, MovesTheAxisToTheInterpolatedPositionOfTheOldestToNewestSeries) {
  S().minMaxValueSelector = 1;  // move axis
  S().disregardFirstAndLastAxisNumber = 1;
  // Five slots, seven values: the ring holds 3 1 | 1 3 5 in storage order,
  // whose largest value is the last slot. Oldest to newest it is 1 3 5 3 1.
  Fill({9, 9, 1, 3, 5, 3, 1}, 5);
  EXPECT_THAT(Execute(), IsEmpty());
  // The third value of the series was taken at X = 40 mm (the fifth added).
  EXPECT_FLOAT_EQ(MovedTo(), 40.0f);
  EXPECT_FLOAT_EQ(ProgTbxLastMoveTarget()[0], 40.0f);
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("5.000", "PASS")));

  // A skewed peak lies between two stored positions.
  Fill({0.5f, 2, 4.5f, 4, 1});
  EXPECT_THAT(Execute(), IsEmpty());
  const Vertex v = LeastSquaresVertex({0.5f, 2, 4.5f, 4, 1}, 2);
  EXPECT_NEAR(MovedTo(), 10.0 * v.x, 1e-3);
}

TEST_F(MinMaxStep, JudgesTheExtremumInclusivelyAndSendsItAsTheFilterSays) {
  Fill({1, 3, 5, 3, 1});
  S().dataGroupMaximum = 0.005f;  // exactly the extremum, 5 mm
  S().minMaxOutputSetting1 = 1, S().minMaxOutputSetting2 = 1;  // send to group 1 ...
  S().minMaxOutputSetting3 = kAddFailsOnly;  // ... failures only
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("5.000", "PASS")));
  int count = 0;
  DataPack_GetValueCount(DataPack_GetTable(), 0, &count);
  EXPECT_EQ(count, 5);  // the passing value was filtered out

  S().dataGroupMaximum = 0.0049f;
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("5.000", "FAIL")));
  DataPack_GetValueCount(DataPack_GetTable(), 0, &count);
  ASSERT_EQ(count, 6);
  float newest = 0;
  DataPack_GetLastValue(DataPack_GetTable(), 0, &newest);
  EXPECT_FLOAT_EQ(newest, 5.0f);
}

TEST_F(MinMaxStep, BadGroupsAndTooFewValuesAreStepErrorsAndNothingMoves) {
  S().minMaxValueSelector = 1;
  S().disregardFirstAndLastAxisNumber = 1;
  struct Case {
    const char* name;
    int group;
    std::vector<float> values;
    int disregard;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"group above the count", 4, {1, 3, 1}, 0, "Line #1 - Invalid data group number4"},
      {"group below 1 from a file", 0, {1, 3, 1}, 0, "Line #1 - Invalid data group number0"},
      {"pass/fail group", 3, {1, 3, 1}, 0, "Invalid data group type"},
      {"two values", 1, {1, 3}, 0, "The Min / Max tool requires that there be at least 3 values in the Data Group"},
      {"four values, ends disregarded", 1, {1, 3, 4, 1}, 1,
       "The Min / Max tool requires that there be at least 5 values in the Data Group\n"
       "when the tool disregards the first and last data points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.values);
    S().dataGroupNumber = c.group;
    S().disregardFirstAndLastDataPoints = c.disregard;
    EXPECT_THAT(Execute(), ElementsAre(c.error));
    EXPECT_TRUE(driver.GoTos().empty());
  }
}

// Three points around the extremum so nearly in line that the parabola has
// no usable vertex: the interpolation fails, which is a step error, and
// nothing is judged, sent or moved.
TEST_F(MinMaxStep, AParabolaTooFlatForAVertexIsAnInterpolationError) {
  S().minMaxValueSelector = 1;
  S().disregardFirstAndLastAxisNumber = 1;
  S().minMaxOutputSetting1 = 1, S().minMaxOutputSetting2 = 1;  // send to the series' own group
  struct Case {
    const char* name;
    int maximum;
    std::vector<float> values;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"maximum", 1, {0, 0, 1e-11f, 0, 0},
       "Min / Max tool: error carrying out interpolation to find the maximum value"},
      {"minimum", 0, {0, 0, -1e-11f, 0, 0},
       "Min / Max tool: error carrying out interpolation to find the minimum value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.values);
    S().minMaxOperationSelector = c.maximum;
    EXPECT_THAT(Execute(), ElementsAre(c.error));
    EXPECT_TRUE(driver.GoTos().empty());
    EXPECT_THAT(DataFileLines(), IsEmpty());
    int count = 0;
    DataPack_GetValueCount(DataPack_GetTable(), 0, &count);
    EXPECT_EQ(count, 5) << "nothing was sent";
  }
}

TEST_F(MinMaxStep, AnAxisOutsideTheStageReportsButStillJudges) {
  Fill({1, 3, 5, 3, 1});
  S().minMaxValueSelector = 1;
  S().disregardFirstAndLastAxisNumber = 0;  // the line default
  EXPECT_THAT(Execute(), ElementsAre("Min / Max tool: error computing axis position of extremum"));
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("5.000", "PASS")));
}

}  // namespace
}  // namespace app
