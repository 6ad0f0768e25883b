// The Measurement Toolbox file: a round trip of every field, files of older
// releases (the lines each release holds, checked against the table of
// releases below, kept apart from the program's own), the reader's faults
// and its rules for list lines, long lines and line ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/textconv.h"
#include "measure/measure.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/snap_mode.h"
#include "toolwindows/measurement_toolbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

constexpr int kBlock = 153;
constexpr int kHeader = 2;

// The release from which each line of a block is in the file (0: always).
double FromVersion(int line) {
  static const std::vector<std::pair<int, double>> kRanges = {
      {3, 0},       {4, 8.17},    {9, 0},       {16, 7.41},  {18, 7.68},  {20, 7.70},  {22, 7.97},  {23, 8.75},
      {24, 8.82},   {27, 9.57},   {28, 10.22},  {30, 10.28}, {40, 10.77}, {42, 11.28}, {43, 11.30}, {46, 11.74},
      {47, 12.98},  {50, 13.01},  {55, 13.19},  {60, 13.25}, {64, 14.09}, {67, 14.73}, {68, 15.65}, {71, 14.73},
      {75, 14.76},  {84, 15.43},  {88, 15.68},  {94, 15.74}, {95, 15.84}, {97, 15.90}, {152, 16.08}, {153, 16.36}};
  for (const auto& [last, from] : kRanges)
    if (line <= last) return from;
  return 99;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Line `line` (1..153) of block `button` (1..20), as an index into Lines().
size_t At(int button, int line) { return static_cast<size_t>(kHeader + (button - 1) * kBlock + line - 1); }

// A button whose every field differs from its neighbours' and from those of
// another seed; every list holds as many entries as it can.
MeasurementToolboxButton Filled(int seed) {
  MeasurementToolboxButton b;
  MeasurementSettings& s = b.settings;
  std::memset(&s, 0, sizeof s);
  auto* words = reinterpret_cast<std::int32_t*>(&s);
  for (size_t i = 0; i < offsetof(MeasurementSettings, m2mUserCoordinateX) / 4; ++i)
    words[i] = seed * 10000 + static_cast<int>(i);
  auto* rest = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(&s) + offsetof(MeasurementSettings, m2mAngleType));
  for (size_t i = 0; i < (sizeof s - offsetof(MeasurementSettings, m2mAngleType)) / 4; ++i)
    rest[i] = seed * 20000 + static_cast<int>(i);
  std::snprintf(s.m2mUserCoordinateX, sizeof s.m2mUserCoordinateX, "X %d \xC3\xA9", seed);
  std::snprintf(s.m2mUserCoordinateY, sizeof s.m2mUserCoordinateY, "Y %d", seed);
  float* floats[] = {&s.toleranceMinimum, &s.toleranceMaximum, &s.nominal, &s.minimumEdgeMagnitude,
                     &s.marker1MinimumEdgeMagnitude, &s.marker2MinimumEdgeMagnitude, &s.laserMinimumGrayscale,
                     &s.laserMaximumGrayscale, &s.circleMinimumGrayscale, &s.circleMaximumGrayscale,
                     &s.thresholdedObjectMinimumGrayscale, &s.thresholdedObjectMaximumGrayscale, &s.rollPinRadius,
                     &s.lineMinimumEdgeMagnitude, &s.edgeBreakThreshold, &s.projectedPointDistance,
                     &s.threadsMinimumEdgeMagnitude};
  float value = static_cast<float>(seed);
  for (float* f : floats) *f = (value += 0.25f);
  for (ThreadResultOutput& r : s.threadResults) {
    r.toleranceMinimum = (value += 0.5f);
    r.toleranceMaximum = (value += 0.5f);
    r.nominal = (value += 0.5f);
  }
  s.marker1NumberOfDatums = s.marker2NumberOfDatums = s.miscNumberOfDatums = s.generalNumberOfDatums = 500;
  s.marker1NumberOfLines = s.marker2NumberOfLines = s.generalNumberOfLines = 2;
  s.miscNumberOfLines = 4;
  // Lines 74 and 75 always hold 1 for the first entry of the markers' lists.
  s.marker1Lines[0] = s.marker2Lines[0] = 1;
  b.caption = u"Tool " + Utf8ToUtf16(std::to_string(seed));
  b.labelParts = {1, 1, u"Part " + Utf8ToUtf16(std::to_string(seed)), 1, seed % 20 + 1, 0, 3, 1, {4, 1, 2, 0}};
  return b;
}

void FillAll(int seed) {
  for (int k = 0; k < kMeasurementToolboxButtons; ++k) MeasurementToolbox_SetButton(k, Filled(seed + k));
}

// The file a release `version` wrote of the same buttons: the lines it did
// not have taken out, and no snap settings before the label parts.
std::string OlderFile(const std::string& current, const std::string& version) {
  const std::vector<std::string> lines = Lines(current);
  const double v = std::stod(version);
  std::vector<std::string> out = {lines[0], "Version " + version + "(r) 1/Jan./2010"};
  for (int b = 1; b <= kMeasurementToolboxButtons; ++b)
    for (int line = 1; line <= kBlock; ++line)
      if (FromVersion(line) < v + 0.001) out.push_back(lines[At(b, line)]);
  const size_t trailer = At(kMeasurementToolboxButtons + 1, 1);
  out.push_back(lines[trailer]);
  if (v >= 15.43) out.insert(out.end(), lines.begin() + static_cast<long>(trailer) + 1, lines.end());
  return Join(out);
}

class MeasurementToolboxFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitWindowing();
    root = fs::temp_directory_path() / ("qn_mtb_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(30000, [](const std::string& m) { ADD_FAILURE() << m; });
    MeasurementToolbox_ClearAllButtons();
    MeasurementToolbox_SetToolCount(10);
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(5);
  }
  void TearDown() override {
    t::DisableResponder();
    MeasurementToolbox_ClearAllButtons();
    MeasurementToolbox_SetToolCount(10);
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(kSnapRadiusDefault);
    fs::remove_all(root);
  }

  std::u16string Write(const std::string& name, const std::string& text) const {
    const fs::path path = root / name;
    std::ofstream(path, std::ios::binary) << text;
    return Utf8ToUtf16(path.string());
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.text + " | " + r.caption);
    return out;
  }

  fs::path root;
};

TEST_F(MeasurementToolboxFileTest, WritesEveryFieldAndReadsItBack) {
  FillAll(1);
  MeasurementToolbox_SetToolCount(20);
  SnapMode_SetEnabled(1);
  SnapMode_SetRadius(9);
  const std::string text = MeasurementToolbox_WriteText();
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kHeader + 20 * kBlock + 3));
  EXPECT_EQ(lines[0], "Quarnel(r) ZoZuza");
  EXPECT_EQ(lines[1], "Version 17.06(r) 21/May./2025");
  EXPECT_EQ(lines[At(3, 1)], "Tool 3");
  EXPECT_EQ(lines[At(3, 59)], "0");
  EXPECT_EQ(lines[At(3, 74)], "1");
  EXPECT_EQ(lines[At(3, 78)], "Part 3");
  EXPECT_EQ(lines[At(3, 84)], "4 1 2 0 ");
  EXPECT_EQ(lines[At(1, 23)].size(), 10u) << "a \"%10f\" line keeps its leading blanks";
  EXPECT_EQ(lines[At(1, 38)].substr(0, 12), " 10037 10038");  // 500 entries, each after a blank
  EXPECT_GT(lines[At(1, 38)].size(), 2500u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), (std::vector<std::string>{"20", "1", "9"}));

  MeasurementToolbox_ClearAllButtons();
  MeasurementToolbox_SetToolCount(10);
  SnapMode_SetEnabled(0);
  SnapMode_SetRadius(5);
  ASSERT_EQ(MeasurementToolbox_ReadText(text), 1);
  for (int k = 0; k < kMeasurementToolboxButtons; ++k) {
    const MeasurementToolboxButton want = Filled(1 + k), got = MeasurementToolbox_GetButton(k);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(std::memcmp(&got.settings, &want.settings, sizeof want.settings), 0) << "button " << k + 1;
    EXPECT_EQ(got.labelParts.userLabel, want.labelParts.userLabel);
    EXPECT_EQ(got.labelParts.order, want.labelParts.order);
    EXPECT_EQ(got.labelParts.stringVariableNumber, want.labelParts.stringVariableNumber);
  }
  EXPECT_EQ(MeasurementToolbox_GetToolCount(), 20);
  EXPECT_EQ(SnapMode_IsEnabled(), 1);
  EXPECT_EQ(SnapMode_GetRadius(), 9);
  EXPECT_EQ(MeasurementToolbox_WriteText(), text);
}

// A file of an older release: the lines it holds are read, the fields of
// later lines keep what they held before.
TEST_F(MeasurementToolboxFileTest, OlderReleasesReadTheLinesTheyHold) {
  FillAll(1);
  MeasurementToolbox_SetToolCount(20);
  SnapMode_SetEnabled(1);
  SnapMode_SetRadius(9);
  const std::vector<std::string> current = Lines(MeasurementToolbox_WriteText());
  for (const std::string version : {"7.30", "8.00", "11.50", "15.00", "15.70"}) {
    const double v = std::stod(version);
    FillAll(50);
    MeasurementToolbox_SetToolCount(10);
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(3);
    const std::vector<std::string> before = Lines(MeasurementToolbox_WriteText());
    ASSERT_EQ(MeasurementToolbox_ReadText(OlderFile(Join(current), version)), 1) << version;
    const std::vector<std::string> after = Lines(MeasurementToolbox_WriteText());
    for (int b = 1; b <= kMeasurementToolboxButtons; ++b)
      for (int line = 1; line <= kBlock; ++line) {
        std::string want = FromVersion(line) < v + 0.001 ? current[At(b, line)] : before[At(b, line)];
        if (line == 4 && v < 8.17) want = "0";  // no line: no multiple measurements
        if (line == 28 && v < 10.22) {  // no nominal: the middle of the tolerances
          const MeasurementSettings& s = Filled(b).settings;
          want = plat::FormatC("%.30f", static_cast<double>((s.toleranceMinimum + s.toleranceMaximum) / 2));
        }
        ASSERT_EQ(after[At(b, line)], want) << "version " << version << " button " << b << " line " << line;
      }
    const size_t trailer = At(21, 1);
    EXPECT_EQ(after[trailer], "20") << version;
    EXPECT_EQ(after[trailer + 1], v >= 15.43 ? "1" : "0") << version;
    EXPECT_EQ(after[trailer + 2], v >= 15.43 ? "9" : "3") << version;
  }
}

TEST_F(MeasurementToolboxFileTest, FaultsOfTheFile) {
  FillAll(1);
  const std::vector<std::string> good = Lines(MeasurementToolbox_WriteText());
  auto upTo = [&](size_t count) { return Join(std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(count))); };
  struct Case {
    const char* name;
    std::string text;
    int result;
    bool box;               // "Error reading file <path>"
    int lastCaptionRead;    // buttons 1..n take the file's captions
  };
  std::vector<std::string> otherProduct = good;
  otherProduct[0] = "Another(r) Program";
  std::vector<std::string> trailer15 = good;
  trailer15[At(21, 1)] = "15";
  const Case cases[] = {
      {"missing line 40 of button 3", upTo(At(3, 40)), 0, true, 3},
      {"another product", Join(otherProduct), 0, true, 0},
      {"no version line", upTo(1), 0, true, 0},
      {"empty", "", 0, true, 0},
      {"ends in line 78 of button 2", upTo(At(2, 78)), 1, false, 2},
      {"ends right before the order line", upTo(At(2, 84)), 1, false, 2},
      {"ends before line 85", upTo(At(2, 85)), 0, true, 2},
      {"ends before the trailer", upTo(At(21, 1)), 1, false, 20},
      {"trailer of 15 tools", Join(trailer15), 1, false, 20},
  };
  for (const Case& c : cases) {
    FillAll(50);
    MeasurementToolbox_SetToolCount(10);
    t::DisableResponder();
    t::EnableResponder(30000, [](const std::string& m) { ADD_FAILURE() << m; });
    if (c.box) t::Answer("messagebox", 1);
    const std::u16string path = Write("faulty.mtb", c.text);
    EXPECT_EQ(MeasurementToolbox_ReadFile(nullptr, path), c.result) << c.name;
    const std::vector<std::string> want =
        c.box ? std::vector<std::string>{"Error reading file " + Utf16ToUtf8(path) + " | ERROR!"} : std::vector<std::string>{};
    EXPECT_EQ(Boxes(), want) << c.name;
    for (int k = 1; k <= kMeasurementToolboxButtons; ++k)
      EXPECT_EQ(MeasurementToolbox_GetButton(k - 1).caption, k <= c.lastCaptionRead ? Filled(k).caption : Filled(49 + k).caption)
          << c.name << " button " << k;
    EXPECT_EQ(MeasurementToolbox_GetToolCount(), 10) << c.name;
  }
  // The label parts read before the file ended stay.
  FillAll(50);
  ASSERT_EQ(MeasurementToolbox_ReadText(upTo(At(2, 78))), 1);
  EXPECT_EQ(MeasurementToolbox_GetButton(1).labelParts.userLabelOn, 1);
  EXPECT_EQ(MeasurementToolbox_GetButton(1).labelParts.userLabel, u"Part 51");

  t::Answer("messagebox", 1);
  const std::string gone = (root / "gone.mtb").string();
  EXPECT_EQ(MeasurementToolbox_ReadFile(nullptr, Utf8ToUtf16(gone)), 0);
  t::Answer("messagebox", 1);
  const std::string unwritable = (root / "no folder" / "tools.mtb").string();
  EXPECT_EQ(MeasurementToolbox_WriteFile(nullptr, Utf8ToUtf16(unwritable)), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot open file " + gone + " | ERROR!",
                                               "Cannot open file " + unwritable + " | ERROR!"}));
}

// Lists, long lines and line ends: what the reader stores and that the lines
// after them stay in their places.
// A toolbox file start-up refused (here of another program) holds the
// user's buttons still: saves leave it while the toolbox is as start-up
// left it, and the first save of a change keeps it aside before writing.
TEST_F(MeasurementToolboxFileTest, AToolboxFileStartUpRefusedIsNeverSavedOver) {
  FillAll(1);
  std::vector<std::string> lines = Lines(MeasurementToolbox_WriteText());
  lines[0] = "Another(r) Program";
  const std::string refused = Join(lines);
  const fs::path sav = root / "Setups" / "MeasurementToolbox.sav";
  std::ofstream(sav, std::ios::binary) << refused;
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  t::Answer("messagebox", 1);
  EXPECT_EQ(MeasurementToolbox_LoadSavFile(nullptr), 0);
  EXPECT_EQ(MeasurementToolbox_SaveSavFile(nullptr), 1);
  EXPECT_EQ(read(sav), refused) << "an unchanged toolbox leaves the file";

  MeasurementToolbox_SetToolCount(20);
  EXPECT_EQ(MeasurementToolbox_SaveSavFile(nullptr), 1);
  EXPECT_EQ(read(root / "Setups" / "MeasurementToolbox-unread1.sav"), refused);
  EXPECT_EQ(read(sav), MeasurementToolbox_WriteText());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MeasurementToolboxFileTest, ListsLongLinesAndLineEnds) {
  const std::vector<std::string> good = Lines(MeasurementToolbox_WriteText());
  auto read = [&](std::vector<std::string> lines, const std::string& end = "\n") {
    MeasurementToolbox_ClearAllButtons();
    MeasurementSettings s = MeasurementToolbox_GetButton(0).settings;
    for (int& d : s.marker1Datums) d = -1;
    MeasurementToolboxButton b = MeasurementToolbox_GetButton(0);
    b.settings = s;
    MeasurementToolbox_SetButton(0, b);
    return MeasurementToolbox_ReadText(Join(lines, end));
  };

  // A count above the list's capacity: 500 stored, the next lines in place.
  std::vector<std::string> lines = good;
  lines[At(1, 37)] = "600";
  lines[At(1, 38)].clear();
  for (int i = 1; i <= 600; ++i) lines[At(1, 38)] += " " + std::to_string(i);
  lines[At(1, 39)] = "2";
  lines[At(1, 40)] = " 7 8";
  ASSERT_EQ(read(lines), 1);
  MeasurementSettings s = MeasurementToolbox_GetButton(0).settings;
  EXPECT_EQ(s.marker1NumberOfDatums, 500);
  EXPECT_EQ(s.marker1Datums[0], 1);
  EXPECT_EQ(s.marker1Datums[499], 500);
  EXPECT_EQ(s.marker2NumberOfDatums, 2);
  EXPECT_EQ(s.marker2Datums[1], 8);

  // A short list keeps its count; an empty one with count 0 stores nothing.
  lines = good;
  lines[At(1, 37)] = "5";
  lines[At(1, 38)] = " 3 4";
  ASSERT_EQ(read(lines), 1);
  s = MeasurementToolbox_GetButton(0).settings;
  EXPECT_EQ(s.marker1NumberOfDatums, 5);
  EXPECT_EQ(std::vector<int>(s.marker1Datums, s.marker1Datums + 3), (std::vector<int>{3, 4, -1}));
  lines[At(1, 37)] = "0";
  lines[At(1, 38)] = "";
  ASSERT_EQ(read(lines), 1);
  EXPECT_EQ(MeasurementToolbox_GetButton(0).settings.marker1Datums[0], -1);

  // A caption of 300 characters keeps 79, the rest of its line is skipped;
  // a caption line of only its line end is an empty button.
  lines = good;
  lines[At(1, 1)] = std::string(300, 'c');
  lines[At(1, 2)] = "9";
  lines[At(2, 1)] = "";
  lines[At(3, 1)] = "  Spaced  ";
  ASSERT_EQ(read(lines), 1);
  EXPECT_EQ(MeasurementToolbox_GetButton(0).caption, std::u16string(79, u'c'));
  EXPECT_EQ(MeasurementToolbox_GetButton(0).settings.mode, 9);
  EXPECT_EQ(MeasurementToolbox_GetButton(1).caption, u"");
  EXPECT_EQ(MeasurementToolbox_GetButton(2).caption, u"  Spaced  ");

  // CR LF line ends are line ends; a last line without one keeps all of it.
  lines = good;
  lines[At(1, 1)] = "Gap";
  lines.back() = "17";
  std::string text = Join(lines, "\r\n");
  text.resize(text.size() - 2);
  MeasurementToolbox_ClearAllButtons();
  ASSERT_EQ(MeasurementToolbox_ReadText(text), 1);
  EXPECT_EQ(MeasurementToolbox_GetButton(0).caption, u"Gap");
  EXPECT_EQ(SnapMode_GetRadius(), 17);
}

}  // namespace
}  // namespace app
