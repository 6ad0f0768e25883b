// State of the PIXCI driver, shared by its files: the bound library, the
// camera and buffer selection, the crop, the frame memory and rotation
// buffer, the capture thread and the live image stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "nxr/acquisition/xclib.h"
#include "nxr/types.h"
#include "platform/library.h"
#include "platform/threads.h"

namespace nxr::acq::pixci {

constexpr int kCameras = 9;
constexpr size_t kFormatPathLimit = 2047;

struct Procedures {
  xclib::PIXCIopenProc PIXCIopen = nullptr;
  xclib::PIXCIcloseProc PIXCIclose = nullptr;
  xclib::GoLiveProc goLive = nullptr;
  xclib::GoLivePairProc goLivePair = nullptr;
  xclib::GoUnLiveProc goUnLive = nullptr;
  xclib::ImageDimProc imageBdim = nullptr;
  xclib::RenderStretchDIBitsProc renderStretchDIBits = nullptr;
  xclib::ImageDimProc imageCdim = nullptr;
  xclib::ImageDimProc imageXdim = nullptr;
  xclib::ImageDimProc imageYdim = nullptr;
  xclib::GoSnapProc goSnap = nullptr;
  xclib::ReadUcharProc readuchar = nullptr;
  xclib::DoSnapProc doSnap = nullptr;
  xclib::CapturedBufferProc capturedBuffer = nullptr;
  xclib::SerialConfigureProc serialConfigure = nullptr;
  xclib::SerialReadProc serialRead = nullptr;
  xclib::SerialWriteProc serialWrite = nullptr;
  xclib::EventCreateProc eventCapturedFieldCreate = nullptr;
  xclib::EventCloseProc eventCapturedFieldClose = nullptr;
  xclib::SetExsyncPrinProc setExsyncPrin = nullptr;
  xclib::GetValueProc getExsync = nullptr;
  xclib::GetValueProc getPrin = nullptr;
  xclib::EscapedProc xclibEscaped = nullptr;
  xclib::EscapeProc xclibEscape = nullptr;
  xclib::SetExsyncPrincModeProc setExsyncPrincMode = nullptr;
  xclib::GetValueProc getExsyncMode = nullptr;
  xclib::GetValueProc getPrincMode = nullptr;
  xclib::MesgFaultProc mesgFault = nullptr;
  xclib::SiliconVideoModeProc SILICONVIDEO_setVideoAndTriggerMode = nullptr;
  xclib::SiliconVideoGetExposureProc SILICONVIDEO_getExposure = nullptr;
  xclib::SiliconVideoSetExposureProc SILICONVIDEO_setExposure = nullptr;
};

struct PixciState {
  // Written by the GUI thread's calls, read by the live-video threads.
  std::atomic<int> initialized{0};
  plat::Library* library = nullptr;
  std::string libraryFile;
  Procedures pxd;

  int camera = 1;
  int unitMap = 1;
  int bufferMode = 1;  // 1 double, 0 single
  int live[kCameras] = {};

  int formatFileFlag = 0;
  std::string formatFile;

  int cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;

  // The frame memory and the rotation buffer are used by every frame read,
  // from the caller's thread and from the capture thread alike.
  std::mutex frameLock;
  std::vector<uint8_t> frameMemory;
  ImageBuffer* rotationBuffer = nullptr;
  int rotationPresent = 0;

  // Capture thread: the window and origin are fixed while it runs.
  plat::Thread captureThread;
  std::atomic<int> stopCapture{0};
  std::atomic<int> captureFinished{1};
  plat::Window* captureWindow = nullptr;
  NXR_POINT_2Di captureOrigin{0, 0};

  // Frames of the capture thread are handed over, never written into the
  // caller's image from the thread: the thread reads each frame into
  // `captureBack`, its own image, then swaps it with `captureReady` under
  // handOverLock and raises frameWaiting. The caller's image takes the ready
  // frame on the caller's thread when it is next handed to the library, so a
  // reader sees one whole frame. captureImage and captureReady are used
  // under handOverLock only.
  std::mutex handOverLock;
  ImageBuffer* captureImage = nullptr;
  ImageBuffer* captureReady = nullptr;
  ImageBuffer* captureBack = nullptr;
  std::atomic<bool> frameWaiting{false};

  // Live image stream.
  int streamBufferMode = 1;
  long lastBufferTaken = 0;
  int imageTaken = 0;
};

PixciState& State();

// Converts a format file saved on a 32-bit system in place; 0 or 927.
int ConvertFormatFile(const std::string& path);

// Frame reads shared by grabs, live video, the capture threads and the
// live image stream. fromStream takes the buffer given instead of the
// buffer-mode choice.
int ReadFrame(long buffer, ImageBuffer* image);
int ImageDuringLiveVideo(ImageBuffer* image, bool fromStream, long buffer);

// Copies the frame waiting for `image` into it when `image` is the capture
// thread's image; any thread, any image.
void DeliverWaitingFrame(const ImageBuffer* image);
// After the capture thread has ended: the caller's image takes the last
// frame (when asked to), then the thread's frames are freed.
void EndHandOver(bool deliverLast);

}  // namespace nxr::acq::pixci
