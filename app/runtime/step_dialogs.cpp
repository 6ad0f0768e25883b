// What every kind's settings dialog shares: its place on the screen, its
// ending with the kind selector, and the rectangle it edits on the image.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

// Clearing firstOpening after placement makes later openings count as repeat ones, with the
// position ProgTbxStep_ForgetSettingsDialog stored.
void ProgTbxStep_PlaceSettingsDialog(plat::Window* dialog, StepDialogMemory& memory) {
  WindowPlacement placement{memory.x, memory.y, memory.firstOpening};
  App_PlaceWindow(dialog, placement);
  memory.firstOpening = 0;
  memory.open = 1;
}

void ProgTbxStep_ForgetSettingsDialog(plat::Window* dialog, StepDialogMemory& memory) {
  memory.open = 0;
  plat::Rect r{};
  // If the rectangle can't be read, the previously remembered position stays.
  if (plat::GetWindowRect(dialog, &r)) {
    memory.x = r.left;
    memory.y = r.top;
  }
}

// Returns 1 when the command ended the dialog and 0 when it is not one of the four, which leaves
// the dialog open. The dialog's own result is 1 for both OK forms and 0 for both cancels.
int ProgTbxStep_FinishSettingsDialog(plat::Window* dialog, int command) {
  int result = 0, selectorCommand = 0;
  switch (command) {
    case plat::kIdOk: result = 1; break;
    case plat::kIdCancel: break;
    case kStepOkAll: result = 1, selectorCommand = plat::kIdOk; break;
    case kStepCancelAll: selectorCommand = plat::kIdCancel; break;
    default: return 0;
  }
  plat::EndDialog(dialog, result);
  // Posted, so that the selector acts once this dialog has ended.
  if (selectorCommand != 0)
    if (plat::Window* selector = ProgTbx_SelectorWindow())
      plat::PostMessage(selector, plat::kWmCommand, static_cast<plat::WParam>(selectorCommand), 0);
  return 1;
}

int ProgTbxStep_FinishSettingsDialog(plat::Window* dialog, int command, int (*store)(plat::Window*)) {
  // A refused store returns 1 without reaching EndDialog: the command counts as handled and the
  // dialog stays open. Both cancels skip the store.
  if ((command == plat::kIdOk || command == kStepOkAll) && !store(dialog)) return 1;
  return ProgTbxStep_FinishSettingsDialog(dialog, command);
}

ProgTbxStepRecord& ProgTbxStep_SettingsRecord() {
  ProgTbxProgram& p = ProgTbx_Program();
  // currentStep counts from 1, so 3 selects index 2; a value outside 1 to kMaxSteps falls back to
  // the first record, keeping the index in bounds.
  const int i = p.currentStep >= 1 && p.currentStep <= kMaxSteps ? p.currentStep - 1 : 0;
  return p.steps[static_cast<size_t>(i)];
}

namespace {

// The rectangle spanned by the first corner and `p`, in order.
void Span(StepRoiEdit& edit, NXR_POINT_2Di p) {
  // Top holds the larger y and bottom the smaller. With first at (50, 80) and p at (20, 120), the
  // result is left 20, right 50, top 120, bottom 80.
  edit.roi[kRoiLeft] = std::min(edit.first.x, p.x);
  edit.roi[kRoiRight] = std::max(edit.first.x, p.x);
  edit.roi[kRoiTop] = std::max(edit.first.y, p.y);
  edit.roi[kRoiBottom] = std::min(edit.first.y, p.y);
}

void PutInOrder(StepRoiEdit& edit) {
  if (edit.roi[kRoiRight] < edit.roi[kRoiLeft]) std::swap(edit.roi[kRoiLeft], edit.roi[kRoiRight]);
  if (edit.roi[kRoiTop] < edit.roi[kRoiBottom]) std::swap(edit.roi[kRoiTop], edit.roi[kRoiBottom]);
}

}  // namespace

// Two clicks define the rectangle: the first sets corners to 1, moves then stretch it, and the
// second fixes it and disarms the edit. Returns 1 only when the message changed the edit.
int ProgTbxStep_RoiEditMouse(StepRoiEdit& edit, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!edit.armed) return 0;
  if (message != plat::kWmMouseMove && message != plat::kWmLButtonDown) return 0;
  // Moves matter only between the two clicks, when there is a first corner to span from.
  if (message == plat::kWmMouseMove && edit.corners != 1) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr || !Display_IsPointInImageArea(lParam)) return 0;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  const NXR_POINT_2Di p{static_cast<int>(fx), static_cast<int>(fy)};
  if (message == plat::kWmMouseMove) {
    edit.last = p;
    Span(edit, p);
  } else if (edit.corners == 0) {
    edit.first = p;
    edit.roi[kRoiLeft] = edit.roi[kRoiRight] = p.x;
    edit.roi[kRoiTop] = edit.roi[kRoiBottom] = p.y;
    edit.corners = 1;
  } else {
    Span(edit, p);
    edit.armed = 0;
    edit.corners = 0;
  }
  Display_RefreshImage();
  return 1;
}

void ProgTbxStep_EnableItem(plat::Window* d, int id, bool on) {
  if (plat::Window* c = plat::GetDlgItem(d, id)) plat::EnableWindow(c, on);
}

std::string ProgTbxStep_FormatNumber(const char* format, double value) {
  char text[64];
  // Output longer than 63 characters is cut to fit the buffer.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int ProgTbxStep_SpinStep(plat::LParam lParam, int* id) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  // The code is checked before the cast below, because only this notification carries the longer
  // up-down structure; *id is left untouched otherwise.
  if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
  *id = static_cast<int>(header->idFrom);
  // The sign is reversed: a delta of -1 gives 1, and a delta of 1 gives -1.
  return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0 ? 1 : -1;
}

int ProgTbxStep_RoiSpin(StepRoiEdit& edit, int side, int delta, ImageBuffer* image) {
  if (side < kRoiLeft || side > kRoiBottom || image == nullptr || delta == 0) return 0;
  int status = 0;
  const int extent = side == kRoiLeft || side == kRoiRight ? NXR_GetImageWidth(image, &status)
                                                            : NXR_GetImageHeight(image, &status);
  if (status != 0) return 0;
  int& value = edit.roi[side];
  // Only delta's sign counts, so each call moves one pixel; the wider type keeps the addition from
  // overflowing at the limits of int.
  const long long next = static_cast<long long>(value) + (delta > 0 ? 1 : -1);
  // In an image 640 wide, left and right may take 0 to 639; a step beyond is refused and the value
  // kept.
  if (next < 0 || next > extent - 1) return 0;
  value = static_cast<int>(next);
  // An edge pushed past its opposite trades places with it: left and right both at 100, left spun
  // up to 101, end as left 100 and right 101.
  PutInOrder(edit);
  Display_RefreshImage();
  return 1;
}

int ProgTbxStep_RoiTyped(StepRoiEdit& edit, int side, int value) {
  if (side < kRoiLeft || side > kRoiBottom) return 0;
  // Negative entries become 0, and the value actually stored is returned.
  edit.roi[side] = std::max(value, 0);
  Display_RefreshImage();
  return edit.roi[side];
}

}  // namespace app
