// The Statistics & Data Groups step in a run: the tested statistic and its
// line, the outputs it fires, and the group operations with their errors.
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/io/port_fixture.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "platform/dialogs.h"
#include "io/com_port_output.h"
#include "runtime/result_variables.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The values serve twice: as the operation stored in the step's settings and as the offset from
// kStTest to that operation's button in the dialog, so the two orders have to stay the same.
enum { kOpTest = 0, kOpClear = 1, kOpCom = 2, kOpSave = 3, kOpClearAll = 4, kOpDuplicate = 5, kOpDde = 6 };

// Runs a program of one Statistics step against group 1, or against groups that a test adds. Group
// numbers in these helpers and in the settings count from 1, while the DataPack calls take an
// index from 0, hence the "group - 1" throughout.
class StatisticsTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // Has to come before any AddGroup or Add, which work on this table. As group 1 already exists,
    // the first group a test adds is number 2.
    table = OnlyAWidthsGroup();  // group 1: numerical, 10 values, 3 decimals
    MakeProgram(1, kStepStatistics);
    std::strcpy(ProgTbx_Program().steps[0].name.data(), "Check width");
    S().statisticsSetting12 = 1;  // the group worked on
    // Eight answers are more than any test here uses up; the most is four boxes, in
    // GroupsThatCannotGiveTheStatisticAreLineErrors.
    for (int i = 0; i < 8; ++i) plat::test::Answer("messagebox", 1);  // every step error OKed
  }
  static StepStatisticsSettings& S() { return ProgTbx_Program().steps[0].settings.statistics; }
  // Also switches the step to the test operation, so a test that wants these limits with another
  // operation must set the selector after this call. The limits are passed as text, as the step
  // keeps them.
  void Test(int statistic, const char* minimum, const char* maximum) {
    S().statisticsOperationSelector = kOpTest;
    S().statisticsTestEnabled = statistic;
    S().statisticsTestMinimum = minimum;
    S().statisticsTestMaximum = maximum;
  }
  // A group of its own; its 1-based number.
  int AddGroup(const char* name, int kind, int capacity) {
    int index = 0;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The call reports an index from 0, and the return below makes it a group
    // number.
    EXPECT_EQ(DataPack_CreateDataGroup(table, capacity, name, kind, kind == kKindNumerical, kind == kKindNumerical, 1,
                                       kind == kKindStrings, 3, 1, &index),
              kDpOk);
    return index + 1;
  }
  // Gives 3 decimals with each value, which replaces whatever the group had before. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void Add(int group, float value, const char* label = "") {
    ASSERT_EQ(DataPack_AddNumericalValue(table, group - 1, value, 0, 0, 10, 3, 1, nullptr, nullptr, PixelRoi{1, 8, 6, 2},
                                         "", label, 0),
              kDpOk);
  }
  // Starts at -1 so that a call which writes nothing cannot be mistaken for an empty group.
  int Count(int group) {
    int count = -1;
    DataPack_GetValueCount(table, group - 1, &count);
    return count;
  }

  DataGroupTable* table = nullptr;
};

TEST_F(StatisticsTest, TheAverageIsTestedAndWrittenWithTheGroupsDecimals) {
  Add(1, 1.0f);
  Add(1, 1.5f);
  // Statistic 3 is the average: (1.0 + 1.5) / 2 = 1.25, within 1.0 to 2.0, and written as 1.250
  // with the group's three decimals.
  Test(3, "1.0", "2.0");
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre("Check width - Average = 1.250  PASS"));
}

TEST_F(StatisticsTest, IntegerStatisticsCompareWithTheIntegerPartOfTheLimits) {
  // Statistic 0 is the number of values. The upper limit 4.99 counts as 4, so four values pass and
  // five fail; rounded up to 5 it would let the second run pass as well.
  Test(0, "2.7", "4.99");
  for (int i = 0; i < 4; ++i) Add(1, 1.0f);
  Run();
  Add(1, 1.0f);
  RunAgain();
  EXPECT_THAT(DataFileLines(),
              ElementsAre("Check width - Number of values = 4  PASS", "Check width - Number of values = 5  FAIL"));
}

TEST_F(StatisticsTest, TheRangeOfTheLastTwoValuesFollowsTheRing) {
  // With room for three values, the later cases overwrite the oldest ones. After 5, 7, 4, 9, 2 the
  // group holds 4, 9, 2 and the range is 9 - 2 = 7; adding 6 leaves 9, 2, 6 and gives 6 - 2 = 4.
  const int ring = AddGroup("ring", kKindNumerical, 3);
  S().statisticsSetting12 = ring;
  Test(8, "0", "100");
  for (const auto& [values, range] : std::vector<std::tuple<std::vector<float>, std::string>>{
           {{5, 7, 4}, "3.000"}, {{5, 7, 4, 9, 2}, "7.000"}, {{5, 7, 4, 9, 2, 6}, "4.000"}}) {
    DataPack_ClearDataGroup(table, ring - 1);
    for (float v : values) Add(ring, v);
    // Each case starts with no data file, so the expectation sees that case's line alone.
    std::filesystem::remove(In("results.txt"));
    RunAgain();
    EXPECT_THAT(DataFileLines(), ElementsAre("Check width - Range of last two values = " + range + "  PASS"));
  }
}

TEST_F(StatisticsTest, GroupsThatCannotGiveTheStatisticAreLineErrors) {
  const int single = AddGroup("single", kKindNumerical, 1);
  const int verdicts = AddGroup("verdicts", kKindPassFail, 5);
  // One case for each refusal: an empty group with room for one value has no last two values, a
  // pass/fail group has no numerical statistic, 5 lies above the three groups present, and 0 lies
  // below the first number.
  for (const auto& [group, statistic] : std::vector<std::tuple<int, int>>{{single, 8}, {verdicts, 1}, {5, 3}, {0, 3}}) {
    S().statisticsSetting12 = group;
    Test(statistic, "0", "1");
    Run();
  }
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #1 - Invalid number of values in the Data Group.",
                                      "Line #1 - Invalid data group type", "Line #1 - Invalid data group number5",
                                      "Line #1 - Invalid data group number0"));
  // A refused test leaves no result line in the data file, neither PASS nor FAIL.
  EXPECT_THAT(DataFileLines(), IsEmpty());
}

TEST_F(StatisticsTest, OutputsFireAfterATestOnly) {
  OutputTriggerAction& pass = ProgTbx_Program().steps[0].settings.shared.resultTriggers.onPass;
  // A pass sets result variable 7 to 1, so the variable shows whether the outputs fired.
  pass.setVariable = 1, pass.variable = 7, pass.value = 1;
  Add(1, 1.0f);
  Test(0, "1", "1");
  // Set after Test(), which selects the test operation. The one value would satisfy the limits 1
  // to 1, so variable 7 staying 0 shows that a clear fires nothing even where a test would pass.
  S().statisticsOperationSelector = kOpClear;
  Run();
  EXPECT_EQ(ProgTbx_GetResultVariable(7), 0);
  EXPECT_EQ(Count(1), 0);
  // The clear emptied the group; the count must be 1 again for the test to pass and fire.
  Add(1, 1.0f);
  S().statisticsOperationSelector = kOpTest;
  Run();
  EXPECT_EQ(ProgTbx_GetResultVariable(7), 1);
}

TEST_F(StatisticsTest, TheTestedValueGoesToTheTargetGroupByTheFilter) {
  const int target = AddGroup("target", kKindNumerical, 5);
  Add(1, 1.0f);
  Test(3, "0.5", "2");
  // The average of group 1 is 1.0 and passes within 0.5 to 2. The fails-only filter therefore
  // leaves the target empty, and the passes-only filter adds the value once.
  S().statisticsSetting10 = 1, S().statisticsSetting11 = target;
  S().statisticsSetting13 = kAddFailsOnly;
  Run();
  EXPECT_EQ(Count(target), 0);
  S().statisticsSetting13 = kAddPassesOnly;
  Run();
  ASSERT_EQ(Count(target), 1);
  float last = 0;
  DataPack_GetLastValue(table, target - 1, &last);
  EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(StatisticsTest, ClearAllEmptiesEveryGroupButABadNumberStopsIt) {
  const int other = AddGroup("other", kKindNumerical, 5);
  Add(1, 1.0f);
  Add(other, 2.0f);
  S().statisticsOperationSelector = kOpClearAll;
  // Only groups 1 and 2 exist. The number is checked even though the operation works on all
  // groups, and the refusal comes before anything is cleared, so group 1 keeps its value.
  S().statisticsSetting12 = 3;
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Line #1 - Invalid data group number3"));
  EXPECT_EQ(Count(1), 1);
  S().statisticsSetting12 = 1;
  Run();
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(Count(other), 0);
}

TEST_F(StatisticsTest, DuplicateAddsTheNewestEntryAgainAndRefusesAnEmptyGroup) {
  const int ring = AddGroup("ring", kKindNumerical, 3);
  S().statisticsSetting12 = ring;
  S().statisticsOperationSelector = kOpDuplicate;
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Unable to duplicate the most recent line in the Data Group.\nThe Data Group is empty."));
  // Three values fill the group, so the duplicate of the newest pushes out the oldest: 1, 2, 3
  // becomes 2, 3, 3, and the count stays at 3.
  Add(ring, 1.0f, "a");
  Add(ring, 2.0f, "b");
  Add(ring, 3.0f, "c");
  Run();
  // The group's arrays are read directly from here on, so the table lock is held to the end of the
  // test.
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *table->groups[static_cast<size_t>(ring - 1)];
  ASSERT_EQ(g.count, 3);
  std::vector<float> values;
  std::vector<std::string> labels;
  for (int i = 0; i < g.count; ++i) {
    // SlotOf turns a position counted from the oldest entry into a place in the arrays. Reading
    // the arrays straight through could give another order once the group has wrapped.
    values.push_back(g.values[static_cast<size_t>(g.SlotOf(i))]);
    labels.push_back(g.labels[static_cast<size_t>(g.SlotOf(i))]);
  }
  EXPECT_THAT(values, ElementsAre(2.0f, 3.0f, 3.0f));
  EXPECT_THAT(labels, ElementsAre("b", "c", "c"));
  // Position 2 is the copy and position 1 its source; the region and the stage position have to be
  // carried over along with the value and the label.
  const auto newest = static_cast<size_t>(g.SlotOf(2)), previous = static_cast<size_t>(g.SlotOf(1));
  EXPECT_EQ(g.rois[newest], g.rois[previous]);
  EXPECT_EQ(g.stagePositions[newest], g.stagePositions[previous]);
}

TEST_F(StatisticsTest, TheComPortAndTheFileNameAreCheckedBeforeSending) {
  S().statisticsOperationSelector = kOpCom;
  // The port number is kept in the step's COM port settings, not in its statistics settings.
  ProgTbx_Program().steps[0].settings.comPort.comPortNumber = 3;
  Run();
  S().statisticsOperationSelector = kOpSave;
  S().useStringVariable = 1;
  S().stringVariableNumber = 4;
  // The folder alone does not make a file name: the step still reports an empty one when the text
  // names a directory.
  S().text = folder + "/";
  StringVariables_SetForTest(4, u"");
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("COMM port #3 - not initialized.", "Unable to output to an empty file name."));
}

TEST_F(StatisticsTest, SaveWritesTheGroupToAFileNamedByAStringVariableWithoutItsColons) {
  Add(1, 1.5f, "first");
  S().statisticsOperationSelector = kOpSave;
  S().useStringVariable = 1;
  S().stringVariableNumber = 1;
  S().text = folder + "/";
  // Colons cannot stand in a Windows file name, so the step puts dashes in their place and the
  // file read below is 12-30-05.
  StringVariables_SetForTest(1, u"12:30:05");
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  const auto lines = plat::ReadTextLines(In("12-30-05"));
  ASSERT_TRUE(lines);
  // Line index 15 is read below, so at least 16 lines must be there.
  ASSERT_GE(lines.value().size(), 16u);
  EXPECT_EQ(lines.value()[0], "Quarnel(r) ZoZuza");
  EXPECT_EQ(lines.value()[3], "Data Group# 1");
  // The entry number takes 4 columns and the value the next 16. Only these 20 characters are
  // compared; the rest of the row is left open.
  EXPECT_EQ(lines.value()[15].substr(0, 20), "   1           1.500");
  std::lock_guard hold(DataPack_TableLock());
  // Saving clears the group's mark for unsaved data.
  EXPECT_EQ(table->groups[0]->unsavedData, 0);
}

TEST_F(StatisticsTest, TheCountAndEachValueGoToTheComPortOneSendEach) {
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
  test::PtyPort port(folder, 2);
  ASSERT_TRUE(port.ok());
  // The step reports a port that is not initialized instead of opening it, so the test opens it
  // first.
  ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  Add(1, 1.5f);
  Add(1, 2.25f);
  DataPack_SetDecimalPlaces(table, 0, 2);  // an add sets the decimals it is given
  S().statisticsOperationSelector = kOpCom;
  ProgTbx_Program().steps[0].settings.comPort.comPortNumber = 2;
  Run();
  const std::string sent = port.ReadUntil([](const std::string& got) { return got.size() >= 17; });
  COMPortOutput_CloseAllForTest();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The count goes first, without decimals, then the values from oldest to newest. Each send ends
  // in a line feed followed by a carriage return.
  EXPECT_EQ(sent, "2\n\r1.50\n\r2.25\n\r");
}

TEST_F(StatisticsTest, ModifyDdeCopiesOnlyTheSwitchedSettings) {
  S().statisticsOperationSelector = kOpDde;
  S().statisticsSetting2 = 1, S().statisticsText2 = u"Results.xlsx";
  // The switch for the sheet is off, so "Other" is ignored and the group keeps its Sheet1. The
  // workbook and the base row have their switches on and are copied.
  S().statisticsSetting3 = 0, S().statisticsText3 = u"Other";
  S().statisticsSetting5 = 1, S().statisticsSetting8 = 4;
  Run();
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *table->groups[0];
  EXPECT_EQ(g.ddeWorkbook, u"Results.xlsx");
  EXPECT_EQ(g.ddeSheet, u"Sheet1");
  EXPECT_EQ(g.ddeBaseRow, 4);
}

class StatisticsDialogTest : public StatisticsTest {
 protected:
  void SetUp() override {
    StatisticsTest::SetUp();
    S().statisticsOperationSelector = kOpTest;
  }
  // Opens the dialog on step 1 and runs `script` in it.
  int Open(std::function<void(plat::Window*)> script) {
    // The script must be registered before the dialog is shown, because the show call runs it and
    // returns only when the dialog has closed. A result of 1 means OK.
    plat::test::OnDialog(kStatisticsDialog, std::move(script));
    return ProgTbxStep_ShowStatisticsSettings(App_Instance(), main);
  }
};

TEST_F(StatisticsDialogTest, OkRefusesCrossedTolerancesAndFillsEmptyOnes) {
  bool stayedOpen = false;
  const int result = Open([&](plat::Window* d) {
    plat::test::Type(plat::test::Control(d, kStMinimum), "3");
    plat::test::Type(plat::test::Control(d, kStMaximum), "2");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
    // Read inside the script, between the two clicks on OK, because the second one closes the
    // dialog.
    stayedOpen = plat::IsWindow(d);
    // Blanks count as empty and are stored as 0.000. Equal limits are not crossed, so this OK is
    // accepted.
    for (int id : {kStMinimum, kStMaximum, kStNominal}) plat::test::Type(plat::test::Control(d, id), "  ");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Invalid data: the minimum tolerance cannot be greater than the maximum tolerance."));
  EXPECT_EQ(S().statisticsTestMinimum, "0.000");
  EXPECT_EQ(S().statisticsTestMaximum, "0.000");
  EXPECT_EQ(S().statisticsTestNominal, "0.000");
}

TEST_F(StatisticsDialogTest, TheOperationDecidesWhatCanBeEditedAndAFolderEndsInASlash) {
  const int result = Open([&](plat::Window* d) {
    using plat::test::Control;
    using plat::test::IsEnabled;
    // Chosen while the test operation is active; the choice must survive the later changes of
    // operation and is checked after OK.
    plat::test::Click(Control(d, kStStatistic + 3));
    plat::test::Click(Control(d, kStTest + kOpClearAll));
    EXPECT_FALSE(IsEnabled(Control(d, kStGroup)));
    EXPECT_FALSE(IsEnabled(Control(d, kStMinimum)));
    plat::test::Click(Control(d, kStTest + kOpCom));
    EXPECT_TRUE(IsEnabled(Control(d, kStComList)));
    EXPECT_FALSE(IsEnabled(Control(d, kStPath)));
    plat::test::Click(Control(d, kStTest + kOpSave));
    EXPECT_TRUE(IsEnabled(Control(d, kStPath)));
    EXPECT_FALSE(IsEnabled(Control(d, kStVariable)));
    plat::test::Click(Control(d, kStVariableName));
    EXPECT_TRUE(IsEnabled(Control(d, kStVariable)));
    EXPECT_EQ(plat::test::Text(Control(d, kStPathLabel)), "Directory Path:");
    // More clicks than the range allows, to show that the spin stops at 20.
    for (int i = 0; i < 25; ++i) plat::test::UpDown(Control(d, kStVariableSpin), true);
    EXPECT_EQ(plat::test::Text(Control(d, kStVariable)), "20");
    plat::test::Type(Control(d, kStPath), folder);
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(S().statisticsOperationSelector, kOpSave);
  EXPECT_EQ(S().useStringVariable, 1);
  EXPECT_EQ(S().stringVariableNumber, 20);
  EXPECT_EQ(S().text, folder + "/");
  EXPECT_EQ(S().statisticsTestEnabled, 3);
}

TEST_F(StatisticsDialogTest, TheExcelSettingsComeBackFromTheirDialog) {
  const int result = Open([&](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kStTest + kOpDde));
    // Registered from within the outer script, before the click on the button that opens this
    // second dialog.
    plat::test::OnDialog(kDdeSettingsDialog, [](plat::Window* dde) {
      plat::test::Click(plat::test::Control(dde, kDdeSheetSwitch));
      plat::test::Type(plat::test::Control(dde, kDdeSheet), "Run 2");
      plat::test::Click(plat::test::Control(dde, plat::kIdOk));
    });
    plat::test::Click(plat::test::Control(d, kStDdeSettings));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  // Both the switch and the text reach the step once the two dialogs have been closed with OK.
  EXPECT_EQ(S().statisticsSetting3, 1);
  EXPECT_EQ(S().statisticsText3, u"Run 2");
  EXPECT_EQ(S().statisticsOperationSelector, kOpDde);
}

}  // namespace
}  // namespace app
