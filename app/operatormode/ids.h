// Command ids of operator mode, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdOperatorModeSetup = 15002;  // Security > Setup Operator Mode

}  // namespace app
