// "Additional Setup" of parallelism and perpendicularity: whether a point
// is projected a given distance from point 3 towards point 4 and the
// measurement taken from it. The caller fills the exchange values, runs the
// dialog and, on OK, copies them back.
#pragma once

#include "platform/window.h"

namespace app {

inline constexpr char kAdditionalSetupDialog[] =
    "MeasurementSettings_AdditionalSetupParallelismPerpendicularityDialogBox";
inline constexpr int kProjectedPointCheck = 20620, kProjectedPointText = 20621, kProjectedDistanceLabel = 20623,
                     kProjectedDistanceEdit = 20624;
// Commands that act as OK and Cancel whoever sends them.
inline constexpr int kAdditionalSetupOk = 191, kAdditionalSetupCancel = 192;

struct ProjectedPointExchange {
  int use = 0;          // 1: the projected-point method
  float distance = 0;   // metres
};
ProjectedPointExchange& Measure_ProjectedPointExchange();

// Runs the dialog modally: 1 after OK (the exchange values changed), 0
// otherwise (left as they were).
int Measure_ShowParallelismPerpendicularitySetup(plat::Instance instance, plat::Window* owner);

}  // namespace app
