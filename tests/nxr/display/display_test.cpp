/*
 * Checks the display calls by letting them draw into a window buffer in memory and reading its
 * pixels back. The platform layer reaches that buffer through a lock function registered before
 * each test, and the buffer starts out in one known colour, so a pixel still showing it was not
 * drawn on. Window rows count from the top while picture rows count from the bottom, which is why
 * expected rows appear as height - 1 - y. The full-screen test reads the screen's device context
 * instead.
 */
#include "nxr/display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nxr/nxr_test_support.h"

namespace {

// A stand-in window: a 32-bit top-down back buffer lent to window contexts.
struct FakeWindow {
  // The pixel count repeats these two numbers, so all of them must change together or lookups run
  // past the buffer.
  int width = 64, height = 48;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(64 * 48, 0x00123456u);
};
FakeWindow g_window;
// The address serves only as an identity for Lock to compare; the object is never used as a real
// window.
plat::Window* const kWindow = reinterpret_cast<plat::Window*>(&g_window);

// Lends the buffer to one known window and refuses any other. The stride is in bytes: 64 pixels of
// 4 bytes make 256.
bool Lock(plat::Window* window, void** bits, int* width, int* height, int* stride) {
  if (window != kWindow) return false;
  *bits = g_window.pixels.data();
  *width = g_window.width;
  *height = g_window.height;
  *stride = g_window.width * 4;
  return true;
}
// Nothing to copy back, since drawing goes straight into the vector.
void Unlock(plat::Window*, bool) {}

// Colour of window pixel (x, y) as R + 256 G + 65536 B.
plat::Color WindowPixel(int x, int y) {
  // Stored as 0x00RRGGBB, so the background 0x00123456 reads as red 0x12, green 0x34, blue 0x56.
  const std::uint32_t p = g_window.pixels[static_cast<size_t>(y) * g_window.width + x];
  return plat::Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

plat::Color ImagePixel(int x, int pictureRow) {
  RgbColor c = nxrtest::PatternColor(x, pictureRow);
  return plat::Rgb(c.R, c.G, c.B);
}

class Display : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    // Static because only its address is handed over, and it must stay valid after SetUp returns.
    static const plat::WindowSurfaceProvider provider{Lock, Unlock};
    plat::SetWindowSurfaceProvider(&provider);
    g_window = FakeWindow{};
  }
  void TearDown() override { plat::SetWindowSurfaceProvider(nullptr); }
};

TEST_F(Display, WholeImageLandsWithTheTopPictureRowFirst) {
  nxrtest::Image image = nxrtest::MakeImage(8, 6);
  nxrtest::FillPattern(image.get());
  ASSERT_EQ(NXR_DisplayImage(kWindow, image.get(), {3, 2}), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(WindowPixel(3 + x, 2 + y), ImagePixel(x, 5 - y)) << x << "," << y;
  EXPECT_EQ(WindowPixel(2, 2), plat::Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(WindowPixel(11, 2), plat::Rgb(0x12, 0x34, 0x56));
}

TEST_F(Display, PortionIsCutAtTheImageEdge) {
  nxrtest::Image image = nxrtest::MakeImage(20, 6);
  nxrtest::FillPattern(image.get());
  // From column 10 of 20 only 10 columns and 6 rows are left of the 100 by 100 asked for, so
  // window column 10 and row 6 stay untouched.
  ASSERT_EQ(NXR_DisplayImagePortion(kWindow, image.get(), {0, 0}, {10, 0}, {100, 100}), 0);
  EXPECT_EQ(WindowPixel(9, 0), ImagePixel(19, 5));
  EXPECT_EQ(WindowPixel(10, 0), plat::Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(WindowPixel(0, 6), plat::Rgb(0x12, 0x34, 0x56));
}

TEST_F(Display, StretchRepeatsPixelsAndRefusesSourcesPastTheEdge) {
  nxrtest::Image image = nxrtest::MakeImage(4, 4);
  nxrtest::FillPattern(image.get());
  ASSERT_EQ(NXR_DisplayStretchedImage(kWindow, image.get(), {0, 0}, {8, 8}), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(WindowPixel(x, y), ImagePixel(x / 2, 3 - y / 2));

  // The call before painted this corner, so the buffer is reset to show that the refused one draws
  // nothing. Its source would need columns 1 to 4 of an image that ends at column 3.
  g_window = FakeWindow{};
  EXPECT_EQ(NXR_DisplayStretchedImagePortion(kWindow, image.get(), {0, 0}, {8, 8}, {1, 0}, {4, 4}),
            15);
  EXPECT_EQ(WindowPixel(0, 0), plat::Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(NXR_DisplayStretchedImagePortion(kWindow, image.get(), {0, 0}, {4, 4}, {2, 2}, {2, 2}),
            0);
  EXPECT_EQ(WindowPixel(0, 0), ImagePixel(2, 1));  // source rows count from the top
  EXPECT_EQ(WindowPixel(3, 3), ImagePixel(3, 0));
}

TEST_F(Display, FullScreenCentresTheImageOnBlack) {
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  nxrtest::FillPattern(image.get());
  ASSERT_EQ(NXR_DisplayImageToFullScreen(nullptr, image.get()), 0);
  plat::Dc* screen = plat::GetDc(nullptr);
  const int w = plat::GetDeviceCaps(screen, plat::kHorzRes);
  const int h = plat::GetDeviceCaps(screen, plat::kVertRes);
  // The smaller ratio keeps the whole image visible. A 1920 by 1080 screen gives 2.25, a picture
  // of 1440 by 1080 and black bars 240 wide.
  const float s = std::min(float(w) / 640.0f, float(h) / 480.0f);
  const int dw = static_cast<int>(std::min(float(w), 640 * s));
  const int dh = static_cast<int>(std::min(float(h), 480 * s));
  const int x0 = (w - dw) / 2, y0 = (h - dh) / 2;
  // A side bar exists only if the screen is wider than the scaled image.
  if (x0 > 0) {
    EXPECT_EQ(plat::GetPixel(screen, x0 - 1, y0 + dh / 2), 0u);
  }
  EXPECT_EQ(plat::GetPixel(screen, x0, y0), ImagePixel(0, 479));
  plat::ReleaseDc(nullptr, screen);
}

TEST_F(Display, NullImageAndUninitialisedLibrary) {
  EXPECT_EQ(NXR_DisplayImage(kWindow, nullptr, {0, 0}), 20);
  nxrtest::Image image = nxrtest::MakeImage(4, 4);
  ASSERT_EQ(NXR_Shutdown(), 0);
  EXPECT_EQ(NXR_DisplayImage(kWindow, image.get(), {0, 0}), 1);
  // Started again before the image goes out of scope.
  ASSERT_EQ(NXR_Initialize(), 0);
}

}  // namespace
