// Test controls of the PIXCI library simulator, and the synthetic frames it
// produces. Tests resolve the XclibSim_* procedures from the loaded
// library, the same one the driver binds.
#pragma once

#include <cstdint>

namespace xclibsim {

// Frame buffer b, pixel (x, y) of the full frame, y from the top: blue,
// green, red of a colour camera; a grey camera gives Grey().
inline uint8_t Blue(long b, int x, int y) { return static_cast<uint8_t>(x + 7 * b + y / 8); }
inline uint8_t Green(long, int, int y) { return static_cast<uint8_t>(y); }
inline uint8_t Red(long b, int x, int y) { return static_cast<uint8_t>(x * y + b); }
inline uint8_t Grey(long b, int x, int y) { return static_cast<uint8_t>(3 * x + y + 11 * b); }

// Values the simulated camera reports.
constexpr int32_t kClockFrequency = 40000;  // pixel clock 40 = frequency / divisor
constexpr int32_t kClockDivisor = 1000;

}  // namespace xclibsim

extern "C" {
// Frame size and colour dimension (1 grey, 3 colour) the next open reports.
using XclibSimConfigureProc = void (*)(int width, int height, int colorDims);
// 1: captured buffers change only by XclibSimCaptureNext; 0: every 10 ms.
using XclibSimSetManualCaptureProc = void (*)(int manual);
using XclibSimCaptureNextProc = void (*)();
// The unit map of the last call that passed one, the buffers of the last
// live start (0 for a single-buffer start's second buffer), the format file
// of the last open ("" without one), the trigger mode set (1 free run, 4
// triggered; 'f' or 'c' for a SILICON VIDEO camera).
using XclibSimLastUnitMapProc = int (*)();
using XclibSimLastLiveBuffersProc = void (*)(long* first, long* second);
using XclibSimOpenedFormatFileProc = const char* (*)();
using XclibSimTriggerModeProc = int (*)();
using XclibSimIsLiveProc = int (*)();
// The camera-control calls and snaps received, one line each and in order:
// "pxd_SILICONVIDEO_setVideoAndTriggerMode c" (triggered) or "... f" (free
// run) for a SILICON VIDEO camera, "defineState trigger 4" (triggered) or
// "... 1" (free run) for the others, "pxd_setExsyncPrincMode M P",
// "pxd_setExsyncPrin EXPOSURE READOUT" and "pxd_doSnap BUFFER". Copies at
// most size - 1 characters and a terminating zero into out; returns the
// whole log's length. With QN_XCLIB_SIM_LOG set, each line is also appended
// to the file it names.
using XclibSimCameraLogProc = int (*)(char* out, int size);
using XclibSimClearCameraLogProc = void (*)();
}
