// The whole way a user takes, in this process: a drawing of one LINE read
// on a still image, "CAD Auto Pass/Fail Settings", its "Control Sections"
// button, "Add a Control Section", a click 3 pixels beside the line and a
// second above it with the test driver's mouse on the main window, OK; the
// ".APF" file beside the drawing holds the section; reopened, "Select" and
// a click on it make it current, and Cancel after moving it asks the
// unsaved-changes question.
#include <fstream>

#include "apf/cs_pick.h"
#include "apf/cs_placing.h"
#include "setup_fixture.h"

namespace app::apftest {
namespace {

class SetupFlow : public SetupTest {
 protected:
  // A real click of the left button at a drawing point, then the wait for
  // the main window to have handled it.
  void UserClick(double x, double y, const std::function<bool()>& handled, const char* what) {
    plat::test::Mouse(main, plat::kWmLButtonDown, int(x), int(kSize - 1 - y));
    plat::test::Mouse(main, plat::kWmLButtonUp, int(x), int(kSize - 1 - y));
    plat::test::WaitFor(handled, plat::test::kMinimumWaitMs, what);
  }
  void UserMove(double x, double y, const std::function<bool()>& handled, const char* what) {
    plat::test::Mouse(main, plat::kWmMouseMove, int(x), int(kSize - 1 - y));
    plat::test::WaitFor(handled, plat::test::kMinimumWaitMs, what);
  }
  // The settings dialog, then the setup from its "Control Sections" button.
  void ThroughSettings(std::function<void(plat::Window*)> setup) {
    plat::test::OnDialog(kApfSettingsDialog, [this](plat::Window* settings) {
      Press(settings, kApfControlSections);
      EXPECT_FALSE(plat::IsWindowEnabled(main)) << "the settings dialog holds the main window again";
      Press(settings, kApfCancel);
    });
    plat::test::OnDialog(kCsSetupDialog, std::move(setup));
    APF_ShowSettingsDialog(main);
  }
};

TEST_F(SetupFlow, ASectionAddedWithTheMouseIsSavedReopenedPickedAndGuardedByCancel) {
  ThroughSettings([&](plat::Window* d) {
    EXPECT_TRUE(plat::IsWindowEnabled(main)) << "the image takes the mouse while the setup is open";
    Press(d, kCsAdd);
    UserClick(70, 103, [] { return APF_GetAddControlSectionClickCount() == 1; }, "the first click");
    UserClick(72, 140, [] { return APF_IsAddControlSectionModeActive() == 0; }, "the second click");
    EXPECT_EQ(Text(d, kCsY), "100");
    Press(d, kCsOk);
  });

  // The file beside the drawing holds the one section, on the line, at 90 degrees.
  const fs::path apf = root / "part.APF";
  ASSERT_TRUE(fs::exists(apf));
  APF_FreeControlSectionSets();
  ASSERT_EQ(APF_ReadApfFile(nullptr, Utf8ToUtf16(apf.string()).c_str()), 1);
  const ControlSectionSet* read = APF_GetControlSections();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->count, 1);
  EXPECT_NEAR(read->location[0].x, 70, 1e-3);
  EXPECT_NEAR(read->location[0].y, 100, 1e-3);
  EXPECT_NEAR(read->orientation[0], 90, 1e-3);

  // A second section so that picking has a choice, placed as the first.
  ThroughSettings([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kCsCount), "1");
    EXPECT_EQ(Text(d, kCsX), "70");
    Press(d, kCsAdd);
    UserClick(130, 98, [] { return APF_GetAddControlSectionClickCount() == 1; }, "the first click");
    UserClick(130, 60, [] { return APF_IsAddControlSectionModeActive() == 0; }, "the second click");
    Press(d, kCsOk);
  });

  const std::size_t boxesBefore = Boxes().size();
  APF_SetSetupCurrentSection(1);
  ThroughSettings([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kCsNumber), "2");
    Press(d, kCsSelect);
    UserMove(71, 102, [] {
      int index = -1;
      return APF_GetControlSectionPickHover(&index) == 0 && index == 0;
    }, "the hover over the first section");
    UserClick(71, 102, [] { return APF_IsControlSectionPickActive() == 0; }, "the pick");
    EXPECT_EQ(APF_GetSetupCurrentSection(), 0);
    EXPECT_EQ(Text(d, kCsNumber), "1");
    // Moved by typing, then Cancel asks; No keeps the dialog.
    plat::test::Type(Item(d, kCsX), "75");
    plat::test::Answer("messagebox", plat::kIdNo);
    Press(d, kCsCancel);
    EXPECT_TRUE(plat::IsWindow(d));
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kCsCancel);
  });
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), boxesBefore + 2);
  EXPECT_EQ(boxes.back().text,
            "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to cancel?");
  EXPECT_NEAR(APF_GetControlSections()->location[0].x, 70, 1e-3) << "Cancel kept the saved place";
}

}  // namespace
}  // namespace app::apftest
