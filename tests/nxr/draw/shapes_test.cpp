/*
 * Checks lines, circles, rectangles, ROIs and text by the pixels they light, along with the
 * drawing settings each image carries and the status codes for bad input. Most tests draw on the
 * fixture's image and compare its lit pixels with an expected set or with a second image drawn
 * another way. A new image needs its own line parameters before it can serve in such a comparison.
 * The last test shuts the library down and so runs without the fixture.
 */
#include <cmath>

#include "draw_fixture.h"

namespace {

using Shapes = DrawingTest;
using Pixels = std::set<std::pair<int, int>>;

// Both from and to are included.
Pixels Row(int memoryRow, int from, int to) {
  Pixels p;
  for (int x = from; x <= to; ++x) p.insert({x, memoryRow});
  return p;
}

TEST_F(Shapes, LineSetsBothEndPixelsUnlessAccelerated) {
  // Coordinates round to the nearest pixel with halves going up: 0.4 becomes 0, 0.6 becomes 1 and
  // 10.5 becomes 11.
  ASSERT_EQ(NXR_DrawLine(image_, {0.4f, 0.6f}, {10.5f, 0.6f}), NXR_OK);
  EXPECT_EQ(Lit(), Row(1, 0, 11));

  ImageBuffer* fast = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(fast, &white);
  // This switch belongs to the library, not to an image; the fixture turns it off again after each
  // test. With it on, the end pixel in column 11 is left out.
  NXR_ApplyDrawingAccelerations(1);
  ASSERT_EQ(NXR_DrawLine(fast, {0.4f, 0.6f}, {10.5f, 0.6f}), NXR_OK);
  EXPECT_EQ(Lit(fast), Row(1, 0, 10));
}

TEST_F(Shapes, LineOnATopDownImageCountsRowsFromTheTop) {
  image_->coordinateSystemFlag = 1;
  ASSERT_EQ(NXR_DrawLine(image_, {2, 0}, {5, 0}), NXR_OK);
  // Row 0 counted from the top is memory row 48 - 1 - 0 = 47.
  EXPECT_EQ(Lit(), Row(47, 2, 5));
}

TEST_F(Shapes, DrawingStateDefaultsAndFailures) {
  int status = -1;
  // A null image sets the error status, yet usable defaults are still returned.
  const LineParameters line = NXR_DrawingGetLineParameters(nullptr, &status);
  EXPECT_EQ(status, NXR_NULL_IMAGE);
  EXPECT_EQ(line.width, 1);
  const DrawingFont font = NXR_DrawingGetFont(nullptr, &status);
  EXPECT_EQ(status, NXR_NULL_IMAGE);
  EXPECT_STREQ(font.font.faceName, "Times New Roman");
  EXPECT_EQ(font.font.weight, 400);
  EXPECT_EQ(font.font.charSet, 1);
  EXPECT_EQ(NXR_DrawGetPlusMarkerSize(image_, &status), 10);
  EXPECT_EQ(NXR_DrawSetPlusMarkerSize(image_, 4), NXR_OK);
  EXPECT_EQ(NXR_DrawGetPlusMarkerSize(image_, &status), 4);
  const RgbColor red{255, 0, 0};
  EXPECT_EQ(NXR_DrawingSetFillColor(image_, &red), NXR_OK);
  EXPECT_EQ(NXR_DrawingGetFillColor(image_, &status).R, 255);
  EXPECT_EQ(NXR_DrawLine(nullptr, {0, 0}, {1, 1}), NXR_NULL_IMAGE);
}

TEST_F(Shapes, CircleSegmentCountFollowsTheRadius) {
  // Radius 0.1: one segment from the rightmost point back to itself.
  ASSERT_EQ(NXR_DrawCircle(image_, {20, 20}, 0.1f), NXR_OK);
  EXPECT_EQ(Lit().size(), 0u);  // a zero-length segment leaves its end out

  // Radius 10: 63 segments joining points on the circle.
  ASSERT_EQ(NXR_DrawCircle(image_, {30, 24}, 10.0f), NXR_OK);
  const Pixels lit = Lit();
  EXPECT_GT(lit.size(), 50u);
  for (const auto& [x, r] : lit) {
    const double distance = std::hypot(x - 30.0, r - 24.0);
    EXPECT_NEAR(distance, 10.0, 1.0) << x << "," << r;
  }
  EXPECT_TRUE(lit.count({40, 24}));  // starts at the rightmost point
}

TEST_F(Shapes, DashedCircleLeavesGaps) {
  LineParameters dashed{1, 2, {255, 255, 255}};
  NXR_DrawingSetLineParameters(image_, &dashed);
  ASSERT_EQ(NXR_DrawCircle(image_, {30, 24}, 15.0f), NXR_OK);
  const std::size_t dashedCount = Lit().size();
  ImageBuffer* solid = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(solid, &white);
  NXR_DrawCircle(solid, {30, 24}, 15.0f);
  // Three quarters is a loose bound that proves there are gaps without fixing the dash lengths.
  EXPECT_LT(dashedCount, Lit(solid).size() * 3 / 4);
  EXPECT_GT(dashedCount, 0u);
}

TEST_F(Shapes, FilledCircleTruncatesItsCentre) {
  const RgbColor white{255, 255, 255};
  NXR_DrawingSetFillColor(image_, &white);
  // The centre 5.9 is cut to 5, unlike line ends, which are rounded. The mean of the lit pixels
  // must be within 0.6 of 5, which a disc centred on 6 would miss.
  ASSERT_EQ(NXR_DrawFilledCircle(image_, {5.9f, 5.9f}, 3.0f), NXR_OK);
  const Pixels lit = Lit();
  ASSERT_FALSE(lit.empty());
  EXPECT_TRUE(lit.count({5, 5}));
  long sx = 0, sy = 0;
  for (const auto& [x, r] : lit) {
    sx += x;
    sy += r;
  }
  EXPECT_NEAR(static_cast<double>(sx) / lit.size(), 5.0, 0.6);
  EXPECT_NEAR(static_cast<double>(sy) / lit.size(), 5.0, 0.6);
}

TEST_F(Shapes, RectangleOutlineAndRoiIgnoreTheFlagTheRightWay) {
  // The fields are left, top, right and bottom, with top the larger row. ROI rows are memory rows
  // whatever the coordinate flag, so both images must match.
  const ROI roi{2, 10, 8, 4};
  ASSERT_EQ(NXR_DrawROI(image_, &roi), NXR_OK);
  const Pixels flag0 = Lit();
  ImageBuffer* topDown = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(topDown, &white);
  topDown->coordinateSystemFlag = 1;
  ASSERT_EQ(NXR_DrawROI(topDown, &roi), NXR_OK);
  EXPECT_EQ(Lit(topDown), flag0);
  // The closed outline: each side drawn once, so every corner is reached.
  for (auto corner : {std::pair{2, 4}, std::pair{8, 4}, std::pair{8, 10}, std::pair{2, 10}})
    EXPECT_TRUE(flag0.count(corner)) << corner.first << "," << corner.second;
  EXPECT_FALSE(flag0.count({5, 7}));
}

TEST_F(Shapes, RoiIndirectCopiesFirstAndChecksSizes) {
  ImageBuffer* destination = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(destination, &white);
  NXR_DrawLine(image_, {30, 30}, {40, 30});
  const ROI roi{2, 10, 8, 4};
  ASSERT_EQ(NXR_DrawROIIndirect(image_, destination, 1, &roi), NXR_OK);
  // The outline goes onto the source only after the indirect call. Drawn earlier, it would be
  // copied across with the line, and the test would pass even if the call drew no outline.
  NXR_DrawROI(image_, &roi);
  EXPECT_EQ(Lit(destination), Lit());
  ImageBuffer* other = MakeImage(32, 48);
  EXPECT_EQ(NXR_DrawROIIndirect(image_, other, 1, &roi), NXR_DIFFERENT_IMAGES);
  EXPECT_EQ(NXR_DrawROIIndirect(image_, nullptr, 1, &roi), NXR_NULL_IMAGE);
}

TEST_F(Shapes, LineBoundedByRoiAlongAColumnAndARow) {
  const ROI roi{5, 30, 40, 10};
  // The line is given by its distance from the origin and the angle of its normal: angle 0 is the
  // column x = 20, and pi / 2 below is the row y = 20. The ROI's border pixels are included.
  ASSERT_EQ(NXR_DrawLineBoundedByROI(image_, {20.0f, 0.0f}, &roi), NXR_OK);
  Pixels column;
  for (int r = 10; r <= 30; ++r) column.insert({20, r});
  EXPECT_EQ(Lit(), column);

  ImageBuffer* second = MakeImage(64, 48);
  LineParameters white{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(second, &white);
  ASSERT_EQ(NXR_DrawLineBoundedByROI(second, {20.0f, 1.5707964f}, &roi), NXR_OK);
  EXPECT_EQ(Lit(second), Row(20, 5, 40));
}

TEST_F(Shapes, ExtremePointsOfALineInARoi) {
  const ROI roi{5, 30, 40, 10};
  NXR_POINT_2Df first{9, 9}, last{9, 9};
  int found = -1;
  NXR_GetExtremePointsOfLineBoundedByROI(nullptr, {20.0f, 0.0f}, &roi, &first, &last, &found);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(first.x, 20.0f, 1e-4f);
  EXPECT_EQ(first.y, 10.0f);
  EXPECT_EQ(last.y, 30.0f);

  // Column 100 lies to the right of the ROI, which ends at 40. The points still hold the previous
  // answer, so the zeros show that a miss overwrites them.
  NXR_GetExtremePointsOfLineBoundedByROI(nullptr, {100.0f, 0.0f}, &roi, &first, &last, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(first.x, 0.0f);
  EXPECT_EQ(last.y, 0.0f);
}

TEST_F(Shapes, TextIsDrawnInTheTextColour) {
  DrawingFont font = NXR_DrawingGetFont(image_, nullptr);
  // Lit pixels are detected by the red channel, so the text colour must contain red.
  font.textColor = {255, 255, 255};
  font.font.height = -16;
  NXR_DrawingSetFont(image_, &font);
  ASSERT_EQ(NXR_DrawText(image_, {2, 40}, "Hi"), NXR_OK);
  EXPECT_FALSE(Lit().empty());
  ASSERT_EQ(NXR_DrawTextW(image_, {30, 40}, u"Hi"), NXR_OK);
  EXPECT_EQ(NXR_DrawText(image_, {2, 40}, nullptr), NXR_NULL_DATA);
}

TEST(DrawingUninitialized, ShapesAnswerNotInitialized) {
  // Earlier tests may have left the library initialised. Later fixture tests initialise it again
  // in SetUp.
  NXR_Shutdown();
  // The image is null as well, so this also shows that initialisation is checked before the image.
  EXPECT_EQ(NXR_DrawLine(nullptr, {0, 0}, {1, 1}), NXR_NOT_INITIALIZED);
  EXPECT_EQ(NXR_ApplyDrawingAccelerations(0), NXR_OK);
  int status = 0;
  EXPECT_EQ(NXR_DrawGetPlusMarkerSize(nullptr, &status), 0);
  EXPECT_EQ(status, NXR_NOT_INITIALIZED);
}

}  // namespace
