// Neutral behaviour of the display hub and the image view while it is not built.
#include "display/display.h"

namespace app {

void Display_RefreshImage() {}
void Display_LayoutImageView(int, int) {}
void Display_DestroyScrollBars() {}
void Display_CreateHorizontalScrollBar() {}
void Display_CreateVerticalScrollBar() {}
void Display_OnHorizontalScroll(int, int) {}
void Display_OnVerticalScroll(int, int) {}
void Display_ReadScrollBarMetrics() {}
void Display_DestroyDisplayBuffer() {}

}  // namespace app
