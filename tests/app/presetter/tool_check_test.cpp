// The tool check around its frames: the refusals, one revolution through
// the PIXCI live image stream (the vendor library's simulator, a new frame
// every 10 ms) while a recording stage reports the rotary axis, the stop at
// the image budget or after a full turn in either angle unit, the lights,
// the fold of the rotary axis, the stream's failures (a refused frame
// counted, the capture ended), the pause after the stream start, the bound
// on a silent stream and the debug input that drives nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "app/motion/recording_driver.h"
#include "common/product.h"
#include "io/illumination.h"
#include "stagestate/stage_model.h"
#include "nxr/acquisition.h"
#include "nxr/files.h"
#include "platform/library.h"
#include "presetter/tool_check.h"
#include "presetter/tool_shape.h"
#include "sim/xclib/xclib_sim.h"
#include "toolset_fixture.h"

namespace app::presettertest {
namespace {

// Small frames keep the stream quick; the simulator and the current image are both set to this
// size, which the stream requires of the capture buffers.
constexpr int kCameraW = 64, kCameraH = 48;
// A device type for which the check can't set up its live stream, used to reach that failure.
constexpr int kDirectShow = kTypeDirectX;

// Axis 0 reports the next scripted position at each read (the last one
// stays); sets are recorded and taken.
class RotaryStage final : public RecordingDriver {
 public:
  // Counts the read even when the script has run out; the stored position then simply stays at the
  // last value.
  void ReadPosition(plat::Window*, int axis) override {
    ++reads[static_cast<std::size_t>(axis)];
    if (axis == 0 && next < script.size()) MotionControl_StoreAxisPosition(0, script[next++]);
  }
  // Besides noting the call it stores the position, so that a test can read the folded angle back
  // as the axis' position.
  void SetPosition(plat::Window*, int axis, float position, float, int) override {
    sets.push_back({axis, position});
    MotionControl_StoreAxisPosition(axis, position);
  }
  void StopAll(plat::Window*) override { ++stops; }

  struct Set {
    int axis;
    float position;
  };
  std::vector<float> script;
  // Index of the next scripted position, and so also the number consumed. It has to be reset
  // together with the script, or a new script would start in the middle.
  std::size_t next = 0;
  std::array<int, 20> reads{};
  std::vector<Set> sets;
  int stops = 0;
};

// The check's clock: every reading a millisecond later, sleeps noted.
struct FakeClock {
  // Members are static because the clock is handed over as plain function pointers, which can't
  // carry an object. SetUp() therefore resets them for each test.
  static std::uint64_t now;
  static std::vector<std::pair<std::uint32_t, int>> sleeps;  // with the sim's live flag
  static XclibSimIsLiveProc isLive;
  // Time moves only when it is read, so a wait bounded in milliseconds ends after as many polls
  // and takes almost no real time.
  static std::uint64_t Ticks() { return ++now; }
  // Returns at once and leaves `now` alone. The live flag is noted at the moment of the call,
  // which lets a test prove that the stream was already running; -1 means the simulator's function
  // wasn't looked up.
  static void Sleep(std::uint32_t ms) { sleeps.push_back({ms, isLive ? isLive() : -1}); }
};
std::uint64_t FakeClock::now = 0;
std::vector<std::pair<std::uint32_t, int>> FakeClock::sleeps;
XclibSimIsLiveProc FakeClock::isLive = nullptr;

// Runs the check against a simulated camera, a scripted stage and recorded light writes. Much of
// that state is global, so what SetUp() changes is restored or reset in TearDown().
class ToolCheck : public ToolsetTest {
 protected:
  void SetUp() override {
    ToolsetTest::SetUp();
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(kCameraW, kCameraH, &status));
    library = plat::LoadLibrary("XCLIBW64.dll");
    ASSERT_NE(library, nullptr) << plat::LastLibraryError();
    reinterpret_cast<XclibSimConfigureProc>(plat::GetProcAddress(library, "XclibSimConfigure"))(kCameraW, kCameraH, 3);
    // With manual capture off the simulator delivers frames by itself, as a live stream does.
    reinterpret_cast<XclibSimSetManualCaptureProc>(plat::GetProcAddress(library, "XclibSimSetManualCapture"))(0);
    FakeClock::isLive = reinterpret_cast<XclibSimIsLiveProc>(plat::GetProcAddress(library, "XclibSimIsLive"));
    FakeClock::now = 0;
    FakeClock::sleeps.clear();
    // The device type and the pause switch are global settings that the tests change; TearDown()
    // puts these values back.
    savedType = Acquisition_State().deviceType;
    savedPause = Acquisition_CaptureSettings().pauseOn.load();

    // The default model comes first because it would overwrite the axis fields set after it.
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerBuiltInStepper;
    MotionControl_AxisRecord(0).rotary = 1;
    MotionControl_ActiveAxisSettings(0).velocity = 100.0f;
    MotionControl_StoreAxisPosition(0, 0.0f);
    // Axis 1 supplies the start Z of the capture; 4 mm must arrive in the record as 0.004 m.
    MotionControl_StoreAxisPosition(1, 4.0f);  // 4 mm
    MotionControl_SetDriverForTest(&stage);

    Write("lights.cci", App_FileHeader("\n") + "1\n0\n3\n0\n0\n1\n0\n2\n0\n");
    ASSERT_EQ(CCI_InitializeFrom((root / "lights.cci").string()), 1);
    // Each source gets its own intensity, source 2 for example 0.1, so that a restored list can't
    // be mistaken for one with sources mixed up or left off.
    for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.05f * source);
    // Installed after the intensities are set, so lightWrites starts with what the check sends.
    CCI_SetChannelWriterForTest([this](plat::Window*, int channel, float value) {
      lightWrites.push_back({channel, value});
      return 1;
    });
    QNPS_SetDebugImagesForTest(0);

    DefaultToolset(7, 6, 0);
    QNPS_OpenCheckToolsetWindow();
    ASSERT_EQ(QNPS_CreateImageResults(20), 0);
    // Starts out changeable, so that a 0 after a check shows that the check locked the shape.
    QNPS_SetToolShapeChangeable(1);
    QNPS_EnableGetToolShapeButton(1);
    tool = QNPS_CurrentToolIndex();
  }
  void TearDown() override {
    QNPS_SetToolCheckClockForTest({});
    QNPS_SetDebugImagesForTest(0);
    // The frame grabber works through the loaded library, so it is shut down before the library is
    // freed at the end.
    NXR_AcquisitionShutdownFramegrabber(kTypePixci);
    Acquisition_State().deviceType = savedType;
    Acquisition_CaptureSettings().pauseOn.store(savedPause);
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    CCI_SetChannelWriterForTest({});
    Write("none.cci", App_FileHeader("\n") + "0\n");
    CCI_InitializeFrom((root / "none.cci").string());
    for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.0f);
    ToolsetTest::TearDown();
    // Null when loading failed: gtest still runs TearDown() after a fatal failure in SetUp().
    if (library) plat::FreeLibrary(library);
  }
  void UsePixci() {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kTypePixci, 0, nullptr), 0);
    Acquisition_State().deviceType = kTypePixci;
  }
  void UseFakeClock() { QNPS_SetToolCheckClockForTest({&FakeClock::Ticks, &FakeClock::Sleep}); }
  // Always checks the tool current at the end of SetUp(), the one whose record Capture() returns.
  int Check() { return QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool); }
  ToolCaptureRecord& Capture() { return QNPS_Records().capture[static_cast<std::size_t>(tool)]; }
  // A copy of all intensities, taken before a check and compared with another one after it.
  static std::vector<float> Lights() {
    std::vector<float> v(kLightSourceCount);
    CCI_GetIntensities(v.data());
    return v;
  }
  static void ExpectBox() { t::Answer("messagebox", plat::kIdOk); }
  bool GetToolShapeEnabled() { return t::IsEnabled(t::Control(QNPS_CheckToolsetWindow(), kCtGetToolShape)); }

  plat::Library* library = nullptr;
  RotaryStage stage;
  struct Write_ {
    int channel;
    float value;
  };
  std::vector<Write_> lightWrites;
  int savedType = 0, savedPause = 0;
  int tool = 0;
};

TEST_F(ToolCheck, RefusalsComeBeforeAnythingIsDriven) {
  QNPS_BeginToolCheck(QNPS_CheckToolsetWindow());
  EXPECT_EQ(QNPS_IsToolCheckInProgress(), 1);
  EXPECT_EQ(Check(), 29) << "a check in progress";
  QNPS_EndToolCheck(QNPS_CheckToolsetWindow());
  EXPECT_EQ(QNPS_IsToolCheckInProgress(), 0);
  // Taken after the manual begin and end, so that only the refusals below are measured.
  const int stops = stage.stops;
  EXPECT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), 7), 15) << "tool 7 of 7";
  EXPECT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), -1), 15);
  // Without the records the check has nothing to write into and answers 4. This is also the only
  // refusal here with a box: the list below has just its message, none for 29 or 15.
  QNPS_DestroyCalculationResults();
  ExpectBox();
  EXPECT_EQ(Check(), 4);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ERROR!: Check Tool Error: invalid pointer."});
  QNPS_CreateCalculationResults();  // for the window's closing
  EXPECT_EQ(stage.stops, stops);
  EXPECT_TRUE(stage.Jogs().empty());
}

TEST_F(ToolCheck, ARevolutionEndsAtTheBudgetOrTheFirstFramePastAFullTurn) {
  UsePixci();
  struct Case {
    const char* name;
    int angleUnit;
    float step;  // per read, in the angle unit
    int frames;
    float lastAngle;  // degrees
  };
  // The turn ends with the first frame beyond 360, not at it: in steps of 10, frame 36 stands at
  // exactly 360 and goes on, frame 37 at 370 ends it, which makes 38. In radians frame 5 is at
  // 6.0, still below 6.283, and frame 6 at 7.2 is the seventh and last.
  for (const Case& c : {Case{"44 frames within a turn", kAngleDegrees, 5.0f, 44, 215.0f},
                        Case{"the frame past 360 counts", kAngleDegrees, 10.0f, 38, 370.0f},
                        Case{"radians", kAngleRadians, 1.2f, 7, 7.2f * 57.29578f}}) {
    SCOPED_TRACE(c.name);
    Units_SetUnits(kUnitMillimeter, c.angleUnit);
    stage.script.clear();
    stage.next = 0;
    // Starts at 100 so that angles taken from the axis' zero and not from the first frame would
    // fail. Sixty positions are more than the 44 frames and the fold can use.
    for (int i = 0; i < 60; ++i) stage.script.push_back(100.0f + c.step * static_cast<float>(i));
    // The stage keeps its jogs over all the cases, so each case counts from here.
    const std::size_t jogs = stage.Jogs().size();
    ExpectBox();  // the analysis' own message
    ASSERT_EQ(Check(), 0);
    const ToolCaptureRecord& capture = Capture();
    EXPECT_EQ(capture.framesCaptured, c.frames);
    EXPECT_EQ(capture.angles[0], 0.0f) << "angles from the first frame";
    EXPECT_NEAR(capture.angles[static_cast<std::size_t>(c.frames - 1)], c.lastAngle, 1e-3);
    EXPECT_NEAR(capture.startZ, 0.004, 1e-7) << "4 mm in metres";
    ASSERT_EQ(stage.Jogs().size(), jogs + 1);
    // One jog of axis 0 per check, with the same speed whether the angle unit is degrees or
    // radians.
    EXPECT_EQ(stage.Jogs().back(), (RecordingDriver::Jog{0, 6.7f, 1}));
  }
  // Without a shape the analysis refuses each time, with its own message.
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Error Analyzing Tool: error collecting cross-section results.");
}

TEST_F(ToolCheck, AFailedFetchEndsTheCaptureAndItsFrameIsCounted) {
  UsePixci();
  for (int i = 0; i < 60; ++i) stage.script.push_back(5.0f * static_cast<float>(i));
  // Frame 3's buffer is not of the camera's size: the stream refuses it.
  int status = 0;
  // A single extra column is enough for the buffer to be refused.
  ImageBuffer* other = NXR_CreateImageBuffer(kCameraW + 1, kCameraH, &status);
  std::swap(Capture().images[3], other);
  ExpectBox();  // no shape to measure against
  ASSERT_EQ(Check(), 0);
  // Gives the record its own buffer back; `other` is then again the odd one and can be destroyed.
  std::swap(Capture().images[3], other);
  NXR_DestroyImageBuffer(other);
  EXPECT_EQ(Capture().framesCaptured, 4);
  EXPECT_EQ(stage.next, 3u + 1u) << "three frames read the axis, then the fold";
  // Frame 2 is the last one with an angle: 2 * 5 = 10 degrees. The refused frame 3 ends the
  // capture before its axis position is read.
  EXPECT_FLOAT_EQ(Capture().angles[2], 10.0f);
}

TEST_F(ToolCheck, TheLightsComeBackAndAStreamFailureLeavesTheShapeChangeable) {
  const std::vector<float> before = Lights();
  Acquisition_State().deviceType = kDirectShow;
  ExpectBox();
  // Unlike an analysis that refuses, a stream that can't be set up makes the check itself fail,
  // here with 105.
  EXPECT_EQ(Check(), 105);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ERROR!: Error Initializing Live Image Stream Capture Environment."});
  EXPECT_EQ(Lights(), before);
  ASSERT_FALSE(lightWrites.empty());
  EXPECT_FLOAT_EQ(lightWrites.back().value, before[2]) << "the saved intensities sent back last";
  EXPECT_EQ(QNPS_IsToolShapeChangeable(), 1);
  EXPECT_TRUE(GetToolShapeEnabled());
  EXPECT_EQ(QNPS_IsToolCheckInProgress(), 0);
  EXPECT_EQ(QNPS_ScanningNoticeWindow(), nullptr);
  EXPECT_GE(stage.stops, 2) << "the turn is stopped";

  // During a check only source 0 is lit, at full intensity.
  UsePixci();
  // The third position lies past a full turn, so this check ends after three frames.
  stage.script = {0.0f, 200.0f, 400.0f};
  lightWrites.clear();
  FakeClock::sleeps.clear();
  Acquisition_CaptureSettings().pauseOn.store(1);
  Acquisition_CaptureSettings().pauseMs.store(500);
  // The system's ticks: the stream is real and delivers every 10 ms.
  QNPS_SetToolCheckClockForTest({nullptr, &FakeClock::Sleep});
  ExpectBox();  // three frames are too few for the analysis
  ASSERT_EQ(Check(), 0);
  ASSERT_GE(lightWrites.size(), 3u);
  EXPECT_FLOAT_EQ(lightWrites[0].value, 1.0f);
  EXPECT_FLOAT_EQ(lightWrites[1].value, 0.0f);
  EXPECT_EQ(Lights(), before);
  ASSERT_EQ(FakeClock::sleeps.size(), 1u);
  EXPECT_EQ(FakeClock::sleeps[0].first, 500u);
  EXPECT_EQ(FakeClock::sleeps[0].second, 1) << "the pause runs once the stream is live";
  EXPECT_EQ(Capture().framesCaptured, 3);
  // The lock depends on the capture having been completed, not on its result: the analysis has
  // just refused the three frames.
  EXPECT_EQ(QNPS_IsToolShapeChangeable(), 0) << "a completed check locks the shape";
  EXPECT_FALSE(GetToolShapeEnabled());
  EXPECT_FALSE(t::IsEnabled(t::Control(QNPS_CheckToolsetWindow(), kCtZStep)));
}

TEST_F(ToolCheck, TheRotaryAxisIsFoldedIntoOneTurnAndASilentStreamEnds) {
  // The silence bound is counted on this clock, so the four silent streams below don't have to be
  // waited out.
  UseFakeClock();
  Acquisition_State().deviceType = kTypeNone;  // answers, never delivers
  struct Case {
    int angleUnit;
    float end, folded;
  };
  // 370 - 360 = 10, -30 + 360 = 330 and 7 - 6.283 = 0.717. A negative `folded` marks the case
  // where only the range is checked: floats near 1e9 lie 64 apart, too coarse to ask for an exact
  // angle.
  for (const Case& c : {Case{kAngleDegrees, 370.0f, 10.0f}, Case{kAngleDegrees, -30.0f, 330.0f},
                        Case{kAngleRadians, 7.0f, 7.0f - 6.2831855f}, Case{kAngleDegrees, 1e9f, -1.0f}}) {
    Units_SetUnits(kUnitMillimeter, c.angleUnit);
    // One position is enough: no frame arrives to read the axis, so the read before the fold gets
    // it.
    stage.script = {c.end};
    stage.next = 0;
    stage.sets.clear();
    const std::uint64_t start = FakeClock::now;
    ExpectBox();
    ASSERT_EQ(Check(), 0);
    EXPECT_GE(FakeClock::now - start, kStreamSilenceMs) << "the poll gave up only after the bound";
    EXPECT_EQ(Capture().framesCaptured, 0);
    ASSERT_EQ(stage.sets.size(), 1u) << c.end;
    EXPECT_EQ(stage.sets[0].axis, 0);
    const float folded = MotionControl_GetAxisPosition(0);
    if (c.folded >= 0) EXPECT_NEAR(folded, c.folded, 1e-3) << c.end;
    else EXPECT_TRUE(folded >= 0 && folded <= 360.0f) << c.end << " folded to " << folded;
  }
  // One read for each of the four cases, the one that gives the start Z.
  EXPECT_EQ(stage.reads[1], 4) << "the Z axis is only read";
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(1), 4.0f);
  // No frames at all is treated like too few: the check returns 0 and the analysis refuses with
  // its message about the overall results.
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Error Analyzing Tool: error computing the tool's overall results.");
}

TEST_F(ToolCheck, DebugInputDrivesNeitherLightsNorAxes) {
  // From here the check takes its frames from files; no frame grabber is set up in this test.
  QNPS_EnableDebugImages();
  fs::create_directories(root / "PresetterDebug");
  for (int i = 0; i < kFrameBudget; ++i)
    ASSERT_EQ(NXR_WriteWindowsBitmapFile(App_CurrentImage(), (root / "PresetterDebug" / (std::to_string(i) + ".bmp")).c_str()), 0);
  const std::vector<float> before = Lights();
  ExpectBox();  // no shape to measure against
  ASSERT_EQ(Check(), 0);
  EXPECT_EQ(Capture().framesCaptured, 44);
  EXPECT_TRUE(lightWrites.empty());
  EXPECT_EQ(stage.stops, 0);
  EXPECT_TRUE(stage.Jogs().empty());
  EXPECT_TRUE(stage.sets.empty());
  // Not even a position is read, so neither the angles nor the start Z come from the stage.
  EXPECT_EQ(stage.reads[0] + stage.reads[1], 0);
  EXPECT_EQ(Lights(), before);
  // A check on debug frames locks the shape just as one on the camera does, even though its
  // analysis was refused.
  EXPECT_EQ(QNPS_IsToolShapeChangeable(), 0);
}

}  // namespace
}  // namespace app::presettertest
