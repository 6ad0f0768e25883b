// Tooth / thread verification on entity records whose cross-section results
// are filled by hand: the hysteresis walk (a table of deviation runs), the
// chaining of entities collected out of profile order, the checker that is
// not ready, the pens and the verdict, what reaches the data groups, and
// points that a rebuild or a free leaves behind; then crests and roots
// measured by the entity checks on a toothed edge.
#include <cmath>
#include <limits>
#include <vector>

#include "apf/cross_sections.h"
#include "apf/eba_file.h"
#include "apf/tooth_checker.h"
#include "entity_fixture.h"
#include "entity_sections_fixture.h"

namespace app::apftest {
namespace {

constexpr float kNoEdge = std::numeric_limits<float>::quiet_NaN();
constexpr int kCrests1 = 0, kRoots1 = 1;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kPassColour{41, 205, 50}, kFailColour{255, 0, 0};

class ToothChecker : public SectionsTest {
 protected:
  void SetUp() override {
    SectionsTest::SetUp();
    APF_ToothCheckerSettings() = ToothCheckerSettings{};
    APF_ResetToothCheckerLabelSettings();
    ASSERT_EQ(APF_CreateEntityData(nullptr, lines.get()), 1);
    data = APF_GetEntityData();
    for (int g = 0; g < 5; ++g) ASSERT_EQ(Group(kKindNumerical), g);
  }
  void TearDown() override {
    APF_FreeToothCheckerData();
    APF_ShutdownEntityData();
    APF_ToothCheckerSettings() = ToothCheckerSettings{};
    SectionsTest::TearDown();
  }

  // LINE `number` as a tooth / thread entity with one cross section per
  // deviation (kNoEdge: no edge found), its nominal points evenly from
  // `from` to `to` (drawing units), tolerances 0.02 / 0.02, all passed.
  EntityPassFailRecord& Entity(int number, int profile, int crestOrRoot, const std::vector<float>& deviations,
                               EntityPoint from = {0, 0}, EntityPoint to = {1, 0}) {
    EntityPassFailRecord& r = data->lineRecords[static_cast<size_t>(number)];
    r.selected = 1, r.test = 2, r.profileNumber = profile, r.crestOrRoot = crestOrRoot;
    EXPECT_EQ(APF_AllocCrossSections(&r, static_cast<int64_t>(deviations.size())), 0);
    const size_t n = deviations.size();
    for (size_t i = 0; i < n; ++i) {
      EntityCrossSection& c = r.crossSections[i];
      const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
      c.nominalX = from.x + f * (to.x - from.x), c.nominalY = from.y + f * (to.y - from.y);
      c.positiveTolerance = c.negativeTolerance = 0.02f;
      c.edgeFound = std::isnan(deviations[i]) ? 0 : 1;
      c.deviation = c.edgeFound ? deviations[i] : 0;
      c.pass = 1;
      c.edgePoint = {100.0f + 60.0f * static_cast<float>(i), 200.0f};
    }
    ++data->selectedCount;
    return r;
  }

  // The points of a list after a set-up and a finding, as (entity, section).
  std::vector<std::pair<int, int>> Points(int list) {
    std::vector<std::pair<int, int>> out;
    const auto checker = APF_GetToothChecker();
    if (!checker) return out;
    for (const ToothPoint& p : checker->lists[static_cast<size_t>(list)].points) out.emplace_back(p.entity, p.section);
    return out;
  }
  void SetupAndFind() {
    EXPECT_EQ(APF_SetupToothChecker(), 0);
    EXPECT_EQ(APF_FindToothCrestsAndRoots(), 0);
  }

  int Count(Rgb c) {
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(kWidth) * kHeight);
    EXPECT_EQ(NXR_GetImageData(image, rgb.data(), kWidth, kHeight), 0);
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) n += Rgb{rgb[i], rgb[i + 1], rgb[i + 2]} == c;
    return n;
  }

  ebatest::Drawing lines{4};
  EntityPassFailData* data = nullptr;
};

TEST_F(ToothChecker, TheWalkPicksTheExtremeBetweenTwoTurnsOfTheThreshold) {
  struct Case {
    const char* name;
    int crestOrRoot;
    float coefficient;
    std::vector<float> deviations;
    std::vector<int> sections;
  };
  const Case cases[] = {
      {"two teeth, t = 0.01", 0, 0.25f, {0, 0.02f, 0, 0.02f, 0}, {1, 3}},
      {"the same teeth below t = 0.04", 0, 1.0f, {0, 0.02f, 0, 0.02f, 0}, {}},
      {"a plateau gives its last section", 0, 0.25f, {0, 0.02f, 0.02f, 0.02f, 0}, {3}},
      {"no edge inside a tooth changes nothing", 0, 0.25f, {0, kNoEdge, 0.02f, kNoEdge, kNoEdge, 0}, {2}},
      {"no edge at the start is passed over", 0, 0.25f, {kNoEdge, 0.03f, 0, 0.02f, 0}, {3}},
      {"a fall below where a short rise began starts the next rise there", 0, 0.25f, {0.01f, 0.015f, 0, 0.012f, 0},
       {3}},
      {"a rise without its fall is no crest", 0, 0.25f, {0, 0.02f, 0.015f}, {}},
      {"one root", 1, 0.25f, {0, -0.03f, 0}, {1}},
      {"a root list ignores crests", 1, 0.25f, {0, 0.03f, 0, -0.02f, 0.01f}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    APF_ToothCheckerSettings().thresholdCoefficient = c.coefficient;
    Entity(0, 1, c.crestOrRoot, c.deviations);
    SetupAndFind();
    std::vector<std::pair<int, int>> expected;
    for (int s : c.sections) expected.emplace_back(0, s);
    EXPECT_EQ(Points(c.crestOrRoot), expected);
    EXPECT_TRUE(Points(1 - c.crestOrRoot).empty());
  }
}

TEST_F(ToothChecker, EntitiesAreChainedEndToEndFromTheProfileStartAndWalkedInThatOrder) {
  // Collected as 0, 1, 2 but lying along the profile as 1 (drawn from its
  // far end), 0 and 2 (both drawn towards the start): each has one tooth,
  // so the order of the points shows the order of the walk.
  const std::vector<float> tooth = {0, 0.02f, 0, 0};
  Entity(0, 1, 0, tooth, {10, 0}, {20, 0});
  Entity(1, 1, 0, tooth, {30, 0}, {20, 0});
  Entity(2, 1, 0, tooth, {0, 0}, {10, 0});
  // A profile number of no list: it joins none.
  Entity(3, 3, 0, tooth);
  SetupAndFind();

  const auto checker = APF_GetToothChecker();
  ASSERT_TRUE(checker);
  const ToothCheckerList& list = checker->lists[kCrests1];
  ASSERT_EQ(list.entities.size(), 3u);
  EXPECT_EQ(list.startEntity, 1);
  EXPECT_EQ(list.startEnd, kToothFirstEnd);
  EXPECT_EQ(list.endEntity, 2);
  EXPECT_EQ(list.endEnd, kToothFirstEnd);
  ASSERT_EQ(list.chain.size(), 3u);
  const std::vector<std::pair<int, int>> chain = {{list.chain[0].entity, list.chain[0].entryEnd},
                                                  {list.chain[1].entity, list.chain[1].entryEnd},
                                                  {list.chain[2].entity, list.chain[2].entryEnd}};
  EXPECT_EQ(chain, (std::vector<std::pair<int, int>>{{1, kToothFirstEnd}, {0, kToothLastEnd}, {2, kToothLastEnd}}));
  EXPECT_EQ(list.sectionTotal, 12);
  EXPECT_EQ(Points(kCrests1), (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {2, 1}}));
  for (int other = 1; other < kToothListCount; ++other) EXPECT_TRUE(checker->lists[other].entities.empty());
}

TEST_F(ToothChecker, WithoutToothEntitiesNothingIsDrawnOrSentAndTheVerdictIsPassedWithoutPoints) {
  EntityPassFailRecord& profile = Entity(0, 1, 0, {0, 0.02f, 0});
  profile.test = 0;  // a profile-tolerance entity
  APF_ToothCheckerSettings().displayPoints = 1;
  APF_ToothCheckerSettings().outputEnabled = {1, 1, 1, 1};
  SetupAndFind();
  EXPECT_FALSE(APF_GetToothChecker());
  EXPECT_EQ(APF_DrawToothCheckerPoints(image), 0);
  EXPECT_EQ(Count(kPassColour) + Count(kFailColour), 0);
  APF_OutputToothCheckerPoints();
  for (int g = 0; g < 4; ++g) EXPECT_EQ(G(g).count, 0);
  int passed = -1;
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 0);
  EXPECT_EQ(passed, 1);
}

TEST_F(ToothChecker, AFailedPointIsDrawnInTheFailPenAndFailsTheVerdict) {
  EntityPassFailRecord& crests = Entity(0, 1, 0, {0, 0.02f, 0, 0.02f, 0});
  Entity(1, 1, 1, {0, -0.03f, 0});
  SetupAndFind();
  int passed = -1;
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 1);
  EXPECT_EQ(passed, 1);

  // Not displayed unless asked for.
  EXPECT_EQ(APF_DrawToothCheckerPoints(image), 0);
  EXPECT_EQ(Count(kPassColour) + Count(kFailColour), 0);

  crests.crossSections[3].pass = 0;
  APF_ToothCheckerSettings().displayPoints = 1;
  EXPECT_EQ(APF_DrawToothCheckerPoints(image), 0);
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 1);
  EXPECT_EQ(passed, 0);
  // Crests at x 160 and 280 (the second failed), the root at x 160; rows y 200.
  auto colourNear = [&](int x0, int x1) {
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(kWidth) * kHeight);
    EXPECT_EQ(NXR_GetImageData(image, rgb.data(), kWidth, kHeight), 0);
    int pass = 0, fail = 0;
    for (int y = 190; y <= 210; ++y)
      for (int x = x0; x <= x1; ++x) {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kWidth + x)];
        pass += Rgb{p[0], p[1], p[2]} == kPassColour;
        fail += Rgb{p[0], p[1], p[2]} == kFailColour;
      }
    return std::pair<int, int>(pass, fail);
  };
  const auto first = colourNear(150, 170), second = colourNear(270, 290);
  EXPECT_GT(first.first, 0);
  EXPECT_EQ(first.second, 0);
  EXPECT_EQ(second.first, 0);
  EXPECT_GT(second.second, 0);
}

TEST_F(ToothChecker, PointsGoToTheirGroupsWithTheirLabelsAndBothLimits) {
  Entity(0, 1, 0, {0, 0.02f, 0, 0.015f, 0});
  EntityPassFailRecord& roots = Entity(1, 2, 1, {0, -0.03f, 0});
  roots.crossSections[1].pass = 0;
  roots.crossSections[1].negativeTolerance = 0.025f;
  ToothCheckerSettings& settings = APF_ToothCheckerSettings();
  settings.outputEnabled = {1, 0, 0, 1};
  settings.dataGroupNumber = {2, 1, 1, 5};
  SetupAndFind();
  APF_OutputToothCheckerPoints();

  const DataGroup& crests = G(1);
  ASSERT_EQ(crests.count, 2);
  EXPECT_EQ(crests.labels[0], "Profile #1 - Crest Point #1");
  EXPECT_EQ(crests.labels[1], "Profile #1 - Crest Point #2");
  EXPECT_FLOAT_EQ(crests.values[1], 0.015f);
  EXPECT_FLOAT_EQ(crests.lowerLimits[0], -0.02f) << "the negative side's limit, not the tolerance's magnitude";
  EXPECT_FLOAT_EQ(crests.upperLimits[0], 0.02f);
  const DataGroup& rootGroup = G(4);
  ASSERT_EQ(rootGroup.count, 1);
  EXPECT_EQ(rootGroup.labels[0], "Profile #2 - Root Point #1");
  EXPECT_FLOAT_EQ(rootGroup.values[0], -0.03f);
  EXPECT_FLOAT_EQ(rootGroup.lowerLimits[0], -0.025f);
  EXPECT_EQ(rootGroup.passFail[0], 0);
  EXPECT_EQ(G(0).count, 0) << "profile #1 roots are not sent";

  // A customized label replaces the fixed text.
  ToothCheckerLabelSettings& label = APF_ToothCheckerLabelSettings();
  label.customizeLabel = 1, label.appendPointNumbers = 1, label.useLabelText = 1, label.labelText = u"Gear A";
  label.partOrder = {4, 1, 0, 0, 0};
  APF_OutputToothCheckerPoints();
  ASSERT_EQ(G(4).count, 2);
  EXPECT_EQ(G(4).labels[1], "Profile #2 - Root Point #1 Gear A");
}

TEST_F(ToothChecker, PointsLeftBehindByARebuildOrAFreeAreNoLongerRead) {
  Entity(0, 1, 1, {0, -0.03f, 0});
  SetupAndFind();
  ASSERT_EQ(Points(kRoots1).size(), 1u);

  // A pass that took the checker keeps it whole while the set-up's thread frees it.
  const auto held = APF_GetToothChecker();
  APF_FreeToothCheckerData();
  EXPECT_FALSE(APF_GetToothChecker());
  ASSERT_EQ(held->lists[kRoots1].points.size(), 1u);
  int passed = -1;
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 0);

  // Cross sections placed anew drop the points until the next finding.
  SetupAndFind();
  APF_RebuildEntityCrossSections();
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 0);
  APF_ToothCheckerSettings().displayPoints = 1;
  APF_ToothCheckerSettings().outputEnabled = {1, 1, 1, 1};
  EXPECT_EQ(APF_DrawToothCheckerPoints(image), 0);
  EXPECT_EQ(Count(kPassColour), 0);
  APF_OutputToothCheckerPoints();
  EXPECT_EQ(G(1).count, 0);
}

// Dark left of x = edge(y) pixels along a vertical LINE at x = 2 mm (200
// pixels), its normals to +x: one tooth out by 0.05 mm (the crest) and one
// gap in by 0.04 mm (the root) along rows 100 to 380.
class MeasuredTeeth : public EntityTest {
 protected:
  void TearDown() override {
    APF_FreeToothCheckerData();
    EntityTest::TearDown();
  }
};

TEST_F(MeasuredTeeth, TheEntityChecksMeasureTheCrestAndTheRootThatTheWalkPicks) {
  Lines({{2, 1, 2, 3.8}, {2.5, 1, 2.5, 3.8}});
  Data();
  EntityPassFailRecord& crests = Select(kApfLine, 0, 3, 0, 0.03f, 0.03f);
  crests.test = 2, crests.profileNumber = 1, crests.crestOrRoot = 0;
  EntityPassFailRecord& roots = Select(kApfLine, 1, 3, 0, 0.03f, 0.03f);
  roots.test = 2, roots.profileNumber = 1, roots.crestOrRoot = 1;
  ASSERT_EQ(APF_SetupToothChecker(), 0);
  Paint([](int x, int y) {
    const double toothed = y >= 180 && y < 220 ? 205 : 200, gapped = y >= 280 && y < 300 ? 246 : 250;
    const double edge = x < 225 ? toothed : gapped;
    return static_cast<int>(std::lround(std::clamp(x - edge + 0.5, 0.0, 1.0) * 200));
  });
  ASSERT_EQ(EvaluateEntities(), 0);
  ASSERT_EQ(APF_FindToothCrestsAndRoots(), 0);

  const auto checker = APF_GetToothChecker();
  ASSERT_TRUE(checker);
  const auto data = APF_ShareEntityData();
  const ToothCheckerList& crestList = checker->lists[0];
  ASSERT_EQ(crestList.points.size(), 1u);
  const EntityCrossSection* crest = APF_ToothPointSection(*data, crestList, crestList.points[0]);
  ASSERT_NE(crest, nullptr);
  EXPECT_NEAR(crest->deviation, 0.05, 5e-3);
  EXPECT_NEAR(crest->edgePoint.x, 205, 0.5);
  EXPECT_NEAR(crest->edgePoint.y, 219, 3) << "the last section of the tooth's plateau";
  EXPECT_EQ(crest->pass, 0);
  const ToothCheckerList& rootList = checker->lists[1];
  ASSERT_EQ(rootList.points.size(), 1u);
  const EntityCrossSection* root = APF_ToothPointSection(*data, rootList, rootList.points[0]);
  ASSERT_NE(root, nullptr);
  EXPECT_NEAR(root->deviation, -0.04, 5e-3);
  EXPECT_EQ(root->pass, 0);
  int passed = -1;
  EXPECT_EQ(APF_GetToothCheckerResult(&passed), 1);
  EXPECT_EQ(passed, 0);
}

}  // namespace
}  // namespace app::apftest
