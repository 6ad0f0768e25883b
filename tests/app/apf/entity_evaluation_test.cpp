// The entity checks on synthetic step edges: deviations against rounded
// limits, the out-of-tolerance share in single precision, sections with one band
// end outside the image, the largest deviation, tooth / thread entities,
// the share over all sections while the bands came from the tolerance
// drawings, presence verification, when an evaluation is due, and the data
// a pass holds.
#include <cmath>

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
