// Snap to CAD: the nearest point of the nominal drawing to a point, kind by
// kind, and whether it lies near enough in image pixels to take it.
#include <algorithm>
#include <algorithm>
#include <cmath>
#include <vector>

#include "apf/cs_placing.h"
#include "cad/cad_mapping.h"
#include "drawing/cad_drawing.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"

namespace app {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.2831855;  // as the arc rule brings angles into range
constexpr float kDegreesPerRadian = 57.29578f;

double IntoTwoPi(double a) {
  if (!std::isfinite(a)) return a;
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// Keeps the first of equal distances: a later candidate must be strictly nearer.
void KeepNearer(ApfNearest& best, const ApfNearest& candidate) {
  if (candidate.found && (!best.found || candidate.distance < best.distance)) best = candidate;
}

// The segment's nearest point kept when strictly nearer; its normal is
// worked out only then, as most segments of a drawing lose.
void KeepNearerSegment(ApfNearest& best, const double point[2], double ax, double ay, double bx, double by) {
  const double a[2] = {ax, ay}, b[2] = {bx, by};
  ApfNearest n = APF_NearestPointOnSegment(point, a, b);
  if (best.found && !(n.distance < best.distance)) return;
  n.angle = IntoTwoPi(std::atan2(ay - by, ax - bx) + kPi / 2);
  best = n;
}

ApfNearest Arc(const double point[2], const CadArc& arc) {
  ApfNearest n;
  double nearest[2], angle = 0, distance = 0;
  n.found = APF_NearestPointOnArcSegment(point, arc.cx, arc.cy, arc.startAngle, arc.endAngle, arc.radius, nearest,
                                         &angle, &distance);
  n.x = nearest[0];
  n.y = nearest[1];
  n.angle = angle;
  n.distance = distance;
  return n;
}

ApfNearest Lines(const CadDrawing& d, const double p[2]) {
  ApfNearest best;
  for (int i = 0; i < d.lineCount; ++i) {
    const CadLine& e = d.lines[i];
    KeepNearerSegment(best, p, e.x1, e.y1, e.x2, e.y2);
  }
  return best;
}

ApfNearest Circles(const CadDrawing& d, const double p[2]) {
  ApfNearest best;
  for (int i = 0; i < d.circleCount; ++i) {
    const CadCircle& e = d.circles[i];
    ApfNearest n;
    n.found = 1;
    n.angle = IntoTwoPi(std::atan2(p[1] - e.cy, p[0] - e.cx));
    n.x = e.cx + e.radius * std::cos(n.angle);
    n.y = e.cy + e.radius * std::sin(n.angle);
    n.distance = std::hypot(n.x - p[0], n.y - p[1]);
    KeepNearer(best, n);
  }
  return best;
}

ApfNearest Polylines(const CadPolyline* lines, int count, int capacity, const double p[2]) {
  ApfNearest best;
  for (int i = 0; i < count; ++i) {
    const CadPolyline& e = lines[i];
    if (e.vertices == nullptr) continue;
    const int vertices = std::min(e.vertexCount, capacity);
    for (int j = 0; j + 1 < vertices; ++j) {
      const bool bulged = e.bulges != nullptr && e.bulges[j] != 0 && e.bulgeArcs != nullptr;
      if (bulged) {
        KeepNearer(best, Arc(p, e.bulgeArcs[j]));
      } else {
        const NXR_POINT_2Dd a = e.vertices[j], b = e.vertices[j + 1];
        KeepNearerSegment(best, p, a.x, a.y, b.x, b.y);
      }
    }
  }
  return best;
}

// `bound` as for splines. No point of an arc is nearer than
// | |p - centre| - radius |, so an arc beyond the bound or the nearest arc so
// far is not searched.
ApfNearest Arcs(const CadDrawing& d, const double p[2], double bound) {
  ApfNearest best;
  for (int i = 0; i < d.arcCount; ++i) {
    const CadArc& e = d.arcs[i];
    const double lower = std::fabs(std::hypot(p[0] - e.cx, p[1] - e.cy) - e.radius);
    const double margin = 1e-9 * (1 + lower);
    if (bound >= 0 && lower > bound + margin) continue;
    if (best.found && lower > best.distance + margin) continue;
    KeepNearer(best, Arc(p, e));
  }
  return best;
}

// `bound`: the nearest distance of the kinds before splines (negative when
// none was found). A spline that cannot come within it cannot win, so its
// search is skipped: the answer is the same, found sooner.
ApfNearest Splines(const CadDrawing& d, const double p[2], const float* axes, double bound) {
  ApfNearest best;
  std::vector<NXR_POINT_2Dd> mapped;
  const NXR_POINT_2Dd query{p[0], p[1]};
  for (int i = 0; i < d.splineCount; ++i) {
    const CadSpline& e = d.splines[i];
    if (e.controlPoints == nullptr || e.controlPointCount < 1) continue;
    if (bound >= 0) {
      const double box = APF_DistanceToSplineControlBox(e, p);
      // A margin far above rounding in the curve's evaluation.
      if (box > bound + 1e-9 * (1 + bound)) continue;
    }
    // The library samples the curve by its length in image pixels.
    mapped.resize(static_cast<std::size_t>(e.controlPointCount));
    for (int k = 0; k < e.controlPointCount; ++k) {
      double q[2] = {e.controlPoints[k].x, e.controlPoints[k].y};
      DXFOverlay_CadPointToImage(&d, q, axes);
      mapped[static_cast<std::size_t>(k)] = {q[0], q[1]};
    }
    NXR_POINT_2Dd closest{};
    double angle = 0, distance = 0;
    if (NXR_GetClosestPointOnNURBSCurve(e.degree, e.controlPointCount, mapped.data(), e.controlPoints, e.weights,
                                        e.knotCount, e.knots, &query, &closest, &angle, &distance) != 0)
      continue;
    KeepNearer(best, ApfNearest{1, closest.x, closest.y, IntoTwoPi(angle), distance});
  }
  return best;
}

ApfNearest Ellipses(const CadDrawing& d, const double p[2], double meanScale) {
  ApfNearest best;
  const NXR_POINT_2Dd query{p[0], p[1]};
  for (int i = 0; i < d.ellipseCount; ++i) {
    const CadEllipse& e = d.ellipses[i];
    const NXR_POINT_2Dd centre{e.cx, e.cy};
    NXR_POINT_2Dd closest{};
    float angle = 0;
    double distance = 0;
    // The axis lengths are whole lengths, as the library takes them; the
    // scaled pair sets how finely it samples.
    if (NXR_GetClosestPointOnEllipticalArc(&centre, e.majorLength * meanScale, e.majorLength, e.rotation,
                                           e.minorLength * meanScale, e.minorLength, e.startParam, e.endParam,
                                           &query, &closest, &angle, &distance) != 0)
      continue;
    if (!std::isfinite(distance)) continue;  // an empty sweep samples nothing
    KeepNearer(best, ApfNearest{1, closest.x, closest.y, IntoTwoPi(angle), distance});
  }
  return best;
}

ApfNearest Solids(const CadDrawing& d, const double p[2]) {
  ApfNearest best;
  // The outline of a SOLID runs 1-2, 1-3, 3-4, 4-2 (its corners are stored
  // in the file's zigzag order).
  constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {2, 3}, {3, 1}};
  for (int i = 0; i < d.solidCount; ++i) {
    const CadSolid& e = d.solids[i];
    for (const auto& edge : kEdges) {
      const NXR_POINT_2Dd a = e.corners[edge[0]], b = e.corners[edge[1]];
      if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-10) continue;
      KeepNearerSegment(best, p, a.x, a.y, b.x, b.y);
    }
  }
  return best;
}

}  // namespace

double APF_DistanceToSplineControlBox(const CadSpline& e, const double p[2]) {
  double x0 = e.controlPoints[0].x, x1 = x0, y0 = e.controlPoints[0].y, y1 = y0;
  for (int k = 0; k < e.controlPointCount; ++k) {
    if (e.weights != nullptr && !(e.weights[k] > 0)) return -1;
    x0 = std::min(x0, e.controlPoints[k].x), x1 = std::max(x1, e.controlPoints[k].x);
    y0 = std::min(y0, e.controlPoints[k].y), y1 = std::max(y1, e.controlPoints[k].y);
  }
  const double dx = std::max({x0 - p[0], 0.0, p[0] - x1}), dy = std::max({y0 - p[1], 0.0, p[1] - y1});
  return std::hypot(dx, dy);
}

float APF_DirectionAngleDegrees(NXR_POINT_2Df first, NXR_POINT_2Df second) {
  const double a = IntoTwoPi(std::atan2(double(second.y) - first.y, double(second.x) - first.x));
  float degrees = static_cast<float>(a) * kDegreesPerRadian;
  return degrees >= 360.0f ? degrees - 360.0f : degrees;
}

ApfNearest APF_NearestPointOnSegment(const double point[2], const double a[2], const double b[2]) {
  // In double precision: the image library's float line helpers put the
  // foot a few millionths off the line, enough to miss a snap radius that
  // the distance meets exactly.
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double length2 = dx * dx + dy * dy;
  ApfNearest n;
  n.found = 1;
  if (length2 > 0 && std::isfinite(length2)) {
    const double t = ((point[0] - a[0]) * dx + (point[1] - a[1]) * dy) / length2;
    const double fx = a[0] + t * dx, fy = a[1] + t * dy;
    // The foot lies on the segment when the segment is at least as long as
    // its distance to either end.
    const double ab = std::sqrt(length2);
    if (ab >= std::hypot(fx - a[0], fy - a[1]) && ab >= std::hypot(fx - b[0], fy - b[1])) {
      n.x = fx, n.y = fy;
      n.distance = std::hypot(point[0] - fx, point[1] - fy);
      return n;
    }
  }
  const double da = std::hypot(point[0] - a[0], point[1] - a[1]), db = std::hypot(point[0] - b[0], point[1] - b[1]);
  const bool first = da <= db;
  n.x = first ? a[0] : b[0];
  n.y = first ? a[1] : b[1];
  n.distance = first ? da : db;
  return n;
}

int APF_NearestPointOnArcSegment(const double point[2], double cx, double cy, double startAngle, double endAngle,
                                 double radius, double nearest[2], double* angle, double* distance) {
  double a = IntoTwoPi(std::atan2(point[1] - cy, point[0] - cx));
  auto toRadians = [](double degrees) {
    double r = degrees / double(kDegreesPerRadian);
    // Bounded: a finite angle of a drawing is a few turns at most, and a
    // huge one is brought in by fmod first.
    if (std::fabs(r) > 64 * kTwoPi) r = std::fmod(r, kTwoPi);
    for (int i = 0; i < 130 && r < 0; ++i) r += kTwoPi;
    for (int i = 0; i < 130 && r > kTwoPi; ++i) r -= kTwoPi;
    return r;
  };
  const double s = toRadians(startAngle), e = toRadians(endAngle);
  if (s <= e) {
    if (a < s) a = s;
    if (a > e) a = e;
  } else if (a > e && a < s) {
    // Through 0: the gap between the ends is split at its middle as the
    // arc rule has it (a point just below the start goes to the start).
    a = a > (s + e) / 2 ? s : e;
  }
  nearest[0] = cx + radius * std::cos(a);
  nearest[1] = cy + radius * std::sin(a);
  *angle = a;
  *distance = std::hypot(nearest[0] - point[0], nearest[1] - point[1]);
  return 1;
}

ApfNearest APF_NearestPointOnDrawing(const CadDrawing* drawing, const double point[2], double meanScale,
                                     const float* axisPositions) {
  ApfNearest best;
  if (drawing == nullptr) return best;
  const CadDrawing& d = *drawing;
  // Across kinds a later one wins ties: lines, circles, the two polyline
  // kinds, arcs, splines, ellipses, solids.
  auto take = [&best](const ApfNearest& k) {
    if (k.found && (!best.found || k.distance <= best.distance)) best = k;
  };
  take(Lines(d, point));
  take(Circles(d, point));
  take(Polylines(d.lwPolylines, d.lwPolylineCount, d.lwPolylineCapacity, point));
  take(Polylines(d.polylines, d.polylineCount, d.polylineCapacity, point));
  take(Arcs(d, point, best.found ? best.distance : -1));
  take(Splines(d, point, axisPositions, best.found ? best.distance : -1));
  take(Ellipses(d, point, meanScale));
  take(Solids(d, point));
  return best;
}

int APF_SnapToCadWithin(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle, int* status,
                        double radius) {
  if (image == nullptr || drawing == nullptr) {
    if (status) *status = image == nullptr ? 20 : 15;
    return 0;
  }
  if (status) *status = 0;
  DXFOverlay_SetupImageMapping(image, drawing);
  double scale[2] = {1, 1};
  DXFOverlay_GetDrawingScale(scale);
  const float* axes = MotionControl_GetAxisPositions();
  const ApfNearest best = APF_NearestPointOnDrawing(drawing, point, (scale[0] + scale[1]) / 2, axes);
  if (!best.found) return 0;
  double p[2] = {point[0], point[1]}, q[2] = {best.x, best.y};
  DXFOverlay_CadPointToImage(drawing, p, axes);
  DXFOverlay_CadPointToImage(drawing, q, axes);
  if (!(std::hypot(q[0] - p[0], q[1] - p[1]) <= radius)) return 0;
  point[0] = best.x;
  point[1] = best.y;
  if (angle) *angle = best.angle;
  return 1;
}

}  // namespace app
