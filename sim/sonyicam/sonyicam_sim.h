// Test controls of the Sony smart-camera library simulator
// (libSonyICamDrv.so): the grey frames it delivers and the switches and
// records tests steer and read it through.
#pragma once

#include <cstdint>

namespace sicdsim {

// Frame n, pixel (x, y) counted from the top.
inline uint8_t Grey(long n, int x, int y) { return static_cast<uint8_t>(x + 3 * y + 11 * n); }

}  // namespace sicdsim

extern "C" {
// Back to a fresh load: a closed 640 x 480 camera, a triggered grab that finishes
// 10 ms after its trigger, every setting 0, nothing refused, an empty call
// log. The frame number keeps counting.
using SicdSimResetProc = void (*)();
using SicdSimSetSizeProc = void (*)(int width, int height);
// Milliseconds from the software trigger until "SICD_IsGrabFinished"
// answers 1; -1: never.
using SicdSimSetGrabTimeProc = void (*)(int milliseconds);
// The procedure (full name, e.g. "SICD_Set_CDSGain") answers `result` from
// now on and does nothing else; an empty name ends every refusal.
using SicdSimRefuseProc = void (*)(const char* procedure, int result);
// Every call so far but the grab-finished asks, one line each:
// "SICD_Set_VPScan 0 0 31". With QN_SICD_SIM_LOG set, each line is also
// appended to the file it names.
using SicdSimCallLogProc = const char* (*)();
// A setting as last set: "CDSGain", "ClampLevel", "CameraGain",
// "ShutterSpeed", "ShutterMode", "Gamma", "Threshold"; 0 for another name.
using SicdSimValueProc = int (*)(const char* name);
// The frame the last "SICD_ImgCopy" delivered.
using SicdSimFrameNumberProc = long (*)();
// 1 while the camera is open.
using SicdSimIsOpenProc = int (*)();
}
