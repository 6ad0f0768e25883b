// Placeholder bodies: the image file commands, the clipboard, image information
// and the FOV zero offsets, until it is built.
#include "imagecmds/imagecmds.h"

namespace app {

void App_OpenImageFileDialog() {}  // placeholder: does nothing
void App_SaveImageAs() {}  // placeholder: does nothing
void App_CopyImageToClipboard(plat::Window*) {}  // placeholder: does nothing
void App_PasteImageFromClipboard(plat::Window*) {}  // placeholder: does nothing
void App_ShowImageInfoDialog() {}  // placeholder: does nothing
void App_ShowFovZeroOffsetsDialog() {}  // placeholder: does nothing
void App_InitCustomColors() {}  // placeholder: does nothing

}  // namespace app
