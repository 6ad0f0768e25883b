// What start-up registers for input monitoring: the run state, the
// output-trigger option, verdicts and loads come from the Program Toolbox.
#include <gtest/gtest.h>

#include "common/session.h"
#include "frame/hooks.h"
#include "io/io_monitoring.h"
#include "platform/window.h"
#include "runtime/options.h"
#include "runtime/run_state.h"

namespace app {
namespace {

TEST(InputMonitoringHooks, AnswerFromTheProgramToolbox) {
  plat::InitWindowing();
  App_RegisterHooks();
  const IOProgramHooks hooks = IOMonitoring_GetProgramHooks();
  ASSERT_NE(hooks.runState, nullptr);
  ProgTbx_SetRunState(kRunPaused);
  EXPECT_EQ(IOMonitoring_RunState(), kRunPaused);
  ProgTbx_SetRunState(kRunStopped);
  EXPECT_EQ(IOMonitoring_RunState(), kRunStopped);
  for (int option : {1, 0}) {
    ProgTbx_Options().pauseDuringOutputTriggers = option;
    EXPECT_EQ(hooks.pauseDuringOutputTriggers(), option == 1);
  }
  int pass = -1;
  EXPECT_FALSE(hooks.lastPassFail(0, &pass)) << "no data group: no verdict";
  EXPECT_EQ(hooks.remoteLoad("/nowhere.prg"), 0) << "the Program Toolbox window is closed";
}

}  // namespace
}  // namespace app
