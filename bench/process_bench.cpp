// Image processing beside its OpenCV peer on the same 2592 x 1944 frame:
// median, convolutions, averaging, distortion correction and Hough lines.
// Compare each BM_Nxr* with the BM_Cv* of the same name; the last argument
// of a BM_Cv* is OpenCV's thread count (0 all cores, 1 one thread).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "NXRx64.h"

namespace {

// Times the library's image operations and their OpenCV peers on equal input. A Frame holds the
// same bytes twice, as an ImageBuffer and as a Mat, and the seed decides those bytes, so both
// sides of a pair see the same picture. Frames, masks and correction tables are made before the
// timed loop, except in the last benchmark, where computing the table is the work measured. The
// OpenCV benchmarks that take a thread count hold a CvThreads for their whole run.
constexpr int kW = 2592, kH = 1944;

struct Library {
  Library() { NXR_Initialize(); }
};
// A namespace-scope object, so the library is initialised before main starts and thus before a
// benchmark makes its first image.
const Library library;

// Takes the low byte of each generator value. The standard fixes the output of mt19937, so a seed
// gives the same bytes on every platform.
std::vector<unsigned char> RandomPixels(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> data(3 * static_cast<std::size_t>(w) * h);
  for (auto& b : data) b = static_cast<unsigned char>(random() & 0xff);
  return data;
}

// OpenCV's own thread count for one benchmark: 0 keeps its default (all
// cores), 1 compares single-threaded, as ours run.
struct CvThreads {
  int previous;
  // The old count is saved before it is changed, and the destructor restores it. The setting is
  // global, so without that a one-thread run would slow the benchmarks after it.
  explicit CvThreads(int threads) : previous(cv::getNumThreads()) {
    if (threads > 0) cv::setNumThreads(threads);
  }
  ~CvThreads() { cv::setNumThreads(previous); }
};

// Owns its ImageBuffer through a plain pointer, so it must not be copied: both copies would
// destroy the same buffer.
struct Frame {
  ImageBuffer* image = nullptr;
  cv::Mat mat;
  explicit Frame(unsigned seed = 1, int w = kW, int h = kH) {
    int status = 0;
    image = NXR_CreateImageBuffer(w, h, &status);
    const std::vector<unsigned char> data = RandomPixels(w, h, seed);
    NXR_SetImageData(image, data.data(), w, h);
    mat = cv::Mat(h, w, CV_8UC3);
    // One block copy is enough because a newly created Mat has no gaps between its rows.
    std::memcpy(mat.data, data.data(), data.size());
  }
  ~Frame() { NXR_DestroyImageBuffer(image); }
};

void BM_NxrFastMedian3x3(benchmark::State& state) {
  Frame f;
  std::vector<float> plane(static_cast<std::size_t>(kW) * kH);
  for (auto _ : state) NXR_FastMedianFilter(f.image, 0, plane.data());
}
BENCHMARK(BM_NxrFastMedian3x3)->Unit(benchmark::kMillisecond);

void BM_NxrMedianFilter3x3(benchmark::State& state) {
  Frame f;
  for (auto _ : state) NXR_MedianFilter(f.image, 1);
}
BENCHMARK(BM_NxrMedianFilter3x3)->Unit(benchmark::kMillisecond);

void BM_CvMedian3x3(benchmark::State& state) {
  CvThreads threads(static_cast<int>(state.range(0)));
  Frame f;
  cv::Mat out;
  for (auto _ : state) cv::medianBlur(f.mat, out, 3);
}
BENCHMARK(BM_CvMedian3x3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NxrConvolution(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Frame f;
  int status = 0;
  float** mask = n == 3 ? NXR_Create3x3Mask(&status) : NXR_Create5x5Mask(&status);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) mask[r][c] = 1.0f / (n * n);
  for (auto _ : state)
    n == 3 ? NXR_Apply3x3SpatialDomainConvolution(f.image, mask)
           : NXR_Apply5x5SpatialDomainConvolution(f.image, mask);
  // The mask belongs to this function and goes back through the destroy call that matches its
  // size.
  n == 3 ? NXR_Destroy3x3Mask(mask, &status) : NXR_Destroy5x5Mask(mask, &status);
}
BENCHMARK(BM_NxrConvolution)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_CvConvolution(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CvThreads threads(static_cast<int>(state.range(1)));
  Frame f;
  cv::Mat kernel(n, n, CV_32F, cv::Scalar(1.0f / (n * n))), out;
  for (auto _ : state) cv::filter2D(f.mat, out, -1, kernel);
}
BENCHMARK(BM_CvConvolution)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);

void BM_NxrAveraging10(benchmark::State& state) {
  // Holding the frames by pointer keeps each one in place while the vector grows, so the image
  // pointers gathered beside them stay valid.
  std::vector<std::unique_ptr<Frame>> frames;
  std::vector<ImageBuffer*> images;
  for (unsigned i = 0; i < 10; ++i) {
    frames.push_back(std::make_unique<Frame>(i + 1));
    images.push_back(frames.back()->image);
  }
  Frame result;
  for (auto _ : state) NXR_ImageAveraging(images.data(), 10, result.image);
}
BENCHMARK(BM_NxrAveraging10)->Unit(benchmark::kMillisecond);

void BM_CvAveraging10(benchmark::State& state) {
  CvThreads threads(static_cast<int>(state.range(0)));
  std::vector<std::unique_ptr<Frame>> frames;
  for (unsigned i = 0; i < 10; ++i) frames.push_back(std::make_unique<Frame>(i + 1));
  // The sum is kept in floats because ten bytes can add up to 2550. It is cleared on each pass,
  // and the factor 0.1 turns it into the mean.
  cv::Mat sum(kH, kW, CV_32FC3), out;
  for (auto _ : state) {
    sum.setTo(0);
    for (const auto& f : frames) cv::accumulate(f->mat, sum);
    sum.convertTo(out, CV_8UC3, 0.1);
  }
}
BENCHMARK(BM_CvAveraging10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Barrel distortion with k = 1e-8 about the centre, as a precomputed table.
void BM_NxrDistortion(benchmark::State& state) {
  const int interpolation = static_cast<int>(state.range(0));
  Frame f;
  NXR_DistortionCorrectionCreateStructure(f.image);
  DistortionCalculationParams p{};
  p.interpolation = interpolation;
  p.radialCoefficient = 1e-8f;
  NXR_DistortionCorrectionSetCalculationParams(f.image, &p);
  // The table is computed from the parameters just set, so it must follow them and come before the
  // timed corrections.
  NXR_DistortionCorrectionComputeCorrespondenceMatrix(f.image);
  for (auto _ : state) NXR_DistortionCorrectionCorrectImage(f.image);
}
BENCHMARK(BM_NxrDistortion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CvDistortion(benchmark::State& state) {
  const int interpolation = static_cast<int>(state.range(0));
  CvThreads threads(static_cast<int>(state.range(1)));
  Frame f;
  cv::Mat mapX(kH, kW, CV_32F), mapY(kH, kW, CV_32F), out;
  const float cx = kW / 2, cy = kH / 2;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Each output pixel is read from a point pushed outwards from the centre. At pixel (0, 0)
      // the squared distance is 1296² + 972² = 2,624,400, so s is about 1.026 and the source x is
      // about -34, outside the frame; remap fills such pixels with its default black border.
      const float dx = x - cx, dy = y - cy, s = 1 + 1e-8f * (dx * dx + dy * dy);
      mapX.at<float>(y, x) = cx + dx * s;
      mapY.at<float>(y, x) = cy + dy * s;
    }
  cv::Mat m1, m2;
  cv::convertMaps(mapX, mapY, m1, m2, CV_16SC2);  // OpenCV's fastest precomputed form
  for (auto _ : state)
    cv::remap(f.mat, out, m1, m2, interpolation == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR);
}
BENCHMARK(BM_CvDistortion)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// A 500 x 500 ROI holding a few straight edges and noise.
struct EdgeScene {
  // The random pixels made here only give the buffer its size; the constructor replaces them with
  // the edge picture.
  Frame frame{1, 600, 600};
  cv::Mat edges;
  EdgeScene() {
    std::vector<unsigned char> data(3 * 600 * 600);
    std::mt19937 random(3);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 600; ++x) {
        // Two edges: a vertical one at x = 300 with a step of 110, and a sloping one along y = x /
        // 2 + 120 with a step of 60. The largest value is 150 + 60 + 9 = 219, so it fits a byte.
        int v = (x > 300 ? 150 : 40) + (y > x / 2 + 120 ? 60 : 0) + static_cast<int>(random() % 10);
        for (int c = 0; c < 3; ++c) data[3 * (y * 600 + x) + c] = static_cast<unsigned char>(v);
      }
    NXR_SetImageData(frame.image, data.data(), 600, 600);
    // This Mat only borrows data, which ends with the constructor; edges has its own memory and
    // stays valid.
    cv::Mat grey(600, 600, CV_8UC3, data.data()), g;
    cv::cvtColor(grey, g, cv::COLOR_RGB2GRAY);
    cv::Canny(g(cv::Rect(50, 50, 500, 500)), edges, 50, 150);
  }
};

void BM_NxrHough(benchmark::State& state) {
  EdgeScene scene;
  NormalFormLine line{};
  for (auto _ : state) {
    // Both ends count, so 50 to 549 is 500 pixels each way. The window sits centrally in the 600
    // rows, so it matches the rectangle given to Canny whichever end rows are counted from.
    ROI roi{50, 549, 549, 50};
    NXR_HoughTransform_FindLine(scene.frame.image, &roi, 3, 1, 0.5f, &line);
  }
}
BENCHMARK(BM_NxrHough)->Unit(benchmark::kMillisecond);

// Canny already ran while the scene was built, so this times the line search alone, whereas the
// library's call starts from the picture.
void BM_CvHough(benchmark::State& state) {
  CvThreads threads(static_cast<int>(state.range(0)));
  EdgeScene scene;
  std::vector<cv::Vec2f> lines;
  // Quarter-degree angles and a third-pixel distance step, as ours.
  for (auto _ : state) cv::HoughLines(scene.edges, lines, 1.0 / 3.0, CV_PI / 720, 100);
}
BENCHMARK(BM_CvHough)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Once per run: the universal distortion matrix for 400 dots at 1280 x 1024.
void BM_NxrUniversalMatrix400Dots(benchmark::State& state) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(1280, 1024, &status);
  NXR_DistortionCorrectionCreateStructure(image);
  std::vector<NXR_POINT_2Df> dots;
  for (int gy = 0; gy < 20; ++gy)
    for (int gx = 0; gx < 20; ++gx) {
      const float x = 40 + 63.0f * gx, y = 30 + 50.0f * gy;
      // Moves each dot of the regular 20 x 20 grid away from the centre (640, 512). For the first
      // dot, (40, 30), s is about 1.0178, which takes it to roughly (29.3, 21.4).
      const float dx = x - 640, dy = y - 512, s = 1 + 3e-8f * (dx * dx + dy * dy);
      dots.push_back({640 + dx * s, 512 + dy * s});
    }
  DistortionCalculationParams p{};
  p.interpolation = 1;
  p.method = 2;
  p.pointCount = 400;
  p.pointListPresent = 1;
  // The parameters point into dots, so the vector must stay alive and unchanged while they are in
  // use, and pointCount must equal its size.
  p.points = dots.data();
  // Dots are stored row by row, so 210 = 10 * 20 + 10 is column 10 of row 10, at (670, 530) before
  // the shift, the dot nearest the centre.
  p.referencePointIndex = 210;
  NXR_DistortionCorrectionSetCalculationParams(image, &p);
  for (auto _ : state)
    benchmark::DoNotOptimize(NXR_DistortionCorrectionComputeCorrespondenceMatrix(image));
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_NxrUniversalMatrix400Dots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
