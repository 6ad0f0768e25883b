// Copies between contexts, one to one or stretched.
//
// A copy runs in two steps: the source pixels for every destination pixel
// are gathered under the source's lock, then written under the
// destination's lock. So no two surface locks are ever held together
// (windows may copy to each other from different threads) and a copy within
// one surface may overlap.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "objects.h"

namespace plat {
namespace {

using gdi::Surface;
using gdi::SurfaceLock;

struct Gathered {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // destination pixels covered
  std::vector<Color> pixels;
  std::vector<std::uint8_t> present;  // 0 where the source pixel lies off its surface
};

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

bool Gather(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, int mode,
            Gathered* g) {
  const int x0 = std::max(ax.dst0, 0), x1 = std::min<std::int64_t>(std::int64_t{ax.dst0} + ax.dstLen, dstW);
  const int y0 = std::max(ay.dst0, 0), y1 = std::min<std::int64_t>(std::int64_t{ay.dst0} + ay.dstLen, dstH);
  g->x0 = x0;
  g->y0 = y0;
  g->w = std::max(0, x1 - x0);
  g->h = std::max(0, y1 - y0);
  if (g->w == 0 || g->h == 0) return true;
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
  return true;
}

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

bool DestSize(Dc* dest, int* w, int* h) {
  SurfaceLock lock(dest);
  if (!lock.ok()) return false;
  *w = lock.surface().width;
  *h = lock.surface().height;
  return true;
}

// A one-to-one copy, the common case (every frame of live video is one):
// whole rows move as bytes, in the same two steps under the two locks.
struct GatheredRows {
  int x0 = 0, y0 = 0, w = 0, h = 0;  // destination rectangle written
  std::vector<std::uint8_t> bgr;     // w * h pixels, three bytes each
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

void GatherRows(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, GatheredRows* g) {
  int x1, y1;
  ClipOneToOne(ax, dstW, src.width, &g->x0, &x1);
  ClipOneToOne(ay, dstH, src.height, &g->y0, &y1);
  g->w = x1 - g->x0;
  g->h = y1 - g->y0;
  if (g->w == 0 || g->h == 0) return;
  g->bgr.resize(static_cast<std::size_t>(g->w) * g->h * 3);
  const int sx = g->x0 - ax.dst0 + ax.src0;
  for (int j = 0; j < g->h; ++j) {
    const std::uint8_t* in = src.At(sx, g->y0 - ay.dst0 + ay.src0 + j);
    std::uint8_t* out = &g->bgr[static_cast<std::size_t>(j) * g->w * 3];
    if (src.bytesPerPixel == 3) {
      std::copy(in, in + static_cast<std::size_t>(g->w) * 3, out);
    } else {
      for (int i = 0; i < g->w; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    }
  }
}

// Clipped to the destination as it is now: it may have been re-created
// smaller since its size was read.
void ScatterRows(const Surface& dst, const GatheredRows& g) {
  const int w = std::min(g.w, dst.width - g.x0), h = std::min(g.h, dst.height - g.y0);
  for (int j = 0; j < h; ++j) {
    const std::uint8_t* in = &g.bgr[static_cast<std::size_t>(j) * g.w * 3];
    std::uint8_t* out = dst.At(g.x0, g.y0 + j);
    if (dst.bytesPerPixel == 3) {
      std::copy(in, in + static_cast<std::size_t>(std::max(w, 0)) * 3, out);
    } else {
      for (int i = 0; i < w; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = dst.fourthByte;
      }
    }
  }
}

// A stretch that takes each destination pixel from its nearest source cell
// (colour on colour, or any enlargement), when every cell it takes lies on
// the source: rows gathered through a table of source columns. False when
// a cell lies off the source; the pixel-by-pixel gather then decides.
bool GatherNearest(const Surface& src, int dstW, int dstH, const Axis& ax, const Axis& ay, GatheredRows* g) {
  const int x0 = std::max(ax.dst0, 0), x1 = std::min<std::int64_t>(std::int64_t{ax.dst0} + ax.dstLen, dstW);
  const int y0 = std::max(ay.dst0, 0), y1 = std::min<std::int64_t>(std::int64_t{ay.dst0} + ay.dstLen, dstH);
  g->x0 = x0;
  g->y0 = y0;
  g->w = std::max(0, x1 - x0);
  g->h = std::max(0, y1 - y0);
  if (g->w == 0 || g->h == 0) return true;
  std::vector<std::ptrdiff_t> column(g->w);
  for (int i = 0; i < g->w; ++i) {
    int lo, hi;
    const int cx = SourceCells(ax, x0 - ax.dst0 + i, &lo, &hi);
    if (cx < 0 || cx >= src.width) return false;
    column[i] = static_cast<std::ptrdiff_t>(cx) * src.bytesPerPixel;
  }
  std::vector<int> row(g->h);
  for (int j = 0; j < g->h; ++j) {
    int lo, hi;
    row[j] = SourceCells(ay, y0 - ay.dst0 + j, &lo, &hi);
    if (row[j] < 0 || row[j] >= src.height) return false;
  }
  g->bgr.resize(static_cast<std::size_t>(g->w) * g->h * 3);
  for (int j = 0; j < g->h; ++j) {
    const std::uint8_t* in = src.Row(row[j]);
    std::uint8_t* out = &g->bgr[static_cast<std::size_t>(j) * g->w * 3];
    for (int i = 0; i < g->w; ++i, out += 3) {
      const std::uint8_t* p = in + column[i];
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
    }
  }
  return true;
}

// Any copy: every destination pixel gathered on its own.
bool CopyByPixels(Dc* dest, const Axis& ax, const Axis& ay, int mode, const Surface* rawSource, Dc* source, int dw,
                  int dh) {
  Gathered g;
  if (rawSource) {
    Gather(*rawSource, dw, dh, ax, ay, mode, &g);
  } else {
    SurfaceLock lock(source);
    if (!lock.ok()) return false;
    Gather(lock.surface(), dw, dh, ax, ay, mode, &g);
  }
  if (g.w == 0 || g.h == 0) return true;
  SurfaceLock lock(dest);
  if (!lock.ok()) return false;
  Scatter(lock.surface(), g);
  lock.MarkChanged();
  return true;
}

bool Copy(Dc* dest, const Axis& ax, const Axis& ay, int mode, const Surface* rawSource, Dc* source) {
  int dw = 0, dh = 0;
  if (!DestSize(dest, &dw, &dh)) return false;
  const bool nearest = mode == kColorOnColor || (ax.srcLen <= ax.dstLen && ay.srcLen <= ay.dstLen);
  if (OneToOne(ax, ay) || nearest) {
    GatheredRows rows;
    bool gathered = true;
    auto gather = [&](const Surface& src) {
      if (OneToOne(ax, ay)) GatherRows(src, dw, dh, ax, ay, &rows);
      else gathered = GatherNearest(src, dw, dh, ax, ay, &rows);
    };
    if (rawSource) {
      gather(*rawSource);
    } else {
      SurfaceLock lock(source);
      if (!lock.ok()) return false;
      gather(lock.surface());
    }
    if (!gathered) return CopyByPixels(dest, ax, ay, mode, rawSource, source, dw, dh);
    if (rows.w == 0 || rows.h == 0) return true;
    SurfaceLock lock(dest);
    if (!lock.ok()) return false;
    ScatterRows(lock.surface(), rows);
    lock.MarkChanged();
    return true;
  }
  return CopyByPixels(dest, ax, ay, mode, rawSource, source, dw, dh);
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
