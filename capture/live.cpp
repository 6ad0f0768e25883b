// Live capture: runs a slot's device and moves its frames to the caller,
// either through the slot's own double buffer (copied out on request) or
// straight into a buffer the caller handed over.
#include <algorithm>
#include <chrono>
#include <new>

#include "frame_copy.h"
#include "state.h"

namespace nxrcap {
namespace {

// The per-slot receiver of frames, called on the backend's streaming
// thread; one instance per slot for the library's lifetime.
class SampleGrabberCallback {
 public:
  explicit SampleGrabberCallback(int slot) : slot_(slot) {}
  // 0, or 5 when the slot's buffer cannot be allocated (the frame is
  // dropped).
  int BufferCB(const std::uint8_t* data, std::size_t length) const;

 private:
  int slot_;
};

SampleGrabberCallback& CallbackFor(int slot) {
  static SampleGrabberCallback callbacks[kSlots] = {SampleGrabberCallback(0), SampleGrabberCallback(1),
                                                    SampleGrabberCallback(2), SampleGrabberCallback(3)};
  return callbacks[slot];
}

int SampleGrabberCallback::BufferCB(const std::uint8_t* data, std::size_t length) const {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slot_)];
  LiveState& live = slot.live;
  const int width = slot.width, height = slot.height, bits = slot.bitCount;
  std::unique_lock lock(live.mutex);
  if (!live.accepting) return kCapOk;  // stopping: nothing may be written any more
  live.lastBitCount = bits;

  if (bits != 24) {
    // Never copied (the copy-out refuses such frames); the arrival still
    // counts so that the copy-out can say why.
    if (live.copyMode == 1) {
      live.frameArrived = true;
      live.frameReady.notify_all();
    }
    return kCapOk;
  }
  // One frame of the negotiated format, nothing else: a short sample copied
  // would leave stale rows behind a frame reported as whole, a long one
  // belongs to some other format.
  const std::size_t frameBytes = FrameBytes(width, height);
  if (frameBytes == 0 || length != frameBytes) {
    ++live.droppedSamples;
    return kCapOk;
  }

  if (live.copyMode == 0) {
    live.frameArrived = true;
    live.frameReady.notify_all();
    if (!live.callerBuffer) return kCapOk;
    if (Lib().captureSettings.load() != 0)
      CopyFrameRotated180(data, length, live.callerBuffer, frameBytes, width, height);
    else
      CopyFrame(data, length, live.callerBuffer, frameBytes);
    return kCapOk;
  }

  if (live.back.size() != frameBytes) {
    try {
      live.back.resize(frameBytes);
    } catch (const std::bad_alloc&) {
      live.back.clear();
      return kCapOutOfMemory;
    }
  }
  // Only this thread touches `back`; the copy runs without the lock so
  // that a copy-out of `front` can proceed meanwhile.
  std::uint8_t* back = live.back.data();
  lock.unlock();
  CopyFrame(data, frameBytes, back, frameBytes);
  lock.lock();
  if (!live.accepting) return kCapOk;
  live.front.swap(live.back);
  live.frontBytes = frameBytes;
  live.frameArrived = true;
  live.frameReady.notify_all();
  return kCapOk;
}

// Readies the slot for frames and runs its device; an already running slot
// is stopped first so that no frame is in flight while its buffers are
// reset.
int StartSlot(int slotIndex, int copyMode, std::uint8_t* callerBuffer) {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.hasGraph || !slot.device || !slot.hasGrabber) return kCapNoObject;
  LiveState& live = slot.live;
  bool running;
  {
    std::lock_guard lock(live.mutex);
    running = live.accepting;
    live.accepting = false;
  }
  if (running) slot.device->Stop();
  {
    std::lock_guard lock(live.mutex);
    live.copyMode = copyMode;
    live.lastBitCount = 0;
    live.frontBytes = 0;
    live.droppedSamples = 0;
    std::vector<std::uint8_t>().swap(live.front);
    std::vector<std::uint8_t>().swap(live.back);
    live.callerBuffer = callerBuffer;
    if (copyMode == 1) live.frameArrived = false;
    live.accepting = true;
  }
  SampleGrabberCallback& callback = CallbackFor(slotIndex);
  const bool ran = slot.device->Run(
      [&callback](const std::uint8_t* data, std::size_t length) { callback.BufferCB(data, length); });
  return ran ? kCapOk : kCapNoObject;
}

}  // namespace

int StopSlotGraph(int slotIndex) {
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  if (!slot.hasGraph || !slot.device) return kCapNoGraph;
  {
    std::lock_guard lock(slot.live.mutex);
    slot.live.accepting = false;
    slot.live.frameReady.notify_all();
  }
  // After Stop no frame is being delivered, so buffers may be freed.
  const bool stopped = slot.device->Stop();
  std::lock_guard lock(slot.live.mutex);
  slot.live.callerBuffer = nullptr;
  return stopped ? kCapOk : kCapStopFailed;
}

std::uint64_t DroppedSamples(int slotIndex) {
  if (!ValidSlot(slotIndex)) return 0;
  LiveState& live = Lib().slots[static_cast<std::size_t>(slotIndex)].live;
  std::lock_guard lock(live.mutex);
  return live.droppedSamples;
}

}  // namespace nxrcap

using namespace nxrcap;

NXRCAP_API int DirectXStartLiveVideo(int slot) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  return StartSlot(slot, 1, nullptr);
}

NXRCAP_API int DirectXStartCaptureLiveVideo(int slot, unsigned char* buffer) {
  if (!ValidSlot(slot)) return kCapInvalidSlot;
  if (!buffer) return kCapMissingInterface;
  return StartSlot(slot, 0, buffer);
}

NXRCAP_API int DirectXGetImageDuringLiveVideo(int slotIndex, unsigned char* buffer) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  if (!buffer) return kCapMissingInterface;
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  LiveState& live = slot.live;
  std::lock_guard lock(live.mutex);
  // In caller-buffer mode the frames are already in the caller's buffer.
  if (live.copyMode != 1 || !live.frameArrived) return kCapOk;
  if (live.lastBitCount != 24) return kCapNoObject;
  const int width = slot.width, height = slot.height;
  const std::size_t capacity = FrameBytes(width, height);
  if (Lib().captureSettings.load() != 0)
    CopyFrameRotated180(live.front.data(), live.frontBytes, buffer, capacity, width, height);
  else
    CopyFrame(live.front.data(), live.frontBytes, buffer, capacity);
  return kCapOk;
}

NXRCAP_API int DirectXWaitForFrame(int slotIndex, int timeoutMs) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  LiveState& live = Lib().slots[static_cast<std::size_t>(slotIndex)].live;
  std::unique_lock lock(live.mutex);
  live.frameReady.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                           [&] { return live.frameArrived || !live.accepting; });
  return live.frameArrived ? kCapOk : kCapNoFrame;
}

NXRCAP_API int DirectXStopLiveVideo(int slotIndex) {
  if (!ValidSlot(slotIndex)) return kCapInvalidSlot;
  Slot& slot = Lib().slots[static_cast<std::size_t>(slotIndex)];
  const int status = StopSlotGraph(slotIndex);
  std::lock_guard lock(slot.live.mutex);
  slot.live.accepting = false;
  slot.live.frameArrived = false;
  slot.live.frontBytes = 0;
  std::vector<std::uint8_t>().swap(slot.live.front);
  std::vector<std::uint8_t>().swap(slot.live.back);
  return status;
}

NXRCAP_API int DirectXSetCaptureSettings(int flag) {
  Lib().captureSettings = flag;
  return kCapOk;
}

NXRCAP_API int DirectXGetCaptureSettings(int* flag) {
  if (flag) *flag = Lib().captureSettings.load();
  return kCapOk;
}
