/*
 * Answers simple questions about the stage from the records of the stage model, checking the axis
 * index first because the record accessor does not.
 */
#include "stagestate/stage_readers.h"

#include "stagestate/stage_model.h"

namespace app {
namespace {
bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }
}  // namespace

int MotionControl_IsStageHardwarePresent() { return MotionControl_Config().hardwarePresent == 1 ? 1 : 0; }
// The count as configured, not clamped as in MotionControl_ConfiguredAxisCount.
int MotionControl_GetAxisCount() { return MotionControl_Config().axisCount; }
int MotionControl_IsRotaryAxis(int axis) { return InRange(axis) ? MotionControl_AxisRecord(axis).rotary : 0; }
char MotionControl_GetAxisName(int axis) { return InRange(axis) ? MotionControl_AxisRecord(axis).name : '?'; }

}  // namespace app
