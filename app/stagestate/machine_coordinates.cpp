/*
 * Keeps one atomic offset per axis and a single validity flag shared by all axes. Homing and a new
 * user zero change the offsets, and the read-out adds them to the live position from the stage
 * model. An index out of range reads as 0 and is ignored on writing.
 */
#include "stagestate/machine_coordinates.h"

#include <array>
#include <atomic>

#include "stagestate/stage_model.h"

namespace app {
namespace {

struct Offsets {
  std::array<std::atomic<float>, kMaxAxes> offset{};
  std::atomic<int> valid{0};
};

Offsets& State() {
  static Offsets state;
  return state;
}

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

}  // namespace

float MotionControl_GetMachineCoordinateOffset(int axis) {
  return InRange(axis) ? State().offset[static_cast<size_t>(axis)].load() : 0.0f;
}

void MotionControl_SetMachineCoordinateOffset(int axis, float offset) {
  if (InRange(axis)) State().offset[static_cast<size_t>(axis)].store(offset);
}

int MotionControl_AreMachineCoordinatesValid() { return State().valid.load(); }
void MotionControl_SetMachineCoordinatesValid() { State().valid.store(1); }

void MotionControl_ShiftMachineCoordinateOffset(int axis, float d) {
  if (!InRange(axis)) return;
  std::atomic<float>& o = State().offset[static_cast<size_t>(axis)];
  // With f = 1000, P going from 5 to 0 gives d = 5 and adds 0.005; an offset of 0.02 becomes
  // 0.025, and the coordinate stays 5 + 20 = 0 + 25 = 25.
  o.store(o.load() + d / MotionControl_UnitFactor(axis));
}

void MotionControl_SetAxisHomedOffset(int axis) {
  MotionControl_SetMachineCoordinateOffset(axis, 0.0f);
  // Set after the offset, so a thread that sees the flag raised here also sees the new offset.
  MotionControl_SetMachineCoordinatesValid();
}

float MotionControl_GetMachineCoordinate(int axis) {
  if (!InRange(axis)) return 0.0f;
  return MotionControl_GetAxisPosition(axis) + MotionControl_GetMachineCoordinateOffset(axis) * MotionControl_UnitFactor(axis);
}

void MotionControl_ResetMachineCoordinates() {
  for (std::atomic<float>& o : State().offset) o.store(0.0f);
  State().valid.store(0);
}

}  // namespace app
