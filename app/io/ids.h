// Command ids of hardware I/O, illumination, the timer and remote
// communication, with the numbers the menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdIllumination = 3700;  // Command > Computer-Controlled Illumination...
inline constexpr unsigned kCmdTimer = 8320;
inline constexpr unsigned kCmdRemoteCommLog = 3320;
inline constexpr unsigned kCmdTestInputs = 6600;
inline constexpr unsigned kCmdSetOutputs = 6601;
inline constexpr unsigned kCmdIoMonitoringSetup = 6603;
inline constexpr unsigned kCmdReadAnalogInputs = 6602;
inline constexpr unsigned kCmdIoQuickSwitch = 16699;  // the button column's I/O monitoring switch

}  // namespace app
