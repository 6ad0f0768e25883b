// The flow steps (Wait, Pause, Display Message, Jump, Timer ...) in a real
// run: the general steps' fixture with a main window that also shows the
// Wait step's run-time dialogs and the Settings Toolbox's applies when the
// run thread asks for them.
#pragma once

#include <atomic>
#include <string>

#include "common/messages.h"
#include "general_steps_fixture.h"
#include "generalsteps/step_hooks.h"
#include "platform/dialogs.h"
#include "toolwindows/settings_toolbox.h"

namespace app {

inline plat::LResult FlowStepsMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgWaitForUser) {
    ProgTbxStep_ShowWaitForUserDialog(nullptr, w);
    return 0;
  }
  if (m == kMsgApplySettingsToolboxButton) {
    SettingsToolbox_ApplyButton(w, static_cast<int>(wp), static_cast<int>(lp));
    return 0;
  }
  return RuntimeTestMainProc(w, m, wp, lp);
}

class FlowStepTest : public GeneralStepTest {
 protected:
  static void SetUpTestSuite() {
    GeneralStepTest::SetUpTestSuite();
    plat::WindowClass cls;
    cls.name = "FlowStepsTestMain";
    cls.proc = &FlowStepsMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    GeneralStepTest::SetUp();
    plat::DestroyWindow(main);
    main = plat::CreateWindowEx(0, "FlowStepsTestMain", "main", plat::kWsOverlapped, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
  }
  // Step `index` (0-based) of kind `kind`, named `name`.
  static ProgTbxStepRecord& Step(int index, int kind, const char* name = "Step") {
    ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
    step.kind = kind;
    std::snprintf(step.name.data(), step.name.size(), "%s", name);
    return step;
  }
  // Starts the run and returns at once; the caller waits for its end.
  void Start() { ProgTbx_RunProgram(main); }
  static bool AwaitState(int state) {
    return plat::test::WaitFor([state] { return ProgTbx_GetRunState() == state; }, 5000, "the run state");
  }
};

}  // namespace app
