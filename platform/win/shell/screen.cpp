// Screen and monitor geometry from the screens Qt knows.
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "../qt_bridge.h"

namespace plat {
namespace {

// The right and bottom edges are exclusive. QRect::right() would give left + width - 1, so the
// edges are added up from the size: left 0 and width 1920 give right 1920.
Rect RectOf(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

int Width(const Rect& r) { return r.right - r.left; }
int Height(const Rect& r) { return r.bottom - r.top; }

// Zero inside the rectangle, otherwise the squared distance to its nearest pixel. Since right is
// exclusive, x = 1920 beside a monitor spanning 0 to 1920 is 1 away.
long long DistanceSquared(const Rect& r, Point p) {
  long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<MonitorInfo> EnumDisplayMonitors() {
  std::vector<MonitorInfo> monitors;
  detail::RunOnGuiThread([&] {
    // Without a QGuiApplication the list stays empty, which callers must expect.
    if (!qGuiApp) return;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> all = QGuiApplication::screens();
    std::vector<QScreen*> screens(all.begin(), all.end());
    // The primary screen moves to the front and the others keep Qt's order; ScreenMetric relies on
    // finding the primary first.
    std::stable_partition(screens.begin(), screens.end(), [&](QScreen* s) { return s == primary; });
    for (QScreen* s : screens) {
      MonitorInfo m;
      m.monitor = RectOf(s->geometry());
      m.work = RectOf(s->availableGeometry());
      m.primary = s == primary;
      m.depth = s->depth();
      m.name = s->name().toStdString();
      monitors.push_back(m);
    }
  });
  return monitors;
}

Rect VirtualScreenOf(const std::vector<MonitorInfo>& monitors) {
  if (monitors.empty()) return Rect{};
  // Starts from a real monitor because an empty Rect would pull the origin into the union. A
  // 1920-wide monitor at 0 and a 1280-wide one at -1280 give left -1280 and width 3200.
  Rect all = monitors.front().monitor;
  for (const MonitorInfo& m : monitors) {
    all.left = std::min(all.left, m.monitor.left);
    all.top = std::min(all.top, m.monitor.top);
    all.right = std::max(all.right, m.monitor.right);
    all.bottom = std::max(all.bottom, m.monitor.bottom);
  }
  return all;
}

MonitorInfo MonitorFromPoint(Point point) {
  std::vector<MonitorInfo> monitors = EnumDisplayMonitors();
  if (monitors.empty()) return MonitorInfo{};
  // min_element returns the first of equals, so a tie goes to the primary monitor, then by Qt's
  // order.
  return *std::min_element(monitors.begin(), monitors.end(), [&](const MonitorInfo& a, const MonitorInfo& b) {
    return DistanceSquared(a.monitor, point) < DistanceSquared(b.monitor, point);
  });
}

int ScreenMetric(int index) {
  std::vector<MonitorInfo> monitors = EnumDisplayMonitors();
  if (monitors.empty()) return 0;
  const MonitorInfo& primary = monitors.front();
  Rect virtualScreen = VirtualScreenOf(monitors);
  switch (index) {
    case 0: return Width(primary.monitor);
    case 1: return Height(primary.monitor);
    case 16:
    case kSmCxMaximized: return Width(primary.work);
    case 17:
    case kSmCyMaximized: return Height(primary.work);
    case kSmXVirtualScreen: return virtualScreen.left;
    case kSmYVirtualScreen: return virtualScreen.top;
    case kSmCxVirtualScreen: return Width(virtualScreen);
    case kSmCyVirtualScreen: return Height(virtualScreen);
    case kSmCMonitors: return static_cast<int>(monitors.size());
    case kSmSameDisplayFormat:
      return std::all_of(monitors.begin(), monitors.end(),
                         [&](const MonitorInfo& m) { return m.depth == primary.depth; }) ? 1 : 0;
    default: return 0;
  }
}

}  // namespace plat
