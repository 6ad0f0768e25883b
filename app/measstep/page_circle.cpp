// The "Circle" page of the "Measurement Settings" sheet: codes 41 and 42,
// the grayscale range their blob analysis segments by, ROI #1, the datum
// that may receive the circle's centre, K, the tolerances and the outputs.
#include <algorithm>
#include <cstdint>
#include <string>

#include "display/display.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_circle.h"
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
struct CircleSettings {
  // Load fills these from the step record and Write puts them back. The range passes through
  // OrderRange when the page is read or an arrow is pressed, not when it is loaded.
  int minimum = 0, maximum = 100;  // grayscale range, whole numbers 0..255
  // Tested against 1 throughout, so a stored value other than 1 counts as off, and the first click
  // then sets it to 1.
  int saveCentre = 0;
  int datum = 1;
};
CircleSettings gCircle;
bool gWriting = false;  // the page's own writes into its edits are not typing

bool IsCircleCode(int code) { return code == 41 || code == 42; }

// A stored float as the page's whole number; a value no range can hold is
// first brought within reach of one.
int Truncated(float value) { return static_cast<int>(std::clamp(value, -1e6f, 1e6f)); }

// The record keeps the range as floats in its two general limit fields. The cast drops the
// fraction, so a stored 99.9 is shown and later written back as 99. The clamp in Truncated comes
// before the cast because converting a float that does not fit an int is undefined.
void Load(const ProgTbxStepRecord& record) {
  const StepMeasSettings& m = record.settings.meas;
  gCircle.minimum = Truncated(m.measurementLimit1);
  gCircle.maximum = Truncated(m.measurementLimit2);
  gCircle.saveCentre = m.saveCentreCircleDatum;
  gCircle.datum = m.saveCentreDatumNumber;
}

// The reverse of Load. A float holds whole numbers of this size exactly, so a range that is loaded
// again comes back unchanged.
void Write(ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  m.measurementLimit1 = static_cast<float>(gCircle.minimum);
  m.measurementLimit2 = static_cast<float>(gCircle.maximum);
  m.saveCentreCircleDatum = gCircle.saveCentre;
  m.saveCentreDatumNumber = gCircle.datum;
}

// In order, then within 0..255.
void OrderRange() {
  // The swap has to come first, because each end is then checked against one bound only. With 300
  // and 100 the swap gives 100 and 300, and the last line makes that 100 and 255. Without the
  // swap, 300 would stay as the minimum.
  if (gCircle.maximum < gCircle.minimum) std::swap(gCircle.minimum, gCircle.maximum);
  gCircle.minimum = std::max(gCircle.minimum, 0);
  gCircle.maximum = std::min(gCircle.maximum, 255);
}

MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }

// An edit notifies its page while its text is being set, so the flag needs to cover just this one
// call. Command sees it and does not treat the new text as a typed datum number.
void WriteText(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void WriteInt(plat::Window* page, int id, int value) { WriteText(page, id, std::to_string(value)); }

// The datum number matters only while the centre is to be saved, so both conditions must hold. It
// is split from Fill so that the check box can update these three controls without redrawing the
// page.
void EnableDatum(plat::Window* page, bool on) {
  ProgTbxMeas_EnableControls(page, {kMeasCircleDatumLabel, kMeasCircleDatum, kMeasCircleDatumSpin}, on && gCircle.saveCentre == 1);
}

// Repaints the page from the sheet state and gCircle and reads nothing back from the edits.
// SelectTool and Spin therefore read the range edits before they call it, or a number just typed
// there would be replaced by the old one.
void Fill(plat::Window* page) {
  const MeasurementSheetState& s = S();
  // The sheet's code may belong to a tool of another page. Then neither radio button is checked
  // and the controls listed below are disabled, but the code itself is left alone.
  const bool on = IsCircleCode(s.code);
  ProgTbxMeas_CheckControl(page, kMeasCircleDiameter, s.code == 41);
  ProgTbxMeas_CheckControl(page, kMeasCircleRadius, s.code == 42);
  ProgTbxMeas_EnableToleranceControls(page, on ? 1 : 0);
  ProgTbxMeas_EnableROIControls(page, on ? 1 : 0);
  ProgTbxMeas_EnableControls(page,
         {kMeasCircleRangeGroup, kMeasCircleMinimumLabel, kMeasCircleMinimum, kMeasCircleMinimumSpin,
          kMeasCircleMaximumLabel, kMeasCircleMaximum, kMeasCircleMaximumSpin, kMeasCircleSaveCentre, kMeasOutput,
          kMeasGenKGroup, kMeasApplyK},
         on);
  EnableDatum(page, on);
  // The K text depends on the "Apply" box as well, while the box itself, enabled above, does not.
  // Otherwise the correction could not be switched on again.
  ProgTbxMeas_EnableControls(page, {kMeasGenKLabel, kMeasKText}, on && s.applyK == 1);

  // Diameter and radius are both lengths, so the labels do not depend on which of the two codes is
  // selected.
  ProgTbxMeas_SetToleranceLabels(kKindLength);
  WriteText(page, kMeasMaximum, s.maximumText);
  WriteText(page, kMeasNominal, s.nominalText);
  WriteText(page, kMeasMinimum, s.minimumText);
  WriteText(page, kMeasKText, plat::FormatC("%.8f", s.k));
  ProgTbxMeas_CheckControl(page, kMeasApplyK, s.applyK == 1);
  ProgTbxMeas_CheckControl(page, kMeasDisplayResult, s.displayResult == 1);
  ProgTbxMeas_ShowROIRectangle(page);
  WriteInt(page, kMeasCircleMinimum, gCircle.minimum);
  WriteInt(page, kMeasCircleMaximum, gCircle.maximum);
  WriteInt(page, kMeasCircleDatum, gCircle.datum);
  ProgTbxMeas_CheckControl(page, kMeasCircleSaveCentre, gCircle.saveCentre == 1);
}

// Runs when the page becomes active. This page has no control for choosing an ROI and works on the
// first one, so that one is made current before Fill shows its rectangle.
void Activate(plat::Window* page) {
  ProgTbxMeas_SetCurrentROI(1);
  Fill(page);
}

// The null argument means that a failed reading is not told apart from a number. The values are
// taken as they stand, and the callers run OrderRange afterwards.
void ReadRange(plat::Window* page) {
  gCircle.minimum = plat::GetDlgItemInt(page, kMeasCircleMinimum, nullptr, true);
  gCircle.maximum = plat::GetDlgItemInt(page, kMeasCircleMaximum, nullptr, true);
}

// What the page holds beyond the common controls the pattern reads.
void Read(plat::Window* page) {
  // Command does not handle typing in the two range edits, so what was typed there reaches gCircle
  // through ReadRange alone. PageMessage calls this hook before OK is processed and before the
  // page is left.
  ReadRange(page);
  OrderRange();
}

// The order matters. The edits are read while they still belong to the old code, then the code
// changes, then the tolerances are shown for the new one. Fill comes after that because it
// rewrites the edits from the state.
void SelectTool(plat::Window* page, int code) {
  ProgTbxMeas_ReadTraceWidthPage(page);
  Read(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  Fill(page);
  Display_RefreshImage();
}

// The datum number as it is typed: taken at once, written back when it had
// to be brought into range.
void TypedDatum(plat::Window* page) {
  const int typed = plat::GetDlgItemInt(page, kMeasCircleDatum, nullptr, true);
  gCircle.datum = std::clamp(typed, 1, kDatumCount);
  // Text that is already in range is left alone, since setting it again on each keystroke would
  // move the caret. A typed 0 becomes 1 and is written back.
  if (gCircle.datum != typed) WriteInt(page, kMeasCircleDatum, gCircle.datum);
  Display_RefreshImage();
}

// True ends the message in PageMessage, and false lets it go on to the handling common to the
// sheet. The two OK buttons do not arrive here, as PageMessage sends them to Read instead.
bool Command(plat::Window* page, int id, int notification) {
  MeasurementSheetState& s = S();
  if (id == kMeasCircleDatum && notification == plat::kEnUpdate) {
    if (!gWriting) TypedDatum(page);
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  switch (id) {
    case kMeasCircleDiameter: SelectTool(page, 41); return true;
    case kMeasCircleRadius: SelectTool(page, 42); return true;
    case kMeasCircleSaveCentre:
      // The new state is worked out from gCircle, not from the control, and the box is then drawn
      // to match it.
      gCircle.saveCentre = gCircle.saveCentre == 1 ? 0 : 1;
      ProgTbxMeas_CheckControl(page, id, gCircle.saveCentre == 1);
      EnableDatum(page, IsCircleCode(s.code));
      return true;
    case kMeasApplyK:
      s.applyK = s.applyK == 1 ? 0 : 1;
      Fill(page);
      return true;
    // Display result, the ROI buttons and the outputs are handled by the code the pages share,
    // which returns false for an id it does not know.
    default: return ProgTbxMeas_SharedControlClicked(page, id);
  }
}

// An up-down arrow; 1 when it was one of the page's.
bool Spin(plat::Window* page, int id, int step) {
  // The step is 1 or -1. Returning true makes PageMessage refuse the control's own move, so a case
  // that returns true must have written the new value itself.
  switch (id) {
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    case kMeasCircleMinimumSpin: case kMeasCircleMaximumSpin:
      // Stepped past the other end, the pair is put in order again: the
      // minimum stepped up past an equal maximum raises the maximum.
      ReadRange(page);
      (id == kMeasCircleMinimumSpin ? gCircle.minimum : gCircle.maximum) += step;
      // With 100 and 100, a step up on the minimum gives 101 and 100, which is reordered to 100
      // and 101. A maximum of 255 stepped up to 256 goes back to 255.
      OrderRange();
      Fill(page);
      Display_RefreshImage();
      return true;
    case kMeasCircleDatumSpin:
      gCircle.datum = std::clamp(gCircle.datum + step, 1, kDatumCount);
      WriteInt(page, kMeasCircleDatum, gCircle.datum);
      return true;
    default: return false;
  }
}

}  // namespace

std::intptr_t ProgTbxMeas_CirclePageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                         plat::LParam lParam) {
  // The values are positional and must keep the order of the members of MeasPageHooks: command,
  // spin, read, refresh.
  static constexpr MeasPageHooks kHooks{&Command, &Spin, &Read, &Activate};
  return ProgTbxMeas_PageMessage(page, kMeasPageCircle, message, wParam, lParam, kHooks);
}

void ProgTbxMeas_RegisterCirclePageFields() {
  // Load and Write are local to this file and are reached through this registration alone. Without
  // it, no value of a record would get into gCircle.
  ProgTbxMeas_RegisterPageFields(kMeasPageCircle, {&Load, &Write, nullptr});
}

void MeasStep_RegisterPageCircleTemplates() {
  using namespace plat;
  // The edits are created empty and get their text from Fill. Each arrow starts where its edit
  // ends, for example at 45 + 34 = 79. The first radio button carries kWsGroup, which starts the
  // group the second one belongs to.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Measurement tool", 7, 4, 165, 40),
      RadioButton(kMeasCircleDiameter, "Diameter of thresholded circle", 13, 16, 155, 10, kWsGroup),
      RadioButton(kMeasCircleRadius, "Radius of thresholded circle", 13, 28, 155, 10),

      GroupBox(kMeasCircleRangeGroup, "Grayscale range (0-255)", 7, 48, 165, 48),
      LeftText(kMeasCircleMaximumLabel, "Max:", 13, 62, 30, 10),
      EditBox(kMeasCircleMaximum, "", 45, 60, 34, 12, kEsNumber),
      UpDown(kMeasCircleMaximumSpin, 79, 60, 10, 12),
      LeftText(kMeasCircleMinimumLabel, "Min:", 13, 78, 30, 10),
      EditBox(kMeasCircleMinimum, "", 45, 76, 34, 12, kEsNumber),
      UpDown(kMeasCircleMinimumSpin, 79, 76, 10, 12),

      CheckBox(kMeasCircleSaveCentre, "Save center of circle as Datum #:", 7, 104, 165, 10),
      LeftText(kMeasCircleDatumLabel, "Datum #:", 13, 120, 40, 10),
      EditBox(kMeasCircleDatum, "", 55, 118, 34, 12, kEsNumber),
      UpDown(kMeasCircleDatumSpin, 89, 118, 10, 12),

      CheckBox(kMeasDisplayResult, "Display result", 7, 214, 78, 10),
      PushButton(kMeasOutput, "Output", 100, 212, 60, 14),

      GroupBox(kMeasGenKGroup, "Correction coefficient", 302, 4, 118, 40),
      CheckBox(kMeasApplyK, "Apply", 308, 15, 50, 10),
      LeftText(kMeasGenKLabel, "K Coefficient:", 308, 29, 50, 10),
      EditBox(kMeasKText, "", 360, 27, 56, 12)};
  // The left column ends at 7 + 165 = 172 and the ROI group spans 177 to 297, which leaves room
  // for the K group at 302.
  for (DialogItem item : ProgTbxMeas_DefineRoiItems(177, 4)) items.push_back(item);
  for (DialogItem item : ProgTbxMeas_ToleranceItems(234)) items.push_back(item);
  ProgTbxMeas_RegisterPage(kMeasPageCircle, std::move(items));
}

}  // namespace app
