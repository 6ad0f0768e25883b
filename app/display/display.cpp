// Placeholder bodies: the display hub, the image view and full-screen display, until it is built.
#include "display/display.h"

namespace app {

void Display_ShowFullScreen() {}  // placeholder: does nothing
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Display_ShowImageDisplaySettings() {}  // placeholder: does nothing
int Display_GetImageDisplayMode() { return 0; }  // placeholder: answers 0
void Display_RefreshImage() {}  // placeholder: does nothing
void Display_LayoutImageView(int, int) {}  // placeholder: does nothing
void Display_DestroyScrollBars() {}  // placeholder: does nothing
void Display_CreateHorizontalScrollBar() {}  // placeholder: does nothing
void Display_CreateVerticalScrollBar() {}  // placeholder: does nothing
void Display_OnHorizontalScroll(int, int) {}  // placeholder: does nothing
void Display_OnVerticalScroll(int, int) {}  // placeholder: does nothing
void Display_ReadScrollBarMetrics() {}  // placeholder: does nothing
void Display_DestroyDisplayBuffer() {}  // placeholder: does nothing

}  // namespace app
