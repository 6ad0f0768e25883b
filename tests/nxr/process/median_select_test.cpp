// The medians' row kernels for each instruction set: the portable
// selection over rows of keys with ties (equal keys decided by place) for
// every chunk length, against a plain sort (the vector selections run
// inside the kernels that select and copy in one, which the filters'
// reference tests run through every instruction set), from the general filter's
// packed keys and from the fast filter's keys of luminances; the packing
// of rows of random colours of every length's vector tail against the
// plain formula; and the copy of the chosen words against the portable
// kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <utility>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"

namespace {

using nxr::process::KeyedSixthSelector;
using nxr::process::kMedianChunk;

float Luminance(std::mt19937& random) {
  const float r = static_cast<float>(random() % 256), g = static_cast<float>(random() % 256),
              b = static_cast<float>(random() % 256);
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

struct Selector {
  const char* name;
  KeyedSixthSelector select;
  bool runs;
};
const Selector kSelectors[] = {{"portable", nxr::process::SelectSixthOfKeysPortable, true}};

// The window place (row by row from the lower row) of the sixth-smallest
// value of each 3 x 3 window of the chunk x0 .. x0 + count - 1, equal
// values ordered by place.
template <class T>
std::vector<std::uint8_t> SortedSixth(const std::vector<T> (&rows)[3], int x0, int count) {
  std::vector<std::uint8_t> out;
  for (int x = x0; x < x0 + count; ++x) {
    std::array<std::pair<T, int>, 9> window;
    for (int p = 0; p < 9; ++p) window[p] = {rows[p / 3][static_cast<std::size_t>(x - 1 + p % 3)], p};
    std::sort(window.begin(), window.end());
    out.push_back(static_cast<std::uint8_t>(window[5].second));
  }
  return out;
}

// The general filter's keys (packed from colours of few values, so that
// every window holds ties, or from any colours) through every kernel.
TEST(MedianSelect, EveryInstructionSetSelectsAsAPlainSort) {
  std::mt19937 random(11);
  for (const Selector& k : kSelectors) {
    if (!k.runs) {
      std::cout << "[ SKIPPED  ] " << k.name << ": this processor cannot run it\n";
      continue;
    }
    for (int count = 1; count <= kMedianChunk; count += count < 40 ? 1 : 53) {
      // The rows hold the chunk's columns and one either side, and end there.
      for (const int distinct : {3, 0}) {
        const int x0 = 1, width = count + 2;
        std::uint8_t palette[3][3];
        for (auto& colour : palette)
          for (auto& c : colour) c = static_cast<std::uint8_t>(random());
        std::vector<std::int32_t> keys[3];
        for (auto& row : keys) {
          std::vector<std::uint8_t> bgr;
          for (int x = 0; x < width; ++x) {
            const std::uint8_t* colour = palette[distinct ? random() % distinct : 0];
            for (int c = 0; c < 3; ++c) bgr.push_back(distinct ? colour[c] : static_cast<std::uint8_t>(random()));
          }
          row.resize(static_cast<std::size_t>(width));
          std::vector<std::uint32_t> words(row.size());
          nxr::process::PackRowPortable(bgr.data(), width, words.data(), row.data());
        }
        std::vector<std::uint8_t> got(static_cast<std::size_t>(count));
        k.select(keys[0].data(), keys[1].data(), keys[2].data(), x0, count, got.data());
        ASSERT_EQ(got, SortedSixth(keys, x0, count)) << k.name << " count " << count << " distinct " << distinct;
      }
    }
  }
}

// The fast filter's keys of luminances, through every kernel, against the
// luminances sorted themselves: rows of luminances that round one unit in
// the last place apart, equal ones (decided by place) and zero (black)
// among them.
TEST(MedianSelect, EveryInstructionSetSelectsFromKeysAsFromLuminances) {
  for (const Selector& kernel : kSelectors) {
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
        std::vector<std::uint8_t> got(static_cast<std::size_t>(count));
        kernel.select(keys[0].data(), keys[1].data(), keys[2].data(), x0, count, got.data());
        ASSERT_EQ(got, SortedSixth(rows, x0, count)) << kernel.name << " count " << count << " distinct " << distinct;
      }
  }
}

TEST(MedianSelect, EveryInstructionSetPacksRowsAsThePlainFormula) {
  using nxr::process::RowPack;
  const struct {
    const char* name;
    RowPack pack;
    bool runs;
  } kernels[] = {{"portable", nxr::process::PackRowPortable, true},
                 {"AVX2", nxr::process::PackRowAvx2, nxr::CpuHasAvx2()},
                 {"AVX-512", nxr::process::PackRowAvx512, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Bw()},
                 {"AVX-512 with VBMI", nxr::process::PackRowAvx512Vbmi, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Vbmi()}};
  for (const auto& kernel : kernels) {
    if (!kernel.runs) {
      std::cout << "[ SKIPPED  ] " << kernel.name << ": this processor cannot run it\n";
      continue;
    }
    std::mt19937 random(12);
    for (int count = 1; count <= 3000; count += count < 40 ? 1 : 331) {
      // The row ends with its last pixel, so that a read past it faults under
      // the address sanitizer; a word and a key after the outputs that no
      // kernel may touch.
      std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(count));
      for (auto& b : row) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint32_t> expectedWords(static_cast<std::size_t>(count) + 1, 0x5a5a5a5a), words = expectedWords;
      std::vector<std::int32_t> expectedKeys(static_cast<std::size_t>(count) + 1, -1), keys = expectedKeys;
      for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
        const std::uint8_t* p = &row[3 * j];  // blue, green, red
        expectedWords[j] = p[0] | p[1] << 8 | p[2] << 16;
        expectedKeys[j] = (299 * p[2] + 587 * p[1] + 114 * p[0]) * 16;
      }
      kernel.pack(row.data(), count, words.data(), keys.data());
      ASSERT_EQ(words, expectedWords) << kernel.name << ", count " << count;
      ASSERT_EQ(keys, expectedKeys) << kernel.name << ", count " << count;
    }
  }
}

// The 3 x 3 window's selection and copy in one against the portable
// selection followed by the portable copy, on rows of keys with ties (few
// values) or without, for every row length's vector tail and rows longer
// than a chunk; the rows end with the windows' last column, so that a read
// past them faults under the address sanitizer, and the byte after the
// pixels is one no kernel may touch.
TEST(MedianSelect, SelectionAndCopyInOneAsTheTwoApart) {
  const struct {
    const char* name;
    nxr::process::NinthWordChooser choose;
    bool runs;
  } choosers[] = {{"AVX2", nxr::process::ChooseNinthWordsAvx2, nxr::CpuHasAvx2()},
                  {"AVX-512", nxr::process::ChooseNinthWordsAvx512, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Bw()}};
  std::mt19937 random(15);
  for (int count = 1; count <= 2100; count += count < 40 ? 1 : 97)
    for (const int distinct : {3, 0}) {
      const int width = count + 2;
      std::vector<std::int32_t> keys[3];
      for (auto& row : keys)
        for (int x = 0; x < width; ++x)
          row.push_back(static_cast<std::int32_t>((distinct ? random() % distinct : random() % 255001) << 4));
      // The three rows of words one after another, as the copy apart reads them.
      std::vector<std::uint32_t> words(3 * static_cast<std::size_t>(width));
      for (auto& w : words) w = random() & 0xffffff;
      std::vector<std::uint8_t> expected(3 * static_cast<std::size_t>(count) + 1, 0xa5);
      std::vector<std::int32_t> offset(9);
      for (int i = 0; i < 9; ++i) offset[i] = i / 3 * width + i % 3;
      for (int x0 = 1; x0 <= count; x0 += kMedianChunk) {
        const int n = std::min(kMedianChunk, count + 1 - x0);
        std::vector<std::uint8_t> place(static_cast<std::size_t>(n));
        nxr::process::SelectSixthOfKeysPortable(keys[0].data(), keys[1].data(), keys[2].data(), x0, n, place.data());
        nxr::process::CopyWordsPortable(words.data() + x0 - 1, place.data(), n, offset.data(), 9,
                                        expected.data() + 3 * (x0 - 1));
      }
      const std::int32_t* keyRows[3] = {keys[0].data(), keys[1].data(), keys[2].data()};
      const std::uint32_t* wordRows[3] = {words.data(), words.data() + width, words.data() + 2 * width};
      for (const auto& chooser : choosers) {
        if (!chooser.runs) continue;
        std::vector<std::uint8_t> got(expected.size(), 0xa5);
        chooser.choose(keyRows, wordRows, 1, count, got.data());
        ASSERT_EQ(got, expected) << chooser.name << ", count " << count << " distinct " << distinct;
      }
    }
}

}  // namespace
