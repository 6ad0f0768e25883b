// The Measurement Toolbox step's settings dialog: template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the two independent options of a Measurement Toolbox step: a file to load and a button
// number to set. The dialog keeps no working copy; the controls are filled from the step's record
// on opening and hold the edits until Store reads them back. Each check box governs its own
// controls through Enable, which runs on opening and again whenever a box is clicked.
StepDialogMemory gMemory;
constexpr int kButtons = 20;
// The file's path holds at most this many characters.
constexpr size_t kPathChars = 2047;

// Works from the check boxes as they stand, so on opening it must come after both have been set
// from the record.
void Enable(plat::Window* d) {
  FlowDialog_Enable(d, {kMtbFileLabel, kMtbFile, kMtbBrowse}, FlowDialog_IsChecked(d, kMtbLoad));
  FlowDialog_Enable(d, {kMtbButtonLabel, kMtbButton, kMtbButtonSpin}, FlowDialog_IsChecked(d, kMtbSelect));
}

// Fills only the edit field; the path reaches the step when Store runs. A cancelled choice leaves
// the field alone.
void Browse(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "Measurement Toolbox files (*.mtb)|*.mtb|All files (*.*)|*.*|";
  record.title = "Open a Measurement Toolbox file";
  record.defaultExt = "MTB";
  record.initialDir = App_Folders().setups;
  record.flags = plat::kOfnFileMustExist | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (plat::GetOpenFileName(record)) plat::SetDlgItemText(d, kMtbFile, record.fileName);
}

int Store(plat::Window* d) {
  StepMeasurementToolboxSettings& s = GeneralSteps_CurrentStep().settings.measurementToolbox;
  s.measurementToolboxSetting = FlowDialog_IsChecked(d, kMtbSelect) ? 1 : 0;
  // Limits the number to 1 to 20, so a record holding 0, shown as 0 on opening, is stored as 1.
  // The number is kept even with its box unchecked.
  s.setMeasurementToolboxButtonNumber = std::clamp(FlowDialog_Number(d, kMtbButton, 1), 1, kButtons);
  // Despite its name, this field carries the state of the load check box, not a second button
  // number.
  s.setMeasurementToolboxButtonNumber2 = FlowDialog_IsChecked(d, kMtbLoad) ? 1 : 0;
  // Converts before cutting, so the limit counts UTF-16 units and not UTF-8 bytes.
  const std::u16string path = CutText(Utf8ToUtf16(plat::GetDlgItemText(d, kMtbFile)), kPathChars);
  // A path is required only when loading is chosen. With the box unchecked, whatever the field
  // holds is still stored, even an empty path, and shows again at the next opening.
  if (s.setMeasurementToolboxButtonNumber2 == 1 && path.empty()) {
    App_MessageBox(d, "No Measurement Toolbox file is selected.", "ERROR!", plat::kMbOk);
    return 0;
  }
  s.toolboxFile = path;
  return 1;
}

// Answers 1 for what it handles itself and 0 for other messages. Commands other than the two check
// boxes and Browse go to ProgTbxStep_FinishSettingsDialog, which is given Store.
std::intptr_t ToolboxProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gMemory);
      const StepMeasurementToolboxSettings& s = GeneralSteps_CurrentStep().settings.measurementToolbox;
      FlowDialog_Check(d, kMtbLoad, s.setMeasurementToolboxButtonNumber2 == 1);
      plat::SetDlgItemText(d, kMtbFile, Utf16ToUtf8(s.toolboxFile));
      FlowDialog_Check(d, kMtbSelect, s.measurementToolboxSetting == 1);
      plat::SetDlgItemInt(d, kMtbButton, s.setMeasurementToolboxButtonNumber, true);
      Enable(d);
      return 1;
    }
    // Pairs with ProgTbxStep_PlaceSettingsDialog on opening; both work on the same gMemory.
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      // An arrow of another control is left unanswered, so only the button number's arrows step
      // the field.
      if (!FlowDialog_SpinArrow(lParam, &spin, &step) || spin != kMtbButtonSpin) return 0;
      FlowDialog_StepField(d, kMtbButton, step, 1, kButtons, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id == kMtbLoad || id == kMtbSelect) {
    Enable(d);
    return 1;
  }
  if (id == kMtbBrowse) {
    Browse(d);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

}  // namespace

// Must run before the dialog is first shown, because DialogBox finds the template by
// kMeasurementToolboxDialog. The number field is read-only, which leaves its arrows as the user's
// way to change it.
void GeneralSteps_RegisterMeasurementToolboxTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kMeasurementToolboxDialog,
      ModalDialogTemplate("Measurement Toolbox - Settings", 250, 118,
                          {CheckBox(kMtbLoad, "Load a Measurement Toolbox file:", 10, 8, 200, 10),
                           LeftText(kMtbFileLabel, "Measurement Toolbox file:", 22, 24, 130, 10),
                           EditBox(kMtbFile, "", 22, 36, 170, 12, kEsAutoHScroll),
                           PushButton(kMtbBrowse, "Browse", 196, 35, 46, 14),
                           CheckBox(kMtbSelect, "Set Measurement Toolbox Button Number", 10, 58, 220, 10),
                           LeftText(kMtbButtonLabel, "Button Number:", 22, 74, 70, 10),
                           EditBox(kMtbButton, "", 94, 72, 30, 12, kEsReadOnly),
                           UpDown(kMtbButtonSpin, 124, 72, 10, 12),
                           DefaultButton(kIdOk, "OK", 8, 96, 52, 14, kWsGroup),
                           PushButton(kStepOkAll, "OK All", 68, 96, 52, 14),
                           PushButton(kIdCancel, "Cancel", 128, 96, 52, 14),
                           PushButton(kStepCancelAll, "Cancel All", 188, 96, 52, 14)}));
}

int ProgTbxStep_ShowMeasurementToolboxSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kMeasurementToolboxDialog, owner, &ToolboxProc));
}

}  // namespace app
