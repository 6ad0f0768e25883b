// The movement conditions, limit flags and retraction setting.
#include "motion/movement_conditions.h"

#include "motion/motion_control.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Keeps the condition table, the limit flags and the retraction setting as function-local statics,
// each built on first use. The table and the retraction setting go out by reference, so callers
// edit them in place; the flags pass through range-checked accessors. The movement check compares
// the table with the axes' positions at the moment of the call, not with a move's targets.
bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

std::array<int32_t, kMaxAxes>& LimitFlags() {
  static std::array<int32_t, kMaxAxes> flags = [] {
    std::array<int32_t, kMaxAxes> all{};
    all.fill(1);
    return all;
  }();
  return flags;
}

}  // namespace

MovementConditions& MotionControl_MovementConditions() {
  static MovementConditions table;
  return table;
}

int MotionControl_CheckMovementConditions(int axis) {
  if (MotionControl_Settings().applyMovementConditions != 1) return 0;
  const MovementConditions& t = MotionControl_MovementConditions();
  // The table is open to callers, so the count is clamped to the array: -3 reads as 0, 25 as 20.
  const int count = t.count < 0 ? 0 : t.count > kMaxAxes ? kMaxAxes : t.count;
  for (int i = 0; i < count; ++i) {
    const AxisMovementCondition& c = t.records[static_cast<size_t>(i)];
    if (axis != -1 && axis != c.appliesToAxis) continue;
    if (!InRange(c.testedAxis)) continue;
    // Scales the stored bounds to the position's current unit: with a factor of 1000, a minimum of
    // 0.01 compares as 10.
    const float u = MotionControl_IsRotaryAxis(c.testedAxis) ? Units_GetAngleFactor(Units_GetAngleUnit())
                                                             : Units_GetLinearFactor(Units_GetLinearUnit());
    const float p = MotionControl_GetAxisPosition(c.testedAxis);
    // A position exactly on a bound passes; the first violated record ends the check, so one
    // message is posted.
    if (u * c.minimum > p || p > u * c.maximum) {
      StatusBox_PostMessage("Motion Control 'Axis Movement Conditions' are preventing movement on this axis");
      StatusBox_Paint();
      return 1;
    }
  }
  return 0;
}

void MotionControl_ClearMovementConditions() { MotionControl_MovementConditions().records = {}; }

int MotionControl_GetAxisLimitsFlag(int axis) { return InRange(axis) ? LimitFlags()[static_cast<size_t>(axis)] : 0; }
void MotionControl_SetAxisLimitsFlag(int axis, int value) {
  if (InRange(axis)) LimitFlags()[static_cast<size_t>(axis)] = value;
}

RetractionSetting& MotionControl_Retraction() {
  static RetractionSetting setting;
  return setting;
}
int MotionControl_GetRetractAxis() { return MotionControl_Retraction().retractAxis; }
float MotionControl_GetRetractPosition() { return MotionControl_Retraction().retractPosition; }

}  // namespace app
