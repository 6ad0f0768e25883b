// The Align step: its dialog's checks, a run that brings a turned and
// shifted part back onto its taught fiducials, and its resampling beside
// OpenCV's on the same found points.
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/image_view.h"
#include "image_step_fixture.h"
#include "imagesteps/align.h"
#include "imagesteps/step_hooks.h"
#include "nxr/align.h"
#include "nxr/transforms.h"
#include "platform/testdriver.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

constexpr int kProbe = kStepTimer;
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned char kBackground = 60;

// Taught fiducials: ring marks at the pattern rectangles' middles.
const NXR_POINT_2Df kTaught[2] = {{180, 270}, {380, 220}};

// The part turned by `degrees` about (272.5, 257.5) and shifted by (tx, ty):
// where a taught point lands.
NXR_POINT_2Df Moved(NXR_POINT_2Df p, double degrees, double tx, double ty) {
  // Image coordinates have y pointing up here, so a positive angle turns counterclockwise. For 3
  // degrees and a shift of (60, -30), the taught point (180, 270) lands near (239.5, 235.1),
  // inside its search area.
  const double a = degrees * kPi / 180, cx = 272.5, cy = 257.5;
  const double x = p.x - cx, y = p.y - cy;
  return {static_cast<float>(cx + std::cos(a) * x - std::sin(a) * y + tx),
          static_cast<float>(cy + std::sin(a) * x + std::cos(a) * y + ty)};
}

Picture Rings(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  return Paint(640, 480, [a, b](int x, int y) {
    for (NXR_POINT_2Df c : {a, b}) {
      // A ring looks the same at any angle, so turning the part moves the marks but does not
      // change their shape, and their middles stay comparable.
      const double r = std::hypot(x - c.x, y - c.y);
      if (r >= 9 && r <= 15) return RgbColor{230, 230, 230};
    }
    return RgbColor{kBackground, kBackground, kBackground};
  });
}

// The middle of the bright pixels within 35 pixels of `near`.
NXR_POINT_2Df Centroid(const Picture& p, NXR_POINT_2Df near) {
  // The threshold of 145 lies halfway between the background's 60 and the rings' 230. The window
  // reaches 20 pixels past a ring's outer radius of 15, so a badly placed mark is still measured.
  // With no bright pixel the result is (-1, -1), which fails the callers' checks.
  double sx = 0, sy = 0, n = 0;
  for (int y = static_cast<int>(near.y) - 35; y <= static_cast<int>(near.y) + 35; ++y)
    for (int x = static_cast<int>(near.x) - 35; x <= static_cast<int>(near.x) + 35; ++x)
      if (x >= 0 && y >= 0 && x < p.width && y < p.height && p.At(x, y).R > 145) sx += x, sy += y, n += 1;
  return n > 0 ? NXR_POINT_2Df{static_cast<float>(sx / n), static_cast<float>(sy / n)} : NXR_POINT_2Df{-1, -1};
}

class AlignTest : public ImageStepTest {
 protected:
  void SetUp() override {
    ImageStepTest::SetUp();
    // Answers for the boxes the tests provoke: the dialog test alone needs five for the refusals
    // and more for the run after it.
    for (int i = 0; i < 8; ++i) plat::test::Answer("messagebox", 1);
    MakeProgram(2, kStepAlign);
    ProgTbx_Program().steps[1].kind = kProbe;
    std::strcpy(Record().name.data(), "Align part");
    AlignSettings s = Align_Read(Record());
    // Rectangles are left, top, right, bottom with top above bottom. Even entries are the patterns
    // and odd ones their search areas. The first spans 150 to 210 and 240 to 300, so its middle is
    // (180, 270), the first taught point.
    s.rects[0] = {150, 300, 210, 240};
    s.rects[1] = {100, 330, 300, 180};
    s.rects[2] = {350, 250, 410, 190};
    s.rects[3] = {320, 290, 520, 130};
    s.decimation = 1;
    Align_Write(Record(), s);
  }
  static ProgTbxStepRecord& Record() { return ProgTbx_Program().steps[0]; }
  // Cuts both patterns out of an untouched picture and stores them in the step record, as matching
  // needs them there before a run. Index 2 * f picks the pattern rectangles 0 and 2.
  void Teach() {
    Show(Rings(kTaught[0], kTaught[1]));
    int status = 0;
    const AlignSettings s = Align_Read(Record());
    ImageBuffer** images[2] = {&Record().patterns.alignPattern1, &Record().patterns.alignPattern2};
    for (int f = 0; f < 2; ++f) {
      const PatternRect& r = s.rects[2 * f];
      *images[f] = NXR_CutoutImagePortion(App_CurrentImage(), ROI{r.left, r.top, r.right, r.bottom}, &status);
      ASSERT_EQ(status, 0);
    }
  }
  int Open(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kAlignDialog, std::move(script));
    return ProgTbxStep_ShowAlignmentSettings(App_Instance(), main);
  }
};

TEST_F(AlignTest, TheDialogRefusesWhatCannotRunInItsOwnWords) {
  Show(Rings(kTaught[0], kTaught[1]));
  Display_LayoutImageViewIn(1200, 900, 0, 1);
  AlignSettings s = Align_Read(Record());
  s.rects[3] = {320, 250, 520, 200};  // 50 high, under its pattern's 60
  Align_Write(Record(), s);
  const int result = Open([](plat::Window* d) {
    Click(Control(d, plat::kIdOk));
    // Ten steps raise the top from 250 to 260, making the area 60 high like its pattern. That is
    // enough: the next refusal is about the edge magnitude, and the dialog stays open after each
    // one.
    for (int i = 0; i < 10; ++i) plat::test::UpDown(Control(d, 1220), true);  // as high as the pattern
    Type(Control(d, 1237), "0");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, 1237), "1.5");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, 1237), "0.3");
    for (const char* degrees : {"0", "180"}) {
      Type(Control(d, 1238), degrees);
      Click(Control(d, plat::kIdOk));
    }
    Type(Control(d, 1238), "179");
    Type(Control(d, 1240), "-180");
    Type(Control(d, 1241), "180");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(), ElementsAre("Fiducial 2:\nSearch Area height must be larger than the Pattern height.",
                                      "The minimum edge magnitude must be greater than 0.0",
                                      "The minimum edge magnitude cannot be greater than 1.0",
                                      "The degrees for averaging must be greater than 0 and less than 179.",
                                      "The degrees for averaging must be greater than 0 and less than 179."));
  s = Align_Read(Record());
  EXPECT_EQ(s.rects[3].top, 260);
  EXPECT_EQ(s.degreesForAveraging, 179);
  EXPECT_FLOAT_EQ(s.angleTo - s.angleFrom, 360.0f);
  // Teach is not called in this test, so accepting the dialog is what put both patterns on the
  // record.
  ASSERT_NE(Record().patterns.alignPattern1, nullptr);
  ASSERT_NE(Record().patterns.alignPattern2, nullptr);
  // A span of 360 passes the dialog; the matcher refuses it.
  Run();
  const std::vector<std::string> boxes = BoxTexts();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Error setting Feature-Based Pattern Matching angular search range."),
            boxes.end());
}

// The part turned 3 degrees and moved (60, -30): both rings come back to
// where they were taught, with and without scaling; what had no source is
// black; the later steps and the shown image get the same picture.
TEST_F(AlignTest, ATurnedAndShiftedPartComesBackOntoItsFiducials) {
  Teach();
  Probe(kProbe);
  for (int scaling : {0, 1}) {
    SCOPED_TRACE(scaling);
    AlignSettings s = Align_Read(Record());
    s.includeScaling = scaling;
    Align_Write(Record(), s);
    // The previous pass left the aligned picture as the current image, so the displaced one has to
    // be shown again; `seen` is cleared as well, so that exactly one picture is counted per pass.
    Show(Rings(Moved(kTaught[0], 3, 60, -30), Moved(kTaught[1], 3, 60, -30)));
    seen.clear();
    const std::vector<std::string> before = StatusLines();
    Run();
    EXPECT_THAT(BoxTexts(), IsEmpty());
    ASSERT_EQ(Seen().size(), 1u);
    const Picture aligned = Seen()[0];
    for (NXR_POINT_2Df taught : kTaught) {
      const NXR_POINT_2Df back = Centroid(aligned, taught);
      EXPECT_NEAR(back.x, taught.x, 1.5);
      EXPECT_NEAR(back.y, taught.y, 1.5);
    }
    // The corner's source is near (683, 459), beyond the 640 pixel width, so it is filled with
    // black. The point (320, 60) below has its source near (390, 33), inside the image, and keeps
    // the background.
    const RgbColor corner = aligned.At(635, 470);
    EXPECT_EQ(corner.R + corner.G + corner.B, 0) << "its source lies outside";
    EXPECT_EQ(aligned.At(320, 60).R, kBackground);
    EXPECT_EQ(Read(App_CurrentImage()), aligned);
    EXPECT_EQ(StatusLines(), before) << "the step writes no line";
  }
}

// The library's bilinear resampling of the compensated transform beside
// cv::warpAffine with the transform the step means, source c + d + R(θ)(p - c).
TEST(AlignResampling, AgreesWithOpenCvOnTheSameFoundPoints) {
  NXR_Initialize();
  const Picture source = Paint(640, 480, [](int x, int y) {
    // The two waves add at most 60 + 40 to 128, so the value stays between 28 and 228 and fits a
    // byte. The three channels differ, so swapped channels would show.
    const double v = 128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07) + 40 * std::sin((x + y) * 0.013);
    const auto g = static_cast<unsigned char>(v);
    return RgbColor{g, static_cast<unsigned char>(255 - g), static_cast<unsigned char>(g / 2)};
  });
  NXR_POINT_2Df r1 = kTaught[0], r2 = kTaught[1];
  NXR_POINT_2Df f1 = Moved(r1, 3, 60, -30), f2 = Moved(r2, 3, 60, -30);
  // Angle and shift are taken from the found points before Align_CompensateShift, which changes f1
  // and f2 in place. The shift is that of the midpoint (280, 245), about (60.6, -29.6), not (60,
  // -30), because the part was turned about another point.
  const double theta = std::atan2(f2.y - f1.y, f2.x - f1.x) - std::atan2(r2.y - r1.y, r2.x - r1.x);
  const double cx = (r1.x + r2.x) / 2.0, cy = (r1.y + r2.y) / 2.0;
  const double dx = (f1.x + f2.x) / 2.0 - cx, dy = (f1.y + f2.y) / 2.0 - cy;
  Align_CompensateShift(r1, r2, &f1, &f2);

  ImageBuffer* in = MakeImage(source);
  ImageBuffer* out = MakeImage(Grey(640, 480, 0));
  ASSERT_EQ(NXR_RTAlignmentCreateStructure(in), 0);
  ASSERT_EQ(NXR_RTAlignmentComputeTransformationCoefficients(in, r1, f1, r2, f2, 0), 0);
  const RgbColor black{0, 0, 0};
  ASSERT_EQ(NXR_RTAlignmentApplyTransformation(out, in, 1, &black, 1, 0), 0);
  const Picture ours = Read(out);
  NXR_DestroyImageBuffer(out);
  NXR_DestroyImageBuffer(in);

  // Rows from the top for OpenCV: y = H - 1 - row.
  const int H = 480;
  const double c = std::cos(theta), s = std::sin(theta);
  // Putting y = H - 1 - row into the source formula turns the sign of both sine terms, so the
  // first row reads c, s and the second -s, c. The last column gathers the constant terms.
  cv::Mat m = (cv::Mat_<double>(2, 3) << c, s, cx + dx - c * cx - s * (H - 1 - cy), -s, c,
               H - 1 - cy - dy + s * cx - c * (H - 1 - cy));
  cv::Mat src(H, 640, CV_8UC3), dst;
  for (int row = 0; row < H; ++row)
    for (int x = 0; x < 640; ++x) {
      const RgbColor v = source.At(x, H - 1 - row);
      src.at<cv::Vec3b>(row, x) = {v.R, v.G, v.B};
    }
  // The matrix already leads from output to source, so WARP_INVERSE_MAP keeps OpenCV from
  // inverting it first.
  cv::warpAffine(src, dst, m, src.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
  int compared = 0, worst = 0;
  for (int row = 2; row < H - 2; ++row)
    for (int x = 2; x < 638; ++x) {
      const double sxp = m.at<double>(0, 0) * x + m.at<double>(0, 1) * row + m.at<double>(0, 2);
      const double syp = m.at<double>(1, 0) * x + m.at<double>(1, 1) * row + m.at<double>(1, 2);
      if (sxp < 2 || syp < 2 || sxp > 637 || syp > H - 3) continue;  // 2 px inside the source
      const RgbColor a = ours.At(x, H - 1 - row);
      const cv::Vec3b b = dst.at<cv::Vec3b>(row, x);
      worst = std::max({worst, std::abs(a.R - b[0]), std::abs(a.G - b[1]), std::abs(a.B - b[2])});
      ++compared;
    }
  // Makes sure the skipping above left a real comparison: at most 636 * 476 = 302736 pixels are
  // visited, and an empty loop would leave `worst` at 0 and pass.
  EXPECT_GT(compared, 200000);
  EXPECT_LE(worst, 5);
}

}  // namespace
}  // namespace app
