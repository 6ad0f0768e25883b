// Control sections over all entities: the decimation count, the sections
// made from the qualifying cross sections after the existing ones, and the
// mirror put back.
#include <gtest/gtest.h>

#include <vector>

#include "apf/cs_over_entities.h"
#include "common/textconv.h"
#include "entity_sections_fixture.h"
#include "statusbox/statusbox.h"

namespace app::apftest {
namespace {

// A record of cross sections, each qualifying (both bands found) or not.
EntityPassFailRecord Record(const std::vector<int>& qualifying, int selected = 1) {
  EntityPassFailRecord r;
  r.selected = selected;
  r.crossSectionsValid = 1;
  r.crossSectionCount = static_cast<int>(qualifying.size());
  r.crossSections.resize(qualifying.size());
  for (std::size_t j = 0; j < qualifying.size(); ++j)
    r.crossSections[j].positiveBandValid = r.crossSections[j].negativeBandValid = qualifying[j];
  return r;
}

TEST(ControlSectionCount, DecimationTakesEveryDPlusFirstQualifyingSection) {
  EntityPassFailData data;
  data.lineRecords = {Record(std::vector<int>(10, 1))};
  struct Case {
    float d;
    int n;
  };
  for (const Case c : {Case{1, 5}, Case{3, 2}, Case{0.5f, 5}, Case{9, 1}, Case{10, 0}})
    EXPECT_EQ(APF_CountControlSectionsOverEntities(data, c.d), c.n) << c.d;
}

TEST(ControlSectionCount, TheCounterRunsOnAcrossRecordsAndSkipsSomeLists) {
  EntityPassFailData data;
  data.lineRecords = {Record({1, 1, 1})};
  data.arcRecords = {Record({0, 1, 0})};
  EXPECT_EQ(APF_CountControlSectionsOverEntities(data, 1), 2) << "the 2nd of the line and the arc's only one";
  data.pointListRecords = {Record(std::vector<int>(8, 1))};
  data.solidEdgeRecords = {Record(std::vector<int>(8, 1))};
  data.circleRecords = {Record({1, 1}, 0)};
  data.lineRecords[0].crossSections[1].negativeBandValid = 0;
  EXPECT_EQ(APF_CountControlSectionsOverEntities(data, 1), 1) << "the line's 3rd: its 2nd fails a band";
}

class OverEntities : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    StatusBox_Initialize();
  }
  void TearDown() override {
    StatusBox_Shutdown();
    EntityTest::TearDown();
  }
  // A line whose first `qualifying` cross sections have both bands.
  EntityPassFailRecord& Line(int qualifying) {
    Lines({{1, 1, 4, 1}});
    Data();
    EntityPassFailRecord& r = Select(kApfLine, 0, 3, 90);
    EXPECT_GE(r.crossSectionCount, qualifying);
    for (int j = 0; j < r.crossSectionCount; ++j) {
      EntityCrossSection& c = r.crossSections[static_cast<std::size_t>(j)];
      c.positiveBandValid = c.negativeBandValid = c.bandValid = j < qualifying ? 1 : 0;
      c.positiveBandVector = {0, 0.05f}, c.negativeBandVector = {0, -0.04f};
      c.positiveTolerance = 0.05f, c.negativeTolerance = 0.04f;
    }
    return r;
  }
  static std::string Current() { return Utf16ToUtf8(StatusBox_CurrentLine()); }
};

TEST_F(OverEntities, SectionsFollowTheExistingOnes) {
  Sections(2, {0.5f, 0.5f}, 0.03f, 0.02f, 45);
  EntityPassFailRecord& r = Line(10);
  EntityPassFailData* data = APF_GetEntityData();
  data->controlSectionDecimation = 1;
  EXPECT_EQ(APF_CreateControlSectionsOverAllEntities(nullptr, data), 0);
  const ControlSectionSet* s = APF_GetControlSections();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 7);
  EXPECT_FLOAT_EQ(s->location[1].x, 0.5f);
  EXPECT_FLOAT_EQ(s->orientation[1], 45);
  for (int i = 0; i < 5; ++i) {
    const EntityCrossSection& c = r.crossSections[static_cast<std::size_t>(2 * i + 1)];
    const auto k = static_cast<std::size_t>(2 + i);
    EXPECT_FLOAT_EQ(s->location[k].x, c.nominalX) << i;
    EXPECT_FLOAT_EQ(s->location[k].y, c.nominalY);
    EXPECT_NEAR(s->orientation[k], 90, 1e-4);
    EXPECT_FLOAT_EQ(s->positiveTolerance[k], 0.05f);
    EXPECT_FLOAT_EQ(s->negativeTolerance[k], 0.04f);
    EXPECT_FLOAT_EQ(s->positiveEnd[k].y, c.nominalY + 0.05f);
    EXPECT_FLOAT_EQ(s->negativeEnd[k].y, c.nominalY - 0.04f);
    EXPECT_EQ(s->deviationOnPositiveSide[k], 1);
    EXPECT_EQ(s->useForAutoAlign[k], 1);
    EXPECT_EQ(s->useForPassFail[k], 0);
  }
  const ControlSectionSet* m = APF_GetMirroredControlSections();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->count, 7);
  EXPECT_NEAR(m->location[2].x, 2 * drawing->centreX - s->location[2].x, 1e-5);
  EXPECT_EQ(Current(), "5 Control Sections were added.");
}

TEST_F(OverEntities, NoQualifyingSectionTouchesNothing) {
  Sections(2, {0.5f, 0.5f}, 0.03f, 0.02f);
  Line(0);
  const ControlSectionSet* before = APF_GetControlSections();
  StatusBox_PostMessage("before");
  EXPECT_EQ(APF_CreateControlSectionsOverAllEntities(nullptr, APF_GetEntityData()), 0);
  EXPECT_EQ(APF_GetControlSections(), before);
  EXPECT_EQ(before->count, 2);
  EXPECT_EQ(Current(), "before");
}

TEST_F(OverEntities, AMirroredOverlayIsPlacedFromTheDrawingAsReadAndMirroredAgain) {
  Mirror(1);
  EntityPassFailRecord& r = Line(4);
  APF_SetTolerancesReadIn(1);
  std::vector<float> mirroredX;
  for (const EntityCrossSection& c : r.crossSections) mirroredX.push_back(c.nominalX);
  EntityPassFailData* data = APF_GetEntityData();
  data->controlSectionDecimation = 1;
  EXPECT_EQ(APF_CreateControlSectionsOverAllEntities(nullptr, data), 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().mirror, 1);
  const ControlSectionSet* s = APF_GetControlSections();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 2);
  EXPECT_NEAR(s->location[0].x, 2 * drawing->centreX - mirroredX[1], 1e-4);
  EXPECT_NEAR(s->location[1].x, 2 * drawing->centreX - mirroredX[3], 1e-4);
  EXPECT_FLOAT_EQ(r.crossSections[1].nominalX, mirroredX[1]) << "the sections are mirrored again";
}

}  // namespace
}  // namespace app::apftest
