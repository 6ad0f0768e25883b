// The Data File step: a run's own results file, what it refuses, and the
// operator's output put aside for the run and given back after it.
#include <filesystem>
#include <string>

#include <functional>

#include "common/session.h"
#include "datagroups/prolink_state.h"
#include "general_steps_fixture.h"
#include "generalsteps/data_file_factors.h"
#include "datagroups/prolink_ids.h"
#include "generalsteps/ids.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;

// Programs of Data File steps run against files in the test folder. OpenStep and CloseStep fill in
// the settings of steps that MakeProgram has made, so they come after it. The checks after a run
// read the global data file state and the recorded message boxes.
class DataFileStepTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // The operator's results.txt is open but no output runs: a run leaves it as it is.
    DataFile_Close();
    // The answers are queued before the run, because the boxes come up while the steps execute.
    for (int i = 0; i < 4; ++i) plat::test::Answer("messagebox", 1);  // every step error OKed
  }
  void TearDown() override {
    // Output is stopped and the databases are freed here because a test may leave the operator's
    // file active or a ProLink database in the global list.
    DataFile_StopOutput();
    ProLink_FreeDatabases();
    GeneralStepTest::TearDown();
  }
  static StepDataFileSettings& Step(int i) { return ProgTbx_Program().steps[static_cast<size_t>(i)].settings.dataFile; }
  // Sets up a generic file, not ProLink. `overwrite` is 1 to empty the file on opening and 0 to
  // append to it.
  void OpenStep(int i, const std::string& path, int overwrite) {
    Step(i).dataFileOperationSelector = 0;
    Step(i).prolinkOutputOption = 0;
    Step(i).dataFileWriteModeSelector = overwrite;
    Step(i).fileName = path;
  }
  void CloseStep(int i) { Step(i).dataFileOperationSelector = 1; }
  static void Write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(plat::WriteFile(path, text));
  }
};

TEST_F(DataFileStepTest, OpenThenCloseLeavesNothingOpenAndOverwriteEmptiesTheFile) {
  Write(In("run.txt"), "old line\n");
  MakeProgram(2, kStepDataFile);
  OpenStep(0, In("run.txt"), 1);
  CloseStep(1);
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(DataFile_IsOpen(), 0);
  // No step writes a result, so the size of 0 comes from the opening alone.
  EXPECT_EQ(std::filesystem::file_size(In("run.txt")), 0u);
}

TEST_F(DataFileStepTest, AppendKeepsWhatTheFileHeld) {
  Write(In("run.txt"), "old line\n");
  MakeProgram(1, kStepDataFile);
  OpenStep(0, In("run.txt"), 0);
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The run's end closes what the program left open.
  EXPECT_EQ(DataFile_IsOpen(), 0);
  // The file is opened again by the test itself, since the run closed it. Appending one line then
  // shows the old text still there with the new line after it.
  DataFile_OpenPath(In("run.txt"), kDataFileAppend);
  DataFile_AppendLine(main, "new line");
  EXPECT_THAT(*plat::ReadTextLines(In("run.txt")), ElementsAre("old line", "new line"));
}

TEST_F(DataFileStepTest, ASecondOpenAndACloseOfNothingAreStepErrors) {
  MakeProgram(4, kStepDataFile);
  OpenStep(0, In("a.txt"), 0);
  // The refused open leaves a.txt open. The third step therefore closes it without a word and only
  // the fourth finds nothing to close: two boxes from four steps.
  OpenStep(1, In("b.txt"), 0);
  CloseStep(2);
  CloseStep(3);
  Run();
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Error opening Data File: a Data File is already open.\nYou must close it before you can "
                          "open another.",
                          "Error closing Data File: no Data File is Open for this program..."));
}

TEST_F(DataFileStepTest, AProLinkDatabaseOpensWithTheStepsFactors) {
  MakeProgram(3, kStepDataFile);
  Step(0).dataFileOperationSelector = 0;
  Step(0).prolinkOutputOption = 1;
  Step(0).databasePath = "Line7";
  Step(0).modifyProlinkFactorsDatabase = 1;
  ProLinkFactorSet factors;
  factors.textOn = 1;
  factors.text[0] = {"Lot", kProLinkUserValue, 1, "A7"};
  // The factors are kept in the step's own settings, and the run copies them to the database
  // because modifyProlinkFactorsDatabase is 1.
  DataFileStep_SetFactors(Step(0), factors);
  Step(1).dataFileOperationSelector = 2;  // real time: nothing to send
  Step(2).dataFileOperationSelector = 3;
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("An error occurred during output to ProLink."));
  // The step named "Line7", so this lookup must ignore case. If it did not, it would add a fresh
  // database and the factor checks below would fail.
  ProLinkDatabase* db = ProLink_FindOrAddDatabase("line7");
  // The factors belong to shared ProLink state, so the lock is held for as long as they are read.
  std::lock_guard guard(ProLinkLock());
  EXPECT_EQ(db->factors.textOn, 1);
  EXPECT_EQ(db->factors.text[0].label, "Lot");
  EXPECT_EQ(db->factors.text[0].value, "A7");
}

TEST_F(DataFileStepTest, TheOperatorsFileIsPutAsideForTheRunAndReopenedForAppending) {
  Write(In("op.txt"), "before\n");
  Write(In("run.txt"), "old line\n");
  DataFile_OpenPath(In("op.txt"), kDataFileAppend);
  // Active output is what sets this test apart from the others, where the fixture closed the
  // operator's file and the run leaves it closed.
  DataFile_SetOutputActive();
  MakeProgram(2, kStepDataFile);
  OpenStep(0, In("run.txt"), 1);
  CloseStep(1);
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(std::filesystem::file_size(In("run.txt")), 0u);
  EXPECT_EQ(DataFile_IsOpen(), 1);
  EXPECT_EQ(DataFile_IsOutputActive(), 1);
  EXPECT_EQ(DataFile_GetPath(), In("op.txt"));
  DataFile_AppendLine(main, "after");
  // "before" is still there, so the operator's file was reopened for appending, although the run's
  // own file was opened with overwrite.
  EXPECT_THAT(*plat::ReadTextLines(In("op.txt")), ElementsAre("before", "after"));
}

TEST_F(DataFileStepTest, AFileNameLongerThanTheOldFieldIsKept) {
  const std::string deep = In(std::string(120, 'd'));
  std::filesystem::create_directories(deep);
  const std::string path = plat::JoinPath(deep, "run.txt");
  MakeProgram(1, kStepDataFile);
  OpenStep(0, path, 1);
  // The file gets some text so that a size of 0 afterwards proves that the run opened this very
  // path and not a shortened one.
  Write(path, "old line\n");
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(DataFile_GetPath(), path);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// Runs the settings dialog on a one-step program. The script does the operator's part inside the
// dialog, and the test then checks the returned result and what was stored in the step.
class DataFileDialogTest : public DataFileStepTest {
 protected:
  void SetUp() override {
    DataFileStepTest::SetUp();
    MakeProgram(1, kStepDataFile);
  }
  // Opens the dialog on step 1 and runs `script` in it.
  int Open(std::function<void(plat::Window*)> script) {
    // The script is registered before the dialog is shown, because the call below returns only
    // when the dialog has closed. Each script must therefore end with a click that closes it. The
    // result is 1 after OK and 0 after Cancel.
    plat::test::OnDialog(kDataFileDialog, std::move(script));
    return ProgTbxStep_ShowDataFileSettings(App_Instance(), main);
  }
};

TEST_F(DataFileDialogTest, OkRefusesAnEmptyDatabaseNameEvenForAGenericFile) {
  bool stayedOpen = false;
  const int result = Open([&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kDfGeneric)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfDatabase)));
    // A new step names the default database, so a generic file's OK is not refused.
    EXPECT_EQ(plat::GetDlgItemText(d, kDfDatabase), "qnZoZuza");
    // Blanks alone count as an empty name. The file name typed next is a good one, so the database
    // name is the only reason left to refuse.
    plat::SetDlgItemText(d, kDfDatabase, "   ");
    plat::test::Type(Control(d, kDfFile), In("other.txt"));
    plat::test::Click(Control(d, plat::kIdOk));
    // Noted inside the script, since the window no longer exists once the dialog has returned.
    // Cancel then ends the dialog that OK did not close.
    stayedOpen = plat::IsWindow(d);
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("You must enter the database name where results will be stored."));
  // Cancel drops the file name typed above; the step keeps its empty one.
  EXPECT_EQ(Step(0).fileName, "");
}

// A run starts with no results output: the dialog tells that a measurement
// placed before the step is not written, since the run makes no file for it.
TEST_F(DataFileDialogTest, TheDialogSaysOnlyResultsAfterTheStepAreWritten) {
  std::string note;
  Open([&](plat::Window* d) {
    note = plat::GetDlgItemText(d, kDfOrderNote);
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(note, "Only results recorded after this step go to the file: a measurement placed before it writes "
                  "nothing there.");
}

TEST_F(DataFileDialogTest, OkStoresTheChoicesAndTheWholePath) {
  const std::string path = In(std::string(200, 'p') + ".txt");
  const int result = Open([&](plat::Window* d) {
    plat::test::Click(Control(d, kDfOverwrite));
    plat::test::Type(Control(d, kDfFile), path);
    // Closing needs no file, so the file controls are disabled. Going back to Open must bring the
    // choices back, and the path typed before has to survive these changes.
    plat::test::Click(Control(d, kDfClose));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfFile)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfGeneric)));
    plat::test::Click(Control(d, kDfOpen));
    // ProLink swaps the fields: the file name is disabled and the database name enabled. Setting
    // up factors also needs the modify box to be checked.
    plat::test::Click(Control(d, kDfProLink));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfFile)));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kDfDatabase)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfSetupFactors)));
    plat::test::Click(Control(d, kDfModifyFactors));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kDfSetupFactors)));
    // The inner dialog's script has to be in place before the click that opens it.
    plat::test::OnDialog("Configure ProLink Factors", [](plat::Window* f) {
      plat::test::Click(Control(f, kPfNumericOn));
      plat::test::Type(Control(f, kPfNumericName), "50%");
      plat::test::Click(Control(f, plat::kIdOk));
    });
    plat::test::Click(Control(d, kDfSetupFactors));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDfSendActive))) << "ProLink output is not on command";
    // The blanks around the name are cut off when it is stored, as the check for "line7" shows.
    plat::test::Type(Control(d, kDfDatabase), "  line7  ");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  const StepDataFileSettings& s = Step(0);
  // The path is stored although its field was disabled when OK was clicked, so switching to
  // ProLink loses nothing.
  EXPECT_EQ(s.fileName, path);
  EXPECT_EQ(s.databasePath, "line7");
  EXPECT_EQ(s.dataFileOperationSelector, 0);
  EXPECT_EQ(s.prolinkOutputOption, 1);
  EXPECT_EQ(s.dataFileWriteModeSelector, 1);
  EXPECT_EQ(s.modifyProlinkFactorsDatabase, 1);
  EXPECT_EQ(s.modifyProlinkProlinkSetting, 2) << "numeric factors on";
  // The percent sign comes back unchanged, so the name was not used as a format string on its way
  // into the step.
  EXPECT_EQ(s.factorText2[0], "50%");
}

}  // namespace
}  // namespace app
