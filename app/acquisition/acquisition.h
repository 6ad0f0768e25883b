// Acquisition as the rest of the program calls it: the configured capture
// device, its start-up and shut-down, live video and single grabs, the
// capture settings, the camera and crossbar menus and the device pages.
//
// Threads: start-up, shut-down, menus, dialogs and starting or stopping live
// video run on the GUI thread. The grabs run on the GUI thread or the
// program's run thread. Live video runs one worker thread that writes the
// current image under the display hub's lock; every flag it shares is an
// atomic.
#pragma once

#include <functional>
#include <string>

#include "acquisition/state.h"
#include "acquisition/video_config.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

int Acquisition_GetConfiguredDeviceType();
int Acquisition_IsDeviceInitialized();

// ---- start-up and shut-down (device.cpp) -------------------------------------
// 1 initialised, 0 failed (shown; the run goes on without a device).
int Acquisition_InitializeDevice();
void Acquisition_ShutdownDevice(plat::Window* main);
// The self-closing box of the PIXCI format file (1.5 s).
void Acquisition_ShowFormatFileMessage(plat::Window* owner, const char* line1, const char* line2);

// ---- live video (live_video.cpp) -----------------------------------------------
int Acquisition_IsLiveVideoOn();
void Acquisition_StartLiveVideo();
void Acquisition_StopLiveVideo();
void Acquisition_HoldLiveVideo();
void Acquisition_ReleaseLiveVideoHold();
// The guard first in the main window's filter chain: 1 when the message
// ends there. For a command, `notification` is the high word of its wParam
// (0 from a menu, 1 from a key).
int Acquisition_StopLiveVideoOnMessage(unsigned message, unsigned commandId, unsigned notification = 0);
// The mouse modes above acquisition that take the message the guard stopped
// live video for (CAD auto pass/fail's add modes): with the query answering
// 1 the guard ends the message there. Unregistered: no such mode.
void Acquisition_SetMouseModeQuery(int (*query)());
// A mode above acquisition that grabs frames itself while live video runs
// (focus-based image blending's automatic build): while the query answers
// 1 the guard leaves live video on. Unregistered: no such mode.
void Acquisition_SetKeepLiveVideoQuery(int (*query)());
// The stage's pick mode above acquisition, whose rectangle is drawn on the
// running video: while the query answers 1 the guard leaves live video on.
// Unregistered: no pick mode.
void Acquisition_SetPickModeQuery(int (*query)());
// Called first whenever live video is started, before its undo copy: an
// active annotation tool above ends there. Unregistered: nothing is called.
void Acquisition_SetLiveVideoStartHook(void (*hook)());
int Acquisition_PrepareLiveVideoImage(plat::Window* owner);
int Acquisition_StartLiveVideoStream(plat::Window* owner);
int Acquisition_StopLiveVideoStream();
int Acquisition_SuspendLiveVideoGrabbing();
int Acquisition_ResumeLiveVideoGrabbing();
void Acquisition_SetLiveVideoFrozen(int frozen);
int Acquisition_IsFrameGrabInProgress();
int Acquisition_IsPropertyPageOpen();
// The refresh period in whole milliseconds (truncated).
int Acquisition_RefreshPeriodMs(float seconds);
// Test seam: called on the live-video worker with the current image each
// time it has written a frame (or the mean of the newest frames) into it,
// the display hub's lock held; an empty function stops the calls.
void Acquisition_SetShownFrameObserverForTest(std::function<void(ImageBuffer*)> observer);

// What live video asks of the live image overlay, which sits above it:
// whether its sheet is open (no start then), the re-reading of the overlay
// image and the CAD overlay's preparation before the first frame, and the
// drawing into the frame that stays when live video stops, and the window
// that moves the overlay, opened once live video runs and closed once it
// has stopped, and the CAD Navigator, opened and closed with them; and, at
// a stop, the withdrawal of a CAD result output asked for and not yet
// drawn, which no live frame will carry any more.
// Unregistered: never open, nothing to read or prepare, nothing drawn, no
// window.
// Filled by cad (the live image overlay).
struct LiveOverlayHooks {
  int (*isSheetOpen)() = nullptr;
  int (*reloadImageFile)(plat::Window* owner) = nullptr;
  void (*prepareDrawing)() = nullptr;
  void (*drawOverlays)(ImageBuffer* image) = nullptr;
  void (*openMoveWindow)(plat::Window* owner) = nullptr;
  void (*closeMoveWindow)() = nullptr;
  void (*finishAutoAlign)() = nullptr;
  void (*openNavigator)() = nullptr;
  void (*closeNavigator)() = nullptr;
  void (*cancelResultOutput)() = nullptr;
};
void Acquisition_SetLiveOverlayHooks(const LiveOverlayHooks& hooks);

// Called at the end of every new frame's chain (a single grab, a live
// frame, the copy of a live frame), on the thread that grabbed it: the CAD
// auto pass/fail above asks there for an evaluation at the next overlay
// drawing. Null: nothing is asked.
void Acquisition_SetFrameEvaluationHook(void (*hook)());

void Acquisition_GrabSingleImage(plat::Window* owner, int redraw);
int Acquisition_GrabSingleFrame(ImageBuffer* image);
int Acquisition_GrabLiveVideoFrame(ImageBuffer* image);
int Acquisition_StartDeviceLiveVideo();
int Acquisition_StopDeviceLiveVideo();
void* Acquisition_GetCaptureEventHandle(int type, int* status);
int Acquisition_FreeCaptureEventHandle(int type, void* handle);

int Acquisition_GetImageWidth(int* status);
int Acquisition_GetImageHeight(int* status);
int Acquisition_GetNativeImageWidth(int* status);
int Acquisition_GetNativeImageHeight(int* status);
ImageBuffer* Acquisition_CreateCompatibleImage(int* status);

// ---- cameras, crossbar and device pages (camera_menu.cpp) ---------------------
void Acquisition_BuildCameraMenu();
void Acquisition_UpdateCaptureDeviceMenus(int type);
int Acquisition_SelectCamera(int index);
int Acquisition_SwitchCamera(int index);
int Acquisition_GetCurrentCamera();
void Acquisition_CheckCameraMenuItem(int index);
int Acquisition_SetCameraNumber(int type, int index);
void Acquisition_BuildCrossbarInputMenu(plat::Window* main);
void Acquisition_CheckCrossbarInputMenuItem(int input);
int Acquisition_SetCrossbarInput(plat::Window* owner, int type, int input);
int Acquisition_CameraHasCrossbar(plat::Window* owner, int type);
void Acquisition_ShowDirectXPropertyPage(int type);
void Acquisition_ShowDirectXFormatPage(int type);

// ---- capture settings (capture_settings.cpp, dialogs.cpp) ----------------------
void Acquisition_ShowCaptureSettingsDialog(int type, plat::Instance instance, plat::Window* owner);

// The general capture settings dialog's work copy: opened from the stored
// values, committed by OK. The three numbers OK checks are kept as typed.
struct CaptureSettingsEdit {
  float refreshPeriod = 0.033333f;
  int averagingOn = 0, averagingCount = 5;
  int sharpeningOn = 0;
  float sharpening = 0.5f;
  int noiseReductionOn = 0;
  float noiseRange = 20.0f;
  int grayscaleOn = 0, grayscaleIndex = 0, optimiseGrayscale = 0;
  int deadPixelOn = 0, distortionOn = 0, interpolation = 1;
  int flipRotate = 0, singleBuffer = 0;
  int cropOn = 0, cropWidth = 0, cropHeight = 0;
  int rotatedCamera = 0;
  int pauseOn = 0, pauseMs = 500, firstImageDelayOn = 0, firstImageDelayMs = 500;
  int pixciGrabTimeoutMs = 0, allowOutside = 0;
  int baudRate = 9600, addCr = 0, serialDelayMs = 0;
  std::string sendString;
  int startupCommandOn = 0, escapesOn = 1;
  std::string startupCommand;
};
CaptureSettingsEdit Acquisition_EditCaptureSettings();
// OK of the general dialog: checks the period and the crop against the
// native size (swapped when the camera was marked rotated at opening), then
// stores everything and hands the device its part. Returns the refusal text
// (the dialog stays open, nothing stored) or an empty string.
std::string Acquisition_CommitCaptureSettings(plat::Window* owner, int type, const CaptureSettingsEdit& edit,
                                              bool rotatedAtOpening, bool cropOnAtOpening);
void Acquisition_ApplyDirectXCaptureSettings(plat::Window* owner, int type);
// The current DirectShow camera's capture properties (kPropertyCount
// values): 1 read, 0 without an initialised DirectShow device.
int Acquisition_GetCaptureProperties(int* properties);
// Gives the current DirectShow camera those properties at once: 1, or 0
// without such a device or after "Error setting the DirectX device's
// capture properties.".
int Acquisition_SetCaptureProperties(plat::Window* owner, const int* properties);
// The PIXCI grabber reopened with another camera format file (the
// format-file box shows its path meanwhile): 1, or 0 without an
// initialised PIXCI grabber or after "Error setting format file.".
int Acquisition_LoadCameraFormatFile(plat::Window* owner, const std::string& path);
int Acquisition_SetLiveVideoCropSize(int type, int width, int height);
int Acquisition_SetLiveVideoBufferMode(int type, int mode);
int Acquisition_SupportsLiveVideoCropping(int type, int* status);
int Acquisition_SupportsRotatedCamera(int type, int* status);
int Acquisition_SupportsSingleBufferCapture(int type, int* status);
int Acquisition_ConfigureCameraSerialPort(plat::Window* owner, int type, int baudRate);
int Acquisition_CameraSerialRead(int type, char* buffer, int count);
int Acquisition_CameraSerialWrite(int type, const char* text);
int Acquisition_SetCameraExposureAndReadout(int type, int exposure, int readout);
int Acquisition_SendCameraSerialString(plat::Window* owner, int enable, int escapes, int delayMs,
                                       const char* text);
int Acquisition_SendCameraSerialStringAll(plat::Window* owner, int enable, int escapes, int delayMs,
                                          const char* text);
int Acquisition_ApplySmartCameraSettings(int type, plat::Window* owner);
int Acquisition_SetSmartCameraShutterSpeed(int type, int index);
int Acquisition_SetSmartCameraGammaAndThreshold(int type, int gamma, int threshold);
int Acquisition_SetSmartCameraCDS(int type, int value);
int Acquisition_SetSmartCameraClamp(int type, int value);
int Acquisition_SetSmartCameraGain(int type, int value);
void Acquisition_EnableDistortionCorrection();
// The bytes a serial string sends: with escapes on, "\x" and two hex
// digits become that byte.
std::string Acquisition_ExpandSerialEscapes(const std::string& text, int escapes);
int Acquisition_GrayscaleVariableOfEntry(int entry);
void Acquisition_SetGrayscaleListFromVariable();

// ---- hardware information (dialogs.cpp) ----------------------------------------
void Acquisition_ShowHardwareInfoDialog();
float Acquisition_GetCameraPixelClock(int type, int* status);
std::string Acquisition_GetDirectXDeviceName(int type);

}  // namespace app
