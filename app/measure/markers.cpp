// Marker-to-marker measurement: locating the two markers by kind and the
// distances between them.
#include "measure/markers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "imagecmds/imagecmds.h"
#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "measure/run_state.h"
#include "nxr/image.h"

namespace app {
namespace {

// Shared with the overlay through Measure_MarkerState. Marker positions, circles and
// circleLinePoint are in the stage frame; edgePoint and the region's pixel indexes are in the
// image frame.
MarkerRunState gMarkers;

// The last growth of each marker's region. The seed is a click, fixed for
// the rest of the measurement, and the image does not change while one
// runs, so cursor moves after the click reuse it instead of growing the
// region again.
struct GrownRegion {
  bool valid = false;
  // Compared as a key together with the seed and thresholds, and not dereferenced through this
  // field.
  ImageBuffer* image = nullptr;
  NXR_POINT_2Df seed{};
  int low = 0, high = 0;
  // Kept in image coordinates; RegionCentroid converts it to the stage frame on each call, so a
  // reused entry still follows the current stage position.
  NXR_POINT_2Df centroid{};
};
GrownRegion gGrown[2];

const MeasurementSettings& S() { return Measure_Settings(); }

// The double is for comparing angle differences, the float for turning the float angles.
constexpr double kHalfPiD = 1.570796326794895;
constexpr float kHalfPiF = 1.5707964f;

// The fields of one marker (m = 0 for marker #1, 1 for marker #2).
struct MarkerSettings {
  int kind, definition, points, thresholdMin, thresholdMax;
  float edgeMagnitude;
  int datumCount;
  const std::int32_t* datums;
  const std::int32_t* lines;
};

// Gathers one marker's fields so that the operations below can serve both markers. The two
// pointers refer into the live settings and are not owned.
MarkerSettings Of(int m) {
  const MeasurementSettings& s = S();
  if (m == 0)
    return {s.marker1Kind, s.marker1DefinitionType, s.marker1NumberOfPoints, s.marker1ThresholdMin,
            s.marker1ThresholdMax, s.marker1MinimumEdgeMagnitude, s.marker1NumberOfDatums, s.marker1Datums,
            s.marker1Lines};
  return {s.marker2Kind, s.marker2DefinitionType, s.marker2NumberOfPoints, s.marker2ThresholdMin,
          s.marker2ThresholdMax, s.marker2MinimumEdgeMagnitude, s.marker2NumberOfDatums, s.marker2Datums,
          s.marker2Lines};
}

// A circle needs at least three points, so a smaller setting is raised to 3.
int PointsOf(const MarkerSettings& k) { return std::clamp(k.points, 3, 100); }
bool ByDatums(const MarkerSettings& k) { return k.kind == kMarkerDatum || k.definition == kMarkerByDatums; }
bool ByLines(const MarkerSettings& k) { return k.definition == kMarkerByLines; }
bool ByData(const MarkerSettings& k) { return ByDatums(k) || ByLines(k); }
// The listed datums in use: the kind's range, whatever a setup file brought.
int DatumCount(const MarkerSettings& k) {
  return std::clamp(k.datumCount, MarkerPage_GetMinimumDatumCount(k.kind), MarkerPage_GetMaximumDatumCount(k.kind));
}

// The number of clicks marker m takes, which also fixes where marker #2's points start in the
// list. Definitions by datums or lines take none, and kinds available to marker #2 alone count 0
// for marker #1. A circle with five points projected along a line takes 5 + 2 = 7, the last two
// giving the line.
int Count(int m) {
  const MarkerSettings k = Of(m);
  const int n = PointsOf(k);
  const bool d = ByDatums(k), dl = ByData(k);
  switch (k.kind) {
    case kMarkerPoint:
    case kMarkerThresholdedObject: return 1;
    case kMarkerCircleCentre: return d ? 0 : n;
    case kMarkerRectangleCentre:
    case kMarkerLightToDarkEdge:
    case kMarkerDarkToLightEdge: return 2;
    case kMarkerLineMidpoint: return d ? 0 : 2;
    case kMarkerOrthogonalToLine: return m == 0 || dl ? 0 : 2;
    case kMarkerLineIntersection: return dl ? 0 : 4;
    case kMarkerClosestOnCircle:
    case kMarkerFurthestOnCircle: return n;
    case kMarkerClosestOnMidline: return m == 0 || d ? 0 : 3;
    case kMarkerMidlineLineIntersection: return 5;
    case kMarkerOrthogonalToBisector: return m == 0 || dl ? 0 : 4;
    case kMarkerCircleLineProjection: return d ? 0 : n + 2;
    case kMarkerOrthogonalToTangent: return m == 0 || d ? 0 : n + 1;
    default: return 0;
  }
}

ImageBuffer* Image() { return App_CurrentImage(); }
int Clicks() { return Measure_RunState().clickCount; }
NXR_POINT_2Df P(int i) { return Measure_Point(i); }
// The image-frame twin of P, for the operations that read pixels: growing a region and finding an
// edge.
NXR_POINT_2Df I(int i) { return Measure_ImagePoint(i); }
// Points count from 0, so the index equal to the click count is the one after the last click: with
// two clicks at 0 and 1, point 2 still follows the cursor.
NXR_POINT_2Df Tentative() { return P(Clicks()); }

NXR_POINT_2Df Mid(NXR_POINT_2Df a, NXR_POINT_2Df b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

// Entry i (0-based) of a marker's datum list, in the stage frame; an
// undefined datum reads (0, 0).
NXR_POINT_2Df Datum(const MarkerSettings& k, int i) {
  // Both the list index and the datum number it holds are clamped, so a bad setting picks a
  // neighbouring datum instead of reading past the tables.
  const int number = std::clamp<int>(k.datums[std::clamp(i, 0, kSettingsDatumListSize - 1)], 1, kDatumCount);
  const DatumRecord* r = ProgTbx_DefinedDatum(number);
  NXR_POINT_2Df p = r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
  Measure_DatumToStage(&p, number - 1);
  return p;
}

// Entry i (0 or 1) of a marker's line list, in the stage frame; an
// undefined line reads {0, 0}.
NormalFormLine SavedLine(const MarkerSettings& k, int i) {
  const int number = std::clamp<int>(k.lines[i & 1], 1, kLineCount);
  const LineRecord* r = Measure_DefinedLine(number);
  if (!r) return NormalFormLine{0, 0};
  NormalFormLine line{r->distance, r->angle};
  Measure_LineToStage(&line, number - 1);
  return line;
}

NormalFormLine Through(NXR_POINT_2Df a, NXR_POINT_2Df b, int* status = nullptr) {
  int st = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(Image(), a, b, &st);
  if (status) *status = st;
  return line;
}

// Writes the result only on success. When the lines do not meet, the caller's value stays, which
// for marker #2 is the tentative point it was preset to.
bool Intersect(NormalFormLine a, NormalFormLine b, NXR_POINT_2Df* out) {
  int st = 0;
  const NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfTwoLines(a, b, &st);
  if (st != 0) return false;
  *out = p;
  return true;
}

// The foot of the perpendicular from the point onto the line, which is how the orthogonal kinds
// place marker #2 opposite marker #1.
NXR_POINT_2Df Foot(NormalFormLine line, NXR_POINT_2Df from) {
  int st = 0;
  return NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(Image(), line, from, &st);
}

// The midline of three points: through the midpoint of a and c, parallel
// to ab (two points on one edge, one on the opposite edge).
NormalFormLine Midline(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c) {
  int st = 0;
  return NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(Image(), Mid(a, c), Through(a, b),
                                                                                &st);
}

// Distance without calibration, for comparing candidate points with one another and with a radius
// in pixels.
float PixelDistance(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  return NXR_MeasurementPointToPointDistanceInArbitraryUnits(a, b, &st);
}

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

// Fits marker m's circle through the points and stores it whatever the
// fit's status; false when the fit failed. A fit that takes in the point
// still under the cursor fails quietly: right after a click that point
// repeats the click, and the operator has not chosen it yet.
bool Fit(int m, const std::vector<NXR_POINT_2Df>& points, bool live) {
  ImageBuffer* image = Image();
  // The fit parameters are set on the image through the calls below, so its structure has to be
  // ensured before them.
  if (!Measure_EnsureStructure(image)) return false;
  BestFitParameters parameters{0, 0};
  // Read, changed and written back, so that the method is fixed for this fit while the other
  // parameter keeps its current value.
  NXR_MeasurementGetBestFitParameters(image, &parameters);
  parameters.method = 0;
  NXR_MeasurementSetBestFitParameters(image, parameters);
  int st = 0;
  gMarkers.circle[m] =
      NXR_MeasurementComputeBestFitCircleThroughPoints(image, static_cast<int>(points.size()), points.data(), &st);
  if (st != 0) {
    if (!live) Error("Error computing best-fit circle for Measurement operation.");
    return false;
  }
  return true;
}

// Whether points from start index s up to count take in the tentative one.
bool Live(int s, int count) { return s + count > Clicks(); }

// The first `count` points from start index s.
std::vector<NXR_POINT_2Df> Clicked(int s, int count) {
  std::vector<NXR_POINT_2Df> points;
  for (int i = 0; i < count; ++i) points.push_back(P(s + i));
  return points;
}

std::vector<NXR_POINT_2Df> Datums(const MarkerSettings& k, int count) {
  std::vector<NXR_POINT_2Df> points;
  for (int i = 0; i < count; ++i) points.push_back(Datum(k, i));
  return points;
}

// Leaves the result untouched when it fails, so the marker keeps its earlier value. Needs a circle
// that Fit has just stored for the same marker.
bool Centre(int m, NXR_POINT_2Df* out) {
  int st = 0;
  const NXR_POINT_2Df c = NXR_MeasurementGetCircleCenterPoint(Image(), &gMarkers.circle[m], &st);
  if (st != 0) {
    Error("Error finding center point of circle.");
    return false;
  }
  *out = c;
  return true;
}

// ---- marker operations ------------------------------------------------------------

void CircleCentre(int m, int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  const bool datums = ByDatums(k);
  // The extra 1 takes in the cursor. With five points set and two clicked, three are fitted; once
  // five are clicked the minimum holds the count at 5 and later cursor moves no longer change the
  // circle.
  const int count = datums ? DatumCount(k) : std::min(PointsOf(k), Clicks() - s + 1);
  if (!Fit(m, datums ? Datums(k, count) : Clicked(s, count), !datums && Live(s, count))) return;
  if (Centre(m, out)) gMarkers.circleFitted[m] = 1;
}

// The reference is the other marker, so the point slides round the circle as that marker moves.
// The circle is fitted again on each call, with the cursor included until the marker's own points
// are complete.
void PointOnCircle(int m, int s, NXR_POINT_2Df reference, bool furthest, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  const int count = std::min(PointsOf(k), Clicks() - s + 1);
  if (!Fit(m, Clicked(s, count), Live(s, count))) return;
  NXR_POINT_2Df centre{};
  if (!Centre(m, &centre)) return;
  *out = furthest ? NXR_MeasurementFindFurthestPointOnCircle(Image(), &gMarkers.circle[m], reference)
                  : NXR_MeasurementFindClosestPointOnCircle(Image(), &gMarkers.circle[m], reference);
  gMarkers.circleFitted[m] = 1;
}

void LineIntersection(int m, int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  NormalFormLine a{}, b{};
  if (ByDatums(k)) {
    a = Through(Datum(k, 0), Datum(k, 1));
    b = Through(Datum(k, 2), Datum(k, 3));
  } else if (ByLines(k)) {
    a = SavedLine(k, 0);
    b = SavedLine(k, 1);
  } else if (Clicks() - s < 3) {
    *out = Tentative();
    return;
  } else {
    a = Through(P(s), P(s + 1));
    b = Through(P(s + 2), P(s + 3));
  }
  Intersect(a, b, out);
}

void MidlineLineIntersection(int s, NXR_POINT_2Df* out) {
  // Five points are needed, three for the midline and two for the line; from the fourth click on
  // the cursor stands in for the fifth.
  if (Clicks() - s < 4) {
    *out = Tentative();
    return;
  }
  Intersect(Midline(P(s), P(s + 1), P(s + 2)), Through(P(s + 3), P(s + 4)), out);
}

// For marker #2 only: it reads marker #1 from the shared state, which Measure_MarkerToMarker must
// have set earlier in the same pass.
void ClosestPointOnMidline(int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(1);
  const bool d = ByDatums(k);
  // At two clicks the cursor becomes the third point, the one on the opposite edge, and the
  // midline can be formed.
  if (!d && Clicks() - s <= 1) {
    *out = Tentative();
    return;
  }
  const NormalFormLine midline =
      d ? Midline(Datum(k, 0), Datum(k, 1), Datum(k, 2)) : Midline(P(s), P(s + 1), P(s + 2));
  *out = Foot(midline, gMarkers.marker[0]);
}

// Drops a perpendicular from marker #1 onto the line, so marker #1 must already be located. One
// click is enough for a clicked line, with the cursor as its second end.
void OrthogonalToLine(int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(1);
  NormalFormLine line{};
  if (ByDatums(k)) line = Through(Datum(k, 0), Datum(k, 1));
  else if (ByLines(k)) line = SavedLine(k, 0);
  else if (Clicks() - s < 1) {
    *out = Tentative();
    return;
  } else line = Through(P(s), P(s + 1));
  *out = Foot(line, gMarkers.marker[0]);
}

// Drops a perpendicular from marker #1 onto the bisector of two lines. The overlay's Bisector
// repeats the angle choice, so a change to one must be made to both.
void OrthogonalToBisector(int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(1);
  NormalFormLine l1{}, l2{};
  if (ByDatums(k)) {
    l1 = Through(Datum(k, 0), Datum(k, 1));
    l2 = Through(Datum(k, 2), Datum(k, 3));
  } else if (ByLines(k)) {
    l1 = SavedLine(k, 0);
    l2 = SavedLine(k, 1);
  } else if (Clicks() - s < 3) {
    *out = Tentative();
    return;
  } else {
    l1 = Through(P(s), P(s + 1));
    l2 = Through(P(s + 2), P(s + 3));
  }
  NXR_POINT_2Df x{};
  // Parallel lines have no crossing for the bisector to pass through, so the marker stays where
  // the caller preset it.
  if (!Intersect(l1, l2, &x)) return;
  const double g = std::fabs(static_cast<double>(l1.angle) - l2.angle);
  // With angles 0.2 and 0.6 the difference is 0.4: type 0 keeps the mean 0.4, any other type adds
  // a quarter turn to about 1.97. The first bisects the smaller angle between the lines, the
  // second the larger.
  float h = (l1.angle + l2.angle) / 2.0f;
  if (S().m2mAngleType != 0) {
    if (g < kHalfPiD) h += kHalfPiF;
  } else if (g > kHalfPiD) {
    h -= kHalfPiF;
  }
  int st = 0;
  // The angles of lines in normal form are those of their normals, so a quarter turn is added to
  // get the direction along the bisector that this call is given.
  const NormalFormLine bisector = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(Image(), x, h + kHalfPiF, &st);
  *out = Foot(bisector, gMarkers.marker[0]);
}

void OrthogonalToTangent(int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(1);
  // Both flags are cleared before any early return, because the caller and the overlay take
  // circleLineFound as proof that this pass found the point.
  gMarkers.circleFitted[1] = 0;
  gMarkers.circleLineFound[1] = 0;
  const int n = PointsOf(k);
  std::vector<NXR_POINT_2Df> fitted;
  NXR_POINT_2Df t{};
  if (ByDatums(k)) {
    // The last datum picks the place of the tangent and the others make the circle: with four
    // datums, entries 0 to 2 are fitted and entry 3 is t.
    const int count = std::max(DatumCount(k), 2);
    fitted = Datums(k, count - 1);
    t = Datum(k, count - 1);
  } else {
    fitted = Clicked(s, std::min(Clicks() - s + 1, n));
    // Read before it is known to be there; the test on n below returns before t is used if the
    // circle's points are not all clicked.
    t = P(s + n);
  }
  if (!Fit(1, fitted, !ByDatums(k) && Live(s, static_cast<int>(fitted.size())))) return;
  gMarkers.circleFitted[1] = 1;
  if (!ByDatums(k) && Clicks() - s < n) return;
  const CircleRecord& c = gMarkers.circle[1];
  const NormalFormLine radial = Through(t, NXR_POINT_2Df{c.centerX, c.centerY});
  int found = 0, st = 0;
  // The line through t and the centre can cut the circle on both sides, so the crossing nearer to
  // t is taken as the point of contact.
  const NXR_POINT_2Df q =
      NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(radial, &c, t, &found, &st);
  if (!found || st != 0) return;
  gMarkers.circleLineFound[1] = 1;
  gMarkers.circleLinePoint[1] = q;
  // The tangent is perpendicular to the radius at the point of contact. Marker #2 is the foot of
  // the perpendicular from marker #1 onto it.
  const NormalFormLine tangent =
      NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(Image(), q, radial, &st);
  *out = Foot(tangent, gMarkers.marker[0]);
}

// Finds where the line from l1 to l2 meets the circle, with a sense of direction: the line is read
// as pointing from l1 towards l2. The marker is written and circleLineFound set only when a
// crossing is chosen; the other exits leave the flag at 0.
void CircleLineProjection(int m, int s, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  gMarkers.circleLineFound[m] = 0;
  const int n = PointsOf(k);
  std::vector<NXR_POINT_2Df> fitted;
  NXR_POINT_2Df l1{}, l2{};
  if (ByDatums(k)) {
    // At least three, so that count - 2 stays a valid index and one point or more is left for the
    // circle. The last two datums give the line.
    const int count = std::max(DatumCount(k), 3);
    fitted = Datums(k, count - 2);
    l1 = Datum(k, count - 2);
    l2 = Datum(k, count - 1);
  } else {
    fitted = Clicked(s, std::min(Clicks() - s + 1, n));
    l1 = P(s + n);
    l2 = P(s + n + 1);
  }
  if (!Fit(m, fitted, !ByDatums(k) && Live(s, static_cast<int>(fitted.size())))) return;
  gMarkers.circleFitted[m] = 1;
  // The circle is kept for drawing from here on, but the line needs its first point clicked and
  // the cursor as its second: with n = 5 that means six clicks.
  if (!ByDatums(k) && Clicks() - s <= n) return;
  const CircleRecord& c = gMarkers.circle[m];
  int count = 0;
  NXR_POINT_2Df x1{}, x2{};
  // Crossings are those of the endless line, so they can lie outside l1 to l2; the cases below
  // decide which of the two is meant.
  NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(Through(l1, l2), &c, &count, &x1, &x2);
  NXR_POINT_2Df result{};
  if (count <= 0) return;
  if (count == 1) {
    result = x1;
  } else {
    const bool b1 = Measure_IsPointBetween(l1, l2, x1) != 0, b2 = Measure_IsPointBetween(l1, l2, x2) != 0;
    // Take a circle of radius 5 about (0, 0) and a line along the x axis, which meets it at -5 and
    // 5. From -10 to 10 both crossings lie between the ends, and the one nearer l2 wins, 5.
    auto nearerL2 = [&] { return PixelDistance(x1, l2) < PixelDistance(x2, l2) ? x1 : x2; };
    // Just one crossing lies between the ends, so it is the obvious choice whichever way the line
    // points.
    if (b1 != b2) {
      result = b1 ? x1 : x2;
    } else if (b1) {
      result = nearerL2();
    } else if (PixelDistance(l1, NXR_POINT_2Df{c.centerX, c.centerY}) <= c.radius) {
      // The line starts inside the circle and stops short of it, so the crossing ahead is wanted:
      // the one that has l2 between itself and l1. With the same circle, a line from 0 to 2 gives
      // 5, not -5.
      result = Measure_IsPointBetween(l1, x1, l2) ? x1 : x2;
    } else if (PixelDistance(l2, x1) < PixelDistance(l1, x1)) {
      // Both ends are outside and the line stops before the circle. From -10 to -8 it points at
      // the circle, since -5 is closer to l2, and yields -5. From -8 to -10 it points away, and no
      // marker is found.
      result = nearerL2();
    } else {
      return;
    }
  }
  gMarkers.circleLineFound[m] = 1;
  gMarkers.circleLinePoint[m] = result;
  *out = result;
}

void RegionCentroid(int m, NXR_POINT_2Df seed, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  ImageBuffer* image = Image();
  int st = 0;
  // Held in 64 bits so that w * h below cannot overflow. With no image both are 0 and the region
  // is not listed.
  const long long w = image ? NXR_GetImageWidth(image, &st) : 0, h = image ? NXR_GetImageHeight(image, &st) : 0;
  std::vector<int>& list = gMarkers.region[m];
  // The list is handed over only when it has room for every pixel of this image; otherwise the
  // region is still grown for its centroid and the count is stored as 0.
  const bool listed = w > 0 && h > 0 && static_cast<long long>(list.size()) == w * h;
  NXR_POINT_2Df centroid = seed;
  float area = 0;
  int count = 0;
  const int lo = std::clamp(k.thresholdMin, 0, 255), hi = std::clamp(k.thresholdMax, 0, 255);
  GrownRegion& g = gGrown[m];
  // On a match the pixel list and regionCount of the earlier growth remain in use, so code that
  // clears the count must also invalidate this entry.
  if (g.valid && g.image == image && g.seed.x == seed.x && g.seed.y == seed.y && g.low == lo && g.high == hi) {
    centroid = g.centroid;
  } else {
    if (Measure_GrowThresholdedRegion(image, seed, static_cast<float>(lo), static_cast<float>(hi), &centroid, &area,
                                      &count, listed ? list.data() : nullptr) != 0) {
      centroid = seed;
      count = 0;
    }
    gMarkers.regionCount[m] = listed ? count : 0;
    // A failed growth is stored as well, with the seed as its centroid, so the same click is not
    // tried again on each cursor move.
    g = GrownRegion{true, image, seed, lo, hi, centroid};
  }
  Measure_ImagePointToStage(&centroid);
  *out = centroid;
}

void EdgeMarker(int m, NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df* out) {
  const MarkerSettings k = Of(m);
  int st = 0;
  float position = 0;
  // Finiteness is tested first because a clamp lets NaN through.
  const float threshold = std::isfinite(k.edgeMagnitude) ? std::clamp(k.edgeMagnitude, 0.0f, 255.0f) : 0.0f;
  NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
      Image(), a, b, k.kind == kMarkerLightToDarkEdge ? 1 : 0, threshold, 1, &position, 1, 0.0f, &st);
  gMarkers.edgeFound[m] = st == 0 ? 1 : 0;
  // With no edge on the segment the marker falls back to its second end. edgeFound stays 0, which
  // is what Measure_GetMarkerErrorText reports on.
  if (st != 0) p = b;
  // Stored before the conversion below: the overlay draws this point straight onto the image,
  // while the marker itself goes to the stage frame.
  gMarkers.edgePoint[m] = p;
  Measure_ImagePointToStage(&p);
  *out = p;
}


}  // namespace

// Hands out the state itself, so changes made through the reference take effect here. It stays
// valid for the life of the program.
MarkerRunState& Measure_MarkerState() { return gMarkers; }

double Measure_ParseDecimal(const char* text, size_t size) {
  // The settings field may fill its buffer without a terminator, so the length is bounded by its
  // size.
  const std::string bounded(text, strnlen(text, size));
  const char* begin = bounded.c_str();
  const char* end = begin + bounded.size();
  while (*begin == ' ' || *begin == '\t') ++begin;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  // It ignores the locale, so the decimal sign is a point: "12.5" gives 12.5 on any system and
  // "12,5" gives 12.
  if (*begin == '+') ++begin;
  double value = 0;
  const auto r = std::from_chars(begin, end, value);
  // Unreadable or overflowing text counts as 0, and so do the words for infinity and NaN, which
  // from_chars accepts. Text after a valid number is ignored.
  return r.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// Tests whether x lies in the circle that has a to b as its diameter; for a point on the line that
// means between the ends, ends included. From (0, 0) to (10, 0) the radius is 5: (9, 1) is about
// 4.1 from the middle and passes, (11, 0) is 6 away and does not.
int Measure_IsPointBetween(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df x) {
  // Ends that fall in the same whole pixel leave no usable segment, so nothing is between them.
  if (static_cast<int>(a.x) == static_cast<int>(b.x) && static_cast<int>(a.y) == static_cast<int>(b.y)) return 0;
  const double mx = (static_cast<double>(a.x) + b.x) / 2, my = (static_cast<double>(a.y) + b.y) / 2;
  const double r = std::hypot(a.x - mx, a.y - my);
  return std::hypot(x.x - mx, x.y - my) <= r ? 1 : 0;
}

int Measure_GetMarker1PointCount() { return Count(0); }
int Measure_GetMarker2PointCount() { return Count(1); }

int Measure_MarkerKindChecksDatums(int kind) {
  return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 12 || kind == 15;
}
int Measure_MarkerKindChecksLines(int kind) { return kind == 4 || kind == 6 || kind == 15; }

// Answers in image pixels; the measurement converts the result to the stage frame, while the
// overlay draws it directly. Type 0 takes the typed values as pixel coordinates, and other types
// as calibrated offsets from the image centre.
NXR_POINT_2Df Measure_FixedPosition(ImageBuffer* image, const MeasurementSettings& s) {
  const double x = Measure_ParseDecimal(s.m2mUserCoordinateX, kSettingsTextBytes),
               y = Measure_ParseDecimal(s.m2mUserCoordinateY, kSettingsTextBytes);
  if (s.m2mUserCoordinatesType == 0) return {static_cast<float>(x), static_cast<float>(y)};
  int st = 0;
  const int w = image ? NXR_GetImageWidth(image, &st) : 0, h = image ? NXR_GetImageHeight(image, &st) : 0;
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  // One mean scale serves both axes. If it is 0.01 and x is 2, the offset is 200 pixels; on an
  // image 640 wide the centre is (640 - 1) / 2 = 319 in whole numbers, giving 519 before the
  // field-of-view offset.
  const double scale = (static_cast<double>(c.X) + c.Y) * 0.5;
  float fx = 0, fy = 0;
  App_GetFovZeroOffsets(&fx, &fy);
  // An uncalibrated scale gives the centre itself rather than a division by zero.
  const double dx = std::fabs(scale) > 0 ? x / scale : 0, dy = std::fabs(scale) > 0 ? y / scale : 0;
  return {static_cast<float>(dx + (w - 1) / 2 + fx), static_cast<float>(dy + (h - 1) / 2 + fy)};
}

// Runs again for each new click or cursor position. Marker #1 is located first, because several
// kinds of marker #2 are measured from it, then marker #2, and last the distances once marker #1
// is finished. The three distance pointers and the text may be null.
void Measure_MarkerToMarker(float* horizontal, float* vertical, float* straight, std::string* text) {
  const MeasurementSettings& s = S();
  MarkerRunState& r = gMarkers;
  const int c = Clicks();
  // Clicks that belong to marker #2. It is negative while marker #1 is incomplete, for example 1 -
  // 2 = -1, so the tests on d below fail until marker #2 has points of its own.
  const int k1 = Count(0), d = c - k1;
  const MarkerSettings m1 = Of(0), m2 = Of(1);
  // References into the shared state: what is written to a is at once what the marker #2
  // operations read as marker[0].
  NXR_POINT_2Df& a = r.marker[0];
  NXR_POINT_2Df& b = r.marker[1];

  switch (m1.kind) {
    case kMarkerPoint: a = P(0); break;
    case kMarkerCircleCentre:
      if (c >= 2 || ByDatums(m1)) {
        CircleCentre(0, 0, &a);
        // A marker defined by stored data needs no click to finish it, so the phase moves on to
        // marker #2 here. The other data-defined kinds below do the same.
        if (ByDatums(m1)) r.markerPhase = 1;
      }
      break;
    case kMarkerLineMidpoint:
      if (ByDatums(m1)) {
        a = Mid(Datum(m1, 0), Datum(m1, 1));
        r.markerPhase = 1;
        break;
      }
      // A midpoint from two clicks is the same computation as a rectangle's centre from two
      // corners.
      [[fallthrough]];
    case kMarkerRectangleCentre: a = c >= 1 ? Mid(P(0), P(1)) : Tentative(); break;
    case kMarkerThresholdedObject:
      if (c >= 1) RegionCentroid(0, I(0), &a);
      break;
    case kMarkerLineIntersection:
      LineIntersection(0, 0, &a);
      if (ByData(m1)) r.markerPhase = 1;
      break;
    case kMarkerLightToDarkEdge:
    case kMarkerDarkToLightEdge:
      if (c >= 1) EdgeMarker(0, I(0), I(1), &a);
      break;
    case kMarkerClosestOnCircle:
    case kMarkerFurthestOnCircle:
      if (c >= 2) {
        const int count = std::min(PointsOf(m1), c + 1);
        // The wanted point depends on marker #2, which is not known yet, so the centre stands in
        // for it. That suits the perpendicular kinds too: the closest or furthest point on a
        // circle relative to a line lies on the perpendicular through the centre. The final point
        // is set after marker #2.
        if (Fit(0, Clicked(0, count), Live(0, count)) && Centre(0, &a)) r.circleFitted[0] = 1;
      }
      break;
    case kMarkerDatum:
      a = Datum(m1, 0);
      r.markerPhase = 1;
      break;
    case kMarkerMidlineLineIntersection: MidlineLineIntersection(0, &a); break;
    case kMarkerFixedPosition:
      a = Measure_FixedPosition(Image(), s);
      Measure_ImagePointToStage(&a);
      r.markerPhase = 1;
      break;
    case kMarkerCircleLineProjection:
      if (c > PointsOf(m1) || ByDatums(m1)) {
        CircleLineProjection(0, 0, &a);
        if (ByDatums(m1)) r.markerPhase = 1;
      } else if (c >= 2) {
        NXR_POINT_2Df ignored{};
        // The line is not ready yet; the call is made for the circle it fits and stores, so that
        // the overlay can show it.
        CircleLineProjection(0, 0, &ignored);
      }
      break;
    default: break;  // kinds offered for marker #2 only
  }

  // Marker #2: the tentative point until its kind has what it needs.
  b = Tentative();
  // True when marker #2 comes wholly from datums or saved lines and takes no clicks. It is then
  // complete as soon as marker #1 is, and until then it stays on the cursor and no distance is
  // computed.
  const bool dataDefined = (ByDatums(m2) && (m2.kind == 1 || m2.kind == 3 || m2.kind == 11 || m2.kind == 12 ||
                                              m2.kind == 16 || m2.kind == 17)) ||
                           (ByData(m2) && (m2.kind == 4 || m2.kind == 6 || m2.kind == 15));
  if (dataDefined) {
    if (!r.markerPhase) return;
    r.markerComplete = 1;
  }
  switch (m2.kind) {
    case kMarkerPoint: b = P(k1); break;
    case kMarkerCircleCentre:
      if (d >= 2 || ByDatums(m2)) CircleCentre(1, k1, &b);
      break;
    case kMarkerLineMidpoint:
      if (ByDatums(m2)) {
        b = Mid(Datum(m2, 0), Datum(m2, 1));
        break;
      }
      [[fallthrough]];
    case kMarkerRectangleCentre:
      if (d >= 1) b = Mid(P(k1), P(k1 + 1));
      break;
    case kMarkerOrthogonalToLine:
      if (d >= 1 || ByData(m2)) OrthogonalToLine(k1, &b);
      break;
    case kMarkerThresholdedObject:
      if (d >= 1) RegionCentroid(1, I(k1), &b);
      break;
    case kMarkerLineIntersection:
      if (d >= 3 || ByData(m2)) LineIntersection(1, k1, &b);
      break;
    case kMarkerLightToDarkEdge:
    case kMarkerDarkToLightEdge:
      if (d >= 1) EdgeMarker(1, I(k1), I(k1 + 1), &b);
      break;
    case kMarkerClosestOnCircle:
    case kMarkerFurthestOnCircle:
      if (d >= 2) PointOnCircle(1, k1, a, m2.kind == kMarkerFurthestOnCircle, &b);
      break;
    case kMarkerDatum: b = Datum(m2, 0); break;
    case kMarkerClosestOnMidline:
      if (d >= 1 || ByDatums(m2)) ClosestPointOnMidline(k1, &b);
      break;
    case kMarkerMidlineLineIntersection:
      if (d >= 1) MidlineLineIntersection(k1, &b);
      break;
    case kMarkerOrthogonalToBisector:
      if (d >= 3 || ByData(m2)) OrthogonalToBisector(k1, &b);
      break;
    case kMarkerCircleLineProjection:
      if (d >= 2 || ByDatums(m2)) {
        // Uses a separate point, so that marker #2 stays on the cursor whenever no valid crossing
        // with the circle is found in this pass. The tangent kind below works the same way.
        NXR_POINT_2Df q = Tentative();
        CircleLineProjection(1, k1, &q);
        b = r.circleLineFound[1] ? q : Tentative();
      }
      break;
    case kMarkerOrthogonalToTangent:
      if (d >= 2 || ByDatums(m2)) {
        NXR_POINT_2Df q = Tentative();
        OrthogonalToTangent(k1, &q);
        b = r.circleLineFound[1] ? q : Tentative();
      }
      break;
    default: break;
  }

  if (!r.markerPhase) return;
  if (m1.kind == kMarkerClosestOnCircle || m1.kind == kMarkerFurthestOnCircle)
    PointOnCircle(0, 0, b, m1.kind == kMarkerFurthestOnCircle, &a);

  ImageBuffer* image = Image();
  int st = 0;
  // The legs run to the corners of the box spanned by the markers. For (10, 20) and (40, 60) the
  // horizontal leg goes to (40, 20), 30 pixels, the vertical one to (10, 60), 40 pixels, and the
  // straight line is 50 pixels, before any calibration.
  r.horizontal = NXR_MeasurementPointToPointDistance(image, a, NXR_POINT_2Df{b.x, a.y}, &st);
  r.vertical = NXR_MeasurementPointToPointDistance(image, a, NXR_POINT_2Df{a.x, b.y}, &st);
  r.straight = NXR_MeasurementPointToPointDistance(image, a, b, &st);
  if (horizontal) *horizontal = r.horizontal;
  if (vertical) *vertical = r.vertical;
  if (straight) *straight = r.straight;
  switch (s.primaryMeasurement) {
    case 0: Measure_SetResultValue(r.horizontal); break;
    case 1: Measure_SetResultValue(r.vertical); break;
    case 2: Measure_SetResultValue(r.straight); break;
    default: break;
  }
  // The result value above is set whatever the mode; the text is built for marker-to-marker
  // measurements and when the caller asks for it.
  if (s.mode != kModeMarkerToMarker || !text) return;
  std::string ht, vt, stx;
  Measure_FormatValue(r.horizontal, &ht);
  Measure_FormatValue(r.vertical, &vt);
  Measure_FormatValue(r.straight, &stx);
  const std::string unit = Measure_GetResultUnitName();
  *text = "Horizontal = " + ht + " (" + unit + "); Vertical = " + vt + " (" + unit + "); Straight-Line = " + stx +
          " (" + unit + ")";
}

// Returns 1 with the message, or 0 with the text left alone. A marker is judged only after it is
// finished, since finding no edge or crossing is normal while the operator is still aiming. Marker
// #1 is checked before marker #2 within each kind of error.
int Measure_GetMarkerErrorText(std::string* text) {
  const MeasurementSettings& s = S();
  const MarkerRunState& r = gMarkers;
  const char* t = nullptr;
  auto edge = [](int kind) { return kind == kMarkerLightToDarkEdge || kind == kMarkerDarkToLightEdge; };
  if (r.markerPhase && edge(s.marker1Kind) && !r.edgeFound[0]) t = "No valid edge found.";
  else if (r.markerComplete && edge(s.marker2Kind) && !r.edgeFound[1]) t = "No valid edge found.";
  else if (r.markerPhase && s.marker1Kind == kMarkerCircleLineProjection && !r.circleLineFound[0])
    t = "No Valid Measurement Marker Found";
  else if (r.markerComplete && s.marker2Kind == kMarkerCircleLineProjection && !r.circleLineFound[1])
    t = "No Valid Measurement Marker Found";
  if (!t) return 0;
  if (text) *text = t;
  return 1;
}

void Measure_ResetMarkerState() {
  MarkerRunState& r = gMarkers;
  r.markerPhase = r.markerComplete = 0;
  for (int m = 0; m < 2; ++m) {
    // The allocation below sets the region counts to 0, and a region still held as valid would
    // skip the growth that fills them again.
    gGrown[m].valid = false;
    r.circleFitted[m] = r.edgeFound[m] = r.circleLineFound[m] = 0;
    r.marker[m] = r.edgePoint[m] = r.circleLinePoint[m] = NXR_POINT_2Df{0, 0};
  }
  // Last, so that the lists fit the image and kinds of the measurement about to start.
  Measure_AllocateMarkerRegionVectors();
}

void Measure_AllocateMarkerRegionVectors() {
  MarkerRunState& r = gMarkers;
  // Cleared before the mode is tested, so a region from an earlier measurement is not painted in
  // any mode.
  r.regionCount[0] = r.regionCount[1] = 0;
  const MeasurementSettings& s = S();
  if (s.mode != kModeMarkerToMarker) return;
  ImageBuffer* image = Image();
  int st = 0;
  const long long w = image ? NXR_GetImageWidth(image, &st) : 0, h = image ? NXR_GetImageHeight(image, &st) : 0;
  const int kinds[2] = {s.marker1Kind, s.marker2Kind};
  for (int m = 0; m < 2; ++m) {
    if (kinds[m] != kMarkerThresholdedObject || w <= 0 || h <= 0) continue;
    // A list that already fits is kept with its old entries; the zero count hides them until the
    // next growth.
    if (static_cast<long long>(r.region[m].size()) == w * h) continue;
    // Without the list the centroid still works; only the painting is lost.
    try {
      r.region[m].assign(static_cast<size_t>(w * h), 0);
    } catch (const std::bad_alloc&) {
      // Swapping with an empty vector leaves a size of 0, which RegionCentroid takes as no list to
      // fill.
      std::vector<int>().swap(r.region[m]);
    }
  }
}

void Measure_FreeMarkerRegionVectors() {
  for (int m = 0; m < 2; ++m) {
    // The swap gives the memory back, whereas clear() would keep the capacity. The count and the
    // grown region go with it, since both describe the list being freed.
    std::vector<int>().swap(gMarkers.region[m]);
    gMarkers.regionCount[m] = 0;
    gGrown[m].valid = false;
  }
}

void Measure_SaveMarkerDatums() {
  const MeasurementSettings& s = S();
  // Datum numbers count from 1 in the settings and from 0 in the call. The positions handed over
  // are in the stage frame, as last computed by Measure_MarkerToMarker.
  if (s.marker1SaveAsDatum) Measure_SaveDatum(s.marker1DatumNumber - 1, gMarkers.marker[0]);
  if (s.marker2SaveAsDatum) Measure_SaveDatum(s.marker2DatumNumber - 1, gMarkers.marker[1]);
}

}  // namespace app
