// Run control: the operations through which the rest of the program starts,
// pauses, resumes and stops a program, and the run thread they start.
//
// Threads: the commands run on the GUI thread; a Pause Program step and the
// pause-release request pause and resume on the run thread; step errors
// stop the run from the run thread. They act on the run state, which the
// run thread polls, so a stop or pause takes effect after the step in
// progress.
#pragma once

#include "platform/window.h"

namespace app {

// The commands of the Program Toolbox window (and of remote communication,
// input signals and the carry-over's auto-launch for Run). Each shows its
// refusals as "ERROR!" boxes owned by `window`.
void ProgTbx_RunProgram(plat::Window* window);
void ProgTbx_StepCommand(plat::Window* window);
void ProgTbx_RunToCommand(plat::Window* window);
void ProgTbx_StopCommand(plat::Window* window);

// Starts the run thread of a run already begun (ProgTbx_BeginRun); returns
// at once. A program without steps is refused here.
void ProgTbx_StartProgram(plat::Window* window);

// Stop now: byUser 1 for the operator's Stop, 0 for step errors and other
// modules.
void ProgTbx_StopProgram(int byUser);
// The Stop button of a step's runtime dialog.
void ProgTbx_EndProgramFromDialog();

// Toggles between running and paused; reason selects the status text
// (1 digital input, 2 completed measurements, 3 a Pause step, 4 remote
// communication, 5 toggle switch, anything else the user).
void ProgTbx_PauseResumeProgram(plat::Window* window, int reason);
void ProgTbx_EnterPause();
void ProgTbx_ResumeFromPause();
void ProgTbx_FreePauseImage();
int ProgTbx_IsPausing();
void ProgTbx_ClearPausingFlag();
int ProgTbx_GetPausedStepIndex();
// Test seam: 1 while a pause keeps a copy of the main image.
int ProgTbx_HasPauseImageForTest();

// The camera for a run, by the capture mode; 0 or the failing call's code
// (its message already shown).
int ProgTbx_PrepareCamera();
int ProgTbx_ReleaseCamera();

}  // namespace app
