// The Miscellaneous page driven as a programmer does: choosing a tool sets
// its counts and groups, the definition choice follows the tool, the centre
// datums never share a number, the RS-232 device is checked on leaving.
#include <tuple>

#include "measstep/ids_miscellaneous.h"
#include "measstep/misc_fields.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// Checks how the chosen tool governs the rest of the page: its counts, the groups it enables and
// the way its features are defined. A test reads the page's settings out of the step as a struct,
// changes them, writes them back and opens the sheet; after OK it reads them again. With a code of
// this page the sheet opens here directly, while tests starting from code 0 or 4 select the page
// first.
constexpr int kMisc = kMeasPageMiscellaneous;

// The fixture's own Tool() names the General page's radios.
int MiscTool(int code) {
  for (int i = 0; i < 9; ++i)
    if (kMiscToolCodes[i] == code) return kMiscToolFirst + i;
  // Not one of this page's nine tools.
  return 0;
}

class MeasMiscSheetTest : public MeasSheetTest {
 protected:
  // A copy made at each call: changing it does not touch the step, and a call after Run sees what
  // OK stored.
  MeasMiscSettings Misc() { return ProgTbxMeas_MiscSettings(M()); }
  // Writes the whole struct, so tests start from Misc() and change single fields to keep the
  // others.
  void SetMisc(const MeasMiscSettings& misc) { ProgTbxMeas_WriteMiscSettings(misc, M()); }
};

TEST_F(MeasMiscSheetTest, RollPinsThenParallelismSetTheirCountsAndGroups) {
  M().measurementCode = 0;
  int rois = 0;
  bool byLines = false, returned = false, byLinesAfter = true, additional = false;
  int datumsAfter = 0;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMisc);
    Click(sheet, MiscTool(46));
    rois = NumberOf(sheet, kMeasRoiCount);
    byLines = plat::test::IsEnabled(On(sheet, kMiscByLines));
    returned = plat::test::IsEnabled(On(sheet, kMiscReturnedHorizontal));
    // The second tool is chosen in the same session, so everything the roll pin tool had set has
    // to give way: the line and centre counts end at 0, and the datum count becomes 4.
    Click(sheet, MiscTool(20));
    byLinesAfter = plat::test::IsEnabled(On(sheet, kMiscByLines));
    additional = plat::test::IsEnabled(On(sheet, kMiscSettings));
    datumsAfter = NumberOf(sheet, kMiscDatumCount);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(rois, 8);
  EXPECT_TRUE(byLines);
  EXPECT_TRUE(returned);
  EXPECT_FALSE(byLinesAfter);
  EXPECT_TRUE(additional);
  EXPECT_EQ(datumsAfter, 4);
  EXPECT_EQ(M().measurementCode, 20);
  EXPECT_EQ(Misc().lineCount, 0);
  EXPECT_EQ(Misc().centreCount, 0);
  EXPECT_EQ(Misc().datumCount, 4);
  EXPECT_EQ(Misc().definedUsing, kMeasByDatums);
}

// The second value of each row is what the record holds, the third the radio that must end up
// checked. Code 20 turns ROIs into datums, code 38 turns datums into ROIs, and code 46 keeps its
// lines.
TEST_F(MeasMiscSheetTest, TheDefinitionChoiceFollowsTheTool) {
  for (const auto& [code, stored, shown] :
       {std::tuple{20, kMeasByRois, kMiscByDatums}, std::tuple{38, kMeasByDatums, kMiscByRois},
        std::tuple{46, kMeasByLines, kMiscByLines}}) {
    M().measurementCode = code;
    MeasMiscSettings misc = Misc();
    misc.definedUsing = stored;
    SetMisc(misc);
    bool checked = false, output = false;
    Run([&, shown = shown](plat::Window* sheet) {
      checked = plat::test::IsChecked(On(sheet, shown));
      output = plat::test::IsEnabled(On(sheet, kMeasOutput));
      Press(sheet, kMeasSheetCancel);
    });
    EXPECT_TRUE(checked) << code;
    EXPECT_EQ(output, code != 38) << code;  // the taper gauges never pass
  }
}

TEST_F(MeasMiscSheetTest, ActivatingOverCodeFourWithTenRoisLeavesThree) {
  M().measurementCode = 4;
  // Allowed for code 4, but more than this page keeps: showing it is enough to bring the count
  // down to 3, with no tool clicked.
  M().numberRegionsInterest = 10;
  int rois = 0;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMisc);
    rois = NumberOf(sheet, kMeasRoiCount);
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_EQ(rois, 3);
}

TEST_F(MeasMiscSheetTest, TheSameNumberInBothCentreFieldsChangesTheOneTyped) {
  M().measurementCode = 46;
  MeasMiscSettings misc = Misc();
  misc.saveCentres = 1, misc.centreDatum1 = 1, misc.centreDatum2 = 5;
  SetMisc(misc);
  std::string first, second;
  Run([&](plat::Window* sheet) {
    // The first centre already has 1, so the field being typed in moves on to 2 and the other
    // stays. Typing 2 into the first field then meets that 2, and the first goes back to 1.
    Type(sheet, kMiscCentre2, "1");
    second = TextOf(sheet, kMiscCentre2);
    Type(sheet, kMiscCentre1, "2");
    first = TextOf(sheet, kMiscCentre1);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(second, "2");  // typed 1 onto datum #1's 1
  EXPECT_EQ(first, "1");   // typed 2 onto datum #2's 2
  EXPECT_EQ(Misc().centreDatum1, 1);
  EXPECT_EQ(Misc().centreDatum2, 2);
}

TEST_F(MeasMiscSheetTest, CaptionsAndTheRs232Device) {
  M().measurementCode = 44;
  MeasMiscSettings misc = Misc();
  misc.device = 5;
  SetMisc(misc);
  std::string criteria, radius, description;
  Run([&](plat::Window* sheet) {
    criteria = TextOf(sheet, kMiscCriteriaLabel);
    radius = TextOf(sheet, kMiscRadiusLabel);
    description = TextOf(sheet, kMiscDescription);
    Click(sheet, MiscTool(49));
    // Prepared before the page changes, because the box comes up during the change itself.
    plat::test::Answer("messagebox", plat::kIdOk);
    Show(sheet, kMeasPageGeneral);  // leaving the page checks the device
    Press(sheet, kMeasSheetCancel);
  });
  EXPECT_EQ(criteria, "Diameter increase criteria (%):");
  EXPECT_EQ(radius, "Roll Pin Radius (inch):");
  EXPECT_EQ(description, "Device not initialized.");
  // Exactly one box is expected, so neither choosing the tool nor cancelling the sheet may raise
  // another.
  EXPECT_THAT(BoxTexts(), ElementsAre("Device #5 Not Properly Initialized. Make sure to setup and select the RS-232 "
                                      "device properly before running the program."));
}

TEST_F(MeasMiscSheetTest, TheRadiusIsReadInTheUnitShown) {
  M().measurementCode = 46;
  MeasMiscSettings misc = Misc();
  misc.rollPinRadius = 0.00254f;  // 0.1 inch
  SetMisc(misc);
  std::string shown;
  Run([&](plat::Window* sheet) {
    shown = TextOf(sheet, kMiscRadius);
    Type(sheet, kMiscRadius, "0.2");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(shown, "0.100000");
  // 0.2 inch times 0.0254 is 0.00508 m. The tolerance allows for the radius being a float.
  EXPECT_NEAR(Misc().rollPinRadius, 0.00508, 1e-7);
}

TEST_F(MeasMiscSheetTest, AUnitChangeShowsTheRadiusInTheNewUnit) {
  M().measurementCode = 46;
  MeasMiscSettings misc = Misc();
  misc.rollPinRadius = 0.00254f;
  SetMisc(misc);
  std::string label, shown;
  Run([&](plat::Window* sheet) {
    Type(sheet, kMiscRadius, "0.2");  // inch, typed before the change
    // The unit changes while the sheet is open and the typed radius has not been stored by OK. The
    // text has to be read in inches before the new unit applies: 0.2 inch becomes 5.08 mm, whereas
    // the radius stored at the start would show as 2.54.
    Units_Switch(main, kUnitMillimeter, kAngleDegrees, 0);
    label = TextOf(sheet, kMiscRadiusLabel);
    shown = TextOf(sheet, kMiscRadius);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(label, "Roll Pin Radius (millimeter):");
  EXPECT_EQ(shown, "5.080000");
  EXPECT_NEAR(Misc().rollPinRadius, 0.00508, 1e-7);
}

}  // namespace
}  // namespace app
