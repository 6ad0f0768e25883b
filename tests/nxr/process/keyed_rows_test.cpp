// The keyed copy and the weighted blend of rows for each instruction set
// against plain statements of them: every length's vector tail, key
// pixels next to pixels sharing one or two of its channels, the copy with
// its source the key row itself (superimposing), and no byte past the row
// touched.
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
std::vector<std::uint8_t> KeyedPixels(int n, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(3 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::uint8_t* p = &bytes[3 * static_cast<std::size_t>(i)];
    const std::uint8_t r = random() & 0xFF, g = random() & 0xFF, b = random() & 0xFF;
    const std::uint8_t choices[6][3] = {{255, 0, 255}, {255, 0, 255}, {255, 1, 255}, {254, 0, 255}, {255, 0, b}, {b, g, r}};
    const auto& c = choices[random() % 6];
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  }
  return bytes;
}

struct Kernels {
  const char* name;
  CopyUnkeyed copy;
  BlendBytes blend;
  bool offered;
};

const Kernels kKernels[] = {{"portable", CopyUnkeyedPortable, BlendBytesPortable, true},
                            {"AVX2", CopyUnkeyedAvx2, BlendBytesAvx2, nxr::CpuHasAvx2()}};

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

TEST(KeyedRows, EveryInstructionSetBlendsAsTheFloatFormula) {
  std::mt19937 random(6);
  for (const float weight : {0.0f, 0.25f, 0.4f, 0.5f, 0.77f, 1.0f}) {
    const float keep = weight, put = 1.0f - weight;
    for (int bytes = 0; bytes <= 70; ++bytes) {
      std::vector<std::uint8_t> overlay(bytes), target(bytes);
      for (int i = 0; i < bytes; ++i) {
        // The ends of the range, where a truncation could wrap.
        overlay[i] = i % 7 == 0 ? 255 : random() & 0xFF;
        target[i] = i % 5 == 0 ? 255 : i % 11 == 0 ? 0 : random() & 0xFF;
      }
      std::vector<std::uint8_t> want(bytes);
      for (int i = 0; i < bytes; ++i) {
        const float o = overlay[i] * put;
        const float t = target[i] * keep;
        want[i] = static_cast<std::uint8_t>(o + t);
      }
      for (const Kernels& k : kKernels) {
        if (!k.offered) continue;
        std::vector<std::uint8_t> out(bytes + 1, kGuard);
        k.blend(overlay.data(), target.data(), bytes, put, keep, out.data());
        EXPECT_EQ(out.back(), kGuard) << k.name << " bytes " << bytes;
        out.pop_back();
        EXPECT_EQ(out, want) << k.name << " weight " << weight << " bytes " << bytes;
      }
    }
  }
}

}  // namespace
