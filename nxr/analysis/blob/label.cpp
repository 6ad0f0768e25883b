// Thresholding and labelling: the objects are the connected groups of
// in-band pixels of the effective ROI, numbered in the order in which the
// scan (rows bottom to top, columns left to right) meets their first pixel.
//
// Labelling works on runs of in-band pixels: the runs of each row are joined
// to the touching runs of the row below in a union-find whose root is always
// the earliest run, i.e. the run holding the object's first pixel in scan
// order. Numbering the roots in run order therefore gives exactly the
// numbers a seed fill started at each first pixel would give, without a
// per-pixel stack.
#include <algorithm>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr::blob {
namespace {

using Run = BlobAnalysisStructure::Work::Run;

template <typename T>
bool Reserve(std::vector<T>& v, std::size_t n) {
  if (v.size() >= n) return true;
  try {
    v.resize(n);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::int32_t FindRoot(Run* runs, std::int32_t i) {
  while (runs[i].parent != i) {
    runs[i].parent = runs[runs[i].parent].parent;
    i = runs[i].parent;
  }
  return i;
}

void Join(Run* runs, std::int32_t a, std::int32_t b) {
  a = FindRoot(runs, a);
  b = FindRoot(runs, b);
  if (a < b)
    runs[b].parent = a;
  else if (b < a)
    runs[a].parent = b;
}

// Initial label image: without a pixel list every pixel outside the region
// is not examined and every pixel inside starts as background; with one,
// only the listed pixels (those inside the image) are open to examination.
void ResetLabels(BlobAnalysisStructure& blob, const ImageBuffer& image,
                 const nxr::GridRegion& region) {
  if (blob.pixelListFlag != 1) {
    std::fill(blob.labels.begin(), blob.labels.end(), kNotExamined);
    if (region.Empty()) return;
    for (int y = region.bottom; y <= region.top; ++y) {
      auto row = blob.labels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
      std::fill(row + region.left, row + region.right + 1, kBackground);
    }
    return;
  }
  std::fill(blob.labels.begin(), blob.labels.end(), kBackground);
  for (const NXR_POINT_2Di& p : blob.pixelList) {
    if (p.x < 0 || p.x >= image.width || p.y < 0 || p.y >= image.height) continue;
    blob.labels[static_cast<std::size_t>(p.y) * image.width + p.x] = kNotExamined;
  }
}

// Marks the in-band pixels of one row of the region (1 in band, 0 not).
// Channel selectors compare the byte itself through a table; the others
// go through the grayscale plane.
class BandRows {
 public:
  BandRows(BlobAnalysisStructure& blob, ImageBuffer* image, const nxr::GridRegion& region)
      : image_(image), region_(region), selector_(blob.grayscaleVariable),
        lower_(blob.lowThreshold - 0.49f), upper_(blob.highThreshold + 0.49f),
        plane_(blob.work.plane) {
    // Blue, green, red order in the pixel; selectors 0 and 4 read red.
    static constexpr int kChannel[8] = {2, 1, 0, -1, 2, -1, -1, -1};
    channel_ = kChannel[selector_];
    for (int v = 0; v < 256; ++v) table_[v] = InBand(static_cast<float>(v));
  }

  bool NeedsPlane() const { return channel_ < 0; }

  int Mark(int y, std::uint8_t* mask) {
    const int left = region_.left, right = region_.right;
    if (channel_ >= 0) {
      const std::uint8_t* row = MemoryRow(image_, y) + channel_;
      for (int x = left; x <= right; ++x) mask[x] = table_[row[3 * x]];
      return NXR_OK;
    }
    const ROI roi{left, y, right, y};
    if (const int status = ConvertRoiToGrayscalePlane(image_, selector_, plane_.data(), &roi))
      return status;
    const float* values = plane_.data() + static_cast<std::size_t>(y) * image_->width;
    for (int x = left; x <= right; ++x) mask[x] = InBand(values[x]);
    return NXR_OK;
  }

 private:
  std::uint8_t InBand(float v) const { return v >= lower_ && v <= upper_; }

  ImageBuffer* image_;
  nxr::GridRegion region_;
  int selector_;
  int channel_ = -1;
  float lower_, upper_;
  std::vector<float>& plane_;
  std::uint8_t table_[256];
};

// Collects one row's runs of marked pixels.
void CollectRowRuns(const std::uint8_t* mask, int left, int right, std::vector<Run>& runs,
                    std::size_t& count) {
  int x = left;
  while (x <= right) {
    if (!mask[x]) {
      ++x;
      continue;
    }
    const int start = x;
    while (x <= right && mask[x]) ++x;
    const auto index = static_cast<std::int32_t>(count);
    runs[count++] = Run{start, x - 1, index};
  }
}

}  // namespace

int ThresholdObjects(BlobAnalysisStructure& blob, ImageBuffer* image) {
  if (static_cast<unsigned>(blob.grayscaleVariable) > 7u) return NXR_INVALID_GRAYSCALE_VARIABLE;
  ReleaseObjectResults(blob);
  const int width = image->width;
  const nxr::GridRegion region = EffectiveRoi(blob, *image);
  ResetLabels(blob, *image, region);
  std::fill(blob.boundary.begin(), blob.boundary.end(), 0);
  const float aspect = PerimeterAspect(image);
  if (region.Empty()) return MeasureLabelledObjects(blob, *image, region, aspect);

  auto& work = blob.work;
  BandRows band(blob, image, region);
  // A row of w pixels holds at most (w + 1) / 2 runs.
  const std::size_t rowMostRuns = static_cast<std::size_t>((region.Width() + 1) / 2);
  const std::size_t maxRuns = static_cast<std::size_t>(region.Height()) * rowMostRuns;
  const nxr::RowBands rowBands(region.Height(), 16);
  if ((band.NeedsPlane() &&
       !Reserve(work.plane, static_cast<std::size_t>(width) * image->height)) ||
      !Reserve(work.runs, maxRuns) ||
      !Reserve(work.mask, static_cast<std::size_t>(width) * rowBands.count()) ||
      !Reserve(work.rowRuns, static_cast<std::size_t>(region.Height()) + 1))
    return NXR_OUT_OF_MEMORY;

  const bool pixelList = blob.pixelListFlag == 1;
  Run* runs = work.runs.data();
  std::int32_t* rowRuns = work.rowRuns.data();
  // First pass, in row bands at once: each band marks its rows and collects
  // their runs from where its first row's runs could begin at the most.
  std::size_t bandEnd[nxr::kMostRowBands];
  int bandStatus[nxr::kMostRowBands] = {};
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand rows) {
    std::uint8_t* mask = work.mask.data() + static_cast<std::size_t>(width) * k;
    std::size_t count = static_cast<std::size_t>(rows.first) * rowMostRuns;
    for (int y = region.bottom + rows.first; y < region.bottom + rows.end; ++y) {
      if ((bandStatus[k] = band.Mark(y, mask)) != NXR_OK) break;
      if (pixelList) {
        // Only listed pixels take part; listed ones out of the band are background.
        std::int32_t* labels = blob.labels.data() + static_cast<std::size_t>(y) * width;
        for (int x = region.left; x <= region.right; ++x) {
          if (labels[x] != kNotExamined) mask[x] = 0;
          else if (!mask[x]) labels[x] = kBackground;
        }
      }
      rowRuns[y - region.bottom] = static_cast<std::int32_t>(count);
      CollectRowRuns(mask, region.left, region.right, work.runs, count);
    }
    bandEnd[k] = count;
  });
  // The bands' runs moved together in scan order, each its own parent.
  std::size_t count = 0;
  for (int k = 0; k < rowBands.count(); ++k) {
    if (bandStatus[k] != NXR_OK) return bandStatus[k];
    const nxr::RowBand rows = rowBands[k];
    const std::size_t from = static_cast<std::size_t>(rows.first) * rowMostRuns;
    const std::size_t shift = from - count;
    if (from != count) std::copy(runs + from, runs + bandEnd[k], runs + count);
    for (std::size_t r = count; r < count + bandEnd[k] - from; ++r)
      runs[r].parent = static_cast<std::int32_t>(r);
    for (int row = rows.first; row < rows.end; ++row)
      rowRuns[row] -= static_cast<std::int32_t>(shift);
    count += bandEnd[k] - from;
  }
  rowRuns[region.Height()] = static_cast<std::int32_t>(count);
  // Runs of adjacent rows touch when their columns overlap, widened by one
  // column for diagonal (8-connected) contact.
  const int reach = blob.connectivity == 1 ? 1 : 0;
  for (int row = 1; row < region.Height(); ++row) {
    const std::size_t first = static_cast<std::size_t>(rowRuns[row]);
    const std::size_t rowEnd = static_cast<std::size_t>(rowRuns[row + 1]);
    std::size_t below = static_cast<std::size_t>(rowRuns[row - 1]);
    const std::size_t belowEnd = first;
    for (std::size_t r = first; r < rowEnd && below < belowEnd; ++r) {
      const int start = runs[r].start - reach, end = runs[r].end + reach;
      while (below < belowEnd && runs[below].end < start) ++below;
      std::size_t b = below;
      while (b < belowEnd && runs[b].start <= end) {
        Join(runs, static_cast<std::int32_t>(r), static_cast<std::int32_t>(b));
        ++b;
      }
      // The last touching run may also touch the next run of this row.
      if (b > below) below = b - 1;
    }
  }

  // A run's parent never lies after it, so in one forward pass each parent
  // already holds its root's number, stored as -(number + 1).
  std::int32_t objects = 0;
  for (std::size_t r = 0; r < count; ++r) {
    const std::int32_t parent = runs[r].parent;
    runs[r].parent =
        parent == static_cast<std::int32_t>(r) ? -(++objects) : runs[parent].parent;
  }
  for (int row = 0; row < region.Height(); ++row) {
    std::int32_t* labels =
        blob.labels.data() + static_cast<std::size_t>(row + region.bottom) * width;
    for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
      std::fill(labels + runs[r].start, labels + runs[r].end + 1, -runs[r].parent - 1);
  }
  blob.objectCount = objects;
  return MeasureLabelledObjects(blob, *image, region, aspect);
}

}  // namespace nxr::blob

using nxr::blob::BlobAnalysisStructure;

int NXR_BlobAnalysisThresholdObjects(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindBlob(image, &blob)) return status;
  return nxr::blob::ThresholdObjects(*blob, image);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisFindObjects(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindBlob(image, &blob)) return status;
  if (const int status = nxr::blob::ThresholdObjects(*blob, image)) return status;
  nxr::blob::RemoveObjectsOnBorders(*blob, *image);
  return nxr::blob::ComputeObjectParameters(*blob, image);
} NXR_CATCH_AS_STATUS
