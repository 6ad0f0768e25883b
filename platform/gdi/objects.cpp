// Bitmaps, pens, brushes, fonts, device contexts and their state.
#include "objects.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace plat {
namespace gdi {
namespace {

// Every live object and context, so that a stale handle is refused.
struct Registry {
  // Guards both sets. It is not recursive, so nothing that registers an object or a context may be
  // called while it is held.
  std::mutex mutex;
  std::unordered_set<const void*> objects;
  std::unordered_set<const void*> dcs;
};
Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static user
  return *registry;
}

void Register(const GdiObject* o) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.objects.insert(o);
}

// Stock objects are registered like the others, so they pass IsLiveObject and can be selected, but
// the stock flag makes DeleteObject report success without freeing them.
GdiObject* MakeStock(ObjectKind kind) {
  auto* o = new GdiObject(kind);
  o->stock = true;
  Register(o);
  return o;
}

struct Stock {
  // Indexed by the stock constants. Slots that TheStock does not fill stay null, and
  // GetStockObject hands that null on. The default bitmap is kept outside the array, so it cannot
  // be asked for by number.
  GdiObject* objects[18] = {};
  GdiObject* defaultBitmap = nullptr;
};

GdiObject* StockBrush(Color c, bool isNull = false) {
  GdiObject* o = MakeStock(ObjectKind::kBrush);
  o->color = c;
  o->nullBrush = isNull;
  return o;
}
GdiObject* StockPen(int style, Color c) {
  GdiObject* o = MakeStock(ObjectKind::kPen);
  o->penStyle = style;
  o->color = c;
  return o;
}
GdiObject* StockFont(const LogFont& lf) {
  GdiObject* o = MakeStock(ObjectKind::kFont);
  o->logFont = lf;
  return o;
}

const Stock& TheStock() {
  // Built once, on first use. The initializer registers each object through the registry's mutex,
  // so a first call made while that mutex is held would block on itself.
  static const Stock* stock = [] {
    auto* s = new Stock;
    s->objects[kWhiteBrush] = StockBrush(Rgb(255, 255, 255));
    s->objects[kLightGrayBrush] = StockBrush(Rgb(192, 192, 192));
    s->objects[kGrayBrush] = StockBrush(Rgb(128, 128, 128));
    s->objects[kDarkGrayBrush] = StockBrush(Rgb(64, 64, 64));
    s->objects[kBlackBrush] = StockBrush(Rgb(0, 0, 0));
    s->objects[kNullBrush] = StockBrush(0, true);
    s->objects[kWhitePen] = StockPen(kPenSolid, Rgb(255, 255, 255));
    s->objects[kBlackPen] = StockPen(kPenSolid, Rgb(0, 0, 0));
    s->objects[kNullPen] = StockPen(kPenNull, 0);
    s->objects[kSystemFont] = StockFont(SystemFontLogFont());
    LogFont gui;
    gui.height = -11;
    gui.weight = 400;
    gui.pitchAndFamily = 0x22;  // variable pitch, sans serif
    std::strcpy(gui.faceName, "MS Shell Dlg");
    s->objects[kDefaultGuiFont] = StockFont(gui);
    // Describes a 1 x 1, 32-bit bitmap but has no bits of its own: SurfaceLock replaces it with
    // the defaultPixel of the context that holds it.
    s->defaultBitmap = MakeStock(ObjectKind::kBitmap);
    s->defaultBitmap->bitmap.width = 1;
    s->defaultBitmap->bitmap.height = 1;
    s->defaultBitmap->bitmap.bitCount = 32;
    s->defaultBitmap->bitmap.stride = 4;
    return s;
  }();
  return *stock;
}

// The count of contexts holding an object. Null is accepted because window and screen contexts
// have no bitmap.
void Take(GdiObject* o) {
  if (o) o->selected.fetch_add(1);
}
void Drop(GdiObject* o) {
  if (o) o->selected.fetch_sub(1);
}

// The provider of window surfaces, set by the windowing layer.
struct ProviderSlot {
  std::mutex mutex;
  bool set = false;
  WindowSurfaceProvider provider{};
};
ProviderSlot& TheProvider() {
  static ProviderSlot* slot = new ProviderSlot;
  return *slot;
}
// Copies the provider out under the lock, so its callbacks run with the slot's mutex already
// released.
bool GetProvider(WindowSurfaceProvider* out) {
  ProviderSlot& p = TheProvider();
  std::lock_guard lock(p.mutex);
  if (!p.set) return false;
  *out = p.provider;
  return true;
}

// The screen: one surface of the screen's size, shared by every screen
// context under a lock.
struct Screen {
  std::mutex mutex;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};
Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

// Starts a context with the stock pen, brush and font, each counted as selected. Registration
// comes last, so IsLiveDc does not accept a context before its members are set. Returns null when
// memory runs out.
Dc* NewDc(DcKind kind, Window* window) {
  const Stock& s = TheStock();
  auto* dc = new (std::nothrow) Dc;
  if (!dc) return nullptr;
  dc->kind = kind;
  dc->window = window;
  dc->pen = s.objects[kBlackPen];
  dc->brush = s.objects[kWhiteBrush];
  dc->font = s.objects[kSystemFont];
  dc->bitmap = kind == DcKind::kMemory ? s.defaultBitmap : nullptr;
  for (GdiObject* o : {dc->pen, dc->brush, dc->font, dc->bitmap}) Take(o);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.dcs.insert(dc);
  return dc;
}

// The handle leaves the registry before the memory goes, so later checks refuse it. Dropping the
// four objects is what lets DeleteObject accept them afterwards.
void FreeDc(Dc* dc) {
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.dcs.erase(dc);
  }
  for (GdiObject* o : {dc->pen, dc->brush, dc->font, dc->bitmap}) Drop(o);
  delete dc;
}

}  // namespace

bool IsLiveObject(const GdiObject* object) {
  if (!object) return false;
  // Called ahead of the lock because building the stock takes the same mutex.
  TheStock();
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.objects.count(object) != 0;
}

bool IsLiveDc(const Dc* dc) {
  if (!dc) return false;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.dcs.count(dc) != 0;
}

// A negative height marks rows stored top first; the surface gets the plain row count and a flag
// instead. 24 bits give 3 bytes per pixel, 32 give 4.
Surface BitmapSurface(const GdiObject& b) {
  Surface s;
  s.bits = static_cast<std::uint8_t*>(b.bitmap.bits);
  s.width = b.bitmap.width;
  s.height = b.bitmap.height < 0 ? -b.bitmap.height : b.bitmap.height;
  s.stride = b.bitmap.stride;
  s.bytesPerPixel = b.bitmap.bitCount / 8;
  s.topDown = b.bitmap.height < 0;
  return s;
}

// Reads the context without checking it, so callers test IsLiveDc first. Each early return leaves
// ok_ false, and surface() must then not be used.
SurfaceLock::SurfaceLock(Dc* dc) : dc_(dc) {
  switch (dc->kind) {
    case DcKind::kMemory: {
      GdiObject* b = dc->bitmap;
      if (b == nullptr) return;
      // The stock bitmap is shared by all fresh memory contexts, so the pixel drawn on lives in
      // the context itself and one context's drawing does not show in another.
      if (b->stock) {
        surface_.bits = reinterpret_cast<std::uint8_t*>(&dc->defaultPixel);
        surface_.width = surface_.height = 1;
        surface_.stride = 4;
        surface_.bytesPerPixel = 4;
        surface_.topDown = true;
      } else {
        surface_ = BitmapSurface(*b);
      }
      ok_ = true;
      return;
    }
    case DcKind::kWindow: {
      WindowSurfaceProvider p;
      if (!GetProvider(&p) || !p.lock) return;
      void* bits = nullptr;
      int w = 0, h = 0, stride = 0;
      // On success the window stays locked until the destructor runs; on failure there is nothing
      // to unlock, which ok_ records.
      if (!p.lock(dc->window, &bits, &w, &h, &stride)) return;
      surface_.bits = static_cast<std::uint8_t*>(bits);
      surface_.width = w;
      surface_.height = h;
      surface_.stride = stride;
      surface_.bytesPerPixel = 4;
      surface_.topDown = true;
      surface_.fourthByte = 0xFF;
      ok_ = true;
      return;
    }
    case DcKind::kScreen: {
      Screen& s = TheScreen();
      // Held through the member until this object dies. The mutex is not recursive, so a thread
      // must finish with one screen lock before making another.
      screenLock_ = std::unique_lock(s.mutex);
      // The screen's size is asked for on first use and then kept while the buffer has pixels. The
      // buffer starts as zero bytes.
      if (s.pixels.empty()) {
        int w = 0, h = 0;
        QueryScreenSize(&w, &h);
        s.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
        s.width = w;
        s.height = h;
      }
      surface_.bits = s.pixels.data();
      surface_.width = s.width;
      surface_.height = s.height;
      surface_.stride = std::ptrdiff_t{s.width} * 4;
      surface_.bytesPerPixel = 4;
      surface_.topDown = true;
      surface_.fourthByte = 0xFF;
      ok_ = true;
      return;
    }
  }
}

// Only a window needs an explicit unlock, and only if its lock succeeded; changed_ tells the
// provider whether anything was drawn. The screen's mutex is released by its unique_lock member.
SurfaceLock::~SurfaceLock() {
  if (ok_ && dc_->kind == DcKind::kWindow) {
    WindowSurfaceProvider p;
    if (GetProvider(&p) && p.unlock) p.unlock(dc_->window, changed_);
  }
}

}  // namespace gdi

using gdi::IsLiveDc;
using gdi::IsLiveObject;

Bitmap* CreateDibSection(Dc* dc, const BitmapInfoHeader& header, void** bits) {
  (void)dc;
  // Cleared first, so the caller sees null on every failure path below.
  if (bits) *bits = nullptr;
  // Accepts only uncompressed 24 or 32-bit images with at least one row and column. INT32_MIN is
  // refused because BitmapSurface negates a negative height as an int, which would overflow.
  if (header.size < 40 || header.width <= 0 || header.height == 0 || header.planes != 1 ||
      (header.bitCount != 24 && header.bitCount != 32) || header.compression != 0 ||
      header.height == INT32_MIN)
    return nullptr;
  const std::int64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes, of which 15 hold pixels.
  const std::int64_t stride = ((std::int64_t{header.width} * header.bitCount + 31) / 32) * 4;
  const std::int64_t total = stride * rows;
  // The stride has to fit its 32-bit field, and the whole image may take at most 2^34 bytes.
  if (stride > INT32_MAX || total > (std::int64_t{1} << 34)) return nullptr;
  auto* o = new (std::nothrow) GdiObject(ObjectKind::kBitmap);
  if (!o) return nullptr;
  o->pixels.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(total), 1)));
  if (!o->pixels) {
    delete o;
    return nullptr;
  }
  o->bitmap.width = header.width;
  o->bitmap.height = header.height;
  o->bitmap.bitCount = header.bitCount;
  o->bitmap.stride = static_cast<std::int32_t>(stride);
  o->bitmap.bits = o->pixels.get();
  // Registered only once complete, so a failed creation leaves no trace in the registry. The
  // returned bits belong to the bitmap and end with it.
  gdi::Register(o);
  if (bits) *bits = o->bitmap.bits;
  return o;
}

bool GetBitmapInfo(const Bitmap* bitmap, BitmapInfo* info) {
  if (!info || !IsLiveObject(bitmap) || bitmap->kind != ObjectKind::kBitmap) return false;
  *info = bitmap->bitmap;
  return true;
}

Pen* CreatePen(int style, int width, Color color) {
  if (style < kPenSolid || style > kPenInsideFrame) return nullptr;
  auto* o = new (std::nothrow) GdiObject(ObjectKind::kPen);
  if (!o) return nullptr;
  o->penStyle = style;
  // A width of zero or less means the thinnest line, 1 pixel.
  o->penWidth = width < 1 ? 1 : width;
  o->color = color & 0xFFFFFFu;
  gdi::Register(o);
  return o;
}

Brush* CreateSolidBrush(Color color) {
  auto* o = new (std::nothrow) GdiObject(ObjectKind::kBrush);
  if (!o) return nullptr;
  o->color = color & 0xFFFFFFu;
  gdi::Register(o);
  return o;
}

GdiObject* GetStockObject(int which) {
  if (which < 0 || which >= 18) return nullptr;
  return gdi::TheStock().objects[which];
}

LogFont SystemFontLogFont() {
  LogFont lf;
  lf.height = 16;
  lf.weight = 700;
  lf.charSet = 0;
  lf.pitchAndFamily = 0x22;  // variable pitch, sans serif
  std::strcpy(lf.faceName, "System");
  return lf;
}

Font* CreateFontIndirect(const LogFont& font) {
  auto* o = new (std::nothrow) GdiObject(ObjectKind::kFont);
  if (!o) return nullptr;
  o->logFont = font;
  // The caller's name may fill the whole array, so a terminator is forced into its last place.
  o->logFont.faceName[sizeof o->logFont.faceName - 1] = '\0';
  gdi::Register(o);
  return o;
}

bool GetObjectLogFont(const Font* font, LogFont* out) {
  if (!out || !IsLiveObject(font) || font->kind != ObjectKind::kFont) return false;
  *out = font->logFont;
  return true;
}

bool DeleteObject(GdiObject* object) {
  if (!IsLiveObject(object)) return false;
  if (object->stock) return true;
  {
    gdi::Registry& r = gdi::TheRegistry();
    std::lock_guard lock(r.mutex);
    // An object still selected in a context is refused; select another in its place or free the
    // context first.
    if (object->selected.load() > 0) return false;
    r.objects.erase(object);
  }
  delete object;
  return true;
}

// The reference is only checked for being live. The new context starts on its own 1 x 1 pixel
// whatever the reference draws on, until a bitmap is selected.
Dc* CreateCompatibleDc(Dc* reference) {
  if (reference && !IsLiveDc(reference)) return nullptr;
  return gdi::NewDc(DcKind::kMemory, nullptr);
}

bool DeleteDc(Dc* dc) {
  if (!IsLiveDc(dc) || dc->kind != DcKind::kMemory) return false;
  gdi::FreeDc(dc);
  return true;
}

Dc* GetDc(Window* window) {
  if (!window) return gdi::NewDc(DcKind::kScreen, nullptr);
  WindowSurfaceProvider p;
  if (!gdi::GetProvider(&p) || !p.lock || !p.unlock) return nullptr;
  // Only a window that has a surface gets a context.
  void* bits = nullptr;
  int w = 0, h = 0, stride = 0;
  // A trial lock, undone at once without reporting a change. The context keeps only the window;
  // each later SurfaceLock locks it again.
  if (!p.lock(window, &bits, &w, &h, &stride)) return nullptr;
  p.unlock(window, false);
  return gdi::NewDc(DcKind::kWindow, window);
}

int ReleaseDc(Window* window, Dc* dc) {
  // The window must be the one given to GetDc. Screen contexts hold a null window, so they are
  // released with null. Memory contexts go through DeleteDc.
  if (!IsLiveDc(dc) || dc->kind == DcKind::kMemory || dc->window != window) return 0;
  gdi::FreeDc(dc);
  return 1;
}

// Returns the object that was replaced, so the caller can select it back later.
GdiObject* SelectObject(Dc* dc, GdiObject* object) {
  if (!IsLiveDc(dc) || !IsLiveObject(object)) return nullptr;
  GdiObject** slot = nullptr;
  switch (object->kind) {
    case ObjectKind::kPen: slot = &dc->pen; break;
    case ObjectKind::kBrush: slot = &dc->brush; break;
    case ObjectKind::kFont: slot = &dc->font; break;
    case ObjectKind::kBitmap:
      if (dc->kind != DcKind::kMemory) return nullptr;
      // Must precede the claim below, which would find this bitmap's count already at 1 and refuse
      // it.
      if (dc->bitmap == object) return object;
      // A bitmap is drawn on through one context at a time.
      if (!object->stock) {
        int expected = 0;
        // Moving the count from 0 to 1 in one atomic step claims the bitmap: of two contexts
        // competing for it, one gets null. The step already counts the selection, so only the
        // previous bitmap is adjusted.
        if (!object->selected.compare_exchange_strong(expected, 1)) return nullptr;
        GdiObject* previous = dc->bitmap;
        dc->bitmap = object;
        gdi::Drop(previous);
        return previous;
      }
      slot = &dc->bitmap;
      break;
  }
  GdiObject* previous = *slot;
  // Taken before the old one is dropped: selecting the same pen again moves its count 1, 2, 1 and
  // not through 0, where DeleteObject would accept it.
  gdi::Take(object);
  *slot = object;
  gdi::Drop(previous);
  return previous;
}

GdiObject* GetCurrentObject(Dc* dc, int kind) {
  if (!IsLiveDc(dc)) return nullptr;
  // The numbers are the values of ObjectKind. For a window or screen context, 7 gives null.
  switch (kind) {
    case 1: return dc->pen;
    case 2: return dc->brush;
    case 6: return dc->font;
    case 7: return dc->bitmap;
    default: return nullptr;
  }
}

int GetDeviceCaps(Dc* dc, int index) {
  if (!IsLiveDc(dc)) return 0;
  // The size comes from the surface itself, so a memory context reports its selected bitmap, or 1
  // x 1 at 32 bits while it is fresh.
  gdi::SurfaceLock lock(dc);
  if (!lock.ok()) return 0;
  switch (index) {
    case kHorzRes: return lock.surface().width;
    case kVertRes: return lock.surface().height;
    case kBitsPixel: return lock.surface().bytesPerPixel * 8;
    default: return 0;
  }
}

int SetBkMode(Dc* dc, int mode) {
  if (!IsLiveDc(dc) || (mode != kTransparent && mode != kOpaque)) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

// Stored colors are cut to 24 bits, so the failure value 0xFFFFFFFF cannot be mistaken for a
// previous color.
Color SetBkColor(Dc* dc, Color color) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFFu;
  const Color previous = dc->bkColor;
  dc->bkColor = color & 0xFFFFFFu;
  return previous;
}

Color SetTextColor(Dc* dc, Color color) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFFu;
  const Color previous = dc->textColor;
  dc->textColor = color & 0xFFFFFFu;
  return previous;
}

unsigned SetTextAlign(Dc* dc, unsigned flags) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFFu;
  const unsigned previous = dc->textAlign;
  dc->textAlign = flags;
  return previous;
}

int SetStretchBltMode(Dc* dc, int mode) {
  if (!IsLiveDc(dc) || mode < kBlackOnWhite || mode > kHalftone) return 0;
  const int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

bool SetPixel(Dc* dc, int x, int y, Color color) {
  if (!IsLiveDc(dc)) return false;
  gdi::SurfaceLock lock(dc);
  if (!lock.ok() || !lock.surface().Inside(x, y)) return false;
  lock.surface().Put(x, y, color & 0xFFFFFFu);
  // Without this, the unlock would tell a window's provider that nothing was drawn.
  lock.MarkChanged();
  return true;
}

Color GetPixel(Dc* dc, int x, int y) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFFu;
  gdi::SurfaceLock lock(dc);
  if (!lock.ok() || !lock.surface().Inside(x, y)) return 0xFFFFFFFFu;
  return lock.surface().Get(x, y);
}

// Null removes the provider; window contexts can then neither be created nor locked. The struct is
// copied, so the caller need not keep it.
void SetWindowSurfaceProvider(const WindowSurfaceProvider* provider) {
  gdi::ProviderSlot& p = gdi::TheProvider();
  std::lock_guard lock(p.mutex);
  p.set = provider != nullptr;
  p.provider = provider ? *provider : WindowSurfaceProvider{};
}

}  // namespace plat
