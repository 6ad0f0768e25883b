// Control ids of the "Miscellaneous" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

// The nine tool radios, 13710-13718, and their codes in that order.
inline constexpr int kMiscToolFirst = 13710;
inline constexpr int kMiscToolCodes[9] = {19, 20, 38, 39, 40, 44, 45, 46, 49};
inline constexpr int kMiscToolGroup = 13709;
// How the points are defined (as on the General page).
inline constexpr int kMiscDefinedGroup = 13508;
inline constexpr int kMiscByRois = 13509;
inline constexpr int kMiscByDatums = 13510;
inline constexpr int kMiscByLines = 13511;
// "Datums".
inline constexpr int kMiscDatumsGroup = 13597;
inline constexpr int kMiscDatumCountLabel = 13598;
inline constexpr int kMiscDatumCount = 13599;
inline constexpr int kMiscDatumCountSpin = 13600;
inline constexpr int kMiscDatumNumberLabel = 13601;
inline constexpr int kMiscDatumNumber = 13602;
inline constexpr int kMiscDatumNumberSpin = 13603;
inline constexpr int kMiscDatumIndexLabel = 13604;
inline constexpr int kMiscDatumIndex = 13605;
inline constexpr int kMiscDatumIndexSpin = 13606;
// "Lines".
inline constexpr int kMiscLinesGroup = 13512;
inline constexpr int kMiscSetupLines = 20499;
// "Taper and Diameter Parameters" and the mid-point datum.
inline constexpr int kMiscTaperGroup = 13723;
inline constexpr int kMiscTaperWidthLabel = 13724;
inline constexpr int kMiscTaperWidth = 13726;
inline constexpr int kMiscCriteriaLabel = 13727;
inline constexpr int kMiscCriteria = 13728;
inline constexpr int kMiscMidPointLabel = 13720;
inline constexpr int kMiscMidPoint = 13721;
inline constexpr int kMiscMidPointSpin = 13722;
// "RS-232/COM Port Measurement Settings".
inline constexpr int kMiscDeviceGroup = 13754;
inline constexpr int kMiscDeviceLabel = 13755;
inline constexpr int kMiscDevice = 13756;
inline constexpr int kMiscDeviceSpin = 13757;
inline constexpr int kMiscDescriptionLabel = 13758;
inline constexpr int kMiscDescription = 13759;
// "Additional Setup".
inline constexpr int kMiscAdditionalGroup = 13768;
inline constexpr int kMiscSettings = 13769;
// "Roll Pin Distance Parameters".
inline constexpr int kMiscRollPinGroup = 13740;
inline constexpr int kMiscRadiusLabel = 13741;
inline constexpr int kMiscRadius = 13742;
inline constexpr int kMiscPinReturnedLabel = 13743;
inline constexpr int kMiscCentreToCentre = 13744;  // 13744-13746: returned distance 0-2
inline constexpr int kMiscSaveCentres = 13747;
inline constexpr int kMiscCentre1Label = 13748;
inline constexpr int kMiscCentre1 = 13749;
inline constexpr int kMiscCentre1Spin = 13750;
inline constexpr int kMiscCentre2Label = 13751;
inline constexpr int kMiscCentre2 = 13752;
inline constexpr int kMiscCentre2Spin = 13753;
// "Returned value": 13505-13507, horizontal, vertical, straight.
inline constexpr int kMiscReturnedHorizontal = 13505;

}  // namespace app
