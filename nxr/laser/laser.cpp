// LASER-line profiling: the position, break and end of a band of pixels
// within an intensity range, inside the measurement Structure's effective
// ROI. Each gauge has a horizontal and a vertical twin; both are written
// once over a view that exchanges rows and columns.
#include "nxr/laser.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/gauge/structure.h"

namespace {

using nxr::gauge::MeasurementStructure;

// The converted ROI seen as lines across the band: for a horizontal band a
// line is a column and positions along it are rows; for a vertical band the
// other way round.
struct BandView {
  const float* plane;
  int width;  // of the image
  bool lineIsColumn;
  int lineFirst, lineLast;          // columns (or rows) holding one profile element each
  int positionFirst, positionLast;  // rows (or columns) along a line
  IntensityRange range;

  float At(int line, int position) const {
    return lineIsColumn ? plane[static_cast<std::size_t>(position) * width + line]
                        : plane[static_cast<std::size_t>(line) * width + position];
  }
  bool In(float v) const { return range.low <= v && v <= range.high; }
  // Number of in-range pixels of a line and the sum of their positions.
  int Count(int line, double* sum) const {
    int n = 0;
    double s = 0.0;
    for (int p = positionFirst; p <= positionLast; ++p)
      if (In(At(line, p))) ++n, s += p;
    *sum = s;
    return n;
  }
};

// Checks common to every gauge (the position method too; -1 for gauges
// without one), then the converted plane.
int Prepare(ImageBuffer* image, int grayscaleVariable, IntensityRange range, int method, ROI* roi,
            std::vector<float>* plane) {
  MeasurementStructure* s = nullptr;
  if (const int status = nxr::gauge::CheckMeasurement(image, &s)) return status;
  if (!(range.low <= range.high) || range.low < 0.0f || range.low > 255.0f || range.high < 0.0f ||
      range.high > 255.0f)
    return NXR_INVALID_PARAMETER;
  if (static_cast<unsigned>(grayscaleVariable) > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (method > 1) return NXR_INVALID_PARAMETER;
  *roi = nxr::gauge::EffectiveRoi(image, *s);
  // A ROI stored wholly outside the image clamps to nothing: no pixel can
  // be in range there.
  if (nxr::gauge::RoiIsEmpty(*roi)) return NXR_NO_PIXEL_IN_RANGE;
  try {
    plane->assign(static_cast<std::size_t>(image->width) * image->height, 0.0f);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  return nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, plane->data(), roi);
}

BandView ViewOf(const ImageBuffer* image, const std::vector<float>& plane, const ROI& r,
                bool horizontalBand, IntensityRange range) {
  if (horizontalBand)
    return BandView{plane.data(), image->width, true, r.left, r.right, r.bottom, r.top, range};
  return BandView{plane.data(), image->width, false, r.bottom, r.top, r.left, r.right, range};
}

// Position of the band across its lines: 0 the mean position of every band
// pixel, 1 the median of the per-line means (the upper middle one of an
// even count).
float BandPosition(ImageBuffer* image, int grayscaleVariable, IntensityRange range, int method,
                   bool horizontalBand, int* status) {
  ROI roi;
  std::vector<float> plane;
  // A negative method is refused like any other outside 0..1.
  const int s = Prepare(image, grayscaleVariable, range, method < 0 ? 2 : method, &roi, &plane);
  if (s != 0) return nxr::SetStatus(status, s), 0.0f;
  const BandView view = ViewOf(image, plane, roi, horizontalBand, range);
  double total = 0.0;
  long long pixels = 0;
  std::vector<float> means;
  try {
    means.reserve(static_cast<std::size_t>(view.lineLast - view.lineFirst + 1));
  } catch (const std::bad_alloc&) {
    return nxr::SetStatus(status, NXR_OUT_OF_MEMORY), 0.0f;
  }
  for (int line = view.lineFirst; line <= view.lineLast; ++line) {
    double sum;
    const int n = view.Count(line, &sum);
    if (n == 0) continue;
    total += sum, pixels += n;
    means.push_back(static_cast<float>(sum / n));
  }
  if (pixels == 0) return nxr::SetStatus(status, NXR_NO_PIXEL_IN_RANGE), 0.0f;
  nxr::SetStatus(status, 0);
  if (method == 0) return static_cast<float>(total / static_cast<double>(pixels));
  std::sort(means.begin(), means.end());
  return means[means.size() / 2];
}

// One element per line across the band: count, mean position, smoothed
// position, and the band's level near each end.
struct Profile {
  int first = 0;  // coordinate of element 0
  std::vector<int> count;
  std::vector<float> mean, smooth;
  float leftLevel = 0.0f, rightLevel = 0.0f;
  int nLeft = 0, nRight = 0;
  int size() const { return static_cast<int>(count.size()); }
};

// The margins of six elements and the level windows need a profile of at
// least twelve elements.
constexpr int kMargin = 6;
constexpr int kMinimumElements = 2 * kMargin;

int BuildProfile(ImageBuffer* image, int grayscaleVariable, IntensityRange range,
                 bool horizontalBand, Profile* profile) {
  ROI roi;
  std::vector<float> plane;
  if (const int s = Prepare(image, grayscaleVariable, range, -1, &roi, &plane)) return s;
  const BandView view = ViewOf(image, plane, roi, horizontalBand, range);
  const int n = view.lineLast - view.lineFirst + 1;
  if (n < kMinimumElements) return NXR_INVALID_PARAMETER;
  Profile& p = *profile;
  try {
    p.count.assign(n, 0);
    p.mean.assign(n, 0.0f);
    p.smooth.assign(n, 0.0f);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  p.first = view.lineFirst;
  for (int j = 0; j < n; ++j) {
    double sum;
    p.count[j] = view.Count(view.lineFirst + j, &sum);
    if (p.count[j] > 0) p.mean[j] = static_cast<float>(sum / p.count[j]);
  }
  for (int j = 2; j <= n - 3; ++j) {
    bool all = true;
    for (int k = j - 2; k <= j + 2; ++k) all = all && p.count[k] > 0;
    p.smooth[j] =
        all ? (p.mean[j - 2] + p.mean[j - 1] + p.mean[j] + p.mean[j + 1] + p.mean[j + 2]) / 5.0f
            : p.mean[j];
  }
  // Each level averages the smoothed positions of E + 1 elements going
  // inward from index 6 (left) and n - 6 (right) that hold band pixels.
  const int e = (n - 1) / 10;
  const float fallback = static_cast<float>(view.positionFirst);
  auto level = [&](int from, int step, int* used) {
    float sum = 0.0f;
    *used = 0;
    for (int k = 0; k <= e; ++k) {
      const int j = from + step * k;
      if (j < 0 || j >= n || p.count[j] <= 0) continue;
      sum += p.smooth[j];
      ++*used;
    }
    return *used ? sum / static_cast<float>(*used) : fallback;
  };
  p.leftLevel = level(kMargin, 1, &p.nLeft);
  p.rightLevel = level(n - kMargin, -1, &p.nRight);
  return 0;
}

NXR_POINT_2Df Point(bool horizontalBand, float along, float across) {
  return horizontalBand ? NXR_POINT_2Df{along, across} : NXR_POINT_2Df{across, along};
}

NXR_POINT_2Df FindBreak(ImageBuffer* image, int grayscaleVariable, IntensityRange range,
                        bool horizontalBand, int* status) {
  Profile p;
  if (const int s = BuildProfile(image, grayscaleVariable, range, horizontalBand, &p))
    return nxr::SetStatus(status, s), NXR_POINT_2Df{0.0f, 0.0f};
  const int n = p.size();
  const float mid = (p.leftLevel + p.rightLevel) / 2.0f;
  const bool rising = mid >= p.leftLevel;
  int i = kMargin;
  while (i < n - kMargin && (rising ? p.smooth[i] < mid : p.smooth[i] > mid)) ++i;
  const float a = p.smooth[i - 1], b = p.smooth[i];
  // Equal values on both sides (a crossing at the first or last element
  // examined) put the break on the element where the scan stopped.
  const float fraction = a != b ? (rising ? (mid - a) / (b - a) : (a - mid) / (a - b)) : 1.0f;
  nxr::SetStatus(status, 0);
  return Point(horizontalBand, static_cast<float>(p.first + i - 1) + fraction, mid);
}

NXR_POINT_2Df FindEdge(ImageBuffer* image, int grayscaleVariable, IntensityRange range,
                       bool horizontalBand, int* status) {
  const NXR_POINT_2Df none{0.0f, 0.0f};
  Profile p;
  if (const int s = BuildProfile(image, grayscaleVariable, range, horizontalBand, &p))
    return nxr::SetStatus(status, s), none;
  if (p.nLeft == 0 && p.nRight == 0)
    return nxr::SetStatus(status, NXR_LASER_NOT_AT_EITHER_END), none;
  const int n = p.size();
  int i = kMargin;
  if (p.nLeft >= p.nRight) {
    if (p.count[kMargin] > 0)
      while (i < n - kMargin && p.count[i] > 0) ++i;
    if (i >= n - kMargin) return nxr::SetStatus(status, NXR_LASER_DOES_NOT_END), none;
    nxr::SetStatus(status, 0);
    return Point(horizontalBand, static_cast<float>(p.first + i), p.leftLevel);
  }
  if (p.count[n - kMargin] > 0)
    while (i < n - kMargin && p.count[n - i] > 0) ++i;
  if (i >= n - kMargin) return nxr::SetStatus(status, NXR_LASER_DOES_NOT_END), none;
  nxr::SetStatus(status, 0);
  return Point(horizontalBand, static_cast<float>(p.first + n - i), p.rightLevel);
}

}  // namespace

float NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(ImageBuffer* image,
                                                                        int grayscaleVariable,
                                                                        IntensityRange range,
                                                                        int positionMethod,
                                                                        int* status) try {
  return BandPosition(image, grayscaleVariable, range, positionMethod, false, status);
} NXR_CATCH_INTO(status)

float NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(ImageBuffer* image,
                                                                        int grayscaleVariable,
                                                                        IntensityRange range,
                                                                        int positionMethod,
                                                                        int* status) try {
  return BandPosition(image, grayscaleVariable, range, positionMethod, true, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(
    ImageBuffer* image, int grayscaleVariable, IntensityRange range, int* status) try {
  return FindBreak(image, grayscaleVariable, range, true, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementLASERProfilingFindPositionOfBreakInVerticalLine(ImageBuffer* image,
                                                                             int grayscaleVariable,
                                                                             IntensityRange range,
                                                                             int* status) try {
  return FindBreak(image, grayscaleVariable, range, false, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(ImageBuffer* image,
                                                                    int grayscaleVariable,
                                                                    IntensityRange range,
                                                                    int* status) try {
  return FindEdge(image, grayscaleVariable, range, true, status);
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(ImageBuffer* image,
                                                                  int grayscaleVariable,
                                                                  IntensityRange range,
                                                                  int* status) try {
  return FindEdge(image, grayscaleVariable, range, false, status);
} NXR_CATCH_INTO(status)
