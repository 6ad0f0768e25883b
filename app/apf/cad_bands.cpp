// Tolerance bands from the tolerance drawings: selecting every entity, the
// per-record loop with its progress, the per-cross-section searches and the
// seven kind searches, and the re-derivation after a new placement.
#include "apf/cad_bands.h"

#include <cmath>
#include <limits>

#include "apf/cross_sections.h"
#include "cad/cad_mapping.h"
#include "cad/overlay_toolbox_presets.h"
#include "calibration/calibration.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "nxr/presence.h"
#include "nxr/utilities.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/window.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// These go out through *error of the search. The band loop reads only the found flag, so there a
// missing image or drawing looks the same as a normal that crosses nothing.
constexpr int kNoImage = 20, kNoDrawing = 15;
// The numbers double as the entity type codes that are compared with typeCode, and the search loop
// runs from the first to the last of them. Renumbering changes both the same-type match and which
// kind wins a tie.
constexpr int kKindLine = 0, kKindCircle = 1, kKindLwPolyline = 2, kKindPolyline = 3, kKindArc = 4, kKindSpline = 5,
              kKindEllipse = 6;
// The hints of the 1-1-1 correspondence start at this cross section.
constexpr int kHintStart = 10;
constexpr std::size_t kStatusRoom = 1023;  // bytes of a status text, the terminator aside
constexpr unsigned kOpenPauseMs = 1000;

float MetresToUnits() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// Averages the X and Y scales, then converts to the current unit: scales of 2e-6 and 4e-6 with a
// factor of 1e6 give 3.0. Zero scales give 0, which turns the spline search off.
float MeanPixelSize(float metresToUnits) {
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  return (c.X + c.Y) / 2.0f * metresToUnits;
}

// What one kind search works with: the normal line and the point it passes.
struct Probe {
  // The line serves the segment, circle and arc helpers, while the spline and ellipse helpers take
  // the point and angle instead. All three must describe the same normal, or the kinds would be
  // measured along different lines.
  NormalFormLine line{};
  NXR_POINT_2Df point{};
  float angle = 0;  // radians in [0, pi)
  ToleranceHint hint;
  float meanPixelSize = 0;
};

// The best candidate of one kind: the first found, then only a strictly
// nearer one, so ties keep the earlier entity.
struct KindBest {
  // While this is 0 the other fields mean nothing and must not be read.
  int found = 0;
  double x = 0, y = 0, distance = 0;
  int index = 0;
  // Distances 5, 3, 3 offered for entities 0, 1, 2 keep entity 1: the 3 beats the 5, and the
  // second 3 is not strictly nearer.
  void Offer(double px, double py, double d, int i) {
    if (found == 1 && !(d < distance)) return;
    found = 1, x = px, y = py, distance = d, index = i;
  }
};

// With the hint off every entity passes. With it on, only the entity at the hinted index of the
// list being searched does.
bool Examined(const Probe& p, int index) { return p.hint.on == 0 || p.hint.index == index; }

double Distance(const Probe& p, double x, double y) { return std::hypot(x - p.point.x, y - p.point.y); }

// A segment's crossing with the normal line, accepted when it lies within
// the segment's length of both end points.
void CutChord(const Probe& p, NXR_POINT_2Df a, NXR_POINT_2Df b, int index, KindBest* best) {
  int s = 0;
  // A nonzero status from any of the helpers drops this segment alone; the search goes on with the
  // next one.
  const NormalFormLine chord = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(a, b, &s);
  if (s != 0) return;
  const NXR_POINT_2Df q = NXR_MeasurementComputePointOfIntersectionOfTwoLines(chord, p.line, &s);
  if (s != 0) return;
  int s1 = 0, s2 = 0, s3 = 0;
  const float length = NXR_MeasurementPointToPointDistanceInArbitraryUnits(a, b, &s1);
  const float da = NXR_MeasurementPointToPointDistanceInArbitraryUnits(a, q, &s2);
  const float db = NXR_MeasurementPointToPointDistanceInArbitraryUnits(b, q, &s3);
  // The crossing lies on the segment's infinite line, so past either end it is farther from the
  // opposite end than the length. For (0,0)-(10,0), a crossing at x = 12 is 12 from the first end
  // and is refused, while x = 4 gives 4 and 6 and passes. An end point itself passes, so a vertex
  // shared by two segments can be offered twice, and Offer keeps the first.
  if (s1 != 0 || s2 != 0 || s3 != 0 || da > length || db > length) return;
  best->Offer(q.x, q.y, Distance(p, q.x, q.y), index);
}

// The drawing's arc angles are in degrees and the arc helper is given radians. False means the
// conversion failed and *radians must not be used.
bool ArcRadians(double degrees, float* radians) {
  if (NXR_ConvertDecimalDegreesToRadians(static_cast<float>(degrees), radians) != 0) return false;
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(radians);
  return true;
}

// Shared by ARC entities and the bulged segments of polylines. In the second case the index is the
// polyline's, so the result names the whole polyline and not the segment.
void CutArc(const Probe& p, const CadArc& arc, int index, KindBest* best) {
  float start = 0, end = 0;
  if (!ArcRadians(arc.startAngle, &start) || !ArcRadians(arc.endAngle, &end)) return;
  int found = 0, s = 0;
  const NXR_POINT_2Df q = NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
      p.line, {static_cast<float>(arc.cx), static_cast<float>(arc.cy)}, static_cast<float>(arc.radius), start, end,
      p.point, &found, &s);
  // Both tests are needed: the status tells that the computation worked, the flag that the normal
  // really meets the arc.
  if (s == 0 && found == 1) best->Offer(q.x, q.y, Distance(p, q.x, q.y), index);
}

KindBest SearchLines(const Probe& p, const CadDrawing& d) {
  KindBest best;
  // The null test in the condition makes a count without an array behave like an empty list. The
  // other searches do the same.
  for (int i = 0; i < d.lineCount && d.lines != nullptr; ++i) {
    if (!Examined(p, i)) continue;
    const CadLine& l = d.lines[i];
    CutChord(p, {static_cast<float>(l.x1), static_cast<float>(l.y1)}, {static_cast<float>(l.x2), static_cast<float>(l.y2)},
             i, &best);
  }
  return best;
}

KindBest SearchCircles(const Probe& p, const CadDrawing& d) {
  KindBest best;
  for (int i = 0; i < d.circleCount && d.circles != nullptr; ++i) {
    if (!Examined(p, i)) continue;
    const CadCircle& c = d.circles[i];
    const CircleRecord circle{static_cast<float>(c.cx), static_cast<float>(c.cy), static_cast<float>(c.radius)};
    int found = 0, s = 0;
    // A line can cut a circle twice. The helper picks the crossing closer to the nominal point, so
    // each circle offers at most one candidate.
    const NXR_POINT_2Df q =
        NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(p.line, &circle, p.point, &found, &s);
    if (s == 0 && found == 1) best.Offer(q.x, q.y, Distance(p, q.x, q.y), i);
  }
  return best;
}

// Serves both polyline kinds, which differ only in the list passed in. All segments of all the
// polylines compete for one best crossing.
KindBest SearchPolylines(const Probe& p, const CadPolyline* lists, int count) {
  KindBest best;
  for (int i = 0; i < count && lists != nullptr; ++i) {
    if (!Examined(p, i)) continue;
    const CadPolyline& pl = lists[i];
    if (pl.vertexCount < 2 || pl.vertices == nullptr) continue;
    // Segment k joins vertices k and k + 1, so 4 vertices give segments 0 to 2 and k + 1 stays
    // inside the array.
    for (int k = 0; k + 1 < pl.vertexCount; ++k) {
      // A bulge of 0 means a straight segment. A segment is also cut as its straight chord when
      // the bulge array or the prepared arcs are absent.
      if (pl.bulges != nullptr && pl.bulges[k] != 0 && pl.bulgeArcs != nullptr) {
        CutArc(p, pl.bulgeArcs[k], i, &best);
      } else {
        const NXR_POINT_2Dd a = pl.vertices[k], b = pl.vertices[k + 1];
        CutChord(p, {static_cast<float>(a.x), static_cast<float>(a.y)}, {static_cast<float>(b.x), static_cast<float>(b.y)},
                 i, &best);
      }
    }
  }
  return best;
}

KindBest SearchArcs(const Probe& p, const CadDrawing& d) {
  KindBest best;
  for (int i = 0; i < d.arcCount && d.arcs != nullptr; ++i)
    if (Examined(p, i)) CutArc(p, d.arcs[i], i, &best);
  return best;
}

KindBest SearchSplines(const Probe& p, const CadDrawing& d) {
  KindBest best;
  // Without a calibration there is no sampling density.
  if (std::fabs(p.meanPixelSize) < 1e-10f) return best;
  for (int i = 0; i < d.splineCount && d.splines != nullptr; ++i) {
    if (!Examined(p, i)) continue;
    const CadSpline& sp = d.splines[i];
    // The curve cannot be evaluated without its control points, knots and weights, so a spline
    // lacking any of these arrays is passed over.
    if (sp.controlPoints == nullptr || sp.knots == nullptr || sp.weights == nullptr) continue;
    int found = 0, s = 0;
    float distance = 0;
    // The density is the reciprocal of the pixel size: 0.5 units per pixel gives 2 samples per
    // unit. The small-value test above keeps this division away from zero. The helper reports the
    // distance itself, so Distance is not called here.
    const NXR_POINT_2Df q = NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
        p.point, p.angle, sp.degree, sp.controlPointCount, sp.controlPoints, sp.weights, sp.knotCount, sp.knots,
        1.0f / p.meanPixelSize, &found, &distance, 4.0f, &s);
    if (s == 0 && found == 1) best.Offer(q.x, q.y, distance, i);
  }
  return best;
}

KindBest SearchEllipses(const Probe& p, const CadDrawing& d) {
  KindBest best;
  for (int i = 0; i < d.ellipseCount && d.ellipses != nullptr; ++i) {
    if (!Examined(p, i)) continue;
    const CadEllipse& e = d.ellipses[i];
    // The helper takes its own float record, so the double values of the drawing are narrowed
    // here, once for each ellipse examined.
    const EllipseArc arc{static_cast<float>(e.cx),          static_cast<float>(e.cy),
                         static_cast<float>(e.startParam),  static_cast<float>(e.endParam),
                         static_cast<float>(e.majorLength), static_cast<float>(e.minorLength),
                         static_cast<float>(e.rotation)};
    int found = 0, s = 0;
    float distance = 0;
    const NXR_POINT_2Df q = NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
        p.point, p.angle, &arc, &found, &distance, &s);
    if (s == 0 && found == 1) best.Offer(q.x, q.y, distance, i);
  }
  return best;
}

// Turns a kind number into the search over its list. Both polyline kinds use one function but stay
// separate kinds, so same-type matching can tell them apart.
KindBest SearchKind(int kind, const Probe& p, const CadDrawing& d) {
  switch (kind) {
    case kKindLine: return SearchLines(p, d);
    case kKindCircle: return SearchCircles(p, d);
    case kKindLwPolyline: return SearchPolylines(p, d.lwPolylines, d.lwPolylineCount);
    case kKindPolyline: return SearchPolylines(p, d.polylines, d.polylineCount);
    case kKindArc: return SearchArcs(p, d);
    case kKindSpline: return SearchSplines(p, d);
    case kKindEllipse: return SearchEllipses(p, d);
    default: return {};
  }
}

// Fills a found (or, for null, a missing) band of a cross section; the
// positive one also turns the normal towards its end.
void SetBand(EntityCrossSection& c, double x, double y, const ToleranceIntersection* found, bool mirrored,
             bool positive) {
  // The references pick the side once, so the code below is the same for both bands.
  EntityPoint& end = positive ? c.positiveBandEnd : c.negativeBandEnd;
  EntityPoint& vector = positive ? c.positiveBandVector : c.negativeBandVector;
  float& tolerance = positive ? c.positiveTolerance : c.negativeTolerance;
  (positive ? c.positiveBandValid : c.negativeBandValid) = found != nullptr ? 1 : 0;
  if (found == nullptr) {
    // A missing band shrinks to the nominal point with zero width, so nothing of an earlier
    // computation remains. The cross section's angle is left as it was.
    end = {static_cast<float>(x), static_cast<float>(y)};
    tolerance = 0;
    vector = {0, 0};
    return;
  }
  // With the nominal point at (10, 5) and a crossing at (13, 9), dx is 3 and dy is 4, so the
  // tolerance is 5. The stored vector is (3, 4), or (-3, 4) while mirrored.
  end = {static_cast<float>(found->x), static_cast<float>(found->y)};
  const double dx = found->x - x, dy = found->y - y;
  tolerance = static_cast<float>(std::hypot(dx, dy));
  // Mirroring changes x only: the vector is kept as in the drawing as read.
  vector = {static_cast<float>(mirrored ? -dx : dx), static_cast<float>(dy)};
  if (positive) {
    // Uses the unmirrored-back dx and dy, so the angle belongs to the placement now on screen,
    // unlike the vector. For dx 3 and dy 4 it is about 53.13 degrees.
    float a = static_cast<float>(std::atan2(dy, dx));
    NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&a);
    float degrees = c.angle;
    if (NXR_ConvertRadiansToDecimalDegrees(a, &degrees) == 0) c.angle = degrees;
  }
}

// Supplies the list name for the progress line. Any code without a case of its own reads SOLID.
const char* ListKeyword(int type) {
  switch (type) {
    case kApfLine: return "LINE";
    case kApfCircle: return "CIRCLE";
    case kApfPointList: return "CUSTOM POINTS LIST";
    case kApfLwPolylineSegment: return "LWPOLYLINE";
    case kApfPolylineSegment: return "POLYLINE";
    case kApfArc: return "ARC";
    case kApfSpline: return "SPLINE";
    case kApfEllipse: return "ELLIPSE";
    default: return "SOLID";
  }
}

// The 1000 ms after the progress window opens: paint and sent messages are
// served so the window shows itself, input waits in the queue.
void PauseShowingProgress() {
  const std::uint64_t end = plat::GetTickCount64() + kOpenPauseMs;
  for (std::uint64_t now = plat::GetTickCount64(); now < end; now = plat::GetTickCount64()) {
    // At most 64 paint messages are served in one round, so the clock is still checked when
    // windows keep asking to be painted.
    plat::Msg m;
    for (int served = 0; served < 64 && plat::PeekMessage(&m, nullptr, plat::kWmPaint, plat::kWmPaint, plat::kPmRemove);
         ++served)
      plat::DispatchMessage(&m);
    // The loop condition guarantees now < end, so the unsigned difference cannot wrap. With 3 ms
    // left it sleeps 3 and not 10.
    plat::Sleep(static_cast<std::uint32_t>(std::min<std::uint64_t>(10, end - now)));
  }
}

// Gives the direction at right angles to the segment. A segment along +x starts at 0, becomes -90
// and, with the half turn added, 90 degrees; one along +y gives 0.
float MarkerAngle(double dx, double dy) {
  double a = std::atan2(dy, dx) - M_PI / 2;
  if (a < 0) a += M_PI;
  float degrees = static_cast<float>(a * 180.0 / M_PI);
  // One half turn is not enough for segments running left and down: (-1, -1) gives -135 - 90 + 180
  // = -45, which is brought into range here as 315.
  NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&degrees);
  return degrees;
}

}  // namespace

void APF_PostBandStatus(const std::string& text) {
  // The byte at n is the first one dropped. If a three-byte character fills bytes 1022 to 1024,
  // byte 1023 is a continuation byte, so n steps back to 1022 and the whole character goes.
  std::size_t n = std::min(text.size(), kStatusRoom);
  // Back off continuation bytes so a multi-byte character is never split.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // Painting straight after posting lets the text show during the long record loop instead of
  // after it.
  StatusBox_PostMessage(text.substr(0, n).c_str());
  StatusBox_Paint();
}

// Searches the allowed kinds one after another, keeps the nearest crossing of them all and applies
// the maximum tolerance last. *out is reset first, so each return of 0 leaves the nominal point
// with kind -1.
int APF_FindToleranceIntersectionWith(const CadBandSettings& settings, float metresToUnits, float meanPixelSize,
                                      int typeCode, const CadDrawing* drawing, double x, double y, double angleDegrees,
                                      ToleranceIntersection* out, int* error, ToleranceHint hint) {
  *error = 0;
  *out = ToleranceIntersection{x, y, -1, 0, 0};
  if (drawing == nullptr) return *error = kNoDrawing, 0;
  Probe p;
  if (int s = NXR_ConvertDecimalDegreesToRadians(static_cast<float>(angleDegrees), &p.angle)) return *error = s, 0;
  // A line has no direction, so half a turn is enough: 270 and 90 degrees describe the same
  // normal. Crossings on both sides of the nominal point therefore compete.
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(&p.angle);
  p.point = {static_cast<float>(x), static_cast<float>(y)};
  p.hint = hint;
  p.meanPixelSize = meanPixelSize;
  int s = 0;
  p.line = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo1(p.point, p.angle, &s);
  // Here *error stays 0: a line that could not be built is reported only as nothing found.
  if (s != 0) return 0;
  KindBest best;
  int bestKind = -1;
  for (int kind = kKindLine; kind <= kKindEllipse; ++kind) {
    // With the same-type setting off, all seven kinds are searched. With it on, only the kind
    // equal to typeCode is, plus the hinted kind once a hint is set. A type code outside 0 to 6
    // then matches none by itself.
    const bool searched = (hint.on != 0 && hint.kind == kind) || settings.sameEntityType == 0 || typeCode == kind;
    if (!searched) continue;
    const KindBest k = SearchKind(kind, p, *drawing);
    // A later kind wins a tie.
    if (k.found == 1 && (best.found == 0 || k.distance <= best.distance)) best = k, bestKind = kind;
  }
  if (best.found == 0) return 0;
  // The limit is converted to drawing units first: 0.002 with a factor of 1000 allows 2, so a
  // crossing at 2.5 is refused and one at exactly 2 is kept. Testing only the nearest is enough,
  // since the others are no nearer.
  if (settings.applyMaximumTolerance != 0 &&
      best.distance > static_cast<double>(settings.maximumTolerance) * static_cast<double>(metresToUnits))
    return 0;
  *out = ToleranceIntersection{best.x, best.y, bestKind, best.index, best.distance};
  return 1;
}

int APF_FindToleranceIntersection(ImageBuffer* image, int typeCode, const CadDrawing* drawing, double x, double y,
                                  double angleDegrees, ToleranceIntersection* out, int* error, ToleranceHint hint) {
  if (image == nullptr) {
    *out = ToleranceIntersection{x, y, -1, 0, 0};
    *error = kNoImage;
    return 0;
  }
  // Settings, unit and calibration are read again on each call. Loops over many points should read
  // them once and call the other form, as the record loop does.
  const float factor = MetresToUnits();
  return APF_FindToleranceIntersectionWith(DXFOverlayToolbox_GetBandSettings(), factor, MeanPixelSize(factor), typeCode,
                                           drawing, x, y, angleDegrees, out, error, hint);
}

int APF_ComputeEntityBandsFromCad(EntityPassFailRecord* r, int typeCode, const CadDrawing* nominal,
                                  const CadDrawing* negative, const CadDrawing* positive) {
  (void)nominal;  // the cross sections already lie on it
  // A record that is not selected or has no valid cross sections keeps its old bands, and the
  // result is still 0.
  if (r == nullptr || r->selected != 1 || r->crossSectionsValid != 1 || r->crossSections.empty()) return 0;
  const CadBandSettings settings = DXFOverlayToolbox_GetBandSettings();
  const float factor = MetresToUnits();
  const float pixel = MeanPixelSize(factor);
  const bool mirrored = APF_IsOverlayMirrored() == 1;
  ImageBuffer* image = App_CurrentImage();
  // The search outputs carry over from one search to the next.
  ToleranceIntersection last;
  // Both hints start off for each record and are set at most once, at the eleventh cross section
  // (j = 10). They then hold for the rest of that record.
  ToleranceHint positiveHint, negativeHint;
  // Without an image the search always fails, so each cross section ends up with both bands marked
  // missing instead of keeping old ones.
  const auto search = [&](const CadDrawing* d, double x, double y, double a, ToleranceHint hint) {
    int error = 0;
    const int found = image == nullptr ? APF_FindToleranceIntersection(nullptr, typeCode, d, x, y, a, &last, &error, hint)
                                       : APF_FindToleranceIntersectionWith(settings, factor, pixel, typeCode, d, x, y,
                                                                           a, &last, &error, hint);
    return found == 1;
  };
  // The stored count and the vector's size may differ. The smaller one wins, and a negative count
  // is taken as 0.
  const std::size_t n = std::min<std::size_t>(r->crossSections.size(), std::max(0, r->crossSectionCount));
  for (std::size_t j = 0; j < n; ++j) {
    EntityCrossSection& c = r->crossSections[j];
    // Copied before the searches because filling the positive band can overwrite c.angle. The
    // negative search must still run along the normal this cross section came with.
    const double x = c.nominalX, y = c.nominalY, a = c.angle;
    if (settings.oneToOneCorrespondence != 0 && positiveHint.on == 0 && j >= kHintStart)
      positiveHint = {1, last.kind, last.index};
    const bool pos = search(positive, x, y, a, positiveHint);
    SetBand(c, x, y, pos ? &last : nullptr, mirrored, true);
    if (settings.oneToOneCorrespondence != 0 && negativeHint.on == 0 && j >= kHintStart)
      negativeHint = {1, last.kind, last.index};
    const bool neg = search(negative, x, y, a, negativeHint);
    SetBand(c, x, y, neg ? &last : nullptr, mirrored, false);
    // The pair is valid only when both sides were found; a one-sided band keeps its own flag but
    // not this one.
    c.bandValid = c.positiveBandValid == 1 && c.negativeBandValid == 1 ? 1 : 0;
  }
  return 0;
}

// Resets each record of the nine lists to the same state, overwriting earlier selections and
// tolerances, then places markers where the geometry allows.
int APF_SelectAllEntitiesForCadBands(const CadDrawing* d) {
  EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr || d == nullptr) return 0;
  // This comes from the drawing's entity counts, not from the records: a polyline with 4 vertices
  // adds 1 here though it can have 3 segment records. The band loop later tests only whether it is
  // above 0.
  data->selectedCount = d->lineCount + d->circleCount + d->lwPolylineCount + d->polylineCount + d->arcCount +
                        d->splineCount + d->ellipseCount + d->solidCount + d->pointListCount;
  const float decimation = DXFOverlayToolbox_GetBandSettings().decimation;
  std::int32_t position = 0;
  for (int type : kEntityListOrder) {
    auto& list = *APF_RecordList(data, type);
    for (std::size_t i = 0; i < list.size(); ++i) {
      EntityPassFailRecord& r = list[i];
      r.selected = 1;
      // The position runs on across the lists: a first list of 3 records gets 0 to 2, and a second
      // list of 2 gets 3 and 4.
      r.selectionOrder = position++;
      r.toleranceMode = 0;
      r.positiveTolerance = r.negativeTolerance = 0.01f;
      r.beginPositiveTolerance = r.beginNegativeTolerance = r.endPositiveTolerance = r.endNegativeTolerance = 0.01f;
      r.reversed = 0;
      r.decimation = decimation;
      r.outOfSpecPercent = 0;
      r.test = 0;
      r.profileNumber = 1;
      r.crestOrRoot = 0;
      r.hideNominal = 0;
      r.showMaxDeviation = 0;
      // Zeroed before the geometry is looked up, so records of other types, and those whose checks
      // below fail, end with a marker at the origin.
      r.markerX = r.markerY = r.markerAngle = 0;
      // Record i of the line list stands for line i of the drawing. The bounds check covers a list
      // longer than the drawing's array.
      if (type == kApfLine && static_cast<int>(i) < d->lineCount && d->lines != nullptr) {
        const CadLine& l = d->lines[i];
        r.markerX = static_cast<float>(l.x1), r.markerY = static_cast<float>(l.y1);
        r.markerAngle = MarkerAngle(l.x2 - l.x1, l.y2 - l.y1);
      } else if (type == kApfLwPolylineSegment || type == kApfPolylineSegment) {
        const bool lw = type == kApfLwPolylineSegment;
        const auto& map = lw ? data->lwPolylineSegmentMap : data->polylineSegmentMap;
        const CadPolyline* lists = lw ? d->lwPolylines : d->polylines;
        const int count = lw ? d->lwPolylineCount : d->polylineCount;
        // Segment records are numbered across all polylines, so the map is needed to find the
        // polyline and the segment within it. An entry that does not fit this drawing only costs
        // the marker, as the other fields are already set.
        if (i >= map.size() || lists == nullptr || map[i].polyline < 0 || map[i].polyline >= count) continue;
        const CadPolyline& p = lists[map[i].polyline];
        const int s = map[i].segment;
        // Segment s needs vertex s + 1 as well: with 4 vertices the last usable segment is 2.
        if (p.vertices == nullptr || s < 0 || s + 1 >= p.vertexCount) continue;
        r.markerX = static_cast<float>(p.vertices[s].x), r.markerY = static_cast<float>(p.vertices[s].y);
        r.markerAngle = MarkerAngle(p.vertices[s + 1].x - p.vertices[s].x, p.vertices[s + 1].y - p.vertices[s].y);
      }
    }
  }
  return 0;
}

int APF_ComputeBandsForAllEntities(EntityPassFailData* data, const CadDrawing* nominal, const CadDrawing* negative,
                                   const CadDrawing* positive) {
  // All three drawings are required, and this is tested before the progress window opens, so a
  // refusal leaves no window behind.
  if (data == nullptr || nominal == nullptr || negative == nullptr || positive == nullptr) return kNoEntityData;
  if (data->selectedCount <= 0) return 0;
  APF_OpenTolerancesProgressWindow(App_MainWindow());
  PauseShowingProgress();
  const std::int64_t total = APF_CountRecords(*data);
  APF_PostBandStatus(plat::FormatC(
      "%s %lld", "Total number of Entities to be considered for computing the positive && negative direction tolerance bands =",
      static_cast<long long>(total)));
  std::int64_t done = 0;
  for (int type : kEntityListOrder) {
    auto& list = *APF_RecordList(data, type);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Each record is passed in, and the callee skips those it cannot use. Its result is always 0
      // and carries nothing to check.
      APF_ComputeEntityBandsFromCad(&list[i], type, nominal, negative, positive);
      // Skipped records count as done too, so the figure keeps moving: the first of 8 records
      // gives 12.5.
      const float percent = static_cast<float>(++done) * 100.0f / static_cast<float>(total);
      APF_SetTolerancesProgress(percent);
      APF_PostBandStatus(plat::FormatC("%.3f%s      (%s %zu %s %zu)", percent, "% done", ListKeyword(type), i + 1,
                                       "of", list.size()));
    }
  }
  // Nothing between opening and here returns early. A new exit inside the loop would have to close
  // the window as well.
  APF_CloseTolerancesProgressWindow();
  return 0;
}

// Runs the whole sequence: select the records, build their cross sections, then measure the bands.
int APF_ComputeToleranceBandsFromCad() {
  const bool mirrored = APF_IsOverlayMirrored() == 1;
  // One mirror state picks all three drawings, so the nominal points and the tolerance entities
  // lie in the same placement. Mixing them would measure distances across the mirror axis.
  const auto drawing = [mirrored](int set) {
    return mirrored ? DXFOverlay_GetMirroredDrawing(set) : DXFOverlay_GetDrawing(set);
  };
  const CadDrawing* nominal = drawing(kSetNominal);
  const CadDrawing* positive = drawing(kSetPositive);
  const CadDrawing* negative = drawing(kSetNegative);
  EntityPassFailData* data = APF_GetEntityData();
  APF_PostBandStatus("Start Computing the positive && negative direction tolerance bands.");
  // Starts as a failure, so a missing nominal drawing or missing entity data reaches the error
  // message below without a branch of its own.
  int result = kNoEntityData;
  if (nominal != nullptr && data != nullptr) {
    // Selection comes first and the cross sections second, because the band step skips records
    // that are unselected or lack valid cross sections. A missing tolerance drawing is noticed
    // only in the third step, when the selection has already been replaced.
    APF_SelectAllEntitiesForCadBands(nominal);
    APF_BuildAllCrossSections(App_CurrentImage(), data);
    result = APF_ComputeBandsForAllEntities(data, nominal, negative, positive);
  }
  APF_PostBandStatus(result == 0 ? "Computing the positive && negative direction tolerance bands completed successfully."
                                 : "Error while computing the positive && negative direction tolerance bands.");
  // Returns 0 on failure too; the outcome is told only by the status text.
  return 0;
}

// Moves the band ends without searching the drawings again. Only x is written, as mirroring leaves
// y alone.
void APF_RederiveEntityCadBandEndPoints(EntityPassFailRecord* r, bool mirrored) {
  if (r == nullptr || r->selected != 1 || r->crossSectionsValid != 1) return;
  const std::size_t n = std::min<std::size_t>(r->crossSections.size(), std::max(0, r->crossSectionCount));
  // Undoes the sign change made when the vector was stored: a stored x of -3 at a mirrored nominal
  // x of 10 gives 10 + 3 = 13, the crossing first found. Unmirrored, the vector is added as it is.
  const float sign = mirrored ? -1.0f : 1.0f;
  for (std::size_t j = 0; j < n; ++j) {
    EntityCrossSection& c = r->crossSections[j];
    // A missing band ends at the nominal x again, so it keeps zero width and does not stay at the
    // old placement.
    c.positiveBandEnd.x = c.positiveBandValid == 1 ? c.nominalX + sign * c.positiveBandVector.x : c.nominalX;
    c.negativeBandEnd.x = c.negativeBandValid == 1 ? c.nominalX + sign * c.negativeBandVector.x : c.nominalX;
  }
}

void APF_RederiveCadBandEndPoints(EntityPassFailData* data) {
  if (data == nullptr) return;
  const int previous = plat::SetCursorShape(plat::kCursorWait);
  // The mirror state is read once, so all records are derived for the same placement.
  const bool mirrored = APF_IsOverlayMirrored() == 1;
  APF_ForEachRecord(data, [mirrored](EntityPassFailRecord& r) { APF_RederiveEntityCadBandEndPoints(&r, mirrored); });
  plat::SetCursorShape(previous);
}

}  // namespace app
