// The average's row kernels, each instruction set against the plain
// formula (the whole-number quotient of the byte sum by the image count,
// which the single-precision division gives exactly at these sizes), and
// the export's wide sums for more images than 16 bits can add.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/core/image_ops.h"
#include "nxr/process/averaging.h"
#include "process_fixture.h"

namespace {

using nxr::process::AverageRow;
using proctest::ProcessTest;

struct Kernel {
  const char* name;
  AverageRow average;
  bool runs;
};

TEST(Averaging, EveryInstructionSetGivesTheTruncatedMean) {
  const Kernel kernels[] = {{"baseline", nxr::process::AverageRowBaseline, true},
                            {"AVX2", nxr::process::AverageRowAvx2, nxr::CpuHasAvx2()},
                            {"AVX-512", nxr::process::AverageRowAvx512, nxr::CpuHasAvx512Bw()}};
  std::mt19937 random(3);
  // Counts around the groups summed in registers and up to the 16-bit
  // limit; row lengths around the vector widths.
  for (const int count : {1, 2, 3, 10, 16, 17, 32, 33, 100, nxr::process::kMostNarrowAveraged}) {
    for (const int bytes : {1, 5, 31, 32, 33, 63, 64, 65, 100, 200, 7776}) {
      // Each row is its own allocation, so a read past its end is caught
      // by the address sanitizer.
      std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(count));
      std::vector<const std::uint8_t*> pointers;
      for (int k = 0; k < count; ++k) {
        // Mostly random, and some rows at 255 so the sums reach the limit.
        rows[k].resize(static_cast<std::size_t>(bytes));
        for (auto& b : rows[k]) b = static_cast<std::uint8_t>(k % 3 == 0 ? 255 : random());
        pointers.push_back(rows[k].data());
      }
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(bytes));
      for (int x = 0; x < bytes; ++x) {
        unsigned sum = 0;
        for (int k = 0; k < count; ++k) sum += rows[k][x];
        expected[x] = static_cast<std::uint8_t>(sum / static_cast<unsigned>(count));
      }
      for (const Kernel& kernel : kernels) {
        if (!kernel.runs) continue;
        // Scratch holding stale sums, and a guard byte after the row.
        std::vector<std::uint16_t> sums(static_cast<std::size_t>(bytes), 0xbeef);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes) + 1, 0x5a);
        kernel.average(pointers.data(), count, sums.data(), out.data(), bytes);
        EXPECT_EQ(out.back(), 0x5a) << kernel.name << " wrote past the row";
        out.pop_back();
        ASSERT_EQ(out, expected) << kernel.name << ", " << count << " rows of " << bytes << " bytes";
      }
    }
  }
}

TEST_F(ProcessTest, AveragingMoreImagesThanSixteenBitSumsHoldIsExact) {
  const int width = 7, height = 5;
  std::mt19937 random(9);
  for (const int count : {nxr::process::kMostNarrowAveraged, nxr::process::kMostNarrowAveraged + 1, 600}) {
    std::vector<ImageBuffer*> images;
    for (int k = 0; k < count; ++k) {
      images.push_back(Make(width, height));
      for (int y = 0; y < height; ++y) {
        std::uint8_t* row = nxr::MemoryRow(images.back(), y);
        for (int x = 0; x < 3 * width; ++x) row[x] = static_cast<std::uint8_t>(k % 2 ? 255 : random());
      }
    }
    ImageBuffer* result = Make(width, height);
    ASSERT_EQ(NXR_ImageAveraging(images.data(), count, result), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 3 * width; ++x) {
        unsigned sum = 0;
        for (ImageBuffer* image : images) sum += nxr::MemoryRow(image, y)[x];
        ASSERT_EQ(nxr::MemoryRow(result, y)[x], sum / static_cast<unsigned>(count))
            << count << " images, row " << y << " byte " << x;
      }
  }
}

}  // namespace
