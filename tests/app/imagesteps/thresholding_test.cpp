// The Image Thresholding step: what it paints into the program image for
// later steps and into the current image, and its dialog's area limits
// kept in square metres.
#include <cstdlib>

#include "image_step_fixture.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/thresholding.h"
#include "platform/testdriver.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// The kind of the step after the thresholding step. Its probe keeps the program image as a later
// step sees it.
constexpr int kProbe = kStepTimer;
// 256 columns give each 8-bit grey level a column of its own, so a column number in the checks is
// also the grey level there.
constexpr int kWidth = 256, kHeight = 10;

// Grey level x in column x.
Picture Ramp() {
  return Paint(kWidth, kHeight, [](int x, int) {
    const auto v = static_cast<unsigned char>(x);
    return RgbColor{v, v, v};
  });
}

class ThresholdingTest : public ImageStepTest {
 protected:
  // An Image Thresholding step on the whole ramp, 50-200, then a probe.
  StepThresholdingSettings& Program() {
    MakeProgram(2, kStepImageThresholding);
    ProgTbx_Program().steps[1].kind = kProbe;
    Probe(kProbe);
    StepThresholdingSettings& s = ProgTbx_Program().steps[0].settings.thresholding;
    // Rows count upwards from the bottom, so top is the larger number. The sides are inclusive: 0
    // to 255 and 0 to 9 cover the whole picture.
    s.regionLeft = 0, s.regionTop = kHeight - 1, s.regionRight = kWidth - 1, s.regionBottom = 0;
    s.lowerThreshold = 50, s.upperThreshold = 200;
    s.overlayColourRed = 0, s.overlayColourGreen = 0, s.overlayColourBlue = 255;
    return s;
  }
  // A single colour, not a picture. Inside this class it hides the Grey that takes a width and a
  // height.
  static RgbColor Grey(int v) {
    const auto c = static_cast<unsigned char>(v);
    return {c, c, c};
  }
};

bool operator==(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

TEST_F(ThresholdingTest, TheBandIsPaintedInTheObjectColourAndTheRestInTheBackgroundColour) {
  StepThresholdingSettings& s = Program();
  s.setBackgroundColour = 1;
  Show(Ramp());
  Run();
  ASSERT_EQ(Seen().size(), 1u);
  const Picture seen = Seen()[0];
  // Both thresholds belong to the band: 50 and 200 turn white, 49 and 201 black. Row 5 keeps clear
  // of the ROI outline, which runs along the picture's border.
  for (auto [x, colour] : {std::pair{49, Grey(0)}, std::pair{50, Grey(255)}, std::pair{200, Grey(255)}, std::pair{201, Grey(0)}})
    EXPECT_TRUE(seen.At(x, 5) == colour) << x;
  EXPECT_EQ(Read(App_CurrentImage()), seen) << "Display result copies the painting";
}

TEST_F(ThresholdingTest, WithoutColoursOnlyTheRoiOutlineIsPaintedAndWithoutDisplayTheShownImageStays) {
  StepThresholdingSettings& s = Program();
  s.setObjectColour = 0, s.setBackgroundColour = 0, s.displayResult = 0;
  // Moves the outline off the border, leaving untouched pixels on both sides of it: column 100
  // lies within 10 to 240, column 5 outside.
  s.regionLeft = 10, s.regionRight = 240, s.regionBottom = 2, s.regionTop = 7;
  Show(Ramp());
  Run();
  const Picture seen = Seen()[0];
  EXPECT_TRUE(seen.At(100, 4) == Grey(100)) << "inside the ROI";
  EXPECT_TRUE(seen.At(100, 2) == (RgbColor{0, 0, 255})) << "the ROI's bottom side";
  EXPECT_TRUE(seen.At(5, 4) == Grey(5)) << "outside the ROI";
  EXPECT_EQ(Read(App_CurrentImage()), Ramp());
}

TEST_F(ThresholdingTest, AreaLimitsAreKeptInSquareMetresAndShownInTheCurrentUnit) {
  // The units are global, so they are saved here and put back at the end for the tests that
  // follow.
  const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
  Units_SetCurrentScaleSource([] { return CalibrationCoefficients{1e-5f, 1e-5f}; });
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Program();
  plat::test::OnDialog(kThresholdingDialog, [](plat::Window* d) {
    Click(Control(d, kThLimitArea));
    Type(Control(d, kThLowerArea), "1.5");
    Type(Control(d, kThUpperArea), "3");
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowImageThresholdingSettings(App_Instance(), main);
  // 1.5 square millimetres are 1.5 x 0.001 x 0.001 = 0.0000015 square metres.
  EXPECT_NEAR(ProgTbx_Program().steps[0].settings.thresholding.minimumObjectArea, 0.0000015, 1e-12);
  // Only the display unit changes; the stored area has to stay as it is.
  Units_SetUnits(kUnitInch, kAngleDegrees);
  std::string shown;
  plat::test::OnDialog(kThresholdingDialog, [&shown](plat::Window* d) {
    shown = plat::test::Text(Control(d, kThLowerArea));
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowImageThresholdingSettings(App_Instance(), main);
  // 0.0000015 / (0.0254 x 0.0254) is about 0.002325 square inches.
  EXPECT_NEAR(std::atof(shown.c_str()), 0.002325, 0.000001) << shown;
  Units_SetUnits(linear, angle);
}

}  // namespace
}  // namespace app
