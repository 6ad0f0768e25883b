// Scores of every NGC placement through Fourier-domain correlation: the
// pattern's products for a tile of placements at once, the window sums of
// the image from integral images of the same tile.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace nxr::pattern {

// The pattern's spectrum for one tile size and decimation, kept between
// searches: a station searches for the same pattern frame after frame, and
// the spectrum costs a transform of a whole tile that no band can share.
// It is made again whenever the pattern's values or the search change.
struct PatternSpectrum {
  int size = 0;  // T; 0 while nothing is kept
  int width = 0, height = 0, decimation = 0;
  bool direct = false;
  float mean = 0.0f;
  std::vector<float> values;   // the pattern it was made from
  std::vector<float> re, im;   // conj of the spectrum, over T^2
  double weightSum = 0.0;      // sum of the correlated pattern values
  double weightSquares = 0.0;  // and of their squares
};

// One row band's work memory: two tile planes, the transform's scratch and
// four integral images (megabytes for the larger tiles).
struct FourierWork;
// The bands' work memory, kept between searches as the spectrum is: made
// afresh in every search it was zeroed and faulted in page by page, a
// tenth of a 640 x 480 search. A copy starts empty.
struct FourierWorkShelf {
  FourierWorkShelf();
  FourierWorkShelf(const FourierWorkShelf&);
  FourierWorkShelf& operator=(const FourierWorkShelf&);
  ~FourierWorkShelf();
  std::mutex lock;
  std::vector<std::unique_ptr<FourierWork>> works;
};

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
  PatternSpectrum* spectrum;  // kept by the caller between searches
  FourierWorkShelf* work;     // likewise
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
