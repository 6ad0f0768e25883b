// Machine coordinates: where each axis' user zero lies from the fixed
// machine reference, so that a table indexed by machine position (the
// non-linear correction, the 2D XY map) and the in-position targets keep
// their meaning whatever zero the user sets. For an axis at position P
// (current units) the machine coordinate is P / f + offset, f the unit
// factor of the axis kind; offsets are metres (metre-equivalents for a
// rotary axis).
#pragma once

namespace app {

// All 0 and not valid at start-up. Whole float words: the GUI thread and
// the homing worker write them, the read-out and the in-position monitor
// read them.
float MotionControl_GetMachineCoordinateOffset(int axis);
void MotionControl_SetMachineCoordinateOffset(int axis, float offset);
// 1 once homing, the start-up move or 2D XY mapping set them.
int MotionControl_AreMachineCoordinatesValid();
void MotionControl_SetMachineCoordinatesValid();
// offset += d / f, d the old position minus the new one (current units):
// a new user zero leaves the machine coordinates where they were.
void MotionControl_ShiftMachineCoordinateOffset(int axis, float d);
// A homed axis has its user zero at the machine reference: offset 0, valid.
void MotionControl_SetAxisHomedOffset(int axis);
// The machine coordinate of the axis' present position, in current units
// (what the in-position targets are).
float MotionControl_GetMachineCoordinate(int axis);
// Start-up: offsets 0, not valid.
void MotionControl_ResetMachineCoordinates();

}  // namespace app
