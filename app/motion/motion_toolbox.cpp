// The Motion Toolbox window: its class and size, the buttons with the
// light-grey strip and the triangle at the button last used, its two menus,
// the label dialog, and what the buttons and menu items do. The entries and
// their files are motion_toolbox_file.cpp's.
#include "motion/motion_toolbox.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "acquisition/acquisition.h"
#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "io/output_conditions.h"
#include "motion/control_window.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "security/security.h"

namespace app {
namespace {

// Runs a popup window of 10 or 20 buttons, each of which sends the stage to a stored position.
// Opening registers the class and creates the window; its procedure passes button and menu
// commands to one dispatcher, which starts a move or changes the entries. Entries, button count
// and highlight are fetched through MotionToolbox_ functions, while the window's own handles and
// metrics sit in one static state. Buttons hold copies of the labels, so a change to an entry has
// to be followed by a caption refresh. Menu commands that change entries or the count ask for the
// password first and save afterwards.
constexpr const char* kFilter = "Motion Toolbox files (*.ntb)|*.ntb|All files (*.*)|*.*|";
constexpr int kLabelFieldLimit = 19;

// `open` and `window` are separate because `open` is set before the window is created and `window`
// during its creation. The two placements outlive a close, as the state is static. `floating` is a
// submenu of `popupRoot` and is not destroyed on its own.
struct WindowState {
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  int open = 0;
  plat::Menu* popupRoot = nullptr;
  plat::Menu* floating = nullptr;
  plat::Window* buttons[kToolboxEntryCount] = {};
  int cw = 8, ch = 16;
  WindowPlacement placement;
  WindowPlacement dialogPlacement;
  int dialogTarget = 0;  // the entry the label dialog edits
};

WindowState& S() {
  static WindowState state;
  return state;
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// The character metrics of the desktop font (8 x 16 if it cannot be
// measured).
void ReadCharacterMetrics() {
  // Width and height fall back together: one unusable value replaces both, so the layout does not
  // mix a measured size with a default one.
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  S().cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  S().ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
}

plat::Size WindowSize() {
  const double cw = S().cw, ch = S().ch;
  // Rows are 1.5 character heights apart. At a height of 16, ten buttons get 17 rows or 272
  // pixels, and the last button ends at 245.
  const double rows = MotionToolbox_ButtonCount() == 20 ? 32.0 : 17.0;
  return {static_cast<int>(2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 25 * cw),
          static_cast<int>(plat::GetSystemMetrics(plat::kSmCyFrame) + rows * ch +
                           plat::GetSystemMetrics(plat::kSmCyMenu))};
}

// Where the strip and the triangle start: 21.3 characters, truncated, and
// half a character more.
double StripLeft() { return std::trunc(21.3 * S().cw) + 0.5 * S().cw; }

// Needs the window handle and the character metrics, and any earlier buttons destroyed, since the
// handles are overwritten. At 8 x 16 button 0 spans 8 to 29 vertically and button 1 starts at 32.
// The id is the first id plus the index, which OnCommand subtracts again.
void CreateButtons() {
  plat::Window* w = S().window;
  if (!w) return;
  const double cw = S().cw, ch = S().ch;
  for (int i = 0; i < MotionToolbox_ButtonCount(); ++i)
    S().buttons[i] = plat::CreateWindowEx(
        0, plat::kButtonClass, MotionToolbox_Entry(i).label,
        plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsPushButton, static_cast<int>(cw),
        static_cast<int>(0.5 * ch + 1.5 * i * ch), static_cast<int>(20.3 * cw), static_cast<int>(1.35 * ch), w,
        kMtbButtonFirst + i, nullptr, nullptr);
}

void DestroyButtons() {
  // Goes over the whole array, not the current count: when the count drops from 20 to 10 it has
  // already changed by now, and the upper ten buttons must still go. Clearing the handles makes a
  // repeated call harmless.
  for (plat::Window*& button : S().buttons) {
    if (button) plat::DestroyWindow(button);
    button = nullptr;
  }
}

void ShowCaptions() {
  // Buttons that are not shown, or a closed window, leave null handles here, which are skipped.
  for (int i = 0; i < kToolboxEntryCount; ++i)
    if (S().buttons[i]) plat::SetWindowText(S().buttons[i], MotionToolbox_Entry(i).label);
}

void Repaint() {
  if (S().window) plat::InvalidateRect(S().window, nullptr, true);
}

// The count's check mark, and buttons 11-20 greyed in both menus while
// only ten show.
void UpdateMenus() {
  const bool twenty = MotionToolbox_ButtonCount() == 20;
  // The menu bar and the right-click menu carry the same command ids, so one pass serves both;
  // either can be null.
  for (plat::Menu* menu : {S().window ? plat::GetMenu(S().window) : nullptr, S().floating}) {
    if (!menu) continue;
    plat::CheckMenuItem(menu, kMtbTenButtons, plat::kMfByCommand | (twenty ? plat::kMfUnchecked : plat::kMfChecked));
    plat::CheckMenuItem(menu, kMtbTwentyButtons, plat::kMfByCommand | (twenty ? plat::kMfChecked : plat::kMfUnchecked));
    for (unsigned id = kMtbSetFirst + 10; id < kMtbSetFirst + kToolboxEntryCount; ++id)
      plat::EnableMenuItem(menu, id, plat::kMfByCommand | (twenty ? plat::kMfEnabled : plat::kMfGrayed));
  }
  // Win32 does not redraw a changed menu bar by itself.
  if (S().window) plat::DrawMenuBar(S().window);
}

// Call it after the button count has changed, since size, menus and buttons are all derived from
// the count.
void Relayout() {
  plat::Window* w = S().window;
  if (!w) return;
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  const plat::Size size = WindowSize();
  // The position arguments are ignored because of kSwpNoMove; the width is kept and the height
  // alone is new.
  plat::SetWindowPos(w, nullptr, 0, 0, r.right - r.left, size.cy, plat::kSwpNoMove | plat::kSwpNoZOrder);
  UpdateMenus();
  DestroyButtons();
  CreateButtons();
}

void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  if (!dc) return;
  const double cw = S().cw, ch = S().ch;
  const double e = StripLeft();
  // The strip ends level with the last button: at a height of 16, 8 + 237.6 gives 245 for ten
  // buttons and 8 + 477.6 gives 485 for twenty.
  const double height = (MotionToolbox_ButtonCount() == 20 ? 29.85 : 14.85) * ch;
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
  plat::Rectangle(dc, static_cast<int>(e - 2), static_cast<int>(0.5 * ch), static_cast<int>(e + 2 * cw + 4),
                  static_cast<int>(0.5 * ch + height));
  const int i = MotionToolbox_Highlight();
  // A highlight of -1 draws no triangle, and neither does one beyond the shown buttons, such as
  // index 14 while ten show.
  if (i >= 0 && i < MotionToolbox_ButtonCount()) {
    // 0.68 is about half the button height of 1.35 characters. For index 2 at a height of 16 the
    // centre is 66, in the middle of a button spanning 56 to 77.
    const double centre = 1.5 * i * ch + 0.5 * ch + 0.68 * ch;
    const plat::Point triangle[3] = {{static_cast<int>(e), static_cast<int>(centre)},
                                     {static_cast<int>(e + 2 * cw + 1), static_cast<int>(centre - 0.5 * ch)},
                                     {static_cast<int>(e + 2 * cw + 1), static_cast<int>(centre + 0.5 * ch)}};
    plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
    plat::Polygon(dc, triangle, 3);
  }
  // The previous brush and pen go back before the device context is released; the ones used here
  // are stock objects and need no deletion.
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::EndPaint(w, &ps);
}

void CloseWindow() {
  // Either sign is enough to go on: after a failed creation `open` is set without a window, and
  // the check mark and the class still have to be undone.
  if (!S().open && !S().window) return;
  App_CheckMenuCommand(kCmdMotionToolbox, false);
  if (S().owner) plat::SetForegroundWindow(S().owner);
  S().open = 0;
  DestroyButtons();
  // Destroying the window sends kWmDestroy before this call returns, and that is where the
  // placement is remembered and the popup menu freed.
  if (S().window) plat::DestroyWindow(S().window);
  S().window = nullptr;
  // Has to follow the destruction, as Win32 refuses to unregister a class that still has a window.
  plat::UnregisterClass(kMotionToolboxClass);
}

void PopUpFloatingMenu(plat::Window* w, plat::LParam lp) {
  if (!S().floating) return;
  plat::Point at{plat::SignedX(lp), plat::SignedY(lp)};
  // The click arrives in client coordinates, but the menu is placed in screen coordinates. The
  // chosen item comes back to this window as kWmCommand, just like one from the menu bar.
  plat::ClientToScreen(w, &at);
  plat::TrackPopupMenu(S().floating, plat::kTpmLeftAlign | plat::kTpmRightButton, at.x, at.y, 0, w, nullptr);
}

// ---- the label dialog ------------------------------------------------------

std::intptr_t LabelDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  // OnCommand sets the target before it opens the dialog, so every message here refers to the same
  // entry.
  const int index = S().dialogTarget;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().dialogPlacement);
    const std::string name = plat::FormatC("Button #%d", index + 1);
    plat::SetDlgItemText(dialog, kMtbLabelText, plat::FormatC("%s %s", name.c_str(), "label:"));
    plat::Window* field = plat::GetDlgItem(dialog, kMtbLabelField);
    plat::SendMessage(field, plat::kEmLimitText, kLabelFieldLimit, 0);
    plat::SetWindowText(field, MotionToolbox_Entry(index).label);
    plat::SetFocus(field);
    return 0;  // the focus is set
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      std::string label = plat::GetDlgItemText(dialog, kMtbLabelField);
      // In Win32 the field's limit binds typing, not text set by the program, so a longer stored
      // label is cut here too. The cut comes before the trim, so blanks left at the new end are
      // removed.
      if (label.size() > kLabelFieldLimit) label.resize(kLabelFieldLimit);
      String_Trim(label);
      MotionToolbox_Entry(index).label = label;
      App_RememberPlacement(dialog, S().dialogPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, S().dialogPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    // Puts the stored label back into the field; the entry changes on OK alone.
    case kMtbReset: plat::SetDlgItemText(dialog, kMtbLabelField, MotionToolbox_Entry(index).label); return 1;
    case kMtbHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

// ---- the commands ----------------------------------------------------------

bool Password(plat::Window* w) { return SecurityManager_CheckPassword(w, 0) == 1; }

void OnCommand(plat::Window* w, unsigned id) {
  // Going to a position needs no password, unlike the commands below that change entries. The
  // unsigned id minus the first id is the entry's index.
  if (id >= kMtbButtonFirst && id < kMtbButtonFirst + kToolboxEntryCount)
    return MotionToolbox_GoToButton(w, static_cast<int>(id - kMtbButtonFirst));
  if (id >= kMtbSetFirst && id < kMtbSetFirst + kToolboxEntryCount) {
    if (!Password(w)) return;
    S().dialogTarget = static_cast<int>(id - kMtbSetFirst);
    // The dialog changes the label alone. With a result of 1 the present stage position is stored
    // under it and the captions are refreshed; after Cancel neither the entry nor the file is
    // touched.
    if (plat::DialogBoxParam(App_Instance(), kMotionToolboxLabelDialog, w, &LabelDialogProc, 0) != 1) return;
    MotionToolbox_StoreCurrentPosition(S().dialogTarget);
    MotionToolbox_Save(w);
    return;
  }
  switch (id) {
    case kMtbOpen:
      if (!Password(w)) return;
      MotionToolbox_OpenFile(w);
      MotionToolbox_Save(w);
      return;
    case kMtbSaveAs:
      if (Password(w)) MotionToolbox_SaveFileAs(w);
      return;
    case kMtbClearAll:
      if (!Password(w)) return;
      MotionToolbox_ClearEntries();
      // The entries are empty now, but the buttons would go on showing their old labels without
      // this.
      ShowCaptions();
      MotionToolbox_SetHighlight(-1);
      Repaint();
      MotionToolbox_Save(w);
      return;
    case kMtbExit: CloseWindow(); return;
    case kMtbTenButtons:
    case kMtbTwentyButtons:
      if (!Password(w)) return;
      // The count has to be set before Relayout, which reads it.
      MotionToolbox_SetButtonCount(id == kMtbTwentyButtons ? 20 : 10);
      Relayout();
      MotionToolbox_Save(w);
      return;
    case kMtbHelp: App_ShowHelp(w, 11, 0); return;
    case kMtbHowToUseHelp: App_ShowHelp(w, 4, 0); return;
    case kMtbAbout: App_ShowAboutDialog(App_Instance(), w); return;
    default: return;
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // Stored here and not after CreateWindowEx returns, because CreateButtons and UpdateMenus
      // use it while the window is still being created.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      S().popupRoot = plat::LoadMenu(App_Instance(), kMotionToolboxFloatingMenu);
      // The loaded menu has a single top entry; its submenu is what can pop up.
      S().floating = S().popupRoot ? plat::GetSubMenu(S().popupRoot, 0) : nullptr;
      CreateButtons();
      UpdateMenus();
      return 0;
    case plat::kWmClose: CloseWindow(); return 0;
    case plat::kWmDestroy:
      // The window still exists at this point, so its placement can be read. The submenu handle is
      // cleared first, as it dies with its root.
      App_RememberPlacement(w, S().placement);
      S().floating = nullptr;
      if (S().popupRoot) plat::DestroyMenu(S().popupRoot);
      S().popupRoot = nullptr;
      return 0;
    case kMsgRememberPosition: App_RememberPlacement(w, S().placement); return 0;
    case plat::kWmRButtonDown: PopUpFloatingMenu(w, lp); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void OpenWindow(plat::Window* owner) {
  if (S().open) return;
  // Set before the creation so that CloseWindow can also clean up after a failed one.
  S().open = 1;
  S().owner = owner ? owner : App_MainWindow();
  App_CheckMenuCommand(kCmdMotionToolbox, true);
  plat::WindowClass cls;
  cls.name = kMotionToolboxClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kMotionToolboxMenu;
  plat::RegisterClass(cls);
  // Must come before the size is computed and the window created, since kWmCreate already lays out
  // the buttons with these metrics.
  ReadCharacterMetrics();
  const plat::Size size = WindowSize();
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kMotionToolboxClass, "Motion Toolbox",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, size.cx, size.cy,
                                         S().owner, 0, nullptr, nullptr);
  if (!w) {
    CloseWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
}

}  // namespace

void MotionToolbox_ToggleWindow(plat::Window* owner) {
  if (S().open) CloseWindow();
  else OpenWindow(owner);
}

plat::Window* MotionToolbox_GetWindow() { return S().window; }

void MotionToolbox_UpdateMainMenu(plat::Window*) { App_EnableMenuCommand(kCmdMotionToolbox, true); }

void MotionToolbox_RegisterCarryoverWindow() {
  // Hands over functions instead of a handle, because the window is created anew at each opening;
  // the getter returns null while it is closed.
  Carryover_RegisterWindow(kCarryMotionToolbox, {&MotionToolbox_GetWindow,
                                                 [](plat::Window* main) {
                                                   if (!S().open) OpenWindow(main);
                                                 },
                                                 {}});
}

void MotionToolbox_Shutdown() { CloseWindow(); }

void MotionToolbox_StoreCurrentPosition(int index) {
  if (index < 0 || index >= kToolboxEntryCount) return;
  MotionToolboxEntry& entry = MotionToolbox_Entry(index);
  // The entry count doubles as the length of `values`, so positions are stored for axes beyond the
  // configured ones too. Writing the file is left to the caller.
  for (int axis = 0; axis < kToolboxEntryCount; ++axis) entry.values[axis] = MotionControl_GetAxisPosition(axis);
  ShowCaptions();
}

void MotionToolbox_GoToButton(plat::Window* owner, int index) {
  if (index < 0 || index >= kToolboxEntryCount) return;
  const MotionToolboxEntry& entry = MotionToolbox_Entry(index);
  // An empty label marks a button without a position, so a click on it is ignored silently, as it
  // is without hardware.
  if (entry.label.empty() || MotionControl_Config().hardwarePresent != 1) return;
  if (MotionControl_IsAutoFocusRunning() != 0)
    return Error(owner, "You cannot carry out this operation while the system is Auto-Focusing.");
  if (MotionControl_IsHoming() != 0)
    return Error(owner, "You cannot carry out this operation while the system is homing.");
  // Another move or jog in progress drops the click without a message.
  if (MotionControl_IsMoving() != 0 || MotionControl_IsGoToPositionRunning() != 0 ||
      MotionControl_IsButtonJogActive() != 0 || Joystick_IsJogActive() != 0)
    return;
  if (InputMonitoring_IsStopMotionActive() != 0)
    return Error(owner, "I/O Conditions are currently preventing stage motion.");
  // A stored position may come from a hand-edited file.
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis)
    if (MotionControl_IsTargetWithinTravel(axis, entry.values[axis]) != 1)
      return MotionControl_SayTargetRefused(owner, axis, plat::FormatC("%g", static_cast<double>(entry.values[axis])));
  // Comes after the checks, so a refused move leaves the flag as it was.
  MotionControl_ClearAbortFlag();
  float targets[kToolboxEntryCount];
  std::copy(std::begin(entry.values), std::end(entry.values), targets);
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
  MotionControl_StartGoToPosition(owner, 0, targets, 0, 1);
  // The triangle moves once the start has been called, without waiting for the stage to arrive.
  MotionToolbox_SetHighlight(index);
  Repaint();
}

void MotionToolbox_OpenFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Open a Motion Toolbox file";
  record.filter = kFilter;
  record.defaultExt = "NTB";
  record.initialDir = App_Folders().motionToolbox;
  record.flags = plat::kOfnFileMustExist | plat::kOfnPathMustExist;
  // Cancelling leaves entries, highlight and remembered folder alone.
  if (!plat::GetOpenFileName(record)) return;
  MotionToolbox_ReadFile(owner, record.fileName);
  ShowCaptions();
  Relayout();
  // The old highlight pointed at an entry of the previous set, so it is dropped.
  MotionToolbox_SetHighlight(-1);
  Repaint();
  App_Folders().motionToolbox = std::filesystem::path(record.fileName).parent_path().string();
}

void MotionToolbox_SaveFileAs(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Save Motion Toolbox file";
  record.filter = kFilter;
  record.defaultExt = "NTB";
  record.initialDir = App_Folders().motionToolbox;
  record.flags = plat::kOfnOverwritePrompt;
  if (!plat::GetSaveFileName(record)) return;
  MotionToolbox_WriteFile(owner, record.fileName);
  // Open and Save as share this folder, so either dialog starts where the last accepted one ended.
  App_Folders().motionToolbox = std::filesystem::path(record.fileName).parent_path().string();
}

// Has to run before the window is opened, since the menus and the label dialog are looked up by
// these names.
void MotionToolbox_RegisterTemplates() {
  using plat::MenuItemDecl;
  std::vector<MenuItemDecl> set;
  // Twenty items are listed whatever the count; UpdateMenus greys the upper ten.
  for (int i = 0; i < kToolboxEntryCount; ++i)
    set.emplace_back(plat::FormatC("Button #&%d", i + 1), kMtbSetFirst + static_cast<unsigned>(i));
  set.emplace_back();
  set.emplace_back("&Clear all", kMtbClearAll);
  set.emplace_back();
  set.emplace_back("Exit", kMtbExit);
  const std::vector<MenuItemDecl> popups = {
      {"File", {{"&Open...", kMtbOpen}, {"&Save as...", kMtbSaveAs}}},
      {"&Set", set},
      {"&Options", {{"&10 Settings", kMtbTenButtons}, {"&20 Settings", kMtbTwentyButtons}}},
      {"Help", {{"Help", kMtbHelp}, {"How to use help", kMtbHowToUseHelp}, {"About...", kMtbAbout}}},
  };
  plat::RegisterMenuTemplate(kMotionToolboxMenu, popups);
  plat::RegisterMenuTemplate(kMotionToolboxFloatingMenu, {{"Motion Toolbox", popups}});

  // The text above the field is left empty, as the dialog procedure fills it in: index 2 gives
  // "Button #3 label:".
  const std::vector<plat::DialogItem> items = {
      plat::LeftText(kMtbLabelText, "", 7, 9, 120, 9),
      plat::EditBox(kMtbLabelField, "", 7, 21, 120, 12, plat::kEsAutoHScroll),
      plat::DefaultButton(plat::kIdOk, "OK", 136, 7, 50, 14),
      plat::PushButton(plat::kIdCancel, "Cancel", 136, 24, 50, 14),
      plat::PushButton(kMtbReset, "Reset", 136, 41, 50, 14),
      plat::PushButton(kMtbHelp, "Help", 136, 58, 50, 14),
  };
  plat::RegisterDialogTemplate(
      kMotionToolboxLabelDialog,
      plat::ModalDialogTemplate("Specify a label for this stage position", 193, 79, items));
}

}  // namespace app
