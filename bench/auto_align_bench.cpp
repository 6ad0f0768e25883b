// One auto-align measurement pass on a 2592 x 1944 image, one thread: 200
// "Align to CAD" sections set round a dark disc on a bright ground, the disc
// 3 pixels right of where the drawing puts it, each searched for the disc's
// edge through DXFOverlay_MeasureAutoAlignPass (mapping of the section's
// five points, border count, edge search with bilinear sampling from the
// nominal point's place, the weighted sums and the turn about the centre),
// beside OpenCV sampling the same search ranges: cv::LineIterator for the
// number of samples, the samples taken bilinearly along the segment,
// central differences, the rising edge nearest the start, its parabola and
// the same sums. The figure to report is our time divided by the peer's;
// the goal is at most 1.5.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "bench/bench_support.h"
#include "bench/disc_scene.h"
#include "cad/auto_align.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "common/session.h"
#include "nxr/image.h"
#include "platform/window.h"
#include "settings/units.h"

namespace {

constexpr int kW = 2592, kH = 1944, kSections = 200;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 800, kShift = 3;
constexpr float kTolerance = 5;  // pixels each way; the search spans twice that

struct Station {
  bench::OneThreadLibrary library{kW, kH};
  ImageBuffer* frame = nullptr;
  app::CadDrawing* drawing = nullptr;
  app::ControlSectionSet* sections = nullptr;
  cv::Mat bgr;
  std::vector<cv::Point2f> from, to, nominal;  // Mat coordinates

  Station() {
    bench::UsePixelDrawingMapping();
    // Passes measure while live video runs.
    app::Session_SetLiveVideoOn(true);
    frame = bench::DiscFrame(kW, kH, kRadius, kShift, bgr);
    drawing = bench::FrameDrawing(kW, kH);

    app::APF_CreateControlSectionSets(nullptr, kSections);
    sections = app::APF_GetControlSections();
    for (int i = 0; i < kSections; ++i) {
      const double a = 2 * kPi * i / kSections;
      sections->location[i] = {static_cast<float>(kW / 2.0 + kRadius * std::cos(a)),
                               static_cast<float>(kH / 2.0 + kRadius * std::sin(a))};
      sections->positiveTolerance[i] = sections->negativeTolerance[i] = kTolerance;
      sections->orientation[i] = static_cast<float>(a * 180 / kPi);
      sections->useForAutoAlign[i] = 1, sections->alignMode[i] = 0;
    }
    app::APF_ComputeSectionEnds(sections);
    app::DXFOverlay_SetupImageMapping(frame, drawing);
    // The search ranges as the pass builds them: P times each tolerance from
    // the nominal point.
    const float k = app::APF_GetSettings().searchRangeFactor;
    for (int i = 0; i < kSections; ++i) {
      const float lx = sections->location[i].x, ly = sections->location[i].y;
      const float ax = sections->positiveEnd[i].x, ay = sections->positiveEnd[i].y;
      const float bx = sections->negativeEnd[i].x, by = sections->negativeEnd[i].y;
      from.emplace_back(lx - k * (lx - bx), kH - 1 - (ly - k * (ly - by)));
      to.emplace_back(lx + k * (ax - lx), kH - 1 - (ly + k * (ay - ly)));
      nominal.emplace_back(lx, kH - 1 - ly);
    }
  }
};

Station& S() {
  static Station station;
  return station;
}

void BM_Ours(benchmark::State& state) {
  Station& s = S();
  for (auto _ : state) benchmark::DoNotOptimize(app::DXFOverlay_MeasureAutoAlignPass(s.frame, s.drawing, s.sections));
  const app::AutoAlignEstimate e = app::DXFOverlay_GetAutoAlignEstimate();
  state.counters["used"] = e.sections;
  state.counters["dx"] = e.dx;
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_OpenCvProfiles(benchmark::State& state) {
  Station& s = S();
  bench::OneCvThread oneThread;
  std::vector<float> profile;
  float dx = 0;
  int used = 0;
  const cv::Point2f centre(kW / 2.0f, kH - 1 - kH / 2.0f);
  for (auto _ : state) {
    float sx = 0, wx = 0, sy = 0, wy = 0, turn = 0;
    used = 0;
    for (int i = 0; i < kSections; ++i) {
      const float f = bench::PeerEdge(s.bgr, s.from[i], s.to[i], 0.5f, 100, profile);
      if (f < 0) continue;
      const cv::Point2f v = s.from[i] + f * (s.to[i] - s.from[i]) - s.nominal[i];
      const float phi = std::atan2(v.y, v.x), c = std::fabs(std::cos(phi)), n = std::fabs(std::sin(phi));
      sx += c * v.x, wx += c, sy += n * v.y, wy += n;
      const cv::Point2f l = s.nominal[i] - centre;
      turn += std::atan2(l.y + v.y, l.x + v.x) - std::atan2(l.y, l.x);
      ++used;
    }
    dx = wx > 1e-10f ? sx / wx : 0;
    benchmark::DoNotOptimize(sy / std::max(wy, 1e-10f));
    benchmark::DoNotOptimize(turn);
  }
  state.counters["used"] = used;
  state.counters["dx"] = dx;
}
BENCHMARK(BM_OpenCvProfiles)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
