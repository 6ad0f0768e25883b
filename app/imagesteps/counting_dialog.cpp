// The Counting & Sizing step's settings dialog: region, channel, fixed or
// adaptive thresholds, area limits, border removal, erosion and dilation,
// the 21 result rows with their tolerances, K and "Current" values, the
// datum outputs and the object list; and the live preview, which analyses a
// private copy of the current image with the working settings at every
// redraw of the main image.
#include "imagesteps/counting_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "imagesteps/analysis_options.h"
#include "imagesteps/counting.h"
#include "imagesteps/counting_fields.h"
#include "imagesteps/ids_counting.h"
#include "runtime/preview_image.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "measstep/measstep.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The index is a radio button's offset from kCnsChannelFirst, the value the channel number kept in
// the record: the third button stores 1. The value 4 has no button, so a record holding it opens
// with none ticked, and Store then leaves the channel alone.
constexpr int kChannels[7] = {3, 0, 1, 2, 5, 6, 7};  // in the order of the radio buttons

// What the latest preview found for one datum output. While found is 0 the other members mean
// nothing, and Store refuses a ticked datum. object stays -1 for the datum of all extents, which
// belongs to no single object.
struct Found {
  int found = 0;
  NXR_POINT_2Df at{};
  float angle = 0;
  int object = -1;
};

// The working copy the dialog edits and the preview draws from.
struct DialogState {
  // The record is read by Show and LoadWorking and written back by Store. In between, commands and
  // spins change these members and ask for a redraw, and the preview reads them, not the fields.
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int initialised = 0;
  // Setting a field's text sends its change notification at once, inside the call. OnCommand
  // returns early while this is 1, so such a write is not taken for typing.
  int filling = 0;  // the dialog writes its own fields
  // The region being edited lives here, in pixels and indexed by the kRoi sides. The region
  // members inside `work` are not kept up to date.
  StepRoiEdit edit;
  // The tolerances in here are not kept up to date either: Store reads those from the controls.
  StepCountingSettings work;  // channel, flags, morphology, datums, adaptive, folder and name
  float lower = 50, upper = 200;        // thresholds
  // The record holds areas in square metres, so LoadWorking multiplies by the squared factor and
  // Store divides by it. With a factor of 1000, 0.000002 in the record is 2 here.
  float lowerArea = 0, upperArea = 0;   // area limits in the current unit squared
  double k = 1;
  // Row 0, the count, has no K box; its entry just carries the record's flag from Show back to
  // Store.
  int applyK[kCnsResultCount] = {};
  OutputTriggerSettings outputs;
  ImageBuffer* image = nullptr;
  // Set once the find call has succeeded, even if it found no object at all. Rows of the "Current"
  // column may be asked for only while this is 1.
  int analysed = 0;  // the latest preview found objects on `image`
  Found found[kCnsDatumOutputs];
};
// One state serves every opening of the dialog and outlives it, so Show has to reset whatever must
// not carry over from the last time.
DialogState& S() {
  static DialogState state;
  return state;
}

// Ties a region side to its edit field and its spin, so that typing, spinning, showing and
// disabling can share one table.
struct SideControls {
  int side, field, spin;
};
constexpr SideControls kSides[] = {{kRoiLeft, kCnsLeft, kCnsLeftSpin},
                                   {kRoiRight, kCnsRight, kCnsRightSpin},
                                   {kRoiBottom, kCnsBottom, kCnsBottomSpin},
                                   {kRoiTop, kCnsTop, kCnsTopSpin}};

// A row's controls have consecutive ids from its check box: +2 minimum, +3 maximum, +4 current
// value, +5 apply K. Row 0 follows this only for the limits; its current field and spins have ids
// of their own.
int MinField(int row) { return kCnsResults[row].baseControl + 2; }
int MaxField(int row) { return kCnsResults[row].baseControl + 3; }
int ApplyKBox(int row) { return kCnsResults[row].baseControl + 5; }
// Each datum takes three ids in a row: check box, number field, spin. OnNotify relies on this to
// tell a spin by its remainder of 2.
int DatumBox(int i) { return kCnsDatumFirst + 3 * i; }

std::string Text(plat::Window* d, int id) { return plat::GetDlgItemText(d, id).substr(0, 256); }
// A blank field or one without a leading number reads as 0 here and in NumberField, so the range
// checks have to be passed by 0 or refuse it.
int IntField(plat::Window* d, int id) { return std::atoi(Text(d, id).c_str()); }
double NumberField(plat::Window* d, int id) { return std::atof(Text(d, id).c_str()); }

// Because the change notification is swallowed, a caller that wants the preview to follow must
// update the working copy itself. The flag is cleared rather than restored, so calls must not
// nest.
void SetText(plat::Window* d, int id, const std::string& text) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }

// The factor from metres to the shown unit, with the current unit and
// calibration given to the current image first; 1 for pixels.
float ShownFactor(plat::Window* owner) {
  // This changes the current image as well as reading from it. After a failure the factor is
  // whatever the library returned, which is why Store guards its divisions.
  ImageBuffer* image = App_CurrentImage();
  if (Units_ApplyToStructure(image) != 0) Box(owner, "Error setting linear units.");
  if (NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale()) != 0)
    Box(owner, "An error occured when setting the calibration coefficients.");
  int st = 0;
  const float f = NXR_GetLinearUnitsCoefficient(image, &st);
  if (st != 0) Box(owner, "Error getting linear units coefficient.");
  return f;
}

// The value must already be in the shown unit; callers multiply by the factor, or its square for
// areas, before coming here.
std::string Shown(plat::Window* owner, int kind, double value) {
  return Units_FormatValue(owner, App_CurrentImage(), -1, kind, static_cast<float>(value));
}

bool ValidRoi(const int roi[4]) {
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  const int w = NXR_GetImageWidth(image, &st), h = NXR_GetImageHeight(image, &st);
  // Both ends are pixel positions inside the image, so a width of 640 allows a right side of at
  // most 639. Bottom must be the smaller of the two vertical values, and equal sides are refused.
  return roi[kRoiLeft] >= 0 && roi[kRoiBottom] >= 0 && roi[kRoiLeft] < roi[kRoiRight] &&
         roi[kRoiBottom] < roi[kRoiTop] && roi[kRoiRight] < w && roi[kRoiTop] < h;
}

void ShowRoi(plat::Window* d) {
  for (const SideControls& c : kSides) SetText(d, c.field, std::to_string(S().edit.roi[c.side]));
}

// Row 0 has spins and a current field with separate ids but no K box; the other rows have no
// spins.
void EnableRow(plat::Window* d, int row, bool on) {
  const int base = kCnsResults[row].baseControl;
  ProgTbxStep_EnableItem(d, base + 2, on);
  ProgTbxStep_EnableItem(d, base + 3, on);
  if (row == 0) {
    ProgTbxStep_EnableItem(d, kCnsCountMinSpin, on);
    ProgTbxStep_EnableItem(d, kCnsCountMaxSpin, on);
    ProgTbxStep_EnableItem(d, kCnsCountCurrent, on);
  } else {
    ProgTbxStep_EnableItem(d, base + 4, on);
    ProgTbxStep_EnableItem(d, base + 5, on);
  }
}

void EnableMorphology(plat::Window* d) {
  const StepCountingSettings& w = S().work;
  // The boxes are rewritten from the flags because ticking erosion clears dilation and the
  // reverse, so a click on one box may have to untick the other.
  plat::CheckDlgButton(d, kCnsErode, w.countingOption4 ? 1 : 0);
  plat::CheckDlgButton(d, kCnsIncludeDilation, w.countingOption5 ? 1 : 0);
  plat::CheckDlgButton(d, kCnsDilate, w.countingOption6 ? 1 : 0);
  plat::CheckDlgButton(d, kCnsIncludeErosion, w.countingOption7 ? 1 : 0);
  // Each "include" box is usable only with its own main operation. Its flag is kept while greyed
  // out and comes back unchanged.
  ProgTbxStep_EnableItem(d, kCnsIncludeDilation, w.countingOption4 != 0);
  ProgTbxStep_EnableItem(d, kCnsIncludeErosion, w.countingOption6 != 0);
  // The loop needs the ids from the label to the spin to be consecutive.
  for (int id = kCnsNeighbourhoodLabel; id <= kCnsNeighbourhoodSpin; ++id)
    ProgTbxStep_EnableItem(d, id, w.countingOption4 || w.countingOption6);
  SetText(d, kCnsNeighbourhood, std::to_string(w.countingNeighbourhoodPixels));
}

void EnableAdaptive(plat::Window* d) {
  const StepCountingSettings& w = S().work;
  const struct {
    int on, button, field, spin;
  } sides[2] = {{w.countingSetting8, kCnsLowerAdaptiveButton, kCnsLower, kCnsLowerSpin},
                {w.countingSetting9, kCnsUpperAdaptiveButton, kCnsUpper, kCnsUpperSpin}};
  // With adaptive on, the threshold is computed, so the settings button opens and the typed field
  // and its spin close. The greyed value stays, and Store still checks it and saves it.
  for (const auto& s : sides) {
    ProgTbxStep_EnableItem(d, s.button, s.on != 0);
    ProgTbxStep_EnableItem(d, s.field, s.on == 0);
    ProgTbxStep_EnableItem(d, s.spin, s.on == 0);
  }
}

void EnableAreaLimits(plat::Window* d) {
  // The ids from the lower label to the upper field must be consecutive and belong to the area
  // limits alone.
  for (int id = kCnsLowerAreaLabel; id <= kCnsUpperArea; ++id) ProgTbxStep_EnableItem(d, id, S().work.objectAreaLimitsEnabled != 0);
}

void EnableDatums(plat::Window* d) {
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    const bool on = S().work.*kCnsDatums[i].enabled != 0;
    ProgTbxStep_EnableItem(d, DatumBox(i) + 1, on);
    ProgTbxStep_EnableItem(d, DatumBox(i) + 2, on);
  }
}

// While the ROI is drawn only the mouse changes it.
void EnableDuringDrawing(plat::Window* d, bool on) {
  // Greying OK and Cancel too keeps the dialog from ending with a half-drawn region. The mouse
  // hook's callback enables everything again.
  for (const SideControls& c : kSides) {
    ProgTbxStep_EnableItem(d, c.field, on);
    ProgTbxStep_EnableItem(d, c.spin, on);
  }
  for (int id : {static_cast<int>(kCnsSet), static_cast<int>(plat::kIdOk), static_cast<int>(kStepOkAll),
                 static_cast<int>(plat::kIdCancel), static_cast<int>(kCnsHelp)})
    ProgTbxStep_EnableItem(d, id, on);
}

// The settings that the preview draws from, reloaded from the record (at
// opening, and by Cancel before the dialog ends).
void LoadWorking(plat::Window* d, float f) {
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  const StepCountingSettings& s = step.settings.counting;
  // The whole settings block is copied, but the thresholds and area limits are held apart in the
  // form the analysis takes. The region, K and the output settings are not reloaded here; Show
  // does that.
  S().work = s;
  S().lower = static_cast<float>(s.lowerThreshold), S().upper = static_cast<float>(s.upperThreshold);
  S().lowerArea = s.minimumObjectArea * f * f, S().upperArea = s.maximumObjectArea * f * f;
  (void)d;
}

void Show(plat::Window* d) {
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  const StepCountingSettings& s = step.settings.counting;
  // The factor must come first, since LoadWorking converts the areas with it, and the Enable
  // functions further down read the working copy that LoadWorking fills.
  const float f = ShownFactor(d);
  LoadWorking(d, f);
  // A fresh edit also drops any drawing state left armed.
  S().edit = StepRoiEdit{};
  S().edit.roi[kRoiLeft] = s.regionLeft, S().edit.roi[kRoiRight] = s.regionRight;
  S().edit.roi[kRoiTop] = s.regionTop, S().edit.roi[kRoiBottom] = s.regionBottom;
  ShowRoi(d);
  SetText(d, kCnsLower, std::to_string(s.lowerThreshold));
  SetText(d, kCnsUpper, std::to_string(s.upperThreshold));
  plat::CheckDlgButton(d, kCnsLimitArea, s.objectAreaLimitsEnabled ? 1 : 0);
  EnableAreaLimits(d);
  SetText(d, kCnsLowerArea, Shown(d, kKindArea, S().lowerArea));
  SetText(d, kCnsUpperArea, Shown(d, kKindArea, S().upperArea));
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  SetText(d, kCnsLowerAreaLabel, "Lower limit (Sq. " + unit + "): ");
  SetText(d, kCnsUpperAreaLabel, "Upper limit (Sq. " + unit + "): ");
  plat::CheckDlgButton(d, kCnsDisplayResult, s.displayResult ? 1 : 0);
  plat::CheckDlgButton(d, kCnsPreview, ProgTbxStep_GetAnalysisOptions().countingPreview ? 1 : 0);
  // The order must match the control ids, which run left, right, bottom, top from kCnsBorderLeft.
  const int borders[4] = {s.removeObjectsTouchingLeftBorder, s.removeObjectsTouchingRightBorder,
                          s.removeObjectsTouchingBottomBorder, s.removeObjectsTouchingTopBorder};
  for (int i = 0; i < 4; ++i) plat::CheckDlgButton(d, kCnsBorderLeft + i, borders[i] ? 1 : 0);
  for (int i = 0; i < 7; ++i) plat::CheckDlgButton(d, kCnsChannelFirst + i, kChannels[i] == s.regionChannel ? 1 : 0);
  S().outputs = CountingAndSizing_Outputs(step.settings);
  for (int row = 0; row < kCnsResultCount; ++row) {
    // Limits are stored in metres or square metres and shown in the current unit. With a factor of
    // 1000, a length of 0.0005 shows as 0.5. Counts and percentages are not scaled.
    const CnsTolerance t = CountingAndSizing_Tolerance(s, row);
    plat::CheckDlgButton(d, kCnsResults[row].baseControl, t.enabled ? 1 : 0);
    std::string lower, upper;
    switch (kCnsResults[row].kind) {
      case kCnsCount: lower = std::to_string(static_cast<int>(t.lower)), upper = std::to_string(static_cast<int>(t.upper)); break;
      case kCnsPercent: lower = ProgTbxStep_FormatNumber("%.3f", t.lower), upper = ProgTbxStep_FormatNumber("%.3f", t.upper); break;
      case kCnsArea: lower = Shown(d, kKindArea, t.lower * f * f), upper = Shown(d, kKindArea, t.upper * f * f); break;
      case kCnsLength: lower = Shown(d, kKindLength, t.lower * f), upper = Shown(d, kKindLength, t.upper * f); break;
    }
    SetText(d, MinField(row), lower);
    SetText(d, MaxField(row), upper);
    EnableRow(d, row, t.enabled != 0);
    S().applyK[row] = CountingAndSizing_ApplyK(s, row);
    if (row > 0) plat::CheckDlgButton(d, ApplyKBox(row), S().applyK[row] ? 1 : 0);
  }
  S().k = s.smallestObjectEquivalentCoefficient;
  SetText(d, kCnsK, ProgTbxStep_FormatNumber("%.8f", S().k));
  EnableMorphology(d);
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    plat::CheckDlgButton(d, DatumBox(i), s.*kCnsDatums[i].enabled ? 1 : 0);
    SetText(d, DatumBox(i) + 1, std::to_string(s.*kCnsDatums[i].number));
  }
  EnableDatums(d);
  plat::CheckDlgButton(d, kCnsStageConvergence, s.correctDatumLocationsStageConvergenceError ? 1 : 0);
  plat::CheckDlgButton(d, kCnsSaveAll, s.saveAllObjects ? 1 : 0);
  ProgTbxStep_EnableItem(d, kCnsSaveAllSettings, s.saveAllObjects != 0);
  plat::CheckDlgButton(d, kCnsLowerAdaptive, s.countingSetting8 ? 1 : 0);
  plat::CheckDlgButton(d, kCnsUpperAdaptive, s.countingSetting9 ? 1 : 0);
  EnableAdaptive(d);
  // Positions found in an earlier opening must not pass as defined for this one; a new preview has
  // to find them again.
  for (Found& found : S().found) found = Found{};
}

// OK and "OK All": 0 when refused.
int Store(plat::Window* d) {
  int* roi = S().edit.roi;
  // The fields are read again here, and the values replace those in the edit state.
  for (const SideControls& c : kSides) roi[c.side] = IntField(d, c.field);
  if (!ValidRoi(roi)) Box(d, "Invalid ROI dimensions");
  const int lower = IntField(d, kCnsLower), upper = IntField(d, kCnsUpper);
  // The comma shows the box and then gives 0 as the return value; the refusals below use the same
  // form.
  if (lower < 0 || lower > 255) return Box(d, "Invalid lower threshold value."), 0;
  if (upper < 0 || upper > 255) return Box(d, "Invalid upper threshold value."), 0;
  if (upper < lower) return Box(d, "The upper threshold value must be greater than or equal to the lower threshold value."), 0;
  // Areas are compared as typed, in the shown unit squared, and converted only when written. Equal
  // limits pass.
  const double lowerArea = NumberField(d, kCnsLowerArea), upperArea = NumberField(d, kCnsUpperArea);
  if (lowerArea < 0) return Box(d, "Invalid object area lower limit."), 0;
  if (upperArea < 0) return Box(d, "Invalid object area upper limit."), 0;
  if (lowerArea > upperArea)
    return Box(d, "The object area upper limit must be greater than or equal to the object area lower limit."), 0;
  CnsTolerance typed[kCnsResultCount];
  // Every row is checked, ticked or not, because all of them are stored: limits of 5 and 3 refuse
  // OK even on an unticked row.
  for (int row = 0; row < kCnsResultCount; ++row) {
    const bool count = row == 0;
    typed[row] = {plat::IsDlgButtonChecked(d, kCnsResults[row].baseControl) ? 1 : 0,
                  count ? IntField(d, MinField(row)) : NumberField(d, MinField(row)),
                  count ? IntField(d, MaxField(row)) : NumberField(d, MaxField(row))};
    if (typed[row].lower >= 0 && typed[row].upper >= 0 && typed[row].upper >= typed[row].lower) continue;
    // The last row's text is converted from UTF-8 for the wide message box, while the other rows'
    // texts go to the plain one.
    if (row == kCnsResultCount - 1)
      App_MessageBoxW(d, Utf8ToUtf16(kCnsResults[row].refusal).c_str(), u"ERROR!", plat::kMbOk);
    else
      Box(d, kCnsResults[row].refusal);
    return 0;
  }
  const double k = std::max(NumberField(d, kCnsK), 0.0);
  float f = ShownFactor(d);
  // The factor and its square are divisors below, so a value near zero, as a failed call may give,
  // is replaced by 1.
  if (std::fabs(f) < 1e-10f) f = 1;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  // This refers to the record itself, so each assignment through it takes effect at once and is
  // not undone by a later refusal.
  StepCountingSettings& s = record.settings.counting;
  static const char* const kUndefined[kCnsDatumOutputs] = {"Datum is not defined (largest object datum).",
                                                           "Datum is not defined (center of all objects extents datum).",
                                                           "Datum is not defined (centermost object datum)."};
  static const char* const kBadNumber[kCnsDatumOutputs] = {"Invalid datum number (largest object datum).",
                                                           "Invalid datum number (center of all objects extents datum).",
                                                           "Invalid datum number (centermost object datum)."};
  // 0 marks an unticked datum; valid numbers start at 1, so the duplicate check can skip it.
  int numbers[kCnsDatumOutputs] = {};
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    if (!plat::IsDlgButtonChecked(d, DatumBox(i))) continue;
    // The position comes from the latest preview. A redraw with the preview switched off clears
    // it, so a ticked datum is then refused.
    if (!S().found[i].found) return Box(d, kUndefined[i]), 0;
    numbers[i] = IntField(d, DatumBox(i) + 1);
    if (numbers[i] < 1 || numbers[i] > 500) return Box(d, kBadNumber[i]), 0;
    // The references follow what the preview found at once, even when a
    // later check refuses.
    s.*kCnsDatums[i].referenceX = S().found[i].at.x, s.*kCnsDatums[i].referenceY = S().found[i].at.y;
    s.*kCnsDatums[i].referenceAngle = S().found[i].angle;
  }
  // Compares each pair once. Numbers 3, 0, 3 are refused, while 0, 0, 3 pass because 0 stands for
  // unticked.
  for (int i = 0; i < kCnsDatumOutputs; ++i)
    for (int j = i + 1; j < kCnsDatumOutputs; ++j)
      if (numbers[i] != 0 && numbers[i] == numbers[j]) return Box(d, "The datum numbers cannot be the same."), 0;
  for (int row = 0; row < kCnsResultCount; ++row) {
    CnsTolerance t = typed[row];
    // Back to metres, the reverse of Show: an area of 2 at a factor of 1000 is stored as 0.000002.
    // Widening the factor to double first keeps its square from being rounded to float.
    if (kCnsResults[row].kind == kCnsArea) t.lower /= double{f} * f, t.upper /= double{f} * f;
    if (kCnsResults[row].kind == kCnsLength) t.lower /= f, t.upper /= f;
    CountingAndSizing_SetTolerance(s, row, t);
    CountingAndSizing_SetApplyK(s, row, S().applyK[row]);
  }
  s.smallestObjectEquivalentCoefficient = k;
  s.lowerThreshold = lower, s.upperThreshold = upper;
  s.minimumObjectArea = static_cast<float>(lowerArea / (double{f} * f));
  s.maximumObjectArea = static_cast<float>(upperArea / (double{f} * f));
  s.objectAreaLimitsEnabled = plat::IsDlgButtonChecked(d, kCnsLimitArea) ? 1 : 0;
  s.regionLeft = roi[kRoiLeft], s.regionRight = roi[kRoiRight], s.regionTop = roi[kRoiTop], s.regionBottom = roi[kRoiBottom];
  s.displayResult = plat::IsDlgButtonChecked(d, kCnsDisplayResult) ? 1 : 0;
  int* borders[4] = {&s.removeObjectsTouchingLeftBorder, &s.removeObjectsTouchingRightBorder,
                     &s.removeObjectsTouchingBottomBorder, &s.removeObjectsTouchingTopBorder};
  for (int i = 0; i < 4; ++i) *borders[i] = plat::IsDlgButtonChecked(d, kCnsBorderLeft + i) ? 1 : 0;
  // With no button ticked the record keeps its channel.
  for (int i = 0; i < 7; ++i)
    if (plat::IsDlgButtonChecked(d, kCnsChannelFirst + i)) s.regionChannel = kChannels[i];
  // The outputs and the morphology come from the working state rather than from controls: the
  // outputs are edited in a dialog of their own, and OnCommand keeps the morphology flags current.
  CountingAndSizing_SetOutputs(S().outputs, record.settings);
  CountingAndSizing_SetMorphology(s, CountingAndSizing_Morphology(S().work));
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    s.*kCnsDatums[i].enabled = plat::IsDlgButtonChecked(d, DatumBox(i)) ? 1 : 0;
    // The number is stored for unticked datums too, and Show puts it back in the greyed field.
    s.*kCnsDatums[i].number = IntField(d, DatumBox(i) + 1);
  }
  s.correctDatumLocationsStageConvergenceError = plat::IsDlgButtonChecked(d, kCnsStageConvergence) ? 1 : 0;
  // The adaptive settings have only their on/off boxes in this dialog; percentile, limit flag and
  // limit reach the working copy through the ProgTbxStep_Cns setters at the end of the file.
  for (const CnsAdaptive& a : kCnsAdaptive) {
    s.*a.on = S().work.*a.on, s.*a.percentile = S().work.*a.percentile;
    s.*a.limitFlag = S().work.*a.limitFlag, s.*a.limit = S().work.*a.limit;
  }
  ProgTbxStep_WriteTaughtStagePosition(record);
  s.saveAllObjects = plat::IsDlgButtonChecked(d, kCnsSaveAll) ? 1 : 0;
  s.saveAllObjectsFolder = S().work.saveAllObjectsFolder;
  s.saveAllObjectsFileName = S().work.saveAllObjectsFileName;
  // Set on every accepted OK, whether or not a value differs from before.
  ProgTbx_Program().unsaved = 1;
  return 1;
}

void Redraw() {
  // Show fills the fields before the flag is set, so opening the dialog does not start an analysis
  // for each of them.
  if (S().initialised) Display_RefreshImage();
}

// Flips the flag without reading the box, so the two must start out equal, which Show ensures by
// setting the boxes from the same record that was copied.
void Toggle(std::int32_t& flag) { flag = flag ? 0 : 1; }

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int arrow = ProgTbxStep_SpinStep(lParam, &id);
  // 0 means that the notification is not a spin step, and it is left unhandled.
  if (arrow == 0) return 0;
  // Adds the step and then limits the result, so a threshold of 255 stays there on an up arrow.
  // Out-of-range typed text is also pulled back into range.
  auto step = [&](int field, int low, int high) {
    SetText(d, field, std::to_string(std::clamp(IntField(d, field) + arrow, low, high)));
  };
  if (id == kCnsLowerSpin || id == kCnsUpperSpin) {
    const int field = id == kCnsLowerSpin ? kCnsLower : kCnsUpper;
    // The write goes through SetText, which silences the change notification, so the working
    // threshold has to be set by hand before the redraw.
    step(field, 0, 255);
    (id == kCnsLowerSpin ? S().lower : S().upper) = static_cast<float>(IntField(d, field));
    Redraw();
  } else if (id == kCnsNeighbourhoodSpin) {
    // The working value leads here and the field only shows it. It cannot go below 1.
    S().work.countingNeighbourhoodPixels = std::max(S().work.countingNeighbourhoodPixels + arrow, 1);
    SetText(d, kCnsNeighbourhood, std::to_string(S().work.countingNeighbourhoodPixels));
    Redraw();
  } else if (id == kCnsCountMinSpin || id == kCnsCountMaxSpin) {
    const int field = id == kCnsCountMinSpin ? MinField(0) : MaxField(0);
    const int value = IntField(d, field);
    // A down arrow at 0 is ignored, so the count limits do not step below zero: 1 goes to 0 and
    // then stays.
    if (arrow > 0 || value > 0) SetText(d, field, std::to_string(value + arrow));
  } else if (id >= kCnsDatumFirst && id < kCnsDatumFirst + 3 * kCnsDatumOutputs && (id - kCnsDatumFirst) % 3 == 2) {
    // The spin is the third id of its datum, so the number field is the id just before it. The
    // range is the one Store accepts.
    step(id - 1, 1, 500);
  } else {
    // What is left can only be a region spin. The fields are rewritten only if the step reports a
    // change.
    for (const SideControls& c : kSides)
      if (c.spin == id && ProgTbxStep_RoiSpin(S().edit, c.side, arrow, App_CurrentImage())) ShowRoi(d);
  }
  // A dialog procedure hands a notification's result back through this slot; its own return value
  // just says that the message was handled.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);  // the field shows what we wrote
  return 1;
}

// A typed side: negative becomes 0, beyond the image its last column or row.
void TypeSide(plat::Window* d, const SideControls& c) {
  int value = std::max(IntField(d, c.field), 0);
  int st = 0;
  ImageBuffer* image = App_CurrentImage();
  const int extent = c.side == kRoiLeft || c.side == kRoiRight ? NXR_GetImageWidth(image, &st) : NXR_GetImageHeight(image, &st);
  // The upper bound is applied only if the image gave its size. With a width of 640, a typed 700
  // becomes 639.
  if (st == 0) value = std::min(value, extent - 1);
  S().edit.roi[c.side] = value;
  // The text is replaced only where it differs from the accepted number, which leaves the caret
  // alone during normal typing. A blank field turns into 0.
  if (std::to_string(value) != Text(d, c.field)) SetText(d, c.field, std::to_string(value));
  // While a side is half typed the region may be out of order, for instance left 300 with right
  // 200. The value is kept, but the redraw waits until the four sides fit together.
  if (ValidRoi(S().edit.roi)) Redraw();
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  // Swallows the notifications caused by SetText; without this, TypeSide and the threshold cases
  // would treat the dialog's own writes as typing and redraw.
  if (S().filling) return 1;
  if (id >= kCnsChannelFirst && id <= kCnsChannelLast) {
    S().work.regionChannel = kChannels[id - kCnsChannelFirst];
    Redraw();
    return 1;
  }
  for (const SideControls& c : kSides)
    if (c.field == id) {
      if (code == plat::kEnChange) TypeSide(d, c);
      return 1;
    }
  if (id >= kCnsBorderLeft && id <= kCnsBorderTop) {
    // The same order as the control ids, since the id's offset picks the flag.
    std::int32_t* flags[4] = {&S().work.removeObjectsTouchingLeftBorder, &S().work.removeObjectsTouchingRightBorder,
                              &S().work.removeObjectsTouchingBottomBorder, &S().work.removeObjectsTouchingTopBorder};
    Toggle(*flags[id - kCnsBorderLeft]);
    Redraw();
    return 1;
  }
  for (int i = 0; i < kCnsDatumOutputs; ++i)
    if (id == DatumBox(i)) {
      Toggle(S().work.*kCnsDatums[i].enabled);
      EnableDatums(d);
      return 1;
    }
  for (int row = 0; row < kCnsResultCount; ++row) {
    if (id == kCnsResults[row].baseControl) {
      // The tick is not copied to the working state, because the preview does not use it; Store
      // reads the box.
      EnableRow(d, row, plat::IsDlgButtonChecked(d, id) != 0);
      return 1;
    }
    if (row > 0 && id == ApplyKBox(row)) {
      S().applyK[row] = plat::IsDlgButtonChecked(d, id) ? 1 : 0;
      // K changes only the figures in the column, not the picture, so the last analysis is reused
      // instead of redrawing.
      ProgTbxStep_ShowCountingAndSizingCurrentValues(App_MainWindow());
      return 1;
    }
  }
  switch (id) {
    case kCnsLower:
    case kCnsUpper:
      // Typed thresholds reach the preview as they are; the range 0 to 255 is enforced only by
      // Store.
      if (code == plat::kEnChange) {
        (id == kCnsLower ? S().lower : S().upper) = static_cast<float>(NumberField(d, id));
        Redraw();
      }
      return 1;
    case kCnsLowerArea:
    case kCnsUpperArea:
      // Taken in the shown unit squared, the form in which Analyse passes the limits on without
      // conversion.
      if (code == plat::kEnChange) {
        (id == kCnsLowerArea ? S().lowerArea : S().upperArea) = static_cast<float>(NumberField(d, id));
        Redraw();
      }
      return 1;
    case kCnsK:
      if (code == plat::kEnChange) {
        S().k = NumberField(d, id);
        // A lone minus sign reads as 0 and is left in place, but once the text gives a negative
        // number, such as -2, the field is reset to zero.
        if (S().k < 0) {
          S().k = 0;
          SetText(d, id, ProgTbxStep_FormatNumber("%f", 0.0));
          // A selection starting beyond the text puts the caret at its end, so typing can go on
          // after the rewrite.
          plat::SendMessage(plat::GetDlgItem(d, id), plat::kEmSetSel, 1024, 1024);
        }
        ProgTbxStep_ShowCountingAndSizingCurrentValues(App_MainWindow());
      }
      return 1;
    case kCnsLimitArea:
      Toggle(S().work.objectAreaLimitsEnabled);
      EnableAreaLimits(d);
      Redraw();
      return 1;
    case kCnsErode:
      Toggle(S().work.countingOption4);
      // Erosion and dilation exclude each other as main operations. Switching one on switches the
      // other off; switching one off leaves both off.
      if (S().work.countingOption4) S().work.countingOption6 = 0;
      EnableMorphology(d);
      Redraw();
      return 1;
    case kCnsDilate:
      Toggle(S().work.countingOption6);
      if (S().work.countingOption6) S().work.countingOption4 = 0;
      EnableMorphology(d);
      Redraw();
      return 1;
    case kCnsIncludeDilation: Toggle(S().work.countingOption5); Redraw(); return 1;
    case kCnsIncludeErosion: Toggle(S().work.countingOption7); Redraw(); return 1;
    case kCnsLowerAdaptive:
    case kCnsUpperAdaptive:
      Toggle(id == kCnsLowerAdaptive ? S().work.countingSetting8 : S().work.countingSetting9);
      EnableAdaptive(d);
      Redraw();
      return 1;
    // The last argument is the side, 0 for the lower and 1 for the upper threshold, as in
    // kCnsAdaptive.
    case kCnsLowerAdaptiveButton: ProgTbxStep_ShowCnsAdaptiveThresholdingSettings(d, 0); return 1;
    case kCnsUpperAdaptiveButton: ProgTbxStep_ShowCnsAdaptiveThresholdingSettings(d, 1); return 1;
    case kCnsPreview: {
      // The preview switch belongs to the analysis options, not to the step. It is set at once and
      // does not wait for OK.
      ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
      Toggle(options.countingPreview);
      ProgTbxStep_SetAnalysisOptions(options);
      Redraw();
      return 1;
    }
    // Only the settings button follows the tick here; Store reads the box itself.
    case kCnsSaveAll: ProgTbxStep_EnableItem(d, kCnsSaveAllSettings, plat::IsDlgButtonChecked(d, id) != 0); return 1;
    case kCnsSaveAllSettings:
      ProgTbxStep_ShowCnsSaveAllObjectsSettings(d, S().work.saveAllObjectsFolder, S().work.saveAllObjectsFileName);
      return 1;
    // The registration is edited on the record itself, whereas the outputs on the next line wait
    // in the dialog's state until Store.
    case kCnsRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kCnsOutput: ProgTbxStep_EditOutputs(d, S().outputs); return 1;
    case kCnsHelp: App_ShowHelp(d, 0, 0); return 1;
    case kCnsSet:
      // Armed with no corner set yet. The redraw below then shows the region alone, because the
      // preview skips the analysis while armed.
      S().edit.armed = 1, S().edit.corners = 0;
      EnableDuringDrawing(d, false);
      Redraw();
      return 1;
    case plat::kIdCancel:
    case kStepCancelAll:
      LoadWorking(d, ShownFactor(d));
      return ProgTbxStep_FinishSettingsDialog(d, id);
    // OK and "OK All" end up here with Store as the callback that may refuse to save.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = [](plat::Window* d) {
    Show(d);
    // Must follow Show, whose field writes should not redraw the image.
    S().initialised = 1;
  };
  parts.layoutImageView = true;
  // Disarming stops a closed dialog from leaving the region drawing active.
  parts.closed = [](plat::Window*) { S().initialised = 0, S().edit.armed = 0; };
  parts.released = [](plat::Window*) {
    // The preview image goes first and the flag with it, so the "Current" column does not ask a
    // destroyed image for values.
    ProgTbxStep_DestroyPreviewImage(S().image, App_MainWindow());
    S().analysed = 0;
  };
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// ---- the preview ---------------------------------------------------------------

void DrawRoi(plat::Window* owner, ImageBuffer* display) {
  // The region drawn is the one set on the private copy, so NXR_BlobAnalysisSetROI must have been
  // called on it before.
  if (NXR_BlobAnalysisDrawROIIndirect(S().image, display, 1) != 0) Box(owner, "Error displaying the blob analysis ROI.");
}

// The working ROI {left, top, right, bottom}, put in order.
void OrderedRoi(int roi[4]) {
  const int* e = S().edit.roi;
  // During drawing or typing the sides may be crossed: left 300 and right 100 give 100 to 300. Top
  // takes the larger vertical value, as in ValidRoi.
  roi[0] = std::min(e[kRoiLeft], e[kRoiRight]), roi[2] = std::max(e[kRoiLeft], e[kRoiRight]);
  roi[1] = std::max(e[kRoiTop], e[kRoiBottom]), roi[3] = std::min(e[kRoiTop], e[kRoiBottom]);
}

// The analysis with the working copy; false when a call failed (nothing
// is then drawn but the ROI).
bool Analyse(plat::Window* owner, const int roi[4]) {
  ImageBuffer* p = S().image;
  const StepCountingSettings& w = S().work;
  // The area limits below are given in the current unit, so the private copy needs the calibration
  // first.
  bool ok = ProgTbxMeas_ApplyCalibrationToImage(p) == 0;
  const ROI r{roi[0], roi[1], roi[2], roi[3]};
  // The call stands before `ok` in each of these lines so that it is made even after an earlier
  // failure; the other order would skip it.
  ok = NXR_BlobAnalysisSetROI(p, &r) == 0 && ok;
  // The fixed thresholds serve as defaults, and each side with adaptive on is replaced by the
  // computed one. A failure there is reported by the called function and does not clear `ok`.
  float thresholds[2] = {S().lower, S().upper};
  for (int side = 0; side < 2; ++side) {
    const CnsAdaptive& a = kCnsAdaptive[side];
    if (w.*a.on)
      thresholds[side] =
          ProgTbxStep_CnsComputeAdaptiveThresholds(owner, p, roi, w.regionChannel, w.*a.percentile, w.*a.limitFlag, side, w.*a.limit);
  }
  ok = NXR_BlobAnalysisSetThresholds(p, {thresholds[0], thresholds[1]}) == 0 && ok;
  // The library's order is left, right, top, bottom, unlike the dialog's controls, where bottom
  // comes before top.
  const BorderRemovalFlags borders{w.removeObjectsTouchingLeftBorder, w.removeObjectsTouchingRightBorder,
                                   w.removeObjectsTouchingTopBorder, w.removeObjectsTouchingBottomBorder};
  ok = NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(p, &borders) == 0 && ok;
  if (w.objectAreaLimitsEnabled)
    ok = NXR_BlobAnalysisSetLimitBinSizeFlag(p, 1) == 0 && NXR_BlobAnalysisSetBinSize(p, {S().lowerArea, S().upperArea}) == 0 && ok;
  else
    ok = NXR_BlobAnalysisSetLimitBinSizeFlag(p, 0) == 0 && ok;
  ok = NXR_BlobAnalysisSetGrayscaleVar(p, w.regionChannel) == 0 && ok;
  // Any failed setting stops the run before the search, so objects are not shown for settings that
  // were only partly applied.
  if (!ok || NXR_BlobAnalysisFindObjects(p) != 0) return false;
  // Set before the morphology, so if that step fails the objects are not drawn but the "Current"
  // column is still filled.
  S().analysed = 1;
  // The empty callback drops the message texts, which would otherwise bring up a box at every
  // redraw; the failure is passed on through the return value.
  ok = CountingAndSizing_Morph(p, CountingAndSizing_Morphology(w), "Blob analysis", [](const char*) {}) != 0;
  int st = 0;
  const int count = NXR_BlobAnalysisGetNumberOfObjects(p, &st);
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    const int number = w.*kCnsDatums[i].number;
    // A skipped datum keeps the cleared entry made at the start of the preview and so counts as
    // not found.
    if (!(w.*kCnsDatums[i].enabled) || number < 1 || number > 500) continue;
    Found& f = S().found[i];
    if (i == 1) {
      float box[4] = {};
      if (NXR_BlobAnalysisPostComputeExtentsOfAllObjects(p, box) != 0) continue;
      // The datum is the middle of the box around all objects: corners 10, 20 and 110, 60 give 60,
      // 40. It has no direction, so its angle is 0.
      f = {1, {(box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f}, 0, -1};
      continue;
    }
    // The largest and the centermost object need at least one object to choose from.
    if (st != 0 || count <= 0) continue;
    int s1 = 0, s2 = 0;
    const int object = i == 0 ? NXR_BlobAnalysisGetObjectNumberOfLargestObject(p, &s1)
                              : NXR_BlobAnalysisGetObjectNumberOfCentermostObject(p, &s1);
    // The centroid is asked for only if the object number was obtained, and the axis angles below
    // only if both calls succeeded. One failure leaves this datum not found and the others go on.
    const NXR_POINT_2Df c = s1 == 0 ? NXR_BlobAnalysisGetObjectCentroid(p, object, &s2) : NXR_POINT_2Df{};
    float major = 0, minor = 0;
    if (s1 != 0 || s2 != 0 || NXR_BlobAnalysisPostComputePrincipalAxisAngles(p, object, &major, &minor) != 0) continue;
    // The datum's direction is the angle of the object's major axis; the minor one is not used.
    f = {1, c, major, object};
  }
  return ok;
}

void DrawResults(plat::Window* owner, ImageBuffer* display) {
  // The objects are filled in the drawing settings' fill colour.
  const RgbColor fill = GeneralPreferences_Get().fill;
  NXR_DrawingSetFillColor(display, &fill);
  if (NXR_BlobAnalysisDrawAllObjectsIndirect(S().image, display, 0) != 0)
    Box(owner, "Error displaying the results of the blob analysis calculations.");
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    const Found& f = S().found[i];
    if (!f.found || !(S().work.*kCnsDatums[i].enabled)) continue;
    // The largest and centermost datums are shown by their object's principal axis; the extents
    // datum has no object and gets a box and a marker instead.
    if (i != 1) {
      NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(S().image, display, f.object, f.angle, 0);
      continue;
    }
    float box[4] = {};
    // Only the centre was kept in Found, so the box is asked for again. Its corners are cut to
    // whole pixels for drawing.
    NXR_BlobAnalysisPostComputeExtentsOfAllObjects(S().image, box);
    NXR_DrawRectangle(display, {static_cast<int>(box[0]), static_cast<int>(box[1])},
                      {static_cast<int>(box[2]), static_cast<int>(box[3])});
    NXR_DrawPlusMarker(display, f.at);
  }
}

}  // namespace

int ProgTbxStep_CnsCurrentField(int row) {
  // The count row's current field lies outside the regular id pattern of the other rows.
  return row == 0 ? kCnsCountCurrent : kCnsResults[row].baseControl + 4;
}

int ProgTbxStep_IsCountingAndSizingDialogOpen() { return S().memory.open; }

void ProgTbxStep_DrawCountingAndSizingPreview(ImageBuffer* display) {
  plat::Window* owner = App_MainWindow();
  // Cleared before anything can fail, so that an early return leaves no datum or analysis from the
  // previous picture for Store or the column to use.
  for (Found& f : S().found) f = Found{};
  S().analysed = 0;
  if (!ProgTbxStep_RefreshPreviewImage(S().image, owner, false)) return;
  int roi[4];
  OrderedRoi(roi);
  // While the region is being drawn, or with the preview off, no analysis is run; the region still
  // has to be set on the copy because DrawRoi takes it from there.
  if (S().edit.armed || !ProgTbxStep_GetAnalysisOptions().countingPreview) {
    const ROI r{roi[0], roi[1], roi[2], roi[3]};
    NXR_BlobAnalysisSetROI(S().image, &r);
    DrawRoi(owner, display);
  } else {
    const bool ok = Analyse(owner, roi);
    DrawRoi(owner, display);
    if (ok) DrawResults(owner, display);
  }
  // Runs on every path past the refresh, but returns at once if this redraw had no analysis, so
  // the column keeps its old figures.
  ProgTbxStep_ShowCountingAndSizingCurrentValues(owner);
}

void ProgTbxStep_ShowCountingAndSizingCurrentValues(plat::Window* owner) {
  plat::Window* d = S().dialog;
  // Without an analysis of this preview the structure holds no objects to
  // ask about; the column then keeps what it showed.
  if (d == nullptr || S().image == nullptr || !S().analysed) return;
  const CnsReport report = [owner](const char* text) { Box(owner, text); };
  int st = 0;
  const int count = NXR_BlobAnalysisGetNumberOfObjects(S().image, &st);
  for (int row = 0; row < kCnsResultCount; ++row) {
    const CnsResultRow& r = kCnsResults[row];
    // Rows from 8 on show 0 when there are no objects, without asking the library, which avoids an
    // error box for each of them. The rows before that are asked in any case.
    double value = row >= 8 && count == 0 ? 0 : CountingAndSizing_RowValue(S().image, row, report);
    // The count is not multiplied. For the other rows both factors are cut to float first, so 12.5
    // with a K of 2 gives 25 in single precision.
    if (row > 0 && S().applyK[row]) value = static_cast<float>(value) * static_cast<float>(S().k);
    std::string text;
    switch (r.kind) {
      case kCnsCount: text = std::to_string(static_cast<int>(value)); break;
      case kCnsPercent: text = ProgTbxStep_FormatNumber("%.3f", value); break;
      // The values come in the image's own units, so unlike the limits in Show they are not
      // multiplied by the shown factor.
      case kCnsArea: text = Units_FormatValue(owner, S().image, -1, kKindArea, static_cast<float>(value)); break;
      case kCnsLength: text = Units_FormatValue(owner, S().image, -1, kKindLength, static_cast<float>(value)); break;
    }
    SetText(d, ProgTbxStep_CnsCurrentField(row), text);
  }
}

StepPreview ProgTbxStep_CountingAndSizingPreview() {
  // Gives the overlay drawing its place in the order, the test for whether to draw, and the
  // function that draws.
  return {OverlayOrder::kCountingAndSizingPreview, ProgTbxStep_IsCountingAndSizingDialogOpen, ProgTbxStep_DrawCountingAndSizingPreview};
}

int ProgTbxStep_CountingAndSizingMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = S().dialog;
  // The region drawing itself is shared with other dialogs. This passes it the edit state, the
  // function that shows the sides, and one that enables the controls greyed by the Set button.
  return ProgTbxStep_RoiDialogMouse(d, ProgTbxStep_IsCountingAndSizingDialogOpen(), S().edit, message, wParam, lParam,
                                    &ShowRoi, [](plat::Window* d) { EnableDuringDrawing(d, true); });
}

int ProgTbxStep_ShowCountingAndSizingSettings(plat::Instance instance, plat::Window* owner) {
  // The dialog is modal, so this returns after it has closed, with the result it was ended with.
  return static_cast<int>(plat::DialogBox(instance, kCountingDialog, owner, &Proc));
}

// These accessors give code outside this file the adaptive settings of the working copy, not of
// the record, so changes last only if Store runs. The numbering interleaves: limits 1 and 2 are
// the lower and upper percentiles, 3 and 4 the lower and upper bounds. None of the setters
// redraws.
float ProgTbxStep_CnsGetLowerPercentile() { return S().work.countingLimit1; }
void ProgTbxStep_CnsSetLowerPercentile(float value) { S().work.countingLimit1 = value; }
int ProgTbxStep_CnsGetLowerLimitFlag() { return S().work.countingSetting10; }
void ProgTbxStep_CnsSetLowerLimitFlag(int flag) { S().work.countingSetting10 = flag; }
float ProgTbxStep_CnsGetLowerLimit() { return S().work.countingLimit3; }
void ProgTbxStep_CnsSetLowerLimit(float value) { S().work.countingLimit3 = value; }
float ProgTbxStep_CnsGetUpperPercentile() { return S().work.countingLimit2; }
void ProgTbxStep_CnsSetUpperPercentile(float value) { S().work.countingLimit2 = value; }
int ProgTbxStep_CnsGetUpperLimitFlag() { return S().work.countingSetting11; }
void ProgTbxStep_CnsSetUpperLimitFlag(int flag) { S().work.countingSetting11 = flag; }
float ProgTbxStep_CnsGetUpperLimit() { return S().work.countingLimit4; }
void ProgTbxStep_CnsSetUpperLimit(float value) { S().work.countingLimit4 = value; }

}  // namespace app
