// A program that crashes stops its stage controllers: a child opens the
// simulated stepper controller, starts a long move and dies (a
// segmentation fault, abort, an exception nobody catches), and the
// controller's transcript must end with the Escape that stops every axis;
// a child holding the servo drives (each on its connection, or all on the
// serial line) dies, and every drive must have been told SK.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "motion/amp_transport.h"
#include "motion/motion_control.h"
#include "motion/stepper_ctl.h"
#include "platform/clock.h"
#include "platform/crash_stop.h"
#include "stagestate/stage_model.h"
#include "support/amp_peer.h"
#include "support/briskctl_peer.h"

namespace app {
namespace {

constexpr int kComPort = 7;
constexpr uint64_t kDeadlineMs = 60000;
// Exit codes of a child that never reached its crash.
constexpr int kNoStopOnCrash = 90;
constexpr int kMoveNotStarted = 91;

void SetUpStepper() {
  MotionControl_SetDefaultStageModel();
  MotionControlConfig& c = MotionControl_Config();
  c.hardwarePresent = 1;
  c.controllerType = kControllerBuiltInStepper;
  c.motorControllerPresent = 1;
  c.comPort = kComPort;
  c.encoderBoardPresent = 0;
  c.axisCount = 2;
  for (int i = 0; i < 2; ++i) {
    StageAxisRecord& r = MotionControl_AxisRecord(i);
    r.name = static_cast<char>('X' + i);
    r.motorized = 1;
    r.threadsPerInch = 10.0f;
    r.hasEncoder = 0;
  }
}

// The child: the program's start-up as far as the stage goes, a move of
// 70 inches (about a minute at one turn a second), then the crash.
[[noreturn]] void MoveThenCrash(const std::function<void()>& crash) {
  if (!plat::EnableStopOnCrash()) ::_exit(kNoStopOnCrash);
  SetUpStepper();
  StepperCtl_Initialize(nullptr);
  StepperCtl_MoveRelative(nullptr, 0, 70.0f, 200.0f);
  if (StepperCtl_IsAxisMoving(nullptr, 0) != 1) ::_exit(kMoveNotStarted);
  crash();
  ::_exit(0);
}

TEST(StageStopsOnCrash, ACrashDuringAMoveSendsTheControllerEscape) {
  struct Case {
    const char* name;
    std::function<void()> crash;
  };
  const Case cases[] = {
      {"a segmentation fault", [] { ::raise(SIGSEGV); }},
      {"abort", [] { std::abort(); }},
      {"an exception nobody catches, on a worker", [] { std::thread([] { throw std::runtime_error("lost"); }).join(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qntest::BriskctlPeer peer;
    ASSERT_EQ(peer.Start(kComPort, {"--axes", "XY"}), "");
    const pid_t child = ::fork();
    if (child == 0) MoveThenCrash(c.crash);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == kNoStopOnCrash ||
                                       WEXITSTATUS(status) == kMoveNotStarted || WEXITSTATUS(status) == 0))
        << "the child ended before its crash, status " << status;

    // The stop comes after the move, with nothing after it.
    const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
    std::string transcript;
    while (!(transcript = peer.Transcript()).ends_with("\x1b\n") && plat::GetTickCount64() < deadline)
      plat::Sleep(10);
    const size_t move = transcript.find("X-");
    const size_t moveAlt = transcript.find("X+");
    ASSERT_TRUE(move != std::string::npos || moveAlt != std::string::npos) << transcript;
    EXPECT_TRUE(transcript.ends_with("\x1b\n")) << transcript;
    EXPECT_LT(std::min(move, moveAlt), transcript.rfind('\x1b'));
    peer.Stop();
  }
}

// The child of the drives' cases: the drives opened as start-up opens
// them, then a segmentation fault.
[[noreturn]] void OpenDrivesThenCrash(const std::function<bool()>& open) {
  if (!plat::EnableStopOnCrash()) ::_exit(kNoStopOnCrash);
  if (!open()) ::_exit(kMoveNotStarted);
  ::raise(SIGSEGV);
  ::_exit(0);
}

// The drives that were told to stop, from the transcript's "<drive> SK".
std::vector<std::string> Stopped(const qntest::AmpPeer& peer) {
  std::vector<std::string> drives;
  for (const std::string& line : peer.Lines())
    if (line.ends_with(" SK")) drives.push_back(line.substr(0, line.size() - 3));
  return drives;
}

bool CrashedAfterOpening(int status) {
  return !(WIFEXITED(status) && (WEXITSTATUS(status) == kNoStopOnCrash || WEXITSTATUS(status) == kMoveNotStarted ||
                                 WEXITSTATUS(status) == 0));
}

TEST(StageStopsOnCrash, EveryDriveIsToldToStopOnItsConnection) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartNetwork(2), "");
  const pid_t child = ::fork();
  if (child == 0) {
    OpenDrivesThenCrash([&peer] {
      MotionControl_SetDefaultStageModel();
      MotionControlConfig& c = MotionControl_Config();
      c.hardwarePresent = 1;
      c.controllerType = kControllerAmpDrives;
      c.ethernet = 1;
      c.axisCount = 2;
      for (int i = 0; i < 2; ++i)
        std::snprintf(MotionControl_AxisRecord(i).driveIpAddress, sizeof(StageAxisRecord::driveIpAddress), "%s",
                      peer.Address(i).c_str());
      return MotionControl_AmpConnectAll() == 1;
    });
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(CrashedAfterOpening(status)) << "status " << status;
  std::vector<std::string> stopped;
  const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
  while ((stopped = Stopped(peer)).size() < 2 && plat::GetTickCount64() < deadline) plat::Sleep(10);
  std::sort(stopped.begin(), stopped.end());
  std::vector<std::string> both = {peer.Address(0), peer.Address(1)};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(stopped, both);
}

TEST(StageStopsOnCrash, TheDrivesOnTheSerialLineAreToldToStop) {
  qntest::AmpPeer peer;
  ASSERT_EQ(peer.StartSerial(kComPort), "");
  const pid_t child = ::fork();
  if (child == 0) {
    OpenDrivesThenCrash([] {
      MotionControl_SetDefaultStageModel();
      MotionControlConfig& c = MotionControl_Config();
      c.hardwarePresent = 1;
      c.controllerType = kControllerAmpDrives;
      c.ethernet = 0;
      c.comPort = kComPort;
      c.axisCount = 2;
      return MotionControl_AmpOpenSerialLine(nullptr) == 1;
    });
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(CrashedAfterOpening(status)) << "status " << status;
  std::vector<std::string> stopped;
  const uint64_t deadline = plat::GetTickCount64() + kDeadlineMs;
  while ((stopped = Stopped(peer)).empty() && plat::GetTickCount64() < deadline) plat::Sleep(10);
  // Unaddressed: every drive on the line.
  EXPECT_EQ(stopped, std::vector<std::string>{"all"});
}

}  // namespace
}  // namespace app
