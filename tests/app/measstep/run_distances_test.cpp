// Codes 0-2 in a run: the distance of the edge points of two ROIs against a
// double-precision evaluation, the status line and data-file line, the data
// group's limits and ROI, K, and drawing only when the result is displayed.
#include <array>
#include <tuple>

#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Places the two ROI centres 30 pixels apart in x and 40 in y, a 3-4-5 triangle with a distance of
// 50. The tests vary units, limits, code or ROIs from there, run the step, and compare the newest
// group entry or the data file with values worked out separately.
class RunDistancesTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SetRoi(0, 10, 20);
    SetRoi(1, 40, 60);
  }
};

// Checks the ground the other tests stand on: if the ramp gave points away from the ROI centres,
// their worked numbers would no longer hold.
TEST_F(RunDistancesTest, TheFixtureFindsEachPointAtItsRoisCentre) {
  const NXR_POINT_2Df p1 = FoundPoint(0), p2 = FoundPoint(1);
  EXPECT_FLOAT_EQ(p1.x, 10.0f);
  EXPECT_FLOAT_EQ(p1.y, 20.0f);
  EXPECT_FLOAT_EQ(p2.x, 40.0f);
  EXPECT_FLOAT_EQ(p2.y, 60.0f);
}

TEST_F(RunDistancesTest, MillimetreDistancesAgreeWithTheFoundPoints) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  SendToGroupOne();
  // Settings hold metres, so these limits are 0.4 and 0.6 mm. The distance of 0.5 mm passes, the
  // horizontal 0.3 fails and the vertical 0.4 lies on the lower limit.
  M().minimumValue = 0.0004f, M().maximumValue = 0.0006f, M().nominalValue = 0.0005f;
  const NXR_POINT_2Df p1 = FoundPoint(0), p2 = FoundPoint(1);
  // Pixels times metres per pixel times 1000 gives millimetres: 30 x 0.00001 x 1000 = 0.3.
  const double dx = std::fabs(static_cast<double>(p2.x) - p1.x) * 0.00001 * 1000;
  const double dy = std::fabs(static_cast<double>(p2.y) - p1.y) * 0.00001 * 1000;
  // Collects one line per code, because the three runs of this test share one data file.
  std::vector<std::string> expectedLines;
  for (const auto& [code, name, expected] :
       std::vector<std::tuple<int, std::string, double>>{{0, "Point-to-point distance", std::hypot(dx, dy)},
                                                         {1, "Horizontal distance", dx},
                                                         {2, "Vertical distance", dy}}) {
    SCOPED_TRACE(code);
    M().measurementCode = code;
    RunStep();
    const GroupEntry e = Newest();
    // The tolerance is relative above 1 and stays at 1e-6 below it, where these values lie.
    EXPECT_NEAR(e.value, expected, 1e-6 * std::max(1.0, expected));
    const std::string verdict = expected >= 0.4 && expected <= 0.6 ? "PASS" : "FAIL";
    EXPECT_EQ(e.verdict, verdict == "PASS" ? 1 : 0);
    expectedLines.push_back("Gauge - " + name + " = " + Formatted(e.value, kKindLength) + " millimeter  " + verdict);
    EXPECT_TRUE(StatusSaid(expectedLines.back())) << ::testing::PrintToString(StatusLines());
    // The group gets the limits in millimetres and the moved ROI 2 in metres.
    EXPECT_NEAR(e.lower, 0.4f, 1e-6);
    EXPECT_NEAR(e.upper, 0.6f, 1e-6);
    EXPECT_NEAR(e.nominal, 0.5f, 1e-6);
    // The second ROI is centred on (40, 60), so its left edge is 39 pixels, or 39e-5 m. Bottom,
    // right and top follow in that order.
    EXPECT_NEAR(e.roi[0], 39e-5f, 1e-9);
    EXPECT_NEAR(e.roi[1], 59e-5f, 1e-9);
    EXPECT_NEAR(e.roi[2], 41e-5f, 1e-9);
    EXPECT_NEAR(e.roi[3], 61e-5f, 1e-9);
  }
  // Code 2 ran last, so the newest entry is the vertical distance.
  EXPECT_NEAR(Newest().value, 0.4, 1e-6);
  EXPECT_EQ(DataFileLines(), expectedLines);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunDistancesTest, KMultipliesTheValueBeforeTheVerdict) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  SendToGroupOne();
  M().minimumValue = 0.0004f, M().maximumValue = 0.0006f;
  // Doubles the 0.5 mm distance to 1.0 mm, above the upper limit of 0.6. Judged before the
  // multiplication it would have passed.
  M().applyCoefficient = 1, M().coefficient = 2.0;
  MarkOutputs();
  RunStep();
  EXPECT_NEAR(Newest().value, 1.0, 1e-6);
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(
      DataFileLines(),
      ElementsAre("Gauge - Point-to-point distance = " + Formatted(Newest().value, kKindLength) + " millimeter  FAIL"));
}

TEST_F(RunDistancesTest, PointsAtTheSameXAreNoHorizontalDistanceApart) {
  SendToGroupOne();
  // The second ROI moves to x = 10, straight above the first, leaving 0 across and 90 - 20 = 70
  // up.
  SetRoi(1, 10, 90);
  M().measurementCode = 1;
  RunStep();
  // An empty group would read -1, so 0 is a measured result and not a missing one.
  EXPECT_FLOAT_EQ(Newest().value, 0.0f);
  M().measurementCode = 2;
  RunStep();
  EXPECT_NEAR(Newest().value, 70.0f, 1e-4);
}

TEST_F(RunDistancesTest, InPixelsTheDistanceIsTheEuclideanOneOfTheFoundPoints) {
  SendToGroupOne();
  // The pairs cover a long diagonal, a falling one, overlapping ROIs and neighbouring pixels, with
  // distances from about 371 down to 1.
  for (const auto& [a, b] : std::vector<std::tuple<NXR_POINT_2Di, NXR_POINT_2Di>>{
           {{5, 5}, {300, 230}}, {{150, 20}, {20, 150}}, {{60, 60}, {61, 62}}, {{200, 10}, {200, 11}}}) {
    SetRoi(0, a.x, a.y);
    SetRoi(1, b.x, b.y);
    // Taken before the run, from the same picture that the step is about to measure.
    const NXR_POINT_2Df p1 = FoundPoint(0), p2 = FoundPoint(1);
    RunStep();
    const double expected = std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y);
    EXPECT_NEAR(Newest().value, expected, 1e-5 * expected) << a.x << "," << a.y;
  }
}

TEST_F(RunDistancesTest, OnlyADisplayedResultTouchesTheMainImage) {
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  // Serves as the reference for both runs: the first must leave each pixel alone yet still write
  // its data-file line, the second must change the picture.
  const std::vector<unsigned char> before = MainPixels();
  M().numberDisplayResult = 0;
  RunStep();
  EXPECT_EQ(MainPixels(), before);
  EXPECT_EQ(DataFileLines().size(), 1u);
  M().numberDisplayResult = 1;
  RunStep();
  EXPECT_NE(MainPixels(), before);
}

TEST_F(RunDistancesTest, ALongNameWithFormatCharactersStandsWholeInTheLine) {
  // The name is filled up to 255 characters and starts with printf conversions. It has to be
  // copied as plain text: used as a format it would read arguments that do not exist, and a short
  // buffer would cut it.
  std::string name = "%s%d%n ";
  while (name.size() < 255) name += 'x';
  std::strcpy(Step().name.data(), name.c_str());
  RunStep();
  ASSERT_EQ(DataFileLines().size(), 1u);
  const std::string head = name + " - Point-to-point distance = ";
  // Compares only up to the equals sign, as the value does not matter here.
  EXPECT_EQ(DataFileLines()[0].substr(0, head.size()), head);
}

}  // namespace
}  // namespace app
