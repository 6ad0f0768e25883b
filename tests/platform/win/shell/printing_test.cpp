// Printing a bitmap page by page to a PDF file, checked with poppler's
// pdfinfo and pdftoppm; text on a page found by pdftotext where it was
// drawn; abandoning a job; the print dialog by script.
#include "platform/printing.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/uidraw.h"
#include "platform/window.h"

// Prints through a printer context into a PDF file, then judges the file from outside by running
// poppler's tools on it. The fixture supplies a folder, settings for a small page at 100 dpi and a
// two-colour bitmap; the tests take a context through StartDoc, StartPage, drawing, EndPage and
// EndDoc. The tools read the PDF only after the document has ended and the context is deleted.
// RunToFile runs a tool, ReadText or ReadPpm loads what it wrote, and Near compares pixels. The
// remaining tests cover abandoned documents, calls out of order and the scripted print dialog, and
// need no tools.
extern char** environ;

namespace plat {
namespace {

// Does not look for pdftotext, so the test that needs that tool checks for it separately.
bool HavePoppler() { return ::access("/usr/bin/pdfinfo", X_OK) == 0 && ::access("/usr/bin/pdftoppm", X_OK) == 0; }

// Runs a program with its standard output going to outFile; false when it
// fails or has not ended within 30 seconds.
bool RunToFile(const std::vector<std::string>& argv, const std::string& outFile) {
  // posix_spawn wants a null-terminated array of non-const pointers. They point into argv's
  // strings, which must stay alive until the spawn returns.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is the child's standard output. O_TRUNC drops what an earlier run left, so one
  // scratch file can serve several runs.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a full path. It returns the error
  // number instead of setting errno.
  int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs, which lets the loop watch the
  // deadline; a blocking wait would hang the test together with a stuck tool.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // The killed child is waited for once more, so that it does not stay behind as a zombie.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // WEXITSTATUS means something only after a normal exit, so a tool ended by a signal counts as
  // failed too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives an empty string, which the callers' searches then report as
// missing text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pixels lie row by row from the top, three bytes each without padding: in a 400 pixel wide page,
// pixel (150, 100) starts at byte (100 * 400 + 150) * 3 = 120450.
struct Ppm {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The index is not checked, so x and y must lie inside the image.
  Color At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

Ppm ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Ppm ppm;
  in >> magic >> ppm.width >> ppm.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels, and >> leaves it unread.
  // Without this step every colour byte would be shifted by one.
  in.get();
  ppm.rgb.resize(static_cast<size_t>(ppm.width) * ppm.height * 3);
  in.read(reinterpret_cast<char*>(ppm.rgb.data()), static_cast<std::streamsize>(ppm.rgb.size()));
  return ppm;
}

// Colours survive the PDF's image compression within a small tolerance.
bool Near(Color a, Color b) {
  // The channels are unsigned, so the smaller is taken from the larger; a plain x - y would wrap
  // round to a huge number.
  auto d = [](unsigned x, unsigned y) { return x > y ? x - y : y - x; };
  // Each channel is judged by itself: 240 against 255 differs by 15 and passes, 238 differs by 17
  // and fails.
  return d(RedOf(a), RedOf(b)) <= 16 && d(GreenOf(a), GreenOf(b)) <= 16 && d(BlueOf(a), BlueOf(b)) <= 16;
}

// A 24-bit bitmap, left half red, right half blue.
Bitmap* RedBlueBitmap(int width, int height) {
  BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  void* bits = nullptr;
  Bitmap* bmp = CreateDibSection(nullptr, h, &bits);
  if (!bmp) return nullptr;
  auto* p = static_cast<unsigned char*>(bits);
  // Rows of a DIB are padded to a multiple of four bytes, so rows are stepped by the stride and
  // not by width * 3. 40 pixels take 120 bytes and need no padding; 41 would take 123 and be
  // padded to 124.
  int stride = BitmapStride(width, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* px = p + y * stride + x * 3;
      bool left = x < width / 2;
      // The bytes of a pixel are in the order blue, green, red, so 0, 0, 255 is red.
      px[0] = left ? 0 : 255;
      px[1] = 0;
      px[2] = left ? 255 : 0;
    }
  return bmp;
}

// Stretches the bitmap onto the printer context's current page.
bool DrawBitmap(Dc* printer, Bitmap* bitmap, int x, int y, int width, int height) {
  BitmapInfo info;
  GetBitmapInfo(bitmap, &info);
  Dc* memory = CreateCompatibleDc(printer);
  // The previous object is kept and selected again before the context is deleted, so the caller's
  // bitmap is no longer selected anywhere and can be drawn again or deleted.
  GdiObject* old = SelectObject(memory, bitmap);
  bool ok = StretchBlt(printer, x, y, width, height, memory, 0, 0, info.width, info.height, kSrcCopy);
  SelectObject(memory, old);
  DeleteDc(memory);
  return ok;
}

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowing();
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = ::testing::TempDir() + "qn_print_" + std::to_string(::getpid());
    ASSERT_TRUE(CreateFolders(folder_).ok());
    settings_.outputFile = folder_ + "/job.pdf";
    settings_.paperWidthMm = 101.6;  // 4 x 3 inches: 400 x 300 pixels at 100 dpi
    settings_.paperHeightMm = 76.2;
    settings_.dpi = 100;
    image_ = RedBlueBitmap(40, 20);
    ASSERT_NE(image_, nullptr);
  }
  void TearDown() override {
    // Runs also when an ASSERT has ended the test early, so the bitmap and the folder do not
    // outlive it.
    DeleteObject(image_);
    std::filesystem::remove_all(folder_);
  }
  PrinterSettings settings_;
  Bitmap* image_ = nullptr;
  std::string folder_;
};

TEST_F(PrintingTest, BitmapPrintedToPdfMakesOnePageHoldingTheImage) {
  if (!HavePoppler()) GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
  Dc* printer = CreatePrinterDc(settings_);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(PrinterDeviceCaps(printer, kHorzRes), 400);
  EXPECT_EQ(PrinterDeviceCaps(printer, kVertRes), 300);
  EXPECT_EQ(PrinterDeviceCaps(printer, kLogPixelsY), 100);
  // The size is in whole millimetres: 101.6 is rounded to 102.
  EXPECT_EQ(PrinterDeviceCaps(printer, kHorzSize), 102);

  ASSERT_GT(StartDoc(printer, DocInfo{"test page", ""}), 0);
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_TRUE(DrawBitmap(printer, image_, 100, 50, 200, 100));
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  ASSERT_TRUE(DeletePrinterDc(printer));

  std::string info = folder_ + "/info.txt";
  ASSERT_TRUE(RunToFile({"/usr/bin/pdfinfo", settings_.outputFile}, info));
  std::string text = ReadText(info);
  EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
  // A PDF point is 1/72 inch: 4 inches give 288 points and 3 inches give 216.
  EXPECT_NE(text.find("Page size:       288 x 216 pts"), std::string::npos) << text;

  // Rendered back at 100 dpi, each pixel is one pixel of the page.
  std::string prefix = folder_ + "/render";
  ASSERT_TRUE(RunToFile({"/usr/bin/pdftoppm", "-r", "100", "-singlefile", settings_.outputFile, prefix}, folder_ + "/log"));
  // pdftoppm adds the .ppm ending to the prefix itself; -singlefile keeps it from adding a page
  // number as well.
  Ppm page = ReadPpm(prefix + ".ppm");
  ASSERT_EQ(page.width, 400);
  ASSERT_EQ(page.height, 300);
  // The image covers x from 100 to 299 and y from 50 to 149, and its colours meet at x = 200. Two
  // probes sit about five pixels inside opposite corners, two well inside each half, and the four
  // white ones left of, above, below and right of the image.
  struct Probe { int x, y; Color expected; } probes[] = {
      {150, 100, Rgb(255, 0, 0)},   {105, 55, Rgb(255, 0, 0)},  {250, 100, Rgb(0, 0, 255)},
      {294, 144, Rgb(0, 0, 255)},   {50, 100, Rgb(255, 255, 255)}, {200, 20, Rgb(255, 255, 255)},
      {200, 200, Rgb(255, 255, 255)}, {350, 100, Rgb(255, 255, 255)},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(page.At(p.x, p.y), p.expected)) << "at " << p.x << "," << p.y << ": " << std::hex << page.At(p.x, p.y);
}

TEST_F(PrintingTest, EachPageIsSentAtItsEnd) {
  if (!HavePoppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  Dc* printer = CreatePrinterDc(settings_);
  ASSERT_NE(printer, nullptr);
  ASSERT_GT(StartDoc(printer, DocInfo{}), 0);
  // The image moves 10 pixels to the right on each page, to x = 0, 10 and 20.
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_TRUE(DrawBitmap(printer, image_, 10 * page, 0, 40, 20));
    ASSERT_GT(EndPage(printer), 0);
  }
  ASSERT_GT(EndDoc(printer), 0);
  DeletePrinterDc(printer);
  std::string info = folder_ + "/info.txt";
  ASSERT_TRUE(RunToFile({"/usr/bin/pdfinfo", settings_.outputFile}, info));
  // The newline in the searched text keeps a count such as 30 from matching.
  EXPECT_NE(ReadText(info).find("Pages:           3\n"), std::string::npos);
}

struct WordBox {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words pdftotext finds on one page of a PDF file, with their boxes in
// points from the page's top-left corner (the last box of a repeated word).
std::map<std::string, WordBox> WordsOnPage(const std::string& pdf, int page, const std::string& scratch) {
  std::map<std::string, WordBox> words;
  const std::string n = std::to_string(page);
  // The same number for -f and -l limits the output to one page. A failed run gives an empty map,
  // so callers see it as words not found.
  if (!RunToFile({"/usr/bin/pdftotext", "-bbox", "-f", n, "-l", n, pdf, "-"}, scratch)) return words;
  const std::string html = ReadText(scratch);
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The groups come in the order of WordBox's members. Assigning through the key is what lets a
    // later box of the same word replace an earlier one.
    words[m[5]] = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
  }
  return words;
}

TEST_F(PrintingTest, TextDrawnOnAPageIsTextOfThePdfWhereItWasDrawnAndUnseen) {
  if (!HavePoppler() || ::access("/usr/bin/pdftotext", X_OK) != 0)
    GTEST_SKIP() << "pdftotext, pdfinfo and pdftoppm (poppler-utils) are not installed";
  Dc* printer = CreatePrinterDc(settings_);
  ASSERT_NE(printer, nullptr);
  LogFont lf;
  lf.height = -30;  // pixels at 100 dpi: 21.6 points
  std::strncpy(lf.faceName, "Arial", sizeof lf.faceName - 1);
  Font* font = CreateFontIndirect(lf);
  ASSERT_NE(font, nullptr);
  // Font, background mode and colour are set once, before StartDoc, and are not set again for the
  // second page.
  GdiObject* oldFont = SelectObject(printer, font);
  SetBkMode(printer, kTransparent);
  SetTextColor(printer, Rgb(255, 0, 0));
  Brush* blue = CreateSolidBrush(Rgb(0, 0, 255));

  ASSERT_GT(StartDoc(printer, DocInfo{"text", ""}), 0);
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_TRUE(TextOut(printer, 40, 50, "Gauge 12.5", 10));
  Rect box{40, 120, 380, 160};
  // A length of -1 makes DrawText take the string up to its terminating null; the result is the
  // height of the text, so more than 0 means success.
  ASSERT_GT(DrawText(printer, "Bore", -1, &box, kDtLeft | kDtSingleLine), 0);
  // Text painted over afterwards stays in the document, as unseen as the rest.
  ASSERT_TRUE(TextOut(printer, 40, 200, "Covered", 7));
  FillRect(printer, {30, 190, 300, 250}, blue);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_TRUE(TextOut(printer, 200, 150, "Second", 6));
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  // The font must be out of the context before it is deleted.
  SelectObject(printer, oldFont);
  DeleteObject(font);
  DeleteObject(blue);
  ASSERT_TRUE(DeletePrinterDc(printer));

  // A pixel is 0.72 points; a box within 3 points of where the glyphs are.
  const std::string scratch = folder_ + "/words.html";
  std::map<std::string, WordBox> first = WordsOnPage(settings_.outputFile, 1, scratch);
  for (const char* w : {"Gauge", "12.5", "Bore", "Covered"}) ASSERT_TRUE(first.count(w)) << w << " not found on page 1";
  EXPECT_EQ(first.count("Second"), 0u) << "page 2's text on page 1";
  // Pixel 40 lies at 28.8 points and pixel 50 at 36; the 30 pixel font should give a box about
  // 21.6 points high.
  EXPECT_NEAR(first["Gauge"].xMin, 40 * 0.72, 3.0);
  EXPECT_NEAR(first["Gauge"].yMin, 50 * 0.72, 3.0);
  EXPECT_NEAR(first["Gauge"].yMax - first["Gauge"].yMin, 30 * 0.72, 4.0) << "not the font's size";
  // Both words were drawn by one TextOut call; pdftotext splits them at the space, so the second
  // has to begin to the right of the first.
  EXPECT_GT(first["12.5"].xMin, first["Gauge"].xMax);
  EXPECT_NEAR(first["Bore"].xMin, 40 * 0.72, 3.0);
  EXPECT_NEAR(first["Covered"].yMin, 200 * 0.72, 3.0);
  std::map<std::string, WordBox> second = WordsOnPage(settings_.outputFile, 2, scratch);
  ASSERT_TRUE(second.count("Second")) << "not found on page 2";
  EXPECT_EQ(second.count("Gauge"), 0u) << "page 1's text on page 2";
  EXPECT_NEAR(second["Second"].xMin, 200 * 0.72, 3.0);

  // Seen: the red glyphs of the page's pixels, and nothing over the blue.
  std::string prefix = folder_ + "/render";
  ASSERT_TRUE(RunToFile({"/usr/bin/pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-singlefile", settings_.outputFile,
                         prefix},
                        folder_ + "/log"));
  Ppm page = ReadPpm(prefix + ".ppm");
  ASSERT_EQ(page.width, 400);
  // Thin glyph strokes come back from the image's compression as reds of
  // many shades.
  auto reddish = [](Color c) { return RedOf(c) > GreenOf(c) + 100 && RedOf(c) > BlueOf(c) + 100; };
  // The first loop covers the 160 x 40 pixels where "Gauge 12.5" was drawn and needs more than 100
  // reddish ones among the 6400.
  int red = 0, offBlue = 0;
  for (int y = 50; y < 90; ++y)
    for (int x = 40; x < 200; ++x) red += reddish(page.At(x, y));
  // Stays two pixels inside the blue rectangle of 30,190 to 300,250, so that blended edge pixels
  // are not counted.
  for (int y = 192; y < 248; ++y)
    for (int x = 32; x < 298; ++x) offBlue += !Near(page.At(x, y), Rgb(0, 0, 255));
  EXPECT_GT(red, 100) << "the drawn text is not on the page";
  EXPECT_EQ(offBlue, 0) << "the kept text shows over what was painted on it";
}

// A global, because the abort procedure is a plain function and can capture nothing; the test sets
// it back to 0 before use.
int g_abortCalls = 0;
// Returns 1 to go on and 0 to stop: the first call raises the count to 1 and goes on, the second
// raises it to 2 and stops.
int AbortOnSecondCall(Dc*, int) { return ++g_abortCalls < 2 ? 1 : 0; }

TEST_F(PrintingTest, AbortProcedureAbandonsTheDocument) {
  Dc* printer = CreatePrinterDc(settings_);
  ASSERT_NE(printer, nullptr);
  g_abortCalls = 0;
  ASSERT_GT(SetAbortProc(printer, AbortOnSecondCall), 0);
  ASSERT_GT(StartDoc(printer, DocInfo{}), 0);
  ASSERT_GT(StartPage(printer), 0);  // first call: go on
  EXPECT_LE(EndPage(printer), 0);    // second call: stop
  // The document is already abandoned, so ending it fails as well, and the count checked next
  // shows that the procedure was not asked a third time.
  EXPECT_LE(EndDoc(printer), 0);
  EXPECT_EQ(g_abortCalls, 2);
  // Looked for before the context is deleted, so it is the abort itself that must leave no file.
  EXPECT_FALSE(FileExists(settings_.outputFile));
  DeletePrinterDc(printer);
}

TEST_F(PrintingTest, DocumentCallsOutOfOrderFail) {
  Dc* printer = CreatePrinterDc(settings_);
  ASSERT_NE(printer, nullptr);
  EXPECT_LE(StartPage(printer), 0);  // no document yet
  EXPECT_LE(EndDoc(printer), 0);
  // The refused calls above must leave the context usable, so a document can still be started.
  ASSERT_GT(StartDoc(printer, DocInfo{}), 0);
  EXPECT_LE(EndPage(printer), 0);  // no page started
  EXPECT_LE(StartDoc(printer, DocInfo{}), 0);
  DeletePrinterDc(printer);  // abandons the open document
  EXPECT_FALSE(FileExists(settings_.outputFile));

  Dc* memory = CreateCompatibleDc(nullptr);
  EXPECT_FALSE(IsPrinterDc(memory));
  // For a context that is no printer, the query answers 0 and the document calls fail.
  EXPECT_EQ(PrinterDeviceCaps(memory, kHorzRes), 0);
  EXPECT_LE(StartDoc(memory, DocInfo{}), 0);
  DeleteDc(memory);

  PrinterSettings missing;
  missing.printerName = "No Such Printer 4711";
  EXPECT_EQ(CreatePrinterDc(missing), nullptr);
}

TEST_F(PrintingTest, PrintDialogByScript) {
  std::vector<std::string> failures;
  test::EnableResponder(2000, [&](const std::string& f) { failures.push_back(f); });
  ScriptedAnswer toFile;
  toFile.result = 1;
  toFile.fields = {{"outputFile", settings_.outputFile}, {"copies", "2"}};
  // Two answers wait for the same kind of dialog and are used in order: the first PrintDlg call
  // gets the output file and copies, the second gets the cancelling result.
  test::Answer("print", toFile);
  test::Answer("print", 2);

  PrintDialogRecord record;
  record.flags = kPdReturnDc | kPdNoPageNums | kPdNoSelection;
  record.settings = settings_;
  // Emptied so that the path found afterwards can only have come from the scripted answer.
  record.settings.outputFile.clear();
  ASSERT_TRUE(PrintDlg(record));
  EXPECT_EQ(record.settings.outputFile, settings_.outputFile);
  EXPECT_EQ(record.copies, 2);
  // This flag was not passed in; the dialog sets it because an output file was chosen.
  EXPECT_TRUE(record.flags & kPdPrintToFile);
  ASSERT_NE(record.dc, nullptr);
  EXPECT_EQ(PrinterDeviceCaps(record.dc, kHorzRes), 400);
  // The context asked for with kPdReturnDc is the caller's to delete.
  DeletePrinterDc(record.dc);

  PrintDialogRecord cancelled;
  cancelled.flags = kPdReturnDc;
  EXPECT_FALSE(PrintDlg(cancelled));
  EXPECT_EQ(cancelled.dc, nullptr);

  std::vector<ScriptedRequest> requests = test::Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, "print");
  // The request holds the flags as the caller passed them, without the print-to-file flag added
  // later.
  EXPECT_EQ(requests[0].flags, kPdReturnDc | kPdNoPageNums | kPdNoSelection);
  test::DisableResponder();
  EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace plat
