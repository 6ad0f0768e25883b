// The display hub, the image view and full-screen display, as the rest of the
// program calls it. Until it is built there is no image view to lay out or
// draw; each body in display.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void Display_ShowFullScreen();
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Display_ShowImageDisplaySettings();
int Display_GetImageDisplayMode();
void Display_RefreshImage();
void Display_LayoutImageView(int, int);
void Display_DestroyScrollBars();
void Display_CreateHorizontalScrollBar();
void Display_CreateVerticalScrollBar();
void Display_OnHorizontalScroll(int, int);
void Display_OnVerticalScroll(int, int);
void Display_ReadScrollBarMetrics();
void Display_DestroyDisplayBuffer();

}  // namespace app
