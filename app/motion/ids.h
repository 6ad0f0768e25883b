// Command ids of motion control and motorized optics, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdMotionSettings = 4977;  // Settings > Motion control settings...
inline constexpr unsigned kCmdParcentrality = 14770;
inline constexpr unsigned kCmdZoomFocus = 3800;
inline constexpr unsigned kCmdMultiMag = 11300;
inline constexpr unsigned kCmdStageMap2D = 11360;
inline constexpr unsigned kCmdMotionControl = 5038;
inline constexpr unsigned kCmdMotionToolbox = 10600;

// "Select Axis Sequence:": the label and the list of row r (0-19) are
// base + r.
inline constexpr int kSequenceRowLabelBase = 5700;
inline constexpr int kSequenceAxisListBase = 5720;
inline constexpr int kSequenceReverse = 5740;
inline constexpr int kSequenceHelp = 5741;

// "Enable / Disable Limits": the check box of axis a (0-19) is base + a.
inline constexpr int kLimitsAxisBoxBase = 5750;
inline constexpr int kLimitsHelp = 5770;

// "Motion Control Settings" and its "Overlay Tracking Setup".
inline constexpr const char* kMotionConfigDialog = "MotionControlConfigDialogBox";
inline constexpr const char* kOverlayTrackingDialog = "MotionControlConfig_OverlayTrackingDialogBox";
enum MotionConfigControl : int {
  kMcHardwarePresent = 6100,
  kMcMotorController,
  kMcAmp,  // the controller radios, in this order
  kMcBrisk,
  kMcLudl,
  kMcGalil,
  kMcGenericRs232,
  kMcNoController,
  kMcComPortLabel,
  kMcComPort,
  kMcEthernet,
  kMcEmergencyStop,
  kMcNormallyOpen,
  kMcNormallyClosed,
  kMcEncoderBoard,
  kMcPciQuad04,
  kMcUsbQuad08,
  kMcBuiltInEncoder,
  kMcBoardNumber,
  kMcBoardNumberSpin,
  kMcAxisCount,
  kMcAxisCountSpin,
  kMcOverlayTracking,
  kMcAxisNumber,
  kMcAxisNumberSpin,
  kMcAxisName,
  kMcLinear,
  kMcRotary,
  kMcMotorized,
  kMcDriveIp,
  kMcDualLimit,
  kMcSingleLimit,
  kMcNoLimit,
  kMcLimitVelocity,
  kMcMaxVelocity,
  kMcHomePositive,
  kMcHomeNegative,
  kMcHomeNotApplicable,
  kMcTpi,
  kMcMotorForward,
  kMcMotorReverse,
  kMcCanAutoFocus,
  kMcDcMotor,
  kMcDcForward,
  kMcDcForwardSpin,
  kMcDcReverse,
  kMcDcReverseSpin,
  kMcVelocityControl,
  kMcVelocityChannel,
  kMcVelocityChannelSpin,
  kMcHasEncoder,
  kMcEncoderResolution,
  kMcEncoderForward,
  kMcEncoderReverse,
  kMcEncoderChannel,
  kMcEncoderChannelSpin,
  kMcTrackingXLabel,
  kMcTrackingX,
  kMcTrackingYLabel,
  kMcTrackingY,
  kMcTrackingReset,
};

// The Motion Control window's menus: "Coordinate System" item n (0-19) is
// the base + n; "Command" > "&Skew..." and "&Un-Skew".
inline constexpr unsigned kCmdCoordinateSystemBase = 5160;
inline constexpr unsigned kCmdSkew = 5570;
inline constexpr unsigned kCmdUnskew = 5571;

// "Establish the part's skew...".
inline constexpr const char* kSkewDialog = "MotionControl_SkewCorrectionDialogBox";
inline constexpr int kSkewMark = 5580, kSkewPrompt = 5581, kSkewHelp = 3290;

// "Edit Coordinate System Names".
inline constexpr const char* kCoordinateNamesDialog = "MotionControl_EditSystemCoordinatesNamesDialogBox";
inline constexpr int kCsNamesNumber = 5183, kCsNamesNumberSpin = 5184, kCsNamesName = 5186, kCsNamesReset = 3310,
                     kCsNamesHelp = 3290;

}  // namespace app
