// The common drawing procedure on an image's bitmap.
#include "nxr/draw/canvas.h"

#include "nxr/lifecycle.h"

namespace nxr::draw {

// Prepares a memory device context for drawing on an image's bitmap and undoes it afterwards. Both
// constructors end in Open, which records each object it creates and each one it displaces. The
// destructor works from those records, so an Open that stopped early is undone just as far as it
// got.
Canvas::Canvas(ImageBuffer* image, Fill fill) {
  const plat::Color brush = ToColor(image->settings.fillColor);
  Open(image, ImagePen(image), fill == Fill::kImageFillColor ? &brush : nullptr);
}

Canvas::Canvas(ImageBuffer* image, const PenSpec& pen, const plat::Color* brushColor) {
  Open(image, pen, brushColor);
}

void Canvas::Open(ImageBuffer* image, const PenSpec& pen, const plat::Color* brushColor) {
  screen_ = plat::GetDc(nullptr);
  memory_ = plat::CreateCompatibleDc(screen_);
  if (!memory_) return;
  oldBitmap_ = plat::SelectObject(memory_, image->bitmap);
  pen_ = plat::CreatePen(pen.style, pen.width, pen.color);
  if (pen_) oldPen_ = plat::SelectObject(memory_, pen_);
  if (brushColor) {
    brush_ = plat::CreateSolidBrush(*brushColor);
    if (brush_) oldBrush_ = plat::SelectObject(memory_, brush_);
  }
  plat::SetBkMode(memory_, plat::kTransparent);
}

Canvas::~Canvas() {
  if (memory_) {
    // The displaced objects go back first, because GDI does not free a pen or brush still selected
    // into a device context.
    if (oldBrush_) plat::SelectObject(memory_, oldBrush_);
    if (oldPen_) plat::SelectObject(memory_, oldPen_);
    if (oldBitmap_) plat::SelectObject(memory_, oldBitmap_);
    plat::DeleteDc(memory_);
  }
  if (brush_) plat::DeleteObject(brush_);
  if (pen_) plat::DeleteObject(pen_);
  if (screen_) plat::ReleaseDc(nullptr, screen_);
}

}  // namespace nxr::draw
