// How the benchmark splits an area into horizontal bands of whole rows.
#pragma once

namespace nxr::multiproc {

struct Band {
  int startRow;
  int endRow;  // included
};

// Band of worker k of n over height rows: height / n rows each, the last
// worker also taking the rows the division leaves over.
inline Band WorkerBand(int k, int n, int height) {
  const int rows = height / n;
  return Band{k * rows, k == n - 1 ? height - 1 : (k + 1) * rows - 1};
}

}  // namespace nxr::multiproc
