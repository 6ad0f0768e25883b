#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/grayscale_kernels.h"
#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;
using Grayscale = nxrtest::Library;

TEST_F(Grayscale, SelectorValuesOfSingleColours) {
  struct Case { RgbColor color; int selector; float value; };
  const Case cases[] = {
      {{10, 20, 30}, 0, 10.0f},
      {{10, 20, 30}, 1, 20.0f},
      {{10, 20, 30}, 2, 30.0f},
      {{10, 20, 30}, 3, 0.299f * 10 + 0.587f * 20 + 0.114f * 30},
      {{10, 20, 30}, 4, 10.0f},
      {{10, 20, 30}, 5, 20.0f},
      {{100, 100, 100}, 6, 0.0f},
      {{100, 100, 100}, 7, 0.0f},
      {{255, 0, 0}, 6, 0.0f},
      {{255, 0, 0}, 7, 255.0f},        // saturation above 1 is capped
      {{200, 100, 100}, 7, 100.0f / 298.0f * 255.0f},
      {{0, 255, 0}, 6, 85.0f},
      {{0, 0, 255}, 6, 170.0f},
      {{255, 0, 255}, 6, 212.5f},      // the red branch, hue 5/6
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_NEAR(NXR_GetCorrespondingGrayscaleValue(&c.color, c.selector, &status), c.value, 1e-3)
        << int(c.color.R) << "," << int(c.color.G) << "," << int(c.color.B) << " sel " << c.selector;
    EXPECT_EQ(status, 0);
  }
  RgbColor any{1, 2, 3};
  int status = -1;
  EXPECT_EQ(NXR_GetCorrespondingGrayscaleValue(&any, 8, &status), 0.0f);
  EXPECT_EQ(status, 40);
  EXPECT_EQ(NXR_GetCorrespondingGrayscaleValue(&any, -1, &status), 0.0f);
  EXPECT_EQ(status, 40);
}

TEST_F(Grayscale, HlsIntensityAndLuminance) {
  RgbColor c{200, 100, 100};
  float hue, lightness, saturation, intensity, luminance;
  ASSERT_EQ(NXR_ComputeHLSFromRGB(&c, &hue, &lightness, &saturation), 0);
  EXPECT_FLOAT_EQ(hue, 0.0f);
  EXPECT_FLOAT_EQ(lightness, 150.0f);
  EXPECT_NEAR(saturation, 100.0f / 298.0f, 1e-6);
  ASSERT_EQ(NXR_ComputeIntensityFromRGB(&c, &intensity), 0);
  EXPECT_NEAR(intensity, 400.0f / 3.0f, 1e-4);
  ASSERT_EQ(NXR_ComputeLuminanceFromRGB(&c, &luminance), 0);
  EXPECT_NEAR(luminance, 0.299 * 200 + 0.587 * 100 + 0.114 * 100, 1e-4);
}

// Every selector's plane agrees with the single-colour value, pixel by pixel.
TEST_F(Grayscale, PlaneOfEverySelectorMatchesPerPixelValues) {
  Image image = nxrtest::MakeImage(7, 5);
  nxrtest::FillPattern(image.get());
  ROI whole{0, 4, 6, 0};
  for (int selector = 0; selector <= 7; ++selector) {
    std::vector<float> plane(35, -1.0f);
    ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), selector, plane.data(), &whole), 0);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        RgbColor c = nxrtest::PatternColor(x, y);
        int status;
        float want = NXR_GetCorrespondingGrayscaleValue(&c, selector, &status);
        ASSERT_NEAR(plane[x + y * 7], want, 1e-3) << "selector " << selector << " at " << x << "," << y;
      }
  }
}

TEST_F(Grayscale, OnlyTheRegionIsWrittenAndBadSelectorsWriteNothing) {
  Image image = nxrtest::MakeImage(6, 6);
  nxrtest::FillPattern(image.get());
  std::vector<float> plane(36, -1.0f);
  ROI region{1, 3, 2, 2};
  ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 0, plane.data(), &region), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool inside = x >= 1 && x <= 2 && y >= 2 && y <= 3;
      float want = inside ? nxrtest::PatternColor(x, y).R : -1.0f;
      ASSERT_EQ(plane[x + y * 6], want) << x << "," << y;
    }
  std::vector<float> untouched(36, -1.0f);
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 8, untouched.data(), &region), 40);
  EXPECT_EQ(untouched, std::vector<float>(36, -1.0f));
  EXPECT_EQ(NXR_ComputeGrayscaleVariableVectorRef(nullptr, 0, untouched.data(), &region), 20);

  // A region reaching outside the image is clipped, never written past the plane.
  ROI tooLarge{-5, 100, 100, -5};
  ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), 2, untouched.data(), &tooLarge), 0);
  EXPECT_EQ(untouched[35], nxrtest::PatternColor(5, 5).B);
}

// The selector's formula for one pixel, written out plainly: the plane must
// hold exactly these floats, however its rows are computed.
float ReferenceValue(int selector, float r, float g, float b) {
  float hue, lightness, saturation;
  nxr::ComputeHls(r, g, b, &hue, &lightness, &saturation);
  switch (selector) {
    case 1: return g;
    case 2: return b;
    case 3: return 0.299f * r + 0.587f * g + 0.114f * b;
    case 5: return (r + g + b) / 3.0f;
    case 6: return hue * 255.0f;
    case 7: return saturation * 255.0f;
    default: return r;
  }
}

// Random bytes, with a share of extreme and repeated channel values so that
// greys, ties between channels and the darkest pixels (the other saturation
// form) all occur.
void FillRandom(ImageBuffer* image, std::mt19937& random) {
  const std::uint8_t special[] = {0, 1, 2, 127, 128, 254, 255};
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 6), kind(0, 3);
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* row = nxr::MemoryRow(image, y);
    for (int x = 0; x < image->width; ++x) {
      const int k = kind(random);
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = k == 0 ? special[pick(random)] : static_cast<std::uint8_t>(byte(random));
      if (k == 1) row[3 * x + 1] = row[3 * x + 2];
    }
  }
}

TEST_F(Grayscale, PlaneIsBitForBitTheReferenceOnRandomImages) {
  struct Case { int width, height; ROI roi; };
  const Case cases[] = {
      {64, 48, {0, 47, 63, 0}},         // rows without padding
      {37, 29, {0, 28, 36, 0}},         // padded rows, width no multiple of a vector
      {131, 17, {5, 15, 120, 3}},       // interior region starting on an odd column
      {53, 41, {-7, 60, 70, 20}},       // clipped on every side but the bottom
      {9, 9, {4, 4, 4, 4}},             // one pixel
  };
  std::mt19937 random(2024);
  for (const Case& c : cases) {
    Image image = nxrtest::MakeImage(c.width, c.height);
    FillRandom(image.get(), random);
    const int left = std::max(c.roi.left, 0), right = std::min(c.roi.right, c.width - 1);
    const int bottom = std::max(c.roi.bottom, 0), top = std::min(c.roi.top, c.height - 1);
    for (int selector = 0; selector <= 7; ++selector) {
      std::vector<float> plane(static_cast<std::size_t>(c.width) * c.height, -1.0f);
      ROI roi = c.roi;
      ASSERT_EQ(NXR_ComputeGrayscaleVariableVectorRef(image.get(), selector, plane.data(), &roi), 0);
      for (int y = 0; y < c.height; ++y) {
        const std::uint8_t* row = nxr::MemoryRow(image.get(), y);
        for (int x = 0; x < c.width; ++x) {
          const bool inside = x >= left && x <= right && y >= bottom && y <= top;
          const std::uint8_t* p = row + 3 * x;
          const float want = inside ? ReferenceValue(selector, p[2], p[1], p[0]) : -1.0f;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(plane[x + y * c.width]), std::bit_cast<std::uint32_t>(want))
              << c.width << "x" << c.height << " selector " << selector << " at " << x << "," << y
              << " pixel " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
        }
      }
    }
  }
}

// Marks compared straight from the registers must be those of the stored
// values: bands whose ends are values of the row itself (equal is in) and
// the floats just beside them, spans ending inside and on a word of 64 and
// a vector of 16, and no word written past the span's.
TEST_F(Grayscale, MarksInBandAreThoseOfTheRowValues) {
  std::mt19937 random(99);
  Image image = nxrtest::MakeImage(200, 4);
  FillRandom(image.get(), random);
  struct Span { int left, right; };
  const Span spans[] = {{0, 0}, {3, 17}, {0, 15}, {1, 64}, {0, 63}, {5, 133}, {0, 199}, {70, 199}};
  for (const int selector : {NXR_GRAY_LUMINANCE, NXR_GRAY_INTENSITY}) {
    for (const Span& span : spans) {
      for (int y = 0; y < 3; ++y) {
        const int n = span.right - span.left + 1;
        std::vector<float> values(n);
        nxr::ConvertRowSpanToGrayscale(*image, selector, y, span.left, span.right, values.data());
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const float low = sorted[n / 4], high = sorted[3 * n / 4];
        for (const auto& [lower, upper] :
             {std::pair{low, high}, std::pair{std::nextafter(low, 256.0f), std::nextafter(high, -1.0f)},
              std::pair{std::nextafter(low, -1.0f), std::nextafter(high, 256.0f)}}) {
          constexpr std::uint64_t kGuard = 0x5a5a5a5a5a5a5a5aULL;
          const int words = (n + 63) / 64;
          std::vector<std::uint64_t> marks(words + 1, kGuard);
          const bool fused = nxr::MarkRowSpanInBand(*image, selector, y, span.left, span.right, lower,
                                                    upper, marks.data());
          const std::string where = "selector " + std::to_string(selector) + " columns " +
                                    std::to_string(span.left) + ".." + std::to_string(span.right) +
                                    " row " + std::to_string(y);
          if (!fused) {
            EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](std::uint64_t w) { return w == kGuard; }))
                << where;
            continue;
          }
          EXPECT_EQ(selector, NXR_GRAY_LUMINANCE) << where;
          std::vector<std::uint64_t> want(words + 1, 0);
          want[words] = kGuard;
          for (int i = 0; i < n; ++i)
            if (values[i] >= lower && values[i] <= upper) want[i / 64] |= std::uint64_t{1} << (i % 64);
          EXPECT_EQ(marks, want) << where;
        }
      }
    }
  }
}

// Each instruction set's luminance kernel against the plain formula: rows,
// marks and ranges of every span length up to past two words, starting anywhere
// in a vector, on bands whose ends are values of the row (equal is in).
TEST_F(Grayscale, EveryLuminanceKernelMarksAndRangesAsTheFormula) {
  using MarkKernel = void (*)(const ImageBuffer&, int, int, int, float, float, std::uint64_t*);
  struct Kernel {
    const char* name;
    MarkKernel mark;
    bool offered;
  } const kernels[] = {{"AVX2", nxr::MarkLuminanceAvx2, nxr::CpuHasAvx2()},
                       {"AVX-512 VBMI", nxr::MarkLuminanceVbmi, nxr::CpuHasAvx512Vbmi()}};
  if (!nxr::CpuHasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  std::mt19937 random(2024);
  Image image = nxrtest::MakeImage(160, 4);
  FillRandom(image.get(), random);
  for (int left : {0, 1, 5, 13}) {
    for (int right = left; right < 160; ++right) {
      const int y = right % 3, n = right - left + 1;
      const std::uint8_t* row = nxr::MemoryRow(image.get(), y);
      std::vector<float> want(n);
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = row + 3 * (left + i);
        want[i] = ReferenceValue(NXR_GRAY_LUMINANCE, p[2], p[1], p[0]);
      }
      const std::string where = "columns " + std::to_string(left) + ".." + std::to_string(right);
      std::vector<float> converted(n + 1, -1.0f);
      nxr::ConvertLuminanceAvx2(*image, left, right, y, y, converted.data(), 0);
      EXPECT_EQ(std::vector<float>(converted.begin(), converted.begin() + n), want) << where;
      EXPECT_EQ(converted[n], -1.0f) << where;
      float lo = 300.0f, hi = -1.0f;
      nxr::WidenByLuminanceAvx2(*image, y, left, right, &lo, &hi);
      EXPECT_EQ(lo, *std::min_element(want.begin(), want.end())) << where;
      EXPECT_EQ(hi, *std::max_element(want.begin(), want.end())) << where;
      const float lower = want[n / 3], upper = want[(2 * n) / 3];
      const int words = (n + 63) / 64;
      std::vector<std::uint64_t> expected(words, 0);
      for (int i = 0; i < n; ++i)
        if (want[i] >= lower && want[i] <= upper) expected[i / 64] |= std::uint64_t{1} << (i % 64);
      for (const Kernel& k : kernels) {
        if (!k.offered) continue;
        std::vector<std::uint64_t> marks(words, ~std::uint64_t{0});
        k.mark(*image, y, left, right, lower, upper, marks.data());
        EXPECT_EQ(marks, expected) << k.name << " " << where;
      }
    }
  }
}

// The copies of rows are written in whole aligned lines past the cache; the
// partial line at a row's end waits for the next row when that row follows
// it in memory, else it is stored through a mask, as is a partial line at a
// row's start. Wherever the plane starts within a line, whatever the row
// length, and with rows touching or apart, each copy must equal its row and
// nothing beside the rows may change.
TEST_F(Grayscale, StreamedRowCopiesAreTheRowsAndNoMore) {
  constexpr int kRows = 4;
  std::mt19937 random(7);
  for (const int width : {4, 5, 15, 16, 17, 31, 33, 64, 100}) {  // 4: the smallest image
    Image image = nxrtest::MakeImage(width, kRows);
    FillRandom(image.get(), random);
    for (const int selector : {NXR_GRAY_LUMINANCE, NXR_GRAY_INTENSITY}) {
      std::vector<std::vector<float>> rows(kRows, std::vector<float>(width));
      for (int y = 0; y < kRows; ++y) nxr::ConvertRowToGrayscale(*image, selector, y, rows[y].data());
      for (const int gap : {0, 3}) {
        for (int skew = 0; skew < 16; ++skew) {
          constexpr float kGuard = -7.0f;
          const int stride = width + gap;
          alignas(64) float buffer[16 + kRows * (100 + 3) + 32];
          std::fill(std::begin(buffer), std::end(buffer), kGuard);
          float* plane = buffer + 16 + skew;
          std::vector<float> out(width);
          {
            nxr::StreamedRows streamed;
            for (int y = 0; y < kRows; ++y) {
              nxr::ConvertRowToGrayscale(*image, selector, y, out.data(), plane + y * stride, streamed);
              EXPECT_EQ(out, rows[y]) << "width " << width << " row " << y;
            }
            streamed.Finish();
          }
          const std::string where = "width " + std::to_string(width) + " gap " +
                                    std::to_string(gap) + " skew " + std::to_string(skew);
          for (int y = 0; y < kRows; ++y) {
            const float* copy = plane + y * stride;
            EXPECT_TRUE(std::equal(copy, copy + width, rows[y].begin())) << where << " row " << y;
            EXPECT_TRUE(std::all_of(copy + width, copy + stride, [](float f) { return f == kGuard; }))
                << where << " after row " << y;
          }
          EXPECT_TRUE(std::all_of(buffer, plane, [](float f) { return f == kGuard; })) << where;
          EXPECT_TRUE(std::all_of(plane + kRows * stride, std::end(buffer),
                                  [](float f) { return f == kGuard; }))
              << where;
        }
      }
    }
  }
}

}  // namespace
