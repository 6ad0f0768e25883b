// Command ids of the CAD overlay, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdLiveImageOverlay = 502;  // Settings > Live image overlay...
inline constexpr unsigned kCmdOverlayToolbox = 3600;  // Tools > Overlay Toolbox...
inline constexpr unsigned kCmdOverlayOutput = 9109;  // the overlay translation window's Output button

}  // namespace app
