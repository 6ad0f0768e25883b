// What the Measurement and Settings Toolboxes share as windows: their class,
// their placement on the desktop, and operator mode's rules for them (the
// position they keep, set at creation and by message 1026, to which a move
// returns while moving is not permitted; a close request ignored while
// closing is not permitted).
//
// GUI thread only.
#pragma once

#include "common/placement.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

// Operator mode's answers for a window, asked only while operator mode is
// on: 1 when the window with that operator-mode number may be moved, or
// opened and closed. The window's own folder hands them in, since operator
// mode sits above this one.
struct ToolWindowRules {
  int (*mayMove)(int window);
  int (*mayOpenOrClose)(int window);
};

struct ToolWindowFrame {
  ToolWindowFrame(int restrictedWindow, ToolWindowRules operatorRules)
      : restricted(restrictedWindow), rules(operatorRules) {}
  int restricted;  // the window's operator-mode number (kOmMeasurementToolbox, ...)
  ToolWindowRules rules;
  WindowPlacement placement;
  plat::Point kept{};
  int created = 0;
};

// Registers a tool window's class: its procedure and menu, the program's
// icon, an arrow cursor and the button-face background.
void ToolWindowFrame_RegisterClass(const char* name, plat::WndProc proc, const char* menuName);
// Serves the frame's part of a message to the window: 1 when that is the
// whole answer (create, destroy, 1026; the procedure returns 0), else 0 (a
// move goes on to the default procedure after being undone).
int ToolWindowFrame_Handle(ToolWindowFrame& frame, plat::Window* window, unsigned message);
// 0 while operator mode forbids closing the window.
int ToolWindowFrame_MayClose(const ToolWindowFrame& frame);

}  // namespace app
