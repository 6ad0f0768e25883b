// Result labels of program steps and measurement-toolbox buttons.
#include "datagroups/labels.h"

#include <gtest/gtest.h>

#include "toolwindows/measurement_toolbox.h"
#include "variables/variables.h"

namespace app {
namespace {

TEST(StepLabel, ComposedInOrderAndTrimmed) {
  StepLabelSettings s;
  // Without customising, the name passes through untouched, and even its outer blanks are kept.
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, " Width ", 12, 1, 0), " Width ");  // not customised: the name as it is
  s.customize = 1;
  s.includeStepNumber = 1;
  s.appendIteration = 1;
  // The step number goes in front with a colon, the iteration behind the name.
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 1, 0), "12: Width It.#1");
  s.appendPoint = 1;
  // The last argument is the point number, and 0 means there is none, so the point part is left
  // out although it is switched on.
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 2, 0), "12: Width It.#2");  // no series: no point
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(s, "Width", 12, 2, 3), "12: Width It.#2 Pt.#3");
  StepLabelSettings numberOnly;
  numberOnly.customize = numberOnly.customizeText = numberOnly.includeStepNumber = 1;
  // Custom text is switched on but none was set, so the step's name drops out and only the number
  // is left, without a blank after the colon.
  EXPECT_EQ(DataPack_ComposeStepLabelFrom(numberOnly, "Width", 7, 1, 0), "7:");
  // Bounded whatever the name.
  EXPECT_LE(DataPack_ComposeStepLabelFrom(s, std::string(600, 'n'), 12, 1, 1).size(), 255u);
}

TEST(ToolboxLabel, PartsInTheOrderSwitchedOn) {
  ToolboxLabelSettings s;
  // The caption comes back unchanged when customising is off; its percent sign is plain text and
  // not a format.
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"50% Button"), u"50% Button");
  s.customize = 1;
  s.userLabelOn = 1;
  s.userLabel = u"Hole";
  s.buttonLabelOn = 1;
  // The order array holds part numbers, 1 for the user label and 4 for the button label, with 0
  // for an unused place. The button therefore comes first, although its switch was set last.
  s.order = {4, 1, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1"), u"B1 Hole");
  s.userLabel.clear();  // an empty first part leaves no leading blank
  s.order = {1, 4, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1"), u"B1");
  // Removing part 1 closes the gap: 4 moves to the front and the freed place becomes 0.
  DataPack_RemoveToolboxLabelPart(s, 1);
  EXPECT_EQ(s.order, (std::array<int, 4>{4, 0, 0, 0}));
  s.userLabel = std::u16string(100, u'x');
  s.order = {1, 4, 0, 0};
  // The user label's 100 characters, a blank and "B1" would make 103, and the whole label is cut
  // to 79.
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u"B1").size(), 79u);
}

TEST(ToolboxLabel, ANumericalVariableShowsAsItsNumberBeforeTheText) {
  Variables_SetNumericalVariable(2, 7.9f);  // an integer variable: truncated
  ToolboxLabelSettings s;
  s.customize = s.numericalVariableOn = s.userLabelOn = 1;
  s.numericalVariableNumber = 2;
  s.userLabel = u"Slot %d";  // copied as it stands
  // Part 3 is the numerical variable, here number 2 as set above, and it is placed ahead of the
  // user label.
  s.order = {3, 1, 0, 0};
  EXPECT_EQ(DataPack_ComposeToolboxLabelFrom(s, u""), u"7 Slot %d");
}

// The label of a measured result comes from the active button.
TEST(ToolboxLabel, MeasuredResultsTakeTheActiveButtonsLabel) {
  // The buttons are shared state, so they are cleared before the test and again after it.
  MeasurementToolbox_ClearAllButtons();
  EXPECT_EQ(MeasurementToolbox_ComposeActiveLabel(), u"");
  ToolboxLabelSettings parts;
  parts.customize = parts.buttonLabelOn = parts.userLabelOn = 1;
  parts.userLabel = u"L1";
  parts.order = {4, 1, 0, 0};
  // Storing settings also makes the button active. The index given here counts from 0 while the
  // active button counts from 1, so 3 becomes 4.
  MeasurementToolbox_StoreCurrentSettings(3, u"100% Gap", parts);
  EXPECT_EQ(MeasurementToolbox_GetActiveButton(), 4);
  EXPECT_EQ(MeasurementToolbox_ComposeActiveLabel(), u"100% Gap L1");
  // No settings were stored for this number, and the label is then empty instead of keeping the
  // previous button's text.
  MeasurementToolbox_SetActiveButton(10349);
  EXPECT_EQ(MeasurementToolbox_ComposeActiveLabel(), u"");
  MeasurementToolbox_ClearAllButtons();
}

}  // namespace
}  // namespace app

#include "datagroups/ids.h"
#include "platform/controls.h"
#include "platform/testdriver.h"

#include <vector>

namespace app {
namespace {

TEST(StepLabelDialog, PreviewFollowsTheChoicesAndOkStoresThem) {
  plat::InitWindowing();
  // Any message the responder reports is turned into a test failure.
  plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  StepLabelSettings settings;
  std::string preview;
  // The handler is registered before the dialog is shown, because the call that shows it returns
  // only after the handler has clicked OK or Cancel.
  plat::test::OnDialog("Configure Label for Data Group", [&](plat::Window* d) {
    // The parts cannot be chosen until customising is switched on.
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(d, kLabelStepNumber)));
    plat::test::Click(plat::test::Control(d, kLabelCustomize));
    plat::test::Click(plat::test::Control(d, kLabelStepNumber));
    plat::test::Click(plat::test::Control(d, kLabelIteration));
    // The custom text was not switched on, so its field stays disabled even though customising is
    // on.
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(d, kLabelText)));
    plat::test::Type(plat::test::Control(d, kLabelNumericalNumber), "35");  // clamped at once
    EXPECT_EQ(plat::test::Text(plat::test::Control(d, kLabelNumericalNumber)), "20");
    // The preview has to be read while the dialog is still open, so it is copied out for the check
    // below.
    preview = plat::test::Text(plat::test::Control(d, kLabelPreview));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataPack_ShowConfigureLabelDialog(nullptr, settings, "Width", 12), 1);
  EXPECT_EQ(preview, "12: Width It.#1");
  EXPECT_EQ(settings.customize, 1);
  EXPECT_EQ(settings.includeStepNumber, 1);
  // The corrected number is stored too, although the numerical variable was never switched on as a
  // part.
  EXPECT_EQ(settings.numericalVariableNumber, 20);
  EXPECT_EQ(settings.text, "Width");  // custom text off: the step's name

  plat::test::OnDialog("Configure Label for Data Group", [](plat::Window* d) {
    // The dialog opens with the stored settings, so this click switches the iteration off. Cancel
    // must discard that, which is why appendIteration is still 1 afterwards.
    plat::test::Click(plat::test::Control(d, kLabelIteration));
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(DataPack_ShowConfigureLabelDialog(nullptr, settings, "Width", 12), 0);
  EXPECT_EQ(settings.appendIteration, 1);
  plat::test::Pump();
  plat::test::DisableResponder();
}

// The toolbox label dialog keeps the parts in the order they were switched
// on and previews the parts without values by name.
TEST(ToolboxLabelDialog, OrderFollowsTheSwitchesAndOkStoresIt) {
  namespace t = plat::test;
  plat::InitWindowing();
  t::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  ToolboxLabelSettings settings;
  std::vector<std::string> previews;
  t::OnDialog("Customize Label Sent to the Data Group", [&](plat::Window* d) {
    EXPECT_FALSE(t::IsEnabled(t::Control(d, kTbxLabelNumerical)));
    t::Click(t::Control(d, kTbxLabelCustomize));
    // The order after each click is 3, then 3 1. Switching the variable off leaves 1, switching it
    // on again gives 1 3, and the button label makes it 1 3 4.
    t::Click(t::Control(d, kTbxLabelNumerical));
    t::Click(t::Control(d, kTbxLabelUser));
    previews.push_back(t::Text(t::Control(d, kTbxLabelPreview)));
    t::Click(t::Control(d, kTbxLabelNumerical));  // off and on again: last
    t::Click(t::Control(d, kTbxLabelNumerical));
    // The outer blanks are typed on purpose: both the preview and the stored label show "Hole"
    // without them.
    t::Type(t::Control(d, kTbxLabelUserText), "  Hole ");
    t::Click(t::Control(d, kTbxLabelButton));
    previews.push_back(t::Text(t::Control(d, kTbxLabelPreview)));
    t::Click(t::Control(d, plat::kIdOk));
  });
  // The button caption is empty here, so the preview shows a bracketed name in its place. The
  // second run passes "Gap" and shows that text.
  EXPECT_EQ(DataPack_ShowToolboxLabelDialog(nullptr, settings, u""), 1);
  EXPECT_EQ(previews, (std::vector<std::string>{"[NUM. VAR#1] [User-Defined Label]", "Hole [NUM. VAR#1] [BUTTON LABEL]"}));
  EXPECT_EQ(settings.order, (std::array<int, 4>{1, 3, 4, 0}));
  EXPECT_EQ(settings.userLabel, u"Hole");

  // Reset goes back to what the dialog opened with; Cancel keeps it all.
  std::string reset;
  t::OnDialog("Customize Label Sent to the Data Group", [&](plat::Window* d) {
    // Switching the user label off takes it out of the order, so Reset has to bring back its first
    // place as well as its switch.
    t::Click(t::Control(d, kTbxLabelUser));
    t::Click(t::Control(d, kDpDialogReset));
    reset = t::Text(t::Control(d, kTbxLabelPreview));
    // A change made after the Reset gives Cancel something to discard; customize must still be 1
    // at the end.
    t::Click(t::Control(d, kTbxLabelCustomize));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(DataPack_ShowToolboxLabelDialog(nullptr, settings, u"Gap"), 0);
  EXPECT_EQ(reset, "Hole [NUM. VAR#1] Gap");
  EXPECT_EQ(settings.customize, 1);
  EXPECT_EQ(settings.order, (std::array<int, 4>{1, 3, 4, 0}));
  t::Pump();
  t::DisableResponder();
}

}  // namespace
}  // namespace app
