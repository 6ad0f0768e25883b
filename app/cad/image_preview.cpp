// The image preview: where the copy is shown, its scroll bars and offsets.
#include "cad/image_preview.h"

#include <algorithm>

#include "common/session.h"
#include "nxr/display.h"
#include "nxr/image.h"
#include "platform/controls.h"

namespace app {
namespace {

// W / f, the image's width on the screen before the viewport limits it.
double Shown(int size, float factor) { return static_cast<double>(size) / static_cast<double>(factor); }

// The offset of a position: the part of the image beyond the viewport in
// tenths, times the position in tenths.
int Offset(int size, float factor, int viewport, int position) {
  // The cast drops the fraction. An image smaller than the viewport gives a negative number here,
  // which still yields offset 0 as long as the position is 0.
  const int beyond = static_cast<int>(Shown(size, factor) - viewport);
  // Worked in whole numbers: a width of 2000 at factor 2 shows 1000, so 360 lie beyond 640;
  // position 55 gives 36 * 55 / 10 = 198.
  return ((beyond / 10) * position) / 10;
}

// Makes a new bar instead of moving the old one, and stores it through the reference, so the
// preview holds either the new bar or null.
void Replace(plat::Window* dialog, plat::Window*& bar, int id, bool horizontal, int x, int y, int w, int h,
             int position) {
  // The stored handle may belong to a window that has already gone, hence the IsWindow test before
  // destroying it.
  if (bar && plat::IsWindow(bar)) plat::DestroyWindow(bar);
  bar = plat::CreateWindowEx(0, plat::kScrollBarClass, "",
                             plat::kWsChild | plat::kWsVisible | (horizontal ? plat::kSbsHorz : plat::kSbsVert), x, y,
                             w, h, dialog, id, App_Instance(), nullptr);
  if (!bar) return;
  // The range comes first because a position is limited to the range in force; only the second
  // call redraws.
  plat::SetScrollRange(bar, plat::kSbCtl, 0, 100, false);
  plat::SetScrollPos(bar, plat::kSbCtl, position, true);
}

}  // namespace

void ImagePreview_PrepareScrollBars(plat::Window* dialog, ImagePreview& p, int width, int height, float factor) {
  // A fresh preview has lastWidth -1, so the first real image always takes this branch.
  if (factor != p.lastFactor || width != p.lastWidth || height != p.lastHeight) {
    p.h = p.v = p.ox = p.oy = 0;
    p.lastFactor = factor;
    p.lastWidth = width;
    p.lastHeight = height;
  }
  // Exactly filling the viewport needs no bar: 1280 wide at factor 2 shows 640. The bars lie
  // outside the viewport, so one never makes the other necessary.
  const bool horizontal = Shown(width, factor) > kPreviewWidth;
  const bool vertical = Shown(height, factor) > kPreviewHeight;
  p.horizontal = horizontal;
  p.vertical = vertical;
  if (!horizontal && !vertical) return;
  if (horizontal) {
    // The bar sits directly under the picture: at 490 when the height is cut to 480, or at 410 for
    // a picture shown 400 high.
    const int y = kPreviewTop + (vertical ? kPreviewHeight : static_cast<int>(Shown(height, factor)));
    Replace(dialog, p.horizontalBar, p.horizontalId, true, kPreviewLeft, y, kPreviewWidth, kPreviewBarThickness, p.h);
  }
  if (vertical) {
    const int x = kPreviewLeft + (horizontal ? kPreviewWidth : static_cast<int>(Shown(width, factor)));
    Replace(dialog, p.verticalBar, p.verticalId, false, x, kPreviewTop, kPreviewBarThickness, kPreviewHeight, p.v);
  }
  // Paints before returning, so the flags, positions and bars must be final by now.
  plat::RedrawWindow(dialog, nullptr, nullptr,
                     plat::kRdwInvalidate | plat::kRdwErase | plat::kRdwAllChildren | plat::kRdwUpdateNow);
}

void ImagePreview_Show(plat::Window* dialog, const ImagePreview& p, ImageBuffer* image, float factor) {
  if (!dialog || !image) return;
  int s1 = 0, s2 = 0;
  const int width = NXR_GetImageWidth(image, &s1), height = NXR_GetImageHeight(image, &s2);
  // Written as a negated comparison so that a NaN factor is refused too.
  if (s1 != 0 || s2 != 0 || width < 1 || height < 1 || !(factor >= 1.0f)) return;
  int shownWidth = static_cast<int>(Shown(width, factor));
  int shownHeight = static_cast<int>(Shown(height, factor));
  // The flags come from ImagePreview_PrepareScrollBars, which must have run for this image size
  // and factor; without a flag the side is not limited.
  if (p.horizontal) shownWidth = std::min(shownWidth, kPreviewWidth);
  if (p.vertical) shownHeight = std::min(shownHeight, kPreviewHeight);
  const NXR_POINT_2Di at{kPreviewLeft, kPreviewTop};
  if (factor == 1.0f) {
    NXR_DisplayImagePortion(dialog, image, at, {p.ox, p.oy}, {shownWidth, shownHeight});
    return;
  }
  // Offsets are in screen pixels, the source in image pixels: offset 198 at factor 2 starts at
  // 396.
  const NXR_POINT_2Di from{static_cast<int>(p.ox * factor), static_cast<int>(p.oy * factor)};
  const NXR_SIZE_2Di size{std::min(width, static_cast<int>(shownWidth * factor)),
                          std::min(height, static_cast<int>(shownHeight * factor))};
  NXR_DisplayStretchedImagePortion(dialog, image, at, {shownWidth, shownHeight}, from, size);
}

void ImagePreview_Scroll(ImagePreview& p, bool horizontal, unsigned code, int position, int width, int height,
                         float factor) {
  int& at = horizontal ? p.h : p.v;
  switch (code) {
    case plat::kSbLineUp: at = std::max(0, at - 1); break;
    case plat::kSbLineDown: at = std::min(100, at + 1); break;
    case plat::kSbPageUp: at = std::max(0, at - 10); break;
    case plat::kSbPageDown: at = std::min(100, at + 10); break;
    // Only the thumb codes use the message's position, and it is taken as it comes, relying on the
    // bar's 0-100 range.
    case plat::kSbThumbPosition:
    case plat::kSbThumbTrack: at = position; break;
    case plat::kSbTop: at = 0; break;
    case plat::kSbBottom: at = 100; break;
    default: break;
  }
  if (plat::Window* bar = horizontal ? p.horizontalBar : p.verticalBar) plat::SetScrollPos(bar, plat::kSbCtl, at, true);
  // Both offsets are worked out again from the positions, so they fit the size and factor passed
  // in.
  p.ox = Offset(width, factor, kPreviewWidth, p.h);
  p.oy = Offset(height, factor, kPreviewHeight, p.v);
}

bool ImagePreview_HandleMessage(plat::Window* dialog, ImagePreview& p, ImageBuffer* image, float factor,
                                unsigned message, plat::WParam wParam, std::intptr_t* result) {
  switch (message) {
    case plat::kWmHScroll:
    case plat::kWmVScroll: {
      *result = 1;
      // Still counts as handled, but leaves positions and picture alone.
      if (!image) return true;
      int s1 = 0, s2 = 0;
      const int width = NXR_GetImageWidth(image, &s1), height = NXR_GetImageHeight(image, &s2);
      ImagePreview_Scroll(p, message == plat::kWmHScroll, plat::LoWord(wParam), static_cast<int>(plat::HiWord(wParam)),
                          s1 == 0 ? width : 0, s2 == 0 ? height : 0, factor);
      break;
    }
    case plat::kWmPaint: {
      plat::PaintStruct paint;
      // Nothing is drawn between the two calls; they mark the area as painted, or the paint
      // message would keep coming. The picture follows at the end.
      plat::BeginPaint(dialog, &paint);
      plat::EndPaint(dialog, &paint);
      *result = 1;
      break;
    }
    case plat::kWmWindowPosChanged:
      *result = 0;
      break;
    default:
      return false;
  }
  // Scrolling, painting and moving all end here, so the picture is drawn after the offsets have
  // changed.
  ImagePreview_Show(dialog, p, image, factor);
  return true;
}

// Destroys nothing, since child windows go with their parent. Positions and offsets stay for the
// next opening.
void ImagePreview_ForgetBars(ImagePreview& p) { p.horizontalBar = p.verticalBar = nullptr; }

}  // namespace app
