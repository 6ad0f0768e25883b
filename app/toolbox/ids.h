// Command ids of the Program Toolbox, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdProgramToolbox = 14712;  // Command > Program Toolbox...
inline constexpr unsigned kCmdCloseProgramToolbox = 905;  // the toolbox's own close command

}  // namespace app
