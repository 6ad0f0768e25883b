/*
 * Applies geometric changes to the current image and runs the mouse-driven cut-out. Rotations,
 * resizing and cutting obtain a new buffer from the library and pass it through Install, which
 * either makes it the current image or reports the failure; flips work on the current buffer
 * directly. The cut-out is a small state machine in one shared record: StartCutout arms it, the
 * mouse hook collects two corners while the overlay row draws the rectangle, and EndCutout
 * restores cursor and capture. Undo is saved here for the cut-out only, so callers of the other
 * operations save it themselves beforehand.
 */
#include "imagetools/image_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "imagetools/dialogs.h"
#include "imagetools/register.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

struct CutoutState {
  // 1 from StartCutout until the mode ends; the mouse hook and the overlay row do nothing while it
  // is 0.
  int mode = 0;
  // Corners fixed so far: 0 while waiting for the first click, 1 while the rectangle follows the
  // mouse.
  int count = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The cursor shape to put back at the end; 0 means none was recorded and the arrow is used.
  int savedCursor = 0;
};

CutoutState& Cutout() {
  static CutoutState state;
  return state;
}

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

// The result becomes the current image; a failed result leaves it alone.
int Install(ImageBuffer* result, int status, const char* failure) {
  // A buffer that comes with an error status is still owned here and must be destroyed, or it
  // would leak.
  if (!result || status != 0) {
    if (result) NXR_DestroyImageBuffer(result);
    Error(failure);
    return 0;
  }
  // From here the buffer belongs to the current image and must not be destroyed by this function.
  // The view is laid out again because the new image may differ in size.
  GeneralPreferences_ReplaceCurrentImage(result);
  Display_LayoutImageView(0, 1);
  return 1;
}

// The state is cleared before the refresh, so that the redraw no longer includes the rectangle.
void EndCutout() {
  CutoutState& c = Cutout();
  c.mode = 0;
  c.count = 0;
  Display_RefreshImage();
  plat::SetCursorShape(c.savedCursor ? c.savedCursor : plat::kCursorArrow);
  plat::ReleaseCapture();
}

}  // namespace

void ImageGeometry_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = [] { return ImageGeometry_IsCutoutActive(); };
  row.draw = [](ImageBuffer* buffer) { ImageGeometry_DrawCutoutRectangle(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kImageCutout, row);
}

// These return the library's status, where 0 is success, and do not go through Install because no
// new buffer is made.
int ImageGeometry_FlipTopToBottom() { return NXR_FlipImageTopToBottom(App_CurrentImage()); }
int ImageGeometry_FlipLeftToRight() { return NXR_FlipImageLeftToRight(App_CurrentImage()); }

int ImageGeometry_RotateClockwise() {
  int status = 0;
  ImageBuffer* result = NXR_RotateImageClockwise(App_CurrentImage(), &status);
  return Install(result, status, "Error rotating image clockwise.");
}

int ImageGeometry_RotateCounterClockwise() {
  int status = 0;
  ImageBuffer* result = NXR_RotateImageCounterClockwise(App_CurrentImage(), &status);
  return Install(result, status, "Error rotating image counter-clockwise.");
}

int ImageGeometry_RotateByAngle(float degrees) {
  int status = 0;
  ImageBuffer* result = NXR_ArbitraryImageRotation(App_CurrentImage(), degrees, 1, RgbColor{0, 0, 0}, &status);
  return Install(result, status, "Error carrying out arbitrary image rotation.");
}

// Returns 0 for a cancelled dialog as well as for a failed rotation; only the failure shows a
// message.
int ImageGeometry_RotateArbitrary() {
  float angle = 0;
  if (!GeometryDialogs_AskRotationAngle(&angle)) return 0;
  return ImageGeometry_RotateByAngle(angle);
}

int ImageGeometry_ResizeBy(float coefficient) {
  int status = 0;
  ImageBuffer* current = App_CurrentImage();
  // Without a current image the library is not called; the null result makes Install show the
  // error and return 0.
  ImageBuffer* result = current ? NXR_ResizeImage(current, coefficient, &status) : nullptr;
  if (!Install(result, result ? status : 1, "Error resizing image.")) return 0;
  Display_RefreshImage();
  return 1;
}

void ImageGeometry_ResizeImage() {
  float coefficient = 0;
  if (GeometryDialogs_AskResizeCoefficient(&coefficient)) ImageGeometry_ResizeBy(coefficient);
}

float ImageGeometry_ResizeCoefficient() { return GeometryDialogs_StoredCoefficient(); }
float ImageGeometry_RotationAngle() { return GeometryDialogs_StoredAngle(); }

// The capture brings in clicks made outside the window too, so that the hook sees them and can end
// the mode.
void ImageGeometry_StartCutout() {
  CutoutState& c = Cutout();
  c.mode = 1;
  c.count = 0;
  c.savedCursor = plat::SetCursorShape(plat::kCursorSizeAll);
  if (plat::Window* main = App_MainWindow()) plat::SetCapture(main);
}

int ImageGeometry_IsCutoutActive() { return Cutout().mode; }

// Before the first corner is set there is nothing to draw.
void ImageGeometry_DrawCutoutRectangle(ImageBuffer* buffer) {
  const CutoutState& c = Cutout();
  if (c.count != 1) return;
  LineParameters primary = GeneralPreferences_Get().primary;
  NXR_DrawingSetLineParameters(buffer, &primary);
  NXR_DrawRectangle(buffer, {static_cast<int>(c.x1), static_cast<int>(c.y1)},
                    {static_cast<int>(c.x2), static_cast<int>(c.y2)});
}

// The corners may come in any order. Image y grows upwards here, so the top is the larger y. Sizes
// count both end pixels: x from 10 to 14 is 5 wide and accepted, 10 to 13 is 4 and refused. The
// refusal comes before the undo copy, so a tiny selection leaves no undo step.
int ImageGeometry_CutOut(float x1, float y1, float x2, float y2) {
  const int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
  const int top = static_cast<int>(std::max(y1, y2)), bottom = static_cast<int>(std::min(y1, y2));
  if (right - left + 1 <= 4 || top - bottom + 1 <= 4) return 0;
  const int previous = plat::SetCursorShape(plat::kCursorWait);
  Undo_SaveImage();
  int status = 0;
  ImageBuffer* result = NXR_CutoutImagePortion(App_CurrentImage(), ROI{left, top, right, bottom}, &status);
  const int replaced = Install(result, status, "Error carrying out \"cutout\" operation.");
  plat::SetCursorShape(previous);
  Display_RefreshImage();
  return replaced;
}

// Returns 1 when the message was used up by the cut-out and 0 when others should handle it.
int ImageGeometry_CutoutMouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  CutoutState& c = Cutout();
  if (!c.mode) return 0;
  switch (message) {
    // Any of these interrupts the selection: the mode ends without cutting, and the message counts
    // as used.
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmActivate:
    case plat::kWmClose:
    case plat::kWmKeyDown:
    case plat::kWmCommand:
      EndCutout();
      return 1;
    case plat::kWmMouseMove: {
      if (c.count != 1) return 0;
      if (ImageBuffer* image = App_CurrentImage()) Display_MouseToImagePoint(image, lParam, &c.x2, &c.y2);
      Display_RefreshImage();
      return 1;
    }
    case plat::kWmLButtonDown: {
      ImageBuffer* image = App_CurrentImage();
      const bool inside = image && Display_IsPointInImageArea(lParam);
      if (c.count == 0) {
        if (inside) {
          Display_MouseToImagePoint(image, lParam, &c.x1, &c.y1);
          // The second corner starts on the first, so the rectangle is a single point until the
          // mouse moves.
          c.x2 = c.x1;
          c.y2 = c.y1;
          c.count = 1;
          Display_RefreshImage();
        } else {
          EndCutout();
        }
        return 1;
      }
      if (inside) {
        Display_MouseToImagePoint(image, lParam, &c.x2, &c.y2);
        const float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        c.mode = 0;  // the new image is shown without the rubber band
        ImageGeometry_CutOut(x1, y1, x2, y2);
      }
      // Reached after a cut and also after a second click outside the image, which thus cancels.
      // CutOut has put back the selection cursor by now; this restores the one from before the
      // mode.
      EndCutout();
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace app
