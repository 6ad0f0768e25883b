// The steps that hold a run: Wait / Operator Input (delays, the operator's
// answers, inputs, result variables, the emergency stop), Pause Program and
// Display Message.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "datagroups/data_pack.h"
#include "flow_steps_fixture.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/wait.h"
#include "io/digital_io.h"
#include "measure/measure.h"
#include "runtime/ids.h"
#include "runtime/step_module.h"
#include "runtime/toolbox_window.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;

// Holds a run in its Wait, Pause and Display Message steps and checks what lets it go on or ends
// it. The run has its own thread while the test plays the operator: dialog scripts and box answers
// are registered before the run needs them, Run goes to the end in one call, and Start leaves the
// test free to pause, change inputs or move the clock until AwaitEnd. Mostly the step under test
// has index 0 and a plain step follows at index 1, so an entry in steps shows that the run got
// past the hold.
constexpr int kPlain = kStepSelectCamera;

class WaitTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    // Groups: 1 numerical, 2 strings, 3 pass/fail.
    DataGroupTable* table = OnlyAWidthsGroup();
    // Step settings number the groups from 1, the DataPack calls from 0, so this second group is
    // index 1 there.
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "names", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "verdicts", kKindPassFail, 0, 0, 1, 0, 0, 0, nullptr), kDpOk);
    MakeProgram(2, kPlain);
    Record(kPlain);
    Wait().message = "Serial?";
    Variables_ClearStringVariables();
  }
  // Step writes the kind on each call, so the first use in SetUp is what turns step 0 into a Wait
  // step.
  static StepWaitSettings& Wait() { return Step(0, kStepWait).settings.wait; }
  static int Count(int group) {
    int count = -1;
    DataPack_GetValueCount(DataPack_GetTable(), group - 1, &count);
    return count;
  }
  // Answers the text dialog with `typed`, then runs to the end.
  void Answer(const std::string& typed, bool again) {
    plat::test::OnDialog(kWaitForUserDialog, [typed](plat::Window* d) {
      EXPECT_EQ(plat::test::Text(Control(d, kWaitAskText)), "Serial?");
      plat::test::Type(Control(d, kWaitAnswer), typed);
      plat::test::Click(Control(d, plat::kIdOk));
    });
    if (again) RunAgain();
    else Run();
  }
};

// Keeping only letters and digits, with upper case, turns "a-b 1" into AB1. Refusing blanks also
// trims the ends but not the middle, so "  x y " gives "x y". With no option on, blanks stay. An
// answer is cut to 49 characters.
TEST_F(WaitTest, TextAnswersAreCleanedAsTheOptionsSay) {
  struct Case {
    int alnum, noBlank, upper;
    std::string typed, answer;
  };
  bool again = false;
  for (const Case& c : std::vector<Case>{{1, 0, 0, ".,; ", ""},
                                         {1, 0, 1, "a-b 1", "AB1"},
                                         {0, 0, 0, " ab ", " ab "},
                                         {0, 1, 0, "  x y ", "x y"},
                                         {0, 0, 0, std::string(60, 'z'), std::string(49, 'z')}}) {
    Wait() = StepWaitSettings{};
    Wait().waitModeSelector = kWaitForUser;
    Wait().message = "Serial?";
    Wait().userInputKeepOnlyAlphanumericCharacters = c.alnum;
    Wait().doNotAllowBlankInput = c.noBlank;
    Wait().convertUpperCase = c.upper;
    Wait().saveUserInputStringVariable = 1;
    Wait().stringVariableNumber = 4;
    Answer(c.typed, again);
    again = true;
    EXPECT_EQ(DataFileLines().back(), c.answer) << c.typed;
    EXPECT_EQ(StringVariables_Get(4), Utf8ToUtf16(c.answer));
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(steps.Count(), 5u);
}

// The filter drops all of ".,; ", and what is left counts as blank, so OK is refused and the
// dialog stays open. Cancel then ends the run before anything is stored.
TEST_F(WaitTest, ABlankAnswerIsRefusedAndCancelEndsTheRunKeepingTheVariable) {
  Wait().waitModeSelector = kWaitForUser;
  Wait().userInputKeepOnlyAlphanumericCharacters = 1;
  Wait().doNotAllowBlankInput = 1;
  Wait().saveUserInputStringVariable = 1;
  Wait().stringVariableNumber = 2;
  Variables_SetStringVariable(2, "old");
  plat::test::Answer("messagebox", 1);
  bool stayed = false;
  plat::test::OnDialog(kWaitForUserDialog, [&](plat::Window* d) {
    plat::test::Type(Control(d, kWaitAnswer), ".,; ");
    plat::test::Click(Control(d, plat::kIdOk));
    stayed = plat::IsWindow(d);
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  Run();
  EXPECT_TRUE(stayed);
  EXPECT_THAT(BoxTexts(), ElementsAre("Empty user input is not permitted."));
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(StringVariables_Get(2), u"old");
  EXPECT_EQ(steps.Count(), 0u);
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
}

// waitSetting1 switches the sending on and waitSetting2 is the group's number. Group 2 takes the
// text; group 1 is numerical and gets nothing, yet the data file has the answer either way.
TEST_F(WaitTest, AnswersGoToGroupsOfTheirKindOnly) {
  Wait().waitModeSelector = kWaitForUser;
  Wait().waitSetting1 = 1;
  Wait().waitSetting2 = 2;  // strings
  Answer("lot 7", false);
  std::string text;
  EXPECT_EQ(DataPack_GetLastString(DataPack_GetTable(), 1, &text), kDpOk);
  EXPECT_EQ(text, "lot 7");
  Wait().waitSetting2 = 1;  // numerical: refused without a word
  Answer("lot 8", true);
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(DataFileLines().back(), "lot 8");
  Wait().stringVariableNumber = 21;  // from a file: reported after the answer is recorded
  Wait().saveUserInputStringVariable = 1;
  plat::test::Answer("messagebox", 1);
  Answer("lot 9", true);
  EXPECT_EQ(DataFileLines().back(), "lot 9");
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid String Variable number"));
}

// A group number with no group behind it is reported in a box, unlike a group of the wrong kind,
// which is passed over silently. The data file gets its line in both cases.
TEST_F(WaitTest, AnAnswerSentToAMissingGroupIsSaid) {
  Wait().waitModeSelector = kWaitForUser;
  Wait().waitSetting1 = 1;
  Wait().waitSetting2 = 7;  // three groups exist
  plat::test::Answer("messagebox", 1);
  Answer("lot 10", false);
  EXPECT_EQ(DataFileLines().back(), "lot 10");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("The answer could not be added to data group #7."), std::string::npos)
      << BoxTexts()[0];
}

// The verdict dialog opens with Fail chosen, so OK alone records FAIL and 0; a click on Pass first
// gives PASS and 1. Saving to a string variable is on throughout, and variable 1 stays empty.
TEST_F(WaitTest, VerdictsAreFailUntilPassIsChosenAndGoToPassFailGroups) {
  Wait().waitModeSelector = kWaitForUser;
  Wait().requirePassFailResult = 1;
  Wait().waitSetting1 = 1;
  Wait().waitSetting2 = 3;
  Wait().saveUserInputStringVariable = 1;
  plat::test::OnDialog(kWaitForVerdictDialog, [](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kWaitFail)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  Run();
  EXPECT_EQ(DataFileLines().back(), "User Pass/Fail input: FAIL");
  int verdict = -1;
  EXPECT_EQ(DataPack_GetLastPassFail(DataPack_GetTable(), 2, &verdict), kDpOk);
  EXPECT_EQ(verdict, 0);
  plat::test::OnDialog(kWaitForVerdictDialog, [](plat::Window* d) {
    plat::test::Click(Control(d, kWaitPass));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  RunAgain();
  EXPECT_EQ(DataFileLines().back(), "User Pass/Fail input: PASS");
  EXPECT_EQ(DataPack_GetLastPassFail(DataPack_GetTable(), 2, &verdict), kDpOk);
  EXPECT_EQ(verdict, 1);
  EXPECT_EQ(StringVariables_Get(1), u"");  // a verdict is no text for a variable
  EXPECT_EQ(steps.Count(), 2u);
  // Escape ends the run.
  plat::test::OnDialog(kWaitForVerdictDialog, [](plat::Window* d) { plat::test::Key(d, 0x1B); });
  RunAgain();
  EXPECT_EQ(steps.Count(), 2u);
  // The dialog belongs to another thread than the run and may still be closing when the run has
  // ended.
  EXPECT_TRUE(plat::test::WaitFor([] { return ProgTbxStep_IsWaitForUserDialogOpen() == 0; }, 5000, "the dialog"));
}

TEST_F(WaitTest, InputAndVariableWaitsEndOnTheirCondition) {
  Wait().waitModeSelector = kWaitForInput;
  Wait().waitInputChannel = 3;
  Wait().waitInputLevel = 1;
  Start();
  plat::Sleep(50);
  EXPECT_EQ(steps.Count(), 0u);
  DigitalIO_SetInputForTest(3, 1);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));

  Wait().waitModeSelector = kWaitForVariable;
  Wait().waitResultVariableVariableNumber = 7;
  Wait().waitResultVariableVariableValue = 0;
  // Variable 7 must differ from the awaited 0 before the run starts, or the wait would be over at
  // once.
  ProgTbx_SetResultVariable(1, 7, 1);
  Start();
  plat::Sleep(50);
  EXPECT_EQ(steps.Count(), 1u);
  ProgTbx_SetResultVariable(1, 7, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(steps.Count(), 2u);
}

// Input 5 at level 1 is the emergency stop. It is raised after the run has had time to enter its
// wait; for the operator's dialog the script raises it, since the dialog is then known to be open.
TEST_F(WaitTest, TheEmergencyStopEndsEveryWait) {
  ProgTbx_Options().watchdogEnabled = 1;
  ProgTbx_Options().watchdogSource = 0;
  ProgTbx_Options().watchdogChannel = 5;
  ProgTbx_Options().watchdogLevel = 1;
  for (int mode : {kWaitForDelay, kWaitForUser, kWaitForInput, kWaitForVariable}) {
    // Back to 0 before each run: the level left by the last case would stop the next one at its
    // start.
    DigitalIO_SetInputForTest(5, 0);
    Wait().waitModeSelector = mode;
    Wait().waitDelayMs = 600000;
    Wait().waitInputChannel = 3;
    Wait().waitResultVariableVariableNumber = 9;
    ProgTbx_SetResultVariable(1, 9, 0);
    // The operator's dialog is left open: the stop closes it.
    if (mode == kWaitForUser)
      plat::test::OnDialog(kWaitForUserDialog, [](plat::Window*) { DigitalIO_SetInputForTest(5, 1); });
    Start();
    if (mode != kWaitForUser) {
      plat::Sleep(20);
      DigitalIO_SetInputForTest(5, 1);
    }
    ASSERT_TRUE(AwaitEnd()) << mode;
    EXPECT_EQ(steps.Count(), 0u) << mode;
    EXPECT_EQ(ProgTbxStep_IsWaitForUserDialogOpen(), 0);
  }
}

// The time FakeTicks gives the delay, in milliseconds. It moves only when a test sets it, and the
// run thread reads it, hence the atomic.
std::atomic<uint64_t> gTicks{0};
// Reads so far. A growing count tells a test that the delay is running and has seen the time it
// set.
std::atomic<int> gTickReads{0};
// The read that holds the run thread inside its look at the clock until
// released (0: none).
std::atomic<int> gHoldAtRead{0};
std::atomic<bool> gHeld{false};
std::atomic<bool> gReleased{false};
// The first read after a zeroed count is number 1, so a gHoldAtRead of 0 matches none. gTicks is
// loaded after the hold, so the held read returns the time set in the meantime, not the time at
// which it began.
uint64_t FakeTicks() {
  const int read = gTickReads.fetch_add(1) + 1;
  if (read == gHoldAtRead.load()) {
    gHeld.store(true);
    while (!gReleased.load()) std::this_thread::yield();
  }
  return gTicks.load();
}

// The clock stands at 1000 at the pause and the resume. Counting the 2000 ms anew from there ends
// the delay at 3000; counting on from 0 would end it at 2000. So 2999 must hold and 3000 must
// release.
TEST_F(WaitTest, APausedDelayStartsAgainInFullOnResume) {
  ProgTbxStep_SetTickSourceForTest(&FakeTicks);
  gTicks.store(0);
  Wait().waitModeSelector = kWaitForDelay;
  Wait().waitDelayMs = 2000;
  Start();
  ASSERT_TRUE(plat::test::WaitFor([] { return gTickReads.load() > 2; }, 5000, "the delay"));
  gTicks.store(1000);
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitState(kRunPaused));
  // Reads well beyond this number belong to the new delay. The clock may move only after them, or
  // the new delay could take its start from a later time.
  const int reads = gTickReads.load();
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(plat::test::WaitFor([reads] { return gTickReads.load() > reads + 2; }, 5000, "the delay again"));
  gTicks.store(2999);
  plat::Sleep(30);
  EXPECT_EQ(steps.Count(), 0u);
  gTicks.store(3000);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
  ProgTbxStep_SetTickSourceForTest(nullptr);
}

// The operator pauses and resumes while the delay is between two looks at
// the run state: the delay never saw the pause, and still starts again.
TEST_F(WaitTest, APauseTheDelayDidNotSeeStillStartsItAgainOnResume) {
  ProgTbxStep_SetTickSourceForTest(&FakeTicks);
  gTicks.store(0);
  gTickReads.store(0);
  gHeld.store(false);
  gReleased.store(false);
  gHoldAtRead.store(3);
  Wait().waitModeSelector = kWaitForDelay;
  Wait().waitDelayMs = 2000;
  Start();
  ASSERT_TRUE(plat::test::WaitFor([] { return gHeld.load(); }, 5000, "the held look"));
  gTicks.store(1000);
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitState(kRunPaused));
  ProgTbx_PauseResumeProgram(nullptr, 0);
  // Paused and running again while the run thread is still held: it has had no chance to see the
  // pause. Releasing it any sooner could let it see the paused state.
  ASSERT_EQ(ProgTbx_GetRunState(), kRunRunning);
  gReleased.store(true);
  ASSERT_TRUE(plat::test::WaitFor([] { return gTickReads.load() > 6; }, 5000, "the delay again"));
  // The first delay would have ended here.
  gTicks.store(2999);
  plat::Sleep(30);
  EXPECT_EQ(steps.Count(), 0u);
  gTicks.store(3000);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
  ProgTbxStep_SetTickSourceForTest(nullptr);
  gHoldAtRead.store(0);
}

// A pause takes the question away and a resume puts it afresh. The closing is waited for before
// the second script is registered, so that the script meets the new dialog.
TEST_F(WaitTest, APauseClosesTheOperatorsDialogAndResumeAsksAgain) {
  Wait().waitModeSelector = kWaitForUser;
  plat::test::OnDialog(kWaitForUserDialog, [](plat::Window*) { ProgTbx_PauseResumeProgram(nullptr, 0); });
  Start();
  ASSERT_TRUE(AwaitState(kRunPaused));
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbxStep_IsWaitForUserDialogOpen() == 0; }, 5000, "the close"));
  plat::test::OnDialog(kWaitForUserDialog, [](plat::Window* d) {
    plat::test::Type(Control(d, kWaitAnswer), "again");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(DataFileLines().back(), "again");
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
}

// ---- Pause Program ----------------------------------------------------------------

class PauseTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    MakeProgram(2, kPlain);
    Record(kPlain);
    Step(0, kStepPauseProgram).settings.pause = StepPauseSettings{};
  }
  // Unlike Wait(), this leaves the step's kind alone; SetUp or MakeProgram has already made it a
  // Pause step.
  static StepPauseSettings& Pause() { return ProgTbx_Program().steps[0].settings.pause; }
  static float Numerical(int n) {
    float value = -1;
    int real = 0, decimals = 0;
    NumericalVariables_Get(n, &value, &real, &decimals);
    return value;
  }
};

// No skips the step's own message as well: displayMessage is on, yet the question is the only box.
TEST_F(PauseTest, ANoToTheQuestionGoesOnWithoutPausing) {
  Pause().allowUserIndicateWhetherPause = 1;
  Pause().displayMessage = 1;
  Pause().message = "Measure now";
  plat::test::Answer("messagebox", plat::kIdNo);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Do you want to pause the program?"));
  EXPECT_EQ(Boxes()[0].caption, "Confirm");
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
}

// The step asks for two measurements (pauseSetting1) and numbers them in variable 5
// (pauseSetting2). The variable holds the number of the measurement about to be made: 1 at the
// pause, then 2 and 3 as they finish. The count alone does not resume the run here; the release
// request does.
TEST_F(PauseTest, CompletedMeasurementsAreNumberedAndTheReleaseResumes) {
  Pause().automaticallyResumeAfterUserDefinedTime = 1;
  Pause().pauseSetting1 = 2;
  Pause().displayMessageBeforePausing = 1;
  Pause().pauseSetting2 = 5;
  Pause().activateCurrentManualMeasurementImmediatelyPause = 1;
  Variables_ClearNumericalVariables();
  Start();
  ASSERT_TRUE(AwaitState(kRunPaused));
  // The step numbers the first measurement and starts it once it has paused.
  ASSERT_TRUE(plat::test::WaitFor(
      [] { return StatusSaid("Program Toolbox - Pause Operation activated Manual Measurement"); }, 5000,
      "the measurement"));
  EXPECT_EQ(Numerical(5), 1.0f);
  Measure_CountFinishedMeasurement();
  EXPECT_EQ(Numerical(5), 2.0f);
  Measure_CountFinishedMeasurement();
  EXPECT_EQ(Numerical(5), 3.0f);
  EXPECT_EQ(steps.Count(), 0u);
  // What measurement mode asks for once the count is reached.
  ProgTbx_SetPauseReleaseRequest(1);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
}

// A peer's STOP reaches the station while it asks (a box holds the
// toolbox's own Stop): the question ends as its No would, the run ends, and
// the next Run is not refused as busy.
TEST_F(PauseTest, AStopEndsTheQuestionOrMessageAndTheNextRunStarts) {
  for (const bool question : {true, false}) {
    SCOPED_TRACE(question ? "the question" : "the message");
    Pause() = StepPauseSettings{};
    Pause().allowUserIndicateWhetherPause = question ? 1 : 0;
    Pause().displayMessage = question ? 0 : 1;
    Pause().message = "Measure now";
    steps.Clear();
    // Boxes pile up over both passes: the first waits for box 1, its later run adds box 2, and the
    // second waits for box 3.
    const size_t asked = Boxes().size() + 1;
    // Watches from its own thread for the new box and then stops the run; it is joined before the
    // next pass sets up another.
    StopWhen([asked] { return Boxes().size() == asked; });
    Start();
    ASSERT_TRUE(AwaitEnd());
    stopper.join();
    EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
    EXPECT_TRUE(StatusSaid("Program stopped by user."));
    EXPECT_EQ(ProgTbx_HasPauseImageForTest(), 0) << "it never paused";
    EXPECT_THAT(steps.Indexes(), IsEmpty());

    Pause().allowUserIndicateWhetherPause = 1;
    Pause().displayMessage = 0;
    plat::test::Answer("messagebox", plat::kIdNo);
    Run();
    ASSERT_EQ(Boxes().size(), asked + 1);
    EXPECT_EQ(Boxes().back().text, "Do you want to pause the program?") << "not refused as busy";
    EXPECT_THAT(steps.Indexes(), ElementsAre(1));
  }
}

// The Pause step as the program's last step holds the run like any other:
// the toolbox offers Resume, and measurement mode, as the step asks,
// numbers two measurements and then releases it; only then does the run
// end, and the buttons with it.
TEST_F(PauseTest, AtTheEndItHoldsTheRunUntilMeasurementModeReleasesIt) {
  MakeProgram(1, kStepPauseProgram);
  Pause() = StepPauseSettings{};
  Pause().automaticallyResumeAfterUserDefinedTime = 1;
  Pause().pauseSetting1 = 2;
  Pause().displayMessageBeforePausing = 1;
  Pause().pauseSetting2 = 5;
  Variables_ClearNumericalVariables();
  Measure_InitDefaultSettings();
  ProgTbx_CreateWindow(main);
  plat::Window* pause = Control(ProgTbx_Window(), kTbxPause);
  Start();
  ASSERT_TRUE(AwaitState(kRunPaused));
  ASSERT_TRUE(plat::test::WaitFor([] { return Numerical(5) == 1.0f; }, 5000, "the first measurement's number"));
  // Past its last step, the run waits in its pause.
  EXPECT_EQ(ProgTbx_IsRunThreadAlive(), 1);
  EXPECT_EQ(plat::test::Text(pause), "Resume");
  EXPECT_TRUE(plat::test::IsEnabled(pause));
  auto measure = [] {
    Measure_Start();
    for (float x : {0.0f, 5.0f}) {
      Measure_SetPoint(Measure_GetPointCount(), {x, 0.0f});
      Measure_ProcessClick();
    }
  };
  measure();
  // One of two is done: the number has moved on to 2, but the run stays paused.
  EXPECT_EQ(Numerical(5), 2.0f);
  EXPECT_EQ(ProgTbx_GetRunState(), kRunPaused);
  measure();
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(Numerical(5), 3.0f);
  EXPECT_TRUE(StatusSaid("Program resumed by Completed Mesaurement Conditions"));
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  EXPECT_EQ(plat::test::Text(pause), "Pause");
  EXPECT_TRUE(plat::test::IsEnabled(Control(ProgTbx_Window(), kTbxRun)));
  ProgTbx_CloseWindow();
}

// Called directly with no run going, the step asks nothing, although its question is switched on.
TEST_F(PauseTest, OutsideARunNothingHappens) {
  Pause().allowUserIndicateWhetherPause = 1;
  ProgTbxStep_ExecutePause(0);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
}

// ---- Display Message ----------------------------------------------------------------

class MessageTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    MakeProgram(2, kPlain);
    Record(kPlain);
    Step(0, kStepDisplayMessage).settings.message.text = "Turn the part";
  }
};

// The list still has one entry after the second run: Cancel ended it before the plain step.
TEST_F(MessageTest, OkGoesOnAndCancelAbortsTheRun) {
  plat::test::OnDialog(kMessageRuntimeDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::GetWindowText(d), "Message:");
    EXPECT_EQ(plat::test::Text(Control(d, kMessageShown)), "Turn the part");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  Run();
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
  plat::test::OnDialog(kMessageRuntimeDialog, [](plat::Window* d) { plat::test::Click(Control(d, plat::kIdCancel)); });
  RunAgain();
  EXPECT_THAT(steps.Indexes(), ElementsAre(1));
  EXPECT_TRUE(StatusSaid("Program aborted by user."));
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
}

// The script does nothing, so the message stays up until the pause. Unlike the Wait step's dialog,
// a message closed by a pause ends the run as Cancel would; there is nothing to resume.
TEST_F(MessageTest, APauseClosesTheMessageAndEndsTheRun) {
  plat::test::OnDialog(kMessageRuntimeDialog, [](plat::Window*) {});
  Start();
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbxStep_IsDisplayMessageDialogOpen() == 1; }, 5000, "the message"));
  ProgTbx_PauseResumeProgram(nullptr, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  EXPECT_TRUE(StatusSaid("Program aborted by user."));
  EXPECT_EQ(steps.Count(), 0u);
  EXPECT_EQ(ProgTbxStep_IsDisplayMessageDialogOpen(), 0);
}

}  // namespace
}  // namespace app
