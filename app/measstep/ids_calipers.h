// Control ids of the "Calipers" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

// The four tool radios, codes 30-33 in the order of their ids.
inline constexpr int kMeasCalToolFirst = 13370;  // 13370-13373
inline constexpr int kMeasCalFirstCode = 30;

// "Define Line Segment(s)": its group, labels, the four coordinates with
// their arrows, and "Set".
inline constexpr int kMeasCalSegmentGroup = 13375;
inline constexpr int kMeasCalStartLabel = 13376;
inline constexpr int kMeasCalStartXLabel = 13377;
inline constexpr int kMeasCalStartX = 13378;
inline constexpr int kMeasCalStartXSpin = 13379;
inline constexpr int kMeasCalStartYLabel = 13380;
inline constexpr int kMeasCalStartY = 13381;
inline constexpr int kMeasCalStartYSpin = 13382;
inline constexpr int kMeasCalEndLabel = 13383;
inline constexpr int kMeasCalEndXLabel = 13384;
inline constexpr int kMeasCalEndX = 13385;
inline constexpr int kMeasCalEndXSpin = 13386;
inline constexpr int kMeasCalEndYLabel = 13387;
inline constexpr int kMeasCalEndY = 13388;
inline constexpr int kMeasCalEndYSpin = 13389;
inline constexpr int kMeasCalSet = 13390;

// "Parameters": the minimum edge magnitude and its arrows.
inline constexpr int kMeasCalParametersGroup = 13391;
inline constexpr int kMeasCalMagnitudeLabel = 13392;
inline constexpr int kMeasCalMagnitudeLabel2 = 13393;
inline constexpr int kMeasCalMagnitude = 13394;
inline constexpr int kMeasCalMagnitudeSpin = 13395;

}  // namespace app
