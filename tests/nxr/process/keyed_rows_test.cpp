// The keyed copy and the keyed blend of rows for each instruction set
// against plain statements of them: every length's vector tail, key
// pixels next to pixels sharing one or two of its channels, steps of key
// pixels only and of none, the copy with its source the key row itself
// (superimposing), and no byte past the row touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/keyed_rows.h"

namespace {

using namespace nxr::process;

constexpr RgbColor kMagenta{255, 0, 255};
constexpr std::uint8_t kGuard = 0xA5;

// Pixels stored blue, green, red: a third the key, others sharing some of
// its channels, the rest random.
// Runs of eight key pixels and of eight others come at pixels 8 .. 15 and
// 16 .. 23 (whole vector steps).
std::vector<std::uint8_t> KeyedPixels(int n, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::uint8_t* p = &bytes[3 * static_cast<std::size_t>(i)];
    const std::uint8_t r = random() & 0xFF, g = random() & 0xFF, b = random() & 0xFF;
    const std::uint8_t choices[6][3] = {{255, 0, 255}, {255, 0, 255}, {255, 1, 255}, {254, 0, 255}, {255, 0, b}, {b, g, r}};
    const int pick = i >= 8 && i < 16 ? 0 : i >= 16 && i < 24 ? 3 : static_cast<int>(random() % 6);
    const auto& c = choices[pick];
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  }
  return bytes;
}

struct Kernels {
  const char* name;
  CopyUnkeyed copy;
  BlendUnkeyed blend;
  bool offered;
};

const Kernels kKernels[] = {{"portable", CopyUnkeyedPortable, BlendUnkeyedPortable, true},
                            {"AVX2", CopyUnkeyedAvx2, BlendUnkeyedAvx2, nxr::CpuHasAvx2()}};

TEST(KeyedRows, EveryInstructionSetCopiesTheUnkeyedPixels) {
  std::mt19937 random(5);
  for (int n = 0; n <= 70; ++n) {
    const std::vector<std::uint8_t> keyed = KeyedPixels(n, random), source = KeyedPixels(n, random),
                                    target = KeyedPixels(n, random);
    std::vector<std::uint8_t> want = target, wantSelf = target;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* k = &keyed[3 * i];
      if (k[0] == kMagenta.B && k[1] == kMagenta.G && k[2] == kMagenta.R) continue;
      for (int c = 0; c < 3; ++c) want[3 * i + c] = source[3 * i + c], wantSelf[3 * i + c] = k[c];
    }
    for (const Kernels& k : kKernels) {
      if (!k.offered) continue;
      const std::string where = std::string(k.name) + " n " + std::to_string(n);
      std::vector<std::uint8_t> out = target;
      out.push_back(kGuard);
      k.copy(out.data(), source.data(), keyed.data(), n, kMagenta);
      EXPECT_EQ(out.back(), kGuard) << where;
      out.pop_back();
      EXPECT_EQ(out, want) << where;
      out = target;
      k.copy(out.data(), keyed.data(), keyed.data(), n, kMagenta);
      EXPECT_EQ(out, wantSelf) << where << " from the key row";
    }
  }
}

TEST(KeyedRows, EveryInstructionSetBlendsTheUnkeyedPixelsAsTheFloatFormula) {
  std::mt19937 random(6);
  for (const float weight : {0.0f, 0.25f, 0.4f, 0.5f, 0.77f, 1.0f}) {
    const float keep = weight, put = 1.0f - weight;
    for (int n = 0; n <= 40; ++n) {
      const std::vector<std::uint8_t> overlay = KeyedPixels(n, random);
      std::vector<std::uint8_t> target(3 * static_cast<std::size_t>(n));
      // The ends of the range, where a truncation could wrap.
      for (std::size_t i = 0; i < target.size(); ++i) target[i] = i % 5 == 0 ? 255 : i % 11 == 0 ? 0 : random() & 0xFF;
      std::vector<std::uint8_t> want = target;
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* o = &overlay[3 * i];
        if (o[0] == kMagenta.B && o[1] == kMagenta.G && o[2] == kMagenta.R) continue;
        for (int c = 0; c < 3; ++c) {
          const float put_ = o[c] * put;
          const float keep_ = target[3 * i + c] * keep;
          want[3 * i + c] = static_cast<std::uint8_t>(put_ + keep_);
        }
      }
      for (const Kernels& k : kKernels) {
        if (!k.offered) continue;
        std::vector<std::uint8_t> out = target;
        out.push_back(kGuard);
        k.blend(out.data(), overlay.data(), n, kMagenta, put, keep);
        EXPECT_EQ(out.back(), kGuard) << k.name << " n " << n;
        out.pop_back();
        EXPECT_EQ(out, want) << k.name << " weight " << weight << " n " << n;
      }
    }
  }
}

}  // namespace
