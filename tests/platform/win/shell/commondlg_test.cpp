// The common dialogs answered by script fill the records the way a user's
// choice does; without a script and without a display they cancel.
#include "platform/commondlg.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

// Runs each dialog against scripted answers, in a temporary folder of its own. Answers are queued
// with test::Answer before the call, and what the dialog asked is read afterwards with
// test::Requests.
class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowing();
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = ::testing::TempDir() + "qn_dlg_" + std::to_string(::getpid());
    ASSERT_TRUE(CreateFolders(folder_ + "/images").ok());
    // Opening a file may change the working directory of the whole process, so the old one is kept
    // for TearDown.
    savedDir_ = CurrentDirectory();
    // Failures are collected here and judged in TearDown.
    test::EnableResponder(2000, [this](const std::string& f) { failures_.push_back(f); });
  }
  void TearDown() override {
    // The responder's callback uses this fixture, so it is switched off before the fixture goes
    // away.
    test::DisableResponder();
    // Has to come before the folder is removed, as the working directory may lie inside it.
    SetCurrentDirectory(savedDir_);
    std::filesystem::remove_all(folder_);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(failures_.empty()) << failures_.front();
  }
  // Builds the answer of a user who confirms: result 1 means accepted, where the tests use 2 for
  // cancel. Chosen paths go into strings, and values particular to one kind of dialog go into
  // fields as text.
  static ScriptedAnswer Chosen(std::vector<std::string> paths, std::map<std::string, std::string> fields = {}) {
    ScriptedAnswer a;
    a.result = 1;
    a.strings = std::move(paths);
    a.fields = std::move(fields);
    return a;
  }
  std::string folder_, savedDir_;
  std::vector<std::string> failures_;
};

// Descriptions and pattern lists alternate, separated by '|', with one more '|' at the end. The
// five pairs must give five filters and no empty sixth.
const char* kImageFilter =
    "BMP files (*.BMP)|*.bmp|JPG files (*.JPG)|*.jpg|JPEG files (*.JPEG)|*.jpeg|"
    "TIFF files (*.TIF)|*.tif|All files (*.*)|*.*|";

// Parsing needs neither windows nor scripted answers, so this test does without the fixture.
TEST(FileFilterTest, PairsAndPatterns) {
  std::vector<FileFilter> f = ParseFileFilter(kImageFilter);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].description, "BMP files (*.BMP)");
  EXPECT_EQ(f[0].patterns, std::vector<std::string>{"*.bmp"});
  EXPECT_EQ(f[4].patterns, std::vector<std::string>{"*.*"});
  // Several patterns, no closing '|', a dangling description dropped.
  f = ParseFileFilter("Images|*.bmp; *.tif|Text|*.txt|Odd");
  ASSERT_EQ(f.size(), 2u);
  // Patterns are split at the semicolon, and the blank after it is dropped.
  EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.bmp", "*.tif"}));
  EXPECT_EQ(f[1].description, "Text");
  // An empty filter gives an empty list, not one blank entry.
  EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST_F(CommonDialogTest, OpenReturnsTheChosenFileFilterAndFolder) {
  // The path is relative on purpose: the dialog has to complete it with the initial folder.
  test::Answer("open", Chosen({"images/part.jpg"}, {{"filterIndex", "2"}}));
  FileDialogRecord r;
  r.filter = kImageFilter;
  r.filterIndex = 1;
  r.initialDir = folder_;
  r.title = "Open an image file";
  r.flags = kOfnExplorer | kOfnNoNetworkButton | kOfnPathMustExist | kOfnHideReadOnly;
  ASSERT_TRUE(GetOpenFileName(r));
  EXPECT_EQ(r.fileName, folder_ + "/images/part.jpg");
  EXPECT_EQ(r.files, std::vector<std::string>{r.fileName});
  // The record went in with 1 and comes back with the filter chosen in the answer.
  EXPECT_EQ(r.filterIndex, 2);
  EXPECT_EQ(CurrentDirectory(), folder_ + "/images");  // where the dialog ended

  std::vector<ScriptedRequest> requests = test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, "open");
  EXPECT_EQ(requests[0].caption, "Open an image file");
  EXPECT_EQ(requests[0].fields["filter"], kImageFilter);
  // Requests hold what the dialog was opened with, so this is the 1 from the record and not the 2
  // from the answer.
  EXPECT_EQ(requests[0].fields["filterIndex"], "1");
  EXPECT_EQ(requests[0].fields["initialDir"], folder_);
}

TEST_F(CommonDialogTest, OpenOptions) {
  // Names in chosen and expected are relative to folder_. The loop puts the folder in front of the
  // expected ones before comparing.
  struct Case {
    const char* what;
    unsigned flags;
    std::string defaultExt;
    std::vector<std::string> chosen;
    std::vector<std::string> expected;
  } cases[] = {
      {"multi-select keeps every file", kOfnAllowMultiSelect, "", {"a.bmp", "b.bmp"}, {"a.bmp", "b.bmp"}},
      {"single select keeps the first", 0, "", {"a.bmp", "b.bmp"}, {"a.bmp"}},
      {"default extension for a bare name", 0, "txt", {"notes"}, {"notes.txt"}},
      {"no default extension when there is one", 0, "txt", {"notes.md"}, {"notes.md"}},
  };
  for (const Case& c : cases) {
    test::Answer("open", Chosen(c.chosen));
    FileDialogRecord r;
    r.initialDir = folder_;
    // Each case also asks for the working directory to be left alone, which is checked once after
    // the loop.
    r.flags = c.flags | kOfnNoChangeDir;
    // The extension is given without a dot: "txt" turns "notes" into "notes.txt", while "notes.md"
    // already has one and stays.
    r.defaultExt = c.defaultExt;
    ASSERT_TRUE(GetOpenFileName(r)) << c.what;
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(folder_ + "/" + e);
    EXPECT_EQ(r.files, expected) << c.what;
    EXPECT_EQ(r.fileName, expected.front()) << c.what;
  }
  EXPECT_EQ(CurrentDirectory(), savedDir_);  // kOfnNoChangeDir
}

TEST_F(CommonDialogTest, CancelLeavesTheRecordAlone) {
  test::Answer("open", 2);
  FileDialogRecord r;
  // The record starts with values that differ from its defaults, so anything written on cancel
  // would be noticed.
  r.fileName = "keep.bmp";
  r.filterIndex = 3;
  EXPECT_FALSE(GetOpenFileName(r));
  EXPECT_EQ(r.fileName, "keep.bmp");
  EXPECT_EQ(r.filterIndex, 3);
  EXPECT_TRUE(r.files.empty());
}

TEST_F(CommonDialogTest, SaveAsksBeforeReplacingAFile) {
  std::string existing = folder_ + "/old.bmp";
  // Only the existence of the file matters here. The two bytes are not read back.
  ASSERT_TRUE(WriteFile(existing, "BM").ok());
  FileDialogRecord r;
  r.title = "Save File As";
  r.initialDir = folder_;
  r.flags = kOfnOverwritePrompt | kOfnNoChangeDir;
  test::Answer("save", Chosen({existing}));
  // Both answers are queued before the call: the save dialog takes its own, and the question that
  // follows takes this one.
  test::Answer("messagebox", 7);  // No
  // Answering No ends the call as a cancel. The file dialog is not shown a second time, as the
  // request count below confirms.
  EXPECT_FALSE(GetSaveFileName(r));
  test::Answer("save", Chosen({existing}));
  test::Answer("messagebox", 6);  // Yes
  ASSERT_TRUE(GetSaveFileName(r));
  EXPECT_EQ(r.fileName, existing);
  // A new file needs no question.
  test::Answer("save", Chosen({"new.bmp"}));
  ASSERT_TRUE(GetSaveFileName(r));

  std::vector<ScriptedRequest> requests = test::Requests();
  // The first two calls make two requests each, the dialog and the question, and the third makes
  // only one. Index 1 is therefore the first question and index 4 the last dialog.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[1].kind, "messagebox");
  EXPECT_EQ(requests[1].caption, "Save File As");
  // The question names the file without its folder, and its caption is the title given to the
  // dialog.
  EXPECT_EQ(requests[1].text, "old.bmp already exists.\nDo you want to replace it?");
  EXPECT_EQ(requests[4].kind, "save");
}

TEST_F(CommonDialogTest, ColourChooserReturnsColourAndCustomTable) {
  CustomColors custom{};
  // Red sits in the lowest byte of a colour, so entry i has the numeric value i. That is why the
  // request's table starts with "0,1,2,".
  for (size_t i = 0; i < custom.size(); ++i) custom[i] = Rgb(static_cast<unsigned>(i), 0, 0);
  // Colours travel as decimal text, the custom table as a comma-separated list. Two entries are
  // given, so only the first two may change.
  test::Answer("color", Chosen({}, {{"color", std::to_string(Rgb(41, 81, 218))},
                                    {"custom", std::to_string(Rgb(1, 2, 3)) + "," + std::to_string(Rgb(4, 5, 6))}}));
  ChooseColorRecord r;
  r.color = Rgb(255, 0, 0);
  // The record points to the caller's table, and the dialog writes the new entries straight into
  // it.
  r.customColors = &custom;
  r.flags = kCcRgbInit | kCcFullOpen;
  ASSERT_TRUE(ChooseColor(r));
  EXPECT_EQ(r.color, Rgb(41, 81, 218));
  EXPECT_EQ(custom[0], Rgb(1, 2, 3));
  EXPECT_EQ(custom[1], Rgb(4, 5, 6));
  EXPECT_EQ(custom[2], Rgb(2, 0, 0));  // untouched entries stay

  std::vector<ScriptedRequest> requests = test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fields["color"], std::to_string(Rgb(255, 0, 0)));
  EXPECT_EQ(requests[0].fields["custom"].substr(0, 6), "0,1,2,");

  test::Answer("color", 2);
  EXPECT_FALSE(ChooseColor(r));
  // After a cancel the colour is still the one from the accepted call before.
  EXPECT_EQ(r.color, Rgb(41, 81, 218));
}

TEST_F(CommonDialogTest, FontChooserFillsTheFontRecord) {
  test::Answer("font", Chosen({}, {{"face", "Liberation Sans"}, {"points", "12"}, {"weight", "700"},
                                   {"italic", "1"}, {"color", std::to_string(Rgb(0, 0, 128))}}));
  ChooseFontRecord r;
  r.flags = kCfScreenFonts | kCfEffects;
  ASSERT_TRUE(ChooseFont(r));
  EXPECT_STREQ(r.logFont.faceName, "Liberation Sans");
  // 12 * 96 / 72 = 16. The negative sign marks a character height instead of a cell height.
  EXPECT_EQ(r.logFont.height, -16);  // 12 points at 96 pixels per inch
  // The point size is counted in tenths of a point.
  EXPECT_EQ(r.pointSize, 120);
  EXPECT_EQ(r.logFont.weight, 700);
  EXPECT_EQ(r.logFont.italic, 1);
  EXPECT_EQ(r.logFont.underline, 0);
  EXPECT_EQ(r.color, Rgb(0, 0, 128));

  // Starting from a record: what the answer leaves out stays as it was.
  LogFont start{};
  start.height = -20;
  start.weight = 400;
  std::strcpy(start.faceName, "Liberation Serif");
  r.logFont = start;
  // This flag makes the dialog start from logFont, so the face set above must also appear in the
  // request.
  r.flags = kCfInitToLogFontStruct;
  test::Answer("font", Chosen({}, {{"underline", "1"}}));
  ASSERT_TRUE(ChooseFont(r));
  EXPECT_STREQ(r.logFont.faceName, "Liberation Serif");
  EXPECT_EQ(r.logFont.height, -20);
  // Worked back from the height: 20 * 72 / 96 = 15 points, so 150 in tenths.
  EXPECT_EQ(r.pointSize, 150);
  EXPECT_EQ(r.logFont.underline, 1);
  EXPECT_EQ(test::Requests().back().fields["face"], "Liberation Serif");
}

TEST_F(CommonDialogTest, FolderChooser) {
  test::Answer("folder", Chosen({folder_ + "/images"}));
  BrowseFolderRecord r;
  r.title = "Select the folder";
  r.initialDir = folder_;
  ASSERT_TRUE(BrowseForFolder(r));
  // An absolute path is taken as it is and not joined to the initial folder.
  EXPECT_EQ(r.path, folder_ + "/images");
  EXPECT_EQ(test::Requests().back().caption, "Select the folder");
  test::Answer("folder", 2);
  EXPECT_FALSE(BrowseForFolder(r));
}

// Stands outside the fixture because that would switch the responder on, and then the dialogs
// would look for answers.
TEST(CommonDialogNoScriptTest, WithoutDisplayEveryDialogCancels) {
  InitWindowing();
  FileDialogRecord file;
  ChooseColorRecord colour;
  ChooseFontRecord font;
  BrowseFolderRecord folder;
  EXPECT_FALSE(GetOpenFileName(file));
  EXPECT_FALSE(GetSaveFileName(file));
  EXPECT_FALSE(ChooseColor(colour));
  EXPECT_FALSE(ChooseFont(font));
  EXPECT_FALSE(BrowseForFolder(folder));
}

}  // namespace
}  // namespace plat
