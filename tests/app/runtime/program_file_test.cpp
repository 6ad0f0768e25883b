// Program files: the step table's round trip over every kind and field,
// older and newer versions, damaged files that must change nothing, the
// pattern side files and the safe save, the writer that writes only what
// its reader takes, and the step settings after the trailer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <tuple>

#include "../../support/hostile_files.h"
#include "../../support/kill_loop.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "statusbox/state.h"
#include "runtime/program_file.h"
#include "runtime/program_wide.h"
#include "toolwindows/customer_data_file.h"
#include "settings/general_preferences.h"
#include "runtime/step_block.h"
#include "runtime/step_lines.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::stringstream all;
  all << std::ifstream(path, std::ios::binary).rdbuf();
  return all.str();
}
void WriteAll(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

ImageBuffer* SmallImage(int shade) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(8, 6, &status);
  std::vector<unsigned char> pixels(8 * 6 * 3, static_cast<unsigned char>(shade));
  NXR_SetImageData(image, pixels.data(), 8, 6);
  return image;
}

// Gives every field of a record a value off its default, in the form the
// file stores it: whole decimals for numbers, short texts without blanks,
// counts within their capacities.
class FieldFiller {
 public:
  explicit FieldFiller(unsigned seed) : rng_(seed) {}

  void Fill(ProgTbxStepRecord& record, int kind) {
    StepWideValues wide;
    StepIo io{record, wide};
    for (std::size_t l = 0; l < kStepLineCount; ++l) {
      const LineDesc& d = kStepLines[l];
      const int indexes = d.capacity > 0 ? d.capacity : std::max(d.repeat, 1);
      for (std::size_t v = 0; v < d.valueCount; ++v)
        for (int k = 0; k < indexes; ++k) {
          const ValueDesc& value = d.values[v];
          if (!value.at) continue;
          Set(value.at(io, k), value.writeZero);
        }
    }
    // Counts last, so that they are small.
    for (std::size_t l = 0; l < kStepLineCount; ++l) {
      const LineDesc& d = kStepLines[l];
      if (d.count) *static_cast<std::int32_t*>(d.count(io, 0).at) = Pick(0, std::min(d.capacity, 3));
    }
    record.settings.libraryCall.inputCount = Pick(0, 40);
    record.settings.libraryCall.outputCount = Pick(0, 40);
    record.kind = kind;
    ProgTbx_AllocatePointSeries(record.points, 2);
    for (int r = 0; r < 2; ++r)
      for (int a = 0; a < kPointSeriesAxes; ++a) record.points.rows[r][a] = Decimal();
    const std::u16string name = u"Step " + Utf8ToUtf16(std::to_string(kind)) + u" \u00e9";
    record.displayName.fill(0);
    name.copy(record.displayName.data(), name.size());
    const std::string narrow = Utf16ToUtf8(name);
    record.name.fill(0);
    narrow.copy(record.name.data(), narrow.size());
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Decimal() { return std::strtof((std::to_string(Pick(-999, 999)) + "." + std::to_string(Pick(0, 9))).c_str(), nullptr); }
  void Set(const FieldRef& f, bool writtenZero) {
    switch (f.type) {
      case FieldType::kInt: *static_cast<std::int32_t*>(f.at) = writtenZero ? 0 : Pick(2, 900); break;
      case FieldType::kByte: *static_cast<std::uint8_t*>(f.at) = static_cast<std::uint8_t>(Pick(2, 250)); break;
      case FieldType::kFloat: *static_cast<float*>(f.at) = Decimal(); break;
      case FieldType::kDouble: *static_cast<double*>(f.at) = Decimal(); break;
      case FieldType::kChar: *static_cast<char16_t*>(f.at) = static_cast<char16_t>(u'a' + Pick(0, 25)); break;
      case FieldType::kNarrow:
        *static_cast<std::string*>(f.at) = "t" + std::to_string(Pick(10, 99)) + "\xc3\xa9";
        break;
      case FieldType::kWide: {
        const std::u16string text = u"w" + Utf8ToUtf16(std::to_string(Pick(10, 99))) + u"\u00fc";
        if (f.width < 0) {
          text.copy(static_cast<char16_t*>(f.at), text.size());
          static_cast<char16_t*>(f.at)[text.size()] = 0;
        } else {
          *static_cast<std::u16string*>(f.at) = text;
        }
        break;
      }
    }
  }
  std::mt19937 rng_;
};

// Every field of a record as text, for comparing records: the entries in
// use of lists and repeated lines.
std::vector<std::string> Snapshot(ProgTbxStepRecord& record) {
  std::vector<std::string> out;
  StepWideValues wide;
  StepIo io{record, wide};
  int groupLeft = 0, groupIndexes = 1;
  for (std::size_t l = 0; l < kStepLineCount; ++l) {
    const LineDesc& d = kStepLines[l];
    int indexes = d.count ? *static_cast<std::int32_t*>(d.count(io, 0).at) : std::max(d.repeat, 1);
    if (d.group > 1) {
      groupLeft = d.group;
      groupIndexes = indexes;
    }
    if (groupLeft > 0) {
      indexes = groupIndexes;
      --groupLeft;
    }
    for (std::size_t v = 0; v < d.valueCount; ++v)
      for (int k = 0; k < indexes; ++k) {
        if (!d.values[v].at) continue;
        const FieldRef f = d.values[v].at(io, k);
        std::string text;
        switch (f.type) {
          case FieldType::kInt: text = std::to_string(*static_cast<std::int32_t*>(f.at)); break;
          case FieldType::kByte: text = std::to_string(*static_cast<std::uint8_t*>(f.at)); break;
          case FieldType::kFloat: text = std::to_string(*static_cast<float*>(f.at)); break;
          case FieldType::kDouble: text = std::to_string(*static_cast<double*>(f.at)); break;
          case FieldType::kChar: text = std::to_string(*static_cast<char16_t*>(f.at)); break;
          case FieldType::kNarrow: text = *static_cast<std::string*>(f.at); break;
          case FieldType::kWide:
            text = f.width < 0 ? Utf16ToUtf8(static_cast<char16_t*>(f.at)) : Utf16ToUtf8(*static_cast<std::u16string*>(f.at));
            break;
        }
        out.push_back("line " + std::to_string(l) + " value " + std::to_string(v) + "[" + std::to_string(k) + "] = " + text);
      }
  }
  out.push_back(std::string("name = ") + record.name.data());
  out.push_back("kind = " + std::to_string(record.kind));
  out.push_back("rows = " + std::to_string(record.points.rowCount));
  return out;
}

class ProgramFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    if (!DataPack_GetTable()) DataPack_InitializeDataGroups();
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    root = fs::temp_directory_path() /
           ("qnprg_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    plat::test::EnableResponder(2000, [](const std::string& m) { ADD_FAILURE() << m; });
    App_SetSilentMode(0);
    ProgTbx_Options() = ProgTbxOptions{};
    Halvard_SetModeForTest(0);
    DataPack_ApplyDataGroupDefinitions(nullptr, {});
    ProgTbx_ClearProgramFileName();
    ProgTbx_NewProgram();
  }
  void TearDown() override {
    ProgTbx_ResetAllStepRecords();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Message boxes shown since the responder started, as "caption: text".
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + ": " + r.text);
    return out;
  }
  void ExpectBoxes(int n) {
    for (int i = 0; i < n; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  }
  std::string Path(const std::string& name) const { return (root / name).string(); }
  // Step `index` of the program becomes an Align step with two patterns.
  static void MakeAlignStep(int index, int shade) {
    ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<std::size_t>(index)];
    step.kind = kStepAlign;
    step.patterns.alignPattern1 = SmallImage(shade);
    step.patterns.alignPattern2 = SmallImage(shade + 1);
  }

  // A program with one step of each kind, every field off its default.
  void FillAllKinds(unsigned seed) {
    FieldFiller filler(seed);
    ProgTbxProgram& program = ProgTbx_Program();
    for (int kind = 1; kind <= kStepKindCount; ++kind) {
      ProgTbxStepRecord& record = program.steps[static_cast<std::size_t>(kind - 1)];
      filler.Fill(record, kind);
      auto& p = record.patterns;
      p.alignPattern1 = SmallImage(10 + kind);
      p.alignPattern2 = SmallImage(20 + kind);
      p.fbPattern = SmallImage(30 + kind);
      p.ngcPattern = SmallImage(40 + kind);
      p.fastFbPattern = SmallImage(50 + kind);
      p.invariantPattern = SmallImage(60 + kind);
    }
    program.stepCount = kStepKindCount;
  }

  fs::path root;
};

TEST_F(ProgramFile, ANewProgramHoldsDefaultsSizedToTheImage) {
  ProgTbxProgram& program = ProgTbx_Program();
  EXPECT_EQ(program.stepCount, 0);
  EXPECT_EQ(program.currentStep, 1);
  EXPECT_EQ(program.firstVisibleStep, 1);
  ProgTbxStepRecord& spare = program.steps[1999];
  EXPECT_EQ(spare.kind, 1);
  EXPECT_EQ(spare.name[0], 0);
  EXPECT_EQ(spare.displayName[0], 0);
  EXPECT_EQ(spare.points.rowCount, 1);
  ASSERT_NE(spare.points.rows, nullptr);
  const auto& s = spare.settings;
  EXPECT_EQ(s.ocr.ocrRegionRight, 639);  // no main image: 640 x 480
  EXPECT_EQ(s.ocr.ocrRegionTop, 479);
  EXPECT_EQ(s.align.pattern1RegionLeft, 50);
  EXPECT_FLOAT_EQ(s.meas.minimumValue, 0.000254f);
  EXPECT_EQ(s.registration.datum2, 2);
  EXPECT_EQ(s.variables.delimiter1, u' ');
  EXPECT_EQ(s.statistics.statisticsTestNominal, "0.5");
  EXPECT_EQ(s.manipulation.font.weight, plat::SystemFontLogFont().weight);

  // Resetting twice is harmless; from 2000 on nothing happens.
  spare.kind = 7;
  ProgTbx_ResetStepRecordsFrom(2000, 0);
  EXPECT_EQ(spare.kind, 7);
  ProgTbx_ResetStepRecord(&spare, 0);
  ProgTbx_ResetStepRecord(&spare, 0);
  ProgTbx_ResetStepRecord(nullptr, 0);
  EXPECT_EQ(spare.kind, 1);
  ProgTbx_ResetAllStepRecords();
  EXPECT_EQ(spare.points.rows, nullptr);
  EXPECT_EQ(spare.points.rowCount, 0);
}

TEST_F(ProgramFile, ANewThresholdingRegionTakesThePreferencesLineColour) {
  const DrawingDefaults saved = GeneralPreferences_Get();
  DrawingDefaults changed = saved;
  changed.primary.color = {12, 34, 56};
  GeneralPreferences_Set(changed);
  ProgTbxStepRecord& spare = ProgTbx_Program().steps[1999];
  ProgTbx_ResetStepRecord(&spare, 0);
  GeneralPreferences_Set(saved);
  EXPECT_EQ(spare.settings.thresholding.overlayColourRed, 12);
  EXPECT_EQ(spare.settings.thresholding.overlayColourGreen, 34);
  EXPECT_EQ(spare.settings.thresholding.overlayColourBlue, 56);
}

TEST_F(ProgramFile, HeaderTrailerAndLineEnds) {
  ProgTbx_Program().stepCount = 1;
  ProgTbx_Options().runMode = 1;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("h.prg")), 1);
  const std::string text = ReadAll(root / "h.prg");
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const auto lines = Lines(text.substr(3));
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;
    }
  }
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[0], "Quarnel(r) ZoZuza");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Version 17.06(r) 21/May./2025");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Program file.");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "1");
  // The trailer after the options line: CAD values (option 31 on), the
  // undefined text, auto-launch, five-axis, error settings, multipliers.
  const std::size_t t = lines.size() - 20;
  EXPECT_EQ(lines[t], "1 1 0 0 0 0 0 1 500 0 1 1 1 1 1 0 1 0 250 0 1 1 2 1675 0 0 1 0 0 0 1");
  EXPECT_EQ(lines[t + 1], "100.000000");
  EXPECT_EQ(lines[t + 3], "-99.99");
  EXPECT_EQ(lines[t + 13], "0 1 0 0 1");
  EXPECT_EQ(lines.back(), "1.0000000000");
}

TEST_F(ProgramFile, EveryKindAndFieldSurvivesSaveAndLoad) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ProgTbx_NewProgram();
    FillAllKinds(seed);
    ProgTbx_Options().saveDataGroups = 1;
    ProgTbx_Options().watchdogLevel = 1;
    ProgTbx_Options().watchdogChannel = 5;
    DataGroupDefinition a;
    a.name = "First group";
    a.maximumValues = 25;
    a.kind = 1;
    a.workbook = u"Book.xls";
    a.sheet = u"Sheet7";
    a.options[20] = 9;
    a.overrideReasons = {"no part", "operator"};
    a.comPrefix = "P:";
    DataGroupDefinition b;
    b.name = "Second";
    b.maximumValues = 3;
    b.kind = 2;
    DataPack_ApplyDataGroupDefinitions(nullptr, {a, b});
    Halvard_SetModeForTest(1);
    Halvard_Settings().folder = "DATA";
    FiveAxisSettings five = ProgTbx_FiveAxisSettings();
    five.fixtureHeight = 0.125;
    ProgTbx_StoreFiveAxisSettings(five);

    std::vector<std::vector<std::string>> before;
    for (int i = 0; i < kStepKindCount; ++i) before.push_back(Snapshot(ProgTbx_Program().steps[static_cast<std::size_t>(i)]));
    ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("a.prg")), 1) << ::testing::PrintToString(Boxes());
    const std::string first = ReadAll(root / "a.prg");

    ProgTbx_NewProgram();
    DataPack_ApplyDataGroupDefinitions(nullptr, {});
    ProgTbx_Options() = ProgTbxOptions{};
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("a.prg"), 1), 1) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(ProgTbx_Program().stepCount, kStepKindCount);
    EXPECT_EQ(ProgTbx_ProgramFileName(), Path("a.prg"));
    for (int i = 0; i < kStepKindCount; ++i) {
      auto after = Snapshot(ProgTbx_Program().steps[static_cast<std::size_t>(i)]);
      ASSERT_EQ(after.size(), before[static_cast<std::size_t>(i)].size());
      for (std::size_t f = 0; f < after.size(); ++f)
        ASSERT_EQ(after[f], before[static_cast<std::size_t>(i)][f]) << "kind " << i + 1;
    }
    const auto groups = DataPack_GetDataGroupDefinitions();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].overrideReasons, a.overrideReasons);
    EXPECT_EQ(groups[0].name, "First group");
    EXPECT_EQ(groups[0].maximumValues, 25);
    EXPECT_EQ(groups[0].options[20], 9);
    EXPECT_EQ(groups[0].comPrefix, "P:");
    EXPECT_EQ(groups[0].workbook, u"Book.xls");
    EXPECT_EQ(groups[1].kind, 2);
    EXPECT_EQ(ProgTbx_Options().watchdogChannel, 5);
    EXPECT_EQ(Halvard_Settings().folder, "DATA");

    const std::vector<std::string> sides = {"1AlignPattern1.BMP", "1AlignPattern2.BMP", "5FBPatternMatchingPattern.BMP",
                                            "6NGCPatternMatchingPattern.BMP", "27FastFBPatternMatchingPattern.BMP",
                                            "36InvariantBasedPatternMatchingPattern.BMP"};
    std::vector<std::string> sideBytes;
    for (const auto& s : sides) sideBytes.push_back(ReadAll(root / ("a.prg" + s)));
    EXPECT_FALSE(fs::exists(root / "a.prg0AlignPattern1.BMP"));  // only the current kind's images
    ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("a.prg")), 1);
    EXPECT_EQ(ReadAll(root / "a.prg"), first);
    for (std::size_t s = 0; s < sides.size(); ++s) {
      EXPECT_EQ(ReadAll(root / ("a.prg" + sides[s])), sideBytes[s]) << sides[s];
      EXPECT_EQ(sideBytes[s].substr(0, 2), "BM");
      EXPECT_EQ(static_cast<unsigned char>(sideBytes[s][10]), 54u);  // 24-bit, data at 54
    }
    Halvard_SetModeForTest(0);
  }
}

TEST_F(ProgramFile, WrittenFormsOfSingleFields) {
  ProgTbx_Program().stepCount = 1;
  auto& s = ProgTbx_Program().steps[0].settings;
  s.meas.coefficient = 2.5;
  s.illumination.firstOpeningFlagIlluminationKind = 1;  // written 0 whatever it is
  ProgTbx_Options().saveCadAutoPassFail = 0;
  const std::string text = ProgTbx_ProgramFileText(nullptr);
  EXPECT_NE(text.find("\r\n \r\n"), std::string::npos);  // a blank delimiter is a blank
  EXPECT_NE(text.find("  2.500000"), std::string::npos);  // "%10f"
  EXPECT_EQ(text.find("\r\n100.000000\r\n"), std::string::npos);
  // Regions n = 0 write no per-region lines.
  const std::size_t withTwo = Lines(text).size();
  s.meas.numberRegionsInterest = 0;
  EXPECT_EQ(Lines(ProgTbx_ProgramFileText(nullptr)).size(), withTwo - 4);  // two region lines, two edge lines
}

// Reserved floats are written in their float form, so a saved program is
// the same file byte for byte wherever it was saved.
TEST_F(ProgramFile, ReservedFloatsAreWrittenWithTenDecimals) {
  ProgTbx_Program().stepCount = 1;
  auto& s = ProgTbx_Program().steps[0].settings;
  s.jump.iterationCountNumberTimes = 7;
  s.illumination.illuminationIntensity5 = 0.5f;
  s.meas.datum4Number = 9;
  s.capture.lastNumberImageSequence = 42;
  s.registration.stageReferenced = 1;
  const auto lines = Lines(ProgTbx_ProgramFileText(nullptr));
  const std::string z = "0.0000000000";
  const std::string z2 = z + " " + z, z4 = z2 + " " + z2, z6 = z4 + " " + z2;
  const std::string expected[] = {
      // positions 21-26 and 33-34 reserved
      "0 7 0 1 1 0 0 0 0 1 0.5000000000 " + z + " " + z + " " + z + " 0 1 0 1 0 1 " + z6 + " 0 1 0 1 1 2 " + z2 +
          " 1 2 1 9",
      // positions 11, 12, 14 and 15 reserved
      "0 0 0 0 0 0 0 0 0 0 " + z2 + " 0 " + z2 + " 0 0 0 0",
      // positions 9-12 reserved
      "0 1 10 0 0 0 0 42 " + z4 + " 0 0 1",
  };
  for (const std::string& line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(ProgramFile, NewerVersionsAreRefusedAndOldOnesKeepDefaults) {
  ProgTbx_Program().stepCount = 2;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("keep.prg")), 1);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("keep.prg"), 1), 1);
  auto lines = Lines(ReadAll(root / "keep.prg").substr(3));
  lines[2] = "Version 17.07(r) 1/Jan./2026";
  WriteAll(root / "new.prg", Join(lines));
  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("new.prg"), 1), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "Invalid Program File: The program file cannot be read.\nIt was created using a more recent version\n"
            "of Quarnel(r) ZoZuza than the one that you are currently running.");
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);
  EXPECT_EQ(ProgTbx_ProgramFileName(), Path("keep.prg"));

  // Version 0: only the values every version has; no trailer.
  ProgTbx_Options().runMode = 1;
  FiveAxisSettings five = ProgTbx_FiveAxisSettings();
  five.apply = 0;
  ProgTbx_StoreFiveAxisSettings(five);
  std::string zeros;
  for (int i = 2; i <= 39; ++i) zeros += " 0";
  const std::string old = "Quarnel(r) ZoZuza\r\n\r\nVersion (r)\r\nc\r\n\r\nProgram file.\r\n\r\n 1 \r\n"
                          "  Old step  \r\n12" + zeros + "\r\nimage.bmp\r\nlibrary.ocr\r\n";
  WriteAll(root / "old.prg", old);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("old.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  EXPECT_EQ(ProgTbx_Program().stepCount, 1);
  EXPECT_EQ(step.kind, 12);
  EXPECT_STREQ(step.name.data(), "Old step");
  EXPECT_EQ(step.settings.capture.imageFile, "image.bmp");
  EXPECT_EQ(step.settings.ngcMatch.acceptanceThreshold, 0.9f);   // newer than 2.065: default
  EXPECT_EQ(step.settings.capture.captureMode, 0);
  EXPECT_EQ(ProgTbx_Options().runMode, 1);                       // no options line: kept
  EXPECT_EQ(ProgTbx_FiveAxisSettings().apply, 1);                // the older files' value
  EXPECT_DOUBLE_EQ(ProgTbx_FiveAxisSettings().reorientationMultipliers[5], 1.0);
}

// The lines a file of `version` had of a one-step program written now: the
// values and lines newer than it dropped, the forms only older files had
// put in (`oldLists` for the alternating value lists, `oldOptions` after
// the third value of the datum-option line), and `trailer` after the step.
std::vector<std::string> Downgrade(double version, const std::string& versionLine,
                                   const std::vector<std::string>& trailer, const std::string& oldLists = "",
                                   const std::string& oldOptions = "") {
  const auto current = Lines(ProgTbx_ProgramFileText(nullptr).substr(3));
  std::vector<std::string> old(current.begin(), current.begin() + 8);
  old[2] = versionLine;
  std::size_t at = 8;
  ProgTbxStepRecord& step = ProgTbx_Program().steps[0];
  StepWideValues wide;
  StepIo io{step, wide};
  auto copyLine = [&](const LineDesc& d) {
    const std::string& line = current[at++];
    if (d.newerThan >= version) return;
    if (d.shape != kValues) {
      old.push_back(line);
      return;
    }
    std::istringstream values(line);
    std::string kept, value;
    for (std::size_t v = 0; v < d.valueCount && values >> value; ++v)
      if (d.values[v].newerThan < version) kept += value + " ";
    if (d.special == kOldOptions && !oldOptions.empty()) {
      old.push_back(kept + "0 0 " + oldOptions.substr(0, oldOptions.find('\n')));
      old.push_back(oldOptions.substr(oldOptions.find('\n') + 1));
      return;
    }
    old.push_back(kept);
  };
  for (std::size_t l = 0; l < kStepLineCount; ++l) {
    const LineDesc& d = kStepLines[l];
    if (d.shape == kLegacyLists) {
      if (version > d.newerThan && version < 10.355) old.push_back(oldLists);
      continue;
    }
    const std::size_t group = d.group > 1 ? static_cast<std::size_t>(d.group) : 1;
    int n = 1;
    if (d.shape == kValues && (d.count || d.repeat > 1)) n = d.count ? *static_cast<int*>(d.count(io, 0).at) : d.repeat;
    if (d.shape == kReserved) n = d.repeat;
    for (int k = 0; k < n; ++k)
      for (std::size_t g = 0; g < group; ++g) copyLine(kStepLines[l + g]);
    l += group - 1;
  }
  old.insert(old.end(), trailer.begin(), trailer.end());
  return old;
}

TEST_F(ProgramFile, OlderFilesDeriveTheirNominalValues) {
  // A 10.2 file lacks the nominal value and the nominal text: both are the
  // mean of their minimum and maximum.
  ProgTbx_Program().stepCount = 1;
  auto& s = ProgTbx_Program().steps[0].settings;
  s.meas.minimumValue = 1.0f;
  s.meas.maximumValue = 2.0f;
  s.statistics.statisticsTestMinimum = "4";
  s.statistics.statisticsTestMaximum = "5";
  s.overlay.imageOverlayOperationSelector = 11;
  // The trailer of 10.2: the options line without option 31, the undefined
  // text and auto-launch.
  const std::string options = "2 1 0 0 0 0 0 1 500 0 1 1 1 1 1 0 1 0 250 0 1 1 2 1675 0 0 1 0 0 0";
  std::string lists;
  for (int i = 0; i < 19; ++i) lists += std::to_string(100 + i) + " " + std::to_string(200 + i) + " ";
  WriteAll(root / "old.prg", Join(Downgrade(10.2, "Version 10.2(r) 1/Jan./2010", {options, "-99.99", "0"},
                                            lists + "1.5 2.5")));
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("old.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  const auto& r = ProgTbx_Program().steps[0].settings;
  EXPECT_FLOAT_EQ(r.meas.nominalValue, 1.5f);
  EXPECT_EQ(r.statistics.statisticsTestNominal, "4.500000");
  EXPECT_EQ(r.overlay.setAutoPassFailEdgeThreshold, 0);  // only files after 12.025
  EXPECT_EQ(r.meas.line1Values[18], 118);
  EXPECT_EQ(r.meas.line2Values[0], 200);
  EXPECT_FLOAT_EQ(r.meas.measurementParameter2, 2.5f);
}

TEST_F(ProgramFile, SixPointZeroFilesCarryOptionsInsideAStep) {
  ProgTbx_Program().stepCount = 1;
  const std::string options = "1 7 0 0 0 0 0 1 321 0 1 1 1 1 1 0 250 0 1 1 2 1675 0 0\n-5.5";
  std::string lists;
  for (int i = 0; i < 38; ++i) lists += "3 ";
  const auto old = Downgrade(6.0, "Version 6.00(r) 1/Jan./2004", {}, lists + "0.5 0.25", options);
  WriteAll(root / "six.prg", Join(old));
  ProgTbx_Options().stepPauseMs = 9;
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("six.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(ProgTbx_Options().iterationCount, 7);
  EXPECT_EQ(ProgTbx_Options().startupPauseMs, 321);
  EXPECT_STREQ(ProgTbx_Options().undefinedValueText.data(), "-5.5");
  // Appended, the same file's options replace the current ones.
  ProgTbx_Options().startupPauseMs = 1;
  ASSERT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("six.prg")), 1);
  EXPECT_EQ(ProgTbx_Options().startupPauseMs, 321);
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);
}

TEST_F(ProgramFile, DamagedFilesChangeNothing) {
  ProgTbx_Program().stepCount = 2;
  ProgTbx_Program().steps[1].kind = 12;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("good.prg")), 1);
  const std::string good = ReadAll(root / "good.prg");
  const auto lines = Lines(good.substr(3));
  ProgTbx_Program().steps[0].kind = 4;
  ProgTbx_Program().unsaved = 1;
  ProgTbx_SetProgramFileName("current.prg");
  ProgTbx_Options().stepPauseMs = 77;
  const std::string held = ProgTbx_ProgramFileText(nullptr);

  auto expectRefused = [&](const std::string& content, const std::string& what) {
    SCOPED_TRACE(what);
    WriteAll(root / "bad.prg", content);
    const std::size_t seen = Boxes().size();
    ExpectBoxes(1);
    EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("bad.prg"), 1), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), seen + 1);
    EXPECT_EQ(boxes.back(), "ERROR!: Error reading file " + Path("bad.prg"));
    EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), held);
    EXPECT_EQ(ProgTbx_Program().unsaved, 1);
    EXPECT_EQ(ProgTbx_ProgramFileName(), "current.prg");
  };
  // Cut before every line but the last.
  for (std::size_t keep = 0; keep + 1 < lines.size(); keep += 7) {
    std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<long>(keep));
    expectRefused("\xEF\xBB\xBF" + Join(cut), "cut after " + std::to_string(keep) + " lines");
  }
  auto with = [&](std::size_t line, const std::string& text) {
    auto copy = lines;
    copy[line] = text;
    return Join(copy);
  };
  std::string over94 = lines[9];
  over94.replace(over94.rfind(" 2 1"), 4, " 101 1");
  expectRefused(with(9, over94), "101 measurement regions");
  expectRefused(with(7, "2001"), "2001 steps");
  expectRefused(with(7, "-1"), "a negative count");
  expectRefused(with(9, "1 x" + lines[9].substr(3)), "text for a number");
  expectRefused(with(8, std::string(5000, 'n')), "a line longer than its buffer");
  expectRefused(with(8, "bad \xC3 byte"), "invalid UTF-8");
  expectRefused(with(8, std::string("nul \0 byte", 10)), "a NUL byte");
  expectRefused(with(9, "0x1" + lines[9].substr(lines[9].find(' '))), "a kind in hexadecimal");
  expectRefused(std::string(16 << 20, '\n'), "16 MiB of line ends");
  expectRefused("\xEF\xBB\xBF" + Join({lines.begin(), lines.begin() + 8}) + std::string(16 << 20, '\n'),
                "a header, then 16 MiB of line ends");

  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("missing.prg"), 1), 0);
  EXPECT_EQ(Boxes().back(), "ERROR!: Cannot open file " + Path("missing.prg"));

  // Loosely accepted, as the format has always been read: a kind outside
  // 1-48 is kept as read, and whatever follows the trailer is ignored.
  WriteAll(root / "loose.prg", with(9, "77" + lines[9].substr(lines[9].find(' '))) + "appended by an editor\r\n");
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("loose.prg"), 1), 1);
  EXPECT_EQ(ProgTbx_Program().steps[0].kind, 77);
  EXPECT_EQ(ProgTbx_Program().stepCount, 2);

  // LF line ends read the same.
  std::string lf = good;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  WriteAll(root / "lf.prg", lf);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("lf.prg"), 1), 1);
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), good);

  Session_SetRunState(kRunRunning);
  EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("good.prg"), 1), 0);
  EXPECT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("good.prg")), 0);
  Session_SetRunState(kRunStopped);
}

TEST_F(ProgramFile, SideFilesOnLoadAppendAndFailedSaves) {
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 13;
  MakeAlignStep(12, 1);
  program.steps[3].kind = kStepFbPatternMatching;
  program.steps[3].patterns.fbPattern = SmallImage(3);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("a.prg")), 1);
  EXPECT_TRUE(fs::exists(root / "a.prg12AlignPattern1.BMP"));
  EXPECT_TRUE(fs::exists(root / "a.prg12AlignPattern2.BMP"));
  const std::string oldPrg = ReadAll(root / "a.prg");
  const std::string oldSide = ReadAll(root / "a.prg12AlignPattern1.BMP");

  // A step without its pattern ends the save; nothing on disk changes.
  NXR_DestroyImageBuffer(program.steps[3].patterns.fbPattern);
  program.steps[3].patterns.fbPattern = nullptr;
  NXR_DestroyImageBuffer(program.steps[12].patterns.alignPattern1);
  program.steps[12].patterns.alignPattern1 = SmallImage(99);
  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("a.prg")), 0);
  EXPECT_EQ(Boxes().back(), "ERROR!: Error writing Feature-Based Pattern Matching pattern image file \"" +
                                Path("a.prg") + "3FBPatternMatchingPattern.BMP\"");
  EXPECT_EQ(ReadAll(root / "a.prg"), oldPrg);
  EXPECT_EQ(ReadAll(root / "a.prg12AlignPattern1.BMP"), oldSide);
  for (const auto& e : fs::directory_iterator(root)) EXPECT_EQ(e.path().extension(), ".BMP" == e.path().extension() ? ".BMP" : ".prg") << e.path();

  // A missing bitmap on load is reported and the load goes on.
  fs::remove(root / "a.prg3FBPatternMatchingPattern.BMP");
  ExpectBoxes(1);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("a.prg"), 1), 1);
  EXPECT_EQ(Boxes().back(), "ERROR!: Error reading Feature-Based Pattern Matching pattern image file \"" +
                                Path("a.prg") + "3FBPatternMatchingPattern.BMP\"");
  EXPECT_EQ(program.stepCount, 13);
  EXPECT_EQ(program.steps[3].patterns.fbPattern, nullptr);
  EXPECT_NE(program.steps[12].patterns.alignPattern2, nullptr);

  // Appending a two-step file to three steps: its index-0 images, saved as index 3.
  ProgTbx_NewProgram();
  program.stepCount = 2;
  program.steps[0].kind = kStepAlign;
  program.steps[0].patterns.alignPattern1 = SmallImage(5);
  program.steps[0].patterns.alignPattern2 = SmallImage(6);
  ProgTbx_Options().stepPauseMs = 1234;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("two.prg")), 1);
  ProgTbx_NewProgram();
  ProgTbx_Options().stepPauseMs = 1;
  program.stepCount = 3;
  ASSERT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("two.prg")), 1);
  EXPECT_EQ(program.stepCount, 5);
  EXPECT_EQ(program.unsaved, 1);
  EXPECT_EQ(ProgTbx_Options().stepPauseMs, 1234);
  ASSERT_EQ(program.steps[3].kind, kStepAlign);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("five.prg")), 1);
  EXPECT_EQ(ReadAll(root / "five.prg3AlignPattern2.BMP"), ReadAll(root / "two.prg0AlignPattern2.BMP"));

  // An unwritable folder: nothing is written.
  fs::create_directories(root / "locked");
  fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((root / "locked").c_str(), W_OK) != 0) {
    ExpectBoxes(1);
    EXPECT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("locked/p.prg")), 0);
    EXPECT_EQ(Boxes().back(), "ERROR!: Cannot open file " + Path("locked/p.prg") + ".tmp");
    EXPECT_TRUE(fs::is_empty(root / "locked"));
  }
  fs::permissions(root / "locked", fs::perms::owner_all);

  // More than 2000 steps in all is refused.
  program.stepCount = 1999;
  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("two.prg")), 0);
  EXPECT_EQ(Boxes().back(), "ERROR!: The program cannot hold more than 2000 steps.");
  EXPECT_EQ(program.stepCount, 1999);
}

TEST_F(ProgramFile, DataGroupBlockLines) {
  ProgTbx_Options().saveDataGroups = 1;
  ProgTbx_Options().saveCadAutoPassFail = 0;
  auto trailer = [] {
    const auto lines = Lines(ProgTbx_ProgramFileText(nullptr).substr(3));
    return std::vector<std::string>(lines.begin() + 9, lines.end());
  };
  EXPECT_EQ(trailer()[0], "0");
  DataGroupDefinition g;
  g.name = "g";
  g.maximumValues = 5;
  DataGroupDefinition h = g;
  h.name = "h";
  DataPack_ApplyDataGroupDefinitions(nullptr, {g, h});
  const auto lines = trailer();
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[1], "g");
  EXPECT_EQ(lines[22], "0");   // no override reasons
  EXPECT_EQ(lines[34], "0");   // table window closed
  EXPECT_EQ(lines[35], "h");
  EXPECT_EQ(lines[68], "0");

  // A table window saved open is followed by its position and the three
  // other windows' records; the reader takes them and what comes after.
  auto file = Lines(ProgTbx_ProgramFileText(nullptr).substr(3));
  const std::size_t at = file.size() - lines.size() + 68;
  file.erase(file.begin() + static_cast<long>(at));
  file.insert(file.begin() + static_cast<long>(at), {"1", "30 40", "1", "5 6", "0", "1", "1 2 300 200"});
  WriteAll(root / "open.prg", "\xEF\xBB\xBF" + Join(file));
  DataPack_ApplyDataGroupDefinitions(nullptr, {});
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("open.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  ASSERT_EQ(DataPack_GetDataGroupDefinitions().size(), 2u);
  EXPECT_EQ(DataPack_GetDataGroupDefinitions()[1].name, "h");

  // g = 0 applies zero definitions.
  DataPack_ApplyDataGroupDefinitions(nullptr, {});
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("none.prg")), 1);
  DataPack_ApplyDataGroupDefinitions(nullptr, {g});
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("none.prg"), 1), 1);
  EXPECT_TRUE(DataPack_GetDataGroupDefinitions().empty());
}

// Groups made through the data-group calls travel with a program saved with
// option 30; a program saved without it leaves the groups as they are.
TEST_F(ProgramFile, DataGroupsTravelWithTheProgram) {
  DataGroupTable* table = DataPack_GetTable();
  ASSERT_EQ(DataPack_CreateDataGroup(table, 50, "Bore", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
  ASSERT_EQ(DataPack_CreateDataGroup(table, 7, "Label", kKindStrings, 0, 0, 1, 1, 3, 1, nullptr), kDpOk);
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup& bore = *table->groups[0];
    bore.ddeBaseRow = 4;
    bore.ddeColumn = 3;
    bore.statisticsOn = 0;
    bore.comCrLf = 1;
    bore.comPort = 2;
    bore.comPrefix = "B=";
    bore.reasonStringList = {"burr", "100% ok"};
    bore.keepOverlay = 1;
    table->groups[1]->includeLabels = 1;
  }
  ASSERT_EQ(DataPack_AddNumericalValue(table, 0, 1.5f, 1.5f, 1.0f, 2.0f, 3, 1, nullptr, nullptr, {}, "", "", 0), kDpOk);
  const auto before = DataPack_GetDataGroupDefinitions();
  ProgTbx_Options().saveDataGroups = 1;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("groups.prg")), 1);
  ProgTbx_Options().saveDataGroups = 0;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("plain.prg")), 1);

  DataPack_RemoveAllDataGroups(table);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("groups.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  const auto after = DataPack_GetDataGroupDefinitions();
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].maximumValues, before[i].maximumValues);
    EXPECT_EQ(after[i].kind, before[i].kind);
    EXPECT_EQ(after[i].excelSetting, before[i].excelSetting);
    EXPECT_EQ(after[i].options, before[i].options);
    EXPECT_EQ(after[i].overrideReasons, before[i].overrideReasons);
    EXPECT_EQ(after[i].comPrefix, before[i].comPrefix);
  }
  int count = -1;
  DataPack_GetValueCount(table, 0, &count);
  EXPECT_EQ(count, 0);  // made anew: the groups were gone

  // Loading the same groups again keeps their values.
  ASSERT_EQ(DataPack_AddNumericalValue(table, 0, 1.25f, 1.5f, 1.0f, 2.0f, 3, 1, nullptr, nullptr, {}, "", "", 0), kDpOk);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("groups.prg"), 1), 1);
  DataPack_GetValueCount(table, 0, &count);
  EXPECT_EQ(count, 1);

  ASSERT_EQ(DataPack_CreateDataGroup(table, 9, "Extra", kKindPassFail, 0, 0, 1, 0, 3, 1, nullptr), kDpOk);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("plain.prg"), 1), 1);
  EXPECT_EQ(DataPack_GetDataGroupDefinitions().size(), 3u);
}

// The program file and its side bitmaps are one set: whatever the moment a
// save is killed, the next load finds the old set or the new one, never a
// new program with old patterns, and nothing of the cut save is left.
TEST_F(ProgramFile, AKilledSaveLeavesTheOldOrTheNewSet) {
  // A hundred loads: each resets 64 records rather than 2000.
  ProgTbx_SetStepCapacityForTest(64);
  ProgTbxProgram& program = ProgTbx_Program();
  const char* const sides[] = {"0AlignPattern1.BMP", "0AlignPattern2.BMP", "29FBPatternMatchingPattern.BMP"};
  auto make = [&](int shade) {
    ProgTbx_NewProgram();
    program.stepCount = 30;
    MakeAlignStep(0, shade);
    program.steps[29].kind = kStepFbPatternMatching;
    program.steps[29].patterns.fbPattern = SmallImage(shade + 2);
    program.steps[1].kind = 2 + shade / 10;  // 3, then 4: kinds without patterns
  };
  auto contents = [&](const std::string& name) {
    std::vector<std::string> out = {ReadAll(root / name)};
    for (const char* side : sides) out.push_back(ReadAll(root / (name + side)));
    return out;
  };
  make(10);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("k.prg")), 1);
  const std::vector<std::string> oldSet = contents("k.prg");
  make(20);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("new.prg")), 1);
  const std::vector<std::string> newSet = contents("new.prg");
  ASSERT_NE(oldSet, newSet);

  qntest::KillLoop loop;
  loop.reset = [&] {
    for (const auto& e : fs::directory_iterator(root))
      if (e.path().filename().string().rfind("k.prg", 0) == 0) fs::remove(e.path());
    WriteAll(root / "k.prg", oldSet[0]);
    for (std::size_t i = 0; i < std::size(sides); ++i) WriteAll(root / (std::string("k.prg") + sides[i]), oldSet[i + 1]);
  };
  loop.write = [&] { ProgTbx_WriteProgramFile(nullptr, Path("k.prg")); };
  loop.check = [&](int run) {
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("k.prg"), 1), 1) << "run " << run;
    const std::vector<std::string> now = contents("k.prg");
    EXPECT_TRUE(now == oldSet || now == newSet) << "run " << run << ": a mixed set";
    for (const auto& e : fs::directory_iterator(root)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".journal")) << "run " << run << " left " << name;
    }
    // The writer of the next run saves the new program again.
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("new.prg"), 1), 1);
  };
  qntest::KillWhileWriting(loop, qntest::KillRuns(50));
  ProgTbx_SetStepCapacityForTest(kMaxSteps);
}

// A program whose side bitmaps' names come near the name limit: their
// temporaries are shortened, the set saves and loads, and the temporaries
// a save cut short before its journal left behind are found and removed.
TEST_F(ProgramFile, SideFilesWithNamesNearTheLimit) {
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 13;
  MakeAlignStep(12, 5);
  // "<program>12AlignPattern1.BMP" of 253 bytes: its ".tmp", and the bitmap
  // writer's ".tmp" behind that, would pass 255.
  const std::string name = std::string(253 - std::strlen("12AlignPattern1.BMP") - 4, 'q') + ".prg";
  const std::string path = Path(name);
  const std::string side = path + "12AlignPattern1.BMP";
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, path), 1);
  ASSERT_TRUE(plat::FileExists(side));
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, path, 1), 1);
  EXPECT_NE(program.steps[12].patterns.alignPattern1, nullptr);

  const std::string tmp = plat::TemporaryName(side);
  ASSERT_NE(tmp, side + ".tmp");
  const std::string unrelated = Path(std::string(254, 'u'));
  for (const std::string& left : {tmp, plat::TemporaryName(tmp), plat::TemporaryName(path), unrelated})
    WriteAll(left, "cut short");
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, path, 1), 1);
  for (const std::string& left : {tmp, plat::TemporaryName(tmp), plat::TemporaryName(path)})
    EXPECT_FALSE(plat::FileExists(left)) << left.substr(root.string().size());
  EXPECT_TRUE(plat::FileExists(unrelated)) << "not a temporary of the program";
}

// A side bitmap's name that reaches a pipe (which blocked the load for
// ever), a folder, a device or an unreadable file is reported as a bitmap
// that cannot be read, and the load goes on; a program name that does is a
// file that cannot be opened.
TEST_F(ProgramFile, NamesThatAreNoRegularFilesAreRefusedAtOnce) {
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 1;
  MakeAlignStep(0, 1);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("a.prg")), 1);
  const std::string side = Path("a.prg0AlignPattern1.BMP");
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    SCOPED_TRACE(qntest::HostileName(kind));
    ASSERT_TRUE(qntest::MakeHostile(side, kind));
    ExpectBoxes(1);
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("a.prg"), 1), 1);
    EXPECT_EQ(Boxes().back(), "ERROR!: Error reading alignment pattern image file \"" + side + "\"");
    EXPECT_EQ(program.steps[0].patterns.alignPattern1, nullptr);
    EXPECT_NE(program.steps[0].patterns.alignPattern2, nullptr);

    ASSERT_TRUE(qntest::MakeHostile(root / "hostile.prg", kind));
    ExpectBoxes(1);
    EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("hostile.prg"), 1), 0);
    EXPECT_EQ(Boxes().back(), "ERROR!: Cannot open file " + Path("hostile.prg"));
  }
  fs::remove_all(root / "hostile.prg");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Truncated and mutated files load or are refused, never crash; whatever is
// refused leaves the program as it was.
TEST_F(ProgramFile, MutatedFilesLoadOrAreRefused) {
  App_SetSilentMode(1);  // nobody answers the boxes of a thousand refusals
  ProgTbx_Program().stepCount = 2;
  ProgTbx_Program().steps[1].kind = kStepMotionControl;
  ProgTbx_Options().saveDataGroups = 1;
  DataGroupDefinition g;
  g.name = "g";
  g.overrideReasons = {"r"};
  DataPack_ApplyDataGroupDefinitions(nullptr, {g});
  const auto lines = Lines(ProgTbx_ProgramFileText(nullptr).substr(3));
  ProgTbx_NewProgram();
  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const char* numbers[] = {"99999999999999999999", "-2147483649", "1e308", "1e39", "nan", "-inf", "0x10", "101", "2001", "-1"};
  int loaded = 0;
  for (int run = 0; run < 1000; ++run) {
    auto copy = lines;
    switch (run % 5) {
      case 0: copy.resize(pick(copy.size())); break;
      case 1: copy.erase(copy.begin() + static_cast<long>(pick(copy.size()))); break;
      case 2: {
        const std::size_t at = pick(copy.size());
        copy.insert(copy.begin() + static_cast<long>(at), copy[at]);
        break;
      }
      case 3: {
        std::string& line = copy[pick(copy.size())];
        if (!line.empty()) line[pick(line.size())] = static_cast<char>(pick(256));
        break;
      }
      case 4: {
        std::string& line = copy[pick(copy.size())];
        const auto values = ProgFile_SplitValues(line);
        if (!values.empty()) {
          const std::string_view v = values[pick(values.size())];
          line.replace(static_cast<std::size_t>(v.data() - line.data()), v.size(), numbers[pick(std::size(numbers))]);
        }
        break;
      }
    }
    const std::string before = ProgTbx_ProgramFileText(nullptr);
    WriteAll(root / "m.prg", Join(copy));
    if (ProgTbx_LoadProgramFile(nullptr, Path("m.prg"), 1) == 1) {
      ++loaded;
      App_SetSilentMode(1);
      ProgTbx_NewProgram();
    } else {
      ASSERT_EQ(ProgTbx_ProgramFileText(nullptr), before) << "run " << run;
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 1000);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

plat::ScriptedAnswer Chosen(const std::string& path) {
  plat::ScriptedAnswer a;
  a.result = 1;
  a.strings = {path};
  return a;
}

TEST_F(ProgramFile, OpenAndSaveAsDialogs) {
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 3;
  program.unsaved = 1;
  plat::test::Answer("save", Chosen(Path("chosen.prg")));
  ASSERT_EQ(ProgTbx_SaveProgramAs(nullptr), 1);
  EXPECT_EQ(ProgTbx_ProgramFileName(), Path("chosen.prg"));
  EXPECT_EQ(program.unsaved, 0);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().caption, "Save the Program Toolbox file");

  // A failed save keeps the old name and the unsaved flag.
  program.unsaved = 1;
  plat::test::Answer("save", Chosen(Path("no/such/folder/x.prg")));
  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_SaveProgramAs(nullptr), 0);
  EXPECT_EQ(ProgTbx_ProgramFileName(), Path("chosen.prg"));
  EXPECT_EQ(program.unsaved, 1);

  plat::test::Answer("open", 0);  // Cancel
  EXPECT_EQ(ProgTbx_OpenProgramFile(nullptr), 0);
  EXPECT_EQ(program.stepCount, 3);

  ProgTbx_NewProgram();
  plat::test::Answer("open", Chosen(Path("chosen.prg")));
  ASSERT_EQ(ProgTbx_OpenProgramFile(nullptr), 1);
  EXPECT_EQ(program.stepCount, 3);
  EXPECT_EQ(program.unsaved, 0);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(ProgramFile, ReservedPointBlockAndOverlayFlagOfOlderFiles) {
  ProgTbx_Program().stepCount = 1;
  ProgTbx_Program().steps[0].settings.overlay.imageOverlayOperationSelector = 11;
  // 15.3 had every trailer line up to the five-axis ones.
  const auto current = Lines(ProgTbx_ProgramFileText(nullptr).substr(3));
  const std::vector<std::string> trailer(current.end() - 20, current.end() - 6);
  auto old = Downgrade(15.3, "Version 15.30(r) 1/Jan./2020", trailer);
  // A reserved point block with its flag set: its lines are skipped.
  const auto at = std::find(old.begin(), old.end(), "0 0");
  ASSERT_NE(at, old.end());
  *at = "1 2";
  old.insert(at + 1, {"1.0 2.0 3", "4.0 5.0 6"});
  WriteAll(root / "old.prg", Join(old));
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("old.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.overlay.setAutoPassFailEdgeThreshold, 1);
  EXPECT_EQ(ProgTbx_Options().errorJumpStep, 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A text whose line would not fit its reader's buffer is cut at a character
// boundary so that it does; within its buffer it is kept whole.
TEST_F(ProgramFile, LongTextsAreCutToTheirReadBuffer) {
  ProgTbx_Program().stepCount = 1;
  auto& s = ProgTbx_Program().steps[0].settings;
  s.statistics.statisticsText1 = std::u16string(2047, u'\u4e2d');  // 3 bytes each in the file
  s.textString.text = std::string(1023, 'x');                      // a 1024-character buffer holds 1022
  s.statistics.statisticsTestMinimum = "";                         // texts among numbers keep their place
  s.statistics.statisticsTestMaximum = "1 .5";
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("t.prg")), 1);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("t.prg"), 1), 1);
  const auto& r = ProgTbx_Program().steps[0].settings;
  EXPECT_EQ(r.statistics.statisticsText1, std::u16string(2046, u'\u4e2d'));
  EXPECT_EQ(r.textString.text, std::string(1022, 'x'));
  EXPECT_EQ(r.statistics.statisticsTestMinimum, "0");
  EXPECT_EQ(r.statistics.statisticsTestMaximum, "1.5");
  EXPECT_EQ(r.statistics.statisticsTestNominal, "0.5");
}

// Long programs are written and read a range of steps per thread: the text
// of the most steps is the steps' blocks in order, each as written alone,
// and reads back to the same text; a damaged step anywhere (at a range's
// edge too) changes nothing; the program-wide values are the last step's;
// an append lands behind the steps there.
TEST_F(ProgramFile, TheLargestProgramReadsAndWritesAsOneStepAtATime) {
  FieldFiller filler(7);
  ProgTbxProgram& program = ProgTbx_Program();
  const std::vector<int> withoutPatterns = [] {
    std::vector<int> kinds;
    for (int kind = 1; kind <= kStepKindCount; ++kind)
      if (kind != kStepAlign && kind != kStepFbPatternMatching && kind != kStepNgcPatternMatching &&
          kind != kStepFastFbPatternMatching && kind != kStepInvariantPatternMatching)
        kinds.push_back(kind);
    return kinds;
  }();
  // Every field off its default in the steps the later cases use; beyond
  // them each step differs from its neighbours by its kind and name.
  for (int i = 0; i < kMaxSteps; ++i) {
    ProgTbxStepRecord& record = program.steps[static_cast<std::size_t>(i)];
    const int kind = withoutPatterns[static_cast<std::size_t>(i) % withoutPatterns.size()];
    if (i < 400) {
      filler.Fill(record, kind);
      continue;
    }
    record.kind = kind;
    const std::u16string name = u"Step " + Utf8ToUtf16(std::to_string(i));
    name.copy(record.displayName.data(), name.size());
  }
  ProgTbx_Options().watchdogLevel = 1;
  ProgTbx_Options().watchdogChannel = 5;

  // Each step's block, written alone; `odd` steps get other program-wide values.
  auto blocks = [&](int first, int last, int odd) {
    std::vector<std::string> out;
    for (int i = first; i < last; ++i) {
      StepWideValues wide{1, i == odd ? 9 : 5, i == odd ? 1 : 0, nullptr};
      StepIo io{program.steps[static_cast<std::size_t>(i)], wide};
      std::string block;
      EXPECT_TRUE(ProgFile_WriteStepBlock(block, io, nullptr));
      out.push_back(block);
    }
    return out;
  };
  program.stepCount = 0;
  const std::string empty = ProgTbx_ProgramFileText(nullptr);
  const std::size_t countAt = empty.find("\r\n0\r\n") + 2;
  auto fileOf = [&](const std::vector<std::string>& steps) {
    std::string text = empty.substr(0, countAt) + std::to_string(steps.size()) + "\r\n";
    for (const std::string& block : steps) text += block;
    return text + empty.substr(countAt + 3);
  };
  const std::vector<std::string> all = blocks(0, kMaxSteps, -1);
  const std::string expected = fileOf(all);

  program.stepCount = kMaxSteps;
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), expected);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("big.prg")), 1);
  EXPECT_EQ(ReadAll(root / "big.prg"), expected);
  ProgTbx_NewProgram();
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("big.prg"), 1), 1);
  EXPECT_EQ(program.stepCount, kMaxSteps);
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), expected);

  // The rest on 400 steps, already shared among threads. Damage in the
  // first, a middle (where a range may end) and the last step, and in the
  // trailer.
  const std::vector<std::string> some(all.begin(), all.begin() + 400);
  const std::string fileOfSome = fileOf(some);
  program.stepCount = 3;
  const std::string held = ProgTbx_ProgramFileText(nullptr);
  for (const int step : {0, 99, 100, 399, 400}) {
    SCOPED_TRACE(step);
    std::string damaged = fileOfSome;
    std::size_t at = countAt;
    for (int i = 0; i < step; ++i) at += some[static_cast<std::size_t>(i)].size();
    at = damaged.find("\r\n", at + 6) + 2;  // the step's second line, or the trailer's
    damaged.insert(at, "x");
    WriteAll(root / "bad.prg", damaged);
    ExpectBoxes(1);
    EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("bad.prg"), 1), 0);
    EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), held);
  }

  for (const int odd : {100, 399}) {
    SCOPED_TRACE(odd);
    WriteAll(root / "wide.prg", fileOf(blocks(0, 400, odd)));
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("wide.prg"), 1), 1);
    EXPECT_EQ(ProgTbx_Options().watchdogChannel, odd == 399 ? 9 : 5);
    EXPECT_EQ(App_IsSilentMode(), odd == 399 ? 1 : 0);
  }

  WriteAll(root / "head.prg", fileOf({some.begin(), some.begin() + 150}));
  WriteAll(root / "tail.prg", fileOf({some.begin() + 150, some.end()}));
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("head.prg"), 1), 1);
  ASSERT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("tail.prg")), 1);
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), fileOfSome);
}

// The parallel check takes the program-wide values a step carries from the
// last block, which is right only while every block that has their line
// has it once: it must stay a single line, outside any repeat or group.
TEST_F(ProgramFile, ProgramWideValuesOfAStepAreOnSingleLines) {
  ProgTbxStepRecord record;
  StepWideValues wide;
  StepIo io{record, wide};
  const auto* first = reinterpret_cast<const char*>(&wide);
  int groupLeft = 0, wideLines = 0;
  for (std::size_t l = 0; l < kStepLineCount; ++l) {
    const LineDesc& d = kStepLines[l];
    const bool grouped = groupLeft > 0 || d.group > 1;
    groupLeft = d.group > 1 ? d.group - 1 : std::max(groupLeft - 1, 0);
    bool carriesWide = d.special == kOldOptions;
    for (std::size_t v = 0; v < d.valueCount; ++v) {
      if (!d.values[v].at) continue;
      const auto* at = static_cast<const char*>(d.values[v].at(io, 0).at);
      carriesWide = carriesWide || (at >= first && at < first + sizeof wide);
    }
    if (!carriesWide) continue;
    ++wideLines;
    SCOPED_TRACE(l);
    EXPECT_FALSE(grouped);
    EXPECT_EQ(d.count, nullptr);
    EXPECT_EQ(d.repeat, 1);
    EXPECT_EQ(d.shape, kValues);
  }
  EXPECT_EQ(wideLines, 2);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Every setting the block after the trailer carries, entry by entry, as
// text, for comparing records.
std::vector<std::string> ExtrasOf(ProgTbxStepRecord& record) {
  std::vector<std::string> out;
  StepWideValues wide;
  StepIo io{record, wide};
  for (std::size_t i = 0; i < kStepExtraCount; ++i)
    for (int k = 0; k < kStepExtras[i].entries; ++k) {
      const FieldRef f = kStepExtras[i].at(io, k);
      std::string text = std::string(kStepExtras[i].name) + "[" + std::to_string(k) + "] = ";
      switch (f.type) {
        case FieldType::kInt: text += std::to_string(*static_cast<std::int32_t*>(f.at)); break;
        case FieldType::kFloat: text += ::testing::PrintToString(*static_cast<float*>(f.at)); break;
        case FieldType::kNarrow: text += ::testing::PrintToString(*static_cast<std::string*>(f.at)); break;
        default: text += "?"; break;
      }
      out.push_back(text);
    }
  return out;
}

// A value the reader takes, off the setting's default: a negative one where
// negatives are allowed, else the other end of its range or a large one; a
// float that has no exact decimal form; a text with blanks at both ends and
// every character an escape exists for.
void SetOffDefault(const StepExtra& e, const FieldRef& f, int k) {
  switch (f.type) {
    case FieldType::kInt: {
      double v = e.number + 1234567;
      if (e.minimum < 0) v = -1234567;
      else if (e.number == e.maximum) v = e.minimum;
      else if (e.maximum - e.number <= 20) v = e.maximum;
      *static_cast<std::int32_t*>(f.at) = static_cast<std::int32_t>(v);
      break;
    }
    case FieldType::kFloat: *static_cast<float*>(f.at) = k == 0 ? 0.1f : -3.0e38f; break;
    case FieldType::kNarrow: *static_cast<std::string*>(f.at) = " Width \"A\" \\ \t\r\n\x01 \xc3\xa9 "; break;
    default: FAIL() << e.name;
  }
}

// Loads of a few records: each load resets 8 records, not 2000.
struct FewRecords {
  FewRecords() { ProgTbx_SetStepCapacityForTest(8); }
  ~FewRecords() { ProgTbx_SetStepCapacityForTest(kMaxSteps); }
};

TEST_F(ProgramFile, StepSettingsWithoutALineSurviveSaveAndLoad) {
  const FewRecords few;
  ProgTbxProgram& program = ProgTbx_Program();
  const std::vector<std::string> defaults = ExtrasOf(program.steps[0]);

  // The block's written form, after the trailer.
  program.stepCount = 2;
  auto& first = program.steps[0].settings;
  first.shared.label.customize = 1;
  first.shared.label.text = " a\"b\\c\r\n";
  first.meas.triggers.whichResults = 2;
  first.capture.smartCaptureFocusThreshold[3] = 12.5f;
  program.steps[1].settings.align.useExistingPatterns = 0;
  const std::string text = ProgTbx_ProgramFileText(nullptr);
  const std::string block =
      "1.0000000000\r\nStepSettings 1\r\n1 shared.label.customize 1\r\n1 shared.label.text \" a\\\"b\\\\c\\r\\n\"\r\n"
      "1 meas.triggers.whichResults 2\r\n1 capture.smartCaptureFocusThreshold[3] 12.5\r\n"
      "2 align.useExistingPatterns 0\r\n";
  ASSERT_GE(text.size(), block.size());
  EXPECT_EQ(text.substr(text.size() - block.size()), block);

  // Each setting alone, its first and last entry, on the middle one of three steps.
  for (std::size_t i = 0; i < kStepExtraCount; ++i) {
    const StepExtra& e = kStepExtras[i];
    for (const int k : {0, e.entries - 1}) {
      SCOPED_TRACE(std::string(e.name) + "[" + std::to_string(k) + "]");
      ProgTbx_NewProgram();
      program.stepCount = 3;
      StepWideValues wide;
      StepIo io{program.steps[1], wide};
      SetOffDefault(e, e.at(io, k), k);
      const std::vector<std::string> set = ExtrasOf(program.steps[1]);
      ASSERT_NE(set, defaults);
      ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("x.prg")), 1);
      const std::string saved = ReadAll(root / "x.prg");

      ProgTbx_NewProgram();
      ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("x.prg"), 1), 1);
      EXPECT_EQ(ExtrasOf(program.steps[1]), set);
      EXPECT_EQ(ExtrasOf(program.steps[0]), defaults);
      EXPECT_EQ(ExtrasOf(program.steps[2]), defaults);
      EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), saved);
    }
  }
}

// What a step sends to the active ProLink database stays with the program:
// a reopened program sends as it was set, not with the initial settings.
TEST_F(ProgramFile, AStepsProLinkOutputSettingsSurviveSaveAndLoad) {
  const FewRecords few;
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 2;
  ProLinkOutputSettings& set = program.steps[1].settings.shared.prolink;
  set.send = 0;
  set.source = {1, kProLinkUserValue, 1, "Lot |7 "};
  set.extra = {0, kProLinkStringVariable, 20, ""};
  set.note = {1, kProLinkNumericalVariable, 5, "kept while off"};
  const std::string text = ProgTbx_ProgramFileText(nullptr);
  const std::string block =
      "StepSettings 1\r\n2 shared.prolink.send 0\r\n2 shared.prolink.source.on 1\r\n"
      "2 shared.prolink.source.kind 2\r\n2 shared.prolink.source.text \"Lot |7 \"\r\n"
      "2 shared.prolink.extra.kind 0\r\n2 shared.prolink.extra.variable 20\r\n2 shared.prolink.note.on 1\r\n"
      "2 shared.prolink.note.variable 5\r\n2 shared.prolink.note.text \"kept while off\"\r\n";
  ASSERT_GE(text.size(), block.size());
  EXPECT_EQ(text.substr(text.size() - block.size()), block);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("prolink.prg")), 1);

  ProgTbx_NewProgram();
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("prolink.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  const ProLinkOutputSettings& loaded = program.steps[1].settings.shared.prolink;
  EXPECT_EQ(loaded.send, 0);
  EXPECT_EQ(std::tie(loaded.source.on, loaded.source.kind, loaded.source.variable, loaded.source.text),
            std::make_tuple(1, kProLinkUserValue, 1, std::string("Lot |7 ")));
  EXPECT_EQ(std::tie(loaded.extra.on, loaded.extra.kind, loaded.extra.variable, loaded.extra.text),
            std::make_tuple(0, kProLinkStringVariable, 20, std::string()));
  EXPECT_EQ(std::tie(loaded.note.on, loaded.note.kind, loaded.note.variable, loaded.note.text),
            std::make_tuple(1, kProLinkNumericalVariable, 5, std::string("kept while off")));
  const ProLinkOutputSettings& first = program.steps[0].settings.shared.prolink;
  EXPECT_EQ(std::tie(first.send, first.source.on, first.source.kind, first.source.variable),
            std::make_tuple(1, 0, kProLinkNumericalVariable, 1))
      << "a step without lines keeps the initial settings";

  // A variable number outside 1-20 is not taken: that field keeps its default.
  WriteAll(root / "bad.prg", text + "2 shared.prolink.source.variable 21\r\n");
  ProgTbx_NewProgram();
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("bad.prg"), 1), 1);
  EXPECT_EQ(loaded.source.variable, 1);
  EXPECT_EQ(loaded.source.text, "Lot |7 ");
}

// Programs of 200 steps and more are checked and read a range of steps per
// thread; the block after the trailer follows them, written range by range
// and read once the steps are in.
TEST_F(ProgramFile, ManyStepsKeepTheirSettingsAfterTheTrailer) {
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 400;
  for (int i = 0; i < program.stepCount; ++i) {
    auto& s = program.steps[static_cast<std::size_t>(i)].settings;
    s.capture.smartCaptureTestType[static_cast<std::size_t>(i % 100)] = 1 + i % 2;
    if (i % 3 == 0) s.shared.label.text = "step " + std::to_string(i + 1);
  }
  std::vector<std::vector<std::string>> before;
  for (int i = 0; i < program.stepCount; ++i) before.push_back(ExtrasOf(program.steps[static_cast<std::size_t>(i)]));
  const std::string text = ProgTbx_ProgramFileText(nullptr);
  ASSERT_NE(text.find("\r\nStepSettings 1\r\n1 shared.label.text \"step 1\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n400 capture.smartCaptureTestType[99] 2\r\n"), std::string::npos);
  // A line of step 201 that cannot be read costs that line only.
  const std::string damaged = "201 capture.smartCaptureTestType[0] 9\r\n";
  WriteAll(root / "many.prg", text + damaged);
  ProgTbx_NewProgram();
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("many.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  ASSERT_EQ(program.stepCount, 400);
  for (int i = 0; i < program.stepCount; ++i)
    ASSERT_EQ(ExtrasOf(program.steps[static_cast<std::size_t>(i)]), before[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), text);

  // An append numbers the steps of its file from 1.
  ProgTbx_NewProgram();
  program.stepCount = 2;
  ASSERT_EQ(ProgTbx_AppendProgramFile(nullptr, Path("many.prg")), 1);
  ASSERT_EQ(program.stepCount, 402);
  EXPECT_EQ(program.steps[2].settings.shared.label.text, "step 1");
  EXPECT_EQ(program.steps[401].settings.capture.smartCaptureTestType[99], 2);
  EXPECT_EQ(program.steps[0].settings.shared.label.text, "");
}

// A file without the block (every file of an earlier build) loads as it
// always did, every setting the block would carry at its default, and
// saves to the same bytes: a program whose settings are all at their
// defaults writes no block.
TEST_F(ProgramFile, AFileWithoutStepSettingsLoadsAsBefore) {
  FillAllKinds(4);
  const std::string text = ProgTbx_ProgramFileText(nullptr);
  ASSERT_EQ(text.find("StepSettings"), std::string::npos);
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("old.prg")), 1);
  ProgTbxProgram& program = ProgTbx_Program();
  const std::vector<std::string> defaults = ExtrasOf(program.steps[kMaxSteps - 1]);
  program.steps[2].settings.meas.triggers.whichResults = 1;  // a load starts from defaults
  program.steps[3].settings.shared.label.text = "held";
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("old.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  ASSERT_EQ(program.stepCount, kStepKindCount);
  for (int i = 0; i < kStepKindCount; ++i) EXPECT_EQ(ExtrasOf(program.steps[static_cast<std::size_t>(i)]), defaults);
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), text);
}

// A text cut to its field can end on a blank that a later reading would
// drop: the reader drops it at once, so a loaded program saves, loads and
// saves again to the same bytes.
TEST_F(ProgramFile, TextsCutToTheirFieldEndWithoutABlank) {
  const FewRecords few;
  ProgTbx_Program().stepCount = 1;
  ProgTbx_Program().steps[0].settings.textString.text = "marked";
  auto lines = Lines(ProgTbx_ProgramFileText(nullptr));
  std::string e511;
  for (int i = 0; i < 511; ++i) e511 += "\xc3\xa9";
  const auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = std::find(lines.begin(), lines.end(), from);
    ASSERT_NE(at, lines.end()) << from;
    *at = to;
  };
  replace("-99.99", "12345678 9x");  // the undefined-value text: 9 bytes
  replace("marked", e511 + " z");    // 1023 bytes, within the line's 1022 characters
  WriteAll(root / "cut.prg", Join(lines));
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("cut.prg"), 1), 1) << ::testing::PrintToString(Boxes());
  EXPECT_STREQ(ProgTbx_Options().undefinedValueText.data(), "12345678");
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.textString.text, e511);
  const std::string saved = ProgTbx_ProgramFileText(nullptr);
  EXPECT_NE(saved.find("\r\n12345678\r\n"), std::string::npos);
  WriteAll(root / "again.prg", saved);
  ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("again.prg"), 1), 1);
  EXPECT_EQ(ProgTbx_ProgramFileText(nullptr), saved);
}

// Records no dialog makes: every count outside its capacity, every text
// with invalid UTF-8, NUL bytes, line breaks, blanks at both ends and more
// than its field holds, the settings after the trailer out of their
// ranges. The writer writes only what its reader takes: what it saves
// loads, and saves again to the same bytes.
TEST_F(ProgramFile, TheWriterWritesOnlyWhatItsReaderTakes) {
  const FewRecords few;
  ProgTbxProgram& program = ProgTbx_Program();
  const std::string pieces[] = {"\xC3", "\xFF", "\xED\xA0\x80", "\xC0\x80", std::string("\0", 1), "\r\n", "\n",
                                " ", "\t", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "x", "\""};
  const int kinds[] = {kStepImageCapture, kStepMeasurement, kStepStatistics, kStepLibraryCall, kStepMotionControl,
                       kStepVariables, kStepTextString};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto hostile = [&](std::size_t bytes) {
      std::string text = " ";
      while (text.size() < bytes) text += pieces[static_cast<std::size_t>(pick(0, std::size(pieces) - 1))];
      return text + " ";
    };
    ProgTbx_NewProgram();
    program.stepCount = 3;
    for (int i = 0; i < 3; ++i) {
      ProgTbxStepRecord& record = program.steps[static_cast<std::size_t>(i)];
      FieldFiller(seed * 10 + static_cast<unsigned>(i)).Fill(record, kinds[pick(0, std::size(kinds) - 1)]);
      StepWideValues wide;
      StepIo io{record, wide};
      for (std::size_t l = 0; l < kStepLineCount; ++l) {
        const LineDesc& d = kStepLines[l];
        const int indexes = d.capacity > 0 ? d.capacity : std::max(d.repeat, 1);
        for (std::size_t v = 0; v < d.valueCount; ++v)
          for (int k = 0; k < indexes && d.values[v].at; ++k) {
            const FieldRef f = d.values[v].at(io, k);
            const std::size_t width = static_cast<std::size_t>(f.width < 0 ? -f.width : f.width);
            if (f.type == FieldType::kNarrow) {
              *static_cast<std::string*>(f.at) = hostile(static_cast<std::size_t>(pick(0, 2)) * width);
            } else if (f.type == FieldType::kWide) {
              std::u16string text = Utf8ToUtf16(hostile(static_cast<std::size_t>(pick(0, 2)) * width));
              text += pick(0, 1) ? u'\xD800' : u'\xDC00';  // an unpaired surrogate
              if (f.width < 0) {
                text.resize(width - 1);
                text.copy(static_cast<char16_t*>(f.at), text.size());
                static_cast<char16_t*>(f.at)[text.size()] = 0;
              } else {
                *static_cast<std::u16string*>(f.at) = text;
              }
            } else if (f.type == FieldType::kChar) {
              const char16_t chars[] = {0, u'\r', u'\n', u'\xD800', u'\t'};
              *static_cast<char16_t*>(f.at) = chars[pick(0, 4)];
            }
          }
        if (d.count) {
          const int counts[] = {-5, d.capacity + 1, d.capacity + 50, INT32_MAX, INT32_MIN};
          *static_cast<std::int32_t*>(d.count(io, 0).at) = counts[pick(0, 4)];
        }
      }
      auto& call = record.settings.libraryCall;
      call.inputCount = pick(0, 1) ? -1 : 41;
      call.outputCount = pick(0, 1) ? INT32_MIN : 1000;
      ProgTbx_AllocatePointSeries(record.points, 1003);
      for (std::size_t e = 0; e < kStepExtraCount; ++e)
        for (int k = 0; k < kStepExtras[e].entries; ++k) {
          const StepExtra& x = kStepExtras[e];
          const FieldRef f = x.at(io, k);
          if (f.type == FieldType::kInt) {
            const double beyond = x.maximum < INT32_MAX ? x.maximum + pick(1, 9) : x.minimum - pick(1, 9);
            *static_cast<std::int32_t*>(f.at) = x.minimum == INT32_MIN && x.maximum == INT32_MAX
                                                    ? pick(INT32_MIN, INT32_MAX)
                                                    : static_cast<std::int32_t>(beyond);
          } else if (f.type == FieldType::kFloat) {
            const float floats[] = {NAN, INFINITY, -INFINITY, 2.5f};
            *static_cast<float*>(f.at) = floats[pick(0, 3)];
          } else if (f.type == FieldType::kNarrow) {
            *static_cast<std::string*>(f.at) = hostile(static_cast<std::size_t>(pick(0, 200)));
          }
        }
    }
    std::array<char, kUndefinedValueTextBytes>& undefined = ProgTbx_Options().undefinedValueText;
    const std::string text = hostile(undefined.size());
    std::copy_n(text.begin(), undefined.size(), undefined.begin());  // no terminator
    Halvard_SetModeForTest(1);
    Halvard_Settings().driveLetter = static_cast<char>(pick(0, 1) ? 0xC3 : '\n');
    Halvard_Settings().folder = hostile(1500);

    const std::string first = ProgTbx_ProgramFileText(nullptr);
    ASSERT_FALSE(first.empty());
    WriteAll(root / "w.prg", first);
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("w.prg"), 1), 1) << ::testing::PrintToString(Boxes());
    const std::string second = ProgTbx_ProgramFileText(nullptr);
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_EQ(second, first) << "first difference at byte " << differ.first - first.begin();
    Halvard_SetModeForTest(0);
  }
}

// A block that cannot be read whole keeps the program: the lines it can
// take are applied, the others skipped and counted in a status line.
TEST_F(ProgramFile, DamagedStepSettingsAreSkippedAndTheProgramKept) {
  const FewRecords few;
  ProgTbxProgram& program = ProgTbx_Program();
  program.stepCount = 2;
  program.steps[1].kind = kStepWait;
  program.steps[1].settings.wait.waitSetting2 = 7;
  const std::string plain = ProgTbx_ProgramFileText(nullptr);
  ASSERT_EQ(plain.find("StepSettings"), std::string::npos);
  const std::string good = "1 meas.triggers.whichResults 2\r\n2 shared.label.text \"kept\"\r\n";
  auto expectSkipped = [&](const std::string& header, const std::string& bad, bool goodApplied) {
    SCOPED_TRACE(header + " / " + bad.substr(0, 60));
    WriteAll(root / "b.prg", plain + "appended by an editor\r\n" + header + "\r\n" + good.substr(0, good.find('\n') + 1) +
                                 bad + "\r\n" + good.substr(good.find('\n') + 1));
    ProgTbx_NewProgram();
    ASSERT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("b.prg"), 1), 1) << ::testing::PrintToString(Boxes());
    EXPECT_EQ(program.stepCount, 2);
    EXPECT_EQ(program.steps[1].kind, kStepWait);
    EXPECT_EQ(program.steps[1].settings.wait.waitSetting2, 7);
    EXPECT_EQ(program.steps[0].settings.meas.triggers.whichResults, goodApplied ? 2 : 0);
    EXPECT_EQ(program.steps[1].settings.shared.label.text, goodApplied ? "kept" : "");
    const std::string skipped = "Program file " + Path("b.prg") + ": " + (goodApplied ? "1" : "3") +
                                " unreadable step setting line(s) skipped";
    std::lock_guard<std::mutex> hold(StatusBox().lock);
    EXPECT_EQ(Utf16ToUtf8(StatusBox().previous), skipped);
  };
  const std::string bads[] = {
      "1 meas.triggers.unknownField 1",               // unknown field
      "0 meas.triggers.whichResults 1",               // step out of range
      "3 meas.triggers.whichResults 1",
      "x meas.triggers.whichResults 1",
      "1 meas.triggers.whichResults[0] 1",            // an entry of a single value
      "1 capture.smartCaptureTestType 1",             // an array without its entry
      "1 capture.smartCaptureTestType[100] 1",
      "1 capture.smartCaptureTestType[-1] 1",
      "1 meas.triggers.whichResults 3",               // out of range
      "1 shared.label.stringVariableNumber 0",
      "1 meas.triggers.whichResults 1.0",             // not of the field's form
      "1 meas.triggers.whichResults two",
      "1 meas.triggers.whichResults 1 2",
      "1 capture.smartCaptureFocusThreshold[0] 1e39",
      "1 capture.smartCaptureFocusThreshold[0] nan",
      "1 capture.smartCaptureFocusThreshold[0] 0x10",
      "1 shared.label.text unquoted",
      "1 shared.label.text \"" + std::string(80, 'x') + "\"",  // over 79 bytes
      "1 shared.label.text \"bad \\q escape\"",
      "1 shared.label.text \"\\xC3 alone\"",          // invalid UTF-8
      "1 shared.label.text \"nul \\x00\"",
      "1 shared.label.text \"after\" the quote",
      "1 shared.label.text \"cut",                    // a cut line
      "1 shared.label",
      "1 shared.label.text \"" + std::string(1100, 'y'),  // longer than a block line may be
  };
  for (const std::string& bad : bads) expectSkipped("StepSettings 1", bad, true);
  // A block of another version is skipped whole.
  expectSkipped("StepSettings 2", "1 meas.triggers.whichResults 1", false);

  // With customer mode on, a file saved without it has the block where its
  // customer block belongs: damaged, as such a file always was.
  ProgTbx_NewProgram();
  program.steps[0].settings.shared.label.customize = 1;
  program.stepCount = 1;
  ASSERT_EQ(ProgTbx_WriteProgramFile(nullptr, Path("c.prg")), 1);
  Halvard_SetModeForTest(1);
  ExpectBoxes(1);
  EXPECT_EQ(ProgTbx_LoadProgramFile(nullptr, Path("c.prg"), 1), 0);
  Halvard_SetModeForTest(0);
}

}  // namespace
}  // namespace app
