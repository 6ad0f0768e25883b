/*
 * Runs the magnifier as a short mode. Magnifier_Start sizes the inset and its source, places them,
 * hides the cursor and captures the mouse; the mouse hook then places them again on each move and
 * asks for a refresh, until another listed message calls End. The drawing happens in the overlay
 * row, which must have been registered and reads the shared state when the image is refreshed.
 */
#include "imagetools/magnifier.h"

#include <algorithm>

#include "common/session.h"
#include "display/display.h"
#include "imagetools/register.h"
#include "nxr/image.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

// Magnifier_Start sets the sizes in g, Magnifier_PlaceAt only the corners.
struct MagnifierState {
  int active = 0;
  MagnifierGeometry g;
  float mx = 0, my = 0;  // the last mouse point, in image pixels
};

MagnifierState& S() {
  static MagnifierState state;
  return state;
}

// One axis of the placement: the rectangle of `size` centred on the mouse,
// kept within the shown part of the image.
int PlaceX(float mx, int size, int fi, const ImageView& v) {
  // Multiplying by fi turns the view's offset and width into image pixels. With fi = 2, ox = 10,
  // dw = 300 and size 100 the left edge stays within 20 to 519: a mouse at 600 gives 550, cut to
  // 519.
  int p = static_cast<int>(mx - 0.5f * static_cast<float>(size));
  p = std::max(p, fi * v.ox);
  if (p >= fi * (v.dw + v.ox) - size) p = fi * (v.dw + v.ox) - size - 1;
  return p;
}

// Rows count from the bottom of the image, the view's offset from the top.
int PlaceY(float my, int size, int fi, int H, const ImageView& v) {
  int p = static_cast<int>(my - 0.5f * static_cast<float>(size));
  p = std::min(p, H - fi * v.oy - size - 1);
  p = std::max(p, H - fi * (v.dh + v.oy) - 1);
  // A view reaching the bottom row gives a lower bound of -1, hence the last cut at 0.
  return std::max(p, 0);
}

void End() {
  MagnifierState& s = S();
  // Cleared before the refresh, or the overlay row would still hold and the inset would be drawn
  // again.
  s.active = 0;
  Display_RefreshImage();
  plat::ShowCursor(true);
  plat::ReleaseCapture();
}

}  // namespace

void Magnifier_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = [] { return Magnifier_IsActive(); };
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) {
    const MagnifierGeometry g = S().g;
    Display_ComposeMagnifier(buffer, App_CurrentImage(), g.sx, g.sy, g.sW, g.sH, {g.px, g.py},
                             GeneralPreferences_Get().zoom);
  };
  Display_RegisterOverlayRow(OverlayOrder::kMagnifier, row);
}

int Magnifier_IsActive() { return S().active; }
MagnifierGeometry Magnifier_Geometry() { return S().g; }

// Inset and source are clamped separately. In a 640 wide view at factor 1, a mouse at 600 puts a
// 320 wide inset at 319 and its 160 wide source at 479.
void Magnifier_PlaceAt(float mx, float my) {
  MagnifierState& s = S();
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  const int H = image ? NXR_GetImageHeight(image, &st) : 0;
  const ImageView v = Display_GetImageView();
  const int fi = static_cast<int>(Display_GetReductionFactor());
  s.mx = mx;
  s.my = my;
  s.g.px = PlaceX(mx, s.g.dW, fi, v);
  s.g.py = PlaceY(my, s.g.dH, fi, H, v);
  s.g.sx = PlaceX(mx, s.g.sW, fi, v);
  s.g.sy = PlaceY(my, s.g.sH, fi, H, v);
}

void Magnifier_Start(plat::Window* mainWindow) {
  MagnifierState& s = S();
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  int s1 = 0, s2 = 0;
  const int W = NXR_GetImageWidth(image, &s1), H = NXR_GetImageHeight(image, &s2);
  if (s1 || s2) return;
  const ImageView v = Display_GetImageView();
  const float f = Display_GetReductionFactor();
  float z = GeneralPreferences_Get().zoom;
  // Written this way round to catch NaN as well as zero and negative values before the division.
  if (!(z > 0)) z = 2.0f;
  s.g.dW = std::min(static_cast<int>(v.dw * 0.5f * f), static_cast<int>(W * 0.5));
  s.g.dH = std::min(static_cast<int>(v.dh * 0.5f * f), static_cast<int>(H * 0.5));
  // The source is the inset divided by the zoom: 320 x 240 at zoom 2 enlarges 160 x 120 pixels.
  s.g.sW = std::min(static_cast<int>(s.g.dW / z), W);
  s.g.sH = std::min(static_cast<int>(s.g.dH / z), H);
  // The command carries no mouse position: the inset starts where the
  // cursor is when that is over the image, else at the image centre.
  float mx = W / 2.0f, my = H / 2.0f;
  plat::Point cursor;
  if (mainWindow && plat::GetCursorPos(&cursor) && plat::ScreenToClient(mainWindow, &cursor)) {
    const plat::LParam at = plat::PackPoint(cursor.x, cursor.y);
    if (cursor.x >= 0 && cursor.y >= 0 && Display_IsPointInImageArea(at)) Display_MouseToImagePoint(image, at, &mx, &my);
  }
  Magnifier_PlaceAt(mx, my);
  s.active = 1;
  Display_RefreshImage();
  plat::ShowCursor(false);
  // With the capture, moves and clicks outside the window still reach the hook.
  if (mainWindow) plat::SetCapture(mainWindow);
}

int Magnifier_MouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!S().active) return 0;
  switch (message) {
    case plat::kWmMouseMove: {
      ImageBuffer* image = App_CurrentImage();
      if (!image) return 1;
      float x = 0, y = 0;
      Display_MouseToImagePoint(image, lParam, &x, &y);
      Magnifier_PlaceAt(x, y);
      Display_RefreshImage();
      return 1;
    }
    // The message that ends the magnifier is used up by it, so a click or key does nothing
    // further.
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmActivate:
    case plat::kWmClose:
    case plat::kWmNcLButtonDown:
    case plat::kWmKeyDown:
    case plat::kWmKeyUp:
    case plat::kWmSysKeyDown:
    case plat::kWmSysKeyUp:
    case plat::kWmCommand:
    case plat::kWmLButtonDown:
    case plat::kWmLButtonUp:
      End();
      return 1;
    default:
      return 0;
  }
}

}  // namespace app
