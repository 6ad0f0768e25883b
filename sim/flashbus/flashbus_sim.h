// Test controls of the FlashBus and Xpress library simulators, and the
// synthetic frames they write. Each simulated library (libFBUS32.so,
// libFBUSMX.so, libFBSPECTRIM.so, libXPRESS.so) has its own board and its own controls, all
// named FbSim*; tests resolve them from the loaded library, the same one
// the image library binds.
#pragma once

#include <cstdint>

namespace fbsim {

// Frame n, pixel (x, y) counted from the top: blue, green, red; the 16-bit
// sample of MX's 16-bit mode.
inline uint8_t Blue(long n, int x, int) { return static_cast<uint8_t>(x + n); }
inline uint8_t Green(long, int, int y) { return static_cast<uint8_t>(y); }
inline uint8_t Red(long n, int x, int y) { return static_cast<uint8_t>((x ^ y) + 3 * n); }
inline uint16_t Sample(long n, int x, int y) { return static_cast<uint16_t>((3 * x + 5 * y + n) & 0x3FF); }

}  // namespace fbsim

extern "C" {
// Back to the board of a fresh load: record 640 x 480 with word 44 = 1,
// packed rows (FBUS32, XPRESS) or rows padded to 4 bytes (FBUSMX), signal
// 1, frames written every 20 ms while video runs, nothing refused, an
// empty call log.
using FbSimResetProc = void (*)();
// 1: frames change only at the board's own calls and FbSimNextFrame.
using FbSimSetManualProc = void (*)(int manual);
using FbSimNextFrameProc = void (*)();
using FbSimFrameNumberProc = long (*)();
// The video-configuration record's words at bytes 6, 8 and 44 (FBUSMX).
using FbSimSetRecordProc = void (*)(int width, int height, int interlace);
// Bytes from one frame row to the next in the board's own capture memory
// (FBUSMX); 0: packed.
using FbSimSetRowBytesProc = void (*)(int rowBytes);
// The procedure (without its prefix, e.g. "Init") answers `result` from now
// on ("GetMiscParm" after writing its value); an empty name ends every
// refusal.
using FbSimRefuseProc = void (*)(const char* procedure, int result);
using FbSimSetSignalProc = void (*)(int signal);
// Every call so far, one line each: "FB_SetI2CReg 156 16 1".
using FbSimCallLogProc = const char* (*)();
// Init calls less Cleanup calls.
using FbSimOpenCountProc = int (*)();
// Word 580 of the record last handed to the set-up from a record, and of
// the board's own record.
using FbSimDepthWordsProc = void (*)(int* handed, int* own);
// The buffer last handed over as capture memory (null when withdrawn).
using FbSimHandedMemoryProc = void (*)(void** address, uint32_t* size);
// FBSPECTRIM: the ring slot being filled, which "AsyncGrab"(3, ...)
// reports and which moves on with every frame written (every 20 ms while
// video runs); frozen: it stays there. A manual board fills that slot and moves
// on at each "AsyncGrab"(7, ...) while video runs.
using FbSimSetRingIndexProc = void (*)(int index, int frozen);
}
