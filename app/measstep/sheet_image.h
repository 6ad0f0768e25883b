// The "Measurement Settings" sheet on the main image: the overlay of the
// selected code's regions, which the display hub draws while the sheet is
// open, and the mouse hook that lets a page's "Set" define them with two
// clicks. Both run on the GUI thread.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Draws the objects of the code selected on the sheet into `display`, the
// current image's copy: the current item in the primary line parameters
// of the General Preferences, the others in the secondary ones.
void ProgTbxMeas_DrawSheetOverlay(ImageBuffer* display);

// The kind's main-window mouse hook: the first armed edit mode takes left
// clicks and, between its two clicks, mouse moves inside the image area.
// 1 when the message was consumed.
int ProgTbxMeas_SheetMouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);

}  // namespace app
