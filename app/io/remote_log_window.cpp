// The Remote Program Communication log window: the exchange in colours on
// white, newest at the foot, and the menu that enables, disables and sets
// up the channel. Everything here runs on the GUI thread except
// RemoteLog_NotifyWindow, which only posts.
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "common/menu_state.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/remote_comm.h"
#include "io/remote_log.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/scrolling.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Shows a copy of the log and follows it as other threads append. An append calls
// RemoteLog_NotifyWindow, which posts kMsgLogChanged unless one is already pending; Proc then
// scrolls to the newest line and invalidates, and Paint fetches the lines afresh. gWindow is both
// the handle and the open flag, and opening and closing both go through RemoteLog_ToggleWindow,
// which keeps it, the placement and the main menu's check in step.
constexpr unsigned kMsgLogChanged = plat::kWmUser + 1;
constexpr int kLineHeight = 16;

std::atomic<plat::Window*> gWindow{nullptr};
// Notices since the last handled kMsgLogChanged. Just the step from 0 to 1 posts, so a burst of
// lines costs one message.
std::atomic<int> gNotifyPending{0};
WindowPlacement gPlacement;

// Created on first use and shared by later paints, so Paint selects it out again but does not
// delete it.
plat::Font* LogFont() {
  static plat::Font* font = [] {
    plat::LogFont lf;
    lf.height = 14;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", "Courier New");
    return plat::CreateFontIndirect(lf);
  }();
  return font;
}

int VisibleLines(plat::Window* w) {
  plat::Rect client;
  plat::GetClientRect(w, &client);
  // A client height of 400 gives 400 / 16 = 25 lines. At least 1 is returned, so the page is not
  // zero in a window lower than one line.
  return std::max(1, client.bottom / kLineHeight);
}

// Range and page follow the count; `toEnd` scrolls to the newest line.
void UpdateScrollBar(plat::Window* w, int count, bool toEnd) {
  plat::ScrollInfo v;
  v.mask = plat::kSifRange | plat::kSifPage;
  v.min = 0;
  // Positions are line indices: 100 lines give the range 0 to 99.
  v.max = std::max(0, count - 1);
  v.page = static_cast<unsigned>(VisibleLines(w));
  plat::SetScrollInfo(w, plat::kSbVert, v, true);
  if (toEnd) plat::SetScrollPos(w, plat::kSbVert, v.max, true);
}

void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  plat::Rect client;
  plat::GetClientRect(w, &client);
  plat::FillRect(dc, client, plat::GetStockObject(plat::kWhiteBrush));
  const std::vector<RemoteLogLine> lines = RemoteLog_Lines();
  const int visible = VisibleLines(w);
  // With 100 lines and 25 visible the first line is at most 75, which keeps the foot of the window
  // filled. When all lines fit, the upper bound is 0 and the list starts at the top.
  const int first = std::clamp(plat::GetScrollPos(w, plat::kSbVert), 0,
                               std::max(0, static_cast<int>(lines.size()) - visible));
  plat::GdiObject* old = plat::SelectObject(dc, LogFont());
  plat::SetBkMode(dc, plat::kTransparent);
  // One line more than fits whole is drawn, for the strip left at the foot when the height is no
  // multiple of kLineHeight.
  for (int i = first; i < static_cast<int>(lines.size()) && i < first + visible + 1; ++i) {
    const RemoteLogLine& line = lines[static_cast<size_t>(i)];
    plat::SetTextColor(dc, RemoteLog_Colour(line.kind));
    plat::TextOut(dc, 4, (i - first) * kLineHeight, line.text.c_str(), static_cast<int>(line.text.size()));
  }
  plat::SelectObject(dc, old);
  plat::EndPaint(w, &ps);
}

void Scroll(plat::Window* w, unsigned code, int track) {
  plat::ScrollInfo info;
  info.mask = plat::kSifAll;
  plat::GetScrollInfo(w, plat::kSbVert, &info);
  // The new position is not limited here: a line up from 0 asks for -1. Paint clamps the position
  // it reads back.
  int pos = info.pos;
  const int page = static_cast<int>(info.page);
  switch (code) {
    case plat::kSbLineUp: pos -= 1; break;
    case plat::kSbLineDown: pos += 1; break;
    case plat::kSbPageUp: pos -= page; break;
    case plat::kSbPageDown: pos += page; break;
    case plat::kSbThumbTrack: pos = track; break;
    case plat::kSbTop: pos = info.min; break;
    case plat::kSbBottom: pos = info.max; break;
    default: return;
  }
  plat::SetScrollPos(w, plat::kSbVert, pos, true);
  plat::InvalidateRect(w, nullptr, true);
}

plat::LResult Proc(plat::Window* w, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate:
      UpdateScrollBar(w, static_cast<int>(RemoteLog_Lines().size()), true);
      return 0;
    case kMsgLogChanged:
      // Cleared before the lines are counted. A line appended after this posts a new message;
      // clearing last could swallow the notice of a line added in between.
      gNotifyPending.store(0);
      UpdateScrollBar(w, static_cast<int>(RemoteLog_Lines().size()), true);
      plat::InvalidateRect(w, nullptr, true);
      return 0;
    case plat::kWmSize:
      // A new height changes the page but does not jump to the end, so the reader's place is kept.
      UpdateScrollBar(w, static_cast<int>(RemoteLog_Lines().size()), false);
      return 0;
    case plat::kWmVScroll:
      // The thumb position comes in 16 bits, up to 65535, which is enough for kRemoteLogLimit
      // lines.
      Scroll(w, plat::LoWord(wParam), static_cast<int>(plat::HiWord(wParam)));
      return 0;
    case plat::kWmPaint:
      Paint(w);
      return 0;
    case plat::kWmClose:
      // Closing by the toggle rather than the default handling clears gWindow and remembers the
      // placement.
      RemoteLog_ToggleWindow();
      return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kCmdRemoteEnable: RemoteComm_SetEnabled(w, 1); break;
        case kCmdRemoteDisable: RemoteComm_SetEnabled(w, 0); break;
        case kCmdRemoteSettings: RemoteComm_ChangeSettings(w); break;
        default: break;
      }
      return 0;
    default:
      return plat::DefWindowProc(w, message, wParam, lParam);
  }
}

}  // namespace

void RemoteLog_RegisterWindowClass() {
  plat::RegisterMenuTemplate(kRemoteLogMenu, {{"&Communication",
                                               {{"&Enable", kCmdRemoteEnable},
                                                {"&Disable", kCmdRemoteDisable},
                                                {},
                                                {"&Settings...", kCmdRemoteSettings}}}});
  plat::WindowClass cls;
  cls.name = kRemoteLogWindowClass;
  cls.proc = &Proc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.menuName = kRemoteLogMenu;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetStockObject(plat::kWhiteBrush);
  plat::RegisterClass(cls);
}

void RemoteLog_UnregisterWindowClass() { plat::UnregisterClass(kRemoteLogWindowClass); }

void RemoteLog_ToggleWindow() {
  // The pointer is taken and cleared in one step before the window is destroyed, so a notice that
  // begins later finds no window. The placement has to be read while the window still exists.
  if (plat::Window* open = gWindow.exchange(nullptr)) {
    App_RememberPlacement(open, gPlacement);
    plat::DestroyWindow(open);
    App_CheckMenuCommand(kCmdRemoteCommLog, false);
    return;
  }
  plat::Window* w = plat::CreateWindowEx(0, kRemoteLogWindowClass, "Remote Program Communication",
                                         plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame | plat::kWsVScroll,
                                         60, 60, 640, 400, App_MainWindow(), 0, App_Instance(), nullptr);
  if (!w) return;
  App_PlaceWindow(w, gPlacement);
  // A count left by an earlier window, whose message went unhandled when it closed, would stop
  // this one from being notified at all.
  gNotifyPending.store(0);
  gWindow.store(w);
  // Finds the window through gWindow, so it has to follow the store above.
  RemoteLog_UpdateEnableChecks(RemoteCommEnabledFlag());
  App_CheckMenuCommand(kCmdRemoteCommLog, true);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
}

void RemoteLog_DestroyWindow() {
  // The test is needed because the toggle would open a window when none is there.
  if (gWindow.load()) RemoteLog_ToggleWindow();
}

plat::Window* RemoteLog_Window() { return gWindow.load(); }

void RemoteLog_NotifyWindow() {
  plat::Window* w = gWindow.load();
  // fetch_add returns the count before the addition: three appends ahead of the handler see 0, 1
  // and 2, and the first alone posts.
  if (w && gNotifyPending.fetch_add(1) == 0) plat::PostMessage(w, kMsgLogChanged, 0, 0);
}

void RemoteLog_UpdateEnableChecks(int enabled) {
  plat::Window* w = gWindow.load();
  if (!w) return;
  plat::Menu* menu = plat::GetMenu(w);
  if (!menu) return;
  plat::CheckMenuItem(menu, kCmdRemoteEnable, plat::kMfByCommand | (enabled ? plat::kMfChecked : plat::kMfUnchecked));
  plat::CheckMenuItem(menu, kCmdRemoteDisable, plat::kMfByCommand | (enabled ? plat::kMfUnchecked : plat::kMfChecked));
  plat::DrawMenuBar(w);
}

}  // namespace app
