// Shared set-up of the numerics tests: an initialised library and float
// matrices made by the library's own array allocator.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "nxr/arrays.h"
#include "nxr/lifecycle.h"

class InitializedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    NXR_Initialize();
    ASSERT_EQ(NXR_IsLibraryInitialized(), 1);
  }
};

// A square or rectangular float matrix filled row by row.
class Matrix {
 public:
  Matrix(int rows, int columns, std::initializer_list<float> values = {}) : rows_(rows) {
    int status = -1;
    data_ = NXR_CreateFloatArray(rows, columns, &status);
    auto it = values.begin();
    for (int i = 0; i < rows && it != values.end(); ++i)
      for (int j = 0; j < columns && it != values.end(); ++j) data_[i][j] = *it++;
  }
  ~Matrix() {
    int status;
    NXR_DestroyFloatArray(data_, rows_, &status);
  }
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;
  float** get() { return data_; }
  float* operator[](int i) { return data_[i]; }

 private:
  int rows_;
  float** data_;
};
