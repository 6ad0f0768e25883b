// The dialogs of data output and data groups: the data file type and the
// overwrite question, adding a character string, removing a value and the
// automatic DDE to Excel settings. Templates beside their procedures.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/fileutil.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/excel_dde.h"
#include "datagroups/ids.h"
#include "datagroups/prolink.h"
#include "datagroups/templates.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

std::string Text(plat::Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
// An empty field or one without leading digits reads as 0; keeping the number in range is left to
// the caller.
int Number(plat::Window* dialog, int id) { return std::atoi(Text(dialog, id).c_str()); }
void SetNumber(plat::Window* dialog, int id, int n) { plat::SetDlgItemText(dialog, id, plat::FormatC("%d", n)); }
bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(plat::Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

// A spin press: the up arrow reports a delta below 1. The dialog writes the
// field itself, so the arrow's own move is refused.
const plat::NmUpDown* SpinStep(plat::Window* dialog, unsigned message, plat::LParam lParam) {
  // Gives the spin record for an arrow press and null for every other message, so the dialog
  // procedures can call it first and go on with their own handling.
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  // The code is checked before the cast below, since only this notification carries the larger
  // up-down record.
  if (header->code != plat::kUdnDeltaPos) return nullptr;
  // A dialog procedure hands back a notification's result through this slot, and the slot counts
  // only if the procedure then returns nonzero. The 1 refuses the arrow's move.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return reinterpret_cast<const plat::NmUpDown*>(lParam);
}

// ---- data file type ----------------------------------------------------------------------

struct TypeDialog {
  // Set to 1 by TakeType once the name has passed, and back to 0 on opening and on Cancel.
  int result = 0;
  ProLinkFactorSet factors;  // the dialog's working copy of the global set
  int filterIndex = 1;       // the database browser's last filter
};
// Outlives the dialog, so the browser's filter is remembered for the next run, while result and
// factors are set anew at each opening. SelectTypeProc gets no parameter and reaches its state
// through this variable.
TypeDialog gType;

void EnableProLinkControls(plat::Window* dialog, bool on) {
  for (int id : {kTypeProLinkLabel, kTypeProLinkName, kTypeProLinkBrowse, kTypeProLinkFactors}) Enable(dialog, id, on);
}

// Fills the name field and nothing else; the name becomes the setting in TakeType. Cancelling the
// browser leaves both the field and the remembered filter as they were.
void BrowseDatabase(plat::Window* dialog) {
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.filter = "All files (*.*)|*.*|";
  record.filterIndex = gType.filterIndex;
  record.initialDir = DataFile_GetDialogFolder();
  record.title = "Select ProLink database";
  // The folder has to exist but the file does not, so the name of a new database can be typed
  // here.
  record.flags = plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  gType.filterIndex = record.filterIndex;
  plat::SetDlgItemText(dialog, kTypeProLinkName, record.fileName);
}

// OK: false keeps the dialog open.
bool TakeType(plat::Window* dialog) {
  std::string name = Text(dialog, kTypeProLinkName);
  // Cut before trimming, so leading blanks count toward the 1023 bytes.
  if (name.size() > 1023) name.resize(1023);
  String_Trim(name);
  // Read from the setting, not from the radio buttons, because SelectTypeProc stores the type at
  // each click.
  const bool prolink = DataFile_GetOutputType() == kOutputProLink;
  if (prolink && name.empty()) {
    App_MessageBox(dialog, "You must enter the database name where results will be stored.", "ERROR!", 0);
    return false;
  }
  if (prolink) ProLink_SetDatabaseName(name);
  gType.result = 1;
  // Trimmed in the working copy, so the global set and the database record below receive the same
  // texts.
  for (auto* factors : {&gType.factors.text, &gType.factors.numeric})
    for (ProLinkFactor& f : *factors) {
      String_Trim(f.label);
      String_Trim(f.value);
    }
  // Stored before the return for generic text, so edited factors are kept with either output type.
  ProLink_SetFactors(gType.factors);
  if (!prolink) return true;
  ProLinkDatabase* database = ProLink_FindOrAddDatabase(name.c_str());
  if (!database) {
    App_MessageBox(dialog, plat::FormatC("%s %s", "An error occured setting the database active: ", name.c_str()).c_str(),
                   "ERROR!", 0);
    return false;
  }
  // The setting keeps the name as the record holds it, capitals lowered.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  ProLink_SetDatabaseName(name);
  // The record has its factors before it becomes the active database.
  ProLink_SetDatabaseFactors(database, gType.factors);
  ProLink_SetActiveDatabase(database);
  return true;
}

// Opening copies the global factors into gType.factors, and Setup Factors edits that copy.
// TakeType alone writes it back, so Cancel drops the factor edits. A return of 1 marks a message
// as handled; 0 leaves it to the default processing.
std::intptr_t SelectTypeProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    gType.result = 0;
    const bool prolink = DataFile_GetOutputType() == kOutputProLink;
    plat::CheckRadioButton(dialog, kTypeGenericText, kTypeProLink, prolink ? kTypeProLink : kTypeGenericText);
    EnableProLinkControls(dialog, prolink);
    plat::SetDlgItemText(dialog, kTypeProLinkName, ProLink_GetDatabaseName());
    gType.factors = ProLink_GetFactors();
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kTypeGenericText:
    case kTypeProLink: {
      const bool prolink = plat::LoWord(wParam) == kTypeProLink;
      // Takes effect at the click, before OK; TakeType relies on finding the chosen type there.
      DataFile_SetOutputType(prolink ? kOutputProLink : kOutputGenericText);
      EnableProLinkControls(dialog, prolink);
      return 1;
    }
    case kTypeProLinkBrowse:
      BrowseDatabase(dialog);
      return 1;
    case kTypeProLinkFactors:
      ProLink_ShowFactorsDialog(dialog, &gType.factors);
      return 1;
    case plat::kIdOk:
      // A refused OK still counts as handled, but without EndDialog the dialog stays up with what
      // the user has entered.
      if (!TakeType(dialog)) return 1;
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      // Needed as well as the reset on opening: TakeType may have set the result to 1 before it
      // failed on the database, and the caller would then take a cancelled dialog for an accepted
      // one.
      gType.result = 0;
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    case kDpDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- overwrite or append -------------------------------------------------------------------

int gOverwriteAnswer = kDataFileOverwrite;

std::intptr_t OverwriteProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    // The path belongs to the caller of DataFile_AskOverwriteOrAppend. It is read here, while the
    // box opens, and the pointer is not kept.
    const auto* path = reinterpret_cast<const std::string*>(lParam);
    plat::SetDlgItemText(dialog, kOverwriteText,
                         plat::FormatC("%s \"%s\" %s", "The file", path ? path->c_str() : "", "already exists."));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  int id = plat::LoWord(wParam);
  // Other commands fall through to 0, among them the Cancel command that the Escape key sends, so
  // the box stays until one of the two buttons is pressed.
  if (id == kOverwrite || id == kAppend) {
    gOverwriteAnswer = id;
    plat::EndDialog(dialog, id);
    return 1;
  }
  return 0;
}

// ---- add a character string ---------------------------------------------------------------

struct AddStringState {
  // The text of the last OK, offered again at the next opening.
  std::string lastString;
  // 1 for pass, 0 for fail. It follows the radio buttons at each click, so a choice made before
  // Cancel is still there next time.
  int verdict = 1;
  WindowPlacement placement;
};
// Carries the result out of the dialog: DataPack_AddCharacterStringValue reads the text and the
// verdict from here after the box has closed.
AddStringState gAddString;

// Returns text and verdict through gAddString; EndDialog's 1 or 0 only tells whether a value is to
// be added. Both ways out remember the window's place.
std::intptr_t AddStringProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gAddString.placement);
    plat::SetDlgItemText(dialog, kAddStringEdit, gAddString.lastString);
    plat::CheckRadioButton(dialog, kAddStringPass, kAddStringFail, gAddString.verdict == 1 ? kAddStringPass : kAddStringFail);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kAddStringPass: gAddString.verdict = 1; return 1;
    case kAddStringFail: gAddString.verdict = 0; return 1;
    case plat::kIdOk: {
      // Cut first and trimmed after, so blanks at either end count toward the length limit. An
      // empty result is accepted.
      std::string text = DataPack_CutText(Text(dialog, kAddStringEdit));
      String_Trim(text);
      gAddString.lastString = text;
      App_RememberPlacement(dialog, gAddString.placement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gAddString.placement);
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- remove a value --------------------------------------------------------------------------

struct RemoveValueState {
  // Counted from 1 as the user sees it, and kept after OK so the next run starts from the same
  // number.
  int number = 1;
  int count = 0;  // values of the group the dialog works on
  WindowPlacement placement;
};
// DataPack_AskRemoveValue fills the count before opening the dialog; the procedure below takes its
// limits from it.
RemoveValueState gRemove;

std::intptr_t RemoveValueProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gRemove.placement);
    // The upper limit is applied first and the lower one last, so an empty group shows 1. A
    // remembered 9 in a group that now has 4 values shows 4.
    SetNumber(dialog, kRemoveValueEdit, std::max(1, std::min(gRemove.number, gRemove.count)));
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(dialog, message, lParam); step && step->hdr.idFrom == kRemoveValueSpin) {
    // A positive delta is the down arrow, so it lowers the number: from 3 it goes to 2, and the up
    // arrow goes to 4.
    int n = Number(dialog, kRemoveValueEdit) + (step->delta > 0 ? -1 : 1);
    // std::clamp needs its low bound not above its high one, so a count of 0 is handled apart.
    SetNumber(dialog, kRemoveValueEdit, gRemove.count < 1 ? 1 : std::clamp(n, 1, gRemove.count));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      int n = Number(dialog, kRemoveValueEdit);
      // Typed numbers do not pass through the arrows' limits, so they are checked here. With 4
      // values, 1 to 4 are taken; with none, every number is refused and Cancel is the way out.
      if (n < 1 || n > gRemove.count) {
        App_MessageBox(dialog, "Invalid value.", "ERROR!", 0);
        return 1;
      }
      gRemove.number = n;
      App_RememberPlacement(dialog, gRemove.placement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gRemove.placement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kDpDialogHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- automatic DDE to Excel ---------------------------------------------------------------------

int gDdeIndex = 0;  // the group whose dialog is open

// With sync on, the rows are those of the followed group, so this group's own row fields are
// greyed and the group number is open. With sync off it is the other way round.
void EnableDdeRowControls(plat::Window* dialog, bool sync) {
  Enable(dialog, kDdeSyncGroup, sync);
  Enable(dialog, kDdeSyncGroupSpin, sync);
  for (int id : {kDdeResetOnClear, kDdeSetToBase, kDdeCurrentRowLabel, kDdeCurrentRow, kDdeCurrentRowSpin,
                 kDdeBaseRowLabel, kDdeBaseRow, kDdeBaseRowSpin})
    Enable(dialog, id, !sync);
}

// Loads the controls from the group at gDdeIndex while holding the table lock. If that group does
// not exist, the controls keep the texts of the template.
void FillDdeFields(plat::Window* dialog) {
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table || gDdeIndex < 0 || gDdeIndex >= table->count()) return;
  const DataGroup& g = *table->groups[static_cast<size_t>(gDdeIndex)];
  const DataGroup* rows = &g;
  // With sync on, the rows shown are the followed group's (the group's own
  // when that group does not exist).
  if (g.ddeSyncRows == 1 && g.ddeSyncGroup >= 1 && g.ddeSyncGroup <= table->count())
    rows = table->groups[static_cast<size_t>(g.ddeSyncGroup - 1)].get();
  plat::SetDlgItemText(dialog, kDdeExcelFile, Utf16ToUtf8(g.ddeExcelFile));
  plat::SetDlgItemText(dialog, kDdeWorkbook, Utf16ToUtf8(g.ddeWorkbook));
  plat::SetDlgItemText(dialog, kDdeSheet, Utf16ToUtf8(g.ddeSheet));
  SetNumber(dialog, kDdeColumn, g.ddeColumn);
  // Just the two rows come from the followed group; column, sheet and switches stay the group's
  // own. ddeSyncGroup counts from 1, so 2 shows the rows of groups[1].
  SetNumber(dialog, kDdeBaseRow, rows->ddeBaseRow);
  SetNumber(dialog, kDdeCurrentRow, rows->ddeCurrentRow);
  SetNumber(dialog, kDdeSyncGroup, g.ddeSyncGroup);
  Check(dialog, kDdeResetOnClear, g.ddeResetRowOnClear == 1);
  Check(dialog, kDdeSync, g.ddeSyncRows == 1);
  Check(dialog, kDdeCarryover, g.ddeRowCarryover == 1);
  EnableDdeRowControls(dialog, g.ddeSyncRows == 1);
}

// OK: false while the named Excel file does not exist (the dialog stays).
bool StoreDdeFields(plat::Window* dialog) {
  std::u16string file = Utf8ToUtf16(Text(dialog, kDdeExcelFile));
  // An empty name means that no particular file is to be opened, so there is nothing to check.
  if (!file.empty() && !App_FileExistsW(file)) {
    std::u16string text = u"This file does not exist: \"" + file + u"\"\nDo you want to create this file?";
    // The file is looked for again after the answer, because it may have appeared while the box
    // was up, and an existing file must not be created over.
    if (App_MessageBoxW(dialog, text.c_str(), u"ERROR!", plat::kMbYesNo) == plat::kIdYes && !App_FileExistsW(file))
      ExcelDDE_CreateExcelFile(dialog, file);
    // Also returned after the file has been created: the user presses OK again, and that time the
    // check above finds the file.
    return false;
  }
  // The field is rewritten before it is read below, so the stored workbook name matches the chosen
  // file: for a path ending in \Parts.xlsx it becomes "Parts.xlsx", whatever was typed there.
  if (!file.empty()) plat::SetDlgItemText(dialog, kDdeWorkbook, App_GetFileNameFromPath(Utf16ToUtf8(file)));
  {
    // The block ends before the carryover calls, so those run without this hold on the lock.
    std::lock_guard guard(DataPack_TableLock());
    DataGroupTable* table = DataPack_GetTable();
    // If the group is gone there is nowhere to store the fields; true lets the dialog close.
    if (!table || gDdeIndex < 0 || gDdeIndex >= table->count()) return true;
    DataGroup& g = *table->groups[static_cast<size_t>(gDdeIndex)];
    g.ddeExcelFile = file;
    g.ddeResetRowOnClear = Checked(dialog, kDdeResetOnClear) ? 1 : 0;
    g.ddeSyncRows = Checked(dialog, kDdeSync) ? 1 : 0;
    g.ddeRowCarryover = Checked(dialog, kDdeCarryover) ? 1 : 0;
    // Stored as typed. A number that names no group makes FillDdeFields show the group's own rows.
    g.ddeSyncGroup = Number(dialog, kDdeSyncGroup);
    g.ddeWorkbook = Utf8ToUtf16(Text(dialog, kDdeWorkbook));
    g.ddeSheet = Utf8ToUtf16(Text(dialog, kDdeSheet));
    // Column and rows count from 1, so an empty field, read as 0, becomes 1.
    g.ddeColumn = std::max(1, Number(dialog, kDdeColumn));
    g.ddeBaseRow = std::max(1, Number(dialog, kDdeBaseRow));
    g.ddeCurrentRow = std::max(1, Number(dialog, kDdeCurrentRow));
  }
  // The question carries no group index, so the answer does not rest on this dialog's group alone.
  // The carryover file is brought into line right after the switches have changed.
  if (DataPack_HasDdeCarryover() == 1) DataPack_WriteCarryoverFile();
  else DataPack_DeleteCarryoverFiles(dialog, 0);
  return true;
}

struct DdeFolderState {
  std::string folder;  // empty: the Misc folder
  int filterIndex = 1;
};
// Outlives the dialog, so the next Browse starts in the folder and with the filter of the last
// file picked.
DdeFolderState gBrowse;

// Edits stay in the controls until OK, when StoreDdeFields writes them to the group at gDdeIndex;
// Cancel closes without touching the table. Arrow presses are handled before the commands because
// they arrive as notifications.
std::intptr_t AutomaticDdeProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    FillDdeFields(dialog);
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(dialog, message, lParam)) {
    // Finds the edit field that belongs to the pressed arrow; an unknown arrow gives 0 and is left
    // unhandled.
    int field = step->hdr.idFrom == kDdeColumnSpin    ? kDdeColumn
                : step->hdr.idFrom == kDdeBaseRowSpin ? kDdeBaseRow
                : step->hdr.idFrom == kDdeCurrentRowSpin ? kDdeCurrentRow
                : step->hdr.idFrom == kDdeSyncGroupSpin  ? kDdeSyncGroup
                                                         : 0;
    if (field == 0) return 0;
    int n = Number(dialog, field) + (step->delta > 0 ? -1 : 1);
    // Nothing goes below 1, and only the group number has an upper limit: at 1000 the up arrow
    // leaves it at 1000, while a row goes on to 1001.
    n = std::max(1, field == kDdeSyncGroup ? std::min(n, 1000) : n);
    SetNumber(dialog, field, n);
    plat::SetFocus(plat::GetDlgItem(dialog, field));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kDdeSync:
      // Only greys or opens the controls; the numbers in the row fields stay as they are.
      EnableDdeRowControls(dialog, Checked(dialog, kDdeSync));
      return 1;
    case kDdeSetToBase:
      // Changes the field alone; the group's current row moves when OK stores it.
      SetNumber(dialog, kDdeCurrentRow, std::max(1, Number(dialog, kDdeBaseRow)));
      return 1;
    case kDdeClear:
      plat::SetDlgItemText(dialog, kDdeExcelFile, "");
      return 1;
    case kDdeBrowse: {
      plat::FileDialogRecord record;
      record.owner = dialog;
      record.title = "Select an Excel file";
      record.filter = "XLSX files (*.XLSX)|*.xlsx|XLS files (*.XLS)|*.xls|All files (*.*)|*.*|";
      record.filterIndex = gBrowse.filterIndex;
      record.initialDir = gBrowse.folder;
      record.flags = plat::kOfnHideReadOnly;
      // A cancelled browser leaves the fields, the folder and the filter as they were.
      if (plat::GetOpenFileName(record)) {
        gBrowse.filterIndex = record.filterIndex;
        gBrowse.folder = App_GetDirectoryFromPath(record.fileName);
        plat::SetDlgItemText(dialog, kDdeExcelFile, record.fileName);
        plat::SetDlgItemText(dialog, kDdeWorkbook, App_GetFileNameFromPath(record.fileName));
      }
      return 1;
    }
    case kDpDialogReset: {
      // The first group has no earlier one to follow, so its default is its own rows, with 2
      // waiting in the greyed group field. A later group, say index 3, defaults to following group
      // 1, with its row fields greyed.
      const bool first = gDdeIndex == 0;
      plat::SetDlgItemText(dialog, kDdeExcelFile, "");
      plat::SetDlgItemText(dialog, kDdeWorkbook, "Book1");
      plat::SetDlgItemText(dialog, kDdeSheet, "Sheet1");
      for (int id : {kDdeColumn, kDdeBaseRow, kDdeCurrentRow}) SetNumber(dialog, id, 1);
      SetNumber(dialog, kDdeSyncGroup, first ? 2 : 1);
      Check(dialog, kDdeSync, !first);
      Check(dialog, kDdeCarryover, false);
      Check(dialog, kDdeResetOnClear, false);
      EnableDdeRowControls(dialog, !first);
      return 1;
    }
    case plat::kIdOk:
      // False means that the named Excel file was missing when OK was pressed, so the dialog stays
      // open.
      if (StoreDdeFields(dialog)) plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    case kDpDialogHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- templates ---------------------------------------------------------------------------------

}  // namespace

// Has to run before any dialog here is opened, since the functions below name their templates by
// id alone.
void DataPack_RegisterDialogTemplates() {
  plat::DialogTemplate type = plat::ModalDialogTemplate(
      "Select Data File Type", 250, 120,
          {plat::RadioButton(kTypeGenericText, "Generic Text File", 10, 10, 120, 10, plat::kWsGroup),
           plat::RadioButton(kTypeProLink, "Prolink Data File", 10, 24, 120, 10),
           plat::LeftText(kTypeProLinkLabel, "ProLink Database Path/Name:", 10, 42, 150, 10),
           plat::EditBox(kTypeProLinkName, "", 10, 54, 170, 12), plat::PushButton(kTypeProLinkBrowse, "Browse", 185, 53, 55, 14),
           plat::PushButton(kTypeProLinkFactors, "Setup Factors", 10, 72, 70, 14),
           plat::DefaultButton(plat::kIdOk, "OK", 10, 98, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 70, 98, 50, 14),
           plat::PushButton(kDpDialogHelp, "Help", 190, 98, 50, 14)});
  type.centered = true;
  plat::RegisterDialogTemplate(kSelectDataFileTypeDialog, type);
  plat::DialogTemplate overwrite = plat::ModalDialogTemplate(
      "Data file", 240, 60,
      {plat::CenterText(kOverwriteText, "", 10, 10, 220, 20), plat::DefaultButton(kOverwrite, "Overwrite", 60, 38, 55, 14),
       plat::PushButton(kAppend, "Append", 125, 38, 55, 14)});
  overwrite.style = plat::kWsPopup | plat::kWsCaption;  // no close box: one of the two answers is needed
  overwrite.centered = true;
  plat::RegisterDialogTemplate(kOverwriteOrAppendDialog, overwrite);
  // The group style on Pass starts a new radio group that Fail joins. The label has the id -1
  // because no code refers to it.
  plat::RegisterDialogTemplate(
      kAddCharacterStringDialog,
      plat::ModalDialogTemplate("Add a Character String to the Data Group", 230, 70,
                                {plat::LeftText(-1, "Character String:", 10, 10, 70, 10),
                                 plat::EditBox(kAddStringEdit, "", 80, 8, 140, 12),
                                 plat::RadioButton(kAddStringPass, "Pass", 80, 26, 40, 10, plat::kWsGroup),
                                 plat::RadioButton(kAddStringFail, "Fail", 125, 26, 40, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 60, 48, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 120, 48, 50, 14)}));
  // The number style keeps letters from being typed but sets no range; RemoveValueProc checks that
  // at OK.
  plat::RegisterDialogTemplate(
      kRemoveValueDialog,
      plat::ModalDialogTemplate("Specify value to remove", 180, 60,
                                {plat::LeftText(kRemoveValueLabel, "Remove value #:", 10, 12, 60, 10),
                                 plat::EditBox(kRemoveValueEdit, "", 75, 10, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kRemoveValueSpin, 115, 10, 10, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 10, 38, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 65, 38, 50, 14),
                                 plat::PushButton(kDpDialogHelp, "Help", 120, 38, 50, 14)}));
  // The row labels need ids of their own because EnableDdeRowControls greys them together with
  // their fields.
  plat::RegisterDialogTemplate(
      kAutomaticDdeDialog,
      plat::ModalDialogTemplate(
          "Automatic DDE to Excel", 260, 200,
          {plat::LeftText(kDdeExcelFileLabel, "Select a specific Excel file to open:", 10, 8, 200, 10),
           plat::EditBox(kDdeExcelFile, "", 10, 20, 160, 12), plat::PushButton(kDdeBrowse, "Browse", 175, 19, 35, 14),
           plat::PushButton(kDdeClear, "Clear", 215, 19, 35, 14),
           plat::LeftText(kDdeWorkbookLabel, "Workbook:", 10, 40, 50, 10), plat::EditBox(kDdeWorkbook, "", 65, 38, 120, 12),
           plat::LeftText(kDdeSheetLabel, "Sheet:", 10, 56, 50, 10), plat::EditBox(kDdeSheet, "", 65, 54, 120, 12),
           plat::LeftText(kDdeColumnLabel, "Column:", 10, 72, 50, 10),
           plat::EditBox(kDdeColumn, "", 65, 70, 40, 12, plat::kEsNumber), plat::UpDown(kDdeColumnSpin, 105, 70, 10, 12),
           plat::LeftText(kDdeBaseRowLabel, "Base row:", 10, 88, 50, 10),
           plat::EditBox(kDdeBaseRow, "", 65, 86, 40, 12, plat::kEsNumber), plat::UpDown(kDdeBaseRowSpin, 105, 86, 10, 12),
           plat::LeftText(kDdeCurrentRowLabel, "Current row:", 10, 104, 50, 10),
           plat::EditBox(kDdeCurrentRow, "", 65, 102, 40, 12, plat::kEsNumber),
           plat::UpDown(kDdeCurrentRowSpin, 105, 102, 10, 12),
           plat::PushButton(kDdeSetToBase, "Set to Base row", 125, 101, 70, 14),
           plat::CheckBox(kDdeResetOnClear, "Reset current row to base row on Clear All", 10, 120, 200, 10),
           plat::CheckBox(kDdeSync, "Sync row output to Data Group:", 10, 134, 130, 10),
           plat::EditBox(kDdeSyncGroup, "", 145, 132, 40, 12, plat::kEsNumber),
           plat::UpDown(kDdeSyncGroupSpin, 185, 132, 10, 12),
           plat::CheckBox(kDdeCarryover, "Carryover row output position from last session", 10, 148, 220, 10),
           plat::DefaultButton(plat::kIdOk, "OK", 10, 176, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 70, 176, 50, 14),
           plat::PushButton(kDpDialogReset, "Reset", 130, 176, 50, 14), plat::PushButton(kDpDialogHelp, "Help", 200, 176, 50, 14)}));
}

// The outcome is taken from gType.result, not from DialogBox: 1 after an accepted OK, 0 after
// Cancel.
int DataFile_RunSelectTypeDialog(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kSelectDataFileTypeDialog, owner, &SelectTypeProc);
  return gType.result;
}

int DataFile_AskOverwriteOrAppend(plat::Window* owner, const std::string& path) {
  // The answer is preset, so overwrite stands unless a button replaces it.
  gOverwriteAnswer = kDataFileOverwrite;
  // Passing the string's address works because the call returns only after the box has closed.
  plat::DialogBoxParam(App_Instance(), kOverwriteOrAppendDialog, owner, &OverwriteProc,
                       reinterpret_cast<plat::LParam>(&path));
  return gOverwriteAnswer;
}

int DataPack_ShowAddCharacterStringDialog(plat::Window* owner, DataGroupTable* table, int index, const char* reason) {
  // Cancel returns kDpOk with nothing added, so the caller cannot tell it from a value that was
  // added.
  if (plat::DialogBox(App_Instance(), kAddCharacterStringDialog, owner, &AddStringProc) != 1) return kDpOk;
  return DataPack_AddCharacterStringValue(owner, table, index, reason);
}

// Adds the text and verdict held in gAddString, so a call without the dialog adds the last
// accepted string once more, with the verdict chosen last.
int DataPack_AddCharacterStringValue(plat::Window*, DataGroupTable* table, int index, const char* reason) {
  ImageBuffer* image = App_CurrentImage();
  PixelRoi roi;
  if (image) {
    int status = 0;
    // The region reaches to the last pixel, which is one less than the size: an image of 640 by
    // 480 gives right 639 and top 479. Without an image the region keeps its defaults.
    roi.right = NXR_GetImageWidth(image, &status) - 1;
    roi.top = NXR_GetImageHeight(image, &status) - 1;
  }
  float axes[20] = {};
  return DataPack_AddValue(table, index, 0, 0, 0, 0, 0, gAddString.verdict, gAddString.lastString.c_str(), kAddEvery,
                           image, axes, roi, 1, kKindStrings, reason ? reason : "", "", 3);
}

int DataPack_AskRemoveValue(plat::Window* owner, DataGroupTable* table, int index) {
  int kind = 0;
  if (int r = DataPack_GetKind(table, index, &kind)) return r;
  // Must come before the dialog opens, because the shown number, the arrows and the check at OK
  // all use this count.
  DataPack_GetValueCount(table, index, &gRemove.count);
  if (plat::DialogBox(App_Instance(), kRemoveValueDialog, owner, &RemoveValueProc) != 1) return kDpOk;
  // The dialog counts from 1 and the table from 0: value 1 is position 0.
  const int position = gRemove.number - 1;
  // The kind decides which removal applies; whatever is neither numerical nor strings is treated
  // as pass/fail.
  switch (kind) {
    case kKindNumerical: return DataPack_RemoveNumericalValue(table, index, position);
    case kKindStrings: return DataPack_RemoveStringValue(table, index, position);
    default: return DataPack_RemovePassFailValue(table, index, position);
  }
}

int DataPack_ShowAutomaticDdeSettingsDialog(plat::Window* owner, int index) {
  // Set before opening, because AutomaticDdeProc finds its group through this variable. The return
  // value is EndDialog's: 1 after OK, 0 after Cancel.
  gDdeIndex = index;
  return static_cast<int>(plat::DialogBox(App_Instance(), kAutomaticDdeDialog, owner, &AutomaticDdeProc));
}

}  // namespace app
