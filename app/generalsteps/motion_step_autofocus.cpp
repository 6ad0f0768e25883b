// "Auto-Focus Settings" of one axis of a Motion Control step: the search
// range, the region whose sharpness is judged (shown on the main image while
// the dialog is open, drawn there with two clicks after "Set") and the
// display refresh. The dialog edits a working copy that OK writes back.
#include <algorithm>
#include <cstdint>

#include "acquisition/acquisition.h"
#include "common/help.h"
#include "common/session.h"
#include "display/display.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/ids.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The sides in the order of their fields.
enum Side : int { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3 };

// Shared by the dialog procedure, the mouse hook and the preview on the main image. The values
// come from one axis's record on loading, are edited here, and go back after OK. A non-null dialog
// is what counts as "open".
struct AutoFocusDialogState {
  plat::Window* dialog = nullptr;
  StepDialogMemory memory;
  int axis = 0;
  float range = 0.01f;    // metres
  int sides[4] = {};      // left, right, bottom, top
  int refresh = 0;
  int drawing = 0;        // "Set" was pressed: the next clicks draw the region
  // 0 before the first corner is set, 1 while the opposite corner follows the mouse.
  int clicks = 0;
};
AutoFocusDialogState gAf;

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

void ShowSides(plat::Window* d) {
  for (int side = kLeft; side <= kTop; ++side) plat::SetDlgItemInt(d, kAfSide + side, gAf.sides[side], true);
}

// The loop counts on the side labels, fields and arrows having ids in one unbroken run. OK, Cancel
// and Help aren't named here, so the dialog can be left in the middle of drawing.
void EnableSettings(plat::Window* d, bool on) {
  for (int id = kAfSideLabel; id <= kAfSideSpin + kTop; ++id) ProgTbxStep_EnableItem(d, id, on);
  for (int id : {kAfRangeLabel, kAfRange, kAfRangeUnit, kAfSet, kAfRefreshDisplay}) ProgTbxStep_EnableItem(d, id, on);
}

void Open(plat::Window* d) {
  // Set before the refresh at the end, because the preview is meant to show only while this
  // pointer is non-null.
  gAf.dialog = d;
  gAf.drawing = gAf.clicks = 0;
  ProgTbxStep_PlaceSettingsDialog(d, gAf.memory);
  plat::SetDlgItemText(d, kAfRange, Units_FormatValue(d, App_CurrentImage(), -1, kKindLength, gAf.range * LinearFactor()));
  plat::SetDlgItemText(d, kAfRangeUnit, plat::FormatC("(%s)", Units_GetUnitName(kKindLength, 0).c_str()));
  ShowSides(d);
  FlowDialog_Check(d, kAfRefreshDisplay, gAf.refresh == 1);
  Display_RefreshImage();
}

void OnSpin(plat::Window* d, int spin, int step) {
  const int side = spin - kAfSideSpin;
  if (side < kLeft || side > kTop) return;
  // A typed value is where the arrow starts from.
  const int typed = FlowDialog_Number(d, kAfSide + side);
  // For an image 640 wide and no narrower camera, 639 is the largest left or right value; an arrow
  // from a typed 900 lands on 639.
  gAf.sides[side] = std::clamp(typed + step, 0, ProgTbxStep_LargestRoiCoordinate(side));
  ShowSides(d);
  Display_RefreshImage();
}

int OnCommand(plat::Window* d, int id) {
  switch (id) {
    case kAfSet:
      gAf.drawing = 1;
      gAf.clicks = 0;
      EnableSettings(d, false);
      return 1;
    case kAfRefreshDisplay: gAf.refresh = FlowDialog_IsChecked(d, id) ? 1 : 0; return 1;
    case kDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:
      // Back to metres, the inverse of the multiplication in Open. The record isn't touched until
      // ProgTbxStep_ShowAutoFocusSettings sees the result 1.
      gAf.range = static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, kAfRange).c_str())) / LinearFactor();
      ProgTbxStep_NormalizeAutoFocusRoi();
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      ProgTbxStep_NormalizeAutoFocusRoi();
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

std::intptr_t AutoFocusProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared before the refresh below so that the preview counts as closed and the rectangle
      // leaves the image. The mouse hook also stops on a null dialog.
      gAf.dialog = nullptr;
      gAf.drawing = 0;
      ProgTbxStep_ForgetSettingsDialog(d, gAf.memory);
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
    case plat::kWmCommand: return OnCommand(d, plat::LoWord(wParam));
    default: return 0;
  }
}

void DrawRoi(ImageBuffer* display) {
  const std::array<int, 4> r = ProgTbxStep_GetAutoFocusRoi();  // left, top, right, bottom
  NXR_DrawRectangle(display, {r[2], r[1]}, {r[0], r[3]});
}

}  // namespace

// The highest pixel index a side may take in its direction. The smaller of image and camera extent
// counts, less one: an image 1024 wide and a camera 640 wide give 639. Without an image, or when
// its size can't be read, the result is 0; when the camera's size can't be read, the image alone
// decides.
int ProgTbxStep_LargestRoiCoordinate(int side) {
  const bool x = side == kLeft || side == kRight;
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  int extent = image == nullptr ? 0 : (x ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status));
  if (status != 0) extent = 0;
  int camera = 0;
  const int cameraExtent = x ? Acquisition_GetImageWidth(&camera) : Acquisition_GetImageHeight(&camera);
  if (camera == 0) extent = std::min(extent, cameraExtent);
  return std::max(extent - 1, 0);
}

// An axis outside 0 to 19 is brought to the nearest valid one, and storing writes back to that
// same one. The record's field names don't describe their use here: pointSpeedPercent holds the
// left side, pointParameter1 to 3 hold right, bottom and top. This mapping and the one in the
// store function must change together.
void ProgTbxStep_LoadAutoFocusSettings(int axis) {
  const StepMotionSettings& m = ProgTbxStep_SettingsRecord().settings.motion;
  const size_t i = static_cast<size_t>(std::clamp(axis, 0, 19));
  gAf.axis = static_cast<int>(i);
  gAf.range = m.pointPointTolerance[i];
  gAf.sides[kLeft] = m.pointSpeedPercent[i];
  gAf.sides[kRight] = m.pointParameter1[i];
  gAf.sides[kBottom] = m.pointParameter2[i];
  gAf.sides[kTop] = m.pointParameter3[i];
  gAf.refresh = m.pointPointOption[i];
}

void ProgTbxStep_StoreAutoFocusSettings() {
  StepMotionSettings& m = ProgTbxStep_SettingsRecord().settings.motion;
  const size_t i = static_cast<size_t>(gAf.axis);
  m.pointPointTolerance[i] = gAf.range;
  m.pointSpeedPercent[i] = gAf.sides[kLeft];
  m.pointParameter1[i] = gAf.sides[kRight];
  m.pointParameter2[i] = gAf.sides[kBottom];
  m.pointParameter3[i] = gAf.sides[kTop];
  m.pointPointOption[i] = gAf.refresh;
}

// Bottom is the smaller vertical coordinate, top the larger. A region drawn from x 300 to x 120
// ends with left 120 and right 300; equal sides stay as they are.
void ProgTbxStep_NormalizeAutoFocusRoi() {
  if (gAf.sides[kRight] < gAf.sides[kLeft]) std::swap(gAf.sides[kLeft], gAf.sides[kRight]);
  if (gAf.sides[kTop] < gAf.sides[kBottom]) std::swap(gAf.sides[kBottom], gAf.sides[kTop]);
}

// The order differs from gAf.sides: left, top, right, bottom, which DrawRoi depends on.
std::array<int, 4> ProgTbxStep_GetAutoFocusRoi() {
  return {gAf.sides[kLeft], gAf.sides[kTop], gAf.sides[kRight], gAf.sides[kBottom]};
}

int ProgTbxStep_IsAutoFocusDialogOpen() { return gAf.dialog != nullptr ? 1 : 0; }

// Loading must come first because Open shows what is in gAf. With a result other than 1 nothing is
// written back, and the edits in gAf are overwritten by the next load.
int ProgTbxStep_ShowAutoFocusSettings(plat::Window* owner, int axis) {
  ProgTbxStep_LoadAutoFocusSettings(axis);
  const int result = static_cast<int>(plat::DialogBox(App_Instance(), kAutoFocusStepDialog, owner, &AutoFocusProc));
  if (result == 1) ProgTbxStep_StoreAutoFocusSettings();
  return result;
}

// Returns 1 for a message it has used and 0 for one it leaves alone. Mouse moves matter only
// between the two clicks.
int ProgTbxStep_AutoFocusMouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  plat::Window* d = gAf.dialog;
  if (d == nullptr || gAf.drawing != 1) return 0;
  if (message != plat::kWmLButtonDown && !(message == plat::kWmMouseMove && gAf.clicks == 1)) return 0;
  ImageBuffer* image = App_CurrentImage();
  // A click outside the image doesn't count, so drawing goes on until one lands inside.
  if (image == nullptr || !Display_IsPointInImageArea(lParam)) return 0;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  if (message == plat::kWmLButtonDown && gAf.clicks == 0) {
    // The region starts as a single point. Clicks at (200, 150) and then (80, 40) end with left
    // 80, right 200, bottom 40 and top 150.
    gAf.sides[kLeft] = gAf.sides[kRight] = x;
    gAf.sides[kBottom] = gAf.sides[kTop] = y;
    gAf.clicks = 1;
  } else {
    // The moving corner is the right, top one until the second click
    // puts the sides in order.
    gAf.sides[kRight] = x;
    gAf.sides[kTop] = y;
    if (message == plat::kWmLButtonDown) {
      ProgTbxStep_NormalizeAutoFocusRoi();
      gAf.drawing = 0;
      gAf.clicks = 0;
      EnableSettings(d, true);
    }
  }
  ShowSides(d);
  Display_RefreshImage();
  return 1;
}

StepPreview ProgTbxStep_AutoFocusPreview() { return {OverlayOrder::kAutoFocusPreview, ProgTbxStep_IsAutoFocusDialogOpen, DrawRoi}; }

void GeneralSteps_RegisterMotionAutoFocusTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(kAfRangeLabel, "Search range (+/-):", 10, 12, 82, 10),
      EditBox(kAfRange, "", 94, 10, 50, 12),
      LeftText(kAfRangeUnit, "", 148, 12, 56, 10),
      GroupBox(kAfRoiGroup, "ROI", 7, 30, 196, 74),
      PushButton(kAfSet, "Set", 150, 44, 44, 14),
      CheckBox(kAfRefreshDisplay, "Refresh Display", 10, 112, 100, 10),
      DefaultButton(kIdOk, "OK", 10, 130, 50, 14),
      PushButton(kIdCancel, "Cancel", 80, 130, 50, 14),
      PushButton(kDialogHelp, "Help", 150, 130, 50, 14)};
  const char* const sides[4] = {"Left      :", "Right    :", "Bottom :", "Top      :"};
  for (int side = kLeft; side <= kTop; ++side) {
    // Rows are 14 units apart: left at 44, top at 86. Each id is its base plus the Side number, on
    // which ShowSides and OnSpin rely.
    const int y = 44 + 14 * side;
    items.push_back(LeftText(kAfSideLabel + side, sides[side], 14, y + 2, 40, 10));
    items.push_back(EditBox(kAfSide + side, "", 58, y, 40, 12));
    items.push_back(UpDown(kAfSideSpin + side, 98, y, 10, 12));
  }
  RegisterDialogTemplate(kAutoFocusStepDialog, ModalDialogTemplate("Auto-Focus Settings", 210, 152, std::move(items)));
}

}  // namespace app
