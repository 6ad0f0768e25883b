// Image sizes: row strides in 64 bits, and the library's image memory limit
// checked before any image memory is allocated.
#include <gtest/gtest.h>

#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"

namespace {

class ImageLimit : public nxrtest::Library {
 protected:
  void TearDown() override { EXPECT_EQ(NXR_SetImageMemoryLimit(1LL << 30), 0); }
};

TEST_F(ImageLimit, StridesOfHugeWidthsDoNotWrap) {
  EXPECT_EQ(nxr::RowStride(89478486), 268435460);
  EXPECT_EQ(nxr::RowStride(INT_MAX), 6442450944LL);
  EXPECT_EQ(nxr::RowStride(5), 16);
  EXPECT_EQ(plat::BitmapStride(89478486, 32), 357913944);
}

TEST_F(ImageLimit, HugeWidthsAreRefusedBeforeAllocating) {
  int status = -1;
  EXPECT_EQ(NXR_GetImageMemoryLimit(&status), 1LL << 30);
  EXPECT_EQ(status, 0);
  // 268435460 bytes a row, four rows: just over 1 GiB.
  EXPECT_EQ(NXR_CreateImageBuffer(89478486, 4, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateImageBuffer(INT_MAX, INT_MAX, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_CreateImageBuffer(65500, 65500, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
}

TEST_F(ImageLimit, LimitCoversBitmapAndPlane) {
  // 64 x 48: 9216 bitmap bytes, 18432 more for the 16-bit plane.
  ASSERT_EQ(NXR_SetImageMemoryLimit(9216), 0);
  int status = -1;
  nxrtest::Image fits(NXR_CreateImageBuffer(64, 48, &status));
  ASSERT_TRUE(fits);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_CreateImageBuffer(64, 49, &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_SetImageBitDepthFlag(fits.get(), 1), NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(fits.get(), &status), 0);
  nxrtest::Image copy(NXR_DuplicateImageBuffer(fits.get(), &status));
  EXPECT_TRUE(copy);

  ASSERT_EQ(NXR_SetImageMemoryLimit(9216 + 18432), 0);
  EXPECT_EQ(NXR_SetImageBitDepthFlag(fits.get(), 1), 0);
  EXPECT_EQ(NXR_GetImageBitDepthFlag(fits.get(), &status), 1);
  // A duplicate carries the plane too, so it fits exactly; a smaller limit
  // refuses it and leaves the source as it was.
  nxrtest::Image extended(NXR_DuplicateImageBuffer(fits.get(), &status));
  EXPECT_TRUE(extended);
  ASSERT_EQ(NXR_SetImageMemoryLimit(9216 + 18431), 0);
  EXPECT_EQ(NXR_DuplicateImageBuffer(fits.get(), &status), nullptr);
  EXPECT_EQ(status, NXR_OUT_OF_MEMORY);
  EXPECT_EQ(NXR_GetImageWidth(fits.get(), &status), 64);
}

}  // namespace
