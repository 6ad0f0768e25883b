// Strokes of many short segments drawn without a device context: beside
// gdi.h so that the many users of that header do not depend on it.
#pragma once

#include "platform/gdi.h"

namespace plat {

// Many short strokes drawn straight onto a bitmap, without a device
// context, pen object or current position: for each pair (ends[2i],
// ends[2i + 1]) exactly the pixels that MoveToEx to the first and LineTo
// the second draw on a memory context holding the bitmap, with the pen
// CreatePen(style, width, color) (a style it refuses leaves the stock black
// pen) and a transparent background; each segment restarts the pen's
// pattern. The bitmap is held as a context holds it while drawing: false,
// with nothing drawn, when it is no live bitmap or a context holds it.
struct StrokePen {
  int style = 0;
  int width = 1;
  Color color = 0;
};
bool DrawSegmentsOnBitmap(Bitmap* bitmap, const StrokePen& pen, const Point* ends, int pairCount);

}  // namespace plat
