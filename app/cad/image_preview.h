// The image preview of the CAD Overlay dialog (and, the same way, of the
// overlay builder): an image copy shown in a dialog's client area from
// (10, 10), at most 640 x 480 screen pixels at the display's reduction
// factor, with two child scroll bars (id 615 unless the dialog gives its own, range 0-100) when the image
// is larger than that. The scroll positions and offsets outlive the dialog:
// they are kept while the display resolution and the image size stay.
//
// Threads: GUI thread only.
#pragma once

#include <cstdint>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kPreviewLeft = 10, kPreviewTop = 10;
inline constexpr int kPreviewWidth = 640, kPreviewHeight = 480;
inline constexpr int kPreviewBarThickness = 10;
inline constexpr int kPreviewScrollBar = 615;

struct ImagePreview {
  bool horizontal = false, vertical = false;  // bars needed
  int h = 0, v = 0;                           // scroll positions 0-100
  int ox = 0, oy = 0;                         // scroll offsets, screen pixels
  // What the positions were set for; a change puts them back to 0.
  float lastFactor = 0;
  int lastWidth = -1, lastHeight = -1;
  // The dialog's bars (none when not needed).
  plat::Window* horizontalBar = nullptr;
  plat::Window* verticalBar = nullptr;
  // The bars' control ids: both 615 unless the dialog tells them apart.
  int horizontalId = kPreviewScrollBar, verticalId = kPreviewScrollBar;
};

// A new copy was made of an image of W x H at reduction f: the positions
// reset when f or the size changed, then the bars the copy needs replace
// the dialog's bars of their direction and the dialog is redrawn.
void ImagePreview_PrepareScrollBars(plat::Window* dialog, ImagePreview& preview, int width, int height, float factor);
// Shows the image at (10, 10): 1:1 at f = 1, else stretched from the
// image's full-size pixels.
void ImagePreview_Show(plat::Window* dialog, const ImagePreview& preview, ImageBuffer* image, float factor);
// A scroll request of one bar (code and position of the scroll message):
// the bar moves and both offsets follow; the caller shows the image again.
void ImagePreview_Scroll(ImagePreview& preview, bool horizontal, unsigned code, int position, int width, int height,
                         float factor);
// The scroll, paint and move messages of a dialog that shows `image` as
// its preview: handled (the image shown again) with the dialog procedure's
// result in *result; false for any other message. Scrolling without an
// image does nothing.
bool ImagePreview_HandleMessage(plat::Window* dialog, ImagePreview& preview, ImageBuffer* image, float factor,
                                unsigned message, plat::WParam wParam, std::intptr_t* result);
// The dialog is going: its bars go with it.
void ImagePreview_ForgetBars(ImagePreview& preview);

}  // namespace app
