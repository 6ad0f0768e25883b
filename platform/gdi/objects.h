// Internal shape of the drawing objects and device contexts, shared by the
// files of platform/gdi.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/gdi.h"
#include "raster.h"

namespace plat {

namespace gdi {
class TextRecorder;  // text.h
}  // namespace gdi

enum class ObjectKind { kPen = 1, kBrush = 2, kFont = 6, kBitmap = 7 };

struct GdiObject {
  ObjectKind kind;
  bool stock = false;
  std::atomic<int> selected{0};  // how many contexts hold it

  // pen
  int penStyle = kPenSolid;
  int penWidth = 1;
  // pen and brush
  Color color = 0;
  bool nullBrush = false;
  // bitmap
  BitmapInfo bitmap;
  // calloc'd: a large block comes zeroed from the system without a pass
  // over it, which a camera-sized bitmap about to be overwritten would pay.
  struct FreePixels {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], FreePixels> pixels;
  // font
  LogFont logFont;
  std::shared_ptr<void> fontCache;  // resolved font, owned by text.cpp
  std::once_flag fontOnce;

  explicit GdiObject(ObjectKind k) : kind(k) {}
};

enum class DcKind { kMemory, kWindow, kScreen };

struct Dc {
  DcKind kind = DcKind::kMemory;
  Window* window = nullptr;
  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  GdiObject* font = nullptr;
  GdiObject* bitmap = nullptr;  // memory contexts only
  Point position;
  int bkMode = kOpaque;
  Color bkColor = Rgb(255, 255, 255);
  Color textColor = 0;
  unsigned textAlign = 0;
  int stretchMode = kBlackOnWhite;
  std::uint32_t defaultPixel = 0xFFFFFFFFu;  // the 1x1 surface of a fresh memory context
  // Also told of every run of text drawn (a printer page keeps its text).
  gdi::TextRecorder* textRecorder = nullptr;
};

namespace gdi {

// Handle checks: true only for live objects and contexts (null is never
// live), so a stale or foreign pointer is refused instead of followed.
bool IsLiveObject(const GdiObject* object);
bool IsLiveDc(const Dc* dc);

// The pixels of a bitmap that is not a stock object.
Surface BitmapSurface(const GdiObject& bitmap);

// The pixels a context draws on, locked for the lifetime of this object
// (a window's back buffer or the screen surface are shared with others).
class SurfaceLock {
 public:
  explicit SurfaceLock(Dc* dc);
  ~SurfaceLock();
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  bool ok() const { return ok_; }
  const Surface& surface() const { return surface_; }
  void MarkChanged() { changed_ = true; }

 private:
  Dc* dc_;
  Surface surface_;
  bool ok_ = false;
  bool changed_ = false;
  std::unique_lock<std::mutex> screenLock_;
};

// Makes sure Qt's font system can be used from this thread (text.cpp).
bool EnsureFontSystem();
// Size of the surface behind screen contexts: the primary screen's when an
// application object exists, else 1920 x 1080 (text.cpp).
void QueryScreenSize(int* width, int* height);

}  // namespace gdi
}  // namespace plat
