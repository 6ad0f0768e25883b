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
// Only the Annotation Toolbox window's own buttons give the double arrows.
inline constexpr unsigned kCmdAnnotationDoubleArrow = 10024;
inline constexpr unsigned kCmdAnnotationDoubleAutoArrow = 10025;
inline constexpr unsigned kCmdAnnotationDoubleLineArrow = 10026;
// Controls of the annotation dialogs.
inline constexpr int kAnnPrefsTextFont = 10033;
inline constexpr int kAnnPrefsWidth = 10035;
inline constexpr int kAnnPrefsWidthSpin = 10036;
inline constexpr int kAnnPrefsLineColor = 10037;
inline constexpr int kAnnPrefsFillColor = 10038;
inline constexpr int kAnnTextField = 10040;
inline constexpr int kAnnTextPreferences = 10041;
inline constexpr int kAnnLabelField = 10042;
inline constexpr int kAnnLabelPreferences = 10043;
inline constexpr int kAnnLabelCaption = 10044;
inline constexpr unsigned kCmdCoordinateToolbox = 14711;
inline constexpr unsigned kCmdFocusBlending = 8700;
inline constexpr unsigned kCmdNumericalVariables = 3305;
inline constexpr unsigned kCmdStringVariables = 3306;

}  // namespace app
