// The variables' command ids, their table windows' classes, menus and
// control ids, and the setup dialog's, with the numbers the menus and files
// use.
#pragma once

namespace app {

inline constexpr unsigned kCmdNumericalVariables = 3305;
inline constexpr unsigned kCmdStringVariables = 3306;

// The variables' table windows: numerical ids first, string ids second.
inline constexpr const char* kNumericalVariablesClass = "NumericalVariableWindowClass";
inline constexpr const char* kStringVariablesClass = "StringVariableWindowClass";
inline constexpr const char* kNumericalVariablesMenu = "NumericalVariableTableMenu";
inline constexpr const char* kStringVariablesMenu = "StringVariableTableMenu";
inline constexpr unsigned kVarNumRefresh = 10393;  // rewrite every cell from the variables
inline constexpr unsigned kVarStrRefresh = 10394;
inline constexpr unsigned kVarNumClose = 10395;
inline constexpr unsigned kVarStrClose = 10396;
inline constexpr unsigned kVarNumClearAll = 10397;
inline constexpr unsigned kVarStrClearAll = 10398;
inline constexpr unsigned kVarTableHelp = 9;
inline constexpr unsigned kVarNumLabelFirst = 10400;  // 20 number labels each
inline constexpr unsigned kVarStrLabelFirst = 10420;
inline constexpr unsigned kVarNumCellFirst = 10440;  // 20 edit cells each
inline constexpr unsigned kVarStrCellFirst = 10460;
inline constexpr unsigned kVarNumHeader = 21136;
inline constexpr unsigned kVarStrHeader = 21135;
inline constexpr unsigned kVarNumSaveAs = 16186;
inline constexpr unsigned kVarNumPrint = 16187;
inline constexpr unsigned kVarNumLoad = 16188;
inline constexpr unsigned kVarStrLoad = 16189;
inline constexpr unsigned kVarStrSaveAs = 16192;
inline constexpr unsigned kVarStrPrint = 16193;
inline constexpr unsigned kVarNumSettings = 10480;

// "Numerical Variables : Settings".
inline constexpr const char* kVariablesSetupDialog = "Variables_SetupNumericalDialog";
inline constexpr int kVarSetupInteger = 10481;
inline constexpr int kVarSetupReal = 10482;
inline constexpr int kVarSetupNumber = 10483;
inline constexpr int kVarSetupNumberSpin = 10484;
inline constexpr int kVarSetupKindLabel = 10485;
inline constexpr int kVarSetupNumberLabel = 10486;
inline constexpr int kVarSetupDigitsLabel = 10487;
inline constexpr int kVarSetupDigits = 10488;
inline constexpr int kVarSetupDigitsSpin = 10489;

}  // namespace app
