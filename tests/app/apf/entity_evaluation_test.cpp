// The entity checks on synthetic step edges: deviations against rounded
// limits, the out-of-tolerance share in single precision, sections with one band
// end outside the image, the largest deviation, tooth / thread entities,
// the share over all sections while the bands came from the tolerance
// drawings, presence verification, when an evaluation is due, and the data
// a pass holds; and a pass over many sections against the same steps taken
// one section at a time through the one-point and one-segment exports.
#include <bit>
#include <cmath>
#include <random>

#include "common/session.h"
#include "motion/motion_control.h"
#include "nxr/measurement.h"
#include "settings/units.h"

#include "entity_sections_fixture.h"

namespace app::apftest {
namespace {

class EntityEvaluation : public EntityTest {
 protected:
  // Dark left of x = edge(y) (pixels), bright right of it.
  void Edge(std::function<double(int)> edge) {
    Paint([edge](int x, int y) {
      return static_cast<int>(std::lround(std::clamp(x - edge(y) + 0.5, 0.0, 1.0) * 200));
    });
  }
  // A custom points list heading up along x = 2 mm, its normals to +x: n
  // points `step` mm apart from y = y0.
  void UpList(int n, double y0, double step) {
    std::vector<NXR_POINT_2Dd> points;
    for (int i = 0; i < n; ++i) points.push_back({2, y0 + i * step});
    PointList(points);
    Data();
  }
};

TEST_F(EntityEvaluation, AnEdgeAtTheRoundedLimitPassesAndOneThousandthBeyondFails) {
  Calibrate(0.001);  // the edge can sit a quarter of a thousandth beyond the limit
  Lines({{0.3, 0.1, 0.3, 0.3}});  // x = 300 pixels, normals to +x
  Data();
  EntityPassFailRecord& r = Select(kApfLine, 0, 30, 0, 0.03f, 0.03f);
  ASSERT_EQ(r.crossSectionCount, 8);
  struct Case {
    double offset;  // pixels from the nominal line
    double shown;   // the deviation as shown
    int pass;
  };
  for (const Case c : {Case{0.25, 0, 1}, Case{30.25, 0.030, 1}, Case{31, 0.031, 0}, Case{-30.25, -0.030, 1},
                       Case{-31, -0.031, 0}}) {
    SCOPED_TRACE(c.offset);
    Edge([&](int) { return 300 + c.offset; });
    ASSERT_EQ(EvaluateEntities(), 0);
    for (const EntityCrossSection& s : r.crossSections) {
      ASSERT_EQ(s.edgeFound, 1);
      EXPECT_NEAR(s.deviation, c.shown, 1e-6);
      EXPECT_EQ(s.pass, c.pass);
    }
    EXPECT_EQ(Verdict(), c.pass);
  }
}

TEST_F(EntityEvaluation, TheOutOfSpecShareComparesInSinglePrecision) {
  struct Case {
    int n;
    float percent;
    int pass;
  };
  // One failed section of n: its band rows see the edge beyond the search range.
  for (const Case c : {Case{10, 11, 1}, Case{10, 10, 0}, Case{4, 25, 1}, Case{4, 24, 0}}) {
    SCOPED_TRACE(std::to_string(c.n) + " at " + std::to_string(c.percent));
    DXFOverlay_FreeDrawingPair(Slot(), MirroredSlot());
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(Slot(), MirroredSlot()), 0);
    drawing = DXFOverlay_GetDrawing(0);
    UpList(c.n, 1, 0.1);
    EntityPassFailRecord& r = Select(kApfPointList, 0);
    r.outOfSpecPercent = c.percent;
    const int lastRow = 100 + 10 * (c.n - 1);
    Edge([&](int y) { return y >= lastRow - 5 ? 210.0 : 200.0; });
    ASSERT_EQ(EvaluateEntities(), 0);
    EXPECT_EQ(r.crossSections[c.n - 1].pass, 0);
    EXPECT_EQ(Verdict(), c.pass);
  }
}

TEST_F(EntityEvaluation, ASectionWithOneBandEndInsideCountsOnlyWhenItPasses) {
  // Along x = 0.01 mm: the negative band end lies left of the image.
  std::vector<NXR_POINT_2Dd> points;
  for (int i = 0; i < 5; ++i) points.push_back({0.01, 1 + i * 0.1});
  PointList(points);
  Data();
  EntityPassFailRecord& r = Select(kApfPointList, 0);
  Edge([](int) { return 1.0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  EXPECT_EQ(Verdict(), 1);  // evaluated, none counted
  Edge([](int) { return 6.0; });  // 0.05 out
  ASSERT_EQ(EvaluateEntities(), 0);
  for (const EntityCrossSection& s : r.crossSections) EXPECT_EQ(s.pass, 0);
  EXPECT_EQ(Verdict(), -1);  // neither counted nor considered
}

TEST_F(EntityEvaluation, TheFirstOfEqualLargestDeviationsStaysAndOnlyALargerOneReplacesIt) {
  UpList(10, 1, 0.1);  // rows 100, 110, ..., 190
  EntityPassFailRecord& r = Select(kApfPointList, 0);
  Edge([](int) { return 202.0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  EXPECT_EQ(r.largestDeviationFound, 1);
  EXPECT_EQ(r.largestDeviationSection, 0);
  EXPECT_NEAR(r.largestDeviation, 0.02, 1.5e-3);
  // From row 150 on the edge lies further in: the first section there wins.
  Edge([](int y) { return y >= 145 ? 197.0 : 202.0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  EXPECT_EQ(r.largestDeviationSection, 5);
  EXPECT_NEAR(r.largestDeviation, -0.03, 1.5e-3);
}

TEST_F(EntityEvaluation, ToothEntitiesAreMeasuredButNeverChangeTheResult) {
  Lines({{2, 1, 2, 3}});
  Data();
  EntityPassFailRecord& r = Select(kApfLine, 0);
  r.test = 2;
  Edge([](int) { return 204.0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  EXPECT_EQ(Verdict(), -1);
  EXPECT_EQ(r.largestDeviationFound, 0);
  for (const EntityCrossSection& s : r.crossSections) {
    EXPECT_EQ(s.edgeFound, 1);
    EXPECT_NEAR(s.deviation, 0.04, 1.5e-3);
    EXPECT_EQ(s.pass, 0);
  }
}

TEST_F(EntityEvaluation, BandsFromTheToleranceDrawingsAreJudgedByOneShareOverAllSections) {
  UpList(100, 0.2, 0.04);  // rows 20, 24, ..., 416
  APF_SetTolerancesReadIn(1);
  EntityPassFailRecord& r = Select(kApfPointList, 0);
  r.outOfSpecPercent = 50;  // not looked at
  for (EntityCrossSection& s : r.crossSections) s.bandValid = 1;
  APF_GetEntityData()->cadOutOfSpecPercent = 5;
  for (const std::pair<int, int>& c : {std::pair{4, 1}, std::pair{5, 0}}) {
    const int failing = c.first;
    SCOPED_TRACE(failing);
    Edge([failing](int y) { return y < 20 + 4 * failing - 2 ? 210.0 : 200.0; });
    ASSERT_EQ(EvaluateEntities(), 0);
    EXPECT_EQ(Verdict(), c.second);
  }
}

TEST_F(EntityEvaluation, PresenceNeedsContrastRisingFromTheNegativeToThePositiveEnd) {
  Lines({{2, 1, 2, 3}});
  Data();
  EntityPassFailRecord& r = Select(kApfLine, 0);
  r.test = 1;
  struct Case {
    int left, right, pass;
  };
  // Bands run from x = 197 to 203: first luminance left, last right.
  for (const Case c : {Case{50, 200, 1}, Case{200, 50, 0}, Case{120, 120, 0}}) {
    SCOPED_TRACE(std::to_string(c.left) + " to " + std::to_string(c.right));
    Paint([c](int x, int) { return x < 200 ? c.left : c.right; });
    ASSERT_EQ(EvaluateEntities(), 0);
    EXPECT_EQ(Verdict(), c.pass);
    EXPECT_NEAR(r.crossSections[0].firstLuminance, c.left, 1);
    EXPECT_NEAR(r.crossSections[0].lastLuminance, c.right, 1);
  }
}

TEST_F(EntityEvaluation, AnEvaluationRunsOnlyWhenDueAndSaysWhatWasMissing) {
  Lines({{2, 1, 2, 3}});
  Data();
  Select(kApfLine, 0);
  Edge([](int) { return 205.0; });
  EXPECT_EQ(APF_EvaluateEntities(nullptr, drawing), 70);
  ASSERT_EQ(EvaluateEntities(), 0);
  EXPECT_EQ(Verdict(), 0);
  EXPECT_EQ(APF_IsEntityEvaluationRequested(), 0);
  // Not asked for again: the verdict stays as it was.
  Edge([](int) { return 200.0; });
  EXPECT_EQ(APF_EvaluateEntities(image, drawing), 0);
  EXPECT_EQ(Verdict(), 0);
  APF_RequestEntityEvaluation(1);
  EXPECT_EQ(APF_EvaluateEntities(image, nullptr), 71);
  Settings([](APFSettings& s) { s.enabled = 0; });
  EXPECT_EQ(APF_EvaluateEntities(nullptr, drawing), 0);
}

// A section as the pass leaves it, worked out the plain way: its points
// mapped one by one, its edge searched and measured alone, its deviation
// and limits rounded as shown.
struct PlainSection {
  std::array<NXR_POINT_2Df, 5> pixels{};
  int inside = -1;  // -1 without a valid band: the section keeps its last result
  int edgeFound = 0, pass = 0;
  NXR_POINT_2Df edge{0, 0};
  float deviation = 0;
};

PlainSection PlainEvaluation(ImageBuffer* image, const CadDrawing* drawing, const EntityPassFailRecord& r,
                             const EntityCrossSection& c) {
  const APFSettings settings = APF_GetSettings();
  std::array<float, 20> axes{};
  if (const float* a = MotionControl_GetAxisPositions()) std::copy(a, a + axes.size(), axes.begin());
  PlainSection p;
  const std::array<EntityPointD, 5> drawn = {c.positiveBandEndD, c.negativeBandEndD, c.positiveSearchEnd,
                                             c.negativeSearchEnd, c.nominalD};
  for (std::size_t j = 0; j < 5; ++j) {
    double xy[2] = {drawn[j].x, drawn[j].y};
    DXFOverlay_CadPointToImage(drawing, xy, axes.data());
    p.pixels[j] = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
  }
  p.deviation = c.deviation, p.edgeFound = c.edgeFound, p.pass = c.pass, p.edge = {c.edgePoint.x, c.edgePoint.y};
  if (c.bandValid != 1) return p;
  int status = 0;
  const int border = settings.disregardImageBorders == 1 ? settings.borderWidth : 0;
  p.inside = APF_CountPointsInsideBand(NXR_GetImageWidth(image, &status) - 1, NXR_GetImageHeight(image, &status) - 1,
                                       border, p.pixels[kPositiveBandEnd], p.pixels[kNegativeBandEnd]);
  p.edgeFound = 0, p.pass = 0, p.edge = {0, 0};
  if (p.inside < 1) return p;
  const auto [lo, hi] = APF_SearchOffsets(r, c.negativeTolerance, c.positiveTolerance, settings.searchRangeFactor);
  const float span = hi - lo;
  float f = -1;
  const NXR_POINT_2Df edge = NXR_MeasurementGetEdgePointAlongLineSegment(
      image, p.pixels[kNegativeSearchEnd], p.pixels[kPositiveSearchEnd], 0, settings.edgeThreshold, 1, &f, 0,
      span != 0 ? std::clamp(-lo / span, 0.0f, 1.0f) : 0.5f, &status);
  if (status != 0 || !(f >= 0 && f <= 1)) return p;
  const int decimals = Units_GetAutoDecimals(App_MainWindow(), image, kKindLength);
  const float d = NXR_MeasurementPointToPointDistance(image, edge, p.pixels[kNominalPoint], &status);
  const float shown = static_cast<float>(Units_ShownNumber(d, decimals));
  p.deviation = lo + span * f < 0 ? -shown : shown;
  const float lower = static_cast<float>(Units_ShownNumber(-c.negativeTolerance, decimals));
  const float upper = static_cast<float>(Units_ShownNumber(c.positiveTolerance, decimals));
  p.pass = p.deviation < lower || p.deviation > upper ? 0 : 1;
  p.edgeFound = 1, p.edge = edge;
  return p;
}

TEST_F(EntityEvaluation, APassOverManySectionsIsEachSectionMeasuredAlone) {
  // A dark disc reaching close to the top and bottom rows, its edge a ramp,
  // and a points list round it, off the edge by up to 8 pixels either way
  // (the band is 3, the search 6): sections that pass, fail, find no edge,
  // or have band ends in the disregarded border.
  Paint([](int x, int y) {
    return static_cast<int>(std::lround(std::clamp((std::hypot(x - 320.0, y - 240.0) - 229.5) * 60, 0.0, 200.0))) + 20;
  });
  Settings([](APFSettings& s) { s.disregardImageBorders = 1, s.borderWidth = 12; });
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> off(-8, 8);
  std::vector<NXR_POINT_2Dd> points;
  for (int i = 0; i < 300; ++i) {
    const double a = 2 * 3.14159265358979 * i / 300, radius = 230 + off(random);
    points.push_back({(320 + radius * std::cos(a)) / 100, (240 + radius * std::sin(a)) / 100});
  }
  PointList(points);
  EntityPassFailData* data = Data();
  EntityPassFailRecord& r = Select(kApfPointList, 0, 1);
  if (std::cos(r.crossSections[0].angle * 3.14159265358979 / 180) < 0) {  // pointing into the disc
    r.reversed = 1;
    APF_PlaceCrossSectionsByType(data, kApfPointList, 0);
    APF_ComputeEntityBands(&r);
    APF_ComputeEntityMarkerGeometry(&r, APF_GetSettings().searchRangeFactor);
  }
  ASSERT_GT(r.crossSectionCount, 200);  // several of the pass's mapping chunks
  for (std::size_t i = 0; i < r.crossSections.size(); i += 11) r.crossSections[i].bandValid = 0;
  // Earlier results, which a section without a valid band keeps.
  for (EntityCrossSection& c : r.crossSections) c.pass = 1, c.edgeFound = 1, c.deviation = 0.5f, c.edgePoint = {1, 2};

  const std::vector<EntityCrossSection> before = r.crossSections;
  ASSERT_EQ(EvaluateEntities(), 0);
  int considered = 0, counted = 0, failed = 0, largest = -1, found = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    const PlainSection p = PlainEvaluation(image, drawing, r, before[i]);
    const EntityCrossSection& c = r.crossSections[i];
    for (std::size_t j = 0; j < 5; ++j) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(c.pixelPoints[j].x), std::bit_cast<std::uint32_t>(p.pixels[j].x));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(c.pixelPoints[j].y), std::bit_cast<std::uint32_t>(p.pixels[j].y));
    }
    ASSERT_EQ(c.edgeFound, p.edgeFound);
    ASSERT_EQ(c.pass, p.pass);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(c.edgePoint.x), std::bit_cast<std::uint32_t>(p.edge.x));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(c.edgePoint.y), std::bit_cast<std::uint32_t>(p.edge.y));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(c.deviation), std::bit_cast<std::uint32_t>(p.deviation));
    if (p.inside < 0 || !((p.pass == 1 && p.inside >= 1) || p.inside == 2)) continue;
    ++considered;
    if (p.edgeFound == 1) {
      ++found;
      if (largest < 0 || std::fabs(p.deviation) > std::fabs(r.crossSections[largest].deviation))
        largest = static_cast<int>(i);
    }
    if (p.inside == 2) ++counted, failed += p.pass == 0;
  }
  // Every kind of section was there.
  ASSERT_GT(considered, 0);
  EXPECT_GT(found, 0);
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, counted);
  EXPECT_LT(counted, considered);
  EXPECT_EQ(r.largestDeviationFound, largest >= 0 ? 1 : 0);
  EXPECT_EQ(r.largestDeviationSection, std::max(largest, 0));
  const float share = static_cast<float>(failed) / static_cast<float>(counted);
  EXPECT_EQ(Verdict(), static_cast<double>(share) > static_cast<double>(r.outOfSpecPercent) / 100.0 ? 0 : 1);
}

TEST_F(EntityEvaluation, APassKeepsTheDataItReadsWhenItIsFreedMeanwhile) {
  Lines({{2, 1, 2, 3}});
  Data();
  Select(kApfLine, 0);
  const std::shared_ptr<EntityPassFailData> held = APF_ShareEntityData();
  APF_ShutdownEntityData();
  EXPECT_EQ(APF_GetEntityData(), nullptr);
  // Still whole for the pass that holds it.
  EXPECT_EQ(held->lineRecords[0].crossSectionCount, 68);
  EXPECT_EQ(static_cast<int>(held->lineRecords[0].crossSections.size()), 68);
}

}  // namespace
}  // namespace app::apftest
