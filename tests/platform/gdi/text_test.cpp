/*
 * Draws short strings with various fonts, alignments and modes, then measures the bounding box of
 * the pixels in one exact colour and compares it with the text metrics and extents the library
 * reports. Text and background get different colours where both boxes matter. Positions are tested
 * exactly where the rule is exact, and within a few pixels where glyph shape or rounding decides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "canvas.h"

using namespace gdi_test;

namespace {

// The sign of the height matters: negative asks for the character height, positive for the whole
// cell, as HeightSelectsCharacterOrCellSize checks.
plat::LogFont Arial(int height) {
  plat::LogFont lf;
  lf.height = height;
  lf.weight = 400;
  std::strcpy(lf.faceName, "Arial");
  return lf;
}

// The starting values are inverted so that the first pixel found sets all four sides; with no
// pixel, count is 0 and right stays below left.
struct Ink { int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1; int count = 0; };

// Only exact matches count, so a blended edge pixel would be left out of the box.
Ink InkOf(const Canvas& c, plat::Color color) {
  Ink ink;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.Is(x, y, color)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

}  // namespace

// The reference row itself is the lowest inked row, so flat letters at y = 40 end on row 40, not
// 39. The left edge may lie up to 3 pixels in because of the space before the first glyph.
TEST(GdiText, BaselineAlignmentPutsTheLowestPixelsOfNonDescendersOnTheRow) {
  Canvas c(200, 60);
  c.Font(Arial(-24));
  plat::SetTextColor(c.dc(), kRed);
  plat::SetTextAlign(c.dc(), plat::kTaBaseline | plat::kTaLeft);
  ASSERT_TRUE(plat::TextOut(c.dc(), 10, 40, "HEXA", 4));
  const Ink ink = InkOf(c, kRed);
  EXPECT_EQ(ink.bottom, 40) << c.Picture();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 13);
  // Plain quality draws glyphs in the text colour only.
  for (auto p : c.Marked()) EXPECT_TRUE(c.Is(p.x, p.y, kRed));
  // A descender reaches below the baseline row.
  Canvas d(200, 60);
  d.Font(Arial(-24));
  plat::SetTextAlign(d.dc(), plat::kTaBaseline);
  plat::TextOut(d.dc(), 10, 40, "gjpq", 4);
  EXPECT_GT(InkOf(d, kBlack).bottom, 42);
}

TEST(GdiText, VerticalAlignmentTopBaselineBottomUseTheCell) {
  plat::TextMetrics tm;
  {
    // The metrics belong to the font, not the surface, so a tiny canvas is enough to read them.
    Canvas c(10, 10);
    c.Font(Arial(-24));
    ASSERT_TRUE(plat::GetTextMetrics(c.dc(), &tm));
  }
  // Top at row y puts the baseline row at y + ascent - 1; bottom at row y
  // puts it at y - descent.
  struct Case { unsigned align; int y; int baselineRow; };
  // With an ascent of 22, say, top at 5 puts the baseline on row 5 + 22 - 1 = 26, since row 5 is
  // itself the first row of the ascent. "HI" has no descenders, so its lowest ink shows that row.
  const Case cases[] = {{plat::kTaTop, 5, 5 + tm.ascent - 1},
                        {plat::kTaBaseline, 30, 30},
                        {plat::kTaBottom, 50, 50 - tm.descent}};
  for (const Case& k : cases) {
    Canvas c(120, 70);
    c.Font(Arial(-24));
    plat::SetTextAlign(c.dc(), k.align);
    plat::TextOut(c.dc(), 5, k.y, "HI", 2);
    EXPECT_EQ(InkOf(c, kBlack).bottom, k.baselineRow) << "align " << k.align << c.Picture();
  }
  // With an opaque background the cell is exactly filled: top at row 5
  // fills rows 5 .. 5 + height - 1.
  Canvas c(120, 70);
  c.Font(Arial(-24));
  plat::SetBkMode(c.dc(), plat::kOpaque);
  plat::SetBkColor(c.dc(), kBlue);
  plat::TextOut(c.dc(), 5, 5, "HI", 2);
  const Ink box = InkOf(c, kBlue);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.bottom, 5 + tm.height - 1);
}

TEST(GdiText, ExtentMatchesWhatIsDrawnAndHorizontalAlignmentUsesIt) {
  Canvas probe(10, 10);
  probe.Font(Arial(-20));
  plat::Size size;
  ASSERT_TRUE(plat::GetTextExtentPoint32(probe.dc(), "Hello", 5, &size));
  plat::TextMetrics tm;
  plat::GetTextMetrics(probe.dc(), &tm);
  EXPECT_EQ(size.cy, tm.height);
  EXPECT_GT(size.cx, 30);
  // The opaque box is the extent; the ink lies within it to a pixel.
  struct Case { unsigned align; int x; int boxLeft; };
  // The reference x is the left edge, the right edge or the middle of the extent. An extent of 45,
  // for instance, would start at 150 - 45 = 105 when right-aligned and at 85 - 22 = 63 when
  // centred, the half rounded down.
  const Case cases[] = {{plat::kTaLeft, 20, 20},
                        {plat::kTaRight, 150, 150 - size.cx},
                        {plat::kTaCenter, 85, 85 - size.cx / 2}};
  for (const Case& k : cases) {
    Canvas c(200, 40);
    c.Font(Arial(-20));
    plat::SetBkMode(c.dc(), plat::kOpaque);
    plat::SetBkColor(c.dc(), kBlue);
    plat::SetTextColor(c.dc(), kRed);
    plat::SetTextAlign(c.dc(), k.align);
    ASSERT_TRUE(plat::TextOut(c.dc(), k.x, 5, "Hello", 5));
    const Ink box = InkOf(c, kBlue), ink = InkOf(c, kRed);
    EXPECT_EQ(box.left, k.boxLeft) << k.align;
    // The box spans the extent; glyphs cover part of its edge columns.
    const int left = std::min(box.left, ink.left), right = std::max(box.right, ink.right);
    EXPECT_EQ(right - left + 1, size.cx) << k.align << c.Picture();
    EXPECT_GE(ink.left, left);
    // The last column of the extent is left + cx - 1, so this allows one pixel of overhang.
    EXPECT_LE(ink.right, left + size.cx);
    EXPECT_LE(std::abs((ink.right - ink.left + 1) - size.cx), 4) << k.align;
  }
}

TEST(GdiText, TransparentModeLeavesTheBackgroundAndDefaultModeIsOpaqueWhite) {
  Canvas c(100, 40);
  c.Clear(kBlue);
  c.Font(Arial(-20));
  plat::TextOut(c.dc(), 5, 5, "Hi", 2);  // canvas sets transparent
  // With the blue surface as background, any marked pixel must be pure text colour; an opaque
  // white cell would show up here.
  for (auto p : c.Marked(kBlue)) EXPECT_TRUE(c.Is(p.x, p.y, kBlack));
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  // The setters return the previous value, which on a fresh context is the default.
  EXPECT_EQ(plat::SetBkMode(dc, plat::kTransparent), plat::kOpaque);
  EXPECT_EQ(plat::SetBkColor(dc, 0), kWhite);
  plat::DeleteDc(dc);
}

TEST(GdiText, HeightSelectsCharacterOrCellSize) {
  Canvas c(10, 10);
  plat::TextMetrics em, cell, def;
  c.Font(Arial(-30));
  plat::GetTextMetrics(c.dc(), &em);
  c.Font(Arial(30));
  plat::GetTextMetrics(c.dc(), &cell);
  c.Font(Arial(0));
  plat::GetTextMetrics(c.dc(), &def);
  // A negative height fixes the cell height less its internal leading, so the cell comes out
  // taller than 30. A positive one limits the cell, with up to two rows lost to rounding.
  EXPECT_EQ(em.height - em.internalLeading, 30);
  EXPECT_GT(em.height, 30);
  EXPECT_LE(cell.height, 30);
  EXPECT_GE(cell.height, 28);
  EXPECT_GT(def.height, 8);
  EXPECT_EQ(em.ascent + em.descent, em.height);
  EXPECT_GT(em.aveCharWidth, 5);
  EXPECT_GE(em.maxCharWidth, em.aveCharWidth);
  EXPECT_EQ(em.weight, 400);
  // Bold is wider, an explicit width changes the extent.
  plat::LogFont lf = Arial(-30);
  plat::Size normal, bold, narrow;
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "Measure", 7, &normal);
  lf.weight = 700;
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "Measure", 7, &bold);
  lf.weight = 400;
  // Half the average width should about halve the extent; the limit of three quarters leaves room
  // for rounding of single advances.
  lf.width = em.aveCharWidth / 2;
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "Measure", 7, &narrow);
  EXPECT_GT(bold.cx, normal.cx);
  EXPECT_LT(narrow.cx, normal.cx * 3 / 4);
  // A negative width asks for its magnitude; the metrics follow the width.
  plat::Size narrowNegative;
  lf.width = -(em.aveCharWidth / 2);
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "Measure", 7, &narrowNegative);
  EXPECT_EQ(narrowNegative.cx, narrow.cx);
  plat::TextMetrics wide;
  lf.width = -2 * em.aveCharWidth;
  c.Font(lf);
  plat::GetTextMetrics(c.dc(), &wide);
  // The requested width is twice the average, so the reported average has to double as well, give
  // or take 2.
  EXPECT_NEAR(wide.aveCharWidth, 2 * em.aveCharWidth, 2);
}

TEST(GdiText, ArialAndTimesAreMetricCompatibleFaces) {
  Canvas c(10, 10);
  // At a character height of 100 an advance in thousandths of an em reads almost directly in
  // pixels: 0.833 em is 83.3, tested as 83 within 1.
  plat::LogFont lf = Arial(-100);
  plat::Size arial, times;
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "M", 1, &arial);
  std::strcpy(lf.faceName, "Times New Roman");
  c.Font(lf);
  plat::GetTextExtentPoint32(c.dc(), "M", 1, &times);
  // Advance of M: 0.833 em in the sans face, 0.889 em in the serif face.
  EXPECT_NEAR(arial.cx, 83, 1);
  EXPECT_NEAR(times.cx, 89, 1);
}

TEST(GdiText, EscapementRotatesCounterClockwise) {
  Canvas c(120, 120);
  plat::LogFont lf = Arial(-20);
  // Escapement counts tenths of a degree, so 900 is a quarter turn.
  lf.escapement = 900;
  c.Font(lf);
  plat::SetTextAlign(c.dc(), plat::kTaBaseline);
  plat::Size size;
  // The extent is measured along the text, so after the turn cx bounds the height of the ink,
  // while the height of the letters becomes its width, under 20 pixels.
  plat::GetTextExtentPoint32(c.dc(), "IIIIIIII", 8, &size);
  plat::TextOut(c.dc(), 60, 100, "IIIIIIII", 8);
  const Ink ink = InkOf(c, kBlack);
  // Upwards from the reference point, glyph tops to the left.
  EXPECT_LE(ink.bottom, 100) << c.Picture();
  EXPECT_GE(ink.top, 100 - size.cx - 1);
  EXPECT_LT(ink.top, 100 - size.cx / 2);
  EXPECT_LE(ink.right, 61);
  EXPECT_LT(ink.right - ink.left, 20);
}

TEST(GdiText, UpdateCurrentPositionAdvancesByTheExtent) {
  Canvas c(200, 40);
  c.Font(Arial(-16));
  plat::SetTextAlign(c.dc(), plat::kTaUpdateCp);
  plat::MoveToEx(c.dc(), 10, 5, nullptr);
  plat::Size size;
  plat::GetTextExtentPoint32(c.dc(), "abc", 3, &size);
  // With kTaUpdateCp the coordinates passed here are ignored: the text starts at the current
  // position (10, 5), and x then moves on by the extent while y stays.
  plat::TextOut(c.dc(), 0, 0, "abc", 3);
  plat::Point p;
  plat::MoveToEx(c.dc(), 0, 0, &p);
  EXPECT_EQ(p.x, 10 + size.cx);
  EXPECT_EQ(p.y, 5);
  EXPECT_GE(InkOf(c, kBlack).left, 10);
}

TEST(GdiText, WideTextAndStockFonts) {
  Canvas c(100, 40);
  // The micro sign is a single UTF-16 unit, so the count is 3 without the terminator.
  const char16_t text[] = u"Ab\u00b5";
  EXPECT_TRUE(plat::TextOutW(c.dc(), 2, 2, text, 3));
  EXPECT_FALSE(c.Marked().empty());
  plat::LogFont system = plat::SystemFontLogFont(), got;
  EXPECT_TRUE(plat::GetObjectLogFont(plat::GetStockObject(plat::kSystemFont), &got));
  EXPECT_STREQ(got.faceName, system.faceName);
  EXPECT_EQ(got.height, 16);
  plat::TextMetrics tm;
  ASSERT_TRUE(plat::GetTextMetrics(c.dc(), &tm));  // the stock system font
  EXPECT_EQ(tm.weight, 700);
  EXPECT_LE(tm.height, 16);
  // A null string with a count is refused, while an empty string of length 0 succeeds.
  EXPECT_FALSE(plat::TextOut(c.dc(), 0, 0, nullptr, 3));
  EXPECT_FALSE(plat::TextOut(nullptr, 0, 0, "a", 1));
  EXPECT_TRUE(plat::TextOut(c.dc(), 0, 0, "", 0));
}

TEST(GdiText, WorkerThreadDrawsTextWhileTheMainThreadIsBusy) {
  {
    Canvas warm(20, 20);  // the font system is up before the worker starts
    plat::TextOut(warm.dc(), 0, 0, "x", 1);
  }
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The canvas is created, drawn on, read and destroyed inside the worker, so no handle crosses
  // threads. The count of more than 50 red pixels shows that glyphs were really painted.
  auto work = std::async(std::launch::async, [] {
    Canvas c(200, 50);
    c.Font(Arial(-18));
    plat::SetTextColor(c.dc(), kRed);
    const bool ok = plat::TextOut(c.dc(), 5, 5, "worker thread", 13);
    return ok && InkOf(c, kRed).count > 50;
  });
  // The main thread does not serve anything while it waits.
  ASSERT_EQ(work.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(work.get());
}
