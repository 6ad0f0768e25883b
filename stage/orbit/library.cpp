// Stage plug-in for the orbit controller (MAC 5000 command set): positions
// cross the wire as encoder counts, speeds as revolutions per second times
// 10000.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "stage/common/plugin_support.h"
#include "stage/orbit_stage.h"
#include "replies.h"
#include "state.h"

using namespace orbitstage;

namespace {

// Used by continuous motion until a velocity is set: 5 revolutions per second.
constexpr int32_t kDefaultJogSpeed = 50000;
// Upper limit of a speed on the wire: 50 revolutions per second.
constexpr int32_t kMostSpeed = 500000;
const char* const kRefused = "An error occurred receiving a reply from the controller.";
const char* const kInvalidAxis = "Invalid axis number specified.";

void ShowError(plat::Window* owner, const char* text) { qnstage::ShowBox(owner, text, kErrorCaption); }

bool ValidAxis(int axis) { return axis >= 0 && axis < State().axisCount; }
const StageAxisRecord& Axis(int axis) { return State().axes[axis]; }
// The search starts at position 0 and can't move on, so only a reply that begins with ":N" counts
// as refused.
bool Refused(const std::string& reply) { return reply.rfind(":N", 0) == 0; }

// The format must take the letter first and then a long long. Formats with no number, such as the
// WHERE ones, get a 0 that printf ignores. Text beyond 63 characters would be cut.
std::string Format(const char* format, char name, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, name, value);
  return text;
}

// " X=<count>": counts are signed 32-bit values that cross the wire as the
// unsigned decimal of their two's complement, so -1 is 4294967295 and the
// most negative count 2147483648.
std::string TargetItem(char name, int32_t counts) {
  // The longest item is a blank, a letter, "=" and ten digits, 13 characters, so it is never cut.
  char item[32];
  std::snprintf(item, sizeof item, " %c=%u", name, static_cast<unsigned>(static_cast<uint32_t>(counts)));
  return item;
}

// 1.5 revolutions per second gives 15000, while 60 gives 600000 and is held to 500000. Only the
// upper end is limited here.
int32_t SpeedFor(float velocity) {
  const int32_t speed = qnstage::TruncateToInt32(static_cast<double>(velocity) * 10000.0);
  return speed > kMostSpeed ? kMostSpeed : speed;
}

// Sends a command whose reply is only checked for a refusal.
int Command(plat::Window* owner, const std::string& command, int waitMs, const char* failureText) {
  std::string reply;
  if (!Transact(owner, command, waitMs, &reply)) {
    ShowError(owner, failureText);
    return kFailure;
  }
  // The exchange itself succeeded at this point; the controller answered but turned the command
  // down, hence the different message.
  if (Refused(reply)) {
    ShowError(owner, kRefused);
    return kFailure;
  }
  return 0;
}

int SetVelocity(plat::Window* owner, int axis, float velocity) {
  OrbitStageState& s = State();
  if (!s.initialized) return kFailure;
  if (!ValidAxis(axis)) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  const int32_t speed = SpeedFor(velocity);
  // Kept because continuous motion takes no speed of its own and reads this one.
  s.jogSpeed[static_cast<size_t>(axis)] = speed;
  return Command(owner, Format("SPEED %c=%lld\r", Axis(axis).name, speed), kCommandWait,
                 "An error occurred setting the velocity.");
}

// Count times resolution is metres, which the unit factor and the polarity turn into the caller's
// value. With 0.000001 metres per count, 20000 counts are 0.02 metres, or 20 in millimetres, and
// -20 when the polarity is -1.
int ReadEncoder(plat::Window* owner, int axis, StageUnits units, float* position) {
  OrbitStageState& s = State();
  if (!s.initialized) return kFailure;
  if (!ValidAxis(axis) || !position) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  const StageAxisRecord& record = Axis(axis);
  // Not a failure: a host can read all its axes in a loop and the value of this one simply stays.
  if (record.hasEncoder == 0) return 0;
  std::string reply;
  if (!Transact(owner, Format("WHERE %c \r", record.name, 0), kCommandWait, &reply)) {
    ShowError(owner, "An error occurred reading the encoder.");
    return kFailure;
  }
  if (Refused(reply)) {
    ShowError(owner, kRefused);
    return kFailure;
  }
  double count = 0;
  if (!ParseOrbitCount(reply, &count)) return kFailure;  // ":E", no ':' or no number: the value stays
  *position = static_cast<float>(count * record.encoderResolution * record.encoderPolarity * StageUnitFactor(units));
  // The raw count is stored, without polarity or unit, because relative moves add to it in
  // controller counts.
  s.lastCounts[static_cast<size_t>(axis)] = qnstage::TruncateToInt32(count);
  return 0;
}

// Polls STATUS until the controller reports no motion ("N..."), within the
// wait limit.
int WaitForStop(plat::Window* owner) {
  // Set once for the whole wait. The limit is tested after a poll, so the status is asked at least
  // once even if the limit is 0.
  const uint64_t deadline = plat::GetTickCount64() + qnstage::WaitLimitMs();
  for (;;) {
    std::string reply;
    if (!Transact(owner, "STATUS \r", kMoveWait, &reply)) {
      ShowError(owner, "An error occurred checking the status of the controller.");
      return kFailure;
    }
    // An empty reply counts as still moving, so it leads to another poll and not to an early
    // return.
    if (!reply.empty() && reply.front() == 'N') return 0;
    if (plat::GetTickCount64() >= deadline) {
      ShowError(owner, "The controller did not report the end of motion in time.");
      return kFailure;
    }
  }
}

// Sets the speed of every axis, sends one MOVE that names all the moving axes, waits for the end
// of motion and then re-reads the counts. The speeds must be in place before the MOVE, and the
// counts are read last because they are the base of the next relative move.
int GoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const float* velocities,
         int32_t relative, StageUnits units) {
  OrbitStageState& s = State();
  if (!s.initialized) return kFailure;
  if (!moveFlags || !targets || !velocities) return kFailure;
  for (int a = 0; a < s.axisCount; ++a) {
    if (SetVelocity(owner, a, velocities[a]) != 0) {
      ShowError(owner, "An error occurred setting the velocity.");
      return kFailure;
    }
  }
  std::string list;
  const double f = StageUnitFactor(units);
  for (int a = 0; a < s.axisCount; ++a) {
    // Only the value 1 selects an axis; other non-zero flags leave it out.
    if (moveFlags[a] != 1) continue;
    const StageAxisRecord& r = Axis(a);
    // Metres become inches, then drive revolutions, then counts at 10000 per revolution. A target
    // of 25.4 millimetres is 0.0254 metres or 1 inch; at 5 threads per inch that is 5 revolutions,
    // so 50000 counts, or -50000 when the motor polarity is -1.
    double counts = static_cast<double>(targets[a]) / f * r.threadsPerInch * kStageInchesPerMetre * 10000.0 *
                    r.motorPolarity;
    // The base is added before the count is held to the controller's 32
    // bits: a far move (a homing's) from a base of its own sign must stay at
    // the end of the range, not wrap round to the far side.
    if (relative == 1) counts = std::round(counts) + s.lastCounts[static_cast<size_t>(a)];
    list += TargetItem(r.name, qnstage::RoundToInt32(counts));
  }
  if (const int status = Command(owner, "MOVE " + list + " \r", kMoveWait, "An error occurred sending the MOVE command")) {
    return status;
  }
  if (const int status = WaitForStop(owner)) return status;
  for (int a = 0; a < s.axisCount; ++a) {
    std::string reply;
    // The motion has already ended, so a failed read here does not fail the go-to. It ends the
    // loop, and this axis and those after it keep their earlier counts.
    if (!Transact(owner, Format("WHERE %c \r", Axis(a).name, 0), kCommandWait, &reply)) break;
    double count = 0;
    // A reply without a count leaves this axis's base as it was, and the loop goes on.
    if (ParseOrbitCount(reply, &count)) s.lastCounts[static_cast<size_t>(a)] = qnstage::TruncateToInt32(count);
  }
  return 0;
}

// Checks the arguments before touching the state or the port. A repeated call returns 0 without
// looking at its arguments, so changing the axes or the port takes a Shutdown first.
int Initialize(plat::Window* owner, int hardwarePresent, int comPort, int axisCount, const StageAxisRecord* axes) {
  OrbitStageState& s = State();
  if (s.initialized) return 0;
  if (hardwarePresent == 0) {
    ShowError(owner, "No motion control hardware is present.");
    return kFailure;
  }
  // The upper bound keeps every valid axis number inside the per-axis arrays. A count of 0 is
  // accepted, even with null records.
  if (axisCount < 0 || axisCount > kStageMaxAxes || (axisCount > 0 && !axes)) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  s.axisCount = axisCount;
  // The host's own records are read at each use, so changes the host makes to them, such as a new
  // polarity, apply from the next command.
  s.axes = axes;
  if (!OpenPort(owner, comPort)) {
    ShowError(owner, "Error initializing COM port.");
    return kFailure;
  }
  // All 20 slots are reset, not just the axes in use, so nothing carries over from an earlier
  // session.
  for (int a = 0; a < kStageMaxAxes; ++a) {
    s.jogSpeed[static_cast<size_t>(a)] = kDefaultJogSpeed;
    s.lastCounts[static_cast<size_t>(a)] = 0;
  }
  s.initialized = true;
  // No reply is collected, so only a failed exchange is noticed, not a refusal.
  if (!Transact(owner, "REMRES \r", kResetWait, nullptr)) {
    ShowError(owner, "An error occurred resetting the controller.");
    return kFailure;
  }
  return 0;
}

// HALT names no axis and goes out before the axis number is checked, so a wrong number still sends
// the halt and only then reports the error. The SPIN that follows sets the speed of the chosen
// axis to 0.
int StopAxis(plat::Window* owner, int axis) {
  OrbitStageState& s = State();
  if (!s.initialized) return kFailure;
  const char* const failure = "An error occurred stopping the controller.";
  if (!Transact(owner, "HALT \r", kCommandWait, nullptr)) {
    ShowError(owner, failure);
    return kFailure;
  }
  if (!ValidAxis(axis)) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  return Command(owner, Format("SPIN %c=%lld \r", Axis(axis).name, 0), kCommandWait, failure);
}

int StopAll(plat::Window* owner) {
  OrbitStageState& s = State();
  if (!s.initialized) return kFailure;
  const char* const failure = "An error occurred stopping the controller.";
  if (!Transact(owner, "HALT \r", kCommandWait, nullptr)) {
    ShowError(owner, failure);
    return kFailure;
  }
  // One command covers all axes: with X and Y it reads "SPIN X=0 Y=0".
  std::string command = "SPIN";
  for (int a = 0; a < s.axisCount; ++a) command += std::string(" ") + Axis(a).name + "=0";
  return Command(owner, command + " \r", kCommandWait, failure);
}

}  // namespace

int32_t OrbitStageCtlInitialize(plat::Window* owner, int32_t hardwarePresent, int32_t comPort, int32_t axisCount,
                                const StageAxisRecord* axes) {
  return qnstage::Guarded(kFailure, [&] { return Initialize(owner, hardwarePresent, comPort, axisCount, axes); });
}

int32_t OrbitStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity) {
  return qnstage::Guarded(kFailure, [&] { return SetVelocity(owner, axis, velocity); });
}

int32_t OrbitStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                 const int32_t*, const float* velocities, int32_t relative, StageUnits units) {
  return qnstage::Guarded(kFailure, [&] { return GoTo(owner, moveFlags, targets, velocities, relative, units); });
}

int32_t OrbitStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units, float* position) {
  return qnstage::Guarded(kFailure, [&] { return ReadEncoder(owner, axis, units, position); });
}

// The inverse of reading the encoder. At 0.000001 metres per count, 20 millimetres is 20 / (1000 *
// 0.000001) = 20000 counts. The polarity is +1 or -1, so multiplying by it undoes the
// multiplication done on reading.
int32_t OrbitStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                  float position) {
  return qnstage::Guarded(kFailure, [&] {
    OrbitStageState& s = State();
    if (!s.initialized) return kFailure;
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    const StageAxisRecord& r = Axis(axis);
    if (r.hasEncoder == 0) return 0;
    const int32_t counts = qnstage::RoundToInt32(static_cast<double>(position) /
                                                 (StageUnitFactor(units) * r.encoderResolution) * r.encoderPolarity);
    // The next relative move starts from the new count, without an encoder read in between.
    s.lastCounts[static_cast<size_t>(axis)] = counts;
    // Shares the MOVE command's item format, so a negative count goes out in its unsigned form.
    return Command(owner, "HERE" + TargetItem(r.name, counts) + " \r", kCommandWait,
                   "An error occurred setting the encoder position.");
  });
}

// Unlike setting a position, this does not ask whether the axis has an encoder; the command is
// sent for every valid axis.
int32_t OrbitStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis) {
  return qnstage::Guarded(kFailure, [&] {
    OrbitStageState& s = State();
    if (!s.initialized) return kFailure;
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    s.lastCounts[static_cast<size_t>(axis)] = 0;
    // Zero looks the same signed and unsigned, so the plain format will do here.
    return Command(owner, Format("HERE %c=%lld \r", Axis(axis).name, 0), kCommandWait,
                   "An error occurred setting the encoder position.");
  });
}

int32_t OrbitStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis, int32_t direction) {
  return qnstage::Guarded(kFailure, [&] {
    OrbitStageState& s = State();
    if (!s.initialized) return kFailure;
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    // Widened before multiplying, since negating the lowest 32-bit value would overflow. Speeds go
    // out signed, unlike counts.
    long long speed = static_cast<long long>(s.jogSpeed[static_cast<size_t>(axis)]) *
                      static_cast<int>(Axis(axis).motorPolarity);
    // Reversal comes on top of the motor polarity: a speed of 50000 with polarity -1 gives -50000
    // in direction 1 and 50000 in the other.
    if (direction != 1) speed = -speed;
    return Command(owner, Format("SPIN %c=%lld \r", Axis(axis).name, speed), kCommandWait,
                   "An error occurred starting continuous motion.");
  });
}

int32_t OrbitStageCtlSingleAxisStop(plat::Window* owner, int32_t axis) {
  return qnstage::Guarded(kFailure, [&] { return StopAxis(owner, axis); });
}

int32_t OrbitStageCtlStopAllMotionImmediately(plat::Window* owner) {
  return qnstage::Guarded(kFailure, [&] { return StopAll(owner); });
}

// Drops the pointer to the host's records, so the host may free them afterwards. With the axis
// count at 0 no axis number is valid, and the stored speeds and counts stay until the next
// Initialize resets them.
int32_t OrbitStageCtlShutdown(plat::Window*) {
  return qnstage::Guarded(kFailure, [&] {
    OrbitStageState& s = State();
    if (!s.initialized) return kFailure;
    ClosePort();
    s.initialized = false;
    s.axes = nullptr;
    s.axisCount = 0;
    return 0;
  });
}

// Touches neither the state nor the port, so it can be called at any time.
int32_t OrbitStageCtlSetTrackballAsJoystickFlag() { return 0; }
