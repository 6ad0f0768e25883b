// Control ids of the "Cable X-Section" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

inline constexpr int kMeasCableSingle = 11101;  // insulation type 0
inline constexpr int kMeasCableTriple = 11102;  // insulation type 1
inline constexpr int kMeasCableThresholdsGroup = 13625;
inline constexpr int kMeasCableUpperLabel = 13626;
inline constexpr int kMeasCableUpper = 13627;
inline constexpr int kMeasCableUpperSpin = 13628;
inline constexpr int kMeasCableLowerLabel = 13629;
inline constexpr int kMeasCableLower = 13630;
inline constexpr int kMeasCableLowerSpin = 13631;
inline constexpr int kMeasCableStrandsGroup = 13632;
inline constexpr int kMeasCableStrandsLabel1 = 13633;
inline constexpr int kMeasCableStrandsLabel2 = 13634;
inline constexpr int kMeasCableStrands = 13635;
inline constexpr int kMeasCableStrandsSpin = 13636;
inline constexpr int kMeasCablePreview = 13637;

// Created while the page is shown, for the insulation type shown.
inline constexpr int kMeasCableToolGroup = 11100;
inline constexpr int kMeasCableSingleTools[5] = {13620, 13621, 13622, 13623, 13624};  // codes 8-12
inline constexpr int kMeasCableTripleTools[7] = {11103, 11104, 11105, 11106, 11107, 11108, 11109};  // codes 21-27

}  // namespace app
