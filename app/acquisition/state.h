// The state of acquisition in one place: the configured device and its
// cameras, the run-time fields of start-up, the camera menu and the capture
// settings.
//
// Threads: the configuration, the camera tables and the settings are
// written on the GUI thread (the settings dialog, setup files) and read by
// the live-video worker and the program's run thread; plain ints and floats
// that the worker reads are atomics. Live video keeps its own flags in
// live_video.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "NXRdxVidCapx64.h"

namespace app {

inline constexpr int kMaxCameras = 9;
inline constexpr int kPropertyCount = 32;

inline constexpr int kTypeNone = -1;
inline constexpr int kTypeDirectX = 6;
inline constexpr int kTypePixci = 7;
inline constexpr int kTypeSmartSX1 = 8;
inline constexpr int kTypeSmartV3 = 9;

struct CameraSlot {
  int deviceNumber = 0;
  int crossbarInput = 0;
  CaptureDeviceFormat format{};
  int properties[kPropertyCount] = {};
  int restore = 0;
};

struct AcquisitionState {
  // configuration ("qnZozuza.cfg")
  int deviceType = 0;
  int videoStandard = 0;  // 0 NTSC, 1 PAL
  int videoInput = 0;     // 0 composite, 1 YC, 2 RGB
  int cameraCount = 1;
  int serialPortOn = 1;
  int svCommandsOn = 0;
  int configRead = 0;
  CameraSlot slots[kMaxCameras];
  // run time
  std::atomic<int> initialised{0};
  std::atomic<int> currentCamera{0};
  int crossbarInputsListed = 0;
  int currentCrossbarInput = 0;
  int crossbarMenuInserted = 0;
  std::atomic<int> propertyPageOpen{0};
};

AcquisitionState& Acquisition_State();

// The capture settings the worker, the grabs and the filters read.
struct SmartCameraSettings {
  int clamp = 0, cds = 47, gain = 0, shutter = 0, gamma = 0, threshold = 1;
};

struct CaptureSettings {
  std::atomic<float> refreshPeriod{0.033333f};
  std::atomic<int> averagingOn{0};
  std::atomic<int> averagingCount{5};
  int sharpeningOn = 0;
  float sharpening = 0.5f;
  int noiseReductionOn = 0;
  float noiseRange = 20.0f;
  int medianOn = 0;
  int grayscaleOn = 0;
  int grayscaleIndex = 0;
  int grayscaleVariable = 3;
  int optimiseGrayscale = 0;
  int deadPixelOn = 0;
  int distortionOn = 0;
  int interpolation = 1;
  int flipRotate = 0;
  int singleBuffer = 0;
  int cropOn = 0;
  int cropWidth = 0, cropHeight = 0;
  int rotatedCamera = 0;
  std::atomic<int> pauseOn{0};
  std::atomic<int> pauseMs{500};
  std::atomic<int> firstImageDelayOn{0};
  std::atomic<int> firstImageDelayMs{500};
  std::atomic<int> pixciGrabTimeoutMs{0};
  std::atomic<int> allowOutside{0};
  int baudRate = 9600;
  std::string sendString;
  int addCr = 0;
  int serialDelayMs = 0;
  std::string receiveString;
  int startupCommandOn = 0;
  std::string startupCommand;
  int escapesOn = 1;
  SmartCameraSettings smart[2];  // types 8 and 9
};

CaptureSettings& Acquisition_CaptureSettings();

// Averaging counts come from dialogs (2-20 already) and setup files (any
// int): the ring holds at most 20.
int Acquisition_ClampAveragingCount(int count);

}  // namespace app
