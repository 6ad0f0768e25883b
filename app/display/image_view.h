// The layout of the image view with the room it may take given directly:
// cw, the x where the button column begins, and ch, the top of the status
// area. Display_LayoutImageView reads both from their owners.
#pragma once

#include "nxr/types.h"

namespace app {

void Display_LayoutImageViewIn(int cw, int ch, int force, int resetOffsets);
// The last-layout record back to "never laid out" (a new main window).
void Display_ForgetLayout();

// Test seam: how the display buffer is created (null puts back the
// library's compatible image), so a test can make the creation fail.
void Display_SetBufferFactory(ImageBuffer* (*create)(ImageBuffer* model, int* status));

}  // namespace app
