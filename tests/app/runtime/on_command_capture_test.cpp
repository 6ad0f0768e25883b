// A run whose camera starts capturing on command, on the PIXCI frame
// grabber's simulated library: what the grabber is told as the run begins
// and as it ends, read from the simulator's log of camera-control calls.
#include <algorithm>
#include <string>

#include "fixture.h"

#include "acquisition/state.h"
#include "nxr/acquisition.h"
#include "platform/library.h"
#include "sim/xclib/xclib_sim.h"

namespace app {
namespace {

class OnCommandCapture : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    library_ = plat::LoadLibrary("XCLIBW64.dll");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    log_ = reinterpret_cast<XclibSimCameraLogProc>(plat::GetProcAddress(library_, "XclibSimCameraLog"));
    clear_ = reinterpret_cast<XclibSimClearCameraLogProc>(plat::GetProcAddress(library_, "XclibSimClearCameraLog"));
    ASSERT_NE(log_, nullptr);
    ASSERT_NE(clear_, nullptr);
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kTypePixci, 0, nullptr), 0);
    Acquisition_State().deviceType = kTypePixci;
    ProgTbxOptions& o = ProgTbx_Options();
    o.runMode = 1;
    o.iterationCount = 1;
    o.exposureCoefficient = 2000;
    o.frameTimeCoefficient = 700;
    // One Image Capture step that grabs from the camera; it notes what the
    // grabber had been told by the time it runs.
    MakeProgram(1, kStepImageCapture);
    ProgTbx_Program().steps[0].settings.capture.captureMode = 1;
    ProgTbx_SetExecutorForTest(kStepImageCapture, [this](int index, int*) {
      steps.Add(index);
      atStep_ = CameraLog();
      return 1;
    });
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    NXR_AcquisitionShutdownFramegrabber(kTypePixci);
    Acquisition_State().deviceType = 0;
    Acquisition_State().svCommandsOn = 0;
    if (library_) plat::FreeLibrary(library_);
  }
  std::string CameraLog() {
    std::string text(4096, '\0');
    text.resize(static_cast<size_t>(std::min(log_(text.data(), static_cast<int>(text.size())), 4095)));
    return text;
  }

  plat::Library* library_ = nullptr;
  XclibSimCameraLogProc log_ = nullptr;
  XclibSimClearCameraLogProc clear_ = nullptr;
  std::string atStep_;
};

constexpr const char* kSvTriggered = "pxd_SILICONVIDEO_setVideoAndTriggerMode c\n";
constexpr const char* kSvFreeRun = "pxd_SILICONVIDEO_setVideoAndTriggerMode f\n";

TEST_F(OnCommandCapture, TheSvCommandsFlagChoosesTheCameraKindAndWhetherTheProgramSetsExposure) {
  struct Case {
    const char* what;
    int svCommands;
    int captureMode;
    std::string atStep;  // the grabber's calls before the step runs
    std::string atEnd;   // and those the run's end adds
  };
  const Case cases[] = {
      {"SV commands on: the camera's own trigger, no exposure or readout", 1, 1, kSvTriggered, kSvFreeRun},
      // The configuration file holds any number there.
      {"any set flag counts as on", 2, 1, kSvTriggered, kSvFreeRun},
      {"SV commands off: the grabber's trigger, exposure and readout from the options", 0, 1,
       "defineState trigger 4\npxd_setExsyncPrincMode 0 0\npxd_setExsyncPrin 2000 700\n",
       "defineState trigger 1\n"},
      {"grabbing without streaming leaves the trigger alone", 1, 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Acquisition_State().svCommandsOn = c.svCommands;
    ProgTbx_Options().captureMode = c.captureMode;
    steps.Clear();
    atStep_.clear();
    clear_();
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(steps.Count(), 1u);
    EXPECT_EQ(atStep_, c.atStep);
    EXPECT_EQ(CameraLog(), c.atStep + c.atEnd);
    EXPECT_EQ(ProgTbx_IsCameraPrepared(), 0);
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
}

}  // namespace
}  // namespace app
