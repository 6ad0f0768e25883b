// A whole program run: a program of step records as a user would build
// it, run by the run thread on a 2592 x 1944 frame with every step's display
// off, 50 passes per run. The Data File step opens the results file once
// (the first step runs only on the first pass); every pass then runs:
//    Image Capture from a bitmap file        Correlation-Based search (64 x 64)
//    Image Processing (3 x 3 noise filter)   1D Barcode (Code 39)
//    point-to-point distance (code 0),       2D Barcode (Data Matrix)
//      sent to the data group "widths"       Color Verification
//    thresholded circle (code 41)            Counting & Sizing (40 objects)
//    calipers width (code 30)                Statistics: a test on "widths"
//    line finder (code 43)
// Beside it, the same step records' executors called one after another on
// this thread, with the structures a run's start makes: the tools' own
// time. The cycle's figure is one pass; "runtime_ms" is what the run adds
// to the tools per pass (start and end spread over the 50 passes), and
// "*_peak_MiB" the resident memory each adds above the set-up's. Any
// message box a step raises is answered and counted ("boxes"): a figure
// with boxes is not the cycle meant here. BM_ProgramRunDisplayed runs the
// same program with every step's display on, the main window shown and
// laid out as the program's (the frame blitted at each refresh), beside the
// run with the display off: what the drawing adds. Run it under xvfb
// (QT_QPA_PLATFORM=xcb) for an X server's figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "NXRx64.h"
#include "app/common/messages.h"
#include "app/common/msgbox.h"
#include "app/common/session.h"
#include "app/datagroups/data_file.h"
#include "app/datagroups/data_group.h"
#include "app/datagroups/data_pack.h"
#include "app/display/display.h"
#include "app/frame/hooks.h"
#include "app/generalsteps/kinds.h"
#include "app/imagesteps/kinds.h"
#include "app/imagesteps/processing.h"
#include "app/measstep/kinds.h"
#include "app/settings/general_preferences.h"
#include "app/settings/units.h"
#include "app/runtime/dispatch.h"
#include "app/runtime/options.h"
#include "app/runtime/program_image.h"
#include "app/runtime/run_control.h"
#include "app/runtime/run_state.h"
#include "app/runtime/step_record.h"
#include "app/runtime/step_reset.h"
#include "bench/peak_memory.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace {

constexpr int kW = 2592, kH = 1944, kPasses = 50;

// ---- the frame (rows bottom first, y up as the ROIs count)

struct Frame {
  std::vector<unsigned char> rgb = std::vector<unsigned char>(3 * static_cast<std::size_t>(kW) * kH);
  void Set(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x))];
    p[0] = r, p[1] = g, p[2] = b;
  }
  void Grey(int x, int y, unsigned char v) { Set(x, y, v, v, v); }
  // A grey picture (top row first) with its lower left corner at (x0, y0).
  void Paste(const cv::Mat& grey, int x0, int y0) {
    for (int r = 0; r < grey.rows; ++r)
      for (int c = 0; c < grey.cols; ++c) Grey(x0 + c, y0 + grey.rows - 1 - r, grey.at<unsigned char>(r, c));
  }
};

cv::Mat Fixture(const char* name, double module, double height) {
  const auto path = std::filesystem::path(QN_SOURCE_DIR) / "tests" / "data" / "barcodes" /
                    (std::string(name) + ".bmp");
  int status = 0;
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
  if (image == nullptr) {
    // The path is the source file's as the compiler saw it: run from the build folder.
    std::fprintf(stderr, "no barcode fixture at %s\n", path.c_str());
    std::exit(1);
  }
  const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(w) * h);
  NXR_GetImageData(image, rgb.data(), w, h);
  NXR_DestroyImageBuffer(image);
  cv::Mat grey(h, w, CV_8UC1), scaled, framed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey.at<unsigned char>(h - 1 - y, x) = rgb[3 * (static_cast<std::size_t>(y) * w + x)];
  cv::resize(grey, scaled, cv::Size(), module, height > 0 ? height / h : module, cv::INTER_NEAREST);
  cv::copyMakeBorder(scaled, framed, 24, 24, 24, 24, cv::BORDER_CONSTANT, cv::Scalar(255));
  cv::GaussianBlur(framed, framed, cv::Size(), 0.7);
  return framed;
}

// Where each tool looks, in pixels with y up.
constexpr int kDiscX = 500, kDiscY = 1400, kDiscR = 300;        // code 41
constexpr int kBandLeft = 1100, kBandRight = 1300;              // codes 0 and 30
constexpr int kBandBottom = 1100, kBandTop = 1800;
constexpr int kEdgeLeft = 1500, kEdgeRight = 1900;              // code 43
constexpr int kBlobsLeft = 2000, kBlobsBottom = 1100;           // counting
constexpr ROI kTexture{100, 580, 740, 100};                     // correlation search
constexpr int kPatternLeft = 300, kPatternBottom = 300;         // its 64 x 64 pattern
constexpr int kCode39Left = 850, kCode39Bottom = 120;
constexpr int kMatrixLeft = 1550, kMatrixBottom = 120;
constexpr ROI kColour{2150, 350, 2350, 150};

Frame Scene() {
  NXR_Initialize();  // the fixtures are read through the library
  Frame f;
  std::mt19937 random(7);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double dx = x - kDiscX, dy = y - kDiscY;
      bool dark = dx * dx + dy * dy <= kDiscR * kDiscR;
      dark |= x >= kBandLeft && x <= kBandRight && y >= kBandBottom && y <= kBandTop;
      dark |= x >= kEdgeLeft && x <= kEdgeRight && y >= kBandBottom && y <= kBandTop && x < 1700 + 0.05 * (y - 1100);
      f.Grey(x, y, dark ? 30 : 215);
    }
  for (int i = 0; i < 40; ++i) {  // 8 x 5 discs of radius 12 to 31
    const int cx = kBlobsLeft + 40 + (i % 8) * 68, cy = kBlobsBottom + 60 + (i / 8) * 140, r = 12 + (i % 20);
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) f.Grey(x, y, 40);
  }
  for (int y = kTexture.bottom; y <= kTexture.top; ++y)
    for (int x = kTexture.left; x <= kTexture.right; ++x) {
      const int v = 110 + static_cast<int>(60 * std::sin(x * 0.11) * std::cos(y * 0.07)) + static_cast<int>(random() % 50);
      f.Grey(x, y, static_cast<unsigned char>(v));
    }
  f.Paste(Fixture("c39_long", 3.0, 96.0), kCode39Left, kCode39Bottom);
  f.Paste(Fixture("dm_24x24_c40", 6.0, 0), kMatrixLeft, kMatrixBottom);
  for (int y = kColour.bottom; y <= kColour.top; ++y)
    for (int x = kColour.left; x <= kColour.right; ++x) f.Set(x, y, 200, 40, 40);
  return f;
}

// ---- the program

std::string Temp(const char* name) {
  return (std::filesystem::temp_directory_path() / ("qn_cycle_" + std::to_string(::getpid()) + "_" + name)).string();
}

app::StepMeasSettings& Meas(app::ProgTbxStepRecord& step, int code) {
  step.kind = app::kStepMeasurement;
  app::StepMeasSettings& m = step.settings.meas;
  m.measurementCode = code;
  m.numberDisplayResult = 0;
  m.minimumValue = 0, m.maximumValue = 1e6f;
  return m;
}

void Roi(app::StepMeasSettings& m, int i, int left, int bottom, int right, int top) {
  m.regionLeft[static_cast<std::size_t>(i)] = left, m.regionBottom[static_cast<std::size_t>(i)] = bottom;
  m.regionRight[static_cast<std::size_t>(i)] = right, m.regionTop[static_cast<std::size_t>(i)] = top;
  m.numberRegionsInterest = std::max(m.numberRegionsInterest, i + 1);
}

ImageBuffer* MakeImage(const Frame& f) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &status);
  NXR_SetImageData(image, f.rgb.data(), kW, kH);
  return image;
}

void BuildProgram(const Frame& f, const std::string& bitmap, const std::string& results) {
  app::ProgTbx_NewProgram();
  app::ProgTbxProgram& p = app::ProgTbx_Program();
  int n = 0;
  auto next = [&]() -> app::ProgTbxStepRecord& {
    app::ProgTbxStepRecord& s = p.steps[static_cast<std::size_t>(n)];
    std::snprintf(s.name.data(), s.name.size(), "Step %d", n + 1);
    ++n;
    return s;
  };

  app::ProgTbxStepRecord& file = next();
  file.kind = app::kStepDataFile;
  file.settings.dataFile.dataFileOperationSelector = 0;
  file.settings.dataFile.dataFileWriteModeSelector = 0;  // append
  file.settings.dataFile.fileName = results;

  app::ProgTbxStepRecord& capture = next();
  capture.kind = app::kStepImageCapture;
  capture.settings.capture.captureMode = 0;
  capture.settings.capture.captureOption = 0;
  capture.settings.capture.imageFile = bitmap;

  app::ProgTbxStepRecord& filter = next();
  filter.kind = app::kStepImageProcessing;
  filter.settings.imageProcessing.imageProcessingOperationSelector = app::kIpOpNoise;
  filter.settings.imageProcessing.filterHalfWidth = 1;
  filter.settings.imageProcessing.displayResult = 0;

  app::ProgTbxStepRecord& distance = next();
  app::StepMeasSettings& d = Meas(distance, 0);
  Roi(d, 0, kBandLeft - 60, 1400, kBandLeft + 60, 1500);
  Roi(d, 1, kBandRight - 60, 1400, kBandRight + 60, 1500);
  d.edgeMagnitudeThreshold0255 = 80;
  distance.settings.shared.dataGroupOutput1Flag = 1;
  distance.settings.shared.dataGroupOutput1Group = 1;

  app::StepMeasSettings& circle = Meas(next(), 41);
  Roi(circle, 0, kDiscX - kDiscR - 50, kDiscY - kDiscR - 50, kDiscX + kDiscR + 50, kDiscY + kDiscR + 50);
  circle.measurementLimit1 = 0, circle.measurementLimit2 = 100;

  app::StepMeasSettings& calipers = Meas(next(), 30);
  calipers.lineSegmentStartX = kBandLeft - 100, calipers.lineSegmentStartY = 1450;
  calipers.lineSegmentEndX = kBandRight + 100, calipers.lineSegmentEndY = 1450;
  calipers.edgeMagnitudeThreshold0255 = 80;
  calipers.returnedValueSelector = 2;

  app::StepMeasSettings& line = Meas(next(), 43);
  Roi(line, 0, kEdgeLeft, kBandBottom, kEdgeRight, kBandTop);
  line.edgeCoefficient0010 = 0.6f;
  line.saveLineNumber = 1;

  app::ProgTbxStepRecord& search = next();
  search.kind = app::kStepNgcPatternMatching;
  app::StepNgcMatchSettings& ngc = search.settings.ngcMatch;
  ngc.acceptanceThreshold = 0.5f;
  ngc.searchRegionLeft = kTexture.left, ngc.searchRegionRight = kTexture.right;
  ngc.searchRegionBottom = kTexture.bottom, ngc.searchRegionTop = kTexture.top;
  ngc.patternRegionLeft = kPatternLeft, ngc.patternRegionRight = kPatternLeft + 63;
  ngc.patternRegionBottom = kPatternBottom, ngc.patternRegionTop = kPatternBottom + 63;
  ngc.searchRegionDecimation = 1;
  ngc.displayResult = 0;
  {
    ImageBuffer* whole = MakeImage(f);
    int status = 0;
    search.patterns.ngcPattern = NXR_CutoutImagePortion(
        whole, ROI{kPatternLeft, kPatternBottom + 63, kPatternLeft + 63, kPatternBottom}, &status);
    NXR_DestroyImageBuffer(whole);
  }

  app::ProgTbxStepRecord& code39 = next();
  code39.kind = app::kStepBarcode1D;
  app::StepBarcode1dSettings& b1 = code39.settings.barcode1d;
  b1.regionLeft = kCode39Left - 50, b1.regionBottom = kCode39Bottom - 60;
  b1.regionRight = kCode39Left + 600, b1.regionTop = kCode39Bottom + 210;
  b1.n1dBarcodeSetting1 = 1, b1.fixedStringLength = 0, b1.fixedStringLength2 = 5;
  b1.n1dBarcodeSetting5 = 1, b1.carryOutLocationCalculations = 0;
  b1.carryOutMagnitudeThreshold = 0.3f, b1.carryOutBarcodeParameter = 20.0f, b1.displayResult = 0;

  app::ProgTbxStepRecord& matrix = next();
  matrix.kind = app::kStepBarcode2D;
  app::StepBarcode2dSettings& b2 = matrix.settings.barcode2d;
  b2.regionLeft = kMatrixLeft - 20, b2.regionBottom = kMatrixBottom - 20;
  b2.regionRight = kMatrixLeft + 230, b2.regionTop = kMatrixBottom + 230;
  b2.n2dBarcodeThreshold = 128, b2.displayResult = 0;

  app::ProgTbxStepRecord& colour = next();
  colour.kind = app::kStepColorVerification;
  app::StepColorSettings& c = colour.settings.color;
  c.regionLeft = kColour.left + 20, c.regionRight = kColour.right - 20;
  c.regionBottom = kColour.bottom + 20, c.regionTop = kColour.top - 20;
  c.displayResult = 0;
  c.averageTestEnabled = 1, c.averageLowLimit = 0, c.averageHighLimit = 255;

  app::ProgTbxStepRecord& counting = next();
  counting.kind = app::kStepCountingAndSizing;
  app::StepCountingSettings& cs = counting.settings.counting;
  cs.regionLeft = kBlobsLeft, cs.regionBottom = kBlobsBottom, cs.regionRight = kW - 20, cs.regionTop = kBandTop + 50;
  cs.lowerThreshold = 0, cs.upperThreshold = 100;
  cs.displayResult = 0;

  app::ProgTbxStepRecord& statistics = next();
  statistics.kind = app::kStepStatistics;
  app::StepStatisticsSettings& st = statistics.settings.statistics;
  st.statisticsOperationSelector = 0;  // test a statistic of the group
  st.statisticsSetting12 = 1;
  st.statisticsTestEnabled = 1;
  st.statisticsTestMinimum = "0", st.statisticsTestMaximum = "100000";

  p.stepCount = n;
  p.currentStep = 1, p.firstVisibleStep = 1;
}

// ---- the station: a main window serving the run's boxes, the kinds
// registered as start-up registers them, the data group "widths"

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case app::kMsgMessageBox: return app::App_ShowRequestedMessageBox(lp);
    case app::kMsgRemoveScrollBars: app::Display_DestroyScrollBars(); return 0;
    case app::kMsgCreateHorizontalScrollBar: app::Display_CreateHorizontalScrollBar(); return 0;
    case app::kMsgCreateVerticalScrollBar: app::Display_CreateVerticalScrollBar(); return 0;
    case plat::kWmPaint: {  // as the program's main window paints
      plat::PaintStruct ps;
      plat::Dc* dc = plat::BeginPaint(w, &ps);
      plat::Rect client;
      plat::GetClientRect(w, &client);
      plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
      plat::Rectangle(dc, client.left, client.top, client.right, client.bottom);
      app::Display_RefreshImage();
      plat::EndPaint(w, &ps);
      return 0;
    }
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

struct Station {
  plat::Window* main = nullptr;
  Frame frame = Scene();
  std::string bitmap = Temp("frame.bmp"), results = Temp("results.txt");

  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    NXR_SetupMultiProcessorSupport(1, kW, kH, nullptr, 0);
    app::MeasStep_RegisterKinds();
    app::ImageSteps_RegisterKinds();
    app::GeneralSteps_RegisterKinds();
    app::App_RegisterHooks();
    app::Units_InitAngleConstants();
    app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
    app::GeneralPreferences_InitDefaults();
    plat::WindowClass cls;
    cls.name = "ProgramRunMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
    main = plat::CreateWindowEx(0, "ProgramRunMain", "main", plat::kWsOverlapped, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
    app::Session_SetMainWindow(main, nullptr);
    app::Session_SetRunState(app::kRunStopped);
    // Every box a step might raise is answered and counted: a cycle that
    // shows one is not the cycle meant here.
    plat::test::EnableResponder(10000, [](const std::string& m) {
      std::fprintf(stderr, "responder: %s\n", m.c_str());
      Boxes();
      std::_Exit(1);
    });
    for (int i = 0; i < 100; ++i) plat::test::Answer("messagebox", 1);

    if (!app::DataPack_GetTable()) app::DataPack_InitializeDataGroups();
    app::DataGroupTable* table = app::DataPack_GetTable();
    app::DataPack_RemoveAllDataGroups(table);
    app::DataPack_CreateDataGroup(table, 1000, "widths", app::kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr);

    ImageBuffer* bmp = MakeImage(frame);
    NXR_WriteWindowsBitmapFile(bmp, bitmap.c_str());
    NXR_DestroyImageBuffer(bmp);
    app::App_ReplaceCurrentImage(MakeImage(frame));

    app::ProgTbx_SetDefaultOptions();
    app::ProgTbxOptions& o = app::ProgTbx_Options();
    o.runMode = 1, o.iterationCount = kPasses, o.stopOnError = 0;
    o.startupPauseEnabled = 0, o.watchdogLevel = 0, o.watchdogChannel = 0;
    o.removeAnnotationsAtEnd = 0;
    o.firstStepsOnceEnabled = 1, o.firstStepsOnceCount = 1;  // the Data File step opens the file once
    BuildProgram(frame, bitmap, results);
  }
  ~Station() {
    std::filesystem::remove(bitmap);
    std::filesystem::remove(results);
  }

  // Every step's display on or off; on, the main window is shown and laid
  // out, so that each refresh copies the frame and blits it.
  void Display(bool on) {
    if (on == displayed) return;
    displayed = on;
    app::ProgTbxProgram& p = app::ProgTbx_Program();
    for (int i = 0; i < p.stepCount; ++i) {
      app::ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(i)];
      app::StepKindSettings& st = step.settings;
      const int flag = on ? 1 : 0;
      switch (step.kind) {
        case app::kStepMeasurement: st.meas.numberDisplayResult = flag; break;
        case app::kStepImageProcessing: st.imageProcessing.displayResult = flag; break;
        case app::kStepNgcPatternMatching: st.ngcMatch.displayResult = flag; break;
        case app::kStepBarcode1D: st.barcode1d.displayResult = flag; break;
        case app::kStepBarcode2D: st.barcode2d.displayResult = flag; break;
        case app::kStepColorVerification: st.color.displayResult = flag; break;
        case app::kStepCountingAndSizing: st.counting.displayResult = flag; break;
        default: break;
      }
    }
    if (on) {
      plat::MoveWindow(main, 0, 0, 1400, 1100, true);
      plat::ShowWindow(main, plat::kSwShow);
      app::Display_ReadScrollBarMetrics();
      app::Display_LayoutImageView(1, 1);
    } else {
      plat::ShowWindow(main, plat::kSwHide);
      app::Display_DestroyDisplayBuffer();
    }
  }
  bool displayed = false;

  static int Boxes() {
    int n = 0;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") {
        if (n++ < 3) std::fprintf(stderr, "box: %s\n", r.text.c_str());
      }
    return n;
  }

  // One run of 50 passes on the run thread; false when it did not end.
  bool Run() {
    app::ProgTbx_RunProgram(main);
    return plat::test::WaitFor([] { return app::ProgTbx_IsRunThreadAlive() == 0; }, 600000, "the run to end");
  }

  // The 50 passes' executors on this thread, between the structures a
  // run's start makes and its end gives back.
  void Tools() {
    app::ProgTbx_FindNeededStructures();
    app::ProgTbx_CreateStepStructures(1);
    app::Session_SetRunState(app::kRunRunning);
    for (int kind : {app::kStepNgcPatternMatching, app::kStepImageProcessing})
      if (const auto load = app::ProgTbx_KindRunHooks(kind).load) load();
    for (int kind : {app::kStepCountingAndSizing, app::kStepDataFile})
      if (const auto reset = app::ProgTbx_KindRunHooks(kind).reset) reset();
    const app::ProgTbxProgram& p = app::ProgTbx_Program();
    for (int pass = 0; pass < kPasses; ++pass)
      for (int i = pass == 0 ? 0 : 1; i < p.stepCount; ++i) {
        int jump = 1;
        app::ProgTbx_ExecuteStep(p.steps[static_cast<std::size_t>(i)].kind, i, &jump);
      }
    for (int kind : {app::kStepNgcPatternMatching, app::kStepImageProcessing, app::kStepDataFile})
      if (const auto finish = app::ProgTbx_KindRunHooks(kind).finish) finish();
    app::Session_SetRunState(app::kRunStopped);
    // As a run's end: an image whose structures will not all go is dropped.
    if (app::ProgTbx_DestroyStepStructures() != 0) app::ProgTbx_DiscardProgramImage();
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The processor time of every thread of the process: during a run the run
// thread's and the GUI thread's that serves its posts, during the tools
// this thread's. Unlike wall time it does not count the time other
// processes of a shared machine take the processor away.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Ours: one iteration is one run of 50 passes, timed by hand and reported
// per pass; each repetition times the tools alone right after, so the two
// meet the same load. The "_cpu" counters are the same figures in
// processor time.
void BM_ProgramRun(benchmark::State& state) {
  Station& s = TheStation();
  s.Display(false);
  double cycle = 0, tools = 0, cycleCpu = 0, toolsCpu = 0;
  int runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = ProcessSeconds();
    if (!s.Run()) state.SkipWithError("the run did not end");
    const double c = Seconds(start), cc = ProcessSeconds() - cpu;
    start = std::chrono::steady_clock::now();
    cpu = ProcessSeconds();
    s.Tools();
    const double t = Seconds(start), tc = ProcessSeconds() - cpu;
    state.SetIterationTime(c / kPasses);
    cycle += c, tools += t, cycleCpu += cc, toolsCpu += tc, ++runs;
  }
  const int steps = app::ProgTbx_Program().stepCount;
  const auto report = [&](const char* suffix, double cycleSeconds, double toolsSeconds) {
    const double perPassCycle = cycleSeconds / runs / kPasses * 1e3, perPassTools = toolsSeconds / runs / kPasses * 1e3;
    const std::string name(suffix);
    state.counters["cycle_ms" + name] = perPassCycle;
    state.counters["tools_ms" + name] = perPassTools;
    state.counters["runtime_ms" + name] = perPassCycle - perPassTools;
    state.counters["runtime_pct" + name] = 100.0 * (perPassCycle - perPassTools) / perPassTools;
    state.counters["runtime_ms_per_step" + name] = (perPassCycle - perPassTools) / steps;
  };
  report("", cycle, tools);
  report("_cpu", cycleCpu, toolsCpu);
  state.counters["boxes"] = Station::Boxes();
}
BENCHMARK(BM_ProgramRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The resident memory a run adds above the station's (frame, current image,
// program), beside that of the tools alone, and one frame's buffer.
void BM_ProgramRunPeakMemory(benchmark::State& state) {
  Station& s = TheStation();
  s.Display(false);
  double cycle = 0, tools = 0;
  for (auto _ : state) {
    cycle = bench::PeakExtraMiB([&s] { s.Run(); });
    tools = bench::PeakExtraMiB([&s] { s.Tools(); });
  }
  state.counters["cycle_peak_MiB"] = cycle;
  state.counters["tools_peak_MiB"] = tools;
  state.counters["frame_MiB"] = 3.0 * kW * kH / (1024.0 * 1024.0);
}
BENCHMARK(BM_ProgramRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run with every step's display on, beside it with the display
// off, in turns: "drawing_ms" is what the drawing adds per pass.
void BM_ProgramRunDisplayed(benchmark::State& state) {
  Station& s = TheStation();
  double shown = 0, plain = 0, shownCpu = 0, plainCpu = 0;
  int runs = 0;
  for (auto _ : state) {
    double thisShown = 0;
    for (bool on : {true, false}) {
      s.Display(on);
      const auto start = std::chrono::steady_clock::now();
      const double cpu = ProcessSeconds();
      if (!s.Run()) state.SkipWithError("the run did not end");
      const double took = Seconds(start);
      if (on) thisShown = took;
      (on ? shown : plain) += took;
      (on ? shownCpu : plainCpu) += ProcessSeconds() - cpu;
    }
    state.SetIterationTime(thisShown / kPasses);
    ++runs;
  }
  const double perPass = 1e3 / runs / kPasses;
  state.counters["cycle_ms"] = shown * perPass;
  state.counters["cycle_ms_display_off"] = plain * perPass;
  state.counters["drawing_ms"] = (shown - plain) * perPass;
  state.counters["drawing_ms_cpu"] = (shownCpu - plainCpu) * perPass;
  state.counters["drawing_ms_per_step"] = (shown - plain) * perPass / app::ProgTbx_Program().stepCount;
  state.counters["boxes"] = Station::Boxes();
  s.Display(false);
}
BENCHMARK(BM_ProgramRunDisplayed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
