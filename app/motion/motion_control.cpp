// The stage a test sets up: axis count, positions, directions, rotary axes.
#include "motion/motion_control.h"

#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "stagestate/stage_model.h"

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

}  // namespace app
