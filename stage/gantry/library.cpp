// Stage plug-in for gantry controllers reached through the vendor library:
// start-up with the settings file, optional homing and the limit-switch
// program, moves, encoder reads with the host's corrections, and stops.
#include <cmath>
#include <cstdio>
#include <string>

#include "operations.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "stage/common/plugin_support.h"
#include "stage/gantry_stage.h"
#include "state.h"
#include "conversions.h"

namespace gantrystage {
namespace {

// Bounds the repeats in GoTo; an axis still outside its tolerance after the eighth pass makes the
// move fail.
constexpr int kMostGoToPasses = 8;
// Larger than any settings file of ours.
constexpr size_t kMostSettingsBytes = 1u << 20;
const char* const kInvalidAxis = "Invalid axis number specified.";
const char* const kReadFailure = "An error occurred reading the encoder.";

void ShowError(plat::Window* owner, const char* text) { qnstage::ShowBox(owner, text, kErrorCaption); }
bool ValidAxis(int axis) { return axis >= 0 && axis < State().axisCount; }
char Name(int axis) { return State().axes[axis].name; }

// The reply to "MG ..." as the controller's flag: value + 0.1, floored.
// A reply without a number reads as 0.
int FlagReply(const std::string& command) {
  std::string reply;
  Command(command, &reply);
  double value = 0;
  ReplyNumber(reply, &value);
  // The added 0.1 keeps a reply just below a whole number from losing one: 0.9999 reads as 1, and
  // 0.0000 stays 0.
  return static_cast<int>(std::floor(value + 0.1));
}

// Needs s.axisCount set beforehand, because the parser is given it. Each failure shows its own
// box, so the caller adds none.
bool ReadSettings(plat::Window* owner) {
  GantryState& s = State();
  const std::string path = qnstage::FindSettingsFile(kSettingsFile);
  if (path.empty()) {
    ShowError(owner, "Please contact Merolt, Inc. Technical Support to create a 'Quarnel.gsf' file. This file sets "
                     "parameters to obtain the best performance from your stage.");
    return false;
  }
  auto content = plat::ReadFile(path);
  if (!content || content.value().size() > kMostSettingsBytes ||
      !ParseGantrySettings(content.value(), s.axisCount, &s.settings)) {
    ShowError(owner, "An error occurred reading");
    return false;
  }
  return true;
}

// Builds the program that stops an axis when one of its limit switches reads 0. The idle #LOOP
// keeps a program running, which the controller requires before it will enter #LIMSWI by itself.
std::string LimitSwitchProgram() {
  const GantryState& s = State();
  std::string program = "#LOOP\r\nJP#LOOP\r\nEN\r\n#LIMSWI\r\n";
  for (int a = 0; a < s.axisCount; ++a) {
    const char c = Name(a);
    char text[96];
    std::snprintf(text, sizeof text, "%sIF(_LF%c=0) | (_LR%c=0)\r\nST%c\r\nAM%c\r\n", a > 0 ? "ELSE; " : "", c, c, c, c);
    program += text;
  }
  // Each axis after the first sits inside the ELSE of the one before, so the IFs nest and need one
  // ENDIF per axis, all at the end.
  for (int a = 0; a < s.axisCount; ++a) program += "ENDIF\r\n";
  return program + "RE1\r";
}

// Takes the controller from closed to ready. The order matters: reset, default limits, settings,
// accelerations, homing, then the limit-switch program. A call while already initialized returns 0
// and ignores its arguments. The axes array is kept for later operations, so the host must leave
// it in place as long as the plug-in is in use.
int Initialize(plat::Window* owner, int hardwarePresent, int axisCount, const StageAxisRecord* axes,
               const float* accelerations, const float* decelerations) {
  GantryState& s = State();
  if (s.initialized) return 0;
  if (hardwarePresent == 0) {
    ShowError(owner, "No motion control hardware is present.");
    return kFailure;
  }
  if (axisCount < 0 || axisCount > kStageMaxAxes || (axisCount > 0 && !axes)) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  if (!BindLibrary(owner)) return kFailure;
  s.axisCount = axisCount;
  s.axes = axes;
  s.settings = GantrySettings{};
  DmcHandle handle = nullptr;
  if (s.open(1, nullptr, &handle) != 0) {
    ShowError(owner, "Error initializing Galil controller.");
    // No controller handle exists yet, so only the library has to be let go; failures after this
    // point go through ShutdownController.
    ReleaseLibrary(owner);
    return kFailure;
  }
  s.handle = handle;
  s.initialized = true;
  // Null text means the failing step has already told the user.
  auto fail = [&](const char* text) {
    if (text) ShowError(owner, text);
    ShutdownController(owner);
    return kFailure;
  };
  if (Command("RS\r") != 0) return fail("An error occurred resetting the controller.");
  Command("SH\r");
  for (int a = 0; a < axisCount; ++a) {
    // Turns a motor off when its position error exceeds 5000 counts, which is what CheckMotor can
    // then find during homing. The last loop of this function switches this off again.
    Command(AxisCommand("OE%c=%lld\r", Name(a), 1));
    Command(AxisCommand("ER%c=%lld\r", Name(a), 5000));
  }
  for (int a = 0; a < axisCount; ++a) {
    // Fresh state and the limits sent from it keep the controller and the cached limits equal.
    // GoTo clamps to the cached values, so the two must change together.
    s.axis[static_cast<size_t>(a)] = GantryAxisState{};
    Command(AxisCommand("FL%c=%lld\r", Name(a), s.axis[static_cast<size_t>(a)].forwardLimit));
    Command(AxisCommand("BL%c=%lld\r", Name(a), s.axis[static_cast<size_t>(a)].backLimit));
    Command(AxisCommand("DP%c=%lld\r", Name(a), 0));
  }
  if (!ReadSettings(owner)) return fail(nullptr);
  char cn[32];
  std::snprintf(cn, sizeof cn, "CN %d\r", s.settings.limitSwitchType);
  Command(cn);
  // Must follow ReadSettings, which supplies the counts per revolution and the caps, and precede
  // homing so that its moves already use these ramps.
  if (accelerations && decelerations) SetAccelerations(accelerations, decelerations);
  if (s.settings.homing == 1) {
    if (HomeAllAxes(owner) != 0) {
      ShutdownController(owner);  // a motor found off has already done so; a wait that ran out has not
      return kFailure;
    }
  }
  // Halts any program still running before a new one is downloaded.
  Command("HX\r");
  // Without a bound download procedure the status counts as 0 and start-up continues.
  const int32_t downloaded = s.download ? s.download(s.handle, LimitSwitchProgram().c_str(), nullptr) : 0;
  s.lastVendorStatus = downloaded;
  if (downloaded != 0) return fail("An error occurred downloading a program to the controller.");
  Command("XQ\r");
  for (int a = 0; a < axisCount; ++a) Command(AxisCommand("OE%c=%lld\r", Name(a), 0));
  return 0;
}

// Velocity times counts per revolution, capped by the settings: 2.5 at 4000 counts gives 10000, or
// 8000 where maxSafeSpeed is 8000.
int32_t SpeedFor(int axis, float velocity) {
  const GantryAxisSettings& x = State().settings.axes[static_cast<size_t>(axis)];
  const int32_t speed = qnstage::TruncateToInt32(static_cast<double>(velocity) * x.countsPerRevolution);
  return speed > x.maxSafeSpeed ? x.maxSafeSpeed : speed;
}

int SetVelocity(int axis, float velocity) {
  GantryState& s = State();
  const int32_t speed = SpeedFor(axis, velocity);
  s.axis[static_cast<size_t>(axis)].speed = speed;
  Command(AxisCommand("SP%c=%lld\r", Name(axis), speed));
  return 0;
}

// Reads one axis without corrections: its dual or main count to a
// position. An empty reply shuts the controller down.
int ReadRaw(plat::Window* owner, int axis, StageUnits units, const float* scaleFactors, float* position) {
  GantryState& s = State();
  const AxisConversion c = ConversionFor(axis, scaleFactors);
  const bool dual = s.settings.axes[static_cast<size_t>(axis)].dualEncoder == 1;
  std::string dualReply, mainReply;
  if (dual) Command(AxisCommand("TD%c \r", Name(axis)), &dualReply);
  // The main count is read for a dual-encoder axis too, because lastCounts below has to hold main
  // counts.
  Command(AxisCommand("TP%c \r", Name(axis)), &mainReply);
  double dualCount = 0, mainCount = 0;
  if ((dual && !ReplyNumber(dualReply, &dualCount)) || !ReplyNumber(mainReply, &mainCount)) {
    ShowError(owner, kReadFailure);
    ShutdownController(owner);
    return kFailure;
  }
  // GoTo adds this to a relative move, whose PA command is in main counts; a dual count here would
  // mix two scales.
  s.axis[static_cast<size_t>(axis)].lastCounts = qnstage::TruncateToInt32(mainCount);
  *position = static_cast<float>(dual ? DualCountsToPosition(c, dualCount, units)
                                      : MainCountsToPosition(c, mainCount, units));
  return 0;
}

// Axes 0 and 1 are corrected as a pair, so reading either one also reads the other; further axes
// and single-axis stages return the raw position. A failed read of the partner axis fails the call
// as well, with the controller already shut down by ReadRaw.
int ReadEncoder(plat::Window* owner, int axis, StageUnits units, float* position, const float* scaleFactors,
                StageXCorrectionProc xCorrection, StagePairCorrectionProc pairCorrection) {
  GantryState& s = State();
  if (!s.initialized) return kFailure;
  if (!s.command) return 0;
  if (!ValidAxis(axis) || !position) {
    ShowError(owner, kInvalidAxis);
    return kFailure;
  }
  // Reports success and leaves *position as the caller set it.
  if (s.axes[axis].hasEncoder == 0) return 0;
  float own = 0;
  if (int status = ReadRaw(owner, axis, units, scaleFactors, &own)) return status;
  if (s.axisCount < 2 || axis > 1) {
    *position = own;
    return 0;
  }
  const int other = axis == 0 ? 1 : 0;
  float pair[2] = {0, 0};
  pair[axis] = own;
  if (int status = ReadRaw(owner, other, units, scaleFactors, &pair[other])) return status;
  // Runs before the pair correction, so it sees the raw position of axis 1. Raw positions 10.0 and
  // 5.0 with a correction of 0.2 become 10.2 and 5.0.
  if (xCorrection) pair[0] += xCorrection(pair[1]);
  if (pairCorrection) pairCorrection(pair);
  *position = pair[axis];
  return 0;
}

// Sends one command line for all axes, waits for them to stop, then measures those with a
// correction flag. While a moved axis is outside its tolerance the pass is repeated. The arrays
// are indexed by axis and need an entry for each one; the soft limits bound every commanded count.
int GoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
         const float* tolerances, const float* velocities, int32_t relative, StageUnits units,
         const float* scaleFactors, StageXCorrectionProc xCorrection, StagePairCorrectionProc pairCorrection) {
  GantryState& s = State();
  if (!s.initialized) return kFailure;
  if (!s.command) return 0;
  if (!moveFlags || !targets || !correctionFlags || !tolerances || !velocities) return kFailure;
  const int n = s.axisCount;
  for (int a = 0; a < n; ++a) {
    if (moveFlags[a] != 1) continue;
    SetVelocity(a, velocities[a]);
    if (s.settings.axes[static_cast<size_t>(a)].dualEncoder == 1) {
      // The read is made for its side effect of refreshing lastCounts; the position itself is not
      // needed.
      float ignored = 0;
      if (ReadRaw(owner, a, units, scaleFactors, &ignored) != 0) return kFailure;
    }
  }
  for (int pass = 1;; ++pass) {
    std::string command;
    for (int a = 0; a < n; ++a) {
      char item[64];
      if (moveFlags[a] == 1) {
        // Uses the position axis 1 is asked to reach, not where it is now. With a correction of
        // 0.2, a target of 10 is commanded as 9.8, which ReadEncoder brings back to 10 by adding
        // the 0.2.
        const double correction = (a == 0 && n >= 2 && xCorrection) ? xCorrection(targets[1]) : 0.0;
        // 64 bits, so adding lastCounts cannot overflow before the clamp.
        int64_t counts = TargetToCounts(ConversionFor(a, scaleFactors), targets[a], correction, units);
        if (relative == 1) counts += s.axis[static_cast<size_t>(a)].lastCounts;
        const GantryAxisState& st = s.axis[static_cast<size_t>(a)];
        // A target past a soft limit stops at the limit: 200000 with a forward limit of 156980
        // sends 156980.
        if (counts > st.forwardLimit) counts = st.forwardLimit;
        if (counts < st.backLimit) counts = st.backLimit;
        std::snprintf(item, sizeof item, "PA%c=%lld; ", Name(a), static_cast<long long>(counts));
      } else {
        // BG without axis letters starts all axes, so an axis that is to stay gets a zero relative
        // move in place of any target set earlier.
        std::snprintf(item, sizeof item, "PR%c=0; ", Name(a));
      }
      command += item;
    }
    Command(command + "BG \r");
    for (int a = 0; a < n; ++a) {
      if (int status = WaitForAxis(owner, a)) return status;
    }
    bool within = true;
    for (int a = 0; a < n; ++a) {
      // An axis without the flag is neither read nor checked, so a move with no flags set succeeds
      // after one pass.
      if (correctionFlags[a] != 1) continue;
      float position = 0;
      if (ReadEncoder(owner, a, units, &position, scaleFactors, xCorrection, pairCorrection) != 0) {
        ShowError(owner, kReadFailure);
        return kFailure;
      }
      // An axis that was read but not moved cannot cause another pass.
      if (moveFlags[a] == 1 && std::fabs(targets[a] - position) > tolerances[a]) within = false;
    }
    if (within) return 0;
    if (pass >= kMostGoToPasses) return kFailure;
  }
}

}  // namespace

// The format must take the letter first and the value second; one without %lld leaves the value
// unused, which printf allows. As the parameter is long long, 32-bit counts are widened to match
// %lld.
std::string AxisCommand(const char* format, char name, long long value) {
  char text[96];
  // Formats name the axis letter once or twice before the value.
  std::snprintf(text, sizeof text, format, name, value);
  return text;
}

// Polls until the axis reports no motion, asking at least once before the deadline is tested. Each
// call has its own deadline, so waiting for several axes in turn can take several times the limit.
// A timeout neither stops the axis nor closes the controller.
int WaitForAxis(plat::Window* owner, int axis) {
  const uint64_t deadline = plat::GetTickCount64() + qnstage::WaitLimitMs();
  const std::string command = AxisCommand("MG _BG%c\r", Name(axis));
  while (FlagReply(command) != 0) {
    if (plat::GetTickCount64() >= deadline) {
      ShowError(owner, "The controller did not report the end of motion in time.");
      return kFailure;
    }
  }
  return 0;
}

// _MO reads 1 when the motor is off. The controller is then shut down, so a caller must send
// nothing more after a failure.
int CheckMotor(plat::Window* owner, int axis) {
  if (FlagReply(AxisCommand("MG _MO%c\r", Name(axis))) != 1) return 0;
  ShowError(owner, "An error occurred checking the motor status.");
  ShutdownController(owner);
  return kFailure;
}

// Makes the current place count 0. The old count has to be read before DP overwrites it, since the
// soft limits are shifted by it.
int ZeroAxis(plat::Window* owner, int axis) {
  GantryState& s = State();
  std::string reply;
  Command(AxisCommand("TP%c \r", Name(axis)), &reply);
  double old = 0;
  ReplyNumber(reply, &old);
  (void)owner;
  Command(AxisCommand("DP%c=%lld \r", Name(axis), 0));
  if (s.settings.axes[static_cast<size_t>(axis)].dualEncoder == 1) Command(AxisCommand("DE%c=%lld\r", Name(axis), 0));
  GantryAxisState& st = s.axis[static_cast<size_t>(axis)];
  st.lastCounts = 0;
  // Without homing the limits are still the defaults set by Initialize and are not tied to a place
  // on the stage.
  if (s.settings.homing == 1) {
    const int32_t p = qnstage::TruncateToInt32(old);
    // Keeps the limit at the same physical place: 156980 with an old count of 1000 becomes 155980.
    // The subtraction is done in double, so it saturates instead of overflowing.
    st.forwardLimit = qnstage::TruncateToInt32(static_cast<double>(st.forwardLimit) - p);
    st.backLimit = qnstage::TruncateToInt32(static_cast<double>(st.backLimit) - p);
    Command(AxisCommand("FL%c=%lld \r", Name(axis), st.forwardLimit));
    Command(AxisCommand("BL%c=%lld \r", Name(axis), st.backLimit));
  }
  return 0;
}

// Both arrays need one entry per axis. The values are scaled to counts and capped like speeds: 10
// at 4000 counts gives 40000, or 30000 where maxAcceleration is 30000.
int SetAccelerations(const float* accelerations, const float* decelerations) {
  GantryState& s = State();
  for (int a = 0; a < s.axisCount; ++a) {
    const GantryAxisSettings& x = s.settings.axes[static_cast<size_t>(a)];
    GantryAxisState& st = s.axis[static_cast<size_t>(a)];
    auto limited = [&](float value) {
      const int32_t v = qnstage::TruncateToInt32(static_cast<double>(value) * x.countsPerRevolution);
      return v > x.maxAcceleration ? x.maxAcceleration : v;
    };
    st.acceleration = limited(accelerations[a]);
    st.deceleration = limited(decelerations[a]);
    Command(AxisCommand("AC%c=%lld\r", Name(a), st.acceleration));
    Command(AxisCommand("DC%c=%lld\r", Name(a), st.deceleration));
  }
  return 0;
}

}  // namespace gantrystage

using namespace gantrystage;

namespace {
// Every operation but Initialize: 1 before Initialize, 0 (nothing done)
// while the vendor's command procedure is not bound, then the body.
template <class Body>
int32_t Operation(Body&& body) {
  return qnstage::Guarded(kFailure, [&]() -> int32_t {
    if (!State().initialized) return kFailure;
    if (!State().command) return 0;
    return body();
  });
}
}  // namespace

int32_t GantryStageCtlInitialize(plat::Window* owner, int32_t hardwarePresent, int32_t axisCount,
                                 const StageAxisRecord* axes, const float* accelerations, const float* decelerations) {
  return qnstage::Guarded(kFailure, [&] {
    return Initialize(owner, hardwarePresent, axisCount, axes, accelerations, decelerations);
  });
}

int32_t GantryStageCtlSetAccelerationDeceleration(plat::Window*, const float* accelerations,
                                                  const float* decelerations) {
  return Operation([&] { return accelerations && decelerations ? SetAccelerations(accelerations, decelerations) : kFailure; });
}

int32_t GantryStageCtlSetSingleAxisVelocity(plat::Window* owner, int32_t axis, float velocity) {
  return Operation([&] {
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    return SetVelocity(axis, velocity);
  });
}

int32_t GantryStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                                  const int32_t* correctionFlags, const float* tolerances, const float* velocities,
                                  int32_t relative, StageUnits units, const float* scaleFactors,
                                  StageXCorrectionProc xCorrection, StagePairCorrectionProc pairCorrection) {
  return Operation([&] {
    return GoTo(owner, moveFlags, targets, correctionFlags, tolerances, velocities, relative, units, scaleFactors,
                xCorrection, pairCorrection);
  });
}

int32_t GantryStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units, float* position,
                                             const float* scaleFactors, StageXCorrectionProc xCorrection,
                                             StagePairCorrectionProc pairCorrection) {
  return Operation([&] { return ReadEncoder(owner, axis, units, position, scaleFactors, xCorrection, pairCorrection); });
}

int32_t GantryStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                   float position, float axis2Position, const float* scaleFactors,
                                                   StageXCorrectionProc xCorrection) {
  return Operation([&] {
    GantryState& s = State();
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    if (s.axes[axis].hasEncoder == 0) return 0;
    // Read before DP replaces the count, because the limit shift below needs the old value.
    std::string reply;
    Command(AxisCommand("TP%c \r", Name(axis)), &reply);
    double old = 0;
    ReplyNumber(reply, &old);
    // The caller supplies the position of axis 1, which is not read here; the correction applies
    // to axis 0 only.
    const double correction = (axis == 0 && s.axisCount >= 2 && xCorrection) ? xCorrection(axis2Position) : 0.0;
    const AxisConversion c = ConversionFor(axis, scaleFactors);
    const int32_t counts = PositionToMainCounts(c, position, correction, units);
    GantryAxisState& st = s.axis[static_cast<size_t>(axis)];
    Command(AxisCommand("DP%c=%lld \r", Name(axis), counts));
    st.lastCounts = counts;
    if (s.settings.homing == 1) {
      // The limits move by new minus old count so they stay at the same place: from 1000 to 5000,
      // a forward limit of 20000 becomes 24000.
      const double shift = static_cast<double>(counts) - qnstage::TruncateToInt32(old);
      st.forwardLimit = qnstage::TruncateToInt32(st.forwardLimit + shift);
      st.backLimit = qnstage::TruncateToInt32(st.backLimit + shift);
      Command(AxisCommand("FL%c=%lld \r", Name(axis), st.forwardLimit));
      Command(AxisCommand("BL%c=%lld \r", Name(axis), st.backLimit));
    }
    const GantryAxisSettings& x = s.settings.axes[static_cast<size_t>(axis)];
    // PositionToDualCounts gives 0 for a resolution of 0, and sending that would zero the dual
    // encoder, so its count is left alone instead.
    if (x.dualEncoder == 1 && x.dualEncoderResolution != 0) {
      Command(AxisCommand("DE%c=%lld \r", Name(axis), PositionToDualCounts(c, position, correction, units)));
    }
    return 0;
  });
}

int32_t GantryStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis) {
  return Operation([&] {
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    return ZeroAxis(owner, axis);
  });
}

// Runs as an absolute move to a soft limit, so the axis stops there if no stop command comes
// first. It returns without waiting and uses the speed last set.
int32_t GantryStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int32_t axis, int32_t direction) {
  return Operation([&] {
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    const float polarity = State().axes[axis].motorPolarity;
    const GantryAxisState& st = State().axis[static_cast<size_t>(axis)];
    // Direction 1 with positive polarity, or 0 with any other, goes forward; direction 1 with
    // polarity -1 goes to the back limit.
    const bool forward = (direction == 1 && polarity > 0) || (direction == 0 && polarity <= 0);
    Command(AxisCommand("PA%c=%lld\r", Name(axis), forward ? st.forwardLimit : st.backLimit));
    Command(AxisCommand("BG%c \r", Name(axis)));
    return 0;
  });
}

// ST slows the axis down under control, and the call returns without waiting for it to stand
// still.
int32_t GantryStageCtlSingleAxisStop(plat::Window* owner, int32_t axis) {
  return Operation([&] {
    if (!ValidAxis(axis)) {
      ShowError(owner, kInvalidAxis);
      return kFailure;
    }
    Command(AxisCommand("ST%c \r", Name(axis)));
    return 0;
  });
}

int32_t GantryStageCtlStopAllMotionImmediately(plat::Window*) {
  return Operation([&] {
    // Unlike ST, AB stops motion without a controlled deceleration.
    Command("AB \r");
    return 0;
  });
}

// Goes through Guarded alone, not Operation, so it reaches ShutdownController even when the
// plug-in is not initialized or has no command procedure.
int32_t GantryStageCtlShutdown(plat::Window* owner) {
  return qnstage::Guarded(kFailure, [&] { return ShutdownController(owner); });
}
