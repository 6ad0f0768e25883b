// Monitors and the virtual screen that spans them.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/window.h"

namespace plat {
namespace {

// Checks the monitor list, the screen metrics and the lookup by point against each other on
// whatever monitors the machine has, then the spanning rectangle on made-up layouts. The first
// test calls InitWindowing before asking for monitors, and uses Inside, which counts shared edges
// as inside, for work areas and for the virtual screen. The second hands its own lists to
// VirtualScreenOf, so its results do not depend on the machine.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(ScreenTest, MetricsAgreeWithTheMonitorList) {
  InitWindowing();
  std::vector<MonitorInfo> monitors = EnumDisplayMonitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_TRUE(monitors.front().primary);
  // The metrics give an origin and a size, so right and bottom are sums; the origin is not 0 when
  // a monitor lies left of or above the primary one.
  Rect all{ScreenMetric(kSmXVirtualScreen), ScreenMetric(kSmYVirtualScreen),
           ScreenMetric(kSmXVirtualScreen) + ScreenMetric(kSmCxVirtualScreen),
           ScreenMetric(kSmYVirtualScreen) + ScreenMetric(kSmCyVirtualScreen)};
  for (const MonitorInfo& m : monitors) {
    EXPECT_GT(m.monitor.right, m.monitor.left);
    EXPECT_TRUE(Inside(m.work, m.monitor));
    EXPECT_TRUE(Inside(m.monitor, all));
  }
  EXPECT_EQ(ScreenMetric(kSmCMonitors), static_cast<int>(monitors.size()));
  // Metric 0 is the width of the primary monitor, which the check above has shown to be the first
  // in the list.
  EXPECT_EQ(ScreenMetric(0), monitors[0].monitor.right - monitors[0].monitor.left);
  EXPECT_EQ(ScreenMetric(kSmCyMaximized), monitors[0].work.bottom - monitors[0].work.top);
  EXPECT_EQ(ScreenMetric(kSmSameDisplayFormat), 1);
  EXPECT_EQ(ScreenMetric(3), 0);  // not a screen metric

  Point centre{(monitors[0].monitor.left + monitors[0].monitor.right) / 2,
               (monitors[0].monitor.top + monitors[0].monitor.bottom) / 2};
  EXPECT_TRUE(MonitorFromPoint(centre).primary);
  // Off every monitor: the nearest one, never an empty rectangle.
  MonitorInfo nearest = MonitorFromPoint(Point{-100000, -100000});
  EXPECT_GT(nearest.monitor.right, nearest.monitor.left);
}

TEST(ScreenTest, VirtualScreenSpansMonitorsLeftOfAndAboveThePrimary) {
  auto monitor = [](int l, int t, int r, int b) { MonitorInfo m; m.monitor = {l, t, r, b}; return m; };
  // In the third layout the second monitor sets left and top, -1280 and -200, while the primary
  // sets right and bottom, since 1080 lies below 824. No monitors give an empty rectangle.
  struct Case { std::vector<MonitorInfo> monitors; Rect expected; } cases[] = {
      {{}, {0, 0, 0, 0}},
      {{monitor(0, 0, 1920, 1080)}, {0, 0, 1920, 1080}},
      {{monitor(0, 0, 1920, 1080), monitor(-1280, -200, 0, 824)}, {-1280, -200, 1920, 1080}},
      {{monitor(0, 0, 1024, 768), monitor(1024, 0, 2048, 1200)}, {0, 0, 2048, 1200}},
  };
  for (const Case& c : cases) {
    Rect r = VirtualScreenOf(c.monitors);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

}  // namespace
}  // namespace plat
