// The Units step as a run executes it: the number of decimals, then the
// program's linear and angle units, which posts the two status lines.
#include <algorithm>

#include "common/session.h"
#include "generalsteps/run_hooks.h"
#include "settings/units.h"
#include "toolbox/step_record.h"

namespace app {

void ProgTbxStep_ExecuteUnits(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepUnitsSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.units;
  // A file may hold any number: the units and decimals are kept to what exists.
  Units_SetDecimals(s.unitsSetting3 == 1 ? 1 : 0, std::clamp(s.unitsSetting4, 0, 10));
  Units_Switch(App_MainWindow(), std::clamp(s.unitsSetting1, kUnitInch, kUnitPixel),
               std::clamp(s.unitsSetting2, kAngleDegrees, kAngleDms), 1);
}

}  // namespace app
