// The servo drives' set-up, services and moves against the drive simulator:
// network drives on loopback addresses and drives on a shared serial line,
// read back from the simulator's transcript of requests. The stage is the
// encoder read-out's (three encoder axes on the counter board's simulator,
// millimetres), so the go-to's arrival checks read board counts the tests
// set; an axis whose position its drive gives has its encoder turned off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/help.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "io/digital_io.h"
#include "io/output_conditions.h"
#include "motion/amp_commands.h"
#include "motion/amp_drives.h"
#include "motion/amp_replies.h"
#include "motion/amp_transport.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "motion/startup_settings.h"
#include "platform/clock.h"
#include "readout_fixture.h"
#include "support/amp_peer.h"

namespace app {
namespace {

namespace t = plat::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr int kDeadlineMs = 60000;
constexpr int kComPort = 7;
// Counts per millimetre of an axis with 10 threads per inch.
constexpr double kCountsPerMm = 10.0 * 51200.0 * 39.37008 / 1000.0;

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

int gOptimizeForSpeed = 0;

class AmpDrives : public motiontest::EncoderReadout {
 protected:
  static void SetUpTestSuite() {
    motiontest::EncoderReadout::SetUpTestSuite();
    plat::WindowClass cls;
    cls.name = "AmpDrivesMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    EncoderReadout::SetUp();
    if (HasFatalFailure()) return;
    t::DisableResponder();
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    Start();
    main = plat::CreateWindowEx(0, "AmpDrivesMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    for (int axis = 0; axis < kAmpDriveCount; ++axis)
      for (AmpDriveState* d : {&MotionControl_AmpNetworkDrive(axis), &MotionControl_AmpSerialDrive(axis)}) {
        d->countsPerMetre = 0.0f;
        d->runCurrentMaximumKnown = 0;
        d->runCurrentMaximum = 0.0f;
        d->stoppedByCommand = 0;
        d->driveOffsetActive = 0;
        d->driveOffset = 0.0f;
      }
    AmpSetEmergencyStopState(0);
    MotionControl_ClearAbortFlag();
    MotionControl_ClearDisplacementAbortFlag();
    MotionControlProgramHooks hooks;
    hooks.optimizeForSpeed = [] { return gOptimizeForSpeed; };
    MotionControl_SetProgramHooks(hooks);
    gOptimizeForSpeed = 0;
    MotionControl_StartupSettings() = MotionStartupSettings{};
  }
  void TearDown() override {
    MotionControl_AmpCloseNetwork();
    MotionControl_AmpCloseSerialLine(main);
    MotionControl_SetProgramHooks({});
    Session_SetRunState(kRunStopped);
    ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
    ::unsetenv("QN_AMP_KEEPALIVE_MS");
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    t::Pump();
    EncoderReadout::TearDown();
  }

  // Networked drives, one per axis, each at the simulator's address.
  static void NetworkStage(const qntest::AmpPeer& peer, int drives) {
    MotionControlConfig& c = MotionControl_Config();
    c.controllerType = kControllerAmpDrives;
    c.ethernet = 1;
    c.axisCount = drives;
    for (int i = 0; i < drives; ++i)
      std::snprintf(MotionControl_AxisRecord(i).driveIpAddress, sizeof(StageAxisRecord::driveIpAddress), "%s",
                    peer.Address(i).c_str());
  }
  static void SerialStage(int drives) {
    MotionControlConfig& c = MotionControl_Config();
    c.controllerType = kControllerAmpDrives;
    c.ethernet = 0;
    c.comPort = kComPort;
    c.axisCount = drives;
  }
  // The axis' position comes from its drive, not from the board.
  static void DriveReadsAxis(int axis) { MotionControl_AxisRecord(axis).hasEncoder = 0; }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + "|" + r.text);
    return out;
  }
  // Answers the next box and waits, serving the GUI thread's queue, until
  // it has been shown `times` times in all.
  static bool WaitForBox(const std::string& caption, const std::string& text, long times = 1) {
    t::Answer("messagebox", 1);
    const std::string box = caption + "|" + text;
    return t::WaitFor(
        [&] {
          const std::vector<std::string> boxes = Boxes();
          return std::count(boxes.begin(), boxes.end(), box) >= times;
        },
        kDeadlineMs, box.c_str());
  }
  // A drive's commands after a mark, without its connection notes.
  static std::vector<std::string> Commands(const qntest::AmpPeer& peer, int drive, size_t mark = 0) {
    std::vector<std::string> out;
    for (const std::string& r : peer.Requests(drive, mark))
      if (r != "connected" && r != "disconnected") out.push_back(r);
    return out;
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& requests, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& r : requests)
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
  // `first` directly followed by `second` somewhere in the requests.
  static bool InARow(const std::vector<std::string>& requests, const std::string& first, const std::string& second) {
    for (size_t i = 0; i + 1 < requests.size(); ++i)
      if (requests[i] == first && requests[i + 1] == second) return true;
    return false;
  }

  // Declared after the window: the transports' tear-down still talks to
  // the drives.
  plat::Window* main = nullptr;
  qntest::AmpPeer peer;
};

// ---- set-up ---------------------------------------------------------------------

// Two drives through the whole network start-up: the single limit switch by
// motor polarity, the maximum run current that one drive does not give
// (its set-up message, and never a current for it), the other's currents
// clamped by the acceleration update, the input's level and the closing
// Stop All.
TEST_F(AmpDrives, NetworkStartUpSetsUpEveryConnectedDrive) {
  ASSERT_EQ(peer.StartNetwork(2), "");
  NetworkStage(peer, 2);
  MotionControlConfig& c = MotionControl_Config();
  c.emergencyStopPresent = 1;
  c.emergencyStopNormallyOpen = 1;
  for (int axis : {0, 1}) MotionControl_AxisRecord(axis).limitSwitches = 1;
  MotionControl_AxisRecord(0).motorPolarity = -1.0f;
  MotionControl_AxisRecord(1).motorPolarity = 1.0f;
  MotionControl_ActiveAxisSettings(0).runCurrentPercent = 120.0f;
  MotionControl_ActiveAxisSettings(0).holdCurrentPercent = 60.0f;
  peer.Script(1, "reply MC MX=6.00");

  MotionControl_AmpInitialize(main);
  EXPECT_EQ(App_MessageWindow(), nullptr);
  EXPECT_TRUE(WaitForBox("Motion Control Error", "Error obtaining the maximum run current for axis # 1"));

  const std::vector<std::string> x = Commands(peer, 0), y = Commands(peer, 1);
  EXPECT_TRUE(InARow(x, "DL10", "DL8"));
  EXPECT_TRUE(InARow(y, "DL9", "DL8"));
  for (const auto& requests : {x, y}) {
    EXPECT_THAT(requests, Contains("AL"));
    EXPECT_THAT(requests, Contains("EG51200"));
    EXPECT_THAT(requests, Contains("SI2"));
    EXPECT_EQ(requests.back(), "SK");
  }
  // 120 % and 60 % of 6.00 at set-up; 100 % and 50 % after the update.
  EXPECT_THAT(Starting(x, "CC"), ElementsAre("CC7.20", "CC6.00"));
  EXPECT_THAT(Starting(x, "CI"), ElementsAre("CI3.60", "CI3.00"));
  EXPECT_THAT(Starting(y, "CC"), ::testing::IsEmpty());
  EXPECT_THAT(Starting(y, "CI"), ::testing::IsEmpty());
  EXPECT_FLOAT_EQ(MotionControl_AmpNetworkDrive(0).countsPerMetre, static_cast<float>(kCountsPerMm * 1000.0));
}

// An odd second alarm digit is an open motor winding: the drive leaves
// service at start-up and gets no set-up; the other drive goes on. With
// "Display motor errors on startup" off the alarm goes to the status lines
// only.
TEST_F(AmpDrives, AnOpenWindingAlarmTakesTheDriveOutOfServiceAtStartUp) {
  ASSERT_EQ(peer.StartNetwork(2), "");
  NetworkStage(peer, 2);
  MotionControl_StartupSettings().displayMotorErrors = 0;
  peer.Script(1, "alarm B");
  peer.Script(0, "alarm 2");
  MotionControl_AmpInitialize(main);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).connected, 1);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(1).connected, 0);
  EXPECT_THAT(Commands(peer, 1), ElementsAre("AL"));
  EXPECT_THAT(Commands(peer, 0), Contains("EG51200"));
  t::Pump();
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// With the setting on (its start-up value) the same alarm is a box.
TEST_F(AmpDrives, AnOpenWindingAlarmIsABoxWhenMotorErrorsAreShown) {
  ASSERT_EQ(peer.StartNetwork(2), "");
  NetworkStage(peer, 2);
  ASSERT_EQ(MotionControl_StartupSettings().displayMotorErrors, 1);
  peer.Script(1, "alarm 3");
  MotionControl_AmpInitialize(main);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(1).connected, 0);
  EXPECT_TRUE(WaitForBox("ERROR!",
                         "Axis 1 (Y): Open motor winding alarm detected. Communications with this drive will be "
                         "disabled."));
}

// The status query: moving while the drive travels, stopped after its
// stop; a reply of another form counts as moving.
TEST_F(AmpDrives, TheStatusQueryReadsTheMotionDigit) {
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  EXPECT_EQ(MotionControl_AmpIsAxisMoving(main, 0), 0);
  MotionControl_AmpMoveRelative(main, 0, 1.0f, 51200.0f * 600.0f);
  EXPECT_EQ(MotionControl_AmpIsAxisMoving(main, 0), 1);
  MotionControl_AmpStopAxis(main, 0);
  EXPECT_EQ(MotionControl_AmpIsAxisMoving(main, 0), 0);
  peer.Script(0, "reply SC SC=001");  // one digit short
  EXPECT_EQ(MotionControl_AmpIsAxisMoving(main, 0), 1);
}

// "RE" to every drive and the drives' restart time, the commands to all,
// then each address; the serial set-up sends "DL1" whatever the limits.
TEST_F(AmpDrives, SerialStartUpResetsTheLineThenSetsUpEachAddress) {
  ASSERT_EQ(peer.StartSerial(kComPort), "");
  SerialStage(2);
  MotionControl_Config().hardwarePresent = 1;
  MotionControl_AxisRecord(1).limitSwitches = 1;
  const uint64_t start = plat::GetTickCount64();
  MotionControl_AmpSerialInitialize(main);
  EXPECT_GE(plat::GetTickCount64() - start, 2000u);
  ASSERT_TRUE(peer.WaitForLineToAll("SK"));
  const std::vector<std::string> lines = peer.Lines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 8),
              ElementsAre("all RE", "all DL1", "all EG51200", "all IFD", "1 AR", "1 ME", "2 AR", "2 ME"));
  EXPECT_TRUE(InARow(Commands(peer, 2), "DL1", "EG51200"));
  EXPECT_THAT(Commands(peer, 2), Contains("CC4.20"));  // 70 % of the drive's 6.00
  EXPECT_EQ(lines.back(), "all SK");
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// "Normally Open": digit "1" is active. The output condition follows each
// change once; an input status that cannot be read reads as released and
// changes nothing.
TEST_F(AmpDrives, TheEmergencyStopInputDrivesItsOutputConditionOncePerChange) {
  DigitalIO_SetConfig({kDioPciDio24, 0});
  DigitalIO_InitializeDevice();
  OutputConditionSlots slots;
  slots.master = 1;
  slots.emergencyStop = {1, 1, 15, 0};
  OutputConditions_SetSlots(slots);
  const int logStart = sim.logCount();
  auto writes = [&] {
    std::vector<std::string> out;
    const std::vector<std::string> all = sim.Log();
    for (size_t i = static_cast<size_t>(logStart); i < all.size(); ++i)
      out.push_back(all[i].substr(0, all[i].rfind(' ')));
    return out;
  };

  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  MotionControl_Config().emergencyStopNormallyOpen = 1;
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);

  peer.Script(0, "input 1");
  EXPECT_EQ(MotionControl_AmpIsEmergencyStopActive(main), 1);
  EXPECT_EQ(MotionControl_AmpIsEmergencyStopActive(main), 1);
  EXPECT_THAT(writes(), ElementsAre("bit 0 15 1"));

  struct Unreadable {
    const char* script;
    const char* why;
  };
  for (const Unreadable& u : {Unreadable{"is 0000", "a short reply"}, Unreadable{"is 000000000", "a long reply"},
                              Unreadable{"reply IS XS=00000000", "another prefix"},
                              Unreadable{"drop 1", "no reply"}}) {
    peer.Script(0, u.script);
    EXPECT_EQ(MotionControl_AmpIsEmergencyStopActive(main), 0) << u.why;
    EXPECT_EQ(AmpEmergencyStopState(), 1) << u.why;
  }
  peer.Script(0, "reply IS IS=00000000");
  EXPECT_EQ(MotionControl_AmpIsEmergencyStopActive(main), 0);
  EXPECT_EQ(MotionControl_AmpIsEmergencyStopActive(main), 0);
  EXPECT_EQ(AmpEmergencyStopState(), 0);
  EXPECT_THAT(writes(), ElementsAre("bit 0 15 1", "bit 0 15 0"));
  OutputConditions_SetSlots({});
  DigitalIO_ResetForTest();
}

// The serial input digit is the sixth after "IS=", read from drive 1.
TEST_F(AmpDrives, TheSerialEmergencyStopInputIsReadFromTheFirstDrive) {
  ASSERT_EQ(peer.StartSerial(kComPort), "");
  SerialStage(2);
  ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
  MotionControl_Config().emergencyStopNormallyOpen = 0;  // "0" is active
  peer.Script(1, "input 1");
  EXPECT_EQ(MotionControl_AmpSerialIsEmergencyStopActive(main), 0);
  peer.Script(1, "input 0");
  EXPECT_EQ(MotionControl_AmpSerialIsEmergencyStopActive(main), 1);
  EXPECT_EQ(AmpEmergencyStopState(), 1);
  EXPECT_THAT(Commands(peer, 1), ElementsAre("IS", "IS"));
}

// The drive's counter plus the offset kept at the zeroing; without counts
// per metre the position stays.
TEST_F(AmpDrives, ThePositionReadoutFollowsTheDriveCounter) {
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  DriveReadsAxis(0);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_StoreAxisPosition(0, 2.5f);
  MotionControl_AmpZeroDrivePosition(main, 0);
  AmpDriveState& d = MotionControl_AmpNetworkDrive(0);
  EXPECT_EQ(d.driveOffsetActive, 1);
  EXPECT_FLOAT_EQ(d.driveOffset, 2.5f);
  peer.Script(0, "reply IP IP=2000");

  MotionControl_AmpReadPosition(main, 0);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 2.5f);

  d.countsPerMetre = 1.0e6f;
  MotionControl_AmpReadPosition(main, 0);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 4.5f);  // 2000 counts of 1 µm on 2.5 mm
  EXPECT_THAT(Commands(peer, 0), ElementsAre("SP0", "IP", "IP"));
}

// ---- moves ----------------------------------------------------------------------

// One relative move of 1000 counts: the serial drive at address 2 takes the
// count in its start command, a network drive its distance first. A
// negative jog with motor polarity -1 asks for direction +1.
TEST_F(AmpDrives, ARelativeMoveIsOneSerialCommandOrDistanceThenStart) {
  {
    qntest::AmpPeer line;
    ASSERT_EQ(line.StartSerial(kComPort), "");
    SerialStage(2);
    ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
    MotionControl_AmpSerialMoveRelative(main, 1, 1000.0f, 1.0f);
    EXPECT_THAT(line.Lines(), ElementsAre("2 FL1000"));
    MotionControl_AmpCloseSerialLine(main);
  }
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  DriveReadsAxis(0);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpMoveRelative(main, 0, 0.5f, 2000.0f);
  EXPECT_THAT(Commands(peer, 0), ElementsAre("DI1000", "FL"));

  MotionControl_AxisRecord(0).motorPolarity = -1.0f;  // direction sign +1
  const size_t mark = peer.Lines().size();
  MotionControl_AmpJog(main, 0, 2.0f, 0);
  EXPECT_THAT(Commands(peer, 0, mark), ElementsAre("SP0", "JS2.0000", "DI1", "CJ"));
}

// An axis whose drive gives its position, with no correction flag: one
// iteration (velocity, zeroing, distance, start, the waits) and one
// readout at the end, which puts the axis where it went, the Motion Control
// window's position field included (no position poll runs without the
// encoder board).
TEST_F(AmpDrives, AGoToWithoutCorrectionRunsOnceAndReadsTheDriveAtTheEnd) {
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  DriveReadsAxis(0);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpNetworkDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
  MotionControl_ToggleWindow(nullptr, nullptr);
  ASSERT_NE(MotionControl_GetWindow(), nullptr);
  plat::Window* shown = t::Control(MotionControl_GetWindow(), kMcwPositionBase + 1);
  ASSERT_NE(shown, nullptr);
  const std::string before = t::Text(shown);
  int32_t flags[kAmpDriveCount] = {1};
  const float targets[kAmpDriveCount] = {1.0f};
  const int32_t corrections[kAmpDriveCount] = {0};
  MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);

  std::vector<std::string> requests = Commands(peer, 0);
  requests.erase(std::remove(requests.begin(), requests.end(), "SC"), requests.end());
  EXPECT_THAT(requests, ElementsAre("VE3.0000", "SP0", "DI20157", "FL", "IP"));
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 1.0f, 1.0 / kCountsPerMm);
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).driveOffsetActive, 0);
  EXPECT_EQ(t::Text(shown), MotionControl_FormatAxisValue(0, MotionControl_GetAxisPosition(0)));
  EXPECT_NE(t::Text(shown), before);
  MotionControl_ShutdownWindow();
}

// Two board-read axes with three iterations allowed: X is where it should
// be, Y never gets there. Re-commanding sends X a move every iteration;
// "Optimize for speed" in a running program leaves it alone once arrived.
TEST_F(AmpDrives, OptimizeForSpeedInARunSendsArrivedAxesNoFurtherMove) {
  ASSERT_EQ(peer.StartNetwork(2), "");
  NetworkStage(peer, 2);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_Settings().convergenceIterations = 3;
  for (int axis : {0, 1}) {
    MotionControl_ActiveAxisSettings(axis).convergenceTolerance = 1e-5f;
    MotionControl_AmpNetworkDrive(axis).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
  }
  struct Case {
    int optimize;
    int runState;
    size_t xMoves;
  };
  // Y's board counts, creeping a micrometre a millisecond far short of its
  // target of 100 mm, however slowly a loaded machine runs the iterations: a
  // board that reads, on an axis that falls short.
  std::atomic<bool> creeping{true};
  std::thread creep([&] {
    for (int32_t k = 0; creeping.load(); ++k) {
      SetCount(1, k);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (const Case& c : {Case{0, kRunRunning, 3}, Case{1, kRunStopped, 3}, Case{1, kRunRunning, 1}}) {
    gOptimizeForSpeed = c.optimize;
    Session_SetRunState(c.runState);
    SetCount(0, 1000);  // 1.0 mm
    const size_t mark = peer.Lines().size();
    int32_t flags[kAmpDriveCount] = {1, 1};
    const float targets[kAmpDriveCount] = {1.0f, 100.0f};
    const int32_t corrections[kAmpDriveCount] = {1, 1};
    MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);
    EXPECT_EQ(Starting(Commands(peer, 0, mark), "FL").size(), c.xMoves) << c.optimize << " " << c.runState;
    EXPECT_EQ(Starting(Commands(peer, 1, mark), "FL").size(), 3u) << c.optimize << " " << c.runState;
    // Board-read axes: no drive readout (the drive's counter is zeroed
    // once, at the go-to's start, should the board read nothing).
    EXPECT_EQ(Starting(Commands(peer, 0, mark), "SP0").size(), 1u);
    EXPECT_THAT(Commands(peer, 1, mark), Not(Contains("IP")));
  }
  creeping.store(false);
  creep.join();
  EXPECT_EQ(MotionControl_IsBoardSilent(1), 0);
}

// A board whose count stands still while the drive runs the axis to its
// stop reads nothing: one box names the axis, the drive's counter gives the
// read-out, and no move is sent again on the board's word, in this go-to or
// the next. Network and serial drives alike.
TEST_F(AmpDrives, ABoardThatReadsNothingIsNamedOnceAndTheDriveGivesTheReadout) {
  const std::string box =
      "Motion Control|The encoder board reads nothing for axis X: the read-out shows the position the stage "
      "controller reports, and no move is corrected on the board's word.";
  qntest::AmpPeer line;
  for (const bool serial : {false, true}) {
    SCOPED_TRACE(serial ? "serial" : "network");
    MotionControl_SetBoardSilent(0, 0);
    MotionControl_StoreAxisPosition(0, 0.0f);
    SetCount(0, 0);
    MotionControl_Settings().convergenceIterations = 3;
    MotionControl_ActiveAxisSettings(0).convergenceTolerance = 1e-3f;
    const qntest::AmpPeer& drives = serial ? line : peer;
    const int drive = serial ? 1 : 0;
    if (serial) {
      ASSERT_EQ(line.StartSerial(kComPort), "");
      SerialStage(1);
      ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
      MotionControl_AmpSerialDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
    } else {
      ASSERT_EQ(peer.StartNetwork(1), "");
      NetworkStage(peer, 1);
      ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
      MotionControl_AmpNetworkDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
    }
    const auto goTo = [&](float target) {
      int32_t flags[kAmpDriveCount] = {1};
      const float targets[kAmpDriveCount] = {target};
      const int32_t corrections[kAmpDriveCount] = {1};
      if (serial) MotionControl_AmpSerialAllAxisGoTo(main, flags, targets, corrections);
      else MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);
    };
    t::Answer("messagebox", 1);
    goTo(1.0f);
    EXPECT_EQ(Starting(Commands(drives, drive), "FL").size(), 1u) << "the move is not sent again";
    EXPECT_EQ(MotionControl_IsBoardSilent(0), 1);
    EXPECT_NEAR(MotionControl_GetAxisPosition(0), 1.0f, 1.0 / kCountsPerMm) << "the drive's counter";
    const size_t mark = drives.Lines().size();
    goTo(2.0f);
    EXPECT_EQ(Starting(Commands(drives, drive, mark), "FL").size(), 1u);
    EXPECT_NEAR(MotionControl_GetAxisPosition(0), 2.0f, 1.0 / kCountsPerMm);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), box), serial ? 2 : 1) << "said once per board";
  }
  MotionControl_AmpCloseSerialLine(main);
}

// The stop of a jog of an axis the board reads: a board whose count moved
// keeps the read-out; one whose count stood still while the drive's
// counter moved reads nothing (one box naming the axis), and the drive's
// counter gives the read-out. Network and serial drives alike.
TEST_F(AmpDrives, AJogsStopSaysWhenTheBoardReadNothing) {
  const std::string box =
      "Motion Control|The encoder board reads nothing for axis X: the read-out shows the position the stage "
      "controller reports, and no move is corrected on the board's word.";
  qntest::AmpPeer line;
  struct Case {
    bool serial;
    bool boardCounts;
  };
  bool networkOpen = false;
  for (const Case& c : {Case{false, true}, Case{false, false}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << (c.serial ? "serial" : "network") << (c.boardCounts ? ", counting" : ""));
    MotionControl_SetBoardSilent(0, 0);
    SetCount(0, 0);
    MotionControl_StoreAxisPosition(0, 0.0f);
    if (c.serial) {
      ASSERT_EQ(line.StartSerial(kComPort), "");
      SerialStage(1);
      ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
      MotionControl_AmpSerialDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
      MotionControl_AmpSerialJog(main, 0, 2.0f, 1);
    } else if (!networkOpen) {
      ASSERT_EQ(peer.StartNetwork(1), "");
      NetworkStage(peer, 1);
      ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
      networkOpen = true;
    }
    if (!c.serial) {
      MotionControl_AmpNetworkDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
      MotionControl_AmpJog(main, 0, 2.0f, 1);
    }
    // The drive has moved once its counter reads other than 0.
    ASSERT_TRUE(t::WaitFor(
        [&] {
          char reply[kAmpReplySize] = {};
          const bool answered = c.serial ? AmpSerialSend(main, 0, "IP", reply) : AmpSend(main, 0, "IP", reply);
          const std::optional<int32_t> count = AmpReply_PositionCount(reply, c.serial ? 1 : 0);
          return answered && count && *count != 0;
        },
        kDeadlineMs, "the drive's counter moved"));
    if (c.boardCounts) SetCount(0, 250);
    const size_t boxesBefore = Boxes().size();
    if (!c.boardCounts) t::Answer("messagebox", 1);
    if (c.serial) MotionControl_AmpSerialStopJog(main, 0);
    else MotionControl_AmpStopJog(main, 0);
    const std::vector<std::string> boxes = Boxes();
    if (c.boardCounts) {
      EXPECT_EQ(boxes.size(), boxesBefore);
      EXPECT_EQ(MotionControl_IsBoardSilent(0), 0);
      EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 0.25f) << "the board's read-out";
    } else {
      ASSERT_EQ(boxes.size(), boxesBefore + 1);
      EXPECT_EQ(boxes.back(), box);
      EXPECT_EQ(MotionControl_IsBoardSilent(0), 1);
      EXPECT_GT(MotionControl_GetAxisPosition(0), 0.0f) << "the drive's counter";
    }
    if (c.serial) MotionControl_AmpCloseSerialLine(main);
  }
}

// A drive out of service drops its axis from the go-to: the caller's move
// flag is cleared and the drive is sent nothing.
TEST_F(AmpDrives, AGoToDropsAnAxisWhoseDriveIsOutOfService) {
  ASSERT_EQ(peer.StartNetwork(2), "");
  NetworkStage(peer, 2);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpDisconnectDrive(1);
  ASSERT_TRUE(peer.WaitForLine(1, "disconnected"));
  const size_t mark = peer.Lines().size();
  int32_t flags[kAmpDriveCount] = {1, 1};
  const float targets[kAmpDriveCount] = {0.5f, 0.5f};
  const int32_t corrections[kAmpDriveCount] = {0, 0};
  MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_THAT(Commands(peer, 0, mark), Contains("FL"));
  EXPECT_THAT(Commands(peer, 1, mark), ::testing::IsEmpty());
}

// After "SK" the axis refuses relative moves until its next go-to starts.
TEST_F(AmpDrives, AStoppedAxisTakesNoRelativeMoveUntilItsNextGoTo) {
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  DriveReadsAxis(0);  // no board to judge while the drive moves
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpNetworkDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
  MotionControl_AmpStopAxis(main, 0);
  MotionControl_AmpMoveRelative(main, 0, 1.0f, 1000.0f);
  EXPECT_THAT(Commands(peer, 0), ElementsAre("SK"));

  int32_t flags[kAmpDriveCount] = {1};
  const float targets[kAmpDriveCount] = {0.5f};
  const int32_t corrections[kAmpDriveCount] = {0};
  MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);
  EXPECT_THAT(Commands(peer, 0), Contains("FL"));
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).stoppedByCommand, 0);
}

// The window's Stop All on the GUI thread while a go-to worker waits for
// its move and the keep-alive talks to the same drive: the stop reaches the
// drive, the worker's wait ends with it, the keep-alive goes on, and
// nothing is reported.
TEST_F(AmpDrives, StopAllFromTheWindowEndsAGoToWhileTheKeepAliveRuns) {
  ::setenv("QN_AMP_KEEPALIVE_MS", "50", 1);
  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  DriveReadsAxis(0);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpNetworkDrive(0).countsPerMetre = static_cast<float>(kCountsPerMm * 1000.0);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    int32_t flags[kAmpDriveCount] = {1};
    const float targets[kAmpDriveCount] = {1000.0f};  // minutes of travel
    const int32_t corrections[kAmpDriveCount] = {0};
    MotionControl_AmpAllAxisGoTo(main, flags, targets, corrections);
    done.store(true);
  });
  EXPECT_TRUE(peer.WaitForLine(0, "FL"));
  const size_t moving = peer.Lines().size();
  EXPECT_TRUE(peer.WaitForLine(0, "BS", moving)) << "no keep-alive beside the go-to";
  MotionControl_StopAllMotion(main);
  const bool ended = t::WaitFor([&] { return done.load(); }, kDeadlineMs, "the go-to's end after Stop All");
  EXPECT_TRUE(ended);
  if (!ended) MotionControl_AmpCloseNetwork();  // so that the worker can be joined
  worker.join();
  EXPECT_THAT(Commands(peer, 0, moving), Contains("SK"));
  EXPECT_LT(MotionControl_GetAxisPosition(0), 1000.0f);
  const size_t stopped = peer.Lines().size();
  EXPECT_TRUE(peer.WaitForLine(0, "BS", stopped)) << "the keep-alive ended with the stop";
  t::Pump();
  EXPECT_THAT(Boxes(), ::testing::IsEmpty());
}

// A drive that keeps reporting motion past the wait limit: the axis is
// stopped, a box names it, and the wait returns.
TEST_F(AmpDrives, AWaitThatOutlastsItsLimitStopsTheAxisAndSaysSo) {
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "400", 1);
  const std::string text = "Axis 0 (X): the drive did not report stopped within 400 ms; the axis was stopped.";
  // Ten minutes of travel at the drives' own velocity.
  const float counts = 51200.0f * 600.0f;

  ASSERT_EQ(peer.StartNetwork(1), "");
  NetworkStage(peer, 1);
  ASSERT_EQ(MotionControl_AmpOpenNetwork(), 1);
  MotionControl_AmpMoveRelative(main, 0, 1.0f, counts);
  MotionControl_AmpWaitAllStopped(main);
  EXPECT_EQ(Commands(peer, 0).back(), "SK");
  EXPECT_EQ(MotionControl_AmpNetworkDrive(0).stoppedByCommand, 1);
  EXPECT_TRUE(WaitForBox("Motion Control Error", text, 1));

  qntest::AmpPeer line;
  ASSERT_EQ(line.StartSerial(kComPort), "");
  SerialStage(1);
  ASSERT_EQ(MotionControl_AmpOpenSerialLine(main), 1);
  MotionControl_AmpSerialMoveRelative(main, 0, 1.0f, counts);
  MotionControl_AmpSerialWaitAllStopped(main);
  EXPECT_EQ(Commands(line, 1).back(), "SK");
  EXPECT_TRUE(WaitForBox("Motion Control Error", text, 2));
  MotionControl_AmpCloseSerialLine(main);
}

}  // namespace
}  // namespace app
