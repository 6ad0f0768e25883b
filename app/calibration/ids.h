// Command ids of optical and LASER calibration, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdOpticalCalibration = 14703;
inline constexpr unsigned kCmdLaserHorizontal = 14704;
inline constexpr unsigned kCmdLaserVertical = 14705;
inline constexpr unsigned kCmdLaserAngleCorrection = 14713;

}  // namespace app
