// Code 50 in a run: dark thread silhouettes on a bright image whose geometry
// is known exactly: trapezoidal teeth with crest and root flats as long as
// the flanks, so the pitch line lies halfway between crest and root.
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "measstep/thread_settings.h"
#include "measure/thread_profile.h"
#include "run_fixture.h"
#include "runtime/options.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One edge of the part: its radius along the axis.
struct Edge {
  double pitch = 20, crest = 100, root = 80, flat = 5, phase = 0;
  double rootFlat = -1;  // the root's flat where it differs from the crest's
  double Radius(double axial) const {
    double u = std::fmod(axial + phase, pitch);
    if (u < 0) u += pitch;
    const double bottom = rootFlat < 0 ? flat : rootFlat;
    const double flank = (pitch - flat - bottom) / 2;
    if (u < flat) return crest;
    if (u < flat + flank) return crest - (crest - root) * (u - flat) / flank;
    if (u < flat + flank + bottom) return root;
    return root + (crest - root) * (u - flat - flank - bottom) / flank;
  }
};

constexpr int kLength = 480, kAcross = 260;  // along and across the axis
constexpr double kCentre = 130;

class RunThreadsTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    M().measurementCode = 50;
    M().numberRegionsInterest = 1;
    M().numberDisplayResult = 0;  // the main image stays the picture measured
    MeasThreadSettings t;
    for (ThreadResultRow& r : t.rows) r = {1, 1, 1000, 500, 0};
    Set(t);
    UseThread(Edge{}, Edge{}, 0);
  }

  static MeasThreadSettings Threads() { return ProgTbxMeas_ThreadSettings(M()); }
  static void Set(const MeasThreadSettings& t) { ProgTbxMeas_WriteThreadSettings(t, M()); }
  static void Only(int row) {
    MeasThreadSettings t = Threads();
    for (size_t i = 0; i < kThreadRowCount; ++i) t.rows[i].on = static_cast<int>(i) == row ? 1 : 0;
    Set(t);
  }

  // Edge A above (vertical threads) or left of (horizontal threads) the
  // axis, edge B on the other side; the ROI spans 440 scan lines.
  void UseThread(const Edge& a, const Edge& b, int orientation) {
    const bool horizontal = orientation == 1;
    const int w = horizontal ? kAcross : kLength, h = horizontal ? kLength : kAcross;
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double axial = (horizontal ? y : x) + 0.5, radial = (horizontal ? x : y) + 0.5;
        const double sideA = horizontal ? kCentre - radial : radial - kCentre;  // outward on edge A
        const bool dark = sideA >= 0 ? sideA <= a.Radius(axial) : -sideA <= b.Radius(axial);
        pixels.insert(pixels.end(), 3, dark ? 20 : 230);
      }
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    App_ReplaceCurrentImage(image);
    MeasThreadSettings t = Threads();
    t.orientation = orientation;
    Set(t);
    if (horizontal) M().regionLeft[0] = 10, M().regionRight[0] = 250, M().regionBottom[0] = 20, M().regionTop[0] = 460;
    else M().regionLeft[0] = 20, M().regionRight[0] = 460, M().regionBottom[0] = 10, M().regionTop[0] = 250;
  }

  // The lines of the last run and the values they carry.
  struct Line {
    std::string name, unit, verdict;
    float value = -1;
  };
  std::vector<Line> LinesOfRun() {
    const std::vector<std::string> all = DataFileLines();
    std::vector<Line> lines;
    for (size_t i = linesBefore; i < all.size(); ++i) {
      const std::string& l = all[i];
      const size_t name = l.find(" - "), eq = l.find(" = ");
      if (name == std::string::npos || eq == std::string::npos) continue;
      Line line;
      line.name = l.substr(name + 3, eq - name - 3);
      char* end = nullptr;
      line.value = std::strtof(l.c_str() + eq + 3, &end);
      const std::string rest(end);
      line.unit = rest.substr(1, rest.find("  ") - 1);
      line.verdict = rest.substr(rest.find("  ") + 2);
      lines.push_back(line);
    }
    return lines;
  }
  float ValueOf(const std::string& name) {
    for (const Line& l : LinesOfRun())
      if (l.name == name) return l.value;
    return -1;
  }
  std::vector<std::string> NewBoxTexts() {
    std::vector<std::string> texts = BoxTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
    return texts;
  }
  void RunThreads() {
    linesBefore = DataFileLines().size();
    boxesBefore = BoxTexts().size();
    RunStep();
  }
  size_t linesBefore = 0, boxesBefore = 0;
};

TEST_F(RunThreadsTest, EveryPhaseInBothOrientationsGivesTheThreadsGeometry) {
  MarkOutputs();
  for (int orientation : {0, 1})
    for (int phase = 0; phase < 20; ++phase) {
      SCOPED_TRACE(std::to_string(orientation) + " phase " + std::to_string(phase));
      Edge e;
      e.phase = phase;
      UseThread(e, e, orientation);
      RunThreads();
      const std::vector<Line> lines = LinesOfRun();
      ASSERT_EQ(lines.size(), 6u);
      for (size_t i = 0; i < kThreadRowCount; ++i) {
        EXPECT_EQ(lines[i].name, kThreadResultNames[i]);
        EXPECT_EQ(lines[i].unit, "pixel");
        EXPECT_EQ(lines[i].verdict, "PASS");
      }
      EXPECT_NEAR(lines[kThreadMinorDiameter].value, 160, 1);
      EXPECT_NEAR(lines[kThreadMajorDiameter].value, 200, 1);
      EXPECT_NEAR(lines[kThreadPitchDiameter].value, 180, 1);
      EXPECT_NEAR(lines[kThreadMinimumPitchDiameter].value, 180, 1.5);
      EXPECT_NEAR(lines[kThreadMaximumPitchDiameter].value, 180, 1.5);
      EXPECT_NEAR(lines[kThreadAveragePitch].value, 20, 0.1);
      EXPECT_THAT(NewBoxTexts(), IsEmpty());
      EXPECT_EQ(FiredOutputs(), "pass");  // the step's own outputs: every row passed
    }
}

TEST_F(RunThreadsTest, EachRowIsJudgedByItsOwnTolerancesAndTheStepByAllOfThem) {
  MeasThreadSettings t = Threads();
  t.rows[kThreadMajorDiameter].maximum = 150;  // 200 is too much
  t.outputs[kThreadMajorDiameter].outputs.onFail = OutputTriggerAction{1, 11, 1, 0, 8, 50};
  t.outputs[kThreadMinorDiameter].outputs.onPass = OutputTriggerAction{1, 12, 1, 0, 8, 50};
  Set(t);
  MarkOutputs();
  RunThreads();
  const std::vector<Line> lines = LinesOfRun();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[kThreadMajorDiameter].verdict, "FAIL");
  EXPECT_EQ(lines[kThreadMinorDiameter].verdict, "PASS");
  EXPECT_EQ(ProgTbx_GetResultVariable(11), 1);  // each row fires its own outputs
  EXPECT_EQ(ProgTbx_GetResultVariable(12), 1);
  EXPECT_EQ(FiredOutputs(), "fail");

  // With no row switched on the step has nothing that passed.
  for (ThreadResultRow& r : t.rows) r.on = 0;
  Set(t);
  RunThreads();
  EXPECT_THAT(LinesOfRun(), IsEmpty());
  EXPECT_EQ(FiredOutputs(), "fail");
}

TEST_F(RunThreadsTest, OneMatchedPairGivesNoPitchDiameters) {
  // Edge B's teeth are three times as long: only the first crests pair up.
  Edge b;
  b.pitch = 60, b.flat = 15;
  UseThread(Edge{}, b, 0);
  RunThreads();
  EXPECT_THAT(NewBoxTexts(),
              ElementsAre("The minimum number of full threads in the ROI must be greater than 2 to compute the pitch "
                          "diameter.",
                          "An error occurred calculating the pitch diameter.",
                          "An error occurred calculating the pitch diameter.",
                          "An error occurred calculating the pitch diameter."));
  const std::vector<Line> lines = LinesOfRun();
  ASSERT_EQ(lines.size(), 6u);
  for (int row : {kThreadPitchDiameter, kThreadMinimumPitchDiameter, kThreadMaximumPitchDiameter}) {
    EXPECT_EQ(lines[static_cast<size_t>(row)].value, 0) << row;
    EXPECT_EQ(lines[static_cast<size_t>(row)].verdict, "FAIL") << row;  // 0 lies below the row's minimum
  }
  EXPECT_GT(lines[kThreadAveragePitch].value, 20);
}

TEST_F(RunThreadsTest, NoRecordValidOnBothEdgesGivesZeroMinimumAndMaximumPitchDiameters) {
  // Edge B's teeth are wider than its grooves at every height, so no pitch
  // line crosses its flanks: every record is valid on edge A only.
  Edge b;
  b.flat = 13, b.rootFlat = 3;
  MeasThreadSettings t = Threads();
  t.datums[kThreadPitchCentre] = {1, 7};
  Set(t);
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    UseThread(Edge{}, b, orientation);
    RunThreads();
    EXPECT_THAT(NewBoxTexts(), ElementsAre("An error occurred calculating the pitch diameter.")) << "the average's alone";
    const std::vector<Line> lines = LinesOfRun();
    ASSERT_EQ(lines.size(), 6u);
    for (int row : {kThreadPitchDiameter, kThreadMinimumPitchDiameter, kThreadMaximumPitchDiameter}) {
      EXPECT_EQ(lines[static_cast<size_t>(row)].value, 0) << row;
      EXPECT_EQ(lines[static_cast<size_t>(row)].verdict, "FAIL") << row;
    }
    EXPECT_NEAR(lines[kThreadMajorDiameter].value, 200, 1);
    EXPECT_NEAR(lines[kThreadAveragePitch].value, 20, 0.5);
    EXPECT_EQ(ProgTbx_Datums().defined[6], 0) << "no centre for a pitch diameter of 0";
  }
  // The analysis itself: records valid on edge A, none on edge B.
  ThreadProfile p;
  const ROI roi{10, 460, 250, 20};
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  ASSERT_EQ(ThreadProfile_Create(&p, roi, 1), 1);
  ASSERT_EQ(ThreadProfile_BuildProfiles(image, &p, roi, 80), 1);
  ASSERT_EQ(ThreadProfile_LocateCrestsAndRoots(&p, roi), 1);
  ASSERT_EQ(ThreadProfile_ComputeAveragePitch(image, &p, roi, 80, &status), 1);
  ASSERT_EQ(ThreadProfile_MatchCrestsAndRoots(image, &p), 1);
  ASSERT_EQ(ThreadProfile_ComputePitchDiameter(image, &p, roi, 80, &status), 1);
  const ThreadProfileVariant& v = *ThreadProfile_Variant(&p);
  ASSERT_GT(v.pitchDiameterRecords.size(), 10u);
  int validA = 0, validB = 0;
  for (const PitchDiameterRecord& r : v.pitchDiameterRecords) validA += r.edge1Valid, validB += r.edge2Valid;
  EXPECT_GT(validA, 10);
  EXPECT_EQ(validB, 0);
  ThreadProfile_Destroy(&p);
}

TEST_F(RunThreadsTest, ADisplayedResultDrawsTheProfilesFeaturesAndPitchLines) {
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  M().numberDisplayResult = 1;
  int atPitchLine[2] = {0, 0};
  for (int pitchDiameterOn : {1, 0}) {
    SCOPED_TRACE(pitchDiameterOn);
    UseThread(Edge{}, Edge{}, 0);  // a fresh picture: the last run's marks stayed on the image
    MeasThreadSettings t = Threads();
    t.rows[kThreadPitchDiameter].on = pitchDiameterOn;
    Set(t);
    RunThreads();
    const std::vector<unsigned char> pixels = MainPixels();
    // The ROI and the profiles in the primary line (red), the features and
    // the pitch lines in the secondary one (cyan); the pitch lines run at
    // the pitch radius, 90 pixels out from the axis.
    int red = 0, cyan = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      const bool r = pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
      const bool c = pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 255;
      red += r, cyan += c;
      const auto y = static_cast<int>(i / 3 / kLength);
      if (c && (std::abs(y - 40) <= 1 || std::abs(y - 219) <= 1)) ++atPitchLine[pitchDiameterOn];
    }
    EXPECT_GT(red, 2 * 440);  // at least both profiles across the ROI
    EXPECT_GT(cyan, 80 * 4);  // pluses at some 86 crests and roots
  }
  // Some 40 segments on each edge, each about 5 pixels long.
  EXPECT_GT(atPitchLine[1] - atPitchLine[0], 2 * 40 * 3);
}

TEST_F(RunThreadsTest, KMultipliesOnlyTheRowsThatApplyIt) {
  M().coefficient = 2;
  MeasThreadSettings t = Threads();
  t.rows[kThreadAveragePitch].applyK = 1;
  Set(t);
  RunThreads();
  EXPECT_NEAR(ValueOf("Average Pitch"), 40, 0.2);
  EXPECT_NEAR(ValueOf("Average Major Diameter"), 200, 1);
  EXPECT_NEAR(ValueOf("Average Pitch Diameter"), 180, 1);
}

TEST_F(RunThreadsTest, ARoiOnePixelHighReportsTheAnalysisAndZero) {
  Only(kThreadAveragePitch);
  M().regionTop[0] = M().regionBottom[0] + 1;
  RunThreads();
  EXPECT_THAT(NewBoxTexts(), ElementsAre("An error occurred locating the Crests and Roots of the Threads."));
  const std::vector<Line> lines = LinesOfRun();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "Average Pitch");
  EXPECT_EQ(lines[0].value, 0);
}

TEST_F(RunThreadsTest, WithoutProfileDataTheDiametersReportTooFewCrests) {
  // The ROI lies outside the image: no profile object is built.
  M().regionLeft[0] = 5000, M().regionRight[0] = 5440;
  MeasThreadSettings t = Threads();
  t.datums[kThreadCrestA] = {1, 3};
  Set(t);
  RunThreads();
  const std::vector<std::string> texts = NewBoxTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_THAT(texts, testing::Contains(
                         "An insufficient number of crests/roots were detected to compute the Average Minor Diameter"));
  EXPECT_THAT(texts, testing::Contains(
                         "An insufficient number of crests/roots were detected to compute the Average Major Diameter"));
  for (const Line& l : LinesOfRun()) EXPECT_EQ(l.value, 0) << l.name;
  EXPECT_EQ(LinesOfRun().size(), 6u);
  EXPECT_EQ(ProgTbx_Datums().defined[2], 0);
}

TEST_F(RunThreadsTest, ExtremeCrestsAndRootsAndTheCentresBecomeDatums) {
  MeasThreadSettings t = Threads();
  for (int d = 0; d < kThreadRowCount; ++d) t.datums[static_cast<size_t>(d)] = {1, 10 + d};
  Set(t);
  RunThreads();
  // The same analysis outside the step gives the crests and roots.
  ThreadProfile p;
  const ROI roi{20, 250, 460, 10};
  ImageBuffer* image = App_CurrentImage();
  ASSERT_EQ(ThreadProfile_Create(&p, roi, 0), 1);
  ASSERT_EQ(ThreadProfile_BuildProfiles(image, &p, roi, 80), 1);
  ASSERT_EQ(ThreadProfile_LocateCrestsAndRoots(&p, roi), 1);
  const ThreadProfileVariant& v = *ThreadProfile_Variant(&p);
  // Every crest of edge A lies on the same flat: the first one is saved.
  for (int k = 1; k < v.edge1CrestCount; ++k)
    ASSERT_EQ(v.edge1Profile[static_cast<size_t>(v.edge1Crests[static_cast<size_t>(k)])],
              v.edge1Profile[static_cast<size_t>(v.edge1Crests[0])]);
  const DatumTable& datums = ProgTbx_Datums();
  for (int d = 10; d <= 15; ++d) EXPECT_EQ(datums.defined[static_cast<size_t>(d - 1)], 1) << d;
  const DatumRecord& crestA = datums.records[9];
  EXPECT_EQ(crestA.currentX, 20.0f + static_cast<float>(v.edge1Crests[0]));
  EXPECT_EQ(crestA.currentY, v.edge1Profile[static_cast<size_t>(v.edge1Crests[0])]);
  EXPECT_NEAR(std::fabs(crestA.currentY - datums.records[10].currentY), 200, 1);  // crest B across
  EXPECT_NEAR(std::fabs(datums.records[11].currentY - datums.records[12].currentY), 160, 1);  // roots
  // The centres lie on the axis, half a pixel below the border it follows
  // (pixel centres stand at whole coordinates).
  EXPECT_NEAR(datums.records[13].currentY, kCentre - 0.5, 0.1);
  EXPECT_NEAR(datums.records[14].currentY, kCentre - 0.5, 0.1);
  ThreadProfile_Destroy(&p);
}

TEST_F(RunThreadsTest, DatumNumbersOutsideTheTableSaveNothing) {
  MeasThreadSettings t = Threads();
  t.datums[kThreadCrestA] = {1, 0};
  t.datums[kThreadRootB] = {1, 501};
  Set(t);
  RunThreads();
  EXPECT_THAT(NewBoxTexts(), IsEmpty());
  for (int defined : ProgTbx_Datums().defined) ASSERT_EQ(defined, 0);
}

TEST_F(RunThreadsTest, ACentreDatumIsNotSavedForADiameterOfZero) {
  MeasThreadSettings t = Threads();
  t.datums[kThreadMajorCentre] = {1, 9};
  Set(t);
  M().regionRight[0] = M().regionLeft[0] + 25;  // about one crest per edge
  RunThreads();
  EXPECT_EQ(ValueOf("Average Major Diameter"), 0);
  EXPECT_EQ(ProgTbx_Datums().defined[8], 0);
}

TEST_F(RunThreadsTest, RowsSendToTheirOwnGroupsUnderTheirOwnLabels) {
  table = OnlyAWidthsGroup();
  for (const char* name : {"minor", "major"})
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, name, kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
  MeasThreadSettings t = Threads();
  for (int row : {kThreadMinorDiameter, kThreadMajorDiameter}) {
    ThreadRowOutputs& o = t.outputs[static_cast<size_t>(row)];
    o.outputs.sendToDataGroup = 1, o.outputs.dataGroup = row == kThreadMinorDiameter ? 2 : 3;
    o.label.customize = 1, o.label.customizeText = 1;
    o.label.text = row == kThreadMinorDiameter ? "Minor" : "Major";
  }
  Set(t);
  RunThreads();
  std::lock_guard hold(DataPack_TableLock());
  for (const auto& [group, label, value] :
       std::vector<std::tuple<int, std::string, float>>{{1, "Minor", 160.0f}, {2, "Major", 200.0f}}) {
    const DataGroup& g = *table->groups[static_cast<size_t>(group)];
    ASSERT_EQ(g.count, 1) << group;
    const auto s = static_cast<size_t>(g.NewestSlot());
    EXPECT_NEAR(g.values[s], value, 1);
    EXPECT_EQ(g.labels[s], label);
  }
  EXPECT_EQ(table->groups[0]->count, 0);
  EXPECT_EQ(Step().settings.shared.label.text, "Major");  // the last row sent stays the step's
}

}  // namespace
}  // namespace app
