// The line finder and the edge break. The break search walks along the
// found line at 1/50 pixel, probing across it for the part's edge; the
// first probe whose edge lies within the threshold of the line, coming from
// the end that deviates, is the break.
#include "measure/line_tool.h"

#include <algorithm>
#include <cmath>

#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/program_hooks.h"
#include "datums/datum_table.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "motion/motion_control.h"
#include "nxr/calibration.h"
#include "nxr/drawing.h"
#include "nxr/hough.h"
#include "nxr/measurement.h"
#include "settings/units.h"

namespace app {
namespace {

// Finds a straight line in the box of the first two clicks and, for the edge break, walks along it
// to where the part's edge comes within a threshold of the line. Both modes set up the measurement
// structure and ROI, run the search, put the results in the run state and, if the settings ask, in
// the line table, then destroy the structure. The break search probes both ends of the line to
// choose its direction before it walks. Its probes take their reach and threshold from shared
// state that the search fills first.
constexpr int kStatusNoEdge = 49;
constexpr float kProbesPerPixel = 50.0f;

// Kept for the probe while one search runs.
struct ProbeParameters {
  NXR_POINT_2Df half{0, 0};  // half of the probe, across the line
  float threshold = 0;       // 0-255
};
// One set for the whole program, so two searches must not overlap. Measure_ProbeEdgeAcrossLine
// depends on it and gives meaningful results only after a search has filled it.
ProbeParameters gProbe;

const MeasurementSettings& S() { return Measure_Settings(); }

// The search is shared with the program's edge-break step: while a program
// runs its reports belong to the step.
void Report(const char* text) {
  // The message box is also the fallback when a program runs but no step-error hook is set.
  const DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  if (Session_RunState() != kRunStopped && hooks.reportStepError) hooks.reportStepError(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
}

void Box(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

ROI BoxOfClicks() {
  const NXR_POINT_2Df a = Measure_ImagePoint(0), b = Measure_ImagePoint(1);
  return ROI{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)),
             static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::min(a.y, b.y))};
}

// A saved line starts undefined at {0, 0}; a number outside the table is
// not written.
LineRecord* ResultLine() {
  // Line numbers count from 1 and the table from 0, hence the - 1 wherever the number is used as
  // an index.
  const int number = S().resultLineNumber;
  if (!S().saveResultAsLine || number < 1 || number > kLineCount) return nullptr;
  return &Measure_Lines().records[number - 1];
}

// Called before each search, so that a failed one leaves the line undefined instead of keeping an
// earlier result.
void ClearResultLine() {
  LineRecord* r = ResultLine();
  if (!r) return;
  Measure_Lines().defined[S().resultLineNumber - 1] = 0;
  r->distance = 0;
  r->angle = 0;
}

void SaveResultLine(NormalFormLine line) {
  LineRecord* r = ResultLine();
  if (!r) return;
  Measure_Lines().defined[S().resultLineNumber - 1] = 1;
  r->distance = line.distance;
  r->angle = line.angle;
  const float k = Units_GetLinearFactor(Units_GetLinearUnit());
  const float* axes = MotionControl_GetAxisPositions();
  // Divides the current unit out of the stage position: 50 with a factor of 1000 is stored as
  // 0.05. Without axis positions or with a zero factor, zeros are stored.
  for (int i = 0; i < kStageAxisCount; ++i) r->stage[i] = axes && k != 0 ? axes[i] / k : 0.0f;
}

// Extreme points of the line in the ROI into the run state; 1 found, 0 none,
// -1 on a library error.
int StoreExtrema(ImageBuffer* image, NormalFormLine line, const ROI& roi) {
  MeasurementRunState& run = Measure_RunState();
  int found = 0;
  NXR_POINT_2Df a{0, 0}, b{0, 0};
  if (NXR_GetExtremePointsOfLineBoundedByROI(image, line, &roi, &a, &b, &found) != 0) return -1;
  if (!found) return 0;
  // Written only on success, so after a result of 0 or -1 the run state keeps the points and flag
  // it had.
  run.lineExtrema[0] = a;
  run.lineExtrema[1] = b;
  run.lineExtremaFound = 1;
  return 1;
}

bool Prepare(ImageBuffer* image, const ROI& roi) {
  if (!image || !Measure_EnsureStructure(image)) return false;
  return NXR_MeasurementSetROI(image, &roi) == 0;
}

}  // namespace

void Measure_LineFinder() {
  MeasurementRunState& run = Measure_RunState();
  ImageBuffer* image = App_CurrentImage();
  ROI roi = BoxOfClicks();
  if (!Prepare(image, roi)) run.lineToolError = 1;
  ClearResultLine();
  NormalFormLine line{0, 0};
  // The search gets a copy because it takes a pointer it may write through; roi is still needed
  // for the refinement and the extreme points.
  ROI search = roi;
  if (!image || NXR_HoughTransform_FindLine(image, &search, 3, 1, S().lineMinimumEdgeMagnitude, &line) != 0) {
    run.lineToolError = 1;
    if (image) NXR_MeasurementDestroyStructure(image);
    return;
  }
  run.lineToolError = 0;
  if (S().lineApplyIterativeRefinement == 1) {
    // A refinement that fails leaves the Hough line as it was.
    NormalFormLine refined = line;
    ROI refine = roi;
    if (NXR_Line_IterativeRefinement(image, &refine, S().lineMinimumEdgeMagnitude, &refined) == 0) line = refined;
  }
  StoreExtrema(image, line, roi);
  SaveResultLine(line);
  NXR_MeasurementDestroyStructure(image);
}

void Measure_EdgeBreak() {
  MeasurementRunState& run = Measure_RunState();
  ImageBuffer* image = App_CurrentImage();
  const ROI roi = BoxOfClicks();
  if (!Prepare(image, roi)) run.lineToolError = 1;
  int st = 0;
  const float units = image ? NXR_GetLinearUnitsCoefficient(image, &st) : 0.0f;
  if (!image || st != 0) {
    Box("Error getting linear units coefficient.");
    run.lineToolError = 1;
  }
  // Done before the return for a missing image, so that case also clears the saved line.
  ClearResultLine();
  if (!image) return;
  int lineFound = 0, breakFound = 0;
  NormalFormLine line{0, 0};
  NXR_POINT_2Df breakPoint{0, 0};
  Measure_FindLineAndEdgeBreak(image, roi, &lineFound, &breakFound, &line, &breakPoint, S().lineMinimumEdgeMagnitude,
                               S().edgeBreakThreshold, units);
  // Line and break are judged separately: a line found without a break is still saved and shown,
  // but the error flag ends up set.
  if (lineFound) {
    run.lineToolError = 0;
    SaveResultLine(line);
    const int extrema = StoreExtrema(image, line, roi);
    if (extrema < 0) Box("Error locating the Line's extrema points.");
    else if (extrema == 0) Box("No Line extrema points found in the Region Of Interest.");
    if (extrema <= 0) run.lineToolError = 1;
  } else {
    run.lineToolError = 1;
  }
  if (breakFound) {
    // The datum is stored stage-referenced, from a converted copy; the point kept in the run state
    // stays in image pixels for the overlay.
    if (S().saveResultAsDatum) {
      NXR_POINT_2Df p = breakPoint;
      Measure_ImagePointToStage(&p);
      Measure_SaveDatum(S().resultDatumNumber - 1, p);
    }
    run.edgeBreakPoint = breakPoint;
    run.edgeBreakFound = 1;
  } else {
    run.lineToolError = 1;
  }
  NXR_MeasurementDestroyStructure(image);
}

// The outputs are filled as the search proceeds, so a return after the line is found leaves
// *lineFound at 1 with *breakFound untouched. The order is fixed: line, extreme points, probe
// settings, end probes, walk.
void Measure_FindLineAndEdgeBreak(ImageBuffer* image, ROI roi, int* lineFound, int* breakFound,
                                  NormalFormLine* line, NXR_POINT_2Df* breakPoint, float edgeCoefficient,
                                  float threshold, float unitsCoefficient) {
  NormalFormLine found{0, 0};
  ROI search = roi;
  if (NXR_HoughTransform_FindLine(image, &search, 3, 1, edgeCoefficient, &found) != 0) {
    Report("Error carrying out Line Finder operation.");
    return;
  }
  *line = found;
  *lineFound = 1;

  NXR_POINT_2Df a{0, 0}, b{0, 0};
  int extrema = 0;
  if (NXR_GetExtremePointsOfLineBoundedByROI(image, found, &roi, &a, &b, &extrema) != 0) {
    Report("Error locating the Line's extrema points.");
    return;
  }
  if (!extrema) {
    Report("No Line extrema points found in the Region Of Interest.");
    return;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 5.0) return;  // too short to walk

  const float m = static_cast<float>(std::clamp(length * 0.5, 20.0, 200.0));
  // In normal form the angle is that of the line's normal, so its cosine and sine point across the
  // line.
  gProbe.half = {m * std::cos(found.angle), m * std::sin(found.angle)};
  // Scales the coefficient to gray levels: 0.2 becomes 51.
  gProbe.threshold = std::clamp(edgeCoefficient * 255.0f, 0.0f, 255.0f);

  // For a 10-pixel line t = 500 and u = 499, so k = 0 is point a and k = 499 is exactly point b.
  const double t = kProbesPerPixel * length, u = t - 1.0;
  auto at = [&](long k) {
    const double f = static_cast<double>(k) / u;
    return NXR_POINT_2Df{static_cast<float>(a.x + f * dx), static_cast<float>(a.y + f * dy)};
  };
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const double s = (scale.X + scale.Y) * 0.5;
  const double limit = std::fabs(static_cast<double>(threshold) * unitsCoefficient);
  // Turns a pixel offset into current units, the same as limit, so the two can be compared. The
  // sign is dropped: either side of the line counts alike.
  auto deviation = [&](float offset) { return std::fabs(s * offset * unitsCoefficient); };

  NXR_POINT_2Df edgeA{0, 0}, edgeB{0, 0};
  float offsetA = 0, offsetB = 0;
  int foundA = 0, foundB = 0;
  if (Measure_ProbeEdgeAcrossLine(image, a, &edgeA, &offsetA, &foundA) < 0) return;
  if (Measure_ProbeEdgeAcrossLine(image, b, &edgeB, &offsetB, &foundB) < 0) return;

  bool forward = false;
  if (!foundA && !foundB) {
    Report("Edge Break Measurement: Unable to determine edge break location");
    return;
  }
  // An end with no edge within reach counts as the deviating one, and the walk starts there
  // towards the end that has an edge.
  if (foundB && !foundA) {
    forward = true;
  } else if (foundA && !foundB) {
    forward = false;
  } else {
    // With edges at both ends, the walk starts from the end farther from the line, a on a tie. If
    // even that offset is below the limit, neither end deviates and there is no break to look for.
    const bool aDeviates = std::fabs(offsetA) >= std::fabs(offsetB);
    if (!(limit <= deviation(aDeviates ? offsetA : offsetB))) {
      Report("Edge Break Measurement: Unable to locate qualifying edge break");
      return;
    }
    forward = aDeviates;
  }

  const long steps = static_cast<long>(t);
  auto probe = [&](long k) {  // 1 found, 0 go on, -1 stop
    NXR_POINT_2Df edge{0, 0};
    float offset = 0;
    int hit = 0;
    if (Measure_ProbeEdgeAcrossLine(image, at(k), &edge, &offset, &hit) < 0) return -1;
    // The edge must be strictly nearer than the limit. With a limit of 0.1, a deviation of 0.2 or
    // of exactly 0.1 goes on, and 0.08 is the break.
    if (!hit || !(limit > deviation(offset))) return 0;
    *breakPoint = edge;
    *breakFound = 1;
    return 1;
  };
  if (forward) {
    // Covers k = 0 to 498 in the 10-pixel example, and the backward loop 499 down to 1; each stops
    // short of the far end, which was probed above.
    for (long k = 0; k < steps - 1; ++k)
      if (const int r = probe(k); r != 0) return;
  } else {
    for (long k = static_cast<long>(u); k >= 1; --k)
      if (const int r = probe(k); r != 0) return;
  }
  Report("Edge break not found");
}

int Measure_ProbeEdgeAcrossLine(ImageBuffer* image, NXR_POINT_2Df point, NXR_POINT_2Df* edgePoint, float* offset,
                                int* found) {
  *edgePoint = {0, 0};
  *offset = 0;
  *found = 0;
  const NXR_POINT_2Df start{point.x + gProbe.half.x, point.y + gProbe.half.y};
  const NXR_POINT_2Df end{point.x - gProbe.half.x, point.y - gProbe.half.y};
  // The full length of the probe in pixels, used to turn the library's fraction into a distance.
  const float n = 2.0f * std::hypot(gProbe.half.x, gProbe.half.y);
  // Both directions, so either polarity of the edge is seen; the edge
  // nearest the line wins, the first on a tie.
  for (int direction = 0; direction < 2; ++direction) {
    const NXR_POINT_2Df from = direction == 0 ? start : end, to = direction == 0 ? end : start;
    float position = 0;
    int st = 0;
    const NXR_POINT_2Df edge =
        NXR_MeasurementGetEdgePointAlongLineSegment(image, from, to, 0, gProbe.threshold, 1, &position, 0, 0.5f, &st);
    // Finding no edge in one direction is a normal outcome, not an error; the other direction is
    // still tried.
    if (st == kStatusNoEdge) continue;
    if (st != 0) {
      Report("Edge Break Measurement: Error locating edge.");
      return -1;
    }
    if (position < 0.0f || position > 1.0f) continue;
    // The line crosses the probe at 0.5, so with n = 100 a position of 0.7 gives 20 pixels. The
    // sign follows the probing direction and flips between the two passes, so only the magnitude
    // can be compared.
    const float o = (position - 0.5f) * n;
    if (*found && std::fabs(o) >= std::fabs(*offset)) continue;
    *edgePoint = edge;
    *offset = o;
    *found = 1;
  }
  return 0;
}

// The points mean something only while the matching found flag below is 1.
NXR_POINT_2Df Measure_GetLineFinderPoint1() { return Measure_RunState().lineExtrema[0]; }
NXR_POINT_2Df Measure_GetLineFinderPoint2() { return Measure_RunState().lineExtrema[1]; }
NXR_POINT_2Df Measure_GetEdgeBreakPoint() { return Measure_RunState().edgeBreakPoint; }
int Measure_IsLineExtremaFound() { return Measure_RunState().lineExtremaFound; }
int Measure_IsEdgeBreakFound() { return Measure_RunState().edgeBreakFound; }
int Measure_HasLineToolError() { return Measure_RunState().lineToolError; }

}  // namespace app
