/*
 * Turns corners, centres and angles into calls on a device context. Lines, outlines and arcs first
 * move the current position, because LineTo and AngleArc draw on from it; filled shapes go to
 * Polygon, which closes them itself.
 */
#include "common/gdi_draw.h"

#include <cmath>

namespace app {

void Gdi_DrawArc(plat::Dc* dc, float cx, float cy, float radius, float start, float end) {
  const float toRadians = 3.1415927f / 180.0f;
  int x = static_cast<int>(cx + std::cos(start * toRadians) * radius);
  // Subtracted because y grows downwards on the device.
  int y = static_cast<int>(cy - std::sin(start * toRadians) * radius);
  plat::MoveToEx(dc, x, y, nullptr);
  float sweep = end - start;
  // Handles an arc across zero: 350 to 10 gives -340, so the sweep becomes 10 + 360 - 350 = 20.
  if (sweep < 0) sweep = end + 360.0f - start;
  plat::AngleArc(dc, static_cast<int>(cx), static_cast<int>(cy), static_cast<unsigned>(static_cast<int>(radius)), start,
                 sweep);
}

void Gdi_FillRectangle(plat::Dc* dc, int x1, int y1, int x2, int y2) {
  const plat::Point corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  plat::Polygon(dc, corners, 4);
}

void Gdi_DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2) {
  plat::MoveToEx(dc, x1, y1, nullptr);
  plat::LineTo(dc, x2, y2);
}

void Gdi_DrawRectangle(plat::Dc* dc, int x1, int y1, int x2, int y2) {
  plat::MoveToEx(dc, x1, y1, nullptr);
  plat::LineTo(dc, x2, y1);
  plat::LineTo(dc, x2, y2);
  plat::LineTo(dc, x1, y2);
  plat::LineTo(dc, x1, y1);
}

void Gdi_DrawTriangle(plat::Dc* dc, const plat::Point points[3]) { plat::Polygon(dc, points, 3); }

}  // namespace app
