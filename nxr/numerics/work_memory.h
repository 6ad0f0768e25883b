// Work memory of the numerical routines, allocated per call through the
// library's allocate-or-fail helpers.
#pragma once

#include <cstddef>
#include <vector>

#include "nxr/core/allocation.h"

namespace nxr::numerics {

// A dense float matrix with a row-pointer table, the form the LU routines
// take.
class WorkMatrix {
 public:
  bool Allocate(int rows, int columns) {
    if (rows < 0 || columns < 0) return false;
    if (!TryAssign(data_, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)))
      return false;
    if (!TryAssign<float*>(rowTable_, static_cast<std::size_t>(rows), nullptr)) return false;
    for (int i = 0; i < rows; ++i) rowTable_[i] = data_.data() + static_cast<std::size_t>(i) * columns;
    return true;
  }
  float** rows() { return rowTable_.data(); }
  float* operator[](int i) { return rowTable_[i]; }

 private:
  std::vector<float> data_;
  std::vector<float*> rowTable_;
};

}  // namespace nxr::numerics
