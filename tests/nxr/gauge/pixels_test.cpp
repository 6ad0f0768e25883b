// Pixel access, fills, and channel and grayscale operations on regions.
#include "gauge_fixture.h"

#include <random>
#include <string>

namespace {

// Three numberings meet in these tests: library calls count rows according to the image's
// coordinate flag, the fixture's helpers address internal rows, and regions come either as origin
// and size or as ROI corners. Refused calls are checked for their status and also for the value
// they return.
class PixelsTest : public GaugeTest {};

TEST_F(PixelsTest, PixelAccessRefusesPositionsOutsideTheImage) {
  ImageBuffer* image = MakeImage(6, 5);
  EXPECT_EQ(NXR_SetPixelColor(image, {2, 1}, {10, 20, 30}), 0);
  int status = -1;
  RgbColor c = NXR_GetPixelColor(image, {2, 1}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.R, 10);
  EXPECT_EQ(c.G, 20);
  EXPECT_EQ(c.B, 30);
  // Pixel x = 2 starts at byte 3 * 2 = 6 of its row.
  EXPECT_EQ(nxr::MemoryRow(image, 1)[6], 30);  // stored blue, green, red
  // With the coordinate flag the row counts from the top.
  NXR_SetImageCoordinateSystemFlag(image, 1);
  // The image is 5 high, so internal row 1 is row 5 - 1 - 1 = 3 from the top.
  c = NXR_GetPixelColor(image, {2, 3}, &status);
  EXPECT_EQ(c.G, 20);
  NXR_SetImageCoordinateSystemFlag(image, 0);

  const auto before = Bytes(image);
  // One step beyond each side: x equal to the width, y below 0, x below 0 and y equal to the
  // height.
  for (NXR_POINT_2Di p : {NXR_POINT_2Di{6, 0}, NXR_POINT_2Di{0, -1}, NXR_POINT_2Di{-1, 2},
                          NXR_POINT_2Di{0, 5}}) {
    EXPECT_EQ(NXR_SetPixelColor(image, p, {1, 2, 3}), 15);
    c = NXR_GetPixelColor(image, p, &status);
    EXPECT_EQ(status, 15);
    // A refused read returns black, which is also a legal colour, so only the status marks the
    // failure.
    EXPECT_EQ(c.R + c.G + c.B, 0);
  }
  // The comparison includes the row padding, so a refused write may not touch a single byte of the
  // buffer.
  EXPECT_EQ(Bytes(image), before);
  EXPECT_EQ(NXR_SetPixelColor(nullptr, {0, 0}, {1, 2, 3}), 20);
  NXR_GetPixelColor(nullptr, {0, 0}, &status);
  EXPECT_EQ(status, 20);
}

TEST_F(PixelsTest, ExtendedPixels) {
  ImageBuffer* image = MakeImage(6, 5);
  int status = -1;
  RgbColor16 c = NXR_GetExtendedBitDepthPixelColor(image, {1, 1}, &status);
  // Extended samples exist only after the bit depth flag is set. Until then reads and writes
  // report 20, the same status as a null image.
  EXPECT_EQ(status, 20);
  EXPECT_EQ(c.R + c.G + c.B, 0);
  EXPECT_EQ(NXR_SetExtendedBitDepthPixelColor(image, {1, 1}, {1023, 512, 0}), 20);
  ASSERT_EQ(NXR_SetImageBitDepthFlag(image, 1), 0);
  ASSERT_EQ(NXR_SetExtendedBitDepthPixelColor(image, {1, 1}, {1023, 512, 0}), 0);
  c = NXR_GetExtendedBitDepthPixelColor(image, {1, 1}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.R, 1023);
  EXPECT_EQ(c.G, 512);
  EXPECT_EQ(c.B, 0);
  const RgbColor eight = NXR_GetPixelColor(image, {1, 1}, &status);
  // The 8-bit pixel follows an extended write, scaled from 10 to 8 bits: 1023 becomes 255 and 512
  // becomes 128.
  EXPECT_EQ(eight.R, 255);
  EXPECT_EQ(eight.G, 128);
  EXPECT_EQ(eight.B, 0);
  // Samples beyond 10 bits saturate instead of wrapping to dark values.
  ASSERT_EQ(NXR_SetExtendedBitDepthPixelColor(image, {2, 1}, {1024, 4000, 65535}), 0);
  const RgbColor saturated = NXR_GetPixelColor(image, {2, 1}, &status);
  // 1024 is the first value past the range. Divided by 4 it is 256, which would be 0 in a byte.
  EXPECT_EQ(saturated.R, 255);
  EXPECT_EQ(saturated.B, 255);
  EXPECT_EQ(NXR_SetExtendedBitDepthPixelColor(image, {6, 1}, {1, 1, 1}), 15);
  NXR_GetExtendedBitDepthPixelColor(image, {0, 5}, &status);
  EXPECT_EQ(status, 15);
}

TEST_F(PixelsTest, FillsCoverEveryPixelAndPadding) {
  ImageBuffer* image = MakeImage(5, 4);  // 15 bytes of pixels + 1 of padding per row
  ASSERT_EQ(NXR_WhiteOutImage(image), 0);
  // The copied bytes run over whole strides, 4 rows of 16, so the padding byte of each row is
  // checked as well.
  for (std::uint8_t b : Bytes(image)) EXPECT_EQ(b, 255);
  ASSERT_EQ(NXR_BlackOutImage(image), 0);
  for (std::uint8_t b : Bytes(image)) EXPECT_EQ(b, 0);
  ASSERT_EQ(NXR_SetImageColor(image, {1, 2, 3}), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      int status = -1;
      const RgbColor c = NXR_GetPixelColor(image, {x, y}, &status);
      // Packs the channels into decimal digits, so one comparison also catches swapped channels.
      EXPECT_EQ(c.R * 100 + c.G * 10 + c.B, 123);
    }
  EXPECT_EQ(NXR_BlackOutImage(nullptr), 20);
  EXPECT_EQ(NXR_SetImageColor(nullptr, {1, 2, 3}), 20);
}

TEST_F(PixelsTest, ChannelPortions) {
  ImageBuffer* image = MakeImage(8, 6);
  SetRgb(image, 2, 1, 10, 200, 200);
  SetRgb(image, 3, 1, 100, 0, 255);
  SetRgb(image, 2, 2, 50, 40, 30);
  SetRgb(image, 3, 2, 60, 70, 80);
  int status = -1;
  // The range runs over all three channels of the 2 x 2 pixels together: 0 is the green and 255
  // the blue of pixel (3, 1).
  NXR_RANGE_2Di r = NXR_GetMinMaxChannelValuesInImagePortion(image, {2, 1}, {2, 2}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.minimum, 0);
  EXPECT_EQ(r.maximum, 255);
  // A width of 0 is accepted but scans nothing. The red value 10 of the origin pixel comes back as
  // both limits.
  r = NXR_GetMinMaxChannelValuesInImagePortion(image, {2, 1}, {0, 2}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.minimum, 10);
  EXPECT_EQ(r.maximum, 10);
  struct Bad { NXR_POINT_2Di origin; NXR_SIZE_2Di size; };
  // In order: a height of 1, which is refused although it fits; too far right (7 + 2 > 8); too far
  // up (5 + 2 > 6); an origin outside even though the width is 0; a negative origin; a negative
  // width.
  for (const Bad& b : {Bad{{2, 1}, {2, 1}}, Bad{{7, 1}, {2, 2}}, Bad{{2, 5}, {2, 2}},
                       Bad{{8, 1}, {0, 2}}, Bad{{-1, 1}, {2, 2}}, Bad{{2, 1}, {-1, 2}}}) {
    NXR_GetMinMaxChannelValuesInImagePortion(image, b.origin, b.size, &status);
    EXPECT_EQ(status, 15) << b.origin.x << "," << b.origin.y << " " << b.size.width << "x" << b.size.height;
  }
  // The last argument picks the channel that is tested, here red. A pixel whose red lies outside
  // 20..250 turns black in all channels, as (2, 1) does with red 10.
  ASSERT_EQ(NXR_LimitChannelValuesInImagePortion(image, {2, 1}, {2, 2}, {20, 250}, 0), 0);
  RgbColor c = NXR_GetPixelColor(image, {2, 1}, &status);
  EXPECT_EQ(c.R + c.G + c.B, 0);
  c = NXR_GetPixelColor(image, {3, 1}, &status);
  EXPECT_EQ(c.B, 255);  // red 100 lies inside the limits
  EXPECT_EQ(NXR_LimitChannelValuesInImagePortion(image, {2, 1}, {2, 1}, {20, 250}, 0), 15);
}

TEST_F(PixelsTest, GrayscaleRegions) {
  ImageBuffer* image = MakeImage(8, 6);
  Paint(image, [](int x, int y) { return 10.0 * x + y; });
  int status = -1;
  NXR_RANGE_2Df r = NXR_GetMinMaxGrayscaleValuesInImagePortion(image, {1, 4, 5, 2}, 0, &status);
  EXPECT_EQ(status, 0);
  // The value is 10 * x + y, so the lowest is at column 1, row 2 (12) and the highest at column 5,
  // row 4 (54).
  EXPECT_EQ(r.minimum, 12.0f);
  EXPECT_EQ(r.maximum, 54.0f);
  // Top below bottom: nothing is scanned, the corner value comes back twice.
  r = NXR_GetMinMaxGrayscaleValuesInImagePortion(image, {1, 2, 5, 4}, 0, &status);
  EXPECT_EQ(status, 0);
  // The corner is the left column and the bottom row: 10 * 1 + 4 = 14.
  EXPECT_EQ(r.minimum, 14.0f);
  EXPECT_EQ(r.maximum, 14.0f);
  // Corners outside the image, also a left corner beyond the right edge.
  for (ROI bad : {ROI{1, 4, 8, 2}, ROI{9, 4, 5, 2}, ROI{1, 6, 5, 2}, ROI{-1, 4, 5, 2}}) {
    r = NXR_GetMinMaxGrayscaleValuesInImagePortion(image, bad, 0, &status);
    EXPECT_EQ(status, 44);
    // A refused region returns the full range 0..255, not zeros.
    EXPECT_EQ(r.minimum, 0.0f);
    EXPECT_EQ(r.maximum, 255.0f);
  }
  NXR_GetMinMaxGrayscaleValuesInImagePortion(image, {1, 4, 5, 2}, 8, &status);
  // The mode is checked too, and an unknown one has its own status.
  EXPECT_EQ(status, 40);

  // Both limits are inclusive, so the band 33..33 selects exactly the pixel with 10 * 3 + 3 = 33.
  ASSERT_EQ(NXR_SetImageColorBasedOnThresholdsInImagePortion(image, {0, 5, 7, 0}, 3, {33, 33}, {255, 0, 0}), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const RgbColor c = NXR_GetPixelColor(image, {x, y}, &status);
      EXPECT_EQ(c.R == 255 && c.G == 0, x == 3 && y == 3) << x << "," << y;
    }
  EXPECT_EQ(NXR_SetImageColorBasedOnThresholdsInImagePortion(image, {0, 5, 8, 0}, 3, {0, 1}, {}), 44);
}

// The plain luminance of a stored pixel, each product and sum rounded to
// float on its own (separate statements, so nothing is fused).
float PlainLuminance(const std::uint8_t* p) {
  const float red = 0.299f * p[2];
  const float green = 0.587f * p[1];
  const float blue = 0.114f * p[0];
  // Red and green are added first and blue last. Float addition depends on the order, and the
  // tests compare these sums for equality, so the order must stay.
  const float sum = red + green;
  return sum + blue;
}

// Both luminance region operations against a plain scan of the pixels, on
// random pixels, for regions of every column count across the vector
// widths, columns or rows given in reverse, and a threshold that is not a
// number (every pixel passes).
TEST_F(PixelsTest, LuminanceRegionsAgreeWithAPlainScan) {
  constexpr int kW = 150, kH = 12;
  std::mt19937 random(31);
  std::uniform_int_distribution<int> byte(0, 255);
  ImageBuffer* image = MakeImage(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 3 * kW; ++x) nxr::MemoryRow(image, y)[x] = static_cast<std::uint8_t>(byte(random));
  // A packed copy without row padding, so pixel (x, y) starts at (y * kW + x) * 3 here but not in
  // the image.
  std::vector<std::uint8_t> original(static_cast<std::size_t>(3) * kW * kH);
  for (int y = 0; y < kH; ++y) std::copy_n(nxr::MemoryRow(image, y), 3 * kW, &original[3 * kW * y]);
  // Needed before each scan and each threshold call, because painting overwrites the pixels that
  // the next comparison starts from.
  const auto restore = [&] {
    for (int y = 0; y < kH; ++y) std::copy_n(&original[3 * kW * y], 3 * kW, nxr::MemoryRow(image, y));
  };
  // The whole image, a region with both columns and rows reversed, and one with only the rows
  // reversed.
  std::vector<ROI> regions = {{0, kH - 1, kW - 1, 0}, {7, 3, 2, 9}, {5, 2, 9, 8}};
  // The left column varies with right % 5, which changes both the start and the width: right 3
  // gives a single column, 10 gives columns 0 to 10 and 17 gives columns 2 to 17.
  for (int right = 3; right < kW; right += 7) regions.push_back({right % 5, 10, right, 1});
  const RgbColor paint{6, 117, 211};
  for (const ROI& region : regions) {
    const std::string where = std::to_string(region.left) + "," + std::to_string(region.top) + "," +
                              std::to_string(region.right) + "," + std::to_string(region.bottom);
    restore();
    // Starting from the bottom left corner makes a reversed region, whose loops never run, yield
    // that corner twice, just as the library does.
    float lo = PlainLuminance(nxr::MemoryRow(image, region.bottom) + 3 * region.left), hi = lo;
    for (int y = region.bottom; y <= region.top; ++y)
      for (int x = region.left; x <= region.right; ++x) {
        const float v = PlainLuminance(nxr::MemoryRow(image, y) + 3 * x);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    int status = -1;
    const NXR_RANGE_2Df range = NXR_GetMinMaxGrayscaleValuesInImagePortion(image, region, 3, &status);
    EXPECT_EQ(status, 0) << where;
    EXPECT_EQ(range.minimum, lo) << where;
    EXPECT_EQ(range.maximum, hi) << where;
    const float middle = (lo + hi) / 2;
    // The upper half, the lower half and a band whose lower limit is not a number. In the second
    // band the limit equals the luminance of a pixel, so an exclusive comparison would show.
    for (const NXR_RANGE_2Df band : {NXR_RANGE_2Df{middle, 255.0f}, NXR_RANGE_2Df{lo, middle},
                                     NXR_RANGE_2Df{std::nanf(""), middle}}) {
      restore();
      ASSERT_EQ(NXR_SetImageColorBasedOnThresholdsInImagePortion(image, region, 3, band, paint), 0) << where;
      // Runs over the whole image, so a write outside the region fails as well.
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const std::uint8_t* was = &original[(static_cast<std::size_t>(y) * kW + x) * 3];
          const float v = PlainLuminance(was);
          const bool inside = x >= region.left && x <= region.right && y >= region.bottom && y <= region.top;
          // The negated comparisons matter: v < NaN is false, so a lower limit that is not a
          // number rejects nothing, while the upper limit still applies. Written as v >= minimum,
          // the test would reject all pixels.
          const bool painted = inside && !(v < band.minimum) && !(v > band.maximum);
          const std::uint8_t* now = nxr::MemoryRow(image, y) + 3 * x;
          // The bytes are in stored order, blue, green, red.
          const std::uint8_t want[3] = {painted ? paint.B : was[0], painted ? paint.G : was[1],
                                        painted ? paint.R : was[2]};
          ASSERT_TRUE(std::equal(now, now + 3, want)) << where << " band " << band.minimum << ".."
                                                      << band.maximum << " at " << x << "," << y;
        }
    }
  }
}

}  // namespace
