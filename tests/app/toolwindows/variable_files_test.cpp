// The variables files: what a written file holds, that it reads back whole,
// and what a damaged, foreign or newer file leaves behind and says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/folders.h"
#include "common/product.h"
#include "common/textconv.h"
#include "frame/startup.h"
#include "platform/files.h"
#include "platform/testdriver.h"
#include "variables/variables.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Fixture with an empty data folder and cleared variables for each test. The variables are global
// to the program, so without the clearing a test would see values from the one before. Variable
// numbers run from 1 to kVariableCount.
class VariableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnvarfiles_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // A message box that a test has not answered beforehand with t::Answer is reported as a
    // failure.
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    App_SetCarryover(0);
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
  }
  void TearDown() override {
    t::DisableResponder();
    fs::remove_all(root);
  }
  std::u16string Path(const char* name) const { return Utf8ToUtf16((root / name).string()); }
  // Writes the bytes as given. Binary mode keeps the CR LF ends, which the tests search for and
  // cut at.
  void Write(const char* name, const std::string& text) const {
    std::ofstream(root / name, std::ios::binary) << text;
  }
  std::string Read(const char* name) const {
    std::ifstream in(root / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Joins all dialogs since the responder was enabled as "caption: text" lines, so an empty result
  // means that none appeared.
  static std::string Boxes() {
    std::string all;
    for (const plat::ScriptedRequest& r : t::Requests()) all += r.caption + ": " + r.text + "\n";
    return all;
  }
  static float Value(int n) {
    float value = 0;
    int real = 0, digits = 0;
    NumericalVariables_Get(n, &value, &real, &digits);
    return value;
  }
  // Returns the real flag and the number of digits; (1, 2) is a real with two digits, (0, 0) the
  // kind a variable has when none was set.
  static std::pair<int, int> Kind(int n) {
    float value = 0;
    int real = 0, digits = 0;
    NumericalVariables_Get(n, &value, &real, &digits);
    return {real, digits};
  }

  fs::path root;
};

TEST_F(VariableFiles, ANumericalFileHoldsTheHeaderAndThreeListsAndReadsBackWhole) {
  // Variables 3 and 20 get a kind and variable 1 keeps the default, which covers the middle and
  // both ends of the lists. 2.5, -0.125 and 7 are exact in binary, so they can be compared without
  // a tolerance.
  Variables_SetNumericalKind(3, 1, 2);
  Variables_SetNumericalVariable(3, 2.5f);
  Variables_SetNumericalKind(20, 1, 13);
  Variables_SetNumericalVariable(20, -0.125f);
  Variables_SetNumericalVariable(1, 7.0f);
  ASSERT_EQ(Variables_WriteNumericalFile(nullptr, Path("n.txt")), 1);
  const std::string text = Read("n.txt");
  EXPECT_EQ(text.rfind(App_FileHeader("\r\n"), 0), 0u) << text;
  EXPECT_NE(text.find("\r\nNumerical Variable Types:  0 0 1 0 "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nNumerical Variable Significant Digits:  0 0 2 0 "), std::string::npos) << text;
  // Values are written with 13 decimals whatever the variable's kind: variable 3 has two digits
  // but is stored as 2.5000000000000.
  EXPECT_NE(text.find("\r\nNumerical Variable Values:  7.0000000000000 0.0000000000000 2.5000000000000 "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("-0.1250000000000 \r\n"), std::string::npos) << text;

  Variables_ClearAll(0);
  // Kinds are reset as well as values, so the kinds found after reading can only come from the
  // file.
  for (int n = 1; n <= kVariableCount; ++n) Variables_SetNumericalKind(n, 0, 0);
  ASSERT_EQ(Variables_ReadNumericalFile(nullptr, Path("n.txt")), 1) << Boxes();
  EXPECT_EQ(Value(1), 7.0f);
  EXPECT_EQ(Value(3), 2.5f);
  EXPECT_EQ(Kind(3), std::make_pair(1, 2));
  EXPECT_EQ(Value(20), -0.125f);
  EXPECT_EQ(Kind(20), std::make_pair(1, 13));
  EXPECT_EQ(Kind(1), std::make_pair(0, 0));
  EXPECT_EQ(Boxes(), "");
}

TEST_F(VariableFiles, AStringFileKeepsBlanksAndWritesLineEndsInsideATextAsBlanks) {
  Variables_SetStringVariable(1, "  leading and trailing  ");
  // CR and LF each become one blank, which is why two blanks are expected between the words. A
  // line end kept as it is would split the text and push all later variables down by one.
  Variables_SetStringVariable(2, "two\r\nlines");
  Variables_SetStringVariable(20, "Ma\xC3\x9F");
  ASSERT_EQ(Variables_WriteStringFile(nullptr, Path("s.txt")), 1);
  const std::string text = Read("s.txt");
  EXPECT_NE(text.find("String Variable Values: \r\n  leading and trailing  \r\ntwo  lines\r\n"), std::string::npos)
      << text;

  Variables_ClearAll(1);
  ASSERT_EQ(Variables_ReadStringFile(nullptr, Path("s.txt")), 1) << Boxes();
  EXPECT_EQ(StringVariables_Get(1), u"  leading and trailing  ");
  EXPECT_EQ(StringVariables_Get(2), u"two  lines");
  EXPECT_EQ(StringVariables_Get(3), u"");
  EXPECT_EQ(StringVariables_Get(20), u"Ma\u00DF");
}

// A values line of 12 numbers: the reader says so, and keeps what it read.
TEST_F(VariableFiles, AShortFileSaysErrorReadingFileAndKeepsWhatWasRead) {
  for (int n = 1; n <= kVariableCount; ++n) Variables_SetNumericalVariable(n, static_cast<float>(n));
  std::string text = Variables_NumericalFileText();
  const size_t values = text.find("Numerical Variable Values:");
  text = text.substr(0, values) + "Numerical Variable Values:  1 2 3 4 5 6 7 8 9 10 11 12 \r\n";
  Write("short.txt", text);
  // The value 99 marks what the reader did not touch: variable 12 must change to 12 and variable
  // 13 must still be 99.
  for (int n = 1; n <= kVariableCount; ++n) Variables_SetNumericalVariable(n, 99.0f);
  t::Answer("messagebox", 1);
  EXPECT_EQ(Variables_ReadNumericalFile(nullptr, Path("short.txt")), 0);
  EXPECT_EQ(Boxes(), "ERROR!: Error reading file " + (root / "short.txt").string() + "\n");
  EXPECT_EQ(Value(12), 12.0f);
  EXPECT_EQ(Value(13), 99.0f);

  // A string file that ends after its fifth text.
  std::string strings = Variables_StringFileText();
  size_t cut = strings.find("String Variable Values:");
  // Six line ends are passed: the one after the label and one for each of five texts. The + 2
  // steps over the CR LF itself, so the cut falls right after the fifth text.
  for (int line = 0; line < 6; ++line) cut = strings.find("\r\n", cut) + 2;
  Write("short_s.txt", strings.substr(0, cut));
  Variables_SetStringVariable(6, "kept");
  t::Answer("messagebox", 1);
  EXPECT_EQ(Variables_ReadStringFile(nullptr, Path("short_s.txt")), 0);
  EXPECT_EQ(StringVariables_Get(6), u"kept");
}

TEST_F(VariableFiles, ForeignNewerAndMissingFilesAreRefusedWithTheirOwnWords) {
  Variables_SetNumericalVariable(1, 5.0f);
  struct Case {
    const char* name;
    std::string text;
    std::string box;
  };
  std::string newer = Variables_NumericalFileText();
  // Only the first match, in the header, is changed. The number must be the version the program
  // writes at present: if it is not found, replace throws std::out_of_range.
  newer.replace(newer.find("17.06"), 5, "99.00");
  // The first file fails at the product line and the second at the version. The third has a valid
  // header but holds string variables, so it fails at the lists.
  const Case cases[] = {
      {"foreign.txt", "Some other file\r\n\r\nVersion 17.06(r)\r\n\r\n\r\n", "ERROR!: Error reading file "},
      {"newer.txt", newer, "ERROR!: The variables file cannot be read."},
      {"strings.txt", Variables_StringFileText(), "ERROR!: Error reading file "},
  };
  for (const Case& c : cases) {
    Write(c.name, c.text);
    t::Answer("messagebox", 1);
    EXPECT_EQ(Variables_ReadNumericalFile(nullptr, Path(c.name)), 0) << c.name;
    EXPECT_EQ(Value(1), 5.0f) << c.name << ": nothing is read before the header is accepted";
    EXPECT_EQ(Boxes().rfind(c.box, 0), 0u) << c.name << "\n" << Boxes();
    // Switching the responder off and on again empties the list of dialogs, so each case finds its
    // own box at the start of the text.
    t::DisableResponder();
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  t::Answer("messagebox", 1);
  EXPECT_EQ(Variables_ReadStringFile(nullptr, Path("missing.txt")), 0);
  EXPECT_EQ(Boxes(), "ERROR!: Cannot open file " + (root / "missing.txt").string() + "\n");

  // A writer reports its failure only through its result.
  EXPECT_EQ(Variables_WriteNumericalFile(nullptr, Path("no/such/folder.txt")), 0);
}

// A line past the limit is cut and the rest of it skipped: the lines after
// it keep their places.
TEST_F(VariableFiles, AnOverlongLineIsCutWithoutMovingTheLinesAfterIt) {
  Variables_SetStringVariable(1, std::string(3000, 'a'));
  Variables_SetStringVariable(2, "second");
  std::string text = Variables_StringFileText();
  // The label with its blank and CR LF is 26 characters long, so this is the start of the first
  // text.
  const size_t first = text.find("String Variable Values: \r\n") + 26;
  // The first line now begins with 5000 b's, followed by what was there before. Reading it back as
  // b's alone shows that the start of the line is kept and the rest dropped.
  text.insert(first, std::string(5000, 'b'));
  Write("long.txt", text);
  ASSERT_EQ(Variables_ReadStringFile(nullptr, Path("long.txt")), 1) << Boxes();
  EXPECT_EQ(StringVariables_Get(1), std::u16string(kStringVariableUnits, u'b'));
  EXPECT_EQ(StringVariables_Get(2), u"second");
}

}  // namespace
}  // namespace app
