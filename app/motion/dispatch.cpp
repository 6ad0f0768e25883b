// The controller dispatch: what every stage operation does whatever the
// controller type (the velocity limit first, the DC-motor axes after the
// type's own action, the stored positions of type "None"), the serialised
// position reads and the position poll. Each type's own column is its
// driver (stage_driver.cpp).
//
// Threads: the GUI thread, the run thread, the move workers and the
// auto-focus worker all call in; the module's flags are atomics, and the
// drivers serialise their own transports.
#include "motion/dispatch.h"

#include <atomic>
#include <climits>
#include <cstdlib>

#include "common/session.h"
#include "motion/control_window.h"
#include "motion/dc_motor.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"

namespace app {
namespace {

struct DispatchState {
  // The read gate: reads and coordinate-system switches take it in turn.
  std::atomic<int> reading{0};
  // The thread holding it, so that a read it starts inside its own read or
  // switch (a driver's message box serving the poll timer) does not wait
  // for itself.
  std::atomic<std::uint64_t> readerThread{0};
  std::atomic<int> gateWaits{0};
  std::atomic<int> pollNeeded{0};
  std::atomic<int> timerOn{0};
  std::atomic<unsigned> timerIntervalMs{0};
  std::atomic<float> periodApplied{1.0f};  // seconds
  std::atomic<int> pollGuard{1};           // 0 while a tick runs
  std::atomic<int> stopAllRequests{0};
  std::atomic<int> controllerSilences{0};
};

DispatchState& State() {
  static DispatchState state;
  return state;
}

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }
int Type() { return MotionControl_Config().controllerType; }
bool DcMotors() { return MotionControl_HasDcMotorAxes() != 0; }

// One pass of a wait that keeps the thread's sent messages served.
void PeekWaitPass() {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  plat::Sleep(1);
}

// Takes the read gate for this thread, waiting while another holds it;
// false when this thread holds it already.
bool TakeReadGate() {
  DispatchState& s = State();
  const std::uint64_t self = plat::GetCurrentThreadId();
  if (s.readerThread.load() == self) return false;
  for (int idle = 0; !s.reading.compare_exchange_strong(idle, 1); idle = 0) {
    s.gateWaits.fetch_add(1);
    PeekWaitPass();
  }
  s.readerThread.store(self);
  return true;
}

void ReleaseReadGate() {
  DispatchState& s = State();
  s.readerThread.store(0);
  s.reading.store(0);
}

// The period in whole milliseconds; a setup file's period below the
// system's 10 ms timer floor (or not a number) polls at the floor.
unsigned PollIntervalMs(float seconds) {
  const double ms = static_cast<double>(seconds) * 1000.0;
  if (!(ms >= 10.0)) return 10;
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<unsigned>(static_cast<int>(ms));
}

void SetPollTimer(float period) {
  plat::Window* main = App_MainWindow();
  if (main == nullptr) return;
  if (plat::SetTimer(main, kPositionPollTimerId, PollIntervalMs(period), &MotionControl_PositionPollTimerProc) == 0)
    return;
  State().timerOn.store(1);
  State().timerIntervalMs.store(PollIntervalMs(period));
}

void KillPollTimer() {
  if (plat::Window* main = App_MainWindow()) plat::KillTimer(main, kPositionPollTimerId);
  State().timerOn.store(0);
  State().timerIntervalMs.store(0);
}

}  // namespace

void MotionControl_InitializeController(plat::Window* owner) {
  MotionControl_ControllerTypeDriver().Initialize(owner);
  if (DcMotors()) MotionControl_Neighbours().InitBoardReadout(owner);
}

// The move workers end first: a worker still polling the stage would talk
// to a closed controller and report it into a program that is ending.
void MotionControl_ShutdownController(plat::Window* owner) {
  MotionControl_EndMovesForShutdown();
  MotionControl_ControllerTypeDriver().Shutdown(owner);
  if (DcMotors()) MotionControl_Neighbours().ShutdownBoardReadout(owner);
}

// A switch holds the same gate, so a read never sees positions half
// re-expressed in a new coordinate system.
void MotionControl_ReadAxisPosition(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  if (!TakeReadGate()) return;
  MotionControl_Driver().ReadPosition(owner, axis);
  if (DcMotors()) MotionControl_Neighbours().ReadBoardPosition(owner, axis);
  ReleaseReadGate();
}

int MotionControl_IsReadingPosition() { return State().reading.load(); }

int MotionControl_HoldPositionReads() { return TakeReadGate() ? 1 : 0; }
void MotionControl_ReleasePositionReads() { ReleaseReadGate(); }
int MotionControl_ControllerSilenceCount() { return State().controllerSilences.load(); }
void MotionControl_CountControllerSilence() { State().controllerSilences.fetch_add(1); }
int MotionControl_ReadGateWaitsForTest() { return State().gateWaits.load(); }
unsigned MotionControl_PollIntervalMsForTest() { return State().timerIntervalMs.load(); }

void MotionControl_SetAxisPosition(plat::Window* owner, int axis, float position, float yReference,
                                   int keepCoordinateOffset, int adjustX) {
  if (!InRange(axis)) return;
  StageNeighbours& n = MotionControl_Neighbours();
  const float d = MotionControl_GetAxisPosition(axis) - position;
  if (keepCoordinateOffset == 1) n.AdjustCoordinateOffset(axis, d);
  n.ShiftMachineCoordinateOffset(axis, d);
  if (Type() == kControllerNone) MotionControl_StoreAxisPosition(axis, position);
  else MotionControl_Driver().SetPosition(owner, axis, position, yReference, adjustX);
  if (DcMotors()) n.SetBoardPosition(owner, axis, position, yReference, adjustX);
  MotionControl_ShowPositions();  // as after a zero
}

void MotionControl_ZeroAxisPosition(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  StageNeighbours& n = MotionControl_Neighbours();
  const float old = MotionControl_GetAxisPosition(axis);
  n.ShiftMachineCoordinateOffset(axis, old);
  n.AdjustCoordinateOffset(axis, old);
  if (Type() == kControllerNone) MotionControl_StoreAxisPosition(axis, 0.0f);
  else MotionControl_Driver().ZeroPosition(owner, axis);
  if (DcMotors()) n.ZeroBoardAxis(owner, axis);
  // A position the program keeps itself (type "None", an axis the board
  // does not count) has no poll to bring it to the Motion Control window.
  MotionControl_ShowPositions();
}

void MotionControl_SetAxisVelocity(plat::Window* owner, int axis, float velocity, int fine) {
  if (!InRange(axis)) return;
  const float v = MotionControl_ClampVelocity(axis, velocity);
  MotionControl_Driver().SetVelocity(owner, axis, v, fine);
  if (DcMotors()) MotionControl_Neighbours().DcSetVelocity(owner, axis, v);
}

void MotionControl_SetAccelerationDeceleration(plat::Window* owner) {
  MotionControl_LimitMotorCurrents(owner);
  MotionControl_Driver().SendAccelerations(owner);
}

void MotionControl_LimitMotorCurrents(plat::Window* owner) {
  StageDriver& driver = MotionControl_Driver();
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) driver.LimitCurrents(owner, i);
}

void MotionControl_StartContinuousMotion(plat::Window* owner, int axis, float velocity, int direction) {
  if (!InRange(axis)) return;
  const float v = MotionControl_ClampVelocity(axis, velocity);
  MotionControl_Driver().StartJog(owner, axis, v, direction);
  if (!DcMotors()) return;
  StageNeighbours& n = MotionControl_Neighbours();
  n.DcSetVelocity(owner, axis, v);
  n.DcStartJog(owner, axis, v, direction);
}

void MotionControl_ChangeContinuousMotionSpeed(plat::Window* owner, int axis, float velocity, int direction) {
  if (!InRange(axis)) return;
  const float v = MotionControl_ClampVelocity(axis, velocity);
  MotionControl_Driver().ChangeJogSpeed(owner, axis, v, direction);
  if (!DcMotors()) return;
  StageNeighbours& n = MotionControl_Neighbours();
  n.DcSetVelocity(owner, axis, v);
  n.DcStartJog(owner, axis, v, direction);
}

void MotionControl_StopAxis(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  MotionControl_Driver().StopAxis(owner, axis);
  if (DcMotors()) MotionControl_Neighbours().DcStopAxis(owner, axis);
}

void MotionControl_StopContinuousMotion(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  MotionControl_Driver().StopJog(owner, axis);
  if (DcMotors()) MotionControl_Neighbours().DcStopAxis(owner, axis);
}

// The workers' abort flags first, so that no worker starts its next pass
// after the controller has stopped.
void MotionControl_StopAllMotion(plat::Window* owner) {
  State().stopAllRequests.fetch_add(1);
  MotionControl_AbortRunningMoves();
  MotionControl_Driver().StopAll(owner);
  StageNeighbours& n = MotionControl_Neighbours();
  if (DcMotors()) n.DcStopAll(owner);
  n.AbortAutoFocus();
  n.AbortSliceCapture();
}

int MotionControl_StopAllRequestCount() { return State().stopAllRequests.load(); }

int MotionControl_IsAxisMoving(plat::Window* owner, int axis) {
  return InRange(axis) ? MotionControl_Driver().IsAxisMoving(owner, axis) : 0;
}

void MotionControl_SetupAxis(plat::Window* owner, int axis) {
  if (InRange(axis)) MotionControl_Driver().SetupAxis(owner, axis);
}

void MotionControl_SetAxisLimitsEnabled(plat::Window* owner, int axis, int enable) {
  if (InRange(axis)) MotionControl_Driver().SetLimitsEnabled(owner, axis, enable);
}

int MotionControl_IsEmergencyStopActive(plat::Window* owner) {
  return MotionControl_Driver().IsEmergencyStopActive(owner);
}

// `hardwarePresent` is only ever 1 once the configuration has been read.
int MotionControl_HasEmergencyStopInput() {
  const MotionControlConfig& c = MotionControl_Config();
  return c.hardwarePresent == 1 && c.motorControllerPresent == 1 && c.emergencyStopPresent == 1 ? 1 : 0;
}

void MotionControl_SetupEncoderChannel(plat::Window* owner, int axis) {
  if (InRange(axis)) MotionControl_Driver().SetupEncoderChannel(owner, axis);
}

int MotionControl_IsAmpController() { return Type() == kControllerAmpDrives ? 1 : 0; }
int MotionControl_IsBuiltInStepperController() { return Type() == kControllerBuiltInStepper ? 1 : 0; }
int MotionControl_UsesRampSteps() { return Type() == kControllerBuiltInStepper || DcMotors() ? 1 : 0; }

void MotionControl_InitPositionPolling() {
  const MotionControlConfig& c = MotionControl_Config();
  DispatchState& s = State();
  s.periodApplied.store(MotionControl_Settings().encoderRefreshPeriod);
  int needed = 0;
  if (c.hardwarePresent == 1 && c.encoderBoardPresent == 1)
    for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
      if (MotionControl_AxisRecord(i).hasEncoder == 1) needed = 1;
  s.pollNeeded.store(needed);
}

int MotionControl_IsPositionPollingNeeded() { return State().pollNeeded.load(); }

void MotionControl_StartPositionPolling() {
  if (State().pollNeeded.load() == 1) SetPollTimer(MotionControl_Settings().encoderRefreshPeriod);
}

void MotionControl_StopPositionPolling() {
  DispatchState& s = State();
  if (s.pollNeeded.load() == 1 && s.timerOn.load() == 1) KillPollTimer();
}

// A stopped poll starts again with the new period: the period is only
// changed while polling is wanted.
void MotionControl_ApplyEncoderRefreshPeriod() {
  DispatchState& s = State();
  const float period = MotionControl_Settings().encoderRefreshPeriod;
  if (s.pollNeeded.load() != 1 || period == s.periodApplied.load()) return;
  if (s.timerOn.load() == 1) KillPollTimer();
  SetPollTimer(period);
  s.periodApplied.store(period);
}

void MotionControl_PositionPollTimerProc(plat::Window*, unsigned, std::uintptr_t id, std::uint32_t) {
  if (id != kPositionPollTimerId) return;
  DispatchState& s = State();
  if (s.pollGuard.exchange(0) == 0) return;
  plat::Window* main = App_MainWindow();
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) MotionControl_ReadAxisPosition(main, i);
  MotionControl_ShowPositions();
  MultiMag_RefreshFromEncoder();
  s.pollGuard.store(1);
}

uint64_t MotionControl_StageWaitLimitMs() {
  if (const char* text = std::getenv("QN_STAGE_WAIT_LIMIT_MS")) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end != text && *end == '\0' && value > 0) return value;
  }
  return 120000;
}

}  // namespace app
