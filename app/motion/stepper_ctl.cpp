// The built-in stepper controller: its port, command set, microstep
// conversions, the go-to with correction passes, jogs, stops and reads.
//
// Threads: the GUI thread (status, jogs, stops, the position poll), the run
// thread and the move workers all talk to the controller. Every exchange
// holds the port lock for exactly its own command and reply; the per-axis
// state is a set of atomics written by whichever thread runs the operation
// (the go-to worker is the only writer during a move).
#include "motion/stepper_ctl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/serial.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/serial.h"
#include "platform/window.h"
#include "settings/units.h"
#include "stage/fair_lock.h"

namespace app {
namespace {

constexpr const char* kCaption = "Serial Communication Error";
constexpr const char* kLineSettings = "9600,n,8,1";
constexpr size_t kReplyRoom = 255;
// Escape stops every axis at once, whatever stands before it on the line.
constexpr std::string_view kStopAll = "\x1b\n";
constexpr int kReplyDelayMs = 50;
// A number asked for is awaited past the delay until the line that answers
// it, which echoes the axis letter and the command: a reply that comes late
// (a busy host, a slow line) must neither read as 0 nor pass for the next
// query's, which would take a moving axis for stopped or put a jogging one
// at its jog base.
constexpr int kReplyLimitMs = 500;
constexpr int kQueryAttempts = 3;
constexpr double kFullStepsPerRev = 200.0;
constexpr double kInchesPerMetre = 39.37008;
// The controller's microstep clock stays below this rate.
constexpr int64_t kMaxMicrostepRate = 20000;
// Below this many microsteps (at divisor 256) left after the first pass,
// the corrections run at the fine velocity.
constexpr double kFineCorrectionMicrosteps = 284.0;
constexpr int kMaxPasses = 8;
// How often a jogging axis' read-out follows its counter.
constexpr unsigned kJogReadoutMs = 200;

struct AxisState {
  std::atomic<int32_t> divisor{256};   // microsteps per full step
  std::atomic<float> velocity{1.0f};   // rev/s, after the velocity limit
  std::atomic<float> jogBase{1.0f};    // position when the jog started
  std::atomic<int32_t> jogging{0};
  std::atomic<float> jogBoardCount{0.0f};  // the board's count when the jog started
  std::atomic<float> stepsPerMetre{0.0f};
};

struct StepperPort {
  std::atomic<int> open{0};
  // The last query went unanswered.
  std::atomic<bool> quiet{false};
  // Waiters take the port in arrival order: a go-to polls the controller
  // back to back, and a plain mutex could hand the port straight back to it
  // while a status query or a stop of another thread waits for the move.
  qnstage::FairLock lock;
  // The handle and its name change only under the lock.
  plat::SerialPort port;
  std::string name = "COM1";
  std::array<AxisState, kMaxAxes> axes;
};

StepperPort& S() {
  static StepperPort state;
  return state;
}

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }
AxisState& Axis(int axis) { return S().axes[static_cast<size_t>(axis)]; }

// Axes whose position the encoder board gives; the controller is not asked
// for them.
bool HasBoardFeedback(int axis) {
  return MotionControl_AxisRecord(axis).hasEncoder == 1 && MotionControl_Config().encoderBoardPresent == 1 &&
         MotionControl_IsBoardSilent(axis) == 0;
}

// Truncation towards zero in 64 bits; NaN gives 0, values beyond the range
// its ends.
int64_t Truncate64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (x <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string Format(const char* format, char letter, int64_t a = 0, int64_t b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, letter, static_cast<int>(a), static_cast<int>(b));
  return text;
}

char Letter(int axis) { return MotionControl_AxisRecord(axis).name; }

// One command and its reply, alone on the line. With the port closed
// nothing is sent and the exchange counts as done with an empty reply. A
// failed exchange's message is shown once the lock is released, so a thread
// waiting for the port never waits for the user.
//
// A query whose answer has not come by the limit is asked again; after the
// last attempt it fails, silently and without a number (see kReplyLimitMs).
// The controller answers every query, so a missing answer means a busy line
// or host. Once a query has failed, the next ones are asked once until an
// answer comes, so a controller that is gone costs a query one limit.
bool Exchange(plat::Window* owner, const std::string& command, int* number = nullptr) {
  StepperPort& s = S();
  const std::string echo = command.substr(0, 2);
  const int attempts = s.quiet.load() ? 1 : kQueryAttempts;
  for (int attempt = 1;; ++attempt) {
    char reply[kReplyRoom + 1] = {};
    int ok = 0;
    std::vector<std::string> failures;
    {
      MessageBoxCapture capture;
      std::lock_guard<qnstage::FairLock> hold(s.lock);
      // The port may have closed while this thread waited for it (a worker
      // still polling when the program shuts down): a closed port sends and
      // reports nothing.
      if (s.open.load() != 1) {
        if (number) *number = 0;
        return true;
      }
      ok = number != nullptr ? Serial_TransactionLine(owner, &s.port, command.c_str(), echo.c_str(), reply,
                                                      kReplyRoom, kReplyDelayMs, kReplyLimitMs, s.name.c_str(), 1)
                             : Serial_Transaction(owner, &s.port, command.c_str(), reply, kReplyRoom, kReplyDelayMs,
                                                  s.name.c_str(), 1);
      failures = capture.texts();
    }
    for (const std::string& text : failures) App_MessageBox(owner, text.c_str(), kCaption, 0);
    if (ok != 1) return false;
    if (number == nullptr) return true;
    if (std::string_view(reply).starts_with(echo)) {
      s.quiet.store(false);
      *number = StepperCtl_ReplyNumber(reply);
      return true;
    }
    if (attempt >= attempts) {
      s.quiet.store(true);
      return false;
    }
  }
}

bool Aborted() { return MotionControl_IsMotionAborted() == 1; }

// While an axis the controller counts jogs, its read-out follows the step
// counter: a timer on the main window reads the jogging axes and ends
// itself once none jogs. Nothing else reads such an axis during a jog (the
// position poll runs only for the encoder board's axes).
void JogReadoutTick(plat::Window* window, unsigned, std::uintptr_t id, std::uint32_t) {
  if (id != kStepperJogReadoutTimerId) return;
  bool any = false;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    if (Axis(i).jogging.load() != 1 || HasBoardFeedback(i)) continue;
    any = true;
    MotionControl_ReadAxisPosition(window, i);
  }
  if (!any) plat::KillTimer(window, kStepperJogReadoutTimerId);
}

void FollowJog() {
  if (plat::Window* main = App_MainWindow())
    plat::SetTimer(main, kStepperJogReadoutTimerId, kJogReadoutMs, &JogReadoutTick);
}
bool Watchdog() { return MotionControl_WatchdogTripped() == 1; }

// The host position from a step-counter reading, relative to the jog base.
void PositionFromCounter(int axis, int counter) {
  AxisState& a = Axis(axis);
  const double mk = static_cast<double>(a.divisor.load()) * static_cast<double>(a.stepsPerMetre.load());
  if (!(std::fabs(mk) > 1e-10)) return;
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  const double signedCount = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) *
                             static_cast<double>(r.encoderPolarity) * static_cast<double>(counter);
  const double position =
      static_cast<double>(MotionControl_UnitFactor(axis)) * signedCount / mk + static_cast<double>(a.jogBase.load());
  MotionControl_StoreAxisPosition(axis, static_cast<float>(position));
}

void ShowInitError(plat::Window* owner, const char* what, const std::string& name) {
  const std::string text = std::string(what) + " " + name;
  App_MessageBox(owner, text.c_str(), kCaption, 0);
}

// Opens the port with the controller's line settings and reads that return
// at once with what has arrived. Buffer sizes have no termios counterpart.
bool OpenConfigured(plat::Window* owner, plat::SerialPort& port, const std::string& name) {
  if (!port.Open(name, kLineSettings)) {
    ShowInitError(owner, "Error initializing", name);
    return false;
  }
  if (!port.Configure(kLineSettings)) {
    ShowInitError(owner, "Error while configuring", name);
    port.Close();
    return false;
  }
  port.SetTimeouts(0, 0);
  return true;
}

// The microsteps of a relative move (the motor turns against the position
// for a positive sign and polarity); nothing when the controller's 32-bit
// count cannot hold them (or they are no number).
std::optional<int> MoveSteps(int axis, float delta, float stepsPerUnit) {
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  const double n = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) * -1.0 *
                   static_cast<double>(r.motorPolarity) * static_cast<double>(delta) *
                   static_cast<double>(stepsPerUnit) * static_cast<double>(Axis(axis).divisor.load());
  if (!(n > -2147483649.0 && n < 2147483648.0)) return std::nullopt;
  return static_cast<int>(n);
}

// Sends one relative move; the microsteps sent, or nothing when none was
// (a move that does not fit is not sent at all).
std::optional<int> SendMove(plat::Window* owner, int axis, float delta, float stepsPerUnit) {
  if (MotionControl_IsDisplacementAborted() == 1) return std::nullopt;
  const std::optional<int> steps = MoveSteps(axis, delta, stepsPerUnit);
  if (!steps) return std::nullopt;
  if (!Exchange(owner, Format(*steps >= 0 ? "%c+%d\n" : "%c%d\n", Letter(axis), *steps))) return std::nullopt;
  return steps;
}

// The distance in current units that `counter` microsteps of a move
// stand for: the inverse of MoveSteps.
double MovedBy(int axis, int counter, float stepsPerUnit) {
  const double perUnit = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) * -1.0 *
                         static_cast<double>(MotionControl_AxisRecord(axis).motorPolarity) *
                         static_cast<double>(stepsPerUnit) *
                         static_cast<double>(Axis(axis).divisor.load());
  if (!(std::fabs(perUnit) > 1e-10)) return 0.0;
  return static_cast<double>(counter) / perUnit;
}

enum class AxisStatus { kStopped, kMoving, kSilent };

// A status query that tells an unanswered one apart (a closed port reads
// stopped).
AxisStatus QueryStatus(plat::Window* owner, int axis) {
  if (S().open.load() != 1) return AxisStatus::kStopped;
  int status = 0;
  if (!Exchange(owner, Format("%c^\n", Letter(axis)), &status)) return AxisStatus::kSilent;
  return status != 0 ? AxisStatus::kMoving : AxisStatus::kStopped;
}

enum class MoveEnd { kIdle, kStopped, kSilent, kTimedOut };

// Polls until every configured axis is stopped (a sweep starts again from
// the first axis whenever one still moves), Stop All or the watchdog ends
// the wait, the controller leaves a query unanswered or the deadline passes.
MoveEnd WaitMoveEnd(plat::Window* owner, uint64_t deadline) {
  for (int i = 0; i < MotionControl_ConfiguredAxisCount();) {
    if (Watchdog() || Aborted()) return MoveEnd::kStopped;
    if (plat::GetTickCount64() >= deadline) return MoveEnd::kTimedOut;
    switch (QueryStatus(owner, i)) {
      case AxisStatus::kMoving: i = 0; break;
      case AxisStatus::kStopped: ++i; break;
      case AxisStatus::kSilent: return MoveEnd::kSilent;
    }
  }
  return MoveEnd::kIdle;
}

// How long `steps` microsteps take at the axis' velocity, in milliseconds
// (0 when the velocity gives no time).
uint64_t MoveTimeMs(int axis, int steps) {
  const AxisState& a = Axis(axis);
  const double rate = static_cast<double>(a.velocity.load()) * kFullStepsPerRev * static_cast<double>(a.divisor.load());
  if (!(rate > 0.0)) return 0;
  const double ms = std::fabs(static_cast<double>(steps)) * 1000.0 / rate;
  return ms < 1e12 ? static_cast<uint64_t>(ms) : static_cast<uint64_t>(1e12);
}

// A move whose controller went quiet: the user is told (the move is not
// taken as done), the dispatch counts it, and a controller that still
// reports motion after the time-out is told to stop.
void ReportNoAnswer(plat::Window* owner, MoveEnd end) {
  if (end == MoveEnd::kTimedOut) StepperCtl_StopAll(owner);
  MotionControl_CountControllerSilence();
  std::string text = "The stage controller on " + S().name + " does not answer";
  text += end == MoveEnd::kTimedOut ? ": the move has not ended within its time-out." : ".";
  App_MessageBox(owner, text.c_str(), kCaption, 0);
}

void ReportUnsentMove(plat::Window* owner, int axis, float target) {
  const std::string text = plat::FormatC("Axis %c: the move to %g does not fit the controller's count and is not sent.",
                                         Letter(axis), static_cast<double>(target));
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

}  // namespace

void StepperCtl_Initialize(plat::Window* owner) {
  const MotionControlConfig& c = MotionControl_Config();
  if (c.hardwarePresent != 1 || c.motorControllerPresent != 1) return;
  StepperCtl_Shutdown();
  StepperPort& s = S();
  const std::string name = Serial_GetPortName(c.comPort);
  {
    // The first opening leaves the settings on the line and pulses DTR;
    // a pseudo-terminal has no modem lines, so the pulse is best effort.
    plat::SerialPort first;
    if (!OpenConfigured(owner, first, name)) return;
    first.SetDtr(true);
    first.SetDtr(false);
  }
  plat::SerialPort kept;
  if (!OpenConfigured(owner, kept, name)) return;
  kept.SetDtr(true);
  // Should the program crash, Escape stops every axis (as Stop All does).
  kept.SetStopOnCrash(kStopAll);
  {
    std::lock_guard<qnstage::FairLock> hold(s.lock);
    s.port = std::move(kept);
    s.name = name;
    s.quiet.store(false);
    s.open.store(1);
  }
  // Without an answer to the wake-up the port stays open but the axes are
  // not set up.
  if (!Exchange(owner, "\n")) return;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) StepperCtl_SetupAxis(owner, i);
  MotionControl_SetAccelerationDeceleration(owner);
}

void StepperCtl_Shutdown() {
  StepperPort& s = S();
  if (s.open.load() != 1) return;
  std::lock_guard<qnstage::FairLock> hold(s.lock);
  s.open.store(0);
  s.port.SetDtr(false);
  s.port.Close();
}

void StepperCtl_SendH0(plat::Window* owner, int axis) {
  if (InRange(axis)) Exchange(owner, Format("%cH0\n", Letter(axis)));
}

void StepperCtl_SendRamps(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  const AxisMotionSettings& m = MotionControl_ActiveAxisSettings(axis);
  Exchange(owner, Format("%cK%d,%d\n", Letter(axis), m.rampUpSteps, m.rampDownSteps));
}

void StepperCtl_SendCurrents(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  const AxisMotionSettings& m = MotionControl_ActiveAxisSettings(axis);
  Exchange(owner, Format("%cY%d,%d\n", Letter(axis), ClampToInt(Truncate64(m.holdCurrentPercent)),
                         ClampToInt(Truncate64(m.runCurrentPercent))));
}

void StepperCtl_SetupAxis(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  StepperCtl_SendH0(owner, axis);
  StepperCtl_SendRamps(owner, axis);
  StepperCtl_SendCurrents(owner, axis);
  StepperCtl_SetVelocity(owner, axis, MotionControl_ActiveAxisSettings(axis).velocity, 0);
  const double k = static_cast<double>(MotionControl_AxisRecord(axis).threadsPerInch) * kFullStepsPerRev * kInchesPerMetre;
  Axis(axis).stepsPerMetre.store(static_cast<float>(k));
}

void StepperCtl_SendRampsAll(plat::Window* owner) {
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) StepperCtl_SendRamps(owner, i);
}

void StepperCtl_SendCurrentsAll(plat::Window* owner) {
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) StepperCtl_SendCurrents(owner, i);
}

void StepperCtl_SendVelocitiesAll(plat::Window* owner) {
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
    StepperCtl_SetVelocity(owner, i, MotionControl_ActiveAxisSettings(i).velocity, 0);
}

void StepperCtl_LimitCurrents(plat::Window*, int axis) {
  if (!InRange(axis)) return;
  AxisMotionSettings& m = MotionControl_ActiveAxisSettings(axis);
  // Written so that a NaN ends at 0.
  auto clamp = [](float v, float most) { return v > most ? most : (v >= 0.0f ? v : 0.0f); };
  m.holdCurrentPercent = clamp(m.holdCurrentPercent, 50.0f);
  m.runCurrentPercent = clamp(m.runCurrentPercent, 70.0f);
}

void StepperCtl_SetVelocity(plat::Window* owner, int axis, float velocity, int fine) {
  if (!InRange(axis) || S().open.load() != 1) return;
  AxisState& a = Axis(axis);
  const float v = MotionControl_ClampVelocity(axis, velocity);
  a.velocity.store(v);
  int exponent = 8;
  if (fine != 1) {
    const int64_t f = Truncate64(static_cast<double>(v) * kFullStepsPerRev);
    // f beyond this bound overflows no product below and fails every test.
    const bool small = f > -(int64_t{1} << 40) && f < (int64_t{1} << 40);
    exponent = 1;
    for (int e = 8; e >= 2 && small; --e)
      if (f * (int64_t{1} << e) < kMaxMicrostepRate) {
        exponent = e;
        break;
      }
  }
  const int32_t m = int32_t{1} << exponent;
  a.divisor.store(m);
  const char c = Letter(axis);
  if (!Exchange(owner, Format("%cD%d\n", c, exponent))) return;
  const int64_t word = Truncate64(static_cast<double>(v) * kFullStepsPerRev * m);
  const int velocityWord = ClampToInt(word);
  if (!Exchange(owner, Format("%cV%d\n", c, velocityWord))) return;
  const double coefficient = MotionControl_ActiveAxisSettings(axis).initialVelocityPercent;
  Exchange(owner, Format("%cI%d\n", c, ClampToInt(Truncate64(static_cast<double>(velocityWord) * coefficient))));
}

void StepperCtl_MoveRelative(plat::Window* owner, int axis, float delta, float stepsPerUnit) {
  if (InRange(axis)) SendMove(owner, axis, delta, stepsPerUnit);
}

int StepperCtl_IsAxisMoving(plat::Window* owner, int axis) {
  if (!InRange(axis) || S().open.load() != 1) return 0;
  int status = 0;
  if (!Exchange(owner, Format("%c^\n", Letter(axis)), &status)) return 0;
  return status != 0 ? 1 : 0;
}

void StepperCtl_WaitAllIdle(plat::Window* owner) {
  // A sweep starts again from the first axis whenever one still moves.
  for (int i = 0; i < MotionControl_ConfiguredAxisCount();) {
    if (Watchdog() || Aborted()) return;
    i = StepperCtl_IsAxisMoving(owner, i) == 1 ? 0 : i + 1;
  }
}

void StepperCtl_WaitAxisIdle(plat::Window* owner, int axis) {
  while (StepperCtl_IsAxisMoving(owner, axis) == 1)
    if (Watchdog() || MotionControl_IsDisplacementAborted() == 1) return;
}

void StepperCtl_StartJog(plat::Window* owner, int axis, int direction) {
  if (!InRange(axis)) return;
  AxisState& a = Axis(axis);
  const char c = Letter(axis);
  const int speed = ClampToInt(
      Truncate64(static_cast<double>(a.velocity.load()) * kFullStepsPerRev * static_cast<double>(a.divisor.load())));
  // The counter follows the jog of every axis: for one the board reads it
  // shows whether the board reads anything.
  Exchange(owner, Format("%cO\n", c));
  if (HasBoardFeedback(axis)) MotionControl_ReadCorrectedAxisPosition(axis, 0);
  a.jogBase.store(MotionControl_GetAxisPosition(axis));
  a.jogBoardCount.store(MotionControl_GetEncoderBoardCount(axis));
  // The motor turns against the position for a positive sign and polarity.
  const float g = MotionControl_GetAxisDirectionSign(axis) * MotionControl_AxisRecord(axis).motorPolarity;
  const bool minus = direction == 1 ? g > 0.0f : !(g > 0.0f);
  Exchange(owner, Format(minus ? "%cM-%d\n" : "%cM+%d\n", c, speed));
  a.jogging.store(1);
  if (!HasBoardFeedback(axis)) FollowJog();
}

void StepperCtl_StopAxis(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  const char c = Letter(axis);
  if (!Exchange(owner, Format("%c@\n", c))) return;
  AxisState& a = Axis(axis);
  const bool board = HasBoardFeedback(axis);
  if (board && a.jogging.load() != 1) return;
  int counter = 0;
  if (!Exchange(owner, Format("%cZ\n", c), &counter)) return;
  if (board) {
    // The board keeps the read-out unless its count stood still while the
    // controller's moved.
    a.jogging.store(0);
    MotionControl_ReadCorrectedAxisPosition(axis, 0);
    if (counter == 0 || MotionControl_GetEncoderBoardCount(axis) != a.jogBoardCount.load()) return;
    MotionControl_ReportBoardReadsNothing(owner, axis);
  }
  PositionFromCounter(axis, counter);
  Axis(axis).jogging.store(0);
  // Where the axis stopped is a new position: nothing else would show it.
  MotionControl_ShowPositions();
}

void StepperCtl_StopAll(plat::Window* owner) {
  if (S().open.load() != 1) return;
  Exchange(owner, std::string(kStopAll));
  for (AxisState& a : S().axes) a.jogging.store(0);
}

void StepperCtl_ReadPosition(plat::Window* owner, int axis) {
  if (!InRange(axis) || HasBoardFeedback(axis)) return;
  int counter = 0;
  if (!Exchange(owner, Format("%cZ\n", Letter(axis)), &counter)) return;
  AxisState& a = Axis(axis);
  if (!(std::fabs(static_cast<double>(a.divisor.load()) * static_cast<double>(a.stepsPerMetre.load())) > 1e-10)) return;
  if (a.jogging.load() == 1) PositionFromCounter(axis, counter);
  MotionControl_ShowPositions();
}

// The read-outs show only what the stage reports: each pass zeroes the
// step counter of every axis it moves and reads it back once the axes
// stop; a counter that went the whole way confirms the target, and a
// stopped, cut-short or unsent move shows where the axis is instead. An axis the encoder board reads is corrected on the
// board's count, unless the count stood still while the controller moved
// the axis: then the board reads nothing, which is said, and the axis is
// not moved again on its word.
void StepperCtl_AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                            const int32_t* correctionFlags, const float* velocities) {
  const int count = MotionControl_ConfiguredAxisCount();
  std::array<double, kMaxAxes> absolute{}, delta{};
  const bool incremental = MotionControl_Settings().incrementalTargets == 1;
  for (int i = 0; i < count; ++i) {
    if (incremental) {
      delta[i] = targets[i];
      absolute[i] = static_cast<double>(targets[i]) + static_cast<double>(MotionControl_GetAxisPosition(i));
    } else {
      if (HasBoardFeedback(i)) MotionControl_ReadCorrectedAxisPosition(i, 0);
      absolute[i] = targets[i];
      delta[i] = static_cast<double>(targets[i]) - static_cast<double>(MotionControl_GetAxisPosition(i));
    }
  }
  auto moved = [&](int i) { return moveFlags[i] == 1 && MotionControl_AxisRecord(i).motorized == 1; };
  const double linearFactor = Units_GetLinearFactor(Units_GetLinearUnit());

  for (int pass = 0;;) {
    if (Aborted()) return;
    std::array<std::optional<int>, kMaxAxes> sent{};
    std::array<float, kMaxAxes> passStart{}, boardCount{};
    std::array<float, kMaxAxes> stepsPerUnit{};
    uint64_t longestMs = 0;
    for (int i = 0; i < count; ++i) {
      if (!moved(i)) continue;
      const double k = Axis(i).stepsPerMetre.load();
      if (pass == 0) {
        StepperCtl_SetVelocity(owner, i, MotionControl_ActiveAxisSettings(i).velocity, 0);
      } else if (pass == 1) {
        // The correction left, in microsteps at the finest divisor; the
        // linear factor serves rotary axes too.
        const double left = delta[i] * k * 256.0 / linearFactor;
        if (std::fabs(std::trunc(left)) < kFineCorrectionMicrosteps)
          StepperCtl_SetVelocity(owner, i, velocities[i], 1);
      }
      stepsPerUnit[i] = static_cast<float>(k / static_cast<double>(MotionControl_UnitFactor(i)));
      passStart[i] = MotionControl_GetAxisPosition(i);
      boardCount[i] = MotionControl_GetEncoderBoardCount(i);
      const std::optional<int> steps = MoveSteps(i, static_cast<float>(delta[i]), stepsPerUnit[i]);
      if (!steps) {
        if (pass == 0) ReportUnsentMove(owner, i, static_cast<float>(absolute[i]));
        continue;
      }
      // The counter measures this pass alone.
      if (*steps != 0 && !Exchange(owner, Format("%cO\n", Letter(i)))) continue;
      sent[i] = SendMove(owner, i, static_cast<float>(delta[i]), stepsPerUnit[i]);
      if (sent[i]) longestMs = std::max(longestMs, MoveTimeMs(i, *sent[i]));
    }
    const MoveEnd end = WaitMoveEnd(owner, plat::GetTickCount64() + longestMs + MotionControl_StageWaitLimitMs());
    if (end == MoveEnd::kSilent || end == MoveEnd::kTimedOut) return ReportNoAnswer(owner, end);

    bool changed = false;
    for (int i = 0; i < count; ++i) {
      if (!sent[i]) continue;
      float position = static_cast<float>(absolute[i]);
      if (S().open.load() != 1) {
        // No controller on the line (no stage hardware, or the port closed
        // meanwhile): the program keeps the positions itself.
        if (HasBoardFeedback(i)) continue;
      } else {
        if (*sent[i] == 0) continue;
        int counter = 0;
        if (!Exchange(owner, Format("%cZ\n", Letter(i)), &counter)) return ReportNoAnswer(owner, MoveEnd::kSilent);
        if (HasBoardFeedback(i)) {
          MotionControl_ReadCorrectedAxisPosition(i, 0);
          if (counter == 0 || MotionControl_GetEncoderBoardCount(i) != boardCount[i]) continue;
          MotionControl_ReportBoardReadsNothing(owner, i);
        }
        // A counter that went the whole way confirms the target (to within
        // the microstep the move was truncated to); one short of it shows
        // where the axis stopped.
        if (counter != *sent[i])
          position = static_cast<float>(static_cast<double>(passStart[i]) + MovedBy(i, counter, stepsPerUnit[i]));
      }
      if (MotionControl_GetAxisPosition(i) != position) changed = true;
      MotionControl_StoreAxisPosition(i, position);
    }
    if (changed) MotionControl_ShowPositions();

    // Only the board's count can say that an axis fell short: an axis the
    // controller alone counts has gone where its counter says.
    bool converged = true;
    for (int i = 0; i < count; ++i) {
      if (moved(i) && correctionFlags[i] == 1 && HasBoardFeedback(i)) {
        delta[i] = absolute[i] - static_cast<double>(MotionControl_GetAxisPosition(i));
        const double tolerance = static_cast<double>(MotionControl_UnitFactor(i)) *
                                 static_cast<double>(MotionControl_ActiveAxisSettings(i).convergenceTolerance);
        if (std::fabs(delta[i]) > tolerance) converged = false;
      } else {
        delta[i] = 0.0;
      }
    }
    ++pass;
    if (converged || pass >= kMaxPasses || Watchdog() || Aborted()) return;
  }
}

void StepperCtl_Displace(plat::Window* owner, int axis, float target, float velocity, const float* positions) {
  if (!InRange(axis)) return;
  if (MotionControl_AxisRecord(axis).motorized == 1) {
    StepperCtl_SetVelocity(owner, axis, velocity, 0);
    StepperCtl_MoveRelative(owner, axis, target - positions[axis], static_cast<float>(kFullStepsPerRev));
  }
  StepperCtl_WaitAxisIdle(owner, axis);
  // Asked for its effect: a tripped watchdog is handled by the check itself.
  MotionControl_WatchdogTripped();
}

int StepperCtl_ReplyNumber(const char* reply) {
  if (std::strlen(reply) < 3) return 0;
  return ClampToInt(std::strtoll(reply + 2, nullptr, 10));
}

}  // namespace app
