// Rational B-spline (NURBS) curves: drawing, bounding box, control-polygon
// length, sample points with normals, closest point and the foot of the
// perpendicular from a point; and the platform's Bezier chains.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics/work_memory.h"
#include "nxr/utilities.h"

namespace {

using nxr::draw::Canvas;
using nxr::CheckImage;
using nxr::TryAssign;

// Evaluates rational B-spline curves at evenly spaced parameters and works on those samples. The
// entry points that need the curve itself check its definition with CurveValid, pass it to a
// NurbsEvaluator through Prepare, then call At with values from ParameterOf. The evaluator keeps
// pointers to the caller's knots and weights, so these must outlive it. Results are therefore as
// fine as the sample spacing, not exact. The length function sums the control polygon instead, and
// the Bezier function hands its points to the platform.
bool Initialized() { return NXR_IsLibraryInitialized() == 1; }

// Sample counts derived from lengths are limited so that a wild length
// cannot make a call run for hours.
constexpr double kMaxSamples = 10000000.0;
int SampleCount(double wanted, int minimum) {
  // The negated comparison sends NaN here too, so the cast below sees only numbers under the
  // limit.
  if (!(wanted < kMaxSamples)) return static_cast<int>(kMaxSamples);
  return std::max(minimum, static_cast<int>(wanted));
}

// Only a decrease is rejected. Equal neighbours pass, since repeated knots such as 0 0 0 1 1 1
// clamp a curve to its end points.
bool KnotsValid(const double* knots, int k) {
  for (int i = 0; i + 1 < k; ++i)
    if (knots[i] > knots[i + 1]) return false;
  return true;
}

// The curve definition checks shared by the exports that evaluate the
// curve. The knot count must fit the degree and the control points, or the
// evaluation would read outside the caller's arrays.
bool CurveValid(int degree, int n, const NXR_POINT_2Dd* points, const double* weights, int k,
                const double* knots) {
  if (!points || !weights || !knots || n < 2 || k < 2 || !KnotsValid(knots, k)) return false;
  // A curve of degree p needs p + 1 control points: with fewer no span
  // has its p + 1 basis functions.
  return degree >= 0 && n > degree && static_cast<long long>(k) == static_cast<long long>(n) + degree + 1;
}

// Polygon length in single precision per step.
double PolygonLength(const NXR_POINT_2Dd* points, int n) {
  double length = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    // Subtracting in double before narrowing keeps small steps between large coordinates. Points
    // (0, 0), (3, 4), (3, 10) give 5 + 6 = 11.
    const float dx = static_cast<float>(points[i + 1].x - points[i].x);
    const float dy = static_cast<float>(points[i + 1].y - points[i].y);
    length += std::sqrt(dx * dx + dy * dy);
  }
  return length;
}

// Evaluates C(u) with homogeneous control points built once per curve and
// the basis triangle's work vectors, all owned by the evaluator (so that
// curves may be evaluated on several threads at once).
class NurbsEvaluator {
 public:
  // Must succeed before any other method is called, and relies on CurveValid having accepted the
  // same arguments, because the sizes are not checked again.
  bool Prepare(int degree, int n, const NXR_POINT_2Dd* points, const double* weights, int k,
               const double* knots) {
    degree_ = degree;
    n_ = n;
    k_ = k;
    knots_ = knots;
    weights_ = weights;
    if (!TryAssign(homogeneous_, static_cast<std::size_t>(n)) ||
        !TryAssign(basis_, static_cast<std::size_t>(degree) + 1) ||
        !TryAssign(left_, static_cast<std::size_t>(degree) + 1) ||
        !TryAssign(right_, static_cast<std::size_t>(degree) + 1))
      return false;
    // Storing points multiplied by their weights lets At sum them directly: (3, 4) with weight 2
    // becomes (6, 8), and the division by the summed weight undoes it.
    for (int i = 0; i < n; ++i) homogeneous_[i] = {weights[i] * points[i].x, weights[i] * points[i].y};
    return true;
  }

  double First() const { return knots_[0]; }
  double Last() const { return knots_[k_ - 1]; }
  // The parameter of sample i of count, from the first knot to the last.
  double ParameterOf(int i, int count) const {
    // Needs count of at least 2, which every caller ensures. With knots running from 0 to 2 and
    // count 5, sample 1 has fraction 0.25 and parameter 0.5.
    const double fraction = std::clamp(static_cast<double>(i) / (count - 1), 0.0, 1.0);
    return First() + (Last() - First()) * fraction;
  }

  NXR_POINT_2Dd At(double u) {
    const int p = degree_;
    // With the knot count CurveValid demands, m equals the number of control points: 7 knots at
    // degree 2 give 4.
    const int m = k_ - p - 1;
    int span;
    // At the end of a clamped curve no later knot exceeds u, so the last span is taken directly.
    // Index m + 1 leaves the array only at degree 0, hence the fallback to the last knot.
    if (u >= knots_[m + 1 < k_ ? m + 1 : k_ - 1]) {
      span = m - 1;
    } else {
      // Bisection for the last knot not above u, which skips empty spans made by repeated knots.
      // For knots 0 0 0 0.5 1 1 1 and u = 0.25, low and high go from 0, 5 to 2, 5 to 2, 3, so span
      // is 2.
      int low = 0, high = m + 1;
      while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (u < knots_[middle]) high = middle;
        else low = middle;
      }
      span = low;
    }
    // Parameters before the first full span (unclamped knots) use it.
    span = std::clamp(span, p, m - 1);
    // Builds the basis in place, one degree per pass: pass j turns j values into j + 1, and saved
    // carries each old value's share for the next slot. In the example above the values go from 1
    // to 0.5, 0.5 to 0.25, 0.625, 0.125, which still sum to 1.
    basis_[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
      left_[j] = u - knots_[span + 1 - j];
      right_[j] = knots_[span + j] - u;
      double saved = 0.0;
      for (int r = 0; r < j; ++r) {
        // The divisor is the distance between two knots on either side of the span, so it is
        // positive whenever the span itself is not empty.
        const double temp = basis_[r] / (right_[r + 1] + left_[j - r]);
        basis_[r] = saved + right_[r + 1] * temp;
        saved = left_[j - r] * temp;
      }
      basis_[j] = saved;
    }
    double x = 0.0, y = 0.0, w = 0.0;
    for (int j = 0; j <= p; ++j) {
      // Only control points span - p to span influence this span; the clamp above keeps these
      // indexes inside the arrays.
      const int i = span - p + j;
      x += basis_[j] * homogeneous_[i].x;
      y += basis_[j] * homogeneous_[i].y;
      w += basis_[j] * weights_[i];
    }
    return {x / w, y / w};
  }

 private:
  int degree_ = 0, n_ = 0, k_ = 0;
  const double* knots_ = nullptr;
  const double* weights_ = nullptr;
  std::vector<NXR_POINT_2Dd> homogeneous_;
  // The passes index these from 1 to p, hence degree + 1 elements; slot 0 of left_ and right_
  // stays unused.
  std::vector<double> basis_, left_, right_;
};

// The right-hand normal of the direction of increasing u, from the
// neighbouring samples, as atan2 + pi/2.
double NormalDirection(const NXR_POINT_2Dd& before, const NXR_POINT_2Dd& after) {
  // Gives only the backward direction, from after to before; callers add the quarter turn. Moving
  // from (0, 0) to (2, 0) yields pi, and pi + pi/2 points along negative y.
  return std::atan2(before.y - after.y, before.x - after.x);
}

double NormalizedTwoPi(double angle) {
  constexpr double kTwoPi = 6.283185307179586;
  if (!std::isfinite(angle)) return angle;
  angle = std::fmod(angle, kTwoPi);
  // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -pi/2
  // becomes 3pi/2.
  return angle < 0.0 ? angle + kTwoPi : angle;
}

}  // namespace

NXR_API int NXR_DrawNURBSCurve(ImageBuffer* image, int degree, int n, const NXR_POINT_2Dd* controlPoints,
                               const double* weights, int k, const double* knots) try {
  if (const int status = CheckImage(image)) return status;
  if (!CurveValid(degree, n, controlPoints, weights, k, knots)) return NXR_INVALID_PARAMETER;
  NurbsEvaluator curve;
  if (!curve.Prepare(degree, n, controlPoints, weights, k, knots)) return NXR_OUT_OF_MEMORY;
  // One sample per two units of polygon length: 200 gives 100 samples, joined by 99 segments.
  const int count = SampleCount(0.5 * PolygonLength(controlPoints, n), 3);
  const int style = image->settings.line.penStyle;
  // Dashes are counted in segments, not pixels. Style 1 draws 5 and skips 2, as the counter runs
  // from 0 to 4 and then from 0 to 1; other nonzero styles draw 2 and skip 2.
  const int dashLimit = style == 1 ? 4 : 1;
  Canvas canvas(image);
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < image->width && y < image->height; };
  // The dash counter starts with the pen down at 0 so that every style
  // shows its dashes.
  int counter = 0;
  bool down = true;
  int px = 0, py = 0;
  for (int j = 0; j < count; ++j) {
    const NXR_POINT_2Dd p = curve.At(curve.ParameterOf(j, count));
    const int x = nxr::draw::Round(p.x), y = nxr::draw::Round(p.y);
    if (j > 0) {
      const bool draw = style == 0 || down;
      // A segment with either end outside the image is dropped whole, not clipped, yet it still
      // advances the dash counter. Rows are mirrored for the device: at height 100, y = 10 is
      // drawn on row 89.
      if (draw && inside(px, py) && inside(x, y))
        nxr::DrawLineSegment(canvas.dc(), px, image->height - 1 - py, x, image->height - 1 - y, false);
      if (style != 0) {
        if (down && counter == dashLimit) {
          counter = 0;
          down = false;
        } else if (!down && counter == 1) {
          counter = 0;
          down = true;
        } else {
          ++counter;
        }
      }
    }
    px = x;
    py = y;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetNURBSCurveBoundingBox(int degree, int n, const NXR_POINT_2Dd* controlPoints,
                                         const double* weights, int k, const double* knots,
                                         double box[4]) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!CurveValid(degree, n, controlPoints, weights, k, knots) || !box) return NXR_INVALID_PARAMETER;
  NurbsEvaluator curve;
  if (!curve.Prepare(degree, n, controlPoints, weights, k, knots)) return NXR_OUT_OF_MEMORY;
  constexpr int kSamples = 10000;
  for (int i = 0; i < kSamples; ++i) {
    const NXR_POINT_2Dd p = curve.At(curve.ParameterOf(i, kSamples));
    // The first sample seeds all four sides, so the caller's box needs no initial values. The
    // order is smallest x, smallest y, largest x, largest y.
    if (i == 0) {
      box[0] = box[2] = p.x;
      box[1] = box[3] = p.y;
    }
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetNURBSCurveLength(int, int n, const NXR_POINT_2Dd* controlPoints, const double* weights,
                                    int k, const double* knots, double* length) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  // Weights and knots are checked but do not enter the sum, and the degree is ignored, so the knot
  // count is not matched against it here.
  if (!controlPoints || !weights || !knots || n < 2 || k < 2 || !KnotsValid(knots, k) || !length)
    return NXR_INVALID_PARAMETER;
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i)
    sum += std::hypot(controlPoints[i + 1].x - controlPoints[i].x, controlPoints[i + 1].y - controlPoints[i].y);
  *length = sum;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetPointsAndOrientationsAlongNURBSCurve(int degree, int n, const NXR_POINT_2Dd* controlPoints,
                                                        const double* weights, int k, const double* knots,
                                                        int count, NXR_POINT_2Dd* points,
                                                        float* orientations) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  // A count below 2 would make ParameterOf divide by zero.
  if (count < 2 || !points || !orientations || !CurveValid(degree, n, controlPoints, weights, k, knots))
    return NXR_INVALID_PARAMETER;
  NurbsEvaluator curve;
  if (!curve.Prepare(degree, n, controlPoints, weights, k, knots)) return NXR_OUT_OF_MEMORY;
  // All points are computed before any orientation, because orientation i also needs point i + 1.
  for (int i = 0; i < count; ++i) points[i] = curve.At(curve.ParameterOf(i, count));
  for (int i = 0; i < count; ++i) {
    // The first and last samples have one neighbour, so they stand in for the absent one and the
    // direction is taken from one side.
    const NXR_POINT_2Dd& before = points[i == 0 ? 0 : i - 1];
    const NXR_POINT_2Dd& after = points[i == count - 1 ? count - 1 : i + 1];
    float angle = static_cast<float>(NormalDirection(before, after)) + 1.5707964f;
    NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&angle);
    orientations[i] = angle;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetClosestPointOnNURBSCurve(int degree, int n, const NXR_POINT_2Dd* samplingPoints,
                                            const NXR_POINT_2Dd* controlPoints, const double* weights, int k,
                                            const double* knots, const NXR_POINT_2Dd* point,
                                            NXR_POINT_2Dd* closest, double* normalAngle,
                                            double* distance) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!samplingPoints || !point || !closest || !normalAngle || !distance ||
      !CurveValid(degree, n, controlPoints, weights, k, knots))
    return NXR_INVALID_PARAMETER;
  NurbsEvaluator curve;
  if (!curve.Prepare(degree, n, controlPoints, weights, k, knots)) return NXR_OUT_OF_MEMORY;
  // samplingPoints, which must also hold n points, sets only the sampling density; the curve comes
  // from controlPoints. A polygon length of 10 gives 6 samples.
  const int count = SampleCount(1.0 + 0.5 * PolygonLength(samplingPoints, n), 4);
  double best = std::numeric_limits<double>::infinity();
  int bestIndex = -1;
  NXR_POINT_2Dd bestPoint{0, 0};
  for (int i = 0; i < count; ++i) {
    const NXR_POINT_2Dd p = curve.At(curve.ParameterOf(i, count));
    const double d2 = (p.x - point->x) * (p.x - point->x) + (p.y - point->y) * (p.y - point->y);
    // On equal distances the later sample wins, so a closed curve reports its end rather than its
    // start. A NaN distance fails this test and leaves bestIndex alone.
    if (d2 <= best) {
      best = d2;
      bestIndex = i;
      bestPoint = p;
    }
  }
  if (bestIndex < 0) return NXR_INVALID_PARAMETER;  // no sample had a distance (not a number)
  // Only the best sample was kept, so its neighbours are evaluated again for the normal.
  const NXR_POINT_2Dd before = bestIndex == 0 ? bestPoint : curve.At(curve.ParameterOf(bestIndex - 1, count));
  const NXR_POINT_2Dd after =
      bestIndex == count - 1 ? bestPoint : curve.At(curve.ParameterOf(bestIndex + 1, count));
  *closest = bestPoint;
  *normalAngle = NormalizedTwoPi(NormalDirection(before, after) + 3.141592653589793 / 2.0);
  *distance = std::sqrt(best);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
    NXR_POINT_2Df point, float angle, int degree, int n, const NXR_POINT_2Dd* controlPoints,
    const double* weights, int k, const double* knots, float scale, int* found, float* distance,
    float step, int* status) try {
  const NXR_POINT_2Df none{0.0f, 0.0f};
  if (!Initialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return none;
  }
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&angle);  // accepted, not used
  // Written as a negation so that a NaN step is rejected along with those below 0.1.
  if (!(step >= 0.1f) || !found || !distance || !CurveValid(degree, n, controlPoints, weights, k, knots)) {
    nxr::SetStatus(status, NXR_INVALID_PARAMETER);
    return none;
  }
  NurbsEvaluator curve;
  if (!curve.Prepare(degree, n, controlPoints, weights, k, knots)) {
    nxr::SetStatus(status, NXR_OUT_OF_MEMORY);
    return none;
  }
  // Length 100, scale 2 and step 0.5 ask for 400 samples, and each neighbouring pair becomes one
  // chord to test.
  const int count = SampleCount(PolygonLength(controlPoints, n) * scale / step, 4);
  *found = 0;
  NXR_POINT_2Df foot = none;
  float best = std::numeric_limits<float>::infinity();
  const auto squared = [](NXR_POINT_2Df a, NXR_POINT_2Df b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
  };
  const auto sample = [&](int i) {
    const NXR_POINT_2Dd p = curve.At(curve.ParameterOf(i, count));
    return NXR_POINT_2Df{static_cast<float>(p.x), static_cast<float>(p.y)};
  };
  NXR_POINT_2Df a = sample(0);
  for (int i = 1; i < count; ++i) {
    const NXR_POINT_2Df b = sample(i);
    int lineStatus = 0, footStatus = 0;
    const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(a, b, &lineStatus);
    if (lineStatus != NXR_OK) {
      nxr::SetStatus(status, NXR_CURVE_LINE_FAILED);
      return none;
    }
    const NXR_POINT_2Df f =
        NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance1(line, point, &footStatus);
    if (footStatus != NXR_OK) {
      nxr::SetStatus(status, NXR_PERPENDICULAR_FAILED);
      return none;
    }
    const float segment = squared(a, b);
    // The foot lies on the chord's infinite line, so it is between a and b when neither end is
    // farther from it than the chord is long. For a = (0, 0) and b = (4, 0), foot (3, 0) passes
    // with 9 and 1 against 16, while (6, 0) fails with 36.
    if (segment >= squared(f, a) && segment >= squared(f, b)) {
      const float d2 = squared(f, point);
      if (d2 <= best) {
        best = d2;
        foot = f;
        *found = 1;
      }
    }
    a = b;
  }
  // distance is written only when a foot was found, so callers must test found before reading it.
  if (*found) *distance = std::sqrt(best);
  nxr::SetStatus(status, NXR_OK);
  return foot;
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawPolyBezierSplines(ImageBuffer* image, NXR_POINT_2Di* points, int count) try {
  if (const int status = CheckImage(image)) return status;
  if (!points || count < 0) return NXR_NULL_DATA;
  // The rows are mirrored in the caller's own array, so the caller sees changed y values
  // afterwards.
  if (image->coordinateSystemFlag == 0)
    for (int i = 0; i < count; ++i) points[i].y = image->height - 1 - points[i].y;
  std::vector<plat::Point> device;
  if (!TryAssign(device, static_cast<std::size_t>(count))) return NXR_OUT_OF_MEMORY;
  for (int i = 0; i < count; ++i) device[i] = {points[i].x, points[i].y};
  Canvas canvas(image);
  // GDI expects one start point plus three points per curve, so counts such as 4, 7 or 10. The
  // count is not checked here; a refusal is reported as NXR_BEZIER_FAILED.
  return plat::PolyBezier(canvas.dc(), device.data(), count) ? NXR_OK : NXR_BEZIER_FAILED;
} NXR_CATCH_AS_STATUS
