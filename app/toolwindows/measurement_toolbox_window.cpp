// The Measurement Toolbox window: Measure, Mode and Snap at the top, 10 or
// 20 tool buttons below with the light-grey strip and the white triangle at
// the active one, the menu (File, Set, Options, Settings, Help), the caption
// dialog of Set, and operator mode's rules for moving and closing it. The
// buttons themselves are measurement_toolbox_state.cpp's.
#include <atomic>
#include <cmath>
#include <string>

#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "common/tool_window_frame.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "datagroups/labels.h"
#include "operatormode/operatormode.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "security/security.h"
#include "settings/snap_mode.h"
#include "toolwindows/ids.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/measurement_toolbox_state.h"

namespace app {
namespace {

// Builds the window's controls, menu and caption dialog, and routes their commands. The shared
// state behind S() holds window pointers, character size and the dialog's pending edits; tool
// contents, tool count and active button are fetched through MeasurementToolbox functions whenever
// needed. WindowProc hands a message first to the tool window frame, then to painting, closing or
// OnCommand, which changes the toolbox, refreshes the window and saves. OpenWindow must measure
// the font before sizing and create controls before filling in captions. Relayout repeats the
// later steps whenever the number of tools changes.
constexpr const char* kFilter = "Measurement Toolbox files (*.mtb)|*.mtb|All files (*.*)|*.*|";

// The window's fields belong to the GUI thread; the run thread asks for the
// window (a program step refreshes it, a recall repaints it).
struct WindowState {
  // Set by WindowProc on the create message and cleared by MeasurementToolbox_CloseWindow. Atomic
  // because another thread may ask for it.
  std::atomic<plat::Window*> window{nullptr};
  plat::Window* owner = nullptr;
  // Becomes 1 before the window is created, so a failed creation can be undone by the ordinary
  // close path.
  std::atomic<int> open{0};
  ToolWindowFrame frame{kOmMeasurementToolbox, {&OperatorMode_MayMove, &OperatorMode_MayOpenOrClose}};
  WindowPlacement dialogPlacement;
  // Character width and height in pixels; the layout is expressed in multiples of them.
  int cw = 8, th = 16;
  plat::Window* topControls[3] = {};
  // Slot k - 1 belongs to button k. A null slot means no such control exists, as for 11 to 20 in
  // the ten-tool layout.
  plat::Window* toolButtons[kMeasurementToolboxButtons] = {};
  int setTarget = 0;  // the button the caption dialog edits (0-based)
  // Edited in the dialog in place of the button's own settings, so Cancel has nothing to undo.
  ToolboxLabelSettings pendingParts;
  std::u16string pendingCaption;
};

// Built on first use, so hooks registered during start-up do not depend on the order in which
// static objects are constructed.
WindowState& S() {
  static WindowState state;
  return state;
}

// Drops the fraction instead of rounding: 1.35 * 16 = 21.6 becomes 21. Controls and marker share
// this so that their positions agree.
int Trunc(double v) { return static_cast<int>(v); }

// A UI text of the table, or its English default before the table is filled.
std::string Text(int entry) {
  // An empty entry counts as not yet filled. The fallback wraps the entry number in a menu node
  // because the defaults are looked up by node.
  const std::u16string& text = UiText_Get(entry);
  if (!text.empty()) return Utf16ToUtf8(text);
  MenuNode node;
  node.text = entry;
  return UiText_DefaultMenuLabel(node);
}

int ToolCount() { return MeasurementToolbox_GetToolCount(); }

// Must run before WindowWidth, MeasurementToolbox_GetWindowHeight or CreateControls. If either
// measure is not positive both are replaced, so a real width is never paired with a default
// height.
void ReadCharacterMetrics() {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  const bool ok = m.charWidth > 0 && m.height > 0;
  S().cw = ok ? m.charWidth : 8;
  S().th = ok ? m.height : 16;
}

// At 8 pixels per character this is 256 pixels plus both side frames.
int WindowWidth() { return Trunc(2.0 * plat::GetSystemMetrics(plat::kSmCxFrame) + 32.0 * S().cw); }

// Needs the window and the character size. Tool buttons start blank and the Snap box unchecked, so
// callers follow with MeasurementToolbox_ShowCaptions and CheckSnapBox.
void CreateControls() {
  plat::Window* w = S().window;
  if (!w) return;
  const double cw = S().cw, th = S().th;
  // For characters of 8 by 16 pixels, y0 is 8, h is 21, Measure is 82 wide and Mode 56. Snap then
  // starts at 24 + 82 + 56 = 162.
  const int y0 = Trunc(0.5 * th), h = Trunc(1.35 * th);
  const int measureWidth = Trunc(10.3 * cw), modeWidth = Trunc(7 * cw);
  const unsigned child = plat::kWsChild | plat::kWsVisible | plat::kWsTabStop;
  S().topControls[0] = plat::CreateWindowEx(0, plat::kButtonClass, Text(kTextMeasure), child | plat::kBsPushButton,
                                            Trunc(cw), y0, measureWidth, h, w, kMtbxMeasure, nullptr, nullptr);
  S().topControls[1] = plat::CreateWindowEx(0, plat::kButtonClass, Text(kTextMtbxMode), child | plat::kBsPushButton,
                                            Trunc(2 * cw) + measureWidth, y0, modeWidth, h, w, kMtbxMode, nullptr,
                                            nullptr);
  S().topControls[2] = plat::CreateWindowEx(0, plat::kButtonClass, Text(kTextMtbxSnap), child | plat::kBsAutoCheckBox,
                                            Trunc(3 * cw) + measureWidth + modeWidth, y0, Trunc(10 * cw), h, w,
                                            kMtbxSnap, nullptr, nullptr);
  // Only the current number of tools gets controls. With th = 16 the rows are 24 pixels apart:
  // button 1 is at y = 32 and button 10 at 248. Command ids follow the 0-based slot.
  for (int k = 1; k <= ToolCount(); ++k)
    S().toolButtons[k - 1] = plat::CreateWindowEx(0, plat::kButtonClass, "", child | plat::kBsPushButton, Trunc(cw),
                                                  y0 + k * Trunc(1.5 * th), Trunc(27.8 * cw), h, w,
                                                  kMtbxButtonFirst + static_cast<unsigned>(k - 1), nullptr, nullptr);
}

// Walks every slot, not just ToolCount() of them: on a change from 20 to 10 tools the count is
// already 10 while twenty buttons still exist. Clearing each pointer keeps later calls off
// destroyed controls.
void DestroyControls() {
  for (plat::Window*& c : S().topControls) {
    if (c) plat::DestroyWindow(c);
    c = nullptr;
  }
  for (plat::Window*& c : S().toolButtons) {
    if (c) plat::DestroyWindow(c);
    c = nullptr;
  }
}

// Sets the box from the snap mode itself. The control also flips its own mark when clicked, so the
// handler calls this afterwards to make the mode decide.
void CheckSnapBox() {
  if (S().topControls[2])
    plat::SendMessage(S().topControls[2], plat::kBmSetCheck, SnapMode_IsEnabled() ? plat::kBstChecked : plat::kBstUnchecked,
                      0);
}

// The menu's texts from the UI text table: the pop-ups by position, the
// items by command.
void SetMenuTexts(plat::Menu* menu) {
  if (!menu) return;
  // The order must match the pop-ups in MeasurementToolbox_RegisterTemplates, since these are
  // found by position and have no command id.
  const int popups[] = {kTextFile, kTextMtbxSet, kTextMtbxOptions, kTextSettings, kTextHelp};
  for (int i = 0; i < 5; ++i)
    if (plat::Menu* sub = plat::GetSubMenu(menu, i))
      plat::ModifyMenu(menu, static_cast<unsigned>(i), plat::kMfByPosition | plat::kMfPopup,
                       reinterpret_cast<std::uintptr_t>(sub), Text(popups[i]).c_str());
  // A new text keeps the item's check mark and greying.
  auto item = [menu](unsigned id, const std::string& text) {
    const unsigned state = plat::GetMenuState(menu, id, plat::kMfByCommand);
    // The error value has its bits set, so masking it would yield checked, greyed and disabled all
    // at once. It is therefore treated as no state.
    const unsigned keep =
        state == plat::kMenuError ? 0 : state & (plat::kMfChecked | plat::kMfGrayed | plat::kMfDisabled);
    plat::ModifyMenu(menu, id, plat::kMfByCommand | plat::kMfString | keep, id, text.c_str());
  };
  item(kMtbxOpen, Text(kTextOpen));
  item(kMtbxSaveAs, Text(kTextSaveAs));
  for (int k = 1; k <= kMeasurementToolboxButtons; ++k)
    item(kMtbxSetFirst + static_cast<unsigned>(k - 1), plat::FormatC("%s%d", Text(kTextMtbxButtonNumber).c_str(), k));
  item(kMtbxClearAll, Text(kTextMtbxClearAll));
  item(kMtbxExit, Text(kTextExit));
  item(kMtbxTenTools, Text(kTextMtbxTenTools));
  item(kMtbxTwentyTools, Text(kTextMtbxTwentyTools));
  item(kMtbxUnits, Text(kTextUnits));
  item(kMtbxMeasurementMode, Text(kTextMeasurementMode));
  item(kMtbxSnapMode, Text(kTextSnapMode));
  item(kMtbxHelp, Text(kTextHelp));
  item(kMtbxHowToUseHelp, Text(kTextHowToUseHelp));
  item(kMtbxAbout, Text(kTextAbout));
}

// Needs the tool buttons to exist, because it ends by writing their captions. The menu bar is
// redrawn explicitly, as changing menu items does not repaint it.
void SetTexts() {
  plat::Window* w = S().window;
  if (!w) return;
  plat::SetWindowText(w, Text(kTextMeasurementToolbox));
  SetMenuTexts(plat::GetMenu(w));
  plat::DrawMenuBar(w);
  MeasurementToolbox_ShowCaptions();
}

// A menu bar that wraps to more lines than one makes the window that much
// taller, so the last button stays inside it.
void CorrectForMenuBar() {
  plat::Window* w = S().window;
  int bar = 0;
  if (!w || App_GetMenuBarHeight(w, &bar) == 0) return;
  // The normal height already includes one menu line. With a 20-pixel line and a 40-pixel bar, 20
  // pixels are added. The size is computed from the normal height each time, so repeated calls do
  // not add up.
  const int extra = bar - plat::GetSystemMetrics(plat::kSmCyMenu);
  if (extra <= 0) return;
  plat::SetWindowPos(w, nullptr, 0, 0, WindowWidth(), MeasurementToolbox_GetWindowHeight() + extra,
                     plat::kSwpNoMove | plat::kSwpNoZOrder);
}

// The light-grey strip beside the tool buttons and the white triangle whose
// tip points at the active one.
void DrawActiveMarker(plat::Window* w) {
  plat::PaintStruct ps;
  // BeginPaint also marks the area as painted; without it and the matching EndPaint, Windows would
  // keep sending paint messages.
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  if (!dc) return;
  const double cw = S().cw, th = S().th;
  const int top = Trunc(2 * th);
  // With cw = 8 the tip is at x = 234, just right of the buttons, which end at 230, and the base
  // is at 251.
  const int x1 = Trunc(28.8 * cw) + Trunc(0.5 * cw);
  const int x2 = x1 + Trunc(2 * cw) + 1;
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
  plat::Rectangle(dc, x1 - 2, top, x2 + 3, top + Trunc((ToolCount() == 20 ? 29.85 : 14.85) * th));
  // Counted from 1, unlike the index MeasurementToolbox_GetButton takes. A value outside the range
  // leaves the strip without a triangle.
  const int k = MeasurementToolbox_GetActiveButton();
  if (k >= 1 && k <= kMeasurementToolboxButtons) {
    // The 1.5 matches the row spacing of CreateControls and the 0.68 puts the tip at mid-button.
    // For k = 3 and th = 16, y1 = 32 + 58 = 90; button 3 starts at 80 and is 21 high.
    const int y1 = top + Trunc((k - 1) * 1.5 * th + 0.68 * th);
    const plat::Point triangle[3] = {{x1, y1}, {x2, y1 + Trunc(0.5 * th)}, {x2, Trunc(y1 - 0.5 * th)}};
    plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
    plat::Polygon(dc, triangle, 3);
  }
  // The device context must get its former brush and pen back before EndPaint releases it.
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::EndPaint(w, &ps);
}

bool Password(plat::Window* w, int protectionClass) { return SecurityManager_CheckPassword(w, protectionClass) == 1; }

// Used for the Exit command and the caption bar's close button, which must respect the frame's
// closing rule. MeasurementToolbox_CloseWindow does not ask.
void CloseRequest() {
  if (ToolWindowFrame_MayClose(S().frame)) MeasurementToolbox_CloseWindow();
}

// Returns only after the main window has handled the command, and does nothing when there is no
// main window.
void SendToMain(unsigned command) {
  if (plat::Window* main = App_MainWindow()) plat::SendMessage(main, plat::kWmCommand, command, 0);
}

// ---- the caption dialog of Set ----------------------------------------------

std::u16string EditCaption(plat::Window* dialog) {
  std::u16string caption = CutText(Utf8ToUtf16(plat::GetDlgItemText(dialog, kMtbxCaptionEdit)),
                                   kMeasurementToolCaptionEntry);
  String_TrimW(caption);
  return caption;
}

std::intptr_t GetTextDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  // SetButton stores the index before the dialog starts, since no parameter carries it into this
  // procedure.
  const int index = S().setTarget;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().dialogPlacement);
    plat::SetWindowText(dialog, Text(kTextMtbxGetTextTitle));
    UiText_SetDlgItemText(dialog, plat::kIdOk, kTextOk);
    UiText_SetDlgItemText(dialog, plat::kIdCancel, kTextCancel);
    UiText_SetDlgItemText(dialog, kMtbxDialogReset, kTextReset);
    UiText_SetDlgItemText(dialog, kMtbxDialogHelp, kTextHelp);
    UiText_SetDlgItemText(dialog, kMtbxConfigureLabel, kTextMtbxConfigureLabel);
    const MeasurementToolboxButton button = MeasurementToolbox_GetButton(index);
    S().pendingParts = button.labelParts;
    plat::SetDlgItemText(dialog, kMtbxCaptionLabel,
                         plat::FormatC("%s %d", Text(kTextMtbxButtonNumber).c_str(), index + 1));
    plat::Window* edit = plat::GetDlgItem(dialog, kMtbxCaptionEdit);
    plat::SendMessage(edit, plat::kEmLimitText, kMeasurementToolCaptionEntry, 0);
    // The edit control's limit applies to typing, not to text set by the program, so the stored
    // caption is cut here as well.
    plat::SetWindowText(edit, Utf16ToUtf8(CutText(button.caption, kMeasurementToolCaptionEntry)));
    plat::SetFocus(edit);
    return 0;  // the focus is set
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // The text must be read while the dialog still exists; SetButton uses it after the dialog
      // has gone.
      S().pendingCaption = EditCaption(dialog);
      App_RememberPlacement(dialog, S().dialogPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, S().dialogPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    // Changes only the edit field and the pending parts. The button itself stays as stored until
    // OK.
    case kMtbxDialogReset: {
      const MeasurementToolboxButton button = MeasurementToolbox_GetButton(index);
      plat::SetDlgItemText(dialog, kMtbxCaptionEdit, Utf16ToUtf8(CutText(button.caption, kMeasurementToolCaptionEntry)));
      MeasurementToolbox_ResetLabelParts(&S().pendingParts);
      return 1;
    }
    case kMtbxConfigureLabel:
      // Passes the caption as it now stands in the edit field, which may differ from the stored
      // one.
      DataPack_ShowToolboxLabelDialog(dialog, S().pendingParts, EditCaption(dialog));
      return 1;
    case kMtbxDialogHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

void SetButton(plat::Window* w, unsigned command) {
  if (!Password(w, 0)) return;
  S().setTarget = static_cast<int>(command - kMtbxSetFirst);
  // Only OK returns 1, so Cancel and a dialog that could not be created both leave the button
  // unchanged.
  if (plat::DialogBoxParam(App_Instance(), kMeasurementToolboxGetTextDialog, w, &GetTextDialogProc, 0) != 1) return;
  MeasurementToolbox_StoreCurrentSettings(S().setTarget, S().pendingCaption, S().pendingParts);
  MeasurementToolbox_ShowCaptions();
  MeasurementToolbox_SaveSavFile(w);
}

void SaveFileAs(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Save Measurement Toolbox file";
  record.filter = kFilter;
  record.defaultExt = "MTB";
  record.initialDir = App_Folders().setups;
  record.flags = plat::kOfnOverwritePrompt;
  if (plat::GetSaveFileName(record)) MeasurementToolbox_WriteFile(owner, Utf8ToUtf16(record.fileName));
}

// Receives menu items and controls alike. The two id ranges are tested first, each holding one id
// per button; for example, kMtbxSetFirst + 2 edits button 3.
void OnCommand(plat::Window* w, unsigned id) {
  if (id >= kMtbxButtonFirst && id < kMtbxButtonFirst + kMeasurementToolboxButtons)
    return MeasurementToolbox_RecallButton(id);
  if (id >= kMtbxSetFirst && id < kMtbxSetFirst + kMeasurementToolboxButtons) return SetButton(w, id);
  switch (id) {
    case kMtbxOpen:
      if (!Password(w, 6)) return;
      MeasurementToolbox_OpenFile(w);
      MeasurementToolbox_SaveSavFile(w);
      return;
    case kMtbxSaveAs:
      if (Password(w, 0)) SaveFileAs(w);
      return;
    case kMtbxClearAll:
      if (!Password(w, 0)) return;
      MeasurementToolbox_ClearAllButtons();
      MeasurementToolbox_ShowCaptions();
      MeasurementToolbox_SaveSavFile(w);
      return;
    case kMtbxTenTools:
    case kMtbxTwentyTools:
      if (!Password(w, 0)) return;
      // The count must be set before the relayout, which reads it for the window height, the
      // number of buttons and the menu checks.
      MeasurementToolbox_SetToolCount(id == kMtbxTwentyTools ? 20 : 10);
      MeasurementToolbox_Relayout();
      MeasurementToolbox_SaveSavFile(w);
      return;
    case kMtbxSnap:
      SnapMode_SetEnabled(SnapMode_IsEnabled() ? 0 : 1);
      CheckSnapBox();
      MeasurementToolbox_SaveSavFile(w);
      return;
    // As a command, the refresh runs on the thread that owns the window, whichever thread sent it.
    case kMtbxRefresh:
      MeasurementToolbox_ShowCaptions();
      MeasurementToolbox_Relayout();
      return;
    // The button's own id differs from the command the main window expects, so it is translated.
    // Mode likewise shares the command of the Measurement Mode menu item.
    case kMtbxMeasure: SendToMain(kMtbxStartMeasuring); return;
    case kMtbxMode:
    case kMtbxMeasurementMode: SendToMain(kMtbxMeasurementMode); return;
    case kMtbxSnapMode:
    case kMtbxUnits: SendToMain(id); return;
    case kMtbxExit: CloseRequest(); return;
    case kMtbxHelp: App_ShowHelp(w, 11, 0); return;
    case kMtbxHowToUseHelp: App_ShowHelp(w, 4, 0); return;
    case kMtbxAbout: App_ShowAboutDialog(App_Instance(), w); return;
    default: return;
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // This arrives while CreateWindowEx is still running, so the pointer is set before OpenWindow
  // continues. OpenWindow does not store it itself.
  if (m == plat::kWmCreate) S().window = w;
  // The frame sees each message first; one it handles goes no further.
  if (ToolWindowFrame_Handle(S().frame, w, m)) return 0;
  switch (m) {
    case plat::kWmClose: CloseRequest(); return 0;
    case plat::kWmPaint: DrawActiveMarker(w); return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// Does nothing when already open. Without an owner the main window takes that role.
void OpenWindow(plat::Window* owner) {
  if (S().open) return;
  S().owner = owner ? owner : App_MainWindow();
  App_CheckMenuCommand(kCmdMeasurementToolbox, true);
  S().open = 1;
  ToolWindowFrame_RegisterClass(kMeasurementToolboxClass, &WindowProc, kMeasurementToolboxMenu);
  ReadCharacterMetrics();
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kMeasurementToolboxClass,
                                         Text(kTextMeasurementToolbox), plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu,
                                         0, 0, WindowWidth(), MeasurementToolbox_GetWindowHeight(), S().owner, 0,
                                         nullptr, nullptr);
  if (!w) {
    // Since open is already 1, this takes back the menu check mark, the owner and the window
    // class.
    MeasurementToolbox_CloseWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  CreateControls();
  // The checks and greying set here survive SetTexts, which carries them over. The menu bar is
  // measured after SetTexts because longer texts can make it wrap.
  MeasurementToolbox_UpdateMenuChecks();
  SetTexts();
  CorrectForMenuBar();
  CheckSnapBox();
}

}  // namespace

void MeasurementToolbox_ToggleWindow() {
  if (S().open) MeasurementToolbox_CloseWindow();
  else OpenWindow(App_MainWindow());
}

plat::Window* MeasurementToolbox_GetWindow() { return S().window; }

int MeasurementToolbox_IsWindowOpen() { return S().open; }

void MeasurementToolbox_CloseWindow() {
  // Returns at once when nothing is open, so shutting down after a normal close has no effect.
  if (!S().open && !S().window) return;
  App_CheckMenuCommand(kCmdMeasurementToolbox, false);
  // Done before the window is destroyed; otherwise Windows chooses the next active window,
  // possibly one of another program.
  if (S().owner) plat::SetForegroundWindow(S().owner);
  S().owner = nullptr;
  S().open = 0;
  // Comes before the window, whose destruction would take its children with it and leave stale
  // pointers in the slots.
  DestroyControls();
  if (S().window) plat::DestroyWindow(S().window);
  S().window = nullptr;
  // Has to be last, because a class cannot be unregistered while a window of it exists.
  plat::UnregisterClass(kMeasurementToolboxClass);
}

void MeasurementToolbox_Shutdown() { MeasurementToolbox_CloseWindow(); }

// With save equal to 1 the settings are written even if the window is closed.
// MeasurementToolbox_OpenFile passes 0 and leaves saving to its caller.
void MeasurementToolbox_SyncSnapCheckbox(int save) {
  if (S().open) CheckSnapBox();
  if (save == 1) MeasurementToolbox_SaveSavFile(App_MainWindow());
}

void MeasurementToolbox_ShowCaptions() {
  for (int k = 1; k <= kMeasurementToolboxButtons; ++k) {
    plat::Window* button = S().toolButtons[k - 1];
    if (!button) continue;
    const std::u16string caption = MeasurementToolbox_GetButton(k - 1).caption;
    // Button 3 with the caption "Line" shows "3: Line". An empty caption leaves the button blank,
    // without its number.
    plat::SetWindowText(button, caption.empty() ? "" : plat::FormatC("%d: %s", k, Utf16ToUtf8(caption).c_str()));
  }
}

void MeasurementToolbox_UpdateMenuChecks() {
  plat::Window* w = S().window;
  plat::Menu* menu = w ? plat::GetMenu(w) : nullptr;
  if (!menu) return;
  const bool twenty = ToolCount() == 20;
  plat::CheckMenuItem(menu, kMtbxTenTools, plat::kMfByCommand | (twenty ? plat::kMfUnchecked : plat::kMfChecked));
  plat::CheckMenuItem(menu, kMtbxTwentyTools, plat::kMfByCommand | (twenty ? plat::kMfChecked : plat::kMfUnchecked));
  // Set items 11 to 20 are greyed in the ten-tool layout, where those buttons are not shown.
  for (unsigned id = kMtbxSetFirst + 10; id < kMtbxSetFirst + kMeasurementToolboxButtons; ++id)
    plat::EnableMenuItem(menu, id, plat::kMfByCommand | (twenty ? plat::kMfEnabled : plat::kMfGrayed));
  plat::DrawMenuBar(w);
}

int MeasurementToolbox_GetWindowHeight() {
  // With th = 16 this gives 536 or 296 pixels before the menu and frame are added. The difference
  // of 15 character heights is ten rows of 1.5.
  const double rows = ToolCount() == 20 ? 33.5 : 18.5;
  return Trunc(plat::GetSystemMetrics(plat::kSmCyMenu) + plat::GetSystemMetrics(plat::kSmCyFrame) + rows * S().th);
}

// Rebuilds instead of moving the controls, so captions and the snap mark must be restored
// afterwards. The window first returns to its one-line menu height, because CorrectForMenuBar
// changes nothing if the bar does not wrap.
void MeasurementToolbox_Relayout() {
  plat::Window* w = S().window;
  if (!w) return;
  plat::SetWindowPos(w, nullptr, 0, 0, WindowWidth(), MeasurementToolbox_GetWindowHeight(),
                     plat::kSwpNoMove | plat::kSwpNoZOrder);
  DestroyControls();
  CreateControls();
  MeasurementToolbox_ShowCaptions();
  CheckSnapBox();
  MeasurementToolbox_UpdateMenuChecks();
  CorrectForMenuBar();
  plat::InvalidateRect(w, nullptr, true);
}

void MeasurementToolbox_OpenFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Open a Measurement Toolbox file";
  record.filter = kFilter;
  record.defaultExt = "MTB";
  record.initialDir = App_Folders().setups;
  record.flags = plat::kOfnFileMustExist | plat::kOfnPathMustExist;
  // A cancelled dialog ends here with the buttons and active tool unchanged.
  if (!plat::GetOpenFileName(record)) return;
  MeasurementToolbox_ReadFile(owner, Utf8ToUtf16(record.fileName));
  MeasurementToolbox_ShowCaptions();
  MeasurementToolbox_Relayout();
  MeasurementToolbox_SetActiveButton(kMtbxNoButton);
  MeasurementToolbox_SyncSnapCheckbox(0);
}

void MeasurementToolbox_RepaintMarker() {
  // Only requests a repaint, so the drawing happens later in the window's own thread. The
  // background is erased, which removes the triangle from its old place.
  if (plat::Window* w = S().window) plat::InvalidateRect(w, nullptr, true);
}

void MeasurementToolbox_RegisterHooks() {
  Carryover_RegisterWindow(kCarryMeasurementToolbox, {&MeasurementToolbox_GetWindow,
                                                      [](plat::Window* main) {
                                                        // Opens only when closed;
                                                        // MeasurementToolbox_ToggleWindow would shut a
                                                        // window that is already open.
                                                        if (!S().open) OpenWindow(main);
                                                      },
                                                      {}});
  SnapMode_SetConfirmedListener([] { MeasurementToolbox_SyncSnapCheckbox(1); });
}

// Must run before the window or its caption dialog is opened, as both are created from these
// templates. Entries without text or id are separators.
void MeasurementToolbox_RegisterTemplates() {
  using plat::MenuItemDecl;
  auto text = [](int entry) { return Text(entry); };
  std::vector<MenuItemDecl> set;
  // All Set items are always in the menu; MeasurementToolbox_UpdateMenuChecks greys those the
  // layout does not use.
  for (int k = 1; k <= kMeasurementToolboxButtons; ++k)
    set.emplace_back(plat::FormatC("%s%d", text(kTextMtbxButtonNumber).c_str(), k),
                     kMtbxSetFirst + static_cast<unsigned>(k - 1));
  set.emplace_back();
  set.emplace_back(text(kTextMtbxClearAll), kMtbxClearAll);
  set.emplace_back();
  set.emplace_back(text(kTextExit), kMtbxExit);
  plat::RegisterMenuTemplate(
      kMeasurementToolboxMenu,
      {{text(kTextFile), {{text(kTextOpen), kMtbxOpen}, {text(kTextSaveAs), kMtbxSaveAs}}},
       {text(kTextMtbxSet), set},
       {text(kTextMtbxOptions), {{text(kTextMtbxTenTools), kMtbxTenTools}, {text(kTextMtbxTwentyTools), kMtbxTwentyTools}}},
       {text(kTextSettings),
        {{text(kTextUnits), kMtbxUnits}, {}, {text(kTextMeasurementMode), kMtbxMeasurementMode},
         {text(kTextSnapMode), kMtbxSnapMode}}},
       {text(kTextHelp),
        {{text(kTextHelp), kMtbxHelp}, {text(kTextHowToUseHelp), kMtbxHowToUseHelp}, {}, {text(kTextAbout), kMtbxAbout}}}});

  // Positions are in dialog units, which scale with the dialog font. The right column steps by 17,
  // and 152 + 53 leaves a margin of 7 in the width of 212.
  const std::vector<plat::DialogItem> items = {
      plat::LeftText(kMtbxCaptionLabel, "", 7, 9, 130, 9),
      plat::EditBox(kMtbxCaptionEdit, "", 7, 21, 130, 12, plat::kEsAutoHScroll),
      plat::PushButton(kMtbxConfigureLabel, text(kTextMtbxConfigureLabel), 7, 42, 80, 14),
      plat::DefaultButton(plat::kIdOk, text(kTextOk), 152, 7, 53, 14),
      plat::PushButton(plat::kIdCancel, text(kTextCancel), 152, 24, 53, 14),
      plat::PushButton(kMtbxDialogReset, text(kTextReset), 152, 41, 53, 14),
      plat::PushButton(kMtbxDialogHelp, text(kTextHelp), 152, 58, 53, 14),
  };
  plat::RegisterDialogTemplate(kMeasurementToolboxGetTextDialog,
                               plat::ModalDialogTemplate(text(kTextMtbxGetTextTitle), 212, 85, items));
}

}  // namespace app
