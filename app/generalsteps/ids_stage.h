// Dialog templates and controls of the stage and datum steps: Coordinate
// System, Clocking and Datums.
#pragma once

namespace app {

// Coordinate System settings.
inline constexpr const char* kCoordinateSystemDialog = "ProgramToolboxCoordinateSystemDialogBox";
inline constexpr int kCsNumber = 14321;
inline constexpr int kCsSpin = 14322;

// Clocking settings.
inline constexpr const char* kClockingDialog = "ProgramToolboxClockingDialogBox";
inline constexpr int kClockArbor1 = 20452;
// Each up-down here is its edit's id + 1, but the distance from one edit to the next varies:
// 20452, 20455, 20459, 20465. The edits therefore cannot be reached by a fixed step.
inline constexpr int kClockArbor1Spin = 20453;
inline constexpr int kClockArbor2 = 20455;
inline constexpr int kClockArbor2Spin = 20456;
inline constexpr int kClockCentre = 20459;
inline constexpr int kClockCentreSpin = 20460;
inline constexpr int kClockForward = 20462;
inline constexpr int kClockReverse = 20463;
inline constexpr int kClockAxis = 20465;
inline constexpr int kClockAxisSpin = 20466;

// Datums settings.
inline constexpr const char* kDatumsDialog = "ProgramToolboxDatumsDialogBox";
// First and last are both inclusive and double as ids of real controls, 16090 the label and 16100
// the up-down. A loop needs <= to reach the last of the 11 ids.
inline constexpr int kDtmFileGroupFirst = 16090;  // the file controls run 16090-16100
inline constexpr int kDtmFileLabel = 16090;
inline constexpr int kDtmFile = 16091;
inline constexpr int kDtmBrowse = 16092;
inline constexpr int kDtmClear = 16093;
inline constexpr int kDtmAccumulate = 16094;
inline constexpr int kDtmStepThrough = 16095;
inline constexpr int kDtmCountLabel = 16096;
inline constexpr int kDtmCount = 16097;
inline constexpr int kDtmFileDatumLabel = 16098;
inline constexpr int kDtmFileDatum = 16099;
inline constexpr int kDtmFileDatumSpin = 16100;
inline constexpr int kDtmFileGroupLast = 16100;
// 16101 and 16102 lie between the two ranges and belong to neither, so enabling or hiding a whole
// range leaves these two controls alone.
inline constexpr int kDtmFileOperations = 16101;
inline constexpr int kDtmManagement = 16102;
inline constexpr int kDtmManagementFirst = 16103;  // the management controls run 16103-16115
inline constexpr int kDtmManagementBox = 16103;
inline constexpr int kDtmManagementDatumLabel = 16104;
inline constexpr int kDtmManagementDatum = 16105;
inline constexpr int kDtmManagementDatumSpin = 16106;
inline constexpr int kDtmAxis1 = 16107;
inline constexpr int kDtmAxis1Value = 16108;
inline constexpr int kDtmAxis1Unit = 16109;
inline constexpr int kDtmAxis2 = 16110;
inline constexpr int kDtmAxis2Value = 16111;
inline constexpr int kDtmAxis2Unit = 16112;
inline constexpr int kDtmCentreLabel = 16113;
inline constexpr int kDtmCentreOfFov = 16114;
inline constexpr int kDtmFovZeroOffsets = 16115;
// Has to move along when a control is added behind kDtmFovZeroOffsets, or loops over the range
// miss it. The range now covers 13 ids.
inline constexpr int kDtmManagementLast = 16115;

}  // namespace app
