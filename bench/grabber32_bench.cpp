// The frame pull of the older frame grabbers (what their copy threads do
// about 30 times a second): one 760 x 570 frame of FlashBus MV's capture
// memory into an image, turned upright row by row, beside OpenCV's
// vertical flip of the same pixels. Runs over libNXR.so and the simulated
// vendor library in the program folder.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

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
    ok = NXR_Initialize() == 0 && NXR_AcquisitionInitializeFramegrabber(kMv, 0, nullptr) == 0 &&
         NXR_AcquisitionSetVideoInputFormatAndChannel(kMv, 1, 0, 0) == 0 &&
         (image = NXR_AcquisitionCreateCompatibleImageBuffer(kMv, &status)) != nullptr &&
         NXR_AcquisitionStartLiveVideo(kMv) == 0;
  }
  ~LiveMv() {
    NXR_AcquisitionStopLiveVideo(kMv);
    if (image) NXR_DestroyImageBuffer(image);
    NXR_AcquisitionShutdownFramegrabber(kMv);
    if (library) plat::FreeLibrary(library);
  }
  plat::Library* library = nullptr;
  ImageBuffer* image = nullptr;
  bool ok = false;
};

void BM_FramePull(benchmark::State& state) {
  LiveMv live;
  if (!live.ok) {
    state.SkipWithError("FlashBus MV did not start on its simulator");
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
