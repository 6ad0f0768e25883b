// Overlay of one image on another, and the interlace corrections.
#include <cmath>
#include <random>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

// In the tests that pass this key no overlay channel is 1, so no pixel is left out and the blend
// alone is seen.
const RgbColor kNoKey{1, 1, 1};

// Mode 1 weighs the image by the last argument and the overlay by the rest: 200 x 0.25 + 100 x
// 0.75 = 125. Mode 0 takes the absolute difference, |200 - 100| = 100.
TEST_F(ProcessTest, OverlayBlendsAndDifferences) {
  ImageBuffer* image = Make(6, 6, Grey(200));
  ImageBuffer* overlay = Make(4, 4, Grey(100));
  ASSERT_EQ(NXR_ImageOverlay(image, overlay, 1, kNoKey, {0, 0}, 0.25f), 0);
  EXPECT_EQ(Get(image, 3, 3), Grey(125));
  EXPECT_EQ(Get(image, 4, 4), Grey(200));  // not covered
  ImageBuffer* other = Make(6, 6, Grey(200));
  // At (2, 2) the 4 x 4 overlay covers columns and rows 2 to 5, so (5, 5) is its last pixel and
  // (1, 1) lies just outside.
  ASSERT_EQ(NXR_ImageOverlay(other, overlay, 0, kNoKey, {2, 2}, 0.5f), 0);
  EXPECT_EQ(Get(other, 5, 5), Grey(100));
  EXPECT_EQ(Get(other, 1, 1), Grey(200));

  // The same weight of 1.5 gives 14 with a valid mode but 15 with mode 2, so the mode is judged
  // before the weight.
  EXPECT_EQ(NXR_ImageOverlay(image, overlay, 1, kNoKey, {0, 0}, 1.5f), 14);
  EXPECT_EQ(NXR_ImageOverlay(image, overlay, 2, kNoKey, {0, 0}, 1.5f), 15);
  EXPECT_EQ(NXR_ImageOverlay(image, nullptr, 1, kNoKey, {0, 0}, 0.5f), 20);
}

TEST_F(ProcessTest, OverlaySkipsAnyChannelEqualToTheTransparentColour) {
  ImageBuffer* image = Make(4, 4, Grey(50));
  ImageBuffer* overlay = Make(4, 4, {255, 0, 0});
  Set(overlay, 1, 1, {255, 1, 1});
  // Weight 0 puts the overlay's colour in place of the image's wherever a pixel is not skipped, so
  // a skipped pixel shows as the old grey 50.
  ASSERT_EQ(NXR_ImageOverlay(image, overlay, 1, RgbColor{0, 0, 0}, {0, 0}, 0.0f), 0);
  EXPECT_EQ(Get(image, 0, 0), Grey(50));  // pure red shares green 0 with the key
  // None of 255, 1, 1 equals the key's 0, so this pixel is copied whole.
  EXPECT_EQ(Get(image, 1, 1), (RgbColor{255, 1, 1}));
}

// Each overlay pixel carries its own column and row in red and green, so a result tells which
// overlay pixel landed there.
TEST_F(ProcessTest, OverlayOffsetsCutTheOverlay) {
  ImageBuffer* image = Make(6, 6, Grey(0));
  ImageBuffer* overlay = Make(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      Set(overlay, x, y,
          RgbColor{static_cast<unsigned char>(10 + x), static_cast<unsigned char>(10 + y), 9});
  // Image pixel (x, y) takes overlay pixel (x + 2, y + 1): (0, 0) gets (2, 1), which is {12, 11,
  // 9}, and (1, 2) gets the last one, (3, 3). Image column 2 would need overlay column 4, which
  // does not exist, so it stays black.
  ASSERT_EQ(NXR_ImageOverlay(image, overlay, 1, kNoKey, {-2, -1}, 0.0f), 0);
  EXPECT_EQ(Get(image, 0, 0), (RgbColor{12, 11, 9}));
  EXPECT_EQ(Get(image, 1, 2), (RgbColor{13, 13, 9}));
  EXPECT_EQ(Get(image, 2, 0), Grey(0));
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  // Both offsets put the overlay just past a border: column 6 is one beyond the last, and rows 0
  // to 3 moved by -4 end at row -1. That is a success that changes nothing, not an error.
  ASSERT_EQ(NXR_ImageOverlay(image, overlay, 1, kNoKey, {6, 0}, 0.0f), 0);
  ASSERT_EQ(NXR_ImageOverlay(image, overlay, 1, kNoKey, {0, -4}, 0.0f), 0);
  EXPECT_EQ(nxrtest::Pixels(image), before);
}

// A plain per-pixel statement of the keyed overlay: packed R, G, B rows,
// bottom first, the overlay's bottom-left pixel at (ox, oy).
std::vector<unsigned char> KeyedReference(std::vector<unsigned char> image, int w, int h,
                                          const std::vector<unsigned char>& overlay, int ow, int oh, int mode,
                                          RgbColor key, int ox, int oy, float t) {
  // The image is taken by value, so the caller's picture stays as it was and the changed copy is
  // returned.
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const int ix = x + ox, iy = y + oy;
      if (ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
      const unsigned char* o = &overlay[3 * (static_cast<size_t>(y) * ow + x)];
      // All three channels must match for a pixel to be left out, unlike the plain overlay, where
      // one equal channel is enough.
      if (o[0] == key.R && o[1] == key.G && o[2] == key.B) continue;
      unsigned char* p = &image[3 * (static_cast<size_t>(iy) * w + ix)];
      // The blend is cut to a whole number, not rounded, and summed in this order in float; the
      // test compares bytes exactly, so another rounding here would make it fail.
      for (int c = 0; c < 3; ++c)
        p[c] = mode == 1 ? static_cast<unsigned char>(p[c] * t + o[c] * (1.0f - t))
                         : static_cast<unsigned char>(std::abs(p[c] - o[c]));
    }
  return image;
}

TEST_F(ProcessTest, KeyedOverlayAgreesWithAPlainReference) {
  // The fixed seed gives the same rounds on every run, so a failure reported by its round number
  // can be repeated.
  std::mt19937 random(81);
  const RgbColor magenta{255, 0, 255};
  auto byte = [&] { return static_cast<unsigned char>(random() & 0xFF); };
  for (int round = 0; round < 24; ++round) {
    const int w = 8 + static_cast<int>(random() % 40), h = 8 + static_cast<int>(random() % 30);
    const int ow = 4 + static_cast<int>(random() % 30), oh = 4 + static_cast<int>(random() % 30);
    std::vector<unsigned char> picture(3 * static_cast<size_t>(w) * h), over(3 * static_cast<size_t>(ow) * oh);
    for (auto& b : picture) b = byte();
    for (size_t i = 0; i < over.size(); i += 3) {
      // A quarter magenta, some pixels sharing one or two channels with it,
      // white and black: only the full match is left out.
      const int pick = static_cast<int>(random() % 8);
      // The table is built anew for each pixel, so five random bytes are drawn whichever row is
      // picked. Rows 0 and 1 of the eight are the key itself, which makes the quarter.
      const unsigned char v[8][3] = {{255, 0, 255}, {255, 0, 255}, {255, 1, 255}, {255, 0, 0},
                                     {255, 255, 255}, {0, 0, 0}, {byte(), byte(), byte()}, {byte(), 0, byte()}};
      for (int c = 0; c < 3; ++c) over[i + c] = v[pick][c];
    }
    ImageBuffer* image = Make(w, h);
    ImageBuffer* overlay = Make(ow, oh);
    ASSERT_EQ(NXR_SetImageData(image, picture.data(), w, h), 0);
    ASSERT_EQ(NXR_SetImageData(overlay, over.data(), ow, oh), 0);
    const int mode = static_cast<int>(random() % 2);
    // The offset runs from -ow to w - 1, and likewise for the rows: at -ow the overlay lies wholly
    // outside, at w - 1 one column is left. The rounds thus mix cuts on every side with full
    // cover.
    const int ox = static_cast<int>(random() % (w + ow)) - ow, oy = static_cast<int>(random() % (h + oh)) - oh;
    const float t = static_cast<float>(random() % 101) / 100.0f;
    ASSERT_EQ(NXR_ImageOverlayKeyed(image, overlay, mode, magenta, {ox, oy}, t), 0);
    // The reference starts from the bytes loaded into the image, not from the image, which the
    // call has already changed.
    EXPECT_EQ(nxrtest::Pixels(image), KeyedReference(picture, w, h, over, ow, oh, mode, magenta, ox, oy, t))
        << "round " << round << " mode " << mode << " at (" << ox << ", " << oy << ") t " << t;
  }
}

TEST_F(ProcessTest, KeyedOverlayRefusesAsThePlainOneDoes) {
  ImageBuffer* image = Make(6, 6, Grey(200));
  ImageBuffer* overlay = Make(4, 4, Grey(100));
  const RgbColor magenta{255, 0, 255};
  // 1.01 and -0.01 lie just outside the allowed 0 to 1 at either end.
  EXPECT_EQ(NXR_ImageOverlayKeyed(image, overlay, 1, magenta, {0, 0}, 1.01f), 14);
  EXPECT_EQ(NXR_ImageOverlayKeyed(image, overlay, 1, magenta, {0, 0}, -0.01f), 14);
  EXPECT_EQ(NXR_ImageOverlayKeyed(image, overlay, 2, magenta, {0, 0}, 0.5f), 15);
  EXPECT_EQ(NXR_ImageOverlayKeyed(nullptr, overlay, 1, magenta, {0, 0}, 0.5f), 20);
  // Far outside on every side, near the int limits: nothing is touched.
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  // Adding the overlay's width of 4 to 2147483647 does not fit an int, so these offsets try the
  // clipping arithmetic itself. With weight 0 any pixel reached would turn from 200 to 100 and
  // show in the comparison below.
  for (NXR_POINT_2Di at : {NXR_POINT_2Di{2147483647, 0}, NXR_POINT_2Di{-2147483647, 0}, NXR_POINT_2Di{0, 2147483647},
                           NXR_POINT_2Di{0, -2147483647}})
    EXPECT_EQ(NXR_ImageOverlayKeyed(image, overlay, 1, magenta, at, 0.0f), 0);
  EXPECT_EQ(nxrtest::Pixels(image), before);
}

// The result is wider by the offset's size, 100 + 3 = 103 columns, so no pixel of either field is
// lost; each row has three fill pixels, on the left if it was shifted and on the right if not.
TEST_F(ProcessTest, WideningShiftsOneField) {
  ImageBuffer* image = Pattern(100, 50);
  const RgbColor fill{1, 2, 3};
  for (int offset : {3, -3}) {
    int status = -1;
    nxrtest::Image wide(NXR_InterlaceOffsetCorrection(image, offset, fill, &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(NXR_GetImageWidth(wide.get(), nullptr), 103);
    ASSERT_EQ(NXR_GetImageHeight(wide.get(), nullptr), 50);
    // Two rows at the bottom and two at the top take in both parities at both borders.
    for (int y : {0, 1, 48, 49}) {
      // A positive offset moves the even rows and a negative one the odd rows, in both cases to
      // the right.
      const bool shifted = (y % 2 == 0) == (offset > 0);
      const int start = shifted ? 3 : 0;
      EXPECT_EQ(Get(wide.get(), start, y), nxrtest::PatternColor(0, y)) << offset << " " << y;
      EXPECT_EQ(Get(wide.get(), start + 99, y), nxrtest::PatternColor(99, y));
      EXPECT_EQ(Get(wide.get(), shifted ? 0 : 102, y), fill);
    }
  }
  int status = -1;
  nxrtest::Image same(NXR_InterlaceOffsetCorrection(image, 0, fill, &status));
  ASSERT_EQ(status, 0);
  EXPECT_EQ(nxrtest::Pixels(same.get()), nxrtest::Pixels(image));
  EXPECT_EQ(NXR_InterlaceOffsetCorrection(nullptr, 3, fill, &status), nullptr);
  EXPECT_EQ(status, 20);
}

// In place the width stays 10. With -2 the odd rows move right by two, so column 5 takes the old
// column 3, and columns 0 and 1 have no source and keep their colours.
TEST_F(ProcessTest, ShiftInPlace) {
  ImageBuffer* image = Pattern(10, 6);
  ASSERT_EQ(NXR_InterlaceOffsetCorrectionInPlace(image, -2), 0);
  EXPECT_EQ(Get(image, 5, 1), nxrtest::PatternColor(3, 1));
  EXPECT_EQ(Get(image, 1, 1), nxrtest::PatternColor(1, 1));  // the first pixels stay
  EXPECT_EQ(Get(image, 5, 2), nxrtest::PatternColor(5, 2));  // even rows untouched
  // An offset as large as the width, 10 either way, would leave no pixel to move and is refused.
  EXPECT_EQ(NXR_InterlaceOffsetCorrectionInPlace(image, 10), 15);
  EXPECT_EQ(NXR_InterlaceOffsetCorrectionInPlace(image, -10), 15);
}

TEST_F(ProcessTest, LineDuplicationAndInterpolation) {
  ImageBuffer* image = Pattern(6, 5);
  ASSERT_EQ(NXR_InterlaceOffsetCorrectionByLineDuplication(image), 0);
  // Odd rows stay; each even row takes the odd row after it, and row 4, which has none after it,
  // takes row 3.
  const int from[5] = {1, 1, 3, 3, 3};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Get(image, 4, y), nxrtest::PatternColor(4, from[y])) << y;

  ImageBuffer* rows = Make(6, 5, Grey(10));
  for (int x = 0; x < 6; ++x) Set(rows, x, 3, Grey(11));
  EXPECT_EQ(NXR_InterlaceOffsetCorrectionByInterpolation(rows, 3), 15);
  ASSERT_EQ(NXR_InterlaceOffsetCorrectionByInterpolation(rows, 2), 0);
  EXPECT_EQ(Get(rows, 2, 2), Grey(10));  // (10 + 11) >> 1
  EXPECT_EQ(Get(rows, 2, 4), Grey(11));  // the last even row copies the one below

  // Method 1 weighs the diagonal neighbours by sqrt(2).
  ImageBuffer* diagonal = Make(5, 4, Grey(0));
  // A single bright pixel shows the weight of one neighbour at a time: it is diagonal to (2, 2)
  // and directly beside (1, 2).
  Set(diagonal, 1, 1, Grey(200));
  ASSERT_EQ(NXR_InterlaceOffsetCorrectionByInterpolation(diagonal, 1), 0);
  // The weights are 1 for the two vertical neighbours and sqrt(2) for the four diagonal ones,
  // about 7.657 in all. So the diagonal gives 200 x 1.414 / 7.657 = 36.9, cut to 36, and the
  // vertical below 26.1, cut to 26.
  const int expected = static_cast<int>(200.0f * std::sqrt(2.0f) / (2.0f + 4.0f * std::sqrt(2.0f)));
  EXPECT_EQ(Get(diagonal, 2, 2).R, expected);
  EXPECT_EQ(Get(diagonal, 1, 2).R, static_cast<int>(200.0f / (2.0f + 4.0f * std::sqrt(2.0f))));
  EXPECT_EQ(NXR_InterlaceOffsetCorrectionByLineDuplication(nullptr), 20);
}

}  // namespace
