// The Min / Max Tool settings dialog: template beside the procedure. The
// tolerances are shown and typed in the current length unit and kept in
// metres; the outputs are edited on a working copy that OK stores.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids_minmax.h"
#include "generalsteps/minmax_step.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Lets the user edit one Min / Max Tool step and stores the entries only when the checks in Commit
// pass. Open copies the current step's record into the controls and its outputs into a working
// copy; clicks then change the controls or that copy alone. Commit, handed to the shared routine
// that finishes step dialogs, reads the controls back and is the one place here that writes the
// record. Tolerances cross between metres and the shown unit by the same factor, multiplied on the
// way in and divided on the way out.
constexpr int kMaxGroup = 1000;

// Lives for the whole program, so memory carries over from one opening to the next, while Open
// overwrites outputs each time. Output changes left by a cancelled dialog therefore don't reach a
// later one.
struct DialogState {
  StepDialogMemory memory;
  OutputTriggerSettings outputs;  // the "Output" button's working copy
};
DialogState& S() {
  static DialogState state;
  return state;
}

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// The axis can be chosen only where there is a stage to move.
bool StageConfigured() {
  const MotionControlConfig& c = MotionControl_Config();
  return c.hardwarePresent == 1 && c.motorControllerPresent == 1;
}
// At least 1 even with no axis configured: Spin uses this as the upper bound of std::clamp, whose
// behaviour is undefined when the upper bound lies below the lower.
int AxisCount() { return std::max(MotionControl_ConfiguredAxisCount(), 1); }

void EnableAxis(plat::Window* d) {
  const bool on = plat::IsDlgButtonChecked(d, kMmMoveAxis) == plat::kBstChecked && StageConfigured();
  for (int id : {kMmAxisLabel, kMmAxis, kMmAxisSpin}) ProgTbxStep_EnableItem(d, id, on);
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, S().memory);
  const ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  const StepMinMaxSettings& s = step.settings.minMax;
  const MinMaxStep st{s};
  S().outputs = ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, s, kMinMaxOutputs);
  plat::SetDlgItemInt(d, kMmGroup, st.dataGroup(), true);
  plat::CheckDlgButton(d, kMmMaximum, st.findMaximum() ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(d, kMmMinimum, st.findMaximum() ? plat::kBstUnchecked : plat::kBstChecked);
  plat::CheckDlgButton(d, kMmDisregard, st.disregardEnds() ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(d, kMmMoveAxis, st.moveAxis() ? plat::kBstChecked : plat::kBstUnchecked);
  plat::SetDlgItemInt(d, kMmAxis, st.axis(), true);
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  const float f = LinearFactor();
  ImageBuffer* image = App_CurrentImage();
  const struct {
    int label, edit;
    const char* name;
    float metres;
  } rows[] = {{kMmMaxLabel, kMmMaxValue, "Maximum value", s.dataGroupMaximum},
              {kMmNomLabel, kMmNomValue, "Nominal value", s.dataGroupNominal},
              {kMmMinLabel, kMmMinValue, "Minimum value", s.dataGroupMinimum}};
  for (const auto& row : rows) {
    plat::SetDlgItemText(d, row.label, plat::FormatC("%s (%s):", row.name, unit.c_str()));
    // Metres times the factor gives the shown number: with a factor of 1000 for millimetres,
    // 0.0125 m appears as 12.5.
    plat::SetDlgItemText(d, row.edit, Units_FormatValue(d, image, -1, kKindLength, row.metres * f));
  }
  EnableAxis(d);
}

float Typed(plat::Window* d, int id) {
  const std::string text = plat::GetDlgItemText(d, id);
  return static_cast<float>(plat::AtofC(text.c_str()));
}

int Refuse(plat::Window* d, const char* text) {
  App_MessageBox(d, text, "ERROR!", plat::kMbOk);
  return 0;
}

int Commit(plat::Window* d) {
  // The inverse of Open: a typed 12.5 at a factor of 1000 is kept as 0.0125. One reading of the
  // factor serves all three values, so they are compared in the same unit.
  const float f = LinearFactor();
  const float maximum = Typed(d, kMmMaxValue) / f, nominal = Typed(d, kMmNomValue) / f,
              minimum = Typed(d, kMmMinValue) / f;
  // Minimum, nominal and maximum must not fall in that order. Equal values pass, so a band of zero
  // width is accepted.
  if (minimum > maximum || minimum > nominal || nominal > maximum)
    return Refuse(d, "Error: invalid tolerance values");
  const int group = plat::GetDlgItemInt(d, kMmGroup, nullptr, true);
  // Only the dialog's own limit is tested here; whether the group exists is left to the run, which
  // compares the number with the table's count.
  if (group < 1 || group > kMaxGroup) return Refuse(d, "Invalid data group number.");
  const int axis = plat::GetDlgItemInt(d, kMmAxis, nullptr, true);
  // Without a configured stage the axis field is disabled, so its number isn't judged and is
  // stored as it stands. A run checks the axis again before it moves anything.
  if (StageConfigured() && (axis < 1 || axis > AxisCount())) return Refuse(d, "Invalid Axis #");
  // Every refusal lies above this point, so a rejected entry leaves the record exactly as it was.
  ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  StepMinMaxSettings& s = step.settings.minMax;
  s.dataGroupNumber = group;
  s.minMaxOperationSelector = plat::IsDlgButtonChecked(d, kMmMaximum) == plat::kBstChecked ? 1 : 0;
  s.disregardFirstAndLastDataPoints = plat::IsDlgButtonChecked(d, kMmDisregard) == plat::kBstChecked ? 1 : 0;
  s.minMaxValueSelector = plat::IsDlgButtonChecked(d, kMmMoveAxis) == plat::kBstChecked ? 1 : 0;
  // Despite the field's name this is the 1-based axis to move; MinMaxStep::axis() reads it from
  // here.
  s.disregardFirstAndLastAxisNumber = axis;
  s.dataGroupMaximum = maximum, s.dataGroupNominal = nominal, s.dataGroupMinimum = minimum;
  ProgTbxStep_WriteOutputs(S().outputs, step.settings.shared.resultTriggers, s, kMinMaxOutputs);
  return 1;
}

// One step per click within the field's range.
int Spin(plat::Window* d, const plat::NmUpDown* spin) {
  const bool group = spin->hdr.idFrom == static_cast<unsigned>(kMmGroupSpin);
  const int field = group ? kMmGroup : kMmAxis;
  const int upper = group ? kMaxGroup : AxisCount();
  const int value = plat::GetDlgItemInt(d, field, nullptr, true);
  // An up-down control reports a negative delta for its up arrow, hence the reversed sign. The
  // clamp also pulls in typed numbers: 5000 in the group field becomes 1000 on either arrow.
  plat::SetDlgItemInt(d, field, std::clamp(value + (spin->delta < 0 ? 1 : -1), 1, upper), true);
  // A dialog procedure hands back a notification's result through this slot. Nonzero refuses the
  // control's own position change, since the field has been written already.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t MinMaxProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, S().memory); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header || header->code != plat::kUdnDeltaPos) return 0;
      if (header->idFrom != static_cast<unsigned>(kMmGroupSpin) && header->idFrom != static_cast<unsigned>(kMmAxisSpin))
        return 0;
      return Spin(d, reinterpret_cast<const plat::NmUpDown*>(lParam));
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kMmMoveAxis: EnableAxis(d); return 1;
    case kMmOutput: ProgTbxStep_EditOutputs(d, S().outputs); return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
  }
}

}  // namespace

void GeneralSteps_RegisterMinMaxTemplates() {
  using namespace plat;
  // The three tolerance labels are empty because Open writes them with the unit's name. kWsGroup
  // on the first radio button starts the group that makes the two choices exclude each other.
  RegisterDialogTemplate(
      kMinMaxDialog,
      ModalDialogTemplate(
          "Min / Max Tool Settings", 250, 206,
          {LeftText(-1, "In Data Group #", 10, 10, 60, 10), EditBox(kMmGroup, "", 75, 8, 35, 12, kEsNumber),
           UpDown(kMmGroupSpin, 110, 8, 10, 12), GroupBox(-1, "Find:", 10, 26, 110, 40),
           RadioButton(kMmMaximum, "Maximum Value", 18, 37, 95, 10, kWsGroup),
           RadioButton(kMmMinimum, "Minimum Value", 18, 50, 95, 10),
           CheckBox(kMmDisregard, "Disregard first and last data points", 10, 72, 200, 10),
           CheckBox(kMmMoveAxis, "Move axis to position of extremum", 10, 88, 160, 10),
           LeftText(kMmAxisLabel, "Axis #", 175, 88, 25, 10), EditBox(kMmAxis, "", 200, 86, 28, 12, kEsNumber),
           UpDown(kMmAxisSpin, 228, 86, 10, 12), GroupBox(-1, "Tolerances", 10, 104, 230, 60),
           LeftText(kMmMaxLabel, "", 18, 117, 120, 10), EditBox(kMmMaxValue, "", 145, 115, 85, 12),
           LeftText(kMmNomLabel, "", 18, 132, 120, 10), EditBox(kMmNomValue, "", 145, 130, 85, 12),
           LeftText(kMmMinLabel, "", 18, 147, 120, 10), EditBox(kMmMinValue, "", 145, 145, 85, 12),
           PushButton(kMmOutput, "Output", 130, 26, 60, 14), DefaultButton(kIdOk, "OK", 8, 180, 52, 14, kWsGroup),
           PushButton(kStepOkAll, "OK All", 68, 180, 52, 14), PushButton(kIdCancel, "Cancel", 128, 180, 52, 14),
           PushButton(kStepCancelAll, "Cancel All", 188, 180, 52, 14)}));
}

int ProgTbxStep_ShowMinMaxToolSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kMinMaxDialog, owner, &MinMaxProc));
}

}  // namespace app
