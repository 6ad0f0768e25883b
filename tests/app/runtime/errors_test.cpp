// Step errors during a run: stop, jump to the error step or go on, the
// error's result variable, silencing, and the executors of kinds this
// version cannot run.
#include "fixture.h"

#include "runtime/step_module.h"
#include "platform/clock.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Ten steps; step 7 (index 6) fails once.
class StepErrors : public RuntimeTest {
 protected:
  // Needs failures to be 0 on entry. The timer steps only record their index, while the statistics
  // step at index 6 also reports an error.
  void FailAtSeven() {
    MakeProgram(10, kStepTimer);
    ProgTbx_Program().steps[6].kind = kStepStatistics;
    Record(kStepTimer);
    ProgTbx_SetExecutorForTest(kStepStatistics, [this](int index, int*) {
      steps.Add(index);
      // Only the first call fails; otherwise a run that jumps back would meet the same error again
      // and never finish. The executor returns 1 in both cases, so what happens next depends on
      // the reported error and the options.
      if (failures++ == 0) ProgTbx_ReportStepError("Statistics went wrong.");
      return 1;
    });
    ProgTbx_Options().runMode = 1;
  }
  int failures = 0;
};

TEST_F(StepErrors, StopOnErrorShowsTheTextAndStopsWithoutTheUsersLine) {
  // No error option is changed afterwards, so this test relies on stopping being the default that
  // SetUp restores.
  FailAtSeven();
  plat::test::Answer("messagebox", 1);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1, 2, 3, 4, 5, 6));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Statistics went wrong.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_FALSE(StatusSaid("Program stopped by user."));
}

TEST_F(StepErrors, WithoutStopTheRunJumpsToTheErrorStepOrGoesOn) {
  struct Case {
    const char* what;
    int jumpOnError, errorJumpStep;
    std::vector<int> expected;
  } cases[] = {
      {"jump to step 2", 1, 2, {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"no jump: the next step", 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  // The jump step counts from 1, so step 2 is index 1: seven calls up to the failure, then nine
  // from index 1 to 9. In the second case jumpOnError is 0 and the jump step is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share the fixture's recorder and counter, so without this reset the second would
    // see old indexes and no failure.
    steps.Clear();
    failures = 0;
    FailAtSeven();
    ProgTbx_Options().stopOnError = 0;
    ProgTbx_Options().silenceNonCriticalErrors = 1;
    ProgTbx_Options().jumpOnError = c.jumpOnError;
    ProgTbx_Options().errorJumpStep = c.errorJumpStep;
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
    EXPECT_THAT(steps.Indexes(), ElementsAreArray(c.expected));
    EXPECT_TRUE(Boxes().empty()) << "silenced";
  }
}

TEST_F(StepErrors, TheErrorsResultVariableIsSetAlsoWhenSilenced) {
  FailAtSeven();
  ProgTbxOptions& o = ProgTbx_Options();
  o.stopOnError = 0;
  o.silenceNonCriticalErrors = 1;
  o.setResultOnError = 1;
  o.errorResultVariable = 12;
  o.errorResultValue = 1;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 1);
  // Ten calls mean the run went on past the failure and repeated nothing.
  EXPECT_EQ(steps.Count(), 10u);

  // Outside 1-500 nothing is set, and nothing breaks.
  o.errorResultVariable = 501;
  ProgTbx_ReportStepError("again");
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 1);
}

TEST_F(StepErrors, AnErrorWhileStoppedShowsNoBoxAndStopsNothing) {
  ProgTbx_ReportStepError("nobody is running");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
}

TEST_F(StepErrors, KindsWithoutAnExecutorDoNothing) {
  // A Circle Locator and a Clocking step (nothing to run), and an unknown kind.
  MakeProgram(3, kStepCircleLocator);
  ProgTbx_Program().steps[1].kind = kStepClocking;
  ProgTbx_Program().steps[2].kind = 99;
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().stopOnError = 0;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ProgTbx_Program().steps[2].kind, 99);
}

TEST_F(StepErrors, AnAxisOutsideToleranceStopsWithABoxOrOnlyTellsTheStatusBox) {
  // Sets the state directly, without a run thread, so that the report is handled as during a run.
  Session_SetRunState(kRunRunning);
  ProgTbx_Options().stopOnError = 0;
  // Axes count from 0, so 1 is reported as Y and 0 below as X.
  ProgTbx_ReportAxisConvergenceError(main, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(StatusSaid("Axis Y is not within convergence criteria."));
  EXPECT_EQ(ProgTbx_GetRunState(), kRunRunning);

  ProgTbx_Options().stopOnError = 1;
  plat::test::Answer("messagebox", 1);
  ProgTbx_ReportAxisConvergenceError(main, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Axis X is not within convergence criteria.");
  EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  // The flag belongs to the library, not the fixture, so it is put back to 0 after the stop.
  NXR_SetTerminateAllCalculationsImmediatelyFlag(0);
}

TEST_F(StepErrors, APointSeriesIsReplacedByAZeroFilledOne) {
  float** rows = nullptr;
  int count = 0;
  ProgTbxStep_ResizePointSeries(&rows, &count, 3);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(count, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 20; ++c) EXPECT_EQ(rows[r][c], 0.0f);
  // Marks the last cell, so that a zero there after resizing shows the old contents were not
  // carried over.
  rows[2][19] = 5.0f;
  ProgTbxStep_ResizePointSeries(&rows, &count, 5);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(rows[2][19], 0.0f);
  // A count of 0 releases the series and leaves a null pointer, so nothing remains to be freed
  // here.
  ProgTbxStep_ResizePointSeries(&rows, &count, 0);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StepErrors, TheMillisecondWaitEndsWhenTheRunStops) {
  Session_SetRunState(kRunStopped);
  const uint64_t start = plat::GetTickCount64();
  ProgTbxStep_WaitMilliseconds(2000);
  // The limit leaves room for a slow machine, yet is well below the 2000 ms a full wait would
  // take.
  EXPECT_LT(plat::GetTickCount64() - start, 1000u) << "not running: returns at once";
}

}  // namespace
}  // namespace app
