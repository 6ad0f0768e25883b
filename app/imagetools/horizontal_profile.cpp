#include "imagetools/horizontal_profile.h"

#include "display/display.h"
#include "imagetools/line_profile.h"
#include "imagetools/register.h"

namespace app {

// The hub's row for this profile: the line and its cursor tick drawn with
// the primary pen on a copy of the current image.
void HorizontalProfile_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = [] { return HorizontalProfile_IsOpen(); };
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) { LineProfile_DrawOverlay(ProfileAxis::kHorizontal, buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kHorizontalProfile, row);
}

int HorizontalProfile_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return LineProfile_MouseHook(ProfileAxis::kHorizontal, window, message, wParam, lParam);
}
void HorizontalProfile_Toggle() { LineProfile_Toggle(ProfileAxis::kHorizontal); }
int HorizontalProfile_IsOpen() { return LineProfile_IsOpen(ProfileAxis::kHorizontal) ? 1 : 0; }

}  // namespace app
