#include "runtime/run_control.h"

#include <cstdio>
#include <vector>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/distortion_calibration.h"
#include "datagroups/data_file.h"
#include "datagroups/table_window.h"
#include "display/display.h"
#include "io/output_conditions.h"
#include "io/remote_comm.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "statusbox/statusbox.h"
#include "runtime/options.h"
#include "runtime/program_image.h"
#include "runtime/run_state.h"
#include "runtime/run_to.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "runtime/watchdog.h"

namespace app {
namespace {

// What a pause keeps for the resume.
struct PauseState {
  std::atomic<int> pausedStepIndex{0};
  std::atomic<int> pausing{0};
  ImageBuffer* keptImage = nullptr;  // owned until the resume hands it over or Stop frees it
  int imageKept = 0;
  int stagePositionsKept = 0;
  std::vector<float> stagePositions;
  int sameStepAgain = 0;
};
PauseState gPause;

// A pause is one step: the run state becomes paused and the pause keeps
// what the resume gives back (image, stage positions, the Wait step) under
// this lock, and a resume, or Stop's freeing of what was kept, takes it
// too. Without it a resume from another thread could come between the two
// halves and run on from a pause that never held. A critical section, since
// a box of the holder's may let the same thread toggle again; the holder may
// send to the GUI thread (a caption, a box), so a waiter keeps serving what
// is sent to its own thread.
plat::CriticalSection gToggleLock;

class ToggleLock {
 public:
  ToggleLock() {
    while (!gToggleLock.TryEnter()) {
      plat::Msg msg;
      plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
      plat::Sleep(1);
    }
  }
  ~ToggleLock() { gToggleLock.Leave(); }
  ToggleLock(const ToggleLock&) = delete;
  ToggleLock& operator=(const ToggleLock&) = delete;
};

bool Refuse(plat::Window* window, const char* text) {
  App_MessageBox(window, text, "ERROR!", plat::kMbOk);
  return true;
}

void PostStatus(const char* text) {
  StatusBox_PostMessage(text);
  StatusBox_Paint();
}

// A stopped run still holds the library until its end is complete.
bool LibraryBusy() {
  int status = 0;
  return NXR_GetTerminateAllCalculationsImmediatelyFlag(&status) == 1 || ProgTbx_IsRunEnding() == 1;
}

void CloseCrossSectionWindows() {
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
}

// Live video off before a run, then the start-up pause and a redraw.
void StopLiveVideoForRun(plat::Window* window) {
  if (!Acquisition_IsLiveVideoOn()) return;
  Acquisition_StopLiveVideo();
  const ProgTbxOptions& o = ProgTbx_Options();
  if (o.startupPauseEnabled) plat::Sleep(static_cast<uint32_t>(ProgTbx_PauseLength(o.startupPauseMs)));
  if (plat::Window* main = App_MainWindow()) plat::InvalidateRect(main, nullptr, true);
  (void)window;
}

// Steps 8-10 of the Run command; false when the operator declined to run
// without a data file (the run is then given back).
bool PrepareStart(plat::Window* window) {
  StopLiveVideoForRun(window);
  if (ProgTbx_Options().forceDataExport && !DataFile_IsOpen()) {
    const int answer = App_MessageBox(window, "No data file is presently open.\nDo you still want to continue?",
                                      "Results will not be saved to disk", plat::kMbYesNo);
    if (answer == plat::kIdNo) {
      ProgTbx_ClearRunState();
      return false;
    }
  }
  if (MotionControl_IsAutoFocusRunning()) MotionControl_AbortAutoFocus();
  MotionControl_StopAllMotion(App_MainWindow());
  return true;
}

bool EmergencyStopRefuses(plat::Window* window) {
  if (ProgTbx_CheckWatchdogSignal() != 1) return false;
  return Refuse(window, "The EMERGENCY STOP button is pressed.\nThe program cannot be run.");
}

void EndNotifications() {
  // A run thread's end is reported once the GUI thread has completed it;
  // here only a run that never got its thread.
  DataPack_RefreshAllTableWindows(DataPack_GetTable());
  if (!ProgTbx_IsRunThreadAlive()) RemoteComm_ReportProgramEnd();
  if (ProgTbx_RunStateRecord().completed.load()) OutputConditions_SignalProgramCompleted();
  OutputConditions_UpdateRunStateOutputs();
  OutputConditions_UpdateProgramReady();
}

const char* ReasonText(int reason) {
  switch (reason) {
    case 1: return "by Digital IO Channel";
    case 2: return "by Completed Mesaurement Conditions";
    case 3: return "by Program Toolbox";
    case 4: return "by Remote Program Comunications";
    case 5: return "by Toggle Switch";
    default: return "by User";
  }
}

void PostReason(const char* what, int reason) {
  char line[160];
  std::snprintf(line, sizeof line, "%s %s", what, ReasonText(reason));
  PostStatus(line);
}

// Step-by-step starts (Step, Run to) from a stopped program.
void StartSingleStep(plat::Window* window) {
  if (EmergencyStopRefuses(window)) return;
  ProgTbx_BeginRun(1);
  CloseCrossSectionWindows();
  if (!PrepareStart(window)) return;
  ProgTbx_StartProgram(window);
}

bool SingleStepRefuses(plat::Window* window) {
  if (ProgTbx_Program().stepCount <= 0) return Refuse(window, "There is no program data.");
  if (LibraryBusy()) return Refuse(window, "The NXR library is busy.\nThe program cannot be run.");
  return false;
}

ImageBuffer* TakeKeptImage() {
  ImageBuffer* kept = gPause.keptImage;
  gPause.keptImage = nullptr;
  gPause.imageKept = 0;
  return kept;
}

bool PausedStepSavesImage(int index) {
  if (index < 0 || index >= kMaxSteps) return false;
  return ProgTbx_ReadStepFacts(ProgTbx_Program().steps[static_cast<size_t>(index)]).saveImageBeforePause == 1;
}

}  // namespace

void ProgTbx_RunProgram(plat::Window* window) {
  if (EmergencyStopRefuses(window)) return;
  CloseCrossSectionWindows();
  // A distortion calibration owns the camera and the main image meanwhile.
  if (DistortionCorrection_IsRadialCalibrationOpen() || DistortionCorrection_IsNonUniformCalibrationOpen()) {
    Refuse(window, "You cannot run a program while you are carrying out distortion correction.");
    return;
  }
  if (ProgTbx_GetRunState() == kRunRunning) return;
  if (LibraryBusy()) {
    Refuse(window, "The NXR library is busy.\nThe program cannot be run.");
    return;
  }
  ProgTbx_BeginRun(0);
  if (!PrepareStart(window)) return;
  ProgTbx_StartProgram(window);
}

void ProgTbx_StepCommand(plat::Window* window) {
  if (SingleStepRefuses(window)) return;
  const int state = ProgTbx_GetRunState();
  if (state == kRunRunning) {
    if (ProgTbx_IsSingleStepMode()) ProgTbx_RequestNextStep();
    return;
  }
  if (state == kRunPaused) return;
  StartSingleStep(window);
}

void ProgTbx_RunToCommand(plat::Window* window) {
  if (SingleStepRefuses(window)) return;
  const int state = ProgTbx_GetRunState();
  if (state == kRunRunning) {
    if (!ProgTbx_IsSingleStepMode() || ProgTbx_ShowRunToDialog(window) != 1) return;
    ProgTbx_SetRunToActive(1);
    ProgTbx_UpdateButtons(1);
    ProgTbx_RequestNextStep();
    return;
  }
  if (state == kRunPaused) return;
  if (ProgTbx_ShowRunToDialog(window) != 1) return;
  ProgTbx_SetRunToActive(1);
  StartSingleStep(window);
}

void ProgTbx_StopCommand(plat::Window* window) {
  if (ProgTbx_GetRunState() == kRunStopped) {
    Refuse(window, "No program is currently running");
    return;
  }
  {
    const ToggleLock whole;
    if (ProgTbx_GetRunState() == kRunPaused) {
      StopLiveVideoForRun(window);
      ProgTbx_FreePauseImage();
      if (!InputMonitoring_IsStopMotionActive()) {
        MotionControl_ClearAbortFlag();
        MotionControl_ClearDisplacementAbortFlag();
      }
    }
  }
  CloseCrossSectionWindows();
  ProgTbx_StopProgram(1);
  ProgTbx_SetPauseButtonCaption("Pause");
}

void ProgTbx_StopProgram(int byUser) {
  if (ProgTbx_GetRunState() == kRunStopped) return;
  MotionControl_SuppressArrivalCheck(1);
  MotionControl_StopAllMotion(App_MainWindow());
  NXR_SetTerminateAllCalculationsImmediatelyFlag(1);
  RemoteComm_SetProgramEndCode(byUser ? 2 : 1);
  const int state = ProgTbx_GetRunState();
  if (state == kRunRunning || state == kRunPaused) {
    ProgTbx_SetRunState(kRunStopped);
    ProgTbx_RefreshListing();
    ProgTbx_UpdateButtons(0);
  }
  // The steps end what they asked the operator (as Cancel or Abort would)
  // before anyone hears of the end, so that no question outlives the run.
  ProgTbx_CallEveryKind(&StepRunHooks::stop);
  EndNotifications();
  if (byUser) PostStatus("Program stopped by user.");
  OutputConditions_UpdateRunStateOutputs();
  OutputConditions_UpdateProgramReady();
}

void ProgTbx_EndProgramFromDialog() {
  const int state = ProgTbx_GetRunState();
  if (state == kRunRunning || state == kRunPaused) {
    ProgTbx_SetRunState(kRunStopped);
    ProgTbx_RefreshListing();
    ProgTbx_UpdateButtons(0);
  }
  EndNotifications();
}

void ProgTbx_PauseResumeProgram(plat::Window*, int reason) {
  CloseCrossSectionWindows();
  const ToggleLock whole;
  const int state = ProgTbx_GetRunState();
  if (state == kRunStopped) return;
  if (state == kRunRunning) {
    ProgTbx_SetPauseButtonCaption("Resume");
    PostReason("Program paused", reason);
    gPause.pausedStepIndex.store(ProgTbx_GetCurrentStepIndex());
    ProgTbx_RunStateRecord().pauses.fetch_add(1);
    ProgTbx_SetRunState(kRunPaused);
    ProgTbx_EnterPause();
  } else {
    ProgTbx_SetPauseButtonCaption("Pause");
    if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
    ProgTbx_ResumeFromPause();
    PostReason("Program resumed", reason);
    // A step error of the resume (a blocked stage return) may have stopped
    // the program: it stays stopped.
    if (ProgTbx_GetRunState() == kRunPaused) ProgTbx_SetRunState(kRunRunning);
  }
  ProgTbx_UpdateButtons(ProgTbx_GetRunState());
  RemoteComm_SendProgramStatus();
  OutputConditions_UpdatePausedOutput();
}

void ProgTbx_EnterPause() {
  const int s = gPause.pausedStepIndex.load();
  gPause.pausing.store(1);
  gPause.stagePositionsKept = 0;
  gPause.sameStepAgain = 0;
  ImageBuffer* previous = TakeKeptImage();
  if (previous != nullptr) NXR_DestroyImageBuffer(previous);
  if (PausedStepSavesImage(s) && App_CurrentImage() != nullptr) {
    int status = 0;
    ImageBuffer* copy = NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
    if (copy == nullptr || status != 0) {
      if (copy != nullptr) NXR_DestroyImageBuffer(copy);
      App_MessageBox(App_MainWindow(), "Error duplicating image buffer.", "ERROR!", plat::kMbOk);
    } else {
      gPause.keptImage = copy;
      gPause.imageKept = 1;
    }
  }
  MotionControl_StopAllMotion(App_MainWindow());
  const ProgTbxProgram& p = ProgTbx_Program();
  const int kind = s >= 0 && s < kMaxSteps ? p.steps[static_cast<size_t>(s)].kind : 0;
  const StepKindEntry* row = ProgTbx_StepKindRow(kind);
  const StepResume resume = row ? row->resume : StepResume::kNextStep;
  if (resume == StepResume::kSameStepAtItsPosition) {
    gPause.stagePositions = ProgTbx_CurrentStagePositions();
    gPause.stagePositionsKept = 1;
  }
  if (resume == StepResume::kSameStep) gPause.sameStepAgain = 1;
  for (int k = 1; k <= kStepKindCount; ++k)
    if (const auto pause = ProgTbx_KindRunHooks(k).pause) pause(k == kind ? 1 : 0);
  ProgTbx_ReleaseCamera();
}

void ProgTbx_ResumeFromPause() {
  const int s = gPause.pausedStepIndex.load();
  ProgTbxProgram& p = ProgTbx_Program();
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  ProgTbx_PrepareCamera();
  if (PausedStepSavesImage(s) && gPause.imageKept) {
    if (ImageBuffer* kept = TakeKeptImage()) {
      {
        // The run thread may be laying out the view from the old image.
        auto shown = Display_LockCurrentImage();
        App_ReplaceCurrentImage(kept);
      }
      Display_LayoutImageView(0, 0);
    }
  }
  if (gPause.stagePositionsKept) {
    if (InputMonitoring_IsStopMotionActive()) {
      char message[200];
      std::snprintf(message, sizeof message, "%s %s", "I/O Conditions are currently preventing stage motion.",
                    "Unable to return to stage position while resuming program.");
      ProgTbx_ReportStepError(message);
    } else {
      MotionControl_ClearAbortFlag();
      MotionControl_ClearDisplacementAbortFlag();
      float targets[20] = {};
      for (size_t i = 0; i < gPause.stagePositions.size() && i < 20; ++i) targets[i] = gPause.stagePositions[i];
      MotionControl_StartGoToPosition(App_MainWindow(), 0, targets, 1, 1);
      MotionControl_WaitForGoToPositionEnd();
    }
  }
  if (gPause.stagePositionsKept || gPause.sameStepAgain) {
    ProgTbx_SetCurrentStepIndex(s);
    p.currentStep = s + 1;
    ProgTbx_RunStateRecord().resumeAtIndex.store(s);
  }
  ProgTbx_ScrollListingToCurrentStep();
  ProgTbx_RefreshListing();
  gPause.pausing.store(0);
}

void ProgTbx_FreePauseImage() {
  if (ImageBuffer* kept = TakeKeptImage()) NXR_DestroyImageBuffer(kept);
  ProgTbx_CallEveryKind(&StepRunHooks::forgetPause);
}

int ProgTbx_IsPausing() { return gPause.pausing.load(); }
void ProgTbx_ClearPausingFlag() { gPause.pausing.store(0); }
int ProgTbx_GetPausedStepIndex() { return gPause.pausedStepIndex.load(); }
int ProgTbx_HasPauseImageForTest() { return gPause.keptImage != nullptr ? 1 : 0; }

}  // namespace app
