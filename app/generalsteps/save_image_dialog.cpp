// The Save Image to Disk settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits a Save Image to Disk step through its own controls, which hold the choices until OK. Open
// fills the controls from the current step's record. While the dialog is up, SaveImageProc handles
// the name source radios, the folder chooser and the spin. Commit, handed to the shared finishing
// routine, checks the fields and copies them into the record. The template registered at the end
// must be in place under kSaveImageDialog before the dialog is shown.
StepDialogMemory gMemory;

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
// Gives 1 or 0 rather than a bool because the record keeps its flags as numbers that are compared
// with 1.
int Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked ? 1 : 0; }

// The file name field, or the string variable's number and spin.
void ShowNameSource(plat::Window* d, bool useVariable) {
  // Both radios are set here, so Open can use the same function to show the stored choice and
  // SaveImageProc to follow a click.
  Check(d, kSaveSpecifyName, !useVariable);
  Check(d, kSaveUseVariable, useVariable);
  plat::EnableWindow(plat::GetDlgItem(d, kSaveFileName), !useVariable);
  // The field of the source not chosen is disabled but keeps its text, so switching back and forth
  // loses nothing and Commit can store both.
  for (int id : {kSaveVariableNumber, kSaveVariableSpin}) plat::EnableWindow(plat::GetDlgItem(d, id), useVariable);
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepSaveImageSettings& s = GeneralSteps_CurrentStep().settings.saveImage;
  // Any stored value other than 1 shows as raw, so exactly one of the two radios is checked even
  // for an unexpected number. The file format below follows the same rule, with BMP as the
  // fallback.
  Check(d, kSaveRawImage, s.saveImageDisplayed != 1);
  Check(d, kSaveDisplayedImage, s.saveImageDisplayed == 1);
  plat::SetDlgItemText(d, kSaveFolder, s.folder);
  plat::SetDlgItemText(d, kSaveFileName, s.fileName);
  plat::SetDlgItemInt(d, kSaveVariableNumber, s.stringVariableNumber, true);
  // Sets the radios and the enabling together, so the dialog opens with just the fields of the
  // stored name source usable.
  ShowNameSource(d, s.useStringVariableFileName == 1);
  Check(d, kSaveAddDate, s.addDateFileName == 1);
  Check(d, kSaveAddTime, s.addTimeFileName == 1);
  Check(d, kSaveAddIteration, s.addIterationNumberFileName == 1);
  Check(d, kSaveAddCounter, s.addIncrementalCounterValueFileName == 1);
  Check(d, kSaveBmp, s.imageFileFormatSelector != 1);
  Check(d, kSaveJpeg, s.imageFileFormatSelector == 1);
}

// The folder chooser; the folder chosen is also where the image file
// dialogs start from then on.
void Browse(plat::Window* d) {
  plat::BrowseFolderRecord record;
  record.owner = d;
  record.title = "Select Directory:";
  record.initialDir = plat::GetDlgItemText(d, kSaveFolder);
  // An empty directory field starts the chooser at the folder last remembered by the image
  // commands.
  if (record.initialDir.empty()) record.initialDir = ImageCmds_RememberedFolder();
  // When no folder comes back, both the field and the remembered folder stay as they were.
  if (!plat::BrowseForFolder(record)) return;
  plat::SetDlgItemText(d, kSaveFolder, record.path);
  ImageCmds_SetRememberedFolder(record.path);
}

// Without a name of its own and without a suffix, the file would be
// named by its extension alone.
bool NamesNothing(plat::Window* d) {
  // A string variable counts as a name whatever it holds now, because its text is only read when
  // the step runs. A typed name also settles the question, so the suffix boxes matter only when
  // the name field is empty.
  if (Checked(d, kSaveUseVariable) == 1 || !plat::GetDlgItemText(d, kSaveFileName).empty()) return false;
  for (int id : {kSaveAddDate, kSaveAddTime, kSaveAddIteration, kSaveAddCounter})
    if (Checked(d, id) == 1) return false;
  return true;
}

// The variable's number is checked whichever name source is chosen.
int Commit(plat::Window* d) {
  // Set by the read below, it tells a field without a number from one that holds a number. Numbers
  // 1 and 20 pass; 0 and 21 are refused.
  bool number = false;
  const int variable = plat::GetDlgItemInt(d, kSaveVariableNumber, &number, true);
  if (!number || variable < 1 || variable > 20) {
    App_MessageBox(d, "Invalid String Variable number", "ERROR!", plat::kMbOk);
    return false;
  }
  // Both checks come before the record is touched, so a refused OK leaves the step exactly as it
  // was.
  if (NamesNothing(d)) {
    App_MessageBox(d, "Invalid file name", "ERROR!", plat::kMbOk);
    return false;
  }
  StepSaveImageSettings& s = GeneralSteps_CurrentStep().settings.saveImage;
  s.folder = plat::GetDlgItemText(d, kSaveFolder);
  s.fileName = plat::GetDlgItemText(d, kSaveFileName);
  // The number is stored even when a typed name is in use, which is why it had to be valid in
  // either case.
  s.stringVariableNumber = variable;
  s.useStringVariableFileName = Checked(d, kSaveUseVariable);
  s.saveImageDisplayed = Checked(d, kSaveDisplayedImage);
  s.addDateFileName = Checked(d, kSaveAddDate);
  s.addTimeFileName = Checked(d, kSaveAddTime);
  s.addIterationNumberFileName = Checked(d, kSaveAddIteration);
  s.addIncrementalCounterValueFileName = Checked(d, kSaveAddCounter);
  // One flag carries the format: 1 for JPEG, 0 for BMP, matching how Open reads it back.
  s.imageFileFormatSelector = Checked(d, kSaveJpeg);
  return true;
}

std::intptr_t SaveImageProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The null test must come first because the other two read through the pointer.
      // Notifications from other controls are left unhandled.
      if (!header || header->code != plat::kUdnDeltaPos || header->idFrom != kSaveVariableSpin) return 0;
      // A negative delta is the up arrow, which raises the number.
      const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0;
      // Bounding the typed number to 0-21 first keeps the step from overflowing on a huge entry
      // and brings it back in range at once: 500 becomes 21, and either arrow then gives 20. From
      // 0 either arrow gives 1.
      const int v = std::clamp(plat::GetDlgItemInt(d, kSaveVariableNumber, nullptr, true), 0, 21);
      plat::SetDlgItemInt(d, kSaveVariableNumber, std::clamp(v + (up ? 1 : -1), 1, 20), true);
      // A dialog procedure hands a notification's result back through this slot. Nonzero stops the
      // spin from moving its own position, since the number in the field is the one that counts.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kSaveSpecifyName:
    case kSaveUseVariable: ShowNameSource(d, id == kSaveUseVariable); return 1;
    case kSaveBrowse: Browse(d); return 1;
    // Commands not handled above, the OK and Cancel buttons among them, go to the shared routine,
    // with Commit as the step that stores the fields.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
  }
}

}  // namespace

// kWsGroup on the first radio of each choice separates image kind, name source and file format
// into groups of their own. A control inserted with that style in the middle of a choice would
// split it.
void GeneralSteps_RegisterSaveImageTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kSaveImageDialog,
      ModalDialogTemplate(
          "Save Image To Disk - Settings", 262, 210,
          {RadioButton(kSaveRawImage, "Save raw image", 10, 8, 110, 10, kWsGroup),
           RadioButton(kSaveDisplayedImage, "Save image as displayed", 125, 8, 130, 10),
           LeftText(-1, "Directory:", 10, 26, 42, 10), EditBox(kSaveFolder, "", 55, 24, 148, 12),
           PushButton(kSaveBrowse, "Browse", 207, 23, 45, 14),
           RadioButton(kSaveSpecifyName, "Specify file name", 10, 44, 150, 10, kWsGroup),
           LeftText(-1, "File name:", 22, 58, 40, 10), EditBox(kSaveFileName, "", 65, 56, 187, 12),
           RadioButton(kSaveUseVariable, "Use string variable as file name", 10, 74, 150, 10),
           LeftText(-1, "String Variable #", 22, 88, 68, 10),
           EditBox(kSaveVariableNumber, "", 92, 86, 30, 12, kEsNumber), UpDown(kSaveVariableSpin, 122, 86, 10, 12),
           CheckBox(kSaveAddDate, "Add date to filename", 10, 106, 200, 10, kWsGroup),
           CheckBox(kSaveAddTime, "Add time to filename", 10, 119, 200, 10),
           CheckBox(kSaveAddIteration, "Add iteration no. to filename", 10, 132, 200, 10),
           CheckBox(kSaveAddCounter, "Add incremental counter value to filename", 10, 145, 200, 10),
           LeftText(-1, "File extension:", 10, 164, 55, 10),
           RadioButton(kSaveBmp, "BMP", 70, 164, 35, 10, kWsGroup), RadioButton(kSaveJpeg, "JPEG", 110, 164, 40, 10),
           DefaultButton(kIdOk, "OK", 10, 186, 55, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 72, 186, 55, 14),
           PushButton(kIdCancel, "Cancel", 134, 186, 55, 14),
           PushButton(kStepCancelAll, "Cancel All", 196, 186, 55, 14)}));
}

// Modal: the call returns once the dialog has closed, with the dialog's result.
int ProgTbxStep_ShowSaveImageSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kSaveImageDialog, owner, &SaveImageProc));
}

}  // namespace app
