// The Motion Control step's Scan on a stage of type "None" whose driver
// moves Y continuously while a jog runs (0.2 mm a millisecond) and puts a
// go-to's axes where they were sent: the sweeps and X steps a scan
// commands, its refusals, and pause and resume through a real run. Every
// wait is for an event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/motion/recording_driver.h"
#include "calibration/calibration.h"
#include "datums/datum_table.h"
#include "general_steps_fixture.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/motion_step_scan.h"
#include "generalsteps/run_hooks.h"
#include "io/output_conditions.h"
#include "motion/control_window.h"
#include "motion/encoder_readout.h"
#include "motion/move_workers.h"
#include "nxr/pixels.h"
#include "settings/units.h"

namespace app {
namespace {

using ::testing::ElementsAre;

constexpr int kDeadlineMs = 60000;
constexpr float kJogStepMm = 0.2f;
// A jog left running stops on its own after a minute.
constexpr int kMaxJogTicks = 60000;
// 640 pixels of the fixture's image at 0.01 mm a pixel.
constexpr float kFovWidthMm = 6.4f;

// The recording driver with a stage that moves while a jog runs. A test may
// freeze the jogging axis (at once, or when the n-th jog starts) and hold
// the n-th go-to until it releases the driver.
class JogDriver : public RecordingDriver {
 public:
  ~JogDriver() override { EndJog(); }
  void StartJog(plat::Window* w, int axis, float velocity, int direction) override {
    RecordingDriver::StartJog(w, axis, velocity, direction);
    if (static_cast<int>(Jogs().size()) == freezeAtJog_.load()) frozen_.store(true);
    std::lock_guard<std::mutex> hold(jogLock_);
    EndJogLocked();
    jogging_.store(true);
    jog_ = std::thread([this, axis, direction] {
      const float step = direction == 1 ? kJogStepMm : -kJogStepMm;
      for (int tick = 0; jogging_.load() && tick < kMaxJogTicks; ++tick) {
        if (!frozen_.load()) MotionControl_StoreAxisPosition(axis, MotionControl_GetAxisPosition(axis) + step);
        plat::Sleep(1);  // the stage's own pace
      }
    });
  }
  void StopJog(plat::Window* w, int axis) override {
    EndJog();
    RecordingDriver::StopJog(w, axis);
  }
  void StopAll(plat::Window*) override { EndJog(); }
  void AllAxisGoTo(plat::Window* w, const int32_t* flags, const float* targets, const int32_t* correction,
                   const float* velocities) override {
    if (static_cast<int>(GoTos().size()) + 1 == holdAtGoTo_.load()) Hold();
    RecordingDriver::AllAxisGoTo(w, flags, targets, correction, velocities);
  }

  void Freeze(bool frozen) { frozen_.store(frozen); }
  void FreezeAtJog(int n) { freezeAtJog_.store(n); }
  void HoldAtGoTo(int n) { holdAtGoTo_.store(n); }
  bool Jogging() { return jogging_.load(); }

 private:
  void EndJog() {
    std::lock_guard<std::mutex> hold(jogLock_);
    EndJogLocked();
  }
  void EndJogLocked() {
    jogging_.store(false);
    if (jog_.joinable()) jog_.join();
  }

  std::mutex jogLock_;
  std::thread jog_;
  std::atomic<bool> jogging_{false}, frozen_{false};
  std::atomic<int> freezeAtJog_{0}, holdAtGoTo_{0};
};

struct Corner {
  float x, y;  // mm
};

class ScanTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    coefficients = Calibration_GetCoefficients();
    Calibration_SetCoefficients({1e-5f, 1e-5f});  // 0.01 mm per pixel
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    MakeProgram(2, kStepMotionControl);
    ProgTbxStep_ResetScanState();
    MotionControl_OnProgramStart();  // no offsets from an earlier test
  }
  void TearDown() override {
    driver.Release();
    if (ProgTbx_GetRunState() != kRunStopped) ProgTbx_StopProgram(0);
    AwaitEnd();
    MotionControl_OnProgramEnd();
    plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the move to end");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    MotionControl_ClearAbortFlag();
    InputMonitoring_SetStopMotionActive(0);
    Calibration_SetCoefficients(coefficients);
    Units_SetUnits(linearUnit, angleUnit);
    GeneralStepTest::TearDown();
  }

  // Step `index` scans from c1 to c2 over X and Y and sets result variable
  // 9 to 1 at its end; it does not wait for the scan unless told.
  static StepMotionSettings& Scan(int index, Corner c1, Corner c2, float overlap) {
    StepMotionSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.motion;
    s.motionSetting3 = kMotionScan;
    s.motionSetting1 = 0;
    s.motionSetting2 = 0;
    s.pointAxisSelectionFlag.fill(0);
    s.pointAxisSelectionFlag[0] = s.pointAxisSelectionFlag[1] = 1;
    s.pointOffset1[0] = c1.x / 1000;
    s.pointOffset1[1] = c1.y / 1000;
    s.pointOffset2[0] = c2.x / 1000;
    s.pointOffset2[1] = c2.y / 1000;
    s.convergenceCriterion = overlap;
    s.moveResultSetResultVariable = 1;
    s.moveResultSetVariableNumber = 9;
    s.moveResultSetVariableValue = 1;
    return s;
  }
  // The executor as the run thread calls it, the program running.
  static void Execute(int index) {
    ProgTbx_SetRunState(kRunRunning);
    ProgTbxStep_ExecuteMotionControl(index);
  }
  static bool Wait(const std::function<bool()>& done, const char* what) {
    return plat::test::WaitFor(done, kDeadlineMs, what);
  }
  static bool AwaitScanEnd() {
    return Wait([] { return ProgTbxStep_ScanStateForTest().running == 0; }, "the scan to end");
  }
  std::vector<int> JogDirections() {
    std::vector<int> d;
    for (const auto& jog : driver.Jogs()) {
      EXPECT_EQ(jog.axis, 1);
      d.push_back(jog.direction);
    }
    return d;
  }
  std::vector<float> GoToXs() {
    std::vector<float> xs;
    for (const auto& call : driver.GoTos()) xs.push_back(call.targets[0]);
    return xs;
  }
  std::vector<std::string> NewBoxes(size_t before) {
    std::vector<std::string> texts = BoxTexts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
  }
  // A real run of the program, left running.
  void StartRun() {
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(Wait([] { return ProgTbx_GetRunState() == kRunRunning; }, "the run to start"));
  }
  static void PauseOrResume() { ProgTbx_PauseResumeProgram(nullptr, 0); }

  JogDriver driver;
  CalibrationCoefficients coefficients{};
  int linearUnit = 0, angleUnit = 0;
};

MATCHER_P(Near, expected, "") { return std::abs(arg - expected) < 1e-3f; }

TEST_F(ScanTest, AFreshScanSweepsTowardsCorner2FirstThenBackAndStepsXByTheFieldWidthTowardsCorner2) {
  struct Case {
    const char* name;
    Corner c1, c2;
    float line2, line3;
  };
  const Case cases[] = {
      {"corner 2 right of corner 1", {0, 0}, {10, 5}, kFovWidthMm, 2 * kFovWidthMm},
      {"corner 2 left of corner 1", {10, 0}, {0, 5}, 10 - kFovWidthMm, 10 - 2 * kFovWidthMm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgTbx_ClearResultVariables();
    driver.Forget();
    const size_t jogsBefore = driver.Jogs().size();
    Scan(0, c.c1, c.c2, 0.0f);
    Execute(0);
    ASSERT_TRUE(AwaitScanEnd());

    // The move to corner 1, then one X step after each sweep but the last,
    // which is the first at or beyond corner 2's X.
    EXPECT_THAT(GoToXs(), ElementsAre(Near(c.c1.x), Near(c.line2), Near(c.line3)));
    const std::vector<GoToCall> calls = driver.GoTos();
    EXPECT_FLOAT_EQ(calls[0].targets[1], c.c1.y);
    // An X step keeps Y where the sweep left it.
    EXPECT_GE(calls[1].targets[1], c.c2.y);
    EXPECT_LE(calls[2].targets[1], c.c1.y);
    std::vector<int> directions = JogDirections();
    directions.erase(directions.begin(), directions.begin() + static_cast<std::ptrdiff_t>(jogsBefore));
    EXPECT_THAT(directions, ElementsAre(1, 0, 1));
    EXPECT_EQ(driver.Jogging(), false);
    EXPECT_EQ(ProgTbx_GetResultVariable(9), 1);
    EXPECT_EQ(ProgTbxStep_IsScanRunning(), 1);  // the thread started; only a released pause clears it
  }
}

TEST_F(ScanTest, AFullOverlapNeverAdvancesXAndSweepsUntilTheProgramStops) {
  Scan(0, {0, 0}, {10, 5}, 1.0f);
  Execute(0);
  ASSERT_TRUE(Wait([this] { return driver.Jogs().size() >= 5; }, "five sweeps"));
  EXPECT_EQ(ProgTbxStep_ScanStateForTest().running, 1);
  ProgTbx_SetRunState(kRunStopped);
  ASSERT_TRUE(AwaitScanEnd());
  for (float x : GoToXs()) EXPECT_FLOAT_EQ(x, 0.0f);
  const std::vector<int> directions = JogDirections();
  for (size_t i = 0; i < directions.size(); ++i) EXPECT_EQ(directions[i], i % 2 == 0 ? 1 : 0) << i;
  EXPECT_FALSE(driver.Jogging());
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1);  // a stop sets it too
}

TEST_F(ScanTest, AStageAlreadyBeyondTheSweepTargetStartsNoMotionAndStepsAtOnce) {
  Scan(0, {0, 0}, {3, 5}, 0.0f);
  driver.LandNextAt({0, 7, 0});  // the move to corner 1 stops beyond corner 2's Y
  Execute(0);
  ASSERT_TRUE(AwaitScanEnd());
  // No jog for the first sweep; the X step at once, Y where it stood; the
  // sweep back; X is then beyond corner 2.
  EXPECT_THAT(JogDirections(), ElementsAre(0));
  ASSERT_THAT(GoToXs(), ElementsAre(Near(0.0f), Near(kFovWidthMm)));
  EXPECT_FLOAT_EQ(driver.GoTos()[1].targets[1], 7.0f);
}

TEST_F(ScanTest, SelectedAxesFromTheFourthOnGoToZeroAtEveryXStepAndZStays) {
  MotionControl_Config().axisCount = 5;
  StepMotionSettings& s = Scan(0, {0, 0}, {10, 5}, 0.0f);
  s.pointAxisSelectionFlag[3] = s.pointAxisSelectionFlag[4] = 1;
  s.pointOffset1[3] = 0.002f;  // the move to corner 1 takes the fourth axis to 2 mm
  MotionControl_StoreAxisPosition(2, 1.5f);
  MotionControl_StoreAxisPosition(4, -4.0f);
  Execute(0);
  ASSERT_TRUE(AwaitScanEnd());
  const std::vector<GoToCall> calls = driver.GoTos();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FLOAT_EQ(calls[0].targets[3], 2.0f);
  for (size_t i = 1; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THAT(std::vector<int32_t>(calls[i].moveFlags.begin(), calls[i].moveFlags.begin() + 5),
                ElementsAre(1, 1, 0, 1, 1));
    EXPECT_FLOAT_EQ(calls[i].targets[2], 1.5f);
    EXPECT_FLOAT_EQ(calls[i].targets[3], 0.0f);
    EXPECT_FLOAT_EQ(calls[i].targets[4], 0.0f);
  }
}

// The corners go through the registration in base units and take the mapped
// point as it is, whichever way the X axis counts (the move mirrors it for
// one direction); the step offsets are added first.
TEST_F(ScanTest, CornersCarryTheOffsetsAndTheRegistrationWhateverTheAxisDirection) {
  ProgTbx_ClearDatums();
  DatumRecord& d = ProgTbx_Datums().records[4];
  ProgTbx_Datums().defined[4] = 1;
  d.referenceX = 100.0f;
  d.currentX = 110.0f;  // 10 px = 0.1 mm
  ProgTbxStep_MotionRunState().axisOffsets[1] = 1.0f;
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  step.settings.registration.type = kRegistrationOneDatum;
  step.settings.registration.datum = 5;
  for (int sign : {1, 0}) {
    SCOPED_TRACE(sign);
    MotionControl_SetAxisDirectionFlag(0, sign);
    driver.Forget();
    Scan(0, {2, 0}, {3, 5}, 0.0f);
    Execute(0);
    ASSERT_TRUE(AwaitScanEnd());
    const std::vector<GoToCall> calls = driver.GoTos();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0].targets[0], 2.1f, 1e-4f);
    EXPECT_NEAR(calls[0].targets[1], 1.0f, 1e-4f);
    EXPECT_NEAR(calls[1].targets[0], 2.1f + kFovWidthMm, 1e-4f);
  }
  MotionControl_SetAxisDirectionFlag(0, 1);

  // A registration that cannot be had leaves no corner to go to.
  step.settings.registration.datum = 7;
  driver.Forget();
  plat::test::Answer("messagebox", 1);
  const size_t before = BoxTexts().size();
  Execute(0);
  const std::vector<std::string> texts = NewBoxes(before);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Datum is not defined."), std::string::npos) << texts[0];
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_EQ(ProgTbxStep_ScanStateForTest().running, 0);
  ProgTbx_ClearDatums();
}

TEST_F(ScanTest, ASecondScanWhileOneRunsIsRefusedAndLeavesTheFirstAlone) {
  driver.FreezeAtJog(1);
  Scan(0, {0, 0}, {10, 5}, 0.0f);
  Scan(1, {50, 50}, {60, 60}, 0.0f);
  Execute(0);
  ASSERT_TRUE(Wait([this] { return driver.Jogs().size() == 1; }, "the first sweep"));
  plat::test::Answer("messagebox", 1);
  const size_t before = BoxTexts().size();
  Execute(1);
  EXPECT_EQ(NewBoxes(before), std::vector<std::string>{"The Scan procedure is already running."});
  EXPECT_EQ(driver.GoTos().size(), 1u);
  driver.Freeze(false);
  ASSERT_TRUE(AwaitScanEnd());
  EXPECT_THAT(GoToXs(), ElementsAre(Near(0.0f), Near(kFovWidthMm), Near(2 * kFovWidthMm)));
}

TEST_F(ScanTest, RefusedStartsReportAndMoveNothing) {
  struct Case {
    const char* name;
    std::function<void(JogDriver&)> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"one axis", [](JogDriver&) { MotionControl_Config().axisCount = 1; },
       "Scan procedure: Invalid number of axes."},
      {"stop-motion input", [](JogDriver&) { InputMonitoring_SetStopMotionActive(1); },
       "I/O Conditions are currently preventing stage motion."},
      {"a move running",
       [](JogDriver& d) {
         d.Hold();
         const std::array<int32_t, 20> flags{1};
         const std::array<float, 20> targets{};
         std::array<int32_t, 20> correction{};
         std::array<float, 20> velocities{};
         MotionControl_StartAllAxisGoTo(nullptr, flags.data(), targets.data(), correction.data(), velocities.data());
         ASSERT_TRUE(Wait([&d] { return d.GoTos().size() == 1; }, "the held move"));
       },
       "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionControl_Config().axisCount = 3;
    InputMonitoring_SetStopMotionActive(0);
    Scan(0, {0, 0}, {10, 5}, 0.0f);
    c.arrange(driver);
    const size_t goTos = driver.GoTos().size();
    plat::test::Answer("messagebox", 1);
    const size_t before = BoxTexts().size();
    Execute(0);
    EXPECT_EQ(NewBoxes(before), std::vector<std::string>{c.message});
    EXPECT_EQ(ProgTbxStep_ScanStateForTest().running, 0);
    driver.Release();
    ASSERT_TRUE(Wait([] { return MotionControl_IsMoving() == 0; }, "the move to end"));
    EXPECT_EQ(driver.GoTos().size(), goTos);
    EXPECT_TRUE(driver.Jogs().empty());
  }
}

// A scan step that waits for its scan and captures during it grabs into the
// program image while it waits and once more at the end, each grab then
// replacing the current image. With no camera device a grab leaves the
// program image as it was, so a step before the scan makes the two images
// differ: the current image shows whether anything was grabbed. Without
// the capture box, or with a camera the run does not hold in triggered
// mode, nothing is.
TEST_F(ScanTest, ACapturingScanGrabsOnlyWithATriggeredCamera) {
  struct Case {
    const char* name;
    int capture;
    int captureMode;  // the program's: 1 on command (triggered), 2 single grabs
    bool grabbed;
  };
  const Case cases[] = {
      {"capturing, triggered", 1, 1, true},
      {"not capturing", 0, 1, false},
      {"capturing, not triggered", 1, 2, false},
  };
  constexpr RgbColor kProgram{100, 100, 100}, kCurrent{255, 255, 255};
  // The steps around the scan, on the run thread: the first makes the
  // images differ, the last reads the current image the scan step left.
  MakeProgram(3, kStepMotionControl);
  ProgTbx_Program().steps[0].kind = kStepTimer;
  ProgTbx_Program().steps[2].kind = kStepTimer;
  std::atomic<int> shownGrey{-1};
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int index, int*) {
    if (index == 0) {
      NXR_SetImageColor(ProgTbx_ProgramImage(), kProgram);
      NXR_SetImageColor(App_CurrentImage(), kCurrent);
    } else {
      int status = 0;
      const RgbColor shown = NXR_GetPixelColor(App_CurrentImage(), NXR_POINT_2Di{5, 5}, &status);
      shownGrey = status == 0 && shown.R == shown.G && shown.G == shown.B ? shown.R : -2;
    }
    return 1;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepMotionSettings& s = Scan(1, {0, 0}, {10, 5}, 0.0f);
    s.motionSetting1 = 1;  // wait for the scan's end
    s.captureLiveVideoDuringScanOperation = c.capture;
    s.displayCapturedLiveVideo = 0;
    ProgTbx_Options().captureMode = c.captureMode;
    ProgTbx_SetResultVariable(1, 9, 0);
    shownGrey = -1;
    const size_t boxes = BoxTexts().size();
    Run();
    EXPECT_THAT(NewBoxes(boxes), ::testing::IsEmpty());
    EXPECT_EQ(ProgTbx_GetResultVariable(9), 1) << "the scan ended";
    EXPECT_EQ(shownGrey.load(), c.grabbed ? kProgram.R : kCurrent.R);
  }
}

// Pause and resume through a real run of one scan step that waits for its
// scan: the pause ends the thread (setting the result variable), and the
// step run again after the resume goes on from where it was. The resume
// first returns the stage to where the pause found it (one go-to); the
// scan's own go-tos follow.
class ScanPauseTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    MakeProgram(1, kStepMotionControl);
  }
  // Pauses, then waits for the scan thread to end.
  static void Pause() {
    PauseOrResume();
    ASSERT_EQ(ProgTbx_GetRunState(), kRunPaused);
    ASSERT_TRUE(AwaitScanEnd());
  }
  // Resumes and waits for the run's end: the X targets of the go-tos the
  // scan sent after the return.
  std::vector<float> ResumeToTheEnd() {
    const size_t before = driver.GoTos().size();
    PauseOrResume();
    EXPECT_TRUE(AwaitEnd());
    const std::vector<float> xs = GoToXs();
    if (xs.size() <= before + 1) return {};
    return {xs.begin() + static_cast<std::ptrdiff_t>(before + 1), xs.end()};
  }
};

TEST_F(ScanPauseTest, AResumedSweepKeepsItsDirectionAndLineWithoutTheMoveToCorner1) {
  // Lines at X 2, 8.4, 14.8 and 21.2.
  Scan(0, {2, -3}, {20, 5}, 0.0f).motionSetting1 = 1;
  driver.FreezeAtJog(2);  // the sweep back, on the second line, stalls
  StartRun();
  ASSERT_TRUE(Wait([this] { return driver.Jogs().size() == 2; }, "the second sweep"));
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 0);
  Pause();
  ASSERT_TRUE(Wait([] { return MotionControl_IsMoving() == 0; }, "the move to end"));
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1);
  const ScanStateView st = ProgTbxStep_ScanStateForTest();
  EXPECT_EQ(st.resumePending, 1);
  EXPECT_EQ(st.sweepDirection, 0);
  EXPECT_NEAR(st.lineX, 2 + kFovWidthMm, 1e-3f);

  driver.FreezeAtJog(0);
  driver.Freeze(false);
  const size_t jogsBefore = driver.Jogs().size();
  // No move to corner 1 (X 2); the next line is the third.
  EXPECT_THAT(ResumeToTheEnd(), ElementsAre(Near(2 + 2 * kFovWidthMm), Near(2 + 3 * kFovWidthMm)));
  std::vector<int> directions = JogDirections();
  directions.erase(directions.begin(), directions.begin() + static_cast<std::ptrdiff_t>(jogsBefore));
  EXPECT_THAT(directions, ElementsAre(0, 1, 0));
}

TEST_F(ScanPauseTest, AnInterruptedXStepKeepsItsTargetAfterTheResume) {
  // Lines at X 1, 7.4, 13.8 and 20.2.
  Scan(0, {1, 0}, {20, 5}, 0.0f).motionSetting1 = 1;
  driver.HoldAtGoTo(2);  // the first X step
  StartRun();
  ASSERT_TRUE(Wait([this] { return driver.GoTos().size() == 2; }, "the first X step"));
  driver.LandNextAt({4, 5, 0});  // where the stop leaves X
  Pause();
  driver.HoldAtGoTo(0);
  driver.Release();
  ASSERT_TRUE(Wait([] { return MotionControl_IsMoving() == 0; }, "the step to end"));
  const ScanStateView st = ProgTbxStep_ScanStateForTest();
  EXPECT_EQ(st.stepPending, 1);
  EXPECT_EQ(st.sweepDirection, 1);
  EXPECT_NEAR(st.lineX, 1 + kFovWidthMm, 1e-3f);

  // The same X target again, then the lines after it.
  EXPECT_THAT(ResumeToTheEnd(),
              ElementsAre(Near(1 + kFovWidthMm), Near(1 + 2 * kFovWidthMm), Near(1 + 3 * kFovWidthMm)));
}

TEST_F(ScanPauseTest, AStopWhilePausedForgetsTheResumeAndTheNextRunStartsAtCorner1) {
  Scan(0, {0, 0}, {20, 5}, 0.0f).motionSetting1 = 1;
  driver.FreezeAtJog(2);
  StartRun();
  ASSERT_TRUE(Wait([this] { return driver.Jogs().size() == 2; }, "the second sweep"));
  Pause();
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(ProgTbxStep_ScanStateForTest().resumePending, 0);
  EXPECT_EQ(ProgTbxStep_IsScanRunning(), 0);

  driver.Forget();
  driver.FreezeAtJog(0);
  driver.Freeze(false);
  Run();
  ASSERT_FALSE(GoToXs().empty());
  EXPECT_THAT(GoToXs().front(), Near(0.0f));
  EXPECT_FLOAT_EQ(driver.GoTos().front().targets[1], 0.0f);
}

}  // namespace
}  // namespace app
