// Enhancement and pixel-wise arithmetic of images.
#include <cmath>
#include <cstdlib>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

TEST_F(ProcessTest, BrightnessTruncatesAndKeepsChannelsInRange) {
  ImageBuffer* image = Make(4, 4, {255, 255, 255});
  Set(image, 1, 1, {255, 0, 0});
  // An offset of 0 is not an identity: the expected white already differs from the input by one
  // level in blue.
  ASSERT_EQ(NXR_AdjustBrightness(image, 0.0f), 0);
  // Truncation, not rounding: the luminance is kept and blue loses one.
  EXPECT_EQ(Get(image, 0, 0), (RgbColor{255, 255, 254}));
  // This call starts from what the first one left, so the red pixel has been through a truncating
  // pass already; the bounds below leave five levels of room instead of asking for exact red.
  ASSERT_EQ(NXR_AdjustBrightness(image, 500.0f), 0);
  // Saturated red cannot brighten further without leaving its chroma.
  const RgbColor red = Get(image, 1, 1);
  EXPECT_GE(red.R, 250);
  EXPECT_LE(red.G, 5);
  EXPECT_LE(red.B, 5);
}

TEST_F(ProcessTest, ContrastScalesLuminance) {
  ImageBuffer* image = Make(4, 4, Grey(100));
  // A negative factor is refused with 15, and the next line checks that the refused call left the
  // pixels alone.
  EXPECT_EQ(NXR_AdjustContrast(image, -0.1f), 15);
  EXPECT_EQ(Get(image, 0, 0), Grey(100));
  ASSERT_EQ(NXR_AdjustContrast(image, 2.0f), 0);
  const RgbColor doubled = Get(image, 2, 2);
  EXPECT_NEAR(doubled.R, 200, 1);
  EXPECT_NEAR(doubled.B, 200, 1);
  // Zero is a valid factor, unlike a negative one. It takes the grey to exact black, so no
  // tolerance is needed here.
  ASSERT_EQ(NXR_AdjustContrast(image, 0.0f), 0);
  EXPECT_EQ(Get(image, 2, 2), Grey(0));
}

TEST_F(ProcessTest, ColorCorrectionAndGrayscale) {
  ImageBuffer* image = Make(4, 4, {200, 100, 50});
  // One gain per channel in the order R, G, B: 200 * 2 = 400 is limited to 255, 100 * 0.5 gives
  // 50, and 50 * 1 stays 50.
  const float gains[3] = {2.0f, 0.5f, 1.0f};
  ASSERT_EQ(NXR_ColorCorrection(image, gains), 0);
  EXPECT_EQ(Get(image, 3, 3), (RgbColor{255, 50, 50}));
  // One negative gain among valid ones is enough to have the whole call refused.
  const float negative[3] = {1.0f, -0.1f, 1.0f};
  EXPECT_EQ(NXR_ColorCorrection(image, negative), 15);
  EXPECT_EQ(NXR_TransformToGrayscale(image, 8), 40);
  // Selector 0 copies red into all three channels. Red is 255 by now because the gain of 2
  // saturated it, hence white rather than Grey(200).
  ASSERT_EQ(NXR_TransformToGrayscale(image, 0), 0);  // red
  EXPECT_EQ(Get(image, 0, 0), Grey(255));
}

TEST_F(ProcessTest, FlatFieldEvensOutIllumination) {
  ImageBuffer* uniform = Make(20, 20, {120, 80, 40});
  // An evenly lit image has nothing to correct, so each channel must keep its own level within 1,
  // not drift towards a common grey.
  ASSERT_EQ(NXR_FlatFieldCorrection(uniform, 2), 0);
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 20; x += 3) {
      const RgbColor c = Get(uniform, x, y);
      EXPECT_NEAR(c.R, 120, 1);
      EXPECT_NEAR(c.G, 80, 1);
      EXPECT_NEAR(c.B, 40, 1);
    }
  // A ramp of illumination from left to right becomes nearly flat.
  ImageBuffer* ramp = Make(40, 10);
  // Greys run from 60 in column 0 to 177 in column 39, with a mean of 60 + 3 * 19.5 = 118.5.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) Set(ramp, x, y, Grey(60 + 3 * x));
  ASSERT_EQ(NXR_FlatFieldCorrection(ramp, 3), 0);
  // Four columns at each end are left out. Before the correction columns 4 and 35 hold 72 and 165;
  // afterwards both must lie within 6 of the mean, between 112.5 and 124.5.
  for (int x = 4; x < 36; ++x) EXPECT_NEAR(Get(ramp, x, 5).G, 60 + 3 * 19.5, 6) << x;
  EXPECT_EQ(NXR_FlatFieldCorrection(ramp, 0), 15);
}

TEST_F(ProcessTest, EdgeMap) {
  ImageBuffer* uniform = Make(10, 10, Grey(90));
  ASSERT_EQ(NXR_ComputeEdgeMap(uniform, 3, 0, 1), 0);
  // The strongest edge of a flat image is 0, so scaling by the maximum must still give 0
  // everywhere.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(Get(uniform, x, y), Grey(0));
  ImageBuffer* step = Make(10, 10, Grey(10));
  // Columns 0 to 4 hold 10 and columns 5 to 9 hold 60, which puts the one edge between columns 4
  // and 5.
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) Set(step, x, y, Grey(60));
  ASSERT_EQ(NXR_ComputeEdgeMap(step, 3, 0, 1), 0);
  EXPECT_GE(Get(step, 4, 5).G, 254);  // the strongest edge, scaled by 1 / M then truncated
  // Column 1 lies well inside the dark half, away from the step, so it has no gradient.
  EXPECT_EQ(Get(step, 1, 5), Grey(0));
  EXPECT_EQ(Get(step, 4, 0), Grey(0));  // the border stays 0
  EXPECT_EQ(NXR_ComputeEdgeMap(step, 8, 0, 1), 40);
  EXPECT_EQ(NXR_ComputeEdgeMap(step, 3, 4, 1), 15);
}

TEST_F(ProcessTest, ArithmeticPerChannel) {
  struct Case {
    const char* name;
    // The result comes first, then the two operands. Swapping the operands matters for subtraction
    // alone; the other four operations are symmetric.
    int (*op)(ImageBuffer*, ImageBuffer*, ImageBuffer*);
    RgbColor expected;
  };
  // Each channel covers a different case: red has a > b and a sum of 300 that overflows a byte,
  // green has a < b, and blue is equal. Green tells difference (30) from subtraction (limited to
  // 0).
  const RgbColor a{200, 50, 7}, b{100, 80, 7};
  const Case cases[] = {
      {"addition", NXR_ImageAddition, {255, 130, 14}},
      {"difference", NXR_ImageDifference, {100, 30, 0}},
      {"maximum", NXR_ImageMaximum, {200, 80, 7}},
      {"minimum", NXR_ImageMinimum, {100, 50, 7}},
      {"subtraction", NXR_ImageSubtraction, {100, 0, 0}},
  };
  for (const Case& c : cases) {
    // The operands are made anew for each operation because the in-place call below overwrites the
    // left one.
    ImageBuffer* left = Make(5, 4, a);
    ImageBuffer* right = Make(5, 4, b);
    ImageBuffer* result = Make(5, 4);
    ASSERT_EQ(c.op(result, left, right), 0) << c.name;
    EXPECT_EQ(Get(result, 4, 3), c.expected) << c.name;
    // The result may be an operand.
    ASSERT_EQ(c.op(left, left, right), 0) << c.name;
    EXPECT_EQ(Get(left, 0, 0), c.expected) << c.name;
    // A 4 x 4 operand against 5 x 4 images is a size mismatch, reported as 90; a null operand
    // gives 20.
    EXPECT_EQ(c.op(result, left, Make(4, 4)), 90) << c.name;
    EXPECT_EQ(c.op(result, nullptr, right), 20) << c.name;
  }
  ImageBuffer* left = Make(4, 4, a);
  // The first image is both operand and result: |200 - 100| = 100, |50 - 80| = 30, |7 - 7| = 0.
  ASSERT_EQ(NXR_ImageDifferenceInPlace(left, Make(4, 4, b)), 0);
  EXPECT_EQ(Get(left, 1, 1), (RgbColor{100, 30, 0}));
}

TEST_F(ProcessTest, DivisionFillsWhereTheDivisorIsZero) {
  ImageBuffer* a = Make(4, 4, {200, 9, 50});
  ImageBuffer* b = Make(4, 4, {7, 0, 50});
  ImageBuffer* result = Make(4, 4);
  // Integer division truncates: 200 / 7 = 28.57 gives 28 and 50 / 50 gives 1. Green divides by 0
  // and takes the fill value, 300 - 256 = 44.
  ASSERT_EQ(NXR_ImageDivision(result, a, b, 300), 0);
  EXPECT_EQ(Get(result, 2, 2), (RgbColor{28, 44, 1}));  // 300 keeps its low eight bits

  // Starting from -1 shows whether the call really writes its status.
  int status = -1;
  float* q = NXR_ImageDivisionf(a, a, -1.0f, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(q, nullptr);
  // Red and blue are 0 and so take the fill value; green divides normally. The quotients come as
  // three floats per pixel, red first.
  ImageBuffer* zero = Make(4, 4, {0, 3, 0});
  float* z = NXR_ImageDivisionf(a, zero, -1.0f, &status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(q[3 * i], 1.0f);
    EXPECT_FLOAT_EQ(z[3 * i], -1.0f);     // red of b is 0
    EXPECT_FLOAT_EQ(z[3 * i + 1], 3.0f);  // green 9 / 3
  }
  // The returned arrays belong to the caller and are released with std::free. The mismatched call
  // below returns null, so it leaves nothing to free.
  std::free(q);
  std::free(z);
  EXPECT_EQ(NXR_ImageDivisionf(a, Make(5, 4), 0.0f, &status), nullptr);
  EXPECT_EQ(status, 90);
}

TEST_F(ProcessTest, MatteAndSuperimpose) {
  const RgbColor key{0, 255, 0};
  ImageBuffer* target = Make(4, 4, {10, 20, 30});
  ImageBuffer* source = Make(4, 4, {1, 2, 3});
  // Matte writes to its first argument, and just where the source holds the key colour.
  ASSERT_EQ(NXR_Matte(target, &key, source), 0);
  EXPECT_EQ(Get(target, 1, 1), (RgbColor{10, 20, 30}));  // key absent: unchanged
  Set(source, 2, 1, key);
  ASSERT_EQ(NXR_Matte(target, &key, source), 0);
  EXPECT_EQ(Get(target, 2, 1), key);
  EXPECT_EQ(Get(target, 1, 1), (RgbColor{10, 20, 30}));

  // Here the roles are reversed: the third argument is written, and overlay pixels that differ
  // from the key replace it. An overlay made wholly of key therefore changes nothing.
  ImageBuffer* overlay = Make(4, 4, key);
  ImageBuffer* under = Make(4, 4, {10, 20, 30});
  ASSERT_EQ(NXR_SuperimposeImageWithMatte(overlay, &key, under), 0);
  EXPECT_EQ(Get(under, 3, 3), (RgbColor{10, 20, 30}));
  // One level away from the key in green is no longer the key, so the match is exact and this
  // pixel is copied.
  Set(overlay, 3, 3, {0, 254, 0});
  ASSERT_EQ(NXR_SuperimposeImageWithMatte(overlay, &key, under), 0);
  EXPECT_EQ(Get(under, 3, 3), (RgbColor{0, 254, 0}));
  EXPECT_EQ(NXR_Matte(target, &key, Make(5, 4)), 90);
}

TEST_F(ProcessTest, AveragingTruncatesTheTrueMean) {
  ImageBuffer* frames[3] = {Make(6, 4, Grey(1)), Make(6, 4, Grey(1)), Make(6, 4, Grey(2))};
  ImageBuffer* result = Make(6, 4);
  // The mean is 4 / 3 = 1.33, stored as 1.
  ASSERT_EQ(NXR_ImageAveraging(frames, 3, result), 0);
  EXPECT_EQ(Get(result, 5, 3), Grey(1));
  // 9 / 3 is exactly 3, not 2.9999.
  ImageBuffer* threes[3] = {Make(6, 4, Grey(3)), Make(6, 4, Grey(3)), Make(6, 4, Grey(3))};
  ASSERT_EQ(NXR_ImageAveraging(threes, 3, result), 0);
  EXPECT_EQ(Get(result, 0, 0), Grey(3));

  EXPECT_EQ(NXR_ImageAveraging(frames, 0, result), 15);
  EXPECT_EQ(NXR_ImageAveraging(frames, 3, nullptr), 20);
  // The faulty frame sits second in both lists, so a check of the first frame alone would miss it.
  ImageBuffer* mixed[2] = {frames[0], Make(5, 4)};
  EXPECT_EQ(NXR_ImageAveraging(mixed, 2, result), 90);
  ImageBuffer* missing[2] = {frames[0], nullptr};
  EXPECT_EQ(NXR_ImageAveraging(missing, 2, result), 20);
}

}  // namespace
