// The Part Reorientation settings dialog: template beside the procedure.
// Lengths show in the current length unit and angles in the current angle
// unit; OK stores everything as typed (metres and radians), checking
// nothing, as the twelve limits it edits are the application's own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/session.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids_minmax.h"
#include "generalsteps/reorientation_step.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "motion/motion_control.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Builds the settings window from a template, fills it from the current step and the
// application-wide limits, and writes both back on acceptance. The template has to be registered
// before the dialog is shown, as showing it refers to the template by id. ReorientationProc then
// routes the messages: initialisation to Open, radio clicks to EnableFields, arrow clicks to Spin,
// and the remaining commands to ProgTbxStep_FinishSettingsDialog with Commit as its callback.
// Between Open and Commit the edited values live in the controls alone, so both must pair the same
// control with the same setting and unit.
StepDialogMemory gMemory;

constexpr const char* kCoefficientNames[6] = {"Dx", "Dy", "Dz", "Rx", "Ry", "Rz"};
// Same order as ReorientationStep::variables(), kPrVariable and the pointer table in Commit;
// reordering one alone would put a number under the wrong label.
constexpr const char* kVariableLabels[8] = {
    "Datum A1 / P1 Error:", "Datum A2 / P2 Error:", "Datum A3 / P5 Error:", "Datum B1 / P3 Error:",
    "Datum B2 / P4 Error:", "Datum C1 / P6 Error:", "Datum P2X Error:",     "Datum P4Y Error:"};
constexpr const char* kDatumLabels[6] = {"Datum A1:", "Datum A2:", "Datum A3:", "Datum B1:", "Datum B2:", "Datum C1:"};
// The operations in the template's order, top to bottom.
constexpr int kTemplateOrder[12] = {0, 6, 7, 4, 1, 2, 3, 10, 8, 9, 5, 11};
// Indexed by operation number, not by row: the template reaches a text through kTemplateOrder.
constexpr const char* kOperationTexts[12] = {"Reset Correction Coefficients",
                                             "Compute A Datums Correction Coefficients",
                                             "Compute B Datums Correction Coefficients",
                                             "Compute C Datum Correction Coefficient",
                                             "Start Reorientation Calculations",
                                             "Finish Reorientation Calculations",
                                             "Enable Correction",
                                             "Disable Correction",
                                             "Set Limits On Corrections",
                                             "Remove Limits On Corrections",
                                             "Compute Corrections",
                                             "Add Offsets to Final Correction Coefficients"};
constexpr const char* kSchemeTexts[4] = {"Scheme 1 (Vane)", "Scheme 2 (Vane)", "Scheme 3 (Blade)", "Scheme 4 (Blade)"};

// Multiplies metres into the current unit: with a factor of 1000, a limit of 0.001 shows as 1.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }
float AngleFactor() { return Units_GetAngleFactor(Units_GetAngleUnit()); }
// Coefficients run Dx, Dy, Dz, Rx, Ry, Rz, so 0-2 are lengths and 3-5 angles.
bool IsLength(int coefficient) { return coefficient < 3; }

// Gives the position in `ids` of the first checked button, which is also the stored setting. With
// none checked it gives 0, that is Reset for the operations and the first scheme for the schemes.
int CheckedOf(plat::Window* d, const int* ids, int count) {
  for (int i = 0; i < count; ++i)
    if (plat::IsDlgButtonChecked(d, ids[i]) == plat::kBstChecked) return i;
  return 0;
}
int Operation(plat::Window* d) { return CheckedOf(d, kPrOperation, 12); }
int Scheme(plat::Window* d) {
  const int ids[4] = {kPrScheme, kPrScheme + 1, kPrScheme + 2, kPrScheme + 3};
  return CheckedOf(d, ids, 4);
}

// What can be edited follows the operation (and, for the datum table, the scheme).
void EnableFields(plat::Window* d) {
  // Read from the buttons rather than the step, since the choice on screen is not stored until
  // Commit.
  const int operation = Operation(d);
  const bool compute = operation == kReoComputeA || operation == kReoComputeB || operation == kReoComputeC ||
                       operation == kReoComputeCorrections;
  // Schemes 0 and 1 are the vane ones; for 2 and 3 the datum table stays disabled even under a
  // compute operation.
  const bool vane = Scheme(d) < 2;
  for (int i = 0; i < 6; ++i) {
    // Limit ids come in pairs, lower then upper: coefficient 2 (Dz) has kPrLimitLower + 4 and + 5.
    ProgTbxStep_EnableItem(d, kPrLimitLower + 2 * i, operation == kReoLimitsOn);
    ProgTbxStep_EnableItem(d, kPrLimitLower + 2 * i + 1, operation == kReoLimitsOn);
    ProgTbxStep_EnableItem(d, kPrLimitLabel + i, operation == kReoLimitsOn);
    ProgTbxStep_EnableItem(d, kPrOffset[i], operation == kReoAddOffsets);
    // The id just below an offset field is its label, which greys together with it.
    ProgTbxStep_EnableItem(d, kPrOffset[i] - 1, operation == kReoAddOffsets);
    ProgTbxStep_EnableItem(d, kPrFactor + i, compute);
    for (int c = 0; c < 5; ++c) ProgTbxStep_EnableItem(d, kPrDatumRow[i] + c, compute && vane);
  }
  for (int k = 0; k < 4; ++k) ProgTbxStep_EnableItem(d, kPrScheme + k, compute);
}

// Takes a value in metres or radians; `length` picks both the factor and the kind of formatting,
// so the two cannot disagree.
std::string Shown(plat::Window* d, float value, bool length) {
  return Units_FormatValue(d, App_CurrentImage(), -1, length ? kKindLength : kKindAngle,
                           value * (length ? LinearFactor() : AngleFactor()));
}
// A typed length or angle in metres or radians.
float Typed(plat::Window* d, int id, bool length) {
  const std::string text = plat::GetDlgItemText(d, id);
  return Units_ParseValue(text.c_str(), length ? kKindLength : kKindAngle);
}

// Copies the step and the limits into the controls; nothing is stored here.
void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepReorientationSettings& s = GeneralSteps_CurrentStep().settings.reorientation;
  const ReorientationStep st{s};
  // A number outside the list would leave no button checked, so it is brought to the nearest end:
  // 15 selects operation 11, and OK then stores 11.
  const int operation = std::clamp(st.operation(), 0, 11);
  for (int op = 0; op < 12; ++op)
    plat::CheckDlgButton(d, kPrOperation[op], op == operation ? plat::kBstChecked : plat::kBstUnchecked);
  const int scheme = std::clamp(st.scheme(), 0, 3);
  for (int k = 0; k < 4; ++k)
    plat::CheckDlgButton(d, kPrScheme + k, k == scheme ? plat::kBstChecked : plat::kBstUnchecked);
  const std::array<int, 8> variables = st.variables();
  for (int i = 0; i < 8; ++i) plat::SetDlgItemInt(d, kPrVariable[i], variables[static_cast<size_t>(i)], true);
  for (int c = 0; c < 5; ++c)
    plat::SetDlgItemText(d, kPrAxisLetter + c, plat::FormatC("%c", MotionControl_GetAxisName(c)));
  // Columns 0-2 are linear stage axes and 3-4 rotary ones, hence the unit by column. Row 3, column
  // 4 is entry 3 * 5 + 4 = 19 of the table.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) plat::SetDlgItemText(d, kPrDatumRow[r] + c, Shown(d, st.datum(r, c), c < 3));
  const std::string linear = Units_GetUnitName(kKindLength, 0), angle = Units_GetUnitName(kKindAngle, 0);
  const std::array<float, 6> offsets = st.offsets(), factors = st.correctionFactors();
  // The limits belong to the application, not to the step; a copy is taken so that the state's
  // lock is not held while the controls are filled.
  const PartReorientation p = ProgTbxStep_PartReorientationSnapshot();
  for (int i = 0; i < 6; ++i) {
    const auto k = static_cast<size_t>(i);
    // Both strings are named and outlive the loop, so the pointer stays valid for the two labels
    // that use it.
    const char* unit = (IsLength(i) ? linear : angle).c_str();
    plat::SetDlgItemText(d, kPrOffset[i] - 1, plat::FormatC("%s (%s)", kCoefficientNames[i], unit));
    plat::SetDlgItemText(d, kPrOffset[i], Shown(d, offsets[k], IsLength(i)));
    // Factors have no unit and show three decimals. Commit reads this text back, so 0.12345
    // becomes 0.123 after OK.
    plat::SetDlgItemText(d, kPrFactor + i, plat::FormatC("%.3f", factors[k]));
    plat::SetDlgItemText(d, kPrLimitLabel + i, plat::FormatC("%s Limits (%s)", kCoefficientNames[i], unit));
    plat::SetDlgItemText(d, kPrLimitLower + 2 * i, Shown(d, p.lower[k], IsLength(i)));
    plat::SetDlgItemText(d, kPrLimitLower + 2 * i + 1, Shown(d, p.upper[k], IsLength(i)));
  }
  // Must come after the radio buttons are set, because it reads them to decide what is enabled.
  EnableFields(d);
}

// Stores every field, disabled ones included, so values belonging to an operation not chosen now
// are kept for later.
int Commit(plat::Window* d) {
  StepReorientationSettings& s = GeneralSteps_CurrentStep().settings.reorientation;
  s.correctionSchemeSelector = Scheme(d);
  s.partReorientationSetting = Operation(d);
  for (int i = 0; i < 6; ++i) {
    // Goes to the shared state, not the step: the new limits hold for all Part Reorientation
    // steps.
    ProgTbxStep_SetReorientationLimit(i, 0, Typed(d, kPrLimitLower + 2 * i, IsLength(i)));
    ProgTbxStep_SetReorientationLimit(i, 1, Typed(d, kPrLimitLower + 2 * i + 1, IsLength(i)));
  }
  float* offsets[6] = {&s.reorientationValue1, &s.reorientationValue2, &s.reorientationValue3,
                       &s.reorientationValue4, &s.reorientationValue5, &s.reorientationValue6};
  float* factors[6] = {&s.correctionFactor1, &s.correctionFactor2, &s.correctionFactor3,
                       &s.correctionFactor4, &s.correctionFactor5, &s.correctionFactor6};
  for (int i = 0; i < 6; ++i) {
    *offsets[i] = Typed(d, kPrOffset[i], IsLength(i));
    const std::string text = plat::GetDlgItemText(d, kPrFactor + i);
    *factors[i] = static_cast<float>(plat::AtofC(text.c_str()));
  }
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) s.referenceTable[static_cast<size_t>(r * 5 + c)] = Typed(d, kPrDatumRow[r] + c, c < 3);
  // Must keep the order of kPrVariable, which Open fills through variables().
  std::int32_t* variables[8] = {&s.datumNumberA1P1Error, &s.datumNumberA1A2P2,  &s.datumNumberA1A3P5,
                                &s.datumNumberA1B1P3,    &s.datumNumberA1B2P4,  &s.datumNumberA1C1P6,
                                &s.datumNumberP2xError,  &s.datumNumberP4yError};
  for (int i = 0; i < 8; ++i) *variables[i] = plat::GetDlgItemInt(d, kPrVariable[i], nullptr, true);
  return 1;
}

// The variable fields change only by their arrows: one step, within 1-20.
int Spin(plat::Window* d, const plat::NmUpDown* spin) {
  // An arrow's id is its field's id plus one, as the template lays them out.
  const int field = static_cast<int>(spin->hdr.idFrom) - 1;
  const int value = plat::GetDlgItemInt(d, field, nullptr, true);
  // A negative delta raises the number. The clamp follows the step, so 20 stays 20 going up, and a
  // stored 0 becomes 1 in either direction.
  plat::SetDlgItemInt(d, field, std::clamp(value + (spin->delta < 0 ? 1 : -1), 1, 20), true);
  // A nonzero result refuses the control's own position change; the number is kept in the field
  // alone. A dialog procedure has to pass such a result through this slot, not its return value.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}
bool IsVariableSpin(unsigned id) {
  return std::any_of(std::begin(kPrVariable), std::end(kPrVariable),
                     [id](int field) { return static_cast<unsigned>(field + 1) == id; });
}

std::intptr_t ReorientationProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Open(d);
      return 1;
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The code is checked before the cast below, since only this notification is known to carry
      // the larger up-down structure.
      if (!header || header->code != plat::kUdnDeltaPos || !IsVariableSpin(header->idFrom)) return 0;
      return Spin(d, reinterpret_cast<const plat::NmUpDown*>(lParam));
    }
    case plat::kWmCommand:
      break;
    default:
      return 0;
  }
  const int id = plat::LoWord(wParam);
  // Operation ids are looked up in a table, while scheme ids are four consecutive numbers. Other
  // ids, the closing buttons among them, go on to the shared finish routine.
  const bool radio = std::find(std::begin(kPrOperation), std::end(kPrOperation), id) != std::end(kPrOperation) ||
                     (id >= kPrScheme && id < kPrScheme + 4);
  if (radio) {
    EnableFields(d);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
}

}  // namespace

void GeneralSteps_RegisterReorientationTemplates() {
  using namespace plat;
  std::vector<DialogItem> items;
  items.push_back(GroupBox(-1, "Operation:", 6, 4, 200, 196));
  for (int row = 0; row < 12; ++row) {
    // The row sets the position and the operation sets id and text: row 3 holds operation 4 at y =
    // 16 + 45 = 61.
    const int op = kTemplateOrder[row];
    items.push_back(
        RadioButton(kPrOperation[op], kOperationTexts[op], 12, 16 + 15 * row, 188, 10, row == 0 ? kWsGroup : 0));
  }
  items.push_back(GroupBox(-1, "Numerical Variable #", 212, 4, 180, 134));
  for (int i = 0; i < 8; ++i) {
    const int y = 16 + 15 * i;
    items.push_back(LeftText(-1, kVariableLabels[i], 218, y + 2, 100, 10));
    // Read-only, so typing cannot get past the 1-20 range that Spin keeps.
    items.push_back(EditBox(kPrVariable[i], "", 322, y, 40, 12, kEsNumber | kEsReadOnly));
    items.push_back(UpDown(kPrVariable[i] + 1, 362, y, 10, 12));
  }
  items.push_back(GroupBox(-1, "Correction Scheme:", 398, 4, 120, 70));
  // The group style on the first scheme button starts a new radio group, keeping the choice of
  // scheme apart from that of the operation.
  for (int k = 0; k < 4; ++k)
    items.push_back(RadioButton(kPrScheme + k, kSchemeTexts[k], 404, 16 + 14 * k, 110, 10, k == 0 ? kWsGroup : 0));
  for (int c = 0; c < 5; ++c) items.push_back(LeftText(kPrAxisLetter + c, "", 262 + 52 * c, 206, 40, 10));
  for (int r = 0; r < 6; ++r) {
    const int y = 218 + 15 * r;
    items.push_back(LeftText(-1, kDatumLabels[r], 212, y + 2, 46, 10));
    for (int c = 0; c < 5; ++c) items.push_back(EditBox(kPrDatumRow[r] + c, "", 262 + 52 * c, y, 48, 12));
  }
  items.push_back(LeftText(-1, "Offset", 12, 206, 60, 10));
  items.push_back(LeftText(-1, "C.F.", 140, 206, 40, 10));
  items.push_back(GroupBox(-1, "Limits", 398, 80, 160, 120));
  for (int i = 0; i < 6; ++i) {
    const int y = 218 + 15 * i;
    // Left empty because Open writes the name with the current unit; it needs an id of its own for
    // that, unlike the fixed labels with -1.
    items.push_back(LeftText(kPrOffset[i] - 1, "", 12, y + 2, 60, 10));
    items.push_back(EditBox(kPrOffset[i], "", 74, y, 60, 12));
    items.push_back(EditBox(kPrFactor + i, "", 140, y, 50, 12));
    const int ly = 92 + 17 * i;
    items.push_back(LeftText(kPrLimitLabel + i, "", 404, ly + 2, 70, 10));
    items.push_back(EditBox(kPrLimitLower + 2 * i, "", 476, ly, 38, 12));
    items.push_back(EditBox(kPrLimitLower + 2 * i + 1, "", 516, ly, 38, 12));
  }
  items.push_back(DefaultButton(kIdOk, "OK", 120, 316, 60, 14, kWsGroup));
  items.push_back(PushButton(kStepOkAll, "OK All", 190, 316, 60, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 260, 316, 60, 14));
  items.push_back(PushButton(kStepCancelAll, "Cancel All", 330, 316, 60, 14));
  RegisterDialogTemplate(kReorientationDialog,
                         ModalDialogTemplate("Part Reorientation Settings", 564, 338, std::move(items)));
}

// Blocks until the dialog closes and hands its result to the caller.
int ProgTbxStep_ShowPartReorientationSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kReorientationDialog, owner, &ReorientationProc));
}

}  // namespace app
