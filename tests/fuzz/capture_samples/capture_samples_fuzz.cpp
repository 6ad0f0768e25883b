// Samples as a camera delivers them to the capture library, of any length,
// copied to the caller in either live mode, plain or turned by 180 degrees.
//
// Input: width byte, height byte, mode byte, then samples, each a 16-bit
// little-endian length (0xFFFF: exactly one frame of the negotiated size)
// and a byte that seeds its contents.
//
// What the caller sees must always be a whole frame: after a sample of the
// negotiated size, exactly that frame; after any shorter sample, still the
// last whole frame (a short sample is never copied in part).
#include <algorithm>
#include <optional>

#include "NXRdxVidCapx64.h"
#include "fuzz_target.h"
#include "sim/videosim/include/videosim.h"

namespace {

constexpr std::size_t kMostSamples = 16;

std::size_t Stride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// The frame as the caller should see it: turned when asked, padding bytes
// left out of the comparison (set to 0 here and in the copy compared).
std::vector<std::uint8_t> Expected(const std::vector<std::uint8_t>& frame, int width, int height, bool turned) {
  std::vector<std::uint8_t> out(frame.size(), 0);
  const std::size_t stride = Stride(width);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      const int sr = turned ? height - 1 - r : r, sx = turned ? width - 1 - x : x;
      for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(x) * 3 + c] =
            frame[static_cast<std::size_t>(sr) * stride + static_cast<std::size_t>(sx) * 3 + c];
    }
  return out;
}

std::vector<std::uint8_t> WithoutPadding(std::vector<std::uint8_t> frame, int width, int height) {
  const std::size_t stride = Stride(width);
  for (int r = 0; r < height; ++r)
    for (std::size_t b = static_cast<std::size_t>(width) * 3; b < stride; ++b)
      frame[static_cast<std::size_t>(r) * stride + b] = 0;
  return frame;
}

}  // namespace

QN_FUZZ_TARGET(capture_samples) {
  if (size < 3) return 0;
  const int width = 1 + data[0] % 48, height = 1 + data[1] % 32;
  const bool turned = data[2] & 1, callerBufferMode = data[2] & 2;
  const std::size_t frameBytes = Stride(width) * static_cast<std::size_t>(height);

  videosim::Device device = videosim::MakeDevice(std::string("Fuzz camera"));
  device.caps = {{true, true, {width, height, 24, 333333, 0}}};
  device.format = {width, height, 24, 333333, 0};
  videosim::Install({device});
  QN_FUZZ_CHECK(DirectXStartupEnvironment() == 0);
  QN_FUZZ_CHECK(DirectXInitDeviceSpecifiedByNumber(0) == 0);
  DirectXSetCaptureSettings(turned ? 1 : 0);

  constexpr std::uint8_t kUntouched = 0xEE;
  std::vector<std::uint8_t> callerBuffer(frameBytes, kUntouched);
  QN_FUZZ_CHECK((callerBufferMode ? DirectXStartCaptureLiveVideo(0, callerBuffer.data())
                                  : DirectXStartLiveVideo(0)) == 0);

  std::optional<std::vector<std::uint8_t>> lastWhole;
  std::size_t at = 3;
  for (std::size_t n = 0; n < kMostSamples && at + 3 <= size; ++n, at += 3) {
    const unsigned declared = data[at] | data[at + 1] << 8;
    const std::size_t length = declared == 0xFFFF ? frameBytes : declared;
    std::vector<std::uint8_t> sample(length);
    for (std::size_t i = 0; i < length; ++i) sample[i] = static_cast<std::uint8_t>((data[at + 2] + i) % 251);
    QN_FUZZ_CHECK(videosim::PushFrame(0, sample));
    // A longer sample may be dropped or cut to the frame: either is sound,
    // so nothing is known of what the caller sees until the next whole one.
    if (length == frameBytes) lastWhole = sample;
    if (length > frameBytes) lastWhole.reset();

    std::vector<std::uint8_t> seen = callerBuffer;
    if (!callerBufferMode) {
      seen.assign(frameBytes, kUntouched);
      if (DirectXGetImageDuringLiveVideo(0, seen.data()) != 0) continue;
    }
    if (!lastWhole) continue;
    QN_FUZZ_CHECK(WithoutPadding(seen, width, height) == Expected(*lastWhole, width, height, turned));
  }

  DirectXStopLiveVideo(0);
  DirectXShutdownDevice(0);
  DirectXSetCaptureSettings(0);
  return 0;
}
