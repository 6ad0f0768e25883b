// The image steps' own work on a 2592 x 1944 camera frame, one thread,
// beside OpenCV doing the same: Image Manipulation's flip (op 1) and
// clockwise quarter turn (op 3), and Image Capture's reading of one bitmap
// of a sequence into the image the program works on.
//
// What each side does per iteration:
// - flip: ours mirrors the frame in place; the peer flips into a second
//   matrix and copies it back (cv::flip + copyTo), so both end with the
//   flipped frame where it was.
// - quarter turn: the peer turns into a matrix allocated (and faulted in)
//   before timing. Ours twice: as the step does, making the turned image
//   (allocation included: the new image replaces the program's) and
//   freeing it; and into an image made before timing, the library's turn
//   into a given destination.
// - bitmap: ours reads the file into a new image, copies it into the
//   program-sized image and frees the read one (what a sequence step does
//   with a frame of the same size); the peer reads with cv::imread and
//   copies into a matrix allocated before timing. Both read the same file
//   from the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "NXRx64.h"
#include "nxr/transforms.h"
#include "bench/bench_support.h"
#include "app/imagesteps/manipulation_ops.h"

namespace {

constexpr int kW = 2592, kH = 1944;

const bench::OneThreadLibrary library(kW, kH);

using bench::OneCvThread;

struct Frame {
  ImageBuffer* image = nullptr;
  cv::Mat mat;
  Frame() {
    std::mt19937 random(7);
    std::vector<unsigned char> data(3 * static_cast<std::size_t>(kW) * kH);
    for (auto& b : data) b = static_cast<unsigned char>(random() & 0xff);
    int status = 0;
    image = NXR_CreateImageBuffer(kW, kH, &status);
    NXR_SetImageData(image, data.data(), kW, kH);
    mat = cv::Mat(kH, kW, CV_8UC3);
    std::memcpy(mat.data, data.data(), data.size());
  }
  ~Frame() { NXR_DestroyImageBuffer(image); }
};

void BM_NxrFlipTopToBottom(benchmark::State& state) {
  Frame f;
  ImageBuffer* turned = nullptr;
  for (auto _ : state) app::ImageManipulation_Apply(app::kImFlipTopToBottom, f.image, &turned);
}
BENCHMARK(BM_NxrFlipTopToBottom)->Unit(benchmark::kMillisecond);

void BM_CvFlipTopToBottom(benchmark::State& state) {
  OneCvThread one;
  Frame f;
  cv::Mat flipped(kH, kW, CV_8UC3);
  for (auto _ : state) {
    cv::flip(f.mat, flipped, 0);
    flipped.copyTo(f.mat);
  }
}
BENCHMARK(BM_CvFlipTopToBottom)->Unit(benchmark::kMillisecond);

void BM_NxrRotateClockwise(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    ImageBuffer* turned = nullptr;
    app::ImageManipulation_Apply(app::kImRotateClockwise, f.image, &turned);
    NXR_DestroyImageBuffer(turned);
  }
}
BENCHMARK(BM_NxrRotateClockwise)->Unit(benchmark::kMillisecond);

void BM_NxrRotateClockwiseInto(benchmark::State& state) {
  Frame f;
  int status = 0;
  ImageBuffer* turned = NXR_CreateImageBuffer(kH, kW, &status);
  NXR_PutImageBufferDataIntoRotatedImageBuffer(f.image, turned);
  for (auto _ : state) NXR_PutImageBufferDataIntoRotatedImageBuffer(f.image, turned);
  NXR_DestroyImageBuffer(turned);
}
BENCHMARK(BM_NxrRotateClockwiseInto)->Unit(benchmark::kMillisecond);

void BM_CvRotateClockwise(benchmark::State& state) {
  OneCvThread one;
  Frame f;
  cv::Mat turned(kW, kH, CV_8UC3);
  cv::rotate(f.mat, turned, cv::ROTATE_90_CLOCKWISE);
  for (auto _ : state) cv::rotate(f.mat, turned, cv::ROTATE_90_CLOCKWISE);
}
BENCHMARK(BM_CvRotateClockwise)->Unit(benchmark::kMillisecond);

// One 24-bit bitmap of the sequence, written once for both sides.
const std::string& SequenceBitmap() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "qn_bench_IMG0001.BMP").string();
    Frame f;
    NXR_WriteWindowsBitmapFile(f.image, p.c_str());
    return p;
  }();
  return path;
}

void BM_NxrSequenceBitmap(benchmark::State& state) {
  const std::string& path = SequenceBitmap();
  Frame program;
  for (auto _ : state) {
    int status = 0;
    ImageBuffer* read = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
    if (read == nullptr || status != 0 || NXR_CopyImage(program.image, read) != 0) state.SkipWithError("read failed");
    NXR_DestroyImageBuffer(read);
  }
}
BENCHMARK(BM_NxrSequenceBitmap)->Unit(benchmark::kMillisecond);

void BM_CvSequenceBitmap(benchmark::State& state) {
  OneCvThread one;
  const std::string& path = SequenceBitmap();
  cv::Mat program(kH, kW, CV_8UC3);
  for (auto _ : state) {
    cv::Mat read = cv::imread(path, cv::IMREAD_COLOR);
    if (read.empty()) state.SkipWithError("read failed");
    read.copyTo(program);
  }
}
BENCHMARK(BM_CvSequenceBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
