// The dialogs of acquisition: the configuration chain of the first start,
// the PIXCI note, the format-file message, the general capture settings,
// the hardware information and the processor information. Templates beside
// their procedures.
#include <algorithm>
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/computation.h"
#include "acquisition/ids.h"
#include "acquisition/templates.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "nxr/acquisition.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Shows the modal dialogs of acquisition and registers their templates, which must happen first
// because dialogs are opened by template id. The configuration chain writes the user's choices
// straight into the acquisition state, and stops at the first dialog that does not end with 1. The
// two capture dialogs work on copies, gCapture and gSmart, which are filled before the dialog
// opens and written back on OK. Serial-port and smart-camera changes reach the device at once,
// before that OK.
std::string Text(Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
// Text that does not start with a number gives 0, and anything after the digits is ignored: "12ab"
// reads as 12. Callers that need a range must clamp or check the result.
int IntOf(Window* dialog, int id) { return std::atoi(Text(dialog, id).c_str()); }
bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) != 0; }
void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

// Gives null for anything but an arrow's request to change, so callers can use it as the test of
// an if. The code is looked at through the common header first, because lParam points to an
// up-down record only for that one notification.
const plat::NmUpDown* SpinStep(unsigned message, LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}

// The dialog writes the edit itself; the arrow's own move is refused.
void RefuseSpinMove(Window* dialog) { plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1); }

// ---- device choice -------------------------------------------------------------------

struct DeviceButton {
  int id;
  // The value that goes into deviceType. It is not always id - 100: button 103 stands for type 4,
  // 104 for type 3 and 110 for -1, so the table must be used to translate.
  int type;
  bool analog;
};
// The order OK tests the buttons in.
constexpr DeviceButton kDeviceButtons[] = {{100, 0, true},  {101, 1, false}, {102, 2, false}, {106, 6, false},
                                           {103, 4, true},  {104, 3, true},  {105, 5, true},  {107, 7, false},
                                           {108, 8, false}, {109, 9, false}, {110, -1, false}};

// Walks the whole id range, so the standard and input buttons must keep consecutive ids, with
// kStandardNtsc the lowest and kInputYc the highest.
void EnableStandardAndInput(Window* dialog, bool on) {
  for (int id = kStandardNtsc; id <= kInputYc; ++id) Enable(dialog, id, on);
}

std::intptr_t VideoAcquisitionProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    // The dialog opens on fixed defaults, not on the current state. Button 103 is an analog
    // device, which is why the standard and input buttons start enabled.
    plat::CheckRadioButton(dialog, kDeviceFirst, kDeviceLast, 103);
    plat::CheckRadioButton(dialog, kStandardNtsc, kStandardPal, kStandardNtsc);
    plat::CheckRadioButton(dialog, kInputComposite, kInputYc, kInputComposite);
    EnableStandardAndInput(dialog, true);
    plat::SetFocus(plat::GetDlgItem(dialog, 103));
    // A 0 here tells the dialog manager that the focus has already been placed; a 1 would let it
    // move the focus to its own default control.
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id >= kDeviceFirst && id <= kDeviceLast) {
    plat::CheckRadioButton(dialog, kDeviceFirst, kDeviceLast, id);
    // These four ids are the buttons marked analog in kDeviceButtons; a new analog device has to
    // be added in both places.
    EnableStandardAndInput(dialog, id == 100 || id == 103 || id == 104 || id == 105);
    return 1;
  }
  if (id == plat::kIdOk) {
    AcquisitionState& s = Acquisition_State();
    // The radio group leaves one button checked at most, so the first hit decides. With none
    // checked, deviceType keeps its earlier value.
    for (const DeviceButton& button : kDeviceButtons) {
      if (Checked(dialog, button.id)) {
        s.deviceType = button.type;
        break;
      }
    }
    s.videoStandard = Checked(dialog, kStandardPal) ? 1 : 0;
    // Composite is stored as 0, YC as 1 and RGB as 2, the numbering StartDevice relies on when it
    // picks the channel.
    s.videoInput = Checked(dialog, kInputRgb) ? 2 : Checked(dialog, kInputYc) ? 1 : 0;
    // The note opens on top of this dialog and gives 1 at once for types other than kTypePixci.
    // Exit in the note ends this dialog with 0 as well, which stops the configuration chain,
    // though the choices above are already in the state.
    plat::EndDialog(dialog, Acquisition_ShowPixciInitialMessage(dialog, s.deviceType) == 1 ? 1 : 0);
    return 1;
  }
  if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

std::intptr_t CameraCountProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    plat::SetDlgItemText(dialog, kCameraCountEdit, plat::FormatC("%d", Acquisition_State().cameraCount));
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    int n = IntOf(dialog, kCameraCountEdit);
    // A delta below 1 is the up arrow, so the count rises: 4 becomes 5, while kMaxCameras is
    // clamped back to itself. Text that reads as 0 becomes 1 either way.
    n += step->delta < 1 ? 1 : -1;
    plat::SetDlgItemText(dialog, kCameraCountEdit, plat::FormatC("%d", std::clamp(n, 1, kMaxCameras)));
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kCameraCountReset:
      plat::SetDlgItemText(dialog, kCameraCountEdit, "1");
      return 1;
    case kConfigHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk: {
      const int n = IntOf(dialog, kCameraCountEdit);
      // The edit also takes typed text, which the arrow's clamp never sees. The range matters
      // because cameraCount bounds the loops over the camera slots; a refused number leaves the
      // dialog open for another try.
      if (n < 1 || n > kMaxCameras) {
        App_MessageBox(dialog,
                       "Invalid number of cameras.\nThe number of cameras must be between 1 and 9, inclusively",
                       "ERROR!", 0);
        return 1;
      }
      Acquisition_State().cameraCount = n;
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t EnableSerialPortProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    // Opens with the port on and SV commands off, whatever the state holds; only OK writes the two
    // flags.
    plat::CheckDlgButton(dialog, kEnableSerialPort, 1);
    plat::CheckDlgButton(dialog, kSupportSvCommands, 0);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kConfigHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk:
      // This flag decides whether StartPixci configures the serial ports and whether the capture
      // settings dialog enables its serial controls.
      Acquisition_State().serialPortOn = Checked(dialog, kEnableSerialPort) ? 1 : 0;
      Acquisition_State().svCommandsOn = Checked(dialog, kSupportSvCommands) ? 1 : 0;
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t PixciNoteProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) return 1;
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kPixciContinue:
      plat::EndDialog(dialog, 1);
      return 1;
    case kPixciExit:
    case plat::kIdCancel:
      // In Win32 a null window here asks for a repaint of all windows, not just this dialog's
      // area.
      plat::InvalidateRect(nullptr, nullptr, true);
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- the format-file message ----------------------------------------------------------

std::string gFormatLines[2];
constexpr std::uintptr_t kCloseTimer = 1;

std::intptr_t FormatFileMessageProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    plat::SetDlgItemText(dialog, kFormatFileLine1, gFormatLines[0]);
    plat::SetDlgItemText(dialog, kFormatFileLine2, gFormatLines[1]);
    // The template has no button, so this timer is what closes the message, after 1.5 seconds. No
    // callback is given, so the tick arrives here as a message.
    plat::SetTimer(dialog, kCloseTimer, 1500, nullptr);
    return 1;
  }
  if (message == plat::kWmTimer && wParam == kCloseTimer) {
    // A window timer repeats until it is killed, so it is stopped before the dialog ends.
    plat::KillTimer(dialog, kCloseTimer);
    plat::EndDialog(dialog, 1);
    return 1;
  }
  return 0;
}

// ---- hardware and processor information -------------------------------------------------

WindowPlacement gHardwarePlacement, gComputationPlacement, gCapturePlacement;

// The commands of the two information dialogs: OK and Cancel close (their
// position remembered), Help opens the help file.
std::intptr_t InformationCommand(Window* dialog, int id, WindowPlacement& placement) {
  // Escape arrives as Cancel too, so the hardware dialog can be left that way although its
  // template has no Cancel button. The position is taken while the window still exists, before
  // EndDialog.
  if (id == plat::kIdOk || id == plat::kIdCancel) {
    App_RememberPlacement(dialog, placement);
    plat::EndDialog(dialog, id == plat::kIdOk ? 1 : 0);
    return 1;
  }
  if (id == kCsHelp) {
    App_ShowHelp(dialog, 0, 0);
    return 1;
  }
  return 0;
}

std::intptr_t HardwareInfoProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gHardwarePlacement);
    const int type = Acquisition_GetConfiguredDeviceType();
    plat::SetDlgItemText(dialog, kHardwareName, Acquisition_GetDeviceTypeName(type));
    plat::SetDlgItemText(dialog, kHardwareDeviceName, Acquisition_GetDirectXDeviceName(type));
    int status = 0;
    // For a type other than kTypePixci the call sets status to 100, and the field then shows
    // dashes in place of a number.
    const float clock = Acquisition_GetCameraPixelClock(type, &status);
    plat::SetDlgItemText(dialog, kHardwarePixelClock,
                         status == 0 ? plat::FormatC("%.3f %s", clock, "(MHz)")
                                     : plat::FormatC("%s %s", " - - - ", "(MHz)"));
    // The kernels' instruction set, as QN_CPU_MAX may have capped it.
    plat::SetDlgItemText(dialog, kHardwareInstructionSet, NXR_GetInstructionSetInUse());
    return 1;
  }
  return message == plat::kWmCommand ? InformationCommand(dialog, plat::LoWord(wParam), gHardwarePlacement) : 0;
}

std::intptr_t ComputationProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gComputationPlacement);
    // Both numbers were taken when the multi-processor set-up ran; the dialog only shows them and
    // has nothing to store.
    plat::SetDlgItemText(dialog, kPhysicalProcessors, plat::FormatC("%d", Computation_GetPhysicalProcessorCount()));
    plat::SetDlgItemText(dialog, kVirtualProcessors, plat::FormatC("%d", Computation_GetVirtualProcessorCount()));
    return 1;
  }
  return message == plat::kWmCommand ? InformationCommand(dialog, plat::LoWord(wParam), gComputationPlacement) : 0;
}

// ---- general capture settings ------------------------------------------------------------

// The serial-port dialog (below) changes the port at once.
bool gSerialPortChanged = false;
// Declared early because CaptureSettingsProc opens this dialog, while its body needs gCapture,
// which is defined below.
std::intptr_t SerialPortProc(Window* dialog, unsigned message, WParam wParam, LParam lParam);

// The state of one showing of the general capture dialog. Acquisition_ShowCaptureSettingsDialog
// replaces it as a whole each time, so nothing is left from an earlier showing.
struct CaptureDialog {
  int type = -1;
  // The work copy the controls write to. It reaches the real settings through
  // Acquisition_CommitCaptureSettings on OK, and Cancel simply leaves it unused.
  CaptureSettingsEdit edit;
  // Kept apart because a click on the box overwrites the value in edit; the commit is given both
  // the old and the new one.
  bool rotatedAtOpening = false;
  bool cropOnAtOpening = false;
};
CaptureDialog gCapture;

// The position in this list is the stored grayscaleIndex: Luminance is 0, Red 1, Saturation 6.
// Reordering the names would change what a stored index selects.
constexpr const char* kGrayscaleEntries[] = {"Luminance", "Red", "Green", "Blue", "Intensity", "Hue", "Saturation"};

struct CheckField {
  int id;
  // A pointer to member lets one loop serve all the boxes, both when the dialog is filled and when
  // a box is clicked.
  int CaptureSettingsEdit::*field;
};
// A check box left out of this table is neither filled at opening nor stored when clicked, since
// both steps run over these rows.
constexpr CheckField kChecks[] = {
    {kCsDistortionOn, &CaptureSettingsEdit::distortionOn},   {kCsDeadPixelOn, &CaptureSettingsEdit::deadPixelOn},
    {kCsSingleBuffer, &CaptureSettingsEdit::singleBuffer},   {kCsCropOn, &CaptureSettingsEdit::cropOn},
    {kCsFlipRotate, &CaptureSettingsEdit::flipRotate},       {kCsGrayscaleOn, &CaptureSettingsEdit::grayscaleOn},
    {kCsOptimiseGrayscale, &CaptureSettingsEdit::optimiseGrayscale}, {kCsPauseOn, &CaptureSettingsEdit::pauseOn},
    {kCsDelayOn, &CaptureSettingsEdit::firstImageDelayOn},   {kCsAveragingOn, &CaptureSettingsEdit::averagingOn},
    {kCsSharpeningOn, &CaptureSettingsEdit::sharpeningOn},   {kCsNoiseOn, &CaptureSettingsEdit::noiseReductionOn},
    {kCsAllowOutside, &CaptureSettingsEdit::allowOutside},   {kCsAddCr, &CaptureSettingsEdit::addCr},
    {kCsStartupCommandOn, &CaptureSettingsEdit::startupCommandOn}, {kCsEscapes, &CaptureSettingsEdit::escapesOn},
    {kCsRotatedCamera, &CaptureSettingsEdit::rotatedCamera},
};

// Decides from the work copy, not from the controls, so a clicked box must be stored in
// gCapture.edit before this is called.
void UpdateCaptureEnabling(Window* dialog) {
  const CaptureSettingsEdit& e = gCapture.edit;
  const int type = gCapture.type;
  int status = 0;
  const bool crop = Acquisition_SupportsLiveVideoCropping(type, &status) == 1;
  Enable(dialog, kCsFlipRotate, type == kTypeDirectX);
  Enable(dialog, kCsCropOn, crop);
  // The size fields need a device that can crop as well as the box ticked; with either one missing
  // they stay grey.
  for (int id : {kCsCropWidth, kCsCropWidthSpin, kCsCropHeight, kCsCropHeightSpin}) Enable(dialog, id, crop && e.cropOn);
  Enable(dialog, kCsSingleBuffer, Acquisition_SupportsSingleBufferCapture(type, &status) == 1);
  Enable(dialog, kCsRotatedCamera, Acquisition_SupportsRotatedCamera(type, &status) == 1);
  Enable(dialog, kCsGrayscaleList, e.grayscaleOn);
  Enable(dialog, kCsPauseMs, e.pauseOn);
  Enable(dialog, kCsDelayMs, e.firstImageDelayOn);
  Enable(dialog, kCsAveragingCount, e.averagingOn);
  Enable(dialog, kCsAveragingSpin, e.averagingOn);
  Enable(dialog, kCsSharpening, e.sharpeningOn);
  Enable(dialog, kCsNoiseRange, e.noiseReductionOn);
  // Serial controls need a kTypePixci device whose port was enabled in the configuration dialogs.
  // The start-up command fields also need their own box: with the port on and that box off, Send
  // is usable but the start-up text is not.
  const bool serial = type == kTypePixci && Acquisition_State().serialPortOn;
  for (int id : {kCsSerialSettings, kCsSendString, kCsSend, kCsAddCr, kCsSerialDelay, kCsSerialDelaySpin, kCsClearReceive,
                 kCsStartupCommandOn})
    Enable(dialog, id, serial);
  for (int id : {kCsStartupCommand, kCsEscapes, kCsSendStartupCommand}) Enable(dialog, id, serial && e.startupCommandOn);
}

void FillCaptureDialog(Window* dialog) {
  const CaptureSettingsEdit& e = gCapture.edit;
  // Any value other than 0 shows as ticked, and a later click stores exactly 0 or 1.
  for (const CheckField& check : kChecks) plat::CheckDlgButton(dialog, check.id, e.*check.field ? 1 : 0);
  plat::CheckRadioButton(dialog, kCsNearest, kCsBilinear, e.interpolation == 0 ? kCsNearest : kCsBilinear);
  plat::SetDlgItemText(dialog, kCsRefreshPeriod, plat::FormatC("%.6f", e.refreshPeriod));
  plat::SetDlgItemText(dialog, kCsAveragingCount, plat::FormatC("%d", e.averagingCount));
  plat::SetDlgItemText(dialog, kCsSharpening, plat::FormatC("%.2f", e.sharpening));
  plat::SetDlgItemText(dialog, kCsNoiseRange, plat::FormatC("%.2f", e.noiseRange));
  plat::SetDlgItemText(dialog, kCsCropWidth, plat::FormatC("%d", e.cropWidth));
  plat::SetDlgItemText(dialog, kCsCropHeight, plat::FormatC("%d", e.cropHeight));
  plat::SetDlgItemText(dialog, kCsPauseMs, plat::FormatC("%d", e.pauseMs));
  plat::SetDlgItemText(dialog, kCsDelayMs, plat::FormatC("%d", e.firstImageDelayMs));
  plat::SetDlgItemText(dialog, kCsPixciTimeout, plat::FormatC("%d", e.pixciGrabTimeoutMs));
  plat::SetDlgItemText(dialog, kCsSerialDelay, plat::FormatC("%d", e.serialDelayMs));
  plat::SetDlgItemText(dialog, kCsSendString, e.sendString);
  // Comes from the live settings because the received text is stored there directly, not in the
  // work copy.
  plat::SetDlgItemText(dialog, kCsReceiveString, Acquisition_CaptureSettings().receiveString);
  plat::SetDlgItemText(dialog, kCsStartupCommand, e.startupCommand);
  for (const char* entry : kGrayscaleEntries)
    plat::SendDlgItemMessage(dialog, kCsGrayscaleList, plat::kLbAddString, 0, reinterpret_cast<LParam>(entry));
  // The entry can be selected only once the strings are in the list, so this has to follow the
  // loop above.
  plat::SendDlgItemMessage(dialog, kCsGrayscaleList, plat::kLbSetCurSel, static_cast<WParam>(e.grayscaleIndex), 0);
}

// Reads the typed values into the work copy before OK checks them.
void ReadCaptureDialog(Window* dialog) {
  // Only typed fields are collected here. Check boxes, interpolation, the grayscale entry, the
  // averaging count and the baud rate are already in the work copy, as each was stored when the
  // user changed it.
  CaptureSettingsEdit& e = gCapture.edit;
  e.refreshPeriod = static_cast<float>(plat::AtofC(Text(dialog, kCsRefreshPeriod).c_str()));
  e.cropWidth = IntOf(dialog, kCsCropWidth);
  e.cropHeight = IntOf(dialog, kCsCropHeight);
  e.sharpening = static_cast<float>(plat::AtofC(Text(dialog, kCsSharpening).c_str()));
  e.noiseRange = static_cast<float>(plat::AtofC(Text(dialog, kCsNoiseRange).c_str()));
  e.serialDelayMs = IntOf(dialog, kCsSerialDelay);
  // Both command strings are cut to 255 characters, however much the edit holds.
  e.sendString = Text(dialog, kCsSendString).substr(0, 255);
  e.startupCommand = Text(dialog, kCsStartupCommand).substr(0, 255);
  e.pauseMs = IntOf(dialog, kCsPauseMs);
  e.firstImageDelayMs = IntOf(dialog, kCsDelayMs);
  e.pixciGrabTimeoutMs = IntOf(dialog, kCsPixciTimeout);
}

void StepCapture(Window* dialog, int spin, bool up) {
  CaptureSettingsEdit& e = gCapture.edit;
  auto step = [&](int edit, int low, int high) {
    int value = IntOf(dialog, edit);
    // Steps first and clamps afterwards. With the averaging limits 2 and 20, up from 20 gives 21
    // and is put back to 20, and down from 2 gives 1 and is put back to 2. A value below 1 is not
    // lowered further, only clamped.
    if (up) ++value;
    else if (value >= 1) --value;
    value = std::clamp(value, low, high);
    plat::SetDlgItemText(dialog, edit, plat::FormatC("%d", value));
    plat::SetFocus(plat::GetDlgItem(dialog, edit));
    return value;
  };
  // Takes the status of the native size queries, which is not looked at. A size below 1 is raised
  // to 1 by std::max, because std::clamp requires the upper limit not to be under the lower one.
  int s = 0;
  // The new number goes to the edit and to the work copy together. An arrow that is not one of the
  // four listed changes nothing.
  if (spin == kCsAveragingSpin) e.averagingCount = step(kCsAveragingCount, 2, 20);
  else if (spin == kCsSerialDelaySpin) e.serialDelayMs = step(kCsSerialDelay, 0, 1 << 30);
  else if (spin == kCsCropWidthSpin) e.cropWidth = step(kCsCropWidth, 1, std::max(1, Acquisition_GetNativeImageWidth(&s)));
  else if (spin == kCsCropHeightSpin) e.cropHeight = step(kCsCropHeight, 1, std::max(1, Acquisition_GetNativeImageHeight(&s)));
}

std::intptr_t CaptureSettingsProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gCapturePlacement);
    FillCaptureDialog(dialog);
    UpdateCaptureEnabling(dialog);
    return 1;
  }
  if (const plat::NmUpDown* spin = SpinStep(message, lParam)) {
    // The sender's id tells which arrow was pressed, and a delta below 1 means up, as in the
    // camera count dialog.
    StepCapture(dialog, static_cast<int>(spin->hdr.idFrom), spin->delta < 1);
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  CaptureSettingsEdit& e = gCapture.edit;
  // Boxes are looked up before the switch, so none of them needs a case there. The enabling is
  // redone after each click because many boxes turn other controls on or off.
  for (const CheckField& check : kChecks) {
    if (check.id == id) {
      e.*check.field = Checked(dialog, id) ? 1 : 0;
      UpdateCaptureEnabling(dialog);
      return 1;
    }
  }
  switch (id) {
    case kCsNearest:
    case kCsBilinear:
      e.interpolation = id == kCsBilinear ? 1 : 0;
      return 1;
    case kCsGrayscaleList:
      // The list sends other notifications under the same id; those are taken as handled without
      // touching the index.
      if (plat::HiWord(wParam) == plat::kLbnSelChange) {
        const auto entry = plat::SendDlgItemMessage(dialog, kCsGrayscaleList, plat::kLbGetCurSel, 0, 0);
        // With nothing selected the list answers with a negative number. The limit 7 is the number
        // of names in kGrayscaleEntries and has to grow with it.
        if (entry >= 0 && entry < 7) e.grayscaleIndex = static_cast<int>(entry);
      }
      return 1;
    case kCsSend: {
      const int type = Acquisition_GetConfiguredDeviceType();
      // Sends what is in the edit now, whether or not it has been stored. The carriage return is
      // added to the outgoing text alone, so neither the edit nor the stored string gains one.
      std::string text = Text(dialog, kCsSendString);
      if (e.addCr) text += "\r";
      if (Acquisition_CameraSerialWrite(type, text.c_str()) != 0)
        App_MessageBox(dialog, "Error sending string to Serial Port.", "ERROR!", 0);
      e.serialDelayMs = IntOf(dialog, kCsSerialDelay);
      // Gives the camera time to answer before the read. The sleep is on the dialog's own thread,
      // so the window does not react until the delay is over.
      if (e.serialDelayMs > 0) plat::Sleep(static_cast<uint32_t>(e.serialDelayMs));
      // One byte longer than the 255 the read is allowed, and zeroed, so the text ends properly
      // even with a full answer or after a failed read.
      char received[256] = {};
      if (Acquisition_CameraSerialRead(type, received, 255) != 0)
        App_MessageBox(dialog, "Error receiving string from Serial Port.", "ERROR!", 0);
      // Stored in the live settings at once, so the received text is still there at the next
      // opening, even after Cancel.
      Acquisition_CaptureSettings().receiveString = received;
      plat::SetDlgItemText(dialog, kCsReceiveString, received);
      return 1;
    }
    case kCsSerialSettings:
      // Runs as a modal dialog on top of this one and leaves the chosen rate in gCapture.edit,
      // where this dialog's OK picks it up.
      plat::DialogBox(App_Instance(), kSerialPortDialog, dialog, SerialPortProc);
      return 1;
    case kCsClearReceive:
      Acquisition_CaptureSettings().receiveString.clear();
      plat::SetDlgItemText(dialog, kCsReceiveString, "");
      return 1;
    case kCsSendStartupCommand:
      e.serialDelayMs = IntOf(dialog, kCsSerialDelay);
      // Uses the text and delay as they stand in the dialog, so a command can be tried before OK
      // stores it.
      Acquisition_SendCameraSerialString(dialog, 1, e.escapesOn, e.serialDelayMs, Text(dialog, kCsStartupCommand).c_str());
      return 1;
    case kCsHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk: {
      // The typed values must be in the work copy before the commit looks at them.
      ReadCaptureDialog(dialog);
      const std::string refusal =
          Acquisition_CommitCaptureSettings(dialog, gCapture.type, e, gCapture.rotatedAtOpening, gCapture.cropOnAtOpening);
      // A text from the commit means it refused the values. The dialog then stays open with the
      // user's entries in place, so they can be corrected.
      if (!refusal.empty()) {
        App_MessageBox(dialog, refusal.c_str(), "ERROR!", 0);
        return 1;
      }
      App_RememberPlacement(dialog, gCapturePlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      // The port was changed at once; Cancel puts the stored rate back.
      if (gSerialPortChanged)
        Acquisition_ConfigureCameraSerialPort(dialog, gCapture.type, Acquisition_CaptureSettings().baudRate);
      App_RememberPlacement(dialog, gCapturePlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- camera serial port ----------------------------------------------------------------

WindowPlacement gSerialPlacement;

std::intptr_t SerialPortProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gSerialPlacement);
    // Comes from the work copy, so a second opening shows the rate chosen in the first one, even
    // though the capture dialog has not been confirmed yet.
    plat::SetDlgItemText(dialog, kCsBaudRate, plat::FormatC("%d", gCapture.edit.baudRate));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // The new rate goes to the work copy and to the port, but not to the stored settings. That
      // keeps the old rate at hand for the capture dialog's Cancel, which looks at
      // gSerialPortChanged to see whether it must be put back.
      gCapture.edit.baudRate = IntOf(dialog, kCsBaudRate);
      Acquisition_ConfigureCameraSerialPort(dialog, Acquisition_GetConfiguredDeviceType(), gCapture.edit.baudRate);
      gSerialPortChanged = true;
      App_RememberPlacement(dialog, gSerialPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gSerialPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kCsHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// ---- smart cameras -------------------------------------------------------------------------

constexpr const char* kShutterSX1[] = {"1/15 s", "2 s", "1 s", "1/30 s", "1/60 s"};
// The first five speeds differ in order between the two models: index 0 is 1/60 s here but 1/15 s
// on the SX1. A stored shutter index therefore means something only together with its camera type.
constexpr const char* kShutterV3[] = {"1/60 s", "2 s", "1 s", "1/15 s", "1/30 s"};
// Added after the five speeds of the model, so these start at index 5: 1/100 s is 5 and 1/100000 s
// is 15.
constexpr const char* kShutterCommon[] = {"1/100 s",   "1/120 s",   "1/250 s",    "1/500 s",    "1/1000 s",  "1/2000 s",
                                          "1/4000 s",  "1/10000 s", "1/25000 s",  "1/50000 s",  "1/100000 s"};
// The position is the gamma value sent to the camera. EnableThreshold depends on binarization
// staying at 4.
constexpr const char* kGammas[] = {"off", "0.45", "2.2", "reverse", "binarization"};

// The state of one showing of the smart-camera dialog, for either model. The type selects the
// control ids, the shutter list, the remembered position and the slot in the capture settings.
struct SmartDialog {
  int type = kTypeSmartSX1;
  SmartCameraIds ids = kSmartSX1Ids;
  // A copy of the camera's stored values. Changes made in it are sent to the camera as they
  // happen, but the capture settings receive them only on OK.
  SmartCameraSettings pending;
  int distortionOn = 0, interpolation = 1;
};
SmartDialog gSmart;
// One position per model, indexed by type - kTypeSmartSX1, so the SX1 uses 0 and the V3 uses 1.
// The two type values must stay next to each other in that order.
WindowPlacement gSmartPlacement[2];

// Ties an edit, its arrow and the value behind them to one range, so that filling, stepping and
// typing all work from the same row. The ids are member pointers because each model has its own
// set.
struct SmartField {
  int SmartCameraIds::*edit;
  int SmartCameraIds::*spin;
  int SmartCameraSettings::*value;
  // Both limits are allowed values.
  int low, high;
};
// The ranges are repeated in the labels of SmartCameraTemplate, such as "Gain (0-18):", so a
// change here needs one there.
constexpr SmartField kSmartFields[] = {
    {&SmartCameraIds::clamp, &SmartCameraIds::clampSpin, &SmartCameraSettings::clamp, 0, 255},
    {&SmartCameraIds::cds, &SmartCameraIds::cdsSpin, &SmartCameraSettings::cds, 0, 63},
    {&SmartCameraIds::gain, &SmartCameraIds::gainSpin, &SmartCameraSettings::gain, 0, 18},
    {&SmartCameraIds::threshold, &SmartCameraIds::thresholdSpin, &SmartCameraSettings::threshold, 1, 1023},
};

// The camera follows every change at once.
void SendSmartValue(const SmartField& field) {
  const SmartCameraSettings& p = gSmart.pending;
  const int type = gSmart.type;
  // The row is recognised by the member it points to. Threshold has no call of its own and travels
  // with gamma in the last branch, where a new row would also end up unless it got a branch before
  // it.
  if (field.value == &SmartCameraSettings::clamp) Acquisition_SetSmartCameraClamp(type, p.clamp);
  else if (field.value == &SmartCameraSettings::cds) Acquisition_SetSmartCameraCDS(type, p.cds);
  else if (field.value == &SmartCameraSettings::gain) Acquisition_SetSmartCameraGain(type, p.gain);
  else Acquisition_SetSmartCameraGammaAndThreshold(type, p.gamma, p.threshold);
}

void EnableThreshold(Window* dialog) {
  // Entry 4 of kGammas. The threshold's label, edit and arrow are greyed for the other gamma
  // choices.
  const bool binarization = gSmart.pending.gamma == 4;
  for (int id : {gSmart.ids.thresholdLabel, gSmart.ids.threshold, gSmart.ids.thresholdSpin}) Enable(dialog, id, binarization);
}

std::intptr_t SmartCameraProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  const SmartCameraIds& ids = gSmart.ids;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gSmartPlacement[gSmart.type - kTypeSmartSX1]);
    for (const SmartField& f : kSmartFields)
      plat::SetDlgItemText(dialog, ids.*f.edit, plat::FormatC("%d", gSmart.pending.*f.value));
    // The model's own five speeds must go in before the common ones, because the list position is
    // used as the shutter value.
    for (const char* text : gSmart.type == kTypeSmartSX1 ? kShutterSX1 : kShutterV3)
      plat::SendDlgItemMessage(dialog, ids.shutter, plat::kCbAddString, 0, reinterpret_cast<LParam>(text));
    for (const char* text : kShutterCommon)
      plat::SendDlgItemMessage(dialog, ids.shutter, plat::kCbAddString, 0, reinterpret_cast<LParam>(text));
    for (const char* text : kGammas)
      plat::SendDlgItemMessage(dialog, ids.gamma, plat::kCbAddString, 0, reinterpret_cast<LParam>(text));
    // Selection is by position, so it has to wait until both lists are filled.
    plat::SendDlgItemMessage(dialog, ids.shutter, plat::kCbSetCurSel, static_cast<WParam>(gSmart.pending.shutter), 0);
    plat::SendDlgItemMessage(dialog, ids.gamma, plat::kCbSetCurSel, static_cast<WParam>(gSmart.pending.gamma), 0);
    plat::CheckDlgButton(dialog, kCsDistortionOn, gSmart.distortionOn ? 1 : 0);
    plat::CheckRadioButton(dialog, kCsNearest, kCsBilinear, gSmart.interpolation == 0 ? kCsNearest : kCsBilinear);
    EnableThreshold(dialog);
    // Live video lets the user watch the changes.
    if (!Acquisition_IsLiveVideoOn())
      if (Window* main = App_MainWindow()) plat::SendMessage(main, plat::kWmCommand, kCmdLiveVideo, 0);
    return 1;
  }
  if (const plat::NmUpDown* spin = SpinStep(message, lParam)) {
    for (const SmartField& f : kSmartFields) {
      if (static_cast<int>(spin->hdr.idFrom) != ids.*f.spin) continue;
      // A gain of 18 stepped up gives 19 and is clamped back to 18. The step starts from the text
      // in the edit, so it also brings a typed number that is out of range back within the limits.
      int value = IntOf(dialog, ids.*f.edit) + (spin->delta < 1 ? 1 : -1);
      value = std::clamp(value, f.low, f.high);
      // Stored before the edit is rewritten. Writing the text raises kEnChange, and that branch
      // then finds the value unchanged and sends nothing, so the camera gets the value once, from
      // SendSmartValue below.
      gSmart.pending.*f.value = value;
      plat::SetDlgItemText(dialog, ids.*f.edit, plat::FormatC("%d", value));
      plat::SetFocus(plat::GetDlgItem(dialog, ids.*f.edit));
      SendSmartValue(f);
    }
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  const unsigned code = plat::HiWord(wParam);
  if (code == plat::kEnChange) {
    for (const SmartField& f : kSmartFields) {
      if (id != ids.*f.edit) continue;
      std::string text = Text(dialog, id);
      const size_t first = text.find_first_not_of(" \t");
      // An edit left blank while the user retypes a number is not read as 0; the last value stays
      // in force.
      if (first == std::string::npos) return 1;
      const int value = std::atoi(text.c_str() + first);
      // Each keystroke gets here. Typing 1023 as the threshold passes through 1, 10, 102 and 1023,
      // all within range, so all four are sent. A number out of range, or one equal to the current
      // value, sends nothing.
      if (value < f.low || value > f.high || gSmart.pending.*f.value == value) return 1;
      gSmart.pending.*f.value = value;
      SendSmartValue(f);
      return 1;
    }
  }
  if (code == plat::kCbnSelChange && (id == ids.shutter || id == ids.gamma)) {
    const auto entry = plat::SendDlgItemMessage(dialog, id, plat::kCbGetCurSel, 0, 0);
    // A negative answer means that no entry is selected, which must not be stored as an index.
    if (entry < 0) return 1;
    if (id == ids.shutter) {
      gSmart.pending.shutter = static_cast<int>(entry);
      Acquisition_SetSmartCameraShutterSpeed(gSmart.type, gSmart.pending.shutter);
    } else {
      gSmart.pending.gamma = static_cast<int>(entry);
      // Gamma and threshold share one call, so the current threshold is sent again with the new
      // gamma. The threshold controls are then enabled or greyed to match.
      Acquisition_SetSmartCameraGammaAndThreshold(gSmart.type, gSmart.pending.gamma, gSmart.pending.threshold);
      EnableThreshold(dialog);
    }
    return 1;
  }
  switch (id) {
    case kCsDistortionOn:
      // Unlike the camera values, distortion and interpolation are only noted here and take effect
      // in the capture settings on OK.
      gSmart.distortionOn = Checked(dialog, id) ? 1 : 0;
      return 1;
    case kCsNearest:
    case kCsBilinear:
      gSmart.interpolation = id == kCsBilinear ? 1 : 0;
      return 1;
    case kCsHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk: {
      // The values go into this model's slot alone, so the other model keeps its own. Distortion
      // and interpolation are shared with the general capture dialog and are overwritten for both.
      CaptureSettings& c = Acquisition_CaptureSettings();
      c.distortionOn = gSmart.distortionOn;
      c.interpolation = gSmart.interpolation;
      c.smart[gSmart.type - kTypeSmartSX1] = gSmart.pending;
      App_RememberPlacement(dialog, gSmartPlacement[gSmart.type - kTypeSmartSX1]);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gSmartPlacement[gSmart.type - kTypeSmartSX1]);
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

// One layout serves both models, since the ids passed in are all that differs. The correction
// controls and Help reuse the ids of the general capture dialog, which does no harm because the
// two are separate windows.
plat::DialogTemplate SmartCameraTemplate(const SmartCameraIds& ids) {
  using namespace plat;
  return ModalDialogTemplate(
      "Image Capture Settings", 260, 190,
      {LeftText(-1, "Clamp (0-255):", 7, 9, 70, 10), EditBox(ids.clamp, "", 80, 7, 40, 12), UpDown(ids.clampSpin, 120, 7, 10, 12),
       LeftText(-1, "CDS (0-63):", 7, 25, 70, 10), EditBox(ids.cds, "", 80, 23, 40, 12), UpDown(ids.cdsSpin, 120, 23, 10, 12),
       LeftText(-1, "Gain (0-18):", 7, 41, 70, 10), EditBox(ids.gain, "", 80, 39, 40, 12), UpDown(ids.gainSpin, 120, 39, 10, 12),
       LeftText(-1, "Shutter speed:", 7, 58, 70, 10), ComboBox(ids.shutter, 80, 56, 70, 120),
       LeftText(-1, "Gamma:", 7, 75, 70, 10), ComboBox(ids.gamma, 80, 73, 70, 80),
       LeftText(ids.thresholdLabel, "Threshold (1-1023):", 7, 92, 70, 10), EditBox(ids.threshold, "", 80, 90, 40, 12),
       UpDown(ids.thresholdSpin, 120, 90, 10, 12), GroupBox(437, "Image correction", 7, 110, 170, 50),
       CheckBox(kCsDistortionOn, "Distortion correction", 14, 121, 120, 10),
       RadioButton(kCsNearest, "Nearest neighbour", 24, 133, 100, 10, kWsGroup),
       RadioButton(kCsBilinear, "Bilinear", 24, 145, 100, 10), DefaultButton(kIdOk, "OK", 190, 7, 60, 14),
       PushButton(kIdCancel, "Cancel", 190, 25, 60, 14), PushButton(kCsHelp, "Help", 190, 43, 60, 14)});
}

}  // namespace

// Builds the templates and registers each under the id that the show functions below pass to
// DialogBox. The controls are found by id, so an id changed here must also change in the dialog
// procedure.
void Acquisition_RegisterTemplates() {
  using namespace plat;
  {
    std::vector<DialogItem> items = {GroupBox(kDeviceGroup, "Video Acquisition Device", 7, 7, 200, 170)};
    const struct {
      int id;
      const char* text;
    } kRadios[] = {{100, "FlashBus MV (tm)"},
                   {101, "FlashBus MX (tm)"},
                   {102, "FlashBus DX (tm)"},
                   {103, "FlashBus Spectrim (tm)"},
                   {104, "FlashPoint 3D / 3Dx / 4XL (tm)"},
                   {105, "Xpress (tm)"},
                   {106, "DirectX video capture device"},
                   {107, "PIXCI(r) D / CL / SV4 / SV5 / SV7"},
                   {108, "Sony XCI-SX1 Smart Camera"},
                   {109, "Sony XCI-V3 Smart Camera"},
                   {110, "None"}};
    int y = 19;
    for (const auto& radio : kRadios) {
      // The group flag on the first button starts the radio group. Button 104 is greyed, so the
      // user cannot pick it, although kDeviceButtons still has a row for it.
      items.push_back(RadioButton(radio.id, radio.text, 14, y, 186, 10,
                                  (radio.id == kDeviceFirst ? kWsGroup : 0u) | (radio.id == 104 ? kWsDisabled : 0u)));
      // Rows are 13 units apart from 19 on, which puts button 106 at 97. The 22 after it makes
      // room for the note at 108, and button 107 follows at 119.
      y += radio.id == 106 ? 22 : 13;
      if (radio.id == 106) items.push_back(LeftText(-1, "(IEEE 1394 / FireWire(tm), USB 2.0, etc...)", 26, y - 11, 170, 9));
    }
    items.push_back(GroupBox(-1, "Input Standard", 215, 7, 90, 40));
    // The group flag here, and again on Composite, keeps the arrow keys inside one set of radio
    // buttons; without it the sets would run into each other.
    items.push_back(RadioButton(kStandardNtsc, "NTSC", 222, 19, 70, 10, kWsGroup));
    items.push_back(RadioButton(kStandardPal, "PAL", 222, 32, 70, 10));
    items.push_back(GroupBox(-1, "Input Type", 215, 52, 90, 54));
    items.push_back(RadioButton(kInputComposite, "Composite", 222, 64, 70, 10, kWsGroup));
    items.push_back(RadioButton(kInputYc, "YC", 222, 77, 70, 10));
    items.push_back(RadioButton(kInputRgb, "RGB", 222, 90, 70, 10));
    items.push_back(DefaultButton(kIdOk, "OK", 215, 140, 90, 14));
    items.push_back(PushButton(kIdCancel, "Cancel", 215, 160, 90, 14));
    DialogTemplate t = ModalDialogTemplate("Video Aquisition Settings", 312, 184, std::move(items));
    t.centered = true;
    RegisterDialogTemplate(kVideoAcquisitionDialog, t);
  }
  {
    DialogTemplate t = ModalDialogTemplate(
        "Quarnel(r) ZoZuza", 200, 70,
        {LeftText(-1, "Number of Cameras: ", 7, 10, 80, 10), EditBox(kCameraCountEdit, "1", 90, 8, 40, 12),
         UpDown(kCameraCountSpin, 130, 8, 10, 12), DefaultButton(kIdOk, "OK", 7, 48, 40, 14),
         PushButton(kIdCancel, "Cancel", 53, 48, 40, 14), PushButton(kCameraCountReset, "Reset", 99, 48, 40, 14),
         PushButton(kConfigHelp, "Help", 145, 48, 40, 14)});
    t.centered = true;
    RegisterDialogTemplate(kCameraCountDialog, t);
  }
  {
    DialogTemplate t = ModalDialogTemplate(
        "Quarnel(r) ZoZuza", 220, 70,
        {CheckBox(kEnableSerialPort, "Enable the framegrabber's on-board serial port", 7, 8, 200, 10),
         CheckBox(kSupportSvCommands, "Support SV commands", 7, 22, 200, 10), DefaultButton(kIdOk, "OK", 7, 48, 50, 14),
         PushButton(kIdCancel, "Cancel", 63, 48, 50, 14), PushButton(kConfigHelp, "Help", 119, 48, 50, 14)});
    t.centered = true;
    RegisterDialogTemplate(kEnableSerialPortDialog, t);
  }
  {
    const char* kLines[] = {"If, on startup, you want Quarnel(r) ZoZuza to",
                            "automatically load a PIXCI(r) D / CL format file (*.fmt)",
                            "containing the descriptionof a video state and created",
                            "with XCIP/XCAP, you need to copy that file into the",
                            "main Quarnel(r) ZoZuza directory and rename it PIXCI.fmt.",
                            "If Quarnel(r) ZoZuza doesn't detect the PIXCI.fmt",
                            "file in its directory on startup, it will simply use",
                            "the camera's default video state."};
    std::vector<DialogItem> items;
    int y = 8;
    for (const char* line : kLines) {
      items.push_back(CenterText(-1, line, 7, y, 226, 9));
      y += 10;
    }
    // The height follows the text. Eight lines of 10 units starting at 8 bring y to 88, so the
    // buttons sit at 96 and the dialog is 118 high; a further line moves everything down by
    // itself.
    items.push_back(DefaultButton(kPixciContinue, "Continue", 60, y + 8, 50, 14));
    items.push_back(PushButton(kPixciExit, "Exit", 130, y + 8, 50, 14));
    DialogTemplate t = ModalDialogTemplate("Important note:", 240, y + 30, std::move(items));
    t.centered = true;
    RegisterDialogTemplate(kPixciNoteDialog, t);
  }
  {
    DialogTemplate t = ModalDialogTemplate("", 200, 65,
                                           {CenterText(kFormatFileLine1, "", 7, 15, 186, 10),
                                            CenterText(kFormatFileLine2, "", 7, 32, 186, 20)});
    // Replaces the usual dialog style with a plain bordered popup. With no title bar there is
    // nothing to close it by, which suits a message that ends on its timer.
    t.style = kWsPopup | kWsBorder;
    t.centered = true;
    RegisterDialogTemplate(kFormatFileMessageDialog, t);
  }
  RegisterDialogTemplate(
      kHardwareInfoDialog,
      ModalDialogTemplate("Acquisition Hardware Info.:", 260, 94,
                          {LeftText(-1, "Acquisition Hardware:", 7, 8, 100, 10), LeftText(kHardwareName, "", 110, 8, 143, 10),
                           LeftText(-1, "Device Name:", 7, 22, 100, 10), LeftText(kHardwareDeviceName, "", 110, 22, 143, 10),
                           LeftText(-1, "Camera Pixel Clock Frequency:", 7, 36, 100, 10),
                           LeftText(kHardwarePixelClock, "", 110, 36, 143, 10),
                           LeftText(-1, "Image Processing Instructions:", 7, 50, 100, 10),
                           LeftText(kHardwareInstructionSet, "", 110, 50, 143, 10), DefaultButton(kIdOk, "OK", 7, 72, 50, 14),
                           PushButton(kCsHelp, "Help", 63, 72, 50, 14)}));
  RegisterDialogTemplate(
      kComputationDialog,
      ModalDialogTemplate("Processor info. / Computation Settings:", 220, 70,
                          {LeftText(14311, "Number of physical processors present:", 7, 8, 150, 10),
                           LeftText(kPhysicalProcessors, "", 160, 8, 40, 10),
                           LeftText(14313, "Number of virtual processors being used:", 7, 22, 150, 10),
                           LeftText(kVirtualProcessors, "", 160, 22, 40, 10), DefaultButton(kIdOk, "OK", 7, 48, 50, 14),
                           PushButton(kIdCancel, "Cancel", 63, 48, 50, 14), PushButton(kCsHelp, "Help", 119, 48, 50, 14)}));
  // The averaging count and the received text are read-only edits: the first changes through its
  // arrow, the second through Send and Clear. That is why ReadCaptureDialog collects neither.
  RegisterDialogTemplate(
      kCaptureSettingsDialog,
      ModalDialogTemplate(
          "Image Capture Settings", 420, 300,
          {GroupBox(437, "Image correction", 7, 7, 200, 62),
           CheckBox(kCsDistortionOn, "Distortion correction", 14, 18, 120, 10),
           RadioButton(kCsNearest, "Nearest neighbour", 24, 30, 100, 10, kWsGroup),
           RadioButton(kCsBilinear, "Bilinear", 24, 42, 100, 10),
           CheckBox(kCsDeadPixelOn, "Dead pixel correction", 14, 55, 120, 10),
           GroupBox(443, "Image Capture Mode", 7, 72, 200, 24),
           CheckBox(kCsFlipRotate, "Flip and rotate incoming video stream", 14, 82, 180, 10),
           CheckBox(kCsSingleBuffer, "Single-buffer capture", 14, 100, 120, 10),
           CheckBox(kCsCropOn, "Crop image", 14, 113, 60, 10), EditBox(kCsCropWidth, "", 80, 112, 40, 12),
           UpDown(kCsCropWidthSpin, 120, 112, 10, 12), EditBox(kCsCropHeight, "", 140, 112, 40, 12),
           UpDown(kCsCropHeightSpin, 180, 112, 10, 12),
           CheckBox(kCsRotatedCamera, "Rotated camera", 14, 128, 120, 10),
           CheckBox(kCsGrayscaleOn, "Transform to grayscale", 14, 142, 110, 10),
           ListBox(kCsGrayscaleList, 130, 140, 70, 40),
           CheckBox(kCsOptimiseGrayscale, "Optimise calculations for grayscale images", 14, 184, 190, 10),
           CheckBox(kCsPauseOn, "Insert pause on image capture state change", 14, 198, 150, 10),
           EditBox(kCsPauseMs, "", 174, 196, 31, 12),
           CheckBox(kCsDelayOn, "Insert delay to wait for 1st image in video stream", 14, 212, 157, 10),
           EditBox(kCsDelayMs, "", 174, 210, 31, 12),
           CheckBox(kCsAveragingOn, "Image averaging", 215, 8, 80, 10),
           EditBox(kCsAveragingCount, "", 300, 7, 30, 12, kEsReadOnly), UpDown(kCsAveragingSpin, 330, 7, 10, 12),
           CheckBox(kCsSharpeningOn, "Sharpening", 215, 24, 80, 10), EditBox(kCsSharpening, "", 300, 23, 40, 12),
           CheckBox(kCsNoiseOn, "Noise reduction", 215, 40, 80, 10), EditBox(kCsNoiseRange, "", 300, 39, 40, 12),
           LeftText(-1, "Live video refresh period (s):", 215, 58, 100, 10),
           EditBox(kCsRefreshPeriod, "", 320, 56, 60, 12),
           LeftText(-1, "PIXCI single-grab time-out (ms):", 215, 74, 100, 10),
           EditBox(kCsPixciTimeout, "", 320, 72, 60, 12),
           CheckBox(kCsAllowOutside, "Allow live video when working outside of the software", 215, 90, 200, 10),
           PushButton(kCsSerialSettings, "Serial Port Settings", 215, 106, 90, 14),
           EditBox(kCsSendString, "", 215, 124, 120, 12), PushButton(kCsSend, "Send", 340, 123, 40, 14),
           CheckBox(kCsAddCr, "Add CR", 383, 124, 34, 10), EditBox(kCsReceiveString, "", 215, 140, 120, 12, kEsReadOnly),
           PushButton(kCsClearReceive, "Clear", 340, 139, 40, 14), EditBox(kCsSerialDelay, "", 215, 156, 40, 12),
           UpDown(kCsSerialDelaySpin, 255, 156, 10, 12),
           CheckBox(kCsStartupCommandOn, "Apply start-up command string", 215, 174, 150, 10),
           EditBox(kCsStartupCommand, "", 215, 188, 120, 12), PushButton(kCsSendStartupCommand, "Send", 340, 187, 40, 14),
           CheckBox(kCsEscapes, "Use \\x escapes", 215, 204, 100, 10), DefaultButton(kIdOk, "OK", 215, 276, 60, 14),
           PushButton(kIdCancel, "Cancel", 285, 276, 60, 14), PushButton(kCsHelp, "Help", 355, 276, 60, 14)}));
  RegisterDialogTemplate(kSerialPortDialog,
                         ModalDialogTemplate("Camera Serial Port Settings", 200, 50,
                                             {LeftText(-1, "Baud Rate (bps):", 7, 9, 70, 10),
                                              EditBox(kCsBaudRate, "", 80, 7, 60, 12), DefaultButton(kIdOk, "OK", 7, 28, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 63, 28, 50, 14),
                                              PushButton(kCsHelp, "Help", 119, 28, 50, 14)}));
  // The same layout is registered twice, each time with the ids that SmartCameraProc will find in
  // gSmart.ids for that model.
  RegisterDialogTemplate(kSmartSX1Dialog, SmartCameraTemplate(kSmartSX1Ids));
  RegisterDialogTemplate(kSmartV3Dialog, SmartCameraTemplate(kSmartV3Ids));
}

// Returns 1 to go on and 0 to stop. Types other than kTypePixci get 1 without a dialog, and
// closing the note by anything but Continue gives 0.
int Acquisition_ShowPixciInitialMessage(plat::Window* owner, int type) {
  if (type != kTypePixci) return 1;
  return plat::DialogBox(App_Instance(), kPixciNoteDialog, owner, PixciNoteProc) == 1 ? 1 : 0;
}

int Acquisition_ShowConfigurationDialogs(plat::Window* owner) {
  // A dialog left with anything but OK ends the chain with 0 before the configuration is written.
  // What earlier dialogs put into the state stays there.
  if (plat::DialogBox(App_Instance(), kVideoAcquisitionDialog, owner, VideoAcquisitionProc) != 1) return 0;
  // Read only after the first dialog, because that is where the type is chosen, and the type
  // decides which dialogs follow.
  const int type = Acquisition_State().deviceType;
  if (Acquisition_IsMultiCameraDevice(type) &&
      plat::DialogBox(App_Instance(), kCameraCountDialog, owner, CameraCountProc) != 1)
    return 0;
  if (type == kTypePixci && plat::DialogBox(App_Instance(), kEnableSerialPortDialog, owner, EnableSerialPortProc) != 1)
    return 0;
  // DirectX is left out because its device numbers are not known yet; StartDirectX finds them when
  // it opens the cameras and writes the configuration then.
  if (type != kTypeDirectX) Acquisition_WriteVideoConfig(owner);
  return 1;
}

void Acquisition_ShowFormatFileMessage(plat::Window* owner, const char* line1, const char* line2) {
  // The procedure gets no parameters of its own, so the lines are passed through these shared
  // strings, each cut to 1023 characters. They must be set before the dialog opens, since its
  // initialisation reads them.
  gFormatLines[0] = plat::FormatC("%s", line1).substr(0, 1023);
  gFormatLines[1] = plat::FormatC("%s", line2).substr(0, 1023);
  plat::DialogBox(App_Instance(), kFormatFileMessageDialog, owner, FormatFileMessageProc);
}

void Acquisition_ShowHardwareInfoDialog() {
  plat::DialogBox(App_Instance(), kHardwareInfoDialog, App_MainWindow(), HardwareInfoProc);
}

void Computation_ShowSettingsDialog() {
  plat::DialogBox(App_Instance(), kComputationDialog, App_MainWindow(), ComputationProc);
}

void Acquisition_ShowCaptureSettingsDialog(int type, plat::Instance instance, plat::Window* owner) {
  if (type == kTypeSmartSX1 || type == kTypeSmartV3) {
    const CaptureSettings& c = Acquisition_CaptureSettings();
    // A fresh state first, so nothing carries over from an earlier showing or from the other
    // model. The type must be set before the dialog opens, as the procedure uses it from its first
    // message on.
    gSmart = SmartDialog{};
    gSmart.type = type;
    gSmart.ids = type == kTypeSmartSX1 ? kSmartSX1Ids : kSmartV3Ids;
    // The settings hold one entry per model, at the same index as gSmartPlacement: 0 for the SX1,
    // 1 for the V3.
    gSmart.pending = c.smart[type - kTypeSmartSX1];
    gSmart.distortionOn = c.distortionOn;
    gSmart.interpolation = c.interpolation;
    plat::DialogBox(instance, type == kTypeSmartSX1 ? kSmartSX1Dialog : kSmartV3Dialog, owner, SmartCameraProc);
    return;
  }
  // Must be cleared for each showing. A port change left over from an earlier one would make
  // Cancel configure the port again for no reason.
  gSerialPortChanged = false;
  gCapture = CaptureDialog{};
  gCapture.type = type;
  gCapture.edit = Acquisition_EditCaptureSettings();
  // Taken from the fresh copy before the dialog can alter it; the commit on OK receives both
  // opening values.
  gCapture.rotatedAtOpening = gCapture.edit.rotatedCamera != 0;
  gCapture.cropOnAtOpening = gCapture.edit.cropOn != 0;
  plat::DialogBox(instance, kCaptureSettingsDialog, owner, CaptureSettingsProc);
}

float Acquisition_GetCameraPixelClock(int type, int* status) {
  if (type != kTypePixci) {
    // Other types have no clock to read, so the result is 0 with a status of 100. A caller has to
    // look at the status to tell that 0 from a reading, and may pass null if it does not care.
    if (status) *status = 100;
    return 0;
  }
  return NXR_AcquisitionGetCameraPixelClockFrequency(type, status);
}

std::string Acquisition_GetDirectXDeviceName(int type) {
  char name[1024] = "";
  if (type == kTypeDirectX && NXR_AcquisitionGetDirectXCaptureDeviceName(name) == 0) {
    // Ends the text even if the library filled the whole buffer. Other device types, and a failed
    // query, fall through to the dashes below.
    name[1023] = '\0';
    return plat::FormatC("%s", name);
  }
  return " - - - ";
}

}  // namespace app
