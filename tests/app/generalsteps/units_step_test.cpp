// The Units step in a run: every later step measures in the unit the step
// chose and names, with the values, verdicts and drawings it gives when that
// unit was chosen before the run, and the images the run leaves carry the
// new scale and unit.
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/imagesteps/image_step_fixture.h"
#include "calibration/calibration.h"
#include "general_steps_fixture.h"
#include "imagesteps/counting_fields.h"
#include "imagesteps/invariant.h"
#include "imagesteps/pattern_settings.h"
#include "nxr/calibration.h"
#include "nxr/transforms.h"
#include "settings/units.h"

namespace app {
namespace {

using ::testing::ElementsAre;

constexpr int kWidth = 320, kHeight = 240;
constexpr RgbColor kLight{230, 230, 230}, kDark{20, 20, 20}, kRed{255, 0, 0};
constexpr float kMetresPerPixel = 2e-5f;  // 0.02 mm

// Dark squares of 10, 20 and 30 pixels on a light ground, bottom-left
// corners at (20, 20), (60, 20) and (120, 20): 1400 pixels in all.
Picture Squares() {
  return Paint(kWidth, kHeight, [](int x, int y) {
    const int squares[3][2] = {{20, 10}, {60, 20}, {120, 30}};
    for (const auto& s : squares)
      if (x >= s[0] && x < s[0] + s[1] && y >= 20 && y < 20 + s[1]) return kDark;
    return kLight;
  });
}

bool Same(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

const char* LengthName(int unit) { return unit == kUnitMillimeter ? "millimeter" : unit == kUnitMicron ? "micron" : "pixel"; }

// `pixels` of a length (dimension 1) or an area (2) in `unit` at the test's scale.
double InUnit(double pixels, int dimension, int unit) {
  const double perPixel = unit == kUnitPixel ? 1.0 : double{kMetresPerPixel} * Units_GetLinearFactor(unit);
  return pixels * std::pow(perPixel, dimension);
}
// A tolerance as the record keeps it: metres, or pixels with the pixel unit.
float Stored(double pixels, int dimension, int unit) {
  return static_cast<float>(unit == kUnitPixel ? pixels : pixels * std::pow(double{kMetresPerPixel}, dimension));
}

// The number at the start of a text after `head`, with its decimals, and
// what follows it.
struct Shown {
  double value = 0;
  int decimals = 0;
  std::string rest;
};
Shown After(const std::string& text, const std::string& head) {
  Shown shown;
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  if (text.rfind(head, 0) != 0) return shown;
  const std::string number = text.substr(head.size(), text.find(' ', head.size()) - head.size());
  shown.value = std::stod(number);
  shown.decimals = number.find('.') == std::string::npos ? 0 : static_cast<int>(number.size() - number.find('.') - 1);
  shown.rest = text.substr(head.size() + number.size());
  return shown;
}

// `shown` is `pixels` of a length (dimension 1) or an area (2) in `unit`,
// to the decimals it has.
void ExpectInUnit(const Shown& shown, double pixels, int dimension, int unit) {
  const double expected = InUnit(pixels, dimension, unit);
  EXPECT_NEAR(shown.value, expected, 0.5001 * std::pow(10.0, -shown.decimals) + 1e-5 * expected);
}

// One step kind that takes its scale from the program image: how its step
// is written for a run in a unit, and what its result lines must say.
struct KindCase {
  const char* name;
  std::function<void(ProgTbxStepRecord& step, int unit)> write;
  std::function<void(const std::vector<std::string>& lines, int unit)> check;
};

std::vector<KindCase> Kinds() {
  return {
      {"Counting & Sizing",
       [](ProgTbxStepRecord& step, int unit) {
         step.kind = kStepCountingAndSizing;
         std::snprintf(step.name.data(), step.name.size(), "Spots");
         StepCountingSettings& s = step.settings.counting;
         s.regionLeft = 0, s.regionTop = kHeight - 1, s.regionRight = kWidth - 1, s.regionBottom = 0;
         s.regionChannel = 3, s.lowerThreshold = 0, s.upperThreshold = 100;
         for (int row = 0; row < kCnsResultCount; ++row) CountingAndSizing_SetTolerance(s, row, {0, 0, 1});
         // Limits half a square pixel (a hundredth of a pixel) either side.
         CountingAndSizing_SetTolerance(s, 2, {1, Stored(1399.5, 2, unit), Stored(1400.5, 2, unit)});
         const double d = std::sqrt(4 * 900 / std::numbers::pi);
         CountingAndSizing_SetTolerance(s, 9, {1, Stored(d - 0.01, 1, unit), Stored(d + 0.01, 1, unit)});
       },
       [](const std::vector<std::string>& lines, int unit) {
         ASSERT_EQ(lines.size(), 2u);
         const Shown area = After(lines[0], "Spots - Total object area = ");
         ExpectInUnit(area, 1400, 2, unit);
         EXPECT_EQ(area.rest, std::string(" ") + LengthName(unit) + "^2  PASS");
         const Shown diameter = After(lines[1], "Spots - Largest object equivalent diameter = ");
         ExpectInUnit(diameter, std::sqrt(4 * 900 / std::numbers::pi), 1, unit);
         EXPECT_EQ(diameter.rest, std::string(" ") + LengthName(unit) + "  PASS");
       }},
      {"Measurement",
       [](ProgTbxStepRecord& step, int unit) {
         step.kind = kStepMeasurement;
         std::snprintf(step.name.data(), step.name.size(), "Gauge");
         StepMeasSettings& m = step.settings.meas;
         m.measurementCode = 0;  // point to point
         // The left edges of the 20 and the 30 pixel squares, 60 pixels apart.
         const int centres[2][2] = {{60, 30}, {120, 30}};
         for (size_t i = 0; i < 2; ++i) {
           m.regionLeft[i] = centres[i][0] - 1, m.regionRight[i] = centres[i][0] + 1;
           m.regionBottom[i] = centres[i][1] - 1, m.regionTop[i] = centres[i][1] + 1;
         }
         m.minimumValue = Stored(59.99, 1, unit), m.maximumValue = Stored(60.01, 1, unit);
       },
       [](const std::vector<std::string>& lines, int unit) {
         ASSERT_EQ(lines.size(), 1u);
         const Shown distance = After(lines[0], "Gauge - Point-to-point distance = ");
         ExpectInUnit(distance, 60, 1, unit);
         EXPECT_EQ(distance.rest, std::string(" ") + LengthName(unit) + "  PASS");
       }},
      {"Image Thresholding",  // its limits choose the objects it paints
       [](ProgTbxStepRecord& step, int unit) {
         step.kind = kStepImageThresholding;
         StepThresholdingSettings& s = step.settings.thresholding;
         s.regionLeft = 0, s.regionTop = kHeight - 1, s.regionRight = kWidth - 1, s.regionBottom = 0;
         s.regionChannel = 3, s.lowerThreshold = 0, s.upperThreshold = 100, s.displayResult = 1;
         s.objectAreaLimitsEnabled = 1;
         s.minimumObjectArea = Stored(200, 2, unit), s.maximumObjectArea = Stored(600, 2, unit);
         s.setObjectColour = 1, s.objectColourRed = kRed.R, s.objectColourGreen = kRed.G, s.objectColourBlue = kRed.B;
         s.setBackgroundColour = 0;
       },
       [](const std::vector<std::string>& lines, int) {
         EXPECT_TRUE(lines.empty());
         // Only the 20 pixel square has an area within 200-600 square pixels.
         const Picture shown = Read(App_CurrentImage());
         EXPECT_TRUE(Same(shown.At(70, 30), kRed));
         EXPECT_TRUE(Same(shown.At(25, 25), kDark));
         EXPECT_TRUE(Same(shown.At(135, 35), kDark));
       }},
      {"Invariant-Based Pattern Matching",  // the largest object's area against the taught one
       [](ProgTbxStepRecord& step, int unit) {
         step.kind = kStepInvariantPatternMatching;
         std::snprintf(step.name.data(), step.name.size(), "Part");
         StepInvariantMatchSettings& s = step.settings.invariantMatch;
         s.searchRegionLeft = 0, s.searchRegionBottom = 0, s.searchRegionRight = kWidth - 1, s.searchRegionTop = kHeight - 1;
         s.savePatternLocationDatumChannel = 3;
         s.savePatternLocationLowerThreshold = 0, s.savePatternLocationUpperThreshold = 100;
         s.savePatternLocationDatumNumber = 0;
         InvariantTaught t;
         t.analysed = 1, t.area = Stored(450, 2, unit);
         InvariantMatch_SetTaught(s, t);
         InvariantMatch_SetThreshold(s, 0.4f);
       },
       [](const std::vector<std::string>& lines, int) {
         EXPECT_THAT(lines, ElementsAre("Part - Match coefficient = 0.500 %  PASS"));
       }},
      {"Correlation-Based Pattern Matching",  // the match's position
       [](ProgTbxStepRecord& step, int) {
         step.kind = kStepNgcPatternMatching;
         std::snprintf(step.name.data(), step.name.size(), "Find");
         PatternSettings s = PatternMatching_Read(step, kStepNgcPatternMatching);
         // The 30 pixel square with a margin, searched where it was taught.
         s.pattern = s.search = PatternRect{110, 60, 160, 10};
         s.threshold = 0.5f, s.decimation = 1, s.datum = 0;
         PatternMatching_Write(step, kStepNgcPatternMatching, s);
         ImageBuffer** pattern = PatternMatching_PatternImage(step, kStepNgcPatternMatching);
         if (*pattern) NXR_DestroyImageBuffer(*pattern);
         int status = 0;
         *pattern = NXR_CutoutImagePortion(App_CurrentImage(), ROI{110, 60, 160, 10}, &status);
         ASSERT_EQ(status, 0);
       },
       [](const std::vector<std::string>& lines, int unit) {
         ASSERT_EQ(lines.size(), 1u);
         const std::string name = LengthName(unit);
         const Shown x = After(lines[0], "Find - Correlation-Based Pattern Matching Result: Correlation Coefficient = "
                                         "1.000 - PASS - X (" + name + "): ");
         ExpectInUnit(x, 135.5, 1, unit);
         const Shown y = After(x.rest, " - Y (" + name + "): ");
         ExpectInUnit(y, 35.5, 1, unit);
         EXPECT_EQ(y.rest, "");
       }},
  };
}

class UnitsStepTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    Units_InitAngleConstants();  // as start-up does
    linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
    fixed = Units_GetFixedDecimals(), decimals = Units_GetNumberOfDecimals();
    Units_SetCurrentScaleSource(&Calibration_GetCurrentScaleXY);
    Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Units_SetDecimals(0, 3);
    ProgTbx_Options().removeAnnotationsAtEnd = 0;  // the drawings stay to be compared
  }
  void TearDown() override {
    GeneralStepTest::TearDown();
    Calibration_SetCoefficients({1, 1});
    Units_SetUnits(linear, angle);
    Units_SetDecimals(fixed, decimals);
  }

  static void UnitsStep(ProgTbxStepRecord& step, int unit) {
    step.kind = kStepUnits;
    step.settings.units = {unit, kAngleDegrees, 0, 3};
  }
  // The result lines of one run from the squares.
  std::vector<std::string> RunLines() {
    App_ReplaceCurrentImage(MakeImage(Squares()));
    DataFile_Close();
    DataFile_OpenPath(In("results.txt"), kDataFileOverwrite);
    Run();
    return DataFileLines();
  }

  int linear = 0, angle = 0, fixed = 0, decimals = 0;
};

// Each kind run after a Units step to pixel, millimeter and micron (the run
// starting in inch) against the same step run with that unit chosen before:
// the same lines, right in the unit they name, and the same drawing.
TEST_F(UnitsStepTest, LaterStepsMeasureInTheUnitTheStepChose) {
  for (const KindCase& k : Kinds()) {
    for (int unit : {kUnitPixel, kUnitMillimeter, kUnitMicron}) {
      SCOPED_TRACE(std::string(k.name) + " in " + LengthName(unit));
      Units_SetUnits(unit, kAngleDegrees);
      MakeProgram(1, kStepWait);
      App_ReplaceCurrentImage(MakeImage(Squares()));
      k.write(ProgTbx_Program().steps[0], unit);
      const std::vector<std::string> chosenBefore = RunLines();
      k.check(chosenBefore, unit);
      const Picture drawnBefore = Read(App_CurrentImage());

      Units_SetUnits(kUnitInch, kAngleDegrees);
      MakeProgram(2, kStepWait);
      UnitsStep(ProgTbx_Program().steps[0], unit);
      App_ReplaceCurrentImage(MakeImage(Squares()));
      k.write(ProgTbx_Program().steps[1], unit);
      const std::vector<std::string> afterStep = RunLines();
      EXPECT_EQ(Units_GetLinearUnit(), unit);
      k.check(afterStep, unit);
      EXPECT_EQ(afterStep, chosenBefore);
      EXPECT_EQ(Read(App_CurrentImage()), drawnBefore);
    }
  }
}

// As a fresh start has it, inch at one metre per pixel: five dark objects of
// 3935 pixels, a Units step to pixel, then their total area judged against
// limits of 3934.5-3935.5 square pixels.
TEST_F(UnitsStepTest, AUnitsStepToPixelGivesTheAreaInSquarePixels) {
  Calibration_SetCoefficients({1, 1});
  const int rects[5][4] = {{20, 20, 30, 30}, {80, 20, 25, 25}, {150, 20, 40, 20}, {220, 100, 35, 30}, {300, 200, 28, 20}};
  const Picture objects = Paint(640, 480, [&rects](int x, int y) {
    for (const auto& r : rects)
      if (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]) return kDark;
    return kLight;
  });
  MakeProgram(2, kStepCountingAndSizing);
  UnitsStep(ProgTbx_Program().steps[0], kUnitPixel);
  ProgTbxStepRecord& counting = ProgTbx_Program().steps[1];
  std::snprintf(counting.name.data(), counting.name.size(), "Spots");
  StepCountingSettings& s = counting.settings.counting;
  s.regionLeft = 0, s.regionTop = 479, s.regionRight = 639, s.regionBottom = 0;
  s.regionChannel = 3, s.lowerThreshold = 0, s.upperThreshold = 100;
  for (int row = 0; row < kCnsResultCount; ++row) CountingAndSizing_SetTolerance(s, row, {0, 0, 1});
  CountingAndSizing_SetTolerance(s, 2, {1, 3934.5, 3935.5});
  App_ReplaceCurrentImage(MakeImage(objects));
  Run();
  EXPECT_THAT(DataFileLines(), ElementsAre("Spots - Total object area = 3935.00 pixel^2  PASS"));
}

// A probe after the Units step sees the program image in the new scale and
// unit; the image left on screen carries them too.
TEST_F(UnitsStepTest, TheProgramImageAndTheShownImageTakeTheNewScaleAndUnit) {
  struct Seen {
    CalibrationCoefficients scale{};
    float perMetre = 0;
  };
  auto seen = [](ImageBuffer* image) {
    int s1 = 0, s2 = 0;
    Seen out{NXR_GetCalibrationCoefficients(image, &s1), NXR_GetLinearUnitsCoefficient(image, &s2)};
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    return out;
  };
  Seen program;
  ProgTbx_SetExecutorForTest(kStepWait, [&](int, int*) {
    program = seen(ProgTbx_ProgramImage());
    return 1;
  });
  for (int unit : {kUnitPixel, kUnitMicron}) {
    SCOPED_TRACE(LengthName(unit));
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MakeProgram(2, kStepWait);
    UnitsStep(ProgTbx_Program().steps[0], unit);
    App_ReplaceCurrentImage(MakeImage(Squares()));
    Run();
    // With the pixel unit the scale is the stretching alone.
    const float scale = unit == kUnitPixel ? 1.0f : kMetresPerPixel;
    const float perMetre = unit == kUnitPixel ? 1.0f : 1e6f;
    const Seen shown = seen(App_CurrentImage());
    for (const Seen& s : {program, shown}) {
      EXPECT_FLOAT_EQ(s.scale.X, scale);
      EXPECT_FLOAT_EQ(s.scale.Y, scale);
      EXPECT_FLOAT_EQ(s.perMetre, perMetre);
    }
  }
}

}  // namespace
}  // namespace app
