// The Units step's settings dialog: the units dialog's radios and number
// of decimals, with OK, Cancel, Reset and Help. Template beside the procedure.
#include <algorithm>
#include <cstdint>

#include "common/help.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/ids.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the linear unit, angle unit and decimals of the current Units step. UnitsProc fills the
// controls from the step through Show, and clicks and Reset change only the controls. Store writes
// them back on OK, so Cancel leaves the step untouched. ProgTbxStep_ExecuteUnits later reads the
// same four fields and clamps them again, as a program file may hold other values.
StepDialogMemory gMemory;

// The run clamps the decimals to the same 10; change both together.
constexpr int kMaxDecimals = 10;
constexpr int kDefaultDecimals = 3;
// The angle radios in the order of the angle codes 0-2.
constexpr int kAngleRadios[] = {kUnitsDegrees, kUnitsRadians, kUnitsDms};

// Opening, Reset and the radio clicks all come through here, which keeps the radios and the
// number's controls in agreement.
void ShowDecimalsMode(plat::Window* d, bool byUser) {
  plat::CheckRadioButton(d, kUnitsDecimalsAutomatic, kUnitsDecimalsByUser,
                         byUser ? kUnitsDecimalsByUser : kUnitsDecimalsAutomatic);
  Units_EnableDecimalsControls(d, byUser ? 1 : 0);
}

void Show(plat::Window* d, int linear, int angle, bool byUser, int decimals) {
  // The radio's id is the Inches id plus the unit code, so the ids must run in the order of the
  // codes. A code past the last one shows as Pixels.
  plat::CheckRadioButton(d, kUnitsInch, kUnitsPixel, kUnitsInch + std::clamp(linear, kUnitInch, kUnitPixel));
  // The ids of the angle radios do not follow the codes, hence the table; the clamp keeps the
  // index inside it. The Degrees id must lie between the other two, or its check would not be
  // cleared with the group.
  plat::CheckRadioButton(d, kUnitsRadians, kUnitsDms, kAngleRadios[std::clamp(angle, kAngleDegrees, kAngleDms)]);
  // A stored number outside 0-10 is shown as it is; OK then brings it into range, for example 12
  // to 10.
  plat::SetDlgItemInt(d, kUnitsDecimalsEdit, decimals, true);
  ShowDecimalsMode(d, byUser);
}

void Store(plat::Window* d) {
  StepUnitsSettings& s = GeneralSteps_CurrentStep().settings.units;
  // Pixels is the fallback: the loop stops before it, so it is also stored when no linear radio is
  // checked. Degrees-minutes-seconds plays the same part for the angles below.
  s.unitsSetting1 = kUnitPixel;
  for (int unit = kUnitInch; unit < kUnitPixel; ++unit)
    if (FlowDialog_IsChecked(d, kUnitsInch + unit)) {
      s.unitsSetting1 = unit;
      break;
    }
  s.unitsSetting2 = FlowDialog_IsChecked(d, kUnitsDegrees) ? kAngleDegrees
                    : FlowDialog_IsChecked(d, kUnitsRadians) ? kAngleRadians
                                                             : kAngleDms;
  // The number is stored in automatic mode too, so it is there again when the user mode is chosen
  // later.
  s.unitsSetting3 = FlowDialog_IsChecked(d, kUnitsDecimalsByUser) ? 1 : 0;
  // An empty field keeps the stored number.
  if (!plat::GetDlgItemText(d, kUnitsDecimalsEdit).empty())
    s.unitsSetting4 = std::clamp(FlowDialog_Number(d, kUnitsDecimalsEdit), 0, kMaxDecimals);
}

std::intptr_t UnitsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gMemory);
      const StepUnitsSettings& s = GeneralSteps_CurrentStep().settings.units;
      Show(d, s.unitsSetting1, s.unitsSetting2, s.unitsSetting3 == 1, s.unitsSetting4);
      Units_LocaliseUnitsDialog(d);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step) || spin != kUnitsDecimalsSpin) return 0;
      FlowDialog_StepField(d, kUnitsDecimalsEdit, step, 0, kMaxDecimals);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // The two range tests take any id between their ends for a radio, so no other control may be
  // numbered inside these ranges.
  if (id >= kUnitsInch && id <= kUnitsPixel) {
    plat::CheckRadioButton(d, kUnitsInch, kUnitsPixel, id);
    return 1;
  }
  if (id >= kUnitsRadians && id <= kUnitsDms) {
    plat::CheckRadioButton(d, kUnitsRadians, kUnitsDms, id);
    return 1;
  }
  switch (id) {
    case kUnitsDecimalsAutomatic:
    case kUnitsDecimalsByUser: ShowDecimalsMode(d, id == kUnitsDecimalsByUser); return 1;
    // Reset shows inches, decimal degrees and automatic decimals with 3 in the field; the step
    // takes them only on OK.
    case kDialogReset: Show(d, kUnitInch, kAngleDegrees, false, kDefaultDecimals); return 1;
    case kDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:
      // Store reads the controls, so it comes before the dialog is ended.
      Store(d);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void GeneralSteps_RegisterUnitsStepTemplates() {
  using namespace plat;
  // Code finds the controls by id, so the angle rows may stand in an order of their own. The
  // doubled ampersand shows as a single one; alone it would mark a shortcut letter.
  RegisterDialogTemplate(
      kUnitsStepDialog,
      ModalDialogTemplate(
          "Settings : Units", 250, 150,
          {GroupBox(kUnitsLinearGroup, "Linear Dimensions", 7, 7, 110, 82),
           RadioButton(kUnitsInch, "Inches", 14, 19, 96, 10, kWsGroup),
           RadioButton(kUnitsMil, "Mils (i.e. 1 mil = 0.001 in.)", 14, 32, 100, 10),
           RadioButton(kUnitsMillimeter, "Millimeters", 14, 45, 96, 10),
           RadioButton(kUnitsMicron, "Microns", 14, 58, 96, 10), RadioButton(kUnitsPixel, "Pixels", 14, 71, 96, 10),
           GroupBox(kUnitsAngularGroup, "Angular Dimensions", 125, 7, 118, 56),
           RadioButton(kUnitsDegrees, "Degrees (decimals)", 132, 19, 106, 10, kWsGroup),
           RadioButton(kUnitsDms, "Degrees (Minutes && Seconds)", 132, 32, 108, 10),
           RadioButton(kUnitsRadians, "Radians", 132, 45, 106, 10),
           RadioButton(kUnitsDecimalsAutomatic, "Set Automatically (recommended)", 14, 98, 130, 10, kWsGroup),
           RadioButton(kUnitsDecimalsByUser, "Set by the User", 14, 112, 80, 10),
           LeftText(kUnitsDecimalsLabel, "Number:", 100, 113, 30, 10),
           EditBox(kUnitsDecimalsEdit, "", 132, 111, 30, 12), UpDown(kUnitsDecimalsSpin, 162, 111, 10, 12),
           DefaultButton(kIdOk, "OK", 7, 130, 50, 14), PushButton(kIdCancel, "Cancel", 67, 130, 50, 14),
           PushButton(kDialogReset, "Reset", 127, 130, 50, 14), PushButton(kDialogHelp, "Help", 193, 130, 50, 14)}));
}

// Gives 1 after OK and 0 after Cancel, the values UnitsProc ends the dialog with.
int ProgTbxStep_ShowUnitsSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kUnitsStepDialog, owner, &UnitsProc));
}

}  // namespace app
