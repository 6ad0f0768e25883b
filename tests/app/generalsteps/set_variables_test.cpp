// The Set Numerical & String Variables step in a run: each operation on each
// type, the data-group source and its errors, and what a program file's
// impossible settings report.
#include <filesystem>
#include <string>
#include <vector>

#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/step_clock.h"
#include "generalsteps/step_hooks.h"
#include "platform/dialogs.h"
#include "frame/startup.h"
#include "toolwindows/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::IsEnabled;

// 5 March 2025, 09:05:07.042.
plat::LocalTime MarchFifth() {
  plat::LocalTime t;
  // Single digits throughout, because this step pads nothing: the date reads 3-5-2025 and the time
  // 9:5:7.
  t.year = 2025, t.month = 3, t.day = 5, t.hour = 9, t.minute = 5, t.second = 7, t.milliseconds = 42;
  return t;
}

// The values of variableKindSelector, which decides the table an operation works on.
constexpr int kNumerical = 0, kString = 1;

// Fixture for a one-step program that works on variable 1 unless a test says otherwise. Tests set
// the fields of S(), run, and read the tables back through Value() and Text(). Both tables are
// cleared first because they belong to the whole program.
class SetVariablesTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    GeneralSteps_SetClockForTest(&MarchFifth);
    App_SetCarryover(0);  // start-up clears only without carry-over
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
    MakeProgram(1, kStepVariables);
    S() = StepVariablesSettings{};
    S().variableVariableNumber = 1;
    S().dataGroupNumber = 1;
    // These are the variable numbers that Combine and Append read. Starting them at a valid 1
    // means an error can only come from a number the test itself has changed.
    S().variableSetting3 = S().variableSetting4 = S().variableSetting6 = S().variableSetting8 = 1;
  }
  void TearDown() override {
    GeneralSteps_SetClockForTest(nullptr);
    GeneralStepTest::TearDown();
  }
  static StepVariablesSettings& S() { return ProgTbx_Program().steps[0].settings.variables; }
  static float Value(int n) {
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(n, &value, &real, &decimals);
    return value;
  }
  static std::string Text(int n) { return Utf16ToUtf8(StringVariables_Get(n)); }
  // Set Value of variable 1 of `type` from `source`.
  static void SetValue(int type, int source) {
    S().variableKindSelector = type;
    // variableSetting1 is the operation: 0 sets, 1 combines, 2 appends, 3 clears, 4 saves and 5
    // loads.
    S().variableSetting1 = 0;
    // The source used by Set: 0 is the typed text, 1 a data group, 2 the date and time, 3 an
    // increment.
    S().dataGroupOutput = source;
  }
  // Groups: 1 numerical, 2 strings, 3 numerical and empty.
  static void ThreeGroups() {
    // The table starts with one numerical group. The calls below address groups from 0, while the
    // step's dataGroupNumber counts from 1, so index 1 here is group 2 in the tests.
    DataGroupTable* table = OnlyAWidthsGroup();
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "names", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "empty", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
    ASSERT_EQ(DataPack_AddNumericalValue(table, 0, 1.0f, 1, 0, 2, 3, 1, nullptr, nullptr, {}, "", "", 0), kDpOk);
    // Added after 1.0, so 4.25 is the newest value and the one the step must fetch.
    ASSERT_EQ(DataPack_AddNumericalValue(table, 0, 4.25f, 1, 0, 2, 3, 1, nullptr, nullptr, {}, "", "", 0), kDpOk);
    ASSERT_EQ(DataPack_AddStringValue(table, 1, "serial 12", 1, nullptr, nullptr, {}, "", ""), kDpOk);
  }
};

TEST_F(SetVariablesTest, SetDirectlyReadsTheLeadingNumberOrKeepsTheText) {
  SetValue(kNumerical, 0);
  // Reading stops at the first character that is not part of a number, a text without one gives 0,
  // and leading blanks and an exponent are accepted, so "  -3e2" is -300. A string variable keeps
  // the same kind of text whole.
  for (const auto& [text, value] : std::vector<std::pair<std::u16string, float>>{
           {u"2.5abc", 2.5f}, {u"abc", 0.0f}, {u"  -3e2", -300.0f}}) {
    S().valueText = text;
    Run();
    EXPECT_EQ(Value(1), value) << Utf16ToUtf8(text);
  }
  SetValue(kString, 0);
  S().valueText = u"2.5abc";
  Run();
  EXPECT_EQ(Text(1), "2.5abc");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(SetVariablesTest, IncrementAndDateTime) {
  Variables_SetNumericalVariable(1, 2.5f);
  SetValue(kNumerical, 3);
  Run();
  EXPECT_EQ(Value(1), 3.5f);

  SetValue(kString, 2);
  // variableSetting2 picks the format: 0 is the date, 1 the time, 2 both with a blank between
  // them.
  for (const auto& [format, text] : std::vector<std::pair<int, std::string>>{
           {0, "3-5-2025"}, {1, "9:5:7"}, {2, "3-5-2025 9:5:7"}}) {
    S().variableSetting2 = format;
    Run();
    EXPECT_EQ(Text(1), text);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(SetVariablesTest, TheNewestValueOfADataGroupAndWhyNot) {
  ThreeGroups();
  SetValue(kNumerical, 1);
  Run();
  EXPECT_EQ(Value(1), 4.25f);
  SetValue(kString, 1);
  S().dataGroupNumber = 2;
  Run();
  EXPECT_EQ(Text(1), "serial 12");
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // Each refusal leaves the variable as it was.
  for (const auto& [type, group, message] : std::vector<std::tuple<int, int, std::string>>{
           {kNumerical, 3, "The Data Group is empty"},
           {kNumerical, 4, "Invalid data group number."},
           {kNumerical, 0, "Invalid data group number."},
           {kNumerical, 2, "Invalid data group type"},
           {kString, 1, "Invalid data group type"},
       }) {
    // The source is a data group in each row. With three groups, 4 and 0 lie just outside the
    // range; the last two rows ask for a group of the other type.
    SetValue(type, 1);
    S().dataGroupNumber = group;
    EXPECT_THAT(RunForBoxes(), ElementsAre(message)) << group;
  }
  // The values fetched before the refusals are still there.
  EXPECT_EQ(Value(1), 4.25f);
  EXPECT_EQ(Text(1), "serial 12");
}

TEST_F(SetVariablesTest, CombineTwoStringVariables) {
  Variables_SetStringVariableW(2, u"AB");
  Variables_SetStringVariableW(3, u"CD");
  S().variableKindSelector = kString;
  S().variableSetting1 = 1;
  S().variableSetting3 = 2;
  S().variableSetting4 = 3;
  // A delimiter of 0 stands for a blank, so the second row gives "AB CD". With include at 0 the
  // delimiter is ignored, even though one is set.
  for (const auto& [include, delimiter, text] : std::vector<std::tuple<int, char16_t, std::string>>{
           {1, u'-', "AB-CD"}, {1, 0, "AB CD"}, {0, u'-', "ABCD"}}) {
    S().includeDelimiter1 = include;
    S().delimiter1 = delimiter;
    Run();
    EXPECT_EQ(Text(1), text);
  }
}

TEST_F(SetVariablesTest, AppendTextVariablesAndTheDate) {
  S().variableKindSelector = kString;
  S().variableSetting1 = 2;
  S().includeDelimiter2 = 0;
  S().variableSetting5 = 3;  // a numerical variable
  S().variableSetting8 = 4;
  Variables_SetNumericalVariable(4, 7.9f);
  Run();
  // Until its kind is set to real further down, variable 4 is appended without its fraction. The
  // fraction is cut off, not rounded, so 7.9 gives 7 and -7.9 gives -7.
  EXPECT_EQ(Text(1), "7");
  // Append adds to what variable 1 already holds, so it is emptied between these runs.
  Variables_SetStringVariableW(1, u"");
  Variables_SetNumericalVariable(4, -7.9f);
  Run();
  EXPECT_EQ(Text(1), "-7");
  Variables_SetStringVariableW(1, u"");
  // As a real with two digits, 3.14159 is appended as "3.14".
  Variables_SetNumericalKind(4, 1, 2);
  Variables_SetNumericalVariable(4, 3.14159f);
  Run();
  EXPECT_EQ(Text(1), "3.14");

  // From here variable 1 is no longer emptied, and each result continues the one before it.
  S().includeDelimiter2 = 1;
  S().delimiter2 = u'/';
  S().variableSetting5 = 2;  // the date
  Run();
  EXPECT_EQ(Text(1), "3.14/3-5-2025");
  S().variableSetting5 = 1;  // string variable 6
  S().variableSetting6 = 6;
  Variables_SetStringVariableW(6, u"x");
  Run();
  EXPECT_EQ(Text(1), "3.14/3-5-2025/x");

  // The result keeps 255 characters.
  Variables_SetStringVariableW(1, std::u16string(250, u'a'));
  S().delimiter2 = u'-';
  S().variableSetting5 = 0;
  S().variableText2 = u"ABCDEFGH";
  Run();
  // 250 letters and the delimiter make 251 characters, which leaves room for four more: "ABCD" is
  // kept and "EFGH" is dropped.
  EXPECT_EQ(Text(1), std::string(250, 'a') + "-ABCD");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(SetVariablesTest, ClearKeepsKindsAndDigits) {
  Variables_SetNumericalKind(5, 1, 3);
  Variables_SetNumericalVariable(5, 8.0f);
  Variables_SetStringVariableW(5, u"kept");
  S().variableSetting1 = 3;
  S().variableVariableNumber = 99;  // not used by Clear
  Run();
  // Starts at -1 so that the 0 found afterwards must have come from the table.
  float value = -1;
  int real = 0, decimals = 0;
  NumericalVariables_Get(5, &value, &real, &decimals);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(decimals, 3);
  // Clear works on the selected type alone. The string goes only in the second run, after the
  // selector has changed.
  EXPECT_EQ(Text(5), "kept");
  S().variableKindSelector = kString;
  Run();
  EXPECT_EQ(Text(5), "");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(SetVariablesTest, AFailedSaveOrLoadNamesTheFile) {
  S().variableSetting1 = 4;
  // Save takes its path from variableText3 and Load from variableText4, so each half of the test
  // sets its own field.
  S().variableText3 = u"/no/such/vars.txt";
  EXPECT_THAT(RunForBoxes(), ElementsAre("Cannot open file \"/no/such/vars.txt\""));
  // The reader says what it could not open before the step's error does.
  S().variableSetting1 = 5;
  S().variableKindSelector = kString;
  S().variableText4 = u"/no/such/strings.txt";
  // This run shows two boxes, so it needs an answer beyond what RunForBoxes is relied on for when
  // a run shows one.
  plat::test::Answer("messagebox", 1);
  EXPECT_THAT(RunForBoxes(),
              ElementsAre("Cannot open file /no/such/strings.txt", "Cannot open file \"/no/such/strings.txt\""));
}

// Save writes the variables file, Load reads it back, and an open table
// shows what Clear and Load left once its refresh arrives.
TEST_F(SetVariablesTest, SaveAndLoadRoundTripAndAnOpenTableFollowsClearAndLoad) {
  Variables_SetNumericalKind(2, 1, 3);
  Variables_SetNumericalVariable(2, 1.25f);
  S().variableSetting1 = 4;
  S().variableText3 = Utf8ToUtf16(In("vars.txt"));
  S().variableText4 = S().variableText3;
  Run();
  ASSERT_TRUE(std::filesystem::exists(In("vars.txt")));

  Variables_OpenNumericalWindow(nullptr, main);
  // The cells start with variable 1, so the one after the first belongs to variable 2. It shows
  // 1.25 as "1.250" because the variable has three digits.
  plat::Window* cell = Control(Variables_GetNumericalWindow(), kVarNumCellFirst + 1);
  EXPECT_EQ(plat::test::Text(cell), "1.250");
  S().variableSetting1 = 3;  // Clear
  Run();
  EXPECT_EQ(Value(2), 0.0f);
  // The variable itself has changed by the end of the run, but the table repaints on a later
  // message. The test therefore waits for the text instead of reading it at once.
  EXPECT_TRUE(plat::test::WaitFor([&] { return plat::test::Text(cell) == "0.000"; }, 30000, "the cleared cell"));
  S().variableSetting1 = 5;  // Load
  Run();
  EXPECT_EQ(Value(2), 1.25f);
  EXPECT_TRUE(plat::test::WaitFor([&] { return plat::test::Text(cell) == "1.250"; }, 30000, "the loaded cell"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The cell belongs to this window, so the window is closed only after the last look at it.
  plat::DestroyWindow(Variables_GetNumericalWindow());
}

TEST_F(SetVariablesTest, ImpossibleSettingsFromAFileAreConfigurationErrorsAndWriteNothing) {
  Variables_SetNumericalVariable(1, 1.0f);
  Variables_SetStringVariableW(1, u"one");
  Variables_SetStringVariableW(2, u"two");
  const std::string numerical = "Invalid Numerical Variables setup configuration";
  const std::string string = "Invalid String Variables setup configuration";
  struct Case {
    int type, operation, source, variable, first, appendWhat, appendString, appendNumber;
    std::string message;
  };
  // Each row has one thing wrong and the rest valid: an operation or source that does not suit the
  // type, or a variable number outside 1 to 20, either for the target or for an operand. The
  // message depends on the type alone.
  for (const Case& c : std::vector<Case>{
           {kNumerical, 0, 2, 1, 1, 0, 1, 1, numerical},  // a date into a number
           {kString, 0, 3, 1, 1, 0, 1, 1, string},        // incrementing a text
           {kNumerical, 1, 0, 1, 1, 0, 1, 1, numerical},  // combining numbers
           {kNumerical, 2, 0, 1, 1, 0, 1, 1, numerical},  // appending to a number
           {kNumerical, 0, 0, 21, 1, 0, 1, 1, numerical},
           {kString, 0, 0, 0, 1, 0, 1, 1, string},
           {kString, 1, 0, 1, 25, 0, 1, 1, string},
           {kString, 2, 0, 1, 1, 1, 0, 1, string},
           {kString, 2, 0, 1, 1, 3, 1, 21, string},
       }) {
    // All the fields that vary are written for each row, so nothing is left over from the row
    // before.
    S().variableKindSelector = c.type;
    S().variableSetting1 = c.operation;
    S().dataGroupOutput = c.source;
    S().variableVariableNumber = c.variable;
    S().variableSetting3 = c.first;
    S().variableSetting5 = c.appendWhat;
    S().variableSetting6 = c.appendString;
    S().variableSetting8 = c.appendNumber;
    S().valueText = u"5";
    EXPECT_THAT(RunForBoxes(), ElementsAre(c.message)) << c.type << " " << c.operation << " " << c.variable;
  }
  // The contents set at the start are unchanged after all the refusals.
  EXPECT_EQ(Value(1), 1.0f);
  EXPECT_EQ(Text(1), "one");
}

class SetVariablesDialogTest : public SetVariablesTest {
 protected:
  void Open(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kSetVariablesDialog, std::move(script));
    ProgTbxStep_ShowSetVariablesSettings(App_Instance(), main);
  }
  // OK with the dialog's choices: the box it shows, or none.
  std::vector<std::string> OkBoxes(std::function<void(plat::Window*)> choose) {
    // BoxTexts() keeps growing through a test, so the count taken here marks where this dialog's
    // boxes begin, and only those after it are returned.
    const size_t before = BoxTexts().size();
    plat::test::Answer("messagebox", 1);
    Open([&](plat::Window* d) {
      choose(d);
      Click(Control(d, plat::kIdOk));
      // OK closes the dialog if it accepts the choices. If it refuses, the window is still there
      // and has to be cancelled, or the call that opened it would not return.
      if (plat::IsWindow(d)) Click(Control(d, plat::kIdCancel));
    });
    std::vector<std::string> texts = BoxTexts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
  }
};

TEST_F(SetVariablesDialogTest, OkRefusesCombinationsThatCannotRun) {
  // A string variable may take the date; switched to numerical it may not.
  EXPECT_THAT(OkBoxes([](plat::Window* d) {
                Click(Control(d, kVarString));
                Click(Control(d, kVarDateTime));
                // Switching the type disables the date choice but leaves it selected. That is why
                // OK has to check the combination and cannot rely on the disabled buttons.
                Click(Control(d, kVarNumerical));
                EXPECT_FALSE(IsEnabled(Control(d, kVarDateTime)));
              }),
              ElementsAre("Invalid Numerical Variables setup configuration"));
  EXPECT_THAT(OkBoxes([](plat::Window* d) {
                Click(Control(d, kVarIncrement));
                Click(Control(d, kVarString));
                EXPECT_FALSE(IsEnabled(Control(d, kVarIncrement)));
              }),
              ElementsAre("Invalid String Variables setup configuration"));
  // Both attempts were refused, so the step still has the type and source it began with.
  EXPECT_EQ(S().variableKindSelector, kNumerical);
  EXPECT_EQ(S().dataGroupOutput, 0);
}

TEST_F(SetVariablesDialogTest, NumbersAreCorrectedAsTypedAndTheChoicesStored) {
  EXPECT_THAT(OkBoxes([](plat::Window* d) {
                EXPECT_FALSE(IsEnabled(Control(d, kVarAppendTextEdit)));
                EXPECT_FALSE(IsEnabled(Control(d, kVarGroup)));
                Click(Control(d, kVarFromGroup));
                // The field corrects itself while it is typed in: 0 is raised to 1 here, and 25 is
                // lowered to 20 further down.
                plat::test::Type(Control(d, kVarGroup), "0");
                EXPECT_EQ(plat::test::Text(Control(d, kVarGroup)), "1");
                Click(Control(d, kVarString));
                Click(Control(d, kVarAppend));
                EXPECT_TRUE(IsEnabled(Control(d, kVarAppendText)));
                EXPECT_FALSE(IsEnabled(Control(d, kVarValueText)));
                plat::test::Type(Control(d, kVarNumber), "25");
                EXPECT_EQ(plat::test::Text(Control(d, kVarNumber)), "20");
                // The blanks around the text are dropped when it is stored. It is stored although
                // the next click disables the field.
                plat::test::Type(Control(d, kVarAppendTextEdit), "  tail  ");
                Click(Control(d, kVarAppendNumerical));
                EXPECT_FALSE(IsEnabled(Control(d, kVarAppendTextEdit)));
                EXPECT_TRUE(IsEnabled(Control(d, kVarAppendNumericalNumber)));
                // Three steps up from 1 give the 4 expected below.
                for (int i = 0; i < 3; ++i) plat::test::UpDown(Control(d, kVarAppendNumericalSpin), true);
                Click(Control(d, kVarAppendInclude));
                EXPECT_TRUE(IsEnabled(Control(d, kVarAppendDelimiter)));
                // A typed blank leaves the field empty and is stored as 0, the same value that
                // Combine writes out as a blank.
                plat::test::Type(Control(d, kVarAppendDelimiter), " ");
                EXPECT_EQ(plat::test::Text(Control(d, kVarAppendDelimiter)), "");
                EXPECT_FALSE(IsEnabled(Control(d, kVarSavePath)));
              }),
              IsEmpty());
  EXPECT_EQ(S().variableKindSelector, kString);
  EXPECT_EQ(S().variableSetting1, 2);
  EXPECT_EQ(S().variableVariableNumber, 20);
  // Append does not read a data group, yet the corrected number is stored with the other choices.
  EXPECT_EQ(S().dataGroupNumber, 1);
  EXPECT_EQ(S().variableSetting5, 3);
  EXPECT_EQ(S().variableSetting8, 4);
  EXPECT_EQ(S().includeDelimiter2, 1);
  EXPECT_EQ(S().delimiter2, 0);  // a blank
  EXPECT_EQ(S().variableText2, u"tail");
}

}  // namespace
}  // namespace app
