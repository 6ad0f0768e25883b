// Command ids of the settings commands, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

// Names the command ids, dialog templates and control ids of the settings dialogs as compile-time
// constants. Each dialog's controls must keep distinct numbers, while some runs are named only by
// their two ends. Command and control ids lie side by side, as with 411 and 412, so look through
// both groups before taking a new number.
inline constexpr unsigned kCmdUiCustomisation = 11000;  // Customize > User interface...
inline constexpr unsigned kCmdUnits = 14707;  // Settings > Units...
inline constexpr unsigned kCmdSnapMode = 890;
inline constexpr unsigned kCmdGeneralPreferences = 411;

}  // namespace app

namespace app {

// The Units dialog and its Advanced page.
inline constexpr const char* kUnitsDialog = "SettingsUnitsDialogBox";
inline constexpr const char* kUnitsAdvancedDialog = "SettingsUnitsAdvancedDialogBox";
// The ids rise in the order inch, mil, millimeter, micron, pixel, the same order as the unit name
// tables in units.cpp.
inline constexpr int kUnitsInch = 720, kUnitsMil = 721, kUnitsMillimeter = 722, kUnitsMicron = 723, kUnitsPixel = 724;
inline constexpr int kUnitsRadians = 725, kUnitsDegrees = 726, kUnitsDms = 727;
inline constexpr int kUnitsDecimalsAutomatic = 728, kUnitsDecimalsByUser = 729;
inline constexpr int kUnitsDecimalsLabel = 730, kUnitsDecimalsEdit = 731, kUnitsDecimalsSpin = 732;
inline constexpr int kUnitsLinearGroup = 21132, kUnitsAngularGroup = 21133, kUnitsDecimalsGroup = 21134;
inline constexpr int kUnitsAdvanced = 733;
inline constexpr int kUnitsStretchX = 734, kUnitsStretchY = 735;
inline constexpr int kUnitsStretchXLabel = 21130, kUnitsStretchYLabel = 21131;
inline constexpr int kDialogReset = 3310;
inline constexpr int kDialogHelp = 9;

// The General Preferences dialog.
inline constexpr const char* kGeneralPreferencesDialog = "GeneralPreferencesSettings";
inline constexpr int kPrefsHelp = 3290;
inline constexpr int kPrefsStatusTextColor = 412, kPrefsStatusBackgroundColor = 413;
// The fill colour's id stands apart from the other two, with line width, style and JPEG ids
// between, so the three cannot be walked as a range.
inline constexpr int kPrefsPrimaryColor = 414, kPrefsSecondaryColor = 415, kPrefsFillColor = 426;
inline constexpr int kPrefsLineWidth = 416, kPrefsLineWidthSpin = 417;
// Only the ends of the run are named; 420 to 422 lie between them and should not be given to
// another control.
inline constexpr int kPrefsStyleSolid = 419, kPrefsStyleDashDotDot = 423;
inline constexpr int kPrefsJpeg = 424, kPrefsJpegSpin = 425;
inline constexpr int kPrefsCarryover = 427, kPrefsIncludeDirectories = 428, kPrefsLogFile = 429;
inline constexpr int kPrefsQuickSaveName = 430, kPrefsQuickSaveNumbering = 431;
// 433 lies unnamed between the two, just as JPEG, value 1, lies between BMP and TIFF in
// quickSaveExtension.
inline constexpr int kPrefsExtensionBmp = 432, kPrefsExtensionTiff = 434;
inline constexpr int kPrefsZoom = 435, kPrefsZoomSpin = 436;
inline constexpr int kPrefsUsageTracking = 719;
inline constexpr int kPrefsAccelerations = 21315;

}  // namespace app

namespace app {

// The Snap mode dialog.
inline constexpr const char* kSnapModeDialog = "SnapModeDialogBox";
inline constexpr int kSnapNone = 891, kSnapToEdge = 892, kSnapRadiusLabel = 893;
inline constexpr int kSnapRadius = 894, kSnapRadiusSpin = 895;

// The user-interface customisation dialog.
inline constexpr const char* kUiCustomisationDialog = "CustomizeUI_DialogBox";
inline constexpr int kUiQuickSave = 11001, kUiMeasurementToolbox = 11002, kUiOverlayToolbox = 11003;
inline constexpr int kUiAnnotationToolbox = 11004, kUiSettingsToolbox = 11005, kUiOpenAllDataGroups = 11006;
// Lies outside the run 11001 to 11006, so a loop over that run misses it.
inline constexpr int kUiIoMonitoring = 11017;
inline constexpr int kUiTop = 11008, kUiBottom = 11009;
inline constexpr int kUiSilentMode = 11020, kUiStatusBoxWindow = 11021;

}  // namespace app
