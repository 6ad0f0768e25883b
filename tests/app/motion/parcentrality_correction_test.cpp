// The parcentrality correction on the camera simulator's pattern scene and
// a recording stage: found again at the reference with the stage at the
// record, the offset is zero; the lens moving the scene 12 pixels gives 12
// pixels' length; a failing match zeroes the offset and the overlay
// translation; and the cases where nothing may happen move nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "nxr/acquisition.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/transforms.h"
#include "platform/testdriver.h"
#include "recording_driver.h"
#include "settings/units.h"
#include "videosim.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;
constexpr int kDeadlineMs = 60000;
constexpr float kPixel = 5e-6f;  // metres per pixel

constexpr const char* kMap =
    "1\n11.49\n0.001\n0\n0\n9\n"
    "0 0 0 0\n10 0 10 0\n20 0 20 0\n0 10 0 10\n10 10 10 10\n20 10 20 10\n0 20 0 20\n10 20 10 20\n20 20 20 20\n";

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// What the CAD overlay would hold, and the status lines posted.
std::mutex gLock;
float gTranslation[2] = {};
std::vector<std::string> gStatus;
const StatusLineSink kSink{[](std::u16string_view text) {
                             std::lock_guard<std::mutex> hold(gLock);
                             gStatus.push_back(Utf16ToUtf8(text));
                           },
                           [] {}};

class ParcentralityCorrection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    if (!NXR_IsLibraryInitialized()) NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "ParcentralityTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "ParcentralityTestMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480, nullptr,
                                0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    root = fs::temp_directory_path() / ("qn_parcentrality_" + std::to_string(::getpid()));
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    StatusLines_SetSink(&kSink);
    gStatus.clear();
    gTranslation[0] = 0.3f, gTranslation[1] = 0.4f;
    MultiMagParcentrality_SetOverlayHooks({[](float* x, float* y) { *x = gTranslation[0], *y = gTranslation[1]; },
                                           [](float x, float y) { gTranslation[0] = x, gTranslation[1] = y; }});
    // Before start-up has completed the pattern is looked for in an image
    // of its own, and live video is left alone.
    MultiMagParcentrality_SetFrameHooks({[] { return 0; }, [](plat::Window*) {}});

    MotionControl_SetDefaultStageModel();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.controllerType = kControllerBuiltInStepper;
    c.axisCount = 3;
    for (int i = 0; i < 3; ++i) MotionControl_StoreAxisPosition(i, 5.0f + static_cast<float>(i));
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    std::ofstream(root / "qnZoZuza.2dxymap", std::ios::binary) << kMap;
    MotionControl_LoadDefaultStageMap2D(nullptr);
    ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
    calibration = Calibration_GetCoefficients();
    Calibration_SetCoefficients({kPixel, kPixel});

    MultiMag_SetDefaults();
    MultiMag_Settings().enabled = 1;
    for (int m = 0; m < kMagnificationCount; ++m)
      MultiMagParcentrality_ResetMagnification(&MultiMagParcentrality_Record(m));
    for (int m = 0; m < kMagnificationCount; ++m) MultiMagParcentrality_ClearOverlayTranslation(m);
    MultiMagParcentrality_SetCorrectionEnabled(1);
    ASSERT_NO_FATAL_FAILURE(StartCamera());
  }
  void TearDown() override {
    if (Acquisition_IsDeviceInitialized()) {
      Acquisition_StopDeviceLiveVideo();
      Acquisition_ShutdownDevice(main);
    }
    for (int type : {6, 7, -1}) NXR_AcquisitionShutdownFramegrabber(type);
    Acquisition_State().initialised = 0;
    Acquisition_State().deviceType = 0;
    MultiMagParcentrality_Shutdown();
    MultiMagParcentrality_SetCorrectionEnabled(0);
    MultiMagParcentrality_SetOverlayHooks({});
    MultiMagParcentrality_SetFrameHooks({});
    StatusLines_SetSink(nullptr);
    Calibration_SetCoefficients(calibration);
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetStageMap2DActive(0);
    MotionControl_FreeStageMap2D();
    MotionControl_SetDefaultStageModel();
    MultiMag_SetDefaults();
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    t::Pump();
    t::DisableResponder();
    fs::remove_all(root);
  }

  void StartCamera() {
    videosim::Device camera = videosim::MakeDevice("Lens");
    camera.framesPerSecond = 60;
    camera.patternMagnification = 0;
    videosim::Install({camera});
    AcquisitionState& s = Acquisition_State();
    s.deviceType = 6;
    s.configRead = 1;
    s.cameraCount = 1;
    ASSERT_EQ(Acquisition_InitializeDevice(), 1);
    ASSERT_EQ(Acquisition_StartDeviceLiveVideo(), 0);
  }
  // The scene drawn at this magnification from the next frames on.
  static void Draw(int magnification) {
    videosim::SetPatternMagnification(0, magnification);
    const std::uint64_t seen = videosim::FramesDelivered(0);
    t::WaitFor([&] { return videosim::FramesDelivered(0) >= seen + 3; }, kDeadlineMs, "frames of the new scene");
  }
  // Record m: the patch at (100, 100)-(199, 199) of the scene shown now,
  // taken with X and Y at 10 and 20 mm.
  void Record(int m, float threshold = 0.9f) {
    int status = 0;
    ImageBuffer* frame = Acquisition_CreateCompatibleImage(&status);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Acquisition_GrabSingleFrame(frame), 0);
    MagnificationPattern& r = MultiMagParcentrality_Record(m);
    r.defined = 1;
    r.patternRoi = ROI{100, 199, 199, 100};
    r.patternImage = NXR_CutoutImagePortion(frame, r.patternRoi, &status);
    ASSERT_NE(r.patternImage, nullptr);
    r.referencePoint[0] = r.referencePoint[1] = 100.0f;
    r.stagePositions[0] = 0.010f;
    r.stagePositions[1] = 0.020f;
    r.matchThreshold = threshold;
    NXR_DestroyImageBuffer(frame);
  }
  static std::vector<std::string> Status() {
    std::lock_guard<std::mutex> hold(gLock);
    return gStatus;
  }
  static float Offset(int axis) {
    float x = 0, y = 0;
    MultiMagParcentrality_GetOffset(&x, &y);
    return axis == 0 ? x : y;
  }

  plat::Window* main = nullptr;
  fs::path root;
  RecordingDriver driver;
  CalibrationCoefficients calibration{};
};

TEST_F(ParcentralityCorrection, FoundAtTheReferenceWithTheStageAtTheRecordGivesNoOffset) {
  ASSERT_NO_FATAL_FAILURE(Record(0));
  MultiMagParcentrality_SetOverlayOffset(0, 0.1f, 0.2f);
  MultiMagParcentrality_Correct(0, 2);

  const std::vector<GoToCall> moves = driver.GoTos();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_FLOAT_EQ(moves[0].targets[0], 10.0f);  // to the record, in millimetres
  EXPECT_FLOAT_EQ(moves[0].targets[1], 20.0f);
  EXPECT_FLOAT_EQ(moves[1].targets[0], 5.0f);  // and back to where it stood
  EXPECT_FLOAT_EQ(moves[1].targets[1], 6.0f);
  EXPECT_FLOAT_EQ(moves[1].targets[2], 7.0f);
  // The match's sub-pixel peak lies within a few hundredths of a pixel.
  EXPECT_NEAR(Offset(0), 0.0f, 0.05f * kPixel);
  EXPECT_NEAR(Offset(1), 0.0f, 0.05f * kPixel);
  // The translation of the magnification left is kept, the new one's put on.
  float x = 0, y = 0;
  MultiMagParcentrality_GetOverlayOffset(2, &x, &y);
  EXPECT_FLOAT_EQ(x, 0.3f);
  EXPECT_FLOAT_EQ(y, 0.4f);
  EXPECT_FLOAT_EQ(gTranslation[0], 0.1f);
  EXPECT_FLOAT_EQ(gTranslation[1], 0.2f);
  EXPECT_EQ(Status(), std::vector<std::string>{"Parcentrality Correction Operation - Pos 0 PASS (Score = 1.000)"});
  EXPECT_EQ(MultiMagParcentrality_IsCorrecting(), 0);
  EXPECT_EQ(MultiMagParcentrality_HasMatchResult(), 0);
  ROI match{};
  MultiMagParcentrality_GetMatchRect(&match);
  // The match's corner truncated: the peak may lie just below 100.
  EXPECT_NEAR(match.left, 100, 1);
  EXPECT_EQ(match.right - match.left, 99);
  EXPECT_NEAR(match.bottom, 100, 1);
  EXPECT_EQ(match.top - match.bottom, 99);
}

TEST_F(ParcentralityCorrection, TheSceneMovedByTheLensBecomesTheOffset) {
  ASSERT_NO_FATAL_FAILURE(Record(1));
  Draw(1);
  MultiMagParcentrality_Correct(1, 0);
  // 12 pixels to the right at 5 micrometres a pixel; 8 rows the other way.
  EXPECT_NEAR(Offset(0), 12 * kPixel, 0.05f * kPixel);
  EXPECT_NEAR(std::fabs(Offset(1)), 8 * kPixel, 0.05f * kPixel);
  ASSERT_EQ(Status().size(), 1u);
  EXPECT_EQ(Status()[0].rfind("Parcentrality Correction Operation - Pos 1 PASS", 0), 0u) << Status()[0];
}

TEST_F(ParcentralityCorrection, AFailingMatchZeroesTheOffsetAndTheTranslation) {
  ASSERT_NO_FATAL_FAILURE(Record(0));
  // The scene of another magnification holds the pattern nowhere near as
  // well as the threshold asks.
  MultiMagParcentrality_Record(0).matchThreshold = 1.0f;
  MultiMagParcentrality_Record(0).searchRoi = ROI{300, 479, 639, 250};
  MultiMagParcentrality_SetOverlayOffset(0, 0.1f, 0.2f);
  for (int i = 0; i < 3; ++i) t::Answer("messagebox", 1);  // no match: no best match, coordinates or score
  MultiMagParcentrality_Correct(0, 1);
  EXPECT_EQ(Offset(0), 0.0f);
  EXPECT_EQ(Offset(1), 0.0f);
  EXPECT_EQ(gTranslation[0], 0.0f);
  EXPECT_EQ(gTranslation[1], 0.0f);
  EXPECT_EQ(Status(), std::vector<std::string>{"Parcentrality Correction Operation - Pos 0 FAIL (Score = 0.000)"});
  EXPECT_EQ(driver.GoTos().size(), 2u);
}

TEST_F(ParcentralityCorrection, NothingHappensWhereTheCorrectionMayNotRun) {
  ASSERT_NO_FATAL_FAILURE(Record(0));
  const struct {
    const char* name;
    void (*arrange)();
    int magnification;
    void (*undo)();
  } cases[] = {
      {"disabled", [] { MultiMagParcentrality_SetCorrectionEnabled(0); }, 0,
       [] { MultiMagParcentrality_SetCorrectionEnabled(1); }},
      {"no active map", [] { MotionControl_SetStageMap2DActive(0); }, 0, [] { MotionControl_SetStageMap2DActive(1); }},
      {"undefined magnification", [] {}, 2, [] {}},
      {"no such magnification", [] {}, 3, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    MultiMagParcentrality_Correct(c.magnification, 1);
    c.undo();
    EXPECT_TRUE(driver.GoTos().empty());
    float x = 9, y = 9;
    MultiMagParcentrality_GetOverlayOffset(1, &x, &y);
    EXPECT_EQ(x, 0.0f);  // the previous magnification's translation is not saved
    EXPECT_FLOAT_EQ(gTranslation[0], 0.3f);
    EXPECT_TRUE(Status().empty());
  }
}

}  // namespace
}  // namespace app
