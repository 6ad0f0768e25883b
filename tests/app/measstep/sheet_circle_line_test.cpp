// The Circle and Line pages driven as a programmer does: the tools they
// select, what they enable, and the numbers they bring into range.
#include "measstep/ids_circle.h"
#include "measstep/ids_line.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::IsEmpty;

// The Circle and Line pages are checked on the common sheet fixture, so each test first sets the
// measurement code that decides which page and tool the sheet opens on. Inside Run the controls
// are clicked or typed into and their state is copied to locals; after OK the step shows what was
// written back. Some corrections happen while typing and others only when the page is read, so a
// value is checked in the field, in the step or in both. Two runs in one test share the step, and
// the second opens on the first one's results.
bool Enabled(plat::Window* control) { return plat::test::IsEnabled(control); }

TEST_F(MeasSheetTest, CirclePageSelectsItsToolsAndEnablesByThem) {
  M().measurementCode = 0;
  bool radiusBefore = true, rangeBefore = true, rangeAfter = false, datumOff = true, datumOn = false;
  bool tolerancesAfter = false, registrationAfter = false;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMeasPageCircle);
    radiusBefore = plat::test::IsChecked(On(sheet, kMeasCircleRadius));
    rangeBefore = Enabled(On(sheet, kMeasCircleMinimum));
    // Selecting a tool is enough to enable the range, the tolerances and the registration, and it
    // changes the code from 0 to 42.
    Click(sheet, kMeasCircleRadius);
    rangeAfter = Enabled(On(sheet, kMeasCircleMinimum));
    tolerancesAfter = Enabled(On(sheet, kMeasMaximum));
    registrationAfter = Enabled(On(sheet, kMeasRegistration));
    datumOff = Enabled(On(sheet, kMeasCircleDatum));
    // The datum number depends on this box and not on the tool: it is still disabled after the
    // radius has been chosen.
    Click(sheet, kMeasCircleSaveCentre);
    datumOn = Enabled(On(sheet, kMeasCircleDatum));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(radiusBefore);
  EXPECT_FALSE(rangeBefore);
  EXPECT_TRUE(rangeAfter);
  EXPECT_TRUE(tolerancesAfter);
  EXPECT_TRUE(registrationAfter);
  EXPECT_FALSE(datumOff);
  EXPECT_TRUE(datumOn);
  EXPECT_EQ(M().measurementCode, 42);
  EXPECT_EQ(M().saveCentreCircleDatum, 1);
}

TEST_F(MeasSheetTest, CircleRangeIsPutInOrderAndTheDatumCorrectedWhileTyping) {
  M().measurementCode = 41;
  Run([&](plat::Window* sheet) {
    // The minimum of 200 is above the maximum of 50, and the pair is exchanged at write-back
    // rather than one limit being cut to the other.
    Type(sheet, kMeasCircleMinimum, "200");
    Type(sheet, kMeasCircleMaximum, "50");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().measurementLimit1, 50);
  EXPECT_EQ(M().measurementLimit2, 200);

  M().saveCentreCircleDatum = 1;  // the datum field takes typing only while it is enabled
  std::string low, high, typedZero, typedLarge;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasCircleMinimum, "100");
    Type(sheet, kMeasCircleMaximum, "100");
    // Stepping the minimum from 100 to 101 puts it above the maximum of 100. The fields are
    // reordered at once, so it is the maximum that ends up showing 101.
    Arrow(sheet, kMeasCircleMinimumSpin, true);
    low = TextOf(sheet, kMeasCircleMinimum), high = TextOf(sheet, kMeasCircleMaximum);
    // The datum is corrected in the field itself, before OK: 0 becomes 1 and 900 becomes 500.
    Type(sheet, kMeasCircleDatum, "0");
    typedZero = TextOf(sheet, kMeasCircleDatum);
    Type(sheet, kMeasCircleDatum, "900");
    typedLarge = TextOf(sheet, kMeasCircleDatum);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(low, "100");
  EXPECT_EQ(high, "101");
  EXPECT_EQ(typedZero, "1");
  EXPECT_EQ(typedLarge, "500");
  EXPECT_EQ(M().saveCentreDatumNumber, 500);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(MeasSheetTest, LinePageEnablesTheEdgeBreakControlsOnlyForTheEdgeBreak) {
  M().measurementCode = 43;
  bool thresholdFinder = true, datumFinder = true, lineFinder = false, thresholdBreak = false, datumBreak = false;
  bool toleranceControls = true;
  Run([&](plat::Window* sheet) {
    thresholdFinder = Enabled(On(sheet, kMeasLineThreshold));
    datumFinder = Enabled(On(sheet, kMeasLineDatum));
    lineFinder = Enabled(On(sheet, kMeasLineNumber));
    // The control is looked up directly because it is expected to be absent; a null result, not a
    // disabled control, is the condition tested.
    toleranceControls = plat::GetDlgItem(Page(sheet), kMeasMaximum) != nullptr;
    // Going from code 43 to the edge break enables the threshold and the datum, and OK then stores
    // code 48.
    Click(sheet, kMeasLineEdgeBreak);
    thresholdBreak = Enabled(On(sheet, kMeasLineThreshold));
    datumBreak = Enabled(On(sheet, kMeasLineDatum));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(thresholdFinder);
  EXPECT_FALSE(datumFinder);
  EXPECT_TRUE(lineFinder);
  EXPECT_FALSE(toleranceControls);  // the page has no tolerances
  EXPECT_TRUE(thresholdBreak);
  EXPECT_TRUE(datumBreak);
  EXPECT_EQ(M().measurementCode, 48);
}

TEST_F(MeasSheetTest, LinePageBringsItsNumbersIntoRange) {
  M().measurementCode = 48;
  std::string coefficient;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasLineNumber, "0");
    Type(sheet, kMeasLineDatum, "900");
    Type(sheet, kMeasLineCoefficient, "1.5");
    // The coefficient typed as 1.5 is cut to its upper limit of 1 during this refresh, so the
    // field can be checked before the sheet closes.
    Click(sheet, kMeasLineEdgeBreak);  // reads the page and fills it again
    coefficient = TextOf(sheet, kMeasLineCoefficient);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(coefficient, "1.000");
  EXPECT_EQ(M().edgeCoefficient0010, 1.0f);
  EXPECT_EQ(M().saveLineNumber, 1);
  EXPECT_EQ(M().saveDatumNumber, 500);
  Run([&](plat::Window* sheet) {
    // The first run tried the lower end, where 0 became 1; this one tries the upper end, where 250
    // becomes 100.
    Type(sheet, kMeasLineNumber, "250");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().saveLineNumber, 100);
}

TEST_F(MeasSheetTest, TheEdgeBreakThresholdIsKeptInMetresAndShownInTheCurrentUnit) {
  M().measurementCode = 48;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMeasLineThreshold, "0.005");  // inch
    Press(sheet, kMeasSheetOk);
  });
  // The conversion is 0.005 x 0.0254 = 0.000127 m.
  EXPECT_NEAR(M().edgeBreakThreshold, 0.000127, 1e-9);
  // The unit changes between two sheets, so the second has to convert the stored metres afresh:
  // 0.000127 m is shown as 0.127 mm.
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  std::string label, shown;
  Run([&](plat::Window* sheet) {
    label = TextOf(sheet, kMeasLineThresholdUnit);
    shown = TextOf(sheet, kMeasLineThreshold);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(label, "(millimeter):");
  EXPECT_EQ(shown, "0.127");
  EXPECT_NEAR(M().edgeBreakThreshold, 0.000127, 1e-9);  // not retyped: unchanged
}

}  // namespace
}  // namespace app
