// The toggle-switch panel on the digital I/O board's simulator (a PCI-DDA08,
// inputs 0-15) and a recording controller: the start-up question and its
// dialog, "qnZoZuza.tsc", the poll timer, and the poll's jogs, refusals,
// scan rule and pause/resume switch. A switch is active at level 0, so
// every test starts with the panel's inputs released (level 1).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/io/fixture.h"
#include "common/folders.h"
#include "common/product.h"
#include "common/session.h"
#include "frame/resources.h"
#include "io/digital_io.h"
#include "io/output_conditions.h"
#include "motion/control_window.h"
#include "motion/ids.h"
#include "motion/program_hooks.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "motion/toggle_switch.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "recording_driver.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

constexpr int kDeadlineMs = 60000;
constexpr const char* kCaption = "Motion Control: Toggle Switch Controller";
constexpr const char* kHeader = "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n";
// The panel of the tests: base channel 8, three axes.
constexpr int kX = 8, kY = 10, kZ = 12, kPause = 14;

// What the Program Toolbox was asked, and what it answers.
struct ProgramRecord {
  int scanStep = 0;
  std::vector<int> pauseReasons;
};
ProgramRecord gProgram;

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class ToggleSwitches : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    plat::WindowClass cls;
    cls.name = "ToggleSwitchTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qn_tsc_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    sim = test::LoadDioSim();
    ASSERT_NE(sim.reset, nullptr) << "libCBW64.so is not in the program folder: " << plat::LastLibraryError();
    sim.reset();
    DigitalIO_ResetForTest();
    DigitalIO_SetConfig({kDioPciDda08, 0});
    DigitalIO_InitializeDevice();
    for (int channel = 0; channel < 16; ++channel) Set(channel, 1);

    MotionControl_SetDefaultStageModel();
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.motorControllerPresent = 1;
    c.controllerType = kControllerNone;
    c.axisCount = 3;
    for (int a = 0; a < kMaxAxes; ++a) MotionControl_ActiveAxisSettings(a).jogSlow = 1.5f;
    MotionControl_SetJogSpeedSelection(0);
    MotionControl_SetDriverForTest(&driver);
    Session_SetLiveVideoOn(true);
    Session_SetRunState(kRunStopped);
    ToggleSwitch_Config() = ToggleSwitchConfig{};
    ToggleSwitch_SetDefaults();

    gProgram = ProgramRecord{};
    savedHooks = MotionControl_GetProgramHooks();
    MotionControlProgramHooks hooks = savedHooks;
    hooks.isScanStepExecuting = [] { return gProgram.scanStep; };
    // The toolbox's toggle: a running program pauses, a paused one resumes.
    hooks.pauseResumeProgram = [](int reason) {
      gProgram.pauseReasons.push_back(reason);
      Session_SetRunState(Session_RunState() == kRunRunning ? kRunPaused : kRunRunning);
    };
    MotionControl_SetProgramHooks(hooks);

    main = plat::CreateWindowEx(0, "ToggleSwitchTestMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480,
                                nullptr, 0, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    Session_SetMainWindow(main, nullptr);
  }
  void TearDown() override {
    plat::KillTimer(main, kToggleSwitchTimerId);
    t::Pump();
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    MotionControl_SetProgramHooks(savedHooks);
    MotionControl_SetDriverForTest(nullptr);
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    InputMonitoring_SetStopMotionActive(0);
    ToggleSwitch_Config() = ToggleSwitchConfig{};
    MotionControl_SetDefaultStageModel();
    DigitalIO_ResetForTest();
    t::DisableResponder();
    fs::remove_all(root);
  }

  void Set(int channel, int level) { sim.setInput(0, channel, level, 0); }
  void Press(int channel) { Set(channel, 0); }
  void Release(int channel) { Set(channel, 1); }
  void Poll() { ToggleSwitch_Poll(main, 0, kToggleSwitchTimerId, 0); }

  // The panel wired as the dialog wires it from base channel 8.
  void UsePanel(int axes, int pauseResumeOn) {
    MotionControl_Config().axisCount = axes;
    ToggleSwitchConfig& c = ToggleSwitch_Config();
    c.present = 1;
    for (int a = 0; a < axes; ++a) {
      c.positiveChannel[static_cast<size_t>(a)] = 8 + 2 * a;
      c.negativeChannel[static_cast<size_t>(a)] = 9 + 2 * a;
    }
    c.pauseResumeOn = pauseResumeOn;
    c.pauseResumeChannel = 8 + 2 * axes;
  }

  void WriteFile(const std::string& text) const {
    std::ofstream(root / "qnZoZuza.tsc", std::ios::binary) << text;
  }
  std::string ReadFile() const {
    std::ifstream in(root / "qnZoZuza.tsc", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Enabled(plat::Window* d, int id) { return plat::IsWindowEnabled(t::Control(d, id)); }

  fs::path root;
  test::DioSim sim;
  RecordingDriver driver;
  MotionControlProgramHooks savedHooks;
  plat::Window* main = nullptr;
};

using Jog = RecordingDriver::Jog;

// ---- the start-up question, the dialog and the file ------------------------------

// A dialog that opens without a script fails the test at the responder's
// deadline: a start-up that must not ask has none.
TEST_F(ToggleSwitches, TheDialogWiresThePanelFromTheBaseChannelAndOkWritesTheFile) {
  t::OnDialog(kCaption, [&](plat::Window* d) {
    EXPECT_FALSE(t::IsChecked(t::Control(d, kTsPresent)));
    for (int id : {kTsBaseLabel, kTsBase, kTsBaseSpin, kTsPauseResume}) EXPECT_FALSE(Enabled(d, id)) << id;
    t::Click(t::Control(d, kTsPresent));
    for (int id : {kTsBaseLabel, kTsBase, kTsBaseSpin, kTsPauseResume}) EXPECT_TRUE(Enabled(d, id)) << id;
    for (int i = 0; i < 9; ++i) t::UpDown(t::Control(d, kTsBaseSpin), true);
    t::UpDown(t::Control(d, kTsBaseSpin), false);
    EXPECT_EQ(t::Text(t::Control(d, kTsBase)), "8");
    t::Click(t::Control(d, kTsPauseResume));
    t::Click(t::Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ToggleSwitch_Configure(nullptr, main), 1);
  const ToggleSwitchConfig& c = ToggleSwitch_Config();
  EXPECT_EQ(c.present, 1);
  EXPECT_EQ(c.pauseResumeOn, 1);
  const int positive[] = {kX, kY, kZ}, negative[] = {kX + 1, kY + 1, kZ + 1};
  for (size_t a = 0; a < 3; ++a) {
    EXPECT_EQ(c.positiveChannel[a], positive[a]) << a;
    EXPECT_EQ(c.negativeChannel[a], negative[a]) << a;
  }
  EXPECT_EQ(c.pauseResumeChannel, kPause);
  EXPECT_EQ(ReadFile(), App_FileHeader() + "1\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n1\r\n14\r\n");

  // The next start-up reads it and asks nothing.
  ToggleSwitch_Config() = ToggleSwitchConfig{};
  ToggleSwitch_SetDefaults();
  ASSERT_EQ(ToggleSwitch_Configure(nullptr, main), 1);
  EXPECT_EQ(ToggleSwitch_Config().pauseResumeChannel, kPause);
  EXPECT_EQ(ToggleSwitch_Config().positiveChannel[1], kY);
}

TEST_F(ToggleSwitches, CancelEndsTheStartUpWritesNothingAndKeepsTheToggledFlags) {
  t::OnDialog(kCaption, [&](plat::Window* d) {
    t::Click(t::Control(d, kTsPresent));
    t::UpDown(t::Control(d, kTsBaseSpin), false);  // never below 0
    EXPECT_EQ(t::Text(t::Control(d, kTsBase)), "0");
    t::UpDown(t::Control(d, kTsBaseSpin), true);
    t::Click(t::Control(d, kTsPauseResume));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ToggleSwitch_Configure(nullptr, main), 0);
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.tsc"));
  const ToggleSwitchConfig& c = ToggleSwitch_Config();
  EXPECT_EQ(c.present, 1);
  EXPECT_EQ(c.pauseResumeOn, 1);
  EXPECT_EQ(c.baseChannel, 1);
  EXPECT_EQ(c.positiveChannel[0], 0) << "the wiring changes at OK only";

  // Without stage hardware nothing is read and nothing is asked.
  MotionControl_Config().hardwarePresent = 0;
  EXPECT_EQ(ToggleSwitch_Configure(nullptr, main), 1);
}

TEST_F(ToggleSwitches, AFileThatIsThereButDoesNotReadSaysWhyBeforeTheDialogAsks) {
  // Boxes go to the program's main window when there is one: here there is none.
  Session_SetMainWindow(nullptr, nullptr);
  const std::string bad = std::string(kHeader) + "1\r\n8\r\n9\r\n10\r\n";
  WriteFile(bad);
  t::Answer("messagebox", 1);
  bool asked = false;
  t::OnDialog(kCaption, [&](plat::Window* d) {
    asked = true;
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ToggleSwitch_Configure(nullptr, main), 0);
  EXPECT_TRUE(asked);
  std::vector<plat::ScriptedRequest> boxes;
  for (const plat::ScriptedRequest& r : t::Requests())
    if (r.kind == "messagebox") boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The toggle switch configuration file " + (root / "qnZoZuza.tsc").string() +
                               " cannot be used: line 10 is missing.");
  EXPECT_EQ(boxes[0].caption, "Toggle Switch Error");
  EXPECT_EQ(ReadFile(), bad) << "cancelled: the file stays as it was";
}

TEST_F(ToggleSwitches, TheFileIsReadAsFarAsItsContentAsks) {
  const std::string v690 = "Quarnel(r) ZoZuza\r\n\r\nVersion 6.90(r) 01/Jan./2004\r\n\r\n\r\n";
  struct Case {
    const char* what;
    std::string text;
    int read;
    int present, pauseResumeOn, pauseResumeChannel, zNegative;
  };
  const Case cases[] = {
      {"6.90 without the pause lines", v690 + "1\n8\n9\n10\n11\n12\n13\n", 1, 1, 0, 0, 13},
      {"6.90 ignores what follows the channels", v690 + "1\n8\n9\n10\n11\n12\n13\n1\n14\n", 1, 1, 0, 0, 13},
      {"line 6 \"0\" is complete", std::string(kHeader) + "0\r\n", 1, 0, 0, 0, 5},
      {"17.06 ending before the pause flag", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n13\n", 1, 1, 0, 0, 13},
      {"17.06 with the pause channel", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n13\n1\n14\n", 1, 1, 1, 14, 13},
      {"17.06 pause off needs no channel", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n13\n0\n", 1, 1, 0, 0, 13},
      {"the pause channel missing", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n13\n1\n", 0, 0, 0, 0, 5},
      {"a channel line missing", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n", 0, 0, 0, 0, 5},
      {"a channel that is no number", std::string(kHeader) + "1\n8\n9\n10\nY-\n12\n13\n", 0, 0, 0, 0, 5},
      {"a negative channel", std::string(kHeader) + "1\n8\n9\n10\n11\n12\n-13\n", 0, 0, 0, 0, 5},
      {"header only", std::string(kHeader), 0, 0, 0, 0, 5},
      {"not a settings file", "1\n8\n9\n10\n11\n12\n13\n", 0, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToggleSwitch_Config() = ToggleSwitchConfig{};
    ToggleSwitch_SetDefaults();
    WriteFile(c.text);
    EXPECT_EQ(ToggleSwitch_ReadConfig(), c.read);
    const ToggleSwitchConfig& r = ToggleSwitch_Config();
    EXPECT_EQ(r.present, c.present);
    EXPECT_EQ(r.pauseResumeOn, c.pauseResumeOn);
    EXPECT_EQ(r.pauseResumeChannel, c.pauseResumeChannel);
    EXPECT_EQ(r.negativeChannel[2], c.zNegative) << "a file that does not read changes nothing";
  }
  fs::remove(root / "qnZoZuza.tsc");
  EXPECT_EQ(ToggleSwitch_ReadConfig(), 0);
}

TEST_F(ToggleSwitches, OnlyAPresentPanelIsPolledByItsTimer) {
  // Line 6 "0": read whole, no question, no timer.
  WriteFile(std::string(kHeader) + "0\r\n");
  ASSERT_EQ(ToggleSwitch_Configure(nullptr, main), 1);
  ToggleSwitch_StartPolling();
  EXPECT_FALSE(plat::KillTimer(main, kToggleSwitchTimerId)) << "a timer was set for an absent panel";

  // A present panel: the timer's own polls start the X jog.
  WriteFile(std::string(kHeader) + "1\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n0\r\n0\r\n");
  ASSERT_EQ(ToggleSwitch_Configure(nullptr, main), 1);
  ToggleSwitch_StartPolling();
  Press(kX);
  EXPECT_TRUE(t::WaitFor([&] { return !driver.Jogs().empty(); }, kDeadlineMs, "a jog started by the poll timer"));
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{0, 1.5f, 1}}));
  // Shut-down kills the timer and stops the jog the switch still holds.
  ToggleSwitch_StopPolling();
  EXPECT_EQ(driver.JogStops(), std::vector<int>{0});
  EXPECT_FALSE(plat::KillTimer(main, kToggleSwitchTimerId));
}

// ---- the poll -------------------------------------------------------------------------

TEST_F(ToggleSwitches, SwitchesJogWhileHeldAndThePositiveOneWins) {
  UsePanel(3, 0);
  Press(kY);
  Press(kY + 1);  // both of Y: the positive direction
  Poll();
  Poll();  // held: nothing more
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{1, 1.5f, 1}}));
  EXPECT_EQ(ToggleSwitch_GetState(1), kToggleSwitchJogDirection1);

  // Straight from the positive to the negative switch: stop and start in one poll.
  Release(kY);
  Poll();
  EXPECT_EQ(driver.JogStops(), std::vector<int>{1});
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{1, 1.5f, 1}, {1, 1.5f, 0}}));
  EXPECT_EQ(ToggleSwitch_GetState(1), kToggleSwitchJogDirection0);

  Release(kY + 1);
  Poll();
  EXPECT_EQ(driver.JogStops(), (std::vector<int>{1, 1}));
  EXPECT_EQ(ToggleSwitch_GetState(1), kToggleSwitchIdle);
  Poll();
  EXPECT_EQ(driver.JogStops().size(), 2u) << "an idle axis is not stopped again";
}

TEST_F(ToggleSwitches, ARefusedPollLeavesTheSwitchesAsTheyAre) {
  UsePanel(3, 0);
  Press(kX);
  Poll();
  ASSERT_EQ(driver.Jogs().size(), 1u);
  // Refused polls neither start the Z jog nor stop the X jog whose switch
  // was released meanwhile; the first served poll does both.
  Release(kX);
  Press(kZ + 1);
  InputMonitoring_SetStopMotionActive(1);
  Poll();
  InputMonitoring_SetStopMotionActive(0);
  Session_SetRunState(kRunRunning);  // a program runs a step that is no Scan
  Poll();
  EXPECT_EQ(driver.Jogs().size(), 1u);
  EXPECT_TRUE(driver.JogStops().empty());
  EXPECT_EQ(ToggleSwitch_GetState(0), kToggleSwitchJogDirection1);
  Session_SetRunState(kRunStopped);
  Poll();
  EXPECT_EQ(driver.JogStops(), std::vector<int>{0});
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{0, 1.5f, 1}, {2, 1.5f, 0}}));
}

TEST_F(ToggleSwitches, DuringAScanStepOnlyTheFourthAndLaterAxesAnswer) {
  UsePanel(5, 0);
  MotionControl_AxisRecord(4).motorized = 0;  // no motor, no jog
  for (int channel : {8, 10, 12, 14, 16}) Press(channel);
  Session_SetRunState(kRunRunning);
  gProgram.scanStep = 1;
  Poll();
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{3, 1.5f, 1}}));

  // Paused at the same step, every axis answers again.
  Session_SetRunState(kRunPaused);
  Poll();
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{3, 1.5f, 1}, {0, 1.5f, 1}, {1, 1.5f, 1}, {2, 1.5f, 1}}));
}

TEST_F(ToggleSwitches, ThePauseSwitchTogglesOncePerPressWhileAProgramRunsOrPauses) {
  UsePanel(3, 1);
  Press(kPause);
  Poll();  // no program: nothing to pause
  EXPECT_TRUE(gProgram.pauseReasons.empty());

  Session_SetRunState(kRunRunning);
  Poll();
  Poll();  // still held: no second toggle, and no wait for the release
  EXPECT_EQ(gProgram.pauseReasons, std::vector<int>{kPauseReasonToggleSwitch});
  EXPECT_EQ(Session_RunState(), kRunPaused);

  // Paused: the axis switches answer, and the next press resumes.
  Press(kX + 1);
  Release(kPause);
  Poll();
  EXPECT_EQ(driver.Jogs(), (std::vector<Jog>{{0, 1.5f, 0}}));
  Press(kPause);
  Poll();
  EXPECT_EQ(gProgram.pauseReasons, (std::vector<int>{5, 5}));
  EXPECT_EQ(Session_RunState(), kRunRunning);
}

TEST_F(ToggleSwitches, WithoutThePauseFunctionItsInputIsNeverRead) {
  UsePanel(3, 0);
  Press(kPause);
  for (int state : {kRunRunning, kRunPaused, kRunStopped}) {
    Session_SetRunState(state);
    Poll();
  }
  EXPECT_EQ(sim.readCount(0, kPause), 0);
  EXPECT_GT(sim.readCount(0, kX), 0) << "the panel was polled";
  EXPECT_TRUE(gProgram.pauseReasons.empty());
}

}  // namespace
}  // namespace app
