/*
 * Keeps the settings sheet's state and its edit modes as two objects that live for the whole run,
 * and changes the selected region through them. The region's sides sit in the step record instead,
 * in four parallel arrays indexed by the current ROI. A spin step and the end of an edit finish
 * alike: sides put in order, page fields refilled, image redrawn. Setting the rectangle directly
 * does none of this.
 */
#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/session.h"
#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/ids.h"
#include "measstep/sheet.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "runtime/step_record.h"

namespace app {

MeasurementSheetState& ProgTbxMeas_Sheet() {
  static MeasurementSheetState state;
  return state;
}

ProgTbxStepRecord& ProgTbxMeas_SheetRecord() { return ProgTbxStep_SettingsRecord(); }

int ProgTbxMeas_IsSheetOpen() { return ProgTbxMeas_Sheet().open == 1 ? 1 : 0; }
int ProgTbxMeas_GetSelectedTool() { return ProgTbxMeas_Sheet().code; }
void ProgTbxMeas_SetSelectedTool(int code) { ProgTbxMeas_Sheet().code = code; }
int ProgTbxMeas_GetROICount() { return ProgTbxMeas_Sheet().roiCount; }
void ProgTbxMeas_SetROICount(int count) { ProgTbxMeas_Sheet().roiCount = std::clamp(count, 0, kMeasMaxRois); }
int ProgTbxMeas_GetCurrentROI() { return ProgTbxMeas_Sheet().currentRoi; }

void ProgTbxMeas_SetCurrentROI(int roi) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  // ROI numbers start at 1. The lower bound is applied last, so a count of 0 still selects ROI 1;
  // with three ROIs a request for 7 selects 3.
  s.currentRoi = std::max(1, std::min(roi, std::min(s.roiCount, kMeasMaxRois)));
}

int ProgTbxMeas_IsPointBasedCircleTool() {
  const int code = ProgTbxMeas_Sheet().code;
  return code == 4 || code == 5 ? 1 : 0;
}

namespace {
// The current ROI's slot in the record's arrays.
size_t CurrentSlot() { return static_cast<size_t>(std::clamp(ProgTbxMeas_Sheet().currentRoi, 1, kMeasMaxRois) - 1); }
}  // namespace

std::array<int, 4> ProgTbxMeas_GetCurrentROIRectangle() {
  const StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const size_t i = CurrentSlot();
  return {m.regionLeft[i], m.regionTop[i], m.regionRight[i], m.regionBottom[i]};
}

void ProgTbxMeas_SetCurrentROIRectangle(const std::array<int, 4>& roi) {
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const size_t i = CurrentSlot();
  m.regionLeft[i] = roi[0], m.regionTop[i] = roi[1], m.regionRight[i] = roi[2], m.regionBottom[i] = roi[3];
}

void ProgTbxMeas_StepCurrentROISide(plat::Window* page, int spin, int step) {
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const size_t i = CurrentSlot();
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  const bool across = spin == kMeasRoiLeftSpin || spin == kMeasRoiRightSpin;
  const int extent = across ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  if (status != 0) return;
  // A reference into the record, so the step below changes the stored side at once.
  std::int32_t& side = spin == kMeasRoiLeftSpin    ? m.regionLeft[i]
                       : spin == kMeasRoiRightSpin ? m.regionRight[i]
                       : spin == kMeasRoiTopSpin   ? m.regionTop[i]
                                                   : m.regionBottom[i];
  // Only the sign of `step` counts and a call moves one pixel at most. With a width of 640, a side
  // at 639 no longer goes up.
  if (step > 0 && side < extent - 1) ++side;
  else if (step < 0 && side >= 1) --side;
  // A side stepped past its opposite trades places with it: left 10 and right 10, with the left
  // stepped up, end as left 10 and right 11.
  ProgTbxMeas_NormalizeCurrentROI();
  ProgTbxMeas_ShowROIRectangle(page);
  Display_RefreshImage();
}

void ProgTbxMeas_NormalizeCurrentROI() {
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const size_t i = CurrentSlot();
  if (m.regionLeft[i] > m.regionRight[i]) std::swap(m.regionLeft[i], m.regionRight[i]);
  // Vertically the top holds the larger coordinate: top 20 and bottom 90 become top 90 and bottom
  // 20.
  if (m.regionBottom[i] > m.regionTop[i]) std::swap(m.regionBottom[i], m.regionTop[i]);
}

void ProgTbxMeas_ShowROIRectangle(plat::Window* page) {
  if (!page) return;
  const std::array<int, 4> r = ProgTbxMeas_GetCurrentROIRectangle();
  plat::SetDlgItemInt(page, kMeasRoiLeft, r[0], true);
  plat::SetDlgItemInt(page, kMeasRoiRight, r[2], true);
  plat::SetDlgItemInt(page, kMeasRoiTop, r[1], true);
  plat::SetDlgItemInt(page, kMeasRoiBottom, r[3], true);
}

// ---- edit modes ---------------------------------------------------------------

MeasEditModes& ProgTbxMeas_EditModes() {
  static MeasEditModes modes;
  return modes;
}

// Drops the edits of all modes at once, without ordering the sides or redrawing.
void ProgTbxMeas_DisarmEditModes() { ProgTbxMeas_EditModes() = MeasEditModes{}; }

void ProgTbxMeas_StartROIEditing() {
  StepRoiEdit& roi = ProgTbxMeas_EditModes().roi;
  roi.armed = 1;
  roi.corners = 0;
}

void ProgTbxMeas_EndROIEditing() {
  StepRoiEdit& roi = ProgTbxMeas_EditModes().roi;
  roi.armed = 0;
  roi.corners = 0;
  // The corners can be clicked in any order, so the sides are sorted before the page shows them.
  ProgTbxMeas_NormalizeCurrentROI();
  ProgTbxMeas_ShowROIRectangle(ProgTbxMeas_Sheet().currentPage);
  Display_RefreshImage();
}

int ProgTbxMeas_IsROIEditing() { return ProgTbxMeas_EditModes().roi.armed; }
int ProgTbxMeas_GetROIDragFlag() { return ProgTbxMeas_EditModes().roi.corners; }
void ProgTbxMeas_SetROIDragFlag(int clicks) { ProgTbxMeas_EditModes().roi.corners = clicks; }

}  // namespace app
