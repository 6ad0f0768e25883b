// Thread measurement through the engine: the results of a synthetic
// horizontal thread of known geometry, their texts, judgement and output,
// the failures that still report, and the datums.
#include <cmath>

#include "fixture.h"
#include "measure/threads.h"
#include "nxr/pixels.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"

namespace app::test {
namespace {

// Dark part, bright background; the radius about x = 100 runs as a
// symmetric triangle between 40 and 60 with a pitch of 20 rows.
int ThreadGrey(int x, int y) {
  double u = std::fmod(y + 0.5, 20.0) / 20.0;
  const double r = 40 + 20 * (u < 0.5 ? 2 * u : 2 - 2 * u);
  return std::fabs(x + 0.5 - 100) <= r ? 20 : 230;
}

// The same part whose right edge has a pitch of 40 rows, half a pitch
// ahead: the two edges pair up only once.
int MismatchedGrey(int x, int y) {
  auto tri = [](double a, double p) {
    const double u = std::fmod(a, p) / p;
    return u < 0.5 ? 2 * u : 2 - 2 * u;
  };
  const double dx = x + 0.5 - 100;
  const double r = dx < 0 ? 40 + 20 * tri(y + 0.5, 20) : 40 + 20 * tri(y + 10.5, 40);
  return std::fabs(dx) <= r ? 20 : 230;
}

class Threads : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    SetImage(GreyImage(200, 240, ThreadGrey));
    MeasurementSettings& s = Settings();
    s.mode = kModeThreads;
    s.threadsOrientation = 1;
    s.threadsMinimumEdgeMagnitude = 40;
    for (ThreadResultOutput& r : s.threadResults) r.report = 1;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
  ThreadRunState& T() { return Measure_ThreadState(); }
};

TEST_F(Threads, AllSixResultsOfAKnownThread) {
  const fs::path file = root / "results.txt";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  int index = -1;
  ASSERT_EQ(DataPack_CreateDataGroup(DataPack_GetTable(), 100, "g", kKindNumerical, 1, 1, 1, 0, 3, 1, &index), kDpOk);
  MeasurementSettings& s = Settings();
  // Average pitch judged (metres, the unit factor is 1 in pixels) and sent.
  s.threadResults[5].applyTolerances = 1;
  s.threadResults[5].toleranceMinimum = 19;
  s.threadResults[5].toleranceMaximum = 21;
  s.threadResults[5].nominal = 20;
  s.threadResults[5].sendToDataGroup = 1;
  s.threadResults[5].dataGroupNumber = 1;
  // The minor diameter sent without tolerances.
  s.threadResults[0].sendToDataGroup = 1;
  s.threadResults[0].dataGroupNumber = 1;
  // Clicks in any corner order span the same box.
  Measure({{180, 10}, {20, 230}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_TRUE(Boxes().empty());
  const double expected[6] = {80, 120, 100, 100, 100, 20};
  const double tolerance[6] = {2, 4, 2, 3, 3, 0.5};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(T().results[k], expected[k], tolerance[k]) << k;
  EXPECT_LE(T().results[3], T().results[2]);
  EXPECT_GE(T().results[4], T().results[2]);
  EXPECT_EQ(T().texts[5], "Average Pitch = " + Formatted(T().results[5]) + " (pixel) - PASS");
  EXPECT_EQ(T().texts[0], "Average Minor Diameter = " + Formatted(T().results[0]) + " (pixel)");
  EXPECT_EQ(Current(), T().texts[5]);  // each result on its own status line, in order
  EXPECT_EQ(Previous(), T().texts[4]);
  // Every reported text reached the data file.
  std::string lines;
  for (const std::string& t : T().texts) lines += t + "\r\n";
  EXPECT_EQ(ReadAll(file), lines);
  // Without tolerances the group gets zeros for nominal and limits.
  const DataGroup& g = *DataPack_GetTable()->groups[0];
  ASSERT_EQ(g.count, 2);
  EXPECT_FLOAT_EQ(g.values[0], T().results[0]);
  EXPECT_FLOAT_EQ(g.lowerLimits[0], 0);
  EXPECT_FLOAT_EQ(g.upperLimits[0], 0);
  EXPECT_EQ(g.passFail[0], 0);
  EXPECT_FLOAT_EQ(g.values[1], T().results[5]);
  EXPECT_FLOAT_EQ(g.lowerLimits[1], 19);
  EXPECT_FLOAT_EQ(g.upperLimits[1], 21);
  EXPECT_EQ(g.passFail[1], 1);
  DataFile_Close();
}

// Each thread result sent to a group that does not exist says so; the
// results themselves stand.
TEST_F(Threads, AResultSentToAMissingGroupIsSaid) {
  MeasurementSettings& s = Settings();
  s.threadResults[5].sendToDataGroup = 1;
  s.threadResults[5].dataGroupNumber = 4;
  plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{180, 10}, {20, 230}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The thread measurement could not be added to data group #4."});
  EXPECT_NEAR(T().results[5], 20, 0.5);
}

TEST_F(Threads, DatumsAtTheExtremesAndCentres) {
  MeasurementSettings& s = Settings();
  for (int j = 0; j < 6; ++j) s.threadDatums[j] = {1, 10 + j};
  Measure({{20, 10}, {180, 230}});
  ASSERT_EQ(Measure_IsMeasuring(), 0);
  const struct {
    int number;
    double x;
  } expected[] = {{10, 40}, {11, 160}, {12, 60}, {13, 140}, {14, 100}, {15, 100}};
  for (const auto& e : expected) {
    const DatumRecord* r = ProgTbx_DefinedDatum(e.number);
    ASSERT_NE(r, nullptr) << e.number;
    EXPECT_NEAR(r->referenceX, e.x, 2.0) << e.number;
    EXPECT_GE(r->referenceY, 10) << e.number;
    EXPECT_LE(r->referenceY, 230) << e.number;
  }

  // The centre datums wait for their result to be reported.
  ProgTbx_ClearDatums();
  s.threadResults[1].report = 0;
  s.threadResults[2].report = 0;
  Measure({{20, 10}, {180, 230}});
  EXPECT_EQ(ProgTbx_DefinedDatum(14), nullptr);
  EXPECT_EQ(ProgTbx_DefinedDatum(15), nullptr);
  EXPECT_NE(ProgTbx_DefinedDatum(10), nullptr);
}

TEST_F(Threads, ClicksOnOneRowFailAtTheCrestsAndRoots) {
  plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{20, 50}, {180, 50}});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"An error occurred locating the Crests and Roots of the Threads."});
  EXPECT_EQ(Previous(), "An error occurred carrying out threads measurements");
  EXPECT_EQ(Current(), "Measurement aborted.");
  EXPECT_EQ(Measure_IsMeasuring(), 0);
}

TEST_F(Threads, TooFewCrestsStillReportTheOtherResultsBeforeAborting) {
  const fs::path file = root / "results.txt";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  // Under two periods: one root per edge, so neither the pitch nor the
  // minor diameter; the major diameter still has two crests.
  for (int i = 0; i < 3; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{20, 5}, {180, 40}});
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "An insufficient number of crests/roots were detected to compute the Average Pitch");
  EXPECT_EQ(boxes[1], "An insufficient number of crests/roots were detected to compute the Average Minor Diameter");
  // One shared message for the three pitch diameters.
  EXPECT_EQ(boxes[2], "An error occurred calculating the pitch diameter.");
  EXPECT_FLOAT_EQ(T().results[5], 0);
  EXPECT_NEAR(T().results[1], 120, 4);
  // The report ran before the abort.
  EXPECT_NE(ReadAll(file).find("Average Pitch = " + Formatted(0) + " (pixel)"), std::string::npos);
  EXPECT_EQ(Current(), "Measurement aborted.");
  DataFile_Close();
}

TEST_F(Threads, OneMatchedFeatureFailsThePitchDiametersWithOneSharedMessage) {
  SetImage(GreyImage(200, 240, MismatchedGrey));
  MeasurementSettings& s = Settings();
  for (int k : {0, 1, 5}) s.threadResults[k].report = 0;
  for (int i = 0; i < 2; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{20, 10}, {180, 230}});
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "The minimum number of full threads in the ROI must be greater than 2 to compute the "
                         "pitch diameter.",
                         "An error occurred calculating the pitch diameter."}));
  for (int k : {2, 3, 4}) EXPECT_FLOAT_EQ(T().results[k], 0) << k;
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(Threads, OverlayDrawsTheBoxProfilesFeaturesAndPitchLines) {
  GeneralPreferences_InitDefaults();
  Measure_Start();
  Click(20, 10);
  Measure_SetPoint(1, {180, 230});
  Measure_AddPoint();
  Measure_ComputeThreads();
  ASSERT_EQ(Measure_IsThreadsMeasured(), 1);
  Run().clickCount = 2;
  int st = 0;
  ImageBuffer* target = NXR_CreateImageBuffer(200, 240, &st);
  NXR_SetImageColor(target, RgbColor{0, 0, 0});
  Measure_DrawOverlay(target);
  auto at = [&](int x, int y) {
    const RgbColor c = NXR_GetPixelColor(target, {x, y}, &st);
    return (c.R << 16) | (c.G << 8) | c.B;
  };
  // The box corners, the left edge at mid-flank and the right edge there.
  EXPECT_EQ(at(20, 10), 0xFF0000);
  EXPECT_EQ(at(180, 230), 0xFF0000);
  int red = 0, cyan = 0;
  for (int y = 12; y < 228; ++y) {
    for (int x = 30; x < 70; ++x) red += at(x, y) == 0xFF0000;
    for (int x = 0; x < 200; ++x) cyan += at(x, y) == 0x00FFFF;
  }
  EXPECT_GT(red, 200);   // the left profile, one segment per row
  EXPECT_GT(cyan, 100);  // crest and root pluses and pitch lines
  NXR_DestroyImageBuffer(target);
  Measure_AbortIfMeasuring();
}

}  // namespace
}  // namespace app::test
