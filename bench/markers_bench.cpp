// Marker-to-marker cursor updates on a 2592 x 1944 frame, as every mouse
// move runs them: the markers recomputed, then the display buffer composed
// with the overlay. Marker #1 the centre of a thresholded object (region
// growth over a large blob), and two circle-centre markers of 100 points
// each (two circle fits). Then the screw-thread profile analysis of a
// 1000 x 600 box. One thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/session.h"
#include "measure/markers.h"
#include "measure/measure.h"
#include "measure/thread_profile.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace {

// Two kinds of benchmark run on synthetic frames that MakeImage paints from a per-pixel grey
// function. The cursor benchmarks differ only in the marker settings they pass to CursorUpdates,
// which places every point but the last untimed and then times the redraw as that last point
// moves. They work through the application's shared current image and measurement state, so
// CursorUpdates sets both up and clears them afterwards. The thread benchmark needs neither: it
// passes one profile through a fixed chain of analysis stages.
constexpr int kW = 2592, kH = 1944;

ImageBuffer* MakeImage(int w, int h, int (*grey)(int, int)) {
  NXR_Initialize();
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<unsigned char>(grey(x, y));
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

// A dark disc of radius 600 in the middle of a bright frame.
int Blob(int x, int y) { return std::hypot(x - kW / 2.0, y - kH / 2.0) < 600 ? 30 : 220; }

void Prepare() {
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::GeneralPreferences_InitDefaults();
  app::Measure_InitDefaultSettings();
}

// The point goes into the slot at the current point count first, so the click that follows finds
// its coordinates there.
void Click(float x, float y) {
  app::Measure_SetPoint(app::Measure_GetPointCount(), {x, y});
  app::Measure_ProcessClick();
}

// The setup callback runs after the mode is chosen and before Measure_Start, so the measurement
// starts with the marker settings already in place.
template <typename Setup>
void CursorUpdates(benchmark::State& state, Setup setup) {
  Prepare();
  ImageBuffer* image = MakeImage(kW, kH, &Blob);
  app::App_ReplaceCurrentImage(image);
  int st = 0;
  ImageBuffer* display = NXR_CreateCompatibleImageBuffer(image, &st);
  app::MeasurementSettings& s = app::Measure_Settings();
  s.mode = app::kModeMarkerToMarker;
  setup(s);
  app::Measure_Start();
  const int first = app::Measure_GetMarker1PointCount();
  for (int i = 0; i < first; ++i) {
    const double a = 2 * M_PI * i / first;
    // Radius 400 about the frame centre keeps these points inside the disc of radius 600, on grey
    // 30; a single point has angle 0 and lands at (1696, 972).
    Click(static_cast<float>(kW / 2.0 + 400 * std::cos(a)), static_cast<float>(kH / 2.0 + 400 * std::sin(a)));
  }
  const int second = app::Measure_GetMarker2PointCount();
  // Stops one short, because the last point is the moving cursor: with 100 points, 99 are clicked
  // here and the timed loop supplies the one at angle 2 * pi * 99 / 100.
  for (int i = 0; i + 1 < second; ++i) {
    const double a = 2 * M_PI * i / second;
    Click(static_cast<float>(400 + 200 * std::cos(a)), static_cast<float>(400 + 200 * std::sin(a)));
  }
  // The max keeps the divisor from being zero when the second marker takes no points.
  const double a = 2 * M_PI * (second - 1) / std::max(second, 1);
  float dx = 0;
  for (auto _ : state) {
    // Alternates between 1 and 0, so successive updates differ by one pixel in x and the cursor
    // never drifts.
    dx = dx == 0 ? 1 : 0;  // the cursor moves
    app::Measure_SetPoint(app::Measure_GetPointCount(),
                          {static_cast<float>(400 + 200 * std::cos(a)) + dx, static_cast<float>(400 + 200 * std::sin(a))});
    app::Measure_AddPoint();
    // Starting from the clean frame wipes the overlay drawn in the previous iteration.
    NXR_CopyImage(display, image);
    app::Measure_DrawOverlay(display);
  }
  state.counters["straight"] = app::Measure_MarkerState().straight;
  app::Measure_AbortIfMeasuring();
  app::Measure_FreeMeasurementBuffers();
  NXR_DestroyImageBuffer(display);
  app::App_ReplaceCurrentImage(nullptr);
}

void BM_MarkerCursorUpdateThresholdedObject(benchmark::State& state) {
  CursorUpdates(state, [](app::MeasurementSettings& s) {
    // The range 0 to 100 takes in the disc's grey 30 and leaves out the background's 220.
    s.marker1Kind = app::kMarkerThresholdedObject;
    s.marker1ThresholdMin = 0;
    s.marker1ThresholdMax = 100;
    s.marker2Kind = app::kMarkerPoint;
  });
}
BENCHMARK(BM_MarkerCursorUpdateThresholdedObject)->Unit(benchmark::kMillisecond);

void BM_MarkerCursorUpdateTwoCircles(benchmark::State& state) {
  CursorUpdates(state, [](app::MeasurementSettings& s) {
    s.marker1Kind = s.marker2Kind = app::kMarkerCircleCentre;
    s.marker1DefinitionType = s.marker2DefinitionType = app::kMarkerByClicks;
    s.marker1NumberOfPoints = s.marker2NumberOfPoints = 100;
  });
}
BENCHMARK(BM_MarkerCursorUpdateTwoCircles)->Unit(benchmark::kMillisecond);

// Horizontal threads: dark part about x = 550, radius 300-400, pitch 40.
int Thread(int x, int y) {
  // A triangle wave sampled at pixel centres: y = 10 gives u = 0.2625 and r = 352.5, so x = 197 to
  // 902 is dark.
  const double u = std::fmod(y + 0.5, 40.0) / 40.0;
  const double r = 300 + 100 * (u < 0.5 ? 2 * u : 2 - 2 * u);
  return std::fabs(x + 0.5 - 550) <= r ? 20 : 230;
}

void BM_ThreadAnalysis(benchmark::State& state) {
  ImageBuffer* image = MakeImage(1100, 700, &Thread);
  // The dark part stays within 400 of x = 550, so both flanks fit between 50 and 1050, and the
  // height of 600 holds 15 pitches.
  const ROI box{50, 650, 1050, 50};
  app::ThreadProfile profile;
  int matched = 0, valid = 0;
  for (auto _ : state) {
    int st = 0;
    app::ThreadProfile_Create(&profile, box, 1);
    app::ThreadProfile_BuildProfiles(image, &profile, box, 40);
    app::ThreadProfile_LocateCrestsAndRoots(&profile, box);
    app::ThreadProfile_ComputeAveragePitch(image, &profile, box, 40, &st);
    app::ThreadProfile_MatchCrestsAndRoots(image, &profile);
    app::ThreadProfile_ComputePitchDiameter(image, &profile, box, 40, &st);
    const app::ThreadProfileVariant* v = app::ThreadProfile_Variant(&profile);
    matched = v->matchedCount;
    // Reset on each pass, so the counter reports the last analysis and not a sum over iterations;
    // a record counts only if both its edges are valid.
    valid = 0;
    for (const auto& r : v->pitchDiameterRecords) valid += r.edge1Valid && r.edge2Valid;
  }
  state.counters["matched"] = matched;
  state.counters["pitch lines"] = valid;
  app::ThreadProfile_Destroy(&profile);
  NXR_DestroyImageBuffer(image);
}
BENCHMARK(BM_ThreadAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
