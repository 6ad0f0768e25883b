// The cable cross-section tools in a run, on synthetic cables seen end-on
// (dark layers between the limits 0..100 on a bright 301x301 image centred
// on (150, 150)): a plain ring, a ring whose inner edge has seven notches
// where the strands press, a solid disc, and three-layer cables.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <tuple>

#include "measstep/cable_geometry.h"
#include "nxr/blob.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kSize = 301;
constexpr double kCentre = 150;
using Dark = std::function<bool(int x, int y)>;

double Radius(int x, int y) { return std::hypot(x - kCentre, y - kCentre); }
double Angle(int x, int y) { return std::atan2(y - kCentre, x - kCentre); }

// A ring from `inner` to `outer`, with seven notches into its inner edge at
// 0, 1/7, ... of a turn (radii `notches`, centred on the inner edge).
Dark NotchedRing(double inner, double outer, std::array<double, 7> notches) {
  return [=](int x, int y) {
    const double r = Radius(x, y);
    if (r < inner || r > outer) return false;
    for (int k = 0; k < 7; ++k) {
      const double a = 2 * M_PI * k / 7;
      if (std::hypot(x - (kCentre + inner * std::cos(a)), y - (kCentre + inner * std::sin(a))) <= notches[static_cast<size_t>(k)])
        return false;
    }
    return true;
  };
}
// The third notch (strand 3 counted from the deepest) shallow: its wall is
// the thickest.
const std::array<double, 7> kNotches{14, 9, 3, 9, 9, 9, 9};

class RunCableTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    M().measurementCode = 11;
    M().numberRegionsInterest = 1;
    M().regionLeft[0] = 20, M().regionRight[0] = 280, M().regionBottom[0] = 20, M().regionTop[0] = 280;
    M().cableLowerThreshold = 0, M().cableUpperThreshold = 100, M().numberOuterStrands = 7;
    M().minimumValue = 0, M().maximumValue = 1e6f;
    M().numberDisplayResult = 0;
  }

  void UseImage(const Dark& dark) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kSize, kSize, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) pixels.insert(pixels.end(), 3, dark(x, y) ? 10 : 230);
    NXR_SetImageData(image, pixels.data(), kSize, kSize);
    Prepare(image);
    App_ReplaceCurrentImage(image);
  }

  static int Count(const Dark& dark) {
    int n = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) n += dark(x, y) ? 1 : 0;
    return n;
  }

  // Every value group 1 received, in order, with its verdict.
  std::vector<std::pair<float, int>> GroupValues() {
    std::lock_guard hold(DataPack_TableLock());
    const DataGroup& g = *table->groups[0];
    std::vector<std::pair<float, int>> v;
    for (int i = 0; i < g.count; ++i) v.emplace_back(g.values[static_cast<size_t>(i)], g.passFail[static_cast<size_t>(i)]);
    return v;
  }

  // The insulator's perimeter lists as the library gives them for the image
  // now shown: inner (second widest) and outer (widest).
  static std::pair<CablePixels, CablePixels> Perimeters() {
    int st = 0;
    ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(App_CurrentImage(), &st);
    NXR_CopyImage(copy, App_CurrentImage());
    NXR_BlobAnalysisCreateStructure(copy);
    const ROI roi{20, 280, 280, 20};
    const BorderRemovalFlags none{0, 0, 0, 0};
    NXR_BlobAnalysisSetROI(copy, &roi);
    NXR_BlobAnalysisSetThresholds(copy, {0, 100});
    NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(copy, &none);
    NXR_BlobAnalysisSetGrayscaleVar(copy, 3);
    NXR_BlobAnalysisFindObjects(copy);
    NXR_BlobAnalysisSeparateObjectPerimeters(copy, 0);
    std::vector<std::pair<float, CablePixels>> lists;
    for (int p = 0; p < NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(copy, 0, &st); ++p) {
      NXR_POINT_2Di e1{}, e2{};
      CablePixels pixels(static_cast<size_t>(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(copy, 0, p, &st)));
      NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(copy, 0, p, pixels.data());
      lists.emplace_back(NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(copy, 0, p, &e1, &e2, &st), pixels);
    }
    NXR_DestroyImageBuffer(copy);
    std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return {lists.at(1).second, lists.at(0).second};
  }

  // The data file's lines.
  std::vector<std::string> Lines() { return DataFileLines(); }
  // The values of the last n lines, as they read.
  std::vector<float> LastValues(size_t n) {
    const std::vector<std::string> lines = Lines();
    std::vector<float> values;
    for (size_t i = lines.size() >= n ? lines.size() - n : 0; i < lines.size(); ++i)
      values.push_back(std::strtof(lines[i].substr(lines[i].find(" = ") + 3).c_str(), nullptr));
    return values;
  }
};

TEST_F(RunCableTest, NoObjectInTheROIFailsWithoutAStatusLine) {
  UseImage([](int, int) { return false; });
  MarkOutputs();
  for (int code : {8, 12, 21}) {
    M().measurementCode = code;
    RunStep();
    EXPECT_EQ(FiredOutputs(), "fail") << code;
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "Error locating cable insulator (i.e. thresholding error: no objects found)"));
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(Newest().value, -1);
}

TEST_F(RunCableTest, ASolidDiscHasNoRingButItsAreaIsMeasured) {
  const Dark disc = [](int x, int y) { return Radius(x, y) <= 60; };
  UseImage(disc);
  MarkOutputs();
  const std::string ring = "Error getting the cable insulator's inner and outer perimeters.\nPerimeters not found.";
  for (int code : {8, 9, 10, 11}) {
    M().measurementCode = code;
    RunStep();
    EXPECT_EQ(FiredOutputs(), "fail") << code;
  }
  EXPECT_THAT(BoxTexts(), ElementsAre(ring,
                                      "Error getting the cable insulator's outer perimeter\n(i.e. the outer perimeter "
                                      "of the largest Counting & Sizing object).\nNo perimeter found.",
                                      ring, ring));
  EXPECT_THAT(Lines(), IsEmpty());
  M().measurementCode = 12;
  RunStep();
  EXPECT_EQ(FiredOutputs(), "pass");
  EXPECT_FLOAT_EQ(Newest().value, static_cast<float>(Count(disc)));
  EXPECT_THAT(Lines(), ElementsAre(HasSubstr("Gauge - Insulator area = ")));
}

TEST_F(RunCableTest, AHoleOfRadius100InA130Disc) {
  // Centred between pixels.
  const Dark ring = [](int x, int y) {
    const double r = std::hypot(x - 149.5, y - 149.5);
    return r > 100 && r <= 130;
  };
  UseImage(ring);
  M().regionLeft[0] = 10, M().regionRight[0] = 290, M().regionBottom[0] = 10, M().regionTop[0] = 290;
  M().measurementCode = 8;
  RunStep();
  // The inner perimeter lies just outside the hole: R = 100.93.
  EXPECT_NEAR(Newest().value, 197.86, 0.01);
  M().measurementCode = 12;
  RunStep();
  EXPECT_FLOAT_EQ(Newest().value, 21668);
  EXPECT_EQ(Count(ring), 21668);
  M().measurementCode = 9;
  RunStep();
  EXPECT_NEAR(Newest().value, 2 * 130, 1.5);
  M().measurementCode = 10;
  RunStep();
  EXPECT_NEAR(Newest().value, 0, 0.1);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunCableTest, SevenThicknessesOnlyTheThirdOutOfLimits) {
  UseImage(NotchedRing(60, 90, kNotches));
  M().maximumValue = 28;
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Gauge - Number of outer strands = 7");
  for (size_t j = 1; j < 8; ++j) {
    EXPECT_THAT(lines[j], HasSubstr("Gauge - Cable insulator thickness = ")) << j;
    EXPECT_THAT(lines[j], HasSubstr(j == 3 ? "pixel  FAIL" : "pixel  PASS")) << j;
  }
  // The data group carries the running verdict: a fail from the third value on.
  const auto values = GroupValues();
  ASSERT_EQ(values.size(), 7u);
  for (size_t j = 0; j < 7; ++j) EXPECT_EQ(values[j].second, j < 2 ? 1 : 0) << j;

  // The thicknesses equal an all-pairs reference on the same lists: the
  // thinnest place first, then per sector the inner pixel nearest to the
  // outer perimeter, each its distance + 4.
  const auto [inner, outer] = Perimeters();
  double best = 1e30;
  size_t bi = 0, bo = 0;
  for (size_t i = 0; i < inner.size(); ++i)
    for (size_t o = 0; o < outer.size(); ++o) {
      const double d = std::hypot(inner[i].x - outer[o].x, inner[i].y - outer[o].y);
      if (d <= best) best = d, bi = i, bo = o;
    }
  (void)bo;
  EXPECT_NEAR(values[0].first, best + 4, 1e-4);
  double cx = 0, cy = 0;  // the ring is symmetric enough for its pixels' mean to be its centroid
  int n = 0;
  const Dark dark = NotchedRing(60, 90, kNotches);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (dark(x, y)) cx += x, cy += y, ++n;
  cx /= n, cy /= n;
  const double theta0 = std::atan2(inner[bi].y - cy, inner[bi].x - cx);
  for (int j = 1; j < 7; ++j) {
    const double centre = theta0 + 2 * M_PI * j / 7;
    double sectorBest = 1e30;
    for (const NXR_POINT_2Df& p : inner) {
      double off = std::remainder(std::atan2(p.y - cy, p.x - cx) - centre, 2 * M_PI);
      if (std::fabs(off) >= M_PI / 7) continue;
      for (const NXR_POINT_2Df& o : outer)
        sectorBest = std::min(sectorBest, std::hypot(static_cast<double>(p.x) - o.x, static_cast<double>(p.y) - o.y));
    }
    EXPECT_NEAR(values[static_cast<size_t>(j)].first, sectorBest + 4, 1e-4) << j;
  }
  EXPECT_GT(values[2].first, 28);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunCableTest, EqualLargestAreasTakeTheLowerNumberedObject) {
  // A ring and a solid block of exactly its area: the one the scan meets
  // first (the lower one) is the insulator.
  const Dark ring = [](int x, int y) { return std::hypot(x - 75.0, y - 75.0) > 30 && std::hypot(x - 75.0, y - 75.0) <= 45; };
  const int area = Count(ring);
  auto block = [area](int top) {
    return [=](int x, int y) {
      const int i = (top - y) * 100 + (x - 160);  // rows of 100 from the top row down
      return x >= 160 && x < 260 && y <= top && i >= 0 && i < area;
    };
  };
  M().measurementCode = 8;
  M().regionLeft[0] = 0, M().regionRight[0] = 300, M().regionBottom[0] = 0, M().regionTop[0] = 300;
  const Dark blockAbove = block(290), blockBelow = block(25 + area / 100);
  ASSERT_EQ(Count(blockAbove), area);
  UseImage([&](int x, int y) { return ring(x, y) || blockAbove(x, y); });
  RunStep();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_THAT(Lines(), ElementsAre(HasSubstr("Cable inside diameter")));
  UseImage([&](int x, int y) { return std::hypot(x - 75.0, y - 250.0) > 30 && std::hypot(x - 75.0, y - 250.0) <= 45 ? true : blockBelow(x, y); });
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error getting the cable insulator's inner and outer perimeters.\nPerimeters not found."));
}

TEST_F(RunCableTest, ASmallRingsOuterDiameterRestsOnItsFirstPixels) {
  // An outer perimeter of fewer than 100 pixels: a tenth of them, the first ones.
  UseImage([](int x, int y) { return Radius(x, y) > 4 && Radius(x, y) <= 9; });
  M().measurementCode = 9;
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error: there are too few pixels on the insulator's outer perimeter."));
  EXPECT_THAT(Lines(), ElementsAre(HasSubstr("Gauge - Cable outside diameter = ")));
}

TEST_F(RunCableTest, FewerThanThreeStrandsFitNoCircle) {
  UseImage(NotchedRing(60, 90, kNotches));
  M().measurementCode = 8;
  M().numberOuterStrands = 2;
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(BoxTexts(), ElementsAre("Error computing best-fit circle."));
  EXPECT_THAT(Lines(), ElementsAre("Gauge - Cable inside diameter = " + Formatted(-99.99f, kKindLength) + " pixel  FAIL"));
}

// Three layers: the conductor shield from 50 to 60 with the seven notches
// (radius scaled) in its inner edge, the bright primary insulation to 80,
// the insulation shield from 80 to 92, thicker (to 104) round the third
// strand's direction.
struct Layers {
  bool thickThird = false;
  bool insulationShield = true;
  double shieldOuter = 92;
};
Dark ThreeLayers(Layers l) {
  const Dark conductor = NotchedRing(50, 60, {6, 4, 4, 4, 4, 4, 4});
  return [=](int x, int y) {
    if (conductor(x, y)) return true;
    if (!l.insulationShield) return false;
    const double r = Radius(x, y);
    const double off = std::fabs(std::remainder(Angle(x, y) - 2 * 2 * M_PI / 7, 2 * M_PI));
    const double outer = l.thickThird && off < 0.2 ? l.shieldOuter + 12 : l.shieldOuter;
    return r >= 80 && r <= outer;
  };
}

TEST_F(RunCableTest, InsulationShieldThicknessJudgesEachStrandOnItsOwn) {
  UseImage(ThreeLayers({true}));
  M().measurementCode = 21;
  M().maximumValue = 20;
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");  // every strand must pass
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Gauge - Number of outer strands = 7");
  for (size_t j = 1; j < 8; ++j) EXPECT_THAT(lines[j], HasSubstr("Gauge - Insulation shield thickness = ")) << j;
  const auto values = GroupValues();
  ASSERT_EQ(values.size(), 7u);
  for (size_t j = 0; j < 7; ++j) {
    EXPECT_EQ(values[j].second, j == 2 ? 0 : 1) << j;
    EXPECT_NEAR(values[j].first, j == 2 ? 24 + 4 : 12 + 4, 2.5) << j;
  }
  EXPECT_THAT(lines[3], HasSubstr("FAIL"));
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // Without the thick part every strand passes, and so does the step.
  UseImage(ThreeLayers({}));
  RunStep();
  EXPECT_EQ(FiredOutputs(), "pass");
}

TEST_F(RunCableTest, TheOtherTripleLayerToolsOnTheSameCable) {
  UseImage(ThreeLayers({}));
  // code: value of every strand, roughly
  for (const auto& [code, expected] : std::vector<std::tuple<int, float>>{
           {22, 18 + 4},             // 61..79 across the primary insulation
           {23, 5 + 4},              // the conductor shield at its notches (6 or 4 deep)
           {24, 2 * (92 + 4)},       // about the circle through the shield's outer points
           {25, 2 * (79 + 4)},       // the primary insulation's last pixels
           {26, 2 * (60 + 4)},       // the conductor shield's outer surface
           {27, 2 * (54.5 + 4)}}) {  // its inner surface at the notches
    SCOPED_TRACE(code);
    M().measurementCode = code;
    RunStep();
    const std::vector<float> values = LastValues(7);
    for (size_t j = 0; j < values.size(); ++j) EXPECT_NEAR(values[j], expected, 4) << j;
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunCableTest, ASingleObjectServesAsBothShields) {
  UseImage(ThreeLayers({false, false}));
  for (int code : {23, 26, 27}) {
    M().measurementCode = code;
    RunStep();
  }
  EXPECT_EQ(Lines().size(), 3 * 8u);
  EXPECT_THAT(Lines(), Not(Contains(HasSubstr("FAIL"))));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunCableTest, ARayThatFindsNoPointReportsTheUndefinedValueAndFails) {
  // The insulation shield reaches the ROI's sides: no ray leaves it, so
  // code 24 finds no outer point on any strand.
  UseImage(ThreeLayers({false, true, 1000}));
  M().measurementCode = 24;
  MarkOutputs();
  RunStep();
  EXPECT_EQ(FiredOutputs(), "fail");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  for (size_t j = 1; j < 8; ++j)
    EXPECT_EQ(lines[j], "Gauge - Overall OD = " + Formatted(-99.99f, kKindLength) + " pixel  FAIL");
}

}  // namespace
}  // namespace app
