// Loading a 50,000-entity DXF drawing (lines, circles, arcs, polylines with
// bulges, texts, ellipses, splines and solids, written by
// scripts/dxf_fixtures.py into the build folder) through
// DXFOverlay_LoadDxfFile, beside ezdxf.readfile of the same file timed in
// Debian's python3 in the same run (best of 3, interpreter start excluded),
// and, where Debian's libdxflib-dev is installed, beside dxflib reading the
// same file into plain records. Counter "ours_per_ezdxf": our best load time
// divided by ezdxf's; the goal is 0.1 or less. Against dxflib the goal is
// 0.25 or less (ours over BM_DxflibRead). One thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/cad_drawing.h"
#include "cad/dxf_reader.h"
#include "common/msgbox.h"
#include "nxr/lifecycle.h"
#include "platform/process.h"

#ifdef QN_HAVE_DXFLIB
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#endif

namespace {

namespace fs = std::filesystem;

// Taken from the source tree, so the script is found from whatever folder the benchmark starts in;
// the files it writes go to the current folder instead.
const fs::path kScript = fs::path(QN_SOURCE_DIR) / "scripts" / "dxf_fixtures.py";

// Blocks until the script ends. A failed start, a failed wait, a run that did not exit and a
// non-zero code all come back as the same false.
bool RunPython(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/python3", kScript.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto process = plat::Process::Start(argv);
  if (!process) return false;
  auto status = process.value().Wait();
  return status && status.value().exited && status.value().code == 0;
}

// Prepares the input both readers share and ezdxf's time for it. The constructor returns early
// when a step fails, leaving `ready` false; `path` may still name a usable file then, which is all
// BM_DxflibRead asks for.
struct Drawing {
  fs::path path = fs::current_path() / "dxf_bench_50000.dxf";
  double ezdxfSeconds = 0;
  bool ready = false;
  Drawing() {
    NXR_Initialize();
    app::App_SetSilentMode(1);
    // The script writes the drawing only when the file is absent. A file left by an earlier run is
    // reused unchecked, so delete it after changing what the script generates.
    if (!fs::exists(path) && !RunPython({"--bench", path.string()})) return;
    const fs::path out = fs::current_path() / "dxf_bench_ezdxf_seconds.txt";
    if (!RunPython({"--time", path.string(), "--out", out.string()})) return;
    // A missing or unreadable number leaves 0 here, so `ready` stays false and the division in
    // BM_LoadDxf never sees a zero.
    std::ifstream(out) >> ezdxfSeconds;
    ready = ezdxfSeconds > 0;
  }
};

// Built on the first call and shared afterwards. Each benchmark calls this before its timed loop,
// so the python runs never count as load time.
const Drawing& TheDrawing() {
  static const Drawing drawing;
  return drawing;
}

void BM_LoadDxf(benchmark::State& state) {
  const Drawing& d = TheDrawing();
  if (!d.ready) {
    state.SkipWithError("no benchmark drawing or no ezdxf timing (install python3-ezdxf)");
    return;
  }
  const std::string narrow = d.path.string();
  // One UTF-16 unit per byte, which matches the file name as long as the path is ASCII.
  const std::u16string path(narrow.begin(), narrow.end());
  // Larger than any real load, so the first iteration replaces it.
  double best = 1e30;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const int result = app::DXFOverlay_LoadDxfFile(nullptr, path.c_str(), 1, 0);
    // Timed by hand because the ratio needs the fastest single load, to set against ezdxf's best
    // of 3.
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (result != 0) state.SkipWithError("the drawing did not load");
  }
  // Counts the same eight kinds as PlainRecords::Entities, so the two "entities" counters can be
  // compared; 0 when there is no drawing.
  const app::CadDrawing* drawing = app::DXFOverlay_GetDrawing(0);
  state.counters["entities"] = drawing ? drawing->lineCount + drawing->circleCount + drawing->arcCount +
                                             drawing->lwPolylineCount + drawing->textCount + drawing->ellipseCount +
                                             drawing->splineCount + drawing->solidCount
                                       : 0;
  state.counters["ezdxf_s"] = d.ezdxfSeconds;
  // Both in seconds: a 0.05 s load against 1 s for ezdxf gives 0.05, within the goal.
  state.counters["ours_per_ezdxf"] = best / d.ezdxfSeconds;
}
BENCHMARK(BM_LoadDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EzdxfReadfile(benchmark::State& state) {
  const Drawing& d = TheDrawing();
  if (!d.ready) {
    state.SkipWithError("no ezdxf timing");
    return;
  }
  // Runs no python: it reports the time already measured, so more than one iteration would only
  // repeat the number.
  for (auto _ : state) state.SetIterationTime(d.ezdxfSeconds);
}
BENCHMARK(BM_EzdxfReadfile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

#ifdef QN_HAVE_DXFLIB
// The entities dxflib hands over, kept as its plain records.
struct PlainRecords : DL_CreationAdapter {
  std::vector<DL_LineData> lines;
  std::vector<DL_CircleData> circles;
  std::vector<DL_ArcData> arcs;
  std::vector<DL_PolylineData> polylines;
  // Vertices, control points and knots arrive in callbacks of their own and gather here across all
  // entities; being parts of entities, they stay out of the count.
  std::vector<DL_VertexData> vertices;
  std::vector<DL_TextData> texts;
  std::vector<DL_EllipseData> ellipses;
  std::vector<DL_SplineData> splines;
  std::vector<DL_ControlPointData> controlPoints;
  std::vector<DL_KnotData> knots;
  std::vector<DL_SolidData> solids;
  void addLine(const DL_LineData& d) override { lines.push_back(d); }
  void addCircle(const DL_CircleData& d) override { circles.push_back(d); }
  void addArc(const DL_ArcData& d) override { arcs.push_back(d); }
  void addPolyline(const DL_PolylineData& d) override { polylines.push_back(d); }
  void addVertex(const DL_VertexData& d) override { vertices.push_back(d); }
  void addText(const DL_TextData& d) override { texts.push_back(d); }
  void addEllipse(const DL_EllipseData& d) override { ellipses.push_back(d); }
  void addSpline(const DL_SplineData& d) override { splines.push_back(d); }
  void addControlPoint(const DL_ControlPointData& d) override { controlPoints.push_back(d); }
  void addKnot(const DL_KnotData& d) override { knots.push_back(d); }
  void addSolid(const DL_SolidData& d) override { solids.push_back(d); }
  std::size_t Entities() const {
    return lines.size() + circles.size() + arcs.size() + polylines.size() + texts.size() + ellipses.size() +
           splines.size() + solids.size();
  }
};

void BM_DxflibRead(benchmark::State& state) {
  const Drawing& d = TheDrawing();
  if (!fs::exists(d.path)) {
    state.SkipWithError("no benchmark drawing");
    return;
  }
  std::size_t entities = 0;
  // Records and parser are new in each iteration, so growing and freeing the vectors is part of
  // the time.
  for (auto _ : state) {
    PlainRecords records;
    DL_Dxf dxf;
    if (!dxf.in(d.path.string(), &records)) state.SkipWithError("dxflib did not read the drawing");
    entities = records.Entities();
  }
  state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_DxflibRead)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
