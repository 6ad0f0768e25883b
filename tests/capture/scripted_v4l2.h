// A scripted Video4Linux2 camera behind the backend's device calls: its
// modes, its current format and the frames it will deliver are set by the
// test; the format changes the backend makes are logged.
#pragma once

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "capture/v4l2/device_calls.h"

namespace captest {

// One pixel format at one size. It has no frame rate, because the camera answers 1/30 second for
// every mode.
struct ScriptedMode {
  std::uint32_t fourcc;
  std::uint32_t width;
  std::uint32_t height;
};

// Frames queued with Push wait until streaming is on. Poll then reports them, and the dequeue
// request copies the oldest into the buffer queued longest. The test and the backend may call from
// different threads, so one mutex guards the changing state.
class ScriptedCamera : public nxrcap::v4l2::DeviceCalls {
 public:
  static constexpr int kFd = 42;
  // Size of each buffer and also the distance between their mapping offsets; the buffer query and
  // Mmap must use the same value.
  static constexpr std::size_t kBufferBytes = 1 << 20;

  // A bytesPerLine other than 0 gives the first format rows of that length, for instance padded
  // ones; 0 derives it from the format.
  ScriptedCamera(std::vector<ScriptedMode> modes, ScriptedMode current, std::uint32_t bytesPerLine = 0)
      : modes_(std::move(modes)) {
    SetCurrent(current, bytesPerLine);
  }

  // Queues one frame's bytes for delivery.
  void Push(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(bytes));
    ready_.notify_all();
  }
  std::vector<std::string> FormatLog() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Opens minus closes, so 0 means that the backend has closed every descriptor it opened.
  int OpenDescriptors() {
    std::lock_guard lock(mutex_);
    return open_;
  }

  std::vector<std::string> ListNodes() override { return {"/dev/video0"}; }
  int Open(const std::string& path, int) override {
    // The comma expression sets errno and then returns -1, as the system call does on failure.
    if (path != "/dev/video0") return errno = ENOENT, -1;
    std::lock_guard lock(mutex_);
    ++open_;
    return kFd;
  }
  int Close(int) override {
    std::lock_guard lock(mutex_);
    --open_;
    return 0;
  }
  void* Mmap(std::size_t length, int, int, int, off_t offset) override {
    std::lock_guard lock(mutex_);
    // Turns the offset from the buffer query back into an index: 1048576 / 1048576 is buffer 1.
    const auto index = static_cast<std::size_t>(offset) / kBufferBytes;
    if (index >= buffers_.size() || length > kBufferBytes) return MAP_FAILED;
    return buffers_[index].data();
  }
  // There is nothing to release, because the memory belongs to buffers_.
  int Munmap(void*, std::size_t) override { return 0; }
  int Poll(pollfd* fds, nfds_t, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, so Push can add a frame meanwhile. A frame alone is not enough:
    // streaming must be on as well.
    ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !pending_.empty() && streaming_; });
    fds[0].revents = !pending_.empty() && streaming_ ? POLLIN : 0;
    return fds[0].revents ? 1 : 0;
  }

  // Follows the ioctl convention of 0 for success and -1 with errno for failure. The lock is held
  // for the whole request, so code called from here must not take it again.
  int Ioctl(int, unsigned long request, void* arg) override {
    std::lock_guard lock(mutex_);
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::strcpy(reinterpret_cast<char*>(cap->card), "Scripted Cam");
        cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(arg);
        // A pixel format listed with several sizes is reported once, so the index counts distinct
        // formats and not modes.
        std::vector<std::uint32_t> fourccs;
        for (const ScriptedMode& m : modes_)
          if (std::find(fourccs.begin(), fourccs.end(), m.fourcc) == fourccs.end()) fourccs.push_back(m.fourcc);
        if (desc->index >= fourccs.size()) return errno = EINVAL, -1;
        desc->pixelformat = fourccs[desc->index];
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(arg);
        std::uint32_t seen = 0;
        for (const ScriptedMode& m : modes_) {
          // The counter advances only on modes of the requested format, because the first test
          // skips the others before seen++ runs. With modes A, B, A, index 1 of format A finds the
          // third mode.
          if (m.fourcc != size->pixel_format || seen++ != size->index) continue;
          size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
          size->discrete = {m.width, m.height};
          return 0;
        }
        return errno = EINVAL, -1;
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(arg);
        // Each mode has a single interval, so index 1 already ends the enumeration.
        if (interval->index != 0) return errno = EINVAL, -1;
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete = {1, 30};
        return 0;
      }
      case VIDIOC_G_FMT: static_cast<v4l2_format*>(arg)->fmt.pix = current_; return 0;
      case VIDIOC_S_FMT: {
        v4l2_pix_format& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
        // Only an exact match of code, width and height changes the format. Otherwise nothing is
        // logged and the caller gets the current format back.
        for (const ScriptedMode& m : modes_) {
          if (m.fourcc != pix.pixelformat || m.width != pix.width || m.height != pix.height) continue;
          // The 0 drops a row length given to the constructor, which applies to the first format
          // alone.
          SetCurrent(m, 0);
          log_.push_back(std::to_string(m.width) + "x" + std::to_string(m.height) + " " +
                         std::string(reinterpret_cast<const char*>(&m.fourcc), 4));
          break;
        }
        pix = current_;  // a driver answers with what it took
        return 0;
      }
      case VIDIOC_G_PARM:
      case VIDIOC_S_PARM: static_cast<v4l2_streamparm*>(arg)->parm.capture.timeperframe = {1, 30}; return 0;
      case VIDIOC_REQBUFS: {
        auto* req = static_cast<v4l2_requestbuffers*>(arg);
        if (streaming_) return errno = EBUSY, -1;
        // At most two buffers are granted whatever is asked for, so the caller must read the count
        // back. A count of 0 frees them all.
        req->count = std::min<std::uint32_t>(req->count, 2);
        // The old memory is replaced, so pointers from earlier Mmap calls are no longer valid.
        buffers_.assign(req->count, std::vector<std::uint8_t>(kBufferBytes));
        queued_.clear();
        return 0;
      }
      case VIDIOC_QUERYBUF: {
        auto* buf = static_cast<v4l2_buffer*>(arg);
        if (buf->index >= buffers_.size()) return errno = EINVAL, -1;
        buf->length = kBufferBytes;
        buf->m.offset = static_cast<std::uint32_t>(buf->index * kBufferBytes);
        return 0;
      }
      case VIDIOC_QBUF: queued_.push_back(static_cast<v4l2_buffer*>(arg)->index); return 0;
      case VIDIOC_STREAMON: streaming_ = true; return 0;
      // Frames not yet taken stay pending and are delivered when streaming starts again.
      case VIDIOC_STREAMOFF: streaming_ = false; return 0;
      case VIDIOC_DQBUF: {
        // Delivery needs three things: streaming on, a pending frame and a buffer the backend has
        // queued.
        if (!streaming_ || pending_.empty() || queued_.empty()) return errno = EAGAIN, -1;
        auto* buf = static_cast<v4l2_buffer*>(arg);
        buf->index = queued_.front();
        queued_.pop_front();
        std::vector<std::uint8_t> frame = std::move(pending_.front());
        pending_.pop_front();
        // A longer frame is cut to the buffer size, and bytesused reports what was really copied,
        // so short and empty frames can be scripted too.
        const std::size_t bytes = std::min(frame.size(), kBufferBytes);
        std::memcpy(buffers_[buf->index].data(), frame.data(), bytes);
        buf->bytesused = static_cast<std::uint32_t>(bytes);
        buf->flags = 0;
        return 0;
      }
      default: return errno = EINVAL, -1;  // no controls, no inputs
    }
  }

 private:
  // Takes no lock itself: the format request already holds the mutex, which is not recursive, and
  // in the constructor no other thread can see the object.
  void SetCurrent(const ScriptedMode& m, std::uint32_t bytesPerLine) {
    current_ = {};
    current_.width = m.width;
    current_.height = m.height;
    current_.pixelformat = m.fourcc;
    current_.field = V4L2_FIELD_NONE;
    const bool packed = m.fourcc == V4L2_PIX_FMT_YUYV || m.fourcc == V4L2_PIX_FMT_UYVY;
    // Packed formats use two bytes per pixel, so a width of 640 gives 1280; other formats report 0
    // unless a length is given.
    current_.bytesperline = bytesPerLine ? bytesPerLine : packed ? m.width * 2 : 0;
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<ScriptedMode> modes_;
  v4l2_pix_format current_{};
  // Backing memory of the mapped buffers; Mmap hands out pointers into it.
  std::vector<std::vector<std::uint8_t>> buffers_;
  // Indices of the buffers the backend has handed over, oldest first.
  std::deque<std::uint32_t> queued_;
  std::deque<std::vector<std::uint8_t>> pending_;
  bool streaming_ = false;
  int open_ = 0;
  std::vector<std::string> log_;
};

}  // namespace captest
