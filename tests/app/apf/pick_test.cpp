// The pick mode ("Select") through the main window's own procedure: the
// hover within the snap radius or one pixel, a click making the hovered
// section current, a click away or a key ending the mode with nothing
// else done, and the mirrored overlay.
#include "apf/cs_pick.h"
#include "setup_fixture.h"

namespace app::apftest {
namespace {

// Two upright sections: segments x = 60 and x = 120, y 95 to 105.
class Pick : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    Install({{60, 100, 90}, {120, 100, 90}});
  }
  static int Hover(int* same = nullptr) {
    int index = -1;
    const int s = APF_GetControlSectionPickHover(&index);
    if (same) *same = s;
    return index;
  }
};

TEST_F(Pick, AHoverWithinTheSnapRadiusIsHighlightedAndAClickMakesItCurrent) {
  RunSetup([&](plat::Window* d) {
    Press(d, kCsSelect);
    EXPECT_EQ(APF_IsControlSectionPickActive(), 1);
    for (int id : {kCsOk, kCsCancel, kCsSelect, kCsAdd, kCsX, kCsAlign}) EXPECT_FALSE(Enabled(d, id)) << id;
    int same = 0;
    Move(126, 100);  // 6 pixels off with radius 5
    EXPECT_EQ(Hover(&same), 0);
    EXPECT_EQ(same, 1);
    Move(125, 103);
    EXPECT_EQ(Hover(&same), 1);
    EXPECT_EQ(same, 0);
    Click(125, 103);
    EXPECT_EQ(APF_IsControlSectionPickActive(), 0);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 1);
    EXPECT_EQ(Text(d, kCsNumber), "2");
    EXPECT_EQ(Text(d, kCsX), "120");
    EXPECT_TRUE(Enabled(d, kCsOk));
    Press(d, kCsCancel);
  });
  EXPECT_TRUE(Boxes().empty()) << "picking changes nothing to save";
}

TEST_F(Pick, WithoutSnapTheCursorMustLieWithinOnePixel) {
  APFSettings s = APF_GetSettings();
  s.snapMode = 0;
  APF_SetSettings(s);
  RunSetup([&](plat::Window* d) {
    Press(d, kCsSelect);
    int same = 0;
    Move(122, 100);
    EXPECT_EQ(Hover(&same), 0);
    EXPECT_EQ(same, 1);
    Move(121, 100);
    EXPECT_EQ(Hover(&same), 1);
    EXPECT_EQ(same, 0);
    Key();
    Press(d, kCsCancel);
  });
}

TEST_F(Pick, AClickAwayOrAKeyEndsTheModeAndChangesNothing) {
  RunSetup([&](plat::Window* d) {
    Press(d, kCsSelect);
    Move(122, 100);
    Move(90, 160);  // away again: the hover goes back to the current one
    Click(90, 160);
    EXPECT_EQ(APF_IsControlSectionPickActive(), 0);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 0);
    EXPECT_TRUE(Enabled(d, kCsOk));

    Press(d, kCsSelect);
    Move(122, 100);
    Key();
    EXPECT_EQ(APF_IsControlSectionPickActive(), 0);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 0) << "the key only ended the mode";
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2);

    // A click on the section that is already current re-selects nothing.
    Press(d, kCsSelect);
    Move(61, 100);
    int same = 0;
    EXPECT_EQ(Hover(&same), 0);
    EXPECT_EQ(same, 1);
    Click(61, 100);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 0);
    Press(d, kCsCancel);
  });
}

TEST_F(Pick, WithTheOverlayMirroredTheMirroredImageOfASectionIsPicked) {
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.mirror = 1;
  DXFOverlay_SetPlacement(placement);
  RunSetup([&](plat::Window* d) {
    Press(d, kCsSelect);
    // Section 1 at x = 120 shows at 2 * 100 - 120 = 80.
    Move(82, 100);
    int same = 0;
    EXPECT_EQ(Hover(&same), 1);
    EXPECT_EQ(same, 0);
    Click(82, 100);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 1);
    Press(d, kCsCancel);
  });
}

}  // namespace
}  // namespace app::apftest
