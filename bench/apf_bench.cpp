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
//
// The hit test: APF_FindNearestEntity per mouse move (snap radius 5) on a
// 1000 x 1000 drawing (one unit a pixel) of 1,000 LINEs and 100 cubic
// SPLINEs for 1,000 mouse points, beside shapely's STRtree nearest over the
// same drawing flattened to line strings (the splines at the library's own
// sampling), timed in Debian's python3 in the same run (best of 3,
// interpreter start and the tree's building excluded). Counter
// "ours_per_shapely": our time per point divided by shapely's; the goal is
// 1 or less. Without python3-shapely the peer is skipped.
//
// The tolerance bands: APF_ComputeEntityBandsFromCad over a drawing of 2000
// LINEs with 20 cross sections each (the toolbox's default band settings:
// same entity type, 1-1-1 correspondence, 1.27 mm), the tolerance drawings
// the same LINEs 0.05 mm either way, beside shapely's `intersection` of each
// normal line with the tolerance drawing's geometry (a MultiLineString) and
// the nearest crossing taken, in python3 in the same run (every 20th
// section, both drawings, best of 2). Counter "ours_per_shapely": our time
// per section divided by shapely's; the goal is 1 or less.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "apf/apf.h"
#include "apf/cad_bands.h"
#include "drawing/control_sections.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_evaluation.h"
#include "apf/entity_hit_test.h"
#include "drawing/settings.h"
#include "bench/bench_support.h"
#include "bench/disc_scene.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "common/session.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/process.h"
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

// ---- the entity hit test ------------------------------------------------------------

namespace fs = std::filesystem;

constexpr int kHitSize = 1000, kHitLines = 1000, kHitSplines = 100, kHitControlPoints = 8, kHitPoints = 1000;

// Reads the flattened drawing (one line string a line: x y x y ...) and the
// query points, builds the tree, times nearest for each point (best of 3)
// and writes the seconds per point. Exit 3 without shapely.
constexpr const char* kHitPeer = R"(
import sys, time, warnings
warnings.simplefilter("ignore")  # shapely 1.8 announces the 2.0 tree
try:
    from shapely.geometry import LineString, Point
    from shapely.strtree import STRtree
except ImportError:
    sys.exit(3)
lines = []
for row in open(sys.argv[1]):
    v = [float(t) for t in row.split()]
    lines.append(LineString(list(zip(v[0::2], v[1::2]))))
tree = STRtree(lines)
points = [Point(*map(float, row.split())) for row in open(sys.argv[2])]
best = float("inf")
for _ in range(3):
    start = time.perf_counter()
    for p in points:
        tree.nearest(p)
    best = min(best, time.perf_counter() - start)
open(sys.argv[3], "w").write(repr(best / len(points)))
)";

struct HitStation {
  ImageBuffer* image = nullptr;
  app::CadDrawing* drawing = nullptr;
  std::vector<NXR_POINT_2Dd> points;
  double shapelySeconds = 0;

  HitStation() {
    bench::UsePixelDrawingMapping();
    NXR_Initialize();
    app::APF_SetEntitySnapRadius(5);
    int st = 0;
    image = NXR_CreateImageBuffer(kHitSize, kHitSize, &st);
    // A slot of its own: the other stations' drawing stays as they made it.
    app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(app::kSetNegative);
    app::CadDrawing** mirrored = app::DXFOverlay_GetMirroredDrawingSlot(app::kSetNegative);
    app::DXFOverlay_CreateDrawingPair(slot, mirrored);
    app::DXFOverlay_AllocLines(slot, mirrored, kHitLines);
    app::DXFOverlay_AllocSplines(slot, mirrored, kHitSplines, kHitControlPoints, kHitControlPoints + 4);
    drawing = *slot;
    drawing->maxX = drawing->maxY = kHitSize, drawing->centreX = drawing->centreY = kHitSize / 2.0;
    const fs::path folder = fs::current_path();
    std::ofstream flat(folder / "apf_hit_bench_drawing.txt");
    Lcg random;
    drawing->lineCount = kHitLines;
    for (int i = 0; i < kHitLines; ++i) {
      app::CadLine& l = drawing->lines[i];
      const double x = random.Next(20, kHitSize - 20), y = random.Next(20, kHitSize - 20);
      const double a = random.Next(0, 2 * kPi), len = random.Next(10, 60);
      l.x1 = x, l.y1 = y, l.x2 = x + len * std::cos(a), l.y2 = y + len * std::sin(a);
      flat << l.x1 << ' ' << l.y1 << ' ' << l.x2 << ' ' << l.y2 << '\n';
    }
    drawing->splineCount = kHitSplines;
    for (int i = 0; i < kHitSplines; ++i) {
      app::CadSpline& s = drawing->splines[i];
      s.degree = 3, s.controlPointCount = kHitControlPoints, s.knotCount = kHitControlPoints + 4;
      double x = random.Next(50, kHitSize - 150), y = random.Next(50, kHitSize - 50);
      for (int k = 0; k < kHitControlPoints; ++k) {
        s.controlPoints[k] = {x, y}, s.weights[k] = 1.0;
        x += random.Next(5, 15), y += random.Next(-15, 15);
      }
      // Clamped uniform knots of a cubic curve.
      for (int k = 0; k < s.knotCount; ++k)
        s.knots[k] = std::clamp(double(k - 3) / double(kHitControlPoints - 3), 0.0, 1.0);
      // As finely as the library samples it: one sample every two pixels
      // of the control polygon.
      double length = 0;
      for (int k = 1; k < kHitControlPoints; ++k)
        length += std::hypot(s.controlPoints[k].x - s.controlPoints[k - 1].x,
                             s.controlPoints[k].y - s.controlPoints[k - 1].y);
      const int count = std::max(4, int(1.0 + 0.5 * length));
      std::vector<NXR_POINT_2Dd> samples(count);
      std::vector<float> orientations(count);
      NXR_GetPointsAndOrientationsAlongNURBSCurve(3, kHitControlPoints, s.controlPoints, s.weights, s.knotCount,
                                                  s.knots, count, samples.data(), orientations.data());
      for (int k = 0; k < count; ++k) flat << samples[k].x << ' ' << samples[k].y << (k + 1 == count ? '\n' : ' ');
    }
    flat.close();
    std::ofstream pointsFile(folder / "apf_hit_bench_points.txt");
    for (int i = 0; i < kHitPoints; ++i) {
      points.push_back({random.Next(0, kHitSize), random.Next(0, kHitSize)});
      pointsFile << points.back().x << ' ' << points.back().y << '\n';
    }
    pointsFile.close();
    const fs::path out = folder / "apf_hit_bench_shapely_seconds.txt";
    fs::remove(out);
    auto process =
        plat::Process::Start({"/usr/bin/python3", "-c", kHitPeer, (folder / "apf_hit_bench_drawing.txt").string(),
                              (folder / "apf_hit_bench_points.txt").string(), out.string()});
    if (!process) return;
    auto status = process.value().Wait();
    if (!status || !status.value().exited || status.value().code != 0) return;
    std::ifstream(out) >> shapelySeconds;
  }
};

HitStation& Hit() {
  static HitStation station;
  return station;
}

// One iteration is one mouse move.
void BM_OursFindNearestEntity(benchmark::State& state) {
  HitStation& s = Hit();
  std::size_t i = 0;
  int accepted = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const NXR_POINT_2Dd p = s.points[i++ % s.points.size()];
    double point[2] = {p.x, p.y}, angle = 0;
    int type = 0, index = 0, status = 0;
    accepted += app::APF_FindNearestEntity(s.image, s.drawing, point, &angle, &type, &index, &status);
  }
  const double perPoint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["accepted"] = accepted;
  if (s.shapelySeconds > 0) {
    state.counters["shapely_s"] = s.shapelySeconds;
    state.counters["ours_per_shapely"] = perPoint / s.shapelySeconds;
  }
}
BENCHMARK(BM_OursFindNearestEntity)->Unit(benchmark::kMicrosecond);

void BM_ShapelyStrTreeNearest(benchmark::State& state) {
  HitStation& s = Hit();
  if (s.shapelySeconds <= 0) {
    state.SkipWithError("no shapely timing (install python3-shapely)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(s.shapelySeconds);
}
BENCHMARK(BM_ShapelyStrTreeNearest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the tolerance bands ---------------------------------------------------------------

constexpr int kBandLines = 2000, kBandSections = 20, kBandColumns = 50;
constexpr double kBandOffset = 0.05;  // mm

// Reads the two tolerance drawings (x1 y1 x2 y2 a line) and the sections (x
// y angle-in-degrees), times the crossings of every section's normal line
// with both drawings (best of 2) and writes the seconds per section.
constexpr const char* kBandPeer = R"(
import math, sys, time
try:
    from shapely.geometry import LineString, MultiLineString, Point
except ImportError:
    sys.exit(3)
def drawing(path):
    return MultiLineString([[(v[0], v[1]), (v[2], v[3])] for v in
                            ([float(t) for t in row.split()] for row in open(path))])
drawings = [drawing(sys.argv[1]), drawing(sys.argv[2])]
sections = [[float(t) for t in row.split()] for row in open(sys.argv[3])]
def nearest(cut, p):
    pts = [cut] if cut.geom_type == "Point" else list(getattr(cut, "geoms", []))
    pts = [q for q in pts if q.geom_type == "Point"]
    return min(pts, key=lambda q: q.distance(p)) if pts else None
best = float("inf")
for _ in range(2):
    start = time.perf_counter()
    for x, y, a in sections:
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        normal = LineString([(x - 1e3 * c, y - 1e3 * s), (x + 1e3 * c, y + 1e3 * s)])
        p = Point(x, y)
        for d in drawings:
            nearest(normal.intersection(d), p)
    best = min(best, time.perf_counter() - start)
open(sys.argv[4], "w").write(repr(best / len(sections)))
)";

struct BandStation {
  ImageBuffer* image = nullptr;
  app::CadDrawing nominal, positive, negative;
  std::vector<app::CadLine> nominalLines, positiveLines, negativeLines;
  std::vector<app::EntityPassFailRecord> records;
  double shapelySeconds = 0;

  static app::CadLine Line(double x1, double y1, double x2, double y2) {
    app::CadLine l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return l;
  }
  BandStation() {
    NXR_Initialize();
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    int st = 0;
    image = NXR_CreateImageBuffer(64, 64, &st);
    app::App_ReplaceCurrentImage(image);
    const fs::path folder = fs::current_path();
    std::ofstream pos(folder / "apf_band_bench_positive.txt"), neg(folder / "apf_band_bench_negative.txt"),
        sections(folder / "apf_band_bench_sections.txt");
    records.resize(kBandLines);
    for (int i = 0; i < kBandLines; ++i) {
      const double x = (i % kBandColumns) * 2.0, y = (i / kBandColumns) * 2.5;
      nominalLines.push_back(Line(x, y, x + 1.5, y));
      positiveLines.push_back(Line(x - 0.1, y + kBandOffset, x + 1.6, y + kBandOffset));
      negativeLines.push_back(Line(x - 0.1, y - kBandOffset, x + 1.6, y - kBandOffset));
      pos << x - 0.1 << ' ' << y + kBandOffset << ' ' << x + 1.6 << ' ' << y + kBandOffset << '\n';
      neg << x - 0.1 << ' ' << y - kBandOffset << ' ' << x + 1.6 << ' ' << y - kBandOffset << '\n';
      app::EntityPassFailRecord& r = records[static_cast<std::size_t>(i)];
      r.selected = 1, r.crossSectionsValid = 1, r.crossSectionCount = kBandSections;
      r.crossSections.resize(kBandSections);
      for (int j = 0; j < kBandSections; ++j) {
        app::EntityCrossSection& c = r.crossSections[static_cast<std::size_t>(j)];
        c.nominalX = static_cast<float>(x + 1.5 * j / (kBandSections - 1)), c.nominalY = static_cast<float>(y);
        c.angle = 90;
        if ((i * kBandSections + j) % 20 == 0) sections << c.nominalX << ' ' << c.nominalY << ' ' << c.angle << '\n';
      }
    }
    pos.close(), neg.close(), sections.close();
    const auto fill = [](app::CadDrawing& d, std::vector<app::CadLine>& lines) {
      d.lineCount = static_cast<int>(lines.size()), d.lines = lines.data();
    };
    fill(nominal, nominalLines), fill(positive, positiveLines), fill(negative, negativeLines);
    const fs::path out = folder / "apf_band_bench_shapely_seconds.txt";
    fs::remove(out);
    auto process = plat::Process::Start({"/usr/bin/python3", "-c", kBandPeer,
                                         (folder / "apf_band_bench_positive.txt").string(),
                                         (folder / "apf_band_bench_negative.txt").string(),
                                         (folder / "apf_band_bench_sections.txt").string(), out.string()});
    if (!process) return;
    auto status = process.value().Wait();
    if (!status || !status.value().exited || status.value().code != 0) return;
    std::ifstream(out) >> shapelySeconds;
  }
};

BandStation& Bands() {
  static BandStation station;
  return station;
}

// One iteration is the whole drawing.
void BM_OursCadBands(benchmark::State& state) {
  BandStation& s = Bands();
  int complete = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    complete = 0;
    for (app::EntityPassFailRecord& r : s.records) {
      app::APF_ComputeEntityBandsFromCad(&r, app::kApfLine, &s.nominal, &s.negative, &s.positive);
      for (const app::EntityCrossSection& c : r.crossSections) complete += c.bandValid;
    }
  }
  const double perSection = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            double(std::max<benchmark::IterationCount>(1, state.iterations())) /
                            (double(kBandLines) * kBandSections);
  state.counters["complete"] = complete;
  if (s.shapelySeconds > 0) {
    state.counters["shapely_s"] = s.shapelySeconds;
    state.counters["ours_per_shapely"] = perSection / s.shapelySeconds;
  }
}
BENCHMARK(BM_OursCadBands)->Unit(benchmark::kMillisecond)->Iterations(3);


}  // namespace
