// Character library files: what a load refuses, codes a library cannot
// hold, numbers at the top of the range, and saves that change all or
// nothing, also when the saver is killed.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../nxr_test_support.h"
#include "tests/support/kill_loop.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n line ends, which the tests compare exactly. A file that cannot be
// opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole content. The temporary stream is closed at the end of the statement, so a
// load that follows reads all of it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class OcrLibraryFiles : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  nxrtest::Image Grey(int w, int h, unsigned char grey) {
    nxrtest::Image image = nxrtest::MakeImage(w, h);
    EXPECT_EQ(NXR_SetImageColor(image.get(), RgbColor{grey, grey, grey}), 0);
    return image;
  }
  // A library of the given codes, character k a grey of `shade` + k.
  OCRCharacterLibrary* Make(const std::string& codes, unsigned char shade) {
    // The caller destroys the library. Since each character has its own grey, Describe can tell
    // which bitmap ended up with which code: Make("AB", 40) reads back as "A40 B41 ".
    int status = -1;
    OCRCharacterLibrary* library = NXR_OCRCreateNewCharacterLibrary(&status);
    for (size_t k = 0; k < codes.size(); ++k) {
      nxrtest::Image c = Grey(8, 10, static_cast<unsigned char>(shade + k));
      EXPECT_GE(NXR_OCRAddCharacterToCharacterLibrary(library, codes[k], c.get(), &status), 0);
    }
    return library;
  }
  // Codes and the first pixel's grey of each record, as loaded.
  std::string Describe(OCRCharacterLibrary* library) {
    int status = -1;
    std::string out;
    const int n = NXR_OCRGetNumCharactersInCharacterLibrary(library, &status);
    for (int k = 0; k < n; ++k) {
      // The bitmaps are uniform, so the first byte stands for the whole picture.
      nxrtest::Image image(NXR_OCRGetCharacterImageFromCharacterLibrary(library, k, &status));
      out += NXR_OCRGetCharacterFromCharacterLibrary(library, k, &status);
      out += std::to_string(nxrtest::Pixels(image.get())[0]) + " ";
    }
    return out;
  }

  // Has to stay declared before name, whose initializer reads it; members are initialized in order
  // of declaration.
  fs::path dir = fs::temp_directory_path() / ("ocr_library_" + std::to_string(getpid()));
  std::string name = (dir / "Lib").string();
};

TEST_F(OcrLibraryFiles, LoadRefusesIndexFilesItCouldNotSaveAgain) {
  OCRCharacterLibrary* library = Make("AB", 40);
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(library, name.c_str()), 0);
  NXR_OCRDestroyCharacterLibrary(library);
  struct Case { const char* what; std::string index; };
  const Case cases[] = {
      {"two records of one number", "2\r\n0\r\nA\r\n0\r\nB\r\n"},
      {"an empty code line", "2\r\n0\r\n\r\n1\r\nB\r\n"},
      {"a negative number", "1\r\n-1\r\nA\r\n"},
      {"a number beyond an int", "1\r\n4294967296\r\nA\r\n"},
  };
  for (const Case& c : cases) {
    // Only the index is replaced. 0.bmp and 1.bmp stay on disk, so the first two cases cannot be
    // refused for want of a bitmap. 4294967296 is 2 to the 32nd: cut to 32 bits it would become 0,
    // a number whose bitmap exists.
    WriteText(name + ".OCL", c.index);
    int status = -1;
    EXPECT_EQ(NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status), nullptr) << c.what;
    EXPECT_EQ(status, NXR_FILE_READ_FAILED) << c.what;
  }
}

TEST_F(OcrLibraryFiles, LineEndsAreNoCharacterCodes) {
  OCRCharacterLibrary* library = Make("A", 40);
  nxrtest::Image c = Grey(8, 10, 50);
  for (char code : {'\n', '\r'}) {
    int status = -1;
    EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, code, c.get(), &status), -1);
    EXPECT_EQ(status, NXR_INVALID_PARAMETER);
  }
  EXPECT_EQ(NXR_OCRSetCharacterInCharacterLibrary(library, 0, '\n'), NXR_INVALID_PARAMETER);
  // 0x100 | '\r' is 0x10D. It differs from '\r' as an int but has the same low byte, so comparing
  // the whole int would let a line end through.
  EXPECT_EQ(NXR_OCRSetCharacterInCharacterLibrary(library, 0, 0x100 | '\r'), NXR_INVALID_PARAMETER);
  // A space is a valid code, and its index line must not be taken for an empty one; the reload
  // below checks that.
  EXPECT_EQ(NXR_OCRSetCharacterInCharacterLibrary(library, 0, ' '), 0);
  int status = -1;
  EXPECT_EQ(NXR_OCRGetNumCharactersInCharacterLibrary(library, &status), 1);
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(library, name.c_str()), 0);
  OCRCharacterLibrary* loaded = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Describe(loaded), " 40 ");
  NXR_OCRDestroyCharacterLibrary(library);
  NXR_OCRDestroyCharacterLibrary(loaded);
}

// A record numbered with the greatest int: the next number must not wrap
// into a negative file name or repeat a number in use.
TEST_F(OcrLibraryFiles, NumberAfterTheGreatestIntIsTheLowestFree) {
  OCRCharacterLibrary* library = Make("AB", 40);
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(library, name.c_str()), 0);
  NXR_OCRDestroyCharacterLibrary(library);
  // The bitmap of B is moved along with its number in the index, as a record's number is also its
  // file name.
  fs::rename(dir / "Lib" / "1.bmp", dir / "Lib" / "2147483647.bmp");
  WriteText(name + ".OCL", "2\r\n0\r\nA\r\n2147483647\r\nB\r\n");
  int status = -1;
  library = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
  ASSERT_TRUE(library) << status;
  nxrtest::Image c = Grey(8, 10, 60);
  // The result is the record's number, not its place in the list, which would be 2. Number 0 is
  // taken, so 1 and then 2 are the lowest free.
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 'C', c.get(), &status), 1);
  EXPECT_EQ(NXR_OCRAddCharacterToCharacterLibrary(library, 'D', c.get(), &status), 2);
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(library, name.c_str()), 0);
  // Records are saved in list order and keep their numbers; they are not sorted by number.
  EXPECT_EQ(ReadText(name + ".OCL"), "4\r\n0\r\nA\r\n2147483647\r\nB\r\n1\r\nC\r\n2\r\nD\r\n");
  OCRCharacterLibrary* loaded = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Describe(loaded), "A40 B41 C60 D60 ");
  NXR_OCRDestroyCharacterLibrary(library);
  NXR_OCRDestroyCharacterLibrary(loaded);
}

TEST_F(OcrLibraryFiles, FailedSaveLeavesTheOldLibraryWhole) {
  OCRCharacterLibrary* old = Make("ABC", 40);
  ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(old, name.c_str()), 0);
  const std::string oldIndex = ReadText(name + ".OCL");
  OCRCharacterLibrary* next = Make("VWXYZ", 90);
  // Case 1: a bitmap cannot be written. Case 2: a folder stands where the
  // last bitmap goes, which only its rename would meet.
  for (const char* blocker : {"3.bmp.tmp", "4.bmp"}) {
    // The entry inside keeps the blocking folder from being empty, so neither a plain remove nor a
    // rename can replace it. The new library has five characters, files 0 to 4, so both blockers
    // are met after other bitmaps have been handled.
    fs::create_directories(dir / "Lib" / blocker / "inside");
    EXPECT_NE(NXR_OCRSaveCharacterLibraryToFile(next, name.c_str()), 0) << blocker;
    // The blocker goes before the checks, or the folder 3.bmp.tmp would itself be found by the
    // search for left-over .tmp entries.
    fs::remove_all(dir / "Lib" / blocker);
    EXPECT_EQ(ReadText(name + ".OCL"), oldIndex) << blocker;
    int status = -1;
    OCRCharacterLibrary* loaded = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
    ASSERT_TRUE(loaded) << blocker;
    // The old library must be whole after the first blocker too, because the second round starts
    // from it without saving it again.
    EXPECT_EQ(Describe(loaded), "A40 B41 C42 ") << blocker;
    NXR_OCRDestroyCharacterLibrary(loaded);
    for (const auto& entry : fs::directory_iterator(dir / "Lib"))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  NXR_OCRDestroyCharacterLibrary(old);
  NXR_OCRDestroyCharacterLibrary(next);
}

TEST_F(OcrLibraryFiles, KilledSaveLeavesTheOldOrTheNewLibrary) {
  OCRCharacterLibrary* old = Make("ABC", 40);
  OCRCharacterLibrary* next = Make("VWXYZ", 90);
  qntest::KillLoop loop;
  // Starts from an empty folder with only the old library in it, so nothing left by one killed
  // save can affect the next.
  loop.reset = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(NXR_OCRSaveCharacterLibraryToFile(old, name.c_str()), 0);
  };
  loop.write = [&] { NXR_OCRSaveCharacterLibraryToFile(next, name.c_str()); };
  // A fatal assertion in here leaves only the lambda, not the test.
  loop.check = [&](int run) {
    int status = -1;
    OCRCharacterLibrary* loaded = NXR_OCRLoadCharacterLibraryFromFile(name.c_str(), &status);
    ASSERT_TRUE(loaded) << "kill " << run << ": status " << status;
    const std::string now = Describe(loaded);
    NXR_OCRDestroyCharacterLibrary(loaded);
    // A negative run number demands the new library. After a kill either library will do, but
    // never a mixture such as "V90 B41 C42 ".
    if (run < 0) {
      EXPECT_EQ(now, "V90 W91 X92 Y93 Z94 ");
    } else {
      EXPECT_TRUE(now == "A40 B41 C42 " || now == "V90 W91 X92 Y93 Z94 ") << "kill " << run << ": " << now;
    }
  };
  qntest::KillWhileWriting(loop, qntest::KillRuns(50));
  NXR_OCRDestroyCharacterLibrary(old);
  NXR_OCRDestroyCharacterLibrary(next);
}

}  // namespace
