// One control-section evaluation pass on a 2592 x 1944 image, one thread:
// 2000 sections set round a dark disc on a bright ground, each searched for
// the disc's edge through APF_EvaluateControlSections (mapping of the five
// points, border count, edge search with bilinear sampling from the nominal
// point's place, distance, rounding and verdict), beside OpenCV sampling
// the same search ranges: cv::LineIterator for the number of samples, the
// samples taken bilinearly along the segment, central differences, the
// rising edge nearest the start and its parabola. The figure to report is
// our time divided by the peer's; the goal is at most 1.5.
//
// The entity case: one entity evaluation of 10,000 cross sections (a custom
// points list round the same disc, 5 pixels each way) through
// APF_EvaluateEntities, beside OpenCV taking the same profiles with
// cv::remap (bilinear) along the normals from one grey conversion of the
// frame, and the same gradient-peak search.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "apf/apf.h"
#include "apf/control_sections.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_evaluation.h"
#include "apf/settings.h"
#include "bench/bench_support.h"
#include "bench/disc_scene.h"
#include "cad/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "nxr/image.h"
#include "platform/window.h"
#include "settings/units.h"

namespace {

constexpr int kW = 2592, kH = 1944, kSections = 2000, kEntitySections = 10000;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 800;
constexpr float kTolerance = 5;  // pixels each way; the search spans twice that

struct Lcg {
  unsigned state = 12345;
  double Next(double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state >> 8) / double(1u << 24);
  }
};

struct Station {
  bench::OneThreadLibrary library{kW, kH};
  ImageBuffer* frame = nullptr;
  app::CadDrawing* drawing = nullptr;
  cv::Mat bgr;
  std::vector<cv::Point2f> from, to;  // the search ranges, Mat coordinates
  std::vector<float> startFraction;
  // The entity's search ranges and the length of each in samples.
  std::vector<cv::Point2f> entityFrom, entityTo;
  std::vector<int> entitySamples;

  Station() {
    bench::UsePixelDrawingMapping();
    frame = bench::DiscFrame(kW, kH, kRadius, 0, bgr);
    drawing = bench::FrameDrawing(kW, kH);

    app::APF_CreateControlSectionSets(nullptr, kSections);
    app::ControlSectionSet* s = app::APF_GetControlSections();
    Lcg random;
    for (int i = 0; i < kSections; ++i) {
      const double a = 2 * kPi * i / kSections, r = kRadius + random.Next(-4, 4);
      s->location[i] = {static_cast<float>(kW / 2.0 + r * std::cos(a)), static_cast<float>(kH / 2.0 + r * std::sin(a))};
      s->positiveTolerance[i] = s->negativeTolerance[i] = kTolerance;
      s->orientation[i] = static_cast<float>(a * 180 / kPi);
      s->deviationOnPositiveSide[i] = 1, s->useForPassFail[i] = 1;
    }
    app::APF_ComputeSectionEnds(s);
    app::APF_ComputeControlSectionGeometry();
    app::DXFOverlay_SetupImageMapping(frame, drawing);
    Evaluate();
    for (int i = 0; i < kSections; ++i) {
      const auto& P = s->imagePoints[i];
      from.emplace_back(P[app::kSectionNegativeSearchEnd].x, kH - 1 - P[app::kSectionNegativeSearchEnd].y);
      to.emplace_back(P[app::kSectionPositiveSearchEnd].x, kH - 1 - P[app::kSectionPositiveSearchEnd].y);
      startFraction.push_back(0.5f);
    }
    Entity();
  }
  // A custom points list of kEntitySections points round the disc's edge,
  // its normals outwards (dark to bright, as the edge search looks).
  void Entity() {
    app::DXFOverlay_AllocPointLists(app::DXFOverlay_GetDrawingSlot(0), app::DXFOverlay_GetMirroredDrawingSlot(0), 1,
                                    kEntitySections);
    drawing = *app::DXFOverlay_GetDrawingSlot(0);
    drawing->pointListCount = 1;
    app::CadPointList& list = drawing->pointLists[0];
    list.pointCount = kEntitySections;
    Lcg random;
    for (int i = 0; i < kEntitySections; ++i) {
      const double a = 2 * kPi * i / kEntitySections, r = kRadius + random.Next(-4, 4);
      list.points[i] = {kW / 2.0 + r * std::cos(a), kH / 2.0 + r * std::sin(a)};
    }
    list.box.valid = 1, list.box.minX = 0, list.box.minY = 0, list.box.maxX = kW, list.box.maxY = kH;
    app::APF_CreateEntityData(nullptr, drawing);
    app::EntityPassFailData* data = app::APF_GetEntityData();
    app::EntityPassFailRecord& r = data->pointListRecords[0];
    r.selected = 1, r.selectionOrder = 0, data->selectedCount = 1;
    r.positiveTolerance = r.negativeTolerance = kTolerance;
    app::APF_BuildEntityCrossSections(frame, data, app::kApfPointList, 0);
    const app::EntityCrossSection& c = r.crossSections[0];
    if (std::cos(c.angle * kPi / 180) < 0) {  // pointing into the disc
      r.reversed = 1;
      app::APF_PlaceCrossSectionsByType(data, app::kApfPointList, 0);
    }
    app::APF_ComputeEntityBands(&r);
    app::APF_ComputeAllEntityMarkerGeometry();
    app::DXFOverlay_SetupImageMapping(frame, drawing);
    EvaluateEntity();
    for (const app::EntityCrossSection& x : r.crossSections) {
      const auto& n = x.pixelPoints[app::kNegativeSearchEnd];
      const auto& p = x.pixelPoints[app::kPositiveSearchEnd];
      entityFrom.emplace_back(n.x, kH - 1 - n.y);
      entityTo.emplace_back(p.x, kH - 1 - p.y);
      entitySamples.push_back(std::max(3, static_cast<int>(std::lround(std::hypot(p.x - n.x, p.y - n.y)))));
    }
  }
  int EvaluateEntity() {
    app::APF_RequestEntityEvaluation(1);
    return app::APF_EvaluateEntities(frame, drawing);
  }
  int Evaluate() {
    app::APF_RequestControlSectionEvaluation();
    return app::APF_EvaluateControlSections(frame, drawing, app::APF_GetControlSections());
  }
};

Station& S() {
  static Station station;
  return station;
}

void BM_Ours(benchmark::State& state) {
  Station& s = S();
  for (auto _ : state) benchmark::DoNotOptimize(s.Evaluate());
  state.counters["passed"] = app::APF_GetControlSections()->allPassed;
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenCvProfiles(benchmark::State& state) {
  Station& s = S();
  bench::OneCvThread oneThread;
  std::vector<float> profile;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 0; i < kSections; ++i) {
      const float f = bench::PeerEdge(s.bgr, s.from[i], s.to[i], s.startFraction[i], 100, profile);
      if (f >= 0) {
        const cv::Point2f e = s.from[i] + f * (s.to[i] - s.from[i]);
        const cv::Point2f mid = 0.5f * (s.from[i] + s.to[i]);
        benchmark::DoNotOptimize(std::hypot(e.x - mid.x, e.y - mid.y) <= kTolerance);
        ++found;
      }
    }
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_OpenCvProfiles)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OursEntity(benchmark::State& state) {
  Station& s = S();
  for (auto _ : state) benchmark::DoNotOptimize(s.EvaluateEntity());
  int passed = -1;
  app::APF_GetEntityResult(&passed);
  state.counters["passed"] = passed;
}
BENCHMARK(BM_OursEntity)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenCvRemapProfiles(benchmark::State& state) {
  Station& s = S();
  bench::OneCvThread oneThread;
  // One row of samples a section (remap takes fewer than 32767 columns),
  // shorter ones padded with their last sample.
  const int rows = static_cast<int>(s.entitySamples.size());
  const int cols = *std::max_element(s.entitySamples.begin(), s.entitySamples.end());
  cv::Mat mapX(rows, cols, CV_32F), mapY(rows, cols, CV_32F), grey, profiles, values;
  int found = 0;
  for (auto _ : state) {
    cv::cvtColor(s.bgr, grey, cv::COLOR_BGR2GRAY);
    for (int i = 0; i < rows; ++i) {
      const int n = s.entitySamples[i];
      const cv::Point2f a = s.entityFrom[i], d = (s.entityTo[i] - a) / static_cast<float>(n - 1);
      float* mx = mapX.ptr<float>(i);
      float* my = mapY.ptr<float>(i);
      for (int j = 0; j < cols; ++j) {
        const int k = std::min(j, n - 1);
        mx[j] = a.x + d.x * k, my[j] = a.y + d.y * k;
      }
    }
    cv::remap(grey, profiles, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    profiles.convertTo(values, CV_32F);
    found = 0;
    for (int i = 0; i < rows; ++i)
      if (bench::ProfileEdge(values.ptr<float>(i), s.entitySamples[i], 0.5f, 100) >= 0) ++found;
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_OpenCvRemapProfiles)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
