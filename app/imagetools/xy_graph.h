// A complete line chart of one or more series drawn into a device context:
// background, centred title, axis captions, axes with numbered ticks and one
// polyline per series. It is drawn off-screen and copied in one blit, so a
// window repaints it without flicker. No state between calls.
#pragma once

#include <string>
#include <vector>

#include "nxr/types.h"
#include "platform/gdi.h"

namespace app {

struct XYSeries {
  const float* x = nullptr;
  const float* y = nullptr;
  int count = 0;
  RgbColor color{255, 255, 255};
};

struct XYGraph {
  int width = 0, height = 0;
  RgbColor background{0, 0, 0}, axes{192, 192, 192}, titleColor{255, 255, 255};
  std::string title, xLabel, yLabel;
  int titleHeight = 18, xLabelHeight = 16, yLabelHeight = 16, xTickHeight = 16, yTickHeight = 16;
  std::vector<XYSeries> series;  // none: the background only
  bool fixedY = false;
  float yMin = 0, yMax = 0;
  bool fixedX = false;
  float xMin = 0, xMax = 0;
  bool customXTicks = false;
  int xIntervals = 6;
  bool fixedXDecimals = false;
  int xDecimals = 0;
  bool fixedYDecimals = false;
  int yDecimals = 0;
};

// Where the chart put things, for callers and tests that check them.
struct XYGraphLayout {
  int top = 0, bottom = 0, left = 0, right = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::vector<std::string> xTicks, yTicks;
};

XYGraphLayout XYGraph_Draw(plat::Dc* target, const XYGraph& graph);

// The tick-number format for an axis span (or the fixed decimals).
std::string XYGraph_FormatTick(double value, double span, bool fixedDecimals, int decimals);

}  // namespace app
