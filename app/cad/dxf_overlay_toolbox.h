// The overlay toolbox window, as the rest of the program calls it. Until it is
// built the window is closed; each body in dxf_overlay_toolbox.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DXFOverlayToolbox_Toggle();
void DXFOverlayToolbox_SetDefaultCorrespondenceFile();
void DXFOverlayToolbox_Load();
void DXFOverlayToolbox_Save();
// The button whose drawing is the overlay; -1 none.
void DXFOverlayToolbox_SetActiveButton(int button);
// The window's mirror check box shows the placement's mirror flag.
void DXFOverlayToolbox_RefreshMirrorCheckbox();

}  // namespace app
