// Exported interface of the capture library: video capture devices behind
// plain C exports. Up to four devices are bound at a time, in slots 0..3,
// taken strictly in order; frames are 24-bit bottom-up rows (blue, green,
// red; rows padded to 4 bytes), the layout of the image library's buffers.
//
// Every export returns an int status (0 success) unless it says otherwise;
// nothing is thrown and nothing is logged.
#pragma once

#include <cstdint>

#define NXRCAP_API extern "C" __attribute__((visibility("default")))

namespace plat {
struct Window;
}

// The stored format of a slot: what the format page chose and what a
// restoring initialisation re-applies.
struct CaptureDeviceFormat {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bitCount;
  std::int64_t frameInterval;  // average time per frame, 100-ns units
};

// CaptureDeviceProperties: 32 ints. Most properties are a (flags, value)
// pair; ColorEnable and BacklightCompensation are a single value. Flags
// are -1 (not set, not applied), 1 (automatic) or 2 (manual); a single
// value of -1 is "not set".
enum CapturePropertyIndex : int {
  kCapPropBrightness = 0,
  kCapPropContrast = 2,
  kCapPropHue = 4,
  kCapPropSaturation = 6,
  kCapPropSharpness = 8,
  kCapPropGamma = 10,
  kCapPropColorEnable = 12,  // value only
  kCapPropWhiteBalance = 13,
  kCapPropBacklightCompensation = 15,  // value only
  kCapPropGain = 16,
  kCapPropPan = 18,
  kCapPropTilt = 20,
  kCapPropRoll = 22,
  kCapPropZoom = 24,
  kCapPropExposure = 26,
  kCapPropIris = 28,
  kCapPropFocus = 30,
  kCapturePropertyCount = 32
};
enum CapturePropertyFlags : int { kCapFlagsNotSet = -1, kCapFlagsAuto = 1, kCapFlagsManual = 2 };

// Status codes.
enum CaptureStatus : int {
  kCapOk = 0,
  kCapOutOfMemory = 5,           // a frame buffer could not be allocated
  kCapNoObject = 802,            // graph cannot be made or run, frame not 24-bit, no devices known
  kCapNoPropertyGroups = 811,    // neither property group, or no property pages
  kCapNoDevice = 813,            // no device bound; choosing or binding by name failed
  kCapGraphNotBuilt = 814,       // grabber cannot be added or connected
  kCapTypeRefused = 815,         // the grabber refuses 24-bit RGB
  kCapTypeUnreadable = 816,      // the connected type cannot be read
  kCapPageFailed = 817,          // a property page cannot be shown
  kCapStopFailed = 818,          // stopping the graph did not succeed
  kCapNoEnumerator = 819,        // the device enumerator cannot be made
  kCapNoVideoDevices = 820,      // no video input device at all
  kCapBindFailed = 821,          // the chosen device cannot be bound
  kCapNoMediaControl = 824,
  kCapNoGraph = 825,             // the slot has no graph
  kCapMissingInterface = 826,    // an object the operation needs is missing
  kCapPinsUnreadable = 827,
  kCapNoStreamConfig = 828,      // no stream configuration or crossbar on the capture path
  kCapInvalidSlot = 834,         // slot outside 0..3 (or not in use), device number out of range
  kCapSlotsFull = 835,           // four slots in use already
  kCapNoCrossbarPages = 841,
  kCapCrossbarRouteFailed = 842,  // no crossbar, or it cannot be routed
  kCapNoFrame = 843               // no frame arrived within the time-out
};

// Sizes callers rely on.
enum : int {
  kCapDeviceNameBytes = 1024,   // DirectXGetDeviceName's buffer
  kCapConnectorNameBytes = 256  // each entry of DirectXGetListofCrossbarDeviceInputNames
};

// ---- device environment ---------------------------------------------------
NXRCAP_API int DirectXStartupEnvironment();
NXRCAP_API int DirectXShutdownEnvironment();
NXRCAP_API int DirectXGetNumberOfInstalledDevices(int* status);
NXRCAP_API int DirectXGetDeviceName(int slot, char* name);

// ---- binding, formats and properties ---------------------------------------
// module: the module whose dialog templates hold "CHOOSEDEVICEDIALOGBOX".
NXRCAP_API int DirectXInitDeviceSpecifiedByName(plat::Window* owner, void* module, const char* name,
                                                int* deviceNumber);
NXRCAP_API int DirectXInitDeviceSpecifiedByNumber(int deviceNumber);
NXRCAP_API int DirectXRestoreLastSetCameraFormat(int flag, int slot);
NXRCAP_API int DirectXSetCaptureDeviceFormat(const CaptureDeviceFormat* record, int slot);
NXRCAP_API int DirectXGetCaptureDeviceFormat(CaptureDeviceFormat* record, int slot);
NXRCAP_API int DirectXSetCaptureDeviceProperties(const int* record, int slot);
NXRCAP_API int DirectXGetCaptureDeviceProperties(int* record, int slot);
NXRCAP_API int DirectXApplyDeviceProperties(int slot);
NXRCAP_API int DirectXGetCapBufferWidth(int slot);   // 0 for a slot outside 0..3
NXRCAP_API int DirectXGetCapBufferHeight(int slot);  // 0 for a slot outside 0..3
NXRCAP_API int DirectXShutdownDevice(int slot);

// ---- live video -------------------------------------------------------------
NXRCAP_API int DirectXStartLiveVideo(int slot);
// buffer must hold a whole frame of the slot's size (rows padded to 4 bytes).
NXRCAP_API int DirectXStartCaptureLiveVideo(int slot, unsigned char* buffer);
// 0 without touching buffer until the first frame has arrived.
NXRCAP_API int DirectXGetImageDuringLiveVideo(int slot, unsigned char* buffer);
// Waits until a frame has arrived since the slot's live video started: 0 at
// once when one has, 0 as soon as one does within timeoutMs, kCapNoFrame
// when none does or the slot stops meanwhile. A caller that must not take
// a stale buffer for a frame (a single grab) asks here first.
NXRCAP_API int DirectXWaitForFrame(int slot, int timeoutMs);
NXRCAP_API int DirectXStopLiveVideo(int slot);
// Non-zero: every frame copied to a caller is turned by 180 degrees.
NXRCAP_API int DirectXSetCaptureSettings(int flag);
NXRCAP_API int DirectXGetCaptureSettings(int* flag);

// ---- pages, crossbar --------------------------------------------------------
NXRCAP_API int DirectXShowDevicePropertyPage(plat::Window* owner, int slot);
NXRCAP_API int DirectXShowDeviceFormatPage(plat::Window* owner, int slot);
NXRCAP_API int DirectXShowDeviceVideoCrossbarPropertyPage(plat::Window* owner, int slot);
NXRCAP_API int DirectXDoesDeviceSupportVideoCrossbar(plat::Window* ignored, int slot);
NXRCAP_API int DirectXGetNumberOfCrossbarInputs(plat::Window* ignored, int slot);
// names[i] must have room for kCapConnectorNameBytes characters.
NXRCAP_API int DirectXGetListofCrossbarDeviceInputNames(plat::Window* ignored, char** names, int slot);
NXRCAP_API int DirectXGetVideoCrossbarInputNumber(plat::Window* ignored, int slot);
NXRCAP_API int DirectXSetVideoCrossbarInputNumber(plat::Window* ignored, int slot, int route);
