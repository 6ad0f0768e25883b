// Command ids of measurement mode, with the numbers the menus, accelerators and
// buttons use, and the control ids and templates of its dialogs.
#pragma once

namespace app {

// Gives the numbers and the template name by which measurement mode's commands and dialog controls
// are addressed. They are compile-time constants with no state behind them. A label, its edit and
// its spin, where present, have consecutive numbers in that order, such as 791, 792 and 793. The
// measurement radios run from 758 to 766 with the two-point angle apart at 784, so a first-to-last
// range over them would also take in the tolerance and confirmation controls between.
inline constexpr unsigned kCmdMeasurementSettings = 757;  // Settings > Measurement mode...
inline constexpr unsigned kCmdMeasure = 14709;  // Command > Measure

// The confirmation dialog.
inline constexpr char kConfirmDialog[] = "MEASUREMENTALLOWUSERTOCONFIRMDIALOGBOX";
inline constexpr int kConfirmDoOver = 781;
inline constexpr int kConfirmLabel = 782;
inline constexpr int kConfirmValue = 783;
inline constexpr int kMeasureHelp = 9;

// The tolerance and output group, the same ids on every page.
inline constexpr int kApplyTolerances = 767;
inline constexpr int kMaximumLabel = 768, kMaximumEdit = 769;
inline constexpr int kMinimumLabel = 770, kMinimumEdit = 771;
inline constexpr int kNominalLabel = 772, kNominalEdit = 773;
inline constexpr int kMultipleMeasurements = 774;
inline constexpr int kLeaveOnImage = 775;
inline constexpr int kAllowConfirm = 776;
inline constexpr int kSendToDataGroup = 777;
inline constexpr int kDataGroupLabel = 778, kDataGroupEdit = 779, kDataGroupSpin = 780;

// General page.
inline constexpr int kRadioPointToPoint = 758, kRadioHorizontal = 759, kRadioVertical = 760,
                     kRadioParallelLines = 761, kRadioLineWidth = 762, kRadioPointRadius = 763,
                     kRadioPointDiameter = 764, kRadioThreePointAngle = 765, kRadioFourPointAngle = 766,
                     kRadioTwoPointAngle = 784;
inline constexpr int kParametersGroup = 790, kPointsLabel = 791, kPointsEdit = 792, kPointsSpin = 793;
// The quadrant ids are consecutive, so kQuadrant0 + 2 is 16213, kQuadrant2; the rest of the group
// starts again at 16900.
inline constexpr int kAngleGroup = 16210, kQuadrant0 = 16211, kQuadrant1 = 16212, kQuadrant2 = 16213,
                     kQuadrant3 = 16214, kQuadrantLabel = 16900, kUseAngleDirection = 16901, kClockwise = 16902,
                     kCounterClockwise = 16903, kHalfAxis0 = 16904, kHalfAxis1 = 16905, kFromHorizontal = 16906,
                     kFromVertical = 16907, kBaselineLabel = 16908;
inline constexpr int kDatumsCheck = 16540, kDatumsGroup = 16541, kDatumCountLabel = 16542, kDatumCountEdit = 16543,
                     kDatumCountSpin = 16544, kDatumIndexLabel = 16545, kDatumIndexEdit = 16546,
                     kDatumIndexSpin = 16547, kDatumNumberLabel = 16548, kDatumNumberEdit = 16549,
                     kDatumNumberSpin = 16550;
// The numbers jump from 16552 to 16954, past the angle controls at 16900 to 16908, so a loop from
// kLinesGroup to kLineIndexSpin would reach those as well.
inline constexpr int kLinesGroup = 16551, kLinesCheck = 16552, kLineNumberLabel = 16954, kLineNumberEdit = 16955,
                     kLineNumberSpin = 16956, kLineCountLabel = 16957, kLineCountEdit = 16958,
                     kLineCountSpin = 16959, kLineIndexLabel = 16960, kLineIndexEdit = 16961,
                     kLineIndexSpin = 16962;

}  // namespace app
