// Calls the program makes into the display hub and the image view, with the behaviour that holds
// while that subsystem is not part of the program: there is no image view to lay out or draw.
#pragma once

#include "platform/window.h"

namespace app {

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
