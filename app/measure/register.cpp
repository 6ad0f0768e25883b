// The folder's registration at start-up (register.h).
#include "measure/register.h"

namespace app {

void Measure_Register() {
  Measure_RegisterCommands();
  Measure_RegisterDdeHooks();
  Measure_RegisterDistortionCalibrationHooks();
  Measure_RegisterLaserHooks();
  Measure_RegisterMarkerPreviewRow();
  Measure_RegisterOverlayRows();
}

}  // namespace app
