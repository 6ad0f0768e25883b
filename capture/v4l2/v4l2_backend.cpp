// Video4Linux2 backend: capture nodes under /dev, their frame sizes and
// rates, their controls as the two property groups, their inputs as one
// crossbar, and streaming through memory-mapped buffers converted to
// 24-bit bottom-up rows.
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "../frame_copy.h"
#include "nxrcap/backend.h"

namespace nxrcap {
namespace {

int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

// Pixel formats the backend converts to 24-bit RGB, with their depth.
int ConvertibleBits(std::uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY: return 16;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24: return 24;
    case V4L2_PIX_FMT_GREY: return 8;
    default: return 0;
  }
}

std::int64_t IntervalOf(const v4l2_fract& f) {
  return f.denominator ? static_cast<std::int64_t>(f.numerator) * 10000000 / f.denominator : 0;
}

// Control ids by property number; 0 where the kernel has no equivalent.
// The second id is the control that switches the property to automatic.
struct ControlMap {
  std::uint32_t value;
  std::uint32_t automatic;
};
constexpr ControlMap kProcAmpControls[kProcAmpProperties] = {
    {V4L2_CID_BRIGHTNESS, 0}, {V4L2_CID_CONTRAST, 0}, {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, 0}, {V4L2_CID_SHARPNESS, 0}, {V4L2_CID_GAMMA, 0}, {0, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_BACKLIGHT_COMPENSATION, 0}, {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN}};
constexpr ControlMap kCameraControls[kCameraControlProperties] = {
    {V4L2_CID_PAN_ABSOLUTE, 0}, {V4L2_CID_TILT_ABSOLUTE, 0}, {0, 0}, {V4L2_CID_ZOOM_ABSOLUTE, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO}, {V4L2_CID_IRIS_ABSOLUTE, 0},
    {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO}};

const ControlMap* MapOf(PropertyGroup g, int p) {
  if (g == PropertyGroup::kProcAmp) return p >= 0 && p < kProcAmpProperties ? &kProcAmpControls[p] : nullptr;
  return p >= 0 && p < kCameraControlProperties ? &kCameraControls[p] : nullptr;
}

bool ControlExists(int fd, std::uint32_t id, v4l2_queryctrl* out = nullptr) {
  if (id == 0) return false;
  v4l2_queryctrl q{};
  q.id = id;
  if (Ioctl(fd, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) return false;
  if (out) *out = q;
  return true;
}
bool GetControl(int fd, std::uint32_t id, int* value) {
  v4l2_control c{};
  c.id = id;
  if (Ioctl(fd, VIDIOC_G_CTRL, &c) != 0) return false;
  *value = c.value;
  return true;
}
bool SetControl(int fd, std::uint32_t id, int value) {
  v4l2_control c{};
  c.id = id;
  c.value = value;
  return Ioctl(fd, VIDIOC_S_CTRL, &c) == 0;
}

// Exposure's automatic control is a menu; the others are on/off.
bool IsAutomatic(std::uint32_t control, int value) {
  return control == V4L2_CID_EXPOSURE_AUTO ? value != V4L2_EXPOSURE_MANUAL : value != 0;
}
bool SetAutomatic(int fd, std::uint32_t control, bool on) {
  if (control != V4L2_CID_EXPOSURE_AUTO) return SetControl(fd, control, on ? 1 : 0);
  if (!on) return SetControl(fd, control, V4L2_EXPOSURE_MANUAL);
  return SetControl(fd, control, V4L2_EXPOSURE_APERTURE_PRIORITY) || SetControl(fd, control, V4L2_EXPOSURE_AUTO);
}

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void YuvToBgr(int y, int u, int v, std::uint8_t* out) {
  const int c = y - 16, d = u - 128, e = v - 128;
  out[0] = Clamp((298 * c + 516 * d + 128) >> 8);
  out[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
  out[2] = Clamp((298 * c + 409 * e + 128) >> 8);
}

// Converts one top-down source image into bottom-up 24-bit rows.
void Convert(std::uint32_t fourcc, const std::uint8_t* src, std::size_t srcBytes, std::size_t srcStride,
             int width, int height, std::uint8_t* dst) {
  const std::size_t dstStride = FrameStride(width);
  for (int y = 0; y < height; ++y) {
    if ((static_cast<std::size_t>(y) + 1) * srcStride > srcBytes) break;
    const std::uint8_t* s = src + static_cast<std::size_t>(y) * srcStride;
    std::uint8_t* d = dst + static_cast<std::size_t>(height - 1 - y) * dstStride;
    switch (fourcc) {
      case V4L2_PIX_FMT_YUYV:
      case V4L2_PIX_FMT_UYVY: {
        const bool yuyv = fourcc == V4L2_PIX_FMT_YUYV;
        for (int x = 0; x + 1 < width; x += 2, s += 4, d += 6) {
          const int y0 = yuyv ? s[0] : s[1], y1 = yuyv ? s[2] : s[3];
          const int u = yuyv ? s[1] : s[0], v = yuyv ? s[3] : s[2];
          YuvToBgr(y0, u, v, d);
          YuvToBgr(y1, u, v, d + 3);
        }
        break;
      }
      case V4L2_PIX_FMT_BGR24: std::memcpy(d, s, static_cast<std::size_t>(width) * 3); break;
      case V4L2_PIX_FMT_RGB24:
        for (int x = 0; x < width; ++x, s += 3, d += 3) {
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
        }
        break;
      case V4L2_PIX_FMT_GREY:
        for (int x = 0; x < width; ++x, ++s, d += 3) d[0] = d[1] = d[2] = *s;
        break;
      default: break;
    }
  }
}

class V4l2Crossbar : public Crossbar {
 public:
  V4l2Crossbar(int fd, std::vector<int> types) : fd_(fd), types_(std::move(types)) {}
  int OutputCount() const override { return 1; }
  int InputCount() const override { return static_cast<int>(types_.size()); }
  bool PinInfo(bool input, int index, int* related, int* type) const override {
    *related = -1;
    if (!input) {
      if (index != 0) return false;
      *type = kConnVideoDecoder;
      return true;
    }
    if (index < 0 || index >= InputCount()) return false;
    *type = types_[static_cast<std::size_t>(index)];
    return true;
  }
  bool CanRoute(int output, int input) const override {
    return output == 0 && input >= 0 && input < InputCount();
  }
  bool Route(int output, int input) override {
    if (!CanRoute(output, input)) return false;
    int index = input;
    return Ioctl(fd_, VIDIOC_S_INPUT, &index) == 0;
  }
  int RoutedInput(int output) const override {
    int index = -1;
    if (output != 0 || Ioctl(fd_, VIDIOC_G_INPUT, &index) != 0) return -1;
    return index;
  }
  CrossbarLink Upstream(int) const override { return {}; }

 private:
  int fd_;
  std::vector<int> types_;
};

class V4l2Device : public VideoDevice {
 public:
  explicit V4l2Device(int fd) : fd_(fd) {
    std::vector<int> types;
    for (std::uint32_t i = 0;; ++i) {
      v4l2_input in{};
      in.index = i;
      if (Ioctl(fd_, VIDIOC_ENUMINPUT, &in) != 0) break;
      std::string name = reinterpret_cast<const char*>(in.name);
      types.push_back(in.type == V4L2_INPUT_TYPE_TUNER ? kConnVideoTuner
                      : name.find("S-Video") != std::string::npos || name.find("SVideo") != std::string::npos
                          ? kConnVideoSVideo
                          : kConnVideoComposite);
    }
    // A single input is no switch worth offering.
    if (types.size() > 1) crossbar_ = std::make_shared<V4l2Crossbar>(fd_, std::move(types));
  }
  ~V4l2Device() override {
    Stop();
    close(fd_);
  }

  bool HasStreamConfig() const override { return true; }

  std::vector<StreamCaps> Capabilities() const override {
    std::vector<StreamCaps> caps;
    for (std::uint32_t i = 0;; ++i) {
      v4l2_fmtdesc desc{};
      desc.index = i;
      desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) != 0) break;
      const int bits = ConvertibleBits(desc.pixelformat);
      if (!bits) continue;
      for (std::uint32_t j = 0;; ++j) {
        v4l2_frmsizeenum size{};
        size.index = j;
        size.pixel_format = desc.pixelformat;
        if (Ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
        VideoFormat f;
        f.fourcc = desc.pixelformat;
        f.bitCount = bits;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
          f.width = static_cast<int>(size.discrete.width);
          f.height = static_cast<int>(size.discrete.height);
        } else {
          f.width = static_cast<int>(size.stepwise.max_width);
          f.height = static_cast<int>(size.stepwise.max_height);
        }
        v4l2_frmivalenum interval{};
        interval.pixel_format = desc.pixelformat;
        interval.width = static_cast<std::uint32_t>(f.width);
        interval.height = static_cast<std::uint32_t>(f.height);
        if (Ioctl(fd_, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0)
          f.frameInterval = IntervalOf(interval.type == V4L2_FRMIVAL_TYPE_DISCRETE ? interval.discrete
                                                                                   : interval.stepwise.min);
        caps.push_back({true, true, f});
        if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
      }
    }
    return caps;
  }

  bool SetFormat(const VideoFormat& f) override {
    if (streaming_) return false;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_G_FMT, &fmt) != 0) return false;
    fmt.fmt.pix.width = static_cast<std::uint32_t>(std::abs(f.width));
    fmt.fmt.pix.height = static_cast<std::uint32_t>(std::abs(f.height));
    if (f.fourcc) fmt.fmt.pix.pixelformat = f.fourcc;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (Ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0) return false;
    if (f.frameInterval > 0) {
      v4l2_streamparm parm{};
      parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      parm.parm.capture.timeperframe = {static_cast<std::uint32_t>(f.frameInterval), 10000000};
      Ioctl(fd_, VIDIOC_S_PARM, &parm);  // not every driver sets rates
    }
    return static_cast<int>(fmt.fmt.pix.width) == std::abs(f.width) &&
           static_cast<int>(fmt.fmt.pix.height) == std::abs(f.height);
  }

  bool GetFormat(VideoFormat* f) const override {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_G_FMT, &fmt) != 0) return false;
    f->width = static_cast<int>(fmt.fmt.pix.width);
    f->height = static_cast<int>(fmt.fmt.pix.height);
    f->fourcc = fmt.fmt.pix.pixelformat;
    f->bitCount = ConvertibleBits(f->fourcc);
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f->frameInterval = Ioctl(fd_, VIDIOC_G_PARM, &parm) == 0 ? IntervalOf(parm.parm.capture.timeperframe) : 0;
    return true;
  }

  bool HasGroup(PropertyGroup g) const override {
    const int count = g == PropertyGroup::kProcAmp ? kProcAmpProperties : kCameraControlProperties;
    for (int p = 0; p < count; ++p)
      if (ControlExists(fd_, MapOf(g, p)->value)) return true;
    return false;
  }

  bool GetRange(PropertyGroup g, int p, PropertyRange* range) const override {
    const ControlMap* map = MapOf(g, p);
    v4l2_queryctrl q{};
    if (!map || !ControlExists(fd_, map->value, &q)) return false;
    range->minimum = q.minimum;
    range->maximum = q.maximum;
    range->step = q.step;
    range->defaultValue = q.default_value;
    range->capsFlags = 2 | (ControlExists(fd_, map->automatic) ? 1 : 0);
    return true;
  }

  bool Get(PropertyGroup g, int p, int* value, int* flags) const override {
    const ControlMap* map = MapOf(g, p);
    if (!map || !GetControl(fd_, map->value, value)) return false;
    int automatic = 0;
    *flags = map->automatic && GetControl(fd_, map->automatic, &automatic) && IsAutomatic(map->automatic, automatic)
                 ? 1
                 : 2;
    return true;
  }

  bool Set(PropertyGroup g, int p, int value, int flags) override {
    const ControlMap* map = MapOf(g, p);
    if (!map || !map->value) return false;
    if (map->automatic && ControlExists(fd_, map->automatic)) {
      if (!SetAutomatic(fd_, map->automatic, flags == 1)) return false;
      if (flags == 1) return true;  // the value belongs to the camera while automatic
    }
    return SetControl(fd_, map->value, value);
  }

  bool HasPropertyPages() const override { return true; }
  CrossbarLink AnalogVideoInput() const override { return {crossbar_, 0}; }

  ConnectResult Connect(Negotiated* n) override {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_G_FMT, &fmt) != 0) return ConnectResult::kTypeUnreadable;
    if (!ConvertibleBits(fmt.fmt.pix.pixelformat)) return ConnectResult::kNoConversion;
    VideoFormat f;
    GetFormat(&f);
    n->width = f.width;
    n->height = f.height;
    n->bitCount = 24;
    n->frameInterval = f.frameInterval;
    fourcc_ = fmt.fmt.pix.pixelformat;
    srcStride_ = fmt.fmt.pix.bytesperline ? fmt.fmt.pix.bytesperline
                                          : fmt.fmt.pix.width * static_cast<std::uint32_t>(ConvertibleBits(fourcc_) / 8);
    width_ = f.width;
    height_ = f.height;
    return ConnectResult::kConnected;
  }
  void Disconnect() override { Stop(); }

  bool Run(FrameSink sink) override {
    {
      std::lock_guard lock(sinkMutex_);
      sink_ = std::move(sink);
    }
    if (streaming_) return true;
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return false;
    for (std::uint32_t i = 0; i < req.count; ++i) {
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      buf.index = i;
      if (Ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) return Release(), false;
      void* p = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
      if (p == MAP_FAILED) return Release(), false;
      maps_.push_back({p, buf.length});
      if (Ioctl(fd_, VIDIOC_QBUF, &buf) != 0) return Release(), false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return Release(), false;
    streaming_ = true;
    stop_ = false;
    thread_ = std::thread([this] { Stream(); });
    return true;
  }

  bool Stop() override {
    bool ok = true;
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    if (streaming_) {
      int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      ok = Ioctl(fd_, VIDIOC_STREAMOFF, &type) == 0;
      streaming_ = false;
    }
    Release();
    std::lock_guard lock(sinkMutex_);
    sink_ = nullptr;
    return ok;
  }

 private:
  struct Mapping {
    void* start;
    std::size_t length;
  };

  void Release() {
    for (const Mapping& m : maps_) munmap(m.start, m.length);
    if (!maps_.empty()) {
      v4l2_requestbuffers req{};
      req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      req.memory = V4L2_MEMORY_MMAP;
      Ioctl(fd_, VIDIOC_REQBUFS, &req);
    }
    maps_.clear();
  }

  // Waits for filled buffers with a short time-out so that Stop is seen.
  void Stream() {
    std::vector<std::uint8_t> frame(FrameBytes(width_, height_));
    while (!stop_) {
      pollfd pfd{fd_, POLLIN, 0};
      if (poll(&pfd, 1, 100) <= 0) continue;
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      if (Ioctl(fd_, VIDIOC_DQBUF, &buf) != 0) continue;
      if (buf.index < maps_.size()) {
        Convert(fourcc_, static_cast<const std::uint8_t*>(maps_[buf.index].start),
                std::min<std::size_t>(buf.bytesused, maps_[buf.index].length), srcStride_, width_, height_,
                frame.data());
        std::lock_guard lock(sinkMutex_);
        if (sink_) sink_(frame.data(), frame.size());
      }
      Ioctl(fd_, VIDIOC_QBUF, &buf);
    }
  }

  int fd_;
  std::shared_ptr<Crossbar> crossbar_;
  std::uint32_t fourcc_ = 0;
  std::size_t srcStride_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Mapping> maps_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool streaming_ = false;
  std::mutex sinkMutex_;
  FrameSink sink_;
};

class V4l2Backend : public VideoBackend {
 public:
  Enumeration Enumerate() override {
    Enumeration result;
    paths_.clear();
    std::vector<int> numbers;
    if (DIR* dir = opendir("/dev")) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("video", 0) == 0 && name.size() > 5 &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
          numbers.push_back(std::stoi(name.substr(5)));
      }
      closedir(dir);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
      const std::string path = "/dev/video" + std::to_string(n);
      const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      v4l2_capability cap{};
      if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        // Metadata and output nodes of the same camera are no capture devices.
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
          std::string card(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
          result.names.push_back(card.empty() ? std::nullopt : std::optional<std::string>(card));
          paths_.push_back(path);
        }
      }
      close(fd);
    }
    if (result.names.empty()) result.status = Enumeration::Status::kNoDevices;
    return result;
  }

  std::unique_ptr<VideoDevice> Bind(int index) override {
    if (index < 0 || index >= static_cast<int>(paths_.size())) return nullptr;
    const int fd = open(paths_[static_cast<std::size_t>(index)].c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<V4l2Device>(fd);
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

std::shared_ptr<VideoBackend> MakeV4l2Backend() { return std::make_shared<V4l2Backend>(); }

}  // namespace nxrcap
