// The button column: command ids as control ids (a click runs the command
// through its guards), rows of the optional buttons, disabled flags across
// rebuilds, and the column at the bottom.
#include <gtest/gtest.h>

#include <vector>

#include "buttons/buttons.h"
#include "buttons/ids.h"
#include "common/commands.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/uitext.h"
#include "platform/testdriver.h"
#include "settings/ui_customisation.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Kept at file scope because the window procedure is a plain function and cannot reach the
// fixture.
std::vector<unsigned> gCommands;

// Stands in for the program's main window and records the command id from the low word of each
// command message. A command turns up here only if the button's click really sent it.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::kWmCommand) gCommands.push_back(plat::LoWord(wp));
  return plat::DefWindowProc(w, m, wp, lp);
}

class Column : public ::testing::Test {
 protected:
  // Runs once for the suite, since a window class is registered by name and shared by all the
  // tests. The default texts are loaded because the tests compare button labels.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    UiText_LoadDefaults();
    plat::WindowClass cls;
    cls.name = "ButtonsTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    DesktopGeometry desktop;
    desktop.desktop = plat::Rect{0, 0, 1280, 1024};
    desktop.maximisedWidth = 1280;
    desktop.maximisedHeight = 1024;
    // The desktop size and the main window are in place before the button metrics are computed.
    // The tests take their expected rows from the resulting button height.
    App_SetDesktopGeometry(desktop);
    main = plat::CreateWindowEx(0, "ButtonsTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1280, 1000,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    App_ComputeButtonMetrics();
  }
  void TearDown() override {
    // The buttons go before the main window that holds them, and the session lets go of that
    // window last. The customisation and the status box flag outlive the windows, so they are
    // reset here for the next test.
    App_DestroyAllButtons();
    UiCustomisation_Settings() = UiCustomisationSettings{};
    App_EnableStatusBoxButton(1);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
  }
  // Measured in the main window's client area, so the frame and title bar do not shift the result.
  int Top(unsigned command) {
    plat::Rect r;
    plat::GetWindowRect(App_GetButton(command), &r);
    plat::Point p{r.left, r.top};
    plat::ScreenToClient(main, &p);
    return p.y;
  }
  // The offset is added before the cut to whole pixels. With a height of 24, row 1.4 gives 33.6
  // and so 33; rounding instead would put the expected row one pixel off.
  int Row(float row, float offset = 0) { return static_cast<int>(static_cast<float>(App_GetButtonHeight()) * row + offset); }
  plat::Window* main = nullptr;
};

TEST_F(Column, FixedButtonsCarryTheirCommandsInTheirRows) {
  App_CreateButtonColumn(main);
  struct Case {
    unsigned command;
    float row;
    const char* label;
  };
  // Rows count in button heights: steps of 1.5 down to Status Box, a wider gap of 2.6 before Live
  // Video, then steps of 1.4.
  const Case cases[] = {{kButtonUndoRedo, 1.4f, "Undo/Redo"},       {kButtonMagnify, 2.9f, "Magnify"},
                        {kButtonStatusBox, 4.4f, "Status Box"},     {kButtonLiveVideo, 7.0f, "Live Video"},
                        {kButtonMeasure, 8.4f, "Measure"},          {kButtonMotionControl, 9.8f, "Motion Control"},
                        {kButtonProgramToolbox, 11.2f, "Program Toolbox"}, {kButtonIllumination, 12.6f, "Illumination"}};
  for (const Case& c : cases) {
    plat::Window* b = App_GetButton(c.command);
    ASSERT_NE(b, nullptr) << c.label;
    EXPECT_EQ(plat::GetDlgCtrlId(b), static_cast<int>(c.command));
    EXPECT_EQ(plat::test::Text(b), c.label);
    EXPECT_EQ(Top(c.command), Row(c.row)) << c.label;
    // Emptied before each click, so the comparison with a single id also catches a command sent
    // twice.
    gCommands.clear();
    plat::test::Click(b);
    plat::test::Pump();
    EXPECT_EQ(gCommands, std::vector<unsigned>{c.command}) << c.label;
  }
  // This button is optional and was not chosen, so it has no window.
  EXPECT_EQ(App_GetButton(kButtonIoMonitoring), nullptr);
  EXPECT_GT(App_GetButtonColumnLeft(), 1000);
}

TEST_F(Column, OptionalButtonsFollowWithoutGapsAndIoMonitoringComesLast) {
  UiCustomisation_Settings().chosenButtons = {kButtonIoMonitoring};
  App_CreateButtonColumn(main);
  // The first optional row is one step of 1.4 below Illumination at 12.6. With three buttons ahead
  // of it, IO Monitoring moves to 14.0 + 3 × 1.4 = 18.2.
  EXPECT_EQ(Top(kButtonIoMonitoring), Row(14.0f));
  EXPECT_EQ(plat::test::Text(App_GetButton(kButtonIoMonitoring)), "IO Monitoring/Conditions: Off");

  UiCustomisation_Settings().chosenButtons = {kButtonQuickSave, kButtonSettingsToolbox, kButtonOpenAllDataGroups,
                                              kButtonIoMonitoring};
  App_CreateOptionalButtons();
  EXPECT_EQ(Top(kButtonQuickSave), Row(14.0f));
  EXPECT_EQ(Top(kButtonSettingsToolbox), Row(15.4f));
  EXPECT_EQ(Top(kButtonOpenAllDataGroups), Row(16.8f));
  EXPECT_EQ(Top(kButtonIoMonitoring), Row(18.2f));
  // No data group exists: the button is disabled.
  EXPECT_FALSE(plat::test::IsEnabled(App_GetButton(kButtonOpenAllDataGroups)));
  // The test supplies the number of data groups through this query. It is cleared again at the end
  // of the test because TearDown does not do so.
  App_SetDataGroupCountQuery([] { return 2; });
  App_EnableOpenAllDataGroupsButton(1);
  App_CreateOptionalButtons();
  EXPECT_TRUE(plat::test::IsEnabled(App_GetButton(kButtonOpenAllDataGroups)));
  App_SetDataGroupCountQuery(nullptr);
}

TEST_F(Column, DisabledButtonsStayDisabledAcrossARebuild) {
  App_CreateButtonColumn(main);
  App_EnableStatusBoxButton(0);
  App_DisableIlluminationButton();
  App_RebuildButtonColumn(main);
  EXPECT_FALSE(plat::test::IsEnabled(App_GetButton(kButtonStatusBox)));
  EXPECT_FALSE(plat::test::IsEnabled(App_GetButton(kButtonIllumination)));
  // A button that nobody disabled shows that the rebuild does not simply disable the whole column.
  EXPECT_TRUE(plat::test::IsEnabled(App_GetButton(kButtonMeasure)));
  // Takes effect on the existing button at once, without another rebuild.
  App_EnableStatusBoxButton(1);
  EXPECT_TRUE(plat::test::IsEnabled(App_GetButton(kButtonStatusBox)));
}

TEST_F(Column, AtTheBottomTheColumnRises21ButtonHeightsAboveTheStrip) {
  // The strip has to be laid out first, because its top edge is what the expected offset is
  // computed from.
  StatusBox_Layout();
  UiCustomisation_Settings().buttonColumnPosition = kButtonColumnBottom;
  App_CreateButtonColumn(main);
  // With a height of 24 and a strip top of 900, the offset is 900 - 504 = 396. Undo/Redo then lies
  // at 429 and Illumination at 698.
  float offset = static_cast<float>(StatusBox_GetArea().top - 21 * App_GetButtonHeight());
  EXPECT_EQ(Top(kButtonUndoRedo), Row(1.4f, offset));
  EXPECT_EQ(Top(kButtonIllumination), Row(12.6f, offset));
}

}  // namespace
}  // namespace app
