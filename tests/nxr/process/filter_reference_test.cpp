// The per-frame filters against plain versions of their formulas, bit for
// bit, on random images: widths with and without row padding, windows that
// touch the border, rows longer than the filters' working chunks, and
// images of few colours, where luminances tie.
#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

// Packed R, G, B, rows in memory order, as NXR_SetImageData takes them.
struct Picture {
  int w, h;
  std::vector<unsigned char> rgb;
  unsigned char* At(int x, int y) { return &rgb[3 * (static_cast<std::size_t>(y) * w + x)]; }
};

// Every byte random, or each pixel one of a few colours, or (grey) each
// pixel a random grey.
Picture RandomPicture(int w, int h, unsigned seed, bool fewColours, bool grey = false) {
  std::mt19937 random(seed);
  Picture p{w, h, std::vector<unsigned char>(3 * static_cast<std::size_t>(w) * h)};
  const unsigned char palette[4][3] = {{10, 20, 30}, {30, 20, 10}, {200, 0, 90}, {20, 20, 20}};
  for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
    if (fewColours) {
      const unsigned char* c = palette[random() % 4];
      std::copy(c, c + 3, &p.rgb[i]);
    } else if (grey) {
      std::fill_n(&p.rgb[i], 3, static_cast<unsigned char>(random()));
    } else {
      for (int c = 0; c < 3; ++c) p.rgb[i + c] = static_cast<unsigned char>(random());
    }
  }
  return p;
}

float Luminance(const unsigned char* rgb) {
  return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// The window place (row by row from the lower row) of the sixth-smallest
// luminance of the 3 x 3 window around (x, y), equal luminances ordered by
// place.
int SixthOfNine(const std::vector<float>& luminance, int w, int x, int y) {
  std::array<std::pair<float, int>, 9> window;
  for (int p = 0; p < 9; ++p)
    window[p] = {luminance[static_cast<std::size_t>(y - 1 + p / 3) * w + x - 1 + p % 3], p};
  std::sort(window.begin(), window.end());
  return window[5].second;
}

std::vector<float> LuminancePlane(Picture& p) {
  std::vector<float> plane(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) plane[static_cast<std::size_t>(y) * p.w + x] = Luminance(p.At(x, y));
  return plane;
}

// The fast filter works in place, so pixels already done give their new
// colour.
void FastMedianReference(Picture& p) {
  const std::vector<float> luminance = LuminancePlane(p);
  for (int y = 1; y < p.h - 1; ++y)
    for (int x = 1; x < p.w - 1; ++x) {
      const int place = SixthOfNine(luminance, p.w, x, y);
      const unsigned char* from = p.At(x - 1 + place % 3, y - 1 + place / 3);
      std::copy(from, from + 3, p.At(x, y));
    }
}

// The general filter with a 3 x 3 window: the chosen sample's Y, I and Q
// from the unfiltered image, its Y limited to what its chroma allows.
unsigned char Byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

// The window place of the sample just above the middle of the (2k + 1)^2
// window around (x, y), in the same order.
int JustAboveTheMiddle(const std::vector<float>& luminance, int w, int x, int y, int k) {
  const int side = 2 * k + 1;
  std::vector<std::pair<float, int>> window;
  for (int p = 0; p < side * side; ++p)
    window.push_back(
        {luminance[static_cast<std::size_t>(y - k + p / side) * w + x - k + p % side], p});
  std::sort(window.begin(), window.end());
  return window[(window.size() + 1) / 2].second;
}

void MedianReference(Picture& p, int k = 1) {
  const Picture source = p;
  const std::vector<float> luminance = LuminancePlane(p);
  const int side = 2 * k + 1;
  for (int y = k; y < p.h - k; ++y)
    for (int x = k; x < p.w - k; ++x) {
      const int place = JustAboveTheMiddle(luminance, p.w, x, y, k);
      const std::size_t row = static_cast<std::size_t>(y - k + place / side);
      const unsigned char* s = &source.rgb[3 * (row * p.w + x - k + place % side)];
      const float r = s[0], g = s[1], b = s[2];
      float lum = 0.299f * r + 0.587f * g + 0.114f * b;
      const float i = 0.596f * r - 0.275f * g - 0.321f * b;
      const float q = 0.212f * r - 0.523f * g + 0.311f * b;
      const float cR = 0.956f * i + 0.62f * q, cG = -0.272f * i - 0.647f * q,
                  cB = -1.108f * i + 1.705f * q;
      const float lower = std::max({-cR, -cG, -cB});
      const float upper = std::min({255.0f - cR, 255.0f - cG, 255.0f - cB});
      if (lum > upper) lum = upper;
      if (lum < lower) lum = lower;
      unsigned char* out = p.At(x, y);
      out[0] = Byte((0.956f * i + lum) + 0.62f * q);
      out[1] = Byte((lum - 0.272f * i) - 0.647f * q);
      out[2] = Byte((lum - 1.108f * i) + 1.705f * q);
    }
}

struct Size {
  int w, h;
};
// Odd and even widths (row padding of 0, 1, 2 and 3 bytes), the smallest
// image, and rows crossing the filters' chunks of pixels.
constexpr Size kSizes[] = {{4, 4}, {4, 5}, {5, 4}, {6, 7}, {7, 4}, {33, 17}, {517, 6}, {1031, 4}};

class FilterReferenceTest : public ProcessTest {
 protected:
  ImageBuffer* Load(const Picture& p) {
    ImageBuffer* image = Make(p.w, p.h);
    EXPECT_EQ(NXR_SetImageData(image, p.rgb.data(), p.w, p.h), 0);
    return image;
  }
};

TEST_F(FilterReferenceTest, FastMedianMatchesThePlainFormula) {
  unsigned seed = 1;
  for (const Size size : kSizes)
    for (const bool few : {false, true}) {
      Picture picture = RandomPicture(size.w, size.h, seed++, few);
      ImageBuffer* image = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(size.w) * size.h, -1.0f);
      const std::vector<float> luminance = LuminancePlane(picture);
      ASSERT_EQ(NXR_FastMedianFilter(image, 0, plane.data()), 0);
      FastMedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << size.w << " x " << size.h << " " << few;
      EXPECT_EQ(plane, luminance) << size.w << " x " << size.h;
    }
}

TEST_F(FilterReferenceTest, MedianMatchesThePlainFormula) {
  unsigned seed = 100;
  for (const Size size : kSizes)
    for (const bool few : {false, true}) {
      Picture picture = RandomPicture(size.w, size.h, seed++, few);
      ImageBuffer* image = Load(picture);
      ASSERT_EQ(NXR_MedianFilter(image, 1), 0);
      MedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << size.w << " x " << size.h << " " << few;
    }
}

// Rows of many groups of eight and two working chunks, tall enough for
// pixels that take their left neighbour to follow one another across them.
TEST_F(FilterReferenceTest, FastMedianMatchesThePlainFormulaOnWideImages) {
  unsigned seed = 200;
  for (const Size size : {Size{1100, 9}, Size{600, 12}})
    for (const bool few : {false, true}) {
      Picture picture = RandomPicture(size.w, size.h, seed++, few);
      ImageBuffer* image = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(size.w) * size.h);
      ASSERT_EQ(NXR_FastMedianFilter(image, 0, plane.data()), 0);
      FastMedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << size.w << " x " << size.h << " " << few;
    }
}

// From 8 up a window has more than 256 places: the chosen one must not be
// cut to a byte.
TEST_F(FilterReferenceTest, MedianMatchesThePlainFormulaOnLargerWindows) {
  unsigned seed = 300;
  for (const int k : {2, 3, 8})
    for (const Size size : {Size{2 * k + 1, 2 * k + 1}, Size{40, 11}, Size{530, 8}})
      for (const bool few : {false, true}) {
        Picture picture = RandomPicture(size.w, size.h, seed++, few);
        ImageBuffer* image = Load(picture);
        ASSERT_EQ(NXR_MedianFilter(image, k), 0);
        MedianReference(picture, k);
        EXPECT_EQ(nxrtest::Pixels(image), picture.rgb)
            << "k " << k << ", " << size.w << " x " << size.h << " " << few;
      }
}

}  // namespace

// The 3 x 3 and 5 x 5 windows take selection networks, larger ones a
// partial sort: each against the plain formula at one and four threads, on
// the narrowest and lowest images (too small for the larger windows), on
// images one pixel short of a window and of the smallest size with one, and with rows ending inside a vector of sixteen windows or crossing
// a working chunk.
TEST_F(FilterReferenceTest, MedianMatchesThePlainFormulaAtOneAndFourThreads) {
  struct Restore {
    ~Restore() { NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0); }
  } restore;
  unsigned seed = 400;
  for (const int threads : {1, 4}) {
    ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, 640, 480, nullptr, 0), 0);
    for (const int k : {1, 2, 3})
      for (const Size size : {Size{4, 9}, Size{9, 4}, Size{std::max(4, 2 * k), 12},
                              Size{std::max(4, 2 * k + 1), std::max(4, 2 * k + 1)},
                              Size{21, 6}, Size{22, 9}, Size{37, 5}, Size{1031, 7}})
        for (const int kind : {0, 1, 2}) {  // colour, few colours, grey
          Picture picture = RandomPicture(size.w, size.h, seed++, kind == 1, kind == 2);
          ImageBuffer* image = Load(picture);
          ASSERT_EQ(NXR_MedianFilter(image, k), 0);
          MedianReference(picture, k);
          EXPECT_EQ(nxrtest::Pixels(image), picture.rgb)
              << threads << " threads, k " << k << ", " << size.w << " x " << size.h << " kind " << kind;
        }
  }
}

// Two colours of the same luminance can round to floats one unit in the
// last place apart: (60, 0, 39) to 22.3860016 and (0, 36, 11) to
// 22.3859997. Their order is that of the floats, not of their places: with
// the brighter one first in the window, the darker one is still the
// window's middle sample (after the dark ones), at every window size.
TEST_F(FilterReferenceTest, MediansOrderLuminancesOneUnitApartByValue) {
  const unsigned char brighter[3] = {60, 0, 39}, darker[3] = {0, 36, 11};
  for (const int k : {1, 2, 3}) {
    const int side = 2 * k + 1, n = side * side;
    Picture picture{std::max(side, 4), std::max(side, 4), {}};
    picture.rgb.assign(3 * static_cast<std::size_t>(picture.w) * picture.h, 250);
    // Place 0 the brighter, then as many dark pixels as sit below the
    // middle, the darker of the two at the last place.
    for (int p = 0; p < n; ++p) {
      unsigned char* at = picture.At(p % side, p / side);
      if (p == 0) std::copy(brighter, brighter + 3, at);
      else if (p == n - 1) std::copy(darker, darker + 3, at);
      else if (p <= (n + 1) / 2) std::fill_n(at, 3, static_cast<unsigned char>(p % 20 + 1));
    }
    ImageBuffer* image = Load(picture);
    ASSERT_EQ(NXR_MedianFilter(image, k), 0);
    Picture expected = picture;
    MedianReference(expected, k);
    EXPECT_EQ(nxrtest::Pixels(image), expected.rgb) << "k " << k;
    // The darker colour, remapped, is what the middle pixel became.
    Picture alone{4, 4, std::vector<unsigned char>(48, 0)};
    for (int p = 0; p < 16; ++p) std::copy(darker, darker + 3, &alone.rgb[3 * static_cast<std::size_t>(p)]);
    MedianReference(alone, 1);
    EXPECT_TRUE(std::equal(alone.At(1, 1), alone.At(1, 1) + 3, expected.At(k, k))) << "k " << k;
    if (k == 1) {
      ImageBuffer* fast = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(picture.w) * picture.h);
      ASSERT_EQ(NXR_FastMedianFilter(fast, 0, plane.data()), 0);
      EXPECT_TRUE(std::equal(darker, darker + 3, nxrtest::Pixels(fast).begin() + 3 * (picture.w + 1)));
    }
  }
}
