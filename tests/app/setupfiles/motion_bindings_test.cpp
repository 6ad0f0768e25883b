// The setup file's motion lines bound to the motion module, the Motion
// Control and Part Reorientation steps and the motorized lens: where the
// controller hears of the accelerations, the poll timer and the joysticks
// of a new period and new thresholds, the indexes from the file that could
// reach past the 20 records, the locks restored only at start-up, the
// homing question the start-up settings keep, the coordinate-system names,
// and a whole file with other values in every motion line read back and
// written again byte for byte.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/setupfiles/motion_owners.h"
#include "capture_segments_fixture.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/reorientation_step.h"
#include "motion/control_window.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/five_axis.h"
#include "motion/joystick.h"
#include "motion/movement_conditions.h"
#include "motion/optics_ldcn.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "setupfiles/setupfiles.h"
#include "runtime/options.h"

namespace app::setuptest {
namespace {

// What the controller was sent, and what the file had set by then.
class AccelerationRecorder final : public StageDriver {
 public:
  // Each call takes a snapshot of the live settings at that moment, so a test can tell not only
  // that the call came but how far the file had been read by then. Index 1 is axis 2. The braces
  // fill Sending by position, so its members must stay in this order.
  void SendAccelerations(plat::Window*) override {
    sent.push_back({MotionControl_ActiveAxisSettings(1).velocity, MotionControl_ActiveAxisSettings(1).acceleration,
                    ProgTbx_Options().watchdogChannel, MotionControl_MovementConditions().count});
  }
  struct Sending {
    float axis2Velocity;
    float axis2Acceleration;
    int watchdogChannel;  // the first value behind the per-axis block's gate
    int conditionCount;   // read before the navigator's line
  };
  // One entry per call, in call order. The fixture object is new for each test, but a test that
  // reads several files clears this between them.
  std::vector<Sending> sent;
};

// The motion settings belong to the modules and not to the fixture, so a value left by one test
// would reach the next. SetUp and TearDown therefore both put the owners back to their defaults,
// with the base class set up first and torn down last.
class MotionBindings : public SegmentTest {
 protected:
  void SetUp() override {
    SegmentTest::SetUp();
    MotionOwnersToDefaults();
    // From here the recorder stands where the stage driver would be, so a reading that sends
    // accelerations reaches no hardware.
    MotionControl_SetDriverForTest(&recorder);
    // The copy is taken before hardwarePresent is changed, so TearDown gives back the
    // configuration as the test found it.
    keptConfig = MotionControl_Config();
    // The sending depends on a stage being present: with 0 here the recorder would stay empty, as
    // the last step of the first test shows.
    MotionControl_Config().hardwarePresent = 1;
  }
  void TearDown() override {
    MotionControl_Config() = keptConfig;
    // The recorder is a member of the fixture and dies with it, so the module must let go of the
    // pointer here.
    MotionControl_SetDriverForTest(nullptr);
    MotionOwnersToDefaults();
    SegmentTest::TearDown();
  }
  // The line of `lines` that starts with `label`, given `value` after it.
  static void Set(std::vector<std::string>& lines, const std::string& label, const std::string& value) {
    // IndexOf gives a negative number when no line starts with the label. The assertion then
    // leaves this helper alone, before the vector is indexed, and the calling test runs on with
    // the failure recorded.
    const int at = IndexOf(lines, label);
    ASSERT_GE(at, 0) << label;
    // The label already ends in a blank and the callers' values begin with another, which gives
    // the two blanks of a written line, as in "WatchDog signal channel:  9".
    lines[static_cast<size_t>(at)] = label + value;
  }
  AccelerationRecorder recorder;
  MotionControlConfig keptConfig;
};

// Counted from 0: three jog velocity lines and an empty line come first, so axis 1 starts at index
// 4 and axis 2 at 4 + 13 = 17.
constexpr int kAxisBlock = 4;  // the first line of axis 1 in its segment

TEST_F(MotionBindings, TheAccelerationsReachTheControllerOnceWhereTheFileVersionSays) {
  // A current file's per-axis block: 13 lines an axis; axis 2's velocity and
  // acceleration set.
  std::vector<std::string> motion = WrittenLines(SetupLines_MotionCaptureIllumination());
  // Index 17 is field 0 of axis 2, its velocity, and index 18 is field 1, its acceleration.
  motion[kAxisBlock + 13] = "1.5000000000";
  motion[kAxisBlock + 14] = "125.0000000000";
  // The channel serves as a marker: it is read after the per-axis block, so a recorded 9 would
  // mean that the call came too late.
  Set(motion, "WatchDog signal channel: ", " 9");

  // 3.60: 11 lines an axis (no acceleration, deceleration, jogs or
  // polarity); the controller hears at once after the block, before the
  // next gate's first value.
  {
    // The older file is made from the current one by leaving lines out. Fields 1, 2 and 9 to 12
    // go, which leaves 7 of the 13 lines per axis. For example, index 18 gives (18 - 4) % 13 = 1,
    // the acceleration of axis 2, and is dropped.
    std::vector<std::string> old;
    for (int i = 0; i < static_cast<int>(motion.size()); ++i) {
      const int field = (i - kAxisBlock) % 13;
      // The range has to be tested as well as the field, because the remainder repeats through the
      // whole segment and would otherwise drop lines far behind the 260 lines of the block.
      const bool inBlock = i >= kAxisBlock && i < kAxisBlock + 20 * 13;
      if (inBlock && (field == 1 || field == 2 || field >= 9)) continue;
      if (motion[static_cast<size_t>(i)].rfind("Motion Control maximum number of iterations", 0) == 0) continue;
      old.push_back(motion[static_cast<size_t>(i)]);
    }
    // The iterations line and the empty line before it are missing too.
    const int iterationsGap = IndexOf(old, "Motion Control encoder refresh period (s): ") + 1;
    old.erase(old.begin() + iterationsGap);
    // A marker for a field the old file has no line for: it must still be 7 after the reading,
    // which shows that missing fields are left alone and not set back to a default.
    MotionControl_ActiveAxisSettings(1).jogFast = 7.0f;
    bool atEnd = false;
    ASSERT_EQ(Read(SetupLines_MotionCaptureIllumination(), old, 3.60, &atEnd), kSetupReadEnd);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(recorder.sent.size(), 1u);
    // The velocity 1.5 comes from the file and was in place before the call. The 125 set above
    // went out with the dropped lines, so the acceleration sent is the default 250.
    EXPECT_FLOAT_EQ(recorder.sent[0].axis2Velocity, 1.5f);
    EXPECT_FLOAT_EQ(recorder.sent[0].axis2Acceleration, 250.0f) << "a 3.60 file has no acceleration line";
    EXPECT_NE(recorder.sent[0].watchdogChannel, 9) << "sent only after the block";
    EXPECT_EQ(ProgTbx_Options().watchdogChannel, 9);
    EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(1).jogFast, 7.0f);
    EXPECT_EQ(MotionControl_ActiveAxisSettings(1).joystickPolarity, 0);
  }

  // 17.06: nothing from the per-axis block; once after the navigator's
  // empty line, the count of conditions read by then.
  recorder.sent.clear();
  // The same segment read as a current file stores the accelerations but sends nothing; the
  // sending has moved to the segment that holds the movement conditions.
  ASSERT_EQ(Read(SetupLines_MotionCaptureIllumination(), motion, 17.06), kSetupReadEnd);
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(1).acceleration, 125.0f);
  std::vector<std::string> movement = WrittenLines(SetupLines_FiltersToMovementConditions());
  // The count is the marker for this segment: a recorded 3 proves that the call came after the
  // count line was read.
  Set(movement, "Motion control | axis motion conditions - Number of conditions: ", " 3");
  ASSERT_EQ(Read(SetupLines_FiltersToMovementConditions(), movement, 17.06), kSetupReadEnd);
  ASSERT_EQ(recorder.sent.size(), 1u);
  EXPECT_EQ(recorder.sent[0].conditionCount, 3);
  // This segment has no acceleration lines. The 125 was stored by the reading of the motion
  // segment just before and is still what the controller gets.
  EXPECT_FLOAT_EQ(recorder.sent[0].axis2Acceleration, 125.0f);

  // 9.10 ends at the gate behind the navigator's lines, the call made; such
  // a file lacks the auto-align accelerations.
  for (const char* label : {"CAD Auto-Align - Translation acceleration: ", "CAD Auto-Align - Rotation acceleration: "})
    movement.erase(movement.begin() + IndexOf(movement, label));
  recorder.sent.clear();
  // The result is a gate and not the end, because version 9.10 is too old for the lines that
  // follow. The call lies ahead of that gate, so it is still made once.
  ASSERT_EQ(Read(SetupLines_FiltersToMovementConditions(), movement, 9.10), kSetupReadGate);
  EXPECT_EQ(recorder.sent.size(), 1u);
  // 9.00 ends before the navigator's line: no call at all from this run.
  recorder.sent.clear();
  ASSERT_EQ(Read(SetupLines_FiltersToMovementConditions(), movement, 9.00), kSetupReadGate);
  EXPECT_TRUE(recorder.sent.empty());
  // Without a stage the values are kept and the controller hears nothing.
  MotionControl_Config().hardwarePresent = 0;
  recorder.sent.clear();
  // Same lines and same version as the reading that sent once above; the missing stage is the one
  // difference.
  ASSERT_EQ(Read(SetupLines_FiltersToMovementConditions(), movement, 9.10), kSetupReadGate);
  EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(MotionBindings, ANewRefreshPeriodRestartsThePollAndNewCoefficientsRecomputeBothJoysticks) {
  MotionControlConfig& config = MotionControl_Config();
  config.hardwarePresent = 1;
  // There is no controller, so the need to poll comes from the encoder board together with an axis
  // that has an encoder.
  config.controllerType = kControllerNone;
  config.axisCount = 1;
  config.encoderBoardPresent = 1;
  config.encoderBoardKind = 0;
  // The axis record is not part of the configuration that the fixture keeps, so this test saves
  // the flag and puts it back itself.
  const int keptEncoder = MotionControl_AxisRecord(0).hasEncoder;
  MotionControl_AxisRecord(0).hasEncoder = 1;
  // A local object handed to the module by pointer: it has to be detached before the test returns,
  // and only after polling has stopped.
  StageNeighbours quietBoard;  // the poll's ticks read nothing
  MotionControl_SetNeighboursForTest(&quietBoard);
  MotionControl_InitPositionPolling();
  ASSERT_EQ(MotionControl_IsPositionPollingNeeded(), 1);
  MotionControl_StartPositionPolling();
  // The default refresh period of 0.1 s gives 100 ms. Checking it first makes the 250 below proof
  // of a change made by the reading.
  ASSERT_EQ(MotionControl_PollIntervalMsForTest(), 100u);

  const JoystickCalibration keptCalibration[2] = {Joystick_CalibrationOf(1), Joystick_CalibrationOf(2)};
  JoystickCalibration one, two;
  // The first joystick rests at 500, halfway between 0 and 1000, and the second at 1000 between 0
  // and 2000. Different ranges show that the thresholds of both are worked out, each from its own
  // calibration.
  one.minusReading[0] = 0, one.plusReading[0] = 1000, one.restX = 500;
  two.minusReading[0] = 0, two.plusReading[0] = 2000, two.restX = 1000;
  Joystick_CalibrationOf(1) = one;
  Joystick_CalibrationOf(2) = two;

  std::vector<std::string> lines = WrittenLines(SetupLines_MotionCaptureIllumination());
  Set(lines, "Motion Control encoder refresh period (s): ", " 0.2500");
  Set(lines, "Joystick start movement coefficient: ", " 0.2500000000");
  Set(lines, "Joystick stop movement coefficient: ", " 0.5000000000");
  ASSERT_EQ(Read(SetupLines_MotionCaptureIllumination(), lines, 17.06), kSetupReadEnd);
  // 0.25 s is 250 ms. The poll was already running, so the new period had to reach the live timer
  // as well as the stored setting.
  EXPECT_EQ(MotionControl_PollIntervalMsForTest(), 250u);
  // A threshold is the rest reading plus or minus the coefficient times the travel on that side:
  // 500 + 0.25 * 500 = 625 and 500 - 0.25 * 500 = 375 for start, and 500 + 0.5 * 500 = 750 for
  // stop.
  EXPECT_EQ(Joystick_Thresholds(1).startPlus[0], 625);
  EXPECT_EQ(Joystick_Thresholds(1).startMinus[0], 375);
  EXPECT_EQ(Joystick_Thresholds(1).stopPlus[0], 750);
  // For the second joystick the start threshold is 1000 + 0.25 * 1000 = 1250 and the stop
  // threshold on the minus side is 1000 - 0.5 * 1000 = 500.
  EXPECT_EQ(Joystick_Thresholds(2).startPlus[0], 1250);
  EXPECT_EQ(Joystick_Thresholds(2).stopMinus[0], 500);

  // Polling stops before its neighbours are taken away, so no tick can run in between. The
  // configuration comes back next, and polling is set up again from it.
  MotionControl_StopPositionPolling();
  MotionControl_SetNeighboursForTest(nullptr);
  MotionControl_AxisRecord(0).hasEncoder = keptEncoder;
  config = keptConfig;
  MotionControl_InitPositionPolling();
  Joystick_CalibrationOf(1) = keptCalibration[0];
  Joystick_CalibrationOf(2) = keptCalibration[1];
  // Thresholds are derived values, so putting the calibrations back is not enough; they have to be
  // computed again.
  Joystick_ComputeThresholds(1);
  Joystick_ComputeThresholds(2);
}

TEST_F(MotionBindings, IndexesOutsideTheRecordsKeepTheOldOnesAndTheCountIsCut) {
  const SetupLines order = SetupLines_LiveVideoToPassFailText();
  std::vector<std::string> orderLines = WrittenLines(order);
  EXPECT_EQ(orderLines[static_cast<size_t>(IndexOf(orderLines, "Motion control axis sequence: "))],
            "Motion control axis sequence:  0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 ");
  // Valid indexes run from 0 to 19. The line mixes the highest one, one past it, a negative one
  // and an ordinary one, and ends after four numbers.
  Set(orderLines, "Motion control axis sequence: ", " 19 20 -1 7 ");
  ASSERT_EQ(Read(order, orderLines, 17.06), kSetupReadEnd);
  const std::array<int32_t, kMaxAxes>& sequence = MotionControl_AxisSequence();
  // A rejected index costs only its own slot: the 7 behind the two bad numbers still lands in slot
  // 3 and does not move up.
  EXPECT_EQ(sequence[0], 19);
  EXPECT_EQ(sequence[1], 1) << "20 is past the records";
  EXPECT_EQ(sequence[2], 2) << "-1 is past the records";
  EXPECT_EQ(sequence[3], 7);
  EXPECT_EQ(sequence[4], 4) << "a short line keeps the rest";

  const SetupLines movement = SetupLines_FiltersToMovementConditions();
  // A marker in the second record: the file will offer 25 for this field, and the 4 must survive.
  MotionControl_MovementConditions().records[1].testedAxis = 4;
  std::vector<std::string> lines = WrittenLines(movement);
  const int count = IndexOf(lines, "Motion control | axis motion conditions - Number of conditions: ");
  // The condition records begin two lines below the count, so record i is at count + 2 + i and the
  // twentieth at count + 21.
  lines[static_cast<size_t>(count + 2)] = "1 2 -0.5 0.5";
  // Only the tested axis is out of range in this line. The other three numbers are good and are
  // expected to be taken.
  lines[static_cast<size_t>(count + 3)] = "3 25 1.0 2.0";
  struct Case {
    const char* count;
    int expected;
  };
  // The count is held within 0 to 20: 21 becomes 20 and -4 becomes 0. The same 20 record lines are
  // read to the end in each case, so the count does not change the layout of the segment.
  for (const Case c : {Case{" 3", 3}, Case{" 21", 20}, Case{" -4", 0}, Case{" 20", 20}}) {
    SCOPED_TRACE(c.count);
    lines[static_cast<size_t>(count)] =
        std::string("Motion control | axis motion conditions - Number of conditions: ") + c.count;
    ASSERT_EQ(Read(movement, lines, 17.06), kSetupReadEnd);
    EXPECT_EQ(MotionControl_MovementConditions().count, c.expected);
  }
  const MovementConditions& conditions = MotionControl_MovementConditions();
  EXPECT_EQ(conditions.records[0].appliesToAxis, 1);
  EXPECT_EQ(conditions.records[0].testedAxis, 2);
  EXPECT_FLOAT_EQ(conditions.records[0].minimum, -0.5f);
  EXPECT_EQ(conditions.records[1].appliesToAxis, 3);
  EXPECT_EQ(conditions.records[1].testedAxis, 4) << "25 is past the records";
  EXPECT_FLOAT_EQ(conditions.records[1].maximum, 2.0f);
  // All 20 condition lines are written whatever the count.
  const std::vector<std::string> again = WrittenLines(movement);
  EXPECT_EQ(again[static_cast<size_t>(count + 2)], "1 2 -0.5000000000 0.5000000000");
  EXPECT_EQ(again[static_cast<size_t>(count + 21)], "0 0 0.0000000000 0.0000000000");
  EXPECT_EQ(again[static_cast<size_t>(count + 22)], "");

  // The retract axis: in range taken, out of range the old one kept.
  const SetupLines retraction = SetupLines_PassFailOutputToRetraction();
  std::vector<std::string> tail = WrittenLines(retraction);
  // The order matters. The 5 is stored first, so that 20 and -1 have something to leave in place;
  // 0 comes last to show that it is a valid axis and is not taken for a missing one.
  const std::vector<std::pair<std::string, int>> axes = {{"5", 5}, {"20", 5}, {"-1", 5}, {"0", 0}};
  for (const auto& [value, expected] : axes) {
    Set(tail, "Motion Control - axis to retract:   ", " " + value);
    ASSERT_EQ(Read(retraction, tail, 17.06), kSetupReadEnd);
    EXPECT_EQ(MotionControl_Retraction().retractAxis, expected) << value;
  }
}

TEST_F(MotionBindings, LocksComeBackOnlyAtStartUpWhenAskedAndTheHomingQuestionOnlyWithoutItsFile) {
  const SetupLines report = SetupLines_CadPassFailToReport();
  std::vector<std::string> lines = WrittenLines(report);
  EXPECT_EQ(lines[static_cast<size_t>(IndexOf(lines, "Motion control manual axis lock settings: "))],
            "Motion control manual axis lock settings:  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
  // 22 numbers: axes 1 to 20 alone.
  Set(lines, "Motion control manual axis lock settings: ",
      "  1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 ");

  struct Case {
    int restore;
    bool started;
    bool applied;
  };
  // Of the three cases only the last has both conditions: restoring is asked for and start-up is
  // not complete. The first lacks the request and the second comes after start-up.
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{1, false, true}}) {
    SCOPED_TRACE(testing::Message() << "restore " << c.restore << " started " << c.started);
    // The locks are cleared before each reading, so a 1 found afterwards can only have come from
    // the file.
    for (int i = 0; i < kMaxAxes; ++i) MotionControl_SetAxisLocked(i, 0);
    MotionControl_StartupSettings().restoreAxisLock = c.restore;
    SetupFile_SetStartupComplete(c.started);
    ASSERT_EQ(Read(report, lines, 17.06), kSetupReadEnd);
    EXPECT_EQ(MotionControl_IsAxisLocked(0), c.applied ? 1 : 0);
    // The file holds 0 for axis 2, so it stays unlocked even where the line is applied; the ones
    // go to their own axes and do not spread.
    EXPECT_EQ(MotionControl_IsAxisLocked(1), 0);
    EXPECT_EQ(MotionControl_IsAxisLocked(2), c.applied ? 1 : 0);
    EXPECT_EQ(MotionControl_IsAxisLocked(19), c.applied ? 1 : 0);
  }

  const SetupLines homing = SetupLines_PassFailOutputToRetraction();
  std::vector<std::string> tail = WrittenLines(homing);
  Set(tail, "Settings | General Preferences - warn before homing stage on startup: ", " 0");
  // With loaded at 1 the value 1 is taken as coming from the start-up settings file, and the 0 in
  // this file must not replace it. The second reading changes nothing but loaded, and then the 0
  // is stored.
  MotionControl_StartupSettings().loaded = 1;
  MotionControl_StartupSettings().warnBeforeHoming = 1;
  ASSERT_EQ(Read(homing, tail, 17.06), kSetupReadEnd);
  EXPECT_EQ(MotionControl_StartupSettings().warnBeforeHoming, 1) << "the start-up settings file's value stands";
  MotionControl_StartupSettings().loaded = 0;
  ASSERT_EQ(Read(homing, tail, 17.06), kSetupReadEnd);
  EXPECT_EQ(MotionControl_StartupSettings().warnBeforeHoming, 0);
}

TEST_F(MotionBindings, FiveAxisLinesKeepTheirFormsAndNamesAreTrimmedAndCut) {
  const SetupLines homing = SetupLines_PassFailOutputToRetraction();
  std::vector<std::string> tail = WrittenLines(homing);
  EXPECT_EQ(tail[static_cast<size_t>(IndexOf(tail, "Motion Control - Apply 5 axis transforms: "))],
            "Motion Control - Apply 5 axis transforms:  1");
  EXPECT_EQ(tail[static_cast<size_t>(IndexOf(tail, "Motion Control - 5 axis transforms - Chuck offset:   "))],
            "Motion Control - 5 axis transforms - Chuck offset:    0.00000000000000000000");
  Set(tail, "Motion Control - Apply 5 axis transforms: ", " 0");
  Set(tail, "Motion Control - 5 axis transforms - Chuck offset:   ", " 0.0125");
  ASSERT_EQ(Read(homing, tail, 17.06), kSetupReadEnd);
  EXPECT_FLOAT_EQ(MotionControl_CopyFiveAxisMachineSettings().chuckOffset, 0.0125f);
  const std::vector<std::string> again = WrittenLines(homing);
  // The line is written as 1 although 0 was just read, so the flag in the file has no effect on
  // later output. The chuck offset in the same group is stored.
  EXPECT_EQ(again[static_cast<size_t>(IndexOf(again, "Motion Control - Apply 5 axis transforms: "))],
            "Motion Control - Apply 5 axis transforms:  1")
      << "read and ignored";

  const SetupLines end = SetupLines_LineReferencesToEnd();
  std::vector<std::string> lines = WrittenLines(end);
  // The heading stands on a line of its own, and the 20 names follow without labels, one per line.
  const int first = IndexOf(lines, "Motion Control - Coordinate System Names: ") + 1;
  EXPECT_EQ(lines[static_cast<size_t>(first)], "Coordinate System #1");
  // Blanks and tabs go from both ends, while the blank inside the name stays. The empty line after
  // it is a valid name and must not shift the ones behind it.
  lines[static_cast<size_t>(first)] = "   Fixture A  \t ";
  lines[static_cast<size_t>(first + 1)] = "";
  // After trimming this is 32 bytes. A cut at 29 would fall between the two bytes of the accented
  // character, so the name goes back to 28 bytes and remains valid UTF-8.
  lines[static_cast<size_t>(first + 2)] = "  " + std::string(28, 'x') + "\xC3\xA9" + "yz";  // 28 + 2 bytes + 2
  lines[static_cast<size_t>(first + 3)] = "Motion control | axis motion conditions";  // the cut ends at a blank
  ASSERT_EQ(Read(end, lines, 17.06), kSetupReadEnd);
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(0), "Fixture A");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(1), "");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(2), std::string(28, 'x')) << "cut before a split character";
  const std::vector<std::string> names = WrittenLines(end);
  EXPECT_EQ(names[static_cast<size_t>(first)], "Fixture A");
  EXPECT_EQ(names[static_cast<size_t>(first + 1)], "");
  // The first 29 bytes end in the blank before "conditions"; with that removed 28 remain. Were it
  // kept, the next reading would trim it and the name would change from one save to the next.
  EXPECT_EQ(names[static_cast<size_t>(first + 3)], "Motion control | axis motion")
      << "no blank left at the end, so the name reads back as stored";
}

// Every motion value other than its default, through the owners.
void SetOtherMotionValues() {
  for (int a = 0; a < kMaxAxes; ++a) {
    AxisMotionSettings& s = MotionControl_ActiveAxisSettings(a);
    // Counting from 1 keeps the scaled fields away from zero and gives each axis numbers of its
    // own, so values that end up at the wrong axis change the composed file.
    const float k = static_cast<float>(a + 1);
    // The members are filled by position, the four numbers in the inner braces being the autofocus
    // region. For axis 2, k is 2 and a is 1: velocity 2.5, acceleration 102 and region 11, 301,
    // 501, 21.
    s = {1.25f * k, 100 + k, 90 + k, 0.001f * k, 50 + k, 2 + a, 3 + a, 40 + k, 60 + k,
         {10 + a, 300 + a, 500 + a, 20 + a}, 0.002f * k, 0.5f + k, 0.2f * k, 2 + k, 6 + k, a % 2};
    // The reversed order, 19 down to 0, still names each axis once and stays within the records,
    // so no index is refused on the way back.
    MotionControl_AxisSequence()[static_cast<size_t>(a)] = kMaxAxes - 1 - a;
    MotionControl_SetAxisLocked(a, (a % 3) == 0 ? 1 : 0);
    MotionControl_SetCoordinateSystemName(a, "Frame " + std::to_string(a + 1));
  }
  MotionControlSettings& m = MotionControl_Settings();
  m = {1, 1, 1, 1, 1, 0.25f, 4, 0.4f, 0.2f};
  MovementConditions& c = MotionControl_MovementConditions();
  c.count = 3;
  // Both axis numbers stay within 0 to 19, since one outside would not be taken and the files
  // would differ. For record 19 they are 4 and 0. The records past the count of 3 are filled too,
  // because they are written as well.
  for (int i = 0; i < kMaxAxes; ++i) c.records[static_cast<size_t>(i)] = {i % 5, (i + 1) % 20, -0.25f * i, 0.5f * i};
  MotionControl_Retraction() = {2, 0.0375f};
  MotionControl_StoreFiveAxisMachineSettings({0.0125f, 1, 1, 1, 1, 1, 1});
  MotionControl_StartupSettings().warnBeforeHoming = 0;
  MotionControl_SetDisplaySettings({1, 1, 1, 2});
  MotionControl_SetJogSpeedSelection(2);
  MotorizedOpticsOptions o;
  o = {1, 1, 12.5f, 37.5f, 5, 95, 10, 90, 11000, 9000, 5000, 100, 170000, 4500};
  MotorizedOptics_SetOptions(o);
  MotorizedOptics_SetVelocityCoefficients(0.75f, 1.5f);
  for (int k = 0; k < 6; ++k) {
    // Side 0 takes the negative limit and side 1 the positive one, twice as large, so swapped
    // sides or steps would show. The last pair, k = 5, is -0.006 and 0.012.
    ProgTbxStep_SetReorientationLimit(k, 0, -0.001f * (k + 1));
    ProgTbxStep_SetReorientationLimit(k, 1, 0.002f * (k + 1));
  }
  ProgTbxStep_CoordinateDataOptions() = {1, 1};
}

TEST_F(MotionBindings, AFileWithOtherValuesInEveryMotionLineReadsAndWritesBackByteForByte) {
  // The text is composed before anything is changed; it is used again below to prove that the
  // reset was complete.
  const std::string defaults = SetupFile_Compose(SetupFile_Table());
  SetOtherMotionValues();
  const std::string other = SetupFile_Compose(SetupFile_Table());
  // Without a difference the round trip would prove nothing.
  ASSERT_NE(other, defaults);

  // The owners must forget the other values first, so that only the reading can bring them back.
  MotionOwnersToDefaults();
  // This has to follow the reset. With the restoring off, the locks in the file would be passed
  // over and the text composed afterwards would differ.
  MotionControl_StartupSettings().restoreAxisLock = 1;  // a start-up read
  // A station without a stage: the drives' current limits do not touch
  // the values (hold currents up to 60 here).
  MotionControl_Config().hardwarePresent = 0;
  // Equality with the first text shows that no changed value outlived the reset and could pass for
  // one that was read.
  ASSERT_EQ(SetupFile_Compose(SetupFile_Table()), defaults);
  ASSERT_EQ(SetupFile_ReadBytes(other, SetupFile_Table(), {0, main, "other.set"}), SetupFileOutcome::kLoaded);
  // The comparison covers the whole text, so a lost digit, a changed blank or a value stored in
  // the wrong place fails it.
  EXPECT_EQ(SetupFile_Compose(SetupFile_Table()), other);

  // A few of them as the owners now hold them.
  EXPECT_FLOAT_EQ(MotionControl_ActiveAxisSettings(1).velocity, 2.5f);
  EXPECT_EQ(MotionControl_ActiveAxisSettings(1).autoFocusRoi, (std::array<int32_t, 4>{11, 301, 501, 21}));
  EXPECT_EQ(MotionControl_GetDisplaySettings().jogSpeed, 2);
  // Index 3 is a multiple of 3, so it was among the locked axes.
  EXPECT_EQ(MotionControl_IsAxisLocked(3), 1);
  EXPECT_FLOAT_EQ(MotorizedOptics_GetZoomDrive().velocityCoefficient, 0.75f);
  EXPECT_FLOAT_EQ(ProgTbxStep_GetReorientationLimit(5, 1), 0.012f);
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(19), "Frame 20");
}

}  // namespace
}  // namespace app::setuptest
