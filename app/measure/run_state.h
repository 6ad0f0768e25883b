// The state of the measurement in progress, shared by the engine, the mode
// computations and the overlays of this folder (nobody outside reads it but
// through measure.h).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "nxr/measurement.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct MeasurementRunState {
  // Read by the display hub, which may refresh from another thread.
  std::atomic<int> measuring{0};
  int clickCount = 0;
  // Entry clickCount holds the tentative point under the cursor. Both grow
  // as clicks come, so no click writes past their end.
  std::vector<NXR_POINT_2Df> points;       // stage-referenced
  std::vector<NXR_POINT_2Df> imagePoints;  // image pixels as clicked
  float resultValue = 0;
  std::string resultLine;  // at most 4095 characters
  int restartAfterLabel = 0;
  int doOver = 0;

  // Per-mode results kept for the overlays.
  CircleRecord pointCircle{};  // stage-referenced
  int circleFitted = 0;
  CircleRecord thresholdedCircle{};  // image pixels
  NXR_POINT_2Df caliper1{}, caliper2{};
  NormalFormLine lineWidthEdges[2]{};
  NXR_POINT_2Df trace1{}, trace2{};
  std::vector<int> regionPixels;  // y * width + x, width x height entries while modes 50/51 run
  int regionCount = 0;

  // One error flag per family.
  int calipersError = 0;
  int traceWidthError = 0;
  int lineWidthError = 0;
  int thresholdedCircleError = 0;
  int equivalentDiameterError = 0;

  // Line finder and edge break (image pixels), LASER profiling, roll pins
  // (stage-referenced) and RS-232 instruments.
  NXR_POINT_2Df lineExtrema[2]{};
  int lineExtremaFound = 0;
  NXR_POINT_2Df edgeBreakPoint{};
  int edgeBreakFound = 0;
  int lineToolError = 0;
  int laserError = 0;
  CircleRecord rollPins[2]{};
  int rollPinLocated[2]{};
  int rollPinError = 0;
  int rs232Error = 0;
};

MeasurementRunState& Measure_RunState();

// Both point arrays hold at least n + 1 entries afterwards.
void Measure_EnsurePoints(int n);
// The i-th point of the current measurement (0-based), stage-referenced or
// as clicked; (0, 0) for an entry that was never written.
NXR_POINT_2Df Measure_Point(int i);
NXR_POINT_2Df Measure_ImagePoint(int i);

// A measurement structure on the image, made when absent; false (after the
// message) when it cannot be made.
bool Measure_EnsureStructure(ImageBuffer* image);

// The confirmation dialog: 1 after OK (value, line and leave-on-image taken
// over), 0 otherwise; "Do over..." sets doOver.
int Measure_Confirm(plat::Window* owner);

}  // namespace app
