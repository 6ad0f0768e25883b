// Command ids of distortion and dead-pixel correction and the focus meter, with
// the numbers the menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdRadialDistortion = 11050;
inline constexpr unsigned kCmdNonUniformDistortion = 11060;
inline constexpr unsigned kCmdUniversalNonUniform = 11090;
inline constexpr unsigned kCmdDistortionRefresh = 11059;
inline constexpr unsigned kCmdDeadPixelCorrection = 750;
inline constexpr unsigned kCmdFocusMeter = 6500;  // Tools > Focus meter...

}  // namespace app
