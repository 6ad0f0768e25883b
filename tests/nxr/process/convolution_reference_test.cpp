// The N x N convolutions against plain versions of their formulas, bit for
// bit, on random images: every mask size, on the colour channels and on the
// luminance; widths with and without row padding, images smaller than the
// mask, rows longer than the filters' working chunks, and masks whose sums
// leave the byte range or are not numbers.
#include <cmath>
#include <limits>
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

Picture RandomPicture(int w, int h, std::mt19937& random) {
  Picture p{w, h, std::vector<unsigned char>(3 * static_cast<std::size_t>(w) * h)};
  for (auto& b : p.rgb) b = static_cast<unsigned char>(random());
  return p;
}

// Row r of the mask weighs memory row y - n / 2 + r.
struct Mask {
  int n;
  std::vector<float> weights;
  Mask(int size, std::vector<float> w) : n(size), weights(std::move(w)) {}
  // The rows as the exports take them.
  std::vector<float*> Rows() {
    std::vector<float*> rows;
    for (int r = 0; r < n; ++r) rows.push_back(&weights[static_cast<std::size_t>(r) * n]);
    return rows;
  }
  float At(int r, int c) const { return weights[static_cast<std::size_t>(r) * n + c]; }
};

// Random weights, the mean, a centre tap that saturates, and a mask whose
// sums are not numbers.
std::vector<Mask> Masks(int n, std::mt19937& random) {
  const std::size_t taps = static_cast<std::size_t>(n) * n;
  std::uniform_real_distribution<float> weight(-0.4f, 0.6f);
  std::vector<float> randomWeights(taps), mean(taps, 1.0f / static_cast<float>(taps)),
      strong(taps, -0.05f), notANumber(taps, 0.1f);
  for (float& w : randomWeights) w = weight(random);
  strong[taps / 2] = 3.0f;
  notANumber[n + 1] = std::numeric_limits<float>::quiet_NaN();
  return {Mask(n, randomWeights), Mask(n, mean), Mask(n, strong), Mask(n, notANumber)};
}

unsigned char Byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

// The weighted sum over the window of (x, y), mask row by mask row, each
// row left to right, from zero.
template <class Sample>
float Correlate(const Mask& mask, int x, int y, Sample sample) {
  const int half = mask.n / 2;
  float sum = 0.0f;
  for (int r = 0; r < mask.n; ++r)
    for (int c = 0; c < mask.n; ++c) sum += mask.At(r, c) * sample(x - half + c, y - half + r);
  return sum;
}

bool Inside(const Picture& p, int n, int x, int y) {
  const int half = n / 2;
  return p.w >= n && p.h >= n && x >= half && x < p.w - half && y >= half && y < p.h - half;
}

// Each channel of the pixels with a whole window; the others are kept.
Picture ChannelsReference(const Picture& source, const Mask& mask) {
  Picture out = source;
  for (int y = 0; y < source.h; ++y)
    for (int x = 0; x < source.w; ++x) {
      if (!Inside(source, mask.n, x, y)) continue;
      for (int k = 0; k < 3; ++k)
        out.At(x, y)[k] = Byte(Correlate(mask, x, y, [&](int sx, int sy) {
          return static_cast<float>(source.rgb[3 * (static_cast<std::size_t>(sy) * source.w + sx) + k]);
        }));
    }
  return out;
}

// Every pixel is rebuilt from its Y, I and Q, its Y convolved where it has a
// whole window.
Picture LuminanceReference(const Picture& source, const Mask& mask) {
  Picture out = source;
  std::vector<float> luminance(static_cast<std::size_t>(source.w) * source.h);
  for (std::size_t i = 0; i < luminance.size(); ++i) {
    const unsigned char* p = &source.rgb[3 * i];
    luminance[i] = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
  }
  for (int y = 0; y < source.h; ++y)
    for (int x = 0; x < source.w; ++x) {
      const std::size_t o = static_cast<std::size_t>(y) * source.w + x;
      const float r = source.rgb[3 * o], g = source.rgb[3 * o + 1], b = source.rgb[3 * o + 2];
      const float i = 0.596f * r - 0.275f * g - 0.321f * b;
      const float q = 0.212f * r - 0.523f * g + 0.311f * b;
      const float lum = Inside(source, mask.n, x, y)
                            ? Correlate(mask, x, y,
                                        [&](int sx, int sy) {
                                          return luminance[static_cast<std::size_t>(sy) * source.w + sx];
                                        })
                            : luminance[o];
      unsigned char* p = out.At(x, y);
      p[0] = Byte((0.956f * i + lum) + 0.62f * q);
      p[1] = Byte((lum - 0.272f * i) - 0.647f * q);
      p[2] = Byte((lum - 1.108f * i) + 1.705f * q);
    }
  return out;
}

struct Size {
  int w, h;
};
// Odd and even widths (row padding of 0 to 3 bytes), the smallest image,
// images narrower or lower than the larger masks, images just the mask's
// size, and rows longer than the working chunks.
constexpr Size kSizes[] = {{4, 4}, {5, 4}, {4, 5}, {5, 5},   {4, 9},    {9, 4},     {6, 7},
                           {7, 7}, {9, 9}, {10, 11}, {33, 17}, {517, 10}, {1031, 11}};

using Apply = int (*)(ImageBuffer*, float**);
struct Variant {
  int n;
  Apply channels, luminance;
};
constexpr Variant kVariants[] = {
    {3, NXR_Apply3x3SpatialDomainConvolution, NXR_Apply3x3SpatialDomainConvolutionOnLuminance},
    {5, NXR_Apply5x5SpatialDomainConvolution, NXR_Apply5x5SpatialDomainConvolutionOnLuminance},
    {7, NXR_Apply7x7SpatialDomainConvolution, NXR_Apply7x7SpatialDomainConvolutionOnLuminance},
    {9, NXR_Apply9x9SpatialDomainConvolution, NXR_Apply9x9SpatialDomainConvolutionOnLuminance}};

class ConvolutionReferenceTest : public ProcessTest {
 protected:
  ImageBuffer* Load(const Picture& p) {
    ImageBuffer* image = Make(p.w, p.h);
    EXPECT_EQ(NXR_SetImageData(image, p.rgb.data(), p.w, p.h), 0);
    return image;
  }
};

TEST_F(ConvolutionReferenceTest, ChannelsMatchThePlainFormula) {
  std::mt19937 random(21);
  for (const Variant& v : kVariants)
    for (Mask& mask : Masks(v.n, random))
      for (const Size size : kSizes) {
        const Picture picture = RandomPicture(size.w, size.h, random);
        ImageBuffer* image = Load(picture);
        ASSERT_EQ(v.channels(image, mask.Rows().data()), 0);
        EXPECT_EQ(nxrtest::Pixels(image), ChannelsReference(picture, mask).rgb)
            << v.n << " x " << v.n << " on " << size.w << " x " << size.h;
      }
}

TEST_F(ConvolutionReferenceTest, LuminanceMatchesThePlainFormula) {
  std::mt19937 random(22);
  for (const Variant& v : kVariants)
    for (Mask& mask : Masks(v.n, random))
      for (const Size size : kSizes) {
        const Picture picture = RandomPicture(size.w, size.h, random);
        ImageBuffer* image = Load(picture);
        ASSERT_EQ(v.luminance(image, mask.Rows().data()), 0);
        EXPECT_EQ(nxrtest::Pixels(image), LuminanceReference(picture, mask).rgb)
            << v.n << " x " << v.n << " on " << size.w << " x " << size.h;
      }
}

}  // namespace
