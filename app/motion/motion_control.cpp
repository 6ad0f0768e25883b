// Placeholder bodies: motion control: stage, moves, homing, auto-focus,
// corrections and its windows, until it is built.
#include "motion/motion_control.h"

#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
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
int MotionControl_AreManualTransformsOn() { return 0; }  // placeholder: no five-axis transforms
int MotionControl_IsManualRotationTransformOn() { return 0; }  // placeholder: off
int MotionControl_AreManualCorrectionsOn() { return 0; }  // placeholder: off
float MotionControl_GetChuckOffset() { return 0.0f; }  // placeholder: no chuck offset
int MotionControl_AreProgramTransformsOn() { return 0; }  // placeholder: a program applies no five-axis transforms
void MotionControl_ApplyRotationTransform(float*) {}  // placeholder: the targets stay as they are
void MotionControl_ApplyChuckOffsetTransform(float*) {}  // placeholder: the targets stay as they are
void MotionControl_ApplyFiveAxisCorrection(float, float*) {}  // placeholder: the targets stay as they are

}  // namespace app
