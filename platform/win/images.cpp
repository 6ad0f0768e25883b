// Images in windows: statics that show an icon or a bitmap, and the icon of
// a window class shown as the window's icon.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "extras.h"
#include "platform/controls.h"
#include "platform/resources.h"

namespace plat::detail {
namespace {

QImage ImageOfIcon(Icon* icon) {
  std::vector<std::uint32_t> argb;
  Size size;
  if (!GetIconPixels(icon, &argb, &size)) return {};
  QImage img(size.cx, size.cy, QImage::Format_ARGB32);
  for (int y = 0; y < size.cy; ++y)
    std::memcpy(img.scanLine(y), argb.data() + static_cast<size_t>(y) * static_cast<size_t>(size.cx),
                4 * static_cast<size_t>(size.cx));
  return img;
}

// A copy of a bitmap's pixels as they are now; null for a dead handle.
QImage ImageOfBitmap(Bitmap* bitmap) {
  BitmapInfo info;
  if (!GetBitmapInfo(bitmap, &info) || !info.bits) return {};
  const int h = info.height < 0 ? -info.height : info.height;
  QImage img(info.width, h, QImage::Format_RGB32);
  const int bpp = info.bitCount / 8;
  for (int y = 0; y < h; ++y) {
    const int srcRow = info.height < 0 ? y : h - 1 - y;
    const auto* src = static_cast<const std::uint8_t*>(info.bits) + static_cast<std::ptrdiff_t>(srcRow) * info.stride;
    auto* dst = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
    for (int x = 0; x < info.width; ++x)
      dst[x] = 0xFF000000u | (std::uint32_t{src[bpp * x + 2]} << 16) | (std::uint32_t{src[bpp * x + 1]} << 8) |
               src[bpp * x];
  }
  return img;
}

// The static's own widget: paints its current image, read from the handle
// at every paint so a bitmap changed by the program shows after an
// invalidation. Images it loaded from its text are its own and go with it.
class ImageStatic : public QWidget {
 public:
  ImageStatic(Window* w, QWidget* parent) : QWidget(parent), w_(w) {
    const std::string name = w->text;
    if (IsIcon()) icon_ = ownIcon_ = LoadIcon(nullptr, name);
    else bitmap_ = ownBitmap_ = LoadBitmap(nullptr, name);
  }
  ~ImageStatic() override {
    if (ownIcon_) DestroyIcon(ownIcon_);
    if (ownBitmap_) DeleteObject(ownBitmap_);
  }

  LResult Set(unsigned type, void* handle) {
    void* old = nullptr;
    if (type == kImageIcon) {
      old = icon_;
      icon_ = static_cast<Icon*>(handle);
    } else if (type == kImageBitmap) {
      old = bitmap_;
      bitmap_ = static_cast<Bitmap*>(handle);
    } else {
      return 0;
    }
    update();
    return reinterpret_cast<LResult>(old);
  }
  LResult Get(unsigned type) const {
    if (type == kImageIcon) return reinterpret_cast<LResult>(icon_);
    if (type == kImageBitmap) return reinterpret_cast<LResult>(bitmap_);
    return 0;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage img = IsIcon() ? ImageOfIcon(icon_) : ImageOfBitmap(bitmap_);
    if (img.isNull()) return;
    QPainter p(this);
    QPoint at(0, 0);
    if (w_->style & kSsCenterImage) at = QPoint((width() - img.width()) / 2, (height() - img.height()) / 2);
    p.drawImage(at, img);
  }

 private:
  bool IsIcon() const { return (w_->style & kSsTypeMask) == kSsIcon; }
  Window* w_;
  Icon* icon_ = nullptr;
  Icon* ownIcon_ = nullptr;
  Bitmap* bitmap_ = nullptr;
  Bitmap* ownBitmap_ = nullptr;
};

}  // namespace

bool IsImageStatic(const Window* w) {
  const unsigned type = w->style & kSsTypeMask;
  return w->kind == Kind::Static && (type == kSsIcon || type == kSsBitmap);
}

QWidget* CreateImageStatic(Window* w, QWidget* parent) { return new ImageStatic(w, parent); }

LResult ImageStaticMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  auto* widget = IsImageStatic(w) ? dynamic_cast<ImageStatic*>(w->outer.data()) : nullptr;
  if (!widget) return 0;
  switch (message) {
    case kStmSetImage: handled = true; return widget->Set(static_cast<unsigned>(wParam), reinterpret_cast<void*>(lParam));
    case kStmGetImage: handled = true; return widget->Get(static_cast<unsigned>(wParam));
    case kStmSetIcon: handled = true; return widget->Set(kImageIcon, reinterpret_cast<void*>(wParam));
    case kStmGetIcon: handled = true; return widget->Get(kImageIcon);
    default: return 0;
  }
}

void ApplyClassIcon(Window* w, const std::string& iconName) {
  Icon* icon = LoadIcon(nullptr, iconName);
  if (!icon) return;
  const QImage img = ImageOfIcon(icon);
  DestroyIcon(icon);
  if (QWidget* o = w->outer) o->setWindowIcon(QIcon(QPixmap::fromImage(img)));
}

}  // namespace plat::detail
