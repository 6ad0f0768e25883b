// Blits checked against a plain per-pixel model of what a colour-on-colour
// copy does: every destination pixel inside the destination rectangle takes
// the source cell nearest to its centre, and is left alone when that cell
// lies off the source. The cases cover the row paths (24 and 32 bits either
// way, rows long enough for the wide kernels plus a tail), clipping on both
// surfaces, mirroring, copies within one surface, and windows, whose locks
// a thread never holds two of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas.h"

using namespace gdi_test;

namespace {

// A copy of a surface's pixels, read through GetPixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<plat::Color> pixels;
  plat::Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture Snap(plat::Dc* dc, int width, int height) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(plat::GetPixel(dc, x, y));
  return p;
}

// Every pixel different, so a pixel taken from the wrong cell shows.
plat::Color Pattern(int x, int y) { return plat::Rgb((x * 7 + y) & 255, (y * 13 + x * 3) & 255, (x ^ (y << 2)) & 255); }

void Paint(plat::Dc* dc, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) plat::SetPixel(dc, x, y, Pattern(x, y));
}

struct Rect {
  int x, y, w, h;  // signed extents, as the blit takes them
};

// One axis of the model: the source cell behind destination cell p, or
// false when p lies outside the destination extent.
bool ModelCell(int p, int d, int dLen, int s, int sLen, int* cell) {
  const int d0 = dLen < 0 ? d + dLen : d, m = std::abs(dLen);
  const int s0 = sLen < 0 ? s + sLen : s, n = std::abs(sLen);
  if (p < d0 || p >= d0 + m) return false;
  std::int64_t c = (2 * std::int64_t{p - d0} + 1) * n / (2 * std::int64_t{m});
  if ((dLen < 0) != (sLen < 0)) c = n - 1 - c;
  *cell = static_cast<int>(s0 + c);
  return true;
}

Picture Model(const Picture& before, const Picture& source, Rect to, Rect from) {
  Picture out = before;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sx, sy;
      if (!ModelCell(x, to.x, to.w, from.x, from.w, &sx) || !ModelCell(y, to.y, to.h, from.y, from.h, &sy)) continue;
      if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = source.At(sx, sy);
    }
  return out;
}

// The first differing pixel, or empty.
std::string FirstDifference(const Picture& got, const Picture& want) {
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (got.At(x, y) != want.At(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(got.At(x, y)) +
               ", want " + std::to_string(want.At(x, y));
  return {};
}

bool Stretch(plat::Dc* to, Rect d, plat::Dc* from, Rect s) {
  plat::SetStretchBltMode(to, plat::kColorOnColor);
  return plat::StretchBlt(to, d.x, d.y, d.w, d.h, from, s.x, s.y, s.w, s.h, plat::kSrcCopy);
}

struct Format {
  int bits;
  bool topDown;
};

}  // namespace

TEST(GdiBlitPaths, CopiesBetweenBitmapsMatchTheModel) {
  struct Case {
    const char* name;
    Format src, dst;
    int sw, sh, dw, dh;
    Rect to, from;
  };
  const Format b24{24, false}, t24{24, true}, b32{32, false}, t32{32, true};
  const Case cases[] = {
      {"24 to 24 one to one", b24, b24, 41, 23, 50, 30, {3, 2, 41, 23}, {0, 0, 41, 23}},
      {"24 to 32, wide rows with a tail", b24, t32, 41, 23, 50, 30, {3, 2, 41, 23}, {0, 0, 41, 23}},
      {"32 to 24", t32, b24, 41, 23, 50, 30, {1, 4, 41, 23}, {0, 0, 41, 23}},
      {"32 to 32", b32, b32, 41, 23, 50, 30, {0, 0, 41, 23}, {0, 0, 41, 23}},
      // Rows of 32 pixels have no padding: the last one in memory ends the bitmap.
      {"unpadded 24-bit rows to 32 bits", b24, t32, 32, 5, 40, 8, {0, 0, 32, 5}, {0, 0, 32, 5}},
      {"clipped on every side of both", t24, b32, 41, 23, 30, 20, {-5, -3, 60, 40}, {-2, -1, 60, 40}},
      {"source rectangle partly past the source", b24, b24, 41, 23, 50, 30, {0, 0, 20, 10}, {30, 18, 20, 10}},
      {"halved", b24, t32, 41, 23, 50, 30, {0, 0, 20, 11}, {0, 0, 41, 23}},
      {"doubled and clipped", b24, b32, 41, 23, 50, 30, {1, 1, 82, 46}, {0, 0, 41, 23}},
      {"doubled from the last column of unpadded rows", b24, t32, 32, 5, 70, 12, {0, 0, 64, 10}, {0, 0, 32, 5}},
      {"mirrored both ways", t24, t24, 41, 23, 50, 30, {45, 25, -41, -23}, {0, 0, 41, 23}},
      {"mirrored by a negative source width", b24, b32, 41, 23, 50, 30, {2, 2, 30, 20}, {40, 0, -39, 20}},
      {"stretch with cells off the source", b24, t32, 41, 23, 50, 30, {0, 0, 30, 30}, {-5, -5, 20, 20}},
      {"nothing on the destination", b24, b24, 41, 23, 50, 30, {60, 0, 10, 10}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas src(c.sw, c.sh, c.src.bits, c.src.topDown), dst(c.dw, c.dh, c.dst.bits, c.dst.topDown);
    Paint(src.dc(), c.sw, c.sh);
    const Picture source = Snap(src.dc(), c.sw, c.sh), before = Snap(dst.dc(), c.dw, c.dh);
    ASSERT_TRUE(Stretch(dst.dc(), c.to, src.dc(), c.from));
    EXPECT_EQ(FirstDifference(Snap(dst.dc(), c.dw, c.dh), Model(before, source, c.to, c.from)), "");
  }
}

TEST(GdiBlitPaths, CopiesWithinOneBitmapMoveTheOriginalPixels) {
  struct Case {
    const char* name;
    Format format;
    Rect to, from;
  };
  const Case cases[] = {
      {"down and right", {24, false}, {3, 2, 30, 15}, {0, 0, 30, 15}},
      {"up and left", {24, false}, {0, 0, 30, 15}, {3, 2, 30, 15}},
      {"down, top-down rows", {32, true}, {0, 4, 41, 15}, {0, 0, 41, 15}},
      {"enlarged over itself", {24, true}, {0, 0, 41, 23}, {5, 5, 20, 11}},
      {"halved over itself", {32, false}, {10, 5, 20, 11}, {0, 0, 41, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(41, 23, c.format.bits, c.format.topDown);
    Paint(canvas.dc(), 41, 23);
    const Picture before = Snap(canvas.dc(), 41, 23);
    ASSERT_TRUE(Stretch(canvas.dc(), c.to, canvas.dc(), c.from));
    EXPECT_EQ(FirstDifference(Snap(canvas.dc(), 41, 23), Model(before, before, c.to, c.from)), "");
  }
  // The caller's bits are the destination's own pixels.
  Canvas canvas(41, 23);
  Paint(canvas.dc(), 41, 23);
  const Picture before = Snap(canvas.dc(), 41, 23);
  plat::BitmapInfoHeader h;
  h.width = 41;
  h.height = 23;
  plat::SetStretchBltMode(canvas.dc(), plat::kColorOnColor);
  EXPECT_EQ(plat::StretchDiBits(canvas.dc(), 4, 3, 41, 23, 0, 0, 41, 23, canvas.bits(), h, plat::kSrcCopy), 23);
  EXPECT_EQ(FirstDifference(Snap(canvas.dc(), 41, 23), Model(before, before, {4, 3, 41, 23}, {0, 0, 41, 23})), "");
}

namespace {

// Two stand-in windows whose back buffers refuse a second lock: a lock
// taken while the same thread holds another is counted and refused, so a
// blit that would hold two (and could deadlock against a blit the other
// way) fails the test instead of hanging it.
struct FakeWindow {
  int width, height;
  std::vector<std::uint32_t> pixels;
  bool held = false;
};
FakeWindow g_a{40, 20, std::vector<std::uint32_t>(40 * 20, 0)};
FakeWindow g_b{40, 20, std::vector<std::uint32_t>(40 * 20, 0)};
// Large enough for a frame-sized copy (over a megabyte of pixels).
FakeWindow g_c{700, 420, std::vector<std::uint32_t>(700 * 420, 0)};
plat::Window* const kA = reinterpret_cast<plat::Window*>(0xA000);
plat::Window* const kB = reinterpret_cast<plat::Window*>(0xB000);
plat::Window* const kC = reinterpret_cast<plat::Window*>(0xC000);
thread_local int t_held = 0;
int g_secondLocks = 0;

FakeWindow* Of(plat::Window* w) { return w == kA ? &g_a : w == kB ? &g_b : w == kC ? &g_c : nullptr; }

bool LockFake(plat::Window* w, void** bits, int* width, int* height, int* stride) {
  FakeWindow* f = Of(w);
  if (!f) return false;
  if (t_held > 0 || f->held) {
    ++g_secondLocks;
    return false;
  }
  ++t_held;
  f->held = true;
  *bits = f->pixels.data();
  *width = f->width;
  *height = f->height;
  *stride = f->width * 4;
  return true;
}
void UnlockFake(plat::Window* w, bool) {
  Of(w)->held = false;
  --t_held;
}

class WindowBlits : public ::testing::Test {
 protected:
  void SetUp() override {
    static const plat::WindowSurfaceProvider provider{LockFake, UnlockFake};
    plat::SetWindowSurfaceProvider(&provider);
    g_secondLocks = 0;
    a_ = plat::GetDc(kA);
    b_ = plat::GetDc(kB);
    ASSERT_TRUE(a_ && b_);
    Paint(a_, 40, 20);
    Paint(b_, 40, 20);
  }
  void TearDown() override {
    plat::ReleaseDc(kA, a_);
    plat::ReleaseDc(kB, b_);
    plat::SetWindowSurfaceProvider(nullptr);
    EXPECT_EQ(g_secondLocks, 0) << "a second surface lock was asked for";
  }
  plat::Dc* a_ = nullptr;
  plat::Dc* b_ = nullptr;
};

}  // namespace

TEST_F(WindowBlits, EveryPathMatchesTheModelUnderOneLockAtATime) {
  struct Case {
    const char* name;
    int from;  // 0: a 24-bit bitmap, 1: window A, 2: window A through a second context
    int to;    // 0: a 24-bit bitmap, 1: window A, 2: window B
    Rect d, s;
  };
  const Case cases[] = {
      {"bitmap to window", 0, 1, {2, 1, 37, 17}, {0, 0, 37, 17}},
      {"bitmap to window, halved", 0, 1, {0, 0, 18, 9}, {0, 0, 37, 17}},
      {"window to bitmap", 1, 0, {0, 0, 40, 20}, {3, 2, 40, 20}},
      {"window to another window", 1, 2, {-3, 4, 40, 20}, {0, 0, 40, 20}},
      {"window to another window, enlarged", 1, 2, {0, 0, 40, 20}, {10, 5, 20, 10}},
      {"window over itself", 1, 1, {4, 3, 36, 17}, {0, 0, 36, 17}},
      {"window over itself through two contexts", 2, 1, {0, 0, 36, 17}, {4, 3, 36, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paint(a_, 40, 20);
    Canvas bitmap(40, 20);
    Paint(bitmap.dc(), 40, 20);
    plat::Dc* second = plat::GetDc(kA);
    plat::Dc* const sources[] = {bitmap.dc(), a_, second};
    plat::Dc* const targets[] = {bitmap.dc(), a_, b_};
    const Picture source = Snap(sources[c.from], 40, 20), before = Snap(targets[c.to], 40, 20);
    EXPECT_TRUE(Stretch(targets[c.to], c.d, sources[c.from], c.s));
    EXPECT_EQ(FirstDifference(Snap(targets[c.to], 40, 20), Model(before, source, c.d, c.s)), "");
    plat::ReleaseDc(kA, second);
  }
  // Window pixels are opaque whichever kernel wrote them.
  for (std::uint32_t p : g_a.pixels) ASSERT_EQ(p >> 24, 0xFFu);
  for (std::uint32_t p : g_b.pixels) ASSERT_EQ(p >> 24, 0xFFu);
}

TEST_F(WindowBlits, FrameSizedCopiesIntoAWindowLandWholeAtAnyAlignment) {
  constexpr int kW = 690, kH = 410;
  Canvas frame(kW, kH);
  // Painted through its bits: a 24-bit bottom-up row per picture row.
  const int stride = plat::BitmapStride(kW, 24);
  auto* bits = static_cast<std::uint8_t*>(frame.bits());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = bits + static_cast<std::ptrdiff_t>(kH - 1 - y) * stride + 3 * x;
      const plat::Color c = Pattern(x, y);
      p[0] = static_cast<std::uint8_t>(plat::BlueOf(c));
      p[1] = static_cast<std::uint8_t>(plat::GreenOf(c));
      p[2] = static_cast<std::uint8_t>(plat::RedOf(c));
    }
  plat::Dc* c = plat::GetDc(kC);
  ASSERT_NE(c, nullptr);
  for (int x0 = 0; x0 < 4; ++x0) {  // every start within a 16-byte line
    SCOPED_TRACE(x0);
    std::fill(g_c.pixels.begin(), g_c.pixels.end(), 0u);
    ASSERT_TRUE(plat::BitBlt(c, x0, 3, kW, kH, frame.dc(), 0, 0, plat::kSrcCopy));
    int wrong = 0;
    for (int y = 0; y < g_c.height; ++y)
      for (int x = 0; x < g_c.width; ++x) {
        const bool inside = x >= x0 && x < x0 + kW && y >= 3 && y < 3 + kH;
        const plat::Color want = inside ? Pattern(x - x0, y - 3) : 0;
        const std::uint32_t got = g_c.pixels[static_cast<std::size_t>(y) * g_c.width + x];
        const std::uint32_t expected =
            inside ? 0xFF000000u | plat::RedOf(want) << 16 | plat::GreenOf(want) << 8 | plat::BlueOf(want) : 0u;
        wrong += got != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  plat::ReleaseDc(kC, c);
}
