// Per-frame copy-out of the capture library for a 5-megapixel camera
// (2592 x 1944, 24-bit), plain and turned by 180 degrees, beside OpenCV's
// copy and flip of the same pixels.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <vector>

#include "NXRdxVidCapx64.h"
#include "sim/videosim/include/videosim.h"

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
// A row is 2592 * 3 = 7776 bytes, already a multiple of 4, so the frame is exactly 7776 * 1944 =
// 15,116,544 bytes.
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * 3 * kHeight;  // rows need no padding

std::vector<std::uint8_t> Frame() {
  std::vector<std::uint8_t> frame(kBytes);
  // The cast wraps modulo 256, so byte 37 (259) becomes 3; neighbouring bytes differ and the
  // pattern repeats after 256 bytes.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  return frame;
}

// Binds a simulated camera of that size to slot 0 with one frame in its
// buffer.
struct LiveCamera {
  LiveCamera() {
    videosim::Device device = videosim::MakeDevice(std::string("Bench"));
    device.caps = {{true, true, {kWidth, kHeight, 24, 333333, 0}}};
    device.format = {kWidth, kHeight, 24, 333333, 0};
    videosim::Install({device});
    // The && chain fixes the order and stops at the first failure: the frame is pushed only once
    // live video has started on slot 0, and ok stays false otherwise.
    ok = DirectXStartupEnvironment() == 0 && DirectXInitDeviceSpecifiedByNumber(0) == 0 &&
         DirectXStartLiveVideo(0) == 0 && videosim::PushFrame(0, Frame());
  }
  // Runs even when start-up failed part way. Setting 0 is restored so that a turned run does not
  // carry over into the next benchmark.
  ~LiveCamera() {
    DirectXStopLiveVideo(0);
    DirectXShutdownDevice(0);
    DirectXSetCaptureSettings(0);
  }
  bool ok = false;
};

// Both library benchmarks share this loop and differ only in the setting passed; binding the
// camera and allocating the output stay outside the timing.
void CopyOut(benchmark::State& state, int turn) {
  LiveCamera camera;
  if (!camera.ok) {
    state.SkipWithError("camera not bound");
    return;
  }
  DirectXSetCaptureSettings(turn);
  std::vector<std::uint8_t> out(kBytes);
  // One frame was pushed, so the iterations time the copy-out and not the arrival of frames.
  for (auto _ : state) {
    DirectXGetImageDuringLiveVideo(0, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // The product is taken in 64 bits because 143 iterations already exceed a 32-bit int.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

void BM_CopyOutPlain(benchmark::State& state) { CopyOut(state, 0); }
void BM_CopyOutTurned180(benchmark::State& state) { CopyOut(state, 1); }

void BM_OpenCvCopy(benchmark::State& state) {
  std::vector<std::uint8_t> frame = Frame();
  // The Mat wraps the vector's memory without copying, so frame must outlive src.
  cv::Mat src(kHeight, kWidth, CV_8UC3, frame.data());
  cv::Mat dst(kHeight, kWidth, CV_8UC3);
  for (auto _ : state) {
    src.copyTo(dst);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

void BM_OpenCvFlip180(benchmark::State& state) {
  std::vector<std::uint8_t> frame = Frame();
  cv::Mat src(kHeight, kWidth, CV_8UC3, frame.data());
  cv::Mat dst(kHeight, kWidth, CV_8UC3);
  for (auto _ : state) {
    // Code -1 flips both axes, which equals a half turn: pixel (0, 0) lands at (2591, 1943).
    cv::flip(src, dst, -1);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

// Registration order puts each library figure directly before its OpenCV peer in the report.
BENCHMARK(BM_CopyOutPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOutTurned180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvFlip180)->Unit(benchmark::kMillisecond);

}  // namespace
