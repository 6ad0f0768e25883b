// The "Calipers" page of the "Measurement Settings" sheet: the four calipers
// tools, their line segment (typed, stepped or set with two clicks on the
// main image) and minimum edge magnitude, the returned value, K, the
// tolerances and the outputs. The segment and magnitude are the page's
// working copy until the sheet writes back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "measstep/calipers.h"
#include "measstep/edit_modes.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_calipers.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The page's own writes into its edits are not typing.
bool gWriting = false;

// Four consecutive codes, matched by offset with the four tool buttons. The overlay's table
// alternates out-to-in and in-to-out over its calipers entries in the same order as the captions,
// so the three must change together.
bool IsCalipersCode(int code) { return code >= kMeasCalFirstCode && code < kMeasCalFirstCode + 4; }

// An edit reports a change while its text is being set. The flag makes Command ignore that report
// instead of parsing the text back into the segment and redrawing the image.
void Write(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void Check(plat::Window* page, int id, bool on) {
  plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
void Enable(plat::Window* page, int first, int last, bool on) {
  // Walks the ids from first to last, both included, and passes over numbers the page has no
  // control for. What a call covers therefore depends on how the ids are numbered.
  for (int id = first; id <= last; ++id)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}

MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }
CalipersSettings& C() { return ProgTbxMeas_CalipersSettings(); }

// The three buttons take the ids right after the group's: value 2 is the group's id + 3. Command
// turns a clicked id back into the value by the same rule.
int ReturnedValueButton(int value) { return kMeasReturnedValueGroup + 1 + value; }

// The coordinate an edit or its arrows stand for.
int* Coordinate(int id) {
  CalipersSettings& c = C();
  // An edit and its arrows lead to the same field, so typing and stepping cannot drift apart. Null
  // means the id is no coordinate, which the callers use as their test.
  switch (id) {
    case kMeasCalStartX: case kMeasCalStartXSpin: return &c.startX;
    case kMeasCalStartY: case kMeasCalStartYSpin: return &c.startY;
    case kMeasCalEndX: case kMeasCalEndXSpin: return &c.endX;
    case kMeasCalEndY: case kMeasCalEndYSpin: return &c.endY;
    default: return nullptr;
  }
}

float TypedMagnitude(plat::Window* page) {
  // At most 20 characters are parsed and the result is not bounded here; the arrows clamp it
  // themselves.
  return static_cast<float>(plat::AtofC(plat::GetDlgItemText(page, kMeasCalMagnitude).substr(0, 20).c_str()));
}

// The common controls, then the magnitude as typed: the sheet's write-back
// bounds it.
void ProgTbxMeas_ReadCalipersPage(plat::Window* page) {
  ProgTbxMeas_ReadTraceWidthPage(page);
  // Without the edit the magnitude in the working copy is kept. The coordinates need no reading,
  // since Command stores them at each change.
  if (plat::GetDlgItem(page, kMeasCalMagnitude)) C().magnitude = TypedMagnitude(page);
}

void ProgTbxMeas_EnableCalipersLineControls(plat::Window* page, bool on) {
  Enable(page, kMeasCalSegmentGroup, kMeasCalMagnitude, on);
  // Named apart because the range above ends at the magnitude's edit.
  Enable(page, kMeasCalMagnitudeSpin, kMeasCalMagnitudeSpin, on);
}

void ProgTbxMeas_RefreshCalipersPage(plat::Window* page) {
  const MeasurementSheetState& s = S();
  for (int i = 0; i < 4; ++i) Check(page, kMeasCalToolFirst + i, s.code == kMeasCalFirstCode + i);
  const bool ours = IsCalipersCode(s.code);
  ProgTbxMeas_EnableToleranceControls(page, ours ? 1 : 0);
  ProgTbxMeas_EnableReturnedValueControls(page, ours ? 1 : 0);
  ProgTbxMeas_EnableCalipersLineControls(page, ours);
  for (int id : {kMeasOutput, kMeasGenKGroup, kMeasApplyK, kMeasRegistration}) Enable(page, id, id, ours);
  // K can be edited only while it is applied, so these two need both conditions; the Apply box
  // itself follows the tool alone.
  for (int id : {kMeasGenKLabel, kMeasKText}) Enable(page, id, id, ours && s.applyK == 1);

  ProgTbxMeas_SetToleranceLabels(kKindLength);
  Write(page, kMeasMaximum, s.maximumText);
  Write(page, kMeasNominal, s.nominalText);
  Write(page, kMeasMinimum, s.minimumText);
  Write(page, kMeasKText, plat::FormatC("%.8f", s.k));
  Check(page, kMeasApplyK, s.applyK == 1);
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  // A value outside 0..2 leaves the three buttons as they are rather than clearing them.
  if (s.returnedValue >= 0 && s.returnedValue <= 2)
    for (int v = 0; v <= 2; ++v) Check(page, ReturnedValueButton(v), v == s.returnedValue);
  ProgTbxMeas_ShowCalipersLine(page);
}

void SelectTool(plat::Window* page, int code) {
  // The refresh at the end rewrites the edits, so what was typed must be taken first or it would
  // be lost.
  ProgTbxMeas_ReadCalipersPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  // The old code may belong to a page with another unit, so the tolerances are read before this
  // line and shown again after it.
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  ProgTbxMeas_RefreshCalipersPage(page);
}

// An up-down arrow; true when it was one of the page's.
bool Spin(plat::Window* page, int id, int step) {
  if (int* coordinate = Coordinate(id)) {
    // Not bounded: the run clamps the segment into its image.
    *coordinate += step;
    ProgTbxMeas_ShowCalipersLine(page);
    // The overlay draws from the working copy just changed, so the redraw moves the segment on the
    // image with the arrow.
    Display_RefreshImage();
    return true;
  }
  if (id != kMeasCalMagnitudeSpin) return false;
  // Starts from the text, not the stored value, so a number just typed is stepped. 254.5 and a
  // step up would make 255.5 and is held at 255; 0.5 and a step down stops at 0.
  C().magnitude = std::clamp(TypedMagnitude(page) + static_cast<float>(step), 0.0f, 255.0f);
  ProgTbxMeas_RefreshCalipersPage(page);
  return true;
}

bool Command(plat::Window* page, int id, int notification) {
  MeasurementSheetState& s = S();
  if (notification == plat::kEnChange) {
    if (gWriting) return true;
    if (int* coordinate = Coordinate(id)) {
      // Text that starts with no number gives 0, so an emptied edit puts the coordinate at 0 until
      // a digit is typed. The edit is not written back, which leaves the typing undisturbed.
      const std::string text = plat::GetDlgItemText(page, id).substr(0, 20);
      *coordinate = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
      Display_RefreshImage();
    }
    // Changes in the magnitude, K and the tolerances are answered without being stored; they are
    // taken from the edits later, as when a tool is chosen.
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  if (id >= kMeasCalToolFirst && id < kMeasCalToolFirst + 4) {
    SelectTool(page, kMeasCalFirstCode + (id - kMeasCalToolFirst));
    return true;
  }
  if (id >= ReturnedValueButton(0) && id <= ReturnedValueButton(2)) {
    s.returnedValue = id - ReturnedValueButton(0);
    for (int v = 0; v <= 2; ++v) Check(page, ReturnedValueButton(v), v == s.returnedValue);
    return true;
  }
  switch (id) {
    case kMeasCalSet: {
      // From here the sheet's mouse hook does the work: one click puts both ends on a pixel, the
      // next fixes the end and disarms. An armed mode that comes earlier in the hook's order gets
      // the clicks first.
      MeasEditMode& mode = ProgTbxMeas_EditModes().calipers;
      mode.armed = 1;
      // "Set" pressed again between the two clicks starts the segment over.
      mode.clicks = 0;
      return true;
    }
    case kMeasApplyK:
      // K as typed is kept: the refresh writes it back.
      ProgTbxMeas_ReadTraceWidthPage(page);
      // Any value but 1 counts as off and turns on. The refresh then enables or disables K's label
      // and edit to match.
      s.applyK = s.applyK == 1 ? 0 : 1;
      ProgTbxMeas_RefreshCalipersPage(page);
      return true;
    case kMeasDisplayResult:
      s.displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    default: return false;
  }
}

}  // namespace

CalipersSettings& ProgTbxMeas_CalipersSettings() {
  // One object for the whole program, shared by this page, the mouse hook and the overlay. Loading
  // a record assigns into it, so references held to it stay valid.
  static CalipersSettings settings;
  return settings;
}

void ProgTbxMeas_ShowCalipersLine(plat::Window* page) {
  // The callers outside this page pass whatever page is current, which may have no segment edits;
  // nothing is written then.
  if (!plat::IsWindow(page) || !plat::GetDlgItem(page, kMeasCalStartX)) return;
  const CalipersSettings& c = C();
  Write(page, kMeasCalStartX, plat::FormatC("%d", c.startX));
  Write(page, kMeasCalStartY, plat::FormatC("%d", c.startY));
  Write(page, kMeasCalEndX, plat::FormatC("%d", c.endX));
  Write(page, kMeasCalEndY, plat::FormatC("%d", c.endY));
  // One decimal is shown, and reading the page takes the text: a magnitude of 12.34 appears as
  // 12.3 and comes back as 12.3.
  Write(page, kMeasCalMagnitude, plat::FormatC("%.1f", c.magnitude));
}

void ProgTbxMeas_ResetCalipersEdit() {
  MeasEditMode& mode = ProgTbxMeas_EditModes().calipers;
  // Ends the mode but keeps the segment as drawn. With both fields cleared the hook lets clicks
  // and moves through again, and the next "Set" begins at its first click.
  mode.armed = 0;
  mode.clicks = 0;
  ProgTbxMeas_ShowCalipersLine(S().currentPage);
}

std::intptr_t ProgTbxMeas_CalipersPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                           plat::LParam lParam) {
  // The page's own controls come first; what Command turns down goes on to the shared handling at
  // the end.
  if (message == plat::kWmCommand &&
      Command(page, static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam))))
    return 1;
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code == plat::kUdnDeltaPos &&
        Spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
      // The page wrote the value: the control's own move is refused.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);
      return 1;
    }
    // Leaving the page takes the magnitude as typed, as "OK" does.
    if (header->code == plat::kPsnKillActive) ProgTbxMeas_ReadCalipersPage(page);
  }
  // No return here: the magnitude is taken and the message still goes on to the shared handling.
  if (message == plat::kWmCommand) {
    const int id = static_cast<int>(plat::LoWord(wParam));
    if (id == kMeasSheetOk || id == kMeasSheetOkAll) ProgTbxMeas_ReadCalipersPage(page);
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageCalipers, message, wParam, lParam,
                                       &ProgTbxMeas_RefreshCalipersPage);
}

namespace {

void LoadFields(const ProgTbxStepRecord& record) {
  const StepMeasSettings& m = record.settings.meas;
  // Filled by position, start before end and X before Y, so the order must match the struct's
  // fields.
  C() = CalipersSettings{m.lineSegmentStartX, m.lineSegmentStartY, m.lineSegmentEndX, m.lineSegmentEndY,
                         m.edgeMagnitudeThreshold0255};
}

void WriteFields(ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  const CalipersSettings& c = C();
  // The ends are written as drawn, without sorting: the start may lie to the right of or below the
  // end.
  m.lineSegmentStartX = c.startX, m.lineSegmentStartY = c.startY;
  m.lineSegmentEndX = c.endX, m.lineSegmentEndY = c.endY;
  m.edgeMagnitudeThreshold0255 = c.magnitude;
}

}  // namespace

void ProgTbxMeas_RegisterCalipersPageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageCalipers, {&LoadFields, &WriteFields});
}

void MeasStep_RegisterPageCalipersTemplates() {
  using namespace plat;
  const char* tools[4] = {"Light-to-Dark Edge / Out-To-In Calipers", "Light-to-Dark Edge / In-to-Out Calipers",
                          "Dark-to-Light Edge / Out-To-In Calipers", "Dark-to-Light Edge / In-to-Out Calipers"};
  std::vector<DialogItem> items = {GroupBox(-1, "Measurement tool", 7, 4, 200, 64)};
  // The first button opens the group and "Horizontal distance" opens the next, so choosing a tool
  // does not clear the returned value.
  for (int i = 0; i < 4; ++i)
    items.push_back(RadioButton(kMeasCalToolFirst + i, tools[i], 13, 16 + 12 * i, 190, 10, i == 0 ? kWsGroup : 0));
  for (DialogItem item : {
           GroupBox(kMeasReturnedValueGroup, "Returned value", 7, 72, 200, 50),
           RadioButton(ReturnedValueButton(0), "Horizontal distance", 13, 84, 150, 10, kWsGroup),
           RadioButton(ReturnedValueButton(1), "Vertical distance", 13, 96, 150, 10),
           RadioButton(ReturnedValueButton(2), "Straight-line distance", 13, 108, 150, 10),
           CheckBox(kMeasDisplayResult, "Display result", 7, 130, 78, 10),
           PushButton(kMeasOutput, "Output", 100, 128, 60, 14),

           GroupBox(kMeasCalSegmentGroup, "Define Line Segment(s)", 212, 4, 208, 72),
           LeftText(kMeasCalStartLabel, "Start point:", 218, 18, 50, 10),
           LeftText(kMeasCalStartXLabel, "X:", 270, 18, 10, 10),
           EditBox(kMeasCalStartX, "", 282, 16, 40, 12, kEsNumber),
           UpDown(kMeasCalStartXSpin, 322, 16, 10, 12),
           LeftText(kMeasCalStartYLabel, "Y:", 340, 18, 10, 10),
           EditBox(kMeasCalStartY, "", 352, 16, 40, 12, kEsNumber),
           UpDown(kMeasCalStartYSpin, 392, 16, 10, 12),
           LeftText(kMeasCalEndLabel, "End point:", 218, 36, 50, 10),
           LeftText(kMeasCalEndXLabel, "X:", 270, 36, 10, 10),
           EditBox(kMeasCalEndX, "", 282, 34, 40, 12, kEsNumber),
           UpDown(kMeasCalEndXSpin, 322, 34, 10, 12),
           LeftText(kMeasCalEndYLabel, "Y:", 340, 36, 10, 10),
           EditBox(kMeasCalEndY, "", 352, 34, 40, 12, kEsNumber),
           UpDown(kMeasCalEndYSpin, 392, 34, 10, 12),
           PushButton(kMeasCalSet, "Set", 218, 55, 44, 14),
           PushButton(kMeasRegistration, "Registration", 266, 55, 60, 14),

           GroupBox(kMeasCalParametersGroup, "Parameters", 212, 80, 208, 40),
           LeftText(kMeasCalMagnitudeLabel, "Minimum edge", 218, 92, 80, 10),
           LeftText(kMeasCalMagnitudeLabel2, "magnitude (0-255):", 218, 103, 80, 10),
           EditBox(kMeasCalMagnitude, "", 300, 98, 40, 12),
           UpDown(kMeasCalMagnitudeSpin, 340, 98, 10, 12),

           GroupBox(kMeasGenKGroup, "Correction coefficient", 212, 124, 208, 40),
           CheckBox(kMeasApplyK, "Apply", 218, 135, 50, 10),
           LeftText(kMeasGenKLabel, "K Coefficient:", 218, 149, 60, 10),
           EditBox(kMeasKText, "", 280, 147, 56, 12),

           GroupBox(kMeasTolerancesGroup, "Measurement tolerances", 7, 234, 413, 40),
           LeftText(kMeasMaximumLabel, "Maximum value:", 13, 245, 130, 10),
           EditBox(kMeasMaximum, "", 13, 256, 80, 12),
           LeftText(kMeasNominalLabel, "Nominal value:", 148, 245, 130, 10),
           EditBox(kMeasNominal, "", 148, 256, 80, 12),
           LeftText(kMeasMinimumLabel, "Minimum value:", 283, 245, 130, 10),
           EditBox(kMeasMinimum, "", 283, 256, 80, 12)})
    items.push_back(item);
  // Caption and template name are looked up with the same page number that the page procedure
  // hands to the shared handling, so the three stay together.
  DialogTemplate t;
  t.caption = kMeasPageCaptions[kMeasPageCalipers];
  t.cx = kMeasPageWidth;
  t.cy = kMeasPageHeight;
  t.items = std::move(items);
  RegisterDialogTemplate(kMeasPageTemplates[kMeasPageCalipers], std::move(t));
}

}  // namespace app
