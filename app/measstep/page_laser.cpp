// The "LASER profiling" page of the "Measurement Settings" sheet: code 16,
// its result choice, one or two LASER ROIs with their grayscale ranges and
// registrations, and the datum the datum choices save. Leaving the page
// with a datum choice finds the datum once on the main image: the step
// keeps it as the datum's reference position.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_laser.h"
#include "measstep/laser.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Holds the page's working copy of the LASER settings and moves it between the step record, the
// controls and the image display. LoadFields fills the one shared state from a record, the command
// and arrow handlers change it, and WriteFields puts it back. Messages enter at the page
// procedure, which tries Command or Spin first and hands what they decline to the common page
// handler. A typed grayscale range reaches the state when the page is read, while a refresh writes
// the state over the edits, so the order of the two matters. The functions outside the anonymous
// namespace give other code the same live state, including the ROI being edited.
struct LaserPageState {
  LaserSettings laser;
  int currentRoi = 1;
};
// One state serves the whole process, built on first use. It outlives the page window, so the
// settings can be asked for while no page exists.
LaserPageState& P() {
  static LaserPageState state;
  return state;
}

// The page's own writes into its edits are not typing.
bool gWriting = false;

// An id without a control on the page is skipped, so callers may pass ids that a page does not
// carry.
void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
// Walks the ids numerically, both ends included. The ranges used below therefore rely on the order
// of the id constants: an id inserted between two ends is switched along with them.
void EnableRange(plat::Window* page, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) Enable(page, {id}, on);
}
void Check(plat::Window* page, int id, bool on) {
  plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
// Setting an edit's text raises the same update notification as typing, and it arrives during the
// call, so the flag has to be up around it. The flag is a plain bool, not a counter: a call to
// this inside another flagged stretch would lower it too early.
void WriteInt(plat::Window* page, int id, int value) {
  gWriting = true;
  plat::SetDlgItemInt(page, id, value, true);
  gWriting = false;
}

// ROI number 2 maps to index 1 and any other number to index 0. The current ROI's rectangle is
// picked by the same rule, so range and rectangle belong together.
LaserRange& CurrentRange() { return P().laser.ranges[P().currentRoi == 2 ? 1 : 0]; }

// The range in order and within 0-255.
void OrderRange(LaserRange& r) {
  // Swapping comes first, so an arrow that pushes one limit past the other trades them: 100 to 100
  // with the minimum stepped up gives 101 and 100, which becomes 100 to 101. Likewise a minimum of
  // 0 stepped down gives -1 and is brought back to 0.
  if (r.minimum > r.maximum) std::swap(r.minimum, r.maximum);
  r.minimum = std::max(r.minimum, 0);
  r.maximum = std::min(r.maximum, 255);
}

void ShowRange(plat::Window* page) {
  WriteInt(page, kMeasLaserMin, CurrentRange().minimum);
  WriteInt(page, kMeasLaserMax, CurrentRange().maximum);
}

void ProgTbxMeas_ShowLASERDatumNumber(plat::Window* page) { WriteInt(page, kMeasLaserDatum, P().laser.saveDatum); }

void ProgTbxMeas_ReadLASERPage(plat::Window* page) {
  // The fields this page has in common with the trace width page are read by that page's reader;
  // the lines after it add the LASER ones.
  ProgTbxMeas_ReadTraceWidthPage(page);
  P().laser.roiCount = plat::GetDlgItemInt(page, kMeasLaserRoiCount, nullptr, true);
  // The two edits show one ROI's range at a time, so they are stored under the current ROI. Call
  // this before changing the current ROI, or the values land in the other ROI's range.
  LaserRange& r = CurrentRange();
  r.minimum = plat::GetDlgItemInt(page, kMeasLaserMin, nullptr, true);
  r.maximum = plat::GetDlgItemInt(page, kMeasLaserMax, nullptr, true);
  OrderRange(r);
}

void ProgTbxMeas_RefreshLASERPage(plat::Window* page) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  LaserPageState& p = P();
  Check(page, kMeasLaserTool, s.code == 16);
  for (int c = 0; c < kLaserChoiceCount; ++c) Check(page, kMeasLaserChoiceFirst + c, p.laser.choice == c);
  // The count is worked out from the choice and replaces whatever was stored or read from the
  // edit.
  p.laser.roiCount = ProgTbxMeas_GetLASERROICountForChoice(p.laser.choice);
  WriteInt(page, kMeasLaserRoiCount, p.laser.roiCount);
  // A choice with one ROI pulls a current ROI of 2 back to 1. This has to come before the ROI and
  // range are shown, since both go by the current number, and it needs a count of at least 1
  // because std::clamp requires ordered bounds.
  p.currentRoi = std::clamp(p.currentRoi, 1, p.laser.roiCount);
  WriteInt(page, kMeasLaserRoiNumber, p.currentRoi);
  ProgTbxMeas_ShowLASERROI(page);
  ShowRange(page);
  ProgTbxMeas_SetToleranceLabels(kKindLength);
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  // These edits are filled as text and not through WriteInt, so the flag is raised by hand. No
  // WriteInt may be placed between here and the line that lowers it.
  gWriting = true;
  plat::SetDlgItemText(page, kMeasMaximum, s.maximumText);
  plat::SetDlgItemText(page, kMeasNominal, s.nominalText);
  plat::SetDlgItemText(page, kMeasMinimum, s.minimumText);
  plat::SetDlgItemText(page, kMeasKText, plat::FormatC("%.8f", s.k));
  gWriting = false;
  ProgTbxMeas_ShowLASERDatumNumber(page);
  Check(page, kMeasApplyK, s.applyK == 1);
}

// Works from the stored state and not from the controls, so it can run before or after a refresh.
// A datum choice yields a saved datum and no measured result, which is why the datum number is
// enabled exactly where tolerances, output and K are disabled.
void ProgTbxMeas_EnableLASERPageControls(plat::Window* page) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  const bool laser = s.code == 16;
  const bool datum = ProgTbxMeas_IsLaserDatumChoice(P().laser.choice);
  EnableRange(page, kMeasLaserChoiceFirst, kMeasLaserChoiceFirst + kLaserChoiceCount - 1, laser);
  EnableRange(page, kMeasLaserRangeGroup, kMeasLaserMinSpin, laser);
  EnableRange(page, kMeasLaserRoiGroup, kMeasLaserRegistration, laser);
  // Placed after the ranges so that this has the last word on the arrow.
  Enable(page, {kMeasLaserRoiCountSpin}, false);  // the count follows the choice
  EnableRange(page, kMeasLaserDatumLabel, kMeasLaserDatumSpin, laser && datum);
  ProgTbxMeas_EnableToleranceControls(page, laser && !datum ? 1 : 0);
  Enable(page, {kMeasOutput, kMeasLaserKGroup, kMeasApplyK}, laser && !datum);
  // The K value needs one condition more than its group: it can be edited only while the
  // coefficient is applied.
  Enable(page, {kMeasLaserKLabel, kMeasKText}, laser && !datum && s.applyK == 1);
}

void Redraw(plat::Window* page) {
  ProgTbxMeas_EnableLASERPageControls(page);
  ProgTbxMeas_RefreshLASERPage(page);
  Display_RefreshImage();
}

void Activate(plat::Window* page) {
  ProgTbxMeas_RefreshLASERPage(page);
  ProgTbxMeas_EnableLASERPageControls(page);
}

// The order carries the values across the change of tool: what is typed is read and converted
// under the old code, then the code changes, then the tolerances are written again in the new
// code's unit. Setting the code first would have the old text read in the wrong unit.
void SelectLaserTool(plat::Window* page) {
  Check(page, kMeasLaserTool, true);
  ProgTbxMeas_ReadTraceWidthPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  ProgTbxMeas_SetSelectedTool(16);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  Redraw(page);
}

// "Registration": the current LASER ROI's registration in the step's
// registration dialog; the step's own registration is left as it was.
void EditLaserRegistration(plat::Window* page) {
  ProgTbxStepRecord& record = ProgTbxMeas_SheetRecord();
  // The dialog edits the registration slot of the record, so the LASER ROI's registration is lent
  // to that slot. This has to be a copy, because the next line overwrites the original.
  const RegistrationSettings own = record.settings.registration;
  record.settings.registration = ProgTbxMeas_LaserRegistration(record, P().currentRoi);
  if (ProgTbxStep_EditRegistration(page, record) == 1) {
    // The edited values are taken out before the step's own are put back, as both pass through the
    // same slot. On cancel the slot is restored and the LASER registration stays unwritten.
    const RegistrationSettings edited = record.settings.registration;
    record.settings.registration = own;
    ProgTbxMeas_WriteLaserRegistration(edited, record, P().currentRoi);
  } else {
    record.settings.registration = own;
  }
}

// A spin id other than left, right or bottom moves the top side, so callers must pass one of the
// four.
void StepSide(plat::Window* page, int spin, int step) {
  PixelRoi& r = ProgTbxMeas_GetCurrentLASERROI();
  int& side = spin == kMeasLaserLeftSpin    ? r.left
              : spin == kMeasLaserRightSpin ? r.right
              : spin == kMeasLaserBottomSpin ? r.bottom
                                             : r.top;
  side += step;
  // A side pushed past its opposite is swapped with it: left 50 and right 50 with left stepped up
  // gives 51 and 50, stored as 50 and 51. The user then sees the right side move.
  ProgTbxMeas_NormalizeLASERROI();
  ProgTbxMeas_ShowLASERROI(page);
  Display_RefreshImage();
}

void StepRange(plat::Window* page, bool minimum, int step) {
  // The refresh below rewrites the edits from the state, so the page is read first to keep what
  // was typed.
  ProgTbxMeas_ReadLASERPage(page);
  LaserRange& r = CurrentRange();
  // Both limits are taken again as they stand in the edits, and the step applies to the one whose
  // arrow was pressed. With 200 typed as minimum and 100 as maximum, an up arrow on the minimum
  // gives 201 and 100, which is ordered to 100 and 201.
  r.minimum = plat::GetDlgItemInt(page, kMeasLaserMin, nullptr, true);
  r.maximum = plat::GetDlgItemInt(page, kMeasLaserMax, nullptr, true);
  (minimum ? r.minimum : r.maximum) += step;
  OrderRange(r);
  ShowRange(page);
  ProgTbxMeas_RefreshLASERPage(page);
  Display_RefreshImage();
}

// An up-down arrow; true when it was one of the page's.
bool Spin(plat::Window* page, int id, int step) {
  LaserPageState& p = P();
  switch (id) {
    case kMeasLaserRoiNumberSpin:
      // Reading comes before the switch so that the range on show is saved under the ROI it
      // belongs to.
      ProgTbxMeas_ReadLASERPage(page);
      // The number may become 2 here even if the choice has a single ROI; the refresh that follows
      // brings it back to 1.
      if (step > 0 && p.currentRoi == 1) p.currentRoi = 2;
      else if (step < 0 && p.currentRoi == 2) p.currentRoi = 1;
      ProgTbxMeas_RefreshLASERPage(page);
      Display_RefreshImage();
      return true;
    case kMeasLaserLeftSpin: case kMeasLaserRightSpin: case kMeasLaserBottomSpin: case kMeasLaserTopSpin:
      StepSide(page, id, step);
      return true;
    case kMeasLaserMinSpin: StepRange(page, true, step); return true;
    case kMeasLaserMaxSpin: StepRange(page, false, step); return true;
    case kMeasLaserDatumSpin:
      p.laser.saveDatum = std::clamp(p.laser.saveDatum + step, 1, kLaserMaxDatum);
      ProgTbxMeas_ShowLASERDatumNumber(page);
      return true;
    default: return false;
  }
}

// Typing into "Save as Datum #:": taken at once, within 1-500.
void TypedDatum(plat::Window* page) {
  const int typed = plat::GetDlgItemInt(page, kMeasLaserDatum, nullptr, true);
  P().laser.saveDatum = std::clamp(typed, 1, kLaserMaxDatum);
  // The edit is rewritten only if the number had to change, for example 0 to 1 or 501 to 500.
  // Rewriting it at each keystroke would disturb the caret while the user types.
  if (P().laser.saveDatum != typed) ProgTbxMeas_ShowLASERDatumNumber(page);
  Display_RefreshImage();
}

bool Command(plat::Window* page, int id, int notification) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  // The page's own writes to the datum edit are also reported as handled, but leave the state
  // alone. Without the flag, showing a number would be taken as typing it.
  if (notification == plat::kEnUpdate && id == kMeasLaserDatum) {
    if (!gWriting) TypedDatum(page);
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  if (id >= kMeasLaserChoiceFirst && id < kMeasLaserChoiceFirst + kLaserChoiceCount) {
    // The choice number is the button's distance from the first choice id, so the ids must run on
    // without gaps in the order of the template's choice texts.
    P().laser.choice = id - kMeasLaserChoiceFirst;
    for (int c = 0; c < kLaserChoiceCount; ++c) Check(page, kMeasLaserChoiceFirst + c, P().laser.choice == c);
    Redraw(page);
    return true;
  }
  switch (id) {
    case kMeasLaserTool: SelectLaserTool(page); return true;
    case kMeasLaserSet: {
      // Arming starts a fresh definition: the click count goes back to 0 even if an earlier one
      // was left half done. The rectangle itself stays as it is here.
      MeasEditMode& mode = ProgTbxMeas_EditModes().laserRoi;
      mode.armed = 1, mode.clicks = 0;
      return true;
    }
    case kMeasLaserRegistration: EditLaserRegistration(page); return true;
    case kMeasApplyK:
      // The state is toggled and the box is then set from it, so the two agree however the control
      // treats the click. The K edit is enabled or disabled to match.
      s.applyK = s.applyK == 1 ? 0 : 1;
      Check(page, kMeasApplyK, s.applyK == 1);
      ProgTbxMeas_EnableLASERPageControls(page);
      return true;
    case kMeasDisplayResult:
      s.displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    case kMeasSheetOk: case kMeasSheetOkAll:
      ProgTbxMeas_ReadLASERPage(page);
      return false;  // the sheet's own handling follows, without a preview
    default: return false;
  }
}

// Leaving for another page: read and check as every page does, and find the
// datum of a datum choice on the main image once.
void Leave(plat::Window* page) {
  ProgTbxMeas_ReadLASERPage(page);
  ProgTbxMeas_CheckTolerances(page);
  LaserPageState& p = P();
  if (ProgTbxMeas_Sheet().code == 16 && ProgTbxMeas_IsLaserDatumChoice(p.laser.choice)) {
    // The page has been read by now, so the search uses the range just typed, and it looks in the
    // ROI on show.
    const NXR_POINT_2Df found = ProgTbxMeas_PreviewLASERPosition(page, p.currentRoi);
    p.laser.referenceX = found.x, p.laser.referenceY = found.y;
  }
}

void LoadFields(const ProgTbxStepRecord& record) {
  // A newly loaded record starts at ROI 1, whichever ROI was being looked at before.
  P().laser = ProgTbxMeas_LaserSettings(record.settings.meas);
  P().currentRoi = 1;
}
void WriteFields(ProgTbxStepRecord& record) {
  // Works on a copy, so the page keeps its own reference position even when the record's is the
  // one written. The test below looks at the record's code, not the sheet's, so the code must
  // already be in the record when this runs.
  LaserSettings laser = P().laser;
  // The reference position shares its fields with the Miscellaneous tools'
  // projected point: only code 16 writes it.
  if (record.settings.meas.measurementCode != 16) {
    laser.referenceX = record.settings.meas.measurementParameter1;
    laser.referenceY = record.settings.meas.measurementParameter2;
  }
  ProgTbxMeas_WriteLaserSettings(laser, record.settings.meas);
}

void Error(plat::Window* page, const char* text) { App_MessageBox(page, text, "ERROR!", 0); }

}  // namespace

// Hands out the live state, not a copy: a change made through it takes effect at once but does not
// redraw the page.
LaserSettings& ProgTbxMeas_SheetLaser() { return P().laser; }
// Derived from the choice and not from the stored count, so it is right even before a refresh has
// updated that count.
int ProgTbxMeas_GetLASERROICount() { return ProgTbxMeas_GetLASERROICountForChoice(P().laser.choice); }
int ProgTbxMeas_GetCurrentLASERROINumber() { return P().currentRoi; }
PixelRoi& ProgTbxMeas_GetCurrentLASERROI() { return P().laser.rois[P().currentRoi == 2 ? 1 : 0]; }

void ProgTbxMeas_NormalizeLASERROI() {
  PixelRoi& r = ProgTbxMeas_GetCurrentLASERROI();
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const int w = NXR_GetImageWidth(image, &status);
  const int h = status == 0 ? NXR_GetImageHeight(image, &status) : 0;
  // The sides are put in order even if the image size cannot be had; only the limiting to the
  // image depends on it. After this, left is not above right and bottom is not above top.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.bottom > r.top) std::swap(r.bottom, r.top);
  if (status != 0) return;
  // The last valid pixel is size minus 1, so a width of 640 allows 0 to 639. The inner max keeps
  // the upper bound at 0 for an empty image, where -1 would break std::clamp.
  r.left = std::clamp(r.left, 0, std::max(0, w - 1)), r.right = std::clamp(r.right, 0, std::max(0, w - 1));
  r.bottom = std::clamp(r.bottom, 0, std::max(0, h - 1)), r.top = std::clamp(r.top, 0, std::max(0, h - 1));
}

void ProgTbxMeas_ShowLASERROI(plat::Window* page) {
  // The ROI can change while no page is open; the numbers are then simply not shown.
  if (!plat::IsWindow(page)) return;
  const PixelRoi& r = ProgTbxMeas_GetCurrentLASERROI();
  WriteInt(page, kMeasLaserLeft, r.left);
  WriteInt(page, kMeasLaserRight, r.right);
  WriteInt(page, kMeasLaserBottom, r.bottom);
  WriteInt(page, kMeasLaserTop, r.top);
}

// The editing mode lives with the sheet's other edit modes, not in this page's state. The Set
// button arms it, callers count the clicks through the next two functions, and ending it resets
// the whole mode, count included.
int ProgTbxMeas_IsLASERROIEditing() { return ProgTbxMeas_EditModes().laserRoi.armed; }
int ProgTbxMeas_GetLASERROIClickCount() { return ProgTbxMeas_EditModes().laserRoi.clicks; }
void ProgTbxMeas_SetLASERROIClickCount(int clicks) { ProgTbxMeas_EditModes().laserRoi.clicks = clicks; }
void ProgTbxMeas_EndLASERROIEditing() { ProgTbxMeas_EditModes().laserRoi = MeasEditMode{}; }

NXR_POINT_2Df ProgTbxMeas_PreviewLASERPosition(plat::Window* page, int roi) {
  const LaserSettings& laser = P().laser;
  // A choice that saves no datum has no position to find, so the image is left untouched and the
  // result is 0, 0.
  if (!ProgTbxMeas_IsLaserDatumChoice(laser.choice)) return {0, 0};
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  // The structure is created only if the image does not have one yet. Nothing after this can work
  // without it, so a failure here ends the search, while a failure to set or get the ROI is
  // reported and the search goes on.
  if (NXR_MeasurementIsStructurePresent(image, &status) != 1 && NXR_MeasurementCreateStructure(image) != 0) {
    Error(page, "Error creating measurement structure.");
    return {0, 0};
  }
  const PixelRoi& stored = laser.rois[roi == 2 ? 1 : 0];
  const ROI set{stored.left, stored.top, stored.right, stored.bottom};
  if (NXR_MeasurementSetROI(image, &set) != 0) Error(page, "Error setting the Measurement Region Of Interest.");
  PixelRoi effective = stored;
  // Choices 8 and 9, the two line midpoints, use the rectangle as the image library reports it
  // back, which may differ from the one asked for. If it cannot be read, the stored rectangle
  // stays in use.
  if (laser.choice >= 8) {
    status = 0;
    const ROI back = NXR_MeasurementGetROI(image, &status);
    if (status != 0) Error(page, "Error getting the Measurement Region Of Interest.");
    else effective = PixelRoi{back.left, back.top, back.right, back.bottom};
  }
  const char* error = "";
  // The page finds the line by the median of its per-line means, the run by
  // the mean of all its pixels.
  const NXR_POINT_2Df found = ProgTbxMeas_FindLaser(image, laser.choice, laser.ranges[roi == 2 ? 1 : 0], 1,
                                                     effective, &status, &error);
  if (status != 0) Error(page, error);
  return found;
}

// Returns 1 for what the page has dealt with. A command that Command declines, such as the OK
// buttons, still falls through to the common handler at the end.
std::intptr_t ProgTbxMeas_LaserPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                        plat::LParam lParam) {
  if (message == plat::kWmCommand &&
      Command(page, static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam))))
    return 1;
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code == plat::kUdnDeltaPos &&
        Spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
      // A nonzero message result stops the up-down control from changing its own position. Arrows
      // that Spin does not know skip this and go on to the common handler.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);  // the page wrote the value itself
      return 1;
    }
    if (header->code == plat::kPsnKillActive) {
      Leave(page);
      // Zero lets the sheet change pages. The outcome of the tolerance check is not used to hold
      // the user here.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 0);
      return 1;
    }
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageLaser, message, wParam, lParam, &Activate);
}

void ProgTbxMeas_RegisterLaserPageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageLaser, MeasPageFields{&LoadFields, &WriteFields, nullptr});
}

void MeasStep_RegisterPageLaserTemplates() {
  using namespace plat;
  // The position in this list is the choice number used throughout: it gives the button id, the
  // ROI count and the kind of search. Reordering the texts alone would put the wrong label on a
  // choice.
  const char* choices[kLaserChoiceCount] = {"Vertical distance",
                                            "Horizontal distance",
                                            "Horizontal line break-to-break distance",
                                            "Vertical line break-to-break distance",
                                            "Edge of horizontal line",
                                            "Edge of vertical line",
                                            "Horizontal line break",
                                            "Vertical line break",
                                            "Horizontal line midpoint",
                                            "Vertical line midpoint"};
  std::vector<DialogItem> items = {GroupBox(-1, "Measurement tool", 7, 4, 165, 164),
                                   RadioButton(kMeasLaserTool, "LASER profiling", 13, 16, 155, 10, kWsGroup)};
  // The group style on the first choice separates the choices from the tool button above. In one
  // group, picking a choice would clear the tool button. The rows are 13 units apart, so the tenth
  // starts at 30 + 13 * 9 = 147 and ends at 157, inside the box that ends at 168.
  for (int i = 0; i < kLaserChoiceCount; ++i)
    items.push_back(
        RadioButton(kMeasLaserChoiceFirst + i, choices[i], 21, 30 + 13 * i, 147, 10, i == 0 ? kWsGroup : 0));
  for (DialogItem item : {
           CheckBox(kMeasDisplayResult, "Display result", 7, 176, 78, 10),
           PushButton(kMeasOutput, "Output", 100, 174, 60, 14),

           GroupBox(kMeasLaserRoiGroup, "Define ROI(s)", 177, 4, 120, 124),
           PushButton(kMeasLaserSet, "Set", 183, 108, 44, 14),
           PushButton(kMeasLaserRegistration, "Registration", 231, 108, 60, 14),

           GroupBox(kMeasLaserRangeGroup, "Grayscale range (0-255)", 177, 132, 120, 46),
           GroupBox(kMeasLaserKGroup, "Correction coefficient", 302, 4, 118, 44),
           CheckBox(kMeasApplyK, "Apply", 308, 15, 50, 10),
           LeftText(kMeasLaserKLabel, "K Coefficient:", 308, 31, 50, 10),
           EditBox(kMeasKText, "", 360, 29, 56, 12),

           GroupBox(kMeasTolerancesGroup, "Measurement tolerances", 7, 234, 413, 40),
           LeftText(kMeasMaximumLabel, "", 13, 245, 130, 10),
           EditBox(kMeasMaximum, "", 13, 256, 80, 12),
           LeftText(kMeasNominalLabel, "", 148, 245, 130, 10),
           EditBox(kMeasNominal, "", 148, 256, 80, 12),
           LeftText(kMeasMinimumLabel, "", 283, 245, 130, 10),
           EditBox(kMeasMinimum, "", 283, 256, 80, 12)})
    items.push_back(item);
  struct NumberRow {
    int label;
    const char* text;
    int edit, spin, x, y;
    std::uint32_t style;
  };
  // Read-only rows change through their arrows or through the choice, and the number rows also
  // take typed digits. Typed limits wait until the page is read, whereas the datum number is taken
  // at once.
  const NumberRow rows[] = {
      {kMeasLaserRoiCountLabel, "Number of ROIs:", kMeasLaserRoiCount, kMeasLaserRoiCountSpin, 183, 15, kEsReadOnly},
      {kMeasLaserRoiNumberLabel, "ROI #:", kMeasLaserRoiNumber, kMeasLaserRoiNumberSpin, 183, 30, kEsReadOnly},
      {kMeasLaserLeftLabel, "Left      :", kMeasLaserLeft, kMeasLaserLeftSpin, 183, 45, kEsReadOnly},
      {kMeasLaserRightLabel, "Right    :", kMeasLaserRight, kMeasLaserRightSpin, 183, 60, kEsReadOnly},
      {kMeasLaserBottomLabel, "Bottom :", kMeasLaserBottom, kMeasLaserBottomSpin, 183, 75, kEsReadOnly},
      {kMeasLaserTopLabel, "Top      :", kMeasLaserTop, kMeasLaserTopSpin, 183, 90, kEsReadOnly},
      {kMeasLaserMaxLabel, "Max:", kMeasLaserMax, kMeasLaserMaxSpin, 183, 144, kEsNumber},
      {kMeasLaserMinLabel, "Min:", kMeasLaserMin, kMeasLaserMinSpin, 183, 160, kEsNumber},
      {kMeasLaserDatumLabel, "Save as Datum #:", kMeasLaserDatum, kMeasLaserDatumSpin, 302, 56, kEsNumber}};
  for (const NumberRow& r : rows) {
    items.push_back(LeftText(r.label, r.text, r.x, r.y + 2, 60, 10));
    // The edit is 34 wide and starts 62 to the right of the label, so it ends at 96, where the
    // arrows begin. For x = 183 the row runs to 289, inside the ROI and range boxes that end at
    // 297.
    items.push_back(EditBox(r.edit, "", r.x + 62, r.y, 34, 12, r.style));
    items.push_back(UpDown(r.spin, r.x + 96, r.y, 10, 12));
  }
  DialogTemplate t;
  t.caption = kMeasPageCaptions[kMeasPageLaser];
  t.cx = kMeasPageWidth;
  t.cy = kMeasPageHeight;
  t.items = std::move(items);
  RegisterDialogTemplate(kMeasPageTemplates[kMeasPageLaser], std::move(t));
}

}  // namespace app
