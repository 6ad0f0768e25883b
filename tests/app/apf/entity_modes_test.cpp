// The entity setup's add and select modes, through the main window's own
// procedure on the setup fixture's drawing (LINEs at y 20, 40 and 60 from
// x 20 to 180, a CIRCLE, an ARC, a SPLINE): two clicks enter an entity and
// choose its side, the early ends undo a half-added one, Multi-Select
// re-arms, live video, the select mode, and a mirrored overlay.
#include "acquisition/acquisition.h"
#include "apf/entity_modes.h"
#include "common/session.h"
#include "entity_setup_fixture.h"

namespace app::apftest {
namespace {

class EntityModes : public EntitySetupTest {
 protected:
  void TearDown() override {
    Session_SetLiveVideoOn(false);
    EntitySetupTest::TearDown();
  }
  static int Candidate(int (*query)(int*, int*), int* type, int* number) { return query(type, number); }
};

TEST_F(EntityModes, TwoClicksEnterTheEntityOnTheSideOfTheSecond) {
  ASSERT_EQ(APF_IsEntityMultiSelectOn(), 0);
  RunEntitySetup([&](plat::Window* d) {
    Press(d, kEsAdd);
    EXPECT_EQ(APF_IsAddEntityModeActive(), 1);
    for (int id : {kEsOk, kEsCancel, kEsAdd, kEsSelect, kEsRemove, kEsPositive, kEsDefTolApply, kEsHideNominal})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kEsUniform));
    // Hovering highlights the unselected line under the cursor.
    int type = -1, number = -1;
    Move(100, 43);
    EXPECT_EQ(APF_GetAddEntityCandidate(&type, &number), 1);
    EXPECT_EQ(type, kApfLine);
    EXPECT_EQ(number, 1);
    Move(100, 30);
    EXPECT_EQ(APF_GetAddEntityCandidate(&type, &number), 0);
    // 2 px below the first line.
    Click(100, 18);
    EXPECT_EQ(Text(d, kEsCount), "1");
    EXPECT_EQ(Text(d, kEsType), "LINE");
    const EntityPassFailRecord& r = Rec(kApfLine, 0);
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(r.selectionOrder, 0);
    EXPECT_NEAR(r.markerX, 100, 1e-4);
    EXPECT_NEAR(r.markerY, 20, 1e-4);
    EXPECT_NEAR(r.markerAngle, 270, 1e-3);
    EXPECT_GT(r.crossSectionCount, 2);
    // The cursor chooses the side: above turns the normal round, along the
    // line (exactly 90 degrees from it) keeps it.
    struct Side {
      double x, y;
      int reversed;
      float angle;
    } sides[] = {{100, 30, 1, 90}, {110, 20, 0, 270}, {100, 10, 0, 270}, {90, 20, 0, 270}, {95, 25, 1, 90}};
    for (const Side& s : sides) {
      Move(s.x, s.y);
      EXPECT_EQ(r.reversed, s.reversed) << s.x << ", " << s.y;
      EXPECT_NEAR(r.markerAngle, s.angle, 1e-3) << s.x << ", " << s.y;
    }
    EXPECT_EQ(APF_IsEntitySetupUnsaved(), 0);
    Click(100, 30);
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    EXPECT_EQ(r.reversed, 1);
    EXPECT_NEAR(r.markerAngle, 90, 1e-3);
    EXPECT_NEAR(r.crossSections[0].angle, 90, 1e-3) << "the sections' normals turned with it";
    EXPECT_EQ(APF_IsEntitySetupUnsaved(), 1);
    for (int id : {kEsOk, kEsCancel, kEsAdd, kEsSelect, kEsRemove, kEsPositive, kEsDefTolApply, kEsHideNominal})
      EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_FALSE(Enabled(d, kEsBeginPositive)) << "uniform tolerance: the linear fields stay off";
    EXPECT_EQ(Text(d, kEsAdd), "Add an Entity");
    Press(d, kEsOk);
  });
  EXPECT_EQ(Data()->selectedCount, 1);
}

TEST_F(EntityModes, AnEntityAlreadyInTheListEndsTheModeAndAnEmptyClickToo) {
  Pick({{kApfLine, 0}});
  RunEntitySetup([&](plat::Window* d) {
    for (auto [x, y] : {std::pair{100.0, 21.0}, std::pair{100.0, 30.0}}) {
      Press(d, kEsAdd);
      int type = -1, number = -1;
      Move(x, y);
      EXPECT_EQ(APF_GetAddEntityCandidate(&type, &number), 0) << "a selected entity is no candidate";
      Click(x, y);
      EXPECT_EQ(APF_IsAddEntityModeActive(), 0) << y;
      EXPECT_EQ(Data()->selectedCount, 1) << y;
      EXPECT_EQ(Text(d, kEsCount), "1");
      EXPECT_TRUE(Enabled(d, kEsOk));
    }
    Press(d, kEsOk);
  });
}

TEST_F(EntityModes, AKeyAfterTheFirstClickTakesTheEntityOutAgain) {
  Pick({{kApfLine, 2}});
  RunEntitySetup([&](plat::Window* d) {
    // Only hovering: nothing changes.
    Press(d, kEsAdd);
    Move(100, 41);
    Key();
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    EXPECT_EQ(Data()->selectedCount, 1);
    EXPECT_EQ(Rec(kApfLine, 1).selected, 0);
    // After the first click: the record is cleared and the count restored.
    Press(d, kEsAdd);
    Click(100, 41);
    EXPECT_EQ(Text(d, kEsCount), "2");
    EXPECT_EQ(Rec(kApfLine, 1).selected, 1);
    Key();
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    const EntityPassFailRecord& r = Rec(kApfLine, 1);
    EXPECT_EQ(r.selected, 0);
    EXPECT_EQ(r.selectionOrder, -1);
    EXPECT_EQ(r.decimation, 3.0f);
    EXPECT_EQ(r.profileNumber, 1);
    EXPECT_EQ(r.positiveTolerance, 0.0f);
    EXPECT_EQ(r.crossSectionCount, 0);
    EXPECT_EQ(Data()->selectedCount, 1);
    EXPECT_EQ(Text(d, kEsCount), "1");
    EXPECT_EQ(APF_GetSetupCurrentEntity(), 0);
    EXPECT_TRUE(Enabled(d, kEsOk));
    // A click off the image ends it the same way.
    Press(d, kEsAdd);
    Click(100, 41);
    Send(plat::kWmLButtonDown, plat::PackPoint(950, 750), plat::kMkLButton);
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    EXPECT_EQ(Data()->selectedCount, 1);
    Press(d, kEsOk);
  });
}

TEST_F(EntityModes, MultiSelectReArmsUntilStopAddingEntities) {
  RunEntitySetup([&](plat::Window* d) {
    Press(d, kEsMultiSelect);
    Press(d, kEsAdd);
    EXPECT_TRUE(Enabled(d, kEsAdd));
    EXPECT_EQ(Text(d, kEsAdd), "Stop Adding Entities");
    for (double y : {20.0, 40.0}) {
      Click(100, y + 1);
      Click(100, y + 5);
      EXPECT_EQ(APF_IsAddEntityModeActive(), 1) << "re-armed after the line at " << y;
      EXPECT_EQ(Text(d, kEsAdd), "Stop Adding Entities");
    }
    EXPECT_EQ(Text(d, kEsCount), "2");
    // A first click, then "Stop Adding Entities": the half-added one goes.
    Click(100, 61);
    EXPECT_EQ(Text(d, kEsCount), "3");
    Press(d, kEsAdd);
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    EXPECT_EQ(Text(d, kEsCount), "2");
    EXPECT_EQ(Rec(kApfLine, 2).selected, 0);
    EXPECT_EQ(Text(d, kEsAdd), "Add an Entity");
    EXPECT_EQ(APF_IsEntityMultiSelectArmed(), 0);
    // The box is kept between openings: off again for the other cases.
    Press(d, kEsMultiSelect);
    EXPECT_EQ(APF_IsEntityMultiSelectOn(), 0);
    Press(d, kEsOk);
  });
  EXPECT_EQ(Rec(kApfLine, 0).selectionOrder, 0);
  EXPECT_EQ(Rec(kApfLine, 1).selectionOrder, 1);
}

TEST_F(EntityModes, WithLiveVideoAnAddClickOnlyStopsItAndSelectClicksWork) {
  Pick({{kApfLine, 0}, {kApfLine, 1}});
  RunEntitySetup([&](plat::Window* d) {
    Press(d, kEsAdd);
    Session_SetLiveVideoOn(true);
    EXPECT_EQ(APF_IsAnyAddModeActive(), 1);
    Click(100, 61);
    EXPECT_FALSE(Session_IsLiveVideoOn());
    EXPECT_EQ(APF_IsAddEntityModeActive(), 1);
    EXPECT_EQ(Data()->selectedCount, 2);
    Key();
    Press(d, kEsSelect);
    Session_SetLiveVideoOn(true);
    Move(100, 41);
    Click(100, 41);
    EXPECT_EQ(APF_IsSelectEntityModeActive(), 0);
    EXPECT_EQ(APF_GetSetupCurrentEntity(), 1);
    Session_SetLiveVideoOn(false);
    Press(d, kEsOk);
  });
}

TEST_F(EntityModes, SelectMakesTheClickedEntityCurrent) {
  Pick({{kApfLine, 0}, {kApfCircle, 0}, {kApfLine, 2}});
  RunEntitySetup([&](plat::Window* d) {
    EXPECT_EQ(Text(d, kEsNumber), "1");
    Press(d, kEsSelect);
    EXPECT_EQ(APF_IsSelectEntityModeActive(), 1);
    for (int id : {kEsOk, kEsAdd, kEsSelect, kEsDefTolApply, kEsPositive}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kEsHideNominal)) << "the select mode leaves the entity's test and display alone";
    int type = -1, number = -1;
    // Until the cursor finds a selected entity, the dialog's own is the candidate.
    EXPECT_EQ(APF_GetSelectEntityCandidate(&type, &number), 1);
    EXPECT_EQ(type, kApfLine);
    EXPECT_EQ(number, 0);
    Move(100, 62);
    EXPECT_EQ(APF_GetSelectEntityCandidate(&type, &number), 1);
    EXPECT_EQ(number, 2);
    // The unselected line is no candidate.
    Move(100, 41);
    EXPECT_EQ(APF_GetSelectEntityCandidate(&type, &number), 1);
    EXPECT_EQ(number, 0);
    Move(100, 89);
    EXPECT_EQ(APF_GetSelectEntityCandidate(&type, &number), 1);
    EXPECT_EQ(type, kApfCircle);
    Click(100, 89);
    EXPECT_EQ(APF_IsSelectEntityModeActive(), 0);
    EXPECT_EQ(APF_GetSelectEntityCandidate(&type, &number), 0);
    EXPECT_EQ(APF_GetSetupCurrentEntity(), 1);
    EXPECT_EQ(Text(d, kEsNumber), "2");
    EXPECT_EQ(Text(d, kEsType), "CIRCLE");
    EXPECT_TRUE(Enabled(d, kEsOk));
    // A key ends the mode and keeps the current entity.
    Press(d, kEsSelect);
    Move(100, 62);
    Key();
    EXPECT_EQ(APF_IsSelectEntityModeActive(), 0);
    EXPECT_EQ(APF_GetSetupCurrentEntity(), 1);
    Press(d, kEsOk);
  });
}

TEST_F(EntityModes, WithTheOverlayMirroredTheMarkerIsStoredUnmirrored) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.mirror = 1;
  DXFOverlay_SetPlacement(p);
  const CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal);
  RunEntitySetup([&](plat::Window* d) {
    Press(d, kEsAdd);
    // The mirrored line at y 20 shows where the drawing's does; x 60 on
    // the screen is the drawing's x reflected about its centre.
    Click(60, 21);
    EXPECT_EQ(Text(d, kEsCount), "1");
    Click(60, 10);
    EXPECT_EQ(APF_IsAddEntityModeActive(), 0);
    if (APF_IsAddEntityModeActive()) Key();
    Press(d, kEsOk);
  });
  const EntityPassFailRecord& r = Rec(kApfLine, 0);
  ASSERT_EQ(r.selected, 1);
  EXPECT_NEAR(r.markerX, 2 * drawing->centreX - 60, 1e-3);
  EXPECT_NEAR(r.markerY, 20, 1e-4);
  EXPECT_NE(2 * drawing->centreX - 60, 60.0) << "the fixture's drawing is not centred on x 60";
}

}  // namespace
}  // namespace app::apftest
