// Rotation-translation alignment: the two transform modes, the resampling
// with nearest and bilinear sampling, the fill, and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;

// Checks the alignment that resamples a source image into a destination, given two reference
// points and the places where they were found. The transform and the ROI are attached to the
// source image: create the structure, compute the coefficients, optionally set a ROI, then apply.
// AlignmentTest works through small cases that can be followed by hand, reading pixels with At and
// comparing them with Same. PlainTransform then repeats the arithmetic one pixel at a time, and
// the random test demands equal bytes from both. Rows are counted in memory order, and At turns
// the stored blue, green, red into an RgbColor.
RgbColor At(ImageBuffer* image, int x, int y) {
  const unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  return RgbColor{p[2], p[1], p[0]};
}
bool Same(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

// The source carries the structure and the destination just receives pixels. SetUp paints the
// destination in the marker colour, so a pixel still showing it was not written.
class AlignmentTest : public nxrtest::Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    source_ = nxrtest::MakeImage(32, 32);
    destination_ = nxrtest::MakeImage(32, 32);
    nxrtest::FillPattern(source_.get());
    ASSERT_EQ(NXR_SetImageColor(destination_.get(), kMarker), 0);
    ASSERT_EQ(NXR_RTAlignmentCreateStructure(source_.get()), 0);
  }
  // The points come in pairs, a with b and c with d: a and c are destination positions, b and d
  // the source positions they read from. The scaling flag has to match the one later given to
  // Apply, as each mode keeps coefficients of its own.
  int Compute(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c, NXR_POINT_2Df d, int scaling) {
    return NXR_RTAlignmentComputeTransformationCoefficients(source_.get(), a, b, c, d, scaling);
  }
  // With fill 0, pixels that have no source position keep their old value; with 1 they get kFill.
  int Apply(int interpolation, int scaling, int fill = 0) {
    return NXR_RTAlignmentApplyTransformation(destination_.get(), source_.get(), fill, &kFill,
                                              interpolation, scaling);
  }
  // ROI fields run left, top, right, bottom, with top the larger row number and both ends
  // included.
  void SetRoi(ROI roi) { ASSERT_EQ(NXR_RTAlignmentSetROI(source_.get(), &roi), 0); }

  static constexpr RgbColor kMarker{1, 2, 3};
  static constexpr RgbColor kFill{200, 100, 50};
  Image source_, destination_;
};

TEST_F(AlignmentTest, ScalingModeMapsBothReferencePointsExactly) {
  // A quarter turn with translation: destination (x, y) reads source (5 - y, 5 + x).
  ASSERT_EQ(Compute({0, 0}, {5, 5}, {10, 0}, {5, 15}, 1), 0);
  // Columns 0 to 10 and rows 0 to 5 keep each source position inside: 5 - y runs from 5 down to 0
  // and 5 + x from 5 to 15.
  SetRoi({0, 5, 10, 0});
  ASSERT_EQ(Apply(0, 1), 0);
  EXPECT_TRUE(Same(At(destination_.get(), 0, 0), At(source_.get(), 5, 5)));
  EXPECT_TRUE(Same(At(destination_.get(), 10, 0), At(source_.get(), 5, 15)));
  for (int y = 0; y <= 5; ++y)
    for (int x = 0; x <= 10; ++x)
      ASSERT_TRUE(Same(At(destination_.get(), x, y), At(source_.get(), 5 - y, 5 + x)))
          << x << "," << y;
  // Outside the ROI nothing is written.
  EXPECT_TRUE(Same(At(destination_.get(), 11, 0), kMarker));
  // Row 6 is the first one beyond the top of 5, as column 11 above is the first beyond the right
  // edge.
  EXPECT_TRUE(Same(At(destination_.get(), 0, 6), kMarker));
}

TEST_F(AlignmentTest, RotationModeTranslationReadsShiftedPixels) {
  // Both points move by (3, -2) with no turn, so destination (10, 10) reads source (13, 8).
  ASSERT_EQ(Compute({5, 5}, {8, 3}, {15, 5}, {18, 3}, 0), 0);
  ASSERT_EQ(Apply(0, 0), 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Column 28 would read column 31, the last one there is, and column 29 is already outside;
      // row 2 reads row 0.
      const bool inside = x + 3 < 32 && y - 2 >= 0;
      const RgbColor expected = inside ? At(source_.get(), x + 3, y - 2) : kMarker;
      ASSERT_TRUE(Same(At(destination_.get(), x, y), expected)) << x << "," << y;
    }
  // With the fill, the pixels whose source lies outside show the fill colour.
  ASSERT_EQ(Apply(0, 0, 1), 0);
  // (31, 10) would read column 34, and (10, 1) on the next line would read row -1.
  EXPECT_TRUE(Same(At(destination_.get(), 31, 10), kFill));
  EXPECT_TRUE(Same(At(destination_.get(), 10, 1), kFill));
  EXPECT_TRUE(Same(At(destination_.get(), 10, 10), At(source_.get(), 13, 8)));
}

TEST_F(AlignmentTest, RotationModeQuarterTurnAboutReferenceMidpoint) {
  // Reference along x, found along y about the same midpoint (10, 10).
  ASSERT_EQ(Compute({5, 10}, {10, 5}, {15, 10}, {10, 15}, 0), 0);
  SetRoi({8, 12, 12, 8});
  ASSERT_EQ(Apply(0, 0), 0);
  // (x, y) -> (10 - (y - 10), 10 + (x - 10)); rounding may land a hair below
  // an integer, so compare with the nearest pixel or the one truncated down.
  for (int y = 8; y <= 12; ++y)
    for (int x = 8; x <= 12; ++x) {
      // Destination (12, 8) reads (12, 12), for example. In float the cosine of a quarter turn
      // isn't exactly 0, so a position may come out just under 12 and truncate to 11, which the
      // loops below allow for.
      const int xs = 20 - y, ys = x;
      const RgbColor got = At(destination_.get(), x, y);
      bool match = false;
      for (int dx = -1; dx <= 0; ++dx)
        for (int dy = -1; dy <= 0; ++dy) match |= Same(got, At(source_.get(), xs + dx, ys + dy));
      EXPECT_TRUE(match) << x << "," << y;
    }
  // At the midpoint both offsets are 0, so no rounding enters and the match has to be exact.
  EXPECT_TRUE(Same(At(destination_.get(), 10, 10), At(source_.get(), 10, 10)));
}

TEST_F(AlignmentTest, NearestTruncatesAndBilinearBlends) {
  // A pure shift by (0.9, 0.2): (10, 4) reads (10.9, 4.2).
  ASSERT_EQ(Compute({0, 0}, {0.9f, 0.2f}, {10, 0}, {10.9f, 0.2f}, 1), 0);
  SetRoi({10, 4, 11, 3});
  ASSERT_EQ(Apply(0, 1), 0);
  // Nearest mode truncates: 10.9 reads column 10, although 11 is closer.
  EXPECT_TRUE(Same(At(destination_.get(), 10, 4), At(source_.get(), 10, 4)));

  ASSERT_EQ(Apply(1, 1), 0);
  const RgbColor g00 = At(source_.get(), 10, 4), g10 = At(source_.get(), 11, 4);
  const RgbColor g01 = At(source_.get(), 10, 5), g11 = At(source_.get(), 11, 5);
  // The arguments are the pixel itself, its right neighbour, the one in the next row and the
  // diagonal one. At (0.9, 0.2) their weights are 0.08, 0.72, 0.02 and 0.18, which add up to 1.
  auto blend = [](float a, float b, float c, float d) {
    const float fx = 0.9f, fy = 0.2f;
    return a + (b - a) * fx + (c - a) * fy + (d - b - c + a) * fx * fy;
  };
  const RgbColor got = At(destination_.get(), 10, 4);
  // The tolerance of 1 covers the cut to a whole byte and the rounding in the position.
  EXPECT_NEAR(got.R, blend(g00.R, g10.R, g01.R, g11.R), 1.0);
  EXPECT_NEAR(got.G, blend(g00.G, g10.G, g01.G, g11.G), 1.0);
  EXPECT_NEAR(got.B, blend(g00.B, g10.B, g01.B, g11.B), 1.0);
}

TEST_F(AlignmentTest, IdentityCopiesRoiAndBilinearSkipsOuterRing) {
  // Scaling mode before any computation, and an identity in each mode.
  for (auto [compute, scaling, interpolation] :
       {std::tuple{false, 1, 0}, {true, 1, 0}, {true, 0, 0}, {true, 0, 1}}) {
    // Painted afresh each round, or pixels copied by an earlier round could hide ones that this
    // round skipped.
    ASSERT_EQ(NXR_SetImageColor(destination_.get(), kMarker), 0);
    if (compute) {
      ASSERT_EQ(Compute({3, 3}, {3, 3}, {20, 9}, {20, 9}, scaling), 0);
    }
    ASSERT_EQ(Apply(interpolation, scaling), 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Bilinear sampling skips the source's border pixels, and under the identity these are the
        // destination's own outer ring, which keeps the marker.
        const bool ring = x == 0 || y == 0 || x == 31 || y == 31;
        const RgbColor expected =
            interpolation == 1 && ring ? kMarker : At(source_.get(), x, y);
        ASSERT_TRUE(Same(At(destination_.get(), x, y), expected))
            << compute << scaling << interpolation << " at " << x << "," << y;
      }
  }
}

TEST_F(AlignmentTest, SingularScalingSystemKeepsPreviousMatrix) {
  // Both reference points are (4, 4) but are found in two places, so the equations have no single
  // solution. The identity present since creation stays in force, as the copy below shows.
  EXPECT_EQ(Compute({4, 4}, {5, 5}, {4, 4}, {9, 9}, 1), NXR_SINGULAR_MATRIX);
  ASSERT_EQ(Apply(0, 1), 0);
  EXPECT_TRUE(Same(At(destination_.get(), 7, 9), At(source_.get(), 7, 9)));
  // Equal points in the rotation mode do not fail.
  EXPECT_EQ(Compute({4, 4}, {4, 4}, {4, 4}, {4, 4}, 0), 0);
}

TEST_F(AlignmentTest, ChecksAndErrors) {
  Image other = nxrtest::MakeImage(16, 32);
  NXR_SetImageColor(other.get(), kMarker);
  // The fill is requested here, yet the marker survives: the size check comes before any pixel is
  // painted.
  EXPECT_EQ(NXR_RTAlignmentApplyTransformation(other.get(), source_.get(), 1, &kFill, 0, 0),
            NXR_DIFFERENT_IMAGES);
  EXPECT_TRUE(Same(At(other.get(), 3, 3), kMarker));
  EXPECT_EQ(NXR_RTAlignmentApplyTransformation(destination_.get(), nullptr, 0, &kFill, 0, 0),
            NXR_NULL_IMAGE);
  // The images are swapped: the destination was never given a structure, so it can't act as a
  // source.
  EXPECT_EQ(NXR_RTAlignmentApplyTransformation(source_.get(), destination_.get(), 0, &kFill, 0, 0),
            NXR_NO_ALIGNMENT);
  EXPECT_EQ(NXR_RTAlignmentApplyTransformation(source_.get(), source_.get(), 0, &kFill, 0, 0),
            NXR_INVALID_PARAMETER);
  // A null colour is refused because the fill is on; with the fill off, a null colour is accepted
  // in the duplicate test.
  EXPECT_EQ(NXR_RTAlignmentApplyTransformation(destination_.get(), source_.get(), 1, nullptr, 0, 0),
            NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_RTAlignmentComputeTransformationCoefficients(destination_.get(), {}, {}, {}, {}, 0),
            NXR_NO_ALIGNMENT);
  // Left equals right here, so a ROI one column wide is refused even though its rows are in order.
  ROI narrow{5, 9, 5, 2};
  EXPECT_EQ(NXR_RTAlignmentSetROI(source_.get(), &narrow), NXR_INVALID_PARAMETER);
  int status = -1;
  // A missing structure is an ordinary answer of 0 with status 0, not an error.
  EXPECT_EQ(NXR_RTAlignmentIsStructurePresent(destination_.get(), &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(AlignmentTest, DuplicateCarriesTransformAndRoi) {
  ASSERT_EQ(Compute({5, 5}, {8, 3}, {15, 5}, {18, 3}, 0), 0);
  SetRoi({4, 20, 20, 4});
  Image copy = nxrtest::MakeImage(32, 32);
  nxrtest::FillPattern(copy.get());
  ASSERT_EQ(NXR_RTAlignmentDuplicateStructure(copy.get(), source_.get()), 0);
  // Destroying the original before using the duplicate shows that the copy doesn't lean on it.
  ASSERT_EQ(NXR_RTAlignmentDestroyStructure(source_.get()), 0);
  int status = -1;
  const ROI roi = NXR_RTAlignmentGetROI(copy.get(), &status);
  EXPECT_EQ(std::make_tuple(roi.left, roi.top, roi.right, roi.bottom), std::make_tuple(4, 20, 20, 4));
  ASSERT_EQ(NXR_RTAlignmentApplyTransformation(destination_.get(), copy.get(), 0, nullptr, 0, 0), 0);
  EXPECT_TRUE(Same(At(destination_.get(), 10, 10), At(copy.get(), 13, 8)));
  // Column 21 would read (24, 8), which lies inside the image, so just the copied ROI with its
  // right edge at 20 explains the marker.
  EXPECT_TRUE(Same(At(destination_.get(), 21, 10), kMarker));
}

// The resampling written plainly, one pixel and one channel at a time, with
// the coefficients worked out as the library works them out: the fast path
// must give the same bytes.
struct PlainTransform {
  bool scaling = false;
  // Used in the scaling mode, where each row gives one source coordinate from x, y and 1.
  float m[2][3] = {{1, 0, 0}, {0, 1, 0}};
  // Used in the rotation mode: the turn, the midpoint of the reference points, and the shift from
  // there to the midpoint of the found ones.
  float angle = 0, cx = 0, cy = 0, tx = 0, ty = 0;

  PlainTransform(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c, NXR_POINT_2Df d, bool scale)
      : scaling(scale) {
    if (scaling) {
      // The unknowns p, q, s, t satisfy xs = p * x + q * y + s and ys = p * y - q * x + t. Each
      // point pair supplies two rows, so two pairs settle all four unknowns.
      float rows[4][4] = {{a.x, a.y, 1, 0}, {a.y, -a.x, 0, 1}, {c.x, c.y, 1, 0}, {c.y, -c.x, 0, 1}};
      float* r[4] = {rows[0], rows[1], rows[2], rows[3]};
      float v[4] = {b.x, b.y, d.x, d.y};
      // The solver writes its solution over v, so v holds p, q, s, t from here on. EXPECT is used
      // because the fatal ASSERT macros can't be used in a constructor.
      EXPECT_EQ(NXR_LU_SolveSetOfLinearAlgebraicEquations(r, v, 4, 1), 0);
      // The second row reuses p and q as -q and p, which limits the matrix to a turn with one
      // common scale.
      const float solved[2][3] = {{v[0], v[1], v[2]}, {-v[1], v[0], v[3]}};
      std::memcpy(m, solved, sizeof m);
      return;
    }
    // Direction of the found pair minus that of the reference pair. A reference along x (0) found
    // along y gives a quarter turn.
    angle = std::atan2(d.y - b.y, d.x - b.x) - std::atan2(c.y - a.y, c.x - a.x);
    // The difference of two atan2 results can reach two pi either way, so it is brought back into
    // range, with the library's own helper to get the same float.
    NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(&angle);
    cx = (a.x + c.x) / 2.0f, cy = (a.y + c.y) / 2.0f;
    // With (5, 5) and (15, 5) found at (8, 3) and (18, 3), the midpoint is (10, 5) and the shift
    // (3, -2).
    tx = (b.x + d.x) / 2.0f - cx, ty = (b.y + d.y) / 2.0f - cy;
  }

  // Pixels with no usable position are skipped here, so the caller paints the destination with the
  // marker or fill colour beforehand.
  void Apply(ImageBuffer* destination, ImageBuffer* source, ROI roi, int interpolation) const {
    const int w = source->width, h = source->height;
    const float c = std::cos(angle), sn = std::sin(angle);
    for (int y = roi.bottom; y <= roi.top; ++y)
      for (int x = roi.left; x <= roi.right; ++x) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float xs = m[0][0] * fx + m[0][1] * fy + m[0][2], ys = m[1][0] * fx + m[1][1] * fy + m[1][2];
        if (!scaling) {
          // The shift goes in before the turn about (cx, cy). Adding it afterwards would give
          // other positions whenever both are non-zero.
          const float dx = fx + tx - cx, dy = fy + ty - cy;
          xs = cx + c * dx - sn * dy, ys = cy + sn * dx + c * dy;
        }
        // Positions just above -1 pass, since truncation brings -0.4 to pixel 0. Written as a
        // negated test it also drops NaN, and it keeps the casts below within the range of int.
        if (!(xs > -1.0f && xs < static_cast<float>(w) && ys > -1.0f && ys < static_cast<float>(h)))
          continue;
        const int ix = static_cast<int>(xs), iy = static_cast<int>(ys);
        unsigned char* out = nxr::MemoryRow(destination, y) + 3 * x;
        if (interpolation == 0) {
          std::memcpy(out, nxr::MemoryRow(source, iy) + 3 * ix, 3);
          continue;
        }
        // Blending needs neighbours on both sides: for a width of 4, ix may be 1 or 2, so the
        // column to the right is at most 3.
        if (!(ix > 0 && ix < w - 1 && iy > 0 && iy < h - 1)) continue;
        const float x0 = std::floor(xs), y0 = std::floor(ys);
        // On a whole position ceil equals floor, so x1 is ix itself and wx is 0; no farther pixel
        // is read.
        const int x1 = static_cast<int>(std::ceil(xs)), y1 = static_cast<int>(std::ceil(ys));
        const float wx = xs - x0, wy = ys - y0;
        const unsigned char* r0 = nxr::MemoryRow(source, iy);
        const unsigned char* r1 = nxr::MemoryRow(source, y1);
        for (int ch = 0; ch < 3; ++ch) {
          const float g00 = r0[3 * ix + ch], g10 = r0[3 * x1 + ch];
          const float g01 = r1[3 * ix + ch], g11 = r1[3 * x1 + ch];
          float value = g00 + (g10 - g00) * wx + (g01 - g00) * wy + (g11 - g10 - g01 + g00) * wx * wy;
          // Float rounding could push a blend of extreme bytes slightly past 0 or 255, and the
          // cast below needs a value that fits a byte. That cast truncates, so 99.9 becomes 99.
          value = std::clamp(value, 0.0f, 255.0f);
          out[ch] = static_cast<unsigned char>(value);
        }
      }
  }
};

class AlignmentResampling : public nxrtest::Library {};

TEST_F(AlignmentResampling, SameBytesAsPlainResamplingOnRandomImagesAndTransforms) {
  // A fixed seed makes a failing size and trial repeatable.
  std::mt19937 random(52);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // The smallest image and other small ones, widths around the vector
  // lengths, one wider than a run of positions.
  const std::vector<std::pair<int, int>> sizes{{4, 4}, {5, 7}, {9, 4}, {37, 23}, {64, 17}, {600, 9}};
  for (auto [w, h] : sizes) {
    Image source = nxrtest::MakeImage(w, h), ours = nxrtest::MakeImage(w, h),
          plain = nxrtest::MakeImage(w, h);
    std::vector<unsigned char> data(3 * static_cast<std::size_t>(w) * h);
    // About a quarter of the bytes are forced to 0 or 255, so that blends also run at the ends of
    // the range.
    for (auto& byte : data) byte = static_cast<unsigned char>(random() % 4 == 0 ? 255 * (random() % 2) : random());
    ASSERT_EQ(NXR_SetImageData(source.get(), data.data(), w, h), 0);
    ASSERT_EQ(NXR_RTAlignmentCreateStructure(source.get()), 0);
    for (int trial = 0; trial < 24; ++trial) {
      const bool scaling = trial % 2 == 1;
      // Trials 0 and 1 are bilinear, 2 and 3 nearest, while scaling alternates, so four trials in
      // a row cover the four combinations.
      const int interpolation = trial % 4 < 2 ? 1 : 0;
      NXR_POINT_2Df a{uniform(0, w), uniform(0, h)}, c{uniform(0, w), uniform(0, h)};
      NXR_POINT_2Df b{a.x + uniform(-3, 3), a.y + uniform(-3, 3)}, d{};
      if (trial < 6) {
        // Whole shifts: positions fall on pixels, neighbours at weight 0.
        a = {std::floor(a.x), std::floor(a.y)}, c = {a.x + 5, a.y + 1};
        b = {a.x + std::floor(uniform(-2, 3)), a.y + std::floor(uniform(-2, 3))};
        d = {b.x + 5, b.y + 1};
      } else {
        // Turns of any size about the middle, with shifts out of the image.
        const float turn = uniform(-3.2f, 3.2f), scale = scaling ? uniform(0.5f, 2.0f) : 1.0f;
        d = {b.x + scale * ((c.x - a.x) * std::cos(turn) - (c.y - a.y) * std::sin(turn)),
             b.y + scale * ((c.x - a.x) * std::sin(turn) + (c.y - a.y) * std::cos(turn))};
      }
      // Coinciding reference points make the scaling system singular, and there would be no new
      // transform to compare.
      if (a.x == c.x && a.y == c.y) continue;
      ASSERT_EQ(NXR_RTAlignmentComputeTransformationCoefficients(source.get(), a, b, c, d, scaling), 0);
      const PlainTransform transform(a, b, c, d, scaling);
      // The whole image, written out because PlainTransform has no notion of an unset ROI.
      ROI roi{0, h - 1, w - 1, 0};
      if (trial % 3 == 2) {
        // Both sides span at least two steps, and the right edge stays at most w - 1: for w = 4,
        // left is 0 or 1 and right 2 or 3.
        const int left = static_cast<int>(random() % (w - 2)), bottom = static_cast<int>(random() % (h - 2));
        roi = ROI{left, bottom + 2 + static_cast<int>(random() % (h - bottom - 2)),
                  left + 2 + static_cast<int>(random() % (w - left - 2)), bottom};
        ASSERT_EQ(NXR_RTAlignmentSetROI(source.get(), &roi), 0);
      } else {
        // The source keeps its ROI between trials, so one set earlier has to be removed.
        ASSERT_EQ(NXR_RTAlignmentClearROI(source.get()), 0);
      }
      // Pixels no position gives keep their value or get the fill, with and without a ROI.
      const RgbColor marker{static_cast<unsigned char>(trial), 77, 200}, fill{9, 250, 31};
      // The flag changes every three trials while the ROI comes in each third one, so trial 2 has
      // a ROI without fill and trial 5 one with fill.
      const int fillFlag = trial / 3 % 2;
      ASSERT_EQ(NXR_SetImageColor(ours.get(), marker), 0);
      // The whole plain image is painted, so with the fill on the library is expected to colour
      // the pixels outside the ROI as well.
      ASSERT_EQ(NXR_SetImageColor(plain.get(), fillFlag == 1 ? fill : marker), 0);
      ASSERT_EQ(NXR_RTAlignmentApplyTransformation(ours.get(), source.get(), fillFlag, &fill,
                                                   interpolation, scaling),
                0);
      transform.Apply(plain.get(), source.get(), roi, interpolation);
      ASSERT_EQ(nxrtest::Pixels(ours.get()), nxrtest::Pixels(plain.get()))
          << w << "x" << h << " trial " << trial;
    }
  }
}

}  // namespace
