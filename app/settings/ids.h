// Command ids of the settings commands, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdUiCustomisation = 11000;  // Customize > User interface...
inline constexpr unsigned kCmdUnits = 14707;  // Settings > Units...
inline constexpr unsigned kCmdSnapMode = 890;
inline constexpr unsigned kCmdGeneralPreferences = 411;

}  // namespace app
