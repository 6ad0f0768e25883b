// The controller dispatch with recording drivers and neighbours: what every
// operation adds to its controller type's action (the velocity limit, the
// DC-motor axes, the stored positions of "None", the offsets that follow a
// set position), how reads are routed and serialised, Stop All, and the
// position poll's timer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/session.h"
#include "motion/amp_drives.h"
#include "motion/coordinate_systems.h"
#include "motion/dc_motor.h"
#include "motion/dispatch.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "platform/threads.h"
#include "platform/window.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

// Upper bound for the event and condition waits below. Each wait ends as soon as its condition
// holds, so the full time is spent only when a test is about to fail.
constexpr int kDeadlineMs = 30000;

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// One log for the driver and the neighbours, so the order between them shows.
class Log {
 public:
  // Locked because the reader and poll threads of some tests log at the same time as the test's
  // own thread.
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
  }
  // Hands out the lines and leaves the log empty, so each expectation sees only what happened
  // since the previous Take.
  Lines Take() {
    std::lock_guard<std::mutex> hold(lock_);
    Lines out;
    out.swap(lines_);
    return out;
  }
  // Copies the matching lines and leaves the log as it was. Repeated calls therefore see a growing
  // list, and a test that wants a fresh start has to call Take first.
  Lines Starting(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(lock_);
    Lines out;
    // A search that may start only at position 0 matches at the very beginning of the line or not
    // at all.
    for (const std::string& l : lines_)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

 private:
  std::mutex lock_;
  Lines lines_;
};

// Writes each call and its arguments to the log and moves nothing, so a position that changes in a
// test was changed by the dispatch itself.
class RecordingDriver final : public StageDriver {
 public:
  explicit RecordingDriver(Log& log) : log_(log) {}
  void Initialize(plat::Window*) override { log_.Add("driver Initialize"); }
  void Shutdown(plat::Window*) override { log_.Add("driver Shutdown"); }
  // The line is logged before the hook runs, so a test that holds a read inside onRead already
  // finds that read in the log. The log's lock is free again by then, so the hook may block
  // without stopping other threads from logging.
  void ReadPosition(plat::Window*, int axis) override {
    log_.Add("driver Read " + std::to_string(axis));
    if (onRead) onRead(axis);
  }
  void SetPosition(plat::Window*, int axis, float position, float yReference, int adjustX) override {
    log_.Add("driver SetPosition " + std::to_string(axis) + " " + Num(position) + " " + Num(yReference) + " " +
             std::to_string(adjustX));
    // Runs after the line is logged, on the thread that sets the position. The switch test uses it
    // to mark the first and last axis of a switch.
    if (onSet) onSet(axis);
  }
  void ZeroPosition(plat::Window*, int axis) override { log_.Add("driver Zero " + std::to_string(axis)); }
  void SetVelocity(plat::Window*, int axis, float velocity, int fine) override {
    log_.Add("driver SetVelocity " + std::to_string(axis) + " " + Num(velocity) + " " + std::to_string(fine));
  }
  void SendAccelerations(plat::Window*) override { log_.Add("driver SendAccelerations"); }
  void LimitCurrents(plat::Window*, int axis) override { log_.Add("driver LimitCurrents " + std::to_string(axis)); }
  void StartJog(plat::Window*, int axis, float velocity, int direction) override {
    log_.Add("driver StartJog " + std::to_string(axis) + " " + Num(velocity) + " " + std::to_string(direction));
  }
  void ChangeJogSpeed(plat::Window*, int axis, float velocity, int direction) override {
    log_.Add("driver ChangeJogSpeed " + std::to_string(axis) + " " + Num(velocity) + " " + std::to_string(direction));
  }
  void StopAxis(plat::Window*, int axis) override { log_.Add("driver StopAxis " + std::to_string(axis)); }
  void StopJog(plat::Window*, int axis) override { log_.Add("driver StopJog " + std::to_string(axis)); }
  void StopAll(plat::Window*) override { log_.Add("driver StopAll"); }

  // Both hooks are optional and run on whichever thread called the driver. They have no lock of
  // their own, so assign them only while no other thread can be inside the driver.
  std::function<void(int axis)> onRead;
  std::function<void(int axis)> onSet;

 private:
  Log& log_;
};

// Records what the dispatch asks of the board readout, the DC motors, the coordinate offsets and
// the two aborts. It keeps no positions: a board set or zero leaves the stored position alone, and
// the tests rely on that.
class RecordingNeighbours final : public StageNeighbours {
 public:
  explicit RecordingNeighbours(Log& log) : log_(log) {}
  void InitBoardReadout(plat::Window*) override { log_.Add("board Init"); }
  void ShutdownBoardReadout(plat::Window*) override { log_.Add("board Shutdown"); }
  void ReadBoardPosition(plat::Window*, int axis) override { log_.Add("board Read " + std::to_string(axis)); }
  void SetBoardPosition(plat::Window*, int axis, float position, float yReference, int adjustX) override {
    log_.Add("board Set " + std::to_string(axis) + " " + Num(position) + " " + Num(yReference) + " " +
             std::to_string(adjustX));
  }
  void ZeroBoardAxis(plat::Window*, int axis) override { log_.Add("board Zero " + std::to_string(axis)); }
  void DcSetVelocity(plat::Window*, int axis, float velocity) override {
    log_.Add("dc SetVelocity " + std::to_string(axis) + " " + Num(velocity));
  }
  // The velocity is left out of the line. The dispatch sends it in a DcSetVelocity call just
  // before, and that call logs it.
  void DcStartJog(plat::Window*, int axis, float, int direction) override {
    log_.Add("dc StartJog " + std::to_string(axis) + " " + std::to_string(direction));
  }
  void DcStopAxis(plat::Window*, int axis) override { log_.Add("dc StopAxis " + std::to_string(axis)); }
  void DcStopAll(plat::Window*) override { log_.Add("dc StopAll"); }
  // The difference is the old position minus the new one, so going from 10 to 2.5 arrives here as
  // 7.5.
  void AdjustCoordinateOffset(int axis, float d) override {
    log_.Add("offset Adjust " + std::to_string(axis) + " " + Num(d));
  }
  void ShiftMachineCoordinateOffset(int axis, float d) override {
    log_.Add("offset Shift " + std::to_string(axis) + " " + Num(d));
  }
  void AbortAutoFocus() override { log_.Add("abort AutoFocus"); }
  void AbortSliceCapture() override { log_.Add("abort SliceCapture"); }

 private:
  Log& log_;
};

// Every test gets a default stage model, a main window of its own, and the recording driver and
// neighbours installed. A test that wants the real action of a controller type removes the driver
// again with a null pointer.
class Dispatch : public ::testing::Test {
 protected:
  // The window class is registered once for the whole suite, while the windows made from it belong
  // to the single tests.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "MotionDispatchTestMain";
    cls.proc = &plat::DefWindowProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // What the responder reports through this callback is recorded as a failure but does not end
    // the test, so the clean-up still runs.
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // The default model goes in before the hardware flag is set, so that it cannot overwrite the
    // flag. Without the flag most operations would never reach the driver.
    ResetModel();
    Config().hardwarePresent = 1;
    main = plat::CreateWindowEx(0, "MotionDispatchTestMain", "main", plat::kWsOverlapped, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    MotionControl_SetDriverForTest(&driver);
    MotionControl_SetNeighboursForTest(&neighbours);
  }
  void TearDown() override {
    // Polling stops first, while the window that owns the timer still exists and the driver is
    // still installed.
    MotionControl_StopPositionPolling();
    // The driver and the neighbours are members of the fixture, so the module has to let go of
    // both pointers before the fixture is destroyed.
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetNeighboursForTest(nullptr);
    MotionControl_SetEmergencyStopForTest(0);
    MotionControl_SetFakeDrivesForTest(0);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    ResetModel();
    // Messages still in the queue are served here, while the responder is enabled, and are not
    // left for the next test.
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  // The order matters: the derived axis flags and the need for polling follow from the model, so
  // they are reset after the defaults are in place. A test that changes the configuration later
  // has to refresh them itself.
  static void ResetModel() {
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetDerivedAxisFlagsForTest();
    MotionControl_InitPositionPolling();
  }
  static MotionControlConfig& Config() { return MotionControl_Config(); }
  Lines Reads() { return log.Starting("driver Read"); }

  plat::Window* main = nullptr;
  // Declared before the driver and the neighbours, which keep a reference to it. Members are built
  // in this order and destroyed in reverse, so the log outlives both.
  Log log;
  RecordingDriver driver{log};
  RecordingNeighbours neighbours{log};
};

TEST_F(Dispatch, TypeNoneStoresSetAndZeroedPositionsAndTheOffsetsFollowTheChange) {
  Config().controllerType = kControllerNone;
  MotionControl_StoreAxisPosition(0, 10.0f);
  // The fifth argument is the keep flag. With it set, the change of 10 - 0 = 10 goes to the
  // coordinate offset as well as to the machine offset.
  MotionControl_SetAxisPosition(main, 0, 0.0f, 0.0f, 1, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(0), 0.0f);
  EXPECT_THAT(log.Take(), ElementsAre("offset Adjust 0 10", "offset Shift 0 10"));

  MotionControl_StoreAxisPosition(1, 10.0f);
  // With the keep flag at 0 the change of 10 - 2.5 = 7.5 reaches the machine offset alone.
  MotionControl_SetAxisPosition(main, 1, 2.5f, 0.0f, 0, 0);
  EXPECT_EQ(MotionControl_GetAxisPosition(1), 2.5f);
  EXPECT_THAT(log.Take(), ElementsAre("offset Shift 1 7.5")) << "without the keep flag only the machine coordinates";

  MotionControl_StoreAxisPosition(2, -4.0f);
  // Zeroing takes no keep flag and moves both offsets by -4 - 0 = -4. The machine offset comes
  // first here, the other way round from a set with the flag.
  MotionControl_ZeroAxisPosition(main, 2);
  EXPECT_EQ(MotionControl_GetAxisPosition(2), 0.0f);
  EXPECT_THAT(log.Take(), ElementsAre("offset Shift 2 -4", "offset Adjust 2 -4")) << "zeroing moves both";
}

// The stepper and the drives take a position only through the board's
// readout, which is not running here: the position stays.
TEST_F(Dispatch, SetPositionGoesToTheBoardOrThePlugInAsTheTypeSays) {
  // Without the recording driver each type's own action runs, and the neighbours show whether it
  // turned to the board.
  MotionControl_SetDriverForTest(nullptr);
  Config().encoderBoardPresent = 1;
  struct Case {
    int type, boardKind;
    Lines expected;
  };
  // Each row starts at 3 and sets 5, so the machine offset moves by 3 - 5 = -2 whatever the type.
  // The rows differ only in whether the board is called afterwards.
  const Case cases[] = {
      {kControllerBuiltInStepper, 0, {"offset Shift 0 -2", "board Set 0 5 1.5 1"}},
      {kControllerAmpDrives, 0, {"offset Shift 0 -2", "board Set 0 5 1.5 1"}},
      {kControllerSerialPlugin, 1, {"offset Shift 0 -2", "board Set 0 5 1.5 1"}},
      {kControllerSerialPlugin, 2, {"offset Shift 0 -2"}},  // the plug-in's own encoders
      {kControllerOrbitPlugin, 0, {"offset Shift 0 -2"}},
      {kControllerGalil, 0, {"offset Shift 0 -2"}},
  };
  for (const Case& c : cases) {
    Config().controllerType = c.type;
    Config().encoderBoardKind = c.boardKind;
    MotionControl_StoreAxisPosition(0, 3.0f);
    MotionControl_SetAxisPosition(main, 0, 5.0f, 1.5f, 0, 1);
    // Still 3 for every type: neither the recording board nor the types' own actions store the
    // requested 5.
    EXPECT_EQ(MotionControl_GetAxisPosition(0), 3.0f) << "type " << c.type;
    EXPECT_EQ(log.Take(), c.expected) << "type " << c.type << ", board kind " << c.boardKind;
  }
}

// Zeroing is another matter: an axis of the stepper or the drives that the
// board does not count has its position kept by the program, and it reads
// 0 after a zero whatever the board; an axis the board counts is zeroed
// there (the recording board here takes nothing, so it still reads 3).
TEST_F(Dispatch, ZeroReachesTheBoardOrZeroesTheHeldPosition) {
  MotionControl_SetDriverForTest(nullptr);
  struct Case {
    int type, boardPresent, hasEncoder;
    float after;
    Lines expected;
  };
  // Going from 3 to 0 shifts both offsets by 3 in every row, also where the position itself is
  // left to the board or the controller.
  const Lines offsets = {"offset Shift 0 3", "offset Adjust 0 3"};
  // Appends the board's line after the offsets, which fixes the order: the offsets move before the
  // board is zeroed.
  auto with = [&](const std::string& line) {
    Lines l = offsets;
    l.push_back(line);
    return l;
  };
  const Case cases[] = {
      {kControllerBuiltInStepper, 0, 1, 0.0f, offsets},  // the station without a board
      {kControllerBuiltInStepper, 1, 0, 0.0f, offsets},  // a board, but not on this axis
      {kControllerBuiltInStepper, 1, 1, 3.0f, with("board Zero 0")},
      {kControllerAmpDrives, 0, 1, 0.0f, offsets},
      {kControllerAmpDrives, 1, 1, 3.0f, with("board Zero 0")},
      {kControllerSerialPlugin, 1, 1, 3.0f, with("board Zero 0")},
      {kControllerGalil, 0, 1, 3.0f, offsets},  // the controller reports its own positions
  };
  for (const Case& c : cases) {
    Config().controllerType = c.type;
    Config().encoderBoardPresent = c.boardPresent;
    MotionControl_AxisRecord(0).hasEncoder = c.hasEncoder;
    // Stored anew for each row, because some rows leave the position at 0 and the next one would
    // then see no change.
    MotionControl_StoreAxisPosition(0, 3.0f);
    MotionControl_ZeroAxisPosition(main, 0);
    EXPECT_EQ(MotionControl_GetAxisPosition(0), c.after)
        << "type " << c.type << ", board " << c.boardPresent << ", encoder " << c.hasEncoder;
    EXPECT_EQ(log.Take(), c.expected)
        << "type " << c.type << ", board " << c.boardPresent << ", encoder " << c.hasEncoder;
  }
}

TEST_F(Dispatch, VelocitiesReachTheDriverWithinTheAxisLimit) {
  // Only axis 1 has its limit switched on, so the 5 sent to axis 0 passes through unchanged.
  Config().axisVelocityLimitOn[1] = 1;
  Config().axisVelocityLimit[1] = 2.0f;
  MotionControl_SetAxisVelocity(main, 1, 5.0f, 1);
  MotionControl_SetAxisVelocity(main, 0, 5.0f, 0);
  MotionControl_StartContinuousMotion(main, 1, 4.0f, 1);
  MotionControl_ChangeContinuousMotionSpeed(main, 1, 3.0f, 0);
  MotionControl_StartContinuousMotion(main, 1, -6.0f, 0);
  MotionControl_StartContinuousMotion(main, 1, 1.5f, 1);
  // The limit of 2 caps from above: 5, 4 and 3 arrive as 2, while 1.5 and -6 are not greater than
  // 2 and arrive as given.
  EXPECT_THAT(log.Take(), ElementsAre("driver SetVelocity 1 2 1", "driver SetVelocity 0 5 0", "driver StartJog 1 2 1",
                                      "driver ChangeJogSpeed 1 2 0", "driver StartJog 1 -6 0",
                                      "driver StartJog 1 1.5 1"));
}

// After the type's own action the DC-motor axes get theirs; a type outside
// 0-5 has no action of its own, so only the DC-motor part is left.
TEST_F(Dispatch, TheDcMotorPartFollowsEveryTypesAction) {
  Config().hardwarePresent = 1;
  MotionControl_AxisRecord(0).dcMotor = 1;
  // The flag on the axis record is not enough. Whether there are DC-motor axes at all is a derived
  // flag, and it has to be recomputed after the record changes.
  MotionControl_UpdateDerivedAxisFlags();
  ASSERT_EQ(MotionControl_HasDcMotorAxes(), 1);
  // Equal to the position the "set" row asks for, so its offset line reads "offset Shift 0 0": a
  // change of zero is still passed on.
  MotionControl_StoreAxisPosition(0, 1.0f);
  // Each operation has two expected lists: the one where the stepper's action comes first, and the
  // one where the unknown type leaves only what the dispatch adds.
  struct Case {
    const char* name;
    std::function<void(plat::Window*)> op;
    Lines stepper, unknownType;
  };
  // A DC jog, and a change of its speed, is two calls: the velocity first, then the start with the
  // direction. The accelerations have no DC part, so their second list is empty.
  const Case cases[] = {
      {"initialise", [](plat::Window* w) { MotionControl_InitializeController(w); },
       {"driver Initialize", "board Init"}, {"board Init"}},
      {"shut down", [](plat::Window* w) { MotionControl_ShutdownController(w); },
       {"driver Shutdown", "board Shutdown"}, {"board Shutdown"}},
      {"read", [](plat::Window* w) { MotionControl_ReadAxisPosition(w, 0); }, {"driver Read 0", "board Read 0"},
       {"board Read 0"}},
      {"set", [](plat::Window* w) { MotionControl_SetAxisPosition(w, 0, 1.0f, 0.5f, 0, 1); },
       {"offset Shift 0 0", "driver SetPosition 0 1 0.5 1", "board Set 0 1 0.5 1"},
       {"offset Shift 0 0", "board Set 0 1 0.5 1"}},
      {"velocity", [](plat::Window* w) { MotionControl_SetAxisVelocity(w, 0, 40.0f, 0); },
       {"driver SetVelocity 0 40 0", "dc SetVelocity 0 40"}, {"dc SetVelocity 0 40"}},
      {"jog", [](plat::Window* w) { MotionControl_StartContinuousMotion(w, 0, 30.0f, 1); },
       {"driver StartJog 0 30 1", "dc SetVelocity 0 30", "dc StartJog 0 1"},
       {"dc SetVelocity 0 30", "dc StartJog 0 1"}},
      {"jog speed", [](plat::Window* w) { MotionControl_ChangeContinuousMotionSpeed(w, 0, 20.0f, 0); },
       {"driver ChangeJogSpeed 0 20 0", "dc SetVelocity 0 20", "dc StartJog 0 0"},
       {"dc SetVelocity 0 20", "dc StartJog 0 0"}},
      {"stop axis", [](plat::Window* w) { MotionControl_StopAxis(w, 0); }, {"driver StopAxis 0", "dc StopAxis 0"},
       {"dc StopAxis 0"}},
      {"stop jog", [](plat::Window* w) { MotionControl_StopContinuousMotion(w, 0); },
       {"driver StopJog 0", "dc StopAxis 0"}, {"dc StopAxis 0"}},
      {"accelerations", [](plat::Window* w) { MotionControl_SetAccelerationDeceleration(w); },
       {"driver LimitCurrents 0", "driver LimitCurrents 1", "driver LimitCurrents 2", "driver SendAccelerations"},
       {}},
  };
  // 9 lies outside the known types, so it shows the DC-motor part without any controller action in
  // front of it.
  for (int type : {int{kControllerBuiltInStepper}, 9}) {
    Config().controllerType = type;
    for (const Case& c : cases) {
      c.op(main);
      EXPECT_EQ(log.Take(), type == 9 ? c.unknownType : c.stepper) << c.name << ", type " << type;
    }
  }
  // The type is still 9 after the loop, so no driver line appears, yet the DC motors stop and both
  // aborts follow.
  MotionControl_StopAllMotion(main);
  EXPECT_THAT(log.Take(), ElementsAre("dc StopAll", "abort AutoFocus", "abort SliceCapture"));
}

TEST_F(Dispatch, ReadsGoToTheBoardForTheAxesItCounts) {
  MotionControl_SetDriverForTest(nullptr);
  struct Case {
    int type, boardPresent, boardKind, hasEncoder;
    bool boardReads;
  };
  // The board reads only when all four conditions hold: the type is the stepper, the drives or the
  // serial plug-in, a board is present, its kind is not 2, and the axis has an encoder. Each false
  // row breaks at least one of them.
  const Case cases[] = {
      {kControllerBuiltInStepper, 1, 0, 1, true},  {kControllerBuiltInStepper, 1, 0, 0, false},
      {kControllerBuiltInStepper, 1, 2, 1, false}, {kControllerBuiltInStepper, 0, 0, 1, false},
      {kControllerAmpDrives, 1, 1, 1, true},       {kControllerAmpDrives, 1, 2, 1, false},
      {kControllerSerialPlugin, 1, 0, 1, true},    {kControllerSerialPlugin, 1, 0, 0, false},
      {kControllerOrbitPlugin, 1, 0, 1, false},    {kControllerGalil, 1, 0, 1, false},
      {kControllerNone, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    Config().controllerType = c.type;
    Config().encoderBoardPresent = c.boardPresent;
    Config().encoderBoardKind = c.boardKind;
    MotionControl_AxisRecord(1).hasEncoder = c.hasEncoder;
    // The ethernet setting must make no difference to the routing, so every row runs with both
    // values.
    for (int ethernet : {0, 1}) {
      Config().ethernet = ethernet;
      MotionControl_ReadAxisPosition(main, 1);
      EXPECT_EQ(log.Take(), c.boardReads ? Lines{"board Read 1"} : Lines{})
          << "type " << c.type << ", board " << c.boardPresent << " kind " << c.boardKind << ", encoder "
          << c.hasEncoder;
    }
  }
}

// Waiting for the read gate is seen from its passes: two more than before
// mean the thread is inside the wait.
bool WaitsForTheGate(int before) {
  // The caller has to take the earlier count before it starts the thread, or passes made in
  // between would be missed. The result is false if the deadline runs out.
  return plat::test::WaitFor([&] { return MotionControl_ReadGateWaitsForTest() >= before + 2; }, kDeadlineMs,
                             "a thread waiting for the read gate");
}

TEST_F(Dispatch, ASecondReadWaitsForTheFirstThenReads) {
  plat::Event inside(true, false), release(true, false);
  driver.onRead = [&](int axis) {
    // Only axis 0 is held up, so the second read, of axis 1, can finish once it gets through the
    // gate.
    if (axis != 0) return;
    inside.Set();
    release.Wait(kDeadlineMs);
  };
  std::thread first([] { MotionControl_ReadAxisPosition(nullptr, 0); });
  // The second thread may start only after this, when the first read is known to hold the gate.
  // Otherwise either of them could come first.
  ASSERT_TRUE(inside.Wait(kDeadlineMs));
  EXPECT_EQ(MotionControl_IsReadingPosition(), 1);
  const int waits = MotionControl_ReadGateWaitsForTest();
  std::thread second([] { MotionControl_ReadAxisPosition(nullptr, 1); });
  // Kept in a variable and checked after the joins. An assertion that left the test here would
  // destroy running threads, which ends the whole program.
  const bool waited = WaitsForTheGate(waits);
  // The second read is at the gate by now and has not reached the driver.
  EXPECT_THAT(Reads(), ElementsAre("driver Read 0"));
  release.Set();
  first.join();
  second.join();
  EXPECT_TRUE(waited);
  EXPECT_THAT(Reads(), ElementsAre("driver Read 0", "driver Read 1"));
  EXPECT_EQ(MotionControl_IsReadingPosition(), 0);
}

// A coordinate-system switch holds the reads' own gate: a read of another
// thread waits for it, it waits for a running read, and a read its own
// thread starts meanwhile returns at once.
TEST_F(Dispatch, ReadsAndASwitchHoldingTheGateTakeTurns) {
  ASSERT_EQ(MotionControl_HoldPositionReads(), 1);
  // A refused hold takes nothing and needs no release: the single release further down is enough
  // to let the reader in.
  EXPECT_EQ(MotionControl_HoldPositionReads(), 0) << "held by this thread already";
  // This thread holds the gate itself, so waiting for it would never end. The read gives up at
  // once and the driver is not called.
  MotionControl_ReadAxisPosition(main, 0);
  EXPECT_THAT(Reads(), IsEmpty()) << "a read inside the switch on its own thread";
  int waits = MotionControl_ReadGateWaitsForTest();
  std::thread reader([] { MotionControl_ReadAxisPosition(nullptr, 2); });
  const bool readerWaited = WaitsForTheGate(waits);
  EXPECT_THAT(Reads(), IsEmpty());
  MotionControl_ReleasePositionReads();
  reader.join();
  EXPECT_TRUE(readerWaited);
  EXPECT_THAT(Reads(), ElementsAre("driver Read 2"));

  plat::Event inside(true, false), release(true, false);
  // From here on a read of any axis is held up. The earlier reader has been joined, so the hook
  // can be replaced.
  driver.onRead = [&](int) {
    inside.Set();
    release.Wait(kDeadlineMs);
  };
  std::thread slowRead([] { MotionControl_ReadAxisPosition(nullptr, 1); });
  ASSERT_TRUE(inside.Wait(kDeadlineMs));
  std::atomic<int> held{0};
  waits = MotionControl_ReadGateWaitsForTest();
  std::thread switcher([&] {
    // The hold returns only after the running read has ended, so the variable stays 0 as long as
    // the switch is waiting and becomes 1 once it has the gate.
    held.store(MotionControl_HoldPositionReads());
    MotionControl_ReleasePositionReads();
  });
  const bool switchWaited = WaitsForTheGate(waits);
  EXPECT_EQ(held.load(), 0) << "the switch started under a read";
  release.Set();
  slowRead.join();
  switcher.join();
  EXPECT_TRUE(switchWaited);
  EXPECT_EQ(held.load(), 1);
  EXPECT_EQ(MotionControl_IsReadingPosition(), 0);
}

// Reads of one thread against switches of another: no read ever runs
// between the first and the last position a switch sets.
TEST_F(Dispatch, AReadNeverRunsInsideACoordinateSystemSwitch) {
  // With three axes a switch sets axes 0, 1 and 2 in turn, so axis 0 marks its start and axis 2
  // its end in the hook below.
  Config().axisCount = 3;
  std::atomic<int> inRead{0}, inSwitch{0}, overlaps{0}, reads{0};
  // The flag stays up between the calls for axis 0 and axis 2, so a read that slips in between two
  // axes is caught too. The yields give the reader a chance to run in the middle of the switch.
  driver.onSet = [&](int axis) {
    if (axis == 0) inSwitch.store(1);
    if (inRead.load() != 0) overlaps.fetch_add(1);
    for (int i = 0; i < 20; ++i) std::this_thread::yield();
    if (axis == 2) inSwitch.store(0);
  };
  // Looks for a switch on each of its 20 turns, so one that begins halfway through the read is
  // counted as well.
  driver.onRead = [&](int) {
    inRead.store(1);
    for (int i = 0; i < 20; ++i) {
      if (inSwitch.load() != 0) overlaps.fetch_add(1);
      std::this_thread::yield();
    }
    inRead.store(0);
    reads.fetch_add(1);
  };
  std::atomic<int> switching{1};
  std::thread reader([&] {
    while (switching.load() != 0) MotionControl_ReadAxisPosition(nullptr, 1);
  });
  // Makes sure the reader is running before the switches begin, as they might otherwise all be
  // over before its first read.
  const bool readerStarted =
      plat::test::WaitFor([&] { return reads.load() > 0; }, kDeadlineMs, "the reader's first read");
  // At least 300 switches, and on until the reader has had 100 turns among
  // them (bounded, for a machine that starves the reader).
  const int readsBefore = reads.load();
  for (int i = 0; i < 300 || (reads.load() < readsBefore + 100 && i < 100000); ++i)
    MotionControl_SelectCoordinateSystem(main, i % 2);
  // The reader has to be stopped and joined before the counters are checked.
  switching.store(0);
  reader.join();
  // Leaves system 0 selected, whichever one the loop ended on.
  MotionControl_SelectCoordinateSystem(main, 0);
  EXPECT_TRUE(readerStarted);
  // Without enough reads among the switches, zero overlaps would prove nothing.
  EXPECT_GE(reads.load(), readsBefore + 100);
  EXPECT_EQ(overlaps.load(), 0);
}

// A driver's message box serves the thread's timers in the middle of its
// read: the poll's reads there return at once instead of waiting for the
// read that holds them up.
TEST_F(Dispatch, AReadInsideTheSameThreadsReadReturnsAtOnce) {
  // The tick runs inside the read of axis 0, on the same thread. If its own reads waited for the
  // gate, the outer read could never finish and the test would hang.
  driver.onRead = [&](int axis) {
    if (axis == 0) MotionControl_PositionPollTimerProc(main, plat::kWmTimer, kPositionPollTimerId, 0);
  };
  MotionControl_ReadAxisPosition(main, 0);
  EXPECT_THAT(Reads(), ElementsAre("driver Read 0"));
  EXPECT_EQ(MotionControl_IsReadingPosition(), 0);
}

TEST_F(Dispatch, APollTickReadsEveryConfiguredAxisAndSkipsWhileAnotherRuns) {
  Config().axisCount = 3;
  plat::Event inside(true, false), release(true, false);
  // The exchange lets only the first read stop at the event, so the other two axes of the tick go
  // straight through once it is released.
  std::atomic<int> firstRead{1};
  driver.onRead = [&](int) {
    if (firstRead.exchange(0) == 0) return;
    inside.Set();
    release.Wait(kDeadlineMs);
  };
  std::thread tick([this] { MotionControl_PositionPollTimerProc(main, plat::kWmTimer, kPositionPollTimerId, 0); });
  ASSERT_TRUE(inside.Wait(kDeadlineMs));
  std::atomic<int> skipped{0};
  std::thread other([&] {
    MotionControl_PositionPollTimerProc(main, plat::kWmTimer, kPositionPollTimerId, 0);
    skipped.store(1);
  });
  // Waited for before the release, so the second tick is known to have returned while the first
  // was still inside its read.
  const bool returned = plat::test::WaitFor([&] { return skipped.load() == 1; }, kDeadlineMs, "the second tick");
  release.Set();
  tick.join();
  other.join();
  EXPECT_TRUE(returned) << "a tick while another runs returns without waiting";
  // Three lines, one for each axis, come from the first tick; the second added none.
  EXPECT_THAT(Reads(), ElementsAre("driver Read 0", "driver Read 1", "driver Read 2"));
  // Reads only looks at the log, so it is emptied before checking that a tick with a foreign timer
  // id reads nothing.
  log.Take();
  MotionControl_PositionPollTimerProc(main, plat::kWmTimer, kPositionPollTimerId + 1, 0);
  EXPECT_THAT(Reads(), IsEmpty()) << "another timer's tick";
}

// The plug-in's port leads nowhere, so it opens nothing, says so and stays
// uninitialised.
TEST_F(Dispatch, TheOrbitPlugInWithoutABoardSetsNoPollTimer) {
  MotionControl_SetDriverForTest(nullptr);
  ::setenv("QN_COM7", "/nonexistent/qn-dispatch-test-port", 1);
  for (int board : {0, 1}) {
    ResetModel();
    Config().hardwarePresent = 1;
    Config().controllerType = kControllerOrbitPlugin;
    Config().comPort = 7;
    Config().encoderBoardPresent = board;
    // Repeated after the settings have changed, since ResetModel worked out the need for polling
    // from the defaults.
    MotionControl_InitPositionPolling();
    // The failed start shows two message boxes, one naming the port and a general one, so two
    // answers are queued before it.
    for (int box = 0; box < 2; ++box) plat::test::Answer("messagebox", plat::kIdOk);
    MotionControl_InitializeController(main);
    EXPECT_EQ(MotionControl_IsPositionPollingNeeded(), board);
    // KillTimer succeeds only if the timer exists, so its result tells whether the start-up set
    // one. That is the case only with a board.
    EXPECT_EQ(plat::KillTimer(main, kPositionPollTimerId), board == 1) << "board " << board;
    MotionControl_StopPositionPolling();
    MotionControl_ShutdownController(main);
  }
  ::unsetenv("QN_COM7");
  // Two boxes in each of two rounds make four requests. Entries 2 and 3 belong to the second
  // round, the one with the board, and the count is asserted first so that the indexes exist.
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].text, "Error initializing COM7");
  EXPECT_EQ(requests[3].text, "Error initializing COM port.");
}

TEST_F(Dispatch, ANewRefreshPeriodRestartsAStoppedPollWhilePollingIsNeeded) {
  Config().hardwarePresent = 1;
  Config().controllerType = kControllerNone;
  Config().encoderBoardPresent = 1;
  Config().axisCount = 1;
  MotionControl_Settings().encoderRefreshPeriod = 0.02f;
  MotionControl_InitPositionPolling();
  ASSERT_EQ(MotionControl_IsPositionPollingNeeded(), 1);
  // True as soon as the log holds any driver read. It does not empty the log, so reads from an
  // earlier poll would satisfy it at once.
  auto ticks = [&] { return plat::test::WaitFor([&] { return !Reads().empty(); }, kDeadlineMs, "a poll tick"); };

  MotionControl_StartPositionPolling();
  EXPECT_TRUE(ticks());
  MotionControl_StopPositionPolling();
  EXPECT_FALSE(plat::KillTimer(main, kPositionPollTimerId)) << "stopped";
  MotionControl_ApplyEncoderRefreshPeriod();
  // The poll was stopped and the period is still 0.02, so applying it must not start the timer
  // again.
  EXPECT_FALSE(plat::KillTimer(main, kPositionPollTimerId)) << "the same period changes nothing";

  MotionControl_Settings().encoderRefreshPeriod = 0.03f;
  MotionControl_ApplyEncoderRefreshPeriod();
  // The reads of the first poll are still in the log and are dropped here, so only a tick at the
  // new period can count.
  log.Take();
  EXPECT_TRUE(ticks()) << "the new period starts the poll again";
  MotionControl_StopPositionPolling();

  Config().hardwarePresent = 0;
  // The need for polling is worked out again without the hardware. After that even a changed
  // period, 0.05 in place of 0.03, sets no timer.
  MotionControl_InitPositionPolling();
  MotionControl_Settings().encoderRefreshPeriod = 0.05f;
  MotionControl_ApplyEncoderRefreshPeriod();
  EXPECT_FALSE(plat::KillTimer(main, kPositionPollTimerId)) << "no poll without the hardware";
}

// The abort is registered as a plain function, so its count has to live outside the fixture. The
// test compares it with an earlier value and does not assume it starts at 0.
std::atomic<int> gSliceCaptureAborts{0};
void CountSliceCaptureAborts() { gSliceCaptureAborts.fetch_add(1); }

TEST_F(Dispatch, StopAllStopsTheControllerThenAbortsAutoFocusAndTheSliceCapture) {
  Config().controllerType = kControllerBuiltInStepper;
  // The request count goes on from test to test, so only its growth by one is checked.
  const int before = MotionControl_StopAllRequestCount();
  MotionControl_StopAllMotion(main);
  EXPECT_THAT(log.Take(), ElementsAre("driver StopAll", "abort AutoFocus", "abort SliceCapture"));
  EXPECT_EQ(MotionControl_StopAllRequestCount(), before + 1);

  // With the recording neighbours gone, the slice capture is aborted through the registered
  // function.
  MotionControl_SetNeighboursForTest(nullptr);
  const int aborts = gSliceCaptureAborts.load();
  MotionControl_SetSliceCaptureAbort(&CountSliceCaptureAborts);
  MotionControl_StopAllMotion(main);
  MotionControl_SetSliceCaptureAbort(nullptr);
  // With nothing registered a stop has to get through without calling it, so two stops add only
  // one to the count.
  MotionControl_StopAllMotion(main);
  EXPECT_EQ(gSliceCaptureAborts.load(), aborts + 1) << "the registered abort, while it is registered";
}

// Whatever type the file names, a station without stage hardware has no
// controller to talk to; only the start-up and shut-down reach the type,
// which look at the flag themselves.
TEST_F(Dispatch, AStationWithoutStageHardwareReachesNoController) {
  Config().hardwarePresent = 0;
  Config().axisCount = 2;
  Config().controllerType = kControllerBuiltInStepper;
  // The type is a real controller here, so only the missing hardware flag can keep these calls
  // from the driver.
  MotionControl_SetAccelerationDeceleration(main);
  MotionControl_SetAxisVelocity(main, 0, 1.0f, 0);
  MotionControl_StartContinuousMotion(main, 0, 1.0f, 1);
  MotionControl_StopAxis(main, 0);
  MotionControl_StopAllMotion(main);
  MotionControl_ReadAxisPosition(main, 1);
  // Only driver lines are looked at, because the neighbours may still be called without the
  // hardware: Stop All, for one, has aborts that are not the controller's.
  EXPECT_THAT(log.Starting("driver"), IsEmpty());
  MotionControl_InitializeController(main);
  MotionControl_ShutdownController(main);
  // The log was not emptied in between, so this also confirms that nothing before the start-up
  // reached the driver.
  EXPECT_THAT(log.Starting("driver"), ElementsAre("driver Initialize", "driver Shutdown"));

  // The servo drives' clamp of the hold current is a controller's: the
  // settings of a station without one keep what the user gave.
  MotionControl_SetDriverForTest(nullptr);
  Config().controllerType = kControllerAmpDrives;
  // 60 lies above the drives' clamp of 50, so a clamp that ran would show: it stays 60 without the
  // hardware and drops to 50 once the flag is set.
  MotionControl_ActiveAxisSettings(0).holdCurrentPercent = 60.0f;
  MotionControl_SetAccelerationDeceleration(main);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).holdCurrentPercent, 60.0f);
  Config().hardwarePresent = 1;
  MotionControl_LimitMotorCurrents(main);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(0).holdCurrentPercent, 50.0f) << "with the hardware";
}

TEST_F(Dispatch, OnlyTheServoDrivesReportTheEmergencyStop) {
  MotionControl_SetDriverForTest(nullptr);
  // Lets the drives' path run without real drives, with the emergency stop input reported as
  // active.
  MotionControl_SetFakeDrivesForTest(1);
  MotionControl_SetEmergencyStopForTest(1);
  EXPECT_EQ(MotionControl_IsAmpController(), 1);
  EXPECT_EQ(MotionControl_HasEmergencyStopInput(), 1);
  for (int ethernet : {0, 1}) {
    Config().ethernet = ethernet;
    EXPECT_EQ(MotionControl_IsEmergencyStopActive(main), 1) << "ethernet " << ethernet;
  }
  // The input stays active throughout the loop, so a result of 0 comes from the controller type
  // alone.
  for (int type : {0, 1, 2, 3, 4, 9}) {
    Config().controllerType = type;
    EXPECT_EQ(MotionControl_IsEmergencyStopActive(main), 0) << "type " << type;
    EXPECT_EQ(MotionControl_IsAmpController(), 0);
  }
  // Once the fake drives are off there is no emergency stop input either, although the stop itself
  // is still set to active.
  MotionControl_SetFakeDrivesForTest(0);
  EXPECT_EQ(MotionControl_IsAmpController(), 0);
  EXPECT_EQ(MotionControl_HasEmergencyStopInput(), 0);
}

}  // namespace
}  // namespace app
