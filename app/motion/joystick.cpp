// The joysticks: calibration, thresholds, the handle jog rule, the buttons
// and the routing of the joystick messages to the stage or the overlay.
#include "motion/joystick.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "io/output_conditions.h"
#include "motion/control_window.h"
#include "motion/control_window_hooks.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "platform/files.h"
#include "platform/joystick.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Handle numbers 0, 1 and 2 mean X, Y and Z, and the same number indexes the jog states, the
// calibration readings and the thresholds.
constexpr int kHandles = 3;
// While a handle jogs, the joystick is read this often so that one that
// went away (unplugged, its capture gone) does not leave its axis running:
// the device sends nothing more once it is gone.
constexpr std::uintptr_t kWatchTimer = 0x4A59;
constexpr unsigned kWatchPeriodMs = 250;
constexpr std::size_t kLineLimit = 255;

// One record per device. In this file only joystick 1's handle states lead to stage commands;
// joystick 2's messages go to the overlay alone.
struct Joystick {
  JoystickCalibration calibration;
  JoystickThresholds thresholds;
  int present = 0;
  int captured = 0;
  int state[kHandles] = {};
};

Joystick gJoystick[2];
// Stage axis driven by handle 2. HandleButtons cycles it from axis 2 upward, while handles 0 and 1
// stay tied to axes 0 and 1.
int gZAxis = 2;
// Null before Joystick_Initialize and after Joystick_Shutdown. Capture and the watch timer both
// need it and do nothing while it is null.
plat::Window* gMainWindow = nullptr;
JoystickOverlayHooks gOverlay;
bool gWatching = false;

// Callers number the joysticks 1 and 2, and any other number gives null. The device calls count
// from 0, hence the "joystick - 1" passed to them.
Joystick* Of(int joystick) { return joystick == 1 || joystick == 2 ? &gJoystick[joystick - 1] : nullptr; }

int32_t Rest(const JoystickCalibration& c, int handle) {
  return handle == 0 ? c.restX : handle == 1 ? c.restY : c.restZ;
}

// For example, a span of 32767 with a fraction of 0.25 gives 8191.75, which becomes 8191.
int32_t Fraction(int64_t span, float fraction) {
  // Single precision and truncation toward zero, as the thresholds have
  // always been computed; the span is clamped so the cast cannot overflow.
  const float product = static_cast<float>(span) * fraction;
  // Only NaN differs from itself. Returning 0 for it puts the threshold at the rest position
  // instead of casting an undefined value.
  if (!(product == product)) return 0;
  // The literal rounds to 2147483648 as a float, so this test catches the first value that no
  // longer fits an int32_t.
  if (product >= 2147483647.0f) return INT32_MAX;
  if (product <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(product);
}

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// Whether the handle's coordinate grows toward its plus extreme.
bool Rising(const JoystickCalibration& c, int handle) { return c.minusReading[handle] < c.plusReading[handle]; }
// The comparison is strict, so a reading equal to the threshold is not beyond it. If X- reads
// 65535 and X+ reads 0, the coordinate falls toward plus and the minus side lies above the
// threshold.
bool BeyondMinus(const JoystickCalibration& c, int handle, int32_t r, int32_t t) {
  return Rising(c, handle) ? r < t : r > t;
}
bool BeyondPlus(const JoystickCalibration& c, int handle, int32_t r, int32_t t) {
  return Rising(c, handle) ? r > t : r < t;
}

int HandleAxis(int handle) { return handle == 0 ? 0 : handle == 1 ? 1 : gZAxis; }
// Any state other than direction 1 yields 0, idle included, so callers rule out idle first.
int DirectionOf(int state) { return state == kJoystickJogDirection1 ? 1 : 0; }

// Chooses where joystick 1's messages go: all three conditions send them to the stage, otherwise
// they go to the overlay hooks.
bool StageDriven() {
  const MotionControlConfig& config = MotionControl_Config();
  return config.hardwarePresent == 1 && config.motorControllerPresent == 1 && config.axisCount > 0;
}

// The silent refusals of a jog start, in order.
bool JogRefused(int axis) {
  if (Session_RunState() == kRunRunning) return true;
  if (MotionControl_WindowOverlayHooks().isAutoAlignRunning() != 0) return true;
  if (MotionControl_IsButtonJogActive() != 0) return true;
  if (MotionControl_IsMoving() != 0) return true;
  if (MotionControl_CheckMovementConditions(axis) == 1) return true;
  if (InputMonitoring_IsStopMotionActive() != 0) return true;
  return MotionControl_IsAxisLocked(axis) != 0;
}

void StopWatchIfIdle();
void StartWatch();

// Does nothing for an idle handle, so callers can loop over all handles without sending needless
// stops. The axis is looked up at this moment, so gZAxis must still name the jogging axis when
// handle 2 is stopped.
void StopHandle(int handle) {
  Joystick& j = gJoystick[0];
  if (j.state[handle] == kJoystickIdle) return;
  j.state[handle] = kJoystickIdle;
  MotionControl_StopContinuousMotion(MotionControl_GetWindow(), HandleAxis(handle));
}

void JogHandle(int handle, int32_t r) {
  Joystick& j = gJoystick[0];
  const JoystickCalibration& c = j.calibration;
  const JoystickThresholds& t = j.thresholds;
  const int axis = HandleAxis(handle);
  const int pol = MotionControl_ActiveAxisSettings(axis).joystickPolarity;
  int& state = j.state[handle];
  if (state == kJoystickIdle) {
    const bool minus = BeyondMinus(c, handle, r, t.startMinus[handle]);
    const bool plus = BeyondPlus(c, handle, r, t.startPlus[handle]);
    int start = kJoystickIdle;
    // Polarity 1 swaps the sides, so pushing to plus gives direction 0. A polarity other than 0 or
    // 1 starts nothing.
    if ((pol == 0 && minus) || (pol == 1 && plus)) start = kJoystickJogDirection0;
    else if ((pol == 0 && plus) || (pol == 1 && minus)) start = kJoystickJogDirection1;
    // A refused start leaves the handle idle, so the next message from a handle still pushed out
    // tries again.
    if (start == kJoystickIdle || JogRefused(axis)) return;
    if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
    // The state is set before the motion call, so Joystick_IsJogActive already reports the jog
    // while that call runs.
    state = start;
    MotionControl_StartContinuousMotion(MotionControl_GetWindow(), axis, MotionControl_GetJogVelocity(axis),
                                        DirectionOf(start));
    StartWatch();
    return;
  }
  // The side that started the jog: direction flag 0 is the minus side with
  // forward polarity, the plus side with reverse polarity.
  const bool minusSide = (state == kJoystickJogDirection0) == (pol == 0);
  // Only the side that started the jog is tested. If the handle jumps straight to the opposite
  // side, this message just stops the jog, and a jog the other way needs a further message.
  const bool stillBeyond = minusSide ? BeyondMinus(c, handle, r, t.stopMinus[handle])
                                     : BeyondPlus(c, handle, r, t.stopPlus[handle]);
  if (!stillBeyond) {
    StopHandle(handle);
    StopWatchIfIdle();
  }
}

// Gives the running jogs the current jog velocity while keeping their direction, so a speed button
// takes effect without releasing the handle.
void ReissueJogs() {
  Joystick& j = gJoystick[0];
  for (int h = 0; h < kHandles; ++h) {
    if (j.state[h] == kJoystickIdle) continue;
    const int axis = HandleAxis(h);
    MotionControl_ChangeContinuousMotionSpeed(MotionControl_GetWindow(), axis, MotionControl_GetJogVelocity(axis),
                                              DirectionOf(j.state[h]));
  }
}

void HandleButtons(plat::WParam wParam) {
  // The low byte holds the buttons now down and the next byte the button that changed. Dividing by
  // 257 yields the changed button even if others are held: button 2 pressed with button 1 down
  // gives 0x0203, or 515, and 515 / 257 is 2.
  const unsigned quotient = static_cast<unsigned>(wParam & 0xFFFFu) / 257u;
  const int axisCount = MotionControl_Config().axisCount;
  if (quotient == 1 || quotient == 2 || quotient == 4) {
    const int speed = quotient == 1 ? 0 : quotient == 2 ? 1 : 2;
    MotionControl_SetJogSpeedSelection(speed);
    MotionControl_ShowJogSpeed(MotionControl_GetWindow(), speed);
  } else if (quotient == 8 && axisCount > 3) {
    // The Z handle's jog belongs to the old axis: stop it before the axis
    // changes, so the re-issue below starts the new axis and the old one
    // does not run on with no handle driving it.
    const int zState = gJoystick[0].state[2];
    if (zState != kJoystickIdle)
      MotionControl_StopContinuousMotion(MotionControl_GetWindow(), gZAxis);
    int next = gZAxis + 1;
    // Wraps back to axis 2 after the last axis, and axis 9 is the highest one reached. With five
    // axes the order is 2, 3, 4, 2.
    if (next >= axisCount || next > 9) next = 2;
    gZAxis = next;
    if (zState != kJoystickIdle) {
      // Idle is set before the refusal check, so a refused restart leaves the handle idle and a
      // later Z message can start the jog in the normal way.
      gJoystick[0].state[2] = kJoystickIdle;
      // The new axis passes the same refusals as any jog start.
      if (!JogRefused(gZAxis)) {
        gJoystick[0].state[2] = zState;
        MotionControl_StartContinuousMotion(MotionControl_GetWindow(), gZAxis, MotionControl_GetJogVelocity(gZAxis),
                                            DirectionOf(zState));
      }
      // If the restart was refused and no other handle jogs, nothing is left for the timer to
      // watch.
      StopWatchIfIdle();
    }
    if (MotionControl_IsWindowOpen() == 1)
      plat::RedrawWindow(MotionControl_GetWindow(), nullptr, nullptr,
                         plat::kRdwInvalidate | plat::kRdwAllChildren | plat::kRdwUpdateNow);
  }
  ReissueJogs();
}

// A joystick that went away: its jogs stop and its handles go idle, and it
// counts as absent from here on (its capture went with it).
void Lost(int joystick) {
  Joystick* j = Of(joystick);
  // The stops go out first, while the handle states still tell which axes are running.
  if (joystick == 1)
    for (int h = 0; h < kHandles; ++h) StopHandle(h);
  for (int& s : j->state) s = kJoystickIdle;
  // Only Activate sets this back to 1, so a joystick plugged in again stays ignored until
  // Joystick_Initialize runs.
  j->present = 0;
  j->captured = 0;
  // Called directly because Joystick_ReleaseCapture does nothing once the joystick is marked
  // absent.
  plat::JoyReleaseCapture(static_cast<unsigned>(joystick - 1));
}

// Timer callback that polls joystick 1, the one that can drive the stage. A lost device is noticed
// after about one period of 250 ms, and the timer ends itself once no handle jogs.
void OnWatch(plat::Window*, unsigned, std::uintptr_t, std::uint32_t) {
  plat::JoyInfo info;
  if (gJoystick[0].present == 1 && plat::JoyGetPos(0, &info) != plat::kJoyNoError) Lost(1);
  StopWatchIfIdle();
}

void StartWatch() {
  if (gWatching || gMainWindow == nullptr) return;
  // If the timer cannot be created the flag stays false, so the next jog start tries again.
  gWatching = plat::SetTimer(gMainWindow, kWatchTimer, kWatchPeriodMs, OnWatch) != 0;
}

// Kills the timer on gMainWindow, so it has to run before that pointer is cleared.
void StopWatchIfIdle() {
  if (!gWatching || Joystick_IsJogActive() != 0) return;
  plat::KillTimer(gMainWindow, kWatchTimer);
  gWatching = false;
}

bool ReadPosition(int joystick, plat::JoyInfo* info) {
  return plat::JoyGetPos(static_cast<unsigned>(joystick - 1), info) == plat::kJoyNoError;
}

// Requires both a position and the device capabilities to be readable; the values themselves are
// discarded.
bool Readable(int joystick) {
  plat::JoyInfo info;
  plat::JoyCaps caps;
  return ReadPosition(joystick, &info) &&
         plat::JoyGetDevCaps(static_cast<unsigned>(joystick - 1), &caps) == plat::kJoyNoError;
}

void MarkAbsent(int joystick) {
  Joystick* j = Of(joystick);
  j->present = 0;
  j->captured = 0;
}

// Sets the movement threshold to 0 (every change is reported); on success
// the joystick is present, captured and has its thresholds.
bool Activate(plat::Window* owner, int joystick) {
  if (plat::JoySetThreshold(static_cast<unsigned>(joystick - 1), 0) != plat::kJoyNoError) {
    App_MessageBox(owner, "An error occured while setting the joystick movement threshold.", "ERROR!",
                   plat::kMbOk);
    MarkAbsent(joystick);
    return false;
  }
  // Must precede the capture, since Joystick_Capture refuses a joystick that is not present.
  Of(joystick)->present = 1;
  Joystick_Capture(joystick);
  // Needs the calibration already in place, either read from the file or just taken from the user.
  Joystick_ComputeThresholds(joystick);
  return true;
}

// "12ab" gives 12, "abc" gives 0 and "99999999999" is clamped to 2147483647.
int32_t ParseInt(const std::string& token) {
  // atoi's reading (leading digits, else 0) without its overflow.
  const long long v = std::strtoll(token.c_str(), nullptr, 10);
  return Clamp32(v);
}

}  // namespace

// ---- thresholds and state ---------------------------------------------------

void Joystick_ComputeThresholds(int joystick) {
  // Works from the calibration and settings as they are now. Joystick_Calibrate does not call it,
  // so it has to be called again after either changes.
  Joystick* j = Of(joystick);
  if (j == nullptr) return;
  const MotionControlSettings& settings = MotionControl_Settings();
  const float s = settings.joystickStartThreshold;
  const float p = settings.joystickStopThreshold;
  const JoystickCalibration& c = j->calibration;
  JoystickThresholds& t = j->thresholds;
  for (int h = 0; h < kHandles; ++h) {
    // The readings are widened to 64 bits so that subtracting two extreme 32-bit values cannot
    // overflow.
    const int64_t rest = Rest(c, h);
    const int64_t minus = c.minusReading[h];
    const int64_t plus = c.plusReading[h];
    // The two branches mirror each other, and truncating the offset pulls a threshold toward rest.
    // With minus 0, rest 32767, plus 65535 and a start fraction of 0.5, the start thresholds are
    // 32767 - 16383 = 16384 and 32767 + 16384 = 49151. This test must agree with Rising, which
    // picks the direction of the later comparisons.
    if (minus < plus) {
      t.startMinus[h] = Clamp32(rest - Fraction(rest - minus, s));
      t.startPlus[h] = Clamp32(rest + Fraction(plus - rest, s));
      t.stopMinus[h] = Clamp32(rest - Fraction(rest - minus, p));
      t.stopPlus[h] = Clamp32(rest + Fraction(plus - rest, p));
    } else {
      t.startMinus[h] = Clamp32(rest + Fraction(minus - rest, s));
      t.startPlus[h] = Clamp32(rest - Fraction(rest - plus, s));
      t.stopMinus[h] = Clamp32(rest + Fraction(minus - rest, p));
      t.stopPlus[h] = Clamp32(rest - Fraction(rest - plus, p));
    }
  }
}

// Looks at joystick 1 alone; the states of joystick 2 do not count as a jog.
int Joystick_IsJogActive() {
  for (int s : gJoystick[0].state)
    if (s != kJoystickIdle) return 1;
  return 0;
}

int Joystick_IsPresent(int joystick) { return Of(joystick) ? Of(joystick)->present : 0; }
int Joystick_IsCaptured(int joystick) { return Of(joystick) ? Of(joystick)->captured : 0; }
int Joystick_GetZAxis() { return gZAxis; }

int Joystick_GetHandleState(int joystick, int handle) {
  Joystick* j = Of(joystick);
  return j && handle >= 0 && handle < kHandles ? j->state[handle] : kJoystickIdle;
}

// Changes the record only: no motion command is sent and the watch timer is not touched. A bad
// joystick or handle number is ignored.
void Joystick_SetHandleState(int joystick, int handle, int state) {
  Joystick* j = Of(joystick);
  if (j && handle >= 0 && handle < kHandles) j->state[handle] = state;
}

// A reference cannot be null, so any number other than 2 gives joystick 1 here, unlike the
// accessors that go through Of.
JoystickThresholds& Joystick_Thresholds(int joystick) { return gJoystick[joystick == 2 ? 1 : 0].thresholds; }
// A change made through this reference affects the direction tests at once, but the thresholds
// only after Joystick_ComputeThresholds.
JoystickCalibration& Joystick_CalibrationOf(int joystick) { return gJoystick[joystick == 2 ? 1 : 0].calibration; }

void Joystick_Capture(int joystick) {
  Joystick* j = Of(joystick);
  if (j == nullptr || j->present != 1 || j->captured == 1 || gMainWindow == nullptr) return;
  // The last argument asks for messages on movement instead of at a fixed period. If the capture
  // fails, captured stays 0 and the message handlers ignore the joystick.
  j->captured = plat::JoySetCapture(gMainWindow, static_cast<unsigned>(joystick - 1), 0, true) == plat::kJoyNoError;
}

void Joystick_ReleaseCapture(int joystick) {
  Joystick* j = Of(joystick);
  if (j == nullptr || j->present != 1 || j->captured != 1) return;
  plat::JoyReleaseCapture(static_cast<unsigned>(joystick - 1));
  j->captured = 0;
}

// ---- the overlay's hooks ----------------------------------------------------

void Joystick_SetOverlayHooks(const JoystickOverlayHooks& hooks) {
  // The registration counts as complete only with all five hooks set, yet a partial set is still
  // stored; the handlers test each hook before calling it.
  App_NoteRegistration("Joystick_SetOverlayHooks", hooks.moveXY != nullptr && hooks.rotate != nullptr &&
                                                       hooks.joystick2MoveXY != nullptr &&
                                                       hooks.joystick2Rotate != nullptr && hooks.button != nullptr);
  gOverlay = hooks;
}

// ---- messages -----------------------------------------------------------------

int Joystick_HandleJoystick1Message(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Returns 1 when the message is consumed and 0 when it is not for this handler or the joystick
  // is absent or not captured.
  if (message != plat::kMmJoy1Move && message != plat::kMmJoy1ZMove && message != plat::kMmJoy1ButtonDown) return 0;
  const Joystick& j = gJoystick[0];
  if (j.present != 1 || j.captured != 1) return 0;
  // The low word carries X, or Z in a Z message, and the high word carries Y. Both are read as
  // unsigned, so 0x9C400064 gives low 100 and high 40000, not a negative number.
  const auto low = static_cast<int32_t>(static_cast<uint64_t>(lParam) & 0xFFFFu);
  const auto high = static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFFu);
  if (StageDriven()) {
    if (message == plat::kMmJoy1Move) {
      JogHandle(0, low);
      JogHandle(1, high);
    } else if (message == plat::kMmJoy1ZMove) {
      JogHandle(2, low);
    } else {
      HandleButtons(wParam);
    }
    return 1;
  }
  if (message == plat::kMmJoy1Move && gOverlay.moveXY) gOverlay.moveXY(lParam);
  if (message == plat::kMmJoy1ZMove && gOverlay.rotate) gOverlay.rotate(lParam);
  if (message == plat::kMmJoy1ButtonDown && gOverlay.button) gOverlay.button(wParam);
  return 1;
}

int Joystick_HandleJoystick2Message(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message != plat::kMmJoy2Move && message != plat::kMmJoy2ZMove && message != plat::kMmJoy2ButtonDown) return 0;
  const Joystick& j = gJoystick[1];
  if (j.present != 1 || j.captured != 1) return 0;
  // Without a motor controller the message is still consumed, but no hook is called.
  if (MotionControl_Config().motorControllerPresent != 1) return 1;
  if (message == plat::kMmJoy2Move && gOverlay.joystick2MoveXY) gOverlay.joystick2MoveXY(lParam);
  if (message == plat::kMmJoy2ZMove && gOverlay.joystick2Rotate) gOverlay.joystick2Rotate(lParam);
  if (message == plat::kMmJoy2ButtonDown && gOverlay.button) gOverlay.button(wParam);
  return 1;
}

// ---- calibration ----------------------------------------------------------------

int Joystick_Calibrate(plat::Window* owner, int joystick) {
  // Readings go straight into the live calibration, so an aborted run keeps those taken before the
  // failure. A return of 0 means the set is incomplete.
  Joystick* j = Of(joystick);
  if (j == nullptr) return 0;
  const bool wasCaptured = j->captured == 1;
  // With the capture released the message handlers ignore this joystick, so pushing it to its
  // extremes does not start new jogs.
  if (wasCaptured) Joystick_ReleaseCapture(joystick);
  const std::string caption = "Joystick #" + std::to_string(joystick) + " Calibration";
  static const char* const kPrompts[7] = {
      "Please bring the joystick to the extreme X+ position, hold it there and press OK.",
      "Please bring the joystick to the extreme X- position, hold it there and press OK.",
      "Please bring the joystick to the extreme Y+ position, hold it there and press OK.",
      "Please bring the joystick to the extreme Y- position, hold it there and press OK.",
      "Please bring the joystick to the extreme Z+ position, hold it there and press OK.",
      "Please bring the joystick to the extreme Z- position, hold it there and press OK.",
      "Please bring the joystick to the (neutral) rest position and press OK.",
  };
  JoystickCalibration& c = j->calibration;
  int result = 1;
  for (int step = 0; step < 7; ++step) {
    // The position is read right after the box closes, which is why the user must keep holding the
    // handle while pressing OK.
    App_MessageBox(owner, kPrompts[step], caption.c_str(), plat::kMbOk);
    plat::JoyInfo info;
    if (!ReadPosition(joystick, &info)) {
      App_MessageBox(owner, "An error occured while calibrating the joystick.\nOperation aborted", "ERROR!",
                     plat::kMbOk);
      result = 0;
      break;
    }
    const int32_t values[3] = {static_cast<int32_t>(info.x), static_cast<int32_t>(info.y),
                               static_cast<int32_t>(info.z)};
    if (step < 6) {
      // Even steps are plus extremes and odd ones minus, and half the step number is the handle.
      // Step 3 therefore stores Y into minusReading[1].
      int32_t* side = step % 2 == 0 ? c.plusReading : c.minusReading;
      side[step / 2] = values[step / 2];
    } else {
      c.restX = values[0];
      c.restY = values[1];
      c.restZ = values[2];
    }
  }
  if (result == 1) {
    const std::string done = "Calibration of joystick #" + std::to_string(joystick) + " is complete. Thank you.";
    App_MessageBox(owner, done.c_str(), caption.c_str(), plat::kMbOk);
  }
  // Runs after an aborted calibration too, so a joystick that was captured on entry is captured
  // again.
  if (wasCaptured) Joystick_Capture(joystick);
  return result;
}

std::string Joystick_CalibrationPath() { return App_Folders().root + "/qnZoZuza.joy"; }

int Joystick_ParseCalibrationText(std::string_view text, JoystickCalibration* one, JoystickCalibration* two) {
  *one = JoystickCalibration{};
  *two = JoystickCalibration{};
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  // Four lines per joystick: minus and plus for X, Y and Z, then the three rest values. Line index
  // 5 is thus the Y row of the second joystick.
  for (int n = 0; n < 8; ++n) {
    if (static_cast<std::size_t>(n) >= lines.size()) return 0;
    // A line is read into a buffer of 255 characters; the rest is not looked at.
    const std::string line = lines[static_cast<std::size_t>(n)].substr(0, kLineLimit - 1);
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (tokens.size() < 3) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string::npos) break;
      const std::size_t end = line.find_first_of(" \t", at);
      tokens.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      // When the token ran to the end of the line this is npos, and the next search then finds
      // nothing and ends the loop.
      at = end;
    }
    JoystickCalibration* c = n < 4 ? one : two;
    const int row = n % 4;
    const std::size_t need = row == 3 ? 3 : 2;
    // Values are stored before the token count is checked, so a short line still leaves its first
    // number in the result although the parse returns 0.
    for (std::size_t k = 0; k < tokens.size() && k < need; ++k) {
      const int32_t v = ParseInt(tokens[k]);
      if (row < 3) (k == 0 ? c->minusReading : c->plusReading)[row] = v;
      else (k == 0 ? c->restX : k == 1 ? c->restY : c->restZ) = v;
    }
    if (tokens.size() < need) return 0;
  }
  return 1;
}

// Writes the layout that Joystick_ParseCalibrationText reads, minus before plus. The spaces
// between the columns keep the numbers apart even when one is wider than ten characters.
std::string Joystick_CalibrationText(const JoystickCalibration& one, const JoystickCalibration& two) {
  std::string out;
  for (const JoystickCalibration* c : {&one, &two}) {
    for (int h = 0; h < kHandles; ++h) out += plat::FormatC("%10d    %10d\n", c->minusReading[h], c->plusReading[h]);
    out += plat::FormatC("%10d    %10d    %10d\n", c->restX, c->restY, c->restZ);
  }
  return out;
}

int Joystick_ReadCalibrationFile() {
  // Eight short lines; anything near this size is not a calibration file.
  constexpr std::uint64_t kLimit = 64 * 1024;
  // Cleared first, so a missing file leaves default values and not those of an earlier run.
  gJoystick[0].calibration = JoystickCalibration{};
  gJoystick[1].calibration = JoystickCalibration{};
  auto text = plat::ReadFile(Joystick_CalibrationPath(), kLimit);
  if (!text) return 0;
  return Joystick_ParseCalibrationText(*text, &gJoystick[0].calibration, &gJoystick[1].calibration);
}

// A failed save only warns; the calibration in memory stays in use.
void Joystick_WriteCalibrationFile(plat::Window* owner) {
  const std::string path = Joystick_CalibrationPath();
  if (!plat::SafeSave(path, Joystick_CalibrationText(gJoystick[0].calibration, gJoystick[1].calibration))) {
    const std::string message = "Error writing joystick calibration coefficients to file \"" + path + "\"";
    App_MessageBox(owner, message.c_str(), "ERROR!", plat::kMbIconWarning);
  }
}

// ---- start-up and shut-down -------------------------------------------------------

void Joystick_Initialize(plat::Window* mainWindow) {
  // On a repeated call the old timer must be killed before gMainWindow is replaced, because it
  // belongs to the old window.
  if (gWatching) plat::KillTimer(gMainWindow, kWatchTimer);
  gWatching = false;
  gMainWindow = mainWindow;
  gZAxis = 2;
  for (Joystick& j : gJoystick) {
    j.present = j.captured = 0;
    for (int& s : j.state) s = kJoystickIdle;
  }
  const bool fileRead = Joystick_ReadCalibrationFile() == 1;
  bool calibrated = false;
  // Saves only after a calibration was completed in this run, so values loaded from the file are
  // not written back.
  const auto end = [&] {
    if (calibrated) Joystick_WriteCalibrationFile(mainWindow);
  };

  // Joystick 2 is not even probed when joystick 1 cannot be read.
  if (!Readable(1)) return;  // both stay absent
  if (!fileRead) {
    // Leaves without saving, so the next start finds no valid file and asks for the calibration
    // again.
    if (Joystick_Calibrate(mainWindow, 1) != 1) return;
    calibrated = true;
  }
  // The new calibration is saved even if activation fails, but joystick 2 is then not tried.
  if (!Activate(mainWindow, 1)) return end();

  if (!Readable(2)) return end();
  if (!fileRead) {
    // Giving up on joystick 2 still saves the calibration just completed for joystick 1.
    if (Joystick_Calibrate(mainWindow, 2) != 1) return end();
  }
  Activate(mainWindow, 2);
  if (!fileRead) calibrated = true;
  end();
}

void Joystick_Shutdown() {
  // Jogs are stopped first: the watch timer ends only when no handle jogs, and ending it still
  // needs the window.
  for (int h = 0; h < kHandles; ++h) StopHandle(h);
  for (int& s : gJoystick[1].state) s = kJoystickIdle;
  StopWatchIfIdle();
  Joystick_ReleaseCapture(1);
  Joystick_ReleaseCapture(2);
  // Cleared last; from here on no capture or watch timer can start until Joystick_Initialize
  // supplies a window again.
  gMainWindow = nullptr;
}

}  // namespace app
