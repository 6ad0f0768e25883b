// The Program Toolbox as the rest of the program calls it. Until it is
// built no program is loaded and its window is closed; the run state lives
// in the session (tests set it there) and each body in toolbox.cpp says what
// it does meanwhile.
#pragma once

#include "common/session.h"
#include "platform/window.h"

namespace app {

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

// Test seam: the unsaved flag an edited program would give.
void ProgTbx_SetUnsavedForTest(int unsaved);

}  // namespace app
