// The Program Toolbox as the rest of the program calls it: the run state and
// run control, the window, the carry-over and the start-up defaults.
#pragma once

#include "common/session.h"
#include "platform/window.h"
#include "runtime/run_control.h"
#include "runtime/carryover.h"
#include "runtime/run_state.h"
#include "runtime/toolbox_window.h"

namespace app {

int ProgTbx_HasUnsavedChanges();  // the unsaved-program flag
// Start-up: the step records' handles cleared, a new program, default
// options, and the runtime's hooks registered with the modules below.
void ProgTbx_InitDefaults();
void ProgTbx_ResetAllStepRecords();

// Test seam: the unsaved flag an edited program would give.
void ProgTbx_SetUnsavedForTest(int unsaved);

}  // namespace app
