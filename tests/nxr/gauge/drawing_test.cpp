// The measurement family's drawings into images.
#include "gauge_fixture.h"
#include "nxr/drawing.h"

namespace {

// Draws with a white pen on small black images and compares the lit pixels with positions worked
// out by hand. Canvas supplies image and pen, Lit lists what was drawn, and Gray and Bytes check
// single pixels or a whole image. Where an ROI bounds the drawing, a Structure has to be created
// on the image before the ROI is set, and both come before the drawing call. Refused calls are
// recognised by their status: 20 for a null argument, 60 for an image without a Structure, 90 for
// differing sizes.
constexpr float kPi = 3.1415927f;

class DrawingTest : public GaugeTest {
 protected:
  // A black image drawn on in white.
  ImageBuffer* Canvas(int w, int h) {
    ImageBuffer* image = MakeImage(w, h);
    const LineParameters pen{1, 0, {255, 255, 255}};
    // EXPECT instead of ASSERT, since a fatal gtest assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(NXR_DrawingSetLineParameters(image, &pen), 0);
    return image;
  }
  // Scans row by row and left to right, so the list is sorted by y, then x. Tests compare it whole
  // or use its front and back, and so depend on that order.
  static std::vector<std::pair<int, int>> Lit(const ImageBuffer* image) {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        if (Gray(image, x, y) != 0) lit.emplace_back(x, y);
    return lit;
  }
};

TEST_F(DrawingTest, LineBoundedByRoi) {
  ImageBuffer* image = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  // The fields are left, top, right, bottom. Rows count upwards here, so top 15 is larger than
  // bottom 4.
  const ROI roi{2, 15, 20, 4};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  // A line is given as distance and angle of its normal: angle 0 makes it the column x = 5, and pi
  // / 2 further down makes it a row.
  ASSERT_EQ(NXR_MeasurementDrawLineBoundedByROI(image, {5.0f, 0.0f}), 0);
  std::vector<std::pair<int, int>> expected;
  for (int y = 4; y <= 15; ++y) expected.emplace_back(5, y);
  EXPECT_EQ(Lit(image), expected);
  // A line missing the ROI draws nothing.
  ImageBuffer* other = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(other), 0);
  ASSERT_EQ(NXR_MeasurementSetROI(other, &roi), 0);
  // Column 25 is inside the image but right of the ROI's edge at 20; that still counts as success.
  EXPECT_EQ(NXR_MeasurementDrawLineBoundedByROI(other, {25.0f, 0.0f}), 0);
  EXPECT_TRUE(Lit(other).empty());
  EXPECT_EQ(NXR_MeasurementDrawLineBoundedByROI(MakeImage(8, 8), {5.0f, 0.0f}), 60);
  // Across the whole image: no Structure needed.
  ImageBuffer* whole = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementDrawLineAcrossEntireImage(whole, {7.0f, kPi / 2}), 0);
  EXPECT_EQ(Lit(whole).size(), 30u);
  EXPECT_EQ(Lit(whole).front().second, 7);
}

TEST_F(DrawingTest, IndirectDrawingsCheckBeforeTouchingTheDestination) {
  ImageBuffer* source = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(source), 0);
  // The value 77 in column 0 differs from both the black ground and the white pen, so a copied
  // pixel can be told from a drawn one.
  Paint(source, [](int x, int) { return x == 0 ? 77.0 : 0.0; });
  ImageBuffer* wrongSize = Canvas(31, 20);
  NXR_SetImageColor(wrongSize, {9, 9, 9});
  const auto before = Bytes(wrongSize);
  EXPECT_EQ(NXR_MeasurementDrawLineBoundedByROIIndirect(source, wrongSize, {5, 0}, 1), 90);
  EXPECT_EQ(NXR_MeasurementDrawROIIndirect(source, wrongSize, 1), 90);
  EXPECT_EQ(NXR_MeasurementDrawWidthOfHorizontalLineIndirect(source, wrongSize, 3, 5, 1), 90);
  EXPECT_EQ(Bytes(wrongSize), before);
  EXPECT_EQ(NXR_MeasurementDrawROIIndirect(source, nullptr, 1), 20);
  EXPECT_EQ(NXR_MeasurementDrawROIIndirect(MakeImage(30, 20), source, 1), 60);

  // copyPixels 0 keeps the destination's pixels; 1 takes the source's.
  ImageBuffer* keep = Canvas(30, 20);
  // No ROI was set on the source, so the line runs the full height and crosses row 3.
  ASSERT_EQ(NXR_MeasurementDrawLineBoundedByROIIndirect(source, keep, {5, 0}, 0), 0);
  EXPECT_EQ(Gray(keep, 0, 3), 0);
  EXPECT_EQ(Gray(keep, 5, 3), 255);
  ImageBuffer* copy = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementDrawLineBoundedByROIIndirect(source, copy, {5, 0}, 1), 0);
  EXPECT_EQ(Gray(copy, 0, 3), 77);
  EXPECT_EQ(Gray(copy, 5, 3), 255);
  EXPECT_EQ(Gray(source, 5, 3), 0);  // the source is not drawn on
}

TEST_F(DrawingTest, WidthsTruncateToRowsAndColumns) {
  ImageBuffer* image = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  const ROI roi{4, 16, 24, 3};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  // 12.9 becomes row 12 and 5.2 row 5. Rounding would light row 13, which the loop requires to
  // stay dark.
  ASSERT_EQ(NXR_MeasurementDrawWidthOfHorizontalLine(image, 12.9f, 5.2f), 0);
  for (int x = 0; x < 30; ++x) {
    EXPECT_EQ(Gray(image, x, 12), x >= 4 && x <= 24 ? 255 : 0) << x;
    EXPECT_EQ(Gray(image, x, 5), x >= 4 && x <= 24 ? 255 : 0) << x;
    EXPECT_EQ(Gray(image, x, 13), 0);
  }
  ImageBuffer* vertical = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementCreateStructure(vertical), 0);
  ASSERT_EQ(NXR_MeasurementSetROI(vertical, &roi), 0);
  ASSERT_EQ(NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROI(vertical, 7.99f), 0);
  const auto lit = Lit(vertical);
  // Rows 3 to 16 inclusive make 14 pixels.
  ASSERT_EQ(lit.size(), 14u);
  EXPECT_EQ(lit.front(), std::make_pair(7, 3));
  EXPECT_EQ(lit.back(), std::make_pair(7, 16));
  // Without a Structure the direct width drawings span the whole image.
  ImageBuffer* bare = Canvas(30, 20);
  ASSERT_EQ(NXR_MeasurementDrawWidthOfVerticalLine(bare, 2.5f, 9.0f), 0);
  // Two columns of 20 rows each.
  EXPECT_EQ(Lit(bare).size(), 40u);
  EXPECT_EQ(NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROI(bare, 3.0f), 60);
}

TEST_F(DrawingTest, RoiTraceCircleAndMarker) {
  ImageBuffer* image = Canvas(40, 30);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  const ROI roi{5, 20, 15, 10};
  ASSERT_EQ(NXR_MeasurementSetROI(image, &roi), 0);
  ASSERT_EQ(NXR_MeasurementDrawROI(image), 0);
  EXPECT_EQ(Gray(image, 5, 10), 255);
  EXPECT_EQ(Gray(image, 15, 20), 255);
  // A point inside the ROI stays black: the outline is drawn, not a filled box.
  EXPECT_EQ(Gray(image, 10, 15), 0);

  ImageBuffer* trace = Canvas(40, 30);
  ASSERT_EQ(NXR_MeasurementCreateStructure(trace), 0);
  ASSERT_EQ(NXR_MeasurementSetROI(trace, &roi), 0);
  const NormalFormLine edges[2] = {{7, 0}, {12, 0}};
  ASSERT_EQ(NXR_MeasurementDrawTrace(trace, edges), 0);
  EXPECT_EQ(Lit(trace).size(), 22u);  // two columns of 11 rows
  EXPECT_EQ(NXR_MeasurementDrawTrace(trace, nullptr), 20);

  ImageBuffer* circle = Canvas(40, 30);
  const CircleRecord c{20, 15, 6};
  ASSERT_EQ(NXR_MeasurementDrawCircle(circle, &c), 0);
  // Centre column 20 plus radius 6.
  EXPECT_EQ(Gray(circle, 26, 15), 255);  // the rightmost point
  EXPECT_EQ(Gray(circle, 20, 15), 0);

  ImageBuffer* marker = Canvas(40, 30);
  ASSERT_EQ(NXR_MeasurementDrawPointMarker(marker, {20.7f, 10.9f}), 0);
  EXPECT_EQ(Gray(marker, 20, 10), 255);  // truncated, not rounded
  EXPECT_EQ(Gray(marker, 20, 20), 255);  // marker size 10
  // Rounding would have put the marker's centre here.
  EXPECT_EQ(Gray(marker, 21, 11), 0);
}

}  // namespace
