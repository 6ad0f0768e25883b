// The move workers against a recording controller ("None" configured, the
// test's driver in its place): which axes each go-to commands and where,
// what a busy worker drops, how Stop All's flags hold later moves, the
// retraction, homing and sequence modes, and the arrival check. The driver
// can hold a go-to until the test lets it end, so a move is seen while it
// runs; every wait is for an event, with a deadline for a loaded machine.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/session.h"
#include "frame/resources.h"
#include "motion/ids.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "motion/stage_driver.h"
#include "recording_driver.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr int kDeadlineMs = 60000;
constexpr const char* kSequenceTemplate = "MotionControl_GetGotoAxisSequenceDialogBox";

bool Wait(const std::function<bool()>& done, const char* what) {
  return plat::test::WaitFor(done, kDeadlineMs, what);
}

bool AllIdle() {
  return !MotionControl_IsMoving() && !MotionControl_IsGoToPositionRunning() &&
         !MotionControl_IsDisplacementRunning() && !MotionControl_IsHoming();
}

Flags OnlyAxes(std::initializer_list<int> axes) {
  Flags f{};
  for (int a : axes) f[static_cast<size_t>(a)] = 1;
  return f;
}

// Moves of the locks' kind name all 20 axes; the controller knows which
// it has.
Flags AllAxesBut(int axis) {
  Flags f;
  f.fill(1);
  f[static_cast<size_t>(axis)] = 0;
  return f;
}

class MoveWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitWindowing();
    App_RegisterResources();
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerBuiltInStepper;  // routes zeroing to the recording driver
    MotionControl_Config().axisCount = 3;
    MotionControl_ClearAbortFlag();
    MotionControl_ClearDisplacementAbortFlag();
    MotionControl_SetDriverForTest(&driver);
  }
  void TearDown() override {
    driver.Release();
    Wait(AllIdle, "every worker ended");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetProgramHooks(MotionControlProgramHooks{});
    Session_SetRunState(kRunStopped);
    MotionControl_SetDefaultStageModel();
    MotionControl_ClearAbortFlag();
    plat::test::DisableResponder();
  }

  // One go-to of the given axes, waited for.
  void GoToAndWait(const Flags& moveFlags, const Values& targets) {
    Flags correction{};
    Values velocities{};
    velocities.fill(1.0f);
    MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
    Wait([] { return !MotionControl_IsMoving(); }, "the go-to ended");
  }

  RecordingDriver driver;
};

TEST_F(MoveWorkers, ASecondGoToWhileOneRunsIsDroppedAndTheFirstKeepsItsOwnArrays) {
  MotionControl_Config().axisVelocityLimitOn[0] = 1;
  MotionControl_Config().axisVelocityLimit[0] = 1.5f;
  driver.Hold();
  Flags moveFlags = OnlyAxes({0, 1});
  Values targets{};
  targets[0] = 4.0f;
  targets[1] = 5.0f;
  Flags correction{};
  Values velocities{};
  velocities[0] = 3.0f;
  velocities[1] = 3.0f;
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
  EXPECT_EQ(MotionControl_IsMoving(), 1);
  // The clamped velocity is written back; only axis 1 has a limit.
  EXPECT_EQ(velocities[0], 1.5f);
  EXPECT_EQ(velocities[1], 3.0f);

  // The caller's storage is reused at once, as a stack frame would be.
  targets.fill(-9.0f);
  moveFlags.fill(1);
  velocities.fill(9.0f);
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
  ASSERT_TRUE(Wait([&] { return driver.GoTos().size() == 1; }, "the first go-to reached the driver"));
  driver.Release();
  ASSERT_TRUE(Wait([] { return !MotionControl_IsMoving(); }, "the go-to ended"));

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].moveFlags, OnlyAxes({0, 1}));
  EXPECT_EQ(calls[0].targets[0], 4.0f);
  EXPECT_EQ(calls[0].targets[1], 5.0f);
  EXPECT_EQ(calls[0].velocities[0], 1.5f);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
}

TEST_F(MoveWorkers, StartsRacingFromManyThreadsRunOneGoTo) {
  driver.Hold();
  std::atomic<bool> go{false};
  std::vector<std::thread> starters;
  for (int t = 0; t < 8; ++t)
    starters.emplace_back([&go, t] {
      while (!go.load()) std::this_thread::yield();
      Flags moveFlags = OnlyAxes({0});
      Values targets{};
      targets[0] = static_cast<float>(t);
      Flags correction{};
      Values velocities{};
      MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correction.data(), velocities.data());
    });
  go.store(true);
  for (std::thread& s : starters) s.join();
  driver.Release();
  ASSERT_TRUE(Wait([] { return !MotionControl_IsMoving(); }, "the go-to ended"));
  EXPECT_EQ(driver.GoTos().size(), 1u);
}

TEST_F(MoveWorkers, AfterStopAllGoTosMoveNothingUntilTheAbortFlagIsCleared) {
  // Stop All with nothing running raises no flag.
  MotionControl_AbortRunningMoves();
  EXPECT_EQ(MotionControl_IsMotionAborted(), 0);
  EXPECT_EQ(MotionControl_IsDisplacementAborted(), 0);

  driver.Hold();
  Values targets{};
  targets[0] = 2.0f;
  Flags correction{};
  Values velocities{};
  MotionControl_StartAllAxisGoTo(nullptr, OnlyAxes({0}).data(), targets.data(), correction.data(), velocities.data());
  ASSERT_TRUE(Wait([&] { return driver.GoTos().size() == 1; }, "the go-to reached the driver"));
  MotionControl_AbortRunningMoves();
  EXPECT_EQ(MotionControl_IsMotionAborted(), 1);
  EXPECT_EQ(MotionControl_IsDisplacementAborted(), 0);
  // A waiter leaves as soon as the abort is seen, the move still running.
  MotionControl_WaitForMoveEnd(0);
  EXPECT_EQ(MotionControl_IsMoving(), 1);
  driver.Release();
  ASSERT_TRUE(Wait([] { return !MotionControl_IsMoving(); }, "the go-to ended"));

  GoToAndWait(OnlyAxes({1}), targets);
  EXPECT_EQ(driver.GoTos().size(), 1u) << "a go-to moved while the abort flag was set";
  EXPECT_EQ(MotionControl_IsMotionAborted(), 1);

  MotionControl_ClearAbortFlag();
  GoToAndWait(OnlyAxes({1}), targets);
  ASSERT_EQ(driver.GoTos().size(), 2u);
  EXPECT_EQ(driver.GoTos()[1].moveFlags, OnlyAxes({1}));
}

TEST_F(MoveWorkers, ADisplacementTakesItsOwnCopyAndStopAllHoldsTheNextOne) {
  MotionControl_Config().axisVelocityLimitOn[1] = 1;
  MotionControl_Config().axisVelocityLimit[1] = 0.5f;
  driver.Hold();
  Values positions{};
  positions[1] = 3.0f;
  MotionControl_StartDisplacement(nullptr, 1, 4.0f, 2.0f, positions.data());
  EXPECT_EQ(MotionControl_IsDisplacementRunning(), 1);
  positions.fill(-1.0f);
  MotionControl_StartDisplacement(nullptr, 1, 9.0f, 2.0f, positions.data());  // busy: dropped
  ASSERT_TRUE(Wait([&] { return driver.Displacements().size() == 1; }, "the displacement reached the driver"));
  MotionControl_AbortRunningMoves();
  EXPECT_EQ(MotionControl_IsDisplacementAborted(), 1);
  EXPECT_EQ(MotionControl_IsMotionAborted(), 0) << "no go-to ran";
  driver.Release();
  ASSERT_TRUE(Wait([] { return !MotionControl_IsDisplacementRunning(); }, "the displacement ended"));
  const RecordingDriver::Displacement d = driver.Displacements()[0];
  EXPECT_EQ(d.axis, 1);
  EXPECT_EQ(d.target, 4.0f);
  EXPECT_EQ(d.velocity, 0.5f);
  EXPECT_EQ(d.positions[1], 3.0f);

  MotionControl_StartDisplacement(nullptr, 1, 4.0f, 2.0f, positions.data());
  ASSERT_TRUE(Wait([] { return !MotionControl_IsDisplacementRunning(); }, "the displacement ended"));
  EXPECT_EQ(driver.Displacements().size(), 1u);
  MotionControl_ClearDisplacementAbortFlag();
  MotionControl_StartDisplacement(nullptr, 1, 4.0f, 2.0f, positions.data());
  ASSERT_TRUE(Wait([] { return !MotionControl_IsDisplacementRunning(); }, "the displacement ended"));
  EXPECT_EQ(driver.Displacements().size(), 2u);
}

struct RetractionCase {
  const char* name;
  int retractAxisLocked;
  std::vector<Flags> moves;  // the go-tos in order
};

TEST_F(MoveWorkers, AGoToPositionWithRetractionRetractsFirstAndReturnsOnlyWhenFree) {
  // The retraction axis is the first, retracted to 0 (its settings are not
  // built yet); the others start elsewhere.
  const std::vector<RetractionCase> cases = {
      {"retraction axis free", 0, {OnlyAxes({0}), AllAxesBut(0), OnlyAxes({0})}},
      {"retraction axis locked", 1, {OnlyAxes({0}), AllAxesBut(0)}},
  };
  for (const RetractionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDriver recorder;
    MotionControl_SetDriverForTest(&recorder);
    MotionControl_Settings().alwaysRetract = 1;
    MotionControl_SetAxisLocked(0, c.retractAxisLocked);
    for (int i = 0; i < 3; ++i) MotionControl_StoreAxisPosition(i, 5.0f);
    Values targets{};
    targets[0] = 1.0f;
    targets[1] = 2.0f;
    targets[2] = 3.0f;
    MotionControl_StartGoToPosition(nullptr, 0, targets.data(), 1, 1);
    targets.fill(-1.0f);  // the worker took its own copy
    MotionControl_WaitForGoToPositionEnd();
    ASSERT_TRUE(Wait([] { return !MotionControl_IsMoving(); }, "the last go-to ended"));

    const std::vector<GoToCall> calls = recorder.GoTos();
    ASSERT_EQ(calls.size(), c.moves.size());
    for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].moveFlags, c.moves[k]) << "move " << k;
    EXPECT_EQ(calls[0].targets[0], 0.0f);
    EXPECT_EQ(calls[1].targets[1], 2.0f);
    EXPECT_EQ(calls[1].targets[2], 3.0f);
    EXPECT_EQ(calls[1].correctionFlags[1], 1);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), c.retractAxisLocked ? 0.0f : 1.0f);
    if (c.retractAxisLocked) {
      EXPECT_EQ(StatusBox_CurrentLine(),
                u"Manual Axis Lock is enabled and preventing motion for at least one axis in this operation.");
    }
    MotionControl_SetDriverForTest(&driver);
    MotionControl_SetAxisLocked(0, 0);
  }
}

TEST_F(MoveWorkers, ASingleAxisGoToKeepsTheRetractionAxisRetracted) {
  MotionControl_Settings().alwaysRetract = 1;
  // The retraction axis itself: no retraction move.
  MotionControl_StartSingleAxisGoTo(nullptr, 0, 0, 7.0f, 1);
  MotionControl_WaitForGoToPositionEnd();
  ASSERT_EQ(driver.GoTos().size(), 1u);
  EXPECT_EQ(driver.GoTos()[0].moveFlags, OnlyAxes({0}));
  EXPECT_EQ(driver.GoTos()[0].targets[0], 7.0f);

  // Another axis: up, across, and up again (the axis locks do not apply).
  MotionControl_SetAxisLocked(1, 1);
  MotionControl_StartSingleAxisGoTo(nullptr, 1, 0, 4.0f, 0);
  MotionControl_WaitForGoToPositionEnd();
  ASSERT_TRUE(Wait([] { return !MotionControl_IsMoving(); }, "the last go-to ended"));
  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].moveFlags, OnlyAxes({0}));
  EXPECT_EQ(calls[2].moveFlags, OnlyAxes({1}));
  EXPECT_EQ(calls[2].targets[1], 4.0f);
  EXPECT_EQ(calls[2].targets[0], 7.0f) << "the other axes keep the targets of the last go-to";
  EXPECT_EQ(calls[3].moveFlags, OnlyAxes({0}));
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
}

TEST_F(MoveWorkers, HomingSendsEachAxisTowardsItsHomeSideWithLimitsOn) {
  const float travel = 2.0f * Units_GetLinearFactor(Units_GetLinearUnit());
  MotionControl_AxisRecord(0).homePolarity = 2;
  MotionControl_AxisRecord(1).homePolarity = 0;
  MotionControl_AxisRecord(2).homePolarity = 1;
  MotionControl_StoreAxisPosition(0, 1.0f);
  MotionControl_StoreAxisPosition(1, 2.0f);
  MotionControl_StoreAxisPosition(2, 3.0f);
  MotionControl_StartHoming(nullptr, 0, 0, 0);
  ASSERT_TRUE(Wait([] { return !MotionControl_IsHoming(); }, "homing ended"));

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].moveFlags, OnlyAxes({0, 1, 2}));
  EXPECT_EQ(calls[0].targets[0], 1.0f) << "polarity 2 homes the axis where it stands";
  EXPECT_FLOAT_EQ(calls[0].targets[1], 2.0f + travel);
  EXPECT_FLOAT_EQ(calls[0].targets[2], 3.0f - travel);
  EXPECT_EQ(calls[0].correctionFlags, Flags{});
  EXPECT_EQ(driver.LimitsOn(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(driver.Zeroed().empty());
}

TEST_F(MoveWorkers, HomingInSequenceCancelledMovesNothingAndZeroesEveryAxisASecondLater) {
  MotionControl_Settings().moveInSequence = 1;
  MotionControl_SetAxisLocked(1, 1);  // after sequence mode the locks count as none
  std::atomic<uint64_t> cancelled{0};
  plat::test::OnDialog(kSequenceTemplate, [&](plat::Window* dialog) {
    cancelled.store(plat::GetTickCount64());
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  MotionControl_StartHoming(nullptr, 1, 0, 1);
  ASSERT_TRUE(Wait([] { return !MotionControl_IsHoming(); }, "homing ended"));

  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(driver.Zeroed(), (std::vector<int>{0, 1, 2}));
  ASSERT_NE(cancelled.load(), 0u);
  EXPECT_GE(driver.ZeroTick() - cancelled.load(), 1000u);
}

// Stop All, or a controller that did not answer (its driver said so and
// counted it), ends a homing short of the switches: no axis is zeroed.
TEST_F(MoveWorkers, AHomingStoppedOnItsWayOrOnADeadLineZeroesNoAxis) {
  for (const bool stopAll : {true, false}) {
    SCOPED_TRACE(stopAll ? "Stop All" : "no answer");
    MotionControl_ClearAbortFlag();
    driver.Forget();
    MotionControl_StoreAxisPosition(0, 1.5f);
    driver.Hold();
    MotionControl_StartHoming(nullptr, 0, 0, 1);
    ASSERT_TRUE(Wait([&] { return driver.GoTos().size() == 1; }, "the homing move reached the driver"));
    if (stopAll) MotionControl_StopAllMotion(nullptr);
    else MotionControl_CountControllerSilence();
    driver.Release();
    ASSERT_TRUE(Wait([] { return !MotionControl_IsHoming(); }, "homing ended"));
    EXPECT_TRUE(driver.Zeroed().empty()) << "a homing cut short claims no home";
  }
}

// A typed or stored target is sent only when it is a finite number within
// the axis' travel (2 m, or 540 degrees, either way from the zero).
TEST_F(MoveWorkers, ATargetIsWithinTravelOnlyWhenFiniteAndWithinTheHomingTravel) {
  const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Units_InitAngleConstants();  // as the start-up does
  MotionControl_AxisRecord(3).rotary = 1;
  struct Case {
    int axis;
    double target;
    int within;
  };
  const Case cases[] = {
      {0, 0.0, 1},      {0, 2000.0, 1},   {0, -2000.0, 1},     {0, 2000.5, 0},   {0, -1e30, 0},
      {1, 9999999999.0, 0}, {1, NAN, 0},  {1, INFINITY, 0},    {1, -INFINITY, 0}, {3, 539.0, 1},
      {3, -541.0, 0},   {-1, 0.0, 0},     {20, 0.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MotionControl_IsTargetWithinTravel(c.axis, c.target), c.within) << c.axis << " " << c.target;
  Units_SetUnits(linear, angle);
}

TEST_F(MoveWorkers, TheSequenceDialogOpenedFromAWorkerSetsTheOrderOfTheMoves) {
  // The height the template has with all twenty rows.
  plat::Window* full = plat::CreateDialogParam(nullptr, kSequenceTemplate, nullptr, nullptr, 0);
  ASSERT_NE(full, nullptr);
  plat::Rect fullRect;
  plat::GetWindowRect(full, &fullRect);
  plat::DestroyWindow(full);

  MotionControl_Settings().moveInSequence = 1;
  MotionControl_AxisSequence()[0] = 2;
  MotionControl_AxisSequence()[1] = 0;
  MotionControl_AxisSequence()[2] = 1;
  std::atomic<uint64_t> dialogThread{0};
  std::vector<std::string> items;
  std::array<int, 3> shown{};
  int height = 0;
  int rowPitch = 0;
  bool helpInView = false;
  bool fourthRow = true;
  plat::test::OnDialog(kSequenceTemplate, [&](plat::Window* dialog) {
    dialogThread.store(plat::GetCurrentThreadId());
    plat::Rect r;
    plat::GetWindowRect(dialog, &r);
    height = r.bottom - r.top;
    items = plat::test::Items(plat::test::Control(dialog, kSequenceAxisListBase));
    for (int row = 0; row < 3; ++row)
      shown[static_cast<size_t>(row)] = plat::test::Selection(plat::test::Control(dialog, kSequenceAxisListBase + row));
    fourthRow = plat::test::Control(dialog, kSequenceAxisListBase + 3) != nullptr;
    plat::Rect first, second;
    plat::GetWindowRect(plat::test::Control(dialog, kSequenceAxisListBase), &first);
    plat::GetWindowRect(plat::test::Control(dialog, kSequenceAxisListBase + 1), &second);
    rowPitch = second.top - first.top;
    plat::Rect help;
    plat::GetWindowRect(plat::test::Control(dialog, kSequenceHelp), &help);
    helpInView = help.bottom <= r.bottom;
    plat::test::Click(plat::test::Control(dialog, kSequenceReverse));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Values targets{};
  targets[0] = 1.0f;
  targets[1] = 2.0f;
  targets[2] = 3.0f;
  MotionControl_StartGoToPosition(nullptr, 0, targets.data(), 1, 1);
  ASSERT_TRUE(Wait([] { return !MotionControl_IsGoToPositionRunning(); }, "the go-to-position ended"));

  EXPECT_NE(dialogThread.load(), 0u);
  EXPECT_NE(dialogThread.load(), plat::GetCurrentThreadId()) << "the dialog ran on the test's thread";
  EXPECT_EQ(items, (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(shown, (std::array<int, 3>{2, 0, 1}));
  EXPECT_FALSE(fourthRow);
  // Three axes shorten the dialog as four do: sixteen rows of 32 pixels,
  // no more than a row takes, so the rows and buttons left stay in view.
  EXPECT_GE(rowPitch, 32);
  EXPECT_TRUE(helpInView);
  EXPECT_EQ(height, fullRect.bottom - fullRect.top - 16 * 32);
  // "Reverse" turned the order round; the axes then moved one at a time in it.
  EXPECT_EQ(MotionControl_AxisSequence()[0], 1);
  EXPECT_EQ(MotionControl_AxisSequence()[1], 0);
  EXPECT_EQ(MotionControl_AxisSequence()[2], 2);
  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].moveFlags, OnlyAxes({1}));
  EXPECT_EQ(calls[1].moveFlags, OnlyAxes({0}));
  EXPECT_EQ(calls[2].moveFlags, OnlyAxes({2}));
  EXPECT_EQ(calls[2].targets[2], 3.0f);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 2.0f);
}

// The arrival check of a running program with "FAIL on non-convergence".
std::atomic<int> gReportedAxis{-1};

struct ArrivalCase {
  const char* name;
  int incremental;
  float start;       // every axis' position before the go-to
  float target;      // every axis' target (a displacement when incremental)
  float past;        // where axis 2 (index 1) lands, in tolerances past its target
  int reportedAxis;  // -1: none
};

TEST_F(MoveWorkers, TheArrivalCheckCountsTheToleranceBoundsAsArrived) {
  MotionControlProgramHooks hooks;
  hooks.failOnNonConvergence = [] { return 1; };
  hooks.reportAxisConvergenceError = [](plat::Window*, int axis) { gReportedAxis.store(axis); };
  MotionControl_SetProgramHooks(hooks);
  Session_SetRunState(kRunRunning);
  for (int i = 0; i < 3; ++i) {
    MotionControl_AxisRecord(i).hasEncoder = 1;
    MotionControl_ActiveAxisSettings(i).convergenceTolerance = -0.0001f;  // the magnitude counts
  }
  const float tolerance = std::fabs(-0.0001f) * MotionControl_UnitFactor(1);

  const std::vector<ArrivalCase> cases = {
      {"on the upper bound", 0, 0.0f, 1.0f, 1.0f, -1},
      {"on the lower bound", 0, 0.0f, 1.0f, -1.0f, -1},
      {"past the upper bound", 0, 0.0f, 1.0f, 1.5f, 1},
      {"past the lower bound", 0, 0.0f, 1.0f, -1.5f, 1},
      {"incremental, arrived", 1, 10.0f, 1.0f, 0.0f, -1},
      {"incremental, short", 1, 10.0f, 1.0f, -2.0f, 1},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    gReportedAxis.store(-1);
    MotionControl_Settings().incrementalTargets = c.incremental;
    const float expected = c.incremental ? c.start + c.target : c.target;
    Values landAt{};
    for (int i = 0; i < 3; ++i) {
      MotionControl_StoreAxisPosition(i, c.start);
      landAt[static_cast<size_t>(i)] = expected;
    }
    // The bounds exactly as the check computes them.
    landAt[1] = c.past == 1.0f    ? expected + tolerance
                : c.past == -1.0f ? expected - tolerance
                                  : expected + c.past * tolerance;
    driver.LandAt(landAt);
    Values targets{};
    for (int i = 0; i < 3; ++i) targets[static_cast<size_t>(i)] = c.target;
    GoToAndWait(OnlyAxes({0, 1, 2}), targets);
    EXPECT_EQ(gReportedAxis.load(), c.reportedAxis);
  }

  // Suppressed, or no program running: nothing is reported.
  gReportedAxis.store(-1);
  MotionControl_Settings().incrementalTargets = 0;
  Values far{};
  far[1] = 5.0f;
  driver.LandAt(far);
  MotionControl_SuppressArrivalCheck(1);
  GoToAndWait(OnlyAxes({0, 1, 2}), Values{});
  MotionControl_SuppressArrivalCheck(0);
  Session_SetRunState(kRunStopped);
  GoToAndWait(OnlyAxes({0, 1, 2}), Values{});
  EXPECT_EQ(gReportedAxis.load(), -1);
}

}  // namespace
}  // namespace app
