// The General page driven as a programmer does: the rules by code, the ROI
// and datum numbers, the angle group, and the "Setup Lines" dialogs.
#include <tuple>

#include "measstep/setup_lines.h"
#include "sheet_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// Each test writes fields of the step record, opens the sheet through Run, works the controls and
// compares what they showed with what the record holds afterwards. Control states are captured in
// locals inside the script, since the windows exist only while it runs. The last two tests skip
// the sheet: they fill the shared setup-lines exchange, open a dialog on it directly and read the
// exchange back.
TEST_F(MeasSheetTest, AToolWithoutDatumsTurnsTheChoiceBackToRois) {
  M().measurementCode = 4;
  M().numberRegionsInterest = 3;
  M().measurementSetting = kMeasByDatums;
  // Each flag starts as the opposite of what is expected, so a script that never ran would fail
  // the test.
  bool datumsBefore = false, datumsAfter = true, linesAfter = true, roisAfter = false;
  Run([&](plat::Window* sheet) {
    datumsBefore = plat::test::IsEnabled(On(sheet, kMeasGenDatumCount));
    Click(sheet, Tool(18));
    datumsAfter = plat::test::IsEnabled(On(sheet, kMeasGenDatumCount));
    linesAfter = plat::test::IsEnabled(On(sheet, kMeasGenSetupLines));
    roisAfter = plat::test::IsChecked(On(sheet, kMeasGenByRois));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_TRUE(datumsBefore);
  EXPECT_FALSE(datumsAfter);
  EXPECT_FALSE(linesAfter);
  EXPECT_TRUE(roisAfter);
  EXPECT_EQ(M().measurementCode, 18);
  EXPECT_EQ(M().measurementSetting, kMeasByRois);
  // Code 18 takes a single ROI, so the 3 set for code 4 came down with the click.
  EXPECT_EQ(M().numberRegionsInterest, 1);
}

// Every pair starts again from code 4 with 3 ROIs, so the click has to do the work: code 3 lowers
// the count to 1, code 7 raises it to 4, codes 0 and 13 bring it to 2, and code 5 leaves the 3
// alone.
TEST_F(MeasSheetTest, EachToolTakesItsNumberOfRois) {
  for (auto [code, rois] : {std::pair{3, 1}, std::pair{7, 4}, std::pair{0, 2}, std::pair{13, 2}, std::pair{5, 3}}) {
    M().measurementCode = 4;
    M().numberRegionsInterest = 3;
    int shown = -1;
    // The init-capture copies the structured binding, which a lambda cannot capture directly
    // before C++20.
    Run([&, code = code](plat::Window* sheet) {
      Click(sheet, Tool(code));
      shown = NumberOf(sheet, kMeasRoiCount);
      Press(sheet, kMeasSheetOk);
    });
    EXPECT_EQ(shown, rois) << code;
    EXPECT_EQ(M().numberRegionsInterest, rois) << code;
  }
  // Codes 4 and 5 take more, up to the record's 100.
  M().measurementCode = 4;
  M().numberRegionsInterest = 100;
  int shown = -1;
  Run([&](plat::Window* sheet) {
    // Already at the upper limit, so the arrow must leave 100 standing.
    Arrow(sheet, kMeasRoiCountSpin, true);
    shown = NumberOf(sheet, kMeasRoiCount);
    Arrow(sheet, kMeasRoiNumberSpin, false);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(shown, 100);
}

// Typed numbers are corrected in the field itself, before OK. The limits depend on the code: code
// 13 cuts a count of 7 to 2, while code 4 accepts counts from 3 to 100, so 150 becomes 100 and 0
// becomes 3. The index is bounded as well, with 9 becoming 4 under code 7.
TEST_F(MeasSheetTest, DatumNumbersStayInTheirRanges) {
  M().measurementSetting = kMeasByDatums;
  struct Typed {
    int code, field;
    const char* text;
    int shown;
  };
  const Typed cases[] = {{13, kMeasGenDatumCount, "7", 2},   {4, kMeasGenDatumCount, "150", 100},
                         {4, kMeasGenDatumCount, "0", 3},    {4, kMeasGenDatumNumber, "150", 100},
                         {4, kMeasGenDatumNumber, "0", 1},   {4, kMeasGenDatumIndex, "0", 1},
                         {7, kMeasGenDatumIndex, "9", 4}};
  // The step is not rebuilt between cases, so datum values stored by one run are still there in
  // the next. The check after the loop relies on this order: "150" leaves 100 in the first entry,
  // then "0" replaces it with 1.
  for (const Typed& t : cases) {
    M().measurementCode = t.code;
    M().numberRegionsInterest = 4;
    int shown = -1;
    Run([&](plat::Window* sheet) {
      Type(sheet, t.field, t.text);
      shown = NumberOf(sheet, t.field);
      Press(sheet, kMeasSheetOk);
    });
    EXPECT_EQ(shown, t.shown) << t.code << " " << t.field << " " << t.text;
  }
  EXPECT_EQ(M().datumReferenceList[0], 1) << "150, then 0";
}

TEST_F(MeasSheetTest, DatumArrowsStepWithinTheCodesRange) {
  M().measurementCode = 4;
  M().measurementSetting = kMeasByDatums;
  M().numberDatumReferences = 3;
  M().numberRegionsInterest = 3;
  // The fourth entry lies beyond the count of 3 and can be reached only once the count has gone
  // up.
  M().datumReferenceList[3] = 4;
  std::vector<int> counts;
  Run([&](plat::Window* sheet) {
    // Code 4 needs at least 3 datums, so this arrow changes nothing; the next one raises the count
    // to 4.
    Arrow(sheet, kMeasGenDatumCountSpin, false);
    counts.push_back(NumberOf(sheet, kMeasGenDatumCount));
    Arrow(sheet, kMeasGenDatumCountSpin, true);
    counts.push_back(NumberOf(sheet, kMeasGenDatumCount));
    // Three steps take the index to 4, the entry prepared above, whose number then goes from 4 to
    // 5.
    Arrow(sheet, kMeasGenDatumIndexSpin, true);
    Arrow(sheet, kMeasGenDatumIndexSpin, true);
    Arrow(sheet, kMeasGenDatumIndexSpin, true);
    counts.push_back(NumberOf(sheet, kMeasGenDatumIndex));
    Arrow(sheet, kMeasGenDatumNumberSpin, true);
    counts.push_back(NumberOf(sheet, kMeasGenDatumNumber));
    // With the count back at 3, index 4 no longer exists and the index shown drops to 3.
    Arrow(sheet, kMeasGenDatumCountSpin, false);
    counts.push_back(NumberOf(sheet, kMeasGenDatumIndex));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_THAT(counts, ElementsAre(3, 4, 4, 5, 3));
  EXPECT_EQ(M().numberDatumReferences, 3);
  // Lowering the count hides the fourth entry but does not erase it; the 5 set by the arrow stays
  // in the list.
  EXPECT_EQ(M().datumReferenceList[3], 5);
}

TEST_F(MeasSheetTest, SideArrowsMoveOnePixelWithinTheImageAndKeepTheSidesInOrder) {
  // The first ROI has no width, so one step to the right takes its left side past its right side.
  // The second one has its left and top on the last column and row and its bottom on row 0, so
  // every arrow used on it points out of the image.
  SetRoi(1, 11, 100, 11, 20);
  SetRoi(2, 639, 479, 639, 0);
  // The answer is prepared before the sheet opens, because a message box would otherwise wait
  // inside the modal loop.
  plat::test::Answer("messagebox", 1);  // both are too small
  std::vector<int> shown;
  Run([&](plat::Window* sheet) {
    Arrow(sheet, kMeasRoiLeftSpin, true);
    shown = {NumberOf(sheet, kMeasRoiLeft), NumberOf(sheet, kMeasRoiRight)};
    Arrow(sheet, kMeasRoiNumberSpin, true);
    Arrow(sheet, kMeasRoiLeftSpin, true);
    Arrow(sheet, kMeasRoiTopSpin, true);
    Arrow(sheet, kMeasRoiBottomSpin, false);
    Press(sheet, kMeasSheetCancel);
  });
  // The left side went from 11 to 12 and passed the right side at 11, so the two were exchanged:
  // left 11, right 12.
  EXPECT_THAT(shown, ElementsAre(11, 12));
  // The sheet was cancelled, yet the new sides are in the record: the arrows write to the step at
  // once and Cancel does not take that back.
  EXPECT_EQ(M().regionLeft[0], 11);
  EXPECT_EQ(M().regionRight[0], 12);
  EXPECT_EQ(M().regionLeft[1], 639) << "the last column";
  EXPECT_EQ(M().regionTop[1], 479);
  EXPECT_EQ(M().regionBottom[1], 0);
}

TEST_F(MeasSheetTest, ACodeOfAnotherPageLeavesTheToolsAndTolerancesOff) {
  M().measurementCode = 30;
  std::vector<bool> checked;
  bool tolerances = true, apply = true, rois = true;
  Run([&](plat::Window* sheet) {
    // The General page is selected explicitly, since code 30 belongs to another page.
    Show(sheet, kMeasPageGeneral);
    for (int i = 0; i < 10; ++i) checked.push_back(plat::test::IsChecked(On(sheet, kMeasGenToolFirst + i)));
    tolerances = plat::test::IsEnabled(On(sheet, kMeasMaximum));
    apply = plat::test::IsEnabled(On(sheet, kMeasApplyK));
    rois = plat::test::IsEnabled(On(sheet, kMeasRoiSet));
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_EQ(std::count(checked.begin(), checked.end(), true), 0);
  EXPECT_FALSE(tolerances);
  EXPECT_FALSE(apply);
  EXPECT_FALSE(rois);
  // Looking at the General page and pressing OK must not replace a code that none of its radios
  // stands for.
  EXPECT_EQ(M().measurementCode, 30);
}

// Each row gives a code, whether the angle group is enabled for it, and whether the baseline
// choice is. Code 7 has the first without the second, code 13 has both, and codes 0 and 4 have
// neither.
TEST_F(MeasSheetTest, TheAngleGroupBelongsToTheAngleTools) {
  for (auto [code, angle, baseline] : {std::tuple{0, false, false}, std::tuple{4, false, false},
                                       std::tuple{7, true, false}, std::tuple{13, true, true}}) {
    M().measurementCode = code;
    M().numberRegionsInterest = code == 7 ? 4 : 3;
    // Both fields start at 0, so a 1 found after OK can only come from the clicks in the script.
    M().useAngleDirection = M().angleSetting1 = 0;
    bool quadrants = !angle, fromVertical = !baseline, clockwise = true, clockwiseLater = false;
    Run([&, angle = angle](plat::Window* sheet) {
      quadrants = plat::test::IsEnabled(On(sheet, kMeasGenQuadrantFirst + 2));
      fromVertical = plat::test::IsEnabled(On(sheet, kMeasGenFromVertical));
      clockwise = plat::test::IsEnabled(On(sheet, kMeasGenClockwise));
      if (angle) {
        // The direction radios stay disabled until the use of a direction is switched on, even for
        // an angle tool, so this click has to come before the choice of counterclockwise.
        Click(sheet, kMeasGenUseDirection);
        clockwiseLater = plat::test::IsEnabled(On(sheet, kMeasGenClockwise));
        Click(sheet, kMeasGenCounterClockwise);
      }
      Press(sheet, kMeasSheetOk);
    });
    EXPECT_EQ(quadrants, angle) << code;
    EXPECT_EQ(fromVertical, baseline) << code;
    EXPECT_FALSE(clockwise) << code;
    EXPECT_EQ(clockwiseLater, angle) << code;
    EXPECT_EQ(M().useAngleDirection, angle ? 1 : 0) << code;
    // Counterclockwise is stored as 1; for the other tools the field keeps its 0.
    EXPECT_EQ(M().angleSetting1, angle ? 1 : 0) << code;
  }
}

TEST_F(MeasSheetTest, KIsAppliedAndANegativeOneStoredAsZero) {
  bool kEnabled = true;
  Run([&](plat::Window* sheet) {
    kEnabled = plat::test::IsEnabled(On(sheet, kMeasKText));
    // K's field starts disabled, so the box that applies it is clicked before anything is typed.
    Click(sheet, kMeasApplyK);
    Type(sheet, kMeasKText, "-2.5");
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_FALSE(kEnabled);
  EXPECT_EQ(M().applyCoefficient, 1);
  EXPECT_EQ(M().coefficient, 0.0);
}

TEST_F(MeasSheetTest, SetupLinesFromTheGeneralPageEditsTheLineNumbers) {
  M().measurementCode = 7;
  M().numberRegionsInterest = 4;
  M().measurementSetting = kMeasByLines;
  M().numberLine1Values = 2;
  M().line1Values[0] = 5, M().line1Values[1] = 6;
  std::vector<std::string> shown;
  // Two modal loops are nested here. This script is registered before the sheet opens and runs
  // when the sheet's script clicks "Setup Lines"; that click returns only after this dialog has
  // closed, and then the sheet's OK is pressed.
  plat::test::OnDialog(kMeasSetupLinesDialog, [&](plat::Window* d) {
    auto text = [d](int id) { return plat::test::Text(plat::test::Control(d, id)); };
    shown = {text(kMeasSlLineCount), text(kMeasSlLineIndex), text(kMeasSlLineNumber)};
    // Line numbers run from 1 to 100: the 0 typed here shows as 1, and the 150 typed for the
    // second line shows as 100.
    plat::test::Type(plat::test::Control(d, kMeasSlLineNumber), "0");
    shown.push_back(text(kMeasSlLineNumber));
    plat::test::UpDown(plat::test::Control(d, kMeasSlLineIndexSpin), true);
    plat::test::Type(plat::test::Control(d, kMeasSlLineNumber), "150");
    shown.push_back(text(kMeasSlLineNumber));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  Run([&](plat::Window* sheet) {
    Click(sheet, kMeasGenSetupLines);
    Press(sheet, kMeasSheetOk);
  });
  EXPECT_THAT(shown, ElementsAre("2", "1", "5", "1", "100"));
  EXPECT_EQ(M().line1Values[0], 1);
  EXPECT_EQ(M().line1Values[1], 100);
}

TEST_F(MeasSheetTest, FewerLinesTakeTheLineNumberDownAndCancelKeepsTheLists) {
  SetupLinesExchange& x = ProgTbxMeas_SetupLinesExchange();
  // The exchange is shared by all callers of the dialogs, so it is cleared of whatever an earlier
  // test left in it.
  x = SetupLinesExchange{};
  x.lineCount = 3, x.lineMinimum = 1, x.lineMaximum = 4;
  // Every entry gets its own value, 5 for the first, 6 for the second, 7 for the third, so the
  // number shown tells which entry the dialog is on.
  for (int i = 0; i < 100; ++i) x.lines[static_cast<size_t>(i)] = 5 + i;
  std::vector<std::string> shown;
  plat::test::OnDialog(kMeasSetupLinesDialog, [&](plat::Window* d) {
    auto text = [d](int id) { return plat::test::Text(plat::test::Control(d, id)); };
    plat::test::UpDown(plat::test::Control(d, kMeasSlLineIndexSpin), true);
    plat::test::UpDown(plat::test::Control(d, kMeasSlLineIndexSpin), true);
    shown.push_back(text(kMeasSlLineNumber));
    // The index stands at 3 when the count falls to 2, so it moves to 2 and the number shown
    // changes from 7 to 6.
    plat::test::Type(plat::test::Control(d, kMeasSlLineCount), "2");
    shown.push_back(text(kMeasSlLineIndex));
    shown.push_back(text(kMeasSlLineNumber));
    // Above the maximum of 4 set in the exchange, so 4 is shown.
    plat::test::Type(plat::test::Control(d, kMeasSlLineCount), "9");
    shown.push_back(text(kMeasSlLineCount));
    plat::test::Type(plat::test::Control(d, kMeasSlLineNumber), "42");
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbxMeas_OpenSetupLinesDialog(nullptr, main), 0);
  EXPECT_THAT(shown, ElementsAre("7", "2", "6", "4"));
  // The 42 was typed for the second entry, but only OK brings the edited lists back to the
  // exchange. This differs from the ROI arrows on the sheet, which Cancel does not undo.
  EXPECT_EQ(x.lines[1], 6);
  EXPECT_EQ(x.lines[2], 7);
}

TEST_F(MeasSheetTest, TheRollPinDialogPromptsForEachPinAndKeepsDatumsTo500) {
  SetupLinesExchange& x = ProgTbxMeas_SetupLinesExchange();
  x = SetupLinesExchange{};
  // Equal minimum and maximum fix the counts: four lines and two datums, one datum for each roll
  // pin.
  x.lineCount = x.lineMinimum = x.lineMaximum = 4;
  x.datumCount = x.datumMinimum = x.datumMaximum = 2;
  x.lines.fill(1);
  x.datums.fill(1);
  std::vector<std::string> prompts;
  plat::test::OnDialog(kMeasSetupLinesDatumsDialog, [&](plat::Window* d) {
    auto text = [d](int id) { return plat::test::Text(plat::test::Control(d, id)); };
    prompts.push_back(text(kMeasSlPrompt));
    // The prompt follows the datum index, so stepping to the second datum changes "first" to
    // "second".
    plat::test::UpDown(plat::test::Control(d, kMeasSlDatumIndexSpin), true);
    prompts.push_back(text(kMeasSlPrompt));
    plat::test::Type(plat::test::Control(d, kMeasSlDatumNumber), "700");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxMeas_OpenSetupLinesExtraDatumsDialog(nullptr, main), 1);
  EXPECT_THAT(prompts, ElementsAre("Select approximately the center of the first Roll Pin",
                                   "Select approximately the center of the second Roll Pin"));
  // Datum numbers reach 500 in this dialog, so 700 is cut to 500, whereas the datum number on the
  // General page stops at 100.
  EXPECT_EQ(x.datums[1], 500);
  EXPECT_EQ(x.datums[0], 1);
}

}  // namespace
}  // namespace app
