// Binding the vendor libraries: the registry's libraries and procedure
// lists, the steps of binding and what a failed one leaves, and shutdown.
#include <gtest/gtest.h>

#include "grabber32_fixture.h"

namespace {

using namespace g32test;
namespace g32 = nxr::grabber32;

using Binding = Grabber32;

// Only a copy of the registry entry gets the wrong library name, and the state is a local one, so
// the family the library itself keeps is not touched. The code is the family's base plus one, for
// example 200 + 1 = 201 for MV.
TEST_F(Binding, LibraryNotFoundAnswersBasePlusOneAndLoadsNothing) {
  struct Case {
    int type, expected;
  };
  for (Case c : {Case{kMv, 201}, Case{kMx, 401}, Case{kDx, 501}, Case{kXpress, 701}}) {
    g32::Family family = *g32::FindFamily(c.type);
    family.library = "QnNoSuchFrameGrabber.dll";
    g32::FamilyState state;
    EXPECT_EQ(g32::LoadVendorLibrary(family, &state.library), c.expected) << c.type;
    EXPECT_EQ(state.library, nullptr);
    // Starting from -1 shows that the query really writes 0: an unbound family is an answer here,
    // not an error.
    int status = -1;
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(c.type, &status), 0);
    EXPECT_EQ(status, 0);
  }
}

// The two failing cases pair a family's procedure list with the other simulator's library, so that
// resolving stops at a known place.
TEST_F(Binding, RegistryNamesTheLibrariesAndResolvesThirteenProceduresInOrder) {
  EXPECT_STREQ(g32::FindFamily(kMv)->library, "FBUS32.DLL");
  EXPECT_STREQ(g32::FindFamily(kMx)->library, "FBUSMX.DLL");
  EXPECT_STREQ(g32::FindFamily(kDx)->library, "FBUSMX.DLL");
  EXPECT_STREQ(g32::FindFamily(kXpress)->library, "XPRESS.DLL");
  // Each simulator exports its own families' list only: MX's list misses
  // "FB_WaitVSync" in the MV library (the last), MV's misses "FB_SetI2CReg"
  // in the MX library (the eleventh); what was resolved before stays.
  struct Case {
    int type;
    const char* library;
    int expected;
    g32::Slot missing;
    int resolvedBefore;
  };
  // A missing procedure answers base plus three. MX finds twelve in the MV library and fails on
  // the last; MV finds ten in the MX library and leaves the eleventh and those after it null.
  for (Case c : {Case{kMx, "FBUS32.DLL", 403, g32::kWaitVSync, 12}, Case{kMv, "FBUSMX.DLL", 203, g32::kSetI2cReg, 10}}) {
    g32::FamilyState state;
    state.library = plat::LoadLibrary(c.library);
    ASSERT_NE(state.library, nullptr);
    EXPECT_EQ(g32::ResolveProcedures(*g32::FindFamily(c.type), state), c.expected);
    EXPECT_EQ(state.slots[c.missing], nullptr);
    int resolved = 0;
    for (void* slot : state.slots) resolved += slot != nullptr;
    EXPECT_EQ(resolved, c.resolvedBefore) << c.library;
    // The state is local and no shutdown will see it, so the test gives back the handle it took.
    plat::FreeLibrary(state.library);
  }
}

// Comparing the whole log before and after proves that the 102 is decided before any vendor
// procedure is called, and the first binding survives it.
TEST_F(Binding, SecondInitialisationAnswers102WithoutAVendorCall) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr), 0);
  const std::string before = Log(kMv);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr), 102);
  EXPECT_EQ(Log(kMv), before);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kMv, &status), 1);
  EXPECT_EQ(status, 0);
}

// A refused Init answers base plus five, so 205 for MV and 705 for Xpress. Binding then counts as
// not done although the library handle is kept.
TEST_F(Binding, RefusedInitialisationLeavesTheFamilyUnboundAndCanBeRepeated) {
  for (int type : {kMv, kMx, kDx, kXpress}) {
    const int base = g32::FindFamily(type)->base;
    SimOf(type).refuse("Init", 1);
    EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr), base + 5);
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(type, nullptr), 0);
    // The library stays loaded while unbound; a new attempt holds it once.
    EXPECT_NE(g32::State(type).library, nullptr);
    // Shutdown goes by the bound state and not by the loaded library, hence 101 here.
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 101);
    SimOf(type).refuse("", 0);
    EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr), 0) << type;
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0);
    EXPECT_EQ(g32::State(type).library, nullptr);
  }
}

TEST_F(Binding, MvAndXpressWriteTheI2cRegisterAndXpressHandsItsBufferOver) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr), 0);
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kXpress, 0, nullptr), 0);
  // Comparing the complete log fixes both the order of the calls and the absence of others. Xpress
  // hands its buffer over last, after the register write.
  EXPECT_EQ(Log(kMv), "FB_Init\nFB_SetI2CReg 156 16 1\n");
  EXPECT_EQ(Log(kXpress), "XP_Init\nXP_SetI2CReg 156 16 1\nXP_VideoCaptureMem 0x20000 1299600\n");
  // Shutdown withdraws Xpress's buffer before the cleanup.
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kXpress), 0);
  EXPECT_NE(Log(kXpress).find("XP_VideoCaptureMem 0x40000 1299600\nXP_Cleanup\n"), std::string::npos);
}

// The same vendor procedure serves both directions, so one refusal gives 709 when the buffer is
// handed over and again when it is withdrawn.
TEST_F(Binding, XpressRefusedCaptureMemoryAnswers709AtBindingAndShutdown) {
  SimOf(kXpress).refuse("VideoCaptureMem", -1);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kXpress, 0, nullptr), 709);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kXpress, nullptr), 0);
  SimOf(kXpress).refuse("", 0);
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kXpress, 0, nullptr), 0);
  // A refused withdrawal releases nothing and keeps the family bound.
  SimOf(kXpress).refuse("VideoCaptureMem", -1);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kXpress), 709);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kXpress, nullptr), 1);
  // Cleanup must not run while the vendor may still hold the buffer, so the refused withdrawal
  // ends the shutdown before it.
  EXPECT_EQ(Log(kXpress).find("XP_Cleanup"), std::string::npos);
}

TEST_F(Binding, RefusedCleanupAnswersBasePlusFourAndKeepsTheFamily) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kDx, 0, nullptr), 0);
  // For DX the base is 500, so the refused cleanup answers 504. The family stays bound, which
  // leaves a later shutdown possible.
  SimOf(kDx).refuse("Cleanup", 3);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kDx), 504);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kDx, nullptr), 1);
}

TEST_F(Binding, MxAndDxShareOneLibraryAndShutDownApart) {
  Ready(kMx);
  Ready(kDx);
  // Each of the two families holds its own reference to the library, so MX's shutdown drops one
  // and DX can go on grabbing.
  EXPECT_EQ(SimOf(kMx).openCount(), 2);
  ASSERT_EQ(NXR_AcquisitionShutdownFramegrabber(kMx), 0);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kMx, nullptr), 0);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(kDx, nullptr), 1);
  nxrtest::Image image = Compatible(kDx);
  ASSERT_TRUE(image);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kDx, 0), 0);
  // All 480 rows must come from the current frame, which shows that DX still has its procedures
  // and its capture memory.
  EXPECT_EQ(RowsOfFrame(image.get(), SimOf(kDx).frameNumber()), 480);
}

TEST_F(Binding, EveryOperationOfAnUnboundFamilyAnswersNotInitialised) {
  for (int type : {kMv, kMx, kDx, kXpress}) {
    int status = -1;
    EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(type, &status), 0);
    EXPECT_EQ(status, 101);
    EXPECT_EQ(NXR_AcquisitionCreateCompatibleImageBuffer(type, &status), nullptr);
    EXPECT_EQ(status, 101);
    nxrtest::Image image = nxrtest::MakeImage(640, 480);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), type, 0), 101);
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(type), 101);
    EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), type), 101);
    // Stopping and pulling ask for live video first. An unbound family has none, so they answer
    // 104 where the other operations answer 101.
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(type), 104);
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), type), 104);
  }
  // These two stand outside the loop because not every family takes both a camera file and a
  // format; each is asked of a family that does.
  EXPECT_EQ(NXR_AcquisitionLoadCamFile(kMx, 0), 101);
  EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kXpress, 0, 0, 0), 101);
}

}  // namespace
