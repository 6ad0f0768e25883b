// The undo copy of the current image, as the rest of the program calls it. Until it is
// built no undo copy is kept; each body in undo.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void Undo_SaveImage();
void Undo_FreeImage();
void SwapUndoImage();

}  // namespace app
