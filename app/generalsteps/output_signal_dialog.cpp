// The Output Digital Signal settings dialog: template beside the procedure.
// It works on copies of the whole variable list, so that entries beyond a
// lowered "Number of variables" come back when it is raised again.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "io/digital_io.h"
#include "runtime/result_variables.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits one output step: a direct level or a condition over result variables, plus channel and
// duration. Open loads the current step's record into gWork and the controls. Typed text and spin
// arrows then go through SetCount, SetShown and SetVariable, which clamp the value, keep it in
// gWork and correct the text. Channel, duration and the level, AND/OR and polarity buttons live in
// their controls until Store reads them. Store writes the record only after channel and duration
// have passed their checks. All of this shares the single gWork, so only one such dialog can be
// open at a time.
constexpr int kMaxVariables = 500;
// Characters of a channel or duration read at OK.
constexpr size_t kNumberChars = 79;

// count stays within 1 to 500 and shown within 1 to count, so shown - 1 is a valid index into list
// everywhere. The level, orOperation and polarity members only carry the record's values to the
// buttons in Open; Store does not read them back.
struct Working {
  int level = 1, mode = 0, count = 2, orOperation = 0, polarity = 0;
  std::array<std::int32_t, kMaxVariables> list{};
  int shown = 1;  // the "No." shown, 1-based
  bool initialized = false;  // gates the corrections of typed text
};
Working gWork;
StepDialogMemory gMemory;

// Everything that matters only for a conditional output. A control added to that part of the
// template belongs here too, or it stays enabled in direct mode.
constexpr int kConditionalControls[] = {kOsCountLabel, kOsCount,    kOsCountSpin,    kOsEntryLabel,  kOsEntry,
                                        kOsEntrySpin,  kOsVariableLabel, kOsVariable, kOsVariableSpin, kOsOperationLabel,
                                        kOsAnd,        kOsOr,       kOsResultLabel,  kOsHighOnTrue,  kOsLowOnTrue};

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
int NumberIn(plat::Window* d, int id) { return DeviceDialog_Number(d, id); }
// Writes only when the text differs, since a write can itself raise a change notification that
// leads back here. With 600 typed as the count, SetCount keeps 500 and the text is rewritten once;
// the notification for that write finds "500" already there and the chain ends.
void Show(plat::Window* d, int id, int value) {
  if (plat::GetDlgItemText(d, id) != std::to_string(value)) plat::SetDlgItemInt(d, id, value, true);
}

// The two mode buttons each start their own group in the template, so a click on one does not
// clear the other; both are therefore set here from gWork.mode. Disabled controls keep their
// contents, and Store saves them whichever mode is chosen.
void ShowMode(plat::Window* d) {
  Check(d, kOsDirect, gWork.mode == 0);
  Check(d, kOsConditional, gWork.mode == 1);
  for (int id : {kOsHigh, kOsLow}) plat::EnableWindow(plat::GetDlgItem(d, id), gWork.mode == 0);
  for (int id : kConditionalControls) plat::EnableWindow(plat::GetDlgItem(d, id), gWork.mode == 1);
}

// gWork.shown must be up to date before this runs: a notification raised by writing the variable
// field stores its number in the entry that shown selects.
void ShowEntry(plat::Window* d) {
  Show(d, kOsEntry, gWork.shown);
  Show(d, kOsVariable, gWork.list[static_cast<size_t>(gWork.shown - 1)]);
}

// A new number of variables; "No." follows it down.
void SetCount(plat::Window* d, int count) {
  // The count is settled first because the limit on shown depends on it. With count 5 and shown 4,
  // a typed 2 gives count 2 and shown 2; raising the count again leaves shown at 2, while entries
  // 3 to 5 still hold their numbers.
  gWork.count = std::clamp(count, 1, kMaxVariables);
  Show(d, kOsCount, gWork.count);
  if (gWork.shown > gWork.count) gWork.shown = gWork.count;
  ShowEntry(d);
}

void SetShown(plat::Window* d, int shown) {
  // A number past the current count stops at the last counted entry: 9 with a count of 3 shows
  // entry 3.
  gWork.shown = std::clamp(shown, 1, gWork.count);
  ShowEntry(d);
}

void SetVariable(plat::Window* d, int number) {
  // Clamps only the entry being shown. Entries not shown keep the number they were loaded with,
  // even one outside the range.
  gWork.list[static_cast<size_t>(gWork.shown - 1)] = std::clamp(number, 1, kResultVariableCount);
  Show(d, kOsVariable, gWork.list[static_cast<size_t>(gWork.shown - 1)]);
}

void Open(plat::Window* d) {
  const StepOutputSettings& s = GeneralSteps_CurrentStep().settings.output;
  // Starting from a fresh Working also clears initialized, so notifications raised by the writes
  // below do not reach the Set functions while the controls are half filled.
  gWork = Working{};
  gWork.level = s.outputAction, gWork.mode = s.outputModeSelector;
  gWork.count = std::clamp(s.numberResultVariableConditions, 1, kMaxVariables);
  gWork.orOperation = s.conditionsCombinedOr, gWork.polarity = s.outputLowTrueAndHighFalse;
  // The record's list and gWork.list are of the same type, as the assignment in Store requires, so
  // the copy fills the list exactly. Changing kMaxVariables means changing the record's array with
  // it.
  std::copy(s.conditionResultVariableNumber.begin(), s.conditionResultVariableNumber.end(), gWork.list.begin());
  int channel = s.outputChannel;
  // A stored channel outside the available outputs is corrected in the display only; the record
  // changes when Store runs.
  DigitalIO_ClampOutputChannel(&channel);
  plat::SetDlgItemInt(d, kOsChannel, channel, true);
  plat::SetDlgItemInt(d, kOsDuration, s.outputDurationMs, true);
  plat::SetDlgItemInt(d, kOsCount, gWork.count, true);
  Check(d, kOsHigh, gWork.level == 1);
  Check(d, kOsLow, gWork.level != 1);
  Check(d, kOsAnd, gWork.orOperation != 1);
  Check(d, kOsOr, gWork.orOperation == 1);
  Check(d, kOsHighOnTrue, gWork.polarity != 1);
  Check(d, kOsLowOnTrue, gWork.polarity == 1);
  ShowEntry(d);
  ShowMode(d);
  // Set last, when every control agrees with gWork; from here on typed text is corrected.
  gWork.initialized = true;
}

// A typed number: corrected at once.
void Typed(plat::Window* d, int id) {
  // Channel and duration have no branch below: they may hold unfinished text while being typed and
  // are judged in Store.
  if (!gWork.initialized) return;
  if (id == kOsCount) SetCount(d, NumberIn(d, id));
  else if (id == kOsEntry) SetShown(d, NumberIn(d, id));
  else if (id == kOsVariable) SetVariable(d, NumberIn(d, id));
}

// Channel and duration are stepped from their text, having no working copy, while the three list
// fields are stepped from gWork. The result is 1 for a spin control of this dialog and 0 for
// another id.
int Spin(plat::Window* d, int id, int step) {
  switch (id) {
    case kOsChannelSpin:
      plat::SetDlgItemInt(d, kOsChannel,
                          std::clamp(NumberIn(d, kOsChannel) + step, DigitalIO_GetFirstOutputChannel(),
                                     DigitalIO_GetLastOutputChannel()),
                          true);
      break;
    // Stops at 0: a step of -1 from 0 leaves 0, the lowest duration Store accepts.
    case kOsDurationSpin: plat::SetDlgItemInt(d, kOsDuration, std::max(NumberIn(d, kOsDuration) + step, 0), true); break;
    case kOsCountSpin: SetCount(d, gWork.count + step); break;
    case kOsEntrySpin: SetShown(d, gWork.shown + step); break;
    case kOsVariableSpin: SetVariable(d, gWork.list[static_cast<size_t>(gWork.shown - 1)] + step); break;
    default: return 0;
  }
  return 1;
}

// A channel or duration as typed: trimmed, read as a decimal integer; text
// that is no number reads as no value.
bool ReadNumber(plat::Window* d, int id, long* value) {
  // The text is cut before it is trimmed, so leading blanks count towards the 79 characters.
  std::string text = CutText(plat::GetDlgItemText(d, id), kNumberChars);
  String_Trim(text);
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  // strtol leaves end at the start when it finds no digits, so empty text returns false. Text
  // after the digits is ignored: "12 ms" reads as 12.
  return end != text.c_str();
}

// Both numbers are checked before the record is touched, so a 0 result leaves the step as it was,
// after a message naming the field.
int Store(plat::Window* d) {
  long channel = 0, duration = 0;
  if (!ReadNumber(d, kOsChannel, &channel) || channel < DigitalIO_GetFirstOutputChannel() ||
      channel > DigitalIO_GetLastOutputChannel()) {
    App_MessageBox(d, "Invalid channel number.", "ERROR!", plat::kMbOk);
    return 0;
  }
  if (!ReadNumber(d, kOsDuration, &duration) || duration < 0 || duration > INT32_MAX) {
    App_MessageBox(d, "Invalid duration.", "ERROR!", plat::kMbOk);
    return 0;
  }
  StepOutputSettings& s = GeneralSteps_CurrentStep().settings.output;
  // The whole list is saved, not just the first count entries; the executor reads only as many as
  // the count says.
  s.conditionResultVariableNumber = gWork.list;
  s.numberResultVariableConditions = gWork.count;
  // The record uses 1 for High and 0 for Low here, unlike the executor's own action codes.
  s.outputAction = plat::IsDlgButtonChecked(d, kOsHigh) == plat::kBstChecked ? 1 : 0;
  s.outputChannel = static_cast<int>(channel);
  s.outputDurationMs = static_cast<int>(duration);
  s.outputModeSelector = gWork.mode;
  s.conditionsCombinedOr = plat::IsDlgButtonChecked(d, kOsOr) == plat::kBstChecked ? 1 : 0;
  // 1 means Low on TRUE. A condition that holds then drives the output low, and one that fails
  // drives it high.
  s.outputLowTrueAndHighFalse = plat::IsDlgButtonChecked(d, kOsLowOnTrue) == plat::kBstChecked ? 1 : 0;
  return 1;
}

const DeviceDialog kDialog{&gMemory, Open, Spin};

std::intptr_t OutputSignalProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Comes before the shared handler, which may answer the message and return. With the flag
  // cleared, notifications outside the time between Open and destruction change nothing.
  if (message == plat::kWmDestroy) gWork.initialized = false;
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // Tested before the ids, so a change in an edit box is never taken for a button press.
  if (plat::HiWord(wParam) == plat::kEnChange) {
    Typed(d, id);
    return 1;
  }
  if (id == kOsDirect || id == kOsConditional) {
    gWork.mode = id == kOsConditional ? 1 : 0;
    ShowMode(d);
    return 1;
  }
  // The remaining commands, OK and Cancel among them, go to the shared ending, which is given
  // Store for saving.
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

}  // namespace

void GeneralSteps_RegisterOutputSignalTemplates() {
  using namespace plat;
  // The count, entry and variable boxes take digits only. Channel and duration lack that style, so
  // other text can reach Store. Each kWsGroup starts a new group, which keeps High/Low, AND/OR and
  // the two results independent of one another.
  RegisterDialogTemplate(
      kOutputSignalDialog,
      ModalDialogTemplate(
          "Output Digital Signal - Settings", 250, 196,
          {RadioButton(kOsDirect, "Direct output", 10, 8, 100, 10, kWsGroup),
           RadioButton(kOsHigh, "Set to High", 24, 22, 80, 10, kWsGroup), RadioButton(kOsLow, "Set to Low", 110, 22, 80, 10),
           RadioButton(kOsConditional, "Conditional output", 10, 38, 100, 10, kWsGroup),
           LeftText(kOsCountLabel, "Number of variables:", 24, 54, 80, 10), EditBox(kOsCount, "", 106, 52, 34, 12, kEsNumber),
           UpDown(kOsCountSpin, 140, 52, 10, 12), LeftText(kOsEntryLabel, "No.", 24, 70, 20, 10),
           EditBox(kOsEntry, "", 46, 68, 34, 12, kEsNumber), UpDown(kOsEntrySpin, 80, 68, 10, 12),
           LeftText(kOsVariableLabel, "is Variable #:", 96, 70, 50, 10),
           EditBox(kOsVariable, "", 148, 68, 34, 12, kEsNumber), UpDown(kOsVariableSpin, 182, 68, 10, 12),
           LeftText(kOsOperationLabel, "Logical operation:", 24, 86, 70, 10),
           RadioButton(kOsAnd, "AND", 96, 86, 40, 10, kWsGroup), RadioButton(kOsOr, "OR", 140, 86, 40, 10),
           LeftText(kOsResultLabel, "Result:", 24, 102, 40, 10),
           RadioButton(kOsHighOnTrue, "Output High on TRUE and Low on FALSE", 66, 102, 170, 10, kWsGroup),
           RadioButton(kOsLowOnTrue, "Output Low on TRUE and High on FALSE", 66, 114, 170, 10),
           LeftText(kOsChannelLabel, "Channel #:", 10, 134, 50, 10), EditBox(kOsChannel, "", 62, 132, 34, 12),
           UpDown(kOsChannelSpin, 96, 132, 10, 12), LeftText(kOsDurationLabel, "Duration (ms):", 116, 134, 56, 10),
           EditBox(kOsDuration, "", 174, 132, 44, 12), UpDown(kOsDurationSpin, 218, 132, 10, 12),
           DefaultButton(kIdOk, "OK", 8, 172, 54, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 68, 172, 54, 14),
           PushButton(kIdCancel, "Cancel", 128, 172, 54, 14),
           PushButton(kStepCancelAll, "Cancel All", 188, 172, 54, 14)}));
}

// The dialog is modal: the call returns when the dialog ends, with the value it was ended with.
int ProgTbxStep_ShowOutputDigitalSignalSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kOutputSignalDialog, owner, &OutputSignalProc));
}

}  // namespace app
