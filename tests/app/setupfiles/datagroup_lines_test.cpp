// The setup file's data-group block, written from and read back into the
// program's data groups through the line table on this segment alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/datagroups/fixture.h"
#include "setupfiles/line_table.h"

namespace app::test {
namespace {

// Each element gets its own CR LF, the last one too, so an empty string at the end of the list
// becomes the block's closing empty line.
std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The argument is rounded to float before it widens, so 2.80f arrives as about 2.79999995. The
// nonzero bounds in kRun lie halfway between two-decimal versions, so this rounding cannot move a
// version across one of them.
double FileVersion(float version) { return version; }

// One group's run as this version writes it, each line with the version
// above which files hold it (older runs ending early folded in), what the
// group holds when the line is absent (null: no line is written back), and
// for the workbook and sheet the number older files hold instead.
struct RunLine {
  double from;
  const char* text;
  // The two reason strings have null here because a file without them reads back with a reason
  // count of 0, and no string lines follow that count.
  const char* absent;
  // Up to and including this version the file holds `number` in place of `text`: at 3.14 the
  // workbook line is "3" and comes back as Book3, at 3.15 it is "Results".
  double numberUpTo = 0;
  const char* number = nullptr;
  const char* numberReadsAs = nullptr;
};
// Row order is line order, not version order. Apart from the empty line at 9.115, a text differs
// from its absent value where it has one, so a line that was skipped or read into the wrong place
// shows up.
const RunLine kRun[] = {
    {0, "Gauge A ", nullptr},  // the name keeps its trailing blank
    {0, "50", nullptr},
    {0, "1", nullptr},
    {2.875, "1", "0"},
    {2.875, "Results", "Book1", 3.145, "3", "Book3"},
    {2.875, "Données", "Sheet1", 10.425, "4", "Sheet4"},
    {2.875, "3", "1"},
    {2.875, "4", "1"},
    {10.775, "/data/out.xlsx", ""},
    {8.065, "1", "0"},
    {10.995, "1", "0"},
    {10.995, "3", "2"},
    {10.995, "1", "0"},
    {10.055, "1", "0"},
    {10.215, "1", "0"},
    {2.875, "1", "0"},
    {3.315, "1", "0"},
    {7.195, "1", "0"},
    {8.715, "0", "1"},
    {7.915, "1", "0"},
    {9.115, "1", "0"},
    {9.115, "", ""},
    {9.135, "2", "0"},  // kReasonCountLine
    {9.135, "100% ok", nullptr},
    {9.135, "scrap", nullptr},
    {8.045, "1", "0"},
    {8.045, "3", "1"},
    {8.045, "P1", ""},
    {8.045, "1", "0"},
    {8.065, "1", "0"},
    {13.505, "0", "1"},
    {14.625, "1", "0"},
    {14.625, "1", "0"},
    {14.625, "1", "0"},
    {14.625, "1", "0"},
};

// Zero-based index of the reason count in kRun, and so also the number of run lines before it. A
// row added above that one must raise this by one.
constexpr size_t kReasonCountLine = 22;

class DataGroupLines : public DataGroupsTest {
 protected:
  static std::string Write() {
    SetupWriter out;
    SetupFile_WriteLines(SetupLines_DataGroups(), out);
    return out.Bytes();
  }
  static SetupReadResult Read(const std::string& bytes, double version) {
    SetupReader in(bytes, SetupReadContext{version, nullptr, "test.set"});
    return SetupFile_ReadLines(SetupLines_DataGroups(), in);
  }

  // The group whose run kRun lists.
  void MakeGaugeA() {
    DataGroup& g = G(Make(kKindNumerical, 50, "Gauge A "));
    g.autoDde = 1;
    g.ddeWorkbook = u"Results";
    g.ddeSheet = u"Données";
    g.ddeBaseRow = 3;
    g.ddeColumn = 4;
    g.ddeExcelFile = u"/data/out.xlsx";
    g.ddeResetRowOnClear = 1;
    g.ddeSyncRows = 1;
    g.ddeSyncGroup = 3;
    g.ddeRowCarryover = 1;
    g.includeLabels = 1;
    g.includeNominals = 1;
    g.collectImages = 1;
    g.statisticsOn = 1;
    g.mapViewEnabled = 1;
    // Set to 0 because its default is 1; a 1 would not show whether the line was read. The same
    // holds for imageFromDisplay below.
    g.graphShowsLimits = 0;
    g.reversalEnabled = 1;
    g.reasonStringsOn = 1;
    // The percent sign would come out altered if the text were ever used as a printf format.
    g.reasonStringList = {"100% ok", "scrap"};
    g.comOutput = 1;
    g.comPort = 3;
    g.comPrefix = "P1";
    g.comCrLf = 1;
    g.comTrailingComma = 1;
    g.imageFromDisplay = 0;
    g.keepToolboxButton = g.keepIllumination = g.keepCoordinateSystem = g.keepOverlay = 1;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& g : table->groups) names.push_back(g->name);
    return names;
  }
};

TEST_F(DataGroupLines, WritesTheCountEachGroupsRunInOrderAndAnEmptyLine) {
  MakeGaugeA();
  std::vector<std::string> lines = {"DataPack - Number of data groups:  1"};
  for (const RunLine& line : kRun) lines.push_back(line.text);
  lines.push_back("");
  EXPECT_EQ(Write(), Join(lines));
}

TEST_F(DataGroupLines, ReadingBringsBackTheGroupsThenTheirCarriedOverRows) {
  MakeGaugeA();
  G(Make(kKindStrings, 10, "second")).ddeSyncGroup = 1;
  const std::string written = Write();

  // A different group is put in place of the written ones, so the count of 2 below shows that
  // reading replaces the table and does not append to it.
  DataPack_RemoveAllDataGroups(table);
  Make(kKindPassFail, 5, "other");
  ASSERT_EQ(Read(written, FileVersion(17.06f)), kSetupReadEnd);
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(G(0).name, "Gauge A ");
  EXPECT_EQ(G(0).reasonStringList, (std::vector<std::string>{"100% ok", "scrap"}));
  EXPECT_EQ(G(1).kind, kKindStrings);
  EXPECT_EQ(Write(), written);

  // The carry-over file of the Setups folder, read after the groups are
  // made, moves group 1 on to its later row.
  G(0).ddeCurrentRow = 42;
  // `written` was taken before the row became 42, so its bytes cannot supply that value in the
  // read that follows; the carry-over file has to.
  DataPack_WriteCarryoverFile();
  ASSERT_EQ(Read(written, FileVersion(17.06f)), kSetupReadEnd);
  EXPECT_EQ(G(0).ddeCurrentRow, 42);
}

TEST_F(DataGroupLines, OlderFilesHoldTheLinesOfTheirVersionAndTheRestTakesItsDefaults) {
  // Holds each nonzero `from` and `numberUpTo` of kRun; a new bound there needs an entry here to
  // be tried on both sides.
  const double bounds[] = {2.875, 3.145, 3.315, 7.195, 7.915, 8.045, 8.065, 8.715, 9.115,
                           9.135, 10.055, 10.215, 10.425, 10.775, 10.995, 13.505, 14.625};
  for (const double bound : bounds) {
    // For 2.875 this gives 2.87 and 2.88, the versions on either side of the bound.
    for (const double version : {FileVersion(static_cast<float>(bound - 0.005)), FileVersion(static_cast<float>(bound + 0.005))}) {
      SCOPED_TRACE(version);
      std::vector<std::string> file = {"DataPack - Number of data groups:  1"};
      std::vector<std::string> back = file;
      for (const RunLine& line : kRun) {
        if (version > line.from) {
          const bool asNumber = line.number && version <= line.numberUpTo;
          file.push_back(asNumber ? line.number : line.text);
          back.push_back(asNumber ? line.numberReadsAs : line.text);
        } else if (line.absent) {
          back.push_back(line.absent);
        }
      }
      file.push_back("");
      back.push_back("");
      DataPack_RemoveAllDataGroups(table);
      ASSERT_EQ(Read(Join(file), version), kSetupReadEnd);
      EXPECT_EQ(Write(), Join(back));
    }
  }
}

TEST_F(DataGroupLines, AFileOf280GivesEachGroupTheDefaultsOfEverythingElse) {
  // A group in a file this old takes three lines: name, maximum number of values, kind.
  const std::string file = Join({"DataPack - Number of data groups:  2", "first", "10", "0", "second", "20", "2", ""});
  ASSERT_EQ(Read(file, FileVersion(2.80f)), kSetupReadEnd);
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(G(0).kind, kKindPassFail);
  EXPECT_EQ(G(1).maximumValues, 20);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(G(i).ddeWorkbook, u"Book1");
    EXPECT_EQ(G(i).ddeSheet, u"Sheet1");
    EXPECT_EQ(G(i).ddeBaseRow, 1);
    EXPECT_EQ(G(i).ddeColumn, 1);
    EXPECT_EQ(G(i).comPort, 1);
    EXPECT_EQ(G(i).graphShowsLimits, 1);
    EXPECT_EQ(G(i).imageFromDisplay, 1);
    EXPECT_EQ(G(i).statisticsOn, 0);
  }
  // The first group follows the second's rows, every other the first's.
  EXPECT_EQ(G(0).ddeSyncGroup, 2);
  // Sync groups are numbered from 1 while G takes indexes from 0, so this value points at G(0).
  EXPECT_EQ(G(1).ddeSyncGroup, 1);
}

TEST_F(DataGroupLines, ACountOfZeroOrLessRemovesEveryGroup) {
  for (const char* count : {"0", "-3"}) {
    SCOPED_TRACE(count);
    Make(kKindNumerical, 5, "a");
    Make(kKindNumerical, 5, "b");
    ASSERT_EQ(Read(Join({std::string("DataPack - Number of data groups:  ") + count, ""}), FileVersion(17.06f)),
              kSetupReadEnd);
    EXPECT_EQ(table->count(), 0);
  }
}

TEST_F(DataGroupLines, ABlockCutShortLeavesTheGroupsAsTheyWere) {
  MakeGaugeA();
  const std::string written = Write();
  // Each line ends in one LF, so this is 37 here: the count line, the 35 lines of kRun and the
  // empty line.
  const size_t lineCount = std::count(written.begin(), written.end(), '\n');
  DataPack_RemoveAllDataGroups(table);
  Make(kKindPassFail, 5, "kept");
  // Cut after the count, inside the run, before the reason strings' end;
  // cut before the closing empty line, the groups are already applied.
  struct Case {
    // Lines kept from the start, the count line included: 12 keeps eleven run lines, and 25 ends
    // after the first of the two reason strings.
    size_t lines;
    std::vector<std::string> names;
  } cases[] = {{1, {"kept"}}, {12, {"kept"}}, {25, {"kept"}}, {lineCount - 1, {"Gauge A "}}};
  // The case that drops just the empty line has to stay last: it replaces "kept", which the
  // earlier cases expect to find.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    size_t end = 0;
    // Each round moves `end` just past the next LF, so it finishes as the byte length of the first
    // `lines` lines.
    for (size_t i = 0; i < c.lines; ++i) end = written.find('\n', end) + 1;
    EXPECT_EQ(Read(written.substr(0, end), FileVersion(17.06f)), kSetupReadMissing);
    EXPECT_EQ(Names(), c.names);
  }
}

TEST_F(DataGroupLines, CountsBeyondTheFileEndAtItsLastLine) {
  Make(kKindPassFail, 5, "kept");
  // The count is the largest 32-bit int while a single group follows, so reading has to stop at
  // the missing line. The reason count below gets the same treatment.
  const std::string manyGroups = Join({"DataPack - Number of data groups:  2147483647", "g", "1", "1"});
  EXPECT_EQ(Read(manyGroups, FileVersion(2.80f)), kSetupReadMissing);
  std::vector<std::string> manyReasons = {"DataPack - Number of data groups:  1"};
  for (size_t i = 0; i < kReasonCountLine; ++i) manyReasons.push_back(kRun[i].text);
  manyReasons.push_back("2147483647");
  manyReasons.insert(manyReasons.end(), {"a", "b"});
  EXPECT_EQ(Read(Join(manyReasons), FileVersion(17.06f)), kSetupReadMissing);
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST_F(DataGroupLines, ReasonStringsAndThePrefixAreCutToTheirEntryAndTrimmed) {
  MakeGaugeA();
  std::string written = Write();
  const std::string longReason(100, 'r');
  // The entry becomes 102 characters long, two blanks and 100 letters; its first 79 hold both
  // blanks and 77 letters.
  written.replace(written.find("scrap"), 5, "  " + longReason);
  // Searching with both line ends matches P1 as a whole line, and + 2 steps over the first CR LF.
  // The position is looked up after the reason string has grown, since that shifted it.
  written.replace(written.find("\r\nP1\r\n") + 2, 2, "   P1   ");
  ASSERT_EQ(Read(written, FileVersion(17.06f)), kSetupReadEnd);
  ASSERT_EQ(G(0).reasonStringList.size(), 2u);
  // 79 characters are taken, then the leading blanks go.
  EXPECT_EQ(G(0).reasonStringList[1], std::string(77, 'r'));
  EXPECT_EQ(G(0).comPrefix, "P1");
}

}  // namespace
}  // namespace app::test
