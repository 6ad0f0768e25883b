/*
 * Runs the OCR calls on generated pictures, from finding characters to reading text with a taught
 * library. An image first gets an OCR structure; parsing then yields character boxes within the
 * region of interest, and the calculations compare the characters with a library, from which the
 * results string is made. The calculations are also started without a separate parse. Libraries
 * are built from single character images, saved as an index with numbered bitmaps and loaded
 * again. Pictures come from two helpers, one for plain grey and one for dark bars, or from drawn
 * text.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../nxr_test_support.h"

namespace {

namespace fs = std::filesystem;

class Ocr : public nxrtest::Library {
 protected:
  // remove_all does not fail on a folder that does not exist, which matters because only
  // LibraryFilesRoundTrip creates it.
  void TearDown() override { fs::remove_all(dir); }
  nxrtest::Image Filled(int w, int h, unsigned char grey) {
    nxrtest::Image image = nxrtest::MakeImage(w, h);
    EXPECT_EQ(NXR_SetImageColor(image.get(), RgbColor{grey, grey, grey}), 0);
    return image;
  }
  // Dark bars (ink) on a light ground, each `width` wide, gaps of 4.
  nxrtest::Image Bars(int w, int h, int first, int count, int width) {
    // Bar k starts at column first + k * (width + 4) and covers the 13 rows from h / 2 - 6 to h /
    // 2 + 6; for h = 30 these are rows 9 to 21. Columns are cut off at the right edge but rows are
    // not, so h must be at least 13.
    nxrtest::Image image = Filled(w, h, 220);
    std::vector<unsigned char> rgb = nxrtest::Pixels(image.get());
    for (int k = 0; k < count; ++k)
      for (int y = h / 2 - 6; y <= h / 2 + 6; ++y)
        for (int x = first + k * (width + 4); x < first + k * (width + 4) + width && x < w; ++x)
          for (int c = 0; c < 3; ++c) rgb[3 * (static_cast<std::size_t>(y) * w + x) + c] = 30;
    EXPECT_EQ(NXR_SetImageData(image.get(), rgb.data(), w, h), 0);
    return image;
  }
  fs::path dir = fs::temp_directory_path() / ("ocr_test_" + std::to_string(getpid()));
};

TEST_F(Ocr, UniformGreyCannotBeParsedAutomatically) {
  nxrtest::Image image = Filled(40, 20, 128);
  ASSERT_EQ(NXR_OCRCreateStructure(image.get()), 0);
  int status = -1;
  // The presence query of the NGC pattern matching also answers for the OCR structure: 1 after its
  // creation, 0 after its destruction.
  EXPECT_EQ(NXR_PatternMatchingNGCIsStructurePresent(image.get(), &status), 1);
  EXPECT_EQ(NXR_OCRParse(image.get()), NXR_OCR_PARSING_ERROR);
  // Rows 0 to 4 are only five high. The grey is still uniform, so the different error shows that
  // the height is checked before the parsing can fail.
  ROI flat{0, 4, 39, 0};
  ASSERT_EQ(NXR_OCRSetROI(image.get(), &flat), 0);
  EXPECT_EQ(NXR_OCRParse(image.get()), NXR_OCR_ROI_TOO_LOW);
  ASSERT_EQ(NXR_OCRDestroyStructure(image.get()), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCIsStructurePresent(image.get(), &status), 0);
}

TEST_F(Ocr, ParsesBarsAndDropsTheOneTouchingTheRightColumn) {
  nxrtest::Image image = Bars(60, 30, 4, 4, 6);  // bars at 4, 14, 24, 34
  ASSERT_EQ(NXR_OCRCreateStructure(image.get()), 0);
  ASSERT_EQ(NXR_OCRParse(image.get()), 0);
  int status = -1;
  ASSERT_EQ(NXR_OCRGetNumChars(image.get(), &status), 4);
  int known = -1, number = 0;
  // Characters are numbered from 0, left to right: number 1 is the second bar, columns 14 to 19.
  // It is reported as unknown because no library has been compared yet.
  const ROI r = NXR_OCRGetCharRect(image.get(), 1, &known, &number, &status);
  EXPECT_EQ(r.left, 14);
  EXPECT_EQ(r.right, 19);
  EXPECT_EQ(r.bottom, 9);
  EXPECT_EQ(r.top, 21);
  EXPECT_EQ(known, 0);
  // Column 37 cuts through the last bar, which covers columns 34 to 39, so three of the four
  // remain.
  ROI cut{0, 29, 37, 0};  // the last bar reaches the ROI's right column
  ASSERT_EQ(NXR_OCRSetROI(image.get(), &cut), 0);
  ASSERT_EQ(NXR_OCRParse(image.get()), 0);
  EXPECT_EQ(NXR_OCRGetNumChars(image.get(), &status), 3);
}

TEST_F(Ocr, UnknownCharactersAndTheResultsString) {
  nxrtest::Image image = Bars(60, 30, 4, 3, 6);
  ASSERT_EQ(NXR_OCRCreateStructure(image.get()), 0);
  int status = -1;
  OCRCharacterLibrary* library = NXR_OCRCreateNewCharacterLibrary(&status);
  nxrtest::Image bar = Bars(8, 15, 1, 1, 6);
  // The library is empty, so no character can match and each one becomes a question mark in the
  // results string.
  ASSERT_EQ(NXR_OCRCarryOutCalculations(image.get(), library), 0);
  EXPECT_EQ(NXR_OCRGetNumUnknownChars(image.get(), &status), 3);
  char text[8];
  ASSERT_EQ(NXR_OCRGetResultsString(text, sizeof text, image.get(), library), 0);
  EXPECT_STREQ(text, "???");
  // The size counts the terminating zero: 3 leaves room for two characters.
  ASSERT_EQ(NXR_OCRGetResultsString(text, 3, image.get(), library), 0);
  EXPECT_STREQ(text, "??");  // cut at the buffer's size
  // Unknown characters are counted from 1 but positions from 0, so the second unknown one is at
  // position 1. Asking for a fourth of three gives -1 and status 15.
  EXPECT_EQ(NXR_OCRGetUnknownCharPos(image.get(), 2, &status), 1);
  EXPECT_EQ(NXR_OCRGetUnknownCharPos(image.get(), 4, &status), -1);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_OCRDestroyCharacterLibrary(library), 0);
}

TEST_F(Ocr, LibraryFilesRoundTrip) {
  int status = -1;
  OCRCharacterLibrary* library = NXR_OCRCreateNewCharacterLibrary(&status);
  nxrtest::Image a = Filled(6, 9, 10), b = Filled(7, 9, 20), seven = Filled(5, 9, 30);
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 0, a.get(), &status), -1);
  EXPECT_EQ(status, NXR_OCR_ZERO_CHARACTER);
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 'A', a.get(), &status), 0);
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 'B', b.get(), &status), 1);
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, '7', seven.get(), &status), 2);
  fs::create_directories(dir);
  const std::string name = (dir / "Lib").string();
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(library, name.c_str()), 0);
  std::ifstream index(name + ".OCL", std::ios::binary);
  std::stringstream text;
  text << index.rdbuf();
  EXPECT_EQ(text.str(), "3\r\n0\r\nA\r\n1\r\nB\r\n2\r\n7\r\n");
  for (const char* f : {"0.bmp", "1.bmp", "2.bmp"}) EXPECT_TRUE(fs::exists(dir / "Lib" / f)) << f;

  OCRCharacterLibrary* loaded = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(NXR_OCRGetNumCharactersInCharacterLibrary(loaded, &status), 3);
  EXPECT_EQ(NXR_OCRGetCharacterFromCharacterLibrary(loaded, 1, &status), 'B');
  nxrtest::Image back(NXR_OCRGetCharacterImageFromCharacterLibrary(loaded, 1, &status));
  EXPECT_EQ(nxrtest::Pixels(back.get()), nxrtest::Pixels(b.get()));

  // After a removal new numbers never repeat one still in use.
  ASSERT_EQ(NXR_OCRRemoveCharacterFromCharacterLibrary(library, 0), 0);
  // Numbers 1 and 2 are in use and 0 has just been freed; the new record still gets 3, one above
  // the greatest, not the gap.
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 'C', a.get(), &status), 3);

  // The index still lists record 1, so one missing bitmap makes the whole load fail; no shorter
  // library is returned.
  fs::remove(dir / "Lib" / "1.bmp");
  EXPECT_EQ(NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status), nullptr);
  EXPECT_EQ(status, 30);
  {
    std::ofstream big(name + ".OCL", std::ios::binary);
    // A count with no records behind it: the count itself is refused, with a different status from
    // that for a missing bitmap.
    big << "10001\r\n";
  }
  EXPECT_EQ(NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status), nullptr);
  EXPECT_EQ(status, NXR_FILE_NOT_SUPPORTED);
  NXR_OCRDestroyCharacterLibrary(library);
  NXR_OCRDestroyCharacterLibrary(loaded);
}

TEST_F(Ocr, ReadsTextRenderedInTheTaughtFont) {
  DrawingFont font{};
  font.font.height = -22;
  font.font.weight = 700;
  std::snprintf(font.font.faceName, sizeof font.font.faceName, "%s", "Arial");
  font.textColor = RgbColor{0, 0, 0};
  auto render = [&](int x, const char* text) {
    nxrtest::Image image = Filled(220, 40, 255);
    EXPECT_EQ(NXR_DrawingSetFont(image.get(), &font), 0);
    EXPECT_EQ(NXR_DrawText(image.get(), NXR_POINT_2Di{x, 31}, text), 0);
    return image;
  };
  nxrtest::Image teach = render(10, "ABC7");
  ASSERT_EQ(NXR_OCRCreateStructure(teach.get()), 0);
  ASSERT_EQ(NXR_OCRParse(teach.get()), 0);
  int status = -1;
  ASSERT_EQ(NXR_OCRGetNumChars(teach.get(), &status), 4);
  OCRCharacterLibrary* library = NXR_OCRCreateNewCharacterLibrary(&status);
  const char codes[] = "ABC7";
  // Pairs the k-th parsed character with the k-th letter, which relies on the parser returning
  // characters from left to right. Expecting k as the new number also checks that numbering starts
  // at 0.
  for (int k = 0; k < 4; ++k) {
    nxrtest::Image c(NXR_OCRGetCharImage(teach.get(), k, nullptr, nullptr, &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, codes[k], c.get(), &status), k);
  }
  // The same glyphs in another order and 47 columns further right, so neither sequence nor
  // position can produce the match.
  nxrtest::Image read = render(57, "7CAB");
  ASSERT_EQ(NXR_OCRCreateStructure(read.get()), 0);
  ASSERT_EQ(NXR_OCRCarryOutCalculations(read.get(), library), 0);
  char text[16];
  ASSERT_EQ(NXR_OCRGetResultsString(text, sizeof text, read.get(), library), 0);
  EXPECT_STREQ(text, "7CAB");
  NXR_OCRDestroyCharacterLibrary(library);
}

}  // namespace
