// Placeholder bodies: motion control: stage, moves, homing, auto-focus,
// corrections and its windows, until it is built.
#include "motion/motion_control.h"

#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/five_axis.h"
#include "motion/stage_model.h"

namespace app {

void MotionControl_SetStageForTest(const MotionControlStageForTest& stage) {
  MotionControl_SetAxisDirectionFlag(0, stage.signs[0] < 0.0f ? 0 : 1);
  MotionControl_SetAxisDirectionFlag(1, stage.signs[1] < 0.0f ? 0 : 1);
  MotionControl_Config().axisCount = stage.axisCount;
  for (int i = 0; i < kMaxAxes; ++i) {
    MotionControl_StoreAxisPosition(i, stage.positions[i]);
    MotionControl_AxisRecord(i).rotary = stage.rotary[i];
  }
}
void MotionControl_ResetStageForTest() { MotionControl_SetStageForTest(MotionControlStageForTest{}); }

void MotionControl_LoadFiveAxisCorrection() {}  // placeholder: does nothing
void MotionControl_FreeFiveAxisCorrection() {}  // placeholder: does nothing

// What the move workers ask of the five-axis part until it is built.
void MotionControl_ApplyRotationTransform(float*) {}  // placeholder: the targets stay as they are
void MotionControl_ApplyChuckOffsetTransform(float*) {}  // placeholder: the targets stay as they are
void MotionControl_ApplyFiveAxisCorrection(float, float*) {}  // placeholder: the targets stay as they are

}  // namespace app
