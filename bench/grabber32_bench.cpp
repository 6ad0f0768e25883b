// The frame pull of the older frame grabbers (what their copy threads do
// about 30 times a second): one 760 x 570 frame of FlashBus MV's capture
// memory into an image, turned upright row by row, beside OpenCV's
// vertical flip of the same pixels. Runs over libNXR.so and the simulated
// vendor library in the program folder.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <string>

#include "NXRx64.h"
#include "sim/flashbus/flashbus_sim.h"
#include "platform/library.h"

namespace {

constexpr int kMv = 0;

// FlashBus MV bound to its simulator, PAL (760 x 570), plain live video.
struct LiveMv {
  LiveMv() {
    library = plat::LoadLibrary("FBUS32.DLL");
    if (!library) return;
    reinterpret_cast<FbSimSetManualProc>(plat::GetProcAddress(library, "FbSimSetManual"))(1);
    int status = 0;
    if (!NXR_IsLibraryInitialized() && NXR_Initialize() != 0) {
      Fail("library", 1);
      return;
    }
    if ((status = NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr))) {
      Fail("initialisation", status);
      return;
    }
    if ((status = NXR_AcquisitionSetVideoInputFormatAndChannel(kMv, 1, 0, 0))) {
      Fail("format", status);
      return;
    }
    image = NXR_AcquisitionCreateCompatibleImageBuffer(kMv, &status);
    if (!image) {
      Fail("image", status);
      return;
    }
    if ((status = NXR_AcquisitionStartLiveVideo(kMv))) {
      Fail("live video", status);
      return;
    }
    ok = true;
  }
  void Fail(const char* step, int status) { failure = std::string(step) + " answered " + std::to_string(status); }
  ~LiveMv() {
    NXR_AcquisitionStopLiveVideo(kMv);
    if (image) NXR_DestroyImageBuffer(image);
    NXR_AcquisitionShutdownFramegrabber(kMv);
    if (library) plat::FreeLibrary(library);
  }
  plat::Library* library = nullptr;
  ImageBuffer* image = nullptr;
  bool ok = false;
  std::string failure = "no FBUS32.DLL";
};

void BM_FramePull(benchmark::State& state) {
  LiveMv live;
  if (!live.ok) {
    state.SkipWithError(("FlashBus MV did not start on its simulator: " + live.failure).c_str());
    return;
  }
  for (auto _ : state) {
    if (NXR_AcquisitionGetImageDuringLiveVideo(live.image, kMv) != 0) state.SkipWithError("frame pull failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 760LL * 570 * 3);
}
BENCHMARK(BM_FramePull)->Unit(benchmark::kMicrosecond);

void BM_OpenCvFlip(benchmark::State& state) {
  cv::Mat frame(570, 760, CV_8UC3), upright(570, 760, CV_8UC3);
  cv::randu(frame, 0, 255);
  for (auto _ : state) {
    cv::flip(frame, upright, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 760LL * 570 * 3);
}
BENCHMARK(BM_OpenCvFlip)->Unit(benchmark::kMicrosecond);

}  // namespace
