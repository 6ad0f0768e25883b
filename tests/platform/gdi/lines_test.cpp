#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "canvas.h"

using namespace gdi_test;

TEST(GdiLines, LineToLeavesTheEndPixelOutAndMovesTheCurrentPosition) {
  Canvas c(16, 4);
  ASSERT_TRUE(plat::MoveToEx(c.dc(), 0, 0, nullptr));
  ASSERT_TRUE(plat::LineTo(c.dc(), 10, 0));
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(c.Is(x, 0, kBlack)) << x;
  EXPECT_TRUE(c.Is(10, 0, kWhite));
  plat::Point previous;
  ASSERT_TRUE(plat::MoveToEx(c.dc(), 3, 3, &previous));
  EXPECT_EQ(previous.x, 10);
  EXPECT_EQ(previous.y, 0);
  EXPECT_EQ(c.Marked().size(), 10u) << c.Picture();
}

TEST(GdiLines, ThinLinesAreConnectedAndCoverTheSamePixelsBothWays) {
  // (from, to) pairs of every octant and slope.
  const std::pair<plat::Point, plat::Point> cases[] = {
      {{2, 2}, {27, 9}}, {{2, 2}, {9, 27}}, {{27, 2}, {2, 9}}, {{5, 27}, {12, 1}},
      {{0, 0}, {29, 29}}, {{29, 0}, {0, 29}}, {{3, 20}, {28, 20}}, {{15, 1}, {15, 28}},
      {{1, 1}, {4, 2}}};
  for (const auto& [a, b] : cases) {
    Canvas forth(30, 30), back(30, 30);
    plat::MoveToEx(forth.dc(), a.x, a.y, nullptr);
    plat::LineTo(forth.dc(), b.x, b.y);
    plat::MoveToEx(back.dc(), b.x, b.y, nullptr);
    plat::LineTo(back.dc(), a.x, a.y);
    std::set<std::pair<int, int>> f, r;
    for (auto p : forth.Marked()) f.insert({p.x, p.y});
    for (auto p : back.Marked()) r.insert({p.x, p.y});
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    EXPECT_EQ(static_cast<int>(f.size()), n) << forth.Picture();
    EXPECT_TRUE(f.count({a.x, a.y}) && !f.count({b.x, b.y}));
    EXPECT_TRUE(r.count({b.x, b.y}) && !r.count({a.x, a.y}));
    // Apart from their first pixels the two are the same.
    f.erase({a.x, a.y});
    r.erase({b.x, b.y});
    EXPECT_EQ(f, r) << forth.Picture() << back.Picture();
  }
}

TEST(GdiLines, LinesFarOutsideTheSurfaceAreClippedQuickly) {
  Canvas c(20, 20);
  plat::MoveToEx(c.dc(), -2000000000, 10, nullptr);
  ASSERT_TRUE(plat::LineTo(c.dc(), 2000000000, 10));
  for (int x = 0; x < 20; ++x) EXPECT_TRUE(c.Is(x, 10, kBlack)) << x;
  EXPECT_EQ(c.Marked().size(), 20u);
}

namespace {

// On/off runs of a horizontal line drawn from x = 0 on row 1.
std::vector<int> Runs(const Canvas& c, int length) {
  std::vector<int> runs;
  bool on = true;
  int run = 0;
  for (int x = 0; x < length; ++x) {
    const bool marked = !c.Is(x, 1, kWhite);
    if (marked == on) {
      ++run;
    } else {
      runs.push_back(run);
      on = marked;
      run = 1;
    }
  }
  runs.push_back(run);
  return runs;
}

}  // namespace

TEST(GdiLines, StyledThinPensRepeatTheirDashPatterns) {
  struct Case { int style; std::vector<int> period; };
  const Case cases[] = {{plat::kPenDash, {18, 6}},
                        {plat::kPenDot, {3, 3}},
                        {plat::kPenDashDot, {9, 6, 3, 6}},
                        {plat::kPenDashDotDot, {9, 3, 3, 3, 3, 3}}};
  for (const Case& k : cases) {
    Canvas c(100, 3);
    c.Pen(k.style, 1, kRed);
    plat::MoveToEx(c.dc(), 0, 1, nullptr);
    plat::LineTo(c.dc(), 100, 1);
    const std::vector<int> runs = Runs(c, 100);
    // Every complete run follows the pattern, repeated.
    ASSERT_GT(runs.size(), k.period.size() * 2) << k.style;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i)
      EXPECT_EQ(runs[i], k.period[i % k.period.size()]) << "style " << k.style << " run " << i;
  }
}

TEST(GdiLines, OpaqueBackgroundFillsTheGapsOfStyledPens) {
  Canvas c(40, 3);
  c.Pen(plat::kPenDot, 1, kRed);
  plat::SetBkMode(c.dc(), plat::kOpaque);
  plat::SetBkColor(c.dc(), kBlue);
  plat::MoveToEx(c.dc(), 0, 1, nullptr);
  plat::LineTo(c.dc(), 12, 1);
  const plat::Color expected[] = {kRed, kRed, kRed, kBlue, kBlue, kBlue};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, 1), expected[x % 6]) << x;
}

TEST(GdiLines, WidePensAreSolidWhateverTheirStyleAndCoverTheirWidth) {
  for (int style : {plat::kPenSolid, plat::kPenDash, plat::kPenDot, plat::kPenInsideFrame}) {
    for (int width : {2, 3, 5}) {
      Canvas c(40, 20);
      c.Pen(style, width, kRed);
      plat::MoveToEx(c.dc(), 5, 10, nullptr);
      plat::LineTo(c.dc(), 35, 10);
      // Every column between the ends is covered by exactly `width` rows.
      for (int x = 6; x < 35; ++x) {
        int rows = 0;
        for (int y = 0; y < 20; ++y) rows += c.Is(x, y, kRed);
        EXPECT_EQ(rows, width) << "style " << style << " width " << width << " x " << x << c.Picture();
      }
      EXPECT_TRUE(c.Is(20, 10, kRed));
    }
  }
}

TEST(GdiLines, NullPenDrawsNothingButStillMoves) {
  Canvas c(10, 10);
  c.Pen(plat::kPenNull, 1, kRed);
  plat::MoveToEx(c.dc(), 0, 0, nullptr);
  EXPECT_TRUE(plat::LineTo(c.dc(), 9, 9));
  EXPECT_TRUE(c.Marked().empty());
  plat::Point p;
  plat::MoveToEx(c.dc(), 0, 0, &p);
  EXPECT_EQ(p.x, 9);
}

TEST(GdiLines, PolylineJoinsItsPointsAndLeavesOnlyTheLastPixelOut) {
  Canvas c(12, 12);
  const plat::Point pts[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}};
  ASSERT_TRUE(plat::Polyline(c.dc(), pts, 4));
  EXPECT_EQ(c.Marked().size(), 21u) << c.Picture();
  EXPECT_TRUE(c.Is(8, 1, kBlack) && c.Is(8, 8, kBlack) && c.Is(2, 8, kBlack));
  EXPECT_TRUE(c.Is(1, 8, kWhite));
  EXPECT_FALSE(plat::Polyline(c.dc(), pts, 1));
  EXPECT_FALSE(plat::Polyline(c.dc(), nullptr, 4));
}

TEST(GdiLines, PolylineToStartsAtAndMovesTheCurrentPosition) {
  Canvas c(12, 12);
  plat::MoveToEx(c.dc(), 0, 5, nullptr);
  const plat::Point pts[] = {{5, 5}, {5, 10}};
  ASSERT_TRUE(plat::PolylineTo(c.dc(), pts, 2));
  EXPECT_TRUE(c.Is(0, 5, kBlack) && c.Is(5, 5, kBlack) && c.Is(5, 9, kBlack));
  EXPECT_TRUE(c.Is(5, 10, kWhite));
  plat::Point p;
  plat::MoveToEx(c.dc(), 0, 0, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 10);
}
