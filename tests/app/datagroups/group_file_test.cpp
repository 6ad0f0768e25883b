// The data-group file: the report each kind of group writes, its failure,
// and reading files back: our own, older ones, other units, and bad ones.
#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

#include "calibration/calibration.h"
#include "datagroups/data_file.h"
#include "datagroups/group_file.h"
#include "datagroups/table_window.h"
#include "fixture.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "settings/units.h"

namespace app::test {
namespace {

using ::testing::ElementsAre;
using group_file::kHead;
using group_file::kRoiHead;
using group_file::kSecondHead;

// The files of the three example groups, without their "File saved:" line.
const std::vector<std::string> kNumerical = {
    "Quarnel(r) ZoZuza",
    "Version 17.06(r) 21/May./2025",
    "",
    "Data Group# 1",
    "Name: Widths",
    "Data Group Type: 1",
    "Include Labels: 0",
    "Include Nominals: 0",
    "",
    "Linear Units:  pixel",
    "Angular Units:  Degrees",
    "",
    "  No.        Measured           Lower            Upper            Pass /      ROI: Left        ROI: Right       ROI: Bottom      ROI: Top        Nominal:           Label:                                                                      Units Type:  ",
    "              value             limit            limit            Fail",
    "",
    "   1           1.500            1.000            2.000             Pass     1.0            6.0            2.0            8.0           1.500           1: Check width                                                                   Linear         ",
    "   2           2.250            1.000            2.000             Fail     0.0            0.0            0.0            0.0           1.500                                                                                            Angular        ",
    "   3           0.125            0.000            1.000           (Fail)     3.0            4.0            5.0            7.0           0.500           L                                                                                Area            operator ",
    "",
    "",
    "",
    "Numerical Statistics:",
    "",
    "Number of Measurements = 3",
    "Minimum = 0.125",
    "Maximum = 2.250",
    "Range (i.e. Max. - Min.) = 2.125",
    "Average = 1.292",
    "Median = 1.500",
    "Variance = 1.161",
    "Std.Dev. = 1.078",
    "",
    "Process Capability Statistics:",
    "",
    "Upper limit = 3.000",
    "Lower limit = 0.000",
    "Cp = 0.464",
    "CpK+ = 0.528",
    "CpK- = 0.400",
    "",
    "Pass/Fail Statistics:",
    "",
    "Num. Pass = 1",
    "Num. Fail = 2",
    "Pass rate (%) = 33.333",
    "Fail rate (%) = 66.667",
    "",
};
// Statistics are off for this group, so the report ends after the three blank lines. The first
// twelve lines are the header, which the test of too many values reuses.
const std::vector<std::string> kPassFail = {
    "Quarnel(r) ZoZuza",
    "Version 17.06(r) 21/May./2025",
    "",
    "Data Group# 2",
    "Name: Checks",
    "Data Group Type: 0",
    "Include Labels: 0",
    "Include Nominals: 0",
    "",
    "  No.          Pass /      ROI: Left        ROI: Right       ROI: Bottom      ROI: Top        Label: ",
    "               Fail",
    "",
    "   1            Pass     10.0           30.0           20.0           5.0            Step 2: Edge found                                                               ",
    "   2          (Pass)     0.0            0.0            0.0            0.0                                                                                              wrong part ",
    "",
    "",
    "",
};
// With one pass and one fail among two values, both rates are 50.000. A strings group states its
// number of measurements in the pass/fail block, as it has no numerical statistics.
const std::vector<std::string> kStrings = {
    "Quarnel(r) ZoZuza",
    "Version 17.06(r) 21/May./2025",
    "",
    "Data Group# 3",
    "Name: Codes",
    "Data Group Type: 2",
    "Include Labels: 0",
    "Include Nominals: 0",
    "",
    "  No.        Character                                            Pass /      ROI: Left        ROI: Right       ROI: Bottom      ROI: Top        Label: ",
    "              strings                                             Fail",
    "",
    "   1      ABC-123                                              Pass     0.0            0.0            0.0            0.0            lot                                                                              ",
    "   2      two words                                            Fail     0.0            0.0            0.0            0.0            Lot 7: read                                                                      ",
    "",
    "",
    "",
    "Pass/Fail Statistics:",
    "",
    "Number of Measurements = 2",
    "Num. Pass = 1",
    "Num. Fail = 1",
    "Pass rate (%) = 50.000",
    "Fail rate (%) = 50.000",
    "",
};

// Each line gets its CR LF, the last one too, and an empty list gives an empty file.
std::string FileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Units and calibration coefficients are set for the whole process, not per group, so this fixture
// sets them before each test and puts them back afterwards.
class GroupFileTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    // The coefficients are read before a test can change them, and TearDown restores this copy.
    savedCoefficients = Calibration_GetCoefficients();
    Units_InitAngleConstants();  // as start-up does
    Units_SetUnits(kUnitPixel, kAngleDegrees);
  }
  void TearDown() override {
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Calibration_SetCoefficients(savedCoefficients);
    DataGroupsTest::TearDown();
  }

  std::string Path(const std::string& name) const { return (root / name).string(); }
  // The region is given as left, top, right, bottom, while the report prints left, right, bottom,
  // top: {1, 8, 6, 2} appears as 1.0, 6.0, 2.0, 8.0. A failed assertion leaves only this helper,
  // not the test that called it.
  void Add(int index, float value, float nominal, float lower, float upper, int verdict, PixelRoi roi,
           const char* label, int unitType) {
    ASSERT_EQ(DataPack_AddNumericalValue(table, index, value, nominal, lower, upper, 3, verdict, nullptr, nullptr, roi,
                                         "", label, unitType),
              kDpOk);
  }
  void AddVerdict(int index, int verdict, PixelRoi roi, const char* label) {
    ASSERT_EQ(DataPack_AddPassFailValue(table, index, verdict, nullptr, nullptr, roi, "", label), kDpOk);
  }
  // The user's reversal of the newest value, with its reason.
  void Reverse(int index, const char* reason) {
    // The arrays are changed directly, so the statistics have to be recomputed at the end. The
    // newest value is found through NewestSlot, because in a wrapped ring it need not be in the
    // last slot. The verdict flips as 1 - flag, so a pass becomes a fail and a fail becomes a
    // pass.
    DataGroup& g = G(index);
    const size_t slot = static_cast<size_t>(g.NewestSlot());
    g.passFail[slot] = 1 - g.passFail[slot];
    g.reversed[slot] = 1;
    g.reasons[slot] = reason;
    DataPack_UpdateStatistics(table, index);
  }

  // Group 1: numerical, its ring wrapped, one value reversed, statistics
  // on; group 2: pass/fail only with reason strings, statistics off;
  // group 3: character strings, one with a blank.
  void MakeExampleGroups() {
    // Three slots receive four values, so the first one, labelled "overwritten", must not appear
    // in the report.
    const int widths = Make(kKindNumerical, 3, "Widths");
    Add(widths, 9.0f, 9.0f, 8.0f, 10.0f, 1, {}, "overwritten", 0);
    Add(widths, 1.5f, 1.5f, 1.0f, 2.0f, 1, {1, 8, 6, 2}, "1: Check width", 0);
    Add(widths, 2.25f, 1.5f, 1.0f, 2.0f, 0, {}, "", 1);
    Add(widths, 0.125f, 0.5f, 0.0f, 1.0f, 1, {3, 7, 4, 5}, "L", 2);
    // This turns the pass of 0.125 into the "(Fail)" of the report, which leaves one pass and two
    // fails, or 33.333 and 66.667 percent.
    Reverse(widths, "operator");
    // The capability figures rest on these limits, not on those of each value. The average is
    // 3.875 / 3 = 1.292 and the deviation 1.078, so Cp = 3 / (6 * 1.078) = 0.464, CpK+ = (3 -
    // 1.292) / (3 * 1.078) = 0.528 and CpK- = 1.292 / (3 * 1.078) = 0.400.
    DataPack_SetUserLimits(table, widths, 3.0f, 0.0f);
    const int checks = Make(kKindPassFail, 5, "Checks");
    G(checks).statisticsOn = 0;
    G(checks).reasonStringsOn = 1;
    AddVerdict(checks, 1, {10, 5, 30, 20}, "Step 2: Edge found");
    AddVerdict(checks, 0, {}, "");
    // The failed second verdict becomes a pass here, which the report shows in parentheses with
    // its reason at the end of the line.
    Reverse(checks, "wrong part");
    const int codes = Make(kKindStrings, 4, "Codes");
    AddString(codes, "ABC-123", 1, "lot");
    AddString(codes, "two words", 0, "Lot 7: read");
  }

  // Requests pile up during a test, so the result holds each message box since the responder was
  // last started, in order. Other requests, such as file dialogs, are left out.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.caption + ": " + r.text);
    return texts;
  }

  CalibrationCoefficients savedCoefficients{};
};

// Each example group is saved and compared line by line with its expected report. The closing time
// stamp changes from run to run, so it is matched by pattern and taken off before the comparison.
TEST_F(GroupFileTest, EachKindIsWrittenAsTheReportLaysItOut) {
  MakeExampleGroups();
  const std::vector<std::string>* expected[] = {&kNumerical, &kPassFail, &kStrings};
  const std::regex saved(R"(File saved: \d\d\\\d\d\\\d{4} \d\d:\d\d:\d\d\.\d{1,3})");
  for (int index = 0; index < 3; ++index) {
    const std::string path = Path("group" + std::to_string(index) + ".txt");
    ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, index), 1);
    EXPECT_EQ(G(index).unsavedData, 0);
    const std::string bytes = ReadAll(path);
    // Equal counts catch a line that ends in LF alone, which the split into lines below might
    // hide.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), std::count(bytes.begin(), bytes.end(), '\n'));
    std::vector<std::string> lines = plat::SplitTextLines(bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), saved)) << lines.back();
    lines.pop_back();
    const std::vector<std::string>& want = *expected[index];
    // The loop below uses one counter for both lists, so a difference in length has to end the
    // test here.
    ASSERT_EQ(lines.size(), want.size()) << "group " << index + 1;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "group " << index + 1 << ", line " << i + 1;
  }
  EXPECT_TRUE(Boxes().empty());
}

// The target folder does not exist, so the file cannot be opened. The failure takes one of two
// routes, depending on the run state, and in both cases the save returns 0.
TEST_F(GroupFileTest, AFileThatCannotBeWrittenIsReportedAndTheValuesStayUnsaved) {
  const int g = Make(kKindPassFail, 2, "g");
  AddVerdict(g, 1, {}, "");
  const std::string path = Path("no such folder/g.txt");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, g), 0);
  EXPECT_THAT(Boxes(), ElementsAre("ERROR!: Cannot open file " + path));
  EXPECT_EQ(G(g).unsavedData, 1);
  // While a program runs the failure is the step's error, not a box.
  Session_SetRunState(kRunRunning);
  EXPECT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, g), 0);
  EXPECT_THAT(StepErrors(), ElementsAre("Cannot open file " + path));
  // The count is still the one box from the first attempt, so the second failure went to the step
  // error hook alone.
  EXPECT_EQ(Boxes().size(), 1u);
}

// The target starts as a numerical group with 50 slots, whatever the source is, so name, kind and
// size must all come from the file. Values are compared by their order in the group and not by
// slot, since the source ring may have wrapped.
TEST_F(GroupFileTest, AWrittenGroupReadsBackIntoAnotherGroup) {
  MakeExampleGroups();
  for (int source = 0; source < 3; ++source) {
    const std::string path = Path("group" + std::to_string(source) + ".txt");
    ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, source), 1);
    const int target = Make(kKindNumerical, 50, "replaced");
    ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, target), 1) << path;
    const DataGroup& a = G(source);
    const DataGroup& b = G(target);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.kind, a.kind);
    ASSERT_EQ(b.count, a.count);
    EXPECT_EQ(b.maximumValues, a.count);  // as many slots as the file has values
    // Values read from a file count as unsaved in the group that receives them, although they
    // exist on disk.
    EXPECT_EQ(b.unsavedData, 1);
    bool anyReversed = false;
    int passes = 0;
    for (int i = 0; i < a.count; ++i) {
      const size_t sa = static_cast<size_t>(a.SlotOf(i)), sb = static_cast<size_t>(b.SlotOf(i));
      SCOPED_TRACE("group " + std::to_string(source + 1) + ", value " + std::to_string(i + 1));
      EXPECT_EQ(b.passFail[sb], a.passFail[sa]);
      EXPECT_EQ(b.reversed[sb], a.reversed[sa]);
      EXPECT_EQ(b.labels[sb], a.labels[sa]);
      EXPECT_EQ(b.reasons[sb], a.reasons[sa]);
      EXPECT_EQ(b.rois[sb], a.rois[sa]);
      if (a.kind == kKindNumerical) {
        // Exact comparison works because 1.5, 2.25 and 0.125 are exact in binary and need no more
        // than the three decimals that the report prints.
        EXPECT_EQ(b.values[sb], a.values[sa]);
        EXPECT_EQ(b.lowerLimits[sb], a.lowerLimits[sa]);
        EXPECT_EQ(b.upperLimits[sb], a.upperLimits[sa]);
        EXPECT_EQ(b.nominals[sb], a.nominals[sa]);
        EXPECT_EQ(b.unitTypes[sb], a.unitTypes[sa]);
      }
      if (a.kind == kKindStrings) {
        EXPECT_EQ(b.strings[sb], a.strings[sa]);
      }
      anyReversed = anyReversed || a.reversed[sa] == 1;
      passes += a.passFail[sa];
    }
    // Reversal is switched on in the target just when the file holds a value in parentheses. The
    // example groups cover both cases: the first two have a reversed value and the third has none.
    EXPECT_EQ(b.reversalEnabled, anyReversed ? 1 : 0);
    EXPECT_EQ(b.numPass, passes);  // the statistics are on after reading
    // The limits 3 and 0 were set by MakeExampleGroups and travel in the statistics block of the
    // file. The average is computed again from the values read, so it is compared with a float
    // tolerance.
    if (a.kind == kKindNumerical) {
      EXPECT_EQ(b.userUpperLimit, 3.0f);
      EXPECT_EQ(b.userLowerLimit, 0.0f);
      EXPECT_FLOAT_EQ(b.average, a.average);
    }
  }
}

// A saved group opens into its table window painted once for the whole
// group, not once per value, scrolled to its newest values.
TEST_F(GroupFileTest, ASavedGroupOpensIntoItsTableWindowPaintedOnce) {
  constexpr int kValues = 2000;
  const int source = Make(kKindNumerical, kValues, "widths");
  // The values run from 1.000 to 2.999 in steps of 0.001, so each one survives the three decimals
  // of the report.
  for (int i = 0; i < kValues; ++i) AddNumber(source, 1.0f + 0.001f * static_cast<float>(i));
  const std::string path = Path("widths.txt");
  ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, source), 1);
  const int target = Make(kKindNumerical, 5, "replaced");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, target), kDpOk);
  // The counter keeps running across windows and tests, so only its growth during the read is
  // meaningful. A paint per value would add about 2000.
  const unsigned before = DataPack_TableRepaintsForTest();
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, target), 1);
  EXPECT_LE(DataPack_TableRepaintsForTest() - before, 3u);
  EXPECT_NE(DataPack_GetTableWindow(target), nullptr);
  const DataGroup& g = G(target);
  EXPECT_EQ(g.count, kValues);
  EXPECT_EQ(g.tableOpen, 1);
  // The table shows ten rows, so with 2000 values the top row is 1990 when the newest value is at
  // the bottom.
  EXPECT_EQ(g.tableTopRow, kValues - 10);
  EXPECT_FLOAT_EQ(g.average, G(source).average);
  DataPack_CloseTableWindow(table, target);
}

// The file is saved in millimetres and degrees and read in inches and radians. The reader has to
// convert each value by its own unit type: length, angle, area, or none.
TEST_F(GroupFileTest, NumericalValuesAreConvertedToTheUnitsTheyAreReadIn) {
  Units_SetUnits(kUnitMillimeter, kAngleDms);
  Calibration_SetCoefficients({0.0005f, 0.0005f});  // half a millimetre per pixel
  const int g = Make(kKindNumerical, 4, "mm");
  Add(g, 25.4f, 25.4f, 20.0f, 30.0f, 1, {10, 40, 20, 0}, "length", 0);
  Add(g, 645.16f, 645.16f, 600.0f, 700.0f, 1, {}, "area", 2);
  Add(g, 90.0f, 90.0f, 80.0f, 100.0f, 1, {}, "angle", 1);
  Add(g, 7.0f, 7.0f, 6.0f, 8.0f, 1, {}, "count", 3);
  const std::string path = Path("mm.txt");
  ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, g), 1);
  EXPECT_NE(ReadAll(path).find("Linear Units:  millimeter\r\nAngular Units:  Deg./Min./Sec.\r\n"), std::string::npos);

  // The units change between saving and reading, so the unit lines in the file no longer match the
  // current ones, and that difference is what calls for a conversion.
  Units_SetUnits(kUnitInch, kAngleRadians);
  const int target = Make(kKindPassFail, 1, "inch");
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, target), 1);
  const DataGroup& b = G(target);
  ASSERT_EQ(b.count, 4);
  // A length is divided by 25.4, and its limits with it. An area is divided by 25.4 * 25.4 =
  // 645.16, so both of these values come out as 1 inch or 1 square inch.
  EXPECT_NEAR(b.values[0], 1.0, 1e-5);                   // 25.4 mm
  EXPECT_NEAR(b.upperLimits[0], 30.0 / 25.4, 1e-5);
  EXPECT_NEAR(b.values[1], 1.0, 1e-5);                   // 645.16 square millimetres
  EXPECT_NEAR(b.values[2], 1.5707963, 1e-5);             // 90 degrees
  EXPECT_NEAR(b.nominals[2], 1.5707963, 1e-5);
  EXPECT_EQ(b.values[3], 7.0f);                          // no unit: as written
  // The region of interest comes back to the same pixels.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.rois[0][static_cast<size_t>(k)], G(g).rois[0][static_cast<size_t>(k)], 1e-7);
}

// A small numerical file of the current layout, one line per entry.
std::vector<std::string> NumericalFile() {
  // The sixteen lines are the fifteen header lines and the first value line, which therefore has
  // index 15. The cases of the bad-file test replace lines by these indexes, so a change to the
  // header of kNumerical moves them.
  std::vector<std::string> lines(kNumerical.begin(), kNumerical.begin() + 16);
  lines.insert(lines.end(), {"", "", "", "File saved: 12\\13\\2026 19:48:48.5"});
  return lines;
}

// Each case spoils one part of an otherwise good file. The read must return 0, show exactly one
// box with the matching message and leave the group untouched, so nothing may be stored before the
// whole file is accepted.
TEST_F(GroupFileTest, ABadFileIsRefusedWithItsErrorAndChangesNothing) {
  const std::string path = Path("bad.txt");
  // Replaces one line of the good file, counted from 0.
  auto with = [](size_t line, const std::string& text) {
    std::vector<std::string> lines = NumericalFile();
    lines[line] = text;
    return FileText(lines);
  };
  // Keeps only the given number of lines from the start: 8 stops inside the header, and 13 stops
  // after the first line of column headings.
  auto cut = [](size_t lines) {
    const std::vector<std::string> all = NumericalFile();
    return FileText({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(lines)});
  };
  const std::string unexpected = "Invalid data: the saved data group contains unexpected information. " + path;
  const std::string reading = "Error reading file " + path;
  // In this line the measured value ends at column 19, so replacing 15 characters from column 5
  // swaps the value and leaves the other columns in place. The replacement 1e+39 is a valid number
  // but exceeds the largest float, about 3.4e38.
  const std::string valueLine = NumericalFile()[15];
  struct Case {
    const char* what;
    std::string content;
    std::string message;
  } cases[] = {
      {"another product", with(0, "Quarnel ZoZuza"), unexpected},
      {"an empty file", "", reading},
      {"no number sign", with(3, "Data Group 1"), reading},
      {"no colon after the name", with(4, "Name Widths"), reading},
      {"a kind of its own", with(5, "Data Group Type: 3"), "Invalid data group type : " + path},
      {"an unknown length unit", with(9, "Linear Units:  furlong"), reading},
      {"an unknown angle unit", with(10, "Angular Units:  Gradians"), reading},
      {"no region of interest", with(12, "  No.        Measured           Lower            Upper            Pass /"),
       reading},
      {"21 axis columns", with(12, kHead[1] + std::string(" A B C D E F G H I J K L M N O P Q R S T U ") + kRoiHead),
       reading},
      {"a value line cut short", with(15, valueLine.substr(0, 60)), reading},
      {"a value that is no number", with(15, std::string(valueLine).replace(5, 15, "            nan")), reading},
      {"a value out of range", with(15, std::string(valueLine).replace(5, 15, "          1e+39")), reading},
      {"the file ends in the header", cut(8), reading},
      {"the file ends before the values", cut(13), reading},
  };
  const int g = Make(kKindPassFail, 4, "kept");
  AddVerdict(g, 1, {}, "one");
  AddVerdict(g, 0, {}, "two");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restarting the responder empties its list of requests, so that each case can expect exactly
    // one box.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    ASSERT_TRUE(plat::WriteFile(path, c.content));
    plat::test::Answer("messagebox", plat::kIdOk);
    EXPECT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, g), 0);
    EXPECT_THAT(Boxes(), ElementsAre("ERROR!: " + c.message));
    // The name, kind, count, size and a label are checked separately, because a reader that fails
    // halfway could have replaced some of them and not others.
    EXPECT_EQ(G(g).name, "kept");
    EXPECT_EQ(G(g).kind, kKindPassFail);
    EXPECT_EQ(G(g).count, 2);
    EXPECT_EQ(G(g).maximumValues, 4);
    EXPECT_EQ(G(g).labels[1], "two");
  }
  // A name that is no regular file cannot be opened at all.
  for (const std::string& name : {Path("missing.txt"), root.string()}) {
    // The responder is not restarted in this loop, so the boxes add up and only the last one
    // belongs to the current name.
    plat::test::Answer("messagebox", plat::kIdOk);
    EXPECT_EQ(DataPack_ReadDataGroupFile(nullptr, name, table, g), 0);
    EXPECT_EQ(Boxes().back(), "ERROR!: Cannot open file " + name);
  }
  EXPECT_EQ(G(g).count, 2);
}

// A file with more values than a group may keep is refused before any is
// read, and the group stays as it was.
TEST_F(GroupFileTest, AFileWithMoreValuesThanAGroupMayKeepIsRefused) {
  const std::string path = Path("huge.txt");
  std::vector<std::string> header(kPassFail.begin(), kPassFail.begin() + 12);
  // Guards the count of twelve: the blank line after the column headings must be the last one, or
  // the values would not start where the reader expects them.
  ASSERT_EQ(header.back(), "");
  std::string text = FileText(header);
  // The fields are a number, a verdict and four region values, separated by single blanks and not
  // set in columns. Each line repeats the number 1, so the refusal comes from how many lines there
  // are.
  const std::string line = "   1 Pass 0 0 0 0\r\n";
  text.reserve(text.size() + line.size() * (kMaxGroupValues + 1));
  // The loop includes its upper bound and so writes kMaxGroupValues + 1 lines, one more than a
  // group may keep.
  for (int i = 0; i <= kMaxGroupValues; ++i) text += line;
  ASSERT_TRUE(plat::WriteFile(path, text));
  const int g = Make(kKindPassFail, 4, "kept");
  AddVerdict(g, 1, {}, "one");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, g), 0);
  EXPECT_THAT(Boxes(), ElementsAre("ERROR!: Error reading file " + path));
  EXPECT_EQ(G(g).name, "kept");
  EXPECT_EQ(G(g).count, 1);
  EXPECT_EQ(G(g).maximumValues, 4);
}

TEST_F(GroupFileTest, OlderFilesHaveNeitherNominalsNorLabelsWhereTheReaderDoesNotLook) {
  // Version 10.2: no include-nominals line, no angle unit, no nominal column;
  // the label begins 16 characters after the last region value.
  const std::string roi = "   1        1.000        0.500        2.500      Pass   0.0 0.0 0.0 2.0";
  // The second value line has single blanks and nothing after its region, so it also checks that
  // an old line without a label is accepted.
  const std::string v102 = FileText({"Quarnel(r) ZoZuza", "Version 10.2(r) 01/Jan./2001", "", "Data Group# 1",
                                     "Name: old", "Data Group Type: 1", "Include Labels: 1", "",
                                     "Linear Units:  pixel", "", kHead[1] + std::string(" ROI: Left ROI: Top"),
                                     kSecondHead[1], "", roi + std::string(16, ' ') + "old label with blanks",
                                     "   2 3 2 4 (Pass) 1 1 1 1", "", "", ""});
  // Version 10.0: no include-labels line either, and no label field: the
  // rest of a line is its reason.
  const std::string v100 = FileText({"Quarnel(r) ZoZuza   ", "Version 10.0(r)", "", "Data Group# 2", "Name:   older  ",
                                     "Data Group Type: 0", "", kHead[0] + std::string(" ROI:"), kSecondHead[0], "",
                                     "   1 Fail 0 0 0 0 bad light"});
  const std::string path = Path("old.txt");
  // One strings group takes both files in turn, so what the first read sets must be replaced by
  // the second.
  const int g = Make(kKindStrings, 9, "g");

  ASSERT_TRUE(plat::WriteFile(path, v102));
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, g), 1);
  const DataGroup& a = G(g);
  EXPECT_EQ(a.name, "old");
  EXPECT_EQ(a.includeLabels, 1);
  EXPECT_EQ(a.includeNominals, 0);
  ASSERT_EQ(a.count, 2);
  // The nominal is missing from the file and is derived from the limits: (0.5 + 2.5) / 2 = 1.5.
  EXPECT_EQ(a.nominals[0], 1.5f);  // the middle of the limits
  EXPECT_EQ(a.labels[0], "old label with blanks");
  // The old layout has no units column, so the value gets type 3, which stands for no unit and is
  // never converted.
  EXPECT_EQ(a.unitTypes[0], 3);
  EXPECT_EQ(a.passFail[1], 1);  // "(Pass)": a failed value the user passed
  EXPECT_EQ(a.reversed[1], 1);
  EXPECT_EQ(a.reversalEnabled, 1);

  ASSERT_TRUE(plat::WriteFile(path, v100));
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, g), 1);
  const DataGroup& b = G(g);
  // The blanks around the name in the file are dropped.
  EXPECT_EQ(b.name, "older");
  EXPECT_EQ(b.kind, kKindPassFail);
  // The first file had set this flag and the reversal flag to 1. The second has no line for labels
  // and no verdict in parentheses, so both must go back to 0.
  EXPECT_EQ(b.includeLabels, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(b.labels[0], "");
  // A reason alone does not mark a value as reversed; only the parentheses around the verdict do.
  EXPECT_EQ(b.reasons[0], "bad light");
  EXPECT_EQ(b.reversalEnabled, 0);
}

TEST_F(GroupFileTest, WhatAFileDoesNotHoldKeepsTheGroupsOwn) {
  // Statistics off: the file has no user limits, the group keeps its own.
  const int source = Make(kKindNumerical, 4, "no statistics");
  // Without statistics the report has no "Upper limit" and "Lower limit" lines, so the limits 5
  // and 1 of the target have nothing to replace them.
  G(source).statisticsOn = 0;
  Add(source, 1.0f, 1.0f, 0.0f, 2.0f, 1, {}, "", 0);
  const int target = Make(kKindNumerical, 4, "limits");
  DataPack_SetUserLimits(table, target, 5.0f, 1.0f);
  const std::string path = Path("plain.txt");
  ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, source), 1);
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, target), 1);
  EXPECT_EQ(G(target).count, 1);
  EXPECT_EQ(G(target).userUpperLimit, 5.0f);
  EXPECT_EQ(G(target).userLowerLimit, 1.0f);

  // No values: nothing sizes the group, which keeps its maximum.
  const int empty = Make(kKindStrings, 2, "empty");
  const int sized = Make(kKindNumerical, 7, "sized");
  // The same path is written again, so the file of the first half is replaced by one that has a
  // header and no values.
  ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, empty), 1);
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, sized), 1);
  // The kind still comes from the header, even though there are no values and the size of 7 stays.
  EXPECT_EQ(G(sized).kind, kKindStrings);
  EXPECT_EQ(G(sized).count, 0);
  EXPECT_EQ(G(sized).maximumValues, 7);
}

// The header names two stage axes, X and Y, between the verdict and the region columns. Each value
// line then carries two more numbers there, which must go to the stage position and not shift the
// region.
TEST_F(GroupFileTest, StageColumnsOfAnotherStationAreReadAsPositions) {
  const std::string path = Path("stage.txt");
  ASSERT_TRUE(plat::WriteFile(path, FileText({"Quarnel(r) ZoZuza", "Version 17.06(r) 21/May./2025", "",
                                              "Data Group# 1", "Name: stage", "Data Group Type: 0",
                                              "Include Labels: 0", "Include Nominals: 0", "",
                                              kHead[0] + std::string(" X Y ") + kRoiHead, kSecondHead[0], "",
                                              "   1 Pass 1.5 -2 0 0 0 0"})));
  const int g = Make(kKindPassFail, 1, "g");
  ASSERT_EQ(DataPack_ReadDataGroupFile(nullptr, path, table, g), 1);
  EXPECT_FLOAT_EQ(G(g).stagePositions[0][0], 1.5f);
  EXPECT_FLOAT_EQ(G(g).stagePositions[0][1], -2.0f);
  // The file has no third axis column, so that position reads as zero.
  EXPECT_EQ(G(g).stagePositions[0][2], 0.0f);
}

TEST_F(GroupFileTest, OpeningAsksAboutUnsavedValuesAndReadsTheChosenFile) {
  const std::string workingFolder = plat::CurrentDirectory();  // the file dialog moves it
  // With no remembered folder the dialog is expected to start in the misc folder, which is checked
  // further down.
  DataFile_SetDialogFolder("");
  EXPECT_EQ(DataPack_OpenSavedDataGroup(nullptr, nullptr, 0), kDpNoTable);
  // Index 0 is out of range only as long as no group exists, so this check has to come before
  // MakeExampleGroups.
  EXPECT_EQ(DataPack_OpenSavedDataGroup(nullptr, table, 0), kDpBadIndex);
  MakeExampleGroups();
  const std::string path = Path("saved/codes.txt");
  fs::create_directories(root / "saved");
  ASSERT_EQ(DataPack_SaveDataGroupFile(nullptr, path, table, 2), 1);
  const int g = Make(kKindPassFail, 3, "target");
  // This single value marks the group as unsaved, and that is what makes the next two calls ask
  // first.
  AddVerdict(g, 1, {}, "");

  plat::test::Answer("messagebox", plat::kIdNo);  // keep the unsaved value
  // Declining is not an error: the call still returns kDpOk, and the unchanged name shows that
  // nothing was read.
  EXPECT_EQ(DataPack_OpenSavedDataGroup(nullptr, table, g), kDpOk);
  EXPECT_EQ(G(g).name, "target");

  plat::test::Answer("messagebox", plat::kIdYes);
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {path};
  plat::test::Answer("open", chosen);
  EXPECT_EQ(DataPack_OpenSavedDataGroup(nullptr, table, g), kDpOk);
  EXPECT_EQ(G(g).name, "Codes");
  EXPECT_EQ(G(g).strings[1], "two words");
  const auto requests = plat::test::Requests();
  // The three requests are the declined question, the accepted question and the file dialog. A
  // fourth would mean that the declined call had opened a dialog as well.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].caption, "Quarnel(r) ZoZuza - Data groups");
  EXPECT_EQ(requests[0].text, "There is unsaved data. If you continue it will be lost.\nAre you sure that you want to continue?");
  EXPECT_EQ(requests[2].caption, "Open saved data group");
  EXPECT_EQ(requests[2].fields.at("filter"), "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|");
  EXPECT_EQ(requests[2].fields.at("defaultExt"), "TXT");
  EXPECT_EQ(requests[2].fields.at("initialDir"), App_Folders().misc);
  // The next data-file dialog starts where this file was.
  EXPECT_EQ(DataFile_GetDialogFolder(), (root / "saved").string() + "/");

  // The flag is cleared only for this one call and set again right after it, before TearDown frees
  // the groups.
  DataPack_ClearInitializedFlag();
  EXPECT_EQ(DataPack_OpenSavedDataGroup(nullptr, table, g), kDpNotInitialized);
  DataPack_SetInitializedFlag();
  DataFile_SetDialogFolder("");
  // The working folder is put back before TearDown removes the temporary root, since the dialog
  // may have moved it inside that root.
  ASSERT_TRUE(plat::SetCurrentDirectory(workingFolder));
}

}  // namespace
}  // namespace app::test
