// Width measurements on the region two clicks span: the line width of any
// orientation, the four calipers and the vertical and horizontal trace
// widths. Each keeps the edges it found for the overlay and sets or clears
// its family's error flag.
#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "nxr/measurement.h"

namespace app {
namespace {

const MeasurementSettings& S() { return Measure_Settings(); }

// One failing step of the line width: its message, the flag, and the
// computation goes on.
void LineWidthStep(int status, const char* message) {
  if (status == 0) return;
  App_MessageBox(App_MainWindow(), message, "ERROR!", 0);
  Measure_RunState().lineWidthError = 1;
}

// Orders the corners before truncating them. Clicks at (50.8, 20.3) and (10.2, 90.9) give 10, 90,
// 50, 20: smaller x, larger y, larger x, smaller y.
ROI OrderedBox() {
  const NXR_POINT_2Df a = Measure_ImagePoint(0), b = Measure_ImagePoint(1);
  return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)),
          static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::min(a.y, b.y))};
}

// Shared body of both trace widths. The library returns two edge coordinates and the width, and
// the edges are kept in the run state for the overlay.
void TraceWidth(float* value, bool vertical) {
  MeasurementRunState& run = Measure_RunState();
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  // Reuses a structure the image already has. A failed query is treated like a missing one.
  if (NXR_MeasurementIsStructurePresent(image, &st) != 1 || st != 0) {
    if (NXR_MeasurementCreateStructure(image) != 0) run.traceWidthError = 1;
  }
  const ROI roi = OrderedBox();
  if (NXR_MeasurementSetROI(image, &roi) != 0) run.traceWidthError = 1;
  float a = 0, b = 0;
  const int status = vertical ? NXR_MeasurementVerticalTraceWidth(image, S().traceWidthEdgeFlag, &a, &b, value)
                              : NXR_MeasurementHorizontalTraceWidth(image, S().traceWidthEdgeFlag, &a, &b, value);
  // A vertical trace has its edges at two x positions, a horizontal one at two y positions. The
  // other coordinate carries no information and is set to 0.
  run.trace1 = vertical ? NXR_POINT_2Df{a, 0} : NXR_POINT_2Df{0, a};
  run.trace2 = vertical ? NXR_POINT_2Df{b, 0} : NXR_POINT_2Df{0, b};
  if (status == 0) {
    run.traceWidthError = 0;
    // Only edges that were really found are converted from image to stage coordinates; after a
    // failure the points stay as the library left them.
    Measure_ImagePointToStage(&run.trace1);
    Measure_ImagePointToStage(&run.trace2);
  } else {
    run.traceWidthError = 1;
  }
  NXR_MeasurementDestroyStructure(image);
}

}  // namespace

// Runs the library's steps in their required order: structure, region, edges, parameters, width.
// With fewer than two clicks it returns at once and leaves the caller's value untouched.
void Measure_LineWidth(float* value) {
  MeasurementRunState& run = Measure_RunState();
  if (run.clickCount < 2) return;
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  if (NXR_MeasurementIsStructurePresent(image, &st) != 1 || st != 0)
    LineWidthStep(NXR_MeasurementCreateStructure(image), "Error creating measurement structure.");
  const NXR_POINT_2Df a = Measure_ImagePoint(0), b = Measure_ImagePoint(1);
  // The library puts the box in order.
  const ROI roi{static_cast<int>(a.x), static_cast<int>(b.y), static_cast<int>(b.x), static_cast<int>(a.y)};
  LineWidthStep(NXR_MeasurementSetROI(image, &roi), "Error setting the Measurement Region Of Interest.");
  LineWidthStep(NXR_MeasurementEdgeDetect(image, 3, 0),
                "Error carrying out Edge Detection for the Measurement operation.");
  // Cleared so that the status checked below belongs to the distance call alone.
  st = 0;
  // Five pixels along x in the current units.
  const float minimum = std::fabs(NXR_MeasurementPointToPointDistance(image, {0, 0}, {5, 0}, &st));
  LineWidthStep(st, "Error defining the minimum line width value for the Measurement operation.");
  LineWidthStep(NXR_MeasurementSetTraceWidthCalculationParameters(image, minimum),
                "Error setting the line width calculation parameters for the Measurement operation.");
  LineWidthStep(NXR_MeasurementSetMinimumTraceWidthFlag(image, 1),
                "Error setting the minimum line width flag for the Measurement operation.");
  float support = 0;
  // Cleared again, or a failed minimum would be reported a second time as a failed width.
  st = 0;
  // Also fills the run state's line width edges, which the overlay draws.
  const float width = NXR_MeasurementTraceWidth(image, run.lineWidthEdges, &support, &st);
  LineWidthStep(st, "Error carrying out the line width calculations for the Measurement operation.");
  NXR_MeasurementDestroyStructure(image);
  *value = width;
}

// Hands the two clicks over as points in click order, not as an ordered box, and sets up no
// measurement structure here. Polarity and direction select which of the four calipers is
// measured.
void Measure_Calipers(float* value, int polarity, int direction) {
  MeasurementRunState& run = Measure_RunState();
  const int status = NXR_MeasurementCalipers(App_CurrentImage(), Measure_ImagePoint(0), Measure_ImagePoint(1),
                                             polarity, direction, S().minimumEdgeMagnitude, 1, &run.caliper1,
                                             &run.caliper2, S().primaryMeasurement, value);
  if (status == 0) {
    run.calipersError = 0;
    // The library gives the points in image pixels and the run state keeps them in stage
    // coordinates, so the conversion belongs to a successful measurement only.
    Measure_ImagePointToStage(&run.caliper1);
    Measure_ImagePointToStage(&run.caliper2);
  } else {
    run.calipersError = 1;
  }
}

// The flag picks the library call and also which coordinate of the kept edges is filled.
void Measure_VerticalTraceWidth(float* value) { TraceWidth(value, true); }
void Measure_HorizontalTraceWidth(float* value) { TraceWidth(value, false); }

}  // namespace app
