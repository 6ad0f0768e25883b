// Lines, curves and filled shapes drawn with the context's pen and brush.
#include <algorithm>
#include <cmath>
#include <vector>

#include "objects.h"
#include "platform/gdi_segments.h"

namespace plat {
namespace {

using gdi::PointF;
using gdi::StrokePainter;
using gdi::Surface;
using gdi::SurfaceLock;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// The stroke of the selected pen; false for the null pen.
bool StrokeOf(const Dc* dc, gdi::Stroke* s) {
  const GdiObject* pen = dc->pen;
  if (!pen || pen->penStyle == kPenNull) return false;
  s->width = std::max(1, pen->penWidth);
  s->color = pen->color;
  // Styles apply to 1-pixel pens only; wider pens draw solid.
  if (s->width == 1) gdi::DashPatternOf(pen->penStyle, &s->dashes, &s->dashCount);
  s->opaqueGaps = dc->bkMode == kOpaque;
  s->gapColor = dc->bkColor;
  return true;
}

bool FillOf(const Dc* dc, Color* c) {
  const GdiObject* brush = dc->brush;
  if (!brush || brush->nullBrush) return false;
  *c = brush->color;
  return true;
}

bool InsideFrame(const Dc* dc) {
  return dc->pen && dc->pen->penStyle == kPenInsideFrame && dc->pen->penWidth > 1;
}

Point Clamped(int x, int y) { return {gdi::ClampCoord(x), gdi::ClampCoord(y)}; }

// The pixel-centre box of a shape given as left, top, right, bottom with
// the right column and bottom row excluded; an inside-frame pen wider than
// one pixel pulls the outline in so that the whole stroke stays inside.
bool OutlineBox(const Dc* dc, int* l, int* t, int* r, int* b) {
  if (*l > *r) std::swap(*l, *r);
  if (*t > *b) std::swap(*t, *b);
  *l = gdi::ClampCoord(*l);
  *t = gdi::ClampCoord(*t);
  *r = gdi::ClampCoord(*r);
  *b = gdi::ClampCoord(*b);
  if (*r <= *l || *b <= *t) return false;
  *r -= 1;
  *b -= 1;
  if (InsideFrame(dc)) {
    const int w = dc->pen->penWidth;
    const int nl = *l + w / 2, nt = *t + w / 2;
    const int nr = *r - (w - 1) / 2, nb = *b - (w - 1) / 2;
    *l = nl <= nr ? nl : (*l + *r) / 2;
    *r = nl <= nr ? nr : *l;
    *t = nt <= nb ? nt : (*t + *b) / 2;
    *b = nt <= nb ? nb : *t;
  }
  return true;
}

double NormalAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// 1-pixel outline pixels of the ellipse in the box whose ray angle (counter-
// clockwise on screen) lies from `from` over `sweep` (negative: clockwise),
// in drawing order.
std::vector<Point> ArcPixels(const Surface& s, int l, int t, int r, int b, double from, double sweep) {
  std::vector<Point> px = gdi::EllipseOutline(l, t, r, b, s.width, s.height);
  const double cx2 = double(l) + r, cy2 = double(t) + b;
  const bool full = std::fabs(sweep) >= kTwoPi - 1e-12;
  const double span = std::fabs(sweep);
  const double start = sweep >= 0 ? from : from + sweep;
  struct Keyed { double key; Point p; };
  std::vector<Keyed> keyed;
  keyed.reserve(px.size());
  for (const Point& p : px) {
    const double phi = std::atan2(-(2.0 * p.y - cy2), 2.0 * p.x - cx2);
    const double rel = NormalAngle(phi - start);
    if (!full && rel > span + 1e-9) continue;
    keyed.push_back({sweep >= 0 ? rel : span - rel, p});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<Point> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.p);
  return out;
}

void DrawArcPart(const Dc* dc, const Surface& s, const gdi::Stroke& st, int l, int t, int r, int b,
                 double from, double sweep) {
  StrokePainter painter(s, st);
  if (st.width == 1) {
    for (const Point& p : ArcPixels(s, l, t, r, b, from, sweep)) painter.ThinPixel(p.x, p.y);
  } else {
    const bool full = std::fabs(sweep) >= kTwoPi - 1e-12;
    painter.ChainF(gdi::EllipsePath(l, t, r, b, from, sweep), full, true);
  }
  (void)dc;
}

}  // namespace

bool MoveToEx(Dc* dc, int x, int y, Point* previous) {
  if (!gdi::IsLiveDc(dc)) return false;
  if (previous) *previous = dc->position;
  dc->position = Clamped(x, y);
  return true;
}

bool LineTo(Dc* dc, int x, int y) {
  if (!gdi::IsLiveDc(dc)) return false;
  const Point from = dc->position, to = Clamped(x, y);
  dc->position = to;
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  gdi::Stroke st;
  if (!StrokeOf(dc, &st)) return true;
  StrokePainter(lock.surface(), st).Chain({from, to}, false, false);
  lock.MarkChanged();
  return true;
}

bool DrawSegmentsOnBitmap(Bitmap* bitmap, const StrokePen& pen, const Point* ends, int pairCount) {
  if (!ends || pairCount < 0 || !gdi::IsLiveObject(bitmap) || bitmap->kind != ObjectKind::kBitmap ||
      bitmap->stock)
    return false;
  // Taken as SelectObject takes it: one drawer at a time.
  int expected = 0;
  if (!bitmap->selected.compare_exchange_strong(expected, 1)) return false;
  struct Release {
    GdiObject* b;
    ~Release() { b->selected.fetch_sub(1); }
  } release{bitmap};
  const Surface s = gdi::BitmapSurface(*bitmap);
  // What a context would stroke with: CreatePen refuses a style out of
  // range and leaves the stock black pen selected.
  const bool valid = pen.style >= kPenSolid && pen.style <= kPenInsideFrame;
  const int style = valid ? pen.style : kPenSolid;
  if (style == kPenNull || s.Empty()) return true;
  gdi::Stroke st;
  st.width = valid ? std::max(1, pen.width) : 1;
  st.color = valid ? pen.color & 0xFFFFFFu : Rgb(0, 0, 0);
  if (st.width == 1) gdi::DashPatternOf(style, &st.dashes, &st.dashCount);
  const bool thinSolid = st.width == 1 && st.dashes == nullptr;
  // Clamped, inline: a call per coordinate weighed on one-pixel segments.
  const auto clamp = [](int v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -gdi::kCoordLimit, gdi::kCoordLimit));
  };
  for (int i = 0; i < pairCount; ++i) {
    const Point a{clamp(ends[2 * i].x), clamp(ends[2 * i].y)}, b{clamp(ends[2 * i + 1].x), clamp(ends[2 * i + 1].y)};
    // A step to a neighbouring pixel, most of an arc's walk, sets its start
    // pixel alone (the end is left out), and a step that stays sets none.
    if (thinSolid && b.x - a.x >= -1 && b.x - a.x <= 1 && b.y - a.y >= -1 && b.y - a.y <= 1) {
      if ((b.x != a.x || b.y != a.y) && s.Inside(a.x, a.y)) s.Store(s.At(a.x, a.y), st.color);
      continue;
    }
    StrokePainter painter(s, st);  // the pattern restarts with every segment
    if (st.width == 1)
      painter.ThinSegment(a.x, a.y, b.x, b.y);
    else
      painter.WideSegment({double(a.x), double(a.y)}, {double(b.x), double(b.y)});
  }
  return true;
}

namespace {

bool DrawChain(Dc* dc, const Point* points, int count, bool fromCurrent, bool updateCurrent) {
  if (!gdi::IsLiveDc(dc) || !points || count < (fromCurrent ? 1 : 2)) return false;
  std::vector<Point> chain;
  chain.reserve(static_cast<std::size_t>(count) + 1);
  if (fromCurrent) chain.push_back(dc->position);
  for (int i = 0; i < count; ++i) chain.push_back(Clamped(points[i].x, points[i].y));
  if (updateCurrent) dc->position = chain.back();
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  gdi::Stroke st;
  if (!StrokeOf(dc, &st)) return true;
  StrokePainter(lock.surface(), st).Chain(chain, false, false);
  lock.MarkChanged();
  return true;
}

}  // namespace

bool Polyline(Dc* dc, const Point* points, int count) {
  return DrawChain(dc, points, count, false, false);
}

bool PolylineTo(Dc* dc, const Point* points, int count) {
  return DrawChain(dc, points, count, true, true);
}

bool Polygon(Dc* dc, const Point* points, int count) {
  if (!gdi::IsLiveDc(dc) || !points || count < 2) return false;
  std::vector<Point> chain;
  std::vector<PointF> shape;
  chain.reserve(static_cast<std::size_t>(count));
  shape.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    chain.push_back(Clamped(points[i].x, points[i].y));
    shape.push_back({double(chain.back().x), double(chain.back().y)});
  }
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  Color fill;
  if (FillOf(dc, &fill)) gdi::FillPolygon(lock.surface(), shape, fill);
  gdi::Stroke st;
  if (StrokeOf(dc, &st)) StrokePainter(lock.surface(), st).Chain(chain, true, false);
  lock.MarkChanged();
  return true;
}

bool Rectangle(Dc* dc, int left, int top, int right, int bottom) {
  if (!gdi::IsLiveDc(dc)) return false;
  int l = left, t = top, r = right, b = bottom;
  if (!OutlineBox(dc, &l, &t, &r, &b)) return true;
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  // The brush fills the inside of the outline's path: without a pen this
  // leaves the last column and row of the box empty.
  Color fill;
  if (FillOf(dc, &fill))
    gdi::FillPolygon(lock.surface(), {{double(l), double(t)}, {double(r), double(t)},
                                      {double(r), double(b)}, {double(l), double(b)}}, fill);
  gdi::Stroke st;
  if (StrokeOf(dc, &st))
    StrokePainter(lock.surface(), st).Chain({{l, t}, {r, t}, {r, b}, {l, b}}, true, false);
  lock.MarkChanged();
  return true;
}

bool Ellipse(Dc* dc, int left, int top, int right, int bottom) {
  if (!gdi::IsLiveDc(dc)) return false;
  int l = left, t = top, r = right, b = bottom;
  if (!OutlineBox(dc, &l, &t, &r, &b)) return true;
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  const Surface& s = lock.surface();
  gdi::Stroke st;
  const bool pen = StrokeOf(dc, &st);
  Color fill;
  if (FillOf(dc, &fill)) gdi::FillEllipse(s, l, t, r, b, !pen, fill);
  if (pen) DrawArcPart(dc, s, st, l, t, r, b, 0, kTwoPi);
  lock.MarkChanged();
  return true;
}

bool Arc(Dc* dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
  if (!gdi::IsLiveDc(dc)) return false;
  int l = left, t = top, r = right, b = bottom;
  if (!OutlineBox(dc, &l, &t, &r, &b)) return true;
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  gdi::Stroke st;
  if (!StrokeOf(dc, &st)) return true;
  // Ray angles counter-clockwise on screen, measured in doubled coordinates
  // so that half-pixel centres stay exact.
  const double cx2 = double(l) + r, cy2 = double(t) + b;
  const double a0 = std::atan2(-(2.0 * gdi::ClampCoord(yStart) - cy2), 2.0 * gdi::ClampCoord(xStart) - cx2);
  const double a1 = std::atan2(-(2.0 * gdi::ClampCoord(yEnd) - cy2), 2.0 * gdi::ClampCoord(xEnd) - cx2);
  double sweep = NormalAngle(a1 - a0);
  if (sweep == 0) sweep = kTwoPi;  // the same ray: the whole ellipse
  DrawArcPart(dc, lock.surface(), st, l, t, r, b, a0, sweep);
  lock.MarkChanged();
  return true;
}

bool AngleArc(Dc* dc, int x, int y, unsigned radius, float startDegrees, float sweepDegrees) {
  if (!gdi::IsLiveDc(dc) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
    return false;
  const int r = static_cast<int>(std::min<std::int64_t>(radius, gdi::kCoordLimit));
  const Point c = Clamped(x, y);
  const double start = startDegrees * kPi / 180.0;
  const double sweep = std::clamp(double(sweepDegrees), -360.0, 360.0) * kPi / 180.0;
  auto pointAt = [&](double a) {
    return Clamped(static_cast<int>(std::floor(c.x + r * std::cos(a) + 0.5)),
                   static_cast<int>(std::floor(c.y - r * std::sin(a) + 0.5)));
  };
  const Point first = pointAt(start), last = pointAt(start + sweep);
  const Point from = dc->position;
  dc->position = last;
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  gdi::Stroke st;
  if (!StrokeOf(dc, &st)) return true;
  // The line from the current position to the arc's start.
  StrokePainter(lock.surface(), st).Chain({from, first}, false, false);
  if (sweep != 0) {
    const std::int64_t l = std::int64_t{c.x} - r, t = std::int64_t{c.y} - r;
    DrawArcPart(dc, lock.surface(), st, gdi::ClampCoord(l), gdi::ClampCoord(t),
                gdi::ClampCoord(std::int64_t{c.x} + r), gdi::ClampCoord(std::int64_t{c.y} + r), start,
                sweep);
  }
  lock.MarkChanged();
  return true;
}

bool PolyBezier(Dc* dc, const Point* points, int count) {
  if (!gdi::IsLiveDc(dc) || !points || count < 4 || (count - 1) % 3 != 0) return false;
  std::vector<PointF> path;
  auto at = [&](int i) {
    const Point p = Clamped(points[i].x, points[i].y);
    return PointF{double(p.x), double(p.y)};
  };
  path.push_back(at(0));
  for (int i = 0; i + 3 < count; i += 3) gdi::FlattenCubic(at(i), at(i + 1), at(i + 2), at(i + 3), &path);
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  gdi::Stroke st;
  if (!StrokeOf(dc, &st)) return true;
  // Both end points of the chain belong to the curve.
  StrokePainter(lock.surface(), st).ChainF(path, false, true);
  lock.MarkChanged();
  return true;
}

int FillRect(Dc* dc, const Rect& rect, Brush* brush) {
  if (!gdi::IsLiveDc(dc) || !gdi::IsLiveObject(brush) || brush->kind != ObjectKind::kBrush) return 0;
  SurfaceLock lock(dc);
  if (!lock.ok()) return 0;
  if (brush->nullBrush) return 1;
  const Surface& s = lock.surface();
  const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, s.height);
  for (int y = y0; y < y1; ++y) s.Span(y, rect.left, rect.right, brush->color);
  lock.MarkChanged();
  return 1;
}

}  // namespace plat
