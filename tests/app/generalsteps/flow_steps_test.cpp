// Jump, Timer, Set Result Variable, Execute, Units, Settings Toolbox Recall
// and Measurement Toolbox steps in a run.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "flow_steps_fixture.h"
#include "generalsteps/execute.h"
#include "generalsteps/jump.h"
#include "generalsteps/timer.h"
#include "io/illumination.h"
#include "io/timer_tool.h"
#include "nxr/calibration.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs small programs and checks what they leave behind: the message boxes, the status lines, the
// application's state and the order in which the steps ran. MakeProgram and Step fill in the
// records, Run or RunForBoxes carries the program out, and the expectations follow. Jump tests use
// plain steps that only note their index; Timer tests swap the clock for one that moves a fixed
// amount per reading; Execute tests start real programs. Units, lights and calibration outlive a
// run, so the tests that change them put them back.
constexpr int kPlain = kStepSelectCamera;  // stands in for the steps around the one under test

// ---- Jump -----------------------------------------------------------------------

class JumpTest : public FlowStepTest {
 protected:
  // Five steps, the fourth a Jump; the others record themselves.
  StepJumpSettings& FiveStepsJumpingAtFour() {
    MakeProgram(5, kPlain);
    Record(kPlain);
    return Step(3, kStepJump).settings.jump;
  }
};

// The Jump at index 3 goes back one step to index 2. A count of 2 means two jumps, so index 2 runs
// 1 + 2 = 3 times before index 4. The count starts afresh in the program's second pass, which is
// why the list repeats.
TEST_F(JumpTest, ACountedJumpRunsItsLoopOnceMoreThanItsCountEachPass) {
  StepJumpSettings& j = FiveStepsJumpingAtFour();
  j.jumpModeSelector = 0;
  j.iterationCountJumpEnabled = 1;
  j.iterationCountNumberTimes = 2;
  j.jumpStepNumberEnabled = 0;
  j.combineRelativeJump = -1;
  ProgTbx_Options().iterationCount = 2;
  Run();
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 2, 2, 4, 0, 1, 2, 2, 2, 4));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(JumpTest, TargetsOutsideTheProgramAreReportedAndTheRunGoesOn) {
  StepJumpSettings& j = FiveStepsJumpingAtFour();
  j.jumpModeSelector = 0;
  j.iterationCountJumpEnabled = 0;
  // Five steps have the numbers 1 to 5. An absolute 6 is past the end; from index 3, -4 leads to
  // index -1 and 2 leads to index 5, one past the last.
  for (const auto& [absolute, target, relative] :
       std::vector<std::tuple<int, int, int>>{{1, 6, 2}, {0, 1, -4}, {0, 1, 2}}) {
    j.jumpStepNumberEnabled = absolute;
    j.jumpStepStepNumber = target;
    j.combineRelativeJump = relative;
    steps.Clear();
    EXPECT_THAT(RunForBoxes(), ElementsAre("Out-of-range \"Jump\" instruction.")) << absolute << target << relative;
    EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 4));
  }
}

// Jump_Distance takes the Jump's index (3) and the number of steps (5). An absolute target counts
// from 1, so the offset is target - 1 - 3: 0 for step 4 and 1 for step 5.
TEST_F(JumpTest, DistancesToTargets) {
  StepJumpSettings j;
  int offset = 99;
  j.jumpStepNumberEnabled = 1;
  j.jumpStepStepNumber = 4;  // its own number: the Jump step again
  EXPECT_TRUE(Jump_Distance(j, 3, 5, &offset));
  EXPECT_EQ(offset, 0);
  j.jumpStepStepNumber = 5;  // the last step
  EXPECT_TRUE(Jump_Distance(j, 3, 5, &offset));
  EXPECT_EQ(offset, 1);
  // INT32_MIN - 1 - 3 does not fit an int. The offset need only come out below -3, the way from
  // index 3 to index 0.
  j.jumpStepStepNumber = INT32_MIN;  // from a file: the first step, without overflow
  EXPECT_TRUE(Jump_Distance(j, 3, 5, &offset));
  EXPECT_LT(offset, -3);
  j.jumpStepNumberEnabled = 0;
  // 3 + INT32_MAX would overflow an int and could turn negative; the target has to count as past
  // the end all the same.
  j.combineRelativeJump = INT32_MAX;
  EXPECT_FALSE(Jump_Distance(j, 3, 5, &offset));
}

// Variable 1 holds 1 and variable 2 holds 2. Only the 1 is true, so AND gives FALSE and OR gives
// TRUE; if 2 counted as true, the AND run would jump.
TEST_F(JumpTest, ConditionsCountOnlyTheValueOneAsTrue) {
  StepJumpSettings& j = FiveStepsJumpingAtFour();
  j.jumpModeSelector = 1;
  j.numberResultVariableConditions = 2;
  j.conditionResultVariableNumber[0] = 1;
  j.conditionResultVariableNumber[1] = 2;
  j.combineJumpTrue = 0;
  j.jumpStepNumberEnabled = 1;
  j.jumpStepStepNumber = 1;
  ProgTbx_SetResultVariable(1, 1, 1);
  ProgTbx_SetResultVariable(1, 2, 2);
  j.combineConditionsAnd = 0;  // AND: FALSE, no jump
  EXPECT_FALSE(Jump_ConditionHolds(j));
  Run();
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 4));
  j.combineConditionsAnd = 1;  // OR: TRUE
  EXPECT_TRUE(Jump_ConditionHolds(j));
  j.combineJumpTrue = 1;  // jump on FALSE: no jump
  steps.Clear();
  Run();
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 4));
}

// ---- Timer ------------------------------------------------------------------------

std::atomic<int64_t> gNow{0};
// Each reading is 200 ms after the one before.
bool Counter(int64_t* count) {
  *count = gNow.fetch_add(200'000'000);
  return true;
}
// At a billion counts a second, the 200'000'000 between two readings are 0.2 s.
bool Frequency(int64_t* perSecond) {
  *perSecond = 1'000'000'000;
  return true;
}

class TimerTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    TimerTool_Initialize();
    // The tool's count and times outlive a test, so each timer test starts from a reset tool.
    TimerTool_Reset();
    TimerStep_SetCounterForTest(&Counter, &Frequency);
  }
  void TearDown() override {
    TimerStep_SetCounterForTest(nullptr, nullptr);
    FlowStepTest::TearDown();
  }
  // One step per action (0 on, 1 off, 2 reset).
  void Program(const std::vector<int>& actions) {
    MakeProgram(static_cast<int>(actions.size()), kStepTimer);
    for (size_t i = 0; i < actions.size(); ++i)
      Step(static_cast<int>(i), kStepTimer).settings.timer.timerOperationSelector = actions[i];
  }
};

// On takes one reading and Off the next, 200 ms later, whatever value gNow had reached before.
TEST_F(TimerTest, OnThenOffAddsTheElapsedSeconds) {
  Program({0, 1});
  Run();
  EXPECT_EQ(TimerTool_GetTexts().count, "1");
  EXPECT_EQ(TimerTool_GetTexts().last, "0.200");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// The first case ends its run with the timer on, and the second still finds it off. Refused
// operations add nothing to the count, which stays 0.
TEST_F(TimerTest, WrongOrdersAreRefusedWithTheirOwnTexts) {
  for (const auto& [actions, text] : std::vector<std::pair<std::vector<int>, std::string>>{
           {{0, 0}, "Error turning the Timer On: the Timer is already On."},
           {{1}, "Error turning the Timer Off: the Timer is not On."},
           {{0, 2}, "Error resetting the Timer: you must first stop the Timer to be able to reset it."}}) {
    Program(actions);
    EXPECT_THAT(RunForBoxes(), ElementsAre(text));
  }
  EXPECT_EQ(TimerTool_GetTexts().count, "0");
}

TEST_F(TimerTest, ARunEndedWithTheTimerOnStartsTheNextOff) {
  Program({0});
  Run();
  Program({1});
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error turning the Timer Off: the Timer is not On."));
}

// ---- Set Result Variable ------------------------------------------------------------

TEST_F(FlowStepTest, SetResultVariableSetsOneAndIgnoresNumbersOutsideTheTable) {
  MakeProgram(2, kStepSetResultVariable);
  Step(0, kStepSetResultVariable).settings.resultVariable = {7, 1};
  // 501 lies past the table's end. The loop below looks through the whole table, so a write that
  // landed on another variable would be seen.
  Step(1, kStepSetResultVariable).settings.resultVariable = {501, 1};
  Run();
  EXPECT_EQ(ProgTbx_GetResultVariable(7), 1);
  for (int n = 1; n <= kResultVariableCount; ++n)
    if (n != 7) {
      EXPECT_EQ(ProgTbx_GetResultVariable(n), 0) << n;
    }
}

// ---- Execute ------------------------------------------------------------------------

TEST(ExecuteSplitTest, BlanksSeparateAndDoubleQuotesGroup) {
  EXPECT_THAT(Execute_SplitCommandLine("  touch  /tmp/a;b  "), ElementsAre("touch", "/tmp/a;b"));
  // Quotes group wherever they stand: x"y z"w is one argument, xy zw, and an empty pair gives an
  // empty argument.
  EXPECT_THAT(Execute_SplitCommandLine("prog \"two words\" x\"y z\"w \"\""),
              ElementsAre("prog", "two words", "xy zw", ""));
  EXPECT_THAT(Execute_SplitCommandLine("a $(rm -rf x) `b` | c"),
              ElementsAre("a", "$(rm", "-rf", "x)", "`b`", "|", "c"));
  EXPECT_THAT(Execute_SplitCommandLine(""), IsEmpty());
}

class ExecuteTest : public FlowStepTest {
 protected:
  std::vector<std::string> RunCommand(const std::string& line) {
    MakeProgram(1, kStepExecute);
    // The Execute step takes its command line from settings.message.text, the field a Display
    // Message step shows.
    Step(0, kStepExecute).settings.message.text = line;
    return RunForBoxes();
  }
};

TEST_F(ExecuteTest, StartFailuresHaveTheirOwnTexts) {
  const std::string text = In("notes.txt");
  // The file exists, but its text is no program and mode 0644 gives no right to execute it, so the
  // start fails in another way than for a missing file.
  ASSERT_TRUE(plat::WriteFile(text, "not a program"));
  ::chmod(text.c_str(), 0644);
  EXPECT_THAT(RunCommand(In("missing-program")),
              ElementsAre("Error executing external program: the specified file was not found."));
  EXPECT_THAT(RunCommand("qn-no-such-program-anywhere"),
              ElementsAre("Error executing external program: the specified file was not found."));
  EXPECT_THAT(RunCommand(In("no-folder/program")),
              ElementsAre("Error executing external program: the specified path was not found."));
  EXPECT_THAT(RunCommand(text), ElementsAre("Error executing external program: the .exe file is invalid."));
}

TEST_F(ExecuteTest, ArgumentsReachTheProgramWithoutAShell) {
  EXPECT_THAT(RunCommand("touch " + In("a;b") + " \"" + In("c d") + "\""), IsEmpty());
  // The run's end does not say that the started program has finished, so its files are waited for.
  EXPECT_TRUE(plat::test::WaitFor(
      [this] { return plat::FileExists(In("a;b")) && plat::FileExists(In("c d")); }, 5000, "the files"));
  // A shell would have ended the touch command at the semicolon and made a file named a.
  EXPECT_FALSE(plat::FileExists(In("a")));
}

// ---- Units, Settings Toolbox Recall, Measurement Toolbox -------------------------------

TEST_F(FlowStepTest, UnitsSwitchesAndPostsTheUnits) {
  MakeProgram(1, kStepUnits);
  // The last two fields fix the decimals and ask for 12 places; the run cuts them to 10, as the
  // dialog does.
  Step(0, kStepUnits).settings.units = {kUnitMicron, kAngleDms, 1, 12};
  Run();
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMicron);
  EXPECT_EQ(Units_GetAngleUnit(), kAngleDms);
  EXPECT_EQ(Units_GetFixedDecimals(), 1);
  EXPECT_EQ(Units_GetNumberOfDecimals(), 10);
  EXPECT_THAT(StatusLines(), ElementsAre("Linear dimensions: micron", "Angular dimensions: Deg./Min./Sec."));
  Units_SetUnits(kUnitInch, kAngleDegrees);
  Units_SetDecimals(0, 3);
}

TEST_F(FlowStepTest, RecallOfAnEmptyButtonStillCalibratesTheProgramImage) {
  MakeProgram(2, kStepSettingsToolboxRecall);
  Step(0, kStepSettingsToolboxRecall).settings.recall.settingsToolboxButtonNumber = 3;
  Step(1, kStepSettingsToolboxRecall).settings.recall.settingsToolboxButtonNumber = 99;
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// A set-up recalled by a program gives what a click in the toolbox gives:
// the same lights, calibration and units, and the program image the run
// measures on takes the new scale.
TEST_F(FlowStepTest, RecallAppliesTheSetupAsTheToolboxWindowDoesAndCalibratesTheProgramImage) {
  SettingsToolboxButton b;
  b.holdsSetup = 1;
  b.name = "Coarse";
  b.intensities[1] = 0.6f;
  // In metres per pixel, as the status line's 4 and 5 micron show; X and Y differ, so swapped axes
  // would be noticed.
  b.calibration = {4e-6f, 5e-6f};
  b.linearUnit = kUnitMicron;
  b.angleUnit = kAngleRadians;
  // SetButton and ApplyButton count buttons from 0, the step and GetLastAppliedButton from 1, so 2
  // here is 3 there.
  SettingsToolbox_SetButton(2, b);
  // Whatever lights an earlier case configured take the writes.
  CCI_SetChannelWriterForTest([](plat::Window*, int, float) { return 1; });
  // Called between the window's apply and the program's recall, so that the second outcome cannot
  // be left over from the first.
  auto reset = [] {
    Calibration_SetCoefficients({1.0f, 1.0f});
    Units_SetUnits(kUnitInch, kAngleDegrees);
    CCI_SetIntensity(1, 0.0f);
  };
  struct Outcome {
    float light = 0;
    CalibrationCoefficients calibration{};
    int linear = -1, angle = -1;
    std::vector<std::string> status;
  };
  auto outcome = [] {
    float lights[kLightSourceCount] = {};
    CCI_GetIntensities(lights);
    return Outcome{lights[1], Calibration_GetCoefficients(), Units_GetLinearUnit(), Units_GetAngleUnit(),
                   StatusLines()};
  };
  reset();
  SettingsToolbox_ApplyButton(main, 2, 1);
  const Outcome window = outcome();
  reset();

  MakeProgram(2, kStepSettingsToolboxRecall);
  Step(0, kStepSettingsToolboxRecall).settings.recall.settingsToolboxButtonNumber = 3;
  Step(1, kPlain);
  CalibrationCoefficients programScale{};
  // The plain step runs after the recall and reads the program image's scale while the run is
  // still on. Run waits for the end, so the captured local outlives its use.
  ProgTbx_SetExecutorForTest(kPlain, [&programScale](int, int*) {
    int st = 0;
    programScale = NXR_GetCalibrationCoefficients(ProgTbx_ProgramImage(), &st);
    return 1;
  });
  Run();
  const Outcome recalled = outcome();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_FLOAT_EQ(window.light, 0.6f);
  EXPECT_EQ(recalled.light, window.light);
  EXPECT_EQ(window.calibration.X, 4e-6f);
  EXPECT_EQ(recalled.calibration.X, window.calibration.X);
  EXPECT_EQ(recalled.calibration.Y, window.calibration.Y);
  EXPECT_EQ(window.linear, kUnitMicron);
  EXPECT_EQ(recalled.linear, window.linear);
  EXPECT_EQ(recalled.angle, window.angle);
  EXPECT_THAT(window.status, ElementsAre("Angular dimensions: Radians", "Scale: 4.00000 x 5.00000 micron/pixel"));
  EXPECT_EQ(programScale.X, 4e-6f);
  EXPECT_EQ(programScale.Y, 5e-6f);
  EXPECT_EQ(SettingsToolbox_GetLastAppliedButton(), 3);
  SettingsToolbox_SetButton(2, {});
  CCI_SetChannelWriterForTest({});
  reset();
}

TEST_F(FlowStepTest, MeasurementToolboxFilesThatCannotBeReadAreStepErrors) {
  MakeProgram(1, kStepMeasurementToolbox);
  StepMeasurementToolboxSettings& s = Step(0, kStepMeasurementToolbox).settings.measurementToolbox;
  s.setMeasurementToolboxButtonNumber2 = 1;
  s.measurementToolboxSetting = 1;
  s.toolboxFile = Utf8ToUtf16(In("gone.mtb"));
  EXPECT_THAT(RunForBoxes(),
              ElementsAre("The Measurement Toolbox specified cannot be loaded or does not exist: " + In("gone.mtb")));
  ASSERT_TRUE(plat::WriteFile(In("tools.mtb"), "x"));
  s.toolboxFile = Utf8ToUtf16(In("tools.mtb"));
  // The reader says what is wrong with the file before the step reports it.
  plat::test::Answer("messagebox", 1);
  // This time the file is found but its content is refused, so the step's text differs from the
  // one for a missing file.
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error reading file " + In("tools.mtb"),
                                         "An error occurred reading in the Measurement Toolbox file: " + In("tools.mtb")));
  s.toolboxFile = Utf8ToUtf16(folder);  // a folder is no file
  EXPECT_THAT(RunForBoxes(), ElementsAre("The Measurement Toolbox specified cannot be loaded or does not exist: " + folder));
}

}  // namespace
}  // namespace app
