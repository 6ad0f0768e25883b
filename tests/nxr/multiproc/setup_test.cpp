// Worker-thread count: set directly, found by the benchmark, refused.
#include <gtest/gtest.h>

#include "nxr/multiproc/bands.h"
#include "nxr/nxr_test_support.h"

namespace {

class MultiProcessor : public nxrtest::Library {};

TEST_F(MultiProcessor, CountIsStoredOrRefused) {
  int status = -1;
  ASSERT_EQ(NXR_SetupMultiProcessorSupport(3, 640, 480, nullptr, 0), 0);
  EXPECT_EQ(NXR_GetNumberOfVirtualProcessorsBeingUsed(&status), 3);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(NXR_SetupMultiProcessorSupport(200, 4, 4, nullptr, 0), 0) << "no upper bound";
  EXPECT_EQ(NXR_GetNumberOfVirtualProcessorsBeingUsed(&status), 200);

  struct Bad { int threads, width, height; };
  // Each entry breaks a rule: a negative count, or a side below 4. A side of 4 is accepted, as the
  // 4 x 4 call above shows.
  for (Bad b : {Bad{-1, 640, 480}, Bad{2, 3, 480}, Bad{2, 640, 3}, Bad{0, 3, 3}}) {
    EXPECT_EQ(NXR_SetupMultiProcessorSupport(b.threads, b.width, b.height, nullptr, 0), 15)
        << b.threads << " " << b.width << "x" << b.height;
  }
  EXPECT_EQ(NXR_GetNumberOfVirtualProcessorsBeingUsed(&status), 200) << "unchanged by refusals";
  EXPECT_GE(NXR_GetNumberOfPhysicalProcessors(&status), 1);
  EXPECT_EQ(status, 0);
}

TEST_F(MultiProcessor, BenchmarkKeepsACountWithinTheRowLimit) {
  int status = -1;
  // A count of 0 asks the library to choose one by benchmark. The choice depends on the machine,
  // so only its range can be checked.
  ASSERT_EQ(NXR_SetupMultiProcessorSupport(0, 64, 4, nullptr, 1), 0);
  const int count = NXR_GetNumberOfVirtualProcessorsBeingUsed(&status);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, 3) << "height 4 tries at most 3 threads";
}

TEST(MultiProcessorBands, LastWorkerTakesTheRemainder) {
  // 12 rows over 5 workers give 12 / 5 = 2 rows each, so worker k starts at row 2k. The last also
  // takes the 2 left over and ends at row 11. Both ends are inclusive.
  const int expected[5][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 11}};
  for (int k = 0; k < 5; ++k) {
    const nxr::multiproc::Band band = nxr::multiproc::WorkerBand(k, 5, 12);
    EXPECT_EQ(band.startRow, expected[k][0]) << k;
    EXPECT_EQ(band.endRow, expected[k][1]) << k;
  }
}

}  // namespace
