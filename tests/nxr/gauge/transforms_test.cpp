// Cut-out, flips, resize, rotations and translation.
#include "gauge_fixture.h"

namespace {

// Checks that the image transforms put each source pixel where the tests compute it should land.
// Sources are mostly painted with a value derived from the pixel's coordinates, so an expected
// result is written as that same formula applied to the source position. Flips change their image
// in place, the cut-out, resize and rotation calls return a new buffer, and translation and the
// rotated copy write into a buffer the caller supplies. Refused calls are checked by status code,
// and where a buffer would have been returned, by a null result too.
class TransformsTest : public GaugeTest {
 protected:
  // Distinct value for every pixel of a small image.
  static int Code(int x, int y) { return (x * 7 + y * 31) % 256; }
  ImageBuffer* Coded(int w, int h) {
    ImageBuffer* image = MakeImage(w, h);
    Paint(image, [](int x, int y) { return Code(x, y); });
    return image;
  }
};

TEST_F(TransformsTest, Cutout) {
  ImageBuffer* image = Coded(20, 12);
  int status = -1;
  // The ROI is given as left, bottom, right, top with both ends included: columns 3 to 10 make 8
  // and rows 4 to 9 make 6. Pixel (0, 0) of the part is therefore source pixel (3, 4).
  ImageBuffer* part = Adopt(NXR_CutoutImagePortion(image, {3, 9, 10, 4}, &status));
  ASSERT_EQ(status, 0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->width, 8);
  EXPECT_EQ(part->height, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Gray(part, x, y), Code(x + 3, y + 4));
  // Equal left and right is refused although inclusive bounds would leave one column; the next
  // call does the same for rows. Bottom 12 then lies one past the last row, 11.
  EXPECT_EQ(NXR_CutoutImagePortion(image, {3, 9, 3, 4}, &status), nullptr);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_CutoutImagePortion(image, {3, 4, 10, 4}, &status), nullptr);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_CutoutImagePortion(image, {3, 12, 10, 4}, &status), nullptr);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_CutoutImagePortion(image, {3, 6, 5, 4}, &status), nullptr);
  EXPECT_EQ(status, 5);  // 3 x 3 buffers cannot be made
}

TEST_F(TransformsTest, FlipsRestoreTheImageWhenRepeated) {
  ImageBuffer* image = Coded(7, 5);
  const auto original = Bytes(image);
  ASSERT_EQ(NXR_FlipImageLeftToRight(image), 0);
  EXPECT_EQ(Gray(image, 0, 2), Code(6, 2));
  EXPECT_EQ(Gray(image, 3, 2), Code(3, 2));  // the middle column stays
  ASSERT_EQ(NXR_FlipImageLeftToRight(image), 0);
  EXPECT_EQ(Bytes(image), original);
  ASSERT_EQ(NXR_FlipImageTopToBottom(image), 0);
  // With 5 rows, row y takes its pixels from row 4 - y, so row 0 shows the former row 4.
  EXPECT_EQ(Gray(image, 1, 0), Code(1, 4));
  ASSERT_EQ(NXR_FlipImageTopToBottom(image), 0);
  EXPECT_EQ(Bytes(image), original);
  EXPECT_EQ(NXR_FlipImageTopToBottom(nullptr), 20);
}

TEST_F(TransformsTest, Resize) {
  ImageBuffer* image = Coded(10, 8);
  int status = -1;
  ImageBuffer* big = Adopt(NXR_ResizeImage(image, 2.0f, &status));
  ASSERT_EQ(status, 0);
  ASSERT_EQ(big->width, 20);
  ASSERT_EQ(big->height, 16);
  // The corners map exactly onto corners because positions scale by (source size - 1) / (new size
  // - 1): column 19 reads 19 * 9 / 19 = 9.
  EXPECT_EQ(Gray(big, 0, 0), Code(0, 0));
  EXPECT_EQ(Gray(big, 19, 0), Code(9, 0));
  EXPECT_EQ(Gray(big, 0, 15), Code(0, 7));
  EXPECT_EQ(Gray(big, 19, 15), Code(9, 7));
  ImageBuffer* same = Adopt(NXR_ResizeImage(image, 1.0f, &status));
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Bytes(same), Bytes(image));
  // A linear ramp stays linear (truncated).
  ImageBuffer* ramp = MakeImage(11, 4);
  Paint(ramp, [](int x, int) { return 20.0 * x; });
  ImageBuffer* wide = Adopt(NXR_ResizeImage(ramp, 2.0f, &status));
  ASSERT_EQ(wide->width, 22);
  EXPECT_EQ(Gray(wide, 1, 0), 9);  // xs = 10/21 -> trunc(9.52)
  // Sizes are cut to whole pixels, 1.5 and 1.2 both giving 1. This gets status 15, while the
  // slightly larger 3 x 2 below gets 5.
  EXPECT_EQ(NXR_ResizeImage(image, 0.15f, &status), nullptr);  // 1 x 1
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_ResizeImage(image, 0.3f, &status), nullptr);  // 3 x 2
  EXPECT_EQ(status, 5);
  EXPECT_EQ(NXR_ResizeImage(image, 0.0f, &status), nullptr);
  EXPECT_EQ(status, 15);
}

TEST_F(TransformsTest, QuarterTurns) {
  ImageBuffer* image = Coded(6, 4);
  int status = -1;
  ImageBuffer* cw = Adopt(NXR_RotateImageClockwise(image, &status));
  ASSERT_EQ(status, 0);
  ASSERT_EQ(cw->width, 4);
  ASSERT_EQ(cw->height, 6);
  ImageBuffer* ccw = Adopt(NXR_RotateImageCounterClockwise(image, &status));
  ASSERT_EQ(status, 0);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(Gray(cw, y, 5 - x), Code(x, y));  // (x, y) -> (y, w - 1 - x)
      EXPECT_EQ(Gray(ccw, 3 - y, x), Code(x, y));
    }
  ImageBuffer* into = MakeImage(4, 6);
  // The target must already have the swapped size, 4 x 6 for a 6 x 4 source; the result matches
  // the clockwise turn.
  ASSERT_EQ(NXR_PutImageBufferDataIntoRotatedImageBuffer(image, into), 0);
  EXPECT_EQ(Bytes(into), Bytes(cw));
}

TEST_F(TransformsTest, RotatedBufferNeedsSwappedSizes) {
  ImageBuffer* source = MakeImage(640, 480);
  ImageBuffer* same = MakeImage(640, 480);
  // A known fill makes a partial write visible: the refused call must leave every byte as it was,
  // even though both buffers hold the same number of pixels.
  NXR_SetImageColor(same, {9, 9, 9});
  const auto before = Bytes(same);
  EXPECT_EQ(NXR_PutImageBufferDataIntoRotatedImageBuffer(source, same), 21);
  EXPECT_EQ(Bytes(same), before);
  EXPECT_EQ(NXR_PutImageBufferDataIntoRotatedImageBuffer(nullptr, same), 20);
  // A square image can be turned into itself.
  ImageBuffer* square = Coded(5, 5);
  ASSERT_EQ(NXR_PutImageBufferDataIntoRotatedImageBuffer(square, square), 0);
  // Source (0, 0) goes to (0, 5 - 1 - 0), the same mapping as between separate buffers.
  EXPECT_EQ(Gray(square, 0, 4), Code(0, 0));
}

TEST_F(TransformsTest, ArbitraryRotation) {
  ImageBuffer* image = Coded(64, 48);
  int status = -1;
  ImageBuffer* zero = Adopt(NXR_ArbitraryImageRotation(image, 0.0f, 0, {1, 2, 3}, &status));
  ASSERT_EQ(status, 0);
  // The computed size may differ by one pixel through rounding, so the bytes are compared only
  // when both dimensions match exactly.
  ASSERT_LE(std::abs(zero->width - 64), 1);
  ASSERT_LE(std::abs(zero->height - 48), 1);
  if (zero->width == 64 && zero->height == 48) {
    EXPECT_EQ(Bytes(zero), Bytes(image));
  }

  ImageBuffer* quarter = Adopt(NXR_ArbitraryImageRotation(image, 90.0f, 0, {1, 2, 3}, &status));
  ASSERT_EQ(status, 0);
  EXPECT_LE(std::abs(quarter->width - 48), 1);
  EXPECT_LE(std::abs(quarter->height - 64), 1);
  // Counter-clockwise as displayed: the source's right half ends on top.
  ImageBuffer* halves = MakeImage(64, 48);
  Paint(halves, [](int x, int) { return x >= 32 ? 200.0 : 10.0; });
  ImageBuffer* turned = Adopt(NXR_ArbitraryImageRotation(halves, 90.0f, 0, {1, 2, 3}, &status));
  ASSERT_EQ(status, 0);
  // High row numbers are the top of the displayed image here, so the bright right half is expected
  // near the last row and the dark half near row 0. Both samples stay clear of the border and of
  // the seam in the middle.
  EXPECT_EQ(Gray(turned, turned->width / 2, turned->height - 5), 200);
  EXPECT_EQ(Gray(turned, turned->width / 2, 4), 10);

  // 45 degrees: the corners of the larger buffer get the fill colour.
  ImageBuffer* slanted = Adopt(NXR_ArbitraryImageRotation(image, 45.0f, 1, {1, 2, 3}, &status));
  ASSERT_EQ(status, 0);
  // The new width spans the turned rectangle: 64 * cos 45 + 48 * sin 45, about 79.2.
  EXPECT_NEAR(slanted->width, (64 + 48) / std::sqrt(2.0), 1.0);
  const RgbColor corner = NXR_GetPixelColor(slanted, {0, 0}, &status);
  // Packs the fill {1, 2, 3} into 100 + 20 + 3, so swapped channels would fail as well.
  EXPECT_EQ(corner.R * 100 + corner.G * 10 + corner.B, 123);

  for (float angle : {-0.5f, 360.5f}) {
    EXPECT_EQ(NXR_ArbitraryImageRotation(image, angle, 0, {}, &status), nullptr);
    EXPECT_EQ(status, 15);
  }
  EXPECT_EQ(NXR_ArbitraryImageRotation(image, 10, 2, {}, &status), nullptr);
  EXPECT_EQ(status, 15);
}

TEST_F(TransformsTest, Translation) {
  ImageBuffer* source = Coded(10, 8);
  ImageBuffer* destination = MakeImage(10, 8);
  ASSERT_EQ(NXR_ImageTranslation(destination, source, {0, 0}, {5, 5, 5}), 0);
  EXPECT_EQ(Bytes(destination), Bytes(source));
  ASSERT_EQ(NXR_ImageTranslation(destination, source, {2, -1}, {5, 5, 5}), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The offset is added to the destination position to find the source: (0, 1) reads (2, 0).
      // With offset (2, -1) only the right and row 0 sides can fall outside, so columns 8 and 9
      // and row 0 take the fill.
      const bool inside = x + 2 < 10 && y - 1 >= 0;
      EXPECT_EQ(Gray(destination, x, y), inside ? Code(x + 2, y - 1) : 5) << x << "," << y;
    }
  // An offset equal to the width leaves no overlap, which is accepted and gives an image of fill
  // only.
  ASSERT_EQ(NXR_ImageTranslation(destination, source, {10, 0}, {5, 5, 5}), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Gray(destination, x, y), 5);
  // In place: the pixels move instead of being lost to the fill.
  ImageBuffer* self = Coded(10, 8);
  ASSERT_EQ(NXR_ImageTranslation(self, self, {1, 0}, {5, 5, 5}), 0);
  EXPECT_EQ(Gray(self, 0, 3), Code(1, 3));
  ImageBuffer* other = MakeImage(11, 8);
  EXPECT_EQ(NXR_ImageTranslation(other, source, {0, 0}, {}), 90);
  EXPECT_EQ(NXR_ImageTranslation(nullptr, source, {0, 0}, {}), 20);
}

}  // namespace
