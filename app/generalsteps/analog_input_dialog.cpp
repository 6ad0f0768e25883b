// The Read Analog Input Channel settings dialog: template beside the
// procedure. The output settings are edited on a working copy that the
// dialog's OK stores with the rest.
#include <algorithm>
#include <cstdint>

#include "common/msgbox.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/input_channels.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the analog input settings of the current step in a modal dialog. Open copies the step into
// the controls and its outputs into gOutputs, Spin steps the whole numbers, and Store checks the
// typed values and writes everything back in one go. AnalogInputProc offers each message to the
// shared device dialog code first, which reaches Open and Spin through kDialog, and handles the
// remaining commands itself. The working copy is file-wide, so the dialog serves one step at a
// time, and its template must be registered before it is shown.
constexpr int kLastAnalogChannel = 7;
constexpr float kLargestReading = 4095.0f;

StepDialogMemory gMemory;
// Filled anew by each Open, so changes left behind by a cancelled dialog do not reach the next
// one.
OutputTriggerSettings gOutputs;

int NumberIn(plat::Window* d, int id) { return DeviceDialog_Number(d, id); }
float ValueIn(plat::Window* d, int id) { return static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, id).c_str())); }
void ShowValue(plat::Window* d, int id, float value) {
  plat::SetDlgItemText(d, id, plat::FormatC("%.3f", static_cast<double>(value)));
}

void Open(plat::Window* d) {
  const ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  const StepAnalogInputSettings& s = step.settings.analogInput;
  gOutputs = ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, s, kAnalogInputOutputs);
  plat::SetDlgItemInt(d, kAiChannel, s.analogInputChannel, true);
  plat::SetDlgItemInt(d, kAiReadings, s.numberReadingsAverage, true);
  plat::SetDlgItemInt(d, kAiInterval, s.intervalBetweenReadingsMs, true);
  ShowValue(d, kAiGain, s.gainCoefficient);
  ShowValue(d, kAiMinimum, s.intervalBetweenMinimumValue);
  ShowValue(d, kAiMaximum, s.intervalBetweenMaximumValue);
  ShowValue(d, kAiNominal, s.nominalValueFloat3f);
}

// The first refusal of the typed settings, in the order the operator reads
// them; null when they are acceptable.
const char* Refusal(int readings, int interval, float minimum, float maximum, float nominal) {
  // Written as "not inside" so that a NaN, which fails every comparison, is refused as well. Both
  // ends are allowed: 0 and 4095 pass, 4095.5 does not.
  auto outside = [](float v) { return !(v >= 0 && v <= kLargestReading); };
  if (readings <= 0) return "Invalid number of readings for average.";
  if (interval < 0) return "Invalid interval between readings.";
  if (outside(maximum)) return "Invalid maximum tolerance value.";
  if (outside(minimum)) return "Invalid minimum tolerance value.";
  if (outside(nominal)) return "Invalid nominal tolerance value.";
  // Equal values are accepted, so 100 for all three passes, while a nominal of 250 between 100 and
  // 200 is refused.
  if (minimum > maximum || nominal < minimum || nominal > maximum) return "Error: invalid tolerance values";
  return nullptr;
}

int Store(plat::Window* d) {
  // Everything that can be refused is read into locals and checked before the step is touched, so
  // a refusal leaves the record exactly as it was.
  const int readings = NumberIn(d, kAiReadings), interval = NumberIn(d, kAiInterval);
  const float minimum = ValueIn(d, kAiMinimum), maximum = ValueIn(d, kAiMaximum), nominal = ValueIn(d, kAiNominal);
  if (const char* refusal = Refusal(readings, interval, minimum, maximum, nominal)) {
    App_MessageBox(d, refusal, "ERROR!", plat::kMbOk);
    return 0;
  }
  ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  StepAnalogInputSettings& s = step.settings.analogInput;
  // The channel is brought into range instead of being refused: 9 would be stored as 7.
  s.analogInputChannel = std::clamp(NumberIn(d, kAiChannel), 0, kLastAnalogChannel);
  s.numberReadingsAverage = readings;
  s.intervalBetweenReadingsMs = interval;
  s.intervalBetweenMinimumValue = minimum, s.intervalBetweenMaximumValue = maximum, s.nominalValueFloat3f = nominal;
  s.gainCoefficient = ValueIn(d, kAiGain);
  // The outputs edited in their own dialog reach the step only here, together with the other
  // settings.
  ProgTbxStep_WriteOutputs(gOutputs, step.settings.shared.resultTriggers, s, kAnalogInputOutputs);
  return 1;
}

// step is the signed change, and the return value tells whether the id was one of the three spins.
// The lower limits agree with Refusal: readings stop at 1 and the interval at 0, while the channel
// stays within 0 to 7, so a step up from 7 remains 7.
int Spin(plat::Window* d, int id, int step) {
  switch (id) {
    case kAiChannelSpin:
      plat::SetDlgItemInt(d, kAiChannel, std::clamp(NumberIn(d, kAiChannel) + step, 0, kLastAnalogChannel), true);
      break;
    case kAiReadingsSpin: plat::SetDlgItemInt(d, kAiReadings, std::max(NumberIn(d, kAiReadings) + step, 1), true); break;
    case kAiIntervalSpin: plat::SetDlgItemInt(d, kAiInterval, std::max(NumberIn(d, kAiInterval) + step, 0), true); break;
    default: return 0;
  }
  return 1;
}

const DeviceDialog kDialog{&gMemory, Open, Spin};

std::intptr_t AnalogInputProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  // The shared code goes first and supplies the result for what it answers; only commands it left
  // over are looked at below.
  if (DeviceDialog_Answer(kDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == kAiOutputs) {
    // Changes the working copy alone, so Cancel in this dialog still discards what was edited
    // there.
    ProgTbxStep_EditOutputs(d, gOutputs);
    return 1;
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

}  // namespace

// Must run before the dialog is first shown, as DialogBox looks the template up by name. The
// control ids are the ones Open, Store and Spin use. The channel box is read-only, so the operator
// changes it through its spin. Each spin starts where its box ends (132 + 40 = 172), so the two
// have to be moved together.
void GeneralSteps_RegisterAnalogInputTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kAnalogInputDialog,
      ModalDialogTemplate(
          "Read Analog Input Channel - Settings", 250, 176,
          {LeftText(21450, "Read Channel No:", 10, 10, 120, 10), EditBox(kAiChannel, "", 132, 8, 40, 12, kEsReadOnly),
           UpDown(kAiChannelSpin, 172, 8, 10, 12), LeftText(21462, "Number of readings for average:", 10, 26, 120, 10),
           EditBox(kAiReadings, "", 132, 24, 40, 12), UpDown(kAiReadingsSpin, 172, 24, 10, 12),
           LeftText(21463, "Interval between readings (ms):", 10, 42, 120, 10), EditBox(kAiInterval, "", 132, 40, 40, 12),
           UpDown(kAiIntervalSpin, 172, 40, 10, 12), LeftText(21464, "Gain coefficient:", 10, 58, 120, 10),
           EditBox(kAiGain, "", 132, 56, 50, 12), LeftText(21465, "Minimum value:", 10, 76, 120, 10),
           EditBox(kAiMinimum, "", 132, 74, 50, 12), LeftText(21466, "Maximum value:", 10, 92, 120, 10),
           EditBox(kAiMaximum, "", 132, 90, 50, 12), LeftText(21467, "Nominal value:", 10, 108, 120, 10),
           EditBox(kAiNominal, "", 132, 106, 50, 12), PushButton(kAiOutputs, "Output settings", 10, 126, 80, 14),
           DefaultButton(kIdOk, "OK", 8, 152, 54, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 68, 152, 54, 14),
           PushButton(kIdCancel, "Cancel", 128, 152, 54, 14),
           PushButton(kStepCancelAll, "Cancel All", 188, 152, 54, 14)}));
}

// Returns once the modal dialog has closed, with the value it was ended with.
int ProgTbxStep_ShowReadAnalogInputSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kAnalogInputDialog, owner, &AnalogInputProc));
}

}  // namespace app
