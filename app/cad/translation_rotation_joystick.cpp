// The joysticks' control of the overlay: a handle deflected past its start
// threshold starts the auto-repeat timer of its axis on the Translation /
// Rotation window, one brought back within its stop threshold stops it;
// buttons 1 to 3 choose the speed and button 4 enters the overlay-shifted
// image centre as a stage-based measurement point. Motion control routes
// here the messages it does not use for jogging.
#include "acquisition/acquisition.h"
#include "acquisition/ids.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/register.h"
#include "cad/translation_rotation.h"
#include "cad/translation_rotation_internal.h"
#include "common/session.h"
#include "measure/measure.h"
#include "motion/joystick.h"
#include "platform/messages.h"
#include "statusbox/statusbox.h"

namespace app {

using namespace translation_rotation;

namespace {

constexpr std::uintptr_t kAxisTimers[2] = {kTimerMoveX, kTimerMoveY};
// Direction codes towards the first and the second extreme's side, per axis.
constexpr int kFirstSide[2] = {1, 4}, kSecondSide[2] = {2, 3};

void StartAxis(int joystick, int axis, int state, int code) {
  if (Session_RunState() == kRunRunning || AutoAlignRuns() || S().timers[axis].active) return;
  if (Acquisition_IsLiveVideoOn() != 1) {
    if (plat::Window* main = App_MainWindow())
      plat::SendMessage(main, plat::kWmCommand, plat::MakeWParam(kCmdLiveVideo, 0), 0);
  }
  // The timers belong to the window: without it (live video did not start,
  // or nothing can be moved) nothing steps.
  if (S().window == nullptr) return;
  Joystick_SetHandleState(joystick, axis, state);
  S().timers[axis].code = code;
  S().timers[axis].active = 1;
  StartTimer(kAxisTimers[axis], static_cast<unsigned>(DXFOverlay_GetPlacement().repeatPeriodMs > 0
                                                          ? DXFOverlay_GetPlacement().repeatPeriodMs
                                                          : 1),
             TimerProcOf(axis));
}

void StopAxis(int joystick, int axis) {
  Joystick_SetHandleState(joystick, axis, kJoystickIdle);
  if (!S().timers[axis].active) return;
  StopTimer(kAxisTimers[axis]);
  S().timers[axis].active = 0;
}

// One axis of one joystick with reading v: s1/t1 on the first extreme's
// side, s2/t2 on the second's; a reversed axis (e1 >= e2) compares the
// other way round.
void Evaluate(int joystick, int axis, int v) {
  const JoystickCalibration& c = Joystick_CalibrationOf(joystick);
  const JoystickThresholds& t = Joystick_Thresholds(joystick);
  const bool rising = c.minusReading[axis] < c.plusReading[axis];
  const int s1 = t.startMinus[axis], s2 = t.startPlus[axis], t1 = t.stopMinus[axis], t2 = t.stopPlus[axis];
  switch (Joystick_GetHandleState(joystick, axis)) {
    case kJoystickIdle:
      if (rising ? v < s1 : v > s1) return StartAxis(joystick, axis, kJoystickJogDirection0, kFirstSide[axis]);
      if (rising ? v > s2 : v < s2) return StartAxis(joystick, axis, kJoystickJogDirection1, kSecondSide[axis]);
      return;
    case kJoystickJogDirection1:
      if (rising ? v < t2 : v > t2) StopAxis(joystick, axis);
      return;
    case kJoystickJogDirection0:
      if (rising ? v > t1 : v < t1) StopAxis(joystick, axis);
      return;
    default: return;
  }
}

void MoveXY(int joystick, plat::LParam position) {
  const auto word = static_cast<std::uintptr_t>(position);
  Evaluate(joystick, 0, static_cast<int>(plat::LoWord(word)));
  Evaluate(joystick, 1, static_cast<int>(plat::HiWord(word)));
}

void StageMeasurementPoint() {
  if (Measure_ModeSupportsStagePoints() != 1) {
    StatusBox_PostMessage("The current measurement mode does not support stage-based measurements.");
    StatusBox_Paint();
    return;
  }
  if (Measure_IsMeasuring() != 1) Measure_Start();
  double point[2];
  if (!ShiftedImageCentre(point)) return;
  Measure_SetPoint(Measure_GetPointCount(), {static_cast<float>(point[0]), static_cast<float>(point[1])});
  Measure_ProcessClick();
}

}  // namespace

// Motion control passes on the messages of both joysticks that it does not
// use for jogging.
void DXFOverlay_RegisterJoystickHooks() {
  Joystick_SetOverlayHooks({&DXFOverlay_JoystickMoveXY, &DXFOverlay_JoystickRotate, &DXFOverlay_Joystick2MoveXY,
                            &DXFOverlay_Joystick2Rotate, &DXFOverlay_JoystickButton});
}

void DXFOverlay_JoystickMoveXY(plat::LParam position) { MoveXY(1, position); }
void DXFOverlay_Joystick2MoveXY(plat::LParam position) { MoveXY(2, position); }
// The z handles do not act on the overlay: their messages are taken and dropped.
void DXFOverlay_JoystickRotate(plat::LParam) {}
void DXFOverlay_Joystick2Rotate(plat::LParam) {}

void DXFOverlay_JoystickButton(plat::WParam buttons) {
  switch ((buttons & 0xFFFF) / 257) {
    case 1: return DXFOverlay_SetSpeed(kSpeedSlow);
    case 2: return DXFOverlay_SetSpeed(kSpeedMedium);
    case 4: return DXFOverlay_SetSpeed(kSpeedFast);
    case 8: return StageMeasurementPoint();
    default: return;
  }
}

}  // namespace app
