// Menus, accelerators and dialog templates of the application frame.
#include "frame/resources.h"

#include <mutex>
#include <string>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "uitext/uitext.h"

namespace app {
namespace {

MenuNode Sep() { return {}; }
MenuNode Cmd(unsigned id, int text, bool dots = false) { return {text, id, dots, 0, {}}; }
MenuNode Pop(int text, std::vector<MenuNode> items) { return {text, 0, false, 0, std::move(items)}; }

std::vector<MenuNode> BuildLayout() {
  std::vector<MenuNode> annotation = {Cmd(10000, 76, true), Sep(), Cmd(10010, 52, true), Sep(),
                                      Cmd(10011, 78, true), Cmd(10012, 79, true), Sep()};
  for (int i = 0; i <= 10; ++i) annotation.push_back(Cmd(10013 + i, 80 + i));
  MenuNode camera = Cmd(6490, 42);
  camera.number = 1;
  return {
      Pop(0, {Pop(12, {Cmd(220, 17, true), Cmd(221, 18, true)}),
              Pop(13, {Cmd(210, 17, true), Cmd(215, 18, true), Sep(), Cmd(216, 19)}), Sep(),
              Pop(14, {Cmd(222, 17, true), Cmd(223, 20, true), Cmd(224, 125, true)}), Sep(),
              Cmd(230, 15, true), Sep(), Cmd(200, 16)}),
      Pop(1, {Cmd(350, 21), Sep(), Cmd(355, 22), Cmd(356, 23), Sep(), Cmd(362, 24), Cmd(363, 25),
              Cmd(364, 26), Cmd(365, 27), Cmd(366, 28, true), Sep(), Cmd(391, 29, true), Cmd(392, 30)}),
      Pop(2, {Cmd(395, 31), Cmd(396, 32), Cmd(399, 121), Sep(), Cmd(397, 33, true), Cmd(398, 34, true),
              Cmd(14310, 35, true)}),
      Pop(3, {Cmd(11000, 36, true), Pop(37, {Cmd(11010, 38, true), Cmd(11030, 120, true)})}),
      Pop(4, {Cmd(15000, 39, true), Cmd(15002, 127)}),
      Pop(5, {Pop(41, {camera}), Cmd(400, 43, true), Cmd(401, 44, true), Cmd(405, 45, true),
              Cmd(408, 46, true), Sep(), Cmd(14707, 47, true), Cmd(14706, 48, true), Sep(),
              Cmd(757, 49, true), Cmd(890, 50, true), Sep(), Cmd(411, 51, true), Cmd(10010, 52, true), Sep(),
              Cmd(502, 53, true), Sep(), Cmd(4977, 54, true), Sep(), Cmd(21320, 216, true)}),
      Pop(6, {Cmd(14702, 55), Sep(),
              Pop(56, {Cmd(11050, 57, true), Cmd(11060, 58, true), Cmd(11090, 124, true), Sep(),
                       Cmd(11059, 118, true)}),
              Sep(), Cmd(14770, 59, true), Sep(), Cmd(750, 60, true), Sep(), Cmd(14703, 61, true),
              Pop(62, {Cmd(14704, 115, true), Cmd(14705, 116, true), Cmd(14713, 126, true)}),
              Cmd(14709, 63), Cmd(14710, 64, true), Sep(), Cmd(14708, 65), Sep(), Cmd(14712, 66, true), Sep(),
              Cmd(3700, 67, true), Sep(), Cmd(3800, 68, true), Cmd(11300, 69, true), Cmd(11360, 123, true),
              Sep(), Cmd(5038, 70, true)}),
      Pop(7, {Cmd(3540, 71, true), Sep(), Cmd(10300, 72, true), Sep(), Cmd(3600, 73, true), Sep(),
              Cmd(10600, 74, true), Sep(), Pop(75, annotation), Sep(), Cmd(8320, 91, true), Sep(),
              Cmd(14711, 92, true), Cmd(3690, 93, true), Sep(), Cmd(6500, 94, true), Sep(), Cmd(3693, 95, true),
              Cmd(3694, 96, true), Sep(), Cmd(8200, 97, true), Sep(), Cmd(8700, 98, true), Sep(),
              Cmd(3320, 119, true)}),
      Pop(8, {Cmd(4400, 99, true), Cmd(4403, 117, true), Sep(), Cmd(4401, 113, true), Cmd(4402, 114, true)}),
      Pop(9, {Cmd(6600, 100, true), Cmd(6601, 101, true), Cmd(6603, 122, true), Sep(), Cmd(6602, 102, true)}),
      Pop(10, {Cmd(3305, 103, true), Cmd(3306, 104, true)}),
      Pop(11, {Cmd(3290, 11), Cmd(3291, 105), Sep(), Cmd(3292, 108, true)}),
  };
}

std::vector<plat::MenuItemDecl> Declare(const std::vector<MenuNode>& nodes) {
  std::vector<plat::MenuItemDecl> out;
  for (const MenuNode& n : nodes) {
    if (n.text < 0) {
      out.emplace_back();
    } else if (n.id == 0) {
      out.emplace_back(UiText_DefaultMenuLabel(n), Declare(n.items));
    } else {
      out.emplace_back(UiText_DefaultMenuLabel(n), n.id);
    }
  }
  return out;
}

// Ctrl+letter entries match the character code (Ctrl+A is 1), so Tab (9)
// also gives the Ctrl+I command.
std::vector<plat::AccelEntry> StandardAccelerators() {
  auto ctrl = [](char letter, unsigned command) {
    return plat::AccelEntry{0, static_cast<unsigned>(letter - 'A' + 1), command};
  };
  using plat::kFVirtKey;
  return {ctrl('O', 210), ctrl('S', 215), ctrl('K', 216), ctrl('P', 230), ctrl('Q', 200), ctrl('Z', 350),
          {kFVirtKey | plat::kFAlt, plat::kVkBack, 350}, ctrl('C', 355),
          {kFVirtKey | plat::kFControl, plat::kVkInsert, 355}, ctrl('V', 356),
          {kFVirtKey | plat::kFShift, plat::kVkInsert, 356}, {kFVirtKey, plat::kVkF1, 3290},
          ctrl('N', 14709), ctrl('L', 14708), {kFVirtKey, plat::kVkF2, 14708}, ctrl('T', 14710),
          ctrl('X', 14712), ctrl('I', 5038), ctrl('E', 757), ctrl('G', 502), ctrl('U', 3700), ctrl('W', 3800),
          ctrl('R', 9109)};
}

plat::DialogItem Text(int id, const std::string& text, int x, int y, int cx, int cy, unsigned style = plat::kSsLeft) {
  return {plat::kStaticClass, id, text, x, y, cx, cy, style, 0};
}
plat::DialogItem Button(int id, const std::string& text, int x, int y, int cx, int cy, bool def = false) {
  return {plat::kButtonClass, id, text, x, y, cx, cy,
          plat::kWsTabStop | (def ? plat::kBsDefPushButton : plat::kBsPushButton), 0};
}
plat::DialogItem Group(const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, -1, text, x, y, cx, cy, plat::kBsGroupBox, 0};
}

plat::DialogTemplate Dialog(const std::string& caption, int cx, int cy, std::vector<plat::DialogItem> items) {
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.style = plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu;
  t.items = std::move(items);
  return t;
}

void RegisterDialogs() {
  plat::RegisterDialogTemplate(
      "DisplayAdapterResolutionDialogBox",
      Dialog("Quarnel(r) ZoZuza", 250, 110,
             {Group("Display adapter settings", 7, 7, 236, 58),
              Text(-1, "Current display resolution (in pixels):", 14, 20, 150, 10), Text(125, "", 170, 20, 66, 10),
              Text(-1, "Minimum display resolution (in pixels):", 14, 40, 150, 10), Text(127, "", 170, 40, 66, 10),
              Text(-1, "Execution aborted.", 7, 72, 236, 10, plat::kSsCenter), Button(1, "OK", 100, 88, 50, 14, true)}));
  plat::RegisterDialogTemplate(
      "DisplayAdapterColorDepthDialogBox",
      Dialog("Quarnel(r) ZoZuza", 270, 100,
             {Group("Display adapter settings", 7, 7, 256, 58),
              Text(-1, "Current display color depth (in bits per pixel):", 14, 20, 180, 10),
              Text(128, "", 200, 20, 56, 10),
              Text(-1, "Recommended display color depth (in bits per pixel):", 14, 40, 180, 10),
              Text(129, "", 200, 40, 56, 10), Button(3311, "Continue", 80, 76, 50, 14, true),
              Button(200, "Exit", 140, 76, 50, 14)}));
  plat::RegisterDialogTemplate(
      "Initialization_ShutDownEventDetectedDialogBox",
      Dialog("Quarnel(r) ZoZuza", 330, 120,
             {Text(-1, "Quarnel(r) ZoZuza detected an improper shutdown during the previous session.", 7, 7, 316, 10),
              Text(20480, "", 7, 22, 316, 18),
              Text(-1,
                   "To prevent losing settings/programs, it is highly recommended to fully shutdown Quarnel(r) "
                   "ZoZuza before restarting/shutting down Windows or logging off as a user.",
                   7, 44, 316, 26),
              Text(-1,
                   "The user settings from the last successful shutdown of Quarnel(r) ZoZuza are currently being used.",
                   7, 74, 316, 18),
              Button(1, "OK", 140, 98, 50, 14, true)}));
  plat::RegisterDialogTemplate(
      "AboutDialogBox",
      Dialog("About Quarnel(r) ZoZuza", 220, 130,
             {Text(3294, "", 7, 10, 206, 10, plat::kSsCenter), Text(3296, "", 7, 24, 206, 10, plat::kSsCenter),
              Text(3297, "", 7, 38, 206, 10, plat::kSsCenter), Text(3300, "", 7, 56, 206, 10, plat::kSsCenter),
              Text(3301, "", 7, 70, 206, 10, plat::kSsCenter), Button(3293, "Contact info", 50, 106, 60, 14),
              Button(1, "OK", 120, 106, 50, 14, true)}));
  plat::RegisterDialogTemplate(
      "ContactInfoDialogBox",
      Dialog("Contact info", 200, 80,
             {Text(-1, "Quarnel(r) ZoZuza", 7, 10, 186, 10, plat::kSsCenter),
              Text(-1, "Please contact your system supplier for support.", 7, 26, 186, 20, plat::kSsCenter),
              Button(1, "OK", 75, 58, 50, 14, true)}));
}

}  // namespace

const std::vector<MenuNode>& App_MenuLayout() {
  static const std::vector<MenuNode> layout = BuildLayout();
  return layout;
}

void App_RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<plat::MenuItemDecl> bar = Declare(App_MenuLayout());
    plat::RegisterMenuTemplate(kMainMenuName, bar);
    // The floating menu is one pop-up holding the twelve pop-ups of the bar.
    plat::RegisterMenuTemplate(kFloatingMenuName, {plat::MenuItemDecl("Floating", bar)});
    plat::RegisterAcceleratorTable(kAcceleratorsName, StandardAccelerators());
    RegisterDialogs();
  });
}

}  // namespace app
