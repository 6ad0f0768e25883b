// Desktop geometry and window placement: the main window covers the
// desktop, and every dialog and tool window is pulled back onto it.
#pragma once

#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

struct DesktopGeometry {
  int monitorCount = 1;
  plat::Rect virtualScreen;  // left, top, and width/height in right/bottom
  int sameDisplayFormat = 1;
  int multiMonitor = 0;
  plat::Rect desktop;        // left, top, right, bottom
  int maximisedWidth = 0;    // a maximised window on the primary monitor
  int maximisedHeight = 0;
  std::vector<plat::Rect> monitors;
};

// Reads the screen (and "qnZoZuza.mm" in multi-monitor mode).
void LoadDesktopGeometry();
// Installs a geometry computed elsewhere (a station's own screens, tests).
void App_SetDesktopGeometry(const DesktopGeometry& geometry);
const DesktopGeometry& App_GetDesktopGeometry();

// Corrects the proposed position in place; in multi-monitor mode returns 1
// when it was on a monitor (else it becomes 0, 0), otherwise 1.
int App_KeepWindowOnDesktop(int* x, int* y, const plat::Rect& windowRect);
int App_IsPositionOnAMonitor(int x, int y, const plat::Rect& windowRect);
int App_IsMultiMonitorDesktop();
int App_GetDesktopLeft();
int App_GetDesktopTop();
int App_GetDesktopRight();
int App_GetDesktopWidth();
int App_GetDesktopHeight();
void App_MaximizeOnDesktop(plat::Window* window);
// 1 when "qnZoZuza.mm" gave all four values (written into *desktop).
int App_ReadDesktopGeometryFile(plat::Rect* desktop);
void App_FreeMonitorTable();

// The standard placement of a dialog or tool window: centred the first
// time, later at its remembered position, always kept on the desktop.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int firstPlacement = 1;
};
void App_PlaceWindow(plat::Window* window, WindowPlacement& placement);
// The same, but placed the first time a third of the free screen space from
// the left and from the top, which the placement then remembers.
void App_PlaceWindowAtThird(plat::Window* window, WindowPlacement& placement);
void App_RememberPlacement(plat::Window* window, WindowPlacement& placement);

}  // namespace app
