// The PIXCI vendor library as the driver binds it: the procedures resolved
// by name after loading, with what the driver passes, and the layout of the
// escape records used for the pixel clock and the trigger mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nxr::acq::xclib {

// Every call that addresses cameras passes the unit map (bit n: camera n).
using PIXCIopenProc = int (*)(const char* driverParams, const char* formatName, const char* formatFile);
using PIXCIcloseProc = int (*)();
using GoLiveProc = int (*)(int unitMap, long buffer);
using GoLivePairProc = int (*)(int unitMap, long buffer1, long buffer2);
using GoUnLiveProc = int (*)(int unitMap);
using ImageDimProc = int (*)();
using GoSnapProc = int (*)(int unitMap, long buffer);
// Rows of the rectangle [ulx, lrx) x [uly, lry), top row first, packed, in
// "BGR" or "Gray"; the bytes read or a negative failure.
using ReadUcharProc = int (*)(int unitMap, long buffer, int ulx, int uly, int lrx, int lry,
                              unsigned char* memory, size_t count, const char* colorSpace);
using DoSnapProc = int (*)(int unitMap, long buffer, unsigned long timeoutMs);
using CapturedBufferProc = long (*)(int unitMap);
using SerialConfigureProc = int (*)(int unitMap, int reserved, double baudRate, int dataBits, int parity,
                                    int stopBits, int reserved1, int reserved2, int reserved3);
using SerialReadProc = int (*)(int unitMap, int reserved, char* buffer, int count);
using SerialWriteProc = int (*)(int unitMap, int reserved, const char* buffer, int count);
// The event is a plat::Event, signalled at every captured field.
using EventCreateProc = void* (*)(int unitMap);
using EventCloseProc = void (*)(int unitMap, void* event);
using SetExsyncPrinProc = int (*)(int unitMap, unsigned exsync, unsigned prin);
using GetValueProc = unsigned (*)(int unitMap);
using SetExsyncPrincModeProc = int (*)(int unitMap, unsigned exsyncMode, unsigned princMode);
using EscapeProc = void* (*)(int, int, int);
using EscapedProc = int (*)(int, int, int);
using MesgFaultProc = int (*)(int unitMap);
using SiliconVideoModeProc = int (*)(int unitMap, int reserved, int videoMode, int controlledMode,
                                     int controlledTrigger, int, int, int, int);
using SiliconVideoGetExposureProc = double (*)(int unitMap);
using SiliconVideoSetExposureProc = int (*)(int unitMap, int reserved, double exposure);
using RenderStretchDIBitsProc = int (*)(int unitMap, long buffer, int ulx, int uly, int lrx, int lry,
                                        int options, void* dc, int x, int y, int width, int height, int winOptions);
// Get and define state of the escape interface.
using StateProc = int (*)(void* services, int reserved, int stateId, void* state);

// ---- escape records ----------------------------------------------------------
// Offsets into the record pxd_xclibEscape returns.
constexpr size_t kServicesOffset = 780;     // the library-services record
constexpr size_t kDefineStateOffset = 852;  // StateProc
constexpr size_t kGetStateOffset = 868;     // StateProc
constexpr size_t kEscapeRecordSize = 880;
constexpr int kVideoStateId = 0x7A00;

// The video state record and its eleven sub-records; the low 16 bits of
// each first word are the record's size in bytes.
constexpr uint32_t kStateWord = 0x0016008C;
constexpr size_t kStateSize = 140;
constexpr size_t kSubRecordOffsets[11] = {16, 24, 32, 40, 48, 56, 64, 72, 100, 108, 116};
constexpr uint32_t kSubRecordWords[11] = {0x023107C4, 0x007D01E4, 0x004F012C, 0x007601C8,
                                          0x00FB03E4, 0x0013003C, 0x00480110, 0x01080320,
                                          0x00200030, 0x00150028, 0x002D007C};
// In the first sub-record: pixel clock as frequency / divisor, and the
// trigger mode (1 free run, 4 triggered).
constexpr size_t kClockDivisorOffset = 752;
constexpr size_t kClockFrequencyOffset = 756;
constexpr size_t kTriggerModeOffset = 784;
// In the last sub-record: two 16-bit words of the trigger set-up.
constexpr size_t kTriggerWord1Offset = 16;
constexpr size_t kTriggerWord2Offset = 18;

}  // namespace nxr::acq::xclib
