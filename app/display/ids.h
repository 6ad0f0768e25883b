// Command ids of the image display, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdFullScreen = 396;  // View > Full screen
inline constexpr unsigned kCmdImageDisplaySettings = 408;  // Settings > Image display settings...


// "ImageDisplaySettingsDialogBox": the five reductions, full to fifth.
inline constexpr const char* kImageDisplaySettingsDialog = "ImageDisplaySettingsDialogBox";
inline constexpr int kDisplayResolutionGroup = 496;
inline constexpr int kDisplayFull = 497;
inline constexpr int kDisplayFifth = 501;
inline constexpr int kDisplayHelp = 3290;

}  // namespace app
