// The setup dialog itself: the current section brought into range at the
// opening, the view without sections, removing one and all, Cancel's
// question only after a section changed, "Hide All Control Sections" and
// "Multi-Select" on Cancel, the spinners' bounds, typed fields, and the
// settings dialog's value check and Reset.
#include "setup_fixture.h"

namespace app::apftest {
namespace {

// Runs the setup dialog and its settings dialog from scripts. A test installs sections, hands
// RunSetup a lambda that works the controls while the dialog is open, and checks the outcome once
// the call returns. Inside a script the APF_GetSetup... calls read the working copy that the
// controls edit; the drawing's own set, read with APF_GetControlSections, takes the edits at OK
// and stays as it was on Cancel. An answer for a message box has to be given before the press that
// raises it, and the script itself has to close the dialog.
class SetupDialog : public SetupTest {};

// Counts by caption, so a box with another caption, such as "ERROR!", is left out. The comparison
// adds 1 or 0.
int Questions(const std::vector<plat::ScriptedRequest>& boxes) {
  int n = 0;
  for (const auto& b : boxes) n += b.caption == "Confirm";
  return n;
}

TEST_F(SetupDialog, TheCurrentSectionIsBroughtIntoRangeAndNoSectionShowsDashes) {
  Install({{60, 100, 90}, {120, 100, 270}});
  // The index counts from 0, the dialog's number from 1. With two sections 7 is pulled down to 1,
  // so the dialog shows "2" and the second section's x, 120.
  APF_SetSetupCurrentSection(7);
  RunSetup([&](plat::Window* d) {
    EXPECT_EQ(plat::GetWindowText(d), "Setup the Control Sections and Tolerances");
    EXPECT_EQ(Text(d, kCsCount), "2");
    EXPECT_EQ(Text(d, kCsNumber), "2");
    EXPECT_EQ(Text(d, kCsX), "120");
    EXPECT_TRUE(Enabled(d, kCsSelect));
    EXPECT_EQ(APF_IsControlSectionSetupActive(), 1);
    EXPECT_EQ(APF_IsSetupClosing(), 0);
    Press(d, kCsCancel);
  });
  EXPECT_EQ(APF_GetSetupCurrentSection(), 1) << "kept for the next opening";
  EXPECT_EQ(Questions(Boxes()), 0) << "nothing changed";

  // The index kept from the first run is 1, which an empty set cannot hold; the check after this
  // run expects it back at 0.
  Install({});
  RunSetup([&](plat::Window* d) {
    for (int id : {kCsNumber, kCsX, kCsY, kCsPositive, kCsNegative, kCsOrientation})
      EXPECT_EQ(Text(d, id), "- - -") << id;
    for (int id : {kCsSelect, kCsSet, kCsX, kCsAlign, kCsNumberSpin}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kCsAdd));
    Press(d, kCsRemoveAll);  // asks nothing without sections
    Press(d, kCsCancel);
  });
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(APF_GetSetupCurrentSection(), 0);
}

TEST_F(SetupDialog, RemovingKeepsTheIndexInRangeAndRemoveAllAsksFirst) {
  Install({{40, 100, 90}, {80, 100, 90}, {120, 100, 90}});
  // Index 2 is the last of three. Removing it leaves two, so the index has to drop to 1, shown as
  // "2", and the fields have to reload with the section at x 80.
  APF_SetSetupCurrentSection(2);
  RunSetup([&](plat::Window* d) {
    Press(d, kCsRemove);
    EXPECT_EQ(Text(d, kCsCount), "2");
    EXPECT_EQ(Text(d, kCsNumber), "2") << "the new last one";
    EXPECT_EQ(Text(d, kCsX), "80");
    // No must leave both remaining sections in place; the same press answered with Yes then
    // empties the set and its mirrored twin together.
    plat::test::Answer("messagebox", plat::kIdNo);
    Press(d, kCsRemoveAll);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 2);
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kCsRemoveAll);
    EXPECT_EQ(APF_GetSetupControlSections()->count, 0);
    EXPECT_EQ(APF_GetSetupMirroredControlSections()->count, 0);
    EXPECT_EQ(Text(d, kCsCount), "0");
    // This answer is for the question Cancel asks, since sections have been removed by now.
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kCsCancel);
  });
  // The boxes stand in the order they were raised: remove all answered No, remove all answered
  // Yes, then Cancel's question at index 2.
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Are you sure that you want to remove all the control sections?");
  EXPECT_EQ(boxes[0].flags, plat::kMbYesNo | plat::kMbIconQuestion);
  EXPECT_EQ(boxes[2].text,
            "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to cancel?");
  EXPECT_EQ(APF_GetControlSections()->count, 3) << "Cancel threw the working copy away";

  // Removing the only section must leave the index at 0, not -1. OK then commits the empty set,
  // where Cancel above kept all three sections.
  Install({{40, 100, 90}});
  RunSetup([&](plat::Window* d) {
    Press(d, kCsRemove);
    EXPECT_EQ(APF_GetSetupCurrentSection(), 0);
    Press(d, kCsOk);
  });
  EXPECT_EQ(APF_GetControlSections()->count, 0);
}

TEST_F(SetupDialog, CancelAsksOnlyAfterASectionChangedAndNoKeepsTheDialog) {
  Install({{60, 100, 90}});
  RunSetup([&](plat::Window* d) {
    // Defaults belong to no placed section, so typing one does not count as a change and Cancel
    // closes without asking.
    plat::test::Type(Item(d, kCsDefPositive), "0.5");  // a default only
    Press(d, kCsCancel);
  });
  EXPECT_EQ(Questions(Boxes()), 0);

  bool stillOpen = false;
  RunSetup([&](plat::Window* d) {
    plat::test::Type(Item(d, kCsX), "70.5");
    EXPECT_NEAR(APF_GetSetupControlSections()->location[0].x, 70.5, 1e-4) << "read in the C locale";
    // At 90 degrees the section runs along y, so its end has the same x as its location and must
    // move from 60 to 70.5 with it.
    EXPECT_NEAR(APF_GetSetupControlSections()->positiveEnd[0].x, 70.5, 1e-4) << "its ends follow";
    plat::test::Answer("messagebox", plat::kIdNo);
    Press(d, kCsCancel);
    // Taken between the two presses of Cancel, because after the second one the dialog is gone.
    // Both the window and the active flag must have outlived the No.
    stillOpen = plat::IsWindow(d) && APF_IsControlSectionSetupActive() == 1;
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kCsCancel);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Questions(Boxes()), 2);
  EXPECT_NEAR(APF_GetControlSections()->location[0].x, 60, 1e-4);
}

TEST_F(SetupDialog, CancelUndoesHideAllButNotMultiSelect) {
  RunSetup([&](plat::Window* d) {
    Press(d, kCsHideAll);
    Press(d, kCsMultiSelect);
    // The setting changes while the dialog is still open, so Cancel has to put it back to the 0 it
    // had at the opening.
    EXPECT_EQ(APF_GetSettings().hideAllSections, 1);
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kCsCancel);
  });
  EXPECT_EQ(APF_GetSettings().hideAllSections, 0);
  EXPECT_EQ(APF_GetSettings().createMultipleSections, 1);
}

TEST_F(SetupDialog, SpinnersStopAtTheirBounds) {
  Install({{60, 100, 90}, {120, 100, 90}});
  APF_SetSetupCurrentSection(1);
  RunSetup([&](plat::Window* d) {
    // A row types a start value, spins one step and names the text expected. Values typed at a
    // bound must stay: 1 and 500 for the datum, 1 and 10 for the buffer. The row from 7 to 8 shows
    // that a step inside the range does move.
    struct Case {
      int check, edit, spin;
      const char* typed;
      bool up;
      const char* expected;
    } cases[] = {
        {kCsAlign, kCsAlignDatumEdit, kCsAlignDatumSpin, "500", true, "500"},
        {kCsAlign, kCsAlignDatumEdit, kCsAlignDatumSpin, "1", false, "1"},
        {kCsAlign, kCsAlignDatumEdit, kCsAlignDatumSpin, "7", true, "8"},
        {kCsBuffer, kCsBufferEdit, kCsBufferSpin, "10", true, "10"},
        {kCsBuffer, kCsBufferEdit, kCsBufferSpin, "1", false, "1"},
        {kCsDefAlign, kCsDefAlignDatumEdit, kCsDefAlignDatumSpin, "500", true, "500"},
        {kCsDefBuffer, kCsDefBufferEdit, kCsDefBufferSpin, "10", true, "10"},
        {kCsDefBuffer, kCsDefBufferEdit, kCsDefBufferSpin, "1", false, "1"},
        {kCsOutput, kCsGroupEdit, kCsGroupSpin, "1", false, "1"},
    };
    // The datum and buffer fields are enabled by their choices.
    Press(d, kCsAlign);
    Press(d, kCsPassFail);
    Press(d, kCsAlignDatum);
    Press(d, kCsBuffer);
    Press(d, kCsDefAlignDatum);
    Press(d, kCsDefBuffer);
    Press(d, kCsOutput);
    // The rows share one dialog, so what the last row for a field leaves there is what the checks
    // below find.
    for (const Case& c : cases) {
      ASSERT_TRUE(Enabled(d, c.edit)) << c.edit;
      plat::test::Type(Item(d, c.edit), c.typed);
      plat::test::UpDown(Item(d, c.spin), c.up);
      EXPECT_EQ(Text(d, c.edit), c.expected) << c.edit << " from " << c.typed;
    }
    // The buffer rows end on "1" in the field while the set holds 0: the dialog counts buffers
    // from 1, the set from 0. Index 1 is the section current since the opening.
    EXPECT_EQ(APF_GetSetupControlSections()->imageBufferNumber[1], 0);
    EXPECT_EQ(APF_GetSetupControlSections()->defaultImageBufferNumber, 0);
    // The section number: nothing beyond the last, back to the first.
    plat::test::UpDown(Item(d, kCsNumberSpin), true);
    EXPECT_EQ(Text(d, kCsNumber), "2");
    plat::test::UpDown(Item(d, kCsNumberSpin), false);
    EXPECT_EQ(Text(d, kCsNumber), "1");
    EXPECT_EQ(Text(d, kCsX), "60");
    plat::test::UpDown(Item(d, kCsNumberSpin), false);
    EXPECT_EQ(Text(d, kCsNumber), "1");
    // The section spun away from kept what its spinners wrote.
    EXPECT_EQ(APF_GetSetupControlSections()->alignDatum[1], 8);
    Press(d, kCsOk);
  });
  // The 8 is the typed 7 plus one step up. It has to survive both the change of section and the
  // commit by OK.
  EXPECT_EQ(APF_GetControlSections()->alignDatum[1], 8);
  EXPECT_EQ(APF_GetControlSections()->alignMode[1], 1);
}

TEST_F(SetupDialog, OkKeepsOrientationsWithin0To360) {
  Install({{60, 100, -90}, {120, 100, 450}});
  // OK alone brings the angles into range, with no field touched: -90 + 360 = 270 and 450 - 360 =
  // 90.
  RunSetup([&](plat::Window* d) { Press(d, kCsOk); });
  EXPECT_NEAR(APF_GetControlSections()->orientation[0], 270, 1e-3);
  EXPECT_NEAR(APF_GetControlSections()->orientation[1], 90, 1e-3);
  // The drawing's line runs from x 20 to 180, so its centre is at 100 and the location at 60
  // mirrors to 2 * 100 - 60 = 140.
  EXPECT_NEAR(APF_GetMirroredControlSections()->location[0].x, 140, 1e-3) << "mirrored about the drawing's centre";
}

TEST_F(SetupDialog, TheSettingsValueMustBeANumberAndResetRestoresTheDefaults) {
  // Rows with taken set must be committed with the given value. An empty field counts as 0, while
  // "-0" is refused like text.
  struct Case {
    const char* text;
    bool taken;
    float value;
  } cases[] = {{"abc", false, 0}, {"-0", false, 0}, {"0", true, 0}, {"", true, 0}, {"0.5", true, 0.5f},
               {"-12.25", true, -12.25f}};
  for (const Case& c : cases) {
    // Starting each round from the defaults keeps the value field disabled at the opening and lets
    // a refused row prove that nothing was committed.
    APF_SetSettings(APFSettings{});
    plat::test::OnDialog(kCsSettingsDialog, [&](plat::Window* d) {
      EXPECT_EQ(plat::GetWindowText(d), "Setup Control Sections - Settings");
      EXPECT_FALSE(Enabled(d, kCssValue));
      // Enables the value field, so it has to come before the typing.
      Press(d, kCssSendUndefined);
      plat::test::Type(Item(d, kCssValue), c.text);
      // A refused value raises the error box and leaves the dialog open, so that script has to end
      // with Cancel, and the call returns 0 instead of 1.
      if (!c.taken) plat::test::Answer("messagebox", plat::kIdOk);
      Press(d, kCssOk);
      if (!c.taken) {
        EXPECT_TRUE(plat::IsWindow(d)) << c.text;
        Press(d, kCssCancel);
      }
    });
    EXPECT_EQ(APF_ShowControlSectionSettingsDialog(main), c.taken ? 1 : 0) << c.text;
    if (c.taken) {
      // Compared exactly, which works because 0.5 and -12.25 have exact binary forms.
      EXPECT_EQ(APF_GetSettings().undefinedSectionValue, c.value) << c.text;
      EXPECT_EQ(APF_GetSettings().sendUndefinedSections, 1);
    } else {
      EXPECT_EQ(APF_GetSettings().sendUndefinedSections, 0) << "nothing committed";
      const auto boxes = Boxes();
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back().text, "The value for undefined control sections must be a number.");
      EXPECT_EQ(boxes.back().caption, "ERROR!");
    }
  }

  // Opens with what the last row committed, undefined sections being sent with -12.25, so Reset
  // has that to undo as well.
  plat::test::OnDialog(kCsSettingsDialog, [&](plat::Window* d) {
    Press(d, kCssNoSnap);
    EXPECT_FALSE(Enabled(d, kCssRadius));
    for (int i = 0; i < 30; ++i) plat::test::UpDown(Item(d, kCssRadiusSpin), false);
    Press(d, kCssSnap);
    // The radius runs from 1 to 25, 24 steps, so 30 presses reach the bound from any start within
    // it.
    for (int i = 0; i < 30; ++i) plat::test::UpDown(Item(d, kCssRadiusSpin), false);
    EXPECT_EQ(Text(d, kCssRadius), "1");
    for (int i = 0; i < 30; ++i) plat::test::UpDown(Item(d, kCssRadiusSpin), true);
    EXPECT_EQ(Text(d, kCssRadius), "25");
    // Snapping off and a radius of 25 both differ from the defaults, so the checks after Reset
    // cannot pass by chance.
    Press(d, kCssNoSnap);
    Press(d, kCssReset);
    EXPECT_TRUE(plat::test::IsChecked(Item(d, kCssSnap)));
    EXPECT_TRUE(Enabled(d, kCssRadius));
    EXPECT_EQ(Text(d, kCssRadius), "5");
    EXPECT_FALSE(Enabled(d, kCssValue));
    Press(d, kCssOk);
  });
  EXPECT_EQ(APF_ShowControlSectionSettingsDialog(main), 1);
  EXPECT_EQ(APF_GetSettings().snapMode, 1);
  EXPECT_EQ(APF_GetSettings().snapRadius, 5);
  EXPECT_EQ(APF_GetSettings().sendUndefinedSections, 0);
}

}  // namespace
}  // namespace app::apftest
