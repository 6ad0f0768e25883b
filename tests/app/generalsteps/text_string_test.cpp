// The Text String step in a run: the text of each output kind in the data
// group, the data file and the status box, and the groups it refuses.
#include <string>
#include <vector>

#include "datagroups/data_pack.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_clock.h"
#include "generalsteps/step_hooks.h"
#include "platform/dialogs.h"
#include "frame/startup.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;

// 5 March 2025, 09:05:07.042.
plat::LocalTime MarchFifth() {
  plat::LocalTime t;
  // Single-digit fields show the padding: the date is written without it, as 3-5-2025, and the
  // time with it, as 09-05-07-042.
  t.year = 2025, t.month = 3, t.day = 5, t.hour = 9, t.minute = 5, t.second = 7, t.milliseconds = 42;
  return t;
}

class TextStringTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    GeneralSteps_SetClockForTest(&MarchFifth);
    // Groups: 1 numerical ("widths"), 2 strings, 3 strings, 4 pass/fail.
    DataGroupTable* table = OnlyAWidthsGroup();
    // The order of creation fixes the group numbers that the tests use as plain figures. A failed
    // ASSERT in SetUp also keeps the test body from running.
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "names", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "more", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "verdicts", kKindPassFail, 0, 0, 1, 0, 0, 0, nullptr), kDpOk);
    MakeProgram(3, kStepTextString);
    for (int i = 0; i < 3; ++i) {
      ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(i)];
      std::snprintf(step.name.data(), step.name.size(), "Stamp");
      // Only step 3 sends; steps 1 and 2 send nothing.
      step.settings.textString = StepTextStringSettings{};
      step.settings.textString.textStringSourceSelector = i < 2 ? 9 : 0;
      step.settings.textString.dataGroupNumber = 2;
      // This field holds the number of the string variable that output kind 3 reads; the dialog
      // stores its variable number here too.
      step.settings.textString.dataGroupNumber2 = 1;
    }
    App_SetCarryover(0);  // start-up clears only without carry-over
    Variables_ClearStringVariables();
  }
  void TearDown() override {
    // The clock is global to the program, so it is put back before the base fixture cleans up and
    // before another test can see the fixed date.
    GeneralSteps_SetClockForTest(nullptr);
    GeneralStepTest::TearDown();
  }
  static StepTextStringSettings& S() { return ProgTbx_Program().steps[2].settings.textString; }
  static std::string Newest(int group) {
    std::string text;
    EXPECT_EQ(DataPack_GetLastString(DataPack_GetTable(), group - 1, &text), kDpOk);
    return text;
  }
  static int Count(int group) {
    // A failed call leaves -1, which no expected count equals.
    int count = -1;
    DataPack_GetValueCount(DataPack_GetTable(), group - 1, &count);
    return count;
  }
};

TEST_F(TextStringTest, EachOutputKindSendsItsText) {
  // A run's end closes the data file it found open: each later run opens it
  // again, as the operator would.
  bool first = true;
  for (const auto& [kind, text] : std::vector<std::pair<int, std::string>>{
           {0, "3-5-2025"}, {1, "09-05-07-042"}, {2, "lot 7"}, {3, "S/N \xC3\x9F-4"}}) {
    S().textStringSourceSelector = kind;
    S().text = "lot 7";
    // The variable is set as wide text, while the group and the data file give UTF-8: U+00DF comes
    // out as the two bytes C3 9F.
    Variables_SetStringVariableW(1, u"S/N \u00DF-4");
    if (first) Run();
    else RunAgain();
    first = false;
    EXPECT_EQ(Newest(2), text) << kind;
    // The file gains a line with each run, so only the last one belongs to this kind.
    EXPECT_EQ(DataFileLines().back(), "Stamp - Text String = " + text);
    EXPECT_TRUE(StatusSaid("Stamp - Text String = " + text));
  }
  // Four runs give four entries, which also shows that steps 1 and 2 sent nothing to the group.
  EXPECT_EQ(Count(2), 4);
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // An empty variable sends an empty text.
  Variables_SetStringVariableW(1, u"");
  S().textStringSourceSelector = 3;
  RunAgain();
  EXPECT_EQ(Count(2), 5);
  EXPECT_EQ(Newest(2), "");
  EXPECT_EQ(DataFileLines().back(), "Stamp - Text String = ");
}

TEST_F(TextStringTest, GroupsThatCannotTakeATextAreReportedWithTheLine) {
  // Group 5 lies above the four present and 0 below the first; 1 is numerical and 4 is pass/fail,
  // and neither takes a text.
  for (const auto& [group, message] : std::vector<std::pair<int, std::string>>{
           {5, "Line #3 - Invalid data group number5"},
           {0, "Line #3 - Invalid data group number0"},
           {1, "Line #3 - Invalid data group type"},
           {4, "Line #3 - Invalid data group type"},
       }) {
    S().dataGroupNumber = group;
    EXPECT_THAT(RunForBoxes(), ElementsAre(message)) << group;
  }
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Count(3), 0);
  // A refused text must not reach the data file either.
  for (const std::string& line : DataFileLines()) EXPECT_EQ(line.find("Text String"), std::string::npos) << line;
}

class TextStringDialogTest : public TextStringTest {
 protected:
  void Open(std::function<void(plat::Window*)> script) {
    // Counted from 1, so the dialog edits the same step that S() returns as index 2.
    ProgTbx_Program().currentStep = 3;
    plat::test::OnDialog(kTextStringDialog, std::move(script));
    ProgTbxStep_ShowTextStringSettings(App_Instance(), main);
  }
};

TEST_F(TextStringDialogTest, AVariableAbove20IsRefusedWhateverTheOutput) {
  plat::test::Answer("messagebox", 1);
  bool stayedOpen = false;
  Open([&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kTextOutputDate)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kTextVariableNumber)));
    // Written straight into the disabled field: with the date output chosen it cannot be edited,
    // yet OK still checks its number.
    plat::SetDlgItemInt(d, kTextVariableNumber, 25, true);
    plat::test::Click(Control(d, plat::kIdOk));
    stayedOpen = plat::IsWindow(d);
    // The refused OK leaves the dialog open, so the script has to cancel it for Open to return.
    // The stored variable number stays at the 1 from SetUp.
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_THAT(BoxTexts(), ElementsAre("Please select a valid String Variable number."));
  EXPECT_EQ(S().dataGroupNumber2, 1);
}

TEST_F(TextStringDialogTest, OkStoresTheKindTheTrimmedTextAndNumbersFromOne) {
  Open([&](plat::Window* d) {
    plat::test::Click(Control(d, kTextOutputText));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kTextText)));
    EXPECT_FALSE(plat::test::IsChecked(Control(d, kTextOutputDate)));
    // The stored text is 4 + 73 = 77 characters long. With the two leading blanks that makes 79,
    // which fits a cut to 79 characters before the blanks are trimmed.
    plat::SetDlgItemText(d, kTextText, "  lot " + std::string(100, '7') + "  ");
    // A group number below 1 is stored as 1.
    plat::SetDlgItemInt(d, kTextGroupNumber, 0, true);
    plat::SetDlgItemInt(d, kTextVariableNumber, -3, true);
    // The variable spin stops at 20; the group's has no upper limit.
    for (int i = 0; i < 25; ++i) plat::test::UpDown(Control(d, kTextVariableSpin), true);
    EXPECT_EQ(plat::GetDlgItemInt(d, kTextVariableNumber, nullptr, true), 20);
    plat::test::UpDown(Control(d, kTextVariableSpin), false);
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(S().textStringSourceSelector, 2);
  EXPECT_EQ(S().text, "lot " + std::string(73, '7'));
  EXPECT_EQ(S().dataGroupNumber, 1);
  EXPECT_EQ(S().dataGroupNumber2, 19);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace app
