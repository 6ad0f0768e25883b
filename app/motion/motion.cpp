// Neutral behaviour of motion control, motorized optics, multi-magnification lenses, joysticks and toggle switches while it is not built.
#include "motion/motion.h"

namespace app {

// Supplies empty bodies for the motion, optics, lens, joystick and toggle-switch calls, so that
// callers link and run without any of that hardware. Message handlers answer 0, the value for a
// message not consumed, and the state queries answer 0 as well. The configuration readers, the
// lens initialisation and the start-up homing answer 1 instead. The remaining functions return
// nothing and do nothing. No function keeps state or reads its arguments, so the order and number
// of calls make no difference here.
int MotionControl_SettingsMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int MotionControl_PickModeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int MultiMagParcentrality_SetupMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int Joystick_HandleJoystick1Message(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int Joystick_HandleJoystick2Message(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
// The 0 tells a caller that no stage exists. Code that tests this before a move therefore skips
// the move.
int MotionControl_IsPresent() { return 0; }
int MotionControl_IsAutoFocusRunning() { return 0; }
int MotorizedOptics_IsConfigured() { return 0; }
void MotionControl_ShowSettingsDialog(plat::Instance, plat::Window*) {}
void MotionControl_OpenStageMap2DDialog() {}
void MotionControl_ToggleWindow(plat::Instance, plat::Window*) {}
void MotionControl_AbortAutoFocus() {}
void MotionControl_StopAllMotion(plat::Window*) {}
void MotorizedOptics_ToggleWindow(plat::Instance, plat::Window*) {}
void MultiMag_ToggleWindow() {}
void MultiMagParcentrality_OpenSetup() {}
void MotionToolbox_ToggleWindow() {}
// Answers 1 although nothing is read, so a caller that tests the result does not take the unbuilt
// part for a failed read.
int MotionControl_ReadConfig() { return 1; }
void MotionControl_LoadAxisDirections() {}
void MotionControl_SetDefaultAxisRecords() {}
void MotionControl_RegisterAutoFocusNotificationClass() {}
void MotionControl_ClearMovementConditions() {}
int MotorizedOptics_ReadConfig() { return 1; }
int ToggleSwitch_ReadConfig(plat::Instance, plat::Window*) { return 1; }
void MotorizedOptics_Initialize(plat::Window*, plat::Instance) {}
void MotorizedOptics_RestoreStartupPosition() {}
int MultiMag_Initialize() { return 1; }
void MotionToolbox_Load() {}
// Reports 1 at once, without moving an axis or waiting for one.
int MotionControl_StartupHoming() { return 1; }
void MultiMagParcentrality_StartupProcedure() {}
void MotorizedOptics_InitializeMenu() {}
void MotionControl_InitializeMenu() {}
void MotionToolbox_InitializeMenu() {}
void MultiMag_InitializeMenu() {}
void MultiMagParcentrality_UpdateMenu() {}
void MotionControl_FreeStageMap2D() {}
void MotionToolbox_Save() {}
void MultiMag_Shutdown() {}
void MotionControl_CloseReorientationWindow() {}
void MotorizedOptics_Shutdown(plat::Window*, plat::Instance) {}
// The start-up and shutdown calls from here on can be made in pairs or singly, since none of them
// acquires anything that another would have to release.
void MotionControl_ResetStartupSettings() {}
void MotionControl_LoadStartupSettings() {}
void MotionControl_InitWindowState() {}
void MotionControl_InitializeController() {}
void Joystick_Initialize() {}
void ToggleSwitch_StartTimer() {}
void MotionControl_LoadLinearErrorCorrection() {}
void MotionControl_LoadNzoZuzaarCorrection() {}
void MotionControl_LoadDefaultStageMap2D() {}
void MotionControl_LoadSquareness() {}
void MotionControl_LoadZxyPerpendicularity() {}
void MotionControl_LoadFiveAxisCorrection() {}
void MotionControl_InitCoordinateSystems() {}
void MotionControl_SetAccelerationDeceleration() {}
void MotionControl_StartupMoveToZero() {}
void MotionControl_InitStageMap2DState() {}
void MotionControl_FreeFiveAxisCorrection() {}
void ToggleSwitch_StopTimer() {}
void Joystick_Release() {}
void MotionControl_CloseWindow() {}
void MotionControl_ShutdownController() {}
void MotionControl_UnregisterAutoFocusNotificationClass() {}

}  // namespace app
