// "Motion Control Settings": the modeless editor of the motion settings.
//
// The per-axis fields work on the edited copy of the 20 records: the shown
// axis is read back from its controls before another one is shown and at
// OK, which copies the edited records over the active ones. "Reset" is the
// exception: it puts the active records to their defaults at once. The
// general settings (check boxes, period, iterations, thresholds, target
// mode) take effect only with OK.
#include "motion/settings_dialog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/movement_conditions.h"
#include "motion/register.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::Window;

// A period below the system's timer floor would poll back to back and
// starve the GUI thread.
constexpr float kShortestRefreshPeriod = 0.01f;

// The four boxes become `MotionControlSettings` fields at OK; the hub reads
// the open flag, the shown axis and the run-time box from any thread.
struct SettingsDialogState {
  // Null while the dialog is closed; the unit labels and the mouse handler reach the controls
  // through it.
  Window* dialog = nullptr;
  std::atomic<int> open{0};
  std::atomic<int> axis{1};  // 1-based, kept between openings
  WindowPlacement placement;
  // 1 from the press of "Set" until the second click in the image; while it is 0 the mouse handler
  // takes no messages.
  int pickActive = 0;
  // Clicks of the running pick: 0 waits for the first corner, 1 lets the second corner follow the
  // mouse, and the second click puts it back to 0.
  int clicks = 0;
  // At most one of this and `moveInSequence` is left on by a click: ticking either box clears the
  // other.
  int alwaysRetract = 0;
  int moveInSequence = 0;
  std::atomic<int> roiAtRuntime{0};
  int applyConditions = 0;
  int incrementalTargets = 0;
};

// The state outlives each dialog, which is how the shown axis and the window placement carry over
// to the next opening.
SettingsDialogState& S() {
  static SettingsDialogState state;
  return state;
}

// Only the checked state counts as on; a box in any other state reads as false.
bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
// Takes every id from first to last inclusive, so the callers rely on the numbering in ids.h: a
// control id inserted inside such a range is switched along with it.
void EnableRange(Window* dialog, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) Enable(dialog, id, on);
}
void Show(Window* dialog, int id, const char* format, double value) {
  plat::SetDlgItemText(dialog, id, plat::FormatC(format, value));
}
// A text that is no number reads as 0.
float Number(Window* dialog, int id) {
  return static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, id).c_str()));
}
// The success flag is not asked for, so a text that is no number arrives as 0, and callers that
// need at least 1 clamp the result themselves. Negative numbers are accepted.
int Integer(Window* dialog, int id) { return plat::GetDlgItemInt(dialog, id, nullptr, true); }

// Never below 1, which keeps the bounds of the clamps on the axis number in order even when no
// axis is configured.
int AxisCount() { return std::clamp(MotionControl_Config().axisCount, 1, kMaxAxes); }
// Turns the 1-based axis number into a record index: axis 3 is index 2. The clamp keeps the index
// inside the record arrays whatever was stored.
int ShownIndex() { return std::clamp(S().axis.load(), 1, kMaxAxes) - 1; }
// Refers to the record of the axis shown at the moment of the call, so a reference obtained before
// the axis number changes still points to the former axis.
AxisMotionSettings& Edited() { return MotionControl_EditedAxisSettings(ShownIndex()); }
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }
// The records hold metres and the fields show the current linear unit.
// `MotionControl_ReadAxisSettingsControls` divides by the same factor on the way back.
std::string Length(Window* dialog, float metres) {
  return Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength, metres * LinearFactor());
}

// Covers all the records, including those beyond the configured axes, because OK copies the whole
// set back the other way.
void CopyActiveOverEdited() {
  for (int i = 0; i < kMaxAxes; ++i) MotionControl_EditedAxisSettings(i) = MotionControl_ActiveAxisSettings(i);
}

// e: the axis can auto-focus; the region itself also waits for the run
// when "Specify ROI at runtime" is ticked.
void EnableAutoFocusControls(Window* dialog, bool e) {
  // The range and velocity controls follow `e` alone; only the region controls also depend on the
  // run-time box, so that box must be up to date in the state before this is called.
  const bool region = e && S().roiAtRuntime.load() == 0;
  Enable(dialog, kMsRoiLabel, region);
  EnableRange(dialog, kMsRoiLeftLabel, kMsRoiTopSpin, region);
  Enable(dialog, kMsRoiSet, region);
  for (int id : {kMsAutoFocusGroup, kMsRangeLabel, kMsRange, kMsRangeUnit, kMsAutoFocusVelocityLabel,
                 kMsAutoFocusVelocity, kMsAutoFocusVelocityUnit, kMsRoiAtRuntime})
    Enable(dialog, id, e);
}
bool ShownAxisCanAutoFocus() { return MotionControl_AxisRecord(ShownIndex()).canAutoFocus == 1; }

void ShowRegion(Window* dialog, const AxisMotionSettings& m) {
  const std::array<int32_t, 4>& roi = m.autoFocusRoi;  // left, top, right, bottom
  plat::SetDlgItemInt(dialog, kMsRoiLeft, roi[0], true);
  plat::SetDlgItemInt(dialog, kMsRoiTop, roi[1], true);
  plat::SetDlgItemInt(dialog, kMsRoiRight, roi[2], true);
  plat::SetDlgItemInt(dialog, kMsRoiBottom, roi[3], true);
}

// Each button opens the details of one check box and is usable only while that box is on. Works
// from the state, not from the controls.
void EnableDependentButtons(Window* dialog) {
  Enable(dialog, kMsRetractionSettings, S().alwaysRetract == 1);
  Enable(dialog, kMsSetupConditions, S().applyConditions == 1);
}

// Writes the boxes from the state, so a box cleared by its counterpart in `OnCommand` also changes
// on screen.
void SetCheckBoxes(Window* dialog) {
  const SettingsDialogState& s = S();
  Check(dialog, kMsAlwaysRetract, s.alwaysRetract == 1);
  Check(dialog, kMsMoveInSequence, s.moveInSequence == 1);
  Check(dialog, kMsRoiAtRuntime, s.roiAtRuntime.load() == 1);
  Check(dialog, kMsApplyConditions, s.applyConditions == 1);
  EnableDependentButtons(dialog);
}

void ShowThresholds(Window* dialog, float start, float stop) {
  Show(dialog, kMsStartThreshold, "%.2f", start);
  Show(dialog, kMsStopThreshold, "%.2f", stop);
}

// Smaller of the current image and the camera image, in each direction.
void RegionBounds(int* width, int* height) {
  // Each query has its own status, where 0 is taken as success. A failed or empty camera size
  // leaves the image size alone to decide, while a missing image or a failed image query gives 0.
  // An image 1024 wide with a camera 512 wide gives 512.
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  ImageBuffer* current = App_CurrentImage();
  int w = current ? NXR_GetImageWidth(current, &s1) : 0, h = current ? NXR_GetImageHeight(current, &s2) : 0;
  const int cw = Acquisition_GetImageWidth(&s3), ch = Acquisition_GetImageHeight(&s4);
  if (s3 == 0 && cw > 0) w = std::min(w, cw);
  if (s4 == 0 && ch > 0) h = std::min(h, ch);
  *width = s1 == 0 ? w : 0;
  *height = s2 == 0 ? h : 0;
}

void EnableAxisNumber(Window* dialog, bool on) {
  Enable(dialog, kMsAxisNumber, on);
  Enable(dialog, kMsAxisNumberSpin, on);
}

// The placement is taken first because it needs the living window. The dialog is modeless, so it
// is ended by destroying it, and the destroy message then runs `Closed`.
void Close(Window* dialog) {
  App_RememberPlacement(dialog, S().placement);
  plat::DestroyWindow(dialog);
}

// What every way of closing leaves behind.
void Closed() {
  SettingsDialogState& s = S();
  s.dialog = nullptr;
  // Cleared before the refresh below, so that the redraw no longer finds the dialog open and
  // leaves out the region rectangle.
  s.open.store(0);
  s.pickActive = 0;
  s.clicks = 0;
  Display_RefreshImage();
}

// The order matters: the edited records and the run-time flag must be set before the axis is
// shown, and the window and open flag before the unit labels are written.
void InitDialog(Window* dialog) {
  SettingsDialogState& s = S();
  const MotionControlSettings& g = MotionControl_Settings();
  App_PlaceWindow(dialog, s.placement);
  // Starting from the active records drops whatever an earlier, cancelled opening left in the
  // edited ones.
  CopyActiveOverEdited();
  Show(dialog, kMsRefreshPeriod, "%.3f", g.encoderRefreshPeriod);
  plat::SetDlgItemInt(dialog, kMsIterations, g.convergenceIterations, true);
  if (ImageBuffer* image = App_CurrentImage()) Units_ApplyScaleAndUnitsToImage(image);
  // The number kept from the last opening may exceed the axes configured now: a kept 4 with 3 axes
  // becomes 3.
  s.axis.store(std::clamp(s.axis.load(), 1, AxisCount()));
  // Has to precede `MotionControl_ShowAxisSettings`, which enables the region controls according
  // to this flag.
  s.roiAtRuntime.store(g.autoFocusRoiAtRuntime == 1 ? 1 : 0);
  MotionControl_ShowAxisSettings(dialog, s.axis.load());
  s.incrementalTargets = g.incrementalTargets;
  plat::CheckRadioButton(dialog, kMsAbsoluteTargets, kMsIncrementalTargets,
                         g.incrementalTargets == 1 ? kMsIncrementalTargets : kMsAbsoluteTargets);
  const bool joystick = Joystick_IsPresent(1) == 1;
  EnableRange(dialog, kMsJoystickGroup, kMsStopThreshold, joystick);
  EnableRange(dialog, kMsPolarityGroup, kMsPolarityReverse, joystick);
  // The ramp controls are usable only with controllers that work in ramp steps; their fields are
  // still filled in and read back otherwise.
  EnableRange(dialog, kMsRampUpLabel, kMsRampDownSpin, MotionControl_UsesRampSteps() == 1);
  const bool stepper = MotionControl_IsBuiltInStepperController() == 1;
  Enable(dialog, kMsInitialVelocityLabel, stepper);
  Enable(dialog, kMsInitialVelocity, stepper);
  ShowThresholds(dialog, g.joystickStartThreshold, g.joystickStopThreshold);
  s.dialog = dialog;
  // Opens the gate for other code: from here on the overlay row, the mouse handler and the unit
  // labels treat the dialog as present. `MotionControl_ShowSettingsUnitLabels` below returns at
  // once without it.
  s.open.store(1);
  s.pickActive = 0;
  s.clicks = 0;
  MotionControl_ShowSettingsUnitLabels();
  s.alwaysRetract = g.alwaysRetract;
  s.moveInSequence = g.moveInSequence;
  s.applyConditions = g.applyMovementConditions;
  // Needs the working copies set just above, since it reads the state and not the active settings.
  SetCheckBoxes(dialog);
  Display_RefreshImage();
}

// The fields are stored under the old number before the number moves; otherwise what was typed for
// that axis would be lost when the next one is shown. At either end the number stays: with 3 axes,
// a step up from 3 shows 3 again.
void ShowAxisNumber(Window* dialog, int step) {
  SettingsDialogState& s = S();
  MotionControl_ReadAxisSettingsControls(dialog, s.axis.load());
  s.axis.store(std::clamp(s.axis.load() + step, 1, AxisCount()));
  MotionControl_ShowAxisSettings(dialog, s.axis.load());
  Display_RefreshImage();
}

// Changes only the text; the record gets the value when the axis is read back. The floor is one
// step, so 1 stepped down stays 1.
void StepRamp(Window* dialog, int edit, int step) {
  plat::SetDlgItemInt(dialog, edit, std::max(1, Integer(dialog, edit) + step), true);
}

void StepRegion(Window* dialog, int side, int step) {
  int width = 0, height = 0;
  RegionBounds(&width, &height);
  const bool horizontal = side == 0 || side == 2;
  // Last valid pixel index, so a width of 512 allows 0 to 511. The `max` keeps the clamp's upper
  // bound from falling below its lower one when the size is 0.
  const int most = std::max(0, (horizontal ? width : height) - 1);
  int32_t& value = Edited().autoFocusRoi[static_cast<size_t>(side)];
  // Each side is bounded by the image only, not by the opposite side, so left may pass right here;
  // `Accept` puts the sides in order.
  value = std::clamp(value + step, 0, most);
  // The fields must follow the record, because the next read-back takes the region from the
  // fields.
  ShowRegion(dialog, Edited());
  Display_RefreshImage();
}

// The axis number and the region act on the edited record, the ramp arrows on their text only.
// False for an unknown id leaves the notification unhandled.
bool OnSpin(Window* dialog, int id, int step) {
  switch (id) {
    case kMsAxisNumberSpin: ShowAxisNumber(dialog, step); return true;
    case kMsRampUpSpin: StepRamp(dialog, kMsRampUp, step); return true;
    case kMsRampDownSpin: StepRamp(dialog, kMsRampDown, step); return true;
    case kMsRoiLeftSpin: StepRegion(dialog, 0, step); return true;
    case kMsRoiTopSpin: StepRegion(dialog, 1, step); return true;
    case kMsRoiRightSpin: StepRegion(dialog, 2, step); return true;
    case kMsRoiBottomSpin: StepRegion(dialog, 3, step); return true;
    default: return false;
  }
}

// First collects what is still only in the controls, then writes the active settings, and closes
// last because the fields and the message box need the dialog.
void Accept(Window* dialog) {
  SettingsDialogState& s = S();
  MotionControlSettings& g = MotionControl_Settings();
  // The shown axis is the only one whose latest edits may not be in its record yet; the others
  // were read when the axis number moved on. This can raise the message about limited velocities,
  // after which the acceptance goes on.
  MotionControl_ReadAxisSettingsControls(dialog, s.axis.load());
  g.joystickStartThreshold = Number(dialog, kMsStartThreshold);
  g.joystickStopThreshold = Number(dialog, kMsStopThreshold);
  // Run once both thresholds are stored, once for each of the two joysticks.
  Joystick_ComputeThresholds(1);
  Joystick_ComputeThresholds(2);
  const float period = Number(dialog, kMsRefreshPeriod);
  // Written so that everything not at least the shortest period falls back to it: 0.005, a
  // negative value, or a text that reads as 0 all give 0.01.
  g.encoderRefreshPeriod = period >= kShortestRefreshPeriod ? period : kShortestRefreshPeriod;
  MotionControl_ApplyEncoderRefreshPeriod();
  // An empty field reads as 0 and becomes 1; 25 becomes 10.
  g.convergenceIterations = std::clamp(Integer(dialog, kMsIterations), 1, 10);
  g.incrementalTargets = s.incrementalTargets;
  // Stepping the sides can leave them crossed. The stored order is left not above right, and top
  // not below bottom in number, as image rows count upwards here: {300, 40, 100, 200} becomes
  // {100, 200, 300, 40}. Done before the copy, so the active records get ordered regions.
  for (int i = 0; i < kMaxAxes; ++i) {
    std::array<int32_t, 4>& roi = MotionControl_EditedAxisSettings(i).autoFocusRoi;
    if (roi[2] < roi[0]) std::swap(roi[0], roi[2]);
    if (roi[1] < roi[3]) std::swap(roi[1], roi[3]);
  }
  for (int i = 0; i < kMaxAxes; ++i) MotionControl_ActiveAxisSettings(i) = MotionControl_EditedAxisSettings(i);
  // Called only after the active records hold the accepted values.
  MotionControl_SetAccelerationDeceleration(dialog);
  g.alwaysRetract = s.alwaysRetract;
  g.moveInSequence = s.moveInSequence;
  g.autoFocusRoiAtRuntime = s.roiAtRuntime.load();
  g.applyMovementConditions = s.applyConditions;
  // Only a notice: the settings are already stored, and the dialog closes whatever the user does
  // with it.
  if (g.alwaysRetract == 1 && MotionControl_IsAxisLocked(MotionControl_GetRetractAxis()) == 1)
    App_MessageBox(dialog,
                   "The current Motion Control Settings require this axis to retract before moving other axes. For "
                   "safety reasons, this axis will still be able to move during certain operations.",
                   "Warning!", 0);
  Close(dialog);
}

// The axis records change at once, but the period, iterations, thresholds and boxes change only in
// the dialog, so Cancel afterwards keeps the default axis records and drops the rest. The choice
// of target mode is left as it is.
void Reset(Window* dialog) {
  SettingsDialogState& s = S();
  plat::SetDlgItemText(dialog, kMsRefreshPeriod, "0.100");
  plat::SetDlgItemInt(dialog, kMsIterations, 8, true);
  MotionControl_SetDefaultAxisMotionSettings();
  // The edited records must take over the defaults too, or the next OK would write the old values
  // back over them.
  CopyActiveOverEdited();
  MotionControl_ShowAxisSettings(dialog, s.axis.load());
  ShowThresholds(dialog, 0.5f, 0.3f);
  s.alwaysRetract = s.moveInSequence = s.applyConditions = 0;
  s.roiAtRuntime.store(0);
  SetCheckBoxes(dialog);
  // Showing the axis above still used the former run-time flag; with the flag now cleared, the
  // region controls have to be switched again.
  EnableAutoFocusControls(dialog, ShownAxisCanAutoFocus());
  Display_RefreshImage();
}

// Handles button clicks. Most of them change only the working state or the edited record, which
// `Accept` later carries into the active settings.
bool OnCommand(Window* dialog, int id) {
  SettingsDialogState& s = S();
  switch (id) {
    case kMsAlwaysRetract:
      s.alwaysRetract = Checked(dialog, id) ? 1 : 0;
      // Retracting one axis and moving in sequence exclude each other, so turning one on turns the
      // other off. Turning one off leaves the other alone.
      if (s.alwaysRetract == 1) s.moveInSequence = 0;
      SetCheckBoxes(dialog);
      return true;
    case kMsMoveInSequence:
      s.moveInSequence = Checked(dialog, id) ? 1 : 0;
      if (s.moveInSequence == 1) s.alwaysRetract = 0;
      SetCheckBoxes(dialog);
      return true;
    case kMsApplyConditions:
      s.applyConditions = Checked(dialog, id) ? 1 : 0;
      EnableDependentButtons(dialog);
      return true;
    case kMsRoiAtRuntime:
      s.roiAtRuntime.store(Checked(dialog, id) ? 1 : 0);
      EnableAutoFocusControls(dialog, ShownAxisCanAutoFocus());
      Display_RefreshImage();
      return true;
    case kMsRetractionSettings: MotionControl_ShowRetractionDialog(App_Instance(), dialog); return true;
    case kMsSetupConditions: MotionControl_ShowMovementConditionsDialog(App_Instance(), dialog); return true;
    case kMsAbsoluteTargets:
    case kMsIncrementalTargets: s.incrementalTargets = id == kMsIncrementalTargets ? 1 : 0; return true;
    case kMsPolarityForward:
    // Goes straight into the edited record, which is why the read-back of the controls has no line
    // for the polarity.
    case kMsPolarityReverse: Edited().joystickPolarity = id == kMsPolarityReverse ? 1 : 0; return true;
    case kMsRoiSet:
      // Starts the two-click pick that `MotionControl_AutoFocusRoiMouseHandler` carries out.
      s.pickActive = 1;
      s.clicks = 0;
      Enable(dialog, kMsRoiLabel, false);
      EnableRange(dialog, kMsRoiLeftLabel, kMsRoiSet, false);
      // Locks the axis number until the second click, so that both corners land in the record of
      // the same axis.
      EnableAxisNumber(dialog, false);
      return true;
    case kMsReset: Reset(dialog); return true;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return true;
    default: return false;
  }
}

// Gives the arrow's data only for a delta notification, else null. The cast is valid since the
// up-down structure begins with the common notification header, whose code is checked first.
const plat::NmUpDown* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}

std::intptr_t SettingsProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  // Every way of closing passes here, including the destruction of the owner window, so the
  // clean-up belongs here and not in `Close`.
  if (message == plat::kWmDestroy) {
    Closed();
    return 0;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    // The up arrow counts +1 (it reports a delta below 1); the dialog
    // writes the field itself and refuses the arrow's own move.
    if (!OnSpin(dialog, static_cast<int>(step->hdr.idFrom), step->delta < 1 ? 1 : -1)) return 0;
    // A dialog procedure's return value only says that the message was handled; the answer to the
    // notification itself travels in this slot, where nonzero stops the arrow from moving its own
    // position.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    Accept(dialog);
    return 1;
  }
  if (id == plat::kIdCancel) {
    Close(dialog);
    return 1;
  }
  // Edit fields also send commands, for instance when the dialog fills them in; only clicks go on
  // to `OnCommand`.
  if (plat::HiWord(wParam) != plat::kBnClicked) return 0;
  return OnCommand(dialog, id) ? 1 : 0;
}

}  // namespace

// The hub's row: the region of the shown axis over the image while the
// dialog is open.
void MotionControl_RegisterSettingsDialogRow() {
  OverlayRow row;
  row.holds = &MotionControl_IsSettingsDialogOpen;
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) {
    // `holds` says only that the dialog is open; the rectangle also needs an axis that can
    // auto-focus and a region that is not left to the run.
    if (MotionControl_IsAutoFocusRoiShown() != 1) return;
    const ROI r = MotionControl_GetAutoFocusRoiForDisplay();
    NXR_DrawRectangle(buffer, {r.right, r.top}, {r.left, r.bottom});
  };
  Display_RegisterOverlayRow(OverlayOrder::kMotionSettingsRoi, row);
}

namespace {

// A units switch relabels the two lengths.
const UnitsListener kUnitsListener{nullptr, [](Window*, float, float) { MotionControl_ShowSettingsUnitLabels(); }};

}  // namespace

// Registers the listener by address, which stays valid because the object has static storage. A
// call while the dialog is closed is harmless, as the label function then returns at once.
void MotionControl_RegisterSettingsDialogUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

// A second request while the dialog is open does nothing. The open flag is set by `InitDialog`,
// which runs before `CreateDialogParam` returns.
void MotionControl_OpenSettingsDialog(Window* owner) {
  if (S().open.load() == 1) return;
  plat::CreateDialogParam(App_Instance(), kMotionSettingsDialog, owner, &SettingsProc, 0);
}

int MotionControl_IsSettingsDialogOpen() { return S().open.load(); }

// Fills the controls from the edited record of axis `n`, counted from 1. It also writes to that
// record: velocities beyond the axis' limits are replaced by the clamped values, so the field and
// the record agree.
void MotionControl_ShowAxisSettings(Window* dialog, int n) {
  const int axis = std::clamp(n, 1, kMaxAxes) - 1;
  AxisMotionSettings& m = MotionControl_EditedAxisSettings(axis);
  const StageAxisRecord& record = MotionControl_AxisRecord(axis);
  plat::SetDlgItemInt(dialog, kMsAxisNumber, axis + 1, true);
  plat::SetDlgItemText(dialog, kMsAxisName, record.name != '\0' ? std::string(1, record.name) : std::string());
  for (auto [field, id] : {std::pair{&m.jogSlow, kMsJogSlow}, std::pair{&m.jogMedium, kMsJogMedium},
                           std::pair{&m.jogFast, kMsJogFast}, std::pair{&m.velocity, kMsVelocity}}) {
    *field = MotionControl_ClampVelocity(axis, *field);
    Show(dialog, id, "%.4f", *field);
  }
  Show(dialog, kMsAcceleration, "%.4f", m.acceleration);
  Show(dialog, kMsDeceleration, "%.4f", m.deceleration);
  plat::SetDlgItemText(dialog, kMsConvergence, Length(dialog, m.convergenceTolerance));
  Show(dialog, kMsInitialVelocity, "%.2f", m.initialVelocityPercent);
  plat::SetDlgItemInt(dialog, kMsRampUp, m.rampUpSteps, true);
  plat::SetDlgItemInt(dialog, kMsRampDown, m.rampDownSteps, true);
  Show(dialog, kMsHoldCurrent, "%.2f", m.holdCurrentPercent);
  Show(dialog, kMsRunCurrent, "%.2f", m.runCurrentPercent);
  EnableAutoFocusControls(dialog, record.canAutoFocus == 1);
  plat::SetDlgItemText(dialog, kMsRange, Length(dialog, m.autoFocusRange));
  ShowRegion(dialog, m);
  m.autoFocusVelocity = MotionControl_ClampVelocity(axis, m.autoFocusVelocity);
  Show(dialog, kMsAutoFocusVelocity, "%.4f", m.autoFocusVelocity);
  // DC motors take their velocities on a scale of 0 to 100, others in revolutions per second, so
  // the captions change with the axis.
  const bool dc = record.dcMotor == 1;
  plat::SetDlgItemText(dialog, kMsVelocityLabel, dc ? "Running velocity (0-100):" : "Running velocity (rev/s):");
  plat::SetDlgItemText(dialog, kMsJogGroup, dc ? "Jog velocities (0-100):" : "Jog velocities (rev/s):");
  plat::CheckRadioButton(dialog, kMsPolarityForward, kMsPolarityReverse,
                         m.joystickPolarity == 1 ? kMsPolarityReverse : kMsPolarityForward);
}

// Counterpart of `MotionControl_ShowAxisSettings`, storing the fields in the edited record of axis
// `n`. The value kept is that of the text: a velocity of 0.12346 shown as 0.1235 comes back as
// 0.1235.
void MotionControl_ReadAxisSettingsControls(Window* dialog, int n) {
  const int axis = std::clamp(n, 1, kMaxAxes) - 1;
  AxisMotionSettings& m = MotionControl_EditedAxisSettings(axis);
  bool lowered = false;
  for (auto [field, id] : {std::pair{&m.jogSlow, kMsJogSlow}, std::pair{&m.jogMedium, kMsJogMedium},
                           std::pair{&m.jogFast, kMsJogFast}, std::pair{&m.velocity, kMsVelocity},
                           std::pair{&m.autoFocusVelocity, kMsAutoFocusVelocity}}) {
    const float typed = Number(dialog, id);
    *field = MotionControl_ClampVelocity(axis, typed);
    // Remembers only reductions; a value the clamp raised is changed without a message. One flag
    // for the five fields gives a single message at the end, after everything is stored.
    lowered = lowered || *field < typed;
  }
  m.acceleration = Number(dialog, kMsAcceleration);
  m.deceleration = Number(dialog, kMsDeceleration);
  m.initialVelocityPercent = Number(dialog, kMsInitialVelocity);
  m.holdCurrentPercent = Number(dialog, kMsHoldCurrent);
  m.runCurrentPercent = Number(dialog, kMsRunCurrent);
  // Back from the shown unit to metres: with a factor of 1000, a typed 2 is stored as 0.002.
  m.convergenceTolerance = Number(dialog, kMsConvergence) / LinearFactor();
  m.autoFocusRange = Number(dialog, kMsRange) / LinearFactor();
  m.rampUpSteps = std::max(1, Integer(dialog, kMsRampUp));
  m.rampDownSteps = std::max(1, Integer(dialog, kMsRampDown));
  m.autoFocusRoi = {Integer(dialog, kMsRoiLeft), Integer(dialog, kMsRoiTop), Integer(dialog, kMsRoiRight),
                    Integer(dialog, kMsRoiBottom)};
  if (lowered) App_MessageBox(dialog, "Velocities have been limited to a maximum value for this axis.", "Warning!", 0);
}

// Gives an all-zero region while the dialog is closed. The sides come from the edited record, so a
// drag or a step shows before OK, and during a pick they may still be crossed.
ROI MotionControl_GetAutoFocusRoiForDisplay() {
  if (S().open.load() != 1) return ROI{0, 0, 0, 0};
  const std::array<int32_t, 4>& roi = Edited().autoFocusRoi;
  return ROI{roi[0], roi[1], roi[2], roi[3]};
}

int MotionControl_IsAutoFocusRoiShown() {
  return S().open.load() == 1 && S().roiAtRuntime.load() == 0 && ShownAxisCanAutoFocus() ? 1 : 0;
}

// Answers 1 for the messages the pick uses up and 0 for the rest. The first click sets all four
// sides to one point; moves and the second click then shift right and top, while left and bottom
// stay at the first point.
int MotionControl_AutoFocusRoiMouseHandler(Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  SettingsDialogState& s = S();
  if (s.open.load() != 1 || s.pickActive != 1) return 0;
  if (message != plat::kWmLButtonDown && message != plat::kWmMouseMove) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image || !Display_IsPointInImageArea(lParam)) return 0;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  std::array<int32_t, 4>& roi = Edited().autoFocusRoi;  // left, top, right, bottom
  if (message == plat::kWmMouseMove) {
    // Before the first click there is nothing to stretch, but the move is still taken. Moves
    // redraw only the image; the number fields follow at the clicks.
    if (s.clicks == 1) {
      roi[2] = x;
      roi[1] = y;
      Display_RefreshImage();
    }
    return 1;
  }
  if (s.clicks == 0) {
    roi = {x, y, x, y};
  } else {
    roi[2] = x;
    roi[1] = y;
    // Needed when the second corner lies left of or below the first. Clicks at (100, 80) and (40,
    // 30) give {100, 30, 40, 80}, which the two swaps turn into {40, 80, 100, 30}.
    if (roi[2] < roi[0]) std::swap(roi[0], roi[2]);
    if (roi[1] < roi[3]) std::swap(roi[1], roi[3]);
  }
  Display_RefreshImage();
  // Without this the fields would keep the old region, and the next read-back would write it over
  // the picked one.
  ShowRegion(s.dialog, Edited());
  if (++s.clicks == 2) {
    s.pickActive = 0;
    s.clicks = 0;
    // `true` fits because "Set" is enabled only for an axis that can auto-focus, and the axis
    // number was locked during the pick.
    EnableAutoFocusControls(s.dialog, true);
    EnableAxisNumber(s.dialog, true);
  }
  return 1;
}

void MotionControl_ShowSettingsUnitLabels() {
  Window* dialog = S().dialog;
  // Units can be switched at any time, so the labels are written only while there is a dialog to
  // hold them.
  if (S().open.load() != 1 || !dialog) return;
  const std::string label = plat::FormatC("(%s)", Units_GetUnitName(kKindLength, 0).c_str());
  plat::SetDlgItemText(dialog, kMsConvergenceUnit, label);
  plat::SetDlgItemText(dialog, kMsRangeUnit, label);
}

void MotionControl_RegisterSettingsDialogTemplates() {
  using namespace plat;
  // The text sits 2 units lower than the given `y`, so a label and the edit field beside it can be
  // given the same row position and still line up.
  auto label = [](int id, const char* text, int x, int y, int cx) { return LeftText(id, text, x, y + 2, cx, 9); };
  auto edit = [](int id, int x, int y, int cx, std::uint32_t style = 0) { return EditBox(id, "", x, y, cx, 12, style); };
  // For fields that only their arrows change: the axis number and the four sides of the region.
  constexpr unsigned kDigits = kEsReadOnly | kEsNumber;
  // The order of the items is also the order in which Tab visits them. `kWsGroup` on the first
  // radio button of each pair begins a new group. Controls that no code addresses have the id -1.
  std::vector<DialogItem> items = {
      // The general settings (left column).
      CheckBox(kMsAlwaysRetract, "Always retract one axis on move operation", 7, 8, 172, 10),
      PushButton(kMsRetractionSettings, "Settings", 182, 6, 50, 14),
      CheckBox(kMsMoveInSequence, "Move one axis at a time, in a user-prescribed sequence", 7, 24, 225, 10),
      CheckBox(kMsApplyConditions, "Apply conditions for axis movement", 7, 40, 150, 10),
      PushButton(kMsSetupConditions, "Setup conditions", 167, 38, 65, 14),
      label(-1, "Encoder refresh period (s):", 7, 56, 150),
      edit(kMsRefreshPeriod, 182, 56, 50),
      label(-1, "Maximum number of iterations for convergence:", 7, 72, 172),
      edit(kMsIterations, 182, 72, 50),
      GroupBox(-1, "User-specified target coordinates", 7, 90, 225, 30),
      RadioButton(kMsAbsoluteTargets, "Absolute position", 14, 104, 90, 10, kWsGroup),
      RadioButton(kMsIncrementalTargets, "Incremental displacement", 108, 104, 118, 10),
      GroupBox(kMsJoystickGroup, "Joystick settings", 7, 126, 225, 48),
      label(kMsStartThresholdLabel, "Start move threshold (0.0 - 1.0):", 14, 138, 140),
      edit(kMsStartThreshold, 172, 138, 50),
      label(kMsStopThresholdLabel, "Stop move threshold (0.0 - 1.0):", 14, 154, 140),
      edit(kMsStopThreshold, 172, 154, 50),
      // The shown axis.
      label(-1, "Axis number:", 7, 182, 50),
      edit(kMsAxisNumber, 60, 182, 24, kDigits),
      UpDown(kMsAxisNumberSpin, 84, 182, 10, 12),
      label(-1, "Axis name:", 108, 182, 42),
      edit(kMsAxisName, 152, 182, 20, kEsReadOnly),
      GroupBox(kMsJogGroup, "Jog velocities (rev/s):", 7, 200, 122, 64),
      label(-1, "Slow:", 14, 214, 34),
      edit(kMsJogSlow, 52, 214, 60),
      label(-1, "Medium:", 14, 230, 34),
      edit(kMsJogMedium, 52, 230, 60),
      label(-1, "Fast:", 14, 246, 34),
      edit(kMsJogFast, 52, 246, 60),
      GroupBox(kMsPolarityGroup, "Joystick polarity:", 135, 200, 97, 64),
      RadioButton(kMsPolarityForward, "Forward", 143, 216, 70, 10, kWsGroup),
      RadioButton(kMsPolarityReverse, "Reverse", 143, 232, 70, 10),
      // The shown axis' motion (right column).
      label(kMsVelocityLabel, "Running velocity (rev/s):", 242, 6, 122),
      edit(kMsVelocity, 368, 6, 50),
      label(-1, "Acceleration (rev/s^2):", 242, 22, 122),
      edit(kMsAcceleration, 368, 22, 50),
      label(-1, "Deceleration (rev/s^2):", 242, 38, 122),
      edit(kMsDeceleration, 368, 38, 50),
      label(-1, "Convergence criterion:", 242, 54, 122),
      edit(kMsConvergence, 368, 54, 50),
      label(kMsConvergenceUnit, "", 421, 54, 48),
      label(kMsInitialVelocityLabel, "Initial velocity coefficient (%):", 242, 70, 122),
      edit(kMsInitialVelocity, 368, 70, 50),
      label(kMsRampUpLabel, "Number of ramp-up steps:", 242, 86, 122),
      edit(kMsRampUp, 368, 86, 40, kEsNumber),
      UpDown(kMsRampUpSpin, 408, 86, 10, 12),
      label(kMsRampDownLabel, "Number of ramp-down steps:", 242, 102, 122),
      edit(kMsRampDown, 368, 102, 40, kEsNumber),
      UpDown(kMsRampDownSpin, 408, 102, 10, 12),
      label(-1, "Hold current coefficient (%):", 242, 118, 122),
      edit(kMsHoldCurrent, 368, 118, 50),
      label(-1, "Run current coefficient (%):", 242, 134, 122),
      edit(kMsRunCurrent, 368, 134, 50),
      GroupBox(kMsAutoFocusGroup, "Auto-Focus Settings", 242, 152, 227, 114),
      label(kMsRoiLabel, "Auto-Focus ROI:", 250, 166, 70),
      PushButton(kMsRoiSet, "Set", 386, 164, 42, 14),
      label(kMsRoiLeftLabel, "Left:", 250, 182, 30),
      edit(kMsRoiLeft, 282, 182, 34, kDigits),
      UpDown(kMsRoiLeftSpin, 316, 182, 10, 12),
      label(kMsRoiRightLabel, "Right:", 340, 182, 30),
      edit(kMsRoiRight, 372, 182, 34, kDigits),
      UpDown(kMsRoiRightSpin, 406, 182, 10, 12),
      label(kMsRoiBottomLabel, "Bottom:", 250, 198, 30),
      edit(kMsRoiBottom, 282, 198, 34, kDigits),
      UpDown(kMsRoiBottomSpin, 316, 198, 10, 12),
      label(kMsRoiTopLabel, "Top:", 340, 198, 30),
      edit(kMsRoiTop, 372, 198, 34, kDigits),
      UpDown(kMsRoiTopSpin, 406, 198, 10, 12),
      CheckBox(kMsRoiAtRuntime, "Specify ROI at runtime", 250, 216, 120, 10),
      label(kMsRangeLabel, "Search range (+/-):", 250, 230, 78),
      edit(kMsRange, 332, 230, 50),
      label(kMsRangeUnit, "", 386, 230, 78),
      label(kMsAutoFocusVelocityLabel, "Auto-Focus velocity:", 250, 246, 78),
      edit(kMsAutoFocusVelocity, 332, 246, 50),
      label(kMsAutoFocusVelocityUnit, "(rev/s)", 386, 246, 40),
      DefaultButton(kIdOk, "OK", 242, 278, 50, 14),
      PushButton(kIdCancel, "Cancel", 301, 278, 50, 14),
      PushButton(kMsReset, "Reset", 360, 278, 50, 14),
      PushButton(kIdHelp, "Help", 419, 278, 50, 14),
  };
  // The size follows from the last row: the Help button ends at 419 + 50 = 469 across and 278 + 14
  // = 292 down, and a margin of 7 gives 476 by 299.
  DialogTemplate t = ModalDialogTemplate("Motion Control Settings", 476, 299, std::move(items));
  // `CreateDialogParam` does not show a window that lacks this style, unlike the call that runs a
  // modal dialog.
  t.style |= kWsVisible;
  RegisterDialogTemplate(kMotionSettingsDialog, std::move(t));
}

}  // namespace app
