// The dialogs of correction: templates beside their procedures.
#include <algorithm>
#include <charconv>
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "correction/dead_pixel.h"
#include "correction/focus_meter.h"
#include "correction/ids.h"
#include "correction/templates.h"
#include "display/display.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Returns the notification of a spin arrow, or null for other messages. Each notification starts
// with the common header, so its code is checked before the pointer is read as the larger up-down
// structure.
const plat::NmUpDown* SpinStep(unsigned message, LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}

// The dialog writes the edit itself; the arrow's own move is refused.
void RefuseSpinMove(Window* dialog) { plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1); }

// A whole integer with optional blanks around it; false for anything else.
bool ParseInt(std::string text, int* value) {
  // Blanks and a leading plus are removed by hand since std::from_chars takes neither: " +30 "
  // gives 30. The whole rest must be used up, so "12a" fails, and so does a number too large for
  // an int.
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return false;
  text = text.substr(first, last - first + 1);
  const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), *value);
  return error == std::errc() && end == text.c_str() + text.size();
}

// Text that is no integer counts as 0, so a spin step up from an empty field gives 1.
int FieldInt(Window* dialog, int id) {
  int value = 0;
  return ParseInt(plat::GetDlgItemText(dialog, id), &value) ? value : 0;
}

// ---- dead-pixel calibration parameters ---------------------------------------------

WindowPlacement gDeadPixelPlacement;

// The edit field holds the value while the dialog is open; the threshold itself changes on OK
// alone, so Cancel has nothing to undo. Returns 1 for messages handled here and 0 to leave the
// rest to the dialog manager.
std::intptr_t DeadPixelParametersProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gDeadPixelPlacement);
    plat::SetDlgItemText(dialog, kDeadPixelThreshold, plat::FormatC("%d", DeadPixelCorrection_GetMaxChannelIntensity()));
    return 1;
  }
  if (message == plat::kWmDestroy) {
    // The window still exists during this message, so its position can still be read.
    App_RememberPlacement(dialog, gDeadPixelPlacement);
    Display_RefreshImage();
    return 0;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    // Just the sign of delta counts: below 1 adds one, otherwise one is taken off, so a faster
    // repeat with a larger delta still moves by one. From 255 a step up gives 256, which is
    // clamped back to 255.
    const int v = FieldInt(dialog, kDeadPixelThreshold) + (step->delta < 1 ? 1 : -1);
    plat::SetDlgItemText(dialog, kDeadPixelThreshold, plat::FormatC("%d", std::clamp(v, 0, 255)));
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kDeadPixelReset:
      // The same value as the start-up threshold in DeadPixelMap; the two must be changed
      // together. It reaches the threshold on OK.
      plat::SetDlgItemText(dialog, kDeadPixelThreshold, "30");
      return 1;
    case kDeadPixelHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk: {
      int value = 0;
      // The field can be typed in, so the range is tested again here. After the message the dialog
      // stays open with the text as entered.
      if (!ParseInt(plat::GetDlgItemText(dialog, kDeadPixelThreshold), &value) || value < 0 || value > 255) {
        App_MessageBox(dialog, "Invalid maximum channel intensity value.", "ERROR!", 0);
        return 1;
      }
      DeadPixelCorrection_SetMaxChannelIntensity(value);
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

// ---- focus meter settings --------------------------------------------------------------

WindowPlacement gFocusSettingsPlacement;
FocusMeterSettings gSaved;  // what Cancel restores
// Set while the settings dialog is open and null otherwise, which lets
// FocusMeter_RefreshSettingsDialog be called at any time.
Window* gFocusSettingsDialog = nullptr;

// Pairs a radio button with the code stored in FocusMeterSettings. The tables are searched by id
// or by code, so their order has no effect, but the codes must match what the focus meter expects.
struct Choice {
  int id;
  int code;
};
constexpr Choice kChannels[] = {{kFmLuminance, 3}, {kFmRed, 0},        {kFmGreen, 1},     {kFmBlue, 2},
                                {kFmIntensity, 5}, {kFmSaturation, 7}, {kFmHue, 6}};
constexpr Choice kMethods[] = {{kFmAdaptive, 2}, {kFmAverage, 0}, {kFmMaximum, 1}};

void ShowRoi(Window* dialog, const ROI& roi) {
  plat::SetDlgItemText(dialog, kFmLeft, plat::FormatC("%d", roi.left));
  plat::SetDlgItemText(dialog, kFmRight, plat::FormatC("%d", roi.right));
  plat::SetDlgItemText(dialog, kFmBottom, plat::FormatC("%d", roi.bottom));
  plat::SetDlgItemText(dialog, kFmTop, plat::FormatC("%d", roi.top));
}

// Sets each button on or off explicitly, so a previous choice is cleared. A code that is not in
// its table leaves that group with no button checked.
void CheckChoices(Window* dialog, const FocusMeterSettings& s) {
  for (const Choice& c : kMethods) plat::CheckDlgButton(dialog, c.id, c.code == s.method ? 1 : 0);
  for (const Choice& c : kChannels) plat::CheckDlgButton(dialog, c.id, c.code == s.channel ? 1 : 0);
}

// One step of a spin beside an ROI field: the value stays inside the image
// and the ROI keeps left <= right and bottom <= top by swapping.
ROI StepRoi(ROI roi, int spinId, int delta) {
  // With no image the size counts as 1 x 1, so the stepped edge is clamped to 0. With a width of
  // 640 the horizontal edges run from 0 to 639.
  ImageBuffer* image = App_CurrentImage();
  int s1 = 0, s2 = 0;
  const int width = image ? NXR_GetImageWidth(image, &s1) : 1;
  const int height = image ? NXR_GetImageHeight(image, &s2) : 1;
  const int step = delta < 1 ? 1 : -1;
  const int xMax = std::max(0, width - 1), yMax = std::max(0, height - 1);
  switch (spinId) {
    // When the edge passes its opposite the two change roles: with left and right both 100, a step
    // up gives v = 101, so left becomes 100 and right 101. The other three cases work the same way
    // for their own pair.
    case kFmLeftSpin: {
      const int v = std::clamp(roi.left + step, 0, xMax);
      if (v > roi.right) {
        roi.left = roi.right;
        roi.right = v;
      } else {
        roi.left = v;
      }
      break;
    }
    case kFmRightSpin: {
      const int v = std::clamp(roi.right + step, 0, xMax);
      if (v < roi.left) {
        roi.right = roi.left;
        roi.left = v;
      } else {
        roi.right = v;
      }
      break;
    }
    // Vertical values grow upwards, with bottom as the smaller one: bottom and top both 20,
    // stepped up at the bottom, become 20 and 21.
    case kFmBottomSpin: {
      const int v = std::clamp(roi.bottom + step, 0, yMax);
      if (v > roi.top) {
        roi.bottom = roi.top;
        roi.top = v;
      } else {
        roi.bottom = v;
      }
      break;
    }
    case kFmTopSpin: {
      const int v = std::clamp(roi.top + step, 0, yMax);
      if (v < roi.bottom) {
        roi.top = roi.bottom;
        roi.bottom = v;
      } else {
        roi.top = v;
      }
      break;
    }
    default:
      break;
  }
  return roi;
}

// The top field is also the answer for an unknown id, so a new spin needs its own case here, in
// StepRoi and in the dialog procedure.
int FieldFor(int spinId) {
  switch (spinId) {
    case kFmLeftSpin: return kFmLeft;
    case kFmRightSpin: return kFmRight;
    case kFmBottomSpin: return kFmBottom;
    default: return kFmTop;
  }
}

// Works on the live settings: each step or click is stored at once, so its effect shows while the
// dialog is open. OK therefore just checks the region, and Cancel puts back the copy taken at the
// start.
std::intptr_t FocusMeterSettingsProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gFocusSettingsPlacement);
    gFocusSettingsDialog = dialog;
    // Has to be taken before the first change, because Cancel writes this copy back as a whole.
    gSaved = FocusMeter_GetSettings();
    CheckChoices(dialog, gSaved);
    ShowRoi(dialog, gSaved.roi);
    return 1;
  }
  if (message == plat::kWmDestroy) {
    App_RememberPlacement(dialog, gFocusSettingsPlacement);
    // Cleared before the window is gone, so that a later refresh does not write to a dead handle.
    gFocusSettingsDialog = nullptr;
    return 0;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    const int spinId = static_cast<int>(step->hdr.idFrom);
    // The settings are read, changed in one part and stored whole, so the channel and the method
    // survive a change of the region.
    FocusMeterSettings s = FocusMeter_GetSettings();
    // The value stepped from is the field's text.
    ROI roi = s.roi;
    const int field = FieldInt(dialog, FieldFor(spinId));
    // One edge is taken from its field, the other three from the settings; StepRoi then compares
    // the stepped edge with its opposite.
    if (spinId == kFmLeftSpin) roi.left = field;
    if (spinId == kFmRightSpin) roi.right = field;
    if (spinId == kFmBottomSpin) roi.bottom = field;
    if (spinId == kFmTopSpin) roi.top = field;
    s.roi = StepRoi(roi, spinId, step->delta);
    FocusMeter_SetSettings(s);
    // All four fields are rewritten, since a swap in StepRoi changes the opposite edge too.
    ShowRoi(dialog, s.roi);
    RefuseSpinMove(dialog);
    Display_RefreshImage();
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  for (const Choice& c : kChannels)
    if (id == c.id) {
      FocusMeterSettings s = FocusMeter_GetSettings();
      s.channel = c.code;
      FocusMeter_SetSettings(s);
      // The new choice is stored first, then the metric is computed again for the current image,
      // so the figure changes without waiting for another frame. The method buttons below do the
      // same.
      FocusMeter_ComputeMetric(App_CurrentImage());
      FocusMeter_ShowMetric();
      return 1;
    }
  for (const Choice& c : kMethods)
    if (id == c.id) {
      FocusMeterSettings s = FocusMeter_GetSettings();
      s.method = c.code;
      FocusMeter_SetSettings(s);
      FocusMeter_ComputeMetric(App_CurrentImage());
      FocusMeter_ShowMetric();
      return 1;
    }
  switch (id) {
    case kFmSet:
      // The dialog stays open here; FocusMeter_RefreshSettingsDialog can put a region chosen
      // meanwhile into its fields.
      FocusMeter_StartRoiSetting();
      return 1;
    case kFmHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdOk: {
      const ROI roi = FocusMeter_GetSettings().roi;
      // Both differences must be at least 5: left 10 with right 14 is refused, right 15 passes. On
      // refusal the dialog stays open and the settings remain as they are.
      if (roi.right - roi.left > 4 && roi.top - roi.bottom > 4) {
        Display_RefreshImage();
        plat::EndDialog(dialog, 1);
      } else {
        App_MessageBox(dialog, "Invalid Focus Meter ROI dimensions.", "ERROR!", 0);
      }
      return 1;
    }
    case plat::kIdCancel:
      // Undoes the region, channel and method changes made since the dialog opened; the image is
      // redrawn after that, not before.
      FocusMeter_SetSettings(gSaved);
      Display_RefreshImage();
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Must run before either dialog is opened, since plat::DialogBox is given just the template's
// number. The control ids used here are the ones the procedures above test for.
void Correction_RegisterDialogTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kDeadPixelParametersDialog,
      ModalDialogTemplate(
          "Dead Pixel Correction Tool Calibration", 230, 100,
          {CenterText(-1, "Please block all light going to the camera", 7, 7, 216, 10),
           CenterText(-1, "(i.e. make it so that the image is completely black)", 7, 18, 216, 10),
           CenterText(-1, "and press OK", 7, 29, 216, 10),
           LeftText(-1, "Maximum channel intensity (0-255):", 20, 48, 120, 10),
           EditBox(kDeadPixelThreshold, "", 145, 46, 40, 12), UpDown(kDeadPixelThresholdSpin, 185, 46, 10, 12),
           DefaultButton(kIdOk, "OK", 7, 78, 50, 14), PushButton(kIdCancel, "Cancel", 63, 78, 50, 14),
           PushButton(kDeadPixelReset, "Reset", 119, 78, 50, 14), PushButton(kDeadPixelHelp, "Help", 175, 78, 48, 14)}));

  // The region fields are read-only, so their text comes from ShowRoi and not from typing.
  // kWsGroup on Luminance and on Adaptive starts a new radio group at each; without the second
  // one, the channel and method buttons would form a single group.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Region Of Interest", 7, 5, 150, 90),
      LeftText(-1, "Left:", 14, 20, 40, 10),
      EditBox(kFmLeft, "", 60, 18, 40, 12, kEsReadOnly),
      UpDown(kFmLeftSpin, 100, 18, 10, 12),
      LeftText(-1, "Right:", 14, 36, 40, 10),
      EditBox(kFmRight, "", 60, 34, 40, 12, kEsReadOnly),
      UpDown(kFmRightSpin, 100, 34, 10, 12),
      LeftText(-1, "Bottom:", 14, 52, 40, 10),
      EditBox(kFmBottom, "", 60, 50, 40, 12, kEsReadOnly),
      UpDown(kFmBottomSpin, 100, 50, 10, 12),
      LeftText(-1, "Top:", 14, 68, 40, 10),
      EditBox(kFmTop, "", 60, 66, 40, 12, kEsReadOnly),
      UpDown(kFmTopSpin, 100, 66, 10, 12),
      GroupBox(-1, "Channel", 165, 5, 80, 112),
      RadioButton(kFmLuminance, "Luminance", 172, 18, 70, 10, kWsGroup),
      RadioButton(kFmRed, "Red", 172, 31, 70, 10),
      RadioButton(kFmGreen, "Green", 172, 44, 70, 10),
      RadioButton(kFmBlue, "Blue", 172, 57, 70, 10),
      RadioButton(kFmIntensity, "Intensity", 172, 70, 70, 10),
      RadioButton(kFmHue, "Hue", 172, 83, 70, 10),
      RadioButton(kFmSaturation, "Saturation", 172, 96, 70, 10),
      GroupBox(-1, "Focus metric", 7, 100, 150, 50),
      RadioButton(kFmAdaptive, "Adaptive focus metric", 14, 112, 130, 10, kWsGroup),
      RadioButton(kFmAverage, "Average focus metric", 14, 124, 130, 10),
      RadioButton(kFmMaximum, "Maximum focus metric", 14, 136, 130, 10),
      DefaultButton(kFmSet, "Set", 115, 40, 36, 14),
      PushButton(kIdOk, "OK", 7, 158, 55, 14),
      PushButton(kIdCancel, "Cancel", 68, 158, 55, 14),
      PushButton(kFmHelp, "Help", 129, 158, 55, 14)};
  // The list is moved into the template, so items must not be used after this line.
  RegisterDialogTemplate(kFocusMeterSettingsDialog, ModalDialogTemplate("Focus Meter Settings", 252, 180, std::move(items)));
}

int DeadPixelCorrection_ShowParametersDialog(plat::Window* owner) {
  // Results other than 1 become 0, so a dialog that could not be opened is treated like Cancel and
  // the calibration stops.
  return plat::DialogBox(App_Instance(), kDeadPixelParametersDialog, owner, DeadPixelParametersProc) == 1 ? 1 : 0;
}

void FocusMeter_ShowSettingsDialog(plat::Window* owner) {
  // The result is not needed: by the time the dialog closes, its procedure has already stored or
  // restored the settings.
  plat::DialogBox(App_Instance(), kFocusMeterSettingsDialog, owner, FocusMeterSettingsProc);
}

void FocusMeter_RefreshSettingsDialog() {
  // Updates the four region fields but not the radio buttons; does nothing while the dialog is
  // closed.
  if (gFocusSettingsDialog) ShowRoi(gFocusSettingsDialog, FocusMeter_GetSettings().roi);
}

}  // namespace app
