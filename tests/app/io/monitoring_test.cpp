// Input monitoring and output conditions: actions from input levels, the
// hooks, outputs that follow the run, the reserved table and the switch,
// and the in-position output on machine coordinates.
#include <cstdlib>
#include <gmock/gmock.h>

#include <vector>

#include "common/msgbox.h"
#include "fixture.h"
#include "motion/dispatch.h"
#include "stagestate/machine_coordinates.h"
#include "stagestate/stage_model.h"

namespace app::test {
namespace {

using ::testing::ElementsAre;

bool Eventually(const std::function<bool()>& done, int ms = 30000) {
  return plat::test::WaitFor(done, ms, "the monitor");
}

InputAction Action(int channel, int level = 1) { return {1, level, channel, 5}; }

class MonitoringTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    UseDevice(kDioPciDio24);
  }
  // Monitoring on with the given settings, switch on.
  void Monitor(InputMonitoringSettings s) {
    s.master = 1;
    s.switchOn = 1;
    IOMonitoring_SetSettings(s);
    IOMonitoring_Restart();
    watched.clear();
    for (const InputAction* a : {&s.loadProgram, &s.startProgram, &s.stopProgram, &s.pauseProgram, &s.clearErrors,
                                 &s.checkStatus, &s.stopMotion})
      if (a->enabled) watched.push_back(a->channel);
    if (DigitalIO_HasInputs()) Settle();  // the first read primes every action
  }
  // The running monitor has seen the inputs as they stand now.
  void Settle() { ASSERT_TRUE(ReadTwice(watched)); }

  std::vector<int> watched;  // the channels of the enabled actions
};

TEST_F(MonitoringTest, ARisingStartInputRunsOnceAndOnlyThroughTheHooks) {
  InputMonitoringSettings s;
  s.startProgram = Action(1);
  IOMonitoring_SetProgramHooks({});
  Monitor(s);
  sim.setInput(0, 1, 1, 0);
  Settle();
  EXPECT_EQ(Hooks().runs.load(), 0) << "no hooks: nothing runs";
  IOMonitoring_SetProgramHooks(RecordingHooks());
  sim.setInput(0, 1, 0, 0);
  Settle();
  sim.setInput(0, 1, 1, 0);
  ASSERT_TRUE(Eventually([] { return Hooks().runs.load() == 1; }));
  Settle();
  EXPECT_EQ(Hooks().runs.load(), 1) << "the level held: still one run";
}

TEST_F(MonitoringTest, TheSelectionChannelsPickTheProgramToLoad) {
  InputMonitoringSettings s;
  s.loadProgram = Action(7);
  s.firstSelectionChannel = 1;
  s.programPaths[19] = "/programs/nineteen.prg";
  s.programPaths[3] = std::string(2000, 'p');
  Monitor(s);
  for (int i = 0; i < 5; ++i) sim.setInput(0, 1 + i, "10011"[i] - '0', 0);
  sim.setInput(0, 7, 1, 0);
  ASSERT_TRUE(Eventually([] {
    std::lock_guard hold(Hooks().lock);
    return !Hooks().loads.empty();
  }));
  EXPECT_THAT(Hooks().loads, ElementsAre("/programs/nineteen.prg"));
  EXPECT_EQ(IOMonitoring_GetSettings().programPaths[3].size(), 1023u) << "paths are cut";
  // An empty slot loads nothing.
  sim.setInput(0, 7, 0, 0);
  sim.setInput(0, 1, 0, 0);
  sim.setInput(0, 4, 0, 0);  // 00001: slot 1, empty
  Settle();
  sim.setInput(0, 7, 1, 0);
  Settle();
  EXPECT_EQ(Hooks().loads.size(), 1u);
}

TEST_F(MonitoringTest, PauseStopAndStopMotionActOnTheRun) {
  InputMonitoringSettings s;
  s.pauseProgram = Action(2);
  s.stopProgram = Action(3, 0);
  s.stopMotion = Action(4);
  Monitor(s);
  Hooks().runState = 1;
  sim.setInput(0, 2, 1, 0);
  ASSERT_TRUE(Eventually([] { return Hooks().pauses.load() == 1; }));
  sim.setInput(0, 4, 1, 0);
  ASSERT_TRUE(Eventually([] { return InputMonitoring_IsStopMotionActive() == 1; }));
  Settle();
  EXPECT_EQ(InputMonitoring_IsStopMotionActive(), 1) << "held while the input stays";
  sim.setInput(0, 4, 0, 0);
  ASSERT_TRUE(Eventually([] { return InputMonitoring_IsStopMotionActive() == 0; }));
  // Stop on low: the input is low from the start, so it must leave and come back.
  sim.setInput(0, 3, 1, 0);
  Settle();
  sim.setInput(0, 3, 0, 0);
  ASSERT_TRUE(Eventually([] { return Hooks().stops.load() == 1; }));
  EXPECT_EQ(Hooks().runs.load(), 0);
}

TEST_F(MonitoringTest, CheckSoftwareStatusPulsesItsReservedReply) {
  InputMonitoringSettings s;
  s.checkStatus = Action(5);
  s.replyChannel = 20;
  s.replyReserved = 1;
  s.replyPulseMs = 30;
  Monitor(s);
  OutputConditions_BuildReservedChannelTable();
  EXPECT_EQ(DigitalIO_IsChannelReserved(20), 1);
  sim.setInput(0, 5, 1, 0);
  ASSERT_TRUE(Eventually([&] { return Writes().size() >= 2; }));
  EXPECT_THAT(Writes(), ElementsAre("bit 0 20 1", "bit 0 20 0"));
}

TEST_F(MonitoringTest, WithoutInputsALowActionNeverFires) {
  UseDevice(kDioUsbErb08);
  InputMonitoringSettings s;
  s.startProgram = Action(0, 0);
  Monitor(s);
  // No input is ever read, so none is ever at a level, low included: the
  // action cannot enter its level.
  EXPECT_EQ(DigitalIO_IsInputAtLevel(0, 0), 0);
  EXPECT_EQ(sim.callCount("DioBoard_BitIn"), 0);
  EXPECT_EQ(Hooks().runs.load(), 0);
}

TEST_F(MonitoringTest, TheSwitchStartsAndStopsMonitoringAndTheSecondRestartStartsNone) {
  InputMonitoringSettings s;
  s.master = 1;
  s.startProgram = Action(1);
  IOMonitoring_SetSettings(s);
  IOMonitoring_Restart();  // switch off: nothing starts, nothing reads
  sim.setInput(0, 1, 1, 0);
  EXPECT_EQ(sim.readCount(0, 1), 0) << "a monitor started with the switch off";
  sim.setInput(0, 1, 0, 0);
  IOMonitoring_ToggleQuickSwitch();
  EXPECT_EQ(IOMonitoring_IsSwitchOn(), 1);
  IOMonitoring_Restart();
  watched = {1};
  Settle();
  sim.setInput(0, 1, 1, 0);
  ASSERT_TRUE(Eventually([] { return Hooks().runs.load() >= 1; }));
  Settle();
  EXPECT_EQ(Hooks().runs.load(), 1) << "one monitor, one run";
  // The switch stops the monitor before it returns: nothing reads after.
  IOMonitoring_ToggleQuickSwitch();
  EXPECT_EQ(IOMonitoring_IsSwitchOn(), 0);
  const int reads = sim.readCount(0, 1);
  sim.setInput(0, 1, 0, 0);
  sim.setInput(0, 1, 1, 0);
  EXPECT_EQ(sim.readCount(0, 1), reads) << "still reading";
  EXPECT_EQ(Hooks().runs.load(), 1) << "stopped";
}

// ---- output conditions -------------------------------------------------------------

OutputCondition At(int channel, int level = 1, int reserved = 0) { return {1, level, channel, reserved}; }

TEST_F(MonitoringTest, OutputsFollowTheRunAndTheVerdict) {
  OutputConditionSlots o;
  o.master = 1;
  o.ready = At(8);
  o.running = At(9);
  o.paused = At(10, 0);
  o.error = At(11, 1, 1);
  o.completed = At(12);
  o.result = At(13);
  OutputConditions_SetSlots(o);

  IOMonitoring_SetProgramHooks({});
  OutputConditions_UpdateRunStateOutputs();
  OutputConditions_UpdateProgramReady();
  EXPECT_EQ(sim.output(0, 9), 0) << "no hooks: inactive";
  EXPECT_EQ(sim.output(0, 8), 0);
  IOMonitoring_SetProgramHooks(RecordingHooks());

  Hooks().hasSteps = 1;
  OutputConditions_UpdateProgramReady();
  EXPECT_EQ(sim.output(0, 8), 1);
  Hooks().runState = 1;
  OutputConditions_SignalProgramRunning();
  OutputConditions_UpdatePausedOutput();
  EXPECT_EQ(sim.output(0, 9), 1);
  EXPECT_EQ(sim.output(0, 10), 1) << "paused at level low: inactive is high";
  Hooks().runState = 2;
  OutputConditions_UpdateRunStateOutputs();
  EXPECT_EQ(sim.output(0, 9), 0);
  EXPECT_EQ(sim.output(0, 10), 0);

  OutputConditions_SignalProgramError();
  OutputConditions_ClearProgramError(0);
  EXPECT_EQ(sim.output(0, 11), 1) << "blocked from resets";
  OutputConditions_ClearProgramError(1);
  EXPECT_EQ(sim.output(0, 11), 0);

  for (int verdict : {1, 0, -1}) {
    Hooks().verdict = verdict;
    OutputConditions_SignalProgramCompleted();
    EXPECT_EQ(sim.output(0, 12), 1);
    EXPECT_EQ(sim.output(0, 13), verdict == 1 ? 1 : 0) << verdict;
  }
  OutputConditions_ClearProgramReady();
  EXPECT_EQ(sim.output(0, 8), 0);
  EXPECT_EQ(sim.output(0, 12), 0);
  EXPECT_EQ(sim.output(0, 13), 0);

  // Output conditions off: nothing is written.
  o.master = 0;
  OutputConditions_SetSlots(o);
  const size_t before = Writes().size();
  OutputConditions_SignalProgramError();
  EXPECT_EQ(Writes().size(), before);
}

TEST_F(MonitoringTest, SilentModeEmergencyStopAndTheReservedTable) {
  OutputConditionSlots o;
  o.master = 1;
  o.silentMode = At(14);
  o.emergencyStop = At(15, 0, 1);
  o.running = At(16, 1, 0);
  o.completed = {0, 1, 17, 1};  // disabled: reserves nothing
  OutputConditions_SetSlots(o);
  App_SetSilentMode(1);
  OutputConditions_UpdateSilentModeOutput();
  EXPECT_EQ(sim.output(0, 14), 1);
  App_SetSilentMode(0);
  OutputConditions_UpdateSilentModeOutput();
  EXPECT_EQ(sim.output(0, 14), 0);
  OutputConditions_SignalEmergencyStop();
  EXPECT_EQ(sim.output(0, 15), 0);
  OutputConditions_ClearEmergencyStop();
  EXPECT_EQ(sim.output(0, 15), 1);

  OutputConditions_BuildReservedChannelTable();
  for (int ch = 0; ch < kDigitalChannels; ++ch) EXPECT_EQ(DigitalIO_IsChannelReserved(ch), ch == 15 ? 1 : 0) << ch;
  o.master = 0;
  OutputConditions_SetSlots(o);
  OutputConditions_BuildReservedChannelTable();
  EXPECT_EQ(DigitalIO_IsChannelReserved(15), 0);
}

TEST_F(MonitoringTest, InPositionFollowsTheIncludedAxes) {
  OutputConditionSlots o;
  o.master = 1;
  o.inPosition = At(18);
  o.inPositionIntervalMs = 5;
  OutputConditions_SetSlots(o);
  InputMonitoringSettings s;
  Monitor(s);
  ASSERT_TRUE(Eventually([&] { return sim.output(0, 18) == 0; })) << "no axis included: inactive";
  IOMonitoring_Stop();
  // Every axis stands at 0 here: within 0.5 of 0.25, not within 0.1 of 1.
  o.axisIncluded[0] = 1;
  o.axisTarget[0] = 0.25f;
  o.axisError[0] = 0.5f;
  OutputConditions_SetSlots(o);
  IOMonitoring_Restart();
  ASSERT_TRUE(Eventually([&] { return sim.output(0, 18) == 1; }));
  IOMonitoring_Stop();
  o.axisIncluded[1] = 1;
  o.axisTarget[1] = 1.0f;
  o.axisError[1] = 0.1f;
  OutputConditions_SetSlots(o);
  IOMonitoring_Restart();
  ASSERT_TRUE(Eventually([&] { return sim.output(0, 18) == 0; }));
}

// A process that ends with both monitors running, the shut-down skipped
// (an exit taken from deep in the toolkit when the display goes), ends
// without an abort.
TEST_F(MonitoringTest, AProcessEndingWithTheMonitorsRunningEndsWithoutAnAbort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OutputConditionSlots o;
        o.master = 1;
        o.inPosition = At(18);
        OutputConditions_SetSlots(o);
        Monitor(InputMonitoringSettings{});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The targets are machine coordinates: a new user zero leaves a taught
// target where it was, and homing puts the user zero at the reference.
TEST_F(MonitoringTest, InPositionComparesMachineCoordinates) {
  MotionControl_SetDefaultStageModel();
  MotionControl_ResetMachineCoordinates();
  MotionControl_Config().controllerType = kControllerNone;  // a set stores the position itself
  MotionControl_StoreAxisPosition(0, 10.0f);
  OutputConditionSlots o;
  o.master = 1;
  o.inPosition = At(18);
  o.inPositionIntervalMs = 5;
  o.axisIncluded[0] = 1;
  o.axisTarget[0] = 10.0f;
  o.axisError[0] = 0.001f;
  OutputConditions_SetSlots(o);
  // Each phase starts from the output the wrong answer would leave.
  auto expectOutput = [&](int level, const char* why) {
    IOMonitoring_Stop();
    DigitalIO_SetOutput(18, level == 1 ? 0 : 1);
    Monitor(InputMonitoringSettings{});
    EXPECT_TRUE(Eventually([&] { return sim.output(0, 18) == level; })) << why;
  };

  expectOutput(1, "X at 10, the user zero at the reference");
  MotionControl_SetAxisPosition(nullptr, 0, 0.0f, 0.0f, 0, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 0);
  expectOutput(1, "X set from 10 to 0 stands where the target was taught");
  MotionControl_SetAxisHomedOffset(0);
  EXPECT_EQ(MotionControl_GetMachineCoordinateOffset(0), 0.0f);
  EXPECT_EQ(MotionControl_AreMachineCoordinatesValid(), 1);
  expectOutput(0, "homed: X = 0 is machine coordinate 0, away from 10");

  IOMonitoring_Stop();
  MotionControl_ResetMachineCoordinates();
  MotionControl_SetDefaultStageModel();
}

}  // namespace
}  // namespace app::test
