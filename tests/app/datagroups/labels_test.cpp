// Result labels of program steps and measurement-toolbox buttons.
#include "datagroups/labels.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(StepLabel, ComposedInOrderAndTrimmed) {
  StepLabelSettings s;
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, " Width ", 12, 1, 0), " Width ");  // not customised: the name as it is
  s.customize = 1;
  s.includeStepNumber = 1;
  s.appendIteration = 1;
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 1, 0), "12: Width It.#1");
  s.appendPoint = 1;
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 2, 0), "12: Width It.#2");  // no series: no point
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 2, 3), "12: Width It.#2 Pt.#3");
  StepLabelSettings numberOnly;
  numberOnly.customize = numberOnly.customizeText = numberOnly.includeStepNumber = 1;
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(numberOnly, "Width", 7, 1, 0), "7:");
  // Bounded whatever the name.
  EXPECT_LE(DataPack_ComposeStepLabelFrom(s, std::string(600, 'n'), 12, 1, 1).size(), 255u);
}

TEST(ToolboxLabel, PartsInTheOrderSwitchedOn) {
  ToolboxLabelSettings s;
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"50% Button"), u"50% Button");
  s.customize = 1;
  s.userLabelOn = 1;
  s.userLabel = u"Hole";
  s.buttonLabelOn = 1;
  s.order = {4, 1, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1"), u"B1 Hole");
  s.userLabel.clear();  // an empty first part leaves no leading blank
  s.order = {1, 4, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1"), u"B1");
  DataPack_RemoveToolboxLabelPart(s, 1);
  EXPECT_EQ(s.order, (std::array<int, 4>{4, 0, 0, 0}));
  s.userLabel = std::u16string(100, u'x');
  s.order = {1, 4, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1").size(), 79u);
}

}  // namespace
}  // namespace app

#include "datagroups/ids.h"
#include "platform/controls.h"
#include "platform/testdriver.h"

namespace app {
namespace {

TEST(StepLabelDialog, PreviewFollowsTheChoicesAndOkStoresThem) {
  plat::InitWindowing();
  plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  StepLabelSettings settings;
  std::string preview;
  plat::test::OnDialog("Configure Label for Data Group", [&](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(d, kLabelStepNumber)));
    plat::test::Click(plat::test::Control(d, kLabelCustomize));
    plat::test::Click(plat::test::Control(d, kLabelStepNumber));
    plat::test::Click(plat::test::Control(d, kLabelIteration));
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(d, kLabelText)));
    plat::test::Type(plat::test::Control(d, kLabelNumericalNumber), "35");  // clamped at once
    EXPECT_EQ(plat::test::Text(plat::test::Control(d, kLabelNumericalNumber)), "20");
    preview = plat::test::Text(plat::test::Control(d, kLabelPreview));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataPack_ShowConfigureLabelDialog(nullptr, settings, "Width", 12), 1);
  EXPECT_EQ(preview, "12: Width It.#1");
  EXPECT_EQ(settings.customize, 1);
  EXPECT_EQ(settings.includeStepNumber, 1);
  EXPECT_EQ(settings.numericalVariableNumber, 20);
  EXPECT_EQ(settings.text, "Width");  // custom text off: the step's name

  plat::test::OnDialog("Configure Label for Data Group", [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLabelIteration));
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(DataPack_ShowConfigureLabelDialog(nullptr, settings, "Width", 12), 0);
  EXPECT_EQ(settings.appendIteration, 1);
  plat::test::Pump();
  plat::test::DisableResponder();
}

}  // namespace
}  // namespace app
