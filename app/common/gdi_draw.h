// Plain drawing on a device context with its current pen and brush, for
// overlays that draw with the graphics interface rather than into images.
#pragma once

#include "platform/gdi.h"

namespace app {

// An arc around the truncated centre from `start` sweeping to `end`
// (degrees, counter-clockwise), starting with a move to its first point.
void Gdi_DrawArc(plat::Dc* dc, float cx, float cy, float radius, float start, float end);
// A polygon of the four corners: outlined with the pen, filled with the brush.
void Gdi_FillRectangle(plat::Dc* dc, int x1, int y1, int x2, int y2);
void Gdi_DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2);
// The outline as four segments, (x1, y1) → (x2, y1) → (x2, y2) → (x1, y2) → back.
void Gdi_DrawRectangle(plat::Dc* dc, int x1, int y1, int x2, int y2);
void Gdi_DrawTriangle(plat::Dc* dc, const plat::Point points[3]);

}  // namespace app
