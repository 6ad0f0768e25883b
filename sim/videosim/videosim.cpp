// The video simulator: devices described by tests, frames from a thread at
// the device's rate or pushed by the test, and a log of what the capture
// library did to each device.
#include "videosim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace videosim {
namespace {

// Implements the capture library's backend, device and crossbar interfaces over descriptions held
// in memory. SimBackend lists the installed devices and binds them by index; a bound SimDevice and
// the test functions share one DeviceState. SetFormat changes the description, Connect copies it
// into the negotiated format, and the thread started by Run draws frames of that size, so Connect
// belongs before Run. The simulator's mutex guards the device list, and each device has separate
// mutexes for its description, its sink and its stop flag. Where the list's and a device's mutex
// are both held, the list's is taken first.
struct DeviceState;

// Keeps no pin data of its own: each question is answered from the device's description under the
// device's mutex, with index_ choosing the crossbar.
class SimCrossbar : public nxrcap::Crossbar {
 public:
  SimCrossbar(DeviceState* device, int index) : device_(device), index_(index) {}
  int OutputCount() const override;
  int InputCount() const override;
  bool PinInfo(bool input, int index, int* related, int* connectorType) const override;
  bool CanRoute(int output, int input) const override;
  bool Route(int output, int input) override;
  int RoutedInput(int output) const override;
  nxrcap::CrossbarLink Upstream(int input) const override;

 private:
  // A plain pointer, because the state owns its crossbars and a shared pointer back would keep
  // both alive for good. The state must outlive the use of this object.
  DeviceState* device_;
  int index_;
};

// One simulated device, shared by the backend and the bound device object.
struct DeviceState {
  std::mutex mutex;  // guards spec, log and routing
  // Both the description and the live state: SetFormat and Set write into it, and State returns a
  // copy.
  Device spec;
  std::vector<std::string> log;
  // -1 where nothing has been routed yet.
  std::vector<std::vector<int>> routing;  // per crossbar, per output: routed input
  // Filled by MakeState and not changed afterwards, so its size may be read without the mutex.
  std::vector<std::shared_ptr<SimCrossbar>> crossbars;

  // Delivery: the sink is called only under sinkMutex, so Stop can wait
  // for a call in progress.
  std::mutex sinkMutex;
  nxrcap::FrameSink sink;
  std::thread thread;
  std::mutex threadMutex;
  std::condition_variable wake;
  // Guarded by threadMutex, so the wait in Stream cannot miss a change.
  bool stopThread = false;
  // Guarded by sinkMutex. Frames sent through PushFrame are not counted.
  std::uint64_t delivered = 0;
  // The size frames are drawn at. A later SetFormat has no effect on it until the next Connect.
  nxrcap::Negotiated negotiatedCopy{};  // under mutex

  // The caller must hold mutex.
  void Append(std::string line) { log.push_back(std::move(line)); }
};

struct Simulator {
  std::mutex mutex;
  std::vector<std::shared_ptr<DeviceState>> devices;
  bool noEnumerator = false;
};

Simulator& Sim() {
  static Simulator sim;
  return sim;
}

// Returns a share of the state, so it stays alive after the list's lock is released even if
// Install empties the list meanwhile. An index out of range gives null.
std::shared_ptr<DeviceState> DeviceAt(int index) {
  std::lock_guard lock(Sim().mutex);
  if (index < 0 || index >= static_cast<int>(Sim().devices.size())) return nullptr;
  return Sim().devices[static_cast<std::size_t>(index)];
}

int SimCrossbar::OutputCount() const {
  std::lock_guard lock(device_->mutex);
  return static_cast<int>(device_->spec.crossbars[static_cast<std::size_t>(index_)].outputs.size());
}
int SimCrossbar::InputCount() const {
  std::lock_guard lock(device_->mutex);
  return static_cast<int>(device_->spec.crossbars[static_cast<std::size_t>(index_)].inputs.size());
}
bool SimCrossbar::PinInfo(bool input, int index, int* related, int* connectorType) const {
  std::lock_guard lock(device_->mutex);
  const videosim::Crossbar& xbar = device_->spec.crossbars[static_cast<std::size_t>(index_)];
  const auto& pins = input ? xbar.inputs : xbar.outputs;
  // A bad index leaves both outputs untouched.
  if (index < 0 || index >= static_cast<int>(pins.size())) return false;
  *related = pins[static_cast<std::size_t>(index)].related;
  *connectorType = pins[static_cast<std::size_t>(index)].type;
  return true;
}
bool SimCrossbar::CanRoute(int output, int input) const {
  std::lock_guard lock(device_->mutex);
  const videosim::Crossbar& xbar = device_->spec.crossbars[static_cast<std::size_t>(index_)];
  if (output < 0 || output >= static_cast<int>(xbar.outputs.size()) || input < 0 ||
      input >= static_cast<int>(xbar.inputs.size()))
    return false;
  // The range check above comes first, so even an empty list permits just the pins that exist.
  if (xbar.routable.empty()) return true;
  for (const auto& [out, in] : xbar.routable)
    if (out == output && in == input) return true;
  return false;
}
bool SimCrossbar::Route(int output, int input) {
  // CanRoute locks the device's mutex itself, so it has to finish before the lock below is taken.
  // A pair it rejects leaves no log line, while one that fails through routeFails is logged and
  // the old routing stays.
  if (!CanRoute(output, input)) return false;
  std::lock_guard lock(device_->mutex);
  device_->Append("route " + std::to_string(index_) + " " + std::to_string(output) + " " +
                  std::to_string(input));
  if (device_->spec.crossbars[static_cast<std::size_t>(index_)].routeFails) return false;
  device_->routing[static_cast<std::size_t>(index_)][static_cast<std::size_t>(output)] = input;
  return true;
}
int SimCrossbar::RoutedInput(int output) const {
  std::lock_guard lock(device_->mutex);
  const auto& outs = device_->routing[static_cast<std::size_t>(index_)];
  // The answer is -1 both for an output that does not exist and for one with nothing routed.
  if (output < 0 || output >= static_cast<int>(outs.size())) return -1;
  return outs[static_cast<std::size_t>(output)];
}
nxrcap::CrossbarLink SimCrossbar::Upstream(int input) const {
  std::lock_guard lock(device_->mutex);
  const videosim::Crossbar& xbar = device_->spec.crossbars[static_cast<std::size_t>(index_)];
  if (input < 0 || input >= static_cast<int>(xbar.upstream.size())) return {};
  // With upstream[2] = {1, 0}, input 2 is fed by output 0 of crossbar 1. A crossbar index outside
  // the list gives an empty link.
  auto [crossbar, output] = xbar.upstream[static_cast<std::size_t>(input)];
  if (crossbar < 0 || crossbar >= static_cast<int>(device_->crossbars.size())) return {};
  return {device_->crossbars[static_cast<std::size_t>(crossbar)], output};
}

// Reads the lowest byte first: 0x33424752 gives "RGB3". Zero bytes become dots, so 0 gives "....",
// and the log line keeps its shape.
std::string FourccText(std::uint32_t fourcc) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((fourcc >> (8 * i)) & 0xFF);
    text += c ? c : '.';
  }
  return text;
}

std::size_t FrameBytes(int width, int height) {
  // Three bytes a pixel, rounded up to a multiple of 4: a width of 5 needs 15 bytes and takes 16.
  // A negative height counts by its size, so 5 x -2 gives 32 bytes.
  std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  return stride * static_cast<std::size_t>(height < 0 ? -height : height);
}

// The still scene's picture as the file holds it now: read again when the
// file's time or size changes; null while it cannot be read.
class StillCache {
 public:
  // The pointer is good until the next call. There is no lock, as each run of Stream has a cache
  // of its own.
  const StillPicture* Current(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    // The size is asked for only when the time could be read, so one check of error covers both.
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
      // Forgetting the path forces a new read when the file comes back, even with the same time
      // and size.
      picture_.reset();
      path_.clear();
      return nullptr;
    }
    if (path != path_ || time != time_ || size != size_) {
      // Noted before reading, so a file that is not a usable picture is not read again for each
      // frame; the answer stays null until the file changes.
      path_ = path, time_ = time, size_ = size;
      picture_ = Read(path);
    }
    return picture_ ? &*picture_ : nullptr;
  }

 private:
  static std::optional<StillPicture> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadStillBitmap(bytes.data(), bytes.size());
  }

  std::string path_;
  std::filesystem::file_time_type time_{};
  std::uintmax_t size_ = 0;
  std::optional<StillPicture> picture_;
};

// Objects bound to the same device share its format, sink and thread through the common state.
class SimDevice : public nxrcap::VideoDevice {
 public:
  explicit SimDevice(std::shared_ptr<DeviceState> state) : s_(std::move(state)) {}
  // Joins the delivery thread and drops the sink, so no frame is delivered after the object is
  // gone. It also adds a "stop" to the log, even for a device that did not run.
  ~SimDevice() override { Stop(); }

  bool HasStreamConfig() const override {
    std::lock_guard lock(s_->mutex);
    return s_->spec.streamConfig;
  }
  std::vector<nxrcap::StreamCaps> Capabilities() const override {
    std::lock_guard lock(s_->mutex);
    return s_->spec.caps;
  }
  bool SetFormat(const nxrcap::VideoFormat& f) override {
    std::lock_guard lock(s_->mutex);
    // Logged before the search, so rejected formats appear too.
    s_->Append("format " + std::to_string(f.width) + "x" + std::to_string(f.height) + "x" +
               std::to_string(f.bitCount) + " " + FourccText(f.fourcc));
    for (const nxrcap::StreamCaps& cap : s_->spec.caps) {
      // The match ignores the fourcc and the frame interval, yet the whole requested format is
      // stored, those two included.
      if (cap.isVideo && cap.format.width == f.width && cap.format.height == f.height &&
          cap.format.bitCount == f.bitCount) {
        s_->spec.format = f;
        return true;
      }
    }
    return false;
  }
  bool GetFormat(nxrcap::VideoFormat* f) const override {
    std::lock_guard lock(s_->mutex);
    *f = s_->spec.format;
    return true;
  }
  bool HasGroup(nxrcap::PropertyGroup g) const override {
    std::lock_guard lock(s_->mutex);
    // Any group other than kProcAmp is treated as camera control, as in Find.
    return g == nxrcap::PropertyGroup::kProcAmp ? s_->spec.procAmp : s_->spec.cameraControl;
  }
  bool GetRange(nxrcap::PropertyGroup g, int p, nxrcap::PropertyRange* r) const override {
    std::lock_guard lock(s_->mutex);
    const Property* prop = Find(g, p);
    if (!prop || !prop->present) return false;
    *r = prop->range;
    return true;
  }
  bool Get(nxrcap::PropertyGroup g, int p, int* value, int* flags) const override {
    std::lock_guard lock(s_->mutex);
    const Property* prop = Find(g, p);
    if (!prop || !prop->present || !prop->readable) return false;
    *value = prop->value;
    *flags = prop->flags;
    return true;
  }
  bool Set(nxrcap::PropertyGroup g, int p, int value, int flags) override {
    std::lock_guard lock(s_->mutex);
    s_->Append("set " + std::to_string(static_cast<int>(g)) + " " + std::to_string(p) + " " +
               std::to_string(value) + " " + std::to_string(flags));
    // Find is const for the sake of the readers; the description it points into is not a const
    // object, so writing through the cast is allowed.
    Property* prop = const_cast<Property*>(Find(g, p));
    // The limits are inclusive: with a range of 0 to 255, 255 is stored and 256 refused. The step
    // and the flags are not checked, and the log line above is written either way.
    if (!prop || !prop->present || value < prop->range.minimum || value > prop->range.maximum) return false;
    prop->value = value;
    prop->flags = flags;
    return true;
  }
  bool HasPropertyPages() const override {
    std::lock_guard lock(s_->mutex);
    return s_->spec.propertyPages;
  }
  nxrcap::CrossbarLink AnalogVideoInput() const override {
    std::lock_guard lock(s_->mutex);
    int index = s_->spec.analogInputCrossbar;
    if (index < 0 || index >= static_cast<int>(s_->crossbars.size())) return {};
    return {s_->crossbars[static_cast<std::size_t>(index)], s_->spec.analogInputOutput};
  }
  nxrcap::ConnectResult Connect(nxrcap::Negotiated* n) override {
    std::lock_guard lock(s_->mutex);
    // A failing connection leaves *n and the size of the frames as they were.
    if (s_->spec.connect != nxrcap::ConnectResult::kConnected) return s_->spec.connect;
    n->width = s_->spec.format.width;
    n->height = s_->spec.format.height;
    // Comes from its own field, so a test can have the connection report another depth than the
    // format asks for.
    n->bitCount = s_->spec.connectedBitCount;
    n->frameInterval = s_->spec.format.frameInterval;
    s_->negotiatedCopy = *n;
    return nxrcap::ConnectResult::kConnected;
  }
  void Disconnect() override {}

  bool Run(nxrcap::FrameSink sink) override {
    double fps;
    {
      std::lock_guard lock(s_->mutex);
      s_->Append("run");
      // A run that fails is logged but leaves the sink and the thread alone.
      if (s_->spec.runFails) return false;
      // Taken once; a thread that is already running keeps the rate it started with.
      fps = s_->spec.framesPerSecond;
    }
    {
      std::lock_guard lock(s_->sinkMutex);
      // Set before the thread starts, so that its first frame has a receiver.
      s_->sink = std::move(sink);
    }
    // At rate 0 no thread is started, and frames come through PushFrame. A second Run without a
    // Stop replaces the sink and lets the running thread go on.
    if (fps > 0 && !s_->thread.joinable()) {
      {
        std::lock_guard lock(s_->threadMutex);
        // The last Stop left this true; uncleared, the new thread would end at its first wait.
        s_->stopThread = false;
      }
      // The lambda holds a share of the state, so the reference given to Stream stays valid for
      // the life of the thread.
      s_->thread = std::thread([state = s_, fps] { Stream(*state, fps); });
    }
    return true;
  }
  bool Stop() override {
    // Must not be reached from inside the sink on the delivery thread, which would then wait for
    // itself.
    if (s_->thread.joinable()) {
      {
        std::lock_guard lock(s_->threadMutex);
        s_->stopThread = true;
      }
      s_->wake.notify_all();
      // Joined with no lock held: Stream takes all three of the device's mutexes on its way round,
      // and holding one here could block both threads.
      s_->thread.join();
    }
    {
      // Waits for a PushFrame in progress; once the sink is cleared, PushFrame returns false.
      std::lock_guard lock(s_->sinkMutex);
      s_->sink = nullptr;
    }
    std::lock_guard lock(s_->mutex);
    s_->Append("stop");
    // stopFails changes only the answer; delivery has ended by now all the same.
    return !s_->spec.stopFails;
  }

 private:
  // The caller must hold mutex while it uses the pointer, which leads into the description. An
  // index outside the group gives null.
  const Property* Find(nxrcap::PropertyGroup g, int p) const {
    if (g == nxrcap::PropertyGroup::kProcAmp) {
      if (p < 0 || p >= nxrcap::kProcAmpProperties) return nullptr;
      return &s_->spec.procAmpProps[static_cast<std::size_t>(p)];
    }
    if (p < 0 || p >= nxrcap::kCameraControlProperties) return nullptr;
    return &s_->spec.cameraProps[static_cast<std::size_t>(p)];
  }

  // Frame n has every byte equal to n modulo 256, so a frame mixed from two
  // deliveries shows; a device with a focus scene shows the scene instead,
  // with the axis where the positions file last put it.
  static void Stream(DeviceState& s, double fps) {
    auto period = std::chrono::duration<double>(1.0 / fps);
    std::vector<std::uint8_t> frame;
    // The last position read, kept while the positions file cannot be read; 0 until the first
    // success.
    double z = 0.0;
    StillCache still;
    for (std::uint64_t n = 0;; ++n) {
      {
        std::unique_lock lock(s.threadMutex);
        // The wait is both the frame clock and the stop signal: a notify ends it early, and the
        // predicate sorts out spurious wake-ups. The first frame comes one period after the start,
        // and at 30 a second the period of about 33 ms is added to the time spent drawing.
        if (s.wake.wait_for(lock, period, [&] { return s.stopThread; })) return;
      }
      nxrcap::Negotiated format;
      std::optional<FocusScene> focus;
      std::optional<int> magnification;
      std::optional<std::string> stillFile;
      {
        // Copied afresh for each frame, so a changed scene shows from the next one on, while files
        // are read and pixels drawn without holding up other callers.
        std::lock_guard lock(s.mutex);
        format = s.negotiatedCopy;
        focus = s.spec.focus;
        magnification = s.spec.patternMagnification;
        stillFile = s.spec.stillFile;
      }
      // A still file that cannot be read gives null, and the frame falls back to the pattern, the
      // focus scene or the plain count, in that order.
      const StillPicture* picture = stillFile ? still.Current(*stillFile) : nullptr;
      if (picture != nullptr) {
        frame = StillFrame(*picture, format.width, format.height);
      } else if (magnification) {
        frame = PatternFrame(*magnification, format.width, format.height);
      } else if (focus) {
        z = ReadAxisPosition(focus->positionsFile, focus->axis).value_or(z);
        frame = FocusFrame(*focus, z, format.width, format.height);
      } else {
        frame.assign(FrameBytes(format.width, format.height), static_cast<std::uint8_t>(n));
      }
      // The sink runs under this lock, so it must not call PushFrame or FramesDelivered for the
      // same device.
      std::lock_guard lock(s.sinkMutex);
      if (s.sink) {
        s.sink(frame.data(), frame.size());
        ++s.delivered;
      }
    }
  }

  std::shared_ptr<DeviceState> s_;
};

// Has no members: the devices live in Sim(), so any instance sees the list as last installed.
class SimBackend : public nxrcap::VideoBackend {
 public:
  nxrcap::Enumeration Enumerate() override {
    nxrcap::Enumeration result;
    std::lock_guard lock(Sim().mutex);
    // Checked first, so FailEnumerator wins over an empty or filled list.
    if (Sim().noEnumerator) {
      result.status = nxrcap::Enumeration::Status::kNoEnumerator;
      return result;
    }
    if (Sim().devices.empty()) {
      result.status = nxrcap::Enumeration::Status::kNoDevices;
      return result;
    }
    for (const auto& device : Sim().devices) {
      std::lock_guard deviceLock(device->mutex);
      result.names.push_back(device->spec.name);
    }
    return result;
  }
  std::unique_ptr<nxrcap::VideoDevice> Bind(int index) override {
    std::shared_ptr<DeviceState> state = DeviceAt(index);
    if (!state) return nullptr;
    {
      std::lock_guard lock(state->mutex);
      // Such a device is still listed by Enumerate; it just cannot be opened.
      if (!state->spec.bindable) return nullptr;
    }
    return std::make_unique<SimDevice>(state);
  }
};

std::shared_ptr<DeviceState> MakeState(Device spec) {
  auto state = std::make_shared<DeviceState>();
  state->spec = std::move(spec);
  for (std::size_t i = 0; i < state->spec.crossbars.size(); ++i) {
    // The state already has its final address on the heap, which each crossbar keeps as a plain
    // pointer.
    state->crossbars.push_back(std::make_shared<SimCrossbar>(state.get(), static_cast<int>(i)));
    state->routing.emplace_back(state->spec.crossbars[i].outputs.size(), -1);
  }
  return state;
}

}  // namespace

Device MakeDevice(std::optional<std::string> name) {
  Device device;
  device.name = std::move(name);
  device.caps.push_back({true, true, {640, 480, 24, 333333, 0x33424752}});  // "RGB3"
  Property& brightness = device.procAmpProps[0];
  brightness.present = true;
  brightness.range = {0, 255, 1, 128, 3};
  brightness.value = 128;
  return device;
}

void Install(std::vector<Device> devices) {
  {
    std::lock_guard lock(Sim().mutex);
    // Drops the list's share of the old states. A device still bound goes on with its old state,
    // while the functions that take an index now reach the new devices.
    Sim().devices.clear();
    Sim().noEnumerator = false;
    for (Device& device : devices) Sim().devices.push_back(MakeState(std::move(device)));
  }
  // Called after the lock is released; a call back into Enumerate from here would otherwise block
  // on it.
  nxrcap::UseBackend(std::make_shared<SimBackend>());
}

void FailEnumerator() {
  std::lock_guard lock(Sim().mutex);
  Sim().noEnumerator = true;
}

std::shared_ptr<nxrcap::VideoBackend> MakeStationBackend() {
  std::vector<std::string> names;
  if (const char* list = std::getenv("QN_VIDEOSIM_DEVICES")) {
    std::string text = list, name;
    // The added semicolon closes the last name. Empty names are skipped, so "A;;B" gives two
    // devices.
    for (char c : text + ";") {
      if (c == ';') {
        if (!name.empty()) names.push_back(name);
        name.clear();
      } else {
        name += c;
      }
    }
  }
  if (names.empty()) names.push_back("Simulated Camera");
  std::optional<FocusScene> focus;
  if (const char* scene = std::getenv("QN_VIDEOSIM_FOCUS")) focus = ParseFocusScene(scene);
  std::optional<int> magnification;
  if (const char* m = std::getenv("QN_VIDEOSIM_MAGNIFICATION")) {
    int value = 0;
    const char* last = m + std::strlen(m);
    // Parsing stops at the first character that is not a digit, so "3x" counts as 3. Values
    // outside 0 to 99 and texts without a number leave the pattern scene off.
    if (std::from_chars(m, last, value).ec == std::errc() && value >= 0 && value < 100) magnification = value;
  }
  std::optional<std::string> still;
  if (const char* path = std::getenv("QN_VIDEOSIM_FRAME"); path != nullptr && *path != '\0') still = path;
  std::lock_guard lock(Sim().mutex);
  Sim().devices.clear();
  Sim().noEnumerator = false;
  for (const std::string& name : names) {
    Device device = MakeDevice(name);
    device.framesPerSecond = 30;
    device.focus = focus;
    device.patternMagnification = magnification;
    device.stillFile = still;
    Sim().devices.push_back(MakeState(std::move(device)));
  }
  return std::make_shared<SimBackend>();
}

std::optional<FocusScene> ParseFocusScene(const std::string& text) {
  // "Z 120.5 0.5 /tmp/pos" gives axis Z, best focus 120.5, blur 0.5 and the file /tmp/pos.
  if (text.size() < 3 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ' ') return std::nullopt;
  // from_chars reads the numbers the same in every locale.
  const char* const last = text.data() + text.size();
  const char* at = text.data() + 2;
  double numbers[2] = {};
  for (double& number : numbers) {
    const auto [end, error] = std::from_chars(at, last, number);
    // The end is compared with last before it is read. Exactly one blank must follow each number,
    // since from_chars does not skip blanks.
    if (error != std::errc() || end == last || *end != ' ' || !std::isfinite(number)) return std::nullopt;
    at = end + 1;
  }
  // All that remains is the path, so blanks within it survive.
  const std::string file(at, last);
  if (file.empty()) return std::nullopt;
  FocusScene scene;
  scene.positionsFile = file;
  scene.axis = text[0];
  scene.bestFocus = numbers[0];
  scene.blurPerStep = numbers[1];
  return scene;
}

std::optional<double> ReadAxisPosition(const std::string& file, char axis) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 3 || line[0] != axis || line[1] != ' ') continue;
    char* end = nullptr;
    const double value = std::strtod(line.c_str() + 2, &end);
    // A line without a finite number is passed over, and the search goes on to a later line for
    // the same axis.
    if (end != line.c_str() + 2 && std::isfinite(value)) return value;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> FocusFrame(const FocusScene& scene, double z, int width, int height) {
  constexpr double kSharpest = 0.5, kBlurmost = 20.0;
  constexpr int kBar = 8;
  constexpr double kDark = 40.0, kLight = 215.0;
  width = std::max(width, 0);
  // With 0.5 pixels per step, 10 steps away gives 0.5 + 5 = 5.5; from 39 steps on the blur stays
  // at 20. The base of 0.5 also keeps sigma above zero for the division in the kernel.
  const double sigma = std::min(kBlurmost, kSharpest + std::fabs(scene.blurPerStep * (z - scene.bestFocus)));
  // One row blurred once (the bars are vertical), the kernel cut at three
  // sigmas and the pattern continued past the edges.
  const int radius = static_cast<int>(std::ceil(3.0 * sigma));
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0.0;
  for (int k = -radius; k <= radius; ++k)
    sum += kernel[static_cast<std::size_t>(k + radius)] = std::exp(-0.5 * k * k / (sigma * sigma));
  // Uses the distance from 0, so the pattern is mirrored at the left edge: -7 to 7 is dark, 8 to
  // 15 light.
  auto bar = [](int x) { return ((x < 0 ? -x : x) / kBar) % 2 == 0 ? kDark : kLight; };
  std::vector<std::uint8_t> row((static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}, 0);
  for (int x = 0; x < width; ++x) {
    double level = 0.0;
    for (int k = -radius; k <= radius; ++k) level += kernel[static_cast<std::size_t>(k + radius)] * bar(x + k);
    // Dividing by the sum makes up for the cut tails of the kernel, so a wide even area keeps its
    // own level.
    const auto byte = static_cast<std::uint8_t>(std::lround(level / sum));
    std::fill_n(row.begin() + 3 * x, 3, byte);
  }
  std::vector<std::uint8_t> frame;
  frame.reserve(row.size() * static_cast<std::size_t>(height < 0 ? -height : height));
  // All rows are alike, so the sign of the height affects neither the picture nor the row count.
  for (int y = 0; y < (height < 0 ? -height : height); ++y) frame.insert(frame.end(), row.begin(), row.end());
  return frame;
}

std::vector<std::uint8_t> PatternFrame(int magnification, int width, int height) {
  width = std::max(width, 0);
  const int rows = height < 0 ? -height : height;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> frame(stride * static_cast<std::size_t>(rows), 0);
  // Magnification 2 shifts the scene by 24 pixels and 16 rows.
  const int dx = kPatternShiftX * magnification, dr = kPatternShiftRows * magnification;
  for (int r = 0; r < rows; ++r) {
    std::uint8_t* row = frame.data() + stride * static_cast<std::size_t>(r);
    for (int x = 0; x < width; ++x) {
      // Blocks of the unshifted scene; the floor keeps blocks whole left of
      // and above the origin too.
      const int bx = (x - dx) >> 2, by = (r - dr) >> 2;
      // The hash depends on the block alone, so pixel (24, 16) at magnification 2 has the grey of
      // pixel (0, 0) at magnification 0. Unsigned arithmetic lets negative block numbers and
      // overflow wrap in a defined way.
      std::uint32_t h = static_cast<std::uint32_t>(bx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(by) * 0x85EBCA77u;
      // Folds high bits down, because just the low byte is used for the grey.
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      // The mask leaves at most 191, so levels lie between 32 and 223 and fit in a byte.
      std::fill_n(row + 3 * x, 3, static_cast<std::uint8_t>(32 + (h & 0xBF)));
    }
  }
  return frame;
}

void SetPatternMagnification(int device, int magnification) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state) return;
  std::lock_guard lock(state->mutex);
  // Also switches the pattern scene on for a device that had none; a readable still file keeps
  // precedence.
  state->spec.patternMagnification = magnification;
}

namespace {

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
// Widening before the shift keeps the top byte out of the sign bit of an int.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<StillPicture> ReadStillBitmap(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  // The size check comes before any byte is read and covers all the header fields used below.
  if (data == nullptr || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint64_t offset = Le32(data + 10);
  const std::uint32_t infoSize = Le32(data + 14);
  const auto width = static_cast<std::int32_t>(Le32(data + 18));
  // Signed, because a negative height marks rows stored from the top down.
  const auto height = static_cast<std::int32_t>(Le32(data + 22));
  // Accepts one plane, 24 bits and no compression; a longer info header is fine, since the pixels
  // are found through offset.
  if (infoSize < kInfoHeader || Le16(data + 26) != 1 || Le16(data + 28) != 24 || Le32(data + 30) != 0)
    return std::nullopt;
  // Compared in 64 bits before anything is allocated.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  // The limits keep the pixel data to at most 49152 * 16384 = 805306368 bytes.
  if (width <= 0 || width > kMaxStillSide || rows == 0 || rows > kMaxStillSide) return std::nullopt;
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
  const std::uint64_t bytes = stride * static_cast<std::uint64_t>(rows);
  // The offset is compared with size first, as size - offset would wrap round for a larger one.
  // Bytes after the pixels are tolerated.
  if (offset < kFileHeader + kInfoHeader || offset > size || bytes > size - offset) return std::nullopt;
  StillPicture picture;
  picture.width = width;
  picture.height = static_cast<int>(rows);
  picture.rows.assign(data + offset, data + offset + bytes);
  if (height < 0) {
    // Swaps rows pairwise from the outside in: of five rows, 0 changes with 4 and 1 with 3, and
    // row 2 stays.
    for (std::uint64_t r = 0; r < static_cast<std::uint64_t>(rows) / 2; ++r)
      std::swap_ranges(picture.rows.begin() + static_cast<std::ptrdiff_t>(r * stride),
                       picture.rows.begin() + static_cast<std::ptrdiff_t>((r + 1) * stride),
                       picture.rows.begin() + static_cast<std::ptrdiff_t>((rows - 1 - r) * stride));
  }
  return picture;
}

std::vector<std::uint8_t> StillFrame(const StillPicture& picture, int width, int height) {
  width = std::max(width, 0);
  const int rows = height < 0 ? -height : height;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t pictureStride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> frame(stride * static_cast<std::size_t>(rows), 0);
  // Counts pixel bytes without padding, as the two row lengths can differ.
  const std::size_t copied = static_cast<std::size_t>(std::min(width, picture.width)) * 3;
  // Both buffers start with the bottom row, so equal row numbers line up the lower left corners.
  // What the picture does not cover keeps the zeros of the new frame, which are black.
  for (int r = 0; r < std::min(rows, picture.height); ++r)
    std::copy_n(picture.rows.data() + pictureStride * static_cast<std::size_t>(r), copied,
                frame.data() + stride * static_cast<std::size_t>(r));
  return frame;
}

void SetStillFile(int device, std::optional<std::string> path) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state) return;
  std::lock_guard lock(state->mutex);
  state->spec.stillFile = std::move(path);
}

bool PushFrame(int device, const std::vector<std::uint8_t>& frame) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state) return false;
  std::lock_guard lock(state->sinkMutex);
  // A set sink is what counts as running here; Run sets it and Stop clears it.
  if (!state->sink) return false;
  // The bytes go out as given, with no check against the negotiated size. The lock makes this call
  // wait for a delivery by the thread, and the other way round.
  state->sink(frame.data(), frame.size());
  return true;
}

std::uint64_t FramesDelivered(int device) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state) return 0;
  std::lock_guard lock(state->sinkMutex);
  return state->delivered;
}

std::vector<std::string> Log(int device) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state) return {};
  std::lock_guard lock(state->mutex);
  // Returns a copy, so the caller can read it while the device goes on logging.
  return state->log;
}

void ClearLog(int device) {
  if (std::shared_ptr<DeviceState> state = DeviceAt(device)) {
    std::lock_guard lock(state->mutex);
    state->log.clear();
  }
}

Device State(int device) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  // An unknown index gives a default Device, whose name is unset.
  if (!state) return {};
  std::lock_guard lock(state->mutex);
  return state->spec;
}

int RoutedInput(int device, int crossbar, int output) {
  std::shared_ptr<DeviceState> state = DeviceAt(device);
  if (!state || crossbar < 0 || crossbar >= static_cast<int>(state->crossbars.size())) return -1;
  // No lock is held here, because the crossbar's own RoutedInput takes the device's mutex.
  return state->crossbars[static_cast<std::size_t>(crossbar)]->RoutedInput(output);
}

}  // namespace videosim
