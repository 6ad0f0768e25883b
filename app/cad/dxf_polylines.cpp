// The LWPOLYLINE, POLYLINE and SPLINE parsers and the arcs of bulged
// polyline segments. Polylines keep their vertices in the pass's working
// arrays of 9999 + 1 points; splines keep the values the file gives in
// vectors that grow with them, up to the counts the spline declares.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cad/cad_bounds.h"
#include "cad/dxf_parse.h"
#include "common/session.h"
#include "nxr/utilities.h"

namespace app {
namespace {

// Turns the group lines of three entity kinds into capacities and extents in the counting pass,
// and into records of the drawing in the filling pass. The LWPOLYLINE parser takes code/value
// pairs and the POLYLINE parser scans line by line, but both leave their vertices and bulges in
// the pass's working arrays and hand over to FinishPolyline. Splines collect their values in the
// pass's vectors and finish on their own. The capacities must be known before filling, because a
// record that does not fit is left out. A record belongs to the drawing once its count is raised,
// which is the last step of storing it.
constexpr double kTiny = 1e-10;

template <typename T>
T* NextRecord(T* array, std::int32_t count, std::int32_t records) {
  // The count is not raised here, so a caller that gives up half-way leaves the slot to the next
  // entity.
  return array != nullptr && count < records ? &array[count] : nullptr;
}

// Works from the half chord h and the arc's height s = h * |bulge|. For (0,0) to (2,0) with bulge
// 1, h = 1 and s = 1, so R = 1 and d = 0, the centre is (1,0), and the angles are 180 and 0
// degrees. `arc` is written only after every step has succeeded. The message belongs to the main
// window, whichever window the caller passes.
int BulgeArc(plat::Window*, NXR_POINT_2Dd p1, NXR_POINT_2Dd p2, double bulge, CadArc* arc, const char* error) {
  const double b = std::fabs(bulge);
  const double theta = 4.0 * std::atan(b);
  const double L = std::hypot(p2.x - p1.x, p2.y - p1.y), h = L / 2.0, s = h * b;
  auto fail = [&] {
    DxfShowMessage(App_MainWindow(), error, "DXF file format error");
    return kDxfBulgeFailed;
  };
  // A zero bulge or a zero chord gives s = 0, which would divide by zero below; the negated test
  // also catches NaN.
  if (!(std::fabs(s) > kTiny)) return fail();
  const double R = std::fabs((s * s + h * h) / (2.0 * s));
  // R is never less than h in exact arithmetic, but for a half circle rounding can make the
  // difference slightly negative, hence the fabs.
  const double d = std::sqrt(std::fabs(R * R - h * h));
  const double mx = (p1.x + p2.x) / 2.0, my = (p1.y + p2.y) / 2.0;
  // (nx, ny) is perpendicular to the chord with length d, so ca lies to the left of the way from
  // p1 to p2 and cb to the right, both at distance R from the two ends.
  const double nx = d / L * (p1.y - p2.y), ny = d / L * (p2.x - p1.x);
  const NXR_POINT_2Dd ca{mx + nx, my + ny}, cb{mx - nx, my - ny};
  auto included = [&](NXR_POINT_2Dd c) {
    return std::atan2(p1.y - c.y, p1.x - c.x) - std::atan2(p2.y - c.y, p2.x - c.x);
  };
  double u = included(ca), w = included(cb);
  if (u < 0 && w < 0) std::swap(u, w);
  NXR_POINT_2Dd centre;
  if (std::fabs(theta - w) < std::fabs(theta - u))
    centre = bulge >= 0 ? ca : cb;
  else
    centre = bulge < 0 ? ca : cb;
  double start = std::atan2(p1.y - centre.y, p1.x - centre.x);
  double end = std::atan2(p2.y - centre.y, p2.x - centre.x);
  // A negative bulge runs clockwise from p1 to p2; swapping the ends puts the angles in
  // counter-clockwise order.
  if (bulge < 0) std::swap(start, end);
  float startDegrees = 0, endDegrees = 0;
  if (NXR_ConvertRadiansToDecimalDegrees(static_cast<float>(start), &startDegrees) != 0 ||
      NXR_ConvertRadiansToDecimalDegrees(static_cast<float>(end), &endDegrees) != 0)
    return fail();
  arc->cx = centre.x;
  arc->cy = centre.y;
  arc->radius = R;
  arc->startAngle = startDegrees;
  arc->endAngle = endDegrees;
  return 0;
}

using BulgeArcFn = int (*)(plat::Window*, NXR_POINT_2Dd, NXR_POINT_2Dd, double, CadArc*);

// The end of a polyline in both modes: n vertices in the pass's working arrays.
int FinishPolyline(DxfPass& pass, int n, bool closed, const double extrusion[3], const DxfLook& look,
                   CadPolyline* array, std::int32_t& count, std::int32_t records, std::int32_t capacity,
                   int& capacityCounter, BulgeArcFn arcOf) {
  NXR_POINT_2Dd* v = pass.vertices.data();
  double* bulges = pass.bulges.data();
  // Done in place and before the modes part, so that the extents and the stored vertices are
  // reflected alike.
  DXFOverlay_ApplyPolylineExtrusion(v, bulges, n, extrusion);
  // A closed polyline needs one more entry, for its first vertex repeated at the end: 4 vertices
  // take 5.
  const int used = closed ? n + 1 : n;
  if (pass.counting()) {
    capacityCounter = std::max(capacityCounter, used);
    if (n > 0) {
      double x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
      for (int i = 1; i < n; ++i)
        x0 = std::fmin(x0, v[i].x), y0 = std::fmin(y0, v[i].y), x1 = std::fmax(x1, v[i].x), y1 = std::fmax(y1, v[i].y);
      // These extents cover the vertices alone; arcs are not worked out in the counting pass.
      pass.Extend(x0, y0, x1, y1);
    }
    return 0;
  }
  CadPolyline* p = NextRecord(array, count, records);
  // A polyline that does not fit is left out without a message, and the count stays as it was.
  if (p == nullptr || used > capacity || n < 1) return 0;
  p->look = look.Resolve(pass);
  p->vertexCount = n;
  for (int i = 0; i < n; ++i) {
    p->vertices[i] = v[i];
    // The bulge of vertex i shapes the segment to the next vertex. The last vertex of an open
    // polyline has no such segment.
    double bulge = (i == n - 1 && !closed) ? 0.0 : bulges[i];
    p->bulges[i] = bulge;
    p->bulgeArcs[i] = CadArc{};
    if (bulge == 0.0) continue;
    const NXR_POINT_2Dd end = i + 1 < n ? v[i + 1] : v[0];
    // A segment without length has no arc, and BulgeArc would fail on it and lose the whole
    // polyline, so it is kept as a straight one.
    if (std::fabs(end.x - v[i].x) <= kTiny && std::fabs(end.y - v[i].y) <= kTiny) {
      p->bulges[i] = 0.0;
      continue;
    }
    // Returning before the count is raised discards the record; the next polyline overwrites it.
    if (arcOf(pass.owner, v[i], end, bulge, &p->bulgeArcs[i]) != 0) return kDxfBulgeFailed;
  }
  // With the first vertex repeated, each neighbouring pair of entries is a segment, the closing
  // one included. No segment starts at the added entry, so its bulge is 0.
  if (closed) {
    p->vertices[n] = v[0];
    p->bulges[n] = 0.0;
    p->bulgeArcs[n] = CadArc{};
    p->vertexCount = n + 1;
  }
  double x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
  for (int i = 0; i < n; ++i) {
    x0 = std::fmin(x0, v[i].x), y0 = std::fmin(y0, v[i].y), x1 = std::fmax(x1, v[i].x), y1 = std::fmax(y1, v[i].y);
    // Takes in the arc's full circle, so the box may be larger than the polyline but does not cut
    // an arc off. The half circle from (0,0) to (2,0) with bulge 1 lies below the chord, yet the
    // box reaches from y = -1 to y = 1.
    if (p->bulges[i] != 0.0) {
      const CadArc& a = p->bulgeArcs[i];
      x0 = std::fmin(x0, a.cx - a.radius), y0 = std::fmin(y0, a.cy - a.radius);
      x1 = std::fmax(x1, a.cx + a.radius), y1 = std::fmax(y1, a.cy + a.radius);
    }
  }
  p->box = {1, x0, y0, x1, y1, p->box.visible};
  ++count;
  return 0;
}

// Sets the same flags as DxfFormatError but returns 35 instead of 4. The text reads, for example,
// "Line # 120: Too many vertices in LWPOLYLINE".
int TooManyVertices(DxfPass& pass) {
  pass.endFlag = 1;
  pass.errorShown = 1;
  char message[160];
  std::snprintf(message, sizeof message, "%s %d: %s", "Line #", pass.in->LineNumber(), "Too many vertices in LWPOLYLINE");
  DxfShowMessage(pass.owner, message, "DXF file format error");
  return kDxfTooManyVertices;
}

// A spline count whose vectors could never be allocated in both drawings is
// refused where it stands; any other count is taken, and a file that ends
// before its values fails on the line that is missing.
bool WithinKindLimit(int count, std::uint64_t bytesPerValue) {
  // Widened before multiplying, so that a large count cannot overflow int. Callers have already
  // turned away counts of 0 and below.
  return static_cast<std::uint64_t>(count) * bytesPerValue * 2 <= kCadMaxKindBytes;
}

// Entry `at` of a vector that grows as the file gives values, new entries
// holding `fill`.
template <typename T>
T& GrowTo(std::vector<T>& values, int at, const T& fill) {
  // The reference returned is good only until the vector grows again, so callers assign through it
  // at once.
  if (static_cast<std::size_t>(at) >= values.size()) values.resize(static_cast<std::size_t>(at) + 1, fill);
  return values[static_cast<std::size_t>(at)];
}

}  // namespace

void DXFOverlay_ApplyPolylineExtrusion(NXR_POINT_2Dd* vertices, double* bulges, int count, const double extrusion[3]) {
  if (!DxfIsDownwardExtrusion(extrusion)) return;
  for (int i = 0; i < count; ++i) {
    vertices[i].x = -vertices[i].x;
    // Mirroring x reverses the sense in which an arc turns, so the bulge changes sign with it.
    bulges[i] = -bulges[i];
  }
}

// This function and the next differ only in the message, and their common signature lets
// FinishPolyline take either one as `arcOf`.
int DXFOverlay_SetLwPolylineBulgeArc(plat::Window* owner, NXR_POINT_2Dd p1, NXR_POINT_2Dd p2, double bulge, CadArc* arc) {
  return BulgeArc(owner, p1, p2, bulge, arc, "Error calculating LWPOLYLINE bulge data.");
}

int DXFOverlay_SetPolylineBulgeArc(plat::Window* owner, NXR_POINT_2Dd p1, NXR_POINT_2Dd p2, double bulge, CadArc* arc) {
  return BulgeArc(owner, p1, p2, bulge, arc, "Error calculating POLYLINE bulge data.");
}

int DXFOverlay_ParseLwPolylineEntity(DxfPass& pass) {
  const char* error = "Error in LWPOLYLINE group information";
  // The -1 stays if group 90 is missing and can never equal n, so such an entity fails the check
  // after the read.
  int declared = -1, n = 0;
  bool closed = false, pending = false;
  double pendingX = 0, extrusion[3] = {0, 0, 1};
  DxfLook look;
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) -> int {
    switch (g) {
      case 90:
        declared = DxfParseInt(v);
        if (declared > kDxfMaxVertices) return TooManyVertices(pass);
        return 0;
      case 70:
        closed = DxfParseInt(v) == 1;
        return 0;
      case 10:
        // A vertex is complete only when its group 20 follows its group 10; a second 10 in between
        // is a format error.
        if (pending) return DxfFormatError(pass, error);
        pending = true;
        pendingX = DxfParseReal(v);
        return 0;
      case 20:
        // The file may give more vertices than group 90 declares, so the index is checked here as
        // well.
        if (!pending || n >= kDxfMaxVertices) return DxfFormatError(pass, error);
        pass.vertices[n] = {pendingX, DxfParseReal(v)};
        // The working arrays still hold the previous polyline's values, so the bulge is cleared
        // until a group 42 sets it.
        pass.bulges[n++] = 0.0;
        pending = false;
        return 0;
      case 42:
        if (n > 0) pass.bulges[n - 1] = DxfParseReal(v);
        return 0;
      default:
        if (!DxfTakeExtrusion(g, v, extrusion)) look.Take(g, v);
        return 0;
    }
  });
  if (status) return status;
  if (declared != n) return DxfFormatError(pass, error);
  CadDrawing* d = pass.drawing;
  int scratchCount = 0;  // counting mode stores nothing
  return FinishPolyline(pass, n, closed, extrusion, look, d ? d->lwPolylines : nullptr,
                        d ? d->lwPolylineCount : scratchCount, d ? d->lwPolylineRecords : 0,
                        d ? d->lwPolylineCapacity : 0, pass.lwPolylineCapacity, DXFOverlay_SetLwPolylineBulgeArc);
}

// Reads single lines rather than pairs, because the vertices are entities of their own: the loop
// runs through their group 0 lines and stops at the text SEQEND. The coordinates the POLYLINE
// itself carries are passed over, since 10 and 20 are looked for only after a VERTEX line.
int DXFOverlay_ParsePolylineEntity(DxfPass& pass) {
  const char* error = "Error in POLYLINE group information";
  int n = 0;
  bool closed = false;
  double extrusion[3] = {0, 0, 1};
  DxfLook look;
  std::string_view line, value;
  auto readValue = [&] { return pass.in->Read(&value); };
  for (;;) {
    if (!pass.in->Read(&line)) return DxfFormatError(pass, error);
    if (line == "VERTEX") {
      double xy[2] = {0, 0};
      for (int axis = 0; axis < 2; ++axis) {
        const std::string_view want = axis == 0 ? "10" : "20";
        // Passes over whatever stands before the wanted code, such as the vertex's layer. Lines
        // arrive trimmed, so a padded code still matches.
        do {
          if (!pass.in->Read(&line)) return DxfFormatError(pass, error);
        } while (line != want);
        if (!readValue()) return DxfFormatError(pass, error);
        xy[axis] = DxfParseReal(value);
      }
      // The 9999th vertex is still taken; the next one ends the read before anything is written
      // past the limit.
      if (n >= kDxfMaxVertices) return DxfFormatError(pass, "Too many VERTEX in POLYLINE entity");
      pass.vertices[n] = {xy[0], xy[1]};
      pass.bulges[n++] = 0.0;
      continue;
    }
    if (line == "SEQEND") break;
    const int g = DxfParseInt(line);
    // Only these groups have their value read together with the code; for others the value line
    // comes round as the next `line`.
    if (g != 42 && g != 70 && g != 62 && g != 6 && g != 210 && g != 220 && g != 230) continue;
    if (!readValue()) return DxfFormatError(pass, error);
    if (g == 42) {
      if (n > 0) pass.bulges[n - 1] = DxfParseReal(value);
      continue;
    }
    // After the first vertex these groups are the vertices' own: a vertex's
    // flags 0 must not reopen a closed polyline.
    if (n > 0) continue;
    if (g == 70)
      closed = DxfParseInt(value) == 1;
    else if (!DxfTakeExtrusion(g, value, extrusion))
      look.Take(g, value);
  }
  CadDrawing* d = pass.drawing;
  int scratchCount = 0;  // counting mode stores nothing
  return FinishPolyline(pass, n, closed, extrusion, look, d ? d->polylines : nullptr,
                        d ? d->polylineCount : scratchCount, d ? d->polylineRecords : 0, d ? d->polylineCapacity : 0,
                        pass.polylineCapacity, DXFOverlay_SetPolylineBulgeArc);
}

int DXFOverlay_ParseSplineEntity(DxfPass& pass) {
  const char* error = "Error in SPLINE group information";
  int degree = 3, n = 0, k = 0, xi = 0, yi = 0, ki = 0, wi = 0;
  bool havePoints = false, haveKnots = false;
  // The values given so far; the rest of the declared counts are control
  // points (0, 0), weights 1.0 and knots 0.
  std::vector<NXR_POINT_2Dd>& points = pass.splinePoints;
  std::vector<double>& weights = pass.splineWeights;
  std::vector<double>& knots = pass.splineKnots;
  points.clear();
  weights.clear();
  knots.clear();
  DxfLook look;
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) -> int {
    switch (g) {
      case 73: {
        const int count = DxfParseInt(v);
        if (count <= 0) return 0;
        if (!WithinKindLimit(count, sizeof(NXR_POINT_2Dd) + sizeof(double))) return DxfFormatError(pass, error);
        // A new count starts the control points and weights afresh, so neither vector can grow
        // longer than n.
        n = count, xi = yi = wi = 0, havePoints = true;
        points.clear();
        weights.clear();
        pass.splinePointCapacity = std::max(pass.splinePointCapacity, n);
        return 0;
      }
      case 72: {
        const int count = DxfParseInt(v);
        if (count <= 0) return 0;
        if (!WithinKindLimit(count, sizeof(double))) return DxfFormatError(pass, error);
        k = count, ki = 0, haveKnots = true;
        knots.clear();
        pass.splineKnotCapacity = std::max(pass.splineKnotCapacity, k);
        return 0;
      }
      case 71:
        degree = DxfParseInt(v);
        return 0;
      case 10:
      case 20: {
        if (!havePoints) return DxfFormatError(pass, "Spline control points not defined.");
        // x and y are counted apart, so the file may give them in turn or all of one first; an
        // entry made by one holds 0 for the other until it comes.
        int& at = g == 10 ? xi : yi;
        if (at >= n) return DxfFormatError(pass, error);  // more values than declared
        NXR_POINT_2Dd& point = GrowTo(points, at, NXR_POINT_2Dd{0, 0});
        (g == 10 ? point.x : point.y) = DxfParseReal(v);
        ++at;
        return 0;
      }
      case 40:
        if (!haveKnots) return DxfFormatError(pass, "Spline knots not defined.");
        if (ki >= k) return DxfFormatError(pass, error);
        GrowTo(knots, ki++, 0.0) = DxfParseReal(v);
        return 0;
      case 41:
        if (!havePoints) return DxfFormatError(pass, "Spline knots not defined.");
        if (wi >= n) return DxfFormatError(pass, error);
        GrowTo(weights, wi++, 1.0) = DxfParseReal(v);
        return 0;
      default:
        look.Take(g, v);
        return 0;
    }
  });
  if (status) return status;
  if (pass.counting()) {
    if (n > 0) {
      const NXR_POINT_2Dd first = points.empty() ? NXR_POINT_2Dd{0, 0} : points[0];
      double x0 = first.x, y0 = first.y, x1 = x0, y1 = y0;
      auto take = [&](const NXR_POINT_2Dd& p) {
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
      };
      for (const auto& p : points) take(p);
      // With 4 points declared and only (5,5) and (6,6) given, the extents run from 0 to 6 on both
      // axes.
      if (static_cast<int>(points.size()) < n) take({0, 0});  // control points not given stand at the origin
      pass.Extend(x0, y0, x1, y1);
    }
    return 0;
  }
  CadDrawing* d = pass.drawing;
  CadSpline* s = NextRecord(d->splines, d->splineCount, d->splineRecords);
  if (s == nullptr || n > d->splinePointCapacity || k > d->splineKnotCapacity) return 0;
  s->degree = degree;
  s->controlPointCount = n;
  s->look = look.Resolve(pass);
  // std::copy returns the place after the last value copied, and the fill goes on from there: with
  // 5 declared and 3 given, entries 3 and 4 become the default. The weights and knots below work
  // the same way.
  std::fill(std::copy(points.begin(), points.end(), s->controlPoints), s->controlPoints + n, NXR_POINT_2Dd{0, 0});
  std::fill(std::copy(weights.begin(), weights.end(), s->weights), s->weights + n, 1.0);
  s->knotCount = k;
  std::fill(std::copy(knots.begin(), knots.end(), s->knots), s->knots + k, 0.0);
  bool orderError = false;
  if (k > 0) {
    const auto [low, high] = std::minmax_element(s->knots, s->knots + k);
    // Both values are copied out first, because low and high point into the knots that the next
    // loop rewrites.
    const double minimum = *low, range = *high - *low;
    // Knots are scaled to 0..1, so 0, 0, 2, 4, 4 becomes 0, 0, 0.5, 1, 1. When all are equal the
    // range is 0 and they stay as they are.
    if (std::fabs(range) > kTiny) {
      for (int i = 0; i < k; ++i) s->knots[i] = (s->knots[i] - minimum) / range;
      for (int i = 1; i < k; ++i) {
        if (s->knots[i] < s->knots[i - 1]) orderError = true;
        // Steps under 1e-7 become exact repeats, and a falling knot is raised to the one before
        // it: 0, 0.5, 0.4, 1 becomes 0, 0.5, 0.5, 1 with orderError set. The knots therefore never
        // decrease afterwards.
        if (s->knots[i] - s->knots[i - 1] < 1e-7) s->knots[i] = s->knots[i - 1];
      }
    }
  }
  // The spline is kept in spite of the message, and endFlag is left alone. The number shown counts
  // from 1 and relies on splineCount not having been raised yet.
  if (orderError) {
    char message[160];
    std::snprintf(message, sizeof message, "%s%d %s", "SPLINE #", d->splineCount + 1,
                  "knot values are not in increasing order");
    DxfShowMessage(pass.owner, message, "DXF file format error");
    pass.errorShown = 1;
  }
  double box[4] = {0, 0, 0, 0};
  const int boxStatus = CadNurbsBox(degree, n, s->controlPoints, s->weights, k, s->knots, box);
  if (boxStatus == 0)
    s->box = {1, box[0], box[1], box[2], box[3], s->box.visible};
  else
    s->box.valid = 0;
  // The record counts even when its box could not be worked out; the box is then marked invalid
  // and the caller gets the status.
  ++d->splineCount;
  return boxStatus;
}

}  // namespace app
