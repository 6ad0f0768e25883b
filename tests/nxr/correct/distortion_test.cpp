// Distortion correction: models, correspondence matrices and correction.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../process/process_fixture.h"
#include "nxr/core/image_buffer.h"

namespace {

// The tests here go through the same chain: set the parameters, compute a correspondence matrix
// from them, correct the image with that matrix. Interpolation 0 is nearest and 1 bilinear. Method
// 0 is the radial model with one coefficient, 1 the non-uniform model with five anchor
// coefficients and 2 the universal model built from a dot grid.
class DistortionTest : public proctest::ProcessTest {
 protected:
  ImageBuffer* WithTool(ImageBuffer* image) {
    EXPECT_EQ(NXR_DistortionCorrectionCreateStructure(image), 0);
    return image;
  }
  static DistortionCalculationParams Params(int interpolation, int method, float k = 0.0f) {
    // The braces zero every field, so a test that does not set them has no point list and no
    // anchor coefficients.
    DistortionCalculationParams p{};
    p.interpolation = interpolation;
    p.method = method;
    p.radialCoefficient = k;
    return p;
  }
  // Runs the chain in its required order and returns the first non-zero status, leaving the later
  // steps undone. The matrix must come after the parameters because it is computed from them.
  static int Apply(ImageBuffer* image, const DistortionCalculationParams& p) {
    if (const int s = NXR_DistortionCorrectionSetCalculationParams(image, &p)) return s;
    if (const int s = NXR_DistortionCorrectionComputeCorrespondenceMatrix(image)) return s;
    return NXR_DistortionCorrectionCorrectImage(image);
  }
};

TEST_F(DistortionTest, RadialModelWithoutDistortionIsTheIdentity) {
  // One even and one odd width: a row of 641 pixels takes 1923 bytes, which is not a multiple of
  // four, so mistakes in row padding would show up as shifted pixels.
  for (int w : {640, 641}) {
    ImageBuffer* image = WithTool(Pattern(w, 480));
    const std::vector<unsigned char> before = nxrtest::Pixels(image);
    ASSERT_EQ(Apply(image, Params(0, 0)), 0) << w;
    EXPECT_EQ(nxrtest::Pixels(image), before) << w;
  }
  // Bilinear: everything but the last column and row, which have no upper
  // neighbour to interpolate with and take the fill colour.
  ImageBuffer* image = WithTool(Pattern(41, 30));
  const RgbColor fill{9, 8, 7};
  ASSERT_EQ(NXR_DistortionCorrectionSetFillColor(image, &fill), 0);
  ASSERT_EQ(Apply(image, Params(1, 0)), 0);
  EXPECT_EQ(Get(image, 17, 11), nxrtest::PatternColor(17, 11));
  EXPECT_EQ(Get(image, 0, 0), nxrtest::PatternColor(0, 0));
  EXPECT_EQ(Get(image, 40, 11), fill);
  EXPECT_EQ(Get(image, 17, 29), fill);
}

TEST_F(DistortionTest, CentreMapsToItselfAndFarPixelsTakeTheFill) {
  ImageBuffer* image = WithTool(Pattern(640, 480));
  const RgbColor fill{0, 0, 200};
  ASSERT_EQ(NXR_DistortionCorrectionSetFillColor(image, &fill), 0);
  // The centre has offset zero, so no coefficient can move it. Pixel (0, 0) has offset (-320,
  // -240) and factor 2.6, which puts its source at (-512, -384), far outside the image.
  ASSERT_EQ(Apply(image, Params(0, 0, 1e-5f)), 0);
  EXPECT_EQ(Get(image, 320, 240), nxrtest::PatternColor(320, 240));
  EXPECT_EQ(Get(image, 0, 0), fill);  // (1 + 1e-5 * 160000) * offset lies outside
  RgbColor got{};
  ASSERT_EQ(NXR_DistortionCorrectionGetFillColor(image, &got), 0);
  EXPECT_EQ(got, fill);
}

TEST_F(DistortionTest, BarrelGridComesBackStraight) {
  const int w = 200, h = 160, cx = 100, cy = 80;
  // The strongest shift is at the corner dots, with offset (84, 56): |d|^2 = 10192, the factor is
  // about 1.0204 and the dot moves about 2.1 pixels outwards. It still fits the 200 by 160 image
  // with its whole spot.
  const float k = 2e-6f;
  ImageBuffer* image = WithTool(Make(w, h));
  std::vector<unsigned char> data(3 * w * h, 0);
  std::vector<std::pair<float, float>> dots;
  for (int gy = -2; gy <= 2; ++gy)
    for (int gx = -3; gx <= 3; ++gx) dots.emplace_back(cx + 28.0f * gx, cy + 28.0f * gy);
  // Each dot drawn where the lens puts it: offset d becomes d (1 + k |d|^2).
  for (auto [px, py] : dots) {
    const float dx = px - cx, dy = py - cy, s = 1 + k * (dx * dx + dy * dy);
    const float qx = cx + dx * s, qy = cy + dy * s;
    for (int y = static_cast<int>(qy) - 5; y <= static_cast<int>(qy) + 5; ++y)
      for (int x = static_cast<int>(qx) - 5; x <= static_cast<int>(qx) + 5; ++x) {
        // A soft round spot, not a single pixel, so that its centre can lie between pixels and be
        // measured to a fraction of one. The dots are 28 apart and drawn 11 wide, so they do not
        // overlap.
        const float v = 250.0f * std::exp(-((x - qx) * (x - qx) + (y - qy) * (y - qy)) / 4.5f);
        for (int c = 0; c < 3; ++c) data[3 * (y * w + x) + c] = static_cast<unsigned char>(v);
      }
  }
  ASSERT_EQ(NXR_SetImageData(image, data.data(), w, h), 0);
  // Returns the largest distance between a dot's ideal place and the brightness-weighted centre of
  // the 13 by 13 window around it. The window must be wide enough to hold a dot still displaced by
  // 2 pixels and narrow enough to leave out the next one, 28 away. One channel is enough because
  // the dots are grey.
  auto centroidError = [&](ImageBuffer* im) {
    const std::vector<unsigned char> px = nxrtest::Pixels(im);
    float worst = 0.0f;
    for (auto [x0, y0] : dots) {
      double sw = 0, sx = 0, sy = 0;
      for (int y = static_cast<int>(y0) - 6; y <= static_cast<int>(y0) + 6; ++y)
        for (int x = static_cast<int>(x0) - 6; x <= static_cast<int>(x0) + 6; ++x) {
          const double v = px[3 * (y * w + x)];
          sw += v, sx += v * x, sy += v * y;
        }
      worst = std::max(worst, static_cast<float>(std::hypot(sx / sw - x0, sy / sw - y0)));
    }
    return worst;
  };
  EXPECT_GT(centroidError(image), 1.0f);  // the outer dots are visibly displaced
  // The same k that drew the dots also corrects them: the matrix looks up, for each output offset
  // d, the source at d (1 + k |d|^2), which is where the dot was drawn.
  ASSERT_EQ(Apply(image, Params(1, 0, k)), 0);
  EXPECT_LT(centroidError(image), 0.5f);
}

TEST_F(DistortionTest, RadialCoefficientFromAStandard) {
  int status = -1;
  // An outer size of exactly twice the inner one means no distortion, hence a coefficient of 0.
  EXPECT_NEAR(NXR_DistortionCorrectionComputeRadialModelCoefficient(100, 200, &status), 0.0f,
              1e-9f);
  EXPECT_EQ(status, 0);
  // Zero sizes give no ratio to work with: the call returns 1 and reports the failure through
  // status 6, so a caller has to look at the status and not at the value.
  EXPECT_EQ(NXR_DistortionCorrectionComputeRadialModelCoefficient(0, 0, &status), 1.0f);
  EXPECT_EQ(status, 6);
  // A standard of half-widths c and 2c seen through the lens measures
  // 2c (1 + k c^2) and 4c (1 + 4 k c^2); the estimate gives k back.
  const float k = 1e-6f, c = 60.0f;
  // With these numbers inner is 120.432 and outer 243.456. Twice the inner size would be 240.864,
  // and the excess of 2.592 is what reveals k. The tolerance below is 2 percent of k.
  const float inner = 2 * c * (1 + k * c * c), outer = 4 * c * (1 + 4 * k * c * c);
  EXPECT_NEAR(NXR_DistortionCorrectionComputeRadialModelCoefficient(inner, outer, &status), k,
              2e-8f);
  EXPECT_EQ(status, 0);
}

TEST_F(DistortionTest, StatusesAndLifecycle) {
  ImageBuffer* image = Pattern(40, 30);
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  // 140 means there is no Structure, 141 that there is one but no usable matrix. Neither failure
  // may touch the pixels, which the comparison with the saved copy checks.
  EXPECT_EQ(NXR_DistortionCorrectionCorrectImage(image), 140);
  WithTool(image);
  EXPECT_EQ(NXR_DistortionCorrectionCorrectImage(image), 141);
  EXPECT_EQ(nxrtest::Pixels(image), before);

  // A zeroed header with just a size and no pixel memory; creation answers 9 for 3 by 100.
  ImageBuffer narrow{};
  narrow.width = 3;
  narrow.height = 100;
  EXPECT_EQ(NXR_DistortionCorrectionCreateStructure(&narrow), 9);

  // Interpolation 2 and method 3 are each one past the highest value used in these tests, and the
  // setter itself refuses them.
  DistortionCalculationParams bad = Params(2, 0);
  EXPECT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &bad), 15);
  bad = Params(0, 3);
  EXPECT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &bad), 15);

  // The nearest matrix does not serve bilinear correction.
  DistortionCalculationParams p = Params(0, 0);
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 0);
  int status = -1;
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(image, &status), 1);
  // Only the parameter changes here, yet the matrix no longer counts as computed, since the answer
  // depends on the interpolation now set. Correcting then gives 141, as if nothing had been
  // computed.
  p.interpolation = 1;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(image, &status), 0);
  EXPECT_EQ(NXR_DistortionCorrectionCorrectImage(image), 141);
  ASSERT_EQ(NXR_DistortionCorrectionClearCorrespondenceMatrix(image), 0);

  // Re-creating replaces the Structure (nothing computed any more).
  ASSERT_EQ(NXR_DistortionCorrectionCreateStructure(image), 0);
  ASSERT_EQ(NXR_DistortionCorrectionGetCalculationParams(image, &p), 0);
  EXPECT_EQ(p.interpolation, 0);
  ASSERT_EQ(NXR_DistortionCorrectionDestroyStructure(image), 0);
  EXPECT_EQ(NXR_DistortionCorrectionDestroyStructure(image), 140);
  EXPECT_EQ(NXR_DistortionCorrectionIsStructurePresent(image, &status), 0);
}

TEST_F(DistortionTest, MatrixDataTravelsBetweenStructures) {
  ImageBuffer* image = WithTool(Pattern(30, 20));
  std::vector<int> flags(600);
  std::vector<BilinearSourceSample> samples(600);
  // The next two blocks each have one half of the setting wrong: nearest with the non-uniform
  // model, then bilinear with the radial one. Both exports are refused with 8.
  DistortionCalculationParams p = Params(0, 1);
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 30, 20, flags.data(),
                                                                samples.data()),
            8);
  p = Params(1, 0);
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 30, 20, flags.data(),
                                                                samples.data()),
            8);
  // Non-uniform model with a small barrel coefficient at every anchor.
  p = Params(1, 1);
  p.coefficientTopLeft = p.coefficientTopRight = p.coefficientCentre = p.coefficientBottomLeft =
      p.coefficientBottomRight = 1e-4f;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  // The remaining refusals each have their own status: 23 before the matrix is computed, 24 for a
  // size other than the image's and 25 for a null buffer. The buffers hold 600 entries, one per
  // pixel of 30 by 20.
  EXPECT_EQ(NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 30, 20, flags.data(),
                                                                samples.data()),
            23);
  ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 0);
  EXPECT_EQ(NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 31, 20, flags.data(),
                                                                samples.data()),
            24);
  EXPECT_EQ(
      NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 30, 20, nullptr, samples.data()),
      25);
  ASSERT_EQ(NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, 30, 20, flags.data(),
                                                                samples.data()),
            0);

  // Every corrected byte is the table's bilinear formula, truncated.
  {
    ImageBuffer* corrected = Pattern(30, 20);
    const std::vector<unsigned char> rgb = nxrtest::Pixels(corrected);
    ASSERT_EQ(NXR_DistortionCorrectionDuplicateStructure(corrected, image), 0);
    ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(corrected), 0);
    const std::vector<unsigned char> got = nxrtest::Pixels(corrected);
    // The table addresses bytes in padded bitmap rows, so the padding must be part of the stride.
    // With 2 padding bytes the stride is 92, and offset 95 is row 1, column 1.
    const int stride = 3 * 30 + NXR_GetBitmapPaddingExportFunction(30, nullptr);
    // Byte c (blue, green, red) of the pixel at a bitmap offset.
    auto byte = [&](int offset, int c) {
      const int y = offset / stride, x = (offset % stride) / 3;
      // The saved copy is stored red first and without padding, hence the plain row length of 30
      // and the swap 2 - c.
      return static_cast<float>(rgb[3 * (y * 30 + x) + (2 - c)]);
    };
    int inside = 0;
    for (int i = 0; i < 600; ++i) {
      // A non-zero flag marks a pixel without a usable source, so its sample must not be read.
      if (flags[i]) continue;
      ++inside;
      const BilinearSourceSample& b = samples[i];
      for (int c = 0; c < 3; ++c) {
        const float A = byte(b.P00, c), B = byte(b.P10, c), C = byte(b.P01, c), D = byte(b.P11, c);
        // For corners 10, 20, 30 and 40 with fx = fy = 0.5 and fxy = 0.25 this gives 10 + 5 + 10 +
        // 0 = 25. The byte comparison is exact, so the order of the float operations matters: a
        // rearranged sum may land just below a whole number and truncate to one less.
        const float v = A + (B - A) * b.fx + (C - A) * b.fy + (D + A - B - C) * b.fxy;
        ASSERT_EQ(got[3 * i + (2 - c)], static_cast<int>(std::clamp(v, 0.0f, 255.0f))) << i;
      }
    }
    // Keeps the loop from passing with nearly everything skipped: more than half of the 600 pixels
    // must have been compared.
    EXPECT_GT(inside, 300);
  }

  ImageBuffer* other = WithTool(Pattern(30, 20));
  // The receiving image gets the same parameters first, as a matrix only counts for the
  // interpolation in force. It never computes one itself; the imported table alone must give the
  // same picture.
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(other, &p), 0);
  ASSERT_EQ(NXR_DistortionCorrectionSetCorrespondenceMatrixData(other, 30, 20, flags.data(),
                                                                samples.data()),
            0);
  int status = -1;
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(other, &status), 1);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(image), 0);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(other), 0);
  EXPECT_EQ(nxrtest::Pixels(other), nxrtest::Pixels(image));

  // A damaged table would read outside the frame: refused.
  std::vector<BilinearSourceSample> damaged = samples;
  // Picks the first entry that is in use, since a bad offset behind a non-zero flag would not be a
  // sure test.
  const auto inside = std::find(flags.begin(), flags.end(), 0) - flags.begin();
  // That is 2200, while 20 rows of 90 bytes with up to 3 bytes of padding each end at 1860 or
  // earlier.
  damaged[inside].P11 = 30 * 20 * 3 + 400;
  EXPECT_EQ(NXR_DistortionCorrectionSetCorrespondenceMatrixData(other, 30, 20, flags.data(),
                                                                damaged.data()),
            15);

  // A duplicate of the image carries the computed matrix along.
  ImageBuffer* third = Pattern(30, 20);
  ASSERT_EQ(NXR_DistortionCorrectionDuplicateStructure(third, image), 0);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(third), 0);
  EXPECT_EQ(nxrtest::Pixels(third), nxrtest::Pixels(image));
  EXPECT_EQ(NXR_DistortionCorrectionDuplicateStructure(Make(31, 20), image), 90);
}

TEST_F(DistortionTest, UniversalModelFromADotGrid) {
  ImageBuffer* image = WithTool(Pattern(160, 140));
  std::vector<NXR_POINT_2Df> grid;
  // 25 dots, 30 pixels apart, from (20, 10) to (140, 130).
  for (int gy = 0; gy < 5; ++gy)
    for (int gx = 0; gx < 5; ++gx) grid.push_back({20.0f + 30 * gx, 10.0f + 30 * gy});
  DistortionCalculationParams p = Params(0, 2);
  p.pointListPresent = 1;
  p.points = grid.data();
  // Eight points are too few, but the setter accepts them; the computation is what reports 143.
  // The same holds for the reference index below: 25 is one past the last dot and is refused with
  // 15 only when computing.
  p.pointCount = 8;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 143);
  p.pointCount = 25;
  p.referencePointIndex = 25;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 15);

  // A perfect grid needs no correction: the matrix is the identity.
  p.referencePointIndex = 12;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  const std::vector<unsigned char> before = nxrtest::Pixels(image);
  ASSERT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 0);
  ASSERT_EQ(NXR_DistortionCorrectionCorrectImage(image), 0);
  EXPECT_EQ(nxrtest::Pixels(image), before);

  DistortionCalculationParams back{};
  ASSERT_EQ(NXR_DistortionCorrectionGetCalculationParams(image, &back), 0);
  ASSERT_EQ(back.pointListPresent, 1);
  EXPECT_EQ(back.pointCount, 25);
  EXPECT_EQ(back.points[24].x, grid[24].x);
  int status = 0;
  // The getter hands out a list of its own, which the caller releases through the library and not
  // with delete. The test's vector keeps its memory.
  NXR_DestroyNXR_POINT_2DfVector(back.points, &status);

  // Without a list: 140.
  p.pointListPresent = 0;
  ASSERT_EQ(NXR_DistortionCorrectionSetCalculationParams(image, &p), 0);
  EXPECT_EQ(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image), 140);
}

}  // namespace
