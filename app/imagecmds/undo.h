// The undo copy of the current image: taken before an image operation,
// swapped with the current image by Undo/Redo. GUI thread.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

void Undo_SaveImage();
void Undo_FreeImage();
void SwapUndoImage();
ImageBuffer* Undo_Image();  // null until the first copy

}  // namespace app
