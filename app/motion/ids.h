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

// The Zoom & Focus window's position read-outs.
inline constexpr int kZfZoomReadout = 3848;
inline constexpr int kZfFocusReadout = 3849;
// "Lens Calibration": the number of calibration points and its arrows.
inline constexpr int kZfCalibrationPoints = 3861;
inline constexpr int kZfCalibrationPointsSpin = 3862;

// "Select Axis Sequence:": the label and the list of row r (0-19) are
// base + r.
inline constexpr int kSequenceRowLabelBase = 5700;
inline constexpr int kSequenceAxisListBase = 5720;
inline constexpr int kSequenceReverse = 5740;
inline constexpr int kSequenceHelp = 5741;

// "Enable / Disable Limits": the check box of axis a (0-19) is base + a.
inline constexpr int kLimitsAxisBoxBase = 5750;
inline constexpr int kLimitsHelp = 5770;

// "Motion Control Settings" (Settings > Motion control settings...), the
// modeless editor of the motion settings.
inline constexpr const char* kMotionSettingsDialog = "MotionControlSettingsDialogBox";
enum MotionSettingsControl : int {
  kMsReset = 3310,
  kMsAlwaysRetract = 49004,
  kMsRetractionSettings = 49005,
  kMsMoveInSequence = 4993,
  kMsApplyConditions = 4994,
  kMsSetupConditions = 4995,
  kMsRefreshPeriod = 4996,
  kMsIterations = 4978,
  kMsAxisNumber = 4997,
  kMsAxisNumberSpin = 4998,
  kMsAxisName = 4999,
  kMsJogGroup = 4986,
  kMsJogSlow = 4987,
  kMsJogMedium = 4988,
  kMsJogFast = 4989,
  kMsPolarityGroup = 14957,
  kMsPolarityForward = 14958,
  kMsPolarityReverse = 14959,
  kMsVelocityLabel = 5000,
  kMsVelocity = 5001,
  kMsAcceleration = 5002,
  kMsDeceleration = 5003,
  kMsConvergence = 5004,
  kMsConvergenceUnit = 5005,
  kMsInitialVelocityLabel = 5006,
  kMsInitialVelocity = 5007,
  kMsRampUpLabel = 5008,
  kMsRampUp = 5009,
  kMsRampUpSpin = 5010,
  kMsRampDownLabel = 5011,
  kMsRampDown = 5012,
  kMsRampDownSpin = 5013,
  kMsHoldCurrent = 5014,
  kMsRunCurrent = 5015,
  kMsAutoFocusGroup = 5016,
  kMsRoiLeftLabel = 5017,  // the region: label, field, up-down per side
  kMsRoiLeft = 5018,
  kMsRoiLeftSpin = 5019,
  kMsRoiRightLabel = 5020,
  kMsRoiRight = 5021,
  kMsRoiRightSpin = 5022,
  kMsRoiBottomLabel = 5023,
  kMsRoiBottom = 5024,
  kMsRoiBottomSpin = 5025,
  kMsRoiTopLabel = 5026,
  kMsRoiTop = 5027,
  kMsRoiTopSpin = 5028,
  kMsRoiSet = 5029,
  kMsRangeLabel = 5030,
  kMsRange = 5031,
  kMsRangeUnit = 5032,
  kMsRoiLabel = 5033,
  kMsAutoFocusVelocityLabel = 5034,
  kMsAutoFocusVelocity = 5035,
  kMsAutoFocusVelocityUnit = 5036,
  kMsRoiAtRuntime = 5037,
  kMsAbsoluteTargets = 5096,
  kMsIncrementalTargets = 5097,
  kMsJoystickGroup = 4981,
  kMsStartThresholdLabel = 4982,
  kMsStartThreshold = 4983,
  kMsStopThresholdLabel = 4984,
  kMsStopThreshold = 4985,
};

// "Setup Axis Movement Conditions" and "Setup Axis Retraction Parameters",
// opened from the motion settings.
inline constexpr const char* kMovementConditionsDialog = "MotionControlSettingsSetupMotionConditionsDialogBox";
enum MovementConditionsControl : int {
  kMcoCount = 5400,
  kMcoCountSpin,
  kMcoCondition,
  kMcoConditionSpin,
  kMcoAppliesTo,
  kMcoAppliesToSpin,
  kMcoTestedAxis,
  kMcoTestedAxisSpin,
  kMcoMaximumLabel,
  kMcoMaximum,
  kMcoMinimumLabel,
  kMcoMinimum,
  kMcoRemoveAll,
  kMcoHelp,
};
inline constexpr const char* kRetractionDialog = "MotionControlSetupSingleAxisRetractionParamsDialogBox";
enum RetractionControl : int {
  kRetAxisNumber = 5430,
  kRetAxisNumberSpin,
  kRetAxisName,
  kRetPositionLabel,
  kRetPosition,
  kRetHelp,
};

// "5-Axis Transforms Settings" (the Motion Control window's "&5-Axis
// Transforms Settings..."). Each polarity pair is Forward then Reverse.
inline constexpr const char* kFiveAxisDialog = "MotionControl_5AxisTransforms_SettingsDialogBox";
enum FiveAxisControl : int {
  kFaMachineGroup = 6200,
  kFaChuckLabel,
  kFaChuck,
  kFaCorrectionsOn,
  kFaCorrectionsManual,
  kFaTransformsGroup,
  kFaTransformsOn,
  kFaFixtureLabel,
  kFaFixture,
  kFaYPolarityLabel,
  kFaYForward,
  kFaYReverse,
  kFaZPolarityLabel,
  kFaZForward,
  kFaZReverse,
  kFaApplyToPart,
  kFaTransformsManual,
  kFaCorGroup,
  kFaCorOn,
  kFaCorLabel,
  kFaCorXLabel,
  kFaCorX,
  kFaCorYLabel,
  kFaCorY,
  kFaCorManual,
  kFaReverseXY,
  kFaReverseYX,
};

// "Motion Control Startup Settings" (the Motion Control window's
// "&Startup"): the box of axis a (2-19, counted from 0) is base + a.
inline constexpr const char* kStartupSettingsDialog = "MotionControlStartupSettingsDialogBox";
enum StartupSettingsControl : int {
  kSsWarn = 5860,
  kSsCustomize,
  kSsMessage,
  kSsRetract,
  kSsCountLabel,
  kSsCount,
  kSsCountSpin,
  kSsEntryLabel,
  kSsEntry,
  kSsEntrySpin,
  kSsAxisLabel,
  kSsAxis,
  kSsAxisSpin,
  kSsPositive,
  kSsNegative,
  kSsReturn,
  kSsTogetherLabel,
  kSsSimultaneously,
  kSsOneAtATime,
  kSsUseToolbox,
  kSsButtonLabel,
  kSsButton,
  kSsButtonSpin,
  kSsMotorErrors,
  kSsAxisLock,
  kSsHomeOther,
  kSsReset,
  kSsHelp,
};
inline constexpr int kSsHomeAxisBoxBase = 5900;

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

// What the Motion Control window's buttons and its two menus
// ("MotionControlMenu" and "MotionControlFloatingPopupMenu") command. Ids
// of a row of axis a (0-19) are the base + a.
inline constexpr const char* kMotionControlMenu = "MotionControlMenu";
inline constexpr const char* kMotionControlFloatingMenu = "MotionControlFloatingPopupMenu";
inline constexpr unsigned kCmdWinClose = 5290, kCmdWinHelp = 5291, kCmdWinStopAll = 5292, kCmdWinGoAll = 5293,
                          kCmdWinSetZero = 5295, kCmdWinSet = 5296, kCmdWinOutput = 5297;
inline constexpr unsigned kCmdWinZeroAxisBase = 5300;  // the row's letter button
inline constexpr unsigned kCmdWinHomeAll = 5380, kCmdWinContinuous = 5383, kCmdWinPointToPoint = 5384;
inline constexpr unsigned kCmdWinSlow = 5388, kCmdWinMedium = 5389, kCmdWinFast = 5390;
inline constexpr unsigned kCmdWinPlusBase = 5391, kCmdWinMinusBase = 5411, kCmdWinGoBase = 5431;
inline constexpr unsigned kCmdWinForwardBase = 5200, kCmdWinReverseBase = 5220, kCmdWinStopBase = 5240;
inline constexpr unsigned kCmdWinFocusBase = 5520;
inline constexpr unsigned kCmdWinLockBase = 5780, kCmdWinLockColumnBase = 5800;  // the two lock boxes of a row
inline constexpr unsigned kCmdWinStandard = 4979, kCmdWinExpanded = 4980, kCmdWinLockSettings = 5778;
inline constexpr unsigned kCmdWinFiveAxisTransforms = 15960, kCmdWinCorrectionCoefficients = 15990;
inline constexpr unsigned kCmdWinUnits = 14707, kCmdWinFovZeroOffsets = 14706, kCmdWinStartup = 5730;
inline constexpr unsigned kCmdWinEditSystemNames = 5180;
inline constexpr unsigned kCmdWinZeroOnCenter = 5572, kCmdWinLec = 5577, kCmdWinSquareness = 5578;
inline constexpr unsigned kCmdWinLimits = 14935, kCmdWinDiagnostics = 14971;
inline constexpr unsigned kCmdWinHelpItem = 3290, kCmdWinHowToUseHelp = 3291, kCmdWinAbout = 3292;

// The 2D XY stage map's homing: the start-up warning, and "2D XY Stage
// Mapping Control" (command 11360).
inline constexpr const char* kStageMapWarningDialog = "MotionControl_2DXYStageMapping_StartupWarning_DialogBox";
inline constexpr int kStageMapWarningText = 20010;
inline constexpr const char* kStageMapControlDialog = "MotionControl_2DXYStageMapping_UIControl_DialogBox";
enum StageMapControl : int {
  kSmClose = 11361,
  kSmDisable = 11362,
  kSmReactivate = 11363,
  kSmLoad = 11364,
  kSmMapText = 11365,
  kSmHomeXY = 11366,
  kSmHomeXYAndReturn = 11367,
  kSmHomingText = 11368,
};

// "Stage Moving", the window of a long start-up move (Cancel is 2).
inline constexpr const char* kMoveProgressDialog = "MotionControl_MoveProgress_DialogBox";
inline constexpr int kMoveProgressText = 20011, kMoveProgressElapsed = 20012;

// "Set current position": the label and field of axis a are base + a.
inline constexpr const char* kSetPositionDialog = "MotionControl_SetDialogBox";
inline constexpr int kSetLabelBase = 5472, kSetFieldBase = 5492, kSetHelp = 3290;

// Zero on centre point: the crosshair question and the marking dialog.
inline constexpr const char* kCrosshairQuestionDialog = "MotionControl_ZeroOnCenterPointSetOverlayDialogBox";
inline constexpr const char* kZeroOnCenterDialog = "MotionControl_ZeroOnCenterPointDialogBox";
inline constexpr int kZeroOnCenterPrompt = 5575, kZeroOnCenterMark = 5576, kZeroOnCenterHelp = 3290;

// The Motion Control window ("MotionControlWindowClass", "Motion control").
// Row controls of row k (1-20, axis k-1) are base + k.
inline constexpr const char* kMotionControlWindowClass = "MotionControlWindowClass";
inline constexpr unsigned kMcwForwardBase = 5199,
                          kMcwReverseBase = 5219,
                          kMcwStopBase = 5239,
                          kMcwLetterBase = 5269,
                          kMcwPositionGroup = 5294,
                          kMcwRowButtonBase = 5299,
                          kMcwPositionBase = 5319,
                          kMcwContinuousGroup = 5385,
                          kMcwPointGroup = 5386,
                          kMcwMoveGroup = 5387,
                          kMcwPlusBase = 5390,
                          kMcwMinusBase = 5410,
                          kMcwGoBase = 5430,
                          kMcwGoToGroup = 5451,
                          kMcwTargetBase = 5451,
                          kMcwFocusBase = 5519,
                          kMcwContinuousLockBase = 5779,
                          kMcwPointLockBase = 5799,
                          kMcwLockLabel = 5820;

// "Motion Control: Toggle Switch Controller" (start-up, when "qnZoZuza.tsc"
// is missing).
inline constexpr const char* kToggleSwitchDialog = "GetToggleSwitchConfigInfoDialogBox";
inline constexpr int kTsPresent = 10100, kTsBaseLabel = 10101, kTsBase = 10102, kTsBaseSpin = 10103,
                     kTsPauseResume = 10104;

// "Motorized optics" (start-up, when "qnZoZuza.mo" is missing or refused).
inline constexpr const char* kOpticsConfigDialog = "MotorizedOptics_ConfigDialogBox";
enum OpticsConfigControl : int {
  kOcYes = 3701,
  kOcNo = 3702,
  kOcControllerGroup = 3807,
  kOcEncodedServo = 3808,
  kOcBriskStepper = 3809,
  kOcHm100 = 3810,
  kOcPortList = 3813,
  kOcPortLabel = 3814,
  kOcLimitLabel = 3910,
  kOcSingleLimit = 3911,
  kOcDoubleLimit = 3912,
  kOcPolarityLabel = 3913,
  kOcForward = 3914,
  kOcReverse = 3915,
};

// The Zoom & Focus window: its class, menu, controls and dialogs.
inline constexpr const char* kZoomFocusClass = "ZoomFocusLightingWindowClass";
inline constexpr const char* kZoomFocusMenu = "MotorizedOptics_EncodedServo_Menu";
inline constexpr const char* kZoomFocusGotoDialog = "ZoomAndFocusGotoDialogBox";
inline constexpr const char* kZoomFocusSettingsDialog = "ZoomAndFocusSettingsDialogBox";
inline constexpr const char* kZoomFocusOptionsDialog = "ZoomAndFocusOptionsDialogBox";
enum ZoomFocusControl : int {
  kZfExit = 200,
  kZfSettings = 3801,
  kZfZoomVelocityLabel = 3802,
  kZfFocusVelocityLabel = 3803,
  kZfZoomVelocity = 3804,
  kZfFocusVelocity = 3805,
  kZfZoomIn = 3815,
  kZfZoomOut = 3816,
  kZfFocusUp = 3817,
  kZfFocusDown = 3818,
  kZfClose = 3831,
  kZfHelpButton = 3832,
  kZfOpticalCalibration = 3847,
  // 3848, 3849: the read-outs, kZfZoomReadout and kZfFocusReadout above.
  kZfGoTo = 3850,
  kZfGoToZoomLabel = 3851,
  kZfGoToZoom = 3852,
  kZfGoToFocusLabel = 3853,
  kZfGoToFocus = 3854,
  kZfHome = 3855,
  kZfPreset20 = 3856,  // 3856-3860: 20 %, 40 %, ... 100 %
  kZfPreset100 = 3860,
  kZfOptions = 3863,
  kZfStartFromHome = 3864,
  kZfSetInitial = 3865,
  kZfInitialZoomLabel = 3866,
  kZfInitialZoom = 3867,
  kZfInitialFocusLabel = 3868,
  kZfInitialFocus = 3869,
  kZfZoomHomingBack = 3870,  // 3870-3872: homing backward, homing forward, far limit backward
  kZfFocusHomingBack = 3873,  // 3873-3875
  kZfLowestZoom = 3876,
  kZfHighestZoom = 3877,
  kZfLowestFocus = 3878,
  kZfHighestFocus = 3879,
  kZfLowestZoomLabel = 3880,  // 3880-3883: the labels of 3876-3879
  kZfHelp = 3290,
  kZfHowToUseHelp = 3291,
  kZfAbout = 3292,
  kZfReset = 3310,
};

// "Setup the Parcentrality Correction" (command 14770): the controls' ids
// are their command numbers; the pattern's and the search area's edits and
// arrows run left, right, bottom, top from their bases.
inline constexpr int kPcEnable = 14812, kPcMagnificationLabel = 14804, kPcMagnificationList = 14805,
                     kPcDefineGroup = 14806, kPcPatternGroup = 14807, kPcPatternLabelBase = 14772,
                     kPcPatternEditBase = 14776, kPcPatternSpinBase = 14780, kPcPatternSet = 14784,
                     kPcSearchGroup = 14808, kPcSearchLabelBase = 14786, kPcSearchEditBase = 14790,
                     kPcSearchSpinBase = 14794, kPcSearchSet = 14798, kPcUseExisting = 14785,
                     kPcParametersGroup = 14809, kPcThresholdLabel = 14810, kPcThreshold = 14799,
                     kPcDirect = 14800, kPcAverageNormalized = 14801, kPcDecimationLabel = 14811,
                     kPcDecimation = 14802, kPcDecimationSpin = 14803, kPcHelp = 3290, kPcRecord = 14813,
                     kPcDefaults = 3302;

}  // namespace app

// "Part Reorientation: Correction Coefficients" and its multipliers dialog.
namespace app {
inline constexpr const char* kReorientationClass = "MotionControlPartReorientationDisplayCoefficientsClass";
inline constexpr const char* kReorientationTitle = "Part Reorientation: Correction Coefficients";
inline constexpr const char* kReorientationMenu = "MotionControPartReorientationDisplayCoefficientsMenu";
inline constexpr const char* kReorientationMultipliersDialog =
    "MotionControPartReorientationDisplayCoefficients_SettingsDialogBox";
inline constexpr unsigned kReoSettings = 16286, kReoClose = 16288, kReoHelp = 16289, kReoEnabled = 16290;
// Label and value of row r (Dx, Dy, Dz, Rx, Ry, Rz) are kReoRowLabel + 2r and kReoRowValue + 2r.
inline constexpr unsigned kReoRowLabel = 16291, kReoRowValue = 16292, kReoSchemeLabel = 16303, kReoScheme = 16304;
inline constexpr int kReoMultiplierFirst = 16390, kReoMultiplierReset = 3310, kReoMultiplierHelp = 3290;
}  // namespace app
