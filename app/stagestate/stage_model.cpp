/*
 * Holds the stage model in one process-wide object and hands out references to its records.
 * Defaults are set first, the configuration is then written through the record accessors, and the
 * derived flags are computed from the result. Positions, locks, connection and silence flags are
 * atomic per axis because several threads use them; the configuration and motion settings are
 * plain data without a lock. The flag, position and velocity functions check the axis index, while
 * the record accessors do not.
 */
#include "stagestate/stage_model.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "settings/units.h"

namespace app {
namespace {

struct StageModel {
  std::array<StageAxisRecord, kMaxAxes> axes{};
  MotionControlConfig config;
  std::array<AxisMotionSettings, kMaxAxes> active;
  std::array<AxisMotionSettings, kMaxAxes> edited;
  MotionControlSettings settings;
  std::array<int32_t, kMaxAxes> sequence{};
  std::array<std::atomic<int>, kMaxAxes> locks{};
  std::array<std::atomic<int>, kMaxAxes> connected{};
  std::array<std::atomic<int>, kMaxAxes> boardSilent{};
  // Plain floats so that the GUI thread's readers keep their pointer; every
  // access from here on is atomic.
  alignas(std::atomic_ref<float>::required_alignment) float positions[kMaxAxes] = {};
  // Null stands for the live positions, which the getter then returns in its place.
  std::atomic<const float*> overlayPositions{nullptr};
  std::atomic<int> anyCanAutoFocus{0};
  std::atomic<int> dcMotorAxes{0};
};

// Built on the first call, so it is ready whichever file asks for it first.
StageModel& Model() {
  static StageModel model;
  return model;
}

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

}  // namespace

StageAxisRecord& MotionControl_AxisRecord(int axis) { return Model().axes[static_cast<size_t>(axis)]; }
// A configured count of 25 gives 20 and -1 gives 0, so a loop up to this count stays inside the
// arrays.
int MotionControl_ConfiguredAxisCount() { return std::clamp(MotionControl_Config().axisCount, 0, kMaxAxes); }
MotionControlConfig& MotionControl_Config() { return Model().config; }
AxisMotionSettings& MotionControl_ActiveAxisSettings(int axis) { return Model().active[static_cast<size_t>(axis)]; }
AxisMotionSettings& MotionControl_EditedAxisSettings(int axis) { return Model().edited[static_cast<size_t>(axis)]; }
MotionControlSettings& MotionControl_Settings() { return Model().settings; }
std::array<int32_t, kMaxAxes>& MotionControl_AxisSequence() { return Model().sequence; }

int MotionControl_IsDriveConnected(int axis) { return InRange(axis) ? Model().connected[static_cast<size_t>(axis)].load() : 0; }
void MotionControl_SetDriveConnected(int axis, int connected) {
  if (InRange(axis)) Model().connected[static_cast<size_t>(axis)].store(connected);
}

void MotionControl_SetDefaultStageModel() {
  StageModel& m = Model();
  // X, Y, Z and then A to Q make 3 + 17 = 20 letters, one per axis: index 3 is A and index 19 is
  // Q. A larger kMaxAxes needs more letters here.
  static constexpr char kLetters[] = "XYZABCDEFGHIJKLMNOPQ";
  m.config = MotionControlConfig{};
  for (int i = 0; i < kMaxAxes; ++i) {
    const auto k = static_cast<size_t>(i);
    StageAxisRecord& a = m.axes[k];
    a = StageAxisRecord{};
    a.name = kLetters[i];
    a.motorized = 1;
    a.rotary = 0;
    a.threadsPerInch = 10.0f;
    a.motorPolarity = 1.0f;
    a.canAutoFocus = 0;
    a.dcMotor = 0;
    a.dcForwardChannel = 0;
    a.dcReverseChannel = 1;
    a.velocityControl = 0;
    a.velocityChannel = 1;
    a.hasEncoder = 1;
    a.encoderChannel = i;
    a.encoderResolution = 1.0;
    a.encoderPolarity = 1.0f;
    a.homePolarity = 0;
    std::strcpy(a.driveIpAddress, "0.0.0.0");
    a.driveSocket = -1;
    a.limitSwitches = 0;
    m.connected[k].store(0);
    m.boardSilent[k].store(0);
    m.config.axisVelocityLimitOn[k] = 0;
    // Has no effect while the switch above is 0; MotionControl_ClampVelocity looks at both.
    m.config.axisVelocityLimit[k] = 5.0f;
    m.locks[k].store(0);
    // Goes through the atomic store because other threads may be reading the position.
    MotionControl_StoreAxisPosition(i, 0.0f);
    m.sequence[k] = i;
  }
  m.settings = MotionControlSettings{};
  m.overlayPositions.store(nullptr);
  MotionControl_SetDefaultAxisMotionSettings();
}

void MotionControl_SetDefaultAxisMotionSettings() { Model().active.fill(AxisMotionSettings{}); }

// With a limit of 5 switched on, 8 becomes 5 and 3 stays 3. With the limit off, or an index out of
// range, the velocity comes back unchanged.
float MotionControl_ClampVelocity(int axis, float velocity) {
  if (!InRange(axis)) return velocity;
  const MotionControlConfig& c = Model().config;
  const auto k = static_cast<size_t>(axis);
  if (c.axisVelocityLimitOn[k] != 0 && velocity > c.axisVelocityLimit[k]) return c.axisVelocityLimit[k];
  return velocity;
}

float MotionControl_GetAxisVelocity(int axis) {
  if (!InRange(axis)) return 0.0f;
  // The limit is applied on reading and the stored velocity keeps its value, so lifting the limit
  // brings the set velocity back.
  return MotionControl_ClampVelocity(axis, Model().active[static_cast<size_t>(axis)].velocity);
}

int MotionControl_IsAxisLocked(int axis) { return InRange(axis) ? Model().locks[static_cast<size_t>(axis)].load() : 0; }
void MotionControl_SetAxisLocked(int axis, int locked) {
  if (InRange(axis)) Model().locks[static_cast<size_t>(axis)].store(locked);
}

float MotionControl_GetAxisPosition(int axis) {
  if (!InRange(axis)) return 0.0f;
  // The load is whole for this one axis only; reading several axes in turn can mix positions from
  // different moments.
  return std::atomic_ref<float>(Model().positions[axis]).load();
}
void MotionControl_StoreAxisPosition(int axis, float position) {
  if (InRange(axis)) std::atomic_ref<float>(Model().positions[axis]).store(position);
}
const float* MotionControl_GetAxisPositions() { return Model().positions; }

const float* MotionControl_GetOverlayAxisPositions() {
  const float* p = Model().overlayPositions.load();
  return p != nullptr ? p : Model().positions;
}
void MotionControl_SetOverlayAxisPositions(const float* positions) {
  // Only the pointer is kept, so the caller's array must outlive its use here. Passing the live
  // array is stored as null, the same as pointing back.
  Model().overlayPositions.store(positions == Model().positions ? nullptr : positions);
}

// The units are looked up on every call, so a change of unit takes effect at once. An index out of
// range gets the linear factor.
float MotionControl_UnitFactor(int axis) {
  if (InRange(axis) && Model().axes[static_cast<size_t>(axis)].rotary != 0)
    return Units_GetRotaryAxisFactor(Units_GetAngleUnit());
  return Units_GetLinearFactor(Units_GetLinearUnit());
}

void MotionControl_UpdateDerivedAxisFlags() {
  StageModel& m = Model();
  int autoFocus = 0;
  // Gathered in a local and stored once, so a reader never sees a passing 0 while the records are
  // walked. All 20 records count here, configured or not.
  for (const StageAxisRecord& a : m.axes) autoFocus |= a.canAutoFocus == 1 ? 1 : 0;
  m.anyCanAutoFocus.store(autoFocus);
  // Leaving here keeps the DC-motor flag as it was, while the auto-focus flag above is already up
  // to date.
  if (m.config.hardwarePresent != 1) return;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
    if (m.axes[static_cast<size_t>(i)].dcMotor == 1) m.dcMotorAxes.store(1);
}
int MotionControl_AnyAxisCanAutoFocus() { return Model().anyCanAutoFocus.load(); }
int MotionControl_HasDcMotorAxes() { return Model().dcMotorAxes.load(); }
void MotionControl_ResetDerivedAxisFlagsForTest() {
  Model().anyCanAutoFocus.store(0);
  Model().dcMotorAxes.store(0);
}

// Kind 2 answers 0 even with a board marked present, since those encoders are read by the
// controller. A silent axis also answers 0, which affects that axis alone.
int MotionControl_BoardCountsAxis(int axis) {
  if (!InRange(axis)) return 0;
  const MotionControlConfig& c = Model().config;
  return c.encoderBoardPresent == 1 && (c.encoderBoardKind == 0 || c.encoderBoardKind == 1) &&
         Model().axes[static_cast<size_t>(axis)].hasEncoder == 1 && MotionControl_IsBoardSilent(axis) == 0;
}

int MotionControl_IsBoardSilent(int axis) {
  return InRange(axis) ? Model().boardSilent[static_cast<size_t>(axis)].load() : 0;
}
void MotionControl_SetBoardSilent(int axis, int silent) {
  if (InRange(axis)) Model().boardSilent[static_cast<size_t>(axis)].store(silent);
}

}  // namespace app
