// Screen and monitor geometry: the virtual screen that spans every monitor,
// each monitor's rectangle and work area (the part not taken by panels and
// docks), in the desktop coordinates windows are placed in. Monitors are
// listed primary first, then in the desktop's order.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"

namespace plat {

// Metric indexes of the screen and monitor geometry (the general ones,
// kSmCxScreen and the like, are in window.h).
constexpr int kSmCxMaximized = 61;        // a maximised window on the primary
constexpr int kSmCyMaximized = 62;        //   monitor: its work area
constexpr int kSmXVirtualScreen = 76;     // virtual screen left
constexpr int kSmYVirtualScreen = 77;     // virtual screen top
constexpr int kSmCxVirtualScreen = 78;    // virtual screen width
constexpr int kSmCyVirtualScreen = 79;    // virtual screen height
constexpr int kSmCMonitors = 80;          // monitor count
constexpr int kSmSameDisplayFormat = 81;  // 1 when all monitors have the same depth

// The screen metrics: 0 and 1 (primary monitor size), 16 and 17 (primary
// work area size) and the indexes above; 0 for any other index.
int ScreenMetric(int index);

struct MonitorInfo {
  Rect monitor;       // the whole monitor
  Rect work;          // its work area
  bool primary = false;
  int depth = 24;     // bits per pixel
  std::string name;
};

std::vector<MonitorInfo> EnumDisplayMonitors();

// The monitor holding the point, or the nearest one when none does.
MonitorInfo MonitorFromPoint(Point point);

// The smallest rectangle that holds every monitor (empty for none).
Rect VirtualScreenOf(const std::vector<MonitorInfo>& monitors);

}  // namespace plat
