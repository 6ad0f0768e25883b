/*
 * Turns lines, polygons, ellipses and curves into pixels of a Surface, clipping as it goes.
 * StrokePainter splits by pen width: thin chains are rounded to whole pixels and stepped through
 * in integers by ThinSegment, wide ones become rows of solid color in WideSegment, and Chain and
 * ChainF pass a chain to each other when its width belongs to the other. Its phase_ carries the
 * dash pattern from one thin segment to the next, so segments must be drawn in chain order. Fills
 * and wide lines all end in Surface::Span, while the outline and path functions only return
 * points. Nothing here locks the surface.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace plat::gdi {

// Clamped while still 64 bits wide, so a far-off value stops at the limit instead of wrapping in
// the cast.
int ClampCoord(std::int64_t v) {
  return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// Pixels are stored blue, green, red, hence the reversed indexes. There is no range check here;
// GetPixel tests Inside first.
Color Surface::Get(int x, int y) const {
  const std::uint8_t* p = At(x, y);
  return Rgb(p[2], p[1], p[0]);
}

// Fills x0 up to but not including x1. Rows off the surface and empty or reversed ranges draw
// nothing, so callers may pass ends that lie outside.
void Surface::Span(int y, int x0, int x1, Color c) const {
  if (y < 0 || y >= height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width);
  if (x0 >= x1) return;
  std::uint8_t* p = At(x0, y);
  const std::uint8_t b = static_cast<std::uint8_t>(BlueOf(c));
  const std::uint8_t g = static_cast<std::uint8_t>(GreenOf(c));
  const std::uint8_t r = static_cast<std::uint8_t>(RedOf(c));
  const std::size_t bpp = bytesPerPixel == 4 ? 4 : 3;
  const int pixels = x1 - x0;
  // A short span (a line's) is stored pixel by pixel; a long one (a fill's)
  // gets its first pixels so, then copies of them in doubling blocks, a few
  // block copies instead of a store per byte in any build.
  const int direct = std::min(pixels, 16);
  std::uint8_t* const start = p;
  if (bpp == 4) {
    const std::uint32_t v = b | (g << 8) | (r << 16) | (std::uint32_t{fourthByte} << 24);
    for (int x = 0; x < direct; ++x, p += 4) {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
      p[3] = static_cast<std::uint8_t>(v >> 24);
    }
  } else {
    for (int x = 0; x < direct; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
  if (pixels == direct) return;
  const std::size_t bytes = static_cast<std::size_t>(pixels) * bpp;
  // The filled part is copied behind itself, so source and target do not overlap and whole pixels
  // stay aligned. With 100 pixels of 4 bytes, the first 64 bytes are followed by copies of 64, 128
  // and 144, making 400.
  for (std::size_t done = static_cast<std::size_t>(direct) * bpp; done < bytes;) {
    const std::size_t n = std::min(done, bytes - done);
    std::memcpy(start + done, start, n);
    done += n;
  }
}

// Mixes c over the pixel with weight a out of 255. Zero leaves the pixel alone, and 255 or more
// stores the color outright.
void Surface::Blend(int x, int y, Color c, unsigned a) const {
  if (!Inside(x, y) || a == 0) return;
  std::uint8_t* p = At(x, y);
  if (a >= 255) {
    Store(p, c);
    return;
  }
  const unsigned src[3] = {BlueOf(c), GreenOf(c), RedOf(c)};
  // Adding 127 rounds to nearest: 10 over 0 with a = 200 is 2000 / 255 = 7.84, and 2127 / 255
  // gives 8 where plain division would give 7.
  for (int i = 0; i < 3; ++i)
    p[i] = static_cast<std::uint8_t>((src[i] * a + p[i] * (255 - a) + 127) / 255);
  if (bytesPerPixel == 4) p[3] = fourthByte;
}

// The arrays are static, so the pointer stays valid. Each has an even count, which keeps on and
// off in step when the pattern repeats. Other styles give null and 0, and StrokePainter draws a
// stroke with null dashes solid.
void DashPatternOf(int style, const int** dashes, int* count) {
  // Run lengths of the 1-pixel styled pens: on, off, on, off, ...
  static const int kDash[] = {18, 6};
  static const int kDot[] = {3, 3};
  static const int kDashDot[] = {9, 6, 3, 6};
  static const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  *dashes = nullptr;
  *count = 0;
  switch (style) {
    case kPenDash: *dashes = kDash; *count = 2; break;
    case kPenDot: *dashes = kDot; *count = 2; break;
    case kPenDashDot: *dashes = kDashDot; *count = 4; break;
    case kPenDashDotDot: *dashes = kDashDotDot; *count = 6; break;
    default: break;
  }
}

namespace {

// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Integer division rounds toward zero: -7 / 2 is -3 with a remainder, so one is taken off to
  // reach -4. Without this, lines starting at negative coordinates would shift.
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

}  // namespace

// Looks the pattern up at phase_ without moving it; ThinPixel does the advancing. Gaps are left
// untouched unless the stroke has opaque gaps.
void StrokePainter::PatternPixel(int x, int y) {
  if (st_.dashes == nullptr) {
    s_.Put(x, y, st_.color);
    return;
  }
  Dashes dashes(st_, phase_);
  if (dashes.On())
    s_.Put(x, y, st_.color);
  else if (st_.opaqueGaps)
    s_.Put(x, y, st_.gapColor);
}

StrokePainter::Dashes::Dashes(const Stroke& stroke, long long phase)
    : dashes_(stroke.dashes), count_(stroke.dashCount) {
  long long total = 0;
  for (int i = 0; i < count_; ++i) total += dashes_[i];
  // Needs a phase of at least 0 and a pattern with a positive total. For 9, 6, 3, 6 (total 24),
  // phase 40 becomes 16; taking off 9 and 6 leaves 1, so the walk starts in the second dash with 2
  // of its 3 pixels to go.
  long long p = phase % total;
  while (p >= dashes_[run_]) p -= dashes_[run_++];
  left_ = dashes_[run_] - p;
}

void StrokePainter::Dashes::Skip(long long count) {
  // A run that is used up exactly is left at once, so Left() does not stay at 0, which would stop
  // StraightRun from making progress.
  while (count >= left_) {
    count -= left_;
    Next();
  }
  left_ -= count;
}

void StrokePainter::ThinPixel(int x, int y) {
  PatternPixel(x, y);
  ++phase_;
}

// Pixels `count` of a straight horizontal or vertical run from `p`, `step`
// bytes apart, in the pen's pattern from `phase`: the pattern is walked a
// run of dashes at a time instead of being looked up at every pixel.
void StrokePainter::StraightRun(std::uint8_t* p, std::ptrdiff_t step, std::int64_t count,
                                long long phase) {
  if (st_.dashes == nullptr) {
    StoreRun(p, step, count, st_.color);
    return;
  }
  // Uses the phase passed in, because ThinSegment has already moved phase_ past the segment.
  Dashes dashes(st_, phase);
  while (count > 0) {
    const std::int64_t n = std::min<std::int64_t>(count, dashes.Left());
    if (dashes.On())
      StoreRun(p, step, n, st_.color);
    else if (st_.opaqueGaps)
      StoreRun(p, step, n, st_.gapColor);
    p += step * n;
    count -= n;
    dashes.Skip(n);
  }
}

// Writes without any bounds check, so the run must already be clipped. The step may be negative or
// a whole row, which serves all four directions.
void StrokePainter::StoreRun(std::uint8_t* p, std::ptrdiff_t step, std::int64_t count, Color c) const {
  const auto b = static_cast<std::uint8_t>(BlueOf(c)), g = static_cast<std::uint8_t>(GreenOf(c)),
             r = static_cast<std::uint8_t>(RedOf(c));
  if (s_.bytesPerPixel == 4) {
    for (std::int64_t i = 0; i < count; ++i, p += step) p[0] = b, p[1] = g, p[2] = r, p[3] = s_.fourthByte;
  } else {
    for (std::int64_t i = 0; i < count; ++i, p += step) p[0] = b, p[1] = g, p[2] = r;
  }
}

// Draws n pixels from the first point and leaves the end point out, since the next segment starts
// with it; a joint is then drawn once and takes one place in the pattern. A segment of zero length
// draws nothing.
void StrokePainter::ThinSegment(int x0, int y0, int x1, int y1) {
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (n == 0) return;
  // Only the steps whose major coordinate lies on the surface are walked;
  // the pattern phase still counts from the segment's start.
  const int major0 = xMajor ? x0 : y0;
  const int step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int limit = xMajor ? s_.width : s_.height;
  std::int64_t first = 0, last = n - 1;
  // On a surface 100 wide, a line from x = -5 to 10 has steps 0 to 14, and the visible ones are 5
  // to 14. Going left from x = 105, the first visible step is 105 - 99 = 6.
  if (step > 0) {
    first = std::max<std::int64_t>(first, -std::int64_t{major0});
    last = std::min<std::int64_t>(last, std::int64_t{limit} - 1 - major0);
  } else {
    first = std::max<std::int64_t>(first, std::int64_t{major0} - (limit - 1));
    last = std::min<std::int64_t>(last, major0);
  }
  const long long phase = phase_;
  // Moved on before the early returns, so a segment off the surface still uses up its share of the
  // pattern and the dashes do not shift when part of a figure is clipped.
  phase_ = phase + n;
  if (first > last || s_.Empty()) return;
  const int start = static_cast<int>(major0 + first * step);
  // A horizontal or vertical segment (the sides of every rectangle and
  // ROI) keeps one minor coordinate: its pixels are one run in memory.
  if ((xMajor ? dy : dx) == 0) {
    const int minor = xMajor ? y0 : x0;
    if (minor < 0 || minor >= (xMajor ? s_.height : s_.width)) return;
    // In a bottom-up surface the next row down lies at a lower address, so the step between rows
    // is negative.
    const std::ptrdiff_t across = xMajor ? s_.bytesPerPixel : (s_.topDown ? s_.stride : -s_.stride);
    StraightRun(xMajor ? s_.At(start, minor) : s_.At(minor, start), across * step, last - first + 1,
                phase + first);
    return;
  }
  // Minor coordinate = floor(a / (2 d)) with a = 2 (base d + k num) + d,
  // d > 0; a grows by 2 step num per step, which is at most 2 d.
  const std::int64_t base = xMajor ? y0 : x0;
  std::int64_t num = xMajor ? dy : dx, d = xMajor ? dx : dy;
  // Flipping both signs keeps the slope and makes d positive, as FloorDiv requires.
  if (d < 0) {
    num = -num;
    d = -d;
  }
  // From (0,0) to (4,2), d = 4 and num = 2, so a starts at 4 and grows by 4, and dividing by 8
  // gives y = 0, 1, 1, 2. Halves go to the larger coordinate in either direction, so a line and
  // its reverse cover the same pixels apart from the end each leaves out.
  const std::int64_t a = 2 * (base * d + first * step * num) + d;
  std::int64_t q = FloorDiv(a, 2 * d), r = a - q * 2 * d;
  const std::int64_t delta = 2 * step * num;
  const int minorLimit = xMajor ? s_.height : s_.width;
  const bool solid = st_.dashes == nullptr;
  // A solid stroke must not build its walker from st_: with no runs the total would be 0, and the
  // modulo in the constructor would divide by it.
  Dashes dashes = solid ? Dashes() : Dashes(st_, phase + first);
  int major = start;
  for (std::int64_t i = first; i <= last; ++i, major += step) {
    // Only the major coordinate was clipped beforehand, so the minor one is tested at each step.
    // The pattern advances whether or not the pixel is visible.
    if (q >= 0 && q < minorLimit) {
      const int minor = static_cast<int>(q);
      std::uint8_t* p = xMajor ? s_.At(major, minor) : s_.At(minor, major);
      if (solid || dashes.On())
        s_.Store(p, st_.color);
      else if (st_.opaqueGaps)
        s_.Store(p, st_.gapColor);
    }
    if (!solid) dashes.Skip(1);
    r += delta;
    if (r >= 2 * d) {
      r -= 2 * d;
      ++q;
    } else if (r < 0) {
      r += 2 * d;
      --q;
    }
  }
}

// Covers the pixels closer than half the width to the segment, which gives round ends. The shape
// is convex, so each row needs just one interval: the union of both end discs and the straight
// body.
void StrokePainter::WideSegment(PointF a, PointF b) {
  const double r = st_.width / 2.0;
  // An even width has no middle pixel, so the line moves half a pixel up and left. At width 2 and
  // y = 10 the center becomes 9.5, and rows 9 and 10 are within 1 of it; at 10, only row 10 would
  // be.
  if (st_.width % 2 == 0) {
    a.x -= 0.5; a.y -= 0.5; b.x -= 0.5; b.y -= 0.5;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  const int yFirst = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r)));
  const int yLast = std::min(s_.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r)));
  for (int y = yFirst; y <= yLast; ++y) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    auto disc = [&](const PointF& c) {
      const double ey = y - c.y;
      if (std::fabs(ey) >= r) return;
      const double half = std::sqrt(r * r - ey * ey);
      lo = std::min(lo, c.x - half);
      hi = std::max(hi, c.x + half);
    };
    disc(a);
    disc(b);
    if (len2 > 0) {
      const double ey = y - a.y;
      // The body is where two bands overlap, one between the ends and one along the line, each
      // giving an x interval on this row. For a vertical or horizontal segment one of the tests no
      // longer depends on x, so it accepts or rejects the whole row through `empty`.
      double sLo = -HUGE_VAL, sHi = HUGE_VAL;
      bool empty = false;
      // 0 <= projection parameter <= 1
      if (dx != 0) {
        const double x0 = a.x - ey * dy / dx, x1 = x0 + len2 / dx;
        sLo = std::max(sLo, std::min(x0, x1));
        sHi = std::min(sHi, std::max(x0, x1));
      } else {
        const double t = ey * dy / len2;
        empty = t < 0 || t > 1;
      }
      // distance from the line below r
      if (dy != 0) {
        const double x0 = a.x + (ey * dx - r * len) / dy, x1 = a.x + (ey * dx + r * len) / dy;
        sLo = std::max(sLo, std::min(x0, x1));
        sHi = std::min(sHi, std::max(x0, x1));
      } else {
        empty = empty || std::fabs(ey * dx) >= r * len;
      }
      if (!empty && sLo < sHi) {
        lo = std::min(lo, sLo);
        hi = std::max(hi, sHi);
      }
    }
    // Also skips rows nothing touched, where lo is still infinite.
    if (lo >= hi) continue;
    // Keeps only pixels strictly inside: from lo = 8 to hi = 12 that is 9 to 11. The limits of -1
    // and the width come before the casts, so huge values fit an int, and Span clips the rest.
    const double xa = std::max(std::floor(lo) + 1, -1.0);
    const double xb = std::min(std::ceil(hi) - 1, static_cast<double>(s_.width));
    if (xa <= xb) s_.Span(y, static_cast<int>(xa), static_cast<int>(xb) + 1, st_.color);
  }
}

void StrokePainter::Chain(const std::vector<Point>& points, bool closed, bool includeLast) {
  if (points.empty()) return;
  if (st_.width > 1) {
    std::vector<PointF> f;
    f.reserve(points.size());
    for (const Point& p : points) f.push_back({double(p.x), double(p.y)});
    ChainF(f, closed, includeLast);
    return;
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    ThinSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  // Segments omit their end point. A closed chain needs no extra pixel, as its last side runs back
  // to the first; an open one gets its final pixel only with includeLast. A single point falls
  // through to that case even when closed.
  if (closed && points.size() > 1)
    ThinSegment(points.back().x, points.back().y, points[0].x, points[0].y);
  else if (includeLast)
    ThinPixel(points.back().x, points.back().y);
}

void StrokePainter::ChainF(const std::vector<PointF>& points, bool closed, bool includeLast) {
  if (points.empty()) return;
  if (st_.width <= 1) {
    std::vector<Point> p;
    p.reserve(points.size());
    for (const PointF& f : points) {
      // Rounds to nearest with halves upward, so 2.5 becomes 3 and -2.5 becomes -2, where llround
      // alone would give -3. Points that land on the same pixel as the one before are merged.
      const Point q{ClampCoord(std::llround(std::floor(f.x + 0.5))),
                    ClampCoord(std::llround(std::floor(f.y + 0.5)))};
      if (p.empty() || p.back().x != q.x || p.back().y != q.y) p.push_back(q);
    }
    if (closed && p.size() > 1 && p.back().x == p[0].x && p.back().y == p[0].y) p.pop_back();
    Chain(p, closed, includeLast);
    return;
  }
  // A segment with equal ends has no body and comes out as one disc. For wide pens includeLast
  // makes no difference, since the round end covers the last point anyway.
  if (points.size() == 1) {
    WideSegment(points[0], points[0]);
    return;
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i) WideSegment(points[i], points[i + 1]);
  if (closed) WideSegment(points.back(), points[0]);
}

// Goes down row by row, sorts where the edges cross the row and fills between pairs of crossings,
// so areas covered twice stay empty (even-odd rule). The last point is joined to the first.
void FillPolygon(const Surface& s, const std::vector<PointF>& points, Color c) {
  struct Edge { double xa, ya, xb, yb; int first, last; };
  std::vector<Edge> edges;
  const std::size_t n = points.size();
  if (n < 3) return;
  edges.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    PointF a = points[i], b = points[(i + 1) % n];
    // Horizontal edges add no crossing. The others own their top row but not their bottom one, so
    // a corner between two stacked edges counts once and crossings stay paired. A square from
    // (0,0) to (4,4) fills rows and columns 0 to 3.
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    // Rows y with a.y <= y < b.y.
    const double f = std::max(std::ceil(a.y), 0.0);
    const double l = std::min(std::ceil(b.y) - 1, static_cast<double>(s.height - 1));
    if (f > l) continue;
    edges.push_back({a.x, a.y, b.x, b.y, static_cast<int>(f), static_cast<int>(l)});
  }
  if (edges.empty()) return;
  // Ordered by first row, so edges join the active list by simply advancing `next`.
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.first < q.first; });
  std::vector<const Edge*> active;
  std::vector<double> xs;
  std::size_t next = 0;
  int y = edges[0].first;
  while (y < s.height && (next < edges.size() || !active.empty())) {
    // With no edge active, jumps straight to the row where the next one starts.
    if (active.empty() && next < edges.size()) y = std::max(y, edges[next].first);
    while (next < edges.size() && edges[next].first <= y) active.push_back(&edges[next++]);
    xs.clear();
    for (const Edge* e : active)
      xs.push_back(e->xa + (y - e->ya) * (e->xb - e->xa) / (e->yb - e->ya));
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double x0 = std::max(std::ceil(xs[i]), -1.0);
      const double x1 = std::min(std::ceil(xs[i + 1]), static_cast<double>(s.width));
      if (x0 < x1) s.Span(y, static_cast<int>(x0), static_cast<int>(x1), c);
    }
    // An edge whose last row is this one must go before the next row, where it would add a
    // crossing beyond its end.
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->last <= y; }),
                 active.end());
    ++y;
  }
}

namespace {

// Nearest value of the parity p (0 or 1) to v, within [p, limit].
std::int64_t NearestWithParity(double v, int p, std::int64_t limit) {
  // With p = 1, 4.2 gives 5; with p = 0 it gives 4. The parity must match that of the doubled
  // center, or halving their sum would not land on a whole pixel.
  const std::int64_t k = 2 * static_cast<std::int64_t>(std::floor((v - p) / 2 + 0.5)) + p;
  return std::clamp<std::int64_t>(k, p, std::max<std::int64_t>(p, limit));
}

// Calls f(k) for every k in [lo, hi] that also lies in one of the two
// ranges of offsets whose mirrored pixels centre2 / 2 +- k / 2 fall inside
// [0, clip) (doubled coordinates, step 2).
template <typename F>
void ForVisibleOffsets(std::int64_t lo, std::int64_t hi, std::int64_t centre2, int clip, F f) {
  if (clip <= 0) {
    for (std::int64_t k = lo; k <= hi; k += 2) f(k);
    return;
  }
  // pixel (centre2 + k) / 2 in [0, clip)  <=>  k in [-centre2, 2 clip - 2 - centre2]
  // pixel (centre2 - k) / 2 in [0, clip)  <=>  k in [centre2 - 2 clip + 2, centre2]
  std::int64_t ranges[2][2] = {{-centre2, 2 * std::int64_t{clip} - 2 - centre2},
                               {centre2 - 2 * std::int64_t{clip} + 2, centre2}};
  // With the ranges in order, `next` keeps an offset lying in both from being visited twice. For
  // center 20, clip 8 and offsets 0 to 20, the ranges are -20 to -6 and 6 to 20, so only 6 to 20
  // are visited.
  if (ranges[0][0] > ranges[1][0]) std::swap(ranges[0], ranges[1]);
  std::int64_t next = lo;  // smallest offset not visited yet, parity of lo
  for (auto& r : ranges) {
    std::int64_t a = std::max(next, r[0]);
    // A range may start on the wrong parity; moving up by one returns to the sequence of lo.
    if (((a - lo) % 2 + 2) % 2 != 0) ++a;
    const std::int64_t b = std::min(hi, r[1]);
    for (std::int64_t k = a; k <= b; k += 2) {
      f(k);
      next = k + 2;
    }
  }
}

}  // namespace

// The box includes its right and bottom pixels. A clipW of 0 or less turns clipping off; otherwise
// both clip sizes apply. The result is sorted by row and then column, without duplicates.
std::vector<Point> EllipseOutline(int left, int top, int right, int bottom, int clipW, int clipH) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  std::vector<Point> out;
  const std::int64_t w = std::int64_t{right} - left, h = std::int64_t{bottom} - top;
  // The center is kept doubled to stay whole: a box from 0 to 5 has its center at 2.5, held as 5.
  // Offsets are then odd, and 1 gives pixels 3 and 2.
  const std::int64_t cx2 = std::int64_t{left} + right, cy2 = std::int64_t{top} + bottom;
  auto inClip = [&](std::int64_t x, std::int64_t y) {
    return clipW <= 0 || (x >= 0 && y >= 0 && x < clipW && y < clipH);
  };
  if (w <= 1 || h <= 1) {
    // Too thin for a curve: the outline is the whole box.
    const std::int64_t x0 = clipW > 0 ? std::max<std::int64_t>(left, 0) : left;
    const std::int64_t x1 = clipW > 0 ? std::min<std::int64_t>(right, clipW - 1) : right;
    const std::int64_t y0 = clipW > 0 ? std::max<std::int64_t>(top, 0) : top;
    const std::int64_t y1 = clipW > 0 ? std::min<std::int64_t>(bottom, clipH - 1) : bottom;
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x) out.push_back({int(x), int(y)});
    return out;
  }
  const int px = static_cast<int>(w % 2), py = static_cast<int>(h % 2);
  const double W = double(w), H = double(h);
  const double diag = std::sqrt(W * W + H * H);
  // One quadrant is computed and mirrored into the other three. At an offset of 0 the mirrors
  // coincide, and the duplicates are removed at the end.
  auto add4 = [&](std::int64_t X, std::int64_t Y) {
    const std::int64_t xs[2] = {(cx2 + X) / 2, (cx2 - X) / 2};
    const std::int64_t ys[2] = {(cy2 + Y) / 2, (cy2 - Y) / 2};
    for (std::int64_t x : xs)
      for (std::int64_t y : ys)
        if (inClip(x, y)) out.push_back({int(x), int(y)});
  };
  // Flat part: one pixel per column, up to where the slope reaches 1.
  const double xSplit = W * W / diag;
  // Stepping by column beyond this point would leave gaps, so the steep part steps by row. For W =
  // H = 10 the split is 7.07: offsets 0 to 6 are walked, and offset 4 gives 9.17, taken to 10.
  const std::int64_t xHi = std::max<std::int64_t>(px, static_cast<std::int64_t>(std::floor(xSplit)));
  ForVisibleOffsets(px, std::min<std::int64_t>(xHi, w), cx2, clipW, [&](std::int64_t X) {
    const double y = H * std::sqrt(std::max(0.0, 1.0 - (X / W) * (X / W)));
    add4(X, NearestWithParity(y, py, h));
  });
  // Steep part: one pixel per row.
  const double ySplit = H * H / diag;
  const std::int64_t yHi = std::max<std::int64_t>(py, static_cast<std::int64_t>(std::floor(ySplit)));
  ForVisibleOffsets(py, std::min<std::int64_t>(yHi, h), cy2, clipH, [&](std::int64_t Y) {
    const double x = W * std::sqrt(std::max(0.0, 1.0 - (Y / H) * (Y / H)));
    add4(NearestWithParity(x, px, w), Y);
  });
  std::sort(out.begin(), out.end(), [](const Point& a, const Point& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  out.erase(std::unique(out.begin(), out.end(), [](const Point& a, const Point& b) {
              return a.x == b.x && a.y == b.y;
            }),
            out.end());
  return out;
}

// Fills each row between the two sides of the ellipse; `inclusive` decides whether pixels exactly
// on the edge belong to it.
void FillEllipse(const Surface& s, int left, int top, int right, int bottom, bool inclusive, Color c) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const std::int64_t cx2 = std::int64_t{left} + right, cy2 = std::int64_t{top} + bottom;
  const double W = double(right) - left, H = double(bottom) - top;
  const int y0 = std::max(top, 0), y1 = std::min(bottom, s.height - 1);
  for (int y = y0; y <= y1; ++y) {
    const double Y = double(2 * std::int64_t{y} - cy2);
    // A box of zero height would divide by zero; its single row counts as the widest one.
    double q = H > 0 ? 1.0 - (Y / H) * (Y / H) : (Y == 0 ? 1.0 : -1.0);
    if (q < 0 || (!inclusive && q <= 0)) continue;
    const double xmax = W * std::sqrt(q);  // doubled half-width
    // pixels with |2x - cx2| < xmax (or <=)
    const double edge = (double(cx2) - xmax) / 2;
    // In the middle row of a box from 0 to 4, the edge is at 0: inclusive starts there and ends at
    // 4, exclusive covers 1 to 3.
    std::int64_t xlo = inclusive ? static_cast<std::int64_t>(std::ceil(edge))
                                 : static_cast<std::int64_t>(std::floor(edge)) + 1;
    // Mirrored from the unclipped left end, so this must come before the clamp below or the right
    // side would move too.
    const std::int64_t xhi = cx2 - xlo;
    if (xlo > xhi) continue;
    xlo = std::max<std::int64_t>(xlo, -1);
    s.Span(y, static_cast<int>(xlo),
           static_cast<int>(std::min<std::int64_t>(xhi + 1, s.width)), c);
  }
}

// Returns points along an arc, both ends included. Angles are in radians; y is subtracted, so
// positive sweeps run counterclockwise on a surface whose y grows downward.
std::vector<PointF> EllipsePath(int left, int top, int right, int bottom, double from, double sweep) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
  const double a = (double(right) - left) / 2, b = (double(bottom) - top) / 2;
  constexpr double kTwoPi = 6.283185307179586;
  // Ellipse parameter of the point on a ray.
  auto param = [&](double ray) { return std::atan2(a * std::sin(ray), b * std::cos(ray)); };
  // Angles are given as rays from the center, which differ from the ellipse's own parameter unless
  // it is a circle: with a = 2 and b = 1, the 45 degree ray meets the curve at parameter 63.4
  // degrees.
  const double t0 = param(from);
  double delta;
  // A full turn needs its own case, since both ends have the same parameter and the difference
  // would come out near 0.
  if (std::fabs(sweep) >= kTwoPi) {
    delta = sweep > 0 ? kTwoPi : -kTwoPi;
  } else {
    const double t1 = param(from + sweep);
    // atan2 jumps at 180 degrees, so the difference may have the wrong sign. On a circle, 170
    // degrees plus a sweep of 20 gives -170 - 170 = -340, and adding a turn restores 20.
    delta = std::fmod(t1 - t0, kTwoPi);
    if (sweep >= 0 && delta < 0) delta += kTwoPi;
    if (sweep < 0 && delta > 0) delta -= kTwoPi;
  }
  // About one step per pixel of arc at the larger radius, with at least 1 and at most 2^20.
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(delta) * std::max(a, b))), 1, 1 << 20);
  std::vector<PointF> pts;
  pts.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + delta * i / n;
    pts.push_back({cx + a * std::cos(t), cy - b * std::sin(t)});
  }
  return pts;
}

// Appends points after p0 but not p0 itself, so the caller puts in the start and joined curves do
// not repeat their shared point.
void FlattenCubic(PointF p0, PointF p1, PointF p2, PointF p3, std::vector<PointF>* out) {
  auto dist = [](PointF u, PointF v) { return std::hypot(u.x - v.x, u.y - v.y); };
  const double len = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
  // The control polygon is at least as long as the curve, so steps average 1.5 pixels or less
  // until the cap of 65536; a length of 30 gives 20 steps.
  const int n = std::clamp(static_cast<int>(std::ceil(len / 1.5)), 1, 1 << 16);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out->push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                    b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
  }
}

}  // namespace plat::gdi
