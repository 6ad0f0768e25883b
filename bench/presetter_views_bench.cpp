// The redraw of the current tool's two views, which happens on every paint
// and resize; the goal for each is a display frame, 16 ms. The unfolded
// view at its first size: the white picture, the colour bar's 510 slices
// and both ends, the 100 x 360 cells, the axes and labels, shown in its
// window. The eccentricity view of a 44-frame check: the circle, marks and
// legends, 720 interpolations of the kriging curve and 360 dashes, shown.
// Beside each, OpenCV doing the same picture's work on a Mat of the same
// size (filled rectangles, or the circle, a straight-line interpolation of
// the same points and 360 lines). One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

#include "frame/resources.h"
#include "nxr/image.h"
#include "presetter/calculation_records.h"
#include "presetter/eccentricity_view.h"
#include "presetter/presetter.h"
#include "presetter/toolset_record.h"
#include "presetter/unfolded_view.h"
#include "settings/units.h"
#include "main_window_station.h"

namespace {

// Times the redraw of two views and, beside each, OpenCV drawing a like picture into a Mat. The
// benchmarks share one Station, which fills the records of tool 0 with a computed check and then
// opens both views. The OpenCV halves read the window size, cell map, curve points and scale from
// the application's state, so each benchmark calls TheStation() before anything else.
constexpr int kCrossSections = 120;
constexpr float kRadius = 0.01f, kVariation = 0.0004f;

// The once-per-turn cosine, 0.0002 high and largest at 0.7 rad (about 40 degrees), is what a
// slightly off-centre circle gives; the sine adds a ripple of seven lobes. The result stays
// between 0.00979 and 0.01021.
float Scanned(float degrees) {
  const double a = degrees * M_PI / 180;
  return static_cast<float>(kRadius + 0.0002 * std::cos(a - 0.7) + 0.00001 * std::sin(7 * a));
}

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// Tool index 0 of a five-tool toolset after a check of 44 frames whose
// cross sections deviate across the whole band.
struct Station {
  // A member initialiser runs before the constructor's body, so the main window exists before the
  // calls there.
  plat::Window* main = bench::MakeMainWindowStation("PresetterViewsBenchMain", &Proc, bench::PatternFrame(640, 480),
                                                    640, 480);
  // The order matters: the records are created before they are filled, and they are filled before
  // the views open.
  Station() {
    app::Units_InitAngleConstants();
    app::App_RegisterResources();
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    app::ToolsetRecord& t = app::QNPS_Toolset();
    t.numberOfTools = 5;
    t.tools[0].maximumProfileVariation = kVariation;
    app::QNPS_CreateCalculationResults();
    app::QNPS_CreateCaptureRecords();
    app::QNPS_CreateImageResults(kCrossSections);
    app::ToolCalculationResults& r = app::QNPS_Records().results[0];
    app::ToolCaptureRecord& capture = app::QNPS_Records().capture[0];
    r.analysed = 1;
    r.radiusValid = 1;
    r.radius = kRadius;
    r.imagesAnalysed = app::kFrameBudget;
    for (int i = 0; i < app::kFrameBudget; ++i) {
      // Spaces the frames evenly over one turn: with 44 frames, frame 11 stands at 11 * 360 / 44 =
      // 90 degrees and the last at about 351.8.
      capture.angles[static_cast<std::size_t>(i)] = static_cast<float>(i * 360.0 / app::kFrameBudget);
      app::ImageResults& image = r.imageResults[static_cast<std::size_t>(i)];
      image.collected = 1;
      image.minimumRadiusValid = 1;
      image.minimumRadius = Scanned(capture.angles[static_cast<std::size_t>(i)]);
      for (int k = 0; k < kCrossSections; ++k) {
        app::ToolCrossSectionResult& s = image.crossSections[static_cast<std::size_t>(k)];
        s.edgeFound = 1;
        s.axialPosition = 0.0001f * k;
        // The wave reaches 1.2 * 0.0004 = 0.00048 either way, past the limits of 0.0002 that the
        // colours are scaled to, so values inside and outside the band both occur. The term in i
        // shifts the wave from frame to frame, so neighbouring frames differ.
        s.deviation = kVariation * 1.2f * std::sin(k * 0.05f + i * 0.3f);
      }
    }
    app::QNPS_RegisterEccentricityViewClass();
    app::QNPS_RegisterUnfoldedViewClass();
    app::QNPS_OpenEccentricityView();
    app::QNPS_OpenUnfoldedView();
  }
};

Station& TheStation() {
  // Built at the first call and kept until the process ends, so the benchmarks may run in any
  // order or be filtered, and the set-up is done once.
  static Station station;
  return station;
}

void BM_UnfoldedViewRedraw(benchmark::State& state) {
  TheStation();
  for (auto _ : state) app::QNPS_DrawUnfoldedView();
  state.counters["width"] = app::QNPS_UnfoldedViewWidth();
  state.counters["height"] = app::QNPS_UnfoldedViewHeight();
  // The flag is read after the loop; a zero here means the timings were taken without a ready map.
  state.counters["map_ready"] = app::QNPS_UnfoldedMap().ready;
}
BENCHMARK(BM_UnfoldedViewRedraw)->Unit(benchmark::kMillisecond);

// OpenCV's 8-bit colour pictures are taken as blue, green, red, hence the reversed order.
cv::Scalar Bgr(RgbColor c) { return cv::Scalar(c.B, c.G, c.R); }

void BM_OpenCvUnfoldedPicture(benchmark::State& state) {
  TheStation();
  const int W = app::QNPS_UnfoldedViewWidth(), H = app::QNPS_UnfoldedViewHeight();
  cv::Mat picture(H, W, CV_8UC3);
  const app::UnfoldedDeviationMap& map = app::QNPS_UnfoldedMap();
  // Half the band times 1000, that is 0.2. The bar passes its values and limits both in this
  // scale, while the cells below pass both unscaled.
  const float half = 0.5f * kVariation * 1000;
  for (auto _ : state) {
    picture.setTo(cv::Scalar(255, 255, 255));
    // The layout is in fractions of the window with y counted upwards. For H = 500, y0 = 50, y1 =
    // 460 and span = 410, so the graded bar runs from yBottom = 132 to yTop = 378.
    const float y0 = 0.1f * H, y1 = 0.92f * H, span = y1 - y0, yTop = y0 + 0.8f * span, yBottom = y0 + 0.2f * span;
    const float yMid = (yBottom + yTop) * 0.5f, x0 = 0.2f * W, x1 = 0.97f * W, xL = 0.06f * W, xR = 0.12f * W;
    const auto box = [&](float ax, float ay, float bx, float by, RgbColor c) {
      // H - 1 - y turns the upward y into a Mat row, which counts from the top. Both corners
      // belong to the filled rectangle, so neighbours can share a pixel row or column and the
      // later one wins.
      cv::rectangle(picture, cv::Point(int(ax), H - 1 - int(ay)), cv::Point(int(bx), H - 1 - int(by)), Bgr(c),
                    cv::FILLED);
    };
    box(xL, yTop, xR, y1, {255, 0, 0});
    // Each pass paints one slice upwards and one downwards from the middle, 510 in all. The colour
    // value starts at 0 and stops at 254/255 of the limit.
    for (int i = 0; i < 255; ++i) {
      box(xL, yMid + i * (yTop - yMid) / 255, xR, yMid + (i + 1) * (yTop - yMid) / 255,
          app::QNPS_DeviationColour(half * i / 255, half, -half));
      box(xL, yMid + i * (yBottom - yMid) / 255, xR, yMid + (i + 1) * (yBottom - yMid) / 255,
          app::QNPS_DeviationColour(-half * i / 255, half, -half));
    }
    box(xL, yBottom, xR, y0, {213, 3, 255});
    const float rh = span / 100, cw = (x1 - x0) / 360;
    for (int r = 0; r < 100; ++r)
      for (int c = 0; c < 360; ++c)
        box(x0 + 1 + c * cw, y0 + 1 + r * rh, x0 + 1 + c * cw + cw, y0 + 1 + r * rh + rh,
            app::QNPS_DeviationColour(map.cells[std::size_t(r)][std::size_t(c)], 0.5f * kVariation,
                                      -0.5f * kVariation));
    cv::line(picture, cv::Point(int(x0), H - 1 - int(y1)), cv::Point(int(x0), H - 1 - int(y0)), cv::Scalar(0, 0, 0));
    cv::line(picture, cv::Point(int(x1), H - 1 - int(y0)), cv::Point(int(x0), H - 1 - int(y0)), cv::Scalar(0, 0, 0));
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_OpenCvUnfoldedPicture)->Unit(benchmark::kMillisecond);

void BM_EccentricityViewRedraw(benchmark::State& state) {
  TheStation();
  for (auto _ : state) app::QNPS_DrawEccentricityView();
  state.counters["width"] = app::QNPS_EccentricityViewWidth();
  state.counters["height"] = app::QNPS_EccentricityViewHeight();
  state.counters["curve_ready"] = app::QNPS_EccentricityInterpolator().ready;
}
BENCHMARK(BM_EccentricityViewRedraw)->Unit(benchmark::kMillisecond);

void BM_OpenCvEccentricityPicture(benchmark::State& state) {
  TheStation();
  const int W = app::QNPS_EccentricityViewWidth(), H = app::QNPS_EccentricityViewHeight();
  cv::Mat picture(H, W, CV_8UC3);
  const app::EccentricityInterpolator& curve = app::QNPS_EccentricityInterpolator();
  std::vector<float> a, r;
  for (int i = 0; i < curve.count; ++i) a.push_back(curve.points[i][0]), r.push_back(curve.points[i][1]);
  // Straight-line interpolation between the two points around x: between (0, 1.0) and (10, 2.0), x
  // = 2.5 gives 1.25. The angles must ascend without repeats, or the scan picks a wrong segment or
  // divides by zero. An x past the last point gets the last radius, so at least one point is
  // needed.
  const auto radius = [&](float x) {
    for (std::size_t i = 1; i < a.size(); ++i)
      if (x <= a[i]) return r[i - 1] + (r[i] - r[i - 1]) * (x - a[i - 1]) / (a[i] - a[i - 1]);
    return r.back();
  };
  const float s = app::QNPS_EccentricityViewScale(), cx = W * 0.5f, cy = H * 0.5f;
  for (auto _ : state) {
    picture.setTo(cv::Scalar(255, 255, 255));
    cv::circle(picture, cv::Point(int(cx), H - 1 - int(cy)), int(s * kRadius), cv::Scalar(0, 0, 0));
    // Turns an angle in degrees into a pixel on the scaled curve; the flipped row makes angles
    // grow counter-clockwise on screen.
    const auto at = [&](float d) {
      const float rad = d * float(M_PI / 180), q = s * radius(d);
      return cv::Point(int(std::lround(cx + std::cos(rad) * q)), H - 1 - int(std::lround(cy + std::sin(rad) * q)));
    };
    // Each dash covers the first half of its degree and leaves the rest as a gap. Two ends per
    // dash make 720 interpolations a pass.
    for (int d = 0; d < 360; ++d) cv::line(picture, at(float(d)), at(d + 0.5f), cv::Scalar(0, 0, 255));
    benchmark::DoNotOptimize(picture.data);
  }
}
BENCHMARK(BM_OpenCvEccentricityPicture)->Unit(benchmark::kMillisecond);

}  // namespace
