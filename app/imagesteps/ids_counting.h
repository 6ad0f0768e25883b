// Template names and control ids of the Counting & Sizing step's dialogs.
#pragma once

namespace app {

inline constexpr const char* kCountingDialog = "ProgramToolboxCountingAndSizingSettingsDialogBox";
inline constexpr const char* kCnsAdaptiveDialog = "ProgramToolboxCNSAdaptiveThresholdingSettingsDialogBox";
inline constexpr const char* kCnsSaveAllDialog = "ProgramToolboxCountingAndSizingSettingsSaveAllObjectsSettingsDialogBox";

enum CountingDialogId : int {
  kCnsDisplayResult = 3120,
  kCnsLeft = 3121,
  kCnsRight = 3122,
  kCnsBottom = 3123,
  kCnsTop = 3124,
  kCnsLeftSpin = 3125,
  kCnsRightSpin = 3126,
  kCnsBottomSpin = 3127,
  kCnsTopSpin = 3128,
  kCnsSet = 3129,
  kCnsChannelFirst = 3130,  // Luminance, Red, Green, Blue, Intensity, Hue, Saturation
  kCnsChannelLast = 3136,
  kCnsLower = 3137,
  kCnsLowerSpin = 3138,
  kCnsUpper = 3139,
  kCnsUpperSpin = 3140,
  kCnsLimitArea = 3141,
  kCnsLowerAreaLabel = 3142,
  kCnsLowerArea = 3143,
  kCnsUpperAreaLabel = 3144,
  kCnsUpperArea = 3145,
  kCnsOutput = 3146,
  kCnsBorderLeft = 3147,  // then right, bottom, top
  kCnsBorderTop = 3150,
  kCnsPreview = 3235,
  kCnsSaveAll = 3240,
  kCnsSaveAllSettings = 3241,
  kCnsErode = 3251,
  kCnsIncludeDilation = 3252,
  kCnsDilate = 3253,
  kCnsIncludeErosion = 3254,
  kCnsNeighbourhoodLabel = 3255,
  kCnsNeighbourhood = 3256,
  kCnsNeighbourhoodSpin = 3257,
  kCnsRegistration = 3260,
  kCnsDatumFirst = 3265,  // per output: check box, number, spin; three outputs
  kCnsStageConvergence = 3274,
  kCnsLowerAdaptive = 14960,
  kCnsLowerAdaptiveButton = 14961,
  kCnsUpperAdaptive = 14962,
  kCnsUpperAdaptiveButton = 14963,
  kCnsKGroup = 20917,
  kCnsKLabel = 20918,
  kCnsK = 20919,
  kCnsCountMinSpin = 20924,
  kCnsCountMaxSpin = 20925,
  kCnsCountCurrent = 20926,
  kCnsHelp = 3290,
  // The adaptive-threshold dialog.
  kCnsAdPercentileLabel = 14964,
  kCnsAdPercentile = 14965,
  kCnsAdPercentileSpin = 14966,
  kCnsAdLimitFlag = 14967,
  kCnsAdLimitLabel = 14968,
  kCnsAdLimit = 14969,
  kCnsAdLimitSpin = 14970,
  // The save-all-objects dialog.
  kCnsSaDirectoryLabel = 3242,
  kCnsSaDirectory = 3243,
  kCnsSaBrowse = 3244,
  kCnsSaNameLabel = 3245,
  kCnsSaName = 3246,
  kCnsSaExtensionLabel = 3247,
  kCnsSaTxt = 3248,
};

// The "Current" field of result row `row` (0-20).
int ProgTbxStep_CnsCurrentField(int row);

}  // namespace app
