// The program's tables of the CAD auto pass/fail, and its own registration
// with acquisition.
#include "apf/program_hooks.h"

#include "acquisition/acquisition.h"
#include "apf/entity_evaluation.h"
#include "common/hook_table.h"
#include "common/registration_points.h"
#include "drawing/control_sections.h"

namespace app {
namespace {

// Filled at start-up, read by the drawing threads.
constinit LockedHookTable<ApfProgramHooks> gProgram;
constinit LockedHookTable<ApfCaptureStepHooks> gCaptureStep;
constinit LockedHookTable<ApfOverlayStepHooks> gOverlayStep;

}  // namespace

void APF_SetProgramHooks(const ApfProgramHooks& hooks) {
  App_NoteRegistration("APF_SetProgramHooks", hooks.sendVerdict && hooks.fireOutputs && hooks.reportStepError);
  gProgram.Set(hooks);
}
ApfProgramHooks APF_GetProgramHooks() { return gProgram.Get(); }

void APF_SetCaptureStepHooks(const ApfCaptureStepHooks& hooks) {
  App_NoteRegistration("APF_SetCaptureStepHooks", hooks.captureStep != nullptr);
  gCaptureStep.Set(hooks);
}
ApfCaptureStepHooks APF_GetCaptureStepHooks() { return gCaptureStep.Get(); }

void APF_SetOverlayStepHooks(const ApfOverlayStepHooks& hooks) {
  App_NoteRegistration("APF_SetOverlayStepHooks", hooks.overlayStepResult && hooks.edgePointCsvStep);
  gOverlayStep.Set(hooks);
}
ApfOverlayStepHooks APF_GetOverlayStepHooks() { return gOverlayStep.Get(); }

// Every new frame asks for both the control sections and the entities.
void APF_RegisterFrameHooks() {
  Acquisition_SetFrameEvaluationHook([] {
    APF_RequestControlSectionEvaluation();
    APF_RequestEntityEvaluation(1);
  });
}

}  // namespace app
