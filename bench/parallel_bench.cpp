// The band-parallel kernels at one and four threads, each beside its OpenCV
// peer at the same thread count, and the live-video chain at 2592 x 1944.
//
// Fairness: both sides read the same frame; ours uses the library's thread
// setting, OpenCV cv::setNumThreads, both with the argument's count; every
// input and output is allocated and written once before timing; outputs are
// consumed through DoNotOptimize. Kernels that work in place get their
// input back before each iteration, outside the timing. A label names what
// differs in the work. scripts/bench_report.py turns the JSON into
// docs/benchmarks.md; the pairs are BM_Nxr<Name>/<threads> and
// BM_Cv<Name>/<threads>, and BM_Stream<Name>/<threads> streams the bytes
// of some of our kernels with nothing computed (see "streaming the same
// bytes" below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "NXRx64.h"
#include "nxr/core/row_bands.h"
#include "nxr/kernels/gradient.h"
#include "nxr/numerics/fft_plan.h"

namespace {

constexpr int kW = 2592, kH = 1944;

// The processor and the vector extensions that decide which clone of our
// kernels runs, recorded in the JSON context.
std::string CpuInfo(const std::string& key) {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

std::string VectorExtensions() {
  std::istringstream flags(CpuInfo("flags"));
  std::string out;
  for (std::string flag; flags >> flag;)
    if (flag.rfind("sse4", 0) == 0 || flag.rfind("avx", 0) == 0 || flag == "fma")
      out += (out.empty() ? "" : " ") + flag;
  return out;
}

struct Context {
  Context() {
    NXR_Initialize();
    benchmark::AddCustomContext("cpu_model", CpuInfo("model name"));
    benchmark::AddCustomContext("vector_extensions", VectorExtensions());
    benchmark::AddCustomContext("opencv_simd", cv::getCPUFeaturesLine());
  }
};
const Context context;

// One thread count for both sides for the length of a benchmark.
struct Threads {
  explicit Threads(int n) : previous(cv::getNumThreads()) {
    cv::setNumThreads(n);
    NXR_SetupMultiProcessorSupport(n, kW, kH, nullptr, 0);
  }
  ~Threads() {
    cv::setNumThreads(previous);
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
  }
  int previous;
};

std::vector<unsigned char> RandomPixels(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> data(3 * static_cast<std::size_t>(kW) * kH);
  for (auto& b : data) b = static_cast<unsigned char>(random() & 0xff);
  return data;
}

// The same frame in our image (bottom-up rows) and in an OpenCV matrix; the
// row order does not change the work.
struct Frame {
  ImageBuffer* image = nullptr;
  ImageBuffer* pristine = nullptr;
  cv::Mat mat;
  explicit Frame(unsigned seed = 1) {
    int status = 0;
    const std::vector<unsigned char> data = RandomPixels(seed);
    image = NXR_CreateImageBuffer(kW, kH, &status);
    pristine = NXR_CreateImageBuffer(kW, kH, &status);
    NXR_SetImageData(image, data.data(), kW, kH);
    NXR_SetImageData(pristine, data.data(), kW, kH);
    mat = cv::Mat(kH, kW, CV_8UC3);
    std::memcpy(mat.data, data.data(), data.size());
  }
  ~Frame() {
    NXR_DestroyImageBuffer(image);
    NXR_DestroyImageBuffer(pristine);
  }
  // Puts the frame back after an in-place kernel, outside the timing.
  void Restore(benchmark::State& state) {
    state.PauseTiming();
    NXR_CopyImage(image, pristine);
    state.ResumeTiming();
  }
};

int ThreadsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

#define PAIR(name) \
  BENCHMARK(BM_Nxr##name)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK(BM_Cv##name)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()

// --- luminance plane
void BM_NxrLuminance(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  std::vector<float> plane(static_cast<std::size_t>(kW) * kH, 0.0f);
  ROI all{0, kH - 1, kW - 1, 0};
  for (auto _ : state) {
    NXR_ComputeGrayscaleVariableVectorRef(f.image, 3, plane.data(), &all);
    benchmark::DoNotOptimize(plane.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours writes float luminance, peer 8-bit grey");
}
void BM_CvLuminance(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  cv::Mat grey(kH, kW, CV_8UC1, cv::Scalar(0));
  for (auto _ : state) {
    cv::cvtColor(f.mat, grey, cv::COLOR_BGR2GRAY);
    benchmark::DoNotOptimize(grey.data);
    benchmark::ClobberMemory();
  }
}
PAIR(Luminance);

// --- Sobel L1 magnitude |gx| + |gy| on a float plane
std::vector<float> LuminancePlane(Frame& f) {
  std::vector<float> plane(static_cast<std::size_t>(kW) * kH);
  ROI all{0, kH - 1, kW - 1, 0};
  NXR_ComputeGrayscaleVariableVectorRef(f.image, 3, plane.data(), &all);
  return plane;
}
void BM_NxrSobelL1(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  const std::vector<float> input = LuminancePlane(f);
  std::vector<float> magnitude(input.size(), 0.0f);
  const nxr::GradientPlanes out{magnitude.data(), nullptr, nullptr, nullptr, 0, 0};
  const ROI all{0, kH - 1, kW - 1, 0};
  for (auto _ : state) {
    nxr::ComputeSobelGradient(f.image, all, out, input.data(), 0);
    benchmark::DoNotOptimize(magnitude.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours also clears the border ring");
}
void BM_CvSobelL1(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  const std::vector<float> input = LuminancePlane(f);
  const cv::Mat in(kH, kW, CV_32F, const_cast<float*>(input.data()));
  cv::Mat gx(kH, kW, CV_32F, cv::Scalar(0)), gy = gx.clone(), magnitude = gx.clone();
  cv::Mat absX = gx.clone(), absY = gx.clone();
  for (auto _ : state) {
    cv::Sobel(in, gx, CV_32F, 1, 0, 3);
    cv::Sobel(in, gy, CV_32F, 0, 1, 3);
    // Into matrices made before timing: `cv::abs(gx) + cv::abs(gy)` would
    // allocate two 20 MB temporaries a call, whose page faults are not the
    // peer's work.
    cv::absdiff(gx, cv::Scalar::all(0), absX);
    cv::absdiff(gy, cv::Scalar::all(0), absY);
    cv::add(absX, absY, magnitude);
    benchmark::DoNotOptimize(magnitude.data);
    benchmark::ClobberMemory();
  }
}
PAIR(SobelL1);

// --- 3x3 convolution on each channel, 8-bit in and out
void BM_NxrConvolution3x3(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  int status = 0;
  float** mask = NXR_Create3x3Mask(&status);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mask[r][c] = 1.0f / 9.0f;
  for (auto _ : state) {
    f.Restore(state);
    NXR_Apply3x3SpatialDomainConvolution(f.image, mask);
    benchmark::ClobberMemory();
  }
  NXR_Destroy3x3Mask(mask, &status);
  state.SetLabel("ours in place, border pixels kept");
}
void BM_CvConvolution3x3(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  const cv::Mat kernel(3, 3, CV_32F, cv::Scalar(1.0f / 9.0f));
  cv::Mat out(kH, kW, CV_8UC3, cv::Scalar(0));
  for (auto _ : state) {
    cv::filter2D(f.mat, out, -1, kernel);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
PAIR(Convolution3x3);

// --- 3x3 median
void BM_NxrMedian3x3(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  for (auto _ : state) {
    f.Restore(state);
    NXR_MedianFilter(f.image, 1);
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours orders colour pixels by luminance, peer each channel apart");
}
void BM_CvMedian3x3(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  cv::Mat out(kH, kW, CV_8UC3, cv::Scalar(0));
  for (auto _ : state) {
    cv::medianBlur(f.mat, out, 3);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
PAIR(Median3x3);

// --- 5x5 median
void BM_NxrMedian5x5(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  for (auto _ : state) {
    f.Restore(state);
    NXR_MedianFilter(f.image, 2);
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours orders colour pixels by luminance, peer each channel apart");
}
void BM_CvMedian5x5(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  cv::Mat out(kH, kW, CV_8UC3, cv::Scalar(0));
  for (auto _ : state) {
    cv::medianBlur(f.mat, out, 5);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
PAIR(Median5x5);

// --- bilinear distortion correction through a precomputed table
void SetUpDistortion(ImageBuffer* image) {
  NXR_DistortionCorrectionCreateStructure(image);
  DistortionCalculationParams p{};
  p.interpolation = 1;
  p.radialCoefficient = 1e-8f;
  NXR_DistortionCorrectionSetCalculationParams(image, &p);
  NXR_DistortionCorrectionComputeCorrespondenceMatrix(image);
}
struct CvDistortionMaps {
  cv::Mat m1, m2;
  CvDistortionMaps() {
    cv::Mat mapX(kH, kW, CV_32F), mapY(kH, kW, CV_32F);
    const float cx = kW / 2, cy = kH / 2;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float dx = x - cx, dy = y - cy, s = 1 + 1e-8f * (dx * dx + dy * dy);
        mapX.at<float>(y, x) = cx + dx * s;
        mapY.at<float>(y, x) = cy + dy * s;
      }
    cv::convertMaps(mapX, mapY, m1, m2, CV_16SC2);  // OpenCV's fastest precomputed form
  }
};
void BM_NxrBilinearCorrection(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  SetUpDistortion(f.image);
  for (auto _ : state) {
    NXR_DistortionCorrectionCorrectImage(f.image);
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours in place: includes copying the frame aside");
}
void BM_CvBilinearCorrection(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  const CvDistortionMaps maps;
  cv::Mat out(kH, kW, CV_8UC3, cv::Scalar(0));
  for (auto _ : state) {
    cv::remap(f.mat, out, maps.m1, maps.m2, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
PAIR(BilinearCorrection);

// --- average of ten frames
void BM_NxrAveraging10(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  std::vector<std::unique_ptr<Frame>> frames;
  std::vector<ImageBuffer*> images;
  for (unsigned i = 0; i < 10; ++i) {
    frames.push_back(std::make_unique<Frame>(i + 1));
    images.push_back(frames.back()->image);
  }
  Frame result;
  for (auto _ : state) {
    NXR_ImageAveraging(images.data(), 10, result.image);
    benchmark::ClobberMemory();
  }
}
void BM_CvAveraging10(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  std::vector<std::unique_ptr<Frame>> frames;
  for (unsigned i = 0; i < 10; ++i) frames.push_back(std::make_unique<Frame>(i + 1));
  cv::Mat sum(kH, kW, CV_32FC3, cv::Scalar(0)), out(kH, kW, CV_8UC3, cv::Scalar(0));
  for (auto _ : state) {
    sum.setTo(0);
    for (const auto& f : frames) cv::accumulate(f->mat, sum);
    sum.convertTo(out, CV_8UC3, 0.1);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
  state.SetLabel("peer sums in float, ours in 16-bit integers");
}
PAIR(Averaging10);

// --- dead-pixel correction (no peer): find, then repair
void BM_NxrDeadPixels(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  // The structure sits on the image repaired, so that the repair runs (a
  // copy of the pixels back keeps it).
  NXR_DeadPixelCorrectionCreateStructure(f.image);
  NXR_DeadPixelCorrectionSetCalculationParams(f.image, 250);
  int count = 0;
  for (auto _ : state) {
    f.Restore(state);
    NXR_DeadPixelCorrectionComputeCorrectionComponents(f.image, &count);
    benchmark::DoNotOptimize(count);
    NXR_DeadPixelCorrectionApplyCorrection(f.image);
    benchmark::ClobberMemory();
  }
  state.SetLabel("no peer");
}
BENCHMARK(BM_NxrDeadPixels)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- blob thresholding and labelling
void BM_NxrBlobLabelling(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  NXR_BlobAnalysisCreateStructure(f.image);
  NXR_BlobAnalysisSetThresholds(f.image, {128.0f, 255.0f});
  for (auto _ : state) {
    NXR_BlobAnalysisThresholdObjects(f.image);
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours also measures every object");
}
void BM_CvBlobLabelling(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame f;
  std::vector<cv::Mat> channels;
  cv::Mat binary(kH, kW, CV_8UC1, cv::Scalar(0)), labels(kH, kW, CV_32S, cv::Scalar(0)), stats,
      centroids;
  for (auto _ : state) {
    cv::extractChannel(f.mat, binary, 2);
    cv::threshold(binary, binary, 127, 255, cv::THRESH_BINARY);
    benchmark::DoNotOptimize(cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8));
    benchmark::ClobberMemory();
  }
}
PAIR(BlobLabelling);

// --- streaming the same bytes: for a kernel that may be bound by memory,
// the time the machine takes to read every byte it reads and write every
// byte it writes, at the same thread count and through the same library
// row bands (so the threads are the library's pool, started the same way).
// Each buffer is split into the frame's rows; row by row, a band reads
// that row of every read buffer (folded into one word, so the reads are
// not dropped) and stores that word over the row of every write buffer,
// with ordinary stores as our kernels make them. Buffers are written once
// before timing. A kernel within 1.2x of its stream at four threads is
// limited by memory, not by its threads.
struct StreamedBytes {
  std::vector<int> readPerPixel, writtenPerPixel;  // bytes per pixel of each buffer
};

std::vector<std::vector<std::uint64_t>> StreamBuffers(const std::vector<int>& perPixel) {
  std::vector<std::vector<std::uint64_t>> out;
  for (int bytes : perPixel)
    out.emplace_back(static_cast<std::size_t>(bytes) * kW * kH / sizeof(std::uint64_t), 0x0101);
  return out;
}

// Rows are streamed in pieces of 72 pixels, every buffer's piece in turn,
// so that all buffers are read and written side by side as a kernel does
// its rows (one buffer's whole row after another's ran slower than the
// kernels themselves).
constexpr int kPiecesPerRow = kW / 72;
static_assert(kW % 72 == 0 && 3 * 72 % sizeof(std::uint64_t) == 0);

void StreamRows(const std::vector<std::vector<std::uint64_t>>& reads,
                std::vector<std::vector<std::uint64_t>>& writes, int first, int end) {
  std::uint64_t fold = 0;
  for (int y = first; y < end; ++y)
    for (int piece = 0; piece < kPiecesPerRow; ++piece) {
      for (const auto& buffer : reads) {
        const std::size_t n = buffer.size() / kH / kPiecesPerRow;
        const std::uint64_t* p = buffer.data() + n * (static_cast<std::size_t>(y) * kPiecesPerRow + piece);
        for (std::size_t i = 0; i < n; ++i) fold |= p[i];
      }
      for (auto& buffer : writes) {
        const std::size_t n = buffer.size() / kH / kPiecesPerRow;
        std::fill_n(buffer.data() + n * (static_cast<std::size_t>(y) * kPiecesPerRow + piece), n, fold);
      }
    }
}

void StreamSame(benchmark::State& state, const StreamedBytes& bytes) {
  Threads threads(ThreadsOf(state));
  const auto reads = StreamBuffers(bytes.readPerPixel);
  auto writes = StreamBuffers(bytes.writtenPerPixel);
  std::size_t total = 0;
  for (int b : bytes.readPerPixel) total += static_cast<std::size_t>(b) * kW * kH;
  for (int b : bytes.writtenPerPixel) total += static_cast<std::size_t>(b) * kW * kH;
  for (auto _ : state) {
    // The rows a band streams are those of a kernel's bands of 16 rows at least.
    nxr::ForEachRowBand(kH, 16, [&](int first, int end) { StreamRows(reads, writes, first, end); });
    for (const auto& buffer : writes) benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

// The frame (3 bytes a pixel) read, the float plane (4) written.
void BM_StreamLuminance(benchmark::State& state) { StreamSame(state, {{3}, {4}}); }
// The frame read and copied aside, then the source positions (8) and the
// copy read and the frame written.
void BM_StreamBilinearCorrection(benchmark::State& state) { StreamSame(state, {{3, 8, 3}, {3, 3}}); }
// Ten frames read, one written.
void BM_StreamAveraging10(benchmark::State& state) {
  StreamSame(state, {std::vector<int>(10, 3), {3}});
}
// The frame read, the label and boundary planes (4 bytes a pixel each)
// written; the runs and the objects' results come on top.
void BM_StreamBlobLabelling(benchmark::State& state) { StreamSame(state, {{3}, {4, 4}}); }
// The frame read and the map written (finding), then the map read
// (repairing). The repairs' own reads and writes of the pixels around each
// dead one come on top: on this frame about one pixel in seventeen is
// dead, so most of the frame's cache lines are read and written again.
void BM_StreamDeadPixels(benchmark::State& state) { StreamSame(state, {{3, 1}, {1}}); }
#define STREAM(name) \
  BENCHMARK(BM_Stream##name)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()
STREAM(Luminance);
STREAM(BilinearCorrection);
STREAM(Averaging10);
STREAM(BlobLabelling);
STREAM(DeadPixels);

// --- the live-video chain on a 5 MP frame: copy the grabbed frame, its
// luminance plane, a 3x3 convolution, bilinear distortion correction.
void BM_NxrLiveChain(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame grabbed, f;
  SetUpDistortion(f.image);
  std::vector<float> plane(static_cast<std::size_t>(kW) * kH, 0.0f);
  ROI all{0, kH - 1, kW - 1, 0};
  int status = 0;
  float** mask = NXR_Create3x3Mask(&status);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mask[r][c] = 1.0f / 9.0f;
  for (auto _ : state) {
    NXR_CopyImage(f.image, grabbed.image);
    NXR_ComputeGrayscaleVariableVectorRef(f.image, 3, plane.data(), &all);
    NXR_Apply3x3SpatialDomainConvolution(f.image, mask);
    NXR_DistortionCorrectionCorrectImage(f.image);
    benchmark::DoNotOptimize(plane.data());
    benchmark::ClobberMemory();
  }
  NXR_Destroy3x3Mask(mask, &status);
  state.SetLabel("ours float luminance, peer 8-bit; ours corrects in place");
}
void BM_CvLiveChain(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  Frame grabbed;
  const CvDistortionMaps maps;
  const cv::Mat kernel(3, 3, CV_32F, cv::Scalar(1.0f / 9.0f));
  cv::Mat frame(kH, kW, CV_8UC3, cv::Scalar(0)), grey(kH, kW, CV_8UC1, cv::Scalar(0));
  cv::Mat filtered = frame.clone(), corrected = frame.clone();
  for (auto _ : state) {
    grabbed.mat.copyTo(frame);
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    cv::filter2D(frame, filtered, -1, kernel);
    cv::remap(filtered, corrected, maps.m1, maps.m2, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(grey.data);
    benchmark::DoNotOptimize(corrected.data);
    benchmark::ClobberMemory();
  }
}
PAIR(LiveChain);

// --- NGC search of a 64 x 64 pattern over a 1280 x 1024 textured grey
// scene at every placement (average-normalised kind against
// TM_CCOEFF_NORMED), with the best placement found.
struct NgcScene {
  static constexpr int kSceneW = 1280, kSceneH = 1024, kSide = 64;
  std::vector<unsigned char> grey;
  NgcScene() : grey(static_cast<std::size_t>(kSceneW) * kSceneH) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-10, 10);
    for (int y = 0; y < kSceneH; ++y)
      for (int x = 0; x < kSceneW; ++x)
        grey[static_cast<std::size_t>(y) * kSceneW + x] = static_cast<unsigned char>(
            128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07) + noise(rng));
  }
  ImageBuffer* Image(int x0, int y0, int w, int h) const {
    int status = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
    std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[3 * (static_cast<std::size_t>(y) * w + x) + c] =
              grey[static_cast<std::size_t>(y0 + y) * kSceneW + x0 + x];
    NXR_SetImageData(image, rgb.data(), w, h);
    return image;
  }
};
void BM_NxrNgc64In1280x1024(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  const NgcScene scene;
  ImageBuffer* image = scene.Image(0, 0, NgcScene::kSceneW, NgcScene::kSceneH);
  ImageBuffer* pattern = scene.Image(600, 500, NgcScene::kSide, NgcScene::kSide);
  NXR_PatternMatchingNGCCreateStructure(image);
  NXR_PatternMatchingNGCSetCalculationParams(image, {1, 0});
  NXR_PatternMatchingNGCSetMatchThreshold(image, 0.9f);
  NXR_PatternMatchingNGCLoadPattern(image, pattern);
  NXR_PatternMatchingNGCPrepareAnalysis(image);
  NXR_PatternMatchingNGCCarryOutAnalysis(image);
  int status = 0;
  for (auto _ : state) {
    NXR_PatternMatchingNGCCarryOutAnalysis(image);
    benchmark::DoNotOptimize(NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image, &status));
  }
  state.SetLabel("ours scores a float plane made before timing, and lists the matches above 0.9");
  NXR_DestroyImageBuffer(pattern);
  NXR_DestroyImageBuffer(image);
}
void BM_CvNgc64In1280x1024(benchmark::State& state) {
  Threads threads(ThreadsOf(state));
  const NgcScene scene;
  cv::Mat image(NgcScene::kSceneH, NgcScene::kSceneW, CV_8U, const_cast<unsigned char*>(scene.grey.data()));
  cv::Mat pattern = image(cv::Rect(600, 500, NgcScene::kSide, NgcScene::kSide)).clone();
  cv::Mat result;
  cv::matchTemplate(image, pattern, result, cv::TM_CCOEFF_NORMED);
  for (auto _ : state) {
    cv::matchTemplate(image, pattern, result, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(result, nullptr, nullptr, nullptr, &best);
    benchmark::DoNotOptimize(best);
  }
}
PAIR(Ngc64In1280x1024);

// --- Fourier transforms, one thread only (neither side splits them): a
// complex sequence of 2^16 points and a complex 1024 x 1024 plane, forward.
std::vector<float> RandomFloats(std::size_t count) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> out(count);
  for (float& v : out) v = value(random);
  return out;
}
void BM_NxrFft1D65536(benchmark::State& state) {
  Threads threads(1);
  const int n = 1 << 16;
  const std::vector<float> input = RandomFloats(2 * n);
  std::vector<float> data = input;
  for (auto _ : state) {
    state.PauseTiming();
    data = input;
    state.ResumeTiming();
    benchmark::DoNotOptimize(NXR_FFT_Complex(data.data(), n, 0));
    benchmark::ClobberMemory();
  }
  state.SetLabel("exported, interleaved in place: includes splitting and joining the parts");
}
void BM_CvFft1D65536(benchmark::State& state) {
  Threads threads(1);
  const int n = 1 << 16;
  const std::vector<float> input = RandomFloats(2 * n);
  cv::Mat in(1, n, CV_32FC2, const_cast<float*>(input.data())), out(1, n, CV_32FC2, cv::Scalar(0));
  for (auto _ : state) {
    cv::dft(in, out);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
void BM_NxrFft2D1024(benchmark::State& state) {
  Threads threads(1);
  const int n = 1024;
  const std::size_t points = static_cast<std::size_t>(n) * n;
  const std::vector<float> input = RandomFloats(2 * points);
  std::vector<float> re(points), im(points), scratch(nxr::fft::Transform2DScratch(n, n));
  const nxr::fft::Plan* plan = nxr::fft::PlanFor(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(input.begin(), input.begin() + points, re.begin());
    std::copy(input.begin() + points, input.end(), im.begin());
    state.ResumeTiming();
    nxr::fft::Transform2D(*plan, *plan, re.data(), im.data(), -1, scratch.data());
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(im.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("ours split real and imaginary planes, peer interleaved");
}
void BM_CvFft2D1024(benchmark::State& state) {
  Threads threads(1);
  const int n = 1024;
  const std::vector<float> input = RandomFloats(2 * static_cast<std::size_t>(n) * n);
  cv::Mat in(n, n, CV_32FC2, const_cast<float*>(input.data())), out(n, n, CV_32FC2, cv::Scalar(0));
  for (auto _ : state) {
    cv::dft(in, out);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NxrFft1D65536)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvFft1D65536)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NxrFft2D1024)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvFft2D1024)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
