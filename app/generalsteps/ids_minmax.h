// Dialog names and control ids of the Min / Max Tool and Part Reorientation
// settings.
#pragma once

namespace app {

inline constexpr const char* kMinMaxDialog = "ProgramToolboxMinMaxToolSettingsDialogBox";
inline constexpr int kMmGroup = 16361, kMmGroupSpin = 16362, kMmOutput = 16366, kMmMinimum = 16364,
                     kMmMaximum = 16365, kMmMoveAxis = 16374, kMmAxisLabel = 16375, kMmAxis = 16376,
                     kMmAxisSpin = 16377, kMmDisregard = 16378;
// Labels and edits of the maximum, nominal and minimum tolerance.
inline constexpr int kMmMaxLabel = 16368, kMmMaxValue = 16369, kMmNomLabel = 16370, kMmNomValue = 16371,
                     kMmMinLabel = 16372, kMmMinValue = 16373;

inline constexpr const char* kReorientationDialog = "ProgramToolboxPartReorientationSettingsDialogBox";
// The operation radios by operation number 0-11.
inline constexpr int kPrOperation[12] = {16220, 16221, 16222, 16223, 16225, 16226,
                                         16228, 16229, 16255, 16256, 16224, 16227};
// The eight variable edits; each edit's up-down is its id + 1.
inline constexpr int kPrVariable[8] = {16232, 16235, 16238, 16241, 16244, 16247, 16250, 16253};
// Datum row r (A1 ... C1), column c (axis 1-5): kPrDatumRow[r] + c.
inline constexpr int kPrDatumRow[6] = {16311, 16317, 16323, 16329, 16335, 16341};
inline constexpr int kPrAxisLetter = 16350;  // + column
inline constexpr int kPrScheme = 16356;  // + scheme 0-3
// Offsets of Dx ... Rz (label = edit - 1), correction factors, limits
// (lower kPrLimitLower + 2i, upper + 1, label kPrLimitLabel + i).
inline constexpr int kPrOffset[6] = {20172, 20174, 20176, 20178, 20180, 20182};
inline constexpr int kPrFactor = 20191;  // + coefficient
inline constexpr int kPrLimitLower = 16259, kPrLimitLabel = 16271;

}  // namespace app
