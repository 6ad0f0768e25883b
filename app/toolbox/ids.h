// Command ids of the Program Toolbox, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdProgramToolbox = 14712;  // Command > Program Toolbox...
inline constexpr unsigned kCmdCloseProgramToolbox = 905;  // the toolbox's own close command

}  // namespace app

namespace app {

// Dialog templates of the runtime and their controls.
inline constexpr const char* kRunToDialog = "ProgramToolboxRunToDialogBox";
inline constexpr int kRunToLine = 16380;
inline constexpr int kRunToSpin = 16381;
inline constexpr int kRunToHelp = 9;

inline constexpr const char* kRegistrationDialog = "RegistrationDialogBox";
inline constexpr int kRegNone = 8500;
inline constexpr int kRegOneDatum = 8501;
inline constexpr int kRegOneDatumNote = 8502;
inline constexpr int kRegOneDatumLabel = 8503, kRegOneDatumField = 8504, kRegOneDatumSpin = 8505;
inline constexpr int kRegRotated = 8511;
inline constexpr int kRegRotatedNote = 8512;
inline constexpr int kRegRotatedLabel = 8513, kRegRotatedField = 8514, kRegRotatedSpin = 8515;
inline constexpr int kRegTwoDatums = 8526;
inline constexpr int kRegTwoDatumsNote = 8527;
inline constexpr int kRegDatum1Label = 8528, kRegDatum1Field = 8529, kRegDatum1Spin = 8530;
inline constexpr int kRegDatum2Label = 8531, kRegDatum2Field = 8532, kRegDatum2Spin = 8533;

}  // namespace app
