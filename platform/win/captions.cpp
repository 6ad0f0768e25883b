// Control captions in the classic form (see captions.h). The text goes
// through a memory bitmap: the drawing layer draws it black on white, the
// darkness becomes the coverage of the caption's colour, and the widget
// paints that over its own background.
#include "captions.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "platform/controls.h"
#include "platform/uidraw.h"

namespace plat::detail {
namespace {

// A push button's text keeps clear of its raised edge and the focus frame.
constexpr int kButtonEdge = 3;

Font* FontOf(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return w->font ? w->font : DefaultDialogFont();
}

// A memory context measuring (and, with a bitmap, drawing) in a font; both
// go with it.
class TextContext {
 public:
  TextContext(Font* font, int width, int height) : dc_(CreateCompatibleDc(nullptr)) {
    if (!dc_) return;
    fontOk_ = SelectObject(dc_, font) != nullptr;
    if (width <= 0 || height <= 0) return;
    BitmapInfoHeader h;
    h.width = width;
    h.height = -height;  // top-down rows, as QImage keeps them
    h.bitCount = 32;
    bitmap_ = CreateDibSection(nullptr, h, &bits_);
    if (bitmap_) SelectObject(dc_, bitmap_);
  }
  ~TextContext() {
    if (dc_) DeleteDc(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  Dc* dc() const { return fontOk_ ? dc_ : nullptr; }
  const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(bits_); }

 private:
  Dc* dc_;
  bool fontOk_ = false;
  Bitmap* bitmap_ = nullptr;
  void* bits_ = nullptr;
};

bool MetricsOf(Font* font, TextMetrics* tm) {
  TextContext c(font, 0, 0);
  return c.dc() && GetTextMetrics(c.dc(), tm);
}

Size ClientSize(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return w->clientSize;
}

// The coloured text over a transparent ground: colour where the ink mask
// (black on white) is dark.
QImage Tinted(const QImage& ink, QColor colour) {
  QImage out(ink.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(colour);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, ink);
  return out;
}

}  // namespace

QColor SysColour(int index) {
  const Color c = GetSysColor(index);
  return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

std::string CaptionText(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return w->text;
}

bool CaptionLayoutOf(Window* w, CaptionLayout* out) {
  if (!Alive(w) || !out) return false;
  const Size client = ClientSize(w);
  const std::uint32_t style = w->style;
  CaptionLayout l;
  l.room = Rect{0, 0, client.cx, client.cy};
  TextMetrics tm;
  if (w->kind == Kind::Static) {
    const unsigned type = style & kSsTypeMask;
    if (type != kSsLeft && type != kSsCenter && type != kSsRight) return false;
    l.format = type == kSsCenter ? kDtCenter : type == kSsRight ? kDtRight : kDtLeft;
    if (style & kSsEndEllipsis) {
      l.ellipsis = true;
      l.format |= kDtSingleLine | kDtEndEllipsis;
    } else if (style & kSsCenterImage) {
      l.format |= kDtSingleLine | kDtVCenter;
    } else {
      l.wraps = true;
      l.format |= kDtWordBreak;
    }
    if (style & kSsNoPrefix) l.format |= kDtNoPrefix;
    *out = l;
    return true;
  }
  if (w->kind != Kind::Button || !MetricsOf(FontOf(w), &tm)) return false;
  const unsigned type = style & kBsTypeMask;
  const bool multi = (style & kBsMultiLine) != 0;
  const unsigned lines = (multi ? kDtWordBreak : kDtSingleLine) | kDtVCenter;
  l.wraps = multi;
  switch (type) {
    case kBsPushButton: case kBsDefPushButton:
      l.room = Rect{kButtonEdge, kButtonEdge, client.cx - kButtonEdge, client.cy - kButtonEdge};
      l.format = kDtCenter | lines;
      break;
    case kBsCheckBox: case kBsAutoCheckBox: case kBs3State: case kBsAuto3State:
    case kBsRadioButton: case kBsAutoRadioButton: {
      // The square (or circle) sits at the side, centred in height; the text
      // begins half an average character past it.
      const int box = (type == kBsRadioButton || type == kBsAutoRadioButton) ? kRadioSize : kCheckBoxSize;
      const int gap = tm.aveCharWidth / 2;
      if (style & kBsLeftText) {
        l.indicatorLeft = client.cx - box;
        l.room.right = client.cx - box - gap;
      } else {
        l.room.left = box + gap;
      }
      l.format = kDtLeft | lines;
      break;
    }
    case kBsGroupBox: {
      // The caption sits on the frame's top line, one average character in;
      // the frame begins half a text line down.
      const int indent = tm.aveCharWidth;
      l.frameTop = tm.height / 2;
      l.room = Rect{indent, 0, client.cx - indent, client.cy};
      l.format = kDtLeft | kDtSingleLine;
      l.wraps = false;
      break;
    }
    default: return false;
  }
  *out = l;
  return true;
}

bool CaptionExtent(Window* w, const CaptionLayout& layout, Size* out) {
  TextContext c(FontOf(w), 0, 0);
  if (!c.dc() || !out) return false;
  const std::string text = CaptionText(w);
  Rect r{0, 0, layout.room.right - layout.room.left, layout.room.bottom - layout.room.top};
  if (text.empty()) {
    *out = Size{0, 0};
    return true;
  }
  DrawText(c.dc(), text.c_str(), -1, &r, (layout.format & ~(kDtVCenter | kDtBottom)) | kDtCalcRect);
  *out = Size{r.right - r.left, r.bottom - r.top};
  return true;
}

QRect PaintCaption(QPainter& p, Window* w, const CaptionLayout& layout, QColor colour, bool enabled) {
  const int width = layout.room.right - layout.room.left, height = layout.room.bottom - layout.room.top;
  const std::string text = CaptionText(w);
  Size extent;
  if (width <= 0 || height <= 0 || text.empty() || !CaptionExtent(w, layout, &extent)) return {};
  TextContext c(FontOf(w), width, height);
  if (!c.dc() || !c.pixels()) return {};
  FillRect(c.dc(), Rect{0, 0, width, height}, GetStockObject(kWhiteBrush));
  SetBkMode(c.dc(), kTransparent);
  SetTextColor(c.dc(), Rgb(0, 0, 0));
  // Wrapped lines are centred in height as a block, as a single line is.
  const bool centred = layout.wraps && (layout.format & kDtVCenter);
  int top = centred ? std::max(0, (height - extent.cy) / 2) : 0;
  Rect box{0, top, width, height};
  DrawText(c.dc(), text.c_str(), -1, &box, layout.format & ~(centred ? kDtVCenter : 0u));
  QImage ink(width, height, QImage::Format_Alpha8);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = c.pixels() + static_cast<size_t>(y) * static_cast<size_t>(width);
    uchar* a = ink.scanLine(y);
    for (int x = 0; x < width; ++x) a[x] = static_cast<uchar>(255 - (row[x] & 0xFF));
  }
  const QPoint at(layout.room.left, layout.room.top);
  if (enabled) {
    p.drawImage(at, Tinted(ink, colour));
  } else {
    p.drawImage(at + QPoint(1, 1), Tinted(ink, SysColour(kColorBtnHighlight)));
    p.drawImage(at, Tinted(ink, SysColour(kColorGrayText)));
  }
  // Where the text went, for a focus frame.
  const Rect placed = CaptionTextBox(layout, extent);
  return QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
}

Rect CaptionTextBox(const CaptionLayout& layout, Size extent) {
  const int width = layout.room.right - layout.room.left, height = layout.room.bottom - layout.room.top;
  const int shown = std::min(extent.cx, width);
  int x = 0;
  if (layout.format & kDtCenter) x = (width - shown) / 2;
  else if (layout.format & kDtRight) x = width - shown;
  int y = 0;
  if (layout.format & kDtVCenter) y = layout.wraps ? std::max(0, (height - extent.cy) / 2) : (height - extent.cy) / 2;
  const int left = layout.room.left + x, top = layout.room.top + y;
  return Rect{left, top, left + shown, top + std::min(extent.cy, height)};
}

}  // namespace plat::detail
