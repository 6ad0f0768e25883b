/*
 * Draws arrows, markers and cross hairs on small images and checks which pixels light up, mostly
 * as a set of column and row pairs. A new image gets its line parameters before anything is drawn
 * on it. With the coordinate flag at 1, a given row r appears in the set as height - 1 - r; with
 * the flag at 0 it appears unchanged. Several strokes leave out their end pixel, so the expected
 * ranges stop one short on that side.
 */
#include "draw_fixture.h"

namespace {

using Annotations = DrawingTest;
using Pixels = std::set<std::pair<int, int>>;

TEST_F(Annotations, ArrowHeadOpensTowardTheTail) {
  const RgbColor white{255, 255, 255};
  NXR_DrawingSetFillColor(image_, &white);
  ImageBuffer* big = MakeImage(128, 32);
  LineParameters line{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(big, &line);
  NXR_DrawingSetFillColor(big, &white);
  big->coordinateSystemFlag = 1;  // rows as given are device rows
  ASSERT_EQ(NXR_DrawArrow(big, {10, 10}, {110, 10}), NXR_OK);
  // Head corners near (38.2, 20.3) and (38.2, -0.3): the head fills
  // column 30 around the shaft and nothing left of the tip.
  const int rowOf10 = 31 - 10;
  // The first point is the tip. Column 30 is 20 pixels behind it, where the head is 20 * 10.3 /
  // 28.2, about 7.3, wide to either side, so 6 pixels off the shaft is still inside.
  EXPECT_TRUE(Lit(big).count({30, rowOf10 - 6}));
  EXPECT_TRUE(Lit(big).count({30, rowOf10 + 6}));
  for (const auto& [x, r] : Lit(big)) EXPECT_GE(x, 10);
}

TEST_F(Annotations, AutoArrowPenWidthFollowsTheLength) {
  ImageBuffer* big = MakeImage(128, 32);
  LineParameters line{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(big, &line);
  ASSERT_EQ(NXR_DrawAutoArrow(big, {10, 16}, {110, 16}), NXR_OK);
  int thickness = 0;
  // Counts lit rows in a column near the tail, away from the head, which gives the pen width.
  for (int r = 0; r < 32; ++r) thickness += At(big, 100, r) ? 1 : 0;
  EXPECT_GE(thickness, 9);  // width trunc(100 / 10) = 10

  // Length 15 gives trunc(15 / 10) = 1, a single-pixel pen.
  ASSERT_EQ(NXR_DrawAutoArrow(image_, {10, 20}, {25, 20}), NXR_OK);
  thickness = 0;
  for (int r = 0; r < 48; ++r) thickness += At(24, r) ? 1 : 0;
  EXPECT_EQ(thickness, 1);
}

TEST_F(Annotations, MarkerSizes) {
  struct Case {
    int size;
    int reach;
  };
  // The reach is half the size in whole numbers: 10 gives 5 and 7 gives 3.
  for (const Case c : {Case{10, 5}, Case{7, 3}}) {
    ImageBuffer* image = MakeImage(64, 48);
    LineParameters line{1, 0, {255, 255, 255}};
    NXR_DrawingSetLineParameters(image, &line);
    NXR_DrawSetPlusMarkerSize(image, c.size);
    ASSERT_EQ(NXR_DrawHalfSizedXMarker(image, {30, 20}), NXR_OK);
    // Starting from the opposite edges makes both checks fail if nothing was drawn.
    int left = 64, right = 0;
    for (const auto& [x, r] : Lit(image)) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
    EXPECT_EQ(left, 30 - c.reach) << c.size;
    EXPECT_GE(right, 30 + c.reach - 1) << c.size;  // end pixels left out
  }
  // The centre rounds to (20, 21). The strokes reach 10 pixels, to column 10 on the left and row
  // 31 at the one end, while row 11 at the other is left out.
  ASSERT_EQ(NXR_DrawPlusMarker(image_, {20.4f, 20.6f}), NXR_OK);
  EXPECT_TRUE(Lit().count({10, 21}));
  EXPECT_TRUE(Lit().count({20, 31}));
  EXPECT_FALSE(Lit().count({20, 11}));  // the far end of the vertical stroke
  const NXR_POINT_2Dd center{32, 24};
  EXPECT_EQ(NXR_DrawCenterOfRotationMarker(image_, &center), NXR_OK);
  EXPECT_EQ(NXR_DrawCenterOfRotationMarker(image_, nullptr), NXR_NULL_DATA);
}

TEST_F(Annotations, RotatedCrossHairAtZeroDegrees) {
  ImageBuffer* image = MakeImage(640, 480);
  LineParameters line{1, 0, {255, 255, 255}};
  NXR_DrawingSetLineParameters(image, &line);
  ASSERT_EQ(NXR_DrawTranslatedAndRotatedFullScreenCrossHair(image, {0, 0}, 0), NXR_OK);
  Pixels expected;
  // The arms cross at device position (319, 239), and that pixel itself stays dark, so both loops
  // skip it.
  for (int x = 0; x < 640; ++x)
    if (x != 319) expected.insert({x, 479 - 239});
  for (int row = 0; row <= 480; ++row)
    if (row != 239 && row < 480) expected.insert({319, 479 - row});
  EXPECT_EQ(Lit(image), expected);

  // The same pixels whatever the coordinate flag.
  ImageBuffer* topDown = MakeImage(640, 480);
  NXR_DrawingSetLineParameters(topDown, &line);
  topDown->coordinateSystemFlag = 1;
  NXR_DrawTranslatedAndRotatedFullScreenCrossHair(topDown, {0, 0}, 0);
  EXPECT_EQ(Lit(topDown), expected);
}

TEST_F(Annotations, CenteredCrossHair) {
  ASSERT_EQ(NXR_DrawCenteredFullScreenCrossHair(image_), NXR_OK);
  // The centre of the 64 by 48 image is (32, 24), half of each side.
  EXPECT_TRUE(Lit().count({32, 47 - 0}));
  EXPECT_TRUE(Lit().count({0, 47 - 24}));
  EXPECT_FALSE(Lit().count({63, 47 - 24}));  // end pixel left out
}

TEST_F(Annotations, NullImagesAnswerTwenty) {
  // The points are passed by value, so the null image is the only bad argument in these calls.
  EXPECT_EQ(NXR_DrawArrow(nullptr, {0, 0}, {1, 1}), NXR_NULL_IMAGE);
  EXPECT_EQ(NXR_DrawLineArrowF(nullptr, {0, 0}, {1, 1}), NXR_NULL_IMAGE);
  EXPECT_EQ(NXR_DrawCenteredFullScreenCrossHair(nullptr), NXR_NULL_IMAGE);
}

}  // namespace
