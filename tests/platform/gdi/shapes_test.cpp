#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "canvas.h"

using namespace gdi_test;

namespace {

std::set<std::pair<int, int>> PixelSet(const Canvas& c, plat::Color color) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.Is(x, y, color)) s.insert({x, y});
  return s;
}

bool SymmetricAbout(const Canvas& c, int l, int t, int r, int b) {
  // Box with the right column and bottom row excluded: mirror x -> l + r - 1 - x.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const int mx = l + r - 1 - x, my = t + b - 1 - y;
      if (mx < 0 || my < 0 || mx >= c.width() || my >= c.height()) continue;
      if (c.At(x, y) != c.At(mx, y) || c.At(x, y) != c.At(x, my)) return false;
    }
  return true;
}

}  // namespace

TEST(GdiShapes, RectangleOutlinesTheBoxWithoutItsRightColumnAndBottomRow) {
  Canvas c(12, 10);
  c.Brush(kBlue);
  ASSERT_TRUE(plat::Rectangle(c.dc(), 8, 7, 2, 1));  // corners in any order
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inBox = x >= 2 && x <= 7 && y >= 1 && y <= 6;
      const bool border = inBox && (x == 2 || x == 7 || y == 1 || y == 6);
      const plat::Color want = border ? kBlack : inBox ? kBlue : kWhite;
      EXPECT_EQ(c.At(x, y), want) << x << "," << y << c.Picture();
    }
}

TEST(GdiShapes, RectangleWithoutPenFillsOneColumnAndRowLess) {
  Canvas c(12, 10);
  c.Pen(plat::kPenNull, 1, 0);
  c.Brush(kBlue);
  plat::Rectangle(c.dc(), 2, 1, 8, 7);
  const auto blue = PixelSet(c, kBlue);
  EXPECT_EQ(blue.size(), 25u) << c.Picture();
  EXPECT_TRUE(blue.count({2, 1}) && blue.count({6, 5}) && !blue.count({7, 5}) && !blue.count({6, 6}));
}

TEST(GdiShapes, InsideFramePenKeepsWideOutlinesInsideTheBox) {
  for (int width : {2, 3, 4}) {
    Canvas c(30, 30);
    c.Pen(plat::kPenInsideFrame, width, kRed);
    c.NullBrush();
    plat::Rectangle(c.dc(), 5, 5, 25, 25);
    plat::Ellipse(c.dc(), 5, 5, 25, 25);
    for (auto p : c.Marked()) {
      EXPECT_TRUE(p.x >= 5 && p.x < 25 && p.y >= 5 && p.y < 25) << width << c.Picture();
    }
    // The rectangle's edges are `width` pixels thick, starting on the box.
    for (int k = 0; k < width; ++k) EXPECT_TRUE(c.Is(5 + k, 15, kRed) && c.Is(24 - k, 15, kRed)) << width;
    EXPECT_TRUE(c.Is(5 + width, 15, kWhite) || c.Is(5 + width, 15, kRed));
  }
  // A plain wide pen straddles the box edge instead.
  Canvas c(30, 30);
  c.Pen(plat::kPenSolid, 3, kRed);
  c.NullBrush();
  plat::Rectangle(c.dc(), 5, 5, 25, 25);
  EXPECT_TRUE(c.Is(4, 15, kRed) && c.Is(25, 15, kRed));
}

TEST(GdiShapes, FilledTriangleCoversTheSamePixelsWhicheverVertexComesFirst) {
  const plat::Point v[3] = {{3, 2}, {27, 11}, {9, 26}};
  const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  std::set<std::pair<int, int>> first;
  for (const auto& o : orders) {
    Canvas c(30, 30);
    c.Pen(plat::kPenNull, 1, 0);
    c.Brush(kBlue);
    const plat::Point pts[3] = {v[o[0]], v[o[1]], v[o[2]]};
    ASSERT_TRUE(plat::Polygon(c.dc(), pts, 3));
    const auto s = PixelSet(c, kBlue);
    EXPECT_GT(s.size(), 200u);
    if (first.empty()) first = s;
    EXPECT_EQ(s, first) << c.Picture();
  }
}

TEST(GdiShapes, PolygonFillUsesTheAlternateRule) {
  // A five-pointed star: the pentagon in its middle is crossed twice and
  // stays empty; the points are filled.
  Canvas c(41, 41);
  c.Pen(plat::kPenNull, 1, 0);
  c.Brush(kBlue);
  const plat::Point star[] = {{20, 1}, {32, 38}, {1, 15}, {39, 15}, {8, 38}};
  plat::Polygon(c.dc(), star, 5);
  EXPECT_TRUE(c.Is(20, 22, kWhite)) << c.Picture();
  EXPECT_TRUE(c.Is(20, 8, kBlue));
  EXPECT_TRUE(c.Is(6, 16, kBlue));
  // A pen outlines every edge, including the closing one.
  Canvas d(20, 20);
  d.NullBrush();
  const plat::Point tri[] = {{2, 2}, {17, 2}, {2, 17}};
  plat::Polygon(d.dc(), tri, 3);
  for (int k = 2; k <= 17; ++k) EXPECT_TRUE(d.Is(k, 2, kBlack) && d.Is(2, k, kBlack)) << k;
  EXPECT_TRUE(d.Is(10, 9, kBlack) || d.Is(9, 10, kBlack)) << d.Picture();
}

TEST(GdiShapes, PolygonAsRectangleFillsHalfOpenBox) {
  Canvas c(10, 10);
  c.Pen(plat::kPenNull, 1, 0);
  c.Brush(kBlue);
  const plat::Point box[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  plat::Polygon(c.dc(), box, 4);
  const auto s = PixelSet(c, kBlue);
  EXPECT_EQ(s.size(), 12u) << c.Picture();  // x 1..4, y 1..3
  EXPECT_TRUE(s.count({1, 1}) && s.count({4, 3}));
}

TEST(GdiShapes, EllipsesAreSymmetricAboutBothAxes) {
  const std::array<int, 4> boxes[] = {{2, 2, 23, 23}, {2, 2, 22, 22}, {1, 5, 28, 19},
                                      {4, 1, 13, 28}, {3, 3, 6, 6},   {0, 0, 30, 30}};
  for (const auto& b : boxes) {
    Canvas c(30, 30);
    c.NullBrush();
    ASSERT_TRUE(plat::Ellipse(c.dc(), b[0], b[1], b[2], b[3]));
    EXPECT_TRUE(SymmetricAbout(c, b[0], b[1], b[2], b[3])) << c.Picture();
    // It touches every side of the box (right and bottom excluded) and
    // nothing outside.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto p : c.Marked()) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minX, b[0]);
    EXPECT_EQ(maxX, b[2] - 1);
    EXPECT_EQ(minY, b[1]);
    EXPECT_EQ(maxY, b[3] - 1);
  }
}

TEST(GdiShapes, EllipseOutlineIsThinAndClosed) {
  Canvas c(40, 40);
  c.NullBrush();
  plat::Ellipse(c.dc(), 2, 5, 38, 33);
  // Every outline pixel has exactly two 8-neighbours on the outline, or
  // three where the curve turns a corner: no gaps and no clumps.
  const auto s = PixelSet(c, kBlack);
  for (auto [x, y] : s) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && s.count({x + dx, y + dy})) ++n;
    EXPECT_TRUE(n == 2 || n == 3) << x << "," << y << c.Picture();
  }
}

TEST(GdiShapes, FilledEllipseFillsInsideTheOutline) {
  Canvas c(30, 30);
  c.Brush(kBlue);
  plat::Ellipse(c.dc(), 2, 2, 28, 22);
  EXPECT_TRUE(SymmetricAbout(c, 2, 2, 28, 22)) << c.Picture();
  // Every row: white, black outline, blue inside, black, white.
  for (int y = 3; y < 20; ++y) {
    int x = 0;
    while (c.Is(x, y, kWhite)) ++x;
    ASSERT_TRUE(c.Is(x, y, kBlack)) << y << c.Picture();
    int right = 29;
    while (c.Is(right, y, kWhite)) --right;
    ASSERT_TRUE(c.Is(right, y, kBlack));
    for (int k = x; k <= right; ++k) EXPECT_FALSE(c.Is(k, y, kWhite)) << k << "," << y << c.Picture();
  }
}

TEST(GdiShapes, ArcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
  // Circle of radius 10 around (15, 15).
  Canvas c(31, 31);
  // From the ray to the right (0 degrees) to the ray upwards (90 degrees):
  // the upper right quarter on screen.
  ASSERT_TRUE(plat::Arc(c.dc(), 5, 5, 26, 26, 30, 15, 15, 0));
  for (auto p : c.Marked()) EXPECT_TRUE(p.x >= 15 && p.y <= 15) << c.Picture();
  EXPECT_TRUE(c.Is(25, 15, kBlack) && c.Is(15, 5, kBlack)) << c.Picture();
  // Swapping the rays draws the other three quarters.
  Canvas d(31, 31);
  plat::Arc(d.dc(), 5, 5, 26, 26, 15, 0, 30, 15);
  EXPECT_TRUE(d.Is(5, 15, kBlack) && d.Is(15, 25, kBlack) && d.Is(15, 5, kBlack));
  EXPECT_TRUE(d.Is(22, 8, kWhite)) << d.Picture();
  // Equal rays: the whole ellipse, the same pixels as Ellipse's outline.
  Canvas full(31, 31), ellipse(31, 31);
  plat::Arc(full.dc(), 5, 5, 26, 26, 0, 0, 0, 0);
  ellipse.NullBrush();
  plat::Ellipse(ellipse.dc(), 5, 5, 26, 26);
  EXPECT_EQ(PixelSet(full, kBlack), PixelSet(ellipse, kBlack));
}

TEST(GdiShapes, AngleArcDrawsALineToItsStartThenTheArcAndMovesToItsEnd) {
  Canvas c(40, 40);
  plat::MoveToEx(c.dc(), 0, 20, nullptr);
  ASSERT_TRUE(plat::AngleArc(c.dc(), 20, 20, 10, 90.0f, 90.0f));
  // line (0,20) -> (20,10), then the upper left quarter to (10, 20)
  EXPECT_TRUE(c.Is(0, 20, kBlack) && c.Is(10, 15, kBlack)) << c.Picture();
  EXPECT_TRUE(c.Is(20, 10, kBlack) && c.Is(10, 20, kBlack));
  for (auto p : c.Marked()) EXPECT_TRUE(p.x <= 20 && p.y <= 20) << c.Picture();
  plat::Point p;
  plat::MoveToEx(c.dc(), 0, 0, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  // A negative sweep runs clockwise: from 0 degrees down to -90.
  Canvas d(40, 40);
  plat::MoveToEx(d.dc(), 30, 20, nullptr);
  plat::AngleArc(d.dc(), 20, 20, 10, 0.0f, -90.0f);
  for (auto q : d.Marked()) EXPECT_TRUE(q.x >= 20 && q.y >= 20) << d.Picture();
  EXPECT_TRUE(d.Is(20, 30, kBlack));
}

TEST(GdiShapes, PolyBezierPassesThroughItsEndPointsAndNeedsOnePlusThreeNPoints) {
  Canvas c(40, 40);
  const plat::Point pts[] = {{2, 30}, {10, 0}, {30, 0}, {37, 30}, {30, 38}, {10, 38}, {5, 35}};
  ASSERT_TRUE(plat::PolyBezier(c.dc(), pts, 7));
  EXPECT_TRUE(c.Is(2, 30, kBlack) && c.Is(37, 30, kBlack) && c.Is(5, 35, kBlack)) << c.Picture();
  // The curve stays inside its control polygon's hull and reaches the
  // middle of the first arch (x = 19.5, y = 30 - 0.75 * 30 = 7.5).
  EXPECT_TRUE(c.Is(19, 7, kBlack) || c.Is(20, 7, kBlack) || c.Is(19, 8, kBlack) || c.Is(20, 8, kBlack))
      << c.Picture();
  for (int bad : {0, 1, 2, 3, 5, 6}) EXPECT_FALSE(plat::PolyBezier(c.dc(), pts, bad)) << bad;
  // A straight control polygon gives the straight line, both ends set.
  Canvas d(20, 5);
  const plat::Point line[] = {{1, 2}, {6, 2}, {12, 2}, {18, 2}};
  plat::PolyBezier(d.dc(), line, 4);
  for (int x = 1; x <= 18; ++x) EXPECT_TRUE(d.Is(x, 2, kBlack)) << x;
  EXPECT_EQ(d.Marked().size(), 18u);
}

TEST(GdiShapes, FillRectFillsHalfOpenRectangleWithTheGivenBrush) {
  Canvas c(10, 10);
  plat::Brush* brush = plat::CreateSolidBrush(kRed);
  EXPECT_EQ(plat::FillRect(c.dc(), {2, 3, 6, 5}, brush), 1);
  EXPECT_EQ(PixelSet(c, kRed).size(), 8u);
  EXPECT_TRUE(c.Is(2, 3, kRed) && c.Is(5, 4, kRed) && c.Is(6, 4, kWhite) && c.Is(5, 5, kWhite));
  EXPECT_EQ(plat::FillRect(c.dc(), {-100, -100, 100, 100}, plat::GetStockObject(plat::kBlackBrush)), 1);
  EXPECT_EQ(PixelSet(c, kBlack).size(), 100u);
  EXPECT_EQ(plat::FillRect(c.dc(), {0, 0, 5, 5}, nullptr), 0);
  plat::DeleteObject(brush);
}
