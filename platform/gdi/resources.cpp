// Icons and bitmaps read from files in the program folder (Qt's image
// readers: ICO, PNG, BMP), and drawing icons.
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "objects.h"
#include "platform/library.h"
#include "platform/resources.h"

namespace plat {

// Finds image files by name, decodes them with Qt and turns them into icon or bitmap objects; it
// also blends icons onto a device context. A load goes from name to path, from path to an ARGB32
// image, and from there to an object: icons keep that image, bitmaps copy it into a 24-bit DIB
// section. Live icons sit in a mutex-guarded set, and the functions that take an icon look its
// address up there before touching it. The mutex covers the set only, not the pixels.
struct Icon {
  QImage image;  // ARGB32, straight alpha
};

namespace {

struct IconRegistry {
  std::mutex mutex;
  std::unordered_set<const Icon*> live;
};
IconRegistry& Icons() {
  // Allocated on first use and never deleted, so it outlasts static destruction.
  static auto* r = new IconRegistry;
  return *r;
}

bool HasImageExtension(const std::string& name) {
  // Only the part after the last dot counts, in any case: "a.b.PNG" gives "png".
  const QString suffix = QFileInfo(QString::fromStdString(name)).suffix().toLower();
  return suffix == "ico" || suffix == "png" || suffix == "bmp";
}

// The file a resource name stands for, empty when none exists.
QString FindFile(const std::string& name, unsigned flags, const char* const* extensions) {
  if (name.empty()) return {};
  // With this flag the name is used as the path unchanged, and no extension is tried.
  if (flags & kLrLoadFromFile) {
    const QString path = QString::fromStdString(name);
    return QFileInfo::exists(path) ? path : QString();
  }
  const QString base = QString::fromStdString(ProgramFolder() + "/" + name);
  if (HasImageExtension(name)) return QFileInfo::exists(base) ? base : QString();
  // The list order is the priority: "app" as an icon tries app.ico, then app.png, then app.bmp. An
  // unknown suffix is kept, so "app.v2" becomes "app.v2.ico".
  for (const char* const* e = extensions; *e; ++e) {
    const QString path = base + QLatin1String(*e);
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

// Reads an image; from a file with several (an .ico) takes the one nearest
// the wanted size, preferring larger ones, so scaling goes down.
QImage Read(const QString& path, QSize wanted) {
  if (path.isEmpty() || !gdi::EnsureFontSystem()) return {};
  QImageReader reader(path);
  // The bytes decide the format, so a PNG named .ico still loads.
  reader.setDecideFormatFromContent(true);
  QImage best;
  // The count can be 0 when the reader cannot tell; one read is tried even then.
  const int count = std::max(1, reader.imageCount());
  for (int i = 0; i < count && i < 64; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage img = reader.read();
    if (img.isNull()) continue;
    // The first readable image is taken unscored; without a wanted size it also ends the search.
    if (best.isNull() || !wanted.isValid()) {
      if (best.isNull()) best = img;
      if (!wanted.isValid()) break;
      continue;
    }
    // Lowest score wins, by width alone. For 32 wanted, 48 scores 16, 256 scores 224, 24 scores
    // 100008 and 16 scores 100016.
    auto score = [&](const QImage& m) {
      const int d = m.width() - wanted.width();
      return d >= 0 ? d : 100000 - d;
    };
    if (score(img) < score(best)) best = img;
  }
  if (best.isNull()) return {};
  // GetIconPixels and DrawIcon read rows as 32-bit ARGB values, so the format must be fixed here.
  best = best.convertToFormat(QImage::Format_ARGB32);
  if (wanted.isValid() && best.size() != wanted)
    best = best.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return best;
}

// The caller owns the result until DestroyIcon; a null image gives null.
Icon* MakeIcon(QImage image) {
  if (image.isNull()) return nullptr;
  auto* icon = new (std::nothrow) Icon{std::move(image)};
  if (!icon) return nullptr;
  IconRegistry& r = Icons();
  std::lock_guard lock(r.mutex);
  r.live.insert(icon);
  return icon;
}

Bitmap* MakeBitmap(const QImage& image) {
  if (image.isNull()) return nullptr;
  // Drops alpha, which the 24-bit target has no room for.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  BitmapInfoHeader h;
  h.width = rgb.width();
  h.height = rgb.height();
  h.bitCount = 24;
  void* bits = nullptr;
  Bitmap* bitmap = CreateDibSection(nullptr, h, &bits);  // checks the size before allocating
  if (!bitmap) return nullptr;
  const std::int64_t stride = BitmapStride(h.width, 24);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    // The section is bottom-up: with height 10, image row 0 lands in stored row 9.
    auto* dst = static_cast<std::uint8_t*>(bits) + (h.height - 1 - y) * stride;
    for (int x = 0; x < rgb.width(); ++x) {
      dst[3 * x] = static_cast<std::uint8_t>(src[x] & 0xFF);
      dst[3 * x + 1] = static_cast<std::uint8_t>((src[x] >> 8) & 0xFF);
      dst[3 * x + 2] = static_cast<std::uint8_t>((src[x] >> 16) & 0xFF);
    }
  }
  return bitmap;
}

constexpr const char* kIconExtensions[] = {".ico", ".png", ".bmp", nullptr};
constexpr const char* kBitmapExtensions[] = {".bmp", ".png", nullptr};

}  // namespace

Icon* LoadIcon(void*, const std::string& name) {
  return MakeIcon(Read(FindFile(name, 0, kIconExtensions), QSize(kIconSize, kIconSize)));
}

Bitmap* LoadBitmap(void*, const std::string& name) {
  // An invalid size keeps the picture's own dimensions.
  return MakeBitmap(Read(FindFile(name, 0, kBitmapExtensions), QSize()));
}

void* LoadImage(void*, const std::string& name, unsigned type, int cx, int cy, unsigned flags) {
  QSize wanted;
  // Both must be positive; 32 by 0 counts as no size given.
  if (cx > 0 && cy > 0) wanted = QSize(cx, cy);
  else if (type == kImageIcon && (flags & kLrDefaultSize)) wanted = QSize(kIconSize, kIconSize);
  if (type == kImageIcon) return MakeIcon(Read(FindFile(name, flags, kIconExtensions), wanted));
  if (type == kImageBitmap) return MakeBitmap(Read(FindFile(name, flags, kBitmapExtensions), wanted));
  return nullptr;
}

bool IsIcon(const Icon* icon) {
  if (!icon) return false;
  IconRegistry& r = Icons();
  std::lock_guard lock(r.mutex);
  return r.live.count(icon) != 0;
}

bool DestroyIcon(Icon* icon) {
  {
    IconRegistry& r = Icons();
    std::lock_guard lock(r.mutex);
    // Erasing under the lock lets just one of several calls go on to delete; the others return
    // false.
    if (!icon || r.live.erase(icon) == 0) return false;
  }
  delete icon;
  return true;
}

bool GetIconSize(const Icon* icon, Size* size) {
  if (!size || !IsIcon(icon)) return false;
  *size = Size{icon->image.width(), icon->image.height()};
  return true;
}

bool GetIconPixels(const Icon* icon, std::vector<std::uint32_t>* argb, Size* size) {
  if (!argb || !IsIcon(icon)) return false;
  const QImage& img = icon->image;
  // Output is packed top-down, pixel (x, y) at index y * width + x.
  argb->resize(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(argb->data() + static_cast<size_t>(y) * static_cast<size_t>(img.width()), img.constScanLine(y),
                4 * static_cast<size_t>(img.width()));
  if (size) *size = Size{img.width(), img.height()};
  return true;
}

bool DrawIcon(Dc* dc, int x, int y, Icon* icon) {
  if (!gdi::IsLiveDc(dc) || !IsIcon(icon)) return false;
  gdi::SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  const gdi::Surface& s = lock.surface();
  const QImage& img = icon->image;
  // Clamping keeps x + i and y + j from overflowing int.
  x = gdi::ClampCoord(x);
  y = gdi::ClampCoord(y);
  for (int j = 0; j < img.height(); ++j) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(j));
    for (int i = 0; i < img.width(); ++i) {
      const std::uint32_t p = row[i];
      // Alpha serves as coverage: 0x80FF0000 mixes in red at 128 of 255.
      s.Blend(x + i, y + j, Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF), p >> 24);
    }
  }
  lock.MarkChanged();
  return true;
}

}  // namespace plat
