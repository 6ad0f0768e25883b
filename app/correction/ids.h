// Command ids of distortion and dead-pixel correction and the focus meter, with
// the numbers the menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdRadialDistortion = 11050;
inline constexpr unsigned kCmdNonUniformDistortion = 11060;
inline constexpr unsigned kCmdUniversalNonUniform = 11090;
inline constexpr unsigned kCmdDistortionRefresh = 11059;
inline constexpr unsigned kCmdDeadPixelCorrection = 750;
inline constexpr unsigned kCmdFocusMeter = 6500;  // Tools > Focus meter...

// ---- dead-pixel correction ----------------------------------------------------
inline constexpr const char* kDeadPixelParametersDialog = "DeadPixelCorrectionToolCalibrationParametersDialogBox";
inline constexpr int kDeadPixelThreshold = 755, kDeadPixelThresholdSpin = 756;
inline constexpr int kDeadPixelReset = 3310, kDeadPixelHelp = 9;

// ---- focus meter ----------------------------------------------------------------
inline constexpr const char* kFocusMeterClass = "FocusMeterWindowClass";
inline constexpr const char* kFocusMeterMenu = "FocusMeterMenu";
inline constexpr const char* kFocusMeterSettingsDialog = "FocusMeterSettingsDialogBox";
inline constexpr unsigned kFocusMeterClose = 6501, kFocusMeterSettings = 6502;
inline constexpr unsigned kFocusMeterHelp = 3290, kFocusMeterHowToUseHelp = 3291, kFocusMeterAbout = 3292;
inline constexpr int kFmValueField = 6503;  // the tool window's number
inline constexpr int kFmLeft = 6505, kFmRight = 6506, kFmBottom = 6507, kFmTop = 6508;
inline constexpr int kFmLeftSpin = 6509, kFmRightSpin = 6510, kFmBottomSpin = 6511, kFmTopSpin = 6512;
inline constexpr int kFmSet = 6513;
inline constexpr int kFmLuminance = 6514, kFmRed = 6515, kFmGreen = 6516, kFmBlue = 6517, kFmIntensity = 6518,
                     kFmHue = 6519, kFmSaturation = 6520;
inline constexpr int kFmAdaptive = 6521, kFmAverage = 6522, kFmMaximum = 6523;
inline constexpr int kFmHelp = 9;

}  // namespace app

namespace app {

// The radial calibration window.
inline constexpr int kRadialOk = 11051;
inline constexpr int kRadialCancel = 11052;
inline constexpr int kRadialText1 = 11053;
inline constexpr int kRadialText2 = 11054;

// The non-uniform calibration window: per position (top-left, top-right,
// centre, bottom-left, bottom-right) a label, a value box and a Measure
// button, numbered in threes from kNonUniformFirstLabel.
inline constexpr int kNonUniformFirstLabel = 11061;
inline constexpr int kNonUniformLabel(int position) { return kNonUniformFirstLabel + 3 * position; }
inline constexpr int kNonUniformValue(int position) { return kNonUniformFirstLabel + 3 * position + 1; }
inline constexpr int kNonUniformMeasure(int position) { return kNonUniformFirstLabel + 3 * position + 2; }
inline constexpr int kNonUniformOk = 11080;
inline constexpr int kNonUniformCancel = 11081;
inline constexpr int kNonUniformCompute = 11082;
inline constexpr int kNonUniformClearAll = 11083;
inline constexpr int kNonUniformText1 = 11085;
inline constexpr int kNonUniformText2 = 11086;

// The measurement mode's Measure command, which the Measure buttons send.
inline constexpr unsigned kCmdMeasureForCalibration = 14709;

}  // namespace app
