// Barcode reading: read time and read rate over a fixed set of generated
// Data Matrix and Code 39 images (the committed test fixtures rendered at a
// few module sizes and angles), beside zxing-cpp and libdmtx on the same
// images in the same run; 1D symbols placed anywhere in a large frame; the
// barcode steps' executors. Counter "read_rate" is the fraction of images
// read with the encoded text.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>
#include <dmtx.h>

#include <filesystem>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "NXRx64.h"
#include "app/common/session.h"
#include "app/common/textconv.h"
#include "app/imagesteps/kinds.h"
#include "app/imagesteps/run_hooks.h"
#include "app/statusbox/state.h"
#include "app/runtime/program_image.h"
#include "app/runtime/step_record.h"
#include "app/runtime/step_reset.h"
#include "tests/support/textured_barcode_frame.h"

namespace {

struct Sample {
  cv::Mat grey;  // top row first
  std::string text;
  ImageBuffer* image = nullptr;
  cv::Mat colour;  // the 24-bit frame our reader gets, for the peer too
};

cv::Mat LoadFixture(const std::string& name) {
  const auto path = std::filesystem::path(QN_SOURCE_DIR) / "tests" /
                    "data" / "barcodes" / (name + ".bmp");
  int status = 0;
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
  if (image == nullptr) return {};
  const int w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
  std::vector<unsigned char> rgb(3 * w * h);
  NXR_GetImageData(image, rgb.data(), w, h);
  NXR_DestroyImageBuffer(image);
  cv::Mat grey(h, w, CV_8UC1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey.at<unsigned char>(h - 1 - y, x) = rgb[3 * (y * w + x)];
  return grey;
}

cv::Mat Render(const cv::Mat& fixture, double module, double rowScale, double angle) {
  cv::Mat scaled, framed, out;
  cv::resize(fixture, scaled, cv::Size(), module, rowScale, cv::INTER_NEAREST);
  cv::copyMakeBorder(scaled, framed, 16, 16, 16, 16, cv::BORDER_CONSTANT, cv::Scalar(255));
  const cv::Point2f centre(framed.cols / 2.0f, framed.rows / 2.0f);
  cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
  const cv::Rect2f box =
      cv::RotatedRect(centre, framed.size(), static_cast<float>(angle)).boundingRect2f();
  m.at<double>(0, 2) += box.width / 2.0 - centre.x;
  m.at<double>(1, 2) += box.height / 2.0 - centre.y;
  cv::warpAffine(framed, out, m,
                 cv::Size(static_cast<int>(box.width) + 1, static_cast<int>(box.height) + 1),
                 cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  cv::GaussianBlur(out, out, cv::Size(), 0.7);
  return out;
}

ImageBuffer* ToImage(const cv::Mat& grey) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(grey.cols, grey.rows, &status);
  std::vector<unsigned char> rgb(3 * grey.cols * grey.rows);
  for (int y = 0; y < grey.rows; ++y)
    for (int x = 0; x < grey.cols; ++x) {
      unsigned char* p = &rgb[3 * (y * grey.cols + x)];
      p[0] = p[1] = p[2] = grey.at<unsigned char>(grey.rows - 1 - y, x);
    }
  NXR_SetImageData(image, rgb.data(), grey.cols, grey.rows);
  return image;
}

struct Set {
  std::vector<Sample> matrix, linear;
  Set() {
    NXR_Initialize();
    const std::pair<const char*, const char*> symbols[] = {
        {"dm_10x10_A", "A"},
        {"dm_14x14_ascii", "Lot 42/7"},
        {"dm_18x18_c40", "PART 7734 REV C"},
        {"dm_24x24_c40", "SERIAL NUMBER 0048213 OK"},
        {"dm_32x32_ascii", "https://example.org/item?id=31415&lot=9"},
        {"dm_52x52_c40", "GAUGE STATION 12 CALIBRATION RECORD 2024 09 17 OPERATOR 4471 PASS"},
    };
    for (const auto& [name, text] : symbols)
      for (double angle : {0.0, 23.0, 90.0, 200.0})
        for (double module : {4.0, 7.0}) {
          Sample s{Render(LoadFixture(name), module, module, angle), text, nullptr, {}};
          s.image = ToImage(s.grey);
          NXR_2DBarCodeCreateStructure(s.image);
          const ROI roi{0, s.grey.rows - 1, s.grey.cols - 1, 0};
          NXR_2DBarCodeSetROI(s.image, &roi);
          matrix.push_back(s);
        }
    const std::pair<const char*, const char*> linears[] = {
        {"c39_ABC", "ABC"}, {"c39_long", "PN-7734.A"}, {"c39_plusA_plusB", "+A+B"}};
    for (const auto& [name, text] : linears)
      for (double module : {3.0, 5.0}) {
        Sample s{Render(LoadFixture(name), module, 6.0, 0.0), text, nullptr, {}};
        s.image = ToImage(s.grey);
        cv::cvtColor(s.grey, s.colour, cv::COLOR_GRAY2BGR);
        NXR_1DBarCodeCreateStructure(s.image);
        BarCode1DSymbologyParams p{1, 0, 5, 0, 0, 5};
        NXR_1DBarCodeSetSymbologyParams(s.image, &p);
        linear.push_back(s);
      }
  }
};

const Set& Images() {
  static const Set set;
  return set;
}

// Runs one reader over every sample per iteration and reports the share of
// samples it read correctly.
template <class Reader>
void MeasureReads(benchmark::State& state, const std::vector<Sample>& samples, Reader reads) {
  int read = 0, total = 0;
  for (auto _ : state)
    for (const Sample& s : samples) {
      read += reads(s);
      ++total;
    }
  state.counters["read_rate"] = static_cast<double>(read) / total;
}

bool ZxingReads(const Sample& s, const ZXing::DecodeHints& hints) {
  const ZXing::ImageView view(s.grey.data, s.grey.cols, s.grey.rows, ZXing::ImageFormat::Lum,
                              static_cast<int>(s.grey.step));
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  return result.isValid() && result.text() == s.text;
}

void DataMatrixOurs(benchmark::State& state) {
  MeasureReads(state, Images().matrix, [](const Sample& s) {
    char text[256] = "";
    NXR_2DBarCodePrepareCalculations(s.image);
    return NXR_2DBarCodeLocateBarcode(s.image) == 0 &&
           NXR_2DBarCodeReadBarcode(s.image, text, sizeof text, nullptr) == 0 && s.text == text;
  });
}

void DataMatrixZxing(benchmark::State& state) {
  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix);
  MeasureReads(state, Images().matrix,
               [&hints](const Sample& s) { return ZxingReads(s, hints); });
}

void DataMatrixDmtx(benchmark::State& state) {
  MeasureReads(state, Images().matrix, [](const Sample& s) {
    DmtxImage* image = dmtxImageCreate(const_cast<unsigned char*>(s.grey.data), s.grey.cols,
                                       s.grey.rows, DmtxPack8bppK);
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    bool ok = false;
    if (DmtxRegion* region = dmtxRegionFindNext(decode, nullptr)) {
      if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined)) {
        ok = std::string(reinterpret_cast<char*>(message->output), message->outputIdx) == s.text;
        dmtxMessageDestroy(&message);
      }
      dmtxRegionDestroy(&region);
    }
    dmtxDecodeDestroy(&decode);
    dmtxImageDestroy(&image);
    return ok;
  });
}

void Code39Ours(benchmark::State& state) {
  MeasureReads(state, Images().linear, [](const Sample& s) {
    char text[64] = "";
    float score = 0.0f;
    NXR_1DBarCodePrepareCalculations(s.image);
    return NXR_1DBarCodeReadBarcode(s.image, text, sizeof text, &score) == 0 &&
           "*" + s.text + "*" == text;
  });
}

void Code39Zxing(benchmark::State& state) {
  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39);
  MeasureReads(state, Images().linear,
               [&hints](const Sample& s) { return ZxingReads(s, hints); });
}

// The peer given the same 24-bit frame as ours (it makes its own luminance).
void Code39ZxingSameFrame(benchmark::State& state) {
  const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39);
  MeasureReads(state, Images().linear, [&hints](const Sample& s) {
    const ZXing::ImageView view(s.colour.data, s.colour.cols, s.colour.rows,
                                ZXing::ImageFormat::BGR, static_cast<int>(s.colour.step));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() && result.text() == s.text;
  });
}

// ---- 1D symbols anywhere in a 1280 x 1024 frame

// A Code 39 and an Interleaved 2 of 5 symbol (module 3 pixels, bars 96
// pixels high) turned by 0, 90 or 180 degrees and placed near the frame's
// top, in its middle or near its bottom, the rest of the frame white. Ours
// prepares, locates and reads over the whole frame; the peer gets the same
// 24-bit frame.
struct Placed {
  Sample sample;
  int symbology;  // 0 Interleaved 2 of 5, 1 Code 39
};

constexpr int kFrameWidth = 1280, kFrameHeight = 1024;

Placed MakePlaced(int symbol, int place, int turn) {
  const char* name = symbol == 0 ? "c39_long" : "i25_12345678";
  const char* text = symbol == 0 ? "PN-7734.A" : "12345678";
  cv::Mat fixture = LoadFixture(name), scaled, turned;
  cv::resize(fixture, scaled, cv::Size(), 3.0, 96.0 / fixture.rows, cv::INTER_NEAREST);
  if (turn == 1) cv::rotate(scaled, turned, cv::ROTATE_90_CLOCKWISE);
  else if (turn == 2) cv::rotate(scaled, turned, cv::ROTATE_180);
  else turned = scaled;
  cv::Mat frame(kFrameHeight, kFrameWidth, CV_8UC1, cv::Scalar(255));
  const int margin = 40;
  const int top = place == 0 ? margin : place == 1 ? (kFrameHeight - turned.rows) / 2 : kFrameHeight - margin - turned.rows;
  turned.copyTo(frame(cv::Rect((kFrameWidth - turned.cols) / 2, top, turned.cols, turned.rows)));
  cv::GaussianBlur(frame, frame, cv::Size(), 0.7);
  Placed p{Sample{frame, text, ToImage(frame), {}}, symbol == 0 ? 1 : 0};
  cv::cvtColor(frame, p.sample.colour, cv::COLOR_GRAY2BGR);
  NXR_1DBarCodeCreateStructure(p.sample.image);
  BarCode1DSymbologyParams params{p.symbology, 0, 8, 0, 0, 5};
  NXR_1DBarCodeSetSymbologyParams(p.sample.image, &params);
  return p;
}

const Placed& PlacedFrame(const benchmark::State& state) {
  static std::vector<Placed> frames;
  if (frames.empty()) {
    NXR_Initialize();
    for (int symbol = 0; symbol < 2; ++symbol)
      for (int place = 0; place < 3; ++place)
        for (int turn = 0; turn < 3; ++turn) frames.push_back(MakePlaced(symbol, place, turn));
  }
  return frames[static_cast<std::size_t>(state.range(0) * 9 + state.range(1) * 3 + state.range(2))];
}

// Prepare, locate and read over the whole frame, as a program's step does.
void MeasureOursPlaced(benchmark::State& state, const Placed& p) {
  const std::string expected = p.symbology == 1 ? "*" + p.sample.text + "*" : p.sample.text;
  MeasureReads(state, {p.sample}, [&expected](const Sample& s) {
    char text[64] = "";
    float score = 0.0f;
    NXR_1DBarCodePrepareCalculations(s.image);
    return NXR_1DBarCodeLocateBarcode(s.image) == 0 &&
           NXR_1DBarCodeReadBarcode(s.image, text, sizeof text, &score) == 0 && expected == text;
  });
}

void MeasureZxingPlaced(benchmark::State& state, const Placed& p) {
  const auto hints = ZXing::DecodeHints().setFormats(p.symbology == 1 ? ZXing::BarcodeFormat::Code39
                                                                      : ZXing::BarcodeFormat::ITF);
  MeasureReads(state, {p.sample}, [&hints](const Sample& s) {
    const ZXing::ImageView view(s.colour.data, s.colour.cols, s.colour.rows, ZXing::ImageFormat::BGR,
                                static_cast<int>(s.colour.step));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() && result.text() == s.text;
  });
}

void Linear1DPlacedOurs(benchmark::State& state) { MeasureOursPlaced(state, PlacedFrame(state)); }
void Linear1DPlacedZxing(benchmark::State& state) { MeasureZxingPlaced(state, PlacedFrame(state)); }

// Arguments: symbol (0 Code 39, 1 Interleaved 2 of 5), place (0 top,
// 1 middle, 2 bottom), turn (0, 90, 180 degrees).
void PlacedArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"symbol", "place", "turn"});
  for (int symbol = 0; symbol < 2; ++symbol)
    for (int place = 0; place < 3; ++place)
      for (int turn = 0; turn < 3; ++turn) b->Args({symbol, place, turn});
}

// ---- Code 39 on a textured part, softened by the lens

// The unturned Code 39 "PN-7734.A" printed on a woven, grainy surface in a
// 1280 x 1024 frame, near the top, in the middle or near the bottom, the
// whole frame blurred as a lens blurs it (sigma 2.5 pixels) with a little
// sensor noise after it. Module 6 pixels: the blur leaves a narrow element
// about three quarters of its contrast, enough for the 2:1 wide elements to
// stand apart for both readers (at module 5 the peer reads none even on a
// plain surface). Texture of moderate contrast (weave +/-14, grain +/-6 grey
// levels against bars at 50 and spaces at 210): its edges stay under a
// quarter of the symbol's strongest, but it tilts nearly every edge pixel of
// the symbol off the grid's axes.
const Placed& TexturedFrame(const benchmark::State& state) {
  static std::vector<Placed> frames;
  if (frames.empty()) {
    NXR_Initialize();
    const cv::Mat fixture = LoadFixture("c39_long");
    for (int place = 0; place < 3; ++place) {
      qntest::TexturedFrameLook look;
      look.place = place;
      const cv::Mat frame = qntest::TexturedBarcodeFrame(fixture, look);
      Placed p{Sample{frame, "PN-7734.A", ToImage(frame), {}}, 1};
      cv::cvtColor(frame, p.sample.colour, cv::COLOR_GRAY2BGR);
      NXR_1DBarCodeCreateStructure(p.sample.image);
      BarCode1DSymbologyParams params{1, 0, 8, 0, 0, 5};
      NXR_1DBarCodeSetSymbologyParams(p.sample.image, &params);
      frames.push_back(p);
    }
  }
  return frames[static_cast<std::size_t>(state.range(0))];
}

void Code39TexturedOurs(benchmark::State& state) { MeasureOursPlaced(state, TexturedFrame(state)); }
void Code39TexturedZxing(benchmark::State& state) { MeasureZxingPlaced(state, TexturedFrame(state)); }

// ---- the barcode steps on a 640 x 480 frame

// The 1D and 2D steps' executors as a run calls them, each reading one
// symbol in the middle of a 640 x 480 24-bit frame with the step's default
// settings (1D: location on, ten scan lines read both ways, full ASCII;
// 2D: threshold 128), beside zxing-cpp given the same 24-bit frame and
// restricted to the one symbology. Beyond the peer's decoding, a step sets
// the program image's ROI and parameters, makes the luminance plane (and
// for 1D the location: orientation, centre, extents), scores the read
// across its scan lines, composes its status line and posts it to the
// status box. The read rate of ours is 1 when the last run's status line
// holds the encoded text and says PASS (every run reads the same frame).
struct StepFrame {
  cv::Mat colour;  // top row first, for the peer
  std::string text;
  int kind;
};

constexpr int kStepWidth = 640, kStepHeight = 480;

StepFrame MakeStepFrame(int kind) {
  NXR_Initialize();
  const bool linear = kind == app::kStepBarcode1D;
  cv::Mat fixture = LoadFixture(linear ? "c39_ABC" : "dm_24x24_c40"), scaled;
  if (linear) {
    cv::resize(fixture, scaled, cv::Size(), 4.0, 96.0 / fixture.rows, cv::INTER_NEAREST);
    cv::rotate(scaled, scaled, cv::ROTATE_90_CLOCKWISE);
  } else {
    cv::resize(fixture, scaled, cv::Size(), 6.0, 6.0, cv::INTER_NEAREST);
  }
  cv::Mat frame(kStepHeight, kStepWidth, CV_8UC1, cv::Scalar(255));
  scaled.copyTo(frame(cv::Rect((kStepWidth - scaled.cols) / 2, (kStepHeight - scaled.rows) / 2,
                               scaled.cols, scaled.rows)));
  cv::GaussianBlur(frame, frame, cv::Size(), 0.7);
  StepFrame f{{}, linear ? "ABC" : "SERIAL NUMBER 0048213 OK", kind};
  cv::cvtColor(frame, f.colour, cv::COLOR_GRAY2BGR);
  return f;
}

// One step of `kind` over the whole frame, the frame as the main image and
// the program image with its structures, as a run's start leaves them.
void SetUpStep(const StepFrame& f) {
  NXR_SetupMultiProcessorSupport(1, kStepWidth, kStepHeight, nullptr, 0);
  int status = 0;
  ImageBuffer* main = NXR_CreateImageBuffer(kStepWidth, kStepHeight, &status);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kStepWidth) * kStepHeight);
  for (int y = 0; y < kStepHeight; ++y)
    for (int x = 0; x < kStepWidth; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[3 * (static_cast<std::size_t>(y) * kStepWidth + x) + c] =
            f.colour.at<cv::Vec3b>(kStepHeight - 1 - y, x)[c];
  NXR_SetImageData(main, rgb.data(), kStepWidth, kStepHeight);
  app::App_ReplaceCurrentImage(main);
  app::ImageSteps_RegisterKinds();  // the structures a step needs come from its kind's row
  app::ProgTbx_NewProgram();
  app::ProgTbxProgram& program = app::ProgTbx_Program();
  program.stepCount = 1;
  app::ProgTbxStepRecord& step = program.steps[0];
  step.kind = f.kind;
  if (f.kind == app::kStepBarcode1D) {
    app::StepBarcode1dSettings& s = step.settings.barcode1d;
    s.regionLeft = 0, s.regionBottom = 0, s.regionRight = kStepWidth - 1, s.regionTop = kStepHeight - 1;
    s.n1dBarcodeSetting1 = 1, s.fixedStringLength = 0, s.fixedStringLength2 = 5;
    s.n1dBarcodeSetting5 = 1, s.carryOutLocationCalculations = 1;
    s.carryOutMagnitudeThreshold = 0.3f, s.carryOutBarcodeParameter = 20.0f, s.displayResult = 0;
  } else {
    app::StepBarcode2dSettings& s = step.settings.barcode2d;
    s.regionLeft = 0, s.regionBottom = 0, s.regionRight = kStepWidth - 1, s.regionTop = kStepHeight - 1;
    s.n2dBarcodeThreshold = 128, s.displayResult = 0;
  }
  app::ProgTbx_FindNeededStructures();
  app::ProgTbx_CreateStepStructures(1);
}

std::string LastStatusLine() {
  app::StatusBoxState& box = app::StatusBox();
  std::lock_guard<std::mutex> hold(box.lock);
  return app::Utf16ToUtf8(box.current);
}

void BarcodeStepOurs(benchmark::State& state, int kind) {
  const StepFrame f = MakeStepFrame(kind);
  SetUpStep(f);
  const std::string expected =
      kind == app::kStepBarcode1D ? "Barcode = *" + f.text + "* - Score = " : "Barcode = " + f.text;
  for (auto _ : state) {
    if (kind == app::kStepBarcode1D) app::ProgTbxStep_Execute1DBarcode(0);
    else app::ProgTbxStep_Execute2DBarcode(0);
  }
  const std::string line = LastStatusLine();
  const bool read = line.rfind(expected, 0) == 0 && line.find("(PASS)") != std::string::npos;
  state.counters["read_rate"] = read ? 1.0 : 0.0;
  app::ProgTbx_DiscardProgramImage();
  app::App_ReplaceCurrentImage(nullptr);
}

void BarcodeStepZxing(benchmark::State& state, int kind) {
  const StepFrame f = MakeStepFrame(kind);
  const auto hints = ZXing::DecodeHints().setFormats(kind == app::kStepBarcode1D
                                                         ? ZXing::BarcodeFormat::Code39
                                                         : ZXing::BarcodeFormat::DataMatrix);
  int read = 0, total = 0;
  for (auto _ : state) {
    const ZXing::ImageView view(f.colour.data, f.colour.cols, f.colour.rows, ZXing::ImageFormat::BGR,
                                static_cast<int>(f.colour.step));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    read += result.isValid() && result.text() == f.text;
    ++total;
  }
  state.counters["read_rate"] = static_cast<double>(read) / total;
}

void Barcode1DStepOurs(benchmark::State& state) { BarcodeStepOurs(state, app::kStepBarcode1D); }
void Barcode1DStepZxing(benchmark::State& state) { BarcodeStepZxing(state, app::kStepBarcode1D); }
void Barcode2DStepOurs(benchmark::State& state) { BarcodeStepOurs(state, app::kStepBarcode2D); }
void Barcode2DStepZxing(benchmark::State& state) { BarcodeStepZxing(state, app::kStepBarcode2D); }

}  // namespace

BENCHMARK(Linear1DPlacedOurs)->Apply(PlacedArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(Linear1DPlacedZxing)->Apply(PlacedArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(Code39TexturedOurs)->ArgName("place")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Code39TexturedZxing)->ArgName("place")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(DataMatrixOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(DataMatrixZxing)->Unit(benchmark::kMillisecond);
BENCHMARK(DataMatrixDmtx)->Unit(benchmark::kMillisecond);
BENCHMARK(Code39Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Code39Zxing)->Unit(benchmark::kMillisecond);
BENCHMARK(Code39ZxingSameFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Barcode1DStepOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(Barcode1DStepZxing)->Unit(benchmark::kMillisecond);
BENCHMARK(Barcode2DStepOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(Barcode2DStepZxing)->Unit(benchmark::kMillisecond);
