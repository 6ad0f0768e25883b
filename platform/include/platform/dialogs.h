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
  std::vector<DialogItem> items;
};

void RegisterDialogTemplate(const std::string& name, DialogTemplate dialogTemplate);
bool FindDialogTemplate(const std::string& name, DialogTemplate* out);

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
