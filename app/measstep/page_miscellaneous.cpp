// The "Miscellaneous" page of the "Measurement Settings" sheet: taper
// gauges, parallelism and perpendicularity, roll pins and the RS-232 value.
// Its settings are its own working copy (`MeasMiscSettings`), loaded and
// written back with the sheet; the ROI rectangles are the step record's,
// edited in place.
#include "measstep/page_miscellaneous.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "io/com_port_measurement.h"
#include "measstep/edit_modes.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_miscellaneous.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/setup_lines.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "measure/additional_setup.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Highest datum number the page accepts. The datum entries, the mid-point and both centre datums
// are held to 1..500, whether they come from an arrow or from typing.
constexpr int kMaxDatumNumber = 500;

// Lives as long as the program, so it outlasts a single opening of the sheet. LoadFields replaces
// `misc` from the step record and WriteFields puts it back; the texts are renewed by
// FormatLengthTexts and read by ReadPage.
struct MiscPage {
  MeasMiscSettings misc;
  int datumIndex = 1;  // the page's "Datum #", 1-8
  // The taper texts as prepared on activation and as last shown: a text
  // nobody retyped stands for the stored value, not its rounded form.
  std::string widthText, widthShown, criteriaText, criteriaShown, radiusText, radiusShown;
};
// Built on first use and never destroyed while the page can run, so references taken from it, such
// as `p` in the functions below, stay valid.
MiscPage& P() {
  static MiscPage page;
  return page;
}
MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }

// The page's own writes into its edits are not typing.
bool gWriting = false;

void Error(const char* text) { App_MessageBox(S().parent, text, "ERROR!", 0); }

// An id with no control on the page is skipped, so a list may name controls that are absent.
void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
void Check(plat::Window* page, int id, bool on) {
  plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
// Setting an edit's text sends its update notification before the call returns. The flag is up for
// just that time, so Command does not hand the page's own text to TypedNumber. Text set without
// this helper would be treated as typing.
void Write(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}
void WriteInt(plat::Window* page, int id, int value) { Write(page, id, std::to_string(value)); }

// The codes that use the taper group and the mid-point datum: 38, 39, 40, 44 and 45.
bool IsTaper(int code) { return (code >= 38 && code <= 40) || code == 44 || code == 45; }
// Code 38 is left out because it works with a taper width; the other taper codes use the
// percentage criteria instead. Fill enables one edit or the other by this test.
bool IsDiameter(int code) { return IsTaper(code) && code != 38; }

// The main image's factor from metres to the current unit; 1 after an error.
float LengthFactor(bool prepareImage) {
  ImageBuffer* image = App_CurrentImage();
  // Preparing applies the current units and calibration to the image before its factor is read.
  // FormatLengthTexts asks for this; ReadPage does not, and takes the factor the image already
  // has.
  if (prepareImage) {
    // Without units there is no factor to read, so the function ends here with 1, which leaves
    // lengths in metres. A calibration failure below is reported too, but the factor is still
    // read.
    if (Units_ApplyToStructure(image) != 0) {
      Error("Error setting linear units.");
      return 1;
    }
    if (NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale()) != 0)
      Error("An error occured when setting the calibration coefficients.");
  }
  int status = 0;
  const float c = NXR_GetLinearUnitsCoefficient(image, &status);
  if (status != 0) {
    Error("Error getting linear units coefficient.");
    return 1;
  }
  return c;
}

// The taper width and radius as texts in the current unit.
void FormatLengthTexts() {
  MiscPage& p = P();
  const float c = LengthFactor(true);
  ImageBuffer* image = App_CurrentImage();
  // Text and shown text start out equal. ReadPage compares them later, and as long as they match,
  // the stored float is left alone. A criteria of 33.333 is shown as "33.33", and if nobody
  // retypes it, 33.333 is what stays stored.
  p.widthShown = p.widthText = Units_FormatValue(S().parent, image, -1, kKindLength, p.misc.taperWidth * c);
  p.radiusShown = p.radiusText =
      plat::FormatC("%f", static_cast<double>(p.misc.rollPinRadius) * Units_GetLinearFactor(Units_GetLinearUnit()));
  p.criteriaShown = p.criteriaText = plat::FormatC("%.2f", static_cast<double>(p.misc.criteria));
}

// The device's description as plain text, or why there is none.
std::string DeviceDescription(int number) {
  const COMPortMeasurementDevice* device = COMPortMeasurement_GetDevice(number);
  // A missing device and one that was not initialised give the same text, so callers need not
  // check the number first.
  if (!device || device->initialised != 1) return "Device not initialized.";
  // At most 19 characters are shown; a shorter description comes back whole.
  return device->description.substr(0, 19);
}

void ShowDatums(plat::Window* page) {
  MiscPage& p = P();
  const int code = S().code;
  // These tools work with a fixed number of datums, so the stored count is overwritten here
  // whenever the page is shown with one of them. Other codes keep the count they had, and the
  // count arrows change nothing.
  if (code == 19 || code == 20) p.misc.datumCount = 4;
  if (code == 46) p.misc.datumCount = kMiscDatumSlots;
  // The index is brought into range before it is used as a subscript below; datum # 1 is element
  // 0.
  p.datumIndex = std::clamp(p.datumIndex, 1, kMiscDatumSlots);
  WriteInt(page, kMiscDatumCount, p.misc.datumCount);
  WriteInt(page, kMiscDatumIndex, p.datumIndex);
  WriteInt(page, kMiscDatumNumber, p.misc.datums[static_cast<size_t>(p.datumIndex - 1)]);
}

void EnableDefinition(plat::Window* page) {
  const int code = S().code, choice = P().misc.definedUsing;
  // Which definitions a tool offers: tapers by ROIs, codes 19 and 20 by datums, code 46 by all
  // three. For code 49 the three choices are all disabled, although its stored definition is by
  // datums.
  const bool datums = code == 19 || code == 20 || code == 46;
  Enable(page, {kMiscByRois}, IsTaper(code) || code == 46);
  Enable(page, {kMiscByDatums}, datums);
  Enable(page, {kMiscByLines}, code == 46);
  // A group needs both the choice and a tool that supports it. The second test matters when the
  // sheet's tool belongs to another page, since the stored choice is then not corrected by Fill
  // and may not suit the code.
  ProgTbxMeas_EnableROIControls(page, choice == kMeasByRois && (IsTaper(code) || code == 46) ? 1 : 0);
  Enable(page, {kMiscDatumsGroup, kMiscDatumCountLabel, kMiscDatumCount, kMiscDatumCountSpin, kMiscDatumIndexLabel,
                kMiscDatumIndex, kMiscDatumIndexSpin, kMiscDatumNumberLabel, kMiscDatumNumber, kMiscDatumNumberSpin},
         choice == kMeasByDatums && datums);
  Enable(page, {kMiscLinesGroup, kMiscSetupLines}, choice == kMeasByLines && code == 46);
}

// Redraws the whole page from the working copy, the prepared texts and the sheet state. Typing
// that has not been read yet is overwritten, so callers run ReadPage first unless the texts were
// just prepared, as in Activate.
void Fill(plat::Window* page) {
  MiscPage& p = P();
  MeasurementSheetState& s = S();
  const int code = s.code;
  const bool mine = ProgTbxMeas_IsMiscellaneousTool(code) == 1;
  // The definition is corrected just for tools of this page. Looking at the page while another
  // page's tool is selected leaves the stored choice as it was.
  if (mine) p.misc.definedUsing = ProgTbxMeas_MiscValidDefinition(code, p.misc.definedUsing);
  // The three buttons must have consecutive ids in the order of the definition values, because
  // Command turns an id back into a value by subtraction.
  for (int choice = kMeasByRois; choice <= kMeasByLines; ++choice)
    Check(page, kMiscByRois + choice, p.misc.definedUsing == choice);
  // With a tool from another page no button is checked, as none of the nine codes matches.
  for (int i = 0; i < 9; ++i) Check(page, kMiscToolFirst + i, kMiscToolCodes[i] == code);

  ProgTbxMeas_EnableReturnedValueControls(page, code == 46 ? 1 : 0);
  Enable(page, {kMiscTaperGroup}, IsTaper(code));
  Enable(page, {kMiscTaperWidthLabel, kMiscTaperWidth}, code == 38);
  Enable(page, {kMiscCriteriaLabel, kMiscCriteria}, IsDiameter(code));
  Enable(page, {kMiscMidPointLabel, kMiscMidPoint, kMiscMidPointSpin}, IsTaper(code));
  Enable(page, {kMiscRollPinGroup, kMiscRadiusLabel, kMiscRadius, kMiscPinReturnedLabel, kMiscCentreToCentre,
                kMiscCentreToCentre + 1, kMiscCentreToCentre + 2, kMiscSaveCentres},
         code == 46);
  // The two centre numbers need both the roll pin tool and the save option, so toggling the option
  // has to refill the page.
  Enable(page, {kMiscCentre1Label, kMiscCentre1, kMiscCentre1Spin, kMiscCentre2Label, kMiscCentre2, kMiscCentre2Spin},
         code == 46 && p.misc.saveCentres == 1);
  Enable(page, {kMiscDeviceGroup, kMiscDeviceLabel, kMiscDevice, kMiscDeviceSpin, kMiscDescriptionLabel,
                kMiscDescription},
         code == 49);
  Enable(page, {kMiscAdditionalGroup, kMiscSettings}, code == 19 || code == 20);
  Enable(page, {kMeasOutput}, code == 19 || code == 20 || code == 46 || code == 49);
  // The same edit and the same stored criteria serve both directions; codes 44 and 45 change just
  // the wording from reduction to increase.
  plat::SetDlgItemText(page, kMiscCriteriaLabel, code == 44 || code == 45 ? "Diameter increase criteria (%):"
                                                                          : "Diameter reduction criteria (%):");
  EnableDefinition(page);
  ProgTbxMeas_EnableToleranceControls(page, mine ? 1 : 0);
  ProgTbxMeas_ClampROICount(page, code);
  ShowDatums(page);

  // These are the texts as last read or prepared, not the stored values formatted again, so a
  // half-typed or unrounded entry survives a refill.
  Write(page, kMiscTaperWidth, p.widthText);
  Write(page, kMiscCriteria, p.criteriaText);
  WriteInt(page, kMiscMidPoint, p.misc.midPointDatum);
  Write(page, kMiscRadius, p.radiusText);
  for (int d = 0; d < 3; ++d) Check(page, kMiscCentreToCentre + d, p.misc.rollPinDistance == d);
  Check(page, kMiscSaveCentres, p.misc.saveCentres == 1);
  WriteInt(page, kMiscCentre1, p.misc.centreDatum1);
  WriteInt(page, kMiscCentre2, p.misc.centreDatum2);
  ProgTbxMeas_SetToleranceLabels(kKindLength);
  Write(page, kMeasMaximum, s.maximumText);
  Write(page, kMeasNominal, s.nominalText);
  Write(page, kMeasMinimum, s.minimumText);
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  WriteInt(page, kMiscDevice, p.misc.device);
  Write(page, kMiscDescription, DeviceDescription(p.misc.device));
  for (int r = 0; r < 3; ++r) Check(page, kMiscReturnedHorizontal + r, s.returnedValue == r);
}

// The typed numbers back into the working copy, lengths shown with the
// factor `c` from metres; a text nobody retyped keeps the stored value.
void ReadPage(plat::Window* page, float c) {
  MiscPage& p = P();
  MeasurementSheetState& s = S();
  p.widthText = plat::GetDlgItemText(page, kMiscTaperWidth);
  p.criteriaText = plat::GetDlgItemText(page, kMiscCriteria);
  p.radiusText = plat::GetDlgItemText(page, kMiscRadius);
  // A retyped length is divided by the factor to get metres: with 1000 units to the metre, "2.5"
  // becomes 0.0025. The shown text is not updated here, so a second read converts the same text
  // again and gives the same result instead of scaling it twice.
  if (p.widthText != p.widthShown) p.misc.taperWidth = static_cast<float>(plat::AtofC(p.widthText.c_str()) / c);
  if (p.criteriaText != p.criteriaShown) p.misc.criteria = static_cast<float>(plat::AtofC(p.criteriaText.c_str()));
  if (p.radiusText != p.radiusShown) p.misc.rollPinRadius = static_cast<float>(plat::AtofC(p.radiusText.c_str()) / c);
  // Mid-point, datum entries and device are not read here: TypedNumber and Spin have already
  // stored them. The centres are read, and held to 1..500, but this does not check that they
  // differ; TypedNumber does that after calling here.
  p.misc.centreDatum1 = std::clamp(plat::GetDlgItemInt(page, kMiscCentre1, nullptr, true), 1, kMaxDatumNumber);
  p.misc.centreDatum2 = std::clamp(plat::GetDlgItemInt(page, kMiscCentre2, nullptr, true), 1, kMaxDatumNumber);
  s.displayResult = plat::IsDlgButtonChecked(page, kMeasDisplayResult) == plat::kBstChecked ? 1 : 0;
  // The tolerances stay as text in the sheet state, cut to 20 characters. Turning them into
  // numbers is a separate step, which SelectTool triggers before it changes the tool.
  s.maximumText = plat::GetDlgItemText(page, kMeasMaximum).substr(0, 20);
  s.nominalText = plat::GetDlgItemText(page, kMeasNominal).substr(0, 20);
  s.minimumText = plat::GetDlgItemText(page, kMeasMinimum).substr(0, 20);
}
// Reads with the factor the image has now. If that factor cannot be had, the user gets a message
// and 1 is used, so retyped lengths are taken as metres.
void ReadPage(plat::Window* page) { ReadPage(page, LengthFactor(false)); }

void Activate(plat::Window* page) {
  // Must come before Fill, which writes these texts into the edits and would otherwise show those
  // of the previous activation or unit.
  FormatLengthTexts();
  ProgTbxMeas_MiscRefreshUnitLabels();
  // The page opens with one ROI requested and ROI # 1 current, whatever was shown before.
  ProgTbxMeas_SetROICount(1);
  ProgTbxMeas_SetCurrentROI(1);
  Fill(page);
}

void SelectTool(plat::Window* page, int code) {
  MiscPage& p = P();
  // The edits are read while they still belong to the old tool, and the tolerance texts are
  // converted before the code changes. Then the new code is set and the tolerances are shown for
  // it. Reading later would lose typing, since Fill rewrites the edits.
  ReadPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  // Only the roll pin tool has lines and centre datums to set up. For other codes both counts
  // become 0, while the stored line and centre numbers are kept for a later return to code 46.
  p.misc.lineCount = code == 46 ? kMiscLineSlots : 0;
  p.misc.centreCount = code == 46 ? 2 : 0;
  Fill(page);
  Display_RefreshImage();
}

// A centre datum that lands on the other one moves one further the same
// way; at the end of the range it stays.
int StepCentre(int value, int other, int step) {
  // With steps of 1: from 4 with the other at 5, up gives 6. From 2 with the other at 1, down
  // reaches 1, skips to 0, is out of range, and so 2 stays. From 499 with the other at 500, up
  // would need 501, so 499 stays.
  int next = value + step;
  if (next == other) next += step;
  return next < 1 || next > kMaxDatumNumber ? value : next;
}

// Handles an arrow click and returns true when the id is one of this page's. The page procedure
// then blocks the arrow control's own move, so the number shown comes from the working copy alone.
bool Spin(plat::Window* page, int id, int step) {
  MiscPage& p = P();
  MeasurementSheetState& s = S();
  // Bound before the switch, so it refers to the datum shown when the arrow was clicked. The clamp
  // keeps the subscript inside the array.
  int& shownDatum = p.misc.datums[static_cast<size_t>(std::clamp(p.datumIndex, 1, kMiscDatumSlots) - 1)];
  switch (id) {
    case kMeasRoiCountSpin:
      // The step is requested first and then limited to what the tool allows by ClampROICount,
      // which is given the current code.
      ProgTbxMeas_SetROICount(s.roiCount + step);
      ProgTbxMeas_ClampROICount(page, s.code);
      return true;
    case kMeasRoiNumberSpin:
      ProgTbxMeas_SetCurrentROI(s.currentRoi + step);
      plat::SetDlgItemInt(page, kMeasRoiNumber, s.currentRoi, true);
      ProgTbxMeas_ShowROIRectangle(page);
      Display_RefreshImage();
      return true;
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    // Reported as handled although nothing changes; otherwise the message would go on to the
    // common page handling.
    case kMiscDatumCountSpin: return true;  // the tool fixes the count
    case kMiscDatumNumberSpin:
      shownDatum = std::clamp(shownDatum + step, 1, kMaxDatumNumber);
      WriteInt(page, kMiscDatumNumber, shownDatum);
      return true;
    case kMiscDatumIndexSpin:
      p.datumIndex = std::clamp(p.datumIndex + step, 1, kMiscDatumSlots);
      ShowDatums(page);
      return true;
    case kMiscMidPointSpin:
      // Fill rewrites the other edits too, so their typing is stored first. The mid-point itself
      // is already up to date from TypedNumber.
      ReadPage(page);
      p.misc.midPointDatum = std::clamp(p.misc.midPointDatum + step, 1, kMaxDatumNumber);
      Fill(page);
      return true;
    case kMiscCentre1Spin:
      // Each centre is stepped against the other, so the arrows do not bring both onto the same
      // datum. Only the field that was clicked is rewritten.
      p.misc.centreDatum1 = StepCentre(p.misc.centreDatum1, p.misc.centreDatum2, step);
      WriteInt(page, kMiscCentre1, p.misc.centreDatum1);
      return true;
    case kMiscCentre2Spin:
      p.misc.centreDatum2 = StepCentre(p.misc.centreDatum2, p.misc.centreDatum1, step);
      WriteInt(page, kMiscCentre2, p.misc.centreDatum2);
      return true;
    case kMiscDeviceSpin:
      // Held to the device numbers that exist, and the description is renewed with it so that the
      // two fields always name the same device.
      p.misc.device = std::clamp(p.misc.device + step, 1, kComPortDeviceCount);
      WriteInt(page, kMiscDevice, p.misc.device);
      Write(page, kMiscDescription, DeviceDescription(p.misc.device));
      return true;
    default: return false;
  }
}

// Typing into a number field: taken at once, brought into range.
void TypedNumber(plat::Window* page, int id) {
  MiscPage& p = P();
  // Runs on each change of the text, so it sees numbers while they are still being entered. Ids
  // without a case, such as the taper width, are ignored here and wait for ReadPage.
  const int typed = plat::GetDlgItemInt(page, id, nullptr, true);
  switch (id) {
    case kMiscDatumNumber: {
      const int taken = std::clamp(typed, 1, kMaxDatumNumber);
      p.misc.datums[static_cast<size_t>(std::clamp(p.datumIndex, 1, kMiscDatumSlots) - 1)] = taken;
      // The edit is rewritten only when the number had to change, for example 700 to 500.
      // Rewriting an accepted number on each key would disturb the caret.
      if (taken != typed) WriteInt(page, id, taken);
      return;
    }
    case kMiscDatumIndex:
      // Changing the index shows the number of another datum but stores none. The index edit
      // itself keeps what was typed until ShowDatums next writes the clamped value.
      p.datumIndex = std::clamp(typed, 1, kMiscDatumSlots);
      WriteInt(page, kMiscDatumNumber, p.misc.datums[static_cast<size_t>(p.datumIndex - 1)]);
      return;
    case kMiscMidPoint: {
      p.misc.midPointDatum = std::clamp(typed, 1, kMaxDatumNumber);
      if (p.misc.midPointDatum != typed) WriteInt(page, id, p.misc.midPointDatum);
      Display_RefreshImage();
      return;
    }
    case kMiscCentre1: case kMiscCentre2: {
      // Stores both centre fields first, so `other` below is what its field holds and the Fill
      // further down loses no typing. The value it stores for the typed field is replaced a few
      // lines later.
      ReadPage(page);
      int& mine = id == kMiscCentre1 ? p.misc.centreDatum1 : p.misc.centreDatum2;
      const int other = id == kMiscCentre1 ? p.misc.centreDatum2 : p.misc.centreDatum1;
      // The two centres never share a datum: the field just typed gives way.
      int taken = std::clamp(typed, 1, kMaxDatumNumber);
      // One lower is taken, except at 1, where there is nothing lower. With the other centre at 5,
      // typing 5 gives 4; with it at 1, typing 1 gives 2.
      if (taken == other) taken = taken == 1 ? 2 : taken - 1;
      mine = taken;
      if (taken != typed) Fill(page);
      return;
    }
    default: return;
  }
}

void OpenSetupLines(plat::Window* page) {
  MiscPage& p = P();
  const bool pins = S().code == 46;
  SetupLinesExchange& x = ProgTbxMeas_SetupLinesExchange();
  // The exchange is shared with the dialog, so it is cleared completely before use to leave
  // nothing from an earlier opening. The slots that the copies below do not reach then hold 1, a
  // valid number.
  x = SetupLinesExchange{};
  x.lineCount = p.misc.lineCount;
  // Equal minimum and maximum fix the count: the user can choose which lines and datums are used
  // but not how many.
  x.lineMinimum = x.lineMaximum = pins ? kMiscLineSlots : 0;
  x.lines.fill(1);
  std::copy(p.misc.lines.begin(), p.misc.lines.end(), x.lines.begin());
  x.datumCount = p.misc.centreCount;
  x.datumMinimum = x.datumMaximum = pins ? 2 : 0;
  x.datums.fill(1);
  std::copy(p.misc.centres.begin(), p.misc.centres.end(), x.datums.begin());
  // The choices return to the working copy only when the dialog answers 1. After any other answer
  // the exchange is dropped and the page keeps its earlier lines and centres. The counts are not
  // copied back, being fixed.
  if (ProgTbxMeas_OpenSetupLinesExtraDatumsDialog(App_Instance(), page) == 1) {
    std::copy_n(x.lines.begin(), kMiscLineSlots, p.misc.lines.begin());
    std::copy_n(x.datums.begin(), kMiscCentreSlots, p.misc.centres.begin());
  }
}

void OpenAdditionalSetup(plat::Window* page) {
  MiscPage& p = P();
  ProjectedPointExchange& x = Measure_ProjectedPointExchange();
  // Same pattern as the line setup: values go out through a shared exchange and come back only on
  // an answer of 1. They reach the step record later, through WriteFields.
  x.use = p.misc.projectPoint, x.distance = p.misc.projectDistance;
  if (Measure_ShowParallelismPerpendicularitySetup(App_Instance(), page) == 1)
    p.misc.projectPoint = x.use, p.misc.projectDistance = x.distance;
}

// Returns true when the message is finished here. False passes it on to the common page handling,
// which is how controls shared by several pages and the closing buttons get there.
bool Command(plat::Window* page, int id, int notification) {
  MiscPage& p = P();
  MeasurementSheetState& s = S();
  if (notification == plat::kEnUpdate) {
    // While the page writes its own text the typing step is skipped, but the number fields are
    // still reported as handled.
    if (!gWriting) TypedNumber(page, id);
    return id == kMiscDatumNumber || id == kMiscDatumIndex || id == kMiscMidPoint || id == kMiscCentre1 ||
           id == kMiscCentre2;
  }
  if (notification != plat::kBnClicked) return false;
  // The nine tool buttons have consecutive ids in the order of kMiscToolCodes, so the offset from
  // the first id is the index of the code. Fill relies on the same order to check the button.
  if (id >= kMiscToolFirst && id < kMiscToolFirst + 9) {
    SelectTool(page, kMiscToolCodes[id - kMiscToolFirst]);
    return true;
  }
  if (id >= kMiscByRois && id <= kMiscByLines) {
    ReadPage(page);  // the refill shows what is read, typed texts included
    p.misc.definedUsing = id - kMiscByRois;
    Fill(page);
    Display_RefreshImage();
    return true;
  }
  if (id >= kMiscReturnedHorizontal && id < kMiscReturnedHorizontal + 3) {
    // Button order gives the value: 0 horizontal, 1 vertical, 2 straight-line. Nothing else on the
    // page depends on it, so no refill is needed.
    s.returnedValue = id - kMiscReturnedHorizontal;
    return true;
  }
  if (id >= kMiscCentreToCentre && id < kMiscCentreToCentre + 3) {
    ReadPage(page);
    p.misc.rollPinDistance = id - kMiscCentreToCentre;
    Fill(page);
    return true;
  }
  switch (id) {
    case kMiscSaveCentres:
      ReadPage(page);
      // The new state comes from the working copy rather than from the button; Fill then sets the
      // check mark to match and enables or disables the centre fields.
      p.misc.saveCentres = p.misc.saveCentres == 1 ? 0 : 1;
      Fill(page);
      return true;
    case kMeasDisplayResult:
      s.displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasRoiSet: ProgTbxMeas_StartROIEditing(); return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    case kMiscSetupLines: OpenSetupLines(page); return true;
    case kMiscSettings:
      if (s.code == 19 || s.code == 20) OpenAdditionalSetup(page);
      return true;
    case kMeasSheetOk: case kMeasSheetOkAll:
      // Checked here; the sheet's own handling reads the common fields and ends.
      ReadPage(page);
      // The result is not used: an uninitialised device brings a message, and the click still goes
      // on to the sheet.
      ProgTbxMeas_CheckRS232Device(page);
      return false;
    default: return false;
  }
}

void LoadFields(const ProgTbxStepRecord& record) {
  // Replaces the whole working copy, so edits that were not written to a record are gone after
  // this.
  P().misc = ProgTbxMeas_MiscSettings(record.settings.meas);
  P().datumIndex = 1;
}
void WriteFields(ProgTbxStepRecord& record) {
  // A copy, so that putting the record's own distance into it below does not disturb the value the
  // page is editing.
  MeasMiscSettings misc = P().misc;
  // The projected point's distance shares its field with the LASER
  // reference of code 16: only codes 19 and 20 write it.
  const int code = record.settings.meas.measurementCode;
  // The code comes from the record, not from the sheet, so the chosen tool must already be stored
  // there. For other codes the field is given back its present value and so stays unchanged.
  if (code != 19 && code != 20) misc.projectDistance = record.settings.meas.measurementParameter1;
  ProgTbxMeas_WriteMiscSettings(misc, record.settings.meas);
}

}  // namespace

void ProgTbxMeas_RegisterMiscellaneousPageFields() {
  // The page itself never loads or stores a step record; the sheet does it through these two
  // functions.
  ProgTbxMeas_RegisterPageFields(kMeasPageMiscellaneous, MeasPageFields{&LoadFields, &WriteFields, nullptr});
}

namespace {

// A unit change relabels the page and shows its lengths in the new unit, so
// that reading them back stores the right length.
const UnitsListener kUnitsListener = {nullptr, [](plat::Window*, float linearRatio, float) {
                                        plat::Window* page = S().currentPage;
                                        // The listener stays registered when the sheet is closed
                                        // or shows another page, so it must first make sure that
                                        // this page's edits exist.
                                        if (S().activePage != kMeasPageMiscellaneous || !plat::IsWindow(page)) return;
                                        // The lengths shown are still in the unit before the change.
                                        ReadPage(page, Units_GetLinearFactor(Units_GetLinearUnit()) / linearRatio);
                                        // Comes after the read, which used the old factor: the new
                                        // one divided by the ratio. Going from millimetres to
                                        // centimetres, 100 / 0.1 gives 1000, so a typed "25" is
                                        // stored as 0.025 m and now shown as 2.5.
                                        FormatLengthTexts();
                                        ProgTbxMeas_MiscRefreshUnitLabels();
                                        Write(page, kMiscTaperWidth, P().widthText);
                                        Write(page, kMiscRadius, P().radiusText);
                                      }};

}  // namespace

void ProgTbxMeas_RegisterMiscellaneousPageUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

// A live reference: changes made through it are what Fill shows and WriteFields stores next, but
// nothing on the page is redrawn by them.
MeasMiscSettings& ProgTbxMeas_MiscWorkingCopy() { return P().misc; }

int ProgTbxMeas_IsMiscellaneousTool(int code) {
  return std::find(std::begin(kMiscToolCodes), std::end(kMiscToolCodes), code) != std::end(kMiscToolCodes) ? 1 : 0;
}

int ProgTbxMeas_MiscValidDefinition(int code, int definedUsing) {
  int choice = definedUsing;
  // The order of the three tests matters. The first two send an unsupported choice to ROIs, and
  // the last moves it on to datums for tools without ROIs. Code 19 with lines goes to ROIs and
  // then to datums; code 38 with datums stops at ROIs; code 46 keeps any of the three.
  if (choice == kMeasByDatums && !(code == 19 || code == 20 || code == 46)) choice = kMeasByRois;
  if (choice == kMeasByLines && code != 46) choice = kMeasByRois;
  if (choice == kMeasByRois && (code == 19 || code == 20 || code == 49)) choice = kMeasByDatums;
  return choice;
}

int ProgTbxMeas_CheckRS232Device(plat::Window*) {
  const MeasurementSheetState& s = S();
  // Other tools need no device, so they pass with 0. For code 49 the result is 1, after a message,
  // if the chosen device is missing or not initialised.
  if (s.code != 49) return 0;
  const int number = P().misc.device;
  const COMPortMeasurementDevice* device = COMPortMeasurement_GetDevice(number);
  if (device && device->initialised == 1) return 0;
  const std::string text = "Device #" + std::to_string(number) +
                           " Not Properly Initialized. Make sure to setup and select the RS-232 device properly "
                           "before running the program.";
  Error(text.c_str());
  return 1;
}

void ProgTbxMeas_MiscRefreshUnitLabels() {
  plat::Window* page = S().currentPage;
  // May be called when the sheet is closed or on another page; the labels are then left alone, and
  // Activate writes them at the next showing.
  if (!plat::IsWindow(page) || S().activePage != kMeasPageMiscellaneous) return;
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  plat::SetDlgItemText(page, kMiscRadiusLabel, plat::FormatC("%s (%s):", "Roll Pin Radius", unit.c_str()));
  plat::SetDlgItemText(page, kMiscTaperWidthLabel, plat::FormatC("%s (%s):", "Taper width at gage line", unit.c_str()));
}

std::intptr_t ProgTbxMeas_MiscellaneousPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                                plat::LParam lParam) {
  // A command is tried here first and falls through to the common handling when Command declines
  // it.
  if (message == plat::kWmCommand &&
      Command(page, static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam))))
    return 1;
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code == plat::kUdnDeltaPos &&
        Spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
      // A dialog procedure's own return value only says that the message was handled. The answer
      // to the notification goes in this slot, and a nonzero one stops the arrow control from
      // moving its own position.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);
      return 1;
    }
    if (header->code == plat::kPsnKillActive) {
      // The edits are read before the common handling lets the page go. The device check comes
      // after it and can only warn: the answer returned is the one already obtained.
      ReadPage(page);
      const std::intptr_t handled =
          ProgTbxMeas_CommonPageMessage(page, kMeasPageMiscellaneous, message, wParam, lParam, &Activate);
      ProgTbxMeas_CheckRS232Device(page);
      return handled;
    }
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageMiscellaneous, message, wParam, lParam, &Activate);
}

void MeasStep_RegisterPageMiscellaneousTemplates() {
  using namespace plat;
  // The order must match kMiscToolCodes, since Fill and Command pair button and code by position.
  const char* tools[9] = {"Perpendicularity",
                          "Parallelism",
                          "Gage line on horizontal taper",
                          "Right-diminishing horizontal diameter",
                          "Left-diminishing horizontal diameter",
                          "Right-increasing horizontal diameter",
                          "Left-increasing horizontal diameter",
                          "Roll Pin Distance",
                          "RS-232/COM Port Measurement"};
  std::vector<DialogItem> items = {GroupBox(kMiscToolGroup, "Measurement tool", 7, 4, 150, 126)};
  // The first button starts a new group, which makes the nine exclude one another. The last one
  // sits at 15 + 12 * 8 = 111 and ends at 121, inside the box that ends at 130.
  for (int i = 0; i < 9; ++i)
    items.push_back(RadioButton(kMiscToolFirst + i, tools[i], 12, 15 + 12 * i, 142, 10, i == 0 ? kWsGroup : 0));
  // Each further set of radio buttons also starts with the group style, so choosing in one set
  // does not clear another. The criteria label and the two length labels are starting texts: Fill
  // and the unit label refresh replace them.
  for (DialogItem item : {
           GroupBox(kMiscDefinedGroup, "Define", 7, 132, 150, 46),
           RadioButton(kMiscByRois, "Defined using ROIs", 12, 142, 140, 10, kWsGroup),
           RadioButton(kMiscByDatums, "Defined using datums", 12, 153, 140, 10),
           RadioButton(kMiscByLines, "Defined using Line#", 12, 164, 140, 10),
           GroupBox(kMiscLinesGroup, "Lines", 7, 180, 70, 28),
           PushButton(kMiscSetupLines, "Setup Lines", 12, 191, 60, 13),
           GroupBox(kMiscAdditionalGroup, "Additional Setup", 80, 180, 77, 28),
           PushButton(kMiscSettings, "Settings", 86, 191, 60, 13),
           CheckBox(kMeasDisplayResult, "Display result", 7, 212, 70, 10),
           PushButton(kMeasOutput, "Output", 90, 210, 60, 13),

           GroupBox(kMeasRoiGroup, "Define ROI", 161, 4, 118, 118),
           PushButton(kMeasRoiSet, "Set", 166, 103, 44, 13),
           PushButton(kMeasRegistration, "Registration", 214, 103, 60, 13),
           GroupBox(kMiscDatumsGroup, "Datums", 161, 124, 118, 56),

           GroupBox(kMiscTaperGroup, "Taper and Diameter Parameters", 283, 4, 137, 74),
           LeftText(kMiscTaperWidthLabel, "Taper width at gage line:", 288, 14, 128, 9),
           EditBox(kMiscTaperWidth, "", 288, 24, 60, 12),
           LeftText(kMiscCriteriaLabel, "Diameter reduction criteria (%):", 288, 38, 128, 9),
           EditBox(kMiscCriteria, "", 288, 48, 60, 12),
           LeftText(kMiscMidPointLabel, "Save mid-point as Datum #:", 288, 64, 90, 9),
           EditBox(kMiscMidPoint, "", 380, 62, 26, 12, kEsNumber),
           UpDown(kMiscMidPointSpin, 406, 62, 10, 12),

           GroupBox(kMiscDeviceGroup, "RS-232/COM Port Measurement Settings", 283, 80, 137, 42),
           LeftText(kMiscDeviceLabel, "Device #:", 288, 92, 40, 9),
           EditBox(kMiscDevice, "", 330, 90, 24, 12, kEsReadOnly),
           UpDown(kMiscDeviceSpin, 354, 90, 10, 12),
           LeftText(kMiscDescriptionLabel, "Description:", 288, 107, 44, 9),
           EditBox(kMiscDescription, "", 332, 105, 84, 12, kEsReadOnly),

           GroupBox(kMiscRollPinGroup, "Roll Pin Distance Parameters", 283, 124, 137, 108),
           LeftText(kMiscRadiusLabel, "Roll Pin Radius:", 288, 134, 128, 9),
           EditBox(kMiscRadius, "", 288, 144, 60, 12),
           LeftText(kMiscPinReturnedLabel, "Returned value", 288, 158, 60, 9),
           RadioButton(kMiscCentreToCentre, "Center to Center", 288, 168, 128, 9, kWsGroup),
           RadioButton(kMiscCentreToCentre + 1, "Maximum Distance", 288, 178, 128, 9),
           RadioButton(kMiscCentreToCentre + 2, "Minimum Distance", 288, 188, 128, 9),
           CheckBox(kMiscSaveCentres, "Save center of circles as datums:", 288, 199, 128, 9),
           LeftText(kMiscCentre1Label, "Datum #1:", 288, 212, 34, 9),
           EditBox(kMiscCentre1, "", 323, 210, 24, 12, kEsNumber),
           UpDown(kMiscCentre1Spin, 347, 210, 10, 12),
           LeftText(kMiscCentre2Label, "Datum #2:", 358, 212, 34, 9),
           EditBox(kMiscCentre2, "", 392, 210, 18, 12, kEsNumber),
           UpDown(kMiscCentre2Spin, 410, 210, 8, 12),

           GroupBox(kMeasReturnedValueGroup, "Returned value", 161, 182, 118, 50),
           RadioButton(kMiscReturnedHorizontal, "Horizontal distance", 166, 192, 110, 10, kWsGroup),
           RadioButton(kMiscReturnedHorizontal + 1, "Vertical distance", 166, 204, 110, 10),
           RadioButton(kMiscReturnedHorizontal + 2, "Straight-line distance", 166, 216, 110, 10)})
    items.push_back(item);
  // Starts at 234, just below the lowest boxes above, which end at 232.
  for (plat::DialogItem item : ProgTbxMeas_ToleranceItems(234)) items.push_back(item);
  // Read-only fields change through their arrows alone. The datum index and number take digits,
  // and each change in them reaches TypedNumber.
  const MeasNumberRow rows[] = {
      {kMeasRoiCountLabel, "Number of ROIs:", kMeasRoiCount, kMeasRoiCountSpin, 14, kEsReadOnly},
      {kMeasRoiNumberLabel, "ROI #:", kMeasRoiNumber, kMeasRoiNumberSpin, 28, kEsReadOnly},
      {kMeasRoiLeftLabel, "Left      :", kMeasRoiLeft, kMeasRoiLeftSpin, 42, kEsReadOnly},
      {kMeasRoiRightLabel, "Right    :", kMeasRoiRight, kMeasRoiRightSpin, 56, kEsReadOnly},
      {kMeasRoiBottomLabel, "Bottom :", kMeasRoiBottom, kMeasRoiBottomSpin, 70, kEsReadOnly},
      {kMeasRoiTopLabel, "Top      :", kMeasRoiTop, kMeasRoiTopSpin, 84, kEsReadOnly},
      {kMiscDatumCountLabel, "No. of Datums:", kMiscDatumCount, kMiscDatumCountSpin, 134, kEsReadOnly},
      {kMiscDatumIndexLabel, "Datum #", kMiscDatumIndex, kMiscDatumIndexSpin, 148, kEsNumber},
      {kMiscDatumNumberLabel, "Is Datum", kMiscDatumNumber, kMiscDatumNumberSpin, 162, kEsNumber}};
  ProgTbxMeas_AddNumberRows(items, rows, std::size(rows), 166, 58, 226, 36);
  ProgTbxMeas_RegisterPage(kMeasPageMiscellaneous, std::move(items));
}

}  // namespace app
