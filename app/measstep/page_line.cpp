// The "Line" page of the "Measurement Settings" sheet: the line finder
// (code 43) and the edge break (code 48), ROI #1, the minimum edge
// magnitude, the edge break threshold and where the results are saved. The
// page has no tolerances, K or outputs: neither tool gives a value.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_line.h"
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

// The page's working copy of its own settings while the sheet is open.
struct LineSettings {
  float coefficient = 0.6f;     // minimum edge magnitude, 0..1
  float threshold = 0.000127f;  // edge break threshold in the base unit
  int line = 1, datum = 1;
  int refine = 0;
  std::string thresholdShown;  // the threshold's text as last shown
};
// Load fills this from a step record, Fill shows it, Read takes the page's texts back into it and
// Write puts it into a record. It is one object for the whole program, so it holds the settings of
// one step at a time.
LineSettings gLine;

// A typed threshold beyond this (base unit) is taken as this.
constexpr double kLargestThreshold = 1e6;

bool IsLineCode(int code) { return code == 43 || code == 48; }

// Copies the step's values unchecked; the ranges are applied when Read takes the page's texts. The
// remembered threshold text belongs to the former value, so it is cleared and becomes valid again
// in ShowThreshold.
void Load(const ProgTbxStepRecord& record) {
  const StepMeasSettings& m = record.settings.meas;
  gLine.coefficient = m.edgeCoefficient0010;
  gLine.threshold = m.edgeBreakThreshold;
  gLine.line = m.saveLineNumber;
  gLine.datum = m.saveDatumNumber;
  gLine.refine = m.applyIterativeSubPixelRefinement;
  gLine.thresholdShown.clear();
}

// Writes the fields without looking at the selected tool, so the threshold and the datum number
// are stored for the line finder too.
void Write(ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  m.edgeCoefficient0010 = gLine.coefficient;
  m.edgeBreakThreshold = gLine.threshold;
  m.saveLineNumber = gLine.line;
  m.saveDatumNumber = gLine.datum;
  m.applyIterativeSubPixelRefinement = gLine.refine;
}

// Shown value = base value * factor, and Read divides by the same factor. With a factor of 1000
// the default 0.000127 becomes 0.127 before it is formatted.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }


// The unit label and the threshold in the current linear unit.
void ShowThreshold(plat::Window* page) {
  plat::SetDlgItemText(page, kMeasLineThresholdUnit, plat::FormatC("(%s):", Units_GetUnitName(kKindLength, 0).c_str()));
  // The text must be remembered exactly as it is put into the edit. Read compares the two, and a
  // difference counts as typing.
  gLine.thresholdShown = Units_FormatValue(page, App_CurrentImage(), -1, kKindLength, gLine.threshold * LinearFactor());
  plat::SetDlgItemText(page, kMeasLineThreshold, gLine.thresholdShown);
}

// Rewrites the controls from gLine and the sheet's state, so text not yet taken by Read is lost
// here. With a code of neither tool both radio buttons are cleared and both groups of controls are
// disabled.
void Fill(plat::Window* page) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  const bool finder = s.code == 43, edgeBreak = s.code == 48;
  ProgTbxMeas_CheckControl(page, kMeasLineFinder, finder);
  ProgTbxMeas_CheckControl(page, kMeasLineEdgeBreak, edgeBreak);
  ProgTbxMeas_EnableControls(page,
         {kMeasLineParametersGroup, kMeasLineRefine, kMeasLineCoefficientLabel, kMeasLineCoefficientRange,
          kMeasLineCoefficient, kMeasLineNumberLabel, kMeasLineNumber, kMeasLineNumberSpin},
         finder || edgeBreak);
  // The threshold and the datum number belong to the edge break alone; the group above is shared
  // by both tools.
  ProgTbxMeas_EnableControls(page,
         {kMeasLineThresholdLabel, kMeasLineThresholdUnit, kMeasLineThreshold, kMeasLineDatumLabel, kMeasLineDatum,
          kMeasLineDatumSpin},
         edgeBreak);
  ProgTbxMeas_EnableROIControls(page, IsLineCode(s.code) ? 1 : 0);

  plat::SetDlgItemText(page, kMeasLineCoefficient, plat::FormatC("%.3f", gLine.coefficient));
  plat::SetDlgItemInt(page, kMeasLineNumber, gLine.line, true);
  plat::SetDlgItemInt(page, kMeasLineDatum, gLine.datum, true);
  ProgTbxMeas_CheckControl(page, kMeasDisplayResult, s.displayResult == 1);
  ShowThreshold(page);
  ProgTbxMeas_ShowROIRectangle(page);
  ProgTbxMeas_CheckControl(page, kMeasLineRefine, gLine.refine == 1);
}

void Activate(plat::Window* page) {
  // The page has a single ROI. It is made current before Fill, which shows the ROI's rectangle.
  ProgTbxMeas_SetCurrentROI(1);
  Fill(page);
}

// Numbers out of range are brought to the nearest limit without a message. The refinement flag is
// not read here because Command changes it at the click.
void Read(plat::Window* page) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  s.displayResult = plat::IsDlgButtonChecked(page, kMeasDisplayResult) == plat::kBstChecked ? 1 : 0;
  const std::string coefficient = plat::GetDlgItemText(page, kMeasLineCoefficient).substr(0, 20);
  // A typed 1.7 becomes 1.0 and -0.2 becomes 0.0.
  gLine.coefficient = static_cast<float>(std::clamp(plat::AtofC(coefficient.c_str()), 0.0, 1.0));
  gLine.line = std::clamp(plat::GetDlgItemInt(page, kMeasLineNumber, nullptr, true), 1, kLineCount);
  gLine.datum = std::clamp(plat::GetDlgItemInt(page, kMeasLineDatum, nullptr, true), 1, kDatumCount);
  // Only a retyped threshold is read: its shown form may be rounded.
  const std::string threshold = plat::GetDlgItemText(page, kMeasLineThreshold).substr(0, 20);
  const float factor = LinearFactor();
  // An untouched threshold keeps its full precision: if 0.127 were shown as 0.13, reading it back
  // with a factor of 1000 would turn 0.000127 into 0.00013. The test for 0 prevents a division by
  // zero and leaves the stored value as it was.
  if (threshold != gLine.thresholdShown && factor != 0) {
    // The limit is applied in double, before the cast: a typed 1e60 does not fit a float.
    const double typed = std::clamp(plat::AtofC(threshold.c_str()) / factor, -kLargestThreshold, kLargestThreshold);
    gLine.threshold = static_cast<float>(typed);
  }
}

void SelectTool(plat::Window* page, int code) {
  // Must come first, because Fill rewrites the edits and would discard what was typed since the
  // last Read. The code is set before Fill, which enables the controls by it.
  Read(page);
  ProgTbxMeas_SetSelectedTool(code);
  Fill(page);
  Display_RefreshImage();
}

// Handles button clicks alone. The edits' notifications return false, and their texts wait for
// Read.
bool Command(plat::Window* page, int id, int notification) {
  if (notification != plat::kBnClicked) return false;
  switch (id) {
    case kMeasLineFinder: SelectTool(page, 43); return true;
    case kMeasLineEdgeBreak: SelectTool(page, 48); return true;
    case kMeasLineRefine:
      gLine.refine = gLine.refine == 1 ? 0 : 1;
      ProgTbxMeas_CheckControl(page, id, gLine.refine == 1);
      return true;
    default: return ProgTbxMeas_SharedControlClicked(page, id);
  }
}

// An up-down arrow; 1 when it was one of the page's.
bool Spin(plat::Window* page, int id, int step) {
  // Steps from the number in the edit, not from gLine, so a number just typed counts: 7 with a
  // step of 1 gives 8. The limit is applied after the step, so an arrow at either end leaves the
  // number there.
  auto stepNumber = [&](int field, int most, int* number) {
    *number = std::clamp(plat::GetDlgItemInt(page, field, nullptr, true) + step, 1, most);
    plat::SetDlgItemInt(page, field, *number, true);
  };
  switch (id) {
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    case kMeasLineNumberSpin: stepNumber(kMeasLineNumber, kLineCount, &gLine.line); return true;
    case kMeasLineDatumSpin: stepNumber(kMeasLineDatum, kDatumCount, &gLine.datum); return true;
    default: return false;
  }
}

}  // namespace

std::intptr_t ProgTbxMeas_LinePageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam) {
  // The hooks are matched by position: command, spin, read, activate. The shared page code calls
  // back through them.
  static constexpr MeasPageHooks kHooks{&Command, &Spin, &Read, &Activate};
  return ProgTbxMeas_PageMessage(page, kMeasPageLine, message, wParam, lParam, kHooks);
}

void ProgTbxMeas_RegisterLinePageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageLine, {&Load, &Write, nullptr});
}

namespace {

// A change of unit while the page is shown relabels the threshold.
const UnitsListener kUnitsListener = {nullptr, [](plat::Window*, float, float) {
                                        const MeasurementSheetState& s = ProgTbxMeas_Sheet();
                                        // The listener stays registered while the sheet is closed
                                        // or shows another page, so both the active page and the
                                        // window are tested before anything is written.
                                        if (s.activePage == kMeasPageLine && plat::IsWindow(s.currentPage))
                                          ShowThreshold(s.currentPage);
                                      }};

}  // namespace

void ProgTbxMeas_RegisterLinePageUnitsListener() {
  // The listener is a constant at namespace scope, so the address handed over stays valid until
  // the program ends.
  Units_RegisterListener(&kUnitsListener);
}

void MeasStep_RegisterPageLineTemplates() {
  using namespace plat;
  // Positions and sizes are in dialog units. The order of the items is also the tab order, and
  // kWsGroup on the first radio button starts the group that the second one belongs to.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Measurement tool", 7, 4, 165, 40),
      RadioButton(kMeasLineFinder, "Line Finder", 13, 16, 155, 10, kWsGroup),
      RadioButton(kMeasLineEdgeBreak, "Edge Break", 13, 28, 155, 10),

      GroupBox(kMeasLineParametersGroup, "Parameters", 7, 48, 165, 160),
      CheckBox(kMeasLineRefine, "Apply iterative sub-pixel refinement", 13, 60, 155, 10),
      LeftText(kMeasLineCoefficientLabel, "Minimum edge magnitude", 13, 76, 150, 10),
      LeftText(kMeasLineCoefficientRange, "coefficient (0.0 - 1.0):", 13, 88, 90, 10),
      EditBox(kMeasLineCoefficient, "", 105, 86, 50, 12),
      LeftText(kMeasLineThresholdLabel, "Edge Break threshold", 13, 106, 150, 10),
      LeftText(kMeasLineThresholdUnit, "", 13, 118, 90, 10),
      EditBox(kMeasLineThreshold, "", 105, 116, 50, 12),
      LeftText(kMeasLineNumberLabel, "Save as Line #:", 13, 138, 80, 10),
      EditBox(kMeasLineNumber, "", 105, 136, 34, 12, kEsNumber),
      UpDown(kMeasLineNumberSpin, 139, 136, 10, 12),
      LeftText(kMeasLineDatumLabel, "Save as Datum #:", 13, 156, 80, 10),
      EditBox(kMeasLineDatum, "", 105, 154, 34, 12, kEsNumber),
      UpDown(kMeasLineDatumSpin, 139, 154, 10, 12),

      CheckBox(kMeasDisplayResult, "Display result", 7, 214, 78, 10)};
  // The left column ends at 7 + 165 = 172, so the ROI block at 177 leaves a gap of 5 units.
  for (DialogItem item : ProgTbxMeas_DefineRoiItems(177, 4)) items.push_back(item);
  ProgTbxMeas_RegisterPage(kMeasPageLine, std::move(items));
}

}  // namespace app
