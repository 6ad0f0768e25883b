// The fast median's AVX-512 colour copy against the baseline copy, which
// the filter's reference test checks: rows of random colours, places at
// random or mostly "take the left neighbour" (chains within and across the
// vector groups), chunk lengths up to a full chunk, and rows whose last
// byte ends the buffer, so that a read past it would fault under the
// address sanitizer. (Processors with AVX2 alone select and copy in one
// kernel, which the filter's reference test runs.)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/median_copy.h"

namespace {

using nxr::process::CopyChosen;

struct Copy {
  const char* name;
  CopyChosen copy;
  bool runs;
};

TEST(MedianCopy, EveryInstructionSetCopiesAsTheBaseline) {
  const Copy copies[] = {{"AVX-512", nxr::process::CopyChosenAvx512, nxr::CpuHasAvx512Vbmi()}};
  std::mt19937 random(5);
  int checked = 0;
  for (const Copy& c : copies) {
    if (!c.runs) continue;
    for (int count = 1; count <= nxr::process::kMedianChunk; count += count < 70 ? 1 : 37) {
      // Places at random, mostly the left neighbour, or the left neighbour
      // but for every 40th pixel (chains longer than a vector group).
      for (const int kind : {0, 1, 2}) {
        // Three rows of count + 2 pixels and no padding, the chunk from the
        // middle row's second pixel to its last but one: the row above is
        // the buffer's last.
        const int width = count + 2, stride = 3 * width;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(3) * stride);
        for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> place(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j)
          place[j] = static_cast<std::uint8_t>(kind == 2   ? (j % 40 == 1 ? random() % 9 : 3)
                                               : kind == 1 ? (random() % 4 ? 3 : random() % 9)
                                                           : random() % 9);
        std::vector<std::uint8_t> expected = pixels;
        nxr::process::CopyChosenBaseline(expected.data() + stride + 3, count, place.data(), stride);
        std::vector<std::uint8_t> got = pixels;
        c.copy(got.data() + stride + 3, count, place.data(), stride);
        ASSERT_EQ(got, expected) << c.name << " count " << count << " places of kind " << kind;
        ++checked;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "this processor lacks the AVX-512 copy's byte permutes";
}

}  // namespace
