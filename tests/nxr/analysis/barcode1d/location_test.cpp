// Location's orientation and centre against a plain scan of every ROI pixel:
// the located values must not depend on how location walks the planes,
// wherever the symbol lies in the frame and however the ROI cuts it. The
// extents across the bars against the symbol's own dark pixels, those along
// them against a plain walk that sums each segment sample by sample.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/analysis/barcode2d/barcode_images.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/row_bands.h"
#include "nxr/kernels/gradient.h"
#include "support/textured_barcode_frame.h"

namespace {

using nxr::barcode1d::BarCode1DStructure;

// Location makes only the magnitudes it reads; the plain scans read them
// all, made here (a magnitude is the same whenever it is made).
void MakeEveryMagnitude(BarCode1DStructure& tool, int width, int height) {
  nxr::barcode1d::MakeMagnitudeBlocks(tool, width, height, 0, width - 1, 0, height - 1);
}

struct Expected {
  int status;
  float theta, cx, cy;
};

// Every pixel of the ROI in row order, as the orientation and centre are
// defined: the largest magnitude, the edge threshold, the histogram of the
// edge pixels' directions and the weighted mean of the dominant bin's.
// The edge threshold over the ROI, 0 when the ROI has no edge.
float EdgeThreshold(const BarCode1DStructure& tool, int width, const ROI& roi) {
  float largest = 0.0f;
  for (int y = roi.bottom; y <= roi.top; ++y)
    for (int x = roi.left; x <= roi.right; ++x)
      largest = std::max(largest, tool.magnitude[static_cast<std::size_t>(y) * width + x]);
  return largest * tool.calculation.minimumEdgeMagnitude;
}

Expected ScanEveryPixel(const BarCode1DStructure& tool, int width, const ROI& roi) {
  const auto magnitude = [&](int x, int y) {
    return tool.magnitude[static_cast<std::size_t>(y) * width + x];
  };
  const float tau = EdgeThreshold(tool, width, roi);
  if (tau == 0.0f) return {NXR_1DBARCODE_NO_EDGE, 0.0f, 0.0f, 0.0f};
  const int bins = tool.calculation.orientationBins;
  const float binWidth = static_cast<float>(std::numbers::pi) / static_cast<float>(bins);
  const bool sobel = tool.preparedOperator != 1;
  const auto rawBin = [&](int x, int y) {
    const float direction = sobel ? nxr::barcode1d::SobelDirection(tool, width, x, y)
                                  : tool.direction[static_cast<std::size_t>(y) * width + x];
    return static_cast<int>(direction / binWidth);
  };
  std::vector<float> histogram(static_cast<std::size_t>(bins), 0.0f);
  for (int y = roi.bottom; y <= roi.top; ++y)
    for (int x = roi.left; x <= roi.right; ++x)
      if (magnitude(x, y) > tau) histogram[rawBin(x, y) % bins] += magnitude(x, y);
  const int dominant =
      static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  double sx = 0.0, sy = 0.0, sm = 0.0;
  for (int y = roi.bottom; y <= roi.top; ++y)
    for (int x = roi.left; x <= roi.right; ++x)
      if (magnitude(x, y) > tau && rawBin(x, y) == dominant) {
        sx += static_cast<double>(x) * magnitude(x, y);
        sy += static_cast<double>(y) * magnitude(x, y);
        sm += magnitude(x, y);
      }
  const float theta = static_cast<float>(dominant) * binWidth;
  if (!(sm > 1e-10)) return {NXR_1DBARCODE_NO_DOMINANT_EDGE, theta, 0.0f, 0.0f};
  return {NXR_OK, theta, static_cast<float>(sx / sm), static_cast<float>(sy / sm)};
}

// The magnitudes above tau sampled along a segment, one sample at a time
// in float, as the walks along the bars define their sum.
float PlainSegmentSum(const BarCode1DStructure& tool, int width, int height, int x1, int y1, int x2,
                      int y2, float tau) {
  const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
  const int n = static_cast<int>(std::sqrt(dx * dx + dy * dy)) + 1;
  if (n <= 1) return 0.0f;
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    const int x = static_cast<int>(static_cast<float>(x1) + f * dx + 0.5f);
    const int y = static_cast<int>(static_cast<float>(y1) + f * dy + 0.5f);
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    const float m = tool.magnitude[static_cast<std::size_t>(y) * width + x];
    if (m > tau) sum += m;
  }
  return sum;
}

// The extents along the bars (backward, forward) of the located band, each
// segment summed by PlainSegmentSum.
std::pair<float, float> PlainHeights(const BarCode1DStructure& tool, int width, int height, const ROI& roi) {
  const nxr::barcode1d::Location& l = tool.location;
  const float tau = EdgeThreshold(tool, width, roi);
  const float d = l.theta + static_cast<float>(std::numbers::pi) / 2.0f;
  const float c = std::cos(d), s = std::sin(d);
  const float bx = l.cx + l.widthBackward * c, by = l.cy - l.widthBackward * s;
  const float fx = l.cx - l.widthForward * c, fy = l.cy + l.widthForward * s;
  const float reference = PlainSegmentSum(tool, width, height, static_cast<int>(bx), static_cast<int>(by),
                                          static_cast<int>(fx), static_cast<int>(fy), tau) *
                          tool.calculation.heightFraction;
  const auto inside = [&](float x, float y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return ix >= roi.left + 1 && ix <= roi.right - 1 && iy >= roi.bottom + 1 && iy <= roi.top - 1;
  };
  const auto walk = [&](int sign) {
    for (int k = 1;; ++k) {
      const float kx = static_cast<float>(sign * k) * s, ky = static_cast<float>(sign * k) * c;
      const bool stop = !inside(bx + kx, by + ky) && !inside(fx + kx, fy + ky) && !inside(l.cx + kx, l.cy + ky);
      const float sum = PlainSegmentSum(tool, width, height, static_cast<int>(bx + kx), static_cast<int>(by + ky),
                                        static_cast<int>(fx + kx), static_cast<int>(fy + ky), tau);
      if (sum < reference || stop) return static_cast<float>(k);
    }
  };
  return {walk(-1), walk(+1)};
}

class LinearLocation : public nxrtest::Library {};

TEST_F(LinearLocation, OrientationAndCentreMatchAPlainScanOfTheRoi) {
  // A turned, blurred and noisy symbol pasted into a frame's corners, so that
  // it meets the ROI's last columns and rows; the ROIs' widths are not
  // multiples of any block size, one is narrower than the symbol, one cuts
  // a block of columns between the square and the symbol.
  const cv::Mat symbol = barcodetest::Render(barcodetest::LoadFixture("c39_ABC"),
                                             {3.0, 30.0, 0.7, 4.0, 4, 3.0});
  struct Place {
    const char* name;
    int x, y;  // top-left corner of the symbol, top row first
  };
  const int w = 301, h = 203;
  const Place places[] = {{"top left", 0, 0},
                          {"bottom right", w - symbol.cols, h - symbol.rows},
                          {"middle", (w - symbol.cols) / 2, (h - symbol.rows) / 2}};
  // A sharp dark square near the bottom-left corner, stronger than any edge
  // of the blurred symbol: inside the first ROI, left of the fourth.
  const cv::Rect square(5, h - 15, 12, 12);
  const ROI rois[] = {{0, h - 1, w - 1, 0}, {3, h - 4, w - 6, 2}, {w - 45, h - 1, w - 1, 0},
                      {30, h - 1, w - 1, 0}};
  for (const Place& place : places) {
    cv::Mat frame(h, w, CV_8UC1, cv::Scalar(255));
    symbol.copyTo(frame(cv::Rect(place.x, place.y, symbol.cols, symbol.rows)));
    frame(square).setTo(cv::Scalar(0));
    nxrtest::Image image = barcodetest::ToImage(frame);
    ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
    BarCode1DStructure& tool =
        *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
    for (const ROI& roi : rois)
      for (int op : {0, 1, 3}) {
        SCOPED_TRACE(std::string(place.name) + ", ROI from x " + std::to_string(roi.left) +
                     ", operator " + std::to_string(op));
        ASSERT_EQ(NXR_1DBarCodeSetROI(image.get(), &roi), 0);
        BarCode1DCalculationParams c{};
        ASSERT_EQ(NXR_1DBarCodeGetCalculationParams(image.get(), &c), 0);
        c.gradientOperator = op;
        ASSERT_EQ(NXR_1DBarCodeSetCalculationParams(image.get(), &c), 0);
        ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
        const int status = NXR_1DBarCodeLocateBarcode(image.get());
        MakeEveryMagnitude(tool, w, h);
        const Expected expected = ScanEveryPixel(tool, w, roi);
        ASSERT_EQ(status, expected.status);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.theta),
                  std::bit_cast<std::uint32_t>(expected.theta));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cx),
                  std::bit_cast<std::uint32_t>(expected.cx));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cy),
                  std::bit_cast<std::uint32_t>(expected.cy));
      }
  }
}

// A dark square's edges across and along the rows give two direction bins
// the same magnitudes: sharp, their sums tie exactly and the first bin is
// the dominant one; blurred, the sums differ only by the rounding of their
// order, which location must follow as the plain scan does.
TEST_F(LinearLocation, NearlyTiedDirectionBinsAreDecidedAsAPlainScan) {
  for (const double blur : {0.0, 0.8, 1.7}) {
    for (const int side : {12, 21}) {
      SCOPED_TRACE("blur " + std::to_string(blur) + ", side " + std::to_string(side));
      cv::Mat frame(64, 80, CV_8UC1, cv::Scalar(230));
      frame(cv::Rect(30, 20, side, side)).setTo(cv::Scalar(40));
      if (blur > 0.0) cv::GaussianBlur(frame, frame, cv::Size(), blur);
      nxrtest::Image image = barcodetest::ToImage(frame);
      ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
      ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
      const int status = NXR_1DBarCodeLocateBarcode(image.get());
      BarCode1DStructure& tool =
          *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
      MakeEveryMagnitude(tool, frame.cols, frame.rows);
      const Expected expected = ScanEveryPixel(tool, frame.cols, ROI{0, frame.rows - 1, frame.cols - 1, 0});
      ASSERT_EQ(status, expected.status);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.theta), std::bit_cast<std::uint32_t>(expected.theta));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cx), std::bit_cast<std::uint32_t>(expected.cx));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cy), std::bit_cast<std::uint32_t>(expected.cy));
    }
  }
}

// A Code 39 symbol on a woven, grainy surface, softened by the lens, near
// the top, in the middle and near the bottom of a 1280 x 1024 frame: the
// surface stays under the edge threshold but tilts nearly every edge pixel
// of the symbol off the grid's axes, so nearly every direction bin is a
// guessed one. Location's orientation and centre are the plain scan's, and
// the symbol reads across the located band.
TEST_F(LinearLocation, TexturedFramesLocateAsAPlainScanAndRead) {
  const cv::Mat fixture = barcodetest::LoadFixture("c39_long");
  for (int place = 0; place < 3; ++place) {
    SCOPED_TRACE("place " + std::to_string(place));
    qntest::TexturedFrameLook look;
    look.place = place;
    nxrtest::Image image = barcodetest::ToImage(qntest::TexturedBarcodeFrame(fixture, look));
    ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
    BarCode1DSymbologyParams symbology{};
    ASSERT_EQ(NXR_1DBarCodeGetSymbologyParams(image.get(), &symbology), 0);
    symbology.symbology = 1;
    ASSERT_EQ(NXR_1DBarCodeSetSymbologyParams(image.get(), &symbology), 0);
    ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
    ASSERT_EQ(NXR_1DBarCodeLocateBarcode(image.get()), 0);
    BarCode1DStructure& tool =
        *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
    MakeEveryMagnitude(tool, look.width, look.height);
    const Expected expected = ScanEveryPixel(tool, look.width, ROI{0, look.height - 1, look.width - 1, 0});
    ASSERT_EQ(expected.status, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.theta),
              std::bit_cast<std::uint32_t>(expected.theta));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cx), std::bit_cast<std::uint32_t>(expected.cx));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cy), std::bit_cast<std::uint32_t>(expected.cy));
    const auto [backward, forward] =
        PlainHeights(tool, look.width, look.height, ROI{0, look.height - 1, look.width - 1, 0});
    EXPECT_EQ(tool.location.heightBackward, backward);
    EXPECT_EQ(tool.location.heightForward, forward);
    char text[64] = "";
    float score = 0.0f;
    EXPECT_EQ(NXR_1DBarCodeReadBarcode(image.get(), text, sizeof text, &score), 0);
    EXPECT_STREQ(text, "*PN-7734.A*");
  }
}

// The walk across the bars ends in each quiet zone: past the symbol's last
// dark pixel on that side, and short of the quiet zone's far side. The
// symbols lie in a wide white margin, so a walk that runs on is seen too.
// Narrow elements a few pixels wide merge into long edge runs, upright or
// turned; at module 2, or 3 turned, they leave fewer runs than the walk
// counts before it looks for a gap, and it goes on to the ROI's edge. The
// extents along the bars are the plain walk's, upright or turned.
TEST_F(LinearLocation, WidthExtentsEndInTheQuietZones) {
  struct Case {
    const char* fixture;
    double module, angle;
  };
  const Case cases[] = {
      {"c39_long", 3.0, 0.0},      {"c39_long", 3.0, 90.0},      {"c39_long", 3.0, 180.0},
      {"c39_long", 4.0, 30.0},     {"c39_long", 5.0, -20.0},     {"c39_long", 6.0, 45.0},
      {"c39_long", 8.0, 0.0},      {"c39_ABC", 3.0, 0.0},        {"c39_ABC", 6.0, -20.0},
      {"i25_12345678", 3.0, 0.0},  {"i25_12345678", 3.0, 180.0}, {"i25_12345678", 5.0, 90.0},
      {"i25_12345678", 4.0, 45.0},
  };
  constexpr double kQuietModules = 10.0;  // each fixture's quiet zone
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.fixture) + " module " + std::to_string(k.module) + " angle " +
                 std::to_string(k.angle));
    barcodetest::Rendering r{k.module, k.angle, 0.7, 0.0, 80, 8.0};
    const cv::Mat picture = barcodetest::Render(barcodetest::LoadFixture(k.fixture), r);
    nxrtest::Image image = barcodetest::ToImage(picture);
    ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
    ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
    ASSERT_EQ(NXR_1DBarCodeLocateBarcode(image.get()), 0);
    BarCode1DStructure& tool =
        *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
    MakeEveryMagnitude(tool, picture.cols, picture.rows);
    const nxr::barcode1d::Location& l = tool.location;
    const auto heights =
        PlainHeights(tool, picture.cols, picture.rows, ROI{0, picture.rows - 1, picture.cols - 1, 0});
    EXPECT_EQ(l.heightBackward, heights.first);
    EXPECT_EQ(l.heightForward, heights.second);
    // The forward walk's direction in grid coordinates (y up); the dark
    // pixels' farthest reach along it on either side of the centre.
    const double d = static_cast<double>(l.theta) + std::numbers::pi / 2.0;
    const double ux = -std::cos(d), uy = std::sin(d);
    double forward = 0.0, backward = 0.0;
    for (int row = 0; row < picture.rows; ++row)
      for (int x = 0; x < picture.cols; ++x)
        if (picture.at<unsigned char>(row, x) < 128) {
          const double along = (x - l.cx) * ux + (picture.rows - 1 - row - l.cy) * uy;
          forward = std::max(forward, along);
          backward = std::max(backward, -along);
        }
    const double quiet = kQuietModules * k.module;
    EXPECT_GT(l.widthForward, forward);
    EXPECT_LT(l.widthForward, forward + quiet);
    EXPECT_GT(l.widthBackward, backward);
    EXPECT_LT(l.widthBackward, backward + quiet);
  }
}

// With a Sobel operator the preparation bounds each block's largest
// magnitude from the grey plane quantised, and location makes the
// magnitudes of the blocks it reads. Each bound lies at or above the block's
// maximum of the plain operator over the grey plane, |gx| + |gy| (one of
// them for the horizontal and the vertical operator), 0 on the border rows
// and columns, and within the stated spread of it; each magnitude once made
// is the plain operator's. Grey frames and colour ones (the luminance and
// the hue, fractional grey values anywhere in 0 .. 255); frames narrower
// and wider than a block, last blocks cut short, the smallest images; the
// kernel gradient prepared first leaves its own magnitudes everywhere. The
// preparation goes in row bands: one thread or three, the same.
TEST_F(LinearLocation, MagnitudesAndBlockBoundsAgreeWithThePlainOperators) {
  struct Size {
    int w, h, threads, selector;  // selector -1: a grey frame
  };
  struct RestoreThreads {
    int threads = nxr::ThreadsInUse();
    ~RestoreThreads() { nxr::SetThreadsInUse(threads); }
  } restore;
  cv::RNG rng(7);
  for (const Size size : {Size{1300, 37, 1, -1}, Size{1300, 150, 3, -1}, Size{2049, 20, 1, -1},
                          Size{1024, 6, 3, -1}, Size{70, 9, 1, -1}, Size{64, 4, 1, -1}, Size{4, 5, 1, -1},
                          Size{333, 41, 3, NXR_GRAY_LUMINANCE}, Size{129, 17, 1, NXR_GRAY_HUE}}) {
    const int w = size.w, h = size.h;
    nxr::SetThreadsInUse(size.threads);
    nxrtest::Image image = nxrtest::MakeImage(w, h);
    if (size.selector < 0) {
      cv::Mat frame(h, w, CV_8UC1);
      rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
      image = barcodetest::ToImage(frame);
    } else {
      std::vector<unsigned char> rgb(static_cast<std::size_t>(3) * w * h);
      for (unsigned char& c : rgb) c = static_cast<unsigned char>(rng.uniform(0, 256));
      ASSERT_EQ(NXR_SetImageData(image.get(), rgb.data(), w, h), 0);
    }
    ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
    if (size.selector >= 0) { ASSERT_EQ(NXR_1DBarCodeSetGrayscaleVar(image.get(), size.selector), 0); }
    BarCode1DStructure& tool = *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
    for (const int op : {1, 0, 2, 3}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", operator " + std::to_string(op) + ", " +
                   std::to_string(size.threads) + " threads, selector " + std::to_string(size.selector));
      BarCode1DCalculationParams c{};
      ASSERT_EQ(NXR_1DBarCodeGetCalculationParams(image.get(), &c), 0);
      c.gradientOperator = op;
      ASSERT_EQ(NXR_1DBarCodeSetCalculationParams(image.get(), &c), 0);
      ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
      NXR_1DBarCodeLocateBarcode(image.get());  // noise: any outcome
      if (op == 1) continue;
      const auto grey = [&](int x, int y) { return tool.grey[static_cast<std::size_t>(y) * w + x]; };
      const auto plain = [&](int x, int y) {
        if (w < 3 || y < 1 || y > h - 2 || x < 1 || x > w - 2) return 0.0f;
        const float gy = (grey(x - 1, y + 1) + 2.0f * grey(x, y + 1) + grey(x + 1, y + 1)) -
                         (grey(x - 1, y - 1) + 2.0f * grey(x, y - 1) + grey(x + 1, y - 1));
        const float gx = (grey(x + 1, y - 1) + 2.0f * grey(x + 1, y) + grey(x + 1, y + 1)) -
                         (grey(x - 1, y - 1) + 2.0f * grey(x - 1, y) + grey(x - 1, y + 1));
        return op == 2 ? std::fabs(gx) : op == 3 ? std::fabs(gy) : std::fabs(gy) + std::fabs(gx);
      };
      const int blocks = nxr::GradientBlocksPerRow(w);
      ASSERT_EQ(tool.magnitudeBlockSpread, 2.0f * nxr::SobelQuantisedSlack(op));
      ASSERT_LE(tool.magnitudeBlockSpread, op == 0 ? 0.6f : 0.3f);
      for (int y = 0; y < h; ++y)
        for (int b = 0; b < blocks; ++b) {
          float largest = 0.0f;
          for (int x = b * 64; x < std::min(w, b * 64 + 64); ++x) largest = std::max(largest, plain(x, y));
          const float bound = tool.magnitudeBlockBounds[static_cast<std::size_t>(y) * blocks + b];
          ASSERT_GE(bound, largest) << "block " << b << " of row " << y;
          ASSERT_LE(bound - tool.magnitudeBlockSpread, largest) << "block " << b << " of row " << y;
        }
      MakeEveryMagnitude(tool, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(std::bit_cast<std::uint32_t>(tool.magnitude[static_cast<std::size_t>(y) * w + x]),
                    std::bit_cast<std::uint32_t>(plain(x, y)))
              << "at " << x << ", " << y;
    }
  }
}

// The quantised Sobel maxima: the AVX2 and AVX-512 kernels give the plain
// loop's, and over them the bound holds for the float operator's block
// maxima, within the spread. Rows of random grey values and of values a hair either side
// of the quantisation's ties, laid out so that the rounding errors line up
// with the operator's signs (rounded down right of a column and on the row
// above, up elsewhere), the extremes 0 and 255; every width around a block
// and the kernels' sixteen and thirty-two lanes.
TEST(QuantisedSobelBlockMaxima, KernelsAreThePlainLoopAndTheBoundHolds) {
  cv::RNG rng(11);
  const auto tie = [](int k, bool roundsDown) {
    const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(nxr::kQuantisedGreyScale);
    return std::nextafter(t, roundsDown ? 0.0f : 256.0f);
  };
  for (const int width : {1, 2, 3, 4, 17, 18, 19, 63, 64, 65, 66, 79, 80, 81, 130, 1300}) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      std::vector<float> rows[3];
      for (int r = 0; r < 3; ++r) {
        rows[r].resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
          const int k = rng.uniform(0, 255 * nxr::kQuantisedGreyScale);
          float& v = rows[r][static_cast<std::size_t>(x)];
          if (pattern == 0) v = rng.uniform(0.0f, 255.0f);
          if (pattern == 1) v = tie(k, rng.uniform(0, 2) == 1);
          if (pattern == 2) v = tie(x % 7 < 3 ? 40 * nxr::kQuantisedGreyScale : 200 * nxr::kQuantisedGreyScale,
                                    x % 7 >= 3 || r == 2);
          if (pattern == 3) v = (x + r) % 3 == 0 ? 0.0f : 255.0f;
        }
      }
      std::vector<std::int16_t> quantised[3];
      for (int r = 0; r < 3; ++r) {
        quantised[r].resize(static_cast<std::size_t>(width));
        nxr::QuantiseGreyRow(rows[r].data(), width, quantised[r].data());
      }
      for (const int op : {0, 2, 3}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", pattern " + std::to_string(pattern) + ", operator " +
                     std::to_string(op));
        const int blocks = nxr::GradientBlocksPerRow(width);
        std::vector<std::uint16_t> plain(static_cast<std::size_t>(blocks)), avx2(plain.size()),
            avx512(plain.size());
        nxr::SobelQuantisedBlockMaximaPlain(op, quantised[0].data(), quantised[1].data(), quantised[2].data(),
                                            width, plain.data());
        if (nxr::CpuHasAvx2()) {
          nxr::SobelQuantisedBlockMaximaAvx2(op, quantised[0].data(), quantised[1].data(), quantised[2].data(),
                                             width, avx2.data());
          EXPECT_EQ(avx2, plain);
        }
        if (nxr::CpuHasAvx512Bw()) {
          nxr::SobelQuantisedBlockMaximaAvx512(op, quantised[0].data(), quantised[1].data(),
                                               quantised[2].data(), width, avx512.data());
          EXPECT_EQ(avx512, plain);
        }
        const float* down = rows[0].data();
        const float* mid = rows[1].data();
        const float* up = rows[2].data();
        const float slack = nxr::SobelQuantisedSlack(op);
        for (int b = 0; b < blocks; ++b) {
          float largest = 0.0f;
          for (int j = std::max(1, b * 64); j <= std::min(width - 2, b * 64 + 63); ++j) {
            const float gy = (up[j - 1] + 2.0f * up[j] + up[j + 1]) - (down[j - 1] + 2.0f * down[j] + down[j + 1]);
            const float gx = (down[j + 1] + 2.0f * mid[j + 1] + up[j + 1]) -
                             (down[j - 1] + 2.0f * mid[j - 1] + up[j - 1]);
            largest = std::max(largest, op == 2 ? std::fabs(gx) : op == 3 ? std::fabs(gy)
                                                                            : std::fabs(gy) + std::fabs(gx));
          }
          const float bound =
              static_cast<float>(plain[static_cast<std::size_t>(b)]) / nxr::kQuantisedGreyScale + slack;
          EXPECT_GE(bound, largest) << "block " << b;
          EXPECT_LE(bound - 2.0f * slack, largest) << "block " << b;
        }
      }
    }
  }
}

// A block's strong columns as bits: the AVX-512 kernel gives the plain
// loop's, which sets exactly the columns above tau (ties to tau not), for
// every stretch of a block, cut anywhere, and no column past the last.
TEST(StrongColumns, KernelIsThePlainLoopAndMarksTheColumnsAboveTau) {
  cv::RNG rng(5);
  std::vector<float> row(200);
  for (float& m : row) m = static_cast<float>(rng.uniform(0, 8));  // many ties
  for (const float tau : {0.0f, 3.0f, 3.5f, 7.0f}) {
    for (int first = 0; first < 70; first += 3)
      for (int count = 1; count <= 64; ++count) {
        const int last = first + count - 1;
        std::uint64_t expected = 0;
        for (int i = 0; i < count; ++i)
          if (row[static_cast<std::size_t>(first + i)] > tau) expected |= std::uint64_t{1} << i;
        SCOPED_TRACE("tau " + std::to_string(tau) + ", columns " + std::to_string(first) + " .. " +
                     std::to_string(last));
        ASSERT_EQ(nxr::barcode1d::StrongColumnsPlain(row.data(), first, last, tau), expected);
        if (nxr::CpuHasAvx512F()) {
          ASSERT_EQ(nxr::barcode1d::StrongColumnsAvx512(row.data(), first, last, tau), expected);
        }
      }
  }
}

// A run's edge sum: the AVX-512 kernel and the plain loop (with a stride
// too) give the sum of exactly the samples above tau (ties to tau not),
// for runs of every length up to past a few vectors, starting anywhere,
// and read nothing past the run. The samples are multiples of 1/64 below
// 256, whose sums are exact in any order, so the three agree to the bit.
TEST(EdgeMagnitudeSum, KernelIsThePlainLoopAndAddsTheSamplesAboveTau) {
  cv::RNG rng(9);
  std::vector<float> samples(300);
  for (float& m : samples) m = static_cast<float>(rng.uniform(0, 16 * 64)) / 64.0f;
  for (int i = 0; i < 300; i += 7) samples[static_cast<std::size_t>(i)] = 8.0f;  // ties
  for (const float tau : {0.0f, 8.0f, 12.5f, 300.0f}) {
    for (int start = 0; start < 20; start += 3)
      for (int count = 0; count <= 70; ++count) {
        // A sentinel past the run, which no reader may add.
        std::vector<float> run(samples.begin() + start, samples.begin() + start + count);
        run.push_back(1000.0f);
        double expected = 0.0;
        for (int k = 0; k < count; ++k)
          if (run[static_cast<std::size_t>(k)] > tau) expected += run[static_cast<std::size_t>(k)];
        SCOPED_TRACE("tau " + std::to_string(tau) + ", start " + std::to_string(start) + ", count " +
                     std::to_string(count));
        ASSERT_EQ(nxr::barcode1d::EdgeMagnitudeSumPlain(run.data(), 1, count, tau), expected);
        if (nxr::CpuHasAvx512F()) {
          ASSERT_EQ(nxr::barcode1d::EdgeMagnitudeSumAvx512(run.data(), count, tau), expected);
        }
        double strided = 0.0;
        for (int k = 0; 3 * k < count; ++k)
          if (run[static_cast<std::size_t>(3 * k)] > tau) strided += run[static_cast<std::size_t>(3 * k)];
        ASSERT_EQ(nxr::barcode1d::EdgeMagnitudeSumPlain(run.data(), 3, (count + 2) / 3, tau), strided);
      }
  }
}

// Whether a segment's edge sum falls below a reference is decided as the
// float sum taken sample by sample decides it, also where that sum has lost
// most of its terms to rounding (a huge first term swallows the ones after
// it), along rows and columns either way, short and thousands of pixels
// long, off the grid's axes, and where the segment leaves the image on any
// side.
TEST(EdgeSumAlongASegment, IsBelowAReferenceExactlyWhenTheFloatSumInSampleOrderIs) {
  constexpr int w = 4200, h = 60;
  BarCode1DStructure tool;
  tool.magnitude.assign(static_cast<std::size_t>(w) * h, 0.0f);
  std::uint32_t seed = 12345;
  for (float& m : tool.magnitude) {
    seed = seed * 1664525u + 1013904223u;
    m = static_cast<float>(seed >> 8) * 0x1p-16f;  // 0 .. 256, at fine steps
  }
  auto at = [&](int x, int y) -> float& { return tool.magnitude[static_cast<std::size_t>(y) * w + x]; };
  // Row 5 and column 7: one term of 2^24 and ones after it, which the float
  // sum drops one by one going forward, and keeps going backward.
  for (int x = 10; x < w; ++x) at(x, 5) = 1.0f;
  at(10, 5) = 0x1p24f;
  for (int y = 0; y < h; ++y) at(7, y) = 1.0f;
  at(7, 3) = 0x1p24f;
  struct Segment {
    int x1, y1, x2, y2;
  };
  const Segment segments[] = {
      {10, 5, 299, 5},   {299, 5, 10, 5},   {10, 5, 400, 5},   {400, 5, 10, 5},   {-20, 5, 120, 5},
      {7, 3, 7, 59},     {7, 59, 7, 3},     {7, 3, 7, 90},     {7, 90, 7, -4},    {0, 60, 299, 60},
      {350, 0, 350, 59}, {10, 5, 290, 40},  {290, 40, 10, 5},  {-30, -30, 330, 90}, {5, 58, 200, 2},
      {7, 3, 8, 3},      {7, 3, 7, 3},      {0, -1, 299, -1},  {-1, 0, -1, 59},   {20, 5, 21, 6},
      {0, 8, 4097, 8},   {4097, 8, 0, 8},   {50, 9, 4147, 9},  {4300, 9, 203, 9}, {4199, 0, 4199, 80},
  };
  for (const float tau : {0.5f, 100.0f}) {
    for (const Segment& g : segments) {
      const float sum = PlainSegmentSum(tool, w, h, g.x1, g.y1, g.x2, g.y2, tau);
      const float inf = std::numeric_limits<float>::infinity();
      for (const float reference : {sum, std::nextafter(sum, inf), std::nextafter(sum, -inf), 0.0f,
                                    2.0f * sum + 1.0f, sum / 2.0f, sum + 120.0f, sum - 120.0f}) {
        SCOPED_TRACE("segment (" + std::to_string(g.x1) + ", " + std::to_string(g.y1) + ") to (" +
                     std::to_string(g.x2) + ", " + std::to_string(g.y2) + "), tau " + std::to_string(tau) +
                     ", sum " + std::to_string(sum) + ", reference " + std::to_string(reference));
        EXPECT_EQ(nxr::barcode1d::EdgeSumBelow(tool, w, h, g.x1, g.y1, g.x2, g.y2, tau, reference),
                  sum < reference);
      }
    }
  }
}

}  // namespace
