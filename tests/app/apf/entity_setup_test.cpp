// The entity setup dialog: the empty list, removing one and all, the
// clamped percentage and defaults, "Reverse", navigation, Cancel's question
// and its undo copy, OK's ".EBA" file, and the list queries the add and
// select modes use.
#include <filesystem>

#include "apf/entity_modes.h"
#include "entity_setup_fixture.h"
#include "support/image_fixtures.h"

namespace app::apftest {
namespace {

class EntitySetup : public EntitySetupTest {};

TEST_F(EntitySetup, AnEmptyListShowsDashesAndItsListOperationsDoNothing) {
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_EQ(plat::GetWindowText(d), "Setup the Entities and Tolerances");
    EXPECT_EQ(APF_IsEntitySetupActive(), 1);
    EXPECT_EQ(APF_HasEntitySetupEnded(), 0);
    EXPECT_EQ(Text(d, kEsCount), "0");
    for (int id : {kEsNumber, kEsType, kEsPositive, kEsNegative, kEsBeginPositive, kEsEndNegative, kEsDecimation,
                   kEsOutOfSpec, kEsProfileNumber})
      EXPECT_EQ(Text(d, id), "- - -") << id;
    EXPECT_FALSE(Enabled(d, kEsSelect));
    EXPECT_TRUE(plat::test::IsChecked(Item(d, kEsUniform)));
    EXPECT_TRUE(plat::test::IsChecked(Item(d, kEsCrest)));
    // None of these has an entity to work on. They must also leave the dialog unchanged in its own
    // eyes: a press that counted as an edit would make the Cancel below ask its question, and
    // Boxes() would not be empty.
    for (int id : {kEsRemove, kEsRemoveAll, kEsDefTolApply, kEsDefOutOfSpecApply, kEsDefDecimationApply, kEsHideAll,
                   kEsMaxDisplayAll})
      Press(d, id);
    // Starting from 7 shows that the call itself wrote the -1 when nothing is selected.
    int type = 7, number = 7;
    EXPECT_EQ(APF_GetSelectedSetupEntity(&type, &number), 0);
    EXPECT_EQ(type, -1);
    // Enter and Escape do nothing: only the dialog's own buttons close it.
    Command(d, plat::kIdOk);
    Command(d, plat::kIdCancel);
    EXPECT_TRUE(plat::IsWindow(d));
    Press(d, kEsCancel);
  });
  EXPECT_TRUE(Boxes().empty()) << "nothing asked, nothing changed";
  EXPECT_EQ(Data()->selectedCount, 0);
  EXPECT_EQ(APF_IsEntitySetupActive(), 0);
  EXPECT_EQ(APF_HasEntitySetupEnded(), 1);
}

TEST_F(EntitySetup, RemovingMovesTheLaterEntitiesUp) {
  // LINE 0, CIRCLE, ARC, SPLINE, LINE 1; entity 3 (the ARC) current.
  Pick({{kApfLine, 0}, {kApfCircle, 0}, {kApfArc, 0}, {kApfSpline, 0}, {kApfLine, 1}});
  // The current entity is counted from 0 but shown from 1: index 2 is the ARC, and the number box
  // reads "3".
  APF_SetSetupCurrentEntity(2);
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kEsCount), "5");
    EXPECT_EQ(Text(d, kEsType), "ARC");
    int type = -1, number = -1;
    EXPECT_EQ(APF_GetSelectedSetupEntity(&type, &number), 1);
    EXPECT_EQ(type, kApfArc);
    Press(d, kEsRemove);
    EXPECT_EQ(Text(d, kEsNumber), "3");
    EXPECT_EQ(Text(d, kEsType), "SPLINE") << "the former entity 4";
    EXPECT_EQ(Text(d, kEsCount), "4");
    Spin(d, kEsNumberSpin, true);  // to the last
    EXPECT_EQ(Text(d, kEsType), "LINE");
    // Nothing follows the last entity, so here the position has to drop instead, from 4 to 3.
    Press(d, kEsRemove);
    EXPECT_EQ(Text(d, kEsNumber), "3") << "the new last entity";
    EXPECT_EQ(Text(d, kEsType), "SPLINE");
    // LINE, CIRCLE, SPLINE left: taking out entity 2 makes the SPLINE entity 2.
    Spin(d, kEsNumberSpin, false);
    EXPECT_EQ(Text(d, kEsType), "CIRCLE");
    Press(d, kEsRemove);
    EXPECT_EQ(Text(d, kEsType), "SPLINE");
    EXPECT_EQ(Text(d, kEsCount), "2");
    // The removals count as edits, so Cancel will ask. The answer has to be in place before the
    // press, because the box opens and is answered while the press is being handled.
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kEsCancel);
  });
  // Cancel put the list back as it was.
  EXPECT_EQ(Data()->selectedCount, 5);
  // The ARC was the first one removed; its old order shows that the records came back and not just
  // the count.
  EXPECT_EQ(Rec(kApfArc, 0).selectionOrder, 2);
}

TEST_F(EntitySetup, TheListQueriesFollowTheSelectionOrder) {
  // LINE, CIRCLE, ARC, SPLINE; the ARC added before the CIRCLE.
  Pick({{kApfLine, 0}, {kApfArc, 0}, {kApfCircle, 0}, {kApfSpline, 0}});
  APF_SetSetupCurrentEntity(1);
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kEsType), "ARC");
    Press(d, kEsRemove);
    EXPECT_EQ(Text(d, kEsType), "CIRCLE");
    Press(d, kEsOk);
  });
  // The dialog is closed by now, so these queries answer from the entity data alone. Position 3
  // equals the new count, the first one past the end, and sets the type back to -1.
  int type = -1, number = -1;
  EXPECT_EQ(APF_FindEntityByPosition(1, &type, &number), 1);
  EXPECT_EQ(type, kApfCircle);
  EXPECT_EQ(APF_FindEntityByPosition(2, &type, &number), 1);
  EXPECT_EQ(type, kApfSpline);
  EXPECT_EQ(APF_FindEntityByPosition(3, &type, &number), 0);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(Data()->selectedCount, 3);
  EXPECT_EQ(Rec(kApfArc, 0).selectionOrder, -1);
  EXPECT_EQ(APF_IsEntitySelected(kApfArc, 0), 0);
  EXPECT_EQ(APF_IsEntitySelected(kApfSpline, 0), 1);
  EXPECT_EQ(APF_IsEntitySelected(99, 0), 0);

  // The 9 tells a written 0 from an untouched variable. An unselected entity and type -1 both give
  // position 0, while type 99, which has no list, leaves the variable as it was.
  int position = 9;
  EXPECT_EQ(APF_GetEntityPosition(&position, kApfSpline, 0), 1);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(APF_GetEntityPosition(&position, kApfArc, 0), 0);
  EXPECT_EQ(position, 0) << "not selected";
  position = 9;
  EXPECT_EQ(APF_GetEntityPosition(&position, -1, 0), 0);
  EXPECT_EQ(position, 0);
  position = 9;
  EXPECT_EQ(APF_GetEntityPosition(&position, 99, 0), 0);
  EXPECT_EQ(position, 9) << "no such list";

  EntityRecordFields cleared;  // as the add mode clears an abandoned entity
  // The values go by the order of the fields, so a field added in the middle of EntityRecordFields
  // shifts the ones behind it. The six tolerances run from 0.1 to 0.6, which puts 0.6 into
  // endNegativeTolerance.
  APF_SetEntityRecordFields(kApfLine, 2,
                            {1, 3, 1, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 5, 6, 90, 1, 4, 12, 2, 2, 1, 1, 1});
  // A reference into the record list, so the checks after the second call see the cleared fields
  // without fetching the record again.
  const EntityPassFailRecord& r = Rec(kApfLine, 2);
  EXPECT_EQ(r.selectionOrder, 3);
  EXPECT_EQ(r.toleranceMode, 1);
  EXPECT_FLOAT_EQ(r.endNegativeTolerance, 0.6f);
  EXPECT_FLOAT_EQ(r.markerAngle, 90);
  EXPECT_FLOAT_EQ(r.decimation, 4);
  EXPECT_EQ(r.showMaxDeviation, 1);
  APF_SetEntityRecordFields(kApfLine, 2, cleared);
  EXPECT_EQ(r.selected, 0);
  EXPECT_EQ(r.selectionOrder, -1);
  EXPECT_FLOAT_EQ(r.decimation, 3);
  EXPECT_EQ(r.profileNumber, 1);
}

TEST_F(EntitySetup, PercentagesAndDecimationsAreClampedAsStored) {
  Pick({{kApfLine, 0}, {kApfCircle, 0}});
  RunEntitySetup([&](plat::Window* d) {
    // Typing stores at once, without a button: the record gets 150 cut to 100, but the box is not
    // rewritten under the user's hands.
    Type(d, kEsOutOfSpec, "150");
    EXPECT_FLOAT_EQ(Rec(kApfLine, 0).outOfSpecPercent, 100);
    EXPECT_EQ(Text(d, kEsOutOfSpec), "150") << "the box keeps what was typed";
    // Raised to the lowest decimation, 1. The decimation decides how many cross sections the
    // entity has, so a new value has to rebuild them.
    Type(d, kEsDecimation, "0.25");
    EXPECT_FLOAT_EQ(Rec(kApfLine, 0).decimation, 1);
    // 160 pixels at decimation 1.
    EXPECT_EQ(Rec(kApfLine, 0).crossSectionCount, 162) << "cross sections built again";

    // The defaults behave differently from the entity's own boxes: Apply clamps -5 to 0, writes
    // the clamped value back into its box and stores it in both entities, the CIRCLE included,
    // though the LINE is current.
    Type(d, kEsDefOutOfSpec, "-5");
    Press(d, kEsDefOutOfSpecApply);
    EXPECT_EQ(Text(d, kEsDefOutOfSpec), "0.00");
    EXPECT_FLOAT_EQ(Rec(kApfLine, 0).outOfSpecPercent, 0);
    EXPECT_FLOAT_EQ(Rec(kApfCircle, 0).outOfSpecPercent, 0);
    // The current entity's box is refreshed by Apply too; until now it still showed the typed 150.
    EXPECT_EQ(Text(d, kEsOutOfSpec), "0.00");
    Type(d, kEsDefDecimation, "0.5");
    Press(d, kEsDefDecimationApply);
    EXPECT_EQ(Text(d, kEsDefDecimation), "1.00");
    EXPECT_FLOAT_EQ(Rec(kApfCircle, 0).decimation, 1);

    // One uniform and one linear tolerance are typed, and Apply stores both kinds whatever the
    // entity's mode is. The CIRCLE stays in mode 0 and still gets its ending tolerance.
    Type(d, kEsDefPositive, "0.07");
    Type(d, kEsDefEndNegative, "0.09");
    Press(d, kEsDefTolApply);
    EXPECT_FLOAT_EQ(Rec(kApfCircle, 0).positiveTolerance, 0.07f);
    EXPECT_FLOAT_EQ(Rec(kApfCircle, 0).endNegativeTolerance, 0.09f);
    EXPECT_EQ(Rec(kApfCircle, 0).toleranceMode, 0) << "each keeps its mode";

    Press(d, kEsHideAll);
    // The CIRCLE is not the current entity, so its record shows that the button reaches beyond the
    // one on display; the check box shows that the current one's controls follow.
    EXPECT_EQ(Rec(kApfCircle, 0).hideNominal, 1);
    EXPECT_TRUE(plat::test::IsChecked(Item(d, kEsHideNominal)));
    Press(d, kEsMaxDisplayAll);
    EXPECT_EQ(Rec(kApfLine, 0).showMaxDeviation, 1);

    // The control sections' decimation: at least 1, into the data only by
    // its button or OK; the spinner steps the whole part.
    Type(d, kEsSectionDecimation, "0.4");
    // The button stores the typed 0.4 as 1.
    Press(d, kEsCreateSections);
    EXPECT_FLOAT_EQ(Data()->controlSectionDecimation, 1);
    // The step works on the whole part and drops the fraction: 2.7 becomes 2, then 3, not 3.7.
    // Four steps down then go to 2 and 1 and stay there.
    Type(d, kEsSectionDecimation, "2.7");
    Spin(d, kEsSectionDecimationSpin, true);
    EXPECT_EQ(Text(d, kEsSectionDecimation), "3.00");
    for (int i = 0; i < 4; ++i) Spin(d, kEsSectionDecimationSpin, false);
    EXPECT_EQ(Text(d, kEsSectionDecimation), "1.00");
    Type(d, kEsSectionDecimation, "6");
    // The typed 6 is still just in the box; the data keeps the 1 from the button until OK takes
    // the 6 over.
    EXPECT_FLOAT_EQ(Data()->controlSectionDecimation, 1);
    Press(d, kEsOk);
  });
  EXPECT_FLOAT_EQ(Data()->controlSectionDecimation, 6);
}

TEST_F(EntitySetup, ReverseSwapsTheBeginningAndEndingTolerances) {
  Pick({{kApfLine, 0}});
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_FALSE(Enabled(d, kEsReverse)) << "uniform";
    Press(d, kEsLinear);
    EXPECT_TRUE(Enabled(d, kEsReverse));
    EXPECT_FALSE(Enabled(d, kEsPositive));
    // Four different values, so that a mix-up of beginning with ending or of positive with
    // negative would show. Reverse exchanges the pairs and keeps the signs: 0.1/0.2 and 0.3/0.4
    // become 0.3/0.4 and 0.1/0.2.
    Type(d, kEsBeginPositive, "0.1");
    Type(d, kEsBeginNegative, "0.2");
    Type(d, kEsEndPositive, "0.3");
    Type(d, kEsEndNegative, "0.4");
    Press(d, kEsReverse);
    EXPECT_EQ(Text(d, kEsBeginPositive), "0.300");
    EXPECT_EQ(Text(d, kEsEndNegative), "0.200");
    Press(d, kEsOk);
  });
  const EntityPassFailRecord& r = Rec(kApfLine, 0);
  EXPECT_EQ(r.toleranceMode, 1);
  EXPECT_FLOAT_EQ(r.beginPositiveTolerance, 0.3f);
  EXPECT_FLOAT_EQ(r.beginNegativeTolerance, 0.4f);
  EXPECT_FLOAT_EQ(r.endPositiveTolerance, 0.1f);
  EXPECT_FLOAT_EQ(r.endNegativeTolerance, 0.2f);
}

TEST_F(EntitySetup, NavigationStopsAtTheEndsAndTheProfileStepsOnlyBetweenOneAndTwo) {
  Pick({{kApfLine, 0}, {kApfLine, 1}, {kApfLine, 2}});
  // With three entities the last index is 2, so 9 becomes 2 and the box shows "3".
  APF_SetSetupCurrentEntity(9);  // brought into range at the opening
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kEsNumber), "3");
    Spin(d, kEsNumberSpin, true);
    EXPECT_EQ(Text(d, kEsNumber), "3");
    // One step more than there are entities below: 3 goes to 2, then 1, and the last step is
    // ignored.
    for (int i = 0; i < 3; ++i) Spin(d, kEsNumberSpin, false);
    EXPECT_EQ(Text(d, kEsNumber), "1");
    EXPECT_EQ(APF_GetSetupCurrentEntity(), 0);
    // The tooth test is stored as 2. It uses the profile number and not the out-of-spec
    // percentage, so the two controls trade places in being enabled.
    Press(d, kEsTooth);
    EXPECT_TRUE(Enabled(d, kEsProfileNumberSpin));
    EXPECT_FALSE(Enabled(d, kEsOutOfSpec));
    Spin(d, kEsProfileNumberSpin, true);
    Spin(d, kEsProfileNumberSpin, true);
    EXPECT_EQ(Text(d, kEsProfileNumber), "2");
    EXPECT_EQ(Rec(kApfLine, 0).profileNumber, 2);
    EXPECT_EQ(Rec(kApfLine, 0).test, 2);
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kEsCancel);  // the test radio counted as a change
  });
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Rec(kApfLine, 0).test, 0) << "the undo copy is back";

  // Starting the responder afresh drops the boxes recorded so far; otherwise the question of the
  // first half would still be counted by Questions() at the end.
  plat::test::DisableResponder();
  plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
  RunEntitySetup([&](plat::Window* d) {
    Spin(d, kEsNumberSpin, true);
    Spin(d, kEsProfileNumberSpin, true);  // disabled, but the step is not a change
    Press(d, kEsCancel);
  });
  EXPECT_EQ(Questions(), 0) << "navigating is no change";
}

TEST_F(EntitySetup, CancelAsksAfterAnEditAndPutsTheOpeningDataBack) {
  Pick({{kApfLine, 0}});
  RunEntitySetup([&](plat::Window* d) {
    // The edit goes straight into the live record, before any OK. That is why Cancel needs a copy
    // made at the opening to go back to.
    Type(d, kEsPositive, "0.5");
    EXPECT_FLOAT_EQ(Rec(kApfLine, 0).positiveTolerance, 0.5f);
    plat::test::Answer("messagebox", plat::kIdNo);
    Press(d, kEsCancel);
    EXPECT_TRUE(plat::IsWindow(d));
    EXPECT_FLOAT_EQ(Rec(kApfLine, 0).positiveTolerance, 0.5f) << "No keeps the edits";
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kEsCancel);
  });
  const auto boxes = Boxes();
  // One box for each press of Cancel: "No" left the dialog open, so it could be pressed again.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to cancel?");
  EXPECT_EQ(boxes[0].flags, plat::kMbYesNo | plat::kMbIconQuestion);
  EXPECT_FLOAT_EQ(Rec(kApfLine, 0).positiveTolerance, 0.03f);
  EXPECT_EQ(Rec(kApfLine, 0).crossSectionsValid, 1) << "the copy came with its cross sections";
  EXPECT_FALSE(std::filesystem::exists(ebaPath));
}

TEST_F(EntitySetup, OutputSettingsAreUndoneByCancelWithoutAQuestion) {
  RunEntitySetup([&](plat::Window* d) {
    // The script for the inner dialog has to be registered before the command that opens it, since
    // the dialog runs within that command.
    plat::test::OnDialog(kEsOutputDialog, [&](plat::Window* o) {
      EXPECT_EQ(plat::GetWindowText(o), "Setup Entities: Output Settings");
      EXPECT_FALSE(Enabled(o, kEsoName));
      Press(o, kEsoOutput);
      EXPECT_TRUE(Enabled(o, kEsoName));
      // Browse adds ".TXT" unless the chosen name has it in any case.
      plat::ScriptedAnswer chosen;
      chosen.result = 1;
      // A name without extension gets ".TXT" added. The second choice, "points.txt", is kept as it
      // is, because the comparison ignores case.
      chosen.strings = {(root / "points").string()};
      plat::test::Answer("open", chosen);
      Press(o, kEsoBrowse);
      EXPECT_EQ(Text(o, kEsoName), (root / "points.TXT").string());
      chosen.strings = {(root / "points.txt").string()};
      plat::test::Answer("open", chosen);
      Press(o, kEsoBrowse);
      EXPECT_EQ(Text(o, kEsoName), (root / "points.txt").string());
      // A typed name replaces the browsed one and is stored as typed, without a folder.
      Type(o, kEsoName, "edges.txt");
      Press(o, kEsoAppend);
      Press(o, kEsoOk);
    });
    Command(d, kEsOutputCommand);
    // The inner OK writes into the entity data at once but does not count as a change. The outer
    // Cancel therefore asks nothing, yet its undo copy takes these settings back as well.
    EXPECT_EQ(Data()->outputEdgePoints, 1);
    EXPECT_EQ(Data()->edgePointFileName, "edges.txt");
    EXPECT_EQ(Data()->edgePointFileMode, 1);
    Press(d, kEsCancel);
  });
  EXPECT_EQ(Questions(), 0);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].kind, "open");
  EXPECT_EQ(requests[0].caption, "Open a datums file");
  EXPECT_EQ(Data()->outputEdgePoints, 0);
  EXPECT_EQ(Data()->edgePointFileName, "");
}

TEST_F(EntitySetup, OkWritesTheEntityFileEvenUnchanged) {
  Pick({{kApfCircle, 0}});
  // No edit comes before OK, so the file check below proves that writing does not depend on the
  // unsaved-changes state.
  EXPECT_EQ(RunEntitySetup([&](plat::Window* d) { Press(d, kEsOk); }), 1);
  EXPECT_TRUE(std::filesystem::exists(ebaPath));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(APF_IsEntitySetupActive(), 0);
  EXPECT_EQ(Data()->selectedCount, 1);
}

// Pixels of an image in the PASS green and the FAIL red.
std::pair<int, int> GreenAndRed(ImageBuffer* image) {
  const std::vector<unsigned char> rgb = qntest::Pixels(image);
  int green = 0, red = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Each comparison adds 0 or 1. The match is exact, so a pixel blended with its surroundings is
    // not counted.
    green += rgb[i] == 41 && rgb[i + 1] == 205 && rgb[i + 2] == 50;
    red += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
  }
  return {green, red};
}

TEST_F(EntitySetup, WhileOpenTheDisplayShowsTheCurrentEntityInPassAndOkDrawsIntoTheImage) {
  Pick({{kApfLine, 0}, {kApfLine, 1}});
  RunEntitySetup([&](plat::Window* d) {
    // The entities are drawn into the display buffer, not the image. Each LINE runs from x 20 to
    // 180, about 160 pixels, so the limit of 150 leaves some room at the ends.
    Display_RefreshImage();
    const auto [green, red] = GreenAndRed(Display_GetDisplayBuffer());
    EXPECT_GE(green, 150) << "LINE 0, the current entity";
    EXPECT_GE(red, 150) << "LINE 1";
    EXPECT_EQ(GreenAndRed(App_CurrentImage()), std::make_pair(0, 0)) << "the image itself is left alone";
    // While adding, only an entity under the mouse is highlighted.
    Press(d, kEsAdd);
    ASSERT_EQ(APF_IsAddEntityModeActive(), 1);
    Display_RefreshImage();
    const auto [greenAdding, redAdding] = GreenAndRed(Display_GetDisplayBuffer());
    // With no candidate under the mouse even the current entity loses its green, and the two LINEs
    // together give about 320 red pixels.
    EXPECT_EQ(greenAdding, 0);
    EXPECT_GE(redAdding, 300);
    Key();  // a key ends the mode
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    Press(d, kEsOk);
  });
  // After OK the entities are in the image itself, which was still free of both colours while the
  // dialog was open. The sum is used so that the check holds whichever colour each LINE has.
  const auto [green, red] = GreenAndRed(App_CurrentImage());
  EXPECT_GE(green + red, 300) << "the setup frame keeps the entities";
}

TEST_F(EntitySetup, GeneralSettingsStepTheSnapRadiusBetweenOneAnd25) {
  APF_SetEntitySnapRadius(24);
  plat::test::OnDialog(kEsGeneralDialog, [&](plat::Window* g) {
    EXPECT_EQ(Text(g, kEsgRadius), "24");
    // The first step reaches 25 and the other two are ignored.
    for (int i = 0; i < 3; ++i) Spin(g, kEsgRadiusSpin, true);
    EXPECT_EQ(Text(g, kEsgRadius), "25");
    Press(g, kEsAnalysis);
    Press(g, kEsgOk);
  });
  EXPECT_EQ(CADAutoPassFail_SetupEntitiesGeneralSettingsDialogBox(main), 1);
  EXPECT_EQ(APF_GetEntitySnapRadius(), 25);
  EXPECT_EQ(APF_IsCrossSectionAnalysisEnabled(), 1);

  plat::test::OnDialog(kEsGeneralDialog, [&](plat::Window* g) {
    Press(g, kEsgReset);
    EXPECT_EQ(Text(g, kEsgRadius), "5");
    EXPECT_FALSE(plat::test::IsChecked(Item(g, kEsAnalysis)));
    // From the reset value 5, four steps reach 1 and the last two have no effect.
    for (int i = 0; i < 6; ++i) Spin(g, kEsgRadiusSpin, false);
    EXPECT_EQ(Text(g, kEsgRadius), "1");
    Press(g, kEsgCancel);
  });
  EXPECT_EQ(CADAutoPassFail_SetupEntitiesGeneralSettingsDialogBox(main), 0);
  EXPECT_EQ(APF_GetEntitySnapRadius(), 25) << "Cancel drops the copies";
  EXPECT_EQ(APF_IsCrossSectionAnalysisEnabled(), 1);
}

TEST_F(EntitySetup, TheReadInSetupClampsWhatItStoresAndSetsTheTestOfEveryEntity) {
  // With tolerances read in, APF_ShowEntitySetupDialog opens the smaller read-in dialog instead of
  // the entity list. The fixture's TearDown clears the flag, so later cases get the list again.
  APF_SetTolerancesReadIn(1);
  struct Case {
    const char* percent;
    const char* decimation;
    float storedPercent, storedDecimation;
  };
  // Each case clamps a different value: 150 becomes 100 and 0.5 becomes 1, then -1 becomes 0 while
  // 4 is kept. The 4 stays in the data for the spinner check further down.
  for (const Case& c : {Case{"150", "0.5", 100, 1}, Case{"-1", "4", 0, 4}}) {
    plat::test::OnDialog(kEsReadInDialog, [&](plat::Window* d) {
      EXPECT_EQ(plat::GetWindowText(d), "Setup the Entity Parameters");
      Type(d, kEsOutOfSpec, c.percent);
      Type(d, kEsSectionDecimation, c.decimation);
      Press(d, kEsPresence);
      Press(d, kEsrOk);
    });
    EXPECT_EQ(APF_ShowEntitySetupDialog(main), 1) << c.percent;
    EXPECT_FLOAT_EQ(Data()->cadOutOfSpecPercent, c.storedPercent) << c.percent;
    EXPECT_FLOAT_EQ(Data()->controlSectionDecimation, c.storedDecimation) << c.decimation;
  }
  // The presence test is stored as 1 for the drawing and copied to its entities. None was picked
  // in this case, so being selected is not a condition.
  EXPECT_EQ(Data()->cadTest, 1);
  EXPECT_EQ(Rec(kApfSpline, 0).test, 1);
  EXPECT_EQ(Rec(kApfLine, 2).test, 1);
  EXPECT_TRUE(std::filesystem::exists(ebaPath));

  plat::test::OnDialog(kEsReadInDialog, [&](plat::Window* d) {
    Spin(d, kEsSectionDecimationSpin, true);
    EXPECT_EQ(Text(d, kEsSectionDecimation), "5.00");
    Press(d, kEsrCancel);  // the spinner is no change: nothing asked
  });
  EXPECT_EQ(APF_ShowEntitySetupDialog(main), 0);
  plat::test::OnDialog(kEsReadInDialog, [&](plat::Window* d) {
    // Unlike the spinner, this check box counts as a change. Cancel asks twice, since "No" keeps
    // the dialog open, and after "Yes" the setting is back at 0.
    Press(d, kEsHideNominal);
    plat::test::Answer("messagebox", plat::kIdNo);
    Press(d, kEsrCancel);
    plat::test::Answer("messagebox", plat::kIdYes);
    Press(d, kEsrCancel);
  });
  EXPECT_EQ(APF_ShowEntitySetupDialog(main), 0);
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(Data()->cadHideNominal, 0);
}

}  // namespace
}  // namespace app::apftest
