// The stage auto-focus on both simulators: the stepper controller simulator
// on a pseudo-terminal moves the focus axis and publishes where it stands,
// and the camera simulator's focus scene is sharpest when that axis is at
// the chosen best-focus position. The sweep must bring the axis there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/autofocus.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "motion/stepper_ctl.h"
#include "nxr/acquisition.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pixels.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "support/briskctl_peer.h"
#include "videosim.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr int kDeadlineMs = 60000;
constexpr int kComPort = 7;
constexpr int kAxis = 2;  // Z
// 10 threads per inch at 200 full steps a turn.
constexpr double kFullStepsPerMillimetre = 10.0 * 200.0 / 25.4;

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  if (m == kMsgOpenAutoFocusNotification) {
    MotionControl_OpenAutoFocusNotificationWindow();
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

std::atomic<int> gMode{0}, gTriggered{0};
ImageBuffer* program = nullptr;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class AutoFocusOnSimulators : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    if (!NXR_IsLibraryInitialized()) NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "AutoFocusSimMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
    MotionControl_RegisterAutoFocusNotificationClass();
  }
  void SetUp() override {
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "AutoFocusSimMain", "Main", plat::kWsOverlappedWindow, 0, 0, 640, 480, nullptr, 0,
                                nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    // The capture device writes its settings into the program folder.
    root = fs::temp_directory_path() / ("qn_af_sim_" + std::to_string(::getpid()));
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    positions = (root / "positions").string();
  }
  void TearDown() override {
    MotionControl_AbortAutoFocus();
    plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the run's end");
    StepperCtl_Shutdown();
    peer.Stop();
    if (Acquisition_IsDeviceInitialized()) {
      Acquisition_StopDeviceLiveVideo();
      Acquisition_ShutdownDevice(main);
    }
    for (int type : {6, 7, -1}) NXR_AcquisitionShutdownFramegrabber(type);
    Acquisition_State().initialised = 0;
    Acquisition_State().deviceType = 0;
    MotionControl_SetDefaultStageModel();
    if (work) NXR_DestroyImageBuffer(work);
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }

  // The stepper controller with axes X, Y, Z on COM7, publishing positions.
  void StartStage() {
    ::setenv("QN_BRISKCTL_POSITIONS", positions.c_str(), 1);
    ASSERT_EQ(peer.Start(kComPort, {"--axes", "XYZ"}), "");
    ::unsetenv("QN_BRISKCTL_POSITIONS");
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.motorControllerPresent = 1;
    c.controllerType = kControllerBuiltInStepper;
    c.comPort = kComPort;
    c.encoderBoardPresent = 0;
    c.axisCount = 3;
    for (int i = 0; i < 3; ++i) {
      StageAxisRecord& r = MotionControl_AxisRecord(i);
      r.name = static_cast<char>('X' + i);
      r.motorized = 1;
      r.threadsPerInch = 10.0f;
      r.motorPolarity = -1.0f;  // the motor turns with the position
      r.encoderPolarity = 1.0f;
      r.hasEncoder = 0;
    }
    // The sweep runs in real time while each of its samples waits for a
    // frame and measures it: slow enough that a loaded machine, whose
    // samples take far longer, still takes a handful of them.
    MotionControl_ActiveAxisSettings(kAxis).autoFocusVelocity = 0.05f;
    StepperCtl_Initialize(nullptr);
  }
  // The focus scene on a camera of 30 frames a second, streaming.
  void StartCamera(double bestFocusMm) {
    videosim::Device camera = videosim::MakeDevice("Focus");
    camera.framesPerSecond = 30;
    camera.focus = videosim::FocusScene{positions, 'Z', bestFocusMm * kFullStepsPerMillimetre, 0.3};
    videosim::Install({camera});
    AcquisitionState& s = Acquisition_State();
    s.deviceType = 6;
    s.configRead = 1;
    s.cameraCount = 1;
    ASSERT_EQ(Acquisition_InitializeDevice(), 1);
    ASSERT_EQ(Acquisition_StartDeviceLiveVideo(), 0);
    int status = 0;
    work = Acquisition_CreateCompatibleImage(&status);
    ASSERT_NE(work, nullptr);
    ASSERT_EQ(NXR_AutoFocusCreateStructure(work), 0);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + ": " + r.text);
    return out;
  }

  plat::Window* main = nullptr;
  fs::path root;
  std::string positions;
  qntest::BriskctlPeer peer;
  ImageBuffer* work = nullptr;
};

TEST_F(AutoFocusOnSimulators, EndsAtTheSharpnessPeakOfTheSweep) {
  constexpr double kBestFocus = 0.55;  // mm
  ASSERT_NO_FATAL_FAILURE(StartStage());
  ASSERT_NO_FATAL_FAILURE(StartCamera(kBestFocus));
  const int32_t roi[4] = {200, 340, 440, 140};
  MotionControl_ClearAutoFocusAbort();
  MotionControl_ClearAbortFlag();
  MotionControl_StartAutoFocus(main, kAxis, work, work, roi, 0, 0.0f, 1.0f, 0, 0);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs,
                                  "the end of the auto-focus"));
  EXPECT_THAT(Boxes(), IsEmpty());

  // The sweep's samples are its position reads between the jog and its stop.
  const std::string all = peer.Transcript();
  const size_t jog = all.find("ZM+"), stop = all.find("Z@\n", jog == std::string::npos ? 0 : jog);
  ASSERT_NE(jog, std::string::npos) << all;
  ASSERT_NE(stop, std::string::npos) << all;
  const size_t samples = Count(all.substr(jog, stop - jog), "ZZ\n");
  ASSERT_GE(samples, 5u) << all;
  const double spacing = 1.0 / static_cast<double>(samples);
  // A frame shows the stage where it was a moment before the position read
  // that dates it; on a loaded machine that moment is longer than a frame,
  // and the sweep's best frame is dated a little late. Within three sample
  // spacings the sweep still found the peak and went there.
  const double tolerance = 3.0 * spacing;

  const double host = MotionControl_GetAxisPosition(kAxis);
  EXPECT_NEAR(host, kBestFocus, tolerance) << samples << " samples";
  // And the axis itself stands there, as the simulator reports it once it
  // has published where the last move left it (it publishes a few
  // milliseconds apart, later on a loaded machine).
  std::optional<double> z;
  plat::test::WaitFor(
      [&] {
        z = videosim::ReadAxisPosition(positions, 'Z');
        return z.has_value() && std::fabs(*z / kFullStepsPerMillimetre - host) < 0.01;
      },
      kDeadlineMs, "the simulator's published position");
  ASSERT_TRUE(z.has_value());
  EXPECT_NEAR(*z / kFullStepsPerMillimetre, kBestFocus, tolerance);
}

// Outside a program run the image is the latest live frame; during a run
// it goes into the program's working image as the capture mode says, and the
// live-stream and on-command modes take one only while the run thread holds
// the camera in triggered mode.
TEST_F(AutoFocusOnSimulators, CaptureFollowsTheProgramsCaptureMode) {
  ASSERT_NO_FATAL_FAILURE(StartCamera(0.0));  // no positions file: the bars are sharp
  int status = 0;
  program = Acquisition_CreateCompatibleImage(&status);
  ASSERT_NE(program, nullptr);
  MotionControlProgramHooks hooks;
  hooks.captureMode = [] { return gMode.load(); };
  hooks.isCameraTriggeredMode = [] { return gTriggered.load(); };
  hooks.workingImage = [] { return program; };
  MotionControl_SetProgramHooks(hooks);
  struct Case {
    const char* name;
    int run, mode, triggered;
    bool intoArgument, intoProgram;
  };
  const Case cases[] = {
      {"no run", kRunStopped, 0, 0, true, false},
      {"live stream, triggered", kRunRunning, 0, 1, false, true},
      {"live stream, not triggered", kRunRunning, 0, 0, false, false},
      {"on command, triggered", kRunRunning, 1, 1, false, true},
      {"on command, not triggered", kRunRunning, 1, 0, false, false},
      {"grab", kRunRunning, 2, 0, false, true},
  };
  // A frame of bars has a dark pixel at x = 0 and a light one at x = 8.
  auto framed = [](ImageBuffer* image) {
    int s = 0;
    return NXR_GetPixelColor(image, NXR_POINT_2Di{8, 100}, &s).R > NXR_GetPixelColor(image, NXR_POINT_2Di{0, 100}, &s).R;
  };
  ASSERT_TRUE(plat::test::WaitFor([] { return videosim::FramesDelivered(0) > 2; }, kDeadlineMs, "frames"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ImageBuffer* image : {work, program})
      for (int x : {0, 8}) NXR_SetPixelColor(image, NXR_POINT_2Di{x, 100}, RgbColor{0, 0, 0});
    gMode.store(c.mode);
    gTriggered.store(c.triggered);
    Session_SetRunState(c.run);
    EXPECT_EQ(MotionControl_CaptureAutoFocusImage(work), 0);
    Session_SetRunState(kRunStopped);
    EXPECT_EQ(framed(work), c.intoArgument);
    EXPECT_EQ(framed(program), c.intoProgram);
  }
  EXPECT_THAT(Boxes(), IsEmpty());
  MotionControl_SetProgramHooks(MotionControlProgramHooks{});
  NXR_DestroyImageBuffer(program);
  program = nullptr;
}

// The station's camera takes its focus scene from one line of text; a line
// that does not say all four parts gives none, rather than a scene of an
// axis or a file nobody meant.
TEST(StationFocusScene, IsReadFromItsTextOrNotAtAll) {
  const std::optional<videosim::FocusScene> scene =
      videosim::ParseFocusScene("Z -94.5 0.125 /tmp/a folder/positions");
  ASSERT_TRUE(scene.has_value());
  EXPECT_EQ(scene->axis, 'Z');
  EXPECT_EQ(scene->bestFocus, -94.5);
  EXPECT_EQ(scene->blurPerStep, 0.125);
  EXPECT_EQ(scene->positionsFile, "/tmp/a folder/positions");
  for (const char* bad : {"", "Z", "Z 94.5 0.1", "Z 94.5 0.1 ", "Z 94.5 /f", "ZZ 94.5 0.1 /f", "Z x 0.1 /f",
                          "Z 94.5x 0.1 /f", "Z 94.5 0.1x /f", "Z nan 0.1 /f", "Z 94.5 inf /f", "1 94.5 0.1 /f"})
    EXPECT_FALSE(videosim::ParseFocusScene(bad).has_value()) << '"' << bad << '"';
}

}  // namespace
}  // namespace app
