// The joysticks against a recording controller and virtual joysticks: the
// thresholds, the handle jog rule with its hysteresis, polarity and
// refusals, the buttons, the routing to the stage or the overlay, the
// start-up calibration and "qnZoZuza.joy", and a joystick that goes away
// while it jogs. Messages are handed to the handlers as the main window's
// filter chain does; every wait is for an event with a deadline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/session.h"
#include "io/output_conditions.h"
#include "motion/control_window.h"
#include "motion/control_window_hooks.h"
#include "motion/ids.h"
#include "motion/move_workers.h"
#include "motion/stage_driver.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "platform/joystick.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "recording_driver.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// One minute in milliseconds, given to the responder and to each WaitFor. It is an upper bound for
// a hung run, so a passing test does not spend it.
constexpr int kDeadlineMs = 60000;

// The recording controller, with the speed changes of running jogs.
class JogDriver : public RecordingDriver {
 public:
  // Speed changes go into a list of their own, apart from Jogs(), so a test can tell a running jog
  // that changed speed from a jog that was started anew.
  void ChangeJogSpeed(plat::Window*, int axis, float velocity, int direction) override {
    std::lock_guard<std::mutex> lock(changesMutex_);
    changes_.push_back({axis, velocity, direction});
  }
  // Returns a copy made under the lock, so the caller can compare it while further changes are
  // being recorded.
  std::vector<Jog> Changes() {
    std::lock_guard<std::mutex> lock(changesMutex_);
    return changes_;
  }

 private:
  std::mutex changesMutex_;
  std::vector<Jog> changes_;
};

// Packs a position as a joystick move message carries it: x in the low 16 bits, y in the next 16.
// Xy(200, 500) is 500 * 65536 + 200 = 32768200. The masks keep a value above 65535 from spilling
// into the other half.
plat::LParam Xy(unsigned x, unsigned y) { return static_cast<plat::LParam>((x & 0xFFFFu) | ((y & 0xFFFFu) << 16)); }

// Every handle calibrated 0 (minus) .. 1000 (plus), rest 500: with the
// default fractions the thresholds are 250, 750 (start) and 350, 650 (stop).
constexpr const char* kCalibration =
    "         0          1000\n"
    "         0          1000\n"
    "         0          1000\n"
    "       500           500           500\n"
    "         0             0\n"
    "         0             0\n"
    "         0             0\n"
    "         0             0             0\n";

// These counters outlive a single test, so the overlay test sets them to zero just before it
// counts.
std::atomic<int> gOverlayMoves{0}, gOverlayRotations{0}, gOverlayButtons{0}, gOverlay2Moves{0};
std::atomic<int> gAligning{0};

// A nonzero result from a handler means the message was consumed. Joystick 2 is asked only when
// joystick 1 declined, and default processing gets what both declined.
plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (Joystick_HandleJoystick1Message(w, m, wp, lp) || Joystick_HandleJoystick2Message(w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

// The joystick and motion modules keep their state in globals, so SetUp puts configuration,
// speeds, driver and hooks into a known state and TearDown undoes them. Tests call the handlers
// directly through Move, MoveZ and Button, which makes a jog visible in the driver as soon as the
// call returns. The window is needed as the target that Joystick_Initialize captures to.
class Joysticks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "JoystickTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // Process id and test name together keep parallel runs from sharing a calibration file. The
    // removal below clears what an earlier run with the same id may have left.
    root = fs::temp_directory_path() / ("qn_joystick_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // Must precede any Joystick_Initialize, which reads "qnZoZuza.joy" from the folder set here
    // and writes it there after a calibration.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // No real device stands in for a joystick that is not attached.
    ::setenv("QN_JOY1", (root / "no-joystick-1").c_str(), 1);
    ::setenv("QN_JOY2", (root / "no-joystick-2").c_str(), 1);
    // Whatever the responder reports through this callback becomes a test failure.
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Taken before a test installs its own hooks; TearDown puts this copy back.
    savedHooks = MotionControl_WindowOverlayHooks();
    MotionControl_SetDefaultStageModel();
    // With the hardware present, joystick 1 drives the stage. The overlay test clears this flag to
    // get the other route.
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().motorControllerPresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 4;
    // A different velocity per speed lets a recorded jog show which selection was in force: 1.0
    // slow, 2.0 medium, 3.0 fast.
    for (int a = 0; a < kMaxAxes; ++a) {
      MotionControl_ActiveAxisSettings(a).jogSlow = 1.0f;
      MotionControl_ActiveAxisSettings(a).jogMedium = 2.0f;
      MotionControl_ActiveAxisSettings(a).jogFast = 3.0f;
    }
    MotionControl_SetJogSpeedSelection(0);
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    Session_SetLiveVideoOn(true);
    Joystick_SetOverlayHooks({});
    main = plat::CreateWindowEx(0, "JoystickTestMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480, nullptr, 0,
                                nullptr, nullptr);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    // Comes first because it stops running jogs through the driver and releases the capture, so
    // driver and window must still be in place.
    Joystick_Shutdown();
    plat::JoyDetachVirtual(0);
    plat::JoyDetachVirtual(1);
    Joystick_Initialize(nullptr);  // nothing attached: both absent for the tests that follow
    t::Pump();
    plat::DestroyWindow(main);
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetWindowOverlayHooks(savedHooks);
    Joystick_SetOverlayHooks({});
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    InputMonitoring_SetStopMotionActive(0);
    MotionControl_SetDefaultStageModel();
    t::DisableResponder();
    ::unsetenv("QN_JOY1");
    ::unsetenv("QN_JOY2");
    fs::remove_all(root);
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before
  // Joystick_Initialize reads it. An existing file is replaced.
  void WriteCalibration(const char* text) { std::ofstream(root / "qnZoZuza.joy") << text; }
  // Joystick 1 attached and calibrated from the file, ready to jog.
  void StartJoystick1() {
    // File and device must both be there before Joystick_Initialize: an attached joystick without
    // a file starts the calibration prompts instead.
    WriteCalibration(kCalibration);
    plat::JoyAttachVirtual(0, "Stick");
    Joystick_Initialize(main);
    ASSERT_EQ(Joystick_IsPresent(1), 1);
    ASSERT_EQ(Joystick_IsCaptured(1), 1);
  }
  // The position is absolute and covers both handles, so a test that wants one of them at rest
  // passes 500 for it. Returns the handler's result, 1 when the message was consumed.
  int Move(unsigned x, unsigned y) { return Joystick_HandleJoystick1Message(main, plat::kMmJoy1Move, 0, Xy(x, y)); }
  int MoveZ(unsigned z) { return Joystick_HandleJoystick1Message(main, plat::kMmJoy1ZMove, 0, z); }
  int Button(int n) {
    // 257 is 0x101, so the shift sets bit n - 1 in the low byte and the same bit in the byte
    // above: button 1 gives 0x101, button 4 gives 0x808.
    return Joystick_HandleJoystick1Message(main, plat::kMmJoy1ButtonDown, 257u << (n - 1), Xy(500, 500));
  }
  // Texts of the message boxes shown so far in this test, oldest first; other kinds of request are
  // left out.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.text);
    return out;
  }

  fs::path root;
  JogDriver driver;
  MotionWindowOverlayHooks savedHooks;
  plat::Window* main = nullptr;
};

using Jog = RecordingDriver::Jog;

// A threshold is the rest reading plus a fraction of the distance to the extreme, 0.5 for start
// and 0.3 for stop here: 500 - 0.5 * 500 = 250 and 500 - 0.3 * 500 = 350 on the minus side of the
// first case.
TEST_F(Joysticks, ThresholdsLieAtTheFractionsOfTheWayToEitherExtremeInBothOrientations) {
  struct Case {
    int32_t minus, plus, rest;
    float start, stop;
    JoystickThresholds expected;  // X only
  };
  // The last row shows that the offset is truncated before it is applied: 0.5 * 32767 = 16383.5
  // becomes 16383, and 32767 - 16383 = 16384. Truncating the finished position would give 16383.
  const Case cases[] = {
      {0, 1000, 500, 0.5f, 0.3f, {{250}, {750}, {350}, {650}}},
      {1000, 0, 500, 0.5f, 0.3f, {{750}, {250}, {650}, {350}}},   // inverted: minus above plus
      {0, 1001, 500, 0.5f, 0.3f, {{250}, {750}, {350}, {650}}},   // 250.5 and 150.3 truncated
      {0, 65535, 32767, 0.5f, 0.3f, {{16384}, {49151}, {22937}, {42597}}},
  };
  for (const Case& c : cases) {
    JoystickCalibration& cal = Joystick_CalibrationOf(1);
    // The reference is to the live calibration that Joystick_ComputeThresholds reads, so it is
    // emptied to drop the previous case's values.
    cal = {};
    cal.minusReading[0] = c.minus;
    cal.plusReading[0] = c.plus;
    cal.restX = c.rest;
    MotionControl_Settings().joystickStartThreshold = c.start;
    MotionControl_Settings().joystickStopThreshold = c.stop;
    Joystick_ComputeThresholds(1);
    const JoystickThresholds& th = Joystick_Thresholds(1);
    EXPECT_EQ(th.startMinus[0], c.expected.startMinus[0]) << c.minus << ".." << c.plus;
    EXPECT_EQ(th.startPlus[0], c.expected.startPlus[0]) << c.minus << ".." << c.plus;
    EXPECT_EQ(th.stopMinus[0], c.expected.stopMinus[0]) << c.minus << ".." << c.plus;
    EXPECT_EQ(th.stopPlus[0], c.expected.stopPlus[0]) << c.minus << ".." << c.plus;
  }
}

// A handle has two thresholds per side, so a reading that wavers around one of them does not start
// and stop the axis over and over. Whether 300 means jogging or idle depends on the state the
// handle was in.
TEST_F(Joysticks, AHandleStartsBeyondItsStartThresholdAndStopsInsideItsStopThreshold) {
  StartJoystick1();
  // The message still counts as consumed, hence the 1, although no jog comes of it.
  EXPECT_EQ(Move(300, 500), 1);  // between start (250) and stop (350): nothing from idle
  EXPECT_TRUE(driver.Jogs().empty());
  Move(200, 500);  // X minus: direction flag 0
  // A recorded jog reads axis, velocity, direction flag; 1.0 is the slow speed selected in SetUp.
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{0, 1.0f, 0}}));
  EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickJogDirection0);
  EXPECT_EQ(Joystick_IsJogActive(), 1);
  Move(300, 500);  // back between the thresholds: jogs on
  EXPECT_TRUE(driver.JogStops().empty());
  Move(400, 500);  // inside the stop threshold
  EXPECT_EQ(driver.JogStops(), std::vector<int>{0});
  EXPECT_EQ(Joystick_IsJogActive(), 0);

  // Straight through to the other extreme: the first message stops, the next starts the opposite jog.
  Move(200, 500);
  // 900 is far outside the minus side's stop threshold of 350, so the running jog ends, but the
  // same message does not start the opposite one. The handle is idle in between, and it takes a
  // second message at 900 to jog plus.
  Move(900, 500);
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{0, 0}));
  EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickIdle);
  Move(900, 500);
  EXPECT_EQ(driver.Jogs().back(), (Jog{0, 1.0f, 1}));

  // X before Y in one message, each on its own; Z on its own message.
  Move(500, 100);
  EXPECT_EQ(driver.JogStops().back(), 0);
  EXPECT_EQ(driver.Jogs().back(), (Jog{1, 1.0f, 0}));
  MoveZ(900);
  EXPECT_EQ(driver.Jogs().back(), (Jog{2, 1.0f, 1}));
}

// X has its minus extreme at 1000 and its plus extreme at 0, so minus starts above 750 and stops
// below 650. Polarity changes the direction flag sent to the driver but not these thresholds.
TEST_F(Joysticks, AnInvertedCalibrationJogsTheSameDirectionsAndPolarityOneReversesThem) {
  WriteCalibration(
      "      1000             0\n         0          1000\n         0          1000\n"
      "       500           500           500\n"
      "         0             0\n         0             0\n         0             0\n"
      "         0             0             0\n");
  plat::JoyAttachVirtual(0, "Stick");
  Joystick_Initialize(main);
  ASSERT_EQ(Joystick_IsCaptured(1), 1);
  Move(900, 500);  // toward X's minus extreme, which lies at 1000
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{0, 1.0f, 0}}));
  Move(600, 500);  // inside the stop threshold (650 on this side)
  EXPECT_EQ(driver.JogStops(), std::vector<int>{0});

  // Set while the handle is idle, so the next start picks it up.
  MotionControl_ActiveAxisSettings(0).joystickPolarity = 1;
  Move(900, 500);  // X minus with reverse polarity: direction flag 1
  EXPECT_EQ(driver.Jogs().back(), (Jog{0, 1.0f, 1}));
  // 700 lies between stop (650) and start (750), so the jog goes on. The side is judged by the
  // handle's deflection, not by the reversed direction flag.
  Move(700, 500);  // still beyond the stop threshold of the side that started it
  EXPECT_EQ(driver.JogStops().size(), 1u);
  Move(500, 500);
  EXPECT_EQ(driver.JogStops().size(), 2u);
}

// Each entry pairs a label with a setter that turns one condition on and off again. Turning it off
// must undo it fully, or the next entry would be refused for the wrong reason.
TEST_F(Joysticks, EachRefusalLeavesTheHandleIdleWithoutAMessage) {
  StartJoystick1();
  const std::vector<std::pair<const char*, std::function<void(bool)>>> refusals = {
      {"a program runs", [](bool on) { Session_SetRunState(on ? kRunRunning : kRunStopped); }},
      {"an auto-align runs",
       [this](bool on) {
         gAligning.store(on ? 1 : 0);
         // Starts from the saved hooks so that the others stay as they were. Switching off leaves
         // this hook installed and lets it report 0; TearDown removes it.
         MotionWindowOverlayHooks h = savedHooks;
         h.isAutoAlignRunning = [] { return gAligning.load(); };
         MotionControl_SetWindowOverlayHooks(h);
       }},
      {"a button jog runs",
       [](bool on) {
         plat::DrawItemStruct item;
         item.ctlId = kCmdWinPlusBase + 1;  // Y "+"
         item.itemAction = plat::kOdaSelect;
         // Drawn as selected the button counts as pressed and starts the jog; drawn without it,
         // the jog ends.
         item.itemState = on ? plat::kOdsSelected | plat::kOdsFocus : plat::kOdsFocus;
         MotionControl_OnJogButtonDraw(nullptr, item);
       }},
      {"a move runs",
       [this](bool on) {
         if (!on) {
           // The held move has to finish before the next entry, otherwise it would still refuse
           // the handle there.
           driver.Release();
           ASSERT_TRUE(t::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the move ended"));
           return;
         }
         // Holding before the start keeps the move running while the handle is tried. Only axis 2
         // is flagged to move, so the refusal on X comes from a move of another axis.
         driver.Hold();
         const int32_t flags[20] = {0, 0, 1};
         const float targets[20] = {};
         const int32_t corrections[20] = {};
         float velocities[20] = {1.0f, 1.0f, 1.0f};
         MotionControl_StartAllAxisGoTo(nullptr, flags, targets, corrections, velocities);
         // Waits until the move has reached the driver, so that the handle is tried against a move
         // under way.
         ASSERT_TRUE(t::WaitFor([this] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held move"));
       }},
      {"the stop-motion input", [](bool on) { InputMonitoring_SetStopMotionActive(on ? 1 : 0); }},
      {"the axis is locked", [](bool on) { MotionControl_SetAxisLocked(0, on ? 1 : 0); }},
      {"a movement condition",
       [](bool on) {
         MotionControl_Settings().applyMovementConditions = on ? 1 : 0;
         MovementConditions& c = MotionControl_MovementConditions();
         c.count = on ? 1 : 0;
         c.records[0] = {0, 1, 1.0f, 2.0f};  // X only while Y lies in 1..2 m
       }},
  };
  size_t jogs = 0;
  for (const auto& [what, set] : refusals) {
    set(true);
    jogs = driver.Jogs().size();  // the button jog's own
    Move(100, 500);
    EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickIdle) << what;
    EXPECT_EQ(driver.Jogs().size(), jogs) << what;
    set(false);
  }
  // Checked once after the loop, since the list holds the boxes of the whole test.
  EXPECT_TRUE(Boxes().empty());
  // The handle was not brought back to rest: an idle handle jogs on the next message beyond its
  // start threshold, once nothing refuses.
  Move(100, 500);
  EXPECT_EQ(driver.Jogs().size(), jogs + 1) << "nothing refuses any more";
  EXPECT_EQ(driver.Jogs().back(), (Jog{0, 1.0f, 0}));
}

// Buttons 1, 2 and 3 select slow, medium and fast (selection 0, 1, 2), and button 4 chooses the
// axis that the Z handle drives.
TEST_F(Joysticks, SpeedButtonsReissueRunningJogsAndButtonFourStepsTheThirdAxis) {
  StartJoystick1();
  Move(900, 500);
  EXPECT_EQ(Button(2), 1);
  EXPECT_EQ(MotionControl_GetJogSpeedSelection(), 1);
  // The running X jog gets the medium speed with its direction kept, as a change and not as a new
  // start.
  EXPECT_EQ(driver.Changes(), (std::vector<Jog>{{0, 2.0f, 1}}));
  EXPECT_TRUE(driver.JogStops().empty()) << "a speed change does not stop the jog";
  Button(3);  // fast
  EXPECT_EQ(MotionControl_GetJogSpeedSelection(), 2);
  Button(1);
  EXPECT_EQ(MotionControl_GetJogSpeedSelection(), 0);
  Move(500, 500);

  struct Case {
    int axisCount;
    std::vector<int> steps;
  };
  // Stepping goes up from axis 2 and wraps back to 2 after the last configured axis, but not
  // beyond axis 9: with 20 axes the sequence is 3 to 9, then 2. With three axes there is nothing
  // to step to, so it stays at 2.
  const Case cases[] = {{4, {3, 2, 3}}, {20, {3, 4, 5, 6, 7, 8, 9, 2}}, {3, {2, 2}}};
  for (const Case& c : cases) {
    MotionControl_Config().axisCount = c.axisCount;
    // Initializing again puts the Z handle back on axis 2; the four-axis case leaves it on 3.
    StartJoystick1();
    EXPECT_EQ(Joystick_GetZAxis(), 2);
    std::vector<int> seen;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Button(4);
      seen.push_back(Joystick_GetZAxis());
    }
    EXPECT_EQ(seen, c.steps) << c.axisCount << " axes";
  }
}

TEST_F(Joysticks, ButtonFourWhileTheZHandleJogsStopsTheOldAxisFirst) {
  StartJoystick1();
  MoveZ(100);
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{2, 1.0f, 0}}));
  // The handle is still held at 100, so axis 3 takes over the jog in the same direction without a
  // further Z message. Without the stop, axis 2 would be left running with no handle to end it.
  Button(4);
  EXPECT_EQ(driver.JogStops(), std::vector<int>{2});
  EXPECT_EQ(driver.Jogs().back(), (Jog{3, 1.0f, 0}));
  MoveZ(500);
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{2, 3}));
  EXPECT_EQ(Joystick_IsJogActive(), 0);
}

TEST_F(Joysticks, WithoutAStageJoystickOneMovesTheOverlayAndJoystickTwoNeedsTheMotorController) {
  WriteCalibration(kCalibration);
  plat::JoyAttachVirtual(0, "Stick");
  plat::JoyAttachVirtual(1, "Second");
  // Sends joystick 1 to the overlay hooks, whose absence must not let a message fall through to
  // the stage.
  MotionControl_Config().hardwarePresent = 0;
  Joystick_Initialize(main);
  ASSERT_EQ(Joystick_IsCaptured(2), 1);
  // Unregistered, the overlay's messages are consumed and do nothing.
  EXPECT_EQ(Move(100, 500), 1);
  EXPECT_TRUE(driver.Jogs().empty());

  JoystickOverlayHooks h;
  h.moveXY = [](plat::LParam) { ++gOverlayMoves; };
  h.rotate = [](plat::LParam) { ++gOverlayRotations; };
  h.button = [](plat::WParam) { ++gOverlayButtons; };
  h.joystick2MoveXY = [](plat::LParam) { ++gOverlay2Moves; };
  Joystick_SetOverlayHooks(h);
  // One message of each kind follows, so each counter must end at exactly 1.
  gOverlayMoves = gOverlayRotations = gOverlayButtons = gOverlay2Moves = 0;
  Move(100, 500);
  MoveZ(100);
  Button(1);
  EXPECT_EQ(Joystick_HandleJoystick2Message(main, plat::kMmJoy2Move, 0, Xy(1, 1)), 1);
  EXPECT_EQ(gOverlayMoves.load(), 1);
  EXPECT_EQ(gOverlayRotations.load(), 1);
  EXPECT_EQ(gOverlayButtons.load(), 1);
  EXPECT_EQ(gOverlay2Moves.load(), 1);
  EXPECT_TRUE(driver.Jogs().empty());

  // Joystick 2 still consumes its message without the motor controller, but its hook is not
  // called, so the count stays at 1.
  MotionControl_Config().motorControllerPresent = 0;
  EXPECT_EQ(Joystick_HandleJoystick2Message(main, plat::kMmJoy2Move, 0, Xy(1, 1)), 1);
  EXPECT_EQ(gOverlay2Moves.load(), 1) << "consumed, nothing happens";
  EXPECT_EQ(Joystick_HandleJoystick1Message(main, plat::kMmJoy1ButtonUp, 0, 0), 0) << "not a message of the Part";

  // Once released, the handler declines the message with 0, and the window procedure passes it to
  // default processing.
  Joystick_ReleaseCapture(2);
  EXPECT_EQ(Joystick_HandleJoystick2Message(main, plat::kMmJoy2Move, 0, Xy(1, 1)), 0) << "not captured";
}

TEST_F(Joysticks, AMissingFileCalibratesJoystickOneWithSevenPromptsAndWritesZerosForJoystickTwo) {
  plat::JoyAttachVirtual(0, "Stick");
  // The virtual stick does not move between prompts, so each of joystick 1's readings in the file
  // comes out as 20000.
  plat::JoySetVirtualState(0, {20000, 20000, 20000, 0});
  // Seven prompts (six extremes and the rest position) plus the closing message. The answers are
  // queued first because the boxes open inside Joystick_Initialize.
  for (int i = 0; i < 8; ++i) t::Answer("messagebox", 1);
  Joystick_Initialize(main);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 8u);
  EXPECT_EQ(boxes[0], "Please bring the joystick to the extreme X+ position, hold it there and press OK.");
  EXPECT_EQ(boxes[5], "Please bring the joystick to the extreme Z- position, hold it there and press OK.");
  EXPECT_EQ(boxes[6], "Please bring the joystick to the (neutral) rest position and press OK.");
  EXPECT_EQ(boxes[7], "Calibration of joystick #1 is complete. Thank you.");
  EXPECT_EQ(t::Requests()[0].caption, "Joystick #1 Calibration");
  EXPECT_EQ(Joystick_IsPresent(1), 1);
  EXPECT_EQ(Joystick_IsPresent(2), 0);
  std::stringstream written;
  written << std::ifstream(root / "qnZoZuza.joy").rdbuf();
  EXPECT_EQ(written.str(),
            "     20000         20000\n     20000         20000\n     20000         20000\n"
            "     20000         20000         20000\n"
            "         0             0\n         0             0\n         0             0\n"
            "         0             0             0\n");
  // The file just written must be readable by the program's own reader, zeros for the absent
  // joystick included.
  EXPECT_EQ(Joystick_ReadCalibrationFile(), 1);
}

TEST_F(Joysticks, AFailedReadEndsTheCalibrationWithAnError) {
  // One answer is for the first prompt, the other for the error box that follows the failed read.
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  EXPECT_EQ(Joystick_Calibrate(nullptr, 1), 0);  // nothing attached to read
  EXPECT_EQ(Boxes().back(), "An error occured while calibrating the joystick.\nOperation aborted");
  EXPECT_EQ(t::Requests().back().caption, "ERROR!");
}

TEST_F(Joysticks, TheCalibrationReaderNeedsEveryLineAndZeroesWhatFollowsAShortFile) {
  JoystickCalibration one, two;
  EXPECT_EQ(Joystick_ParseCalibrationText(kCalibration, &one, &two), 1);
  EXPECT_EQ(one.plusReading[2], 1000);
  EXPECT_EQ(one.restZ, 500);
  // CRLF endings are accepted. The result is 0 for the missing lines, yet the values found are
  // stored. plusReading[2] held 1000 from the parse above, so its 0 shows that old contents do not
  // survive.
  EXPECT_EQ(Joystick_ParseCalibrationText("1 2\r\n3 4\r\n5\r\n", &one, &two), 0);
  EXPECT_EQ(one.minusReading[1], 3);
  EXPECT_EQ(one.minusReading[2], 5);
  EXPECT_EQ(one.plusReading[2], 0);
  // Numbers outside the 32-bit range are clamped to its ends rather than wrapped.
  EXPECT_EQ(Joystick_ParseCalibrationText("99999999999 -99999999999\n", &one, &two), 0);
  EXPECT_EQ(one.minusReading[0], INT32_MAX);
  EXPECT_EQ(one.plusReading[0], INT32_MIN);
  // The longest values must stay separated when written in columns: INT32_MIN takes 11 characters
  // and has to come back unchanged.
  const std::string text = Joystick_CalibrationText(one, two);
  JoystickCalibration back1, back2;
  Joystick_ParseCalibrationText(text, &back1, &back2);
  EXPECT_EQ(back1.plusReading[0], INT32_MIN);
}

TEST_F(Joysticks, AJoystickThatGoesAwayWhileJoggingStopsItsJogAndShutDownStopsJogs) {
  StartJoystick1();
  // Deflects X to minus and Y to plus, so two axes are jogging when the stick vanishes.
  Move(100, 900);
  ASSERT_EQ(driver.Jogs().size(), 2u);
  plat::JoyDetachVirtual(0);
  // The loss is noticed some time after the detach, not within the call, so the test waits for one
  // stop per jogging axis.
  ASSERT_TRUE(t::WaitFor([&] { return driver.JogStops().size() == 2; }, kDeadlineMs, "the jogs stopped"));
  EXPECT_EQ(Joystick_IsJogActive(), 0);
  EXPECT_EQ(Joystick_IsPresent(1), 0);

  StartJoystick1();
  MoveZ(900);
  // Unlike the detach, the shutdown stops the jog before it returns, so the checks follow without
  // a wait.
  Joystick_Shutdown();
  EXPECT_EQ(driver.JogStops().back(), 2);
  EXPECT_EQ(Joystick_IsJogActive(), 0);
  EXPECT_EQ(Joystick_IsCaptured(1), 0);
}

}  // namespace
}  // namespace app
