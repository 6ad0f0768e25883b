// The Sony XCI-SX1 and XCI-V3 smart cameras (types 8 and 9): one library,
// "SonyICamDrv.dll", in two independent state blocks. They open the camera
// in a fixed start state, deliver 8-bit grey frames that become grey colour
// images, grab by software trigger, run the plain, capture and
// capture-and-display live modes, and read and set the camera's settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "nxr/grabber32/families.h"
#include "nxr/types.h"
#include "platform/library.h"
#include "platform/threads.h"

namespace nxr::grabber32::sony {

inline bool IsSmartCamera(int type) { return type == 8 || type == 9; }

// The procedures in resolving order.
enum Proc : int {
  kOpen, kClose, kGetCoord, kDmaStart, kDmaStop, kIntEnable, kIntDisable, kImgCopy, kGetMemFlag,
  kIsGrabFinished, kGenSoftt, kSetShutterMode, kGetShutterMode, kIntCountGet, kSetClampLevel,
  kGetClampLevel, kSetCdsGain, kGetCdsGain, kSetCameraGain, kGetCameraGain, kSetShutterPolarity,
  kGetShutterPolarity, kSetBinning, kGetBinning, kSetHpScan, kGetHpScan, kSetVpScan, kGetVpScan,
  kSetShutterSpeed, kGetShutterSpeed, kSetShutterDelay, kGetShutterDelay, kSetGamma, kGetGamma,
  kGetIdealFps, kSetStrobeDelay, kProcCount
};
const char* ProcedureName(Proc proc);

// The grab's wait for the triggered frame.
constexpr uint32_t kGrabWaitMs = 5000;

struct CameraState {
  plat::Library* library = nullptr;
  void* slots[kProcCount] = {};
  std::atomic<int> initialized{0};
  // height x (width x 3 + row pad) bytes, made at the end of the opening;
  // the camera's frame is its first width x height bytes. The thread's
  // copy and the caller's pull share it under frameLock.
  uint8_t* frameBuffer = nullptr;
  size_t frameBufferBytes = 0;
  int bufferWidth = 0, bufferHeight = 0;
  std::mutex frameLock;

  // Shared with the family thread.
  std::atomic<int> stopRequest{0};
  std::atomic<int> live{0};
  std::atomic<int> threadEnded{1};
  plat::Thread thread;
  std::atomic<uint64_t> threadId{0};
  plat::Window* window = nullptr;
  NXR_POINT_2Di origin{0, 0};
  HandOver handOver;
};

CameraState& Camera(int type);

// ---- the operations the exports route to --------------------------------
int Initialize(int type);
// The same from a library of another name (tests bind incomplete ones).
int InitializeFrom(int type, const char* library);
// The opening with the procedures bound: the camera opened and set to its
// start state, the frame buffer made for the size it reports.
int OpenCamera(int type);
int Shutdown(int type);
int IsInitialized(int type);
int NativeWidth(int type, int* status);
int NativeHeight(int type, int* status);
ImageBuffer* CreateCompatibleImage(int type, int* status);
int GrabSingleImage(int type, ImageBuffer* image, int waitMs);
int StartLiveVideo(int type);
int StopLiveVideo(int type);
int ImageDuringLiveVideo(int type, ImageBuffer* image);
int StartCaptureLiveVideo(int type, ImageBuffer* image);
int StartCaptureAndDisplayLiveVideo(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin);
int StopCaptureLiveVideo(int type);
int GetCds(int type, int* status);
int GetClamp(int type, int* status);
int GetGain(int type, int* status);
int GetShutterSpeed(int type, int* status);
int SetCds(int type, int value);
int SetClamp(int type, int value);
int SetGain(int type, int value);
int SetShutterSpeed(int type, int value);
int SetGammaAndThreshold(int type, int gamma, int threshold);
int GetGammaAndThreshold(int type, int* gamma, int* threshold);

// A grey frame (rows of width bytes, top row first) into an image of that
// width and height: grey v becomes (v, v, v), the top row the picture's
// top row.
void GreyCopy(const uint8_t* frame, ImageBuffer* image);

}  // namespace nxr::grabber32::sony
