// Copies between contexts, one to one or stretched.
//
// A memory context's bitmap belongs to its caller and takes no lock, so a
// copy with a memory bitmap (or the caller's bits) on one side holds at most
// the other side's lock and moves every pixel once, straight into the
// destination. Only a copy between two different locked surfaces (two
// windows, a window and the screen) goes through a buffer: gathered under
// the source's lock, written under the destination's, so no two surface
// locks are ever held together (windows may copy to each other from
// different threads). A copy whose source and destination share pixels goes
// through the buffer too, so it moves the original pixels.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "objects.h"

namespace plat {
namespace {

using gdi::Surface;
using gdi::SurfaceLock;

struct Axis {
  int dst0 = 0, dstLen = 0;  // destination start and length (> 0)
  int src0 = 0, srcLen = 0;  // source start and length (> 0)
  bool mirror = false;
};

// Normalises a signed extent: the covered cells run from min(p, p + len)
// for |len| cells.
void Normalise(int p, int len, int* start, int* size) {
  *start = len < 0 ? p + len : p;
  *size = std::abs(len);
}

Axis MakeAxis(int d, int dLen, int s, int sLen) {
  Axis a;
  Normalise(d, dLen, &a.dst0, &a.dstLen);
  Normalise(s, sLen, &a.src0, &a.srcLen);
  a.mirror = (dLen < 0) != (sLen < 0);
  return a;
}

// Source cells [*lo, *hi) behind destination cell i (relative), and the
// one nearest to its centre.
int SourceCells(const Axis& a, int i, int* lo, int* hi) {
  const std::int64_t n = a.srcLen, m = a.dstLen;
  std::int64_t l = i * n / m, h = (i + 1) * n / m;
  if (h <= l) h = l + 1;
  std::int64_t c = (2 * std::int64_t{i} + 1) * n / (2 * m);
  if (a.mirror) {
    const std::int64_t ml = n - h, mh = n - l;
    l = ml;
    h = mh;
    c = n - 1 - c;
  }
  *lo = static_cast<int>(a.src0 + l);
  *hi = static_cast<int>(a.src0 + h);
  return static_cast<int>(a.src0 + c);
}

// Destination cells [*lo, *hi) covered by an axis, on a destination of the
// given size.
void DestinationCells(const Axis& a, int dstSize, int* lo, int* hi) {
  *lo = std::max(a.dst0, 0);
  *hi = static_cast<int>(std::max<std::int64_t>(
      *lo, std::min<std::int64_t>(std::int64_t{a.dst0} + a.dstLen, dstSize)));
}

// --- Pixel by pixel: the general stretch (shrinking in the combining
// modes, or cells off the source), through a buffer of gathered pixels.

struct Gathered {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // destination pixels covered
  std::vector<Color> pixels;
  std::vector<std::uint8_t> present;  // 0 where the source pixel lies off its surface
};

void Gather(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, int mode,
            Gathered* g) {
  int x1, y1;
  DestinationCells(ax, dstW, &g->x0, &x1);
  DestinationCells(ay, dstH, &g->y0, &y1);
  const int x0 = g->x0, y0 = g->y0;
  g->w = x1 - x0;
  g->h = y1 - y0;
  if (g->w == 0 || g->h == 0) return;
  const std::size_t n = static_cast<std::size_t>(g->w) * g->h;
  g->pixels.assign(n, 0);
  g->present.assign(n, 0);
  // Nearest source cell per destination column, and the source box.
  std::vector<int> cx(g->w), lx(g->w), hx(g->w);
  for (int i = 0; i < g->w; ++i) cx[i] = SourceCells(ax, x0 - ax.dst0 + i, &lx[i], &hx[i]);
  const bool shrinking = ax.srcLen > ax.dstLen || ay.srcLen > ay.dstLen;
  for (int j = 0; j < g->h; ++j) {
    int ly, hy;
    const int cy = SourceCells(ay, y0 - ay.dst0 + j, &ly, &hy);
    for (int i = 0; i < g->w; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * g->w + i;
      if (!src.Inside(cx[i], cy)) continue;
      if (!shrinking || mode == kColorOnColor) {
        g->pixels[k] = src.Get(cx[i], cy);
        g->present[k] = 1;
        continue;
      }
      // Shrinking: black on white keeps dark pixels (and), white on black
      // keeps light ones (or), halftone averages the source box.
      unsigned acc = mode == kBlackOnWhite ? 0xFFFFFFu : 0;
      unsigned sum[3] = {0, 0, 0}, count = 0;
      for (int y = std::max(ly, 0); y < std::min(hy, src.height); ++y)
        for (int x = std::max(lx[i], 0); x < std::min(hx[i], src.width); ++x) {
          const Color c = src.Get(x, y);
          if (mode == kBlackOnWhite) acc &= c;
          else if (mode == kWhiteOnBlack) acc |= c;
          sum[0] += RedOf(c);
          sum[1] += GreenOf(c);
          sum[2] += BlueOf(c);
          ++count;
        }
      if (count == 0) continue;
      g->pixels[k] = mode == kHalftone
                         ? Rgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                               (sum[2] + count / 2) / count)
                         : acc;
      g->present[k] = 1;
    }
  }
}

// Clipped to the destination as it is now: it may have been re-created
// smaller since its size was read.
void Scatter(const Surface& dst, const Gathered& g) {
  for (int j = 0; j < g.h; ++j) {
    const int y = g.y0 + j;
    if (y >= dst.height) break;
    for (int i = 0; i < g.w; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * g.w + i;
      if (g.present[k]) dst.Put(g.x0 + i, y, g.pixels[k]);
    }
  }
}

// --- Whole rows: one-to-one copies (every frame of live video is one) and
// stretches taking each destination pixel from its nearest source cell
// (colour on colour, or any enlargement).

// Which source pixels fill which destination rectangle, row by row.
struct RowPlan {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // destination cells written
  std::vector<int> rows;             // source row behind each destination row
  int sx = 0;                        // one to one: source column behind x0
  // Stretches: byte offset in the source row behind each destination
  // column; empty for a one-to-one copy.
  std::vector<std::ptrdiff_t> columns;
  bool lastColumnTight = false;  // a 4-byte read of some column leaves the row
};

bool OneToOne(const Axis& ax, const Axis& ay) {
  return ax.srcLen == ax.dstLen && ay.srcLen == ay.dstLen && !ax.mirror && !ay.mirror;
}

// Destination cells whose source cell lies on both surfaces.
void ClipOneToOne(const Axis& a, int dstSize, int srcSize, int* lo, int* hi) {
  const std::int64_t shift = std::int64_t{a.dst0} - a.src0;
  std::int64_t l = std::max<std::int64_t>({a.dst0, 0, shift});
  std::int64_t h = std::min<std::int64_t>({std::int64_t{a.dst0} + a.dstLen, dstSize, shift + srcSize});
  *lo = static_cast<int>(l);
  *hi = static_cast<int>(std::max(l, h));
}

void PlanOneToOne(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, RowPlan* p) {
  int x1, y1;
  ClipOneToOne(ax, dstW, src.width, &p->x0, &x1);
  ClipOneToOne(ay, dstH, src.height, &p->y0, &y1);
  p->w = x1 - p->x0;
  p->h = y1 - p->y0;
  p->sx = p->x0 - ax.dst0 + ax.src0;
  p->rows.resize(static_cast<std::size_t>(p->h));
  for (int j = 0; j < p->h; ++j) p->rows[j] = p->y0 - ay.dst0 + ay.src0 + j;
}

// False when some destination pixel's nearest cell lies off the source:
// the pixel-by-pixel path then leaves that pixel alone.
bool PlanNearest(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, RowPlan* p) {
  int x1, y1;
  DestinationCells(ax, dstW, &p->x0, &x1);
  DestinationCells(ay, dstH, &p->y0, &y1);
  p->w = x1 - p->x0;
  p->h = y1 - p->y0;
  p->columns.resize(static_cast<std::size_t>(p->w));
  for (int i = 0; i < p->w; ++i) {
    int lo, hi;
    const int cx = SourceCells(ax, p->x0 - ax.dst0 + i, &lo, &hi);
    if (cx < 0 || cx >= src.width) return false;
    p->columns[i] = static_cast<std::ptrdiff_t>(cx) * src.bytesPerPixel;
    if (p->columns[i] + 4 > src.stride) p->lastColumnTight = true;
  }
  p->rows.resize(static_cast<std::size_t>(p->h));
  for (int j = 0; j < p->h; ++j) {
    int lo, hi;
    p->rows[j] = SourceCells(ay, p->y0 - ay.dst0 + j, &lo, &hi);
    if (p->rows[j] < 0 || p->rows[j] >= src.height) return false;
  }
  return true;
}

// False when the copy is not one of whole rows.
bool PlanRows(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, int mode, RowPlan* p) {
  if (OneToOne(ax, ay)) {
    PlanOneToOne(src, dstW, dstH, ax, ay, p);
    return true;
  }
  const bool nearest = mode == kColorOnColor || (ax.srcLen <= ax.dstLen && ay.srcLen <= ay.dstLen);
  return nearest && PlanNearest(src, dstW, dstH, ax, ay, p);
}

// Pixels are blue, green, red in their first three bytes; on a little-endian
// machine that is the low 24 bits of a 32-bit word, and the row kernels
// move words.
constexpr bool kWords = std::endian::native == std::endian::little;

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

#if defined(__x86_64__)
bool CpuHasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// 24-bit to 32-bit pixels sixteen at a time, 48 bytes read and 64 written;
// returns how many pixels it did (a multiple of 16). Streaming stores need
// `out` on a 16-byte boundary.
template <bool kStream>
[[gnu::target("ssse3")]] int WidenRowSsse3(const std::uint8_t* in, std::uint8_t* out, int n, std::uint8_t fourth) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i top = _mm_set1_epi32(static_cast<int>(std::uint32_t{fourth} << 24));
  auto store = [](std::uint8_t* o, __m128i v) {
    if constexpr (kStream) _mm_stream_si128(reinterpret_cast<__m128i*>(o), v);
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
  };
  int i = 0;
  for (; i + 16 <= n; i += 16, in += 48, out += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
    store(out, _mm_or_si128(_mm_shuffle_epi8(a, spread), top));
    store(out + 16, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), top));
    store(out + 32, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), top));
    store(out + 48, _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), spread), top));
  }
  return i;
}
#endif

// Large copies into a window's back buffer or the screen write past the
// caches: the painting thread reads those pixels next, not this one, and a
// frame's worth would only push this thread's own data out.
constexpr std::int64_t kStreamBytes = std::int64_t{1} << 20;

bool Streams(bool shown, const RowPlan& p) {
  return shown && std::int64_t{p.w} * p.h * 4 >= kStreamBytes;
}

// n pixels in a row from `in` (inBpp bytes each) to `out`, in the
// destination's format; stream: write past the caches where the kernel can.
void CopyRow(const std::uint8_t* in, int inBpp, std::uint8_t* out, const Surface& dst, int n, bool stream) {
  const int outBpp = dst.bytesPerPixel;
  if (inBpp == 3 && outBpp == 3) {
    std::memcpy(out, in, static_cast<std::size_t>(n) * 3);
    return;
  }
  const std::uint32_t top = std::uint32_t{dst.fourthByte} << 24;
  int i = 0;
#if defined(__x86_64__)
  if (inBpp == 3 && CpuHasSsse3()) {
    i = stream && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0
            ? WidenRowSsse3<true>(in, out, n, dst.fourthByte)
            : WidenRowSsse3<false>(in, out, n, dst.fourthByte);
    in += static_cast<std::ptrdiff_t>(i) * 3;
    out += static_cast<std::ptrdiff_t>(i) * 4;
  }
#endif
  if constexpr (kWords) {
    if (inBpp == 3) {
      // Four pixels from three words, so no byte past the last pixel is read.
      for (; i + 4 <= n; i += 4, in += 12, out += 16) {
        const std::uint32_t a = Load32(in), b = Load32(in + 4), c = Load32(in + 8);
        Store32(out, (a & 0xFFFFFFu) | top);
        Store32(out + 4, (((a >> 24) | (b << 8)) & 0xFFFFFFu) | top);
        Store32(out + 8, (((b >> 16) | (c << 16)) & 0xFFFFFFu) | top);
        Store32(out + 12, (c >> 8) | top);
      }
    } else if (outBpp == 4) {
      for (; i < n; ++i, in += 4, out += 4) Store32(out, (Load32(in) & 0xFFFFFFu) | top);
    }
  }
  for (; i < n; ++i, in += inBpp, out += outBpp) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    if (outBpp == 4) out[3] = dst.fourthByte;
  }
}

// n pixels taken from a row at the given byte offsets. wideReads: a 4-byte
// read at any of the offsets stays inside the source's memory.
void GatherRow(const std::uint8_t* in, const std::ptrdiff_t* columns, std::uint8_t* out, const Surface& dst,
               int n, bool wideReads) {
  const int outBpp = dst.bytesPerPixel;
  if constexpr (kWords) {
    if (wideReads && outBpp == 4) {
      const std::uint32_t top = std::uint32_t{dst.fourthByte} << 24;
      for (int i = 0; i < n; ++i, out += 4) Store32(out, (Load32(in + columns[i]) & 0xFFFFFFu) | top);
      return;
    }
  }
  for (int i = 0; i < n; ++i, out += outBpp) {
    const std::uint8_t* p = in + columns[i];
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    if (outBpp == 4) out[3] = dst.fourthByte;
  }
}

// Writes the planned rows with the destination rectangle's corner at
// (outX, outY), clipped to the destination as it is now.
void RunRows(const Surface& src, const RowPlan& p, const Surface& dst, int outX, int outY, bool stream) {
  const int w = std::min(p.w, dst.width - outX), h = std::min(p.h, dst.height - outY);
  if (w <= 0 || h <= 0) return;
  for (int j = 0; j < h; ++j) {
    const std::uint8_t* in = src.Row(p.rows[j]);
    std::uint8_t* out = dst.At(outX, outY + j);
    if (p.columns.empty()) {
      CopyRow(in + static_cast<std::ptrdiff_t>(p.sx) * src.bytesPerPixel, src.bytesPerPixel, out, dst, w, stream);
    } else {
      // Only the row last in memory has nothing after it.
      const bool lastInMemory = (src.topDown ? p.rows[j] : src.height - 1 - p.rows[j]) == src.height - 1;
      GatherRow(in, p.columns.data(), out, dst, w, !p.lastColumnTight || !lastInMemory);
    }
  }
#if defined(__x86_64__)
  // Streamed stores are weakly ordered: done before the surface is unlocked.
  if (stream) _mm_sfence();
#endif
}

// The planned rows held between two steps, in the destination rectangle's
// own coordinates.
class RowBuffer {
 public:
  // False when the memory is not to be had.
  bool Fill(const Surface& src, const RowPlan& p) {
    const std::size_t size = static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 3;
    bytes_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!bytes_) return false;
    surface_.bits = bytes_.get();
    surface_.width = p.w;
    surface_.height = p.h;
    surface_.stride = static_cast<std::ptrdiff_t>(p.w) * 3;
    surface_.bytesPerPixel = 3;
    surface_.topDown = true;
    RunRows(src, p, surface_, 0, 0, false);
    return true;
  }
  void WriteTo(const Surface& dst, const RowPlan& p, bool stream) const {
    RowPlan back;
    back.w = p.w;
    back.h = p.h;
    back.rows.resize(static_cast<std::size_t>(p.h));
    for (int j = 0; j < p.h; ++j) back.rows[j] = j;
    RunRows(surface_, back, dst, p.x0, p.y0, stream);
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  Surface surface_;
};

// --- Choosing the way.

// Whether the two surfaces share any byte.
bool Overlap(const Surface& a, const Surface& b) {
  const auto a0 = reinterpret_cast<std::uintptr_t>(a.bits), b0 = reinterpret_cast<std::uintptr_t>(b.bits);
  const auto a1 = a0 + static_cast<std::uintptr_t>(a.stride) * static_cast<std::uintptr_t>(a.height);
  const auto b1 = b0 + static_cast<std::uintptr_t>(b.stride) * static_cast<std::uintptr_t>(b.height);
  return a0 < b1 && b0 < a1;
}

// A copy with both surfaces at hand (at most one of them locked). shown:
// the destination is a window's back buffer or the screen. *wrote: some
// destination pixel may have changed.
bool Transfer(const Surface& src, const Surface& dst, const Axis& ax, const Axis& ay, int mode, bool shown,
              bool* wrote) {
  *wrote = false;
  RowPlan p;
  if (PlanRows(src, dst.width, dst.height, ax, ay, mode, &p)) {
    if (p.w == 0 || p.h == 0) return true;
    if (Overlap(src, dst)) {
      RowBuffer buffer;
      if (!buffer.Fill(src, p)) return false;
      buffer.WriteTo(dst, p, Streams(shown, p));
    } else {
      RunRows(src, p, dst, p.x0, p.y0, Streams(shown, p));
    }
    *wrote = true;
    return true;
  }
  Gathered g;
  Gather(src, dst.width, dst.height, ax, ay, mode, &g);
  if (g.w == 0 || g.h == 0) return true;
  Scatter(dst, g);
  *wrote = true;
  return true;
}

bool Locked(const Dc* dc) { return dc->kind != DcKind::kMemory; }

// Two contexts on the same locked surface (the screen, or one window).
bool SameLockedSurface(const Dc* a, const Dc* b) {
  return a->kind == b->kind && (a->kind == DcKind::kScreen || (a->kind == DcKind::kWindow && a->window == b->window));
}

bool DestSize(Dc* dest, int* w, int* h) {
  SurfaceLock lock(dest);
  if (!lock.ok()) return false;
  *w = lock.surface().width;
  *h = lock.surface().height;
  return true;
}

// Between two different locked surfaces: the source's pixels are taken
// under its lock, then written under the destination's.
bool CopyInTwoSteps(Dc* dest, const Axis& ax, const Axis& ay, int mode, Dc* source) {
  int dw = 0, dh = 0;
  if (!DestSize(dest, &dw, &dh)) return false;
  RowPlan p;
  RowBuffer rows;
  Gathered g;
  bool byRows;
  {
    SurfaceLock lock(source);
    if (!lock.ok()) return false;
    byRows = PlanRows(lock.surface(), dw, dh, ax, ay, mode, &p);
    if (byRows) {
      if (p.w == 0 || p.h == 0) return true;
      if (!rows.Fill(lock.surface(), p)) return false;
    } else {
      Gather(lock.surface(), dw, dh, ax, ay, mode, &g);
      if (g.w == 0 || g.h == 0) return true;
    }
  }
  SurfaceLock lock(dest);
  if (!lock.ok()) return false;
  if (byRows) rows.WriteTo(lock.surface(), p, Streams(true, p));
  else Scatter(lock.surface(), g);
  lock.MarkChanged();
  return true;
}

// rawSource: the caller's bits, else the source context.
bool Copy(Dc* dest, const Axis& ax, const Axis& ay, int mode, const Surface* rawSource, Dc* source) {
  bool wrote = false;
  if (rawSource) {
    SurfaceLock lock(dest);
    if (!lock.ok() || !Transfer(*rawSource, lock.surface(), ax, ay, mode, Locked(dest), &wrote)) return false;
    if (wrote) lock.MarkChanged();
    return true;
  }
  if (Locked(dest) && Locked(source)) {
    if (!SameLockedSurface(dest, source)) return CopyInTwoSteps(dest, ax, ay, mode, source);
    SurfaceLock lock(dest);
    if (!lock.ok() || !Transfer(lock.surface(), lock.surface(), ax, ay, mode, true, &wrote)) return false;
    if (wrote) lock.MarkChanged();
    return true;
  }
  // One side is a memory bitmap: only the other side really locks.
  SurfaceLock from(source);
  if (!from.ok()) return false;
  SurfaceLock to(dest);
  if (!to.ok() || !Transfer(from.surface(), to.surface(), ax, ay, mode, Locked(dest), &wrote)) return false;
  if (wrote) to.MarkChanged();
  return true;
}

}  // namespace

bool BitBlt(Dc* dest, int x, int y, int width, int height, Dc* source, int xSource, int ySource,
            std::uint32_t rop) {
  if (!gdi::IsLiveDc(dest) || !gdi::IsLiveDc(source) || rop != kSrcCopy) return false;
  if (width <= 0 || height <= 0) return true;
  return Copy(dest, MakeAxis(x, width, xSource, width), MakeAxis(y, height, ySource, height),
              kColorOnColor, nullptr, source);
}

bool StretchBlt(Dc* dest, int x, int y, int width, int height, Dc* source, int xSource, int ySource,
                int widthSource, int heightSource, std::uint32_t rop) {
  if (!gdi::IsLiveDc(dest) || !gdi::IsLiveDc(source) || rop != kSrcCopy) return false;
  if (width == 0 || height == 0 || widthSource == 0 || heightSource == 0) return true;
  return Copy(dest, MakeAxis(x, width, xSource, widthSource),
              MakeAxis(y, height, ySource, heightSource), dest->stretchMode, nullptr, source);
}

int StretchDiBits(Dc* dest, int x, int y, int width, int height, int xSource, int ySource,
                  int widthSource, int heightSource, const void* bits,
                  const BitmapInfoHeader& header, std::uint32_t rop) {
  if (!gdi::IsLiveDc(dest) || !bits || rop != kSrcCopy) return 0;
  if (header.size < 40 || header.width <= 0 || header.height == 0 || header.height == INT32_MIN ||
      (header.bitCount != 24 && header.bitCount != 32) || header.compression != 0)
    return 0;
  Surface src;
  src.bits = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  src.width = header.width;
  src.height = header.height < 0 ? -header.height : header.height;
  src.stride = BitmapStride(header.width, header.bitCount);
  src.bytesPerPixel = header.bitCount / 8;
  src.topDown = header.height < 0;
  if (width == 0 || height == 0 || widthSource == 0 || heightSource == 0) return 0;
  // The source rectangle is in the bitmap's own rows: for a bottom-up
  // bitmap ySource counts from its bottom row (the lower-left corner of
  // the rectangle), for a top-down one from its top row.
  int sy0, sh;
  Normalise(ySource, heightSource, &sy0, &sh);
  int top = src.topDown ? sy0 : src.height - sy0 - sh;
  const Axis ay = MakeAxis(y, height, heightSource < 0 ? top + sh : top, heightSource);
  if (!Copy(dest, MakeAxis(x, width, xSource, widthSource), ay, dest->stretchMode, &src, nullptr))
    return 0;
  return std::abs(heightSource);
}

}  // namespace plat
