// The program's per-frame correction on a 2592 x 1944 frame: the dead-pixel
// repair (0.1 % of the pixels dead) then the distortion correction with
// non-uniform data, each set up once, beside cv::remap of the same frame
// with the same correspondence (float maps for bilinear, CV_16SC2 for
// nearest), both on one thread. Compare BM_ProgramCorrection/N with
// BM_CvRemapSameMaps/N; nothing is allocated per frame once set up. Ours
// does more work than the peer: the dead-pixel repair.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "NXRx64.h"
#include "acquisition/frame_filters.h"
#include "acquisition/state.h"
#include "common/folders.h"
#include "correction/dead_pixel.h"
#include "correction/distortion.h"

namespace {

constexpr int kW = 2592, kH = 1944;

struct Library {
  Library() {
    NXR_Initialize();
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
    cv::setNumThreads(1);
  }
};
const Library library;

std::vector<unsigned char> RandomPixels() {
  std::mt19937 random(7);
  std::vector<unsigned char> data(3 * static_cast<std::size_t>(kW) * kH);
  for (auto& b : data) b = static_cast<unsigned char>(random() & 0xff);
  return data;
}

// Correction switched on with non-uniform data, as a calibration leaves it.
void UseNonUniformData(int interpolation) {
  app::CaptureSettings& c = app::Acquisition_CaptureSettings();
  c.distortionOn = 1;
  c.interpolation = interpolation;
  auto hold = app::DistortionCorrection_Lock();
  app::DistortionData& d = app::DistortionCorrection_Settings().data;
  d.kind = app::kDistortionNonUniform;
  const float k[5] = {2e-8f, 3e-8f, 0.0f, 1.5e-8f, 2.5e-8f};
  for (int i = 0; i < 5; ++i) d.nonUniform[i] = k[i];
  app::DistortionCorrection_Settings().dataLoaded = 1;
}

// A dead-pixel map with every thousandth pixel dead, read the way the
// program reads its file, and the repair switched on.
void UseDeadPixelMap() {
  const auto root = std::filesystem::temp_directory_path() / "qn_distortion_bench";
  std::filesystem::create_directories(root);
  app::App_InitFoldersFrom(nullptr, root.string());
  {
    std::ofstream file(app::DeadPixelCorrection_FilePath());
    file << "\n\n\n\n\n1\n" << kW * kH << "\n";
    std::mt19937 random(11);
    for (int i = 0; i < kW * kH; ++i) file << (random() % 1000 == 0 ? "1\n" : "0\n");
  }
  app::DeadPixelCorrection_ReadFile();
  app::Acquisition_CaptureSettings().deadPixelOn = 1;
}

void BM_ProgramCorrection(benchmark::State& state) {
  UseDeadPixelMap();
  UseNonUniformData(static_cast<int>(state.range(0)));
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &status);
  const std::vector<unsigned char> data = RandomPixels();
  NXR_SetImageData(image, data.data(), kW, kH);
  // The first frame sets both structures up.
  app::FrameFilters_ApplyDeadPixelCorrection(nullptr, image);
  app::DistortionCorrection_CorrectImage(nullptr, image);
  for (auto _ : state) {
    app::FrameFilters_ApplyDeadPixelCorrection(nullptr, image);
    app::DistortionCorrection_CorrectImage(nullptr, image);
  }
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_ProgramCorrection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The library's bilinear correspondence as OpenCV maps: the source column
// and row of every corrected pixel (rows as stored, bottom-up, in both).
void BM_CvRemapSameMaps(benchmark::State& state) {
  const int interpolation = static_cast<int>(state.range(0));
  UseNonUniformData(1);
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &status);
  app::DistortionCorrection_SetupStructure(nullptr, image, 1);
  std::vector<int> outside(static_cast<std::size_t>(kW) * kH);
  std::vector<BilinearSourceSample> samples(outside.size());
  NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, kW, kH, outside.data(), samples.data());
  NXR_DestroyImageBuffer(image);
  const int stride = 3 * kW;  // no row padding at this width
  cv::Mat mapX(kH, kW, CV_32F), mapY(kH, kW, CV_32F);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      const BilinearSourceSample& s = samples[i];
      mapX.at<float>(y, x) = outside[i] ? -1.0f : static_cast<float>(s.P00 % stride / 3) + s.fx;
      mapY.at<float>(y, x) = outside[i] ? -1.0f : static_cast<float>(s.P00 / stride) + s.fy;
    }
  cv::Mat m1 = mapX, m2 = mapY;
  if (interpolation == 0) cv::convertMaps(mapX, mapY, m1, m2, CV_16SC2);
  const std::vector<unsigned char> data = RandomPixels();
  cv::Mat frame(kH, kW, CV_8UC3), out(kH, kW, CV_8UC3);
  std::memcpy(frame.data, data.data(), data.size());
  for (auto _ : state)
    cv::remap(frame, out, m1, m2, interpolation == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR, cv::BORDER_CONSTANT);
}
BENCHMARK(BM_CvRemapSameMaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
