// The Save Image to Disk step: the names it builds, the files it writes in a
// run, what it reports when it cannot, and its settings dialog.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/save_image.h"
#include "generalsteps/step_hooks.h"
#include "imagecmds/imagecmds.h"
#include "nxr/files.h"
#include "platform/dialogs.h"
#include "support/image_fixtures.h"
#include "runtime/step_module.h"
#include "variables/variables.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using plat::test::Control;

// 7 March 2025, 09:05:07.042.
plat::LocalTime MarchSeventh() {
  plat::LocalTime t;
  // Month, day, hour, minute and second have one digit each, which shows the padding: the date is
  // written as 3_7_2025 without zeros, the time as 09_05_07_042 with them.
  t.year = 2025, t.month = 3, t.day = 7, t.hour = 9, t.minute = 5, t.second = 7, t.milliseconds = 42;
  return t;
}

// The flags stand in the order in which their suffixes follow the name, so {1, 1, 1, 1, 1} asks
// for date, time, iteration and counter, and for JPEG.
struct Suffixes {
  int date = 0, time = 0, iteration = 0, counter = 0, jpeg = 0;
};
StepSaveImageSettings With(Suffixes s) {
  StepSaveImageSettings settings;
  settings.addDateFileName = s.date;
  settings.addTimeFileName = s.time;
  settings.addIterationNumberFileName = s.iteration;
  settings.addIncrementalCounterValueFileName = s.counter;
  settings.imageFileFormatSelector = s.jpeg;
  return settings;
}

TEST(SaveImageName, SuffixesFollowTheNameInTheirOrder) {
  const plat::LocalTime now = MarchSeventh();
  // An underscore goes between parts only, so an empty name gives "1.BMP" without a leading one,
  // while an underscore that belongs to the name stays. Iteration and counter are passed in each
  // case but appear only when their flag is set: the last row has 4 and 4 and is still "part.BMP".
  for (const auto& [base, suffixes, iteration, counter, name] : std::vector<std::tuple<std::string, Suffixes, int, int, std::string>>{
           {"part", {.date = 1, .counter = 1}, 0, 3, "part_3_7_2025_3.BMP"},
           {"part", {.time = 1}, 0, 0, "part_09_05_07_042.BMP"},
           {"", {.iteration = 1}, 1, 0, "1.BMP"},
           {"", {.date = 1, .counter = 1}, 0, 5, "3_7_2025_5.BMP"},
           {"part", {1, 1, 1, 1, 1}, 2, 9, "part_3_7_2025_09_05_07_042_2_9.JPG"},
           {"_part", {.counter = 1}, 0, 0, "_part_0.BMP"},
           {"part", {}, 4, 4, "part.BMP"},
       }) {
    EXPECT_EQ(SaveImage_FileName(With(suffixes), base, now, iteration, counter), name) << base;
  }
}

TEST(SaveImageName, AStringVariableNamesOneFileInTheFolder) {
  // Separators and control characters each become an underscore, so the text cannot reach another
  // folder. "." and ".." would name folders themselves and become "_" as a whole, whereas "..." is
  // an ordinary name. Letters outside ASCII are kept, and an empty text stays empty for the caller
  // to deal with.
  for (const auto& [text, component] : std::vector<std::pair<std::string, std::string>>{
           {"part", "part"},
           {"../../etc/x", ".._.._etc_x"},
           {"a\\b", "a_b"},
           {".", "_"},
           {"..", "_"},
           {"...", "..."},
           {"line\nfeed\ttab\x7f", "line_feed_tab_"},
           {"Prüfteil 7", "Prüfteil 7"},
           {"", ""},
       }) {
    EXPECT_EQ(SaveImage_NameComponent(text), component) << text;
  }
}

// Fixture with a fixed clock, a 64 by 48 current image and a one-step program that saves "part" in
// the test's own folder. Tests change Settings(), run the program and then compare the files on
// disk with the "Saved image" lines in the data file and the boxes shown.
class SaveImageTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // The clock is replaced for the whole process, so TearDown has to hand it back before the base
    // fixture finishes.
    SaveImage_SetClockForTest(&MarchSeventh);
    App_ReplaceCurrentImage(qntest::Pattern(64, 48));
    MakeProgram(1, kStepSaveImage);
    // The reference leads into the program just made. A test that calls MakeProgram again has to
    // fetch its settings anew.
    StepSaveImageSettings& s = Settings();
    s = StepSaveImageSettings{};
    s.folder = folder;
    s.fileName = "part";
    s.stringVariableNumber = 1;
  }
  void TearDown() override {
    SaveImage_SetClockForTest(nullptr);
    GeneralStepTest::TearDown();
  }
  static StepSaveImageSettings& Settings() { return ProgTbx_Program().steps[0].settings.saveImage; }
  std::vector<std::string> SavedLines() {
    std::vector<std::string> saved;
    // rfind with position 0 matches only at the start of the line, so this keeps the lines that
    // begin with the prefix.
    for (const std::string& line : DataFileLines())
      if (line.rfind("Saved image: ", 0) == 0) saved.push_back(line);
    return saved;
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    // The data file is written in the same folder and is left out. Directory order is unspecified,
    // so the names are sorted before tests compare them in sequence.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != "results.txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveImageTest, TheCounterNumbersTheFilesOfARunFromZero) {
  Settings().addDateFileName = 1;
  Settings().addIncrementalCounterValueFileName = 1;
  ProgTbx_Options().iterationCount = 5;
  Run();
  EXPECT_THAT(Files(), ElementsAre("part_3_7_2025_0.BMP", "part_3_7_2025_1.BMP", "part_3_7_2025_2.BMP",
                                   "part_3_7_2025_3.BMP", "part_3_7_2025_4.BMP"));
  ASSERT_EQ(SavedLines().size(), 5u);
  // Index 3 is the fourth pass, whose counter value is 3 because counting starts at 0.
  EXPECT_EQ(SavedLines()[3], "Saved image: " + In("part_3_7_2025_3.BMP"));
  // The file is the program image.
  int status = -1;
  // The reader hands over a new buffer, which the test has to destroy once the pixels are
  // compared.
  ImageBuffer* saved = NXR_ReadWindowsBitmapFile(In("part_3_7_2025_3.BMP").c_str(), &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(qntest::Pixels(saved), qntest::Pixels(App_CurrentImage()));
  NXR_DestroyImageBuffer(saved);

  // A new run starts again at 0.
  ProgTbx_Options().iterationCount = 1;
  RunAgain();
  // The first run already wrote this file. The counter starting over means it is written again,
  // and no box asks about it.
  EXPECT_EQ(SavedLines().back(), "Saved image: " + In("part_3_7_2025_0.BMP"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveImageTest, TimeAndIterationSuffixes) {
  Settings().addTimeFileName = 1;
  Run();
  EXPECT_THAT(Files(), ElementsAre("part_09_05_07_042.BMP"));

  // The earlier file is removed so that the listing after the next run shows that run's files
  // alone.
  fs::remove(In("part_09_05_07_042.BMP"));
  Settings().addTimeFileName = 0;
  Settings().fileName.clear();
  Settings().addIterationNumberFileName = 1;
  ProgTbx_Options().iterationCount = 2;
  Run();
  EXPECT_THAT(Files(), ElementsAre("0.BMP", "1.BMP")) << "the second pass writes 1.BMP";
}

TEST_F(SaveImageTest, AStringVariableNamesTheFileWithinTheFolder) {
  Settings().useStringVariableFileName = 1;
  Settings().stringVariableNumber = 4;
  StringVariables_SetForTest(4, u"../escaped");
  Run();
  // String variables outlive the test, so this one is emptied before the checks, whatever their
  // outcome.
  StringVariables_SetForTest(4, u"");
  // The slash in "../escaped" turned into an underscore, which makes it one odd file name inside
  // the folder instead of a path to its parent.
  EXPECT_THAT(Files(), ElementsAre(".._escaped.BMP"));
  EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "escaped.BMP"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveImageTest, AVariableNumberFromAFileIsCheckedOnlyWhenTheVariableNamesTheFile) {
  // One past the last string variable, 20. The number does no harm as long as the step uses its
  // own name.
  Settings().stringVariableNumber = 21;
  Run();
  EXPECT_THAT(Files(), ElementsAre("part.BMP")) << "the step's own name is used";
  EXPECT_EQ(SavedLines().size(), 1u);

  fs::remove(In("part.BMP"));
  Settings().useStringVariableFileName = 1;
  // The answer has to be waiting before the run, since the box comes up during it.
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid String Variable number"));
  EXPECT_TRUE(Files().empty());
  // Still the one line from the first run: the data file carries over, and the failed step added
  // nothing to it.
  EXPECT_EQ(SavedLines().size(), 1u);
}

// A step with its defaults (no name, no suffix) would write a hidden
// ".BMP": the run is refused before any step runs, and writes nothing. A
// variable that turns out empty at run time is the step's error alone.
TEST_F(SaveImageTest, AStepThatNamesNoFileIsRefusedAndWritesNothing) {
  Record(kStepTimer);
  // A timer step stands in front of the save step, and its recorded executor shows whether the run
  // got as far as step 0.
  MakeProgram(2, kStepTimer);
  StepSaveImageSettings& s = ProgTbx_Program().steps[1].settings.saveImage;
  ProgTbx_Program().steps[1].kind = kStepSaveImage;
  s = StepSaveImageSettings{};
  s.folder = folder;
  EXPECT_THAT(RunForBoxes(), ElementsAre("Line #2 - Invalid file name"));
  EXPECT_TRUE(steps.Indexes().empty()) << "no step ran";
  EXPECT_TRUE(Files().empty());

  s.useStringVariableFileName = 1;
  s.stringVariableNumber = 3;
  StringVariables_SetForTest(3, u"");
  EXPECT_THAT(RunForBoxes(), ElementsAre("Invalid file name " + In(".BMP")));
  // With a variable as the source, the name is known only when the step executes. The run
  // therefore starts, step 0 is recorded, and the error comes from the save step itself.
  EXPECT_THAT(steps.Indexes(), ElementsAre(0));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(SavedLines().empty());
}

TEST_F(SaveImageTest, AMissingFolderIsReportedAndNothingIsWritten) {
  Settings().folder = In("missing");
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Cannot write to file " + In("missing/part.BMP")));
  // The step does not create a folder that is missing.
  EXPECT_FALSE(fs::exists(In("missing")));
  EXPECT_TRUE(SavedLines().empty());
}

TEST_F(SaveImageTest, AFailedWriteLeavesNoEmptyFile) {
  // The writer's temporary name is taken by a folder: the check passes,
  // the write fails.
  fs::create_directory(In("part.BMP.tmp"));
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error writing to file " + In("part.BMP")));
  // Checking that the file can be written must not leave an empty part.BMP behind when the write
  // then fails. The test asks for this one name because Files() would also list the blocking
  // folder.
  EXPECT_FALSE(fs::exists(In("part.BMP")));
  EXPECT_TRUE(SavedLines().empty());
}

TEST_F(SaveImageTest, TheImageAsDisplayedAsJpeg) {
  // A copy, because MakeProgram below replaces the program that holds these settings.
  StepSaveImageSettings save = Settings();
  save.saveImageDisplayed = 1;
  save.imageFileFormatSelector = 1;
  // The current image changes after the program image was taken from it.
  ProgTbx_SetExecutorForTest(kStepTimer, [](int, int*) {
    App_ReplaceCurrentImage(qntest::Pattern(32, 16, 2));
    return 1;
  });
  MakeProgram(2, kStepTimer);
  ProgTbx_Program().steps[1].kind = kStepSaveImage;
  ProgTbx_Program().steps[1].settings.saveImage = save;
  Run();
  EXPECT_TRUE(Boxes().empty());
  int status = -1;
  ImageBuffer* saved = NXR_ReadJPEGImageFile(In("part.JPG").c_str(), &status);
  ASSERT_EQ(status, 0);
  // The size tells the two images apart: 32 by 16 is the current one, 64 by 48 the program image
  // taken earlier. Pixels are not compared, as JPEG does not keep them exactly.
  EXPECT_EQ(qntest::Width(saved), 32);
  EXPECT_EQ(qntest::Height(saved), 16);
  NXR_DestroyImageBuffer(saved);
}

TEST_F(SaveImageTest, ANewStepSavesInTheImageFolder) {
  ImageCmds_SetRememberedFolder(In("images"));
  ProgTbx_NewProgram();
  // The remembered folder is shared by the whole program, so it is emptied before the check. The
  // new steps have taken their copy by then.
  ImageCmds_SetRememberedFolder("");
  EXPECT_EQ(ProgTbx_Program().steps[7].settings.saveImage.folder, In("images"));
}

// ---- the settings dialog ------------------------------------------------------

class SaveImageDialogTest : public SaveImageTest {
 protected:
  // Opens the dialog on step 1 and runs `script` in it.
  void Open(std::function<void(plat::Window*)> script) {
    // The script is registered first because the next call returns only when the dialog has
    // closed. Each script must therefore end with an OK that is accepted or with Cancel.
    plat::test::OnDialog(kSaveImageDialog, std::move(script));
    ProgTbxStep_ShowSaveImageSettings(App_Instance(), main);
  }
};

TEST_F(SaveImageDialogTest, OkRefusesAVariableNumberOutOfRangeEvenWithAFileName) {
  Settings().stringVariableNumber = 21;  // as a program file may hold it
  const StepSaveImageSettings before = Settings();
  plat::test::Answer("messagebox", 1);
  bool stayedOpen = false;
  Open([&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kSaveSpecifyName)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kSaveVariableNumber)));
    plat::test::Type(Control(d, kSaveFileName), "other");
    plat::test::Click(Control(d, plat::kIdOk));
    // Whether the window still exists after OK is what tells a refusal from an acceptance. Cancel
    // then lets the dialog end.
    stayedOpen = plat::IsWindow(d);
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid String Variable number"));
  EXPECT_EQ(Settings().fileName, before.fileName);
  EXPECT_EQ(Settings().stringVariableNumber, 21);
}

// A file would be named ".BMP" with no name and no suffix; a suffix or a
// string variable gives it one.
TEST_F(SaveImageDialogTest, OkRefusesAFileWithoutAName) {
  struct Case {
    const char* what;
    std::vector<int> clicks;
    bool refused;
  } cases[] = {
      {"no name, no suffix", {}, true},
      {"the iteration number alone", {kSaveAddIteration}, false},
      {"the date alone", {kSaveAddDate}, false},
      {"a string variable", {kSaveUseVariable}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings() = StepSaveImageSettings{};
    Settings().folder = folder;
    Settings().fileName = "before";
    Settings().stringVariableNumber = 1;
    // Restarting the responder drops the boxes of the case before. Without it the box of the
    // refused first case would still be listed when the later ones expect none.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    if (c.refused) plat::test::Answer("messagebox", 1);
    plat::test::OnDialog(kSaveImageDialog, [&](plat::Window* d) {
      plat::test::Type(Control(d, kSaveFileName), "");
      for (int id : c.clicks) plat::test::Click(Control(d, id));
      plat::test::Click(Control(d, plat::kIdOk));
      if (c.refused) plat::test::Click(Control(d, plat::kIdCancel));
    });
    // The dialog returns 1 when OK stored the settings and 0 when it was left with Cancel.
    EXPECT_EQ(ProgTbxStep_ShowSaveImageSettings(App_Instance(), main), c.refused ? 0 : 1);
    if (c.refused) {
      EXPECT_THAT(BoxTexts(), ElementsAre("Invalid file name"));
      EXPECT_EQ(Settings().fileName, "before");
    } else {
      EXPECT_TRUE(BoxTexts().empty());
      EXPECT_EQ(Settings().fileName, "");
    }
  }
}

TEST_F(SaveImageDialogTest, OkWritesEveryChoiceAndLongPathsWhole) {
  const std::string longFolder = folder + "/" + std::string(1500, 'd');
  Open([&](plat::Window* d) {
    plat::test::Click(Control(d, kSaveUseVariable));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kSaveFileName)));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kSaveVariableNumber)));
    // The number starts at 1, so 25 steps up run into the upper end at 20. The single step down
    // afterwards gives the 19 expected below.
    for (int i = 0; i < 25; ++i) plat::test::UpDown(Control(d, kSaveVariableSpin), true);
    EXPECT_EQ(plat::test::Text(Control(d, kSaveVariableNumber)), "20") << "the spin stops at 20";
    plat::test::UpDown(Control(d, kSaveVariableSpin), false);
    plat::test::Type(Control(d, kSaveFolder), longFolder);
    for (int id : {kSaveDisplayedImage, kSaveAddDate, kSaveAddTime, kSaveAddIteration, kSaveAddCounter, kSaveJpeg})
      plat::test::Click(Control(d, id));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  const StepSaveImageSettings& s = Settings();
  EXPECT_EQ(s.folder, longFolder);
  // Choosing the variable disables the name field but does not empty it, so the old name is stored
  // along with the rest.
  EXPECT_EQ(s.fileName, "part");
  EXPECT_EQ(s.useStringVariableFileName, 1);
  EXPECT_EQ(s.stringVariableNumber, 19);
  EXPECT_EQ(s.saveImageDisplayed, 1);
  EXPECT_EQ(s.imageFileFormatSelector, 1);
  EXPECT_EQ(s.addDateFileName + s.addTimeFileName + s.addIterationNumberFileName +
                s.addIncrementalCounterValueFileName,
            4);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveImageDialogTest, BrowseFillsTheFolderAndMakesItTheImageFolder) {
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {In("chosen")};
  plat::test::Answer("folder", chosen);
  Open([&](plat::Window* d) {
    plat::test::Click(Control(d, kSaveBrowse));
    EXPECT_EQ(plat::test::Text(Control(d, kSaveFolder)), In("chosen"));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(Settings().folder, folder) << "Cancel writes nothing";
  // Browse remembers the folder at once, so Cancel takes back the step's settings but not this.
  EXPECT_EQ(ImageCmds_RememberedFolder(), In("chosen"));
  ImageCmds_SetRememberedFolder("");
}

}  // namespace
}  // namespace app
