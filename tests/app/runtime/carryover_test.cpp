// The program listing, the carry-over between sessions and the loads asked
// for from outside the window.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "common/folders.h"
#include "common/log.h"
#include "fixture.h"
#include "platform/files.h"
#include "runtime/carryover.h"
#include "runtime/ids.h"
#include "runtime/listing_export.h"
#include "runtime/program_file.h"
#include "runtime/remote_load.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Covers the ways a program leaves and enters the Program Toolbox apart from plain saving and
// opening: the text listing, the six-line file that carries state between sessions, and loads
// requested by slot number. The tests build steps in the global program, write files below a
// folder of their own and check what a read or load brings back. Program, options, file name,
// carry-over settings and run state are process-wide, so the fixture resets several of them around
// each test. Message boxes and dialogs need their scripted answer before the call that opens them.
void Name(int step, const std::string& name, int kind) {
  // Callers count steps from 1, the array from 0.
  ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(step - 1)];
  r.kind = kind;
  // Neither copy below writes a terminator, so both fields are zeroed first: "Grab" over an older
  // "Find edge" would otherwise read "Grab edge". The name has to be shorter than the fields.
  r.name.fill(0);
  r.displayName.fill(0);
  std::memcpy(r.name.data(), name.data(), name.size());
  // Copied by its own length, since a name can have fewer UTF-16 units than UTF-8 bytes.
  const std::u16string wide = Utf8ToUtf16(name);
  for (size_t i = 0; i < wide.size(); ++i) r.displayName[i] = wide[i];
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string, so
// it shows up as a text mismatch.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blank lines count as empty rows. "a\r\nb\r\n" gives two rows and leaves start at the text's
// size; "a\r\nb" gives one row and fails the check, which is an EXPECT because an ASSERT cannot be
// used in a function that returns a value.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    rows.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return rows;
}

// Gives each test its own folder tree and clears toolbox state that would leak from one test into
// the next.
class CarryoverTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Process id and test name keep parallel runs apart; the remove below clears what an aborted
    // run under the same name left.
    root = (fs::temp_directory_path() / ("qnptco_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    fs::remove_all(root);
    fs::create_directories(root);
    // App_Folders() answers from this root from here on, so the two folders below can be created
    // only after it.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root), 1);
    fs::create_directories(App_Folders().programs);
    fs::create_directories(App_Folders().misc);
    ProgTbx_CarryoverSettings() = {};
    ProgTbx_ClearProgramFileName();
    ProgTbx_Options().autoLaunch = 0;
  }
  void TearDown() override {
    ProgTbx_ClearProgramFileName();
    ProgTbx_CarryoverSettings() = {};
    fs::remove_all(root);
    RuntimeTest::TearDown();
  }
  std::string Programs(const std::string& name) const { return plat::JoinPath(App_Folders().programs, name); }
  void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(plat::WriteFile(path, text)); }
  // Two named steps saved as a program file.
  void SaveTwoSteps(const std::string& path, int autoLaunch = 0) {
    MakeProgram(2, kStepTimer);
    Name(1, "Grab", kStepImageCapture);
    Name(2, "Find edge", kStepMeasurement);
    ProgTbx_Options().autoLaunch = autoLaunch;
    // A single pass lets an auto-launched program end by itself, so a test can wait for it.
    ProgTbx_Options().runMode = 1;  // one pre-determined iteration
    ProgTbx_Options().iterationCount = 1;
    ASSERT_EQ(ProgTbx_WriteProgramFile(main, path), 1);
    MakeProgram(0, kStepImageCapture);
    ProgTbx_Options().autoLaunch = 0;
  }

  std::string root;
};

TEST_F(CarryoverTest, TheListingRightAlignsNumberNameAndTool) {
  MakeProgram(1000, kStepImageCapture);
  Name(1, "Grab", kStepImageCapture);
  Name(2, "Find edge", kStepMeasurement);
  Name(3, std::string(45, 'n'), kStepImageManipulation);
  Name(4, "p", kStepPauseProgram);
  Name(5, "c", kStepCircleLocator);
  Name(1000, "last", kStepUnits);
  const std::vector<std::string> rows = Rows(ProgTbx_ProgramListingText());
  ASSERT_EQ(rows.size(), 9u + 1000u);
  EXPECT_EQ(rows[0], "Quarnel(r) ZoZuza");
  EXPECT_EQ(rows[5], "Program Listing File");
  EXPECT_EQ(rows[7], "Line #" + std::string(23, ' ') + "Label" + std::string(26, ' ') + "Tool - Parameters");
  // The name ends at column 44: 4 for the number, 36 blanks and 4 letters. The tool ends at 84,
  // after 27 blanks and 13 letters.
  EXPECT_EQ(rows[9], "   1" + std::string(36, ' ') + "Grab" + std::string(27, ' ') + "Image Capture");
  EXPECT_EQ(rows[10], "   2" + std::string(31, ' ') + "Find edge" + std::string(29, ' ') + "Measurement");
  // 45 letters do not fit the 40 columns. The name is not cut but follows the number after one
  // blank, and the tool keeps its own 40 columns, so this row ends at 90.
  EXPECT_EQ(rows[11], "   3 " + std::string(45, 'n') + std::string(22, ' ') + "Image Manipulation");
  EXPECT_EQ(rows[12].substr(44), std::string(27, ' ') + "Pause Program");
  EXPECT_EQ(rows[13].substr(44), std::string(26, ' ') + "Circle Locator");
  // Nine heading rows come first, so step 1000 is row 9 + 999.
  EXPECT_EQ(rows[1008].substr(0, 8), "1000" + std::string(4, ' '));
  EXPECT_EQ(rows[1008].size(), 4u + 40u + 40u);

  MakeProgram(0, kStepImageCapture);
  EXPECT_EQ(Rows(ProgTbx_ProgramListingText()).size(), 9u);
}

// An ending of .txt counts in either case; another extension is kept and .TXT is put behind it.
TEST_F(CarryoverTest, ExportAddsTheExtensionAndAsksBeforeOverwriting) {
  EXPECT_EQ(ProgTbx_ListingFileName("report"), "report.TXT");
  EXPECT_EQ(ProgTbx_ListingFileName("report.txt"), "report.txt");
  EXPECT_EQ(ProgTbx_ListingFileName("list.doc"), "list.doc.TXT");

  MakeProgram(1, kStepImageCapture);
  Name(1, "Grab", kStepImageCapture);
  const std::string chosen = plat::JoinPath(App_Folders().misc, "report");
  plat::ScriptedAnswer save;
  save.result = 1;
  save.strings = {chosen};
  plat::test::Answer("save", save);
  ProgTbx_ExportProgramListingAs(main);
  const std::string text = Slurp(chosen + ".TXT");
  EXPECT_EQ(text, ProgTbx_ProgramListingText());
  // The listing must start without a UTF-8 byte order mark.
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");

  // The program changes first, so that an unwanted overwrite would show in the file.
  Name(1, "Changed", kStepImageCapture);
  plat::test::Answer("save", save);
  plat::test::Answer("messagebox", plat::kIdNo);
  ProgTbx_ExportProgramListingAs(main);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "The file " + chosen + ".TXT already exists.\nDo you want to overwrite it?");
  EXPECT_EQ(Slurp(chosen + ".TXT"), text) << "No keeps the old file";

  plat::test::Answer("messagebox", 1);
  // Called directly with a full path, past the save dialog, to reach the failure to open.
  EXPECT_EQ(ProgTbx_WriteProgramListing(main, "/no/such/folder/x.TXT"), 0);
  EXPECT_EQ(Boxes().back().text, "Cannot open file /no/such/folder/x.TXT");
}

// A missing file is not an error: no box appears and the program in memory stays.
TEST_F(CarryoverTest, WithoutTheFileNothingLoads) {
  MakeProgram(3, kStepTimer);
  ProgTbx_ReadCarryoverFile(main);
  EXPECT_EQ(ProgTbx_Program().stepCount, 3);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ProgTbx_CarryoverSettings().carryover, 0);
}

TEST_F(CarryoverTest, ShutDownWritesTheSixLinesAndTheProgramEvenWhenEmpty) {
  ProgTbx_CarryoverSettings() = {1, 1, "/x/start.prg"};
  ProgTbx_SetProgramFileName(Programs("part.prg"));
  MakeProgram(0, kStepImageCapture);
  ProgTbx_WriteCarryoverFile(main);
  EXPECT_EQ(Slurp(ProgTbx_CarryoverFilePath()),
            "Version 17.06(r) 21/May./2025\n1\n1\n/x/start.prg\n1\n" + Programs("part.prg") + "\n");
  // Saving the empty program too keeps an older carried one from coming back.
  EXPECT_TRUE(plat::FileExists(Programs(kCarryoverProgramName)));
  EXPECT_FALSE(plat::FileExists(ProgTbx_CarryoverFilePath() + ".tmp"));
}

TEST_F(CarryoverTest, CarryOverLoadsTheKeptProgramAndNamesTheFileOfLineSix) {
  SaveTwoSteps(Programs(kCarryoverProgramName));
  WriteText(ProgTbx_CarryoverFilePath(),
            "Version 17.06(r) 21/May./2025\n1\n1\n" + Programs("ignored.prg") + "\n1\n" + Programs("part.prg") + "\n");
  // The window exists before the read, so that its title can follow the loaded name.
  ProgTbx_CreateWindow(main);
  ProgTbx_ReadCarryoverFile(main);
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);
  EXPECT_EQ(ProgTbx_ProgramFileName(), Programs("part.prg"));
  EXPECT_EQ(plat::test::Text(ProgTbx_Window()), "Program Toolbox - part.prg");
  ProgTbx_CloseWindow();
}

TEST_F(CarryoverTest, DamagedOrOldFilesAndMissingAutoLoads) {
  struct Case {
    const char* what;
    std::string text;
    const char* box;  // the first box's text start, "" for none
    bool keepsName;
  } cases[] = {
      {"line 3 missing", "Version 17.06(r) 21/May./2025\n1\n", "Error reading program toolbox carryover configuration file \"",
       true},
      {"line 6 missing", "Version 17.06(r) 21/May./2025\n1\n0\n\n1\n", "Error reading program toolbox carryover", false},
      {"an old file", "Version 10.4(r) x\n0\n0\n\n1\n/a/b.prg\n", "", false},
      {"auto-load of a missing file", "Version 17.06(r) 21/May./2025\n0\n1\n/no/such.prg\n0\n\n",
       "Cannot open file /no/such.prg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restarting the responder gives each case an empty list of boxes; otherwise the count of one
    // below would include those of earlier cases.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    ProgTbx_SetProgramFileName("/kept/name.prg");
    WriteText(ProgTbx_CarryoverFilePath(), c.text);
    if (*c.box) plat::test::Answer("messagebox", 1);
    ProgTbx_ReadCarryoverFile(main);
    const auto boxes = Boxes();
    if (*c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      // rfind from position 0 is a starts-with test, since the table holds just the beginning of
      // the text.
      EXPECT_EQ(boxes[0].text.rfind(c.box, 0), 0u) << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(ProgTbx_ProgramFileName().empty(), !c.keepsName);
    EXPECT_EQ(ProgTbx_GetRunState(), kRunStopped);
  }
}

TEST_F(CarryoverTest, AnAutoLaunchedProgramRuns) {
  SaveTwoSteps(Programs("start.prg"), 1);
  WriteText(ProgTbx_CarryoverFilePath(), "Version 17.06(r) 21/May./2025\n0\n1\n" + Programs("start.prg") + "\n0\n\n");
  // The read itself starts the run, so both step kinds are registered before it.
  Record(kStepImageCapture);
  Record(kStepMeasurement);
  ProgTbx_ReadCarryoverFile(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_FALSE(steps.Indexes().empty()) << "the loaded program ran";
  EXPECT_EQ(ProgTbx_ProgramFileName(), Programs("start.prg"));
}

TEST_F(CarryoverTest, TheSettingsDialogEnablesByTheCheckBoxes) {
  plat::test::OnDialog(kCarryoverDialog, [](plat::Window* d) {
    using plat::test::Control;
    using plat::test::IsEnabled;
    EXPECT_TRUE(IsEnabled(Control(d, kCoAutoLoad)));
    EXPECT_FALSE(IsEnabled(Control(d, kCoFile)));
    plat::test::Click(Control(d, kCoAutoLoad));
    EXPECT_TRUE(IsEnabled(Control(d, kCoFile)));
    plat::test::Type(Control(d, kCoFile), "/p/start.prg");
    plat::test::Click(Control(d, kCoCarryover));
    // Greying does not clear: auto-load stays ticked and its file stays filled in, and OK stores
    // both, as the checks after the dialog show.
    EXPECT_FALSE(IsEnabled(Control(d, kCoAutoLoad)));
    EXPECT_FALSE(IsEnabled(Control(d, kCoBrowse)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_ShowSettingsDialog(main), 1);
  EXPECT_EQ(ProgTbx_CarryoverSettings().carryover, 1);
  EXPECT_EQ(ProgTbx_CarryoverSettings().autoLoad, 1);
  EXPECT_EQ(ProgTbx_CarryoverSettings().autoLoadFile, "/p/start.prg");
}

TEST_F(CarryoverTest, RemoteLoadsStayInsideProgramsAndWaitForTheEndOfARun) {
  const std::string programs = App_Folders().programs;
  // An empty result means refused. Relative names are put under Programs. The sibling folder whose
  // name merely begins like Programs would get past a bare prefix comparison, so the check has to
  // respect the folder boundary.
  struct Case {
    std::string name, expected;
  } paths[] = {
      {"part.prg", programs + "/part.prg"},
      {programs + "/sub/part.prg", programs + "/sub/part.prg"},
      {"../qnZoZuzaProgTbx.co", ""},
      {programs + "/../x.prg", ""},
      {"/etc/passwd", ""},
      {programs + "x/evil.prg", ""},
      {"", ""},
  };
  for (const Case& c : paths) EXPECT_EQ(ProgTbx_PeerProgramPath(c.name, programs), c.expected) << c.name;

  SaveTwoSteps(Programs("part.prg"));
  ProgTbx_SetRemoteLoadPath(0, "part.prg");
  ProgTbx_RemoteLoad(main, 0);
  // Result tells whether the program loaded, done whether the request was dealt with; the request
  // during a run below ends done with result 0.
  EXPECT_EQ(ProgTbx_RemoteLoadResult(0), 1);
  EXPECT_EQ(ProgTbx_RemoteLoadDone(0), 1);
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);

  // Emptied so that a step count of 0 afterwards proves the refusal. The name steps out of
  // Programs and is refused even though it goes on to name Programs again.
  MakeProgram(0, kStepImageCapture);
  ProgTbx_SetRemoteLoadPath(0, "../Programs/part.prg");
  ProgTbx_RemoteLoad(main, 0);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(0), 0);
  EXPECT_EQ(ProgTbx_Program().stepCount, 0);

  // A request during a run is not queued: it ends as done with result 0, and the program is still
  // empty once the state is back to stopped.
  Session_SetRunState(kRunRunning);
  ProgTbx_SetRemoteLoadPath(1, Programs("part.prg"));
  ProgTbx_RemoteLoad(main, 1);
  Session_SetRunState(kRunStopped);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(1), 0);
  EXPECT_EQ(ProgTbx_RemoteLoadDone(1), 1);
  EXPECT_EQ(ProgTbx_Program().stepCount, 0);

  // Clearing resets the outcome but keeps the path, so slot 1 loads without being given its path
  // again.
  ProgTbx_ClearRemoteLoad(1);
  ProgTbx_RemoteLoad(main, 1);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(1), 1) << "input monitoring loads what its settings name";
}

// The text of "Programs/sub/link/evil.prg" stays inside Programs, but the
// link leads out of it: the resolved path decides.
TEST_F(CarryoverTest, ARemoteLoadThroughALinkOutOfProgramsIsRefused) {
  namespace fs = std::filesystem;
  const fs::path outside = fs::path(App_Folders().root) / "elsewhere";
  fs::create_directories(outside);
  fs::create_directories(Programs("sub"));
  std::error_code ignored;
  // Creating the link fails if the name exists, so a leftover goes first; the error code keeps
  // remove from throwing.
  fs::remove(Programs("sub/link"), ignored);
  fs::create_directory_symlink(outside, Programs("sub/link"));
  // Both files are valid programs, so a refusal can only be due to where the file really lies.
  SaveTwoSteps((outside / "evil.prg").string());
  SaveTwoSteps(Programs("sub/good.prg"));
  ProgTbx_NewProgram();

  EXPECT_EQ(ProgTbx_ResolvedInsideFolder(Programs("sub/link/evil.prg"), App_Folders().programs), "");
  ProgTbx_SetRemoteLoadPath(0, "sub/link/evil.prg");
  ProgTbx_RemoteLoad(main, 0);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(0), 0);
  EXPECT_EQ(ProgTbx_Program().stepCount, 0);

  ProgTbx_SetRemoteLoadPath(0, "sub/good.prg");
  ProgTbx_RemoteLoad(main, 0);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(0), 1) << "a file truly inside still loads";
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);
}

TEST_F(CarryoverTest, TheWindowServesTheRemoteLoadCommands) {
  SaveTwoSteps(Programs("part.prg"));
  ProgTbx_CreateWindow(main);
  ASSERT_NE(ProgTbx_Window(), nullptr);
  // Dropping an older outcome first makes the done flag below belong to this command.
  ProgTbx_ClearRemoteLoad(0);
  ProgTbx_SetRemoteLoadPath(0, "part.prg");
  // SendMessage returns after the command has run, so outcome and title can be read at once.
  plat::SendMessage(ProgTbx_Window(), plat::kWmCommand, kTbxRemoteLoad, 0);
  EXPECT_EQ(ProgTbx_RemoteLoadDone(0), 1);
  EXPECT_EQ(ProgTbx_RemoteLoadResult(0), 1);
  EXPECT_EQ(plat::test::Text(ProgTbx_Window()), "Program Toolbox - part.prg");
  // Button ids count from the first one while steps count from 1, so the first id + 1 is step 2.
  EXPECT_EQ(plat::test::Text(plat::test::Control(ProgTbx_Window(), static_cast<int>(kTbxFirstQuickButton) + 1)),
            "2: Find edge");
  ProgTbx_CloseWindow();
}

}  // namespace
}  // namespace app
