// The 20 user coordinate systems of the stage: a named origin per axis,
// held in base units (metres, or a rotary axis' metre-equivalent) so that a
// unit change leaves them meaning the same place. Positions the program
// shows and moves to are in the current system; zeroing or setting an axis
// moves the current origin, switching re-expresses every position.
//
// Also defined here, declared in motion_control.h for the rest of the
// program: `MotionControl_GetCoordinateSystem`,
// `MotionControl_AdjustCoordinateOffset` and
// `MotionControl_IsCoordinateSystemSwitching`.
//
// Threads: the GUI thread and the run thread switch; any thread sets or
// zeroes positions (and so adjusts an offset) and reads the current system.
// Offsets and the current system are atomics, the names are under a lock.
// A switch holds the dispatch's read gate while it rewrites the positions.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kCoordinateSystemCount = 20;
inline constexpr size_t kCoordinateSystemNameLimit = 29;

// Start-up: every axis position and offset 0, system 1 current, the
// default names ("Coordinate System #1" ... "#20").
void MotionControl_ResetCoordinateSystems();
// Makes system n (0-19; callers check the range) current: every configured
// axis is set to its position in the new system, with the reads held off.
void MotionControl_SelectCoordinateSystem(plat::Window* owner, int n);
// The current system's origin of an axis (0-19), base units.
float MotionControl_GetCoordinateOffset(int axis);
// The same origin of an axis in all 20 systems (the start-up homing's
// machine-coordinate offsets).
void MotionControl_SetCoordinateOffsetAllSystems(int axis, float value);

// The names as the complete setup saves them, one per system (0-19), after
// the line "Motion Control - Coordinate System Names: ". A name set is cut
// to 29 characters; a system out of range reads "" and sets nothing.
std::string MotionControl_GetCoordinateSystemName(int system);
void MotionControl_SetCoordinateSystemName(int system, const std::string& name);
// A system's start name: "Coordinate System #<system + 1>".
std::string MotionControl_DefaultCoordinateSystemName(int system);

// The names in the Motion Control window's menu and floating menu, with the
// current system checked; nothing while the window is closed.
void MotionControl_UpdateCoordinateSystemMenus();
// "Edit Coordinate System Names" (modal; coordinate_names_dialog.cpp).
void MotionControl_ShowCoordinateSystemNamesDialog(plat::Window* owner);

}  // namespace app
