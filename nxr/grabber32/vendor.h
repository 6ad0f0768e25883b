// The vendor interface of the FlashBus and Xpress frame grabbers, as the
// image library binds it: the procedures resolved by name after loading
// "FBUS32.DLL", "FBUSMX.DLL", "FBSPECTRIM.DLL" or "XPRESS.DLL" (the Xpress
// procedures are the same with "XP_" for "FB_"), and the records they
// exchange. Integer
// arguments are 32-bit; every result is 16-bit of which only the low 16
// bits are examined; what is passed as an address is pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
using FbInitProc = int16_t (*)();
// (input format or -1, standard or 2 or a record address, channel or
// camera file, reserved 0)
using FbSetVideoConfigProc = int16_t (*)(int32_t mode, intptr_t value, int32_t channel, int32_t reserved);
using FbCleanupProc = int16_t (*)();
using FbGetMiscParmProc = int16_t (*)(int32_t query, intptr_t* value);
using FbSetInputOffsetProc = int16_t (*)(int32_t x, int32_t y);
using FbSetVideoWindowProc = int16_t (*)(int32_t x, int32_t y, int32_t width, int32_t height);
using FbVideoLiveProc = int16_t (*)(int32_t on, int32_t mode);
using FbCopyVgaRectProc = int16_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, int32_t toX,
                                      int32_t toY);
using FbWaitMsProc = int16_t (*)(int32_t milliseconds);
using FbVideoOffscreenProc = int16_t (*)(int32_t width, int32_t height, int32_t bits, int32_t mode);
using FbSetI2cRegProc = int16_t (*)(int32_t device, int32_t reg, int32_t value);
using FbCheckSwitchProc = int16_t (*)();
using FbVideoCaptureMemProc = int16_t (*)(void* record, int32_t use);
using FbWaitVSyncProc = int16_t (*)(int32_t count);
using FbWaitHSyncProc = int16_t (*)(int32_t count);
// Spectrim: (command, two parameters); -1 is failure.
using FbAsyncGrabProc = int16_t (*)(int32_t command, int32_t first, int32_t second);

// FlashPoint ("FP3D32.DLL", "FPV_" procedures): 0 is success, except
// "FPV_GetMiscParm", which fails with -1. Screen positions and sizes are
// 16-bit; "FPV_CopyVGARect" reads a rectangle of 32-bit pixels (blue,
// green, red, unused) from the screen or from off-screen memory.
using FpvInitProc = int16_t (*)();
using FpvSetVideoConfigProc = int16_t (*)(int32_t input, int32_t standard, int32_t channel, int32_t reserved);
using FpvCleanupProc = int16_t (*)();
using FpvGetMiscParmProc = int16_t (*)(int32_t query, intptr_t* value);
using FpvSetInputOffsetProc = int16_t (*)(int32_t x, int32_t y);
using FpvSetVideoWindowProc = int16_t (*)(int16_t x, int16_t y, int16_t width, int16_t height, int32_t mode);
using FpvVideoLiveProc = int16_t (*)(int32_t on, int32_t mode);
using FpvCopyVgaRectProc = int16_t (*)(int16_t x, int16_t y, int16_t width, int16_t height, void* buffer,
                                       int32_t key, int32_t source);
using FpvWaitMsProc = int16_t (*)(int32_t milliseconds);
using FpvVideoOffscreenProc = int16_t (*)(int32_t width, int32_t height, int32_t bits, int32_t mode);
using FpvSetKeyModeProc = int16_t (*)(int32_t mode);
using FpvSetMiscParmProc = int16_t (*)(int32_t query, intptr_t value);

// The Sony smart cameras ("SonyICamDrv.dll", "SICD_" procedures): 32-bit
// arguments and results, out-parameters 32-bit. The setters and the
// procedures that act return 1 for success; the readers without
// out-parameters return their value, negative for failure.
using SicdProc0 = int32_t (*)();
using SicdProc1 = int32_t (*)(int32_t);
using SicdProc2 = int32_t (*)(int32_t, int32_t);
using SicdProc3 = int32_t (*)(int32_t, int32_t, int32_t);
using SicdOut2Proc = int32_t (*)(int32_t*, int32_t*);
using SicdOut3Proc = int32_t (*)(int32_t*, int32_t*, int32_t*);
// "SICD_Get_Coord": (x, y, width, height) of the camera's frame.
using SicdGetCoordProc = int32_t (*)(int32_t*, int32_t*, int32_t*, int32_t*);
// "SICD_ImgCopy"(-1, buffer): the frame, one grey byte per pixel, rows of
// width bytes, top row first.
using SicdImgCopyProc = int32_t (*)(int32_t, void* buffer);
}

namespace nxr::grabber32::vendor {

// "FB_GetMiscParm" queries: the video-configuration record's address, and
// the video signal (1 good).
constexpr int32_t kQueryConfigRecord = 41;
constexpr int32_t kQueryVideoSignal = 10;
// The video-configuration record: 630 bytes of the vendor's, of which the
// families read the width (16-bit word at byte 6), the height (byte 8) and
// the interlace word (byte 44: 0 when a frame is two fields of the given
// height), and the 16-bit set-up writes the sample-depth word at byte 580.
constexpr size_t kConfigRecordSize = 630;
constexpr size_t kRecordWidthOffset = 6;
constexpr size_t kRecordHeightOffset = 8;
constexpr size_t kRecordInterlaceOffset = 44;
constexpr size_t kRecordDepthOffset = 580;
constexpr uint16_t kDepth16 = 10;
// "FB_SetVideoConfig" modes: load a camera file, set up from a record.
constexpr int32_t kConfigCameraFile = -1;
constexpr int32_t kConfigFromRecord = 5;

// "FB_VideoCaptureMem" uses and records: hand a buffer over, withdraw it
// (both with a descriptor), or ask for the vendor's own capture memory,
// whose address it writes into the first word of a 64-byte record.
constexpr int32_t kCaptureHandOver = 0x20000;
constexpr int32_t kCaptureWithdraw = 0x40000;
constexpr int32_t kCaptureQuery = 0x10000;
constexpr size_t kCaptureQueryRecordSize = 64;
struct CaptureMemory {
  void* address;
  uint32_t size;
};

// The Spectrim's ring: three slots of 760 x 570 x 3 bytes handed over once
// at binding, slot k of the current capture size starting at k x width x
// height x 3. "FB_AsyncGrab" commands: start filling the slots in turn,
// the index of the slot being filled now (0-2), and the call made before
// each wait for the index to move on.
constexpr uint32_t kRingSlotBytes = 1299600;
constexpr uint32_t kRingBytes = 3 * kRingSlotBytes;
constexpr int32_t kAsyncStart = 1, kAsyncStartFirst = 2, kAsyncStartSecond = 0x18000000;
constexpr int32_t kAsyncSlotIndex = 3;
constexpr int32_t kAsyncBeforeWait = 7, kAsyncBeforeWaitSecond = 0x20000000;

// "FPV_CopyVGARect" sources: the screen, the off-screen memory that a grab
// fills; "FPV_SetKeyMode": the overlay keyed into the window, or not.
constexpr int32_t kReadScreen = 1;
constexpr int32_t kReadOffscreen = 2;
constexpr int32_t kKeyOverlay = 0;
constexpr int32_t kKeyOff = 1;

// The failure result of the capture-memory and video-signal calls.
constexpr int16_t kFailed = -1;

}  // namespace nxr::grabber32::vendor
