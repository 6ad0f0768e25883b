// The True Position page driven as a programmer does: its datum boxes, the
// actual points of a non-circular feature, the tabs and the feature kind,
// the enabling by code, and the unit labels.
#include "measstep/ids_true_position.h"
#include "sheet_fixture.h"

namespace app {
namespace {

class TruePositionSheetTest : public MeasSheetTest {
 protected:
  // The base class sets up the step first; only then can it be given code 47, which makes the
  // sheet open on the True Position page.
  void SetUp() override {
    MeasSheetTest::SetUp();
    M().measurementCode = 47;
  }
  // Answers false for a control that is not on the current page. Tests use it ahead of On, because
  // changing tabs takes controls away.
  static bool Exists(plat::Window* sheet, int id) { return plat::GetDlgItem(Page(sheet), id) != nullptr; }
  static bool Enabled(plat::Window* sheet, int id) { return plat::test::IsEnabled(On(sheet, id)); }
};

TEST_F(TruePositionSheetTest, DatumBoxesKeepTheirNumbersWithinTheTable) {
  struct Typed {
    int box;
    const char* text;
    int shown;
  };
  // Covers both limits, an empty box, which counts as 1, and an ordinary number that must pass
  // unchanged.
  const Typed cases[] = {{kTpOrigin, "0", 1}, {kTpOrigin, "600", 500}, {kTpOrigin, "", 1}, {kTpActual, "37", 37}};
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.text);
    // Both boxes start at 5, so a shown 1 or 500 can only come from the correction.
    M().truePositionSetting3 = 5, M().truePositionSetting7 = 5;
    int shown = -1;
    Run([&](plat::Window* sheet) {
      Type(sheet, c.box, c.text);
      shown = NumberOf(sheet, c.box);
      Press(sheet, kMeasSheetOk);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(c.box == kTpOrigin ? M().truePositionSetting3 : M().truePositionSetting7, c.shown);
  }
  // The up-down: up raises, down lowers, never past 1..500.
  M().truePositionSetting3 = 500, M().truePositionSetting7 = 1;
  Run([&](plat::Window* sheet) {
    // The id of an up-down is that of its box plus one. The first arrow presses against 500 and
    // the second against 1; the third then raises 1 to 2.
    Arrow(sheet, kTpOrigin + 1, true);
    Arrow(sheet, kTpActual + 1, false);
    Arrow(sheet, kTpActual + 1, true);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().truePositionSetting3, 500);
  EXPECT_EQ(M().truePositionSetting7, 2);
}

// The definition fixes the number of points, and the point number may not exceed it: 9 becomes 4
// with four points, and 3 becomes 1 once a single point is chosen.
TEST_F(TruePositionSheetTest, TheActualDefinitionSetsHowManyPointsCanBeShown) {
  M().truePositionSetting1 = 1;
  std::string countFour, clampedPoint, countOne, pointAfterPoint;
  Run([&](plat::Window* sheet) {
    Click(sheet, kTpFourPointCenterLine);
    countFour = TextOf(sheet, kTpDatumsToDefine);
    Type(sheet, kTpPointNumber, "9");
    clampedPoint = TextOf(sheet, kTpPointNumber);
    Click(sheet, kTpPoint);
    countOne = TextOf(sheet, kTpDatumsToDefine);
    Type(sheet, kTpPointNumber, "3");
    pointAfterPoint = TextOf(sheet, kTpPointNumber);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(countFour, "4");
  EXPECT_EQ(clampedPoint, "4");
  EXPECT_EQ(countOne, "1");
  EXPECT_EQ(pointAfterPoint, "1");
  EXPECT_EQ(M().truePositionSetting11, 0);
  EXPECT_EQ(M().numberTruePositionReferences, 1);
}

TEST_F(TruePositionSheetTest, ADatumTypedForAPointStaysItsOwnAcrossThePointArrows) {
  // This definition has four points, so the arrow below can go from point 3 to point 4.
  M().truePositionSetting1 = 1, M().truePositionSetting11 = 2;
  std::string shownAgain;
  Run([&](plat::Window* sheet) {
    Type(sheet, kTpPointNumber, "3");
    Type(sheet, kTpPointDatum, "17");
    // Leaving point 3 has to save its typed 17 before the box is filled for point 4, or the number
    // would be lost or end up with the wrong point.
    Arrow(sheet, kTpPointNumber + 1, true);   // point 4
    Arrow(sheet, kTpPointNumber + 1, false);  // point 3 again
    shownAgain = TextOf(sheet, kTpPointDatum);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(shownAgain, "17");
  // Points count from 1 and the list from 0, so point 3 is entry 2. Entry 3 still holds 1, which
  // shows that 17 did not spill over to point 4.
  EXPECT_EQ(M().truePositionReferenceList[2], 17);
  EXPECT_EQ(M().truePositionReferenceList[3], 1);
  EXPECT_EQ(M().numberTruePositionReferences, 4);
}

// A radius and a tolerance cannot be negative and are raised to 0. The angle is typed in degrees
// and stored in radians, so 90 becomes 1.5707963.
TEST_F(TruePositionSheetTest, NegativeRadiusAndToleranceAreStoredAsZero) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  M().truePositionSetting2 = 1;  // polar: the radius box is enabled
  Run([&](plat::Window* sheet) {
    Type(sheet, kTpRadius, "-5");
    Type(sheet, kTpTolerance, "-1");
    Type(sheet, kTpAngle, "90");
    Type(sheet, kTpOffsetX, "2.5");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().truePositionValue5, 0);
  EXPECT_EQ(M().numberTruePositionTolerance, 0);
  EXPECT_NEAR(M().truePositionValue6, 1.5707963, 1e-6);
  EXPECT_NEAR(M().truePositionValue3, 0.0025, 1e-9);  // millimetres in, metres stored
}

TEST_F(TruePositionSheetTest, ANonCircularStepOpensOnItsTabAndTabsLeaveTheKindAlone) {
  M().truePositionSetting1 = 1;
  bool nonCircularFirst = false, cylindricalHidden = false, cylindricalShownDisabled = false;
  std::string nominal;
  Run([&](plat::Window* sheet) {
    // The existence test comes first so that the state is read only from a control that is there.
    nonCircularFirst = Exists(sheet, kTpNonCircular) && plat::test::IsChecked(On(sheet, kTpNonCircular));
    cylindricalHidden = !Exists(sheet, kTpCylindrical);
    nominal = TextOf(sheet, kTpNominalGroup);
    plat::test::Select(On(sheet, kTpTabs), 0);
    // On the other tab the cylindrical button can be chosen but is not, and the settings below it
    // stay disabled, because looking at a tab does not change the kind.
    cylindricalShownDisabled = Exists(sheet, kTpCylindrical) && !Exists(sheet, kTpNonCircular) &&
                               !plat::test::IsChecked(On(sheet, kTpCylindrical)) &&
                               !Enabled(sheet, kTpNominalGroup) && Enabled(sheet, kTpCylindrical);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_TRUE(nonCircularFirst);
  EXPECT_TRUE(cylindricalHidden);
  EXPECT_EQ(nominal, "Set Nominal (Line)");
  EXPECT_TRUE(cylindricalShownDisabled);
  EXPECT_EQ(M().truePositionSetting1, 1);

  // Choosing the kind inside the tab changes it.
  Run([&](plat::Window* sheet) {
    // The cylindrical button exists only on this tab, so the tab has to be selected before the
    // click.
    plat::test::Select(On(sheet, kTpTabs), 0);
    Click(sheet, kTpCylindrical);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().truePositionSetting1, 0);
}

TEST_F(TruePositionSheetTest, AnotherCodeDisablesTheTabsTheirControlsAndOutput) {
  M().measurementCode = 0;
  // These start true and the two below false, each the opposite of what is expected, so that a
  // callback that does not run fails.
  bool tabs = true, feature = true, box = true, output = true, tool = true;
  bool toolAfter = false, tabsAfter = false;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMeasPageTruePosition);
    tabs = Enabled(sheet, kTpTabs);
    feature = Enabled(sheet, kTpCylindrical);
    box = Enabled(sheet, kTpOrigin);
    output = Enabled(sheet, kMeasOutput);
    tool = plat::test::IsChecked(On(sheet, kTpTool));
    // Choosing the tool must enable the tabs, their boxes and the output at once, without
    // reopening the sheet.
    Click(sheet, kTpTool);
    toolAfter = plat::test::IsChecked(On(sheet, kTpTool));
    tabsAfter = Enabled(sheet, kTpTabs) && Enabled(sheet, kTpOrigin) && Enabled(sheet, kMeasOutput);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(tabs);
  EXPECT_FALSE(feature);
  EXPECT_FALSE(box);
  EXPECT_FALSE(output);
  EXPECT_FALSE(tool);
  EXPECT_TRUE(toolAfter);
  EXPECT_TRUE(tabsAfter);
  EXPECT_EQ(M().measurementCode, 47);
}

TEST_F(TruePositionSheetTest, UnitLabelsAndValuesFollowTheUnits) {
  Units_SetUnits(kUnitMillimeter, kAngleDms);
  M().truePositionSetting2 = 1;
  M().truePositionValue5 = 0.002f;  // 2 mm
  M().truePositionValue6 = 0.5f;
  std::string length, angle, radius, radiusInMicrons;
  Run([&](plat::Window* sheet) {
    length = TextOf(sheet, kTpRadiusUnit);
    angle = TextOf(sheet, kTpAngleUnit);
    radius = TextOf(sheet, kTpRadius);
    // Only the display changes: the stored 0.002 metres read 2 in millimetres and 2000 in microns,
    // and must still be 0.002 after OK.
    Units_Switch(nullptr, kUnitMicron, kAngleDms, 0);
    radiusInMicrons = TextOf(sheet, kTpRadius);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(length, "(millimeter)");
  EXPECT_EQ(angle, "(Degrees)");
  // Compared as numbers, so the count of decimals in the text does not matter.
  EXPECT_EQ(std::atof(radius.c_str()), 2.0);
  EXPECT_EQ(std::atof(radiusInMicrons.c_str()), 2000.0);
  // The angle shown as degrees/minutes/seconds reads back as it was written.
  EXPECT_NEAR(M().truePositionValue6, 0.5, 1e-4);
  EXPECT_NEAR(M().truePositionValue5, 0.002, 1e-7);
}

}  // namespace
}  // namespace app
