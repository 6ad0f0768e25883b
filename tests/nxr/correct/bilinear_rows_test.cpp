// The AVX2 position rows of the bilinear correction against the plain
// formula, bit for bit: random positions anywhere inside, on the first
// pixel and just short of the last column and row, outside ones among
// them; colour and grey; every row length up to a few groups, so that each
// way a row ends is taken. Source and output are allocated to the byte, so
// that a read or write past either is caught by the address sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/correct/bilinear_rows.h"

namespace {

using nxr::correct::BilinearPosition;

struct Source {
  int w, h, stride;
  std::vector<std::uint8_t> bytes;  // h rows of stride bytes and the 8 the kernel may read after them
};

Source RandomSource(int w, int h, std::mt19937& random) {
  const int stride = (3 * w + 3) / 4 * 4;
  Source s{w, h, stride, std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * h + 8)};
  for (auto& b : s.bytes) b = static_cast<std::uint8_t>(random());
  return s;
}

// The pixel of one position as the correction defines it.
void Expected(const Source& s, BilinearPosition p, const std::uint8_t* fill, bool grey,
              std::uint8_t* out) {
  const float endX = static_cast<float>(s.w - 1), endY = static_cast<float>(s.h - 1);
  if (!(p.sx >= 0.0f && p.sx < endX && p.sy >= 0.0f && p.sy < endY)) {
    for (int c = 0; c < 3; ++c) out[c] = fill[c];
    return;
  }
  const float x0 = std::floor(p.sx), y0 = std::floor(p.sy);
  const float fx = p.sx - x0, fy = p.sy - y0, fxy = fx * fy;
  const std::uint8_t* a = &s.bytes[static_cast<std::size_t>(y0) * s.stride + 3 * static_cast<int>(x0)];
  for (int c = 0; c < 3; ++c) {
    const int k = grey ? 0 : c;
    const float A = a[k], B = a[k + 3], C = a[k + s.stride], D = a[k + s.stride + 3];
    const float v = A + (B - A) * fx + (C - A) * fy + (D + A - B - C) * fxy;
    out[c] = static_cast<std::uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
  }
}

// Positions of every kind a table holds: anywhere inside, on whole
// pixels, the first pixel, just short of the last column or row (whose
// corners are the last ones), and outside.
std::vector<BilinearPosition> RandomPositions(const Source& s, int count, std::mt19937& random) {
  const float endX = static_cast<float>(s.w - 1), endY = static_cast<float>(s.h - 1);
  std::uniform_real_distribution<float> anyX(0.0f, endX), anyY(0.0f, endY);
  // The distribution may give its upper end.
  auto x = [&](std::mt19937& r) { return std::min(anyX(r), std::nextafter(endX, 0.0f)); };
  auto y = [&](std::mt19937& r) { return std::min(anyY(r), std::nextafter(endY, 0.0f)); };
  std::vector<BilinearPosition> positions(count);
  for (auto& p : positions) {
    switch (random() % 6) {
      case 0:
        p = {-1.0f, -1.0f};
        break;
      case 1:
        p = {std::floor(x(random)), std::floor(y(random))};
        break;
      case 2:
        p = {std::nextafter(endX, 0.0f), y(random)};
        break;
      case 3:
        p = random() % 2 ? BilinearPosition{x(random), std::nextafter(endY, 0.0f)}
                         : BilinearPosition{0.0f, 0.0f};
        break;
      default:
        p = {x(random), y(random)};
    }
  }
  return positions;
}

TEST(BilinearRowsAvx2, MatchesThePlainFormula) {
  if (!nxr::CpuHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
  std::mt19937 random(7);
  const std::uint8_t fill[3] = {3, 102, 201};
  const std::uint32_t fillWord = fill[0] | fill[1] << 8 | fill[2] << 16;
  // Widths with every row padding; rows of 1 to 41 pixels end in each way.
  for (const int w : {4, 5, 6, 7, 61})
    for (const bool grey : {false, true})
      for (int count = 1; count <= 41; ++count) {
        const Source source = RandomSource(w, 5, random);
        const std::vector<BilinearPosition> positions = RandomPositions(source, count, random);
        std::vector<std::uint32_t> scratch(count);
        std::vector<std::uint8_t> out(3 * static_cast<std::size_t>(count));
        nxr::correct::PositionRowAvx2(source.bytes.data(), source.stride, positions.data(), count,
                                      fillWord, grey, scratch.data(), out.data());
        std::vector<std::uint8_t> expected(out.size());
        for (int i = 0; i < count; ++i) Expected(source, positions[i], fill, grey, &expected[3 * i]);
        ASSERT_EQ(out, expected) << "width " << w << ", " << count << " pixels, grey " << grey;
      }
}

}  // namespace
