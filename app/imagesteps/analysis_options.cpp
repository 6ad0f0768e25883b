#include "imagesteps/analysis_options.h"

#include <mutex>

namespace app {
namespace {

std::mutex gLock;
ImageAnalysisStepOptions gOptions;

}  // namespace

ImageAnalysisStepOptions ProgTbxStep_GetAnalysisOptions() {
  std::lock_guard hold(gLock);
  return gOptions;
}

void ProgTbxStep_SetAnalysisOptions(const ImageAnalysisStepOptions& options) {
  std::lock_guard hold(gLock);
  gOptions = options;
}

}  // namespace app
