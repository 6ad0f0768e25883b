// The gradient operators and their kernel tables, checked on ramps and
// against OpenCV's Sobel.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <string>

#include "gauge_fixture.h"
#include "nxr/kernels/gradient.h"
#include "nxr/kernels/kernels.h"

namespace {

// The operators read their samples from a separate float array. The images made here are never
// painted, and the tests compare only the output planes.
class GradientTest : public GaugeTest {
 protected:
  // Output planes for one gradient call. They start at -1, so a sample that reads 0 afterwards was
  // really cleared and not just left alone.
  struct Planes {
    explicit Planes(int n) : magnitude(n, -1.0f), direction(n, -1.0f), y(n, -1.0f), x(n, -1.0f) {}
    // The result holds raw pointers into the vectors, so it is valid only while this object lives
    // and its vectors keep their size.
    nxr::GradientPlanes Out(int wantDirection, int wantComponents) {
      return {magnitude.data(), direction.data(), y.data(), x.data(), wantDirection, wantComponents};
    }
    std::vector<float> magnitude, direction, y, x;
  };
};

TEST_F(GradientTest, KernelTablesHaveTheirNormalisedValues) {
  const nxr::DerivativeKernelTables* k = nxr::DerivativeKernels();
  ASSERT_NE(k, nullptr);
  // The outer rows carry opposite signs and each sums to 1 in absolute value: 2 * 0.25331 +
  // 0.49338 = 1, and likewise 2 * 0.17260 + 0.65480 = 1 for the stretched table.
  const float ky[3][3] = {{0.25331f, 0.49338f, 0.25331f}, {0, 0, 0}, {-0.25331f, -0.49338f, -0.25331f}};
  const float ks[3][3] = {{0.17260f, 0.65480f, 0.17260f}, {0, 0, 0}, {-0.17260f, -0.65480f, -0.17260f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(k->y[r][c], ky[r][c], 1e-5f);
      // The x tables are the transposes of the y tables, hence the swapped indices.
      EXPECT_NEAR(k->x[r][c], ky[c][r], 1e-5f);
      EXPECT_NEAR(k->yStretched[r][c], ks[r][c], 1e-5f);
      EXPECT_NEAR(k->xStretched[r][c], ks[c][r], 1e-5f);
    }
  // Released at shut-down, rebuilt at the next initialisation.
  NXR_Shutdown();
  EXPECT_EQ(nxr::DerivativeKernels(), nullptr);
  // Besides the check below, this leaves the library initialised for the fixture's tear-down. The
  // old table pointer must not be used from here on.
  NXR_Initialize();
  EXPECT_NE(nxr::DerivativeKernels(), nullptr);
}

TEST_F(GradientTest, RampsGiveTheirMagnitudesAndDirections) {
  ImageBuffer* image = MakeImage(9, 7);
  const int n = 9 * 7;
  std::vector<float> rampX(n), rampY(n), fallY(n);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      rampX[x + y * 9] = static_cast<float>(x);
      rampY[x + y * 9] = static_cast<float>(y);
      fallY[x + y * 9] = static_cast<float>(-y);
    }
  const float pi = 3.1415927f;
  struct Case {
    const char* name;
    int op;
    const std::vector<float>* input;
    int angleRange;
    float magnitude, direction, gy, gx;
  };
  // On a ramp of slope 1, Sobel gives (1 + 2 + 1) * 2 = 8. Operator 1 has weights that sum to 1
  // and the opposite sign, which gives -2. The direction is measured from the y axis, so a pure x
  // gradient lies at pi/2. Angle range 0 keeps the full turn and range 1 folds it to half a turn:
  // 3pi/2 becomes pi/2 and pi becomes 0.
  const Case cases[] = {
      {"sobel v=x", 0, &rampX, 1, 8, pi / 2, 0, 8},
      {"sobel v=x 2pi", 0, &rampX, 0, 8, pi / 2, 0, 8},
      {"horizontal v=x", 2, &rampX, 0, 8, pi / 2, 0, 8},
      {"vertical v=x", 3, &rampX, 0, 0, 0, 0, 0},
      {"kernel v=x", 1, &rampX, 1, 1.41421f, pi / 2, 0, -2},
      {"kernel v=x 2pi", 1, &rampX, 0, 1.41421f, 3 * pi / 2, 0, -2},
      {"sobel v=y", 0, &rampY, 0, 8, 0, 8, 0},
      {"vertical v=y", 3, &rampY, 0, 8, 0, 8, 0},
      {"kernel v=y 2pi", 1, &rampY, 0, 1.41421f, pi, -2, 0},
      {"kernel v=y pi", 1, &rampY, 1, 1.41421f, 0, -2, 0},
      {"vertical v=-y pi", 3, &fallY, 1, 8, 0, -8, 0},
      {"vertical v=-y 2pi", 3, &fallY, 0, 8, pi, -8, 0},
  };
  // The fields are left, top, right and bottom, with top the larger row.
  const ROI roi{1, 5, 7, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Planes planes(n);
    ASSERT_EQ(nxr::ComputeGradient(c.op, image, roi, planes.Out(1, 1), c.input->data(), c.angleRange), 0);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const int i = x + y * 9;
        // The border of the ROI itself is excluded, because a 3 x 3 neighbourhood must fit inside
        // it: left 1 and right 7 leave columns 2 to 6, and rows 1 and 5 leave 2 to 4.
        const bool interior = x >= 2 && x <= 6 && y >= 2 && y <= 4;
        EXPECT_NEAR(planes.magnitude[i], interior ? c.magnitude : 0.0f, 1e-4f);
        EXPECT_NEAR(planes.direction[i], interior ? c.direction : 0.0f, 1e-4f);
        EXPECT_NEAR(planes.y[i], interior ? c.gy : 0.0f, 1e-4f);
        EXPECT_NEAR(planes.x[i], interior ? c.gx : 0.0f, 1e-4f);
      }
  }
  // An ROI without interior leaves every plane cleared.
  Planes planes(n);
  // No column lies strictly between left 3 and right 4. The call still succeeds and must still
  // clear the planes.
  ASSERT_EQ(nxr::ComputeSobelGradient(image, ROI{3, 5, 4, 0}, planes.Out(1, 1), rampX.data(), 0), 0);
  // Untouched planes would add up to -3 here.
  for (int i = 0; i < n; ++i) EXPECT_EQ(planes.magnitude[i] + planes.direction[i] + planes.x[i], 0.0f);
  EXPECT_EQ(nxr::ComputeSobelGradient(nullptr, roi, planes.Out(0, 0), rampX.data(), 0), 20);
}

TEST_F(GradientTest, SobelMagnitudeAgreesWithOpenCv) {
  const int w = 131, h = 67;  // odd sizes exercise the row tails
  ImageBuffer* image = MakeImage(w, h);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(0.0f, 255.0f);
  cv::Mat input(h, w, CV_32F);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) input.at<float>(y, x) = std::floor(value(rng));
  std::vector<float> magnitude(static_cast<std::size_t>(w) * h);
  // With both request flags at 0 the other planes are not wanted, and their pointers may be null.
  const nxr::GradientPlanes out{magnitude.data(), nullptr, nullptr, nullptr, 0, 0};
  // A matrix allocated this way stores its rows without gaps, so its data can serve as a packed
  // array of w * h samples.
  ASSERT_EQ(nxr::ComputeSobelGradient(image, ROI{0, h - 1, w - 1, 0}, out,
                                      reinterpret_cast<const float*>(input.data), 0), 0);
  cv::Mat gx, gy;
  cv::Sobel(input, gx, CV_32F, 1, 0, 3);
  cv::Sobel(input, gy, CV_32F, 0, 1, 3);
  // The outermost pixels are skipped: OpenCV extrapolates beyond the border, while the library
  // clears those samples.
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      // The magnitude is the sum of the absolute components, not the Euclidean length.
      const float expected = std::fabs(gx.at<float>(y, x)) + std::fabs(gy.at<float>(y, x));
      ASSERT_NEAR(magnitude[x + y * w], expected, 1e-3f) << x << "," << y;
    }
}

// Only the ROI's interior is computed; every other sample of the planes is
// cleared, whatever they held, and the interior holds what a gradient of
// the whole image gives there.
TEST_F(GradientTest, RoiGradientClearsAllButItsInterior) {
  const int w = 203, h = 157;  // taller than one band of rows
  ImageBuffer* image = MakeImage(w, h);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> value(0.0f, 255.0f);
  std::vector<float> input(static_cast<std::size_t>(w) * h);
  for (float& v : input) v = std::floor(value(rng));
  // Its interior is columns 14 to 189 and rows 22 to 130.
  const ROI inner{13, 131, 190, 21};  // left, top, right, bottom
  for (int op : {0, 1, 2, 3})
    for (int extras : {0, 1}) {
      SCOPED_TRACE("operator " + std::to_string(op) + (extras ? " with direction" : ""));
      Planes whole(w * h), part(w * h);
      ASSERT_EQ(nxr::ComputeGradient(op, image, ROI{0, h - 1, w - 1, 0}, whole.Out(extras, extras),
                                     input.data(), 1), 0);
      ASSERT_EQ(nxr::ComputeGradient(op, image, inner, part.Out(extras, extras), input.data(), 1), 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * w + x;
          const bool interior = x > inner.left && x < inner.right && y > inner.bottom && y < inner.top;
          // The comparison is exact: a value may not change with the column or row at which the
          // ROI starts.
          ASSERT_EQ(part.magnitude[i], interior ? whole.magnitude[i] : 0.0f) << x << "," << y;
          if (extras) {
            ASSERT_EQ(part.direction[i], interior ? whole.direction[i] : 0.0f) << x << "," << y;
            ASSERT_EQ(part.x[i], interior ? whole.x[i] : 0.0f) << x << "," << y;
          }
        }
    }
}

}  // namespace
