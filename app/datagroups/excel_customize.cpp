// "Customize Data Transfer to Excel": the row and column letters of the
// cell items, the start-up delay of the workbook peer, and synchronous or
// asynchronous output with its time-out. The radios and Reset act on the
// stored options at once; OK stores the edits.
#include <string>

#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/excel_dde.h"
#include "datagroups/ids.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace app {
namespace {

// Edits the stored Excel transfer options and keeps no working copy of them here. ShowOptions
// fills the controls from one snapshot, and changes go back by fetching the whole struct, altering
// some fields and storing it again. The output mode has to be stored before the time-out controls
// are refreshed, because their state is derived from the store and not from the radios. The window
// placement is the one thing remembered here, on both OK and Cancel.
WindowPlacement gPlacement;

// Up to `limit` characters of the edit.
std::string EditText(plat::Window* d, int id, int limit) {
  // The limit counts UTF-16 units and not UTF-8 bytes, so an accented letter that takes two bytes
  // uses up one place.
  std::string text = plat::GetDlgItemText(d, id);
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() > static_cast<size_t>(limit)) wide.resize(static_cast<size_t>(limit));
  return Utf16ToUtf8(wide);
}

// Up to seven characters read as a decimal integer: leading blanks, a sign
// and the digits that follow; anything else reads as 0. A negative delay
// or time-out would wait for ever or not at all, so it is stored as 0.
int ReadMilliseconds(plat::Window* d, int id) {
  // Seven characters give at most 9999999, so neither the sum nor the cast to int can overflow. "
  // 250ms" reads as 250, "-250" as 0.
  const std::string text = EditText(d, id, 7);
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  // The increment steps past either sign, so the digit loop starts on the character after it.
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? 0 : static_cast<int>(value);
}

void ShowOptions(plat::Window* d) {
  const ExcelTransferOptions o = ExcelDDE_GetTransferOptions();
  plat::SetDlgItemText(d, kExcelRowString, Utf16ToUtf8(o.rowString));
  plat::SetDlgItemText(d, kExcelColumnString, Utf16ToUtf8(o.columnString));
  plat::SetDlgItemText(d, kExcelDelay, std::to_string(o.startupDelayMs));
  plat::SetDlgItemText(d, kExcelTimeout, std::to_string(o.timeoutMs));
  // The two radio ids are the ends of the range that is cleared before one is checked, so no other
  // control's id may lie between them.
  plat::CheckRadioButton(d, kExcelAsynchronous, kExcelSynchronous,
                         o.synchronous ? kExcelSynchronous : kExcelAsynchronous);
  ExcelDDE_EnableTimeoutControls(d);
}

// Touches the mode alone; text typed into the edits stays unstored until OK.
void SetSynchronous(int synchronous) {
  ExcelTransferOptions o = ExcelDDE_GetTransferOptions();
  o.synchronous = synchronous;
  ExcelDDE_SetTransferOptions(o);
}

}  // namespace

void ExcelDDE_EnableTimeoutControls(plat::Window* dialog) {
  const bool synchronous = ExcelDDE_GetTransferOptions().synchronous != 0;
  plat::EnableWindow(plat::GetDlgItem(dialog, kExcelTimeoutLabel), synchronous);
  plat::EnableWindow(plat::GetDlgItem(dialog, kExcelTimeout), synchronous);
}

// Returns 1 for a handled message and 0 for the rest. Cancel does not undo an earlier radio click
// or Reset.
std::intptr_t ExcelDDE_CustomizeDialogProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gPlacement);
    ShowOptions(d);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kExcelAsynchronous:
    case kExcelSynchronous:
      SetSynchronous(plat::LoWord(wParam) == kExcelSynchronous ? 1 : 0);
      ExcelDDE_EnableTimeoutControls(d);
      return 1;
    case kDpDialogReset:
      // The empty braces give the struct's own defaults: 3000 ms delay, 5000 ms time-out,
      // asynchronous, letters R and C.
      ExcelDDE_SetTransferOptions({});
      ShowOptions(d);
      return 1;
    case plat::kIdOk: {
      // Up to three characters are read but the setter keeps the first, so "Row" is stored as "R"
      // and an empty edit empties the letter.
      const std::u16string row = Utf8ToUtf16(EditText(d, kExcelRowString, 3));
      const std::u16string column = Utf8ToUtf16(EditText(d, kExcelColumnString, 3));
      ExcelDDE_SetRowString(row.c_str());
      ExcelDDE_SetColumnString(column.c_str());
      // Fetched after the two letter setters; a copy taken before them would put the old letters
      // back when it is stored.
      ExcelTransferOptions o = ExcelDDE_GetTransferOptions();
      o.startupDelayMs = ReadMilliseconds(d, kExcelDelay);
      o.timeoutMs = ReadMilliseconds(d, kExcelTimeout);
      ExcelDDE_SetTransferOptions(o);
      App_RememberPlacement(d, gPlacement);
      plat::EndDialog(d, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(d, gPlacement);
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

void ExcelDDE_ShowCustomizeDialog(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kExcelCustomizeDialog, owner, &ExcelDDE_CustomizeDialogProc);
}

void ExcelDDE_RegisterCustomizeTemplate() {
  using namespace plat;
  // The group style on the first radio opens the radio group, and the one on the time-out edit
  // closes it.
  RegisterDialogTemplate(
      kExcelCustomizeDialog,
      ModalDialogTemplate("Customize Data Transfer to Excel", 200, 134,
                          {LeftText(kExcelRowLabel, "Excel Row String", 8, 10, 110, 10),
                           EditBox(kExcelRowString, "", 124, 8, 40, 12, kWsTabStop),
                           LeftText(kExcelColumnLabel, "Excel Column String", 8, 26, 110, 10),
                           EditBox(kExcelColumnString, "", 124, 24, 40, 12, kWsTabStop),
                           LeftText(kExcelDelayLabel, "Excel Startup Delay (ms)", 8, 42, 110, 10),
                           EditBox(kExcelDelay, "", 124, 40, 60, 12, kWsTabStop),
                           RadioButton(kExcelAsynchronous, "Asynchronous DDE Output", 8, 60, 150, 10, kWsGroup),
                           RadioButton(kExcelSynchronous, "Synchronous DDE Output", 8, 74, 150, 10),
                           LeftText(kExcelTimeoutLabel, "Synchronous Timeout (ms)", 20, 92, 100, 10),
                           EditBox(kExcelTimeout, "", 124, 90, 60, 12, kWsTabStop | kWsGroup),
                           DefaultButton(kIdOk, "OK", 8, 114, 50, 14), PushButton(kIdCancel, "Cancel", 64, 114, 50, 14),
                           PushButton(kDpDialogReset, "Reset", 142, 114, 50, 14)}));
}

}  // namespace app
