// The "Modify DDE to Excel Settings" dialog of the Statistics & Data Groups
// settings: template beside the procedure.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "datagroups/excel_dde.h"
#include "generalsteps/ids.h"
#include "generalsteps/statistics_dde.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// The limit TextOf passes to CutText for the file, workbook and sheet names.
constexpr size_t kTextChars = 2047;

// Handed to the shared placing call when the dialog opens and to the forgetting call when it is
// destroyed.
StepDialogMemory gMemory;
// Holds the settings while the dialog is open. A switch or Browse changes it at once, typed fields
// reach it only in Commit, and the caller gets it back only after OK. Being a single file-wide
// object, it serves one open dialog at a time.
StatisticsDdeSettings gWork;
// Where Browse starts and the filter it shows: the last ones chosen.
std::string gFolder;
// Unlike gWork, this and gFolder are not reset when the dialog opens, so a choice carries over to
// the next edit, even after Cancel.
int gFilterIndex = 1;

// Each switch with the controls it enables, in the order of the change flags.
struct Row {
  int box;
  std::initializer_list<int> controls;
};
// Row i belongs to gWork.change[i], and the loops run to change.size(), so the table needs one row
// for each flag in the same order. Browse relies on this too: change[1] is the workbook row.
const Row kRows[] = {{kDdeFileSwitch, {kDdeFile, kDdeBrowse}},
                     {kDdeWorkbookSwitch, {kDdeWorkbook}},
                     {kDdeSheetSwitch, {kDdeSheet}},
                     {kDdeColumnSwitch, {kDdeColumn, kDdeColumnSpin}},
                     {kDdeBaseRowSwitch, {kDdeBaseRow, kDdeBaseRowSpin}},
                     {kDdeCurrentRowSwitch, {kDdeCurrentRow, kDdeCurrentRowSpin}}};

// Redraws the boxes and the enabling from the flags alone. Only the value 1 counts as on.
void ShowEnabling(plat::Window* d) {
  for (size_t i = 0; i < gWork.change.size(); ++i) {
    plat::CheckDlgButton(d, kRows[i].box, gWork.change[i] == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    for (int id : kRows[i].controls) plat::EnableWindow(plat::GetDlgItem(d, id), gWork.change[i] == 1);
  }
}

// Cuts first and trims afterwards, so blanks left at the cut go as well and the result may be
// shorter than the limit.
std::u16string TextOf(plat::Window* d, int id) {
  std::u16string text = CutText(Utf8ToUtf16(plat::GetDlgItemText(d, id)), kTextChars);
  String_TrimW(text);
  return text;
}
// A row or column: 1 at least, and 1 for anything that is no number.
int NumberOf(plat::Window* d, int id) {
  bool number = false;
  // Reads with a sign, so -3 arrives as a number and is raised to 1, while an empty field fails to
  // convert and takes the other branch to 1.
  const int v = plat::GetDlgItemInt(d, id, &number, true);
  return number ? std::max(v, 1) : 1;
}

// Fills the fields from gWork, which ProgTbxStep_EditDdeSettings has set before the dialog starts.
// Fields whose switch is off are filled too, only disabled.
void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  plat::SetDlgItemText(d, kDdeFile, Utf16ToUtf8(gWork.file));
  plat::SetDlgItemText(d, kDdeWorkbook, Utf16ToUtf8(gWork.workbook));
  plat::SetDlgItemText(d, kDdeSheet, Utf16ToUtf8(gWork.sheet));
  plat::SetDlgItemInt(d, kDdeColumn, gWork.column, true);
  plat::SetDlgItemInt(d, kDdeBaseRow, gWork.baseRow, true);
  plat::SetDlgItemInt(d, kDdeCurrentRow, gWork.currentRow, true);
  ShowEnabling(d);
}

void Browse(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.title = "Select an Excel file";
  record.filter = "XLSX files (*.XLSX)|*.xlsx|XLS files (*.XLS)|*.xls|All files (*.*)|*.*|";
  record.filterIndex = gFilterIndex;
  record.initialDir = gFolder.empty() ? App_Folders().misc : gFolder;
  // Cancelling leaves the filter, the folder and the working copy as they were.
  if (!plat::GetOpenFileName(record)) return;
  gFilterIndex = record.filterIndex;
  const size_t slash = record.fileName.find_last_of('/');
  // Keeps the part before the last slash: /data/a.xlsx gives /data as the next starting folder.
  if (slash != std::string::npos) gFolder = record.fileName.substr(0, slash);
  gWork.file = Utf8ToUtf16(record.fileName);
  plat::SetDlgItemText(d, kDdeFile, record.fileName);
  plat::SetDlgItemText(d, kDdeWorkbook, Utf16ToUtf8(App_GetFileNameFromPathW(gWork.file)));
  // The workbook field has just taken the chosen file's name, so its switch must go on for that
  // name to count. The file switch needs no such step, because Browse is enabled only while that
  // switch is on.
  gWork.change[1] = 1;
  ShowEnabling(d);
}

// Reads every field whether or not its switch is on; the change flags, already current in gWork,
// tell which values the step is to apply.
void Commit(plat::Window* d) {
  gWork.file = TextOf(d, kDdeFile);
  // Asks only when the step is to open a file, a name is given and no such file exists. Whatever
  // the answer, the name is kept and the remaining fields are read.
  if (gWork.change[0] == 1 && !gWork.file.empty() && App_FileExistsW(gWork.file) != 1) {
    const std::u16string question = u"This file does not exist: \"" + gWork.file + u"\"\nDo you want to create this file?";
    if (App_MessageBoxW(d, question.c_str(), u"ERROR!", plat::kMbYesNo) == plat::kIdYes)
      ExcelDDE_CreateExcelFile(d, gWork.file);
  }
  gWork.workbook = TextOf(d, kDdeWorkbook);
  gWork.sheet = TextOf(d, kDdeSheet);
  gWork.column = NumberOf(d, kDdeColumn);
  gWork.baseRow = NumberOf(d, kDdeBaseRow);
  gWork.currentRow = NumberOf(d, kDdeCurrentRow);
}

// Returns 1 for a message it has dealt with and 0 for the rest. Commands leave the first switch
// and are matched first against the switch boxes, then against the buttons.
std::intptr_t DdeProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header || header->code != plat::kUdnDeltaPos) return 0;
      const int edit = header->idFrom == kDdeColumnSpin    ? kDdeColumn
                       : header->idFrom == kDdeBaseRowSpin ? kDdeBaseRow
                       : header->idFrom == kDdeCurrentRowSpin ? kDdeCurrentRow
                                                              : 0;
      if (!edit) return 0;
      // A negative delta counts as a step up.
      const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0;
      const int v = NumberOf(d, edit);
      // NumberOf returns at least 1, so v - 1 cannot underflow, and INT_MAX stays put on a step
      // up. An empty field counts as 1: up shows 2, down gives 0, which is raised back to 1.
      plat::SetDlgItemInt(d, edit, std::max(up ? (v < INT_MAX ? v + 1 : v) : v - 1, 1), true);
      // A dialog procedure passes a notification's result through this slot. Nonzero tells the
      // up-down control not to move its own position, since the edit field holds the value.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  for (size_t i = 0; i < gWork.change.size(); ++i) {
    if (kRows[i].box != id) continue;
    // Flips the stored flag instead of reading the box; ShowEnabling then sets the box to match.
    gWork.change[i] = gWork.change[i] == 1 ? 0 : 1;
    ShowEnabling(d);
    return 1;
  }
  switch (id) {
    case kDdeBrowse: Browse(d); return 1;
    case plat::kIdOk:
      Commit(d);
      // The 1 is what makes ProgTbxStep_EditDdeSettings copy gWork back, so Commit has to run
      // before it.
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// Registers the layout under the id that ProgTbxStep_EditDdeSettings opens. The three number
// fields take digits only and each has a spin control beside it, which DdeProc serves.
void GeneralSteps_RegisterStatisticsDdeTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kDdeSettingsDialog,
      ModalDialogTemplate(
          "Modify DDE to Excel Settings", 260, 170,
          {LeftText(3523, "Select the DDE To Excel Settings to modify", 10, 8, 240, 10),
           CheckBox(kDdeFileSwitch, "Open a specific Excel file", 10, 24, 150, 10),
           PushButton(kDdeBrowse, "Browse", 200, 22, 50, 14), EditBox(kDdeFile, "", 22, 38, 228, 12),
           CheckBox(kDdeWorkbookSwitch, "Workbook:", 10, 58, 70, 10), EditBox(kDdeWorkbook, "", 85, 56, 165, 12),
           CheckBox(kDdeSheetSwitch, "Sheet:", 10, 74, 70, 10), EditBox(kDdeSheet, "", 85, 72, 165, 12),
           CheckBox(kDdeColumnSwitch, "Column:", 10, 92, 70, 10),
           EditBox(kDdeColumn, "", 85, 90, 40, 12, kEsNumber), UpDown(kDdeColumnSpin, 125, 90, 10, 12),
           CheckBox(kDdeBaseRowSwitch, "Base row:", 10, 108, 70, 10),
           EditBox(kDdeBaseRow, "", 85, 106, 40, 12, kEsNumber), UpDown(kDdeBaseRowSpin, 125, 106, 10, 12),
           CheckBox(kDdeCurrentRowSwitch, "Current row:", 10, 124, 70, 10),
           EditBox(kDdeCurrentRow, "", 85, 122, 40, 12, kEsNumber), UpDown(kDdeCurrentRowSpin, 125, 122, 10, 12),
           DefaultButton(kIdOk, "OK", 60, 148, 60, 14, kWsGroup), PushButton(kIdCancel, "Cancel", 140, 148, 60, 14)}));
}

int ProgTbxStep_EditDdeSettings(plat::Window* owner, StatisticsDdeSettings* settings) {
  // Replaces the whole working copy, so nothing from an earlier cancelled edit shows up again.
  gWork = *settings;
  const auto result = plat::DialogBox(App_Instance(), kDdeSettingsDialog, owner, &DdeProc);
  if (result != 1) return 0;
  *settings = gWork;
  return 1;
}

}  // namespace app
