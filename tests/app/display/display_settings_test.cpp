// The image display settings dialog and the full-screen display.
#include <gtest/gtest.h>

#include <string>

#include "buttons/buttons.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "display/ids.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// The full-screen hook sees each message first, and a nonzero result means it has consumed it.
// Without this call the messages sent in the full-screen test would never reach the display code.
plat::LResult SettingsMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (Display_FullScreenMessageHook(w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

// Packs a position as mouse messages carry it, y in the high 16 bits and x in the low 16. At(100,
// 200) gives 200 * 65536 + 100 = 13107300; the mask keeps the sign bits of a negative x out of y.
plat::LParam At(int x, int y) { return static_cast<plat::LParam>((static_cast<unsigned>(y) << 16) | (x & 0xFFFF)); }

class DisplaySettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "DisplaySettingsMain";
    cls.proc = &SettingsMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "DisplaySettingsMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1200, 900,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(640, 480, &status));
  }
  // The display's own objects go while the main window still exists, and the session forgets the
  // window once it is destroyed. Pumping before the responder is disabled lets leftover messages
  // run while failures are still reported.
  void TearDown() override {
    Display_SetImageDisplayMode(0);
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyDisplayBuffer();
    Display_DestroyScrollBars();
    StatusBox_Shutdown();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  // Opens the dialog, notes the checked button, clicks `click` (0: none)
  // and ends with OK.
  int RunDialog(int click) {
    // Stays -1 when no button in the range is checked, which matches no expected id.
    int checked = -1;
    // The script must be in place before the dialog opens, because the result is read as soon as
    // the show call returns. It notes the checked button before clicking, so the result reflects
    // the stored mode and not the new choice.
    plat::test::OnDialog(kImageDisplaySettingsDialog, [&](plat::Window* dialog) {
      for (int id = kDisplayFull; id <= kDisplayFifth; ++id)
        if (plat::test::IsChecked(plat::test::Control(dialog, id))) checked = id;
      if (click) plat::test::Click(plat::test::Control(dialog, click));
      plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    });
    Display_ShowImageDisplaySettings();
    return checked;
  }
  plat::Window* main = nullptr;
};

TEST_F(DisplaySettings, ModesAndTheirReductions) {
  struct Case {
    int modeBefore, click, checked, modeAfter;
    float factor;
  };
  // Modes 0 to 4 reduce by mode + 1, so mode 3 gives 4.0 and mode 4 gives 5.0. Mode 7 checks the
  // full-size button and uses factor 1.0, yet OK without a click leaves 7 stored.
  const Case cases[] = {
      {3, 0, 500, 3, 4.0f},           // a mode from a setup file survives OK
      {7, 0, kDisplayFull, 7, 1.0f},  // an unknown mode shows full size
      {0, kDisplayFifth, kDisplayFull, 4, 5.0f},
      {2, kDisplayFull, 499, 0, 1.0f},
  };
  for (const Case& c : cases) {
    Display_SetImageDisplayMode(c.modeBefore);
    EXPECT_EQ(RunDialog(c.click), c.checked) << c.modeBefore;
    EXPECT_EQ(Display_GetImageDisplayMode(), c.modeAfter) << c.modeBefore;
    EXPECT_FLOAT_EQ(Display_GetReductionFactor(), c.factor) << c.modeBefore;
  }
}

TEST_F(DisplaySettings, FullScreenEndsAtAKeyOrClickButNotASmallMoveInsideTheImage) {
  DesktopGeometry desktop;
  desktop.desktop = plat::Rect{0, 0, 1280, 1024};
  desktop.maximisedWidth = 1280;
  desktop.maximisedHeight = 1024;
  App_SetDesktopGeometry(desktop);
  App_ComputeButtonMetrics();
  StatusBox_Initialize();
  StatusBox_Layout();
  // These two limits guarantee that the point 100, 100 used below lies well inside the image area,
  // left of the buttons and above the status box.
  ASSERT_GT(App_GetButtonColumnLeft(), 300);
  ASSERT_GT(StatusBox_GetArea().top, 300);
  plat::Rect r;
  plat::GetWindowRect(main, &r);

  Display_ShowFullScreen();
  EXPECT_EQ(Display_IsFullScreen(), 1);
  EXPECT_EQ(plat::SendMessage(main, plat::kWmMouseMove, 0, At(r.left + 100, r.top + 100)), 0);
  EXPECT_EQ(Display_IsFullScreen(), 1) << "a small move inside the image area";
  // Only x differs from the move before, so the left edge alone must end the full-screen display.
  plat::SendMessage(main, plat::kWmMouseMove, 0, At(r.left + 2, r.top + 100));
  EXPECT_EQ(Display_IsFullScreen(), 0) << "a move to the window's edge";

  // Each message needs a newly entered full-screen state, since the one before has ended it. Both
  // parameters are zero, so the kind of message is enough, whatever the key or command.
  for (unsigned message : {plat::kWmKeyDown, plat::kWmLButtonDown, plat::kWmCommand}) {
    Display_ShowFullScreen();
    plat::SendMessage(main, message, 0, 0);
    EXPECT_EQ(Display_IsFullScreen(), 0) << message;
  }
}

}  // namespace
}  // namespace app
