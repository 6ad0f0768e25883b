// Shape measures of one object on demand: principal-axis angles, inscribed
// and circumscribed circles about the centroid, the longest chord, the pixel
// farthest from a line, and the grey-level histogram of the ROI.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/measurement.h"
#include "nxr/utilities.h"

namespace nxr::blob {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// Calls visit(x, y) for each pixel of the object inside the region, in scan
// order. While the labels are those measured over this region the search
// keeps to the object's measured bounds, and takes the object's pixels from
// the labelling's runs when those still describe the labels; otherwise it
// scans the whole region.
bool Bounded(const BlobAnalysisStructure& blob, const nxr::GridRegion& region, int object) {
  return blob.measuredLabels && blob.measuredRegion == region && object >= 0 &&
         static_cast<std::size_t>(object) < blob.objects.bounds.size();
}

// The labelling's runs still describe the object's pixels.
bool RunsDescribe(const BlobAnalysisStructure& blob, const nxr::GridRegion& region, int object) {
  return Bounded(blob, region, object) && blob.work.runsLabelled;
}

using Run = BlobAnalysisStructure::Work::Run;

// Bit k set where runs[k] (k < count <= 16) has the parent `mark`. The
// runs' fields lie one after another, three to a run, so three loads and
// two permutes bring the sixteen parents into one register.
[[gnu::target("avx512f")]] unsigned MatchingParents(const Run* runs, int count, std::int32_t mark) {
  static_assert(sizeof(Run) == 3 * sizeof(std::int32_t));
  const auto* fields = reinterpret_cast<const std::int32_t*>(runs);
  const int words = 3 * count;
  const auto lanes = [&](int from) {
    const int n = std::clamp(words - from, 0, 16);
    return static_cast<__mmask16>(n == 16 ? 0xffff : (1u << n) - 1);
  };
  const __m512i a = _mm512_maskz_loadu_epi32(lanes(0), fields);
  const __m512i b = _mm512_maskz_loadu_epi32(lanes(16), fields + 16);
  const __m512i c = _mm512_maskz_loadu_epi32(lanes(32), fields + 32);
  // Parents are fields 2, 5, .. 47: the first ten within a and b, the last
  // six within c (index 16 + j takes c's field j).
  const __m512i firstTen = _mm512_setr_epi32(2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0);
  const __m512i lastSix = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31);
  const __m512i parents =
      _mm512_permutex2var_epi32(_mm512_permutex2var_epi32(a, firstTen, b), lastSix, c);
  const auto valid = static_cast<__mmask16>(count == 16 ? 0xffff : (1u << count) - 1);
  return _mm512_mask_cmpeq_epi32_mask(valid, parents, _mm512_set1_epi32(mark));
}

// Calls visit(y, start, end) for each of the object's runs in scan order;
// RunsDescribe holds. The runs of the object's rows are consecutive and
// interleave with other objects' runs, so where the processor allows they
// are matched sixteen at a time instead of branching on each.
template <typename Visit>
void ForEachObjectRun(const BlobAnalysisStructure& blob, const nxr::GridRegion& region,
                      int object, Visit visit) {
  const nxr::GridRegion scan = blob.objects.bounds[static_cast<std::size_t>(object)];
  const Run* runs = blob.work.runs.data();
  const std::int32_t* rowRuns = blob.work.rowRuns.data();
  const auto rowStart = [&](int y) { return rowRuns[y - region.bottom]; };
  const std::int32_t mark = -(object + 1);  // a run's parent holds -(object + 1)
  if (nxr::CpuHasAvx512F()) {
    const std::int32_t last = rowStart(scan.top + 1);
    int y = scan.bottom;
    for (std::int32_t first = rowStart(scan.bottom); first < last; first += 16) {
      const int count = static_cast<int>(std::min<std::int32_t>(16, last - first));
      for (unsigned found = MatchingParents(runs + first, count, mark); found != 0;
           found &= found - 1) {
        const std::int32_t r = first + __builtin_ctz(found);
        while (r >= rowStart(y + 1)) ++y;
        visit(y, runs[r].start, runs[r].end);
      }
    }
    return;
  }
  for (int y = scan.bottom; y <= scan.top; ++y)
    for (std::int32_t r = rowStart(y); r < rowStart(y + 1); ++r)
      if (runs[r].parent == mark) visit(y, runs[r].start, runs[r].end);
}

template <typename Visit>
void ForEachObjectPixel(const BlobAnalysisStructure& blob, const ImageBuffer& image,
                        const nxr::GridRegion& region, int object, Visit visit) {
  const bool bounded = Bounded(blob, region, object);
  const nxr::GridRegion scan = bounded ? blob.objects.bounds[static_cast<std::size_t>(object)] : region;
  if (bounded && blob.work.runsLabelled) {
    ForEachObjectRun(blob, region, object, [&](int y, int start, int end) {
      for (int x = start; x <= end; ++x) visit(x, y);
    });
    return;
  }
  for (int y = scan.bottom; y <= scan.top; ++y) {
    const std::int32_t* row = blob.labels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = scan.left; x <= scan.right; ++x)
      if (row[x] == object) visit(x, y);
  }
}

// One row's runs of an object, walked left to right.
class RowCover {
 public:
  RowCover() = default;
  RowCover(const Run* first, const Run* last) : run_(first), last_(last) {}
  // The last column of the run holding column x, or -1 when none does; x
  // never decreases between calls.
  int Cover(int x) {
    while (run_ != last_ && run_->end < x) ++run_;
    return run_ != last_ && run_->start <= x ? run_->end : -1;
  }

 private:
  const Run* run_ = nullptr;
  const Run* last_ = nullptr;
};

// The object's runs gathered row by row from the labelling's runs
// (RunsDescribe holds), since a row holds many other objects' runs.
struct ObjectRuns {
  ObjectRuns(const BlobAnalysisStructure& blob, const nxr::GridRegion& region, int object)
      : scan(blob.objects.bounds[static_cast<std::size_t>(object)]) {
    rowStart.reserve(static_cast<std::size_t>(scan.Height()) + 1);
    int next = scan.bottom;
    ForEachObjectRun(blob, region, object, [&](int y, int start, int end) {
      for (; next <= y; ++next) rowStart.push_back(runs.size());
      runs.push_back(Run{start, end, 0});
    });
    for (; next <= scan.top + 1; ++next) rowStart.push_back(runs.size());
  }
  // Runs of row y; none outside the bounds.
  RowCover Row(int y) const {
    if (y < scan.bottom || y > scan.top) return RowCover();
    const std::size_t row = static_cast<std::size_t>(y - scan.bottom);
    return RowCover(runs.data() + rowStart[row], runs.data() + rowStart[row + 1]);
  }
  // Each row's first and last pixel, in scan order and distinct: they hold
  // every corner of the object's convex hull.
  std::vector<NXR_POINT_2Di> RowEnds() const {
    std::vector<NXR_POINT_2Di> ends;
    ends.reserve(2 * rowStart.size());
    for (std::size_t row = 0; row + 1 < rowStart.size(); ++row) {
      if (rowStart[row] == rowStart[row + 1]) continue;
      const int y = scan.bottom + static_cast<int>(row);
      const int first = runs[rowStart[row]].start, last = runs[rowStart[row + 1] - 1].end;
      ends.push_back(NXR_POINT_2Di{first, y});
      if (last != first) ends.push_back(NXR_POINT_2Di{last, y});
    }
    return ends;
  }

  nxr::GridRegion scan;
  std::vector<Run> runs;
  std::vector<std::size_t> rowStart;  // runs' first of each row of scan, then the end
};

// Calls visit(x, y) for the object's pixels with at most two of their four
// neighbours in the object, in scan order. A run's pixels have their side
// neighbours inside the run, except the two ends, so a pixel within a run
// qualifies only where neither the row below nor the row above holds the
// object; walking those rows' runs beside the run skips the covered
// stretches instead of reading every pixel's labels.
//
// passed(y) gives the stretch [first, last] of row y whose pixels the caller
// has no use for (none when first > last); they are not visited, and the
// walk steps over it.
template <typename Passed, typename Visit>
void ForEachThinPixel(const ObjectRuns& object, Passed passed, Visit visit) {
  for (int y = object.scan.bottom; y <= object.scan.top; ++y) {
    RowCover below = object.Row(y - 1), above = object.Row(y + 1);
    const std::size_t row = static_cast<std::size_t>(y - object.scan.bottom);
    const auto [skipFirst, skipLast] = passed(y);
    for (std::size_t r = object.rowStart[row]; r < object.rowStart[row + 1]; ++r) {
      const int start = object.runs[r].start, end = object.runs[r].end;
      for (int x = start; x <= end;) {
        if (x >= skipFirst && x <= skipLast) {
          x = skipLast + 1;
          continue;
        }
        const int up = above.Cover(x), down = below.Cover(x);
        const int neighbours = (x > start) + (x < end) + (up >= 0) + (down >= 0);
        if (neighbours <= 2) visit(x, y);
        // Up to the end of the covering runs, every pixel short of the
        // run's end has three neighbours or more.
        const int covered = std::max(up, down);
        x = covered < 0 ? x + 1 : std::max(x + 1, std::min(end, covered + 1));
      }
    }
  }
}

std::int64_t SquaredDistance(NXR_POINT_2Di p, NXR_POINT_2Di q) {
  const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
  return dx * dx + dy * dy;
}

// Corners of the convex hull of distinct points sorted by row then column
// (monotone chain); points on an edge are left out.
std::vector<NXR_POINT_2Di> HullCorners(const std::vector<NXR_POINT_2Di>& sorted) {
  if (sorted.size() < 3) return sorted;
  auto turn = [](NXR_POINT_2Di o, NXR_POINT_2Di a, NXR_POINT_2Di b) {
    return static_cast<std::int64_t>(a.x - o.x) * (b.y - o.y) -
           static_cast<std::int64_t>(a.y - o.y) * (b.x - o.x);
  };
  std::vector<NXR_POINT_2Di> hull(2 * sorted.size());
  std::size_t k = 0;
  for (const NXR_POINT_2Di& p : sorted) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  const std::size_t firstChain = k + 1;  // the second chain never pops into the first
  for (std::size_t i = sorted.size() - 1; i-- > 0;) {
    while (k >= firstChain && turn(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
    hull[k++] = sorted[i];
  }
  hull.resize(k - 1);
  return hull;
}

// The candidates that can end a longest chord: those with a hull corner at
// least `floor` away (see LongestChord).
class FarEnds {
 public:
  explicit FarEnds(std::vector<NXR_POINT_2Di> corners) : corners_(std::move(corners)) {
    std::int64_t longest = 0;
    for (std::size_t i = 0; i < corners_.size(); ++i)
      for (std::size_t j = i + 1; j < corners_.size(); ++j)
        longest = std::max(longest, SquaredDistance(corners_[i], corners_[j]));
    floor_ = longest - (longest >> 18) - 1;
    // Most candidates lie too near the middle to reach `floor` from any
    // corner: a candidate within `reach` of the corners' box centre is
    // within reach + radius of every corner, so it is passed over without
    // trying the corners when that sum falls short. Doubles, with a margin
    // far above their rounding, keep the test on the safe side.
    double radius = 0.0;
    if (!corners_.empty()) {
      const auto [left, right] = std::minmax_element(
          corners_.begin(), corners_.end(), [](NXR_POINT_2Di a, NXR_POINT_2Di b) { return a.x < b.x; });
      const auto [bottom, top] = std::minmax_element(
          corners_.begin(), corners_.end(), [](NXR_POINT_2Di a, NXR_POINT_2Di b) { return a.y < b.y; });
      cx_ = 0.5 * (static_cast<double>(left->x) + right->x);
      cy_ = 0.5 * (static_cast<double>(bottom->y) + top->y);
      for (const NXR_POINT_2Di& c : corners_)
        radius = std::max(radius, std::hypot(c.x - cx_, c.y - cy_));
    }
    const double reach = floor_ > 0 ? std::sqrt(static_cast<double>(floor_)) - radius - 1e-3 : 0.0;
    nearSquared_ = reach > 0.0 ? reach * reach : -1.0;
  }
  bool Keeps(NXR_POINT_2Di p) const {
    if (Near(p.x, p.y)) return false;
    return std::any_of(corners_.begin(), corners_.end(),
                       [&](NXR_POINT_2Di c) { return SquaredDistance(p, c) >= floor_; });
  }
  // The columns of row y that Keeps passes over at once, first to last
  // (first > last for none). The squares and their sum are exact in
  // doubles, so the near pixels of a row are one stretch about the centre;
  // the square root only finds its ends, which are then settled exactly.
  std::pair<int, int> NearColumns(int y) const {
    const double dy = y - cy_;
    const double room = nearSquared_ - dy * dy;
    if (!(room > 0.0)) return {1, 0};
    const double half = std::sqrt(room);
    int first = static_cast<int>(std::ceil(cx_ - half));
    int last = static_cast<int>(std::floor(cx_ + half));
    while (Near(first - 1, y)) --first;
    while (first <= last && !Near(first, y)) ++first;
    while (Near(last + 1, y)) ++last;
    while (last >= first && !Near(last, y)) --last;
    return {first, last};
  }

 private:
  bool Near(int x, int y) const {
    const double dx = x - cx_, dy = y - cy_;
    return dx * dx + dy * dy < nearSquared_;
  }

  std::vector<NXR_POINT_2Di> corners_;
  std::int64_t floor_ = 0;
  double cx_ = 0.0, cy_ = 0.0, nearSquared_ = -1.0;
};

}  // namespace

// Longest chord between the object's corner and thin-part pixels (those with
// at most two of their four neighbours in the object).
//
// The chord is the first pair, in candidate order, whose float length is the
// largest. Comparing all pairs is quadratic, so the candidates are first
// narrowed with exact integer squared distances. The farthest candidate from
// any pixel is a hull corner. Each float length is within two roundings of
// the exact one, so any pair reaching the largest float length has a squared
// length above longest * (1 - 2^-21), hence at least `floor`, and both its
// ends have a hull corner at least `floor` away. Only such candidates are
// kept, in candidate order, so the pairs reaching the largest float length
// meet in the same order as in the full search and the same one wins, ties
// included.
int LongestChord(const BlobAnalysisStructure& blob, const ImageBuffer& image, int object,
                 float* length, NXR_POINT_2Df* end1, NXR_POINT_2Df* end2) {
  const nxr::GridRegion region = EffectiveRoi(blob, image);
  const int width = image.width;
  // The first candidate stands for the chord when no pair is longer than 0.
  bool any = false;
  NXR_POINT_2Di first{0, 0};
  std::vector<NXR_POINT_2Di> ends;
  try {
    if (RunsDescribe(blob, region, object)) {
      // The hull's corners come from the rows' ends, so the candidates need
      // not be kept: each is tested as it is found.
      const ObjectRuns runs(blob, region, object);
      const FarEnds far(HullCorners(runs.RowEnds()));
      // Once the first candidate is known, the near middle of each row is
      // not walked at all.
      ForEachThinPixel(
          runs,
          [&](int y) {
            return any ? far.NearColumns(y) : std::pair<int, int>{1, 0};
          },
          [&](int x, int y) {
            const NXR_POINT_2Di p{x, y};
            if (!any) first = p, any = true;
            if (far.Keeps(p)) ends.push_back(p);
          });
    } else {
      // Neighbours outside the region count as outside the object.
      std::vector<NXR_POINT_2Di> candidates;
      ForEachObjectPixel(blob, image, region, object, [&](int x, int y) {
        const std::int32_t* row = blob.labels.data() + static_cast<std::size_t>(y) * width;
        const int neighbours = (y > region.bottom && row[x - width] == object) +
                               (x > region.left && row[x - 1] == object) +
                               (x < region.right && row[x + 1] == object) +
                               (y < region.top && row[x + width] == object);
        if (neighbours <= 2) candidates.push_back(NXR_POINT_2Di{x, y});
      });
      if (!candidates.empty()) first = candidates.front(), any = true;
      const FarEnds far(HullCorners(candidates));
      for (const NXR_POINT_2Di& p : candidates)
        if (far.Keeps(p)) ends.push_back(p);
    }
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  float best = 0.0f;
  NXR_POINT_2Di a = any ? first : NXR_POINT_2Di{0, 0};
  NXR_POINT_2Di b = a;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      const float dx = static_cast<float>(ends[j].x - ends[i].x);
      const float dy = static_cast<float>(ends[j].y - ends[i].y);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > best) {
        best = d;
        a = ends[i];
        b = ends[j];
      }
    }
  }
  *length = best;
  *end1 = NXR_POINT_2Df{static_cast<float>(a.x), static_cast<float>(a.y)};
  *end2 = NXR_POINT_2Df{static_cast<float>(b.x), static_cast<float>(b.y)};
  return NXR_OK;
}

}  // namespace nxr::blob

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlobObject;

int NXR_BlobAnalysisPostComputePrincipalAxisAngles(ImageBuffer* image, int object, float* major,
                                                   float* minor) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlobObject(image, object, &blob)) return status;
  if (major == nullptr || minor == nullptr) return NXR_INVALID_PARAMETER;
  *major = 0.0f;
  *minor = 0.0f;
  const NXR_POINT_2Df c = blob->objects.centroid[object];
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  float farthest = -1.0f;
  float phi = 0.0f;
  nxr::blob::ForEachObjectPixel(*blob, *image, region, object, [&](int x, int y) {
    const float dx = static_cast<float>(x) - c.x, dy = static_cast<float>(y) - c.y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
    if (dx * dx + dy * dy > farthest) {
      farthest = dx * dx + dy * dy;
      phi = std::atan2(dy, dx);
    }
  });
  if (std::fabs(sxy) < 1e-10) {
    *major = nxr::blob::kHalfPi;
    return NXR_OK;
  }
  const double m = (syy - sxx) / (2.0 * sxy);
  const double l = std::sqrt(syy * syy - 2.0 * sxx * syy + sxx * sxx + 4.0 * sxy * sxy) / (2.0 * sxy);
  float a = static_cast<float>(std::atan(m + l));
  float b = static_cast<float>(std::atan(m - l));
  // The axis points towards the object's farthest pixel.
  if (std::fabs(phi - a) > nxr::blob::kHalfPi) {
    a += nxr::blob::kPi;
    b += nxr::blob::kPi;
  }
  *major = NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&a);
  *minor = NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&b);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisComputeObject_MIC_MCC(ImageBuffer* image, int object) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindOutlinedBlobObject(image, object, &blob)) return status;
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  const NXR_POINT_2Df c = blob->objects.centroid[object];
  float smallest = 0.0f, largest = 0.0f;
  bool found = false;
  nxr::blob::ForEachObjectPixel(*blob, *image, region, object, [&](int x, int y) {
    if (blob->boundary[static_cast<std::size_t>(y) * image->width + x] != 1) return;
    const float dx = static_cast<float>(x) - c.x, dy = static_cast<float>(y) - c.y;
    const float d2 = dy * dy + dx * dx;
    smallest = found ? std::min(smallest, d2) : d2;
    largest = found ? std::max(largest, d2) : d2;
    found = true;
  });
  if (!found) return NXR_BLOB_NO_BOUNDARY_PIXEL;
  blob->objects.inscribedDiameter[object] = 2.0f * std::sqrt(smallest);
  blob->objects.circumscribedDiameter[object] = 2.0f * std::sqrt(largest);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

namespace {

float CircleDiameter(ImageBuffer* image, int object, int* status, bool inscribed) {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return 0.0f;
  const float d = inscribed ? blob->objects.inscribedDiameter[object]
                            : blob->objects.circumscribedDiameter[object];
  return d * nxr::blob::MeanLengthFactor(image);
}

}  // namespace

float NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(ImageBuffer* image, int object,
                                                              int* status) try {
  return CircleDiameter(image, object, status, true);
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectMaximumInscribedCircleRadius(ImageBuffer* image, int object,
                                                            int* status) try {
  return 0.5f * CircleDiameter(image, object, status, true);
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(ImageBuffer* image, int object,
                                                                  int* status) try {
  return CircleDiameter(image, object, status, false);
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleRadius(ImageBuffer* image, int object,
                                                                int* status) try {
  return 0.5f * CircleDiameter(image, object, status, false);
} NXR_CATCH_INTO(status)

float NXR_BlobAnalysisComputeObjectExtents(ImageBuffer* image, int object, NXR_POINT_2Df* end1,
                                           NXR_POINT_2Df* end2, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  int check = FindBlobObject(image, object, &blob);
  if (check == NXR_OK && (end1 == nullptr || end2 == nullptr)) check = NXR_INVALID_PARAMETER;
  float length = 0.0f;
  if (check == NXR_OK) check = nxr::blob::LongestChord(*blob, *image, object, &length, end1, end2);
  SetStatus(status, check);
  return check == NXR_OK ? length : 0.0f;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfLargestExtentsObject(ImageBuffer* image, NXR_POINT_2Df* end1,
                                                          NXR_POINT_2Df* end2, float* length,
                                                          int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  int check = nxr::blob::FindBlob(image, &blob);
  if (check == NXR_OK && (end1 == nullptr || end2 == nullptr || length == nullptr))
    check = NXR_INVALID_PARAMETER;
  SetStatus(status, check);
  if (check != NXR_OK) return 0;
  const std::vector<char> qualifies = nxr::blob::QualifyingObjects(*blob, image);
  int xObject = 0, yObject = 0;
  float xLargest = 0.0f, yLargest = 0.0f;
  bool any = false;
  for (int i = 0; i < blob->objectCount; ++i) {
    if (!qualifies[i]) continue;
    any = true;
    int getter = 0;
    const float x = NXR_BlobAnalysisGetObjectXAxisProjection(image, i, &getter);
    if (getter == NXR_OK) {
      const float y = NXR_BlobAnalysisGetObjectYAxisProjection(image, i, &getter);
      if (getter == NXR_OK) {
        if (x > xLargest) xLargest = x, xObject = i;
        if (y > yLargest) yLargest = y, yObject = i;
        continue;
      }
    }
    SetStatus(status, getter);
    return 0;
  }
  if (!any) {
    SetStatus(status, NXR_BLOB_NO_OBJECT);
    return 0;
  }
  const int chosen = xLargest > yLargest ? xObject : yObject;
  NXR_POINT_2Df a{}, b{};
  float chord = 0.0f;
  const int chordStatus = nxr::blob::LongestChord(*blob, *image, chosen, &chord, &a, &b);
  SetStatus(status, chordStatus);
  if (chordStatus == NXR_OK) {
    *end1 = a;
    *end2 = b;
    *length = chord;
  }
  return chosen;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
    ImageBuffer* image, int object, NXR_POINT_2Df p1, NXR_POINT_2Df p2, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return NXR_POINT_2Df{0.0f, 0.0f};
  // Pixels, line and distances all in grid coordinates, whatever the
  // image's coordinate flag.
  int lineStatus = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(p1, p2, &lineStatus);
  const float c = std::cos(line.angle), s = std::sin(line.angle);
  const float scale = nxr::blob::MeanLengthFactor(image);
  float farthest = 0.0f;
  NXR_POINT_2Df best{0.0f, 0.0f};
  bool found = false;
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  const auto distance = [&](int x, int y) {
    return std::fabs(static_cast<float>(x) * c + static_cast<float>(y) * s - line.distance) * scale;
  };
  // The first pixel in scan order at the largest distance wins.
  const auto consider = [&](int x, int y, float d) {
    if (d > farthest) {
      farthest = d;
      best = NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(y)};
      found = true;
    }
  };
  if (std::isfinite(scale) && scale > 0.0f && nxr::blob::RunsDescribe(*blob, region, object)) {
    // Along a run the signed distance never turns back (each rounded step
    // keeps the order of its inputs), so the run's farthest pixels are at its
    // ends: its start, or the end and any pixels just before it as far.
    // Which end wins follows the line's side of the run, which changes from
    // run to run, so the choice is made without a branch: the start when
    // it is as far (or both are not numbers, which go together), else the
    // end, walked back over pixels as far as it.
    nxr::blob::ForEachObjectRun(*blob, region, object, [&](int y, int start, int end) {
      const float first = distance(start, y), last = distance(end, y);
      const bool atStart = !(first < last);
      const bool tied = end - 1 > start && distance(end - 1, y) == last;
      int x = atStart ? start : end;
      if (tied && !atStart)
        while (x - 1 > start && distance(x - 1, y) == last) --x;
      consider(x, y, std::max(first, last));
    });
  } else {
    nxr::blob::ForEachObjectPixel(*blob, *image, region, object,
                                  [&](int x, int y) { consider(x, y, distance(x, y)); });
  }
  if (!found) {
    SetStatus(status, NXR_BLOB_NO_POINT_OFF_LINE);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  return best;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetHistogram(ImageBuffer* image, int* counts) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindBlob(image, &blob)) return status;
  if (counts == nullptr) return NXR_INVALID_PARAMETER;
  if (static_cast<unsigned>(blob->grayscaleVariable) > 7u) return NXR_INVALID_GRAYSCALE_VARIABLE;
  std::vector<float> plane;
  if (!nxr::TryAssign(plane, static_cast<std::size_t>(image->width) * image->height, 0.0f))
    return NXR_OUT_OF_MEMORY;
  std::fill(counts, counts + 256, 0);
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  if (region.Empty()) return NXR_OK;
  const ROI roi{region.left, region.top, region.right, region.bottom};
  if (const int status =
          nxr::ConvertRoiToGrayscalePlane(image, blob->grayscaleVariable, plane.data(), &roi))
    return status;
  for (int y = region.bottom; y <= region.top; ++y) {
    const float* row = plane.data() + static_cast<std::size_t>(y) * image->width;
    for (int x = region.left; x <= region.right; ++x) {
      // The conversion yields 0..255; the clamp keeps a rounding edge in range.
      const int bin = std::clamp(static_cast<int>(std::floor(row[x])), 0, 255);
      ++counts[bin];
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
