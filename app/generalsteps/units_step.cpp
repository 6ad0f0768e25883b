// The Units step as a run executes it: the number of decimals, then the
// program's linear and angle units, which posts the two status lines (and
// gives the image on screen the new scale and unit); the program image the
// run measures on then takes them too.
#include <algorithm>

#include "common/session.h"
#include "generalsteps/run_hooks.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {

void ProgTbxStep_ExecuteUnits(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepUnitsSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.units;
  // A file may hold any number: the units and decimals are kept to what exists.
  Units_SetDecimals(s.unitsSetting3 == 1 ? 1 : 0, std::clamp(s.unitsSetting4, 0, 10));
  Units_Switch(App_MainWindow(), std::clamp(s.unitsSetting1, kUnitInch, kUnitPixel),
               std::clamp(s.unitsSetting2, kAngleDegrees, kAngleDms), 1);
  // The program image keeps the scale and unit it was given at the run's
  // start, and every later step measures on it while naming its results
  // (and scaling its stored limits) in the current unit: it takes the new
  // ones here, or a value would stand under a unit it is not in.
  if (ImageBuffer* program = ProgTbx_ProgramImage(); program && Units_ApplyScaleAndUnitsToImage(program) != 0)
    ProgTbx_ReportStepError("Error setting the calibration coefficients.");
}

}  // namespace app
