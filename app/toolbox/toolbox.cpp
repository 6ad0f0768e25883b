// Run state and unsaved flag: written by the run thread once it exists, read
// by the GUI thread's guards, hence atomic.
#include "toolbox/toolbox.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gRunState{kRunStopped};
std::atomic<int> gUnsaved{0};
}  // namespace

int ProgTbx_GetRunState() { return gRunState.load(); }
int ProgTbx_HasUnsavedChanges() { return gUnsaved.load(); }
int ProgTbx_IsWindowOpen() { return 0; }
void ProgTbx_ToggleWindow() {}
void ProgTbx_CloseWindow() {}
void ProgTbx_PauseResumeProgram(plat::Window*, int) {
  if (gRunState.load() == kRunRunning) gRunState.store(kRunPaused);
  else if (gRunState.load() == kRunPaused) gRunState.store(kRunRunning);
}
void ProgTbx_StopProgram(int) { gRunState.store(kRunStopped); }
void ProgTbx_ReadCarryoverFile() {}
void ProgTbx_WriteCarryoverFile() {}
void ProgTbx_InitDefaults() {}
void ProgTbx_ResetAllStepRecords() {}
void ResultVariables_ClearAll() {}
void ProgTbxStep_ShowWaitForUserDialog(plat::Instance, plat::Window*) {}
void ProgTbxStep_CreateManualAssistWindow() {}

int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_OcrMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_ColorVerificationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_ImageManipulationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_SmartCaptureMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_CountingAndSizingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_AlignmentMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_FbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_FastFbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_NgcPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_InvariantPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_1DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_2DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
int ProgTbxStep_ImageThresholdingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }

void ProgTbx_SetRunStateForTest(int state) { gRunState.store(state); }
void ProgTbx_SetUnsavedForTest(int unsaved) { gUnsaved.store(unsaved); }

}  // namespace app
