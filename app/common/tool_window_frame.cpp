// The tool windows' shared frame: class, placement and operator mode's rules.
#include "common/tool_window_frame.h"

#include "common/messages.h"
#include "common/session.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Notes the window's present corner as the place to which a forbidden move returns.
void Keep(ToolWindowFrame& frame, plat::Window* window) {
  plat::Rect r{};
  plat::GetWindowRect(window, &r);
  frame.kept = {r.left, r.top};
}

}  // namespace

void ToolWindowFrame_RegisterClass(const char* name, plat::WndProc proc, const char* menuName) {
  plat::WindowClass cls;
  cls.name = name;
  cls.proc = proc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = menuName;
  plat::RegisterClass(cls);
}

int ToolWindowFrame_Handle(ToolWindowFrame& frame, plat::Window* window, unsigned message) {
  switch (message) {
    case plat::kWmCreate:
      App_PlaceWindow(window, frame.placement);
      // Set only after the placement, so a move message that arrives during it is not undone
      // towards a corner not yet noted.
      frame.created = 1;
      Keep(frame, window);
      return 1;
    case plat::kWmDestroy:
      // The position must be read here, while the window still exists; it serves the next
      // creation.
      App_RememberPlacement(window, frame.placement);
      frame.created = 0;
      return 1;
    case plat::kWmMove:
      // The rule is asked only for a created window in operator mode, and any answer but 1 puts
      // the window back without changing its size or its order among the windows.
      if (frame.created && Session_IsOperatorModeOn() && frame.rules.mayMove(frame.restricted) != 1)
        plat::SetWindowPos(window, nullptr, frame.kept.x, frame.kept.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      return 0;
    case kMsgRememberPosition: Keep(frame, window); return 1;
    default: return 0;
  }
}

int ToolWindowFrame_MayClose(const ToolWindowFrame& frame) {
  // The condition covers both tests: outside operator mode the rule is not asked and the answer is
  // 1.
  return Session_IsOperatorModeOn() && frame.rules.mayOpenOrClose(frame.restricted) != 1 ? 0 : 1;
}

}  // namespace app
