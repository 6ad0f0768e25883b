/*
 * Checks the lifetime rules of contexts and drawing objects through return values: what is
 * refused, what may be deleted and when. An object can be deleted only after it has left its
 * context, either by selecting another in its place or by deleting the context. Stock objects
 * outlive any delete call.
 */
#include <gtest/gtest.h>

#include "canvas.h"

using namespace gdi_test;

// The pen and context are deliberately used again after deletion: a stale handle must be refused
// just like null. Refusal shows as false, null, 0 or, for GetPixel, 0xFFFFFFFF.
TEST(GdiObjects, NullAndStaleHandlesAreRefusedWithoutCrashing) {
  EXPECT_FALSE(plat::DeleteObject(nullptr));
  EXPECT_FALSE(plat::DeleteDc(nullptr));
  EXPECT_EQ(plat::SelectObject(nullptr, plat::GetStockObject(plat::kBlackPen)), nullptr);
  EXPECT_FALSE(plat::MoveToEx(nullptr, 0, 0, nullptr));
  EXPECT_FALSE(plat::LineTo(nullptr, 1, 1));
  EXPECT_EQ(plat::GetPixel(nullptr, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(plat::SetBkMode(nullptr, plat::kOpaque), 0);
  plat::BitmapInfo info;
  EXPECT_FALSE(plat::GetBitmapInfo(nullptr, &info));
  plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 1, 0);
  EXPECT_TRUE(plat::DeleteObject(pen));
  EXPECT_FALSE(plat::DeleteObject(pen));  // already gone
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  EXPECT_TRUE(plat::DeleteDc(dc));
  EXPECT_FALSE(plat::DeleteDc(dc));
  EXPECT_FALSE(plat::LineTo(dc, 1, 1));
  EXPECT_EQ(plat::CreateCompatibleDc(dc), nullptr);
  EXPECT_EQ(plat::CreatePen(9, 1, 0), nullptr);
}

TEST(GdiObjects, SelectedObjectsStayUntilDeselectedAndStockObjectsNeverGo) {
  Canvas c(4, 4);
  plat::Pen* pen = plat::CreatePen(plat::kPenDash, 1, kRed);
  plat::GdiObject* old = plat::SelectObject(c.dc(), pen);
  EXPECT_EQ(old, plat::GetStockObject(plat::kBlackPen));
  EXPECT_EQ(plat::GetCurrentObject(c.dc(), 1), pen);
  // A refused deletion leaves the pen intact: it is still returned by the next SelectObject and
  // can then be deleted.
  EXPECT_FALSE(plat::DeleteObject(pen));  // still selected
  EXPECT_EQ(plat::SelectObject(c.dc(), old), pen);
  EXPECT_TRUE(plat::DeleteObject(pen));
  // Deleting a stock object reports success but has no effect.
  EXPECT_TRUE(plat::DeleteObject(plat::GetStockObject(plat::kWhiteBrush)));
  EXPECT_NE(plat::GetStockObject(plat::kWhiteBrush), nullptr);
  EXPECT_EQ(plat::GetStockObject(99), nullptr);
  // Brushes of the stock set have their usual colours.
  plat::Brush* gray = plat::GetStockObject(plat::kGrayBrush);
  plat::FillRect(c.dc(), {0, 0, 1, 1}, gray);
  EXPECT_EQ(c.At(0, 0), plat::Rgb(128, 128, 128));
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneContextAtATime) {
  Canvas c(4, 4);
  plat::Dc* other = plat::CreateCompatibleDc(c.dc());
  // The refused selection leaves `other` with its initial 1x1 surface, where (1, 0) is already
  // outside.
  EXPECT_EQ(plat::SelectObject(other, c.bitmap()), nullptr);
  EXPECT_FALSE(plat::DeleteObject(c.bitmap()));
  // A fresh memory context draws on its own 1x1 surface.
  EXPECT_TRUE(plat::SetPixel(other, 0, 0, kRed));
  EXPECT_EQ(plat::GetPixel(other, 0, 0), kRed);
  EXPECT_EQ(plat::GetPixel(other, 1, 0), 0xFFFFFFFFu);
  EXPECT_TRUE(plat::DeleteDc(other));
  // Deleting a context releases what it held.
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  plat::BitmapInfoHeader h;
  h.width = 2;
  h.height = 2;
  plat::Bitmap* bmp = plat::CreateDibSection(nullptr, h, nullptr);
  plat::Font* font = plat::CreateFontIndirect(plat::SystemFontLogFont());
  plat::SelectObject(dc, bmp);
  plat::SelectObject(dc, font);
  // The bitmap and font are still selected here, so the deletions below succeed only if this call
  // let go of them.
  plat::DeleteDc(dc);
  EXPECT_TRUE(plat::DeleteObject(bmp));
  EXPECT_TRUE(plat::DeleteObject(font));
}

TEST(GdiObjects, LogFontRoundTripsAndTheFaceNameIsTerminated) {
  plat::LogFont lf;
  lf.height = -13;
  lf.escapement = 900;
  lf.weight = 700;
  lf.italic = 1;
  // Fills the whole array without a terminator; the font must store at most 31 characters and a
  // zero at index 31.
  for (char& ch : lf.faceName) ch = 'x';
  plat::Font* f = plat::CreateFontIndirect(lf);
  plat::LogFont back;
  ASSERT_TRUE(plat::GetObjectLogFont(f, &back));
  EXPECT_EQ(back.height, -13);
  EXPECT_EQ(back.escapement, 900);
  EXPECT_EQ(back.weight, 700);
  EXPECT_EQ(back.italic, 1);
  EXPECT_EQ(back.faceName[31], '\0');
  EXPECT_FALSE(plat::GetObjectLogFont(plat::GetStockObject(plat::kBlackPen), &back));
  plat::DeleteObject(f);
}
