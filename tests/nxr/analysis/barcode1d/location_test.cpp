// Location's orientation and centre against a plain scan of every ROI pixel:
// the located values must not depend on how location walks the planes,
// wherever the symbol lies in the frame and however the ROI cuts it. The
// extents across the bars against the symbol's own dark pixels.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/analysis/barcode2d/barcode_images.h"
#include "support/textured_barcode_frame.h"

namespace {

using nxr::barcode1d::BarCode1DStructure;

struct Expected {
  int status;
  float theta, cx, cy;
};

// Every pixel of the ROI in row order, as the orientation and centre are
// defined: the largest magnitude, the edge threshold, the histogram of the
// edge pixels' directions and the weighted mean of the dominant bin's.
Expected ScanEveryPixel(const BarCode1DStructure& tool, int width, const ROI& roi) {
  const auto magnitude = [&](int x, int y) {
    return tool.magnitude[static_cast<std::size_t>(y) * width + x];
  };
  float largest = 0.0f;
  for (int y = roi.bottom; y <= roi.top; ++y)
    for (int x = roi.left; x <= roi.right; ++x) largest = std::max(largest, magnitude(x, y));
  if (largest == 0.0f) return {NXR_1DBARCODE_NO_EDGE, 0.0f, 0.0f, 0.0f};
  const float tau = largest * tool.calculation.minimumEdgeMagnitude;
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
    const BarCode1DStructure& tool =
        *static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure);
    const Expected expected = ScanEveryPixel(tool, look.width, ROI{0, look.height - 1, look.width - 1, 0});
    ASSERT_EQ(expected.status, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.theta),
              std::bit_cast<std::uint32_t>(expected.theta));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cx), std::bit_cast<std::uint32_t>(expected.cx));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tool.location.cy), std::bit_cast<std::uint32_t>(expected.cy));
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
// counts before it looks for a gap, and it goes on to the ROI's edge.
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
    const nxr::barcode1d::Location& l =
        static_cast<BarCode1DStructure*>(image->slots[nxr::kBarcode1D].structure)->location;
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

}  // namespace
