// Dialogs: templates declared in code by name, modal and modeless dialogs,
// and the helpers that address controls by id.
//
// A dialog procedure returns non-zero when it handled a message; for
// notifications that need a result (refusing a tab change, a page's
// kill-active) it stores the result with SetWindowLongPtr(dialog,
// kDwlMsgResult, value) and returns 1.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"

namespace plat {

using DlgProc = std::intptr_t (*)(Window* dialog, unsigned message, WParam wParam, LParam lParam);

struct DialogItem {
  std::string className;  // kButtonClass, kEditClass, ...
  int id = -1;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = 0;           // kWsChild and kWsVisible are implied
  std::uint32_t exStyle = 0;
};

struct DialogTemplate {
  std::string caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t style = kWsPopup | kWsCaption | kWsSysMenu;
  std::string fontFace = "MS Shell Dlg";
  int fontPoints = 8;
  bool centered = false;
  // A menu template (RegisterMenuTemplate) shown as the dialog's menu bar;
  // its choices reach the dialog procedure as commands. The dialog's client
  // area keeps the template's size below the bar.
  std::string menuName;
  std::vector<DialogItem> items;
};

// ---- dialog items ----------------------------------------------------------------
// One builder per kind of control, all declared alike: the control id, the
// text where the control shows one, the rectangle in dialog units, then
// styles added to the kind's usual ones. Controls that take input are tab
// stops. Texts and group boxes usually have the id -1.
inline DialogItem PushButton(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kButtonClass, id, std::move(text), x, y, cx, cy, kBsPushButton | kWsTabStop | style, 0};
}
inline DialogItem DefaultButton(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kButtonClass, id, std::move(text), x, y, cx, cy, kBsDefPushButton | kWsTabStop | style, 0};
}
inline DialogItem LeftText(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kStaticClass, id, std::move(text), x, y, cx, cy, kSsLeft | style, 0};
}
inline DialogItem CenterText(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kStaticClass, id, std::move(text), x, y, cx, cy, kSsCenter | style, 0};
}
inline DialogItem RightText(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kStaticClass, id, std::move(text), x, y, cx, cy, kSsRight | style, 0};
}
inline DialogItem EditBox(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kEditClass, id, std::move(text), x, y, cx, cy, kEsAutoHScroll | kWsBorder | kWsTabStop | style, 0};
}
inline DialogItem CheckBox(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kButtonClass, id, std::move(text), x, y, cx, cy, kBsAutoCheckBox | kWsTabStop | style, 0};
}
// The first radio button of a group takes kWsGroup in style.
inline DialogItem RadioButton(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kButtonClass, id, std::move(text), x, y, cx, cy, kBsAutoRadioButton | kWsTabStop | style, 0};
}
inline DialogItem GroupBox(int id, std::string text, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kButtonClass, id, std::move(text), x, y, cx, cy, kBsGroupBox | style, 0};
}
// A drop-down list unless style names another combo type (kCbsSimple,
// kCbsDropDown).
inline DialogItem ComboBox(int id, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  std::uint32_t type = (style & 0x3u) ? 0u : static_cast<std::uint32_t>(kCbsDropDownList);
  return {kComboBoxClass, id, "", x, y, cx, cy, type | kWsVScroll | kWsTabStop | style, 0};
}
inline DialogItem ListBox(int id, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kListBoxClass, id, "", x, y, cx, cy, kLbsNotify | kWsVScroll | kWsBorder | kWsTabStop | style, 0};
}
// Placed right after its buddy edit, which it takes as buddy and writes.
inline DialogItem UpDown(int id, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kUpDownClass, id, "", x, y, cx, cy, kUdsAutoBuddy | kUdsSetBuddyInt | kUdsAlignRight | kUdsArrowKeys | style, 0};
}
inline DialogItem TrackBar(int id, int x, int y, int cx, int cy, std::uint32_t style = 0) {
  return {kTrackbarClass, id, "", x, y, cx, cy, kTbsHorz | kWsTabStop | style, 0};
}

// A modal dialog's template: a caption with a close box, its size in dialog
// units, its items.
inline DialogTemplate ModalDialogTemplate(std::string caption, int cx, int cy, std::vector<DialogItem> items) {
  DialogTemplate t;
  t.caption = std::move(caption);
  t.cx = cx;
  t.cy = cy;
  t.style = kWsPopup | kWsCaption | kWsSysMenu;
  t.items = std::move(items);
  return t;
}

void RegisterDialogTemplate(const std::string& name, DialogTemplate dialogTemplate);
bool FindDialogTemplate(const std::string& name, DialogTemplate* out);
// Names of every template registered so far, sorted.
std::vector<std::string> DialogTemplateNames();

// Modal: the owner is disabled while the dialog runs its own loop; returns
// the value given to EndDialog (-1 when the template is unknown). From a
// worker thread the worker waits (serving its sent messages).
std::intptr_t DialogBoxParam(Instance instance, const std::string& templateName, Window* owner,
                             DlgProc proc, LParam param);
inline std::intptr_t DialogBox(Instance instance, const std::string& templateName, Window* owner, DlgProc proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}
// Modeless: shown when the template has kWsVisible.
Window* CreateDialogParam(Instance instance, const std::string& templateName, Window* owner,
                          DlgProc proc, LParam param);
bool EndDialog(Window* dialog, std::intptr_t result);
// Converts dialog units to pixels with the dialog's font.
bool MapDialogRect(Window* dialog, Rect* rect);
// Handles dialog keys of a modeless dialog in a message loop; true when
// msg was meant for the dialog and has been dispatched.
bool IsDialogMessage(Window* dialog, Msg* msg);

// ---- property sheets -----------------------------------------------------------
// A modal sheet of pages, each a dialog template run as a child dialog of
// the sheet with its own procedure. Pages are created when first shown and
// live until the sheet ends; the sheet talks to them with kWmNotify and a
// NmPropSheet record (hdr.from is the sheet), and a page answers through
// kDwlMsgResult. Commands the sheet does not own (buttons a page added to
// the sheet window) go on to the page shown. The sheet's own controls:
// OK (kIdOk), Cancel (kIdCancel), Apply (kIdApplyNow, absent with
// kPshNoApplyNow), Help (kIdHelp, present when a page has help) and the
// tab control (kIdSheetTab); GetParent(page) is the sheet.
inline constexpr unsigned kPshPropTitle = 0x1;     // caption "Properties for <caption>"
inline constexpr unsigned kPshNoApplyNow = 0x80;
inline constexpr unsigned kPshHasHelp = 0x200;
inline constexpr unsigned kPspUseTitle = 0x8;      // tab caption from the page's title
inline constexpr unsigned kPspHasHelp = 0x20;      // Help enabled while the page is shown
inline constexpr int kIdApplyNow = 0x3021;
inline constexpr int kIdSheetTab = 0x3020;

// Notification codes (NmPropSheet::hdr.code) and page answers.
constexpr int kPsnSetActive = -200;    // the page is being shown
constexpr int kPsnKillActive = -201;   // leaving the page: non-zero keeps it shown
constexpr int kPsnApply = -202;        // lParam 1 for OK, 0 for Apply
constexpr int kPsnReset = -203;        // the sheet is cancelled (every created page)
constexpr int kPsnHelp = -205;
constexpr int kPsnQueryCancel = -209;  // non-zero refuses the cancel
constexpr int kPsnRetNoError = 0;
constexpr int kPsnRetInvalid = 1;              // apply refused: show this page, stay open
constexpr int kPsnRetInvalidNoChangePage = 2;  // apply refused: stay open on the current page
struct NmPropSheet {
  NotifyHeader hdr;
  LParam lParam = 0;
};

// Messages to the sheet window.
inline constexpr unsigned kPsmSetCurSel = kWmUser + 101;     // wParam index or lParam page; false when refused
inline constexpr unsigned kPsmChanged = kWmUser + 104;       // wParam page: enables Apply
inline constexpr unsigned kPsmUnchanged = kWmUser + 109;     // wParam page
inline constexpr unsigned kPsmApply = kWmUser + 110;         // as the Apply button; true when applied
inline constexpr unsigned kPsmSetTitle = kWmUser + 111;      // wParam kPshPropTitle or 0, lParam const char*
inline constexpr unsigned kPsmPressButton = kWmUser + 113;   // wParam kPsbtn...
inline constexpr unsigned kPsmGetTabControl = kWmUser + 116;
inline constexpr unsigned kPsmGetCurrentPageHwnd = kWmUser + 118;
inline constexpr unsigned kPsbtnOk = 3;
inline constexpr unsigned kPsbtnApplyNow = 4;
inline constexpr unsigned kPsbtnCancel = 5;
inline constexpr unsigned kPsbtnHelp = 6;

struct PropSheetPage {
  std::string templateName;
  DlgProc proc = nullptr;
  unsigned flags = 0;  // kPspUseTitle, kPspHasHelp
  std::string title;   // tab caption with kPspUseTitle (else the template's caption)
  LParam param = 0;    // for the program: kWmInitDialog's lParam points to this record
};
struct PropSheetHeader {
  unsigned flags = 0;  // kPshPropTitle, kPshNoApplyNow, kPshHasHelp
  Window* owner = nullptr;
  Instance instance = nullptr;
  std::string caption;
  int startPage = 0;
  std::vector<PropSheetPage> pages;
};
// Runs the sheet modally (like DialogBoxParam: the owner is disabled, test
// scripts key on the caption). Returns 1 when OK or Apply applied the pages
// at least once, 0 when nothing was applied, -1 when the sheet could not be
// built (no pages, unknown template); a page that ends the sheet itself
// with EndDialog(GetParent(page), value) makes it return value.
std::intptr_t PropertySheet(const PropSheetHeader& header);

// ---- control helpers -----------------------------------------------------------
LResult SendDlgItemMessage(Window* dialog, int id, unsigned message, WParam wParam, LParam lParam);
bool SetDlgItemText(Window* dialog, int id, const std::string& text);
std::string GetDlgItemText(Window* dialog, int id);
bool SetDlgItemInt(Window* dialog, int id, int value, bool isSigned);
// translated (may be null) tells whether the text was a number.
int GetDlgItemInt(Window* dialog, int id, bool* translated, bool isSigned);
bool CheckDlgButton(Window* dialog, int id, unsigned check);
unsigned IsDlgButtonChecked(Window* dialog, int id);
bool CheckRadioButton(Window* dialog, int firstId, int lastId, int checkId);

}  // namespace plat
