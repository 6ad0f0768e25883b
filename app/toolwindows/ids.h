// Command ids of the tool windows, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdQuickSaveImage = 216;  // File > Image > Quick save image
inline constexpr unsigned kCmdQuickSaveWindow = 9200;  // the button column's Quick Save
inline constexpr unsigned kCmdCountingAndSizing = 14710;
inline constexpr unsigned kCmdSettingsToolbox = 3540;
inline constexpr unsigned kCmdMeasurementToolbox = 10300;
inline constexpr unsigned kCmdAnnotationToolbox = 10000;
inline constexpr unsigned kCmdAnnotationPreferences = 10010;
inline constexpr unsigned kCmdAnnotationText = 10011;
inline constexpr unsigned kCmdAnnotationLabel = 10012;
inline constexpr unsigned kCmdFirstAnnotationTool = 10013;  // Line ... Filled ellipse
inline constexpr unsigned kCmdLastAnnotationTool = 10023;
inline constexpr unsigned kCmdCoordinateToolbox = 14711;
inline constexpr unsigned kCmdFocusBlending = 8700;
inline constexpr unsigned kCmdNumericalVariables = 3305;
inline constexpr unsigned kCmdStringVariables = 3306;

// The Measurement Toolbox window, its menu and its caption dialog.
inline constexpr const char* kMeasurementToolboxClass = "MeasurementToolboxWindowClass";
inline constexpr const char* kMeasurementToolboxMenu = "MeasurementToolboxMenu";
inline constexpr const char* kMeasurementToolboxGetTextDialog = "MeasurementToolboxGetTextDialogBox";
inline constexpr unsigned kMtbxOpen = 10310, kMtbxSaveAs = 10311;
inline constexpr unsigned kMtbxSetFirst = 10312;  // Set > Buttton #1 ... #20
inline constexpr unsigned kMtbxClearAll = 10332;
inline constexpr unsigned kMtbxTenTools = 10333, kMtbxTwentyTools = 10334;
inline constexpr int kMtbxCaptionLabel = 10335, kMtbxCaptionEdit = 10336;
inline constexpr unsigned kMtbxRefresh = 10337;  // captions and layout again
inline constexpr unsigned kMtbxMeasure = 10345, kMtbxMode = 10346, kMtbxSnap = 10347;
inline constexpr unsigned kMtbxNoButton = 10349;
inline constexpr unsigned kMtbxButtonFirst = 10350;  // tool buttons 1 ... 20
inline constexpr unsigned kMtbxExit = 200;
inline constexpr unsigned kMtbxMeasurementMode = 757, kMtbxSnapMode = 890, kMtbxUnits = 14707;
inline constexpr unsigned kMtbxStartMeasuring = 14709;  // the main window's Measure
inline constexpr unsigned kMtbxHelp = 3290, kMtbxHowToUseHelp = 3291, kMtbxAbout = 3292;
inline constexpr int kMtbxDialogHelp = 9, kMtbxDialogReset = 3310, kMtbxConfigureLabel = 14500;

// UI text entries of the Measurement Toolbox.
inline constexpr int kTextMtbxClearAll = 172;
inline constexpr int kTextMtbxGetTextTitle = 173;
inline constexpr int kTextMtbxConfigureLabel = 174;
inline constexpr int kTextMtbxButtonNumber = 175;  // "Buttton #"
inline constexpr int kTextMtbxSnap = 182, kTextMtbxMode = 183, kTextMtbxSet = 184, kTextMtbxOptions = 185;
inline constexpr int kTextMtbxTenTools = 186, kTextMtbxTwentyTools = 187;

}  // namespace app
