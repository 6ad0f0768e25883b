// A main window for the tests of a tool window that takes the main window's
// mouse: its procedure offers every message to the tool's hook first, as the
// program's chain does, and shows the message boxes workers send it. With
// it come the program's resources, a folder tree of the test's own, a menu
// holding the tool's command, the status box, pixel units and a current
// image laid out at full size from the client's corner.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/uitext.h"
#include "display/display.h"
#include "display/image_view.h"
#include "frame/resources.h"
#include "nxr/lifecycle.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {

class HookedMainWindow : public ::testing::Test {
 protected:
  using Hook = int (*)(plat::Window*, unsigned, plat::WParam, plat::LParam);

  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    App_RegisterResources();
    UiText_LoadDefaults();
    plat::WindowClass cls;
    cls.name = "HookedMainWindowTest";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);  // false for the suites after the first
  }

  // The first thing a test's SetUp does.
  void OpenMain(Hook hook, unsigned command, const char* commandText) {
    TheHook() = hook;
    root = std::filesystem::temp_directory_path() /
           ("qntoolwindow_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
    main = plat::CreateWindowEx(0, "HookedMainWindowTest", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1000,
                                800, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::CreateMenu();
    plat::AppendMenu(menu, 0, command, commandText);
    App_SetMainMenus(menu, nullptr);
    Units_SetUnits(kUnitPixel, kAngleDegrees);
  }

  // The current image, shown whole at the client's top-left corner.
  static void ShowImage(ImageBuffer* image) {
    App_ReplaceCurrentImage(image);
    Display_ForgetLayout();
    Display_LayoutImageViewIn(900, 700, 1, 1);
  }

  // The last thing a test's TearDown does.
  void CloseMain() {
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    StatusBox_Shutdown();
    plat::test::Pump();
    plat::test::DisableResponder();
    std::filesystem::remove_all(root);
    TheHook() = nullptr;
  }

  std::filesystem::path root;
  plat::Window* main = nullptr;
  plat::Menu* menu = nullptr;

 private:
  static Hook& TheHook() {
    static Hook hook = nullptr;
    return hook;
  }
  static plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
    if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
    if (TheHook() && TheHook()(w, m, wp, lp)) return 0;
    return plat::DefWindowProc(w, m, wp, lp);
  }
};

}  // namespace app
