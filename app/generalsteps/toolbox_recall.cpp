// The Settings Toolbox Recall step as a run executes it: the set-up stored
// on one of the Settings Toolbox's buttons, then the program image gets the
// calibration that is current afterwards.
#include "generalsteps/run_hooks.h"
#include "measstep/measstep.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "toolwindows/settings_toolbox.h"

namespace app {

void ProgTbxStep_ExecuteToolboxRecall(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const int button = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.recall.settingsToolboxButtonNumber;
  // A number outside 1-20 from a file names no button.
  if (button >= 1 && button <= 20) SettingsToolbox_ApplyButton(nullptr, button - 1, 0);
  if (ProgTbxMeas_ApplyCalibrationToImage(ProgTbx_ProgramImage()) != 0)
    ProgTbx_ReportStepError("Error setting the calibration coefficients.");
}

}  // namespace app
