// A peer on a loopback port drives the Program Toolbox through the hooks
// start-up registers: quiet loads from Programs, runs with their status and
// end lines, pause and stop, step errors, verdicts and variables.
#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/folders.h"
#include "fixture.h"
#include "generalsteps/wait.h"
#include "io/remote_comm.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/remote_peer.h"
#include "toolbox/program_file.h"
#include "toolbox/ids.h"
#include "toolbox/remote_load.h"
#include "toolbox/toolbox_window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using qntest::Lines;

class RemoteProgram : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    root = fs::temp_directory_path() /
           ("qnremote_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    fs::create_directories(App_Folders().programs);
    ProgTbx_ClearProgramFileName();
    ProgTbx_Options().autoLaunch = 0;
    ProgTbx_RegisterRemoteHooks();
    const uint16_t port = qntest::FreePort();
    std::ofstream(root / "qnZoZuza.rpc", std::ios::binary)
        << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\n\n\n1\n1\n1\n9600,n,8,1\n" << port << "\n127.0.0.1\n";
    ASSERT_EQ(RemoteComm_StartupFrom(main, (root / "qnZoZuza.rpc").string()), 1);
    ASSERT_TRUE(peer.Connect(port));
  }
  void TearDown() override {
    release = true;
    RemoteComm_Shutdown();
    RemoteComm_SetProgramHooks({});
    if (ProgTbx_IsWindowOpen()) ProgTbx_CloseWindow();
    ProgTbx_ClearProgramFileName();
    RuntimeTest::TearDown();
    fs::remove_all(root);
  }
  // Three timer steps, one iteration; steps wait for `release` when
  // `holding`.
  void SaveProgram(const std::string& name) {
    MakeProgram(3, kStepTimer);
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
    ASSERT_EQ(ProgTbx_WriteProgramFile(main, plat::JoinPath(App_Folders().programs, name)), 1);
    MakeProgram(0, kStepImageCapture);
    ProgTbx_SetExecutorForTest(kStepTimer, [this](int index, int*) {
      steps.Add(index);
      while (holding && !release && ProgTbx_GetRunState() != kRunStopped) plat::Sleep(2);
      return 1;
    });
  }
  // One Wait step of `ms`, run until stopped.
  void SaveWaitingProgram(const std::string& name, int ms) {
    MakeProgram(1, kStepWait);
    StepWaitSettings& wait = ProgTbx_Program().steps[0].settings.wait;
    wait.waitModeSelector = kWaitForDelay;
    wait.waitDelayMs = ms;
    ProgTbx_Options().runMode = 2;
    ASSERT_EQ(ProgTbx_WriteProgramFile(main, plat::JoinPath(App_Folders().programs, name)), 1);
    MakeProgram(0, kStepImageCapture);
  }
  Lines Say(const std::string& line, size_t replies) {
    peer.Send(line + "\r\n");
    return peer.Take(replies);
  }

  fs::path root;
  qntest::Peer peer;
  std::atomic<bool> holding{false}, release{false};
};

TEST_F(RemoteProgram, ALoadedProgramRunsToItsEndAndTellsThePeer) {
  SaveProgram("part.prg");
  EXPECT_EQ(Say("status", 1), Lines{"QNOL_STATUS STOPPED\n"});
  EXPECT_EQ(Say("LOAD part.prg", 1), Lines{"QNOL_OK\n"});
  EXPECT_EQ(Say("STATUS", 1), Lines{"QNOL_STATUS STOPPED part.prg\n"});
  ASSERT_TRUE(ProgTbx_IsWindowOpen());
  EXPECT_EQ(plat::GetWindowText(ProgTbx_Window()), "Program Toolbox - part.prg");
  EXPECT_EQ(Say("RUN", 4), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n", "QNOL_END 0\n",
                                  "QNOL_STATUS STOPPED part.prg\n"}));
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(steps.Count(), 3u);
  EXPECT_EQ(peer.Rest(300), "");  // one end
  EXPECT_TRUE(Boxes().empty());

  // A local run gives status lines and no end line.
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(peer.Take(2), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_STATUS STOPPED part.prg\n"}));
}

// A program saved to start itself runs when a peer loads it, as the peer's
// own run: its status, one reply, its end. A run the station refuses makes
// the refusal the one reply, and the program stays loaded.
TEST_F(RemoteProgram, ALoadedProgramThatStartsItselfRunsAsThePeersRequest) {
  ProgTbxOptions& o = ProgTbx_Options();
  o.autoLaunch = 1;
  o.watchdogEnabled = 1, o.watchdogSource = 1;  // the drives' emergency stop
  SaveProgram("part.prg");
  ProgTbx_SetDefaultOptions();  // the loaded file sets them again
  EXPECT_EQ(Say("LOAD part.prg", 4), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n", "QNOL_END 0\n",
                                            "QNOL_STATUS STOPPED part.prg\n"}));
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(steps.Count(), 3u);
  EXPECT_EQ(peer.Rest(300), "");
  EXPECT_TRUE(Boxes().empty());

  MakeProgram(0, kStepImageCapture);
  ProgTbx_ClearProgramFileName();
  MotionControl_SetFakeDrivesForTest(1);
  MotionControl_SetEmergencyStopForTest(1);
  EXPECT_EQ(Say("LOAD part.prg", 1),
            Lines{"QNOL_ERROR | The EMERGENCY STOP button is pressed. The program cannot be run.\n"});
  EXPECT_EQ(peer.Rest(300), "");
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  EXPECT_EQ(steps.Count(), 3u);
  EXPECT_EQ(ProgTbx_Program().stepCount, 3);
  EXPECT_EQ(Say("STATUS", 1), Lines{"QNOL_STATUS STOPPED part.prg\n"});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(RemoteProgram, LoadsComeOnlyFromProgramsAndShowNoBox) {
  SaveProgram("part.prg");
  std::ofstream(plat::JoinPath(App_Folders().programs, "new.prg"), std::ios::binary)
      << "Quarnel(r) ZoZuza\n\nVersion 99.00(r) 1/Jan./2099\n";
  std::ofstream(root / "x.prg", std::ios::binary) << "";
  EXPECT_EQ(Say("LOAD ../x.prg", 1), Lines{"QNOL_ERROR | Unable to load program ../x.prg\n"});
  const std::string outside = (root / "x.prg").string();
  EXPECT_EQ(Say("LOAD " + outside, 1), Lines{"QNOL_ERROR | Unable to load program " + outside + "\n"});
  EXPECT_EQ(Say("LOAD new.prg", 1), Lines{"QNOL_ERROR | Unable to load program new.prg\n"});
  EXPECT_EQ(ProgTbx_ProgramFileName(), "");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Say("RUN", 1), Lines{"QNOL_ERROR | There is no program data.\n"});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Say("LOAD " + plat::JoinPath(App_Folders().programs, "part.prg"), 1), Lines{"QNOL_OK\n"});
}

TEST_F(RemoteProgram, PauseResumeAndStopAnswerAfterTheirStatusLines) {
  SaveProgram("part.prg");
  holding = true;
  EXPECT_EQ(Say("LOAD part.prg", 1), Lines{"QNOL_OK\n"});
  EXPECT_EQ(Say("RUN", 2), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n"}));
  EXPECT_EQ(Say("RUN", 1), Lines{"QNOL_ERROR | A program is already running.\n"});
  EXPECT_EQ(Say("PAUSE", 2), (Lines{"QNOL_STATUS PAUSED part.prg\n", "QNOL_OK\n"}));
  EXPECT_TRUE(StatusSaid("Program paused by Remote Program Comunications"));
  EXPECT_EQ(Say("LOAD part.prg", 1),
            Lines{"QNOL_ERROR | You must first stop the program to be able to carry out this operation.\n"});
  EXPECT_EQ(Say("SETNUM 1 4", 1),
            Lines{"QNOL_ERROR | You must first stop the program to be able to carry out this operation.\n"});
  EXPECT_EQ(Say("RUN", 1), Lines{"QNOL_ERROR | A program is already running.\n"});
  EXPECT_EQ(Say("PAUSE", 2), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n"}));
  EXPECT_TRUE(StatusSaid("Program resumed by Remote Program Comunications"));
  EXPECT_EQ(Say("STOP", 3), (Lines{"QNOL_END 2\n", "QNOL_STATUS STOPPED part.prg\n", "QNOL_OK\n"}));
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(peer.Rest(300), "");
  EXPECT_EQ(Say("STOP", 1), Lines{"QNOL_ERROR | No program is currently running\n"});
  EXPECT_EQ(Say("PAUSE", 1), Lines{"QNOL_ERROR | No program is currently running\n"});
}

// A controller that stops and restarts at once: each RUN waits until the
// run its STOP ended has wholly ended, so runs never overlap, the peer sees
// every start and end in turn, STATUS is answered after every burst, and
// the window's buttons say what the run state says.
TEST_F(RemoteProgram, RunRightAfterStopWaitsForTheEndAndTheChannelKeepsAnswering) {
  SaveWaitingProgram("forever.prg", 2);
  EXPECT_EQ(Say("LOAD forever.prg", 1), Lines{"QNOL_OK\n"});
  const Lines oneRun{"QNOL_STATUS RUNNING forever.prg\n", "QNOL_OK\n", "QNOL_END 2\n",
                     "QNOL_STATUS STOPPED forever.prg\n", "QNOL_OK\n"};
  Lines expected;
  std::string burst;
  for (int i = 0; i < 5; ++i) {
    expected.insert(expected.end(), oneRun.begin(), oneRun.end());
    burst += "RUN\r\nSTOP\r\n";
  }
  expected.push_back("QNOL_STATUS STOPPED forever.prg\n");
  const auto serve = [&](int bursts, plat::Window* toolbox) {
    for (int attempt = 1; attempt <= bursts; ++attempt) {
      peer.Send(burst + "STATUS\r\n");
      ASSERT_EQ(peer.Take(expected.size(), 30000), expected) << "burst " << attempt;
      ASSERT_EQ(ProgTbx_GetRunState(), kRunStopped) << "burst " << attempt;
      ASSERT_EQ(ProgTbx_IsRunThreadAlive(), 0) << "burst " << attempt;
      if (!toolbox) continue;
      ASSERT_TRUE(plat::test::IsEnabled(plat::test::Control(toolbox, kTbxRun))) << "burst " << attempt;
      ASSERT_FALSE(plat::test::IsEnabled(plat::test::Control(toolbox, kTbxStop))) << "burst " << attempt;
    }
  };
  // Without the window and the image view a start costs little, so the
  // thousand runs take seconds; the window then shows a few bursts.
  ProgTbx_CloseWindow();
  App_ReplaceCurrentImage(nullptr);
  serve(200, nullptr);
  ProgTbx_CreateWindow(main);
  ASSERT_NE(ProgTbx_Window(), nullptr);
  serve(3, ProgTbx_Window());
  EXPECT_TRUE(Boxes().empty());
}

// The end line goes out once the run has wholly ended: a RUN sent the
// moment a run ends by an error starts the next one.
TEST_F(RemoteProgram, ARunSentOnAnErrorEndIsNeverRefused) {
  SaveProgram("part.prg");
  ProgTbx_SetExecutorForTest(kStepTimer, [](int index, int*) {
    if (index == 0) ProgTbx_ReportStepError("Step 1:\nstub failed");
    return 1;
  });
  EXPECT_EQ(Say("LOAD part.prg", 1), Lines{"QNOL_OK\n"});
  ProgTbx_Options().stopOnError = 1;
  ProgTbx_Options().silenceNonCriticalErrors = 1;
  ProgTbx_CloseWindow();
  App_ReplaceCurrentImage(nullptr);
  const Lines oneRun{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n", "QNOL_END 1\n",
                     "QNOL_STATUS STOPPED part.prg\n"};
  for (int attempt = 1; attempt <= 100; ++attempt) ASSERT_EQ(Say("RUN", oneRun.size()), oneRun) << "run " << attempt;
}

TEST_F(RemoteProgram, AStepErrorIsSentUnlessSilencedAndEndsTheRemoteRunWithCodeOne) {
  SaveProgram("part.prg");
  ProgTbx_SetExecutorForTest(kStepTimer, [](int index, int*) {
    if (index == 1) ProgTbx_ReportStepError("Step 2:\nstub failed");
    return 1;
  });
  EXPECT_EQ(Say("LOAD part.prg", 1), Lines{"QNOL_OK\n"});
  ProgTbx_Options().stopOnError = 1;
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(Say("RUN", 5), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n", "QNOL_ERROR | Step 2: stub failed\n",
                                  "QNOL_END 1\n", "QNOL_STATUS STOPPED part.prg\n"}));
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(peer.Rest(300), "");

  ProgTbx_Options().silenceNonCriticalErrors = 1;
  EXPECT_EQ(Say("RUN", 4), (Lines{"QNOL_STATUS RUNNING part.prg\n", "QNOL_OK\n", "QNOL_END 1\n",
                                  "QNOL_STATUS STOPPED part.prg\n"}));
  ASSERT_TRUE(AwaitEnd());

  // An axis that does not converge is always sent.
  Session_SetRunState(kRunRunning);
  ProgTbx_Options().stopOnError = 0;
  ProgTbx_ReportAxisConvergenceError(main, 1);
  Session_SetRunState(kRunStopped);
  EXPECT_EQ(peer.Take(1), Lines{"QNOL_ERROR | Axis Y is not within convergence criteria.\n"});
}

TEST_F(RemoteProgram, VerdictsAndVariablesAreReadAndSetOnTheGuiThread) {
  DataGroupTable* table = OnlyAWidthsGroup();
  ProgTbx_RegisterRemoteHooks();  // again: App_RegisterHooks registered them too
  EXPECT_EQ(Say("RESULT 1", 1), Lines{"QNOL_ERROR | No pass/fail result.\n"});
  float axes[20] = {};
  ASSERT_EQ(DataPack_AddValue(table, 0, 1.5f, 0, 0, 0, 3, 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "", "", 0),
            kDpOk);
  EXPECT_EQ(Say("RESULT 1", 1), Lines{"QNOL_RESULT PASS\n"});
  EXPECT_EQ(Say("RESULT 2", 1), Lines{"QNOL_ERROR | Invalid Parameter: 2\n"});
  EXPECT_EQ(Say("SETNUM 3 2.5", 1), Lines{"QNOL_OK\n"});
  EXPECT_EQ(Say("GETNUM 3", 1), Lines{"QNOL_VALUE 2.5\n"});
  EXPECT_EQ(Say("SETNUM 3 0.1", 1), Lines{"QNOL_OK\n"});
  EXPECT_EQ(Say("GETNUM 3", 1), Lines{"QNOL_VALUE 0.100000001\n"});
  EXPECT_EQ(Say("SETSTR 20 lot 42", 1), Lines{"QNOL_OK\n"});
  EXPECT_EQ(Say("GETSTR 20", 1), Lines{"QNOL_VALUE lot 42\n"});
}

TEST_F(RemoteProgram, BeforeTheHooksAreSetOnlyStatusAnswers) {
  RemoteComm_SetProgramHooks({});
  EXPECT_EQ(Say("RUN", 1), Lines{"QNOL_ERROR | Not available.\n"});
  EXPECT_EQ(Say("STATUS", 1), Lines{"QNOL_STATUS STOPPED\n"});
}

}  // namespace
}  // namespace app
