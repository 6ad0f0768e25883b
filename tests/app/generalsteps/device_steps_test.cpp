// The device steps in a run: Output Digital Signal, Read Digital and
// Analog Input, Set Illumination, Select Camera and Send Camera Command.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "general_steps_fixture.h"
#include "generalsteps/camera_steps.h"
#include "generalsteps/input_channels.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "platform/clock.h"
#include "runtime/result_variables.h"

namespace app {

// For the matchers, found beside the record's type.
bool operator==(const DigitalOutputRecord& a, const DigitalOutputRecord& b) {
  // hold takes part too, so an expected record also states whether the level is kept.
  return a.channel == b.channel && a.level == b.level && a.ms == b.ms && a.hold == b.hold;
}
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; a held
// output reads {9, 0, 100, hold}.
void PrintTo(const DigitalOutputRecord& r, std::ostream* os) {
  *os << "{" << r.channel << ", " << r.level << ", " << r.ms << (r.hold ? ", hold}" : "}");
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A test builds a one-step program, fills its settings through Step(), runs it and compares the
// outputs recorded by the digital I/O module. The device is configured anew for each test.
class DeviceStepTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    DigitalIO_SetConfig({kDioPciDio24, 0});  // outputs 8-23, inputs 0-7
  }
  void TearDown() override {
    DigitalIO_ResetForTest();
    GeneralStepTest::TearDown();
  }
  // The step is named because the analog result line starts with its name, as in "Probe - Analog
  // signal".
  void OneStep(int kind) {
    MakeProgram(1, kind);
    std::snprintf(ProgTbx_Program().steps[0].name.data(), 16, "Probe");
  }
  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[0]; }
  // The outputs one run asks for.
  std::vector<DigitalOutputRecord> RunForOutputs() {
    // The reset drops the outputs of earlier runs, so the returned list belongs to this run alone;
    // the device is then configured again before the step needs it.
    DigitalIO_ResetForTest();
    DigitalIO_SetConfig({kDioPciDio24, 0});
    Run();
    return DigitalIO_OutputsForTest();
  }
};

// ---- Output Digital Signal --------------------------------------------------

TEST_F(DeviceStepTest, DirectOutputDrivesTheStoredLevel) {
  OneStep(kStepOutputDigitalSignal);
  StepOutputSettings& s = Step().settings.output;
  s.outputAction = 1, s.outputChannel = 12, s.outputDurationMs = 0;
  EXPECT_THAT(RunForOutputs(), ElementsAre(DigitalOutputRecord{12, 1, 0, false}));
  s.outputAction = 0, s.outputChannel = 9, s.outputDurationMs = 100;
  // This option is what turns hold to true in the next record; the level and duration still come
  // from the step.
  ProgTbx_Options().keepOutputLevel = 1;  // "Don't automatically invert signal"
  EXPECT_THAT(RunForOutputs(), ElementsAre(DigitalOutputRecord{9, 0, 100, true}));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// The listed variables are combined by OR or AND, then the polarity picks the level: 0 drives high
// on TRUE, 1 drives low. In the second case 0 OR 1 OR 0 is TRUE, and polarity 1 makes that level
// 0.
TEST_F(DeviceStepTest, ConditionalOutputCombinesTheListedVariables) {
  OneStep(kStepOutputDigitalSignal);
  StepOutputSettings& s = Step().settings.output;
  s.outputModeSelector = 1, s.outputChannel = 10, s.outputDurationMs = 5;
  const struct {
    std::vector<std::pair<int, int>> variables;  // number, value
    int orOperation, polarity, level;
  } cases[] = {
      {{{7, 0}, {8, 0}, {9, 0}}, 1, 1, 1},  // OR false, Low on TRUE: High
      {{{7, 0}, {8, 1}, {9, 0}}, 1, 1, 0},
      {{{3, 1}, {4, 0}}, 0, 0, 0},          // AND false, High on TRUE: Low
      {{{3, 1}, {4, 0}}, 1, 0, 1},
      {{{3, 1}, {4, 1}}, 0, 1, 0},
      {{}, 0, 0, 1},                        // AND over nothing is TRUE
      {{}, 1, 0, 0},                        // OR over nothing is FALSE
  };
  for (const auto& c : cases) {
    // Cases reuse variable numbers, so a value left from the one before could decide the result.
    ProgTbx_ClearResultVariables();
    // The list keeps entries from earlier cases. Only the count says how many apply, which the two
    // empty cases rely on.
    s.numberResultVariableConditions = static_cast<int>(c.variables.size());
    for (size_t k = 0; k < c.variables.size(); ++k) {
      s.conditionResultVariableNumber[k] = c.variables[k].first;
      ProgTbx_SetResultVariable(1, c.variables[k].first, c.variables[k].second);
    }
    s.conditionsCombinedOr = c.orOperation, s.outputLowTrueAndHighFalse = c.polarity;
    EXPECT_THAT(RunForOutputs(), ElementsAre(DigitalOutputRecord{10, c.level, 5, false}))
        << c.variables.size() << " or " << c.orOperation << " polarity " << c.polarity;
  }
  // A count beyond the list, as a damaged record might hold, stops at its end.
  s.numberResultVariableConditions = 100000;
  // Each entry names variable 1, which is set to 1, so AND over the list is TRUE and polarity 0
  // drives high.
  s.conditionResultVariableNumber.fill(1);
  ProgTbx_SetResultVariable(1, 1, 1);
  s.conditionsCombinedOr = 0, s.outputLowTrueAndHighFalse = 0;
  EXPECT_THAT(RunForOutputs(), ElementsAre(DigitalOutputRecord{10, 1, 5, false}));
}

// ---- Read Digital Input Channel ---------------------------------------------

TEST_F(DeviceStepTest, TheInputLevelChoosesTheSideThatFires) {
  OneStep(kStepReadDigitalInput);
  StepDigitalInputSettings& s = Step().settings.digitalInput;
  s.readChannelNumber = 3;
  // Action 2 drives the output high and action 1 drives it low, as the recorded levels 1 and 0
  // show.
  s.highOutputAction = 2, s.highOutputChannel = 10, s.highOutputDurationMs = 100;
  s.highSetResultVariable = 1, s.highVariableNumber = 40, s.highHighValue = 1;
  s.lowOutputAction = 1, s.lowOutputChannel = 11, s.lowOutputDurationMs = 20;
  // Despite its prefix, highLowValue is the value the low side stores, here into variable 41.
  s.lowSetResultVariable = 1, s.lowVariableNumber = 41, s.highLowValue = 1;
  DigitalIO_SetInputForTest(3, 1);
  Run();
  EXPECT_THAT(DigitalIO_OutputsForTest(), ElementsAre(DigitalOutputRecord{10, 1, 100, false}));
  EXPECT_EQ(ProgTbx_GetResultVariable(40), 1);
  EXPECT_EQ(ProgTbx_GetResultVariable(41), 0);

  // With "Don't automatically invert signal" the level is held.
  ProgTbx_Options().keepOutputLevel = 1;
  DigitalIO_ResetForTest();
  DigitalIO_SetConfig({kDioPciDio24, 0});
  // The input level is set again because the reset came after it was first given.
  DigitalIO_SetInputForTest(3, 1);
  Run();
  EXPECT_THAT(DigitalIO_OutputsForTest(), ElementsAre(DigitalOutputRecord{10, 1, 100, true}));

  // Without a device the input reads low.
  ProgTbx_Options().keepOutputLevel = 0;
  DigitalIO_ResetForTest();
  DigitalIO_SetConfig({kDioUsbErb08, 0});  // outputs 0-7 and no inputs
  // Channel 11 is not an output on this board, so the low side is moved to one that is.
  s.lowOutputChannel = 5;
  Run();
  EXPECT_THAT(DigitalIO_OutputsForTest(), ElementsAre(DigitalOutputRecord{5, 0, 20, false}));
  EXPECT_EQ(ProgTbx_GetResultVariable(41), 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// ---- Read Analog Input Channel -----------------------------------------------

std::vector<int> gReadings;
// Index of the next scripted reading. Giving gReadings new values without setting this back to 0
// would start past them.
size_t gNext = 0;
std::vector<int> gChannelsRead;
// Hands out gReadings in order and returns 1. Once they run out it returns 0, a failed reading,
// and leaves *raw untouched.
int ScriptedReading(int channel, int* raw) {
  // The channel is noted before the outcome is known, so failed attempts are counted as well.
  gChannelsRead.push_back(channel);
  if (gNext >= gReadings.size()) return 0;
  *raw = gReadings[gNext++];
  return 1;
}

// The reader is a plain function without state of its own, so its script lives in globals that are
// cleared before each test.
class AnalogStepTest : public DeviceStepTest {
 protected:
  void SetUp() override {
    DeviceStepTest::SetUp();
    OneStep(kStepReadAnalogInput);
    InputSteps_SetAnalogReaderForTest(&ScriptedReading);
    gReadings.clear(), gNext = 0, gChannelsRead.clear();
  }
  void TearDown() override {
    // Takes the scripted reader out again, so later tests do not read from it.
    InputSteps_SetAnalogReaderForTest(nullptr);
    DeviceStepTest::TearDown();
  }
  static StepAnalogInputSettings& S() { return Step().settings.analogInput; }
};

// The gain is applied to the average before the limits 1000 and 2000 are checked. Readings 1000
// and 1001 average 1000.5, which passes with gain 1; gain 2 makes it 2001 and fails.
TEST_F(AnalogStepTest, TheAverageTimesTheGainIsJudgedAgainstTheLimits) {
  const struct {
    std::vector<int> readings;
    int channel;
    float gain;
    std::string line;
  } cases[] = {
      {{1000, 1002, 1004, 1006}, 0, 1.0f, "Probe - Analog signal = 1003.000 (Channel #0) - PASS"},
      {{1000, 1001}, 2, 2.0f, "Probe - Analog signal = 2001.000 (Channel #2) - FAIL"},
      {{1000, 1001}, 1, 1.0f, "Probe - Analog signal = 1000.500 (Channel #1) - PASS"},
  };
  bool first = true;
  for (const auto& c : cases) {
    gReadings = c.readings, gNext = 0;
    S().analogInputChannel = c.channel;
    S().numberReadingsAverage = static_cast<int>(c.readings.size());
    S().intervalBetweenReadingsMs = 1;
    S().gainCoefficient = c.gain;
    S().intervalBetweenMinimumValue = 1000, S().intervalBetweenMaximumValue = 2000;
    if (first) Run();
    else RunAgain();
    first = false;
    EXPECT_EQ(DataFileLines().back(), c.line);
    EXPECT_TRUE(StatusSaid(c.line));
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(AnalogStepTest, OneReadingWaitsNoInterval) {
  gReadings = {1500};
  S().numberReadingsAverage = 1;
  S().intervalBetweenReadingsMs = 3000;
  const uint64_t start = plat::GetTickCount64();
  Run();
  // The interval lies between readings, so a single one has none. Waiting the 3000 ms would break
  // this bound, which still leaves room for a slow run.
  EXPECT_LT(plat::GetTickCount64() - start, 2000u);
  EXPECT_EQ(DataFileLines().back(), "Probe - Analog signal = 1500.000 (Channel #0) - PASS");
}

TEST_F(AnalogStepTest, FailedReadingsAreEachAnErrorAndLeftOutOfTheAverage) {
  // No readings are scripted, so each of the four attempts fails.
  S().numberReadingsAverage = 4;
  S().intervalBetweenReadingsMs = 0;
  // Three answers serve four boxes: elsewhere RunForBoxes meets a single box with none queued, so
  // only those after the first need one here.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error reading analog channel #0", "Error reading analog channel #0",
                                         "Error reading analog channel #0", "Error reading analog channel #0"));
  EXPECT_EQ(gChannelsRead.size(), 4u);
  // With no good reading left the average is given as 0, not divided by a count of zero, and is
  // judged a FAIL.
  EXPECT_EQ(DataFileLines().back(), "Probe - Analog signal = 0.000 (Channel #0) - FAIL");

  // A reading count below 1 from a file divides nothing.
  S().numberReadingsAverage = 0;
  gChannelsRead.clear();
  EXPECT_THAT(RunForBoxes(), ElementsAre("Invalid number of readings for average."));
  // The bad count is refused before the device is touched.
  EXPECT_THAT(gChannelsRead, IsEmpty());
}

TEST_F(AnalogStepTest, TheValueGoesToTheDataGroupAndTheOutputsFire) {
  DataGroupTable* table = OnlyAWidthsGroup();
  gReadings = {1200};
  S().numberReadingsAverage = 1;
  // The group receives the measured 1200 with these settings, not its distance from this nominal
  // value.
  S().nominalValueFloat3f = 1500;
  S().analogSetting1 = 1, S().analogSetting2 = 1, S().analogSetting3 = 0;
  // The pass and fail sides use different channels, so the single record on 14 also shows that 15
  // stayed idle.
  S().passOutputAction = 2, S().passOutputChannel = 14, S().passOutputDurationMs = 30;
  S().failOutputAction = 1, S().failOutputChannel = 15, S().failOutputDurationMs = 30;
  // The result trigger is set apart from the step's own outputs, and a pass fires both.
  Step().settings.shared.resultTriggers.onPass.setVariable = 1;
  Step().settings.shared.resultTriggers.onPass.variable = 77;
  Step().settings.shared.resultTriggers.onPass.value = 1;
  Run();
  EXPECT_THAT(DigitalIO_OutputsForTest(), ElementsAre(DigitalOutputRecord{14, 1, 30, false}));
  EXPECT_EQ(ProgTbx_GetResultVariable(77), 1);
  {
    // The lock ends with this block, before RunAgain, so a run that takes the same lock is not
    // held up by the test.
    std::lock_guard hold(DataPack_TableLock());
    const DataGroup& g = *table->groups[0];
    ASSERT_EQ(g.count, 1);
    EXPECT_FLOAT_EQ(g.values[0], 1200.0f);
    EXPECT_EQ(g.unitTypes[0], 3);
    EXPECT_EQ(g.decimals, 3);
  }
  // "Fail only" keeps a passing value out of the group.
  S().analogSetting3 = kAddFailsOnly;
  gReadings = {1200}, gNext = 0;
  RunAgain();
  std::lock_guard hold(DataPack_TableLock());
  // Still the one value from the first run; a second entry would mean the passing 1200 had been
  // added again.
  EXPECT_EQ(table->groups[0]->count, 1);
}

// ---- Set Illumination -----------------------------------------------------------

TEST_F(DeviceStepTest, IlluminationSetsTheIntensitiesAndWritesThem) {
  // The configuration names type 0 and three sources, 0 to 2, which is why three writes are
  // expected.
  ASSERT_TRUE(plat::WriteFile(In("qnZoZuza.cci"), "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n"
                                                   "1\n0\n3\n0\n0\n1\n0\n2\n0\n"));
  ASSERT_EQ(CCI_InitializeFrom(In("qnZoZuza.cci")), 1);
  std::vector<std::pair<int, float>> writes;
  // Records the channel and value of each write, in order, in place of a device.
  CCI_SetChannelWriterForTest([&](plat::Window*, int channel, float value) {
    writes.emplace_back(channel, value);
    return 1;
  });
  OneStep(kStepSetIllumination);
  Step().settings.illumination.illuminationIntensity3 = 50;
  // The step holds percent and the module fractions, so 50 becomes 0.5, while 250 is held to 100
  // and becomes 1.0.
  Step().settings.illumination.illuminationIntensity1 = 250;  // as a damaged file might hold
  Run();
  // The writer refers to the local list of writes, so it must be gone before the test returns.
  CCI_SetChannelWriterForTest({});
  float now[12];
  CCI_GetIntensities(now);
  EXPECT_FLOAT_EQ(now[2], 0.5f);
  EXPECT_FLOAT_EQ(now[0], 1.0f);
  EXPECT_FLOAT_EQ(now[1], 0.0f);
  // Each configured source is written once, in channel order, including the one whose intensity is
  // 0.
  EXPECT_THAT(writes, ElementsAre(std::pair{0, 1.0f}, std::pair{1, 0.0f}, std::pair{2, 0.5f}));
}

// ---- Select Camera and Send Camera Command ----------------------------------------

struct FakeCamera {
  static inline std::vector<int> switched;
  // refuse, writeFails and readFails are the results the fake returns: 0 means success. serial set
  // to 0 means there is no camera serial port.
  static inline int refuse = 0, serial = 1, writeFails = 0, readFails = 0;
  static inline std::string written, reply;
  static const CameraStepDevice* Device() {
    // The callbacks capture nothing, so what they record and answer is static and shared between
    // tests until Reset clears it.
    static const CameraStepDevice device{
        [](int index) {
          // The index is noted even when the switch is refused, so attempts can be counted.
          switched.push_back(index);
          return refuse;
        },
        [] { return serial; },
        [](const char* text) {
          // Text is appended, so the check holds whether the command and its carriage return
          // arrive in one write or two.
          written += text;
          return writeFails;
        },
        [](char* buffer, int count) {
          // The reply is cut to the buffer's size and still ends in a null character.
          std::snprintf(buffer, static_cast<size_t>(count), "%s", reply.c_str());
          return readFails;
        }};
    return &device;
  }
  static void Reset() {
    switched.clear(), refuse = 0, serial = 1, writeFails = 0, readFails = 0, written.clear(), reply.clear();
  }
};

class CameraStepTest : public DeviceStepTest {
 protected:
  void SetUp() override {
    DeviceStepTest::SetUp();
    // Reset comes before the fake is installed, so the device starts without results from an
    // earlier test.
    FakeCamera::Reset();
    CameraSteps_SetDeviceForTest(FakeCamera::Device());
  }
  void TearDown() override {
    CameraSteps_SetDeviceForTest(nullptr);
    DeviceStepTest::TearDown();
  }
};

// Camera numbers count from 1 and the device index from 0, so camera 3 is switched as index 2.
TEST_F(CameraStepTest, SelectCameraSwitchesToTheZeroBasedIndex) {
  OneStep(kStepSelectCamera);
  Step().settings.selectCamera.cameraNumber = 3;
  Run();
  EXPECT_THAT(FakeCamera::switched, ElementsAre(2));
  EXPECT_TRUE(StatusSaid("Camera # 3 selected."));
  FakeCamera::refuse = 105;
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error selecting camera no. 3"));
  // A number no camera has reaches no device, and is still said.
  Step().settings.selectCamera.cameraNumber = 10;
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error selecting camera no. 10"));
  // The two entries are the accepted switch and the refused one; number 10 added none.
  EXPECT_THAT(FakeCamera::switched, ElementsAre(2, 2));
  EXPECT_TRUE(StatusSaid("Camera # 10 selected."));
}

TEST_F(CameraStepTest, SendCameraCommandWritesAndPostsTheReply) {
  OneStep(kStepCameraCommand);
  StepCameraCommandSettings& s = Step().settings.cameraCommand;
  s.commandString = "ABC";
  // This flag is what appends the carriage return, so "ABC" is sent as "ABC\r".
  s.firstCarriageReturnFlagCameraCommandKind = 1;
  s.addCarriageReturnAtEndSendString = 0;
  FakeCamera::reply = "OK";
  Run();
  EXPECT_EQ(FakeCamera::written, "ABC\r");
  EXPECT_TRUE(StatusSaid("Camera reply string: OK"));

  FakeCamera::writeFails = 1;
  EXPECT_THAT(RunForBoxes(), ElementsAre("Error sending camera command string - Error sending string to Serial Port."));
  // The write must succeed again for the step to get as far as the failing read, whose message has
  // its own ending.
  FakeCamera::writeFails = 0, FakeCamera::readFails = 1;
  EXPECT_THAT(RunForBoxes(),
              ElementsAre("Error sending camera command string - Error receiving string from Serial Port."));

  // Without a camera serial port the step does nothing.
  FakeCamera::serial = 0, FakeCamera::written.clear();
  EXPECT_THAT(RunForBoxes(), IsEmpty());
  EXPECT_EQ(FakeCamera::written, "");
}

}  // namespace
}  // namespace app
