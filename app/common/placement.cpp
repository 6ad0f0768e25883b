// Desktop geometry and window placement.
#include "common/placement.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "common/folders.h"
#include "common/product.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace app {
namespace {

// The one geometry that the functions below share, built on first use. No lock guards it.
DesktopGeometry& Geometry() {
  static DesktopGeometry geometry;
  return geometry;
}

// The geometry file holds nine short lines.
constexpr std::uint64_t kGeometryFileLimit = 64 * 1024;

// Strict on all four sides: a point exactly on an edge counts as outside. The 64-bit coordinates
// let callers add offsets to extreme positions without overflow.
bool Inside(const plat::Rect& r, std::int64_t x, std::int64_t y) {
  return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

// Differences of rectangle values in 64 bits, brought back into int range:
// a geometry installed from elsewhere may still be extreme.
int Saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

void App_SetDesktopGeometry(const DesktopGeometry& geometry) { Geometry() = geometry; }
// Hands out a reference to the live state, so a later load or set changes what the holder sees.
const DesktopGeometry& App_GetDesktopGeometry() { return Geometry(); }

int App_ReadDesktopGeometryFile(plat::Rect* desktop) {
  plat::Result<std::vector<std::string>> lines =
      plat::ReadTextLines(plat::JoinPath(App_Folders().root, "qnZoZuza.mm"), kGeometryFileLimit);
  // The size test comes before the `at` calls, which would throw on a short file; `rfind` with
  // position 0 tests for a prefix.
  if (!lines || lines->size() < 9 || lines->at(0).rfind(kProductLine, 0) != 0) return 0;
  App_ParseFileVersion(lines->at(2));
  std::int64_t v[4];
  for (int i = 0; i < 4; ++i) {
    const std::string& s = lines->at(5 + i);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(s.c_str(), &end, 10);
    // A line without a leading number leaves `end` at its start and fails; text after the number
    // is ignored, so "1920 px" reads as 1920.
    if (end == s.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    v[i] = value;
  }
  // Width and height are right - left and bottom - top everywhere the
  // rectangle is used: a rectangle whose sides do not fit an int (or are
  // not positive) is no desktop, and the computed one is used instead.
  const std::int64_t width = v[2] - v[0], height = v[3] - v[1];
  // Sides that fit an int can still be too far apart: -2000000000 and 2000000000 give a width of
  // 4000000000, above INT_MAX.
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return 0;
  *desktop = plat::Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
  return 1;
}

// Fills a local copy and installs it whole at the end, replacing the earlier geometry and its
// monitor list.
void LoadDesktopGeometry() {
  DesktopGeometry g;
  g.monitorCount = plat::ScreenMetric(plat::kSmCMonitors);
  // The last two values are a width and a height, so `right` and `bottom` of this rectangle are
  // sizes, not edges.
  g.virtualScreen = {plat::ScreenMetric(plat::kSmXVirtualScreen), plat::ScreenMetric(plat::kSmYVirtualScreen),
                     plat::ScreenMetric(plat::kSmCxVirtualScreen), plat::ScreenMetric(plat::kSmCyVirtualScreen)};
  g.sameDisplayFormat = plat::ScreenMetric(plat::kSmSameDisplayFormat);
  g.maximisedWidth = plat::ScreenMetric(plat::kSmCxMaximized);
  g.maximisedHeight = plat::ScreenMetric(plat::kSmCyMaximized);
  g.multiMonitor = g.monitorCount > 1 && g.sameDisplayFormat == 1 ? 1 : 0;
  if (g.multiMonitor) {
    for (const plat::MonitorInfo& m : plat::EnumDisplayMonitors())
      if (static_cast<int>(g.monitors.size()) < g.monitorCount) g.monitors.push_back(m.monitor);
    // Without a usable file the right edge is the width less the part left of 0: a virtual screen
    // starting at -1920 and 3840 wide gives 1920.
    if (!App_ReadDesktopGeometryFile(&g.desktop))
      g.desktop = {0, 0, g.virtualScreen.right - std::abs(g.virtualScreen.left),
                   g.virtualScreen.bottom - std::abs(g.virtualScreen.top)};
  } else {
    g.desktop = {g.virtualScreen.left, g.virtualScreen.top, g.virtualScreen.right, g.virtualScreen.bottom};
  }
  Geometry() = g;
}

int App_IsMultiMonitorDesktop() { return Geometry().multiMonitor; }
int App_GetDesktopLeft() { return Geometry().desktop.left; }
int App_GetDesktopTop() { return Geometry().desktop.top; }
// With a single-monitor geometry the right edge comes from the maximised window size, not from
// `desktop`; the height below follows the same rule.
int App_GetDesktopRight() { return Geometry().multiMonitor ? Geometry().desktop.right : Geometry().maximisedWidth; }
int App_GetDesktopWidth() {
  return Saturate(std::int64_t{App_GetDesktopRight()} - App_GetDesktopLeft());
}
int App_GetDesktopHeight() {
  const int bottom = Geometry().multiMonitor ? Geometry().desktop.bottom : Geometry().maximisedHeight;
  return Saturate(std::int64_t{bottom} - App_GetDesktopTop());
}

// Tests two points, 5 pixels in from the top left and top right corners; one of them on a monitor
// is enough. At x = -3 the left point is 2, still inside a monitor that starts at 0. An empty
// monitor list gives 0.
int App_IsPositionOnAMonitor(int x, int y, const plat::Rect& r) {
  const std::int64_t w = std::int64_t{r.right} - r.left;
  for (const plat::Rect& m : Geometry().monitors)
    if (Inside(m, std::int64_t{x} + 5, std::int64_t{y} + 5) || Inside(m, x + w - 5, std::int64_t{y} + 5)) return 1;
  return 0;
}

// Returns 0 only when a multi-monitor position was on no monitor and was reset to 0, 0. The
// single-monitor path returns 1 even when it moved the window.
int App_KeepWindowOnDesktop(int* x, int* y, const plat::Rect& r) {
  if (Geometry().multiMonitor) {
    if (App_IsPositionOnAMonitor(*x, *y, r)) return 1;
    *x = 0;
    *y = 0;
    return 0;
  }
  const std::int64_t w = std::int64_t{r.right} - r.left;
  const std::int64_t h = std::llabs(std::int64_t{r.top} - r.bottom);
  // On a desktop 1920 wide, a window 400 wide at x = 1700 would reach 2100, so x becomes 1920 -
  // 400 - 2 = 1518.
  if (*x + w > App_GetDesktopWidth()) *x = Saturate(App_GetDesktopWidth() - w - 2);
  if (*y + h > App_GetDesktopHeight()) *y = Saturate(App_GetDesktopHeight() - h);
  // Runs after the right and bottom limits, so a window larger than a desktop starting at 0 keeps
  // its top left corner visible: 2000 wide on 1920 gives -82, then 0.
  if (*y < App_GetDesktopTop()) *y = 0;
  if (*x < App_GetDesktopLeft()) *x = 0;
  return 1;
}

void App_MaximizeOnDesktop(plat::Window* window) {
  // Leaves any maximised or minimised state first, so that the move sets the bounds of a normal
  // window.
  plat::ShowWindow(window, plat::kSwShowNormal);
  plat::MoveWindow(window, App_GetDesktopLeft(), App_GetDesktopTop(), App_GetDesktopWidth(), App_GetDesktopHeight(),
                   true);
}

// While the geometry stays multi-monitor, an empty table makes App_KeepWindowOnDesktop send
// windows to 0, 0 until a geometry is loaded or set again.
void App_FreeMonitorTable() { Geometry().monitors.clear(); }

void App_PlaceWindow(plat::Window* window, WindowPlacement& placement) {
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  int x = placement.left, y = placement.top;
  // Centres the window the first time: 1920 wide with a 400 wide window gives x = 760. Only the
  // flag is changed in `placement`; later calls use whatever `left` and `top` hold then.
  if (placement.firstPlacement) {
    x = (plat::ScreenMetric(plat::kSmCxScreen) + r.left - r.right) / 2;
    y = (plat::ScreenMetric(plat::kSmCyScreen) + r.top - r.bottom) / 2;
    placement.firstPlacement = 0;
  }
  App_KeepWindowOnDesktop(&x, &y, r);
  // The zero sizes are ignored because of the no-size flag.
  plat::SetWindowPos(window, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

void App_PlaceWindowAtThird(plat::Window* window, WindowPlacement& placement) {
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  if (placement.firstPlacement) {
    // Unlike the centring above, this start position is stored, before the desktop limits are
    // applied: (1920 - 420) / 3 = 500.
    placement.left = (plat::ScreenMetric(plat::kSmCxScreen) - (r.right - r.left)) / 3;
    placement.top = (plat::ScreenMetric(plat::kSmCyScreen) - (r.bottom - r.top)) / 3;
    placement.firstPlacement = 0;
  }
  int x = placement.left, y = placement.top;
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(window, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

void App_RememberPlacement(plat::Window* window, WindowPlacement& placement) {
  plat::Rect r;
  // When the rectangle cannot be read, the earlier position is kept. `firstPlacement` is not
  // touched here.
  if (plat::GetWindowRect(window, &r)) {
    placement.left = r.left;
    placement.top = r.top;
  }
}

}  // namespace app
