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
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr::blob {
namespace {

using Run = BlobAnalysisStructure::Work::Run;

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

// Joins the runs of row `row` with those of the row before that they touch.
void JoinRow(Run* runs, const std::int32_t* rowRuns, int row, int reach) {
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

// Initial label image: without a pixel list every pixel outside the region
// is not examined and every pixel inside starts as background; with one,
// only the listed pixels (those inside the image) are open to examination.
// Without a list the region's own columns can be left to the pass that
// labels its rows (regionLater), so the plane is written once.
void ResetLabels(BlobAnalysisStructure& blob, const ImageBuffer& image,
                 const nxr::GridRegion& region, bool regionLater) {
  if (blob.pixelListFlag != 1) {
    if (region.Empty()) {
      std::fill(blob.labels.begin(), blob.labels.end(), kNotExamined);
      return;
    }
    const auto rowAt = [&](int y) {
      return blob.labels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    };
    std::fill(blob.labels.begin(), rowAt(region.bottom), kNotExamined);
    std::fill(rowAt(region.top + 1), blob.labels.end(), kNotExamined);
    for (int y = region.bottom; y <= region.top; ++y) {
      const auto row = rowAt(y);
      std::fill(row, row + region.left, kNotExamined);
      if (!regionLater) std::fill(row + region.left, row + region.right + 1, kBackground);
      std::fill(row + region.right + 1, row + image.width, kNotExamined);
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

// The first column from x on whose mark is `marked` (marks are 0 or 1), or
// right + 1: eight marks at a time while they all differ from it.
int NextMark(const std::uint8_t* mask, int x, int right, bool marked) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  static_assert(std::endian::native == std::endian::little, "the lowest byte is the first mark");
  for (; x + 8 <= right + 1; x += 8) {
    std::uint64_t word;
    std::memcpy(&word, mask + x, sizeof word);
    if (!marked) word ^= kOnes;  // the wanted marks become the set bytes
    if (word != 0) return x + __builtin_ctzll(word) / 8;
  }
  while (x <= right && (mask[x] != 0) != marked) ++x;
  return x;
}

// Appends one row's runs of marked pixels, each its own parent for now.
void CollectRowRuns(const std::uint8_t* mask, int left, int right, std::vector<Run>& runs) {
  int x = NextMark(mask, left, right, true);
  while (x <= right) {
    const int end = NextMark(mask, x, right, false);
    runs.push_back(Run{x, end - 1, 0});
    x = NextMark(mask, end, right, true);
  }
}

}  // namespace

int ThresholdObjects(BlobAnalysisStructure& blob, ImageBuffer* image) {
  if (static_cast<unsigned>(blob.grayscaleVariable) > 7u) return NXR_INVALID_GRAYSCALE_VARIABLE;
  ReleaseObjectResults(blob);
  blob.work.runsLabelled = false;
  const int width = image->width;
  const nxr::GridRegion region = EffectiveRoi(blob, *image);
  const float aspect = PerimeterAspect(image);
  if (region.Empty()) {
    ResetLabels(blob, *image, region, false);
    std::fill(blob.boundary.begin(), blob.boundary.end(), 0);
    return MeasureLabelledObjects(blob, *image, region, aspect);
  }
  // The region's rows of both planes are written by the pass that labels
  // and measures them; on failure before it they are reset here.
  const bool pixelList = blob.pixelListFlag == 1;
  ResetLabels(blob, *image, region, !pixelList);
  const auto boundaryRow = [&](int y) {
    return blob.boundary.begin() + static_cast<std::ptrdiff_t>(y) * width;
  };
  std::fill(blob.boundary.begin(), boundaryRow(region.bottom), 0);
  std::fill(boundaryRow(region.top + 1), blob.boundary.end(), 0);
  const auto fail = [&](int status) {
    for (int y = region.bottom; y <= region.top; ++y) {
      if (!pixelList) {
        std::int32_t* labels = blob.labels.data() + static_cast<std::size_t>(y) * width;
        std::fill(labels + region.left, labels + region.right + 1, kBackground);
      }
      std::fill(boundaryRow(y), boundaryRow(y) + width, 0);
    }
    return status;
  };

  auto& work = blob.work;
  BandRows band(blob, image, region);
  const nxr::RowBands rowBands(region.Height(), 16);
  if ((band.NeedsPlane() &&
       !TryGrow(work.plane, static_cast<std::size_t>(width) * image->height)) ||
      !TryGrow(work.bandRuns, static_cast<std::size_t>(rowBands.count())) ||
      !TryGrow(work.mask, static_cast<std::size_t>(width) * rowBands.count()) ||
      !TryGrow(work.rowRuns, static_cast<std::size_t>(region.Height()) + 1))
    return fail(NXR_OUT_OF_MEMORY);

  std::int32_t* rowRuns = work.rowRuns.data();
  // First pass, in row bands at once: each band marks its rows and collects
  // their runs in its own list, rows numbered from the band's first run.
  int bandStatus[nxr::kMostRowBands] = {};
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand rows) {
    std::uint8_t* mask = work.mask.data() + static_cast<std::size_t>(width) * k;
    std::vector<Run>& mine = work.bandRuns[static_cast<std::size_t>(k)];
    mine.clear();
    try {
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
        rowRuns[y - region.bottom] = static_cast<std::int32_t>(mine.size());
        CollectRowRuns(mask, region.left, region.right, mine);
      }
    } catch (const std::bad_alloc&) {
      bandStatus[k] = NXR_OUT_OF_MEMORY;
    }
  });
  std::size_t count = 0;
  for (int k = 0; k < rowBands.count(); ++k) {
    if (bandStatus[k] != NXR_OK) return fail(bandStatus[k]);
    count += work.bandRuns[static_cast<std::size_t>(k)].size();
  }
  // A run number must fit the labels' 32 bits; a 2^31-pixel region cannot
  // hold more runs than that, but the check costs nothing.
  if (count > static_cast<std::size_t>(INT32_MAX) || !TryGrow(work.runs, count))
    return fail(NXR_OUT_OF_MEMORY);
  // The bands' runs put together in scan order, each its own parent, and
  // joined where they touch within the band, band by band at once: a join
  // links the larger root to the smaller, so whatever the order each
  // object's root is its first run. Then the bands are joined across their
  // first rows.
  Run* runs = work.runs.data();
  std::size_t bandStart[nxr::kMostRowBands];
  count = 0;
  for (int k = 0; k < rowBands.count(); ++k) {
    bandStart[k] = count;
    for (int row = rowBands[k].first; row < rowBands[k].end; ++row)
      rowRuns[row] += static_cast<std::int32_t>(count);
    count += work.bandRuns[static_cast<std::size_t>(k)].size();
  }
  rowRuns[region.Height()] = static_cast<std::int32_t>(count);
  // Runs of adjacent rows touch when their columns overlap, widened by one
  // column for diagonal (8-connected) contact.
  const int reach = blob.connectivity == 1 ? 1 : 0;
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand rows) {
    const std::vector<Run>& mine = work.bandRuns[static_cast<std::size_t>(k)];
    const std::size_t at = bandStart[k];
    for (std::size_t r = 0; r < mine.size(); ++r)
      runs[at + r] = Run{mine[r].start, mine[r].end, static_cast<std::int32_t>(at + r)};
    for (int row = rows.first + 1; row < rows.end; ++row) JoinRow(runs, rowRuns, row, reach);
  });
  for (int k = 1; k < rowBands.count(); ++k) JoinRow(runs, rowRuns, rowBands[k].first, reach);

  // A run's parent never lies after it, so in one forward pass each parent
  // already holds its root's number, stored as -(number + 1).
  // Objects are numbered in the order of their first runs, so the objects
  // that begin in band k are those from bandObjects[k] up to
  // bandObjects[k + 1].
  std::int32_t bandObjects[nxr::kMostRowBands + 1];
  std::int32_t objects = 0;
  int next = 0;  // the next band whose first run is to come
  for (std::size_t r = 0; r < count; ++r) {
    while (next < rowBands.count() && bandStart[next] == r) bandObjects[next++] = objects;
    const std::int32_t parent = runs[r].parent;
    runs[r].parent =
        parent == static_cast<std::int32_t>(r) ? -(++objects) : runs[parent].parent;
  }
  while (next <= rowBands.count()) bandObjects[next++] = objects;
  blob.objectCount = objects;
  return LabelAndMeasureRuns(blob, *image, region, aspect, !pixelList,
                             RunBands{rowBands, bandObjects});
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
