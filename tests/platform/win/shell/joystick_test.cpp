// Joystick changes arrive at the capturing window as the messages its
// procedure expects, from a virtual joystick and from a js event device.
#include "platform/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

// One joystick message with its parameters, stored by RecordingProc in order of arrival.
struct Seen {
  unsigned message;
  WParam wParam;
  LParam lParam;
};
std::vector<Seen> g_seen;

LResult RecordingProc(Window* window, unsigned message, WParam wParam, LParam lParam) {
  // The range check relies on the messages of both joysticks being numbered without a gap between
  // these two. Everything else, such as activation or painting, is left out, so tests can compare
  // exact counts.
  if (message >= kMmJoy1Move && message <= kMmJoy2ButtonUp) g_seen.push_back({message, wParam, lParam});
  return DefWindowProc(window, message, wParam, lParam);
}

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowing();
    // Runs once per process, since a class name is registered a single time. The stored result is
    // checked again in every test.
    static bool registered = [] {
      WindowClass cls;
      cls.name = "JoystickTestWindow";
      cls.proc = RecordingProc;
      return RegisterClass(cls);
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindowEx(0, "JoystickTestWindow", "joystick", 0, 0, 0, 50, 50, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Each test starts with an empty record, as g_seen outlives the fixture.
    g_seen.clear();
  }
  // Detaches both virtual joysticks whichever the test used, then pumps what is still queued while
  // the window exists.
  void TearDown() override {
    JoyDetachVirtual(0);
    JoyDetachVirtual(1);
    test::Pump();
    DestroyWindow(window_);
  }
  // Pumps until n messages have arrived (or a second passes).
  bool Receive(size_t n) {
    return test::WaitFor([&] { return g_seen.size() >= n; }, 1000, "joystick messages");
  }
  Window* window_ = nullptr;
};

TEST_F(JoystickTest, VirtualJoystickChangesArriveAsMessages) {
  JoyAttachVirtual(0, "Test stick");
  JoyCaps caps;
  ASSERT_EQ(JoyGetDevCaps(0, &caps), kJoyNoError);
  EXPECT_EQ(caps.name, "Test stick");
  EXPECT_EQ(caps.xMax, 65535u);
  // With threshold 0 even the smallest move is reported.
  ASSERT_EQ(JoySetThreshold(0, 0), kJoyNoError);
  // The last argument asks for messages only when something changes.
  ASSERT_EQ(JoySetCapture(window_, 0, 0, true), kJoyNoError);

  // An axis rests at its centre, 32767. Here z stays there, so this state gives a single message
  // for x and y.
  JoySetVirtualState(0, JoyInfo{1000, 60000, 32767, 0});  // x and y moved
  JoySetVirtualState(0, JoyInfo{1000, 60000, 5, 0});      // z moved
  JoySetVirtualState(0, JoyInfo{1000, 60000, 5, 0x2});    // button 2 pressed
  JoySetVirtualState(0, JoyInfo{1000, 60000, 5, 0x0});    // and released
  ASSERT_TRUE(Receive(4));
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0].message, kMmJoy1Move);
  // The move message packs x into the low word of lParam and y into the high word.
  EXPECT_EQ(LoWord(g_seen[0].lParam), 1000u);
  EXPECT_EQ(HiWord(g_seen[0].lParam), 60000u);
  EXPECT_EQ(g_seen[1].message, kMmJoy1ZMove);
  EXPECT_EQ(LoWord(g_seen[1].lParam), 5u);
  EXPECT_EQ(g_seen[2].message, kMmJoy1ButtonDown);
  // The low byte holds the buttons now down and the next byte those that changed. For button 2
  // alone that is 0x0202 = 514, and 514 / 257 = 2.
  EXPECT_EQ(LoWord(g_seen[2].wParam) / 257, 2u);  // how the program decodes a new press
  EXPECT_EQ(LoWord(g_seen[2].lParam), 1000u);
  EXPECT_EQ(g_seen[3].message, kMmJoy1ButtonUp);
  // After the release no button is down, so only the changed button remains, in the second byte.
  EXPECT_EQ(g_seen[3].wParam, 0x200u);

  JoyInfo pos;
  ASSERT_EQ(JoyGetPos(0, &pos), kJoyNoError);
  EXPECT_EQ(pos.x, 1000u);
  EXPECT_EQ(pos.z, 5u);

  // After the release nothing more is delivered.
  ASSERT_EQ(JoyReleaseCapture(0), kJoyNoError);
  // Moves the axes and presses four buttons at once, which would give several messages if the
  // capture were still in force.
  JoySetVirtualState(0, JoyInfo{0, 0, 0, 0xF});
  test::Pump();
  EXPECT_EQ(g_seen.size(), 4u);
}

TEST_F(JoystickTest, ButtonNumbersDecodeForEachSingleButton) {
  JoyAttachVirtual(1, "Second");
  ASSERT_EQ(JoySetCapture(window_, 1, 0, true), kJoyNoError);
  // The division yields the button's bit and not its number: the fourth button gives 0x0808 =
  // 2056, and 2056 / 257 = 8.
  const unsigned expected[] = {1, 2, 4, 8};
  for (unsigned b = 0; b < 4; ++b) {
    g_seen.clear();
    JoySetVirtualState(1, JoyInfo{32767, 32767, 32767, 1u << b});
    JoySetVirtualState(1, JoyInfo{32767, 32767, 32767, 0});
    ASSERT_TRUE(Receive(2));
    EXPECT_EQ(g_seen[0].message, kMmJoy2ButtonDown);
    EXPECT_EQ(LoWord(g_seen[0].wParam) / 257, expected[b]) << "button " << b + 1;
  }
}

// Distance is measured from the last reported position, not from the previous state. The steps are
// 60, 40 and 1, yet the last one is reported because the total of 101 exceeds 100. A total of
// exactly 100 is not enough.
TEST_F(JoystickTest, MovesWithinTheThresholdAccumulateUntilTheyPassIt) {
  JoyAttachVirtual(0, "Stick");
  ASSERT_EQ(JoySetThreshold(0, 100), kJoyNoError);
  ASSERT_EQ(JoySetCapture(window_, 0, 0, true), kJoyNoError);
  JoySetVirtualState(0, JoyInfo{32767 + 60, 32767, 32767, 0});
  JoySetVirtualState(0, JoyInfo{32767 + 100, 32767, 32767, 0});
  test::Pump();
  EXPECT_TRUE(g_seen.empty());
  JoySetVirtualState(0, JoyInfo{32767 + 101, 32767, 32767, 0});
  ASSERT_TRUE(Receive(1));
  EXPECT_EQ(LoWord(g_seen[0].lParam), 32767u + 101);
  // The fixture doesn't reset the threshold, so the test puts it back for those that follow.
  JoySetThreshold(0, 0);
}

TEST_F(JoystickTest, CaptureErrors) {
  // The number 16 is outside the accepted joystick range, and a capture without a window is
  // refused with the same error.
  EXPECT_EQ(JoySetCapture(window_, 16, 0, true), kJoyErrParms);
  EXPECT_EQ(JoySetCapture(nullptr, 0, 0, true), kJoyErrParms);
  ::setenv("QN_JOY3", "/nonexistent/js2", 1);
  JoyInfo pos;
  // Joysticks are numbered from 0 but the variables from 1, so number 2 is looked up in QN_JOY3.
  // Its path doesn't exist, which counts as unplugged.
  EXPECT_EQ(JoyGetPos(2, &pos), kJoyErrUnplugged);
  ::unsetenv("QN_JOY3");

  JoyAttachVirtual(0, "Stick");
  Window* other = CreateWindowEx(0, "JoystickTestWindow", "other", 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(JoySetCapture(window_, 0, 0, true), kJoyNoError);
  // A joystick has one capturing window at a time, and the first one keeps it.
  EXPECT_EQ(JoySetCapture(other, 0, 0, true), kJoyErrNoCanDo);
  DestroyWindow(other);
}

TEST_F(JoystickTest, UnchangedCaptureReportsThePositionPeriodically) {
  JoyAttachVirtual(0, "Stick");
  // With the last argument false, the position is sent every 20 milliseconds although nothing
  // moves. Three messages without any state change prove it.
  ASSERT_EQ(JoySetCapture(window_, 0, 20, false), kJoyNoError);
  ASSERT_TRUE(Receive(3));
  for (const Seen& s : g_seen) {
    EXPECT_EQ(s.message, kMmJoy1Move);
    EXPECT_EQ(LoWord(s.lParam), 32767u);
  }
}

// A js event device: the kernel's record stream, here through a FIFO.
TEST_F(JoystickTest, LinuxJoystickDeviceEvents) {
  std::string fifo = ::testing::TempDir() + "/qn_js_" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // On Linux, opening a FIFO for reading and writing succeeds with no reader present, where a
  // non-blocking open for writing alone would fail. It also keeps the events written before the
  // joystick code opens its end.
  int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // Events written together arrive together, as one change.
  auto send = [&](std::vector<js_event> events) {
    ssize_t bytes = static_cast<ssize_t>(events.size() * sizeof(js_event));
    ASSERT_EQ(::write(writer, events.data(), static_cast<size_t>(bytes)), bytes);
  };
  // The state burst a device gives when it is opened.
  send({{0, -32767, JS_EVENT_AXIS | JS_EVENT_INIT, 0},
        {0, 0, JS_EVENT_AXIS | JS_EVENT_INIT, 1},
        {0, 1, JS_EVENT_BUTTON | JS_EVENT_INIT, 0}});
  ::setenv("QN_JOY2", fifo.c_str(), 1);

  JoyInfo pos;
  ASSERT_EQ(JoyGetPos(1, &pos), kJoyNoError);
  // Device values run from -32767 to 32767 and are shifted by 32767: -32767 becomes 0, and 0
  // becomes 32767. Button number 0 is bit 0.
  EXPECT_EQ(pos.x, 0u);
  EXPECT_EQ(pos.y, 32767u);
  EXPECT_EQ(pos.buttons, 1u);

  ASSERT_EQ(JoySetCapture(window_, 1, 0, true), kJoyNoError);
  send({{0, 32767, JS_EVENT_AXIS, 1}, {0, 1, JS_EVENT_BUTTON, 2}});
  ASSERT_TRUE(Receive(2));
  // The button message comes first although the axis event was written first.
  EXPECT_EQ(g_seen[0].message, kMmJoy2ButtonDown);
  // Button number 2 is bit 0x4. Button 0 is still down from the opening burst, so the held buttons
  // are 0x5 and only 0x4 is marked as changed.
  EXPECT_EQ(g_seen[0].wParam, 0x5u | (0x4u << 8));
  EXPECT_EQ(g_seen[1].message, kMmJoy2Move);
  // The largest device value gives 32767 + 32767 = 65534, one short of the 65535 a virtual
  // joystick reports as its maximum.
  EXPECT_EQ(HiWord(g_seen[1].lParam), 65534u);

  JoyDetachVirtual(1);  // closes the device
  ::unsetenv("QN_JOY2");
  ::close(writer);
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace plat
