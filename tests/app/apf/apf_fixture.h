// What the auto pass/fail tests share: a main window with the message-box
// service, a program folder of their own, boxes answered by script, and the
// settings and sets back at their start-up state after each test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "apf/templates.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/lifecycle.h"
#include "platform/testdriver.h"

namespace app {
namespace apftest {

namespace fs = std::filesystem;

// Gives the pass/fail tests a main window, a folder of their own and scripted message boxes.
// Requests that reach the window as messages are served by TestMainProc, and the responder records
// the boxes that Boxes and BoxTexts return. The order in SetUp matters: the folder exists before
// the program folders are set from it, and the window before the session points at it. TearDown
// frees the sets and restores the settings while the window still exists, then pumps what is
// pending before the responder stops.
inline plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

class ApfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "ApfTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
    APF_RegisterTemplates();
  }
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // Process id and test name keep parallel runs apart; the removal below clears what an earlier
    // run with the same id may have left.
    root = fs::temp_directory_path() / ("qnapf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "ApfTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 800, 600,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    APF_SetSettings(APFSettings{});
    APF_InitAtStartup();
  }
  void TearDown() override {
    APF_FreeControlSectionSets();
    APF_SetSettings(APFSettings{});
    Session_SetRunState(kRunStopped);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Builds a new copy on each call, so a test must call it again to see boxes shown since.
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

  fs::path root;
  plat::Window* main = nullptr;
};

}  // namespace apftest
}  // namespace app
