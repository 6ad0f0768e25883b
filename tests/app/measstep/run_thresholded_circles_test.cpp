// Codes 41 and 42 in a run: dark round features on a bright 201x201 image,
// the fitted circle checked against a plain least-squares fit through the
// object's pixels that have a 4-neighbour outside it.
#include <tuple>

#include "measstep/frame.h"
#include "run_fixture.h"
#include "runtime/program_image.h"
#include "runtime/registration_settings.h"

namespace app {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kSize = 201;  // odd, so (100, 100) is the middle whichever way rows run

struct Disc {
  float x, y, outer, inner;  // a ring when inner > 0
};

// A pixel is dark when any disc covers it. The outer radius is inclusive and the hole's too: with
// outer 40 and inner 20 about (100, 100), x = 140 is dark and x = 141 bright, while x = 120 still
// belongs to the hole and x = 121 is dark.
bool Dark(const std::vector<Disc>& discs, int x, int y) {
  for (const Disc& d : discs) {
    const double r2 = (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y);
    if (r2 <= d.outer * d.outer && (d.inner <= 0 || r2 > d.inner * d.inner)) return true;
  }
  return false;
}

// The oracle: Kasa's least-squares circle through the boundary pixels of
// a full disc, in double precision.
CircleRecord Oracle(const Disc& disc) {
  // Only outer and the centre suit this fit: with an inner radius the hole's rim would also count
  // as boundary and pull the circle inwards. The ring case therefore takes its expected value from
  // the full disc.
  const std::vector<Disc> one{disc};
  double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, n = 0, sxz = 0, syz = 0, sz = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!Dark(one, x, y)) continue;
      // Interior pixels are skipped, so what enters the sums is dark with at least one bright
      // 4-neighbour. Dark knows nothing of the image's size, so a disc that ran over the border
      // would gain no boundary pixels there.
      if (Dark(one, x + 1, y) && Dark(one, x - 1, y) && Dark(one, x, y + 1) && Dark(one, x, y - 1)) continue;
      const double z = x * x + y * y;
      sxx += x * x, sxy += x * y, syy += y * y, sx += x, sy += y, n += 1, sxz += x * z, syz += y * z, sz += z;
    }
  // Solve [sxx sxy sx; sxy syy sy; sx sy n] (a, b, c) = (sxz, syz, sz).
  const double m[3][4] = {{sxx, sxy, sx, sxz}, {sxy, syy, sy, syz}, {sx, sy, n, sz}};
  // Expands a 3x3 determinant, given row by row, along its first row.
  auto det = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  };
  // Cramer's rule: each unknown is the determinant with its own column replaced by the right-hand
  // side, over d0. The boundary pixels must not all lie on one line, or d0 is zero.
  const double d0 = det(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
  const double a = det(m[0][3], m[0][1], m[0][2], m[1][3], m[1][1], m[1][2], m[2][3], m[2][1], m[2][2]) / d0;
  const double b = det(m[0][0], m[0][3], m[0][2], m[1][0], m[1][3], m[1][2], m[2][0], m[2][3], m[2][2]) / d0;
  const double c = det(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3]) / d0;
  // The circle is written x² + y² = ax + by + c, so its centre is (a/2, b/2) and its squared
  // radius c + cx² + cy². For centre (100, 100) and radius 40, a = b = 200 and c = -18400, and
  // -18400 + 10000 + 10000 gives 1600.
  const double cx = a / 2, cy = b / 2;
  return CircleRecord{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(std::sqrt(c + cx * cx + cy * cy))};
}

class RunThresholdedCircleTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    UseImage({{100, 100, 40, 0}});
    M().measurementCode = 41;
    M().numberRegionsInterest = 1;
    // The ROI clears the disc, which spans 60 to 140, by 50 pixels on each side. An object that
    // touches the ROI's border would be dropped.
    M().regionLeft[0] = 10, M().regionRight[0] = 190, M().regionBottom[0] = 10, M().regionTop[0] = 190;
    // The grey range takes in the disc at 0 and leaves out the background at 230.
    M().measurementLimit1 = 0, M().measurementLimit2 = 100;
    M().minimumValue = 70, M().maximumValue = 90;
    M().numberDisplayResult = 0;  // the main image stays the picture measured
  }

  void UseImage(const std::vector<Disc>& discs) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kSize, kSize, &st);
    std::vector<unsigned char> pixels;
    // Each pixel gets three equal bytes, so the picture is pure grey and any pixel with unequal
    // channels must have been drawn later.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) pixels.insert(pixels.end(), 3, Dark(discs, x, y) ? 0 : 230);
    NXR_SetImageData(image, pixels.data(), kSize, kSize);
    Prepare(image);
    App_ReplaceCurrentImage(image);
  }
};

TEST_F(RunThresholdedCircleTest, DiameterAndRadiusOfTheLargestObjectsOuterBoundary) {
  const float fitted = Oracle({100, 100, 40, 0}).radius;
  // Pins the oracle itself before it judges the step. The fit gives less than 80 because the
  // boundary pixels lie on or inside the true edge.
  EXPECT_NEAR(2 * fitted, 79.064f, 1e-3);  // the figure the acceptance names
  const std::vector<Disc> disc{{100, 100, 40, 0}};
  const std::vector<Disc> twoDiscs{{100, 100, 40, 0}, {170, 170, 12, 0}};
  const std::vector<Disc> ring{{100, 100, 40, 20}};
  // The small disc ends at 182, inside the ROI, so it is a real rival that the step must pass
  // over. The ring shows that a hole leaves the result unchanged.
  for (const auto& [discs, code, expected, name] : std::vector<std::tuple<std::vector<Disc>, int, float, std::string>>{
           {disc, 41, 2 * fitted, "Diameter"},
           {disc, 42, fitted, "Radius"},
           {twoDiscs, 41, 2 * fitted, "Diameter"},
           {ring, 41, 2 * fitted, "Diameter"}}) {
    SCOPED_TRACE(name + std::to_string(discs.size()) + std::to_string(discs[0].inner));
    UseImage(discs);
    M().measurementCode = code;
    // The radius needs its own limits: 39.53 lies in 35 to 45, where the diameter of 79.06 would
    // fail.
    M().minimumValue = code == 41 ? 70 : 35, M().maximumValue = code == 41 ? 90 : 45;
    MarkOutputs();
    RunStep();
    const GroupEntry e = Newest();
    EXPECT_NEAR(e.value, expected, 1e-3);
    EXPECT_EQ(e.verdict, 1);
    EXPECT_EQ(DataFileLines().back(), "Gauge - " + name + " = " + Formatted(e.value, kKindLength) + " pixel  PASS");
    EXPECT_EQ(FiredOutputs(), "pass");
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunThresholdedCircleTest, ADisplayedResultDrawsTheFittedCircleRoundTheDisc) {
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  M().numberDisplayResult = 1;
  RunStep();
  const std::vector<unsigned char> pixels = MainPixels();
  auto coloured = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 3;
    return pixels[i] != pixels[i + 1] || pixels[i + 1] != pixels[i + 2];
  };
  int onCircle = 0, samples = 0;
  // Walks round the circle in steps of 5 degrees, about 72 samples. Counting them keeps the share
  // right even if rounding adds one at the end.
  for (double a = 0; a < 2 * M_PI; a += M_PI / 36, ++samples) {
    bool near = false;
    // The fitted radius is about 39.5, so looking from 38 to 41 allows for rounding of both the
    // drawn line and the sample.
    for (int r = 38; r <= 41 && !near; ++r)
      near = coloured(static_cast<int>(std::lround(100 + r * std::cos(a))),
                      static_cast<int>(std::lround(100 + r * std::sin(a))));
    onCircle += near;
  }
  EXPECT_GT(onCircle, samples * 3 / 4);
  EXPECT_FALSE(coloured(100, 100));  // the disc itself is left as it was
}

TEST_F(RunThresholdedCircleTest, KAndTheLimitsJudgeTheValueInCurrentUnits) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  M().minimumValue = 0.0007f, M().maximumValue = 0.0009f;  // metres
  M().applyCoefficient = 1, M().coefficient = 0.5;
  RunStep();
  const float value = Newest().value;
  // 79.064 pixels at 0.01 mm, halved by K, make 0.395 mm. Without K the 0.79 mm would lie within
  // 0.7 to 0.9 and pass, so the FAIL below shows that K is applied before judging.
  EXPECT_NEAR(value, 0.5 * 2 * Oracle({100, 100, 40, 0}).radius * 0.01, 1e-5);
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" millimeter  FAIL"));  // 0.395 mm is below 0.7
}

TEST_F(RunThresholdedCircleTest, TheCentreGoesToTheDatumLeavingItsReferenceValues) {
  M().saveCentreCircleDatum = 1, M().saveCentreDatumNumber = 7;
  prepare = [] {
    ProgTbx_ProgramAxisPositions()[0] = 3, ProgTbx_ProgramAxisPositions()[1] = 4;
    // Datum 7 sits at index 6. The odd values put here tell apart what the step overwrites from
    // what it leaves alone.
    DatumRecord& d = ProgTbx_Datums().records[6];
    d.referenceX = 11, d.referenceY = 12, d.referenceStage[0] = 13;
    d.currentAngle = 5;
  };
  RunStep();
  const CircleRecord c = Oracle({100, 100, 40, 0});
  const DatumRecord& d = ProgTbx_Datums().records[6];
  EXPECT_EQ(ProgTbx_Datums().defined[6], 1);
  EXPECT_NEAR(d.currentX, c.centerX, 1e-3);
  EXPECT_NEAR(d.currentY, c.centerY, 1e-3);
  EXPECT_EQ(d.currentStage[0], 3);  // pixels: the linear factor is 1
  EXPECT_EQ(d.currentStage[1], 4);
  EXPECT_EQ(d.referenceX, 11);
  EXPECT_EQ(d.referenceY, 12);
  EXPECT_EQ(d.referenceStage[0], 13);
  // The angle of 5 is cleared along with the new position, whereas the reference values survive.
  EXPECT_EQ(d.currentAngle, 0);
  // Puts the axis positions back so that 3 and 4 do not reach a later test.
  ProgTbx_ProgramAxisPositions().fill(0);
}

TEST_F(RunThresholdedCircleTest, WithoutAnObjectTheStepFailsWithTheUndefinedValueAndSavesNothing) {
  // The ROI cuts the disc: the only object touches the border and is dropped.
  M().regionRight[0] = 100;
  M().saveCentreCircleDatum = 1, M().saveCentreDatumNumber = 7;
  MarkOutputs();
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error getting the number of objects."));
  EXPECT_EQ(Newest().value, ProgTbxMeas_UndefinedValue());
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" pixel  FAIL"));
  EXPECT_EQ(FiredOutputs(), "fail");
  // Saving was asked for, but a failed fit has no centre to store.
  EXPECT_EQ(ProgTbx_Datums().defined[6], 0);
}

TEST_F(RunThresholdedCircleTest, ADatumNumberOutsideTheTableIsReportedAndFails) {
  M().saveCentreCircleDatum = 1;
  // Number n uses index n - 1, so 0 falls before the table's start and 501 past its end.
  for (const int number : {0, 501}) {
    M().saveCentreDatumNumber = number;
    RunStep();
    EXPECT_THAT(DataFileLines().back(), HasSubstr("Gauge - Diameter = "));
    // The disc's diameter is well within 70 to 90, so the verdict comes from the datum that could
    // not be saved.
    EXPECT_THAT(DataFileLines().back(), HasSubstr(" pixel  FAIL"));
  }
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined.", "Datum is not defined."));
}

TEST_F(RunThresholdedCircleTest, ARangeFromAFileThatIsOutOfOrderIsReported) {
  M().measurementLimit1 = 200, M().measurementLimit2 = 50;
  RunStep();
  // Contains rather than ElementsAre: further messages may follow the one about the thresholds.
  EXPECT_THAT(BoxTexts(), Contains("Error setting the blob analysis thresholds."));
  EXPECT_THAT(DataFileLines().back(), HasSubstr(" pixel  FAIL"));
}

}  // namespace
}  // namespace app
