// The image file commands, the clipboard, image information and the FOV zero
// offsets, as the rest of the program calls it. Until it is built no image
// file, clipboard or information dialog is offered; each body in imagecmds.cpp
// says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void App_OpenImageFileDialog();
void App_SaveImageAs();
void App_CopyImageToClipboard(plat::Window*);
void App_PasteImageFromClipboard(plat::Window*);
void App_ShowImageInfoDialog();
void App_ShowFovZeroOffsetsDialog();
void App_InitCustomColors();

}  // namespace app
