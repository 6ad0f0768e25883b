// Scores of every NGC placement through Fourier-domain correlation: the
// pattern's products for a tile of placements at once, the window sums of
// the image from integral images of the same tile.
#pragma once

#include <cstddef>

namespace nxr::pattern {

struct FourierSearch {
  const float* plane;      // the region's bottom-left pixel
  std::ptrdiff_t stride;   // floats between plane rows
  int width, height;       // the pattern
  int decimation;
  const float* pattern;    // width x height values, rows from the bottom
  float patternMean;       // average kind
  bool direct;             // the direct kind (no means subtracted)
  int nx, ny;              // placements
  float* scores;           // nx x ny, row j of placements at j * nx
};

// Whether correlating through transforms beats summing each placement, by
// the estimated cost of each: not for small patterns, whose direct sums are
// short, nor for coarse decimations, which leave few samples to sum (a
// 64 x 64 pattern goes through transforms up to decimation 3).
bool PreferFourier(int width, int height, int decimation, int nx, int ny);

// Writes every score; NXR_OK, NXR_OUT_OF_MEMORY or NXR_PATTERN_ABORTED.
// Scores agree with a double-precision evaluation of the NGC formula to well
// within 1e-4: a placement whose bound on the transform's rounding is not
// that tight (a nearly flat window) is summed directly in double instead.
int ScoreThroughFourier(const FourierSearch& search);

}  // namespace nxr::pattern
