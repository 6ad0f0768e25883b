// The Motion Control step's settings dialog "Select Axes and Target
// Coordinates": a row per axis in use (selection, target, auto-focus,
// corners of a scan, offset), the operation and what it needs, the series of
// points. The template holds 20 rows; the dialog drops the rows of the axes
// not in use and shrinks by 22 pixels for each, moving the controls below
// the rows up with it. Template beside the procedure.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/motion_step_fields.h"
#include "generalsteps/register.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "measstep/measstep.h"
#include "platform/dialogs.h"
#include "settings/ids.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Shows one motion step's settings, keeps the controls in line with the chosen operation and
// writes the entries back on OK. On opening, Layout removes what the configured axes don't need,
// then Fill copies the record into the controls and gState. Commands and spin arrows go through
// OnCommand and OnSpin, which update gState and switch controls on or off; Store reads fields and
// gState back. The series of points is different: its commands work on the record's points while
// the dialog is open, so typed values must be stored before another point is shown.
constexpr int kRows = 20;
// In pixels, unlike kRowStep below, which is in dialog units: Layout moves live windows, while the
// template is laid out before any window exists.
constexpr int kRowPixels = 22;
constexpr int kOperations = 11;
// Operations are numbered from 0 in the order of the template's list, so 4 is "Step through series
// of points" and 7 is "Home". The record stores this number, so moving an entry in the list would
// change the meaning of stored steps.
constexpr int kSeriesOperation = 4;
constexpr int kHomeOperation = 7;
constexpr int kLaserOperation = 8;
constexpr int kFirstRowY = 174;  // dialog units
constexpr int kRowStep = 13;
constexpr int kMaxNumber = 500;  // of result variables and datums

// What the dialog keeps while it is open; the record changes only at OK.
struct MotionDialogState {
  plat::Window* dialog = nullptr;
  StepDialogMemory memory;
  int filled = 0;  // edit changes count once the fields are filled
  int operation = 0;
  int useAsBase = 0;
  std::array<int, kRows> autoFocus{};
  int setResultVariable = 0;
  int resultValue = 1;
  int updateDatums = 0;
  int fovHeight = 0;
  int captureLive = 1;
  int displayLive = 1;
  int pauseUntil = 1;
  int insertPause = 1;
  // Counted from 1; the insert and remove calls take it less 1.
  int shownPoint = 1;
};
MotionDialogState gState;

// The controls below the axis rows, which follow the dialog's bottom edge.
constexpr int kBelowRows[] = {kMcTargetCurrent, kMcCorner1Current, kMcCorner2Current, kMcPauseGroup,
                              kMcPauseUntil,    kMcPauseUntilText, kMcInsertPause,    kMcPauseDurationLabel,
                              kMcPauseDuration, kMcRegistration};
// The first id of each column; the control of an axis is this plus its 0-based number.
// Second-corner fields exist for the first two axes only, so Destroy has to put up with ids that
// have no control.
constexpr int kRowColumns[] = {kMcAxisCheck, kMcTarget,  kMcAutoFocus, kMcAutoFocusSettings,
                               kMcCorner1,   kMcCorner2, kMcOffset};

int Axes() { return MotionControl_ConfiguredAxisCount(); }
StepMotionSettings& Settings() { return ProgTbxStep_SettingsRecord().settings.motion; }
// The program counts its current step from 1. The clamp keeps the 0-based result within 0 to
// kMaxSteps - 1 even when the stored number is out of range.
int CurrentIndex() { return std::clamp(ProgTbx_Program().currentStep, 1, kMaxSteps) - 1; }

void Enable(plat::Window* d, int id, bool on) { ProgTbxStep_EnableItem(d, id, on); }
void Check(plat::Window* d, int id, int on) { FlowDialog_Check(d, id, on == 1); }
int Toggled(plat::Window* d, int id) { return FlowDialog_IsChecked(d, id) ? 1 : 0; }

void Destroy(plat::Window* d, int id) {
  if (plat::Window* c = plat::GetDlgItem(d, id)) plat::DestroyWindow(c);
}

// MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers in
// screen coordinates, hence the conversion of the corner. Width and height are differences and
// need none.
void MoveUp(plat::Window* d, int id, int pixels) {
  plat::Window* c = plat::GetDlgItem(d, id);
  plat::Rect r{};
  if (c == nullptr || !plat::GetWindowRect(c, &r)) return;
  plat::Point p{r.left, r.top};
  plat::ScreenToClient(d, &p);
  plat::MoveWindow(c, p.x, p.y - pixels, r.right - r.left, r.bottom - r.top, true);
}

// Rows of the axes not in use go, and so do the auto-focus controls of the
// axes that cannot focus.
void Layout(plat::Window* d, int axes) {
  for (int axis = 0; axis < kRows; ++axis) {
    if (axis >= axes) {
      for (int column : kRowColumns) Destroy(d, column + axis);
    } else if (MotionControl_AxisRecord(axis).canAutoFocus != 1) {
      Destroy(d, kMcAutoFocus + axis);
      Destroy(d, kMcAutoFocusSettings + axis);
    }
  }
  // Three axes in use leave 17 rows to drop, a shift of 22 * 17 = 374 pixels. With all 20 in use
  // nothing moves.
  const int shift = kRowPixels * (kRows - axes);
  if (shift == 0) return;
  for (int id : kBelowRows) MoveUp(d, id, shift);
  plat::Rect r{};
  plat::GetWindowRect(d, &r);
  // The dialog keeps its top left corner and gets shorter by the amount the lower controls rose,
  // so their distance from the bottom edge stays the same.
  plat::MoveWindow(d, r.left, r.top, r.right - r.left, r.bottom - r.top - shift, true);
}

// Each level depends on the one above: the pause box needs "until" checked, and the duration needs
// both. Passing false, for operations without a pause, disables the lot without changing the
// choices kept in gState.
void EnablePauseGroup(plat::Window* d, bool on) {
  const MotionDialogState& s = gState;
  Enable(d, kMcPauseUntil, on);
  Enable(d, kMcPauseUntilText, on);
  Enable(d, kMcInsertPause, on && s.pauseUntil == 1);
  Enable(d, kMcPauseDurationLabel, on && s.pauseUntil == 1 && s.insertPause == 1);
  Enable(d, kMcPauseDuration, on && s.pauseUntil == 1 && s.insertPause == 1);
}

void ProgTbxStep_EnableSeriesControls(plat::Window* d, bool on) {
  for (int id : {kMcReadCoordinates, kMcUseAsBase, kMcPointCountLabel, kMcPointCount, kMcPointNumberLabel,
                 kMcPointNumber, kMcPointSpin})
    Enable(d, id, on);
}

void ProgTbxStep_EnableResultVariableControls(plat::Window* d, bool on) {
  for (int id : {kMcVariableLabel, kMcVariable, kMcVariableSpin, kMcSetToLabel, kMcTrue, kMcFalse}) Enable(d, id, on);
}

bool Uses(int operation, std::initializer_list<int> operations) {
  return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

// Outside the series operation the target fields belong to the step itself, so only the two
// counters are written then.
void ShowSeriesPosition(plat::Window* d) {
  plat::SetDlgItemInt(d, kMcPointCount, ProgTbxStep_SettingsRecord().points.rowCount, true);
  plat::SetDlgItemInt(d, kMcPointNumber, gState.shownPoint, true);
  if (gState.operation == kSeriesOperation) ProgTbxStep_ShowSeriesPoint(d);
}

// Brings the controls that depend on the operation into line with it. The finer choices are read
// from gState, which must be up to date before the call. Store reads disabled fields too, so
// entries meant for another operation, such as scan corners, are kept.
void ProgTbxStep_EnableMotionControlControls(plat::Window* d, int operation) {
  const MotionDialogState& s = gState;
  // The operations are check boxes, not radio buttons, so their exclusivity comes from this loop:
  // the chosen one is checked and the others are cleared.
  for (int k = 0; k < kOperations; ++k) Check(d, kMcOperation + k, k == operation ? 1 : 0);
  // Move, the series of points and Set Position are the operations that go by target coordinates.
  const bool targets = Uses(operation, {0, 4, 9});
  const bool autoFocus = Uses(operation, {0, 2, 4, 9});
  const bool scan = operation == 2;
  for (int axis = 0; axis < Axes(); ++axis) {
    // An axis whose homePolarity is 2 can't be picked for Home. For the other operations except
    // LASER Auto-Focus its box stays usable.
    const bool homes = MotionControl_AxisRecord(axis).homePolarity != 2;
    Enable(d, kMcAxisCheck + axis, operation != kLaserOperation && (operation != kHomeOperation || homes));
    Enable(d, kMcTarget + axis, targets);
    Enable(d, kMcAutoFocus + axis, autoFocus);
    Enable(d, kMcAutoFocusSettings + axis, autoFocus && s.autoFocus[static_cast<size_t>(axis)] == 1);
    Enable(d, kMcCorner1 + axis, scan);
    Enable(d, kMcCorner2 + axis, scan);
    Enable(d, kMcOffset + axis, operation == 3);
  }
  Enable(d, kMcTargetCurrent, targets);
  Enable(d, kMcCorner1Current, scan);
  Enable(d, kMcCorner2Current, scan);
  // Move, Scan, the series, Home and LASER Auto-Focus can pause; the result variable below is
  // offered for the same ones except LASER Auto-Focus.
  EnablePauseGroup(d, Uses(operation, {0, 2, 4, 7, 8}));
  const bool result = Uses(operation, {0, 2, 4, 7});
  Enable(d, kMcSetResultVariable, result);
  ProgTbxStep_EnableResultVariableControls(d, result && s.setResultVariable == 1);
  Enable(d, kMcRegistration, Uses(operation, {0, 2, 4}));
  for (int id : {kMcOverlapLabel, kMcOverlap, kMcFovWidth, kMcFovHeight, kMcCaptureLive}) Enable(d, id, scan);
  Enable(d, kMcDisplayLive, scan && s.captureLive == 1);
  ProgTbxStep_EnableSeriesControls(d, operation == kSeriesOperation);
  Enable(d, kMcAddPoint, operation == kSeriesOperation);
  Enable(d, kMcRemovePoint, operation == kSeriesOperation);
  for (int id : {kMcDatumLabel, kMcDatum, kMcDatumSpin}) Enable(d, id, operation == 6);
  Enable(d, kMcLaserSettings, operation == kLaserOperation);
  Enable(d, kMcUpdateDatums, operation == 9);
  // In the series operation the target fields stand for the shown point, not for the step's own
  // target, so they have to be rewritten on switching to it.
  if (operation == kSeriesOperation) ProgTbxStep_ShowSeriesPoint(d);
}

void Fill(plat::Window* d) {
  MotionDialogState& s = gState;
  const StepMotionSettings& m = Settings();
  // Writing the fields below can send change notifications, and the variable field's handler in
  // OnCommand would act on a half-filled dialog. It ignores them until filled is 1 again.
  s.filled = 0;
  for (int axis = 0; axis < Axes(); ++axis) {
    const size_t i = static_cast<size_t>(axis);
    plat::SetDlgItemText(d, kMcAxisCheck + axis, plat::FormatC("  %c:", MotionControl_AxisRecord(axis).name));
    Check(d, kMcAxisCheck + axis, m.pointAxisSelectionFlag[i]);
    plat::SetDlgItemText(d, kMcTarget + axis, MotionStep_FieldText(axis, m.pointTargetPosition[i]));
    plat::SetDlgItemText(d, kMcCorner1 + axis, MotionStep_FieldText(axis, m.pointOffset1[i]));
    if (axis < 2) plat::SetDlgItemText(d, kMcCorner2 + axis, MotionStep_FieldText(axis, m.pointOffset2[i]));
    plat::SetDlgItemText(d, kMcOffset + axis, MotionStep_FieldText(axis, m.pointOffset3[i]));
    // Stored values other than 1 become 0, since the later tests compare with 1.
    s.autoFocus[i] = m.pointMoveFlag[i] == 1 ? 1 : 0;
    Check(d, kMcAutoFocus + axis, s.autoFocus[i]);
  }
  s.pauseUntil = m.motionSetting1;
  s.insertPause = m.motionSetting2;
  Check(d, kMcPauseUntil, s.pauseUntil);
  Check(d, kMcInsertPause, s.insertPause);
  plat::SetDlgItemInt(d, kMcPauseDuration, m.motionDelayMs, true);
  s.setResultVariable = m.moveResultSetResultVariable;
  Check(d, kMcSetResultVariable, s.setResultVariable);
  plat::SetDlgItemInt(d, kMcVariable, m.moveResultSetVariableNumber, true);
  s.resultValue = m.moveResultSetVariableValue;
  plat::CheckRadioButton(d, kMcTrue, kMcFalse, s.resultValue == 1 ? kMcTrue : kMcFalse);
  plat::SetDlgItemInt(d, kMcDatum, std::clamp(m.datumNumber, 1, kMaxNumber), true);
  s.updateDatums = m.setResultVariableCompletion;
  Check(d, kMcUpdateDatums, s.updateDatums);
  s.useAsBase = m.useBasePosition;
  Check(d, kMcUseAsBase, s.useAsBase);
  // The record holds the overlap as a fraction: 0.25 is shown as 25.00, and Store divides by 100
  // again.
  plat::SetDlgItemText(d, kMcOverlap, plat::FormatC("%.2f", static_cast<double>(m.convergenceCriterion) * 100.0));
  s.fovHeight = m.useFieldViewHeight;
  plat::CheckRadioButton(d, kMcFovWidth, kMcFovHeight, s.fovHeight == 1 ? kMcFovHeight : kMcFovWidth);
  s.captureLive = m.captureLiveVideoDuringScanOperation;
  s.displayLive = m.displayCapturedLiveVideo;
  Check(d, kMcCaptureLive, s.captureLive);
  Check(d, kMcDisplayLive, s.displayLive);
  s.shownPoint = 1;
  s.operation = m.motionSetting3;
  plat::SetDlgItemInt(d, kMcPointCount, ProgTbxStep_SettingsRecord().points.rowCount, true);
  plat::SetDlgItemInt(d, kMcPointNumber, s.shownPoint, true);
  // Comes after the rest of the state is set, because it reads setResultVariable, captureLive,
  // autoFocus and the pause choices from gState. The number of the shown point must be known by
  // then as well.
  ProgTbxStep_EnableMotionControlControls(d, s.operation);
  s.filled = 1;
}

// OK and "OK All": 0 when the overlap is refused (the dialog stays).
int Store(plat::Window* d) {
  const MotionDialogState& s = gState;
  const double overlap = plat::AtofC(plat::GetDlgItemText(d, kMcOverlap).c_str());
  // Written as a negated range so that a value that is not a number is refused too. The test
  // stands before the first write, so a refusal leaves the settings as they were.
  if (!(overlap >= 0.0 && overlap <= 100.0)) {
    App_MessageBox(d, "Invalid Scan Overlap value (must be in the range of 0 to 100%).", "ERROR!", 0);
    return 0;
  }
  StepMotionSettings& m = Settings();
  m.convergenceCriterion = static_cast<float>(overlap / 100.0);
  m.useFieldViewHeight = s.fovHeight;
  // Only the axes in use are written; the array entries of the others stay as stored.
  for (int axis = 0; axis < Axes(); ++axis) {
    const size_t i = static_cast<size_t>(axis);
    m.pointTargetPosition[i] = MotionStep_ReadField(d, kMcTarget + axis, axis);
    m.pointAxisSelectionFlag[i] = Toggled(d, kMcAxisCheck + axis);
    m.pointOffset1[i] = MotionStep_ReadField(d, kMcCorner1 + axis, axis);
    // Only two axes have this field. The typed number is divided by the axis's unit factor to get
    // the stored one.
    if (axis < 2)
      m.pointOffset2[i] = static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, kMcCorner2 + axis).c_str())) /
                          MotionControl_UnitFactor(axis);
    m.pointOffset3[i] = MotionStep_ReadField(d, kMcOffset + axis, axis);
    m.pointMoveFlag[i] = s.autoFocus[i];
  }
  m.motionSetting1 = s.pauseUntil;
  m.motionSetting2 = s.insertPause;
  m.motionDelayMs = FlowDialog_Number(d, kMcPauseDuration);
  m.moveResultSetResultVariable = s.setResultVariable;
  m.moveResultSetVariableNumber = std::clamp(FlowDialog_Number(d, kMcVariable), 1, kMaxNumber);
  m.moveResultSetVariableValue = s.resultValue;
  m.setResultVariableCompletion = s.updateDatums;
  // motionSetting3 is the operation number; CutSeries decides by it when the dialog closes.
  m.motionSetting3 = s.operation;
  m.useBasePosition = s.useAsBase;
  // The run looks the datum up among 500, so a typed number is held there.
  m.datumNumber = std::clamp(FlowDialog_Number(d, kMcDatum), 1, kMaxNumber);
  m.captureLiveVideoDuringScanOperation = s.captureLive;
  m.displayCapturedLiveVideo = s.displayLive;
  // The shown point is otherwise stored only when a series command, an arrow or another operation
  // is chosen, so the last edits would be lost here.
  if (s.operation == kSeriesOperation) ProgTbxStep_StoreShownPoint(d);
  return 1;
}

// Only the fields change; the positions enter the record when OK stores them. The caller limits
// axes to the fields that exist, which is two for the second corner.
void FillFromPositions(plat::Window* d, int column, int axes) {
  for (int axis = 0; axis < axes; ++axis)
    plat::SetDlgItemText(d, column + axis, MotionStep_FormatShown(axis, MotionControl_GetAxisPosition(axis)));
}

void OnSeriesCommand(plat::Window* d, int id) {
  MotionDialogState& s = gState;
  // A reference, so rowCount below is already the count after the insert or remove.
  const PointSeries& series = ProgTbxStep_SettingsRecord().points;
  if (id == kMcReadCoordinates) {
    // A read that reports failure keeps the shown point; a new set of points starts again at point
    // 1.
    if (!ProgTbxStep_ReadCoordinateDataFile(d, CurrentIndex())) return;
    s.shownPoint = 1;
  } else {
    // Must precede the insert or remove, since the typed values belong to the point's present row
    // number.
    ProgTbxStep_StoreShownPoint(d);
    if (id == kMcAddPoint) ProgTbxStep_InsertSeriesPoint(CurrentIndex(), s.shownPoint - 1);
    else ProgTbxStep_RemoveSeriesPoint(CurrentIndex(), s.shownPoint - 1);
    // Removing the last of five points leaves four, so the shown number falls from 5 to 4. The
    // inner max keeps the range valid if no row is left.
    s.shownPoint = std::clamp(s.shownPoint, 1, std::max(series.rowCount, 1));
  }
  ShowSeriesPosition(d);
}

// A spin arrow: +1 or -1 on its field.
void OnSpin(plat::Window* d, int spin, int step) {
  MotionDialogState& s = gState;
  if (spin == kMcVariableSpin) {
    // Only the lower end is held here. Writing 501 triggers the field's change notification, and
    // OnCommand brings it back to 500.
    plat::SetDlgItemInt(d, kMcVariable, std::max(FlowDialog_Number(d, kMcVariable) + step, 1), true);
  } else if (spin == kMcDatumSpin) {
    FlowDialog_StepField(d, kMcDatum, step, 1, kMaxNumber);
  } else if (spin == kMcPointSpin) {
    ProgTbxStep_StoreShownPoint(d);
    s.shownPoint = std::clamp(s.shownPoint + step, 1, std::max(ProgTbxStep_SettingsRecord().points.rowCount, 1));
    ShowSeriesPosition(d);
  }
}

int OnCommand(plat::Window* d, int id, int code) {
  MotionDialogState& s = gState;
  // The operation boxes, auto-focus boxes and auto-focus buttons have ranges of ids, so they are
  // tested before the switch; the id less its base gives the operation or the axis.
  if (id >= kMcOperation && id < kMcOperation + kOperations) {
    // This tests the operation being left: while it is the series, the target fields belong to the
    // shown point, and they must be stored as such before the operation changes.
    if (s.operation == kSeriesOperation) ProgTbxStep_StoreShownPoint(d);
    s.operation = id - kMcOperation;
    ProgTbxStep_EnableMotionControlControls(d, s.operation);
    return 1;
  }
  if (id >= kMcAutoFocus && id < kMcAutoFocus + kRows) {
    s.autoFocus[static_cast<size_t>(id - kMcAutoFocus)] = Toggled(d, id);
    Enable(d, id - kMcAutoFocus + kMcAutoFocusSettings, Toggled(d, id) == 1);
    return 1;
  }
  if (id >= kMcAutoFocusSettings && id < kMcAutoFocusSettings + kRows) {
    ProgTbxStep_ShowAutoFocusSettings(d, id - kMcAutoFocusSettings);
    return 1;
  }
  switch (id) {
    case kMcTargetCurrent: FillFromPositions(d, kMcTarget, Axes()); return 1;
    case kMcCorner1Current: FillFromPositions(d, kMcCorner1, Axes()); return 1;
    case kMcCorner2Current: FillFromPositions(d, kMcCorner2, std::min(Axes(), 2)); return 1;
    case kMcPauseUntil:
    case kMcInsertPause:
      s.pauseUntil = Toggled(d, kMcPauseUntil);
      s.insertPause = Toggled(d, kMcInsertPause);
      // Passing true is enough here, because the two boxes can be clicked only when the operation
      // allows a pause.
      EnablePauseGroup(d, true);
      return 1;
    case kMcSetResultVariable:
      s.setResultVariable = Toggled(d, id);
      ProgTbxStep_EnableResultVariableControls(d, s.setResultVariable == 1);
      return 1;
    case kMcTrue:
    case kMcFalse: s.resultValue = id == kMcTrue ? 1 : 0; return 1;
    case kMcFovWidth:
    case kMcFovHeight: s.fovHeight = id == kMcFovHeight ? 1 : 0; return 1;
    case kMcUseAsBase: s.useAsBase = Toggled(d, id); return 1;
    case kMcUpdateDatums: s.updateDatums = Toggled(d, id); return 1;
    case kMcCaptureLive:
      s.captureLive = Toggled(d, id);
      Enable(d, kMcDisplayLive, s.captureLive == 1);
      return 1;
    case kMcDisplayLive: s.displayLive = Toggled(d, id); return 1;
    case kMcVariable:
      // Numbers outside 1 to 500 are corrected during typing: 700 turns into 500. The correction
      // may send another change, which passes the test and ends there.
      if (code == plat::kEnChange && s.filled == 1) {
        const int typed = FlowDialog_Number(d, kMcVariable);
        if (typed < 1 || typed > kMaxNumber) plat::SetDlgItemInt(d, kMcVariable, std::clamp(typed, 1, kMaxNumber), true);
      }
      return 1;
    case kMcReadCoordinates:
    case kMcAddPoint:
    case kMcRemovePoint: OnSeriesCommand(d, id); return 1;
    case kMcRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kMcLaserSettings: ProgTbxStep_ShowLaserAutoFocusSettings(d); return 1;
    case kDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return ProgTbxStep_FinishSettingsDialog(d, id, &Store);
  }
}

// Whatever ends the dialog, a step that does not step through its series
// keeps one point of it.
void CutSeries() {
  // Runs while the dialog is being destroyed, when Store has had its turn. The operation tested is
  // the one in the record, not the one in gState, so a choice that was never stored has no say.
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  if (record.settings.motion.motionSetting3 == kSeriesOperation || record.points.rowCount == 1) return;
  ProgTbxStep_ResizePointSeries(&record.points.rows, &record.points.rowCount, 1);
}

std::intptr_t MotionProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      gState.dialog = d;
      // Layout comes first: placing the dialog should work with its final size, and Fill should
      // write only to controls that remain.
      Layout(d, Axes());
      ProgTbxStep_PlaceSettingsDialog(d, gState.memory);
      ProgTbxMeas_ApplyCalibrationToImage(App_CurrentImage());
      Fill(d);
      return 1;
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, gState.memory);
      gState.dialog = nullptr;
      gState.filled = 0;
      CutSeries();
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

// A units switch rewrites what the fields show.
const UnitsListener kUnitsListener{&ProgTbxStep_RescaleMotionControlDialogUnits, nullptr};

}  // namespace

void ProgTbxStep_RegisterMotionStepUnitsListener() {
  // Registered by address, so the listener must outlive the registration; as a namespace constant
  // it lasts for the whole program.
  Units_RegisterListener(&kUnitsListener);
}

int ProgTbxStep_IsMotionControlDialogOpen() { return gState.dialog != nullptr ? 1 : 0; }

int ProgTbxStep_ShownPointNumber() { return gState.shownPoint; }

// Converts what the fields show, including edits not yet stored, and does nothing while the dialog
// is closed. Linear axes use linearRatio and rotary ones angleRatio: from millimetres to
// centimetres, a ratio of 0.1 turns 25 into 2.5.
void ProgTbxStep_RescaleMotionControlDialogUnits(float linearRatio, float angleRatio) {
  plat::Window* d = gState.dialog;
  if (d == nullptr) return;
  // The text was written in the unit in force before the switch, so it has to be read by that one.
  const int oldAngleUnit = Units_GetPreviousAngleUnit();
  auto rescale = [&](int id, int axis) {
    if (plat::GetDlgItem(d, id) == nullptr) return;
    const bool rotary = MotionControl_AxisRecord(axis).rotary == 1;
    const float old = MotionStep_ReadShown(d, id, axis, oldAngleUnit);
    plat::SetDlgItemText(d, id, MotionStep_FormatShown(axis, old * (rotary ? angleRatio : linearRatio)));
  };
  for (int axis = 0; axis < Axes(); ++axis) {
    // Targets of a series aren't rescaled as text; the shown point is written anew at the end
    // instead.
    if (gState.operation != kSeriesOperation) rescale(kMcTarget + axis, axis);
    rescale(kMcCorner1 + axis, axis);
    if (axis < 2) rescale(kMcCorner2 + axis, axis);
    rescale(kMcOffset + axis, axis);
  }
  if (gState.operation == kSeriesOperation) ProgTbxStep_ShowSeriesPoint(d);
}

int ProgTbxStep_ShowMotionControlSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kMotionStepDialog, owner, &MotionProc));
}

// Builds the full template for 20 axes; Layout cuts it down each time the dialog opens, so the
// number of axes needn't be known here. The templates of the coordinate file, auto-focus and laser
// dialogs are registered along with it.
void GeneralSteps_RegisterMotionStepTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {GroupBox(kMcOperationGroup, "Operation", 7, 4, 150, 150)};
  const char* const operations[kOperations] = {"Move",
                                               "Stop motion",
                                               "Scan",
                                               "Add offset",
                                               "Step through series of points",
                                               "Clear offset",
                                               "Register using",
                                               "Home",
                                               "LASER Auto-Focus",
                                               "Set Position",
                                               "Enable/Disable limits"};
  // The LASER Auto-Focus box is 82 wide instead of 136 and so ends at 96, which leaves room for
  // its Settings button at 100 on the same row.
  for (int k = 0; k < kOperations; ++k)
    items.push_back(CheckBox(kMcOperation + k, operations[k], 14, 16 + 12 * k, k == kLaserOperation ? 82 : 136, 10));
  items.push_back(PushButton(kMcLaserSettings, "Settings", 100, 14 + 12 * kLaserOperation, 44, 13));

  const std::vector<DialogItem> right = {
      GroupBox(kMcResultGroup, "Result variable", 164, 4, 160, 58),
      CheckBox(kMcSetResultVariable, "Set result variable on completion", 170, 16, 150, 10),
      LeftText(kMcVariableLabel, "Variable #:", 170, 31, 48, 10),
      EditBox(kMcVariable, "", 220, 29, 36, 12),
      UpDown(kMcVariableSpin, 256, 29, 10, 12),
      LeftText(kMcSetToLabel, "Set to:", 170, 46, 30, 10),
      RadioButton(kMcTrue, "TRUE", 204, 46, 40, 10, kWsGroup),
      RadioButton(kMcFalse, "FALSE", 248, 46, 44, 10),
      LeftText(kMcDatumLabel, "Datum #", 164, 70, 34, 10),
      EditBox(kMcDatum, "", 200, 68, 36, 12),
      UpDown(kMcDatumSpin, 236, 68, 10, 12),
      CheckBox(kMcUpdateDatums, "Update positions of existing datums", 164, 86, 160, 10),
      DefaultButton(kIdOk, "OK", 164, 104, 50, 14),
      PushButton(kStepOkAll, "OK All", 222, 104, 50, 14),
      PushButton(kIdCancel, "Cancel", 164, 122, 50, 14),
      PushButton(kStepCancelAll, "Cancel All", 222, 122, 50, 14),
      PushButton(kDialogHelp, "Help", 164, 140, 50, 14),
      GroupBox(kMcScanGroup, "Scan", 331, 4, 192, 72),
      LeftText(kMcOverlapLabel, "Overlap (%):", 338, 17, 52, 10),
      EditBox(kMcOverlap, "", 392, 15, 44, 12),
      RadioButton(kMcFovWidth, "Use FOV Width", 338, 32, 78, 10, kWsGroup),
      RadioButton(kMcFovHeight, "Use FOV Height", 420, 32, 84, 10),
      CheckBox(kMcCaptureLive, "Capture live video during scan operation", 338, 46, 180, 10),
      CheckBox(kMcDisplayLive, "Display captured live video", 338, 60, 180, 10),
      GroupBox(kMcSeriesGroup, "Series of points", 331, 80, 192, 76),
      PushButton(kMcReadCoordinates, "Read in coordinate data", 338, 92, 106, 14),
      CheckBox(kMcUseAsBase, "Use as base position", 338, 110, 106, 10),
      LeftText(kMcPointCountLabel, "Number of points:", 338, 125, 74, 10),
      EditBox(kMcPointCount, "", 414, 123, 36, 12, kEsReadOnly),
      LeftText(kMcPointNumberLabel, "Point number:", 338, 140, 74, 10),
      EditBox(kMcPointNumber, "", 414, 138, 36, 12, kEsReadOnly),
      UpDown(kMcPointSpin, 450, 138, 10, 12),
      PushButton(kMcAddPoint, "Add point", 462, 92, 56, 14),
      PushButton(kMcRemovePoint, "Remove point", 462, 110, 56, 14),
      CenterText(kMcTargetHeader, "Target", 40, 162, 60, 10),
      CenterText(kMcCorner1Header, "1st corner", 210, 162, 60, 10),
      CenterText(kMcCorner2Header, "2nd corner", 276, 162, 60, 10),
      LeftText(kMcOffsetHeader, "    Offset", 342, 162, 60, 10)};
  items.insert(items.end(), right.begin(), right.end());
  for (int axis = 0; axis < kRows; ++axis) {
    const int y = kFirstRowY + kRowStep * axis;
    items.push_back(CheckBox(kMcAxisCheck + axis, "  X:", 7, y + 1, 30, 10));
    items.push_back(EditBox(kMcTarget + axis, "", 40, y, 60, 12));
    items.push_back(CheckBox(kMcAutoFocus + axis, "Auto-Focus", 104, y + 1, 56, 10));
    items.push_back(PushButton(kMcAutoFocusSettings + axis, "Settings", 162, y, 42, 12));
    items.push_back(EditBox(kMcCorner1 + axis, "", 210, y, 60, 12));
    if (axis < 2) items.push_back(EditBox(kMcCorner2 + axis, "", 276, y, 60, 12));
    items.push_back(EditBox(kMcOffset + axis, "", 342, y, 60, 12));
  }
  // 174 + 13 * 20 + 3 = 437, just under the last row. The controls below the rows are placed from
  // it, and so is the dialog's height of 507.
  const int below = kFirstRowY + kRowStep * kRows + 3;
  const std::vector<DialogItem> bottom = {
      PushButton(kMcTargetCurrent, "Current Position", 34, below, 72, 14),
      PushButton(kMcCorner1Current, "Current Position", 202, below, 72, 14),
      PushButton(kMcCorner2Current, "Current Position", 278, below, 72, 14),
      GroupBox(kMcPauseGroup, "Pause", 7, below + 18, 270, 46),
      CheckBox(kMcPauseUntil, "Pause program execution until", 14, below + 30, 132, 10),
      LeftText(kMcPauseUntilText, "all motion is complete", 150, below + 31, 100, 10),
      CheckBox(kMcInsertPause, "Insert pause after move", 14, below + 45, 110, 10),
      LeftText(kMcPauseDurationLabel, "Pause duration (ms):", 128, below + 46, 86, 10),
      EditBox(kMcPauseDuration, "", 216, below + 44, 44, 12),
      PushButton(kMcRegistration, "Registration", 290, below + 30, 60, 14)};
  items.insert(items.end(), bottom.begin(), bottom.end());
  RegisterDialogTemplate(kMotionStepDialog,
                         ModalDialogTemplate("Select Axes and Target Coordinates", 530, below + 70, std::move(items)));
  GeneralSteps_RegisterCoordinateFileTemplates();
  GeneralSteps_RegisterMotionAutoFocusTemplates();
  GeneralSteps_RegisterMotionLaserTemplates();
}

}  // namespace app
