// Motion control: stage, moves, homing, auto-focus, corrections and its
// windows, as the rest of the program calls it: the stage readers
// (stagestate/stage_readers.h), the live positions and the text of
// a stage coordinate (axis_format.cpp); motion_control.cpp holds the stage a
// test sets up (the stage model, configuration, dispatch, moves, the encoder
// read-out and the correction files have headers of their own).
#pragma once

#include <string>

#include "motion/stage_map_2d.h"
#include "motion/startup_homing.h"
#include "motion/startup_settings.h"
#include "platform/window.h"
#include "stagestate/stage_readers.h"

namespace app {

int MotionControl_IsAutoFocusRunning();
// Opens the Motion Control window, or closes it when open
// (control_window.cpp).
void MotionControl_ToggleWindow(plat::Instance, plat::Window* owner);
void MotionControl_AbortAutoFocus();
void MotionControl_RegisterAutoFocusNotificationClass();
// Shows the stage read-outs again in the Motion Control window when it is
// open (after the calibration changed).
void MotionControl_RefreshWindowReadouts();
void MotionControl_UnregisterAutoFocusNotificationClass();
// The 20 live axis positions (current units, axis 1 first), for readers on
// the GUI thread (stage_model.cpp).
const float* MotionControl_GetAxisPositions();

// The current stage coordinate system (0 to 19).
int MotionControl_GetCoordinateSystem();

// Test seam: writes the stage model as the readers above report it
// (positions in the current linear unit, axis count, rotary flags) and the
// X and Y direction flags (a negative sign runs the axis against the
// image). Reset gives positions 0, signs +1, 3 axes, none
// rotary.
struct MotionControlStageForTest {
  float positions[20] = {};
  float signs[2] = {1.0f, 1.0f};
  int axisCount = 3;
  int rotary[20] = {};
};
void MotionControl_SetStageForTest(const MotionControlStageForTest& stage);
void MotionControl_ResetStageForTest();

// The coordinate-system offset that follows a set or zeroed position (d:
// old position minus new, current units), and whether a coordinate-system
// switch is rewriting the positions.
void MotionControl_AdjustCoordinateOffset(int axis, float d);
int MotionControl_IsCoordinateSystemSwitching();

// Decimals of a linear stage coordinate: the user's fixed decimals when on,
// else by the linear unit (inch 6, mil 4, millimeter 4, micron 1, pixel 1).
int MotionControl_GetLinearDecimals();
// The text of one stage coordinate: `rotary` 0 a length in the current
// linear unit, else an angle in the current angle unit (d/m/s as
// "%.0f/%.0f/%.0f").
std::string MotionControl_FormatAxisValue(int rotary, float value);
// ---- what the move workers ask of the Motion Control window --------------------
// 1 while a press-and-hold jog of the Motion Control window runs.
int MotionControl_IsButtonJogActive();
// The Motion Control window's menu bar and its floating (right-click)
// menu; null while the window is closed (control_window.cpp).
struct MotionControlMenus {
  plat::Menu* bar = nullptr;
  plat::Menu* floating = nullptr;
};
MotionControlMenus MotionControl_GetWindowMenus();
}  // namespace app
