// Command ids of measurement mode, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdMeasurementSettings = 757;  // Settings > Measurement mode...
inline constexpr unsigned kCmdMeasure = 14709;  // Command > Measure

}  // namespace app
