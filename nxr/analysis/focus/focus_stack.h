// The focus-stack handle, shared by the stack's management and its fusion.
#pragma once

#include <cstdint>
#include <vector>

#include "nxr/focus.h"

struct PerfectFocusHandle {
  static constexpr int kMostComponents = 1000;

  int width = 0;
  int height = 0;
  // Per component: packed blue, green, red, rows from the bottom row up,
  // without the image buffer's row padding.
  std::vector<std::vector<std::uint8_t>> components;
  std::vector<float> z;  // the height given with each component
  int algorithm = 3;
  std::vector<float> surfaceMap;  // height per pixel from the last fusion

  int Count() const { return static_cast<int>(components.size()); }
  std::size_t Pixels() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};

namespace nxr::focus {

// 1 when the library is not initialised, 120 for a null handle, else 0.
int CheckHandle(const PerfectFocusHandle* handle);

}  // namespace nxr::focus
