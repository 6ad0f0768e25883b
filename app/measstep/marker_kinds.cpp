// The 22 marker kinds of the marker-to-marker tool: each finds one point
// of the program image (an edge point, a datum, a fixed position, where
// lines meet, a circle's centre, a thresholded object's centre, a grayscale
// extreme, or a point derived from marker #1 and a line or circle), draws
// it on the main image and stores it for the result.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/session.h"
#include "datums/datum_table.h"
#include "imagecmds/imagecmds.h"
#include "measstep/frame.h"
#include "measstep/marker_fields.h"
#include "measstep/markers.h"
#include "measstep/measstep.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "measure/markers.h"
#include "nxr/blob.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Passed both to the grayscale finders and to the blob analysis, so the two kinds of search judge
// pixels by the same variable.
constexpr int kLuminance = 3;
constexpr std::size_t kFixedTextBytes = 80;  // the record's fixed-position fields
constexpr const char* kNoIntersection =
    "Error finding the point of intersection of two lines for the Measurement operation.";
constexpr const char* kNoLine = "Error computing line passing through points.";
constexpr const char* kNoClosestPoint = "Error computing the closest point on the line.";
constexpr const char* kNoFittedCircle = "Error computing best-fit circle for Measurement operation.";

// What one marker leaves behind after its function returns. The position carries its own `set`
// flag; the working ROI has none and keeps its last value until the marker next moves ROIs.
struct Stored {
  MeasMarkerPosition position;
  PixelRoi workingRoi{};
};
// Slot 0 is marker #1, slot 1 marker #2. Marker #2's derived kinds read slot 0, so marker #1's
// function has to run first within a step.
Stored gStored[2];

// One marker's inputs as its kinds read them: counts and choices within
// what the record holds, entries never set (0) read as the page shows them.
// Numbers outside the tables stay as they are: the tables refuse them.
struct MarkerInputs {
  // Always 0 or 1 after ReadInputs, because it also indexes gStored.
  int marker = 0, kind = 0;
  int definedUsing = kMeasByRois;
  int roiCount = 0, datumCount = 0;
  NXR_POINT_2Df segmentStart{}, segmentEnd{};
  float magnitude = 0;
  GrayscaleRange range{};
  // Only the value 1 selects the stage-origin location; Datum treats anything else as the datum's
  // present place.
  int stageOrigin = 0;  // of datum entry 1, the datum kind's
  std::array<PixelRoi, kMeasMaxRois> rois{};
  std::array<int, kMeasMaxRois> datums{}, lines{};
};

// Copies the record into plain values, so the kinds never write to the step and can index their
// arrays without checking again. Any nonzero marker becomes 1, matching how the accessor chooses
// its fields.
MarkerInputs ReadInputs(const StepMeasSettings& s, int marker) {
  // The accessor hands out references for the page to edit; a run only reads them.
  const MarkerRecordFields f = ProgTbxMeas_MarkerFields(const_cast<StepMeasSettings&>(s), marker);
  MarkerInputs in;
  in.marker = marker == 0 ? 0 : 1;
  in.kind = f.kind;
  // A choice outside the known range is pulled to the nearest end, so the kinds only have to tell
  // three cases apart.
  in.definedUsing = std::clamp<int>(f.definedUsing, kMeasByRois, kMeasByLines);
  // The counts later bound loops over arrays of kMeasMaxRois entries. A negative count becomes 0
  // and an oversized one stops at the array size.
  in.roiCount = std::clamp<int>(f.roiCount, 0, kMeasMaxRois);
  in.datumCount = std::clamp<int>(f.datumCount, 0, kMeasMaxRois);
  in.segmentStart = {static_cast<float>(f.startX), static_cast<float>(f.startY)};
  in.segmentEnd = {static_cast<float>(f.endX), static_cast<float>(f.endY)};
  in.magnitude = f.edgeMagnitude;
  in.range = {f.grayMinimum, f.grayMaximum};
  in.stageOrigin = f.origins[0];
  for (size_t i = 0; i < in.rois.size(); ++i) {
    in.rois[i] = PixelRoi{f.left[i], f.top[i], f.right[i], f.bottom[i]};
    in.datums[i] = f.datums[i] == 0 ? 1 : f.datums[i];
    in.lines[i] = f.lines[i] == 0 ? static_cast<int>(i) + 1 : f.lines[i];
  }
  return in;
}

// One run of one marker function.
struct MarkerRun {
  // Lives for one call of Run. Its `failed` flag gathers the failures of the whole body, and Store
  // reads it at the end to decide whether the position counts.
  MeasFrame frame;
  const StepMeasSettings* s = nullptr;
  MarkerInputs f;
  // The function's first drawing puts the program image into the main
  // image; marker #2 draws over what marker #1 left.
  bool refreshes = false;
};

using KindBody = void (*)(MarkerRun&);

// Common entry of all the marker functions: it opens the frame, reads the marker's inputs, sets up
// the drawing state and hands over to the body. An index outside the step table returns before
// anything is touched, so the stored position stays as it was.
void Run(int index, float k, int marker, KindBody body) {
  if (index < 0 || index >= kMaxSteps) return;
  MarkerRun r;
  r.frame = ProgTbxMeas_OpenFrame(index, k);
  r.s = &r.frame.step->settings.meas;
  r.f = ReadInputs(*r.s, marker);
  // Marker #1 normally starts from a fresh copy of the program image. For kinds 16 and 18 it does
  // not, and their marks go over whatever the main image already shows.
  r.refreshes = marker == 0 && r.f.kind != 16 && r.f.kind != 18;
  r.frame.drawnRois = r.refreshes ? 0 : 1;  // the first ROI drawn copies only when the marker refreshes
  body(r);
}

// The position found; it counts as set by this step only when nothing
// failed on the way.
void Store(MarkerRun& r, NXR_POINT_2Df p, bool found = true) {
  // The point is written even after a failure, with `set` at 0, so readers must look at `set`
  // before using the coordinates. A body that returns without calling Store leaves the slot alone,
  // which reads as not set once ProgTbxMeas_BeginMarkerStep has cleared it.
  gStored[r.f.marker].position = MeasMarkerPosition{p, found && !r.frame.failed ? 1 : 0};
}

// Marker #1's position for the kinds derived from it; what it stands on
// must come from this step too.
NXR_POINT_2Df MarkerOne(MarkerRun& r) {
  // A missing marker #1 fails the run but does not stop it: the old point is still returned so the
  // body can finish, and Store then records the result as not set.
  if (!gStored[0].position.set) r.frame.failed = 1;
  return gStored[0].position.point;
}

// ---- marks -------------------------------------------------------------------

void CopyForMarks(MarkerRun& r) {
  // Has to come before a kind's first mark, since the copy replaces the whole main image. The
  // status goes to a reporter that is not given the frame, so a failed drawing does not undo a
  // good measurement.
  if (r.frame.display && r.refreshes)
    ProgTbxMeas_ReportStatus(NXR_CopyImage(r.frame.main, r.frame.program), "Error copying image data.");
}

void MarkPoint(MarkerRun& r, NXR_POINT_2Df p) {
  if (r.frame.display) ProgTbxMeas_DrawPoint(r.frame, p);
}

void MarkLine(MarkerRun& r, NormalFormLine line) {
  if (r.frame.display)
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(r.frame.main, line),
                             "Error drawing line between the two points for the Measurement operation.");
}

void MarkCircle(MarkerRun& r, const CircleRecord& circle) {
  if (r.frame.display)
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawCircle(r.frame.main, &circle), "Error drawing circle.");
}

// ---- inputs ------------------------------------------------------------------

using Points = std::array<NXR_POINT_2Df, kMeasMaxRois>;

// The marker's ROIs 1..n moved by the step's registration; the last one
// becomes the marker's working ROI.
void MovedRois(MarkerRun& r, PixelRoi* rois, int n) {
  // `n` must not exceed kMeasMaxRois; callers pass 1 or a clamped count. All ROIs go to the
  // registration in one call, and only the moved copies are searched, so the record keeps the
  // taught positions.
  for (int i = 0; i < n; ++i) rois[i] = r.f.rois[static_cast<size_t>(i)];
  ProgTbxMeas_RegisterRois(r.frame, rois, n);
  if (n > 0) gStored[r.f.marker].workingRoi = rois[n - 1];
}

// P1..Pn: edge points of ROIs 1..n, or the marker's datums 1..n where they
// lie now.
void GatherPoints(MarkerRun& r, bool byDatums, int n, Points& p) {
  // Entries past `n` are left untouched, which is why callers start from a zeroed array.
  n = std::clamp(n, 0, kMeasMaxRois);
  if (byDatums) {
    // Read once, so that all points of one gathering are placed with the same stage travel.
    const MeasStageTravel travel = ProgTbxMeas_StageTravel();
    bool all = true;
    for (int i = 0; i < n; ++i) {
      int defined = 0;
      p[static_cast<size_t>(i)] =
          ProgTbxMeas_DatumPoint(travel, r.f.datums[static_cast<size_t>(i)], &defined);
      // The loop goes on after an undefined datum, so several missing ones still give a single
      // report below.
      all = all && defined;
    }
    if (!all) ProgTbxMeas_Fail(r.frame, "Datum is not defined.");
    for (int i = 0; i < n; ++i) MarkPoint(r, p[static_cast<size_t>(i)]);
    return;
  }
  PixelRoi rois[kMeasMaxRois];
  MovedRois(r, rois, n);
  // Searched in ROI order: the first ROI drawn may bring in the program image, and later ones draw
  // over it. Unlike the datum branch, nothing is marked here.
  for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = ProgTbxMeas_FindEdgePoint(r.frame, rois[i], 1);
}

// Line# lines 1..n where they lie now. An undefined one is reported with
// the numbers listed ("Line #3 or Line #4 not defined." for two).
void GatherLines(MarkerRun& r, int n, NormalFormLine* lines) {
  // Used with `n` of 1 or 2, as the message names at most two lines. With two, both numbers are
  // listed even if only one is undefined, because the loop keeps no record of which one it was.
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  bool all = true;
  for (int i = 0; i < n; ++i) {
    int defined = 0;
    ProgTbxMeas_SavedLine(travel, r.frame.main, r.f.lines[static_cast<size_t>(i)], &lines[i], &defined);
    all = all && defined;
  }
  if (all) return;
  std::string text = "Line #" + std::to_string(r.f.lines[0]);
  if (n > 1) text += " or Line #" + std::to_string(r.f.lines[1]);
  ProgTbxMeas_Fail(r.frame, (text + " not defined.").c_str());
}

// ---- geometry ----------------------------------------------------------------

NormalFormLine LineThrough(MarkerRun& r, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  // The line is returned whatever the status says. A failure goes through the frame, so callers
  // can carry on and leave the verdict to Store.
  int status = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(r.frame.program, a, b, &status);
  ProgTbxMeas_Check(r.frame, status, kNoLine);
  return line;
}

NormalFormLine ParallelThrough(MarkerRun& r, NormalFormLine line, NXR_POINT_2Df q) {
  int status = 0;
  const NormalFormLine parallel =
      NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(r.frame.program, q, line, &status);
  ProgTbxMeas_Check(r.frame, status, kNoLine);
  return parallel;
}

NXR_POINT_2Df Intersection(MarkerRun& r, NormalFormLine a, NormalFormLine b) {
  // Parallel lines share no point, so the returned point means something only when the status
  // passes the check.
  int status = 0;
  const NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfTwoLines(a, b, &status);
  ProgTbxMeas_Check(r.frame, status, kNoIntersection);
  return p;
}

// The point of `line` closest to q.
NXR_POINT_2Df Foot(MarkerRun& r, NormalFormLine line, NXR_POINT_2Df q, const char* failure) {
  // The caller supplies the message because the same computation serves kinds that report its
  // failure in different words.
  int status = 0;
  const NXR_POINT_2Df p =
      NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(r.frame.program, line, q, &status);
  ProgTbxMeas_Check(r.frame, status, failure);
  return p;
}

bool FitCircle(MarkerRun& r, int n, const Points& p, const char* failure, CircleRecord* circle) {
  int status = 0;
  *circle = NXR_MeasurementComputeBestFitCircleThroughPoints(r.frame.program, n, p.data(), &status);
  // The result matters to CircleBeforeRest, which ends the kind on false. The other callers ignore
  // it and rely on the frame to keep the position from counting.
  return ProgTbxMeas_Check(r.frame, status, failure) == 1;
}

NXR_POINT_2Df Midpoint(NXR_POINT_2Df a, NXR_POINT_2Df b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

float Distance(NXR_POINT_2Df a, NXR_POINT_2Df b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The two lines of kinds 5 and 19: through P1, P2 and P3, P4, or Line# 1 and 2.
void TwoLines(MarkerRun& r, NormalFormLine* lines) {
  // Lines from the Line table need no points, so no ROI is searched and the marker's working ROI
  // is not updated.
  if (r.f.definedUsing == kMeasByLines) {
    GatherLines(r, 2, lines);
    return;
  }
  Points p{};
  GatherPoints(r, r.f.definedUsing == kMeasByDatums, 4, p);
  // The order of the entries decides the pairing: entries 1 and 2 give the first line, 3 and 4 the
  // second. Exchanging entries 2 and 3 would give two quite different lines.
  lines[0] = LineThrough(r, p[0], p[1]);
  lines[1] = LineThrough(r, p[2], p[3]);
}

// How many points a kind of variable count takes, and whether from datums.
bool ByDatums(const MarkerRun& r) { return r.f.definedUsing != kMeasByRois; }
// Kinds that use ByDatums have no Line# form, so that choice reads as datums too. With
// definedUsing at 2, datumCount 5 and roiCount 3, the count is 5.
int VariableCount(const MarkerRun& r) { return ByDatums(r) ? r.f.datumCount : r.f.roiCount; }

// ---- the kinds ---------------------------------------------------------------

void EdgePoint(MarkerRun& r) {
  PixelRoi roi;
  // Takes ROI 1 only; the record's ROI count plays no part for this kind.
  MovedRois(r, &roi, 1);
  Store(r, ProgTbxMeas_FindEdgePoint(r.frame, roi, 1));
}

// Keeps a segment end on the image the edge is searched in.
void ClampToImage(ImageBuffer* image, NXR_POINT_2Df* point) {
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status), height = NXR_GetImageHeight(image, &status);
  // A size that cannot be read leaves the point alone. The test for sizes below 1 also keeps the
  // clamps valid, since std::clamp needs its lower bound not to exceed the upper one.
  if (status != 0 || width < 1 || height < 1) return;
  // Pixel coordinates end one short of the size: on an image 640 wide, 700 becomes 639 and -5
  // becomes 0.
  point->x = std::clamp(point->x, 0.0f, static_cast<float>(width - 1));
  point->y = std::clamp(point->y, 0.0f, static_cast<float>(height - 1));
}

// Polarity 0 looks for a dark-to-light edge and 1 for light-to-dark, going from the segment's
// start to its end. Exchanging the ends would therefore change which edge matches.
void EdgeAlongSegment(MarkerRun& r, int polarity) {
  NXR_POINT_2Df ends[2] = {r.f.segmentStart, r.f.segmentEnd};
  ProgTbxMeas_RegisterPoints(r.frame, ends, 2);
  // Clamping follows the registration, since the shift can push an end that was taught inside the
  // image over its border.
  for (NXR_POINT_2Df& end : ends) ClampToImage(r.frame.program, &end);
  float strength = 0;
  int status = 0;
  const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
      r.frame.program, ends[0], ends[1], polarity, r.f.magnitude, 1, &strength, 1, 0.0f, &status);
  // No edge of the minimum magnitude is no error to report, but no position either.
  if (status != 0 && status != NXR_NO_EDGE_FOUND)
    ProgTbxMeas_Fail(r.frame, "Error finding edge point in line segment for the Measurement operation.");
  if (r.frame.display) {
    // The copy goes first, or it would wipe out the arrow. The arrow needs whole pixels, so 12.9
    // is drawn at 12, while the search above used the unrounded ends.
    CopyForMarks(r);
    const auto whole = [](NXR_POINT_2Df q) { return NXR_POINT_2Di{static_cast<int>(q.x), static_cast<int>(q.y)}; };
    ProgTbxMeas_ReportStatus(NXR_DrawLineArrow(r.frame.main, whole(ends[0]), whole(ends[1])),
                             "Error drawing line segment.");
    MarkPoint(r, p);
  }
  // A search without an edge is not reported, so the frame may show no failure. The status is
  // passed separately to keep such a point from counting as set.
  Store(r, p, status == 0);
}

void DarkToLightEdge(MarkerRun& r) { EdgeAlongSegment(r, 0); }
void LightToDarkEdge(MarkerRun& r) { EdgeAlongSegment(r, 1); }

void FixedPosition(MarkerRun& r) {
  // The position is kept as text in the record; the byte limit given to the parser is the width of
  // those fields.
  const auto text = [](const std::string& t) { return Measure_ParseDecimal(t.c_str(), kFixedTextBytes); };
  const double x = text(r.s->fixedMarkerPositionX), y = text(r.s->fixedMarkerPositionY);
  NXR_POINT_2Df p{static_cast<float>(x), static_cast<float>(y)};
  // With any other selector the two numbers are used directly as image coordinates, with no
  // scaling and no centre added.
  if (r.s->fixedPositionUnitsSelector == 0) {
    // A length from the image centre, in metres.
    const CalibrationCoefficients scale = Units_GetCurrentScale();
    // One averaged scale, in metres per pixel, serves both axes. At 1e-8 on each axis, an entered
    // 2e-6 is 200 pixels.
    const float s = (scale.X + scale.Y) * 0.5f;
    int status = 0;
    // The centre is taken in whole pixels: a width of 640 gives (640 - 1) / 2 = 319, so the 200
    // pixels above land at x = 519 before the field-of-view offset is added.
    const int w = NXR_GetImageWidth(r.frame.main, &status), h = NXR_GetImageHeight(r.frame.main, &status);
    float offsetX = 0, offsetY = 0;
    App_GetFovZeroOffsets(&offsetX, &offsetY);
    // An uncalibrated scale leaves the centre rather than dividing by zero.
    p.x = (s != 0 ? static_cast<float>(x) / s : 0.0f) + static_cast<float>((w - 1) / 2) + offsetX;
    p.y = (s != 0 ? static_cast<float>(y) / s : 0.0f) + static_cast<float>((h - 1) / 2) + offsetY;
  }
  // The fixed point follows the registration like a ROI does, so it is fixed relative to the
  // registered pattern and not to the image.
  ProgTbxMeas_RegisterPoints(r.frame, &p, 1);
  CopyForMarks(r);
  MarkPoint(r, p);
  Store(r, p);
}

void Datum(MarkerRun& r) {
  // Only the first datum entry is used, whatever the datum count says.
  const int number = r.f.datums[0];
  const DatumRecord* d = ProgTbx_DefinedDatum(number);
  // Returns before any drawing, so the main image and the stored position both stay as they are.
  if (d == nullptr) {
    ProgTbxMeas_Fail(r.frame, "Datum is not defined.");
    return;
  }
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  NXR_POINT_2Df p{};
  if (r.f.stageOrigin == 1) {
    // The datum's location taken from the stage origin.
    const auto pixels = [](float metres, float scale) { return std::fabs(scale) > 1e-10f ? metres / scale : 0.0f; };
    // Takes the datum's own stage position, turned into pixels, off its image position. With
    // currentX 300, a stage X of 2e-6 m, scaleX 1e-8 and signX 1, x is 300 - 200 = 100; with signX
    // -1 it is 500. A scale of practically zero gives no shift instead of a division by it.
    p = {d->currentX - travel.signX * pixels(d->currentStage[0], travel.scaleX),
         d->currentY - travel.signY * pixels(d->currentStage[1], travel.scaleY)};
  } else {
    int defined = 0;
    // `defined` is not looked at, because the lookup at the top has already turned away an
    // undefined number.
    p = ProgTbxMeas_DatumPoint(travel, number, &defined);
  }
  CopyForMarks(r);
  MarkPoint(r, p);
  Store(r, p);
}

void TwoLineIntersection(MarkerRun& r) {
  // Zeroed, because both lines are drawn and intersected even when an undefined Line# has left one
  // of them unfilled.
  NormalFormLine lines[2]{};
  TwoLines(r, lines);
  const NXR_POINT_2Df p = Intersection(r, lines[0], lines[1]);
  MarkLine(r, lines[0]);
  MarkLine(r, lines[1]);
  MarkPoint(r, p);
  Store(r, p);
}

void CircleCenter(MarkerRun& r) {
  // The same count sizes the gathering and the fit, so the fit never reads entries that were not
  // gathered.
  const int n = VariableCount(r);
  Points p{};
  GatherPoints(r, ByDatums(r), n, p);
  CircleRecord circle{};
  FitCircle(r, n, p, "Error computing best-fit circle.", &circle);
  MarkCircle(r, circle);
  int status = 0;
  // The centre is computed even after a failed fit; the frame already holds that failure, so the
  // point is stored as not set.
  const NXR_POINT_2Df centre = NXR_MeasurementGetCircleCenterPoint(r.frame.program, &circle, &status);
  ProgTbxMeas_Check(r.frame, status, "Error finding center point of circle.");
  MarkPoint(r, centre);
  Store(r, centre);
}

using GrayscaleFinder = NXR_POINT_2Df (*)(ImageBuffer*, int, GrayscaleRange, int*);

// The first pixel within the marker's grayscale range, scanning ROI 1 from
// the `side` ("bottommost", ...).
void GrayscaleExtreme(MarkerRun& r, GrayscaleFinder find, const char* side) {
  PixelRoi roi;
  MovedRois(r, &roi, 1);
  // ProgTbxMeas_DrawRoi is given only the frame, so the ROI has to be left there before the
  // drawing below.
  r.frame.lastRoi = roi;
  const ROI set{roi.left, roi.top, roi.right, roi.bottom};
  // The finders take no ROI argument, so the region has to be set on the image before the search.
  ProgTbxMeas_Check(r.frame, NXR_MeasurementSetROI(r.frame.program, &set),
                    "Error setting the Measurement Region Of Interest.");
  int status = 0;
  const NXR_POINT_2Df p = find(r.frame.program, kLuminance, r.f.range, &status);
  ProgTbxMeas_Check(
      r.frame, status,
      ("Measurement Error: Error finding the " + std::string(side) + " position of the specified grayscale value.")
          .c_str());
  if (r.frame.display) {
    // The ROI comes before the point: for a refreshing marker the first ROI drawn brings in the
    // program image, which would cover a point marked earlier.
    ProgTbxMeas_DrawRoi(r.frame);
    MarkPoint(r, p);
  }
  Store(r, p);
}

// The four directions differ only in the library finder and in the word used in the error text.
void Bottommost(MarkerRun& r) { GrayscaleExtreme(r, NXR_MeasurementFindBottommostPositionOfGrayscaleValue, "bottommost"); }
void Topmost(MarkerRun& r) { GrayscaleExtreme(r, NXR_MeasurementFindTopmostPositionOfGrayscaleValue, "topmost"); }
void Leftmost(MarkerRun& r) { GrayscaleExtreme(r, NXR_MeasurementFindLeftmostPositionOfGrayscaleValue, "leftmost"); }
void Rightmost(MarkerRun& r) { GrayscaleExtreme(r, NXR_MeasurementFindRightmostPositionOfGrayscaleValue, "rightmost"); }

void ClosestOnLine(MarkerRun& r) {
  // Fetched first, so a missing marker #1 has already failed the run when the line is worked out.
  const NXR_POINT_2Df m1 = MarkerOne(r);
  NormalFormLine line{};
  if (r.f.definedUsing == kMeasByLines) {
    GatherLines(r, 1, &line);
  } else {
    Points p{};
    // Two points are always gathered here; the record's counts are not consulted.
    GatherPoints(r, r.f.definedUsing == kMeasByDatums, 2, p);
    line = LineThrough(r, p[0], p[1]);
  }
  const NXR_POINT_2Df foot = Foot(r, line, m1, kNoClosestPoint);
  MarkLine(r, line);
  MarkPoint(r, foot);
  Store(r, foot);
}

void ClosestOnFunnelLine(MarkerRun& r) {
  const NXR_POINT_2Df m1 = MarkerOne(r);
  PixelRoi roi;
  MovedRois(r, &roi, 1);
  // Prepares the moved ROI for the line search. The preparation and the width parameters below
  // both have to be in place on the program image before the position is asked for.
  ProgTbxMeas_PrepareRoi(r.frame, roi, NXR_EDGE_SOBEL);
  ProgTbxMeas_Check(r.frame,
                    NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(
                        r.frame.program, LineWidthCalculationParameters{0.4f, 0.2f}),
                    "Error setting the vertical line width calculation parameters.");
  NormalFormLine horizontal{};
  ProgTbxMeas_Check(r.frame,
                    NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(
                        r.frame.program, &horizontal, r.s->markerSensitivityCoefficient),
                    "Error computing the horizontal line through the upside-down funnel inflection point.");
  // The line is horizontal, so the closest point lies straight above or below marker #1 and keeps
  // its x.
  const NXR_POINT_2Df foot = Foot(r, horizontal, m1, kNoClosestPoint);
  if (r.frame.display) ProgTbxMeas_DrawRoi(r.frame);
  MarkLine(r, horizontal);
  MarkPoint(r, foot);
  Store(r, foot);
}

void BlobCentroid(MarkerRun& r) {
  PixelRoi roi;
  MovedRois(r, &roi, 1);
  r.frame.lastRoi = roi;
  ImageBuffer* image = r.frame.program;
  const ROI set{roi.left, roi.top, roi.right, roi.bottom};
  // The ROI and the settings that follow are stored on the image and not passed to the search, so
  // all of them have to come before NXR_BlobAnalysisFindObjects. Setting each one here keeps
  // values from an earlier analysis of the same image out of the result.
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisSetROI(image, &set), "Error setting the blob analysis ROI.");
  ProgTbxMeas_Check(r.frame,
                    NXR_BlobAnalysisSetThresholds(image, BlobAnalysisThresholds{static_cast<float>(r.f.range.low),
                                                                               static_cast<float>(r.f.range.high)}),
                    "Error setting the blob analysis thresholds.");
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisSetCalculationParams(image, 1),
                    "Error setting the blob analysis calculation parameters.");
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisSetLimitBinSizeFlag(image, 0),
                    "Error setting blob analysis object area limits flag.");
  // Objects that touch a border of the ROI stay in on all four sides, so the largest object may be
  // one that the ROI cuts off.
  const BorderRemovalFlags keep{0, 0, 0, 0};
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &keep),
                    "Error setting blob analysis \"borders\" flags.");
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisSetGrayscaleVar(image, kLuminance),
                    "Error setting the Counting & Sizing grayscale variable.");
  ProgTbxMeas_Check(r.frame, NXR_BlobAnalysisFindObjects(image),
                    "Error carrying out the Counting & Sizing calculations.");
  int status = 0;
  // The object number is valid only for the search just made. It is used again below to draw the
  // same object whose centroid is stored.
  const int largest = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(image, &status);
  ProgTbxMeas_Check(r.frame, status, "Blob analysis error: error locating the largest object.");
  // Cleared so that a failure to find the largest object is not read a second time as a centroid
  // failure.
  status = 0;
  const NXR_POINT_2Df centroid = NXR_BlobAnalysisGetObjectCentroid(image, largest, &status);
  ProgTbxMeas_Check(r.frame, status, "Blob analysis error: error getting object centroid position.");
  if (r.frame.display) {
    // This kind makes no copy itself: the ROI drawing is told whether to refresh. The object
    // drawing after it gets 0, so it adds to the picture.
    ProgTbxMeas_ReportStatus(NXR_BlobAnalysisDrawROIIndirect(image, r.frame.main, r.refreshes ? 1 : 0),
                             "Error displaying the blob analysis ROI.");
    ProgTbxMeas_ReportStatus(NXR_BlobAnalysisDrawObjectIndirect(image, r.frame.main, largest, 0),
                             "Blob analysis error: error displaying the largest object.");
    ProgTbxMeas_ReportStatus(NXR_DrawPlusMarker(r.frame.main, centroid),
                             "Blob analysis error: error drawing the object centroid.");
  }
  Store(r, centroid);
}

void PointOnCircle(MarkerRun& r, bool furthest) {
  // Neither point finder returns a status, so a bad result can be recognised only from the steps
  // before it: marker #1, the gathered points and the fit.
  const NXR_POINT_2Df m1 = MarkerOne(r);
  const int n = VariableCount(r);
  Points p{};
  GatherPoints(r, ByDatums(r), n, p);
  CircleRecord circle{};
  FitCircle(r, n, p, "Error computing best-fit circle.", &circle);
  MarkCircle(r, circle);
  const NXR_POINT_2Df q = furthest ? NXR_MeasurementFindFurthestPointOnCircle(r.frame.program, &circle, m1)
                                   : NXR_MeasurementFindClosestPointOnCircle(r.frame.program, &circle, m1);
  MarkPoint(r, q);
  Store(r, q);
}

void ClosestOnCircle(MarkerRun& r) { PointOnCircle(r, false); }
void FurthestOnCircle(MarkerRun& r) { PointOnCircle(r, true); }

void LineMidpoint(MarkerRun& r) {
  Points p{};
  GatherPoints(r, ByDatums(r), 2, p);
  // The midpoint of two coinciding points could still be computed, but they define no line. The
  // check makes that case a failed measurement.
  LineThrough(r, p[0], p[1]);  // only its failure matters
  const NXR_POINT_2Df mid = Midpoint(p[0], p[1]);
  // Draws just the stretch from P1 to P2, unlike MarkLine, which crosses the entire image.
  if (r.frame.display)
    ProgTbxMeas_ReportStatus(NXR_DrawLine(r.frame.main, p[0], p[1]),
                             "Error drawing line between the two points for the Measurement operation.");
  MarkPoint(r, mid);
  Store(r, mid);
}

// L1 through P1 and P2, and the midline L3 between L1 and its parallel L2
// through P3.
struct Midline {
  // All three lines share one direction; only `middle` is measured against, the other two are
  // there to be drawn.
  NormalFormLine first, second, middle;
};
Midline MidlineOf(MarkerRun& r, const Points& p) {
  Midline m{};
  m.first = LineThrough(r, p[0], p[1]);
  m.second = ParallelThrough(r, m.first, p[2]);
  // Halfway between any point of L1 and any point of L2 lies on the midline, so P1 and P3 are
  // enough. With P1 (0,0), P2 (10,0) and P3 (4,8), L1 is y = 0, L2 is y = 8, and the midpoint
  // (2,4) gives y = 4.
  m.middle = ParallelThrough(r, m.first, Midpoint(p[0], p[2]));
  MarkLine(r, m.first);
  MarkLine(r, m.second);
  MarkLine(r, m.middle);
  return m;
}

void ClosestOnMidline(MarkerRun& r) {
  const NXR_POINT_2Df m1 = MarkerOne(r);
  Points p{};
  // Takes three points whatever counts the record holds, as the midline needs exactly P1, P2 and
  // P3.
  GatherPoints(r, ByDatums(r), 3, p);
  const Midline m = MidlineOf(r, p);
  const NXR_POINT_2Df foot = Foot(r, m.middle, m1, kNoClosestPoint);
  MarkPoint(r, foot);
  Store(r, foot);
}

void MidlineLineIntersection(MarkerRun& r) {
  Points p{};
  // The five points have fixed roles: 1 and 2 give L1, 3 places its parallel, and 4 and 5 give the
  // line that crosses the midline.
  GatherPoints(r, ByDatums(r), 5, p);
  const Midline m = MidlineOf(r, p);
  const NormalFormLine fourth = LineThrough(r, p[3], p[4]);
  MarkLine(r, fourth);
  const NXR_POINT_2Df q = Intersection(r, m.middle, fourth);
  MarkPoint(r, q);
  Store(r, q);
}

void AngleBisectorOrthogonal(MarkerRun& r) {
  const NXR_POINT_2Df m1 = MarkerOne(r);
  NormalFormLine lines[2]{};
  TwoLines(r, lines);
  // The bisector has to pass through this crossing, so lines without one fail the run here.
  const NXR_POINT_2Df vertex = Intersection(r, lines[0], lines[1]);
  const double spread = std::fabs(lines[0].angle - lines[1].angle);
  // The mean of the two normals is the normal of one of the two bisectors. For spreads below a
  // right angle that is the bisector of the acute angle, above it that of the obtuse one.
  float normal = (lines[0].angle + lines[1].angle) * 0.5f;
  constexpr double kRightAngle = 1.570796326794895;
  constexpr float kQuarterTurn = 1.5707964f;
  // Selector 1 wants the obtuse angle and 0 the acute one; a quarter turn leads from one bisector
  // to the other. Normals 0.2 and 0.6 have spread 0.4 and mean 0.4: selector 0 keeps 0.4, selector
  // 1 gives about 1.97. At exactly a right angle neither line applies and both selectors give the
  // same bisector.
  if (r.s->angleTypeSelector == 1 && spread < kRightAngle) normal += kQuarterTurn;
  if (r.s->angleTypeSelector == 0 && spread > kRightAngle) normal -= kQuarterTurn;
  int status = 0;
  // The line is built from its own direction, a quarter turn away from the normal computed above.
  const NormalFormLine bisector =
      NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(r.frame.main, vertex, normal + kQuarterTurn, &status);
  ProgTbxMeas_Check(r.frame, status, "Error obtaining the bisecting angle between two lines.");
  const NXR_POINT_2Df foot = Foot(r, bisector, m1, kNoIntersection);
  MarkLine(r, lines[0]);
  MarkLine(r, lines[1]);
  MarkLine(r, bisector);
  MarkPoint(r, foot);
  Store(r, foot);
}

// Of the two points where the line through A and B crosses the circle, the
// one the projection from A through B reaches; none (false) when B lies
// no nearer to it than A does from outside the circle.
bool ProjectedCrossing(NXR_POINT_2Df a, NXR_POINT_2Df b, const CircleRecord& c, NXR_POINT_2Df i1,
                       NXR_POINT_2Df i2, NXR_POINT_2Df* out) {
  // Example: a circle of radius 5 round (0,0) is crossed by the x axis at (-5,0) and (5,0). From A
  // (-20,0) through B (-10,0) the answer is (-5,0), the crossing nearer to B.
  const bool b1 = ProgTbxMeas_IsPointBetween(a, b, i1) == 1, b2 = ProgTbxMeas_IsPointBetween(a, b, i2) == 1;
  const NXR_POINT_2Df nearerB = Distance(b, i2) > Distance(b, i1) ? i1 : i2;  // a tie gives the second
  if (b1 != b2) {
    *out = b1 ? i1 : i2;
  } else if (b1) {
    *out = nearerB;
  } else if (Distance(a, NXR_POINT_2Df{c.centerX, c.centerY}) <= c.radius) {
    *out = ProgTbxMeas_IsPointBetween(a, i1, b) == 1 ? i1 : i2;
  } else if (Distance(b, i1) >= Distance(a, i1)) {
    // B points away from the circle: with A (-10,0) and B (-20,0) in the example above, B is
    // farther from the crossing than A. `out` is not written in this case.
    return false;
  } else {
    *out = nearerB;
  }
  return true;
}

// The points of a kind that fits its circle through all but its last
// `rest` points, and that circle; false, reported, when there are too few
// points or the fit fails: the kind stops there.
bool CircleBeforeRest(MarkerRun& r, int rest, Points& p, int* n, CircleRecord* circle) {
  *n = VariableCount(r);
  // Gathering comes before the count check, so the edge points are searched for even when there
  // turn out to be too few.
  GatherPoints(r, ByDatums(r), *n, p);
  // A circle needs three points besides the `rest`: 5 in all for the circle and line, 4 for the
  // tangent. Passing this test also keeps the callers' indices n - 2 and n - 1 from going below
  // zero.
  if (*n < 3 + rest) {
    ProgTbxMeas_Fail(r.frame, kNoFittedCircle);
    return false;
  }
  // The fit reads from the front of the array, so leaving out the rest is just a smaller count:
  // with 7 points and a rest of 2, P1 to P5 make the circle and P6 and P7 the line.
  return FitCircle(r, *n - rest, p, kNoFittedCircle, circle);
}

void CircleLineIntersection(MarkerRun& r) {
  constexpr const char* kNoCrossing = "Error computing the intersection point of a circle and a line";
  CopyForMarks(r);
  // Without this the first ROI drawn would copy the program image again for a refreshing marker.
  r.frame.drawnRois = 1;  // its ROIs draw over the copy
  Points p{};
  int n = 0;
  CircleRecord circle{};
  if (!CircleBeforeRest(r, 2, p, &n, &circle)) return;  // the last two points give the line
  // The order of these two matters: the projection runs from the second-last point through the
  // last.
  const NXR_POINT_2Df a = p[static_cast<size_t>(n - 2)], b = p[static_cast<size_t>(n - 1)];
  int status = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(r.frame.program, a, b, &status);
  int count = 0;
  NXR_POINT_2Df i1{}, i2{};
  if (NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(line, &circle, &count, &i1, &i2) != 0 || count == 0) {
    ProgTbxMeas_Fail(r.frame, kNoCrossing);
    return;
  }
  // A line that only touches the circle has one crossing, which is taken as it is, without asking
  // which way the projection runs.
  NXR_POINT_2Df q = i1;
  // The projection that misses the circle used to stop without a word and
  // leave the old position; it is a failed measurement like the others.
  if (count == 2 && !ProjectedCrossing(a, b, circle, i1, i2, &q)) {
    ProgTbxMeas_Fail(r.frame, kNoCrossing);
    return;
  }
  // The result is drawn only once a crossing has been chosen, so a failed run shows no circle or
  // line.
  MarkCircle(r, circle);
  MarkLine(r, line);
  MarkPoint(r, q);
  Store(r, q);
}

void TangentOrthogonal(MarkerRun& r) {
  const NXR_POINT_2Df m1 = MarkerOne(r);
  Points p{};
  int n = 0;
  CircleRecord circle{};
  if (!CircleBeforeRest(r, 1, p, &n, &circle)) return;  // the last point is Q
  // Q only picks the side of the circle: the tangent touches it where the line from Q to the
  // centre crosses nearest to Q.
  const NXR_POINT_2Df q = p[static_cast<size_t>(n - 1)];
  int status = 0;
  // The tangent is perpendicular to the radius at the touching point. With centre (0,0), radius 5
  // and Q (9,0), the radial line is y = 0, the touching point (5,0) and the tangent x = 5; marker
  // #1 at (2,7) then gives the point (5,7).
  const NormalFormLine radial = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(
      r.frame.program, q, NXR_POINT_2Df{circle.centerX, circle.centerY}, &status);
  int found = 0;
  status = 0;
  const NXR_POINT_2Df touch =
      NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(radial, &circle, q, &found, &status);
  if (status != 0 || found == 0) {
    ProgTbxMeas_Fail(r.frame, "Error computing the tangent point of a circle closest to a point.");
    return;
  }
  const NormalFormLine tangent =
      NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(r.frame.program, touch, radial,
                                                                                 &status);
  const NXR_POINT_2Df foot = Foot(r, tangent, m1, kNoClosestPoint);
  // Stored before the test below, so a failed run still overwrites the slot with an unset position
  // but draws nothing.
  Store(r, foot);
  if (r.frame.failed) return;
  MarkCircle(r, circle);
  MarkLine(r, tangent);
  MarkPoint(r, foot);
}

// ---- the table of kinds --------------------------------------------------------

struct KindRow {
  // A null entry means the marker does not offer the kind; the nulls have to agree with
  // ProgTbxMeas_MarkerOffersKind.
  ProgTbxMeasMarkerFunction marker1, marker2;
};

}  // namespace

// These wrappers exist because the table holds plain function pointers taking a step index and
// `k`; each one fixes the marker and the body. The body comes from the wrapper, not from the kind
// in the record, which Run uses only to decide on the refresh.
void ProgTbxMeas_Marker1EdgePoint(int index, float k) { Run(index, k, 0, EdgePoint); }
void ProgTbxMeas_Marker1DarkToLightEdge(int index, float k) { Run(index, k, 0, DarkToLightEdge); }
void ProgTbxMeas_Marker1LightToDarkEdge(int index, float k) { Run(index, k, 0, LightToDarkEdge); }
void ProgTbxMeas_Marker1FixedPosition(int index, float k) { Run(index, k, 0, FixedPosition); }
void ProgTbxMeas_Marker1Datum(int index, float k) { Run(index, k, 0, Datum); }
void ProgTbxMeas_Marker1TwoLineIntersection(int index, float k) { Run(index, k, 0, TwoLineIntersection); }
void ProgTbxMeas_Marker1CircleCenter(int index, float k) { Run(index, k, 0, CircleCenter); }
void ProgTbxMeas_Marker1Bottommost(int index, float k) { Run(index, k, 0, Bottommost); }
void ProgTbxMeas_Marker1BlobCentroid(int index, float k) { Run(index, k, 0, BlobCentroid); }
void ProgTbxMeas_Marker1Topmost(int index, float k) { Run(index, k, 0, Topmost); }
void ProgTbxMeas_Marker1Leftmost(int index, float k) { Run(index, k, 0, Leftmost); }
void ProgTbxMeas_Marker1Rightmost(int index, float k) { Run(index, k, 0, Rightmost); }
void ProgTbxMeas_Marker1LineMidpoint(int index, float k) { Run(index, k, 0, LineMidpoint); }
void ProgTbxMeas_Marker1MidlineLineIntersection(int index, float k) { Run(index, k, 0, MidlineLineIntersection); }
void ProgTbxMeas_Marker1CircleLineIntersection(int index, float k) { Run(index, k, 0, CircleLineIntersection); }

// Passing 1 selects marker #2's fields and slot, and keeps Run from refreshing, so marker #1's
// marks stay visible.
void ProgTbxMeas_Marker2EdgePoint(int index, float k) { Run(index, k, 1, EdgePoint); }
void ProgTbxMeas_Marker2DarkToLightEdge(int index, float k) { Run(index, k, 1, DarkToLightEdge); }
void ProgTbxMeas_Marker2LightToDarkEdge(int index, float k) { Run(index, k, 1, LightToDarkEdge); }
void ProgTbxMeas_Marker2Datum(int index, float k) { Run(index, k, 1, Datum); }
void ProgTbxMeas_Marker2TwoLineIntersection(int index, float k) { Run(index, k, 1, TwoLineIntersection); }
void ProgTbxMeas_Marker2CircleCenter(int index, float k) { Run(index, k, 1, CircleCenter); }
void ProgTbxMeas_Marker2Bottommost(int index, float k) { Run(index, k, 1, Bottommost); }
// This is kind 8, the point closest to marker #1 on a line given by ROIs, datums or a Line#.
void ProgTbxMeas_Marker2ClosestZoZuza(int index, float k) { Run(index, k, 1, ClosestOnLine); }
void ProgTbxMeas_Marker2ClosestOnFunnelLine(int index, float k) { Run(index, k, 1, ClosestOnFunnelLine); }
void ProgTbxMeas_Marker2BlobCentroid(int index, float k) { Run(index, k, 1, BlobCentroid); }
void ProgTbxMeas_Marker2Topmost(int index, float k) { Run(index, k, 1, Topmost); }
void ProgTbxMeas_Marker2Leftmost(int index, float k) { Run(index, k, 1, Leftmost); }
void ProgTbxMeas_Marker2Rightmost(int index, float k) { Run(index, k, 1, Rightmost); }
void ProgTbxMeas_Marker2ClosestOnCircle(int index, float k) { Run(index, k, 1, ClosestOnCircle); }
void ProgTbxMeas_Marker2FurthestOnCircle(int index, float k) { Run(index, k, 1, FurthestOnCircle); }
void ProgTbxMeas_Marker2LineMidpoint(int index, float k) { Run(index, k, 1, LineMidpoint); }
void ProgTbxMeas_Marker2ClosestOnMidline(int index, float k) { Run(index, k, 1, ClosestOnMidline); }
void ProgTbxMeas_Marker2MidlineLineIntersection(int index, float k) { Run(index, k, 1, MidlineLineIntersection); }
void ProgTbxMeas_Marker2AngleBisectorOrthogonal(int index, float k) { Run(index, k, 1, AngleBisectorOrthogonal); }
void ProgTbxMeas_Marker2CircleLineIntersection(int index, float k) { Run(index, k, 1, CircleLineIntersection); }
void ProgTbxMeas_Marker2TangentOrthogonal(int index, float k) { Run(index, k, 1, TangentOrthogonal); }

// A row's place in the table is the kind number stored in step records, so new kinds go at the end
// together with a larger kMarkerKindCount; moving a row would change what existing steps measure.
ProgTbxMeasMarkerFunction ProgTbxMeas_MarkerFunction(int marker, int kind) {
  static constexpr KindRow kKinds[kMarkerKindCount] = {
      {ProgTbxMeas_Marker1EdgePoint, ProgTbxMeas_Marker2EdgePoint},
      {ProgTbxMeas_Marker1DarkToLightEdge, ProgTbxMeas_Marker2DarkToLightEdge},
      {ProgTbxMeas_Marker1LightToDarkEdge, ProgTbxMeas_Marker2LightToDarkEdge},
      {ProgTbxMeas_Marker1FixedPosition, nullptr},
      {ProgTbxMeas_Marker1Datum, ProgTbxMeas_Marker2Datum},
      {ProgTbxMeas_Marker1TwoLineIntersection, ProgTbxMeas_Marker2TwoLineIntersection},
      {ProgTbxMeas_Marker1CircleCenter, ProgTbxMeas_Marker2CircleCenter},
      {ProgTbxMeas_Marker1Bottommost, ProgTbxMeas_Marker2Bottommost},
      {nullptr, ProgTbxMeas_Marker2ClosestZoZuza},
      {nullptr, ProgTbxMeas_Marker2ClosestOnFunnelLine},
      {ProgTbxMeas_Marker1BlobCentroid, ProgTbxMeas_Marker2BlobCentroid},
      {ProgTbxMeas_Marker1Topmost, ProgTbxMeas_Marker2Topmost},
      {ProgTbxMeas_Marker1Leftmost, ProgTbxMeas_Marker2Leftmost},
      {ProgTbxMeas_Marker1Rightmost, ProgTbxMeas_Marker2Rightmost},
      {nullptr, ProgTbxMeas_Marker2ClosestOnCircle},
      {nullptr, ProgTbxMeas_Marker2FurthestOnCircle},
      {ProgTbxMeas_Marker1LineMidpoint, ProgTbxMeas_Marker2LineMidpoint},
      {nullptr, ProgTbxMeas_Marker2ClosestOnMidline},
      {ProgTbxMeas_Marker1MidlineLineIntersection, ProgTbxMeas_Marker2MidlineLineIntersection},
      {nullptr, ProgTbxMeas_Marker2AngleBisectorOrthogonal},
      {ProgTbxMeas_Marker1CircleLineIntersection, ProgTbxMeas_Marker2CircleLineIntersection},
      {nullptr, ProgTbxMeas_Marker2TangentOrthogonal},
  };
  // Null comes back both for an unknown kind and for one the marker does not offer, so callers
  // have to test the result before calling it.
  if (kind < 0 || kind >= kMarkerKindCount) return nullptr;
  return marker == 0 ? kKinds[kind].marker1 : kKinds[kind].marker2;
}

// Returned by value, so a caller keeps what it read even when a later step clears the slot.
MeasMarkerPosition ProgTbxMeas_GetMarker1Position() { return gStored[0].position; }
MeasMarkerPosition ProgTbxMeas_GetMarker2Position() { return gStored[1].position; }
PixelRoi ProgTbxMeas_GetMarker2WorkingRoi() { return gStored[1].workingRoi; }

// Has to run before a step's marker functions; otherwise a marker #1 position from an earlier step
// would still count for marker #2's derived kinds. Only the flags are cleared: the coordinates and
// working ROIs keep their old values.
void ProgTbxMeas_BeginMarkerStep() {
  gStored[0].position.set = 0;
  gStored[1].position.set = 0;
}

}  // namespace app
