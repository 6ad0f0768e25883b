// The capture-device driver (type 6): the capture environment, the current
// camera's size and images, live video, single grabs and the display
// thread. Frames arrive as 24-bit bottom-up rows straight from the capture
// library into an image's pixels or into the rotation buffer.
#include "nxr/acquisition/directshow.h"

#include "NXRdxVidCapx64.h"
#include "nxr/acquisition.h"
#include "nxr/acquisition/directshow_state.h"
#include "nxr/acquisition/rotated_camera.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace nxr::acq::dshow {
namespace {

// Pause after the library has begun capturing into a given image. Both capture starts sleep this
// long before they return or start the display thread; plain StartLiveVideo doesn't.
constexpr uint32_t kStartSettleMs = 500;
// How long a single grab waits for the first frame of the stream it
// started: a camera's first frame may take a second or more.
constexpr int kFirstFrameTimeoutMs = 5000;
// DisplayLoop draws once more than this has passed, so two draws lie at least 33 ms apart, about
// 30 a second at best.
constexpr uint32_t kDisplayPeriodMs = 32;
constexpr size_t kDisplayThreadStack = 4096;  // raised by the platform to a safe size

// Read afresh on each call. If the flag changes after an image was made, a non-square image no
// longer fits and the size checks refuse it.
bool Rotated() { return RotatedCameraFlag() != 0; }

bool IsSize(const ImageBuffer* image, int width, int height) {
  return image->width == width && image->height == height;
}

// The image must be the camera's size turned; the rotation buffer must be
// there and of the camera's own size.
int CheckRotated(const ImageBuffer* image, int w, int h) {
  // For a 640 by 480 camera the image must be 480 by 640, while the rotation buffer stays 640 by
  // 480.
  if (!IsSize(image, h, w)) return NXR_SIZE_MISMATCH;
  DirectShowState& s = State();
  // The lock ends with this check, so callers take it again before they touch the buffer's pixels.
  std::lock_guard<std::mutex> lock(s.rotationLock);
  if (!s.rotationPresent) return NXR_ACQ_NO_ROTATION_BUFFER;
  if (!IsSize(s.rotationBuffer, w, h)) return NXR_ACQ_ROTATION_BUFFER_SIZE;
  return NXR_OK;
}

// Takes rotationLock itself. The mutex is not recursive, so a caller that still held it would
// deadlock; callers close their own locked block first.
int TurnRotationBufferInto(ImageBuffer* image) {
  DirectShowState& s = State();
  std::lock_guard<std::mutex> lock(s.rotationLock);
  return NXR_PutImageBufferDataIntoRotatedImageBuffer(s.rotationBuffer, image);
}

// Body of the display thread. It copies the image's bitmap to the window until stopDisplay becomes
// 1. It reads the window, image and origin from the shared state without a lock, so these are set
// before the thread starts and must stay valid until it is joined.
void DisplayLoop() {
  DirectShowState& s = State();
  s.displayFinished = 0;
  plat::Dc* windowDc = plat::GetDc(s.displayWindow);
  plat::Dc* memoryDc = plat::CreateCompatibleDc(windowDc);
  plat::GdiObject* previous = memoryDc ? plat::SelectObject(memoryDc, s.displayImage->bitmap) : nullptr;
  // Set 33 ms back, so that the first pass draws at once instead of waiting out a period.
  uint32_t last = plat::GetTickCount() - kDisplayPeriodMs - 1;
  while (s.stopDisplay.load() != 1) {
    const uint32_t now = plat::GetTickCount();
    // The unsigned difference stays right when the tick count wraps. With last at 1000, a tick of
    // 1032 still sleeps and 1033 draws.
    if (now - last <= kDisplayPeriodMs) {
      plat::Sleep(1);
      continue;
    }
    last = now;
    // Without both contexts nothing is drawn, but the loop still runs until it is told to stop.
    if (windowDc && memoryDc) {
      plat::BitBlt(windowDc, s.displayOrigin.x, s.displayOrigin.y, s.displayImage->width, s.displayImage->height,
                   memoryDc, 0, 0, plat::kSrcCopy);
    }
  }
  // GDI wants the earlier object selected back before the context is deleted; this also frees the
  // image's bitmap from the context.
  if (memoryDc) {
    plat::SelectObject(memoryDc, previous);
    plat::DeleteDc(memoryDc);
  }
  if (windowDc) plat::ReleaseDc(s.displayWindow, windowDc);
  s.displayFinished = 1;
}

// Does no harm when no thread was started. It leaves stopDisplay at 1, so a new start must clear
// the flag first.
void JoinDisplayThread() {
  DirectShowState& s = State();
  s.stopDisplay = 1;
  // The loop looks at its flag every millisecond or so.
  if (s.displayThread.started()) s.displayThread.Join();
}

}  // namespace

// The one state shared by the operations here and the device exports, built on the first call; C++
// makes that construction thread-safe.
DirectShowState& State() {
  static DirectShowState state;
  return state;
}

int Refusal(int slot) {
  DirectShowState& s = State();
  if (!s.environmentStarted) return NXR_DX_ENVIRONMENT_NOT_STARTED;
  // The range is tested first, so the flag array is not indexed with a bad slot.
  if (slot < 0 || slot >= kSlots || !s.initialized[slot]) return NXR_DX_DEVICE_NOT_INITIALIZED;
  return NXR_OK;
}

int CaptureWidth() { return DirectXGetCapBufferWidth(State().camera); }
int CaptureHeight() { return DirectXGetCapBufferHeight(State().camera); }

// Takes rotationLock, so it must be called without it. A second call finds rotationPresent at 0
// and destroys nothing.
void DestroyRotationBuffer() {
  DirectShowState& s = State();
  std::lock_guard<std::mutex> lock(s.rotationLock);
  if (s.rotationPresent) NXR_DestroyImageBuffer(s.rotationBuffer);
  s.rotationBuffer = nullptr;
  s.rotationPresent = 0;
}

int Initialize() {
  DirectShowState& s = State();
  if (s.environmentStarted) return NXR_DX_ENVIRONMENT_STARTED;
  for (auto& flag : s.initialized) flag = 0;
  const int started = DirectXStartupEnvironment();
  // The environment counts as started only on a zero result; after a failure Initialize may be
  // called again.
  if (started == 0) s.environmentStarted = 1;
  return started;
}

int Shutdown() {
  DirectShowState& s = State();
  if (!s.environmentStarted) return NXR_DX_ENVIRONMENT_NOT_STARTED;
  // The order matters: the display thread ends first, then the library, and the rotation buffer
  // goes last because its pixels may have been handed to the library as a capture target.
  JoinDisplayThread();
  const int result = DirectXShutdownEnvironment();
  // Cleared even if the library reports a failure, which the caller still gets as the result.
  s.environmentStarted = 0;
  DestroyRotationBuffer();
  return result;
}

int IsInitialized(int* status) {
  SetStatus(status, NXR_OK);
  return State().environmentStarted.load();
}

int SetCameraNumber(int camera) {
  if (!State().environmentStarted) return NXR_DX_ENVIRONMENT_NOT_STARTED;
  // Only slots 0..3 exist; another number would address no live flag.
  if (camera < 0 || camera >= kSlots) return NXR_INVALID_PARAMETER;
  // A slot without a device is accepted here, so a camera can be chosen before its device is
  // bound.
  State().camera = camera;
  return NXR_OK;
}

int GetCameraNumber(int* status) {
  // Zero is also a valid camera number, so the status is what tells a refusal from camera 0.
  if (!State().environmentStarted) return SetStatus(status, NXR_DX_ENVIRONMENT_NOT_STARTED), 0;
  SetStatus(status, NXR_OK);
  return State().camera.load();
}

// Gives the width an image must have, not the camera's own: a 640 by 480 camera with rotation on
// reports 480 here and 640 from NativeHeight.
int NativeWidth(int* status) {
  if (int refusal = Refusal()) return SetStatus(status, refusal), 0;
  SetStatus(status, NXR_OK);
  return Rotated() ? CaptureHeight() : CaptureWidth();
}

int NativeHeight(int* status) {
  if (int refusal = Refusal()) return SetStatus(status, refusal), 0;
  SetStatus(status, NXR_OK);
  return Rotated() ? CaptureWidth() : CaptureHeight();
}

ImageBuffer* CreateCompatibleImage(int* status) {
  if (int refusal = Refusal()) return SetStatus(status, refusal), nullptr;
  const int w = CaptureWidth(), h = CaptureHeight();
  const bool rotated = Rotated();
  ImageBuffer* image = NXR_CreateImageBuffer(rotated ? h : w, rotated ? w : h, status);
  if (!image || !rotated) return image;
  // Called before the lock below is taken, since it locks the same mutex.
  DestroyRotationBuffer();
  DirectShowState& s = State();
  std::lock_guard<std::mutex> lock(s.rotationLock);
  s.rotationBuffer = NXR_CreateImageBuffer(w, h, status);
  // If the buffer can't be made, the image is still returned, and CheckRotated refuses later
  // rotated captures because the flag stays 0.
  s.rotationPresent = s.rotationBuffer ? 1 : 0;
  return image;
}

int StartLiveVideo() {
  DirectShowState& s = State();
  if (int refusal = Refusal()) return refusal;
  const int camera = s.camera;
  if (s.live[camera]) return NXR_DX_ALREADY_LIVE;
  if (DirectXStartLiveVideo(camera)) return NXR_DX_CAPTURE_FAILED;
  // The size is kept from the start of the stream, and ImageDuringLiveVideo checks images against
  // it rather than asking the library again.
  s.liveWidth = CaptureWidth();
  s.liveHeight = CaptureHeight();
  s.live[camera] = 1;
  return NXR_OK;
}

int StopLiveVideo() {
  DirectShowState& s = State();
  if (int refusal = Refusal()) return refusal;
  const int camera = s.camera;
  if (!s.live[camera]) return NXR_DX_NOT_LIVE;
  const int stopped = DirectXStopLiveVideo(camera);
  // Cleared even when the stop fails: a second stop then gets NXR_DX_NOT_LIVE, and a new start is
  // let through.
  s.live[camera] = 0;
  return stopped ? int{NXR_DX_LIVE_STOP_FAILED} : int{NXR_OK};
}

// Copies a frame of the running stream. Unrotated, it goes straight into the image; rotated, it
// goes into the rotation buffer and is turned from there.
int ImageDuringLiveVideo(ImageBuffer* image) {
  DirectShowState& s = State();
  if (!image) return NXR_NULL_IMAGE;
  if (int refusal = Refusal()) return refusal;
  const int camera = s.camera;
  if (!s.live[camera]) return NXR_DX_NOT_LIVE;
  const int w = s.liveWidth, h = s.liveHeight;
  if (!Rotated()) {
    if (!IsSize(image, w, h)) return NXR_SIZE_MISMATCH;
    return DirectXGetImageDuringLiveVideo(camera, image->bits) ? int{NXR_DX_CAPTURE_FAILED} : int{NXR_OK};
  }
  if (int checked = CheckRotated(image, w, h)) return checked;
  {
    // The block ends the lock before TurnRotationBufferInto takes it again.
    std::lock_guard<std::mutex> lock(s.rotationLock);
    if (DirectXGetImageDuringLiveVideo(camera, s.rotationBuffer->bits)) return NXR_DX_CAPTURE_FAILED;
  }
  return TurnRotationBufferInto(image);
}

// Uses a stream that is already live and leaves it running; otherwise it starts one for this grab
// and stops it afterwards. The image is checked first, so a wrong size starts no stream.
int GrabSingleImage(ImageBuffer* image, int waitMs) {
  DirectShowState& s = State();
  if (int refusal = Refusal()) return refusal;
  if (!image) return NXR_NULL_IMAGE;
  const int w = CaptureWidth(), h = CaptureHeight();
  if (!Rotated()) {
    if (!IsSize(image, w, h)) return NXR_SIZE_MISMATCH;
  } else if (int checked = CheckRotated(image, w, h)) {
    return checked;
  }
  // Taken before the stream's first frame, the image would stay as it was
  // and the grab would still succeed: the grab waits for that frame.
  if (s.live[s.camera]) {
    if (DirectXWaitForFrame(s.camera, kFirstFrameTimeoutMs) != 0) return NXR_DX_GRAB_TAKE_FAILED;
    return ImageDuringLiveVideo(image);
  }
  // A negative wait becomes 0; cast directly, -1 would sleep for 4294967295 ms, some 49 days. The
  // wait is spent twice, after the start and after the stop, so 200 adds at least 400 ms to a
  // successful grab.
  const uint32_t wait = waitMs > 0 ? static_cast<uint32_t>(waitMs) : 0;
  if (StartLiveVideo()) return NXR_DX_GRAB_START_FAILED;
  plat::Sleep(wait);
  if (DirectXWaitForFrame(s.camera, kFirstFrameTimeoutMs) != 0) {
    // A camera that sends nothing is not left running.
    StopLiveVideo();
    return NXR_DX_GRAB_TAKE_FAILED;
  }
  if (ImageDuringLiveVideo(image)) return NXR_DX_GRAB_TAKE_FAILED;
  if (StopLiveVideo()) return NXR_DX_LIVE_STOP_FAILED;
  plat::Sleep(wait);
  return NXR_OK;
}

int StartCaptureLiveVideo(ImageBuffer* image) {
  DirectShowState& s = State();
  if (int refusal = Refusal()) return refusal;
  const int camera = s.camera;
  if (s.live[camera]) return NXR_DX_ALREADY_LIVE;
  if (!image) return NXR_NULL_IMAGE;
  const int w = CaptureWidth(), h = CaptureHeight();
  if (!Rotated()) {
    if (!IsSize(image, w, h)) return NXR_SIZE_MISMATCH;
    // The library gets the address of the pixels, not a copy, so the image must outlive the
    // capture.
    if (DirectXStartCaptureLiveVideo(camera, image->bits)) return NXR_DX_CAPTURE_FAILED;
  } else {
    if (int checked = CheckRotated(image, w, h)) return checked;
    {
      std::lock_guard<std::mutex> lock(s.rotationLock);
      if (DirectXStartCaptureLiveVideo(camera, s.rotationBuffer->bits)) return NXR_DX_CAPTURE_FAILED;
    }
    if (int turned = TurnRotationBufferInto(image)) return turned;
  }
  s.liveWidth = w;
  s.liveHeight = h;
  s.live[camera] = 1;
  plat::Sleep(kStartSettleMs);
  return NXR_OK;
}

int StopCaptureLiveVideo() { return StopLiveVideo(); }

int StartCaptureAndDisplayLiveVideo(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin) {
  DirectShowState& s = State();
  if (int refusal = Refusal()) return refusal;
  const int camera = s.camera;
  if (s.live[camera]) return NXR_DX_ALREADY_LIVE;
  if (!image) return NXR_NULL_IMAGE;
  const int w = CaptureWidth(), h = CaptureHeight();
  const bool rotated = Rotated();
  if (!IsSize(image, rotated ? h : w, rotated ? w : h)) return NXR_SIZE_MISMATCH;
  // Frames are written unturned into the image's pixels: a turned image
  // whose rows pad differently would be too small for a frame.
  if (rotated && static_cast<long long>(nxr::RowStride(h)) * w < static_cast<long long>(nxr::RowStride(w)) * h) {
    // The products are formed in 64 bits to avoid overflow. With 24-bit rows padded to four bytes,
    // a 638 by 480 camera needs 1916 * 480 = 919680 bytes, but the turned image has 1440 * 638 =
    // 918720 and is refused.
    return NXR_SIZE_MISMATCH;
  }
  // StopLiveVideo alone doesn't end the display thread, so one may still be running. It must be
  // gone before the fields it reads are replaced.
  if (s.displayThread.started()) JoinDisplayThread();
  s.displayOrigin = origin;
  s.displayWindow = window;
  s.displayImage = image;
  // Still 1 from the last join; left so, the new loop would end before drawing.
  s.stopDisplay = 0;
  if (DirectXStartCaptureLiveVideo(camera, image->bits)) return NXR_DX_CAPTURE_FAILED;
  plat::Sleep(kStartSettleMs);
  if (!s.displayThread.Start(DisplayLoop, kDisplayThreadStack)) {
    // The live flag is not set yet, so stopping the library's stream is enough to undo the start.
    DirectXStopLiveVideo(camera);
    return NXR_OUT_OF_MEMORY;
  }
  s.liveWidth = w;
  s.liveHeight = h;
  s.live[camera] = 1;
  return NXR_OK;
}

int StopCaptureAndDisplayLiveVideo() {
  DirectShowState& s = State();
  if (!s.environmentStarted) return NXR_DX_ENVIRONMENT_NOT_STARTED;
  const int camera = s.camera;
  // This status differs from the NXR_DX_NOT_LIVE that StopLiveVideo gives for the same condition.
  if (!s.live[camera]) return NXR_ACQ_NOT_LIVE;
  // Raised before the stream is stopped, so the loop ends even if the stop fails and the join
  // below is not reached; the next display start or Shutdown then joins the thread.
  s.stopDisplay = 1;
  if (StopLiveVideo()) return NXR_DX_LIVE_STOP_FAILED;
  JoinDisplayThread();
  s.live[camera] = 0;
  return NXR_OK;
}

}  // namespace nxr::acq::dshow
