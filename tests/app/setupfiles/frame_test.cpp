// The setup file's frame: header, byte-order mark and line ends, the version
// rule, header and body failures with what stays applied, the messages and
// log entries of reading and writing, the Open and Save as dialogs, the
// start-up setups and the carry-over save that keeps an unread file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/commands.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/product.h"
#include "measure/measure.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "operatormode/operatormode.h"
#include "setupfiles/ids.h"
#include "setupfiles/setupfiles.h"
#include "value_slot.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Builds the expected header byte by byte: the three-byte UTF-8 byte-order mark, the product line,
// a blank line, the version line, the maker's notice and another blank line. The date is fixed
// text, so comparisons with a composed file hold only while the writer puts out the same date.
std::string Header(const char* version) {
  return std::string("\xEF\xBB\xBF") + kProductLine + "\r\n\r\n" + version + " 21/May./2025\r\n" + kMakerNotice +
         "\r\n\r\n";
}

// Binary mode keeps CR LF as it is on disk, which the byte comparisons need. A file that can't be
// opened gives an empty string, so a missing file and an empty one look alike here.
std::string ReadAll(const fs::path& path) {
  std::stringstream all;
  all << std::ifstream(path, std::ios::binary).rdbuf();
  return all.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the bytes can be read back at once.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The version line of a composed file replaced.
std::string WithVersion(std::string bytes, const std::string& version) {
  // The text must be present: with no match, find gives npos and replace throws std::out_of_range.
  // A new program version therefore has to be entered here as well as in the expected headers.
  const size_t at = bytes.find("Version 17.06(r)");
  // 16 is the length of "Version 17.06(r)". The new text may be longer or shorter, since bytes is
  // the function's own copy.
  return bytes.replace(at, 16, version);
}

// ---- the pure frame on a small table --------------------------------------

struct SmallTable {
  // The slots must stay declared above lines, because members are initialised in declaration order
  // and lines takes its bindings from them.
  std::shared_ptr<ValueSlot> first = SlotInt(1);
  std::shared_ptr<ValueSlot> second = SlotText("two");
  // The gate sits between the two lines, so a file older than 2.045 can fill the first slot but
  // not the second.
  SetupLines lines{SetupInt("First: ", first->Binding()), SetupGate(2.045), SetupText("Second: ", 16, second->Binding())};
  // Moves both slots away from their starting values. After this, 1 and "two" can come only from a
  // file that was read, while 9 and "nine" mean that a line was not applied.
  void Change() {
    SetupValue v;
    v.n[0] = 9;
    v.text = "nine";
    first->Binding().set(v, 0);
    second->Binding().set(v, 0);
  }
};

// The expected text holds nothing for the gate: it decides how far a read goes but writes no line.
// Each value follows its label, which already ends in a space, after one more space, hence the two
// spaces in "First:  1".
TEST(SetupFileFrame, ComposedFileHasItsHeaderAndReadsBack) {
  SmallTable t;
  const std::string bytes = SetupFile_Compose(t.lines);
  EXPECT_EQ(bytes, Header("Version 17.06(r)") + "First:  1\r\nSecond:  two\r\n");
  t.Change();
  EXPECT_EQ(SetupFile_ReadBytes(bytes, t.lines, {}), SetupFileOutcome::kLoaded);
  EXPECT_EQ(t.first->At(0).n[0], 1);
  EXPECT_EQ(t.second->At(0).text, "two");
}

TEST(SetupFileFrame, VersionsAndHeadersDecideWhatIsApplied) {
  // One row per file: its bytes, the outcome, and what the two slots hold afterwards. Since both
  // are changed beforehand, 5 and "five" show an applied line, 9 and "nine" an untouched one.
  struct Case {
    const char* name;
    std::string bytes;
    SetupFileOutcome outcome;
    long long first;
    const char* second;
  };
  const std::string body = "First:  5\r\nSecond:  five\r\n";
  const std::string plain = Header("Version 17.06(r)").substr(3);  // without the byte-order mark
  std::string lf = plain + body;
  // Each pass erases the CR of the first CR LF pair found, leaving the LF. The pair is then gone,
  // so the search moves on and the loop ends when no pair is left.
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  // The version rows bracket two limits. 17.064 is read and 17.07 refused, so refusal starts
  // between them; 2.04 stops at the 2.045 gate and 2.05 passes it. Refused versions and incomplete
  // headers leave both slots alone. A complete header without a body counts as a missing line, not
  // a missing header, and a cut after the first line keeps its 5: lines take effect as they are
  // read and are not rolled back.
  const Case cases[] = {
      {"newer version refused", Header("Version 17.07(r)") + body, SetupFileOutcome::kNewerVersion, 9, "nine"},
      {"running version read", Header("Version 17.06(r)") + body, SetupFileOutcome::kLoaded, 5, "five"},
      {"just below the refusal", Header("Version 17.064(r)") + body, SetupFileOutcome::kLoaded, 5, "five"},
      {"old file ends at its gate", Header("Version 2.04(r)") + body, SetupFileOutcome::kEndedAtGate, 5, "nine"},
      {"first file past the gate", Header("Version 2.05(r)") + body, SetupFileOutcome::kLoaded, 5, "five"},
      {"no byte-order mark", plain + body, SetupFileOutcome::kLoaded, 5, "five"},
      {"line feeds alone", lf, SetupFileOutcome::kLoaded, 5, "five"},
      {"two header lines", "\xEF\xBB\xBFQuarnel(r) ZoZuza\r\n\r\n", SetupFileOutcome::kHeaderMissing, 9, "nine"},
      {"empty file", "", SetupFileOutcome::kHeaderMissing, 9, "nine"},
      {"header alone", Header("Version 17.06(r)"), SetupFileOutcome::kMissingLine, 9, "nine"},
      {"cut in the body", Header("Version 17.06(r)") + "First:  5\r\n", SetupFileOutcome::kMissingLine, 5, "nine"},
  };
  // A new table for each row keeps the values read in one case from passing for the result of the
  // next.
  for (const Case& c : cases) {
    SmallTable t;
    t.Change();
    EXPECT_EQ(SetupFile_ReadBytes(c.bytes, t.lines, {}), c.outcome) << c.name;
    EXPECT_EQ(t.first->At(0).n[0], c.first) << c.name;
    EXPECT_EQ(t.second->At(0).text, c.second) << c.name;
  }
}

// ---- the program's table, files, messages and log --------------------------

class SetupFiles : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite; the responder, log and folders are set up afresh
  // for each test instead.
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // The process id and test name keep runs side by side, and tests within a run, out of each
    // other's folders. Leftovers under the same name are removed before the folder is made.
    root = fs::temp_directory_path() /
           ("qnsetup_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The folders come first, because App_Folders() and the session log below depend on them. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    fs::create_directories(App_Folders().setups);
    // From here on, boxes and dialogs are answered from the script that the tests queue up, and
    // anything the responder complains about becomes a test failure rather than a wait for a user.
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    Log_SetLoggingOn(1);
    ASSERT_TRUE(Log_OpenSession());
  }
  void TearDown() override {
    // The session is closed before its folder is deleted.
    Log_CloseSession();
    Log_SetLoggingOn(0);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  fs::path Setups() const { return App_Folders().setups; }
  // Returns the first file whose name starts with "logFile_", which is enough because the root is
  // new for each test. The session is still open when tests call this, so it sees what has reached
  // the disk so far. It throws if the LOG folder does not exist.
  std::string SessionLog() {
    for (auto& e : fs::directory_iterator(root / "LOG"))
      if (e.path().filename().string().rfind("logFile_", 0) == 0) return ReadAll(e.path());
    return {};
  }
  bool Logged(const std::string& text) { return SessionLog().find(text) != std::string::npos; }
  // Picks the message boxes out of the recorded requests and leaves out the file dialogs. Requests
  // pile up over a test, so the count is a running total, not the number since the last call.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  // Answers the next `count` boxes with OK.
  void ExpectBoxes(int count) {
    for (int i = 0; i < count; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  }
  fs::path root;
};

TEST_F(SetupFiles, SavedFileReadsBackToTheSameBytes) {
  const fs::path path = Setups() / "job.set";
  ASSERT_EQ(SetupFile_Write(nullptr, path.string()), 0);
  const std::string bytes = ReadAll(path);
  // rfind with position 0 tests for a prefix: it gives 0 only if the file starts with the header.
  EXPECT_EQ(bytes.rfind(Header("Version 17.06(r)"), 0), 0u);
  EXPECT_EQ(bytes, SetupFile_Compose(SetupFile_Table()));
  EXPECT_EQ(SetupFile_Read(nullptr, path.string()), SetupFileOutcome::kLoaded);
  EXPECT_TRUE(Logged("Successfully loaded: " + path.string()));
  EXPECT_TRUE(Logged("Initialization"));
  // Writing once more after the read shows that loading changed no value on its way through the
  // table: the second file must match the first byte for byte.
  ASSERT_EQ(SetupFile_Write(nullptr, (Setups() / "again.set").string()), 0);
  EXPECT_EQ(ReadAll(Setups() / "again.set"), bytes);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(Setups() / "job.set.tmp"));
}

TEST_F(SetupFiles, ReadFailuresShowTheirMessages) {
  const std::string good = SetupFile_Compose(SetupFile_Table());
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    SetupFileOutcome outcome;
    std::string text;
    const char* caption;
  };
  const fs::path path = Setups() / "case.set";
  // The file up to the line that carries `label`: the four variable lines
  // name themselves by a number after the path.
  auto cutBefore = [&good](const char* label) { return good.substr(0, good.find(std::string("\r\n") + label) + 2); };
  // The four variable lines add a number from 2 to 5 to their message; other lines give the path
  // alone. The "body cut" row takes half the bytes and so relies on that point falling outside
  // those four lines. If a label in the cutBefore rows were not found, npos + 2 would wrap to 1
  // and leave a one-byte file, which shows up as a wrong outcome.
  const Case cases[] = {
      {"missing", "", SetupFileOutcome::kCannotOpen, "Cannot open file " + path.string(), "ERROR!"},
      {"newer", WithVersion(good, "Version 17.07(r)"), SetupFileOutcome::kNewerVersion,
       "The setup file cannot be read.\nIt was created using a more recent version\nof Quarnel(r) ZoZuza than the "
       "one that you are currently running.",
       "Invalid Program File"},
      {"header cut", good.substr(0, good.find("Version")), SetupFileOutcome::kHeaderMissing,
       "Error reading file " + path.string(), "ERROR!"},
      {"body cut", good.substr(0, good.size() / 2), SetupFileOutcome::kMissingLine,
       "Error reading file " + path.string(), "ERROR!"},
      {"types cut", cutBefore("Numerical Variable Types: "), SetupFileOutcome::kMissingLine,
       "Error reading file " + path.string() + " 2", "ERROR!"},
      {"digits cut", cutBefore("Numerical Variable Significant Digits: "), SetupFileOutcome::kMissingLine,
       "Error reading file " + path.string() + " 3", "ERROR!"},
      {"values cut", cutBefore("Numerical Variable Values: "), SetupFileOutcome::kMissingLine,
       "Error reading file " + path.string() + " 4", "ERROR!"},
      {"strings cut", cutBefore("String Variable Values: "), SetupFileOutcome::kMissingLine,
       "Error reading file " + path.string() + " 5", "ERROR!"},
  };
  for (const Case& c : cases) {
    // The previous case's file has to go, or the "missing" case would find one whenever it did not
    // come first.
    fs::remove(path);
    if (!c.bytes.empty()) WriteAll(path, c.bytes);
    // The running total is taken before the read, so that exactly one more box can be demanded for
    // this case.
    const size_t before = Boxes().size();
    ExpectBoxes(1);
    EXPECT_EQ(SetupFile_Read(nullptr, path.string()), c.outcome) << c.name;
    ASSERT_EQ(Boxes().size(), before + 1) << c.name;
    EXPECT_EQ(Boxes().back().text, c.text) << c.name;
    EXPECT_EQ(Boxes().back().caption, c.caption) << c.name;
  }
  EXPECT_FALSE(Logged("Successfully loaded"));
  // An old file ends at its gate without a word.
  WriteAll(path, WithVersion(good, "Version 2.04(r)"));
  // No answer is queued here, and the total stays at one box per table row. Ending at the gate is
  // not logged as a successful load either.
  EXPECT_EQ(SetupFile_Read(nullptr, path.string()), SetupFileOutcome::kEndedAtGate);
  EXPECT_EQ(Boxes().size(), std::size(cases));
  EXPECT_FALSE(Logged("Successfully loaded"));
}

TEST_F(SetupFiles, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  // A plain file where a folder is needed makes the path impossible to open whatever rights the
  // test runs with.
  WriteAll(Setups() / "plain", "a file, not a folder");
  const std::string underFile = (Setups() / "plain" / "x.set").string();
  ExpectBoxes(1);
  EXPECT_EQ(SetupFile_Write(nullptr, underFile), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Cannot open file " + underFile);
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  // A folder in the way of the final name: the safe save fails at its last step.
  fs::create_directories(Setups() / "busy.set" / "inside");
  ExpectBoxes(1);
  // A file can't be renamed over a folder, so the write reports 1. The inner folder is still there
  // afterwards, which shows that the target was not cleared to make room.
  EXPECT_EQ(SetupFile_Write(nullptr, (Setups() / "busy.set").string()), 1);
  EXPECT_TRUE(fs::exists(Setups() / "busy.set" / "inside"));
}

TEST_F(SetupFiles, DialogsUseTheSetupFolderAndTheSetExtension) {
  plat::ScriptedAnswer save;
  save.result = 1;
  // The scripted name has no extension. The file must still turn up as "job.Set", with the default
  // extension spelled as the dialog was given it.
  save.strings = {"job"};
  plat::test::Answer("save", save);
  // Noted before both dialogs and compared at the end, because choosing a file in another folder
  // must not move the process's current directory.
  const std::string workingFolder = plat::CurrentDirectory();
  SetupFile_SaveAs();
  const fs::path saved = Setups() / "job.Set";
  ASSERT_TRUE(fs::exists(saved));
  std::vector<plat::ScriptedRequest> requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].caption, "Save the Setup file");
  EXPECT_EQ(requests[0].fields["filter"], "Setup files (*.SET)|*.set|All files (*.*)|*.*|");
  EXPECT_EQ(requests[0].fields["defaultExt"], "Set");
  EXPECT_EQ(requests[0].fields["initialDir"], App_Folders().setups);
  EXPECT_TRUE(requests[0].flags & plat::kOfnOverwritePrompt);

  fs::create_directories(root / "jobs");
  // The copy lies outside the setup folder, so opening it can show that setupDialogs follows the
  // folder of the chosen file.
  fs::copy_file(saved, root / "jobs" / "copy.set");
  plat::ScriptedAnswer open;
  open.result = 1;
  open.strings = {(root / "jobs" / "copy.set").string()};
  plat::test::Answer("open", open);
  SetupFile_Open();
  requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 2u);  // no box
  EXPECT_EQ(requests[1].caption, "Open a setup file");
  EXPECT_TRUE(requests[1].flags & plat::kOfnFileMustExist);
  EXPECT_TRUE(Logged("Reading Setup from file " + (root / "jobs" / "copy.set").string()));
  EXPECT_TRUE(Logged("Finished"));
  EXPECT_TRUE(Logged("Successfully loaded: " + (root / "jobs" / "copy.set").string()));
  EXPECT_EQ(App_Folders().setupDialogs, (root / "jobs").string());
  EXPECT_EQ(plat::CurrentDirectory(), workingFolder);
}

TEST_F(SetupFiles, OpenWarnsOfAConfiguredOperatorModeOnlyAfterAFileWasRead) {
  // A file saved while operator mode was configured carries it.
  OperatorMode_SetConfiguredFromSetupFile(1);
  const fs::path path = Setups() / "job.set";
  ASSERT_EQ(SetupFile_Write(nullptr, path.string()), 0);
  // The command's own action is run, not SetupFile_Open directly, since the warning and the reset
  // of operator mode are checked as part of the command.
  const CommandRow* open = App_FindCommandRow(kCmdOpenSetup);
  ASSERT_NE(open, nullptr);
  // Result 0 stands for a cancelled dialog. Nothing was read, so there is no warning and operator
  // mode stays configured.
  plat::test::Answer("open", 0);
  open->action(nullptr, kCmdOpenSetup);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(OperatorMode_IsConfigured(), 1);

  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {path.string()};
  plat::test::Answer("open", chosen);
  ExpectBoxes(1);
  open->action(nullptr, kCmdOpenSetup);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "A new .set file has been read in. Enter the Operator Mode Setup to restart Operator Mode.");
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
  // The file itself carries the configured state, so this 0 shows that the command clears it after
  // the read; clearing it beforehand would let the file switch it on again.
  EXPECT_EQ(OperatorMode_IsConfigured(), 0);
}

// The middle of the tolerances stands in for the nominal only in files
// written before the nominal had a line of its own; a newer file's own line,
// further on, replaces it.
TEST_F(SetupFiles, AFilesOwnNominalLineReplacesTheMiddleOfTheTolerances) {
  // Measure_Settings() is shared by the whole process, so the values are kept here and put back at
  // the end for later tests.
  const MeasurementSettings kept = Measure_Settings();
  std::string file = SetupFile_Compose(SetupFile_Table());
  // Rewrites one line of the composed file. Searching for CR LF plus the label matches only at the
  // start of a line; at + 2 skips that break, and the replaced stretch runs up to the next one.
  // The ASSERT leaves just the lambda, so the test goes on and still reaches the restore at its
  // end.
  auto set = [&file](const std::string& label, const std::string& value) {
    const size_t at = file.find("\r\n" + label);
    ASSERT_NE(at, std::string::npos) << label;
    const size_t end = file.find("\r\n", at + 2);
    file.replace(at + 2, end - at - 2, label + " " + value);
  };
  set("Settings | Measurement Mode - Minimum Measurement Tolerance (m): ", "0.001");
  set("Settings | Measurement Mode - Maximum Measurement Tolerance (m): ", "0.003");
  set("Settings | Measurement Mode - Nominal Measurement (m): ", "0.0025");
  SetupReadContext context;
  context.path = "job.set";
  EXPECT_EQ(SetupFile_ReadBytes(file, SetupFile_Table(), context), SetupFileOutcome::kLoaded);
  EXPECT_FLOAT_EQ(Measure_Settings().toleranceMaximum, 0.003f);
  // The middle of 0.001 and 0.003 is 0.002. The nominal was set to 0.0025 so that the two sources
  // can be told apart.
  EXPECT_FLOAT_EQ(Measure_Settings().nominal, 0.0025f);
  Measure_Settings() = kept;
}

TEST_F(SetupFiles, StartupWithoutASetupFileOnlyLogs) {
  // The setup folder is empty at this point, and a first start like this must not put up a box.
  SetupFile_LoadStartup();
  EXPECT_TRUE(Logged("No setup file loaded"));
  EXPECT_TRUE(Boxes().empty());
}

// The dialogs save "Startup" as "Startup.Set": start-up finds its setups
// whatever the case of the name, and the carry-over save replaces the file
// it read rather than writing a second one beside it.
TEST_F(SetupFiles, StartupSetupsAreFoundWhateverTheCaseOfTheirNames) {
  const std::string good = SetupFile_Compose(SetupFile_Table());
  for (const char* name : {"Startup.Set", "STARTUP.SET", "startup.set"}) {
    SCOPED_TRACE(name);
    const fs::path path = Setups() / name;
    WriteAll(path, good);
    SetupFile_LoadStartup();
    // The logged path has to carry the spelling on disk. Each name differs from the others, so an
    // entry left by an earlier round can't satisfy the check.
    EXPECT_TRUE(Logged("Successfully loaded: " + path.string()));
    // Only one spelling may exist at a time, or start-up could pick a file from an earlier round.
    fs::remove(path);
  }
  EXPECT_FALSE(Logged("No setup file loaded"));

  const fs::path carry = Setups() / "CarryoverStartup.SET";
  WriteAll(carry, good);
  SetupFile_LoadCarryoverStartup();
  EXPECT_TRUE(Logged("Successfully loaded: " + carry.string()));
  // Overwritten after the load, so that finding the good bytes again proves that the save wrote to
  // this very file.
  WriteAll(carry, "old");
  SetupFile_SaveCarryoverStartup();
  EXPECT_EQ(ReadAll(carry), good);
  // Tells the two spellings apart only on a case-sensitive file system; elsewhere this name would
  // find the .SET file.
  EXPECT_FALSE(fs::exists(Setups() / "CarryoverStartup.set"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SetupFiles, CarryoverSaveReplacesTheFileThroughItsTemporary) {
  const fs::path carry = Setups() / "CarryoverStartup.set";
  WriteAll(carry, "old");
  // No load came first, so the old file was not refused by a start-up and is simply replaced.
  SetupFile_SaveCarryoverStartup();
  EXPECT_EQ(ReadAll(carry), SetupFile_Compose(SetupFile_Table()));
  EXPECT_FALSE(fs::exists(carry.string() + ".tmp"));
  EXPECT_TRUE(Logged("File renamed successfully: " + carry.string()));
  EXPECT_TRUE(Boxes().empty());
  // Read at the next start, it is kept no longer than it was read.
  SetupFile_LoadCarryoverStartup();
  SetupFile_SaveCarryoverStartup();
  // Covers both saves: neither the file that was not tried nor the one that loaded is set aside.
  EXPECT_FALSE(fs::exists(Setups() / "CarryoverStartup-unread1.set"));
}

TEST_F(SetupFiles, CarryoverSetupsStartupRefusedAreKeptUnderFreeNames) {
  const fs::path carry = Setups() / "CarryoverStartup.set";
  const std::string good = SetupFile_Compose(SetupFile_Table());
  const std::string newer = WithVersion(good, "Version 17.07(r)");
  const std::string cut = good.substr(0, good.size() / 3);
  int boxes = 0;
  // Each round is a start followed by an exit. The load refuses the file with one box, and the
  // save then moves it aside before writing the new one. In the second round "-unread1" is taken,
  // so the cut file goes to "-unread2" and the newer one survives.
  for (const std::string& refused : {newer, cut}) {
    WriteAll(carry, refused);
    ExpectBoxes(1);
    SetupFile_LoadCarryoverStartup();
    EXPECT_EQ(Boxes().size(), static_cast<size_t>(++boxes));
    SetupFile_SaveCarryoverStartup();
  }
  EXPECT_EQ(ReadAll(Setups() / "CarryoverStartup-unread1.set"), newer);
  EXPECT_EQ(ReadAll(Setups() / "CarryoverStartup-unread2.set"), cut);
  // The lines read before the cut took effect, so the new file is the
  // settings as they are now.
  EXPECT_EQ(ReadAll(carry), SetupFile_Compose(SetupFile_Table()));
  EXPECT_TRUE(Logged("File renamed successfully: " + (Setups() / "CarryoverStartup-unread2.set").string()));
}

TEST_F(SetupFiles, CarryoverSaveThatCannotWriteKeepsTheOldSetup) {
  const fs::path carry = Setups() / "CarryoverStartup.set";
  WriteAll(carry, "old");
  // A folder where the temporary must go.
  fs::create_directories(carry.string() + ".tmp/inside");
  // Two boxes come from one failure: the file writer names the temporary it could not open, then
  // the carry-over save reports that its file was not written.
  ExpectBoxes(2);
  SetupFile_SaveCarryoverStartup();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Cannot open file " + carry.string() + ".tmp");
  EXPECT_EQ(Boxes()[1].text, "Error writing carryover settings file.");
  EXPECT_EQ(Boxes()[1].caption, "ERROR!");
  // The failure comes before any rename, so the old setup keeps its bytes.
  EXPECT_EQ(ReadAll(carry), "old");
}

}  // namespace
}  // namespace app
