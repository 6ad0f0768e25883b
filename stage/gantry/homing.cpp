// Homing at start-up: step off the switches, jog onto them, zero, set the
// soft limits from the travel length and move to the end of travel. Axis 1
// moves opposite to the others at every step.
#include <cmath>
#include <string>

#include "operations.h"
#include "stage/common/plugin_support.h"
#include "state.h"

namespace gantrystage {
namespace {

// Asks for motor states only after every axis has stopped. The first failure ends it: a timeout
// leaves the controller open, while a motor found off has already shut it down.
int WaitAndCheckAll(plat::Window* owner) {
  GantryState& s = State();
  for (int a = 0; a < s.axisCount; ++a) {
    if (int status = WaitForAxis(owner, a)) return status;
  }
  for (int a = 0; a < s.axisCount; ++a) {
    if (int status = CheckMotor(owner, a)) return status;
  }
  return 0;
}

}  // namespace

int HomeAllAxes(plat::Window* owner) {
  GantryState& s = State();
  const int n = s.axisCount;
  auto polarity = [&](int a) { return static_cast<int>(s.axes[a].motorPolarity); };
  for (int a = 0; a < n; ++a) {
    const GantryAxisSettings& x = s.settings.axes[static_cast<size_t>(a)];
    // Widened before multiplying so the product cannot overflow 32 bits. A step-off of 1000 with
    // polarity 1 gives 1000 on axis 0 and -1000 on the others.
    long long distance = static_cast<long long>(x.homingStepOff) * polarity(a);
    if (a != 0) distance = -distance;
    const char name = s.axes[a].name;
    char text[128];
    std::snprintf(text, sizeof text, "SP%c=%d; PR%c=%lld; BG%c \r", name, x.homingSpeed, name, distance, name);
    Command(text);
  }
  if (int status = WaitAndCheckAll(owner)) return status;
  for (int a = 0; a < n; ++a) {
    long long speed = static_cast<long long>(s.settings.axes[static_cast<size_t>(a)].homingSpeed) * polarity(a);
    // The sign is the reverse of the step-off, so each axis jogs back toward its switch.
    if (a == 0) speed = -speed;
    Command(AxisCommand("JG%c=%lld\r", s.axes[a].name, speed));
    Command(AxisCommand("BG%c \r", s.axes[a].name));
  }
  // A jog has no target, so this wait ends when the axis is stopped, as at a switch, or the time
  // limit passes.
  if (int status = WaitAndCheckAll(owner)) return status;
  for (int a = 0; a < n; ++a) ZeroAxis(owner, a);

  for (int a = 0; a < n; ++a) {
    const StageAxisRecord& r = s.axes[a];
    const GantryAxisSettings& x = s.settings.axes[static_cast<size_t>(a)];
    GantryAxisState& st = s.axis[static_cast<size_t>(a)];
    std::string reply;
    Command(AxisCommand("TP%c \r", r.name), &reply);
    double p = 0;  // an empty reply reads as the zero just set
    ReplyNumber(reply, &p);
    const int64_t position = static_cast<int64_t>(p);
    // 4000 counts per revolution, 0.1 m of travel and 10 threads per inch give 157480 counts.
    const int64_t travel = qnstage::TruncateToInt32(static_cast<double>(x.countsPerRevolution) * x.travelLength *
                                                    kStageInchesPerMetre * r.threadsPerInch);
    st.travelCounts = static_cast<int32_t>(travel);
    int64_t back, forward;
    // The axis stands at its switch, so travel extends to one side only. With position 0, travel
    // 157480 and offset 500 the limits are 500 and 156980 here, -156980 and -500 in the other
    // branch.
    if ((r.motorPolarity < 0 && a != 0) || (r.motorPolarity > 0 && a == 0)) {
      back = position + x.limitSwitchOffset;
      forward = position + travel - x.limitSwitchOffset;
    } else {
      back = position + x.limitSwitchOffset - travel;
      forward = position - x.limitSwitchOffset;
    }
    st.forwardLimit = qnstage::TruncateToInt32(static_cast<double>(forward));
    st.backLimit = qnstage::TruncateToInt32(static_cast<double>(back));
    Command(AxisCommand("FL%c=%lld \r", r.name, st.forwardLimit));
    Command(AxisCommand("BL%c=%lld \r", r.name, st.backLimit));
  }
  for (int a = 0; a < n; ++a) {
    const StageAxisRecord& r = s.axes[a];
    const GantryAxisState& st = s.axis[static_cast<size_t>(a)];
    // For a nonzero polarity this picks the limit nearest the switch just reached, 500 or -500 in
    // the numbers above.
    const bool toBack = a == 0 ? r.motorPolarity > 0 : !(r.motorPolarity > 0);
    Command(AxisCommand("PA%c=%lld \r", r.name, toBack ? st.backLimit : st.forwardLimit));
    Command(AxisCommand("BG%c \r", r.name));
  }
  for (int a = 0; a < n; ++a) ZeroAxis(owner, a);
  return 0;
}

}  // namespace gantrystage
