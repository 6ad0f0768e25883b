// One frame of the CAD overlay on a 2592 x 1944 image, one thread: a
// 20,000-entity drawing (10,000 LINEs, 5,000 ARCs, 5,000 LW-polylines of a
// straight and a bulged segment) drawn through DXFOverlay_DrawOverlay
// (mapping set up, visibility test, pen, every piece), beside OpenCV
// drawing the same mapped geometry with cv::line and cv::ellipse into a
// BGR matrix of the same size. The figure to report is our time divided by
// the peer's; one frame should stay under 33 ms.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/units.h"

namespace {

constexpr int kW = 2592, kH = 1944;
constexpr int kLines = 10000, kArcs = 5000, kPolylines = 5000;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator: the same drawing every run.
struct Lcg {
  unsigned state = 12345;
  double Next(double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state >> 8) / double(1u << 24);
  }
};

struct Segment {
  double x1, y1, x2, y2;
};
struct Arc {
  double cx, cy, r, start, end;
};

void SetBox(app::CadBox& box, double minX, double minY, double maxX, double maxY) {
  box.valid = 1, box.minX = minX, box.minY = minY, box.maxX = maxX, box.maxY = maxY;
}

struct Station {
  ImageBuffer* frame = nullptr;
  std::vector<Segment> segments;  // the mapped geometry the peer draws
  std::vector<Arc> arcs;
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    app::Units_InitAngleConstants();
    // One drawing unit is one pixel: the mapped geometry is the drawing's.
    app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
    app::CadMappingSettings mapping;
    mapping.scaleMode = app::kScaleFactor, mapping.originMode = app::kOriginBottomLeft;
    app::DXFOverlay_SetMappingSettings(mapping);
    app::LiveImageOverlay_SetSettings(app::LiveImageOverlaySettings{});
    int st = 0;
    frame = NXR_CreateImageBuffer(kW, kH, &st);

    app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(0);
    app::CadDrawing** mirrored = app::DXFOverlay_GetMirroredDrawingSlot(0);
    app::DXFOverlay_CreateDrawingPair(slot, mirrored);
    app::DXFOverlay_AllocLines(slot, mirrored, kLines);
    app::DXFOverlay_AllocArcs(slot, mirrored, kArcs);
    app::DXFOverlay_AllocLwPolylines(slot, mirrored, kPolylines, 3);
    app::CadDrawing* d = *slot;
    d->maxX = kW, d->maxY = kH, d->centreX = kW / 2.0, d->centreY = kH / 2.0;
    Lcg random;
    d->lineCount = kLines;
    for (int i = 0; i < kLines; ++i) {
      const double x = random.Next(40, kW - 40), y = random.Next(40, kH - 40);
      const double a = random.Next(0, 2 * kPi), len = random.Next(10, 40);
      app::CadLine& l = d->lines[i];
      l.x1 = x, l.y1 = y, l.x2 = x + len * std::cos(a), l.y2 = y + len * std::sin(a);
      SetBox(l.box, std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2));
      segments.push_back({l.x1, l.y1, l.x2, l.y2});
    }
    d->arcCount = kArcs;
    for (int i = 0; i < kArcs; ++i) {
      app::CadArc& a = d->arcs[i];
      a.cx = random.Next(40, kW - 40), a.cy = random.Next(40, kH - 40), a.radius = random.Next(5, 30);
      a.startAngle = random.Next(0, 360), a.endAngle = a.startAngle + random.Next(30, 270);
      SetBox(a.box, a.cx - a.radius, a.cy - a.radius, a.cx + a.radius, a.cy + a.radius);
      arcs.push_back({a.cx, a.cy, a.radius, a.startAngle, a.endAngle});
    }
    d->lwPolylineCount = kPolylines;
    for (int i = 0; i < kPolylines; ++i) {
      // A straight segment, then a quarter circle about (cx, cy) ending at the third vertex.
      app::CadPolyline& p = d->lwPolylines[i];
      const double cx = random.Next(40, kW - 40), cy = random.Next(40, kH - 40), r = random.Next(5, 25);
      p.vertexCount = 3;
      p.vertices[0] = {cx + r + 15, cy};
      p.vertices[1] = {cx + r, cy};
      p.vertices[2] = {cx, cy + r};
      p.bulges[0] = 0;
      p.bulges[1] = std::tan(kPi / 8);
      p.bulgeArcs[1].cx = cx, p.bulgeArcs[1].cy = cy, p.bulgeArcs[1].radius = r;
      p.bulgeArcs[1].startAngle = 0, p.bulgeArcs[1].endAngle = 90;
      SetBox(p.box, cx, cy, cx + r + 15, cy + r);
      segments.push_back({cx + r + 15, cy, cx + r, cy});
      arcs.push_back({cx, cy, r, 0, 90});
    }
    app::DXFOverlay_DrawOverlay(frame);  // faults the pages in
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_DrawOverlay20000(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) benchmark::DoNotOptimize(app::DXFOverlay_DrawOverlay(s.frame));
}
BENCHMARK(BM_DrawOverlay20000)->Unit(benchmark::kMillisecond);

// Rows top first: y = H - 1 - image y; y-up counter-clockwise angles become
// OpenCV's clockwise ones.
void BM_OpenCvLinesAndEllipses20000(benchmark::State& state) {
  cv::setNumThreads(1);
  Station& s = TheStation();
  cv::Mat frame(kH, kW, CV_8UC3, cv::Scalar(0, 0, 0));
  const cv::Scalar red(0, 0, 255);
  auto row = [](double y) { return int(std::lround(kH - 1 - y)); };
  for (auto _ : state) {
    for (const Segment& g : s.segments)
      cv::line(frame, cv::Point(int(std::lround(g.x1)), row(g.y1)), cv::Point(int(std::lround(g.x2)), row(g.y2)), red, 1,
               cv::LINE_8);
    for (const Arc& a : s.arcs) {
      const int r = int(std::lround(a.r));
      cv::ellipse(frame, cv::Point(int(std::lround(a.cx)), row(a.cy)), cv::Size(r, r), 0, -a.end, -a.start, red, 1,
                  cv::LINE_8);
    }
    benchmark::DoNotOptimize(frame.data);
  }
}
BENCHMARK(BM_OpenCvLinesAndEllipses20000)->Unit(benchmark::kMillisecond);

}  // namespace
