// The step a settings dialog edits: the current step of the Program Toolbox.
#pragma once

#include <algorithm>

#include "runtime/step_record.h"

namespace app {

inline ProgTbxStepRecord& GeneralSteps_CurrentStep() {
  ProgTbxProgram& p = ProgTbx_Program();
  return p.steps[static_cast<size_t>(std::clamp(p.currentStep, 1, kMaxSteps) - 1)];
}

}  // namespace app
