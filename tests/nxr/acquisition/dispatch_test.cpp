// Routing of the typed acquisition exports: pseudo devices, the 32-bit
// families of this build, unsupported and unknown types, checks made
// before the type.
#include <gtest/gtest.h>

#include "nxr/nxr_test_support.h"

namespace {

// Runs the typed acquisition exports through the library and pins the answer that each device type
// gets. Types -1 and 10 act as pseudo devices with start and stop states, the types in the 32-bit
// table refuse to start, and the remaining numbers yield 105, 100 or a result of their own.
// Results come back both as return values and through a status pointer, so the tests check the two
// separately. The last test uses no fixture, because it has to stop the library and start it again
// itself.
class Dispatch : public nxrtest::Library {};

TEST_F(Dispatch, PseudoDevicesFollowTheirFlags) {
  struct Case { int type, already, notYet; };
  for (Case c : {Case{-1, 850, 851}, Case{10, 860, 861}}) {
    // Seeding with -7, which none of these calls reports, tells a written status of 0 apart from
    // one left alone.
    int status = -7;
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(c.type, &status), 0) << c.type;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(c.type, 0, nullptr), 0) << c.type;
    // A second start is refused with a code of the type's own (850 for -1, 860 for 10), and the
    // refusal leaves the device started, as the next query shows.
    EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(c.type, 0, nullptr), c.already) << c.type;
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(c.type, &status), 1) << c.type;
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(c.type), 0) << c.type;
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(c.type), c.notYet) << c.type;
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(c.type, &status), 0) << c.type;
  }
}

TEST_F(Dispatch, PseudoDevicesHaveASizeButNoImage) {
  auto image = nxrtest::MakeImage(8, 8);
  nxrtest::FillPattern(image.get());
  // Grabs on these types report success, so this snapshot is what proves that they write no
  // pixels.
  const auto before = nxrtest::Pixels(image.get());
  for (int type : {-1, 10}) {
    int status = -7;
    EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(type, &status), 640);
    EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(type, &status), 480);
    EXPECT_EQ(status, -7) << "the size leaves the status alone";
    EXPECT_EQ(NXR_AcquisitionCreateCompatibleImageBuffer(type, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), type, 1000), 0);
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), type), 0);
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(type), 0);
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(type), 0);
    EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(nullptr, {0, 0}, type), 0);
  }
  EXPECT_EQ(nxrtest::Pixels(image.get()), before);
}

TEST_F(Dispatch, StatusesOfTheAcceptanceTable) {
  int status = -7;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(11, &status), 0);
  EXPECT_EQ(status, 100);
  status = -7;
  // The value is returned without touching the status, so a caller that passes an unset status
  // learns nothing from it here.
  EXPECT_FLOAT_EQ(NXR_AcquisitionGetCameraPixelClockFrequency(-2, &status), 100.0f);
  EXPECT_EQ(status, -7);
  EXPECT_FLOAT_EQ(NXR_AcquisitionGetCameraPixelClockFrequency(6, &status), 0.0f);
  EXPECT_EQ(status, 105);
  // The width is 640 although the status reports 105; a plausible size is no sign of success, and
  // callers have to read the status.
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberCroppedImageWidth(6, &status), 640);
  EXPECT_EQ(status, 105);
  // Modes 2 and -1 give 15 even for the unknown type 99, and just the valid mode 1 gets as far as
  // 100. The mode is therefore checked before the type.
  EXPECT_EQ(NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(99, 2), 15);
  EXPECT_EQ(NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(99, -1), 15);
  EXPECT_EQ(NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(99, 1), 100);
  EXPECT_EQ(NXR_AcquisitionFreeImageCaptureNotificationEventHandle(99, nullptr), 15);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(3), 105);
  EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(nullptr, {0, 0}, 6), 105);
  // The two pseudo devices part ways here: -1 accepts the stream start, while 10 answers 105.
  EXPECT_EQ(NXR_AcquisitionStartLiveImageStreamCapture(-1), 0);
  EXPECT_EQ(NXR_AcquisitionStartLiveImageStreamCapture(10), 105);
  EXPECT_EQ(NXR_AcquisitionSetCameraFormatFile(6, "x.fmt"), 105);
  EXPECT_EQ(NXR_AcquisitionSetCameraFormatFile(-5, "x.fmt"), 100);
}

TEST_F(Dispatch, ThirtyTwoBitFamiliesNeverInitialise) {
  struct Case { int type, init, stop; };
  // The stop column also serves for fetching a live image. The null image passed there still
  // yields 104 or 101, so the device state is judged before the image.
  for (Case c : {Case{0, 95, 104}, Case{1, 97, 104}, Case{2, 95, 104}, Case{4, 97, 104}, Case{5, 97, 104},
                 Case{8, 97, 101}, Case{9, 97, 101}}) {
    int status = -7;
    EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(c.type, 0, nullptr), c.init) << c.type;
    EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(c.type, &status), 0) << c.type;
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(c.type), 101) << c.type;
    EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(c.type, &status), 0) << c.type;
    EXPECT_EQ(status, 101) << c.type;
    EXPECT_EQ(NXR_AcquisitionCreateCompatibleImageBuffer(c.type, &status), nullptr) << c.type;
    EXPECT_EQ(status, 101) << c.type;
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(c.type), 101) << c.type;
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(c.type), c.stop) << c.type;
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(nullptr, c.type), c.stop) << c.type;
  }
  // Type 3 stays out of the table because its live start answers 105 rather than 101.
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(3, 0, nullptr), 97);
  EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(nullptr, {0, 0}, 3), 101);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(nullptr, 3), 104);
  EXPECT_EQ(NXR_AcquisitionLoadCamFile(1, 0), 101);
  EXPECT_EQ(NXR_AcquisitionLoadCamFile(7, 0), 105);
  // Starting both at 5 shows that the failing call still overwrites its outputs with zero.
  int gamma = 5, threshold = 5;
  EXPECT_EQ(NXR_AcquisitionGetGammaAndThreshold(8, &gamma, &threshold), 101);
  EXPECT_EQ(gamma + threshold, 0);
  int status = -7;
  EXPECT_EQ(NXR_AcquisitionGetGain(9, &status), 0);
  EXPECT_EQ(status, 101);
  EXPECT_EQ(NXR_AcquisitionGetGain(7, &status), 0);
  EXPECT_EQ(status, 105);
}

TEST_F(Dispatch, RotatedCameraFlagIsSharedBySixAndSeven) {
  int status = -7;
  EXPECT_EQ(NXR_AcquisitionSetRotatedCameraFlag(6, 1), 0);
  EXPECT_EQ(NXR_AcquisitionGetRotatedCameraFlag(7, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_AcquisitionSetRotatedCameraFlag(-1, 0), 0) << "accepted";
  EXPECT_EQ(NXR_AcquisitionGetRotatedCameraFlag(6, &status), 1) << "but not stored";
  EXPECT_EQ(NXR_AcquisitionGetRotatedCameraFlag(-1, &status), 0);
  EXPECT_EQ(NXR_AcquisitionSetRotatedCameraFlag(10, 1), 105);
  // Clearing through 7 is seen through 6, the reverse of the direction tested above, and leaves
  // the flag at 0 on exit.
  EXPECT_EQ(NXR_AcquisitionSetRotatedCameraFlag(7, 0), 0);
  EXPECT_EQ(NXR_AcquisitionGetRotatedCameraFlag(6, &status), 0);
  for (int type = -1; type <= 10; ++type) {
    EXPECT_EQ(NXR_AcquisitionDoesFramegrabberSupportRotatedCamera(type, &status), type == 6 || type == 7);
    EXPECT_EQ(NXR_AcquisitionDoesFramegrabberSupportLiveVideoImageCropping(type, &status), type == 7);
  }
}

// Runs before the library is initialised in its own process: only the
// first test of this binary may see it uninitialised, so this test shuts
// the library down and starts it again.
TEST(DispatchUninitialised, AnswersOneWhereTheValueCarriesIt) {
  if (NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Shutdown(), 0);
  }
  int status = -7;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(-1, &status), 1);
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(10, &status), 1);
  EXPECT_EQ(NXR_AcquisitionGetRotatedCameraFlag(6, &status), 1);
  EXPECT_EQ(NXR_AcquisitionIsDirectXCaptureDeviceInitialized(&status, 0), 1);
  EXPECT_EQ(status, -7);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(10, 0, nullptr), 1);
  // The return value stays 0 and the code 1 travels in the status, since 1 is also a camera number
  // that can be set.
  EXPECT_EQ(NXR_AcquisitionGetCameraNumber(7, &status), 0);
  EXPECT_EQ(status, 1);
  // Later tests in the same process need the library running, so a failed restart is fatal to this
  // test.
  ASSERT_EQ(NXR_Initialize(), 0);
}

}  // namespace
