// Unit conversions of the gantry plug-in for one axis: lead screw (threads
// per inch), motor encoder counts per revolution and the host's per-axis
// scale factor.
#pragma once

#include <cstdint>

#include "stage/stage_interface.h"

namespace gantrystage {

struct AxisConversion {
  const StageAxisRecord& record;
  double countsPerRevolution;
  double scale;              // the host's factor for the axis (1 without one)
  double dualResolution;     // metres per dual-encoder count
};

AxisConversion ConversionFor(int axis, const float* scaleFactors);

double MainCountsToPosition(const AxisConversion& c, double counts, StageUnits units);
double DualCountsToPosition(const AxisConversion& c, double counts, StageUnits units);
int32_t PositionToMainCounts(const AxisConversion& c, double position, double correction, StageUnits units);
int32_t PositionToDualCounts(const AxisConversion& c, double position, double correction, StageUnits units);
int32_t TargetToCounts(const AxisConversion& c, double target, double correction, StageUnits units);

}  // namespace gantrystage
