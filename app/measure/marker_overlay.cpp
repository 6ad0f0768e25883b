// The marker-to-marker overlay: for each marker its clicks and the
// construction that locates it, the located marker, and the segment
// between the two; and the preview of a fixed marker position while the
// settings sheet is open.
#include <algorithm>
#include <cmath>

#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "measure/markers.h"
#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "measure/register.h"
#include "measure/run_state.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/pixels.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

const MeasurementSettings& S() { return Measure_Settings(); }

void Primary(ImageBuffer* t) {
  const LineParameters p = GeneralPreferences_Get().primary;
  NXR_DrawingSetLineParameters(t, &p);
}
void Secondary(ImageBuffer* t) {
  const LineParameters p = GeneralPreferences_Get().secondary;
  NXR_DrawingSetLineParameters(t, &p);
}

// Points are held in the stage frame. With live video on they are drawn as they stand; otherwise
// they are moved into the frame of the current image first. Anything already in image coordinates
// must not pass through here, or it would be shifted twice.
NXR_POINT_2Df ToImage(NXR_POINT_2Df p) {
  if (!Session_IsLiveVideoOn()) Measure_StagePointToImage(&p);
  return p;
}

// Datum numbers count from 1, while the conversion takes a 0-based index, hence number - 1. An
// undefined datum starts as (0, 0) and still goes through the conversion, so the overlay always
// has a point to draw.
NXR_POINT_2Df DatumOnImage(int number) {
  number = std::clamp(number, 1, kDatumCount);
  const DatumRecord* r = ProgTbx_DefinedDatum(number);
  NXR_POINT_2Df p = r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
  if (!Session_IsLiveVideoOn()) Measure_DatumToCurrentImage(&p, number - 1);
  return p;
}

NormalFormLine Through(NXR_POINT_2Df a, NXR_POINT_2Df b, int* status = nullptr) {
  int st = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(App_CurrentImage(), a, b, &st);
  if (status) *status = st;
  return line;
}

NormalFormLine Parallel(NormalFormLine line, NXR_POINT_2Df p) {
  int st = 0;
  return NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(App_CurrentImage(), p, line, &st);
}

NXR_POINT_2Df Mid(NXR_POINT_2Df a, NXR_POINT_2Df b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

// One marker's settings together with its place in the click list, built afresh for each drawing
// by MarkerOf. The datum and line pointers refer into the measurement settings and are not owned.
struct Marker {
  ImageBuffer* t;
  int index;  // 0 marker #1, 1 marker #2
  int kind, definition, points, datumCount;
  const std::int32_t* datums;
  const std::int32_t* lines;
  int s;  // index of the marker's first point
  int m;  // its points clicked so far

  // The datum kind counts as datum-defined whatever its definition type says, since it has no
  // clicks to fall back on.
  bool ByDatums() const { return kind == kMarkerDatum || definition == kMarkerByDatums; }
  bool ByLines() const { return definition == kMarkerByLines; }
  // Q(1) is the marker's first point. With s = 2, Q(3) reads point 2 + 3 - 1 = 4. Q(m + 1) is the
  // point after the last click, the one that still follows the cursor.
  NXR_POINT_2Df Q(int i) const { return ToImage(Measure_Point(s + i - 1)); }  // 1-based
  NXR_POINT_2Df D(int i) const { return DatumOnImage(datums[std::clamp(i - 1, 0, kSettingsDatumListSize - 1)]); }
  int Datums() const {
    return std::clamp(datumCount, MarkerPage_GetMinimumDatumCount(kind), MarkerPage_GetMaximumDatumCount(kind));
  }
  // The i-th defining point: a datum or a click.
  NXR_POINT_2Df Point(int i) const { return ByDatums() ? D(i) : Q(i); }

  void Plus(NXR_POINT_2Df p) const { NXR_DrawPlusMarker(t, p); }
  void Segment(NXR_POINT_2Df a, NXR_POINT_2Df b) const { NXR_DrawLine(t, a, b); }
  void Across(NormalFormLine line) const { NXR_MeasurementDrawLineAcrossEntireImage(t, line); }
  // The record is copied into a local line before conversion, so the saved line itself is not
  // altered. Line numbers count from 1 and the conversion index from 0. An undefined line draws
  // nothing.
  void SavedLineAcross(int i) const {
    const int number = std::clamp<int>(lines[i & 1], 1, kLineCount);
    const LineRecord* r = Measure_DefinedLine(number);
    if (!r) return;
    NormalFormLine line{r->distance, r->angle};
    if (!Session_IsLiveVideoOn()) Measure_LineToCurrentImage(&line, number - 1);
    Across(line);
  }
  void ClickPluses() const {
    // Runs to m + 1 so that the point under the cursor gets a plus as well as those already
    // clicked.
    for (int i = 1; i <= m + 1; ++i) Plus(Q(i));
  }
  void DatumPluses(int count) const {
    for (int i = 1; i <= count; ++i) Plus(D(i));
  }
  void Pluses() const {
    if (ByDatums()) DatumPluses(Datums());
    else ClickPluses();
  }
  void Circle() const {
    const MarkerRunState& r = Measure_MarkerState();
    if (!r.circleFitted[index]) return;
    // Works on a copy: the centre is moved into the image frame for drawing, while the stored
    // circle must stay in the stage frame, where the marker computations use it. The radius is
    // passed on unchanged.
    CircleRecord c = r.circle[index];
    const NXR_POINT_2Df centre = ToImage({c.centerX, c.centerY});
    c.centerX = centre.x;
    c.centerY = centre.y;
    NXR_MeasurementDrawCircle(t, &c);
  }
  void Region() const {
    const MarkerRunState& r = Measure_MarkerState();
    const std::vector<int>& list = r.region[index];
    // The list is allocated for the whole image, but only its first regionCount entries belong to
    // the region, and the count is capped by the size in case the list is empty.
    const int count = std::min<int>(r.regionCount[index], static_cast<int>(list.size()));
    int st = 0;
    const int w = NXR_GetImageWidth(t, &st), h = NXR_GetImageHeight(t, &st);
    if (count <= 0 || w <= 0 || h <= 0) return;
    const RgbColor fill = GeneralPreferences_Get().fill;
    // Entries are row-major pixel indexes: at a width of 640, index 1285 is column 5 of row 2. The
    // limit is formed in 64 bits so the product cannot overflow, and an index outside this buffer
    // is skipped.
    const long long limit = static_cast<long long>(w) * h;
    for (int i = 0; i < count; ++i)
      if (list[i] >= 0 && list[i] < limit) NXR_SetPixelColor(t, {list[i] % w, list[i] / w}, fill);
  }
  // The line through the midpoint of the first and third point, parallel
  // to the first two, with the line through the third point.
  void Midline(bool withThird) const {
    const NormalFormLine l = Through(Point(1), Point(2));
    Across(l);
    if (!withThird) return;
    Across(Parallel(l, Point(3)));
    Across(Parallel(l, Mid(Point(1), Point(3))));
  }
  // Must follow the same arithmetic and the same angle setting as OrthogonalToBisector in
  // markers.cpp, or the line drawn would not be the one the marker was projected onto.
  void Bisector(NormalFormLine l1, NormalFormLine l2) const {
    int st = 0;
    const NXR_POINT_2Df x = NXR_MeasurementComputePointOfIntersectionOfTwoLines(l1, l2, &st);
    if (st != 0) return;
    const double d = std::fabs(static_cast<double>(l2.angle) - l1.angle);
    // The mean of the two angles belongs to one of the two bisectors, and a quarter turn switches
    // to the other. With type 0 and angles 0.2 and 2.8 the difference 2.6 exceeds a right angle,
    // so the mean 1.5 becomes about -0.07, the bisector of the smaller angle. Other types do the
    // reverse and turn the mean when the difference is below a right angle.
    float g = (l1.angle + l2.angle) / 2.0f;
    if (S().m2mAngleType == 0) {
      if (d > 1.570796326794895) g -= 1.5707964f;
    } else if (d < 1.570796326794895) {
      g += 1.5707964f;
    }
    Across(NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(App_CurrentImage(), x, g + 1.5707964f, &st));
  }

  // Draws the construction as far as the clicks allow. The tests on m run one below the number of
  // points a step needs, because the cursor supplies the last one: with m = 1, Q(2) is still
  // moving and the line swings with it.
  void Draw() const {
    const MarkerRunState& r = Measure_MarkerState();
    // The same range as PointsOf in markers.cpp; the points after the circle's own are found by
    // counting from k, so the two must agree.
    const int k = std::clamp(points, 3, 100);
    switch (kind) {
      case kMarkerPoint: Plus(Q(1)); break;
      case kMarkerCircleCentre:
        Pluses();
        if (ByDatums() || m >= 2) Circle();
        break;
      case kMarkerRectangleCentre: {
        ClickPluses();
        if (m < 1) break;
        const NXR_POINT_2Df a = Q(1), b = Q(2);
        NXR_DrawRectangle(t, {static_cast<int>(a.x), static_cast<int>(a.y)}, {static_cast<int>(b.x), static_cast<int>(b.y)});
        break;
      }
      case kMarkerLineMidpoint:
        if (ByDatums()) {
          DatumPluses(2);
          Segment(D(1), D(2));
        } else {
          ClickPluses();
          if (m >= 1) Segment(Q(1), Q(2));
        }
        break;
      case kMarkerOrthogonalToLine:
        if (ByDatums()) {
          DatumPluses(2);
          Across(Through(D(1), D(2)));
        } else if (ByLines()) {
          SavedLineAcross(0);
        } else {
          ClickPluses();
          if (m >= 1) Across(Through(Q(1), Q(2)));
        }
        break;
      case kMarkerThresholdedObject:
        // Marks the point under the cursor rather than the seed; the seed shows through the
        // painted region once it is clicked.
        Plus(ToImage(Measure_Point(Measure_GetPointCount())));
        if (m >= 1) Region();
        break;
      case kMarkerLineIntersection:
        if (ByDatums()) {
          DatumPluses(4);
          Segment(D(1), D(2));
          Segment(D(3), D(4));
        } else if (ByLines()) {
          SavedLineAcross(0);
          SavedLineAcross(1);
        } else {
          ClickPluses();
          if (m >= 1) Segment(Q(1), Q(2));
          if (m >= 3) Segment(Q(3), Q(4));
        }
        break;
      case kMarkerLightToDarkEdge:
      case kMarkerDarkToLightEdge:
        if (m == 0) Plus(Q(1));
        if (m >= 1) {
          NXR_DrawLineArrowF(t, Q(2), Q(1));
          // The edge point is stored in image coordinates, so unlike the other stored points it is
          // drawn without ToImage.
          if (r.edgeFound[index]) Plus(r.edgePoint[index]);
        }
        break;
      case kMarkerClosestOnCircle:
      case kMarkerFurthestOnCircle:
        ClickPluses();
        if (m >= 2) Circle();
        break;
      case kMarkerDatum: Plus(D(1)); break;
      case kMarkerClosestOnMidline:
        Pluses();
        if (m >= 1 || ByDatums()) Midline(m >= 2 || ByDatums());
        break;
      case kMarkerMidlineLineIntersection:
        ClickPluses();
        if (m >= 1) Midline(m >= 2);
        if (m >= 4) Across(Through(Q(4), Q(5)));
        break;
      // Measure_FixedPosition already answers in image pixels, so no conversion is applied.
      case kMarkerFixedPosition: Plus(Measure_FixedPosition(App_CurrentImage(), S())); break;
      case kMarkerOrthogonalToBisector:
        if (ByDatums()) {
          DatumPluses(4);
          Segment(D(1), D(2));
          Segment(D(3), D(4));
          const NormalFormLine l1 = Through(D(1), D(2)), l2 = Through(D(3), D(4));
          Across(l1);
          Across(l2);
          Bisector(l1, l2);
        } else if (ByLines()) {
          SavedLineAcross(0);
          SavedLineAcross(1);
          NormalFormLine l[2]{};
          for (int i = 0; i < 2; ++i) {
            const int number = std::clamp<int>(lines[i], 1, kLineCount);
            if (const LineRecord* rec = Measure_DefinedLine(number)) {
              l[i] = {rec->distance, rec->angle};
              if (!Session_IsLiveVideoOn()) Measure_LineToCurrentImage(&l[i], number - 1);
            }
          }
          Bisector(l[0], l[1]);
        } else {
          ClickPluses();
          if (m >= 1) Across(Through(Q(1), Q(2)));
          if (m >= 3) {
            const NormalFormLine l1 = Through(Q(1), Q(2)), l2 = Through(Q(3), Q(4));
            Across(l2);
            Bisector(l1, l2);
          }
        }
        break;
      case kMarkerCircleLineProjection: {
        Pluses();
        NXR_POINT_2Df a{}, b{};
        bool line = false;
        if (ByDatums()) {
          if (!r.circleFitted[index]) break;
          Circle();
          // The last two datums define the line and those before them the circle. With five
          // datums, D(4) and D(5) give the line, matching entries 3 and 4 in CircleLineProjection.
          const int n = std::max(Datums(), 3);
          a = D(n - 1);
          b = D(n);
          line = true;
        } else {
          if (m >= 2) Circle();
          if (m >= k + 1) {
            a = Q(k + 1);
            b = Q(k + 2);
            line = true;
          }
        }
        if (!line) break;
        int st = 0;
        // Called for its status alone: when the two points define no line, neither the arrow nor
        // the found point is drawn.
        Through(a, b, &st);
        if (st != 0) break;
        NXR_DrawLineArrowF(t, b, a);
        if (r.circleLineFound[index]) Plus(ToImage(r.circleLinePoint[index]));
        break;
      }
      case kMarkerOrthogonalToTangent:
        Pluses();
        Circle();
        if ((m >= k || ByDatums()) && r.circleLineFound[index]) {
          const NXR_POINT_2Df q = ToImage(r.circleLinePoint[index]);
          const CircleRecord& c = r.circle[index];
          const NXR_POINT_2Df centre = ToImage({c.centerX, c.centerY});
          int st = 0;
          // The tangent is not stored, so it is rebuilt here: the radius runs from the centre
          // through the found point, and the perpendicular to it at that point is the tangent.
          Across(NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(App_CurrentImage(), q,
                                                                                            Through(centre, q), &st));
        }
        break;
      default: break;
    }
  }

  // Whether the located marker gets its plus.
  bool LocationShown(int n) const {
    const int k = std::clamp(points, 3, 100);
    const bool first = index == 0;
    switch (kind) {
      case kMarkerCircleCentre: return !first || n >= 2 || ByDatums();
      case kMarkerRectangleCentre:
      case kMarkerLineMidpoint:
      case kMarkerThresholdedObject: return !first || n >= 1 || (kind == kMarkerLineMidpoint && ByDatums());
      case kMarkerLineIntersection: return !first || n >= 3 || ByDatums() || ByLines();
      case kMarkerClosestOnCircle:
      case kMarkerFurthestOnCircle: return !first || n >= 2;
      case kMarkerMidlineLineIntersection: return !first || n >= 5;
      // The point found on the circle already gets its plus in Draw, as soon as the projection
      // succeeds.
      case kMarkerCircleLineProjection: return first ? n >= k + 3 || ByDatums() : m >= k + 3 || ByDatums();
      case kMarkerOrthogonalToLine:
      case kMarkerClosestOnMidline:
      case kMarkerOrthogonalToBisector:
      case kMarkerOrthogonalToTangent: return !first;
      default: return false;
    }
  }
};

Marker MarkerOf(ImageBuffer* t, int index, int n) {
  const MeasurementSettings& s = S();
  // Marker #2's points follow marker #1's in one list, so it starts at marker #1's point count.
  // For marker #1 the start is 0 and m is the whole click count, which goes on rising while marker
  // #2 is clicked; that is why Draw tests m with >= and not ==.
  const int start = index == 0 ? 0 : Measure_GetMarker1PointCount();
  if (index == 0)
    return {t, 0, s.marker1Kind, s.marker1DefinitionType, s.marker1NumberOfPoints, s.marker1NumberOfDatums,
            s.marker1Datums, s.marker1Lines, start, n - start};
  return {t, 1, s.marker2Kind, s.marker2DefinitionType, s.marker2NumberOfPoints, s.marker2NumberOfDatums,
          s.marker2Datums, s.marker2Lines, start, n - start};
}

}  // namespace

void Measure_DrawMarkerToMarkerOverlay(ImageBuffer* image) {
  if (!image) return;
  const MarkerRunState& r = Measure_MarkerState();
  const int n = Measure_GetPointCount();
  NXR_POINT_2Df ends[2]{};
  for (int i = 0; i < 2; ++i) {
    // Until marker #1 is finished there is no second marker, and returning here also leaves out
    // the joining segment.
    if (i == 1 && !r.markerPhase) return;
    const Marker mk = MarkerOf(image, i, n);
    Primary(image);
    mk.Draw();
    // A datum marker takes its end from the datum directly, through the datum's own conversion, so
    // the segment meets the plus that Draw put there.
    ends[i] = mk.kind == kMarkerDatum ? mk.D(1) : ToImage(r.marker[i]);
    if (mk.LocationShown(n)) {
      Primary(image);
      NXR_DrawPlusMarker(image, ToImage(r.marker[i]));
    }
  }
  Secondary(image);
  NXR_DrawLine(image, ends[0], ends[1]);
}

void Measure_DrawFixedPositionPreview(ImageBuffer* image) {
  if (!image) return;
  // Reads the sheet's working copy, so the preview follows values being edited. It applies while
  // marker #1's page is current and its kind is the fixed position.
  const MeasurementSettings& w = MeasureSettings_WorkingCopy();
  if (w.mode != kModeMarkerToMarker || MarkerPage_GetCurrentMarker() != 1 || w.marker1Kind != kMarkerFixedPosition)
    return;
  Primary(image);
  NXR_DrawPlusMarker(image, Measure_FixedPosition(image, w));
}

// While the settings sheet is open and nothing is being measured.
void Measure_RegisterMarkerPreviewRow() {
  OverlayRow preview;
  // Evaluated by the overlay row, so the preview gives way as soon as a measurement starts and its
  // own overlay takes over the marker.
  preview.holds = [] { return MeasureSettings_IsSheetOpen() && !Measure_IsMeasuring() ? 1 : 0; };
  preview.draw = [](ImageBuffer* buffer) { Measure_DrawFixedPositionPreview(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kMarkerFixedPosition, preview);
}

}  // namespace app
