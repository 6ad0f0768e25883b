// The "Marker-to-marker" page of the "Measurement Settings" sheet: the kind
// of each marker from a grid, the inputs of the kind of the marker being
// set up, the returned value, K, the tolerances and the outputs. The page is
// taller than the sheet shows and scrolls.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_markers.h"
#include "measstep/marker_fields.h"
#include "measstep/page_markers.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/setup_lines.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/scrolling.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The measurement code of this page's tool. While the sheet holds another code,
// EnableMarkerControls leaves just the tool button and the result check box enabled.
constexpr int kCode = 6;
// The kind grid is one column of rows, its longest names whole; what
// follows it stands kGridShift lower than it was laid out below.
constexpr int kGridShift = 122;
// 584 + 122 = 706. The lowest group, the tolerances, ends at 528 + 40 + 122 = 690, so a margin of
// 16 units remains below it. Whatever is added below that group has to raise this height, or it
// cannot be scrolled into view.
constexpr int kTemplateHeight = 584 + kGridShift;  // dialog units: more than the sheet shows
// The kinds in the order of the grid's rows.
constexpr int kRowKinds[kMarkerKindCount] = {0, 1, 2, 4, 3, 5, 6, 10, 7, 11, 12, 13, 8, 9, 14, 15, 16, 17, 18, 19, 20, 21};
// Indexed by kind, not by grid row. A row finds its label through kRowKinds: row 3 holds kind 4,
// "Datum", and row 4 holds kind 3, "Fixed position". Reordering this table would change the
// meaning of the kinds, while reordering kRowKinds only moves rows.
constexpr const char* kKindLabels[kMarkerKindCount] = {
    "Point",
    "Dark-to-light edge",
    "Light-to-dark edge",
    "Fixed position",
    "Datum",
    "Intersection of two lines",
    "Center of circle",
    "Bottommost position of grayscale value",
    "Closest point on a line",
    "Closest point on a horiz. line through I/P of U/D funnel",
    "Center of largest thresholded object",
    "Topmost position of grayscale value",
    "Leftmost position of grayscale value",
    "Rightmost position of grayscale value",
    "Closest point on a circle",
    "Furthest point on a circle",
    "Midpoint of a line",
    "Closest point on a midline",
    "Intersection of a midline and a line",
    "Orthogonal to a line bisecting an angle",
    "Intersection of a circle and a line projection",
    "Orthogonal to a tangent line to a circle"};

// Every control of the template, for the rule that disables them all.
std::vector<int>& AllControls() {
  // Empty until MeasStep_RegisterPageMarkersTemplates has collected the ids from the finished
  // template.
  static std::vector<int> ids;
  return ids;
}

// The page's own writes into its edits are not typing.
bool gWriting = false;

MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }
MarkerPageState& P() { return ProgTbxMeas_MarkerPage(); }
int Current() { return ProgTbxMeas_GetCurrentMarker(); }
// Gives the setup of the marker that is current at the call. A reference kept across a switch of
// marker still points to the marker that was left, which SwitchMarker makes use of.
MarkerSetup& M() { return ProgTbxMeas_MarkerSetup(Current()); }
int Kind(int marker) { return ProgTbxMeas_GetMarkerKind(marker); }
// Markers count from 0 here, while the page shows 1 and 2. A number other than 0 goes to the
// second marker.
void SetKind(int marker, int kind) { (marker == 0 ? S().marker1Kind : S().marker2Kind) = kind; }

void Error(plat::Window* page, const char* text) { App_MessageBox(page, text, "ERROR!", 0); }

// Ids without a control on the page are skipped, so a caller may pass the 0 that stands in
// kMkKindButtons for a kind a marker does not offer.
void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
// Covers all ids from first to last, so it depends on the ids of a group being consecutive. A
// control whose id is put inside such a range is switched together with that group.
void EnableRange(plat::Window* page, int first, int last, bool on) {
  for (int id = first; id <= last; ++id)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
void Check(plat::Window* page, int id, bool on) {
  plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
// Windows sends an edit's notifications from inside the call that sets its text, so the flag has
// to be up during exactly that call. Without it TypedDatumField, which rewrites the edit it
// handles, would be entered again by its own write.
void Write(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void WriteInt(plat::Window* page, int id, int value) { Write(page, id, std::to_string(value)); }
// No success flag is asked for, so text that is not a number cannot be told from a real 0. Callers
// bring the value into range where 0 is not allowed.
int ReadInt(plat::Window* page, int id) { return plat::GetDlgItemInt(page, id, nullptr, true); }
// A rewritten number keeps its first three characters out of the selection.
void SelectFrom3(plat::Window* page, int id) { plat::SendDlgItemMessage(page, id, plat::kEmSetSel, 3, -1); }

// This and the two limits below follow the kind of the current marker, so they change with a
// switch of marker or kind. They serve as bounds for std::clamp, which requires that the minimum
// does not exceed the maximum.
int MinCount() { return ProgTbxMeas_MarkerMinCount(Kind(Current())); }
int MaxRois() { return ProgTbxMeas_MarkerMaxROIs(Kind(Current())); }
int MaxDatums() { return ProgTbxMeas_MarkerMaxDatums(Kind(Current())); }
// currentDatum counts from 1, the array from 0. The clamp keeps the index inside the array even
// when the stored number is out of range: 0 gives the first entry.
int& DatumOfEntry(MarkerSetup& m) { return m.datums[static_cast<size_t>(std::clamp(m.currentDatum, 1, kMeasMaxDatums) - 1)]; }
int& OriginOfEntry(MarkerSetup& m) {
  return m.origins[static_cast<size_t>(std::clamp(m.currentDatum, 1, kMeasMaxDatums) - 1)];
}

// ---- the fixed position ---------------------------------------------------------------

void ShowFixedPositionUnitOn(plat::Window* page) {
  // In pixel mode the label is "pixel", otherwise the name of the current length unit. Just the
  // labels are touched, not the numbers beside them.
  const std::string unit = P().fixedInPixels == 1 ? std::string("pixel") : Units_GetUnitName(kKindLength, 0);
  plat::SetDlgItemText(page, kMkXUnit, plat::FormatC("(%s)", unit.c_str()));
  plat::SetDlgItemText(page, kMkYUnit, plat::FormatC("(%s)", unit.c_str()));
}

// A stored distance in metres as the current unit shows it.
std::string InUnits(plat::Window* page, const std::string& metres) {
  ImageBuffer* image = App_CurrentImage();
  // The image gets the current units and the calibration scale first, because the coefficient is
  // then asked of that same image. A failure is reported in a message box and does not end the
  // function.
  if (Units_ApplyToStructure(image) != 0) Error(page, "Error setting linear units.");
  if (NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale()) != 0)
    Error(page, "An error occured when setting the calibration coefficients.");
  int status = 0;
  const float c = NXR_GetLinearUnitsCoefficient(image, &status);
  if (status != 0) Error(page, "Error getting linear units coefficient.");
  return Units_FormatValue(page, image, -1, kKindLength,
                           static_cast<float>(plat::AtofC(metres.c_str()) * static_cast<double>(c)));
}

void ShowFixedPosition(plat::Window* page) {
  MarkerPageState& p = P();
  Check(page, kMkPixels, p.fixedInPixels == 1);
  Check(page, kMkUnits, p.fixedInPixels != 1);
  // In pixel mode the stored text is shown as it stands. In unit mode it holds metres and passes
  // through InUnits, so the two modes must not be mixed up between storing and showing.
  Write(page, kMkX, p.fixedInPixels == 1 ? p.fixedX : InUnits(page, p.fixedX));
  Write(page, kMkY, p.fixedInPixels == 1 ? p.fixedY : InUnits(page, p.fixedY));
  ShowFixedPositionUnitOn(page);
}

// A typed coordinate in its stored form: metres in unit mode, a pixel
// inside the main image otherwise (only while marker #1 is set up).
std::string StoredCoordinate(const std::string& typed, bool across) {
  if (P().fixedInPixels != 1)
    return plat::FormatC("%f", plat::AtofC(typed.c_str()) / Units_GetLinearFactor(Units_GetLinearUnit()));
  // Marker #2 keeps its pixel text without a range check.
  if (Current() != 0) return typed;
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const int extent = across ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  const double value = plat::AtofC(typed.c_str());
  // In an image 640 wide -3 becomes "0" and 700 becomes "639", while 12.5 stays as typed. When the
  // size cannot be read, the upper limit is skipped and the lower one still holds.
  if (value < 0) return "0";
  if (status == 0 && value > extent - 1) return plat::FormatC("%d", extent - 1);
  return typed;
}

// Blank text becomes "0", so a coordinate left empty is stored as a number. Otherwise the blanks
// at both ends are removed: "  12 " gives "12".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "0";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The X (or Y) edit into the state and, while marker #1 is set up, the step.
void TakeCoordinate(plat::Window* page, bool x, bool trim) {
  std::string typed = plat::GetDlgItemText(page, x ? kMkX : kMkY).substr(0, 20);
  // Trimming is left out while the user types and done when the page is read as a whole.
  if (trim) typed = Trimmed(typed);
  const std::string stored = StoredCoordinate(typed, x);
  (x ? P().fixedX : P().fixedY) = stored;
  // The step's own record takes the position for marker #1 alone. The cut to 79 characters matters
  // for unit mode, where a short text such as 1e300 is written out by %f with hundreds of digits.
  if (Current() == 0) {
    StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
    (x ? m.fixedMarkerPositionX : m.fixedMarkerPositionY) = stored.substr(0, 79);
  }
}

// ---- showing the marker ----------------------------------------------------------------

void ShowDatums(plat::Window* page) {
  // The page shows one entry of the datum list at a time. currentDatum selects it, and the datum
  // number and the origin check box below belong to that entry.
  MarkerSetup& m = M();
  WriteInt(page, kMkDatumCount, m.datumCount);
  WriteInt(page, kMkDatumIndex, m.currentDatum);
  WriteInt(page, kMkIsDatum, DatumOfEntry(m));
  Check(page, kMkAtOrigin, OriginOfEntry(m) == 1);
}

// Rewrites the marker's controls from its stored setup. Text that is still only in an edit is
// replaced, so a caller that needs it reads it first, as SwitchMarker does.
void ShowMarkerSettings(plat::Window* page) {
  MarkerSetup& m = M();
  WriteInt(page, kMkMarker, Current() + 1);
  WriteInt(page, kMkRoiCount, m.roiCount);
  WriteInt(page, kMkRoiNumber, m.currentRoi);
  ProgTbxMeas_ShowMarkerROI(page, Current(), m.currentRoi);
  ProgTbxMeas_ShowMarkerSegment(page, Current());
  ShowDatums(page);
  Check(page, kMkSave, m.save == 1);
  WriteInt(page, kMkSaveDatum, m.saveDatum);
  WriteInt(page, kMkGrayMin, m.grayMinimum);
  WriteInt(page, kMkGrayMax, m.grayMaximum);
  Write(page, kMkEdge, plat::FormatC("%.1f", m.edgeMagnitude));
  // A button's id is kMkByRois plus the value of definedUsing, and Command gets the value back by
  // subtraction. The three ids therefore have to follow the order of the constants.
  for (int d = kMeasByRois; d <= kMeasByLines; ++d) Check(page, kMkByRois + d, m.definedUsing == d);
}

// Compares both markers' kinds with each row, so one pass checks the chosen buttons and clears the
// others. An id of 0 marks a kind that the marker does not offer.
void CheckKindGrid(plat::Window* page) {
  for (int kind = 0; kind < kMarkerKindCount; ++kind)
    for (int marker = 0; marker < 2; ++marker)
      if (const int id = kMkKindButtons[kind][marker]) Check(page, id, Kind(marker) == kind);
}

// ---- the enabling rules ------------------------------------------------------------------

struct Groups {
  // GroupsOf sets what a kind needs and relies on these defaults for the rest. byLines offers the
  // Line# choice, while lines means it is also chosen and enables the Setup Lines button.
  // Registration alone starts as true, and one kind switches it off.
  bool definedUsing = false, byLines = false, rois = false, segment = false, sensitivity = false, gray = false,
       datums = false, position = false, angle = false, lines = false, registration = true;
};

// What the kind of the marker being set up uses; false when the marker's
// column holds a kind it does not offer.
bool GroupsOf(Groups* g) {
  const int marker = Current(), kind = Kind(marker);
  if (!ProgTbxMeas_MarkerOffersKind(marker, kind)) return false;
  MarkerSetup& m = M();
  switch (kind) {
    // The kinds listed here have one fixed way of being defined, so the choice between ROIs,
    // datums and lines stays disabled for them.
    case 0: g->rois = true; break;
    case 1: case 2: g->segment = true; break;
    case 3: g->position = true; break;
    case 4: g->datums = true, g->registration = false; break;
    case 7: case 10: case 11: case 12: case 13: g->rois = g->gray = true; break;
    case 9: g->rois = g->sensitivity = true; break;
    // Kinds 5, 6, 8 and 14 to 21 arrive here: they can be defined by ROIs or datums, and by lines
    // when the kind needs at least one line. A new kind without a case of its own is treated in
    // the same way.
    default: {
      const bool lines = ProgTbxMeas_MarkerLinesNeeded(kind) > 0;
      // Line# is offered only where a kind can use the Line table.
      if (!lines && m.definedUsing == kMeasByLines) m.definedUsing = kMeasByRois;
      g->definedUsing = true;
      g->byLines = lines;
      g->rois = m.definedUsing == kMeasByRois;
      g->datums = m.definedUsing == kMeasByDatums;
      g->lines = lines && m.definedUsing == kMeasByLines;
      g->angle = kind == 19;
      break;
    }
  }
  return true;
}

void EnableMarkerControls(plat::Window* page) {
  if (S().code != kCode) {
    // With another tool selected everything is disabled except the button that selects this one
    // and the result check box, which does not depend on the tool.
    for (int id : AllControls()) Enable(page, {id}, id == kMkTool || id == kMeasDisplayResult);
    return;
  }
  // Enables what does not depend on the marker's kind, from the grid's headings through its last
  // row label. The parts that do depend on it follow after GroupsOf.
  EnableRange(page, kMkHeadMarker1, kMkRowLabelFirst + kMarkerKindCount - 1, true);
  for (const auto& buttons : kMkKindButtons) Enable(page, {buttons[0], buttons[1]}, true);
  Enable(page, {kMkTool, kMkSetupGroup, kMkMarkerLabel, kMkMarker, kMkMarkerSpin, kMeasReturnedValueGroup, kMkHorizontal,
                kMkVertical, kMeasReturnedStraight, kMkAbsolute, kMkKGroup, kMeasApplyK, kMkSave, kMeasOutput, kMeasDisplayResult},
         true);
  ProgTbxMeas_EnableToleranceControls(page, 1);
  Enable(page, {kMkKLabel, kMeasKText}, S().applyK == 1);
  Enable(page, {kMkSaveLabel, kMkSaveDatum, kMkSaveDatumSpin}, M().save == 1);

  Groups g;
  // When the marker does not offer its kind, the groups below keep the state they had.
  if (!GroupsOf(&g)) return;
  Enable(page, {kMkByRois, kMkByDatums}, g.definedUsing);
  Enable(page, {kMkByLines}, g.definedUsing && g.byLines);
  // GroupsOf may just have changed definedUsing, so the buttons are checked again after it.
  for (int d = kMeasByRois; d <= kMeasByLines; ++d) Check(page, kMkByRois + d, M().definedUsing == d);
  EnableRange(page, kMkRoiGroup, kMkRoiSet, g.rois);
  EnableRange(page, kMkSegmentGroup, kMkEdgeSpin, g.segment);
  Enable(page, {kMkSensitivityLabel, kMkSensitivity}, g.sensitivity);
  EnableRange(page, kMkGrayGroup, kMkGrayMaxSpin, g.gray);
  EnableRange(page, kMkDatumsGroup, kMkAtOrigin, g.datums);
  EnableRange(page, kMkPositionGroup, kMkUnits, g.position);
  EnableRange(page, kMkAngleGroup, kMkObtuse, g.angle);
  Enable(page, {kMkLinesGroup, kMkSetupLines}, g.lines);
  Enable(page, {kMeasRegistration}, g.registration);
}

// Redraws the image as well, since the markers are drawn from the values just changed. RefreshPage
// rewrites the whole page but leaves the image alone.
void Refresh(plat::Window* page) {
  ShowMarkerSettings(page);
  EnableMarkerControls(page);
  Display_RefreshImage();
}

void FillPage(plat::Window* page) {
  MeasurementSheetState& s = S();
  MarkerPageState& p = P();
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  ProgTbxMeas_SetToleranceLabels(kKindLength);
  // The texts below go through Write, so filling the page is not taken for typing. K, for
  // instance, is shown with 8 decimals while s.k keeps its full precision.
  ShowFixedPosition(page);
  Write(page, kMkSensitivity, plat::FormatC("%.4f", p.sensitivity));
  Write(page, kMeasMaximum, s.maximumText);
  Write(page, kMeasMinimum, s.minimumText);
  Write(page, kMeasNominal, s.nominalText);
  Check(page, kMkTool, s.code == kCode);
  CheckKindGrid(page);
  // Horizontal, vertical and straight-line stand for 0, 1 and 2, so the three ids must be
  // consecutive, with kMeasReturnedStraight as the third. Command turns an id into the value by
  // subtraction.
  for (int r = 0; r < 3; ++r) Check(page, kMkHorizontal + r, s.returnedValue == r);
  ShowMarkerSettings(page);
  Write(page, kMeasKText, plat::FormatC("%.8f", s.k));
  Check(page, kMeasApplyK, s.applyK == 1);
  Check(page, kMkAbsolute, p.absoluteValue == 1);
  Check(page, kMkAcute, p.angleType == 0);
  Check(page, kMkObtuse, p.angleType == 1);
}

// FillPage comes first and the enabling rules second, because the rules may still change
// definedUsing and correct its buttons. The common page handler gets this function as its refresh.
void RefreshPage(plat::Window* page) {
  FillPage(page);
  EnableMarkerControls(page);
}

// The page's own texts into the state, as when it loses activation.
void ReadMarkerPage(plat::Window* page) {
  // The coordinates were already taken while being typed, but untrimmed; here a blank one becomes
  // "0". Sensitivity, edge magnitude and the gray limits are read because typing alone does not
  // store them. K, the tolerance texts, the segment and the datum numbers are absent since Typed
  // has stored them.
  TakeCoordinate(page, true, true);
  TakeCoordinate(page, false, true);
  P().sensitivity = static_cast<float>(plat::AtofC(plat::GetDlgItemText(page, kMkSensitivity).c_str()));
  MarkerSetup& m = M();
  m.edgeMagnitude = static_cast<float>(plat::AtofC(plat::GetDlgItemText(page, kMkEdge).c_str()));
  m.grayMinimum = ReadInt(page, kMkGrayMin);
  m.grayMaximum = ReadInt(page, kMkGrayMax);
}

// ---- the handlers --------------------------------------------------------------------------

void SelectTool(plat::Window* page) {
  Check(page, kMkTool, true);
  // What the user typed under the former tool is saved before the code changes. Once the new code
  // is set, the tolerances are converted for its unit and their texts written again; in another
  // order the old numbers would be read in the wrong unit.
  ProgTbxMeas_ReadTraceWidthPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  ProgTbxMeas_SetSelectedTool(kCode);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  Write(page, kMeasMaximum, S().maximumText);
  Write(page, kMeasMinimum, S().minimumText);
  Write(page, kMeasNominal, S().nominalText);
  ProgTbxMeas_ClampROICount(nullptr, kCode);
  // With the code now set, this enables the controls that were disabled under the other tool.
  EnableMarkerControls(page);
}

// The marker whose column was clicked need not be the one being set up. Its setup is changed
// through its own number, while Refresh shows the current marker.
void SelectKind(plat::Window* page, int marker, int kind) {
  // The buttons are plain radio buttons that Windows does not clear by itself, so the rest of the
  // column is cleared here. The other marker's column is left alone.
  for (int k = 0; k < kMarkerKindCount; ++k)
    if (const int id = kMkKindButtons[k][marker]) Check(page, id, k == kind);
  SetKind(marker, kind);
  MarkerSetup& m = ProgTbxMeas_MarkerSetup(marker);
  const int least = ProgTbxMeas_MarkerMinCount(kind);
  // The counts are fitted to the new kind, and the selected entry then follows its count. With
  // limits of 2 and 4 a count of 1 becomes 2; if the count drops from 5 to 4, a selected entry 5
  // becomes 4.
  m.roiCount = std::clamp(m.roiCount, least, ProgTbxMeas_MarkerMaxROIs(kind));
  m.currentRoi = std::min(m.currentRoi, m.roiCount);
  m.datumCount = std::clamp(m.datumCount, least, ProgTbxMeas_MarkerMaxDatums(kind));
  m.currentDatum = std::min(m.currentDatum, m.datumCount);
  // For these three kinds the line count is set as soon as the kind is chosen. For the others it
  // is set when Line# is picked in Command.
  if (kind == 5 || kind == 8 || kind == 19) m.lineCount = ProgTbxMeas_MarkerLinesNeeded(kind);
  Refresh(page);
}

void SwitchMarker(plat::Window* page, int step) {
  MarkerPageState& p = P();
  const int next = p.current + step;
  // There is no wrapping: a step below the first marker or above the second does nothing.
  if (next < 0 || next > 1) return;
  // The edge magnitude and gray limits on the page still belong to the marker being left, so they
  // are read before p.current changes. Refresh then overwrites the edits with the other marker's
  // values.
  MarkerSetup& left = M();
  left.edgeMagnitude = static_cast<float>(plat::AtofC(plat::GetDlgItemText(page, kMkEdge).c_str()));
  left.grayMinimum = ReadInt(page, kMkGrayMin);
  left.grayMaximum = ReadInt(page, kMkGrayMax);
  p.current = next;
  Refresh(page);
}

// One pixel on a side of the current ROI, in the record, within the image;
// a side already beyond a smaller image is not raised further.
void StepSide(plat::Window* page, int spin, int step) {
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const bool across = spin == kMkLeftSpin || spin == kMkRightSpin;
  const int extent = across ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  // Without the image size there is no limit to keep, so the ROI stays as it is.
  if (status != 0) return;
  const int marker = Current(), roi = M().currentRoi;
  std::array<int, 4> r = ProgTbxMeas_GetMarkerROI(marker, roi);  // left, top, right, bottom
  // Picks the side by reference, so that the step below changes the array itself.
  int& side = spin == kMkLeftSpin ? r[0] : spin == kMkRightSpin ? r[2] : spin == kMkTopSpin ? r[1] : r[3];
  // In an image 640 wide a side stops at 639 and at 0.
  if (step > 0 && side < extent - 1) ++side;
  else if (step < 0 && side > 0) --side;
  // A side pushed past its opposite changes places with it. With left and right both at 100, a
  // step up on left gives 101 and 100, which become left 100 and right 101. The second swap keeps
  // top at or above bottom in value, so the vertical numbers run the other way round from the
  // horizontal ones.
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[3] > r[1]) std::swap(r[3], r[1]);
  // The result goes into the record first; the edits and the image are then brought up to date
  // from it.
  ProgTbxMeas_SetMarkerROI(marker, roi, r);
  ProgTbxMeas_ShowMarkerROI(page, marker, roi);
  Display_RefreshImage();
}

// The segment within the main image after an edit or a spin.
void ClampSegment() {
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const int w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
  if (status != 0) return;
  std::array<int, 4>& s = M().segment;
  // Even indices are X and take the width, odd ones are Y and take the height: with a width of 640
  // an X of 700 becomes 639. The inner maximum keeps the upper bound from going below the lower
  // one, which std::clamp does not allow, when the size is 0.
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::clamp(s[i], 0, std::max(0, (i % 2 == 0 ? w : h) - 1));
}

// Maps an edit or its arrow to the place in the segment array: start X, start Y, end X, end Y. Any
// id not listed gives 3, so callers pass just the segment's own ids.
int SegmentIndex(int id) {
  switch (id) {
    case kMkStartX: case kMkStartXSpin: return 0;
    case kMkStartY: case kMkStartYSpin: return 1;
    case kMkEndX: case kMkEndXSpin: return 2;
    default: return 3;
  }
}

void StepGray(plat::Window* page, bool minimum, int step) {
  MarkerSetup& m = M();
  // Both edits are read, not just the one being stepped, since both are rewritten below and a
  // number typed into the other would be lost.
  m.grayMinimum = std::clamp(ReadInt(page, kMkGrayMin), 0, 255);
  m.grayMaximum = std::clamp(ReadInt(page, kMkGrayMax), 0, 255);
  int& value = minimum ? m.grayMinimum : m.grayMaximum;
  // A step that would leave 0 to 255 is dropped as a whole.
  if (value + step >= 0 && value + step <= 255) value += step;
  WriteInt(page, kMkGrayMin, m.grayMinimum);
  WriteInt(page, kMkGrayMax, m.grayMaximum);
}

// Returns true for the page's own arrows, even when the value is at its limit and does not move.
// The page procedure then refuses the control's own move, so these functions alone decide what the
// edit shows.
bool Spin(plat::Window* page, int id, int step) {
  MarkerSetup& m = M();
  switch (id) {
    case kMkMarkerSpin: SwitchMarker(page, step); return true;
    case kMkRoiCountSpin:
      // The stored count is brought into the kind's range before the step as well as after it.
      // With a range of 3 to 5 and a stored 1, an arrow up gives 4; a single clamp at the end
      // would turn 1 + 1 into 3, and the arrow would seem to do nothing.
      m.roiCount = std::clamp(std::clamp(m.roiCount, MinCount(), MaxRois()) + step, MinCount(), MaxRois());
      m.currentRoi = std::min(m.currentRoi, m.roiCount);
      Refresh(page);
      return true;
    case kMkRoiNumberSpin:
      // Runs from 1 to the number of ROIs. The count is clamped for the comparison but not stored.
      m.currentRoi = std::max(1, std::min(ReadInt(page, kMkRoiNumber) + step, std::clamp(m.roiCount, MinCount(), MaxRois())));
      Refresh(page);
      return true;
    case kMkLeftSpin: case kMkRightSpin: case kMkBottomSpin: case kMkTopSpin: StepSide(page, id, step); return true;
    case kMkStartXSpin: case kMkStartYSpin: case kMkEndXSpin: case kMkEndYSpin:
      // Steps the stored value, not the text: typing has already put the edit's number into the
      // segment. The clamp must follow before the segment is shown.
      m.segment[static_cast<size_t>(SegmentIndex(id))] += step;
      ClampSegment();
      ProgTbxMeas_ShowMarkerSegment(page, Current());
      Display_RefreshImage();
      return true;
    case kMkEdgeSpin:
      // Steps by whole units from the text and keeps the fraction: 12.5 goes to 13.5. The range is
      // 0 to 255.
      m.edgeMagnitude = static_cast<float>(std::clamp(plat::AtofC(plat::GetDlgItemText(page, kMkEdge).c_str()) + step, 0.0, 255.0));
      ShowMarkerSettings(page);
      return true;
    case kMkGrayMinSpin: StepGray(page, true, step); return true;
    case kMkGrayMaxSpin: StepGray(page, false, step); return true;
    case kMkDatumCountSpin:
      // Works as for the ROI count, and the selected entry is lowered when the list gets shorter
      // than its number.
      m.datumCount = std::clamp(std::clamp(m.datumCount, MinCount(), MaxDatums()) + step, MinCount(), MaxDatums());
      m.currentDatum = std::min(m.currentDatum, m.datumCount);
      ShowDatums(page);
      Display_RefreshImage();
      return true;
    case kMkDatumIndexSpin:
      m.currentDatum =
          std::max(1, std::min(ReadInt(page, kMkDatumIndex) + step, std::clamp(m.datumCount, MinCount(), MaxDatums())));
      ShowDatums(page);
      return true;
    case kMkIsDatumSpin: {
      int& datum = DatumOfEntry(m);
      // The two directions are tested apart, so a number beyond the maximum cannot be raised but
      // can still be brought down.
      if ((step > 0 && datum < kMarkerDatumMaximum) || (step < 0 && datum > 1)) datum += step;
      ShowDatums(page);
      return true;
    }
    case kMkSaveDatumSpin:
      if ((step > 0 && m.saveDatum < kMarkerDatumMaximum) || (step < 0 && m.saveDatum > 1)) m.saveDatum += step;
      WriteInt(page, kMkSaveDatum, m.saveDatum);
      return true;
    default: return false;
  }
}

// Typing into one of the datum numbers: taken at once, within its range.
void TypedDatumField(plat::Window* page, int id) {
  MarkerSetup& m = M();
  const int typed = ReadInt(page, id);
  switch (id) {
    case kMkDatumCount:
      m.datumCount = std::clamp(typed, MinCount(), MaxDatums());
      // Cutting the list from 5 entries to 2 while entry 4 is selected selects entry 2. The datum
      // number beside it then has to be rewritten, because it belongs to the selected entry.
      if (m.currentDatum > m.datumCount) {
        m.currentDatum = std::max(1, m.datumCount);
        WriteInt(page, kMkDatumIndex, m.currentDatum);
        WriteInt(page, kMkIsDatum, DatumOfEntry(m));
      }
      WriteInt(page, id, m.datumCount);
      SelectFrom3(page, id);
      Display_RefreshImage();
      break;
    case kMkDatumIndex:
      // The upper limit is the count as the kind allows it, so the selected entry stays within the
      // part of the list in use.
      m.currentDatum = std::max(1, std::min(typed, std::clamp(m.datumCount, MinCount(), MaxDatums())));
      WriteInt(page, kMkDatumIndex, m.currentDatum);
      WriteInt(page, kMkIsDatum, DatumOfEntry(m));
      Check(page, kMkAtOrigin, OriginOfEntry(m) == 1);
      SelectFrom3(page, id);
      Display_RefreshImage();
      break;
    case kMkIsDatum:
      DatumOfEntry(m) = std::clamp(typed, 1, kMarkerDatumMaximum);
      WriteInt(page, id, DatumOfEntry(m));
      SelectFrom3(page, id);
      break;
    case kMkSaveDatum:
      m.saveDatum = std::clamp(typed, 1, kMarkerDatumMaximum);
      // Rewritten only when the number was out of range; otherwise the text and the caret stay as
      // the user left them.
      if (m.saveDatum != typed) WriteInt(page, id, m.saveDatum);
      Display_RefreshImage();
      break;
    default: break;
  }
}

// The dialog and the page share one exchange object. It is reset first so that nothing remains
// from an earlier use, then filled from the current marker. Minimum and maximum are equal, which
// fixes the number of lines to what the kind needs.
void OpenSetupLines(plat::Window* page) {
  MarkerSetup& m = M();
  SetupLinesExchange& x = ProgTbxMeas_SetupLinesExchange();
  x = SetupLinesExchange{};
  x.lineCount = m.lineCount;
  x.lineMinimum = x.lineMaximum = ProgTbxMeas_MarkerLinesNeeded(Kind(Current()));
  std::copy(m.lines.begin(), m.lines.end(), x.lines.begin());
  // The lines are taken back only when the dialog returns 1; otherwise the marker keeps its own.
  // Lines are copied in both directions, so the two arrays must have the same length.
  if (ProgTbxMeas_OpenSetupLinesDialog(App_Instance(), page) == 1) std::copy(x.lines.begin(), x.lines.end(), m.lines.begin());
}

// A text edit changed by the user.
void Typed(plat::Window* page, int id, unsigned notification) {
  MeasurementSheetState& s = S();
  // Windows sends this notification before the edit is redrawn and the change notification after
  // it. The datum numbers are corrected here, so the uncorrected number does not appear; the other
  // edits wait for the change.
  if (notification == plat::kEnUpdate) {
    if (id == kMkDatumCount || id == kMkDatumIndex || id == kMkIsDatum || id == kMkSaveDatum) TypedDatumField(page, id);
    return;
  }
  const std::string text = plat::GetDlgItemText(page, id);
  switch (id) {
    case kMkStartX: case kMkStartY: case kMkEndX: case kMkEndY:
      M().segment[static_cast<size_t>(SegmentIndex(id))] = ReadInt(page, id);
      // The clamp works on the stored segment. The text is not rewritten under the user's hands,
      // so it may show a larger number than the one in use.
      ClampSegment();
      Display_RefreshImage();
      break;
    case kMkX: case kMkY:
      // The coordinate is stored as typed, without trimming, so an edit emptied on the way to a
      // new number is left alone until the page is read.
      TakeCoordinate(page, id == kMkX, false);
      Display_RefreshImage();
      break;
    case kMeasMaximum: s.maximumText = text.substr(0, 19); break;
    case kMeasMinimum: s.minimumText = text.substr(0, 19); break;
    case kMeasNominal: s.nominalText = text.substr(0, 19); break;
    // A negative K is stored as 0.
    case kMeasKText: s.k = std::max(0.0, plat::AtofC(text.substr(0, 78).c_str())); break;
    default: break;
  }
}

bool Command(plat::Window* page, int id, unsigned notification) {
  if (notification == plat::kEnUpdate || notification == plat::kEnChange) {
    // Edit notifications count as handled even when the page caused them itself, so they do not go
    // on to the common handler.
    if (!gWriting) Typed(page, id, notification);
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  // The grid's buttons are searched for by id, which gives both the marker and the kind.
  for (int kind = 0; kind < kMarkerKindCount; ++kind)
    for (int marker = 0; marker < 2; ++marker)
      if (kMkKindButtons[kind][marker] == id) {
        SelectKind(page, marker, kind);
        return true;
      }
  MeasurementSheetState& s = S();
  MarkerPageState& p = P();
  switch (id) {
    case kMkTool: SelectTool(page); return true;
    case kMkByRois: case kMkByDatums: case kMkByLines:
      M().definedUsing = id - kMkByRois;
      // The kind may have been chosen before Line# was, so the number of lines it needs is set
      // here.
      if (M().definedUsing == kMeasByLines) M().lineCount = ProgTbxMeas_MarkerLinesNeeded(Kind(Current()));
      RefreshPage(page);
      Display_RefreshImage();
      return true;
    // This and the segment's button just start the placing; the new position is not known when the
    // call returns.
    case kMkRoiSet: ProgTbxMeas_StartMarkerROIPlacing(); return true;
    case kMkSegmentSet: ProgTbxMeas_StartSegmentPlacing(); return true;
    case kMkAtOrigin:
      OriginOfEntry(M()) = OriginOfEntry(M()) == 1 ? 0 : 1;
      Check(page, id, OriginOfEntry(M()) == 1);
      return true;
    case kMkSave:
      M().save = M().save == 1 ? 0 : 1;
      ShowMarkerSettings(page);
      // The datum number beside the check box is enabled only while saving is on, so the rules are
      // applied again.
      EnableMarkerControls(page);
      return true;
    case kMkPixels: case kMkUnits:
      // The flag changes before the page is read, so the numbers in the edits stay and take the
      // new unit: 10 shown as pixels becomes 10 in the current length unit. ReadMarkerPage then
      // stores them in the form that belongs to the new mode.
      p.fixedInPixels = id == kMkPixels ? 1 : 0;
      Check(page, kMkPixels, p.fixedInPixels == 1);
      Check(page, kMkUnits, p.fixedInPixels != 1);
      ShowFixedPositionUnitOn(page);
      ProgTbxMeas_ReadTraceWidthPage(page);
      ReadMarkerPage(page);
      Display_RefreshImage();
      return true;
    case kMkHorizontal: case kMkVertical: case kMeasReturnedStraight:
      s.returnedValue = id - kMkHorizontal;
      for (int r = 0; r < 3; ++r) Check(page, kMkHorizontal + r, s.returnedValue == r);
      return true;
    case kMkAcute: case kMkObtuse:
      p.angleType = id - kMkAcute;
      Check(page, kMkAcute, p.angleType == 0);
      Check(page, kMkObtuse, p.angleType == 1);
      return true;
    case kMkAbsolute:
      p.absoluteValue = p.absoluteValue == 1 ? 0 : 1;
      Check(page, id, p.absoluteValue == 1);
      return true;
    case kMeasApplyK:
      s.applyK = s.applyK == 1 ? 0 : 1;
      Check(page, id, s.applyK == 1);
      // The K edit is enabled by this flag.
      EnableMarkerControls(page);
      return true;
    case kMkSetupLines: OpenSetupLines(page); return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    // Returning false passes the click on to the common page handler.
    default: return false;
  }
}

void SetUpScrolling(plat::Window* page) {
  plat::Rect whole{0, 0, 0, kTemplateHeight};
  // Converts the template height from dialog units into pixels, which depend on the page's font.
  // The client height is in pixels too, so the scroll range can be worked out from the two.
  plat::MapDialogRect(page, &whole);
  plat::Rect client{};
  plat::GetClientRect(page, &client);
  MarkerScroll& scroll = P().scroll;
  ProgTbxMeas_SetupMarkerScroll(scroll, whole.bottom, client.bottom - client.top);
  plat::SetScrollRange(page, plat::kSbVert, 0, scroll.maximum, true);
  plat::SetScrollPos(page, plat::kSbVert, 0, true);
}

void Scroll(plat::Window* page, plat::WParam wParam) {
  MarkerScroll& scroll = P().scroll;
  const int change = ProgTbxMeas_MarkerScrollChange(scroll, plat::LoWord(wParam), static_cast<int>(plat::HiWord(wParam)));
  // At either end nothing moves, so nothing has to be redrawn.
  if (change == 0) return;
  scroll.position += change;
  // One unit of the scroll position is 5 pixels. A change of 3 moves the contents up by 15 pixels,
  // and a negative change moves them down.
  plat::ScrollWindow(page, 0, -5 * change, nullptr, nullptr);
  plat::SetScrollPos(page, plat::kSbVert, scroll.position, true);
}

}  // namespace

// The page gets the first look at each message. What it handles completely returns at once; the
// rest, including the OK buttons and the loss of activation after their texts are read, goes on to
// the common handler with RefreshPage.
std::intptr_t ProgTbxMeas_MarkerPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                         plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      // The common setup runs before the scrolling is set up, here without a refresh function.
      ProgTbxMeas_CommonPageMessage(page, kMeasPageMarkers, message, wParam, lParam, nullptr);
      SetUpScrolling(page);
      return 1;
    case plat::kWmVScroll: Scroll(page, wParam); return 0;
    case plat::kWmCommand: {
      const int id = static_cast<int>(plat::LoWord(wParam));
      if (Command(page, id, plat::HiWord(wParam))) return 1;
      // The sheet's own OK ends it without a deactivation: the texts the
      // page reads only then would be lost.
      if (id == kMeasSheetOk || id == kMeasSheetOkAll) ReadMarkerPage(page);
      break;
    }
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header) break;
      if (header->code == plat::kUdnDeltaPos && Spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
        // The page wrote the value: the control's own move is refused.
        plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);
        // In a dialog procedure the value set by the line above reaches the sender only when the
        // procedure itself returns nonzero.
        return 1;
      }
      // The texts are read before the common handler sees the same notification, so it works with
      // the current state.
      if (header->code == plat::kPsnKillActive) ReadMarkerPage(page);
      break;
    }
    default: break;
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageMarkers, message, wParam, lParam, &RefreshPage);
}

void ProgTbxMeas_ShowFixedPositionUnit() {
  const MeasurementSheetState& s = S();
  // May be called at any time, so it checks that the sheet is open, that this page is the active
  // one and that its window exists.
  if (s.open == 1 && s.activePage == kMeasPageMarkers && plat::IsWindow(s.currentPage))
    ShowFixedPositionUnitOn(s.currentPage);
}

namespace {

// A unit change rewrites the fixed position's unit labels of the open page.
const UnitsListener kUnitsListener = {nullptr, [](plat::Window*, float, float) { ProgTbxMeas_ShowFixedPositionUnit(); }};

}  // namespace

void ProgTbxMeas_RegisterMarkersPageUnitsListener() {
  // The listener lives at namespace scope, so its address stays good for as long as it is
  // registered.
  Units_RegisterListener(&kUnitsListener);
}

namespace {

// A label, an edit and an up-down in one row.
void NumberRow(std::vector<plat::DialogItem>& items, int label, const char* text, int edit, int spin, int x, int y,
               int labelWidth, std::uint32_t style) {
  // The label stands 2 units lower to line up with the text in the edit. With x = 16 and a label
  // width of 56 the edit starts at 74 and, being 30 wide, ends at 104, where the arrow begins.
  items.push_back(plat::LeftText(label, text, x, y + 2, labelWidth, 10));
  items.push_back(plat::EditBox(edit, "", x + labelWidth + 2, y, 30, 12, style));
  // A spin id of 0 means a row without an arrow, as for the sensitivity.
  if (spin) items.push_back(plat::UpDown(spin, x + labelWidth + 32, y, 10, 12));
}

}  // namespace

void MeasStep_RegisterPageMarkersTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {RadioButton(kMkTool, "Marker-to-marker", 7, 4, 100, 10)};
  // The kind grid: two blocks of eleven rows, a label and one radio button
  // per marker that offers the kind.
  items.push_back(CenterText(kMkHeadMarker1, "Marker #1", 300, 16, 40, 8));
  items.push_back(CenterText(kMkHeadMarker2, "Marker #2", 340, 16, 40, 8));
  for (int row = 0; row < kMarkerKindCount; ++row) {
    const int kind = kRowKinds[row];
    // Rows are 11 units apart, so the last of the 22 starts at 26 + 11 * 21 = 257. That leaves it
    // just above the setup group, which ends up at 150 + 122 = 272.
    const int x = 7, y = 26 + 11 * row;
    items.push_back(LeftText(kMkRowLabelFirst + row, kKindLabels[kind], x, y + 1, 280, 9));
    for (int marker = 0; marker < 2; ++marker)
      // Plain radio buttons: the page checks each column itself, the two
      // columns being two choices.
      if (const int id = kMkKindButtons[kind][marker])
        items.push_back({kButtonClass, id, "", x + 308 + 40 * marker, y, 10, 10, kBsRadioButton | kWsTabStop, 0});
  }
  // Items from this index on are written with their positions before the shift, and the loop near
  // the end moves them down together. An item meant to stay beside the grid has to be added before
  // this line.
  const size_t belowGrid = items.size();

  items.push_back(GroupBox(kMkSetupGroup, "Setup Markers", 4, 150, 412, 296));
  // Read-only: the marker number changes through the arrow alone, so SwitchMarker can save the old
  // marker's texts first. The ROI numbers below are read-only as well.
  NumberRow(items, kMkMarkerLabel, "Marker #:", kMkMarker, kMkMarkerSpin, 10, 160, 36, kEsReadOnly);
  items.push_back(RadioButton(kMkByRois, "Defined using ROIs", 100, 162, 90, 10, kWsGroup));
  items.push_back(RadioButton(kMkByDatums, "Defined using datums", 195, 162, 95, 10));
  items.push_back(RadioButton(kMkByLines, "Defined using Line#", 295, 162, 95, 10));

  items.push_back(GroupBox(kMkRoiGroup, "Define ROI(s)", 10, 176, 196, 90));
  NumberRow(items, kMkRoiCountLabel, "Number of ROIs:", kMkRoiCount, kMkRoiCountSpin, 16, 188, 56, kEsReadOnly);
  NumberRow(items, kMkRoiNumberLabel, "ROI #:", kMkRoiNumber, kMkRoiNumberSpin, 16, 202, 56, kEsReadOnly);
  NumberRow(items, kMkLeftLabel, "Left      :", kMkLeft, kMkLeftSpin, 16, 218, 28, kEsReadOnly);
  NumberRow(items, kMkRightLabel, "Right    :", kMkRight, kMkRightSpin, 110, 218, 28, kEsReadOnly);
  NumberRow(items, kMkBottomLabel, "Bottom :", kMkBottom, kMkBottomSpin, 16, 232, 28, kEsReadOnly);
  NumberRow(items, kMkTopLabel, "Top      :", kMkTop, kMkTopSpin, 110, 232, 28, kEsReadOnly);
  items.push_back(PushButton(kMkRoiSet, "Set", 16, 248, 40, 13));

  items.push_back(GroupBox(kMkPositionGroup, "Specify Position", 212, 176, 198, 58));
  items.push_back(RadioButton(kMkPixels, "Pixels", 218, 187, 50, 10, kWsGroup));
  items.push_back(RadioButton(kMkUnits, "Current Measurement Units", 272, 187, 130, 10));
  items.push_back(LeftText(kMkXLabel, "X:", 218, 202, 10, 10));
  items.push_back(EditBox(kMkX, "", 230, 200, 70, 12));
  items.push_back(LeftText(kMkXUnit, "", 304, 202, 80, 10));
  items.push_back(LeftText(kMkYLabel, "Y:", 218, 218, 10, 10));
  items.push_back(EditBox(kMkY, "", 230, 216, 70, 12));
  items.push_back(LeftText(kMkYUnit, "", 304, 218, 80, 10));

  items.push_back(GroupBox(kMkSegmentGroup, "Define Line Segment(s)", 212, 238, 198, 58));
  items.push_back(LeftText(kMkStartLabel, "Start point:", 218, 250, 42, 10));
  // kEsNumber lets the user type digits only, which suits pixel positions.
  NumberRow(items, kMkStartXLabel, "X:", kMkStartX, kMkStartXSpin, 262, 248, 8, kEsNumber);
  NumberRow(items, kMkStartYLabel, "Y:", kMkStartY, kMkStartYSpin, 316, 248, 8, kEsNumber);
  items.push_back(LeftText(kMkEndLabel, "End point:", 218, 266, 42, 10));
  NumberRow(items, kMkEndXLabel, "X:", kMkEndX, kMkEndXSpin, 262, 264, 8, kEsNumber);
  NumberRow(items, kMkEndYLabel, "Y:", kMkEndY, kMkEndYSpin, 316, 264, 8, kEsNumber);
  items.push_back(PushButton(kMkSegmentSet, "Set", 218, 280, 40, 13));

  items.push_back(GroupBox(kMkParametersGroup, "Parameters", 212, 300, 198, 46));
  items.push_back(LeftText(kMkEdgeLabel1, "Minimum edge", 218, 310, 80, 9));
  // Style 0 instead of kEsNumber, because these two values take a decimal point.
  NumberRow(items, kMkEdgeLabel2, "magnitude (0-255):", kMkEdge, kMkEdgeSpin, 218, 318, 80, 0);
  NumberRow(items, kMkSensitivityLabel, "Sensitivity coeff:", kMkSensitivity, 0, 218, 332, 80, 0);

  items.push_back(GroupBox(kMkGrayGroup, "Grayscale range", 10, 270, 196, 30));
  NumberRow(items, kMkGrayMaxLabel, "Max:", kMkGrayMax, kMkGrayMaxSpin, 16, 282, 20, kEsNumber);
  NumberRow(items, kMkGrayMinLabel, "Min:", kMkGrayMin, kMkGrayMinSpin, 110, 282, 20, kEsNumber);

  items.push_back(GroupBox(kMkDatumsGroup, "Datums", 10, 304, 196, 72));
  NumberRow(items, kMkDatumCountLabel, "No. of Datums:", kMkDatumCount, kMkDatumCountSpin, 16, 316, 56, kEsNumber);
  NumberRow(items, kMkDatumIndexLabel, "Datum #", kMkDatumIndex, kMkDatumIndexSpin, 16, 330, 56, kEsNumber);
  NumberRow(items, kMkIsDatumLabel, "Is Datum", kMkIsDatum, kMkIsDatumSpin, 16, 344, 56, kEsNumber);
  items.push_back(CheckBox(kMkAtOrigin, "Location at stage origin", 16, 360, 120, 10));

  items.push_back(GroupBox(kMkAngleGroup, "Angle Type", 212, 350, 100, 26));
  items.push_back(RadioButton(kMkAcute, "Acute", 218, 361, 40, 10, kWsGroup));
  items.push_back(RadioButton(kMkObtuse, "Obtuse", 262, 361, 44, 10));
  items.push_back(GroupBox(kMkLinesGroup, "Lines", 316, 350, 94, 26));
  items.push_back(PushButton(kMkSetupLines, "Setup Lines", 322, 360, 60, 13));

  items.push_back(CheckBox(kMkSave, "Save marker location as datum", 16, 386, 130, 10));
  NumberRow(items, kMkSaveLabel, "Datum #", kMkSaveDatum, kMkSaveDatumSpin, 150, 384, 34, kEsNumber);
  items.push_back(PushButton(kMeasRegistration, "Registration", 322, 384, 70, 14));

  items.push_back(GroupBox(kMeasReturnedValueGroup, "Returned value", 4, 450, 206, 54));
  items.push_back(RadioButton(kMkHorizontal, "Horizontal distance", 10, 461, 100, 10, kWsGroup));
  items.push_back(RadioButton(kMkVertical, "Vertical distance", 10, 474, 100, 10));
  items.push_back(RadioButton(kMeasReturnedStraight, "Straight-line distance", 10, 487, 100, 10));
  items.push_back(CheckBox(kMkAbsolute, "Absolute value", 120, 474, 80, 10));
  items.push_back(GroupBox(kMkKGroup, "Correction coefficient", 214, 450, 202, 54));
  items.push_back(CheckBox(kMeasApplyK, "Apply", 220, 462, 50, 10));
  items.push_back(LeftText(kMkKLabel, "K Coefficient:", 220, 480, 50, 10));
  items.push_back(EditBox(kMeasKText, "", 272, 478, 70, 12));
  items.push_back(CheckBox(kMeasDisplayResult, "Display result", 7, 510, 70, 10));
  items.push_back(PushButton(kMeasOutput, "Output", 90, 508, 50, 14));

  items.push_back(GroupBox(kMeasTolerancesGroup, "Measurement tolerances", 4, 528, 412, 40));
  items.push_back(LeftText(kMeasMaximumLabel, "Maximum value:", 10, 539, 130, 10));
  items.push_back(EditBox(kMeasMaximum, "", 10, 550, 80, 12));
  items.push_back(LeftText(kMeasNominalLabel, "Nominal value:", 145, 539, 130, 10));
  items.push_back(EditBox(kMeasNominal, "", 145, 550, 80, 12));
  items.push_back(LeftText(kMeasMinimumLabel, "Minimum value:", 280, 539, 130, 10));
  items.push_back(EditBox(kMeasMinimum, "", 280, 550, 80, 12));

  for (size_t i = belowGrid; i < items.size(); ++i) items[i].y += kGridShift;
  // Has to run before the items are moved into the template below, which leaves the vector without
  // them. New controls with a positive id join the disabling rule by themselves.
  for (const DialogItem& item : items)
    if (item.id > 0) AllControls().push_back(item.id);
  DialogTemplate t;
  t.caption = kMeasPageCaptions[kMeasPageMarkers];
  t.cx = kMeasPageWidth;
  // The page keeps the sheet's common size although its items reach further down; the scroll bar
  // added to the style makes the rest reachable.
  t.cy = kMeasPageHeight;
  t.style |= kWsVScroll;
  t.items = std::move(items);
  RegisterDialogTemplate(kMeasPageTemplates[kMeasPageMarkers], std::move(t));
}

}  // namespace app
