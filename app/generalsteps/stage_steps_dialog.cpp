// The settings dialogs of the Coordinate System and Clocking steps, with
// their templates. Both keep their numbers within range themselves: the
// up-downs step within it, and OK brings a typed number back into it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/strings.h"
#include "generalsteps/current_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_stage.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "motion/coordinate_systems.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Runs the Coordinate System and Clocking settings dialogs on the current step. Opening copies the
// step into the controls, and arrow clicks change the numbers within their ranges. Unlike dialogs
// that pass a Store function, these write the step themselves on OK or OK All and then call
// ProgTbxStep_FinishSettingsDialog with the id alone, so the write has to come before that call.
// Other commands leave the step's settings as they were here.
constexpr int kMaxDatumNumber = 500;

StepDialogMemory gCoordinateMemory;
StepDialogMemory gClockingMemory;

// Never below 1, because it serves as the upper bound of a clamp that starts at 1, and std::clamp
// is undefined when the upper bound is the smaller one. With no axes configured the range is 1 to
// 1.
int AxisCount() { return std::max(1, MotionControl_ConfiguredAxisCount()); }

// ---- Coordinate System ----------------------------------------------------------

std::intptr_t CoordinateSystemProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, gCoordinateMemory);
      // A file may hold any number: shown as it is, a click brings it back.
      plat::SetDlgItemInt(d, kCsNumber, GeneralSteps_CurrentStep().settings.coordinateSystem.coordinateSystemNumber,
                          true);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gCoordinateMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step) || spin != kCsSpin) return 0;
      // The number box is read-only, so this is where the user's changes come from.
      FlowDialog_StepField(d, kCsNumber, step, 1, kCoordinateSystemCount, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // The number is read while the dialog's controls still exist. It is stored as shown, without a
  // clamp: a step that holds 35 keeps 35 if the arrows were not used, and running the step then
  // reports an invalid coordinate system number.
  if (id == plat::kIdOk || id == kStepOkAll)
    GeneralSteps_CurrentStep().settings.coordinateSystem.coordinateSystemNumber = FlowDialog_Number(d, kCsNumber, 1);
  return ProgTbxStep_FinishSettingsDialog(d, id);
}

// ---- Clocking --------------------------------------------------------------------

struct ClockingField {
  // The control ids of a number box and of the arrows that belong to it.
  int edit, spin;
};
// Lets the notification code treat the three datum boxes alike. The axis box stays out of the
// table because its upper limit is the axis count and it has no test for being empty.
constexpr ClockingField kDatumFields[] = {
    {kClockArbor1, kClockArbor1Spin}, {kClockArbor2, kClockArbor2Spin}, {kClockCentre, kClockCentreSpin}};

// Blanks are trimmed first, so a box that holds nothing but spaces counts as empty.
bool IsEmpty(plat::Window* d, int field) {
  std::string text = plat::GetDlgItemText(d, field);
  String_Trim(text);
  return text.empty();
}

// Despite their names, clockingAxis1 to clockingAxis3 hold datum numbers: the two arbor extents
// and then the centre. The axis itself is in clockingAxisNumber. Typed numbers are pulled into
// range here, so 0 becomes 1 and a datum of 700 becomes 500.
void StoreClocking(plat::Window* d) {
  StepClockingSettings& s = GeneralSteps_CurrentStep().settings.clocking;
  s.clockingAxis1 = std::clamp(FlowDialog_Number(d, kClockArbor1), 1, kMaxDatumNumber);
  s.clockingAxis2 = std::clamp(FlowDialog_Number(d, kClockArbor2), 1, kMaxDatumNumber);
  s.clockingAxis3 = std::clamp(FlowDialog_Number(d, kClockCentre), 1, kMaxDatumNumber);
  // The limit is the number of axes configured now, so a step made for axis 4 turns into axis 3
  // when OK is pressed on a stage with three axes.
  s.clockingAxisNumber = std::clamp(FlowDialog_Number(d, kClockAxis), 1, AxisCount());
  s.clockingClockingDirection = FlowDialog_IsChecked(d, kClockReverse) ? 1 : 0;
}

std::intptr_t ClockingProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gClockingMemory);
      const StepClockingSettings& s = GeneralSteps_CurrentStep().settings.clocking;
      plat::SetDlgItemInt(d, kClockArbor1, s.clockingAxis1, true);
      plat::SetDlgItemInt(d, kClockArbor2, s.clockingAxis2, true);
      plat::SetDlgItemInt(d, kClockCentre, s.clockingAxis3, true);
      plat::SetDlgItemInt(d, kClockAxis, s.clockingAxisNumber, true);
      // A direction other than 1 opens as Forward, and StoreClocking then writes it back as 0.
      plat::CheckRadioButton(d, kClockForward, kClockReverse,
                             s.clockingClockingDirection == 1 ? kClockReverse : kClockForward);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gClockingMemory); return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return 0;
      // Handled before the table because its upper limit can differ from one setup to another.
      if (spin == kClockAxisSpin) {
        FlowDialog_StepField(d, kClockAxis, step, 1, AxisCount(), 1);
        return 1;
      }
      for (const ClockingField& f : kDatumFields) {
        if (spin != f.spin) continue;
        // An empty datum box stays empty when its arrows are clicked. The message result of 1,
        // which takes effect because the procedure returns 1, tells the up-down control to refuse
        // the step.
        if (IsEmpty(d, f.edit))
          plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
        else
          FlowDialog_StepField(d, f.edit, step, 1, kMaxDatumNumber);
        return 1;
      }
      // Arrows that belong to none of the known boxes are left unhandled.
      return 0;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // The radio buttons hold the choice until StoreClocking reads them, so nothing is written to the
  // step yet.
  if (id == kClockForward || id == kClockReverse) {
    plat::CheckRadioButton(d, kClockForward, kClockReverse, id);
    return 1;
  }
  // Must run before the finishing call, which gets no Store function and so cannot do the writing.
  // Cancel and Cancel All pass by without touching the settings.
  if (id == plat::kIdOk || id == kStepOkAll) StoreClocking(d);
  return ProgTbxStep_FinishSettingsDialog(d, id);
}

}  // namespace

void GeneralSteps_RegisterStageStepsTemplates() {
  using namespace plat;
  // The read-only style means that the number can be changed with the arrows but not typed.
  RegisterDialogTemplate(
      kCoordinateSystemDialog,
      ModalDialogTemplate("Coordinate System - Settings", 196, 64,
                          {LeftText(-1, "Coordinate System #:", 10, 12, 76, 10),
                           EditBox(kCsNumber, "", 88, 10, 30, 12, kEsReadOnly), UpDown(kCsSpin, 118, 10, 10, 12),
                           DefaultButton(kIdOk, "OK", 8, 40, 40, 14, kWsGroup),
                           PushButton(kStepOkAll, "OK All", 52, 40, 40, 14),
                           PushButton(kIdCancel, "Cancel", 96, 40, 40, 14),
                           PushButton(kStepCancelAll, "Cancel All", 140, 40, 48, 14)}));
  // These boxes accept any text, neither read-only nor limited to digits, which is why
  // StoreClocking clamps what it reads. The group style on Forward and on OK bounds the pair of
  // polarity buttons for the arrow keys.
  RegisterDialogTemplate(
      kClockingDialog,
      ModalDialogTemplate(
          "Clocking Settings", 220, 150,
          {GroupBox(-1, "Arbor extents:", 8, 6, 100, 50), LeftText(-1, "Datum #:", 16, 20, 36, 10),
           EditBox(kClockArbor1, "", 54, 18, 34, 12), UpDown(kClockArbor1Spin, 88, 18, 10, 12),
           LeftText(-1, "Datum #:", 16, 38, 36, 10), EditBox(kClockArbor2, "", 54, 36, 34, 12),
           UpDown(kClockArbor2Spin, 88, 36, 10, 12), GroupBox(-1, "Point to center:", 114, 6, 98, 32),
           LeftText(-1, "Datum #:", 122, 20, 36, 10), EditBox(kClockCentre, "", 160, 18, 34, 12),
           UpDown(kClockCentreSpin, 194, 18, 10, 12), LeftText(-1, "Axis #", 16, 68, 36, 10),
           EditBox(kClockAxis, "", 54, 66, 34, 12), UpDown(kClockAxisSpin, 88, 66, 10, 12),
           GroupBox(-1, "Polarity:", 114, 44, 98, 40),
           RadioButton(kClockForward, "Forward", 122, 56, 80, 10, kWsGroup),
           RadioButton(kClockReverse, "Reverse", 122, 69, 80, 10),
           DefaultButton(kIdOk, "OK", 8, 126, 46, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 58, 126, 46, 14),
           PushButton(kIdCancel, "Cancel", 108, 126, 46, 14),
           PushButton(kStepCancelAll, "Cancel All", 158, 126, 54, 14)}));
}

// Blocks until the dialog closes and returns its result. The current step must already be set.
int ProgTbxStep_ShowCoordinateSystemSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kCoordinateSystemDialog, owner, &CoordinateSystemProc));
}

int ProgTbxStep_ShowClockingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kClockingDialog, owner, &ClockingProc));
}

}  // namespace app
