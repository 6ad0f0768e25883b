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
#include "apf/control_sections.h"
#include "apf/settings.h"
#include "bench/bench_support.h"
#include "cad/auto_align.h"
#include "cad/cad_drawing.h"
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
    plat::InitWindowing();
    app::Units_InitAngleConstants();
    app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
    app::CadMappingSettings mapping;
    mapping.scaleMode = app::kScaleFactor, mapping.originMode = app::kOriginBottomLeft;
    app::DXFOverlay_SetMappingSettings(mapping);
    // Passes measure while live video runs.
    app::Session_SetLiveVideoOn(true);
    int st = 0;
    frame = NXR_CreateImageBuffer(kW, kH, &st);
    bgr.create(kH, kW, CV_8UC3);
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double r = std::hypot(x - kW / 2.0 - kShift, y - kH / 2.0);
        const auto v = static_cast<unsigned char>(std::clamp((r - kRadius + 0.5) * 200.0, 0.0, 200.0) + 20);
        unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kW + x)];
        p[0] = p[1] = p[2] = v;
        bgr.at<cv::Vec3b>(kH - 1 - y, x) = cv::Vec3b(v, v, v);  // the image's y runs upwards
      }
    NXR_SetImageData(frame, rgb.data(), kW, kH);

    app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(0);
    app::DXFOverlay_CreateDrawingPair(slot, app::DXFOverlay_GetMirroredDrawingSlot(0));
    drawing = *slot;
    drawing->maxX = kW, drawing->maxY = kH, drawing->centreX = kW / 2.0, drawing->centreY = kH / 2.0;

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

float Luminance(const cv::Mat& m, float x, float y) {
  const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, m.cols - 2);
  const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, m.rows - 2);
  const float fx = x - x0, fy = y - y0;
  auto lum = [&](int xx, int yy) {
    const cv::Vec3b& p = m.at<cv::Vec3b>(yy, xx);
    return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
  };
  const float top = lum(x0, y0) * (1 - fx) + lum(x0 + 1, y0) * fx;
  const float bottom = lum(x0, y0 + 1) * (1 - fx) + lum(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// The rising edge nearest the start along one search range; -1 when none
// reaches the threshold.
float PeerEdge(const cv::Mat& m, cv::Point2f a, cv::Point2f b, float start, float threshold,
               std::vector<float>& profile) {
  cv::LineIterator it(m, cv::Point(cvRound(a.x), cvRound(a.y)), cv::Point(cvRound(b.x), cvRound(b.y)), 8);
  const int n = std::max(3, it.count);
  profile.resize(n);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / (n - 1);
    profile[i] = Luminance(m, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }
  const int s = std::clamp(static_cast<int>(start * (n - 1)), 1, n - 2);
  int best = -1;
  float bestStep = 0;
  for (int d = 0; d < n; ++d) {
    for (int i : {s + d, s - d}) {
      if (i < 1 || i > n - 2) continue;
      const float step = profile[i + 1] - profile[i - 1];
      if (step >= threshold && step > bestStep) best = i, bestStep = step;
    }
    if (best >= 0) break;
  }
  if (best < 0) return -1;
  const float l = best > 1 ? profile[best] - profile[best - 2] : bestStep;
  const float r = best < n - 2 ? profile[best + 2] - profile[best] : bestStep;
  const float denominator = l - 2 * bestStep + r;
  const float shift = std::fabs(denominator) > 1e-6f ? 0.5f * (l - r) / denominator : 0;
  return (best + shift) / (n - 1);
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
      const float f = PeerEdge(s.bgr, s.from[i], s.to[i], 0.5f, 100, profile);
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
