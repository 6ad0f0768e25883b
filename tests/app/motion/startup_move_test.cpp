// The start-up move against a recording controller: where the step-off
// sends X and Y for each home side, that the call returns only when it has
// ended, the machine-coordinate offsets it leaves, and the go-to back to
// the user zero that runs on after the call. The stop-motion input refuses
// the move with a message; without the non-linear correction nothing runs.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frame/resources.h"
#include "io/output_conditions.h"
#include "motion/dispatch.h"
#include "stagestate/machine_coordinates.h"
#include "motion/ids.h"
#include "motion/move_progress.h"
#include "motion/move_workers.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "motion/startup_move.h"
#include "recording_driver.h"
#include "platform/testdriver.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr int kDeadlineMs = 60000;

bool AllIdle() { return !MotionControl_IsMoving() && !MotionControl_IsGoToPositionRunning(); }

class StartupMove : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitWindowing();
    App_RegisterResources();
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);  // 2 m is 2000
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetMachineCoordinates();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerBuiltInStepper;
    MotionControl_Config().axisCount = 3;
    for (int i = 0; i < 3; ++i) MotionControl_ActiveAxisSettings(i).velocity = 2.0f + static_cast<float>(i);
    MotionControl_StoreAxisPosition(0, 1.0f);
    MotionControl_StoreAxisPosition(1, 2.0f);
    MotionControl_StoreAxisPosition(2, 3.0f);
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
  }
  void TearDown() override {
    driver.Release();
    plat::test::WaitFor(AllIdle, kDeadlineMs, "every worker ended");
    MotionControl_SetDriverForTest(nullptr);
    InputMonitoring_SetStopMotionActive(0);
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetMachineCoordinates();
    MotionControl_ClearAbortFlag();
    Units_SetUnits(linearUnit, angleUnit);
    plat::test::DisableResponder();
  }

  RecordingDriver driver;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(StartupMove, StepOffSendsXAndYTwoMetresAwayFromTheirHomeSideAndWaits) {
  struct Case {
    int polarityX, polarityY;
    float x, y;  // expected targets from X at 1, Y at 2 (mm)
  };
  const Case cases[] = {{0, 1, 2001.0f, -1998.0f}, {1, 2, -1999.0f, 2.0f}, {2, 0, 1.0f, 2002.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "home polarity X " << c.polarityX << ", Y " << c.polarityY);
    MotionControl_AxisRecord(0).homePolarity = c.polarityX;
    MotionControl_AxisRecord(1).homePolarity = c.polarityY;
    MotionControl_AxisRecord(2).homePolarity = 0;
    MotionControl_StoreAxisPosition(0, 1.0f);
    MotionControl_StoreAxisPosition(1, 2.0f);
    driver.Forget();
    MotionControl_StepOffHomeSide(nullptr);
    EXPECT_EQ(MotionControl_IsMoving(), 0) << "returned before the step-off ended";
    const std::vector<GoToCall> calls = driver.GoTos();
    ASSERT_EQ(calls.size(), 1u);
    Flags xy{};
    xy[0] = xy[1] = 1;
    EXPECT_EQ(calls[0].moveFlags, xy) << "only X and Y step off";
    EXPECT_EQ(calls[0].correctionFlags, Flags{});
    EXPECT_FLOAT_EQ(calls[0].targets[0], c.x);
    EXPECT_FLOAT_EQ(calls[0].targets[1], c.y);
    EXPECT_FLOAT_EQ(calls[0].velocities[0], 2.0f);
    EXPECT_FLOAT_EQ(calls[0].velocities[1], 3.0f);
    EXPECT_FLOAT_EQ(calls[0].velocities[2], 4.0f);
    EXPECT_FLOAT_EQ(calls[0].velocities[3], 1.0f) << "an axis the stage does not have";
  }
}

TEST_F(StartupMove, TheStoppingPointBecomesMachineZeroAndEveryAxisGoesBackToTheUserZero) {
  // A move Stop All cut short leaves the abort flag up; the start-up move
  // clears it, or its step-off would never reach the controller.
  driver.Hold();
  Values any{};
  Flags onlyX{};
  onlyX[0] = 1;
  Flags none{};
  Values velocities{};
  MotionControl_StartAllAxisGoTo(nullptr, onlyX.data(), any.data(), none.data(), velocities.data());
  ASSERT_TRUE(plat::test::WaitFor([&] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held go-to"));
  MotionControl_AbortRunningMoves();
  driver.Release();
  ASSERT_TRUE(plat::test::WaitFor(AllIdle, kDeadlineMs, "the aborted go-to ended"));
  ASSERT_EQ(MotionControl_IsMotionAborted(), 1);
  driver.Forget();
  MotionControl_StoreAxisPosition(0, 1.0f);

  // The home switches stop X and Y short of the 2 m.
  Values stops{};
  stops[0] = 350.0f;
  stops[1] = -120.0f;
  driver.LandNextAt(stops);
  MotionControl_AxisRecord(0).homePolarity = 0;
  MotionControl_AxisRecord(1).homePolarity = 1;
  MotionControl_RunStartupMove(nullptr);

  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(0), -0.35f);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(1), 0.12f);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(2), -0.003f) << "Z did not move";
  EXPECT_NEAR(MotionControl_GetMachineCoordinate(0), 0.0f, 1e-3) << "where X stopped is machine zero";

  // The go-to back to 0 runs on after the call, on targets of its own.
  ASSERT_TRUE(plat::test::WaitFor([&] { return driver.GoTos().size() == 2; }, kDeadlineMs, "the go-to to 0"));
  ASSERT_TRUE(plat::test::WaitFor(AllIdle, kDeadlineMs, "the go-to to 0 ended"));
  const GoToCall back = driver.GoTos()[1];
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.moveFlags[static_cast<size_t>(i)], 1) << "axis " << i;
    EXPECT_EQ(back.targets[static_cast<size_t>(i)], 0.0f) << "axis " << i;
  }
  EXPECT_NEAR(MotionControl_GetMachineCoordinate(0), -350.0f, 1e-3);
  EXPECT_NEAR(MotionControl_GetMachineCoordinate(1), 120.0f, 1e-3);
}

// A step-off that runs on shows "Stage Moving" while the start-up waits:
// the window closes by itself when the move ends and the start-up move goes
// on; its Cancel stops the stage, says the reference is not set, and
// nothing more moves.
TEST_F(StartupMove, ALongStepOffShowsItsWindowWhoseCancelStopsTheStageAndSetsNoReference) {
  StoppingDriver stage;
  MotionControl_SetDriverForTest(&stage);
  MotionControl_SetMoveProgressDelayForTest(0);
  MotionControl_AxisRecord(0).homePolarity = 0;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "ended by itself");
    MotionControl_ResetMachineCoordinates();
    stage.Forget();
    stage.Hold();
    std::string text;
    plat::test::OnDialog(kMoveProgressDialog, [&](plat::Window* d) {
      text = plat::test::Text(plat::test::Control(d, kMoveProgressText));
      // The window may show before the worker has handed the step-off to
      // the controller: the cancel is of a move the controller runs.
      plat::test::WaitFor([&] { return stage.GoTos().size() == 1; }, kDeadlineMs, "the step-off reached the driver");
      if (cancel) plat::test::Click(plat::test::Control(d, plat::kIdCancel));
      else stage.Release();
    });
    if (cancel) plat::test::Answer("messagebox", plat::kIdOk);
    const int stopsBefore = stage.stops.load();
    MotionControl_RunStartupMove(nullptr);
    ASSERT_TRUE(plat::test::WaitFor(AllIdle, kDeadlineMs, "every move ended"));
    EXPECT_EQ(text, "The stage is stepping off its home side to set the machine reference.\nCancel stops the stage; "
                    "the program then starts without the machine reference.");
    EXPECT_EQ(stage.stops.load() - stopsBefore, cancel ? 1 : 0);
    EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), cancel ? 0 : 1);
    EXPECT_EQ(stage.GoTos().size(), cancel ? 1u : 2u) << "the go-to back to 0 only after a whole step-off";
    std::vector<plat::ScriptedRequest> boxes;
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    if (cancel) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text,
                "The move was cancelled and the stage stopped where it stood.\nThe machine reference has not been set.");
      EXPECT_EQ(boxes[0].caption, "Machine Reference");
    } else {
      EXPECT_TRUE(boxes.empty()) << "no box when the move ended by itself";
    }
  }
  MotionControl_SetMoveProgressDelayForTest(1500);
  MotionControl_SetDriverForTest(&driver);
}

// A step-off whose controller does not answer (its driver says so and
// counts the silence; the stage stays short of the step-off's end) sets no
// reference and sends no move back.
TEST_F(StartupMove, AStepOffWhoseControllerDoesNotAnswerSetsNoReferenceAndMovesNothingBack) {
  class SilentDriver : public RecordingDriver {
   public:
    void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* corrections,
                     const float* velocities) override {
      Values here{};
      for (int i = 0; i < kMaxAxes; ++i) here[static_cast<size_t>(i)] = MotionControl_GetAxisPosition(i);
      LandNextAt(here);
      RecordingDriver::AllAxisGoTo(owner, moveFlags, targets, corrections, velocities);
      MotionControl_CountControllerSilence();
    }
  } stage;
  MotionControl_SetDriverForTest(&stage);
  MotionControl_AxisRecord(0).homePolarity = 0;
  plat::test::Answer("messagebox", plat::kIdOk);
  MotionControl_RunStartupMove(nullptr);
  ASSERT_TRUE(plat::test::WaitFor(AllIdle, kDeadlineMs, "every move ended"));
  MotionControl_SetDriverForTest(&driver);
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);
  EXPECT_EQ(stage.GoTos().size(), 1u) << "no go-to back to 0";
  std::vector<plat::ScriptedRequest> boxes;
  for (const plat::ScriptedRequest& r : plat::test::Requests())
    if (r.kind == "messagebox") boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The stage controller did not answer.\nThe machine reference has not been set.");
  EXPECT_EQ(boxes[0].caption, "Machine Reference");
}

TEST_F(StartupMove, TheStopMotionInputRefusesItAndWithoutTheCorrectionNothingRuns) {
  MotionControl_StartupMoveToZero(nullptr);
  EXPECT_TRUE(driver.GoTos().empty()) << "the non-linear correction is not in use";
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);

  InputMonitoring_SetStopMotionActive(1);
  plat::test::Answer("messagebox", 1);
  MotionControl_RunStartupMove(nullptr);
  const std::vector<plat::ScriptedRequest> asked = plat::test::Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "I/O Conditions are currently preventing stage motion.");
  EXPECT_EQ(asked[0].caption, "ERROR!");
  EXPECT_EQ(MotionControl_IsGoToPositionRunning(), 0);
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);
  EXPECT_EQ(MotionControl_GetMachineCoordinateOffset(0), 0.0f);
}

}  // namespace
}  // namespace app
