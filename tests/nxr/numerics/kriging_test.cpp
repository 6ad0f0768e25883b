#include <cmath>
#include <cstring>
#include <random>
#include <vector>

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

// ---- interpolators sharing their samples ------------------------------------------

// Samples scattered at random in d dimensions with two value sets (columns d
// of a and b) and the nuggets given, as the stage map's X and Y tables are.
struct SharedTables {
  SharedTables(int d, int n, float nugget, unsigned seed) : a(n, d + 2), b(n, d + 2), columns(d) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-1.0f, 1.0f), value(-5e-6f, 5e-6f);
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < d; ++i) {
        a[k][i] = b[k][i] = place(random);
        columns[i].push_back(a[k][i]);
      }
      a[k][d] = value(random);
      b[k][d] = value(random);
      a[k][d + 1] = b[k][d + 1] = k % 3 == 0 ? nugget : 0.0f;
    }
  }
  Matrix a, b;
  std::vector<std::vector<float>> columns;
};

struct SharedCase {
  int d, n, degree, model;
  float nugget;
};
// The stage map's case (d 2, degree 1, model 1) at a grid's sizes around the
// evaluation's chunks, and other dimensions and models for the general path.
const SharedCase kSharedCases[] = {
    {2, 5, 1, NXR_KRIGING_LINEAR, 0.0f},   {2, 17, 1, NXR_KRIGING_LINEAR, 0.0f},
    {2, 300, 1, NXR_KRIGING_LINEAR, 0.0f}, {2, 600, 1, NXR_KRIGING_LINEAR, 0.0f},
    {1, 40, 1, NXR_KRIGING_LINEAR, 0.0f},  {3, 90, 1, NXR_KRIGING_CUBIC, 0.01f},
    {2, 70, 0, NXR_KRIGING_GAUSSIAN, 0.1f}, {2, 50, 2, NXR_KRIGING_THIN_PLATE, 0.0f},
    {2, 33, 1, NXR_KRIGING_LINEAR_DECAY, 0.2f},
};

TEST_F(Kriging, SharedSamplesSolveToTheBitsOfSeparateSolves) {
  for (const SharedCase& c : kSharedCases) {
    SharedTables t(c.d, c.n, c.nugget, 136u + static_cast<unsigned>(c.n));
    KrigingFunction alone[2] = {};
    ASSERT_EQ(NXR_CreateKrigingFunction(c.d, c.n, t.a.get(), c.degree, c.model, &alone[0]), NXR_OK) << c.n;
    ASSERT_EQ(NXR_CreateKrigingFunction(c.d, c.n, t.b.get(), c.degree, c.model, &alone[1]), NXR_OK) << c.n;
    float** const tables[2] = {t.a.get(), t.b.get()};
    KrigingFunction together[2] = {};
    ASSERT_EQ(NXR_CreateKrigingFunctions(c.d, c.n, tables, 2, c.degree, c.model, together), NXR_OK) << c.n;
    const int size = c.n + static_cast<int>(std::pow(c.degree + 1, c.d));
    for (int f = 0; f < 2; ++f) {
      EXPECT_EQ(std::memcmp(alone[f], together[f], sizeof(float) * static_cast<size_t>(size)), 0)
          << "d " << c.d << " n " << c.n << " model " << c.model << " table " << f;
      NXR_DestroyKrigingFunction(c.d, c.n, c.degree, &alone[f]);
      NXR_DestroyKrigingFunction(c.d, c.n, c.degree, &together[f]);
    }
  }
}

TEST_F(Kriging, TablesThatDoNotShareTheirSamplesAreRefused) {
  SharedTables t(2, 12, 0.0f, 7);
  float** const tables[2] = {t.a.get(), t.b.get()};
  KrigingFunction h[2] = {reinterpret_cast<float*>(&t), nullptr};
  t.b[4][1] += 1e-6f;  // a coordinate
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 12, tables, 2, 1, 1, h), NXR_INVALID_PARAMETER);
  t.b[4][1] = t.a[4][1];
  t.b[9][3] = 0.5f;  // a nugget
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 12, tables, 2, 1, 1, h), NXR_INVALID_PARAMETER);
  t.b[9][3] = t.a[9][3];
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 12, tables, 0, 1, 1, h), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 12, tables, 2, 1, 1, nullptr), NXR_KRIGING_NULL_HANDLE);
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 4, tables, 2, 1, 1, h), NXR_KRIGING_TOO_FEW_SAMPLES);
  // Two samples at one place: unsolvable, and neither handle is left.
  for (int i = 0; i < 2; ++i) t.a[5][i] = t.b[5][i] = t.a[6][i];
  EXPECT_EQ(NXR_CreateKrigingFunctions(2, 12, tables, 2, 1, 1, h), NXR_KRIGING_SOLVE_FAILED);
  EXPECT_EQ(h[0], nullptr);
  EXPECT_EQ(h[1], nullptr);
}

// The one-pass evaluation over columns against the row-table evaluation and
// a double-precision sum of the same terms: only the order of the float sum
// differs, so both stay within a few float roundings of the terms' size.
TEST_F(Kriging, ColumnEvaluationAgreesWithTheRowEvaluationAndADoubleSum) {
  for (const SharedCase& c : kSharedCases) {
    SharedTables t(c.d, c.n, c.nugget, 97u + static_cast<unsigned>(c.n));
    float** const tables[2] = {t.a.get(), t.b.get()};
    KrigingFunction f[2] = {};
    ASSERT_EQ(NXR_CreateKrigingFunctions(c.d, c.n, tables, 2, c.degree, c.model, f), NXR_OK) << c.n;
    std::vector<const float*> columns;
    for (const auto& column : t.columns) columns.push_back(column.data());
    const int g = static_cast<int>(std::pow(c.degree + 1, c.d));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-1.5f, 1.5f);  // beyond the samples too
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<float> q(static_cast<size_t>(c.d));
      for (float& v : q) v = place(random);
      if (trial == 0)
        for (int i = 0; i < c.d; ++i) q[static_cast<size_t>(i)] = t.a[3][i];  // at a sample
      float both[2] = {NAN, NAN};
      ASSERT_EQ(NXR_InterpolateUsingKrigingFunctions(c.d, c.n, columns.data(), c.degree, c.model, 2, f,
                                                     q.data(), both),
                NXR_OK);
      for (int k = 0; k < 2; ++k) {
        Matrix& table = k == 0 ? t.a : t.b;
        float rows = NAN;
        ASSERT_EQ(NXR_InterpolateUsingKrigingFunction(c.d, c.n, table.get(), c.degree, c.model, f[k], q.data(),
                                                      &rows),
                  NXR_OK);
        // The double sum of the terms as the interpolator forms them (float
        // distance and covariance, product in double).
        double sum = 0.0, size = 0.0;
        for (int s = 0; s < c.n; ++s) {
          double squares = 0.0;
          for (int i = 0; i < c.d; ++i) {
            const float diff = table[s][i] - q[static_cast<size_t>(i)];
            squares += diff * diff;
          }
          const double h = std::sqrt(static_cast<float>(squares));
          double cov = h;
          if (c.model == NXR_KRIGING_LINEAR_DECAY) cov = static_cast<float>(std::max(0.0, 1.0 - h / 2.0));
          if (c.model == NXR_KRIGING_THIN_PLATE) cov = static_cast<float>(h * h * std::log(h + 1e-10));
          if (c.model == NXR_KRIGING_CUBIC) cov = static_cast<float>(h * h * h);
          if (c.model == NXR_KRIGING_GAUSSIAN) cov = static_cast<float>(std::exp(-h * h));
          sum += cov * f[k][s];
          size += std::fabs(cov * f[k][s]);
        }
        // The drift: term t's exponents are t's digits in base degree + 1,
        // the first coordinate's the most significant.
        for (int term = 0; term < g; ++term) {
          double m = 1.0;
          for (int i = 0, rest = term; i < c.d; ++i) {
            const int place = static_cast<int>(std::pow(c.degree + 1, c.d - 1 - i));
            for (int e = 0; e < rest / place; ++e) m *= q[static_cast<size_t>(i)];
            rest %= place;
          }
          const double term_ = static_cast<float>(m) * static_cast<double>(f[k][c.n + term]);
          sum += term_;
          size += std::fabs(term_);
        }
        // Float sums: each rounding is within 2^-24 of the terms' size. The
        // columns' partial sums take n / 16 additions, the reduction 4, the
        // drift g, and one rounding per product; the row evaluation's one
        // running sum takes n.
        const double unit = 0x1p-24 * size;
        EXPECT_NEAR(both[k], sum, (c.n / 16.0 + 4 + g + 1) * unit) << "n " << c.n << " model " << c.model;
        EXPECT_NEAR(rows, sum, (c.n + g + 1) * unit) << "n " << c.n << " model " << c.model;
      }
    }
    for (KrigingFunction& h : f) NXR_DestroyKrigingFunction(c.d, c.n, c.degree, &h);
  }
}

}  // namespace
