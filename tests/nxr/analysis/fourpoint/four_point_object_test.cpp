// Objects defined by four points: counting in any point order, degenerate
// corners, listing against the capacity, and the histogram of a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;
using Quad = std::array<NXR_POINT_2Di, 4>;

// Each test gets its own 40 by 30 image, so columns 0 to 39 and rows 0 to 29 are inside; y = 30
// and x = 40 further down are the first values out.
class FourPointTest : public nxrtest::Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    image_ = nxrtest::MakeImage(40, 30);
  }
  // The count starts at -1, which no expected value equals, so a call that leaves it unwritten
  // also fails in the caller. The expectation is not fatal, so the value is returned either way.
  // With no box given, a local one takes the result.
  int Count(const Quad& q, ROI* box = nullptr) {
    ROI local{};
    int count = -1;
    EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(image_.get(), q.data(), 4, &count,
                                                           box ? box : &local),
              0);
    return count;
  }
  // The count has to come first: it supplies the exact capacity and the box that the listing is
  // given. The quad must lie inside the image.
  std::vector<NXR_POINT_2Di> List(const Quad& q) {
    ROI box{};
    const int n = Count(q, &box);
    std::vector<NXR_POINT_2Di> list(n);
    EXPECT_EQ(NXR_GetPixelListOfObjectDefinedByPoints(image_.get(), q.data(), 4, list.data(), n, &box), 0);
    return list;
  }
  Image image_;
};

TEST_F(FourPointTest, SquareInEveryOrderGivesHundredPixelsAndBox) {
  Quad q{{{10, 10}, {19, 10}, {19, 19}, {10, 19}}};
  // next_permutation returns false once it wraps round to the smallest order, so starting from the
  // sorted corners is what makes the loop visit all 24 orders, the self-crossing ones included.
  // Both comparators must agree.
  std::sort(q.begin(), q.end(), [](auto a, auto b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  do {
    ROI box{};
    EXPECT_EQ(Count(q, &box), 100);
    EXPECT_EQ(box.left, 10);
    // top is the larger y. The limits are inclusive: 19 - 10 + 1 = 10 pixels a side, hence 100.
    EXPECT_EQ(box.top, 19);
    EXPECT_EQ(box.right, 19);
    EXPECT_EQ(box.bottom, 10);
  } while (std::next_permutation(q.begin(), q.end(), [](auto a, auto b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  }));
}

TEST_F(FourPointTest, DegenerateCornersTable) {
  // The expected counts include the border: the triangle has rows of 11, 10, ... 1 pixels, 66 in
  // all; the row runs from 2 to 8, 7 pixels; the diagonal from 0 to 9, 10 pixels, although its
  // corners are not given in order along the line.
  struct Case {
    Quad q;
    int pixels;
  };
  const Case cases[] = {
      // One corner inside the triangle of the others: x + y <= 10 from (0, 0).
      {{{{0, 0}, {10, 0}, {2, 2}, {0, 10}}}, 66},
      // Collinear along a row and along the diagonal: the segment's pixels.
      {{{{2, 5}, {8, 5}, {4, 5}, {6, 5}}}, 7},
      {{{{0, 0}, {6, 6}, {3, 3}, {9, 9}}}, 10},
      // All four at one pixel.
      {{{{7, 7}, {7, 7}, {7, 7}, {7, 7}}}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Count(c.q), c.pixels) << c.q[0].x << "," << c.q[1].x;
  for (const NXR_POINT_2Di p : List(cases[2].q)) EXPECT_EQ(p.x, p.y);
}

TEST_F(FourPointTest, ListFollowsScanOrderAndCapacity) {
  const Quad q{{{3, 2}, {6, 2}, {6, 4}, {3, 4}}};
  ROI box{};
  ASSERT_EQ(Count(q, &box), 12);
  // The thirteenth element is a sentinel: the capacity passed is 12, so it must still be -1
  // afterwards.
  std::vector<NXR_POINT_2Di> list(13, NXR_POINT_2Di{-1, -1});
  ASSERT_EQ(NXR_GetPixelListOfObjectDefinedByPoints(image_.get(), q.data(), 4, list.data(), 12, &box), 0);
  for (int i = 0; i < 12; ++i) {
    // Rows run from the lowest y up, each from left to right: i = 5 gives (4, 3).
    EXPECT_EQ(list[i].x, 3 + i % 4);
    EXPECT_EQ(list[i].y, 2 + i / 4);
  }
  EXPECT_EQ(list[12].x, -1);
  // One short: refused at the last pixel, nothing written past the capacity.
  list.assign(13, NXR_POINT_2Di{-1, -1});
  EXPECT_EQ(NXR_GetPixelListOfObjectDefinedByPoints(image_.get(), q.data(), 4, list.data(), 11, &box),
            NXR_INVALID_PARAMETER);
  // Entry 10 is the third pixel of the last row, 3 + 10 % 4 = 5, and the last one that fits in 11.
  EXPECT_EQ(list[10].x, 5);
  EXPECT_EQ(list[11].x, -1);
  // One too many: every pixel listed, then refused.
  EXPECT_EQ(NXR_GetPixelListOfObjectDefinedByPoints(image_.get(), q.data(), 4, list.data(), 13, &box),
            NXR_INVALID_PARAMETER);
  // The short call left -1 here, so the 6 can only come from this call.
  EXPECT_EQ(list[11].x, 6);
}

TEST_F(FourPointTest, OutsideImageAndBadArguments) {
  const Quad out{{{-1, 3}, {5, 3}, {5, 8}, {-1, 8}}};
  ROI box{};
  int count = -1;
  EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(image_.get(), out.data(), 4, &count, &box),
            NXR_FOURPOINT_OUTSIDE);
  EXPECT_EQ(box.left, -1);  // the box is written before the test
  EXPECT_EQ(box.top, 8);
  NXR_POINT_2Di list[64];
  EXPECT_EQ(NXR_GetPixelListOfObjectDefinedByPoints(image_.get(), out.data(), 4, list, 64, &box),
            NXR_FOURPOINT_OUTSIDE);
  const Quad high{{{1, 1}, {5, 1}, {5, 30}, {1, 30}}};
  EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(image_.get(), high.data(), 4, &count, &box),
            NXR_FOURPOINT_OUTSIDE);
  // These corners are outside the image as well, so this result shows that the number of points is
  // checked before their position.
  EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(image_.get(), high.data(), 3, &count, &box),
            NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(image_.get(), nullptr, 4, &count, &box),
            NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_GetNumberOfPixelsInObjectDefinedByPoints(nullptr, high.data(), 4, &count, &box),
            NXR_NULL_IMAGE);
}

TEST_F(FourPointTest, HistogramOfListedPixels) {
  ASSERT_EQ(NXR_SetImageColor(image_.get(), RgbColor{128, 128, 128}), 0);
  const Quad q{{{10, 10}, {19, 10}, {19, 19}, {10, 19}}};
  std::vector<NXR_POINT_2Di> list = List(q);
  int histogram[256];
  // Filling with 7 exposes bins the call fails to reset: 255 of them must come back as 0.
  std::fill(std::begin(histogram), std::end(histogram), 7);
  const ROI roi{10, 19, 19, 10};
  ASSERT_EQ(NXR_GetPixelListHistogram(image_.get(), list.data(), 100, 3, histogram, &roi), 0);
  EXPECT_EQ(histogram[128], 100);
  EXPECT_EQ(std::count(std::begin(histogram), std::end(histogram), 0), 255);

  // Pixels outside the converted region read 0.
  const ROI part{10, 14, 19, 10};
  ASSERT_EQ(NXR_GetPixelListHistogram(image_.get(), list.data(), 100, 3, histogram, &part), 0);
  EXPECT_EQ(histogram[128], 50);
  EXPECT_EQ(histogram[0], 50);

  // A listed pixel outside the image is refused before anything is read.
  list[5] = NXR_POINT_2Di{40, 3};
  EXPECT_EQ(NXR_GetPixelListHistogram(image_.get(), list.data(), 100, 3, histogram, &roi),
            NXR_FOURPOINT_OUTSIDE);
  list[5] = NXR_POINT_2Di{3, -1};
  EXPECT_EQ(NXR_GetPixelListHistogram(image_.get(), list.data(), 100, 3, histogram, &roi),
            NXR_FOURPOINT_OUTSIDE);
  // list[5] is still outside the image here, so the grey conversion number is checked before the
  // pixels.
  EXPECT_EQ(NXR_GetPixelListHistogram(image_.get(), list.data(), 100, 8, histogram, &roi),
            NXR_INVALID_GRAYSCALE_VARIABLE);
  EXPECT_EQ(NXR_GetPixelListHistogram(image_.get(), nullptr, 100, 3, histogram, &roi),
            NXR_INVALID_PARAMETER);
}

}  // namespace
