// A peer on a loopback port drives the Program Toolbox through the hooks
// start-up registers: quiet loads from Programs, runs with their status and
// end lines, pause and stop, step errors, verdicts and variables.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "common/folders.h"
#include "fixture.h"
#include "generalsteps/wait.h"
#include "imagesteps/ids_ocr.h"
#include "io/remote_comm.h"
#include "io/remote_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "statusbox/statusbox.h"
#include "support/block_font.h"
#include "support/live_heap.h"
#include "support/remote_peer.h"
#include "runtime/ids.h"
#include "runtime/program_file.h"
#include "runtime/remote_load.h"
#include "runtime/toolbox_window.h"
#include "variables/variables.h"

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
    port = qntest::FreePort();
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
  uint16_t port = 0;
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
// every start and end in turn, STATUS is answered during every burst (it
// never waits behind a command that waits for a run's end, so its reply
// comes where it was served), and the window's buttons say what the run
// state says.
TEST_F(RemoteProgram, RunRightAfterStopWaitsForTheEndAndTheChannelKeepsAnswering) {
  SaveWaitingProgram("forever.prg", 2);
  EXPECT_EQ(Say("LOAD forever.prg", 1), Lines{"QNOL_OK\n"});
  const Lines oneRun{"QNOL_STATUS RUNNING forever.prg\n", "QNOL_OK\n", "QNOL_END 2\n",
                     "QNOL_STATUS STOPPED forever.prg\n", "QNOL_OK\n"};
  const std::string statusReply = "QNOL_STATUS STOPPED forever.prg\n";
  Lines expected;
  std::string burst;
  for (int i = 0; i < 5; ++i) {
    expected.insert(expected.end(), oneRun.begin(), oneRun.end());
    burst += "RUN\r\nSTOP\r\n";
  }
  // The burst's own lines in order once the STATUS reply is taken out where
  // it first breaks that order (or at the end).
  const auto withoutStatusReply = [&](Lines got) {
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    if (at < got.size() && got[at] == statusReply) got.erase(got.begin() + static_cast<std::ptrdiff_t>(at));
    return got;
  };
  const auto serve = [&](int bursts, plat::Window* toolbox) {
    for (int attempt = 1; attempt <= bursts; ++attempt) {
      peer.Send(burst + "STATUS\r\n");
      ASSERT_EQ(withoutStatusReply(peer.Take(expected.size() + 1, 30000)), expected) << "burst " << attempt;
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

// An OCR step whose library cannot be read keeps its run from starting:
// the peer hears the step error naming the library and the end at once,
// errors silenced or not, and STATUS answers, while nobody has answered the
// station's boxes: they show after the end (the step error's unless
// silenced, then the start's).
TEST_F(RemoteProgram, ARunWhoseOcrLibraryCannotBeReadEndsAtOnceForThePeer) {
  const std::string library = (root / "bad.OCL").string();
  ASSERT_TRUE(plat::WriteFile(library, "1\r\n0\r\n\r\n"));  // a record without its character
  MakeProgram(1, kStepOcr);
  ProgTbx_Program().steps[0].settings.ocr.characterLibraryFile = library;
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  ASSERT_EQ(ProgTbx_WriteProgramFile(main, plat::JoinPath(App_Folders().programs, "ocr.prg")), 1);
  MakeProgram(0, kStepImageCapture);
  EXPECT_EQ(Say("LOAD ocr.prg", 1), Lines{"QNOL_OK\n"});
  const std::string stepError = "An error occured when reading-in the library " + library + " from disk.";
  for (const int silenced : {0, 1}) {
    SCOPED_TRACE(silenced ? "silenced" : "not silenced");
    ProgTbx_Options().silenceNonCriticalErrors = silenced;
    const size_t boxesBefore = Boxes().size();
    const int boxes = silenced ? 1 : 2;
    // The peer on a thread of its own: this (the GUI) thread shows the boxes.
    Lines run, status;
    std::atomic<bool> done{false};
    std::thread remote([&] {
      peer.Send("RUN\r\n");
      run = peer.Take(5, 3000);
      peer.Send("STATUS\r\n");
      status = peer.Take(1, 3000);
      for (int i = 0; i < boxes; ++i) plat::test::Answer("messagebox", plat::kIdOk);  // the operator comes back
      done = true;
    });
    plat::test::WaitFor([&] { return done.load(); }, 20000, "the peer");
    remote.join();
    EXPECT_EQ(run, (Lines{"QNOL_STATUS RUNNING ocr.prg\n", "QNOL_OK\n", "QNOL_ERROR | " + stepError + " Error Code = 31\n",
                          "QNOL_END 1\n", "QNOL_STATUS STOPPED ocr.prg\n"}));
    EXPECT_EQ(status, Lines{"QNOL_STATUS STOPPED ocr.prg\n"});
    ASSERT_TRUE(AwaitEnd());
    plat::test::WaitFor([&] { return Boxes().size() >= boxesBefore + boxes; }, 20000, "the station's boxes");
    std::vector<std::string> texts;
    for (size_t i = boxesBefore; i < Boxes().size(); ++i) texts.push_back(Boxes()[i].text);
    if (silenced)
      EXPECT_EQ(texts, std::vector<std::string>{"Error loading OCR character library file"});
    else
      EXPECT_EQ(texts, (std::vector<std::string>{stepError + "\nError Code = 31", "Error loading OCR character library file"}));
    EXPECT_EQ(peer.Rest(200), "");
  }
}

// Whatever a run takes, its end gives back: 2000 runs of a program loaded
// by the peer, with the Program Toolbox window open (each run greys and
// enables its menus) and the peer told of each start and end, leave at
// most 256 bytes a run on the heap (a run that kept 22 KB would leave
// 44 MB). The logs and rings that keep the last lines are filled to their
// bounds first, so that what they hold does not count.
TEST_F(RemoteProgram, TwoThousandRunsLeaveTheHeapAsTheyFoundIt) {
  SaveProgram("part.prg");
  EXPECT_EQ(Say("LOAD part.prg", 1), Lines{"QNOL_OK\n"});
  ASSERT_TRUE(ProgTbx_IsWindowOpen());
  App_ReplaceCurrentImage(nullptr);  // the runs' own cost, not the image view's
  const auto runs = [&](int count) {
    for (int i = 0; i < count; ++i) {
      ProgTbx_RunProgram(main);
      if (!AwaitEnd() || steps.Count() != 3u * static_cast<size_t>(i + 1)) return false;
    }
    steps.Clear();
    return true;
  };
  for (int i = 0; i < 10000; ++i) RemoteLog_Append(RemoteLogKind::kSent, "> QNOL_STATUS STOPPED part.prg");
  for (int i = 0; i < 5000; ++i) StatusBox_PostMessage("Program Toolbox program ended normally");
  ASSERT_TRUE(runs(50));
  plat::test::Pump();
  const size_t before = qntest::LiveHeapBytes();
  ASSERT_TRUE(runs(2000));
  plat::test::Pump();
  const size_t after = qntest::LiveHeapBytes();
  EXPECT_LT(after > before ? after - before : 0, 2000u * 256u) << "bytes kept by 2000 runs";
  EXPECT_NE(peer.Rest(100).find("QNOL_STATUS STOPPED part.prg"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

// ---- the soak (not run by CI: scripts/remote_soak.sh runs it) -------------

// An hour of what a line controller and an operator do to a station: a
// peer loads and runs programs in bursts (RUN, STOP at once, STATUS,
// GETNUM, RESULT, LOAD), one program reading text its OCR library does not
// know (the operator overrides, or aborts the run), one whose library is a
// FIFO, one of quick steps; now and then it hangs up for a client that
// floods the channel with commands and never reads their long replies,
// until the program drops it, then connects again. STATUS must always
// answer; the sanitizers of the build end the run at the first fault.
// QN_SOAK_SECONDS sets the length (3600).
TEST_F(RemoteProgram, DISABLED_SoakOfRemoteBurstsOcrBoxesFifoLibraryAndFloods) {
  const char* seconds = std::getenv("QN_SOAK_SECONDS");
  const uint64_t length = static_cast<uint64_t>(seconds ? std::atoll(seconds) : 3600) * 1000;
  const std::string programs = App_Folders().programs;
  SaveProgram("part.prg");
  ProgTbx_RestoreExecutorsForTest();  // the saved programs run their real steps
  // The OCR programs: the picture's text against a library that starts
  // empty, and against a FIFO.
  App_ReplaceCurrentImage(qntest::BlockTextImage("AB12", 4, 200, 60, 10, 16));
  const std::string fifo = (root / "pipe.OCL").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [name, library] : {std::pair{"ocr.prg", (root / "chars").string()}, std::pair{"fifo.prg", fifo}}) {
    MakeProgram(1, kStepOcr);
    StepOcrSettings& o = ProgTbx_Program().steps[0].settings.ocr;
    o.ocrRegionLeft = 2, o.ocrRegionBottom = 2, o.ocrRegionRight = 197, o.ocrRegionTop = 57;
    o.characterLibraryFile = library;
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
    ASSERT_EQ(ProgTbx_WriteProgramFile(main, plat::JoinPath(programs, name)), 1);
  }
  MakeProgram(0, kStepImageCapture);
  Variables_SetStringVariable(1, std::string(900, 'x'));

  // The operator: every box answered, every OCR dialog settled, at once.
  std::atomic<bool> over{false};
  std::atomic<int> unknownScripts{0}, overrideScripts{0};
  std::thread station([&] {
    size_t answered = 0;
    std::mt19937 random(11);
    while (!over) {
      size_t asked = 0;
      for (const auto& r : plat::test::Requests()) asked += r.kind == "messagebox";
      while (answered < asked + 2) {
        plat::test::Answer("messagebox", random() % 4 == 0 ? plat::kIdNo : plat::kIdOk);
        ++answered;
      }
      if (unknownScripts.load() < 2) {
        ++unknownScripts;
        plat::test::OnDialog(kOcrUnknownDialog, [&unknownScripts](plat::Window* d) {
          --unknownScripts;
          plat::test::Click(plat::test::Control(d, kOcrUnknownOverride));
        });
      }
      if (overrideScripts.load() < 2) {
        ++overrideScripts;
        plat::test::OnDialog(kOcrOverrideDialog, [&overrideScripts, n = random()](plat::Window* d) {
          --overrideScripts;
          plat::test::Click(plat::test::Control(d, n % 5 == 0 ? kOcrAbort : plat::kIdOk));
        });
      }
      plat::Sleep(50);
    }
  });

  // The controller, on a thread of its own: this (the GUI) thread serves.
  std::atomic<int> stalls{0};
  std::atomic<bool> done{false};
  std::atomic<uint64_t> rounds{0}, floods{0};
  std::thread controller([&] {
    std::mt19937 random(5);
    const uint64_t end = plat::GetTickCount64() + length;
    const char* names[] = {"part.prg", "ocr.prg", "fifo.prg"};
    while (plat::GetTickCount64() < end) {
      std::string burst;
      switch (random() % 6) {
        case 0: burst = std::string("LOAD ") + names[random() % 3] + "\r\nRUN\r\n"; break;
        case 1: burst = "RUN\r\nSTOP\r\nRUN\r\n"; break;
        case 2: burst = "RUN\r\nSTATUS\r\nGETNUM 1\r\nRESULT 1\r\nSTOP\r\n"; break;
        case 3: burst = "PAUSE\r\nSTATUS\r\nPAUSE\r\nSETNUM 2 1.5\r\n"; break;
        case 4: burst = "STOP\r\nLOAD part.prg\r\nRUN\r\n"; break;
        default:
          if (random() % 20 == 0) {
            // A client that sends and never reads: the program drops it
            // once its replies pass the bound, and the controller comes back.
            peer = qntest::Peer();
            plat::Sleep(200);
            auto flooder = plat::TcpSocket::Connect("127.0.0.1", port, 2000);
            std::string batch;
            for (int i = 0; i < 16; ++i) batch += "GETSTR 1\r\n";
            bool dropped = false;
            const uint64_t started = plat::GetTickCount64();
            for (size_t at = 0; flooder && !dropped && plat::GetTickCount64() - started < 120000;) {
              const plat::Result<size_t> n = flooder->Send(std::string_view(batch).substr(at), 50);
              if (!n) dropped = true;
              else at = (at + n.value()) % batch.size();
            }
            if (!dropped) {
              std::fprintf(stderr, "soak: a client that never reads was not dropped\n");
              ++stalls;
            }
            if (flooder) flooder->Close();
            for (int attempt = 0; attempt < 100 && !peer.Connect(port); ++attempt) plat::Sleep(50);
            ++floods;
          }
          burst = "STATUS\r\n";
      }
      peer.Send(burst);
      peer.Rest(static_cast<int>(random() % 300));
      // Whatever the station does, STATUS answers.
      peer.Send("STATUS\r\n");
      const uint64_t asked = plat::GetTickCount64();
      std::string got;
      while (got.find("QNOL_STATUS") == std::string::npos && plat::GetTickCount64() - asked < 10000)
        got += peer.Rest(50);
      if (got.find("QNOL_STATUS") == std::string::npos) {
        std::fprintf(stderr, "soak: STATUS unanswered after \"%s\": %s\n", burst.c_str(), got.c_str());
        ++stalls;
      }
      ++rounds;
    }
    done = true;
  });
  plat::test::WaitFor([&] { return done.load(); }, static_cast<int>(length + 600000), "the soak");
  controller.join();
  peer.Send("STOP\r\n");
  peer.Rest(500);
  over = true;
  station.join();
  ASSERT_TRUE(AwaitEnd());
  std::printf("soak: %llu rounds, %llu floods, %d stalls\n", static_cast<unsigned long long>(rounds.load()),
              static_cast<unsigned long long>(floods.load()), stalls.load());
  EXPECT_EQ(stalls.load(), 0);
  EXPECT_GT(rounds.load(), 0u);
}

TEST_F(RemoteProgram, VerdictsAndVariablesAreReadAndSetOnTheGuiThread) {
  DataGroupTable* table = OnlyAWidthsGroup();
  ProgTbx_RegisterRemoteHooks();  // again: start-up's registration (Runtime_Register) did too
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
