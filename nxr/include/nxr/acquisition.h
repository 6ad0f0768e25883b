// Acquisition: every camera and frame grabber behind one family of exports.
// Almost every export takes the frame-grabber type and routes the call to
// that type's driver:
//   -1, 10  pseudo devices without hardware (640 x 480, no image)
//   0-5     older frame grabbers, 8-9 smart cameras: each binds its vendor
//           library in libNXR.so only; in libNXRx64.so initialisation
//           fails (95 for types 0 and 2, 97 for the others) and every
//           later call answers not initialised
//   6       video capture devices through the capture library (up to four)
//   7       PIXCI frame grabber through its vendor library "XCLIBW64.dll"
// An operation a known type does not support answers 105; a type outside
// -1..10 answers 100. Before the library is initialised an export with a
// status out-parameter writes 1 there and returns 0 (null, 0.0), an export
// returning its status returns 1; the exceptions are noted below.
#pragma once

#include "nxr/types.h"

// The capture library's records (its header NXRdxVidCapx64.h).
struct CaptureDeviceFormat;

typedef int FrameGrabberType;

enum NxrAcquisitionStatus : int {
  // dispatch and the 32-bit families
  NXR_ACQ_FAMILY_NOT_BOUND = 95,       // types 0 and 2: no vendor library in this build
  NXR_ACQ_FAMILY_LIBRARY_MISSING = 97, // types 1, 3, 4, 5, 8, 9 likewise
  NXR_ACQ_UNKNOWN_TYPE = 100,
  NXR_ACQ_NOT_INITIALIZED = 101,       // the type's driver is not initialised
  NXR_ACQ_ALREADY_INITIALIZED = 102,
  NXR_ACQ_FORMAT_NOT_SET = 103,        // no video input format set yet
  NXR_ACQ_NOT_LIVE = 104,              // live video not running on the current camera
  NXR_ACQ_NOT_SUPPORTED = 105,
  NXR_ACQ_CAMERA_FILE_NOT_LOADED = 106,
  NXR_ACQ_LIVE_RUNNING = 107,
  NXR_ACQ_CROP_OUTSIDE_FRAME = 110,
  NXR_ACQ_NO_ROTATION_BUFFER = 80,
  NXR_ACQ_ROTATION_BUFFER_SIZE = 81,
  NXR_ACQ_SERIAL_FAILED = 22,
  NXR_ACQ_PSEUDO_ALREADY_INITIALIZED = 850,   // type -1
  NXR_ACQ_PSEUDO_NOT_INITIALIZED = 851,
  NXR_ACQ_PSEUDO10_ALREADY_INITIALIZED = 860, // type 10
  NXR_ACQ_PSEUDO10_NOT_INITIALIZED = 861,
  // FlashBus MV, MX, DX, Spectrim and Xpress (types 0, 1, 2, 4, 5): the
  // family's status base (200, 400, 500, 600, 700) plus one of these
  NXR_G32_LIBRARY_MISSING = 1,
  NXR_G32_RELEASE_REFUSED = 2,
  NXR_G32_PROCEDURE_MISSING = 3,
  NXR_G32_CLEANUP_REFUSED = 4,
  NXR_G32_INIT_REFUSED = 5,
  NXR_G32_CONFIG_REFUSED = 6,          // video input format, camera file, 16-bit set-up
  NXR_G32_BAD_STANDARD = 7,            // not 0 (NTSC) or 1 (PAL)
  NXR_G32_BAD_INPUT = 8,               // not 0 (composite), 1 (Y/C) or 2 (RGB)
  NXR_G32_CAPTURE_MEMORY_REFUSED = 9,
  NXR_G32_OFFSCREEN_REFUSED = 10,
  NXR_G32_VIDEO_REFUSED = 11,          // video start or stop
  NXR_G32_QUERY_FAILED = 12,           // MV, Spectrim: video signal; MX: configuration record
  NXR_G32_ASYNC_GRAB_FAILED = 13,      // Spectrim: ring start refused, or no new ring slot
  NXR_G32_VSYNC_FAILED = 14,
  // type 6 (capture devices); other codes of the capture library pass through
  NXR_DX_DEVICE_NUMBER_IN_USE = 801,
  NXR_DX_CAPTURE_FAILED = 802,
  NXR_DX_DEVICE_NOT_INITIALIZED = 804,
  NXR_DX_ALREADY_LIVE = 806,
  NXR_DX_NOT_LIVE = 807,
  NXR_DX_GRAB_START_FAILED = 808,
  NXR_DX_LIVE_STOP_FAILED = 809,
  NXR_DX_GRAB_TAKE_FAILED = 810,
  NXR_DX_PROPERTY_PAGE_FAILED = 811,
  NXR_DX_NO_DEVICE_NAME = 812,
  NXR_DX_FORMAT_PAGE_FAILED = 822,
  NXR_DX_FORMAT_NOT_COPIED = 829,
  NXR_DX_RECORD_NOT_COPIED = 830,
  NXR_DX_ENVIRONMENT_STARTED = 832,
  NXR_DX_ENVIRONMENT_NOT_STARTED = 833,
  NXR_DX_ALL_SLOTS_IN_USE = 835,
  NXR_DX_CROSSBAR_PAGE_FAILED = 841,
  // type 7 (PIXCI)
  NXR_PX_PROCEDURE_NOT_BOUND = 900,    // or no captured buffer
  NXR_PX_LIBRARY_NOT_LOADED = 901,
  NXR_PX_LIBRARY_NOT_RELEASED = 902,
  NXR_PX_PROCEDURE_MISSING = 903,
  NXR_PX_OPEN_FAILED = 904,
  NXR_PX_SNAP_FAILED = 905,
  NXR_PX_READ_FAILED = 906,
  NXR_PX_UNLIVE_FAILED = 907,
  NXR_PX_LIVE_FAILED = 908,
  NXR_PX_EVENT_NOT_CREATED = 912,
  NXR_PX_EXPOSURE_NOT_SET = 914,
  NXR_PX_EXPOSURE_NOT_READ = 915,
  NXR_PX_READOUT_NOT_READ = 916,
  NXR_PX_ESCAPE_UNAVAILABLE = 918,
  NXR_PX_MODES_NOT_SET = 919,
  NXR_PX_LIVE_PAIR_FAILED = 923,
  NXR_PX_CLOCK_STATE_MISSING = 924,
  NXR_PX_TRIGGER_STATE_MISSING = 925,
  NXR_PX_TRIGGER_NOT_SET = 926,
  NXR_PX_FORMAT_FILE_FAILED = 927,
};

// ---- every type ----------------------------------------------------------------
// libraryFlag and libraryFile matter to type 7 only: flag 0 loads
// "XCLIBW64.dll", otherwise the file named.
NXR_API int NXR_AcquisitionInitializeFramegrabber(FrameGrabberType type, int libraryFlag,
                                                  const char* libraryFile);
NXR_API int NXR_AcquisitionShutdownFramegrabber(FrameGrabberType type);
// Returns 1 (status untouched) before the library is initialised.
NXR_API int NXR_AcquisitionIsFramegrabberInitialized(FrameGrabberType type, int* status);
// A new image of the capture size (null for the pseudo devices).
NXR_API ImageBuffer* NXR_AcquisitionCreateCompatibleImageBuffer(FrameGrabberType type, int* status);
// Swapped while the rotated-camera flag is set. The pseudo devices answer
// 640 / 480 and leave the status alone; 1 before the library is initialised.
NXR_API int NXR_AcquisitionGetFramegrabberNativeImageWidth(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetFramegrabberNativeImageHeight(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGrabSingleImage(ImageBuffer* image, FrameGrabberType type, int waitMs);
NXR_API int NXR_AcquisitionGetImageDuringLiveVideo(ImageBuffer* image, FrameGrabberType type);
NXR_API int NXR_AcquisitionStartLiveVideo(FrameGrabberType type);
NXR_API int NXR_AcquisitionStopLiveVideo(FrameGrabberType type);
NXR_API int NXR_AcquisitionStartCaptureLiveVideo(ImageBuffer* image, FrameGrabberType type);
NXR_API int NXR_AcquisitionStopCaptureLiveVideo(FrameGrabberType type);
NXR_API int NXR_AcquisitionStartCaptureAndDisplayLiveVideo(plat::Window* window, ImageBuffer* image,
                                                           NXR_POINT_2Di origin, FrameGrabberType type);
NXR_API int NXR_AcquisitionStopCaptureAndDisplayLiveVideo(FrameGrabberType type);

// ---- some types only ------------------------------------------------------------
NXR_API int NXR_AcquisitionSetCameraNumber(FrameGrabberType type, int camera);           // 6, 7
NXR_API int NXR_AcquisitionGetCameraNumber(FrameGrabberType type, int* status);          // 6, 7
// One flag shared by types 6 and 7: the camera is mounted turned by 90
// degrees. Type -1 accepts and answers 0 without storing.
NXR_API int NXR_AcquisitionSetRotatedCameraFlag(FrameGrabberType type, int flag);
// Returns 1 (status untouched) before the library is initialised.
NXR_API int NXR_AcquisitionGetRotatedCameraFlag(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionDoesFramegrabberSupportRotatedCamera(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionDoesFramegrabberSupportSingleBufferLiveVideoCapture(FrameGrabberType type,
                                                                               int* status);
NXR_API int NXR_AcquisitionDoesFramegrabberSupportLiveVideoImageCropping(FrameGrabberType type,
                                                                         int* status);
// Type 7: the camera format file used at the next initialisation or read-in
// (at most 2047 characters, 15 otherwise). A file saved on a 32-bit system
// is converted in place, the original kept as <path>.x86fmt.
NXR_API int NXR_AcquisitionSetCameraFormatFile(FrameGrabberType type, const char* path);
NXR_API int NXR_AcquisitionUnSetCameraFormatFile(FrameGrabberType type);
NXR_API int NXR_AcquisitionReadInCameraFormatFile(FrameGrabberType type);
// Type 7: the camera's serial port through the frame grabber.
NXR_API int NXR_AcquisitionSerialConfig(FrameGrabberType type, float baudRate, int dataBits, int parity,
                                        int stopBits);
NXR_API int NXR_AcquisitionSerialRead(FrameGrabberType type, char* buffer, int count);
NXR_API int NXR_AcquisitionSerialWrite(FrameGrabberType type, const char* text);
NXR_API int NXR_AcquisitionGetCameraExposureAndReadoutValues(FrameGrabberType type, int* exposure,
                                                             int* readout);
NXR_API int NXR_AcquisitionSetCameraExposureAndReadoutValues(FrameGrabberType type, int exposure,
                                                             int readout);
// An unknown type returns 100.0 and leaves the status alone.
NXR_API float NXR_AcquisitionGetCameraPixelClockFrequency(FrameGrabberType type, int* status);
// mode 0 free run, 1 triggered; cameraKind 1 is a SILICON VIDEO camera.
NXR_API int NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(FrameGrabberType type, int mode,
                                                                        int cameraKind);
// mode 0 single, 1 double buffer; another mode gives 15 whatever the type.
NXR_API int NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(FrameGrabberType type,
                                                                                   int mode);
// In image pixels (as the caller sees them, rotated or not); 110 when the
// crop leaves the frame.
NXR_API int NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(FrameGrabberType type, NXR_POINT_2Di origin,
                                                                    NXR_SIZE_2Di size);
// 640 / 480 in every case but an initialised type 7.
NXR_API int NXR_AcquisitionGetFramegrabberCroppedImageWidth(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetFramegrabberCroppedImageHeight(FrameGrabberType type, int* status);
// Type 7: an event (a plat::Event) signalled at every captured field.
NXR_API void* NXR_AcquisitionGetImageCaptureNotificationEventHandle(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionFreeImageCaptureNotificationEventHandle(FrameGrabberType type, void* event);
// Live image stream (type 7; type -1 answers 0): start, ask for a new image,
// take it, stop. The two environment exports are one operation.
NXR_API int NXR_AcquisitionInitEnvironmentForLiveImageStreamCapture(FrameGrabberType type);
NXR_API int NXR_AcquisitionShutdownEnvironmentForLiveImageStreamCapture(FrameGrabberType type);
NXR_API int NXR_AcquisitionStartLiveImageStreamCapture(FrameGrabberType type);
NXR_API int NXR_AcquisitionStopLiveImageStreamCapture(FrameGrabberType type);
NXR_API int NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetImageDuringLiveImageStreamCapture(FrameGrabberType type, ImageBuffer* image);
// Type 3 only (-1 and 10 answer 0).
NXR_API int NXR_AcquisitionStartDisplayLiveVideo(plat::Window* window, NXR_POINT_2Di origin,
                                                 FrameGrabberType type);
NXR_API int NXR_AcquisitionStopDisplayLiveVideo(ImageBuffer* image, FrameGrabberType type);
// Types 0, 3, 4 (signal) and 0, 3, 4, 5 (format and channel).
NXR_API int NXR_AcquisitionIsThereAGoodVideoSignal(FrameGrabberType type, int* signalPresent);
NXR_API int NXR_AcquisitionGetVideoInputFormatAndChannel(FrameGrabberType type, int* standard, int* input,
                                                         int* channel);
NXR_API int NXR_AcquisitionSetVideoInputFormatAndChannel(FrameGrabberType type, int standard, int input,
                                                         int channel);
NXR_API int NXR_AcquisitionLoadCamFile(FrameGrabberType type, int fileNumber);  // 1, 2
// Smart cameras, types 8 and 9.
NXR_API int NXR_AcquisitionGetShutterSpeed(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetGain(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetCDS(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionGetClamp(FrameGrabberType type, int* status);
NXR_API int NXR_AcquisitionSetShutterSpeed(FrameGrabberType type, int value);
NXR_API int NXR_AcquisitionSetGain(FrameGrabberType type, int value);
NXR_API int NXR_AcquisitionSetCDS(FrameGrabberType type, int value);
NXR_API int NXR_AcquisitionSetClamp(FrameGrabberType type, int value);
NXR_API int NXR_AcquisitionGetGammaAndThreshold(FrameGrabberType type, int* gamma, int* threshold);
NXR_API int NXR_AcquisitionSetGammaAndThreshold(FrameGrabberType type, int gamma, int threshold);

// ---- type 6 without a type argument -----------------------------------------------
// 833: the capture environment is not started (initialise type 6 first);
// 804: the current camera (or the slot given) holds no device.
NXR_API int NXR_AcquisitionGetNumberOfDirectXDevices(int* status);
NXR_API int NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByName(plat::Window* owner, void* instance,
                                                                         const char* name, int* deviceNumber);
NXR_API int NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(int deviceNumber);
// Returns 1 (status untouched) before the library is initialised.
NXR_API int NXR_AcquisitionIsDirectXCaptureDeviceInitialized(int* status, int slot);
NXR_API int NXR_AcquisitionShutDownDirectXCaptureDevice();
NXR_API int NXR_AcquisitionGetDirectXCaptureDeviceName(char* name);  // 1024 bytes
NXR_API int NXR_AcquisitionGetDirectXCaptureDeviceFormat(CaptureDeviceFormat* format);
NXR_API int NXR_AcquisitionSetDirectXCaptureDeviceFormat(const CaptureDeviceFormat* format);
NXR_API int NXR_AcquisitionGetSpecificDirectXCaptureDeviceFormat(CaptureDeviceFormat* format, int slot);
NXR_API int NXR_AcquisitionSetSpecificDirectXCaptureDeviceFormat(const CaptureDeviceFormat* format, int slot);
// properties: 32 ints (CaptureDeviceProperties).
NXR_API int NXR_AcquisitionGetSpecificDirectXCaptureDeviceProperties(int* properties, int slot);
NXR_API int NXR_AcquisitionSetSpecificDirectXCaptureDeviceProperties(const int* properties, int slot);
NXR_API int NXR_AcquisitionApplyCurrentCaptureDeviceProperties(int slot);
NXR_API int NXR_AcquisitionEnableRestoreLastSetDirectXCameraFormat(int flag, int slot);
NXR_API int NXR_AcquisitionDirectXGetCaptureSettings(int* setting);
NXR_API int NXR_AcquisitionDirectXSetCaptureSettings(int setting);
NXR_API int NXR_AcquisitionCallDirectXDevicePropertiesWindow(plat::Window* owner);
NXR_API int NXR_AcquisitionCallDirectXDeviceFormatWindow(plat::Window* owner);
NXR_API int NXR_AcquisitionCallDirectXDeviceCrossbarWindow(plat::Window* owner);
NXR_API int NXR_AcquisitionDoesDirectXDeviceSupportCrossbar(plat::Window* owner, int slot);
NXR_API int NXR_AcquisitionGetCrossbarInputNumber(plat::Window* owner, int slot);
NXR_API int NXR_AcquisitionSetCrossbarInputNumber(plat::Window* owner, int slot, int input);
NXR_API int NXR_AcquisitionGetNumberOfCrossbarInputs(plat::Window* owner, int slot);
// names: one buffer of 256 characters per crossbar input.
NXR_API int NXR_AcquisitionGetListofCrossbarDeviceInputNames(plat::Window* owner, char** names, int slot);
