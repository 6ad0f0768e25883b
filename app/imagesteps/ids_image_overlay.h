// Dialog names and control ids of the Image Overlay step's settings and
// its three sub-dialogs.
#pragma once

namespace app {

inline constexpr const char* kImageOverlayDialog = "ProgramToolboxImageOverlaySettingsDialogBox";
inline constexpr const char* kImageOverlayAutoAlignDialog =
    "ProgramToolboxImageOverlayAutoAlignAdditionalSettingsDialogBox";
inline constexpr const char* kImageOverlayEdgesDialog = "ProgramToolboxImageOverlayAutoPassFailOutputEdgesDialogBox";
inline constexpr const char* kImageOverlayPassFailDialog =
    "ProgramToolboxImageOverlayModifyAutoPassFailSettingsDialogBox";

// The operation radios by operation 0-14.
inline constexpr int kIoOperationRadio = 11600;  // + operation
inline constexpr int kIoCadLabel = 11620, kIoCadFile = 11621, kIoBrowse = 11622, kIoKeep = 11623;
// The auto-align mode radios by step mode 0-4.
inline constexpr int kIoAlignMode = 11625;  // + mode
inline constexpr int kIoAdditional = 11630;
// An image list: its check box, then label, field and spin of "Number of
// images:", "Image No.:" and "Is Image Buffer #:" from the base on.
inline constexpr int kIoAlignList = 11631, kIoPassFailList = 11641;
inline constexpr int kIoListUse = 0, kIoListCountLabel = 1, kIoListCount = 2, kIoListCountSpin = 3,
                     kIoListImageLabel = 4, kIoListImage = 5, kIoListImageSpin = 6, kIoListBufferLabel = 7,
                     kIoListBuffer = 8, kIoListBufferSpin = 9;
inline constexpr int kIoDisplayResult = 11651;
// A Move or Set group: "Current Offsets", then check box and field of X,
// Y and Angle.
inline constexpr int kIoMoveGroup = 11652, kIoSetGroup = 11659;
inline constexpr int kIoCurrent = 0, kIoCheckX = 1, kIoValueX = 2, kIoCheckY = 3, kIoValueY = 4, kIoCheckAngle = 5,
                     kIoValueAngle = 6;
inline constexpr int kIoCentreMode = 11666;  // + mode 0-2
inline constexpr int kIoUserXLabel = 11669, kIoUserX = 11670, kIoUserYLabel = 11671, kIoUserY = 11672,
                     kIoCurrentLocation = 11673;
inline constexpr int kIoRegistrationButton = 11674, kIoOutputButton = 11675, kIoOutputEdges = 11676,
                     kIoModifyPassFailButton = 11677;
inline constexpr int kIoPositionOutput = 11678;  // + output 0-2
inline constexpr int kIoToleranceGroup = 11681, kIoMaxLabel = 11682, kIoMaxValue = 11683, kIoNomLabel = 11684,
                     kIoNomValue = 11685, kIoMinLabel = 11686, kIoMinValue = 11687;

// "Image Overlay - Auto Align Additional Settings".
inline constexpr int kIoTurnPart = 11708, kIoTurnReverse = 11709, kIoAlignReset = 11710;

// "Image Overlay - Output Auto-Pass/Fail Entities Edges Settings".
inline constexpr int kIoEdgesOutput = 11720, kIoEdgesFileLabel = 11721, kIoEdgesFile = 11722, kIoEdgesBrowse = 11723,
                     kIoEdgesUseVariable = 11724, kIoEdgesVariable = 11725, kIoEdgesVariableSpin = 11726,
                     kIoEdgesAppendTime = 11727, kIoEdgesReset = 11728, kIoEdgesHelp = 11729;

// "Modify Auto Pass/Fail Settings".
inline constexpr int kIoSetThreshold = 11730, kIoThresholdLabel = 11731, kIoThreshold = 11732,
                     kIoThresholdSpin = 11733, kIoSetRange = 11734, kIoRangeLabel = 11735, kIoRange = 11736,
                     kIoPassFailReset = 11737;

}  // namespace app
