// Test controls of the FlashPoint library simulator (libFP3D32.so): a
// simulated screen of 32-bit pixels into which the board draws its frames
// at the video window while live, and the frames it draws.
#pragma once

#include <cstdint>

namespace fpsim {

// The simulated screen; pixels outside the video window keep this value.
constexpr int kScreenWidth = 2048, kScreenHeight = 1536;
constexpr uint32_t kBackground = 0x10203040;
// Frame n, pixel (x, y) counted from the top: blue, green, red, and the
// fourth byte, which the board fills with something other than colour.
inline uint8_t Blue(long n, int x, int y) { return static_cast<uint8_t>(x + 2 * y + n); }
inline uint8_t Green(long n, int x, int y) { return static_cast<uint8_t>(3 * x + y + 5 * n); }
inline uint8_t Red(long, int x, int y) { return static_cast<uint8_t>(x ^ y); }
constexpr uint8_t kFourthByte = 0xA5;

}  // namespace fpsim

extern "C" {
// Back to a fresh load: a screen of kBackground, no video window, signal 1,
// nothing refused, an empty call log.
using FpSimResetProc = void (*)();
// A new frame, drawn into off-screen memory and, while live, at the video
// window (the board also draws one at video start and at every wait).
using FpSimNextFrameProc = void (*)();
using FpSimFrameNumberProc = long (*)();
// The procedure (without "FPV_", e.g. "VideoLive") answers `result` from
// now on ("GetMiscParm" after writing its value); an empty name ends every
// refusal.
using FpSimRefuseProc = void (*)(const char* procedure, int result);
using FpSimSetSignalProc = void (*)(int signal);
// Every call so far, one line each: "FPV_SetVideoWindow 10 20 400 300 0".
using FpSimCallLogProc = const char* (*)();
// The screen pixel at (x, y) as the board holds it (blue in the low byte);
// 0 outside the screen.
using FpSimScreenPixelProc = uint32_t (*)(int x, int y);
// Whether the board keys its overlay into the screen (key mode 0) and
// shows live video.
using FpSimOverlayProc = void (*)(int* live, int* keyMode);
}
