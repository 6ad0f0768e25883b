// A small drawing surface for the drawing tests: a 24-bit bottom-up bitmap
// selected into a memory context, painted white.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"

namespace gdi_test {

constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Color kRed = plat::Rgb(255, 0, 0);
constexpr plat::Color kBlue = plat::Rgb(0, 0, 255);

// Owns a bitmap, a memory context and any pen, brush or font made through it; copying is deleted
// because two destructors would free the same handles.
class Canvas {
 public:
  Canvas(int width, int height, int bitCount = 24, bool topDown = false)
      : width_(width), height_(height) {
    plat::BitmapInfoHeader h;
    h.width = width;
    // A negative height asks for rows stored top-down; width_ and height_ stay positive, so the
    // loops below work for both orders.
    h.height = topDown ? -height : height;
    h.bitCount = static_cast<std::uint16_t>(bitCount);
    bitmap_ = plat::CreateDibSection(nullptr, h, &bits_);
    dc_ = plat::CreateCompatibleDc(nullptr);
    // The context's first bitmap is kept so that the destructor can put it back and free ours.
    old_ = plat::SelectObject(dc_, bitmap_);
    plat::SetBkMode(dc_, plat::kTransparent);
    Clear(kWhite);
  }
  // A selected object cannot be deleted, so each one made here is first swapped for a stock
  // object; SelectObject returns the one displaced, which is then deleted. The bitmap follows the
  // same rule through old_.
  ~Canvas() {
    if (pen_) plat::DeleteObject(plat::SelectObject(dc_, plat::GetStockObject(plat::kBlackPen)));
    if (brush_) plat::DeleteObject(plat::SelectObject(dc_, plat::GetStockObject(plat::kWhiteBrush)));
    if (font_) plat::DeleteObject(plat::SelectObject(dc_, plat::GetStockObject(plat::kSystemFont)));
    plat::SelectObject(dc_, old_);
    plat::DeleteDc(dc_);
    plat::DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  plat::Dc* dc() const { return dc_; }
  plat::Bitmap* bitmap() const { return bitmap_; }
  void* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void Clear(plat::Color c) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) plat::SetPixel(dc_, x, y, c);
  }
  // The first call displaces the stock pen, which is left alone; a later call displaces a pen made
  // here and deletes it. Brush and Font work the same way.
  void Pen(int style, int width, plat::Color c) {
    plat::GdiObject* old = plat::SelectObject(dc_, plat::CreatePen(style, width, c));
    if (pen_) plat::DeleteObject(old);
    pen_ = true;
  }
  void Brush(plat::Color c) {
    plat::GdiObject* old = plat::SelectObject(dc_, plat::CreateSolidBrush(c));
    if (brush_) plat::DeleteObject(old);
    brush_ = true;
  }
  // The null brush is a stock object, so the flag drops to false and nothing is freed for it
  // later.
  void NullBrush() {
    plat::GdiObject* old = plat::SelectObject(dc_, plat::GetStockObject(plat::kNullBrush));
    if (brush_) plat::DeleteObject(old);
    brush_ = false;
  }
  void Font(const plat::LogFont& lf) {
    plat::GdiObject* old = plat::SelectObject(dc_, plat::CreateFontIndirect(lf));
    if (font_) plat::DeleteObject(old);
    font_ = true;
  }
  // Outside the surface GetPixel gives 0xFFFFFFFF, which equals none of the colours above.
  plat::Color At(int x, int y) const { return plat::GetPixel(dc_, x, y); }
  bool Is(int x, int y, plat::Color c) const { return At(x, y) == c; }

  // Pixels that are not the background.
  std::vector<plat::Point> Marked(plat::Color background = kWhite) const {
    std::vector<plat::Point> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != background) out.push_back({x, y});
    return out;
  }
  // One text line per row, '#' for pixels that are not the background:
  // shown by the assertions so that a failing shape can be seen.
  std::string Picture(plat::Color background = kWhite) const {
    std::string s = "\n";
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) s += At(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }

 private:
  int width_, height_;
  void* bits_ = nullptr;
  plat::Bitmap* bitmap_ = nullptr;
  plat::Dc* dc_ = nullptr;
  plat::GdiObject* old_ = nullptr;
  // True while the selected object was created by this canvas and must be deleted by it.
  bool pen_ = false, brush_ = false, font_ = false;
};

}  // namespace gdi_test
