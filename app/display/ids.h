// Command ids of the image display, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdFullScreen = 396;  // View > Full screen
inline constexpr unsigned kCmdImageDisplaySettings = 408;  // Settings > Image display settings...

}  // namespace app
