// Template names and control ids of the OCR step's dialogs.
#pragma once

namespace app {

// Names the OCR step's settings dialog and two further OCR dialogs, and numbers their controls; an
// unscoped enum keeps each id usable as a plain int.
inline constexpr const char* kOcrDialog = "PROGRAMTOOLBOXOCRSETTINGS";
enum OcrDialogId : int {
  kOcrRoiLeft = 1130,  // then right, top, bottom; their spins 1134-1137
  // The four spins follow the order of the fields above, so a field's spin is its own id plus 4:
  // left 1130 pairs with 1134, bottom 1133 with 1137.
  kOcrRoiLeftSpin = 1134,
  kOcrSet = 1138,
  kOcrLibrary = 1139,
  kOcrBrowse = 1140,
  kOcrThreshold = 1141,
  kOcrContrast = 1143,
  kOcrSplitting = 1144,
  kOcrRatio = 1145,
  kOcrAutomatic = 1146,  // then "Light-on-dark", "Dark-on-light"
  kOcrDisplayResult = 1149,
  kOcrRegistration = 1150,
  kOcrOutput = 1151,
  kOcrDirect = 1158,
  kOcrNormalized = 1159,
  kOcrDecimation = 1165,
  kOcrDecimationSpin = 1166,
  kOcrVerifyWidth = 1170,  // enables 1171-1173
  kOcrWidthLabel = 1171,
  kOcrMinimumWidth = 1172,
  kOcrMinimumWidthSpin = 1173,
  kOcrVerifyHeight = 1174,  // enables 1175-1177
  kOcrHeightLabel = 1175,
  kOcrMinimumHeight = 1176,
  kOcrMinimumHeightSpin = 1177,
  kOcrSeparation = 1179,
  kOcrSeparationSpin = 1180,
  kOcrDisplayCharacters = 1185,
};

inline constexpr const char* kOcrOverrideDialog = "OCR_UserOverrideDialogBox";
inline constexpr const char* kOcrUnknownDialog = "OCRUnknownCharDialogBox";
// These values fall outside those named in OcrDialogId, for example 1142 between kOcrThreshold and
// kOcrContrast.
enum OcrRuntimeId : int {
  kOcrOverrideMessage = 1152,
  kOcrOverrideString = 1154,
  kOcrOverrideCharacters = 1155,
  kOcrOverridePass = 1156,
  kOcrOverrideFail = 1157,
  kOcrUnknownCharacter = 1142,
  kOcrUnknownOverride = 181,
  kOcrAbort = 185,
};

}  // namespace app
