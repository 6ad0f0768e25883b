// The Motion Control step's operations on a stage of type "None" (positions
// kept by the program) whose go-tos a recording driver takes: what each
// operation commands, the offsets and base positions later moves carry,
// the series-of-points index, registration both ways, the completion
// variable set by its thread only while the program runs, and the datum
// operations. The executor is called as the run thread calls it, with the
// run state set as a run sets it; every wait is for an event.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/motion/recording_driver.h"
#include "calibration/calibration.h"
#include "datagroups/labels.h"
#include "datagroups/program_hooks.h"
#include "datums/datum_table.h"
#include "general_steps_fixture.h"
#include "runtime/last_move_target.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/run_hooks.h"
#include "motion/autofocus.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "nxr/focus.h"
#include "platform/threads.h"
#include "settings/units.h"
#include "runtime/program_image.h"

namespace app {
namespace {

constexpr int kDeadlineMs = 60000;
constexpr const char* kMoveError =
    "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time.";

// Every limit-switch command, on or off.
class LimitsDriver : public RecordingDriver {
 public:
  void SetLimitsEnabled(plat::Window* w, int axis, int enable) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      calls_.emplace_back(axis, enable);
    }
    RecordingDriver::SetLimitsEnabled(w, axis, enable);
  }
  std::vector<std::pair<int, int>> LimitCalls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<int, int>> calls_;
};

class MotionStep : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    ProgTbx_ClearDatums();
    MakeProgram(4, kStepMotionControl);
    for (int i = 0; i < 4; ++i) {
      StepMotionSettings& s = Motion(i);
      s.motionSetting2 = 0;  // no pause after the move, unless a test asks
      s.pointAxisSelectionFlag.fill(0);
    }
    // The start of a run, through the hooks the step registered.
    MotionControl_OnProgramStart();
    ProgTbx_SetRunState(kRunRunning);
  }
  void TearDown() override {
    driver.Release();
    plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the move to end");
    ProgTbx_SetRunState(kRunStopped);
    MotionControl_OnProgramEnd();
    ProgTbxStep_DestroyPointIndexVector();
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    MotionControl_Settings() = MotionControlSettings{};
    MotionControl_Retraction() = RetractionSetting{};
    MotionControl_ClearAbortFlag();
    Units_SetUnits(linearUnit, angleUnit);
    ProgTbx_ClearDatums();
    GeneralStepTest::TearDown();
  }

  static StepMotionSettings& Motion(int index) {
    return ProgTbx_Program().steps[static_cast<size_t>(index)].settings.motion;
  }
  // Step `index` as the given operation on the given axes.
  static StepMotionSettings& Setup(int index, int operation, const std::vector<int>& axes) {
    StepMotionSettings& s = Motion(index);
    s.motionSetting3 = operation;
    for (int a : axes) s.pointAxisSelectionFlag[static_cast<size_t>(a)] = 1;
    return s;
  }
  static bool Wait(const std::function<bool()>& done, const char* what) {
    return plat::test::WaitFor(done, kDeadlineMs, what);
  }
  // Runs step `index` and waits for the move it may have left running.
  void Execute(int index) {
    ProgTbxStep_ExecuteMotionControl(index);
    Wait([] { return MotionControl_IsMoving() == 0; }, "the move to end");
  }
  std::vector<std::string> NewBoxes(size_t before) {
    std::vector<std::string> texts = BoxTexts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
  }
  static void StorePositions(std::initializer_list<float> mm) {
    int axis = 0;
    for (float p : mm) MotionControl_StoreAxisPosition(axis++, p);
  }
  static DatumRecord& DefineDatum(int number) {
    ProgTbx_Datums().defined[static_cast<size_t>(number - 1)] = 1;
    return ProgTbx_Datums().records[static_cast<size_t>(number - 1)];
  }

  LimitsDriver driver;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(MotionStep, AMoveWhileOneRunsIsRefusedAndTheFirstKeepsItsTargets) {
  driver.Hold();
  StepMotionSettings& first = Setup(0, kMotionMove, {0});
  first.motionSetting1 = 0;  // the step returns while the stage moves
  first.pointTargetPosition[0] = 0.001f;
  Setup(1, kMotionMove, {0}).pointTargetPosition[0] = 0.005f;

  ProgTbxStep_ExecuteMotionControl(0);
  ASSERT_EQ(MotionControl_IsMoving(), 1);
  const size_t before = BoxTexts().size();
  plat::test::Answer("messagebox", 1);
  ProgTbxStep_ExecuteMotionControl(1);
  EXPECT_EQ(NewBoxes(before), std::vector<std::string>{kMoveError});
  driver.Release();
  ASSERT_TRUE(Wait([] { return MotionControl_IsMoving() == 0; }, "the first move to end"));

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].moveFlags[0], 1);
  EXPECT_EQ(calls[0].moveFlags[1], 0);
  EXPECT_FLOAT_EQ(calls[0].targets[0], 1.0f);
  EXPECT_FLOAT_EQ(ProgTbxLastMoveTarget()[0], 1.0f);
  EXPECT_EQ(calls[0].correctionFlags[0], 1);
  EXPECT_EQ(calls[0].velocities[0], MotionControl_ActiveAxisSettings(0).velocity);
}

TEST_F(MotionStep, OffsetsAddUpAndClearAndOnlyMotionControlStepsCarryThem) {
  StepMotionSettings& add = Setup(0, kMotionAddOffset, {0, 1});
  add.pointOffset3[0] = 0.001f;
  add.pointOffset3[1] = 0.0005f;
  Setup(1, kMotionMove, {0, 1}).pointTargetPosition[0] = 0.002f;

  Execute(0);
  Execute(0);
  Execute(1);
  ASSERT_EQ(driver.GoTos().size(), 1u);
  EXPECT_FLOAT_EQ(driver.GoTos()[0].targets[0], 4.0f);  // 2 mm + 2 x 1 mm
  EXPECT_FLOAT_EQ(driver.GoTos()[0].targets[1], 1.0f);

  Setup(2, kMotionClearOffset, {1});
  Execute(2);
  EXPECT_FLOAT_EQ(ProgTbxStep_MotionRunState().axisOffsets[0], 2.0f);
  EXPECT_FLOAT_EQ(ProgTbxStep_MotionRunState().axisOffsets[1], 0.0f);

  // A Min / Max step borrowing the move: no offset, no registration (its
  // datum is undefined, yet nothing is reported), no result variable, and
  // its record's default waits: to the end, then 250 ms.
  ProgTbxStepRecord& other = ProgTbx_Program().steps[3];
  ProgTbx_ResetStepRecord(&other, 0);
  other.kind = kStepMinMaxTool;
  other.settings.registration.type = kRegistrationOneDatum;
  other.settings.registration.datum = 9;
  other.settings.motion.moveResultSetResultVariable = 1;
  other.settings.motion.moveResultSetVariableNumber = 4;
  other.settings.motion.moveResultSetVariableValue = 8;
  const std::array<int32_t, 20> flags{1};
  const std::array<float, 20> targets{0.002f};
  const size_t boxes = BoxTexts().size();
  const uint64_t start = plat::GetTickCount64();
  ProgTbxStep_MoveToTarget(3, flags.data(), targets.data(), 0, 0);
  EXPECT_GE(plat::GetTickCount64() - start, 250u);  // the wait itself is what is checked
  EXPECT_EQ(MotionControl_IsMoving(), 0);
  ASSERT_EQ(driver.GoTos().size(), 2u);
  EXPECT_FLOAT_EQ(driver.GoTos()[1].targets[0], 2.0f);
  EXPECT_TRUE(NewBoxes(boxes).empty());
  EXPECT_EQ(ProgTbx_GetResultVariable(4), 0);

  // A new run starts without offsets or last targets.
  MotionControl_OnProgramStart();
  EXPECT_EQ(ProgTbxStep_MotionRunState().axisOffsets[0], 0.0f);
  EXPECT_EQ(ProgTbxLastMoveTarget()[0], 0.0f);
}

// Retraction on: the retract axis goes alone to its retract position
// first, the others move without it, and it goes to its own target last;
// the retract axis carries its offset whoever calls.
TEST_F(MotionStep, WithRetractionTheRetractAxisMovesFirstAndLastAlone) {
  MotionControl_Settings().alwaysRetract = 1;
  MotionControl_Retraction().retractAxis = 2;
  MotionControl_Retraction().retractPosition = 0.005f;
  StepMotionSettings& add = Setup(0, kMotionAddOffset, {0, 2});
  add.pointOffset3[0] = 0.001f;
  add.pointOffset3[2] = 0.001f;
  Execute(0);

  struct Case {
    int kind;
    float x;  // where X goes
  };
  for (const Case& c : {Case{kStepMotionControl, 3.0f}, Case{kStepMinMaxTool, 2.0f}}) {
    driver.Forget();
    ProgTbxStepRecord& step = ProgTbx_Program().steps[1];
    step.kind = c.kind;
    step.settings.motion.motionSetting2 = 0;
    const std::array<int32_t, 20> flags{1, 0, 1};
    const std::array<float, 20> targets{0.002f, 0.0f, 0.0015f};
    ProgTbxStep_MoveToTarget(1, flags.data(), targets.data(), 0, 0);
    const std::vector<GoToCall> calls = driver.GoTos();
    ASSERT_EQ(calls.size(), 3u) << c.kind;
    EXPECT_EQ((std::array<int32_t, 3>{calls[0].moveFlags[0], calls[0].moveFlags[1], calls[0].moveFlags[2]}),
              (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(calls[0].targets[2], 6.0f) << c.kind;  // 5 mm + its offset
    EXPECT_EQ((std::array<int32_t, 3>{calls[1].moveFlags[0], calls[1].moveFlags[1], calls[1].moveFlags[2]}),
              (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_FLOAT_EQ(calls[1].targets[0], c.x) << c.kind;
    EXPECT_EQ((std::array<int32_t, 3>{calls[2].moveFlags[0], calls[2].moveFlags[1], calls[2].moveFlags[2]}),
              (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(calls[2].targets[2], 2.5f) << c.kind;  // 1.5 mm + its offset
  }
}

TEST_F(MotionStep, HomeMovesTheSelectedAxisFarHomewardsThenZeroesEveryAxisAndClearsEveryOffset) {
  StorePositions({5.0f, 6.0f, 7.0f});
  MotionControl_AxisRecord(0).homePolarity = 1;
  StepMotionSettings& add = Setup(0, kMotionAddOffset, {0, 1, 2});
  add.pointOffset3.fill(0.001f);
  Execute(0);
  Setup(1, kMotionHome, {0});
  Execute(1);

  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ((std::array<int32_t, 3>{calls[0].moveFlags[0], calls[0].moveFlags[1], calls[0].moveFlags[2]}),
            (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_FLOAT_EQ(calls[0].targets[0], 5.0f - 2000.0f);  // 2 m in millimetres, towards its home side
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(MotionControl_GetAxisPosition(axis), 0.0f) << axis;
    EXPECT_EQ(ProgTbxStep_MotionRunState().axisOffsets[static_cast<size_t>(axis)], 0.0f) << axis;
    EXPECT_EQ(MotionControl_GetAxisLimitsFlag(axis), 1) << axis;
  }
  EXPECT_EQ(driver.LimitsOn(), (std::vector<int>{0, 1, 2}));
}

// A controller that does not answer during the homing move (its driver says
// so and counts it) leaves the stage short of its switches: the step zeroes
// nothing and reports it.
TEST_F(MotionStep, AHomeOnAControllerThatDoesNotAnswerZeroesNothing) {
  class SilentDriver : public LimitsDriver {
   public:
    void AllAxisGoTo(plat::Window*, const int32_t*, const float*, const int32_t*, const float*) override {
      MotionControl_CountControllerSilence();
    }
  } silent;
  MotionControl_SetDriverForTest(&silent);
  StorePositions({5.0f, 6.0f, 7.0f});
  StepMotionSettings& home = Setup(0, kMotionHome, {0});
  home.motionSetting1 = 1;  // waits for the move
  plat::test::Answer("messagebox", 1);
  const size_t before = BoxTexts().size();
  Execute(0);
  EXPECT_EQ(NewBoxes(before),
            std::vector<std::string>{"The stage controller did not answer: the stage has not been homed."});
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 5.0f);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 7.0f);
  MotionControl_SetDriverForTest(&driver);
}

TEST_F(MotionStep, EnableDisableLimitsSwitchesEveryAxisAsItsBoxSays) {
  struct Case {
    std::vector<int> selected;
    std::vector<std::pair<int, int>> commands;
  };
  const Case cases[] = {
      {{}, {{0, 0}, {1, 0}, {2, 0}}},
      {{0, 2}, {{0, 1}, {1, 0}, {2, 1}}},
  };
  int index = 0;
  for (const Case& c : cases) {
    LimitsDriver fresh;
    MotionControl_SetDriverForTest(&fresh);
    Setup(index, kMotionEnableLimits, c.selected);
    Execute(index);
    EXPECT_EQ(fresh.LimitCalls(), c.commands) << index;
    for (const auto& [axis, on] : c.commands) EXPECT_EQ(MotionControl_GetAxisLimitsFlag(axis), on) << axis;
    MotionControl_SetDriverForTest(&driver);
    ++index;
  }
}

// After a move, an axis that can auto-focus and whose box is ticked
// searches around where the move left it: to position - range first (no
// correction), then to the sharpest sample (here the reference, where it
// stood). Any other axis, or an unticked box, leaves the move alone.
TEST_F(MotionStep, AutoFocusAfterAMoveSearchesAroundWhereTheMoveLeftTheAxis) {
  plat::Event frame{true, true};  // always signalled: no sample waits
  AutoFocusCameraForTest camera;
  camera.obtainEvent = [&frame](int* status) {
    *status = 0;
    return static_cast<void*>(&frame);
  };
  camera.releaseEvent = [](void*) { return 0; };
  camera.capture = [](ImageBuffer*) { return 0; };
  MotionControl_SetAutoFocusCameraForTest(camera);
  MotionControl_ActiveAxisSettings(2).autoFocusVelocity = 0.25f;
  struct Case {
    const char* name;
    int canAutoFocus;
    int ticked;
    std::vector<std::pair<float, int>> zGoTos;  // Z target (mm), correction flag
  };
  const std::vector<Case> cases = {
      {"ticked", 1, 1, {{3.0f, 1}, {2.5f, 0}, {3.0f, 1}}},
      {"not ticked", 1, 0, {{3.0f, 1}}},
      {"an axis without auto-focus", 0, 1, {{3.0f, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.Forget();
    MotionControl_AxisRecord(2).canAutoFocus = c.canAutoFocus;
    StepMotionSettings& s = Setup(0, kMotionMove, {2});
    s.pointMoveFlag[2] = c.ticked;
    s.pointPointTolerance[2] = 0.0005f;  // the search range, +/- 0.5 mm
    s.pointSpeedPercent[2] = 10, s.pointParameter3[2] = 100, s.pointParameter1[2] = 200, s.pointParameter2[2] = 10;
    // The program image with its auto-focus structure, as a run's start
    // makes it on a station whose stage configuration was read.
    ProgTbx_FindNeededStructures();
    ASSERT_EQ(ProgTbx_CreateStepStructures(1), 0);
    ASSERT_EQ(NXR_AutoFocusCreateStructure(ProgTbx_ProgramImage()), 0);
    const size_t boxes = BoxTexts().size();
    const std::array<int32_t, 20> flags{0, 0, 1};
    const std::array<float, 20> targets{0.0f, 0.0f, 0.003f};
    ProgTbxStep_MoveToTarget(0, flags.data(), targets.data(), 0, 0);
    ASSERT_TRUE(Wait([] { return MotionControl_IsAutoFocusRunning() == 0 && MotionControl_IsMoving() == 0; },
                     "the auto-focus to end"));
    const std::vector<GoToCall> calls = driver.GoTos();
    ASSERT_EQ(calls.size(), c.zGoTos.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].moveFlags[2], 1) << i;
      EXPECT_NEAR(calls[i].targets[2], c.zGoTos[i].first, 1e-4) << i;
      EXPECT_EQ(calls[i].correctionFlags[2], c.zGoTos[i].second) << i;
    }
    EXPECT_THAT(NewBoxes(boxes), ::testing::IsEmpty());
    ProgTbx_DiscardProgramImage();
  }
  MotionControl_SetAutoFocusCameraForTest({});
}

TEST_F(MotionStep, AnOperationOutsideTheElevenDoesNothing) {
  StorePositions({1.0f, 2.0f, 3.0f});
  StepMotionSettings& s = Setup(0, 11, {0, 1, 2});
  s.pointOffset3.fill(0.001f);
  s.pointTargetPosition.fill(0.004f);
  const size_t boxes = BoxTexts().size();
  Execute(0);
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_TRUE(driver.LimitCalls().empty());
  EXPECT_TRUE(NewBoxes(boxes).empty());
  EXPECT_EQ(ProgTbxStep_MotionRunState().axisOffsets[0], 0.0f);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 3.0f);
}

// Points 1, 2 and 3 at X = 1, 2 and 3 mm.
void MakeSeries(ProgTbxStepRecord& step, int points) {
  ASSERT_EQ(ProgTbx_AllocatePointSeries(step.points, points), 1);
  for (int k = 0; k < points; ++k) step.points.rows[k][0] = 0.001f * static_cast<float>(k + 1);
}

TEST_F(MotionStep, ASeriesVisitsItsPointsInTurnAndStartsAgainAfterTheLastOrWhenShortened) {
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  Setup(0, kMotionSeriesOfPoints, {0});
  MakeSeries(step, 3);
  EXPECT_EQ(ProgTbxStep_GetCurrentPointNumber(), 0);  // no run with a series yet
  ASSERT_EQ(ProgTbxStep_CreatePointIndexVector(), 0);

  std::vector<float> visited;
  for (int run = 0; run < 4; ++run) {
    Execute(0);
    visited.push_back(driver.GoTos().back().targets[0]);
    if (run == 1) {
      // A result label that appends the point.
      StepLabelSettings label;
      label.customize = 1;
      label.appendPoint = 1;
      const DataPackStepHooks hooks = DataPack_GetStepHooks();
      ASSERT_NE(hooks.currentPointNumber, nullptr);
      const std::string text = DataPack_ComposeStepLabelFrom(label, "Width", 1, 1, hooks.currentPointNumber());
      EXPECT_EQ(text, "Width Pt.#2");
    }
  }
  EXPECT_EQ(visited, (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));

  Execute(0);  // index 2 now
  MakeSeries(step, 1);
  Execute(0);
  EXPECT_FLOAT_EQ(driver.GoTos().back().targets[0], 1.0f);
  EXPECT_EQ(ProgTbxStep_GetCurrentPointNumber(), 1);

  ProgTbxStep_DestroyPointIndexVector();
  EXPECT_EQ(ProgTbxStep_GetCurrentPointNumber(), 0);
}

TEST_F(MotionStep, UseAsBasePositionMovesNothingAndShiftsEveryLaterTarget) {
  ProgTbxStepRecord& base = ProgTbx_Program().steps[0];
  Setup(0, kMotionSeriesOfPoints, {0, 1}).useBasePosition = 1;
  MakeSeries(base, 1);
  base.points.rows[0][1] = 0.002f;
  StepMotionSettings& move = Setup(1, kMotionMove, {0, 1});
  move.pointTargetPosition[0] = 0.001f;
  ASSERT_EQ(ProgTbxStep_CreatePointIndexVector(), 0);

  Execute(0);
  EXPECT_TRUE(driver.GoTos().empty());
  Execute(1);
  Execute(1);
  ASSERT_EQ(driver.GoTos().size(), 2u);
  for (const GoToCall& call : driver.GoTos()) {
    EXPECT_FLOAT_EQ(call.targets[0], 2.0f);
    EXPECT_FLOAT_EQ(call.targets[1], 2.0f);
  }
}

TEST_F(MotionStep, RegistrationMovesXAndYAsWrittenForEitherAxisDirection) {
  Calibration_SetCoefficients({1e-5f, 1e-5f});
  DatumRecord& d = DefineDatum(5);
  d.referenceX = 100.0f;
  d.currentX = 110.0f;  // 10 px = 0.1 mm
  struct Case {
    int type;
    int sign;
    float expectedX;
  };
  const Case cases[] = {
      {kRegistrationNone, 1, 2.0f},
      {kRegistrationNone, 0, 2.0f},
      {kRegistrationOneDatum, 1, 1.9f},  // X = Lf (2 p - p'): the taken-literally positive branch
      {kRegistrationOneDatum, 0, 2.1f},  // X = Lf p'
  };
  for (const Case& c : cases) {
    MotionControl_SetAxisDirectionFlag(0, c.sign);
    ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
    step.settings.registration.type = c.type;
    step.settings.registration.datum = 5;
    Setup(0, kMotionMove, {0, 1}).pointTargetPosition[0] = 0.002f;
    Execute(0);
    const GoToCall call = driver.GoTos().back();
    EXPECT_NEAR(call.targets[0], c.expectedX, 1e-4) << c.type << " " << c.sign;
    EXPECT_NEAR(call.targets[1], 0.0f, 1e-4) << c.type << " " << c.sign;
  }
  MotionControl_SetAxisDirectionFlag(0, 1);
}

TEST_F(MotionStep, AnUnavailableRegistrationStartsNoMove) {
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  step.settings.registration.type = kRegistrationOneDatum;
  step.settings.registration.datum = 7;  // never defined
  StepMotionSettings& s = Setup(0, kMotionMove, {0});
  s.pointTargetPosition[0] = 0.002f;
  s.moveResultSetResultVariable = 1;
  s.moveResultSetVariableNumber = 3;
  s.moveResultSetVariableValue = 9;
  const size_t boxes = BoxTexts().size();
  plat::test::Answer("messagebox", 1);
  Execute(0);
  const std::vector<std::string> texts = NewBoxes(boxes);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Datum is not defined."), std::string::npos) << texts[0];
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(ProgTbxLastMoveTarget()[0], 0.0f);
  EXPECT_EQ(ProgTbx_GetResultVariable(3), 0);
}

TEST_F(MotionStep, TheCompletionVariableIsSetAtOnceOrByItsThreadWhileTheProgramRuns) {
  StepMotionSettings& s = Setup(0, kMotionMove, {0});
  s.pointTargetPosition[0] = 0.001f;
  s.moveResultSetResultVariable = 1;
  s.moveResultSetVariableNumber = 12;
  s.moveResultSetVariableValue = 34;

  // Waited for: set before the step returns.
  Execute(0);
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 34);

  // Still moving when the step returns: the thread sets it at the end.
  ProgTbx_SetResultVariable(1, 12, 0);
  s.motionSetting1 = 0;
  driver.Hold();
  ProgTbxStep_ExecuteMotionControl(0);
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 0);
  s.moveResultSetVariableValue = 99;  // the thread copied the fields when it started
  driver.Release();
  EXPECT_TRUE(Wait([] { return ProgTbx_GetResultVariable(12) == 34; }, "the thread to set the variable"));

  // The program stops before the move ends: nothing is set, and the run's
  // end joins the thread.
  ProgTbx_SetResultVariable(1, 12, 0);
  driver.Hold();
  ProgTbxStep_ExecuteMotionControl(0);
  ProgTbx_SetRunState(kRunStopped);
  driver.Release();
  ASSERT_TRUE(Wait([] { return MotionControl_IsMoving() == 0; }, "the move to end"));
  MotionControl_OnProgramEnd();
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 0);
}

TEST_F(MotionStep, RegisterUsingDatumSetsTheSelectedAxesFromTheDatumAndMovesNothing) {
  Calibration_SetCoefficients({1e-5f, 1e-5f});
  DatumRecord& d = DefineDatum(3);
  d.referenceX = 100.0f;
  d.currentX = 110.0f;
  d.referenceY = 50.0f;
  d.currentY = 30.0f;
  d.referenceStage[0] = 0.002f;
  d.referenceStage[1] = 0.001f;
  d.referenceStage[2] = 0.005f;
  StorePositions({9.0f, 9.0f, 9.0f});
  Setup(0, kMotionRegisterUsingDatum, {0, 1, 2}).datumNumber = 3;
  Execute(0);
  EXPECT_NEAR(MotionControl_GetAxisPosition(0), 2.1f, 1e-4);  // Lf x 0.0021
  EXPECT_NEAR(MotionControl_GetAxisPosition(1), 0.8f, 1e-4);
  EXPECT_NEAR(MotionControl_GetAxisPosition(2), 5.0f, 1e-4);
  EXPECT_TRUE(driver.GoTos().empty());

  // Only the selected axes take a value.
  StorePositions({9.0f, 9.0f, 9.0f});
  Setup(1, kMotionRegisterUsingDatum, {1}).datumNumber = 3;
  Execute(1);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 9.0f);
  EXPECT_NEAR(MotionControl_GetAxisPosition(1), 0.8f, 1e-4);

  // Undefined, and outside 1-500: reported, nothing set.
  for (int number : {4, 0, 501, -3}) {
    Motion(0).datumNumber = number;
    const size_t boxes = BoxTexts().size();
    plat::test::Answer("messagebox", 1);
    StorePositions({9.0f, 9.0f, 9.0f});
    Execute(0);
    EXPECT_EQ(NewBoxes(boxes), std::vector<std::string>{"Datum is not defined."}) << number;
    EXPECT_EQ(MotionControl_GetAxisPosition(0), 9.0f) << number;
  }
}

TEST_F(MotionStep, SetPositionRecordsThePositionsAndShiftsDefinedDatumsWhenAsked) {
  DatumRecord& defined = DefineDatum(1);
  defined.currentStage[0] = 0.010f;
  defined.currentStage[1] = 0.020f;
  DatumRecord& undefined = ProgTbx_Datums().records[1];
  undefined.currentStage[0] = 0.5f;
  StorePositions({1.0f, 2.0f, 3.0f});
  StepMotionSettings& s = Setup(0, kMotionSetPosition, {0, 1});
  s.pointTargetPosition[0] = 0.004f;
  s.pointTargetPosition[1] = 0.001f;
  s.pointTargetPosition[2] = 0.009f;  // not selected
  s.setResultVariableCompletion = 1;  // "Update positions of existing datums"
  Execute(0);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 4.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(1), 1.0f);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(2), 3.0f);
  EXPECT_FLOAT_EQ(ProgTbx_ProgramAxisPositions()[0], 4.0f);
  EXPECT_FLOAT_EQ(ProgTbx_ProgramAxisPositions()[2], 3.0f);
  EXPECT_NEAR(defined.currentStage[0], 0.013f, 1e-7);  // + (4 - 1) mm
  EXPECT_NEAR(defined.currentStage[1], 0.019f, 1e-7);  // + (1 - 2) mm
  EXPECT_EQ(undefined.currentStage[0], 0.5f);

  // Without the option the datums stay.
  s.setResultVariableCompletion = 0;
  s.pointTargetPosition[0] = 0.008f;
  Execute(0);
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 8.0f);
  EXPECT_NEAR(defined.currentStage[0], 0.013f, 1e-7);
}

TEST_F(MotionStep, TheSettingsTellTheRunWhatItNeeds) {
  MotionControl_AxisRecord(2).canAutoFocus = 1;
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  StepMotionSettings& s = Setup(0, kMotionSeriesOfPoints, {0});
  s.captureLiveVideoDuringScanOperation = 0;
  ProgTbxStepFacts facts = ProgTbx_ReadStepFacts(step);
  EXPECT_EQ(facts.motionOperation, 4);
  EXPECT_EQ(facts.scanCapturesLive, 0);
  EXPECT_EQ(facts.autoFocusAxisUsed, 0);

  s.pointMoveFlag[0] = 1;  // axis 0 cannot auto-focus
  EXPECT_EQ(ProgTbx_ReadStepFacts(step).autoFocusAxisUsed, 0);
  s.pointMoveFlag[2] = 1;
  s.motionSetting3 = kMotionScan;
  s.captureLiveVideoDuringScanOperation = 1;
  facts = ProgTbx_ReadStepFacts(step);
  EXPECT_EQ(facts.autoFocusAxisUsed, 1);
  EXPECT_EQ(facts.motionOperation, 2);
  EXPECT_EQ(facts.scanCapturesLive, 1);
}

}  // namespace
}  // namespace app
