// The 2D barcode structure: parameters, the order of the checks, location
// failures, the text buffer, duplication and drawing.
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "nxr/analysis/barcode2d/barcode_images.h"

namespace {

using barcodetest::LoadFixture;
using barcodetest::Render;
using barcodetest::Rendering;

class DataMatrixTool : public nxrtest::Library {
 protected:
  // A 10 x 10 "A" symbol of 6-pixel modules with the structure, the whole
  // image as ROI and the plane prepared.
  nxrtest::Image Symbol() {
    nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture("dm_10x10_A"), Rendering{6.0}));
    const int w = NXR_GetImageWidth(image.get(), nullptr);
    const int h = NXR_GetImageHeight(image.get(), nullptr);
    EXPECT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
    const ROI roi{0, h - 1, w - 1, 0};
    EXPECT_EQ(NXR_2DBarCodeSetROI(image.get(), &roi), 0);
    EXPECT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
    return image;
  }
};

TEST_F(DataMatrixTool, CalculationParametersAreCheckedAsAWhole) {
  nxrtest::Image image = nxrtest::MakeImage(40, 30);
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
  BarCode2DCalculationParams p{};
  ASSERT_EQ(NXR_2DBarCodeGetCalculationParams(image.get(), &p), 0);
  EXPECT_EQ(p.threshold, 128);
  EXPECT_EQ(p.windowFraction, 0.5f);
  const BarCode2DCalculationParams defaults = p;
  struct Bad {
    const char* name;
    void (*spoil)(BarCode2DCalculationParams&);
  };
  const Bad bad[] = {
      {"threshold 256", [](BarCode2DCalculationParams& q) { q.threshold = 256; }},
      {"window mode 2", [](BarCode2DCalculationParams& q) { q.windowMode = 2; }},
      {"negative half-size", [](BarCode2DCalculationParams& q) { q.windowHalfSize = -1; }},
      {"fraction 1.5", [](BarCode2DCalculationParams& q) { q.windowFraction = 1.5f; }},
      {"dark fraction -0.1", [](BarCode2DCalculationParams& q) { q.darkFraction = -0.1f; }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    BarCode2DCalculationParams q = defaults;
    q.threshold = 100;
    b.spoil(q);
    EXPECT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &q), 14);
    ASSERT_EQ(NXR_2DBarCodeGetCalculationParams(image.get(), &p), 0);
    EXPECT_EQ(p.threshold, 128);
  }
  BarCode2DCalculationParams edges = defaults;
  edges.windowFraction = 0.0f;
  edges.darkFraction = 1.0f;
  EXPECT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &edges), 0);

  int status = -1;
  nxrtest::Image bare = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_2DBarCodeGetGrayscaleVar(bare.get(), &status), 3);
  EXPECT_EQ(status, 2330);
}

TEST_F(DataMatrixTool, LocationFailures) {
  nxrtest::Image image = Symbol();
  // Right after creation the ROI is all zeros, which the blob analysis refuses.
  nxrtest::Image fresh = barcodetest::ToImage(Render(LoadFixture("dm_10x10_A"), Rendering{6.0}));
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(fresh.get()), 0);
  EXPECT_EQ(NXR_2DBarCodeLocateBarcode(fresh.get()), 15);

  // An ROI that cuts off the symbol's fourth corner.
  const ROI cut{0, 50, 40, 0};
  ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &cut), 0);
  BarCode2DCalculationParams p{};
  NXR_2DBarCodeGetCalculationParams(image.get(), &p);
  p.removeLeftBorder = p.removeRightBorder = p.removeTopBorder = p.removeBottomBorder = 0;
  ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
  EXPECT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), NXR_2DBARCODE_CORNER_OUTSIDE);
  BarCode2DLocationInfo info{};
  ASSERT_EQ(NXR_2DBarCodeGetLocationInfo(image.get(), &info), 0);
  EXPECT_EQ(info.located, 0);
  char text[16];
  EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr),
            NXR_2DBARCODE_NOT_LOCATED);

  // A blank image has no dark object.
  nxrtest::Image blank = barcodetest::ToImage(cv::Mat(40, 40, CV_8UC1, cv::Scalar(255)));
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(blank.get()), 0);
  const ROI all{0, 39, 39, 0};
  ASSERT_EQ(NXR_2DBarCodeSetROI(blank.get(), &all), 0);
  EXPECT_EQ(NXR_2DBarCodeLocateBarcode(blank.get()), 54);
}

TEST_F(DataMatrixTool, TextBufferMustHoldTheTextAndItsTerminator) {
  nxrtest::Image image = Symbol();
  ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
  char text[2] = {'x', 'y'};
  int corrected = -1;
  EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, 1, &corrected),
            NXR_2DBARCODE_TEXT_TOO_LONG);
  EXPECT_EQ(text[0], 'x');
  ASSERT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, 2, &corrected), 0);
  EXPECT_STREQ(text, "A");
  BarCode2DParsingResults parse{};
  ASSERT_EQ(NXR_2DBarCodeGetParsingResults(image.get(), &parse), 0);
  EXPECT_EQ(parse.rows, 10);
  EXPECT_EQ(parse.columns, 10);
  EXPECT_NEAR(parse.horizontalPitch, 6.0f, 0.5f);
  EXPECT_EQ(parse.moduleGrid, nullptr);  // released with the reading
}

TEST_F(DataMatrixTool, WindowOverTheRoiEdgeIsOutside) {
  // The ROI ends 2 pixels outside the symbol: the module centres are inside
  // but a large window of the edge modules reaches past it.
  nxrtest::Image image =
      barcodetest::ToImage(Render(LoadFixture("dm_10x10_A"), Rendering{10.0, 0.0, 0.0, 0.0, 0}));
  ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
  // Symbol modules span pixels 20..119 in both directions (2-module quiet zone).
  const int h = NXR_GetImageHeight(image.get(), nullptr);
  const ROI roi{18, h - 1 - 18, 122, h - 1 - 122};
  ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &roi), 0);
  BarCode2DCalculationParams p{};
  NXR_2DBarCodeGetCalculationParams(image.get(), &p);
  p.removeLeftBorder = p.removeRightBorder = p.removeTopBorder = p.removeBottomBorder = 0;
  ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
  ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
  ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
  char text[8];
  p.windowMode = 1;
  p.windowHalfSize = 8;  // outer module centres lie 5 + 2 pixels inside the ROI's edge
  ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
  EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr),
            NXR_2DBARCODE_OUTSIDE);
  p.windowHalfSize = 4;
  ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
  EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr), 0);
  EXPECT_STREQ(text, "A");
}

// The timing edges are scanned along lines from the located ends to the
// side of the opposite corner. Turned by 30 degrees, that corner is the
// symbol's highest point (row 163) and sticks out past the highest module
// windows: a ROI ending just below it holds every line's start and every
// window but not the lines' far ends, and is refused; one a little higher
// reads.
TEST_F(DataMatrixTool, EdgeScanLeavingTheRoiIsOutside) {
  const std::pair<int, int> cases[] = {{170, 0}, {161, NXR_2DBARCODE_OUTSIDE}};
  for (const auto& [top, status] : cases) {
    SCOPED_TRACE("top " + std::to_string(top));
    nxrtest::Image image = barcodetest::ToImage(
        Render(LoadFixture("dm_10x10_A"), Rendering{10.0, 30.0, 0.0, 0.0, 0}));
    ASSERT_EQ(NXR_2DBarCodeCreateStructure(image.get()), 0);
    const int w = NXR_GetImageWidth(image.get(), nullptr);
    const int h = NXR_GetImageHeight(image.get(), nullptr);
    const ROI whole{0, h - 1, w - 1, 0};
    ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &whole), 0);
    BarCode2DCalculationParams p{};
    NXR_2DBarCodeGetCalculationParams(image.get(), &p);
    p.removeLeftBorder = p.removeRightBorder = p.removeTopBorder = p.removeBottomBorder = 0;
    ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
    ASSERT_EQ(NXR_2DBarCodePrepareCalculations(image.get()), 0);
    ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
    BarCode2DLocationInfo info{};
    ASSERT_EQ(NXR_2DBarCodeGetLocationInfo(image.get(), &info), 0);
    ASSERT_EQ(info.oppositeCorner.y, 163.0f);
    const ROI cut{0, top, w - 1, 0};
    ASSERT_EQ(NXR_2DBarCodeSetROI(image.get(), &cut), 0);
    char text[8];
    EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr), status);
  }
}

TEST_F(DataMatrixTool, DuplicateOwnsItsOwnText) {
  nxrtest::Image image = Symbol();
  ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
  char text[8];
  ASSERT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr), 0);
  nxrtest::Image copy = nxrtest::MakeImage(NXR_GetImageWidth(image.get(), nullptr),
                                           NXR_GetImageHeight(image.get(), nullptr));
  ASSERT_EQ(NXR_2DBarCodeDuplicateStructure(copy.get(), image.get()), 0);
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisIsStructurePresent(copy.get(), &status), 1);
  ASSERT_EQ(NXR_2DBarCodeDestroyStructure(image.get()), 0);
  EXPECT_EQ(NXR_BlobAnalysisIsStructurePresent(image.get(), &status), 0);
  BarCode2DLocationInfo info{};
  ASSERT_EQ(NXR_2DBarCodeGetLocationInfo(copy.get(), &info), 0);
  EXPECT_EQ(info.located, 1);
}

TEST_F(DataMatrixTool, DrawingChecks) {
  nxrtest::Image bare = nxrtest::MakeImage(20, 20);
  nxrtest::Image other = nxrtest::MakeImage(20, 20);
  using Direct = int (*)(ImageBuffer*);
  using Indirect = int (*)(ImageBuffer*, ImageBuffer*, int);
  for (Direct f : {Direct{NXR_2DBarCodeDrawBarcodeAllObjects},
                   Direct{NXR_2DBarCodeDrawBarcodeLargestObject},
                   Direct{NXR_2DBarCodeDrawBarcodeStructure},
                   Direct{NXR_2DBarCodeDrawBarcodeParseResults}, Direct{NXR_2DBarCodeDrawROI}})
    EXPECT_EQ(f(bare.get()), 2330);
  for (Indirect f : {Indirect{NXR_2DBarCodeDrawBarcodeAllObjectsIndirect},
                     Indirect{NXR_2DBarCodeDrawBarcodeLargestObjectIndirect},
                     Indirect{NXR_2DBarCodeDrawBarcodeStructureIndirect},
                     Indirect{NXR_2DBarCodeDrawBarcodeParseResultsIndirect},
                     Indirect{NXR_2DBarCodeDrawROIIndirect}})
    EXPECT_EQ(f(bare.get(), other.get(), 1), 2330);

  nxrtest::Image image = Symbol();
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeStructure(image.get()), NXR_2DBARCODE_DRAW_NOT_LOCATED);
  ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeParseResults(image.get()), NXR_2DBARCODE_NOT_LOCATED);
  char text[8];
  ASSERT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr), 0);

  // After the reading the sampling points are drawn where the modules were.
  nxrtest::Image target = nxrtest::MakeImage(NXR_GetImageWidth(image.get(), nullptr),
                                             NXR_GetImageHeight(image.get(), nullptr));
  const LineParameters red{1, 0, RgbColor{255, 0, 0}};
  ASSERT_EQ(NXR_DrawingSetLineParameters(target.get(), &red), 0);
  ASSERT_EQ(NXR_2DBarCodeDrawBarcodeParseResultsIndirect(image.get(), target.get(), 0), 0);
  BarCode2DLocationInfo info{};
  NXR_2DBarCodeGetLocationInfo(image.get(), &info);
  const std::vector<unsigned char> pixels = nxrtest::Pixels(target.get());
  const int w = NXR_GetImageWidth(target.get(), nullptr);
  // The first module centre lies half a module inside the first end.
  const int x = static_cast<int>(info.firstEnd.x + 3.5f), y = static_cast<int>(info.firstEnd.y - 2.5f);
  EXPECT_EQ(pixels[3 * (y * w + x)], 255);
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeStructure(image.get()), 0);
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeLargestObject(image.get()), 0);
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeAllObjects(image.get()), 0);
}

TEST_F(DataMatrixTool, ParseResultsNeedACompletedSampling) {
  nxrtest::Image image = Symbol();
  ASSERT_EQ(NXR_2DBarCodeLocateBarcode(image.get()), 0);
  // A pitch exists only after a sampling; make a sampling fail after the
  // scans by asking for a window larger than the image.
  BarCode2DCalculationParams p{};
  NXR_2DBarCodeGetCalculationParams(image.get(), &p);
  p.windowMode = 1;
  char text[8];
  for (const int half : {1000, INT_MAX}) {
    p.windowHalfSize = half;
    ASSERT_EQ(NXR_2DBarCodeSetCalculationParams(image.get(), &p), 0);
    EXPECT_EQ(NXR_2DBarCodeReadBarcode(image.get(), text, sizeof text, nullptr),
              NXR_2DBARCODE_OUTSIDE);
  }
  EXPECT_EQ(NXR_2DBarCodeDrawBarcodeParseResults(image.get()), NXR_2DBARCODE_NOT_SAMPLED);
}

}  // namespace
