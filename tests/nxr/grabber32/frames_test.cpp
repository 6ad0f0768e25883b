// Formats, camera files and capture sizes; grabs, plain live video and the
// frame pull; the family threads and their hand-over; MX's 16-bit samples.
#include <gtest/gtest.h>

#include "grabber32_fixture.h"
#include "platform/gdi.h"

namespace {

using namespace g32test;
namespace g32 = nxr::grabber32;

using Formats = Grabber32;
using Frames = Grabber32;

// The public call takes standard, input, channel as 1, 2, 3, while the vendor gets the input
// first, hence 2 1 3 in the log.
TEST_F(Formats, MvStandardOneGivesPalSizeAndOtherImagesAreRefused) {
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr), 0);
  ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kMv, 1, 2, 3), 0);
  EXPECT_NE(Log(kMv).find("FB_SetVideoConfig 2 1 3 0\n"), std::string::npos);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kMv, &status), 760);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kMv, &status), 570);
  EXPECT_EQ(status, 0);
  nxrtest::Image compatible = Compatible(kMv);
  ASSERT_TRUE(compatible);
  EXPECT_EQ(compatible->width, 760);
  EXPECT_EQ(compatible->height, 570);
  int standard = -1, input = -1, channel = -1;
  EXPECT_EQ(NXR_AcquisitionGetVideoInputFormatAndChannel(kMv, &standard, &input, &channel), 0);
  EXPECT_EQ(standard, 1);
  EXPECT_EQ(input, 2);
  EXPECT_EQ(channel, 3);
  // This would fit standard 0. Under standard 1 the size must match 760 x 570 exactly, and the
  // check holds for the single grab as well as for the capture start.
  nxrtest::Image small = nxrtest::MakeImage(640, 480);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(small.get(), kMv, 0), 21);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(small.get(), kMv), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(nullptr, kMv, 0), 20);
}

TEST_F(Formats, BadStandardOrInputNeverReachesTheVendor) {
  for (int type : {kMv, kXpress}) {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr), 0);
    const int base = g32::FindFamily(type)->base;
    EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(type, 2, 0, 0), base + 7);
    EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(type, 0, 3, 0), base + 8);
    // Both values are bad here. The answer is base plus seven, so the standard is checked before
    // the input.
    EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(type, -1, 3, 0), base + 7);
    EXPECT_EQ(Log(type).find("SetVideoConfig"), std::string::npos);
    EXPECT_EQ(NXR_AcquisitionGetVideoInputFormatAndChannel(type, nullptr, nullptr, nullptr), 103);
    SimOf(type).refuse("SetVideoConfig", 1);
    EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(type, 0, 0, 0), base + 6);
    // The format is recorded only once the vendor has accepted it. After a refusal the family
    // still answers 103, as if no format had ever been set.
    EXPECT_EQ(NXR_AcquisitionGetVideoInputFormatAndChannel(type, nullptr, nullptr, nullptr), 103);
  }
}

TEST_F(Formats, NothingRunsBeforeTheFormatOrCameraFile) {
  struct Case {
    int type, expected;
  };
  // MV and Xpress wait for a format and answer 103; MX and DX wait for a camera file and answer
  // 106. Being bound is not enough for either pair.
  for (Case c : {Case{kMv, 103}, Case{kXpress, 103}, Case{kMx, 106}, Case{kDx, 106}}) {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(c.type, 0, nullptr), 0);
    nxrtest::Image image = nxrtest::MakeImage(640, 480);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), c.type, 0), c.expected);
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(c.type), c.expected);
    EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), c.type), c.expected);
    int status = -1;
    EXPECT_EQ(NXR_AcquisitionCreateCompatibleImageBuffer(c.type, &status), nullptr);
    EXPECT_EQ(status, c.expected);
  }
}

TEST_F(Formats, MxAndDxTakeTheirSizeFromTheVendorRecord) {
  // MX and DX use the same simulator, so this one record serves both. Its 240 lines become 2 * 240
  // = 480 for MX and stay 240 for DX.
  SimOf(kMx).setRecord(320, 240, 0);
  Ready(kMx);
  Ready(kDx);
  EXPECT_NE(Log(kMx).find("FB_SetVideoConfig -1 2 0 0\n"), std::string::npos);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kMx, &status), 320);
  // MX: two fields when word 44 is 0; DX reads the record as it stands.
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kMx, &status), 480);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kDx, &status), 240);
  SimOf(kMx).refuse("SetVideoConfig", 2);
  // The refusal was set through MX's simulator and reaches DX too, which reports it with its own
  // base: 500 + 6.
  EXPECT_EQ(NXR_AcquisitionLoadCamFile(kDx, 4), 506);
}

TEST_F(Formats, MvVideoSignal) {
  Ready(kMv);
  int signal = -1;
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kMv, &signal), 0);
  EXPECT_EQ(signal, 1);
  SimOf(kMv).setSignal(3);
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kMv, &signal), 0);
  EXPECT_EQ(signal, 0);
  SimOf(kMv).setSignal(1);
  SimOf(kMv).refuse("GetMiscParm", -1);
  // Set back to -1 because the failing query is expected to write as well: it answers 212 and
  // leaves 0, so a caller who ignores the code sees no good signal.
  signal = -1;
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kMv, &signal), 212);
  EXPECT_EQ(signal, 0);
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kXpress, &signal), 105);
}

// A failed format change leaves the family without frame memory. Raising the limit does not bring
// it back; only another format call does.
TEST_F(Formats, MvFormatChangeWithoutMemoryHandsNothingToTheVendor) {
  Ready(kMv);
  // A byte vector of one 640 x 480 frame is more than this limit allows.
  ASSERT_EQ(NXR_SetImageMemoryLimit(100000), 0);
  // One frame needs 640 * 480 * 3 = 921600 bytes, well above the limit of 100000.
  EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kMv, 0, 1, 0), 5);
  ASSERT_EQ(NXR_SetImageMemoryLimit(1LL << 30), 0);
  // Made only after the limit is raised, since the image needs as much memory as the frame that
  // was just refused.
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  const std::string before = Log(kMv);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kMv, 0), 5);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kMv), 5);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kMv), 5);
  // Without a buffer to hand over, all three starts must end before any vendor call, otherwise the
  // vendor could write to memory that is not there.
  EXPECT_EQ(Log(kMv), before);
  ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kMv, 0, 1, 0), 0);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kMv, 0), 0);
}

// The top frame row becomes the top row of the picture, for each family,
// with MX's padded frame rows and DX's packed ones at a width whose rows
// of pixels are not a multiple of four bytes.
TEST_F(Frames, GrabPutsTheTopFrameRowAtTheTopOfThePicture) {
  struct Case {
    int type, width, height, rowBytes;
  };
  // A row of 322 pixels has 966 bytes. MX pads it to a multiple of four, (966 + 3) / 4 * 4 = 968,
  // and DX keeps 966. Taking one row length for the other would shift each further row by two
  // bytes.
  for (Case c : {Case{kMv, 640, 480, 0}, Case{kXpress, 640, 480, 0}, Case{kMx, 322, 50, (322 * 3 + 3) / 4 * 4},
                 Case{kDx, 322, 50, 322 * 3}}) {
    // The last argument is 1 so that MX takes the 50 lines as they are; with 0 it would double
    // them. MV and Xpress get their size from the format instead.
    SimOf(c.type).setRecord(c.width, c.height, 1);
    SimOf(c.type).setRowBytes(c.rowBytes);
    Ready(c.type);
    nxrtest::Image image = Compatible(c.type);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, c.width);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), c.type, 7), 0) << c.type;
    // Counts the picture rows that match the simulator's current frame, so a single displaced row
    // makes the test fail.
    EXPECT_EQ(RowsOfFrame(image.get(), SimOf(c.type).frameNumber()), c.height) << c.type;
    EXPECT_NE(Log(c.type).find("WaitMS 7\n"), std::string::npos);
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(c.type), 0);
  }
}

// Takes each family through the whole life of plain live video: pull and stop before the start, a
// grab during it, a pull, a refused stop and a good one.
TEST_F(Frames, PlainLiveVideoPullsFramesAndRefusesAGrab) {
  for (int type : {kMv, kMx, kDx, kXpress}) {
    SimOf(type).setRecord(322, 50, 1);
    SimOf(type).setRowBytes(type == kMx ? (322 * 3 + 3) / 4 * 4 : 322 * 3);
    Ready(type);
    nxrtest::Image image = Compatible(type);
    ASSERT_TRUE(image);
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), type), 104);
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(type), 104);
    ASSERT_EQ(NXR_AcquisitionStartLiveVideo(type), 0);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), type, 0), 107);
    // The pull has to deliver this new frame and not the one that was current when live video
    // started.
    SimOf(type).nextFrame();
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), type), 0);
    EXPECT_EQ(RowsOfFrame(image.get(), SimOf(type).frameNumber()), image->height) << type;
    EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(nullptr, type), 20);
    SimOf(type).refuse("VideoLive", 1);
    // A refused stop answers base plus eleven, 211 for MV, and leaves live video running; that is
    // why the second stop can answer 0 and not 104.
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(type), g32::FindFamily(type)->base + 11);
    SimOf(type).refuse("", 0);
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(type), 0);
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0);
  }
}

// DX hands its capture memory over in each start, so every way in must report the refusal.
TEST_F(Frames, DxRefusedCaptureMemoryAnswers509InEveryStart) {
  Ready(kDx);
  nxrtest::Image image = Compatible(kDx);
  SimOf(kDx).refuse("VideoCaptureMem", -1);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kDx, 0), 509);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kDx), 509);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kDx), 509);
  EXPECT_EQ(NXR_AcquisitionStartCaptureAndDisplayLiveVideo(nullptr, image.get(), {0, 0}, kDx), 509);
  // The two refused capture starts left no live flag behind, so there is nothing to stop.
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kDx), 104);
}

TEST_F(Frames, MxGrabIntoAnExtendedImageFillsThePlaneFromSixteenBitSamples) {
  SimOf(kMx).setRecord(64, 24, 1);
  Ready(kMx);
  nxrtest::Image image = Compatible(kMx);
  ASSERT_TRUE(image);
  // The flag gives the image its extended plane, and the grab chooses the 16-bit path by it. It
  // must be set before the grab.
  ASSERT_EQ(NXR_SetImageBitDepthFlag(image.get(), 1), 0);
  ASSERT_NE(image->extendedPlane, nullptr);
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kMx, 0), 0);
  // The set-up went through a copy of the vendor's record.
  int handed = 0, own = 0;
  // The vendor was handed a record with 10 in the depth word while its own still holds 0, so the
  // 16-bit set-up cannot leak into later grabs.
  SimOf(kMx).depthWords(&handed, &own);
  EXPECT_EQ(handed, 10);
  EXPECT_EQ(own, 0);
  EXPECT_NE(Log(kMx).find("FB_VideoOffscreen 64 24 24 1\n"), std::string::npos);
  const long n = SimOf(kMx).frameNumber();
  // Counts mismatches and checks once, because 64 * 24 * 3 * 2 = 9216 separate expectations would
  // bury the result.
  int wrong = 0;
  for (int y = 0; y < 24; ++y) {
    // Both pictures keep the bottom row first, but the plane has 64 * 3 samples a row without
    // padding, while the bytes follow RowStride. Frame row 0 starts at sample 23 * 192 = 4416 of
    // the plane.
    const uint16_t* plane = image->extendedPlane + static_cast<size_t>(23 - y) * 64 * 3;
    const uint8_t* bytes = image->bits + (23 - y) * nxr::RowStride(64);
    for (int x = 0; x < 64; ++x) {
      const uint16_t sample = fbsim::Sample(n, x, y);
      for (int c = 0; c < 3; ++c) {
        wrong += plane[3 * x + c] != sample;
        // The byte picture holds the upper eight of ten bits: a sample of 1023 becomes 255 and 513
        // becomes 128.
        wrong += bytes[3 * x + c] != static_cast<uint8_t>(sample >> 2);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  SimOf(kMx).refuse("GetMiscParm", 1);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kMx, 0), 412);
  SimOf(kMx).refuse("", 0);
  // A grab into an extended image configures the vendor again, so it can fail with the code 406
  // that otherwise belongs to loading the camera file.
  SimOf(kMx).refuse("SetVideoConfig", 1);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kMx, 0), 406);
}

// A capture thread's frames reach the caller's image whole, when the image
// is next handed to the library; the stop delivers the last one.
TEST_F(Frames, CaptureThreadHandsFramesOverAndStopWaitsForIt) {
  for (int type : {kMv, kMx, kDx, kXpress}) {
    Ready(type);
    nxrtest::Image image = Compatible(type);
    ASSERT_TRUE(image);
    ASSERT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), type), 0);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), type, 0), 107);
    const long n = SimOf(type).frameNumber();
    // The frame arrives from another thread at a time the test cannot know, so it polls until the
    // whole picture belongs to frame n.
    EXPECT_TRUE(WaitFor([&] { return RowsOfFrame(image.get(), n) == image->height; })) << type;
    EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(type), 0);
    // The stop returns only after the thread has ended and been joined to the state again, so the
    // image may be released and the family shut down right after it.
    EXPECT_EQ(g32::State(type).threadEnded.load(), 1);
    EXPECT_FALSE(g32::State(type).thread.started());
    EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(type), 104);
    EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(type), 0);
  }
}

// A plain start creates no capture thread. The capture stop must not wait for one, and it still
// ends live video, as the 104 of the second stop shows.
TEST_F(Frames, CaptureStopAfterAPlainStartEnds) {
  Ready(kXpress);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kXpress), 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureAndDisplayLiveVideo(kXpress), 0);
  EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kXpress), 104);
}

TEST_F(Frames, CaptureAndDisplayShowsTheLiveImageAtItsPosition) {
  Ready(kMv);
  nxrtest::Image image = Compatible(kMv);
  ASSERT_TRUE(image);
  // No window: the thread draws on the screen surface.
  plat::Dc* screen = plat::GetDc(nullptr);
  ASSERT_NE(screen, nullptr);
  const int x = 13, y = 9;
  ASSERT_EQ(NXR_AcquisitionStartCaptureAndDisplayLiveVideo(nullptr, image.get(), {x, y}, kMv), 0);
  const long n = SimOf(kMv).frameNumber();
  // Adds the display position to a picture pixel: (639, 479) is looked for at (652, 488) on the
  // screen. The two opposite corners and an inner point together fix place, size and orientation.
  auto shown = [&](int px, int py) {
    return plat::GetPixel(screen, x + px, y + py) ==
           plat::Rgb(fbsim::Red(n, px, py), fbsim::Green(n, px, py), fbsim::Blue(n, px, py));
  };
  EXPECT_TRUE(WaitFor([&] { return shown(0, 0) && shown(639, 479) && shown(100, 200); }));
  // The vendor refuses to end the video, so the stop answers 211 and can be repeated. The thread
  // is checked only after the stop that succeeds.
  SimOf(kMv).refuse("VideoLive", 1);
  EXPECT_EQ(NXR_AcquisitionStopCaptureAndDisplayLiveVideo(kMv), 211);
  SimOf(kMv).refuse("", 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureAndDisplayLiveVideo(kMv), 0);
  EXPECT_EQ(g32::State(kMv).threadEnded.load(), 1);
  plat::ReleaseDc(nullptr, screen);
}

}  // namespace
