// Bitmaps through the clipboard come back pixel for pixel.
#include "platform/clipboard.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/window.h"

namespace plat {
namespace {

// Each channel uses a different factor, so mirrored rows or swapped channels show up as wrong
// colours: (1, 0) gives 7, 0, 3 and (0, 1) gives 0, 11, 3. In the largest bitmap used, 13 by 7,
// the values reach only 84, 66 and 54 and fit a byte.
Color Pattern(int x, int y) { return Rgb(x * 7, y * 11, (x + y) * 3); }

// A bitmap whose pixel (x, y), counted from the top row, is Pattern(x, y).
Bitmap* PatternBitmap(int width, int height, int bitCount, bool bottomUp) {
  BitmapInfoHeader h;
  h.width = width;
  // A negative height is the convention for a bitmap stored from the top row down.
  h.height = bottomUp ? height : -height;
  h.bitCount = static_cast<std::uint16_t>(bitCount);
  void* bits = nullptr;
  Bitmap* bmp = CreateDibSection(nullptr, h, &bits);
  if (!bmp) return nullptr;
  // Rows are padded to a multiple of four bytes. At 24 bits, 13 pixels take 39 bytes and the
  // stride is 40, so row offsets can't be computed from the width alone.
  int stride = BitmapStride(width, bitCount);
  for (int y = 0; y < height; ++y) {
    // In a bottom-up bitmap the top row is stored last: with height 7, y = 0 goes to row 6.
    int row = bottomUp ? height - 1 - y : y;
    for (int x = 0; x < width; ++x) {
      auto* px = static_cast<unsigned char*>(bits) + row * stride + x * (bitCount / 8);
      Color c = Pattern(x, y);
      // The bytes of a pixel lie in the order blue, green, red. At 32 bits the fourth byte is not
      // written here.
      px[0] = static_cast<unsigned char>(BlueOf(c));
      px[1] = static_cast<unsigned char>(GreenOf(c));
      px[2] = static_cast<unsigned char>(RedOf(c));
    }
  }
  return bmp;
}

// Pixel (x, y) from the top of a 24-bit bottom-up bitmap.
Color PixelOf(const BitmapInfo& info, int x, int y) {
  // Undoes the row order and byte order that PatternBitmap used for the bottom-up case. The stride
  // comes from the bitmap itself, so padding is respected.
  auto* px = static_cast<const unsigned char*>(info.bits) + (info.height - 1 - y) * info.stride + x * 3;
  return Rgb(px[2], px[1], px[0]);
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { InitWindowing(); }
};

TEST_F(ClipboardTest, BitmapComesBackAsItWasGiven) {
  // The layouts given differ in depth and row order, but each has to come back as 24 bits with the
  // same picture.
  struct Case { int bitCount; bool bottomUp; } cases[] = {{24, true}, {24, false}, {32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, bottom-up " << c.bottomUp);
    const int width = 13, height = 7;  // rows need padding at 24 bits
    Bitmap* given = PatternBitmap(width, height, c.bitCount, c.bottomUp);
    ASSERT_NE(given, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // Emptying also removes the bitmap left by the previous case, so the later check can't succeed
    // because of an old one.
    EXPECT_FALSE(IsClipboardFormatAvailable(kCfBitmap));
    ASSERT_TRUE(SetClipboardBitmap(given));  // the clipboard owns it now
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(kCfBitmap));

    ASSERT_TRUE(OpenClipboard(nullptr));
    // The returned bitmap is not deleted by the test, and its pixels are read before the clipboard
    // is closed.
    Bitmap* back = GetClipboardBitmap();
    ASSERT_NE(back, nullptr);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(back, &info));
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.bitCount, 24);
    // Counts mismatches so that a broken conversion gives one failure and not up to 91.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) wrong += PixelOf(info, x, y) != Pattern(x, y);
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(CloseClipboard());
  }
}

TEST_F(ClipboardTest, EmptyClipboardHoldsNoBitmap) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(kCfBitmap));
}

TEST_F(ClipboardTest, OneOpenerAtATime) {
  // Without opening, nothing can be changed or read.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(nullptr));
  // The start value -1 differs from both outcomes, so a thread that never ran can't pass for a
  // refusal. The join makes the result ready to read.
  std::atomic<int> otherOpened{-1};
  std::thread other([&] { otherOpened = OpenClipboard(nullptr) ? 1 : 0; });
  other.join();
  EXPECT_EQ(otherOpened, 0);
  Bitmap* bitmap = PatternBitmap(4, 4, 24, true);
  ASSERT_TRUE(CloseClipboard());
  // A bitmap refused stays the caller's.
  EXPECT_FALSE(SetClipboardBitmap(bitmap));
  // Deleting succeeds only if the bitmap still exists, which shows that the refused call did not
  // take it.
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
}  // namespace plat
