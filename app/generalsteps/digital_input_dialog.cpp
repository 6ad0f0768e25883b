// The Read Digital Input Channel settings dialog: template beside the
// procedure. The "On Low" side's controls have the ids of ids_devices.h,
// the "On High" side's the same ids plus kDiHighOffset.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "generalsteps/current_step.h"
#include "generalsteps/device_dialogs.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "io/digital_io.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/result_variables.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the current step's digital input settings: the input channel to read and, for its low and
// its high side, an output action and a result variable. Open copies the record into the controls;
// arrows, typed numbers and clicks then change only the dialog and gSetVariable, until Store
// checks the output channels and copies everything back. One set of functions serves both sides,
// with Id turning a low-side control id into that of the side at hand. The procedure offers each
// message to DeviceDialog_Answer first and passes leftover commands, with Store, to
// ProgTbxStep_FinishSettingsDialog.
StepDialogMemory gMemory;
// Store takes the flag from here and not from the check box, so a click has to change this array
// first and then redraw through ShowSetVariable.
int gSetVariable[2] = {};  // working "Set result variable" of the low and high sides

constexpr int kSides = 2;
constexpr int kLow = 0, kHigh = 1;
// Every control of the low side needs its twin on the high side at this one distance; for kLow the
// id comes back unchanged.
int Id(int side, int id) { return id + (side == kHigh ? kDiHighOffset : 0); }

int NumberIn(plat::Window* d, int id) { return DeviceDialog_Number(d, id); }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked; }
void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// All three buttons are set each time, so an action outside 0 to 2 leaves none marked while the
// channel and duration stay enabled. ActionOf reads that state as 2.
void ShowAction(plat::Window* d, int side, int action) {
  Check(d, Id(side, kDiNothing), action == 0);
  Check(d, Id(side, kDiSetLow), action == 1);
  Check(d, Id(side, kDiSetHigh), action == 2);
  // Greying leaves the numbers in the fields, and Store still checks the channel and saves both
  // numbers when the action is 0.
  for (int id : {kDiOutChannelLabel, kDiOutChannel, kDiOutChannelSpin, kDiDurationLabel, kDiDuration, kDiDurationSpin})
    Enable(d, Id(side, id), action != 0);
}

void ShowSetVariable(plat::Window* d, int side) {
  Check(d, Id(side, kDiSetVariable), gSetVariable[side] == 1);
  for (int id : {kDiVariableLabel, kDiVariable, kDiVariableSpin, kDiValueLabel, kDiTrue, kDiFalse})
    Enable(d, Id(side, id), gSetVariable[side] == 1);
}

int ActionOf(plat::Window* d, int side) {
  if (Checked(d, Id(side, kDiNothing))) return 0;
  return Checked(d, Id(side, kDiSetLow)) ? 1 : 2;
}

// Read and Store fill the six members by position. They are all int, so a changed order here would
// swap values without a compile error.
struct Side {
  int action, channel, duration, setVariable, variable, value;
};
// The record's fields of one side; it keeps the TRUE/FALSE values in
// highLowValue (low) and highHighValue (high).
Side Read(const StepDigitalInputSettings& s, int side) {
  if (side == kLow)
    return {s.lowOutputAction, s.lowOutputChannel, s.lowOutputDurationMs, s.lowSetResultVariable, s.lowVariableNumber, s.highLowValue};
  return {s.highOutputAction, s.highOutputChannel, s.highOutputDurationMs, s.highSetResultVariable, s.highVariableNumber, s.highHighValue};
}
// Must touch the same six fields as Read for each side, or a value shown from one field would be
// saved into another. The input channel belongs to neither side and is stored by the caller.
void Write(StepDigitalInputSettings& s, int side, const Side& v) {
  if (side == kLow) {
    s.lowOutputAction = v.action, s.lowOutputChannel = v.channel, s.lowOutputDurationMs = v.duration;
    s.lowSetResultVariable = v.setVariable, s.lowVariableNumber = v.variable, s.highLowValue = v.value;
  } else {
    s.highOutputAction = v.action, s.highOutputChannel = v.channel, s.highOutputDurationMs = v.duration;
    s.highSetResultVariable = v.setVariable, s.highVariableNumber = v.variable, s.highHighValue = v.value;
  }
}

void Open(plat::Window* d) {
  const StepDigitalInputSettings& s = GeneralSteps_CurrentStep().settings.digitalInput;
  for (int side = 0; side < kSides; ++side) {
    const Side v = Read(s, side);
    ShowAction(d, side, v.action);
    int channel = v.channel;
    // The clamp works on a copy: a stored channel out of range is shown corrected, but the record
    // keeps the old number until Store runs.
    DigitalIO_ClampOutputChannel(&channel);
    plat::SetDlgItemInt(d, Id(side, kDiOutChannel), channel, true);
    plat::SetDlgItemInt(d, Id(side, kDiDuration), v.duration, true);
    // Any stored value but 1 counts as off. The flag has to be set before ShowSetVariable, which
    // reads it to mark the box and enable the variable's controls.
    gSetVariable[side] = v.setVariable == 1 ? 1 : 0;
    ShowSetVariable(d, side);
    plat::SetDlgItemInt(d, Id(side, kDiVariable), v.variable, true);
    // Any value other than 0 shows as TRUE, and Store writes back only 1 or 0, so a stored 7 would
    // become 1.
    Check(d, Id(side, kDiTrue), v.value != 0);
    Check(d, Id(side, kDiFalse), v.value == 0);
  }
  int input = s.readChannelNumber;
  DigitalIO_ClampInputChannel(&input);
  plat::SetDlgItemInt(d, kDiChannel, input, true);
}

int Store(plat::Window* d) {
  // Both sides are checked before the first write, so a bad "On High" channel cannot leave the
  // record half changed. The check applies to a side set to "Do nothing" as well.
  for (int side = 0; side < kSides; ++side) {
    const int channel = NumberIn(d, Id(side, kDiOutChannel));
    if (channel < DigitalIO_GetFirstOutputChannel() || channel > DigitalIO_GetLastOutputChannel()) {
      App_MessageBox(d, side == kLow ? "Invalid \"On Low\" channel number." : "Invalid \"On High\" channel number.",
                     "ERROR!", plat::kMbOk);
      return 0;
    }
  }
  StepDigitalInputSettings& s = GeneralSteps_CurrentStep().settings.digitalInput;
  // Needs no range check: the field is read-only, Open fills it with a clamped number, and Spin
  // keeps it within the input channel limits.
  s.readChannelNumber = NumberIn(d, kDiChannel);
  for (int side = 0; side < kSides; ++side)
    Write(s, side,
          {ActionOf(d, side), NumberIn(d, Id(side, kDiOutChannel)), NumberIn(d, Id(side, kDiDuration)),
           gSetVariable[side], NumberIn(d, Id(side, kDiVariable)), Checked(d, Id(side, kDiTrue)) ? 1 : 0});
  return 1;
}

// Moves the field that belongs to the clicked arrow and returns 1, or returns 0 with no field
// written when the id is no arrow of this dialog. Channels stop at the limits DigitalIO gives, the
// duration at 0, and the variable at 1 and kResultVariableCount.
int Spin(plat::Window* d, int id, int step) {
  if (id == kDiChannelSpin) {
    plat::SetDlgItemInt(
        d, kDiChannel,
        std::clamp(NumberIn(d, kDiChannel) + step, DigitalIO_GetFirstInputChannel(), DigitalIO_GetLastInputChannel()), true);
  } else {
    // Relies on kDiFalse being the highest low-side id and on the high-side ids lying above it;
    // own is then the matching low-side id for either side.
    const int side = id > kDiFalse ? kHigh : kLow;
    const int own = id - (side == kHigh ? kDiHighOffset : 0);
    // Ids that are no arrow fall through to kDiVariable here, which does no harm because the chain
    // below writes only for the three arrows it names.
    const int field = own == kDiOutChannelSpin ? kDiOutChannel : own == kDiDurationSpin ? kDiDuration : kDiVariable;
    const int value = NumberIn(d, Id(side, field)) + step;
    if (own == kDiOutChannelSpin)
      plat::SetDlgItemInt(d, Id(side, field),
                          std::clamp(value, DigitalIO_GetFirstOutputChannel(), DigitalIO_GetLastOutputChannel()), true);
    else if (own == kDiDurationSpin) plat::SetDlgItemInt(d, Id(side, field), std::max(value, 0), true);
    else if (own == kDiVariableSpin) plat::SetDlgItemInt(d, Id(side, field), std::clamp(value, 1, kResultVariableCount), true);
    else return 0;
  }
  return 1;
}

// A typed variable number is held to 1-500 at once.
void Typed(plat::Window* d, int id) {
  if (id != kDiVariable && id != kDiVariable + kDiHighOffset) return;
  const std::string text = plat::GetDlgItemText(d, id);
  // An empty field is left alone so that the operator can delete the old number before typing a
  // new one; read as a number it would be 0 and turn into 1 at once.
  if (text.empty()) return;
  const int typed = NumberIn(d, id), number = std::clamp(typed, 1, kResultVariableCount);
  // Written only when the number changes: 501 becomes 500 and 0 becomes 1, while 37 stays as
  // typed. A change notice raised by this write finds a number in range and goes no further.
  if (number != typed) plat::SetDlgItemInt(d, id, number, true);
}

const DeviceDialog kDialog{&gMemory, Open, Spin};

std::intptr_t DigitalInputProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  std::intptr_t result = 0;
  if (DeviceDialog_Answer(kDialog, d, message, lParam, &result)) return result;
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // Change notices end here whichever field sent them, so the button tests below do not see them.
  if (plat::HiWord(wParam) == plat::kEnChange) {
    Typed(d, id);
    return 1;
  }
  for (int side = 0; side < kSides; ++side) {
    // The three action buttons need consecutive ids in the order of the action codes: kDiNothing +
    // 2 has to be "Set to High", which is action 2.
    for (int action = 0; action < 3; ++action)
      if (id == Id(side, kDiNothing + action)) {
        ShowAction(d, side, action);
        return 1;
      }
    if (id == Id(side, kDiSetVariable)) {
      gSetVariable[side] = !gSetVariable[side];
      ShowSetVariable(d, side);
      return 1;
    }
  }
  return ProgTbxStep_FinishSettingsDialog(d, id, Store);
}

// Both sides get the same layout, moved sideways by x. Ids go through at, so a control added here
// needs a low-side id whose shifted twin is free too.
void AddSide(std::vector<plat::DialogItem>& items, int side, const char* title, int x) {
  using namespace plat;
  auto at = [side](int id) { return Id(side, id); };
  // Gives the two frames ids of their own, 21398 and 21399, just below the 21400 of the channel
  // label.
  items.push_back(GroupBox(21398 + side, title, x, 30, 140, 150));
  items.push_back(RadioButton(at(kDiNothing), "Do nothing", x + 8, 44, 100, 10, kWsGroup));
  items.push_back(RadioButton(at(kDiSetLow), "Set to Low", x + 8, 56, 100, 10));
  items.push_back(RadioButton(at(kDiSetHigh), "Set to High", x + 8, 68, 100, 10));
  items.push_back(LeftText(at(kDiOutChannelLabel), "Channel #:", x + 8, 84, 54, 10));
  items.push_back(EditBox(at(kDiOutChannel), "", x + 64, 82, 40, 12, kEsNumber));
  items.push_back(UpDown(at(kDiOutChannelSpin), x + 104, 82, 10, 12));
  items.push_back(LeftText(at(kDiDurationLabel), "Duration (ms):", x + 8, 100, 54, 10));
  items.push_back(EditBox(at(kDiDuration), "", x + 64, 98, 40, 12, kEsNumber));
  items.push_back(UpDown(at(kDiDurationSpin), x + 104, 98, 10, 12));
  items.push_back(CheckBox(at(kDiSetVariable), "Set result variable", x + 8, 118, 100, 10));
  items.push_back(LeftText(at(kDiVariableLabel), "Variable #:", x + 8, 134, 54, 10));
  items.push_back(EditBox(at(kDiVariable), "", x + 64, 132, 40, 12, kEsNumber));
  items.push_back(UpDown(at(kDiVariableSpin), x + 104, 132, 10, 12));
  items.push_back(LeftText(at(kDiValueLabel), "Set to:", x + 8, 152, 30, 10));
  // Starts a second radio group. Without it TRUE and FALSE would join the action buttons' group,
  // and the procedure has no case of its own that keeps the two exclusive.
  items.push_back(RadioButton(at(kDiTrue), "TRUE", x + 40, 152, 40, 10, kWsGroup));
  items.push_back(RadioButton(at(kDiFalse), "FALSE", x + 84, 152, 40, 10));
}

}  // namespace

// Has to run before ProgTbxStep_ShowReadDigitalInputSettings, which opens the dialog by the name
// registered here.
void GeneralSteps_RegisterDigitalInputTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {LeftText(21400, "Read Channel No:", 10, 10, 70, 10),
                                   EditBox(kDiChannel, "", 82, 8, 30, 12, kEsReadOnly), UpDown(kDiChannelSpin, 112, 8, 10, 12)};
  // Each frame is 140 wide: the low one spans 8 to 148 and the high one 156 to 296, within the
  // dialog's 304.
  AddSide(items, kLow, "On Low", 8);
  AddSide(items, kHigh, "On High", 156);
  for (const DialogItem& button :
       {DefaultButton(kIdOk, "OK", 8, 190, 64, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 80, 190, 64, 14),
        PushButton(kIdCancel, "Cancel", 152, 190, 64, 14), PushButton(kStepCancelAll, "Cancel All", 224, 190, 64, 14)})
    items.push_back(button);
  RegisterDialogTemplate(kDigitalInputDialog,
                         ModalDialogTemplate("Read Digital Input Channel - Settings", 304, 212, std::move(items)));
}

int ProgTbxStep_ShowReadDigitalInputSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kDigitalInputDialog, owner, &DigitalInputProc));
}

}  // namespace app
