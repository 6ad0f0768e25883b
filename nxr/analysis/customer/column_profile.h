// One column of the clad-counting test: the brightness profile from the
// bottom row up, its layer edges, the stack's bounds and the layer
// thicknesses between edges of the same kind.
#pragma once

#include <vector>

namespace nxr::customer {

struct ColumnResult {
  int start = 0;  // lower bound row of the stack
  int end = 0;    // upper bound row
  bool valid = false;
  std::vector<float> layers;  // thicknesses in pixels
  float stackThickness = 0.0f;  // meaningful when layers is not empty
};

// Scratch arrays of one profile, reused from column to column of a run.
struct ProfileWork {
  std::vector<float> smooth, d1, d2, crossings, edges, amplitudes;
  std::vector<int> flags;
  explicit ProfileWork(int h);
};

// luminance: h values of the column, index = grid row.
ColumnResult AnalyseColumn(const std::vector<float>& luminance, ProfileWork& work);

}  // namespace nxr::customer
