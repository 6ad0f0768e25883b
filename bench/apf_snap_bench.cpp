// Snap to CAD per mouse move, one thread: APF_SnapToCadWithin on a drawing
// of 500 LINEs, 100 ARCs and 50 cubic SPLINEs (1000 x 1000 pixels, one
// drawing unit a pixel) for 1,000 mouse points, beside shapely's
// nearest_points over the same drawing flattened to line strings (arcs every
// degree, splines at the library's own sampling), timed in Debian's
// python3 in the same run (best of 3, interpreter start and geometry set-up
// excluded). Counter "ours_per_shapely": our time per point divided by
// shapely's; the goal is 1 or less. Without python3-shapely the peer is
// skipped and our time still reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apf/cs_placing.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/process.h"
#include "platform/window.h"
#include "settings/units.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 1000, kLines = 500, kArcs = 100, kSplines = 50, kControlPoints = 8, kPoints = 1000;
constexpr double kPi = 3.14159265358979323846;

// Reads the flattened drawing (one line string a line: x y x y ...) and the
// query points, times nearest_points for each point (best of 3) and writes
// the seconds per point. Exit 3 without shapely.
constexpr const char* kPeer = R"(
import sys, time
try:
    from shapely.geometry import LineString, MultiLineString, Point
    from shapely.ops import nearest_points
except ImportError:
    sys.exit(3)
lines = []
for row in open(sys.argv[1]):
    v = [float(t) for t in row.split()]
    lines.append(LineString(list(zip(v[0::2], v[1::2]))))
drawing = MultiLineString(lines)
points = [Point(*map(float, row.split())) for row in open(sys.argv[2])]
best = float("inf")
for _ in range(3):
    start = time.perf_counter()
    for p in points:
        nearest_points(drawing, p)
    best = min(best, time.perf_counter() - start)
open(sys.argv[3], "w").write(repr(best / len(points)))
)";

struct Lcg {
  unsigned state = 4242;
  double Next(double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state >> 8) / double(1u << 24);
  }
};

struct Station {
  ImageBuffer* image = nullptr;
  app::CadDrawing* drawing = nullptr;
  std::vector<NXR_POINT_2Dd> points;
  std::vector<double> knots = std::vector<double>(kControlPoints + 4);
  std::vector<double> weights = std::vector<double>(kControlPoints, 1.0);
  double shapelySeconds = 0;

  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    app::Units_InitAngleConstants();
    app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
    app::CadMappingSettings mapping;
    mapping.scaleMode = app::kScaleFactor, mapping.originMode = app::kOriginBottomLeft;
    app::DXFOverlay_SetMappingSettings(mapping);
    int st = 0;
    image = NXR_CreateImageBuffer(kSize, kSize, &st);
    app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(0);
    app::CadDrawing** mirrored = app::DXFOverlay_GetMirroredDrawingSlot(0);
    app::DXFOverlay_CreateDrawingPair(slot, mirrored);
    app::DXFOverlay_AllocLines(slot, mirrored, kLines);
    app::DXFOverlay_AllocArcs(slot, mirrored, kArcs);
    app::DXFOverlay_AllocSplines(slot, mirrored, kSplines, kControlPoints, kControlPoints + 4);
    drawing = *slot;
    drawing->maxX = drawing->maxY = kSize, drawing->centreX = drawing->centreY = kSize / 2.0;
    // Clamped uniform knots of a cubic curve.
    for (int k = 0; k < kControlPoints + 4; ++k)
      knots[k] = std::clamp(double(k - 3) / double(kControlPoints - 3), 0.0, 1.0);

    std::ofstream flat(fs::current_path() / "apf_snap_bench_drawing.txt");
    Lcg random;
    drawing->lineCount = kLines;
    for (int i = 0; i < kLines; ++i) {
      app::CadLine& l = drawing->lines[i];
      const double x = random.Next(20, kSize - 20), y = random.Next(20, kSize - 20), a = random.Next(0, 2 * kPi);
      const double len = random.Next(10, 60);
      l.x1 = x, l.y1 = y, l.x2 = x + len * std::cos(a), l.y2 = y + len * std::sin(a);
      flat << l.x1 << ' ' << l.y1 << ' ' << l.x2 << ' ' << l.y2 << '\n';
    }
    drawing->arcCount = kArcs;
    for (int i = 0; i < kArcs; ++i) {
      app::CadArc& a = drawing->arcs[i];
      a.cx = random.Next(40, kSize - 40), a.cy = random.Next(40, kSize - 40), a.radius = random.Next(5, 35);
      a.startAngle = random.Next(0, 360), a.endAngle = a.startAngle + random.Next(30, 270);
      const int steps = int(a.endAngle - a.startAngle);
      for (int s = 0; s <= steps; ++s) {
        const double t = (a.startAngle + (a.endAngle - a.startAngle) * s / steps) * kPi / 180;
        flat << a.cx + a.radius * std::cos(t) << ' ' << a.cy + a.radius * std::sin(t) << (s == steps ? '\n' : ' ');
      }
    }
    drawing->splineCount = kSplines;
    for (int i = 0; i < kSplines; ++i) {
      app::CadSpline& s = drawing->splines[i];
      s.degree = 3, s.controlPointCount = kControlPoints, s.knotCount = kControlPoints + 4;
      double x = random.Next(50, kSize - 150), y = random.Next(50, kSize - 50);
      for (int k = 0; k < kControlPoints; ++k) {
        s.controlPoints[k] = {x, y};
        x += random.Next(5, 15), y += random.Next(-15, 15);
      }
      for (int k = 0; k < s.knotCount; ++k) s.knots[k] = knots[k];
      for (int k = 0; k < kControlPoints; ++k) s.weights[k] = 1.0;
      // As finely as the library samples it for the nearest point: one
      // sample every two pixels of the control polygon.
      double length = 0;
      for (int k = 1; k < kControlPoints; ++k)
        length += std::hypot(s.controlPoints[k].x - s.controlPoints[k - 1].x,
                             s.controlPoints[k].y - s.controlPoints[k - 1].y);
      const int count = std::max(4, int(1.0 + 0.5 * length));
      std::vector<NXR_POINT_2Dd> samples(count);
      std::vector<float> orientations(count);
      NXR_GetPointsAndOrientationsAlongNURBSCurve(3, kControlPoints, s.controlPoints, s.weights, s.knotCount, s.knots,
                                                  count, samples.data(), orientations.data());
      for (int k = 0; k < count; ++k) flat << samples[k].x << ' ' << samples[k].y << (k + 1 == count ? '\n' : ' ');
    }
    flat.close();
    std::ofstream pointsFile(fs::current_path() / "apf_snap_bench_points.txt");
    for (int i = 0; i < kPoints; ++i) {
      points.push_back({random.Next(0, kSize), random.Next(0, kSize)});
      pointsFile << points.back().x << ' ' << points.back().y << '\n';
    }
    pointsFile.close();
    TimePeer();
  }

  void TimePeer() {
    const fs::path out = fs::current_path() / "apf_snap_bench_shapely_seconds.txt";
    fs::remove(out);
    auto process = plat::Process::Start({"/usr/bin/python3", "-c", kPeer,
                                         (fs::current_path() / "apf_snap_bench_drawing.txt").string(),
                                         (fs::current_path() / "apf_snap_bench_points.txt").string(), out.string()});
    if (!process) return;
    auto status = process.value().Wait();
    if (!status || !status.value().exited || status.value().code != 0) return;
    std::ifstream(out) >> shapelySeconds;
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

// One iteration is one mouse move.
void BM_SnapToCad(benchmark::State& state) {
  Station& s = TheStation();
  std::size_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const NXR_POINT_2Dd p = s.points[i++ % s.points.size()];
    double point[2] = {p.x, p.y}, angle = 0;
    int status = 0;
    benchmark::DoNotOptimize(app::APF_SnapToCadWithin(s.image, s.drawing, point, &angle, &status, 5));
  }
  const double perPoint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          double(std::max<benchmark::IterationCount>(1, state.iterations()));
  if (s.shapelySeconds > 0) {
    state.counters["shapely_s"] = s.shapelySeconds;
    state.counters["ours_per_shapely"] = perPoint / s.shapelySeconds;
  }
}
BENCHMARK(BM_SnapToCad)->Unit(benchmark::kMicrosecond);

void BM_ShapelyNearestPoints(benchmark::State& state) {
  Station& s = TheStation();
  if (s.shapelySeconds <= 0) {
    state.SkipWithError("no shapely timing (install python3-shapely)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(s.shapelySeconds);
}
BENCHMARK(BM_ShapelyNearestPoints)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
