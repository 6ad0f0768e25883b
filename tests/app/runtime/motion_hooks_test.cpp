// What the Program Toolbox answers motion control's toggle switches through
// the hooks it registers: whether the step executing is a Motion Control
// Scan, and the pause and resume of the run with the switches' reason.
#include <atomic>

#include "fixture.h"
#include "motion/program_hooks.h"
#include "runtime/program_image.h"
#include "runtime/run_control.h"
#include "runtime/step_errors.h"

namespace app {
namespace {

TEST_F(RuntimeTest, TheToggleSwitchesSeeAScanStepAndPauseAndResumeTheRun) {
  ProgTbx_RegisterRuntimeHooks();
  MakeProgram(2, kStepTimer);
  ProgTbx_Program().steps[0].kind = kStepMotionControl;
  // Every step's settings say Scan: only the Motion Control step is one.
  ProgTbx_SetStepFactsReaderForTest([](const ProgTbxStepRecord&) {
    ProgTbxStepFacts facts;
    facts.motionOperation = 2;
    return facts;
  });
  std::atomic<int> inScan{-1}, inTimer{-1}, scanRuns{0}, pauseEntered{0};
  ProgTbx_SetExecutorForTest(kStepMotionControl, [&](int, int*) {
    inScan = MotionControl_IsScanStepExecuting();
    // A Motion Control step paused in its move runs again on resume; the
    // switch is pressed only the first time.
    if (scanRuns.fetch_add(1) == 0) {
      MotionControl_PauseResumeProgram(5);
      pauseEntered = 1;
    }
    return 1;
  });
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int, int*) {
    inTimer = MotionControl_IsScanStepExecuting();
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  // The run state reads paused before the pause has kept the stage
  // positions: a resume must come after the whole pause.
  ASSERT_TRUE(plat::test::WaitFor([&] { return pauseEntered.load() == 1; }, 30000, "the pause"));
  EXPECT_EQ(ProgTbx_GetRunState(), kRunPaused);
  EXPECT_TRUE(StatusSaid("Program paused by Toggle Switch"));
  EXPECT_EQ(inScan.load(), 1);
  // The switch pressed again, from the GUI thread as the poll does.
  MotionControl_PauseResumeProgram(5);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(scanRuns.load(), 2);
  EXPECT_TRUE(StatusSaid("Program resumed by Toggle Switch"));
  EXPECT_EQ(inTimer.load(), 0);
  EXPECT_EQ(MotionControl_IsScanStepExecuting(), 0) << "no run, no Scan step";
}

}  // namespace
}  // namespace app
