// One Smart Capture attempt on a 2592 x 1944 frame, one thread, measured on
// its own (no peer): the copy of the grab into the working image, a colour
// test and a focus test over the whole frame and a receding-edge test along
// a 1000-pixel segment, then the copy into the second working image. The
// camera grab itself is not part of it. Goal: under 33 ms, so that an
// attempt keeps up with a camera giving 30 frames a second. The argument
// says whether the tests' ROIs and line are drawn into a shown image, as
// the step's "Refresh Display" does.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

#include "NXRx64.h"
#include "bench/bench_support.h"
#include "app/imagesteps/smart_capture.h"
#include "app/runtime/step_settings.h"

namespace {

constexpr int kW = 2592, kH = 1944;

const bench::OneThreadLibrary library(kW, kH);

// Texture everywhere, an edge down the middle.
std::vector<unsigned char> Frame() {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kW + x)];
      const int base = x < kW / 2 ? 40 : 180;
      p[0] = static_cast<unsigned char>(base + ((x + y) & 31));
      p[1] = static_cast<unsigned char>(base + (x & 15));
      p[2] = static_cast<unsigned char>(base + (y & 15));
    }
  return rgb;
}

app::StepCaptureSettings ThreeTests() {
  app::StepCaptureSettings c{};
  c.numberSmartCaptureRegions = 3;
  for (int t = 0; t < 2; ++t) {
    c.smartCaptureRegionLeft[t] = 0, c.smartCaptureRegionTop[t] = kH - 1;
    c.smartCaptureRegionRight[t] = kW - 1, c.smartCaptureRegionBottom[t] = 0;
    c.smartCaptureRegionChannel[t] = 3;
  }
  c.smartCaptureTestType[0] = app::kSmartColourTest;
  c.regionAverageTestEnabled[0] = c.regionMinimumTestEnabled[0] = c.regionMaximumTestEnabled[0] = 1;
  c.averageHighLimit[0] = c.minimumHighLimit[0] = c.maximumHighLimit[0] = 255;
  c.smartCaptureTestType[1] = app::kSmartFocusTest;
  c.smartCaptureFocusMetric[1] = 2;
  c.smartCaptureTestType[2] = app::kSmartRecedingEdgeTest;
  c.smartCaptureLineStartX[2] = kW / 2 - 500, c.smartCaptureLineStartY[2] = kH / 2;
  c.smartCaptureLineEndX[2] = kW / 2 + 500, c.smartCaptureLineEndY[2] = kH / 2;
  c.smartCaptureMinimumEdgeMagnitude[2] = 50.0f;
  c.smartCaptureMinimumRecess[2] = 10.0f;
  return c;
}

void BM_SmartCaptureAttempt(benchmark::State& state) {
  const std::vector<unsigned char> rgb = Frame();
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  NXR_ColorAnalysisCreateStructure(image);
  NXR_AutoFocusCreateStructure(image);
  ImageBuffer* workingA = NXR_CreateCompatibleImageBuffer(image, &st);
  ImageBuffer* workingB = NXR_CreateCompatibleImageBuffer(image, &st);
  ImageBuffer* shown = state.range(0) ? NXR_CreateCompatibleImageBuffer(image, &st) : nullptr;
  const app::StepCaptureSettings c = ThreeTests();
  std::array<float, app::kSmartCaptureMaxTests> furthest{};
  for (auto _ : state) {
    NXR_CopyImage(workingA, image);
    benchmark::DoNotOptimize(app::SmartCapture_RunTests(image, shown, c, furthest, [] { return true; }));
    NXR_CopyImage(workingB, workingA);
  }
  for (ImageBuffer* i : {workingA, workingB, shown})
    if (i) NXR_DestroyImageBuffer(i);
  NXR_AutoFocusDestroyStructure(image);
  NXR_ColorAnalysisDestroyStructure(image);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_SmartCaptureAttempt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
