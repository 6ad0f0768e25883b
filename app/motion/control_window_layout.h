// The Motion Control window's two layouts: its size and the controls each
// builds, computed from the character metrics of the desktop in floating
// point and truncated to pixels. Shared by control_window.cpp (which owns
// the window) and control_window_layout.cpp. GUI thread.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

struct MotionControlLayout {
  int axisCount = 0;     // configured axes (0-20)
  int anyAutoFocus = 0;  // some axis can auto-focus: the "Focus" column
  int expanded = 0;      // adds the continuous-motion section
  int lockColumn = 0;    // the "Lock" check boxes
  double cw = 8, ch = 16;  // average character width and height
};

// The two "Lock" labels share an id; each section enables its own.
struct MotionControlLockLabels {
  plat::Window* continuous = nullptr;
  plat::Window* point = nullptr;
};

// Outer width and height of the window as our frames count them: menu bar
// and client area, no title bar.
plat::Size MotionControl_LayoutWindowSize(const MotionControlLayout& layout);
// Creates every control of the layout as children of `window` (the "Lock"
// labels in `lockFont`), and destroys them all again.
MotionControlLockLabels MotionControl_CreateLayoutControls(plat::Window* window, const MotionControlLayout& layout,
                                                           plat::Font* lockFont);
void MotionControl_DestroyLayoutControls(plat::Window* window);

}  // namespace app
