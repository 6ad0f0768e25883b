// Snap mode (the snapping and its dialog) and the user-interface
// customisation dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "buttons/ids.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/uitext.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "settings/ids.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"
#include "settingsdialogs/dialogs.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using plat::test::Click;
using plat::test::Control;

// Drives the snap and customisation dialogs through scripted handlers and checks what each button
// leaves in the settings, and runs the edge snapping on a small made-up image. A test registers
// its handler with OnDialog before it shows the dialog, because the handler does the clicking
// while the dialog is open; the checks after the show call then read the stored result. Snap mode,
// the customisation settings, the run state and silent mode outlive a test, so TearDown puts them
// back.
class SnapAndCustomisation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    UiText_LoadDefaults();
    // The snap dialog alone: the Measurement Toolbox, which follows a
    // confirmed snap mode into its file, is tested with the tool windows.
    SnapMode_SetConfirmedListener(nullptr);
  }
  void SetUp() override {
    // The process id and the test's name make the folder unique, so test programs running side by
    // side do not delete each other's files.
    root = fs::temp_directory_path() /
           ("qnsnapui_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(kSnapRadiusDefault);
    UiCustomisation_Settings() = UiCustomisationSettings{};
  }
  void TearDown() override {
    Session_SetRunState(kRunStopped);
    App_SetSilentMode(0);
    UiCustomisation_Settings() = UiCustomisationSettings{};
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(kSnapRadiusDefault);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
};

// A grey image with a bright square whose corner is the strongest edge
// near the picked point.
ImageBuffer* ImageWithAnEdge() {
  constexpr int kWidth = 200, kHeight = 120;
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kWidth, kHeight, &st);
  // Every byte starts at 20; pixels from column 103 and row 53 on become 230. Pixel (103, 53)
  // starts at byte 3 * (53 * 200 + 103) = 32109.
  std::vector<unsigned char> rgb(3 * kWidth * kHeight, 20);
  for (int y = 0; y < kHeight; ++y)  // bottom row first, y up
    for (int x = 0; x < kWidth; ++x)
      if (x >= 103 && y >= 53) std::fill_n(&rgb[3 * (y * kWidth + x)], 3, 230);
  NXR_SetImageData(image, rgb.data(), kWidth, kHeight);
  return image;
}

TEST_F(SnapAndCustomisation, SnappingLeavesThePointAloneWhenOffAndSetsTheRegionWhenOn) {
  ImageBuffer* image = ImageWithAnEdge();
  // The point lies a few pixels left of and below the square's corner at (103, 53), so both
  // borders pass through the search region.
  NXR_POINT_2Df point{100.7f, 50.2f};
  int status = 0;
  SnapMode_SnapToEdge(nullptr, image, &point);
  EXPECT_EQ(point.x, 100.7f);
  EXPECT_EQ(point.y, 50.2f);
  EXPECT_EQ(NXR_MeasurementIsStructurePresent(image, &status), 0);  // untouched

  SnapMode_SetEnabled(1);
  SnapMode_SnapToEdge(nullptr, image, &point);
  // The region reaches 6 pixels to either side of the point without its fraction: 100 - 6 = 94 and
  // 100 + 6 = 106 across, 50 - 6 = 44 and 50 + 6 = 56 upwards. Top is the larger number because y
  // grows upwards.
  ROI roi = NXR_MeasurementGetROI(image, &status);
  EXPECT_EQ(roi.left, 94);
  EXPECT_EQ(roi.top, 56);
  EXPECT_EQ(roi.right, 106);
  EXPECT_EQ(roi.bottom, 44);
  // The point moved onto the square's border, inside the search square.
  EXPECT_TRUE(point.x != 100.7f || point.y != 50.2f);
  EXPECT_GE(point.x, 94);
  EXPECT_LE(point.x, 106);
  EXPECT_GE(point.y, 44);
  EXPECT_LE(point.y, 56);
  EXPECT_TRUE(Boxes().empty());
  NXR_DestroyImageBuffer(image);
}

TEST_F(SnapAndCustomisation, SnapDialogSpinsWithinItsRangeAndResets) {
  SnapMode_SetEnabled(1);
  SnapMode_SetRadius(2);
  plat::test::OnDialog(kSnapModeDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::test::Text(d), "Settings : Snap mode");
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kSnapRadiusSpin)));
    // Three steps down from 2 would give -1, but the text stops at 1; thirty steps up from there
    // would give 31 and stop at 25.
    for (int i = 0; i < 3; ++i) plat::test::UpDown(Control(d, kSnapRadiusSpin), false);
    EXPECT_EQ(plat::test::Text(Control(d, kSnapRadius)), "1");
    for (int i = 0; i < 30; ++i) plat::test::UpDown(Control(d, kSnapRadiusSpin), true);
    EXPECT_EQ(plat::test::Text(Control(d, kSnapRadius)), "25");
    // Reset selects no snapping, which disables the radius; after OK the stored radius is 5, not
    // the 25 spun up before.
    Click(Control(d, kDialogReset));
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kSnapNone)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kSnapRadius)));
    Click(Control(d, plat::kIdOk));
  });
  SnapMode_ShowDialog(nullptr);
  EXPECT_EQ(SnapMode_IsEnabled(), 0);
  EXPECT_EQ(SnapMode_GetRadius(), 5);

  plat::test::OnDialog(kSnapModeDialog, [](plat::Window* d) {
    Click(Control(d, kSnapToEdge));
    // Cancel drops both changes, so the mode stays 0 and the radius 5.
    plat::test::UpDown(Control(d, kSnapRadiusSpin), true);
    Click(Control(d, plat::kIdCancel));
  });
  SnapMode_ShowDialog(nullptr);
  EXPECT_EQ(SnapMode_IsEnabled(), 0);
  EXPECT_EQ(SnapMode_GetRadius(), 5);
}

TEST_F(SnapAndCustomisation, TheStatusBoxSwitchIsRefusedWhileAProgramRunsButTheButtonsAreStored) {
  Session_SetRunState(kRunRunning);
  plat::test::OnDialog(kUiCustomisationDialog, [](plat::Window* d) {
    Click(Control(d, kUiMeasurementToolbox));
    Click(Control(d, kUiIoMonitoring));
    Click(Control(d, kUiBottom));
    Click(Control(d, kUiStatusBoxWindow));
    // Queued before the click on OK, since the refusal box opens during that click and needs an
    // answer.
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, plat::kIdOk));
    // The refusal leaves the dialog open, so Cancel has to end it. The refused OK has already
    // stored the buttons and the column position, and Cancel does not take them back.
    EXPECT_TRUE(plat::IsWindow(d));
    Click(Control(d, plat::kIdCancel));
  });
  UiCustomisation_ShowDialog(nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You cannot carry out this operation while a program is running.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  // A reference to the live settings, so the checks after the later dialogs see what those dialogs
  // stored.
  const UiCustomisationSettings& s = UiCustomisation_Settings();
  EXPECT_EQ(s.chosenButtons, (std::set<unsigned>{kButtonMeasurementToolbox, kButtonIoMonitoring}));
  EXPECT_EQ(s.buttonColumnPosition, kButtonColumnBottom);
  EXPECT_EQ(s.statusBoxPopOut, 0);

  // Cancel changes nothing; silent mode reaches the message-box service.
  plat::test::OnDialog(kUiCustomisationDialog, [](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kUiMeasurementToolbox)));
    Click(Control(d, kUiQuickSave));
    Click(Control(d, plat::kIdCancel));
  });
  UiCustomisation_ShowDialog(nullptr);
  EXPECT_EQ(s.chosenButtons.count(kButtonQuickSave), 0u);
  Session_SetRunState(kRunStopped);
  plat::test::OnDialog(kUiCustomisationDialog, [](plat::Window* d) {
    Click(Control(d, kUiSilentMode));
    Click(Control(d, plat::kIdOk));
  });
  UiCustomisation_ShowDialog(nullptr);
  EXPECT_EQ(App_IsSilentMode(), 1);
  EXPECT_EQ(s.silentMode, 1);
}

}  // namespace
}  // namespace app
