// A main window that shows the run thread's message boxes, a 640x480 main
// image, default options without the start-up pause, and a recorder that
// stands in for step executors.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "generalsteps/kinds.h"
#include "imagesteps/kinds.h"
#include "io/digital_io.h"
#include "motion/amp_drives.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "measstep/kinds.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "statusbox/state.h"
#include "runtime/dispatch.h"
#include "runtime/options.h"
#include "runtime/program_image.h"
#include "runtime/result_variables.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace app {

// Sent to the test's main window: the Stop command, as a peer's STOP or
// the toolbox's button gives it.
inline constexpr unsigned kTestStopCommand = plat::kWmApp + 77;

inline plat::LResult RuntimeTestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // What the main window serves for a run: boxes and the image view's
  // scroll bars, which a running program asks for through it.
  switch (m) {
    case kTestStopCommand: ProgTbx_StopCommand(w); return 0;
    case kMsgMessageBox: return App_ShowRequestedMessageBox(lp);
    case kMsgRemoveScrollBars: Display_DestroyScrollBars(); return 0;
    case kMsgCreateHorizontalScrollBar: Display_CreateHorizontalScrollBar(); return 0;
    case kMsgCreateVerticalScrollBar: Display_CreateVerticalScrollBar(); return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// The step indexes executors were called with, in order.
class StepRecorder {
 public:
  void Add(int index) {
    std::lock_guard<std::mutex> hold(lock_);
    indexes_.push_back(index);
  }
  std::vector<int> Indexes() {
    std::lock_guard<std::mutex> hold(lock_);
    return indexes_;
  }
  size_t Count() { return Indexes().size(); }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    indexes_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<int> indexes_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    // The step kinds as start-up registers them.
    MeasStep_RegisterKinds();
    ImageSteps_RegisterKinds();
    GeneralSteps_RegisterKinds();
    plat::WindowClass cls;
    cls.name = "ToolboxRuntimeTestMain";
    cls.proc = &RuntimeTestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "ToolboxRuntimeTestMain", "main", plat::kWsOverlapped, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Session_SetRunState(kRunStopped);
    NXR_SetTerminateAllCalculationsImmediatelyFlag(0);
    ProgTbx_SetDefaultOptions();
    // The stage as start-up sets it before reading its configuration: axes
    // X, Y, Z and on.
    MotionControl_SetDefaultStageModel();
    ProgTbx_Options().startupPauseEnabled = 0;
    ProgTbx_Options().watchdogLevel = 0;
    ProgTbx_Options().watchdogChannel = 0;
    ProgTbx_RestoreExecutorsForTest();
    ProgTbx_SetStepFactsReaderForTest(nullptr);
    ProgTbx_ClearResultVariables();
    DigitalIO_ResetForTest();
    MotionControl_SetFakeDrivesForTest(0);
    MotionControl_SetEmergencyStopForTest(0);
    ProgTbx_RunStateRecord().runToActive.store(0);
    int st = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(640, 480, &st));
    MakeProgram(0, kStepImageCapture);
  }
  void TearDown() override {
    if (stopper.joinable()) stopper.join();
    if (ProgTbx_GetRunState() != kRunStopped) ProgTbx_StopProgram(0);
    AwaitEnd();
    ProgTbx_FreePauseImage();
    ProgTbx_RestoreExecutorsForTest();
    ProgTbx_SetStepFactsReaderForTest(nullptr);
    MotionControl_SetFakeDrivesForTest(0);
    MakeProgram(0, kStepImageCapture);
    App_ReplaceCurrentImage(nullptr);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
  }

  static void MakeProgram(int count, int kind) {
    ProgTbx_NewProgram();
    ProgTbxProgram& p = ProgTbx_Program();
    for (int i = 0; i < kMaxSteps; ++i) p.steps[static_cast<size_t>(i)].kind = kind;
    p.stepCount = count;
    p.currentStep = 1;
    p.firstVisibleStep = 1;
  }
  // The data groups as start-up leaves them, holding only the numerical
  // group "widths".
  static DataGroupTable* OnlyAWidthsGroup() {
    // The toolbox tells the data groups which step runs; the rest of
    // start-up's registrations stay as the test set them.
    ProgTbx_RegisterRuntimeHooks();
    if (!DataPack_GetTable()) DataPack_InitializeDataGroups();
    DataGroupTable* table = DataPack_GetTable();
    DataPack_RemoveAllDataGroups(table);
    EXPECT_EQ(DataPack_CreateDataGroup(table, 10, "widths", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
    return table;
  }
  // Steps of `kind` record their index and continue.
  void Record(int kind) {
    ProgTbx_SetExecutorForTest(kind, [this](int index, int*) {
      steps.Add(index);
      return 1;
    });
  }
  // Until the run has wholly ended: its thread joined and its end completed
  // on this (the GUI) thread.
  static bool AwaitEnd() {
    return plat::test::WaitFor([] { return ProgTbx_IsRunThreadAlive() == 0; }, 30000, "the run to end");
  }
  // Once `ready` holds, another thread sends the Stop command to the main
  // window, as a peer's STOP arrives: the GUI thread serves it even while
  // it waits inside a box. Fails when `ready` never holds.
  void StopWhen(std::function<bool()> ready) {
    plat::Window* to = main;
    stopper = std::thread([to, ready] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "nothing to stop";
          return;
        }
        plat::Sleep(2);
      }
      plat::SendMessage(to, kTestStopCommand, 0, 0);
    });
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  static std::vector<std::string> StatusLines() {
    StatusBoxState& s = StatusBox();
    std::lock_guard<std::mutex> hold(s.lock);
    return {Utf16ToUtf8(s.previous), Utf16ToUtf8(s.current)};
  }
  static bool StatusSaid(const std::string& line) {
    for (const auto& l : StatusLines())
      if (l == line) return true;
    return false;
  }

  plat::Window* main = nullptr;
  StepRecorder steps;
  std::thread stopper;
};

}  // namespace app
