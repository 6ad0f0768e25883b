// The DC-motor axes on the I/O board's simulator: a PCI-DIO24 switches
// their forward and reverse outputs, the counter board reports where they
// are. A motor thread stands for the drives: while an axis' forward output
// is on its count rises, while its reverse output is on it falls. The
// controller type is "None", so only the DC-motor part moves anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "io/analog_input.h"
#include "io/digital_io.h"
#include "motion/dc_motor.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "platform/clock.h"
#include "readout_fixture.h"

namespace app {
namespace motiontest {
namespace {

using ::testing::ElementsAre;

constexpr int kDeadlineMs = 60000;

class DcMotorAxes : public EncoderReadout {
 protected:
  void SetUp() override {
    EncoderReadout::SetUp();
    if (HasFatalFailure()) return;
    MotionControl_Config().controllerType = kControllerNone;
    // X on outputs 8 (forward) and 9 (reverse), Y on 10 and 11; Z is no DC motor.
    for (int axis = 0; axis < 2; ++axis) {
      StageAxisRecord& r = MotionControl_AxisRecord(axis);
      r.dcMotor = 1;
      r.dcForwardChannel = 8 + 2 * axis;
      r.dcReverseChannel = 9 + 2 * axis;
      r.velocityControl = 0;
    }
    MotionControl_UpdateDerivedAxisFlags();
    ASSERT_EQ(MotionControl_HasDcMotorAxes(), 1);
    DigitalIO_SetConfig({kDioPciDio24, 0});
    DigitalIO_InitializeDevice();
    Start();
    MotionControl_ClearAbortFlag();
    logStart = sim.logCount();
  }
  void TearDown() override {
    StopMotor();
    ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
    AnalogInput_SetConfig({});
    DigitalIO_ResetForTest();
    MotionControl_ResetDerivedAxisFlagsForTest();
    EncoderReadout::TearDown();
  }

  // The drives, wired as SetUp configures them: every millisecond or so an
  // axis whose output is on moves `step` counts that way, unless it is
  // stalled.
  void StartMotor(int step) {
    motor = std::thread([this, step] {
      std::array<int32_t, 2> counts{};
      while (!motorStop.load()) {
        for (int axis = 0; axis < 2; ++axis) {
          const bool forward = sim.output(0, 8 + 2 * axis) == 1, reverse = sim.output(0, 9 + 2 * axis) == 1;
          if (stalled[static_cast<size_t>(axis)].load() || forward == reverse) continue;
          counts[static_cast<size_t>(axis)] += forward ? step : -step;
          SetCount(axis, counts[static_cast<size_t>(axis)]);
        }
        plat::Sleep(1);
      }
    });
  }
  void StopMotor() {
    motorStop.store(true);
    if (motor.joinable()) motor.join();
  }

  // Starts the go-to worker and waits for its end.
  void GoTo(const std::array<int32_t, 20>& moveFlags, const std::array<float, 20>& targets) {
    const std::array<int32_t, 20> correctionFlags{};
    std::array<float, 20> velocities{};
    velocities.fill(50.0f);
    MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correctionFlags.data(),
                                   velocities.data());
    ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the go-to's end"));
  }

  // The board's writes since the mark, without their times.
  std::vector<std::string> Written() {
    std::vector<std::string> lines;
    const std::vector<std::string> all = sim.Log();
    for (size_t i = static_cast<size_t>(logStart); i < all.size(); ++i)
      lines.push_back(all[i].substr(0, all[i].rfind(' ')));
    logStart = static_cast<int>(all.size());
    return lines;
  }

  int logStart = 0;
  std::thread motor;
  std::atomic<bool> motorStop{false};
  std::array<std::atomic<bool>, 2> stalled{};
};

// Jogs, speeds and stops come through the dispatch; the velocity is a
// percentage of the analog output's full scale, only for an axis with
// velocity control, and an axis that is no DC motor switches nothing.
TEST_F(DcMotorAxes, JogsSwitchTheOtherDirectionOffFirstAndStopsSwitchBothOff) {
  AnalogInput_SetConfig({kAnalogUsb1208LS, 1, 0, 12, 0.0f, 5.0f});
  ASSERT_EQ(AnalogInput_Initialize(), 1);
  MotionControl_AxisRecord(0).velocityControl = 1;
  MotionControl_AxisRecord(0).velocityChannel = 1;
  logStart = sim.logCount();

  MotionControl_StartContinuousMotion(nullptr, 0, 50.0f, 1);
  EXPECT_THAT(Written(), ElementsAre("analog 1 1 2048", "bit 0 9 0", "bit 0 8 1"));
  MotionControl_ChangeContinuousMotionSpeed(nullptr, 0, 25.0f, 0);
  EXPECT_THAT(Written(), ElementsAre("analog 1 1 1024", "bit 0 8 0", "bit 0 9 1"));
  MotionControl_StartContinuousMotion(nullptr, 1, 50.0f, 1);
  EXPECT_THAT(Written(), ElementsAre("bit 0 11 0", "bit 0 10 1")) << "Y has no velocity control";
  MotionControl_StopContinuousMotion(nullptr, 0);
  EXPECT_THAT(Written(), ElementsAre("bit 0 8 0", "bit 0 9 0"));
  MotionControl_StartContinuousMotion(nullptr, 2, 50.0f, 1);
  MotionControl_StopAxis(nullptr, 2);
  EXPECT_THAT(Written(), ElementsAre()) << "Z is no DC motor";
  MotionControl_StopAllMotion(nullptr);
  EXPECT_THAT(Written(), ElementsAre("bit 0 8 0", "bit 0 9 0", "bit 0 10 0", "bit 0 11 0"));
}

TEST_F(DcMotorAxes, AGoToDrivesOneAxisAfterTheOtherUntilEachReachesItsTarget) {
  StartMotor(5);
  GoTo({1, 1, 1}, {1.0f, -0.5f, 3.0f});
  EXPECT_THAT(Written(), ElementsAre("bit 0 9 0", "bit 0 8 1", "bit 0 8 0", "bit 0 9 0",  // X forward, then off
                                     "bit 0 10 0", "bit 0 11 1", "bit 0 10 0", "bit 0 11 0"));  // then Y back
  StopMotor();
  EXPECT_GE(MotionControl_GetAxisPosition(0), 1.0f);
  EXPECT_LE(MotionControl_GetAxisPosition(1), -0.5f);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 0.0f) << "Z is no DC motor and its controller type moves nothing";
}

// r0 = 0 counts as forward: the outputs go on, and off after one read.
TEST_F(DcMotorAxes, AnAxisAlreadyAtItsTargetIsSwitchedOffAfterTheFirstRead) {
  SetCount(0, 700);
  // One read of X (the X-Y pair's correction reads Y's counter too).
  int counterReads = sim.callCount("cbCIn32");
  MotionControl_ReadAxisPosition(nullptr, 0);
  ASSERT_FLOAT_EQ(MotionControl_GetAxisPosition(0), 0.7f);
  const int oneRead = sim.callCount("cbCIn32") - counterReads;
  counterReads = sim.callCount("cbCIn32");
  GoTo({1, 0, 0}, {0.7f});
  EXPECT_THAT(Written(), ElementsAre("bit 0 9 0", "bit 0 8 1", "bit 0 8 0", "bit 0 9 0"));
  EXPECT_EQ(sim.callCount("cbCIn32") - counterReads, oneRead);
}

// Without the encoder board, with Stop All's abort raised, or for an axis
// without an encoder, the go-to switches nothing; an axis moving away from
// its target is stopped at once.
TEST_F(DcMotorAxes, AGoToSwitchesNothingItCannotFollow) {
  MotionControl_Config().encoderBoardPresent = 0;
  GoTo({1, 1, 0}, {1.0f, 1.0f});
  EXPECT_THAT(Written(), ElementsAre()) << "no encoder board";
  MotionControl_Config().encoderBoardPresent = 1;

  MotionControl_AxisRecord(0).hasEncoder = 0;
  GoTo({1, 0, 0}, {1.0f});
  EXPECT_THAT(Written(), ElementsAre()) << "no encoder";
  MotionControl_AxisRecord(0).hasEncoder = 1;

  // Wired the wrong way round: forward lowers the count.
  std::swap(MotionControl_AxisRecord(0).dcForwardChannel, MotionControl_AxisRecord(0).dcReverseChannel);
  StartMotor(5);
  GoTo({1, 0, 0}, {1.0f});
  EXPECT_THAT(Written(), ElementsAre("bit 0 8 0", "bit 0 9 1", "bit 0 9 0", "bit 0 8 0"));
  EXPECT_LT(MotionControl_GetAxisPosition(0), 0.0f);
}

// A stalled axis is stopped at the wait limit with a box naming it, and
// the next axis still runs.
TEST_F(DcMotorAxes, AStalledAxisIsSwitchedOffAtTheWaitLimit) {
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "300", 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  stalled[0].store(true);
  StartMotor(5);
  const uint64_t start = plat::GetTickCount64();
  GoTo({1, 1, 0}, {1.0f, 0.2f});
  EXPECT_GE(plat::GetTickCount64() - start, 300u);
  EXPECT_THAT(Written(), ElementsAre("bit 0 9 0", "bit 0 8 1", "bit 0 8 0", "bit 0 9 0", "bit 0 11 0",
                                     "bit 0 10 1", "bit 0 10 0", "bit 0 11 0"));
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
  EXPECT_GE(MotionControl_GetAxisPosition(1), 0.2f);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Motion Control Error");
  EXPECT_EQ(boxes[0].text, "Axis X: the DC motor did not reach its target in time. Its outputs were switched off.");
  // X's count stood still the whole run: its board reads nothing, which is
  // said once, and no later go-to drives X on it; Y, whose board counts,
  // still runs.
  EXPECT_EQ(boxes[1].caption, "Motion Control");
  EXPECT_EQ(boxes[1].text,
            "The encoder board reads nothing for axis X: the read-out shows the position the stage controller "
            "reports, and no move is corrected on the board's word.");
  EXPECT_EQ(MotionControl_IsBoardSilent(0), 1);
  EXPECT_EQ(MotionControl_IsBoardSilent(1), 0);
  GoTo({1, 1, 0}, {2.0f, 0.4f});
  EXPECT_THAT(Written(), ElementsAre("bit 0 11 0", "bit 0 10 1", "bit 0 10 0", "bit 0 11 0"));
  EXPECT_EQ(Boxes().size(), 2u);
}

// Stop All during a run: the running axis goes off and the next one never
// starts.
TEST_F(DcMotorAxes, StopAllEndsTheRunAndNoFurtherAxisStarts) {
  stalled[0].store(true);
  StartMotor(5);
  const std::array<int32_t, 20> moveFlags{1, 1};
  const std::array<int32_t, 20> correctionFlags{};
  std::array<float, 20> targets{1.0f, 1.0f}, velocities{};
  MotionControl_StartAllAxisGoTo(nullptr, moveFlags.data(), targets.data(), correctionFlags.data(), velocities.data());
  ASSERT_TRUE(plat::test::WaitFor([&] { return sim.output(0, 8) == 1; }, kDeadlineMs, "X's forward output on"));
  MotionControl_StopAllMotion(nullptr);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the go-to's end"));
  // X on, then Stop All's switching off of every DC axis; the worker's own
  // stop of X may land before or after it, and Y never goes on.
  const std::vector<std::string> written = Written();
  ASSERT_GE(written.size(), 6u);
  EXPECT_EQ(written[0], "bit 0 9 0");
  EXPECT_EQ(written[1], "bit 0 8 1");
  for (size_t i = 2; i < written.size(); ++i)
    EXPECT_EQ(written[i].back(), '0') << ::testing::PrintToString(written);
  EXPECT_EQ(sim.output(0, 8), 0);
  EXPECT_EQ(sim.output(0, 9), 0);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
