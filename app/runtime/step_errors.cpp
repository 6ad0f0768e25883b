#include "runtime/step_errors.h"

#include <any>
#include <cstdio>
#include <mutex>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "apf/program_hooks.h"
#include "carryover/carryover.h"
#include "correction/distortion.h"
#include "correction/focus_meter.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/program_hooks.h"
#include "display/display.h"
#include "imagecmds/image_buffers.h"
#include "io/output_conditions.h"
#include "io/remote_comm.h"
#include "motion/motion_control.h"
#include "motion/program_hooks.h"
#include "nxr/image.h"
#include "platform/msgbox.h"
#include "statusbox/statusbox.h"
#include "runtime/dispatch.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/program_image.h"
#include "runtime/remote_load.h"
#include "runtime/result_variables.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "runtime/watchdog.h"

namespace app {
namespace {

// Steps 2-4 of a report: the result variable, then the stop or the jump.
void SetResultAndStopOrJump() {
  const ProgTbxOptions& o = ProgTbx_Options();
  ProgTbx_SetResultVariable(o.setResultOnError, o.errorResultVariable, o.errorResultValue);
  if (o.stopOnError == 1) {
    ProgTbx_StopProgram(0);
    return;
  }
  if (o.jumpOnError == 1) ProgTbx_RunStateRecord().jumpOnErrorPending.store(1);
}

bool ShowsMessage() {
  return ProgTbx_Options().silenceNonCriticalErrors != 1 && ProgTbx_GetRunState() != kRunStopped;
}

// A step error that may keep the run from starting goes out at once,
// silenced or not, and its box (unless silenced) waits: a peer that asked
// for the run hears the end without waiting for the station's OK.
bool ReportedAtStart(const std::string& text) {
  if (!ProgTbx_IsStarting()) return false;
  RemoteComm_SendError(text.c_str());
  if (ShowsMessage()) ProgTbx_DeferStartErrorBox(text);
  SetResultAndStopOrJump();
  return true;
}

}  // namespace

void ProgTbx_ShowStepErrorBox(const char* text) {
  OutputConditions_SignalProgramError();
  App_MessageBox(App_MainWindow(), text ? text : "", "ERROR!", plat::kMbOk);
  OutputConditions_ClearProgramError(0);
}

void ProgTbx_ReportStepError(const char* text) {
  const char* t = text ? text : "";
  if (ReportedAtStart(t)) return;
  if (ShowsMessage()) {
    RemoteComm_SendError(t);
    ProgTbx_ShowStepErrorBox(t);
  } else if (ProgTbx_GetRunState() == kRunStopped) {
    // Nobody sees a box while no program runs: the session log keeps it.
    Log_AppendEntry(App_MainWindow(), t, "ERROR!");
  }
  SetResultAndStopOrJump();
}

void ProgTbx_ReportStepErrorW(const char16_t* text) {
  const std::u16string wide = text ? text : u"";
  if (ReportedAtStart(Utf16ToUtf8(wide))) return;
  if (ShowsMessage()) {
    std::string narrow = Utf16ToUtf8(wide);
    if (narrow.size() > 2048) narrow.resize(2048);
    RemoteComm_SendError(narrow.c_str());
    OutputConditions_SignalProgramError();
    App_MessageBoxW(App_MainWindow(), wide.c_str(), u"ERROR!", plat::kMbOk);
    OutputConditions_ClearProgramError(0);
  } else if (ProgTbx_GetRunState() == kRunStopped) {
    Log_AppendEntryW(App_MainWindow(), wide.c_str(), u"ERROR!");
  }
  SetResultAndStopOrJump();
}

void ProgTbx_ReportAxisConvergenceError(plat::Window* window, int axis) {
  const char letter = MotionControl_GetAxisName(axis);
  char message[128];
  std::snprintf(message, sizeof message, "%s %c %s", "Axis", letter, "is not within convergence criteria.");
  RemoteComm_SendError(message);
  OutputConditions_SignalProgramError();
  const ProgTbxOptions& o = ProgTbx_Options();
  ProgTbx_SetResultVariable(o.setResultOnError, o.errorResultVariable, o.errorResultValue);
  if (o.stopOnError == 1) {
    ProgTbx_StopProgram(0);
    App_MessageBox(window, message, "ERROR!", plat::kMbOk);
    OutputConditions_ClearProgramError(0);
  } else if (o.jumpOnError == 1) {
    ProgTbx_RunStateRecord().jumpOnErrorPending.store(1);
  }
  DataFile_AppendLine(window, message);
  StatusBox_PostMessage(message);
  StatusBox_Paint();
}

namespace {

// The step whose values are being labelled: the running step during a run,
// else the step under the listing cursor (the label dialog's preview).
bool CurrentStepFacts(std::string* name, int* number, StepLabelSettings* settings) {
  const ProgTbxProgram& p = ProgTbx_Program();
  const int index = Session_RunState() != kRunStopped ? ProgTbx_GetCurrentStepIndex() : p.currentStep - 1;
  if (index < 0 || index >= p.stepCount) return false;
  const ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(index)];
  if (name) *name = step.name.data();
  if (number) *number = index + 1;
  if (settings) *settings = step.settings.shared.label;
  return true;
}

// The running step's ProLink output settings.
bool CurrentStepProLink(ProLinkOutputSettings* settings) {
  const ProgTbxProgram& p = ProgTbx_Program();
  const int index = ProgTbx_GetCurrentStepIndex();
  if (index < 0 || index >= p.stepCount) return false;
  *settings = p.steps[static_cast<std::size_t>(index)].settings.shared.prolink;
  return true;
}

// Whether a run (or a pause) stands at a Motion Control step whose
// operation is a Scan: the toggle switches then leave X, Y and Z to it.
int IsScanStepExecuting() {
  if (Session_RunState() == kRunStopped) return 0;
  const ProgTbxProgram& p = ProgTbx_Program();
  const int index = ProgTbx_GetCurrentStepIndex();
  if (index < 0 || index >= p.stepCount || index >= kMaxSteps) return 0;
  const ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(index)];
  return step.kind == kStepMotionControl && ProgTbx_ReadStepFacts(step).motionOperation == 2 ? 1 : 0;
}

// The CAD auto pass/fail's overall verdict into the capture step's group:
// only a pass/fail group takes it, and only when the step's output
// condition lets it through.
int SendPassFailVerdict(int step, int group, int verdict, int whichResults) {
  if ((whichResults == 1 && verdict != 1) || (whichResults == 2 && verdict == 1)) return 0;
  int kind = -1;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_GetKind(DataPack_GetTable(), group - 1, &kind) != 0) return kDpBadIndex;
  }
  if (kind != kKindPassFail) return kDpKindMismatch;
  int status = 0;
  ImageBuffer* image = ProgTbx_ProgramImage();
  const int w = image ? NXR_GetImageWidth(image, &status) : 0, h = image ? NXR_GetImageHeight(image, &status) : 0;
  return ProgTbxStep_SendToDataGroup(step, group, 0, 0, 0, 0, 1, verdict, 1, "", PixelRoi{0, h, w, 0});
}

}  // namespace

void ProgTbx_RegisterRuntimeHooks() {
  Display_SetStepErrorReporter(&ProgTbx_ReportStepError);
  ProgramImageHooks images;
  images.workingImage = &ProgTbx_ProgramImage;
  images.setWorkingImage = &ProgTbx_ReplaceProgramImage;
  images.createStepStructures = &ProgTbx_CreateStepStructures;
  images.stagePositions = &ProgTbx_CurrentStagePositions;
  images.reportStepError = &ProgTbx_ReportStepError;
  ImageBuffer_SetProgramHooks(images);
  DataPackProgramHooks data;
  data.reportStepError = &ProgTbx_ReportStepError;
  data.completedIterations = &ProgTbx_GetIterationCount;
  data.currentStep = &CurrentStepFacts;
  data.currentStepProLink = &CurrentStepProLink;
  data.programFileName = [] { return ProgTbx_ProgramFileName(); };
  DataPack_SetProgramHooks(data);
  FocusMeter_SetProgramHooks({&ProgTbx_ProgramImage, &ProgTbx_ReportStepError});
  ApfProgramHooks passFail;
  passFail.sendVerdict = &SendPassFailVerdict;
  passFail.reportStepError = &ProgTbx_ReportStepError;
  passFail.fireOutputs = [](int passed, const std::any& outputs) {
    if (const auto* o = std::any_cast<OutputTriggerSettings>(&outputs)) ProgTbxStep_FireOutputs(passed, *o);
  };
  APF_SetProgramHooks(passFail);
  DistortionCorrection_SetStepErrorReporter(&ProgTbx_ReportStepError);
  MotionControlProgramHooks motion;
  motion.checkWatchdog = &ProgTbx_CheckWatchdogSignal;
  motion.failOnNonConvergence = [] { return ProgTbx_Options().failOnNonConvergence; };
  motion.reportAxisConvergenceError = &ProgTbx_ReportAxisConvergenceError;
  motion.reportStepError = &ProgTbx_ReportStepError;
  motion.captureMode = [] { return ProgTbx_Options().captureMode; };
  // The run thread holds the camera in triggered mode when it prepared it
  // for the live-stream or on-command capture.
  motion.isCameraTriggeredMode = [] {
    const int mode = ProgTbx_Options().captureMode;
    return ProgTbx_IsCameraPrepared() == 1 && (mode == 0 || mode == 1) ? 1 : 0;
  };
  motion.workingImage = &ProgTbx_ProgramImage;
  motion.optimizeForSpeed = [] { return ProgTbx_Options().optimizeForSpeed; };
  motion.isScanStepExecuting = &IsScanStepExecuting;
  motion.pauseResumeProgram = [](int reason) { ProgTbx_PauseResumeProgram(ProgTbx_Window(), reason); };
  motion.markProgramChanged = [] { ProgTbx_Program().unsaved = 1; };
  MotionControl_SetProgramHooks(motion);
  ProgTbx_RegisterRemoteHooks();
  ProgTbx_RegisterOverlayToolboxHooks();
  Carryover_RegisterWindow(kCarryProgramToolbox,
                           {&ProgTbx_Window, [](plat::Window*) { ProgTbx_ToggleWindow(); }, {}});
}

}  // namespace app
