// Command ids of the tool presetter, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdMachineManager = 21320;  // Settings > Machine manager...
inline constexpr unsigned kCmdNewToolset = 50000;  // the presetter's New toolset button
inline constexpr unsigned kCmdRecallToolset = 52000;  // the presetter's Recall toolset button

}  // namespace app
