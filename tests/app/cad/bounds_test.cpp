// Exact boxes of elliptical arcs (against the image library's sampled ones)
// and of NURBS curves (against a dense plain de Boor reference): every
// sampled point lies inside ours, and ours is no larger than the sampling
// can miss.
#include <algorithm>
#include <random>

#include "cad/cad_bounds.h"
#include "cad_fixture.h"
#include "nxr/drawing.h"

namespace app::cadtest {
namespace {

using Bounds = CadTest;

TEST_F(Bounds, EllipticalArcsMatchTheLibrarySampling) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    const NXR_POINT_2Dd centre{unit(random) * 20 - 10, unit(random) * 20 - 10};
    const double major = 0.1 + unit(random) * 10, minor = major * (0.05 + unit(random) * 0.95);
    const double rotation = unit(random) * 8 - 4, start = unit(random) * 12 - 6, end = unit(random) * 12 - 6;
    const double u = major / 2 * std::cos(start), v = minor / 2 * std::sin(start);
    const NXR_POINT_2Dd first{centre.x + u * std::cos(rotation) - v * std::sin(rotation),
                              centre.y + u * std::sin(rotation) + v * std::cos(rotation)};
    NXR_POINT_2Dd low = first, high = first, sampledLow = first, sampledHigh = first;
    CadEllipticalArcBox(centre, major, rotation, minor, start, end, &low, &high);
    ASSERT_EQ(NXR_GetEllipticalArcBoundingBox(&centre, major, rotation, minor, start, end, &sampledLow, &sampledHigh), 0);
    // The library samples in single precision, 0.05 degree apart, and may
    // stop up to one step short of the end: ours holds every sample and
    // reaches at most one step further.
    const double rounding = 1e-5 * (std::fabs(centre.x) + std::fabs(centre.y) + major);
    const double tolerance = 0.0009 * major / 2 + rounding;
    EXPECT_LE(low.x, sampledLow.x + rounding) << trial;
    EXPECT_LE(low.y, sampledLow.y + rounding) << trial;
    EXPECT_GE(high.x, sampledHigh.x - rounding) << trial;
    EXPECT_GE(high.y, sampledHigh.y - rounding) << trial;
    EXPECT_NEAR(low.x, sampledLow.x, tolerance) << trial;
    EXPECT_NEAR(low.y, sampledLow.y, tolerance) << trial;
    EXPECT_NEAR(high.x, sampledHigh.x, tolerance) << trial;
    EXPECT_NEAR(high.y, sampledHigh.y, tolerance) << trial;
  }
}

// The reference: de Boor's algorithm written out plainly, rational.
NXR_POINT_2Dd Evaluate(int p, const std::vector<NXR_POINT_2Dd>& points, const std::vector<double>& weights,
                       const std::vector<double>& knots, double u) {
  const int n = static_cast<int>(points.size());
  int span = p;
  while (span < n - 1 && u >= knots[span + 1]) ++span;
  std::vector<double> x(p + 1), y(p + 1), w(p + 1);
  for (int j = 0; j <= p; ++j) {
    const int i = span - p + j;
    x[j] = points[i].x * weights[i], y[j] = points[i].y * weights[i], w[j] = weights[i];
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = span - p + j;
      const double denominator = knots[i + p - r + 1] - knots[i];
      const double alpha = denominator > 0 ? (u - knots[i]) / denominator : 0;
      x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
      y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
      w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
    }
  return {x[p] / w[p], y[p] / w[p]};
}

TEST_F(Bounds, NurbsCurvesMatchADenseReference) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 60; ++trial) {
    const int degree = 1 + trial % 4, n = degree + 1 + static_cast<int>(unit(random) * 6), k = n + degree + 1;
    std::vector<NXR_POINT_2Dd> points(n);
    std::vector<double> weights(n), knots(k);
    for (int i = 0; i < n; ++i) {
      points[i] = {unit(random) * 100 - 50, unit(random) * 100 - 50};
      weights[i] = trial % 2 ? 0.2 + unit(random) * 3 : 1.0;
    }
    // Clamped, with inner knots repeated now and then (at most degree times).
    for (int i = 0; i <= degree; ++i) knots[i] = 0, knots[k - 1 - i] = 10;
    double at = 0;
    for (int i = degree + 1, run = 0; i < n; ++i) {
      const bool repeat = i > degree + 1 && run < degree && unit(random) < 0.3;
      if (!repeat) at += (0.05 + unit(random)) * (10 - at) * 0.4;
      run = repeat ? run + 1 : 1;
      knots[i] = at;
    }
    double ours[4];
    ASSERT_EQ(CadNurbsBox(degree, n, points.data(), weights.data(), k, knots.data(), ours), 0) << trial;
    // Dense samples and every knot; consecutive samples lie at most `gap` apart.
    double reference[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY}, gap = 0;
    std::vector<double> parameters(knots);
    for (int i = 0; i <= 20000; ++i) parameters.push_back(10.0 * i / 20000);
    std::sort(parameters.begin(), parameters.end());
    NXR_POINT_2Dd previous = Evaluate(degree, points, weights, knots, 0);
    for (double u : parameters) {
      const NXR_POINT_2Dd q = Evaluate(degree, points, weights, knots, u);
      reference[0] = std::min(reference[0], q.x), reference[1] = std::min(reference[1], q.y);
      reference[2] = std::max(reference[2], q.x), reference[3] = std::max(reference[3], q.y);
      gap = std::max(gap, std::hypot(q.x - previous.x, q.y - previous.y));
      previous = q;
    }
    EXPECT_LE(ours[0], reference[0] + 1e-7) << trial;
    EXPECT_LE(ours[1], reference[1] + 1e-7) << trial;
    EXPECT_GE(ours[2], reference[2] - 1e-7) << trial;
    EXPECT_GE(ours[3], reference[3] - 1e-7) << trial;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(ours[c], reference[c], gap + 1e-7) << trial << " " << c;
  }
  // Far from the origin the cutting still ends, within what rounding allows.
  const std::vector<NXR_POINT_2Dd> far = {{1e12, 1e12}, {1e12 + 1, 1e12 + 3}, {1e12 + 2, 1e12}};
  const std::vector<double> ones = {1, 1e-3, 1}, clamped = {0, 0, 0, 1, 1, 1};
  double farBox[4];
  ASSERT_EQ(CadNurbsBox(2, 3, far.data(), ones.data(), 6, clamped.data(), farBox), 0);
  EXPECT_NEAR(farBox[2] - 1e12, 2, 1e-3);
  EXPECT_NEAR(farBox[3] - 1e12, 0, 1e-2);
  // Outside the exact path the library answers, status included.
  const NXR_POINT_2Dd two[2] = {{0, 0}, {1, 1}};
  const double weights[2] = {1, 1}, decreasing[4] = {0, 1, 0.5, 1};
  double box[4];
  EXPECT_NE(CadNurbsBox(1, 2, two, weights, 4, decreasing, box), 0);
}

}  // namespace
}  // namespace app::cadtest
