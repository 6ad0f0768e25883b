// The state of the 2D XY map's homing, shared by the homing steps
// (startup_homing.cpp) and its two dialogs (stage_map_dialogs.cpp).
//
// Threads: `running` and `eStopDuringHoming` are atomics because the move
// wait reads and sets them on whichever thread waits; the rest belongs to
// the GUI thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "common/placement.h"

namespace app {

struct StageHomingState {
  std::atomic<int32_t> running{0};
  std::atomic<int32_t> eStopDuringHoming{0};
  // The per-axis homing flags of a successful start-up homing.
  std::array<int32_t, 20> homedAxes{};
  int32_t homingCompleted = 0;
  WindowPlacement warningPlacement;
  WindowPlacement controlPlacement;
};

StageHomingState& StageHoming();

}  // namespace app
