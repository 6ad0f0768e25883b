// The gantry plug-in against the vendor library simulator (libDMC32.so in
// the program folder), steered and read through its DmcSim_* controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/library.h"
#include "sim/dmc32/dmc32_sim.h"
#include "stage/gantry/seams.h"
#include "stage/gantry_stage.h"
#include "stage_test_support.h"

namespace {

// The simulator's controls, resolved from the same loaded library the
// plug-in binds.
struct DmcSim {
  // When the library does not load, every pointer stays null; SetUp checks library before it calls
  // through any of them.
  DmcSim() {
    library = plat::LoadLibrary("DMC32.dll");
    if (!library) return;
    reset = Proc<DmcSimResetProc>("DmcSim_Reset");
    count = Proc<DmcSimCommandCountProc>("DmcSim_CommandCount");
    command = Proc<DmcSimCommandProc>("DmcSim_Command");
    program = Proc<DmcSimProgramProc>("DmcSim_Program");
    isOpen = Proc<DmcSimIsOpenProc>("DmcSim_IsOpen");
    setPosition = Proc<DmcSimSetPositionProc>("DmcSim_SetPosition");
    setBusyPolls = Proc<DmcSimSetBusyPollsProc>("DmcSim_SetBusyPolls");
  }
  ~DmcSim() {
    if (library) plat::FreeLibrary(library);
  }
  template <class P>
  P Proc(const char* name) {
    return reinterpret_cast<P>(plat::GetProcAddress(library, name));
  }
  // Copies the command log from index from on. Passing a count() taken earlier gives just what was
  // sent since then.
  std::vector<std::string> Commands(int from = 0) const {
    std::vector<std::string> out;
    for (int i = from; i < count(); ++i) out.emplace_back(command(i));
    return out;
  }

  plat::Library* library = nullptr;
  DmcSimResetProc reset = nullptr;
  DmcSimCommandCountProc count = nullptr;
  DmcSimCommandProc command = nullptr;
  DmcSimProgramProc program = nullptr;
  DmcSimIsOpenProc isOpen = nullptr;
  DmcSimSetPositionProc setPosition = nullptr;
  DmcSimSetBusyPollsProc setBusyPolls = nullptr;
};

// A version 1.2 settings file for two axes.
std::string Settings(int homing, int limitType, int countsPerRevolution, const char* dualResolution = "0.0000001") {
  std::vector<std::string> lines = {"FILE VERSION NUMBER: 1.2", "HOME AXIS?: " + std::to_string(homing),
                                    "LIMITSWITCH TYPE: " + std::to_string(limitType)};
  // Both axes get the same values, so differences between X and Y in the tests come from the axis
  // records or the call arguments.
  for (int axis = 0; axis < 2; ++axis) {
    lines.insert(lines.end(), {"MOTOR ENCODER (COUNTS/REVOLUTION): " + std::to_string(countsPerRevolution),
                               "DUAL ENCODER?: 0", std::string("DUAL ENCODER RESOLUTION (METERS): ") + dualResolution,
                               "MAX SAFE SPEED (COUNTS/SEC): 5000", "MAX ACCELERATION (COUNTS/SEC*2): 100000",
                               "LIMIT SWITCH OFFSET (COUNTS): 100", "HOMING SPEED (COUNTS/SEC): 1000",
                               "AXIS TRAVEL LENGTH (METERS): 0.1", "HOMING STEP OFF DISTANCE (COUNTS): 500"});
  }
  return stagetest::Lines(lines);
}

class GantryStage : public ::testing::Test {
 protected:
  // The library check comes first because reset is a null pointer without it. The reset keeps one
  // test's commands out of the next one's log.
  void SetUp() override {
    ASSERT_NE(sim_.library, nullptr) << plat::LastLibraryError();
    sim_.reset();
    axes_ = stagetest::Axes();
  }
  // Shutdown returns 1 when the plug-in is not initialised, which is fine here. The library name
  // is put back so that a test that changed it does not affect later ones.
  void TearDown() override {
    GantryStageCtlShutdown(nullptr);
    GantryStageCtlSeam_SetLibraryName(nullptr);
  }
  int Initialize(int axisCount = 2) {
    const float acc[20] = {10, 10}, dec[20] = {10, 10};
    // The plug-in goes on reading the records in axes_ after this call: a later change to
    // hasEncoder takes effect without a new Initialize. So axes_ must not be resized or destroyed
    // while the plug-in is in use.
    return GantryStageCtlInitialize(nullptr, 1, axisCount, axes_.data(), acc, dec);
  }
  // Index of the first command equal to text at or after from, or -1.
  int Find(const std::string& text, int from = 0) const {
    const auto all = sim_.Commands();
    for (size_t i = static_cast<size_t>(from); i < all.size(); ++i) {
      if (all[i] == text) return static_cast<int>(i);
    }
    return -1;
  }

  stagetest::Boxes boxes_;
  stagetest::WorkingFolder folder_;
  // Members are destroyed only after TearDown, so this handle still holds the library while
  // Shutdown runs.
  DmcSim sim_;
  std::vector<StageAxisRecord> axes_;
};

TEST_F(GantryStage, InitializeResetsConfiguresAndDownloadsTheLimitProgram) {
  folder_.Write("Quarnel.gsf", Settings(0, 2, 4000));
  ASSERT_EQ(Initialize(), 0);
  const auto commands = sim_.Commands();
  ASSERT_GE(commands.size(), 6u);
  // Only the opening order is fixed here: reset, servo on, then for each axis off-on-error and its
  // error limit. Later commands are looked up by text.
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 6),
            (std::vector<std::string>{"RS\r", "SH\r", "OEX=1\r", "ERX=5000\r", "OEY=1\r", "ERY=5000\r"}));
  EXPECT_GE(Find("CN 1\r"), 0);  // type 2 is no type: 1 stays
  // Acceleration is scaled by the counts per revolution: 10 x 4000 = 40000, below the file's
  // maximum of 100000.
  EXPECT_GE(Find("ACX=40000\r"), 0);
  // HX halts whatever program is running and XQ starts the downloaded one; nothing may be logged
  // between them.
  const int hx = Find("HX\r");
  ASSERT_GE(hx, 0);
  EXPECT_EQ(Find("XQ\r"), hx + 1);
  // The controller runs #LIMSWI only while a program is executing, so #LOOP idles for ever to keep
  // it armed. The routine stops the axis whose forward or reverse switch reads 0, waits for its
  // motion to end and returns.
  EXPECT_STREQ(sim_.program(),
               "#LOOP\r\nJP#LOOP\r\nEN\r\n#LIMSWI\r\nIF(_LFX=0) | (_LRX=0)\r\nSTX\r\nAMX\r\nELSE; IF(_LFY=0) | "
               "(_LRY=0)\r\nSTY\r\nAMY\r\nENDIF\r\nENDIF\r\nRE1\r");
  EXPECT_EQ(commands.back(), "OEY=0\r");

  // Velocity in counts per second, limited to the safe speed.
  const int before = sim_.count();
  // 2 x 4000 = 8000 is cut to the safe speed of 5000, while 0.5 x 4000 = 2000 passes unchanged.
  EXPECT_EQ(GantryStageCtlSetSingleAxisVelocity(nullptr, 0, 2), 0);
  EXPECT_EQ(GantryStageCtlSetSingleAxisVelocity(nullptr, 1, 0.5f), 0);
  EXPECT_EQ(sim_.Commands(before), (std::vector<std::string>{"SPX=5000\r", "SPY=2000\r"}));
  EXPECT_TRUE(boxes_.Since(0).empty());
}

TEST_F(GantryStage, HomingStepsOffJogsAndSetsSoftLimits) {
  folder_.Write("Quarnel.gsf", Settings(1, 1, 2000));
  ASSERT_EQ(Initialize(), 0);
  // Each axis first moves 500 counts off its switch. X and Y go opposite ways because their axis
  // records differ in polarity.
  const int stepX = Find("SPX=1000; PRX=500; BGX \r");
  ASSERT_GE(stepX, 0);
  EXPECT_EQ(Find("SPY=1000; PRY=-500; BGY \r"), stepX + 1);
  // The homing jog runs against the step-off: X stepped +500 and now jogs at -1000, Y the reverse.
  const int jogX = Find("JGX=-1000\r");
  ASSERT_GT(jogX, stepX);
  EXPECT_GT(Find("JGY=1000\r"), jogX);
  // T = 0.1 m x 39.37 x 10 tpi x 2000 = 78740 counts: axis 1 with positive
  // polarity has its back limit at the offset and moves there.
  const int fl = Find("FLX=78640 \r");
  // The forward limit is the travel less the offset: 78740 - 100 = 78640.
  ASSERT_GT(fl, jogX);
  EXPECT_EQ(Find("BLX=100 \r"), fl + 1);
  // The move to the back limit must come after the limits are set, hence the comparison with fl.
  EXPECT_GT(Find("PAX=100 \r"), fl);
  // Axis 2 runs the other way.
  EXPECT_GE(Find("FLY=-100 \r"), 0);
  // Mirrored about zero: the limits are -100 and -(78740 - 100) = -78640.
  EXPECT_GE(Find("BLY=-78640 \r"), 0);
}

TEST_F(GantryStage, GoToMovesWithinTheSoftLimitsAndReadsBack) {
  folder_.Write("Quarnel.gsf", Settings(0, 1, 4000));
  ASSERT_EQ(Initialize(), 0);
  // Only axis 1 is asked to move; the remaining entries of these 20-element arrays are zero.
  const int32_t move[20] = {1, 0}, correct[20] = {1, 0};
  const float targets[20] = {0.01f, 0}, tolerance[20] = {0.0001f, 0.0001f}, velocities[20] = {1, 1};
  const int before = sim_.count();
  // 0.01 inch x 10 tpi x 4000 counts = 400 counts.
  EXPECT_EQ(GantryStageCtlAllAxisGoTo(nullptr, move, targets, correct, tolerance, velocities, 0, 0, nullptr, nullptr,
                                      nullptr),
            0);
  const auto sent = sim_.Commands(before);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "SPX=4000\r");
  // One BG starts both axes, so the axis that stays gets a relative move of 0.
  EXPECT_EQ(sent[1], "PAX=400; PRY=0; BG \r");
  float x = 0;
  // Reading back divides by the same scale: 400 / (10 x 4000) = 0.01 inch.
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 0, 0, &x, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(x, 0.01, 1e-6);

  // The host's x-correction shifts axis 1 by a function of axis 2.
  float y = 0;
  sim_.setPosition('Y', 4000);  // 0.1 inch
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 0, 0, &x, nullptr, [](float axis2) { return axis2 / 10; },
                                                 nullptr),
            0);
  // 0.01 read from axis 1 plus the correction 0.1 / 10 = 0.01 for axis 2's position.
  EXPECT_NEAR(x, 0.02, 1e-6);
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 1, 0, &y, nullptr, nullptr,
                                                 [](float* pair) { pair[1] += 1; }),
            0);
  // This callback gets both positions and changes them in place: axis 2 reads 0.1, plus 1 gives
  // 1.1.
  EXPECT_NEAR(y, 1.1, 1e-6);

  // An axis without encoder: nothing sent, the value kept.
  axes_[1].hasEncoder = 0;
  const int quiet = sim_.count();
  // A value no reading here would give, so an overwritten result shows.
  float kept = 9;
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 1, 0, &kept, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(kept, 9);
  EXPECT_EQ(sim_.count(), quiet);
  // Index 2 is the first one past the two axes: the call fails with a message, unlike the axis
  // without encoder, which succeeds quietly.
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 2, 0, &kept, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(boxes_.TextsSince(0), std::vector<std::string>{"Invalid axis number specified."});
}

TEST_F(GantryStage, MotionWaitEndsAtItsLimit) {
  folder_.Write("Quarnel.gsf", Settings(0, 1, 4000));
  ASSERT_EQ(Initialize(), 0);
  // Keeps the axis reporting motion for far more polls than fit in the 300 ms limit set next, so
  // only that limit can end the wait.
  sim_.setBusyPolls(1000000000);
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "300", 1);
  const int32_t move[20] = {1, 0}, correct[20] = {};
  const float targets[20] = {0.01f, 0}, tolerance[20] = {}, velocities[20] = {1, 1};
  EXPECT_EQ(GantryStageCtlAllAxisGoTo(nullptr, move, targets, correct, tolerance, velocities, 0, 0, nullptr, nullptr,
                                      nullptr),
            1);
  ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
  EXPECT_EQ(boxes_.TextsSince(0), std::vector<std::string>{"The controller did not report the end of motion in time."});
}

TEST_F(GantryStage, SettingsFailuresShutTheControllerDown) {
  struct Case { std::string file; std::string text; };
  // A dual encoder resolution of 0 is refused even though the file says there is no dual encoder;
  // an empty text stands for a missing file.
  const Case cases[] = {
      {Settings(0, 1, 4000, "0"), "An error occurred reading"},
      {"", "Please contact Merolt, Inc. Technical Support to create a 'Quarnel.gsf' file. This file sets parameters "
           "to obtain the best performance from your stage."},
  };
  for (const Case& c : cases) {
    sim_.reset();
    if (c.file.empty()) folder_.Remove("Quarnel.gsf"); else folder_.Write("Quarnel.gsf", c.file);
    const size_t mark = boxes_.Mark();
    EXPECT_EQ(Initialize(), 1);
    EXPECT_EQ(boxes_.TextsSince(mark), std::vector<std::string>{c.text});
    const auto commands = sim_.Commands();
    ASSERT_GE(commands.size(), 2u);
    // Both failures come after the controller was opened, so the program is halted and the motors
    // are switched off before the connection closes.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()), (std::vector<std::string>{"HX\r", "MO\r"}));
    EXPECT_EQ(sim_.isOpen(), 0);
    EXPECT_EQ(GantryStageCtlStopAllMotionImmediately(nullptr), 1);  // uninitialised again
  }
}

TEST_F(GantryStage, LibraryBindingFailures) {
  struct Case { const char* library; std::string text; };
  const Case cases[] = {
      {"QnNoSuchLibrary.dll", "Error loading \"DMC32.dll\" library file."},
      {"XCLIBW64.dll", "Unable to get the address of the DMCCommand procedure."},
  };
  for (const Case& c : cases) {
    // Has to be set before Initialize, which loads the library by this name. The first name cannot
    // be loaded; the second loads but lacks DMCCommand.
    GantryStageCtlSeam_SetLibraryName(c.library);
    const size_t mark = boxes_.Mark();
    EXPECT_EQ(Initialize(), 1);
    const auto shown = boxes_.Since(mark);
    ASSERT_EQ(shown.size(), 1u) << c.library;
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, "Quarnel(r) ZoZuza - GALIL DMC Motion Controller Error");
    // The mask picks the icon bits out of the message box flags, leaving buttons and other options
    // unchecked.
    EXPECT_EQ(shown[0].flags & 0xF0u, 0x30u);  // warning icon
  }
  GantryStageCtlSeam_SetLibraryName(nullptr);
  // Before a successful Initialize every call returns 1 and sends nothing.
  float value = 2;
  EXPECT_EQ(GantryStageCtlReadEncodersSingleAxis(nullptr, 0, 2, &value, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(GantryStageCtlSingleAxisStop(nullptr, 0), 1);
  EXPECT_EQ(GantryStageCtlShutdown(nullptr), 1);
  // Covers the failed initialisations as well: none of them reached the simulator.
  EXPECT_EQ(sim_.count(), 0);
  EXPECT_EQ(GantryStageCtlInitialize(nullptr, 0, 2, axes_.data(), nullptr, nullptr), 1);
  // The loop showed two boxes, so exactly one more since then also proves that the refused calls
  // above showed none.
  EXPECT_EQ(boxes_.TextsSince(2), std::vector<std::string>{"No motion control hardware is present."});
}

}  // namespace
