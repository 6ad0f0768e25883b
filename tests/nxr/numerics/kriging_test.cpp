#include <cmath>

#include "nxr/kriging.h"
#include "numerics_fixture.h"

namespace {

using Kriging = InitializedLibrary;

float Evaluate(int d, int n, Matrix& samples, int degree, int model, KrigingFunction f,
               std::initializer_list<float> q) {
  float result = NAN;
  EXPECT_EQ(NXR_InterpolateUsingKrigingFunction(d, n, samples.get(), degree, model, f,
                                                std::data(q), &result),
            NXR_OK);
  return result;
}

TEST_F(Kriging, OneDimensionalLinearDriftReproducesALine) {
  Matrix samples(3, 3, {0, 0, 0, 1, 1, 0, 2, 2, 0});
  KrigingFunction f = nullptr;
  ASSERT_EQ(NXR_CreateKrigingFunction(1, 3, samples.get(), 1, NXR_KRIGING_LINEAR, &f), NXR_OK);
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(Evaluate(1, 3, samples, 1, NXR_KRIGING_LINEAR, f, {0.5f}), 0.5f, 1e-5f);
  for (float x : {0.0f, 1.0f, 2.0f})
    EXPECT_NEAR(Evaluate(1, 3, samples, 1, NXR_KRIGING_LINEAR, f, {x}), x, 1e-5f);
  EXPECT_EQ(NXR_DestroyKrigingFunction(1, 3, 1, &f), NXR_OK);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(NXR_DestroyKrigingFunction(1, 3, 1, &f), NXR_KRIGING_NULL_HANDLE);
}

TEST_F(Kriging, TwoDimensionsPassThroughEverySampleForEachModel) {
  // z = 1 + x - 2y + x*y sampled at six places; bilinear drift (g = 4).
  Matrix samples(6, 4);
  const float xy[6][2] = {{0, 0}, {4, 0}, {0, 3}, {4, 3}, {1, 1}, {3, 2}};
  for (int k = 0; k < 6; ++k) {
    samples[k][0] = xy[k][0];
    samples[k][1] = xy[k][1];
    samples[k][2] = 1 + xy[k][0] - 2 * xy[k][1] + xy[k][0] * xy[k][1];
  }
  for (int model = 0; model <= 4; ++model) {
    KrigingFunction f = nullptr;
    ASSERT_EQ(NXR_CreateKrigingFunction(2, 6, samples.get(), 1, model, &f), NXR_OK) << model;
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(Evaluate(2, 6, samples, 1, model, f, {xy[k][0], xy[k][1]}), samples[k][2], 2e-3f)
          << "model " << model << " sample " << k;
    // The drift alone reproduces a bilinear surface between the samples.
    EXPECT_NEAR(Evaluate(2, 6, samples, 1, model, f, {2, 1.5f}), 1 + 2 - 3 + 3, 2e-3f) << model;
    NXR_DestroyKrigingFunction(2, 6, 1, &f);
  }
}

TEST_F(Kriging, NuggetsSmoothInsteadOfInterpolating) {
  Matrix samples(4, 3, {0, 0, 1, 1, 5, 1, 2, 0, 1, 3, 5, 1});
  KrigingFunction f = nullptr;
  ASSERT_EQ(NXR_CreateKrigingFunction(1, 4, samples.get(), 0, NXR_KRIGING_GAUSSIAN, &f), NXR_OK);
  const float atSample = Evaluate(1, 4, samples, 0, NXR_KRIGING_GAUSSIAN, f, {1});
  EXPECT_LT(atSample, 5.0f - 0.1f);
  EXPECT_GT(atSample, 0.0f);
  NXR_DestroyKrigingFunction(1, 4, 0, &f);
}

TEST_F(Kriging, TooFewSamplesForTheDrift) {
  Matrix samples(4, 4, {0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0});
  KrigingFunction f = reinterpret_cast<float*>(&samples);  // must stay untouched
  const KrigingFunction before = f;
  EXPECT_EQ(NXR_CreateKrigingFunction(2, 4, samples.get(), 1, 1, &f), NXR_KRIGING_TOO_FEW_SAMPLES);
  EXPECT_EQ(f, before);
}

TEST_F(Kriging, CoincidentSamplesWithoutNuggetCannotBeSolved) {
  Matrix samples(3, 3, {1, 0, 0, 1, 5, 0, 2, 1, 0});
  KrigingFunction f = nullptr;
  EXPECT_EQ(NXR_CreateKrigingFunction(1, 3, samples.get(), 0, NXR_KRIGING_LINEAR, &f),
            NXR_KRIGING_SOLVE_FAILED);
  EXPECT_EQ(f, nullptr);
}

TEST_F(Kriging, LinearDecayModelIgnoresFarSamples) {
  // With model 0 and no drift beyond a constant, a far sample only enters
  // through the constant term: two far-apart clusters do not see each other.
  Matrix samples(3, 3, {0, 1, 0, 10, 3, 0, 20, 5, 0});
  KrigingFunction f = nullptr;
  ASSERT_EQ(NXR_CreateKrigingFunction(1, 3, samples.get(), 0, NXR_KRIGING_LINEAR_DECAY, &f), NXR_OK);
  // The system is diagonal in the samples (C(0) = 1, C(10) = 0), so the
  // weights are value - mean and the constant the mean.
  EXPECT_NEAR(f[0], -2.0f, 1e-5f);
  EXPECT_NEAR(f[1], 0.0f, 1e-5f);
  EXPECT_NEAR(f[2], 2.0f, 1e-5f);
  EXPECT_NEAR(f[3], 3.0f, 1e-5f);
  EXPECT_NEAR(Evaluate(1, 3, samples, 0, NXR_KRIGING_LINEAR_DECAY, f, {100}), 3.0f, 1e-5f);
  NXR_DestroyKrigingFunction(1, 3, 0, &f);
}

}  // namespace
