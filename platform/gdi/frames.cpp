// Focus rectangles and brush frames.
#include <algorithm>

#include "objects.h"
#include "platform/uidraw.h"

namespace plat {
namespace {

// Calls put(x, y) once for every pixel of the 1-pixel border of r clipped
// to the surface (corners once, thin rectangles without doubling).
template <class Put>
void ForEachBorderPixel(const gdi::Surface& s, const Rect& r, Put put) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int l = std::max(r.left, 0), t = std::max(r.top, 0);
  const int rr = std::min(r.right, s.width), bb = std::min(r.bottom, s.height);
  const int last = r.right - 1, bottom = r.bottom - 1;
  for (int y = t; y < bb; ++y) {
    if (y == r.top || y == bottom) {
      for (int x = l; x < rr; ++x) put(x, y);
    } else {
      if (r.left >= 0 && r.left < s.width) put(r.left, y);
      if (last != r.left && last >= 0 && last < s.width) put(last, y);
    }
  }
}

}  // namespace

bool DrawFocusRect(Dc* dc, const Rect& rect) {
  if (!gdi::IsLiveDc(dc)) return false;
  gdi::SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  const gdi::Surface& s = lock.surface();
  // The dotted pattern is fixed to the surface (x + y even), not to the
  // rectangle, so overlapping focus frames stay in step and undo cleanly.
  ForEachBorderPixel(s, rect, [&](int x, int y) {
    if (((x + y) & 1) == 0) s.Put(x, y, s.Get(x, y) ^ 0xFFFFFFu);
  });
  lock.MarkChanged();
  return true;
}

int FrameRect(Dc* dc, const Rect& rect, Brush* brush) {
  if (!gdi::IsLiveDc(dc) || !gdi::IsLiveObject(brush) || brush->kind != ObjectKind::kBrush) return 0;
  gdi::SurfaceLock lock(dc);
  if (!lock.ok()) return 0;
  if (brush->nullBrush) return 1;
  const gdi::Surface& s = lock.surface();
  ForEachBorderPixel(s, rect, [&](int x, int y) { s.Put(x, y, brush->color); });
  lock.MarkChanged();
  return 1;
}

}  // namespace plat
