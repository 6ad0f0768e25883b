// Command, control and dialog ids of operator mode, with the numbers the
// menus and templates use.
#pragma once

namespace app {

inline constexpr unsigned kCmdOperatorModeSetup = 15002;  // Security > Setup Operator Mode

inline constexpr const char* kOperatorModeDialog = "OperatorMode_Setup_DialogBox";
inline constexpr const char* kOmMotionDialog = "OperatorMode_Setup_MotionControl_AdditionalSettings_DialogBox";
inline constexpr const char* kOmDataGroupsDialog = "OperatorMode_Setup_DataGroups_AdditionalSettings_DialogBox";
inline constexpr const char* kOmMeasurementDialog = "OperatorMode_Setup_MeasurementMode_AdditionalSettings_DialogBox";
inline constexpr const char* kOmOverlayDialog = "OperatorMode_Setup_OverlayToolbox_AdditionalSettings_DialogBox";

// The setup dialog and the four small ones reuse these two ids, so what Reset clears depends on
// which dialog receives it.
inline constexpr int kOmHelp = 9, kOmReset = 3310;
inline constexpr int kOmEnable = 20110, kOmAccessGroup = 20111, kOmMoveTitle = 20112, kOmOpenCloseTitle = 20113;
// Per window: label, move box, open/close box (label = move - 1).
inline constexpr int kOmMoveBoxes[10] = {20115, 20118, 20121, 20124, 20127, 20130, 20133, 20136, 20139, 20142};
// Measurement Mode has no entry in the table above: its row is a label and a settings button,
// without move or open/close boxes.
inline constexpr int kOmMeasurementLabel = 20148;
inline constexpr int kOmMotionSettings = 20160, kOmMeasurementSettings = 20161, kOmDataGroupSettings = 20162,
                     kOmOverlaySettings = 20163;
// These follow directly on the last row's open/close box, 20143. An eleventh row at the same step
// of three would start with label 20144 and collide with them.
inline constexpr int kOmAllowAllMove = 20144, kOmDenyAllMove = 20145, kOmAllowAllOpen = 20146, kOmDenyAllOpen = 20147;

// kOmAxisAllow and kOmAxisDeny must stay next to each other, as CheckRadioButton clears the whole
// id range from the first to the last.
inline constexpr int kOmGoAll = 20300, kOmRestrictAxes = 20301, kOmAxisLabel = 20302, kOmAxisNumber = 20303,
                     kOmAxisSpin = 20304, kOmAxisNameLabel = 20305, kOmAxisName = 20306, kOmPermitLabel = 20307,
                     kOmAxisAllow = 20308, kOmAxisDeny = 20309, kOmHomeAll = 20310;
inline constexpr int kOmDgClear = 20330, kOmDgRemove = 20331, kOmDgLabels = 20332;
inline constexpr int kOmOvRemove = 20340, kOmOvLoad = 20341, kOmOvPin = 20342, kOmOvConfigure = 20343,
                     kOmOvClearAll = 20344;
inline constexpr int kOmMeasValue = 20350;

}  // namespace app
