// The run thread and run control with stub executors: iterations, restarts,
// jumps, single steps, Run to, refusals, pause and resume, the emergency
// stop and the watchdog's poll thread.
#include "acquisition/acquisition.h"
#include "cad/dxf_overlay.h"
#include "common/folders.h"
#include "correction/distortion_calibration.h"
#include "fixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/ids.h"
#include "runtime/run_to.h"
#include "runtime/toolbox_window.h"
#include "runtime/watchdog.h"
#include "toolwindows/customer_data_file.h"
#include "toolwindows/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Two fields are moved off their defaults before the reset, so the test can tell a field that is
// set back (forceDataExport returns to 0) from one that is kept (watchdogChannel stays 7).
TEST_F(RuntimeTest, NewProgramOptionsHaveTheirDefaults) {
  ProgTbx_Options().watchdogChannel = 7;
  ProgTbx_Options().forceDataExport = 1;
  ProgTbx_SetDefaultOptions();
  const ProgTbxOptions& o = ProgTbx_Options();
  EXPECT_EQ(o.runMode, 2);
  EXPECT_EQ(o.iterationCount, 1);
  EXPECT_EQ(o.startupPauseEnabled, 1);
  EXPECT_EQ(o.startupPauseMs, 500);
  EXPECT_EQ(o.stepPauseEnabled, 0);
  EXPECT_EQ(o.stepPauseMs, 250);
  EXPECT_EQ(o.stopOnError, 1);
  EXPECT_EQ(o.watchdogEnabled, 1);
  EXPECT_EQ(o.watchdogSource, 1);
  EXPECT_EQ(o.captureMode, 2);
  EXPECT_EQ(o.exposureCoefficient, 1675);
  EXPECT_STREQ(o.undefinedValueText.data(), "-99.99");
  EXPECT_EQ(o.forceDataExport, 0);
  EXPECT_EQ(o.watchdogChannel, 7) << "a new program keeps the watchdog's input";
  EXPECT_EQ(ProgTbx_PauseLength(-40), 0) << "a negative pause is no pause, never an endless one";
}

TEST_F(RuntimeTest, IterationsRestartsAndJumpsChooseTheNextStep) {
  // Expected values are zero-based step indexes in the order the executors ran. In the second case
  // 5 steps run in full once, then each later iteration starts at index 2, giving 5 + 3 + 3 = 11
  // entries.
  struct Case {
    const char* what;
    int steps, runMode, iterations, firstOnce;
    std::vector<int> expected;
  } cases[] = {
      {"three pre-determined iterations", 3, 1, 3, 0, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
      {"first two steps only on the first iteration", 5, 1, 3, 2, {0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder outlives a case, so the indexes of the previous run have to go before the next
    // comparison.
    steps.Clear();
    MakeProgram(c.steps, kStepTimer);
    Record(kStepTimer);
    ProgTbx_Options().runMode = c.runMode;
    ProgTbx_Options().iterationCount = c.iterations;
    // A count of 0 in the table means the option is off. When it is on, the count must be below
    // the number of steps, or the run is refused.
    ProgTbx_Options().firstStepsOnceEnabled = c.firstOnce > 0;
    ProgTbx_Options().firstStepsOnceCount = c.firstOnce;
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
    EXPECT_THAT(steps.Indexes(), ElementsAreArray(c.expected));
    EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
    EXPECT_EQ(ProgTbx_GetIterationCount(), 0) << "set back at the end";
  }
}

// Index 2 asks for a jump of -10, which lies before the first step, and the run goes on at index
// 0.
TEST_F(RuntimeTest, AJumpBeforeTheStartGoesToStepOne) {
  MakeProgram(4, kStepTimer);
  ProgTbx_Program().steps[2].kind = kStepJump;
  Record(kStepTimer);
  std::atomic<int> jumps{0};
  ProgTbx_SetExecutorForTest(kStepJump, [&](int index, int* jump) {
    steps.Add(index);
    // Only the first call writes a jump. The second time round *jump is left alone and the run
    // falls through to index 3; a jump on each call would loop forever.
    if (jumps.fetch_add(1) == 0) *jump = -10;
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 0, 1, 2, 3));
}

TEST_F(RuntimeTest, AStepThatReturnsZeroEndsTheRunAsAbortedByUser) {
  MakeProgram(3, kStepTimer);
  ProgTbx_Program().steps[1].kind = kStepDisplayMessage;
  Record(kStepTimer);
  // The executor asks for the end and returns 0 as well, so index 2 is never reached and the
  // status line names the user as the cause.
  ProgTbx_SetExecutorForTest(kStepDisplayMessage, [&](int index, int*) {
    steps.Add(index);
    ProgTbx_EndProgramFromDialog();
    return 0;
  });
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  EXPECT_TRUE(StatusSaid("Program aborted by user."));
}

// A step that asks for the CAD result output and ends the run before any
// drawing gives it: the request goes with the run, whichever way it ends.
TEST_F(RuntimeTest, AResultOutputAskedForAndNotDrawnEndsWithTheRun) {
  for (const bool completes : {true, false}) {
    SCOPED_TRACE(completes ? "the run completes" : "the step stops the run");
    MakeProgram(1, kStepTimer);
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
    // The executor runs on the run thread. The flag is captured by value, so each run keeps the
    // way of ending it was given.
    ProgTbx_SetExecutorForTest(kStepTimer, [completes](int, int*) {
      DXFOverlay_RequestResultOutput();
      if (completes) return 1;
      ProgTbx_EndProgramFromDialog();
      return 0;
    });
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(DXFOverlay_IsResultOutputRequested(), 0);
  }
}

TEST_F(RuntimeTest, RefusedStartsSayWhyAndLeaveTheProgramStopped) {
  // Each case starts from a sound five-step program; arrange then spoils one thing, command tries
  // to start or stop, and text is the whole message expected in the box.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> command;
    const char* text;
  } cases[] = {
      {"no steps", [] { MakeProgram(0, kStepTimer); }, [this] { ProgTbx_RunProgram(main); },
       "There is no program data."},
      {"library still ending a run", [] { NXR_SetTerminateAllCalculationsImmediatelyFlag(1); },
       [this] { ProgTbx_RunProgram(main); }, "The NXR library is busy.\nThe program cannot be run."},
      {"Step with the library busy", [] { NXR_SetTerminateAllCalculationsImmediatelyFlag(1); },
       [this] { ProgTbx_StepCommand(main); }, "The NXR library is busy.\nThe program cannot be run."},
      {"first-iteration count not below the step count",
       [] {
         // The program has 5 steps, so 5 is just too many: a second iteration would have no step
         // left to run.
         ProgTbx_Options().firstStepsOnceEnabled = 1;
         ProgTbx_Options().firstStepsOnceCount = 5;
       },
       [this] { ProgTbx_RunProgram(main); },
       "Program Toolbox Options error:\n\nInvalid number of instructions to\nexecute only on the first iteration."},
      {"jump on error to step 0",
       [] {
         // stopOnError is 1 by default. It is turned off so that the jump setting applies, and the
         // jump then points to step 0, where step numbers start at 1.
         ProgTbx_Options().stopOnError = 0;
         ProgTbx_Options().jumpOnError = 1;
         ProgTbx_Options().errorJumpStep = 0;
       },
       [this] { ProgTbx_RunProgram(main); },
       "The Program Toolbox Option to Jump to a Step on Error is active, but the step number is invalid for this "
       "program. Disable this setting or update the step number."},
      {"Stop while stopped", [] {}, [this] { ProgTbx_StopCommand(main); }, "No program is currently running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is set up and torn down by hand for each case, so that boxes, recorded steps and
    // options from one refusal do not count in the next.
    SetUp();
    MakeProgram(5, kStepTimer);
    Record(kStepTimer);
    // arrange comes after MakeProgram because it changes what that made: the first case replaces
    // the five steps with an empty program.
    c.arrange();
    // The answer is prepared before the command, since the box comes up as a result of it and
    // nobody is there to click.
    plat::test::Answer("messagebox", 1);
    c.command();
    // The result is not asserted, because a refused command need not have started a run. The wait
    // only makes sure that nothing is still going on when the checks below look.
    AwaitEnd();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
    EXPECT_EQ(Boxes()[0].caption, "ERROR!");
    EXPECT_EQ(steps.Count(), 0u);
    EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
    EXPECT_EQ(ProgTbx_ProgramImage(), nullptr);
    // Two of the cases raise this flag. It is lowered here so that a later case is refused for its
    // own reason and not because the library seems busy.
    NXR_SetTerminateAllCalculationsImmediatelyFlag(0);
    TearDown();
  }
  // The loop ends with a TearDown, and the test framework calls TearDown once more after the body,
  // so the fixture is set up again to keep the calls paired.
  SetUp();
}

// A distortion calibration holds the camera and the main image while its
// window is open: Run is refused until it closes.
TEST_F(RuntimeTest, AnOpenDistortionCalibrationRefusesTheRun) {
  MakeProgram(2, kStepTimer);
  Record(kStepTimer);
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  // This answers the question asked when the calibration starts; the refusal further down gets an
  // answer of its own.
  plat::test::Answer("messagebox", plat::kIdYes);
  DistortionCorrection_StartNonUniformCalibration(main);
  ASSERT_EQ(DistortionCorrection_IsNonUniformCalibrationOpen(), 1);
  // Starting the calibration can show boxes too, so the refusal is recognised as one box more than
  // there were before Run.
  const size_t asked = Boxes().size();
  plat::test::Answer("messagebox", 1);
  ProgTbx_RunProgram(main);
  AwaitEnd();
  // The window runs live video, so the box is posted, not waited for.
  ASSERT_TRUE(plat::test::WaitFor([&] { return Boxes().size() == asked + 1; }, 3000, "the refusal"));
  EXPECT_EQ(Boxes().back().text, "You cannot run a program while you are carrying out distortion correction.");
  EXPECT_EQ(steps.Count(), 0u);
  // With the window closed and live video off, the same program runs. The step count going from 0
  // to 2 shows that the refusal leaves nothing behind that blocks a later run.
  DistortionCorrection_CloseNonUniformCalibrationIfOpen();
  if (Session_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  ProgTbx_RunProgram(main);
  AwaitEnd();
  EXPECT_EQ(steps.Count(), 2u);
}

// In customer data-file mode every pass past the last step writes the
// record; the variables tables are greyed while the steps run.
TEST_F(RuntimeTest, EachPassThroughTheEndWritesTheCustomerRecordAndTheTablesAreGreyedMeanwhile) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders; remove_all then clears what an earlier process with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("qnrecord_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "C" / "KELMORIN");
  ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
  Halvard_Settings() = HalvardSettings{};
  Halvard_SetModeForTest(1);
  // A fixed time makes the file name predictable: 5 March 2025, 09:07:03 becomes
  // 03_05_2025_09_07_03 in the path built below.
  plat::LocalTime time;
  time.year = 2025, time.month = 3, time.day = 5, time.hour = 9, time.minute = 7, time.second = 3;
  Halvard_BeginRecordFileAt("SN01", time);
  const fs::path file = root / "C" / "KELMORIN" / "SN01.03_05_2025_09_07_03.A.dat";
  Variables_OpenNumericalWindow(nullptr, main);
  // One cell stands for the whole table: whether it is enabled tells whether the table is greyed.
  plat::Window* cell = plat::test::Control(Variables_GetNumericalWindow(), kVarNumCellFirst);

  MakeProgram(2, kStepTimer);
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 2;
  // The run thread fills this and the test reads it only after AwaitEnd, so it needs no lock.
  std::vector<std::string> seen;  // the record file as step 1 finds it
  std::atomic<int> greyed{1};
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    // The table may be greyed a little after the step has begun, so the step polls for up to 30
    // seconds. Only if the cell is still enabled after that does greyed drop to 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::test::IsEnabled(cell) && std::chrono::steady_clock::now() < deadline) plat::Sleep(5);
    if (plat::test::IsEnabled(cell)) greyed = 0;
    // The file is read before this pass adds its own field, so it shows what the passes before it
    // wrote. A file that does not exist yet reads as an empty string, just like an empty one.
    if (index == 0) {
      std::ifstream in(file, std::ios::binary);
      seen.push_back(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    Halvard_AppendField(index == 0 ? "1234ABC" : "ERR");
    return 1;
  });
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  // The mode is not part of the program options, so it is switched back here, before the checks,
  // to keep later tests out of customer data-file mode.
  Halvard_SetModeForTest(0);
  EXPECT_EQ(greyed.load(), 1);
  // The table can be enabled again slightly after the run has ended, so this waits instead of
  // checking once.
  EXPECT_TRUE(plat::test::WaitFor([&] { return plat::test::IsEnabled(cell); }, 30000, "the table enabled again"));
  const std::string first = "KELMORIN,Version 17.06(r),21/May./2025,SN01,1234ABC,ERR";
  // The first pass finds nothing and the second finds one finished record with its newline. At the
  // end both passes share a single line: the newline now follows the second pair of fields, not
  // the first.
  EXPECT_EQ(seen, (std::vector<std::string>{"", first + "\n"}));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            first + ",1234ABC,ERR\n");
  plat::DestroyWindow(Variables_GetNumericalWindow());
  fs::remove_all(root);
}

TEST_F(RuntimeTest, RunWhileRunningDoesNothing) {
  MakeProgram(2, kStepTimer);
  std::atomic<int> release{0};
  // The step does not return while the run state is anything but stopped, so the second Run below
  // is certain to meet a running program, and only the Stop command lets the step go.
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    steps.Add(index);
    while (!release.load() && ProgTbx_GetRunState() != kRunStopped) plat::Sleep(1);
    return 1;
  });
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(plat::test::WaitFor([&] { return steps.Count() == 1; }, 5000));
  ProgTbx_RunProgram(main);
  // Unlike the refused starts, a Run during a run is ignored without a message.
  EXPECT_TRUE(Boxes().empty());
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_TRUE(StatusSaid("Program stopped by user."));
  // The stop raised the terminate flag; the run's end lowered it again.
  int status = 0;
  EXPECT_EQ(NXR_GetTerminateAllCalculationsImmediatelyFlag(&status), 0);
}

TEST_F(RuntimeTest, StepRunsOneStepPerRequest) {
  MakeProgram(5, kStepTimer);
  Record(kStepTimer);
  for (size_t n = 1; n <= 3; ++n) {
    ProgTbx_StepCommand(main);
    // currentStep counts from 1 and moves on once a step is done: after the first request it is 2
    // with one step recorded. Waiting for it, not for the recorder, means the step is over when
    // the count is checked.
    ASSERT_TRUE(plat::test::WaitFor([&] { return ProgTbx_Program().currentStep == static_cast<int>(n) + 1; }, 5000));
    EXPECT_EQ(steps.Count(), n);
    // Between requests the run does not end or pause; it stays in the running state and waits for
    // the next Step.
    EXPECT_EQ(ProgTbx_GetRunState(), kRunRunning);
  }
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2));
}

TEST_F(RuntimeTest, RunToRunsUpToTheTargetAndWaitsOnIt) {
  MakeProgram(6, kStepTimer);
  Record(kStepTimer);
  plat::test::OnDialog(kRunToDialog, [](plat::Window* dialog) {
    plat::test::Type(plat::test::Control(dialog, kRunToLine), "4");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ProgTbx_RunToCommand(main);
  // Both conditions are needed: Run to is also inactive before it starts, and only a living run
  // thread shows that the run reached its target and is waiting there.
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbx_IsRunToActive() == 0 && ProgTbx_IsRunThreadAlive(); }, 5000));
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2));
  EXPECT_EQ(ProgTbx_Program().currentStep, 4);
  EXPECT_EQ(ProgTbx_GetRunToStep(), 4);
  // A Step from the waiting position executes the target itself, index 3, and does not start over.
  ProgTbx_StepCommand(main);
  ASSERT_TRUE(plat::test::WaitFor([&] { return steps.Count() == 4; }, 5000));
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 3));
}

TEST_F(RuntimeTest, RunToRefusesALineOutsideTheProgram) {
  // The check returns the message to show, or an empty string for a valid line. Both ends are
  // included: with 12 steps, 1 to 12 pass, while 0 and 13 are refused.
  EXPECT_EQ(ProgTbx_CheckRunToLine(13, 12), "The line # must be greater or equal to 1\nand less than or equal to 12");
  EXPECT_EQ(ProgTbx_CheckRunToLine(0, 12).empty(), false);
  EXPECT_EQ(ProgTbx_CheckRunToLine(12, 12), "");
  MakeProgram(12, kStepTimer);
  // The stored target of 20 lies beyond the 12 steps. The dialog offers 12 in its place but leaves
  // the stored value at 20.
  ProgTbx_SetRunToStep(20);
  std::string shown;
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kRunToDialog, [&](plat::Window* dialog) {
    shown = plat::test::Text(plat::test::Control(dialog, kRunToLine));
    plat::test::Type(plat::test::Control(dialog, kRunToLine), "13");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowRunToDialog(main), 0);
  EXPECT_EQ(shown, "12");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The line # must be greater or equal to 1\nand less than or equal to 12");
  EXPECT_EQ(ProgTbx_GetRunToStep(), 20) << "a refused or cancelled dialog keeps the target";
}

// A step paused the run: the run thread has chosen step `next` and waits.
bool AwaitPauseWait(int next) {
  // The paused state alone is not enough, because it is set from inside the executor while the
  // step is still running. Only when currentStep, counted from 1, has reached next has the thread
  // left that step.
  return plat::test::WaitFor(
      [next] { return ProgTbx_GetRunState() == kRunPaused && ProgTbx_Program().currentStep == next; }, 5000,
      "the run thread to wait in its pause");
}

TEST_F(RuntimeTest, PauseKeepsTheImageAndResumeRestoresIt) {
  MakeProgram(3, kStepTimer);
  std::atomic<int> paused{0};
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    steps.Add(index);
    // Only the first call pauses. The exchange makes the check and the mark one operation, so the
    // step cannot pause the run a second time.
    if (index == 0 && paused.exchange(1) == 0) {
      // The second argument gives the reason and with it the status text: 6 reports a pause by the
      // user, 3 in the tests below one by Program Toolbox, and 0 resumes.
      ProgTbx_PauseResumeProgram(nullptr, 6);
    }
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  // The address is kept only to be compared after the run, and is never read through, since the
  // resume puts another buffer in its place.
  ImageBuffer* atPause = App_CurrentImage();
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitPauseWait(2));
  EXPECT_TRUE(StatusSaid("Program paused by User"));
  EXPECT_EQ(ProgTbx_HasPauseImageForTest(), 1);
  // The run thread waits: step 2 is chosen but not executed.
  EXPECT_THAT(steps.Indexes(), ElementsAre(0));
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2));
  EXPECT_NE(App_CurrentImage(), atPause) << "the copy taken at the pause became the main image";
  EXPECT_EQ(ProgTbx_HasPauseImageForTest(), 0);
}

TEST_F(RuntimeTest, APausedWaitStepRunsAgainAndStopWhilePausedFreesTheCopy) {
  MakeProgram(3, kStepTimer);
  ProgTbx_Program().steps[1].kind = kStepWait;
  Record(kStepTimer);
  std::atomic<int> waits{0};
  ProgTbx_SetExecutorForTest(kStepWait, [&](int index, int*) {
    steps.Add(index);
    // Only the first call pauses, so the repeat after the resume goes through and the run can
    // finish.
    if (waits.fetch_add(1) == 0) ProgTbx_PauseResumeProgram(nullptr, 3);
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  // The thread has already chosen step 3, index 2, yet the resume goes back to the Wait step at
  // index 1. That is why index 1 is recorded twice, while a timer step that pauses is not
  // repeated.
  ASSERT_TRUE(AwaitPauseWait(3));
  EXPECT_TRUE(StatusSaid("Program paused by Program Toolbox"));
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 1, 2));

  steps.Clear();
  // The counter must go back to 0, or the Wait step of the second run would not pause.
  waits = 0;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitPauseWait(3));
  ASSERT_EQ(ProgTbx_HasPauseImageForTest(), 1);
  ProgTbx_StopCommand(main);
  // Checked before AwaitEnd on purpose: the Stop command itself has to free the copy, without
  // leaving it to the end of the run.
  EXPECT_EQ(ProgTbx_HasPauseImageForTest(), 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
}

// A pause after the last step holds the run like any other: a Wait step
// paused there runs again on resume, and an emergency stop meanwhile ends
// the run with nothing left to resume.
TEST_F(RuntimeTest, APauseAfterTheLastStepHoldsTheRunUntilResumedOrAborted) {
  MakeProgram(2, kStepTimer);
  ProgTbx_Program().steps[1].kind = kStepWait;
  Record(kStepTimer);
  std::atomic<int> waits{0};
  ProgTbx_SetExecutorForTest(kStepWait, [&](int index, int*) {
    steps.Add(index);
    if (waits.fetch_add(1) == 0) ProgTbx_PauseResumeProgram(nullptr, 3);
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  // With two steps, the step after the last one is step 1 again, so a pause in index 1 is seen
  // waiting with currentStep at 1.
  ASSERT_TRUE(AwaitPauseWait(1));
  EXPECT_EQ(ProgTbx_IsRunThreadAlive(), 1);
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 1));

  steps.Clear();
  waits = 0;
  // The default watchdog source is the motion controller, which trips only when there are drives
  // to report the button; the fake ones take that part.
  MotionControl_SetFakeDrivesForTest(1);
  // The window is created so that the caption of its Pause button can be followed: Resume during
  // the pause, and Pause again once the abort has ended the run.
  ProgTbx_CreateWindow(main);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitPauseWait(1));
  plat::Window* pause = plat::test::Control(ProgTbx_Window(), kTbxPause);
  EXPECT_EQ(plat::test::Text(pause), "Resume");
  MotionControl_SetEmergencyStopForTest(1);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(ProgTbx_IsAbortRequested(), 1);
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  EXPECT_EQ(plat::test::Text(pause), "Pause");
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  ProgTbx_CloseWindow();
  // The simulated button is released again, so that it does not stay pressed for the tests that
  // follow.
  MotionControl_SetEmergencyStopForTest(0);
}

TEST_F(RuntimeTest, CompletedMeasurementsReleaseAPausedRun) {
  MakeProgram(2, kStepTimer);
  std::atomic<int> paused{0};
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    steps.Add(index);
    if (paused.exchange(1) == 0) ProgTbx_PauseResumeProgram(nullptr, 3);
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  // This waits only for the paused state, so the release request may come before the run thread
  // has reached its wait. The request has to take effect in either case.
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbx_GetRunState() == kRunPaused; }, 5000));
  ProgTbx_SetPauseReleaseRequest(1);  // as measurement mode does when the step's measurements are done
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  EXPECT_TRUE(StatusSaid("Program resumed by Completed Mesaurement Conditions"));
}

TEST_F(RuntimeTest, TheEmergencyStopOnAnInputRefusesTheRun) {
  MakeProgram(3, kStepTimer);
  Record(kStepTimer);
  ProgTbxOptions& o = ProgTbx_Options();
  // Source 0 reads a digital input, here channel 3, and level 0 means that a low input counts as
  // pressed: input 1 gives no signal, input 0 does.
  o.watchdogSource = 0;
  o.watchdogChannel = 3;
  o.watchdogLevel = 0;
  DigitalIO_SetInputForTest(3, 1);
  EXPECT_EQ(ProgTbx_CheckWatchdogSignal(), 0) << "input high: released";
  DigitalIO_SetInputForTest(3, 0);
  // The input is already low here, so the 0 from the check can come only from the watchdog being
  // off.
  o.watchdogEnabled = 0;
  EXPECT_EQ(ProgTbx_CheckWatchdogSignal(), 0) << "the watchdog off never trips";
  o.watchdogEnabled = 1;
  plat::test::Answer("messagebox", 1);
  // There is no wait for an end: the refusal and its box are complete when the call returns.
  ProgTbx_RunProgram(main);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The EMERGENCY STOP button is pressed.\nThe program cannot be run.");
  EXPECT_TRUE(StatusSaid("EMERGENCY STOP Button Pressed! Channel 3 = LOW"));
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  EXPECT_EQ(steps.Count(), 0u);
}

TEST_F(RuntimeTest, TheEmergencyStopDuringAStepEndsTheRunAndStopsAllMotion) {
  MakeProgram(4, kStepTimer);
  // A motion stop at the normal end of the run would add to the count checked below, so it is
  // switched off; only the start and the abort may contribute.
  ProgTbx_Options().stopMotionAtEnd = 0;
  ProgTbx_Options().runMode = 2;
  MotionControl_SetFakeDrivesForTest(1);
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    steps.Add(index);
    if (index == 1) {
      // Pressed during the step, which lasts until the poll thread has read it.
      MotionControl_SetEmergencyStopForTest(1);
      // The count is taken after the button is pressed, so any later read has seen it pressed. The
      // step returns once the count changes, or after about 5 seconds, and indexes 2 and 3 must
      // not run.
      const int reads = MotionControl_EmergencyStopReadsForTest();
      for (int ms = 0; ms < 5000 && MotionControl_EmergencyStopReadsForTest() == reads; ++ms) plat::Sleep(1);
    }
    return 1;
  });
  const int stopsBefore = MotionControl_StopAllRequestCount();
  ProgTbx_RunProgram(main);  // the Run command stops all motion once itself
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  EXPECT_EQ(MotionControl_StopAllRequestCount() - stopsBefore, 2) << "once at the start, once for the abort";
  EXPECT_EQ(ProgTbx_IsAbortRequested(), 1);
  EXPECT_EQ(ProgTbx_IsWatchdogPolling(), 0);
}

TEST_F(RuntimeTest, ThePollThreadLivesOnlyDuringARun) {
  MakeProgram(1, kStepTimer);
  ProgTbx_Options().runMode = 1;
  MotionControl_SetFakeDrivesForTest(1);
  std::atomic<int> sawPolling{0};
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int, int*) {
    sawPolling.fetch_add(ProgTbx_IsWatchdogPolling());
    return 1;
  });
  // The run is repeated 200 times to catch a poll thread that starts too late or outlives its run.
  // Each run has one step, which adds 1 if it sees polling, so the sum must be exactly 200.
  for (int run = 0; run < 200; ++run) {
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
    // Checked straight after AwaitEnd without waiting: the poll thread must be gone by the time
    // the run counts as ended.
    ASSERT_EQ(ProgTbx_IsWatchdogPolling(), 0) << "run " << run;
  }
  EXPECT_EQ(sawPolling.load(), 200);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(RuntimeTest, WithoutTheDrivesTheMotionControllerSourceNeverTrips) {
  MakeProgram(2, kStepTimer);
  Record(kStepTimer);
  ProgTbx_Options().runMode = 1;
  MotionControl_SetEmergencyStopForTest(1);  // pressed, but no drives report it
  // Source 1 is left at its default and no fake drives are set, so the pressed button gives no
  // signal, the run completes both steps, and no polling is left afterwards.
  EXPECT_EQ(ProgTbx_CheckWatchdogSignal(), 0);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  EXPECT_EQ(ProgTbx_IsWatchdogPolling(), 0);
}

}  // namespace
}  // namespace app
