// The Color Verification step's settings dialog: the ROI and channel with
// the live average, minimum and maximum of the current image, computed by
// a colour-analysis structure the dialog keeps on the current image while
// it is open.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagesteps/color.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/color.h"
#include "nxr/drawing.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Runs the modal dialog that edits the step's colour settings, with live readings beside the
// limits. Open loads the record into one static state, puts the analysis structure on the current
// image and fills the controls. The ROI arrows, the channel buttons and the mouse hook then change
// the working ROI or channel and refresh the readings. Limits, ROI, channel and outputs reach the
// record in Store, once its checks have passed. The structure must exist before the ROI, channel
// and value calls, and it is destroyed as the dialog closes.
constexpr int kChannels[7] = {3, 0, 1, 2, 5, 6, 7};  // in the order of the radio buttons
// The first control of each test. One index t runs through this array, kColorTests and
// kColourValueGetters, so their order must stay the same. The bases are multiples of ten, and
// OnNotify relies on that to tell an arrow by its last digit.
constexpr int kTestBase[3] = {kCvAverage, kCvMinimum, kCvMaximum};

// One static instance serves the dialog procedure, the mouse hook and the preview. It outlives the
// dialog, so Open sets edit, image and outputs afresh at each showing.
struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int filling = 0;
  StepRoiEdit edit;
  OutputTriggerSettings outputs;
  ImageBuffer* image = nullptr;  // the current image carrying the colour-analysis structure
};
DialogState& S() {
  static DialogState state;
  return state;
}

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }
// An empty or non-numeric field reads as 0, because atoi reports no error.
int IntField(plat::Window* d, int id) { return std::atoi(plat::GetDlgItemText(d, id).substr(0, 256).c_str()); }
void SetText(plat::Window* d, int id, const std::string& text) {
  // Writing to an edit field raises a change command just as typing does. The flag makes OnCommand
  // drop it, so a value set by the program is not taken as user input.
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}
void ShowRoi(plat::Window* d) {
  for (int side = 0; side < 4; ++side) SetText(d, kCvRoiField + side, std::to_string(S().edit.roi[side]));
}

// The live values of the working ROI and channel, truncated to integers.
void ShowLiveValues(plat::Window* d) {
  ImageBuffer* image = S().image;
  // The analysis is run again at each call because the getters below read its results, which
  // depend on the ROI and channel last set.
  if (NXR_ColorAnalysis(image) != 0) return Box(d, "Error carrying out the Color Analysis calculations.");
  for (int t = 0; t < 3; ++t) {
    int st = 0;
    // The first getter that fails ends the loop, so the fields after it keep their previous text.
    const float value = kColourValueGetters[t].get(image, &st);
    if (st != 0) return Box(d, kColourValueGetters[t].failure);
    SetText(d, kTestBase[t] + kCvCurrent, std::to_string(static_cast<int>(value)));
  }
}

ROI Normalised(const int* roi) { return ProgTbxStep_OrderedRoi(roi); }

// The working ROI to the structure, and the values it gives.
void AnalyseRoi(plat::Window* d) {
  // The working ROI may have its sides crossed after typing or drawing, so an ordered copy goes to
  // the library and the edit itself stays as entered.
  const ROI roi = Normalised(S().edit.roi);
  if (NXR_ColorAnalysisSetROI(S().image, &roi) != 0) Box(d, "Error setting the Color Analysis ROI.");
  ShowLiveValues(d);
}

void EnableTest(plat::Window* d, int t, bool on) {
  // The test's current value is left out, so its reading stays visible when the test is off.
  for (int offset : {kCvLow, kCvHigh, kCvLowSpin, kCvHighSpin}) ProgTbxStep_EnableItem(d, kTestBase[t] + offset, on);
}

void EnableDuringDrawing(plat::Window* d, bool on) {
  // The arrows' ids follow directly on the fields' (2280-2283, then 2284-2287), so one loop covers
  // both groups.
  for (int id = kCvRoiField; id < kCvRoiSpin + 4; ++id) ProgTbxStep_EnableItem(d, id, on);
  for (int id : {static_cast<int>(kCvSet), static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel)})
    ProgTbxStep_EnableItem(d, id, on);
}

void Open(plat::Window* d) {
  const ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  const StepColorSettings& s = record.settings.color;
  // A reset step keeps its top and bottom the other way round: the same
  // rectangle, put in order before the library sees it.
  const int stored[4] = {s.regionLeft, s.regionRight, s.regionTop, s.regionBottom};
  const ROI roi = Normalised(stored);
  S().edit = StepRoiEdit{};
  S().edit.roi[kRoiLeft] = roi.left, S().edit.roi[kRoiRight] = roi.right;
  S().edit.roi[kRoiTop] = roi.top, S().edit.roi[kRoiBottom] = roi.bottom;
  // The pointer is kept because the structure belongs to this image: the later analysis calls and
  // the destroy call must be given the same one.
  S().image = App_CurrentImage();
  if (NXR_ColorAnalysisCreateStructure(S().image) != 0) Box(d, "Error creating the Color Analysis structure.");
  if (NXR_ColorAnalysisSetROI(S().image, &roi) != 0) Box(d, "Error setting the Color Analysis ROI.");
  if (NXR_ColorAnalysisSetGrayscaleVar(S().image, s.displayChannel) != 0)
    Box(d, "Error setting the Color Analysis grayscale variable.");
  // Comes after the ROI and channel are set, since the readings depend on both.
  ShowLiveValues(d);
  plat::CheckDlgButton(d, kCvDisplayResult, s.displayResult ? 1 : 0);
  for (int t = 0; t < 3; ++t) {
    const bool on = s.*kColorTests[t].enabled != 0;
    plat::CheckDlgButton(d, kTestBase[t], on ? 1 : 0);
    EnableTest(d, t, on);
    SetText(d, kTestBase[t] + kCvLow, std::to_string(s.*kColorTests[t].low));
    SetText(d, kTestBase[t] + kCvHigh, std::to_string(s.*kColorTests[t].high));
  }
  // A stored channel that is not in kChannels leaves the whole group unchecked.
  for (int i = 0; i < 7; ++i) plat::CheckDlgButton(d, kCvChannelFirst + i, kChannels[i] == s.displayChannel ? 1 : 0);
  ShowRoi(d);
  // The outputs are edited in this copy, so Cancel drops the changes and Store writes them back.
  S().outputs = ColorVerification_Outputs(record.settings);
}

int Store(plat::Window* d) {
  bool any = false;
  // A step without a test would have nothing to judge, so at least one must be on.
  for (int t = 0; t < 3; ++t) any = any || plat::IsDlgButtonChecked(d, kTestBase[t]);
  if (!any) return Box(d, "There is no test variable selected (i.e. Average, Minimum, Maximum)"), 0;
  static const char* const kRangeTexts[3] = {"The values for the allowed range of the Average are not valid.",
                                             "The values for the allowed range of the Minimum are not valid.",
                                             "The values for the allowed range of the Maximum are not valid."};
  int limits[3][2] = {};
  // The limits of switched-off tests are checked as well, since they are stored too. Reversed
  // limits are accepted and put in order: 200 and 50 are stored as 50 and 200.
  for (int t = 0; t < 3; ++t) {
    int low = IntField(d, kTestBase[t] + kCvLow), high = IntField(d, kTestBase[t] + kCvHigh);
    if (low < 0 || low > 255 || high < 0 || high > 255) return Box(d, kRangeTexts[t]), 0;
    if (low > high) std::swap(low, high);
    limits[t][0] = low, limits[t][1] = high;
  }
  const ROI roi = Normalised(S().edit.roi);
  // The size is the difference of the sides: left 10 and right 14 give 4 and are refused, while
  // right 15 gives 5 and passes. In an ordered ROI top is the larger number, hence top minus
  // bottom below.
  if (roi.right - roi.left < 5) return Box(d, "The ROI width is too small. 5"), 0;
  if (roi.top - roi.bottom < 5) return Box(d, "The ROI height is too small. 5"), 0;
  // The record is first touched here, after the last check, so a refused entry leaves it as it
  // was.
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepColorSettings& s = record.settings.color;
  s.regionLeft = roi.left, s.regionTop = roi.top, s.regionRight = roi.right, s.regionBottom = roi.bottom;
  for (int t = 0; t < 3; ++t) {
    s.*kColorTests[t].enabled = plat::IsDlgButtonChecked(d, kTestBase[t]) ? 1 : 0;
    s.*kColorTests[t].low = limits[t][0], s.*kColorTests[t].high = limits[t][1];
  }
  s.displayResult = plat::IsDlgButtonChecked(d, kCvDisplayResult) ? 1 : 0;
  // When no button is checked, displayChannel keeps its old value.
  for (int i = 0; i < 7; ++i)
    if (plat::IsDlgButtonChecked(d, kCvChannelFirst + i)) {
      s.displayChannel = kChannels[i];
      break;
    }
  ColorVerification_SetOutputs(S().outputs, record.settings);
  ProgTbxStep_WriteTaughtStagePosition(record);
  ProgTbx_Program().unsaved = 1;
  return 1;
}

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int step = ProgTbxStep_SpinStep(lParam, &id);
  if (step == 0) return 0;
  if (id >= kCvRoiSpin && id < kCvRoiSpin + 4) {
    const int side = id - kCvRoiSpin;
    // The field is read back first, so the arrow steps from the number on display.
    S().edit.roi[side] = IntField(d, kCvRoiField + side);
    ProgTbxStep_RoiSpin(S().edit, side, step, App_CurrentImage());
    ShowRoi(d);
    AnalyseRoi(d);
    Display_RefreshImage();
  } else if (id >= kCvAverage && id <= kCvMaximum + kCvHighSpin && (id % 10 == kCvLowSpin || id % 10 == kCvHighSpin)) {
    // With id 2305, the average's low arrow, the field is 2303; with 2306 it is 2304, the high
    // one. The new value stays within 0-255, so a step up from 255 changes nothing.
    const int field = id - 2;  // the arrow's field
    SetText(d, field, std::to_string(std::clamp(IntField(d, field) + step, 0, 255)));
  } else {
    return 0;
  }
  // A dialog procedure hands back the result of a notification through this slot; its own return
  // value just says that the message was handled.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  if (S().filling) return 1;
  if (id >= kCvChannelFirst && id <= kCvChannelLast) {
    // The button's position selects the library's channel number: Intensity is the fifth button,
    // so index 4 gives channel 5.
    if (NXR_ColorAnalysisSetGrayscaleVar(S().image, kChannels[id - kCvChannelFirst]) != 0)
      Box(d, "Error setting the Color Analysis grayscale variable.");
    ShowLiveValues(d);
    return 1;
  }
  for (int t = 0; t < 3; ++t)
    if (id == kTestBase[t]) return EnableTest(d, t, plat::IsDlgButtonChecked(d, id) != 0), 1;
  if (id >= kCvRoiField && id < kCvRoiField + 4) {
    if (code == plat::kEnChange) {
      const int side = id - kCvRoiField, typed = IntField(d, id);
      const int taken = ProgTbxStep_RoiTyped(S().edit, side, typed);
      // The text is rewritten just when the accepted value differs, so ordinary typing is not
      // disturbed.
      if (taken != typed) SetText(d, id, std::to_string(taken));
      Display_RefreshImage();
    }
    return 1;
  }
  switch (id) {
    case kCvRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kCvOutput: ProgTbxStep_EditOutputs(d, S().outputs); return 1;
    case kCvSet:
      // Starts the drawing with no corner taken yet. The controls stay disabled until the mouse
      // hook's last callback turns them on again, so the dialog cannot be left by OK or Cancel
      // halfway through.
      S().edit.armed = 1, S().edit.corners = 0;
      EnableDuringDrawing(d, false);
      Display_RefreshImage();
      return 1;
    case plat::kIdCancel:
    // Both cancel buttons finish without Store, so the working values are dropped.
    case kStepCancelAll: return ProgTbxStep_FinishSettingsDialog(d, id);
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = &Open;
  parts.layoutImageView = true;
  // Every way out (OK, Cancel and their "All" forms) ends here.
  parts.closing = [](plat::Window* d) {
    if (NXR_ColorAnalysisDestroyStructure(S().image) != 0) Box(d, "Error destroying the Color Analysis structure.");
  };
  // Disarming here keeps an unfinished drawing from carrying over once the dialog is gone.
  parts.closed = [](plat::Window*) { S().image = nullptr, S().edit.armed = 0; };
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

void DrawWorkingRoi(ImageBuffer* display) {
  // The rectangle is ordered here too, so the overlay matches the area that is analysed even with
  // crossed sides.
  const ROI r = Normalised(S().edit.roi);
  NXR_DrawRectangle(display, {r.left, r.bottom}, {r.right, r.top});
}

}  // namespace

int ProgTbxStep_IsColorVerificationDialogOpen() { return S().memory.open; }

StepPreview ProgTbxStep_ColorVerificationPreview() {
  return {OverlayOrder::kColorVerificationPreview, ProgTbxStep_IsColorVerificationDialogOpen, DrawWorkingRoi};
}

int ProgTbxStep_ColorVerificationMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = S().dialog;
  return ProgTbxStep_RoiDialogMouse(d, ProgTbxStep_IsColorVerificationDialogOpen(), S().edit, message, wParam, lParam,
                                    &ShowRoi, [](plat::Window* d) {
                                      // The finished rectangle is analysed first, then the
                                      // controls that Set disabled come back.
                                      AnalyseRoi(d);
                                      EnableDuringDrawing(d, true);
                                    });
}

int ProgTbxStep_ShowColorVerificationSettings(plat::Instance instance, plat::Window* owner) {
  // The call is modal and returns once the dialog has ended; its result is passed on unchanged.
  return static_cast<int>(plat::DialogBox(instance, kColorDialog, owner, &Proc));
}

void ImageSteps_RegisterColorTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {GroupBox(-1, "ROI", 6, 4, 236, 50)};
  // The handlers work out a side, channel or test from a control's distance to its first id, so
  // the helpers here are given those same first ids.
  ProgTbxStep_AddRoiFields(items, kCvRoiField, kCvRoiSpin, 12, 16);
  for (const DialogItem& item : {PushButton(kCvSet, "Set", 170, 14, 64, 13),
                                 PushButton(kCvRegistration, "Registration", 170, 32, 64, 13),
                                 GroupBox(-1, "Channel", 6, 58, 236, 40)})
    items.push_back(item);
  ProgTbxStep_AddChannelButtons(items, kCvChannelFirst, 12, 70, 4);
  items.push_back(GroupBox(-1, "Allowed range (0-255)", 6, 102, 236, 76));
  items.push_back(LeftText(-1, "Current\n value:", 76, 110, 40, 18));
  items.push_back(LeftText(-1, "Low:", 122, 114, 40, 10));
  items.push_back(LeftText(-1, "High:", 176, 114, 40, 10));
  ProgTbxStep_AddColourValueRows(items, kTestBase, 12, 130);
  for (const DialogItem& item :
       {CheckBox(kCvDisplayResult, "Display result", 12, 184, 80, 10), PushButton(kCvOutput, "Output", 170, 182, 64, 13),
        DefaultButton(kIdOk, "OK", 6, 202, 50, 14), PushButton(kIdCancel, "Cancel", 62, 202, 50, 14),
        PushButton(kStepOkAll, "OK All", 118, 202, 50, 14), PushButton(kStepCancelAll, "Cancel All", 174, 202, 56, 14)})
    items.push_back(item);
  RegisterDialogTemplate(kColorDialog, ModalDialogTemplate("Color Verification Settings", 248, 222, items));
}

}  // namespace app
