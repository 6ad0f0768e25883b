// The clipboard: one opener at a time, bitmaps carried as images through
// the desktop's clipboard (Qt's, on the GUI thread).
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <mutex>
#include <thread>

#include "../qt_bridge.h"

namespace plat {
namespace {

// One record for the whole process. The mutex guards open and opener. handedOut is touched without
// it, by the thread that has just passed HeldByCaller.
struct ClipboardState {
  std::mutex mutex;
  bool open = false;
  std::thread::id opener;
  Bitmap* handedOut = nullptr;  // from GetClipboardBitmap, freed at close
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// True when the calling thread holds the clipboard open. Only that thread
// gets past this check, so the work that follows needs no lock; none is
// held while waiting for the GUI thread, which may want the clipboard too.
bool HeldByCaller(ClipboardState& s) {
  std::lock_guard lock(s.mutex);
  return s.open && s.opener == std::this_thread::get_id();
}

// The caller must hold the clipboard open. Clearing the pointer lets EmptyClipboard and then
// CloseClipboard run without deleting the same bitmap twice.
void FreeHandedOut(ClipboardState& s) {
  if (s.handedOut) DeleteObject(s.handedOut);
  s.handedOut = nullptr;
}

// Copies the pixels into an image of its own. The caller must have checked for 24 or 32 bits, a
// positive width and a height other than zero. With height 3, y 0 reads row 2; with height -3 it
// reads row 0.
QImage ImageOf(const BitmapInfo& info) {
  const int width = info.width;
  const int height = info.height < 0 ? -info.height : info.height;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Positive heights store the bottom row first.
    int row = info.height > 0 ? height - 1 - y : y;
    auto* src = static_cast<const unsigned char*>(info.bits) + static_cast<std::ptrdiff_t>(row) * info.stride;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    const int step = info.bitCount / 8;
    // Source bytes run blue, green, red. A step of 4 skips the fourth byte, and qRgb makes the
    // pixel opaque.
    for (int x = 0; x < width; ++x, src += step) dst[x] = qRgb(src[2], src[1], src[0]);
  }
  return image;
}

// BGR888 has the byte order of a 24-bit bitmap, so whole rows can be copied. The positive height
// means bottom row first: of 3 rows, y 0 lands in row 2. Only width * 3 bytes are copied, as row
// padding may differ on the two sides.
Bitmap* BitmapOf(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_BGR888);
  BitmapInfoHeader header;
  header.width = image.width();
  header.height = image.height();
  header.bitCount = 24;
  void* bits = nullptr;
  Bitmap* bitmap = CreateDibSection(nullptr, header, &bits);
  if (!bitmap) return nullptr;
  const int stride = BitmapStride(header.width, 24);
  for (int y = 0; y < header.height; ++y)
    std::memcpy(static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(header.height - 1 - y) * stride,
                image.constScanLine(y), static_cast<size_t>(header.width) * 3);
  return bitmap;
}

QClipboard* Clipboard() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

}  // namespace

// Opening again on the same thread succeeds but is not counted: one CloseClipboard ends it.
bool OpenClipboard(Window*) {
  ClipboardState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.open && s.opener != std::this_thread::get_id()) return false;
  s.open = true;
  s.opener = std::this_thread::get_id();
  return true;
}

bool CloseClipboard() {
  ClipboardState& s = State();
  if (!HeldByCaller(s)) return false;
  // Freed while the clipboard is still marked open; after that another thread could open it and
  // use handedOut.
  FreeHandedOut(s);
  std::lock_guard lock(s.mutex);
  s.open = false;
  return true;
}

bool EmptyClipboard() {
  ClipboardState& s = State();
  if (!HeldByCaller(s)) return false;
  FreeHandedOut(s);
  bool done = false;
  detail::RunOnGuiThread([&] {
    if (QClipboard* c = Clipboard()) {
      c->clear();
      done = true;
    }
  });
  return done;
}

// Needs no OpenClipboard first.
bool IsClipboardFormatAvailable(unsigned format) {
  if (format != kCfBitmap) return false;
  bool available = false;
  detail::RunOnGuiThread([&] {
    QClipboard* c = Clipboard();
    const QMimeData* data = c ? c->mimeData() : nullptr;
    available = data && data->hasImage();
  });
  return available;
}

// On success the bitmap is deleted here and the caller must not use it again. On false it still
// belongs to the caller.
bool SetClipboardBitmap(Bitmap* bitmap) {
  ClipboardState& s = State();
  BitmapInfo info;
  if (!HeldByCaller(s) || !GetBitmapInfo(bitmap, &info) || !info.bits ||
      (info.bitCount != 24 && info.bitCount != 32) || info.width <= 0 || info.height == 0)
    return false;
  QImage image = ImageOf(info);
  bool done = false;
  detail::RunOnGuiThread([&] {
    if (QClipboard* c = Clipboard()) {
      c->setImage(image);
      done = true;
    }
  });
  if (done) DeleteObject(bitmap);
  return done;
}

// The result stays owned by the clipboard: it lasts until CloseClipboard, EmptyClipboard or the
// next call here that finds an image.
Bitmap* GetClipboardBitmap() {
  ClipboardState& s = State();
  if (!HeldByCaller(s)) return nullptr;
  QImage image;
  detail::RunOnGuiThread([&] {
    QClipboard* c = Clipboard();
    const QMimeData* data = c ? c->mimeData() : nullptr;
    if (data && data->hasImage()) image = c->image();
  });
  if (image.isNull()) return nullptr;
  FreeHandedOut(s);
  s.handedOut = BitmapOf(image);
  return s.handedOut;
}

}  // namespace plat
