// Overlay preparation and text layout of the shown drawing.
#include "cad/cad_layout.h"

#include <atomic>

namespace app {

namespace {

std::recursive_timed_mutex& DrawingMutex() {
  static std::recursive_timed_mutex mutex;
  return mutex;
}

std::atomic<int> gPreparing{0};

}  // namespace

DXFOverlay_DrawingLock::DXFOverlay_DrawingLock() : held_(true) { DrawingMutex().lock(); }

DXFOverlay_DrawingLock::DXFOverlay_DrawingLock(std::chrono::milliseconds deadline)
    : held_(DrawingMutex().try_lock_for(deadline)) {}

DXFOverlay_DrawingLock::~DXFOverlay_DrawingLock() {
  if (held_) DrawingMutex().unlock();
}

int DXFOverlay_IsPreparing() { return gPreparing.load(); }

}  // namespace app
