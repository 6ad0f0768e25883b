// The two barcode steps' settings dialogs. Each edits one ROI on the main
// image ("Set" and two clicks, or the spins), which the display hub draws
// while the dialog is open; nothing reaches the record before every check
// of OK has passed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagesteps/barcodes.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/drawing.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// What both dialogs keep while open: the working ROI and outputs.
struct RoiDialog {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int filling = 0;
  StepRoiEdit edit;
  OutputTriggerSettings outputs;
  int firstField = 0, firstSpin = 0, setButton = 0;
  const int* sideOf = nullptr;  // the side each field shows, in field order
};

constexpr int kSides1d[4] = {kRoiLeft, kRoiRight, kRoiTop, kRoiBottom};
constexpr int kSides2d[4] = {kRoiLeft, kRoiRight, kRoiBottom, kRoiTop};

struct State1d : RoiDialog {
  StepBarcode1dSettings work;
};
struct State2d : RoiDialog {};

State1d& One() {
  static State1d s = [] {
    State1d st;
    st.firstField = kB1Left, st.firstSpin = kB1LeftSpin, st.setButton = kB1Set, st.sideOf = kSides1d;
    return st;
  }();
  return s;
}
State2d& Two() {
  static State2d s = [] {
    State2d st;
    st.firstField = kB2Left, st.firstSpin = kB2LeftSpin, st.setButton = kB2Set, st.sideOf = kSides2d;
    return st;
  }();
  return s;
}

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }
void SetText(RoiDialog& s, int id, const std::string& text) {
  s.filling = 1;
  plat::SetDlgItemText(s.dialog, id, text);
  s.filling = 0;
}
std::string Field(plat::Window* d, int id) { return plat::GetDlgItemText(d, id).substr(0, 256); }

void ShowRoi(RoiDialog& s) {
  for (int i = 0; i < 4; ++i) SetText(s, s.firstField + i, std::to_string(s.edit.roi[s.sideOf[i]]));
}

void LoadRoi(RoiDialog& s, int left, int right, int top, int bottom) {
  s.edit = StepRoiEdit{};
  s.edit.roi[kRoiLeft] = left, s.edit.roi[kRoiRight] = right, s.edit.roi[kRoiTop] = top, s.edit.roi[kRoiBottom] = bottom;
  ShowRoi(s);
}

// While the ROI is being drawn its fields and spins, OK, Cancel and "Set" wait.
void EnableDuringDrawing(RoiDialog& s, bool on) {
  for (int i = 0; i < 4; ++i) ProgTbxStep_EnableItem(s.dialog, s.firstField + i, on), ProgTbxStep_EnableItem(s.dialog, s.firstSpin + i, on);
  for (int id : {s.setButton, static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel)}) ProgTbxStep_EnableItem(s.dialog, id, on);
}

// Puts the working ROI in order and checks its size; 0 after the message.
int CheckRoi(RoiDialog& s) {
  int* r = s.edit.roi;
  if (r[kRoiRight] < r[kRoiLeft]) std::swap(r[kRoiLeft], r[kRoiRight]);
  if (r[kRoiTop] < r[kRoiBottom]) std::swap(r[kRoiTop], r[kRoiBottom]);
  ShowRoi(s);
  char text[64];
  if (r[kRoiRight] - r[kRoiLeft] < 5) {
    std::snprintf(text, sizeof text, "%s %d", "The ROI width is too small.", 5);
    return Box(s.dialog, text), 0;
  }
  if (r[kRoiTop] - r[kRoiBottom] < 5) {
    std::snprintf(text, sizeof text, "%s %d", "The ROI height is too small.", 5);
    return Box(s.dialog, text), 0;
  }
  return 1;
}

// The ROI's spins, "Set", "Registration" and "Output"; 1 when `id` was one.
int RoiCommand(RoiDialog& s, int id, int registration, int output) {
  if (id == s.setButton) {
    s.edit.armed = 1, s.edit.corners = 0;
    EnableDuringDrawing(s, false);
    Display_RefreshImage();
    return 1;
  }
  if (id == registration) return ProgTbxStep_EditRegistration(s.dialog, ProgTbxStep_SettingsRecord()), 1;
  if (id == output) return ProgTbxStep_EditOutputs(s.dialog, s.outputs), 1;
  return 0;
}

int RoiSpin(RoiDialog& s, int id, int step) {
  if (id < s.firstSpin || id >= s.firstSpin + 4) return 0;
  if (ProgTbxStep_RoiSpin(s.edit, s.sideOf[id - s.firstSpin], step, App_CurrentImage())) {
    ShowRoi(s);
    Display_RefreshImage();
  }
  return 1;
}

void Place(RoiDialog& s, plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, s.memory);
  s.dialog = d;
}

void Forget(RoiDialog& s, plat::Window* d) {
  ProgTbxStep_ForgetSettingsDialog(d, s.memory);
  s.dialog = nullptr, s.edit.armed = 0;
  Display_RefreshImage();
}

int MouseHook(RoiDialog& s, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (!s.memory.open || s.dialog == nullptr) return 0;
  if (!ProgTbxStep_RoiEditMouse(s.edit, message, wParam, lParam)) return 0;
  if (message == plat::kWmLButtonDown) ShowRoi(s);
  if (!s.edit.armed) EnableDuringDrawing(s, true);
  return 1;
}

void DrawRoi(const RoiDialog& s, ImageBuffer* display) {
  const int* r = s.edit.roi;
  NXR_DrawRectangle(display, {std::max(r[kRoiLeft], r[kRoiRight]), std::max(r[kRoiTop], r[kRoiBottom])},
                    {std::min(r[kRoiLeft], r[kRoiRight]), std::min(r[kRoiTop], r[kRoiBottom])});
}

std::intptr_t Finish(plat::Window* d, int id, int (*store)(plat::Window*)) {
  if (id == plat::kIdCancel || id == kStepCancelAll) return ProgTbxStep_FinishSettingsDialog(d, id);
  return ProgTbxStep_FinishSettingsDialog(d, id, store);
}

void WriteRoi(const RoiDialog& s, std::int32_t& left, std::int32_t& right, std::int32_t& top, std::int32_t& bottom) {
  left = s.edit.roi[kRoiLeft], right = s.edit.roi[kRoiRight], top = s.edit.roi[kRoiTop], bottom = s.edit.roi[kRoiBottom];
}

// ---- 1D -------------------------------------------------------------------------

void Enable1d(plat::Window* d) {
  const StepBarcode1dSettings& w = One().work;
  for (int id = kB1LengthLabel; id <= kB1LengthSpin; ++id) ProgTbxStep_EnableItem(d, id, w.fixedStringLength != 0);
  for (int id = kB1MagnitudeLabel; id <= kB1Magnitude; ++id) ProgTbxStep_EnableItem(d, id, w.carryOutLocationCalculations != 0);
  ProgTbxStep_EnableItem(d, kB1FullAscii, w.n1dBarcodeSetting1 == 1);
  ProgTbxStep_EnableItem(d, kB1Code39 + 1, false);
  ProgTbxStep_EnableItem(d, kB1Code39 + 2, false);
}

void CheckSymbology(plat::Window* d, int symbology) {
  for (int i = 0; i < 4; ++i) plat::CheckDlgButton(d, kB1Interleaved + i, i == symbology ? 1 : 0);
}

void Show1d(plat::Window* d) {
  State1d& s = One();
  const ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  const StepBarcode1dSettings& r = record.settings.barcode1d;
  s.work = r;
  LoadRoi(s, r.regionLeft, r.regionRight, r.regionTop, r.regionBottom);
  CheckSymbology(d, r.n1dBarcodeSetting1);
  plat::CheckDlgButton(d, kB1FixedLength, r.fixedStringLength ? 1 : 0);
  SetText(s, kB1Length, std::to_string(r.fixedStringLength2));
  plat::CheckDlgButton(d, kB1FullAscii, r.n1dBarcodeSetting5 ? 1 : 0);
  plat::CheckDlgButton(d, kB1DisplayResult, r.displayResult ? 1 : 0);
  s.outputs = Barcode1d_Outputs(record.settings);
  plat::CheckDlgButton(d, kB1Locate, r.carryOutLocationCalculations ? 1 : 0);
  SetText(s, kB1Magnitude, ProgTbxStep_FormatNumber("%.3f", r.carryOutMagnitudeThreshold));
  SetText(s, kB1MinimumScore, ProgTbxStep_FormatNumber("%.1f", r.carryOutBarcodeParameter));
  Enable1d(d);
}

int Store1d(plat::Window* d) {
  State1d& s = One();
  const double magnitude = std::atof(Field(d, kB1Magnitude).c_str());
  if (magnitude < 0.0 || magnitude > 1.0) return Box(d, "Invalid minimum edge magnitude."), 0;
  const int length = std::atoi(Field(d, kB1Length).c_str());
  if (length < 1) return Box(d, "Invalid Interleaved 2 of 5 string length"), 0;
  if (!CheckRoi(s)) return 0;
  const double score = std::atof(Field(d, kB1MinimumScore).c_str());
  if (score < 0.0 || score > 100.0) return Box(d, "Invalid minimum score."), 0;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepBarcode1dSettings& r = record.settings.barcode1d;
  const StepBarcode1dSettings& w = s.work;
  WriteRoi(s, r.regionLeft, r.regionRight, r.regionTop, r.regionBottom);
  r.displayResult = plat::IsDlgButtonChecked(d, kB1DisplayResult) ? 1 : 0;
  r.n1dBarcodeSetting1 = w.n1dBarcodeSetting1;
  r.fixedStringLength = w.fixedStringLength, r.fixedStringLength2 = length;
  r.n1dBarcodeSetting5 = w.n1dBarcodeSetting5;
  Barcode1d_SetOutputs(s.outputs, record.settings);
  r.carryOutLocationCalculations = w.carryOutLocationCalculations;
  r.carryOutMagnitudeThreshold = static_cast<float>(magnitude);
  r.carryOutBarcodeParameter = static_cast<float>(score);
  ProgTbxStep_WriteTaughtStagePosition(record);
  ProgTbx_Program().unsaved = 1;
  return 1;
}

std::intptr_t Command1d(plat::Window* d, int id) {
  State1d& s = One();
  if (s.filling) return 1;
  StepBarcode1dSettings& w = s.work;
  if (id >= kB1Interleaved && id < kB1Interleaved + 4) {
    w.n1dBarcodeSetting1 = id - kB1Interleaved;
    CheckSymbology(d, w.n1dBarcodeSetting1);
    Enable1d(d);
    return 1;
  }
  switch (id) {
    case kB1FixedLength: w.fixedStringLength = w.fixedStringLength ? 0 : 1, Enable1d(d); return 1;
    case kB1Locate: w.carryOutLocationCalculations = w.carryOutLocationCalculations ? 0 : 1, Enable1d(d); return 1;
    case kB1FullAscii: w.n1dBarcodeSetting5 = w.n1dBarcodeSetting5 ? 0 : 1; return 1;
    default: return RoiCommand(s, id, kB1Registration, kB1Output) ? 1 : Finish(d, id, Store1d);
  }
}

std::intptr_t Proc1d(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Place(One(), d);
      Show1d(d);
      Display_RefreshImage();
      return 1;
    case plat::kWmDestroy: Forget(One(), d); return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0) return 0;
      if (id == kB1LengthSpin) {
        const int length = std::max(std::atoi(Field(d, kB1Length).c_str()) + step, 1);
        SetText(One(), kB1Length, std::to_string(length));
      } else if (!RoiSpin(One(), id, step)) {
        return 0;
      }
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: return Command1d(d, plat::LoWord(wParam));
    default: return 0;
  }
}

// ---- 2D -------------------------------------------------------------------------

void Show2d(plat::Window* d) {
  State2d& s = Two();
  const ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  const StepBarcode2dSettings& r = record.settings.barcode2d;
  LoadRoi(s, r.regionLeft, r.regionRight, r.regionTop, r.regionBottom);
  plat::CheckDlgButton(d, kB2DisplayResult, r.displayResult ? 1 : 0);
  s.outputs = Barcode2d_Outputs(record.settings);
  SetText(s, kB2Threshold, std::to_string(r.n2dBarcodeThreshold));
}

int Store2d(plat::Window* d) {
  State2d& s = Two();
  if (!CheckRoi(s)) return 0;
  // Read as a number and truncated, so "12.7" is 12 and "-1" is refused.
  const double typed = std::atof(Field(d, kB2Threshold).c_str());
  if (!(typed > -1.0 && typed < 256.0)) return Box(d, "Invalid threshold value."), 0;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepBarcode2dSettings& r = record.settings.barcode2d;
  WriteRoi(s, r.regionLeft, r.regionRight, r.regionTop, r.regionBottom);
  r.displayResult = plat::IsDlgButtonChecked(d, kB2DisplayResult) ? 1 : 0;
  Barcode2d_SetOutputs(s.outputs, record.settings);
  r.n2dBarcodeThreshold = static_cast<int>(typed);
  ProgTbxStep_WriteTaughtStagePosition(record);
  ProgTbx_Program().unsaved = 1;
  return 1;
}

std::intptr_t Proc2d(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Place(Two(), d);
      Show2d(d);
      Display_RefreshImage();
      return 1;
    case plat::kWmDestroy: Forget(Two(), d); return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0) return 0;
      if (id == kB2ThresholdSpin) {
        const int value = std::clamp(std::atoi(Field(d, kB2Threshold).c_str()) + step, 0, 255);
        SetText(Two(), kB2Threshold, std::to_string(value));
        plat::SetFocus(plat::GetDlgItem(d, kB2Threshold));
      } else if (!RoiSpin(Two(), id, step)) {
        return 0;
      }
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: {
      const int id = plat::LoWord(wParam);
      if (Two().filling) return 1;
      return RoiCommand(Two(), id, kB2Registration, kB2Output) ? 1 : Finish(d, id, Store2d);
    }
    default: return 0;
  }
}

}  // namespace

int ProgTbxStep_Is1DBarcodeDialogOpen() { return One().memory.open; }
int ProgTbxStep_Is2DBarcodeDialogOpen() { return Two().memory.open; }

StepPreview ProgTbxStep_1DBarcodePreview() {
  return {OverlayOrder::kBarcode1DPreview, ProgTbxStep_Is1DBarcodeDialogOpen, [](ImageBuffer* display) { DrawRoi(One(), display); }};
}
StepPreview ProgTbxStep_2DBarcodePreview() {
  return {OverlayOrder::kBarcode2DPreview, ProgTbxStep_Is2DBarcodeDialogOpen, [](ImageBuffer* display) { DrawRoi(Two(), display); }};
}

int ProgTbxStep_1DBarcodeMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return MouseHook(One(), message, wParam, lParam);
}
int ProgTbxStep_2DBarcodeMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return MouseHook(Two(), message, wParam, lParam);
}

int ProgTbxStep_Show1DBarcodeSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kBarcode1dDialog, owner, &Proc1d));
}
int ProgTbxStep_Show2DBarcodeSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kBarcode2dDialog, owner, &Proc2d));
}

namespace {

// The "ROI" group: four sides with their spins, "Set" and "Registration".
void RoiGroup(std::vector<plat::DialogItem>& items, int firstField, int firstSpin, const char* const sides[4], int set,
              int registration) {
  using namespace plat;
  items.push_back(GroupBox(-1, "ROI", 6, 4, 236, 50));
  for (int i = 0; i < 4; ++i) {
    const int x = 12 + 76 * (i % 2), y = 16 + 18 * (i / 2);
    for (const DialogItem& item : {LeftText(-1, sides[i], x, y + 2, 28, 10), EditBox(firstField + i, "", x + 30, y, 32, 12, kEsReadOnly),
                                   UpDown(firstSpin + i, x + 62, y, 10, 12)})
      items.push_back(item);
  }
  items.push_back(PushButton(set, "Set", 170, 12, 64, 13));
  items.push_back(PushButton(registration, "Registration", 170, 30, 64, 13));
}

void EndButtons(std::vector<plat::DialogItem>& items, int y) {
  using namespace plat;
  for (const DialogItem& item : {DefaultButton(kIdOk, "OK", 6, y, 50, 14), PushButton(kIdCancel, "Cancel", 62, y, 50, 14),
                                 PushButton(kStepOkAll, "OK All", 118, y, 50, 14),
                                 PushButton(kStepCancelAll, "Cancel All", 174, y, 56, 14)})
    items.push_back(item);
}

}  // namespace

void ImageSteps_RegisterBarcodeTemplates() {
  using namespace plat;
  std::vector<DialogItem> one;
  const char* const sides1d[4] = {"Left:", "Right:", "Top:", "Bottom:"};
  RoiGroup(one, kB1Left, kB1LeftSpin, sides1d, kB1Set, kB1Registration);
  const char* const symbologies[4] = {"Interleaved 2 of 5", "Code 39", "Code 128", "UCC-128"};
  one.push_back(GroupBox(-1, "Symbology and parameters", 6, 58, 236, 120));
  for (int i = 0; i < 4; ++i)
    one.push_back(RadioButton(kB1Interleaved + i, symbologies[i], 12 + 110 * (i % 2), 70 + 12 * (i / 2), 100, 10,
                              i == 0 ? kWsGroup : 0));
  for (const DialogItem& item : {
           CheckBox(kB1FullAscii, "Full ASCII mode", 12, 96, 100, 10),
           CheckBox(kB1FixedLength, "Fixed string length", 12, 110, 100, 10),
           LeftText(kB1LengthLabel, "String length:", 122, 110, 56, 10), EditBox(kB1Length, "", 180, 108, 30, 12, kEsNumber),
           UpDown(kB1LengthSpin, 210, 108, 10, 12),
           CheckBox(kB1Locate, "Carry out location calculations", 12, 126, 140, 10),
           LeftText(kB1MagnitudeLabel, "Minimum edge", 22, 140, 100, 10),
           LeftText(kB1MagnitudeLabel + 1, "magnitude (0.0 - 1.0):", 22, 150, 100, 10),
           EditBox(kB1Magnitude, "", 124, 144, 40, 12),
           LeftText(-1, "Minimum score (0 - 100):", 12, 164, 100, 10), EditBox(kB1MinimumScore, "", 124, 162, 40, 12),
           CheckBox(kB1DisplayResult, "Display result", 6, 184, 70, 10), PushButton(kB1Output, "Output", 80, 182, 50, 13)})
    one.push_back(item);
  EndButtons(one, 202);
  RegisterDialogTemplate(kBarcode1dDialog, ModalDialogTemplate("1D Barcode Settings", 248, 222, one));

  std::vector<DialogItem> two;
  const char* const sides2d[4] = {"Left:", "Right:", "Bottom:", "Top:"};
  RoiGroup(two, kB2Left, kB2LeftSpin, sides2d, kB2Set, kB2Registration);
  for (const DialogItem& item : {
           LeftText(kB2ThresholdLabel, "Threshold (0-255):", 12, 62, 70, 10), EditBox(kB2Threshold, "", 84, 60, 32, 12),
           UpDown(kB2ThresholdSpin, 116, 60, 10, 12), CheckBox(kB2DisplayResult, "Display result", 12, 80, 70, 10),
           PushButton(kB2Output, "Output", 90, 78, 50, 13)})
    two.push_back(item);
  EndButtons(two, 100);
  RegisterDialogTemplate(kBarcode2dDialog, ModalDialogTemplate("2D Barcode Settings", 248, 120, two));
}

}  // namespace app
