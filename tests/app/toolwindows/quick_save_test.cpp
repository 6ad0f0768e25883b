// The quick save (the name search, what it writes, its failures, two at
// once) and the Extended Quick Save Tool driven through its window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/folders.h"
#include "common/session.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Size of the test image; Pixels() and the fixture both rely on it.
constexpr int kWidth = 64, kHeight = 48;

// Expects an image of kWidth by kHeight and does not ask for its size. At three bytes a pixel the
// result has 64 * 48 * 3 = 9216 bytes.
std::vector<unsigned char> Pixels(ImageBuffer* image) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  NXR_GetImageData(image, rgb.data(), kWidth, kHeight);
  return rgb;
}

// Copies each 16-bit unit into one char, which is right for ASCII text only, such as the messages
// and paths compared here.
std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Each test gets its own folder tree, default preferences and a patterned current image, then
// saves and inspects the files, the status line and the message boxes. Preferences, tool settings
// and the current image are process-wide, so SetUp sets them afresh for each test.
class QuickSave : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnquicksave_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Read after App_InitFoldersFrom, which places the application's folders under root.
    images = App_Folders().images;
    fs::create_directories(images);
    t::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
    // The defaults number the files and save bitmaps: Untitled-1.BMP, Untitled-2.BMP and so on.
    GeneralPreferences_Set(DrawingDefaults{});
    ExtendedQuickSave_SetSettings(ExtendedQuickSaveSettings{});
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kWidth, kHeight, &st);
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    // The pattern repeats every 251 bytes (0, 13, 26, ... 247, then 9), while a row has 192.
    // Neighbouring rows therefore differ, and shifted or swapped rows or channels show up in a
    // comparison.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * 13) % 251);
    NXR_SetImageData(image, rgb.data(), kWidth, kHeight);
    App_ReplaceCurrentImage(image);
  }
  void TearDown() override {
    // Only the tests of the tool open its window, and some close it themselves.
    if (ExtendedQuickSave_IsWindowOpen()) ExtendedQuickSave_Shutdown();
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
    t::Pump();
    t::DisableResponder();
    fs::remove_all(root);
  }

  // The temporary stream closes at the end of the statement, so the text is on disk when the next
  // call looks. It is no bitmap, so HoldsCurrentImage() fails on the file until it is overwritten.
  static void Touch(const fs::path& path, const std::string& text = "old") { std::ofstream(path) << text; }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The file holds the current image's pixels.
  static bool HoldsCurrentImage(const fs::path& path) {
    int st = 0;
    // A file that is missing, cut short or not a bitmap counts as not holding the image, so
    // callers need no separate check that it exists.
    ImageBuffer* read = NXR_ReadWindowsBitmapFile(path.string().c_str(), &st);
    if (!read || st != 0) return false;
    // Compares byte for byte, which suits a lossless bitmap; the JPEG file is checked by its first
    // bytes instead.
    const bool same = Pixels(read) == Pixels(App_CurrentImage());
    NXR_DestroyImageBuffer(read);
    return same;
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    // The requests pile up over the whole test, so a later count includes the boxes already seen.
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  // Lists whatever is in the folder, so a temporary file left behind fails a comparison too.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(images)) names.insert(entry.path().filename().string());
    return names;
  }
  static std::string Saved(const fs::path& path) { return "Current image saved to file \"" + path.string() + "\""; }

  fs::path root, images;
};

// ---- the quick save ---------------------------------------------------------------

TEST_F(QuickSave, NumberingTakesTheFirstNameNothingExistsAt) {
  // A folder and a dangling link exist but cannot be read: both names are taken.
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& images);
  };
  const Case cases[] = {
      {"two files", [](const fs::path& d) { Touch(d / "Untitled-1.BMP"), Touch(d / "Untitled-2.BMP"); }},
      {"unreadable names",
       [](const fs::path& d) {
         fs::create_directory(d / "Untitled-1.BMP");
         // The link's target does not exist. A test that follows links would call the name free,
         // so the search has to notice the link itself.
         fs::create_symlink(d / "nowhere", d / "Untitled-2.BMP");
       }},
  };
  for (const Case& c : cases) {
    // The first case leaves three files behind, which would push the second on to Untitled-4.BMP.
    fs::remove_all(images);
    fs::create_directories(images);
    c.prepare(images);
    ASSERT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 1) << c.name;
    const fs::path written = images / "Untitled-3.BMP";
    EXPECT_TRUE(HoldsCurrentImage(written)) << c.name;
    EXPECT_EQ(ExtendedQuickSave_GetLastQuickSavePath(), written.string()) << c.name;
    EXPECT_EQ(Utf8(StatusBox_CurrentLine()), Saved(written)) << c.name;
    EXPECT_EQ(Names(), (std::set<std::string>{"Untitled-1.BMP", "Untitled-2.BMP", "Untitled-3.BMP"}))
        << c.name << ": nothing overwritten, no temporary left";
  }
  // The folder now holds the second case, whose first name must still be a directory.
  EXPECT_TRUE(fs::is_directory(images / "Untitled-1.BMP"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(QuickSave, WithoutNumberingTheNameIsOverwrittenUnasked) {
  DrawingDefaults d;
  // Without numbering the name is just the given name and the extension, here Part.BMP.
  d.quickSaveNumbering = 0;
  d.quickSaveName = "Part";
  GeneralPreferences_Set(d);
  Touch(images / "Part.BMP");
  ASSERT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 1);
  EXPECT_TRUE(HoldsCurrentImage(images / "Part.BMP"));
  EXPECT_TRUE(Boxes().empty()) << "no question";

  // The extension setting picks the format as well as the ending: 0 is BMP, 1 JPG and 2 TIF.
  d.quickSaveExtension = 1;
  GeneralPreferences_Set(d);
  ASSERT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 1);
  // JPEG compression changes pixels, so only the marker that starts such a file is compared.
  EXPECT_EQ(ReadAll(images / "Part.JPG").substr(0, 2), "\xFF\xD8") << "a JPEG file";
  d.quickSaveExtension = 2;
  GeneralPreferences_Set(d);
  ASSERT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 1);
  EXPECT_EQ(ReadAll(images / "Part.TIF").substr(0, 2), "II") << "a TIFF file";
}

TEST_F(QuickSave, AFailedWriteShowsTheErrorAndLeavesNoPath) {
  // A first save that works leaves a path and a status line, so the failure has something to clear
  // and something to leave alone.
  ASSERT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 1);
  ASSERT_FALSE(ExtendedQuickSave_GetLastQuickSavePath().empty());
  const std::u16string lineBefore = StatusBox_CurrentLine();

  // Without its folder the file cannot be created. No name is taken there either, so the search
  // starts over and the error names Untitled-1.BMP.
  fs::remove_all(images);
  // Queued beforehand, because the error box appears inside the save call.
  t::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ExtendedQuickSave_QuickSaveImage(nullptr), 0);
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[0].text, "Error writing to file \"" + (images / "Untitled-1.BMP").string() + "\".");
  EXPECT_EQ(StatusBox_CurrentLine(), lineBefore) << "no status line";
  EXPECT_EQ(ExtendedQuickSave_GetLastQuickSavePath(), "") << "the DDE reply names no unwritten file";
}

TEST_F(QuickSave, TwoAtOnceNeverTakeTheSameNumber) {
  constexpr int kEach = 4;
  auto run = [] {
    // The results are not checked here; the folder is judged once both threads have ended.
    for (int i = 0; i < kEach; ++i) ExtendedQuickSave_QuickSaveImage(nullptr);
  };
  std::thread other(run);
  // The test's own thread takes part, so two runs of four saves overlap.
  run();
  other.join();
  std::set<std::string> expected;
  // Eight saves must give the numbers 1 to 8 without a gap. Two saves sharing a number would leave
  // one file fewer.
  for (int n = 1; n <= 2 * kEach; ++n) expected.insert("Untitled-" + std::to_string(n) + ".BMP");
  EXPECT_EQ(Names(), expected);
  for (const std::string& name : expected) EXPECT_TRUE(HoldsCurrentImage(images / name)) << name;
}

// ---- the Extended Quick Save Tool --------------------------------------------------

class QuickSaveTool : public QuickSave {
 protected:
  void SetUp() override {
    QuickSave::SetUp();
    // The captions are set up before the window that shows them opens.
    ExtendedQuickSave_InitLabels();
    ExtendedQuickSave_ToggleWindow(nullptr);
    window = ExtendedQuickSave_GetWindow();
    ASSERT_NE(window, nullptr);
  }
  // Looks the control up on each call, so it follows `window` when a test closes and reopens the
  // tool.
  plat::Window* Item(int id) { return t::Control(window, id); }
  void Compose(const std::string& folder, const std::string& first, const std::string& second, bool number,
               const std::string& value, int typeButton) {
    t::Type(Item(kEqsFolder), folder);
    t::Type(Item(kEqsFirstPart), first);
    t::Type(Item(kEqsSecondPart), second);
    // A click toggles the box, whose state carries over from the previous case, so it is clicked
    // only when it differs.
    if (t::IsChecked(Item(kEqsAddNumber)) != number) t::Click(Item(kEqsAddNumber));
    // Typed after the box is switched on, since the field is greyed without it.
    if (number) t::Type(Item(kEqsNumber), value);
    t::Click(Item(typeButton));
  }
  plat::Window* window = nullptr;
};

TEST_F(QuickSaveTool, TheNameIsComposedFromItsParts) {
  struct Case {
    const char* first;
    const char* second;
    bool number;
    const char* value;
    int type;
    const char* expected;
  };
  // The dash and the number appear only with the box on. "A" and "B" with 7 give AB-7.JPG, two
  // empty parts without a number leave just .BMP, and 99999999999 is held at the largest int,
  // 2147483647.
  const Case cases[] = {
      {"A", "B", true, "7", kEqsJpeg, "AB-7.JPG"},
      {"", "", false, "7", kEqsBmp, ".BMP"},
      {"  Left ", "Right", true, "0", kEqsTiff, "LeftRight-0.TIF"},  // the parts are trimmed
      {"Big", "", true, "99999999999", kEqsBmp, "Big-2147483647.BMP"},
  };
  for (const Case& c : cases) {
    Compose(images.string(), c.first, c.second, c.number, c.value, c.type);
    t::Click(Item(kEqsSave));
    EXPECT_TRUE(fs::exists(images / c.expected)) << c.expected;
    EXPECT_EQ(Utf8(StatusBox_CurrentLine()), Saved(images / c.expected));
  }
  EXPECT_TRUE(HoldsCurrentImage(images / ".BMP"));
  EXPECT_TRUE(Boxes().empty()) << "no confirmation unless asked for";
  // Comes from the last case, the one whose number was too large.
  EXPECT_EQ(ExtendedQuickSave_GetSettings().number, INT_MAX) << "the typed number read back, clamped";
}

TEST_F(QuickSaveTool, TheArrowsStepTheNumberNeverBelowZero) {
  // The arrows are disabled until the number is switched on.
  t::Click(Item(kEqsAddNumber));
  t::Type(Item(kEqsNumber), "0");
  // False steps down and true up; at 0 a step down changes nothing.
  t::UpDown(Item(kEqsNumberArrows), false);
  EXPECT_EQ(t::Text(Item(kEqsNumber)), "0");
  t::UpDown(Item(kEqsNumberArrows), true);
  EXPECT_EQ(t::Text(Item(kEqsNumber)), "1");
  t::Type(Item(kEqsNumber), "2147483647");
  // One more would overflow an int, so the value stays where it is.
  t::UpDown(Item(kEqsNumberArrows), true);
  EXPECT_EQ(t::Text(Item(kEqsNumber)), "2147483647");
}

TEST_F(QuickSaveTool, TurningTheNumberOffKeepsItAndGreysItsControls) {
  t::Click(Item(kEqsAddNumber));
  t::Type(Item(kEqsNumber), "12");
  for (int id : {kEqsNumberLabel, kEqsNumber, kEqsNumberArrows}) EXPECT_TRUE(t::IsEnabled(Item(id))) << id;
  t::Click(Item(kEqsAddNumber));
  EXPECT_FALSE(t::IsChecked(Item(kEqsAddNumber)));
  for (int id : {kEqsNumberLabel, kEqsNumber, kEqsNumberArrows}) EXPECT_FALSE(t::IsEnabled(Item(id))) << id;
  EXPECT_EQ(t::Text(Item(kEqsNumber)), "12");
  // Closed and opened again, the window shows what it held.
  ExtendedQuickSave_ToggleWindow(nullptr);
  ExtendedQuickSave_ToggleWindow(nullptr);
  // The old pointer belongs to the closed window, so it is fetched again before Item() is used.
  window = ExtendedQuickSave_GetWindow();
  EXPECT_EQ(t::Text(Item(kEqsNumber)), "12");
  EXPECT_FALSE(t::IsEnabled(Item(kEqsNumber)));
}

TEST_F(QuickSaveTool, TheConfirmationComesOnlyAfterASuccessfulWrite) {
  ExtendedQuickSaveSettings s = ExtendedQuickSave_GetSettings();
  s.showConfirmation = 1;
  // Takes effect in the window that is already open.
  ExtendedQuickSave_SetSettings(s);
  Compose(images.string(), "ok", "", false, "", kEqsBmp);
  t::Answer("messagebox", plat::kIdOk);
  t::Click(Item(kEqsSave));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Extended Quick Save Tool");
  EXPECT_EQ(Boxes()[0].text, Saved(images / "ok.BMP"));

  // This folder is never created, so the write fails.
  const fs::path missing = root / "missing";
  Compose(missing.string(), "ok", "", false, "", kEqsBmp);
  t::Answer("messagebox", plat::kIdOk);
  t::Click(Item(kEqsSave));
  // One box from the first save and one from this one: the failure brings no confirmation.
  ASSERT_EQ(Boxes().size(), 2u) << "the error only";
  EXPECT_EQ(Boxes()[1].caption, "ERROR!");
  EXPECT_EQ(Boxes()[1].text, "Error writing to file \"" + (missing / "ok.BMP").string() + "\".");
}

TEST_F(QuickSaveTool, DecliningTheOverwriteWritesNothing) {
  Touch(images / "kept.BMP", "old contents");
  Compose(images.string(), "kept", "", false, "", kEqsBmp);
  // Answers are used in order: No goes to the overwrite question, OK to the notice that follows.
  t::Answer("messagebox", plat::kIdNo);
  t::Answer("messagebox", plat::kIdOk);
  t::Click(Item(kEqsSave));
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The file \"" + (images / "kept.BMP").string() +
                               "\" already exists.\nDo you want to overwrite it?");
  EXPECT_EQ(boxes[1].text, "Operation aborted");
  EXPECT_EQ(ReadAll(images / "kept.BMP"), "old contents");

  // One answer is enough here, as confirmation is off and a save that works shows no further box.
  t::Answer("messagebox", plat::kIdYes);
  t::Click(Item(kEqsSave));
  EXPECT_TRUE(HoldsCurrentImage(images / "kept.BMP"));
}

TEST_F(QuickSaveTool, SettingsRenameTheCaptionsAndQuickLoadSetsTheFirstPart) {
  EXPECT_EQ(t::Text(Item(kEqsFirstLabel)), "Filename (1st part):");
  // Registered before the menu command, because the dialog runs inside SendMessage.
  t::OnDialog(kExtendedQuickSaveSettingsDialog, [](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kEqsDialogSecondLabel)), "Filename (2nd part):");
    t::Type(t::Control(d, kEqsDialogFirstLabel), "Part:");
    t::Type(t::Control(d, kEqsDialogSecondLabel), "Serial:");
    // Confirmation is off by default, so this click turns it on.
    t::Click(t::Control(d, kEqsDialogConfirmation));
    t::Click(t::Control(d, plat::kIdOk));
  });
  plat::SendMessage(window, plat::kWmCommand, kEqsSettings, 0);  // the menu's Settings
  EXPECT_EQ(t::Text(Item(kEqsFirstLabel)), "Part:");
  EXPECT_EQ(t::Text(Item(kEqsSecondLabel)), "Serial:");
  EXPECT_EQ(ExtendedQuickSave_GetSettings().showConfirmation, 1);

  // While the window is open its field wins at the next save; closed, the
  // name is shown when it opens.
  ExtendedQuickSave_ToggleWindow(nullptr);
  // Set while the window is closed, so no open field can override the name.
  ExtendedQuickSave_SetFirstNamePart("K42");
  ExtendedQuickSave_ToggleWindow(nullptr);
  window = ExtendedQuickSave_GetWindow();
  EXPECT_EQ(t::Text(Item(kEqsFirstPart)), "K42");
}

TEST_F(QuickSaveTool, BrowseFillsTheFolder) {
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {images.string()};
  t::Answer("folder", chosen);
  t::Click(Item(kEqsBrowse));
  EXPECT_EQ(t::Text(Item(kEqsFolder)), images.string());
  EXPECT_EQ(t::Requests().back().caption, "Select the Quick Save Directory:");
  // A result of 0 stands for Cancel, and the folder chosen before must remain.
  t::Answer("folder", 0);
  t::Click(Item(kEqsBrowse));
  EXPECT_EQ(t::Text(Item(kEqsFolder)), images.string()) << "cancelling changes nothing";
}

}  // namespace
}  // namespace app
