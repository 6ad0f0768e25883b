// A tool check waited for by the operator: 44 debug frames of 2592 x 1944
// (a dark tool on a light ground) read from the debug folder, each copied
// into the current image, evaluated against a 200-point tool shape through
// the overlay drawing, shown, and the tool reduced to its results. The goal
// is absolute: under 4 s for the whole check. Beside it, the copy of one
// frame into the current image against OpenCV's cv::Mat::copyTo of the same
// pixels. One thread.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "cad/live_image_overlay.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/session.h"
#include "frame/resources.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/multiproc.h"
#include "platform/window.h"
#include "presetter/calculation_records.h"
#include "presetter/presetter.h"
#include "presetter/tool_check.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"
#include "main_window_station.h"
#include "tool_frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 2592, kH = 1944;
constexpr int kEdgeX = 600;
constexpr float kMetresPerPixel = 1e-5f;
constexpr int kShapePoints = 200;

plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// One tool, its 44 frames in the debug folder, its shape down the edge.
struct Station {
  fs::path root = fs::temp_directory_path() / "qn_tool_check_bench";
  plat::Window* main = nullptr;
  int shapeStatus = -1;
  Station() {
    const std::vector<unsigned char> rgb = bench::ToolFrame(kW, kH, kEdgeX);
    main = bench::MakeMainWindowStation("ToolCheckBenchMain", &Proc, rgb, kW, kH);
    app::Units_InitAngleConstants();
    app::App_RegisterResources();
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
    // Each frame is measured through the CAD overlay drawn onto it.
    app::APF_SetEnabled(1);
    app::LiveImageOverlaySettings overlay = app::LiveImageOverlay_GetSettings();
    overlay.addWhenFreezing = 1;
    app::LiveImageOverlay_SetSettings(overlay);
    fs::remove_all(root);
    fs::create_directories(root / "PresetterDebug");
    app::App_InitFoldersFrom(nullptr, root.string());
    for (int i = 0; i < app::kFrameBudget; ++i)
      NXR_WriteWindowsBitmapFile(app::App_CurrentImage(), (root / "PresetterDebug" / (std::to_string(i) + ".bmp")).c_str());
    app::ToolsetRecord& t = app::QNPS_Toolset();
    app::QNPS_ResetToolsetRecord(t);
    t.numberOfTools = 1;  // the records of one tool: 44 frames of 15 MB
    t.tools[0].maximumProfileVariation = 0.0004f;
    t.maximumEccentricity = 0.01f;
    app::QNPS_CreateCalculationResults();
    app::QNPS_CreateCaptureRecords();
    app::QNPS_RegisterToolShapeHooks();
    std::vector<NXR_POINT_2Df> shape;
    for (int i = 0; i <= kShapePoints; ++i)
      shape.push_back({static_cast<float>(kEdgeX), 100.0f + 8.0f * static_cast<float>(i)});
    app::QNPS_SetShapePolylinesForTest({shape});
    shapeStatus = app::QNPS_AcceptToolShape();
    app::QNPS_EnableDebugImages();
  }
  ~Station() { fs::remove_all(root); }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_CheckToolFromDebugFolder(benchmark::State& state) {
  Station& s = TheStation();
  if (s.shapeStatus != 0) {
    state.SkipWithError("the tool shape was not accepted");
    return;
  }
  int status = 0;
  for (auto _ : state) status = app::QNPS_CheckTool(s.main, 0);
  const app::ToolCalculationResults& r = app::QNPS_Records().results[0];
  state.counters["status"] = status;
  state.counters["frames"] = app::QNPS_Records().capture[0].framesCaptured;
  state.counters["analysed"] = r.analysed;
  state.counters["pass"] = r.pass;
  state.counters["goal_s"] = 4.0;
}
BENCHMARK(BM_CheckToolFromDebugFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameIntoCurrentImage(benchmark::State& state) {
  Station& s = TheStation();
  (void)s;
  ImageBuffer* frame = app::QNPS_Records().capture[0].images[0];
  for (auto _ : state) benchmark::DoNotOptimize(NXR_CopyImage(app::App_CurrentImage(), frame));
}
BENCHMARK(BM_FrameIntoCurrentImage)->Unit(benchmark::kMillisecond);

void BM_OpenCvCopyTo(benchmark::State& state) {
  cv::setNumThreads(1);
  const std::vector<unsigned char> rgb = bench::ToolFrame(kW, kH, kEdgeX);
  const cv::Mat source(kH, kW, CV_8UC3, const_cast<unsigned char*>(rgb.data()));
  cv::Mat destination = source.clone();
  for (auto _ : state) {
    source.copyTo(destination);
    benchmark::DoNotOptimize(destination.data);
  }
}
BENCHMARK(BM_OpenCvCopyTo)->Unit(benchmark::kMillisecond);

}  // namespace
