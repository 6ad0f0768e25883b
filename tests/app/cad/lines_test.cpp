// The DXF reader's lines and numbers: lines read in blocks must be the lines
// of the whole text, however they fall on the blocks, and the quick path of
// number reading must give the correctly rounded double of the general
// conversion, to the bit.
#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cad/dxf_lines.h"

namespace app {
namespace {

// The lines of a whole text as the reader has always taken them: split at
// "\n", the byte-order mark dropped, ASCII lines cut to `room` bytes, then
// trailing blanks and line ends and leading blanks trimmed.
std::vector<std::string> PlainLines(std::string text, std::size_t room) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, std::min(end - at, room));
    at = end + 1;
    while (!line.empty() && std::strchr(" \t\r\n", line.back())) line.pop_back();
    line.erase(0, line.find_first_not_of(" \t") == std::string::npos ? line.size() : line.find_first_not_of(" \t"));
    out.push_back(line);
  }
  return out;
}

struct Source {
  std::FILE* file = std::tmpfile();
  explicit Source(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
  }
  ~Source() { std::fclose(file); }
};

std::vector<std::string> ReadAll(const std::string& text, int room = kDxfLineRoom, int* lineNumber = nullptr) {
  Source source(text);
  DxfLineSource lines(source.file, 1 << 30);
  std::vector<std::string> out;
  std::string_view line;
  while (lines.Read(&line, room)) out.emplace_back(line);
  EXPECT_EQ(lines.Error(), 0);
  if (lineNumber) *lineNumber = lines.LineNumber();
  return out;
}

TEST(DxfLines, BlockReadsGiveTheLinesOfTheWholeText) {
  const std::string block(64 * 1024, 'x');
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"plain groups", "  0\nSECTION\n  2\nENTITIES\n"},
      {"line ends of two bytes and blanks", " 10 \r\n\t1.5\t\r\n0\r\n"},
      {"byte-order mark", "\xEF\xBB\xBF" "0\nEOF\n"},
      {"no final line end", "0\nEOF"},
      {"empty lines", "\n\n0\n\n"},
      {"a line across the first block end", std::string(65530, '\n') + "123456789012\nNEXT\n"},
      {"a line as long as the buffer", block + "\nNEXT\n"},
      {"a line longer than the buffer", "A\n" + block + block + "tail\nNEXT\n"},
      {"a long line at the very end", "A\n" + block + "zz"},
  };
  for (const Case& c : cases) {
    int lineNumber = 0;
    const auto lines = ReadAll(c.text, kDxfLineRoom, &lineNumber);
    EXPECT_EQ(lines, PlainLines(c.text, kDxfLineRoom)) << c.name;
    // The failed read at the end is counted too.
    EXPECT_EQ(lineNumber, static_cast<int>(lines.size()) + 1) << c.name;
  }

  // Lines of every length around the buffer's size, in random order.
  std::mt19937 random(57);
  std::uniform_int_distribution<int> length(0, 70000), small(0, 12);
  std::string text;
  for (int i = 0; i < 400; ++i) {
    const int n = i % 8 == 0 ? length(random) : small(random);
    for (int k = 0; k < n; ++k) text += static_cast<char>(k % 7 == 0 ? ' ' : 'a' + (k + i) % 26);
    text += i % 5 == 0 ? "\r\n" : "\n";
  }
  EXPECT_EQ(ReadAll(text), PlainLines(text, kDxfLineRoom));
  EXPECT_EQ(ReadAll(text, kDxfChunkRoom), PlainLines(text, kDxfChunkRoom));
}

TEST(DxfLines, ALongLineIsCutBetweenCharactersToItsRoom) {
  // 300 two-byte characters: 254 of them fit.
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(ReadAll(accents + "\nNEXT\n"), (std::vector<std::string>{accents.substr(0, 508), "NEXT"}));
  // A character outside the basic plane takes two units and does not fit
  // into the last one.
  const std::string head(253, 'a');
  EXPECT_EQ(ReadAll(head + "\xF0\x9F\x98\x80" + "b\n"), std::vector<std::string>{head});
}

TEST(DxfLines, AFileLongerThanTheLimitIsAnError) {
  Source source("0\nSECTION\n0\nEOF\n");
  DxfLineSource lines(source.file, 10);
  std::string_view line;
  EXPECT_FALSE(lines.Read(&line));
  EXPECT_EQ(lines.Error(), EFBIG);
}

// What numbers read as without the quick path.
double PlainReal(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  if (line[i] == '+') ++i;
  double value = 0;
  const auto result = std::from_chars(line.data() + i, line.data() + line.size(), value);
  return result.ec != std::errc() || !std::isfinite(value) ? 0.0 : value;
}

void ExpectSameReal(const std::string& text) {
  const double got = DxfParseReal(text), want = PlainReal(text);
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << text << "\" gives " << got << ", not " << want;
}

TEST(DxfLines, NumbersAreTheCorrectlyRoundedDoubles) {
  for (const char* text : {"0", "-0", "-0.0", "+1.5", "1.", ".5", "-.5", "+-2", "-", ".", "", "  7.25", "1e+20",
                           "-1e-300", "1.5e", "12abc", "1.2.3", "inf", "nan", "1e999", "0.1", "0.3",
                           "123456789012345", "1234567890123456", "0.0000000000000000000001",
                           "0.00000000000000000000001", "999999999999999.9", "4.35", "2.675"})
    ExpectSameReal(text);

  // Random doubles written the ways drawings write them.
  std::mt19937_64 random(57);
  std::uniform_real_distribution<double> magnitude(-1e4, 1e4);
  std::uniform_int_distribution<int> places(0, 16);
  char buffer[64];
  for (int i = 0; i < 20000; ++i) {
    const double v = magnitude(random) * std::pow(10.0, places(random) - 8);
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    ExpectSameReal(std::string(buffer, shortest.ptr));
    std::snprintf(buffer, sizeof buffer, "%.*f", places(random), v);
    ExpectSameReal(buffer);
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    ExpectSameReal(buffer);
  }

  // Every line of the drawings an independent library wrote.
  int lines = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(QN_TEST_DATA_DIR) / "dxf")) {
    if (entry.path().extension() != ".dxf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    for (std::string line; std::getline(in, line); ++lines) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ExpectSameReal(line);
    }
  }
  EXPECT_GT(lines, 1000);
}

}  // namespace
}  // namespace app
