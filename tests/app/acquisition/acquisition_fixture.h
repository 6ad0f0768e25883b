// What the acquisition tests with a device share: a main window with the
// program's menus and the message-box service, a program folder of its own,
// a current image, and acquisition's state reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/ids.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "display/display.h"
#include "frame/resources.h"
#include "nxr/acquisition.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pixels.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "statusbox/statusbox.h"
#include "videosim.h"

namespace app {
namespace acqtest {

namespace fs = std::filesystem;

// Commands the main window received.
inline std::vector<unsigned>& MainCommands() {
  // A static inside an inline function is one object for the whole test program, so the window
  // procedure and the tests see the same list.
  static std::vector<unsigned> commands;
  return commands;
}

// The main window's part in the message-box service; commands are noted.
inline plat::LResult PlainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  // The command is only noted; it still goes on to the default procedure below.
  if (m == plat::kWmCommand) MainCommands().push_back(plat::LoWord(wp));
  return plat::DefWindowProc(w, m, wp, lp);
}

inline videosim::Device Camera(const std::string& name, double fps = 0) {
  videosim::Device device = videosim::MakeDevice(name);
  device.framesPerSecond = fps;
  return device;
}

// All three bytes of a pixel hold the same level, so GreyAt needs to read only one channel. The
// level is cut to a byte: 256 would give 0.
inline std::vector<std::uint8_t> GreyFrame(int level) { return std::vector<std::uint8_t>(640 * 480 * 3, static_cast<std::uint8_t>(level)); }

// The window, folder and image are made anew for each test, but the acquisition state, session and
// library belong to the process. Tests therefore cannot run side by side in one process, and SetUp
// and TearDown both reset the shared state.
class Acquisition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    UiText_LoadDefaults();
    plat::WindowClass cls;
    cls.name = "AcquisitionTestMain";
    cls.proc = &PlainProc;
    // The menu comes with the window class, which is how GetMenu in SetUp obtains the program's
    // main menu.
    cls.menuName = kMainMenuName;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // The process id and test name keep test processes running at the same time out of each
    // other's folders.
    root = fs::temp_directory_path() / ("qnacq_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // A message handed over by the responder fails the running test.
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "AcquisitionTestMain", "Acquisition", plat::kWsOverlappedWindow | plat::kWsVisible, 0,
                                0, 800, 600, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    App_SetMainMenus(plat::GetMenu(main), nullptr);
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(320, 240, &status));
    Display_LayoutImageView(1, 1);
    ResetState();
    // Cleared last, so that commands noted during set-up or left by an earlier test are not taken
    // for the test's own.
    MainCommands().clear();
  }
  void TearDown() override {
    // Live video ends before its observer is removed, and the device is shut down while the main
    // window still exists, because ShutDown passes that window on.
    if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
    Acquisition_SetShownFrameObserverForTest(nullptr);
    if (Acquisition_IsDeviceInitialized()) ShutDown();
    for (int type : {6, 7, -1}) NXR_AcquisitionShutdownFramegrabber(type);
    ResetState();
    Session_SetRunState(kRunStopped);
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyDisplayBuffer();
    App_SetMainMenus(nullptr, nullptr);
    // GoogleTest runs TearDown even when an assertion stopped SetUp early, so the window may never
    // have been created.
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // The device stays marked initialised after its shut-down (nothing runs
  // afterwards in the program); a test that goes on clears the mark.
  void ShutDown() {
    Acquisition_ShutdownDevice(main);
    Acquisition_State().initialised = 0;
  }
  // Only the fields listed here return to their defaults. A test that changes another capture
  // setting has to restore it itself.
  static void ResetState() {
    AcquisitionState& s = Acquisition_State();
    s.deviceType = 0;
    s.videoStandard = s.videoInput = 0;
    s.cameraCount = 1;
    s.serialPortOn = 1;
    s.svCommandsOn = 0;
    s.configRead = 0;
    // Replacing the whole slot also drops its stream format, properties and restore mark.
    for (CameraSlot& slot : s.slots) slot = CameraSlot{};
    s.initialised = 0;
    s.currentCamera = 0;
    s.crossbarInputsListed = s.currentCrossbarInput = s.crossbarMenuInserted = 0;
    s.propertyPageOpen = 0;
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.refreshPeriod = 0.01f;
    c.averagingOn = 0;
    c.averagingCount = 5;
    c.allowOutside = 0;
    c.cropOn = c.cropWidth = c.cropHeight = 0;
    c.rotatedCamera = 0;
    c.sharpeningOn = 0;
    c.pauseOn = 0;
    c.firstImageDelayOn = 0;
  }
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  int GreyAt(int x, int y) {
    // The worker writes the image under the hub's lock.
    auto lock = Display_LockCurrentImage();
    int status = 0;
    RgbColor c = NXR_GetPixelColor(App_CurrentImage(), NXR_POINT_2Di{x, y}, &status);
    // -1 lies outside the range of a colour channel, so a failed read cannot pass for black.
    return status == 0 ? c.R : -1;
  }
  std::string Read(const char* name) {
    auto text = plat::ReadFile((root / name).string());
    // A missing file and an empty one both give an empty string; a test that must tell them apart
    // has to check for the file itself.
    return text ? *text : std::string();
  }
  fs::path root;
  plat::Window* main = nullptr;
};

}  // namespace acqtest
}  // namespace app
