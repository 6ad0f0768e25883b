// The whole way a user takes, in this process: a drawing of LINEs, a
// CIRCLE, an ARC and a SPLINE read on a still image, "CAD Auto Pass/Fail
// Settings", its "Entities" button, "Add an Entity", a click 2 pixels from
// the first LINE and a second above it with the test driver's mouse on the
// main window, OK; the ".EBA" file beside the drawing, read by the
// independent reader of scripts/eba_fixtures.py, holds that LINE selected
// with its tolerances; reopened, "Remove this Entity" then Cancel asks the
// unsaved-changes question and Yes brings the LINE back.

#include "apf/entity_modes.h"
#include "entity_setup_fixture.h"
#include "support/eba_reader.h"

namespace app::apftest {
namespace {

class EntitySetupFlow : public EntitySetupTest {
 protected:
  void UserClick(double x, double y, const std::function<bool()>& handled, const char* what) {
    plat::test::Mouse(main, plat::kWmLButtonDown, int(x), int(kSize - 1 - y));
    plat::test::Mouse(main, plat::kWmLButtonUp, int(x), int(kSize - 1 - y));
    plat::test::WaitFor(handled, plat::test::kMinimumWaitMs, what);
  }
  // The settings dialog, then the setup from its "Entities" button.
  void ThroughSettings(std::function<void(plat::Window*)> setup) {
    plat::test::OnDialog(kApfSettingsDialog, [](plat::Window* settings) {
      Press(settings, kApfEntities);
      Press(settings, kApfCancel);
    });
    plat::test::OnDialog(kEsSetupDialog, std::move(setup));
    APF_ShowSettingsDialog(main);
  }
};

TEST_F(EntitySetupFlow, AnEntityAddedWithTheMouseIsSavedAndCancelGuardsItsRemoval) {
  ThroughSettings([&](plat::Window* d) {
    EXPECT_TRUE(plat::IsWindowEnabled(main)) << "the image takes the mouse while the setup is open";
    EXPECT_EQ(Text(d, kEsCount), "0");
    Press(d, kEsAdd);
    UserClick(60, 22, [] { return Data()->selectedCount == 1; }, "the first click");
    UserClick(60, 30, [] { return APF_IsAddEntityModeActive() == 0; }, "the second click");
    EXPECT_EQ(Text(d, kEsCount), "1");
    EXPECT_EQ(Text(d, kEsType), "LINE");
    EXPECT_TRUE(Enabled(d, kEsOk)) << "the controls are back";
    Press(d, kEsOk);
  });
  ASSERT_TRUE(fs::exists(ebaPath));
  const std::string parsed = qntest::ParsedEba(ebaPath, "3 1 0 0 0 1 1 0 0");
  EXPECT_NE(parsed.find("selectedCount 1\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("line 0 {'selected': 1, 'selectionOrder': 0, 'positiveTolerance': 0.03, "
                        "'negativeTolerance': 0.03,"),
            std::string::npos)
      << parsed;
  EXPECT_NE(parsed.find("line 1 {'selected': 0,"), std::string::npos) << parsed;

  ThroughSettings([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kEsType), "LINE");
    Press(d, kEsRemove);
    EXPECT_EQ(Text(d, kEsCount), "0");
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kEsCancel);
  });
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to cancel?");
  EXPECT_EQ(Data()->selectedCount, 1);
  EXPECT_EQ(Rec(kApfLine, 0).selected, 1);
}

}  // namespace
}  // namespace app::apftest
