// The state of a program run, shared by the GUI thread (which starts,
// pauses, resumes and stops runs) and the run thread (which executes the
// steps and polls this state between and after them). Every field is an
// atomic int; the run state itself (0 stopped, 1 running, 2 paused) is the
// session's, so that modules below the toolbox can read it.
#pragma once

#include <atomic>

namespace app {

struct ProgTbxRunState {
  std::atomic<int> currentStepIndex{0};  // 0-based, the step executed now or next
  std::atomic<int> iterationsDone{0};
  std::atomic<int> finished{0};   // the last pre-determined iteration passed the end
  std::atomic<int> completed{0};  // copy of finished when the loop ended
  std::atomic<int> abortRequested{0};  // the emergency stop tripped
  std::atomic<int> singleStepMode{0};
  std::atomic<int> stepRequested{0};
  std::atomic<int> pauseReleaseRequested{0};
  std::atomic<int> jumpOnErrorPending{0};
  std::atomic<int> cameraPrepared{0};
  std::atomic<int> runToActive{0};
  std::atomic<int> runToStep{1};  // 1-based; survives runs and programs
  // A resume that must run the paused step again (Wait, Motion Control):
  // its index, applied by the run thread once it has chosen the next step,
  // so that a resume racing the end of the paused step is not lost. -1: none.
  std::atomic<int> resumeAtIndex{-1};
  // 1 from the start of the run thread until the GUI thread has completed
  // its end (joined it, cleared the run state, told the other modules).
  std::atomic<int> runThreadAlive{0};
  // Pauses so far: a wait begun before a pause ends even when the resume
  // came before the wait looked at the run state again.
  std::atomic<unsigned> pauses{0};
};

ProgTbxRunState& ProgTbx_RunStateRecord();

int ProgTbx_GetRunState();
void ProgTbx_SetRunState(int state);
// A run begins: running, single-step for mode 1 (Step, Run to).
void ProgTbx_BeginRun(int mode);
void ProgTbx_ClearRunState();

int ProgTbx_GetCurrentStepIndex();
void ProgTbx_SetCurrentStepIndex(int index);
int ProgTbx_GetIterationCount();
int ProgTbx_IsSingleStepMode();
void ProgTbx_RequestNextStep();
int ProgTbx_IsAbortRequested();
unsigned ProgTbx_PauseCount();
// True while a wait begun when the pause count was `pauses` may go on: the
// program runs, no abort is requested and no pause came meanwhile.
bool ProgTbx_WaitMayGoOn(unsigned pauses);
void ProgTbx_SetAbortRequest();
int ProgTbx_IsCameraPrepared();
int ProgTbx_GetRunToStep();
void ProgTbx_SetRunToStep(int step);
int ProgTbx_IsRunToActive();
void ProgTbx_SetRunToActive(int flag);
void ProgTbx_SetPauseReleaseRequest(int value);
// 1 until a run's end is complete (a stopped run may still be ending).
int ProgTbx_IsRunThreadAlive();
// 1 while a stopped run has not wholly ended; the Run commands refuse as
// busy meanwhile.
int ProgTbx_IsRunEnding();

// The listing follows the current step: it scrolls when the current step
// number is outside the visible buttons.
void ProgTbx_ScrollListingToCurrentStep();

}  // namespace app
