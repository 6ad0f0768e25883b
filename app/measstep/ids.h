// Control ids of the "Measurement Settings" sheet that more than one page or
// module uses.
#pragma once

namespace app {

// The sheet's own buttons.
inline constexpr int kMeasSheetOk = 13760;
inline constexpr int kMeasSheetOkAll = 13761;
inline constexpr int kMeasSheetCancel = 13762;
inline constexpr int kMeasSheetHelp = 13763;
inline constexpr int kMeasSheetCancelAll = 13764;

// The ROI group of the pages with measurement ROIs.
inline constexpr int kMeasRoiCount = 13539;
inline constexpr int kMeasRoiCountSpin = 13540;
inline constexpr int kMeasRoiNumber = 13541;
inline constexpr int kMeasRoiNumberSpin = 13542;
inline constexpr int kMeasRoiLeft = 13543;
inline constexpr int kMeasRoiRight = 13544;
inline constexpr int kMeasRoiTop = 13545;
inline constexpr int kMeasRoiBottom = 13546;
inline constexpr int kMeasRoiLeftSpin = 13547;
inline constexpr int kMeasRoiRightSpin = 13548;
inline constexpr int kMeasRoiTopSpin = 13549;
inline constexpr int kMeasRoiBottomSpin = 13550;
inline constexpr int kMeasRoiSet = 13551;
inline constexpr int kMeasRegistration = 13552;

// Tolerances, K, display and outputs.
inline constexpr int kMeasMaximumLabel = 13554;
inline constexpr int kMeasMaximum = 13555;
inline constexpr int kMeasMinimumLabel = 13556;
inline constexpr int kMeasMinimum = 13557;
inline constexpr int kMeasNominalLabel = 13558;
inline constexpr int kMeasNominal = 13559;
inline constexpr int kMeasTolerancesGroup = 20556;
inline constexpr int kMeasDisplayResult = 13611;
inline constexpr int kMeasOutput = 13612;
inline constexpr int kMeasKText = 13702;
inline constexpr int kMeasApplyK = 13703;

}  // namespace app

namespace app {

// The "Define ROI" group around the ROI controls, and its side labels.
inline constexpr int kMeasRoiGroup = 13590;
inline constexpr int kMeasRoiLeftLabel = 13353;
inline constexpr int kMeasRoiBottomLabel = 13356;

// The "Returned value" group of the Calipers and Miscellaneous pages.
inline constexpr int kMeasReturnedValueGroup = 13504;
inline constexpr int kMeasReturnedStraight = 13507;

}  // namespace app
