/*
 * Builds and drives the tool window that shows a program's steps on a column of push buttons, with
 * edit and run controls beneath. One static state record holds the window, its menus, the button
 * count and the character size that scales the layout. Opening registers the class, measures the
 * font and creates the window, whose kWmCreate adds the controls. Buttons and menu items arrive as
 * kWmCommand and go to one dispatcher, which holds back editing commands during a run. Steps,
 * current step and scroll position live in the program record, and a refresh copies them to the
 * controls.
 */
#include "runtime/toolbox_window.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <functional>

#include "common/dialogs.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "io/output_conditions.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/uidraw.h"
#include "security/security.h"
#include "runtime/carryover.h"
#include "runtime/editing.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/listing_export.h"
#include "runtime/options.h"
#include "runtime/options_dialog.h"
#include "runtime/program_file.h"
#include "toolwindows/customer_data_file.h"
#include "runtime/remote_load.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_record.h"
#include "runtime/templates.h"

namespace app {
namespace {

// Indexed by countIndex, 0 to 3. The menu ids from kTbxButtons5 up must run in the same order:
// index 2 means 20 buttons.
constexpr std::array<int, 4> kCounts{5, 10, 20, 30};

// The run thread reads the window and its menus through the refreshes;
// the GUI thread alone creates and destroys them.
struct WindowState {
  std::atomic<plat::Window*> window{nullptr};
  // Raised before the window is created and dropped before it is destroyed, so
  // ProgTbx_RefreshListing stays out during the tear-down.
  std::atomic<int> open{0};
  int created = 0;
  plat::Window* owner = nullptr;
  WindowPlacement placement;
  plat::Point locked{};
  plat::Menu* popupRoot = nullptr;  // the loaded floating menu
  std::atomic<plat::Menu*> popup{nullptr};  // its one pop-up
  std::atomic<int> countIndex{0};
  int cw = 8, ch = 16;
  std::string pauseCaption = "Pause";
};

WindowState& S() {
  static WindowState state;
  return state;
}

// Needs no range check: the index starts at 0 and ProgTbx_SetQuickButtonCount refuses values
// outside 0 to 3.
int N() { return kCounts[static_cast<std::size_t>(S().countIndex.load())]; }

int Trunc(double value) { return static_cast<int>(value); }

// Enabled and greyed together by ProgTbx_EnableEditMenus. Options and Settings are not among them;
// during a run the guard in ProgTbx_WindowCommand turns those away.
const std::array<unsigned, 9> kEditItems{kTbxNew,    kTbxOpen,   kTbxSave,   kTbxSaveAs, kTbxExportListing,
                                         kTbxInsert, kTbxDelete, kTbxCopy,   kTbxAppend};

}  // namespace

void ProgTbx_RegisterToolboxWindowTemplates() {
  using Item = plat::MenuItemDecl;
  // Bar and floating menu come from one list, so an item has the same id in both and ForBothMenus
  // can reach it. The customer form leaves out Save, the listing export and the button counts.
  auto items = [](bool customer) {
    std::vector<Item> file{{"&New", kTbxNew}, {"&Open...", kTbxOpen}};
    if (!customer) file.push_back({"&Save", kTbxSave});
    file.push_back({"Save &as...", kTbxSaveAs});
    if (!customer) {
      file.push_back({});
      file.push_back({"Export listing...", kTbxExportListing});
    }
    file.push_back({});
    file.push_back({"&Close", kCmdCloseProgramToolbox});
    std::vector<Item> edit{{"&Insert", kTbxInsert}, {"&Delete", kTbxDelete}, {"&Copy...", kTbxCopy}, {}, {"&Append...", kTbxAppend}};
    std::vector<Item> help{{"Help", kTbxHelp}, {"How to use help", kTbxHowToUseHelp}, {}, {"About...", kTbxAbout}};
    std::vector<Item> bar{{"File", file}, {"Edit", edit}};
    if (customer) {
      bar.push_back({"Halvard Settings", kTbxCustomerSettings});
      bar.push_back({"&Options", kTbxOptions});
    } else {
      bar.push_back({"&Options",
                     std::vector<Item>{{"&Options", kTbxOptions},
                                       {},
                                       {"&5 Buttons", kTbxButtons5},
                                       {"&10 Buttons", kTbxButtons10},
                                       {"&20 Buttons", kTbxButtons20},
                                       {"&30 Buttons", kTbxButtons30}}});
    }
    bar.push_back({"Settings", kTbxSettings});
    bar.push_back({"Help", help});
    return bar;
  };
  plat::RegisterMenuTemplate(kToolboxMenu, items(false));
  plat::RegisterMenuTemplate(kToolboxMenuCustomer, items(true));
  // The list is wrapped in one unnamed top entry, because kWmCreate takes sub-menu 0 of the loaded
  // template as the pop-up.
  plat::RegisterMenuTemplate(kToolboxPopup, {{"", items(false)}});
  plat::RegisterMenuTemplate(kToolboxPopupCustomer, {{"", items(true)}});
}

namespace {

// Both menus of the window at once.
void ForBothMenus(const std::function<void(plat::Menu*)>& f) {
  if (plat::Window* w = S().window)
    if (plat::Menu* bar = plat::GetMenu(w)) f(bar);
  if (plat::Menu* popup = S().popup) f(popup);
}

void CheckCountItems() {
  ForBothMenus([](plat::Menu* menu) {
    for (int i = 0; i < 4; ++i)
      plat::CheckMenuItem(menu, kTbxButtons5 + static_cast<unsigned>(i),
                          i == S().countIndex ? plat::kMfChecked : plat::kMfUnchecked);
  });
}

plat::Window* Control(int id) {
  plat::Window* w = S().window;
  return w ? plat::GetDlgItem(w, id) : nullptr;
}

plat::Window* MakeControl(const char* cls, const std::string& text, unsigned style, double x, double y, double w, double h,
                          int id) {
  return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, Trunc(x), Trunc(y), Trunc(w),
                              Trunc(h), S().window, id, nullptr, nullptr);
}

// Lays the window out downwards in character units. Marker and ProgTbx_GetWindowHeight build on
// the same row pitch of 1.9, so the three must change together. New step buttons are blank and
// enabled, so ProgTbx_UpdateButtons and a refresh have to follow.
void CreateControls() {
  const double cw = S().cw, ch = S().ch;
  const int n = N();
  const double d = (1.9 * n + 1) * ch;
  for (int i = 0; i < n; ++i)
    MakeControl(plat::kButtonClass, "", plat::kBsPushButton | plat::kWsTabStop, 5 * cw, ch + 1.9 * ch * i, 31 * cw,
                1.6 * ch, static_cast<int>(kTbxFirstQuickButton) + i);
  MakeControl(plat::kScrollBarClass, "", plat::kSbsVert, cw, ch, 3 * cw, ((n - 1) * 1.9 + 1.6) * ch, kTbxScrollBar);
  struct Button {
    unsigned id;
    const char* text;
    double x, y;
  };
  // The Pause caption is taken from the run state, because the controls may be rebuilt while a
  // program is paused.
  const Button buttons[] = {
      {kTbxInsert, "Insert", cw, d + 1.1 * ch},     {kTbxDelete, "Delete", cw, d + 3 * ch},
      {kTbxCopy, "Copy", cw, d + 4.9 * ch},         {kTbxStep, "Step", 14.5 * cw, d + 1.1 * ch},
      {kTbxRunTo, "Run to...", 14.5 * cw, d + 3 * ch}, {kTbxRun, "Run", 14.5 * cw, d + 4.9 * ch},
      {kTbxPause, ProgTbx_GetRunState() == kRunPaused ? "Resume" : "Pause", 28 * cw, d + 1.1 * ch},
      {kTbxStop, "Stop", 28 * cw, d + 3 * ch},
      {kCmdCloseProgramToolbox, "Close", 5 * cw, (1.9 * n + 10.5) * ch},
      {kTbxHelpButton, "Help", 24 * cw, (1.9 * n + 10.5) * ch},
  };
  for (const Button& b : buttons)
    MakeControl(plat::kButtonClass, b.text, plat::kBsPushButton | plat::kWsTabStop, b.x, b.y, 12 * cw, 1.6 * ch,
                static_cast<int>(b.id));
  plat::EnableWindow(MakeControl(plat::kButtonClass, "", plat::kBsGroupBox, cw, d + 6.5 * ch, 39 * cw, 2.7 * ch,
                                 kTbxIterationGroup),
                     false);
  plat::EnableWindow(MakeControl(plat::kStaticClass, "Iteration No.:", 0, 2 * cw, d + 7.5 * ch, 13 * cw, 1.3 * ch,
                                 kTbxIterationLabel),
                     false);
  plat::EnableWindow(MakeControl(plat::kEditClass, "", plat::kEsReadOnly | plat::kEsRight | plat::kWsBorder, 16 * cw,
                                 d + 7.4 * ch, 8 * cw, 1.3 * ch, kTbxIterationField),
                     false);
}

// Goes through all 30 possible step button ids rather than N(), because countIndex already holds
// the new count when ProgTbx_SetQuickButtonCount calls this.
void DestroyControls() {
  const int ids[] = {kTbxScrollBar, kTbxInsert, kTbxDelete, kTbxCopy, kTbxStep, kTbxRunTo, kTbxRun, kTbxPause, kTbxStop,
                     kTbxIterationGroup, kTbxIterationLabel, kTbxIterationField, kCmdCloseProgramToolbox, kTbxHelpButton};
  for (int id : ids)
    if (plat::Window* c = Control(id)) plat::DestroyWindow(c);
  for (int i = 0; i < 30; ++i)
    if (plat::Window* c = Control(static_cast<int>(kTbxFirstQuickButton) + i)) plat::DestroyWindow(c);
}

struct MarkerRect {
  int left, top, right, bottom;
};

// The column right of the step buttons, shared by drawing, invalidating and hit testing so that
// they agree. With cw 8, ch 16 and 5 buttons it is left 292, top 16, right 309, bottom 163.
MarkerRect Marker() {
  const double cw = S().cw, ch = S().ch;
  MarkerRect r;
  r.left = Trunc(36.5 * cw);
  r.top = S().ch;
  r.right = Trunc(2 * cw + r.left + 1);
  r.bottom = Trunc(((N() - 1) * 1.9 + 1.6) * ch + ch);
  return r;
}

// Fills the whole column, which wipes the old triangle, then draws a new one if the current step
// is on show. The brushes and pen are stock objects, so they are deselected but not deleted.
void DrawStepMarker(plat::Dc* dc) {
  const MarkerRect r = Marker();
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::Rectangle(dc, r.left - 1, r.top, r.right + 1, r.bottom);
  const ProgTbxProgram& p = ProgTbx_Program();
  if (p.currentStep >= p.firstVisibleStep && p.currentStep <= p.firstVisibleStep + N() - 1) {
    const double ch = S().ch;
    // Middle of the row: one ch of margin, half the 1.6 ch button, then 1.9 ch for each row. With
    // ch 16 the third visible step gives 28.8 + 60.8 = 89.6, so y is 89.
    const int y = Trunc(ch + 0.8 * ch + 1.9 * ch * (p.currentStep - p.firstVisibleStep));
    plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
    const plat::Point triangle[3] = {{r.left, y}, {r.right, Trunc(y + 0.6 * ch)}, {r.right, Trunc(y - 0.6 * ch)}};
    plat::Polygon(dc, triangle, 3);
  }
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
}

void RedrawStepMarker() {
  if (!S().window) return;
  const MarkerRect r = Marker();
  const plat::Rect area{r.left - 1, r.top, r.right + 1, r.bottom};
  plat::InvalidateRect(S().window, &area, false);
}

void ShowIterationNumber(int runState, int iterationsDone) {
  if (plat::Window* field = Control(kTbxIterationField))
    plat::SetWindowText(field, ProgTbx_IterationText(runState, iterationsDone));
}

// The marker row under a client y, or -1 outside the marker column.
int MarkerRow(plat::LParam lParam) {
  // The height is divided over N() - 1 and the result clamped to a valid row. With 5 buttons and
  // ch 16 the column is 147 high, so a click at y 59 gives 59 / 147 * 4 = 1.6, row 1.
  const MarkerRect r = Marker();
  const int x = plat::SignedX(lParam), y = plat::SignedY(lParam);
  if (x < r.left - 1 || x > r.right + 1 || y < r.top || y > r.bottom) return -1;
  int row = Trunc(static_cast<double>(y) / (r.bottom - r.top) * (N() - 1));
  return row < 0 ? 0 : (row > N() - 1 ? N() - 1 : row);
}

// Moves firstVisibleStep, which counts from 1, and refreshes the listing. Page codes move one
// step, as the line codes do, and scrolling down can go on until the last step stands in the top
// row.
void Scroll(unsigned code, int thumb) {
  ProgTbxProgram& p = ProgTbx_Program();
  switch (code) {
    case plat::kSbThumbPosition:
    case plat::kSbThumbTrack: p.firstVisibleStep = thumb + 1; break;
    case plat::kSbLineDown:
    case plat::kSbPageDown:
      if (p.firstVisibleStep < p.stepCount) ++p.firstVisibleStep;
      break;
    case plat::kSbLineUp:
    case plat::kSbPageUp:
      if (p.firstVisibleStep > 1) --p.firstVisibleStep;
      break;
    case plat::kSbTop: p.firstVisibleStep = 1; break;
    case plat::kSbBottom: p.firstVisibleStep = p.stepCount < 1 ? 1 : p.stepCount; break;
    default:
      if (plat::Window* bar = Control(kTbxScrollBar)) plat::SetFocus(bar);
      return;
  }
  if (p.firstVisibleStep < 1) p.firstVisibleStep = 1;
  if (p.firstVisibleStep > kMaxSteps) p.firstVisibleStep = kMaxSteps;
  ProgTbx_RefreshListing();
  if (plat::Window* bar = Control(kTbxScrollBar)) plat::SetFocus(bar);
}

// The Close button and menu item also come through here, by way of kWmClose, so operator mode can
// refuse before anything is torn down.
void CloseRequest(plat::Window*) {
  if (Session_IsOperatorModeOn() && !OperatorMode_MayOpenOrClose(kOmProgramToolbox)) return;
  ProgTbx_CloseWindow();
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate: {
      // CreateWindowEx has not returned yet, but MakeControl, Control and ForBothMenus already
      // need the handle during the calls below.
      S().window = w;
      ProgTbx_CharacterMetrics();
      S().popupRoot = plat::LoadMenu(App_Instance(), Halvard_IsModeEnabled() ? kToolboxPopupCustomer : kToolboxPopup);
      S().popup = S().popupRoot ? plat::GetSubMenu(S().popupRoot, 0) : nullptr;
      // This may move the window, so the locked corner is read afterwards. S().created is still 0,
      // which keeps kWmMove from undoing the move.
      App_PlaceWindow(w, S().placement);
      plat::Rect r{};
      plat::GetWindowRect(w, &r);
      S().locked = {r.left, r.top};
      CreateControls();
      ProgTbx_UpdateButtons(ProgTbx_GetRunState());
      ShowIterationNumber(ProgTbx_GetRunState(), ProgTbx_RunStateRecord().iterationsDone.load());
      ProgTbx_EnableEditMenus(ProgTbx_GetRunState() == kRunStopped ? 1 : 0);
      S().created = 1;
      plat::SetFocus(w);
      return 0;
    }
    case plat::kWmClose:
      CloseRequest(w);
      return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(w, S().placement);
      S().created = 0;
      // The pop-up belongs to popupRoot, so its pointer is cleared first and destroying the root
      // frees both.
      S().popup = nullptr;
      if (S().popupRoot) plat::DestroyMenu(S().popupRoot);
      S().popupRoot = nullptr;
      return 0;
    case plat::kWmMove:
      if (S().created && Session_IsOperatorModeOn() && !OperatorMode_MayMove(kOmProgramToolbox))
        plat::SetWindowPos(w, nullptr, S().locked.x, S().locked.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      break;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::Dc* dc = plat::BeginPaint(w, &ps);
      if (dc) DrawStepMarker(dc);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case kMsgRunEnded:
      Display_LayoutImageView(1, 0);
      return 0;
    case kMsgRememberPosition: {
      plat::Rect r{};
      plat::GetWindowRect(w, &r);
      S().locked = {r.left, r.top};
      return 0;
    }
    case plat::kWmRButtonUp:
      if (plat::Menu* popup = S().popup) {
        // The mouse message gives client coordinates, but TrackPopupMenu wants screen ones. The
        // chosen item comes back to w as kWmCommand, like one from the bar.
        plat::Point at{plat::SignedX(lp), plat::SignedY(lp)};
        plat::ClientToScreen(w, &at);
        plat::TrackPopupMenu(popup, plat::kTpmLeftAlign | plat::kTpmRightButton, at.x, at.y, 0, w, nullptr);
      }
      return 0;
    case plat::kWmVScroll:
      Scroll(plat::LoWord(wp), static_cast<std::int16_t>(plat::HiWord(wp)));
      return 0;
    case plat::kWmLButtonDown:
    case plat::kWmLButtonDblClk: {
      // The marker moves only while no program runs: the run thread owns the
      // current step then.
      if (ProgTbx_GetRunState() != kRunStopped) return 0;
      const int row = MarkerRow(lp);
      ProgTbxProgram& p = ProgTbx_Program();
      // Rows past the last step are ignored: with 12 steps and step 10 on top, row 2 selects step
      // 12 and row 3 does nothing.
      if (row < 0 || p.firstVisibleStep + row > p.stepCount) return 0;
      p.currentStep = p.firstVisibleStep + row;
      ProgTbx_RefreshListing();
      if (m == plat::kWmLButtonDblClk) {
        ProgTbx_RequestSettingsAtOnce();
        ProgTbx_ShowToolSettingsDialog(w);
        ProgTbx_RefreshListing();
      }
      return 0;
    }
    case plat::kWmCommand:
      ProgTbx_WindowCommand(w, plat::LoWord(wp));
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// The 8 by 16 set first stay in force if the metrics cannot be read or are not positive, so layout
// sizes stay above zero. Must run before ProgTbx_GetWindowHeight, which multiplies by ch.
void CharacterMetrics() {
  S().cw = 8;
  S().ch = 16;
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  if (dc && plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) {
    S().cw = tm.aveCharWidth;
    S().ch = tm.height;
  }
  if (dc) plat::ReleaseDc(nullptr, dc);
}

// True tells the caller to stop. A paused program is refused too, since just kRunStopped lets the
// command through.
bool RefuseWhileRunning(plat::Window* w) {
  if (ProgTbx_GetRunState() == kRunStopped) return false;
  App_MessageBox(w, kStopProgramFirst, "ERROR!", plat::kMbOk);
  return true;
}

bool PasswordGiven(plat::Window* w) { return SecurityManager_CheckPassword(w, 1) == 1; }

void RunCommand(plat::Window* w) {
  if (ProgTbx_Program().stepCount > 0) {
    ProgTbx_RunProgram(w);
    return;
  }
  // An empty program is not started. The error output is signalled before the message box and
  // cleared, with the ready output, after the box returns.
  OutputConditions_SignalProgramError();
  App_MessageBox(w, kNoProgramData, "ERROR!", plat::kMbOk);
  OutputConditions_ClearProgramError(0);
  OutputConditions_ClearProgramReady();
}

}  // namespace

int ProgTbx_IsWindowOpen() { return S().open.load(); }
plat::Window* ProgTbx_Window() { return S().window; }
int ProgTbx_QuickButtonCount() { return N(); }
int ProgTbx_QuickButtonIndex() { return S().countIndex.load(); }

void ProgTbx_ToggleWindow() {
  if (S().open) ProgTbx_CloseWindow();
  else ProgTbx_CreateWindow(App_MainWindow());
}

// Outer height for a count index, or 0 outside 0 to 3. The lowest buttons end at (1.9 * n + 12.1)
// * ch, so 13.1 leaves one line beneath them. With index 0 and ch 16 that part is 22.6 * 16 =
// 361.6, cut to 361.
int ProgTbx_GetWindowHeight(int index) {
  if (index < 0 || index > 3) return 0;
  const int n = kCounts[static_cast<std::size_t>(index)];
  return plat::GetSystemMetrics(plat::kSmCyFrame) + Trunc((1.9 * n + 13.1) * S().ch) +
         2 * plat::GetSystemMetrics(plat::kSmCyMenu);
}

// Does nothing if the window already exists. The class is registered at each opening and dropped
// at each close, so its menu follows the customer mode in force at that moment.
void ProgTbx_CreateWindow(plat::Window* owner) {
  if (S().window) return;
  plat::WindowClass cls;
  cls.name = kToolboxWindowClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw | plat::kCsDblClks;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = Halvard_IsModeEnabled() ? kToolboxMenuCustomer : kToolboxMenu;
  plat::RegisterClass(cls);
  CharacterMetrics();
  S().open = 1;
  S().owner = owner;
  const int width = Trunc(41.0 * S().cw) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kToolboxWindowClass, "Program Toolbox",
                                         plat::kWsPopup | plat::kWsCaption, 0, 0, width,
                                         ProgTbx_GetWindowHeight(S().countIndex), owner, 0, nullptr, nullptr);
  if (!w) {
    S().open = 0;
    plat::UnregisterClass(kToolboxWindowClass);
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  ProgTbx_RefreshListing();
  App_CheckMenuCommand(kCmdProgramToolbox, true);
  CheckCountItems();
  // Must come after kWmCreate, where enabling the edit items may also turn Save on; without a file
  // name this greys it again.
  ProgTbx_UpdateWindowTitle();
}

// The order counts: the open flag falls first so that refreshes stop, and the class can be
// unregistered only after its window is destroyed. The owner comes forward beforehand, so that no
// other program's window takes the front.
void ProgTbx_CloseWindow() {
  if (!S().open && !S().window) return;
  if (S().owner) plat::SetForegroundWindow(S().owner);
  S().open = 0;
  plat::Window* w = S().window;
  if (w) plat::DestroyWindow(w);
  S().window = nullptr;
  plat::UnregisterClass(kToolboxWindowClass);
  App_CheckMenuCommand(kCmdProgramToolbox, false);
  if (S().owner) plat::SetFocus(S().owner);
  S().owner = nullptr;
}

// With the window closed the index is just kept for the next opening. Otherwise the controls are
// destroyed, the window resized and the controls rebuilt, after which their states and texts must
// be set again.
void ProgTbx_SetQuickButtonCount(int index) {
  if (index < 0 || index > 3) return;
  S().countIndex = index;
  if (!S().window) return;
  DestroyControls();
  CheckCountItems();
  plat::Rect r{};
  plat::GetWindowRect(S().window, &r);
  plat::SetWindowPos(S().window, nullptr, 0, 0, r.right - r.left, ProgTbx_GetWindowHeight(index),
                     plat::kSwpNoMove | plat::kSwpNoZOrder);
  CreateControls();
  ProgTbx_UpdateButtons(ProgTbx_GetRunState());
  ProgTbx_RefreshListing();
}

// Steps count from 1. A number outside the program gives an empty text, which blanks the spare
// buttons after the last step. With line numbers on, step 3 named Drill reads "3: Drill".
std::string ProgTbx_StepButtonText(int step) {
  const ProgTbxProgram& p = ProgTbx_Program();
  if (step < 1 || step > p.stepCount) return {};
  const auto& wide = p.steps[static_cast<std::size_t>(step - 1)].displayName;
  std::u16string name;
  // The stored name may hold zeros after its text, so copying ends at the first one.
  for (char16_t c : wide) {
    if (!c) break;
    name += c;
  }
  std::string text = Utf16ToUtf8(name);
  if (ProgTbx_Options().showLineNumbers) text = std::to_string(step) + ": " + text;
  return CutText(text, 1024);
}

// Shows the iteration under way, not those finished: 0 done reads 1 while running or paused.
std::string ProgTbx_IterationText(int runState, int iterationsDone) {
  if (runState == kRunRunning || runState == kRunPaused) return std::to_string(iterationsDone + 1);
  return "- - - ";
}

void ProgTbx_RefreshListing() {
  if (!S().open || !S().window) return;
  const ProgTbxProgram& p = ProgTbx_Program();
  if (plat::Window* bar = Control(kTbxScrollBar)) {
    // The bar counts from 0 and steps from 1: 12 steps give the range 0 to 11, and step 5 on top
    // gives position 4.
    plat::SetScrollRange(bar, plat::kSbCtl, 0, p.stepCount > 0 ? p.stepCount - 1 : 0, false);
    plat::SetScrollPos(bar, plat::kSbCtl, p.firstVisibleStep - 1, true);
  }
  RedrawStepMarker();
  for (int i = 0; i < N(); ++i)
    if (plat::Window* button = Control(static_cast<int>(kTbxFirstQuickButton) + i))
      plat::SetWindowText(button, ProgTbx_StepButtonText(p.firstVisibleStep + i));
  ShowIterationNumber(ProgTbx_GetRunState(), ProgTbx_RunStateRecord().iterationsDone.load());
}

// Works from its arguments alone and touches no control. While running, runToPending matters just
// in single-step mode. An unknown state returns false and leaves *s as it was.
bool ProgTbx_ButtonStatesFor(int runState, bool singleStep, bool runToPending, ToolboxButtonStates* s) {
  switch (runState) {
    case kRunStopped: *s = {true, true, true, false, false}; return true;
    case kRunRunning:
      if (!singleStep) *s = {false, false, false, true, true};
      else if (runToPending) *s = {false, false, false, false, true};
      else *s = {false, true, false, false, true};
      return true;
    case kRunPaused: *s = {false, false, false, true, true}; return true;
    default: return false;
  }
}

// The run state comes from the caller, the single-step and run-to flags from the run record. An
// unknown state leaves the buttons as they stand.
void ProgTbx_UpdateButtons(int runState) {
  if (!S().window) return;
  ToolboxButtonStates s;
  const ProgTbxRunState& run = ProgTbx_RunStateRecord();
  if (!ProgTbx_ButtonStatesFor(runState, run.singleStepMode.load() != 0, run.runToActive.load() != 0, &s)) return;
  for (int i = 0; i < N(); ++i)
    plat::EnableWindow(Control(static_cast<int>(kTbxFirstQuickButton) + i), s.editing);
  for (int id : {kTbxInsert, kTbxDelete, kTbxCopy}) plat::EnableWindow(Control(static_cast<int>(id)), s.editing);
  plat::EnableWindow(Control(kTbxStep), s.step);
  plat::EnableWindow(Control(kTbxRunTo), s.step);
  plat::EnableWindow(Control(kTbxRun), s.run);
  plat::EnableWindow(Control(kTbxPause), s.pause);
  plat::EnableWindow(Control(kTbxStop), s.stop);
}

// Just the value 1 enables; any other greys the items. The bar needs an explicit redraw to show
// the change.
void ProgTbx_EnableEditMenus(int enable) {
  ForBothMenus([enable](plat::Menu* menu) {
    for (unsigned id : kEditItems) plat::EnableMenuItem(menu, id, enable == 1 ? plat::kMfEnabled : plat::kMfGrayed);
  });
  if (plat::Window* w = S().window) plat::DrawMenuBar(w);
}

void ProgTbx_SetPauseButtonCaption(const char* caption) {
  if (plat::Window* button = Control(kTbxPause)) plat::SetWindowText(button, caption);
}

void ProgTbx_UpdateWindowTitle() {
  plat::Window* w = S().window;
  if (!w) return;
  const std::string& path = ProgTbx_ProgramFileName();
  const bool hasFile = !path.empty();
  std::string title = "Program Toolbox";
  if (hasFile) title += " - " + App_GetFileNameFromPath(path);
  plat::SetWindowText(w, title);
  ForBothMenus([hasFile](plat::Menu* menu) {
    plat::EnableMenuItem(menu, kTbxSave, hasFile ? plat::kMfEnabled : plat::kMfGrayed);
  });
  plat::DrawMenuBar(w);
}

void ProgTbx_WindowCommand(plat::Window* w, unsigned id) {
  // Commands that change the program wait for the end of a run; most of
  // them then ask for the password.
  auto guarded = [w](bool password, auto action) {
    // The run check comes first, so nobody is asked for a password only to be refused.
    if (RefuseWhileRunning(w)) return;
    if (password && !PasswordGiven(w)) return;
    action();
  };
  // Covers the 30 ids that the largest count can use. The index is the button's row, 0 at the top,
  // not a step number.
  if (id >= kTbxFirstQuickButton && id < kTbxFirstQuickButton + 30) {
    const int index = static_cast<int>(id - kTbxFirstQuickButton);
    guarded(true, [&] { ProgTbx_QuickButton(w, index); });
    return;
  }
  switch (id) {
    // These ids must stay consecutive, because the difference is used as the index into kCounts.
    case kTbxButtons5:
    case kTbxButtons10:
    case kTbxButtons20:
    case kTbxButtons30: ProgTbx_SetQuickButtonCount(static_cast<int>(id - kTbxButtons5)); break;
    case kTbxNew: guarded(false, [&] { ProgTbx_NewCommand(w); }); break;
    case kTbxOpen: guarded(false, [&] { ProgTbx_OpenCommand(w); }); break;
    case kTbxSave: guarded(true, [&] { ProgTbx_SaveCommand(w); }); break;
    case kTbxSaveAs: guarded(true, [&] { ProgTbx_SaveAsCommand(w); }); break;
    // Sent as a message instead of closing directly, so that CloseRequest applies the operator
    // mode check.
    case kCmdCloseProgramToolbox: plat::SendMessage(w, plat::kWmClose, 0, 0); break;
    case kTbxOptions: guarded(true, [&] { ProgTbx_ShowOptionsDialog(w); }); break;
    case kTbxCustomerSettings:
      // The menu was fixed when the window opened, so the mode is asked again at the click.
      if (Halvard_IsModeEnabled()) guarded(false, [&] { Halvard_ShowSettingsDialog(w); });
      break;
    case kTbxInsert: guarded(true, [&] { ProgTbx_InsertStep(w); }); break;
    case kTbxDelete: guarded(true, [&] { ProgTbx_DeleteStep(w); }); break;
    case kTbxHelpButton:
    case kTbxHelp: App_ShowHelp(w, 11, 0); break;
    // Run, Stop, Step, Pause and Run to bypass the guard, which would refuse them during a run.
    case kTbxRun: RunCommand(w); break;
    case kTbxStop: ProgTbx_StopCommand(w); break;
    case kTbxCopy: guarded(true, [&] { ProgTbx_ShowCopyDialog(w); }); break;
    case kTbxAppend: guarded(true, [&] { ProgTbx_AppendCommand(w); }); break;
    case kTbxSettings: guarded(true, [&] { ProgTbx_ShowSettingsDialog(w); }); break;
    case kTbxStep: ProgTbx_StepCommand(w); break;
    case kTbxPause: ProgTbx_PauseResumeProgram(w, 0); break;
    case kTbxExportListing: guarded(false, [&] { ProgTbx_ExportProgramListingAs(w); }); break;
    case kTbxRunTo: ProgTbx_RunToCommand(w); break;
    case kTbxHowToUseHelp: App_ShowHelp(w, 4, 0); break;
    case kTbxAbout: App_ShowAboutDialog(App_Instance(), w); break;
    case kTbxRemoteLoad:
    case kTbxDesignationLoad: ProgTbx_RemoteLoad(App_MainWindow(), id == kTbxRemoteLoad ? 0 : 1); break;
    default: break;
  }
}

// Measures the desktop font once, on the first call, and keeps that result. The layout above uses
// cw and ch from CharacterMetrics instead.
DesktopFontMetrics ProgTbx_CharacterMetrics() {
  static const DesktopFontMetrics metrics = App_MeasureDesktopFont();
  return metrics;
}

}  // namespace app
