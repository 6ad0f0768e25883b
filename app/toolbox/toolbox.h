// The Program Toolbox as the rest of the program sees it. Until it is
// built no program is loaded or running and its window is closed; the run
// state and the unsaved flag can be set by tests.
#pragma once

#include "platform/window.h"

namespace app {

inline constexpr int kRunStopped = 0;
inline constexpr int kRunRunning = 1;
inline constexpr int kRunPaused = 2;

int ProgTbx_GetRunState();
int ProgTbx_HasUnsavedChanges();  // the unsaved-program flag
int ProgTbx_IsWindowOpen();
void ProgTbx_ToggleWindow();
void ProgTbx_CloseWindow();
void ProgTbx_PauseResumeProgram(plat::Window* toolboxWindow, int reason);
void ProgTbx_StopProgram(int byUser);
void ProgTbx_ReadCarryoverFile();
void ProgTbx_WriteCarryoverFile();
void ProgTbx_InitDefaults();
void ProgTbx_ResetAllStepRecords();
void ResultVariables_ClearAll();
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance instance, plat::Window* mainWindow);
void ProgTbxStep_CreateManualAssistWindow();

// Main-window hooks of the step settings dialogs: 0 while they are closed.
int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_OcrMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ColorVerificationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ImageManipulationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_SmartCaptureMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_CountingAndSizingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_AlignmentMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_FbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_FastFbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_NgcPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_InvariantPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_1DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_2DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ImageThresholdingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);

// Test seams: the states a running program would give.
void ProgTbx_SetRunStateForTest(int state);
void ProgTbx_SetUnsavedForTest(int unsaved);

}  // namespace app
