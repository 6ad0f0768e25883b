// Command ids of acquisition, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdHardwareInfo = 398;  // View > Acquisition hardware info...
inline constexpr unsigned kCmdProcessorInfo = 14310;  // View > Processor info...
inline constexpr unsigned kCmdFirstCamera = 6490;  // Settings > Select camera > Camera #n
inline constexpr unsigned kCmdLastCamera = 6498;
inline constexpr unsigned kCmdDeviceProperties = 400;
inline constexpr unsigned kCmdDeviceFormat = 401;
inline constexpr unsigned kCmdCaptureSettings = 405;
inline constexpr unsigned kCmdGrabSingleImage = 14702;  // Command > Grab Single Image
inline constexpr unsigned kCmdLiveVideo = 14708;  // Command > Live Video
inline constexpr unsigned kCmdFirstCrossbarInput = 11200;  // the crossbar inputs
inline constexpr unsigned kCmdLastCrossbarInput = 11206;

}  // namespace app
