// Cross sections and tolerance bands of the selected entities. Angles are
// kept in degrees; the conversions use the float constant the rest of auto
// pass/fail uses, so a stored angle reads back as the user set it.
#include "apf/cross_sections.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "cad/cad_mapping.h"
#include "drawing/cad_drawing.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/utilities.h"
#include "settings/units.h"

namespace app {
namespace {

// Works out where each selected entity is measured and how far a deviation may go. Building maps
// the entity to image pixels, turns its length into a section count, allocates the sections and
// places them on the displayed drawing. Banding then derives the tolerance ends from place and
// angle, and marking derives the search ends from the band ends, so the steps must run as place,
// band, mark. Placement also moves a shared generation counter, by which holders of section
// numbers notice that their points are out of date.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr double kPi = 3.14159265358979;
constexpr float kFullTurnF = 6.2831855f;
constexpr double kCircleTurn = 6.28318530717958;
constexpr double kQuarterTurn = 1.570796326794895;
// A quarter turn in float. The comparison in PlaceList is strict, so a mean equal to this value
// gets no half turn.
constexpr float kOffsetLimit = 1.5707964f;
constexpr int kExtraSections = 2;
// Twice kChordHalfWidth plus one, the shortest list in which some point has a full chord on both
// sides. Below it the clamp in PlaceList would get a lower bound above its upper one, which
// std::clamp does not allow.
constexpr int kSmallestPlacedList = 21;

// Atomic because placement and the readers of the counter may be on the GUI thread or on a
// program's run thread.
std::atomic<std::uint64_t> gGeneration{0};

// Takes the angle down to float before the conversion, and the library call then rewrites it in
// place. Sums such as a start angle plus a half turn may therefore be passed in without wrapping
// them first.
float Degrees(double radians) {
  float a = static_cast<float>(radians) * kDegreesPerRadian;
  NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&a);
  return a;
}
float Normalised(float degrees) {
  NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&degrees);
  return degrees;
}

// One factor for both axes: scales of 2 and 4 give 3. Curve lengths are multiplied by it, while
// straight pieces have both ends mapped and so follow each axis on its own.
double MeanScale() {
  double g[2] = {1, 1};
  DXFOverlay_GetDrawingScale(g);
  return (g[0] + g[1]) / 2;
}

// Needs the image mapping to be set up for this drawing beforehand. The ends are copied into p and
// q because the mapping overwrites the coordinates it is given.
double MappedDistance(const CadDrawing& drawing, NXR_POINT_2Dd a, NXR_POINT_2Dd b, const float* axes) {
  double p[2] = {a.x, a.y}, q[2] = {b.x, b.y};
  DXFOverlay_CadPointToImage(&drawing, p, axes);
  DXFOverlay_CadPointToImage(&drawing, q, axes);
  return std::hypot(q[0] - p[0], q[1] - p[1]);
}

// The sweep of an arc in radians.
double SweepRadians(const CadArc& arc) {
  int status = 0;
  return NXR_GetArcSweepAngle(arc.startAngle, arc.endAngle, &status) / static_cast<double>(kDegreesPerRadian);
}

// The polyline and segment of a segment record, or null.
const CadPolyline* SegmentOf(const EntityPassFailData& data, const CadDrawing& drawing, int typeCode, int number,
                             int* segment) {
  // Segment records are numbered through all polylines of their kind, and the map leads from that
  // number back to a polyline and a segment within it. Both indices are checked against the
  // drawing passed in, since the map belongs to the entity data and not to the drawing.
  const bool lw = typeCode == kApfLwPolylineSegment;
  const auto& map = lw ? data.lwPolylineSegmentMap : data.polylineSegmentMap;
  const CadPolyline* lists = lw ? drawing.lwPolylines : drawing.polylines;
  const int count = lw ? drawing.lwPolylineCount : drawing.polylineCount;
  if (number < 0 || static_cast<std::size_t>(number) >= map.size() || lists == nullptr) return nullptr;
  const SegmentPlace place = map[static_cast<std::size_t>(number)];
  if (place.polyline < 0 || place.polyline >= count) return nullptr;
  const CadPolyline& p = lists[place.polyline];
  // Segment s runs from vertex s to vertex s + 1, so the second one must exist too: four vertices
  // allow segments 0 to 2.
  if (place.segment < 0 || place.segment + 1 >= p.vertexCount || p.vertices == nullptr) return nullptr;
  *segment = place.segment;
  return &p;
}
// A segment whose bulge is not 0 still counts as straight when the drawing holds no arcs for its
// bulges, and is then measured and placed along its chord.
bool Bulged(const CadPolyline& p, int s) { return p.bulges != nullptr && p.bulges[s] != 0 && p.bulgeArcs != nullptr; }

// The two corners of a SOLID edge, or false.
bool SolidCorners(const CadDrawing& drawing, int number, NXR_POINT_2Dd* a, NXR_POINT_2Dd* b) {
  // The edge names its corners counting from 1, hence the - 1 where the corners are read below.
  const SolidEdge e = APF_GetSolidEdge(number);
  if (number < 0 || e.solid >= drawing.solidCount || drawing.solids == nullptr) return false;
  *a = drawing.solids[e.solid].corners[e.firstCorner - 1];
  *b = drawing.solids[e.solid].corners[e.secondCorner - 1];
  return true;
}

// Turns a missing list or a number out of range into null, so the switches below can test and use
// the entity in one condition.
template <class T>
const T* Item(const T* list, int count, int number) {
  return list != nullptr && number >= 0 && number < count ? &list[number] : nullptr;
}

// Gauss-Legendre, five nodes on [-1, 1].
constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
// In the order of kNodes. The weights add up to 2, the width of [-1, 1], which is why
// APF_EllipseLength ends with a factor of half a piece.
constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                                0.2369268850561891};

// Straight pieces between n + 1 samples; the curve's own sampling.
double SampledLength(const std::vector<NXR_POINT_2Dd>& points) {
  double sum = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return sum;
}

// Placement of the straight kinds: evenly from a to b, all at one angle.
void PlaceStraight(EntityPassFailRecord* r, NXR_POINT_2Dd a, NXR_POINT_2Dd b, bool mirrored) {
  const int n = r->crossSectionCount;
  // The marker angle is kept in the frame of the drawing as read, so a mirrored display needs its
  // reflection about the vertical axis: 30 degrees becomes 150.
  const float angle = Normalised(mirrored ? 180.0f - r->markerAngle : r->markerAngle);
  for (int i = 0; i < n; ++i) {
    // Both ends get a section: with n = 5 the fractions are 0, 0.25, 0.5, 0.75 and 1. A single
    // section sits at a, which also avoids dividing by zero.
    const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    c.nominalX = static_cast<float>(a.x + f * (b.x - a.x));
    c.nominalY = static_cast<float>(a.y + f * (b.y - a.y));
    c.angle = angle;
  }
}

// Placement along a circular arc from `start` (radians) over `sweep`; from
// its far end when `backwards`.
void PlaceOnArc(EntityPassFailRecord* r, double cx, double cy, double radius, double start, double sweep,
                bool backwards) {
  const int n = r->crossSectionCount;
  for (int i = 0; i < n; ++i) {
    // Running backwards changes the numbering and not the set of places: with n = 3, sections 0, 1
    // and 2 take steps 2, 1 and 0.
    const int step = backwards ? n - 1 - i : i;
    const double t = start + (n > 1 ? step * sweep / (n - 1) : 0.0);
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    c.nominalX = static_cast<float>(cx + radius * std::cos(t));
    c.nominalY = static_cast<float>(cy + radius * std::sin(t));
    // On a circle the outward normal has the same direction as the radius, so t serves as the
    // angle too. A reversed record gets a half turn and points to the centre.
    c.angle = Degrees(t + (r->reversed ? kPi : 0.0));
  }
}

// Sections are spread over the whole turn with both ends included, so the last one falls on the
// first: n = 5 gives 0, 90, 180, 270 and 360 degrees.
void PlaceCircle(EntityPassFailRecord* r, const CadCircle& circle) {
  const int n = r->crossSectionCount;
  for (int i = 0; i < n; ++i) {
    const float t = n > 1 ? static_cast<float>(i) * kFullTurnF / static_cast<float>(n - 1) : 0.0f;
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    c.nominalX = static_cast<float>(circle.cx + circle.radius * std::cos(t));
    c.nominalY = static_cast<float>(circle.cy + circle.radius * std::sin(t));
    c.angle = Degrees(t + (r->reversed ? kPi : 0.0));
  }
}

// Points and normals of the curved kinds the library samples.
bool PlaceSampled(EntityPassFailRecord* r, const std::vector<NXR_POINT_2Dd>& points,
                  const std::vector<float>& orientations, bool backwards, double extra) {
  const int n = r->crossSectionCount;
  // The loop indexes the samples by section number, so a different count is refused before
  // anything is written. The orientations must be as many as the points.
  if (static_cast<int>(points.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    const std::size_t j = static_cast<std::size_t>(backwards ? n - 1 - i : i);
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    c.nominalX = static_cast<float>(points[j].x);
    c.nominalY = static_cast<float>(points[j].y);
    // The library's orientations are in radians and are read with the same index as the point, so
    // point and normal stay together when the order is reversed. `extra` is a further turn the
    // caller needs.
    c.angle = Degrees(orientations[j] + (r->reversed ? kPi : 0.0) + extra);
  }
  return true;
}

// The result lies between minus and plus a half turn. Two coinciding points give 0, as atan2 of
// two zeros does.
double ChordAngle(const CadPointList& list, int from, int to) {
  return std::atan2(list.points[to].y - list.points[from].y, list.points[to].x - list.points[from].x);
}

// Custom points lists: the normal from a chord ten points either side, the
// side chosen so that on average it points the way of the list's left.
void PlaceList(EntityPassFailRecord* r, const CadPointList& list) {
  // Bounded by the list as well as by the record, so a displayed list with fewer points is not
  // read past its end. Sections beyond it keep their former place.
  const int n = std::min(r->crossSectionCount, list.pointCount);
  if (n <= 0 || list.points == nullptr) return;
  float sum = 0;
  for (int i = 0; i < n && n > 1; ++i) {
    // This first pass uses the direct neighbours, one-sided at the ends: with n = 5, point 0 uses
    // 0 and 1, point 2 uses 1 and 3, and point 4 uses 3 and 4.
    const int from = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
    const int to = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
    sum += static_cast<float>(ChordAngle(list, from, to) + kQuarterTurn);
  }
  const float mean = sum / static_cast<float>(n);
  // A mean beyond a quarter turn either way flips all normals of the list together. A straight
  // list running at -45 degrees has a mean of 45 and stays; run the other way, at 135, it has 225,
  // gets a half turn and ends at 405, which is 45 again.
  const double offset = mean > kOffsetLimit || mean < -kOffsetLimit ? kPi : 0.0;
  const double reverse = r->reversed ? kPi : 0.0;
  auto angleAt = [&](int i) {
    // The window is cut off at the ends of the list: for point 3 of 15 it reaches from 0 to 13.
    const int from = std::max(0, i - kChordHalfWidth), to = std::min(n - 1, i + kChordHalfWidth);
    return Degrees(ChordAngle(list, from, to) + kQuarterTurn + offset + reverse);
  };
  // In a list of 21 points or more the points near the ends borrow the angle of the nearest point
  // with a full chord. With n = 100, points 0 to 9 use that of point 10 and points 90 to 99 that
  // of point 89. A lone point has no chord and gets 0.
  for (int i = 0; i < n; ++i) {
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    c.nominalX = static_cast<float>(list.points[i].x);
    c.nominalY = static_cast<float>(list.points[i].y);
    if (n == 1) c.angle = Degrees(offset);
    else if (n < kSmallestPlacedList) c.angle = angleAt(i);
    else c.angle = angleAt(std::clamp(i, kChordHalfWidth, n - 1 - kChordHalfWidth));
  }
}

// The condition for touching a record's sections. The size check is what lets the loops index
// crossSections up to crossSectionCount without testing again.
bool Placeable(const EntityPassFailRecord& r) {
  return r.selected == 1 && r.crossSectionsValid == 1 && r.crossSectionCount > 0 &&
         r.crossSections.size() == static_cast<std::size_t>(r.crossSectionCount);
}

EntityPassFailRecord* RecordOf(EntityPassFailData* data, int typeCode, int number) {
  auto* list = APF_RecordList(data, typeCode);
  if (list == nullptr || number < 0 || static_cast<std::size_t>(number) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(number)];
}

// Drops everything stored in the sections except place and angle, so it has to come after
// placement. The three band flags take the value passed in.
void Reset(EntityPassFailRecord* r, int bandValid) {
  for (EntityCrossSection& c : r->crossSections) {
    const float x = c.nominalX, y = c.nominalY, angle = c.angle;
    c = EntityCrossSection{};
    c.nominalX = x, c.nominalY = y, c.angle = angle;
    c.negativeBandValid = c.positiveBandValid = c.bandValid = bandValid;
  }
}

EntityPointD Along(EntityPointD m, double length, double a) {
  return {m.x + length * std::cos(a), m.y + length * std::sin(a)};
}
// Takes the coordinates through float and back, so a marker's band ends have the same precision as
// the stored band ends of the sections.
EntityPointD Rounded(EntityPointD p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
EntityPointD Lerp(EntityPointD from, EntityPointD to, double k) {
  return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}
// The search end of one side: k times the band from the nominal point, or
// from the band end back past the nominal point when the band lies on the
// other side.
EntityPointD SearchEnd(EntityPointD nominal, EntityPointD bandEnd, double k, bool signTest) {
  // With the nominal at 0, a band end at 2 and k = 3 the search end is 6. For a tolerance of -2
  // the band end is at -2, and the other branch gives -2 + 2 * 3 = 4, on the side the tolerance is
  // named after.
  if (signTest) return Lerp(nominal, bandEnd, k);
  return {bandEnd.x - (bandEnd.x - nominal.x) * k, bandEnd.y - (bandEnd.y - nominal.y) * k};
}

}  // namespace

std::int64_t APF_CountCrossSections(double pixelLength, float decimation) {
  // Written so that a decimation that is not a number also becomes 1.
  const float d = decimation >= 1.0f ? decimation : 1.0f;
  const float q = static_cast<float>(pixelLength) / d;
  // The negated comparison refuses a quotient that is not a number along with negative ones. The
  // upper limit is tested before the conversion, as converting a float too large for the integer
  // type is undefined.
  if (!(q >= 0) || q > static_cast<float>(kMaxCrossSections - kExtraSections)) return -1;
  // The two extra sections keep the spacing within the decimation: 100 pixels at 4 give 25 + 2 =
  // 27 sections, thus 26 gaps of about 3.85 pixels.
  const std::int64_t n = static_cast<std::int64_t>(q) + kExtraSections;
  return n <= kMaxCrossSections ? n : -1;
}

int APF_IsOverlayMirrored() { return DXFOverlay_GetPlacement().mirror == 1 ? 1 : 0; }

const CadDrawing* APF_DisplayedDrawing() {
  return APF_IsOverlayMirrored() ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
}

double APF_EllipseLength(const CadEllipse& e) {
  double sweep = e.endParam - e.startParam;
  // An arc that passes the zero parameter has its end below its start: from 5 to 1 the sweep is -4
  // + 6.28, about 2.28. Equal parameters give a length of 0.
  if (sweep < 0) sweep += 2 * kPi;
  // The drawing stores full axis lengths, while the integral needs the half axes.
  const double a = e.majorLength / 2, b = e.minorLength / 2;
  constexpr int kPieces = 512;
  const double h = sweep / kPieces;
  double sum = 0;
  for (int p = 0; p < kPieces; ++p) {
    const double mid = e.startParam + (p + 0.5) * h;
    for (int j = 0; j < 5; ++j) {
      const double t = mid + kNodes[j] * h / 2;
      // The integrand is the speed along the ellipse at parameter t. With a equal to b it is
      // constant, and the result comes to radius times sweep.
      sum += kWeights[j] * std::hypot(a * std::sin(t), b * std::cos(t));
    }
  }
  return sum * h / 2;
}

double APF_SplineLength(const CadSpline& s) {
  // The polygon through the library's samples falls short by a term in
  // 1 / n^2; two samplings extrapolated cancel it.
  constexpr int kCoarse = 8192;
  std::vector<NXR_POINT_2Dd> coarse(kCoarse + 1), fine(2 * kCoarse + 1);
  // Shared by both samplings and therefore sized for the finer one; the normals themselves are not
  // used.
  std::vector<float> normals(2 * kCoarse + 1);
  if (NXR_GetPointsAndOrientationsAlongNURBSCurve(s.degree, s.controlPointCount, s.controlPoints, s.weights,
                                                  s.knotCount, s.knots, kCoarse + 1, coarse.data(),
                                                  normals.data()) != 0 ||
      NXR_GetPointsAndOrientationsAlongNURBSCurve(s.degree, s.controlPointCount, s.controlPoints, s.weights,
                                                  s.knotCount, s.knots, 2 * kCoarse + 1, fine.data(),
                                                  normals.data()) != 0)
    return -1;
  const double lc = SampledLength(coarse), lf = SampledLength(fine);
  // Halving the step quarters the shortfall, so the weights remove it: for a true length of 100,
  // samplings of 99.96 and 99.99 give (399.96 - 99.96) / 3 = 100.
  return (4 * lf - lc) / 3;
}

// Straight kinds are measured between their mapped ends, curved kinds in drawing units times the
// mean scale. Custom points lists end in the default case, because their section count comes from
// their points and not from a length.
double APF_EntityPixelLength(const EntityPassFailData& data, const CadDrawing& d, int typeCode, int number,
                             const float* axes) {
  switch (typeCode) {
    case kApfLine:
      if (const CadLine* l = Item(d.lines, d.lineCount, number))
        return MappedDistance(d, {l->x1, l->y1}, {l->x2, l->y2}, axes);
      return -1;
    case kApfCircle:
      if (const CadCircle* c = Item(d.circles, d.circleCount, number)) return MeanScale() * c->radius * kCircleTurn;
      return -1;
    case kApfLwPolylineSegment:
    case kApfPolylineSegment: {
      int s = 0;
      const CadPolyline* p = SegmentOf(data, d, typeCode, number, &s);
      if (p == nullptr) return -1;
      if (!Bulged(*p, s)) return MappedDistance(d, p->vertices[s], p->vertices[s + 1], axes);
      return MeanScale() * p->bulgeArcs[s].radius * SweepRadians(p->bulgeArcs[s]);
    }
    case kApfArc:
      if (const CadArc* a = Item(d.arcs, d.arcCount, number)) return MeanScale() * a->radius * SweepRadians(*a);
      return -1;
    case kApfSpline:
      if (const CadSpline* s = Item(d.splines, d.splineCount, number)) {
        const double length = APF_SplineLength(*s);
        return length >= 0 ? MeanScale() * length : -1;
      }
      return -1;
    case kApfEllipse:
      if (const CadEllipse* e = Item(d.ellipses, d.ellipseCount, number)) return MeanScale() * APF_EllipseLength(*e);
      return -1;
    case kApfSolid: {
      NXR_POINT_2Dd a, b;
      return SolidCorners(d, number, &a, &b) ? MappedDistance(d, a, b, axes) : -1;
    }
    default: return -1;
  }
}

int APF_PlaceCrossSections(const EntityPassFailData& data, EntityPassFailRecord* r, int typeCode, int number,
                           const CadDrawing& d, bool mirrored) {
  if (r == nullptr || !Placeable(*r)) return kCrossSectionsExist;
  // Moved before any coordinate is written, and also when the entity then turns out not to exist
  // in the drawing. In that case the sections stay where they were and the result is still 0.
  gGeneration.fetch_add(1);
  switch (typeCode) {
    case kApfLine:
      if (const CadLine* l = Item(d.lines, d.lineCount, number)) PlaceStraight(r, {l->x1, l->y1}, {l->x2, l->y2}, mirrored);
      break;
    case kApfSolid: {
      NXR_POINT_2Dd a, b;
      if (SolidCorners(d, number, &a, &b)) PlaceStraight(r, a, b, mirrored);
      break;
    }
    case kApfLwPolylineSegment:
    case kApfPolylineSegment: {
      int s = 0;
      const CadPolyline* p = SegmentOf(data, d, typeCode, number, &s);
      if (p == nullptr) break;
      if (!Bulged(*p, s)) {
        PlaceStraight(r, p->vertices[s], p->vertices[s + 1], mirrored);
      } else {
        const CadArc& a = p->bulgeArcs[s];
        PlaceOnArc(r, a.cx, a.cy, a.radius, a.startAngle / kDegreesPerRadian, SweepRadians(a), false);
      }
      break;
    }
    case kApfCircle:
      if (const CadCircle* c = Item(d.circles, d.circleCount, number)) PlaceCircle(r, *c);
      break;
    case kApfArc:
      if (const CadArc* a = Item(d.arcs, d.arcCount, number))
        PlaceOnArc(r, a->cx, a->cy, a->radius, a->startAngle / kDegreesPerRadian, SweepRadians(*a), mirrored);
      break;
    case kApfSpline:
      // On a mirrored display a spline keeps its order and has its normals turned by half a turn,
      // whereas an ellipse below is taken from its far end without a turn.
      if (const CadSpline* s = Item(d.splines, d.splineCount, number)) {
        const auto n = static_cast<std::size_t>(r->crossSectionCount);
        std::vector<NXR_POINT_2Dd> points(n);
        std::vector<float> normals(n);
        if (n >= 2 && NXR_GetPointsAndOrientationsAlongNURBSCurve(s->degree, s->controlPointCount, s->controlPoints,
                                                                  s->weights, s->knotCount, s->knots,
                                                                  static_cast<int>(n), points.data(),
                                                                  normals.data()) == 0)
          PlaceSampled(r, points, normals, false, mirrored ? kPi : 0.0);
      }
      break;
    case kApfEllipse:
      if (const CadEllipse* e = Item(d.ellipses, d.ellipseCount, number)) {
        const auto n = static_cast<std::size_t>(r->crossSectionCount);
        std::vector<NXR_POINT_2Dd> points(n);
        std::vector<float> normals(n);
        const NXR_POINT_2Dd centre{e->cx, e->cy};
        if (n >= 2 && NXR_GetPointsAndOrientationsAlongEllipticalArc(&centre, e->majorLength, e->rotation,
                                                                     e->minorLength, e->startParam, e->endParam,
                                                                     static_cast<int>(n), points.data(),
                                                                     normals.data()) == 0)
          PlaceSampled(r, points, normals, mirrored, 0.0);
      }
      break;
    case kApfPointList:
      if (const CadPointList* l = Item(d.pointLists, d.pointListCount, number)) PlaceList(r, *l);
      break;
    default: break;
  }
  return 0;
}

int APF_PlaceCrossSectionsByType(EntityPassFailData* data, int typeCode, int number) {
  EntityPassFailRecord* r = RecordOf(data, typeCode, number);
  if (r == nullptr || !Placeable(*r)) return kCrossSectionsExist;
  const CadDrawing* d = APF_DisplayedDrawing();
  if (d == nullptr) return kNoDisplayedDrawing;
  return APF_PlaceCrossSections(*data, r, typeCode, number, *d, APF_IsOverlayMirrored() == 1);
}

int APF_PlaceAllCrossSections(EntityPassFailData* data) {
  if (data == nullptr) return kNoEntityData;
  const CadDrawing* d = APF_DisplayedDrawing();
  // Without a drawing there is nothing to place on; that counts as success here, and the sections
  // keep their places.
  if (d == nullptr) return 0;
  const bool mirrored = APF_IsOverlayMirrored() == 1;
  for (int type : kEntityListOrder) {
    auto& list = *APF_RecordList(data, type);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (Placeable(list[i])) APF_PlaceCrossSections(*data, &list[i], type, static_cast<int>(i), *d, mirrored);
  }
  return 0;
}

int APF_BuildEntityCrossSections(ImageBuffer* image, EntityPassFailData* data, int typeCode, int number) {
  EntityPassFailRecord* r = RecordOf(data, typeCode, number);
  if (r == nullptr) return 0;
  // Existing sections are left alone, so a record has to be emptied before it can be counted anew.
  if (r->crossSectionsValid == 1 || !r->crossSections.empty()) return kCrossSectionsExist;
  const CadDrawing* d = APF_DisplayedDrawing();
  if (d == nullptr) return kNoDisplayedDrawing;
  std::int64_t n = 0;
  // A custom points list gets one section for each point, whatever its length or the decimation,
  // so no image mapping is needed.
  if (typeCode == kApfPointList) {
    const CadPointList* l = Item(d->pointLists, d->pointListCount, number);
    n = l != nullptr ? std::max(0, l->pointCount) : 0;
  } else {
    // The mapping has to be in place before the length is taken, because the straight kinds are
    // measured through it.
    if (int status = DXFOverlay_SetupImageMapping(image, d)) return status;
    Units_ApplyScaleAndUnitsToImage(image);
    const double length = APF_EntityPixelLength(*data, *d, typeCode, number, MotionControl_GetAxisPositions());
    // A length that could not be found gives 0 and builds nothing without an error. A negative
    // count can thus only mean that APF_CountCrossSections refused it.
    n = length >= 0 ? APF_CountCrossSections(length, r->decimation) : 0;
    if (n < 0) return 5;
  }
  if (n <= 0) return 0;
  r->crossSectionCount = static_cast<std::int32_t>(n);
  if (int status = APF_AllocCrossSections(r, n)) {
    r->crossSectionsValid = 0;
    return status;
  }
  APF_PlaceCrossSections(*data, r, typeCode, number, *d, APF_IsOverlayMirrored() == 1);
  // Computed tolerances start with valid bands, while those read from tolerance drawings start as
  // not valid. The band ends themselves are not filled in here: banding and marking must follow.
  Reset(r, APF_AreTolerancesReadIn() == 1 ? 0 : 1);
  return 0;
}

int APF_BuildAllCrossSections(ImageBuffer* image, EntityPassFailData* data) {
  if (data == nullptr) return 0;
  for (int type : kEntityListOrder) {
    auto& list = *APF_RecordList(data, type);
    // The result for a single entity is dropped on purpose of the loop: one that is too long does
    // not keep the following ones from being built.
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].selected == 1) APF_BuildEntityCrossSections(image, data, type, static_cast<int>(i));
  }
  return 0;
}

int APF_ComputeEntityBands(EntityPassFailRecord* r) {
  if (r == nullptr || !Placeable(*r)) return 0;
  const int n = r->crossSectionCount;
  for (int i = 0; i < n; ++i) {
    EntityCrossSection& c = r->crossSections[static_cast<std::size_t>(i)];
    float tp = r->positiveTolerance, tn = r->negativeTolerance;
    if (r->toleranceMode == 1) {
      // One section has nowhere to go from its beginning.
      const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
      // Linear tolerances run from the first section to the last: from 1 to 3 over five sections
      // gives 1, 1.5, 2, 2.5 and 3.
      tp = r->beginPositiveTolerance + (r->endPositiveTolerance - r->beginPositiveTolerance) * f;
      tn = r->beginNegativeTolerance + (r->endNegativeTolerance - r->beginNegativeTolerance) * f;
    }
    const double a = c.angle / kDegreesPerRadian;
    c.positiveTolerance = tp, c.negativeTolerance = tn;
    // The positive end lies along the normal, the negative one opposite to it. At (10, 10) with an
    // angle of 90 degrees, tolerances of 2 and 1 give (10, 12) and (10, 9); a negative tolerance
    // of -1 would give (10, 11), on the other side.
    c.positiveBandEnd = {static_cast<float>(c.nominalX + tp * std::cos(a)),
                         static_cast<float>(c.nominalY + tp * std::sin(a))};
    c.negativeBandEnd = {static_cast<float>(c.nominalX + tn * std::cos(a + kPi)),
                         static_cast<float>(c.nominalY + tn * std::sin(a + kPi))};
  }
  return 0;
}

int APF_ComputeEntityBandsByType(EntityPassFailData* data, int typeCode, int number) {
  return APF_ComputeEntityBands(RecordOf(data, typeCode, number));
}

int APF_ComputeAllEntityBands(EntityPassFailData* data) {
  if (data == nullptr) return kNoEntityData;
  APF_ForEachRecord(data, [](EntityPassFailRecord& r) { APF_ComputeEntityBands(&r); });
  return 0;
}

// For linear tolerances the beginning decides for the whole record, so a tolerance that changes
// sign along the entity is still treated one way throughout.
bool APF_PositiveSignTest(const EntityPassFailRecord& r) {
  return r.toleranceMode == 1 ? r.beginPositiveTolerance >= 0 : r.positiveTolerance >= 0;
}
bool APF_NegativeSignTest(const EntityPassFailRecord& r) {
  return r.toleranceMode == 1 ? r.beginNegativeTolerance >= 0 : r.negativeTolerance >= 0;
}

std::array<EntityPointD, 5> APF_MarkerPoints(const EntityPassFailRecord& r, float k) {
  const bool linear = r.toleranceMode == 1;
  const double tp = linear ? (r.beginPositiveTolerance + r.endPositiveTolerance) / 2 : r.positiveTolerance;
  const double tn = linear ? (r.beginNegativeTolerance + r.endNegativeTolerance) / 2 : r.negativeTolerance;
  const double a = r.markerAngle / kDegreesPerRadian;
  const EntityPointD m{r.markerX, r.markerY};
  const EntityPointD p = Rounded(Along(m, tp, a));
  const EntityPointD n = Rounded(Along(m, tn, a + kPi));
  return {p, n, SearchEnd(m, p, k, APF_PositiveSignTest(r)), SearchEnd(m, n, k, APF_NegativeSignTest(r)), m};
}

// Reads the stored band ends instead of the tolerances, so it gives old points unless the bands
// were brought up to date after the last placement.
std::array<EntityPointD, 5> APF_SectionPoints(const EntityPassFailRecord& r, const EntityCrossSection& c, float k) {
  const EntityPointD nominal{c.nominalX, c.nominalY};
  const EntityPointD bp{c.positiveBandEnd.x, c.positiveBandEnd.y}, bn{c.negativeBandEnd.x, c.negativeBandEnd.y};
  return {bp, bn, SearchEnd(nominal, bp, k, APF_PositiveSignTest(r)), SearchEnd(nominal, bn, k, APF_NegativeSignTest(r)),
          nominal};
}

void APF_ComputeEntityMarkerGeometry(EntityPassFailRecord* r, float k) {
  if (r == nullptr || r->selected != 1) return;
  const auto m = APF_MarkerPoints(*r, k);
  r->markerPositiveEnd = m[kPositiveBandEnd];
  r->markerNegativeEnd = m[kNegativeBandEnd];
  r->markerPositiveSearchEnd = m[kPositiveSearchEnd];
  r->markerNegativeSearchEnd = m[kNegativeSearchEnd];
  r->markerPoint = m[kNominalPoint];
  // The marker's own points are set by now: a selected record without sections still gets a
  // marker.
  if (!Placeable(*r)) return;
  for (EntityCrossSection& c : r->crossSections) {
    const auto p = APF_SectionPoints(*r, c, k);
    c.positiveBandEndD = p[kPositiveBandEnd];
    c.negativeBandEndD = p[kNegativeBandEnd];
    c.positiveSearchEnd = p[kPositiveSearchEnd];
    c.negativeSearchEnd = p[kNegativeSearchEnd];
    c.nominalD = p[kNominalPoint];
  }
}

void APF_ComputeAllEntityMarkerGeometry() {
  EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) return;
  const float k = APF_GetSettings().searchRangeFactor;
  APF_ForEachRecord(data, [k](EntityPassFailRecord& r) { APF_ComputeEntityMarkerGeometry(&r, k); });
}

void APF_RebuildEntityCrossSections() {
  EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) return;
  APF_PlaceAllCrossSections(data);
  // Both branches follow the new placement, because band ends are absolute positions. Marking
  // comes last since it reads them.
  if (APF_AreTolerancesReadIn() == 1) APF_RederiveCadBandEndPoints(data);
  else APF_ComputeAllEntityBands(data);
  APF_ComputeAllEntityMarkerGeometry();
}

std::uint64_t APF_CrossSectionGeneration() { return gGeneration.load(); }

}  // namespace app
