// The Set Illumination and Set Motorized Optics settings dialogs:
// templates beside their procedures.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/illumination_step.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "io/illumination.h"
#include "motion/motorized_optics.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Characters of a percentage read at OK.
constexpr size_t kValueChars = 19;

// One memory for each dialog, handed by address to its DeviceDialog below, so it must outlive the
// dialog calls; static storage sees to that.
StepDialogMemory gIlluminationMemory, gOpticsMemory;
// Set by OpenIllumination, cleared on the destroy message and tested by
// ProgTbxStep_ShowIlluminationValues, which can thus be called whether or not the dialog is open.
plat::Window* gIlluminationDialog = nullptr;  // while open; GUI thread

// The text is cut to kValueChars before conversion, so digits beyond the 19th character do not
// count.
double ValueIn(plat::Window* d, int id) { return plat::AtofC(CutText(plat::GetDlgItemText(d, id), kValueChars).c_str()); }
void ShowValue(plat::Window* d, int id, double value, const char* format) {
  plat::SetDlgItemText(d, id, plat::FormatC(format, value));
}

// ---- Set Illumination ----

void ShowPresent(plat::Window* d, const char* format) {
  // The hardware side works in fractions from 0 to 1 and the dialog in percent, hence the factor
  // 100: 0.5 is shown as 50. Only the edits change here; the step receives the values through
  // StoreIllumination.
  float present[kLightSourceCount];
  CCI_GetIntensities(present);
  for (int i = 0; i < kLightSourceCount; ++i) ShowValue(d, kIlValue + i, present[i] * 100.0, format);
}

void OpenIllumination(plat::Window* d) {
  gIlluminationDialog = d;
  StepIlluminationSettings& s = GeneralSteps_CurrentStep().settings.illumination;
  // These are pointers into the step's own record, so writing through them changes the step at
  // once. The executor does the same on a copy.
  const auto percentages = IlluminationStep_Percentages(s);
  // A new step starts from the illumination of its first opening.
  if (s.firstOpeningFlagIlluminationKind == 1) {
    // The flag is cleared in the step itself, so later openings show the stored percentages
    // instead of reading the present light again.
    s.firstOpeningFlagIlluminationKind = 0;
    float present[kLightSourceCount];
    CCI_GetIntensities(present);
    for (int i = 0; i < kLightSourceCount; ++i) *percentages[static_cast<size_t>(i)] = present[i] * 100.0f;
  }
  for (int i = 0; i < kLightSourceCount; ++i) ShowValue(d, kIlValue + i, *percentages[static_cast<size_t>(i)], "%.2f");
  const IlluminationConfig config = CCI_GetConfig();
  // The number of light sources whose controls are enabled: none without a configured controller,
  // twelve for the multi-function board, otherwise the configured count. With 4 sources, rows 0 to
  // 3 are enabled.
  const int usable = config.configured != 1                   ? 0
                     : config.type == kCciMultiFunctionBoard ? kLightSourceCount
                                                             : config.sources;
  // Disabled rows still show their stored percentages, and StoreIllumination still checks and
  // stores them.
  for (int i = 0; i < kLightSourceCount; ++i)
    for (int id : {kIlLabel + i, kIlValue + i, kIlSpin + i}) plat::EnableWindow(plat::GetDlgItem(d, id), i < usable);
}

// Works in two passes: it reads and checks the twelve values first and writes them only when none
// was refused. A bad value for source 7 thus leaves the step's percentages as they were, including
// those of sources 1 to 6.
int StoreIllumination(plat::Window* d) {
  double values[kLightSourceCount];
  for (int i = 0; i < kLightSourceCount; ++i) {
    values[i] = ValueIn(d, kIlValue + i);
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(values[i] >= 0 && values[i] <= 100)) {
      App_MessageBox(d, ("Invalid value for light source #" + std::to_string(i + 1) + ".").c_str(), "ERROR!",
                     plat::kMbOk);
      return 0;
    }
  }
  const auto percentages = IlluminationStep_Percentages(GeneralSteps_CurrentStep().settings.illumination);
  for (int i = 0; i < kLightSourceCount; ++i) *percentages[static_cast<size_t>(i)] = static_cast<float>(values[i]);
  return 1;
}

// The arrows step by the Illumination window's slider mode.
int SpinIllumination(plat::Window* d, int id, int step) {
  // Id 20732 gives source 2, whose edit is 20712 and which the user sees as light source 3. Ids
  // outside the twelve up-downs return 0.
  const int source = id - kIlSpin;
  if (source < 0 || source >= kLightSourceCount) return 0;
  const double value = ValueIn(d, kIlValue + source) + CCI_SliderStepPercent() * step;
  // The sum is held to 0-100, so an arrow stops at the end of the range: 99.5 plus a step of 1
  // shows 100.00. The change stays in the edit until the dialog is stored.
  ShowValue(d, kIlValue + source, std::clamp(value, 0.0, 100.0), "%.2f");
  return 1;
}

const DeviceDialog kIlluminationDialog{&gIlluminationMemory, OpenIllumination, SpinIllumination};

std::intptr_t IlluminationProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Comes before DeviceDialog_Answer because that call may answer the message and return early,
  // which would leave the pointer on a destroyed window.
  if (message == plat::kWmDestroy) gIlluminationDialog = nullptr;
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kIlluminationDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  switch (const int id = plat::LoWord(wParam)) {
    // Shows one decimal where opening and arrows show two. Storing reads the text back, so a
    // present light of 33.33 % is kept as 33.3.
    case kIlUseCurrent: ShowPresent(d, "%.1f"); return 1;
    case kDeviceStepHelp: App_ShowHelp(d, 0, 0); return 1;
    // Other command ids, OK and Cancel among them, go to the shared handler, which gets
    // StoreIllumination as the function that checks and stores.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, StoreIllumination);
  }
}

// ---- Set Motorized Optics ----

void OpenOptics(plat::Window* d) {
  const StepOpticsSettings& s = GeneralSteps_CurrentStep().settings.optics;
  ShowValue(d, kOpZoom, s.zoomPosition, "%.2f");
  ShowValue(d, kOpFocus, s.focusPosition, "%.2f");
  const MotorizedOpticsLimits limits = MotorizedOptics_GetLimits();
  // A lens reported as absent has its label and edit disabled, but its stored position remains
  // visible.
  for (int id : {kOpZoomLabel, kOpZoom}) plat::EnableWindow(plat::GetDlgItem(d, id), limits.zoomPresent == 1);
  for (int id : {kOpFocusLabel, kOpFocus}) plat::EnableWindow(plat::GetDlgItem(d, id), limits.focusPresent == 1);
}

// Both positions are checked also when their lens is absent.
int StoreOptics(plat::Window* d) {
  // The limits are fetched anew for this check and come from the optics, not from a fixed 0-100 as
  // with the light sources.
  const MotorizedOpticsLimits limits = MotorizedOptics_GetLimits();
  const double zoom = ValueIn(d, kOpZoom), focus = ValueIn(d, kOpFocus);
  // Zoom is judged first, so with both positions wrong only the zoom message appears. The negated
  // tests also refuse a NaN.
  const char* refusal = !(zoom >= limits.zoomMinimum && zoom <= limits.zoomMaximum)      ? "Invalid Zoom Position."
                        : !(focus >= limits.focusMinimum && focus <= limits.focusMaximum) ? "Invalid Focus Position."
                                                                                          : nullptr;
  if (refusal) {
    App_MessageBox(d, refusal, "ERROR!", plat::kMbOk);
    return 0;
  }
  StepOpticsSettings& s = GeneralSteps_CurrentStep().settings.optics;
  s.zoomPosition = static_cast<float>(zoom);
  s.focusPosition = static_cast<float>(focus);
  return 1;
}

// There is no spin function because the optics template has no up-downs.
const DeviceDialog kOpticsDialog{&gOpticsMemory, OpenOptics, nullptr};

std::intptr_t OpticsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kOpticsDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == kDeviceStepHelp) {
    App_ShowHelp(d, 0, 0);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, StoreOptics);
}

std::vector<plat::DialogItem> IlluminationItems() {
  using namespace plat;
  std::vector<DialogItem> items;
  for (int i = 0; i < kLightSourceCount; ++i) {
    // Rows are 16 units apart: source 1 at y = 8, source 12 at 8 + 11 * 16 = 184. Its edit ends at
    // 196, just above the buttons at 206, so a further row would need a taller dialog and lower
    // buttons.
    const int y = 8 + i * 16;
    items.push_back(LeftText(kIlLabel + i, "Light source #" + std::to_string(i + 1) + " (0-100%):", 10, y + 2, 100, 10));
    items.push_back(EditBox(kIlValue + i, "", 112, y, 50, 12));
    items.push_back(UpDown(kIlSpin + i, 162, y, 10, 12));
  }
  items.push_back(PushButton(kIlUseCurrent, "Use current settings", 190, 8, 90, 14));
  for (const DialogItem& button :
       {DefaultButton(kIdOk, "OK", 8, 206, 50, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 62, 206, 50, 14),
        PushButton(kIdCancel, "Cancel", 116, 206, 50, 14), PushButton(kStepCancelAll, "Cancel All", 170, 206, 50, 14),
        PushButton(kDeviceStepHelp, "Help", 230, 206, 50, 14)})
    items.push_back(button);
  return items;
}

}  // namespace

// Has to run before either settings dialog is opened, since the Show functions below find their
// template by the name registered here.
void GeneralSteps_RegisterIlluminationStepTemplates() {
  using namespace plat;
  RegisterDialogTemplate(kIlluminationStepDialog, ModalDialogTemplate("Illumination settings", 290, 228, IlluminationItems()));
  RegisterDialogTemplate(
      kOpticsStepDialog,
      ModalDialogTemplate(
          "Motorized optics settings", 290, 80,
          {LeftText(kOpZoomLabel, "Zoom Position (% of full range):", 10, 10, 130, 10), EditBox(kOpZoom, "", 142, 8, 50, 12),
           LeftText(kOpFocusLabel, "Focus Position (% of full range):", 10, 28, 130, 10),
           EditBox(kOpFocus, "", 142, 26, 50, 12), DefaultButton(kIdOk, "OK", 8, 56, 50, 14, kWsGroup),
           PushButton(kStepOkAll, "OK All", 62, 56, 50, 14), PushButton(kIdCancel, "Cancel", 116, 56, 50, 14),
           PushButton(kStepCancelAll, "Cancel All", 170, 56, 50, 14), PushButton(kDeviceStepHelp, "Help", 230, 56, 50, 14)}));
}

int ProgTbxStep_ShowIlluminationSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kIlluminationStepDialog, owner, &IlluminationProc));
}

// Takes percentages from 0 to 100 and shows them unscaled, unlike ShowPresent, which converts
// fractions. It refreshes only the edits of an open dialog and leaves the step alone.
void ProgTbxStep_ShowIlluminationValues(const float percentages[kLightSourceCount]) {
  plat::Window* d = gIlluminationDialog;
  if (!d) return;
  for (int i = 0; i < kLightSourceCount; ++i) ShowValue(d, kIlValue + i, percentages[i], "%.2f");
}

// The dialog is modal, so the call returns when it has been closed, with the dialog's result
// narrowed to int.
int ProgTbxStep_ShowMotorizedOpticsSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kOpticsStepDialog, owner, &OpticsProc));
}

}  // namespace app
