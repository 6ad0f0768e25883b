// The entity hit test: one search per kind over the drawing as read, the
// nearest entity kept across kinds, and the acceptance in image pixels.
#include "apf/entity_hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "apf/apf.h"
#include "apf/cs_placing.h"
#include "cad/cad_mapping.h"
#include "drawing/cad_drawing.h"
#include "drawing/settings.h"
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

// A straight piece's nearest point and squared distance, the piece and the
// query in single precision as the drawing's pieces are compared
// everywhere else; the geometry then in double, so the foot lies on the
// line and equal pieces give equal distances. The foot lies on the piece
// exactly when its parameter along S-E is within 0 to 1 (the piece at
// least as long as the foot's distance to either end).
struct PieceNearest {
  double x = 0, y = 0, d2 = 0;
};
inline PieceNearest OnPiece(double qx, double qy, double sx, double sy, double ex, double ey) {
  const double Qx = float(qx), Qy = float(qy), Sx = float(sx), Sy = float(sy), Ex = float(ex), Ey = float(ey);
  const double dx = Ex - Sx, dy = Ey - Sy;
  const double length2 = dx * dx + dy * dy;
  if (length2 > 0 && length2 <= std::numeric_limits<double>::max()) {
    const double t = ((Qx - Sx) * dx + (Qy - Sy) * dy) / length2;
    if (t >= 0 && t <= 1) {
      const double fx = Sx + t * dx, fy = Sy + t * dy;
      return {fx, fy, (Qx - fx) * (Qx - fx) + (Qy - fy) * (Qy - fy)};
    }
  }
  const double qs = (Qx - Sx) * (Qx - Sx) + (Qy - Sy) * (Qy - Sy), qe = (Qx - Ex) * (Qx - Ex) + (Qy - Ey) * (Qy - Ey);
  return qs <= qe ? PieceNearest{Sx, Sy, qs} : PieceNearest{Ex, Ey, qe};
}

// The normal of the piece S-E: its direction from E to S turned by a
// quarter, in single precision.
double PieceNormal(double sx, double sy, double ex, double ey) {
  const float angle = float(std::atan2(float(float(sy) - float(ey)), float(float(sx) - float(ex)))) + float(kPi / 2);
  return IntoTwoPi(angle);
}

// The nearest of a kind's straight pieces, kept while the walk goes on:
// only a strictly nearer one replaces it, and its distance and normal are
// worked out once at the end, as most pieces of a drawing lose.
struct NearestPiece {
  int found = 0, index = 0;
  PieceNearest at;
  double sx = 0, sy = 0, ex = 0, ey = 0;
  void Offer(const double q[2], double x1, double y1, double x2, double y2, int number) {
    const PieceNearest n = OnPiece(q[0], q[1], x1, y1, x2, y2);
    if (found && !(n.d2 < at.d2)) return;
    found = 1, index = number, at = n;
    sx = x1, sy = y1, ex = x2, ey = y2;
  }
  EntityHit Hit() const {
    EntityHit h;
    if (!found) return h;
    h.found = 1, h.index = index, h.x = at.x, h.y = at.y;
    h.distance = std::sqrt(at.d2);
    h.angle = PieceNormal(sx, sy, ex, ey);
    return h;
  }
};

// The polylines of one kind: their segments numbered on over the polylines,
// each as many as the polyline has vertices less one.
EntityHit NearestSegment(const CadPolyline* lines, int count, int capacity, const double q[2]) {
  EntityHit arcs;
  NearestPiece pieces;
  int number = 0;
  for (int i = 0; i < count; ++i) {
    const CadPolyline& e = lines[i];
    const int segments = e.vertexCount > 1 ? e.vertexCount - 1 : 0;
    // A polyline is read into arrays of `capacity` vertices; its count never
    // passes them, but the walk stays inside whatever it says.
    const int held = e.vertices == nullptr ? 0 : std::min(e.vertexCount, capacity);
    for (int j = 0; j + 1 < held; ++j) {
      if (e.bulges != nullptr && e.bulges[j] != 0 && e.bulgeArcs != nullptr) {
        const CadArc& a = e.bulgeArcs[j];
        EntityHit h = APF_NearestOnArc(q, a.cx, a.cy, a.radius, a.startAngle, a.endAngle);
        h.index = number + j;
        KeepNearer(arcs, h);
      } else {
        pieces.Offer(q, e.vertices[j].x, e.vertices[j].y, e.vertices[j + 1].x, e.vertices[j + 1].y, number + j);
      }
    }
    number += segments;
  }
  // Straight and bulged segments share one numbering: the nearer wins, the
  // lower number on equal distances.
  const EntityHit straight = pieces.Hit();
  if (!straight.found) return arcs;
  if (!arcs.found) return straight;
  if (arcs.distance < straight.distance || (arcs.distance == straight.distance && arcs.index < straight.index))
    return arcs;
  return straight;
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
      const double box = APF_DistanceToSplineControlBox(e, q);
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
  NearestPiece piece;
  piece.Offer(query, sx, sy, ex, ey, 0);
  return piece.Hit();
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
  NearestPiece best;
  for (int i = 0; i < d.lineCount; ++i) {
    const CadLine& e = d.lines[i];
    best.Offer(q, e.x1, e.y1, e.x2, e.y2, i);
  }
  return best.Hit();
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
  NearestPiece best;
  // Edge e of a SOLID joins corners 1-2, 1-3, 3-4, 4-2 (the file's zigzag
  // order), numbered 4 x SOLID + e.
  constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {2, 3}, {3, 1}};
  for (int i = 0; i < d.solidCount; ++i) {
    const CadSolid& e = d.solids[i];
    for (int k = 0; k < 4; ++k) {
      const NXR_POINT_2Dd a = e.corners[kEdges[k][0]], b = e.corners[kEdges[k][1]];
      // A triangle's SOLID repeats a corner: that edge has no direction.
      if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-10) continue;
      best.Offer(q, a.x, a.y, b.x, b.y, 4 * i + k);
    }
  }
  return best.Hit();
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
