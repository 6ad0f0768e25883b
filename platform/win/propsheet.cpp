// Property sheets: a modal dialog with a tab control, the pages as child
// dialogs above it and a row of standard buttons. The sheet is a dialog of
// its own template, so it shares the modal loop, the dialog keys and the
// test driver's scripts with every other dialog; its window procedure is
// wrapped to answer the sheet messages with real results.
#include <algorithm>
#include <atomic>
#include <set>

#include "control_data.h"
#include "internal.h"
#include "platform/dialogs.h"
#include "platform/tab_rows.h"

namespace plat::detail {

Window* CreateDialogFromTemplate(DialogTemplate t, const std::string& name, Window* owner, DlgProc proc,
                                 LParam param, Instance instance, bool asChild);
std::intptr_t RunModalDialog(Window* dlg, const std::string& name, Window* owner);

namespace {

constexpr const char* kSheetProp = "qn.propsheet";

struct PageState {
  PropSheetPage decl;
  DialogTemplate tmpl;
  Window* window = nullptr;  // created when first shown
};

struct SheetState {
  PropSheetHeader header;
  std::vector<PageState> pages;
  Window* sheet = nullptr;
  WndProc dialogProc = nullptr;  // the dialog procedure the sheet's one wraps
  int current = -1;
  bool applied = false;
  std::set<Window*> changed;
  Rect pageArea;  // sheet client pixels
};

SheetState* StateOf(Window* sheet) { return static_cast<SheetState*>(GetProp(sheet, kSheetProp)); }

LResult NotifyPage(SheetState* s, Window* page, int code, LParam lParam = 0) {
  if (!Alive(page)) return 0;
  NmPropSheet nm;
  nm.hdr.from = s->sheet;
  nm.hdr.idFrom = 0;
  nm.hdr.code = code;
  nm.lParam = lParam;
  return SendMessage(page, kWmNotify, 0, reinterpret_cast<LParam>(&nm));
}

Window* CurrentPage(SheetState* s) {
  return s->current >= 0 ? s->pages[static_cast<size_t>(s->current)].window : nullptr;
}

void ShowHelpFor(SheetState* s, int index) {
  if (Window* help = GetDlgItem(s->sheet, kIdHelp))
    EnableWindow(help, (s->pages[static_cast<size_t>(index)].decl.flags & kPspHasHelp) != 0);
}

// Shows page index. askCurrent: the page shown so far is asked first
// (kill-active) and may refuse; the tab control has asked already when the
// user picked a tab.
bool Activate(SheetState* s, int index, bool askCurrent) {
  if (index < 0 || index >= static_cast<int>(s->pages.size())) return false;
  if (index == s->current) return true;
  Window* old = CurrentPage(s);
  if (askCurrent && old && NotifyPage(s, old, kPsnKillActive) != 0) return false;
  PageState& p = s->pages[static_cast<size_t>(index)];
  if (!Alive(p.window)) {
    p.window = CreateDialogFromTemplate(p.tmpl, p.decl.templateName, s->sheet, p.decl.proc,
                                        reinterpret_cast<LParam>(&p.decl), s->header.instance, true);
    if (!p.window) return false;
    MoveWindow(p.window, s->pageArea.left, s->pageArea.top, s->pageArea.right - s->pageArea.left,
               s->pageArea.bottom - s->pageArea.top, false);
  }
  s->current = index;
  NotifyPage(s, p.window, kPsnSetActive);
  if (!Alive(s->sheet)) return true;
  ShowWindow(p.window, kSwShow);
  if (Alive(old) && old != p.window) ShowWindow(old, kSwHide);
  Window* tab = GetDlgItem(s->sheet, kIdSheetTab);
  if (tab && SendMessage(tab, kTcmGetCurSel, 0, 0) != index) SendMessage(tab, kTcmSetCurSel, static_cast<WParam>(index), 0);
  ShowHelpFor(s, index);
  return true;
}

// OK (ok true) and Apply: the current page lets go, then every page created
// so far applies; one page refusing keeps the sheet open.
bool ApplyAll(SheetState* s, bool ok) {
  if (Window* cur = CurrentPage(s); cur && NotifyPage(s, cur, kPsnKillActive) != 0) return false;
  for (size_t i = 0; i < s->pages.size(); ++i) {
    Window* page = s->pages[i].window;
    if (!Alive(page)) continue;
    LResult r = NotifyPage(s, page, kPsnApply, ok ? 1 : 0);
    if (r == kPsnRetInvalid) {
      Activate(s, static_cast<int>(i), false);
      return false;
    }
    if (r == kPsnRetInvalidNoChangePage) return false;
  }
  s->applied = true;
  s->changed.clear();
  if (Window* apply = GetDlgItem(s->sheet, kIdApplyNow)) EnableWindow(apply, false);
  return true;
}

void Cancel(SheetState* s) {
  if (Window* cur = CurrentPage(s); cur && NotifyPage(s, cur, kPsnQueryCancel) != 0) return;
  for (PageState& p : s->pages)
    if (Alive(p.window)) NotifyPage(s, p.window, kPsnReset);
  EndDialog(s->sheet, s->applied ? 1 : 0);
}

int IndexOfPage(SheetState* s, Window* page) {
  for (size_t i = 0; i < s->pages.size(); ++i)
    if (s->pages[i].window == page) return static_cast<int>(i);
  return -1;
}

std::intptr_t SheetDialogProc(Window* sheet, unsigned message, WParam wParam, LParam lParam);

// Client rectangle of a child in its parent.
Rect PlacedIn(Window* parent, Window* child) {
  Rect r;
  GetWindowRect(child, &r);
  Point at{r.left, r.top};
  ScreenToClient(parent, &at);
  return Rect{at.x, at.y, at.x + r.right - r.left, at.y + r.bottom - r.top};
}

// The sheet keeps its pages' width: tabs that do not fit it wrap into rows
// (the strip is multi-line), and what the rows take beyond the template's
// one moves the pages and the buttons down and makes the sheet taller. A
// sheet whose tabs fit keeps the template's strip.
void MakeRoomForTabRows(SheetState* s, Window* tab) {
  if (SendMessage(tab, kTcmGetRowCount, 0, 0) < 2) return;
  int needed = 0;
  RunOnGuiThread([&] { needed = TabStripHeight(tab); });
  const Rect strip = PlacedIn(s->sheet, tab);
  const int grow = needed - (strip.bottom - strip.top);
  if (grow <= 0) return;
  Rect frame;
  GetWindowRect(s->sheet, &frame);
  SetWindowPos(s->sheet, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
               kSwpNoMove | kSwpNoZOrder);
  MoveWindow(tab, strip.left, strip.top, strip.right - strip.left, needed, false);
  for (int id : {kIdOk, kIdCancel, kIdApplyNow, kIdHelp})
    if (Window* button = GetDlgItem(s->sheet, id)) {
      const Rect b = PlacedIn(s->sheet, button);
      MoveWindow(button, b.left, b.top + grow, b.right - b.left, b.bottom - b.top, false);
    }
}

// Window procedure of the sheet: the sheet messages return their own
// results; everything else goes to the dialog's procedure.
LResult SheetWindowProc(Window* sheet, unsigned message, WParam wParam, LParam lParam) {
  SheetState* s = StateOf(sheet);
  if (!s) return DefWindowProc(sheet, message, wParam, lParam);
  switch (message) {
    case kPsmSetCurSel: {
      int index = lParam ? IndexOfPage(s, reinterpret_cast<Window*>(lParam)) : static_cast<int>(wParam);
      return Activate(s, index, true) ? 1 : 0;
    }
    case kPsmChanged:
      s->changed.insert(reinterpret_cast<Window*>(wParam));
      if (Window* apply = GetDlgItem(sheet, kIdApplyNow)) EnableWindow(apply, true);
      return 0;
    case kPsmUnchanged:
      s->changed.erase(reinterpret_cast<Window*>(wParam));
      if (Window* apply = GetDlgItem(sheet, kIdApplyNow); apply && s->changed.empty()) EnableWindow(apply, false);
      return 0;
    case kPsmApply: return ApplyAll(s, false) ? 1 : 0;
    case kPsmSetTitle: {
      const char* text = reinterpret_cast<const char*>(lParam);
      std::string t = text ? text : "";
      SetWindowText(sheet, (wParam & kPshPropTitle) ? "Properties for " + t : t);
      return 0;
    }
    case kPsmPressButton: {
      int id = wParam == kPsbtnOk ? kIdOk : wParam == kPsbtnCancel ? kIdCancel
             : wParam == kPsbtnApplyNow ? kIdApplyNow : wParam == kPsbtnHelp ? kIdHelp : 0;
      // Pressed later, as a click would be: the caller is often a page in
      // the middle of a notification.
      if (id) PostMessage(sheet, kWmCommand, MakeWParam(static_cast<unsigned>(id), kBnClicked),
                          reinterpret_cast<LParam>(GetDlgItem(sheet, id)));
      return 0;
    }
    case kPsmGetTabControl: return reinterpret_cast<LResult>(GetDlgItem(sheet, kIdSheetTab));
    case kPsmGetCurrentPageHwnd: return reinterpret_cast<LResult>(CurrentPage(s));
    case kWmNcDestroy: {
      WndProc inner = s->dialogProc;
      RemoveProp(sheet, kSheetProp);
      return CallWindowProc(inner, sheet, message, wParam, lParam);
    }
    default: return CallWindowProc(s->dialogProc, sheet, message, wParam, lParam);
  }
}

std::intptr_t SheetDialogProc(Window* sheet, unsigned message, WParam wParam, LParam lParam) {
  if (message == kWmInitDialog) {
    auto* s = reinterpret_cast<SheetState*>(lParam);
    s->sheet = sheet;
    SetProp(sheet, kSheetProp, s);
    s->dialogProc = reinterpret_cast<WndProc>(SetWindowLongPtr(sheet, kGwlWndProc,
                                                               reinterpret_cast<std::intptr_t>(&SheetWindowProc)));
    Window* tab = GetDlgItem(sheet, kIdSheetTab);
    for (size_t i = 0; i < s->pages.size(); ++i) {
      const PageState& p = s->pages[i];
      std::string caption = (p.decl.flags & kPspUseTitle) ? p.decl.title : p.tmpl.caption;
      SendMessage(tab, kTcmInsertItem, i, reinterpret_cast<LParam>(caption.c_str()));
    }
    MakeRoomForTabRows(s, tab);
    // The pages sit below the tab strip's last row.
    Rect tr;
    GetWindowRect(tab, &tr);
    Point at{tr.left, tr.bottom};
    ScreenToClient(sheet, &at);
    Rect area{0, 0, 0, 0};
    for (const PageState& p : s->pages) {
      area.right = std::max(area.right, p.tmpl.cx);
      area.bottom = std::max(area.bottom, p.tmpl.cy);
    }
    MapDialogRect(sheet, &area);
    s->pageArea = Rect{at.x, at.y + 2, at.x + area.right, at.y + 2 + area.bottom};
    int start = std::clamp(s->header.startPage, 0, static_cast<int>(s->pages.size()) - 1);
    if (!Activate(s, start, false) && start != 0) Activate(s, 0, false);
    return 0;
  }
  SheetState* s = StateOf(sheet);
  if (!s) return 0;
  switch (message) {
    case kWmCommand:
      switch (static_cast<int>(LoWord(wParam))) {
        case kIdOk:
          if (ApplyAll(s, true)) EndDialog(sheet, 1);
          return 1;
        case kIdCancel: Cancel(s); return 1;
        case kIdApplyNow: ApplyAll(s, false); return 1;
        case kIdHelp:
          if (Window* cur = CurrentPage(s)) NotifyPage(s, cur, kPsnHelp);
          return 1;
        default:
          // Buttons the program added to the sheet belong to the page shown.
          if (Window* cur = CurrentPage(s)) SendMessage(cur, kWmCommand, wParam, lParam);
          return 1;
      }
    case kWmNotify: {
      auto* hdr = reinterpret_cast<NotifyHeader*>(lParam);
      if (static_cast<int>(hdr->idFrom) != kIdSheetTab) return 0;
      if (hdr->code == kTcnSelChanging) {
        Window* cur = CurrentPage(s);
        SetWindowLongPtr(sheet, kDwlMsgResult, cur && NotifyPage(s, cur, kPsnKillActive) != 0 ? 1 : 0);
        return 1;
      }
      if (hdr->code == kTcnSelChange) {
        Activate(s, static_cast<int>(SendMessage(hdr->from, kTcmGetCurSel, 0, 0)), false);
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

// Dialog units of the sheet's template: a tab strip, the page area under it
// and the button row, right-aligned.
DialogTemplate SheetTemplate(const SheetState& s) {
  DialogTemplate t;
  const DialogTemplate& first = s.pages.front().tmpl;
  t.fontFace = first.fontFace;
  t.fontPoints = first.fontPoints;
  t.caption = (s.header.flags & kPshPropTitle) ? "Properties for " + s.header.caption : s.header.caption;
  t.style = kWsPopup | kWsCaption | kWsSysMenu;
  int cx = 0, cy = 0;
  bool help = (s.header.flags & kPshHasHelp) != 0;
  for (const PageState& p : s.pages) {
    cx = std::max(cx, p.tmpl.cx);
    cy = std::max(cy, p.tmpl.cy);
    help = help || (p.decl.flags & kPspHasHelp);
  }
  constexpr int kMargin = 4, kTabHeight = 14, kButtonW = 50, kButtonH = 14, kGap = 4;
  std::vector<std::pair<int, const char*>> buttons = {{kIdOk, "OK"}, {kIdCancel, "Cancel"}};
  if (!(s.header.flags & kPshNoApplyNow)) buttons.push_back({kIdApplyNow, "&Apply"});
  if (help) buttons.push_back({kIdHelp, "Help"});
  int rowWidth = static_cast<int>(buttons.size()) * (kButtonW + kGap) - kGap;
  t.cx = std::max(cx, rowWidth) + 2 * kMargin;
  int buttonY = kMargin + kTabHeight + 2 + cy + 2 * kGap;
  t.cy = buttonY + kButtonH + 2 * kGap;
  t.items.push_back(
      {kTabControlClass, kIdSheetTab, "", kMargin, kMargin, t.cx - 2 * kMargin, kTabHeight, kTcsMultiline, 0});
  int x = t.cx - kMargin - rowWidth;
  for (auto& [id, text] : buttons) {
    std::uint32_t style = kWsTabStop | (id == kIdOk ? kBsDefPushButton : kBsPushButton) |
                          (id == kIdApplyNow ? kWsDisabled : 0u);
    t.items.push_back({kButtonClass, id, text, x, buttonY, kButtonW, kButtonH, style, 0});
    x += kButtonW + kGap;
  }
  return t;
}

}  // namespace
}  // namespace plat::detail

namespace plat {
using namespace detail;

std::intptr_t PropertySheet(const PropSheetHeader& header) {
  if (header.pages.empty()) return -1;
  SheetState s;
  s.header = header;
  for (const PropSheetPage& decl : header.pages) {
    PageState p;
    p.decl = decl;
    if (!FindDialogTemplate(decl.templateName, &p.tmpl)) return -1;
    s.pages.push_back(std::move(p));
  }
  static std::atomic<int> serial{0};
  std::string name = "#PropertySheet" + std::to_string(++serial);
  Window* sheet = CreateDialogFromTemplate(SheetTemplate(s), name, header.owner, &SheetDialogProc,
                                           reinterpret_cast<LParam>(&s), header.instance, false);
  if (!sheet) return -1;
  return RunModalDialog(sheet, name, header.owner);
}

}  // namespace plat
