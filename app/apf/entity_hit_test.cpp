// The entity hit test: one search per kind over the drawing as read, the
// nearest entity kept across kinds, and the acceptance in image pixels.
#include "apf/entity_hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "apf/apf.h"
#include "apf/cs_placing.h"
#include "apf/settings.h"
#include "cad/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"

namespace app {
namespace {

constexpr double kPi = 3.14159265358979323846;

double IntoTwoPi(double a) {
  if (!std::isfinite(a)) return a;
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// Within a kind the nearer entity wins and equal distances keep the lower
// number, so a later one must be strictly nearer.
void KeepNearer(EntityHit& best, const EntityHit& candidate) {
  if (candidate.found && (!best.found || candidate.distance < best.distance)) best = candidate;
}

// The polylines of one kind: their segments numbered on over the polylines,
// each as many as the polyline has vertices less one.
EntityHit NearestSegment(const CadPolyline* lines, int count, int capacity, const double q[2]) {
  EntityHit best;
  int number = 0;
  for (int i = 0; i < count; ++i) {
    const CadPolyline& e = lines[i];
    const int segments = e.vertexCount > 1 ? e.vertexCount - 1 : 0;
    // A polyline is read into arrays of `capacity` vertices; its count never
    // passes them, but the walk stays inside whatever it says.
    const int held = e.vertices == nullptr ? 0 : std::min(e.vertexCount, capacity);
    for (int j = 0; j + 1 < held; ++j) {
      EntityHit h;
      if (e.bulges != nullptr && e.bulges[j] != 0 && e.bulgeArcs != nullptr) {
        const CadArc& a = e.bulgeArcs[j];
        h = APF_NearestOnArc(q, a.cx, a.cy, a.radius, a.startAngle, a.endAngle);
      } else {
        h = APF_NearestOnStraightPiece(q, e.vertices[j].x, e.vertices[j].y, e.vertices[j + 1].x, e.vertices[j + 1].y);
      }
      h.index = number + j;
      KeepNearer(best, h);
    }
    number += segments;
  }
  return best;
}

// No point of a spline with positive weights lies outside the box of its
// control points, so none is nearer than the box; -1 when the weights give
// no such bound.
double DistanceToControlBox(const CadSpline& e, const double q[2]) {
  double x0 = e.controlPoints[0].x, x1 = x0, y0 = e.controlPoints[0].y, y1 = y0;
  for (int k = 0; k < e.controlPointCount; ++k) {
    if (e.weights != nullptr && !(e.weights[k] > 0)) return -1;
    x0 = std::min(x0, e.controlPoints[k].x), x1 = std::max(x1, e.controlPoints[k].x);
    y0 = std::min(y0, e.controlPoints[k].y), y1 = std::max(y1, e.controlPoints[k].y);
  }
  const double dx = std::max({x0 - q[0], 0.0, q[0] - x1}), dy = std::max({y0 - q[1], 0.0, q[1] - y1});
  return std::hypot(dx, dy);
}

// Splines with a bound: the nearest distance of the kinds before them. A
// spline that cannot come within it cannot win (a later kind takes equal
// distances, so the bound itself still counts), and the one that is nearest
// of the splines so far cannot lose to one farther than it.
EntityHit NearestSplineWithin(const CadDrawing& d, const double q[2], const float* axes, double bound) {
  EntityHit best;
  // One vector for the drawing's splines rather than one per spline.
  std::vector<NXR_POINT_2Dd> mapped;
  const NXR_POINT_2Dd query{q[0], q[1]};
  for (int i = 0; i < d.splineCount; ++i) {
    const CadSpline& e = d.splines[i];
    if (e.controlPoints == nullptr || e.controlPointCount < 1) continue;
    double limit = bound;
    if (best.found && (limit < 0 || best.distance < limit)) limit = best.distance;
    if (limit >= 0) {
      const double box = DistanceToControlBox(e, q);
      // A margin far above rounding in the curve's evaluation.
      if (box > limit + 1e-9 * (1 + limit)) continue;
    }
    mapped.resize(static_cast<std::size_t>(e.controlPointCount));
    for (int k = 0; k < e.controlPointCount; ++k) {
      double p[2] = {e.controlPoints[k].x, e.controlPoints[k].y};
      DXFOverlay_CadPointToImage(&d, p, axes);
      mapped[static_cast<std::size_t>(k)] = {p[0], p[1]};
    }
    NXR_POINT_2Dd closest{};
    double angle = 0, distance = std::numeric_limits<double>::infinity();
    // Its code is not looked at: a curve it could not search leaves the
    // distance infinite and loses.
    NXR_GetClosestPointOnNURBSCurve(e.degree, e.controlPointCount, mapped.data(), e.controlPoints, e.weights,
                                    e.knotCount, e.knots, &query, &closest, &angle, &distance);
    if (!std::isfinite(distance)) continue;
    KeepNearer(best, EntityHit{1, closest.x, closest.y, distance, IntoTwoPi(angle), i});
  }
  return best;
}

}  // namespace

EntityHit APF_NearestOnStraightPiece(const double query[2], double sx, double sy, double ex, double ey) {
  // The piece and the point in single precision, as the drawing's pieces
  // are compared everywhere else; the geometry then in double, so that the
  // foot lies on the line and equal pieces give equal distances.
  const double Sx = float(sx), Sy = float(sy), Ex = float(ex), Ey = float(ey);
  const double Qx = float(query[0]), Qy = float(query[1]);
  EntityHit h;
  h.found = 1;
  float angle = float(std::atan2(float(Sy - Ey), float(Sx - Ex))) + float(kPi / 2);
  h.angle = IntoTwoPi(angle);
  const double dx = Ex - Sx, dy = Ey - Sy;
  const double length2 = dx * dx + dy * dy;
  if (length2 > 0 && std::isfinite(length2)) {
    const double t = ((Qx - Sx) * dx + (Qy - Sy) * dy) / length2;
    const double fx = Sx + t * dx, fy = Sy + t * dy;
    const double se = std::sqrt(length2);
    if (se >= std::hypot(fx - Sx, fy - Sy) && se >= std::hypot(fx - Ex, fy - Ey)) {
      h.x = fx, h.y = fy;
      h.distance = std::hypot(Qx - fx, Qy - fy);
      return h;
    }
  }
  const double qs = std::hypot(Qx - Sx, Qy - Sy), qe = std::hypot(Qx - Ex, Qy - Ey);
  const bool start = qs <= qe;
  h.x = start ? Sx : Ex;
  h.y = start ? Sy : Ey;
  h.distance = start ? qs : qe;
  return h;
}

EntityHit APF_NearestOnArc(const double query[2], double cx, double cy, double radius, double startDegrees,
                           double endDegrees) {
  EntityHit h;
  double nearest[2] = {0, 0};
  h.found = APF_NearestPointOnArcSegment(query, cx, cy, startDegrees, endDegrees, radius, nearest, &h.angle,
                                         &h.distance);
  h.x = nearest[0], h.y = nearest[1];
  return h;
}

EntityHit APF_NearestLine(const CadDrawing& d, const double q[2]) {
  EntityHit best;
  for (int i = 0; i < d.lineCount; ++i) {
    const CadLine& e = d.lines[i];
    EntityHit h = APF_NearestOnStraightPiece(q, e.x1, e.y1, e.x2, e.y2);
    h.index = i;
    KeepNearer(best, h);
  }
  return best;
}

EntityHit APF_NearestCircle(const CadDrawing& d, const double q[2]) {
  EntityHit best;
  for (int i = 0; i < d.circleCount; ++i) {
    const CadCircle& e = d.circles[i];
    EntityHit h;
    h.found = 1;
    h.index = i;
    const double a = std::atan2(q[1] - e.cy, q[0] - e.cx);
    h.x = e.cx + e.radius * std::cos(a);
    h.y = e.cy + e.radius * std::sin(a);
    h.distance = std::hypot(q[0] - h.x, q[1] - h.y);
    h.angle = IntoTwoPi(a);
    KeepNearer(best, h);
  }
  return best;
}

EntityHit APF_NearestPointList(const CadDrawing& d, const double q[2]) {
  EntityHit best;
  for (int i = 0; i < d.pointListCount; ++i) {
    const CadPointList& e = d.pointLists[i];
    if (e.points == nullptr) continue;
    const int held = std::min(e.pointCount, d.pointListCapacity);
    // Only the vertices count: a list is a set of points, not a path.
    for (int k = 0; k < held; ++k) {
      const NXR_POINT_2Dd v = e.points[k];
      const double distance = std::hypot(q[0] - v.x, q[1] - v.y);
      KeepNearer(best, EntityHit{1, v.x, v.y, distance, IntoTwoPi(std::atan2(q[1] - v.y, q[0] - v.x)), i});
    }
  }
  return best;
}

EntityHit APF_NearestLwPolylineSegment(const CadDrawing& d, const double q[2]) {
  return NearestSegment(d.lwPolylines, d.lwPolylineCount, d.lwPolylineCapacity, q);
}

EntityHit APF_NearestPolylineSegment(const CadDrawing& d, const double q[2]) {
  return NearestSegment(d.polylines, d.polylineCount, d.polylineCapacity, q);
}

EntityHit APF_NearestArc(const CadDrawing& d, const double q[2]) {
  EntityHit best;
  for (int i = 0; i < d.arcCount; ++i) {
    const CadArc& e = d.arcs[i];
    EntityHit h = APF_NearestOnArc(q, e.cx, e.cy, e.radius, e.startAngle, e.endAngle);
    h.index = i;
    KeepNearer(best, h);
  }
  return best;
}

EntityHit APF_NearestSpline(const CadDrawing& d, const double q[2], const float* axes) {
  return NearestSplineWithin(d, q, axes, -1);
}

EntityHit APF_NearestEllipse(const CadDrawing& d, const double q[2], double meanScale) {
  EntityHit best;
  const NXR_POINT_2Dd query{q[0], q[1]};
  for (int i = 0; i < d.ellipseCount; ++i) {
    const CadEllipse& e = d.ellipses[i];
    const NXR_POINT_2Dd centre{e.cx, e.cy};
    NXR_POINT_2Dd closest{};
    float angle = 0;
    double distance = std::numeric_limits<double>::infinity();
    // The scaled axis lengths set the angular step of the library's sampling.
    NXR_GetClosestPointOnEllipticalArc(&centre, e.majorLength * meanScale, e.majorLength, e.rotation,
                                       e.minorLength * meanScale, e.minorLength, e.startParam, e.endParam, &query,
                                       &closest, &angle, &distance);
    if (!std::isfinite(distance)) continue;  // nothing sampled
    KeepNearer(best, EntityHit{1, closest.x, closest.y, distance, IntoTwoPi(angle), i});
  }
  return best;
}

EntityHit APF_NearestSolidEdge(const CadDrawing& d, const double q[2]) {
  EntityHit best;
  // Edge e of a SOLID joins corners 1-2, 1-3, 3-4, 4-2 (the file's zigzag
  // order), numbered 4 x SOLID + e.
  constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {2, 3}, {3, 1}};
  for (int i = 0; i < d.solidCount; ++i) {
    const CadSolid& e = d.solids[i];
    for (int k = 0; k < 4; ++k) {
      const NXR_POINT_2Dd a = e.corners[kEdges[k][0]], b = e.corners[kEdges[k][1]];
      // A triangle's SOLID repeats a corner: that edge has no direction.
      if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-10) continue;
      EntityHit h = APF_NearestOnStraightPiece(q, a.x, a.y, b.x, b.y);
      h.index = 4 * i + k;
      KeepNearer(best, h);
    }
  }
  return best;
}

EntityHit APF_NearestEntityInDrawing(const CadDrawing& d, const double q[2], const float* axes, double meanScale,
                                     int* typeCode) {
  EntityHit best;
  int type = -1;
  // Across kinds a later one takes equal distances.
  auto take = [&](const EntityHit& h, int code) {
    if (h.found && (!best.found || h.distance <= best.distance)) best = h, type = code;
  };
  take(APF_NearestLine(d, q), kApfLine);
  take(APF_NearestCircle(d, q), kApfCircle);
  take(APF_NearestPointList(d, q), kApfPointList);
  take(APF_NearestLwPolylineSegment(d, q), kApfLwPolylineSegment);
  take(APF_NearestPolylineSegment(d, q), kApfPolylineSegment);
  take(APF_NearestArc(d, q), kApfArc);
  take(NearestSplineWithin(d, q, axes, best.found ? best.distance : -1), kApfSpline);
  take(APF_NearestEllipse(d, q, meanScale), kApfEllipse);
  take(APF_NearestSolidEdge(d, q), kApfSolid);
  if (typeCode) *typeCode = type;
  return best;
}

int APF_FindNearestEntityWithin(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle,
                                int* typeCode, int* index, int* status, double snapRadius) {
  if (image == nullptr || drawing == nullptr) {
    if (status) *status = image == nullptr ? 20 : 15;
    return 0;
  }
  if (status) *status = 0;
  DXFOverlay_SetupImageMapping(image, drawing);
  double scale[2] = {1, 1};
  DXFOverlay_GetDrawingScale(scale);
  const float* axes = MotionControl_GetAxisPositions();
  int type = -1;
  const EntityHit hit = APF_NearestEntityInDrawing(*drawing, point, axes, (scale[0] + scale[1]) / 2, &type);
  if (!hit.found) return 0;
  double p[2] = {point[0], point[1]}, n[2] = {hit.x, hit.y};
  DXFOverlay_CadPointToImage(drawing, p, axes);
  DXFOverlay_CadPointToImage(drawing, n, axes);
  // In pixels as the screen shows them: single precision.
  const float dx = float(n[0]) - float(p[0]), dy = float(n[1]) - float(p[1]);
  if (!(std::sqrt(dx * dx + dy * dy) <= float(snapRadius))) return 0;
  point[0] = hit.x;
  point[1] = hit.y;
  if (angle) *angle = hit.angle;
  if (typeCode) *typeCode = type;
  if (index) *index = hit.index;
  return 1;
}

int APF_FindNearestEntity(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle,
                          int* typeCode, int* index, int* status) {
  return APF_FindNearestEntityWithin(image, drawing, point, angle, typeCode, index, status,
                                     double(APF_GetEntitySnapRadius()));
}

}  // namespace app
