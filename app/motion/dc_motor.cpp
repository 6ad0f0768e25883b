// The DC-motor axes: a forward and a reverse digital output per axis, an
// optional analog output for the speed, and the encoder board's corrected
// positions to see where the axis is. Which axes are DC motors, and whether
// any is, is the stage model's, fixed after start-up.
#include "motion/dc_motor.h"

#include <string>

#include "common/msgbox.h"
#include "io/analog_input.h"
#include "io/digital_io.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace app {
namespace {

// The axis is one the DC-motor operations switch.
bool DcAxis(int axis) {
  return MotionControl_HasDcMotorAxes() == 1 && axis >= 0 && axis < kMaxAxes &&
         MotionControl_AxisRecord(axis).dcMotor == 1;
}

// The other direction's output goes off before this one goes on, so the
// two are never on together.
void Drive(const StageAxisRecord& axis, bool forward) {
  if (forward) {
    DigitalIO_SetOutput(axis.dcReverseChannel, 0);
    DigitalIO_SetOutput(axis.dcForwardChannel, 1);
  } else {
    DigitalIO_SetOutput(axis.dcForwardChannel, 0);
    DigitalIO_SetOutput(axis.dcReverseChannel, 1);
  }
}

enum class RunEnd { kArrived, kMovedAway, kAborted, kTimedOut };

// Reads the axis until its position reaches or passes the target or moves
// away from it; r0 >= 0 is the forward run. Each pass serves the messages
// sent to this thread.
RunEnd RunToTarget(plat::Window* owner, int axis, float target, float r0) {
  const uint64_t deadline = plat::GetTickCount64() + MotionControl_StageWaitLimitMs();
  for (;;) {
    MotionControl_ReadAxisPosition(owner, axis);
    const float r = target - MotionControl_GetAxisPosition(axis);
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    if (r0 >= 0.0f ? r <= 0.0f : r >= 0.0f) return RunEnd::kArrived;
    if (r0 >= 0.0f ? r > r0 : r < r0) return RunEnd::kMovedAway;
    if (MotionControl_IsMotionAborted() == 1) return RunEnd::kAborted;
    if (plat::GetTickCount64() >= deadline) return RunEnd::kTimedOut;
    plat::Sleep(1);
  }
}

void ReportTimeOut(plat::Window* owner, int axis) {
  const std::string text = std::string("Axis ") + MotionControl_AxisRecord(axis).name +
                           ": the DC motor did not reach its target in time. Its outputs were switched off.";
  App_MessageBoxPosted(owner, text.c_str(), "Motion Control Error", 0);
}

}  // namespace

void DcMotor_SetVelocity(plat::Window* owner, int axis, float velocity) {
  if (!DcAxis(axis)) return;
  const StageAxisRecord& a = MotionControl_AxisRecord(axis);
  if (a.velocityControl == 1) AnalogOutput_SetChannelValue(owner, a.velocityChannel, velocity / 100.0f);
}

void DcMotor_StartJog(plat::Window*, int axis, int direction) {
  if (DcAxis(axis)) Drive(MotionControl_AxisRecord(axis), direction == 1);
}

void DcMotor_StopAxis(plat::Window*, int axis) {
  if (!DcAxis(axis)) return;
  const StageAxisRecord& a = MotionControl_AxisRecord(axis);
  DigitalIO_SetOutput(a.dcForwardChannel, 0);
  DigitalIO_SetOutput(a.dcReverseChannel, 0);
}

void DcMotor_StopAll() {
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) DcMotor_StopAxis(nullptr, i);
}

// Targets are absolute here whatever the incremental setting. An axis that
// stalls short of its target is stopped at the wait limit, and the next
// axis still runs; after Stop All none starts.
void DcMotor_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t*,
                         const float* velocities) {
  if (MotionControl_IsMotionAborted() == 1 || MotionControl_HasDcMotorAxes() != 1 ||
      MotionControl_Config().encoderBoardPresent != 1)
    return;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    const StageAxisRecord& a = MotionControl_AxisRecord(i);
    // The board's count is all that stops the motor: an axis whose board
    // reads nothing is not driven on its word.
    if (moveFlags[i] != 1 || a.dcMotor != 1 || a.hasEncoder != 1 || MotionControl_IsBoardSilent(i) == 1) continue;
    DcMotor_SetVelocity(owner, i, velocities[i]);
    const float r0 = targets[i] - MotionControl_GetAxisPosition(i);
    const float countAtStart = MotionControl_GetEncoderBoardCount(i);
    Drive(a, r0 >= 0.0f);
    const RunEnd end = RunToTarget(owner, i, targets[i], r0);
    DcMotor_StopAxis(owner, i);
    if (end == RunEnd::kTimedOut) {
      ReportTimeOut(owner, i);
      // A count that stood still for the whole run is a board that reads
      // nothing (said once, naming the axis).
      if (MotionControl_GetEncoderBoardCount(i) == countAtStart) MotionControl_ReportBoardReadsNothing(owner, i);
    }
    if (end == RunEnd::kAborted) return;
  }
}

}  // namespace app
