// "Motorized optics": whether the station has a motorized lens, its
// controller, serial port, limit switches and zoom polarity. It always opens
// on the plain answers (no optics, the encoded servo controller, COM1, a
// single limit switch, forward zoom), not on the configuration read before.
// The limit-switch and polarity choices are stored as they are clicked; OK
// stores the rest. Asked at start-up on the GUI thread, centred each time.
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "motion/ids.h"
#include "motion/optics_config.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// What "Yes" enables; the stepper and HM-100 choices stay disabled.
constexpr int kControllerControls[] = {kOcControllerGroup, kOcEncodedServo, kOcPortLabel,
                                       kOcPortList,        kOcLimitLabel,   kOcPolarityLabel};

// Changes only whether the controls can be used. Checks, the port selection and the stored values
// stay, so going from Yes to No and back loses nothing.
void EnableController(plat::Window* dialog, bool on) {
  for (int id : kControllerControls) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

// Reads the whole configuration, changes one field and sets it again, so the other fields keep
// their values.
void StoreLimitSwitches(int count) {
  MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  c.limitSwitches = count;
  MotorizedOptics_SetConfig(c);
}

void StoreZoomPolarity(int polarity) {
  MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  c.zoomPolarity = polarity;
  MotorizedOptics_SetConfig(c);
}

void InitDialog(plat::Window* dialog) {
  WindowPlacement centred;
  App_PlaceWindow(dialog, centred);
  // Checks the third identifier and clears the rest of the range from the first to the second, so
  // the identifiers of one choice must stay consecutive.
  plat::CheckRadioButton(dialog, kOcYes, kOcNo, kOcNo);
  plat::CheckRadioButton(dialog, kOcEncodedServo, kOcHm100, kOcEncodedServo);
  plat::EnableWindow(plat::GetDlgItem(dialog, kOcBriskStepper), false);
  plat::EnableWindow(plat::GetDlgItem(dialog, kOcHm100), false);
  plat::Window* ports = plat::GetDlgItem(dialog, kOcPortList);
  // The ports are added in ascending order, so the list index is the port number less one; Accept
  // relies on this.
  for (int port = 1; port <= 8; ++port) {
    const std::string name = plat::FormatC("COM%d", port);
    plat::SendMessage(ports, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(name.c_str()));
  }
  plat::SendMessage(ports, plat::kLbSetCurSel, 0, 0);
  plat::CheckRadioButton(dialog, kOcSingleLimit, kOcDoubleLimit, kOcSingleLimit);
  // Checking a button from code sends no click, so the value shown must be stored here as well, or
  // an untouched choice would keep what an earlier configuration held. The same goes for the
  // polarity below.
  StoreLimitSwitches(1);
  plat::CheckRadioButton(dialog, kOcForward, kOcReverse, kOcForward);
  StoreZoomPolarity(0);
  // Matches the "No" checked above; a click on "Yes" enables the controls.
  EnableController(dialog, false);
}

bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }

void Accept(plat::Window* dialog) {
  const auto selected =
      static_cast<int>(plat::SendMessage(plat::GetDlgItem(dialog, kOcPortList), plat::kLbGetCurSel, 0, 0));
  // With nothing selected the list box answers -1. The check applies even when "No" is checked,
  // and the dialog stays open after the message.
  if (selected < 0 || selected > 7) {
    App_MessageBox(dialog, "Invalid serial port selection.", "ERROR!", 0);
    return;
  }
  // Starts from the current configuration because the limit switches and polarity were already
  // stored there by their clicks; a fresh structure would lose them.
  MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  c.present = Checked(dialog, kOcYes) ? 1 : 0;
  // The stepper is what remains when neither of the other two is checked. As those two buttons are
  // disabled, the choice stays on the encoded servo set by InitDialog.
  c.controllerKind = Checked(dialog, kOcHm100)           ? kOpticsHm100
                     : Checked(dialog, kOcEncodedServo) ? kOpticsEncodedServo
                                                         : kOpticsBriskStepper;
  // Turns the list index into the port number: the first entry, index 0, is COM1 and index 7 is
  // COM8.
  c.comPort = selected + 1;
  MotorizedOptics_SetConfig(c);
  plat::EndDialog(dialog, 1);
}

std::intptr_t ConfigDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOcYes: EnableController(dialog, true); return 1;
    case kOcNo: EnableController(dialog, false); return 1;
    // These four clicks go straight into the shared configuration, without waiting for OK.
    case kOcSingleLimit: StoreLimitSwitches(1); return 1;
    case kOcDoubleLimit: StoreLimitSwitches(2); return 1;
    case kOcForward: StoreZoomPolarity(0); return 1;
    case kOcReverse: StoreZoomPolarity(1); return 1;
    case plat::kIdOk: Accept(dialog); return 1;
    // Ends with 0, so MotorizedOptics_Configure writes no file. Limit-switch and polarity values
    // stored meanwhile, the plain ones from InitDialog included, remain in the configuration in
    // memory.
    case plat::kIdCancel: plat::EndDialog(dialog, 0); return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// Runs modally and returns after the dialog has closed. A dialog that could not be created counts
// as Cancel, because only the 1 from Accept is taken as OK.
int MotorizedOptics_ShowConfigDialog(plat::Instance instance, plat::Window* owner) {
  return plat::DialogBoxParam(instance, kOpticsConfigDialog, owner, &ConfigDialogProc, 0) == 1 ? 1 : 0;
}

void MotorizedOptics_RegisterConfigDialogTemplates() {
  using namespace plat;
  // Each kWsGroup flag starts a new set of radio buttons, so yes/no, controller, limit switch and
  // polarity are chosen independently. A button added to a set must stand before the next flagged
  // one.
  RegisterDialogTemplate(
      kOpticsConfigDialog,
      ModalDialogTemplate("Motorized optics", 250, 166,
                          {
                              LeftText(-1, "Does your system have motorized optics?", 8, 8, 170, 9),
                              RadioButton(kOcYes, "Yes", 16, 20, 40, 10, kWsGroup),
                              RadioButton(kOcNo, "No", 60, 20, 40, 10),
                              GroupBox(kOcControllerGroup, "Controller:", 8, 36, 180, 48),
                              RadioButton(kOcEncodedServo, "Quarnel(r) Encoded Servo Controller", 16, 48, 166, 10,
                                          kWsGroup),
                              RadioButton(kOcBriskStepper, "Quarnel(r) Brisk Stepper Controller", 16, 59, 166, 10),
                              RadioButton(kOcHm100, "HM-100", 16, 70, 166, 10),
                              LeftText(kOcPortLabel, "Serial port:", 8, 92, 60, 9),
                              ListBox(kOcPortList, 8, 103, 60, 56),
                              LeftText(kOcLimitLabel, "Limit Switch Configuration:", 80, 92, 104, 9),
                              RadioButton(kOcSingleLimit, "Single", 88, 103, 44, 10, kWsGroup),
                              RadioButton(kOcDoubleLimit, "Double", 136, 103, 44, 10),
                              LeftText(kOcPolarityLabel, "Zoom Polarity:", 80, 124, 104, 9),
                              RadioButton(kOcForward, "Forward", 88, 135, 44, 10, kWsGroup),
                              RadioButton(kOcReverse, "Reverse", 136, 135, 44, 10),
                              DefaultButton(kIdOk, "OK", 194, 8, 50, 14),
                              PushButton(kIdCancel, "Cancel", 194, 26, 50, 14),
                              PushButton(kIdHelp, "Help", 194, 44, 50, 14),
                          }));
}

}  // namespace app
