// Command ids of the setup files, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdOpenSetup = 220;  // File > Setup > Open...
inline constexpr unsigned kCmdSaveSetupAs = 221;  // File > Setup > Save as...

}  // namespace app
