// The "Trace width" and "LASER profiling" pages driven as a programmer
// does: tool choice and enabling, the ROI and range arrows, the datum
// number, and the LASER datum preview when the page is left.
#include "measstep/ids_laser.h"
#include "measstep/ids_trace_width.h"
#include "measstep/laser.h"
#include "measstep/trace_width.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a step for the laser tool and looks controls up by id on the page being shown. Ids such
// as kMeasMaximum occur on several pages, so a lookup has to follow the current one.
class MeasSheetTraceLaserTest : public MeasSheetTest {
 protected:
  static void UseLaser(int choice) {
    M().measurementCode = 16;
    M().laserProfilingToolSelector = choice;
    // Derived from the choice, not set by hand, so the count and the choice agree when the sheet
    // opens; choice 0 gives two ROIs and choice 4 gives one.
    M().numberLaserProfilingRegions = ProgTbxMeas_GetLASERROICountForChoice(choice);
    // Both regions cover the whole 640 by 480 image, even when the choice uses only one, so
    // neither holds leftovers.
    for (size_t i = 0; i < 2; ++i)
      M().laserRegionLeft[i] = 0, M().laserRegionRight[i] = 639, M().laserRegionBottom[i] = 0,
      M().laserRegionTop[i] = 479;
    M().laserProfilingSaveDatumNumber = 1;
  }
  static bool Enabled(plat::Window* sheet, int id) { return plat::test::IsEnabled(On(sheet, id)); }
  static bool Checked(plat::Window* sheet, int id) { return plat::test::IsChecked(On(sheet, id)); }
};

// The page's two directions are two tools: horizontal is code 35 and vertical is 36, so the click
// changes the step's code.
TEST_F(MeasSheetTraceLaserTest, TraceWidthPageSelectsItsToolEdgeAndK) {
  M().measurementCode = 35;
  SetRoi(1, 10, 100, 200, 20);
  Run([](plat::Window* sheet) {
    EXPECT_TRUE(Checked(sheet, kMeasTwHorizontal));
    Click(sheet, kMeasTwVertical);
    Click(sheet, kMeasTwInnerEdge);
    Click(sheet, kMeasApplyK);
    EXPECT_TRUE(Enabled(sheet, kMeasKText));
    // Typed only after K is switched on, which is what enables the field. The negative value is
    // raised to 0, but K itself stays applied.
    Type(sheet, kMeasKText, "-2.5");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().measurementCode, 36);
  EXPECT_EQ(ProgTbxMeas_TraceEdge(M()), kMeasTraceInnerEdge);
  EXPECT_EQ(M().applyCoefficient, 1);
  EXPECT_EQ(M().coefficient, 0.0) << "a negative K is stored as 0";
}

// The ROI starts as the whole image. The first four arrows all push outwards and must do nothing;
// the last two move inwards by one pixel, left from 0 to 1 and top from 479 to 478.
TEST_F(MeasSheetTraceLaserTest, TraceWidthRoiArrowsStopAtTheImage) {
  M().measurementCode = 36;
  SetRoi(1, 0, 479, 639, 0);
  Run([](plat::Window* sheet) {
    Arrow(sheet, kMeasRoiLeftSpin, false);
    Arrow(sheet, kMeasRoiRightSpin, true);
    Arrow(sheet, kMeasRoiTopSpin, true);
    Arrow(sheet, kMeasRoiBottomSpin, false);
    EXPECT_EQ(NumberOf(sheet, kMeasRoiLeft), 0);
    EXPECT_EQ(NumberOf(sheet, kMeasRoiRight), 639);
    Arrow(sheet, kMeasRoiLeftSpin, true);
    Arrow(sheet, kMeasRoiTopSpin, false);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().regionLeft[0], 1);
  EXPECT_EQ(M().regionRight[0], 639);
  EXPECT_EQ(M().regionTop[0], 478);
  EXPECT_EQ(M().regionBottom[0], 0);
}

// A page whose tool is not the chosen one shows no choice and disables its settings. Its tool
// buttons stay enabled, as they are the way to change to that tool.
TEST_F(MeasSheetTraceLaserTest, PagesOfAnotherToolAreClearAndDisabled) {
  M().measurementCode = 0;
  Run([](plat::Window* sheet) {
    Show(sheet, kMeasPageTraceWidth);
    EXPECT_FALSE(Checked(sheet, kMeasTwHorizontal));
    EXPECT_FALSE(Checked(sheet, kMeasTwVertical));
    for (int id : {kMeasMaximum, kMeasTwOuterEdge, kMeasRoiLeftSpin, kMeasRoiSet, kMeasOutput, kMeasApplyK, kMeasKText})
      EXPECT_FALSE(Enabled(sheet, id)) << id;
    EXPECT_TRUE(Enabled(sheet, kMeasTwHorizontal));
    Show(sheet, kMeasPageLaser);
    EXPECT_FALSE(Checked(sheet, kMeasLaserTool));
    for (int id : {kMeasLaserChoiceFirst, kMeasLaserSet, kMeasLaserMin, kMeasLaserDatum, kMeasMaximum, kMeasOutput})
      EXPECT_FALSE(Enabled(sheet, id)) << id;
    EXPECT_TRUE(Enabled(sheet, kMeasLaserTool));
    // Unlike the rest of the page, this control does not depend on the laser tool being chosen.
    EXPECT_TRUE(Enabled(sheet, kMeasDisplayResult));
    Press(sheet, kMeasSheetCancel);
  });
}

TEST_F(MeasSheetTraceLaserTest, DatumChoiceTakesOneRoiAndTheDatumNumber) {
  UseLaser(0);
  Run([](plat::Window* sheet) {
    EXPECT_EQ(NumberOf(sheet, kMeasLaserRoiCount), 2);
    EXPECT_FALSE(Enabled(sheet, kMeasLaserDatum));
    // Moves to the second ROI first, so that the choice below has to bring the current number back
    // from 2 to 1 together with the count.
    Arrow(sheet, kMeasLaserRoiNumberSpin, true);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserRoiNumber), 2);
    Click(sheet, kMeasLaserChoiceFirst + 4);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserRoiCount), 1);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserRoiNumber), 1);
    Arrow(sheet, kMeasLaserRoiNumberSpin, true);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserRoiNumber), 1) << "one ROI for the choice";
    // This choice saves a datum and measures nothing, so the tolerances, the output and K are
    // switched off and the datum number is enabled instead.
    for (int id : {kMeasMaximum, kMeasOutput, kMeasLaserKGroup, kMeasApplyK})
      EXPECT_FALSE(Enabled(sheet, id)) << id;
    EXPECT_TRUE(Enabled(sheet, kMeasLaserDatum));
    // Too small and too large numbers are corrected in the field: 0 becomes 1 and 750 becomes 500,
    // where the up arrow can go no further.
    Type(sheet, kMeasLaserDatum, "0");
    EXPECT_EQ(TextOf(sheet, kMeasLaserDatum), "1");
    Type(sheet, kMeasLaserDatum, "750");
    EXPECT_EQ(TextOf(sheet, kMeasLaserDatum), "500");
    Arrow(sheet, kMeasLaserDatumSpin, true);
    EXPECT_EQ(TextOf(sheet, kMeasLaserDatum), "500");
    Press(sheet, kMeasSheetOk);  // no preview: no line to find, and no message
  });
  EXPECT_EQ(M().laserProfilingToolSelector, 4);
  EXPECT_EQ(M().numberLaserProfilingRegions, 1);
  EXPECT_EQ(M().laserProfilingSaveDatumNumber, 500);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(MeasSheetTraceLaserTest, RangeArrowsKeepTheCurrentRoisRangeInOrder) {
  UseLaser(0);
  // The second ROI's range is squeezed to 255..255, so its minimum has no room to rise.
  M().grayscaleRange2Minimum = 255, M().grayscaleRange2Maximum = 255;
  Run([](plat::Window* sheet) {
    // Selects the second ROI, because the range arrows act on the current one. The first ROI's
    // 200..255 is checked at the end to show that it was not touched.
    Arrow(sheet, kMeasLaserRoiNumberSpin, true);
    Arrow(sheet, kMeasLaserMinSpin, true);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserMin), 255);
    EXPECT_EQ(NumberOf(sheet, kMeasLaserMax), 255);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(M().grayscaleRange2Minimum, 255);
  EXPECT_EQ(M().grayscaleRange2Maximum, 255);
  EXPECT_EQ(M().grayscaleRange1Minimum, 200);
  EXPECT_EQ(M().grayscaleRange1Maximum, 255);
}

TEST_F(MeasSheetTraceLaserTest, LeavingWithADatumChoiceFindsTheDatumOnce) {
  UseLaser(6);
  M().laserRegionRight[0] = 7;  // too few columns to find a break in
  // A single reply for a single message: leaving the page looks for the datum, and the later OK,
  // given from another page, must not look again.
  plat::test::Answer("messagebox", 1);
  bool left = false;
  Run([&](plat::Window* sheet) {
    Show(sheet, kMeasPageGeneral);
    // Finding a control of the General page proves that the failed search did not keep the user on
    // the laser page.
    left = plat::GetDlgItem(Page(sheet), kMeasGenToolFirst) != nullptr;
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_TRUE(left);
  // Stops the test if no box came up, since the lines below read the first one.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "LASER Profiling error: error finding break in horizontal line.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

}  // namespace
}  // namespace app
