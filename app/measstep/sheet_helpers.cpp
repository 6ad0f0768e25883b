// What the pages of the "Measurement Settings" sheet share: the tolerances
// as texts in the current unit and their labels, the ROI count of a code,
// the checks made when the sheet ends, and the Registration and Output
// buttons. Every message box goes to the sheet's parent with the caption
// "ERROR!".
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "measstep/ids.h"
#include "measstep/marker_fields.h"
#include "measstep/page_markers.h"
#include "measstep/page_miscellaneous.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "nxr/calibration.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

void Error(const char* text) { App_MessageBox(ProgTbxMeas_Sheet().parent, text, "ERROR!", 0); }

// The factor from the base unit to what the pages show: the main image's
// linear-units coefficient for lengths, the angle factor for the angle codes.
float ToleranceFactor(int code) {
  if (ProgTbxMeas_ToleranceKind(code) == kKindAngle) return Units_GetAngleFactor(Units_GetAngleUnit());
  int status = 0;
  const float c = NXR_GetLinearUnitsCoefficient(App_CurrentImage(), &status);
  if (status != 0) Error("Error getting linear units coefficient.");
  return c;  // 1 after an error
}

// A tolerance text as typed, in the unit shown. Angles shown as
// degrees/minutes/seconds are read as such: a plain decimal reading would
// turn every one of them into its degrees alone.
double TypedValue(const std::string& text, int kind) {
  if (kind == kKindAngle && Units_GetAngleUnit() == kAngleDms) return Units_ParseDegreesMinutesSeconds(text.c_str());
  return plat::AtofC(text.c_str());
}

// How many measurement ROIs a code wants: at least `least`, at most `most`.
struct RoiRule {
  int least, most;
};
// None: the code leaves the count as it is.
std::optional<RoiRule> RoiRuleOf(int code) {
  switch (code) {
    case 19: case 20: case 47: case 49: return std::nullopt;
    case 0: case 1: case 2: case 13: return RoiRule{2, 2};
    case 4: case 5: return RoiRule{3, kMeasMaxRois};
    case 7: return RoiRule{4, 4};
    case 46: return RoiRule{8, 8};
    case 3: case 16: case 17: case 18: case 35: case 36: case 48: case 50: return RoiRule{1, 1};
    default:
      if ((code >= 8 && code <= 12) || (code >= 21 && code <= 27) || (code >= 38 && code <= 45)) return RoiRule{1, 1};
      return RoiRule{0, 0};  // markers, calipers, the codes without a tool, codes outside 0-50
  }
}

using Sides = std::array<std::int32_t, 100>;
bool AnyTooSmall(const Sides& left, const Sides& right, const Sides& top, const Sides& bottom, int count) {
  const size_t n = static_cast<size_t>(std::clamp(count, 0, kMeasMaxRois));
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<std::int64_t>(right[i]) - left[i] < 5 || static_cast<std::int64_t>(top[i]) - bottom[i] < 5)
      return true;
  }
  return false;
}

bool ChecksMarker1(int kind) {
  switch (kind) {
    case 0: case 5: case 6: case 7: case 14: case 15: case 16: case 18: case 20: return true;
    default: return false;
  }
}
bool ChecksMarker2(int kind) { return kind == 0 || (kind >= 5 && kind <= 9) || (kind >= 14 && kind <= 21); }

void OrderRange(std::int32_t& low, std::int32_t& high) {
  if (low > high) std::swap(low, high);
  low = std::clamp(low, 0, 255);
  high = std::clamp(high, 0, 255);
}

bool Short(std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey) {
  const double dx = static_cast<double>(ex) - sx, dy = static_cast<double>(ey) - sy;
  return std::sqrt(dx * dx + dy * dy) < 3.0;
}

}  // namespace

int ProgTbxMeas_ToleranceKind(int code) { return code == 7 || code == 13 ? kKindAngle : kKindLength; }

void ProgTbxMeas_ShowTolerancesInUnits(plat::Window* window) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  ImageBuffer* image = App_CurrentImage();
  if (Units_ApplyToStructure(image) != 0) Error("Error setting linear units.");
  if (NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale()) != 0)
    Error("An error occured when setting the calibration coefficients.");
  const float c = ToleranceFactor(s.code);
  const int kind = ProgTbxMeas_ToleranceKind(s.code);
  s.minimumShown = s.minimumText = Units_FormatValue(window, image, -1, kind, s.minimum * c);
  s.maximumShown = s.maximumText = Units_FormatValue(window, image, -1, kind, s.maximum * c);
  s.nominalShown = s.nominalText = Units_FormatValue(window, image, -1, kind, s.nominal * c);
}

void ProgTbxMeas_UpdateTolerancesFromText(plat::Window*) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  const double c = ToleranceFactor(s.code);
  const int kind = ProgTbxMeas_ToleranceKind(s.code);
  // Only a retyped text is read: the automatic decimals of a coarse image
  // would otherwise round a tolerance away each time the sheet is opened.
  auto value = [&](const std::string& text, const std::string& shown, float stored) {
    return text == shown ? stored : static_cast<float>(TypedValue(text, kind) / c);
  };
  float minimum = value(s.minimumText, s.minimumShown, s.minimum);
  float maximum = value(s.maximumText, s.maximumShown, s.maximum);
  if (minimum > maximum) std::swap(minimum, maximum);
  s.minimum = minimum;
  s.maximum = maximum;
  s.nominal = value(s.nominalText, s.nominalShown, s.nominal);
}

void ProgTbxMeas_CheckTolerances(plat::Window* page) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  if (s.activePage == kMeasPageThreads) return ProgTbxMeas_CheckThreadsTolerances(page);
  const int kind = ProgTbxMeas_ToleranceKind(s.code);
  const double minimum = TypedValue(s.minimumText, kind), maximum = TypedValue(s.maximumText, kind);
  const double nominal = TypedValue(s.nominalText, kind);
  if (minimum > nominal || nominal > maximum) Error("Error: invalid tolerance values");
}

void ProgTbxMeas_ReadTraceWidthPage(plat::Window* page) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  // A page reads only the common controls it has.
  auto text = [page](int id, size_t most, std::string* into) {
    if (!plat::GetDlgItem(page, id)) return false;
    *into = plat::GetDlgItemText(page, id).substr(0, most);
    return true;
  };
  if (plat::GetDlgItem(page, kMeasDisplayResult))
    s.displayResult = plat::IsDlgButtonChecked(page, kMeasDisplayResult) == plat::kBstChecked ? 1 : 0;
  text(kMeasMaximum, 19, &s.maximumText);
  text(kMeasMinimum, 19, &s.minimumText);
  text(kMeasNominal, 19, &s.nominalText);
  std::string k;
  if (text(kMeasKText, 78, &k)) s.k = std::max(0.0, plat::AtofC(k.c_str()));
}

void ProgTbxMeas_SetToleranceLabels(int kind) {
  plat::Window* page = ProgTbxMeas_Sheet().currentPage;
  if (!plat::IsWindow(page) || (kind != kKindLength && kind != kKindAngle && kind != kKindArea)) return;
  const std::string unit = Units_GetUnitName(kind, 0);
  plat::SetDlgItemText(page, kMeasMaximumLabel, plat::FormatC("%s (%s):", "Maximum value", unit.c_str()));
  plat::SetDlgItemText(page, kMeasNominalLabel, plat::FormatC("%s (%s):", "Nominal value", unit.c_str()));
  plat::SetDlgItemText(page, kMeasMinimumLabel, plat::FormatC("%s (%s):", "Minimum value", unit.c_str()));
  plat::SetDlgItemText(page, kMeasTolerancesGroup, plat::FormatC("%s (%s)", "Measurement tolerances", unit.c_str()));
}

int ProgTbxMeas_GetToleranceDimension() {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  if (s.activePage == kMeasPageCable && s.code == 12) return kKindArea;
  // The angle codes keep their angle unit in the labels.
  return ProgTbxMeas_ToleranceKind(s.code);
}

void ProgTbxMeas_ClampROICount(plat::Window* page, int code) {
  const std::optional<RoiRule> rule = RoiRuleOf(code);
  if (!rule) return;
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  ProgTbxMeas_SetROICount(std::min(std::max(s.roiCount, rule->least), rule->most));
  s.currentRoi = std::max(1, std::min(s.currentRoi, s.roiCount));
  if (page) {
    plat::SetDlgItemInt(page, kMeasRoiCount, s.roiCount, true);
    plat::SetDlgItemInt(page, kMeasRoiNumber, s.currentRoi, true);
    ProgTbxMeas_ShowROIRectangle(page);
  }
  Display_RefreshImage();
}

void ProgTbxMeas_CheckROISizes() {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;  // read only
  // The ROIs of the code and count the step will have once the sheet has
  // ended: the sheet's when it writes back, the step's own after a cancel.
  const bool sheets = s.writeBack == 1;
  const int code = sheets ? s.code : m.measurementCode;
  const int count = sheets ? s.roiCount : m.numberRegionsInterest;
  bool small = false;
  switch (code) {
    case 6:
      for (int marker = 0; marker < 2 && !small; ++marker) {
        MarkerRecordFields f = ProgTbxMeas_MarkerFields(m, marker);
        const int kind = sheets ? ProgTbxMeas_GetMarkerKind(marker) : f.kind;
        const int rois = sheets ? ProgTbxMeas_MarkerSetup(marker).roiCount : f.roiCount;
        small = (marker == 0 ? ChecksMarker1(kind) : ChecksMarker2(kind)) &&
                AnyTooSmall(f.left, f.right, f.top, f.bottom, rois);
      }
      break;
    case 14: case 15: case 19: case 20: case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 37:
    case 47: case 49: break;
    case 46: {
      // The roll pins' own choice says whether the step has ROIs.
      const int definedUsing =
          sheets ? ProgTbxMeas_MiscWorkingCopy().definedUsing : ProgTbxMeas_MiscSettings(m).definedUsing;
      small = definedUsing == kMeasByRois && AnyTooSmall(m.regionLeft, m.regionRight, m.regionTop, m.regionBottom, count);
      break;
    }
    default: small = AnyTooSmall(m.regionLeft, m.regionRight, m.regionTop, m.regionBottom, count); break;
  }
  if (small)
    Error("Some of the ROIs are too small.\nYou should correct the measurement ROI data before running the program.");
}

void ProgTbxMeas_ValidateSegmentsAndRanges() {
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  OrderRange(m.marker1GrayscaleRangeMinimum, m.marker1GrayscaleRangeMaximum);
  OrderRange(m.marker2GrayscaleRangeMinimum, m.marker2GrayscaleRangeMaximum);
  for (float* edge :
       {&m.edgeMagnitudeThresholdSegment1, &m.edgeMagnitudeThresholdSegment2, &m.edgeMagnitudeThreshold0255})
    *edge = std::clamp(*edge, 0.0f, 255.0f);
  if (Short(m.lineSegment1StartX, m.lineSegment1StartY, m.lineSegment1EndX, m.lineSegment1EndY))
    Error("The marker 1 line segments are too short.\nYou should correct the marker 1 line segment data before running "
          "the program.");
  if (Short(m.lineSegment2StartX, m.lineSegment2StartY, m.lineSegment2EndX, m.lineSegment2EndY))
    Error("The marker 2 line segments are too short.\nYou should correct the marker 2 line segment data before running "
          "the program.");
  if (Short(m.lineSegmentStartX, m.lineSegmentStartY, m.lineSegmentEndX, m.lineSegmentEndY))
    Error("The calipers line segment is too short.\nYou should correct the calipers line segment data before running "
          "the program.");
}

void ProgTbxMeas_EditRegistration(plat::Window* page) { ProgTbxStep_EditRegistration(page, ProgTbxMeas_SheetRecord()); }

void ProgTbxMeas_EditOutputs(plat::Window* page) { ProgTbxStep_EditOutputs(page, ProgTbxMeas_Sheet().outputs); }

namespace {
// A unit change relabels the tolerances of the page shown.
const UnitsListener kUnitsListener = {
    nullptr, [](plat::Window*, float, float) { ProgTbxMeas_SetToleranceLabels(ProgTbxMeas_GetToleranceDimension()); }};

}  // namespace

void ProgTbxMeas_RegisterSheetUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

}  // namespace app
