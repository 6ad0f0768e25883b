// Video4Linux2 backend: capture nodes under /dev, their frame sizes and
// rates, their controls as the two property groups, their inputs as one
// crossbar, and streaming through memory-mapped buffers converted (or, for
// Motion-JPEG, decoded) to 24-bit bottom-up rows. Every device call goes
// through DeviceCalls.
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "../frame_copy.h"
#include "convert.h"
#include "device_calls.h"

namespace nxrcap {
namespace v4l2 {
namespace {

// Bounds of the driver's lists, so that a driver that never says "no more"
// cannot hold a walk forever.
constexpr std::uint32_t kMaxListEntries = 256;
// Largest side and frame the backend streams (far above any camera).
constexpr std::uint32_t kMaxSide = 1u << 15;
// Needed besides kMaxSide: two sides of 32768 would still make a frame of 3 GiB at 3 bytes a
// pixel.
constexpr std::size_t kMaxFrameBytes = std::size_t{1} << 30;

// Turns a V4L2 fraction of a second into 100 ns units: 1/30 gives 333333. The product is taken in
// 64 bits, where the largest 32-bit numerator still fits. A zero denominator gives 0, read
// elsewhere as no known rate.
std::int64_t IntervalOf(const v4l2_fract& f) {
  return f.denominator ? static_cast<std::int64_t>(f.numerator) * 10000000 / f.denominator : 0;
}

// Control ids by property number; 0 where the kernel has no equivalent.
// The second id is the control that switches the property to automatic.
struct ControlMap {
  std::uint32_t value;
  std::uint32_t automatic;
};
// The position is the property number and has to agree with the names on the property page. Entry
// 6, ColorEnable there, has no control, and neither has entry 2 of the camera table, Roll.
constexpr ControlMap kProcAmpControls[kProcAmpProperties] = {
    {V4L2_CID_BRIGHTNESS, 0}, {V4L2_CID_CONTRAST, 0}, {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, 0}, {V4L2_CID_SHARPNESS, 0}, {V4L2_CID_GAMMA, 0}, {0, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_BACKLIGHT_COMPENSATION, 0}, {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN}};
constexpr ControlMap kCameraControls[kCameraControlProperties] = {
    {V4L2_CID_PAN_ABSOLUTE, 0}, {V4L2_CID_TILT_ABSOLUTE, 0}, {0, 0}, {V4L2_CID_ZOOM_ABSOLUTE, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO}, {V4L2_CID_IRIS_ABSOLUTE, 0},
    {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO}};

// Null for a number outside the group, so callers that pass on an outside number must check it.
const ControlMap* MapOf(PropertyGroup g, int p) {
  if (g == PropertyGroup::kProcAmp) return p >= 0 && p < kProcAmpProperties ? &kProcAmpControls[p] : nullptr;
  return p >= 0 && p < kCameraControlProperties ? &kCameraControls[p] : nullptr;
}

// An open device node and the calls that reach it.
struct Node {
  // Not owned. The V4l2Device keeps the calls alive and closes fd, so a copy such as the
  // crossbar's works only as long as that device exists.
  DeviceCalls* calls;
  int fd;
  int Ioctl(unsigned long request, void* arg) const { return calls->Ioctl(fd, request, arg); }
};

bool ControlExists(const Node& node, std::uint32_t id, v4l2_queryctrl* out = nullptr) {
  // Lets the zeros of the control tables be passed in as they are: no control, and no call to the
  // device.
  if (id == 0) return false;
  v4l2_queryctrl q{};
  q.id = id;
  // A control the driver lists as disabled counts as absent.
  if (node.Ioctl(VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) return false;
  if (out) *out = q;
  return true;
}
bool GetControl(const Node& node, std::uint32_t id, int* value) {
  v4l2_control c{};
  c.id = id;
  if (node.Ioctl(VIDIOC_G_CTRL, &c) != 0) return false;
  *value = c.value;
  return true;
}
bool SetControl(const Node& node, std::uint32_t id, int value) {
  v4l2_control c{};
  c.id = id;
  c.value = value;
  return node.Ioctl(VIDIOC_S_CTRL, &c) == 0;
}

// Exposure's automatic control is a menu; the others are on/off.
bool IsAutomatic(std::uint32_t control, int value) {
  // The menu cannot be tested like a switch: full automatic is 0 and manual is 1, so a plain
  // non-zero test would turn the two round. Every entry but manual counts as automatic.
  return control == V4L2_CID_EXPOSURE_AUTO ? value != V4L2_EXPOSURE_MANUAL : value != 0;
}
bool SetAutomatic(const Node& node, std::uint32_t control, bool on) {
  if (control != V4L2_CID_EXPOSURE_AUTO) return SetControl(node, control, on ? 1 : 0);
  if (!on) return SetControl(node, control, V4L2_EXPOSURE_MANUAL);
  // A driver may offer just one of the automatic menu entries, so the second is tried when the
  // first is refused.
  return SetControl(node, control, V4L2_EXPOSURE_APERTURE_PRIORITY) || SetControl(node, control, V4L2_EXPOSURE_AUTO);
}

// One output fed by the device's inputs. An input pin is the V4L2 input index itself, because
// types_ is filled in enumeration order; Route and RoutedInput rely on that and translate nothing.
class V4l2Crossbar : public Crossbar {
 public:
  V4l2Crossbar(Node node, std::vector<int> types) : node_(node), types_(std::move(types)) {}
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
    // The request takes a pointer to an int it may write to, so it gets a local copy.
    int index = input;
    return node_.Ioctl(VIDIOC_S_INPUT, &index) == 0;
  }
  int RoutedInput(int output) const override {
    int index = -1;
    if (output != 0 || node_.Ioctl(VIDIOC_G_INPUT, &index) != 0) return -1;
    return index;
  }
  CrossbarLink Upstream(int) const override { return {}; }

 private:
  Node node_;
  std::vector<int> types_;
};

class V4l2Device : public VideoDevice {
 public:
  // Takes over the open descriptor, which the destructor closes. The inputs are listed once, here,
  // and the crossbar keeps that list for its lifetime.
  V4l2Device(std::shared_ptr<DeviceCalls> calls, int fd) : callsOwner_(std::move(calls)), node_{callsOwner_.get(), fd} {
    std::vector<int> types;
    for (std::uint32_t i = 0; i < kMaxListEntries; ++i) {
      v4l2_input in{};
      in.index = i;
      if (node_.Ioctl(VIDIOC_ENUMINPUT, &in) != 0) break;
      // The driver's name field has a fixed size, so the length is bounded in case it has no
      // terminator.
      const std::string name(reinterpret_cast<const char*>(in.name), strnlen(reinterpret_cast<const char*>(in.name), sizeof in.name));
      // V4L2 marks a tuner by type but has no type for S-Video, which is therefore recognised by
      // name. Whatever is left counts as composite.
      types.push_back(in.type == V4L2_INPUT_TYPE_TUNER ? kConnVideoTuner
                      : name.find("S-Video") != std::string::npos || name.find("SVideo") != std::string::npos
                          ? kConnVideoSVideo
                          : kConnVideoComposite);
    }
    // A single input is no switch worth offering.
    if (types.size() > 1) crossbar_ = std::make_shared<V4l2Crossbar>(node_, std::move(types));
  }
  ~V4l2Device() override {
    // The streaming thread uses the descriptor and the mappings, so it must have ended before the
    // descriptor is closed.
    Stop();
    node_.calls->Close(node_.fd);
  }

  bool HasStreamConfig() const override { return true; }

  std::vector<StreamCaps> Capabilities() const override {
    std::vector<StreamCaps> caps;
    for (std::uint32_t i = 0; i < kMaxListEntries; ++i) {
      v4l2_fmtdesc desc{};
      desc.index = i;
      desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (node_.Ioctl(VIDIOC_ENUM_FMT, &desc) != 0) break;
      const int bits = ConvertibleBits(desc.pixelformat);
      // Formats that cannot be converted are not offered at all.
      if (!bits) continue;
      for (std::uint32_t j = 0; j < kMaxListEntries; ++j) {
        v4l2_frmsizeenum size{};
        size.index = j;
        size.pixel_format = desc.pixelformat;
        if (node_.Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
        const bool discrete = size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
        // A stepwise or continuous size range is listed as a single entry at its maximum, and the
        // loop ends after it.
        const std::uint32_t w = discrete ? size.discrete.width : size.stepwise.max_width;
        const std::uint32_t h = discrete ? size.discrete.height : size.stepwise.max_height;
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) continue;
        VideoFormat f;
        f.fourcc = desc.pixelformat;
        f.bitCount = bits;
        f.width = static_cast<int>(w);
        f.height = static_cast<int>(h);
        v4l2_frmivalenum interval{};
        interval.pixel_format = desc.pixelformat;
        interval.width = w;
        interval.height = h;
        // Asks only for index 0, the first interval the driver lists. For a range the shortest
        // interval is taken, which is the highest rate.
        if (node_.Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0)
          f.frameInterval = IntervalOf(interval.type == V4L2_FRMIVAL_TYPE_DISCRETE ? interval.discrete
                                                                                   : interval.stepwise.min);
        caps.push_back({true, true, f});
        if (!discrete) break;
      }
    }
    return caps;
  }

  bool SetFormat(const VideoFormat& f) override {
    // Drivers refuse a new format while their buffers are in use, and the streaming thread relies
    // on the connected size.
    if (streaming_) return false;
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in an
    // int. A height of -480 becomes 480.
    const std::int64_t w = std::llabs(static_cast<std::int64_t>(f.width));
    const std::int64_t h = std::llabs(static_cast<std::int64_t>(f.height));
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Starts from the current format so that whatever is not set below keeps the driver's value; a
    // fourcc of 0 thus keeps the pixel format.
    if (node_.Ioctl(VIDIOC_G_FMT, &fmt) != 0) return false;
    fmt.fmt.pix.width = static_cast<std::uint32_t>(w);
    fmt.fmt.pix.height = static_cast<std::uint32_t>(h);
    if (f.fourcc) fmt.fmt.pix.pixelformat = f.fourcc;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    fmt.fmt.pix.bytesperline = 0;  // the driver's own row length for the new size
    if (node_.Ioctl(VIDIOC_S_FMT, &fmt) != 0) return false;
    // The interval becomes a 32-bit numerator over 10000000, so 333333 asks for about 30 frames a
    // second. A value that does not fit is not sent.
    if (f.frameInterval > 0 && f.frameInterval <= 0xFFFFFFFF) {
      v4l2_streamparm parm{};
      parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      parm.parm.capture.timeperframe = {static_cast<std::uint32_t>(f.frameInterval), 10000000};
      node_.Ioctl(VIDIOC_S_PARM, &parm);  // not every driver sets rates
    }
    // A driver may accept the call and still pick a nearby size. Asked for 1000 x 700 and given
    // 960 x 720, this answers false, although the device now has the size it picked.
    return fmt.fmt.pix.width == w && fmt.fmt.pix.height == h;
  }

  bool GetFormat(VideoFormat* f) const override {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node_.Ioctl(VIDIOC_G_FMT, &fmt) != 0) return false;
    if (fmt.fmt.pix.width > kMaxSide || fmt.fmt.pix.height > kMaxSide) return false;
    f->width = static_cast<int>(fmt.fmt.pix.width);
    f->height = static_cast<int>(fmt.fmt.pix.height);
    f->fourcc = fmt.fmt.pix.pixelformat;
    // Zero for a format the converter does not know. The call still succeeds; it is Connect that
    // turns such a format down.
    f->bitCount = ConvertibleBits(f->fourcc);
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f->frameInterval = node_.Ioctl(VIDIOC_G_PARM, &parm) == 0 ? IntervalOf(parm.parm.capture.timeperframe) : 0;
    return true;
  }

  bool HasGroup(PropertyGroup g) const override {
    const int count = g == PropertyGroup::kProcAmp ? kProcAmpProperties : kCameraControlProperties;
    for (int p = 0; p < count; ++p)
      if (ControlExists(node_, MapOf(g, p)->value)) return true;
    return false;
  }

  bool GetRange(PropertyGroup g, int p, PropertyRange* range) const override {
    const ControlMap* map = MapOf(g, p);
    v4l2_queryctrl q{};
    if (!map || !ControlExists(node_, map->value, &q)) return false;
    range->minimum = q.minimum;
    range->maximum = q.maximum;
    range->step = q.step;
    range->defaultValue = q.default_value;
    // Bit 2 for manual is set for every property, bit 1 for automatic only when the device has the
    // switching control. Get and Set use the same two values as flags.
    range->capsFlags = 2 | (ControlExists(node_, map->automatic) ? 1 : 0);
    return true;
  }

  bool Get(PropertyGroup g, int p, int* value, int* flags) const override {
    const ControlMap* map = MapOf(g, p);
    if (!map || !GetControl(node_, map->value, value)) return false;
    // If the automatic control is absent or cannot be read, the property is reported as manual.
    int automatic = 0;
    *flags = map->automatic && GetControl(node_, map->automatic, &automatic) && IsAutomatic(map->automatic, automatic)
                 ? 1
                 : 2;
    return true;
  }

  bool Set(PropertyGroup g, int p, int value, int flags) override {
    const ControlMap* map = MapOf(g, p);
    if (!map || !map->value) return false;
    // Automatic mode is switched off before the value is written, as a driver may refuse or
    // override a value while it is on. Without a switching control, flags are ignored and the
    // value is written.
    if (map->automatic && ControlExists(node_, map->automatic)) {
      if (!SetAutomatic(node_, map->automatic, flags == 1)) return false;
      if (flags == 1) return true;  // the value belongs to the camera while automatic
    }
    return SetControl(node_, map->value, value);
  }

  bool HasPropertyPages() const override { return true; }
  CrossbarLink AnalogVideoInput() const override { return {crossbar_, 0}; }

  // Takes the format the device has now and changes nothing on it. The caller is told 24 bits
  // whatever the source format is, since Fill produces 24-bit rows.
  ConnectResult Connect(Negotiated* n) override {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node_.Ioctl(VIDIOC_G_FMT, &fmt) != 0) return ConnectResult::kTypeUnreadable;
    const std::uint32_t fourcc = fmt.fmt.pix.pixelformat;
    const std::uint32_t w = fmt.fmt.pix.width, h = fmt.fmt.pix.height;
    if (!ConvertibleBits(fourcc) || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return ConnectResult::kNoConversion;
    if (FrameBytes(static_cast<int>(w), static_cast<int>(h)) > kMaxFrameBytes) return ConnectResult::kNoConversion;
    std::size_t stride = 0;
    if (!IsCompressed(fourcc)) {
      const std::size_t least = MinRowBytes(fourcc, static_cast<int>(w));
      // A driver that gives no row length is taken to pack its rows: YUYV at width 640 has 1280
      // bytes. Compressed formats have no rows, so their stride stays 0.
      stride = fmt.fmt.pix.bytesperline ? fmt.fmt.pix.bytesperline : least;
      // Rows shorter than their pixels are a layout the converter does not know.
      if (stride < least) return ConnectResult::kNoConversion;
    }
    VideoFormat f;
    if (!GetFormat(&f)) return ConnectResult::kTypeUnreadable;
    n->width = static_cast<int>(w);
    n->height = static_cast<int>(h);
    n->bitCount = 24;
    n->frameInterval = f.frameInterval;
    // Set only once every check has passed, so a refused connection keeps the earlier values.
    // Stream reads these members without a lock, so they must not change while it runs.
    fourcc_ = fourcc;
    srcStride_ = stride;
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    return ConnectResult::kConnected;
  }
  void Disconnect() override { Stop(); }

  bool Run(FrameSink sink) override {
    {
      // Under the lock because the thread may be delivering a frame. On a running stream,
      // replacing the sink is all that Run does.
      std::lock_guard lock(sinkMutex_);
      sink_ = std::move(sink);
    }
    if (streaming_) return true;
    v4l2_requestbuffers req{};
    // Only a request: the driver may grant another number, and the loop below goes by the count it
    // wrote back.
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (node_.Ioctl(VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return false;
    // Set before anything else can fail, so that each early return through Release also gives the
    // driver's buffers back.
    requested_ = true;
    for (std::uint32_t i = 0; i < req.count && i < kMaxListEntries; ++i) {
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      buf.index = i;
      if (node_.Ioctl(VIDIOC_QUERYBUF, &buf) != 0) return Release(), false;
      void* p = node_.calls->Mmap(buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, node_.fd, buf.m.offset);
      if (p == MAP_FAILED) return Release(), false;
      // Pushed in index order without gaps: Stream uses the driver's buffer index as the position
      // in maps_.
      maps_.push_back({p, buf.length});
      // The driver can fill only queued buffers, so all of them are handed over before streaming
      // starts.
      if (node_.Ioctl(VIDIOC_QBUF, &buf) != 0) return Release(), false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node_.Ioctl(VIDIOC_STREAMON, &type) != 0) return Release(), false;
    streaming_ = true;
    // Cleared before the thread starts; left over from an earlier Stop, it would end the new
    // thread at once.
    stop_ = false;
    thread_ = std::thread([this] { Stream(); });
    return true;
  }

  // Ends the thread, then the stream, then the mappings, each relied on by the one before.
  // Harmless when nothing runs, where it answers true. It must not be called from the sink, since
  // the thread would then join itself.
  bool Stop() override {
    bool ok = true;
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    if (streaming_) {
      int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      ok = node_.Ioctl(VIDIOC_STREAMOFF, &type) == 0;
      streaming_ = false;
    }
    Release();
    // Taken only after the join: the thread needs this lock to deliver its last frame, so holding
    // it earlier could block both for good.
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
    // Unmapped first, because a driver may refuse to free buffers that are still mapped.
    for (const Mapping& m : maps_) node_.calls->Munmap(m.start, m.length);
    maps_.clear();
    if (requested_) {
      // The count stays 0, which asks the driver to free its buffers. Until then it may refuse a
      // new format.
      v4l2_requestbuffers req{};
      req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      req.memory = V4L2_MEMORY_MMAP;
      node_.Ioctl(VIDIOC_REQBUFS, &req);
      requested_ = false;
    }
  }

  // Converts or decodes one filled buffer; false when it holds no whole
  // frame of the connected format (such a frame is not delivered).
  bool Fill(const Mapping& map, std::size_t used, std::uint8_t* frame) const {
    const auto* data = static_cast<const std::uint8_t*>(map.start);
    // Keeps the read inside the mapping even if the driver reports more bytes than the buffer has.
    const std::size_t bytes = std::min(used, map.length);
    if (IsCompressed(fourcc_)) return DecodeMjpeg(data, bytes, width_, height_, frame);
    return ConvertRaw(fourcc_, data, bytes, srcStride_, width_, height_, frame);
  }

  // Waits for filled buffers with a short time-out so that Stop is seen.
  void Stream() {
    // One frame reused for the whole stream, so the sink must copy what it wants to keep before it
    // returns.
    std::vector<std::uint8_t> frame(FrameBytes(width_, height_));
    while (!stop_) {
      pollfd pfd{node_.fd, POLLIN, 0};
      // A time-out and an error are treated alike: back to the stop check. Stop may thus wait
      // about 100 ms for the thread.
      if (node_.calls->Poll(&pfd, 1, 100) <= 0) continue;
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      if (node_.Ioctl(VIDIOC_DQBUF, &buf) != 0) continue;
      if (buf.index < maps_.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) &&
          Fill(maps_[buf.index], buf.bytesused, frame.data())) {
        // Held during the call, so Stop cannot clear the sink and Run cannot replace it while a
        // frame is being delivered.
        std::lock_guard lock(sinkMutex_);
        if (sink_) sink_(frame.data(), frame.size());
      }
      // Bad frames go back too. A buffer kept here would be lost to the driver, and with four
      // buffers the stream would stall after four such frames.
      node_.Ioctl(VIDIOC_QBUF, &buf);
    }
  }

  // Must stay declared before node_, whose initialiser takes its raw pointer from here.
  std::shared_ptr<DeviceCalls> callsOwner_;
  Node node_;
  std::shared_ptr<Crossbar> crossbar_;
  std::uint32_t fourcc_ = 0;
  std::size_t srcStride_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Mapping> maps_;
  bool requested_ = false;
  std::thread thread_;
  // Atomic because Stop sets it while Stream reads it. streaming_ needs no such care, as the
  // streaming thread does not touch it.
  std::atomic<bool> stop_{false};
  bool streaming_ = false;
  std::mutex sinkMutex_;
  FrameSink sink_;
};

// Enumerate fills paths_ and Bind takes an index into it, so Bind gives null until an enumeration
// has found devices. Each path is stored together with its name, which keeps the caller's
// positions valid for Bind until the next enumeration.
class V4l2Backend : public VideoBackend {
 public:
  explicit V4l2Backend(std::shared_ptr<DeviceCalls> calls) : calls_(std::move(calls)) {}

  Enumeration Enumerate() override {
    Enumeration result;
    paths_.clear();
    for (const std::string& path : calls_->ListNodes()) {
      const int fd = calls_->Open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      v4l2_capability cap{};
      if (calls_->Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        // device_caps describes this node alone, capabilities the whole device, so the first is
        // preferred where the driver supplies it.
        const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        // Metadata and output nodes of the same camera are no capture devices.
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
          std::string card(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
          // A device without a name still gets an entry; leaving it out would shift every later
          // index against paths_.
          result.names.push_back(card.empty() ? std::nullopt : std::optional<std::string>(card));
          paths_.push_back(path);
        }
      }
      calls_->Close(fd);
    }
    if (result.names.empty()) result.status = Enumeration::Status::kNoDevices;
    return result;
  }

  std::unique_ptr<VideoDevice> Bind(int index) override {
    if (index < 0 || index >= static_cast<int>(paths_.size())) return nullptr;
    // Opened non-blocking so that taking a buffer cannot hang the streaming thread when none is
    // ready. The device made below closes the descriptor.
    const int fd = calls_->Open(paths_[static_cast<std::size_t>(index)], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<V4l2Device>(calls_, fd);
  }

 private:
  std::shared_ptr<DeviceCalls> calls_;
  std::vector<std::string> paths_;
};

}  // namespace

std::shared_ptr<VideoBackend> MakeV4l2Backend(std::shared_ptr<DeviceCalls> calls) {
  return std::make_shared<V4l2Backend>(std::move(calls));
}

}  // namespace v4l2

std::shared_ptr<VideoBackend> MakeV4l2Backend() { return v4l2::MakeV4l2Backend(v4l2::SystemDeviceCalls()); }

}  // namespace nxrcap
