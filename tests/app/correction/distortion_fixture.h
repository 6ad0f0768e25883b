// What the distortion tests share: a main window that serves the
// message-box service, a program folder of its own with the data file
// path pointing into it, a 320 x 240 current image, and the correction data,
// capture settings and store reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/distortion_internal.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/distortion.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/testdriver.h"

namespace app {
namespace distortiontest {

namespace fs = std::filesystem;

// Builds and clears away the surroundings in which the distortion tests run. SetUp makes the
// folder, the main window and the current image, then puts the shared settings back to a known
// state; TearDown closes whatever a test left open before it destroys the window. Data, flags,
// store and hooks live in the application and not in the fixture, so Reset runs both before and
// after a test. Commands sent to the main window are collected in a static list, which the window
// procedure can reach without an instance.
inline std::vector<unsigned>& MainCommands() {
  static std::vector<unsigned> commands;
  return commands;
}

// Shows the requested message box and returns its result to the sender. Commands are noted but
// still passed on to the default procedure.
inline plat::LResult PlainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  if (m == plat::kWmCommand) MainCommands().push_back(plat::LoWord(wp));
  return plat::DefWindowProc(w, m, wp, lp);
}

class Distortion : public ::testing::Test {
 protected:
  // Runs once for the suite, as the window class is shared by its tests; SetUp creates a window of
  // it by name.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "DistortionTestMain";
    cls.proc = &PlainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // The library stays initialized from one test to the next, so only the first one starts it.
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // The process number and the test name keep runs side by side out of each other's folders;
    // removing the folder first clears what an aborted run left.
    root = fs::temp_directory_path() / ("qndist_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "DistortionTestMain", "Distortion", plat::kWsOverlappedWindow | plat::kWsVisible, 0, 0,
                                800, 600, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(320, 240, &status));
    Display_LayoutImageViewIn(800, 560, 1, 1);  // no button column or status box here
    Reset();
    // Reset doesn't touch this path, so it has to be set for each new folder.
    DistortionCorrection_Settings().dataFilePath = DataFile();
    MainCommands().clear();
  }
  void TearDown() override {
    if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
    DistortionCorrection_CloseNonUniformCalibrationIfOpen();
    if (DistortionCorrection_IsRadialCalibrationOpen())
      plat::SendMessage(plat::test::FindWindow("RadialDistortionCorrectionCalibrationMsgWndClass", nullptr),
                        plat::kWmClose, 0, 0);
    // Calibration windows are closed first, while the main window and the settings still exist.
    DistortionCorrection_Shutdown(main);
    Reset();
    Session_SetRunState(kRunStopped);
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyDisplayBuffer();
    // A test may have destroyed the window already.
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Leaves dataFilePath alone. Interpolation becomes 1, which tests of the matrix store rely on.
  static void Reset() {
    DistortionCorrectionSettings& s = DistortionCorrection_Settings();
    s.dataLoaded = 0;
    {
      auto hold = DistortionCorrection_Lock();
      s.data = DistortionData{};
    }
    s.saveAsPath.clear();
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.distortionOn = 0;
    c.interpolation = 1;
    c.optimiseGrayscale = 0;
    DistortionCorrection_FreePrecomputedData();
    // Hooks and the reporter may refer to things belonging to the test that set them, so none is
    // kept.
    DistortionCorrection_SetMeasurementHooks({});
    DistortionCorrection_SetLiveOverlayHooks({});
    DistortionCorrection_SetStepErrorReporter(nullptr);
  }
  // Loads data as a read of the file would, with correction switched on.
  static void Activate(const DistortionData& data) {
    {
      auto hold = DistortionCorrection_Lock();
      DistortionCorrection_Settings().data = data;
    }
    // Raised only after the data is in place, so the flag doesn't announce data that isn't there
    // yet.
    DistortionCorrection_Settings().dataLoaded = 1;
    Acquisition_CaptureSettings().distortionOn = 1;
  }
  // Gives all coefficients the value k except the centre, which stays 0.
  static DistortionData NonUniform(float k) {
    DistortionData d;
    d.kind = kDistortionNonUniform;
    for (float& c : d.nonUniform) c = k;
    d.nonUniform[kCentre] = 0.0f;
    return d;
  }
  std::string DataFile() const { return (root / "qnZoZuza.dist").string(); }
  // Goes through the whole request log each time, so the count grows during a test; a later check
  // must include the earlier boxes.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  // A file that can't be read gives the same empty string as an empty file.
  std::string Read(const std::string& path) {
    auto text = plat::ReadFile(path);
    return text ? *text : std::string();
  }
  fs::path root;
  plat::Window* main = nullptr;
};

}  // namespace distortiontest
}  // namespace app
