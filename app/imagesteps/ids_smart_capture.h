// Template name and control ids of the Smart Capture settings dialog.
#pragma once

namespace app {

inline constexpr const char* kSmartCaptureDialog = "ProgramToolboxSmartCaptureSettingsDialogBox";

inline constexpr int kScRoiField = 1037;  // plus the side (left, right, top, bottom)
inline constexpr int kScRoiSpin = 1041;   // plus the side
enum SmartCaptureDialogId : int {
  kScSetRoi = 1045,
  kScChannelFirst = 1046,  // Luminance, Red, Green, Blue, Intensity, Hue, Saturation
  kScChannelLast = 1052,
  kScAverage = 1053,  // each value's controls: +0 on/off, +2 current value, +3 low, +4 high,
  kScMinimum = 1060,  // +5 low's arrow, +6 high's arrow
  kScMaximum = 1067,
  kScInterlace = 1074,
  kScRefreshDisplay = 1075,
  kScTestCount = 1076,
  kScTestCountSpin = 1077,
  kScTestNumber = 1078,
  kScTestNumberSpin = 1079,
  kScTypeColour = 1080,
  kScTypeFocus = 1081,
  kScTypeEdge = 1082,
  kScFocusMetricValue = 1084,
  kScThreshold = 1086,
  kScAcceptAbove = 1087,
  kScAcceptBelow = 1088,
  kScAdaptiveMetric = 1089,
  kScAverageMetric = 1090,
  kScMaximumMetric = 1091,
  kScStartX = 1095,  // each line field's arrow follows it
  kScStartY = 1098,
  kScEndX = 1102,
  kScEndY = 1105,
  kScSetLine = 1107,
  kScEdgeMagnitude = 1110,
  kScEdgeMagnitudeSpin = 1111,
  kScLightToDark = 1117,
  kScDarkToLight = 1118,
  kScRecess = 1120,
  kScRecessSpin = 1121,
  kScHelp = 3290,
};
inline constexpr int kScCurrent = 2, kScLow = 3, kScHigh = 4, kScLowSpin = 5, kScHighSpin = 6;

}  // namespace app
