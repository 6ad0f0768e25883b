// The run thread: one per run. It checks the options, prepares what the
// steps need, walks the steps through the dispatch table, computes the
// next step (jumps, jump-on-error, iterations), waits while paused or in
// single-step mode, and tears everything down in a fixed order. The GUI
// thread completes each end: it joins the thread, clears the run state,
// updates the window and only then tells the other modules, so nothing
// ever waits on a run thread and a new run never meets the old one.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "cad/dxf_overlay.h"
#include "correction/dead_pixel.h"
#include "datagroups/data_file.h"
#include "datagroups/table_window.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "io/digital_io.h"
#include "io/output_conditions.h"
#include "io/remote_comm.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/control_window.h"
#include "nxr/acquisition.h"
#include "nxr/deadpixel.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/threads.h"
#include "statusbox/statusbox.h"
#include "runtime/dispatch.h"
#include "runtime/ids.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/program_image.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "runtime/watchdog.h"
#include "toolwindows/customer_data_file.h"
#include "variables/variables.h"
#include "datums/datum_table.h"

namespace app {
namespace {

ProgTbxRunState gRun;
plat::Thread gRunThread;
// Why the run being started does not start: written by the run thread,
// read by the GUI thread once it has joined it.
std::string gStartRefusal;
// The boxes of step errors met while a hook could still refuse the start,
// in order; and whether this thread runs such a hook.
std::vector<std::string> gStartErrorBoxes;
thread_local bool tStarting = false;

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", plat::kMbOk); }

int StepCount() {
  const int n = ProgTbx_Program().stepCount;
  return n < 0 ? 0 : (n > kMaxSteps ? kMaxSteps : n);
}

// One pass of every run-thread wait: messages sent to windows this thread
// owns are delivered, the emergency stop is checked, a pause-release
// request resumes the run, and the processor is given away for 1 ms.
void WaitPass() {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  ProgTbx_CheckWatchdogSignal();
  if (gRun.pauseReleaseRequested.exchange(0) == 1) ProgTbx_PauseResumeProgram(ProgTbx_Window(), 2);
  plat::Sleep(1);
}

void PostStatus(const char* text) {
  StatusBox_PostMessage(text);
  StatusBox_Paint();
}

// The camera kind the grabber is switched with on command: 1 for a camera
// that takes the station's SV commands and triggers itself, 0 for one whose
// exposure and readout the program sets. Any set flag counts as 1, so that
// the run's end switches back through the same kind it began with.
int TriggerCameraKind() { return Acquisition_State().svCommandsOn != 0 ? 1 : 0; }

int PrepareForMode(int type) {
  const ProgTbxOptions& o = ProgTbx_Options();
  char message[160];
  switch (o.captureMode) {
    case 0:
      if (const int st = Acquisition_StartDeviceLiveVideo(); st != 0) {
        std::snprintf(message, sizeof message, "%s code:%d", "Error starting the live video stream.", st);
        Error(message);
        return st;
      }
      return 0;
    case 1: {
      const int kind = TriggerCameraKind();
      if (const int st = NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(type, 1, kind); st != 0) {
        Error("Error putting the framegrabber in triggered capture mode.");
        return st;
      }
      // A self-triggering camera keeps its own exposure and readout.
      if (kind == 1) return 0;
      if (const int st = Acquisition_SetCameraExposureAndReadout(type, o.exposureCoefficient, o.frameTimeCoefficient);
          st != 0) {
        Error("Error setting the camera exposure and readout values.");
        return st;
      }
      return 0;
    }
    default: return 0;
  }
}

int ReleaseForMode(int type) {
  switch (ProgTbx_Options().captureMode) {
    case 0:
      if (const int st = Acquisition_StopDeviceLiveVideo(); st != 0) {
        Error("Error turning live video stream off.");
        return st;
      }
      return 0;
    case 1:
      if (const int st = NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(type, 0, TriggerCameraKind());
          st != 0) {
        Error("Error putting the framegrabber in free run capture mode.");
        return st;
      }
      return 0;
    default: return 0;
  }
}

int gRememberedCamera = 0;

bool MultiCamera(int type) {
  return Acquisition_IsMultiCameraDevice(type) == 1 && Acquisition_State().cameraCount > 1;
}

// ---- the kinds' run hooks ------------------------------------------------------

int Prepare(int kind) {
  const auto prepare = ProgTbx_KindRunHooks(kind).prepare;
  return prepare ? prepare() : 0;
}

// A hook whose refusal keeps the run from starting: the step errors it
// reports go to a peer at once, and their boxes wait for the end when it
// refuses, else show as soon as it returns.
int MayRefuseStart(int (*hook)()) {
  if (!hook) return 0;
  tStarting = true;
  const int refused = hook();
  tStarting = false;
  if (refused == 0)
    for (const std::string& text : std::exchange(gStartErrorBoxes, {})) ProgTbx_ShowStepErrorBox(text.c_str());
  return refused;
}

// A kind's slot that takes nothing and answers nothing.
void Call(int kind, void (*StepRunHooks::*slot)()) {
  if (const auto hook = ProgTbx_KindRunHooks(kind).*slot) hook();
}

// ---- the start of a run --------------------------------------------------------

// Gives back what steps 4-7 of the start took: OCR libraries and structures.
void UndoStructures(bool withOcr) {
  if (withOcr) Call(kStepOcr, &StepRunHooks::finish);
  ProgTbx_DestroyStepStructures();
}

// Frames the program captures are repaired like live video's: the program
// image carries the configured dead-pixel map when the capture settings
// apply it.
void GiveProgramImageDeadPixelMap() {
  if (!Acquisition_CaptureSettings().deadPixelOn) return;
  const DeadPixelMapView map = DeadPixelCorrection_Map();
  if (!map.enabled || map.map.empty()) return;
  ImageBuffer* image = ProgTbx_ProgramImage();
  if (image && NXR_DeadPixelCorrectionCreateStructure(image) == 0)
    NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, map.map.data(), static_cast<int>(map.map.size()));
}

// Failed start: the run state back to stopped; the window had not changed.
bool FailStart() {
  ProgTbx_ClearRunState();
  return false;
}

bool StartRun() {
  ProgTbxOptions& o = ProgTbx_Options();
  ProgTbxProgram& p = ProgTbx_Program();
  const int n = StepCount();
  gRun.currentStepIndex.store(0);
  gRun.jumpOnErrorPending.store(0);
  gRun.resumeAtIndex.store(-1);
  if (o.jumpOnError && (o.errorJumpStep < 1 || o.errorJumpStep > n)) {
    ProgTbx_RefuseStart("The Program Toolbox Option to Jump to a Step on Error is active, but the step number is invalid for this "
          "program. Disable this setting or update the step number.");
    return FailStart();
  }
  if (o.firstStepsOnceEnabled && o.firstStepsOnceCount >= n) {
    ProgTbx_RefuseStart(
        "Program Toolbox Options error:\n\nInvalid number of instructions to\nexecute only on the first iteration.");
    return FailStart();
  }
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    if (MayRefuseStart(ProgTbx_KindRunHooks(kind).check) != 0) return FailStart();
  }
  ProgTbx_FindNeededStructures();
  const ProgTbxNeededStructures& need = ProgTbx_NeededStructures();
  if (ProgTbx_CreateStepStructures(1) != 0) {
    ProgTbx_RefuseStart("Error creating compatible structure");
    return FailStart();
  }
  if (need.needOcr && MayRefuseStart(ProgTbx_KindRunHooks(kStepOcr).prepare) != 0) {
    UndoStructures(false);
    return FailStart();
  }
  if (ProgTbx_PrepareCamera() != 0) {
    UndoStructures(need.needOcr);
    return FailStart();
  }
  if (need.needJumpCounters && MayRefuseStart(ProgTbx_KindRunHooks(kStepJump).prepare) != 0) {
    ProgTbx_ReleaseCamera();
    UndoStructures(need.needOcr);
    return FailStart();
  }
  if (need.needLibraryCalls) Prepare(kStepLibraryCall);
  if (need.needDatumTables) Prepare(kStepDatums);
  for (int kind : {kStepCountingAndSizing, kStepTimer, kStepDataFile, kStepSaveImage}) Call(kind, &StepRunHooks::reset);
  DigitalIO_ResetPulseChannels();
  gRun.finished.store(0);
  gRun.abortRequested.store(0);
  gRun.completed.store(0);
  ProgTbx_ClearPausingFlag();
  gRun.stepRequested.store(1);
  ProgTbx_UpdateButtons(ProgTbx_GetRunState());
  ProgTbx_EnableEditMenus(0);
  p.currentStep = 1;
  p.firstVisibleStep = 1;
  ProgTbx_RefreshListing();
  gRun.iterationsDone.store(0);
  if (need.hasCaptureSteps) Undo_SaveImage();
  Call(kStepImageCapture, &StepRunHooks::reset);
  MotionControl_OnProgramStart();
  Display_LayoutImageView(1, 0);
  if (o.startupPauseEnabled) ProgTbxStep_WaitMilliseconds(ProgTbx_PauseLength(o.startupPauseMs));
  ProgTbx_ClearDatums();
  Measure_ClearLines();
  if (need.needPointSeries && Prepare(kStepMotionControl) != 0) {
    // The window already shows the running layout: the whole end sequence
    // gives back everything the start took.
    ProgTbx_ClearRunState();
    return true;
  }
  for (int kind : {kStepNgcPatternMatching, kStepFbPatternMatching, kStepFastFbPatternMatching, kStepImageProcessing,
                   kStepMeasurementToolbox})
    Call(kind, &StepRunHooks::load);
  Variables_EnableNumericalWindow(0);
  Variables_EnableStringWindow(0);
  DataPack_DisableGroupWindowButtons();
  ProgTbx_StartWatchdog(App_MainWindow());
  if (need.needCamera) GiveProgramImageDeadPixelMap();
  Log_AppendEntry(App_MainWindow(), ProgTbx_ProgramFileName().c_str(), "Starting Program Toolbox program");
  return true;
}

// ---- the step loop -----------------------------------------------------------

void LogStep(const ProgTbxProgram& p) {
  if (!Log_IsLoggingOn()) return;
  const int number = p.currentStep;
  std::u16string name;
  if (number >= 1 && number <= kMaxSteps) name = p.steps[static_cast<size_t>(number - 1)].displayName.data();
  std::u16string text = u"Step " + Utf8ToUtf16(std::to_string(number)) + u": " + name;
  Log_AppendEntryW(App_MainWindow(), text.c_str(), u"Running Program Toolbox Step");
}

// Returns false when the whole loop ends (single-step wait ended by a stop).
bool WaitBeforeNextStep() {
  // A pause holds the run past its last step too (a Pause Program step at
  // the end of the program): it ends once resumed or stopped.
  if (gRun.finished.load()) {
    while (!gRun.abortRequested.load() && ProgTbx_GetRunState() == kRunPaused) WaitPass();
    return true;
  }
  if (!gRun.singleStepMode.load()) {
    while (!gRun.finished.load() && !gRun.abortRequested.load() && ProgTbx_GetRunState() == kRunPaused) WaitPass();
    return true;
  }
  if (gRun.runToActive.load()) {
    while (gRun.stepRequested.load() != 1 && !gRun.finished.load() && !gRun.abortRequested.load() &&
           ProgTbx_GetRunState() == kRunPaused)
      WaitPass();
    if (gRun.runToStep.load() == ProgTbx_Program().currentStep) {
      gRun.runToActive.store(0);
      ProgTbx_UpdateButtons(1);
    }
    if (gRun.runToActive.load()) return true;
  }
  while (gRun.stepRequested.load() != 1 && !gRun.finished.load() && !gRun.abortRequested.load()) {
    if (ProgTbx_GetRunState() == kRunStopped) return false;
    WaitPass();
  }
  return true;
}

// Each time the program comes past its last step, in customer data-file
// mode.
void WriteCustomerRecord() {
  if (Halvard_IsModeEnabled()) Halvard_WriteRecordFile(App_MainWindow());
}

void StepLoop() {
  ProgTbxOptions& o = ProgTbx_Options();
  ProgTbxProgram& p = ProgTbx_Program();
  const int n = StepCount();
  const int restart = o.firstStepsOnceEnabled ? o.firstStepsOnceCount : 0;
  int jump = 1;
  int proceed = 1;
  do {
    if (gRun.singleStepMode.load()) gRun.stepRequested.store(0);
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    LogStep(p);
    proceed = 1;
    if (ProgTbx_GetRunState() != kRunStopped) {
      const int index = gRun.currentStepIndex.load();
      if (index >= 0 && index < n) proceed = ProgTbx_ExecuteStep(p.steps[static_cast<size_t>(index)].kind, index, &jump);
      if (proceed == 0) PostStatus("Program aborted by user.");
      if (!gRun.abortRequested.load()) ProgTbx_CheckWatchdogSignal();
      // The next step, from the index as it stands now: a resume may have
      // moved it back to the step that was paused.
      const int i = gRun.currentStepIndex.load();
      const bool errorJump = gRun.jumpOnErrorPending.load() && o.jumpOnError;
      if (errorJump) {
        gRun.currentStepIndex.store(o.errorJumpStep - 1);
      } else if (static_cast<long long>(i) + jump < n) {
        const long long next = static_cast<long long>(i) + jump;
        gRun.currentStepIndex.store(next < 0 ? 0 : static_cast<int>(next));
      } else {
        WriteCustomerRecord();
        if (o.runMode != 2 && gRun.iterationsDone.load() == o.iterationCount - 1) {
          gRun.finished.store(1);
        } else {
          gRun.iterationsDone.fetch_add(1);
          gRun.currentStepIndex.store(restart);
        }
      }
      if (o.stepPauseEnabled && ProgTbx_GetRunState() != kRunStopped && !gRun.finished.load() &&
          !gRun.abortRequested.load() && proceed == 1)
        plat::Sleep(static_cast<uint32_t>(ProgTbx_PauseLength(o.stepPauseMs)));
      if (errorJump) {
        p.currentStep = o.errorJumpStep;
        gRun.jumpOnErrorPending.store(0);
      } else {
        const long long m = static_cast<long long>(p.currentStep) + jump;
        p.currentStep = m > n ? restart + 1 : (m < 1 ? 1 : static_cast<int>(m));
      }
      jump = 1;
      ProgTbx_ScrollListingToCurrentStep();
      ProgTbx_RefreshListing();
      if (!WaitBeforeNextStep()) break;
      if (const int again = gRun.resumeAtIndex.exchange(-1); again >= 0) {
        // The paused step runs again, even the last one.
        gRun.finished.store(0);
        gRun.currentStepIndex.store(again);
        p.currentStep = again + 1;
        ProgTbx_ScrollListingToCurrentStep();
        ProgTbx_RefreshListing();
      }
    }
    if (ProgTbx_GetRunState() == kRunStopped) break;
  } while (!gRun.finished.load() && !gRun.abortRequested.load() && proceed == 1);
}

// ---- the end of a run --------------------------------------------------------

// What the run thread gives back itself, in its fixed order; the rest of
// the end is the GUI thread's (CompleteRunEnd).
void TearDownRun(bool started) {
  const ProgTbxOptions& o = ProgTbx_Options();
  const ProgTbxNeededStructures& need = ProgTbx_NeededStructures();
  gRun.completed.store(gRun.finished.load());
  if (DXFOverlay_IsAutoAlignRunning() == 1) DXFOverlay_FinishAutoAlign();
  if (started) {
    if (need.needPointSeries) Call(kStepMotionControl, &StepRunHooks::finish);
    Variables_EnableNumericalWindow(1);
    Variables_EnableStringWindow(1);
    DataPack_EnableGroupWindowButtons();
    Call(kStepImageCapture, &StepRunHooks::finish);
    Call(kStepImageProcessing, &StepRunHooks::finish);
    if (need.needLibraryCalls) Call(kStepLibraryCall, &StepRunHooks::finish);
  }
  NXR_SetTerminateAllCalculationsImmediatelyFlag(0);
  if (started) {
    if (need.needDatumTables) Call(kStepDatums, &StepRunHooks::finish);
  }
  gRun.runToActive.store(0);
  if (!started) return;
  for (int kind : {kStepFbPatternMatching, kStepFastFbPatternMatching, kStepNgcPatternMatching,
                   kStepMeasurementToolbox})
    Call(kind, &StepRunHooks::finish);
  if (gRun.abortRequested.load() || o.stopMotionAtEnd) MotionControl_StopAllMotion(App_MainWindow());
  if (o.resetOutputsAtEnd) DigitalIO_SetInitialOutputs(0);
  ProgTbx_RefreshListing();
  Call(kStepTimer, &StepRunHooks::finish);
  Call(kStepDataFile, &StepRunHooks::finish);
  ProgTbx_StopWatchdog();
  ImageBuffer* main = App_CurrentImage();
  if (o.removeAnnotationsAtEnd && main != nullptr && ProgTbx_ProgramImage() != nullptr)
    NXR_CopyImage(main, ProgTbx_ProgramImage());
  if (need.needJumpCounters) Call(kStepJump, &StepRunHooks::finish);
  if (!ProgTbx_IsPausing()) ProgTbx_ReleaseCamera();
  MotionControl_OnProgramEnd();
  if (need.needOcr) Call(kStepOcr, &StepRunHooks::finish);
  if (const int st = ProgTbx_DestroyStepStructures(); st != 0) ProgTbx_DiscardProgramImage();
  gRun.finished.store(0);
  gRun.iterationsDone.store(0);
}

// On the GUI thread, once the run thread has torn down: the thread is
// joined, the run state cleared and the window shows it; only then are the
// other modules told, so that whoever hears of the end (a remote peer) can
// start the next run at once.
void CompleteRunEnd(bool started) {
  if (!gRunThread.started()) return;
  gRunThread.Join();
  const std::string refusal = std::exchange(gStartRefusal, std::string());
  const std::vector<std::string> errorBoxes = std::exchange(gStartErrorBoxes, {});
  const int state = ProgTbx_GetRunState();
  const bool endedByItself = state == kRunRunning || state == kRunPaused;
  if (endedByItself) ProgTbx_SetRunState(kRunStopped);
  gRun.runThreadAlive.store(0);
  ProgTbx_RefreshListing();
  ProgTbx_UpdateButtons(ProgTbx_GetRunState());
  // An emergency stop during a pause: nothing is left to resume.
  if (state == kRunPaused) ProgTbx_SetPauseButtonCaption("Pause");
  if (started) {
    ProgTbx_EnableEditMenus(1);
    if (plat::Window* w = App_MainWindow()) plat::InvalidateRect(w, nullptr, true);
  } else {
    RemoteComm_SetProgramEndCode(1);  // the start failed: an error ended it
  }
  DataPack_RefreshAllTableWindows(DataPack_GetTable());
  RemoteComm_ReportProgramEnd();
  if (endedByItself) {
    if (gRun.completed.load()) OutputConditions_SignalProgramCompleted();
    OutputConditions_UpdateRunStateOutputs();
    OutputConditions_UpdateProgramReady();
  }
  if (started) {
    Display_RefreshImage();
    if (plat::Window* w = ProgTbx_Window()) plat::PostMessage(w, kMsgRunEnded, 0, 0);
  }
  // Why a start failed, once everyone has heard of the end: the boxes hold
  // nobody (a new run may start while they show).
  for (const std::string& text : errorBoxes) Error(text.c_str());
  if (!refusal.empty()) Error(refusal.c_str());
}

// The hidden window through which the run thread hands its end to the GUI
// thread. Made on the GUI thread, by the first start.
constexpr char kRunEndsClass[] = "ProgramToolboxRunEnds";
constexpr unsigned kMsgRunTornDown = plat::kWmUser + 1;  // wParam 1 when the run had started
plat::Window* gRunEnds = nullptr;

plat::LResult RunEndsProc(plat::Window* w, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message != kMsgRunTornDown) return plat::DefWindowProc(w, message, wParam, lParam);
  CompleteRunEnd(wParam == 1);
  return 0;
}

plat::Window* RunEndsWindow() {
  if (gRunEnds && plat::IsWindow(gRunEnds)) return gRunEnds;
  plat::WindowClass cls;
  cls.name = kRunEndsClass;
  cls.proc = &RunEndsProc;
  plat::RegisterClass(cls);
  gRunEnds = plat::CreateWindowEx(0, kRunEndsClass, "", 0, 0, 0, 0, 0, nullptr, 0, App_Instance(), nullptr);
  return gRunEnds;
}

void RunThreadBody() {
  gStartRefusal.clear();
  gStartErrorBoxes.clear();
  const bool started = StartRun();
  if (started && ProgTbx_GetRunState() != kRunStopped) StepLoop();
  TearDownRun(started);
  // A CAD result output a step asked for and no drawing gave would
  // otherwise fire at whatever draws the overlay next, outside any run.
  DXFOverlay_CancelResultOutput();
  plat::PostMessage(gRunEnds, kMsgRunTornDown, started ? 1 : 0, 0);
}

}  // namespace

ProgTbxRunState& ProgTbx_RunStateRecord() { return gRun; }

int ProgTbx_GetRunState() { return Session_RunState(); }
void ProgTbx_SetRunState(int state) { Session_SetRunState(state); }
void ProgTbx_BeginRun(int mode) {
  Session_SetRunState(kRunRunning);
  gRun.singleStepMode.store(mode == 1 ? 1 : 0);
  MotionControl_SuppressArrivalCheck(0);
}
void ProgTbx_ClearRunState() { Session_SetRunState(kRunStopped); }
void ProgTbx_RefuseStart(const char* text) {
  if (gStartRefusal.empty()) gStartRefusal = text ? text : "";
}
bool ProgTbx_IsStarting() { return tStarting; }
void ProgTbx_DeferStartErrorBox(const std::string& text) { gStartErrorBoxes.push_back(text); }

int ProgTbx_GetCurrentStepIndex() { return gRun.currentStepIndex.load(); }
void ProgTbx_SetCurrentStepIndex(int index) { gRun.currentStepIndex.store(index); }
int ProgTbx_GetIterationCount() { return gRun.iterationsDone.load(); }
int ProgTbx_IsSingleStepMode() { return gRun.singleStepMode.load(); }
void ProgTbx_RequestNextStep() { gRun.stepRequested.store(1); }
int ProgTbx_IsAbortRequested() { return gRun.abortRequested.load(); }
unsigned ProgTbx_PauseCount() { return gRun.pauses.load(); }
bool ProgTbx_WaitMayGoOn(unsigned pauses) {
  return Session_RunState() == kRunRunning && !gRun.abortRequested.load() && gRun.pauses.load() == pauses;
}
void ProgTbx_SetAbortRequest() { gRun.abortRequested.store(1); }
int ProgTbx_IsCameraPrepared() { return gRun.cameraPrepared.load(); }
int ProgTbx_GetRunToStep() { return gRun.runToStep.load(); }
void ProgTbx_SetRunToStep(int step) { gRun.runToStep.store(step); }
int ProgTbx_IsRunToActive() { return gRun.runToActive.load(); }
void ProgTbx_SetRunToActive(int flag) { gRun.runToActive.store(flag); }
void ProgTbx_SetPauseReleaseRequest(int value) { gRun.pauseReleaseRequested.store(value); }
int ProgTbx_IsRunThreadAlive() { return gRun.runThreadAlive.load(); }
int ProgTbx_IsRunEnding() { return Session_RunState() == kRunStopped && gRun.runThreadAlive.load() ? 1 : 0; }

void ProgTbx_ScrollListingToCurrentStep() {
  ProgTbxProgram& p = ProgTbx_Program();
  if (p.currentStep < p.firstVisibleStep || p.currentStep >= p.firstVisibleStep + ProgTbx_QuickButtonCount())
    p.firstVisibleStep = p.currentStep;
}

void ProgTbx_StartProgram(plat::Window*) {
  if (StepCount() == 0) {
    OutputConditions_SignalProgramError();
    App_MessageBox(App_MainWindow(), "There is no program data.", "ERROR!", plat::kMbOk);
    ProgTbx_ClearRunState();
    OutputConditions_ClearProgramError(0);
    return;
  }
  // A run whose end is not complete is still the program's run (the Run
  // commands refuse while it ends): never a second thread beside it.
  if (gRun.runThreadAlive.load()) return;
  if (!RunEndsWindow()) {
    ProgTbx_ClearRunState();
    App_MessageBox(App_MainWindow(), "The program cannot be run: no window for its end could be made.", "ERROR!",
                   plat::kMbOk);
    return;
  }
  RemoteComm_SendProgramStatus();
  OutputConditions_SignalProgramRunning();
  OutputConditions_ClearProgramReady();
  Display_RemoveScrollBars();
  gRun.runThreadAlive.store(1);
  if (!gRunThread.Start(&RunThreadBody)) {
    gRun.runThreadAlive.store(0);
    ProgTbx_ClearRunState();
    App_MessageBox(App_MainWindow(), "The program cannot be run: no thread could be started.", "ERROR!", plat::kMbOk);
  }
}

int ProgTbx_PrepareCamera() {
  if (!ProgTbx_NeededStructures().needCamera) {
    gRun.cameraPrepared.store(1);
    return 0;
  }
  const int type = Acquisition_GetConfiguredDeviceType();
  if (MultiCamera(type)) {
    gRememberedCamera = Acquisition_GetCurrentCamera();
    for (int camera = 0; camera < Acquisition_State().cameraCount; ++camera) {
      if (const int st = Acquisition_SwitchCamera(camera); st != 0) {
        Error("Multi-Camera Support Error: an error occured when selecting a camera.");
        return st;
      }
      if (const int st = PrepareForMode(type); st != 0) return st;
    }
    gRun.cameraPrepared.store(1);
    return 0;
  }
  if (const int st = PrepareForMode(type); st != 0) return st;
  gRun.cameraPrepared.store(1);
  return 0;
}

int ProgTbx_ReleaseCamera() {
  gRun.cameraPrepared.store(0);
  if (!ProgTbx_NeededStructures().needCamera) return 0;
  const int type = Acquisition_GetConfiguredDeviceType();
  if (MultiCamera(type)) {
    int result = 0;
    for (int camera = 0; camera < Acquisition_State().cameraCount; ++camera) {
      if (const int st = Acquisition_SwitchCamera(camera); st != 0) {
        Error("Multi-Camera Support Error: an error occured when selecting a camera.");
        return st;
      }
      if (const int st = ReleaseForMode(type); st != 0 && result == 0) result = st;
    }
    if (const int st = Acquisition_SwitchCamera(gRememberedCamera); st != 0) {
      Error("Multi-Camera Support Error: an error occured when selecting a camera.");
      return st;
    }
    return result;
  }
  return ReleaseForMode(type);
}

}  // namespace app
