// The General page of the "Measurement Settings" sheet: the ten tools that
// need no page of their own, how a tool finds its points (ROIs, datums or
// Line-table lines), the angle options, K, the tolerances and the outputs.
// The ROI rectangles are the step record's, edited in place.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/session.h"
#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/pages.h"
#include "measstep/setup_lines.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The page's own writes into its edits are not typing.
bool gWriting = false;

// The sheet's code can also be that of a tool on another page. This test keeps the page from
// presenting or changing such a code as if it were its own.
bool IsGeneralCode(int code) {
  return std::find(std::begin(kMeasGenToolCodes), std::end(kMeasGenToolCodes), code) != std::end(kMeasGenToolCodes);
}
// The codes that can work from datums. Those that can also work from lines, 7 and 13, are a subset
// of them.
bool DatumsAllowed(int code) { return code == 4 || code == 5 || code == 7 || code == 13; }
bool LinesAllowed(int code) { return code == 7 || code == 13; }
// Code 7 works from two lines and code 13 from one. Zero means that the code uses no lines, and
// SelectTool then leaves the stored line count as it is.
int LinesNeeded(int code) { return code == 7 ? 2 : (code == 13 ? 1 : 0); }

// How many datums a code takes.
struct Range {
  // Both ends are included and least must not exceed most, because the pair is passed to
  // std::clamp.
  int least, most;
};
// Codes 7 and 13 have equal ends, so their count cannot be changed: 6 typed for code 7 becomes 4.
// The default leaves room for a count kept from another tool.
Range DatumRange(int code) {
  switch (code) {
    case 4: case 5: return {3, kMeasMaxDatums};
    case 7: return {4, 4};
    case 13: return {2, 2};
    default: return {0, kMeasMaxDatums};
  }
}

void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) { ProgTbxMeas_EnableControls(page, ids, on); }
void Check(plat::Window* page, int id, bool on) { ProgTbxMeas_CheckControl(page, id, on); }
// Setting the text of an edit raises the same notifications as typing. While the flag is set,
// Command drops them, so a value the page shows is not parsed and stored again.
void Write(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void WriteInt(plat::Window* page, int id, int value) { Write(page, id, std::to_string(value)); }

MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }

// A choice of datums or lines the code cannot use falls back to ROIs.
void ProgTbxMeas_ValidateDefinedUsing() {
  MeasurementSheetState& s = S();
  // For a code of another page the choice is left untouched, so passing through this page does not
  // alter it.
  if (!IsGeneralCode(s.code)) return;
  // A tool measured by lines under code 7 goes back to ROIs when code 4 is chosen, since that code
  // takes no lines. A choice of datums would survive the same change.
  if ((s.definedUsing == kMeasByDatums && !DatumsAllowed(s.code)) ||
      (s.definedUsing == kMeasByLines && !LinesAllowed(s.code)))
    s.definedUsing = kMeasByRois;
}

// Returns a reference into the sheet's list, so callers can also assign through it. The shown
// index counts from 1, and the clamp keeps the array index within 0 to kMeasMaxDatums - 1 even
// before ShowDatums has corrected it.
int& DatumOfShownIndex() {
  MeasurementSheetState& s = S();
  return s.datums[static_cast<size_t>(std::clamp(s.shownDatum, 1, kMeasMaxDatums) - 1)];
}

// The steps depend on one another: the count is corrected first, then the shown index is fitted to
// the count, then the number at that index is shown. With code 7, a count of 6 and index 5, both
// become 4.
void ProgTbxMeas_ShowDatums(plat::Window* page) {
  MeasurementSheetState& s = S();
  if (DatumsAllowed(s.code)) {
    const Range r = DatumRange(s.code);
    s.datumCount = std::clamp(s.datumCount, r.least, r.most);
  }
  // The inner max keeps the upper bound at 1 or more, so a count of 0 still gives std::clamp a
  // valid range and shows index 1.
  s.shownDatum = std::clamp(s.shownDatum, 1, std::max(1, s.datumCount));
  WriteInt(page, kMeasGenDatumCount, s.datumCount);
  WriteInt(page, kMeasGenDatumIndex, s.shownDatum);
  WriteInt(page, kMeasGenDatumNumber, DatumOfShownIndex());
}

// Quadrants and angle direction exclude each other, so one set of buttons is disabled whenever the
// other is enabled. The "Use Angle Direction" box stays enabled in both cases, or there would be
// no way back.
void ProgTbxMeas_EnableAngleControls(plat::Window* page, bool on) {
  const MeasurementSheetState& s = S();
  const bool direction = s.useDirection == 1;
  Enable(page, {kMeasGenAngleGroup, kMeasGenUseDirection}, on);
  Enable(page, {kMeasGenQuadrantLabel, kMeasGenQuadrantFirst, kMeasGenQuadrantFirst + 1, kMeasGenQuadrantFirst + 2,
                kMeasGenQuadrantFirst + 3},
         on && !direction);
  Enable(page, {kMeasGenClockwise, kMeasGenCounterClockwise, kMeasGenRangeLow, kMeasGenRangeHigh}, on && direction);
  // The baseline belongs to code 13 alone and does not depend on whether the direction is used.
  Enable(page, {kMeasGenBaselineLabel, kMeasGenFromHorizontal, kMeasGenFromVertical}, on && s.code == 13);
}

void ShowValues(plat::Window* page) {
  const MeasurementSheetState& s = S();
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  Write(page, kMeasMaximum, s.maximumText);
  Write(page, kMeasNominal, s.nominalText);
  Write(page, kMeasMinimum, s.minimumText);
  ProgTbxMeas_ShowDatums(page);
  // The text is rounded to eight decimals. Because the write is marked as the page's own, s.k is
  // not read back from the rounded text and keeps its full value.
  Write(page, kMeasKText, plat::FormatC("%.8f", s.k));
  Check(page, kMeasApplyK, s.applyK == 1);
  for (int q = 0; q < 4; ++q) Check(page, kMeasGenQuadrantFirst + q, s.quadrant == q);
  Check(page, kMeasGenUseDirection, s.useDirection == 1);
  Check(page, kMeasGenClockwise, s.direction == 0);
  Check(page, kMeasGenCounterClockwise, s.direction == 1);
  Check(page, kMeasGenRangeLow, s.range == 0);
  Check(page, kMeasGenRangeHigh, s.range == 1);
  Check(page, kMeasGenFromHorizontal, s.baseline == 0);
  Check(page, kMeasGenFromVertical, s.baseline == 1);
}

// Corrects the state first and then sets checks, enabling and texts from it. It may be called
// after any change, as nothing is read from the edits here.
void ProgTbxMeas_RefreshGeneralPage(plat::Window* page) {
  // Must run before the choice is shown and before byDatums and byLines are worked out, so that
  // the buttons and the enabled groups agree.
  ProgTbxMeas_ValidateDefinedUsing();
  MeasurementSheetState& s = S();
  const int code = s.code;
  // The ids of the three buttons follow one another in the order of the choices, so adding the
  // choice to the first id gives its button.
  for (int choice = kMeasByRois; choice <= kMeasByLines; ++choice)
    Check(page, kMeasGenByRois + choice, s.definedUsing == choice);
  const bool general = IsGeneralCode(code);
  for (int i = 0; i < 10; ++i) Check(page, kMeasGenToolFirst + i, general && kMeasGenToolCodes[i] == code);
  ProgTbxMeas_SetToleranceLabels(general ? ProgTbxMeas_ToleranceKind(code) : kKindLength);
  ProgTbxMeas_EnableToleranceControls(page, general ? 1 : 0);
  ProgTbxMeas_EnableAngleControls(page, general && (code == 7 || code == 13));
  Enable(page, {kMeasGenKGroup, kMeasApplyK}, general);
  Enable(page, {kMeasGenKLabel, kMeasKText}, general && s.applyK == 1);

  // At most one of these two is true, as definedUsing holds a single choice. When both are false,
  // a general tool works from ROIs.
  const bool byDatums = general && s.definedUsing == kMeasByDatums && DatumsAllowed(code);
  const bool byLines = general && s.definedUsing == kMeasByLines && LinesAllowed(code);
  Enable(page, {kMeasGenDefinedGroup, kMeasGenByRois}, general);
  // The buttons depend on what the code allows, not on what is chosen now, so the user can switch
  // between the possible ways. The groups further down follow the choice itself.
  Enable(page, {kMeasGenByDatums}, general && DatumsAllowed(code));
  Enable(page, {kMeasGenByLines}, general && LinesAllowed(code));
  Enable(page, {kMeasGenDatumsGroup, kMeasGenDatumCountLabel, kMeasGenDatumCount, kMeasGenDatumCountSpin,
                kMeasGenDatumIndexLabel, kMeasGenDatumIndex, kMeasGenDatumIndexSpin, kMeasGenDatumNumberLabel,
                kMeasGenDatumNumber, kMeasGenDatumNumberSpin},
         byDatums);
  Enable(page, {kMeasGenLinesGroup, kMeasGenSetupLines}, byLines);
  // For code 4 defined by datums, the datum group is enabled and the ROI and line groups are
  // disabled. After a change back to ROIs it is the other way round for the first two.
  ProgTbxMeas_EnableROIControls(page, general && !byDatums && !byLines ? 1 : 0);

  ProgTbxMeas_ClampROICount(page, code);
  ShowValues(page);
}

// What the edits hold is read under the old code before the new one is set. From then on,
// tolerances, ROI count and line count are brought in line with the new code, and the refresh at
// the end shows the result.
void SelectTool(plat::Window* page, int code) {
  MeasurementSheetState& s = S();
  ProgTbxMeas_ReadTraceWidthPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  ProgTbxMeas_ClampROICount(page, code);
  // Code 7 sets the count to 2 and code 13 sets it to 1. Other codes keep the stored count, so it
  // is still there when a line tool is chosen again.
  if (LinesNeeded(code) > 0) s.lineCount = LinesNeeded(code);
  ProgTbxMeas_RefreshGeneralPage(page);
}

void ShowCurrentRoi(plat::Window* page) {
  // Written without the gWriting flag, which does no harm: neither the typed datum fields nor
  // TypedText act on this id.
  plat::SetDlgItemInt(page, kMeasRoiNumber, S().currentRoi, true);
  ProgTbxMeas_ShowROIRectangle(page);
  Display_RefreshImage();
}

// Used by the arrow. A count outside the code's range stops at the nearer end, so for code 13 it
// stays at 2 whichever way the arrow goes.
void SetDatumCount(plat::Window* page, int count) {
  MeasurementSheetState& s = S();
  const Range r = DatumRange(s.code);
  s.datumCount = std::clamp(count, r.least, r.most);
  // If the count drops from 6 to 5 while datum 6 is shown, datum 5 is shown instead. The entry
  // left out stays in the list and reappears when the count goes up again.
  if (s.shownDatum > s.datumCount) s.shownDatum = std::max(1, s.datumCount);
  ProgTbxMeas_ShowDatums(page);
}

// An up-down arrow; 1 when it was one of the page's.
bool Spin(plat::Window* page, int id, int step) {
  MeasurementSheetState& s = S();
  switch (id) {
    case kMeasRoiCountSpin:
      ProgTbxMeas_SetROICount(s.roiCount + step);
      // The code may limit the count further, so the number is written from the state after the
      // clamp and not from the stepped value.
      ProgTbxMeas_ClampROICount(page, s.code);
      plat::SetDlgItemInt(page, kMeasRoiCount, s.roiCount, true);
      return true;
    case kMeasRoiNumberSpin:
      ProgTbxMeas_SetCurrentROI(s.currentRoi + step);
      ShowCurrentRoi(page);
      return true;
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    case kMeasGenDatumCountSpin: SetDatumCount(page, std::max(0, s.datumCount + step)); return true;
    case kMeasGenDatumIndexSpin:
      // The index stops at either end and does not wrap round. The redraw that follows also brings
      // up the number stored for the newly shown datum.
      s.shownDatum = std::clamp(s.shownDatum + step, 1, std::max(1, s.datumCount));
      ProgTbxMeas_ShowDatums(page);
      return true;
    case kMeasGenDatumNumberSpin:
      // Both calls refer to the same entry, as the shown index does not change in between. The
      // number can pick any datum from 1 to kMeasMaxDatums.
      DatumOfShownIndex() = std::clamp(DatumOfShownIndex() + step, 1, kMeasMaxDatums);
      WriteInt(page, kMeasGenDatumNumber, DatumOfShownIndex());
      return true;
    default: return false;
  }
}

// Typing into a number of the "Datums" group: taken at once, brought into
// range and written back when the range changed it.
void TypedDatumField(plat::Window* page, int id) {
  MeasurementSheetState& s = S();
  // The value as typed is kept beside the one taken, so that the last line can tell whether the
  // edit needs correcting.
  const int typed = plat::GetDlgItemInt(page, id, nullptr, true);
  int taken = typed;
  if (id == kMeasGenDatumCount) {
    const Range r = DatumRange(s.code);
    taken = std::clamp(typed, r.least, r.most);
    s.datumCount = taken;
    // Only the other two fields are rewritten here. Calling ShowDatums would also set the text of
    // the edit being typed in and move its caret.
    if (s.shownDatum > taken) {
      s.shownDatum = std::max(1, taken);
      WriteInt(page, kMeasGenDatumIndex, s.shownDatum);
      WriteInt(page, kMeasGenDatumNumber, DatumOfShownIndex());
    }
  } else if (id == kMeasGenDatumIndex) {
    taken = std::clamp(typed, 1, std::max(1, s.datumCount));
    s.shownDatum = taken;
    // A new index makes another entry the shown one, so the number beside it has to follow at
    // once. Typing there would otherwise seem to change the wrong datum.
    WriteInt(page, kMeasGenDatumNumber, DatumOfShownIndex());
  } else {
    taken = std::clamp(typed, 1, kMeasMaxDatums);
    DatumOfShownIndex() = taken;
  }
  // A 1 typed as the count for code 4 becomes 3 and is written back. The text is tested as well,
  // because an emptied edit could be read as a number already in range and would then stay blank.
  if (taken != typed || plat::GetDlgItemText(page, id).empty()) WriteInt(page, id, taken);
}

void OpenSetupLines(plat::Window* page) {
  MeasurementSheetState& s = S();
  SetupLinesExchange& x = ProgTbxMeas_SetupLinesExchange();
  // The exchange is shared with the dialog, so it is reset first and nothing from an earlier
  // opening is left in it.
  x = SetupLinesExchange{};
  x.lineCount = s.lineCount;
  // Equal limits fix the number of lines for the dialog: 2 for code 7 and 1 for code 13.
  x.lineMinimum = x.lineMaximum = LinesNeeded(s.code);
  x.lines.fill(1);
  std::copy(s.lines.begin(), s.lines.end(), x.lines.begin());
  // The lines are taken over only when the dialog returns 1, so any other result leaves the
  // sheet's own unchanged. The count is not copied back.
  if (ProgTbxMeas_OpenSetupLinesDialog(App_Instance(), page) == 1)
    std::copy_n(x.lines.begin(), s.lines.size(), s.lines.begin());
}

// A text the page keeps in the state as it is typed.
void TypedText(plat::Window* page, int id) {
  MeasurementSheetState& s = S();
  const std::string text = plat::GetDlgItemText(page, id);
  switch (id) {
    // Stored as text, cut to 19 characters, and not checked at this point. A half-typed number is
    // therefore accepted, and the tolerance check runs when the page is left.
    case kMeasMaximum: s.maximumText = text.substr(0, 19); break;
    case kMeasMinimum: s.minimumText = text.substr(0, 19); break;
    case kMeasNominal: s.nominalText = text.substr(0, 19); break;
    // A negative coefficient is stored as 0, so -0.5 gives 0. The edit is not rewritten, which
    // lets the user go on typing.
    case kMeasKText: s.k = std::max(0.0, plat::AtofC(text.substr(0, 78).c_str())); break;
    default: break;
  }
}

// Returns true when the message is dealt with. False passes it on to the common page handler,
// which is how the sheet's own buttons get through.
bool Command(plat::Window* page, int id, int notification) {
  MeasurementSheetState& s = S();
  // An edit sends both notifications for one change. The datum numbers are taken on the first and
  // the texts on the second, so each change is handled once.
  if (notification == plat::kEnUpdate || notification == plat::kEnChange) {
    if (gWriting) return true;
    if (notification == plat::kEnUpdate &&
        (id == kMeasGenDatumCount || id == kMeasGenDatumIndex || id == kMeasGenDatumNumber))
      TypedDatumField(page, id);
    else if (notification == plat::kEnChange)
      TypedText(page, id);
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  // The tool ids are consecutive, and their offset is the index into kMeasGenToolCodes. Ids, codes
  // and the labels in the template must therefore stay in the same order.
  if (id >= kMeasGenToolFirst && id < kMeasGenToolFirst + 10) {
    SelectTool(page, kMeasGenToolCodes[id - kMeasGenToolFirst]);
    return true;
  }
  // The offset is the stored value, so the third button stores 2, which is labelled "180 - 270
  // deg.".
  if (id >= kMeasGenQuadrantFirst && id < kMeasGenQuadrantFirst + 4) {
    s.quadrant = id - kMeasGenQuadrantFirst;
    for (int q = 0; q < 4; ++q) Check(page, kMeasGenQuadrantFirst + q, s.quadrant == q);
    return true;
  }
  // Serves the three pairs of opposite buttons. The second id of a pair must directly follow the
  // first, as their difference gives the 0 or 1 that is stored: counter-clockwise stores 1.
  auto pick = [page](int* field, int value, int first, int second) {
    *field = value;
    Check(page, first, value == 0);
    Check(page, second, value == 1);
  };
  switch (id) {
    case kMeasGenByRois: case kMeasGenByDatums: case kMeasGenByLines:
      // Relies on the ids having the same order as the kMeasBy values. The full refresh is needed
      // because the choice decides which groups are enabled.
      s.definedUsing = id - kMeasGenByRois;
      ProgTbxMeas_RefreshGeneralPage(page);
      return true;
    case kMeasGenUseDirection:
      s.useDirection = s.useDirection == 1 ? 0 : 1;
      Check(page, id, s.useDirection == 1);
      // The quadrant and direction buttons swap their enabled state at once, without a refresh of
      // the whole page.
      ProgTbxMeas_EnableAngleControls(page, s.code == 7 || s.code == 13);
      return true;
    case kMeasGenClockwise: case kMeasGenCounterClockwise:
      pick(&s.direction, id - kMeasGenClockwise, kMeasGenClockwise, kMeasGenCounterClockwise);
      return true;
    case kMeasGenRangeLow: case kMeasGenRangeHigh:
      pick(&s.range, id - kMeasGenRangeLow, kMeasGenRangeLow, kMeasGenRangeHigh);
      return true;
    case kMeasGenFromHorizontal: case kMeasGenFromVertical:
      pick(&s.baseline, id - kMeasGenFromHorizontal, kMeasGenFromHorizontal, kMeasGenFromVertical);
      return true;
    case kMeasApplyK:
      s.applyK = s.applyK == 1 ? 0 : 1;
      // The refresh enables or disables the K edit to match the box.
      ProgTbxMeas_RefreshGeneralPage(page);
      return true;
    case kMeasDisplayResult:
      s.displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasRoiSet: ProgTbxMeas_StartROIEditing(); return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    case kMeasGenSetupLines: OpenSetupLines(page); return true;
    default: return false;
  }
}

}  // namespace

// The page does its own dispatching and has no read hook: its datum numbers and texts enter the
// state while they are typed. What its handlers decline goes to the common handler, which calls
// the refresh when the page becomes active.
std::intptr_t ProgTbxMeas_GeneralPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                          plat::LParam lParam) {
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
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageGeneral, message, wParam, lParam,
                                       &ProgTbxMeas_RefreshGeneralPage);
}

void MeasStep_RegisterPageGeneralTemplates() {
  using namespace plat;
  // Listed in the order of kMeasGenToolCodes. Moving a label without its code would make the
  // button select a different tool.
  const char* tools[10] = {"Point-to-point distance",   "Horizontal distance",
                           "Vertical distance",         "Line width (arbitrary orientation)",
                           "Width of a horizontal line", "Width of a vertical line",
                           "Point-based radius",        "Point-based diameter",
                           "Angle (4-point / 2-Line)",  "Angle (2-point / 1-Line)"};
  std::vector<DialogItem> items = {GroupBox(-1, "Measurement tool", 7, 4, 165, 148)};
  // Thirteen units apart, the last button starts at 16 + 13 * 9 = 133 and ends at 143, inside the
  // box that ends at 152. Only the first has kWsGroup, so the ten form one group.
  for (int i = 0; i < 10; ++i)
    items.push_back(RadioButton(kMeasGenToolFirst + i, tools[i], 13, 16 + 13 * i, 155, 10, i == 0 ? kWsGroup : 0));
  const char* quadrants[4] = {"0 - 90 deg.", "90 - 180 deg.", "180 - 270 deg.", "270 - 360 deg."};
  // Within this list kWsGroup starts a new set of radio buttons each time. Without it, the
  // quadrants, directions, ranges and baselines would run together for the arrow keys.
  for (DialogItem item : {
           GroupBox(kMeasGenDefinedGroup, "Define", 7, 156, 165, 50),
           RadioButton(kMeasGenByRois, "Defined using ROIs", 13, 168, 155, 10, kWsGroup),
           RadioButton(kMeasGenByDatums, "Defined using datums", 13, 180, 155, 10),
           RadioButton(kMeasGenByLines, "Defined using Line#", 13, 192, 155, 10),
           CheckBox(kMeasDisplayResult, "Display result", 7, 214, 78, 10),
           PushButton(kMeasOutput, "Output", 100, 212, 60, 14),

           GroupBox(kMeasRoiGroup, "Define ROI(s)", 177, 4, 120, 124),
           PushButton(kMeasRoiSet, "Set", 183, 108, 44, 14),
           PushButton(kMeasRegistration, "Registration", 231, 108, 60, 14),

           GroupBox(kMeasGenDatumsGroup, "Datums", 177, 132, 120, 60),
           GroupBox(kMeasGenLinesGroup, "Lines", 177, 196, 120, 32),
           PushButton(kMeasGenSetupLines, "Setup Lines", 183, 209, 60, 14),

           GroupBox(kMeasGenAngleGroup, "Angle measurement", 302, 4, 118, 182),
           LeftText(kMeasGenQuadrantLabel, "Select Quadrant:", 308, 16, 100, 10),
           RadioButton(kMeasGenQuadrantFirst, quadrants[0], 308, 28, 100, 10, kWsGroup),
           RadioButton(kMeasGenQuadrantFirst + 1, quadrants[1], 308, 40, 100, 10),
           RadioButton(kMeasGenQuadrantFirst + 2, quadrants[2], 308, 52, 100, 10),
           RadioButton(kMeasGenQuadrantFirst + 3, quadrants[3], 308, 64, 100, 10),
           CheckBox(kMeasGenUseDirection, "Use Angle Direction", 308, 78, 100, 10),
           RadioButton(kMeasGenClockwise, "Clockwise", 308, 90, 100, 10, kWsGroup),
           RadioButton(kMeasGenCounterClockwise, "Counter-Clockwise", 308, 102, 100, 10),
           RadioButton(kMeasGenRangeLow, "0 - 180 deg.", 308, 116, 100, 10, kWsGroup),
           RadioButton(kMeasGenRangeHigh, "180 - 360 deg.", 308, 128, 100, 10),
           LeftText(kMeasGenBaselineLabel, "Baseline:", 308, 144, 100, 10),
           RadioButton(kMeasGenFromHorizontal, "From Horizontal", 308, 156, 100, 10, kWsGroup),
           RadioButton(kMeasGenFromVertical, "From Vertical", 308, 168, 100, 10),

           GroupBox(kMeasGenKGroup, "Correction coefficient", 302, 190, 118, 40),
           CheckBox(kMeasApplyK, "Apply", 308, 201, 50, 10),
           LeftText(kMeasGenKLabel, "K Coefficient:", 308, 215, 50, 10),
           EditBox(kMeasKText, "", 360, 213, 56, 12)})
    items.push_back(item);
  for (DialogItem item : ProgTbxMeas_ToleranceItems(234)) items.push_back(item);
  // The numbers of the ROI and datum groups: label, edit, up-down.
  const MeasNumberRow rows[] = {
      {kMeasRoiCountLabel, "Number of ROIs:", kMeasRoiCount, kMeasRoiCountSpin, 15, kEsReadOnly},
      {kMeasRoiNumberLabel, "ROI #:", kMeasRoiNumber, kMeasRoiNumberSpin, 30, kEsReadOnly},
      {kMeasRoiLeftLabel, "Left", kMeasRoiLeft, kMeasRoiLeftSpin, 45, kEsReadOnly},
      {kMeasRoiRightLabel, "Right", kMeasRoiRight, kMeasRoiRightSpin, 60, kEsReadOnly},
      {kMeasRoiBottomLabel, "Bottom", kMeasRoiBottom, kMeasRoiBottomSpin, 75, kEsReadOnly},
      {kMeasRoiTopLabel, "Top", kMeasRoiTop, kMeasRoiTopSpin, 90, kEsReadOnly},
      {kMeasGenDatumCountLabel, "No. of Datums:", kMeasGenDatumCount, kMeasGenDatumCountSpin, 143, kEsNumber},
      {kMeasGenDatumIndexLabel, "Datum #", kMeasGenDatumIndex, kMeasGenDatumIndexSpin, 158, kEsNumber},
      {kMeasGenDatumNumberLabel, "Is Datum", kMeasGenDatumNumber, kMeasGenDatumNumberSpin, 173, kEsNumber}};
  // Labels start at 183, edits at 245 and arrows at 245 + 34 = 279. The ROI rows are read-only and
  // change through their arrows, while the three datum rows accept digits and are handled by
  // TypedDatumField.
  ProgTbxMeas_AddNumberRows(items, rows, std::size(rows), 183, 60, 245, 34);
  ProgTbxMeas_RegisterPage(kMeasPageGeneral, std::move(items));
}

}  // namespace app
