// The whole-image commands: opening and saving through the file dialogs,
// the clipboard, the undo copy, the numbered buffers and the two small
// dialogs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "display/image_view.h"
#include "imagecmds/bitmap_copy.h"
#include "imagecmds/ids.h"
#include "imagecmds/image_buffers.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "nxr/drawing.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "support/image_fixtures.h"
#include "settings/general_preferences.h"
#include "statusbox/state.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using qntest::Height;
using qntest::Pattern;
using qntest::Pixels;
using qntest::Width;

// Converts the text while the status box's lock is held, so the caller gets a UTF-8 copy that
// stays valid after the lock is released.
std::string CurrentStatusLine() {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  return Utf16ToUtf8(StatusBox().current);
}

// Passes a message box request that reaches the main window to App_ShowRequestedMessageBox and
// returns its result to the sender. SetUp must therefore make this window the session's main
// window before a command runs.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

class ImageCommands : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp, which creates its window from the class registered here by
  // name.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "ImageCmdsTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    // The process id and test name keep runs side by side out of each other's files. A folder left
    // by an earlier process with the same id is removed before the new one is made.
    dir = fs::temp_directory_path() / ("qnimagecmds_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    main = plat::CreateWindowEx(0, "ImageCmdsTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 900, 700,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Display_ForgetLayout();
    // Tests below change the drawing defaults and the JPEG quality without putting them back, so
    // each test has to start from the defaults again.
    GeneralPreferences_InitDefaults();
    ImageCmds_SetRememberedFolder(dir.string());
  }
  // The images, the numbered buffers and the program hooks live outside the fixture and would
  // reach the next test if they were not released here. The messages still waiting are pumped
  // after the window is gone but while the responder is still on.
  void TearDown() override {
    Undo_FreeImage();
    ImageBuffer_FreeAll();
    ImageBuffer_SetProgramHooks({});
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(dir);
  }
  // Answers the next open or save dialog with a typed name and a filter.
  void AnswerFileDialog(const char* kind, const std::string& typed, int filterIndex) {
    // The answer is queued, not shown, so this has to be called before the command that opens the
    // dialog. The filter index travels as text in the answer's fields.
    plat::ScriptedAnswer answer;
    answer.result = 1;
    answer.strings = {typed};
    answer.fields["filterIndex"] = std::to_string(filterIndex);
    plat::test::Answer(kind, answer);
  }
  // Filters the driver's request log down to message boxes and keeps their order, so back() is the
  // latest box and size() counts those of earlier steps in the same test too.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  fs::path dir;
  plat::Window* main = nullptr;
};

TEST_F(ImageCommands, TypedNameTakesTheChosenFiltersExtension) {
  // Filters count from 1. An extension the program knows is kept even when the filter names
  // another, as with "part.tif" under filter 1. An unknown one counts as part of the name, so
  // "part.txt" under filter 4 becomes "part.txt.TIF".
  struct Case {
    const char* typed;
    int filter;
    const char* expected;
  } cases[] = {
      {"part", 1, "part.BMP"},      {"part", 2, "part.JPG"},      {"part", 3, "part.JPEG"},
      {"part", 4, "part.TIF"},      {"part", 5, "part.BMP"},      {"part.tif", 1, "part.tif"},
      {"part.jpeg", 4, "part.jpeg"}, {"part.txt", 4, "part.txt.TIF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageCmds_WithFilterExtension(c.typed, c.filter), c.expected) << c.typed << " with filter " << c.filter;
}

TEST_F(ImageCommands, SaveAndOpenATypedNameThroughTheDialogs) {
  App_ReplaceCurrentImage(Pattern(40, 30));
  const std::vector<unsigned char> saved = Pixels(App_CurrentImage());
  // Filter 4 writes TIF and filter 5 falls back to BMP. The pixels are compared byte for byte
  // below, which a lossy JPEG round trip could not pass.
  for (int filter : {4, 5}) {
    const std::string file = filter == 4 ? "part.TIF" : "part.BMP";
    AnswerFileDialog("save", (dir / "part").string(), filter);
    App_SaveImageAs();
    ASSERT_TRUE(fs::exists(dir / file)) << file;

    // An 8 by 8 image takes the place of the saved one, so an open that did nothing would show up
    // as a width of 8 instead of 40.
    App_ReplaceCurrentImage(Pattern(8, 8, 3));
    AnswerFileDialog("open", (dir / "part").string(), filter);
    App_OpenImageFileDialog();
    ASSERT_EQ(Width(App_CurrentImage()), 40);
    EXPECT_EQ(Pixels(App_CurrentImage()), saved) << file;
    EXPECT_EQ(CurrentStatusLine(), "Reading Image from file " + (dir / file).string() + " - Finished");
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImageCommands, OpenedImageCarriesTheDrawingDefaults) {
  DrawingDefaults d = GeneralPreferences_Get();
  d.primary = LineParameters{3, 0, {10, 20, 30}};
  d.fill = RgbColor{1, 2, 3};
  GeneralPreferences_Set(d);
  ImageBuffer* image = Pattern(16, 16);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, (dir / "a.BMP").c_str()), 0);
  NXR_DestroyImageBuffer(image);
  ASSERT_EQ(App_OpenImageFile(main, (dir / "a.BMP").string()), 1);
  int st = 0;
  LineParameters line = NXR_DrawingGetLineParameters(App_CurrentImage(), &st);
  EXPECT_EQ(line.width, 3);
  EXPECT_EQ(line.color.B, 30);
  EXPECT_EQ(NXR_DrawingGetFillColor(App_CurrentImage(), &st).B, 3);
  DrawingFont font = NXR_DrawingGetFont(App_CurrentImage(), &st);
  EXPECT_EQ(font.textAlignment, 24);
  // 20 is the green of the primary line colour {10, 20, 30} set above; the fill colour's green is
  // 2, so the two sources cannot be confused.
  EXPECT_EQ(font.textColor.G, 20);
}

TEST_F(ImageCommands, LowerCaseExtensionIsFoundWhenTheUpperCaseOneIsMissing) {
  ImageBuffer* image = Pattern(12, 10);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, (dir / "part.bmp").c_str()), 0);
  NXR_DestroyImageBuffer(image);
  // The typed name with filter 1 becomes part.BMP, which was never written. On a file system that
  // tells case apart, the open succeeds only by trying part.bmp as well.
  AnswerFileDialog("open", (dir / "part").string(), 1);
  App_OpenImageFileDialog();
  ASSERT_NE(App_CurrentImage(), nullptr);
  EXPECT_EQ(Width(App_CurrentImage()), 12);
}

TEST_F(ImageCommands, FailedOpensSayWhyAndKeepTheCurrentImage) {
  std::ofstream(dir / "broken.BMP") << "BM this is no bitmap";
  std::ofstream(dir / "notes.txt") << "text";
  std::ofstream(dir / "broken.JPG") << "no JPEG at all";
  fs::copy_file(fs::path(QN_TEST_DATA_DIR) / "grey_8x8.jpg", dir / "grey.JPG");
  struct Case {
    std::string path, text;
  } cases[] = {
      {(dir / "missing.BMP").string(), (dir / "missing.BMP").string() + ": This file does not exist."},
      {(dir / "broken.BMP").string(), "Invalid BMP format"},
      {(dir / "grey.JPG").string(), "Invalid JPEG format"},
      // A read failing with a status of its own is reported too, not passed
      // over as if the old image were the file's.
      {(dir / "broken.JPG").string(), "Invalid JPEG format"},
      {(dir / "notes.txt").string(), "\".TXT\" : Unknown graphics file format extension"},
  };
  ImageBuffer* current = Pattern(20, 20);
  App_ReplaceCurrentImage(current);
  for (const Case& c : cases) {
    // Each refused open shows one box, so one answer is queued per pass. Boxes of earlier passes
    // stay in the log, which is why the checks read the last one.
    plat::test::Answer("messagebox", 1);
    EXPECT_EQ(App_OpenImageFile(main, c.path), 0) << c.path;
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, c.text);
    EXPECT_EQ(Boxes().back().caption, "ERROR!");
    // Compares the pointers, not the pixels: a failed open must leave the very same buffer in
    // place, not an equal copy.
    EXPECT_EQ(App_CurrentImage(), current) << c.path;
  }
}

TEST_F(ImageCommands, SavingOverAFileAsksAndNoWritesNothing) {
  App_ReplaceCurrentImage(Pattern(10, 10));
  std::ofstream(dir / "keep.BMP") << "old";
  AnswerFileDialog("save", (dir / "keep").string(), 1);
  plat::test::Answer("messagebox", plat::kIdNo);
  App_SaveImageAs();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, (dir / "keep.BMP").string() + ": This file already exists. Do you want to overwrite it?");
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
  EXPECT_EQ(Boxes()[0].flags, plat::kMbYesNo | plat::kMbIconWarning);
  // "old" is three bytes long, so this size shows that answering No left the file as it was.
  EXPECT_EQ(fs::file_size(dir / "keep.BMP"), 3u);

  AnswerFileDialog("save", (dir / "keep").string(), 1);
  plat::test::Answer("messagebox", plat::kIdYes);
  App_SaveImageAs();
  // A row of 10 pixels takes 30 bytes, padded to 32. Ten rows make 320 bytes before the headers,
  // so a full bitmap is over 300 while the old text is far below it.
  EXPECT_GT(fs::file_size(dir / "keep.BMP"), 300u);
}

TEST_F(ImageCommands, JpegSavesUseThePreferencesQuality) {
  App_ReplaceCurrentImage(Pattern(64, 64));
  std::vector<uintmax_t> sizes;
  for (int quality : {10, 95}) {
    DrawingDefaults d = GeneralPreferences_Get();
    d.jpegQuality = quality;
    GeneralPreferences_Set(d);
    const std::string name = "q" + std::to_string(quality);
    AnswerFileDialog("save", (dir / name).string(), 2);
    App_SaveImageAs();
    sizes.push_back(fs::file_size(dir / (name + ".JPG")));
  }
  // Both files hold the same 64 by 64 picture, so only the quality, 10 against 95, can make the
  // second larger.
  EXPECT_LT(sizes[0], sizes[1]);
}

TEST_F(ImageCommands, CopyThenPasteGivesTheSamePixels) {
  App_ReplaceCurrentImage(Pattern(33, 17));  // odd width: padded rows
  // 33 pixels of 3 bytes make 99 bytes, and a bitmap row is padded to 100. Code that took the rows
  // as packed would drift by one byte per row, and this comparison would catch it.
  const std::vector<unsigned char> original = Pixels(App_CurrentImage());
  App_CopyImageToClipboard(main);
  App_ReplaceCurrentImage(Pattern(8, 8, 1));
  App_PasteImageFromClipboard(main);
  ASSERT_EQ(Width(App_CurrentImage()), 33);
  ASSERT_EQ(Height(App_CurrentImage()), 17);
  EXPECT_EQ(Pixels(App_CurrentImage()), original);
  // The image the paste replaced is the undo copy.
  ASSERT_NE(Undo_Image(), nullptr);
  EXPECT_EQ(Width(Undo_Image()), 8);
}

TEST_F(ImageCommands, PastingWithoutABitmapChangesNothing) {
  // An earlier test may have left a bitmap on the clipboard, so it is emptied first; otherwise the
  // paste could succeed.
  ASSERT_TRUE(plat::OpenClipboard(main));
  plat::EmptyClipboard();
  plat::CloseClipboard();
  ImageBuffer* current = Pattern(9, 9);
  App_ReplaceCurrentImage(current);
  plat::test::Answer("messagebox", 1);
  App_PasteImageFromClipboard(main);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The clipboard does not contain a bitmap image.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(App_CurrentImage(), current);
  // The refusal has to come before the undo copy is taken. TearDown frees that copy after each
  // test, so a non-null pointer here could only come from this paste.
  EXPECT_EQ(Undo_Image(), nullptr);
}

TEST_F(ImageCommands, BitmapsOfEitherRowOrderAndDepthBecomeTheSameImage) {
  ImageBuffer* image = Pattern(7, 5);
  plat::Bitmap* bottomUp = ImageCmds_ImageToBitmap(image);
  plat::BitmapInfo info;
  ASSERT_TRUE(plat::GetBitmapInfo(bottomUp, &info));
  // The same picture as a 32-bit top-down bitmap.
  plat::BitmapInfoHeader header;
  header.width = 7;
  // A negative height makes the bitmap top-down, so its first row in memory is the top of the
  // picture.
  header.height = -5;
  header.bitCount = 32;
  void* bits = nullptr;
  plat::Bitmap* topDown = plat::CreateDibSection(nullptr, header, &bits);
  // Row y of the bottom-up bitmap goes to row 4 - y of the top-down one: y = 0, the bottom of the
  // picture, lands at byte 4 * 28 = 112. The target rows are 7 * 4 = 28 bytes with no padding,
  // while the source rows are padded and need info.stride. The fourth byte of each target pixel is
  // not written.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int k = 0; k < 3; ++k)
        static_cast<unsigned char*>(bits)[(4 - y) * 28 + 4 * x + k] =
            static_cast<unsigned char*>(info.bits)[y * info.stride + 3 * x + k];
  for (plat::Bitmap* bitmap : {bottomUp, topDown}) {
    ImageBuffer* back = ImageCmds_BitmapToImage(bitmap);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixels(back), Pixels(image));
    NXR_DestroyImageBuffer(back);
    plat::DeleteObject(bitmap);
  }
  NXR_DestroyImageBuffer(image);
}

TEST_F(ImageCommands, UndoSwapsBackAndForthAndFollowsTheImageSize) {
  App_ReplaceCurrentImage(Pattern(20, 10, 1));
  const std::vector<unsigned char> first = Pixels(App_CurrentImage());
  Undo_SaveImage();
  App_ReplaceCurrentImage(Pattern(20, 10, 2));
  const std::vector<unsigned char> second = Pixels(App_CurrentImage());
  // A swap, not a restore: the image it replaces becomes the undo copy, so a second call brings
  // the second picture back.
  SwapUndoImage();
  EXPECT_EQ(Pixels(App_CurrentImage()), first);
  SwapUndoImage();
  EXPECT_EQ(Pixels(App_CurrentImage()), second);

  // The undo copy still has the 20 by 10 size of the earlier pictures, so saving a 30 by 12 image
  // has to give it new dimensions.
  App_ReplaceCurrentImage(Pattern(30, 12, 3));
  Undo_SaveImage();
  ASSERT_EQ(Width(Undo_Image()), 30);
  EXPECT_EQ(Height(Undo_Image()), 12);
  EXPECT_EQ(Pixels(Undo_Image()), Pixels(App_CurrentImage()));
}

// A running program's working image and what it reported, as the Program
// Toolbox would register them.
struct ProgramSeam {
  // Returns a reference to a function-local static, so the hooks, which capture nothing, and the
  // test body share one pointer. It outlives the test, which must therefore free the image and
  // clear the pointer itself.
  static ImageBuffer*& Working() {
    static ImageBuffer* image = nullptr;
    return image;
  }
  static std::vector<std::string>& Errors() {
    static std::vector<std::string> errors;
    return errors;
  }
  static std::vector<float>& Positions() {
    static std::vector<float> positions;
    return positions;
  }
  static ProgramImageHooks Hooks() {
    ProgramImageHooks h;
    h.workingImage = [] { return Working(); };
    h.setWorkingImage = [](ImageBuffer* image) { Working() = image; };
    h.createStepStructures = [](int) { return 0; };
    h.stagePositions = [] { return Positions(); };
    h.reportStepError = [](const char* text) { Errors().push_back(text); };
    return h;
  }
};

TEST_F(ImageCommands, NumberedBuffersStoreAndRecall) {
  ProgramSeam::Errors().clear();
  ProgramSeam::Positions() = std::vector<float>(25, 1.5f);  // more axes than an entry holds
  ImageBuffer_SetProgramHooks(ProgramSeam::Hooks());
  ImageBuffer* image = Pattern(12, 8);
  // Entries run from 0 to 9, so 10 and -1 are both refused with 14. A null image gets a code of
  // its own, 20, even with a valid index.
  EXPECT_EQ(ImageBuffer_Store(image, 10), 14);
  EXPECT_EQ(ImageBuffer_Store(image, -1), 14);
  EXPECT_EQ(ImageBuffer_Store(nullptr, 3), 20);
  ASSERT_EQ(ImageBuffer_Store(image, 0), 0);
  // The hook offers 25 axis positions and the entry keeps the first 20.
  EXPECT_EQ(ImageBuffer_Positions(0).size(), 20u);

  // Nothing was stored at index 2. The call fails with 1 and the text counts from one, so index 2
  // is reported as buffer 3.
  EXPECT_EQ(ImageBuffer_Recall(2), 1);
  ASSERT_EQ(ProgramSeam::Errors().size(), 1u);
  EXPECT_EQ(ProgramSeam::Errors()[0], "Image Buffer # 3 does not exist.");

  // Same size: the entry's picture goes into the working image.
  ProgramSeam::Working() = Pattern(12, 8, 5);
  ASSERT_EQ(ImageBuffer_Recall(0), 0);
  EXPECT_EQ(Pixels(ProgramSeam::Working()), Pixels(image));

  // Another size: a blank current image and a filled working image of it.
  NXR_DestroyImageBuffer(ProgramSeam::Working());
  ProgramSeam::Working() = Pattern(30, 20);
  App_ReplaceCurrentImage(Pattern(30, 20));
  ASSERT_EQ(ImageBuffer_Recall(0), 0);
  // Still the one error from the empty entry: neither successful recall reported anything.
  EXPECT_EQ(ProgramSeam::Errors().size(), 1u);
  ASSERT_EQ(Width(App_CurrentImage()), 12);
  EXPECT_EQ(Height(App_CurrentImage()), 8);
  EXPECT_EQ(Pixels(App_CurrentImage()), std::vector<unsigned char>(12 * 8 * 3, 0));
  EXPECT_EQ(Pixels(ProgramSeam::Working()), Pixels(image));
  NXR_DestroyImageBuffer(ProgramSeam::Working());
  ProgramSeam::Working() = nullptr;
  NXR_DestroyImageBuffer(image);
}

TEST_F(ImageCommands, ImageInfoShowsTheSizesAtTheReductionFactor) {
  App_ReplaceCurrentImage(Pattern(1000, 800));
  Display_SetImageDisplayMode(1);  // reduced twice
  std::vector<std::string> shown;
  plat::test::OnDialog(kImageInfoDialog, [&](plat::Window* dialog) {
    for (int id : {kImageInfoWidth, kImageInfoHeight, kImageInfoShownWidth, kImageInfoShownHeight})
      shown.push_back(plat::test::Text(plat::test::Control(dialog, id)));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  App_ShowImageInfoDialog();
  // The display mode is not part of what TearDown resets, so it is put back here, before the
  // check.
  Display_SetImageDisplayMode(0);
  EXPECT_EQ(shown, (std::vector<std::string>{"1000 Pixels", "800 Pixels", "500 Pixels", "400 Pixels"}));
}

TEST_F(ImageCommands, FovSpinDropsTheFractionAndResetZeroes) {
  App_SetFovZeroOffsets(2.75f, 0.0f);
  std::vector<std::string> shown;
  // The script must be registered before the dialog is opened, and it fills `shown` by reference.
  // The spin button cuts the value to a whole number and then steps: 2.750 up gives 2 + 1 = 3.000,
  // and 2.750 down gives 2 - 1 = 1.000, not 1.750.
  plat::test::OnDialog(kFovZeroOffsetsDialog, [&](plat::Window* dialog) {
    plat::Window* x = plat::test::Control(dialog, kFovOffsetX);
    shown.push_back(plat::test::Text(x));
    plat::test::UpDown(plat::test::Control(dialog, kFovOffsetXSpin), true);
    shown.push_back(plat::test::Text(x));
    plat::test::Type(x, "2.750");
    plat::test::UpDown(plat::test::Control(dialog, kFovOffsetXSpin), false);
    shown.push_back(plat::test::Text(x));
    plat::test::Click(plat::test::Control(dialog, kImageDialogReset));
    shown.push_back(plat::test::Text(x));
    plat::test::Type(plat::test::Control(dialog, kFovOffsetY), "4.5");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  App_ShowFovZeroOffsetsDialog();
  EXPECT_EQ(shown, (std::vector<std::string>{"2.750", "3.000", "1.000", "0.000"}));
  // Starting from -1 shows that both values are really written, since 0 is a valid result for x.
  float x = -1, y = -1;
  App_GetFovZeroOffsets(&x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 4.5f);
  // The offsets are kept outside the dialog and TearDown does not touch them, so they are zeroed
  // for the tests that follow.
  App_SetFovZeroOffsets(0, 0);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(CustomColors, StartWithTheSixteenColoursInOrder) {
  App_InitCustomColors();
  const plat::CustomColors expected = {
      plat::Rgb(0, 0, 0),       plat::Rgb(128, 128, 128), plat::Rgb(160, 160, 160), plat::Rgb(192, 192, 192),
      plat::Rgb(41, 81, 218),   plat::Rgb(0, 0, 128),     plat::Rgb(0, 0, 100),     plat::Rgb(0, 255, 255),
      plat::Rgb(0, 255, 0),     plat::Rgb(41, 205, 50),   plat::Rgb(0, 192, 192),   plat::Rgb(214, 44, 205),
      plat::Rgb(128, 0, 128),   plat::Rgb(255, 0, 0),     plat::Rgb(210, 17, 75),   plat::Rgb(255, 255, 255)};
  EXPECT_EQ(App_CustomColors(), expected);
  // 41, 81 and 218 are 0x29, 0x51 and 0xDA. Red sits in the lowest byte, which gives 0x00DA5129.
  EXPECT_EQ(App_CustomColors()[4], 0x00DA5129u);  // 0x00BBGGRR
}

}  // namespace
}  // namespace app
