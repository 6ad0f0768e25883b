// The Data File settings dialog: template beside the procedure.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "datagroups/prolink.h"
#include "generalsteps/data_file_factors.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// The database name keeps what the step record's field always held.
constexpr size_t kDatabaseNameBytes = 79;

// Handed to ProgTbxStep_PlaceSettingsDialog on opening and to ProgTbxStep_ForgetSettingsDialog on
// destruction, so the two calls must name the same object.
StepDialogMemory gMemory;
// The dialog's own copy of the switches and factors; the two texts are read at OK.
StepDataFileSettings gWork;
// The open dialog, or null when there is none. It lets ProgTbxStep_EnableDataFileProLinkOptions,
// which takes no window, find the controls to update.
plat::Window* gDialog = nullptr;

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(d, id), on);
}

// The order is the encoding: a button's position is the value kept in dataFileOperationSelector,
// so kDfSendActive stands for 2. The run step's operation values must stay in the same order.
constexpr int kOperations[] = {kDfOpen, kDfClose, kDfSendActive, kDfSendAll};

// Derives the enabled state of the file and database controls from gWork, so it has to run after
// each change to the operation, the output type or the factor switch. The conditions nest: the
// type buttons need the open operation, the file or database group also needs its type, and Setup
// Factors needs the factor switch on top of that. With Close selected, all of these are disabled,
// but the choices in gWork remain.
void ShowEnabling(plat::Window* d) {
  const bool open = gWork.dataFileOperationSelector == 0;
  const bool generic = gWork.prolinkOutputOption == 0;
  Enable(d, {kDfGeneric, kDfProLink}, open);
  Enable(d, {kDfFileLabel, kDfFile, kDfBrowseFile, kDfIfExistsLabel, kDfAppend, kDfOverwrite}, open && generic);
  Enable(d, {kDfProLinkLabel, kDfDatabaseLabel, kDfDatabase, kDfBrowseDatabase, kDfModifyFactors}, open && !generic);
  Enable(d, {kDfSetupFactors}, open && !generic && gWork.modifyProlinkFactorsDatabase == 1);
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  gDialog = d;
  const StepDataFileSettings& s = GeneralSteps_CurrentStep().settings.dataFile;
  // Copying the whole record gives the button handlers something to change without touching the
  // step, so a cancelled dialog leaves the step as it was. It also carries along the fields that
  // have no control here.
  gWork = s;
  plat::SetDlgItemText(d, kDfFile, s.fileName);
  plat::SetDlgItemText(d, kDfDatabase, s.databasePath);
  for (int op = 0; op < 4; ++op) Check(d, kOperations[op], s.dataFileOperationSelector == op);
  Check(d, kDfGeneric, s.prolinkOutputOption != 1);
  Check(d, kDfProLink, s.prolinkOutputOption == 1);
  // Anything but 1 shows as Append, matching the run step, which overwrites on 1 alone.
  Check(d, kDfAppend, s.dataFileWriteModeSelector != 1);
  Check(d, kDfOverwrite, s.dataFileWriteModeSelector == 1);
  Check(d, kDfModifyFactors, s.modifyProlinkFactorsDatabase == 1);
  ShowEnabling(d);
  // The two send buttons depend on the state of ProLink and not on gWork, so ShowEnabling leaves
  // them out and they are set separately.
  ProgTbxStep_EnableDataFileProLinkOptions();
}

// Serves both Browse buttons: the chosen name goes into the given field, and cancelling leaves
// that field unchanged.
void Browse(plat::Window* d, int field, const char* filter, const char* title, unsigned flags) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = filter;
  record.title = title;
  record.flags = flags;
  const std::string current = plat::GetDlgItemText(d, field);
  const size_t slash = current.find_last_of('/');
  // Starts in the folder of the current entry: "/data/a.txt" gives "/data". A bare file name has
  // no slash and leaves the initial folder unset.
  if (slash != std::string::npos) record.initialDir = current.substr(0, slash);
  if (!plat::GetOpenFileName(record)) return;
  plat::SetDlgItemText(d, field, record.fileName);
}

int Store(plat::Window* d) {
  std::string name = plat::GetDlgItemText(d, kDfDatabase);
  if (name.size() > kDatabaseNameBytes) name.resize(kDatabaseNameBytes);
  // Trimming comes before the empty test, so a name made up of blanks is refused like an empty
  // one.
  String_Trim(name);
  if (name.empty()) {
    App_MessageBox(d, "You must enter the database name where results will be stored.", "ERROR!", plat::kMbOk);
    return 0;
  }
  StepDataFileSettings& s = GeneralSteps_CurrentStep().settings.dataFile;
  // The path is kept whole: a shortened one would send results to another file.
  std::string path = plat::GetDlgItemText(d, kDfFile);
  // This assignment replaces the whole record, including the two texts as they were on opening.
  // The texts from the fields must therefore be written after it, or the user's edits would be
  // lost.
  s = gWork;
  s.databasePath = name;
  s.fileName = path;
  return 1;
}

std::intptr_t DataFileProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared while the window is being destroyed, so a later call to
      // ProgTbxStep_EnableDataFileProLinkOptions finds null and not a dead window.
      gDialog = nullptr;
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kDfOpen:
    case kDfClose:
    case kDfSendActive:
    case kDfSendAll: {
      // The search needs no bounds check, because the case labels above admit just the four ids
      // that the table holds.
      int op = 0;
      while (kOperations[op] != id) ++op;
      if (op != gWork.dataFileOperationSelector) {
        gWork.dataFileOperationSelector = op;
        ShowEnabling(d);
      }
      return 1;
    }
    case kDfAppend:
    // The write mode enables or disables nothing, so ShowEnabling is not needed here.
    case kDfOverwrite: gWork.dataFileWriteModeSelector = id == kDfOverwrite ? 1 : 0; return 1;
    case kDfGeneric:
    case kDfProLink:
      gWork.prolinkOutputOption = id == kDfProLink ? 1 : 0;
      ShowEnabling(d);
      return 1;
    case kDfModifyFactors:
      // Anything but 1 counts as off, so the first click on an unexpected value turns the switch
      // on.
      gWork.modifyProlinkFactorsDatabase = gWork.modifyProlinkFactorsDatabase == 1 ? 0 : 1;
      ShowEnabling(d);
      return 1;
    case kDfSetupFactors: {
      // The factors are edited in a separate set and go back to gWork only when the dialog returns
      // 1. They reach the step record later still, when Store copies gWork.
      ProLinkFactorSet factors = DataFileStep_Factors(gWork);
      if (ProLink_ShowFactorsDialog(d, &factors) == 1) DataFileStep_SetFactors(gWork, factors);
      return 1;
    }
    case kDfBrowseFile:
      Browse(d, kDfFile, "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|", "Open a data file",
             plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton);
      return 1;
    case kDfBrowseDatabase:
      Browse(d, kDfDatabase, "All files (*.*)|*.*|", "Select ProLink database",
             plat::kOfnPathMustExist | plat::kOfnHideReadOnly);
      return 1;
    case kDfHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, &Store);
  }
}

}  // namespace

void GeneralSteps_RegisterDataFileTemplates() {
  using namespace plat;
  // Ids link these controls to the procedure: each operation button must also appear in
  // kOperations, and a control that ShowEnabling or Open addresses must keep its named id.
  RegisterDialogTemplate(
      kDataFileDialog,
      ModalDialogTemplate(
          "Data File", 280, 236,
          {RadioButton(kDfOpen, "Open Data File", 10, 8, 200, 10, kWsGroup),
           RadioButton(kDfClose, "Close Data File / Stop Collecting Data", 10, 20, 200, 10),
           RadioButton(kDfSendActive, "Send data to active ProLink database", 10, 32, 200, 10),
           RadioButton(kDfSendAll, "Send data to all open ProLink databases", 10, 44, 200, 10),
           RadioButton(kDfGeneric, "Generic Text File", 22, 62, 110, 10, kWsGroup),
           RadioButton(kDfProLink, "Prolink Data File", 140, 62, 110, 10),
           LeftText(kDfFileLabel, "File:", 22, 80, 30, 10), EditBox(kDfFile, "", 55, 78, 160, 12),
           PushButton(kDfBrowseFile, "Browse", 220, 77, 50, 14),
           LeftText(kDfIfExistsLabel, "If file exists:", 22, 98, 60, 10),
           RadioButton(kDfAppend, "Append", 85, 98, 50, 10, kWsGroup),
           RadioButton(kDfOverwrite, "Overwrite", 140, 98, 60, 10),
           LeftText(kDfProLinkLabel, "Start collecting data / Set active ProLink database", 22, 118, 240, 10),
           LeftText(kDfDatabaseLabel, "ProLink Database Path/Name:", 22, 132, 110, 10),
           EditBox(kDfDatabase, "", 22, 144, 193, 12), PushButton(kDfBrowseDatabase, "Browse", 220, 143, 50, 14),
           CheckBox(kDfModifyFactors, "Modify Factors for this database?", 22, 162, 150, 10, kWsGroup),
           PushButton(kDfSetupFactors, "Setup Factors", 180, 160, 70, 14),
           // A run starts with no results output, so a measurement placed
           // before the step that opens the file is never in it.
           LeftText(kDfOrderNote,
                    "Only results recorded after this step go to the file: a measurement placed before it "
                    "writes nothing there.",
                    10, 180, 260, 24),
           PushButton(kDfHelp, "Help", 220, 8, 50, 14),
           DefaultButton(kIdOk, "OK", 10, 212, 58, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 76, 212, 58, 14),
           PushButton(kIdCancel, "Cancel", 142, 212, 58, 14),
           PushButton(kStepCancelAll, "Cancel All", 208, 212, 58, 14)}));
}

void ProgTbxStep_EnableDataFileProLinkOptions() {
  // Without an open dialog there is nothing to update, so the call does nothing; the next Open
  // makes it again with the current ProLink state.
  if (!gDialog) return;
  Enable(gDialog, {kDfSendActive, kDfSendAll}, ProLink_IsOutputOnCommand() == 1);
}

int ProgTbxStep_ShowDataFileSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kDataFileDialog, owner, &DataFileProc));
}

}  // namespace app
