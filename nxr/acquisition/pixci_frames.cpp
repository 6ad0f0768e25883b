// PIXCI frames: reading a frame buffer into an image, single grabs, live
// video from one or two buffers per camera, and the capture threads that
// keep an image (and a window) up to date by handing whole frames over.
#include <cstring>

#include "nxr/acquisition.h"
#include "nxr/acquisition/pixci.h"
#include "nxr/acquisition/pixci_state.h"
#include "nxr/acquisition/rotated_camera.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace nxr::acq::pixci {
namespace {

// Moves pictures from the board's frame buffers into images, once per request or repeatedly on a
// capture thread. Every path ends in ReadFrame, which holds frameLock while it uses the shared
// frame memory, crop and rotation buffer. The capture thread never writes the caller's image: it
// fills a private back frame and swaps it with the ready frame under handOverLock.
// DeliverWaitingFrame later copies the ready frame into the caller's image on the thread that asks
// for it. Starting sets up the frames, then the video, then the thread, and stopping joins the
// thread before EndHandOver frees the frames.
constexpr uint32_t kCapturePeriodMs = 32;
constexpr size_t kCaptureThreadStack = 4096;  // raised by the platform to a safe size

bool Rotated() { return RotatedCameraFlag() != 0; }

// Width and height of images handed to the driver: the crop, swapped while
// the camera is mounted turned.
bool HasCroppedSize(const PixciState& s, const ImageBuffer* image) {
  const int w = Rotated() ? s.cropHeight : s.cropWidth;
  const int h = Rotated() ? s.cropWidth : s.cropHeight;
  return image->width == w && image->height == h;
}

// The buffer live video fills last: buffer 1 in single-buffer mode.
long LiveBuffer(const PixciState& s) { return s.bufferMode == 0 ? 1 : s.pxd.capturedBuffer(s.unitMap); }

int GoLive(PixciState& s) {
  {
    // The clearing waits for any read in progress, which uses the same memory.
    std::lock_guard<std::mutex> lock(s.frameLock);
    std::memset(s.frameMemory.data(), 0, s.frameMemory.size());
  }
  if (s.bufferMode == 1) {
    // Each camera has its own pair of buffers: camera 0 uses 1 and 2, camera 3 uses 7 and 8.
    // Single-buffer mode uses buffer 1 for every camera, matching LiveBuffer.
    return s.pxd.goLivePair(s.unitMap, 2L * s.camera + 1, 2L * s.camera + 2) ? int{NXR_PX_LIVE_PAIR_FAILED} : int{NXR_OK};
  }
  return s.pxd.goLive(s.unitMap, 1) ? int{NXR_PX_LIVE_FAILED} : int{NXR_OK};
}

// The thread's frame becomes the ready one; the previous ready frame, taken
// or not, becomes the next frame to fill.
void OfferFrame(PixciState& s) {
  std::lock_guard<std::mutex> lock(s.handOverLock);
  // Only pointers move, so the lock is held briefly. With back A and ready B, the thread goes on
  // to fill B while A waits; if B was never taken, its picture is dropped.
  std::swap(s.captureBack, s.captureReady);
  s.frameWaiting = true;
}

void CaptureLoop(bool display) {
  PixciState& s = State();
  s.captureFinished = 0;
  plat::Dc* windowDc = nullptr;
  plat::Dc* memoryDc = nullptr;
  plat::GdiObject* previous = nullptr;
  if (display) {
    windowDc = plat::GetDc(s.captureWindow);
    memoryDc = plat::CreateCompatibleDc(windowDc);
  }
  // Starts 33 ms in the past, so the first pass reads a frame at once.
  uint32_t last = plat::GetTickCount() - kCapturePeriodMs - 1;
  while (s.stopCapture.load() != 1) {
    const uint32_t now = plat::GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps. A difference of 32 still
    // waits; 33 goes on.
    if (now - last <= kCapturePeriodMs) {
      plat::Sleep(1);
      continue;
    }
    last = now;
    const long buffer = LiveBuffer(s);
    if (buffer <= 0) break;
    // Only this thread touches captureBack.
    ImageBuffer* frame = s.captureBack;
    // The time was already noted above, so a failed read is tried again after a full period
    // instead of in a tight loop. The ready frame stays as it was.
    if (ReadFrame(buffer, frame) != NXR_OK) continue;
    if (display && windowDc && memoryDc) {
      plat::GdiObject* selected = plat::SelectObject(memoryDc, frame->bitmap);
      // Only the first selection returns the context's original object; later ones return the
      // other frame's bitmap.
      if (!previous) previous = selected;
      plat::BitBlt(windowDc, s.captureOrigin.x, s.captureOrigin.y, frame->width, frame->height, memoryDc, 0, 0,
                   plat::kSrcCopy);
    }
    // Comes after drawing, because from here on the frame may be read by another thread and is no
    // longer this thread's to fill.
    OfferFrame(s);
  }
  if (memoryDc) {
    // Puts the original object back so that neither frame's bitmap is still selected when
    // EndHandOver destroys the frames.
    if (previous) plat::SelectObject(memoryDc, previous);
    plat::DeleteDc(memoryDc);
  }
  if (windowDc) plat::ReleaseDc(s.captureWindow, windowDc);
  s.captureFinished = 1;
}

// The thread's two frames, of the caller's image's size; false when out of
// memory.
bool CreateHandOverFrames(PixciState& s, ImageBuffer* image) {
  int status = NXR_OK;
  ImageBuffer* back = NXR_CreateImageBuffer(image->width, image->height, &status);
  // Either both frames exist or none: a failed second allocation releases the first, and nothing
  // in the shared state has changed yet.
  ImageBuffer* ready = back ? NXR_CreateImageBuffer(image->width, image->height, &status) : nullptr;
  if (!ready) {
    if (back) NXR_DestroyImageBuffer(back);
    return false;
  }
  std::lock_guard<std::mutex> lock(s.handOverLock);
  s.captureImage = image;
  s.captureBack = back;
  s.captureReady = ready;
  s.frameWaiting = false;
  return true;
}

int StartCapture(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin, bool display) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!image) return NXR_NULL_IMAGE;
  if (!HasCroppedSize(s, image)) return NXR_SIZE_MISMATCH;
  if (!s.pxd.goLivePair || !s.pxd.capturedBuffer || !s.pxd.readuchar) return NXR_PX_PROCEDURE_NOT_BOUND;
  // One capture thread at a time: a second would share the first one's
  // frames and flags.
  if (s.captureThread.started()) return NXR_ACQ_LIVE_RUNNING;
  if (!CreateHandOverFrames(s, image)) return NXR_OUT_OF_MEMORY;
  s.captureWindow = window;
  s.captureOrigin = origin;
  // Must be cleared before the thread starts, or the value left by an earlier stop would end the
  // loop at once.
  s.stopCapture = 0;
  if (int started = GoLive(s)) {
    EndHandOver(true);
    return started;
  }
  // The thread starts only once video is live. If it cannot start, the video is stopped and the
  // frames released, so nothing is left running.
  if (!s.captureThread.Start([display] { CaptureLoop(display); }, kCaptureThreadStack)) {
    s.pxd.goUnLive(s.unitMap);
    EndHandOver(true);
    return NXR_OUT_OF_MEMORY;
  }
  s.live[s.camera] = 1;
  return NXR_OK;
}

}  // namespace

int ReadFrame(long buffer, ImageBuffer* image) {
  PixciState& s = State();
  // Held to the end of the read, because the capture thread and direct callers share the frame
  // memory and the rotation buffer.
  std::lock_guard<std::mutex> lock(s.frameLock);
  ImageBuffer* target = image;
  if (Rotated()) {
    if (!s.rotationPresent) return NXR_ACQ_NO_ROTATION_BUFFER;
    // The buffer has the board's orientation and the image the turned one, so a 400 by 300 buffer
    // fits a 300 by 400 image.
    if (s.rotationBuffer->width != image->height || s.rotationBuffer->height != image->width) {
      return NXR_ACQ_ROTATION_BUFFER_SIZE;
    }
    target = s.rotationBuffer;
  }
  // Never write outside the target, whatever happened to the crop since
  // the caller's size test.
  if (target->width != s.cropWidth || target->height != s.cropHeight) return NXR_SIZE_MISMATCH;

  const bool grey = s.pxd.imageCdim() == 1;
  const int w = s.cropWidth, h = s.cropHeight;
  // Rows are packed without padding: 640 pixels take 640 bytes in grey and 1920 in colour. The
  // total is then checked against the memory reserved by Initialize.
  const size_t rowBytes = static_cast<size_t>(grey ? 1 : 3) * w;
  const size_t count = rowBytes * h;
  if (count > s.frameMemory.size()) return NXR_SIZE_MISMATCH;
  if (s.pxd.readuchar(s.unitMap, buffer, s.cropX, s.cropY, s.cropX + w, s.cropY + h, s.frameMemory.data(), count,
                      grey ? "Gray" : "BGR") < 0) {
    return NXR_PX_READ_FAILED;
  }
  // The first row read is the top of the picture, the last memory row.
  for (int r = 0; r < h; ++r) {
    const uint8_t* in = s.frameMemory.data() + r * rowBytes;
    uint8_t* out = nxr::MemoryRow(target, h - 1 - r);
    // The target holds three bytes per pixel, so a grey value is written to all three; colour rows
    // arrive as BGR and are copied whole.
    if (grey) {
      for (int x = 0; x < w; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
    } else {
      std::memcpy(out, in, rowBytes);
    }
  }
  if (target != image) {
    if (int turned = NXR_PutImageBufferDataIntoRotatedImageBuffer(target, image)) return turned;
  }
  return NXR_OK;
}

// Call this only when no capture thread is running, since the thread uses captureBack without the
// lock. The two private frames are destroyed, while the caller's image is merely forgotten.
// Without a capture it changes nothing.
void EndHandOver(bool deliverLast) {
  PixciState& s = State();
  ImageBuffer* image;
  {
    std::lock_guard<std::mutex> lock(s.handOverLock);
    image = s.captureImage;
  }
  // The lock is released before this call because DeliverWaitingFrame takes the same non-recursive
  // mutex.
  if (image && deliverLast) DeliverWaitingFrame(image);
  std::lock_guard<std::mutex> lock(s.handOverLock);
  if (s.captureBack) NXR_DestroyImageBuffer(s.captureBack);
  if (s.captureReady) NXR_DestroyImageBuffer(s.captureReady);
  s.captureBack = s.captureReady = s.captureImage = nullptr;
  s.frameWaiting = false;
}

void DeliverWaitingFrame(const ImageBuffer* image) {
  PixciState& s = State();
  // A quick test without the lock for the common case of nothing waiting; it is repeated under the
  // lock, as another caller may have taken the frame meanwhile. Images other than the capture's
  // own are left alone.
  if (!s.frameWaiting.load()) return;
  std::lock_guard<std::mutex> lock(s.handOverLock);
  if (!s.frameWaiting || !s.captureImage || image != s.captureImage) return;
  nxr::CopyImagePixels(s.captureImage, s.captureReady);
  s.frameWaiting = false;
}

namespace {
// Registers the hand-over during static initialisation; the comma expression exists only to give
// the constant a value.
const bool kRegistered = (nxr::RegisterFrameHandOver(DeliverWaitingFrame), true);
}  // namespace

// With fromStream set, the caller names the buffer to read; otherwise the argument is ignored and
// replaced by the latest live buffer.
int ImageDuringLiveVideo(ImageBuffer* image, bool fromStream, long buffer) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.capturedBuffer) return NXR_PX_PROCEDURE_NOT_BOUND;
  if (!s.live[s.camera]) return NXR_ACQ_NOT_LIVE;
  if (!image) return NXR_NULL_IMAGE;
  if (!HasCroppedSize(s, image)) return NXR_SIZE_MISMATCH;
  if (!fromStream) {
    buffer = LiveBuffer(s);
    if (buffer <= 0) return NXR_PX_PROCEDURE_NOT_BOUND;
  }
  return ReadFrame(buffer, image);
}

int ImageDuringLiveVideo(ImageBuffer* image) { return ImageDuringLiveVideo(image, false, 0); }

int GrabSingleImage(ImageBuffer* image, int timeoutMs) {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.doSnap || !s.pxd.readuchar) return NXR_PX_PROCEDURE_NOT_BOUND;
  if (!image) return NXR_NULL_IMAGE;
  if (!HasCroppedSize(s, image)) return NXR_SIZE_MISMATCH;
  // The snap goes into buffer 1, which is read right after. A negative timeout is passed on as 0.
  if (s.pxd.doSnap(s.unitMap, 1, static_cast<unsigned long>(timeoutMs < 0 ? 0 : timeoutMs))) {
    return NXR_PX_SNAP_FAILED;
  }
  return ReadFrame(1, image);
}

int StartLiveVideo() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.pxd.goLivePair || !s.pxd.capturedBuffer || !s.pxd.readuchar || !s.pxd.goUnLive) {
    return NXR_PX_PROCEDURE_NOT_BOUND;
  }
  if (int started = GoLive(s)) return started;
  s.live[s.camera] = 1;
  return NXR_OK;
}

int StopLiveVideo() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.live[s.camera]) return NXR_ACQ_NOT_LIVE;
  if (!s.pxd.goUnLive) return NXR_PX_PROCEDURE_NOT_BOUND;
  // On failure the live flag stays set, so the stop can be tried again.
  if (s.pxd.goUnLive(s.unitMap)) return NXR_PX_UNLIVE_FAILED;
  s.live[s.camera] = 0;
  return NXR_OK;
}

int StartCaptureLiveVideo(ImageBuffer* image) { return StartCapture(nullptr, image, NXR_POINT_2Di{0, 0}, false); }

int StartCaptureAndDisplayLiveVideo(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin) {
  return StartCapture(window, image, origin, true);
}

int StopCaptureLiveVideo() {
  PixciState& s = State();
  if (!s.initialized) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.live[s.camera]) return NXR_ACQ_NOT_LIVE;
  if (!s.pxd.goUnLive) return NXR_PX_PROCEDURE_NOT_BOUND;
  s.stopCapture = 1;
  // The loop looks at the flag at least every few milliseconds.
  if (s.captureThread.started()) s.captureThread.Join();
  // Copies a last waiting frame into the caller's image, which must therefore still exist.
  // Shutdown passes false and drops that frame instead.
  EndHandOver(true);
  if (s.pxd.goUnLive(s.unitMap)) return NXR_PX_UNLIVE_FAILED;
  s.live[s.camera] = 0;
  return NXR_OK;
}

}  // namespace nxr::acq::pixci
