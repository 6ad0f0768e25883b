// Placeholder bodies: motion control: stage, moves, homing, auto-focus,
// corrections and its windows, until it is built.
#include "motion/motion_control.h"

#include <atomic>

#include "motion/dispatch.h"
#include "motion/stage_driver.h"
#include "motion/stage_model.h"

namespace app {

namespace {
std::atomic<int> gStopAllRequests{0};
// The X and Y direction signs the placeholder reports; only tests change
// them, before a run.
float gSigns[2] = {1.0f, 1.0f};
}  // namespace

void MotionControl_SetStageForTest(const MotionControlStageForTest& stage) {
  gSigns[0] = stage.signs[0];
  gSigns[1] = stage.signs[1];
  MotionControl_Config().axisCount = stage.axisCount;
  for (int i = 0; i < kMaxAxes; ++i) {
    MotionControl_StoreAxisPosition(i, stage.positions[i]);
    MotionControl_AxisRecord(i).rotary = stage.rotary[i];
  }
}
void MotionControl_ResetStageForTest() { MotionControl_SetStageForTest(MotionControlStageForTest{}); }

int MotionControl_SettingsMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int MotionControl_PickModeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int MotionControl_IsAutoFocusRunning() { return 0; }  // placeholder: not running
void MotionControl_ShowSettingsDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void MotionControl_OpenStageMap2DDialog() {}  // placeholder: does nothing
void MotionControl_ToggleWindow(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void MotionControl_AbortAutoFocus() {}  // placeholder: does nothing
// placeholder: no axis moves; counts the requests so that a run's stops can be seen
void MotionControl_StopAllMotion(plat::Window*) { gStopAllRequests.fetch_add(1); }
int MotionControl_StopAllRequestsForTest() { return gStopAllRequests.load(); }
void MotionControl_LoadAxisDirections() {}  // placeholder: does nothing
void MotionControl_RegisterAutoFocusNotificationClass() {}  // placeholder: does nothing
void MotionControl_ClearMovementConditions() {}  // placeholder: does nothing
int MotionControl_StartupHoming() { return 1; }  // placeholder: succeeds, nothing to do
void MotionControl_FreeStageMap2D() {}  // placeholder: does nothing
void MotionControl_CloseReorientationWindow() {}  // placeholder: does nothing
void MotionControl_ResetStartupSettings() {}  // placeholder: does nothing
void MotionControl_LoadStartupSettings() {}  // placeholder: does nothing
void MotionControl_InitWindowState() {}  // placeholder: does nothing
void MotionControl_InitializeController() {}  // placeholder: does nothing
void MotionControl_LoadLinearErrorCorrection() {}  // placeholder: does nothing
void MotionControl_LoadNzoZuzaarCorrection() {}  // placeholder: does nothing
void MotionControl_LoadDefaultStageMap2D() {}  // placeholder: does nothing
void MotionControl_LoadSquareness() {}  // placeholder: does nothing
void MotionControl_LoadZxyPerpendicularity() {}  // placeholder: does nothing
void MotionControl_LoadFiveAxisCorrection() {}  // placeholder: does nothing
void MotionControl_InitCoordinateSystems() {}  // placeholder: does nothing
void MotionControl_SetAccelerationDeceleration() {}  // placeholder: does nothing
void MotionControl_StartupMoveToZero() {}  // placeholder: does nothing
void MotionControl_InitStageMap2DState() {}  // placeholder: does nothing
void MotionControl_FreeFiveAxisCorrection() {}  // placeholder: does nothing
void MotionControl_CloseWindow() {}  // placeholder: does nothing
void MotionControl_RefreshWindowReadouts() {}  // placeholder: the window is closed, nothing to refresh
void MotionControl_ShutdownController() {}  // placeholder: does nothing
void MotionControl_UnregisterAutoFocusNotificationClass() {}  // placeholder: does nothing

int MotionControl_GetCoordinateSystem() { return 0; }  // placeholder: coordinate system 0
int MotionControl_AreMachineCoordinatesValid() { return 0; }  // placeholder: not initialised
float MotionControl_GetAxisDirectionSign(int axis) { return axis == 0 || axis == 1 ? gSigns[axis] : 1.0f; }  // placeholder: every axis runs with the image unless a test turns one
void MotionControl_ReadAxisPosition(plat::Window*, int, int) {}  // placeholder: reads nothing, the positions stay


// Until the dispatch lands in its own file: the do-nothing driver and
// neighbours, which the test seams can replace.
namespace {
StageDriver gNoDriver;
StageNeighbours gNoNeighbours;
StageDriver* gTestDriver = nullptr;
StageNeighbours* gTestNeighbours = nullptr;
}  // namespace
StageDriver& MotionControl_Driver() { return gTestDriver ? *gTestDriver : gNoDriver; }  // placeholder: no controller configured
StageNeighbours& MotionControl_Neighbours() { return gTestNeighbours ? *gTestNeighbours : gNoNeighbours; }  // placeholder: no board, no DC motors
void MotionControl_SetDriverForTest(StageDriver* driver) { gTestDriver = driver; }
void MotionControl_SetNeighboursForTest(StageNeighbours* neighbours) { gTestNeighbours = neighbours; }
void MotionControl_ZeroAxisPosition(plat::Window* owner, int axis) { MotionControl_Driver().ZeroPosition(owner, axis); }  // placeholder: the driver alone
void MotionControl_SetAxisLimitsEnabled(plat::Window* owner, int axis, int enable) { MotionControl_Driver().SetLimitsEnabled(owner, axis, enable); }  // placeholder: the driver alone

}  // namespace app
