// The motorized lens driver against the LDCN library simulator: start-up,
// homing and travel, go-to, hold-to-move, the zoom-dependent scale, the
// library's failures and the waits' time limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "optics_fixture.h"
#include "platform/testdriver.h"

namespace app {
namespace motiontest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Five rows at 0, 25, 50, 75 and 100 % whose scales fall evenly from 2e-5
// to 1e-5.
ZoomCalibrationTable FallingTable() {
  ZoomCalibrationTable t;
  t.calibrationPointCount = 5;
  for (int i = 0; i < 5; ++i) {
    // Each step of 25 % lowers the scale by 0.25e-5, or 1e-7 for each percent. Row 2 holds 1.5e-5
    // at 50 %, and a zoom of 60 % interpolates to 1.4e-5.
    const float s = 2e-5f - 0.25e-5f * static_cast<float>(i);
    t.rows[i] = {s, s, 25.0f * static_cast<float>(i)};
  }
  return t;
}

TEST_F(OpticsTest, StartUpInitialisesEachModuleThenHomesAndMeasuresBothLenses) {
  Start();
  const std::vector<std::string> calls = sim.Calls();
  // The slice below takes eleven calls, and forming it from a shorter log would run past the end.
  ASSERT_GE(calls.size(), 11u);
  // One call opens the port, then five set up each module: type, gains, two stops and the status
  // definition. Module 1 is finished before module 2 begins, and COM2 comes from the fixture's
  // configuration.
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 11),
              ElementsAre("LdcnInit COM2 19200", "LdcnGetModType 1", "ServoSetGain 1 100 1000 40 50 255 0 4000 1 0",
                          "ServoStopMotor 1 2", "ServoStopMotor 1 8", "LdcnDefineStatus 1 1", "LdcnGetModType 2",
                          "ServoSetGain 2 100 1000 40 50 255 0 4000 1 0", "ServoStopMotor 2 2", "ServoStopMotor 2 8",
                          "LdcnDefineStatus 2 1"));
  EXPECT_EQ(MotorizedOptics_GetModuleCount(), 2);
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, 10000);
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().fullTravel, 10000);
  // The travel measurement leaves both lenses at their far limit.
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "100.00");
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "100.00");
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // The target is the percentage of the measured travel: 40 % of 10000 counts is 4000 and 25 % is
  // 2500. Each move is sent three times, with the position after the mode and the velocity after
  // the position.
  MotorizedOptics_GoToZoomFocus(40.0f, 25.0f, 1);
  // The target is part of the prefix because homing also logs ServoLoadTraj 1 151 calls, to other
  // positions.
  EXPECT_THAT(sim.Calls("ServoLoadTraj 1 151 4000"), ElementsAre("ServoLoadTraj 1 151 4000 200000 20000 0",
                                                                  "ServoLoadTraj 1 151 4000 200000 20000 0",
                                                                  "ServoLoadTraj 1 151 4000 200000 20000 0"));
  EXPECT_EQ(sim.Calls("ServoLoadTraj 2 151 2500 500000 20000 0").size(), 3u);
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "40.00");
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "25.00");
  EXPECT_FLOAT_EQ(MotorizedOptics_GetFocusPercent(), 25.0f);
}

TEST_F(OpticsTest, GoToTruncatesTheFractionOfTheTravel) {
  // Set before Start, which measures the travel. 50 % of 999 is 499.5 and 25 % is 249.75;
  // truncation gives 499 and 249 where rounding would give 500 and 250.
  sim.setTravel(999);
  Start();
  ASSERT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, 999);
  MotorizedOptics_GoToZoomFocus(50.0f, 25.0f, 1);
  // The space that ends the prefix stops 499 from matching a longer number that begins with the
  // same digits.
  EXPECT_EQ(sim.Calls("ServoLoadTraj 1 151 499 ").size(), 3u);
  EXPECT_EQ(sim.Calls("ServoLoadTraj 2 151 249 ").size(), 3u);
}

// With "start all movements from home" a go-to homes the lens first, unless
// the caller says not to.
TEST_F(OpticsTest, StartFromHomeHomesBeforeAGoToThatAsksForIt) {
  Start();
  MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  o.startFromHome = 1;
  MotorizedOptics_SetOptions(o);
  // Start has already homed both lenses, so only the growth beyond this count belongs to the go-to
  // calls.
  const size_t before = sim.Calls("ServoSetHoming").size();
  MotorizedOptics_GoToZoomFocus(30.0f, 30.0f, 0);
  // The last argument was 0, which overrides the option: the lenses move without homing.
  EXPECT_EQ(sim.Calls("ServoSetHoming").size(), before);
  MotorizedOptics_GoToZoomFocus(60.0f, 20.0f, 1);
  // One homing call for each lens. The far limit is not sought again, which would have added two
  // more.
  EXPECT_EQ(sim.Calls("ServoSetHoming").size(), before + 2);
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "60.00");
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "20.00");
}

// The strings are the calls expected in the log. zoomHome and zoomFar are the zoom's two homing
// calls in that order, and firstZoomMove is only the start of a call.
struct HomingCase {
  int limitSwitches, zoomPolarity;
  const char* zoomHome;
  const char* zoomFar;
  const char* focusHome;
  const char* firstZoomMove;  // the homing's backward step, mirrored by the polarity
};

TEST_F(OpticsTest, HomingAndFarLimitModesFollowTheSwitchesAndTheZoomPolarity) {
  // The focus homes with mode 17 on a single switch and 18 on two, and finds its far limit with 17
  // in every row. The zoom follows the same rule at polarity 0; polarity 1 swaps 17 and 18 in both
  // of its calls. With two switches, 18 then 17 becomes 17 then 18.
  const HomingCase cases[] = {
      {1, 0, "ServoSetHoming 1 17", "ServoSetHoming 1 17", "ServoSetHoming 2 17", "ServoLoadTraj 1 151 -10000 "},
      {2, 0, "ServoSetHoming 1 18", "ServoSetHoming 1 17", "ServoSetHoming 2 18", "ServoLoadTraj 1 151 -10000 "},
      {1, 1, "ServoSetHoming 1 18", "ServoSetHoming 1 18", "ServoSetHoming 2 17", "ServoLoadTraj 1 151 10000 "},
      {2, 1, "ServoSetHoming 1 17", "ServoSetHoming 1 18", "ServoSetHoming 2 18", "ServoLoadTraj 1 151 10000 "},
  };
  for (const HomingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "switches " << c.limitSwitches << ", polarity " << c.zoomPolarity);
    // The exact lists below need an empty call log, and the driver has to load afresh. The
    // configuration is set before Start because homing picks its modes from it.
    sim.reset();
    MotorizedOptics_ResetDriverForTest();
    MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, c.limitSwitches, c.zoomPolarity});
    Start();
    EXPECT_THAT(sim.Calls("ServoSetHoming 1"), ElementsAre(c.zoomHome, c.zoomFar));
    EXPECT_THAT(sim.Calls("ServoSetHoming 2"), ElementsAre(c.focusHome, "ServoSetHoming 2 17"));
    const std::vector<std::string> moves = sim.Calls("ServoLoadTraj 1 151");
    ASSERT_FALSE(moves.empty());
    // rfind with position 0 looks only at the start of the string, so this is a prefix test.
    EXPECT_EQ(moves[0].rfind(c.firstZoomMove, 0), 0u) << moves[0];
    // The travel keeps its sign: a reversed zoom counts downwards from home and measures -10000.
    EXPECT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, c.zoomPolarity == 1 ? -10000 : 10000);
  }
}

struct HoldCase {
  int zoomPolarity;
  void (*start)();
  const char* sent;
};

// Zoom In sends mode 246 at polarity 0 and 182 at polarity 1, and Zoom Out the reverse. The focus
// takes no part in the swap: Focus Up sends 182 at polarity 0, and Focus Down still sends the
// opposite mode, 246, at polarity 1.
TEST_F(OpticsTest, HoldToMoveRunsAtConstantVelocityAndThePolaritySwapsTheZoomModes) {
  const HoldCase cases[] = {
      {0, MotorizedOptics_StartZoomIn, "ServoLoadTraj 1 246 0 200000 20000 0"},
      {0, MotorizedOptics_StartZoomOut, "ServoLoadTraj 1 182 0 200000 20000 0"},
      {1, MotorizedOptics_StartZoomIn, "ServoLoadTraj 1 182 0 200000 20000 0"},
      {1, MotorizedOptics_StartZoomOut, "ServoLoadTraj 1 246 0 200000 20000 0"},
      {0, MotorizedOptics_StartFocusUp, "ServoLoadTraj 2 182 0 500000 20000 0"},
      {1, MotorizedOptics_StartFocusDown, "ServoLoadTraj 2 246 0 500000 20000 0"},
  };
  // Loading alone is enough here, since a constant velocity run has no target and so needs no
  // measured travel.
  ASSERT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), 1);
  for (const HoldCase& c : cases) {
    // The library is not loaded again between rows, so a changed polarity has to take effect at
    // the next start of a run.
    MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, 1, c.zoomPolarity});
    c.start();
    // The run is the last call in the log. The std::string makes the comparison one of text, not
    // of pointers.
    EXPECT_EQ(sim.call(sim.callCount() - 1), std::string(c.sent)) << "polarity " << c.zoomPolarity;
  }
}

// Releasing Zoom In stops the run and sends the zoom to the position just
// read, so that the servo holds it.
TEST_F(OpticsTest, StoppingTheZoomResendsThePositionJustRead) {
  Start();
  // Puts the zoom at 2000 counts and the focus at 5000, the starting points for the sums below.
  MotorizedOptics_GoToZoomFocus(20.0f, 50.0f, 0);
  MotorizedOptics_StartZoomIn();
  // Eight polls add 2000 counts to the 2000 the zoom started from, hence the 4000 resent below and
  // the 40.00 %.
  sim.advance(8);  // 250 counts a poll
  const size_t before = sim.Calls().size();
  MotorizedOptics_StopZoom();
  const std::vector<std::string> calls = sim.Calls();
  EXPECT_THAT(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              ElementsAre("ServoStopMotor 1 9", "ServoLoadTraj 1 151 4000 200000 20000 0",
                          "ServoLoadTraj 1 151 4000 200000 20000 0", "ServoLoadTraj 1 151 4000 200000 20000 0"));
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "40.00");

  MotorizedOptics_StartFocusDown();
  // Four polls take 1000 counts off the focus's 5000, which leaves 4000, or 40.00 %.
  sim.advance(4);
  MotorizedOptics_StopFocus();
  // Unlike the zoom, the focus gets no position after its stop: the stop is the last call sent.
  EXPECT_EQ(sim.call(sim.callCount() - 1), std::string("ServoStopMotor 2 9"));
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "40.00");
}

TEST_F(OpticsTest, WithOneModuleTheFocusIsAbsentAndTheScaleStillFollowsTheZoom) {
  // Set before Start, because the driver learns the number of modules while it loads the library.
  sim.setModuleCount(1);
  MotorizedOptics_SetCalibrationTableForTest(FallingTable());
  Start();
  EXPECT_EQ(MotorizedOptics_HasZoomModule(), 1);
  EXPECT_EQ(MotorizedOptics_HasFocusModule(), 0);
  // The focus target of 35.5 is dropped without an error, as are the focus run and stop that
  // follow; its position reads as 0 throughout.
  MotorizedOptics_GoToZoomFocus(60.0f, 35.5f, 1);
  MotorizedOptics_StartFocusUp();
  MotorizedOptics_StopFocus();
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "60.00");
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "0.00");
  EXPECT_EQ(MotorizedOptics_GetFocusPercent(), 0.0f);
  // Spaces on both sides matter: in "ServoStopMotor 1 2" the 2 is the stop mode, and with no space
  // after it that call to module 1 does not match.
  for (const std::string& c : sim.Calls()) EXPECT_EQ(c.find(" 2 "), std::string::npos) << c;
  // The go-to itself has updated the program's calibration: at 60 % the table gives 2e-5 less 60
  // times 1e-7, or 1.4e-5. The fixture puts the earlier coefficients back in TearDown.
  const CalibrationCoefficients scale = Calibration_GetCoefficients();
  EXPECT_NEAR(scale.X, 1.4e-5, 1e-10);
  EXPECT_NEAR(scale.Y, 1.4e-5, 1e-10);

  MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  // The lowest zoom from the options becomes the lower limit reported, while the upper one stays
  // at 100.
  o.lowestZoomPercent = 20.0f;
  MotorizedOptics_SetOptions(o);
  const MotorizedOpticsLimits limits = MotorizedOptics_GetLimits();
  EXPECT_EQ(limits.zoomPresent, 1);
  EXPECT_EQ(limits.focusPresent, 0);
  EXPECT_EQ(limits.zoomMinimum, 20.0f);
  EXPECT_EQ(limits.zoomMaximum, 100.0f);
}

TEST_F(OpticsTest, TheCalibrationLookupInterpolatesAndHoldsBeyondTheRows) {
  MotorizedOptics_SetCalibrationTableForTest(FallingTable());
  // Zooms of -5 and 120 take the scale of the nearest end row. 12.5 % lies halfway between 2e-5
  // and 1.75e-5, which gives 1.875e-5.
  const struct {
    float zoom, scale;
  } cases[] = {{60.0f, 1.4e-5f}, {-5.0f, 2e-5f}, {120.0f, 1e-5f}, {0.0f, 2e-5f}, {100.0f, 1e-5f}, {12.5f, 1.875e-5f}};
  for (const auto& c : cases) {
    const CalibrationCoefficients s = MotorizedOptics_LookupZoomCalibration(c.zoom);
    EXPECT_NEAR(s.X, c.scale, 1e-11) << c.zoom;
    EXPECT_NEAR(s.Y, c.scale, 1e-11) << c.zoom;
  }
  // Two rows too close to interpolate between give scale (1, 1) there; a
  // zero scale is held at 1e-10.
  ZoomCalibrationTable t = FallingTable();
  // Row 1 now sits almost on top of row 0 at 0 %, so interpolating between them would divide by a
  // gap of 1e-11.
  t.rows[1].zoomPercent = 1e-11f;
  t.rows[4].scaleY = 0.0f;
  MotorizedOptics_SetCalibrationTableForTest(t);
  EXPECT_EQ(MotorizedOptics_LookupZoomCalibration(1e-11f).X, 1.0f);
  EXPECT_EQ(MotorizedOptics_LookupZoomCalibration(100.0f).Y, 1e-10f);

  MotorizedOptics_ResetCalibrationForTest();
  // With the table back at its start-up state the scale is 1 at every zoom tried, one below 0 %
  // included.
  for (float zoom : {-1.0f, 0.0f, 0.5f, 50.0f, 100.0f}) {
    const CalibrationCoefficients s = MotorizedOptics_LookupZoomCalibration(zoom);
    EXPECT_EQ(s.X, 1.0f);
    EXPECT_EQ(s.Y, 1.0f);
  }
}

TEST_F(OpticsTest, VelocityCoefficientsSetBothVelocities) {
  ASSERT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), 1);
  MotorizedOptics_SetVelocityCoefficients(1.5f, 0.25f);
  // The coefficients multiply the base velocities: 1.5 times 200000 for the zoom and 0.25 times
  // 500000 for the focus.
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().velocity, 300000);
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().velocity, 125000);
  EXPECT_EQ(MotorizedOptics_GetVelocityCoefficients().zoom, 1.5f);
  EXPECT_EQ(MotorizedOptics_GetVelocityCoefficients().focus, 0.25f);
  MotorizedOptics_StartZoomIn();
  // A run started afterwards already carries the new velocity.
  EXPECT_EQ(sim.call(sim.callCount() - 1), std::string("ServoLoadTraj 1 246 0 300000 20000 0"));
  // Coefficients beyond what a velocity can hold, as a damaged setup file
  // may give them, end at the nearest velocity (UBSan would stop here).
  MotorizedOptics_SetVelocityCoefficients(1e30f, std::nanf(""));
  // Converting a float that does not fit an int is undefined in C++, so the product has to be
  // limited before the conversion. A NaN has no nearest value and ends as 0.
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().velocity, 2147483647);
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().velocity, 0);
  MotorizedOptics_SetVelocityCoefficients(-1e30f, -1.0f);
  // Written as a subtraction because 2147483648 does not fit an int, so the negated literal would
  // have a wider type.
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().velocity, -2147483647 - 1);
  // A negative coefficient within range is not cut off at 0; the velocity keeps its sign.
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().velocity, -500000);
}

TEST_F(OpticsTest, AModuleThatFailsItsCheckIsResetOnlyWhenItsFaultBitsAreSet) {
  ASSERT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), 1);
  sim.setFault(1, 1);
  EXPECT_EQ(MotorizedOptics_IsModuleOk(1), 0);
  const size_t before = sim.Calls().size();
  EXPECT_EQ(MotorizedOptics_ResetModule(1), 1);
  const std::vector<std::string> calls = sim.Calls();
  // The first two stops are sent on any reset. The third stop and ServoClearBits follow only when
  // the fault bits are found set.
  EXPECT_THAT(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              ElementsAre("ServoStopMotor 1 2", "ServoStopMotor 1 8", "ServoStopMotor 1 9", "ServoClearBits 1"));
  EXPECT_EQ(MotorizedOptics_IsModuleOk(1), 1);

  // This second kind of fault fails the module check as well, but a reset does not remove it, so
  // the module is still not OK afterwards.
  sim.setFault(2, 2);
  EXPECT_EQ(MotorizedOptics_ResetModule(2), 0);
  EXPECT_EQ(MotorizedOptics_IsModuleOk(2), 0);
  // A healthy module is stopped but not cleared.
  EXPECT_EQ(MotorizedOptics_ResetModule(1), 0);
  // The log ends with the second stop, without the third stop or ServoClearBits. The 0 returned
  // just before therefore means that nothing was cleared, which for a healthy module is no
  // failure.
  EXPECT_EQ(sim.call(sim.callCount() - 1), std::string("ServoStopMotor 1 8"));
}

// arrange brings the failure about just before the load, and result is what the load then returns.
// The lambdas capture nothing, so they convert to plain function pointers and receive the
// simulator as an argument.
struct LoadFailure {
  const char* what;
  void (*arrange)(LdcnSim&);
  int result;
  const char* message;
};

TEST_F(OpticsTest, LibraryFailuresAreReportedWithTheLibrarysCaption) {
  // The first three failures end the load with 0; a missing procedure is reported but the load
  // still returns 1. That row has to stay last, because the checks after the loop use the state it
  // leaves. The "no library" message names the usual file, not the name that was tried.
  const LoadFailure cases[] = {
      {"no library", [](LdcnSim&) { MotorizedOptics_SetLibraryNameForTest("LDCNLIB-NOWHERE.DLL"); }, 0,
       "Error loading \"LDCNLIB-X64.DLL\" Library file."},
      {"no module", [](LdcnSim& s) { s.setModuleCount(0); }, 0, "No devices found."},
      {"wrong type", [](LdcnSim& s) { s.setModuleType(2, 3); }, 0, "Device # 2 - Incorrect module type"},
      {"a procedure missing", [](LdcnSim&) { MotorizedOptics_SetLibraryNameForTest("LDCNLIB-X64-partial.DLL"); },
       1, "Unable to get the address of the pLdcnGetModType procedure."},
  };
  for (const LoadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous row's module count, module type and library name. It has to come before
    // arrange, whose changes it would otherwise wipe out.
    sim.reset();
    MotorizedOptics_ResetDriverForTest();
    MotorizedOptics_SetLibraryNameForTest("");
    MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, 1, 0});
    // Turning the responder off and on starts a new record of requests, so the count of one box
    // below is for this row alone.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", 1);
    c.arrange(sim);
    EXPECT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), c.result);
    const std::vector<plat::ScriptedRequest> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, LdcnCaption());
    EXPECT_EQ(boxes[0].flags, 48u);
  }
  // Without LdcnGetModType the start-up goes on and the lenses work.
  MotorizedOptics_CalibrateTravel();
  EXPECT_EQ(MotorizedOptics_GetModuleCount(), 2);
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, 10000);
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "100.00");
}

// A lens that never reports the end of its homing or move is stopped after
// the stage wait limit and left out; the other lens still works.
TEST_F(OpticsTest, AWaitThatRunsOutStopsTheModuleAndLeavesItOut) {
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "1000", 1);
  // The load runs before any status is stuck, so both modules pass their start-up and the failure
  // falls in the homing.
  ASSERT_EQ(MotorizedOptics_LoadLdcnLibrary(nullptr), 1);
  sim.setStuckStatus(2, 0x80, 0);
  plat::test::Answer("messagebox", 1);
  const size_t before = sim.Calls().size();
  MotorizedOptics_CalibrateTravel();
  std::vector<std::string> calls = sim.Calls();
  std::vector<std::string> after(calls.begin() + static_cast<long>(before), calls.end());
  // The homing call that never ended is followed by the stop and by nothing else, so module 2 is
  // not tried again. These are also the last calls of all: the zoom had finished before the focus
  // began.
  EXPECT_THAT(std::vector<std::string>(after.end() - 2, after.end()),
              ElementsAre("ServoSetHoming 2 17", "ServoStopMotor 2 2"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Device # 2 - Stopped: the motion did not end within the time limit");
  EXPECT_EQ(Boxes()[0].caption, LdcnCaption());
  EXPECT_EQ(MotorizedOptics_GetModuleCount(), 1);
  // The zoom's measurement is kept although the focus failed in the same calibration.
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, 10000);
  EXPECT_EQ(MotorizedOptics_FormatFocusPercent(), "0.00");

  // A zoom whose move never ends: one attempt, then nothing more is sent.
  sim.setStuckStatus(1, 0, 0x01);
  plat::test::Answer("messagebox", 1);
  MotorizedOptics_GoToZoomFocus(50.0f, 50.0f, 1);
  // 50 % of 10000 is 5000. A move that ends well is sent three times; here the first wait runs out
  // and the repeats are dropped.
  EXPECT_EQ(sim.Calls("ServoLoadTraj 1 151 5000").size(), 1u);
  EXPECT_EQ(sim.call(sim.callCount() - 1), std::string("ServoStopMotor 1 2"));
  // With the zoom left out too no module remains, and its percentage reads 0.00 and not the last
  // position.
  EXPECT_EQ(MotorizedOptics_GetModuleCount(), 0);
  EXPECT_EQ(MotorizedOptics_FormatZoomPercent(), "0.00");
}

}  // namespace
}  // namespace motiontest
}  // namespace app
