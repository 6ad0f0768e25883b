// How the Motion Control step's dialog shows and reads a coordinate: the
// stored metres times the axis' unit factor, formatted as every stage
// read-out is; read back as degrees/minutes/seconds text for a rotary axis
// while that is the angle unit, else as a decimal number (a non-number
// reads 0).
#pragma once

#include <string>

#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {

inline std::string MotionStep_FormatShown(int axis, float shown) {
  return MotionControl_FormatAxisValue(MotionControl_AxisRecord(axis).rotary, shown);
}

inline std::string MotionStep_FieldText(int axis, float metres) {
  return MotionStep_FormatShown(axis, metres * MotionControl_UnitFactor(axis));
}

// The field as shown, in the unit it was shown in (`angleUnit` the angle
// unit it was written with).
inline float MotionStep_ReadShown(plat::Window* dialog, int id, int axis, int angleUnit) {
  const std::string text = plat::GetDlgItemText(dialog, id);
  if (MotionControl_AxisRecord(axis).rotary == 1 && angleUnit == kAngleDms)
    return Units_ParseDegreesMinutesSeconds(text.c_str());
  return static_cast<float>(plat::AtofC(text.c_str()));
}

// The field in metres.
inline float MotionStep_ReadField(plat::Window* dialog, int id, int axis) {
  return MotionStep_ReadShown(dialog, id, axis, Units_GetAngleUnit()) / MotionControl_UnitFactor(axis);
}

}  // namespace app
