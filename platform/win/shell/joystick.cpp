// Joysticks: Linux joystick devices (the js event interface) or virtual
// joysticks, and the change messages posted to the capturing window.
//
// Every change of a joystick's state, whether read from its device by the
// reader thread or set on a virtual joystick, goes through Device::Update,
// which posts the messages for it while the joystick is captured. A capture
// with changed = false also has a thread that posts the position every
// period.
#include "platform/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window.h"

namespace plat {
namespace {

// An axis reading of 0 lands here, in the middle of Coordinate's range.
constexpr unsigned kRest = 32767;

struct Message {
  unsigned number;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// The clamp catches a reading of -32768, which would otherwise become -1 and wrap to a huge
// unsigned value.
unsigned Coordinate(int reading) {  // -32767..32767 -> 0..65534
  return static_cast<unsigned>(std::clamp(reading + 32767, 0, 65535));
}

// x goes in the low 16 bits and y in the next 16, so x = 1 and y = 2 give 0x20001.
std::intptr_t PackXy(const JoyInfo& s) {
  return static_cast<std::intptr_t>((s.x & 0xFFFFu) | ((s.y & 0xFFFFu) << 16));
}

unsigned Distance(unsigned a, unsigned b) { return a > b ? a - b : b - a; }

// One joystick id with its state, its capture and its two optional threads. Operations that need
// both locks take control_ first and mutex_ second. Both threads lock mutex_, so they must be
// joined before mutex_ is taken, or the join would wait for a thread that waits for the lock.
class Device {
 public:
  explicit Device(unsigned id) : id_(id) {}
  ~Device() {
    StopReader();
    StopPoller();
  }

  // ---- sources ---------------------------------------------------------
  void AttachVirtual(const std::string& name, unsigned axes, unsigned buttons) {
    std::lock_guard control(control_);
    StopReader();
    std::lock_guard lock(mutex_);
    virtual_ = true;
    present_ = true;
    caps_ = JoyCaps{};
    caps_.name = name;
    caps_.numAxes = axes;
    caps_.numButtons = buttons;
    state_ = JoyInfo{kRest, kRest, kRest, 0};
    // Starting level with state_ keeps the jump to rest from being reported as a change. window_
    // is left alone, so an existing capture carries on with the virtual joystick.
    reported_ = state_;
  }

  void Detach() {
    std::lock_guard control(control_);
    StopReader();
    StopPoller();
    std::lock_guard lock(mutex_);
    virtual_ = false;
    present_ = false;
    window_ = nullptr;
  }

  void SetVirtualState(const JoyInfo& state) {
    std::vector<Message> out;
    Window* window;
    {
      std::lock_guard lock(mutex_);
      if (!virtual_) return;
      state_ = state;
      window = Changes(&out);
    }
    Post(window, out);
  }

  // ---- queries -----------------------------------------------------------
  unsigned GetPos(JoyInfo* info) {
    std::lock_guard control(control_);
    if (!EnsurePresent()) return kJoyErrUnplugged;
    std::lock_guard lock(mutex_);
    *info = state_;
    return kJoyNoError;
  }

  unsigned GetCaps(JoyCaps* caps) {
    std::lock_guard control(control_);
    if (!EnsurePresent()) return kJoyErrUnplugged;
    std::lock_guard lock(mutex_);
    *caps = caps_;
    return kJoyNoError;
  }

  unsigned SetThreshold(unsigned threshold) {
    std::lock_guard lock(mutex_);
    threshold_ = threshold;
    return kJoyNoError;
  }

  unsigned GetThreshold(unsigned* threshold) {
    std::lock_guard lock(mutex_);
    *threshold = threshold_;
    return kJoyNoError;
  }

  // ---- capture -------------------------------------------------------------
  unsigned Capture(Window* window, unsigned period, bool changed) {
    std::lock_guard control(control_);
    if (!EnsurePresent()) return kJoyErrUnplugged;
    {
      std::lock_guard lock(mutex_);
      if (window_ && window_ != window) return kJoyErrNoCanDo;
      window_ = window;
      // Changes are measured from the position at the moment of capture, so earlier movement is
      // not posted.
      reported_ = state_;
    }
    // The old poller must be joined first, as assigning to a std::thread that is still joinable
    // ends the program. Periods under 10 ms are raised to 10.
    StopPoller();
    if (!changed) StartPoller(std::max(period, 10u));
    return kJoyNoError;
  }

  unsigned Release() {
    std::lock_guard control(control_);
    StopPoller();
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    return kJoyNoError;
  }

 private:
  unsigned MoveMessage() const { return id_ == 0 ? kMmJoy1Move : kMmJoy2Move; }

  // The messages for the difference between state_ and what was last
  // reported; returns the window to post them to (null: not captured).
  Window* Changes(std::vector<Message>* out) {
    if (!window_) return nullptr;
    const bool one = id_ == 0;
    // Bits set now but not at the last report. When buttons go from 0b01 to 0b11, pressed is 0b10
    // and the message's wParam is 0x203: held buttons in the low byte, newly pressed ones in the
    // next.
    unsigned pressed = state_.buttons & ~reported_.buttons;
    unsigned released = reported_.buttons & ~state_.buttons;
    if (pressed)
      out->push_back({one ? kMmJoy1ButtonDown : kMmJoy2ButtonDown,
                      (state_.buttons & 0xFFu) | ((pressed & 0xFFu) << 8), PackXy(state_)});
    if (released)
      out->push_back({one ? kMmJoy1ButtonUp : kMmJoy2ButtonUp,
                      (state_.buttons & 0xFFu) | ((released & 0xFFu) << 8), PackXy(state_)});
    reported_.buttons = state_.buttons;
    // The reported position moves only when a message goes out, so slow drift adds up. With a
    // threshold of 100, moving from 32767 to 32860 posts nothing, but going on to 32868 posts,
    // being 101 away. One message covers x and y and brings both up to date.
    if (Distance(state_.x, reported_.x) > threshold_ ||
        Distance(state_.y, reported_.y) > threshold_) {
      out->push_back({MoveMessage(), state_.buttons, PackXy(state_)});
      reported_.x = state_.x;
      reported_.y = state_.y;
    }
    if (Distance(state_.z, reported_.z) > threshold_) {
      out->push_back({one ? kMmJoy1ZMove : kMmJoy2ZMove, state_.buttons,
                      static_cast<std::intptr_t>(state_.z & 0xFFFFu)});
      reported_.z = state_.z;
    }
    return window_;
  }

  static void Post(Window* window, const std::vector<Message>& messages) {
    for (const Message& m : messages) PostMessage(window, m.number, m.wParam, m.lParam);
  }

  // ---- Linux device --------------------------------------------------------
  std::string DevicePath() const {
    // Ids count from 0 but the variables from 1, so id 0 reads QN_JOY1. An empty value counts as
    // unset.
    std::string variable = "QN_JOY" + std::to_string(id_ + 1);
    if (const char* path = std::getenv(variable.c_str()); path && *path) return path;
    return "/dev/input/js" + std::to_string(id_);
  }

  // A virtual joystick is always present; otherwise the device is opened on
  // first use and again after it went away. Called with control_ held.
  bool EnsurePresent() {
    {
      std::lock_guard lock(mutex_);
      if (present_) return true;
    }
    // A reader that ended because its device went away is still joinable and its descriptor still
    // open; both are cleared here before opening again.
    StopReader();
    int fd = ::open(DevicePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    JoyCaps caps;
    unsigned char axes = 0, buttons = 0;
    char name[128] = {};
    caps.numAxes = ::ioctl(fd, JSIOCGAXES, &axes) == 0 ? axes : 3;
    caps.numButtons = ::ioctl(fd, JSIOCGBUTTONS, &buttons) == 0 ? buttons : 4;
    caps.name = ::ioctl(fd, JSIOCGNAME(sizeof name - 1), name) > 0 ? name : "Joystick";
    std::lock_guard lock(mutex_);
    caps_ = caps;
    state_ = JoyInfo{kRest, kRest, kRest, 0};
    // The device first reports its current state as a burst of events.
    js_event event;
    while (::read(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) Apply(event);
    reported_ = state_;
    present_ = true;
    fd_ = fd;
    // This and fd_ must be set before the thread starts, or ReadLoop could end at once or poll the
    // wrong descriptor.
    stop_reader_ = false;
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
  }

  // Called with mutex_ held. The types are tested as bits because the initial burst sets
  // JS_EVENT_INIT as well. Axes past the third and buttons from 32 up are ignored, which also
  // keeps the shift within 32 bits.
  void Apply(const js_event& event) {
    if (event.type & JS_EVENT_AXIS) {
      if (event.number == 0) state_.x = Coordinate(event.value);
      if (event.number == 1) state_.y = Coordinate(event.value);
      if (event.number == 2) state_.z = Coordinate(event.value);
    } else if ((event.type & JS_EVENT_BUTTON) && event.number < 32) {
      unsigned bit = 1u << event.number;
      state_.buttons = event.value ? (state_.buttons | bit) : (state_.buttons & ~bit);
    }
  }

  void ReadLoop() {
    while (!stop_reader_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms limit bounds how long an idle reader keeps StopReader waiting, as stop_reader_
      // is looked at only between polls.
      int ready = ::poll(&p, 1, 50);
      if (ready <= 0) continue;
      std::vector<Message> out;
      Window* window = nullptr;
      bool gone = false;
      {
        std::lock_guard lock(mutex_);
        js_event event;
        ssize_t n;
        while ((n = ::read(fd_, &event, sizeof event)) == static_cast<ssize_t>(sizeof event))
          Apply(event);
        // EAGAIN means only that the queue is empty, while end of file or another error means the
        // device is gone. window_ stays set, so the capture resumes if a later query reopens the
        // device.
        gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        if (gone) present_ = false;
        window = Changes(&out);
      }
      Post(window, out);
      if (gone) return;
    }
  }

  // Must be called without mutex_ held. The join comes before the close, so the thread never polls
  // a closed descriptor or one reused by another open.
  void StopReader() {
    if (reader_.joinable()) {
      stop_reader_ = true;
      reader_.join();
    }
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  // ---- periodic reports ------------------------------------------------------
  void StartPoller(unsigned period) {
    stop_poller_ = false;
    poller_ = std::thread([this, period] {
      std::unique_lock lock(poller_mutex_);
      // wait_for gives false when the period runs out, which leads to a report, and true once
      // stop_poller_ is set, which ends the loop.
      while (!poller_wake_.wait_for(lock, std::chrono::milliseconds(period),
                                    [this] { return stop_poller_; })) {
        Window* window;
        JoyInfo s;
        {
          std::lock_guard state_lock(mutex_);
          window = window_;
          s = state_;
        }
        if (window) PostMessage(window, MoveMessage(), s.buttons, PackXy(s));
      }
    });
  }

  void StopPoller() {
    if (!poller_.joinable()) return;
    {
      // Setting the flag under poller_mutex_ keeps the wake-up from falling between the poller's
      // check and its sleep, which would delay the join by up to a period.
      std::lock_guard lock(poller_mutex_);
      stop_poller_ = true;
    }
    poller_wake_.notify_all();
    poller_.join();
  }

  const unsigned id_;
  // Held by the public operations that open, close or start and stop the
  // threads; the threads themselves take only mutex_.
  std::mutex control_;
  std::mutex mutex_;  // guards everything below up to the threads
  bool virtual_ = false;
  bool present_ = false;
  JoyCaps caps_;
  JoyInfo state_;
  JoyInfo reported_;
  unsigned threshold_ = 0;
  Window* window_ = nullptr;

  int fd_ = -1;
  std::atomic<bool> stop_reader_{false};
  std::thread reader_;

  std::mutex poller_mutex_;
  std::condition_variable poller_wake_;
  bool stop_poller_ = false;
  std::thread poller_;
};

Device* DeviceOf(unsigned id) {
  // Built on the first call and kept until the program exits, when the destructors join the
  // threads.
  static std::array<std::unique_ptr<Device>, kJoystickIds> devices = [] {
    std::array<std::unique_ptr<Device>, kJoystickIds> all;
    for (unsigned i = 0; i < kJoystickIds; ++i) all[i] = std::make_unique<Device>(i);
    return all;
  }();
  return id < kJoystickIds ? devices[id].get() : nullptr;
}

}  // namespace

unsigned JoyGetNumDevs() { return kJoystickIds; }

unsigned JoyGetPos(unsigned id, JoyInfo* info) {
  Device* device = DeviceOf(id);
  if (!device || !info) return kJoyErrParms;
  return device->GetPos(info);
}

unsigned JoyGetDevCaps(unsigned id, JoyCaps* caps) {
  Device* device = DeviceOf(id);
  if (!device || !caps) return kJoyErrParms;
  return device->GetCaps(caps);
}

unsigned JoySetThreshold(unsigned id, unsigned threshold) {
  Device* device = DeviceOf(id);
  return device ? device->SetThreshold(threshold) : kJoyErrParms;
}

unsigned JoyGetThreshold(unsigned id, unsigned* threshold) {
  Device* device = DeviceOf(id);
  if (!device || !threshold) return kJoyErrParms;
  return device->GetThreshold(threshold);
}

unsigned JoySetCapture(Window* window, unsigned id, unsigned period, bool changed) {
  Device* device = DeviceOf(id);
  // Only ids 0 and 1 have message numbers of their own, so the others can be read but not
  // captured.
  if (!device || !window || id > 1) return kJoyErrParms;
  return device->Capture(window, period, changed);
}

unsigned JoyReleaseCapture(unsigned id) {
  Device* device = DeviceOf(id);
  return device ? device->Release() : kJoyErrParms;
}

void JoyAttachVirtual(unsigned id, const std::string& name, unsigned axes, unsigned buttons) {
  if (Device* device = DeviceOf(id)) device->AttachVirtual(name, axes, buttons);
}

void JoySetVirtualState(unsigned id, const JoyInfo& state) {
  if (Device* device = DeviceOf(id)) device->SetVirtualState(state);
}

void JoyDetachVirtual(unsigned id) {
  if (Device* device = DeviceOf(id)) device->Detach();
}

}  // namespace plat
