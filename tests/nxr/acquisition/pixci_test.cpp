// The PIXCI driver end to end on the vendor-library simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "nxr/core/image_ops.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "tests/nxr/acquisition/pixci_fixture.h"

namespace {

using pixcitest::kPixci;
using pixcitest::Pixci;

// Exercises the PIXCI driver from start to shutdown: sizes, crops, single grabs, rotation, live
// video, streams, the capture thread, format files and camera controls. The simulator paints each
// board buffer with colours computed from buffer number and position, so a test can tell which
// buffer and which pixel reached an image. Settings that shape the start, such as the simulated
// frame or the format file, go in before InitializeDriver; crop, camera and buffer mode are set
// after it. Pixels are compared through TopDown, which turns the bottom-up data round.
TEST_F(Pixci, InitialisesOnceAndReportsTheFrame) {
  // A vendor library that can't be loaded gives 901 and leaves the driver stopped, hence the 101
  // from the shutdown that follows.
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kPixci, 1, "NoSuchGrabberLibrary.dll"), 901);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kPixci), 101);
  int status = -7;
  // Before the start the cropped width falls back to 640 with status 101, not to the simulator's
  // 64.
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberCroppedImageWidth(kPixci, &status), 640);
  EXPECT_EQ(status, 101);

  InitializeDriver();
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kPixci, 0, nullptr), 102);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kPixci, &status), 64);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageHeight(kPixci, &status), 48);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberCroppedImageHeight(kPixci, &status), 48);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kPixci, 3), 0);
  EXPECT_EQ(NXR_AcquisitionGetCameraNumber(kPixci, &status), 3);
  EXPECT_FLOAT_EQ(NXR_AcquisitionGetCameraPixelClockFrequency(kPixci, &status), 40.0f);
  EXPECT_EQ(status, 0);
}

TEST_F(Pixci, GrabReadsTheCropTopRowFirst) {
  InitializeDriver();
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(kPixci, {0, 0}, {64, 48}), 0);
  // The first pair is the origin and the second the size, and their sum has to stay within 64 by
  // 48. An origin of 1 with width 64 ends at 65 and is refused just like a width of 65, and so is
  // a negative origin.
  EXPECT_EQ(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(kPixci, {0, 0}, {65, 48}), 110);
  EXPECT_EQ(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(kPixci, {1, 0}, {64, 48}), 110);
  EXPECT_EQ(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(kPixci, {-1, 0}, {8, 8}), 110);
  ASSERT_EQ(NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(kPixci, {8, 4}, {20, 10}), 0);
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberCroppedImageWidth(kPixci, &status), 20);

  auto image = CompatibleImage();
  ASSERT_TRUE(image);
  ASSERT_EQ(NXR_GetImageWidth(image.get(), nullptr), 20);
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kPixci, 100), 0);
  const auto pixels = nxrtest::Pixels(image.get());
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const unsigned char* p = TopDown(pixels, 20, 10, x, y);
      // The crop origin (8, 4) is added back, so image pixel (0, 0) must show frame pixel (8, 4)
      // of buffer 1. A driver that ignored the crop or flipped the rows would fail at the first
      // pixels.
      ASSERT_EQ(p[0], xclibsim::Red(1, x + 8, y + 4)) << x << "," << y;
      ASSERT_EQ(p[1], xclibsim::Green(1, x + 8, y + 4)) << x << "," << y;
      ASSERT_EQ(p[2], xclibsim::Blue(1, x + 8, y + 4)) << x << "," << y;
    }
  }

  // One column too many is enough for a refusal; the driver neither scales nor clips. The 21
  // expected below is the status, not the width.
  auto wrong = nxrtest::MakeImage(21, 10);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(wrong.get(), kPixci, 100), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(nullptr, kPixci, 100), 20);
  // The image is a valid one, so the 104 comes from there being no live video.
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kPixci), 104);
}

TEST_F(Pixci, GreyCameraGivesEqualChannels) {
  // The frame has to change before the driver starts, which then takes its size and channel count
  // from the simulator.
  sim_.configure(16, 12, 1);
  InitializeDriver();
  auto image = CompatibleImage();
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kPixci, 0), 0);
  const auto pixels = nxrtest::Pixels(image.get());
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const unsigned char* p = TopDown(pixels, 16, 12, x, y);
      ASSERT_EQ(p[0], xclibsim::Grey(1, x, y));
      ASSERT_EQ(p[1], p[0]);
      ASSERT_EQ(p[2], p[0]);
    }
  }
}

TEST_F(Pixci, RotatedCameraTurnsEveryFrame) {
  InitializeDriver();
  // Taken before the flag is set, as the reference that the library's own rotation turns below.
  auto upright = CompatibleImage();
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(upright.get(), kPixci, 0), 0);

  ASSERT_EQ(NXR_AcquisitionSetRotatedCameraFlag(kPixci, 1), 0);
  int status = -1;
  // Setting the flag swaps the reported sides at once, with no restart: 64 by 48 becomes 48 by 64.
  // Images made earlier keep the old shape.
  EXPECT_EQ(NXR_AcquisitionGetFramegrabberNativeImageWidth(kPixci, &status), 48);
  auto turned = CompatibleImage();
  ASSERT_EQ(NXR_GetImageWidth(turned.get(), nullptr), 48);
  ASSERT_EQ(NXR_GetImageHeight(turned.get(), nullptr), 64);
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(turned.get(), kPixci, 0), 0);

  auto expected = nxrtest::MakeImage(48, 64);
  ASSERT_EQ(NXR_PutImageBufferDataIntoRotatedImageBuffer(upright.get(), expected.get()), 0);
  // Two separate grabs can be compared byte for byte because the simulated picture depends on
  // buffer and position, not on time.
  EXPECT_EQ(nxrtest::Pixels(turned.get()), nxrtest::Pixels(expected.get()));
}

TEST_F(Pixci, CamerasAddressTheirUnitAndBufferPair) {
  InitializeDriver();
  EXPECT_EQ(NXR_AcquisitionSetCameraNumber(kPixci, 9), 15);
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kPixci, 2), 0);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kPixci), 0);
  long first = 0, second = 0;
  sim_.lastLiveBuffers(&first, &second);
  // Camera n is addressed as bit n, so camera 2 gives 1 << 2 = 4. Its buffer pair starts at 2 * n
  // + 1, which gives 5 and 6.
  EXPECT_EQ(sim_.lastUnitMap(), 4);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  ASSERT_EQ(NXR_AcquisitionStopLiveVideo(kPixci), 0);
  EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kPixci), 104);

  ASSERT_EQ(NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(kPixci, 0), 0);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kPixci), 0);
  sim_.lastLiveBuffers(&first, &second);
  // In single-buffer mode camera 2 uses buffer 1 instead of its own pair, and a second buffer of 0
  // means there is none. The live video left running here is stopped in TearDown.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(Pixci, LiveImageStreamHandsOutEachBufferOnce) {
  // Manual capture goes on before the start, so a frame exists just when captureNext is called and
  // the availability checks below can't race.
  sim_.setManualCapture(1);
  InitializeDriver();
  ASSERT_EQ(NXR_AcquisitionSetCameraNumber(kPixci, 1), 0);
  // Single-buffer mode is chosen on purpose: the stream has to override it while running and bring
  // it back afterwards.
  ASSERT_EQ(NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(kPixci, 0), 0);
  EXPECT_EQ(NXR_AcquisitionInitEnvironmentForLiveImageStreamCapture(kPixci), 0);
  ASSERT_EQ(NXR_AcquisitionStartLiveImageStreamCapture(kPixci), 0);
  long first = 0, second = 0;
  sim_.lastLiveBuffers(&first, &second);
  EXPECT_EQ(second, 4) << "the stream runs double-buffered";

  int status = -1;
  EXPECT_EQ(NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(kPixci, &status), 0);
  sim_.captureNext();
  EXPECT_EQ(NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(kPixci, &status), 1);
  // Asking twice gives 1 both times, since the query doesn't use up the frame. Fetching the image
  // does, as the 0 further down shows.
  EXPECT_EQ(NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(kPixci, &status), 1);
  auto image = CompatibleImage();
  ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveImageStreamCapture(kPixci, image.get()), 0);
  // Index 2 is the blue byte of the first pixel in memory. Rows are stored bottom first, so that
  // pixel is (0, 47) in a frame 48 high.
  EXPECT_EQ(nxrtest::Pixels(image.get())[2], xclibsim::Blue(first, 0, 47)) << "bottom-left pixel of buffer 3";
  EXPECT_EQ(NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(kPixci, &status), 0);
  EXPECT_EQ(status, 0);
  sim_.captureNext();
  EXPECT_EQ(NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(kPixci, &status), 1);

  ASSERT_EQ(NXR_AcquisitionStopLiveImageStreamCapture(kPixci), 0);
  ASSERT_EQ(NXR_AcquisitionStartLiveVideo(kPixci), 0);
  sim_.lastLiveBuffers(&first, &second);
  EXPECT_EQ(second, 0) << "single-buffer mode is back after the stream";
}

TEST_F(Pixci, CaptureThreadKeepsTheImageUpToDate) {
  InitializeDriver();
  auto image = CompatibleImage();
  // A new image serves as the baseline; the loop below ends at the first read that differs from
  // it.
  const auto black = nxrtest::Pixels(image.get());
  ASSERT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kPixci), 0);
  const uint64_t deadline = plat::GetTickCount64() + 5000;
  // Reading through Pixels matters: that is how a captured frame reaches the image, whereas the
  // raw bits stay as they were. The deadline of five seconds turns a stalled capture into a
  // failure instead of a hang.
  while (nxrtest::Pixels(image.get()) == black) {
    ASSERT_LT(plat::GetTickCount64(), deadline) << "no frame reached the image";
    plat::Sleep(5);
  }
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kPixci), 0);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kPixci), 104);
}

// The capture thread never writes the caller's image: frames are handed
// over when the image is next given to the library, so every read sees one
// whole frame of one board buffer, and between reads nothing changes.
TEST_F(Pixci, CaptureThreadHandsWholeFramesOver) {
  InitializeDriver();
  auto image = CompatibleImage();
  const int w = image->width, h = image->height;
  // Stride times height takes in any padding at the row ends, so a stray write there would be
  // noticed too.
  const size_t bytes = static_cast<size_t>(nxr::RowStride(w)) * static_cast<size_t>(h);
  ASSERT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kPixci), 0);
  plat::Sleep(250);  // several capture periods and board frames
  // The bits are read directly, without a library call, because such a call could itself bring a
  // frame in.
  EXPECT_TRUE(std::all_of(image->bits, image->bits + bytes, [](unsigned char v) { return v == 0; }))
      << "the image changed while its caller was not in the library";

  std::set<long> seen;
  for (int read = 0; read < 12; ++read) {
    const std::vector<unsigned char> pixels = nxrtest::Pixels(image.get());
    // With no camera chosen the live buffers are 3 and 4. The top-left blue value merely picks the
    // candidate; the loop below then holds the whole picture to that buffer, so a frame mixed from
    // both fails.
    const long buffer = TopDown(pixels, w, h, 0, 0)[2] == xclibsim::Blue(3, 0, 0) ? 3 : 4;
    seen.insert(buffer);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = TopDown(pixels, w, h, x, y);
        ASSERT_EQ(p[2], xclibsim::Blue(buffer, x, y)) << "read " << read << " pixel " << x << "," << y;
        ASSERT_EQ(p[0], xclibsim::Red(buffer, x, y)) << "read " << read << " pixel " << x << "," << y;
      }
    // Twelve reads 40 ms apart span nearly half a second, which gives the live video time to
    // change buffers between reads.
    plat::Sleep(40);
  }
  EXPECT_EQ(seen.size(), 2u) << "both board buffers reached the image";
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kPixci), 0);
}

TEST_F(Pixci, FormatFileFromA32BitSystemIsConvertedOnce) {
  const std::string path = Path("PIXCI.fmt");
  const std::string pad(52, ' ');
  // The two size lines differ in indentation, and the second has trailing blanks, to show how the
  // conversion treats the text around the numbers.
  const std::string original = "/*\r\n * PIXCI(R) format file\r\n * OS:\t\tWindows 32 bit\r\n"
                               "  272," + pad + "/* ddch.len       */\r\n"
                               "456," + pad + "/* ddch.len       */  \r\n"
                               "  1,   /* other */\r\n";
  WriteText(path, original);
  // Setting the path doesn't convert anything yet; the start that follows does, before the vendor
  // library opens the file under the same path.
  ASSERT_EQ(NXR_AcquisitionSetCameraFormatFile(kPixci, path.c_str()), 0);
  InitializeDriver();
  EXPECT_STREQ(sim_.openedFormatFile(), path.c_str());
  EXPECT_EQ(ReadText(path + ".x86fmt"), original);
  // Converted size lines are written anew: 272 becomes 528 behind four spaces and 456 becomes 656
  // behind six, whatever stood in front, and the trailing blanks go. Other lines are kept as they
  // are, apart from the 32 that turns into 64.
  const std::string converted = "/*\r\n * PIXCI(R) format file\r\n * OS:\t\tWindows 64 bit\r\n"
                                "    528," + pad + "/* ddch.len       */\r\n"
                                "      656," + pad + "/* ddch.len       */\r\n"
                                "  1,   /* other */\r\n";
  EXPECT_EQ(ReadText(path), converted);

  // The converted file carries no marker: a second start leaves it alone.
  WriteText(path + ".x86fmt", "old backup");
  ASSERT_EQ(NXR_AcquisitionShutdownFramegrabber(kPixci), 0);
  InitializeDriver();
  EXPECT_EQ(ReadText(path), converted);
  // A repeated conversion would have replaced this text with a new copy, so its survival shows
  // that none took place.
  EXPECT_EQ(ReadText(path + ".x86fmt"), "old backup");
  EXPECT_EQ(NXR_AcquisitionReadInCameraFormatFile(kPixci), 0);
}

TEST_F(Pixci, FormatFileMarkerBeyondTheTenthLineIsNotSeen) {
  const std::string path = Path("late.fmt");
  std::string text;
  // Ten filler lines push the marker to the eleventh. The driver still starts, but it leaves the
  // file alone and makes no backup.
  for (int i = 0; i < 10; ++i) text += "/* line */\n";
  text += " * OS:\t\tWindows 32 bit\n";
  WriteText(path, text);
  ASSERT_EQ(NXR_AcquisitionSetCameraFormatFile(kPixci, path.c_str()), 0);
  InitializeDriver();
  EXPECT_EQ(ReadText(path), text);
  EXPECT_FALSE(std::filesystem::exists(path + ".x86fmt"));
}

TEST_F(Pixci, FormatFileProblems) {
  // The limit lies between 2047 and 2048 characters; with its terminating null the longest
  // accepted path takes 2048 bytes.
  EXPECT_EQ(NXR_AcquisitionSetCameraFormatFile(kPixci, std::string(2048, 'a').c_str()), 15);
  EXPECT_EQ(NXR_AcquisitionSetCameraFormatFile(kPixci, std::string(2047, 'a').c_str()), 0);
  // Setting a path doesn't check that the file exists, so a wrong name shows up at the start. The
  // failed start leaves nothing behind that blocks the next one, once the path is unset.
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kPixci, 0, nullptr), 927) << "missing file";
  EXPECT_EQ(NXR_AcquisitionUnSetCameraFormatFile(kPixci), 0);
  InitializeDriver();
}

TEST_F(Pixci, CameraControls) {
  InitializeDriver();
  // Zeroed and longer than the three bytes read back, so the reply ends in a null and can be
  // compared as a string.
  char reply[8] = {};
  EXPECT_EQ(NXR_AcquisitionSerialConfig(kPixci, 9600.0f, 8, 0, 1), 0);
  EXPECT_EQ(NXR_AcquisitionSerialConfig(kPixci, 0.0f, 8, 0, 1), 15);
  EXPECT_EQ(NXR_AcquisitionSerialWrite(kPixci, "ABC"), 0);
  // The simulator echoes what was written to the serial port, which is why ABC comes back.
  EXPECT_EQ(NXR_AcquisitionSerialRead(kPixci, reply, 3), 0);
  EXPECT_STREQ(reply, "ABC");
  EXPECT_EQ(NXR_AcquisitionSerialRead(kPixci, nullptr, 3), 15);
  EXPECT_EQ(NXR_AcquisitionSerialRead(kPixci, reply, 0), 15);
  EXPECT_EQ(NXR_AcquisitionSerialWrite(kPixci, nullptr), 15);

  int exposure = 0, readout = 0;
  ASSERT_EQ(NXR_AcquisitionSetCameraExposureAndReadoutValues(kPixci, 2000, 700), 0);
  ASSERT_EQ(NXR_AcquisitionGetCameraExposureAndReadoutValues(kPixci, &exposure, &readout), 0);
  EXPECT_EQ(exposure, 2000);
  EXPECT_EQ(readout, 700);

  ASSERT_EQ(NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(kPixci, 1, 0), 0);
  // The first switch selects triggered capture and the second its variant: (1, 0) gives 4, (1, 1)
  // gives 'c' and (0, 0) returns to 1. A first switch of 2 is refused with 15.
  EXPECT_EQ(sim_.triggerMode(), 4);
  ASSERT_EQ(NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(kPixci, 0, 0), 0);
  EXPECT_EQ(sim_.triggerMode(), 1);
  ASSERT_EQ(NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(kPixci, 1, 1), 0);
  EXPECT_EQ(sim_.triggerMode(), 'c');
  EXPECT_EQ(NXR_AcquisitionToggleBetweenFreeRunAndTriggeredCaptureModes(kPixci, 2, 1), 15);

  int status = -1;
  void* event = NXR_AcquisitionGetImageCaptureNotificationEventHandle(kPixci, &status);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(status, 0);
  // From here on captureNext decides when a frame arrives, so the signal can be tied to one
  // capture.
  sim_.setManualCapture(1);
  sim_.captureNext();
  // A wait of zero doesn't block: the event has to be signalled by the time captureNext returns.
  EXPECT_TRUE(static_cast<plat::Event*>(event)->Wait(0));
  // The handle goes back through the library call and is not deleted here, although the test can
  // see it is a plat::Event.
  EXPECT_EQ(NXR_AcquisitionFreeImageCaptureNotificationEventHandle(kPixci, event), 0);
}

}  // namespace
