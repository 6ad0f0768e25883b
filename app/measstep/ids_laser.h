// Control ids of the "LASER profiling" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

inline constexpr int kMeasLaserTool = 13649;
// Choice n is 13650 + n, so choice 9 is 13659; the next id is already the ROI group, which leaves
// no room for an eleventh choice in the run.
inline constexpr int kMeasLaserChoiceFirst = 13650;  // 13650-13659, choices 0-9
inline constexpr int kMeasLaserRoiGroup = 13660;
// These ROI controls are separate from the kMeasRoi ones, so ProgTbxMeas_EnableROIControls does
// not reach them.
inline constexpr int kMeasLaserRoiCountLabel = 13661;
inline constexpr int kMeasLaserRoiCount = 13662;
inline constexpr int kMeasLaserRoiCountSpin = 13663;
inline constexpr int kMeasLaserRoiNumberLabel = 13664;
inline constexpr int kMeasLaserRoiNumber = 13665;
inline constexpr int kMeasLaserRoiNumberSpin = 13666;
// Labels, fields and arrows keep one order, left, right, bottom, top, at steps of 4: bottom is
// 13669, 13673 and 13677.
inline constexpr int kMeasLaserLeftLabel = 13667;
inline constexpr int kMeasLaserRightLabel = 13668;
inline constexpr int kMeasLaserBottomLabel = 13669;
inline constexpr int kMeasLaserTopLabel = 13670;
inline constexpr int kMeasLaserLeft = 13671;
inline constexpr int kMeasLaserRight = 13672;
inline constexpr int kMeasLaserBottom = 13673;
inline constexpr int kMeasLaserTop = 13674;
inline constexpr int kMeasLaserLeftSpin = 13675;
inline constexpr int kMeasLaserRightSpin = 13676;
inline constexpr int kMeasLaserBottomSpin = 13677;
inline constexpr int kMeasLaserTopSpin = 13678;
inline constexpr int kMeasLaserSet = 13679;
inline constexpr int kMeasLaserRegistration = 13680;
inline constexpr int kMeasLaserRangeGroup = 13681;
inline constexpr int kMeasLaserMaxLabel = 13682;
inline constexpr int kMeasLaserMax = 13683;
inline constexpr int kMeasLaserMaxSpin = 13684;
inline constexpr int kMeasLaserMinLabel = 13685;
inline constexpr int kMeasLaserMin = 13686;
inline constexpr int kMeasLaserMinSpin = 13687;
inline constexpr int kMeasLaserDatumLabel = 13690;
inline constexpr int kMeasLaserDatum = 13691;
inline constexpr int kMeasLaserDatumSpin = 13692;
// Group and label are swapped against the General page, which has 13701 for the group.
inline constexpr int kMeasLaserKGroup = 13700;
inline constexpr int kMeasLaserKLabel = 13701;

}  // namespace app
