// What the program runtime gives the CAD auto pass/fail's overall verdict:
// the step that captured the image with its outputs, the verdict into that
// step's pass/fail group by its output condition, and its trigger.
#include "fixture.h"

#include "apf/program_hooks.h"

namespace app {
namespace {

TEST_F(RuntimeTest, TheOverallVerdictReachesTheCaptureStepsPassFailGroupAndItsTrigger) {
  DataGroupTable* table = OnlyAWidthsGroup();  // group 1 is numerical
  int verdicts = -1;
  ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "verdicts", kKindPassFail, 0, 0, 1, 0, 3, 1, &verdicts), kDpOk);
  MakeProgram(1, kStepImageCapture);
  ProgTbxStepRecord& record = ProgTbx_Program().steps[0];
  record.settings.capture.captureOutputSetting1 = 1;             // to a data group
  record.settings.capture.captureOutputSetting2 = verdicts + 1;  // that group
  record.settings.shared.resultTriggers.onFail = {1, 9, 1, 0, 0, 0};
  record.settings.shared.resultTriggers.onPass = {1, 10, 1, 0, 0, 0};

  const ApfCaptureStepHooks capture = APF_GetCaptureStepHooks();
  const ApfProgramHooks hooks = APF_GetProgramHooks();
  ASSERT_TRUE(capture.captureStep && hooks.sendVerdict && hooks.fireOutputs);
  ApfCaptureStep step;
  ASSERT_EQ(capture.captureStep(&step), 1);
  EXPECT_EQ(step.index, 0);
  EXPECT_EQ(step.kind, kStepImageCapture);
  EXPECT_EQ(step.sendToDataGroup, 1);
  EXPECT_EQ(step.dataGroup, verdicts + 1);

  EXPECT_EQ(hooks.sendVerdict(step.index, step.dataGroup, 0, step.whichResults), kDpOk);
  EXPECT_EQ(hooks.sendVerdict(step.index, 1, 0, 0), kDpKindMismatch);  // a numerical group takes no verdict
  EXPECT_EQ(hooks.sendVerdict(step.index, step.dataGroup, 0, 1), kDpOk);  // passes only: a FAIL stays out
  EXPECT_EQ(hooks.sendVerdict(step.index, step.dataGroup, 1, 2), kDpOk);  // fails only: a PASS stays out
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup& g = *table->groups[static_cast<size_t>(verdicts)];
    ASSERT_EQ(g.count, 1);
    EXPECT_EQ(g.passFail[static_cast<size_t>(g.SlotOf(0))], 0);
    EXPECT_EQ(table->groups[0]->count, 0);
  }

  hooks.fireOutputs(0, step.outputs);
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1);
  EXPECT_EQ(ProgTbx_GetResultVariable(10), 0);

  MakeProgram(0, kStepImageCapture);  // no step captured anything
  EXPECT_EQ(capture.captureStep(&step), 0);
}

}  // namespace
}  // namespace app
