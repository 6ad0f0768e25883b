// Reading Data Matrix symbols that an independent generator encoded, at
// several module sizes and rotations, with mild blur and noise.
#include <string>

#include "nxr/analysis/barcode2d/barcode_images.h"

namespace {

using barcodetest::LoadFixture;
using barcodetest::Render;
using barcodetest::Rendering;

// Runs the whole reading sequence against rendered fixtures; a non-zero status from Read is that
// of the locating or the reading step.
class DataMatrixReading : public nxrtest::Library {
 protected:
  // Create, whole-image ROI, prepare, locate, read.
  static int Read(ImageBuffer* image, std::string* text, int* corrected = nullptr) {
    const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
    EXPECT_EQ(NXR_2DBarCodeCreateStructure(image), 0);
    // Left, top, right, bottom: image rows count upwards from the bottom, so the top edge is h -
    // 1.
    const ROI roi{0, h - 1, w - 1, 0};
    EXPECT_EQ(NXR_2DBarCodeSetROI(image, &roi), 0);
    // Preparation converts only the pixels inside the ROI, so it has to follow the ROI call.
    EXPECT_EQ(NXR_2DBarCodePrepareCalculations(image), 0);
    // A failed location returns here with text and corrected as the caller set them.
    if (const int s = NXR_2DBarCodeLocateBarcode(image)) return s;
    char buffer[4096] = "untouched";
    int changed = -1;
    const int s = NXR_2DBarCodeReadBarcode(image, buffer, sizeof buffer, &changed);
    // The text is copied only on success, while corrected is written after a failed reading too.
    if (s == 0) *text = buffer;
    if (corrected) *corrected = changed;
    return s;
  }
};

std::string Digits1000() {
  std::string s;
  // Ten digits a hundred times over, 1000 characters, which fit Read's 4096-byte buffer with the
  // terminator.
  for (int i = 0; i < 100; ++i) s += "0123456789";
  return s;
}

struct Symbol {
  const char* fixture;
  std::string text;
};

const Symbol kSymbols[] = {
    {"dm_10x10_A", "A"},
    {"dm_10x10_1234", "1234"},
    {"dm_14x14_ascii", "Lot 42/7"},
    {"dm_18x18_c40", "PART 7734 REV C"},
    {"dm_24x24_c40", "SERIAL NUMBER 0048213 OK"},
    {"dm_32x32_ascii", "https://example.org/item?id=31415&lot=9"},
    {"dm_52x52_c40",
     "GAUGE STATION 12 CALIBRATION RECORD 2024 09 17 OPERATOR 4471 PASS"},
    {"dm_12x36_ascii", "Rect 12x36"},
};

TEST_F(DataMatrixReading, ReadsGeneratedSymbolsUpright) {
  for (const Symbol& symbol : kSymbols)
    for (double module : {3.0, 5.0, 8.0}) {
      SCOPED_TRACE(std::string(symbol.fixture) + " module " + std::to_string(module));
      nxrtest::Image image =
          barcodetest::ToImage(Render(LoadFixture(symbol.fixture), Rendering{module}));
      std::string text;
      int corrected = -1;
      ASSERT_EQ(Read(image.get(), &text, &corrected), 0);
      EXPECT_EQ(text, symbol.text);
      // Whole-number scaling without blur or noise keeps every module exact, so a single corrected
      // codeword would mean misread modules.
      EXPECT_EQ(corrected, 0);
    }
}

TEST_F(DataMatrixReading, ReadsRotatedBlurredNoisySymbols) {
  // Module size, angle, blur, noise: {8.0, 128.0, 1.0, 8.0} is 8-pixel modules turned 128 degrees
  // counter-clockwise, blur sigma 1, noise sigma 8.
  const Rendering renderings[] = {
      {6.0, 90.0}, {6.0, 180.0}, {6.0, 270.0}, {6.0, 17.0}, {7.0, 45.0},
      {6.0, -33.0, 0.8}, {8.0, 128.0, 1.0, 8.0}, {5.0, 0.0, 1.0, 10.0},
  };
  for (const Symbol& symbol : kSymbols)
    for (const Rendering& r : renderings) {
      SCOPED_TRACE(std::string(symbol.fixture) + " angle " + std::to_string(r.angle) +
                   " module " + std::to_string(r.module));
      nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture(symbol.fixture), r));
      std::string text;
      // The corrected count is not asked for, so error correction may repair misread modules here.
      ASSERT_EQ(Read(image.get(), &text), 0);
      EXPECT_EQ(text, symbol.text);
    }
}

// In this size blocks 8 and 9 hold 217 codewords against 218 in block 7, so a wrong interleave
// would garble the digits.
TEST_F(DataMatrixReading, ReadsTheLargestSymbolWithItsShortBlocks) {
  nxrtest::Image image =
      barcodetest::ToImage(Render(LoadFixture("dm_144x144_digits"), Rendering{3.0}));
  std::string text;
  ASSERT_EQ(Read(image.get(), &text), 0);
  EXPECT_EQ(text, Digits1000());
}

}  // namespace
