// The general median's row kernels for each instruction set against the
// portable ones, which the filter's reference tests check through the
// whole filter: the selection over rows of luminances with ties (equal
// luminances decided by place) for every chunk length's vector tail, and
// the gather and remap over random colours and window places of both
// window sizes, the last sample's spare byte ending the buffer so that a
// read past it would fault under the address sanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"

namespace {

using nxr::process::GatherRemap;
using nxr::process::kMedianChunk;
using nxr::process::SixthSelector;

float Luminance(std::mt19937& random) {
  const float r = static_cast<float>(random() % 256), g = static_cast<float>(random() % 256),
              b = static_cast<float>(random() % 256);
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

TEST(MedianSelect, EveryInstructionSetSelectsAsThePortableKernel) {
  struct Kernel {
    const char* name;
    SixthSelector select;
    bool runs;
  } const kernels[] = {{"AVX2", nxr::process::SelectSixthAvx2, nxr::CpuHasAvx2()},
                       {"AVX-512", nxr::process::SelectSixthAvx512, nxr::CpuHasAvx512F()}};
  std::mt19937 random(11);
  int checked = 0;
  for (const Kernel& k : kernels) {
    if (!k.runs) continue;
    for (int count = 1; count <= kMedianChunk; count += count < 40 ? 1 : 53) {
      // Few distinct values (ties in every window), or any; the rows hold
      // the chunk's columns and one either side, and end there.
      for (const int distinct : {3, 0}) {
        const int x0 = 1, width = count + 2;
        std::vector<float> rows[3];
        std::vector<float> values(3);
        for (float& v : values) v = Luminance(random);
        for (auto& row : rows) {
          row.resize(static_cast<std::size_t>(width));
          for (float& v : row) v = distinct ? values[random() % distinct] : Luminance(random);
        }
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(count)), got(expected.size());
        nxr::process::SelectSixthPortable(rows[0].data(), rows[1].data(), rows[2].data(), x0, count,
                                          expected.data());
        k.select(rows[0].data(), rows[1].data(), rows[2].data(), x0, count, got.data());
        ASSERT_EQ(got, expected) << k.name << " count " << count << " distinct " << distinct;
        ++checked;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "this processor has neither AVX2 nor AVX-512";
}

TEST(MedianSelect, EveryInstructionSetGathersAndRemapsAsThePortableKernel) {
  struct Kernel {
    const char* name;
    GatherRemap gather;
    bool runs;
  } const kernels[] = {{"AVX2", nxr::process::GatherRemapAvx2, nxr::CpuHasAvx2()},
                       {"AVX-512", nxr::process::GatherRemapAvx512, nxr::CpuHasAvx512Bw()}};
  std::mt19937 random(12);
  int checked = 0;
  for (const Kernel& k : kernels) {
    if (!k.runs) continue;
    for (const int side : {3, 5}) {
      for (int count = 1; count <= kMedianChunk; count += count < 40 ? 1 : 61) {
        // side rows of count + side - 1 pixels, no padding, and the spare
        // byte; the window of the first pixel starts the buffer.
        const int width = count + side - 1, stride = 3 * width;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * stride + 1);
        for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
        std::int32_t offset[25] = {};
        for (int i = 0; i < side * side; ++i) offset[i] = (i / side) * stride + 3 * (i % side);
        std::vector<std::uint8_t> place(static_cast<std::size_t>(count));
        for (auto& p : place) p = static_cast<std::uint8_t>(random() % (side * side));
        // Output with a byte either side that no kernel may touch.
        std::vector<std::uint8_t> expected(3 * static_cast<std::size_t>(count) + 2, 0x5a), got = expected;
        nxr::process::GatherRemapPortable(pixels.data(), place.data(), count, offset, expected.data() + 1);
        k.gather(pixels.data(), place.data(), count, offset, got.data() + 1);
        ASSERT_EQ(got, expected) << k.name << " side " << side << " count " << count;
        ++checked;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "this processor has neither AVX2 nor AVX-512 BW";
}

}  // namespace
