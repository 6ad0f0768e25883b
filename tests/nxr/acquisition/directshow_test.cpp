// The capture-device driver (type 6) on the capture library's simulator:
// five simulated cameras of 640 x 480, frames from their own threads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "nxr/nxr_test_support.h"
#include "platform/clock.h"

namespace {

// Drives the capture-device calls through initialise, bind, go live, grab and shut down, and pins
// the status code that each misuse returns. The environment must be started before a device can be
// bound, and a device must be bound before live video starts. Calls that take no camera number,
// such as the device shutdown and the name query, act on the camera last selected with
// NXR_AcquisitionSetCameraNumber. The slots, that selection and the rotated flag outlive a single
// call, so the fixture clears up after each test.
constexpr int kDirectShow = 6;

class DirectShow : public nxrtest::Library {
 protected:
  // The list names one camera more than there are slots, which lets a test reach the "no slot
  // left" status with a device that exists. Overwriting is on, so values already in the
  // environment do not count.
  static void SetUpTestSuite() {
    // The capture library picks its backend once, at its first start.
    ::setenv("QN_VIDEO_BACKEND", "sim", 1);
    ::setenv("QN_VIDEOSIM_DEVICES", "Cam A;Cam B;Cam C;Cam D;Cam E", 1);
  }
  // Results inside the loop are ignored because a test may leave slots empty or not live. A test
  // that never started the environment skips the block, since shutting down would then return 833.
  // The rotated flag is cleared either way.
  void TearDown() override {
    int status = 0;
    if (NXR_AcquisitionIsFramegrabberInitialized(kDirectShow, &status) == 1) {
      for (int camera = 3; camera >= 0; --camera) {
        NXR_AcquisitionSetCameraNumber(kDirectShow, camera);
        NXR_AcquisitionStopLiveVideo(kDirectShow);
        NXR_AcquisitionShutDownDirectXCaptureDevice();
      }
      EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kDirectShow), 0);
    }
    NXR_AcquisitionSetRotatedCameraFlag(kDirectShow, 0);
  }
  // Binds devices 0 to count - 1 in order, so slot n holds device n.
  void StartWithDevices(int count) {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kDirectShow, 0, nullptr), 0);
    for (int n = 0; n < count; ++n) ASSERT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(n), 0);
  }
};

TEST_F(DirectShow, EnvironmentComesFirst) {
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetNumberOfDirectXDevices(&status), 0);
  EXPECT_EQ(status, 833);
  EXPECT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(0), 833);
  EXPECT_EQ(NXR_AcquisitionShutDownDirectXCaptureDevice(), 833);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kDirectShow), 833);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 833);

  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kDirectShow, 0, nullptr), 0);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kDirectShow, 0, nullptr), 832);
  EXPECT_EQ(NXR_AcquisitionGetNumberOfDirectXDevices(&status), 5);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 804) << "no device bound yet";
}

TEST_F(DirectShow, FourSlotsAtMost) {
  StartWithDevices(2);
  // Device 1 is already bound, so it is refused with 801 although two slots are still free.
  EXPECT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(1), 801);
  ASSERT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(2), 0);
  ASSERT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(3), 0);
  EXPECT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(4), 835);
  // The odd start value shows that a successful slot query does not write the status.
  int status = -7;
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(NXR_AcquisitionIsDirectXCaptureDeviceInitialized(&status, slot), 1);
  EXPECT_EQ(status, -7);
  char name[1024] = {};
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kDirectShow, 2), 0);
  ASSERT_EQ(NXR_AcquisitionGetDirectXCaptureDeviceName(name), 0);
  EXPECT_STREQ(name, "Cam C");
  EXPECT_EQ(NXR_AcquisitionSetCameraNumber(kDirectShow, 4), 15);
}

TEST_F(DirectShow, LiveImagesMustHaveTheCameraSize) {
  StartWithDevices(1);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kDirectShow, &status), 640);
  nxrtest::Image image(NXR_AcquisitionCreateCompatibleImageBuffer(kDirectShow, &status));
  ASSERT_TRUE(image) << status;
  // One column short of the camera's 640, enough to be refused with 21 both live and in a single
  // grab.
  auto narrow = nxrtest::MakeImage(639, 480);

  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kDirectShow), 807);
  EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kDirectShow), 807);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 0);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 806);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(narrow.get(), kDirectShow), 21);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(nullptr, kDirectShow), 20);

  // Frames come from another thread, so an early call may succeed with the picture unchanged. The
  // loop polls until the pixels differ from this copy, for at most five seconds.
  const auto black = nxrtest::Pixels(image.get());
  const uint64_t deadline = plat::GetTickCount64() + 5000;
  do {
    ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kDirectShow), 0);
    ASSERT_LT(plat::GetTickCount64(), deadline) << "no frame arrived";
    plat::Sleep(10);
  } while (nxrtest::Pixels(image.get()) == black);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kDirectShow, 0), 0) << "taken from live video";
  ASSERT_EQ(NXR_AcquisitionStopLiveVideo(kDirectShow), 0);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(narrow.get(), kDirectShow, 0), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kDirectShow, 50), 0);
}

// With the flag set, the 640 x 480 camera reports 480 x 640, and an image in the unrotated size is
// refused with 21.
TEST_F(DirectShow, RotatedCameraUsesARotationBufferOfTheCameraSize) {
  StartWithDevices(1);
  ASSERT_EQ(NXR_AcquisitionSetRotatedCameraFlag(kDirectShow, 1), 0);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kDirectShow, &status), 480);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kDirectShow, &status), 640);
  nxrtest::Image image(NXR_AcquisitionCreateCompatibleImageBuffer(kDirectShow, &status));
  ASSERT_TRUE(image) << status;
  EXPECT_EQ(NXR_GetImageWidth(image.get(), nullptr), 480);
  EXPECT_EQ(NXR_GetImageHeight(image.get(), nullptr), 640);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 0);
  auto upright = nxrtest::MakeImage(640, 480);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(upright.get(), kDirectShow), 21);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kDirectShow), 0);
  ASSERT_EQ(NXR_AcquisitionStopLiveVideo(kDirectShow), 0);
}

TEST_F(DirectShow, ShuttingDownAnEmptySlotSays804) {
  StartWithDevices(1);
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kDirectShow, 1), 0);
  // Camera 1 is a valid number with nothing bound, hence 804; a number past the last slot gives 15
  // instead.
  EXPECT_EQ(NXR_AcquisitionShutDownDirectXCaptureDevice(), 804);
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kDirectShow, 0), 0);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kDirectShow), 0);
  // Shutting down a device that is still live succeeds. The later stop returns 804 for the empty
  // slot, not the 807 of a bound camera that is not live.
  EXPECT_EQ(NXR_AcquisitionShutDownDirectXCaptureDevice(), 0);
  int status = 0;
  EXPECT_EQ(NXR_AcquisitionIsDirectXCaptureDeviceInitialized(&status, 0), 0);
  EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kDirectShow), 804);
  // The slot is free again for the next device.
  EXPECT_EQ(NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(0), 0);
}

}  // namespace
