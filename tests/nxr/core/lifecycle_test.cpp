/*
 * Checks how the exports answer before and after the library is initialised, then its version,
 * debug text and sine tables. The initialised state is shared by the whole process, so the tests
 * that depend on it first ask for it and call NXR_Initialize or NXR_Shutdown as needed. That lets
 * them run in any order.
 */
#include <cmath>
#include <cstring>

#include "nxr/core/library.h"
#include "nxr/nxr_test_support.h"

namespace {

// A repeated call gets a code of its own: 2 when already initialised, 1 when already shut down.
// SineTable answers null after a shutdown and a table again after the next initialisation.
TEST(Lifecycle, InitializeAndShutdownAnswerTheirStateTwice) {
  if (NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Shutdown(), 0);
  }
  EXPECT_EQ(NXR_IsLibraryInitialized(), 0);
  EXPECT_EQ(NXR_Initialize(), 0);
  EXPECT_EQ(NXR_Initialize(), 2);
  EXPECT_EQ(NXR_IsLibraryInitialized(), 1);
  EXPECT_EQ(NXR_Shutdown(), 0);
  EXPECT_EQ(NXR_Shutdown(), 1);
  EXPECT_EQ(nxr::SineTable(), nullptr);
  EXPECT_EQ(NXR_Initialize(), 0);
  EXPECT_NE(nxr::SineTable(), nullptr);
}

TEST(Lifecycle, ExportsRefuseBeforeInitialisation) {
  if (NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Shutdown(), 0);
  }
  int status = -1, revision = 77;
  EXPECT_EQ(NXR_GetVersion(&status, &revision), 0.0f);
  EXPECT_EQ(status, 1);
  // The 77 put in beforehand survives: a refused call writes the status but leaves the revision
  // alone.
  EXPECT_EQ(revision, 77);
  char version[16] = "x", rev[16] = "y", date[16] = "z";
  EXPECT_EQ(NXR_GetVersionString(version, rev), 1);
  EXPECT_STREQ(version, "");
  EXPECT_STREQ(rev, "");
  EXPECT_EQ(NXR_GetDateString(date), 1);
  EXPECT_STREQ(date, "");

  status = -1;
  EXPECT_EQ(NXR_CreateImageBuffer(10, 10, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(NXR_CreateFloatVector(4, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(NXR_GetImageWidth(nullptr, &status), 0);
  EXPECT_EQ(status, 1);
  // A call that did its work would cut the trailing blank. It stays, so the refusal comes before
  // the text is touched.
  char text[] = "abc ";
  EXPECT_EQ(NXR_RemoveTrailingWhiteSpacesFromString(text), 1);
  EXPECT_STREQ(text, "abc ");

  // The flag, debug-text and angle exports work without initialisation.
  EXPECT_EQ(NXR_SetTerminateAllCalculationsImmediatelyFlag(1), 0);
  EXPECT_EQ(NXR_GetTerminateAllCalculationsImmediatelyFlag(&status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_SetTerminateAllCalculationsImmediatelyFlag(0), 0);
  float angle = -30.0f;
  EXPECT_EQ(NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&angle), 330.0f);
  ASSERT_EQ(NXR_Initialize(), 0);
}

TEST(Lifecycle, VersionAndDate) {
  if (!NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Initialize(), 0);
  }
  int status = -1, revision = -1;
  EXPECT_FLOAT_EQ(NXR_GetVersion(&status, &revision), 8.05f);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(revision, 0);
  char version[16], rev[16], date[16];
  EXPECT_EQ(NXR_GetVersionString(version, rev), 0);
  EXPECT_STREQ(version, "8.05");
  EXPECT_STREQ(rev, "0");
  EXPECT_EQ(NXR_GetDateString(date), 0);
  EXPECT_STREQ(date, "6/5/2025");
}

TEST(Lifecycle, DebugTextIsStoredAndReturned) {
  int size = -1, status = -1;
  static char text[] = "debug";
  EXPECT_EQ(NXR_SetDebugStringPtr(text, 6), 0);
  // Both sides are char pointers, so this compares addresses: the library hands back the caller's
  // own buffer, which must therefore outlive its registration. The size 6 is five letters and the
  // terminating zero.
  EXPECT_EQ(NXR_GetDebugStringPtr(&size, &status), text);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_ActivateDisactivateDebugStringFunctionality(1), 0);
  EXPECT_EQ(NXR_IsDebugStringFunctionalityActive(&status), 1);
  EXPECT_EQ(NXR_ActivateDisactivateDebugStringFunctionality(0), 0);
  EXPECT_EQ(NXR_SetDebugStringPtr(nullptr, 0), 0);
  EXPECT_EQ(NXR_GetDebugStringPtr(&size, &status), nullptr);
  EXPECT_EQ(size, 0);
}

TEST(Lifecycle, SineCosineTables) {
  if (!NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Initialize(), 0);
  }
  const float* sine = nxr::SineTable();
  const float* cosine = nxr::CosineTable();
  ASSERT_NE(sine, nullptr);
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(sine[0], 0.0f);
  EXPECT_EQ(cosine[0], 1.0f);
  EXPECT_NEAR(sine[900], 1.0f, 1e-6);
  EXPECT_NEAR(cosine[1800], -1.0f, 1e-6);
  EXPECT_NEAR(cosine[3600], 1.0f, 1e-6);
  EXPECT_NEAR(sine[3600], 0.0f, 1e-6);
  // An index is a tenth of a degree, so a radian is 3600 / 2pi = 572.958 steps. An angle of 0.5
  // gives 286.479, cut to entry 286, whose sine 0.4787 is within 2e-3 of 0.4794.
  EXPECT_NEAR(nxr::TableIndexFactor(), 572.958f, 1e-3);
  // A consumer's lookup: trunc(angle * factor) for angles in [0, 2pi).
  EXPECT_NEAR(sine[static_cast<int>(0.5f * nxr::TableIndexFactor())], std::sin(0.5f), 2e-3);
}

}  // namespace
