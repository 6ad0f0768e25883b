#include "imagetools/vertical_profile.h"

#include "display/display.h"
#include "imagetools/line_profile.h"
#include "imagetools/register.h"

namespace app {

// The hub's row for this profile: the line and its cursor tick drawn with
// the primary pen on a copy of the current image.
void VerticalProfile_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = [] { return VerticalProfile_IsOpen(); };
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) { LineProfile_DrawOverlay(ProfileAxis::kVertical, buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kVerticalProfile, row);
}

int VerticalProfile_MouseHook(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return LineProfile_MouseHook(ProfileAxis::kVertical, window, message, wParam, lParam);
}
void VerticalProfile_Toggle() { LineProfile_Toggle(ProfileAxis::kVertical); }
int VerticalProfile_IsOpen() { return LineProfile_IsOpen(ProfileAxis::kVertical) ? 1 : 0; }

}  // namespace app
