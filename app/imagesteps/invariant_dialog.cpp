// The Invariant-Based Pattern Matching step's settings dialog: the pattern
// rectangle and the search area set with the mouse, the channel and the
// threshold band, the match threshold and the datum; and its preview, which
// analyses the pattern rectangle of the current image at every redraw, so
// that OK stores what the last redraw found.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagesteps/invariant.h"
#include "runtime/preview_image.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "measstep/measstep.h"
#include "nxr/blob.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Holds the dialog's working values in one static state shared by the dialog procedure, the
// preview and the mouse hook. Show fills it from the step's record, the handlers change it and ask
// for a redraw, and the redraw analyses the pattern rectangle into `last`. Store then checks the
// fields and writes the record, taking the taught values from that analysis. A new way of changing
// the rectangle, channel or thresholds must therefore also trigger a redraw, or OK would store an
// outdated analysis.
constexpr int kChannels[7] = {3, 0, 1, 2, 5, 6, 7};
// Turns a field's or arrow's offset from its first id into an index of `roi`. Arrow 14163 is
// offset 2 of the pattern group and so moves the bottom side.
constexpr int kSideOf[4] = {kRoiLeft, kRoiRight, kRoiBottom, kRoiTop};  // the fields' order
enum Rectangle : int { kPattern = 0, kSearch = 1 };

// One static instance outlives each dialog. Show resets the values that come from the record;
// `last` is renewed by each preview instead.
struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  // On only between the dialog's opened and closed callbacks. Before that, edit changes do not
  // start a redraw.
  int initialised = 0;
  // On while the code itself writes a field, so that OnCommand can tell its own writes from the
  // user's typing.
  int filling = 0;
  StepRoiEdit rects[2];
  int setting = kPattern;  // the rectangle "Set" chose
  int channel = 3;
  float lower = 0, upper = 100;
  int useExisting = 1;  // the record keeps no place for it: each opening starts with it on
  // The step had a pattern when the dialog opened. A refused OK may already
  // have cut a new one; it must not turn the next OK into one that keeps
  // the old taught values beside the new pattern.
  int hadPattern = 0;
  OutputTriggerSettings outputs;
  // The preview's own working image, refreshed at each preview and destroyed through the
  // `released` callback.
  ImageBuffer* image = nullptr;
  InvariantTaught last;  // the latest preview's analysis of the pattern
};
DialogState& S() {
  static DialogState state;
  return state;
}

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }
// Setting an edit's text sends its change notification during the call. The flag makes OnCommand
// drop it; otherwise a formatted value would be read back as if typed and start another redraw.
void SetText(plat::Window* d, int id, const std::string& text) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}
// Text that does not start with a number, or an empty field, reads as 0, so callers have to check
// ranges themselves.
double NumberField(plat::Window* d, int id) { return std::atof(plat::GetDlgItemText(d, id).substr(0, 256).c_str()); }
// The choice counts only if the step had a pattern on opening. For a new step `useExisting` is on,
// yet this is false and the pattern can be set.
bool ExistingInUse() { return S().useExisting && S().hadPattern; }

// Orders the sides so that left <= right and bottom <= top, since top is the larger coordinate
// here. Left 300 with right 100 becomes 100 and 300.
void Normalise(StepRoiEdit& e) {
  int* r = e.roi;
  if (r[kRoiRight] < r[kRoiLeft]) std::swap(r[kRoiLeft], r[kRoiRight]);
  if (r[kRoiTop] < r[kRoiBottom]) std::swap(r[kRoiTop], r[kRoiBottom]);
}

void ShowRects(plat::Window* d) {
  for (int i = 0; i < 4; ++i) {
    SetText(d, kIvPatternLeft + i, std::to_string(S().rects[kPattern].roi[kSideOf[i]]));
    SetText(d, kIvSearchLeft + i, std::to_string(S().rects[kSearch].roi[kSideOf[i]]));
  }
}

void ShowThresholds(plat::Window* d) {
  SetText(d, kIvUpper, ProgTbxStep_FormatNumber("%.1f", S().upper));
  SetText(d, kIvLower, ProgTbxStep_FormatNumber("%.1f", S().lower));
}

// The pattern group is fixed while the stored pattern is used; rectangle
// and threshold controls wait while a rectangle is being drawn.
void EnableControls(plat::Window* d) {
  // An armed rectangle is one still waiting for its corners from the mouse.
  const bool drawing = S().rects[kPattern].armed || S().rects[kSearch].armed;
  const bool pattern = !ExistingInUse() && !drawing;
  for (int id = kIvPatternArrow; id < kIvPatternArrow + 4; ++id) ProgTbxStep_EnableItem(d, id, pattern);
  // Unlike the arrows and "Set", these read-only fields stay enabled during drawing, so they
  // depend only on the existing pattern.
  for (int id = kIvPatternLeft; id < kIvPatternLeft + 4; ++id) ProgTbxStep_EnableItem(d, id, !ExistingInUse());
  ProgTbxStep_EnableItem(d, kIvPatternSet, pattern);
  // Relies on the "Set" button's id coming directly after the four arrows.
  for (int id = kIvSearchArrow; id <= kIvSearchSet; ++id) ProgTbxStep_EnableItem(d, id, !drawing);
  for (int id : {kIvUpper, kIvUpperArrow, kIvLower, kIvLowerArrow}) ProgTbxStep_EnableItem(d, id, !drawing);
  ProgTbxStep_EnableItem(d, kIvOnlyOnPass, plat::IsDlgButtonChecked(d, kIvDisplayResult) != 0);
  ProgTbxStep_EnableItem(d, kIvUseExisting, S().hadPattern != 0);
}

void Show(plat::Window* d) {
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  const StepInvariantMatchSettings& s = step.settings.invariantMatch;
  // Starting from fresh edits also clears any armed state or half-drawn corner.
  for (StepRoiEdit& e : S().rects) e = StepRoiEdit{};
  int* p = S().rects[kPattern].roi;
  p[kRoiLeft] = s.patternRegionLeft, p[kRoiRight] = s.patternRegionRight;
  p[kRoiTop] = s.patternRegionTop, p[kRoiBottom] = s.patternRegionBottom;
  int* q = S().rects[kSearch].roi;
  q[kRoiLeft] = s.searchRegionLeft, q[kRoiRight] = s.searchRegionRight;
  q[kRoiTop] = s.searchRegionTop, q[kRoiBottom] = s.searchRegionBottom;
  for (StepRoiEdit& e : S().rects) Normalise(e);
  S().channel = s.savePatternLocationDatumChannel;
  S().lower = s.savePatternLocationLowerThreshold, S().upper = s.savePatternLocationUpperThreshold;
  S().useExisting = 1;
  // Sampled once per opening and before the "use existing" box is set below, as ExistingInUse
  // depends on it.
  S().hadPattern = step.patterns.invariantPattern != nullptr ? 1 : 0;
  S().outputs = InvariantMatch_Outputs(step.settings);
  // Radio position and channel number differ: the first button, Luminance, stands for channel 3
  // and the second, Red, for channel 0.
  for (int i = 0; i < 7; ++i) plat::CheckDlgButton(d, kIvChannelFirst + i, kChannels[i] == S().channel ? 1 : 0);
  SetText(d, kIvDatum, std::to_string(s.savePatternLocationDatumNumber));
  ShowThresholds(d);
  SetText(d, kIvMatchThreshold, ProgTbxStep_FormatNumber("%.3f", InvariantMatch_Threshold(s)));
  plat::CheckDlgButton(d, kIvDisplayResult, s.passOutputDisplayResult ? 1 : 0);
  plat::CheckDlgButton(d, kIvOnlyOnPass, s.onlyDisplayResultPass ? 1 : 0);
  plat::CheckDlgButton(d, kIvUseExisting, ExistingInUse() ? 1 : 0);
  ShowRects(d);
  // Comes last because it reads the "Display result" check box set above.
  EnableControls(d);
}

int Width(const int* r) { return r[kRoiRight] - r[kRoiLeft]; }
int Height(const int* r) { return r[kRoiTop] - r[kRoiBottom]; }

// Returns 0 after a message when an entry is refused, and 1 once everything is stored. The order
// of the checks matters, as some members are written between them.
int Store(plat::Window* d) {
  const bool existing = ExistingInUse();
  // `last` is empty if the latest preview found no object or could not refresh its image. With the
  // existing pattern it is not needed.
  if (!existing && !S().last.analysed) return Box(d, "No Pattern found!"), 0;
  for (StepRoiEdit& e : S().rects) Normalise(e);
  ShowRects(d);
  const int* p = S().rects[kPattern].roi;
  const int* q = S().rects[kSearch].roi;
  // Normalise has run, so the sizes cannot be negative here. Left 10 with right 14 is a width of 4
  // and is refused; right 15 is accepted.
  if (Width(p) < 5) return Box(d, "Pattern width is too small"), 0;
  if (Height(p) < 5) return Box(d, "Pattern height is too small"), 0;
  if (Width(q) < 5) return Box(d, "Search Area width is too small"), 0;
  if (Height(q) < 5) return Box(d, "Search Area height is too small"), 0;
  // A search area of exactly the pattern's size is accepted; only a smaller one is refused.
  if (Width(q) < Width(p)) return Box(d, "The Search Area width must be larger than the Pattern width."), 0;
  if (Height(q) < Height(p)) return Box(d, "The Search Area height must be larger than the Pattern height."), 0;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepInvariantMatchSettings& s = record.settings.invariantMatch;
  // The rectangles, the pattern and where the stage stood are stored before
  // the checks that follow.
  s.patternRegionLeft = p[kRoiLeft], s.patternRegionRight = p[kRoiRight];
  s.patternRegionTop = p[kRoiTop], s.patternRegionBottom = p[kRoiBottom];
  s.searchRegionLeft = q[kRoiLeft], s.searchRegionRight = q[kRoiRight];
  s.searchRegionTop = q[kRoiTop], s.searchRegionBottom = q[kRoiBottom];
  if (!existing) {
    // A reference to the record's own pointer: the old buffer must be destroyed before the
    // assignment below overwrites the only handle used here.
    ImageBuffer*& pattern = record.patterns.invariantPattern;
    if (pattern != nullptr) NXR_DestroyImageBuffer(pattern);
    int st = 0;
    pattern = NXR_CutoutImagePortion(App_CurrentImage(), ROI{p[kRoiLeft], p[kRoiTop], p[kRoiRight], p[kRoiBottom]}, &st);
    if (pattern == nullptr || st != 0) Box(d, "Error extracting Pattern image.");
    // The stage position belongs to the newly cut pattern, so it stays as it was when the existing
    // pattern is kept.
    ProgTbxStep_WriteTaughtStagePosition(record);
  }
  // Read from the fields, not from the state, whose values are clamped while typing. A typed 300
  // previews as 255 but is refused here.
  const double upper = NumberField(d, kIvUpper), lower = NumberField(d, kIvLower);
  if (upper < 0 || upper > 255 || lower < 0 || lower > 255) return Box(d, "Invalid threshold values."), 0;
  const int datum = std::atoi(plat::GetDlgItemText(d, kIvDatum).c_str());
  if (datum < 1 || datum > 500) return Box(d, "Invalid datum number."), 0;
  const double match = NumberField(d, kIvMatchThreshold);
  if (match < 0 || match > 1) return Box(d, "Invalid Match threshold value."), 0;
  InvariantMatch_SetThreshold(s, static_cast<float>(match));
  s.passOutputDisplayResult = plat::IsDlgButtonChecked(d, kIvDisplayResult) ? 1 : 0;
  s.onlyDisplayResultPass = plat::IsDlgButtonChecked(d, kIvOnlyOnPass) ? 1 : 0;
  InvariantMatch_SetOutputs(S().outputs, record.settings);
  s.savePatternLocationDatumChannel = S().channel;
  s.savePatternLocationDatumNumber = datum;
  // The fields may hold the limits in either order; the record gets the smaller one as the lower
  // limit.
  s.savePatternLocationLowerThreshold = static_cast<float>(std::min(lower, upper));
  s.savePatternLocationUpperThreshold = static_cast<float>(std::max(lower, upper));
  // With the existing pattern the stored measures must stay, since the preview did not analyse the
  // pattern rectangle.
  if (!existing) InvariantMatch_SetTaught(s, S().last);
  ProgTbx_Program().unsaved = 1;
  return 1;
}

void Redraw() {
  if (S().initialised) Display_RefreshImage();
}

// Returns 0 for notifications that are not an arrow step of this dialog, and 1 once a step has
// been handled.
std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int step = ProgTbxStep_SpinStep(lParam, &id);
  if (step == 0) return 0;
  if (id == kIvDatumArrow) {
    // The number stays within 1 to 500: a step up from 500 leaves 500.
    SetText(d, kIvDatum, std::to_string(std::clamp(std::atoi(plat::GetDlgItemText(d, kIvDatum).c_str()) + step, 1, 500)));
  } else if (id == kIvUpperArrow || id == kIvLowerArrow) {
    const int own = id == kIvUpperArrow ? kIvUpper : kIvLower, other = id == kIvUpperArrow ? kIvLower : kIvUpper;
    // atoi drops the decimals before stepping, so 99.5 stepped up by 1 becomes 100.
    const double a = std::clamp(std::atoi(plat::GetDlgItemText(d, own).c_str()) + step, 0, 255);
    const double b = std::clamp(NumberField(d, other), 0.0, 255.0);
    // Limits that cross change places. Lower 100 stepped to 101 against an upper limit of 100
    // gives lower 100 and upper 101.
    S().lower = static_cast<float>(std::min(a, b)), S().upper = static_cast<float>(std::max(a, b));
    ShowThresholds(d);
    Redraw();
  } else {
    const int rect = id >= kIvSearchArrow && id < kIvSearchArrow + 4 ? kSearch : kPattern;
    const int first = rect == kSearch ? kIvSearchArrow : kIvPatternArrow;
    // Turns away any other arrow, including ids that fell through to the pattern group by default.
    if (id < first || id >= first + 4) return 0;
    int& value = S().rects[rect].roi[kSideOf[id - first]];
    value = std::atoi(plat::GetDlgItemText(d, (rect == kSearch ? kIvSearchLeft : kIvPatternLeft) + id - first).c_str());
    int st = 0;
    // The first two offsets are left and right; the other two, bottom and top, are limited by the
    // image height.
    const bool horizontal = id - first < 2;
    const int last = (horizontal ? NXR_GetImageWidth(App_CurrentImage(), &st) : NXR_GetImageHeight(App_CurrentImage(), &st)) - 1;
    // Coordinates run from 0 to the last pixel: in an image 640 wide, a side at 639 does not step
    // up. Sides may cross here, as AsRoi orders them for drawing and Store before saving.
    if ((step > 0 && value < last) || (step < 0 && value > 0)) value += step;
    ShowRects(d);
    Redraw();
  }
  // A dialog procedure passes a notification's result through this slot. A nonzero result keeps
  // the up-down control from changing its own position, as the value is kept in the field.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  // Swallows the notifications caused by SetText.
  if (S().filling) return 1;
  if (id >= kIvChannelFirst && id <= kIvChannelLast) {
    S().channel = kChannels[id - kIvChannelFirst];
    Redraw();
    return 1;
  }
  switch (id) {
    case kIvUpper:
    case kIvLower:
      // Only this limit is taken over, clamped to 0-255, and the text is not rewritten, so the
      // user's typing is not disturbed.
      if (code == plat::kEnChange && S().initialised) {
        (id == kIvUpper ? S().upper : S().lower) = static_cast<float>(std::clamp(NumberField(d, id), 0.0, 255.0));
        Redraw();
      }
      return 1;
    case kIvPatternSet:
    case kIvSearchSet:
      // Tells the mouse hook which rectangle the coming clicks belong to.
      S().setting = id == kIvPatternSet ? kPattern : kSearch;
      // Arming starts the drawing, and clearing the corner count discards an earlier, unfinished
      // attempt.
      S().rects[S().setting].armed = 1, S().rects[S().setting].corners = 0;
      EnableControls(d);
      return 1;
    case kIvUseExisting:
      // Flips the state without reading the box. The two stay in step because the box is disabled
      // when there was no pattern on opening.
      S().useExisting = S().useExisting ? 0 : 1;
      EnableControls(d);
      Redraw();
      return 1;
    case kIvDisplayResult: EnableControls(d); return 1;
    // Works on the step's record itself, whereas the output settings below are edited in the
    // dialog's copy and reach the record only through Store.
    case kIvRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kIvOutput: ProgTbxStep_EditOutputs(d, S().outputs); return 1;
    case plat::kIdCancel:
    case kStepCancelAll: Display_RefreshImage(); return ProgTbxStep_FinishSettingsDialog(d, id);
    // Only this path hands over Store; the two cancel buttons end without it.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

// Binds this dialog's state and handlers to the shared settings-dialog procedure, which does the
// message handling. The parts are rebuilt for each message and point into the static state.
std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = &Show;
  parts.opened = [](plat::Window*) { S().initialised = 1; };
  parts.closed = [](plat::Window*) {
    S().initialised = 0;
    // Drops an unfinished drawing, so that no rectangle stays armed after the dialog is gone.
    for (StepRoiEdit& e : S().rects) e.armed = 0;
  };
  parts.released = [](plat::Window*) { ProgTbxStep_DestroyPreviewImage(S().image, App_MainWindow()); };
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// Gives the ordered rectangle without touching the edit, because the sides may still be crossed
// while the user draws.
ROI AsRoi(const StepRoiEdit& e) {
  const int* r = e.roi;
  return {std::min(r[kRoiLeft], r[kRoiRight]), std::max(r[kRoiTop], r[kRoiBottom]), std::max(r[kRoiLeft], r[kRoiRight]),
          std::min(r[kRoiTop], r[kRoiBottom])};
}

// The taught analysis of the pattern rectangle; its failures say nothing.
InvariantTaught AnalysePattern() {
  // The preview must have refreshed this image first; the analysis stays in it for the drawing
  // calls that follow.
  ImageBuffer* p = S().image;
  InvariantTaught t;
  const ROI r = AsRoi(S().rects[kPattern]);
  const BorderRemovalFlags none{0, 0, 0, 0};
  // Calibration comes before the measuring, and the chain stops at the first failure, returning a
  // result with `analysed` 0.
  if (ProgTbxMeas_ApplyCalibrationToImage(p) != 0 || NXR_BlobAnalysisSetROI(p, &r) != 0 ||
      NXR_BlobAnalysisSetThresholds(p, {S().lower, S().upper}) != 0 || NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(p, &none) != 0 ||
      NXR_BlobAnalysisSetLimitBinSizeFlag(p, 0) != 0 || NXR_BlobAnalysisSetGrayscaleVar(p, S().channel) != 0 ||
      NXR_BlobAnalysisFindObjects(p) != 0)
    return t;
  int st = 0;
  if (NXR_BlobAnalysisGetNumberOfObjects(p, &st) <= 0 || st != 0) return t;
  t.object = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(p, &st);
  if (st != 0) return t;
  t.centroid = NXR_BlobAnalysisGetObjectCentroid(p, t.object, &st);
  if (st != 0 || NXR_BlobAnalysisPostComputePrincipalAxisAngles(p, t.object, &t.major, &t.minor) != 0) return t;
  t.analysed = 1;
  const float area = NXR_BlobAnalysisGetObjectArea(p, t.object, &st);
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  // Stored in square metres, by the same conversion as in the run, so that a later change of the
  // display unit does not alter the comparison.
  if (st == 0 && f != 0) t.area = area / (f * f);
  return t;
}

void DrawRect(ImageBuffer* display, const StepRoiEdit& e) {
  const ROI r = AsRoi(e);
  NXR_DrawRectangle(display, {r.right, r.top}, {r.left, r.bottom});
}

}  // namespace

int ProgTbxStep_IsInvariantPatternMatchingDialogOpen() { return S().memory.open; }

void ProgTbxStep_DrawInvariantPatternMatchingPreview(ImageBuffer* display) {
  plat::Window* owner = App_MainWindow();
  // Cleared before anything can fail, so that a failed refresh cannot leave an older analysis for
  // OK to store.
  S().last = InvariantTaught{};
  if (!ProgTbxStep_RefreshPreviewImage(S().image, owner, false)) return;
  const DrawingDefaults drawing = GeneralPreferences_Get();
  const bool existing = ExistingInUse();
  // Shows the rectangle while it is being drawn. The analysis below sets the region again for its
  // own use.
  if (S().rects[kPattern].armed) {
    const ROI r = AsRoi(S().rects[kPattern]);
    NXR_BlobAnalysisSetROI(S().image, &r);
    if (NXR_BlobAnalysisDrawROIIndirect(S().image, display, 1) != 0) Box(owner, "Error displaying the blob analysis ROI.");
  }
  // With the existing pattern there is nothing to analyse, and `last` stays empty.
  if (!existing) {
    S().last = AnalysePattern();
    // The secondary line style is for the pattern's region; the primary one is restored for the
    // object's marks and the search area.
    NXR_DrawingSetLineParameters(display, &drawing.secondary);
    if (NXR_BlobAnalysisDrawROIIndirect(S().image, display, 1) != 0) Box(owner, "Error displaying the blob analysis ROI.");
    NXR_DrawingSetLineParameters(display, &drawing.primary);
    if (S().last.analysed) {
      NXR_DrawingSetFillColor(display, &drawing.fill);
      if (NXR_BlobAnalysisDrawObjectIndirect(S().image, display, S().last.object, 0) != 0)
        Box(owner, "Error displaying the results of the blob analysis calculations.");
      if (NXR_DrawPlusMarker(display, S().last.centroid) != 0)
        Box(owner, "Invariant-Based Pattern Matching: Error drawing the centroid of the largest object.");
      if (NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(S().image, display, S().last.object, S().last.major, 0) != 0)
        Box(owner, "Error displaying largest object's principal axis.");
    }
  }
  NXR_DrawingSetLineParameters(display, &drawing.primary);
  DrawRect(display, S().rects[kSearch]);
}

StepPreview ProgTbxStep_InvariantPatternMatchingPreview() {
  return {OverlayOrder::kInvariantPatternPreview, ProgTbxStep_IsInvariantPatternMatchingDialogOpen,
          ProgTbxStep_DrawInvariantPatternMatchingPreview};
}

// Returns 1 when the rectangle edit used the mouse message, and 0 to leave it to others, as when
// the dialog is closed.
int ProgTbxStep_InvariantPatternMatchingMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = S().dialog;
  if (!ProgTbxStep_IsInvariantPatternMatchingDialogOpen() || d == nullptr) return 0;
  StepRoiEdit& e = S().rects[S().setting];
  if (!ProgTbxStep_RoiEditMouse(e, message, wParam, lParam)) return 0;
  // The edit is complete once it is no longer armed. Ordering the sides earlier could swap the
  // corner that is still being dragged.
  if (!e.armed) {
    Normalise(e);
    ShowRects(d);
    EnableControls(d);
    Display_RefreshImage();
  }
  return 1;
}

// Looks the dialog up by name, so ImageSteps_RegisterInvariantTemplates must have run before.
int ProgTbxStep_ShowInvariantPatternMatchingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kInvariantDialog, owner, &Proc));
}

void ImageSteps_RegisterInvariantTemplates() {
  using namespace plat;
  std::vector<DialogItem> items;
  const char* const sides[4] = {"Left      :", "Right    :", "Bottom :", "Top      :"};
  const struct {
    const char* title;
    int field, arrow, set, x;
  } groups[2] = {{"Pattern", kIvPatternLeft, kIvPatternArrow, kIvPatternSet, 6},
                 {"Search Area", kIvSearchLeft, kIvSearchArrow, kIvSearchSet, 130}};
  for (const auto& g : groups) {
    // Only the pattern group's captions have ids of their own; those of the search area use -1, as
    // no code addresses them.
    items.push_back(GroupBox(g.field == kIvPatternLeft ? 14152 : -1, g.title, g.x, 4, 118, 92));
    for (int i = 0; i < 4; ++i) {
      // Rows are 16 units apart: the fourth side is at 16 + 48 = 64, just above the "Set" button
      // at 80.
      const int y = 16 + 16 * i;
      for (const DialogItem& item : {LeftText(g.field == kIvPatternLeft ? 14153 + i : -1, sides[i], g.x + 6, y + 2, 36, 10),
                                     EditBox(g.field + i, "", g.x + 44, y, 36, 12, kEsReadOnly), UpDown(g.arrow + i, g.x + 80, y, 10, 12)})
        items.push_back(item);
    }
    items.push_back(PushButton(g.set, "Set", g.x + 6, 80, 40, 13));
  }
  static const char* const kChannelNames[] = {"Luminance", "Red", "Green", "Blue", "Intensity", "Hue", "Saturation"};
  for (const DialogItem& item : {CheckBox(kIvUseExisting, "Use existing pattern image", 6, 100, 122, 10),
                                 PushButton(kIvRegistration, "Registration", 130, 98, 64, 13),
                                 GroupBox(-1, "Channel", 254, 4, 120, 92)})
    items.push_back(item);
  // Button ids must follow the order of `kChannels`, which OnCommand indexes by id. The group
  // style on the first button starts the radio group.
  for (int i = 0; i < 7; ++i)
    items.push_back(RadioButton(kIvChannelFirst + i, kChannelNames[i], 260, 16 + 11 * i, 100, 10, i == 0 ? kWsGroup : 0));
  for (const DialogItem& item :
       {GroupBox(-1, "Thresholds (0-255)", 6, 116, 150, 44), LeftText(-1, "Upper limit:", 12, 130, 50, 10),
        EditBox(kIvUpper, "", 64, 128, 40, 12, kEsNumber), UpDown(kIvUpperArrow, 104, 128, 10, 12),
        LeftText(-1, "Lower limit:", 12, 146, 50, 10), EditBox(kIvLower, "", 64, 144, 40, 12, kEsNumber),
        UpDown(kIvLowerArrow, 104, 144, 10, 12), LeftText(-1, "Match threshold:", 164, 120, 64, 10),
        EditBox(kIvMatchThreshold, "", 230, 118, 44, 12), LeftText(-1, "  (0.0 - 1.0)", 276, 120, 60, 10),
        LeftText(-1, "Save pattern location as datum", 164, 138, 130, 10), EditBox(kIvDatum, "", 296, 136, 30, 12, kEsReadOnly),
        UpDown(kIvDatumArrow, 326, 136, 10, 12), CheckBox(kIvDisplayResult, "Display result", 6, 166, 70, 10),
        CheckBox(kIvOnlyOnPass, "Only display result on PASS", 80, 166, 130, 10), PushButton(kIvOutput, "Output", 214, 164, 50, 13),
        DefaultButton(kIdOk, "OK", 6, 184, 50, 14), PushButton(kIdCancel, "Cancel", 62, 184, 50, 14),
        PushButton(kStepOkAll, "OK All", 118, 184, 50, 14), PushButton(kStepCancelAll, "Cancel All", 174, 184, 56, 14)})
    items.push_back(item);
  // Registers the layout under the name that the show function passes to DialogBox.
  RegisterDialogTemplate(kInvariantDialog, ModalDialogTemplate("Invariant-Based Pattern Matching Settings", 380, 206, items));
}

}  // namespace app
