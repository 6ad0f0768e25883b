// The folder's registration at start-up (register.h).
#include "correction/register.h"

namespace app {

void Correction_Register() {
  Correction_RegisterCommands();
  FocusMeter_RegisterDisplayHooks();
  Correction_RegisterFrameHooks();
  DistortionCorrection_RegisterRadialOverlayRow();
}

}  // namespace app
