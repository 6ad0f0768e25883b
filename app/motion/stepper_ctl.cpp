// The built-in stepper controller: its port, command set, microstep
// conversions, the go-to with correction passes, jogs, stops and reads.
//
// Threads: the GUI thread (status, jogs, stops, the position poll), the run
// thread and the move workers all talk to the controller. Every exchange
// holds the port lock for exactly its own command and reply; the per-axis
// state is a set of atomics written by whichever thread runs the operation
// (the go-to worker is the only writer during a move).
#include "motion/stepper_ctl.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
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
#include "platform/serial.h"
#include "platform/window.h"
#include "settings/units.h"
#include "stage/fair_lock.h"

namespace app {
namespace {

constexpr const char* kCaption = "Serial Communication Error";
constexpr const char* kLineSettings = "9600,n,8,1";
constexpr size_t kReplyRoom = 255;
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
  return MotionControl_AxisRecord(axis).hasEncoder == 1 && MotionControl_Config().encoderBoardPresent == 1;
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
  if (!InRange(axis) || MotionControl_IsDisplacementAborted() == 1) return;
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  const double n = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) * -1.0 *
                   static_cast<double>(r.motorPolarity) * static_cast<double>(delta) *
                   static_cast<double>(stepsPerUnit) * static_cast<double>(Axis(axis).divisor.load());
  // A move the controller's 32-bit count cannot hold is not sent at all.
  if (!(n > -2147483649.0 && n < 2147483648.0)) return;
  const int steps = static_cast<int>(n);
  Exchange(owner, Format(steps >= 0 ? "%c+%d\n" : "%c%d\n", Letter(axis), steps));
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
  if (!HasBoardFeedback(axis)) Exchange(owner, Format("%cO\n", c));
  a.jogBase.store(MotionControl_GetAxisPosition(axis));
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
  if (HasBoardFeedback(axis)) return;
  int counter = 0;
  if (!Exchange(owner, Format("%cZ\n", c), &counter)) return;
  PositionFromCounter(axis, counter);
  Axis(axis).jogging.store(0);
  // Where the axis stopped is a new position: nothing else would show it.
  MotionControl_ShowPositions();
}

void StepperCtl_StopAll(plat::Window* owner) {
  if (S().open.load() != 1) return;
  Exchange(owner, "\x1b\n");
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
      StepperCtl_MoveRelative(owner, i, static_cast<float>(delta[i]),
                              static_cast<float>(k / static_cast<double>(MotionControl_UnitFactor(i))));
    }
    StepperCtl_WaitAllIdle(owner);

    // The controller cannot say where an axis without board feedback is:
    // after the first pass it is taken to be at its target.
    if (pass == 0) {
      bool changed = false;
      for (int i = 0; i < count; ++i) {
        if (!moved(i) || HasBoardFeedback(i)) continue;
        const float target = static_cast<float>(absolute[i]);
        if (MotionControl_GetAxisPosition(i) != target) changed = true;
        MotionControl_StoreAxisPosition(i, target);
      }
      if (changed) MotionControl_ShowPositions();
    }

    bool converged = true;
    for (int i = 0; i < count; ++i) {
      if (moved(i) && correctionFlags[i] == 1) {
        if (MotionControl_AxisRecord(i).hasEncoder == 1) MotionControl_ReadCorrectedAxisPosition(i, 0);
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
