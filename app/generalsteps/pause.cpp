// The Pause Program step as a run executes it: after an optional question
// and message the program pauses here; the step can start the manual
// measurement at once, and measurement mode, told about this step, numbers
// the measurements in a numerical variable and resumes the program after
// the step's number of them. A stop ends the question and the message as
// No and OK would.
#include "generalsteps/pause.h"

#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/run_hooks.h"
#include "measure/ids.h"
#include "measure/measure.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "statusbox/statusbox.h"
#include "runtime/run_control.h"
#include "runtime/run_questions.h"
#include "runtime/run_state.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "variables/variables.h"

namespace app {
namespace {

using M = PauseStepMeaning;

ProgTbxRunQuestions gQuestions;

// The facts of the step the program is paused at; none unless it is a
// Pause Program step.
PauseStepFacts PausedStep() {
  PauseStepFacts facts;
  const int index = ProgTbx_GetPausedStepIndex();
  if (index < 0 || index >= kMaxSteps) return facts;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  if (step.kind != kStepPauseProgram) return facts;
  const StepPauseSettings& s = step.settings.pause;
  facts.releaseAfterMeasurements = M::AutoResume(s) == 1;
  facts.measurementsBeforeRelease = M::MeasurementCount(s);
  facts.storeNumberInVariable = M::NumberInVariable(s) == 1;
  facts.variableNumber = M::Variable(s);
  return facts;
}

void SetNumericalVariable(int number, float value) {
  // A number outside 1-20 from a file names no variable.
  if (number >= 1 && number <= 20) Variables_SetNumericalVariable(number, value);
}

}  // namespace

void PauseStep_RegisterMeasurementHooks() {
  PauseStepHooks hooks;
  hooks.pausedStep = &PausedStep;
  hooks.requestRelease = &ProgTbx_SetPauseReleaseRequest;
  hooks.setNumericalVariable = &SetNumericalVariable;
  Measure_SetPauseStepHooks(hooks);
}

void ProgTbxStep_ExecutePause(int index) {
  gQuestions.Begin();
  if (index < 0 || index >= kMaxSteps || ProgTbx_GetRunState() != kRunRunning) return;
  const StepPauseSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.pause;
  plat::Window* main = App_MainWindow();
  if (M::Ask(s) == 1 &&
      gQuestions.Box(main, "Do you want to pause the program?", "Confirm", plat::kMbYesNo) != plat::kIdYes)
    return;
  if (M::ShowMessage(s) == 1) gQuestions.Box(main, s.message.c_str(), "", plat::kMbOk);
  // Stopped, or paused from elsewhere, while it asked: the toggle would
  // resume a paused run.
  if (ProgTbx_GetRunState() != kRunRunning) return;
  ProgTbx_PauseResumeProgram(ProgTbx_Window(), 3);
  if (M::AutoResume(s) == 1) {
    Measure_ResetMeasurementCount();
    ProgTbx_SetPauseReleaseRequest(0);
  }
  if (M::StartMeasurement(s) == 1) {
    StatusBox_PostMessage("Program Toolbox - Pause Operation activated Manual Measurement");
    StatusBox_Paint();
    if (main) plat::SendMessage(main, plat::kWmCommand, kCmdMeasure, 0);
  }
}

void ProgTbxStep_EndPauseQuestions() { gQuestions.End(); }

}  // namespace app
