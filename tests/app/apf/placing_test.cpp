// Placing control sections with the mouse, through the main window's own
// procedure: two clicks (snapped location, then the side of the drawing's
// normal), "No Snap", Escape and the other early ends, Multi-Select's
// "Stop Adding Control Sections", "Set" with its undo, live video, and OK
// writing the ".APF" file beside the drawing.
#include <cmath>
#include <fstream>
#include <sstream>

#include "acquisition/acquisition.h"
#include "apf/cs_placing.h"
#include "setup_fixture.h"

namespace app::apftest {
namespace {

class Placing : public SetupTest {};

float Orientation(int i) { return APF_GetSetupControlSections()->orientation[i]; }
NXR_POINT_2Df Location(int i) { return APF_GetSetupControlSections()->location[i]; }

TEST_F(Placing, TwoClicksSnapToTheLineTurnToTheSecondClicksSideAndOkSavesThem) {
  const int result = RunSetup([&](plat::Window* d) {
    Press(d, kCsAdd);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 1);
    EXPECT_FALSE(Enabled(d, kCsAdd)) << "without Multi-Select the Add button waits";
    EXPECT_FALSE(Enabled(d, kCsOk));
    EXPECT_EQ(Text(d, kCsCount), "1");
    // The preview follows the mouse, snapped.
    Move(50, 97);
    EXPECT_NEAR(Location(0).x, 50, 1e-4);
    EXPECT_NEAR(Location(0).y, 100, 1e-4);
    Click(60, 103);
    EXPECT_EQ(APF_GetAddControlSectionClickCount(), 1);
    EXPECT_NEAR(Location(0).x, 60, 1e-4);
    EXPECT_NEAR(Location(0).y, 100, 1e-4);
    EXPECT_NEAR(Orientation(0), 270, 1e-3) << "the line's normal";
    Move(62, 130);
    EXPECT_NEAR(Orientation(0), 90, 1e-3);
    Click(62, 130);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 0);
    EXPECT_NEAR(Orientation(0), 90, 1e-3) << "a click above the line turns the normal round";
    EXPECT_EQ(Text(d, kCsX), "60");
    EXPECT_EQ(Text(d, kCsY), "100");
    EXPECT_TRUE(Enabled(d, kCsOk));
    // A second one clicked below keeps the normal.
    Press(d, kCsAdd);
    Click(120, 96);
    Click(121, 80);
    EXPECT_NEAR(Location(1).x, 120, 1e-4);
    EXPECT_NEAR(Orientation(1), 270, 1e-3);
    Press(d, kCsOk);
  });
  EXPECT_EQ(result, 1);
  const ControlSectionSet* placed = APF_GetControlSections();
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(placed->count, 2);
  EXPECT_NEAR(placed->orientation[0], 90, 1e-3);
  EXPECT_NEAR(placed->location[1].x, 120, 1e-4);
  EXPECT_EQ(APF_GetSetupControlSections(), nullptr);
  EXPECT_EQ(APF_IsControlSectionSetupActive(), 0);
  EXPECT_EQ(APF_IsSetupClosing(), 1);
  // The file beside the drawing holds both; read back, they are the same.
  const fs::path apf = root / "part.APF";
  ASSERT_TRUE(fs::exists(apf));
  ASSERT_EQ(APF_ReadApfFile(nullptr, Utf8ToUtf16(apf.string()).c_str()), 1);
  ASSERT_EQ(APF_GetControlSections()->count, 2);
  EXPECT_NEAR(APF_GetControlSections()->orientation[1], 270, 1e-3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Placing, WithoutSnapTheFirstClickPlacesExactlyAndTheSecondGivesTheDirection) {
  APFSettings s = APF_GetSettings();
  s.snapMode = 0;
  APF_SetSettings(s);
  RunSetup([&](plat::Window* d) {
    Press(d, kCsAdd);
    Click(60, 103);
    EXPECT_NEAR(Location(0).y, 103, 1e-4);
    EXPECT_NEAR(Orientation(0), 0, 1e-6);
    Click(70, 113);
    EXPECT_NEAR(Orientation(0), 45, 1e-3);
    Press(d, kCsOk);
  });
}

TEST_F(Placing, EarlyEndsRemoveTheNewSectionAndMultiSelectKeepsAddingUntilStopped) {
  APFSettings s = APF_GetSettings();
  s.createMultipleSections = 1;
  APF_SetSettings(s);
  RunSetup([&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Item(d, kCsMultiSelect)));
    Press(d, kCsAdd);
    EXPECT_EQ(Text(d, kCsAdd), "Stop Adding Control Sections");
    EXPECT_TRUE(Enabled(d, kCsAdd));
    Key();  // Escape on the main window
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 0);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 0);
    EXPECT_EQ(Text(d, kCsAdd), "Add a Control Section");
    EXPECT_EQ(Text(d, kCsNumber), "- - -");

    // Two sections and a third started at once; the button stops it.
    Press(d, kCsAdd);
    Click(40, 101), Click(40, 120);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 1) << "Multi-Select starts the next one";
    Click(80, 101), Click(80, 120);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 3);
    Press(d, kCsAdd);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 0);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2);
    EXPECT_EQ(Text(d, kCsAdd), "Add a Control Section");

    // A click outside the image and a command end it the same way.
    Press(d, kCsAdd);
    Send(plat::kWmLButtonDown, plat::PackPoint(600, 100), plat::kMkLButton);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2);
    Press(d, kCsAdd);
    Click(120, 101);
    Send(plat::kWmCommand, 0, 40000);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 0);
    plat::test::Answer("messagebox", plat::kIdYes);  // the unsaved changes
    Press(d, kCsCancel);
  });
  EXPECT_EQ(APF_GetControlSections()->count, 0) << "Cancel kept the drawing's sets";
  EXPECT_EQ(APF_GetSettings().createMultipleSections, 1);
}

TEST_F(Placing, SetReplacesTheCurrentSectionAndEscapeGivesItsPlaceBack) {
  Install({{60, 100, 90}, {120, 100, 90}});
  APF_SetSetupCurrentSection(1);
  RunSetup([&](plat::Window* d) {
    Press(d, kCsSet);
    EXPECT_EQ(APF_IsReplacingControlSection(), 1);
    EXPECT_FALSE(Enabled(d, kCsAdd));
    Move(150, 102);
    EXPECT_NEAR(Location(1).x, 150, 1e-4);
    Key();
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2) << "a re-placed section stays";
    EXPECT_NEAR(Location(1).x, 120, 1e-4);
    EXPECT_NEAR(Orientation(1), 90, 1e-4);
    // Completed, it takes the new place.
    Press(d, kCsSet);
    Click(150, 102), Click(150, 90);
    EXPECT_NEAR(Location(1).x, 150, 1e-4);
    EXPECT_NEAR(Orientation(1), 270, 1e-3);
    EXPECT_EQ(APF_IsReplacingControlSection(), 1) << "until the next Add";
    Press(d, kCsOk);
  });
  EXPECT_NEAR(APF_GetControlSections()->location[1].x, 150, 1e-4);
  EXPECT_NEAR(APF_GetControlSections()->location[0].x, 60, 1e-4);
}

TEST_F(Placing, AClickWhileLiveVideoRunsOnlyStopsIt) {
  RunSetup([&](plat::Window* d) {
    Press(d, kCsAdd);
    Session_SetLiveVideoOn(true);
    Click(60, 103);
    EXPECT_FALSE(Session_IsLiveVideoOn());
    EXPECT_EQ(APF_GetAddControlSectionClickCount(), 0);
    EXPECT_EQ(APF_IsAddControlSectionModeActive(), 1);
    // Without the add mode the guard lets the click go on.
    Key();
    Session_SetLiveVideoOn(true);
    EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(plat::kWmLButtonDown, 0), 0);
    Press(d, kCsOk);
  });
}

}  // namespace
}  // namespace app::apftest
