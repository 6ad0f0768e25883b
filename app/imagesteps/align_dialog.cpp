// The Align step's settings dialog: four rectangles on the main image (the
// two fiducials' patterns and search areas), the matcher's parameters and
// the resampling. OK stores the rectangles before it examines the
// parameters, so a later refusal keeps them; unless both stored patterns
// are kept, it cuts the pattern rectangles out of the current image.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "display/display.h"
#include "imagesteps/align.h"
#include "imagesteps/pattern_matching.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum Side : int { kLeft, kRight, kBottom, kTop };  // the order of the fields

struct RectControls {
  int fields[4];  // left, right, bottom, top
  int arrows[4];
  int set;
  int group;
  int labels[4];
};
// Pattern 1, search area 1, pattern 2, search area 2.
constexpr RectControls kRects[4] = {
    {{1186, 1187, 1188, 1189}, {1190, 1191, 1193, 1192}, 1232, 1260, {1264, 1265, 1266, 1267}},
    {{1194, 1195, 1196, 1197}, {1198, 1199, 1201, 1200}, 1233, 1261, {-1, -1, -1, -1}},
    {{1206, 1207, 1208, 1209}, {1210, 1211, 1213, 1212}, 1234, 1262, {1268, 1269, 1270, 1271}},
    {{1214, 1215, 1216, 1217}, {1218, 1219, 1221, 1220}, 1235, 1263, {-1, -1, -1, -1}},
};
enum Control : int {
  kDecimation = 1236, kMinimumEdge = 1237, kDegrees = 1238, kResolution = 1239, kAngleFrom = 1240, kAngleTo = 1241,
  kDecimationArrow = 1243, kNearest = 1244, kBilinear = 1245, kDegreesArrow = 1246, kUseExisting = 1250,
  kEdgeMap = 1251, kDisplayResult = 1280, kIncludeScaling = 1281,
};

struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  AlignSettings working;
  int which = 0;  // the rectangle "Set" draws, 0-3
  StepRoiEdit edit;
  float cutoff = 0.3f;
  int filling = 0;
};
DialogState& S() {
  static DialogState state;
  return state;
}

void Error(plat::Window* d, const char* text) { App_MessageBox(d, text, "ERROR!", plat::kMbOk); }
std::string FieldText(plat::Window* d, int id, size_t limit = 1024) { return plat::GetDlgItemText(d, id).substr(0, limit); }
int Integer(plat::Window* d, int id, size_t limit = 1024) { return std::atoi(FieldText(d, id, limit).c_str()); }
float Real(plat::Window* d, int id) { return static_cast<float>(plat::AtofC(FieldText(d, id).c_str())); }
void SetText(plat::Window* d, int id, const std::string& text) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}
int& SideOf(PatternRect& r, int side) {
  switch (side) {
    case kLeft: return r.left;
    case kRight: return r.right;
    case kBottom: return r.bottom;
    default: return r.top;
  }
}

bool ExistingInUse() {
  const StepPatternImages& p = ProgTbxStep_SettingsRecord().patterns;
  return p.alignPattern1 != nullptr && p.alignPattern2 != nullptr && S().working.useExisting == 1;
}

void ShowRects(plat::Window* d) {
  for (int r = 0; r < 4; ++r)
    for (int side = kLeft; side <= kTop; ++side)
      SetText(d, kRects[r].fields[side], std::to_string(SideOf(S().working.rects[r], side)));
}

void NormaliseRects(plat::Window* d) {
  for (PatternRect& r : S().working.rects) r = r.Normalised();
  ShowRects(d);
}

void EnablePatternControls(plat::Window* d) {
  const bool on = !ExistingInUse();
  for (int r : {0, 2}) {
    const RectControls& c = kRects[r];
    for (int id : {c.group, c.set}) ProgTbxStep_EnableItem(d, id, on);
    for (int side = 0; side < 4; ++side)
      for (int id : {c.fields[side], c.arrows[side], c.labels[side]}) ProgTbxStep_EnableItem(d, id, on);
  }
  ProgTbxStep_EnableItem(d, kEdgeMap, on);
}

// "Set" disables what could change the rectangles or the parameters; OK
// All, Cancel All and the check boxes stay.
void EnableWhileSetting(plat::Window* d, bool on) {
  for (const RectControls& c : kRects) {
    ProgTbxStep_EnableItem(d, c.set, on);
    for (int id : c.arrows) ProgTbxStep_EnableItem(d, id, on);
  }
  for (int id : {static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel), static_cast<int>(kDecimation),
                 static_cast<int>(kDecimationArrow), static_cast<int>(kMinimumEdge), static_cast<int>(kDegrees),
                 static_cast<int>(kDegreesArrow), static_cast<int>(kResolution), static_cast<int>(kAngleFrom),
                 static_cast<int>(kAngleTo), static_cast<int>(kNearest), static_cast<int>(kBilinear)})
    ProgTbxStep_EnableItem(d, id, on);
  if (on) EnablePatternControls(d);
}

void Show(plat::Window* d) {
  DialogState& st = S();
  st.working = Align_Read(ProgTbxStep_SettingsRecord());
  st.edit = StepRoiEdit{};  // a "Set" left armed is given up
  const AlignSettings& w = st.working;
  SetText(d, kDecimation, std::to_string(w.decimation));
  SetText(d, kDegrees, std::to_string(w.degreesForAveraging));
  st.cutoff = w.minimumEdgeMagnitude;
  SetText(d, kMinimumEdge, plat::FormatC("%.3f", w.minimumEdgeMagnitude));
  SetText(d, kResolution, plat::FormatC("%.3f", w.angularResolution));
  SetText(d, kAngleFrom, plat::FormatC("%.3f", w.angleFrom));
  SetText(d, kAngleTo, plat::FormatC("%.3f", w.angleTo));
  plat::CheckDlgButton(d, kNearest, w.interpolation == 0 ? 1 : 0);
  plat::CheckDlgButton(d, kBilinear, w.interpolation == 1 ? 1 : 0);
  for (auto [id, value] : {std::pair{kUseExisting, w.useExisting}, std::pair{kEdgeMap, w.edgeMap},
                           std::pair{kDisplayResult, w.displayResult}, std::pair{kIncludeScaling, w.includeScaling}})
    plat::CheckDlgButton(d, id, value == 1 ? 1 : 0);
  const StepPatternImages& p = ProgTbxStep_SettingsRecord().patterns;
  ProgTbxStep_EnableItem(d, kUseExisting, p.alignPattern1 != nullptr && p.alignPattern2 != nullptr);
  EnablePatternControls(d);
  NormaliseRects(d);
}

// ---- OK ------------------------------------------------------------------------------

bool Fail(plat::Window* d, const char* text) {
  Error(d, text);
  return false;
}

bool CheckRectangles(plat::Window* d) {
  const PatternRect* r = S().working.rects;
  static const char* const kSmall[2][4] = {
      {"Fiducial 1:\nPattern width is too small", "Fiducial 1:\nPattern height is too small",
       "Fiducial 1:\nSearch Area width is too small", "Fiducial 1:\nSearch Area height is too small"},
      {"Fiducial 2:\nPattern width is too small", "Fiducial 2:\nPattern height is too small",
       "Fiducial 2:\nSearch Area width is too small", "Fiducial 2:\nSearch Area height is too small"}};
  for (int f = 0; f < 2; ++f) {
    const PatternRect &p = r[2 * f], &a = r[2 * f + 1];
    const int sizes[4] = {p.Width(), p.Height(), a.Width(), a.Height()};
    for (int i = 0; i < 4; ++i)
      if (sizes[i] < 5) return Fail(d, kSmall[f][i]);
  }
  static const char* const kLarger[2][2] = {
      {"Fiducial 1:\nSearch Area width must be larger than the Pattern width.",
       "Fiducial 1:\nSearch Area height must be larger than the Pattern height."},
      {"Fiducial 2:\nSearch Area width must be larger than the Pattern width.",
       "Fiducial 2:\nSearch Area height must be larger than the Pattern height."}};
  for (int f = 0; f < 2; ++f) {
    const PatternRect &p = r[2 * f], &a = r[2 * f + 1];
    if (a.Width() < p.Width()) return Fail(d, kLarger[f][0]);
    if (a.Height() < p.Height()) return Fail(d, kLarger[f][1]);
  }
  return true;
}

// The parameters in their order, each stored once it passed.
bool CheckParameters(plat::Window* d, ProgTbxStepRecord& step) {
  AlignSettings s = Align_Read(step);
  const auto keep = [&] { Align_Write(step, s); };
  const int decimation = Integer(d, kDecimation, 20);
  if (decimation < 1) return Fail(d, "The decimation factor must be greater than or equal to 1.");
  s.decimation = decimation, keep();
  const float magnitude = Real(d, kMinimumEdge);
  if (!(magnitude > 0.0f)) return Fail(d, "The minimum edge magnitude must be greater than 0.0");
  if (magnitude > 1.0f) return Fail(d, "The minimum edge magnitude cannot be greater than 1.0");
  s.minimumEdgeMagnitude = magnitude, keep();
  S().cutoff = magnitude;
  const int degrees = Integer(d, kDegrees);
  if (degrees < 1 || degrees > 179) return Fail(d, "The degrees for averaging must be greater than 0 and less than 179.");
  s.degreesForAveraging = degrees, keep();
  const float resolution = Real(d, kResolution);
  if (!(resolution > 0.0f)) return Fail(d, "The angular resolution must be greater than 0.0.");
  s.angularResolution = resolution, keep();
  const float from = Real(d, kAngleFrom), to = Real(d, kAngleTo);
  if (from > to) return Fail(d, "The maximum angular search range must be greater than the minimum angular search range.");
  if (to - from > 360.0f) return Fail(d, "The angular search range cannot be greater than 360.");
  s.angleFrom = from, s.angleTo = to;
  s.interpolation = S().working.interpolation;
  s.displayResult = plat::IsDlgButtonChecked(d, kDisplayResult) ? 1 : 0;
  keep();
  return true;
}

void CutPatterns(plat::Window* d, ProgTbxStepRecord& step) {
  if (ExistingInUse()) return;
  ImageBuffer** images[2] = {&step.patterns.alignPattern1, &step.patterns.alignPattern2};
  const char* errors[2] = {"Error extracting Alignment pattern image #1.", "Error extracting Alignment pattern image #2."};
  for (int f = 0; f < 2; ++f) {
    if (*images[f] != nullptr) NXR_DestroyImageBuffer(*images[f]);
    *images[f] = nullptr;
    const PatternRect& p = S().working.rects[2 * f];
    int status = 0;
    ImageBuffer* cut = nullptr;
    if (ImageBuffer* current = App_CurrentImage())
      cut = NXR_CutoutImagePortion(current, ROI{p.left, p.top, p.right, p.bottom}, &status);
    if (cut == nullptr || status != 0) {
      if (cut != nullptr) NXR_DestroyImageBuffer(cut);
      Error(d, errors[f]);
    } else {
      *images[f] = cut;
    }
  }
}

int Store(plat::Window* d) {
  NormaliseRects(d);
  if (!CheckRectangles(d)) return 0;
  ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  AlignSettings s = Align_Read(step);
  std::copy(std::begin(S().working.rects), std::end(S().working.rects), s.rects);
  Align_Write(step, s);
  ProgTbx_Program().unsaved = 1;
  if (!CheckParameters(d, step)) return 0;
  CutPatterns(d, step);
  s = Align_Read(step);
  s.useExisting = S().working.useExisting;
  s.edgeMap = S().working.edgeMap;
  s.includeScaling = S().working.includeScaling;
  Align_Write(step, s);
  return 1;
}

// ---- commands --------------------------------------------------------------------------

int ImageExtent(int side) {
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return 0;
  int status = 0;
  return side == kLeft || side == kRight ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
}

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
  const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1;
  const int id = static_cast<int>(header->idFrom);
  bool handled = false;
  for (int r = 0; r < 4 && !handled; ++r)
    for (int side = kLeft; side <= kTop; ++side) {
      if (kRects[r].arrows[side] != id) continue;
      int& value = SideOf(S().working.rects[r], side);
      value = Integer(d, kRects[r].fields[side]);
      if (up && value < ImageExtent(side) - 1) ++value;
      if (!up && value > 0) --value;
      SetText(d, kRects[r].fields[side], std::to_string(value));
      Display_RefreshImage();
      handled = true;
      break;
    }
  for (auto [arrow, field] : {std::pair{kDecimationArrow, kDecimation}, std::pair{kDegreesArrow, kDegrees}}) {
    if (arrow != id) continue;
    int value = Integer(d, field);
    if (up && value < std::numeric_limits<int>::max()) ++value;
    if (!up && value > 1) --value;
    SetText(d, field, std::to_string(value));
    handled = true;
  }
  if (!handled) return 0;
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  AlignSettings& w = S().working;
  for (int r = 0; r < 4; ++r)
    if (kRects[r].set == id) {
      S().which = r;
      S().edit.armed = 1;
      S().edit.corners = 0;
      EnableWhileSetting(d, false);
      return 1;
    }
  switch (id) {
    case kMinimumEdge: {
      if (code != plat::kEnChange || S().filling) return 1;
      std::string text = FieldText(d, kMinimumEdge);
      String_Trim(text);
      const float value = static_cast<float>(plat::AtofC(text.c_str()));
      if (!text.empty() && value >= 0.0f && value <= 1.0f) {
        S().cutoff = value;
        Display_RefreshImage();
      }
      return 1;
    }
    case kNearest:
    case kBilinear:
      w.interpolation = id == kNearest ? 0 : 1;
      plat::CheckDlgButton(d, kNearest, w.interpolation == 0 ? 1 : 0);
      plat::CheckDlgButton(d, kBilinear, w.interpolation == 1 ? 1 : 0);
      return 1;
    case kIncludeScaling: w.includeScaling = plat::IsDlgButtonChecked(d, id) ? 1 : 0; return 1;
    case kEdgeMap:
      w.edgeMap = plat::IsDlgButtonChecked(d, id) ? 1 : 0;
      Display_RefreshImage();
      return 1;
    case kUseExisting:
      w.useExisting = plat::IsDlgButtonChecked(d, id) ? 1 : 0;
      EnablePatternControls(d);
      Display_RefreshImage();
      return 1;
    case kDisplayResult: return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = &Show;
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

PatternRect Working(int which) {
  const DialogState& st = S();
  if (!st.edit.armed || st.which != which) return st.working.rects[which];
  const int* roi = st.edit.roi;
  return PatternRect{roi[kRoiLeft], roi[kRoiTop], roi[kRoiRight], roi[kRoiBottom]};
}

}  // namespace

void ImageSteps_RegisterAlignTemplates() {
  using namespace plat;
  constexpr int kNone = -1;
  std::vector<DialogItem> items;
  const char* texts[4] = {"Left      :", "Right    :", "Bottom :", "Top      :"};
  const char* captions[4] = {"Fiducial #1 - Pattern", "Fiducial #1 - Search Area", "Fiducial #2 - Pattern",
                             "Fiducial #2 - Search Area"};
  for (int r = 0; r < 4; ++r) {
    const int x0 = 8 + (r % 2) * 172, y0 = 4 + (r / 2) * 66;
    const RectControls& c = kRects[r];
    items.push_back(GroupBox(c.group, captions[r], x0, y0, 166, 62));
    for (int side = 0; side < 4; ++side) {
      const int x = x0 + 6 + (side % 2) * 80, y = y0 + 14 + (side / 2) * 16;
      items.push_back(LeftText(c.labels[side] > 0 ? c.labels[side] : kNone, texts[side], x, y + 2, 34, 10));
      items.push_back(EditBox(c.fields[side], "", x + 36, y, 28, 12, kEsReadOnly | kEsNumber));
      items.push_back(UpDown(c.arrows[side], x + 64, y, 10, 12));
    }
    items.push_back(PushButton(c.set, "Set", x0 + 6, y0 + 46, 40, 12));
  }
  int y = 140;
  const auto field = [&](const char* text, int id, int arrow, std::uint32_t style = 0) {
    items.push_back(LeftText(kNone, text, 8, y + 2, 136, 10));
    items.push_back(EditBox(id, "", 146, y, 40, 12, style));
    if (arrow) items.push_back(UpDown(arrow, 186, y, 10, 12));
    y += 15;
  };
  field("Decimation :", kDecimation, kDecimationArrow, kEsNumber);
  field("Minimum edge magnitude (0.0 - 1.0) :", kMinimumEdge, 0);
  field("Degrees for averaging :", kDegrees, kDegreesArrow, kEsNumber);
  field("Angular resolution :", kResolution, 0);
  items.push_back(LeftText(kNone, "Angular search range :", 8, y + 2, 90, 10));
  items.push_back(EditBox(kAngleFrom, "", 100, y, 40, 12));
  items.push_back(CenterText(kNone, "to", 142, y + 2, 12, 10));
  items.push_back(EditBox(kAngleTo, "", 156, y, 40, 12));
  const int right = 212;
  items.push_back(CheckBox(kUseExisting, "Use existing pattern images", right, 140, 140, 10));
  items.push_back(CheckBox(kEdgeMap, "Display pattern image edge map", right, 152, 140, 10));
  items.push_back(LeftText(kNone, "Interpolation algorithm :", right, 168, 140, 10));
  items.push_back(RadioButton(kNearest, "Nearest neighbor", right + 6, 180, 120, 10, kWsGroup));
  items.push_back(RadioButton(kBilinear, "Bilinear", right + 6, 192, 120, 10));
  items.push_back(CheckBox(kIncludeScaling, "Include scaling", right, 206, 140, 10));
  items.push_back(CheckBox(kDisplayResult, "Display result", right, 218, 140, 10));
  const int bottom = 236;
  items.push_back(DefaultButton(kIdOk, "OK", 8, bottom, 60, 14));
  items.push_back(PushButton(kStepOkAll, "OK All", 76, bottom, 60, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 144, bottom, 60, 14));
  items.push_back(PushButton(kStepCancelAll, "Cancel All", 212, bottom, 60, 14));
  RegisterDialogTemplate(kAlignDialog, ModalDialogTemplate("Alignment Settings", 356, bottom + 20, items));
}

int ProgTbxStep_IsAlignmentDialogOpen() { return S().memory.open; }

void ProgTbxStep_DrawAlignmentPreview(ImageBuffer* display) {
  const DrawingDefaults defaults = GeneralPreferences_Get();
  const bool patterns = !ExistingInUse();
  for (int f = 0; f < 2; ++f) {
    const LineParameters& line = f == 0 ? defaults.primary : defaults.secondary;
    if (patterns) {
      if (S().working.edgeMap == 1) ProgTbxStep_PreviewEdgeMap(display, Working(2 * f), S().cutoff);
      NXR_DrawingSetLineParameters(display, &line);
      const PatternRect p = Working(2 * f);
      NXR_DrawRectangle(display, {p.right, p.top}, {p.left, p.bottom});
    }
    NXR_DrawingSetLineParameters(display, &line);
    const PatternRect a = Working(2 * f + 1);
    NXR_DrawRectangle(display, {a.right, a.top}, {a.left, a.bottom});
  }
}

StepPreview ProgTbxStep_AlignmentPreview() {
  return {OverlayOrder::kAlignmentPreview, ProgTbxStep_IsAlignmentDialogOpen, ProgTbxStep_DrawAlignmentPreview};
}

int ProgTbxStep_AlignmentMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  DialogState& st = S();
  plat::Window* d = st.dialog;
  if (!st.memory.open || d == nullptr) return 0;
  if (!ProgTbxStep_RoiEditMouse(st.edit, message, wParam, lParam)) return 0;
  const int* roi = st.edit.roi;
  st.working.rects[st.which] = PatternRect{roi[kRoiLeft], roi[kRoiTop], roi[kRoiRight], roi[kRoiBottom]};
  if (!st.edit.armed) {
    EnableWhileSetting(d, true);
    NormaliseRects(d);
    Display_RefreshImage();
  }
  return 1;
}

int ProgTbxStep_ShowAlignmentSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kAlignDialog, owner, &Proc));
}

}  // namespace app
