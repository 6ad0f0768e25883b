// The External Library Call settings dialog: template beside the
// procedure. The input group's controls have the ids of ids_devices.h, the
// output group's the same ids plus kLcOutputOffset; both work on a copy of
// the step's settings that OK stores.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/library_call.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Lets the user edit one External Library Call step: its library, its procedure, and the type and
// variable of up to 40 inputs and 40 outputs. Open copies the step's record into gWork and fills
// the controls. Arrows and radio buttons then change gWork at once and call Refresh, which redraws
// both groups from it. The two name fields stay in their controls until Store reads them. Store is
// the one place that writes to the step, so a dialog left without it changes nothing there.
constexpr size_t kNameChars = 1023;
constexpr int kVariables = 20;
enum Group { kInputs = 0, kOutputs = 1 };

StepDialogMemory gMemory;
// Shared by every function here and refilled by Open, so its contents mean something only while
// the dialog is up.
StepLibraryCallSettings gWork;
// The input and output shown: they stay between openings.
std::array<int, 2> gCurrent = {1, 1};
// Remembers the file filter last used in Browse; a cancelled choice leaves it as it was.
int gFilterIndex = 1;

// Maps an input control's id to the same control of the given group, which lets one piece of code
// serve both groups.
int Id(int group, int id) { return id + (group == kOutputs ? kLcOutputOffset : 0); }

// The count, types and variables of one group in the working copy (the
// record keeps the types in the "B" lists and the variables in the "A" lists).
std::int32_t& CountOf(int group) { return group == kInputs ? gWork.inputCount : gWork.outputCount; }
std::array<std::int32_t, 40>& TypesOf(int group) { return group == kInputs ? gWork.inputListB : gWork.outputListB; }
std::array<std::int32_t, 40>& VariablesOf(int group) { return group == kInputs ? gWork.inputListA : gWork.outputListA; }

// Brings gCurrent back into range before using it as an index, since the step opened now may have
// fewer entries than the last one. With item 7 remembered and a count of 3, item 3 is shown; with
// a count of 0 it is item 1, so k stays within 0 to 39.
void Refresh(plat::Window* d) {
  for (int group : {kInputs, kOutputs}) {
    const int count = std::clamp(CountOf(group), 0, kLibraryCallSlots);
    gCurrent[static_cast<size_t>(group)] = std::clamp(gCurrent[static_cast<size_t>(group)], 1, std::max(count, 1));
    const size_t k = static_cast<size_t>(gCurrent[static_cast<size_t>(group)] - 1);
    plat::SetDlgItemInt(d, Id(group, kLcCount), count, true);
    plat::SetDlgItemInt(d, Id(group, kLcItem), gCurrent[static_cast<size_t>(group)], true);
    plat::SetDlgItemInt(d, Id(group, kLcVariable), VariablesOf(group)[k], true);
    // Type 1 is numerical and 0 is string, the values FillInputs and TakeOutputs test for. Another
    // value leaves both buttons unchecked.
    plat::CheckDlgButton(d, Id(group, kLcNumerical), TypesOf(group)[k] == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    plat::CheckDlgButton(d, Id(group, kLcString), TypesOf(group)[k] == 0 ? plat::kBstChecked : plat::kBstUnchecked);
    // Takes the ids from kLcItemLabel to kLcVariableSpin as one unbroken run, so an id placed
    // between them is enabled and disabled along with the item's controls.
    for (int id = kLcItemLabel; id <= kLcVariableSpin; ++id) plat::EnableWindow(plat::GetDlgItem(d, Id(group, id)), count > 0);
  }
  plat::CheckDlgButton(d, kLcDisplayResult, gWork.librarySetting == 1 ? plat::kBstChecked : plat::kBstUnchecked);
}

void Open(plat::Window* d) {
  gWork = GeneralSteps_CurrentStep().settings.libraryCall;
  for (int id : {kLcLibrary, kLcProcedure}) plat::SendDlgItemMessage(d, id, plat::kEmLimitText, kNameChars, 0);
  plat::SetDlgItemText(d, kLcLibrary, gWork.libraryFile);
  plat::SetDlgItemText(d, kLcProcedure, gWork.procedureName);
  Refresh(d);
}

void Browse(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "DLL files (*.DLL)|*.dll|All files (*.*)|*.*|";
  record.filterIndex = gFilterIndex;
  record.title = "Select Library:";
  record.flags = plat::kOfnHideReadOnly | plat::kOfnFileMustExist;
  if (!plat::GetOpenFileName(record)) return;
  plat::SetDlgItemText(d, kLcLibrary, record.fileName);
  gFilterIndex = record.filterIndex;
}

// Cuts before trimming, so blanks that end up last after the cut go too.
std::string TrimmedName(plat::Window* d, int id) {
  std::string name = CutText(plat::GetDlgItemText(d, id), kNameChars);
  String_Trim(name);
  return name;
}

int Store(plat::Window* d) {
  const std::string library = TrimmedName(d, kLcLibrary), procedure = TrimmedName(d, kLcProcedure);
  // Trimming has already dealt with blanks around the name, so only those inside it are refused,
  // as in "my proc". An empty name passes. The test comes before the first write, so a refusal
  // leaves both gWork and the step as they were.
  if (procedure.find_first_of(" \t\r\n") != std::string::npos) {
    App_MessageBox(d, "Invalid Procedure Name\n(Note that the procedure name shouldn't contain any white spaces).",
                   "ERROR!", plat::kMbOk);
    return 0;
  }
  gWork.libraryFile = library;
  gWork.procedureName = procedure;
  // The run hands this value to the procedure as its last argument, displayResult.
  gWork.librarySetting = plat::IsDlgButtonChecked(d, kLcDisplayResult) == plat::kBstChecked ? 1 : 0;
  GeneralSteps_CurrentStep().settings.libraryCall = gWork;
  return 1;
}

// Changes gWork or gCurrent by one arrow click and redraws; 0 means the id is none of the three
// arrows. Lowering the count leaves the entries above it in the lists, so raising it again brings
// back their types and variables.
int Spin(plat::Window* d, int id, int step) {
  // Tells the groups apart by id alone, which holds as long as no input id reaches kLcCount +
  // kLcOutputOffset.
  const int group = id >= kLcCount + kLcOutputOffset ? kOutputs : kInputs;
  const int own = id - (group == kOutputs ? kLcOutputOffset : 0);
  int& current = gCurrent[static_cast<size_t>(group)];
  if (own == kLcCountSpin) CountOf(group) = std::clamp(CountOf(group) + step, 0, kLibraryCallSlots);
  else if (own == kLcItemSpin) current = std::clamp(current + step, 1, std::max(CountOf(group), 1));
  else if (own == kLcVariableSpin) {
    std::int32_t& variable = VariablesOf(group)[static_cast<size_t>(current - 1)];
    // Keeps the variable within 1 to 20: a stored 0 becomes 1 on either arrow, and 20 stays 20 on
    // the up arrow.
    variable = std::clamp(variable + step, 1, kVariables);
  } else {
    return 0;
  }
  Refresh(d);
  return 1;
}

const DeviceDialog kDialog{&gMemory, Open, Spin};

// DeviceDialog_Answer gets each message first, with Open and Spin supplied through kDialog. Only
// commands it leaves unanswered are handled here, and those that are neither a type button nor
// Browse go on to ProgTbxStep_FinishSettingsDialog with Store.
std::intptr_t LibraryCallProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  for (int group : {kInputs, kOutputs})
    if (id == Id(group, kLcNumerical) || id == Id(group, kLcString)) {
      // Sets the type of the item shown; Refresh then checks one button of the pair and clears the
      // other.
      TypesOf(group)[static_cast<size_t>(gCurrent[static_cast<size_t>(group)] - 1)] = id == Id(group, kLcNumerical) ? 1 : 0;
      Refresh(d);
      return 1;
    }
  if (id == kLcBrowse) {
    Browse(d);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

// Lays out one group from y down to y + 44. The calls with 48 and 104 therefore end at 92 and 148,
// clear of each other and of the check box at 160.
void AddGroup(std::vector<plat::DialogItem>& items, int group, int y) {
  using namespace plat;
  auto at = [group](int id) { return Id(group, id); };
  const bool inputs = group == kInputs;
  items.push_back(LeftText(21605 + group, inputs ? "Number of Inputs:" : "Number of Outputs:", 10, y + 2, 70, 10));
  items.push_back(EditBox(at(kLcCount), "", 82, y, 30, 12, kEsReadOnly));
  items.push_back(UpDown(at(kLcCountSpin), 112, y, 10, 12));
  items.push_back(LeftText(at(kLcItemLabel), inputs ? "Input" : "Output", 130, y + 2, 26, 10));
  items.push_back(EditBox(at(kLcItem), "", 158, y, 26, 12, kEsReadOnly));
  items.push_back(UpDown(at(kLcItemSpin), 184, y, 10, 12));
  items.push_back(LeftText(at(kLcTypeLabel), "Type:", 130, y + 18, 26, 10));
  items.push_back(RadioButton(at(kLcNumerical), "Numerical", 158, y + 18, 50, 10, kWsGroup));
  items.push_back(RadioButton(at(kLcString), "String", 212, y + 18, 40, 10));
  items.push_back(LeftText(at(kLcVariableLabel), "Variable Number", 130, y + 34, 60, 10));
  items.push_back(EditBox(at(kLcVariable), "", 192, y + 32, 26, 12, kEsReadOnly));
  items.push_back(UpDown(at(kLcVariableSpin), 218, y + 32, 10, 12));
}

}  // namespace

// Has to run before ProgTbxStep_ShowLibraryCallSettings, which opens the dialog by the id
// registered here.
void GeneralSteps_RegisterLibraryCallTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(21600, "Library Filename", 10, 10, 70, 10), EditBox(kLcLibrary, "", 82, 8, 170, 12),
      PushButton(kLcBrowse, "Browse", 256, 7, 40, 14), LeftText(21608, "Procedure Name", 10, 28, 70, 10),
      EditBox(kLcProcedure, "", 82, 26, 170, 12)};
  AddGroup(items, kInputs, 48);
  AddGroup(items, kOutputs, 104);
  for (const DialogItem& item :
       {CheckBox(kLcDisplayResult, "Display result", 10, 160, 80, 10), DefaultButton(kIdOk, "OK", 8, 180, 64, 14, kWsGroup),
        PushButton(kStepOkAll, "OK All", 80, 180, 64, 14), PushButton(kIdCancel, "Cancel", 152, 180, 64, 14),
        PushButton(kStepCancelAll, "Cancel All", 224, 180, 64, 14)})
    items.push_back(item);
  RegisterDialogTemplate(kLibraryCallDialog, ModalDialogTemplate("External Library Call", 304, 202, std::move(items)));
}

int ProgTbxStep_ShowLibraryCallSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kLibraryCallDialog, owner, &LibraryCallProc));
}

}  // namespace app
