// The Measurement step's threads tool (code 50) run as a step runs it on a
// 2592 x 1944 program image: a dark thread silhouette along the image, 40
// pitches across a ROI of 2400 columns, all six results switched on and
// display off. An absolute figure: no peer does this analysis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/session.h"
#include "measstep/thread_settings.h"
#include "measstep/tools.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/measurement.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace {

constexpr int kW = 2592, kH = 1944;

// Trapezoidal teeth of pitch 60: crest and root flats of 15 pixels, crest
// radius 500, root radius 440, about the image's middle row.
double Radius(double x) {
  const double u = std::fmod(x, 60.0);
  if (u < 15) return 500;
  if (u < 30) return 500 - 4 * (u - 15);
  if (u < 45) return 440;
  return 440 + 4 * (u - 45);
}

void PrepareStep() {
  NXR_Initialize();
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::GeneralPreferences_InitDefaults();
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool dark = std::fabs(y + 0.5 - kH / 2.0) <= Radius(x + 0.5);
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3 + k] = dark ? 30 : 220;
    }
  int st = 0;
  ImageBuffer* program = NXR_CreateImageBuffer(kW, kH, &st);
  NXR_SetImageData(program, rgb.data(), kW, kH);
  NXR_MeasurementCreateStructure(program);
  app::ProgTbx_ReplaceProgramImage(program);
  app::App_ReplaceCurrentImage(NXR_CreateCompatibleImageBuffer(program, &st));

  app::ProgTbx_Program().stepCount = 1;
  app::ProgTbxStepRecord& step = app::ProgTbx_Program().steps[0];
  step.kind = app::kStepMeasurement;
  app::StepMeasSettings& m = step.settings.meas;
  m.measurementCode = 50;
  m.numberDisplayResult = 0;
  m.numberRegionsInterest = 1;
  m.regionLeft[0] = 96, m.regionRight[0] = 2496, m.regionBottom[0] = 372, m.regionTop[0] = 1572;
  app::MeasThreadSettings threads;
  for (app::ThreadResultRow& r : threads.rows) r = {1, 0, 10000, 0, 0};
  app::ProgTbxMeas_WriteThreadSettings(threads, m);
}

void BM_ThreadsStep(benchmark::State& state) {
  PrepareStep();
  for (auto _ : state) benchmark::DoNotOptimize(app::ProgTbxMeas_Threads(0, 1));
}
BENCHMARK(BM_ThreadsStep)->Unit(benchmark::kMillisecond);

}  // namespace
