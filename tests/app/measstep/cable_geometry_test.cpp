// The geometry the cable tools share, on small lists whose answers are
// known: nearest pixels and the global minimum against an all-pairs
// reference with its later-equal-wins rules, strand sectors, perimeter
// samples, nearness, and rays through a synthetic luminance plane.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "measstep/cable_geometry.h"

namespace app {
namespace {

using ::testing::ElementsAre;

// The rules written out over every pair, as the tool searched them before
// it searched cells: per inner pixel the last outer pixel at the smallest
// squared distance held as a float; over all pairs, from (0, 0), the last
// pair at most as far as the best so far.
CableNearest Reference(const CablePixels& inner, const CablePixels& outer) {
  CableNearest r;
  auto d2 = [&](size_t i, size_t o) {
    const std::int64_t dx = std::llround(inner[i].x) - std::llround(outer[o].x);
    const std::int64_t dy = std::llround(inner[i].y) - std::llround(outer[o].y);
    return static_cast<float>(dx * dx + dy * dy);
  };
  float global = d2(0, 0);
  for (size_t i = 0; i < inner.size(); ++i) {
    float best = d2(i, 0);
    int bestIndex = 0;
    for (size_t o = 0; o < outer.size(); ++o)
      if (d2(i, o) <= best) best = d2(i, o), bestIndex = static_cast<int>(o);
    r.outer.push_back(bestIndex);
    r.d2.push_back(best);
    if (best <= global) global = best, r.minInner = static_cast<int>(i), r.minOuter = bestIndex;
  }
  return r;
}

void ExpectAsEveryPair(const CablePixels& inner, const CablePixels& outer, const std::string& what) {
  CableNearest n;
  ASSERT_TRUE(ProgTbxMeas_FindNearestOuterPixels(inner, outer, &n)) << what;
  const CableNearest r = Reference(inner, outer);
  EXPECT_EQ(n.outer, r.outer) << what;
  EXPECT_EQ(n.d2, r.d2) << what;
  EXPECT_EQ(std::make_pair(n.minInner, n.minOuter), std::make_pair(r.minInner, r.minOuter)) << what;
}

TEST(CableGeometryTest, NearestPixelsAndTheGlobalMinimumLetTheLaterOfEqualsWin) {
  // Inner 0 is 3 from outer 0 and outer 1; inner 1 is 3 from outer 2 (the
  // last pair at the minimum); inner 2 is equally far from all three.
  const CablePixels inner{{0, 0}, {10, 0}, {5, 5}};
  const CablePixels outer{{3, 0}, {0, 3}, {10, 3}};
  CableNearest n;
  ASSERT_TRUE(ProgTbxMeas_FindNearestOuterPixels(inner, outer, &n));
  EXPECT_THAT(n.outer, ElementsAre(1, 2, 2));
  EXPECT_THAT(n.d2, ElementsAre(9.0f, 9.0f, 29.0f));
  EXPECT_EQ(std::make_pair(n.minInner, n.minOuter), std::make_pair(1, 2));
  const CableNearest r = Reference(inner, outer);
  EXPECT_EQ(n.outer, r.outer);
  EXPECT_EQ(std::make_pair(n.minInner, n.minOuter), std::make_pair(r.minInner, r.minOuter));

  EXPECT_FALSE(ProgTbxMeas_FindNearestOuterPixels({}, outer, &n));
  EXPECT_FLOAT_EQ(ProgTbxMeas_CableThicknessPixels({0, 0}, {3, 4}), 9.0f);
}

TEST(CableGeometryTest, NearestPixelsAgreeWithTheReferenceOnARing) {
  CablePixels inner, outer;
  for (int k = 0; k < 360; k += 3) {
    const double a = k * M_PI / 180;
    inner.push_back({std::round(static_cast<float>(40 + 40 * std::cos(a))), std::round(static_cast<float>(40 + 30 * std::sin(a)))});
    outer.push_back({std::round(static_cast<float>(40 + 50 * std::cos(a))), std::round(static_cast<float>(40 + 50 * std::sin(a)))});
  }
  ExpectAsEveryPair(inner, outer, "ring");
}

// Rings of random centres, radii, walls and notches, their perimeters
// walked pixel by pixel so that many outer pixels lie equally far from an
// inner one; perimeters in a line, one pixel, and inner pixels outside the
// outer ones' box; and sets thousands of pixels apart, where distinct
// squared distances round to one float and the later pixel still wins.
TEST(CableGeometryTest, NearestPixelsAgreeWithTheReferenceOnRandomRings) {
  std::mt19937 random(11);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto circle = [](double cx, double cy, double radius, double notch, int notches) {
    CablePixels pixels;
    const int steps = static_cast<int>(8 * radius) + 8;
    for (int s = 0; s < steps; ++s) {
      const double a = 2 * M_PI * s / steps;
      const double r = radius - notch * std::max(0.0, std::cos(notches * a));
      const NXR_POINT_2Df p{static_cast<float>(std::round(cx + r * std::cos(a))),
                            static_cast<float>(std::round(cy + r * std::sin(a)))};
      if (pixels.empty() || p.x != pixels.back().x || p.y != pixels.back().y) pixels.push_back(p);
    }
    return pixels;
  };
  for (int t = 0; t < 40; ++t) {
    const double cx = uniform(-50, 3000), cy = uniform(-50, 2000), radius = uniform(2, 300);
    const CablePixels inner = circle(cx, cy, radius, uniform(0, radius / 3), 1 + t % 9);
    const CablePixels outer = circle(cx + uniform(-3, 3), cy + uniform(-3, 3), radius + uniform(1, 120), 0, 1);
    ExpectAsEveryPair(inner, outer, "ring " + std::to_string(t));
  }
  CablePixels line;
  for (int x = 0; x < 500; ++x) line.push_back({static_cast<float>(x), 7});
  ExpectAsEveryPair(circle(250, 60, 40, 0, 1), line, "a line of outer pixels");
  ExpectAsEveryPair(line, circle(250, 60, 40, 0, 1), "inner pixels beside the outer ones' box");
  ExpectAsEveryPair(circle(10, 10, 5, 0, 1), {{3, 4}}, "one outer pixel");
  ExpectAsEveryPair(circle(9000, 200, 30, 0, 1), circle(0, 0, 200, 0, 1), "thousands of pixels apart");
}

TEST(CableGeometryTest, SectorsTakeTheNearestInnerPixelAroundTheStrandDirections) {
  // Eight inner pixels round (0, 0); the one at 90 degrees is nearer than
  // its neighbour at 100 degrees; nothing lies near 270 degrees.
  CablePixels inner;
  std::vector<float> d2;
  for (const auto& [deg, dist] : std::vector<std::tuple<double, float>>{
           {0, 5}, {90, 4}, {100, 6}, {180, 7}, {175, 7}, {50, 9}, {130, 9}, {320, 9}}) {
    inner.push_back({static_cast<float>(10 * std::cos(deg * M_PI / 180)), static_cast<float>(10 * std::sin(deg * M_PI / 180))});
    d2.push_back(dist);
  }
  const std::vector<int> chosen = ProgTbxMeas_CableSectorPixels(inner, d2, {0, 0}, 0.0f, 4);
  // Sector 1 (90): the nearer; sector 2 (180, across +-pi): the first of two
  // equals; sector 3 (270): none.
  EXPECT_THAT(chosen, ElementsAre(-1, 1, 3, -1));
  // Strand counts from a program file are brought within 1..1000.
  EXPECT_EQ(ProgTbxMeas_CableSectorPixels(inner, d2, {0, 0}, 0.0f, 0).size(), 1u);
  EXPECT_EQ(ProgTbxMeas_CableStrandCount(5000), kCableMaxStrands);
}

TEST(CableGeometryTest, SamplesAreATenthOfThePerimeterAtMostAHundred) {
  bool tooFew = false;
  std::vector<int> p = ProgTbxMeas_CableSamplePositions(2000, &tooFew);
  ASSERT_EQ(p.size(), 100u);
  EXPECT_FALSE(tooFew);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p.back(), 1980);
  EXPECT_THAT(ProgTbxMeas_CableSamplePositions(50, &tooFew), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_TRUE(tooFew);
  p = ProgTbxMeas_CableSamplePositions(150, &tooFew);
  EXPECT_EQ(p.size(), 15u);
  EXPECT_EQ(p[1], 10);
  EXPECT_TRUE(ProgTbxMeas_CableSamplePositions(5, &tooFew).empty());
}

TEST(CableGeometryTest, APointIsNearAPerimeterWithinTwoPixelsOnBothAxes) {
  const CablePixels list{{10, 10}};
  for (const auto& [x, y, near] : std::vector<std::tuple<float, float, int>>{
           {12, 12, 1}, {8, 8, 1}, {12.5f, 10, 0}, {10, 7.9f, 0}, {11.5f, 8.5f, 1}})
    EXPECT_EQ(ProgTbxMeas_IsPointNearPerimeter({x, y}, list.data(), 1), near) << x << "," << y;
  EXPECT_EQ(ProgTbxMeas_IsPointNearPerimeter({10, 10}, nullptr, 1), 0);
}

// A plane one row high; rays run along it to the right from the centre
// (0, 0) through q = (2, 0), so sample s lies at x = 2 + s.
class CableRayTest : public ::testing::Test {
 protected:
  void SetRow(const std::vector<float>& row) { plane = row; }
  CableRayPoints Cast(int code, int roiRight, int width = 30) {
    return CastFrom(code, ROI{-5, 10, roiRight, -5}, width, {0, 0}, {2, 0});
  }
  CableRayPoints CastFrom(int code, ROI roi, int width, NXR_POINT_2Df centre, NXR_POINT_2Df q) {
    CableRayScene s;
    s.code = code;
    s.plane = plane.data();
    s.width = width, s.height = 1;
    s.roi = roi;
    s.upper = 100;
    s.centre = centre;
    s.shieldInner = &inner, s.shieldOuter = &outer;
    return ProgTbxMeas_CableCastRay(s, q);
  }
  // x:  3..7 bright primary insulation, 8..12 dark shield (a speck at 5), 13.. bright
  static std::vector<float> Layers(bool speck) {
    std::vector<float> row(30, 200.0f);
    for (int x = 8; x <= 12; ++x) row[static_cast<size_t>(x)] = 20;
    if (speck) row[5] = 20;
    return row;
  }
  std::vector<float> plane;
  CablePixels inner{{8, 0}}, outer{{12, 0}};
};

TEST_F(CableRayTest, EachCodeReadsItsCrossings) {
  SetRow(Layers(false));
  CableRayPoints r = Cast(21, 25);
  EXPECT_TRUE(r.a && r.b);
  EXPECT_FLOAT_EQ(r.A.x, 8);
  EXPECT_FLOAT_EQ(r.B.x, 12);
  r = Cast(22, 25);
  EXPECT_TRUE(r.a && r.b);
  EXPECT_FLOAT_EQ(r.A.x, 3);
  EXPECT_FLOAT_EQ(r.B.x, 7);
  r = Cast(24, 25);
  EXPECT_TRUE(r.a);
  EXPECT_FLOAT_EQ(r.A.x, 12);
  r = Cast(25, 25);
  EXPECT_TRUE(r.a);
  EXPECT_FLOAT_EQ(r.A.x, 7);
}

TEST_F(CableRayTest, ASpeckInThePrimaryInsulationDoesNotEndCode22) {
  SetRow(Layers(true));
  const CableRayPoints r = Cast(22, 25);
  EXPECT_TRUE(r.a && r.b);
  EXPECT_FLOAT_EQ(r.A.x, 3);  // the first bright sample
  EXPECT_FLOAT_EQ(r.B.x, 7);
}

TEST_F(CableRayTest, TheROISideEndsTheRayAfterReadingItsSample) {
  SetRow(Layers(false));
  EXPECT_TRUE(Cast(24, 13).a);   // the sample on the side is classified: the rise at 13 counts
  EXPECT_FALSE(Cast(24, 12).a);  // the shield reaches the side: no P
  // A sample whose pixel lies outside the image ends the ray unread.
  EXPECT_FALSE(Cast(24, 100, 13).a);
  EXPECT_TRUE(Cast(24, 100, 14).a);

  // The same to the left, mirrored: from the centre (29, 0) through (27, 0),
  // the shield from 21 down to 17, bright again at 16.
  std::vector<float> mirrored = Layers(false);
  std::reverse(mirrored.begin(), mirrored.end());
  SetRow(mirrored);
  inner = {{21, 0}}, outer = {{17, 0}};
  const CableRayPoints onSide = CastFrom(24, ROI{16, 10, 40, -5}, 30, {29, 0}, {27, 0});
  EXPECT_TRUE(onSide.a);
  EXPECT_FLOAT_EQ(onSide.A.x, 17);
  EXPECT_FALSE(CastFrom(24, ROI{17, 10, 40, -5}, 30, {29, 0}, {27, 0}).a);
}

}  // namespace
}  // namespace app
