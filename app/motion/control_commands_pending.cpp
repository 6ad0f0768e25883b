// Bodies the commands file replaces: what the Motion Control window asks of
// its commands until they are built.
#include "motion/control_window.h"
#include "motion/ids.h"
#include "platform/menus.h"

namespace app {

void MotionControl_OnWindowCommand(plat::Window*, unsigned) {}  // placeholder: no command does anything
void MotionControl_OnJogButtonDraw(plat::Window*, const plat::DrawItemStruct& item) { MotionControl_DrawJogButton(item); }  // placeholder: draws the button, starts and stops no jog
void MotionControl_EndButtonJogs() {}  // placeholder: no button jog runs
void MotionControl_EndZeroOnCenterPoint() {}  // placeholder: no zero-on-centre procedure runs
MotionControlWindowHooks MotionControl_GetWindowHooks() { return {}; }  // placeholder: nothing registered
// placeholder: the two menus with the items the window itself checks and greys
void MotionControl_RegisterWindowMenus() {
  using Item = plat::MenuItemDecl;
  std::vector<Item> systems;
  for (unsigned s = 0; s < 20; ++s) systems.push_back({"", kCmdCoordinateSystemBase + s});
  const std::vector<Item> bar{
      {"Settings", std::vector<Item>{{"&Transforms", std::vector<Item>{{"&5-Axis Transforms Settings...", kCmdFiveAxisTransforms}}},
                                     {"&Part Reorientation", std::vector<Item>{{"&Corrrection Coefficients...", kCmdCorrectionCoefficients}}}}},
      {"&Display", std::vector<Item>{{"&Standard", kCmdDisplayStandard}, {"&Expanded", kCmdDisplayExpanded}, {"&Lock Settings", kCmdDisplayLockSettings}}},
      {"Coordinate System", systems},
      {"Command", std::vector<Item>{{"&Skew...", kCmdSkew}, {"&Un-Skew", kCmdUnskew}, {"&LEC...", kCmdLec}, {"&XY Squareness Correction...", kCmdXySquareness}}}};
  plat::RegisterMenuTemplate(kMotionControlMenu, bar);
  plat::RegisterMenuTemplate(kMotionControlPopupMenu, {{"", bar}});
}

}  // namespace app
