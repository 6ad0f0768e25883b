// The pop-out "Status Box" window: opening, scrolling, painting and its
// menu commands. Everything here runs on the GUI thread except
// StatusBox_NotifyPopOut, which only posts.
#include "statusbox/popout.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "common/dialogs.h"
#include "common/help.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/scrolling.h"
#include "platform/uidraw.h"
#include "statusbox/ids.h"
#include "statusbox/state.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Created on first use and then shared by measuring and painting, so the measured widths match the
// drawn text. Callers select it but must not delete it.
plat::Font* PopOutFont() {
  static plat::Font* font = [] {
    plat::LogFont lf;
    lf.height = 20;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", "Arial");
    return plat::CreateFontIndirect(lf);
  }();
  return font;
}

int MeasureText(std::u16string_view text) {
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::GdiObject* old = plat::SelectObject(dc, PopOutFont());
  plat::Size size{};
  plat::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  // The old font goes back before the DC is released, so the shared font is not left selected in
  // it.
  plat::SelectObject(dc, old);
  plat::ReleaseDc(nullptr, dc);
  return size.cx;
}

void ReadSystemFontMetrics(StatusBoxState& s) {
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::GdiObject* old = plat::SelectObject(dc, plat::GetStockObject(plat::kSystemFont));
  plat::TextMetrics tm;
  plat::GetTextMetrics(dc, &tm);
  plat::SelectObject(dc, old);
  plat::ReleaseDc(nullptr, dc);
  // The character cell is the scroll unit and the line spacing. At least 1, because
  // UpdateScrollBars and Paint divide by it.
  s.charWidth = std::max(1, static_cast<int>(tm.aveCharWidth));
  s.charHeight = std::max(1, static_cast<int>(tm.height));
}

void MeasureEveryLine(StatusBoxState& s) {
  std::vector<std::u16string> lines = StatusBox_History();
  // Starts from the present widest line, so measuring can only widen the range;
  // StatusBox_ResetPopOutWidth is what narrows it again.
  int widest = s.widest;
  for (const std::u16string& line : lines) widest = std::max(widest, MeasureText(line));
  s.widest = widest;
}

// The lines appended since the window last followed the history.
std::atomic<int> gPendingLines{0};

// Copies the lines under the lock and measures them after releasing it, so a thread appending a
// line does not wait for the text measuring.
void MeasureNewestLines(StatusBoxState& s, int n) {
  std::vector<std::u16string> newest;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // Index 0 is the oldest line: with 500 lines and n = 3 this takes 497 to 499. An n above the
    // count starts at 0.
    for (int i = std::max(0, s.count - n); i < s.count; ++i) newest.emplace_back(s.EntryByAge(i));
  }
  for (const std::u16string& line : newest) s.widest = std::max(s.widest, MeasureText(line));
}

// The vertical range counts lines and the horizontal one character widths, so scroll positions are
// never pixels.
void UpdateScrollBars(plat::Window* w) {
  StatusBoxState& s = StatusBox();
  int count;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    count = s.count;
  }
  plat::ScrollInfo v;
  v.mask = plat::kSifRange | plat::kSifPage;
  v.min = 0;
  v.max = count;
  v.page = static_cast<unsigned>(std::max(0, s.clientHeight / s.charHeight));
  plat::SetScrollInfo(w, plat::kSbVert, v, true);
  plat::ScrollInfo h;
  h.mask = plat::kSifRange | plat::kSifPage;
  h.min = 0;
  // The 2 makes room for the one-character left margin in Paint and for the fraction the division
  // drops: 805 pixels at 8 per character give 100 + 2 = 102.
  h.max = s.widest / s.charWidth + 2;
  h.page = static_cast<unsigned>(std::max(0, s.clientWidth / s.charWidth));
  plat::SetScrollInfo(w, plat::kSbHorz, h, true);
}

void Scroll(plat::Window* w, int bar, unsigned code, int track) {
  StatusBoxState& s = StatusBox();
  plat::ScrollInfo info;
  info.mask = plat::kSifAll;
  plat::GetScrollInfo(w, bar, &info);
  int old = info.pos, pos = old;
  int page = static_cast<int>(info.page);
  switch (code) {
    case plat::kSbLineUp: pos -= 1; break;
    case plat::kSbLineDown: pos += 1; break;
    case plat::kSbPageUp: pos -= page; break;
    case plat::kSbPageDown: pos += page; break;
    case plat::kSbThumbTrack: pos = track; break;
    // Top and bottom act on the vertical bar alone; on the horizontal one the position stays and
    // the function returns below.
    case plat::kSbTop: if (bar == plat::kSbVert) pos = info.min; break;
    case plat::kSbBottom: if (bar == plat::kSbVert) pos = info.max; break;
    default: return;
  }
  plat::SetScrollPos(w, bar, pos, true);
  // Read back because the bar may limit the position asked for; the picture must shift by the
  // distance really moved, and not at all at either end.
  int now = plat::GetScrollPos(w, bar);
  if (now == old) return;
  if (bar == plat::kSbVert) plat::ScrollWindow(w, 0, (old - now) * s.charHeight, nullptr, nullptr);
  else plat::ScrollWindow(w, (old - now) * s.charWidth, 0, nullptr, nullptr);
  plat::UpdateWindow(w);
}

void Paint(plat::Window* w) {
  StatusBoxState& s = StatusBox();
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  plat::Rect all{0, 0, s.clientWidth, s.clientHeight};
  plat::FillRect(dc, all, plat::GetStockObject(plat::kWhiteBrush));
  int v = std::max(0, plat::GetScrollPos(w, plat::kSbVert));
  int h = plat::GetScrollPos(w, plat::kSbHorz);
  plat::GdiObject* old = plat::SelectObject(dc, PopOutFont());
  plat::SetBkMode(dc, plat::kTransparent);
  plat::SetTextColor(dc, plat::Rgb(0, 0, 0));
  {
    // The lock stays held while drawing because each text is only a view into the history, which
    // another thread could otherwise change meanwhile.
    std::lock_guard<std::mutex> hold(s.lock);
    // Includes a line cut off at the bottom: v = 10, height 330 and 16-pixel lines give 10 + 20 =
    // 30. An empty history gives -1 and the loop does not run.
    int last = std::min(s.count - 1, v + s.clientHeight / s.charHeight);
    for (int line = v; line <= last; ++line) {
      std::u16string_view text = s.EntryByAge(line);
      // At h = 0 text starts one character in, the left margin; at h = 3 and 8 pixels per
      // character it starts at -16.
      plat::TextOutW(dc, (1 - h) * s.charWidth, (line - v) * s.charHeight, text.data(), static_cast<int>(text.size()));
    }
  }
  plat::SelectObject(dc, old);
  plat::EndPaint(w, &ps);
}

std::atomic<const StatusBoxPermissions*> gPermissions{nullptr};

// No registered permissions, or a missing callback, means allowed.
bool MayOpenOrClose() {
  const StatusBoxPermissions* p = gPermissions.load();
  return p == nullptr || p->mayOpenOrClose == nullptr || p->mayOpenOrClose();
}
bool MayMove() {
  const StatusBoxPermissions* p = gPermissions.load();
  return p == nullptr || p->mayMove == nullptr || p->mayMove();
}

// The menu bar and the right-click menu use the same ids, so both arrive here.
void OnCommand(plat::Window* w, unsigned id) {
  switch (id) {
    case kCmdStatusBoxSaveAs: StatusBox_SaveHistory(w); break;
    case kCmdStatusBoxClearAll:
      StatusBox_ClearHistory(w);
      break;
    case kCmdStatusBoxHelp:
    case kCmdStatusBoxHowToUseHelp: App_ShowHelp(w, 0, 0); break;
    case kCmdStatusBoxAbout: App_ShowAboutDialog(App_Instance(), w); break;
    default: break;
  }
}

// Handles the messages of the one pop-out window, whose data lives in the shared StatusBox() state
// and so outlasts the window. Size, position and widest line are therefore still there at the next
// opening.
plat::LResult PopOutProc(plat::Window* w, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StatusBoxState& s = StatusBox();
  switch (message) {
    case plat::kWmCreate: {
      plat::Rect r;
      plat::GetWindowRect(w, &r);
      int x = s.x, y = s.y;
      // Only the first opening is centred: a 600-pixel window on a 1920-pixel screen gets x =
      // (1920 - 600) / 2 = 660. Later ones use the position saved on destruction.
      if (s.firstShow) {
        x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
        y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
        s.firstShow = 0;
      }
      App_KeepWindowOnDesktop(&x, &y, r);
      plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      // The position after the desktop correction is the one a window that may not be moved
      // returns to.
      s.lockedX = x;
      s.lockedY = y;
      if (!s.floatingMenu) s.floatingMenu = plat::LoadMenu(App_Instance(), kStatusBoxFloatingMenu);
      plat::Rect client;
      plat::GetClientRect(w, &client);
      s.clientWidth = client.right;
      s.clientHeight = client.bottom;
      // StatusBox_NotifyPopOut posts only when this count leaves 0, so a leftover count would stop
      // the window from following the history.
      gPendingLines.store(0);
      MeasureEveryLine(s);
      UpdateScrollBars(w);
      // Set last, so the move made above during creation is not undone by the kWmMove case.
      s.created = 1;
      return 0;
    }
    case plat::kWmDestroy: {
      plat::Rect r;
      // The window still exists here, so its rectangle can be saved for the next opening.
      plat::GetWindowRect(w, &r);
      s.x = r.left;
      s.y = r.top;
      s.width = r.right - r.left;
      s.height = r.bottom - r.top;
      s.created = 0;
      s.popOut = nullptr;
      gPendingLines.store(0);
      return 0;
    }
    case plat::kWmMove:
      // A window the operator may not move goes back where it was put.
      if (!MayMove() && s.created)
        plat::SetWindowPos(w, nullptr, s.lockedX, s.lockedY, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      return 0;
    case kMsgStatusBoxLockPosition: {
      plat::Rect r;
      plat::GetWindowRect(w, &r);
      s.lockedX = r.left;
      s.lockedY = r.top;
      return 0;
    }
    case kMsgStatusBoxHistoryChanged: {
      // Taking the count and zeroing it in one step lets a line arriving from now on post a new
      // message. Five lines queued before this ran are measured together.
      MeasureNewestLines(s, gPendingLines.exchange(0));
      UpdateScrollBars(w);
      plat::ScrollInfo v;
      v.mask = plat::kSifRange;
      plat::GetScrollInfo(w, plat::kSbVert, &v);
      // Jumps to the end of the range so the newest line shows, even if the operator had scrolled
      // back.
      plat::SetScrollPos(w, plat::kSbVert, v.max, true);
      plat::InvalidateRect(w, nullptr, true);
      plat::UpdateWindow(w);
      return 0;
    }
    case plat::kWmSize:
      s.clientWidth = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(lParam)));
      s.clientHeight = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(lParam)));
      UpdateScrollBars(w);
      return 0;
    case plat::kWmClose:
      // Closing goes through the toggle and never reaches the default handler, which would destroy
      // the window even when permission is refused.
      if (MayOpenOrClose()) StatusBox_TogglePopOut();
      return 0;
    case plat::kWmRButtonDown: {
      if (!s.floatingMenu) return 0;
      plat::Point p{plat::SignedX(lParam), plat::SignedY(lParam)};
      // The click arrives in client coordinates, but the menu is placed in screen coordinates.
      plat::ClientToScreen(w, &p);
      plat::TrackPopupMenu(plat::GetSubMenu(s.floatingMenu, 0), plat::kTpmLeftAlign | plat::kTpmTopAlign, p.x, p.y, 0, w,
                           nullptr);
      return 0;
    }
    case plat::kWmVScroll:
      Scroll(w, plat::kSbVert, plat::LoWord(wParam), static_cast<int>(plat::HiWord(wParam)));
      return 0;
    case plat::kWmHScroll:
      Scroll(w, plat::kSbHorz, plat::LoWord(wParam), static_cast<int>(plat::HiWord(wParam)));
      return 0;
    case plat::kWmPaint:
      Paint(w);
      return 0;
    case plat::kWmCommand:
      OnCommand(w, plat::LoWord(wParam));
      return 0;
    default:
      return plat::DefWindowProc(w, message, wParam, lParam);
  }
}

}  // namespace

// Must run before StatusBox_OpenPopOut, which creates the window by this class name; the floating
// menu is loaded from its template when the window is created.
void StatusBox_RegisterPopOutClass() {
  plat::RegisterMenuTemplate(kStatusBoxMenu, {{"&File", {{"&Save as...", kCmdStatusBoxSaveAs}, {"&Clear all", kCmdStatusBoxClearAll}}},
                                              {"&Help", {{"&Help", kCmdStatusBoxHelp},
                                                         {"How to use help", kCmdStatusBoxHowToUseHelp},
                                                         {},
                                                         {"&About", kCmdStatusBoxAbout}}}});
  plat::RegisterMenuTemplate(kStatusBoxFloatingMenu,
                             {{"Status Box", {{"&Save as...", kCmdStatusBoxSaveAs}, {"&Clear all", kCmdStatusBoxClearAll}}}});
  plat::WindowClass cls;
  cls.name = kStatusBoxWindowClass;
  cls.proc = &PopOutProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.menuName = kStatusBoxMenu;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
}

void StatusBox_UnregisterPopOutClass() {
  StatusBoxState& s = StatusBox();
  // This menu is not attached to the window, so it survives each closing and has to be destroyed
  // here.
  if (s.floatingMenu) plat::DestroyMenu(s.floatingMenu);
  s.floatingMenu = nullptr;
  plat::UnregisterClass(kStatusBoxWindowClass);
}

void StatusBox_OpenPopOut() {
  StatusBoxState& s = StatusBox();
  if (plat::Window* open = s.popOut; open && plat::IsWindow(open)) {
    plat::SetFocus(open);
    return;
  }
  // Comes before creation because the default size below needs the cell, and the creation messages
  // already set up the scroll bars with it.
  ReadSystemFontMetrics(s);
  int width = s.width, height = s.height;
  // Without a saved size the window gets 70 by 25 character cells plus borders; at 8 pixels per
  // character that is 560 pixels of text width.
  if (width <= 0 || height <= 0) {
    width = 70 * s.charWidth + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
    height = 25 * s.charHeight + 2 * plat::GetSystemMetrics(plat::kSmCyMenu) + plat::GetSystemMetrics(plat::kSmCyFrame);
    s.widest = 20 * s.charWidth;
  }
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kStatusBoxWindowClass, "Status Box",
                                  plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame | plat::kWsHScroll |
                                      plat::kWsVScroll,
                                  s.x, s.y, width, height, App_MainWindow(), 0, App_Instance(), nullptr);
  if (!w) return;
  s.popOut = w;
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  // Until popOut was set, notifications found no window to post to; this message brings the view
  // to the newest line.
  plat::PostMessage(w, kMsgStatusBoxHistoryChanged, 0, 0);
}

void StatusBox_DestroyPopOut() {
  StatusBoxState& s = StatusBox();
  // The handle is cleared before the window goes, so a notifying thread that reads it from now on
  // finds none.
  plat::Window* w = s.popOut.exchange(nullptr);
  if (w && plat::IsWindow(w)) plat::DestroyWindow(w);
}

void StatusBox_NotifyPopOut() {
  // Only the handle is read here; a window destroyed meanwhile refuses the post.
  // One message at a time: lines posted meanwhile are taken by the same one.
  plat::Window* w = StatusBox().popOut;
  if (w && gPendingLines.fetch_add(1) == 0) plat::PostMessage(w, kMsgStatusBoxHistoryChanged, 0, 0);
}

void StatusBox_ResetPopOutWidth() {
  StatusBoxState& s = StatusBox();
  s.widest = 20 * s.charWidth;
  // Posted without touching the pending count; the handler then recomputes the horizontal range
  // from the reduced width.
  if (plat::Window* w = s.popOut) plat::PostMessage(w, kMsgStatusBoxHistoryChanged, 0, 0);
}

int StatusBox_IsPopOutOpen() {
  plat::Window* w = StatusBox().popOut;
  return w && plat::IsWindow(w) ? 1 : 0;
}

plat::Window* StatusBox_GetPopOutWindow() { return StatusBox().popOut; }

void StatusBox_SetPermissions(const StatusBoxPermissions* permissions) {
  App_NoteRegistration("StatusBox_SetPermissions", permissions != nullptr);
  // Only the pointer is kept, so the structure must outlive its registration; null makes
  // everything allowed again.
  gPermissions.store(permissions);
}

}  // namespace app
