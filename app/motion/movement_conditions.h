// The motion policy the move code consults and the user edits in small
// dialogs: axis movement conditions, the limit-switch flags, the
// single-axis retraction setting, and the pick mode (a point, then a
// rectangle, on the main image).
#pragma once

#include <array>
#include <cstdint>

#include "stagestate/stage_model.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Axis `appliesToAxis` may move only while axis `testedAxis` lies within
// [minimum, maximum]: metres for a linear tested axis, radians for a
// rotary one.
struct AxisMovementCondition {
  int32_t appliesToAxis = 0;
  int32_t testedAxis = 0;
  float minimum = 0.0f;
  float maximum = 0.0f;
};
struct MovementConditions {
  int32_t count = 0;  // 0-20
  std::array<AxisMovementCondition, kMaxAxes> records{};
};
// The table the setup file keeps and the dialog edits (GUI thread).
MovementConditions& MotionControl_MovementConditions();

// 1 when a condition forbids moving `axis` (-1: a move of every axis); the
// status box then says why. Only while `applyMovementConditions` is 1.
int MotionControl_CheckMovementConditions(int axis);
// Start-up: every record cleared, the count kept.
void MotionControl_ClearMovementConditions();

// 1 when the axis' limit switches are enabled (all 1 at start-up).
int MotionControl_GetAxisLimitsFlag(int axis);
void MotionControl_SetAxisLimitsFlag(int axis, int value);

// The axis retracted before other axes move while `alwaysRetract` is 1,
// and its position in metres (metre-equivalents for a rotary axis).
struct RetractionSetting {
  int32_t retractAxis = 0;
  float retractPosition = 0.0f;
};
RetractionSetting& MotionControl_Retraction();
int MotionControl_GetRetractAxis();
float MotionControl_GetRetractPosition();

// The modal dialogs: "Setup Axis Movement Conditions" (from the motion
// settings dialog), "Enable / Disable Limits" (from the Motion Control
// window) and "Setup Axis Retraction Parameters" (from the motion settings
// dialog).
void MotionControl_ShowMovementConditionsDialog(plat::Instance instance, plat::Window* owner);
void MotionControl_ShowLimitsDialog(plat::Instance instance, plat::Window* owner);
void MotionControl_ShowRetractionDialog(plat::Instance instance, plat::Window* owner);

// The pick mode (pick_mode.cpp): runs until a rectangle was picked or the
// mode ended. Called on a worker thread (the stage auto-focus): the GUI
// thread's mouse hook moves it on while the caller waits. A rectangle is
// picked when both sides are at least 5 pixels; a click beside the image
// ends the mode with none.
struct PickRectangle {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // image pixels, top the larger y
};
void MotionControl_PickRectangle();
// Ends a running pick mode with nothing picked (the auto-focus is aborted:
// program stop, shut-down).
void MotionControl_EndPickMode();
int MotionControl_IsPickModeActive();
int MotionControl_WasRectanglePicked();
void MotionControl_GetPickedRectangle(PickRectangle* rectangle);
int MotionControl_PickModeMouseHandler(plat::Window* window, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam);
// The first corner as a plus marker, then the rectangle, with the image's
// pen; nothing once both corners are fixed. The display draws it at every
// blit while the mode is active and no program runs.
void MotionControl_DrawPickMarker(ImageBuffer* image);

}  // namespace app
