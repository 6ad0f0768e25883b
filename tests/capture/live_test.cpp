// Live capture: copying frames out of the slot's buffer, writing them into
// the caller's buffer, turning them by 180 degrees, and frames that arrive
// while other threads copy or stop.
#include <atomic>
#include <chrono>
#include <thread>

#include "capture/state.h"
#include "capture_fixture.h"

namespace {

using captest::Capture;
using captest::NumberedFrame;

videosim::Device SizedDevice(const char* name, int width, int height) {
  videosim::Device device = videosim::MakeDevice(std::string(name));
  device.caps = {{true, true, {width, height, 24, 333333, 0}}};
  device.format = {width, height, 24, 333333, 0};
  return device;
}

class Live : public Capture {
 protected:
  void Bind(std::vector<videosim::Device> devices) {
    const int count = static_cast<int>(devices.size());
    Start(std::move(devices));
    for (int n = 0; n < count; ++n) ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(n), 0);
  }
};

TEST_F(Live, CopyOutBeforeTheFirstFrameLeavesTheBufferAlone) {
  Bind({SizedDevice("Cam", 4, 2)});
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  std::vector<std::uint8_t> buffer(24, 0xEE);
  EXPECT_EQ(DirectXGetImageDuringLiveVideo(0, buffer.data()), 0);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(24, 0xEE));
  EXPECT_EQ(DirectXStopLiveVideo(0), 0);
}

// A waiter wakes at the first frame, hears at once that a stopped slot has
// none, and hears at its time-out that none came.
TEST_F(Live, WaitingForTheFirstFrame) {
  Bind({SizedDevice("Cam", 4, 2)});
  EXPECT_EQ(DirectXWaitForFrame(0, 60000), kCapNoFrame) << "not started";
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  EXPECT_EQ(DirectXWaitForFrame(0, 20), kCapNoFrame);
  const auto start = std::chrono::steady_clock::now();
  std::thread camera([] { videosim::PushFrame(0, std::vector<std::uint8_t>(24, 0x42)); });
  EXPECT_EQ(DirectXWaitForFrame(0, 60000), 0);
  camera.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "woken by the frame, not the time-out";
  std::vector<std::uint8_t> buffer(24, 0xEE);
  EXPECT_EQ(DirectXGetImageDuringLiveVideo(0, buffer.data()), 0);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(24, 0x42));
  EXPECT_EQ(DirectXWaitForFrame(0, 0), 0) << "a frame has arrived";
  EXPECT_EQ(DirectXStopLiveVideo(0), 0);
  EXPECT_EQ(DirectXWaitForFrame(0, 60000), kCapNoFrame) << "stopped";
}

// A 4 x 2 frame: bottom row first. Bottom-left pixel (1, 2, 3), top-right
// (7, 8, 9).
std::vector<std::uint8_t> CornerFrame() {
  std::vector<std::uint8_t> frame(24, 0);
  frame[0] = 1, frame[1] = 2, frame[2] = 3;
  frame[21] = 7, frame[22] = 8, frame[23] = 9;
  return frame;
}

TEST_F(Live, FlagOneTurnsTheFrameInBothModes) {
  Bind({SizedDevice("Cam", 4, 2)});
  ASSERT_EQ(DirectXSetCaptureSettings(1), 0);
  int flag = 0;
  ASSERT_EQ(DirectXGetCaptureSettings(&flag), 0);
  EXPECT_EQ(flag, 1);
  std::vector<std::uint8_t> expected(24, 0);
  expected[0] = 7, expected[1] = 8, expected[2] = 9;
  expected[21] = 1, expected[22] = 2, expected[23] = 3;

  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  ASSERT_TRUE(videosim::PushFrame(0, CornerFrame()));
  std::vector<std::uint8_t> copied(24, 0xEE);
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copied.data()), 0);
  EXPECT_EQ(copied, expected);
  ASSERT_EQ(DirectXStopLiveVideo(0), 0);

  std::vector<std::uint8_t> direct(24, 0xEE);
  ASSERT_EQ(DirectXStartCaptureLiveVideo(0, direct.data()), 0);
  ASSERT_TRUE(videosim::PushFrame(0, CornerFrame()));
  EXPECT_EQ(direct, expected);
  ASSERT_EQ(DirectXStopLiveVideo(0), 0);
}

TEST_F(Live, TurningKeepsPixelsAndRowPaddingInPlace) {
  // Width 5: 15 bytes of pixels and one byte of padding per row.
  Bind({SizedDevice("Cam", 5, 3)});
  ASSERT_EQ(DirectXSetCaptureSettings(1), 0);
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  const std::vector<std::uint8_t> frame = NumberedFrame(5, 3);
  ASSERT_TRUE(videosim::PushFrame(0, frame));
  std::vector<std::uint8_t> copied(frame.size(), 0xEE);
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copied.data()), 0);
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 5; ++x)
      for (int b = 0; b < 3; ++b)
        EXPECT_EQ(copied[static_cast<std::size_t>(r * 16 + x * 3 + b)],
                  frame[static_cast<std::size_t>((2 - r) * 16 + (4 - x) * 3 + b)]);
  EXPECT_EQ(copied[15], 0xEE);  // padding is not pixel data
}

TEST_F(Live, FlagZeroCopiesByteForByte) {
  Bind({SizedDevice("Cam", 5, 3)});
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  const std::vector<std::uint8_t> frame = NumberedFrame(5, 3);
  ASSERT_TRUE(videosim::PushFrame(0, frame));
  std::vector<std::uint8_t> copied(frame.size() + 8, 0xEE);
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copied.data()), 0);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), copied.begin()));
  EXPECT_EQ(copied[frame.size()], 0xEE) << "nothing beyond one frame is written";
}

// Samples that are not one frame of the negotiated format (an empty or short
// first sample, a longer one) are dropped and counted; the frames after them
// arrive whole in both copy modes.
TEST_F(Live, SamplesOfAnotherLengthAreDroppedAndCounted) {
  Bind({SizedDevice("Cam", 5, 3)});
  const std::vector<std::uint8_t> frame = NumberedFrame(5, 3);
  const std::vector<std::vector<std::uint8_t>> misfits = {
      {}, std::vector<std::uint8_t>(frame.size() - 1, 0x11), std::vector<std::uint8_t>(frame.size() + 4, 0x22)};

  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  for (const auto& sample : misfits) ASSERT_TRUE(videosim::PushFrame(0, sample));
  EXPECT_EQ(nxrcap::DroppedSamples(0), misfits.size());
  std::vector<std::uint8_t> copied(frame.size(), 0xEE);
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copied.data()), 0);
  EXPECT_EQ(copied, std::vector<std::uint8_t>(frame.size(), 0xEE)) << "no frame has arrived yet";
  ASSERT_TRUE(videosim::PushFrame(0, frame));
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copied.data()), 0);
  EXPECT_EQ(copied, frame);
  ASSERT_EQ(DirectXStopLiveVideo(0), 0);

  std::vector<std::uint8_t> direct(frame.size(), 0xEE);
  ASSERT_EQ(DirectXStartCaptureLiveVideo(0, direct.data()), 0);
  EXPECT_EQ(nxrcap::DroppedSamples(0), 0u) << "the count starts again";
  for (const auto& sample : misfits) ASSERT_TRUE(videosim::PushFrame(0, sample));
  EXPECT_EQ(direct, std::vector<std::uint8_t>(frame.size(), 0xEE));
  ASSERT_TRUE(videosim::PushFrame(0, frame));
  EXPECT_EQ(direct, frame);
  EXPECT_EQ(nxrcap::DroppedSamples(0), misfits.size());
}

TEST_F(Live, FramesOfAnotherBitCountAreNeverCopied) {
  videosim::Device device = SizedDevice("Cam", 4, 2);
  device.connectedBitCount = 8;
  Bind({device});
  std::vector<std::uint8_t> direct(24, 0xEE);
  ASSERT_EQ(DirectXStartCaptureLiveVideo(0, direct.data()), 0);
  ASSERT_TRUE(videosim::PushFrame(0, CornerFrame()));
  EXPECT_EQ(direct, std::vector<std::uint8_t>(24, 0xEE));
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  ASSERT_TRUE(videosim::PushFrame(0, CornerFrame()));
  EXPECT_EQ(DirectXGetImageDuringLiveVideo(0, direct.data()), kCapNoObject);
}

TEST_F(Live, StoppingEndsDeliveryEvenWhenTheStopFails) {
  videosim::Device device = SizedDevice("Cam", 4, 2);
  device.stopFails = true;
  Bind({device});
  std::vector<std::uint8_t> direct(24, 0xEE);
  ASSERT_EQ(DirectXStartCaptureLiveVideo(0, direct.data()), 0);
  EXPECT_EQ(DirectXStopLiveVideo(0), kCapStopFailed);
  EXPECT_FALSE(videosim::PushFrame(0, CornerFrame()));
  EXPECT_EQ(direct, std::vector<std::uint8_t>(24, 0xEE));
  // Copy-out after the stop has nothing to read.
  EXPECT_EQ(DirectXGetImageDuringLiveVideo(0, direct.data()), 0);
  EXPECT_EQ(direct, std::vector<std::uint8_t>(24, 0xEE));
}

TEST_F(Live, StopWithoutGraphAnd802WhenTheDeviceCannotRun) {
  videosim::Device device = SizedDevice("Cam", 4, 2);
  device.runFails = true;
  Start({device});
  EXPECT_EQ(DirectXStopLiveVideo(0), kCapNoGraph);
  EXPECT_EQ(DirectXStartLiveVideo(0), kCapNoObject);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(DirectXStartLiveVideo(0), kCapNoObject);
  EXPECT_EQ(DirectXStopLiveVideo(0), 0);
}

TEST_F(Live, TwoRunningSlotsFillOnlyTheirOwnBuffers) {
  Bind({SizedDevice("A", 4, 2), SizedDevice("B", 4, 2)});
  std::vector<std::uint8_t> a(24, 0), b(24, 0);
  ASSERT_EQ(DirectXStartCaptureLiveVideo(0, a.data()), 0);
  ASSERT_EQ(DirectXStartLiveVideo(1), 0);
  ASSERT_TRUE(videosim::PushFrame(0, std::vector<std::uint8_t>(24, 0xAA)));
  ASSERT_TRUE(videosim::PushFrame(1, std::vector<std::uint8_t>(24, 0xBB)));
  ASSERT_EQ(DirectXGetImageDuringLiveVideo(1, b.data()), 0);
  EXPECT_EQ(a, std::vector<std::uint8_t>(24, 0xAA));
  EXPECT_EQ(b, std::vector<std::uint8_t>(24, 0xBB));
}

// Frames come from the simulator's thread as fast as it can while this
// thread copies them out: every copy is one whole frame (all bytes equal).
// Copying goes on until both enough copies and enough frames have passed,
// however slowly either side runs; the deadline only keeps a stalled
// simulator from hanging the test.
TEST_F(Live, CopiesDuringStreamingAreNeverTorn) {
  videosim::Device device = SizedDevice("Cam", 320, 240);
  device.framesPerSecond = 2000;
  Bind({device});
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  std::vector<std::uint8_t> copy(320 * 240 * 3);
  constexpr std::uint64_t kFrames = 11;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int whole = 0;
  while ((whole < 200 || videosim::FramesDelivered(0) < kFrames) && std::chrono::steady_clock::now() < deadline) {
    if (videosim::FramesDelivered(0) == 0) continue;  // nothing to copy yet
    std::fill(copy.begin(), copy.end(), 0);
    copy[0] = 1;  // not uniform unless a whole frame is copied over it
    ASSERT_EQ(DirectXGetImageDuringLiveVideo(0, copy.data()), 0);
    ASSERT_TRUE(std::all_of(copy.begin(), copy.end(), [&](std::uint8_t v) { return v == copy[0]; }));
    ++whole;
  }
  EXPECT_GE(whole, 200);
  EXPECT_GE(videosim::FramesDelivered(0), kFrames);
  EXPECT_EQ(DirectXStopLiveVideo(0), 0);
}

}  // namespace
