/*
 * Strokes lines, polylines and rectangle outlines onto small bitmaps and compares the pixels with
 * fixed coordinates, with a second drawing route or with a slow reference walk. Two rules recur: a
 * stroke leaves out its end pixel, and the current position still moves to that end. MoveToEx
 * hands back the previous position, so the tests use it to read where a call stopped. Dash
 * patterns start again with each LineTo but run on through the sides of a polyline or rectangle,
 * which is why the reference walk takes its phase by reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "canvas.h"
#include "platform/gdi_segments.h"

using namespace gdi_test;

// Ten pixels, x 0 to 9, are set for a line to x = 10. The position is read back through the second
// MoveToEx, which reports (10, 0) although that pixel stayed white.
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

// Each direction omits its own end, so the two pixel sets differ in exactly the end points: forth
// holds a but not b, back holds b but not a. Taking the starting pixel out of both leaves sets
// that must be equal, which fails if rounding ties depend on the drawing direction.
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
    // One pixel per step of the longer axis: (2,2) to (27,9) has distances 25 and 7, so 25 pixels.
    // More would mean doubled steps, fewer would mean gaps.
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

// The ends are 4,000,000,000 apart, more than a signed 32-bit int holds, so the length needs wider
// arithmetic. Only the 20 columns of the surface may be marked.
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
  // Starting in the on state makes even entries dashes and odd entries gaps; if the first pixel
  // were white, the first entry would be 0.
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
  // The last run is cut off by `length`, so it can be shorter than its pattern entry and callers
  // must not compare it.
  runs.push_back(run);
  return runs;
}

}  // namespace

// The 18/6 dash over 100 pixels gives four full periods of 24 and a rest of 4: runs 18, 6, 18, 6,
// 18, 6, 18, 6, 4. That is nine runs, above the required four, and the final 4 is not checked.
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
  // One period of the dot pen, three on and three off; the off pixels take the background colour
  // instead of staying white.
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
      // The row the line was asked for is covered however an even width is split above and below
      // it.
      EXPECT_TRUE(c.Is(20, 10, kRed));
    }
  }
}

// The return value and the new position are the same as for a visible pen; only the pixels are
// missing.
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

// Three sides of 7 steps give 21 pixels. Each corner is left out by the side that ends there and
// painted by the side that starts there, so only (1, 8) stays white. A single point or a null
// array is refused.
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

// The first side runs from the current position (0, 5) to pts[0], so two points make two sides.
// The last point (5, 10) is not painted but becomes the new position.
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

// Segments straight onto a bitmap are the pixels of MoveToEx and LineTo per
// segment through a context with the same pen, whatever the pen and pixel
// layout, the end pixel left out and every pattern restarting.
TEST(GdiLines, SegmentsOnABitmapAreThoseOfAContext) {
  // Consecutive entries form one segment. Among them are both directions of one line, a segment
  // that starts and ends outside, one of zero length, and one whose ends lie 2^31 apart, just past
  // the range of int.
  const plat::Point ends[] = {{2, 3}, {27, 9},  {27, 9},   {2, 3},    {5, 28},  {12, 1}, {-40, -3},
                              {70, 33}, {6, 6}, {6, 6},    {29, 0},   {29, 29}, {0, 0},  {1, 0},
                              {1 << 30, 4}, {-(1 << 30), 20}, {14, 2}, {15, 27}};
  const int pairs = static_cast<int>(std::size(ends) / 2);
  struct Pen {
    int style, width;
  };
  // CreatePen refuses style 9, so for that entry the context keeps its stock black pen and the
  // direct call must produce the same pixels.
  const Pen pens[] = {{plat::kPenSolid, 1}, {plat::kPenDash, 1}, {plat::kPenDot, 1}, {plat::kPenDashDot, 1},
                      {plat::kPenDashDotDot, 1}, {plat::kPenNull, 1}, {plat::kPenInsideFrame, 1},
                      {9, 1}, {plat::kPenSolid, 0}, {plat::kPenSolid, 3}, {plat::kPenDot, 4}};
  for (const auto& [bits, topDown] : {std::pair{24, false}, std::pair{32, true}})
    for (const Pen& pen : pens) {
      plat::BitmapInfoHeader h;
      h.width = 30, h.height = topDown ? -30 : 30, h.bitCount = static_cast<std::uint16_t>(bits);
      void *oursBits = nullptr, *theirsBits = nullptr;
      // Two equal bitmaps: `ours` is never selected into a context, since DrawSegmentsOnBitmap
      // refuses one that is held, while `theirs` is drawn through one.
      plat::Bitmap* ours = plat::CreateDibSection(nullptr, h, &oursBits);
      plat::Bitmap* theirs = plat::CreateDibSection(nullptr, h, &theirsBits);
      ASSERT_TRUE(ours && theirs);
      const plat::Color red = plat::Rgb(250, 20, 5);
      ASSERT_TRUE(plat::DrawSegmentsOnBitmap(ours, {pen.style, pen.width, red}, ends, pairs));

      plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
      plat::GdiObject* oldBitmap = plat::SelectObject(dc, theirs);
      plat::Pen* p = plat::CreatePen(pen.style, pen.width, red);
      plat::GdiObject* oldPen = p ? plat::SelectObject(dc, p) : nullptr;
      plat::SetBkMode(dc, plat::kTransparent);
      for (int i = 0; i < pairs; ++i) {
        plat::MoveToEx(dc, ends[2 * i].x, ends[2 * i].y, nullptr);
        plat::LineTo(dc, ends[2 * i + 1].x, ends[2 * i + 1].y);
      }
      // The pen and bitmap have to leave the context before they can be deleted; oldPen is null
      // when no pen could be made.
      if (oldPen) plat::SelectObject(dc, oldPen);
      plat::SelectObject(dc, oldBitmap);
      plat::DeleteDc(dc);
      if (p) plat::DeleteObject(p);

      // The stride covers row padding too: 30 pixels of 24 bits are 90 bytes padded to 92, so 2760
      // bytes are compared, and a stray write into the padding also fails.
      const std::size_t size = static_cast<std::size_t>(plat::BitmapStride(30, bits)) * 30;
      EXPECT_EQ(std::memcmp(oursBits, theirsBits, size), 0) << bits << " bits, pen " << pen.style << "/" << pen.width;
      plat::DeleteObject(ours);
      plat::DeleteObject(theirs);
    }
}

// Three refusals: a bitmap selected into the canvas, a pen passed in place of a bitmap, and null.
// The canvas must also stay white, so the refusal comes before any drawing.
TEST(GdiLines, SegmentsOnABitmapThatAContextHoldsOrOnNoBitmapAreRefused) {
  Canvas c(8, 8);
  const plat::Point ends[] = {{0, 0}, {7, 7}};
  EXPECT_FALSE(plat::DrawSegmentsOnBitmap(c.bitmap(), {}, ends, 1));
  EXPECT_TRUE(c.Marked().empty());
  plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 1, kBlack);
  EXPECT_FALSE(plat::DrawSegmentsOnBitmap(pen, {}, ends, 1));
  EXPECT_FALSE(plat::DrawSegmentsOnBitmap(nullptr, {}, ends, 1));
  plat::DeleteObject(pen);
  // Once the context lets it go, the bitmap takes strokes again.
  plat::BitmapInfoHeader h;
  h.width = 8, h.height = 8;
  void* bits = nullptr;
  plat::Bitmap* free = plat::CreateDibSection(nullptr, h, &bits);
  EXPECT_TRUE(plat::DrawSegmentsOnBitmap(free, {}, ends, 1));
  // A repeat succeeds only if the first call did not leave the bitmap held, and so does the
  // deletion after it.
  EXPECT_TRUE(plat::DrawSegmentsOnBitmap(free, {}, ends, 1));
  EXPECT_TRUE(plat::DeleteObject(free));
}

namespace {

// The pixels of a 1-pixel stroke from a to b, end pixel left out, by the
// plain rule one step of the major axis at a time: the minor coordinate
// nearest the exact line (ties to the larger), the pen's pattern counted
// from `phase`, gaps painted only on an opaque background.
void PlainThinSegment(std::vector<plat::Color>& picture, int width, int height, plat::Point a, plat::Point b,
                      const std::vector<int>& pattern, bool opaque, plat::Color pen, plat::Color gap,
                      long long& phase) {
  const long long dx = b.x - a.x, dy = b.y - a.y;
  // Equal distances count as x-major; on a diagonal both choices give the same pixels.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  long long total = 0;
  // An empty pattern gives a total of 0, which stands for a solid pen and skips the modulo below.
  for (int run : pattern) total += run;
  // The walk stops before k = n, so b is never painted. The phase advances even on steps that
  // `continue` past the surface, so a dash entering from outside is already partly used up, and
  // the caller's value carries on into the next side.
  for (long long k = 0; k < n; ++k, ++phase) {
    const long long major = (xMajor ? a.x : a.y) + k * ((xMajor ? dx : dy) > 0 ? 1 : -1);
    // num / den is the exact minor coordinate plus one half, so its floor is the nearest pixel.
    // From (0,0) to (4,2) at k = 1: num = 4 + 4 = 8, den = 8, giving 1, so the exact 0.5 goes up.
    const long long num = 2 * (xMajor ? a.y : a.x) * n + 2 * k * (xMajor ? dy : dx) + n, den = 2 * n;
    // Integer division truncates towards zero, so negative values need their own floor: num = -1,
    // den = 8 gives -((1 + 7) / 8) = -1, where plain division would give 0.
    const long long minor = num >= 0 ? num / den : -((-num + den - 1) / den);
    const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    bool on = true;
    if (total > 0) {
      // Walks off whole runs until the phase falls inside one; even runs are on. With 18/6 and
      // phase 20, 20 - 18 = 2 lies in run 1, a gap.
      long long p = phase % total;
      std::size_t run = 0;
      while (p >= pattern[run]) p -= pattern[run++];
      on = run % 2 == 0;
    }
    if (on || opaque) picture[static_cast<std::size_t>(y * width + x)] = on ? pen : gap;
  }
}

}  // namespace

// Lines, polylines and rectangles of every 1-pixel style, on both
// backgrounds and both row orders, against the plain rule above: the
// painter's shortcuts (straight runs, the pattern walked a dash at a time)
// leave every pixel where the step-by-step walk puts it.
TEST(GdiLines, ThinStrokesAreThePixelsOfTheStepByStepRule) {
  struct Style {
    int style;
    std::vector<int> pattern;
  };
  const Style styles[] = {{plat::kPenSolid, {}},         {plat::kPenDash, {18, 6}},
                          {plat::kPenDot, {3, 3}},       {plat::kPenDashDot, {9, 6, 3, 6}},
                          {plat::kPenDashDotDot, {9, 3, 3, 3, 3, 3}}};
  constexpr int kW = 41, kH = 33;
  std::mt19937 random(5);
  // The range reaches past all four edges of the 41 by 33 surface, so many segments are clipped.
  // The fixed seed repeats the same list on each run with the same library.
  std::uniform_int_distribution<int> coordinate(-30, 70);
  // Random segments, then straight ones of both directions across and
  // beyond every edge, and one longer than every pattern.
  std::vector<std::pair<plat::Point, plat::Point>> segments;
  for (int i = 0; i < 60; ++i)
    segments.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
  for (int i = 0; i < 40; ++i) {
    // Halving keeps the fixed coordinate within -15 to 35, so more of these lines cross the
    // surface; odd i gives vertical lines, even i horizontal ones.
    const int at = coordinate(random) / 2, from = coordinate(random), to = coordinate(random);
    segments.push_back(i % 2 ? std::pair{plat::Point{at, from}, plat::Point{at, to}}
                             : std::pair{plat::Point{from, at}, plat::Point{to, at}});
  }
  segments.push_back({{-500, 7}, {900, 7}});
  segments.push_back({{3, 900}, {3, -500}});
  const plat::Color pen = plat::Rgb(250, 20, 5), gap = plat::Rgb(10, 200, 30);
  for (const auto& [bits, topDown] : {std::pair{24, false}, std::pair{32, true}, std::pair{24, true}})
    for (const Style& s : styles)
      for (bool opaque : {false, true}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits, top-down " << topDown << ", style " << s.style
                                          << ", opaque " << opaque);
        Canvas c(kW, kH, bits, topDown);
        c.Pen(s.style, 1, pen);
        // The reference walk paints outlines only, so Rectangle must not fill its inside.
        c.NullBrush();
        plat::SetBkMode(c.dc(), opaque ? plat::kOpaque : plat::kTransparent);
        plat::SetBkColor(c.dc(), gap);
        // Both sides accumulate: later strokes paint over earlier ones, so the expected picture
        // must be built in the same order as the canvas.
        std::vector<plat::Color> expected(kW * kH, kWhite);
        for (const auto& [a, b] : segments) {
          plat::MoveToEx(c.dc(), a.x, a.y, nullptr);
          plat::LineTo(c.dc(), b.x, b.y);
          long long phase = 0;  // every LineTo starts the pattern again
          PlainThinSegment(expected, kW, kH, a, b, s.pattern, opaque, pen, gap, phase);
        }
        // A polyline carries the pattern on from one side to the next.
        std::vector<plat::Point> chain;
        // Takes the start points of segments 0, 11, up to 88, within the 102 built above.
        for (int i = 0; i < 9; ++i) chain.push_back(segments[static_cast<std::size_t>(i * 11)].first);
        ASSERT_TRUE(plat::Polyline(c.dc(), chain.data(), static_cast<int>(chain.size())));
        long long phase = 0;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
          PlainThinSegment(expected, kW, kH, chain[i], chain[i + 1], s.pattern, opaque, pen, gap, phase);
        ASSERT_TRUE(plat::Rectangle(c.dc(), 6, 5, 37, 29));
        // Rectangle leaves out its right column and bottom row, so the corners are at 36 and 28.
        // The order, along the top, down, back and up, matters because the dash phase runs on
        // around the box.
        std::vector<plat::Point> box = {{6, 5}, {36, 5}, {36, 28}, {6, 28}, {6, 5}};
        phase = 0;
        for (std::size_t i = 0; i + 1 < box.size(); ++i)
          PlainThinSegment(expected, kW, kH, box[i], box[i + 1], s.pattern, opaque, pen, gap, phase);
        // Each mismatch is counted but only the first five are reported one by one, which keeps a
        // badly wrong picture readable.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            if (c.At(x, y) != expected[static_cast<std::size_t>(y * kW + x)] && ++wrong <= 5)
              ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0) << c.Picture();
      }
}
