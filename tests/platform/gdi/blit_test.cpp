#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "canvas.h"

using namespace gdi_test;

namespace {

constexpr plat::Color kGreen = plat::Rgb(0, 255, 0);
constexpr plat::Color kGrey = plat::Rgb(50, 60, 70);

// 2x2 source: red, green / blue, grey.
void PaintQuad(Canvas& c) {
  plat::SetPixel(c.dc(), 0, 0, kRed);
  plat::SetPixel(c.dc(), 1, 0, kGreen);
  plat::SetPixel(c.dc(), 0, 1, kBlue);
  plat::SetPixel(c.dc(), 1, 1, kGrey);
}

}  // namespace

TEST(GdiBlit, DibSectionHasTheBottomUpPaddedLayout) {
  Canvas c(5, 4);
  plat::BitmapInfo info;
  ASSERT_TRUE(plat::GetBitmapInfo(c.bitmap(), &info));
  EXPECT_EQ(info.stride, 16);  // 15 bytes and one of padding
  EXPECT_EQ(info.bits, c.bits());
  plat::SetPixel(c.dc(), 1, 0, plat::Rgb(10, 20, 30));  // top row = last memory row
  const auto* bytes = static_cast<const std::uint8_t*>(c.bits());
  // Row 0 of the picture is memory row 3 of 4, and x = 1 starts three bytes in. The bytes of a
  // pixel run blue, green, red, so the 30 comes first.
  const std::uint8_t* p = bytes + 3 * info.stride + 3;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  // Four pixels of three bytes make 12, already a multiple of four, so no padding is added.
  EXPECT_EQ(plat::BitmapStride(4, 24), 12);
  EXPECT_EQ(plat::BitmapStride(3, 32), 12);
  // Top-down 32-bit bitmaps address rows from the top.
  Canvas t(3, 3, 32, true);
  plat::SetPixel(t.dc(), 2, 0, plat::Rgb(1, 2, 3));
  const auto* tb = static_cast<const std::uint8_t*>(t.bits());
  // At four bytes a pixel, x = 2 starts at byte 8 with blue, and red follows at byte 10.
  EXPECT_EQ(tb[8], 3);
  EXPECT_EQ(tb[10], 1);
}

TEST(GdiBlit, BadBitmapHeadersAreRefused) {
  plat::BitmapInfoHeader h;
  h.width = 4;
  h.height = 4;
  void* bits = reinterpret_cast<void*>(1);
  for (int field = 0; field < 5; ++field) {
    plat::BitmapInfoHeader bad = h;
    switch (field) {
      case 0: bad.width = 0; break;
      case 1: bad.height = 0; break;
      case 2: bad.bitCount = 8; break;
      case 3: bad.compression = 1; break;
      // Each side fits an int, but a row of 2^30 pixels at three bytes each does not, so the size
      // has to be checked without overflowing.
      case 4: bad.width = 1 << 30; bad.height = 1 << 30; break;
    }
    EXPECT_EQ(plat::CreateDibSection(nullptr, bad, &bits), nullptr) << field;
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(GdiBlit, BitBltCopiesOneToOneAndClips) {
  Canvas src(2, 2), dst(6, 6);
  PaintQuad(src);
  ASSERT_TRUE(plat::BitBlt(dst.dc(), 3, 2, 2, 2, src.dc(), 0, 0, plat::kSrcCopy));
  EXPECT_TRUE(dst.Is(3, 2, kRed) && dst.Is(4, 2, kGreen) && dst.Is(3, 3, kBlue) && dst.Is(4, 3, kGrey));
  EXPECT_EQ(dst.Marked().size(), 4u);
  // Partly outside either surface: only the overlapping pixels move.
  Canvas d2(6, 6);
  // The 2x2 source would land on columns 5 to 6 and rows -1 to 0. Only column 5, row 0 is on the
  // 6x6 target, and it takes source pixel (0, 1), the blue one.
  ASSERT_TRUE(plat::BitBlt(d2.dc(), 5, -1, 4, 4, src.dc(), 0, 0, plat::kSrcCopy));
  EXPECT_TRUE(d2.Is(5, 0, kBlue));
  EXPECT_EQ(d2.Marked().size(), 1u) << d2.Picture();
  EXPECT_FALSE(plat::BitBlt(d2.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 0x00EE0086));  // other raster ops
  EXPECT_FALSE(plat::BitBlt(d2.dc(), 0, 0, 2, 2, nullptr, 0, 0, plat::kSrcCopy));
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmapMovesTheOriginalPixels) {
  Canvas c(8, 1);
  for (int x = 0; x < 8; ++x) plat::SetPixel(c.dc(), x, 0, plat::Rgb(x * 10, 0, 0));
  // A plain left-to-right copy in place would read pixels it had already overwritten: x = 4 would
  // get the 0 just written to x = 2 instead of 20.
  plat::BitBlt(c.dc(), 2, 0, 6, 1, c.dc(), 0, 0, plat::kSrcCopy);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(c.At(x, 0), plat::Rgb((x - 2) * 10, 0, 0)) << x;
}

TEST(GdiBlit, StretchRepeatsEachPixelInBlocks) {
  Canvas src(2, 2), dst(4, 4);
  PaintQuad(src);
  // The call returns the previous mode, which also pins the default of a new context.
  EXPECT_EQ(plat::SetStretchBltMode(dst.dc(), plat::kColorOnColor), plat::kBlackOnWhite);
  ASSERT_TRUE(plat::StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, plat::kSrcCopy));
  const plat::Color want[2][2] = {{kRed, kGreen}, {kBlue, kGrey}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), want[y / 2][x / 2]) << x << "," << y;
  // A negative destination width mirrors.
  Canvas m(4, 4);
  // Starting at 4 with width -4 covers columns 0 to 3, with source column 0 at the right end, so
  // green comes out on the left.
  plat::StretchBlt(m.dc(), 4, 0, -4, 4, src.dc(), 0, 0, 2, 2, plat::kSrcCopy);
  EXPECT_TRUE(m.Is(0, 0, kGreen) && m.Is(3, 0, kRed) && m.Is(3, 3, kBlue));
}

TEST(GdiBlit, ShrinkingKeepsOrCombinesPixelsByMode) {
  // One row: black, white, white, white -> two pixels.
  Canvas src(4, 1);
  plat::SetPixel(src.dc(), 0, 0, kBlack);
  struct Case { int mode; plat::Color first; };
  // The first target pixel covers a black and a white source pixel. Its centre falls on the
  // boundary and picks the second, white. The other modes combine the two: AND gives black, OR
  // gives white, and the average of 0 and 255 rounds to 128.
  const Case cases[] = {{plat::kColorOnColor, kWhite},  // the pixel nearest each centre
                        {plat::kBlackOnWhite, kBlack},
                        {plat::kWhiteOnBlack, kWhite},
                        {plat::kHalftone, plat::Rgb(128, 128, 128)}};
  for (const Case& k : cases) {
    Canvas dst(2, 1);
    plat::SetStretchBltMode(dst.dc(), k.mode);
    plat::StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, plat::kSrcCopy);
    EXPECT_EQ(dst.At(0, 0), k.first) << k.mode;
    EXPECT_EQ(dst.At(1, 0), kWhite) << k.mode;
  }
}

TEST(GdiBlit, StretchDiBitsTakesTheSourceRectangleInTheBitmapsOwnRows) {
  // 2x3 bottom-up 24-bit: memory rows 0 (bottom) .. 2 (top).
  const int stride = plat::BitmapStride(2, 24);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * 3, 0);
  auto put = [&](int x, int row, plat::Color c) {
    std::uint8_t* p = bits.data() + row * stride + 3 * x;
    p[0] = static_cast<std::uint8_t>(plat::BlueOf(c));
    p[1] = static_cast<std::uint8_t>(plat::GreenOf(c));
    p[2] = static_cast<std::uint8_t>(plat::RedOf(c));
  };
  put(0, 0, kRed);   // bottom row
  put(0, 2, kBlue);  // top row
  plat::BitmapInfoHeader h;
  h.width = 2;
  h.height = 3;
  Canvas dst(4, 6);
  plat::SetStretchBltMode(dst.dc(), plat::kColorOnColor);
  // The result counts source rows, 3 here, not the 6 rows written.
  EXPECT_EQ(plat::StretchDiBits(dst.dc(), 0, 0, 4, 6, 0, 0, 2, 3, bits.data(), h, plat::kSrcCopy), 3);
  EXPECT_TRUE(dst.Is(0, 0, kBlue) && dst.Is(1, 1, kBlue));  // picture upright
  EXPECT_TRUE(dst.Is(0, 5, kRed) && dst.Is(1, 4, kRed));
  // Column 3 comes from source column 1, which was left at zero.
  EXPECT_TRUE(dst.Is(3, 5, kBlack));
  // The bottom row alone: ySource 0 counts from the bottom.
  Canvas row(2, 1);
  plat::StretchDiBits(row.dc(), 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), h, plat::kSrcCopy);
  EXPECT_TRUE(row.Is(0, 0, kRed));
  h.bitCount = 12;
  // An unsupported bit depth is reported as zero rows.
  EXPECT_EQ(plat::StretchDiBits(row.dc(), 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), h, plat::kSrcCopy), 0);
}

namespace {

// A stand-in for the windowing layer's back buffers.
struct FakeWindows {
  std::mutex mutex;
  // 8 by 4 pixels of 32 bits. Lock reports the same size and a stride of 32 bytes, so the three
  // must change together.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(8 * 4, 0);
  int locks = 0, changedUnlocks = 0;
  bool locked = false;
};
FakeWindows g_windows;
// Only compared as a value by the provider below, never dereferenced.
plat::Window* const kWindow = reinterpret_cast<plat::Window*>(0x1000);

bool Lock(plat::Window* w, void** bits, int* width, int* height, int* stride) {
  // Refused before the mutex is taken, so a failed lock leaves nothing to unlock.
  if (w != kWindow) return false;
  g_windows.mutex.lock();
  ++g_windows.locks;
  g_windows.locked = true;
  *bits = g_windows.pixels.data();
  *width = 8;
  *height = 4;
  *stride = 32;
  return true;
}
void Unlock(plat::Window*, bool changed) {
  g_windows.changedUnlocks += changed;
  // Cleared while the mutex is still held, since the mutex guards the flag.
  g_windows.locked = false;
  g_windows.mutex.unlock();
}

}  // namespace

TEST(GdiBlit, WindowContextsDrawIntoTheProvidersBackBufferUnderItsLock) {
  plat::SetWindowSurfaceProvider(nullptr);
  EXPECT_EQ(plat::GetDc(kWindow), nullptr);
  const plat::WindowSurfaceProvider provider{Lock, Unlock};
  plat::SetWindowSurfaceProvider(&provider);
  EXPECT_EQ(plat::GetDc(reinterpret_cast<plat::Window*>(0x2000)), nullptr);  // no surface
  plat::Dc* dc = plat::GetDc(kWindow);
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(g_windows.locked);  // only held while drawing
  Canvas src(2, 2);
  PaintQuad(src);
  EXPECT_TRUE(plat::BitBlt(dc, 6, 2, 2, 2, src.dc(), 0, 0, plat::kSrcCopy));
  plat::MoveToEx(dc, 0, 0, nullptr);
  plat::LineTo(dc, 3, 0);
  EXPECT_EQ(g_windows.pixels[2 * 8 + 6], 0xFFFF0000u);  // red, as 0xAARRGGBB
  // Grey (50, 60, 70) is 32, 3C, 46 in hex.
  EXPECT_EQ(g_windows.pixels[3 * 8 + 7], 0xFF323C46u);
  // The buffer started as zero, so the FF in the top byte shows that the black line really reached
  // this pixel.
  EXPECT_EQ(g_windows.pixels[1], 0xFF000000u);
  EXPECT_EQ(plat::GetPixel(dc, 6, 3), kBlue);
  // One for the blit and one for the line at least; the bound leaves room for drawing that locks
  // more often.
  EXPECT_GE(g_windows.changedUnlocks, 2);
  // Blits between the window and itself take the lock once at a time.
  EXPECT_TRUE(plat::BitBlt(dc, 0, 2, 2, 2, dc, 6, 2, plat::kSrcCopy));
  EXPECT_EQ(plat::GetPixel(dc, 0, 2), kRed);
  EXPECT_EQ(plat::DeleteDc(dc), false);  // window contexts are released
  // A release naming the wrong window is refused and leaves the context valid for the proper
  // release that follows.
  EXPECT_EQ(plat::ReleaseDc(nullptr, dc), 0);
  EXPECT_EQ(plat::ReleaseDc(kWindow, dc), 1);
  plat::SetWindowSurfaceProvider(nullptr);
}

TEST(GdiBlit, ScreenContextIsAScreenSizedSurface) {
  plat::Dc* screen = plat::GetDc(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(plat::SetPixel(screen, 3, 4, kRed));
  plat::Dc* other = plat::GetDc(nullptr);
  EXPECT_EQ(plat::GetPixel(other, 3, 4), kRed);  // one screen
  EXPECT_NE(plat::GetPixel(other, 100, 100), 0xFFFFFFFFu);
  // Reading outside the surface yields this value, which is why the check before it shows that
  // (100, 100) lies on the screen.
  EXPECT_EQ(plat::GetPixel(other, -1, 0), 0xFFFFFFFFu);
  // A bitmap made against the screen context and shown on it.
  plat::BitmapInfoHeader h;
  h.width = 4;
  h.height = 4;
  void* bits = nullptr;
  plat::Bitmap* bmp = plat::CreateDibSection(screen, h, &bits);
  ASSERT_NE(bmp, nullptr);
  plat::Dc* mem = plat::CreateCompatibleDc(screen);
  plat::GdiObject* old = plat::SelectObject(mem, bmp);
  plat::SetPixel(mem, 0, 0, kBlue);
  plat::BitBlt(screen, 10, 10, 4, 4, mem, 0, 0, plat::kSrcCopy);
  EXPECT_EQ(plat::GetPixel(other, 10, 10), kBlue);
  // The old object goes back first, so the bitmap is no longer selected anywhere when it is
  // deleted.
  plat::SelectObject(mem, old);
  plat::DeleteDc(mem);
  plat::DeleteObject(bmp);
  EXPECT_EQ(plat::ReleaseDc(nullptr, other), 1);
  EXPECT_EQ(plat::ReleaseDc(nullptr, screen), 1);
}
