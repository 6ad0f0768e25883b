// The folder's registration at start-up (register.h).
#include "cad/register.h"

#include "cad/dxf_overlay_toolbox.h"

namespace app {

// Makes each registration call once, in a fixed order, and keeps no state; a further registration
// in this folder needs its call added here.
void Cad_Register() {
  Cad_RegisterCommands();
  DXFOverlay_RegisterUnitsListener();
  DXFOverlay_RegisterTrackingAxes();
  DXFOverlay_RegisterParcentralityHooks();
  DXFOverlay_RegisterMotionWindowHooks();
  LiveImageOverlay_RegisterHooks();
  DXFOverlay_RegisterJoystickHooks();
  DXFOverlayToolbox_RegisterHooks();
}

}  // namespace app
