// Dialog templates of the Motion Control step and their controls.
#pragma once

namespace app {

// "Select Axes and Target Coordinates": one row of controls per axis (the
// id of axis i is the column's id + i), the operations in their code order.
inline constexpr const char* kMotionStepDialog = "ProgramToolboxMotionControlSettingsDialogBox";
// The bases of the per-axis columns are 20 apart, so up to 20 axes fit before a column runs into
// the next. The row with i = 2 has check 21002, target 21022, auto-focus 21042 and offset 21122.
inline constexpr int kMcAxisCheck = 21000;
inline constexpr int kMcTarget = 21020;
inline constexpr int kMcAutoFocus = 21040;
inline constexpr int kMcAutoFocusSettings = 21060;
inline constexpr int kMcCorner1 = 21080;
// The column keeps its full stretch of 20 numbers although just two rows use it, which leaves the
// spacing of the columns regular. A loop over the axes has to skip it for the others.
inline constexpr int kMcCorner2 = 21100;  // X and Y only
inline constexpr int kMcOffset = 21120;
// Code 0 gives 21140 and code 10 gives 21150. Because the id is derived from the code, subtracting
// the base from a command's id recovers the operation, and renumbering the codes would move the
// controls with them.
inline constexpr int kMcOperation = 21140;  // + the operation's code 0-10
// The three ids follow the order of the target, corner 1 and corner 2 columns, at 21160, 21161 and
// 21162. The offset column has no counterpart.
inline constexpr int kMcTargetCurrent = 21160;
inline constexpr int kMcCorner1Current = 21161;
inline constexpr int kMcCorner2Current = 21162;
inline constexpr int kMcPauseGroup = 21170;
inline constexpr int kMcPauseUntil = 21171;
inline constexpr int kMcPauseUntilText = 21172;
inline constexpr int kMcInsertPause = 21173;
inline constexpr int kMcPauseDurationLabel = 21174;
inline constexpr int kMcPauseDuration = 21175;
inline constexpr int kMcRegistration = 21176;
inline constexpr int kMcScanGroup = 21180;
inline constexpr int kMcOverlapLabel = 21181;
inline constexpr int kMcOverlap = 21182;
inline constexpr int kMcFovWidth = 21183;
inline constexpr int kMcFovHeight = 21184;
inline constexpr int kMcCaptureLive = 21185;
inline constexpr int kMcDisplayLive = 21186;
inline constexpr int kMcResultGroup = 21190;
inline constexpr int kMcSetResultVariable = 21191;
inline constexpr int kMcVariableLabel = 21192;
inline constexpr int kMcVariable = 21193;
inline constexpr int kMcVariableSpin = 21194;
inline constexpr int kMcSetToLabel = 21195;
inline constexpr int kMcTrue = 21196;
inline constexpr int kMcFalse = 21197;
inline constexpr int kMcDatumLabel = 21200;
inline constexpr int kMcDatum = 21201;
inline constexpr int kMcDatumSpin = 21202;
inline constexpr int kMcUpdateDatums = 21203;
inline constexpr int kMcSeriesGroup = 21210;
inline constexpr int kMcReadCoordinates = 21211;
inline constexpr int kMcUseAsBase = 21212;
inline constexpr int kMcPointCountLabel = 21213;
inline constexpr int kMcPointCount = 21214;
inline constexpr int kMcPointNumberLabel = 21215;
inline constexpr int kMcPointNumber = 21216;
// The up-down is numbered next to kMcPointNumber, 21216, and not next to kMcPointCount, 21214,
// which has no up-down id in this list.
inline constexpr int kMcPointSpin = 21217;
inline constexpr int kMcAddPoint = 21218;
inline constexpr int kMcRemovePoint = 21219;
inline constexpr int kMcLaserSettings = 21220;
inline constexpr int kMcOperationGroup = 21221;
// The four header ids keep the order of their columns: target, corner 1, corner 2, offset. The
// check and auto-focus columns have no header id.
inline constexpr int kMcTargetHeader = 21230;
inline constexpr int kMcCorner1Header = 21231;
inline constexpr int kMcCorner2Header = 21232;
inline constexpr int kMcOffsetHeader = 21233;

// "Specify the Format of the Coordinate Data File".
inline constexpr const char* kCoordinateFileDialog = "GetCoordinateDataFileParamsDialogBox";
inline constexpr int kCfHeader = 21250;
inline constexpr int kCfMetres = 21251;
inline constexpr int kCfCurrentUnits = 21252;

// "Auto-Focus Settings" of one axis.
inline constexpr const char* kAutoFocusStepDialog = "ProgramToolboxMotionControlAutoFocusSettingsDialogBox";
inline constexpr int kAfRangeLabel = 21260;
inline constexpr int kAfRange = 21261;
inline constexpr int kAfRangeUnit = 21262;
inline constexpr int kAfRoiGroup = 21263;
// Labels, edits and up-downs of the four sides are packed without gaps: 21264 to 21267, 21268 to
// 21271, 21272 to 21275. A fifth side would overlap the next block.
inline constexpr int kAfSideLabel = 21264;  // + side: left, right, bottom, top
// Side 3, the top, has its edit at 21271 and its up-down at 21275, so the distance between the two
// is 4 and not 1 as in the paired controls elsewhere.
inline constexpr int kAfSide = 21268;       // + side
inline constexpr int kAfSideSpin = 21272;   // + side
inline constexpr int kAfSet = 21276;
inline constexpr int kAfRefreshDisplay = 21277;

// "LASER Auto-Focus: Settings".
inline constexpr const char* kLaserAutoFocusDialog = "ProgramToolboxMotionControlLASERAutoFocusSettingsDialogBox";
inline constexpr int kLafAxisLabel = 21760;
inline constexpr int kLafAxis = 21761;
inline constexpr int kLafAxisSpin = 21762;
inline constexpr int kLafAxisLetter = 21763;
inline constexpr int kLafPositionGroup = 21764;
inline constexpr int kLafHorizontal = 21765;
inline constexpr int kLafVertical = 21766;
inline constexpr int kLafPolarityGroup = 21767;
inline constexpr int kLafForward = 21768;
inline constexpr int kLafReverse = 21769;
inline constexpr int kLafRangeGroup = 21770;
inline constexpr int kLafMinLabel = 21771;
inline constexpr int kLafMin = 21772;
// Minimum and maximum each take three consecutive ids for label, edit and up-down, 21771 to 21773
// and 21774 to 21776.
inline constexpr int kLafMinSpin = 21773;
inline constexpr int kLafMaxLabel = 21774;
inline constexpr int kLafMax = 21775;
inline constexpr int kLafMaxSpin = 21776;
inline constexpr int kLafRoiGroup = 21777;
// Same packed layout and side order as the kAfSide ids, shifted by 516: the top edit is 21787 here
// and 21271 there. The two dialogs have separate ids, so side code needs the base of its own
// dialog.
inline constexpr int kLafSideLabel = 21780;  // + side: left, right, bottom, top
inline constexpr int kLafSide = 21784;       // + side
inline constexpr int kLafSideSpin = 21788;   // + side
// Follows directly on the last side's up-down, 21788 + 3 = 21791, so the side blocks cannot grow
// without moving this id.
inline constexpr int kLafSet = 21792;
inline constexpr int kLafRegistration = 21793;
inline constexpr int kLafDisplayResult = 21794;
inline constexpr int kLafDelayLabel = 21795;
inline constexpr int kLafDelay = 21796;

}  // namespace app
