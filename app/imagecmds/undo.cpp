// Placeholder bodies: the undo copy of the current image, until it is built.
#include "imagecmds/undo.h"

namespace app {

void Undo_SaveImage() {}  // placeholder: does nothing
void Undo_FreeImage() {}  // placeholder: does nothing
void SwapUndoImage() {}  // placeholder: does nothing

}  // namespace app
