// Drawing the entity checks: dashed bands in strides with the scrolling
// marquee, PASS and FAIL pens per stride, bands left out without a band
// from the tolerance drawings, the largest deviation's text alignment, and
// SOLID edges drawn exactly when their SOLID can be seen.
#include <vector>

#include "apf/entity_drawing.h"
#include "entity_sections_fixture.h"

namespace app::apftest {
namespace {

class EntityDrawing : public EntityTest {
 protected:
  // A list of 41 points along row 200 from x = 100 to 500 pixels, bands 3
  // pixels either side; the part's edge on the row. Its mean normal lies a
  // float rounding past the quarter turn, so the normals point down.
  EntityPassFailRecord& Row() {
    std::vector<NXR_POINT_2Dd> points;
    for (int i = 0; i < 41; ++i) points.push_back({1 + i * 0.1, 2});
    PointList(points);
    Data();
    Paint([](int, int y) { return y < 200 ? 200 : 0; });
    return Select(kApfPointList, 0);
  }
  // The strides (4 sections, 40 pixels) whose positive band is drawn in c.
  std::vector<int> Strides(Rgb c) {
    std::vector<int> drawn;
    for (int s = 0; s < 10; ++s)
      if (CountColour(image, c, 110 + 40 * s, 196, 130 + 40 * s, 198) > 0) drawn.push_back(s);
    return drawn;
  }
  int Draw() {
    Repaint();
    return APF_DrawEntityResults(image, drawing);
  }
};

TEST_F(EntityDrawing, DashedBandsShowOneStrideInFiveAndTheMarqueeMovesItTowardsTheStart) {
  Settings([](APFSettings& s) { s.lineStyle = 1, s.dottedLineGranularity = 5, s.dottedLineMovement = 1; });
  Row();
  ASSERT_EQ(EvaluateEntities(), 0);
  ASSERT_EQ(Verdict(), 1);
  ASSERT_NEAR(APF_GetEntityData()->pointListRecords[0].crossSections[0].angle, 270, 1e-3);
  ASSERT_EQ(Draw(), 0);
  const std::vector<int> first = Strides(kPassColour);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1] - first[0], 5);
  for (int redraw = 1; redraw <= 5; ++redraw) {
    ASSERT_EQ(Draw(), 0);
    const std::vector<int> now = Strides(kPassColour);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], ((first[0] - redraw) % 5 + 5) % 5) << redraw;
  }
  // Fixed dashes stay on the first stride.
  Settings([](APFSettings& s) { s.dottedLineMovement = 0; });
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(Strides(kPassColour), (std::vector<int>{0, 5}));
  // Solid lines draw every stride.
  Settings([](APFSettings& s) { s.lineStyle = 0; });
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(Strides(kPassColour).size(), 10u);
}

TEST_F(EntityDrawing, AStrideWithOneFailedSectionIsDrawnInTheFailPen) {
  Settings([](APFSettings& s) { s.lineStyle = 1, s.dottedLineGranularity = 1, s.dottedLineMovement = 0; });
  EntityPassFailRecord& r = Row();
  ASSERT_EQ(EvaluateEntities(), 0);
  r.crossSections[6].pass = 0;  // inside stride 1 (sections 4 to 8), not at its end
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(Strides(kFailColour), (std::vector<int>{1}));
  EXPECT_EQ(Strides(kPassColour).size(), 9u);
}

TEST_F(EntityDrawing, SectionsWithoutABandFromTheToleranceDrawingsAreLeftOut) {
  EntityPassFailRecord& r = Row();
  ASSERT_EQ(EvaluateEntities(), 0);
  APF_SetTolerancesReadIn(1);
  for (EntityCrossSection& c : r.crossSections) c.bandValid = 1;
  r.crossSections[10].bandValid = 0;  // at x = 200: the steps from 190 and to 210 go
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(CountColour(image, kPassColour, 192, 196, 208, 198), 0);
  EXPECT_GT(CountColour(image, kPassColour, 150, 196, 180, 198), 0);
}

TEST_F(EntityDrawing, NothingIsDrawnWithoutAnImageDataOrWhileOff) {
  Row();
  EXPECT_EQ(APF_DrawEntityResults(nullptr, drawing), 70);
  EXPECT_EQ(APF_DrawEntityResults(image, nullptr), 71);
  Settings([](APFSettings& s) { s.enabled = 0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  ASSERT_EQ(Draw(), 0);
  EXPECT_EQ(CountColour(image, kPassColour, 0, 0, kWidth - 1, kHeight - 1), 0);
}

TEST(LargestDeviationAlignment, FollowsTheSideOfTheTextAndTheSearchDirection) {
  struct Case {
    float deviation;
    NXR_POINT_2Df positive, negative;
    int align;
  };
  const Case cases[] = {
      // negative deviations: the text at the negative search end
      {-0.1f, {10, 10}, {20, 30}, kDeviationLeftBottom},   // py < ny, nx > px
      {-0.1f, {20, 10}, {10, 30}, kDeviationRightBottom},  // py < ny, nx <= px
      {-0.1f, {10, 30}, {20, 10}, kDeviationLeftTop},      // py >= ny, nx > px
      {-0.1f, {20, 30}, {20, 10}, kDeviationRightTop},     // py >= ny, nx <= px
      // positive or zero: the text at the positive search end
      {0.1f, {10, 10}, {20, 30}, kDeviationRightTop},
      {0.1f, {20, 10}, {10, 30}, kDeviationLeftTop},
      {0.0f, {10, 30}, {20, 10}, kDeviationRightBottom},
      {0.1f, {20, 30}, {20, 10}, kDeviationLeftBottom},
      // truncated to whole pixels first
      {0.1f, {20.9f, 30}, {20.2f, 30.7f}, kDeviationLeftBottom},
  };
  for (const Case& c : cases)
    EXPECT_EQ(APF_LargestDeviationAlignment(c.deviation, c.positive, c.negative), c.align)
        << c.deviation << " " << c.positive.x << "," << c.positive.y << " " << c.negative.x << "," << c.negative.y;
}

TEST_F(EntityDrawing, SolidEdgesAreDrawnExactlyWhenTheirSolidCanBeSeen) {
  // One SOLID in the image, one far beyond its right edge.
  Solids({{NXR_POINT_2Dd{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {NXR_POINT_2Dd{20, 1}, {21, 1}, {20, 2}, {21, 2}}});
  EntityPassFailData* data = Data();
  ASSERT_EQ(data->solidEdgeCount, 8);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  for (int edge = 0; edge < 8; ++edge)
    EXPECT_EQ(APF_IsEntityVisible(image, *drawing, *data, kApfSolid, edge), edge < 4 ? 1 : 0) << edge;
  // The edges of the visible SOLID draw their bands.
  for (int edge = 0; edge < 4; ++edge) Select(kApfSolid, edge);
  Paint([](int, int) { return 0; });
  ASSERT_EQ(EvaluateEntities(), 0);
  ASSERT_EQ(Draw(), 0);
  EXPECT_GT(CountColour(image, kFailColour, 90, 90, 210, 210), 0);
}

}  // namespace
}  // namespace app::apftest
