// Object parameters: the labelling pass that measures every object (pixel
// count, centroid, extents, perimeter estimate, boundary plane), the
// qualification of objects with the statistics over the qualifying ones, and
// the getters that report them in the image's units.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr::blob {

namespace {

using ObjectSums = BlobAnalysisStructure::ObjectSums;
using Run = BlobAnalysisStructure::Work::Run;

// Half the diagonal step: a side whose corner neighbour belongs to the
// object is cut diagonally.
constexpr float kDiagonal = 0.35355339f;

// For n pixels of a row whose eight neighbours all exist (row[-1] to row[n]
// and the rows `width` above and below), the four perimeter terms of each
// object pixel in the order a run adds them (its left end's, its right
// end's, the open side above, the open side below; 0 where one does not
// apply), each written stride floats after the one before from terms on,
// and its boundary mark; background pixels get terms and marks of 0. A
// pixel is a run's end where its side neighbour has another label.
NXR_VECTOR_KERNEL(void, OutlineTerms, (const std::int32_t* __restrict row, int width, int n, int stride, float g,
                  float ga, float ha, float* __restrict terms, std::int32_t* __restrict mark),
                  (row, width, n, stride, g, ga, ha, terms, mark)) {
  const std::int32_t* __restrict above = row + width;
  const std::int32_t* __restrict below = row - width;
  for (int x = 0; x < n; ++x) {
    const std::int32_t i = row[x];
    const bool object = i >= 0;
    const bool first = row[x - 1] != i, last = row[x + 1] != i;
    const bool open = above[x] != i, shut = below[x] != i;
    const bool aboveLeft = above[x - 1] == i, aboveRight = above[x + 1] == i;
    const bool belowLeft = below[x - 1] == i, belowRight = below[x + 1] == i;
    const float ends0 = (aboveLeft ? g : 0.5f) + (belowLeft ? g : 0.5f);
    const float ends1 = (aboveRight ? g : 0.5f) + (belowRight ? g : 0.5f);
    const float top = (aboveLeft ? ga : ha) + (aboveRight ? ga : ha);
    const float bottom = (belowLeft ? ga : ha) + (belowRight ? ga : ha);
    terms[x] = (object & first) ? ends0 : 0.0f;
    terms[stride + x] = (object & last) ? ends1 : 0.0f;
    terms[2 * stride + x] = (object & open) ? top : 0.0f;
    terms[3 * stride + x] = (object & shut) ? bottom : 0.0f;
    mark[x] = object & (first | last | open | shut);
  }
}

// Accumulates the objects' measures one row segment of an object at a time:
// in scan order (rows bottom to top, left to right), or in any order when
// SumsExact holds.
class Measurer {
  // Background columns between two runs up to which their outline terms
  // are found in one stretch.
  static constexpr int kJoinGap = 32;

 public:
  // The outlines are found from `labels` (a plane laid out as the label
  // plane, of which they read only the region's rows), by default the
  // label plane itself.
  Measurer(BlobAnalysisStructure& blob, const ImageBuffer& image, const nxr::GridRegion& region,
           float aspect, const std::int32_t* labels = nullptr)
      : blob_(blob), o_(blob.objects), labels_(labels != nullptr ? labels : blob.labels.data()),
        region_(region), width_(image.width), height_(image.height), ga_(kDiagonal * aspect),
        ha_(0.5f * aspect), innerLeft_(std::max(region.left + 1, 1)),
        innerRight_(std::min(region.right - 1, image.width - 2)),
        sums_(std::move(blob.work.objectSums)) {}
  // The sums' memory stays with the structure for the next measuring.
  ~Measurer() { blob_.work.objectSums = std::move(sums_); }
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;

  // Every object's results and sums at their starting values. The memory
  // of the results released last, and of the sums, is used again, so that
  // tens of megabytes of a frame with many objects are not faulted in
  // afresh by every labelling; the values are set in bands of objects.
  bool Allocate() {
    const std::size_t n = static_cast<std::size_t>(blob_.objectCount);
    if (o_.pixelCount.capacity() == 0) o_ = std::exchange(blob_.work.releasedResults, ObjectResults{});
    if (!(TrySize(o_.pixelCount, n) && TrySize(o_.qualifyingMap, n) && TrySize(o_.centroid, n) &&
          TrySize(o_.onRemovedBorder, n) && TrySize(o_.xExtent, n) && TrySize(o_.yExtent, n) &&
          TrySize(o_.inscribedDiameter, n) && TrySize(o_.circumscribedDiameter, n) &&
          TrySize(o_.perimeter, n) && TrySize(sums_, n) && TrySize(o_.bounds, n)))
      return false;
    ForEachObjectBand([this](std::size_t first, std::size_t end) {
      const auto fill = [first, end](auto& v, auto value) {
        std::fill(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(end), value);
      };
      fill(o_.pixelCount, 0.0f);
      fill(o_.qualifyingMap, 0);
      fill(o_.centroid, NXR_POINT_2Df{0.0f, 0.0f});
      fill(o_.onRemovedBorder, 0);
      fill(o_.xExtent, 0.0f);
      fill(o_.yExtent, 0.0f);
      fill(o_.inscribedDiameter, 0.0f);
      fill(o_.circumscribedDiameter, 0.0f);
      fill(o_.perimeter, 0.0f);
      fill(sums_, ObjectSums{});
      fill(o_.bounds, nxr::GridRegion{});
    });
    return true;
  }

  // Pixels x .. end of row y, all of object i, and neither x - 1 nor
  // end + 1 of it (a whole run of the row).
  void Segment(int y, int x, int end, std::int32_t i) { Add(y, x, end, i, Outline(y, x, end, i)); }

  // The segment's counts and extents, with its perimeter share p.
  void Add(int y, int x, int end, std::int32_t i, float p) { AddTo(sums_[i], y, x, end, p); }
  static void AddTo(ObjectSums& s, int y, int x, int end, float p) {
    const int length = end - x + 1;
    s.minX = std::min(s.minX, x);
    s.maxX = std::max(s.maxX, end);
    s.minY = std::min(s.minY, y);
    s.maxY = std::max(s.maxY, y);
    s.pixels += length;
    s.sumX += 0.5 * (static_cast<double>(x) + end) * length;
    s.sumY += static_cast<double>(y) * length;
    s.perimeter += p;
  }
  // Partial sums of object i found apart.
  void Join(std::int32_t i, const ObjectSums& part) { JoinTo(sums_[i], part); }
  static void JoinTo(ObjectSums& s, const ObjectSums& part) {
    s.minX = std::min(s.minX, part.minX);
    s.maxX = std::max(s.maxX, part.maxX);
    s.minY = std::min(s.minY, part.minY);
    s.maxY = std::max(s.maxY, part.maxY);
    s.pixels += part.pixels;
    s.sumX += part.sumX;
    s.sumY += part.sumY;
    s.perimeter += part.perimeter;
  }

  // Whether every sum is exact in double, so that it comes out the same in
  // any order: the counts and coordinate sums always are (multiples of 1/2
  // far below 2^52); the perimeter shares are float sums of four step
  // lengths, so multiples of the finest step's float unit, and their totals
  // stay exact while below 2^53 such units.
  bool SumsExact(std::size_t regionPixels) const {
    double finest = 0.0, longest = 0.0;
    for (const float step : {0.5f, kDiagonal, ga_, ha_}) {
      if (!(step >= std::numeric_limits<float>::min()) || !std::isfinite(step)) return false;
      const double unit = std::ldexp(1.0, std::ilogb(step) - (std::numeric_limits<float>::digits - 1));
      finest = finest == 0.0 ? unit : std::min(finest, unit);
      longest = std::max(longest, static_cast<double>(step));
    }
    // A pixel adds at most eight steps.
    return 8.0 * longest * static_cast<double>(regionPixels) < std::ldexp(finest, std::numeric_limits<double>::digits);
  }

  // The segment's share of the perimeter, marking its boundary pixels; reads
  // the labels of rows y - 1 .. y + 1 and writes only row y's marks, so rows
  // may be done at once once all are labelled.
  float Outline(int y, int x, int end, std::int32_t i) const {
    const int start = x;
    const std::size_t offset = static_cast<std::size_t>(y) * width_;
    const std::int32_t* row = labels_ + offset;
    std::int32_t* mark = blob_.boundary.data() + offset;
    const bool innerRow = y > region_.bottom && y < region_.top && y >= 1 && y <= height_ - 2;
    const std::int32_t* above = innerRow ? row + width_ : row;
    const std::int32_t* below = innerRow ? row - width_ : row;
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
    WidenMarked(y, start, end);
    return p;
  }

  // The shares of the runs from .. to - 1 of row y, as Outline gives them;
  // row y's marks must all be 0 beforehand (ClearBoundaryRows). On a row with rows
  // above and below it in the region and the image, the sums' terms and the
  // marks are first found across its runs at once;
  // then each run inside the inner columns adds its marked pixels' terms in
  // Outline's order (an unmarked pixel's terms are all 0). terms: four rows'
  // worth of scratch.
  void OutlineRuns(int y, const Run* runs, std::int32_t from, std::int32_t to, float* shares,
                   float* terms) const {
    const bool innerRow = y > region_.bottom && y < region_.top && y >= 1 && y <= height_ - 2;
    if (!innerRow || innerLeft_ > innerRight_) {
      for (std::int32_t r = from; r < to; ++r)
        shares[r] = Outline(y, runs[r].start, runs[r].end, -runs[r].parent - 1);
      return;
    }
    const std::size_t offset = static_cast<std::size_t>(y) * width_;
    const std::int32_t* row = labels_ + offset;
    std::int32_t* mark = blob_.boundary.data() + offset;
    const int n = innerRight_ - innerLeft_ + 1;
    float* ends0 = terms - innerLeft_;
    float* ends1 = ends0 + n;
    float* top = ends1 + n;
    float* bottom = top + n;
    // The row's marks are all 0 here, so the terms and marks are found only
    // across stretches of the inner columns that hold runs: the plane's
    // background is left untouched. Runs closer than kJoinGap share a
    // stretch, so that the vector loop runs long.
    for (std::int32_t r = from; r < to;) {
      const int first = std::max(runs[r].start, innerLeft_);
      int last = runs[r].end;
      for (++r; r < to && runs[r].start - last <= kJoinGap; ++r) last = runs[r].end;
      last = std::min(last, innerRight_);
      if (first <= last)
        OutlineTerms(row + first, width_, last - first + 1, n, kDiagonal, ga_, ha_,
                     terms + (first - innerLeft_), mark + first);
    }
    if (from < to) WidenMarked(y, runs[from].start, runs[to - 1].end);
    for (std::int32_t r = from; r < to; ++r) {
      const int start = runs[r].start, end = runs[r].end;
      if (start < innerLeft_ || end > innerRight_) {
        shares[r] = Outline(y, start, end, -runs[r].parent - 1);
        continue;
      }
      float p = 0.0f;
      for (int x = start; x <= end; ++x) {
        if (!mark[x]) continue;
        p += ends0[x];
        p += ends1[x];
        p += top[x];
        p += bottom[x];
      }
      shares[r] = p;
    }
  }

  // Row y may hold marks in columns first..last.
  void WidenMarked(int y, int first, int last) const {
    if (blob_.markedSpans.size() != static_cast<std::size_t>(height_)) return;
    BlobAnalysisStructure::MarkedSpan& span = blob_.markedSpans[static_cast<std::size_t>(y)];
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
  }

  int Finish() {
    ForEachObjectBand([this](std::size_t first, std::size_t end) {
      for (std::size_t i = first; i < end; ++i) {
        const ObjectSums& s = sums_[i];
        o_.pixelCount[i] = static_cast<float>(s.pixels);
        o_.perimeter[i] = static_cast<float>(s.perimeter);
        if (s.pixels > 0.0) {
          o_.centroid[i] = NXR_POINT_2Df{static_cast<float>(s.sumX / s.pixels), static_cast<float>(s.sumY / s.pixels)};
          o_.xExtent[i] = static_cast<float>(s.maxX - s.minX + 1);
          o_.yExtent[i] = static_cast<float>(s.maxY - s.minY + 1);
          o_.bounds[i] = nxr::GridRegion{s.minX, s.maxY, s.maxX, s.minY};
        }
      }
    });
    blob_.measuredRegion = region_;
    blob_.measuredLabels = true;
    return NXR_OK;
  }

 private:
  // v holding n values (those it gains value-initialised); false when the
  // memory cannot be had.
  template <class T>
  static bool TrySize(std::vector<T>& v, std::size_t n) {
    if (!TryGrow(v, n)) return false;
    v.resize(n);
    return true;
  }

  // body(first, end) over the objects in bands at once; objects are
  // independent of one another here.
  template <class Body>
  void ForEachObjectBand(Body body) const {
    // Objects a band should at least hold for its start to pay off.
    constexpr int kMinObjectsPerBand = 4096;
    nxr::ForEachRowBand(blob_.objectCount, kMinObjectsPerBand, [&body](int first, int end) {
      body(static_cast<std::size_t>(first), static_cast<std::size_t>(end));
    });
  }

  BlobAnalysisStructure& blob_;
  ObjectResults& o_;
  const std::int32_t* labels_;
  nxr::GridRegion region_;
  int width_, height_;
  float ga_, ha_;
  // Columns strictly inside both the ROI and the image with a one-pixel margin.
  int innerLeft_, innerRight_;
  std::vector<ObjectSums> sums_;
};

// Rows a band of labelling or measuring should at least hold.
constexpr int kMinBandRows = 16;

// Adds every run with its perimeter share (shares; 0 when null) to its
// object, the row bands at once; only when the sums are exact, so that
// their order does not matter. A band adds the runs of the objects that
// begin in it to their own sums, which no other band touches, and those of
// objects begun in earlier bands to sums of its own, joined to the objects'
// afterwards. Such an object crosses the band's first row, so the band finds
// them all there. Each band first calls beforeBand(k, rows), whatever
// follows. work.bandSums must hold a slot per band. False when memory runs
// out, with runs already added.
template <class BeforeBand>
bool AddInBands(Measurer& measurer, BlobAnalysisStructure::Work& work, const nxr::GridRegion& region,
                const RunBands& bands, const float* shares, BeforeBand beforeBand) {
  const auto& runs = work.runs;
  const std::int32_t* rowRuns = work.rowRuns.data();
  const int n = bands.rows.count();
  if (work.bandSums.size() < static_cast<std::size_t>(n)) return false;
  std::atomic<bool> failed{false};
  nxr::RunRowBands(bands.rows, [&](int k, nxr::RowBand rows) {
    beforeBand(k, rows);
    const std::int32_t mine = bands.objects[k];
    BlobAnalysisStructure::BandSums& own = work.bandSums[static_cast<std::size_t>(k)];
    own.objects.clear();
    own.sums.clear();
    std::size_t mask = 0;
    try {
      if (rows.first < rows.end) {
        for (std::int32_t r = rowRuns[rows.first]; r < rowRuns[rows.first + 1]; ++r)
          if (const std::int32_t object = -runs[r].parent - 1; object < mine) own.objects.push_back(object);
        std::sort(own.objects.begin(), own.objects.end());
        own.objects.erase(std::unique(own.objects.begin(), own.objects.end()), own.objects.end());
        std::size_t size = 16;
        while (size < 2 * own.objects.size()) size *= 2;
        own.slots.assign(size, -1);
        own.sums.assign(own.objects.size(), ObjectSums{});
        mask = size - 1;
        for (std::size_t j = 0; j < own.objects.size(); ++j) {
          std::size_t at = static_cast<std::uint32_t>(own.objects[j]) & mask;
          while (own.slots[at] >= 0) at = (at + 1) & mask;
          own.slots[at] = static_cast<std::int32_t>(j);
        }
      }
    } catch (const std::exception&) {
      failed.store(true);
      return;
    }
    // Runs of one object that follow each other are summed apart first, as
    // in the sweep in scan order, so that its sums are not read back after
    // every run.
    ObjectSums part;
    std::int32_t object = -1;
    const auto join = [&] {
      if (object >= mine) return measurer.Join(object, part);
      std::size_t at = static_cast<std::uint32_t>(object) & mask;
      while (own.objects[static_cast<std::size_t>(own.slots[at])] != object) at = (at + 1) & mask;
      Measurer::JoinTo(own.sums[static_cast<std::size_t>(own.slots[at])], part);
    };
    for (int row = rows.first; row < rows.end; ++row) {
      const int y = region.bottom + row;
      for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r) {
        const std::int32_t next = -runs[r].parent - 1;
        if (next != object) {
          if (object >= 0) join();
          part = ObjectSums{};
          object = next;
        }
        Measurer::AddTo(part, y, runs[r].start, runs[r].end, shares != nullptr ? shares[r] : 0.0f);
      }
    }
    if (object >= 0) join();
  });
  if (failed.load()) return false;
  for (int k = 1; k < n; ++k) {
    const BlobAnalysisStructure::BandSums& band = work.bandSums[static_cast<std::size_t>(k)];
    for (std::size_t j = 0; j < band.objects.size(); ++j) measurer.Join(band.objects[j], band.sums[j]);
  }
  return true;
}

// The labels of one row of the region from its runs from .. to - 1 (their
// parents holding -(object + 1)), the columns between them background when
// resetGaps; each column is written once. fill(p, n, value) writes n labels.
template <class Fill>
[[gnu::always_inline]] inline void LabelRowWith(Fill fill, std::int32_t* labels, int left,
                                                int right, const Run* runs, std::int32_t from,
                                                std::int32_t to, bool resetGaps) {
  int x = left;
  for (std::int32_t r = from; r < to; ++r) {
    if (resetGaps) fill(labels + x, runs[r].start - x, kBackground);
    fill(labels + runs[r].start, runs[r].end - runs[r].start + 1, -runs[r].parent - 1);
    x = runs[r].end + 1;
  }
  if (resetGaps) fill(labels + x, right + 1 - x, kBackground);
}

// Sixteen labels a store, the last ones through a mask: runs and the gaps
// between them are mostly a few pixels long, where a plain fill spends more
// on its setup and tail than on its stores.
struct FillAvx512 {
  [[gnu::target("avx512f")]] void operator()(std::int32_t* p, int n, std::int32_t value) const {
    __m512i v = _mm512_set1_epi32(value);
    // Hidden from the compiler, which would otherwise turn the stores of a
    // known value into a call to memset, dearer than they for a short gap.
    asm("" : "+v"(v));
    for (; n >= 16; n -= 16, p += 16) _mm512_storeu_si512(p, v);
    if (n > 0) _mm512_mask_storeu_epi32(p, static_cast<__mmask16>((1u << n) - 1), v);
  }
};

[[gnu::target("avx512f")]] void LabelRowAvx512(std::int32_t* labels, int left, int right,
                                               const Run* runs, std::int32_t from, std::int32_t to,
                                               bool resetGaps) {
  LabelRowWith(FillAvx512{}, labels, left, right, runs, from, to, resetGaps);
}

void LabelRow(std::int32_t* labels, int left, int right, const Run* runs, std::int32_t from,
              std::int32_t to, bool resetGaps) {
  if (CpuHasAvx512F()) return LabelRowAvx512(labels, left, right, runs, from, to, resetGaps);
  const auto fill = [](std::int32_t* p, int n, std::int32_t value) { std::fill(p, p + n, value); };
  LabelRowWith(fill, labels, left, right, runs, from, to, resetGaps);
}

// The runs' perimeter shares (work.runPerimeter) and the region's boundary
// marks, found in row bands: the scratch for the bands, false when it
// cannot be had; then band k's rows' shares and marks, whose rows must be
// clear, in any order of the bands.
class PerimeterShares {
 public:
  PerimeterShares(const Measurer& measurer, BlobAnalysisStructure::Work& work, const ImageBuffer& image,
                  const nxr::GridRegion& region)
      : measurer_(measurer), work_(work), region_(region),
        termsPerBand_(4 * static_cast<std::size_t>(image.width)) {}

  bool Reserve(const nxr::RowBands& bands) {
    return TryGrow(work_.runPerimeter, static_cast<std::size_t>(work_.rowRuns[region_.Height()])) &&
           TryGrow(work_.outlineTerms, termsPerBand_ * bands.count());
  }

  void Band(int k, nxr::RowBand band) const {
    const std::int32_t* rowRuns = work_.rowRuns.data();
    float* terms = work_.outlineTerms.data() + termsPerBand_ * k;
    for (int row = band.first; row < band.end; ++row)
      measurer_.OutlineRuns(region_.bottom + row, work_.runs.data(), rowRuns[row], rowRuns[row + 1],
                            work_.runPerimeter.data(), terms);
  }

 private:
  const Measurer& measurer_;
  BlobAnalysisStructure::Work& work_;
  nxr::GridRegion region_;
  std::size_t termsPerBand_;
};

// Each run's perimeter share into work.runPerimeter and the region's
// boundary marks, whose rows must be clear, row bands at once; false, with
// nothing done, when the scratch cannot be had.
bool FindPerimeterShares(const Measurer& measurer, BlobAnalysisStructure& blob,
                         const ImageBuffer& image, const nxr::GridRegion& region) {
  PerimeterShares shares(measurer, blob.work, image, region);
  const nxr::RowBands bands(region.Height(), kMinBandRows);
  if (!shares.Reserve(bands)) return false;
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand band) { shares.Band(k, band); });
  return true;
}

}  // namespace

int MeasureLabelledObjects(BlobAnalysisStructure& blob, const ImageBuffer& image,
                           const nxr::GridRegion& region, float aspect) {
  blob.work.runsLabelled = false;
  blob.outlines.pending = false;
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

void ClearBoundaryRows(BlobAnalysisStructure& blob, const ImageBuffer& image, int first, int last) {
  const int width = image.width;
  const bool spans = blob.markedSpans.size() == static_cast<std::size_t>(image.height);
  for (int y = first; y <= last; ++y) {
    std::int32_t* mark = blob.boundary.data() + static_cast<std::size_t>(y) * width;
    if (!spans) {
      std::fill(mark, mark + width, 0);
      continue;
    }
    BlobAnalysisStructure::MarkedSpan& span = blob.markedSpans[static_cast<std::size_t>(y)];
    if (span.first <= span.last) std::fill(mark + span.first, mark + span.last + 1, 0);
    span = {};
  }
}

int LabelAndMeasureRuns(BlobAnalysisStructure& blob, const ImageBuffer& image,
                        const nxr::GridRegion& region, float aspect, bool resetRows,
                        const RunBands& bands, Outlines outlines) {
  const bool outlineNow = outlines == Outlines::kNow;
  Measurer measurer(blob, image, region, aspect);
  const bool measure = measurer.Allocate();
  const auto& runs = blob.work.runs;
  const std::int32_t* rowRuns = blob.work.rowRuns.data();
  const int width = image.width;
  const auto label = [&](int row) {
    const std::size_t offset = static_cast<std::size_t>(region.bottom + row) * width;
    LabelRow(blob.labels.data() + offset, region.left, region.right, runs.data(), rowRuns[row],
             rowRuns[row + 1], resetRows);
    // Pending outlines clear these rows themselves once they are read.
    if (outlineNow) ClearBoundaryRows(blob, image, region.bottom + row, region.bottom + row);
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
  // The runs' perimeter shares; none while the outlines wait, every
  // object's perimeter then adding up to 0 until they are found.
  PerimeterShares perimeter(measurer, blob.work, image, region);
  if (outlineNow && !perimeter.Reserve(bands.rows)) {
    for (int row = 0; row < rows; ++row) measureRow(row);
    blob.work.runsLabelled = true;
    return measurer.Finish();
  }
  const float* shares = outlineNow ? blob.work.runPerimeter.data() : nullptr;
  const auto share = [shares](std::int32_t r) { return shares != nullptr ? shares[r] : 0.0f; };
  // The sums: in row bands when they are exact, else in scan order. In
  // bands, each band finds its runs' shares just before it adds them, so
  // that both take one start of the threads.
  const bool exact = measurer.SumsExact(static_cast<std::size_t>(region.Width()) * rows);
  const bool tryBands =
      bands.rows.count() > 1 && exact && TryGrow(blob.work.bandSums, static_cast<std::size_t>(bands.rows.count()));
  if (outlineNow && !tryBands)
    nxr::RunRowBands(bands.rows, [&](int k, nxr::RowBand band) { perimeter.Band(k, band); });
  const auto outlineBand = [&](int k, nxr::RowBand band) {
    if (outlineNow) perimeter.Band(k, band);
  };
  if (!tryBands || !AddInBands(measurer, blob.work, region, bands, shares, outlineBand)) {
    // One sweep in scan order; after a failed attempt in bands, from the
    // start.
    if (tryBands && !measurer.Allocate()) return NXR_OUT_OF_MEMORY;
    if (exact) {
      // Runs of one object that follow each other are summed apart
      // first, so that its sums are not read back after every run.
      ObjectSums part;
      std::int32_t object = -1;
      for (int row = 0; row < rows; ++row)
        for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r) {
          const std::int32_t next = -runs[r].parent - 1;
          if (next != object) {
            if (object >= 0) measurer.Join(object, part);
            part = ObjectSums{};
            object = next;
          }
          Measurer::AddTo(part, region.bottom + row, runs[r].start, runs[r].end, share(r));
        }
      if (object >= 0) measurer.Join(object, part);
    } else {
      for (int row = 0; row < rows; ++row)
        for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r)
          measurer.Add(region.bottom + row, runs[r].start, runs[r].end, -runs[r].parent - 1,
                       share(r));
    }
  }
  blob.work.runsLabelled = true;
  if (!outlineNow) blob.outlines = BlobAnalysisStructure::PendingOutlines{true, region, aspect};
  return measurer.Finish();
}

int CompleteOutlines(BlobAnalysisStructure& blob, const ImageBuffer& image) {
  if (!blob.outlines.pending) return NXR_OK;
  const nxr::GridRegion region = blob.outlines.region;
  std::vector<double> totals;
  if (!TryAssign(totals, static_cast<std::size_t>(blob.objectCount), 0.0)) return NXR_OUT_OF_MEMORY;
  // The outlines are those of the labels the runs describe: the plane
  // handed out may have been written since, so the region's rows are
  // rebuilt apart (only their own columns are read, and only whether a
  // neighbour holds the same object matters, so the gaps are background).
  const auto& runs = blob.work.runs;
  const std::int32_t* rowRuns = blob.work.rowRuns.data();
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  const std::unique_ptr<std::int32_t[]> rebuilt(new (std::nothrow) std::int32_t[pixels]);
  if (rebuilt == nullptr) return NXR_OUT_OF_MEMORY;
  for (int row = 0; row < region.Height(); ++row)
    LabelRow(rebuilt.get() + static_cast<std::size_t>(region.bottom + row) * image.width, region.left,
             region.right, runs.data(), rowRuns[row], rowRuns[row + 1], true);
  ClearBoundaryRows(blob, image, region.bottom, region.top);
  Measurer measurer(blob, image, region, blob.outlines.aspect, rebuilt.get());
  const bool shared = FindPerimeterShares(measurer, blob, image, region);
  const float* shares = blob.work.runPerimeter.data();
  // Each object's shares added in scan order, as measuring at once adds
  // them when its sums are not exact; when they are, any order gives the
  // same.
  for (int row = 0; row < region.Height(); ++row) {
    const int y = region.bottom + row;
    for (std::int32_t r = rowRuns[row]; r < rowRuns[row + 1]; ++r) {
      const std::int32_t object = -runs[r].parent - 1;
      totals[static_cast<std::size_t>(object)] +=
          shared ? shares[r] : measurer.Outline(y, runs[r].start, runs[r].end, object);
    }
  }
  for (std::size_t i = 0; i < totals.size(); ++i)
    blob.objects.perimeter[i] = static_cast<float>(totals[i]);
  blob.outlines.pending = false;
  return NXR_OK;
}

int FindOutlinedBlobObject(const ImageBuffer* image, int object, BlobAnalysisStructure** blob) {
  if (const int status = FindBlobObject(image, object, blob)) return status;
  return CompleteOutlines(**blob, *image);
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
  BlobAnalysisStructure* blob = nullptr;
  const int check = nxr::blob::FindOutlinedBlobObject(image, object, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? blob->objects.perimeter[object] * nxr::blob::LengthFactorX(image) : 0.0f;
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
