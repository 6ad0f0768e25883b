// The drawing made from a traced outline: the points used, the extent
// check, the entity and its band, the auto-align sections spread along its
// cross sections, the settings it switches and the shape handed on.
#include <gtest/gtest.h>

#include <vector>

#include "app/apf/entity_sections_fixture.h"
#include "calibration/calibration.h"
#include "apf/point_list_drawing.h"
#include "common/session.h"

namespace app::apftest {
namespace {

std::vector<NXR_POINT_2Df> gStored;
float ToolLength() { return 0.002f; }  // 2 mm: a band of 1 mm each way
int Store(const std::vector<NXR_POINT_2Df>& p) {
  gStored = p;
  return 0;
}

class PointListDrawing : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    // The fixture calibrates through the stretching alone.
    Calibration_SetCoefficients({1, 1});
    App_ReplaceCurrentImage(image);
  }
  void TearDown() override {
    DXFOverlay_SetToolShapeHooks({});
    gStored.clear();
    App_TakeCurrentImage();
    EntityTest::TearDown();
  }
  // n traced points (pixels) along a gentle curve.
  static std::vector<NXR_POINT_2Df> Trace(int n, bool flat = false) {
    std::vector<NXR_POINT_2Df> p;
    for (int i = 0; i < n; ++i)
      p.push_back({100.0f + 7 * i, flat ? 200.0f : 200.0f + 0.05f * static_cast<float>(i * i)});
    return p;
  }
};

TEST_F(PointListDrawing, RefusesTooFewOrCoincidentPoints) {
  const auto two = Trace(2);
  EXPECT_EQ(DXFOverlay_CreateDrawingFromPointList(2, two.data()), 66) << "one point used has no extent";
  EXPECT_EQ(DXFOverlay_CreateDrawingFromPointList(1, two.data()), 15);
  EXPECT_EQ(DXFOverlay_CreateDrawingFromPointList(5, nullptr), 15);
  const std::vector<NXR_POINT_2Df> same(6, NXR_POINT_2Df{50, 50});
  EXPECT_EQ(DXFOverlay_CreateDrawingFromPointList(6, same.data()), 66);
}

TEST_F(PointListDrawing, SectionsAreSpreadOverTheCrossSections) {
  struct Case {
    int n, points, sections;
    std::vector<int> at;  // the cross sections they come from, when checked
  };
  for (const Case& c : {Case{12, 11, 5, {0, 2, 5, 7, 10}}, Case{60, 59, 11, {}}}) {
    const auto trace = Trace(c.n);
    ASSERT_EQ(DXFOverlay_CreateDrawingFromPointList(c.n, trace.data()), 0) << c.n;
    const CadDrawing* d = DXFOverlay_GetDrawing(0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->pointListCount, 1);
    EXPECT_EQ(d->pointLists[0].pointCount, c.points);
    EXPECT_NEAR(d->pointLists[0].points[1].x, trace[1].x * 0.01, 1e-6) << "pixels to millimetres";
    const EntityPassFailRecord& r = APF_GetEntityData()->pointListRecords.at(0);
    EXPECT_EQ(r.selected, 1);
    ASSERT_EQ(r.crossSectionCount, c.points);
    const ControlSectionSet* s = APF_GetControlSections();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count, c.sections);
    for (std::size_t i = 0; i < c.at.size(); ++i) {
      const EntityCrossSection& x = r.crossSections[static_cast<std::size_t>(c.at[i])];
      EXPECT_FLOAT_EQ(s->location[i].x, x.nominalX) << i;
      EXPECT_FLOAT_EQ(s->orientation[i], x.angle);
      EXPECT_EQ(s->useForAutoAlign[i], 1);
      EXPECT_EQ(s->useForPassFail[i], 0);
    }
    EXPECT_EQ(APF_GetMirroredControlSections()->count, c.sections);
  }
}

TEST_F(PointListDrawing, AHorizontalTraceIsAcceptedAndSwitchesTheSettings) {
  APFSettings before = APF_GetSettings();
  before.displayEdges = 1, before.hideAllSections = 0, before.enabled = 0;
  APF_SetSettings(before);
  Mirror(1);
  const auto trace = Trace(12, true);
  ASSERT_EQ(DXFOverlay_CreateDrawingFromPointList(12, trace.data()), 0);
  const APFSettings after = APF_GetSettings();
  EXPECT_EQ(after.displayEdges, 0);
  EXPECT_EQ(after.hideAllSections, 1);
  EXPECT_EQ(after.enabled, 1);
  EXPECT_EQ(DXFOverlay_GetPlacement().mirror, 0);
  // Without a presetter the band is 0 wide and the shape is kept here.
  EXPECT_FLOAT_EQ(APF_GetEntityData()->pointListRecords[0].positiveTolerance, 0);
  ASSERT_EQ(DXFOverlay_GetKeptToolShape().size(), 11u);
  EXPECT_NEAR(DXFOverlay_GetKeptToolShape()[3].x, trace[3].x * 1e-5, 1e-10) << "metres";
}

TEST_F(PointListDrawing, ThePresetterGivesTheLengthAndTakesTheShape) {
  DXFOverlay_SetToolShapeHooks({&ToolLength, &Store});
  const auto trace = Trace(20);
  ASSERT_EQ(DXFOverlay_CreateDrawingFromPointList(20, trace.data()), 0);
  const EntityPassFailRecord& r = APF_GetEntityData()->pointListRecords[0];
  EXPECT_NEAR(r.positiveTolerance, 1.0, 1e-5);
  EXPECT_NEAR(r.endNegativeTolerance, 1.0, 1e-5);
  EXPECT_NEAR(APF_GetControlSections()->positiveTolerance[0], 1.0, 1e-5);
  EXPECT_EQ(gStored.size(), 19u);
}

}  // namespace
}  // namespace app::apftest
