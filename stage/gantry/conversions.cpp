/*
 * Converts between encoder counts and positions in the caller's unit, passing through metres.
 * ConversionFor collects an axis's record, settings and scale, and the other functions compute
 * from that and their arguments alone. Corrections are subtracted before a position becomes
 * counts.
 */
#include "conversions.h"

#include <cmath>

#include "stage/common/plugin_support.h"
#include "state.h"

namespace gantrystage {

namespace {
// 1 / 39.3700787402 as the controller's firmware tables carry it.
constexpr double kMetresPerInch = 0.02539999999997257;
}  // namespace

// The result refers to the axis record instead of copying it, so the record must outlive it. The
// axis is not checked here.
AxisConversion ConversionFor(int axis, const float* scaleFactors) {
  const GantryState& s = State();
  const GantryAxisSettings& a = s.settings.axes[static_cast<size_t>(axis)];
  return AxisConversion{s.axes[axis], static_cast<double>(a.countsPerRevolution),
                        scaleFactors ? static_cast<double>(scaleFactors[axis]) : 1.0, a.dualEncoderResolution};
}

double MainCountsToPosition(const AxisConversion& c, double counts, StageUnits units) {
  return counts / c.countsPerRevolution * c.scale * c.record.encoderPolarity / c.record.threadsPerInch *
         kMetresPerInch * StageUnitFactor(units);
}

double DualCountsToPosition(const AxisConversion& c, double counts, StageUnits units) {
  return counts * c.dualResolution * c.scale * c.record.encoderPolarity * StageUnitFactor(units);
}

int32_t PositionToMainCounts(const AxisConversion& c, double position, double correction, StageUnits units) {
  return qnstage::RoundToInt32((position - correction) / StageUnitFactor(units) * c.record.encoderPolarity *
                               c.record.threadsPerInch * c.countsPerRevolution * c.scale * kStageInchesPerMetre);
}

int32_t PositionToDualCounts(const AxisConversion& c, double position, double correction, StageUnits units) {
  const double divisor = c.scale * StageUnitFactor(units) * c.dualResolution;
  // A resolution or scale of 0 gives count 0 instead of a division by zero.
  if (std::fabs(divisor) <= 1e-10) return 0;
  return qnstage::RoundToInt32(c.record.encoderPolarity * (position - correction) / divisor);
}

// Follows the motor's polarity, where PositionToMainCounts follows the encoder's.
int32_t TargetToCounts(const AxisConversion& c, double target, double correction, StageUnits units) {
  const float f = static_cast<float>(StageUnitFactor(units));
  return qnstage::RoundToInt32(c.record.motorPolarity * c.record.threadsPerInch * c.countsPerRevolution * c.scale *
                               kStageInchesPerMetre * (target - correction) / f);
}

}  // namespace gantrystage
