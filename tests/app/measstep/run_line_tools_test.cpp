// Codes 43 and 48 in a run: a dark part on the left of a 320x240 image
// whose edge runs straight up x = 160 from the bottom and, above y = 140,
// steps out to x = 180 where the edge break is wanted.
#include "measure/line_tool.h"
#include "nxr/hough.h"
#include "run_fixture.h"
#include "runtime/program_image.h"
#include "runtime/registration_settings.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RunLineToolsTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    UseImage(140);
    M().measurementCode = 43;
    M().numberRegionsInterest = 1;
    SetRoi(100, 220, 40, 200);
    M().edgeCoefficient0010 = 0.6f;
    M().saveLineNumber = 3, M().saveDatumNumber = 9;
    M().edgeBreakThreshold = 5;  // pixels
    M().numberDisplayResult = 0;  // the main image stays the picture measured
    MarkOutputs();
  }

  // The edge steps out at `stepY` (none above the image).
  void UseImage(int stepY) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(320, 240, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) pixels.insert(pixels.end(), 3, x < (y >= stepY ? 180 : 160) ? 20 : 220);
    NXR_SetImageData(image, pixels.data(), 320, 240);
    Prepare(image);
    App_ReplaceCurrentImage(image);
  }
  static void SetRoi(int left, int right, int bottom, int top) {
    M().regionLeft[0] = left, M().regionRight[0] = right, M().regionBottom[0] = bottom, M().regionTop[0] = top;
  }
  static ROI Roi() { return ROI{M().regionLeft[0], M().regionTop[0], M().regionRight[0], M().regionBottom[0]}; }

  // What the library finds in ROI #1 of the current image, with or without refinement.
  static NormalFormLine HoughLine(bool refine) {
    ROI roi = Roi();
    NormalFormLine line{0, 0};
    EXPECT_EQ(NXR_HoughTransform_FindLine(App_CurrentImage(), &roi, 3, 1, M().edgeCoefficient0010, &line), 0);
    if (refine) {
      roi = Roi();
      EXPECT_EQ(NXR_Line_IterativeRefinement(App_CurrentImage(), &roi, M().edgeCoefficient0010, &line), 0);
    }
    return line;
  }
  static const LineRecord& Line3() { return Measure_Lines().records[2]; }
  static int Line3Defined() { return Measure_Lines().defined[2]; }
  static const DatumRecord& Datum9() { return ProgTbx_Datums().records[8]; }
};

TEST_F(RunLineToolsTest, TheLineFinderStoresTheHoughLineOrTheRefinedOneWithTheStagePosition) {
  UseImage(1000);  // one straight edge, which the refinement keeps
  prepare = [] { ProgTbx_ProgramAxisPositions()[0] = 2, ProgTbx_ProgramAxisPositions()[2] = 6; };
  for (const int refine : {0, 1}) {
    SCOPED_TRACE(refine);
    M().applyIterativeSubPixelRefinement = refine;
    RunStep();
    const NormalFormLine expected = HoughLine(refine == 1);
    EXPECT_EQ(Line3Defined(), 1);
    EXPECT_FLOAT_EQ(Line3().distance, expected.distance);
    EXPECT_FLOAT_EQ(Line3().angle, expected.angle);
    EXPECT_NEAR(Line3().distance, 160, 1.5);
    EXPECT_EQ(Line3().stage[0], 2);
    EXPECT_EQ(Line3().stage[2], 6);
  }
  // No status line, data-file line or outputs: the tool runs for its effect.
  EXPECT_THAT(DataFileLines(), IsEmpty());
  EXPECT_EQ(FiredOutputs(), "none");
  EXPECT_THAT(BoxTexts(), IsEmpty());
  ProgTbx_ProgramAxisPositions().fill(0);
}

TEST_F(RunLineToolsTest, ANarrowRoiUndefinesTheLineOnceReportedByTheFinderTwiceByTheEdgeBreak) {
  for (const auto& [code, reports] : std::vector<std::pair<int, size_t>>{{43, 1}, {48, 2}}) {
    SCOPED_TRACE(code);
    M().measurementCode = code;
    SetRoi(100, 220, 40, 200);
    RunStep();
    ASSERT_EQ(Line3Defined(), 1);
    const size_t before = BoxTexts().size();
    SetRoi(155, 163, 40, 200);  // 8 pixels wide
    RunStep();
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(texts.size() - before, reports);
    EXPECT_EQ(texts.back(), "Error carrying out Line Finder operation.");
    EXPECT_EQ(Line3Defined(), 0);
    EXPECT_EQ(Line3().distance, 0);
    EXPECT_EQ(Line3().angle, 0);
  }
  EXPECT_THAT(DataFileLines(), IsEmpty());
  EXPECT_EQ(FiredOutputs(), "none");
}

TEST_F(RunLineToolsTest, ARegistrationNotComputedChangesNothing) {
  Step().settings.registration = {kRegistrationOneDatum, 1, 1, 2, 0};  // datum 1 is never found
  prepare = [] {
    Measure_Lines().defined[2] = 1;
    Measure_Lines().records[2].distance = 42;
  };
  for (const int code : {43, 48}) {
    M().measurementCode = code;
    RunStep();
    EXPECT_EQ(Line3Defined(), 1);
    EXPECT_EQ(Line3().distance, 42);
  }
  EXPECT_THAT(DataFileLines(), IsEmpty());
}

TEST_F(RunLineToolsTest, TheEdgeBreakSavesTheHoughLineAndTheBreakPointAsADatum) {
  M().measurementCode = 48;
  M().applyIterativeSubPixelRefinement = 1;  // ignored by the edge break
  Step().settings.counting.perPointValueSharedImageKinds[1] = 7;  // the stored axis positions
  prepare = [] {
    ProgTbx_ProgramAxisPositions()[1] = 4;
    ProgTbx_Datums().records[8].referenceX = 5;
  };
  RunStep();
  const NormalFormLine hough = HoughLine(false);
  int lineFound = 0, breakFound = 0;
  NormalFormLine line{};
  NXR_POINT_2Df expected{};
  Measure_FindLineAndEdgeBreak(App_CurrentImage(), Roi(), &lineFound, &breakFound, &line, &expected, 0.6f, 5, 1);
  ASSERT_EQ(breakFound, 1);
  EXPECT_EQ(Line3Defined(), 1);
  EXPECT_FLOAT_EQ(Line3().distance, hough.distance);
  EXPECT_FLOAT_EQ(Line3().angle, hough.angle);
  EXPECT_EQ(ProgTbx_Datums().defined[8], 1);
  const DatumRecord& d = Datum9();
  EXPECT_EQ(d.referenceX, 0);
  EXPECT_EQ(d.currentX, expected.x);
  EXPECT_EQ(d.currentY, expected.y);
  EXPECT_NEAR(d.currentX, 159.5, 0.1);  // on the part's edge
  // Coming down from the end that deviates, the first probe whose edge is
  // back within 5 pixels of the line is where the edge steps out.
  EXPECT_NEAR(d.currentY, 139.5, 1.0);
  EXPECT_EQ(d.referenceStage[1], 7);
  EXPECT_EQ(d.currentStage[1], 4);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_THAT(DataFileLines(), IsEmpty());
  EXPECT_EQ(FiredOutputs(), "none");
  ProgTbx_ProgramAxisPositions().fill(0);
}

TEST_F(RunLineToolsTest, ADisplayedResultDrawsTheRoiAndTheLineInTheirColours) {
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  M().numberDisplayResult = 1;
  for (const int code : {43, 48}) {
    SCOPED_TRACE(code);
    UseImage(140);
    M().measurementCode = code;
    RunStep();
    const std::vector<unsigned char> pixels = MainPixels();
    int red = 0, cyan = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      red += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
      cyan += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 255;
    }
    EXPECT_GT(red, 500);   // the ROI's outline, 121 x 161 pixels
    EXPECT_GT(cyan, 100);  // the line across it
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunLineToolsTest, AStraightEdgeHasNoBreakTheLineIsKeptAndTheDatumUntouched) {
  UseImage(1000);
  M().measurementCode = 48;
  prepare = [] { ProgTbx_Datums().records[8].currentX = 33; };
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Edge Break Measurement: Unable to locate qualifying edge break",
                                      "Edge break not found"));
  EXPECT_EQ(Line3Defined(), 1);
  EXPECT_EQ(ProgTbx_Datums().defined[8], 0);
  EXPECT_EQ(Datum9().currentX, 33);
}

TEST_F(RunLineToolsTest, AChordTooShortToWalkReportsOnlyThatNoBreakWasFound) {
  // A diagonal edge x + y = 110 that cuts only the ROI's lower left corner.
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(320, 240, &st);
  std::vector<unsigned char> pixels;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) pixels.insert(pixels.end(), 3, x + y < 110 ? 20 : 230);
  NXR_SetImageData(image, pixels.data(), 320, 240);
  Prepare(image);
  App_ReplaceCurrentImage(image);
  M().measurementCode = 48;
  M().edgeCoefficient0010 = 0.3f;
  SetRoi(97, 150, 10, 60);
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Edge break not found"));
  EXPECT_EQ(Line3Defined(), 1);
  EXPECT_EQ(ProgTbx_Datums().defined[8], 0);
}

TEST_F(RunLineToolsTest, NumbersOutsideTheTablesAreReportedAndWriteNothing) {
  M().saveLineNumber = 101;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #101 not defined."));
  M().saveLineNumber = 3, M().saveDatumNumber = 0, M().measurementCode = 48;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #101 not defined.", "Datum is not defined."));
  EXPECT_EQ(Line3Defined(), 1);
}

}  // namespace
}  // namespace app
