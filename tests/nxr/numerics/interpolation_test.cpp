#include "nxr/numerics.h"
#include "numerics_fixture.h"

namespace {

using Interpolation = InitializedLibrary;

struct ExtremumCase {
  NXR_POINT_2Df p1, p2, p3;
  bool maximum;
  int status;
  NXR_POINT_2Df expected;
};

TEST_F(Interpolation, ExtremumOfThreeSamples) {
  const ExtremumCase cases[] = {
      // Fitted parabola.
      {{0, 1}, {1, 3}, {2, 1}, true, NXR_OK, {1, 3}},
      {{0, 0}, {1, 2}, {3, 0}, true, NXR_OK, {1.5f, 2.25f}},
      {{0, 3}, {1, 1}, {2, 3}, false, NXR_OK, {1, 1}},
      // Flat pairs settled without a fit.
      {{0, 2}, {1, 3}, {2, 3}, true, NXR_OK, {1.5f, 3.5f}},
      {{0, 3}, {1, 3}, {2, 1}, true, NXR_OK, {0.5f, 4.0f}},
      {{0, 1}, {1, 1}, {2, 3}, false, NXR_OK, {0.5f, 0.0f}},
      {{4, 7}, {5, 7}, {6, 7}, true, NXR_OK, {5, 7}},
      // The middle sample is not the extremum.
      {{0, 4}, {1, 3}, {2, 1}, true, NXR_INVALID_PARAMETER, {0, 0}},
      {{0, 1}, {1, 3}, {2, 1}, false, NXR_INVALID_PARAMETER, {0, 0}},
      // Collinear samples have no vertex.
      {{0, 0}, {2, 2}, {1, 1}, true, NXR_INVALID_PARAMETER, {0, 0}},
      // Repeated abscissae make the fit singular.
      {{1, 0}, {1, 2}, {2, 0}, true, NXR_SINGULAR_MATRIX, {0, 0}},
  };
  // Twice, and the fits on -1, 0, 1 between every case: nothing kept from
  // an earlier fit (the inverse for the last abscissae, a singular one) may
  // leak into the next.
  for (int round = 0; round < 2; ++round) {
    for (const ExtremumCase& c : cases) {
      int status = -1;
      const NXR_POINT_2Df p = c.maximum ? NXR_FindMaxOf2DFunctUsingQuadInterpol(c.p1, c.p2, c.p3, &status)
                                        : NXR_FindMinOf2DFunctUsingQuadInterpol(c.p1, c.p2, c.p3, &status);
      EXPECT_EQ(status, c.status) << c.p1.y << " " << c.p2.y << " " << c.p3.y;
      EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
      EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
      const NXR_POINT_2Df q = NXR_FindMaxOf2DFunctUsingQuadInterpol({-1, 1}, {0, 2}, {1, 0}, &status);
      EXPECT_EQ(status, NXR_OK);
      EXPECT_NEAR(q.x, -1.0f / 6, 1e-6f);
      EXPECT_NEAR(q.y, 2.0f + 1.0f / 24, 1e-5f);
    }
  }
}

TEST_F(Interpolation, LinearInterpolationInATable) {
  const float xs[] = {0, 1, 1, 3};  // a repeated abscissa is a step
  const float ys[] = {10, 20, 50, 70};
  struct Case {
    float x, expected;
  };
  const Case cases[] = {{-5, 10}, {0, 10}, {0.25f, 12.5f}, {1, 20}, {2, 60}, {3, 70}, {9, 70}};
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_FLOAT_EQ(NXR_InterpolateLinearlyInOrderedIncreasingVector(xs, ys, 4, c.x, &status), c.expected)
        << c.x;
    EXPECT_EQ(status, NXR_OK);
  }
}

TEST_F(Interpolation, OneEntryTableAndBadArguments) {
  const float xs[] = {2}, ys[] = {7};
  int status = -1;
  for (float x : {-1.0f, 2.0f, 100.0f})
    EXPECT_EQ(NXR_InterpolateLinearlyInOrderedIncreasingVector(xs, ys, 1, x, &status), 7.0f);
  EXPECT_EQ(NXR_InterpolateLinearlyInOrderedIncreasingVector(xs, ys, 0, 1, &status), 0.0f);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_InterpolateLinearlyInOrderedIncreasingVector(nullptr, ys, 1, 1, &status), 0.0f);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

}  // namespace
