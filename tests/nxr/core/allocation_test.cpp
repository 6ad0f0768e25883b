// The allocate-or-fail helpers: size checks, and failures injected through
// them reaching the families as their out-of-memory status with nothing
// left on the slot (the leak checker sees anything a failed create keeps).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/nxr_test_support.h"

namespace {

TEST(Allocation, ElementCountRefusesNegativeAndOverflowingSizes) {
  struct Case {
    std::int64_t a, b;
    std::size_t elementSize;
    bool ok;
    std::size_t count;
  };
  const std::int64_t big = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      {640, 480, 4, true, 640 * 480},
      {0, 480, 4, true, 0},
      {-1, 480, 4, false, 0},
      {640, -480, 4, false, 0},
      {big, big, 1, true, static_cast<std::size_t>(big) * static_cast<std::size_t>(big)},
      {big, big, 1u << 30, false, 0},
      {std::numeric_limits<std::int64_t>::max(), 2, 1, false, 0},
  };
  for (const Case& c : cases) {
    std::size_t count = 12345;
    EXPECT_EQ(nxr::ElementCount(c.a, c.b, c.elementSize, &count), c.ok) << c.a << " x " << c.b;
    if (c.ok) {
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(Allocation, InjectedFailuresHitTheNextAllocationsOnly) {
  std::vector<int> v;
  nxr::FailNextAllocations(2, 1);
  EXPECT_TRUE(nxr::TryAssign(v, 4, 7));
  EXPECT_FALSE(nxr::TryAssign(v, 8));
  EXPECT_EQ(nxr::NewOrNull<int>(3), nullptr);
  int* after = nxr::NewOrNull<int>(3);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(*after, 3);
  delete after;
  EXPECT_TRUE(nxr::TryAssign(v, 8));
  EXPECT_FALSE(nxr::TryAssign(v, v.max_size() + 1));
}

class AllocationFailure : public nxrtest::Library {
 protected:
  void TearDown() override { nxr::FailNextAllocations(0); }
};

// Fails each allocation a family's create makes in turn: every one must give
// out of memory and an empty slot; once all are let through the create works.
TEST_F(AllocationFailure, CreateReportsOutOfMemoryAndKeepsNothing) {
  struct Family {
    const char* name;
    int (*create)(ImageBuffer*);
    int (*present)(ImageBuffer*, int*);
  };
  const Family families[] = {
      {"measurement", NXR_MeasurementCreateStructure, NXR_MeasurementIsStructurePresent},
      {"snakes", NXR_SnakesCreateStructure, NXR_SnakesIsStructurePresent},
      {"dead pixels", NXR_DeadPixelCorrectionCreateStructure,
       NXR_DeadPixelCorrectionIsStructurePresent},
      {"distortion", NXR_DistortionCorrectionCreateStructure,
       NXR_DistortionCorrectionIsStructurePresent},
      {"blob", NXR_BlobAnalysisCreateStructure, NXR_BlobAnalysisIsStructurePresent},
  };
  for (const Family& family : families) {
    nxrtest::Image image = nxrtest::MakeImage(32, 24);
    int failed = 0;
    for (; failed < 16; ++failed) {
      nxr::FailNextAllocations(1, failed);
      const int status = family.create(image.get());
      if (status == NXR_OK) break;
      EXPECT_EQ(status, NXR_OUT_OF_MEMORY) << family.name << ", allocation " << failed;
      int presentStatus = -1;
      EXPECT_EQ(family.present(image.get(), &presentStatus), 0) << family.name;
      EXPECT_EQ(presentStatus, NXR_OK);
    }
    nxr::FailNextAllocations(0);
    EXPECT_GT(failed, 0) << family.name << " allocates nothing through the helpers";
    EXPECT_LT(failed, 16) << family.name << " never succeeded";
    int presentStatus = -1;
    EXPECT_EQ(family.present(image.get(), &presentStatus), 1) << family.name;
  }
}

}  // namespace
