// The program runtime's registrations with the CAD auto pass/fail, and its
// own with acquisition.
#include "apf/program_hooks.h"

#include <mutex>

#include "acquisition/acquisition.h"
#include "apf/entity_evaluation.h"
#include "common/registration_points.h"
#include "drawing/control_sections.h"

namespace app {
namespace {

std::mutex gLock;
ApfProgramHooks gHooks;

}  // namespace

void APF_SetProgramHooks(const ApfProgramHooks& hooks) {
  App_NoteRegistration("APF_SetProgramHooks outputs", hooks.sendVerdict && hooks.fireOutputs);
  App_NoteRegistration("APF_SetProgramHooks capture step", hooks.captureStep != nullptr);
  App_NoteRegistration("APF_SetProgramHooks Image Overlay step", hooks.overlayStepResult != nullptr);
  App_NoteRegistration("APF_SetProgramHooks edge-point CSV step", hooks.edgePointCsvStep != nullptr);
  App_NoteRegistration("APF_SetProgramHooks step errors", hooks.reportStepError != nullptr);
  std::lock_guard<std::mutex> hold(gLock);
  gHooks = hooks;
}

ApfProgramHooks APF_GetProgramHooks() {
  std::lock_guard<std::mutex> hold(gLock);
  return gHooks;
}

// Every new frame asks for both the control sections and the entities.
void APF_RegisterFrameHooks() {
  Acquisition_SetFrameEvaluationHook([] {
    APF_RequestControlSectionEvaluation();
    APF_RequestEntityEvaluation(1);
  });
}

}  // namespace app
