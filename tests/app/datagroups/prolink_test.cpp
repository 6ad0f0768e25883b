// The ProLink exchange: real-time files, collecting on command and handing
// over, the database records, the lines of a result, unsent data at a
// program's start and stop, and the hook in adding a value.
#include <sys/stat.h>

#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/ids.h"
#include "datagroups/prolink.h"
#include "fixture.h"
#include "variables/variables.h"

namespace app::test {
namespace {

// Adds values to data groups and reads back the files that ProLink would pick up. In real-time
// mode each result becomes its own numbered exchange file at once; in on-command mode results
// gather in a temporary file for the active database until a send turns them into one exchange
// file. Select puts a test into either mode, Exchange reads a finished file, and Messages shows
// what the user was told. File numbers, database records and options carry over between calls, so
// the fixture resets them around each test and looped cases start over themselves.
class ProLinkTest : public DataGroupsTest {
 protected:
  // Only the path of the exchange folder is set here. A test that needs the folder before any
  // output has been written creates it itself.
  void SetUp() override {
    DataGroupsTest::SetUp();
    ProLink_FreeDatabases();
    ProLink_InitializeFactors();
    ProLink_SetTransferOptions({});
    ProLink_SetOutputSettings({});
    folder = root / "Prolink";
  }
  void TearDown() override {
    DataFile_StopOutput();
    ProLink_FreeDatabases();
    ProLink_SetTransferOptions({});
    ProLink_SetOutputSettings({});
    DataGroupsTest::TearDown();
  }

  // ProLink chosen on the File menu with database `name` active.
  ProLinkDatabase* Select(const char* name = "qnZoZuza", int mode = kProLinkRealTime) {
    // Starts from the current options and replaces only the mode, so a manualOutput or
    // unsentAction set before this call survives it.
    ProLinkTransferOptions o = ProLink_GetTransferOptions();
    o.mode = mode;
    ProLink_SetTransferOptions(o);
    ProLinkDatabase* db = ProLink_FindOrAddDatabase(name);
    ProLink_SetActiveDatabase(db);
    ProLink_SelectOutput();
    DataFile_SetOutputActive();
    return db;
  }
  std::string Exchange(int n) { return ReadAll(folder / ("Prolink-" + std::to_string(n) + ".sta")); }
  bool Exists(const std::string& name) { return fs::exists(folder / name); }
  // Puts the caption before the text, so one comparison covers both.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.caption + ": " + r.text);
    return texts;
  }

  fs::path folder;
};

TEST_F(ProLinkTest, RealTimeWritesOneCompleteFilePerResult) {
  const int g = Make(kKindNumerical, 10, "Width");
  Select("/data/spc/Line2");
  ProLinkFactorSet factors;
  factors.textOn = 1;
  // The blanks around the value are trimmed in the file. The second factor has a value but no
  // label, and gets no line.
  factors.text[0] = {"Lot", kProLinkUserValue, 1, " A7 "};
  factors.text[1] = {"", kProLinkUserValue, 1, "unlabelled"};
  ProLink_SetDatabaseFactors(ProLink_GetActiveDatabase(), factors);
  // Limits are written as distances from the nominal value 10: 10.2 becomes 0.200000 and 9.9
  // becomes -0.100000.
  ASSERT_EQ(AddNumber(g, 10.1f, 1, "W1", 10, 9.9f, 10.2f, 3), kDpOk);
  ASSERT_EQ(AddNumber(g, 10.0f, 1, ""), kDpOk);
  ASSERT_EQ(AddNumber(g, 9.0f, 0, "W3"), kDpOk);
  // The database name is split after its last slash: the folder goes into PATHSWITCH, the rest, in
  // lower case, into DBSWITCH.
  EXPECT_EQ(Exchange(0),
            "START|Width\r\nDATA|W1|10.100000|10.000000|0.200000|-0.100000||3||\r\nUSER|FACTOR|T|1|Lot|A7\r\n"
            "USER|PATHSWITCH|/data/spc/\r\nUSER|DBSWITCH|line2\r\nEND\r\n");
  EXPECT_NE(Exchange(1).find("DATA|Width|10.000000|"), std::string::npos) << "no label: the group's name";
  // The third value carries a failing verdict and is written all the same.
  EXPECT_EQ(Exchange(2).rfind("START|Width\r\n", 0), 0u);
  // The temporary name is gone once the result has its final one.
  EXPECT_FALSE(Exists("Prolink-0.sta.tmp"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProLinkTest, DataLinesFollowTheGroupsKind) {
  struct Case {
    const char* name;
    int kind;
    std::string expected;
  };
  // The same 2.5 is added to each group, but only the numerical one writes it; the others write
  // 1.000000 for the pass verdict. The pass/fail line keeps its fixed limits even with hasLimits
  // off, while the numerical fields are left blank. With no source text set, the pass/fail line
  // has P//F in that place.
  const Case cases[] = {
      {"pass of a pass/fail group", kKindPassFail, "DATA|pf|1.000000|1.000000|0.000000|-0.995000||0|P//F|"},
      {"string group", kKindStrings, "DATA|st|1.000000|||||1||"},
      {"numerical without limits", kKindNumerical, "DATA|nu|2.500000|||||2||"},
  };
  Select();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int g = Make(c.kind, 4, c.kind == kKindPassFail ? "pf" : (c.kind == kKindStrings ? "st" : "nu"));
    G(g).hasLimits = 0;
    float axes[20] = {};
    ASSERT_EQ(DataPack_AddValue(table, g, 2.5f, 0, 0, 0, 2, 1, "text", kAddEvery, nullptr, axes, {}, 0, -1, "", "", 0),
              kDpOk);
    // One file per result, so the number goes up with each case.
    const std::string file = Exchange(n++);
    EXPECT_NE(file.find("\r\n" + c.expected + "\r\n"), std::string::npos) << file;
  }
}

TEST_F(ProLinkTest, TextsStayUnescapedButNeverBreakALine) {
  const int g = Make(kKindPassFail, 4, "g");
  Select();
  // Each character of the line break becomes a space of its own, hence the two spaces in "line
  // break" below.
  Variables_SetStringVariable(3, "line\r\nbreak");
  ProLinkOutputSettings out;
  out.source = {1, kProLinkStringVariable, 3, ""};
  // Texts are cut at 80 characters, so 20 of these 100 are lost.
  out.extra = {1, kProLinkUserValue, 1, std::string(100, 'x')};
  ProLink_SetOutputSettings(out);
  float axes[20] = {};
  DataPack_AddValue(table, g, 0, 0, 0, 0, 0, 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "", "a|b\nc", 0);
  // The bar in the label is written as it stands; only its line break is replaced, giving "a|b c".
  EXPECT_NE(Exchange(0).find("DATA|a|b c|1.000000|1.000000|0.000000|-0.995000||0|line  break|" + std::string(80, 'x') +
                             "\r\n"),
            std::string::npos)
      << Exchange(0);
}

TEST_F(ProLinkTest, NumbersWrapAfter200AndAnUntakenFileStopsOutput) {
  const int g = Make(kKindNumerical, 300, "g");
  Select();
  // 201 results use the numbers 0 to 200, so the next one is due at 0 again.
  for (int i = 0; i < 201; ++i) ASSERT_EQ(AddNumber(g, static_cast<float>(i)), kDpOk);
  ASSERT_TRUE(Exists("Prolink-200.sta"));
  // The SPC program took the first file; the next result takes its number.
  fs::remove(folder / "Prolink-0.sta");
  AddNumber(g, 777);
  EXPECT_NE(Exchange(0).find("|777.000000|"), std::string::npos);
  // Prolink-1.sta is still there: refused, once, and output stops.
  const std::string untaken = Exchange(1);
  plat::test::Answer("messagebox", plat::kIdOk);
  AddNumber(g, 5);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR!: Cannot write to file " + (folder / "Prolink-1.sta").string() +
                                                 ". The file may already exist. Verify that ProLink is enabled, is not "
                                                 "paused, and is correctly configured."});
  EXPECT_EQ(Exchange(1), untaken);
  EXPECT_EQ(DataFile_IsOutputActive(), 0);
  EXPECT_EQ(ProLink_IsOutputSelected(), 0);
  // Once taken, the same number is used.
  fs::remove(folder / "Prolink-1.sta");
  // The refusal deselected ProLink, so it has to be chosen again. The refused number was not used
  // up: 6 goes into file 1, while the 5 was never written.
  Select();
  AddNumber(g, 6);
  EXPECT_NE(Exchange(1).find("|6.000000|"), std::string::npos);
}

TEST_F(ProLinkTest, OnCommandCollectsPerDatabaseAndHandsOverOneFile) {
  const int g = Make(kKindNumerical, 10, "g");
  ProLinkDatabase* db = Select("ABC", kProLinkOnCommand);
  // Names are matched without regard to case, so this finds the same record instead of adding one.
  EXPECT_EQ(ProLink_FindOrAddDatabase("abc"), db);
  ProLinkFactorSet factors;
  factors.numericOn = 1;
  // Index 4 is written as factor 5, and its value 21 comes from numerical variable 2.
  factors.numeric[4] = {"Temp", kProLinkNumericalVariable, 2, ""};
  ProLink_SetDatabaseFactors(db, factors);
  Variables_SetNumericalVariable(2, 21);
  ProLinkOutputSettings out;
  out.note = {1, kProLinkUserValue, 1, "n"};
  ProLink_SetOutputSettings(out);
  AddNumber(g, 1, 1, "a");
  AddNumber(g, 2, 1, "b");
  EXPECT_FALSE(Exists("Prolink-0.sta"));
  ASSERT_EQ(ProLink_SendActiveDatabase(nullptr), 1);
  // START names the database here, not the group as in real time. Notes are numbered per result,
  // while the factor line comes once, after the last result.
  EXPECT_EQ(Exchange(0),
            "START|abc\r\nDATA|a|1.000000|0.000000|0.000000|-0.000000||3||\r\nNOTE|1|n\r\n"
            "DATA|b|2.000000|0.000000|0.000000|-0.000000||3||\r\nNOTE|2|n\r\nUSER|FACTOR|N|5|Temp|21\r\nEND\r\n");
  EXPECT_FALSE(Exists("aProlink-0.sta.tmp"));
  // Nothing collected since: refused.
  plat::test::Answer("messagebox", plat::kIdOk);
  // The send emptied the collection, and a second one is refused with a message even though the
  // database is still selected.
  EXPECT_EQ(ProLink_SendActiveDatabase(nullptr), 0);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"ERROR!: Cannot output data to ProLink. No database is presently active."});
  // The next results start a new collection, numbered from 1 again.
  AddNumber(g, 3, 1, "c");
  EXPECT_NE(ReadAll(folder / "aProlink-0.sta.tmp").find("NOTE|1|n"), std::string::npos);
}

TEST_F(ProLinkTest, AHandOverThatCannotOpenItsFileSendsNothingAndSaysSo) {
  const int g = Make(kKindNumerical, 10, "g");
  ProLinkDatabase* db = Select("db", kProLinkOnCommand);
  AddNumber(g, 1);
  // The collected results become unreadable: the record keeps them.
  fs::remove(folder / "aProlink-0.sta.tmp");
  // A directory under the file's name makes every attempt to open it fail, for reading and for
  // writing.
  fs::create_directories(folder / "aProlink-0.sta.tmp");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ProLink_SendOrDiscardDatabase(nullptr, db, 0), 0);
  // The failure was reported by the call before, so this one returns 0 without a box.
  EXPECT_EQ(ProLink_SendActiveDatabase(nullptr), 0) << "the message shows once";
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].find("ERROR!: Cannot write to file "), 0u);
  EXPECT_FALSE(Exists("Prolink-0.sta"));
  // After that report a result that cannot be collected is dropped: the
  // database stays in use and the output goes on, without a second box.
  ASSERT_EQ(ProLink_IsOutputSelected(), 1);
  AddNumber(g, 2);
  EXPECT_EQ(ProLink_IsOutputSelected(), 1);
  EXPECT_EQ(DataFile_IsOutputActive(), 1);
  EXPECT_EQ(Messages().size(), 1u);
  // Once the file can be written again, the next result is collected.
  fs::remove(folder / "aProlink-0.sta.tmp");
  AddNumber(g, 3);
  ASSERT_EQ(ProLink_SendActiveDatabase(nullptr), 1);
  EXPECT_NE(Exchange(0).find("|3.000000|"), std::string::npos);
  // The 2 was dropped while the path was blocked and is not made up for later.
  EXPECT_EQ(Exchange(0).find("|2.000000|"), std::string::npos);
  EXPECT_EQ(Messages().size(), 1u);
}

// With no failure reported yet, a result that cannot be collected says so
// and stops the results output.
TEST_F(ProLinkTest, AResultThatCannotBeCollectedStopsOutputTheFirstTime) {
  const int g = Make(kKindNumerical, 10, "g");
  Select("db", kProLinkOnCommand);
  // Made after Select, because adding a new record deletes a leftover under this name. The call
  // also creates the exchange folder.
  fs::create_directories(folder / "aProlink-0.sta.tmp");
  plat::test::Answer("messagebox", plat::kIdOk);
  AddNumber(g, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR!: Cannot write to file " +
                                                 (folder / "aProlink-0.sta.tmp").string() +
                                                 ". ProLink data output will be stopped."});
  EXPECT_EQ(ProLink_IsOutputSelected(), 0);
  EXPECT_EQ(DataFile_IsOutputActive(), 0);
}

TEST_F(ProLinkTest, ANewRecordDeletesALeftoverAccumulationFile) {
  fs::create_directories(folder);
  { std::ofstream(folder / "aProlink-0.sta.tmp") << "START|old\r\n"; }
  // The first record after a reset uses number 0, so it meets the leftover. Deleting it keeps old
  // results out of the new collection.
  ProLinkDatabase* db = ProLink_FindOrAddDatabase("new");
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(Exists("aProlink-0.sta.tmp"));
  EXPECT_NE(ProLink_FindOrAddDatabase("other"), db);
}

TEST_F(ProLinkTest, UnsentDataAtProgramStartIsSentDiscardedOrAskedAbout) {
  const int g = Make(kKindNumerical, 10, "g");
  struct Case {
    const char* name;
    int action;
    int answer;  // of the question, 0 when none is asked
    bool sent;
  };
  const Case cases[] = {
      {"discard automatically", kProLinkDiscardAutomatically, 0, false},
      {"send automatically", kProLinkSendAutomatically, 0, true},
      {"prompt, No", kProLinkPrompt, plat::kIdNo, false},
      {"prompt, Yes", kProLinkPrompt, plat::kIdYes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropping the records and the folder lets each case start its numbering at 0, so
    // Prolink-0.sta can only come from the case at hand.
    ProLink_FreeDatabases();
    fs::remove_all(folder);
    ProLinkTransferOptions o;
    o.unsentAction = c.action;
    ProLink_SetTransferOptions(o);
    Select("full", kProLinkOnCommand);
    AddNumber(g, 2);
    if (c.answer) plat::test::Answer("messagebox", c.answer);
    // Called directly, without running a program. Whatever is chosen, the accumulation file is
    // gone afterwards; the choice decides only whether an exchange file was made from it.
    ProLink_HandlePendingDataAtProgramStartStop(nullptr);
    EXPECT_FALSE(Exists("aProlink-0.sta.tmp"));
    EXPECT_EQ(Exists("Prolink-0.sta"), c.sent);
    if (c.answer) {
      ASSERT_EQ(plat::test::Requests().size(), 1u);
      EXPECT_EQ(plat::test::Requests()[0].caption, "Warning!");
      EXPECT_EQ(plat::test::Requests()[0].text,
                "There is data that has not yet been sent to ProLink. Starting/Stopping a program will reset "
                "accumulated data. Do you want to send the data to ProLink now?");
    }
    DataFile_StopOutput();
    // A fresh record of requests lets the next case count only its own question.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
}

TEST_F(ProLinkTest, AddingAValueSendsOnlyWhenTheRunAndTheOptionsAllow) {
  const int g = Make(kKindNumerical, 50, "g");
  // Static so that the lambda below can read it without a capture; each case refills it before
  // adding a value.
  static ProLinkOutputSettings step;
  DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  hooks.currentStepProLink = [](ProLinkOutputSettings* s) {
    *s = step;
    return true;
  };
  DataPack_SetProgramHooks(hooks);
  struct Case {
    const char* name;
    int runState, mode, manualOutput, stepSends;
    bool selected, written;
  };
  // While stopped, manualOutput holds a result back only in on-command mode; real time still
  // writes it. While running, the step's own send switch decides: it writes with manualOutput on,
  // and with the switch off nothing is written.
  const Case cases[] = {
      {"not selected", kRunStopped, kProLinkRealTime, 0, 1, false, false},
      {"manual, real time", kRunStopped, kProLinkRealTime, 1, 1, true, true},
      {"manual, on command, sent from the groups", kRunStopped, kProLinkOnCommand, 1, 1, true, false},
      {"manual, on command", kRunStopped, kProLinkOnCommand, 0, 1, true, true},
      {"running step sends", kRunRunning, kProLinkOnCommand, 1, 1, true, true},
      {"running step's switch off", kRunRunning, kProLinkRealTime, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProLink_FreeDatabases();
    fs::remove_all(folder);
    step = {};
    step.send = c.stepSends;
    step.source = {1, kProLinkUserValue, 1, "from step"};
    ProLinkTransferOptions o;
    o.manualOutput = c.manualOutput;
    ProLink_SetTransferOptions(o);
    if (c.selected) Select("db", c.mode);
    // The running state covers just the one add; left on, it would spill over into the next case.
    Session_SetRunState(c.runState);
    AddNumber(g, 1);
    Session_SetRunState(kRunStopped);
    // Real time leaves the finished file, on command the temporary one, so either name counts as
    // written.
    const bool written = Exists("Prolink-0.sta") || Exists("aProlink-0.sta.tmp");
    EXPECT_EQ(written, c.written);
    if (c.written && c.runState == kRunRunning) {
      EXPECT_EQ(ProLink_GetOutputSettings().source.text, "from step") << "the step's settings became current";
    }
    DataFile_StopOutput();
  }
}

TEST_F(ProLinkTest, TheOutputCommandFollowsTheManualOutputOption) {
  // The fixture's menu gets the item first, so that the updates below have something to enable or
  // disable.
  plat::AppendMenu(menu, 0, kCmdProLinkSend, "Output");
  Select("db", kProLinkOnCommand);
  DataFile_UpdateMenuItems();
  EXPECT_TRUE(MenuEnabled(kCmdProLinkSend));
  ProLinkTransferOptions o = ProLink_GetTransferOptions();
  // With manual output on, results are sent from the groups instead, so the command is disabled at
  // the next menu update.
  o.manualOutput = 1;
  ProLink_SetTransferOptions(o);
  DataFile_UpdateMenuItems();
  EXPECT_FALSE(MenuEnabled(kCmdProLinkSend));
}

}  // namespace
}  // namespace app::test
