// Work memory of the numerical routines. Small systems (the three-point
// fits run once per edge found) keep theirs on the stack; larger ones
// allocate per call through the library's allocate-or-fail helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "nxr/core/allocation.h"

namespace nxr::numerics {

// n value-initialised elements: in place up to `Local`, on the heap beyond.
template <typename T, std::size_t Local>
class WorkArray {
 public:
  WorkArray() = default;
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  bool Allocate(std::size_t n) {
    if (n <= Local) {
      std::fill_n(local_.begin(), n, T());
      data_ = local_.data();
      return true;
    }
    if (!TryAssign(heap_, n)) return false;
    data_ = heap_.data();
    return true;
  }
  // n elements the caller writes before it reads them: in place they are
  // left as they are, which saves clearing a large local array for a few.
  bool AllocateForOverwrite(std::size_t n) {
    if (n <= Local) {
      data_ = local_.data();
      return true;
    }
    return Allocate(n);
  }
  T* data() { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }

 private:
  std::array<T, Local> local_;
  std::vector<T> heap_;
  T* data_ = nullptr;
};

// The largest system kept on the stack.
constexpr int kLocalOrder = 4;

// A dense float matrix with a row-pointer table, the form the LU routines
// take.
class WorkMatrix {
 public:
  bool Allocate(int rows, int columns) {
    if (rows < 0 || columns < 0) return false;
    if (!data_.Allocate(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))) return false;
    if (!rowTable_.Allocate(static_cast<std::size_t>(rows))) return false;
    for (int i = 0; i < rows; ++i) rowTable_[i] = data_.data() + static_cast<std::size_t>(i) * columns;
    return true;
  }
  float** rows() { return rowTable_.data(); }
  float* operator[](int i) { return rowTable_[i]; }

 private:
  WorkArray<float, kLocalOrder * kLocalOrder> data_;
  WorkArray<float*, kLocalOrder> rowTable_;
};

}  // namespace nxr::numerics
