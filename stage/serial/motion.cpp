// Moves of the template-driven plug-in: velocities and ramps, jogs, stops,
// waiting for idle, and the go-to with its correcting passes.
#include <cmath>
#include <string>
#include <vector>

#include "operations.h"
#include "platform/clock.h"
#include "stage/common/plugin_support.h"
#include "stage/serial_stage.h"
#include "state.h"

namespace serialstage {
namespace {

// A go-to that has not arrived after this many passes gives up.
constexpr int kMostGoToPasses = 8;
// An axis within this distance of its target (in the requested unit) has arrived.
constexpr double kArrivalTolerance = 1e-10;

const char* const kReadFailure = "Error sending Comm Port read axis encoder command string";

// Limits are in the unit before scaling, so callers clamp first and multiply by the scale
// afterwards. The minimum is applied last and wins if the two limits cross.
float Clamp(float value, const Limits& limits) {
  if (value > limits.maximum) value = limits.maximum;
  if (value < limits.minimum) value = limits.minimum;
  return value;
}

// The index is not checked, so callers pass only validated axes or loop below axisCount.
const std::string& AxisName(int axis) { return State().config.axisNames[static_cast<size_t>(axis)]; }

// Sends one ramp command per axis, skipping a command equal to the one
// sent just before (the comparison runs on across both ramps).
int SendRamps(plat::Window* owner, float* values, const ScaledCommand& ramp, const char* failureText,
              std::string& previous) {
  SerialStageState& s = State();
  for (int a = 0; a < s.axisCount; ++a) {
    if (IsDcMotorAxis(a)) continue;
    // The clamped value is written back, so the caller's array ends up holding the values actually
    // used.
    values[a] = Clamp(values[a], ramp.limits[static_cast<size_t>(a)]);
    const std::string command = ExpandForAxis(ramp.command, s.marks, AxisName(a), values[a] * ramp.scale);
    // A template that names no axis expands to the same text for axes with equal values, and then
    // needs sending only once.
    if (command == previous) continue;
    previous = command;
    if (const int status = Transact(command, nullptr)) {
      qnstage::ShowBox(owner, failureText, kCaption);
      return status;
    }
  }
  return 0;
}

// Where an axis is now: the host's external reader when it has one, else
// the controller's encoder.
int CurrentPosition(plat::Window* owner, int axis, StageUnits units, bool external, const float* externalPositions,
                    StagePositionReaderProc reader, float* position) {
  if (external) {
    // The reader runs before the array is looked at, so a position it stores there is picked up at
    // once. Without an array the position counts as 0.
    if (reader) reader(axis, 0);
    *position = externalPositions ? externalPositions[axis] : 0.0f;
    return 0;
  }
  const int status = ReadEncoder(owner, axis, units, position);
  if (status != 0) qnstage::ShowBox(owner, kReadFailure, kCaption);
  return status;
}

// Converts the distance to inches, then to screw revolutions, then to motor steps, with the
// polarity giving the sign. One inch on a screw with 20 threads per inch at 200 steps per
// revolution gives 4000 steps, or -4000 with polarity -1.
double StepsFor(int axis, double distance, StageUnits units) {
  const SerialStageState& s = State();
  const StageAxisRecord& r = s.axes[static_cast<size_t>(axis)];
  return distance / StageUnitFactor(units) * kStageInchesPerMetre * r.threadsPerInch *
         s.config.stepsPerRevolution * r.motorPolarity;
}

int SendGoToLines(plat::Window* owner, const std::vector<double>& steps) {
  SerialStageState& s = State();
  const auto& names = s.config.axisNames;
  for (size_t k = 0; k < s.config.gotoLines.size(); ++k) {
    const size_t from = std::min(k, steps.size());
    const std::string command = ExpandForAxes(s.config.gotoLines[k], s.marks, names,
                                              std::span<const double>(steps).subspan(from));
    if (const int status = Transact(command, nullptr)) {
      qnstage::ShowBox(owner, "Error sending Comm Port go to a coordinate command string", kCaption);
      return status;
    }
  }
  return 0;
}

// Prepares each moving axis by setting its velocity, waiting for idle and measuring, then sends
// all steps together. Further passes send only the remaining error of the axes flagged for both
// moving and correction. With no such axis, one pass is enough.
int GoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
         const float* velocities, int32_t relative, StageUnits units, int32_t externalReader,
         const float* externalPositions, StagePositionReaderProc reader) {
  SerialStageState& s = State();
  if (!s.initialized) return 0;
  if (!moveFlags || !targets || !correctionFlags || !velocities) return kStatusBadAxis;
  // Forgets an earlier stop, which would otherwise end this go-to before its first pass.
  s.stopRequested = false;
  const int n = s.axisCount;
  const bool external = externalReader == 1;
  // Axes that do not move keep 0 here, since the go-to lines are expanded from the steps of all
  // axes.
  std::vector<double> steps(static_cast<size_t>(n), 0.0);
  std::vector<double> goal(static_cast<size_t>(n), 0.0);
  auto corrected = [&](int a) { return moveFlags[a] == 1 && correctionFlags[a] == 1 && !IsDcMotorAxis(a); };

  for (int a = 0; a < n; ++a) {
    if (IsDcMotorAxis(a) || moveFlags[a] != 1) continue;
    if (int status = SetVelocity(owner, a, velocities[a])) return status;
    // The position is read only after the axis has come to rest; a reading taken in motion would
    // give wrong steps.
    if (int status = PollForIdle(owner)) return status;
    float current = 0;
    if (int status = CurrentPosition(owner, a, units, external, externalPositions, reader, &current)) return status;
    // The steps need a distance, the later correction an absolute goal. From position 2 with
    // target 5, an absolute move has distance 3 and goal 5, a relative one distance 5 and goal 7.
    const double distance = relative == 1 ? targets[a] : static_cast<double>(targets[a]) - current;
    goal[static_cast<size_t>(a)] = relative == 1 ? static_cast<double>(current) + targets[a] : targets[a];
    steps[static_cast<size_t>(a)] = StepsFor(a, distance, units);
  }

  for (int pass = 1;; ++pass) {
    // Checked before each send, so a stop prevents the next pass. A stopped go-to returns the
    // result of the wait, not kStatusNotArrived.
    if (s.stopRequested) return PollForIdle(owner);
    if (int status = SendGoToLines(owner, steps)) return status;
    if (int status = PollForIdle(owner)) return status;

    bool arrived = true;
    for (int a = 0; a < n; ++a) {
      if (!corrected(a)) continue;
      float position = 0;
      if (int status = CurrentPosition(owner, a, units, external, externalPositions, reader, &position)) return status;
      if (std::fabs(position - goal[static_cast<size_t>(a)]) > kArrivalTolerance) arrived = false;
    }
    if (arrived) return 0;
    // Tested after the arrival check, so the eighth pass can still succeed.
    if (pass >= kMostGoToPasses) return kStatusNotArrived;
    for (int a = 0; a < n; ++a) {
      // Cleared before the skip, because an uncorrected axis would otherwise repeat its whole
      // first move on the next pass.
      steps[static_cast<size_t>(a)] = 0;
      if (!corrected(a)) continue;
      float position = 0;
      if (int status = CurrentPosition(owner, a, units, external, externalPositions, reader, &position)) return status;
      // With goal 7 and position 6.5, the next pass moves the axis by the missing 0.5 only.
      steps[static_cast<size_t>(a)] = StepsFor(a, goal[static_cast<size_t>(a)] - position, units);
    }
  }
}

}  // namespace

// Asks each axis in turn until it reports idle. Without a status command it returns 0 at once, so
// callers then go on without any wait.
int PollForIdle(plat::Window* owner) {
  SerialStageState& s = State();
  if (!s.initialized || s.config.statusCommand.empty()) return 0;
  // One deadline covers all axes together, not each one separately.
  const uint64_t deadline = plat::GetTickCount64() + qnstage::WaitLimitMs();
  for (int a = 0; a < s.axisCount; ++a) {
    if (IsDcMotorAxis(a)) continue;
    const std::string command = ExpandForAxis(s.config.statusCommand, s.marks, AxisName(a), 0);
    for (;;) {
      std::string reply;
      if (const int status = Transact(command, &reply)) {
        qnstage::ShowBox(owner, "Error sending Comm Port check motion status command", kCaption);
        return status;
      }
      // An empty reply counts as idle, and without a pattern so does any reply. The deadline is
      // looked at only after a busy reply, so every axis is asked at least once.
      if (reply.empty() || s.config.idlePattern.empty() || ContainsIdlePattern(reply, s.config.idlePattern)) break;
      if (plat::GetTickCount64() >= deadline) {
        qnstage::ShowBox(owner, "The stage controller did not report the end of motion in time.", kCaption);
        return kStatusWaitLimit;
      }
    }
  }
  return 0;
}

int SetVelocity(plat::Window* owner, int axis, float velocity) {
  SerialStageState& s = State();
  if (!s.initialized) return 0;
  if (!IsValidAxis(axis)) return kStatusBadAxis;
  if (IsDcMotorAxis(axis)) return 0;
  const ScaledCommand& v = s.config.velocity;
  // With a maximum of 5 and a scale of 200, a velocity of 8 is clamped to 5 and sent as 1000.
  const double value = Clamp(velocity, v.limits[static_cast<size_t>(axis)]) * v.scale;
  // Kept already clamped and scaled, because a jog sends it as it stands. One value is shared by
  // all axes.
  s.lastVelocityValue = value;
  return SendForAxis(owner, v.command, axis, value, "Error sending Comm Port velocity command string");
}

}  // namespace serialstage

using namespace serialstage;

int32_t SerialStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity) {
  return qnstage::Guarded(1, [&] { return SetVelocity(owner, axis, velocity); });
}

int32_t SerialStageCtlSetAccelerationDeceleration(plat::Window* owner, float* accelerations, float* decelerations) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    if (!accelerations || !decelerations) return kStatusBadAxis;
    // Passed to both calls, so the first deceleration command is also compared with the last
    // acceleration command.
    std::string previous;
    if (int status = SendRamps(owner, accelerations, s.config.acceleration,
                               "Error sending Comm Port acceleration command string", previous)) {
      return status;
    }
    return SendRamps(owner, decelerations, s.config.deceleration, "Error sending Comm Port deceleration command string",
                     previous);
  });
}

int32_t SerialStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                  const int32_t* correctionFlags, const float* velocities, int32_t relative,
                                  StageUnits units, int32_t externalReader, const float* externalPositions,
                                  StagePositionReaderProc reader) {
  return qnstage::Guarded(1, [&] {
    return GoTo(owner, moveFlags, targets, correctionFlags, velocities, relative, units, externalReader,
                externalPositions, reader);
  });
}

int32_t SerialStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis, int32_t direction) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    if (!IsValidAxis(axis)) return kStatusBadAxis;
    if (IsDcMotorAxis(axis)) return 0;
    s.stopRequested = false;
    bool positive = direction == 1;
    // A reversed motor needs the opposite command: direction 1 with polarity -1 sends jogNegative.
    // Any direction other than 1 counts as negative before this swap.
    if (s.axes[static_cast<size_t>(axis)].motorPolarity == -1.0f) positive = !positive;
    return SendForAxis(owner, positive ? s.config.jogPositive : s.config.jogNegative, axis, s.lastVelocityValue,
                       "Error sending Comm Port set continuous motion command string");
  });
}

int32_t SerialStageCtlSingleAxisStop(plat::Window* owner, int32_t axis) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    if (!IsValidAxis(axis)) return kStatusBadAxis;
    if (IsDcMotorAxis(axis)) return 0;
    // Sends the stop without setting stopRequested, so it does not by itself end the passes of a
    // go-to.
    return SendForAxis(owner, s.config.stopAxis, axis, 0, "Error sending Comm Port stop single axis command string");
  });
}

int32_t SerialStageCtlStopAllMotionImmediately(plat::Window* owner) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    // Set before the first stop command, so that a go-to reaching its next pass meanwhile sends no
    // new move.
    s.stopRequested = true;
    std::string previous;
    for (int a = 0; a < s.axisCount; ++a) {
      if (IsDcMotorAxis(a)) continue;
      const std::string command = ExpandForAxis(s.config.stopAll, s.marks, AxisName(a), 0);
      // A stop template without an axis mark gives the same text for every axis and is sent just
      // once.
      if (command == previous) continue;
      previous = command;
      if (const int status = Transact(command, nullptr)) {
        qnstage::ShowBox(owner, "Error sending Comm Port stop all axes immediately command string", kCaption);
        return status;
      }
    }
    // Returns only when the axes report idle, or with the status of a failed or timed-out wait.
    return PollForIdle(owner);
  });
}
