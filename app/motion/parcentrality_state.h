// The parcentrality correction's module state, shared by its files
// (parcentrality.cpp, parcentrality_correct.cpp, parcentrality_setup.cpp).
//
// Threads: the flags are atomics read by the display; `lock` covers the
// rectangles, the offsets, the translations, `recordedInSetup` and the
// hooks. The records belong to the thread that runs the correction, the
// start-up procedure or the setup window, which never overlap (each of
// them checks the others' flags first).
#pragma once

#include <atomic>
#include <mutex>

#include "common/placement.h"
#include "motion/parcentrality.h"

namespace app {

struct ParcentralityState {
  std::atomic<int> correctionEnabled{0};
  std::atomic<int> correcting{0};
  std::atomic<int> hasMatchResult{0};
  std::atomic<int> startupRunning{0};
  std::mutex lock;
  float overlayOffset[2] = {};
  ROI lastSearchRect{};
  ROI lastMatchRect{};
  float overlayTranslations[kMagnificationCount][2] = {};
  int recordedInSetup[kMagnificationCount] = {};
  MagnificationPattern records[kMagnificationCount];
  ParcentralityOverlayHooks overlayHooks;
  ParcentralityFrameHooks frameHooks;
  WindowPlacement noticePlacement;
};

ParcentralityState& Parcentrality();

// The registered hooks, each answering its unregistered default.
void Parcentrality_GetOverlayTranslation(float* x, float* y);
void Parcentrality_SetOverlayTranslation(float x, float y);
int Parcentrality_IsStartupComplete();
void Parcentrality_LoadStartupImage(plat::Window* mainWindow);

}  // namespace app
