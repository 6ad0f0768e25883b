// "LASER Auto-Focus: Settings" of a Motion Control step: the axis to move,
// how the spot's shift is read, the grayscale band and the ROI (drawn on
// the main image with two clicks after "Set"), and the live preview that
// finds the spot in the main image; OK takes what the preview found as the
// in-focus reference. The dialog edits a working copy that its own OK
// writes into the step, whatever the Motion Control dialog then does.
#include <algorithm>
#include <cstdint>

#include "acquisition/acquisition.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/motion_step_laser.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "runtime/preview_image.h"
#include "measstep/measstep.h"
#include "stagestate/stage_model.h"
#include "nxr/blob.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/ids.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The ROI fields in the order of their controls.
enum Side : int { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3 };

struct LaserDialogState {
  // Non-null exactly while the dialog is open: the preview's open test and the mouse hook both go
  // by it. Open sets it and kWmDestroy clears it.
  plat::Window* dialog = nullptr;
  StepDialogMemory memory;
  int filled = 0;  // the controls hold the working copy
  // Edits collect here and reach the step only through Store, so Cancel has nothing to undo. Its
  // `roi` is stale while the dialog is open, since the sides are edited in `edit.roi`.
  LaserAutoFocusSettings work;
  StepRoiEdit edit;  // the working ROI and its drawing mode
  // The preview's own image, kept between openings, and what it found.
  ImageBuffer* preview = nullptr;
  // Cleared at the start of each preview pass and set only when a spot's centroid was read. The
  // centroid below is not cleared with it.
  int found = 0;
  NXR_POINT_2Df centroid{};
};
LaserDialogState gLaf;

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }

// Translates the controls' order (left, right, bottom, top) into the index order of the edited
// ROI, so that loops can run over the controls. Values other than the first three sides read as
// the top.
int SideValue(int side) {
  switch (side) {
    case kLeft: return gLaf.edit.roi[kRoiLeft];
    case kRight: return gLaf.edit.roi[kRoiRight];
    case kBottom: return gLaf.edit.roi[kRoiBottom];
    default: return gLaf.edit.roi[kRoiTop];
  }
}
int& SideRef(int side) {
  switch (side) {
    case kLeft: return gLaf.edit.roi[kRoiLeft];
    case kRight: return gLaf.edit.roi[kRoiRight];
    case kBottom: return gLaf.edit.roi[kRoiBottom];
    default: return gLaf.edit.roi[kRoiTop];
  }
}

// Restores left <= right and bottom <= top; y points up, so the top is the larger number. Sides of
// 300 (left) and 120 (right) become 120 and 300. Arrows can push one side past its opposite, and
// this is called before the ROI is used or stored.
void OrderRoi() {
  int* r = gLaf.edit.roi;
  if (r[kRoiRight] < r[kRoiLeft]) std::swap(r[kRoiLeft], r[kRoiRight]);
  if (r[kRoiTop] < r[kRoiBottom]) std::swap(r[kRoiBottom], r[kRoiTop]);
}

// Left, top, right, bottom as the settings hold it.
std::array<int32_t, 4> WorkingRoi() {
  const int* r = gLaf.edit.roi;
  return {r[kRoiLeft], r[kRoiTop], r[kRoiRight], r[kRoiBottom]};
}

void ShowSides(plat::Window* d) {
  // Relies on the four side fields having consecutive ids in the order of Side.
  for (int side = kLeft; side <= kTop; ++side) plat::SetDlgItemInt(d, kLafSide + side, SideValue(side), true);
}

void ShowAxis(plat::Window* d) {
  plat::SetDlgItemInt(d, kLafAxis, gLaf.work.axisNumber, true);
  // The number shown is 1-based and the record index 0-based. The clamp keeps the lookup inside
  // the axis table even if the step carries a number such as 0, which then shows the first axis'
  // letter.
  const int axis = std::clamp(gLaf.work.axisNumber - 1, 0, kMaxAxes - 1);
  plat::SetDlgItemText(d, kLafAxisLetter, plat::FormatC("%c", MotionControl_AxisRecord(axis).name));
}

void ShowRange(plat::Window* d) {
  plat::SetDlgItemText(d, kLafMin, ProgTbxStep_FormatNumber("%.0f", gLaf.work.grayMin));
  plat::SetDlgItemText(d, kLafMax, ProgTbxStep_FormatNumber("%.0f", gLaf.work.grayMax));
}

// While the ROI is drawn only the mouse may change it.
void EnableRoiGroup(plat::Window* d, bool on) {
  for (int side = kLeft; side <= kTop; ++side)
    for (int id : {kLafSideLabel + side, kLafSide + side, kLafSideSpin + side}) ProgTbxStep_EnableItem(d, id, on);
  // OK and Cancel go grey as well, so neither button can close the dialog with a half-drawn ROI.
  // The mouse hook enables everything again once the drawing mode has ended.
  for (int id : {kLafSet, kLafRegistration, plat::kIdOk, plat::kIdCancel}) ProgTbxStep_EnableItem(d, id, on);
}

void Open(plat::Window* d) {
  gLaf.dialog = d;
  gLaf.filled = 0;
  // Drops any drawing mode left over, so the dialog starts with the mouse not claimed for the ROI.
  gLaf.edit = StepRoiEdit{};
  gLaf.work = ProgTbxStep_LaserSettings(ProgTbxStep_SettingsRecord().settings.motion);
  const std::array<int32_t, 4>& r = gLaf.work.roi;
  // The settings order is left, top, right, bottom, which is not the order of the controls;
  // WorkingRoi is the inverse of this step.
  gLaf.edit.roi[kRoiLeft] = r[0], gLaf.edit.roi[kRoiTop] = r[1];
  gLaf.edit.roi[kRoiRight] = r[2], gLaf.edit.roi[kRoiBottom] = r[3];
  ProgTbxStep_PlaceSettingsDialog(d, gLaf.memory);
  ShowAxis(d);
  ShowRange(d);
  ShowSides(d);
  plat::CheckRadioButton(d, kLafHorizontal, kLafVertical,
                         gLaf.work.useVerticalPosition == 1 ? kLafVertical : kLafHorizontal);
  plat::CheckRadioButton(d, kLafForward, kLafReverse, gLaf.work.reversePolarity == 1 ? kLafReverse : kLafForward);
  FlowDialog_Check(d, kLafDisplayResult, gLaf.work.displayResult == 1);
  plat::SetDlgItemInt(d, kLafDelay, gLaf.work.captureDelayMs, true);
  FlowDialog_Enable(d, {kLafDelayLabel, kLafDelay}, gLaf.work.displayResult == 1);
  Display_RefreshImage();
  // Set last: filling "Min:" and "Max:" above raises change notifications, and OnTypedRange would
  // otherwise take the rounded text back as the value, turning a stored 200.4 into 200.
  gLaf.filled = 1;
}

// Applies one arrow click to the working copy, rewrites the fields concerned and redraws, so the
// preview follows. The axis stays between 1 and the configured count; the count is raised to at
// least 1 because std::clamp needs an upper bound that is not below the lower one.
void OnSpin(plat::Window* d, int spin, int step) {
  if (spin == kLafAxisSpin) {
    // A typed number is where the arrow starts from.
    gLaf.work.axisNumber = std::clamp(FlowDialog_Number(d, kLafAxis) + step, 1,
                                      std::max(MotionControl_ConfiguredAxisCount(), 1));
    ShowAxis(d);
  } else if (spin == kLafMinSpin || spin == kLafMaxSpin) {
    // The arrow can start from the working value because OnTypedRange has already copied in
    // anything typed.
    float& value = spin == kLafMinSpin ? gLaf.work.grayMin : gLaf.work.grayMax;
    value = std::clamp(value + static_cast<float>(step), 0.0f, 255.0f);
    ShowRange(d);
  } else {
    // The side follows from the arrow's distance to the first side arrow's id; ids outside the
    // four are ignored before they could address a wrong side.
    const int side = spin - kLafSideSpin;
    if (side < kLeft || side > kTop) return;
    SideRef(side) = std::clamp(FlowDialog_Number(d, kLafSide + side) + step, 0, ProgTbxStep_LargestRoiCoordinate(side));
    ShowSides(d);
  }
  Display_RefreshImage();
}

// Typing in "Min:" or "Max:" takes the value, held within 0-255, and
// leaves the field as typed.
void OnTypedRange(plat::Window* d, int id) {
  // Ignores the notifications raised while Open is still filling the fields.
  if (!gLaf.filled) return;
  const float typed = static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, id).c_str()));
  (id == kLafMin ? gLaf.work.grayMin : gLaf.work.grayMax) = std::clamp(typed, 0.0f, 255.0f);
  Display_RefreshImage();
}

// OK: 0 when the grayscale band is refused (the dialog stays open).
int Store(plat::Window* d) {
  // The band is read from the fields again because the working copy is already clamped: a typed
  // 300 previews as 255, but is refused here.
  float low = static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, kLafMin).c_str()));
  float high = static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, kLafMax).c_str()));
  // Swapping first accepts a band typed backwards, 240 and 180 becoming 180 to 240, and lets the
  // check below test one end of each limit. Nothing in the working copy has changed yet if the
  // band is refused.
  if (low > high) std::swap(low, high);
  if (high > 255.0f || low < 0.0f) {
    Box(d, "The grayscale values are out of range.");
    return 0;
  }
  LaserAutoFocusSettings& w = gLaf.work;
  w.grayMin = low;
  w.grayMax = high;
  w.captureDelayMs = FlowDialog_Number(d, kLafDelay);
  // Flag and centroid come from the last preview pass. With the flag at 0 the centroid may belong
  // to an earlier find, so the two must be read together.
  w.referenceFound = gLaf.found;
  w.referenceCentroid = gLaf.centroid;
  // Must precede WorkingRoi, which copies the sides as they stand.
  OrderRoi();
  w.roi = WorkingRoi();
  w.useVerticalPosition = FlowDialog_IsChecked(d, kLafVertical) ? 1 : 0;
  w.reversePolarity = FlowDialog_IsChecked(d, kLafReverse) ? 1 : 0;
  w.displayResult = FlowDialog_IsChecked(d, kLafDisplayResult) ? 1 : 0;
  ProgTbxStep_WriteLaserSettings(w, ProgTbxStep_SettingsRecord().settings.motion);
  return 1;
}

int OnCommand(plat::Window* d, int id, int code) {
  switch (id) {
    case kLafMin:
    case kLafMax:
      if (code == plat::kEnChange) OnTypedRange(d, id);
      return 1;
    case kLafSet:
      // From here the mouse hook feeds the main image's clicks into `edit`, and the preview shows
      // only the ROI outline until `armed` drops.
      gLaf.edit.armed = 1;
      gLaf.edit.corners = 0;
      EnableRoiGroup(d, false);
      return 1;
    case kLafHorizontal:
    case kLafVertical: gLaf.work.useVerticalPosition = id == kLafVertical ? 1 : 0; return 1;
    case kLafForward:
    case kLafReverse: gLaf.work.reversePolarity = id == kLafReverse ? 1 : 0; return 1;
    case kLafDisplayResult:
      gLaf.work.displayResult = FlowDialog_IsChecked(d, id) ? 1 : 0;
      // The capture delay applies only to a displayed result, so its field follows the check box.
      FlowDialog_Enable(d, {kLafDelayLabel, kLafDelay}, gLaf.work.displayResult == 1);
      return 1;
    case kLafRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:
      if (Store(d)) plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

std::intptr_t LaserProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared before the refresh below, so that the preview already counts as closed when the
      // image is redrawn and its overlay goes away. The preview image and the last find stay for
      // the next opening.
      gLaf.dialog = nullptr;
      gLaf.filled = 0;
      gLaf.edit.armed = gLaf.edit.corners = 0;
      ProgTbxStep_ForgetSettingsDialog(d, gLaf.memory);
      Display_RefreshImage();
      return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return 0;
      OnSpin(d, spin, step);
      // The dialog writes the field itself; the arrow's own count is refused.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: return OnCommand(d, plat::LoWord(wParam), plat::HiWord(wParam));
    default: return 0;
  }
}

}  // namespace

int ProgTbxStep_IsLaserAutoFocusDialogOpen() { return gLaf.dialog != nullptr ? 1 : 0; }

int ProgTbxStep_LaserPreviewFound(NXR_POINT_2Df* centroid) {
  if (centroid != nullptr) *centroid = gLaf.centroid;
  return gLaf.found;
}

// Refreshes the private image, runs the blob search on it with the working settings and draws the
// result into `display`. Every early return leaves `found` at 0, so OK can't record a spot that
// this pass did not confirm.
void ProgTbxStep_DrawLaserAutoFocusPreview(ImageBuffer* display) {
  plat::Window* owner = App_MainWindow();
  gLaf.found = 0;
  if (!ProgTbxStep_RefreshPreviewImage(gLaf.preview, owner, true)) return;
  ImageBuffer* image = gLaf.preview;
  // While the ROI is being drawn only its outline is shown; no search runs on unfinished corners.
  if (gLaf.edit.armed) {
    OrderRoi();
    const std::array<int32_t, 4> r = WorkingRoi();
    const ROI roi{r[0], r[1], r[2], r[3]};
    NXR_BlobAnalysisSetROI(image, &roi);
    if (NXR_BlobAnalysisDrawROIIndirect(image, display, 1) != 0) Box(owner, "Error displaying the blob analysis ROI.");
    return;
  }
  // A copy, so that the edited sides can be used for the search without touching the working
  // settings before OK.
  LaserAutoFocusSettings laser = gLaf.work;
  laser.roi = WorkingRoi();
  bool ok = ProgTbxMeas_ApplyCalibrationToImage(image) == 0;
  // The call stands left of && so that it is made even when the calibration failed. No reporter is
  // passed: a message box on every redraw would get in the way of editing.
  ok = ProgTbxStep_SetUpLaserSpotSearch(image, laser, nullptr) && ok;
  if (ok) ok = NXR_BlobAnalysisFindObjects(image) == 0;
  // Drawn whether or not the search succeeded, so the user can still see and correct the ROI.
  if (NXR_BlobAnalysisDrawROIIndirect(image, display, 1) != 0) Box(owner, "Error displaying the blob analysis ROI.");
  if (!ok) return;
  int status = 0;
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(image, &status);
  if (status != 0) return;
  if (NXR_BlobAnalysisDrawObjectIndirect(image, display, object, 0) != 0)
    Box(owner, "Error displaying the objects following the blob analysis calculations.");
  // The centroid goes to a local first; a failed read then leaves the last good one in place.
  // Failing to draw the object, by contrast, does not discard the find.
  const NXR_POINT_2Df centroid = NXR_BlobAnalysisGetObjectCentroid(image, object, &status);
  if (status != 0) return;
  gLaf.found = 1;
  gLaf.centroid = centroid;
}

StepPreview ProgTbxStep_LaserAutoFocusPreview() {
  return {OverlayOrder::kLaserAutoFocusPreview, ProgTbxStep_IsLaserAutoFocusDialogOpen, ProgTbxStep_DrawLaserAutoFocusPreview};
}

// Modal: returns once the dialog has closed, with 1 after OK and 0 after Cancel.
int ProgTbxStep_ShowLaserAutoFocusSettings(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kLaserAutoFocusDialog, owner, &LaserProc));
}

// Returns 1 when the ROI drawing used the message and 0 when it should go on to others, as it does
// whenever the dialog is closed.
int ProgTbxStep_LaserAutoFocusMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = gLaf.dialog;
  if (d == nullptr || !ProgTbxStep_RoiEditMouse(gLaf.edit, message, wParam, lParam)) return 0;
  ShowSides(d);
  if (!gLaf.edit.armed) EnableRoiGroup(d, true);
  return 1;
}

void GeneralSteps_RegisterMotionLaserTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(kLafAxisLabel, "Move axis #", 10, 12, 44, 10),
      EditBox(kLafAxis, "", 56, 10, 28, 12, kEsNumber),
      UpDown(kLafAxisSpin, 84, 10, 10, 12),
      EditBox(kLafAxisLetter, "", 98, 10, 16, 12, kEsReadOnly),
      GroupBox(kLafPositionGroup, "Focus correction", 7, 28, 236, 40),
      RadioButton(kLafHorizontal, "Based on the horizontal position of the LASER projection", 14, 40, 226, 10, kWsGroup),
      RadioButton(kLafVertical, "Based on the vertical position of the LASER projection", 14, 53, 226, 10),
      GroupBox(kLafPolarityGroup, "Polarity", 7, 72, 110, 40),
      RadioButton(kLafForward, "Forward", 14, 84, 90, 10, kWsGroup),
      RadioButton(kLafReverse, "Reverse", 14, 97, 90, 10),
      GroupBox(kLafRangeGroup, "Grayscale range (0-255)", 7, 116, 110, 46),
      LeftText(kLafMinLabel, "Min:", 14, 130, 24, 10),
      EditBox(kLafMin, "", 40, 128, 40, 12),
      UpDown(kLafMinSpin, 80, 128, 10, 12),
      LeftText(kLafMaxLabel, "Max:", 14, 146, 24, 10),
      EditBox(kLafMax, "", 40, 144, 40, 12),
      UpDown(kLafMaxSpin, 80, 144, 10, 12),
      GroupBox(kLafRoiGroup, "ROI", 123, 72, 120, 90),
      PushButton(kLafSet, "Set", 130, 142, 44, 14),
      PushButton(kLafRegistration, "Registration", 178, 142, 60, 14),
      CheckBox(kLafDisplayResult, "Display result", 10, 170, 70, 10),
      LeftText(kLafDelayLabel, "Capture delay (ms):", 90, 171, 72, 10),
      EditBox(kLafDelay, "", 164, 169, 40, 12, kEsNumber),
      DefaultButton(kIdOk, "OK", 10, 190, 50, 14),
      PushButton(kIdCancel, "Cancel", 96, 190, 50, 14),
      PushButton(kDialogHelp, "Help", 182, 190, 50, 14)};
  // Must stay in the order of Side, which indexes it.
  const char* const sides[4] = {"Left      :", "Right    :", "Bottom :", "Top      :"};
  for (int side = kLeft; side <= kTop; ++side) {
    // Rows are 14 units apart, at 84, 98, 112 and 126; the last field ends at 138, just above the
    // "Set" button at 142.
    const int y = 84 + 14 * side;
    items.push_back(LeftText(kLafSideLabel + side, sides[side], 130, y + 2, 40, 10));
    items.push_back(EditBox(kLafSide + side, "", 172, y, 40, 12));
    items.push_back(UpDown(kLafSideSpin + side, 212, y, 10, 12));
  }
  RegisterDialogTemplate(kLaserAutoFocusDialog,
                         ModalDialogTemplate("LASER Auto-Focus: Settings", 250, 212, std::move(items)));
}

}  // namespace app
