// Distortion correction against plain versions of its formulas, bit for
// bit, on random images: the radial model by nearest and bilinear source,
// in colour and grey, and a bilinear table set from outside with its
// corners anywhere in the frame. Widths with every row padding.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../process/process_fixture.h"

namespace {

// A picture held the way the plain formulas need it, with byte offsets into bgr as the table
// entries use them.
struct Frame {
  int w, h, stride;
  std::vector<unsigned char> bgr;  // bottom-up rows of stride bytes, as the image holds them
  const unsigned char* At(int offset) const { return &bgr[static_cast<std::size_t>(offset)]; }
};

Frame RandomFrame(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  // Rows are rounded up to a multiple of four bytes: width 41 has 123 pixel bytes and a stride of
  // 124. The padding gets random bytes too, but Packed drops it, so it never enters a comparison.
  const int stride = (3 * w + 3) / 4 * 4;
  Frame f{w, h, stride, std::vector<unsigned char>(static_cast<std::size_t>(stride) * h)};
  for (auto& b : f.bgr) b = static_cast<unsigned char>(random());
  return f;
}

// Turns the stored blue, green, red into red, green, blue and leaves out the row padding; the
// order of the rows is kept. Both the upload in Load and the final comparisons go through this
// form.
std::vector<unsigned char> Packed(const Frame& f) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const unsigned char* p = f.At(y * f.stride + 3 * x);
      rgb.insert(rgb.end(), {p[2], p[1], p[0]});
    }
  return rgb;
}

unsigned char Interpolated(const Frame& f, const BilinearSourceSample& b, int c) {
  const float A = f.At(b.P00)[c], B = f.At(b.P10)[c], C = f.At(b.P01)[c], D = f.At(b.P11)[c];
  // With corners 10, 20, 30, 60 and weights 0.5, 0.5, 0.25 this is 10 + 5 + 10 + 20 * 0.25 = 30.
  // The results are compared bit for bit and float sums depend on their order, so the terms must
  // not be rearranged. The cast then cuts the fraction off.
  const float v = A + (B - A) * b.fx + (C - A) * b.fy + (D + A - B - C) * b.fxy;
  return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
}

// The corrected frame from a bilinear table: outside pixels take the fill
// (blue, green, red), grey takes the first byte into all three.
Frame CorrectBilinear(const Frame& f, const std::vector<int>& outside,
                      const std::vector<BilinearSourceSample>& samples, const unsigned char* fill,
                      bool grey) {
  Frame out = f;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      // The table has one entry a pixel and no padding, so its index counts by width while the
      // byte position counts by stride.
      const std::size_t i = static_cast<std::size_t>(y) * f.w + x;
      unsigned char* p = &out.bgr[static_cast<std::size_t>(y) * f.stride + 3 * x];
      for (int c = 0; c < 3; ++c)
        p[c] = outside[i] ? fill[c] : Interpolated(f, samples[i], grey ? 0 : c);
    }
  return out;
}

// The radial model's table: the output pixel at offset d from the centre
// takes the source at d (k r^2 + 1), nearest truncated toward the centre.
void RadialTable(const Frame& f, float k, bool nearest, std::vector<int>& outside,
                 std::vector<BilinearSourceSample>& samples) {
  const std::size_t n = static_cast<std::size_t>(f.w) * f.h;
  // Every pixel starts as outside, so a continue below is enough to leave it to the fill colour.
  outside.assign(n, 1);
  samples.assign(n, BilinearSourceSample{});
  const int cx = static_cast<int>(f.w * 0.5f), cy = static_cast<int>(f.h * 0.5f);
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * f.w + x;
      // The magnitudes go through the formula and the sign comes back when the centre is added.
      // For width 40, height 31 and k = 2e-4 the first pixel has offsets 20 and 15, so scale is
      // 1.125, u is 22.5 and sx is 20 - 22.5 = -2.5, which is outside.
      const int dx = x - cx, dy = y - cy;
      const float adx = static_cast<float>(std::abs(dx)), ady = static_cast<float>(std::abs(dy));
      const float scale = k * (adx * adx + ady * ady) + 1.0f;
      const float u = adx * scale, v = ady * scale;
      if (nearest) {
        const float tu = std::trunc(u), tv = std::trunc(v);
        const float sx = dx >= 0 ? cx + tu : cx - tu, sy = dy >= 0 ? cy + tv : cy - tv;
        if (!(sx >= 0.0f && sx <= f.w - 1 && sy >= 0.0f && sy <= f.h - 1)) continue;
        const int p = static_cast<int>(sy) * f.stride + 3 * static_cast<int>(sx);
        outside[i] = 0;
        // Four equal corners with zero weights make the interpolation return that pixel's own
        // byte, so CorrectBilinear serves the nearest mode as well.
        samples[i] = BilinearSourceSample{p, p, p, p, 0.0f, 0.0f, 0.0f};
        continue;
      }
      const float sx = dx >= 0 ? cx + u : cx - u, sy = dy >= 0 ? cy + v : cy - v;
      const float fx0 = std::floor(sx), fy0 = std::floor(sy);
      // The limit is one less than for nearest, because the corners to the right and in the next
      // row must exist too: in a width of 40 the left corner may be at most column 38.
      if (!(fx0 >= 0.0f && fx0 <= f.w - 2 && fy0 >= 0.0f && fy0 <= f.h - 2)) continue;
      const int p = static_cast<int>(fy0) * f.stride + 3 * static_cast<int>(fx0);
      const float fx = sx - fx0, fy = sy - fy0;
      outside[i] = 0;
      samples[i] = BilinearSourceSample{p, p + 3, p + f.stride, p + f.stride + 3, fx, fy, fx * fy};
    }
}

class CorrectionReferenceTest : public proctest::ProcessTest {
 protected:
  // Gives an image with the frame's pixels, its correction structure and the fill colour, ready
  // for the calculation parameters. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  ImageBuffer* Load(const Frame& f) {
    ImageBuffer* image = Make(f.w, f.h);
    EXPECT_EQ(NXR_SetImageData(image, Packed(f).data(), f.w, f.h), 0);
    EXPECT_EQ(NXR_DistortionCorrectionCreateStructure(image), 0);
    EXPECT_EQ(NXR_DistortionCorrectionSetFillColor(image, &kFill), 0);
    return image;
  }
  static constexpr RgbColor kFill{201, 102, 3};
  // The same colour as kFill in the byte order of Frame. Its three values differ, so swapped
  // channels would show.
  static constexpr unsigned char kFillBgr[3] = {3, 102, 201};
};

// Pixel bytes a row are 120, 123, 126 and 129, which gives 0, 1, 2 and 3 bytes of padding.
constexpr int kWidths[] = {40, 41, 42, 43};

TEST_F(CorrectionReferenceTest, RadialModelMatchesThePlainFormula) {
  unsigned seed = 1;
  for (const int w : kWidths)
    for (const int mode : {0, 1})
      for (const bool grey : {false, true}) {
        if (mode == 0 && grey) continue;  // grey concerns the bilinear correction
        const Frame frame = RandomFrame(w, 31, seed++);
        ImageBuffer* image = Load(frame);
        DistortionCalculationParams p{};
        p.interpolation = mode;
        p.radialCoefficient = 2e-4f;  // the corners fall outside
        p.grayscale = grey ? 1 : 0;
        // The parameters must be set before the matrix is computed from them, and the matrix must
        // exist before the image is corrected.
        ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
        ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 0);
        ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(image), 0);
        std::vector<int> outside;
        std::vector<BilinearSourceSample> samples;
        RadialTable(frame, p.radialCoefficient, mode == 0, outside, samples);
        // Makes sure that the fill colour is really exercised; without outside pixels the
        // comparison would say nothing about it.
        ASSERT_GT(std::count(outside.begin(), outside.end(), 1), 0);
        const Frame expected = CorrectBilinear(frame, outside, samples, kFillBgr, grey);
        EXPECT_EQ(nxrtest::Pixels(image), Packed(expected)) << w << " " << mode << " " << grey;
      }
}

TEST_F(CorrectionReferenceTest, TableFromOutsideMatchesThePlainFormula) {
  unsigned seed = 50;
  for (const int w : kWidths)
    for (const bool grey : {false, true})
      for (const bool regular : {false, true}) {
        const Frame frame = RandomFrame(w, 23, seed++);
        ImageBuffer* image = Load(frame);
        DistortionCalculationParams p{};
        p.interpolation = 1;
        p.method = NXR_DISTORTION_NON_UNIFORM;
        p.grayscale = grey ? 1 : 0;
        ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
        // Corners a pixel right and a row up of the first, as a computed
        // table has them, or anywhere; weights beyond 0..1 so that the
        // results reach past a byte both ways.
        std::mt19937 random(seed);
        // With A = 0, B = 200 and the other weights 0, an fx of -0.5 gives -100 and one of 1.5
        // gives 300, which must end as 0 and 255.
        std::uniform_real_distribution<float> weight(-0.5f, 1.5f);
        const std::size_t n = static_cast<std::size_t>(w) * frame.h;
        std::vector<int> outside(n);
        std::vector<BilinearSourceSample> samples(n);
        // Draws the byte offset of a random pixel, both limits included: row 2, column 5 at a
        // stride of 124 is 248 + 15 = 263.
        auto pixel = [&](int maxX, int maxY) {
          return static_cast<int>(random() % (maxY + 1)) * frame.stride +
                 3 * static_cast<int>(random() % (maxX + 1));
        };
        for (std::size_t i = 0; i < n; ++i) {
          outside[i] = random() % 7 == 0;
          // An outside pixel keeps an all-zero sample, since its result comes from the fill colour
          // alone.
          if (outside[i]) continue;
          BilinearSourceSample& b = samples[i];
          if (regular) {
            // Drawn one short of the last column and row, so that the three corners derived from
            // it stay inside the frame.
            b.P00 = pixel(w - 2, frame.h - 2);
            b.P10 = b.P00 + 3, b.P01 = b.P00 + frame.stride, b.P11 = b.P01 + 3;
          } else {
            b.P00 = pixel(w - 1, frame.h - 1), b.P10 = pixel(w - 1, frame.h - 1);
            b.P01 = pixel(w - 1, frame.h - 1), b.P11 = pixel(w - 1, frame.h - 1);
          }
          // The third weight is drawn by itself and is not fx * fy, so the comparison holds only
          // if the correction uses the table's own value.
          b.fx = weight(random), b.fy = weight(random), b.fxy = weight(random);
        }
        ASSERT_EQ(NXR_DistortionCorrectionSetCorrespondenceMatrixData(image, w, frame.h,
                                                                      outside.data(),
                                                                      samples.data()),
                  0);
        ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(image), 0);
        const Frame expected = CorrectBilinear(frame, outside, samples, kFillBgr, grey);
        EXPECT_EQ(nxrtest::Pixels(image), Packed(expected)) << w << " " << grey << " " << regular;
      }
}

}  // namespace
