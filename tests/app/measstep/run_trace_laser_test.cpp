// Codes 35 and 36 (trace widths) and code 16 (LASER profiling) in a run,
// at 10 microns per pixel in millimetres: the value the step judges and
// records, what it draws, and the datums the LASER choices save.
#include <functional>
#include <tuple>

#include "calibration/laser_calibration.h"
#include "measstep/frame.h"
#include "measstep/laser.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One pixel is 0.01 mm. The expected values below multiply by kPixel * 1000 to get from pixels to
// millimetres.
constexpr float kPixel = 0.00001f;  // metres

class RunTraceLaserTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    UseUnits(kUnitMillimeter, kAngleDegrees, kPixel);
    SendToGroupOne();
    // Keeps a copy of the shared calibration, which one of the tests changes and TearDown puts
    // back.
    calibrationBefore = LASERCalibration_State();
  }
  void TearDown() override {
    LASERCalibration_State() = calibrationBefore;
    MeasRunTest::TearDown();
  }

  // A w x h main image, 220 where `bright` holds and 20 elsewhere.
  static void Paint(int w, int h, const std::function<bool(int x, int y)>& bright) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    // Three equal bytes per pixel keep the picture grey, so the pure red that RedLines counts can
    // come from drawing alone.
    for (int y = 0; y < h; ++y)  // the bottom row first: y up
      for (int x = 0; x < w; ++x) pixels.insert(pixels.end(), 3, bright(x, y) ? 220 : 20);
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    App_ReplaceCurrentImage(image);
  }

  static void SetLaser(int choice, PixelRoi first, PixelRoi second = {}) {
    // Starts from the settings already in the step and writes them back whole, so fields not named
    // here keep their values.
    LaserSettings l = ProgTbxMeas_LaserSettings(M());
    l.choice = choice;
    // The count follows from the choice; for a choice with one ROI the second stays at its
    // default.
    l.roiCount = ProgTbxMeas_GetLASERROICountForChoice(choice);
    l.rois = {first, second};
    // The range 200 to 255 takes in the lines painted at 220 and leaves out the background at 20.
    l.ranges = {LaserRange{200, 255}, LaserRange{200, 255}};
    ProgTbxMeas_WriteLaserSettings(l, M());
  }

  // What the library's finder of `choice` gives in `roi` of the main image.
  static NXR_POINT_2Df Finder(int choice, PixelRoi roi) {
    int st = 0;
    // Works on a copy, so the main image keeps its pixels and state for the step. The measurement
    // structure and the ROI are set up on the copy before the finder runs, and the copy is
    // destroyed here.
    ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(App_CurrentImage(), &st);
    NXR_CopyImage(copy, App_CurrentImage());
    NXR_MeasurementCreateStructure(copy);
    const ROI r{roi.left, roi.top, roi.right, roi.bottom};
    NXR_MeasurementSetROI(copy, &r);
    const char* error = "";
    const NXR_POINT_2Df p = ProgTbxMeas_FindLaser(copy, choice, {200, 255}, 0, roi, &st, &error);
    NXR_DestroyImageBuffer(copy);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_EQ(st, 0) << error;
    return p;
  }

  // Rows (or columns) of the main image that hold at least `least` pixels
  // of the primary red.
  int RedLines(bool rows, int least) {
    int st = 0;
    const int w = NXR_GetImageWidth(App_CurrentImage(), &st), h = NXR_GetImageHeight(App_CurrentImage(), &st);
    const std::vector<unsigned char> p = MainPixels();
    int lines = 0;
    // a counts the lines and b runs along each one; the index below swaps their roles for columns.
    for (int a = 0; a < (rows ? h : w); ++a) {
      int red = 0;
      for (int b = 0; b < (rows ? w : h); ++b) {
        const size_t i = 3 * static_cast<size_t>(rows ? a * w + b : b * w + a);
        red += p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 0;
      }
      lines += red >= least;
    }
    return lines;
  }

  LaserCalibration calibrationBefore;
};

TEST_F(RunTraceLaserTest, TraceWidthIsJudgedAndRecordedWithK) {
  // A 20-pixel band through the ROI's middle: 0.2 mm; with K 0.5 it is
  // judged and recorded as 0.1.
  M().numberRegionsInterest = 1;
  M().regionLeft[0] = 60, M().regionRight[0] = 180, M().regionTop[0] = 180, M().regionBottom[0] = 60;
  // Metres, that is 0.05 to 0.15 mm: the raw 0.2 mm must fail and the 0.1 mm after K must pass.
  M().minimumValue = 0.00005f, M().maximumValue = 0.00015f, M().nominalValue = 0.0001f;
  M().coefficient = 0.5;
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  for (const auto& [code, vertical] : std::vector<std::tuple<int, bool>>{{35, false}, {36, true}}) {
    SCOPED_TRACE(code);
    // The copy into v is needed because a structured binding can't be captured directly before
    // C++20. Rows or columns 110 to 129 are bright, 20 in all.
    const auto band = [v = vertical](int x, int y) { return (v ? x : y) >= 110 && (v ? x : y) < 130; };
    Paint(320, 240, band);
    M().measurementCode = code;
    M().applyCoefficient = 0;
    RunStep();
    const float raw = Newest().value;
    // 20 pixels at 0.01 mm make 0.2 mm; the tolerance allows about one pixel.
    EXPECT_NEAR(raw, 0.2f, 0.011f);
    EXPECT_EQ(DataFileLines().back(), "Gauge - Trace width = " + Formatted(raw, kKindLength) + " millimeter  FAIL");

    M().applyCoefficient = 1;
    Paint(320, 240, band);  // without the marks of the run before
    RunStep();
    EXPECT_FLOAT_EQ(Newest().value, raw * 0.5f);
    EXPECT_EQ(Newest().verdict, 1);
    // The limits were given in metres but are recorded in the current unit, millimetres.
    EXPECT_NEAR(Newest().lower, 0.05f, 1e-6f);
    EXPECT_NEAR(Newest().upper, 0.15f, 1e-6f);
    EXPECT_EQ(DataFileLines().back(),
              "Gauge - Trace width = " + Formatted(raw * 0.5f, kKindLength) + " millimeter  PASS");
    // Both edges drawn across the ROI, beside the ROI's own two sides.
    EXPECT_EQ(RedLines(true, 115), vertical ? 2 : 4);
    // The ROI is 120 pixels each way, so 115 lets a line fall a little short at its ends. For code
    // 35 the rows hold two ROI sides and two edges, and the columns just two sides; code 36 swaps
    // these.
    EXPECT_EQ(RedLines(false, 115), vertical ? 4 : 2);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunTraceLaserTest, NoTraceFailsWithTheUndefinedValue) {
  Paint(320, 240, [](int, int) { return false; });
  M().numberRegionsInterest = 1;
  M().regionLeft[0] = 60, M().regionRight[0] = 180, M().regionTop[0] = 180, M().regionBottom[0] = 60;
  M().measurementCode = 35;
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_EQ(Newest().value, ProgTbxMeas_UndefinedValue());
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("Error carrying out the trace width measurement."));
}

TEST_F(RunTraceLaserTest, BreakToBreakDistanceIsTheSameWithTheRoisSwapped) {
  // A horizontal line that steps up by 10 rows at x = 120 and again at x = 420.
  Paint(640, 240, [](int x, int y) { return y == 100 + (x >= 120 ? 10 : 0) + (x >= 420 ? 10 : 0) ||
                                            y == 101 + (x >= 120 ? 10 : 0) + (x >= 420 ? 10 : 0); });
  M().measurementCode = 16;
  // Each ROI holds one step of the line: x = 120 lies in a, x = 420 in b.
  const PixelRoi a{60, 160, 200, 60}, b{360, 160, 500, 60};
  // The breaks are 300 pixels apart, which makes 3 mm. Taking the finder's own positions leaves
  // the step's arithmetic as the thing tested.
  const float expected = std::fabs(Finder(2, b).x - Finder(2, a).x) * kPixel * 1000;
  EXPECT_NEAR(expected, 3.0f, 0.03f);
  // With the ROIs swapped the difference changes sign, so an unsigned distance must come out the
  // same.
  for (const auto& [first, second] : std::vector<std::tuple<PixelRoi, PixelRoi>>{{a, b}, {b, a}}) {
    SetLaser(2, first, second);
    RunStep();
    EXPECT_NEAR(Newest().value, expected, 1e-5f);
    EXPECT_EQ(DataFileLines().back(), "Gauge - Distance = " + Formatted(Newest().value, kKindLength) + " millimeter  PASS");
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunTraceLaserTest, VerticalDistanceFollowsTheLaserCalibration) {
  // Line at y = 80 on the left, y = 130 on the right.
  Paint(640, 240, [](int x, int y) { return y == (x < 320 ? 80 : 130); });
  M().measurementCode = 16;
  const PixelRoi left{100, 200, 200, 20}, right{400, 200, 500, 20};
  // Two ROIs centred at x = 320 over both heights: no tilt term, whatever the calibration.
  const PixelRoi narrow{300, 200, 340, 20}, wide{200, 200, 440, 20};
  struct Case {
    int calibrated;
    PixelRoi first, second;
  };
  // A reference to the shared calibration, so setting verticalCalibrated in the loop takes effect
  // for the next run.
  LaserCalibration& c = LASERCalibration_State();
  c.verticalCoefficient = 6.0f, c.verticalReferenceDisplacement = 150.0f, c.verticalAngleCorrection = 1.25f;
  for (const Case& k : {Case{0, left, right}, Case{1, left, right}, Case{1, narrow, wide}}) {
    c.verticalCalibrated = k.calibrated;
    SetLaser(0, k.first, k.second);
    RunStep();
    const double y1 = Finder(0, k.first).y, y2 = Finder(0, k.second).y;
    // Horizontal distance between the ROI centres: 450 - 150 = 300 for left and right, 0 for
    // narrow and wide.
    const double dx = (k.second.left + k.second.right) * 0.5 - (k.first.left + k.first.right) * 0.5;
    const double tilt = k.calibrated ? -6.0 * dx / 150.0 : 0.0;
    // For left and right the tilt is -6 * 300 / 150 = -12 pixels against a step of about 50, so 38
    // pixels or 0.38 mm, times 1.25 gives 0.475. Uncalibrated the tilt drops out, but the factor
    // 1.25 still applies: 0.625.
    const double oracle = std::fabs(tilt + (y2 - y1)) * kPixel * 1000 * 1.25;
    EXPECT_NEAR(Newest().value, oracle, 1e-5) << k.calibrated << " " << dx;
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunTraceLaserTest, MidpointDatumTakesTheMiddleOfTheMovedRoi) {
  // Datum 1 moved by (50, 50) moves ROI {50, 250, 150, 50} to {100, 300, 200, 100}.
  Paint(640, 400, [](int, int y) { return y == 200; });
  M().measurementCode = 16;
  SetLaser(8, PixelRoi{50, 250, 150, 50});
  M().laserProfilingSetting1 = kRegistrationOneDatum, M().laserProfilingSetting2 = 1;
  M().laserProfilingSaveDatumNumber = 5;
  M().measurementParameter1 = 7, M().measurementParameter2 = 8;
  Step().settings.counting.perPointValueSharedImageKinds[0] = 0.25f;  // where the step was taught
  // Datum 1 is set up through the prepare hook, with its record cleared first so that nothing but
  // the position of 50, 50 is set.
  prepare = [] {
    DatumTable& t = ProgTbx_Datums();
    t.defined[0] = 1;
    t.records[0] = DatumRecord{};
    t.records[0].currentX = 50, t.records[0].currentY = 50;
    ProgTbx_ProgramAxisPositions()[0] = 0.003f;
  };
  MarkOutputs();
  RunStep();
  const DatumTable& t = ProgTbx_Datums();
  EXPECT_EQ(t.defined[4], 1);
  // The middle of 100 and 200; the ROI left unmoved would give 100.
  EXPECT_FLOAT_EQ(t.records[4].currentX, 150.0f);
  EXPECT_NEAR(t.records[4].currentY, 200.0f, 0.5f);
  // The reference position comes from the step's two measurement parameters, and the reference
  // stage from the taught position of 0.25.
  EXPECT_FLOAT_EQ(t.records[4].referenceX, 7.0f);
  EXPECT_FLOAT_EQ(t.records[4].referenceY, 8.0f);
  EXPECT_FLOAT_EQ(t.records[4].referenceStage[0], 0.25f);
  // The axis position is divided by the linear factor, so the stage is stored in the current unit.
  EXPECT_FLOAT_EQ(t.records[4].currentStage[0], 0.003f / Units_GetLinearFactor(kUnitMillimeter));
  // A datum that was found still fires the fail outputs: this choice yields no value to judge.
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_EQ(DataFileLines().back(), "Gauge - Datum #5 found");
  EXPECT_EQ(Newest().value, -1.0f) << "no data group value";
}

TEST_F(RunTraceLaserTest, ADistanceWithoutALineFailsWithTheUndefinedValue) {
  Paint(640, 240, [](int, int) { return false; });
  M().measurementCode = 16;
  SetLaser(0, PixelRoi{100, 200, 200, 20}, PixelRoi{400, 200, 500, 20});
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_EQ(Newest().value, ProgTbxMeas_UndefinedValue());
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_EQ(BoxTexts().size(), 2u);
}

TEST_F(RunTraceLaserTest, AFailedFinderLeavesTheDatumUndefined) {
  Paint(320, 240, [](int, int) { return false; });
  M().measurementCode = 16;
  SetLaser(4, PixelRoi{20, 200, 300, 20});
  M().laserProfilingSaveDatumNumber = 5;
  // Datum 5 starts as defined, so the check below shows that a failed finder clears it instead of
  // leaving an old position in use.
  prepare = [] { ProgTbx_Datums().defined[4] = 1; };
  MarkOutputs();
  RunStep();
  EXPECT_EQ(ProgTbx_Datums().defined[4], 0);
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_EQ(DataFileLines().back(), "Gauge - Datum #5 not found");
  EXPECT_THAT(BoxTexts(), ElementsAre("LASER Profiling error: error finding edge of horizontal line."));
}

TEST_F(RunTraceLaserTest, ADatumNumberOutsideTheTableWritesNothing) {
  // The line ends at x = 200, inside the ROI, so the finder has an edge to find and the number
  // alone stops the save.
  Paint(320, 240, [](int x, int y) { return y == 120 && x < 200; });
  M().measurementCode = 16;
  SetLaser(4, PixelRoi{20, 200, 300, 20});
  for (int number : {0, 501}) {
    M().laserProfilingSaveDatumNumber = number;
    RunStep();
    EXPECT_EQ(DataFileLines().back(), "Gauge - Datum #" + std::to_string(number) + " not found");
  }
  // One message for each number, and none from the finder.
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined.", "Datum is not defined."));
}

TEST_F(RunTraceLaserTest, WithoutDisplayTheMainImageStaysAsItWas) {
  Paint(640, 240, [](int x, int y) { return y == (x < 320 ? 80 : 130); });
  M().measurementCode = 16;
  M().numberDisplayResult = 0;
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  SetLaser(0, PixelRoi{100, 200, 200, 20}, PixelRoi{400, 200, 500, 20});
  // Taken before either run, so both comparisons are against the untouched picture.
  const std::vector<unsigned char> before = MainPixels();
  RunStep();
  EXPECT_EQ(MainPixels(), before);
  M().numberDisplayResult = 1;
  RunStep();
  // The same step does draw once display is on, which gives the equality above its meaning.
  EXPECT_NE(MainPixels(), before);
}

}  // namespace
}  // namespace app
