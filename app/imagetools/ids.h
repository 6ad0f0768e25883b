// Command ids of the image inspection tools, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdPrintImage = 230;  // File > Print image...
inline constexpr unsigned kCmdFlipTopToBottom = 362;
inline constexpr unsigned kCmdFlipLeftToRight = 363;
inline constexpr unsigned kCmdRotateClockwise = 364;
inline constexpr unsigned kCmdRotateCounterClockwise = 365;
inline constexpr unsigned kCmdRotateArbitrary = 366;
inline constexpr unsigned kCmdResizeImage = 391;
inline constexpr unsigned kCmdCutout = 392;
inline constexpr unsigned kCmdMagnify = 395;  // View > Magnify
inline constexpr unsigned kCmdPixelViewer = 3690;
inline constexpr unsigned kCmdHorizontalProfile = 3693;
inline constexpr unsigned kCmdVerticalProfile = 3694;

}  // namespace app
