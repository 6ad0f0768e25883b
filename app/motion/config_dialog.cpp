// "Motion Control Settings": the stage hardware, asked for at start-up when
// "qnZoZuza.mc" is missing or short, and its "Overlay Tracking Setup".
//
// The dialog edits the stage model in place: boxes and spin steps write
// their field at once; the text fields and radio groups of the shown axis
// are stored when another axis is shown and at OK. Resolutions are entered
// in microns and become metres per count at OK.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "motion/config_file.h"
#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "motion/tracking_axes.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::Window;

// Bounds both the list filled at the start and the row accepted at OK, where row 0 is COM1.
constexpr int kComPorts = 8;

struct ControllerRadio {
  int id;
  int type;
};
// Links each radio button to the controller type it stores. The table serves to enable the
// buttons, to check the right one at the start and to recognise a click, so a new controller needs
// an entry here as well as a button in the template.
constexpr ControllerRadio kControllers[] = {
    {kMcAmp, kControllerAmpDrives},     {kMcBrisk, kControllerBuiltInStepper}, {kMcLudl, kControllerOrbitPlugin},
    {kMcGalil, kControllerGalil},       {kMcGenericRs232, kControllerSerialPlugin}, {kMcNoController, kControllerNone},
};
// The position in this array is the stored encoderBoardKind, 0 to 2. OnCommand gets the same
// number by subtracting kMcPciQuad04 from the clicked id, so the three ids must stay consecutive
// and in this order.
constexpr int kBoardKinds[] = {kMcPciQuad04, kMcUsbQuad08, kMcBuiltInEncoder};

// The shown axis (0-based) and the emergency-stop choices, stored at OK.
struct DialogState {
  int axis = 0;
  int emergencyStop = 0;
  int normallyOpen = 0;
};
// Reset at each opening. The emergency-stop choices wait here instead of in the model, so they
// reach it only when every check of OK has passed.
DialogState gState;

bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(Window* dialog, int id, bool on) { plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
std::string Text(Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
// "%g" keeps six significant digits, and StoreAxis reads this text back: 0.1234567 is shown, and
// then stored, as 0.123457.
void SetNumber(Window* dialog, int id, double value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%g", value)); }
double Number(Window* dialog, int id) { return plat::AtofC(Text(dialog, id).c_str()); }

// Returns null unless the message is an up-down asking to change its position. The code in the
// common header decides whether the pointer may be read as up-down data.
const plat::NmUpDown* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}
// The up arrow reports a delta below 1.
int Step(const plat::NmUpDown* step) { return step->delta < 1 ? 1 : -1; }
// The dialog writes the edit itself; the arrow's own move is refused.
void RefuseSpinMove(Window* dialog) { plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1); }

// The reference belongs to the axis shown at the time of the call; after gState.axis changes it
// still names the earlier record.
StageAxisRecord& Shown() { return MotionControl_AxisRecord(gState.axis); }

// Works out the enabled state of the dependent controls from the model and gState, without
// remembering what was enabled before. It therefore has to run after any change to a field it
// reads. Each condition builds on a wider one: hardware, then controller, then motorized axis,
// then DC motor. Clearing the hardware box thus disables everything below it, while the stored
// choices stay.
void Enabling(Window* dialog) {
  const MotionControlConfig& c = MotionControl_Config();
  const StageAxisRecord& a = Shown();
  const bool hw = c.hardwarePresent == 1;
  const bool mc = hw && c.motorControllerPresent == 1;
  const bool amp = mc && c.controllerType == kControllerAmpDrives;
  // AMP drives over Ethernet are reached by the IP address of each axis, so this disables the COM
  // port and enables the address and limit switch fields.
  const bool ampEthernet = amp && c.ethernet == 1;
  const bool enc = hw && c.encoderBoardPresent == 1;
  // These two controller types read encoders themselves, so the choice of board and its number are
  // disabled for them.
  const bool controllerEncoder = mc && (c.controllerType == kControllerOrbitPlugin || c.controllerType == kControllerGalil);
  const bool motor = mc && a.motorized == 1;
  const bool dc = motor && a.dcMotor == 1;
  // Kind 2 is the controller's built-in encoder hardware; the encoder fields of an axis apply only
  // to the two separate boards, kinds 0 and 1.
  const bool encoder = enc && c.encoderBoardKind < 2 && a.hasEncoder == 1;

  Enable(dialog, kMcMotorController, hw);
  for (const ControllerRadio& r : kControllers) Enable(dialog, r.id, mc);
  Enable(dialog, kMcComPortLabel, mc && !ampEthernet);
  Enable(dialog, kMcComPort, mc && !ampEthernet);
  Enable(dialog, kMcEthernet, amp);
  Enable(dialog, kMcEmergencyStop, mc);
  // Reads the pending choice in gState, since the model still holds the old one while the dialog
  // is open.
  Enable(dialog, kMcNormallyOpen, mc && gState.emergencyStop == 1);
  Enable(dialog, kMcNormallyClosed, mc && gState.emergencyStop == 1);
  Enable(dialog, kMcEncoderBoard, hw);
  for (int id : kBoardKinds) Enable(dialog, id, enc && !controllerEncoder);
  Enable(dialog, kMcBoardNumber, enc && !controllerEncoder);
  Enable(dialog, kMcBoardNumberSpin, enc && !controllerEncoder);
  Enable(dialog, kMcOverlayTracking, enc);
  for (int id : {kMcAxisCount, kMcAxisCountSpin, kMcAxisNumber, kMcAxisNumberSpin, kMcAxisName, kMcLinear, kMcRotary,
                 kMcMotorized})
    Enable(dialog, id, hw);
  for (int id : {kMcDriveIp, kMcDualLimit, kMcSingleLimit, kMcNoLimit}) Enable(dialog, id, ampEthernet);
  for (int id : {kMcTpi, kMcMotorForward, kMcMotorReverse, kMcHomePositive, kMcHomeNegative, kMcHomeNotApplicable,
                 kMcCanAutoFocus, kMcDcMotor, kMcLimitVelocity})
    Enable(dialog, id, motor);
  // The velocity limits are arrays in the configuration, indexed by axis, and not part of the axis
  // record.
  const int limit = c.axisVelocityLimitOn[static_cast<size_t>(gState.axis)];
  Enable(dialog, kMcMaxVelocity, motor && limit == 1);
  for (int id : {kMcDcForward, kMcDcForwardSpin, kMcDcReverse, kMcDcReverseSpin, kMcVelocityControl}) Enable(dialog, id, dc);
  Enable(dialog, kMcVelocityChannel, dc && a.velocityControl == 1);
  Enable(dialog, kMcVelocityChannelSpin, dc && a.velocityControl == 1);
  Enable(dialog, kMcHasEncoder, enc && c.encoderBoardKind < 2);
  for (int id : {kMcEncoderResolution, kMcEncoderForward, kMcEncoderReverse, kMcEncoderChannel, kMcEncoderChannelSpin})
    Enable(dialog, id, encoder);
}

// A motor controller that reads its own encoders takes the board's place;
// any other one starts again from the first board kind.
void EvaluateBoardKind(Window* dialog) {
  MotionControlConfig& c = MotionControl_Config();
  // With USB-QUAD08 chosen (kind 1), a click on GALIL gives kind 2, and a click on AMP after that
  // gives 0, not the earlier 1. Without a motor controller the kind is left as it is.
  if (c.motorControllerPresent == 1)
    c.encoderBoardKind = c.controllerType == kControllerOrbitPlugin || c.controllerType == kControllerGalil ? 2 : 0;
  plat::CheckRadioButton(dialog, kMcPciQuad04, kMcBuiltInEncoder, kBoardKinds[std::clamp(c.encoderBoardKind, 0, 2)]);
}

// The counterpart of StoreAxis: a text field or radio group added to one must be added to the
// other, or its edits are lost when the axis changes. It ends with Enabling, because the enabled
// controls depend on the axis shown.
void ShowAxis(Window* dialog) {
  const StageAxisRecord& a = Shown();
  const MotionControlConfig& c = MotionControl_Config();
  const auto k = static_cast<size_t>(gState.axis);
  plat::SetDlgItemInt(dialog, kMcAxisNumber, gState.axis + 1, false);
  // A zero name means no name yet. It is turned into an empty string, as a string of one zero
  // character would have length 1.
  plat::SetDlgItemText(dialog, kMcAxisName, a.name != '\0' ? std::string(1, a.name) : std::string());
  plat::CheckRadioButton(dialog, kMcLinear, kMcRotary, a.rotary == 1 ? kMcRotary : kMcLinear);
  Check(dialog, kMcMotorized, a.motorized == 1);
  // The length is bounded by the array, so an address that fills it without a terminator is not
  // read past its end.
  plat::SetDlgItemText(dialog, kMcDriveIp, std::string(a.driveIpAddress, strnlen(a.driveIpAddress, sizeof a.driveIpAddress)));
  // The stored value is an offset from the first radio id: 0 dual, 1 single, 2 none. The ids must
  // stay consecutive, and the clamp keeps an odd stored value inside the group. Home polarity
  // below works the same way.
  plat::CheckRadioButton(dialog, kMcDualLimit, kMcNoLimit, kMcDualLimit + std::clamp(a.limitSwitches, 0, 2));
  Check(dialog, kMcLimitVelocity, c.axisVelocityLimitOn[k] == 1);
  SetNumber(dialog, kMcMaxVelocity, c.axisVelocityLimit[k]);
  plat::CheckRadioButton(dialog, kMcHomePositive, kMcHomeNotApplicable, kMcHomePositive + std::clamp(a.homePolarity, 0, 2));
  SetNumber(dialog, kMcTpi, a.threadsPerInch);
  // Only the sign matters here. A stored 0 is shown as forward and becomes 1 when the axis is
  // stored.
  plat::CheckRadioButton(dialog, kMcMotorForward, kMcMotorReverse, a.motorPolarity < 0 ? kMcMotorReverse : kMcMotorForward);
  Check(dialog, kMcCanAutoFocus, a.canAutoFocus == 1);
  Check(dialog, kMcDcMotor, a.dcMotor == 1);
  plat::SetDlgItemInt(dialog, kMcDcForward, a.dcForwardChannel, true);
  plat::SetDlgItemInt(dialog, kMcDcReverse, a.dcReverseChannel, true);
  Check(dialog, kMcVelocityControl, a.velocityControl == 1);
  plat::SetDlgItemInt(dialog, kMcVelocityChannel, a.velocityChannel, true);
  Check(dialog, kMcHasEncoder, a.hasEncoder == 1);
  SetNumber(dialog, kMcEncoderResolution, a.encoderResolution);
  plat::CheckRadioButton(dialog, kMcEncoderForward, kMcEncoderReverse,
                         a.encoderPolarity < 0 ? kMcEncoderReverse : kMcEncoderForward);
  plat::SetDlgItemInt(dialog, kMcEncoderChannel, a.encoderChannel, true);
  Enabling(dialog);
}

// Writes the fields that are not stored at the moment of a click: texts, channels and the radio
// groups of the axis. The check boxes are missing on purpose, since OnCommand has already put them
// in the model.
void StoreAxis(Window* dialog) {
  StageAxisRecord& a = Shown();
  MotionControlConfig& c = MotionControl_Config();
  const auto k = static_cast<size_t>(gState.axis);
  const std::string name = Text(dialog, kMcAxisName);
  // Only the first character counts, in upper case: "x2" becomes X. The cast is needed because
  // toupper is undefined for a negative char.
  a.name = name.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  a.rotary = Checked(dialog, kMcRotary) ? 1 : 0;
  std::string ip = Text(dialog, kMcDriveIp);
  String_Trim(ip);
  // Clearing the array first and copying at most its size less one leaves a terminating zero in
  // place, and nothing of a longer earlier address remains. Text that is too long is cut.
  std::memset(a.driveIpAddress, 0, sizeof a.driveIpAddress);
  std::memcpy(a.driveIpAddress, ip.data(), std::min(ip.size(), sizeof a.driveIpAddress - 1));
  a.limitSwitches = Checked(dialog, kMcNoLimit) ? 2 : Checked(dialog, kMcSingleLimit) ? 1 : 0;
  c.axisVelocityLimit[k] = static_cast<float>(Number(dialog, kMcMaxVelocity));
  a.homePolarity = Checked(dialog, kMcHomeNotApplicable) ? 2 : Checked(dialog, kMcHomeNegative) ? 1 : 0;
  a.threadsPerInch = static_cast<float>(Number(dialog, kMcTpi));
  a.motorPolarity = Checked(dialog, kMcMotorReverse) ? -1.0f : 1.0f;
  // Negative channels become 0. No success flag is asked for, so text that is not a number also
  // gives 0.
  a.dcForwardChannel = std::max(0, plat::GetDlgItemInt(dialog, kMcDcForward, nullptr, true));
  a.dcReverseChannel = std::max(0, plat::GetDlgItemInt(dialog, kMcDcReverse, nullptr, true));
  a.velocityChannel = std::max(0, plat::GetDlgItemInt(dialog, kMcVelocityChannel, nullptr, true));
  a.encoderResolution = Number(dialog, kMcEncoderResolution);
  a.encoderPolarity = Checked(dialog, kMcEncoderReverse) ? -1.0f : 1.0f;
  a.encoderChannel = std::max(0, plat::GetDlgItemInt(dialog, kMcEncoderChannel, nullptr, true));
}

void ShowAxisNumber(Window* dialog, int axis) {
  // StoreAxis writes to the axis in gState, so it must run before the index changes; otherwise the
  // old axis' texts would land in the new axis' record.
  StoreAxis(dialog);
  gState.axis = axis;
  ShowAxis(dialog);
}

void InitDialog(Window* dialog) {
  const MotionControlConfig& c = MotionControl_Config();
  // Starts on the first axis with fresh choices. This comes before ShowAxis, which reads the index
  // and, through Enabling, the emergency-stop choice.
  gState = DialogState{};
  gState.emergencyStop = c.emergencyStopPresent;
  gState.normallyOpen = c.emergencyStopNormallyOpen;
  // Adds COM1 to COM8 as rows 0 to 7, the order Accept relies on when it turns the row into a port
  // number.
  for (int i = 1; i <= kComPorts; ++i)
    plat::SendDlgItemMessage(dialog, kMcComPort, plat::kCbAddString, 0,
                             reinterpret_cast<plat::LParam>(plat::FormatC("COM%d", i).c_str()));
  plat::SendDlgItemMessage(dialog, kMcComPort, plat::kCbSetCurSel, 0, 0);
  Check(dialog, kMcHardwarePresent, c.hardwarePresent == 1);
  Check(dialog, kMcMotorController, c.motorControllerPresent == 1);
  // A stored type that has no entry in kControllers leaves all the controller buttons unchecked.
  for (const ControllerRadio& r : kControllers)
    if (r.type == c.controllerType) plat::CheckRadioButton(dialog, kMcAmp, kMcNoController, r.id);
  Check(dialog, kMcEthernet, c.ethernet == 1);
  Check(dialog, kMcEmergencyStop, gState.emergencyStop == 1);
  plat::CheckRadioButton(dialog, kMcNormallyOpen, kMcNormallyClosed,
                         gState.normallyOpen == 1 ? kMcNormallyOpen : kMcNormallyClosed);
  Check(dialog, kMcEncoderBoard, c.encoderBoardPresent == 1);
  plat::CheckRadioButton(dialog, kMcPciQuad04, kMcBuiltInEncoder, kBoardKinds[std::clamp(c.encoderBoardKind, 0, 2)]);
  plat::SetDlgItemInt(dialog, kMcBoardNumber, c.encoderBoardNumber, true);
  plat::SetDlgItemInt(dialog, kMcAxisCount, c.axisCount, true);
  // Comes last, since its call to Enabling sets the state of the controls filled above as well.
  ShowAxis(dialog);
}

// Returns false, so that a check can show its message and fail in one statement.
bool Refuse(Window* dialog, const std::string& message) {
  App_MessageBox(dialog, message.c_str(), "ERROR!", 0);
  return false;
}

// The checks of OK, in their order; a refusal keeps the dialog open.
bool Accept(Window* dialog) {
  // The shown axis still has edits that exist only in the controls; storing them first lets the
  // checks below see them.
  StoreAxis(dialog);
  MotionControlConfig& c = MotionControl_Config();
  const int count = std::clamp(c.axisCount, 1, kMaxAxes);
  const auto row = static_cast<int>(plat::SendDlgItemMessage(dialog, kMcComPort, plat::kCbGetCurSel, 0, 0));
  // The list reports -1 when no row is selected.
  if (row < 0 || row >= kComPorts) return Refuse(dialog, "Invalid COM port selection.");
  const bool hw = c.hardwarePresent == 1;
  // Hardware marked as present needs at least a motor controller or an encoder board.
  if (hw && c.motorControllerPresent != 1 && c.encoderBoardPresent != 1)
    return Refuse(dialog, "Invalid motion control parameters.");
  // Only the configured axes are checked, so blank names in the records past the count do no harm.
  // Without hardware the names are not checked at all.
  if (hw)
    for (int i = 0; i < count; ++i)
      if (MotionControl_AxisRecord(i).name == '\0') return Refuse(dialog, "Motion control parameters: invalid axis name.");
  // An address is required only where it is used, with AMP drives over Ethernet. The message
  // counts axes from 1.
  if (hw && c.motorControllerPresent == 1 && c.controllerType == kControllerAmpDrives && c.ethernet == 1)
    for (int i = 0; i < count; ++i)
      if (MotionControl_AxisRecord(i).driveIpAddress[0] == '\0')
        return Refuse(dialog, plat::FormatC("%s for axis# %d.", "Invalid Drive IP Address", i + 1));
  if (hw)
    for (int i = 0; i < count; ++i) {
      const auto k = static_cast<size_t>(i);
      // Written as "not greater than 0" so that a NaN is refused along with zero and negative
      // limits. An axis whose limit is switched off may hold any value.
      if (c.axisVelocityLimitOn[k] == 1 && !(c.axisVelocityLimit[k] > 0.0f))
        return Refuse(dialog, "Velocity Limit must be greater than 0.0");
    }
  c.comPort = row + 1;
  // A negative axis means no tracking. With 2 axes, X 0 and Y 1 pass, and so does -1 for both; X 1
  // and Y 1 are refused as the same axis, and X 2 as past the count.
  const int x = MotionControl_GetOverlayTrackingAxisX(), y = MotionControl_GetOverlayTrackingAxisY();
  if (!((x < 0 || x != y) && x < c.axisCount && y < c.axisCount))
    return Refuse(dialog, "Motion Control Overlay Tracking Axes configuration error.");
  // Stays below the last check: a refusal keeps the dialog open, and dividing before it would
  // divide again at the next OK. An entry of 0.5 microns becomes 0.0000005 metres per count.
  for (int i = 0; i < count; ++i) MotionControl_AxisRecord(i).encoderResolution /= 1000000.0;
  c.emergencyStopPresent = gState.emergencyStop;
  c.emergencyStopNormallyOpen = gState.normallyOpen;
  return true;
}

// ---- Overlay Tracking Setup -------------------------------------------------------

void ShowTracking(Window* dialog) {
  // Row 0 is "N/A" and row n stands for axis n - 1, so axis -1 selects row 0 and axis 0 selects
  // row 1.
  plat::SendDlgItemMessage(dialog, kMcTrackingX, plat::kCbSetCurSel,
                           static_cast<plat::WParam>(MotionControl_GetOverlayTrackingAxisX() + 1), 0);
  if (MotionControl_Config().axisCount >= 2)
    plat::SendDlgItemMessage(dialog, kMcTrackingY, plat::kCbSetCurSel,
                             static_cast<plat::WParam>(MotionControl_GetOverlayTrackingAxisY() + 1), 0);
}

// Works on the tracking axes of the model through their getters and setters. The lists are filled
// even without hardware, but then nothing is selected, the controls are disabled and OK leaves the
// axes alone.
std::intptr_t TrackingProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  const bool hw = MotionControl_Config().hardwarePresent == 1;
  if (message == plat::kWmInitDialog) {
    for (int list : {kMcTrackingX, kMcTrackingY}) {
      plat::SendDlgItemMessage(dialog, list, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>("N/A"));
      for (int i = 0; i < std::clamp(MotionControl_Config().axisCount, 0, kMaxAxes); ++i) {
        // The string is a named variable so that its text is still alive while the message is
        // handled. An axis without a name adds a blank row, which keeps the rows in step with the
        // axis numbers.
        const std::string letter(1, MotionControl_AxisRecord(i).name);
        plat::SendDlgItemMessage(dialog, list, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(letter.c_str()));
      }
    }
    if (hw) ShowTracking(dialog);
    for (int id : {kMcTrackingXLabel, kMcTrackingX, kMcTrackingYLabel, kMcTrackingY}) Enable(dialog, id, hw);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      if (hw) {
        // The reverse of ShowTracking: row 0 gives -1, no tracking, and row 3 gives axis 2.
        MotionControl_SetOverlayTrackingAxisX(static_cast<int>(plat::SendDlgItemMessage(dialog, kMcTrackingX, plat::kCbGetCurSel, 0, 0)) - 1);
        MotionControl_SetOverlayTrackingAxisY(static_cast<int>(plat::SendDlgItemMessage(dialog, kMcTrackingY, plat::kCbGetCurSel, 0, 0)) - 1);
      }
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case kMcTrackingReset:
      // Puts the first two axes back, X on axis 0 and Y on axis 1, and then selects them in the
      // lists.
      MotionControl_SetOverlayTrackingAxisX(0);
      MotionControl_SetOverlayTrackingAxisY(1);
      ShowTracking(dialog);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

// ---- the settings dialog ------------------------------------------------------------

// A spin control's step: writes its field and shows it.
bool OnSpin(Window* dialog, int id, int step) {
  MotionControlConfig& c = MotionControl_Config();
  StageAxisRecord& a = Shown();
  // Steps the stored field, keeps it within its bounds and writes the edit to match, since the
  // control's own move is refused. The upper bound INT32_MAX - 1 leaves room for the addition: one
  // more than it still fits before the clamp.
  auto stepped = [&](int32_t& field, int low, int high, int edit) {
    field = std::clamp(field + step, low, high);
    plat::SetDlgItemInt(dialog, edit, field, true);
  };
  switch (id) {
    case kMcBoardNumberSpin: stepped(c.encoderBoardNumber, 0, INT32_MAX - 1, kMcBoardNumber); return true;
    case kMcDcForwardSpin: stepped(a.dcForwardChannel, 0, INT32_MAX - 1, kMcDcForward); return true;
    case kMcDcReverseSpin: stepped(a.dcReverseChannel, 0, INT32_MAX - 1, kMcDcReverse); return true;
    case kMcVelocityChannelSpin: stepped(a.velocityChannel, 0, INT32_MAX - 1, kMcVelocityChannel); return true;
    case kMcEncoderChannelSpin: stepped(a.encoderChannel, 0, INT32_MAX - 1, kMcEncoderChannel); return true;
    case kMcAxisCountSpin:
      stepped(c.axisCount, 1, kMaxAxes, kMcAxisCount);
      // If the shown axis has just dropped out of the count, the last remaining one is shown.
      // Going from 4 axes to 3 with index 3 on view moves to index 2.
      if (gState.axis >= c.axisCount) ShowAxisNumber(dialog, c.axisCount - 1);
      return true;
    case kMcAxisNumberSpin: {
      const int next = std::clamp(gState.axis + step, 0, std::clamp(c.axisCount, 1, kMaxAxes) - 1);
      // At either end the clamp returns the same axis, and there is nothing to store or redraw.
      if (next != gState.axis) ShowAxisNumber(dialog, next);
      return true;
    }
    default:
      return false;
  }
}

// Handles a click on a box or button and returns false for an id it does not know. Most cases
// change one field and leave the switch with break, so that the common Enabling call below brings
// the other controls into line.
bool OnCommand(Window* dialog, int id) {
  MotionControlConfig& c = MotionControl_Config();
  StageAxisRecord& a = Shown();
  const auto k = static_cast<size_t>(gState.axis);
  // Copies the state the box has after the click instead of flipping the field, so field and box
  // cannot drift apart.
  auto toggled = [&](int32_t& field) { field = Checked(dialog, id) ? 1 : 0; };
  switch (id) {
    case kMcHardwarePresent: toggled(c.hardwarePresent); break;
    // Adding a motor controller can change which encoder board kinds are possible, so the kind is
    // settled before the controls are enabled.
    case kMcMotorController: toggled(c.motorControllerPresent); EvaluateBoardKind(dialog); break;
    case kMcEthernet: toggled(c.ethernet); break;
    case kMcEmergencyStop: toggled(gState.emergencyStop); break;
    case kMcNormallyOpen:
    // Either button of the pair leads here, and the state of the first one decides the value.
    case kMcNormallyClosed: gState.normallyOpen = Checked(dialog, kMcNormallyOpen) ? 1 : 0; break;
    case kMcEncoderBoard: toggled(c.encoderBoardPresent); break;
    case kMcPciQuad04:
    case kMcUsbQuad08:
    case kMcBuiltInEncoder: c.encoderBoardKind = id - kMcPciQuad04; break;
    case kMcMotorized: toggled(a.motorized); break;
    case kMcLimitVelocity: toggled(c.axisVelocityLimitOn[k]); break;
    case kMcCanAutoFocus: toggled(a.canAutoFocus); break;
    case kMcDcMotor: toggled(a.dcMotor); break;
    case kMcVelocityControl: toggled(a.velocityControl); break;
    case kMcHasEncoder: toggled(a.hasEncoder); break;
    case kMcOverlayTracking:
      // The tracking dialog takes its axis letters from the model, so a name just typed has to be
      // stored before it opens.
      StoreAxis(dialog);
      plat::DialogBox(App_Instance(), kOverlayTrackingDialog, dialog, &TrackingProc);
      return true;
    default: {
      // The controller buttons are found through their table instead of by cases of their own. An
      // id missing there as well is not a command of this dialog.
      const ControllerRadio* radio = std::find_if(std::begin(kControllers), std::end(kControllers),
                                                  [id](const ControllerRadio& r) { return r.id == id; });
      if (radio == std::end(kControllers)) return false;
      c.controllerType = radio->type;
      EvaluateBoardKind(dialog);
    }
  }
  Enabling(dialog);
  return true;
}

std::intptr_t ConfigProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    // An unknown up-down is left to the default handling. For a known one, Enabling follows, as
    // the step may have changed the axis shown.
    if (!OnSpin(dialog, static_cast<int>(step->hdr.idFrom), Step(step))) return 0;
    Enabling(dialog);
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    // A refusal has already shown its message; the dialog then stays open with the edits in place.
    if (Accept(dialog)) plat::EndDialog(dialog, plat::kIdOk);
    return 1;
  }
  if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, plat::kIdCancel);
    return 1;
  }
  // Lets only clicks through. Change notifications from edits and lists are ignored here, as their
  // contents are read by StoreAxis and Accept.
  if (plat::HiWord(wParam) != plat::kBnClicked) return 0;
  return OnCommand(dialog, id) ? 1 : 0;
}

}  // namespace

// Returns 1 only when the dialog ended through an accepted OK. Cancel gives 0, and so does a
// dialog that could not be opened.
int MotionControlConfig_ShowDialog(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kMotionConfigDialog, owner, &ConfigProc) == plat::kIdOk ? 1 : 0;
}

void MotionControl_RegisterConfigDialogTemplates() {
  using namespace plat;
  // Makes an edit with its up-down directly at the right edge: the edit is 30 wide, so the arrows
  // start at x + 30.
  auto spin = [](int edit, int spinId, int x, int y) {
    return std::vector<DialogItem>{EditBox(edit, "", x, y, 30, 12, kEsNumber), UpDown(spinId, x + 30, y, 10, 12)};
  };
  // In each set of radio buttons the first carries kWsGroup, which separates it from the set
  // before. Without that mark, choosing a limit switch, for example, could clear the choice
  // between linear and rotary.
  std::vector<DialogItem> items = {
      CheckBox(kMcHardwarePresent, "Motion Control Hardware Present", 7, 7, 150, 10),
      CheckBox(kMcMotorController, "Motor controller present", 7, 22, 150, 10),
      RadioButton(kMcAmp, "AMP Controller", 17, 35, 140, 10, kWsGroup),
      RadioButton(kMcBrisk, "Brisk Controller", 17, 47, 140, 10),
      RadioButton(kMcLudl, "LUDL Mac 5000 Controller", 17, 59, 140, 10),
      RadioButton(kMcGalil, "GALIL DMC Controller", 17, 71, 140, 10),
      RadioButton(kMcGenericRs232, "Generic RS232 Controller", 17, 83, 140, 10),
      RadioButton(kMcNoController, "None", 17, 95, 140, 10),
      LeftText(kMcComPortLabel, "COM port:", 17, 111, 40, 10),
      ComboBox(kMcComPort, 60, 109, 50, 100),
      CheckBox(kMcEthernet, "Ethernet Communication", 17, 126, 140, 10),
      CheckBox(kMcEmergencyStop, "Emergency Stop present", 17, 140, 140, 10),
      RadioButton(kMcNormallyOpen, "Normally Open", 27, 152, 70, 10, kWsGroup),
      RadioButton(kMcNormallyClosed, "Normally Closed", 97, 152, 70, 10),
      CheckBox(kMcEncoderBoard, "Encoder quadrature hardware present", 7, 170, 160, 10),
      RadioButton(kMcPciQuad04, "PCI-QUAD04", 17, 183, 140, 10, kWsGroup),
      RadioButton(kMcUsbQuad08, "USB-QUAD08", 17, 195, 140, 10),
      RadioButton(kMcBuiltInEncoder, "Use the controller's built-in encoder hardware.", 17, 207, 160, 10),
      LeftText(-1, "Board #", 17, 223, 40, 10),
      LeftText(-1, "Number of Axes:", 7, 243, 60, 10),
      PushButton(kMcOverlayTracking, "Overlay Tracking", 7, 260, 80, 14),
      LeftText(-1, "Axis #", 190, 9, 40, 10),
      LeftText(-1, "Axis Name:", 190, 25, 50, 10),
      EditBox(kMcAxisName, "", 245, 23, 20, 12),
      RadioButton(kMcLinear, "Linear Axis", 280, 9, 70, 10, kWsGroup),
      RadioButton(kMcRotary, "Rotary Axis", 280, 21, 70, 10),
      CheckBox(kMcMotorized, "This axis is motorized", 190, 40, 150, 10),
      LeftText(-1, "Drive IP Address:", 190, 55, 65, 10),
      EditBox(kMcDriveIp, "", 258, 53, 90, 12),
      RadioButton(kMcDualLimit, "Dual Limit Switches", 190, 69, 90, 10, kWsGroup),
      RadioButton(kMcSingleLimit, "Single Limit Switch", 280, 69, 80, 10),
      RadioButton(kMcNoLimit, "No Limit Switch", 360, 69, 70, 10),
      CheckBox(kMcLimitVelocity, "Limit Axis Velocities", 190, 84, 90, 10),
      LeftText(-1, "Max Velocity: ", 285, 84, 50, 10),
      EditBox(kMcMaxVelocity, "", 335, 82, 40, 12),
      LeftText(-1, "(rev/s)", 378, 84, 30, 10),
      LeftText(-1, "Home polarity:", 190, 99, 60, 10),
      RadioButton(kMcHomePositive, "Positive direction", 250, 99, 75, 10, kWsGroup),
      RadioButton(kMcHomeNegative, "Negative direction", 325, 99, 75, 10),
      RadioButton(kMcHomeNotApplicable, "N/A", 400, 99, 30, 10),
      LeftText(-1, "TPI:", 190, 115, 20, 10),
      EditBox(kMcTpi, "", 212, 113, 60, 12),
      LeftText(-1, "Motor polarity:", 280, 115, 55, 10),
      RadioButton(kMcMotorForward, "Forward", 335, 115, 45, 10, kWsGroup),
      RadioButton(kMcMotorReverse, "Reverse", 380, 115, 45, 10),
      CheckBox(kMcCanAutoFocus, "This axis can Auto-Focus", 190, 130, 120, 10),
      CheckBox(kMcDcMotor, "This is a DC motor", 190, 145, 120, 10),
      LeftText(-1, "Channel for forward motion:", 200, 160, 100, 10),
      LeftText(-1, "Channel for reverse motion:", 200, 176, 100, 10),
      CheckBox(kMcVelocityControl, "Velocity control is available", 200, 192, 110, 10),
      LeftText(-1, "Channel no.:", 315, 192, 45, 10),
      CheckBox(kMcHasEncoder, "This axis has encoder feedback", 190, 210, 130, 10),
      LeftText(-1, "Encoder resolution\n(in microns):", 200, 223, 70, 20),
      EditBox(kMcEncoderResolution, "", 272, 225, 60, 12),
      LeftText(-1, "Encoder polarity:", 200, 246, 65, 10),
      RadioButton(kMcEncoderForward, "Forward", 270, 246, 45, 10, kWsGroup),
      RadioButton(kMcEncoderReverse, "Reverse", 315, 246, 45, 10),
      LeftText(-1, "Encoder channel #:", 200, 262, 70, 10),
      DefaultButton(kIdOk, "OK", 320, 282, 50, 14),
      PushButton(kIdCancel, "Cancel", 380, 282, 50, 14),
  };
  // Each entry gives the edit id, the up-down id and the position of the pair. They are appended
  // after the OK and Cancel buttons, so they also come later in the item order.
  for (auto [edit, spinId, x, y] : {std::tuple{kMcBoardNumber, kMcBoardNumberSpin, 60, 221},
                                    std::tuple{kMcAxisCount, kMcAxisCountSpin, 70, 241},
                                    std::tuple{kMcAxisNumber, kMcAxisNumberSpin, 230, 7},
                                    std::tuple{kMcDcForward, kMcDcForwardSpin, 305, 158},
                                    std::tuple{kMcDcReverse, kMcDcReverseSpin, 305, 174},
                                    std::tuple{kMcVelocityChannel, kMcVelocityChannelSpin, 362, 190},
                                    std::tuple{kMcEncoderChannel, kMcEncoderChannelSpin, 272, 260}})
    for (DialogItem& item : spin(edit, spinId, x, y)) items.push_back(std::move(item));
  RegisterDialogTemplate(kMotionConfigDialog, ModalDialogTemplate("Motion Control Settings", 440, 303, std::move(items)));

  DialogTemplate tracking = ModalDialogTemplate(
      "Overlay Tracking Setup", 200, 80,
      {LeftText(kMcTrackingXLabel, "Overlay's X-axis tracking on stage:", 7, 9, 125, 10),
       ComboBox(kMcTrackingX, 135, 7, 50, 100),
       LeftText(kMcTrackingYLabel, "Overlay's Y-axis tracking on stage:", 7, 27, 125, 10),
       ComboBox(kMcTrackingY, 135, 25, 50, 100),
       DefaultButton(kIdOk, "OK", 7, 58, 50, 14), PushButton(kMcTrackingReset, "Reset", 75, 58, 50, 14),
       PushButton(kIdCancel, "Cancel", 143, 58, 50, 14)});
  // Set on the finished template before it is moved into the registration, after which the local
  // object is no longer used.
  tracking.centered = true;
  RegisterDialogTemplate(kOverlayTrackingDialog, std::move(tracking));
}

}  // namespace app
