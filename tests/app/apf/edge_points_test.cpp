// The edge-point files: the text file's header and lines (overwrite and
// append, only sections with an edge, only selected entities), its refusals,
// the CSV file's name (date and time, the string variable kept to a part of
// the name, the ':' rule) and its writing for a running program's step, and
// when the overlay's result output writes them.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "apf/edge_points.h"
#include "apf/program_hooks.h"
#include "common/session.h"
#include "platform/numbers.h"
#include "entity_sections_fixture.h"
#include "variables/variables.h"

namespace app::apftest {
namespace {

namespace fs = std::filesystem;

const plat::LocalTime kAt{2025, 5, 3, 21, 14, 3, 7, 45};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

const char kHeader[] =
    "Quarnel(r) ZoZuza Version 17.06(r) 21/May./2025\n"
    "Edge Points output file\n"
    "Date (month/day/year): 05/21/2025\n"
    "Time (hour/minute/second/millisecond): 14/03/07/045\n"
    "Data format:\n"
    "   Columns 1 and 2:   Nominal X & Y coordinate\n"
    "   Columns 3 and 4:   Negative direction tolerance band X & Y coordinate\n"
    "   Columns 5 and 6:   Positive direction tolerance band X & Y coordinate\n"
    "   Columns 7 and 8:   Edge X & Y coordinate\n"
    "   Columns 9:         Deviation from nominal\n"
    "   Columns 10 and 11: Negative & Positive tolerance\n"
    "   Columns 12:        PASS or FAIL\n"
    "\n";

class EdgePoints : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    saved = APF_GetProgramHooks();
    savedStep = APF_GetOverlayStepHooks();
    // Two lines, the first selected with three cross sections of which
    // the first and the last found an edge; the second not selected.
    Lines({{1, 1, 2, 1}, {1, 3, 2, 3}});
    data = Data();
    EntityPassFailRecord& r = Select(kApfLine, 0, 50);
    ASSERT_GE(r.crossSections.size(), 3u);
    r.crossSections.resize(3), r.crossSectionCount = 3;
    for (std::size_t i = 0; i < 3; ++i) {
      EntityCrossSection& s = r.crossSections[i];
      s.edgeFound = i != 1;
      s.pass = i == 0;
      s.nominalD = {1.0 + 0.25 * double(i), 1.0};
      s.negativeBandEndD = {s.nominalD.x, 0.97};
      s.positiveBandEndD = {s.nominalD.x, 1.03};
      s.edgePoint = {float(100 + 25 * i), 101.5f};  // pixels: (1.00 + 0.25 i, 1.015) mm
      s.deviation = 0.015f;
      s.negativeTolerance = 0.03f, s.positiveTolerance = 0.03f;
    }
    // The other line's section would write a line were it selected.
    EntityPassFailRecord& other = (*APF_RecordList(data, kApfLine))[1];
    ASSERT_EQ(APF_AllocCrossSections(&other, 1), 0);
    other.crossSectionsValid = 1;
    other.crossSections[0].edgeFound = 1;
    data->outputEdgePoints = 1;
    data->edgePointFileName = (root / "edges.txt").string();
    ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  }
  void TearDown() override {
    APF_SetProgramHooks(saved);
    APF_SetOverlayStepHooks(savedStep);
    Session_SetRunState(0);
    EntityTest::TearDown();
  }

  ApfProgramHooks saved;
  ApfOverlayStepHooks savedStep;
  EntityPassFailData* data = nullptr;
};

const char kBlock[] =
    "1.0000000000 1.0000000000 1.0000000000 0.9700000000 1.0000000000 1.0300000000 1.0000000000 1.0150000000 "
    "0.0149999997 0.0299999993 0.0299999993 PASS\n"
    "1.5000000000 1.0000000000 1.5000000000 0.9700000000 1.5000000000 1.0300000000 1.5000000000 1.0150000000 "
    "0.0149999997 0.0299999993 0.0299999993 FAIL\n";

// Texts equal word by word, numbers within a millionth: the edge points
// come back from pixels through the single-precision calibration.
void ExpectSameText(const std::string& got, const std::string& want) {
  std::istringstream a(got), b(want);
  std::string x, y;
  int words = 0;
  while (b >> y) {
    ASSERT_TRUE(a >> x) << "ends before word " << words << " of\n" << want;
    const auto nx = plat::ParseDouble(x), ny = plat::ParseDouble(y);
    if (nx && ny && x.find('.') != std::string::npos) EXPECT_NEAR(*nx, *ny, 1e-6) << "word " << words;
    else EXPECT_EQ(x, y) << "word " << words;
    ++words;
  }
  EXPECT_FALSE(a >> x) << "more than\n" << want;
  // Line by line as well.
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), std::count(want.begin(), want.end(), '\n'));
}

TEST_F(EdgePoints, TheTextFileHasTheHeaderAndALinePerSectionWithAnEdge) {
  std::ofstream(root / "edges.txt") << "an older output\n";
  ASSERT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 1);
  ExpectSameText(Read(root / "edges.txt"), std::string(kHeader) + kBlock);
  // Append adds a whole header and block; any other mode overwrites.
  data->edgePointFileMode = 1;
  ASSERT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 1);
  ExpectSameText(Read(root / "edges.txt"), std::string(kHeader) + kBlock + kHeader + kBlock);
  data->edgePointFileMode = 7;
  ASSERT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 1);
  ExpectSameText(Read(root / "edges.txt"), std::string(kHeader) + kBlock);
  EXPECT_EQ(BoxTexts(), "");
}

TEST_F(EdgePoints, TheTextFileIsNotWrittenWhenOffOrUnwritable) {
  data->outputEdgePoints = 0;
  EXPECT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 1);
  EXPECT_FALSE(fs::exists(root / "edges.txt"));
  data->outputEdgePoints = 1;
  // A folder that does not exist, and a name that is a folder.
  for (const fs::path& name : {root / "missing" / "edges.txt", root}) {
    data->edgePointFileName = name.string();
    EXPECT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 0) << name;
    EXPECT_FALSE(fs::exists(root / "missing"));
  }
  data->edgePointFileMode = 1;
  EXPECT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 0);
  APF_ShutdownEntityData();
  EXPECT_EQ(APF_WriteEdgePointTextFileAt(nullptr, drawing, kAt), 0);
}

TEST(EdgePointCsvName, TheNameTakesTheVariableTheDateAndTheExtension) {
  struct Case {
    const char* file;
    int useVariable;
    const char16_t* variable;
    int date;
    const char* name;  // empty: refused with `error`
    const char* error;
  } cases[] = {
      {"parts/run1.csv", 0, u"", 1, "parts/run1_05_21_2025-14_03_07_045.CSV", ""},
      {"parts/run1.csv", 0, u"", 0, "parts/run1.csv", ""},
      {"parts\\run1.Csv", 0, u"", 1, "parts\\run1_05_21_2025-14_03_07_045.CSV", ""},
      {"run_", 1, u"12:30", 0, "run_12-30.CSV", ""},
      {"out/", 1, u"../../etc", 0, "out/.._.._etc.CSV", ""},
      {"out/", 1, u"../x", 0, "out/.._x.CSV", ""},
      {"out/", 1, u"..", 0, "out/_.CSV", ""},
      {"out/", 1, u"a\\b/c\tz", 0, "out/a_b_c_z.CSV", ""},
      {"edges", 0, u"", 1, "edges_05_21_2025-14_03_07_045.CSV", ""},
      {"C:\\data\\out", 0, u"", 0, "C:\\data\\out.CSV", ""},
      {"  spaced ", 1, u" ", 0, "spaced.CSV", ""},
      {"data/C:out", 0, u"", 0, "", "Cannot open file 'data/C:out.CSV'. Filenames may not contain ':'."},
      {" ", 0, u"", 0, "", "Unable to write to the file: ' ';"},
  };
  for (const Case& c : cases) {
    ApfEdgePointCsvStep step;
    step.fileName = c.file, step.useStringVariable = c.useVariable, step.appendDateTime = c.date;
    std::string name = "unchanged", error;
    const int ok = APF_ComposeEdgePointCsvName(step, c.variable, kAt, &name, &error);
    EXPECT_EQ(ok, *c.name != 0) << c.file;
    EXPECT_EQ(ok ? name : error, ok ? c.name : c.error) << c.file;
  }
}

// The running program's current step, as the Image Overlay step registers it.
ApfEdgePointCsvStep gStep;
std::vector<std::string> gStepErrors;

TEST_F(EdgePoints, TheCsvFileIsWrittenForARunningCadOverlayStep) {
  ApfOverlayStepHooks overlayStep = savedStep;
  overlayStep.edgePointCsvStep = [](ApfEdgePointCsvStep* step) {
    *step = gStep;
    return 1;
  };
  APF_SetOverlayStepHooks(overlayStep);
  ApfProgramHooks hooks = saved;
  hooks.reportStepError = [](const char* text) { gStepErrors.push_back(text); };
  APF_SetProgramHooks(hooks);
  gStepErrors.clear();
  gStep = ApfEdgePointCsvStep{};
  gStep.overlayType = 8, gStep.output = 1, gStep.fileName = (root / "run").string();
  gStep.useStringVariable = 1, gStep.stringVariable = 3;
  Variables_SetStringVariable(3, "/7");
  const fs::path csv = root / "run_7.CSV";
  // Not while no program runs.
  EXPECT_EQ(APF_WriteEdgePointCsvFileAt(nullptr, drawing, kAt), 0);
  Session_SetRunState(kRunRunning);
  ASSERT_EQ(APF_WriteEdgePointCsvFileAt(nullptr, drawing, kAt), 1);
  const std::string written = Read(csv);
  EXPECT_EQ(std::count(written.begin(), written.end(), ','), 2);
  std::string text = written;
  std::replace(text.begin(), text.end(), ',', ' ');
  ExpectSameText(text, "1.0000000000 1.0150000000\n1.5000000000 1.0150000000\n");
  // Another overlay type is another step's business; output off is no error.
  fs::remove(csv);
  gStep.overlayType = 2;
  EXPECT_EQ(APF_WriteEdgePointCsvFileAt(nullptr, drawing, kAt), 0);
  gStep.overlayType = 8, gStep.output = 0;
  EXPECT_EQ(APF_WriteEdgePointCsvFileAt(nullptr, drawing, kAt), 1);
  EXPECT_FALSE(fs::exists(csv));
  // A folder that does not exist is a step error.
  gStep.output = 1, gStep.fileName = (root / "missing" / "run").string();
  EXPECT_EQ(APF_WriteEdgePointCsvFileAt(nullptr, drawing, kAt), 0);
  ASSERT_EQ(gStepErrors.size(), 1u);
  EXPECT_EQ(gStepErrors[0].rfind("Cannot open file '" + (root / "missing" / "run_7.CSV").string() + "'. ", 0), 0u)
      << gStepErrors[0];
  Variables_SetStringVariable(3, "");
}

TEST_F(EdgePoints, AResultOutputWritesThemOnlyWhenAskedForWithAResult) {
  data->entityResultValid = 1;
  APF_OutputEdgePoints(drawing, 0);
  EXPECT_FALSE(fs::exists(root / "edges.txt"));
  data->entityResultValid = 0;
  APF_OutputEdgePoints(drawing, 1);
  EXPECT_FALSE(fs::exists(root / "edges.txt"));
  APFSettings off = APF_GetSettings();
  off.enabled = 0;
  APF_SetSettings(off);
  data->entityResultValid = 1;
  APF_OutputEdgePoints(drawing, 1);
  EXPECT_FALSE(fs::exists(root / "edges.txt"));
  off.enabled = 1;
  APF_SetSettings(off);
  APF_OutputEdgePoints(drawing, 1);
  EXPECT_EQ(Read(root / "edges.txt").size(), std::string(kHeader).size() + std::string(kBlock).size());
}

}  // namespace
}  // namespace app::apftest
