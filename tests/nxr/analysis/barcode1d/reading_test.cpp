// Reading linear symbols that an independent generator encoded, with and
// without location, at several module sizes and angles, blurred and noisy.
#include <algorithm>
#include <string>

#include "nxr/analysis/barcode2d/barcode_images.h"
#include "nxr/core/image_buffer.h"

namespace {

using barcodetest::LoadFixture;
using barcodetest::Render;
using barcodetest::Rendering;

// Read takes a rendered image through the library's order of calls: create the structure, set the
// symbology, prepare, locate if asked, then read. The tests compare the text and score it hands
// back, and those that need other parameters or a second read on one structure make the calls
// themselves.
class LinearReading : public nxrtest::Library {
 protected:
  // Prepares (and locates when asked) a symbol and reads it.
  static int Read(ImageBuffer* image, int symbology, bool locate, std::string* text,
                  float* score, int fullAscii = 1) {
    // The setup steps use EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns int.
    EXPECT_EQ(NXR_1DBarCodeCreateStructure(image), 0);
    BarCode1DSymbologyParams s{};
    // Reading the current parameters first keeps the structure's own values in the fields that the
    // next lines do not set.
    EXPECT_EQ(NXR_1DBarCodeGetSymbologyParams(image, &s), 0);
    s.symbology = symbology;
    s.code39FullAscii = fullAscii;
    EXPECT_EQ(NXR_1DBarCodeSetSymbologyParams(image, &s), 0);
    EXPECT_EQ(NXR_1DBarCodePrepareCalculations(image), 0);
    // A failed location ends the call with its status, before text and score are touched, so the
    // caller sees the error code rather than a bad reading.
    if (locate)
      if (const int status = NXR_1DBarCodeLocateBarcode(image)) return status;
    // Starting empty keeps the copy into text well defined even if the read writes nothing.
    char buffer[64] = "";
    const int status = NXR_1DBarCodeReadBarcode(image, buffer, sizeof buffer, score);
    *text = buffer;
    return status;
  }
};

// The expected text of Code 39 includes the start and stop asterisks, since the reader returns
// them with the data.
struct Symbol {
  const char* fixture;
  int symbology;
  const char* text;
};

const Symbol kSymbols[] = {
    {"c39_ABC", 1, "*ABC*"},
    {"c39_long", 1, "*PN-7734.A*"},
    {"i25_12345678", 0, "12345678"},
};

// Without location the scan lines are laid across the region of interest, so these symbols are
// rendered upright. A score of 1 asks that the scan lines all agree on the text.
TEST_F(LinearReading, ReadsGeneratedSymbolsAcrossTheRoi) {
  for (const Symbol& symbol : kSymbols)
    for (double module : {3.0, 4.0, 6.0}) {
      SCOPED_TRACE(std::string(symbol.fixture) + " module " + std::to_string(module));
      Rendering r{module};
      r.rowScale = 4.0;
      nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture(symbol.fixture), r));
      std::string text;
      // A score of -1 cannot come from a vote, so a read that leaves it unwritten fails the check
      // below.
      float score = -1.0f;
      ASSERT_EQ(Read(image.get(), symbol.symbology, false, &text, &score), 0);
      EXPECT_EQ(text, symbol.text);
      EXPECT_FLOAT_EQ(score, 1.0f);
    }
}

TEST_F(LinearReading, ReadsLocatedSymbolsAtAnAngleBlurredAndNoisy) {
  // At a module of 3 pixels the edges of narrow elements run together in
  // location's walk across the bars, upright or turned.
  const Rendering renderings[] = {
      {5.0, 0.0, 0.0, 0.0, 12, 6.0},   {5.0, 90.0, 0.0, 0.0, 12, 6.0},
      {5.0, 180.0, 0.0, 0.0, 12, 6.0}, {6.0, 30.0, 0.7, 0.0, 12, 8.0},
      {6.0, -20.0, 0.8, 6.0, 12, 8.0}, {3.0, 0.0, 0.7, 0.0, 12, 8.0},
      {3.0, 90.0, 0.7, 0.0, 12, 8.0},  {3.0, 180.0, 0.7, 0.0, 12, 8.0},
  };
  // Three symbols in eight renderings make 24 reads; the trace names the symbol, module and angle
  // of a failing one.
  for (const Symbol& symbol : kSymbols)
    for (const Rendering& r : renderings) {
      SCOPED_TRACE(std::string(symbol.fixture) + " module " + std::to_string(r.module) +
                   " angle " + std::to_string(r.angle));
      nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture(symbol.fixture), r));
      std::string text;
      float score = -1.0f;
      ASSERT_EQ(Read(image.get(), symbol.symbology, true, &text, &score), 0);
      EXPECT_EQ(text, symbol.text);
      // The score is the share of scan lines behind the winning text. With the default three
      // lines, two that agree give 0.67 and pass, while a single one gives 0.33 and fails.
      EXPECT_GT(score, 0.5f);
    }
}

// Location reads the gradient of the grey plane made by the preparation:
// painting the image over afterwards, or changing the operator, changes
// nothing until the next preparation, whichever operator was prepared.
TEST_F(LinearReading, LocationUsesThePreparedPlaneAndOperator) {
  // Starting once from each operator shows that neither direction of the later switch has an
  // effect.
  for (int op : {0, 1}) {
    SCOPED_TRACE("operator " + std::to_string(op));
    Rendering r{6.0, 30.0, 0.7, 0.0, 12, 8.0};
    nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture("c39_ABC"), r));
    nxrtest::Image reference = barcodetest::ToImage(Render(LoadFixture("c39_ABC"), r));
    // Both images get the same preparation, so a difference in the results can come only from what
    // is done to the first one afterwards.
    for (ImageBuffer* im : {image.get(), reference.get()}) {
      ASSERT_EQ(NXR_1DBarCodeCreateStructure(im), 0);
      BarCode1DCalculationParams c{};
      ASSERT_EQ(NXR_1DBarCodeGetCalculationParams(im, &c), 0);
      c.gradientOperator = op;
      ASSERT_EQ(NXR_1DBarCodeSetCalculationParams(im, &c), 0);
      ASSERT_EQ(NXR_1DBarCodePrepareCalculations(im), 0);
    }
    // The reference is located straight after its preparation and supplies the expected centre and
    // orientation.
    ASSERT_EQ(NXR_1DBarCodeLocateBarcode(reference.get()), 0);
    const int stride = plat::BitmapStride(image->width, 24);
    // Zeroes the pixel rows, padding included. Location working from the pixels would now find a
    // flat image without edges. The cast makes the byte count a ptrdiff_t product instead of an
    // int one.
    std::fill(image->bits, image->bits + static_cast<std::ptrdiff_t>(stride) * image->height, 0);
    BarCode1DCalculationParams c{};
    ASSERT_EQ(NXR_1DBarCodeGetCalculationParams(image.get(), &c), 0);
    // Switches to the other operator, and no preparation follows, so the location below must still
    // use op.
    c.gradientOperator = op == 0 ? 1 : 0;
    ASSERT_EQ(NXR_1DBarCodeSetCalculationParams(image.get(), &c), 0);
    ASSERT_EQ(NXR_1DBarCodeLocateBarcode(image.get()), 0);
    int status = -1;
    const NXR_POINT_2Df at = NXR_1DBarCodeGetBarcodeLocation(image.get(), &status);
    const NXR_POINT_2Df expected = NXR_1DBarCodeGetBarcodeLocation(reference.get(), &status);
    // Exact equality is right here: both locations run the same arithmetic on identical planes.
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    EXPECT_EQ(NXR_1DBarCodeGetBarcodeEdgeOrientation(image.get(), &status),
              NXR_1DBarCodeGetBarcodeEdgeOrientation(reference.get(), &status));
  }
}

TEST_F(LinearReading, FullAsciiAndFixedLengths) {
  // Renders a fixture upright at module 3, reads it without location and returns the score, while
  // the text goes out through the pointer. The status must be 0 even where the text is refused.
  auto read = [&](const char* fixture, int symbology, int fullAscii, std::string* text) {
    Rendering r{3.0};
    r.rowScale = 4.0;
    nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture(fixture), r));
    float score = -1.0f;
    EXPECT_EQ(Read(image.get(), symbology, false, text, &score, fullAscii), 0);
    return score;
  };
  std::string text;
  // With full ASCII on, a shift character and the letter after it become one character, "+A"
  // giving "a"; with it off, the pair comes back as encoded.
  EXPECT_FLOAT_EQ(read("c39_plusA_plusB", 1, 1, &text), 1.0f);
  EXPECT_EQ(text, "*ab*");
  EXPECT_FLOAT_EQ(read("c39_plusA_plusB", 1, 0, &text), 1.0f);
  EXPECT_EQ(text, "*+A+B*");
  EXPECT_FLOAT_EQ(read("c39_dollar", 1, 1, &text), 0.0f);  // "$" has no full ASCII entry
  EXPECT_EQ(text, "");
  EXPECT_FLOAT_EQ(read("c39_dollar", 1, 0, &text), 1.0f);
  EXPECT_EQ(text, "*$*");

  // Interleaved 2 of 5 with a fixed length of 5 refuses 4 digits.
  Rendering r{3.0};
  r.rowScale = 4.0;
  nxrtest::Image image = barcodetest::ToImage(Render(LoadFixture("i25_1234"), r));
  ASSERT_EQ(NXR_1DBarCodeCreateStructure(image.get()), 0);
  // The braces fill the fields by position, so this line depends on their order in the struct.
  BarCode1DSymbologyParams s{0, 1, 5, 1, 0, 5};
  ASSERT_EQ(NXR_1DBarCodeSetSymbologyParams(image.get(), &s), 0);
  ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image.get()), 0);
  // The "x" shows that a refused read really clears the buffer, where an unsupported symbology
  // would leave it as it was.
  char buffer[16] = "x";
  float score = -1.0f;
  ASSERT_EQ(NXR_1DBarCodeReadBarcode(image.get(), buffer, sizeof buffer, &score), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(score, 0.0f);
  // The new length takes effect on the next read without another preparation, because the prepared
  // planes do not depend on the symbology.
  s.i2of5Length = 4;
  ASSERT_EQ(NXR_1DBarCodeSetSymbologyParams(image.get(), &s), 0);
  ASSERT_EQ(NXR_1DBarCodeReadBarcode(image.get(), buffer, sizeof buffer, &score), 0);
  EXPECT_STREQ(buffer, "1234");

  // A text longer than the caller's buffer fails its lines instead of
  // overrunning: "*ABC*" needs 6 bytes.
  Rendering c{3.0};
  c.rowScale = 4.0;
  nxrtest::Image code = barcodetest::ToImage(Render(LoadFixture("c39_ABC"), c));
  ASSERT_EQ(NXR_1DBarCodeCreateStructure(code.get()), 0);
  s = BarCode1DSymbologyParams{1, 0, 5, 0, 0, 5};
  ASSERT_EQ(NXR_1DBarCodeSetSymbologyParams(code.get(), &s), 0);
  ASSERT_EQ(NXR_1DBarCodePrepareCalculations(code.get()), 0);
  // Filled beforehand, so that an empty string afterwards must have been written by the read.
  char small[5] = "abcd";
  ASSERT_EQ(NXR_1DBarCodeReadBarcode(code.get(), small, sizeof small, &score), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(score, 0.0f);
  // Five characters and the terminator fill this buffer exactly. It is read from the same prepared
  // structure, which the refused read before has left usable.
  char exact[6];
  ASSERT_EQ(NXR_1DBarCodeReadBarcode(code.get(), exact, sizeof exact, &score), 0);
  EXPECT_STREQ(exact, "*ABC*");
}

}  // namespace
