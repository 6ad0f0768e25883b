// Exact boxes of elliptical arcs and NURBS curves.
#include "cad/cad_bounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/drawing.h"

namespace app {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

struct Homogeneous {
  double x, y, w;
};

Homogeneous Mix(const Homogeneous& a, const Homogeneous& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t};
}

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void Add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
};

// Widens `curve` over one rational Bézier piece (positive weights). Its end
// points lie on the curve; its control hull bounds it, so a piece whose hull
// stays inside the box found so far (within `tolerance`) adds nothing more,
// and one that reaches out is halved until it does.
// `budget` bounds the pieces one curve may be cut into: when it runs out
// the hull itself is taken, which holds the curve.
void BezierBox(std::vector<Homogeneous> piece, Box& curve, double tolerance, int depth, int& budget) {
  const Homogeneous& first = piece.front();
  const Homogeneous& last = piece.back();
  curve.Add(first.x / first.w, first.y / first.w);
  curve.Add(last.x / last.w, last.y / last.w);
  Box hull;
  for (const Homogeneous& q : piece) hull.Add(q.x / q.w, q.y / q.w);
  if (hull.x0 >= curve.x0 - tolerance && hull.y0 >= curve.y0 - tolerance && hull.x1 <= curve.x1 + tolerance &&
      hull.y1 <= curve.y1 + tolerance)
    return;
  if (depth == 0 || --budget <= 0) {
    curve.Add(hull.x0, hull.y0);
    curve.Add(hull.x1, hull.y1);
    return;
  }
  // de Casteljau at one half: the left piece collects the first points of
  // each level, the right piece the last ones.
  const std::size_t n = piece.size();
  std::vector<Homogeneous> left(n), right(n);
  for (std::size_t level = 0; level < n; ++level) {
    left[level] = piece[0];
    right[n - 1 - level] = piece[n - 1 - level];
    for (std::size_t i = 0; i + 1 < n - level; ++i) piece[i] = Mix(piece[i], piece[i + 1], 0.5);
  }
  BezierBox(std::move(left), curve, tolerance, depth - 1, budget);
  BezierBox(std::move(right), curve, tolerance, depth - 1, budget);
}

// Exactly p + 1 equal knots at each end and at most p equal ones inside,
// so that every piece the insertion makes spans a parameter interval.
bool Clamped(int p, int k, const double* knots) {
  for (int i = 1; i <= p; ++i)
    if (knots[i] != knots[0] || knots[k - 1 - i] != knots[k - 1]) return false;
  if (!(knots[p + 1] > knots[p]) || !(knots[k - 1 - p] > knots[k - 2 - p])) return false;
  for (int i = p + 1, run = 1; i < k - 1 - p; ++i) {
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > p) return false;
  }
  return true;
}

}  // namespace

void CadEllipticalArcBox(NXR_POINT_2Dd centre, double major, double rotation, double minor, double start,
                         double end, NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum) {
  const double a = major * 0.5, b = minor * 0.5, c = std::cos(rotation), s = std::sin(rotation);
  auto widen = [&](double t) {
    const double u = a * std::cos(t), v = b * std::sin(t);
    const double x = centre.x + u * c - v * s, y = centre.y + u * s + v * c;
    minimum->x = std::min(minimum->x, x), minimum->y = std::min(minimum->y, y);
    maximum->x = std::max(maximum->x, x), maximum->y = std::max(maximum->y, y);
  };
  double sweep = end - start;
  if (sweep < 0) sweep += kTwoPi;
  if (!(sweep > 0)) return;
  widen(start);
  widen(start + std::min(sweep, kTwoPi));
  // x is extreme where tan t = -(b sin r) / (a cos r), y where tan t = (b cos r) / (a sin r).
  const double extremes[2] = {std::atan2(-b * s, a * c), std::atan2(b * c, a * s)};
  for (double t0 : extremes) {
    for (double t : {t0, t0 + kPi}) {
      double along = std::fmod(t - start, kTwoPi);
      if (along < 0) along += kTwoPi;
      if (along <= sweep) widen(start + along);
    }
  }
}

int CadNurbsBox(int degree, int n, const NXR_POINT_2Dd* points, const double* weights, int k, const double* knots,
                double box[4]) {
  const int p = degree;
  bool fast = points && weights && knots && box && p >= 1 && n >= 2 && n > p &&
              static_cast<long long>(k) == static_cast<long long>(n) + p + 1;
  for (int i = 0; fast && i < n; ++i) fast = weights[i] > 0 && std::isfinite(points[i].x) && std::isfinite(points[i].y);
  for (int i = 0; fast && i + 1 < k; ++i) fast = knots[i] <= knots[i + 1];
  if (!fast || !Clamped(p, k, knots)) return NXR_GetNURBSCurveBoundingBox(degree, n, points, weights, k, knots, box);

  std::vector<Homogeneous> pw(static_cast<std::size_t>(n));
  Box hull;
  double magnitude = 0;
  for (int i = 0; i < n; ++i) {
    pw[i] = {points[i].x * weights[i], points[i].y * weights[i], weights[i]};
    if (!std::isfinite(pw[i].x) || !std::isfinite(pw[i].y) || !std::isfinite(pw[i].w))
      return NXR_GetNURBSCurveBoundingBox(degree, n, points, weights, k, knots, box);
    hull.Add(points[i].x, points[i].y);
    magnitude = std::max({magnitude, std::fabs(points[i].x), std::fabs(points[i].y)});
  }
  // Far below what single-precision extents keep, yet above the rounding of
  // the halving, so the cutting ends.
  const double tolerance = 1e-10 * (std::max(hull.x1 - hull.x0, hull.y1 - hull.y0) + magnitude) + 1e-300;
  int budget = 64 * n + 4096;

  // Bézier pieces by knot insertion (the knot vector is clamped), one per
  // span of non-zero length.
  const int m = k - 1;
  std::vector<Homogeneous> piece(static_cast<std::size_t>(p) + 1), next(static_cast<std::size_t>(p) + 1);
  std::vector<double> alphas(static_cast<std::size_t>(p) + 1);
  for (int i = 0; i <= p; ++i) piece[i] = pw[i];
  Box curve;
  int a = p, b = p + 1;
  while (b < m) {
    const int i = b;
    while (b < m && knots[b + 1] == knots[b]) ++b;
    const int multiplicity = b - i + 1;
    if (multiplicity < p) {
      const double numerator = knots[b] - knots[a];
      for (int j = p; j > multiplicity; --j) {
        const double span = knots[a + j] - knots[a];
        if (!(span > 0)) return NXR_GetNURBSCurveBoundingBox(degree, n, points, weights, k, knots, box);
        alphas[j - multiplicity - 1] = numerator / span;
      }
      const int r = p - multiplicity;
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = multiplicity + j;
        for (int q = p; q >= s; --q) piece[q] = Mix(piece[q - 1], piece[q], alphas[q - s]);
        if (b < m) next[save] = piece[p];
      }
    }
    BezierBox(piece, curve, tolerance, 60, budget);
    if (b < m) {
      for (int q = p - multiplicity; q <= p; ++q) next[q] = pw[b - p + q];
      piece.swap(next);
      a = b;
      ++b;
    }
  }
  box[0] = curve.x0, box[1] = curve.y0, box[2] = curve.x1, box[3] = curve.y1;
  return 0;
}

}  // namespace app
