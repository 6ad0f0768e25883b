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
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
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

// Joins the runs of row `row` with those of the row before that they touch.
// A run's root is found once and kept at hand while the run meets the runs
// below: each join links the larger of two roots to the smaller, so the
// one kept is still a root after it. linked(r) is told of each root r that
// a join makes a child.
template <class Linked>
void JoinRow(Run* runs, const std::int32_t* rowRuns, int row, int reach, Linked linked) {
  const std::size_t first = static_cast<std::size_t>(rowRuns[row]);
  const std::size_t rowEnd = static_cast<std::size_t>(rowRuns[row + 1]);
  std::size_t below = static_cast<std::size_t>(rowRuns[row - 1]);
  const std::size_t belowEnd = first;
  for (std::size_t r = first; r < rowEnd && below < belowEnd; ++r) {
    const int start = runs[r].start - reach, end = runs[r].end + reach;
    while (below < belowEnd && runs[below].end < start) ++below;
    std::size_t b = below;
    std::int32_t root = FindRoot(runs, static_cast<std::int32_t>(r));
    while (b < belowEnd && runs[b].start <= end) {
      const std::int32_t other = FindRoot(runs, static_cast<std::int32_t>(b));
      if (other < root) {
        runs[root].parent = other;
        linked(root);
        root = other;
      } else if (root < other) {
        runs[other].parent = root;
        linked(other);
      }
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

// In-band marks (1 in band, 0 not) of n values.
NXR_VECTOR_KERNEL(void, MarkInBand, (const float* __restrict values, int n, float lower, float upper,
                  std::uint8_t* __restrict mask),
                  (values, n, lower, upper, mask)) {
  // Both comparisons always made, so that they vectorise.
  for (int x = 0; x < n; ++x) mask[x] = (values[x] >= lower) & (values[x] <= upper);
}

// Marks the in-band pixels of one row of the region (1 in band, 0 not).
// Channel selectors compare the byte itself through a table; the others
// go through a row of grayscale values.
class BandRows {
 public:
  BandRows(BlobAnalysisStructure& blob, ImageBuffer* image, const nxr::GridRegion& region)
      : image_(image), region_(region), selector_(blob.grayscaleVariable),
        lower_(blob.lowThreshold - 0.49f), upper_(blob.highThreshold + 0.49f) {
    // Blue, green, red order in the pixel; selectors 0 and 4 read red.
    static constexpr int kChannel[8] = {2, 1, 0, -1, 2, -1, -1, -1};
    channel_ = kChannel[selector_];
    for (int v = 0; v < 256; ++v) table_[v] = InBand(static_cast<float>(v));
  }

  bool NeedsValues() const { return channel_ < 0; }

  // The marks of row y straight as bits (see PackRow), where the grayscale
  // code can compare its values without storing them; false otherwise.
  bool MarkBits(int y, std::uint64_t* words) const {
    return channel_ < 0 && MarkRowSpanInBand(*image_, selector_, y, region_.left, region_.right,
                                             lower_, upper_, words);
  }

  // values: the region's width of scratch when NeedsValues().
  void Mark(int y, std::uint8_t* mask, float* values) const {
    const int left = region_.left, right = region_.right;
    if (channel_ >= 0) {
      const std::uint8_t* row = MemoryRow(image_, y) + channel_;
      for (int x = left; x <= right; ++x) mask[x] = table_[row[3 * x]];
      return;
    }
    ConvertRowSpanToGrayscale(*image_, selector_, y, left, right, values);
    MarkInBand(values, right - left + 1, lower_, upper_, mask + left);
  }

 private:
  std::uint8_t InBand(float v) const { return v >= lower_ && v <= upper_; }

  ImageBuffer* image_;
  nxr::GridRegion region_;
  int selector_;
  int channel_ = -1;
  float lower_, upper_;
  std::uint8_t table_[256];
};

// Eight marks (0 or 1) as the low eight bits, the first mark lowest: the
// product gathers mark i into bit 56 + i, and no two of its partial
// products meet.
inline std::uint64_t PackMarks(const std::uint8_t* mask) {
  static_assert(std::endian::native == std::endian::little, "the lowest byte is the first mark");
  std::uint64_t word;
  std::memcpy(&word, mask, sizeof word);
  return (word * 0x0102040810204080ULL) >> 56;
}

// The marks of columns left .. right as bits, 64 columns a word, the
// first column lowest; bits past right are clear.
void PackRow(const std::uint8_t* mask, int left, int right, std::uint64_t* words) {
  const int n = right - left + 1;
  const std::uint8_t* m = mask + left;
  int x = 0;
  for (; x + 64 <= n; x += 64) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= PackMarks(m + x + 8 * b) << (8 * b);
    words[x / 64] = bits;
  }
  if (x < n) {
    std::uint64_t bits = 0;
    for (int j = x; j < n; ++j) bits |= static_cast<std::uint64_t>(m[j] != 0) << (j - x);
    words[x / 64] = bits;
  }
}

// Writes one row's runs of marked pixels from out[0] on and returns how
// many: a run starts at each mark whose left neighbour is clear and ends at
// each whose right neighbour is, so the k-th start and the k-th end make
// the k-th run.
std::size_t CollectRowRuns(const std::uint64_t* words, int left, int right, Run* out) {
  const int count = (right - left + 1 + 63) / 64;
  std::size_t starts = 0, ends = 0;
  std::uint64_t before = 0;  // the previous word's last bit, as bit 0
  for (int k = 0; k < count; ++k) {
    const std::uint64_t bits = words[k];
    const std::uint64_t after = k + 1 < count ? words[k + 1] << 63 : 0;
    std::uint64_t first = bits & ~((bits << 1) | before);
    std::uint64_t last = bits & ~((bits >> 1) | after);
    before = bits >> 63;
    const int base = left + 64 * k;
    for (; first != 0; first &= first - 1) out[starts++].start = base + std::countr_zero(first);
    for (; last != 0; last &= last - 1) out[ends++].end = base + std::countr_zero(last);
  }
  return starts;
}

}  // namespace

int ThresholdObjects(BlobAnalysisStructure& blob, ImageBuffer* image, Outlines outlines) {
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
  ClearBoundaryRows(blob, *image, 0, region.bottom - 1);
  ClearBoundaryRows(blob, *image, region.top + 1, image->height - 1);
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
  const BandRows band(blob, image, region);
  const nxr::RowBands rowBands(region.Height(), 16);
  const std::size_t regionWidth = static_cast<std::size_t>(region.Width());
  const std::size_t wordsPerRow = (regionWidth + 63) / 64;
  // The most runs a row can hold: every other pixel.
  const std::size_t rowMostRuns = (regionWidth + 1) / 2;
  if ((band.NeedsValues() && !TryGrow(work.plane, regionWidth * rowBands.count())) ||
      !TryGrow(work.bandRuns, static_cast<std::size_t>(rowBands.count())) ||
      !TryGrow(work.mask, static_cast<std::size_t>(width) * rowBands.count()) ||
      !TryGrow(work.maskBits, wordsPerRow * rowBands.count()) ||
      !TryGrow(work.rowRuns, static_cast<std::size_t>(region.Height()) + 1))
    return fail(NXR_OUT_OF_MEMORY);

  std::int32_t* rowRuns = work.rowRuns.data();
  // First pass, in row bands at once: each band marks its rows and collects
  // their runs in its own list, rows numbered from the band's first run.
  // A band's list keeps its size between runs; bandRunCount holds how many
  // of its runs are this run's.
  int bandStatus[nxr::kMostRowBands] = {};
  std::size_t bandRunCount[nxr::kMostRowBands] = {};
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand rows) {
    std::uint8_t* mask = work.mask.data() + static_cast<std::size_t>(width) * k;
    std::uint64_t* words = work.maskBits.data() + wordsPerRow * k;
    float* values = band.NeedsValues() ? work.plane.data() + regionWidth * k : nullptr;
    std::vector<Run>& mine = work.bandRuns[static_cast<std::size_t>(k)];
    std::size_t found = 0;
    try {
      for (int y = region.bottom + rows.first; y < region.bottom + rows.end; ++y) {
        if (pixelList || !band.MarkBits(y, words)) {
          band.Mark(y, mask, values);
          if (pixelList) {
            // Only listed pixels take part; listed ones out of the band are background.
            std::int32_t* labels = blob.labels.data() + static_cast<std::size_t>(y) * width;
            for (int x = region.left; x <= region.right; ++x) {
              if (labels[x] != kNotExamined) mask[x] = 0;
              else if (!mask[x]) labels[x] = kBackground;
            }
          }
          PackRow(mask, region.left, region.right, words);
        }
        rowRuns[y - region.bottom] = static_cast<std::int32_t>(found);
        if (mine.size() < found + rowMostRuns) mine.resize(std::max(2 * mine.size(), found + rowMostRuns));
        found += CollectRowRuns(words, region.left, region.right, mine.data() + found);
      }
    } catch (const std::bad_alloc&) {
      bandStatus[k] = NXR_OUT_OF_MEMORY;
    }
    bandRunCount[k] = found;
  });
  std::size_t count = 0;
  for (int k = 0; k < rowBands.count(); ++k) {
    if (bandStatus[k] != NXR_OK) return fail(bandStatus[k]);
    count += bandRunCount[k];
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
    count += bandRunCount[k];
  }
  rowRuns[region.Height()] = static_cast<std::int32_t>(count);
  // Runs of adjacent rows touch when their columns overlap, widened by one
  // column for diagonal (8-connected) contact.
  const int reach = blob.connectivity == 1 ? 1 : 0;
  // Each band's roots are counted as its joins link them: every run starts
  // as a root, and a join makes one of two roots a child.
  std::size_t bandRoots[nxr::kMostRowBands];
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand rows) {
    const std::vector<Run>& mine = work.bandRuns[static_cast<std::size_t>(k)];
    const std::size_t at = bandStart[k];
    for (std::size_t r = 0; r < bandRunCount[k]; ++r)
      runs[at + r] = Run{mine[r].start, mine[r].end, static_cast<std::int32_t>(at + r)};
    std::size_t linked = 0;
    for (int row = rows.first + 1; row < rows.end; ++row)
      JoinRow(runs, rowRuns, row, reach, [&linked](std::int32_t) { ++linked; });
    bandRoots[k] = bandRunCount[k] - linked;
  });
  const auto bandOf = [&](std::int32_t r) {
    return static_cast<int>(std::upper_bound(bandStart, bandStart + rowBands.count(),
                                             static_cast<std::size_t>(r)) - bandStart) - 1;
  };
  for (int k = 1; k < rowBands.count(); ++k)
    JoinRow(runs, rowRuns, rowBands[k].first, reach, [&](std::int32_t r) { --bandRoots[bandOf(r)]; });

  // Objects are numbered in the order of their first runs, the roots, so
  // the objects that begin in band k are those from bandObjects[k] up to
  // bandObjects[k + 1]. Each run's parent becomes its object's number,
  // stored as -(number + 1).
  std::int32_t bandObjects[nxr::kMostRowBands + 1];
  bandObjects[0] = 0;
  for (int k = 0; k < rowBands.count(); ++k)
    bandObjects[k + 1] = bandObjects[k] + static_cast<std::int32_t>(bandRoots[k]);
  const std::int32_t objects = bandObjects[rowBands.count()];
  // A run's parent never lies after it, so in one forward pass over a band
  // each parent inside the band already holds its number, or the run it
  // leads to in an earlier band. That run may still lead further back
  // while its own band is at work, hence the second pass, whose reads of
  // other bands' parents are atomic: a parent found either is a number or
  // leads back towards one.
  nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand) {
    const std::size_t from = bandStart[k], to = from + bandRunCount[k];
    std::int32_t number = bandObjects[k];
    for (std::size_t r = from; r < to; ++r) {
      const std::int32_t parent = runs[r].parent;
      if (parent == static_cast<std::int32_t>(r))
        runs[r].parent = -(++number);
      else if (static_cast<std::size_t>(parent) >= from)
        runs[r].parent = runs[parent].parent;
    }
  });
  if (rowBands.count() > 1)
    nxr::RunRowBands(rowBands, [&](int k, nxr::RowBand) {
      const std::size_t from = bandStart[k], to = from + bandRunCount[k];
      const auto parentOf = [runs](std::size_t r) { return std::atomic_ref<std::int32_t>(runs[r].parent); };
      for (std::size_t r = from; r < to; ++r) {
        std::int32_t parent = parentOf(r).load(std::memory_order_relaxed);
        if (parent < 0) continue;
        while (parent >= 0) parent = parentOf(static_cast<std::size_t>(parent)).load(std::memory_order_relaxed);
        parentOf(r).store(parent, std::memory_order_relaxed);
      }
    });
  blob.objectCount = objects;
  return LabelAndMeasureRuns(blob, *image, region, aspect, !pixelList,
                             RunBands{rowBands, bandObjects}, outlines);
}

int FindObjects(ImageBuffer* image, Outlines outlines) {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (const int status = ThresholdObjects(*blob, image, outlines)) return status;
  RemoveObjectsOnBorders(*blob, *image);
  return ComputeObjectParameters(*blob, image);
}

}  // namespace nxr::blob

using nxr::blob::BlobAnalysisStructure;

int NXR_BlobAnalysisThresholdObjects(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindBlob(image, &blob)) return status;
  return nxr::blob::ThresholdObjects(*blob, image);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisFindObjects(ImageBuffer* image) try {
  return nxr::blob::FindObjects(image, nxr::blob::Outlines::kNow);
} NXR_CATCH_AS_STATUS
