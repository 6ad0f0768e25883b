// Object parameters: the labelling pass that measures every object (pixel
// count, centroid, extents, perimeter estimate, boundary plane), the
// qualification of objects with the statistics over the qualifying ones, and
// the getters that report them in the image's units.
#include <algorithm>
#include <cmath>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr::blob {

namespace {

// Accumulates the objects' measures one row segment of an object at a time,
// segments met in scan order (rows bottom to top, left to right).
class Measurer {
 public:
  Measurer(BlobAnalysisStructure& blob, const ImageBuffer& image, const nxr::GridRegion& region,
           float aspect)
      : blob_(blob), o_(blob.objects), region_(region), width_(image.width),
        height_(image.height), ga_(kDiagonal * aspect), ha_(0.5f * aspect),
        innerLeft_(std::max(region.left + 1, 1)),
        innerRight_(std::min(region.right - 1, image.width - 2)) {}

  bool Allocate() {
    const std::size_t n = static_cast<std::size_t>(blob_.objectCount);
    return TryAssign(o_.pixelCount, n, 0.0f) && TryAssign(o_.qualifyingMap, n, 0) &&
           TryAssign(o_.centroid, n, NXR_POINT_2Df{0.0f, 0.0f}) &&
           TryAssign(o_.onRemovedBorder, n, 0) && TryAssign(o_.xExtent, n, 0.0f) &&
           TryAssign(o_.yExtent, n, 0.0f) && TryAssign(o_.inscribedDiameter, n, 0.0f) &&
           TryAssign(o_.circumscribedDiameter, n, 0.0f) && TryAssign(o_.perimeter, n, 0.0f) &&
           TryAssign(sumX_, n, 0.0) && TryAssign(sumY_, n, 0.0) && TryAssign(minX_, n, 0) &&
           TryAssign(maxX_, n, -1) && TryAssign(minY_, n, 0) && TryAssign(maxY_, n, -1) &&
           TryAssign(o_.bounds, n, nxr::GridRegion{});
  }

  // Pixels x .. end of row y, all of object i, and neither x - 1 nor
  // end + 1 of it (a whole run of the row).
  void Segment(int y, int x, int end, std::int32_t i) { Add(y, x, end, i, Outline(y, x, end, i)); }

  // The segment's counts and extents, with its perimeter share p; segments
  // must come in scan order.
  void Add(int y, int x, int end, std::int32_t i, float p) {
    const int length = end - x + 1;
    if (o_.pixelCount[i] == 0.0f) {
      minX_[i] = x;
      maxX_[i] = end;
      minY_[i] = maxY_[i] = y;
    } else {
      minX_[i] = std::min(minX_[i], x);
      maxX_[i] = std::max(maxX_[i], end);
      maxY_[i] = y;
    }
    o_.pixelCount[i] += static_cast<float>(length);
    sumX_[i] += 0.5 * (static_cast<double>(x) + end) * length;
    sumY_[i] += static_cast<double>(y) * length;
    o_.perimeter[i] += p;
  }

  // The segment's share of the perimeter, marking its boundary pixels; reads
  // the labels of rows y - 1 .. y + 1 and writes only row y's marks, so rows
  // may be done at once once all are labelled.
  float Outline(int y, int x, int end, std::int32_t i) const {
    const int start = x;
    const std::size_t offset = static_cast<std::size_t>(y) * width_;
    const std::int32_t* row = blob_.labels.data() + offset;
    std::int32_t* mark = blob_.boundary.data() + offset;
    const bool innerRow = y > region_.bottom && y < region_.top && y >= 1 && y <= height_ - 2;
    const std::int32_t* above = innerRow ? row + width_ : row;
    const std::int32_t* below = innerRow ? row - width_ : row;
    // Half the diagonal step: a side whose corner neighbour belongs to the
    // object is cut diagonally.
    const float g = kDiagonal;
    float p = 0.0f;
    for (; x <= end; ++x) {
      if (!innerRow || x < innerLeft_ || x > innerRight_) {
        p += 0.5f;
        mark[x] = 1;
        continue;
      }
      bool edge = false;
      // Inside a run only its ends have a side neighbour outside the object.
      if (x == start) {
        p += (above[x - 1] == i ? g : 0.5f) + (below[x - 1] == i ? g : 0.5f);
        edge = true;
      }
      if (x == end) {
        p += (above[x + 1] == i ? g : 0.5f) + (below[x + 1] == i ? g : 0.5f);
        edge = true;
      }
      if (above[x] != i) {
        p += (above[x - 1] == i ? ga_ : ha_) + (above[x + 1] == i ? ga_ : ha_);
        edge = true;
      }
      if (below[x] != i) {
        p += (below[x - 1] == i ? ga_ : ha_) + (below[x + 1] == i ? ga_ : ha_);
        edge = true;
      }
      if (edge) mark[x] = 1;
    }
    return p;
  }

  int Finish() {
    const std::size_t n = static_cast<std::size_t>(blob_.objectCount);
    for (std::size_t i = 0; i < n; ++i) {
      if (o_.pixelCount[i] > 0.0f) {
        o_.centroid[i] = NXR_POINT_2Df{static_cast<float>(sumX_[i] / o_.pixelCount[i]),
                                       static_cast<float>(sumY_[i] / o_.pixelCount[i])};
      }
      o_.xExtent[i] = static_cast<float>(std::abs(maxX_[i] - minX_[i] + 1));
      o_.yExtent[i] = static_cast<float>(std::abs(maxY_[i] - minY_[i] + 1));
      if (o_.pixelCount[i] > 0.0f) o_.bounds[i] = nxr::GridRegion{minX_[i], maxY_[i], maxX_[i], minY_[i]};
    }
    blob_.measuredRegion = region_;
    blob_.measuredLabels = true;
    return NXR_OK;
  }

 private:
  static constexpr float kDiagonal = 0.35355339f;
  BlobAnalysisStructure& blob_;
  ObjectResults& o_;
  nxr::GridRegion region_;
  int width_, height_;
  float ga_, ha_;
  // Columns strictly inside both the ROI and the image with a one-pixel margin.
  int innerLeft_, innerRight_;
  std::vector<double> sumX_, sumY_;
  std::vector<int> minX_, maxX_, minY_, maxY_;
};

// Rows a band of labelling or measuring should at least hold.
constexpr int kMinBandRows = 16;

// Grows v to n elements unless it has them; false when memory runs out.
bool TryReserve(std::vector<float>& v, std::size_t n) {
  if (v.size() >= n) return true;
  try {
    v.resize(n);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int MeasureLabelledObjects(BlobAnalysisStructure& blob, const ImageBuffer& image,
                           const nxr::GridRegion& region, float aspect) {
  blob.work.runsLabelled = false;
  Measurer measurer(blob, image, region, aspect);
  if (!measurer.Allocate()) return NXR_OUT_OF_MEMORY;
  const std::int32_t objectCount = blob.objectCount;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::int32_t* row = blob.labels.data() + static_cast<std::size_t>(y) * image.width;
    int x = region.left;
    while (x <= region.right) {
      const std::int32_t i = row[x];
      if (i < 0 || i >= objectCount) {
        ++x;
        continue;
      }
      int end = x;
      while (end < region.right && row[end + 1] == i) ++end;
      measurer.Segment(y, x, end, i);
      x = end + 1;
    }
  }
  return measurer.Finish();
}

int LabelAndMeasureRuns(BlobAnalysisStructure& blob, const ImageBuffer& image,
                        const nxr::GridRegion& region, float aspect, bool resetRows) {
  Measurer measurer(blob, image, region, aspect);
  const bool measure = measurer.Allocate();
  const auto& runs = blob.work.runs;
  const std::int32_t* rowRuns = blob.work.rowRuns.data();
  const int width = image.width;
  const auto label = [&](int row) {
    const std::size_t offset = static_cast<std::size_t>(region.bottom + row) * width;
    std::int32_t* labels = blob.labels.data() + offset;
    if (resetRows) std::fill(labels + region.left, labels + region.right + 1, kBackground);
    for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
      std::fill(labels + runs[r].start, labels + runs[r].end + 1, -runs[r].parent - 1);
    std::fill(blob.boundary.data() + offset, blob.boundary.data() + offset + width, 0);
  };
  const auto measureRow = [&](int row) {
    for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
      measurer.Segment(region.bottom + row, runs[r].start, runs[r].end, -runs[r].parent - 1);
  };
  const int rows = region.Height();
  // Every row is labelled before any is measured: a run's perimeter reads
  // the rows beside it.
  nxr::ForEachRowBand(rows, kMinBandRows, [&](int first, int end) {
    for (int row = first; row < end; ++row) label(row);
  });
  if (!measure) return NXR_OUT_OF_MEMORY;
  std::vector<float>& shares = blob.work.runPerimeter;
  const std::size_t count = static_cast<std::size_t>(rowRuns[rows]);
  if (!TryReserve(shares, count)) {
    for (int row = 0; row < rows; ++row) measureRow(row);
  } else {
    // The per-pixel work (perimeter and boundary marks) in row bands, the
    // sums in scan order.
    nxr::ForEachRowBand(rows, kMinBandRows, [&](int first, int end) {
      for (int row = first; row < end; ++row)
        for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
          shares[r] = measurer.Outline(region.bottom + row, runs[r].start, runs[r].end,
                                       -runs[r].parent - 1);
    });
    for (int row = 0; row < rows; ++row)
      for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
        measurer.Add(region.bottom + row, runs[r].start, runs[r].end, -runs[r].parent - 1,
                     shares[r]);
  }
  blob.work.runsLabelled = true;
  return measurer.Finish();
}

// Pixels of the region whose label is a qualifying object.
std::size_t CountQualifyingPixels(const BlobAnalysisStructure& blob, const ImageBuffer& image,
                                  const nxr::GridRegion& region,
                                  const std::vector<char>& qualifies) {
  const int n = blob.objectCount;
  std::size_t covered = 0;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::int32_t* row = blob.labels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = region.left; x <= region.right; ++x) {
      const std::int32_t label = row[x];
      covered += label >= 0 && label < n && qualifies[label];
    }
  }
  return covered;
}

std::vector<char> RemovedObjects(const BlobAnalysisStructure& blob) {
  std::vector<char> removed(static_cast<std::size_t>(blob.objectCount), 0);
  for (const std::int32_t index : blob.removedPixels) {
    const std::int32_t label = blob.labels[static_cast<std::size_t>(index)];
    if (label >= 0 && label < blob.objectCount) removed[label] = 1;
  }
  return removed;
}

std::vector<char> QualifyingObjects(const BlobAnalysisStructure& blob, ImageBuffer* image) {
  std::vector<char> qualifies = RemovedObjects(blob);
  const float a1 = PixelArea(image);
  for (int i = 0; i < blob.objectCount; ++i) {
    const float area = blob.objects.pixelCount[i] * a1;
    const bool inBin = blob.limitBinSizeFlag != 1 ||
                       (blob.binSize.minimum <= area && area <= blob.binSize.maximum);
    qualifies[i] = !qualifies[i] && inBin && blob.objects.onRemovedBorder[i] != 1;
  }
  return qualifies;
}

int ComputeObjectParameters(BlobAnalysisStructure& blob, ImageBuffer* image) {
  const float a1 = PixelArea(image);
  const int n = blob.objectCount;
  const std::vector<float>& counts = blob.objects.pixelCount;
  float fullMin = 0.0f, fullMax = 0.0f;
  if (n > 0) {
    const auto [lo, hi] = std::minmax_element(counts.begin(), counts.begin() + n);
    fullMin = *lo;
    fullMax = *hi;
  }
  blob.fullScaleMinArea = fullMin * a1;
  blob.fullScaleMaxArea = fullMax * a1;

  const std::vector<char> qualifies = QualifyingObjects(blob, image);
  float qMin = 0.0f, qMax = 0.0f;
  bool first = true;
  for (int i = 0; i < n; ++i) {
    if (!qualifies[i]) continue;
    qMin = first ? counts[i] : std::min(qMin, counts[i]);
    qMax = first ? counts[i] : std::max(qMax, counts[i]);
    first = false;
  }
  blob.minArea = qMin * a1;
  blob.maxArea = qMax * a1;

  const nxr::GridRegion region = EffectiveRoi(blob, *image);
  std::size_t covered = 0;
  if (blob.measuredLabels && region == blob.measuredRegion) {
    // The pixel counts are those of the labels in this very region.
    for (int i = 0; i < n; ++i)
      if (qualifies[i]) covered += static_cast<std::size_t>(counts[i]);
  } else {
    covered = CountQualifyingPixels(blob, *image, region, qualifies);
  }
  const float roiArea = (std::abs(region.right - region.left) + 1.0f) *
                        (std::abs(region.top - region.bottom) + 1.0f);
  blob.areaPercentage = roiArea > 0.0f ? 100.0f * static_cast<float>(covered) / roiArea : 0.0f;
  blob.totalArea = static_cast<float>(covered) * a1;

  blob.qualifyingCount = 0;
  blob.averageArea = 0.0f;
  blob.medianArea = 0.0f;
  double sum = 0.0;
  std::vector<float> sorted;
  for (int i = 0; i < n; ++i) {
    if (!qualifies[i]) continue;
    blob.objects.qualifyingMap[blob.qualifyingCount++] = i;
    sum += counts[i];
  }
  const int q = blob.qualifyingCount;
  if (q == 0) return NXR_OK;
  try {
    sorted.reserve(static_cast<std::size_t>(q));
  } catch (const std::exception&) {
    // Without the vector there is no median; the rest stands.
    blob.averageArea = static_cast<float>(a1 * sum / q);
    return NXR_OK;
  }
  for (int k = 0; k < q; ++k) sorted.push_back(counts[blob.objects.qualifyingMap[k]]);
  std::sort(sorted.begin(), sorted.end());
  const int k = q / 2;
  const float median = 2 * k == q ? (sorted[k - 1] + sorted[k]) * 0.5f : sorted[k];
  blob.medianArea = median * a1;
  blob.averageArea = static_cast<float>(a1 * sum / q);
  return NXR_OK;
}

}  // namespace nxr::blob

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlob;
using nxr::blob::FindBlobObject;

namespace {

// One per-object value through the common checks; 0 on error.
template <typename Value>
float ObjectValue(ImageBuffer* image, int object, int* status, Value value) {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? value(*blob) : 0.0f;
}

// One statistic through the common checks; 0 on error.
template <typename Value>
auto Statistic(ImageBuffer* image, int* status, Value value) -> decltype(value(
    std::declval<BlobAnalysisStructure&>())) {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return {};
  return value(*blob);
}

float EquivalentDiameter(float area) { return std::sqrt(std::fabs(area) * 4.0f / 3.1415927f); }

}  // namespace

int NXR_BlobAnalysisComputeObjectParameters(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  return nxr::blob::ComputeObjectParameters(*blob, image);
} NXR_CATCH_AS_STATUS

float NXR_BlobAnalysisGetNumPixelsInObject(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status,
                     [&](BlobAnalysisStructure& b) { return b.objects.pixelCount[object]; });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectArea(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status, [&](BlobAnalysisStructure& b) {
    return b.objects.pixelCount[object] * nxr::blob::PixelArea(image);
  });
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_BlobAnalysisGetObjectCentroid(ImageBuffer* image, int object, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return NXR_POINT_2Df{0.0f, 0.0f};
  NXR_POINT_2Df c = blob->objects.centroid[object];
  c.y = nxr::GridRow(image, c.y);
  return c;
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectEquivalentDiameter(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status, [&](BlobAnalysisStructure& b) {
    return EquivalentDiameter(b.objects.pixelCount[object] * nxr::blob::PixelArea(image));
  });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectEquivalentRadius(ImageBuffer* image, int object, int* status) try {
  return 0.5f * NXR_BlobAnalysisGetObjectEquivalentDiameter(image, object, status);
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectPerimeter(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status, [&](BlobAnalysisStructure& b) {
    return b.objects.perimeter[object] * nxr::blob::LengthFactorX(image);
  });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectXAxisProjection(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status, [&](BlobAnalysisStructure& b) {
    return b.objects.xExtent[object] * nxr::blob::LengthFactorX(image);
  });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectYAxisProjection(ImageBuffer* image, int object, int* status) try {
  return ObjectValue(image, object, status, [&](BlobAnalysisStructure& b) {
    return b.objects.yExtent[object] * nxr::blob::LengthFactorY(image);
  });
} NXR_CATCH_INTO(status)

BlobAnalysisAreaRange NXR_BlobAnalysisGetFullScaleMinMaxObjectArea(ImageBuffer* image,
                                                                  int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) {
    return BlobAnalysisAreaRange{b.fullScaleMinArea, b.fullScaleMaxArea};
  });
} NXR_CATCH_INTO(status)

BlobAnalysisAreaRange NXR_BlobAnalysisGetMinMaxObjectArea(ImageBuffer* image, int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) {
    return BlobAnalysisAreaRange{b.minArea, b.maxArea};
  });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetAverageObjectArea(ImageBuffer* image, int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) { return b.averageArea; });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetMedianObjectArea(ImageBuffer* image, int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) { return b.medianArea; });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetTotalObjectArea(ImageBuffer* image, int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) { return b.totalArea; });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetAreaPercentage(ImageBuffer* image, int* status) try {
  return Statistic(image, status, [](BlobAnalysisStructure& b) { return b.areaPercentage; });
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetAverageObjectEqDiamFromAverageObjectArea(float area, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  return EquivalentDiameter(area);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisPostComputeExtentsOfAllObjects(ImageBuffer* image, float* extents) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (extents == nullptr) return NXR_INVALID_PARAMETER;
  const std::vector<char> qualifies = nxr::blob::QualifyingObjects(*blob, image);
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::int32_t* row = blob->labels.data() + static_cast<std::size_t>(y) * image->width;
    for (int x = region.left; x <= region.right; ++x) {
      const std::int32_t label = row[x];
      if (label < 0 || label >= blob->objectCount || !qualifies[label]) continue;
      if (maxX < 0) {
        minX = maxX = x;
        minY = maxY = y;
      } else {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        maxY = y;
      }
    }
  }
  if (maxX < 0) return NXR_BLOB_NO_OBJECT;
  extents[0] = static_cast<float>(minX);
  extents[1] = static_cast<float>(minY);
  extents[2] = static_cast<float>(maxX);
  extents[3] = static_cast<float>(maxY);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
