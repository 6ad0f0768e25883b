// The medians' row kernels for each instruction set against the portable
// ones, which the filters' reference tests check through the whole filter:
// the selection over rows of luminances with ties (equal luminances decided
// by place) for every chunk length's vector tail, the fast filter's
// selection over rows of keys against it, and
// the packing of rows of random colours of every length's vector tail, and
// the copy of the chosen words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"

namespace {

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

// The fast filter's selection from rows of keys made once per row, every
// instruction set against the selection from the luminances themselves;
// rows of luminances that round one unit in the last place apart, equal
// ones (decided by place) and zero (black) among them.
TEST(MedianSelect, EveryInstructionSetSelectsFromKeysAsFromLuminances) {
  using nxr::process::KeyedSixthSelector;
  const struct {
    const char* name;
    KeyedSixthSelector select;
    bool runs;
  } kernels[] = {{"portable", nxr::process::SelectSixthOfKeysPortable, true},
                 {"AVX2", nxr::process::SelectSixthOfKeysAvx2, nxr::CpuHasAvx2()},
                 {"AVX-512", nxr::process::SelectSixthOfKeysAvx512, nxr::CpuHasAvx512F()}};
  for (const auto& kernel : kernels) {
    if (!kernel.runs) {
      std::cout << "[ SKIPPED  ] " << kernel.name << ": this processor cannot run it\n";
      continue;
    }
    std::mt19937 random(14);
    for (int count = 1; count <= kMedianChunk; count += count < 40 ? 1 : 53)
      for (const int distinct : {3, 0}) {
        const int x0 = 1, width = count + 2;
        std::vector<float> values = {0.0f, 100.0f, std::nextafter(100.0f, 200.0f)};
        std::vector<float> rows[3];
        std::vector<std::int32_t> keys[3];
        for (int r = 0; r < 3; ++r) {
          rows[r].resize(static_cast<std::size_t>(width));
          for (float& v : rows[r]) v = distinct ? values[random() % distinct] : Luminance(random);
          keys[r].resize(rows[r].size());
          nxr::process::LuminanceKeys(rows[r].data(), width, keys[r].data());
        }
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(count)), got(expected.size());
        nxr::process::SelectSixthPortable(rows[0].data(), rows[1].data(), rows[2].data(), x0, count,
                                          expected.data());
        kernel.select(keys[0].data(), keys[1].data(), keys[2].data(), x0, count, got.data());
        ASSERT_EQ(got, expected) << kernel.name << " count " << count << " distinct " << distinct;
      }
  }
}

TEST(MedianSelect, EveryInstructionSetPacksRowsAsThePortableKernel) {
  using nxr::process::RowPack;
  const struct {
    const char* name;
    RowPack pack;
    bool runs;
  } kernels[] = {{"AVX2", nxr::process::PackRowAvx2, nxr::CpuHasAvx2()},
                 {"AVX-512", nxr::process::PackRowAvx512, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Bw()}};
  for (const auto& kernel : kernels) {
    if (!kernel.runs) {
      std::cout << "[ SKIPPED  ] " << kernel.name << ": this processor cannot run it\n";
      continue;
    }
    std::mt19937 random(12);
    for (int count = 1; count <= 3000; count += count < 40 ? 1 : 331) {
      // The row ends with its last pixel, so that a read past it faults under
      // the address sanitizer; a word and a luminance after the outputs that
      // no kernel may touch.
      std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(count));
      for (auto& b : row) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint32_t> expectedWords(static_cast<std::size_t>(count) + 1, 0x5a5a5a5a), words = expectedWords;
      std::vector<float> expectedLuminance(static_cast<std::size_t>(count) + 1, -1.0f), luminance = expectedLuminance;
      nxr::process::PackRowPortable(row.data(), count, expectedWords.data(), expectedLuminance.data());
      kernel.pack(row.data(), count, words.data(), luminance.data());
      ASSERT_EQ(words, expectedWords) << kernel.name << ", count " << count;
      ASSERT_EQ(luminance, expectedLuminance) << kernel.name << ", count " << count;
    }
  }
}

// Rows of a 3 x 3 and a 5 x 5 window's words, places chosen at random, for
// every chunk length's vector tail; the chunk sits at the rows' right end,
// so that a read past the windows faults under the address sanitizer, and
// the byte after the chunk is one no kernel may touch.
TEST(MedianSelect, EveryInstructionSetCopiesChosenWordsAsThePortableKernel) {
  using nxr::process::WordCopy;
  const struct {
    const char* name;
    WordCopy copy;
    bool runs;
  } kernels[] = {{"AVX2", nxr::process::CopyWordsAvx2, nxr::CpuHasAvx2()},
                 {"AVX-512", nxr::process::CopyWordsAvx512, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Bw()}};
  for (const auto& kernel : kernels) {
    if (!kernel.runs) {
      std::cout << "[ SKIPPED  ] " << kernel.name << ": this processor cannot run it\n";
      continue;
    }
    std::mt19937 random(13);
    for (const int side : {3, 5})
      for (int count = 1; count <= kMedianChunk; count += count < 40 ? 1 : 97) {
        const int width = count + side - 1;
        std::vector<std::uint32_t> words(static_cast<std::size_t>(side) * width);
        for (auto& w : words) w = random() & 0xffffff;
        std::vector<std::int32_t> offset(static_cast<std::size_t>(side) * side);
        for (int i = 0; i < side * side; ++i) offset[i] = i / side * width + i % side;
        std::vector<std::uint8_t> place(static_cast<std::size_t>(count));
        for (auto& p : place) p = static_cast<std::uint8_t>(random() % (side * side));
        std::vector<std::uint8_t> expected(3 * static_cast<std::size_t>(count) + 1, 0xa5), out = expected;
        nxr::process::CopyWordsPortable(words.data(), place.data(), count, offset.data(), side * side,
                                        expected.data());
        kernel.copy(words.data(), place.data(), count, offset.data(), side * side, out.data());
        ASSERT_EQ(out, expected) << kernel.name << ", side " << side << ", count " << count;
      }
  }
}

}  // namespace
