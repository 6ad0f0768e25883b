// The prepared plane the sampler reads: each pixel's level answers "is it
// at or below the threshold" as the grey value itself would, for every
// grayscale variable and threshold, and only the region is written. Over
// random planes, the edge scans agree with a scan that reads every point on
// its own, and the module votes with a plain count of each window's pixels.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/analysis/barcode2d/barcode_images.h"
#include "nxr/core/grayscale.h"

namespace {

using nxr::barcode2d::Vec;

class DataMatrixPlane : public nxrtest::Library {};

TEST_F(DataMatrixPlane, LevelsDecideDarknessAsTheGreyValues) {
  // Wider than the stretches the preparation converts at once, and not a
  // multiple of sixteen, so stretch ends and row ends both occur.
  constexpr int kWidth = 1131, kHeight = 4;
  std::vector<RgbColor> colours;
  for (int c = 0; c < 8; ++c)  // the colour cube's corners: each variable's extremes
    colours.push_back(RgbColor{static_cast<unsigned char>(c & 1 ? 255 : 0),
                               static_cast<unsigned char>(c & 2 ? 255 : 0),
                               static_cast<unsigned char>(c & 4 ? 255 : 0)});
  for (int v = 0; v < 256; ++v)
    colours.push_back(RgbColor{static_cast<unsigned char>(v), static_cast<unsigned char>(v),
                               static_cast<unsigned char>(v)});
  std::mt19937 rng(57);
  while (colours.size() < static_cast<std::size_t>(kWidth * kHeight))
    colours.push_back(RgbColor{static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                               static_cast<unsigned char>(rng())});
  std::vector<unsigned char> rgb;
  for (const RgbColor& c : colours) rgb.insert(rgb.end(), {c.R, c.G, c.B});
  nxrtest::Image image = nxrtest::MakeImage(kWidth, kHeight);
  ASSERT_EQ(NXR_SetImageData(image.get(), rgb.data(), kWidth, kHeight), 0);
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
  const ROI whole{0, kHeight - 1, kWidth - 1, 0};
  ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &whole), 0);
  nxr::barcode2d::BarCode2DStructure* tool = nullptr;
  ASSERT_EQ(nxr::barcode2d::FindTool(image.get(), &tool), 0);
  for (int selector = 0; selector < 8; ++selector) {
    SCOPED_TRACE("selector " + std::to_string(selector));
    ASSERT_EQ(NXR_2DBarCodeSetGrayscaleVar(image.get(), selector), 0);
    ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
    // The values as a plane of floats holds them.
    std::vector<float> values(colours.size());
    ASSERT_EQ(nxr::ConvertRoiToGrayscalePlane(image.get(), selector, values.data(), &whole), 0);
    int wrong = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const float value = values[i];
      const int level = tool->plane[i];
      for (int t = 0; t < 256; ++t) wrong += (t >= level) != (static_cast<float>(t) >= value);
    }
    EXPECT_EQ(wrong, 0);
  }

  // A region leaves the levels around it as they were.
  std::fill(tool->plane.begin(), tool->plane.end(), std::uint8_t{77});
  ASSERT_EQ(NXR_2DBarCodeSetGrayscaleVar(image.get(), 0), 0);
  tool->roi = nxr::RoiRecord{1, 517, 1, 1040, 0};
  ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      const bool inside = x >= 517 && x <= 1040 && y <= 1;
      ASSERT_EQ(tool->plane[i], inside ? colours[i].R : 77) << x << "," << y;
    }
}

bool PlainDark(const nxr::barcode2d::BarCode2DStructure& tool, const ImageBuffer& image, Vec p) {
  const auto column = static_cast<std::size_t>(std::floor(p.x + 0.5f));
  const auto row = static_cast<std::size_t>(std::floor(p.y + 0.5f));
  return tool.params.threshold >= static_cast<float>(tool.plane[row * image.width + column]);
}

struct PlainScan {
  int count = 1;
  float sum = 0.0f, minimum = 0.0f, maximum = 0.0f;
};

// The edge scan point by point: every point checked and its colour read,
// each run measured from its first point to its last; run carries over.
int PlainEdgeScan(const nxr::barcode2d::BarCode2DStructure& tool, const ImageBuffer& image, Vec a,
                  Vec toward, Vec far, Vec farToward, float& run, PlainScan* best) {
  using nxr::barcode2d::Length;
  using nxr::barcode2d::Unit;
  const float length = Length(toward - a);
  Vec inward, farInward;
  if (!Unit(toward - a, &inward)) return NXR_2DBARCODE_NOT_LOCATED;
  *best = PlainScan{1, 0.0f, 0.0f, length};
  for (int i = 0; i <= static_cast<int>(std::floor(length * 0.0625f)); ++i) {
    if (!Unit(farToward - far, &farInward)) return NXR_2DBARCODE_NOT_LOCATED;
    const Vec s = a + inward * static_cast<float>(i);
    const Vec t = far + farInward * static_cast<float>(i);
    Vec along;
    if (!Unit(t - s, &along)) return NXR_2DBARCODE_NOT_LOCATED;
    const float distance = Length(t - s);
    if (!nxr::barcode2d::PixelInside(tool, image, s.x, s.y)) return NXR_2DBARCODE_OUTSIDE;
    PlainScan line;
    bool colour = PlainDark(tool, image, s);
    Vec runStart = s, runLast = s;
    bool more = false;  // the run holds points past its first
    for (int j = 1; static_cast<float>(j) <= distance; ++j) {
      const Vec q = s + along * static_cast<float>(j);
      if (!nxr::barcode2d::PixelInside(tool, image, q.x, q.y)) return NXR_2DBARCODE_OUTSIDE;
      const bool dark = PlainDark(tool, image, q);
      if (dark == colour) {
        runLast = q;
        more = true;
        continue;
      }
      if (more) run = Length(runLast - runStart);
      more = false;
      if (line.minimum == 0.0f || line.minimum > run) line.minimum = run;
      if (run > line.maximum) line.maximum = run;
      if (j != 1) {
        run = Length(q - runStart);
        ++line.count;
        line.sum += run;
      }
      colour = dark;
      runStart = q;
    }
    if (more) run = Length(runLast - runStart);
    if (best->maximum - best->minimum > line.maximum - line.minimum && 2.0f * line.maximum >= run)
      *best = line;
  }
  return NXR_OK;
}

// The parse results of the two edge scans, plain; 0 when both ran.
int PlainScans(const nxr::barcode2d::BarCode2DStructure& tool, const ImageBuffer& image,
               BarCode2DParsingResults* parse) {
  const BarCode2DLocationInfo& l = tool.location;
  const Vec p0 = nxr::barcode2d::ToVec(l.firstEnd), p1 = nxr::barcode2d::ToVec(l.secondEnd);
  const Vec c = nxr::barcode2d::ToVec(l.corner), p3 = nxr::barcode2d::ToVec(l.oppositeCorner);
  float run = 0.0f;
  PlainScan columns, rows;
  if (const int s = PlainEdgeScan(tool, image, p0, c, p3, p1, run, &columns)) return s;
  parse->columns = columns.count;
  parse->horizontalPitch =
      columns.count > 1 ? columns.sum / static_cast<float>(columns.count - 1) : 0.0f;
  parse->columnScanMaximumRun = columns.maximum;
  parse->columnScanMinimumRun = columns.minimum;
  if (const int s = PlainEdgeScan(tool, image, p1, c, p3, p0, run, &rows)) return s;
  parse->rows = rows.count;
  parse->verticalPitch = rows.count > 1 ? rows.sum / static_cast<float>(rows.count - 1) : 0.0f;
  parse->rowScanMaximumRun = rows.maximum;
  parse->rowScanMinimumRun = rows.minimum;
  return NXR_OK;
}

// The grid a plain count gives: every pixel of every window checked and
// counted on its own. The status is that of the first window reaching
// outside the region, if any.
int PlainVotes(const nxr::barcode2d::BarCode2DStructure& tool, const ImageBuffer& image,
               std::string* grid) {
  using nxr::barcode2d::Vec;
  const BarCode2DParsingResults& parse = tool.parse;
  const float hp = parse.horizontalPitch, vp = parse.verticalPitch;
  nxr::barcode2d::CornerModules m;
  if (const int s = nxr::barcode2d::ComputeCornerModuleCentres(tool.location, hp, vp, &m)) return s;
  int half = tool.params.windowHalfSize;
  if (tool.params.windowMode == 0) {
    int side = static_cast<int>(std::floor(std::min(hp, vp) * tool.params.windowFraction));
    if (side % 2 == 0 && side != 0) side -= 1;
    half = static_cast<int>(std::floor(side * 0.5));
  }
  grid->clear();
  for (int i = 0; i < parse.rows; ++i) {
    Vec rs, re, along;
    if (const int s = nxr::barcode2d::ModuleRow(m, vp, i, &rs, &re)) return s;
    if (!nxr::barcode2d::Unit(re - rs, &along)) return NXR_2DBARCODE_NOT_LOCATED;
    for (int j = 0; j < parse.columns; ++j) {
      const Vec p = rs + along * (static_cast<float>(j) * hp);
      int dark = 0, all = 0;
      for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
          const float x = p.x + static_cast<float>(dx), y = p.y + static_cast<float>(dy);
          if (!nxr::barcode2d::PixelInside(tool, image, x, y)) return NXR_2DBARCODE_OUTSIDE;
          dark += PlainDark(tool, image, Vec{x, y});
          ++all;
        }
      *grid += static_cast<float>(dark) >= static_cast<float>(all) * tool.params.darkFraction ? '1'
                                                                                              : '0';
    }
  }
  return NXR_OK;
}

TEST_F(DataMatrixPlane, SamplingAgreesWithAPlainScanAndCount) {
  std::mt19937 rng(5757);
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
  };
  int voted = 0, outside = 0, stopped = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int w = 20 + static_cast<int>(rng() % 100), h = 20 + static_cast<int>(rng() % 100);
    nxrtest::Image image = nxrtest::MakeImage(w, h);
    ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
    nxr::barcode2d::BarCode2DStructure* tool = nullptr;
    ASSERT_EQ(nxr::barcode2d::FindTool(image.get(), &tool), 0);
    // The whole image, a region inside it, or one reaching past it.
    switch (rng() % 3) {
      case 0:
        tool->roi = nxr::RoiRecord{};
        break;
      case 1:
        tool->roi = nxr::RoiRecord{1, 3, h - 4, w - 6, 2};
        break;
      default:
        tool->roi = nxr::RoiRecord{1, -3, h + 5, w + 2, -1};
        break;
    }
    // Random levels, in patches of random size so that the edge scans find
    // runs of several pixels and module pitches vary.
    const int patch = 1 + static_cast<int>(rng() % 6);
    std::vector<std::uint8_t> patches(static_cast<std::size_t>(w) * h);
    for (auto& level : patches) level = static_cast<std::uint8_t>(rng());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        tool->plane[static_cast<std::size_t>(y) * w + x] = patches[(y / patch) * w + x / patch];
    tool->params.threshold = static_cast<int>(rng() % 256);
    tool->params.windowMode = static_cast<int>(rng() % 2);
    tool->params.windowHalfSize = static_cast<int>(rng() % 6);
    tool->params.windowFraction = uniform(0.0f, 1.0f);
    tool->params.darkFraction = uniform(0.0f, 1.0f);
    // A parallelogram about the image's middle, its sides at any angle; the
    // larger ones reach the region's edges.
    const float shortest = static_cast<float>(std::min(w, h));
    const float angle = uniform(0.0f, 6.2832f);
    const float across = uniform(0.2f, 0.65f) * shortest, up = uniform(0.2f, 0.65f) * shortest;
    const Vec u{std::cos(angle) * across, std::sin(angle) * across};
    const Vec v{-std::sin(angle) * up, std::cos(angle) * up};
    const Vec corner =
        Vec{0.5f * w + uniform(-3.0f, 3.0f), 0.5f * h + uniform(-3.0f, 3.0f)} - (u + v) * 0.5f;
    BarCode2DLocationInfo& location = tool->location;
    location.located = 1;
    location.corner = nxr::barcode2d::ToPoint(corner);
    location.firstEnd = nxr::barcode2d::ToPoint(corner + v);
    location.secondEnd = nxr::barcode2d::ToPoint(corner + u);
    location.oppositeCorner = nxr::barcode2d::ToPoint(corner + u + v);

    BarCode2DParsingResults scanned{};
    const int scanStatus = PlainScans(*tool, *image, &scanned);
    const int status = nxr::barcode2d::SampleModuleGrid(image.get(), *tool);
    const BarCode2DParsingResults& parse = tool->parse;
    EXPECT_EQ(
        std::tie(parse.columns, parse.rows, parse.horizontalPitch, parse.verticalPitch,
                 parse.columnScanMaximumRun, parse.columnScanMinimumRun, parse.rowScanMaximumRun,
                 parse.rowScanMinimumRun),
        std::tie(scanned.columns, scanned.rows, scanned.horizontalPitch, scanned.verticalPitch,
                 scanned.columnScanMaximumRun, scanned.columnScanMinimumRun,
                 scanned.rowScanMaximumRun, scanned.rowScanMinimumRun));
    if (scanStatus != NXR_OK) {
      ASSERT_EQ(status, scanStatus);
      ++stopped;
      continue;
    }
    if (tool->parse.moduleGrid == nullptr) {  // no corner module centres
      ASSERT_NE(status, NXR_OK);
      continue;
    }
    std::string expected;
    const int expectedStatus = PlainVotes(*tool, *image, &expected);
    ASSERT_EQ(status, expectedStatus);
    if (status == NXR_OK) {
      ASSERT_EQ(std::string(tool->grid.begin(), tool->grid.end()), expected);
      ++voted;
    } else {
      ++outside;
    }
  }
  // Each outcome occurs often enough to mean something.
  EXPECT_GT(voted, 500);
  EXPECT_GT(outside, 30);
  EXPECT_GT(stopped, 30);
}

}  // namespace
