// Placeholder bodies: the Program Toolbox, until it is built.
#include "toolbox/toolbox.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gUnsaved{0};
}  // namespace

int ProgTbx_GetRunState() { return Session_RunState(); }
int ProgTbx_HasUnsavedChanges() { return gUnsaved.load(); }  // placeholder: nothing edited unless a test says so
int ProgTbx_IsWindowOpen() { return 0; }  // placeholder: not open
void ProgTbx_ToggleWindow() {}  // placeholder: does nothing
void ProgTbx_CloseWindow() {}  // placeholder: does nothing
// placeholder: flips the session's run state between running and paused; there is no run thread
void ProgTbx_PauseResumeProgram(plat::Window*, int) {
  if (Session_RunState() == kRunRunning) Session_SetRunState(kRunPaused);
  else if (Session_RunState() == kRunPaused) Session_SetRunState(kRunRunning);
}
void ProgTbx_StopProgram(int) { Session_SetRunState(kRunStopped); }  // placeholder: marks the session stopped
void ProgTbx_ReadCarryoverFile() {}  // placeholder: does nothing
void ProgTbx_WriteCarryoverFile() {}  // placeholder: does nothing
void ProgTbx_InitDefaults() {}  // placeholder: does nothing

void ProgTbx_SetUnsavedForTest(int unsaved) { gUnsaved.store(unsaved); }

}  // namespace app
