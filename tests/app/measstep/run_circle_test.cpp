// Codes 4 and 5 in a run: the circle through datums or the edge points of
// ROIs, datums placed after the stage travel, and an undefined datum.
#include <tuple>

#include "measstep/points.h"
#include "measstep/sheet.h"
#include "run_fixture.h"
#include "runtime/program_image.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs both sources of the circle over the same geometry: the datums and the ROI centres are (110,
// 100), (100, 110) and (90, 100), each 10 pixels from (100, 100), so either source must give
// radius 10 and diameter 20. ROIs are set in the step's settings before the run, while datums are
// written during it. Values are read back from data group 1.
class RunCircleTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    M().numberRegionsInterest = 3;
    SetRoi(0, 110, 100);
    SetRoi(1, 100, 110);
    SetRoi(2, 90, 100);
    M().numberDatumReferences = 3;
    // Entries hold datum numbers counted from 1. Four are filled although three are in use, so
    // that a test can raise the count to 4 and reach a datum that was not placed.
    for (int i = 0; i < 4; ++i) M().datumReferenceList[static_cast<size_t>(i)] = i + 1;
    // Datums written directly in SetUp would be cleared by the run start, so step 1 writes them
    // just before step 2 measures.
    prepare = [] {
      const float xy[3][2] = {{110, 100}, {100, 110}, {90, 100}};
      for (int i = 0; i < 3; ++i) {
        ProgTbx_Datums().defined[static_cast<size_t>(i)] = 1;
        ProgTbx_Datums().records[static_cast<size_t>(i)].currentX = xy[i][0];
        ProgTbx_Datums().records[static_cast<size_t>(i)].currentY = xy[i][1];
      }
    };
  }
};

TEST_F(RunCircleTest, RadiusAndDiameterThroughDatumsAndThroughEdgePoints) {
  // In millimetres a radius of 10 pixels at 0.00001 m per pixel is 0.0001 m, shown as 0.1.
  for (const auto& [unit, scale, by, code, expected, name] :
       std::vector<std::tuple<int, float, int, int, float, std::string>>{
           {kUnitPixel, 1.0f, kMeasByDatums, 4, 10.0f, "Radius"},
           {kUnitPixel, 1.0f, kMeasByDatums, 5, 20.0f, "Diameter"},
           {kUnitMillimeter, 0.00001f, kMeasByDatums, 4, 0.1f, "Radius"},
           {kUnitMillimeter, 0.00001f, kMeasByDatums, 5, 0.2f, "Diameter"},
           {kUnitPixel, 1.0f, kMeasByRois, 4, 10.0f, "Radius"},
           {kUnitPixel, 1.0f, kMeasByRois, 5, 20.0f, "Diameter"}}) {
    SCOPED_TRACE(code * 10 + by);
    UseUnits(unit, kAngleDegrees, scale);
    M().measurementSetting = by, M().measurementCode = code;
    RunStep();
    const GroupEntry e = Newest();
    const float value = e.value;
    // The order is left, bottom, right, top. The third ROI, centred on (90, 100), is therefore 89,
    // 99, 91, 101.
    const std::array<float, 4> roi = e.roi;
    EXPECT_NEAR(value, expected, 1e-4 * expected);
    const std::string unitName = unit == kUnitPixel ? " pixel  PASS" : " millimeter  PASS";
    // Later runs append to the data file, so the current result is its last line. The text is
    // built from the stored value, which lets the number differ within the tolerance above.
    EXPECT_EQ(DataFileLines().back(), "Gauge - " + name + " = " + Formatted(value, kKindLength) + unitName);
    // Datums have no ROI: the group gets an empty rectangle; ROIs give the last one moved.
    if (by == kMeasByDatums)
      EXPECT_EQ(roi, (std::array<float, 4>{0, 0, 0, 0}));
    else
      EXPECT_EQ(roi, (std::array<float, 4>{89, 99, 91, 101}));
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunCircleTest, AnUndefinedDatumIsReportedOnceAndFailsWithAValueShown) {
  M().measurementSetting = kMeasByDatums, M().measurementCode = 4;
  M().numberDatumReferences = 4;  // datum 4 was never saved
  MarkOutputs();
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined."));
  ASSERT_EQ(DataFileLines().size(), 1u);
  // Only the label and the verdict are checked, since the value shown for a failed circle is not
  // fixed here.
  EXPECT_THAT(DataFileLines()[0], HasSubstr("Gauge - Radius = "));
  EXPECT_THAT(DataFileLines()[0], HasSubstr(" pixel  FAIL"));
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunCircleTest, DatumNumbersOutsideTheTableAreUndefined) {
  M().measurementSetting = kMeasByDatums, M().measurementCode = 5;
  M().numberDatumReferences = 5;
  // The first three entries stay valid and the fourth and fifth lie above and below the table's
  // range of 1 to 500. Each bad number gives its own message, but the step still writes a single
  // line.
  M().datumReferenceList[3] = 501;
  M().datumReferenceList[4] = -3;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined.", "Datum is not defined."));
  EXPECT_THAT(DataFileLines(), ElementsAre(HasSubstr("FAIL")));
}

// Calls the point calculation directly instead of running the program, so no run start clears the
// datum written here.
TEST_F(RunCircleTest, ADatumFollowsTheStageTravelSinceItWasSaved) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  ProgTbx_Datums().defined[0] = 1;
  DatumRecord& d = ProgTbx_Datums().records[0];
  // The saved stage position is in metres, unlike the axis position below: 0.001 m is 1 mm. Moving
  // to 0.5 mm is a travel of -0.5 mm, or 50 pixels at 0.00001 m each, so x goes from 100 to 50, or
  // to 150 when the axis sign is reversed.
  d.currentX = 100, d.currentY = 100, d.currentStage[0] = 0.001f;
  ProgTbx_ProgramAxisPositions()[0] = 0.5f;  // millimetres
  for (const auto& [sign, x] : std::vector<std::tuple<float, float>>{{1.0f, 50.0f}, {-1.0f, 150.0f}}) {
    MotionControlStageForTest stage;
    stage.signs[0] = sign;
    MotionControl_SetStageForTest(stage);
    int defined = 0;
    const NXR_POINT_2Df p = ProgTbxMeas_DatumPoint(ProgTbxMeas_StageTravel(), 1, &defined);
    EXPECT_EQ(defined, 1);
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_FLOAT_EQ(p.y, 100.0f);
  }
  // These tables are global, so they are emptied before another test can see them.
  ProgTbx_ProgramAxisPositions().fill(0);
  ProgTbx_ClearDatums();
}

}  // namespace
}  // namespace app
