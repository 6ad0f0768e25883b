// Focus rectangles, brush frames, formatted text and system colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "canvas.h"
#include "platform/uidraw.h"

using namespace gdi_test;

namespace {

// Callers pass negative heights, which in the GDI LOGFONT convention ask for a character height
// rather than a cell height. The line height is therefore measured through LineHeight and never
// taken from the number passed here.
plat::LogFont Arial(int height) {
  plat::LogFont lf;
  lf.height = height;
  lf.weight = 400;
  std::strcpy(lf.faceName, "Arial");
  return lf;
}

// Inclusive bounds of the marked pixels. The start values are deliberately inverted (left and top
// at 2^30, right and bottom at -1), so the first pixel replaces all four through min and max, and
// a canvas without marks keeps left greater than right.
struct Ink { int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1; };

// Pixels are found through Canvas::Marked with the given background colour. The result's right and
// bottom are the last inked pixels themselves, unlike a plat::Rect, whose right and bottom lie one
// past the area.
Ink InkOf(const Canvas& c, plat::Color background = kWhite) {
  Ink ink;
  for (auto p : c.Marked(background)) {
    ink.left = std::min(ink.left, p.x);
    ink.right = std::max(ink.right, p.x);
    ink.top = std::min(ink.top, p.y);
    ink.bottom = std::max(ink.bottom, p.y);
  }
  return ink;
}

// Measures in the font selected at the time of the call, so select the font on the canvas first.
// The length passed is in bytes, and an ampersand is measured as an ordinary character.
int Width(plat::Dc* dc, const char* s) {
  plat::Size size;
  plat::GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &size);
  return size.cx;
}

// Also depends on the font currently selected. DrawText heights are compared with multiples of
// this value.
int LineHeight(plat::Dc* dc) {
  plat::TextMetrics tm;
  plat::GetTextMetrics(dc, &tm);
  return tm.height;
}

}  // namespace

TEST(GdiFrames, FrameRectPaintsExactlyTheOnePixelBorder) {
  Canvas c(8, 6);
  plat::Brush* red = plat::CreateSolidBrush(kRed);
  // Right and bottom are exclusive: {1, 1, 6, 5} covers columns 1 to 5 and rows 1 to 4, leaving a
  // hollow of 3 by 2 pixels.
  EXPECT_EQ(plat::FrameRect(c.dc(), plat::Rect{1, 1, 6, 5}, red), 1);
  EXPECT_EQ(c.Picture(),
            "\n"
            "........\n"
            ".#####..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#####..\n"
            "........\n");
  // The picture has one mark for a painted pixel, so the colour needs a check of its own.
  for (auto p : c.Marked()) EXPECT_TRUE(c.Is(p.x, p.y, kRed));
  // Empty and inverted rectangles draw nothing; a one-pixel-wide one is a line.
  Canvas d(8, 6);
  plat::FrameRect(d.dc(), plat::Rect{4, 1, 4, 5}, red);
  plat::FrameRect(d.dc(), plat::Rect{5, 1, 2, 5}, red);
  EXPECT_TRUE(d.Marked().empty());
  // Width 1 and rows 1 to 3 give three pixels: the left and right edges fall on the same column.
  plat::FrameRect(d.dc(), plat::Rect{2, 1, 3, 4}, red);
  EXPECT_EQ(d.Marked().size(), 3u) << d.Picture();
  EXPECT_EQ(plat::FrameRect(d.dc(), plat::Rect{0, 0, 2, 2}, nullptr), 0);
  plat::DeleteObject(red);
}

TEST(GdiFrames, FocusRectInvertsEveryOtherBorderPixelAndUndoesItself) {
  Canvas c(9, 6);
  c.Clear(kBlack);
  // None of the expected colours is red, so a focus rectangle that painted with the selected brush
  // would fail here.
  c.Brush(kRed);
  plat::FillRect(c.dc(), plat::Rect{0, 0, 3, 6}, plat::GetStockObject(plat::kWhiteBrush));
  ASSERT_TRUE(plat::DrawFocusRect(c.dc(), plat::Rect{1, 1, 8, 5}));
  // On black the inverted pixels turn white; on white they turn black.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      // The exclusive rectangle {1, 1, 8, 5} has its border on columns 1 and 7 and rows 1 and 4.
      const bool border = y >= 1 && y <= 4 && x >= 1 && x <= 7 && (y == 1 || y == 4 || x == 1 || x == 7);
      const plat::Color under = x < 3 ? kWhite : kBlack;
      // The dots follow the parity of x + y in canvas coordinates. At (1,1) the sum is 2, so white
      // becomes black; at (2,1) it is 3 and the pixel stays; at (3,1) it is 4 and black becomes
      // white.
      const plat::Color expected = border && (x + y) % 2 == 0 ? (under ^ 0xFFFFFFu) : under;
      EXPECT_EQ(c.At(x, y), expected) << x << "," << y;
    }
  // Inverting the same pixels twice restores them, which is how a focus rectangle is erased. It
  // works only with the identical rectangle.
  plat::DrawFocusRect(c.dc(), plat::Rect{1, 1, 8, 5});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(c.At(x, y), x < 3 ? kWhite : kBlack) << x << "," << y;
}

TEST(GdiDrawText, CalcRectMeasuresLinesAndWordBreaks) {
  Canvas c(300, 200);
  c.Font(Arial(-14));
  const int h = LineHeight(c.dc());
  const int alpha = Width(c.dc(), "alpha"), beta = Width(c.dc(), "beta"), gamma = Width(c.dc(), "gamma");
  const int alphaBeta = Width(c.dc(), "alpha beta");
  // Each case gives the box width handed in and the width and line count expected back. In the
  // word-break cases a box of alphaBeta + 1 holds "alpha beta" and pushes "gamma" to a second
  // line, while a box of 3 pixels puts each word on its own line and reports the wider of the two.
  struct Case {
    const char* name;
    const char* text;
    unsigned format;
    int boxWidth;
    int width, lines;
  } cases[] = {
      {"single line", "alpha beta", plat::kDtSingleLine, 10, alphaBeta, 1},
      {"line breaks CR LF, LF, CR", "alpha\r\nbeta\ngamma\rbeta", 0, 10, std::max(alpha, gamma), 4},
      {"single line ignores breaks", "alpha\nbeta", plat::kDtSingleLine, 10, Width(c.dc(), "alpha\nbeta"), 1},
      {"word break at the edge", "alpha beta gamma", plat::kDtWordBreak, alphaBeta + 1, alphaBeta, 2},
      {"word wider than the box stays whole", "alpha beta", plat::kDtWordBreak, 3, std::max(alpha, beta), 2},
      {"prefix characters take no room", "&alpha", plat::kDtSingleLine, 10, alpha, 1},
      {"no-prefix keeps the ampersand", "a&&b", plat::kDtSingleLine | plat::kDtNoPrefix, 10, Width(c.dc(), "a&&b"), 1},
      {"double ampersand shows one", "a&&b", plat::kDtSingleLine, 10, Width(c.dc(), "a&b"), 1},
      {"trailing break adds no line", "alpha\n", 0, 10, alpha, 1},
      {"empty text", "", 0, 10, 0, 0},
  };
  for (const Case& k : cases) {
    // The box is one pixel high and sits away from the origin, so the checks below show that right
    // and bottom are rewritten while left and top stay put.
    plat::Rect r{20, 30, 20 + k.boxWidth, 31};
    const int height = plat::DrawText(c.dc(), k.text, -1, &r, k.format | plat::kDtCalcRect);
    EXPECT_EQ(height, k.lines * h) << k.name;
    EXPECT_EQ(r.left, 20) << k.name;
    EXPECT_EQ(r.top, 30) << k.name;
    EXPECT_EQ(r.right - r.left, k.width) << k.name;
    EXPECT_EQ(r.bottom - r.top, k.lines * h) << k.name;
  }
  EXPECT_TRUE(c.Marked().empty()) << "calc-rect draws nothing";
}

TEST(GdiDrawText, TabsExpandToEightOrTheGivenAverageCharacters) {
  struct Case { const char* name; unsigned format; int tabChars; } cases[] = {
      {"default stops", plat::kDtSingleLine | plat::kDtExpandTabs, 8},
      // With a tab-stop count bits 8-15 are that count, not flags.
      {"four characters", plat::kDtSingleLine | plat::kDtExpandTabs | plat::kDtTabStop | (4u << 8), 4},
  };
  for (const Case& k : cases) {
    Canvas c(300, 40), expected(300, 40);
    c.Font(Arial(-14));
    expected.Font(Arial(-14));
    plat::TextMetrics tm;
    plat::GetTextMetrics(c.dc(), &tm);
    plat::Rect r{0, 0, 300, 40};
    ASSERT_GT(plat::DrawText(c.dc(), "ab\tc", -1, &r, k.format), 0) << k.name;
    // The expected picture is built without tabs: "ab" at the origin and "c" directly at the first
    // stop, 8 or 4 average character widths along. This relies on "ab" ending before that stop.
    plat::TextOut(expected.dc(), 0, 0, "ab", 2);
    plat::TextOut(expected.dc(), k.tabChars * tm.aveCharWidth, 0, "c", 1);
    EXPECT_EQ(c.Picture(), expected.Picture()) << k.name;
  }
}

TEST(GdiDrawText, AlignsInsideTheRectangleAndReturnsTheHeight) {
  struct Case {
    const char* name;
    unsigned format;
    bool centreX, rightX, centreY, bottomY;
  } cases[] = {
      {"top left", plat::kDtSingleLine, false, false, false, false},
      {"centre, vertical centre", plat::kDtSingleLine | plat::kDtCenter | plat::kDtVCenter, true, false, true, false},
      {"right, bottom", plat::kDtSingleLine | plat::kDtRight | plat::kDtBottom, false, true, false, true},
  };
  for (const Case& k : cases) {
    Canvas c(200, 100);
    c.Font(Arial(-16));
    const int w = Width(c.dc(), "HH"), h = LineHeight(c.dc());
    // The ink of "HH" within its cell, found once at the origin.
    Canvas probe(200, 100);
    probe.Font(Arial(-16));
    plat::TextOut(probe.dc(), 0, 0, "HH", 2);
    const Ink cell = InkOf(probe);

    // The box is 160 wide and 80 high, which is where the constants in the formulas below come
    // from.
    plat::Rect r{20, 10, 180, 90};
    const int got = plat::DrawText(c.dc(), "HH", -1, &r, k.format);
    // With a text width of 23, centring gives 20 + 137 / 2 = 88, the half pixel being dropped by
    // integer division, and right alignment gives 180 - 23 = 157.
    const int x = k.centreX ? 20 + (160 - w) / 2 : k.rightX ? 180 - w : 20;
    const int y = k.centreY ? 10 + (80 - h) / 2 : k.bottomY ? 90 - h : 10;
    const Ink ink = InkOf(c);
    // Glyphs do not fill their cell, so the ink offset measured on the probe is added to the
    // computed cell position.
    EXPECT_EQ(ink.left, x + cell.left) << k.name;
    EXPECT_EQ(ink.top, y + cell.top) << k.name;
    EXPECT_EQ(ink.bottom, y + cell.bottom) << k.name;
    // For vertically centred or bottom text the result is the distance from the top of the
    // rectangle to the bottom of the text, not the text height. With h = 18, centring gives y = 41
    // and returns 49; bottom alignment gives y = 72 and returns 80.
    EXPECT_EQ(got, (k.centreY || k.bottomY) ? y + h - 10 : h) << k.name;
  }
}

TEST(GdiDrawText, PrefixUnderlinesTheNextCharacterOnly) {
  Canvas c(200, 60);
  c.Font(Arial(-16));
  plat::TextMetrics tm;
  plat::GetTextMetrics(c.dc(), &tm);
  plat::Rect r{10, 10, 190, 50};
  plat::DrawText(c.dc(), "a&bc", -1, &r, plat::kDtSingleLine);
  // The underline is expected on the first row below the baseline. None of the letters a, b and c
  // descends below it, so black on this row can only be the underline.
  const int row = 10 + tm.ascent;
  const int b0 = 10 + Width(c.dc(), "a"), b1 = 10 + Width(c.dc(), "ab");
  for (int x = 0; x < 200; ++x)
    EXPECT_EQ(c.Is(x, row, kBlack), x >= b0 && x < b1) << "column " << x << c.Picture();
  // Hidden prefixes leave no underline.
  Canvas d(200, 60);
  d.Font(Arial(-16));
  plat::DrawText(d.dc(), "a&bc", -1, &r, plat::kDtSingleLine | plat::kDtHidePrefix);
  for (int x = 0; x < 200; ++x) EXPECT_FALSE(d.Is(x, row, kBlack)) << "column " << x;
}

TEST(GdiDrawText, EndEllipsisCutsToTheBoxAndDrawingIsClipped) {
  Canvas c(200, 60);
  c.Font(Arial(-14));
  // Half the text's own width, so the whole string cannot fit whatever the font measures.
  const int box = Width(c.dc(), "abcdefghij") / 2;
  plat::Rect r{10, 10, 10 + box, 40};
  plat::DrawText(c.dc(), "abcdefghij", -1, &r, plat::kDtSingleLine | plat::kDtEndEllipsis | plat::kDtCalcRect);
  EXPECT_LE(r.right - r.left, box);
  // Being less than about one "W" short of the box shows that no more text was cut than needed.
  EXPECT_GT(r.right - r.left, box - Width(c.dc(), "W") - 1);

  // Without the ellipsis the text is clipped to the rectangle; with
  // kDtNoClip it runs on.
  Canvas clipped(200, 60), free(200, 60);
  clipped.Font(Arial(-14));
  free.Font(Arial(-14));
  // The calc-rect call above changed r, so the full box is set again before drawing.
  r = plat::Rect{10, 10, 10 + box, 40};
  plat::DrawText(clipped.dc(), "abcdefghij", -1, &r, plat::kDtSingleLine);
  plat::DrawText(free.dc(), "abcdefghij", -1, &r, plat::kDtSingleLine | plat::kDtNoClip);
  EXPECT_LT(InkOf(clipped).right, 10 + box);
  EXPECT_GT(InkOf(free).right, 10 + box);
}

TEST(GdiDrawText, WideCallsMatchTheNarrowOnes) {
  Canvas c(200, 60);
  c.Font(Arial(-14));
  plat::Size narrow, wide;
  // Seven UTF-8 bytes against five UTF-16 units for the same word, since two of its letters take
  // two bytes each. The literal is split before "e" because e is a hex digit and would otherwise
  // be read as part of the \x9F escape.
  ASSERT_TRUE(plat::GetTextExtentPoint32(c.dc(), "Gr\xC3\xBC\xC3\x9F" "e", 7, &narrow));
  ASSERT_TRUE(plat::GetTextExtentPoint32W(c.dc(), u"Grüße", 5, &wide));
  EXPECT_EQ(narrow.cx, wide.cx);
  EXPECT_EQ(narrow.cy, wide.cy);
  plat::Rect a{0, 0, 200, 60}, b{0, 0, 200, 60};
  EXPECT_EQ(plat::DrawText(c.dc(), "x\ny", -1, &a, plat::kDtCalcRect),
            plat::DrawTextW(c.dc(), u"x\ny", -1, &b, plat::kDtCalcRect));
  EXPECT_EQ(a.right, b.right);
  // Without a device context the extent call reports false and DrawText returns 0.
  EXPECT_FALSE(plat::GetTextExtentPoint32W(nullptr, u"x", 1, &wide));
  EXPECT_EQ(plat::DrawText(nullptr, "x", 1, &a, 0), 0);
}

TEST(GdiSysColors, ClassicValuesAndSharedBrushes) {
  EXPECT_EQ(plat::GetSysColor(plat::kColorBtnFace), plat::Rgb(212, 208, 200));
  EXPECT_EQ(plat::GetSysColor(plat::kColorWindow), plat::Rgb(255, 255, 255));
  EXPECT_EQ(plat::GetSysColor(plat::kColorWindowText), plat::Rgb(0, 0, 0));
  EXPECT_EQ(plat::GetSysColor(plat::kColorHighlight), plat::Rgb(10, 36, 106));
  EXPECT_EQ(plat::GetSysColor(plat::kColorHighlightText), plat::Rgb(255, 255, 255));
  EXPECT_EQ(plat::GetSysColor(plat::kColorGrayText), plat::Rgb(128, 128, 128));
  EXPECT_EQ(plat::GetSysColor(plat::kColor3dShadow), plat::Rgb(128, 128, 128));
  EXPECT_EQ(plat::GetSysColor(plat::kColor3dHilight), plat::Rgb(255, 255, 255));
  // An unknown index yields 0, which is also the value of black, so the colour alone cannot tell
  // the two apart. The null brush below can.
  EXPECT_EQ(plat::GetSysColor(-1), 0u);
  EXPECT_EQ(plat::GetSysColor(25), 0u);
  EXPECT_EQ(plat::GetSysColorBrush(25), nullptr);
  EXPECT_EQ(plat::GetSysColorBrush(99), nullptr);

  plat::Brush* face = plat::GetSysColorBrush(plat::kColorBtnFace);
  ASSERT_NE(face, nullptr);
  // Repeated lookups return the same pointer, so callers share one brush and do not own it.
  EXPECT_EQ(face, plat::GetSysColorBrush(plat::kColorBtnFace));
  plat::DeleteObject(face);  // shared: stays usable
  Canvas c(4, 4);
  EXPECT_EQ(plat::FillRect(c.dc(), plat::Rect{0, 0, 4, 4}, face), 1);
  EXPECT_TRUE(c.Is(2, 2, plat::Rgb(212, 208, 200)));
}
