// What the Image Overlay step gives the layers below it at start-up: the
// auto pass/fail's overall result of an Auto-Pass/Fail step goes to the
// step's own data group and outputs, and its CSV edge output reads the
// step's settings; a unit switch rewrites the open dialog's tolerance
// captions.
#include <string>

#include "apf/program_hooks.h"
#include "common/session.h"
#include "imagesteps/image_overlay_step.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kStringVariables = 20;

const ProgTbxStepRecord* OverlayStep(int index) {
  const ProgTbxProgram& p = ProgTbx_Program();
  if (index < 0 || index >= p.stepCount || index >= kMaxSteps) return nullptr;
  const ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(index)];
  return step.kind == kStepImageOverlay ? &step : nullptr;
}

// The overall result of the step's Auto-Pass/Fail, as a pass/fail value of
// its group by its output condition, then its PASS or FAIL outputs.
void OverlayStepResult(int index, int passed) {
  const ProgTbxStepRecord* step = OverlayStep(index);
  if (step == nullptr) return;
  const OutputTriggerSettings outputs =
      ProgTbxStep_ReadOutputs(step->settings.shared.resultTriggers, step->settings.overlay, kImageOverlayOutputs);
  const ApfProgramHooks hooks = APF_GetProgramHooks();
  if (outputs.sendToDataGroup == 1 && hooks.sendVerdict)
    hooks.sendVerdict(index, outputs.dataGroup, passed, outputs.whichResults);
  ProgTbxStep_FireOutputs(passed, outputs);
}

// The running step's CSV settings. A string-variable number comes from the
// program file: one outside 1-20 is a step error and writes nothing.
int EdgePointCsvStep(ApfEdgePointCsvStep* out) {
  if (Session_RunState() != kRunRunning) return 0;
  const ProgTbxStepRecord* step = OverlayStep(ProgTbx_GetCurrentStepIndex());
  if (step == nullptr) return 0;
  const StepOverlaySettings& s = step->settings.overlay;
  if (s.outputEdgePositionsCsvFile == 1 && s.useStringVariableFileName == 1 &&
      (s.stringVariableNumber < 1 || s.stringVariableNumber > kStringVariables)) {
    const ApfProgramHooks hooks = APF_GetProgramHooks();
    if (hooks.reportStepError)
      hooks.reportStepError(plat::FormatC("%s %d", "Invalid String Variable number", s.stringVariableNumber).c_str());
    return 0;
  }
  out->overlayType = s.imageOverlayOperationSelector;
  out->output = s.outputEdgePositionsCsvFile;
  out->fileName = s.csvOutputFile;
  out->useStringVariable = s.useStringVariableFileName;
  out->stringVariable = s.stringVariableNumber;
  out->appendDateTime = s.appendDateAndTimeFileName;
  return 1;
}

const UnitsListener kCaptions{nullptr,
                              [](plat::Window*, float, float) { ProgTbxStep_UpdateImageOverlayToleranceCaptions(); }};

}  // namespace

void ProgTbxStep_RegisterImageOverlay() {
  APF_SetOverlayStepHooks({&OverlayStepResult, &EdgePointCsvStep});
  // Registering again (tests do) keeps one entry.
  Units_UnregisterListener(&kCaptions);
  Units_RegisterListener(&kCaptions);
}

}  // namespace app
