// The overlay of the measurement in progress: what was clicked, the
// rubber band that follows the cursor, and what the measurement found.
// Clicked and found points, boxes, circles and construction lines use the
// primary line setting, what shows the measured quantity the secondary one,
// regions the fill colour. Nothing is kept between calls.
#include <cmath>

#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "common/msgbox.h"
#include "measure/area_tool.h"
#include "measure/laser_locators.h"
#include "measure/line_tool.h"
#include "measure/markers.h"
#include "measure/measure.h"
#include "measure/pathline.h"
#include "measure/register.h"
#include "measure/roll_pin.h"
#include "measure/run_state.h"
#include "measure/threads.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/pixels.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace app {
namespace {

// Draws the current measurement mode's progress afresh on each call, working from stored points
// and result getters. Measure_DrawOverlay reads the point count n and the mode, then hands n to
// one helper per family of modes. Points 0 to n-1 are clicked and point n follows the cursor, so a
// helper's tests on n decide how much of the construction can already be shown. Stored points and
// datums are brought into image pixels before any geometry is done on them.
// Measure_RegisterOverlayRows has to run once to connect the drawing to the display.
const MeasurementSettings& S() { return Measure_Settings(); }

// The line parameters belong to the target buffer, not to this struct: a call to Primary or
// Secondary holds for whatever is drawn there next, until the other is called. Moving a pen call
// past a drawing call therefore changes that drawing's look. The preferences are read again at
// each call, so an edited setting shows at the next redraw.
struct Pen {
  ImageBuffer* target;
  void Primary() const {
    const LineParameters p = GeneralPreferences_Get().primary;
    NXR_DrawingSetLineParameters(target, &p);
  }
  void Secondary() const {
    const LineParameters p = GeneralPreferences_Get().secondary;
    NXR_DrawingSetLineParameters(target, &p);
  }
};

// A stored point back in image pixels; conversions are skipped while live
// video runs.
NXR_POINT_2Df ToImage(NXR_POINT_2Df p) {
  if (!Session_IsLiveVideoOn()) Measure_StagePointToImage(&p);
  return p;
}

// Datum numbers are 1-based while the conversion takes a 0-based table index, so datum 3 converts
// with index 2. An undefined datum starts from (0, 0) instead of stopping the drawing. The record
// is copied into p, so the conversion leaves the table as it was.
NXR_POINT_2Df DatumOnImage(int number) {
  const DatumRecord* r = ProgTbx_DefinedDatum(number);
  NXR_POINT_2Df p = r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
  if (!Session_IsLiveVideoOn()) Measure_DatumToCurrentImage(&p, number - 1);
  return p;
}

// The i-th point of a General page mode on the image: a click, or the
// listed datum when the mode is defined by datums.
NXR_POINT_2Df GeneralPoint(int i) {
  // Datums take precedence over clicks, and i then indexes the settings list, whose entries are
  // datum numbers and not points. Callers can ask for any listed point at once in that case,
  // whatever the click count.
  const MeasurementSettings& s = S();
  return s.generalDefineUsingDatums ? DatumOnImage(s.generalDatums[i]) : ToImage(Measure_Point(i));
}

// The same choice made from the second set of fields, which the parallelism family and the roll
// pins use. The two sets are independent, so a helper must stay with the one its mode belongs to.
NXR_POINT_2Df MiscPoint(int i) {
  const MeasurementSettings& s = S();
  return s.miscDefineUsingDatums ? DatumOnImage(s.miscDatums[i]) : ToImage(Measure_Point(i));
}

void Plus(ImageBuffer* t, NXR_POINT_2Df p) { NXR_DrawPlusMarker(t, p); }

// Pluses at the first `count` points of the mode: clicks up to the
// tentative one, or every listed datum.
void Pluses(const Pen& pen, int clicked, bool misc) {
  const MeasurementSettings& s = S();
  pen.Primary();
  const bool datums = misc ? s.miscDefineUsingDatums : s.generalDefineUsingDatums;
  if (datums) {
    // The count comes from the settings record, so it is clamped before it indexes the fixed-size
    // list: -2 draws nothing, and a count above the list size stops at the last entry.
    const int count = std::min(std::max(misc ? s.miscNumberOfDatums : s.generalNumberOfDatums, 0),
                               kSettingsDatumListSize);
    for (int i = 0; i < count; ++i) Plus(pen.target, DatumOnImage(misc ? s.miscDatums[i] : s.generalDatums[i]));
    return;
  }
  // The bound is inclusive because point n is the tentative one under the cursor: n = 0 draws one
  // plus, n = 2 draws three.
  for (int i = 0; i <= clicked; ++i) Plus(pen.target, ToImage(Measure_Point(i)));
}

void Segment(ImageBuffer* t, NXR_POINT_2Df a, NXR_POINT_2Df b) { NXR_DrawLine(t, a, b); }

// The line is computed against the current image, not the buffer being drawn on, so both points
// must already be in image pixels. The status is dropped and the returned line is used as it
// comes.
NormalFormLine Through(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  return NXR_MeasurementComputeParamsOfLineThroughTwoPoints(App_CurrentImage(), a, b, &st);
}

// Gives the line through p that is parallel or perpendicular to the given one. One flag covers
// both cases, which lets the parallelism and perpendicularity modes share all the drawing code
// that follows from it.
NormalFormLine Related(bool parallel, NormalFormLine line, NXR_POINT_2Df p) {
  int st = 0;
  return parallel ? NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(App_CurrentImage(), p,
                                                                                           line, &st)
                  : NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(App_CurrentImage(),
                                                                                                p, line, &st);
}

// The point of the line nearest to p. A segment from p to this point is the perpendicular
// distance, which is how the related-line modes show their result.
NXR_POINT_2Df Foot(NormalFormLine line, NXR_POINT_2Df p) {
  int st = 0;
  return NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(App_CurrentImage(), line, p, &st);
}

void Across(ImageBuffer* t, NormalFormLine line) { NXR_MeasurementDrawLineAcrossEntireImage(t, line); }

// Drops the fraction toward zero, where Rounded goes to the nearest pixel: 10.7 becomes 10 here
// and 11 there, and -0.7 becomes 0 here and -1 there. The two can place the same box corner one
// pixel apart, so they are not interchangeable.
NXR_POINT_2Di Truncated(NXR_POINT_2Df p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
NXR_POINT_2Di Rounded(NXR_POINT_2Df p) {
  return {static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))};
}

// Takes a 1-based line number and draws nothing when that line is undefined. The normal form is
// built as a local copy, so moving it into the current image's frame does not alter the saved
// line.
void SavedLineAcross(ImageBuffer* t, int number) {
  const LineRecord* r = Measure_DefinedLine(number);
  if (!r) return;
  NormalFormLine line{r->distance, r->angle};
  if (!Session_IsLiveVideoOn()) Measure_LineToCurrentImage(&line, number - 1);
  Across(t, line);
}

void DrawDistances(const Pen& pen, int n) {
  const MeasurementSettings& s = S();
  ImageBuffer* t = pen.target;
  // With datums all points are known from the start, so each stage test below reads "n has got far
  // enough, or d".
  const bool d = s.generalDefineUsingDatums;
  int st = 0;
  const int w = NXR_GetImageWidth(t, &st), h = NXR_GetImageHeight(t, &st);
  switch (s.mode) {
    case kModePointToPoint:
      pen.Primary();
      Plus(t, GeneralPoint(0));
      if (n >= 1 || d) {
        Plus(t, GeneralPoint(1));
        pen.Secondary();
        Segment(t, GeneralPoint(0), GeneralPoint(1));
      }
      return;
    case kModeHorizontal:
    case kModeVertical: {
      pen.Secondary();
      const bool horizontal = s.mode == kModeHorizontal;
      // While the first point is being placed there is one line, under the cursor; from n = 1
      // there are two.
      for (int i = 0; i < ((n >= 1 || d) ? 2 : 1); ++i) {
        const NXR_POINT_2Df p = GeneralPoint(i);
        // A horizontal distance lies between two vertical lines, so the point's x is kept and the
        // line runs over the full height, rows 0 to h - 1. The vertical mode does the same with y
        // and the width.
        if (horizontal) Segment(t, {p.x, 0}, {p.x, static_cast<float>(h - 1)});
        else Segment(t, {0, p.y}, {static_cast<float>(w - 1), p.y});
      }
      return;
    }
    case kModeParallelLines: {
      Pluses(pen, n, false);
      if (n >= 1 || d) {
        // From n = 1 the base line turns with the cursor; from n = 2 a parallel through the third
        // point joins it.
        const NormalFormLine line = Through(GeneralPoint(0), GeneralPoint(1));
        Across(t, line);
        if (n >= 2 || d) Across(t, Related(true, line, GeneralPoint(2)));
      }
      return;
    }
    case kModeThreePointAngle:
      Pluses(pen, n, false);
      pen.Secondary();
      if (n >= 1 || d) Segment(t, GeneralPoint(0), GeneralPoint(1));
      // Point 1 is the vertex: both arms meet there, the first shown from n = 1 and the second
      // from n = 2.
      if (n >= 2 || d) Segment(t, GeneralPoint(1), GeneralPoint(2));
      return;
    case kModeFourPointAngle:
      // Saved lines count only when datums are not chosen. This branch returns even if a line is
      // undefined, so stored clicks are not drawn as though they defined the angle.
      if (s.generalDefineUsingLines && !d) {
        if (Measure_DefinedLine(s.generalLines[0]) && Measure_DefinedLine(s.generalLines[1])) {
          pen.Secondary();
          SavedLineAcross(t, s.generalLines[0]);
          SavedLineAcross(t, s.generalLines[1]);
        }
        return;
      }
      Pluses(pen, n, false);
      pen.Secondary();
      if (n >= 1 || d) Segment(t, GeneralPoint(0), GeneralPoint(1));
      // The second arm needs points 2 and 3. At n = 2 the third point shows as a plus alone.
      if (n >= 3 || d) Segment(t, GeneralPoint(2), GeneralPoint(3));
      return;
    case kModeTwoPointAngle:
      if (s.generalDefineUsingLines && !d) {
        pen.Secondary();
        SavedLineAcross(t, s.generalLines[0]);
        return;
      }
      Pluses(pen, n, false);
      pen.Secondary();
      if (n >= 1 || d) Segment(t, GeneralPoint(0), GeneralPoint(1));
      return;
    default: return;
  }
}

// Points 0 and 1 define the base line a, and the later points give the places where lines parallel
// or perpendicular to it are laid. The plain modes use points 2 and 3 directly; the midline modes
// use the midpoints of pairs 2-3 and 4-5. In both, the secondary segment at the end is the
// measured distance.
void DrawRelated(const Pen& pen, int n) {
  const MeasurementSettings& s = S();
  ImageBuffer* t = pen.target;
  const bool md = s.miscDefineUsingDatums;
  const bool parallel = s.mode == kModeParallelism || s.mode == kModeMidlineParallelism;
  Pluses(pen, n, true);
  if (n < 1 && !md) return;
  const NormalFormLine a = Through(MiscPoint(0), MiscPoint(1));
  if (s.mode == kModeParallelism || s.mode == kModePerpendicularity) {
    if (s.useProjectedPointMethod != 1) {
      // Without the projected point, the construction waits for n = 4, when all four points are
      // clicked. The projected method below already starts at n = 3 and follows the cursor with
      // its fourth point.
      if (n < 4 && !md) return;
      const NXR_POINT_2Df p4 = MiscPoint(3);
      const NormalFormLine c = Related(parallel, a, MiscPoint(2));
      Across(t, c);
      Across(t, Related(parallel, a, p4));
      pen.Secondary();
      Segment(t, p4, Foot(c, p4));
      return;
    }
    if (n < 3 && !md) return;
    const NXR_POINT_2Df p3 = MiscPoint(2), p4 = MiscPoint(3);
    const NormalFormLine c = Related(parallel, a, p3);
    int st = 0;
    // The stored distance is multiplied by the linear unit factor first, because the transform
    // expects current units and returns pixels.
    const float d = NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(
        App_CurrentImage(), s.projectedPointDistance * Units_GetLinearFactor(Units_GetLinearUnit()), &st);
    NXR_POINT_2Df r = p3;
    // The fourth point gives a direction only; the distance along it is d. With p3 = (100, 100),
    // p4 = (103, 104) and d = 50, r is (130, 140). If the two coincide there is no direction, so r
    // stays at p3, which lies on c, and the final segment shrinks to nothing.
    if (std::fabs(p4.x - p3.x) > 1e-10f || std::fabs(p4.y - p3.y) > 1e-10f) {
      const float angle = std::atan2(p4.y - p3.y, p4.x - p3.x);
      r = {p3.x + d * std::cos(angle), p3.y + d * std::sin(angle)};
      Plus(t, r);
    }
    Across(t, c);
    pen.Secondary();
    Segment(t, r, Foot(c, r));
    return;
  }
  Across(t, a);
  if (n < 3 && !md) return;
  const NXR_POINT_2Df p3 = MiscPoint(2), p4 = MiscPoint(3);
  // The midpoint appears from n = 3, while the second point of its pair is still under the cursor,
  // and moves with it at half speed.
  const NXR_POINT_2Df m1{(p3.x + p4.x) * 0.5f, (p3.y + p4.y) * 0.5f};
  Plus(t, m1);
  if (n < 5 && !md) return;
  const NXR_POINT_2Df p5 = MiscPoint(4), p6 = MiscPoint(5);
  const NXR_POINT_2Df m2{(p5.x + p6.x) * 0.5f, (p5.y + p6.y) * 0.5f};
  Plus(t, m2);
  // The related lines show only on the finished measurement.
  if (n < 6 && !md) return;
  const NormalFormLine r1 = Related(parallel, a, m1);
  Across(t, r1);
  Across(t, Related(parallel, a, m2));
  pen.Secondary();
  Segment(t, m2, Foot(r1, m2));
}

void DrawCalipers(const Pen& pen, int n) {
  ImageBuffer* t = pen.target;
  const bool error = Measure_HasCalipersError();
  const NXR_POINT_2Df e1 = ToImage(Measure_GetCaliperPoint1()), e2 = ToImage(Measure_GetCaliperPoint2());
  // Once both clicks are in, the search arrows give way to the two found edges and the segment
  // between them.
  if (n >= 2) {
    pen.Primary();
    Plus(t, e1);
    Plus(t, e2);
    pen.Secondary();
    Segment(t, e1, e2);
    return;
  }
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0));
  pen.Primary();
  Plus(t, p1);
  // One error flag covers both edges, so neither is shown while it is set; the clicked points are
  // drawn regardless.
  if (!error) Plus(t, e1);
  if (n != 1) return;
  const NXR_POINT_2Df p2 = ToImage(Measure_Point(1));
  Plus(t, p2);
  if (!error) Plus(t, e2);
  const NXR_POINT_2Df m{(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f};
  pen.Secondary();
  const bool inward = S().mode == 30 || S().mode == 32;
  if (inward) {
    // Argument order sets the arrow's direction. For p1 = (10, 20) and p2 = (50, 40), modes 30 and
    // 32 pass the midpoint (30, 30) first and the click second; the other caliper modes pass them
    // the other way round.
    NXR_DrawLineArrowF(t, m, p1);
    NXR_DrawLineArrowF(t, m, p2);
  } else {
    NXR_DrawLineArrowF(t, p1, m);
    NXR_DrawLineArrowF(t, p2, m);
  }
}

void DrawLineWidth(const Pen& pen, int n) {
  ImageBuffer* t = pen.target;
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0)), p2 = ToImage(Measure_Point(1));
  if (n == 0) {
    pen.Primary();
    Plus(t, p1);
    return;
  }
  NXR_DrawRectangle(t, Truncated(p1), Truncated(p2));
  if (n < 2 || Measure_HasLineWidthError()) return;
  ImageBuffer* current = App_CurrentImage();
  // The region and the trace drawing work on a measurement structure attached to the current
  // image. It is obtained here and destroyed at the end, and the earlier returns come before it,
  // so they leave nothing to release.
  if (!Measure_EnsureStructure(current)) return;
  const NXR_POINT_2Df a = Measure_ImagePoint(0), b = Measure_ImagePoint(1);
  // The x values are taken from a then b, but the y values from b then a: a = (10, 20) and b =
  // (90, 60) give {10, 60, 90, 20}.
  const ROI roi{static_cast<int>(a.x), static_cast<int>(b.y), static_cast<int>(b.x), static_cast<int>(a.y)};
  NXR_MeasurementSetROI(current, &roi);
  NXR_MeasurementDrawTraceIndirect(current, t, Measure_GetLineWidthResult(), 0);
  NXR_MeasurementDestroyStructure(current);
}

void DrawTrace(const Pen& pen, int n, bool vertical) {
  ImageBuffer* t = pen.target;
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0)), p2 = ToImage(Measure_Point(1));
  pen.Primary();
  if (n == 0) {
    Plus(t, p1);
    return;
  }
  if (n == 1) {
    NXR_DrawRectangle(t, Rounded(p1), Rounded(p2));
    return;
  }
  if (Measure_HasTraceWidthError()) return;
  for (NXR_POINT_2Df e : {Measure_GetTraceWidthPoint1(), Measure_GetTraceWidthPoint2()}) {
    e = ToImage(e);
    // A vertical trace has edges at constant x, so the edge supplies x and the clicked box
    // supplies the y extent; the horizontal case swaps the roles.
    if (vertical) Segment(t, {e.x, p1.y}, {e.x, p2.y});
    else Segment(t, {p1.x, e.y}, {p2.x, e.y});
  }
}

void DrawThresholdedCircle(const Pen& pen, int n) {
  ImageBuffer* t = pen.target;
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0));
  if (n == 0) {
    pen.Primary();
    Plus(t, p1);
    return;
  }
  if (n == 1) {
    NXR_DrawRectangle(t, Truncated(p1), Truncated(ToImage(Measure_Point(1))));
    return;
  }
  if (!Measure_HasThresholdedCircleError()) {
    const CircleRecord c = Measure_GetThresholdedCircle();
    NXR_DrawCircle(t, {c.centerX, c.centerY}, c.radius);
  }
  // Reached once both corners are in, whether or not a circle was found. The stages before that
  // return earlier and leave the structure alone.
  NXR_MeasurementDestroyStructure(App_CurrentImage());
}

// Each listed pixel (x + y * width, y the row from the bottom) set to the
// fill colour.
void PaintRegion(ImageBuffer* t) {
  const int* list = Measure_GetRegionPixels();
  const int count = Measure_GetRegionPixelCount();
  if (!list || count <= 0) return;
  int st = 0;
  const int w = NXR_GetImageWidth(t, &st), h = NXR_GetImageHeight(t, &st);
  if (st || w <= 0) return;
  const RgbColor fill = GeneralPreferences_Get().fill;
  // The product is formed in 64 bits so a large image cannot overflow int. Entries outside the
  // target are skipped rather than written.
  const long long limit = static_cast<long long>(w) * h;
  for (int i = 0; i < count; ++i) {
    if (list[i] < 0 || list[i] >= limit) continue;
    // The target's width decodes the index, so the list must come from an image equally wide. At
    // width 640, entry 1925 is x = 5, y = 3.
    NXR_SetPixelColor(t, {list[i] % w, list[i] / w}, fill);
  }
}

// The box, then once measured the edge profiles joined scan line to scan
// line, the crests and roots, and the pitch lines on the edges where they
// were found.
void DrawThreads(const Pen& pen, int n) {
  ImageBuffer* t = pen.target;
  pen.Primary();
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0));
  if (n == 0) {
    Plus(t, p1);
    return;
  }
  NXR_DrawRectangle(t, Rounded(p1), Rounded(ToImage(Measure_Point(1))));
  if (n < 2 || !Measure_IsThreadsMeasured()) return;
  const ThreadProfile* profile = Measure_GetThreadProfile();
  const ROI box = Measure_ThreadBox();
  ThreadProfile_DrawProfiles(t, profile, box);
  pen.Secondary();
  ThreadProfile_DrawFeatures(t, profile, box);
  // Pitch lines depend on the report setting of result 2, and they inherit the secondary pen set
  // above.
  if (S().threadResults[2].report == 1) ThreadProfile_DrawPitchLines(t, profile);
}

// ---- line tools, LASER profiling, roll pins, area and pathline ----------------

void DrawLineTool(const Pen& pen, int n, bool edgeBreak) {
  ImageBuffer* t = pen.target;
  const NXR_POINT_2Df p1 = ToImage(Measure_Point(0));
  pen.Primary();
  if (n == 0) {
    Plus(t, p1);
    return;
  }
  if (n == 1) {
    NXR_DrawRectangle(t, Rounded(p1), Rounded(ToImage(Measure_Point(1))));
    return;
  }
  const bool error = Measure_HasLineToolError();
  // For an edge break the found line is drawn even when the tool reports an error, so the operator
  // still sees it; the plain line finder hides it. The break point itself needs an error-free
  // result.
  if (Measure_IsLineExtremaFound() && (edgeBreak || !error))
    Segment(t, Measure_GetLineFinderPoint1(), Measure_GetLineFinderPoint2());
  if (edgeBreak && !error && Measure_IsEdgeBreakFound()) Plus(t, Measure_GetEdgeBreakPoint());
}

// The found line of a LASER box: at its x (tool 0) or y (tool 1) across
// the box's extent.
void LaserLine(ImageBuffer* t, int tool, int box, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  if (tool == 0) {
    const float x = Measure_GetLaserVerticalLineX(box);
    Segment(t, {x, a.y}, {x, b.y});
  } else {
    const float y = Measure_GetLaserHorizontalLineY(box);
    Segment(t, {a.x, y}, {b.x, y});
  }
}

void DrawLaser(const Pen& pen, int n) {
  const int tool = S().laserProfilingTool;
  if (tool != 0 && tool != 1) return;
  ImageBuffer* t = pen.target;
  NXR_POINT_2Df p[4];
  // Points 0 and 1 are the corners of the first box, 2 and 3 those of the second. All four are
  // fetched up front, but the stage tests below use none beyond point n.
  for (int i = 0; i < 4; ++i) p[i] = ToImage(Measure_Point(i));
  if (n == 0 || n == 1) {
    pen.Primary();
    if (n == 0) Plus(t, p[0]);
    else NXR_DrawRectangle(t, Rounded(p[0]), Rounded(p[1]));
    return;
  }
  pen.Secondary();
  // From n = 2 the first box's rectangle is replaced by the line found in it; the second box goes
  // through the same change at n = 4.
  LaserLine(t, tool, 0, p[0], p[1]);
  pen.Primary();
  if (n == 2) {
    Plus(t, p[2]);
    return;
  }
  NXR_DrawRectangle(t, Rounded(p[2]), Rounded(p[3]));
  if (n >= 4) {
    pen.Secondary();
    LaserLine(t, tool, 1, p[2], p[3]);
  }
}

void DrawPin(ImageBuffer* t, CircleRecord c) {
  // Only the centre is converted: the frames differ by a displacement, which leaves the radius
  // unchanged. Callers must pass a stage-referenced circle, or the shift would be applied twice.
  const NXR_POINT_2Df centre = ToImage({c.centerX, c.centerY});
  NXR_DrawCircle(t, centre, c.radius);
  Plus(t, centre);
}

// A flank: a segment once its pin's four points are in, else the line
// across the image.
void Flank(ImageBuffer* t, NXR_POINT_2Df a, NXR_POINT_2Df b, bool segment) {
  if (segment) Segment(t, a, b);
  else Across(t, Through(a, b));
}

// The meaning of n depends on the definition: with saved lines it counts one step per pin,
// otherwise it counts eight points, 0 to 3 for pin 1 and 4 to 7 for pin 2, two per flank. Pin 1 is
// drawn inside either branch, pin 2 and the result after them.
void DrawRollPin(const Pen& pen, int n) {
  const MeasurementSettings& s = S();
  ImageBuffer* t = pen.target;
  const bool datums = s.miscDefineUsingDatums, lines = s.miscDefineUsingLines;
  if (lines) {
    if (Measure_DefinedLine(s.miscLines[0]) && Measure_DefinedLine(s.miscLines[1])) {
      pen.Secondary();
      if (n < 1) {
        SavedLineAcross(t, s.miscLines[0]);
        SavedLineAcross(t, s.miscLines[1]);
      }
    }
    if (Measure_IsRollPin1Located()) DrawPin(t, Measure_GetRollPin1Circle());
    if (n < 1) return;
    if (Measure_DefinedLine(s.miscLines[2]) && Measure_DefinedLine(s.miscLines[3])) {
      pen.Secondary();
      if (n < 2) {
        SavedLineAcross(t, s.miscLines[2]);
        SavedLineAcross(t, s.miscLines[3]);
      }
    }
  } else {
    NXR_POINT_2Df p[8];
    for (int i = 0; i < 8; ++i) p[i] = MiscPoint(i);
    pen.Primary();
    if (datums) {
      for (const NXR_POINT_2Df& q : p) Plus(t, q);
    } else if (n < 8) {
      // From n = 4 the first pin's pluses are dropped: n = 5 marks points 4 and 5, and n = 8 marks
      // none.
      for (int i = n < 4 ? 0 : 4; i <= n && i < 8; ++i) Plus(t, p[i]);
    }
    if (!datums && n < 1) return;
    Flank(t, p[0], p[1], n >= 4 || datums);
    // At n = 2 the second flank has just one point, under the cursor, so a line through it must
    // wait for n = 3. The test on n = 6 does the same for the last flank.
    if (!datums && n <= 2) return;
    Flank(t, p[2], p[3], n >= 4 || datums);
    if (Measure_IsRollPin1Located()) DrawPin(t, Measure_GetRollPin1Circle());
    if (!datums && n <= 4) return;
    Flank(t, p[4], p[5], n >= 8 || datums);
    if (!datums && n <= 6) return;
    Flank(t, p[6], p[7], n >= 8 || datums);
  }
  if (!Measure_IsRollPin1Located() || !Measure_IsRollPin2Located()) return;
  const CircleRecord c1 = Measure_GetRollPin1Circle(), c2 = Measure_GetRollPin2Circle();
  DrawPin(t, c2);
  NXR_POINT_2Df a = ToImage({c1.centerX, c1.centerY}), b = ToImage({c2.centerX, c2.centerY});
  // These copies carry centres in image pixels for the point searches below, while c1 and c2 stay
  // stage-referenced because DrawPin converts for itself.
  CircleRecord i1 = c1, i2 = c2;
  i1.centerX = a.x;
  i1.centerY = a.y;
  i2.centerX = b.x;
  i2.centerY = b.y;
  if (s.rollPinReturnResult == 1) {
    // Takes the point of each circle furthest from the other's centre. For centres (0, 0) and
    // (100, 0) with radii of 10, the segment runs from (110, 0) to (-10, 0), length 120. Setting 2
    // gives (90, 0) to (10, 0), length 80, and other values keep the centres, length 100.
    const NXR_POINT_2Df fa = NXR_MeasurementFindFurthestPointOnCircle(t, &i2, a);
    b = NXR_MeasurementFindFurthestPointOnCircle(t, &i1, b);
    a = fa;
  } else if (s.rollPinReturnResult == 2) {
    const NXR_POINT_2Df ca = NXR_MeasurementFindClosestPointOnCircle(t, &i2, a);
    b = NXR_MeasurementFindClosestPointOnCircle(t, &i1, b);
    a = ca;
  }
  pen.Secondary();
  Plus(t, a);
  Plus(t, b);
  Segment(t, a, b);
}

void PaintMask(ImageBuffer* t, const std::uint8_t* mask, RgbColor colour) {
  if (!mask) return;
  int st = 0;
  const int w = NXR_GetImageWidth(t, &st), h = NXR_GetImageHeight(t, &st);
  // The masks were sized from the image at the start; draw what both share.
  const int mw = AreaTool_MaskWidth(), mh = AreaTool_MaskHeight();
  for (int y = 0; y < std::min(h, mh); ++y) {
    // The row step is the mask's own width, not the target's; using the target's would skew the
    // picture when the sizes differ. The cast comes before the product so it is formed in size_t.
    const std::uint8_t* row = mask + static_cast<size_t>(y) * mw;
    for (int x = 0; x < std::min(w, mw); ++x)
      if (row[x]) NXR_SetPixelColor(t, {x, y}, colour);
  }
}

void DrawArea(const Pen& pen) {
  ImageBuffer* t = pen.target;
  PaintMask(t, AreaTool_SegmentMask(), GeneralPreferences_Get().secondary.color);
  // Painted after the segment mask, so the outline colour wins where both masks are set.
  PaintMask(t, AreaTool_OutlineMask(), GeneralPreferences_Get().primary.color);
  if (AreaTool_IsClosed()) return;
  pen.Primary();
  Plus(t, AreaTool_LastPoint());
}

// The path grows in the current image itself; before the first click the
// target shows the image as it was, with the path's start under the cursor.
void DrawPathline(int n, ImageBuffer* target) {
  ImageBuffer* current = App_CurrentImage();
  const Pen onCurrent{current};
  if (n == 0) {
    ImageBuffer* backup = Pathline_BackupImage();
    if (!backup) return;
    // The copy is skipped when the target is the backup itself. A failed copy is reported and ends
    // the drawing before the start marker.
    if (target != backup && NXR_CopyImage(target, backup) != 0) {
      App_MessageBox(App_MainWindow(), "Error copying image data.", "ERROR!", 0);
      return;
    }
    if (current) onCurrent.Primary();
    Plus(target, ToImage(Pathline_PreviousPoint()));
    return;
  }
  if (!current) return;
  onCurrent.Primary();
  // Just the newest segment is drawn, since earlier ones remain in the current image's pixels.
  Segment(current, ToImage(Pathline_PreviousPoint()), ToImage(Pathline_CurrentPoint()));
}

}  // namespace

void Measure_DrawOverlay(ImageBuffer* image) {
  if (!image) return;
  const Pen pen{image};
  const int n = Measure_GetPointCount();
  const int mode = S().mode;
  switch (mode) {
    case kModePointToPoint:
    case kModeHorizontal:
    case kModeVertical:
    case kModeParallelLines:
    case kModeThreePointAngle:
    case kModeFourPointAngle:
    case kModeTwoPointAngle: DrawDistances(pen, n); return;
    case kModePointRadius:
    case kModePointDiameter:
      Pluses(pen, n, false);
      if ((n >= 2 || S().generalDefineUsingDatums) && Measure_IsCircleFitted()) {
        // A copy is taken because the centre is moved into image pixels before drawing; the stored
        // fit must stay stage-referenced for the next redraw.
        CircleRecord c = Measure_GetPointBasedCircle();
        NXR_POINT_2Df centre = ToImage({c.centerX, c.centerY});
        c.centerX = centre.x;
        c.centerY = centre.y;
        NXR_MeasurementDrawCircle(image, &c);
      }
      return;
    case kModeLineWidth: DrawLineWidth(pen, n); return;
    case kModeVerticalTrace: DrawTrace(pen, n, true); return;
    case kModeHorizontalTrace: DrawTrace(pen, n, false); return;
    case kModeThresholdedDiameter:
    case kModeThresholdedRadius: DrawThresholdedCircle(pen, n); return;
    case kModeEquivalentDiameter:
    case kModeEquivalentRadius:
      if (n == 0) {
        pen.Primary();
        Plus(image, ToImage(Measure_Point(0)));
      } else {
        PaintRegion(image);
      }
      return;
    case kModeParallelism:
    case kModePerpendicularity:
    case kModeMidlineParallelism:
    case kModeMidlinePerpendicularity: DrawRelated(pen, n); return;
    case kModeMarkerToMarker: Measure_DrawMarkerToMarkerOverlay(image); return;
    case kModeThreads: DrawThreads(pen, n); return;
    case kModeLineFinder: DrawLineTool(pen, n, false); return;
    case kModeEdgeBreak: DrawLineTool(pen, n, true); return;
    case kModeLaser: DrawLaser(pen, n); return;
    case kModeRollPin: DrawRollPin(pen, n); return;
    case kModeArea: DrawArea(pen); return;
    case kModePathline: DrawPathline(n, image); return;
    default:
      // The caliper modes form a contiguous range, so they are caught here by a range test rather
      // than by case labels.
      if (mode >= kModeCalipersFirst && mode <= kModeCalipersLast) DrawCalipers(pen, n);
      return;
  }
}

void Measure_RegisterOverlayRows() {
  OverlayRow measuring;
  measuring.holds = [] { return Measure_IsMeasuring(); };
  measuring.draw = [](ImageBuffer* buffer) { Measure_DrawOverlay(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kMeasuring, measuring);
  // The variant that acts only during a measurement is registered, so the display may call it
  // without checking the mode first.
  Display_SetMeasurementAbort(&Measure_AbortIfMeasuring);
}

}  // namespace app
