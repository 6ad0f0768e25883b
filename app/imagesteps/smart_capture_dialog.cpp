// The Smart Capture settings dialog: the step's tests one at a time, each
// with its ROI or line edited on the main image and the live colour values
// and focus metric of a private copy of the current image. A test change
// saves the test shown; the number of tests is written at once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/focus_meter.h"
#include "display/display.h"
#include "imagesteps/ids_smart_capture.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/smart_capture.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/color.h"
#include "nxr/drawing.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kChannels[7] = {3, 0, 1, 2, 5, 6, 7};  // in the order of the radio buttons
constexpr int kValueBase[3] = {kScAverage, kScMinimum, kScMaximum};
constexpr int kLineFields[4] = {kScStartX, kScStartY, kScEndX, kScEndY};
constexpr int kMetricButtons[3] = {kScAverageMetric, kScMaximumMetric, kScAdaptiveMetric};  // by metric

using Field = std::array<std::int32_t, 100> StepCaptureSettings::*;
struct ValueFields {
  Field on, low, high;
};
constexpr ValueFields kValues[3] = {
    {&StepCaptureSettings::regionAverageTestEnabled, &StepCaptureSettings::averageLowLimit,
     &StepCaptureSettings::averageHighLimit},
    {&StepCaptureSettings::regionMinimumTestEnabled, &StepCaptureSettings::minimumLowLimit,
     &StepCaptureSettings::minimumHighLimit},
    {&StepCaptureSettings::regionMaximumTestEnabled, &StepCaptureSettings::maximumLowLimit,
     &StepCaptureSettings::maximumHighLimit}};

// The line being drawn: the first click places both ends, moves and the
// second click the end.
struct LineEdit {
  int armed = 0;
  int points = 0;
  NXR_POINT_2Di start{}, end{};
};

struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int filling = 0;
  int test = 0;  // 0-based
  int type = 0;
  StepRoiEdit roi;
  LineEdit line;
  ImageBuffer* copy = nullptr;  // the current image as it was at the opening, with both structures
};
DialogState& S() {
  static DialogState state;
  return state;
}

StepCaptureSettings& Record() { return ProgTbxStep_SettingsRecord().settings.capture; }

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }
std::string Text(plat::Window* d, int id) { return plat::GetDlgItemText(d, id).substr(0, 256); }
int IntField(plat::Window* d, int id) { return std::atoi(Text(d, id).c_str()); }
double NumberField(plat::Window* d, int id) { return std::atof(Text(d, id).c_str()); }
bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked; }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void SetText(plat::Window* d, int id, const std::string& text) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(d, id)) plat::EnableWindow(c, on);
}

ROI Normalised(const int* roi) { return ProgTbxStep_OrderedRoi(roi); }

int ChannelShown(plat::Window* d) {
  for (int i = 0; i < 7; ++i)
    if (Checked(d, kScChannelFirst + i)) return kChannels[i];
  return 3;
}
int MetricShown(plat::Window* d) {
  for (int m = 0; m < 3; ++m)
    if (Checked(d, kMetricButtons[m])) return m;
  return 0;
}
int TypeShown(plat::Window* d) { return Checked(d, kScTypeFocus) ? 1 : Checked(d, kScTypeEdge) ? 2 : 0; }

// ---- the image copy and its live values ----------------------------------------------

void ShowLiveValues(plat::Window* d) {
  ImageBuffer* image = S().copy;
  if (NXR_ColorAnalysis(image) != 0) {
    Box(d, "Error carrying out the Color Analysis calculations.");
  } else {
    for (int v = 0; v < 3; ++v) {
      int st = 0;
      const float value = kColourValueGetters[v].get(image, &st);
      if (st != 0) {
        Box(d, kColourValueGetters[v].failure);
        break;
      }
      SetText(d, kValueBase[v] + kScCurrent, std::to_string(static_cast<int>(value)));
    }
  }
  int st = 0;
  const float metric = NXR_AutoFocusComputeMetric(image, &st);
  if (st != 0) return Box(d, "Error computing focus metric.");
  SetText(d, kScFocusMetricValue, Format("%.2f", metric));
}

void SetCopyRoi(plat::Window* d) {
  const ROI roi = Normalised(S().roi.roi);
  if (NXR_ColorAnalysisSetROI(S().copy, &roi) != 0) Box(d, "Error setting the Color Analysis ROI.");
  if (NXR_AutoFocusSetROI(S().copy, &roi) != 0) Box(d, "Error setting the AutoFocus ROI.");
}
void SetCopyChannel(plat::Window* d, int channel) {
  if (NXR_ColorAnalysisSetGrayscaleVar(S().copy, channel) != 0)
    Box(d, "Error setting the Color Analysis grayscale variable.");
  if (NXR_AutoFocusSetGrayscaleVar(S().copy, channel) != 0) Box(d, "Error setting the AutoFocus grayscale variable.");
}
void SetCopyMetric(plat::Window* d, int metric) {
  if (NXR_AutoFocusSetParams(S().copy, AutoFocusParams{0, metric}) != 0) Box(d, "Error setting AutoFocus parameters.");
}

bool MakeCopy(plat::Window* d) {
  int st = 0;
  S().copy = NXR_CreateCompatibleImageBuffer(App_CurrentImage(), &st);
  if (S().copy == nullptr || st != 0) {
    if (S().copy != nullptr) NXR_DestroyImageBuffer(S().copy);
    S().copy = nullptr;
    Box(d, "Error creating compatible image buffer.");
    return false;
  }
  if (NXR_CopyImage(S().copy, App_CurrentImage()) != 0) Box(d, "Error copying image.");
  if (NXR_ColorAnalysisCreateStructure(S().copy) != 0) Box(d, "Error creating the Color Analysis structure.");
  if (NXR_AutoFocusCreateStructure(S().copy) != 0) Box(d, "Error creating the AutoFocus structure.");
  return true;
}

void DestroyCopy(plat::Window* d) {
  if (S().copy == nullptr) return;
  if (NXR_ColorAnalysisDestroyStructure(S().copy) != 0) Box(d, "Error destroying the Color Analysis structure.");
  if (NXR_AutoFocusDestroyStructure(S().copy) != 0) Box(d, "Error destroying the AutoFocus structure.");
  if (NXR_DestroyImageBuffer(S().copy) != 0) Box(d, "Error destroying duplicate image buffer.");
  S().copy = nullptr;
}

// ---- showing a test --------------------------------------------------------------------

void ShowRoi(plat::Window* d) {
  for (int side = 0; side < 4; ++side) SetText(d, kScRoiField + side, std::to_string(S().roi.roi[side]));
}
void ShowLine(plat::Window* d) {
  const LineEdit& l = S().line;
  const int values[4] = {l.start.x, l.start.y, l.end.x, l.end.y};
  for (int i = 0; i < 4; ++i) SetText(d, kLineFields[i], std::to_string(values[i]));
}

void ShowEnabling(plat::Window* d) {
  const int type = TypeShown(d);
  const bool colour = type == kSmartColourTest, focus = type == kSmartFocusTest, edge = type == kSmartRecedingEdgeTest;
  for (int side = 0; side < 4; ++side) Enable(d, {kScRoiField + side, kScRoiSpin + side}, !edge);
  Enable(d, {kScSetRoi}, !edge);
  for (int v = 0; v < 3; ++v) {
    const int base = kValueBase[v];
    Enable(d, {base, base + kScCurrent}, colour);
    Enable(d, {base + kScLow, base + kScHigh, base + kScLowSpin, base + kScHighSpin}, colour && Checked(d, base));
  }
  Enable(d, {kScFocusMetricValue, kScThreshold, kScAcceptAbove, kScAcceptBelow, kScAverageMetric, kScMaximumMetric,
             kScAdaptiveMetric},
         focus);
  for (int id : kLineFields) Enable(d, {id, id + 1}, edge);
  Enable(d, {kScSetLine, kScEdgeMagnitude, kScEdgeMagnitudeSpin, kScLightToDark, kScDarkToLight, kScRecess,
             kScRecessSpin},
         edge);
}

void ShowTest(plat::Window* d) {
  const StepCaptureSettings& c = Record();
  const int t = S().test;
  const auto i = static_cast<size_t>(t);
  SetText(d, kScTestCount, std::to_string(SmartCapture_TestCount(c)));
  SetText(d, kScTestNumber, std::to_string(t + 1));
  const int stored[4] = {c.smartCaptureRegionLeft[i], c.smartCaptureRegionRight[i], c.smartCaptureRegionTop[i],
                         c.smartCaptureRegionBottom[i]};
  const ROI roi = Normalised(stored);
  S().roi = StepRoiEdit{};
  S().roi.roi[kRoiLeft] = roi.left, S().roi.roi[kRoiRight] = roi.right;
  S().roi.roi[kRoiTop] = roi.top, S().roi.roi[kRoiBottom] = roi.bottom;
  ShowRoi(d);
  for (int k = 0; k < 7; ++k) Check(d, kScChannelFirst + k, kChannels[k] == c.smartCaptureRegionChannel[i]);
  for (int v = 0; v < 3; ++v) {
    Check(d, kValueBase[v], (c.*kValues[v].on)[i] != 0);
    SetText(d, kValueBase[v] + kScLow, std::to_string((c.*kValues[v].low)[i]));
    SetText(d, kValueBase[v] + kScHigh, std::to_string((c.*kValues[v].high)[i]));
  }
  Check(d, kScAcceptAbove, c.smartCaptureFocusAcceptance[i] == 0);
  Check(d, kScAcceptBelow, c.smartCaptureFocusAcceptance[i] != 0);
  for (int m = 0; m < 3; ++m) Check(d, kMetricButtons[m], c.smartCaptureFocusMetric[i] == m);
  SetText(d, kScThreshold, Format("%.2f", c.smartCaptureFocusThreshold[i]));
  S().line = LineEdit{};
  S().line.start = {c.smartCaptureLineStartX[i], c.smartCaptureLineStartY[i]};
  S().line.end = {c.smartCaptureLineEndX[i], c.smartCaptureLineEndY[i]};
  ShowLine(d);
  SetText(d, kScEdgeMagnitude, Format("%.1f", c.smartCaptureMinimumEdgeMagnitude[i]));
  SetText(d, kScRecess, Format("%.1f", c.smartCaptureMinimumRecess[i]));
  Check(d, kScDarkToLight, c.smartCaptureEdgePolarity[i] == 0);
  Check(d, kScLightToDark, c.smartCaptureEdgePolarity[i] != 0);
  S().type = std::clamp(c.smartCaptureTestType[i], 0, 2);
  Check(d, kScTypeColour, S().type == kSmartColourTest);
  Check(d, kScTypeFocus, S().type == kSmartFocusTest);
  Check(d, kScTypeEdge, S().type == kSmartRecedingEdgeTest);
  ShowEnabling(d);
}

// The test's copy settings, then its live values.
void AnalyseTest(plat::Window* d) {
  SetCopyRoi(d);
  SetCopyChannel(d, ChannelShown(d));
  SetCopyMetric(d, MetricShown(d));
  ShowLiveValues(d);
}

// ---- saving a test ----------------------------------------------------------------------

// The colour part's refusal, or null when it may be written.
const char* ColourRefusal(plat::Window* d) {
  if (!Checked(d, kScAverage) && !Checked(d, kScMinimum) && !Checked(d, kScMaximum))
    return "There is no test variable selected (i.e. Average, Minimum, Maximum)";
  static const char* const kRangeTexts[3] = {"The values for the allowed range of the Average are not valid.",
                                             "The values for the allowed range of the Minimum are not valid.",
                                             "The values for the allowed range of the Maximum are not valid."};
  for (int v = 0; v < 3; ++v) {
    const int low = IntField(d, kValueBase[v] + kScLow), high = IntField(d, kValueBase[v] + kScHigh);
    if (low < 0 || low > 255 || high < 0 || high > 255) return kRangeTexts[v];
  }
  const ROI roi = Normalised(S().roi.roi);
  if (roi.right - roi.left < 5) return "The ROI width is too small. 5";
  if (roi.top - roi.bottom < 5) return "The ROI height is too small. 5";
  return nullptr;
}

// Writes the test shown: its colour part only when valid (false then),
// everything else whatever its type.
bool SaveTest(plat::Window* d) {
  StepCaptureSettings& c = Record();
  const auto i = static_cast<size_t>(S().test);
  const char* refusal = ColourRefusal(d);
  if (refusal != nullptr) {
    Box(d, refusal);
  } else {
    const ROI roi = Normalised(S().roi.roi);
    c.smartCaptureRegionLeft[i] = roi.left, c.smartCaptureRegionTop[i] = roi.top;
    c.smartCaptureRegionRight[i] = roi.right, c.smartCaptureRegionBottom[i] = roi.bottom;
    for (int v = 0; v < 3; ++v) {
      int low = IntField(d, kValueBase[v] + kScLow), high = IntField(d, kValueBase[v] + kScHigh);
      if (low > high) std::swap(low, high);
      (c.*kValues[v].on)[i] = Checked(d, kValueBase[v]) ? 1 : 0;
      (c.*kValues[v].low)[i] = low, (c.*kValues[v].high)[i] = high;
    }
    c.numberSmartCaptureRegions = IntField(d, kScTestCount);
    c.smartCaptureRegionChannel[i] = ChannelShown(d);
  }
  c.smartCaptureTestType[i] = TypeShown(d);
  c.smartCaptureFocusThreshold[i] = static_cast<float>(NumberField(d, kScThreshold));
  c.smartCaptureFocusAcceptance[i] = Checked(d, kScAcceptAbove) ? 0 : 1;
  c.smartCaptureFocusMetric[i] = MetricShown(d);
  c.smartCaptureLineStartX[i] = static_cast<int>(NumberField(d, kScStartX));
  c.smartCaptureLineStartY[i] = static_cast<int>(NumberField(d, kScStartY));
  c.smartCaptureLineEndX[i] = static_cast<int>(NumberField(d, kScEndX));
  c.smartCaptureLineEndY[i] = static_cast<int>(NumberField(d, kScEndY));
  c.smartCaptureMinimumEdgeMagnitude[i] = static_cast<float>(NumberField(d, kScEdgeMagnitude));
  c.smartCaptureMinimumRecess[i] = static_cast<float>(NumberField(d, kScRecess));
  c.smartCaptureEdgePolarity[i] = Checked(d, kScDarkToLight) ? 0 : 1;
  ProgTbx_Program().unsaved = 1;
  return refusal == nullptr;
}

int Store(plat::Window* d) {
  if (const char* refusal = ColourRefusal(d)) return Box(d, refusal), 0;
  SaveTest(d);
  StepCaptureSettings& c = Record();
  c.interlaceCorrection = Checked(d, kScInterlace) ? 1 : 0;
  c.refreshDisplay = Checked(d, kScRefreshDisplay) ? 1 : 0;
  return 1;
}

void GoToTest(plat::Window* d, int test) {
  SaveTest(d);
  S().test = test;
  ShowTest(d);
  AnalyseTest(d);
  Display_RefreshImage();
}

// ---- controls ------------------------------------------------------------------------------

void EnableDuringDrawing(plat::Window* d, bool on, std::initializer_list<int> ids) {
  Enable(d, ids, on);
  Enable(d, {plat::kIdOk, plat::kIdCancel, kScHelp}, on);
}
void EnableRoiDrawing(plat::Window* d, bool on) {
  EnableDuringDrawing(d, on, {kScSetRoi, kScRoiField, kScRoiField + 1, kScRoiField + 2, kScRoiField + 3, kScRoiSpin,
                              kScRoiSpin + 1, kScRoiSpin + 2, kScRoiSpin + 3});
}
void EnableLineDrawing(plat::Window* d, bool on) {
  EnableDuringDrawing(d, on, {kScSetLine, kScStartX, kScStartX + 1, kScStartY, kScStartY + 1, kScEndX, kScEndX + 1,
                              kScEndY, kScEndY + 1});
}

void ChangeTestCount(plat::Window* d, int delta) {
  StepCaptureSettings& c = Record();
  // The record holds 100 tests: the count stops there.
  c.numberSmartCaptureRegions = std::clamp(SmartCapture_TestCount(c) + delta, 1, kSmartCaptureMaxTests);
  SetText(d, kScTestCount, std::to_string(c.numberSmartCaptureRegions));
  if (S().test + 1 > c.numberSmartCaptureRegions) GoToTest(d, c.numberSmartCaptureRegions - 1);
}

void MoveLinePoint(plat::Window* d, int field, int delta) {
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  const int horizontal = field == kScStartX || field == kScEndX;
  const int extent = image == nullptr ? 1 : horizontal ? NXR_GetImageWidth(image, &st) : NXR_GetImageHeight(image, &st);
  LineEdit& l = S().line;
  NXR_POINT_2Di& p = field == kScStartX || field == kScStartY ? l.start : l.end;
  int& value = horizontal ? p.x : p.y;
  value = std::clamp(value + delta, 0, std::max(extent - 1, 0));
  ShowLine(d);
  Display_RefreshImage();
}

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int step = ProgTbxStep_SpinStep(lParam, &id);
  if (step == 0) return 0;
  if (id >= kScRoiSpin && id < kScRoiSpin + 4) {
    const int side = id - kScRoiSpin;
    ProgTbxStep_RoiSpin(S().roi, side, step, App_CurrentImage());
    ShowRoi(d);
    SetCopyRoi(d);
    ShowLiveValues(d);
    plat::SetFocus(plat::GetDlgItem(d, kScRoiField + kRoiLeft));
  } else if (id == kScTestCountSpin) {
    ChangeTestCount(d, step);
  } else if (id == kScTestNumberSpin) {
    const int next = std::clamp(S().test + step, 0, SmartCapture_TestCount(Record()) - 1);
    if (next != S().test) GoToTest(d, next);
  } else if (id == kScStartX + 1 || id == kScStartY + 1 || id == kScEndX + 1 || id == kScEndY + 1) {
    MoveLinePoint(d, id - 1, step);
  } else if (id == kScEdgeMagnitudeSpin || id == kScRecessSpin) {
    const int field = id - 1;
    SetText(d, field, std::to_string(std::max(static_cast<int>(NumberField(d, field)) + step, 0)) + ".0");
  } else if (id >= kScAverage && id <= kScMaximum + kScHighSpin &&
             ((id - kScAverage) % 7 == kScLowSpin || (id - kScAverage) % 7 == kScHighSpin)) {
    const int field = id - 2;  // the arrow's field
    SetText(d, field, std::to_string(std::clamp(IntField(d, field) + step, 0, 255)));
  } else {
    return 0;
  }
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id) {
  if (S().filling) return 1;
  if (id >= kScChannelFirst && id <= kScChannelLast) {
    SetCopyChannel(d, kChannels[id - kScChannelFirst]);
    ShowLiveValues(d);
    return 1;
  }
  for (int v = 0; v < 3; ++v)
    if (id == kValueBase[v]) return ShowEnabling(d), 1;
  for (int m = 0; m < 3; ++m)
    if (id == kMetricButtons[m]) {
      SetCopyMetric(d, m);
      ShowLiveValues(d);
      return 1;
    }
  switch (id) {
    case kScTypeColour:
    case kScTypeFocus:
    case kScTypeEdge:
      S().type = TypeShown(d);
      ShowEnabling(d);
      Display_RefreshImage();
      return 1;
    case kScSetRoi:
      S().roi.armed = 1, S().roi.corners = 0;
      EnableRoiDrawing(d, false);
      Display_RefreshImage();
      return 1;
    case kScSetLine:
      S().line.armed = 1, S().line.points = 0;
      EnableLineDrawing(d, false);
      Display_RefreshImage();
      return 1;
    case kScHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:
      if (!Store(d)) return 1;
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = [](plat::Window* d) {
    S().test = 0;
    MakeCopy(d);
    ShowTest(d);
    AnalyseTest(d);
    Check(d, kScInterlace, Record().interlaceCorrection == 1);
    Check(d, kScRefreshDisplay, Record().refreshDisplay == 1);
  };
  parts.layoutImageView = true;
  parts.closing = &DestroyCopy;
  parts.closed = [](plat::Window*) { S().roi.armed = 0, S().line.armed = 0; };
  parts.notify = &OnNotify;
  parts.command = [](plat::Window* d, int id, int) { return OnCommand(d, id); };
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// A line click or move on the shown image; true when consumed.
bool LineMouse(unsigned message, plat::LParam lParam) {
  LineEdit& l = S().line;
  if (!l.armed || (message != plat::kWmMouseMove && message != plat::kWmLButtonDown)) return false;
  if (message == plat::kWmMouseMove && l.points != 1) return false;
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr || !Display_IsPointInImageArea(lParam)) return false;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  const NXR_POINT_2Di p{static_cast<int>(fx), static_cast<int>(fy)};
  if (message == plat::kWmLButtonDown && l.points == 0) {
    l.start = l.end = p;
    l.points = 1;
  } else {
    l.end = p;
    if (message == plat::kWmLButtonDown) l.armed = 0, l.points = 0;
  }
  Display_RefreshImage();
  return true;
}

}  // namespace

int ProgTbxStep_IsSmartCaptureDialogOpen() { return S().memory.open; }

void ProgTbxStep_DrawSmartCaptureRoi(ImageBuffer* display) {
  if (S().type == kSmartRecedingEdgeTest) {
    NXR_DrawLineArrow(display, S().line.end, S().line.start);
    return;
  }
  const ROI r = Normalised(S().roi.roi);
  NXR_DrawRectangle(display, {r.right, r.top}, {r.left, r.bottom});
}

int ProgTbxStep_SmartCaptureMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = S().dialog;
  if (!ProgTbxStep_IsSmartCaptureDialogOpen() || d == nullptr) return 0;
  if (LineMouse(message, lParam)) {
    ShowLine(d);
    if (!S().line.armed) EnableLineDrawing(d, true);
    return 1;
  }
  if (!ProgTbxStep_RoiEditMouse(S().roi, message, wParam, lParam)) return 0;
  ShowRoi(d);
  if (!S().roi.armed) {
    SetCopyRoi(d);
    ShowLiveValues(d);
    EnableRoiDrawing(d, true);
  }
  return 1;
}

int ProgTbxStep_ShowSmartCaptureSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kSmartCaptureDialog, owner, &Proc));
}

StepPreview ProgTbxStep_SmartCapturePreview() {
  return {OverlayOrder::kSmartCapturePreview, ProgTbxStep_IsSmartCaptureDialogOpen, ProgTbxStep_DrawSmartCaptureRoi};
}

void ProgTbxStep_RegisterSmartCapture() {
  // The focus meter draws no ROI of its own while this dialog edits them.
  FocusMeter_SetSmartCaptureHooks({&ProgTbxStep_IsSmartCaptureDialogOpen});
}

namespace {

// Three columns: the test and its ROI and channel; the colour values and
// the focus test; the receding edge.
}  // namespace

void ImageSteps_RegisterSmartCaptureTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(-1, "Number of tests:", 8, 8, 60, 10), EditBox(kScTestCount, "", 70, 6, 30, 12, kEsReadOnly),
      UpDown(kScTestCountSpin, 100, 6, 10, 12), LeftText(-1, "Test #:", 120, 8, 30, 10),
      EditBox(kScTestNumber, "", 150, 6, 30, 12, kEsReadOnly), UpDown(kScTestNumberSpin, 180, 6, 10, 12),
      RadioButton(kScTypeColour, "Based on color channel values", 8, 24, 130, 10, kWsGroup),
      RadioButton(kScTypeFocus, "Based on focus metric", 140, 24, 100, 10),
      RadioButton(kScTypeEdge, "Based on receding edge", 245, 24, 110, 10),
      GroupBox(-1, "ROI", 6, 38, 180, 50)};
  ProgTbxStep_AddRoiFields(items, kScRoiField, kScRoiSpin, 12, 50);
  items.push_back(PushButton(kScSetRoi, "Set", 160, 50, 22, 13));
  items.push_back(GroupBox(-1, "Channel", 6, 92, 180, 52));
  ProgTbxStep_AddChannelButtons(items, kScChannelFirst, 12, 104, 3);
  items.push_back(GroupBox(-1, "Allowed range (0-255)", 190, 38, 222, 76));
  items.push_back(LeftText(-1, "Current:", 260, 48, 36, 10));
  items.push_back(LeftText(-1, "Low:", 306, 48, 30, 10));
  items.push_back(LeftText(-1, "High:", 360, 48, 30, 10));
  ProgTbxStep_AddColourValueRows(items, kValueBase, 196, 60);
  for (const DialogItem& item :
       {GroupBox(-1, "Focus metric", 190, 118, 222, 74),
        RadioButton(kScAverageMetric, "Average focus metric", 196, 130, 90, 10, kWsGroup),
        RadioButton(kScMaximumMetric, "Maximum focus metric", 196, 142, 90, 10),
        RadioButton(kScAdaptiveMetric, "Adaptive focus metric", 196, 154, 90, 10),
        LeftText(-1, "Current value:", 290, 130, 50, 10), EditBox(kScFocusMetricValue, "", 340, 128, 36, 12, kEsReadOnly),
        LeftText(-1, "Threshold value:", 196, 172, 60, 10), EditBox(kScThreshold, "", 256, 170, 40, 12),
        RadioButton(kScAcceptAbove, "Accept above", 300, 150, 70, 10, kWsGroup),
        RadioButton(kScAcceptBelow, "Accept below", 300, 164, 70, 10),
        GroupBox(-1, "Define Line Segment", 416, 38, 170, 154),
        LeftText(-1, "Start x:", 422, 52, 30, 10), EditBox(kScStartX, "", 452, 50, 30, 12, kEsReadOnly),
        UpDown(kScStartX + 1, 482, 50, 10, 12), LeftText(-1, "y:", 498, 52, 10, 10),
        EditBox(kScStartY, "", 510, 50, 30, 12, kEsReadOnly), UpDown(kScStartY + 1, 540, 50, 10, 12),
        LeftText(-1, "End x:", 422, 68, 30, 10), EditBox(kScEndX, "", 452, 66, 30, 12, kEsReadOnly),
        UpDown(kScEndX + 1, 482, 66, 10, 12), LeftText(-1, "y:", 498, 68, 10, 10),
        EditBox(kScEndY, "", 510, 66, 30, 12, kEsReadOnly), UpDown(kScEndY + 1, 540, 66, 10, 12),
        PushButton(kScSetLine, "Set", 554, 50, 26, 13),
        LeftText(-1, "Minimum edge magnitude (0-255):", 422, 88, 120, 10),
        EditBox(kScEdgeMagnitude, "", 532, 100, 36, 12), UpDown(kScEdgeMagnitudeSpin, 568, 100, 10, 12),
        RadioButton(kScDarkToLight, "Dark-to-light edge", 422, 118, 90, 10, kWsGroup),
        RadioButton(kScLightToDark, "Light-to-dark edge", 422, 130, 90, 10),
        LeftText(-1, "Minimum recess (pixels):", 422, 150, 100, 10), EditBox(kScRecess, "", 532, 148, 36, 12),
        UpDown(kScRecessSpin, 568, 148, 10, 12),
        CheckBox(kScInterlace, "Interlace Correction", 8, 150, 90, 10),
        CheckBox(kScRefreshDisplay, "Refresh Display", 8, 164, 90, 10),
        DefaultButton(kIdOk, "OK", 8, 200, 50, 14), PushButton(kIdCancel, "Cancel", 64, 200, 50, 14),
        PushButton(kScHelp, "Help", 120, 200, 50, 14)})
    items.push_back(item);
  RegisterDialogTemplate(kSmartCaptureDialog, ModalDialogTemplate("\"Smart\" Capture - Settings", 592, 220, items));
}

}  // namespace app
