// The correlation coefficient of a pattern rotated about a pivot and laid
// over an image: the export that judges a hand-marked pattern position, and
// the variant the feature-based matchers use to qualify their match.
#include <cmath>
#include <new>
#include <vector>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

// Visits every pattern pixel whose mapped image position lies inside valid,
// with the pattern value and the image value. No interpolation: positions
// are truncated toward zero.
template <typename Visit>
void ForEachMappedPixel(const float* plane, int planeWidth, const nxr::GridRegion& valid,
                        const PatternView& pattern, float x, float y, float angle,
                        Visit&& visit) {
  // With no valid pixel there is nothing to visit, and the callers' sums stay 0.
  if (valid.Empty()) return;
  const float c = std::cos(angle), s = std::sin(angle);
  // Positions in (-1, 0) truncate to column or row 0; anything outside this
  // window cannot land inside valid, and stays clear of the int conversion.
  const float lowX = static_cast<float>(valid.left) - 1.0f, highX = valid.right + 1.0f;
  const float lowY = static_cast<float>(valid.bottom) - 1.0f, highY = valid.top + 1.0f;
  for (int r = 0; r < pattern.height; ++r) {
    // v and u are offsets from the pivot, so the pivot pixel lands on (x, y) whatever the angle,
    // which is in radians.
    const float v = static_cast<float>(r) - pattern.pivotY;
    const float* row = pattern.data + static_cast<std::ptrdiff_t>(r) * pattern.width;
    for (int col = 0; col < pattern.width; ++col) {
      const float u = static_cast<float>(col) - pattern.pivotX;
      // Rotation from the column axis towards increasing rows: at a quarter turn a pixel 3 columns
      // right of the pivot lands 3 rows above (x, y), but for rounding.
      const float fx = x + u * c - v * s;
      const float fy = y + u * s + v * c;
      // Written as a negation so that a NaN position is skipped too, before it reaches the int
      // conversion.
      if (!(fx > lowX && fx < highX && fy > lowY && fy < highY)) continue;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      // Still needed after the window test: with valid.left = 5, a position of 4.3 passes the
      // window but truncates to column 4.
      if (!valid.Contains(ix, iy)) continue;
      visit(row[col], plane[static_cast<std::ptrdiff_t>(iy) * planeWidth + ix]);
    }
  }
}

}  // namespace

// Works in two passes over the same mapped pixels, the first for the image mean and the second for
// the products. Pattern pixels that fall outside valid take no part in either.
float RotatedPatternCorrelation(const float* plane, int planeWidth,
                                const nxr::GridRegion& valid, const PatternView& pattern,
                                int correlationKind, float x, float y, float angle) {
  float patternMean = 0.0f, imageMean = 0.0f;
  // Kind 0 takes the means off, so a constant brightness offset does not count; otherwise raw
  // values are compared. The pattern mean is the one stored for the whole pattern, while the image
  // mean covers only the pixels visited.
  if (correlationKind == 0) {
    patternMean = pattern.mean;
    float sum = 0.0f;
    int count = 0;
    ForEachMappedPixel(plane, planeWidth, valid, pattern, x, y, angle, [&](float, float b) {
      sum += b;
      ++count;
    });
    imageMean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  }
  float ab = 0.0f, aa = 0.0f, bb = 0.0f;
  ForEachMappedPixel(plane, planeWidth, valid, pattern, x, y, angle, [&](float a, float b) {
    a -= patternMean;
    b -= imageMean;
    ab += a * b;
    aa += a * a;
    bb += b * b;
  });
  const float norm = std::sqrt(std::fabs(aa * bb));
  // Reached when one side has no spread left or when no pixel landed inside valid; it avoids a
  // division by zero.
  if (norm < 1e-10f) return 0.0f;
  // The sign is dropped, so a pattern with reversed contrast scores as high: values -1, 1 against
  // 1, -1 give ab = -2 and norm = 2, hence 1.
  return std::fabs(ab / norm);
}

// An empty range gives 0 instead of a division by zero.
float MeanOf(const float* data, int count) {
  if (count <= 0) return 0.0f;
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += data[i];
  return sum / static_cast<float>(count);
}

// Compares absolute values, so a strong negative value counts as well. The region is in plane
// coordinates with both ends included; an empty one gives 0.
float MaxInRegion(const float* plane, int width, const nxr::GridRegion& region) {
  float best = 0.0f;
  for (int y = region.bottom; y <= region.top; ++y) {
    const float* row = plane + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = region.left; x <= region.right; ++x) best = std::fmax(best, std::fabs(row[x]));
  }
  return best;
}

}  // namespace nxr::pattern

float NXR_ComputeCorrelationCoefficient(ImageBuffer* image, ImageBuffer* pattern,
                                        int grayscaleVariable, int correlationKind,
                                        NXR_POINT_2Df point, float angle, int* status) try {
  // The value 0 is also a possible coefficient, so the caller has to read the status to know of a
  // failure.
  auto fail = [status](int code) {
    nxr::SetStatus(status, code);
    return 0.0f;
  };
  if (!nxr::IsInitialized()) return fail(NXR_NOT_INITIALIZED);
  if (!image || !pattern) return fail(NXR_NULL_IMAGE);
  if (static_cast<unsigned>(correlationKind) > 1u) return fail(NXR_INVALID_PARAMETER);
  // Half the size, rounded down, serves both as the pivot and as the offset in the footprint test,
  // and the two must agree. A width of 7 gives 3.
  const int hw = static_cast<int>(pattern->width * 0.5f);
  const int hh = static_cast<int>(pattern->height * 0.5f);
  // The tested footprint is one pixel wider and taller than the pattern.
  if (!(point.x > -1e9f && point.x < 1e9f && point.y > -1e9f && point.y < 1e9f))
    return fail(NXR_INVALID_PARAMETER);
  // The range test above must come first, because converting a float that does not fit an int is
  // undefined.
  const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
  // Tests the footprint as if unrotated. With a pattern width of 7 and x = 3 it spans columns 0 to
  // 7, so the image needs 8 columns. Pixels that rotation carries outside are skipped later.
  if (x - hw < 0 || x - hw + pattern->width > image->width - 1 || y - hh < 0 ||
      y - hh + pattern->height > image->height - 1)
    return fail(NXR_INVALID_PARAMETER);

  std::vector<float> patternPlane, imagePlane;
  try {
    patternPlane.assign(static_cast<std::size_t>(pattern->width) * pattern->height, 0.0f);
    imagePlane.assign(static_cast<std::size_t>(image->width) * image->height, 0.0f);
  } catch (const std::bad_alloc&) {
    return fail(NXR_OUT_OF_MEMORY);
  }
  const ROI wholePattern{0, pattern->height - 1, pattern->width - 1, 0};
  // Both images are converted with the same grey variable, so their values can be compared.
  if (const int s = nxr::ConvertRoiToGrayscalePlane(pattern, grayscaleVariable,
                                                    patternPlane.data(), &wholePattern))
    return fail(s);
  const ROI wholeImage{0, image->height - 1, image->width - 1, 0};
  if (const int s = nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, imagePlane.data(),
                                                    &wholeImage))
    return fail(s);

  // The view only points into patternPlane, which must outlive it.
  const nxr::pattern::PatternView view{
      pattern->width, pattern->height, patternPlane.data(), static_cast<float>(hw),
      static_cast<float>(hh),
      nxr::pattern::MeanOf(patternPlane.data(), pattern->width * pattern->height)};
  const nxr::GridRegion valid{0, image->height - 1, image->width - 1, 0};
  // The point goes in with its fraction; the truncated x and y serve the footprint test only.
  const float r = nxr::pattern::RotatedPatternCorrelation(
      imagePlane.data(), image->width, valid, view, correlationKind, point.x, point.y, angle);
  nxr::SetStatus(status, NXR_OK);
  return r;
} NXR_CATCH_INTO(status)
