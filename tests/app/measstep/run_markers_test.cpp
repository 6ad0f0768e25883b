// Code 6 in a run: which marker functions run for which kinds, the marker
// kinds on datums, saved lines, fixed positions and synthetic images, and
// the distance the result reports, saves and judges.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "measstep/frame.h"
#include "measstep/markers.h"
#include "run_fixture.h"
#include "runtime/program_image.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kFixed = 3, kDatumKind = 4;

struct Xy {
  float x, y;
};

class RunMarkersTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    M().measurementCode = 6;
    M().numberDisplayResult = 1;
    prepare = [this] {
      ProgTbx_ProgramAxisPositions().fill(0);  // no stage travel unless a test sets one
      for (size_t i = 0; i < datums.size(); ++i) {
        ProgTbx_Datums().defined[i] = 1;
        ProgTbx_Datums().records[i].currentX = datums[i].x;
        ProgTbx_Datums().records[i].currentY = datums[i].y;
      }
      if (extra) extra();
    };
  }

  // Marker #1 at a fixed pixel position.
  static void FixMarkerOne(const char* x, const char* y) {
    M().marker1Kind = kFixed;
    M().fixedPositionUnitsSelector = 1;
    M().fixedMarkerPositionX = x, M().fixedMarkerPositionY = y;
  }
  // Marker #2 defined by the datums 1..n saved at `points` when the run starts.
  void MarkerTwoOnDatums(int kind, std::vector<Xy> points) {
    M().marker2Kind = kind;
    M().measurementSetting6 = kMeasByDatums;
    M().measurementSetting3 = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) M().regionParameter2[i] = static_cast<int>(i) + 1;
    datums = std::move(points);
  }
  static Xy Marker(int m) {
    const MeasMarkerPosition p = m == 0 ? ProgTbxMeas_GetMarker1Position() : ProgTbxMeas_GetMarker2Position();
    return {p.point.x, p.point.y};
  }
  static bool Set(int m) {
    return (m == 0 ? ProgTbxMeas_GetMarker1Position() : ProgTbxMeas_GetMarker2Position()).set == 1;
  }
  // A saved line {distance, normal angle}.
  static void SaveLine(int number, float distance, float angle) {
    const auto i = static_cast<size_t>(number - 1);
    Measure_Lines().defined[i] = 1;
    Measure_Lines().records[i].distance = distance, Measure_Lines().records[i].angle = angle;
  }
  // A flat image of `level` with a disc of 0 (centre and radius in pixels, y up).
  static ImageBuffer* Disc(int w, int h, int level, float cx, float cy, float radius) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) {
        const float y = static_cast<float>(row);  // the bottom row comes first
        const bool inside = std::hypot(x - cx, y - cy) <= radius;
        pixels.insert(pixels.end(), 3, static_cast<unsigned char>(inside ? 0 : level));
      }
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    return image;
  }

  std::vector<Xy> datums;       // datums 1.. saved by step 1
  std::function<void()> extra;  // more that step 1 sets up
};

TEST_F(RunMarkersTest, KindsWithoutAFunctionRunNothingAndTheResultFailsWithTheUndefinedValue) {
  for (const auto& [marker, kind] : std::vector<std::pair<int, int>>{
           {0, 8}, {0, 9}, {0, 14}, {0, 15}, {0, 17}, {0, 19}, {0, 21}, {0, 22}, {0, -1}, {1, 3}, {1, 22}})
    EXPECT_EQ(ProgTbxMeas_MarkerFunction(marker, kind), nullptr) << marker << " " << kind;
  EXPECT_NE(ProgTbxMeas_MarkerFunction(0, 3), nullptr);
  EXPECT_NE(ProgTbxMeas_MarkerFunction(1, 21), nullptr);

  // A first run leaves both markers set; the next one, whose kinds have no
  // function, must not measure between those old positions.
  FixMarkerOne("10", "20");
  MarkerTwoOnDatums(kDatumKind, {{13, 24}});
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "pass");
  M().marker1Kind = 8, M().marker2Kind = kFixed;
  RunStep();
  EXPECT_FALSE(Set(0));
  EXPECT_FALSE(Set(1));
  ASSERT_EQ(DataFileLines().size(), 2u);
  EXPECT_EQ(DataFileLines()[1], "Gauge - Marker-to-marker Straight-line distance = " +
                                    Formatted(ProgTbxMeas_UndefinedValue(), kKindLength) + " pixel  FAIL");
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunMarkersTest, FixedPositionInPixelsAndAsALengthFromTheImageCentre) {
  FixMarkerOne("100", "50");
  M().marker2Kind = kFixed;  // no marker #2: nothing else is drawn
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  RunStep();
  EXPECT_NEAR(Marker(0).x, 100, 1e-4);
  EXPECT_NEAR(Marker(0).y, 50, 1e-4);
  // The main image is the program image again with one plus at the marker
  // (marker #2 found nothing, so no line joins them).
  const std::vector<unsigned char> main = MainPixels();
  App_ReplaceCurrentImage(Ramp(320, 240));
  const std::vector<unsigned char> ramp = MainPixels();
  int changed = 0, far = 0;
  for (int row = 0; row < 240; ++row)
    for (int x = 0; x < 320; ++x) {
      const size_t i = (static_cast<size_t>(row) * 320 + static_cast<size_t>(x)) * 3;
      if (main[i] == ramp[i] && main[i + 1] == ramp[i + 1] && main[i + 2] == ramp[i + 2]) continue;
      ++changed;
      if (std::abs(x - 100) > 10 || std::abs(row - 50) > 10) ++far;  // rows count up from the bottom
    }
  EXPECT_GT(changed, 4);
  EXPECT_EQ(far, 0);

  App_ReplaceCurrentImage(Ramp(640, 480));
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.001f);
  M().fixedPositionUnitsSelector = 0;
  M().fixedMarkerPositionX = "0.01", M().fixedMarkerPositionY = "0";
  RunStep();
  EXPECT_NEAR(Marker(0).x, 329, 1e-3);
  EXPECT_NEAR(Marker(0).y, 239, 1e-3);

  // Texts are read as the C locale writes them, whatever follows the number.
  M().fixedPositionUnitsSelector = 1;
  M().fixedMarkerPositionX = "12.5mm", M().fixedMarkerPositionY = "junk";
  RunStep();
  EXPECT_NEAR(Marker(0).x, 12.5, 1e-4);
  EXPECT_NEAR(Marker(0).y, 0, 1e-4);
}

TEST_F(RunMarkersTest, DatumKindFromTheStageOriginOrAfterTheStageTravel) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  M().marker1Kind = kDatumKind;
  M().measurementSetting7 = 1, M().regionParameter1[0] = 1;
  extra = [] {
    ProgTbx_Datums().defined[0] = 1;
    ProgTbx_Datums().records[0].currentX = 100, ProgTbx_Datums().records[0].currentY = 100;
    ProgTbx_Datums().records[0].currentStage[0] = 0.001f;
    ProgTbx_ProgramAxisPositions()[0] = 1;  // 1 mm: where the datum was saved
  };
  M().regionParameter3[0] = 1;
  RunStep();
  EXPECT_NEAR(Marker(0).x, 0, 1e-3);
  EXPECT_NEAR(Marker(0).y, 100, 1e-3);
  M().regionParameter3[0] = 0;
  RunStep();
  EXPECT_NEAR(Marker(0).x, 100, 1e-3);
  EXPECT_NEAR(Marker(0).y, 100, 1e-3);
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // An undefined datum, or one outside the table, is reported and fails.
  for (const int number : {7, 501, -3}) {
    M().regionParameter1[0] = number;
    RunStep();
    EXPECT_FALSE(Set(0)) << number;
    EXPECT_THAT(DataFileLines().back(), HasSubstr("  FAIL"));
  }
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined.", "Datum is not defined.", "Datum is not defined."));
}

TEST_F(RunMarkersTest, KindsOnDatumsAgainstTheirGeometry) {
  struct Case {
    int kind;
    std::vector<Xy> points;
    const char* m1x;
    const char* m1y;
    Xy expected;
    float tolerance = 1e-3f;
  };
  const std::vector<Xy> circle{{110, 100}, {100, 110}, {90, 100}};
  auto with = [](std::vector<Xy> a, std::vector<Xy> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  for (const Case& c : std::vector<Case>{
           {5, {{0, 0}, {10, 10}, {0, 10}, {10, 0}}, "0", "0", {5, 5}},
           {6, circle, "0", "0", {100, 100}},
           {8, {{0, 0}, {10, 0}}, "5", "20", {5, 0}},
           {14, circle, "130", "100", {110, 100}},
           {15, circle, "130", "100", {90, 100}},
           {16, {{0, 0}, {10, 4}}, "0", "0", {5, 2}},
           {17, {{0, 0}, {10, 0}, {0, 10}}, "5", "20", {5, 5}},
           {18, {{0, 0}, {10, 0}, {0, 10}, {3, 0}, {3, 10}}, "0", "0", {3, 5}},
           {21, with(circle, {{100, 130}}), "130", "50", {130, 110}},
           {20, with({{60, 50}, {50, 60}, {40, 50}}, {{20, 50}, {45, 50}}), "0", "0", {40, 50}},
           {20, with({{60, 50}, {50, 60}, {40, 50}}, {{50, 50}, {55, 50}}), "0", "0", {60, 50}},
           // A line touching the circle once: its one point.
           {20, with({{60, 50}, {50, 60}, {40, 50}}, {{0, 60}, {10, 60}}), "0", "0", {50, 60}, 0.05f},
       }) {
    SCOPED_TRACE(c.kind);
    FixMarkerOne(c.m1x, c.m1y);
    MarkerTwoOnDatums(c.kind, c.points);
    RunStep();
    EXPECT_TRUE(Set(1));
    EXPECT_NEAR(Marker(1).x, c.expected.x, c.tolerance);
    EXPECT_NEAR(Marker(1).y, c.expected.y, c.tolerance);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunMarkersTest, MissingIntersectionsAndUndefinedLinesAreReportedAndFail) {
  FixMarkerOne("0", "0");
  MarkOutputs();
  MarkerTwoOnDatums(5, {{0, 0}, {10, 0}, {0, 10}, {10, 10}});  // parallel
  RunStep();
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Error finding the point of intersection of two lines for the Measurement operation."));
  EXPECT_EQ(FiredOutputs(), "fail");

  // A projection from outside the circle that moves away from it.
  MarkerTwoOnDatums(20, {{60, 50}, {50, 60}, {40, 50}, {30, 50}, {20, 50}});
  RunStep();
  EXPECT_EQ(BoxTexts().back(), "Error computing the intersection point of a circle and a line");
  EXPECT_FALSE(Set(1));

  datums.clear();
  extra = [] { SaveLine(4, 50, 0.2f); };
  M().marker2Kind = 5;
  M().measurementSetting6 = kMeasByLines;
  M().numberLine2Segments = 2, M().regionRegionDirection[0] = 3, M().regionRegionDirection[1] = 4;
  RunStep();
  EXPECT_EQ(BoxTexts().back(), "Line #3 or Line #4 not defined.");
  M().marker2Kind = 8, M().numberLine2Segments = 1;
  RunStep();
  EXPECT_EQ(BoxTexts().back(), "Line #3 not defined.");
  EXPECT_FALSE(Set(1));
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunMarkersTest, BisectorOfTwoSavedLinesTurnsAQuarterForTheOtherAngle) {
  FixMarkerOne("130", "40");
  M().marker2Kind = 19;
  M().measurementSetting6 = kMeasByLines;
  M().numberLine2Segments = 2, M().regionRegionDirection[0] = 1, M().regionRegionDirection[1] = 2;
  extra = [] { SaveLine(1, 50, 0.2f), SaveLine(2, 80, 0.4f); };
  // The oracle: the vertex of the two lines, the foot of M1 on the line
  // through it whose normal has the bisecting angle.
  const double t1 = 0.2, t2 = 0.4, r1 = 50, r2 = 80;
  const double det = std::cos(t1) * std::sin(t2) - std::sin(t1) * std::cos(t2);
  const double vx = (r1 * std::sin(t2) - r2 * std::sin(t1)) / det, vy = (r2 * std::cos(t1) - r1 * std::cos(t2)) / det;
  for (const auto& [type, normal] : std::vector<std::pair<int, double>>{{0, 0.3}, {1, 0.3 + std::numbers::pi / 2}}) {
    SCOPED_TRACE(type);
    M().angleTypeSelector = type;
    RunStep();
    const double nx = std::cos(normal), ny = std::sin(normal);
    const double along = (130 - vx) * -ny + (40 - vy) * nx;
    EXPECT_NEAR(Marker(1).x, vx - ny * along, 0.01);
    EXPECT_NEAR(Marker(1).y, vy + nx * along, 0.01);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunMarkersTest, CentreOfTheLargestDarkObjectAndAnEdgeSegmentThatCrossesNoEdge) {
  App_ReplaceCurrentImage(Disc(200, 160, 200, 100, 80, 20));
  M().marker1Kind = 10;
  M().numberMarker1Regions = 1;
  M().marker1RegionLeft[0] = 0, M().marker1RegionBottom[0] = 0;
  M().marker1RegionRight[0] = 199, M().marker1RegionTop[0] = 159;
  M().marker1GrayscaleRangeMinimum = 0, M().marker1GrayscaleRangeMaximum = 100;
  M().marker2Kind = kFixed;  // no function: only marker #1 is looked at
  RunStep();
  EXPECT_TRUE(Set(0));
  EXPECT_NEAR(Marker(0).x, 100, 0.05);
  EXPECT_NEAR(Marker(0).y, 80, 0.05);

  // A segment over the flat background finds no edge: nothing to report,
  // but the step has no marker to measure from.
  M().marker1Kind = 1;
  M().lineSegment1StartX = 10, M().lineSegment1StartY = 10;
  M().lineSegment1EndX = 60, M().lineSegment1EndY = 10;
  M().edgeMagnitudeThresholdSegment1 = 80;
  MarkOutputs();
  RunStep();
  EXPECT_FALSE(Set(0));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(DataFileLines().back(), "Gauge - Marker-to-marker Straight-line distance = " +
                                        Formatted(ProgTbxMeas_UndefinedValue(), kKindLength) + " pixel  FAIL");
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunMarkersTest, StraightHorizontalAndSignedDistancesWithK) {
  SendToGroupOne();
  FixMarkerOne("0", "0");
  MarkerTwoOnDatums(kDatumKind, {{3, 4}});
  M().minimumValue = 4, M().maximumValue = 6;
  RunStep();
  EXPECT_EQ(DataFileLines().back(),
            "Gauge - Marker-to-marker Straight-line distance = " + Formatted(5, kKindLength) + " pixel  PASS");
  EXPECT_FLOAT_EQ(Newest().value, 5);

  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  FixMarkerOne("150", "20");
  MarkerTwoOnDatums(kDatumKind, {{250, 20}});
  M().returnedValueSelector = 0;
  M().minimumValue = 0.0005f, M().maximumValue = 0.0015f;  // metres
  RunStep();
  EXPECT_NEAR(Newest().value, 1.0, 1e-5);
  EXPECT_THAT(DataFileLines().back(), HasSubstr("Gauge - Marker-to-marker Horizontal distance = "));
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" millimeter  PASS"));

  M().returnAbsoluteValue = 0;
  datums = {{50, 20}};  // marker #2 on the left
  RunStep();
  EXPECT_NEAR(Newest().value, -1.0, 1e-5);
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" millimeter  FAIL"));

  // K doubles what the status line, the group and the verdict see.
  datums = {{250, 20}};
  M().applyCoefficient = 1, M().coefficient = 2;
  M().maximumValue = 0.0025f, M().minimumValue = 0.0015f;
  RunStep();
  EXPECT_NEAR(Newest().value, 2.0, 1e-5);
  EXPECT_EQ(Newest().verdict, 1);
  EXPECT_EQ(DataFileLines().back(), "Gauge - Marker-to-marker Horizontal distance = " +
                                        Formatted(Newest().value, kKindLength) + " millimeter  PASS");

  // Vertical distance, and any other returned value measures straight.
  M().applyCoefficient = 0, M().returnedValueSelector = 1, M().returnAbsoluteValue = 1;
  RunStep();
  EXPECT_NEAR(Newest().value, 0, 1e-6);
  M().returnedValueSelector = 7;
  RunStep();
  EXPECT_NEAR(Newest().value, 1.0, 1e-5);
  EXPECT_THAT(DataFileLines().back(), HasSubstr("Marker-to-marker Straight-line distance = "));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunMarkersTest, TheGroupGetsMarkerTwosWorkingRoi) {
  SendToGroupOne();
  FixMarkerOne("0", "0");
  M().marker2Kind = 0;
  M().numberMarker2Regions = 1;
  M().marker2RegionLeft[0] = 99, M().marker2RegionRight[0] = 101;
  M().marker2RegionBottom[0] = 49, M().marker2RegionTop[0] = 51;
  RunStep();
  EXPECT_TRUE(Set(1));
  EXPECT_EQ(Newest().roi, (std::array<float, 4>{99, 49, 101, 51}));
}

TEST_F(RunMarkersTest, MarkersSavedAsDatumsWithTheProgramStagePosition) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  FixMarkerOne("12", "34");
  MarkerTwoOnDatums(kDatumKind, {{56, 78}});
  extra = [] {
    auto& axes = ProgTbx_ProgramAxisPositions();
    axes[0] = 1, axes[1] = 2, axes[2] = 3;  // millimetres
    // Marker #2's datum was saved there too, so it lies where it was saved.
    ProgTbx_Datums().records[0].currentStage[0] = 0.001f, ProgTbx_Datums().records[0].currentStage[1] = 0.002f;
    ProgTbx_Datums().records[4].currentAngle = 0.5f;
  };
  M().saveMarker1LocationDatum = 1, M().markerDatumNumber1 = 5;
  RunStep();
  const auto check = [](int number, Xy point) {
    const DatumRecord* d = ProgTbx_DefinedDatum(number);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->currentX, point.x);
    EXPECT_FLOAT_EQ(d->currentY, point.y);
    EXPECT_EQ(d->currentAngle, 0);
    EXPECT_EQ(d->referenceAngle, 0);
    EXPECT_NEAR(d->currentStage[0], 0.001, 1e-9);
    EXPECT_NEAR(d->currentStage[1], 0.002, 1e-9);
    EXPECT_NEAR(d->currentStage[2], 0.003, 1e-9);
  };
  check(5, {12, 34});
  M().saveMarker2LocationDatum = 1, M().markerDatumNumber2 = 5;
  RunStep();
  check(5, {56, 78});

  // A step whose marker was not found saves nothing; a number outside the
  // table saves nowhere.
  M().marker2Kind = kFixed, M().markerDatumNumber1 = 6;
  RunStep();
  EXPECT_EQ(ProgTbx_DefinedDatum(6), nullptr);
  M().marker2Kind = kDatumKind, M().markerDatumNumber1 = 501, M().saveMarker2LocationDatum = 0;
  RunStep();
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" millimeter  PASS"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace app
