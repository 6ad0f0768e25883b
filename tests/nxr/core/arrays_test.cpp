/*
 * Checks the create and destroy calls for vectors and for two- and three-dimensional arrays: new
 * elements read as zero, and a refused create returns null. A create answers through its status
 * argument, while a destroy both returns its status and stores it. The expected codes are 5 for a
 * negative size, 25 for a null pointer and 1 while the library is shut down.
 */
#include "nxr/nxr_test_support.h"

namespace {

using Arrays = nxrtest::Library;

TEST_F(Arrays, VectorsStartAtZeroAndRelease) {
  int status = -1;
  double* d = NXR_CreateDoubleVector(100, &status);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(d[i], 0.0);
  EXPECT_EQ(NXR_DestroyDoubleVector(d, &status), 0);
  EXPECT_EQ(status, 0);

  NXR_POINT_2Dd* p = NXR_CreateNXR_POINT_2DdVector(3, &status);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[2].x, 0.0);
  EXPECT_EQ(p[2].y, 0.0);
  EXPECT_EQ(NXR_DestroyNXR_POINT_2DdVector(p, &status), 0);

  WORD* w = NXR_CreateWORDVector(0, &status);  // empty but valid
  EXPECT_NE(w, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_DestroyWORDVector(w, &status), 0);

  EXPECT_EQ(NXR_CreateIntVector(-1, &status), nullptr);
  EXPECT_EQ(status, 5);
}

TEST_F(Arrays, TwoDimensionalArrayHasZeroedRows) {
  int status = -1;
  float** a = NXR_CreateFloatArray(3, 2, &status);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(a[i][j], 0.0f);
  a[2][1] = 5.0f;  // rows are separate, writable blocks
  EXPECT_EQ(NXR_DestroyFloatArray(a, 3, &status), 0);
  EXPECT_EQ(status, 0);

  EXPECT_EQ(NXR_CreateUnsignedCharArray(2, -4, &status), nullptr);
  EXPECT_EQ(status, 5);
}

TEST_F(Arrays, ThreeDimensionalArray) {
  int status = -1;
  int*** a = NXR_Create3DIntArray(2, 3, 4, &status);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(a[i][j][k], 0);
  a[1][2][3] = 9;
  // The release needs the two outer dimensions again; the innermost length, 4, is not passed.
  EXPECT_EQ(NXR_Destroy3DIntArray(a, 2, 3, &status), 0);
  EXPECT_EQ(NXR_Create3DDoubleArray(2, -1, 4, &status), nullptr);
  EXPECT_EQ(status, 5);
}

// The dimensions passed along are valid, so the null pointer alone causes the 25.
TEST_F(Arrays, NullReleasesReport25) {
  int status = -1;
  EXPECT_EQ(NXR_DestroyCharVector(nullptr, &status), 25);
  EXPECT_EQ(status, 25);
  EXPECT_EQ(NXR_DestroyIntArray(nullptr, 4, &status), 25);
  EXPECT_EQ(NXR_Destroy3DFloatArray(nullptr, 2, 2, &status), 25);
}

// Runs without the fixture because it shuts the library down itself. The array is created before
// the shutdown and outlives it, so the refused release must leave it intact for the one after the
// second initialisation.
TEST(ArraysUninitialised, CreateAndReleaseRefuse) {
  if (!NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Initialize(), 0);
  }
  int status = -1;
  char** a = NXR_CreateCharArray(2, 2, &status);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(NXR_Shutdown(), 0);
  EXPECT_EQ(NXR_CreateBYTEArray(2, 2, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(NXR_DestroyCharArray(a, 2, &status), 1);  // nothing freed
  ASSERT_EQ(NXR_Initialize(), 0);
  EXPECT_EQ(NXR_DestroyCharArray(a, 2, &status), 0);
}

}  // namespace
