// Circle measurements: a circle fitted through clicked points or datums,
// the largest thresholded object in a box, and the equivalent diameter of a
// region grown from one click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/msgbox.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "nxr/arrays.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/grayscale.h"
#include "nxr/image.h"
#include "nxr/measurement.h"

namespace app {
namespace {

const MeasurementSettings& S() { return Measure_Settings(); }

bool Repeats(const std::vector<NXR_POINT_2Df>& points, NXR_POINT_2Df p) {
  return std::any_of(points.begin(), points.end(), [p](NXR_POINT_2Df q) { return q.x == p.x && q.y == p.y; });
}

// Fits the point-based circle; false when nothing was computed.
bool FitPointCircle(CircleRecord* circle) {
  const MeasurementSettings& s = S();
  MeasurementRunState& run = Measure_RunState();
  std::vector<NXR_POINT_2Df> points;
  // Before the last click the circle is a preview through the point under
  // the mouse, which a click first puts on the point just clicked: a
  // preview leaves out repeated points and, when no circle goes through
  // the rest yet, shows nothing and says nothing.
  bool preview = false;
  if (s.generalDefineUsingDatums) {
    const int count = std::clamp<int>(s.generalNumberOfDatums, 0, kSettingsDatumListSize);
    for (int i = 0; i < count; ++i) {
      const DatumRecord* r = ProgTbx_DefinedDatum(s.generalDatums[i]);
      NXR_POINT_2Df p = r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
      Measure_DatumToStage(&p, s.generalDatums[i] - 1);
      points.push_back(p);
    }
  } else {
    if (run.clickCount + 1 < 3) return false;
    const int wanted = std::clamp<int>(s.numberOfPoints, 3, 100);
    const int count = std::min(wanted, run.clickCount + 1);
    preview = run.clickCount < wanted;
    for (int i = 0; i < count; ++i) {
      const NXR_POINT_2Df p = Measure_Point(i);
      if (!preview || !Repeats(points, p)) points.push_back(p);
    }
    if (points.size() < 3) return false;
  }
  ImageBuffer* image = App_CurrentImage();
  if (!Measure_EnsureStructure(image)) return false;
  BestFitParameters parameters{0, 0};
  NXR_MeasurementGetBestFitParameters(image, &parameters);
  parameters.method = 0;
  NXR_MeasurementSetBestFitParameters(image, parameters);
  int st = 0;
  run.pointCircle = NXR_MeasurementComputeBestFitCircleThroughPoints(image, static_cast<int>(points.size()),
                                                                     points.data(), &st);
  if (st != 0) {
    if (!preview)
      App_MessageBox(App_MainWindow(), "Error computing best-fit circle for Measurement operation.", "ERROR!", 0);
    return false;
  }
  *circle = run.pointCircle;
  return true;
}

// The structures the thresholded circle made on the image, which it alone
// destroys when it is done. One that was there already stays: during a
// run the image is the program's, whose steps own its structures until the
// run ends.
struct MadeStructures {
  bool measurement = false;
  bool blob = false;
  void Destroy(ImageBuffer* image) const {
    if (blob) NXR_BlobAnalysisDestroyStructure(image);
    if (measurement) NXR_MeasurementDestroyStructure(image);
  }
};

// The failure path of the thresholded circle: flag set, what it made gone.
void ThresholdedFailure(const MadeStructures& made, NXR_POINT_2Df* vector) {
  Measure_RunState().thresholdedCircleError = 1;
  int st = 0;
  if (vector) NXR_DestroyNXR_POINT_2DfVector(vector, &st);
  made.Destroy(App_CurrentImage());
}

void Grow(float* value, float scale) {
  MeasurementRunState& run = Measure_RunState();
  if (run.clickCount < 1) return;
  const MeasurementSettings& s = S();
  NXR_POINT_2Df centroid{0, 0};
  float area = 0;
  int count = 0;
  int* list = run.regionPixels.empty() ? nullptr : run.regionPixels.data();
  const int st = Measure_GrowThresholdedRegion(App_CurrentImage(), Measure_ImagePoint(0),
                                               s.thresholdedObjectMinimumGrayscale,
                                               s.thresholdedObjectMaximumGrayscale, &centroid, &area, &count, list);
  run.regionCount = list ? count : 0;
  if (st != 0) {
    run.equivalentDiameterError = 1;
    return;
  }
  if (run.equivalentDiameterError) return;
  int bst = 0;
  *value = scale * NXR_BlobAnalysisGetAverageObjectEqDiamFromAverageObjectArea(area, &bst);
}

// The last column of the in-range run (bytes 1) that goes on from column x
// of a row `width` long: a whole-frame region is mostly long runs, so they
// are looked through sixteen bytes at a time.
int RunEnd(const unsigned char* row, int x, int width) {
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  while (x + 16 < width) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(next, one)));
    if (same != 0xffffu) return x + __builtin_ctz(~same);
    x += 16;
  }
#endif
  while (x < width - 1 && row[x + 1] == 1) ++x;
  return x;
}

}  // namespace

void Measure_PointBasedRadius(float* value) {
  CircleRecord c{};
  if (!FitPointCircle(&c)) return;
  int st = 0;
  *value = NXR_MeasurementGetCircleRadius(App_CurrentImage(), &c, &st);
  Measure_RunState().circleFitted = 1;
}

void Measure_PointBasedDiameter(float* value) {
  CircleRecord c{};
  if (!FitPointCircle(&c)) return;
  int st = 0;
  *value = NXR_MeasurementGetCircleDiameter(App_CurrentImage(), &c, &st);
  Measure_RunState().circleFitted = 1;
}

void Measure_ThresholdedCircleDiameter(float* value) {
  MeasurementRunState& run = Measure_RunState();
  const MeasurementSettings& s = S();
  ImageBuffer* image = App_CurrentImage();
  run.thresholdedCircleError = 0;
  MadeStructures made;
  int st = 0;
  if (NXR_MeasurementIsStructurePresent(image, &st) != 1 || st != 0) {
    if (NXR_MeasurementCreateStructure(image) != 0) return ThresholdedFailure(made, nullptr);
    made.measurement = true;
  }
  st = 0;
  if (NXR_BlobAnalysisIsStructurePresent(image, &st) != 1 || st != 0) {
    if (NXR_BlobAnalysisCreateStructure(image) != 0) return ThresholdedFailure(made, nullptr);
    made.blob = true;
  }
  const NXR_POINT_2Df a = Measure_ImagePoint(0), b = Measure_ImagePoint(1);
  const ROI roi{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)),
                static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::min(a.y, b.y))};
  const BorderRemovalFlags borders{1, 1, 1, 1};
  if (NXR_BlobAnalysisSetROI(image, &roi) != 0 ||
      NXR_BlobAnalysisSetThresholds(image, {s.circleMinimumGrayscale, s.circleMaximumGrayscale}) != 0 ||
      NXR_BlobAnalysisSetCalculationParams(image, 1) != 0 ||
      NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &borders) != 0 ||
      NXR_BlobAnalysisSetGrayscaleVar(image, 3) != 0 || NXR_BlobAnalysisFindObjects(image) != 0)
    return ThresholdedFailure(made, nullptr);
  st = 0;
  if (NXR_BlobAnalysisGetNumberOfObjects(image, &st) < 1 || st) return ThresholdedFailure(made, nullptr);
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestObject(image, &st);
  if (st || NXR_BlobAnalysisSeparateObjectPerimeters(image, object) != 0) return ThresholdedFailure(made, nullptr);
  if (NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(image, object, &st) <= 0 || st)
    return ThresholdedFailure(made, nullptr);
  const int perimeter = NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(image, object, &st);
  if (st) return ThresholdedFailure(made, nullptr);
  const int count = NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(image, object, perimeter, &st);
  if (st || count <= 2) return ThresholdedFailure(made, nullptr);
  NXR_POINT_2Df* points = NXR_CreateNXR_POINT_2DfVector(count, &st);
  if (!points || st) return ThresholdedFailure(made, points);
  if (NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(image, object, perimeter, points) != 0)
    return ThresholdedFailure(made, points);
  const CircleRecord circle = NXR_MeasurementComputeBestFitCircleThroughPoints(image, count, points, &st);
  if (st) return ThresholdedFailure(made, points);
  NXR_DestroyNXR_POINT_2DfVector(points, &st);
  run.thresholdedCircle = circle;
  st = 0;
  const float diameter = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(image, 2 * circle.radius, &st);
  if (st) return ThresholdedFailure(made, nullptr);
  *value = diameter;
  if (s.circleSaveAsDatum) {
    NXR_POINT_2Df centre{circle.centerX, circle.centerY};
    Measure_ImagePointToStage(&centre);
    Measure_SaveDatum(s.circleDatumNumber - 1, centre);
  }
  made.Destroy(image);
}

void Measure_EquivalentDiameter(float* value) { Grow(value, 1.0f); }
void Measure_EquivalentRadius(float* value) { Grow(value, 0.5f); }

int Measure_GrowThresholdedRegion(ImageBuffer* image, NXR_POINT_2Df seed, float low, float high,
                                  NXR_POINT_2Df* centroid, float* area, int* pixelCount, int* pixelList) {
  *centroid = seed;
  *area = 0;
  *pixelCount = 0;
  int st = 0;
  const int w = NXR_GetImageWidth(image, &st);
  if (st) return 20;
  const int h = NXR_GetImageHeight(image, &st);
  if (st || w <= 0 || h <= 0) return 20;
  const int sx = static_cast<int>(seed.x), sy = static_cast<int>(seed.y);
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return 0;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The luminance 0.587 G + 0.299 R + 0.114 B of every pixel from the
  // library's plane: it adds the same two products first (in the other
  // order, which gives the same float) and the blue one last, so the bits
  // are the ones of the formula. Then the plane of the pixels whose
  // luminance lies in the range (1), which the walk turns into taken (2);
  // rows are memory rows, as the seed's and the list's are.
  std::unique_ptr<unsigned char[]> plane(new (std::nothrow) unsigned char[n]);
  if (!plane) return 5;
  struct Span {
    int y, left, right;
  };
  std::vector<Span> spans;
  try {
    spans.reserve(1024);
  } catch (const std::bad_alloc&) {
    return 5;
  }
  {
    std::unique_ptr<float[]> luminance(new (std::nothrow) float[n]);
    if (!luminance) return 5;
    // A band of rows at a time, classified while its luminance is still in
    // the cache (the library writes a band's rows where they stand in a
    // whole plane, so the plane is whole).
    constexpr int kBandRows = 16;
    const float lo = low, hi = high;
    for (int bottom = 0; bottom < h; bottom += kBandRows) {
      ROI band{0, std::min(bottom + kBandRows, h) - 1, w - 1, bottom};
      if (NXR_ComputeGrayscaleVariableVectorRef(image, NXR_GRAY_LUMINANCE, luminance.get(), &band) != 0) return 20;
      const size_t first = static_cast<size_t>(bottom) * w, end = static_cast<size_t>(band.top + 1) * w;
      const float* __restrict v = luminance.get();
      unsigned char* __restrict out = plane.get();
      for (size_t i = first; i < end; ++i) out[i] = static_cast<unsigned char>((v[i] >= lo) & (v[i] <= hi));
    }
  }
  unsigned char* in = plane.get();

  double sumX = 0, sumY = 0;
  long long count = 0;
  const int width = w;
  int* const list = pixelList;
  // Takes the whole in-range run through (x, y): every pixel is taken once,
  // so the walk ends after at most one span per run of the image.
  auto take = [&spans, &sumX, &sumY, &count, in, width, list](int y, int x) {
    unsigned char* row = in + static_cast<size_t>(y) * width;
    int left = x, right = x;
    while (left > 0 && row[left - 1] == 1) --left;
    right = RunEnd(row, right, width);
    std::memset(row + left, 2, static_cast<size_t>(right - left + 1));
    const long long length = right - left + 1;
    if (list) {
      int* out = list + count;
      const int first = y * width + left;
      for (int i = 0; i < length; ++i) out[i] = first + i;
    }
    count += length;
    sumX += (static_cast<double>(left) + right) * static_cast<double>(length) / 2.0;
    sumY += static_cast<double>(y) * static_cast<double>(length);
    spans.push_back({y, left, right});
    return right;
  };
  if (in[static_cast<size_t>(sy) * w + sx] == 1) {
    try {
      take(sy, sx);
      while (!spans.empty()) {
        const Span s = spans.back();
        spans.pop_back();
        // Eight neighbours: the rows above and below, one column wider.
        const int from = std::max(s.left - 1, 0), last = std::min(s.right + 1, w - 1);
        for (int ny : {s.y - 1, s.y + 1}) {
          if (ny < 0 || ny >= h) continue;
          const unsigned char* row = in + static_cast<size_t>(ny) * w;
          for (int x = from; x <= last;) {
            const void* hit = std::memchr(row + x, 1, static_cast<size_t>(last - x + 1));
            if (!hit) break;
            x = take(ny, static_cast<int>(static_cast<const unsigned char*>(hit) - row)) + 1;
          }
        }
      }
    } catch (const std::bad_alloc&) {
      *pixelCount = 0;
      return 5;
    }
  }
  *pixelCount = static_cast<int>(count);
  if (count > 0)
    *centroid = {static_cast<float>(sumX / static_cast<double>(count)),
                 static_cast<float>(sumY / static_cast<double>(count))};
  *area = NXR_GetAreaFromNumberOfPixels(image, static_cast<float>(count), &st);
  return 0;
}

}  // namespace app
