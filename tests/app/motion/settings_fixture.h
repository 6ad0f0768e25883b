// What the tests of the motion settings and policy dialogs share: a main
// window with a current image laid out in a fixed client area, the
// scripted responder, the stage model at its start-up defaults with three
// axes, millimetres and degrees, and the policy tables emptied.
// The current image is 320 x 240, shown whole from the client origin.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "support/image_fixtures.h"

namespace app {
namespace motiontest {

namespace fs = std::filesystem;
namespace t = plat::test;

// Gives the dialog tests a main window, a current image and a default stage model, plus short
// helpers that act on a dialog's controls by id. The window class is registered once for the
// suite; the folder, window and session are made afresh for each test and taken down after it. The
// window procedure answers the message-box request itself, so boxes asked for by message come up
// in the tests, where the scripted responder records them for Boxes().
inline plat::LResult MotionTestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

class MotionWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Windowing must be up before the class is registered, and SetUp creates its window by the
    // class name given here.
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "MotionSettingsTestMain";
    cls.proc = &MotionTestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // The library stays initialised from one test to the next, so a later test skips this step.
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // The process id and test name keep tests that run at the same time out of each other's
    // folder. Whatever lies there already is removed first.
    root = fs::temp_directory_path() / ("qnmotionsettings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Switched on before a window exists; what the responder complains of becomes a test failure.
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "MotionSettingsTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0,
                                1400, 1100, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
    MotionControl_SetDefaultStageModel();
    Units_InitAngleConstants();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Units_SetDecimals(0, 4);
    // Lengths take their automatic decimals from the current image.
    Show(qntest::Pattern(320, 240));
    // These tables outlive a test, so default values are assigned to drop the entries of the one
    // before.
    MotionControl_MovementConditions() = {};
    MotionControl_Retraction() = {};
  }
  void TearDown() override {
    // The image and the display's objects go before the window they were laid out in.
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    plat::DestroyWindow(main);
    // Clears the session's pointer to the window just destroyed, before the pump below handles
    // messages still queued.
    Session_SetMainWindow(nullptr, nullptr);
    t::Pump();
    t::DisableResponder();
    MotionControl_SetDefaultStageModel();
    fs::remove_all(root);
  }
  void Show(ImageBuffer* image) {
    App_ReplaceCurrentImage(image);
    // The client area of 1300 x 1000 is larger than the 320 x 240 image, which therefore fits
    // whole.
    Display_LayoutImageViewIn(1300, 1000, 1, 1);
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    // The responder records requests of other kinds too; the boxes are picked out in the order
    // they came.
    for (const auto& r : t::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }

  fs::path root;
  plat::Window* main = nullptr;
};

inline plat::Window* Item(plat::Window* dialog, int id) { return t::Control(dialog, id); }
inline void Click(plat::Window* dialog, int id) { t::Click(Item(dialog, id)); }
inline void Type(plat::Window* dialog, int id, const std::string& text) { t::Type(Item(dialog, id), text); }
inline std::string Text(plat::Window* dialog, int id) { return t::Text(Item(dialog, id)); }
inline bool Enabled(plat::Window* dialog, int id) { return t::IsEnabled(Item(dialog, id)); }
inline bool Checked(plat::Window* dialog, int id) { return t::IsChecked(Item(dialog, id)); }
inline void Spin(plat::Window* dialog, int id, bool up) { t::UpDown(Item(dialog, id), up); }

}  // namespace motiontest
}  // namespace app
