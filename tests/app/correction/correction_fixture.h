// What the correction tests share: a main window with the message-box
// service and menus holding the correction commands, a program folder of
// their own, and a current image laid out in a fixed client area.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/ids.h"
#include "display/display.h"
#include "display/image_view.h"
#include "imagecmds/undo.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"

namespace app {
namespace correctiontest {

namespace fs = std::filesystem;

// Builds the surroundings of a correction test and takes them down again. SetUp starts the image
// library if it is not running, gives the test an empty folder, switches on the scripted answers,
// then creates the main window and two copies of one menu before fixing the filter settings.
// TearDown releases the image and display buffers while the window still exists. The window
// procedure passes message-box requests to the application's own service and leaves other messages
// to the default handler.
inline plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// An image of w x h from packed RGB rows, bottom row first.
inline ImageBuffer* ImageFrom(int w, int h, const std::vector<std::uint8_t>& rgb) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

// Reads the pixels back in the layout ImageFrom takes, so comparing two vectors compares whole
// images.
inline std::vector<std::uint8_t> Rgb(ImageBuffer* image) {
  int s = 0;
  const int w = NXR_GetImageWidth(image, &s), h = NXR_GetImageHeight(image, &s);
  std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, rgb.data(), w, h);
  return rgb;
}

class CorrectionTest : public ::testing::Test {
 protected:
  // Runs once per suite; the window class and menu template must be registered before SetUp
  // creates anything from them.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "CorrectionTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
    plat::RegisterMenuTemplate("CorrectionTestMenu", {{"&Tools", {{"Focus meter", kCmdFocusMeter}}}});
  }
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // Process id and test name keep parallel runs apart; leftovers under the same name are cleared
    // first.
    root = fs::temp_directory_path() / ("qncorr_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "CorrectionTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1400,
                                1100, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::LoadMenu(nullptr, "CorrectionTestMenu");
    floating = plat::LoadMenu(nullptr, "CorrectionTestMenu");
    App_SetMainMenus(menu, floating);
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
    ResetFilters();
  }
  // Menus are detached before they are destroyed, so the application never holds a dead menu. Pump
  // handles the messages left by the destruction while the responder is still on.
  void TearDown() override {
    ResetFilters();
    Session_SetRunState(kRunStopped);
    Undo_FreeImage();
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::DestroyMenu(floating);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // The capture settings are shared by reference and outlive a test, so they are reset at both
  // ends.
  static void ResetFilters() {
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.deadPixelOn = c.grayscaleOn = c.sharpeningOn = c.medianOn = c.noiseReductionOn = 0;
    c.grayscaleVariable = 3;
    c.sharpening = 0.5f;
    c.noiseRange = 20.0f;
  }
  // Hands the image over: TearDown releases it by replacing it with null. The fixed area keeps
  // mouse coordinates independent of the real window size.
  void Show(ImageBuffer* image) {
    App_ReplaceCurrentImage(image);
    Display_LayoutImageViewIn(1300, 1000, 1, 1);
  }
  // Copies only the message boxes, since the request log also holds other kinds.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& r : Boxes()) texts.push_back(r.text);
    return texts;
  }
  // True only if both menus show the check mark, so menus out of step fail.
  bool Checked(unsigned id) {
    return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfChecked) &&
           (plat::GetMenuState(floating, id, plat::kMfByCommand) & plat::kMfChecked);
  }

  fs::path root;
  plat::Window* main = nullptr;
  plat::Menu *menu = nullptr, *floating = nullptr;
};

}  // namespace correctiontest
}  // namespace app
