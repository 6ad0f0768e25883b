// The ".SEQ" text: what is written reads back, and a cut, hostile or
// malformed file is refused with the line that stopped the reading.
#include <gtest/gtest.h>

#include <string>

#include "toolwindows/focus_sequence_file.h"

namespace app {
namespace {

TEST(FocusSequenceFile, WrittenTextReadsBack) {
  SequenceFile file;
  file.settings = {1, 0.25f, 3};
  // One relative and one absolute path, the latter with a blank in it: both must come back as
  // written. The second position needs ten decimals, so a writer that rounds to fewer fails here.
  file.images = {{"a.BMP", 0.0}, {"/abs/b c.bmp", 0.0012345678}};
  const std::string text = FocusSequence_Text(file);
  // The line end is part of the search, so the position must close its line with CR LF and no
  // further digits.
  EXPECT_NE(text.find("0.0012345678\r\n"), std::string::npos) << text;
  plat::Result<SequenceFile> back = FocusSequence_Parse(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->settings.axis, 1);
  EXPECT_FLOAT_EQ(back->settings.sequenceInterval, 0.25f);
  EXPECT_EQ(back->settings.algorithm, 3);
  ASSERT_EQ(back->images.size(), 2u);
  EXPECT_EQ(back->images[1].path, "/abs/b c.bmp");
  EXPECT_DOUBLE_EQ(back->images[1].position, 0.0012345678);
}

TEST(FocusSequenceFile, RefusesWhatItCannotTrust) {
  const std::string head = "Image Sequence\nAxis: 2\nSeq. Interval: 1.0\nAlgorithm: 1\n";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "line 1"},
      {"other file", "Startup settings\n", "line 1"},
      {"count above the lines present", head + "Images: 3\na.bmp\n0.0\nb.bmp\n0.0\n", "line 10"},
      {"count above the image limit", head + "Images: 1001\n", "line 5"},
      {"negative count", head + "Images: -1\n", "line 5"},
      {"axis beyond the stage", "Image Sequence\nAxis: 20\nSeq. Interval: 1\nAlgorithm: 1\nImages: 0\n", "line 2"},
      {"unknown algorithm", "Image Sequence\nAxis: 2\nSeq. Interval: 1\nAlgorithm: 9\nImages: 0\n", "line 4"},
      {"position not a number", head + "Images: 1\na.bmp\nhigh\n", "line 7"},
      {"empty path", head + "Images: 1\n\n0.5\n", "line 6"},
      {"line over the limit", head + "Images: 1\n" + std::string(kSequenceLineLimit + 1, 'a') + "\n0\n", "too long"},
  };
  for (const Case& c : cases) {
    const plat::Result<SequenceFile> r = FocusSequence_Parse(c.text);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error().find("Error reading file"), std::string::npos) << c.name << ": " << r.error();
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
  }
}

TEST(FocusSequenceFile, ReadsAnyLineEndAndResolvesRelativePaths) {
  // A UTF-8 byte order mark comes first, then CR, CR LF and LF ends are mixed; CR LF must count as
  // one end, or an empty line would follow the axis.
  plat::Result<SequenceFile> r =
      FocusSequence_Parse("\xEF\xBB\xBFImage Sequence\rAxis: 0\r\nSeq. Interval: 2\nAlgorithm: 4\rImages: 1\ra.bmp\r-0.001\r");
  ASSERT_TRUE(r) << r.error();
  // Parsing leaves the path relative; joining it to the sequence file's folder is a separate call.
  EXPECT_EQ(r->images.at(0).path, "a.bmp");
  EXPECT_EQ(FocusSequence_ResolvePath("/seq/x.SEQ", "a.bmp"), "/seq/a.bmp");
  EXPECT_EQ(FocusSequence_ResolvePath("/seq/x.SEQ", "sub\\a.bmp"), "/seq/sub/a.bmp");
  EXPECT_EQ(FocusSequence_ResolvePath("/seq/x.SEQ", "/elsewhere/a.bmp"), "/elsewhere/a.bmp");
}

}  // namespace
}  // namespace app
