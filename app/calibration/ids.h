// Command ids of optical and LASER calibration, with the numbers the menus, accelerators and
// buttons use, and the templates and controls of their dialogs.
#pragma once

namespace app {

// Shared numbers and names that tie menu commands, dialog templates and dialog procedures
// together: a template is registered and opened under the same string, and a control is created
// and handled under the same id.
inline constexpr unsigned kCmdOpticalCalibration = 14703;
inline constexpr unsigned kCmdLaserHorizontal = 14704;
inline constexpr unsigned kCmdLaserVertical = 14705;
// Not consecutive with the other two LASER commands, so code that treats the three alike must list
// them, as LASERCalibration_SetupHardware does.
inline constexpr unsigned kCmdLaserAngleCorrection = 14713;

// Optical calibration.
inline constexpr const char* kCalibrationToolDialog = "CalibrationSelectToolDialogBox";
inline constexpr const char* kCalibrationLengthDialog = "CalibrationGetReferenceObjectLengthsDialogBox";
inline constexpr int kCalibrationLengthLabel = 11133, kCalibrationLengthEdit = 11134;
// ShowTool passes these as the first and last id of a radio range, so they must stay in ascending
// order with no unrelated control between them.
inline constexpr int kCalibrationPointToPointRadio = 11135, kCalibrationEdgeRadio = 11136;
inline constexpr int kCalibrationMagnitudeLabel = 11137, kCalibrationMagnitudeEdit = 11138;

// LASER calibration.
inline constexpr const char* kLaserHorizontalDialog = "LASERCalibrationHorizontal_SelectDialogBox";
inline constexpr const char* kLaserVerticalDialog = "LASERCalibrationVertical_SelectDialogBox";
inline constexpr const char* kLaserAngleDialog = "LASERAngleCorrection_SelectDialogBox";
inline constexpr const char* kLaserLengthDialog = "LASERAngleCorrection_GetReferenceObjectLengthDialogBox";
inline constexpr int kLaserClearCalibration = 15950, kLaserNewCalibration = 15951, kLaserAbort = 15952;
inline constexpr int kLaserClearHorizontalCorrection = 15953, kLaserNewHorizontalCorrection = 15954;
inline constexpr int kLaserClearVerticalCorrection = 15955, kLaserNewVerticalCorrection = 15956;
inline constexpr int kLaserCloseCorrection = 15957;
inline constexpr int kLaserLengthLabel = 15958, kLaserLengthEdit = 15959;

}  // namespace app
