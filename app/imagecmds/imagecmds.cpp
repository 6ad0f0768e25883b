// Neutral behaviour of the image file commands, numbered buffers, clipboard and undo while it is not built.
#include "imagecmds/imagecmds.h"

namespace app {

void Undo_SaveImage() {}
void Undo_FreeImage() {}
void SwapUndoImage() {}
void App_OpenImageFileDialog() {}
void App_SaveImageAs() {}
void App_CopyImageToClipboard(plat::Window*) {}
void App_PasteImageFromClipboard(plat::Window*) {}
void App_ShowImageInfoDialog() {}
void App_ShowFovZeroOffsetsDialog() {}
void App_InitCustomColors() {}
void ImageBuffer_ClearTable() {}
void ImageBuffer_FreeAll() {}

}  // namespace app
