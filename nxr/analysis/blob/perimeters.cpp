// Separated perimeters: the boundary pixels of one object grouped into its
// closed curves (the outer outline and one per hole), each with its widest
// spread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/library.h"

namespace nxr::blob {
namespace {

// The largest squared distance from (x, y) to the points from .. end - 1,
// as the spread computes each (dy * dy + dx * dx in single precision); 0
// for none.
NXR_VECTOR_KERNEL(float, FarthestSquared, (const float* __restrict xs, const float* __restrict ys, float x, float y,
                  std::size_t from, std::size_t end),
                  (xs, ys, x, y, from, end)) {
  float far = 0.0f;
  for (std::size_t j = from; j < end; ++j) {
    const float dx = xs[j] - x, dy = ys[j] - y;
    const float d2 = dy * dy + dx * dx;
    far = d2 > far ? d2 : far;
  }
  return far;
}

// Groups the boundary pixels (indices in scan order) into 8-connected
// perimeters numbered in the order the scan meets them; each perimeter's
// pixels stay in scan order. The pixels come in increasing index order, so
// a neighbour's place in the list is found by a binary search.
std::vector<std::vector<std::int32_t>> GroupPerimeters(const std::vector<std::int32_t>& pixels,
                                                       int width,
                                                       const nxr::GridRegion& region) {
  const std::size_t n = pixels.size();
  std::vector<int> group(n, -1);
  std::vector<std::size_t> stack;
  int groups = 0;
  for (std::size_t seed = 0; seed < n; ++seed) {
    if (group[seed] >= 0) continue;
    const int j = groups++;
    group[seed] = j;
    stack.push_back(seed);
    while (!stack.empty()) {
      const std::size_t top = stack.back();
      stack.pop_back();
      const int x = pixels[top] % width, y = pixels[top] / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int kx = x + dx, ky = y + dy;
          if ((dx == 0 && dy == 0) || kx < 0 || kx >= width || !region.Contains(kx, ky)) continue;
          const std::int64_t index = static_cast<std::int64_t>(ky) * width + kx;
          const auto at = std::lower_bound(pixels.begin(), pixels.end(), index);
          if (at == pixels.end() || *at != index) continue;
          const auto k = static_cast<std::size_t>(at - pixels.begin());
          if (group[k] >= 0) continue;
          group[k] = j;
          stack.push_back(k);
        }
    }
  }
  std::vector<std::vector<std::int32_t>> perimeters(static_cast<std::size_t>(groups));
  for (std::size_t k = 0; k < n; ++k) perimeters[group[k]].push_back(pixels[k]);
  return perimeters;
}

// The corners of the convex hull of the points (xs, ys), whole numbers held
// as floats: no point of the list lies further from any place than the
// furthest corner.
std::vector<std::size_t> HullCorners(const std::vector<float>& xs, const std::vector<float>& ys) {
  std::vector<std::size_t> order(xs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return xs[a] != xs[b] ? xs[a] < xs[b] : ys[a] < ys[b];
  });
  // Twice the signed area of (o, a, b), exact in 64 bits.
  const auto turn = [&](std::size_t o, std::size_t a, std::size_t b) {
    const auto ox = static_cast<std::int64_t>(xs[o]), oy = static_cast<std::int64_t>(ys[o]);
    return (static_cast<std::int64_t>(xs[a]) - ox) * (static_cast<std::int64_t>(ys[b]) - oy) -
           (static_cast<std::int64_t>(ys[a]) - oy) * (static_cast<std::int64_t>(xs[b]) - ox);
  };
  std::vector<std::size_t> hull(2 * order.size() + 1);
  std::size_t m = 0;
  for (const std::size_t p : order) {  // lower chain
    while (m >= 2 && turn(hull[m - 2], hull[m - 1], p) <= 0) --m;
    hull[m++] = p;
  }
  const std::size_t lower = m + 1;
  for (std::size_t k = order.size(); k-- > 1;) {  // upper chain
    const std::size_t p = order[k - 1];
    while (m >= lower && turn(hull[m - 2], hull[m - 1], p) <= 0) --m;
    hull[m++] = p;
  }
  hull.resize(m);
  return hull;
}

// Largest distance between two pixels of the perimeter and its two ends:
// the first pair, in the order of the list, at the largest distance. The
// square root does not change the order, so each pixel's farthest squared
// distance is found first (a maximum the vector units take) and its pairs
// are walked only when it beats the best so far; a pixel whose furthest
// hull corner is no further than the best so far is passed over unread.
void MaximumSpread(const std::vector<std::int32_t>& pixels, int width, float* spread,
                   NXR_POINT_2Di* first, NXR_POINT_2Di* second) {
  const std::size_t n = pixels.size();
  std::vector<float> xs(n), ys(n);
  for (std::size_t i = 0; i < n; ++i)
    xs[i] = static_cast<float>(pixels[i] % width), ys[i] = static_cast<float>(pixels[i] / width);
  const std::vector<std::size_t> corners = HullCorners(xs, ys);
  std::vector<float> cornerX, cornerY;
  for (const std::size_t c : corners) cornerX.push_back(xs[c]), cornerY.push_back(ys[c]);
  float best = 0.0f;
  std::size_t a = 0, b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float bound = FarthestSquared(cornerX.data(), cornerY.data(), xs[i], ys[i], 0, corners.size());
    if (!(std::sqrt(bound) > best)) continue;
    const float d = std::sqrt(FarthestSquared(xs.data(), ys.data(), xs[i], ys[i], i + 1, n));
    if (!(d > best)) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      const float dx = xs[j] - xs[i], dy = ys[j] - ys[i];
      if (std::sqrt(dy * dy + dx * dx) == d) {
        best = d, a = i, b = j;
        break;
      }
    }
  }
  *spread = best;
  *first = NXR_POINT_2Di{pixels[a] % width, pixels[a] / width};
  *second = NXR_POINT_2Di{pixels[b] % width, pixels[b] / width};
}

int Separate(BlobAnalysisStructure& blob, const ImageBuffer& image, int object) {
  if (blob.separatedPerimetersFlag != 1) {
    try {
      blob.separatedPerimeters.assign(static_cast<std::size_t>(blob.objectCount), {});
    } catch (const std::exception&) {
      return NXR_OUT_OF_MEMORY;
    }
    blob.separatedPerimetersFlag = 1;
  }
  SeparatedPerimeters& record = blob.separatedPerimeters[object];
  record = SeparatedPerimeters{};
  const nxr::GridRegion region = EffectiveRoi(blob, image);
  if (region.Empty()) return NXR_BLOB_NOTHING_TO_SEPARATE;
  const int width = image.width;
  try {
    std::vector<std::int32_t> pixels;
    for (int y = region.bottom; y <= region.top; ++y) {
      for (int x = region.left; x <= region.right; ++x) {
        const std::size_t index = static_cast<std::size_t>(y) * width + x;
        if (blob.labels[index] == object && blob.boundary[index] == 1)
          pixels.push_back(static_cast<std::int32_t>(index));
      }
    }
    if (pixels.empty()) return NXR_BLOB_NOTHING_TO_SEPARATE;
    SeparatedPerimeters separated;
    separated.pixels = GroupPerimeters(pixels, width, region);
    separated.count = static_cast<int>(separated.pixels.size());
    separated.spreads.resize(separated.pixels.size());
    separated.spreadFirstEnds.resize(separated.pixels.size());
    separated.spreadSecondEnds.resize(separated.pixels.size());
    for (std::size_t j = 0; j < separated.pixels.size(); ++j)
      MaximumSpread(separated.pixels[j], width, &separated.spreads[j],
                    &separated.spreadFirstEnds[j], &separated.spreadSecondEnds[j]);
    record = std::move(separated);
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  return NXR_OK;
}

}  // namespace

// 1, 20, 50, 15 (object), 52 (no table), then 15 for a perimeter number
// outside 0..n-1.
int FindPerimeter(const ImageBuffer* image, int object, int perimeter,
                  BlobAnalysisStructure** blob) {
  if (const int status = FindBlobObject(image, object, blob)) return status;
  if ((*blob)->separatedPerimetersFlag != 1) return NXR_BLOB_NO_SEPARATED_PERIMETERS;
  if (perimeter < 0 || perimeter >= (*blob)->separatedPerimeters[object].count)
    return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

}  // namespace nxr::blob

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindPerimeter;

int NXR_BlobAnalysisSeparateObjectPerimeters(ImageBuffer* image, int object) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindOutlinedBlobObject(image, object, &blob)) return status;
  return nxr::blob::Separate(*blob, *image, object);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ImageBuffer* image, int object,
                                                          int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  int check = nxr::blob::FindBlobObject(image, object, &blob);
  if (check == NXR_OK && blob->separatedPerimetersFlag != 1)
    check = NXR_BLOB_NO_SEPARATED_PERIMETERS;
  SetStatus(status, check);
  return check == NXR_OK ? blob->separatedPerimeters[object].count : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(ImageBuffer* image, int object,
                                                         int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  // Perimeter 0 exists exactly when the object has any perimeter.
  const int check = FindPerimeter(image, object, 0, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return 0;
  const auto& lists = blob->separatedPerimeters[object].pixels;
  int longest = 0;
  for (std::size_t j = 1; j < lists.size(); ++j)
    if (lists[j].size() > lists[longest].size()) longest = static_cast<int>(j);
  return longest;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ImageBuffer* image, int object,
                                                                 int perimeter, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindPerimeter(image, object, perimeter, &blob);
  SetStatus(status, check);
  return check == NXR_OK
             ? static_cast<int>(blob->separatedPerimeters[object].pixels[perimeter].size())
             : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(ImageBuffer* image, int object,
                                                       int perimeter, NXR_POINT_2Df* points) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindPerimeter(image, object, perimeter, &blob)) return status;
  if (points == nullptr) return NXR_INVALID_PARAMETER;
  const int width = image->width;
  std::size_t k = 0;
  for (const std::int32_t index : blob->separatedPerimeters[object].pixels[perimeter])
    points[k++] = NXR_POINT_2Df{static_cast<float>(index % width),
                                static_cast<float>(index / width)};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(ImageBuffer* image, int object,
                                                            int perimeter, NXR_POINT_2Di* end1,
                                                            NXR_POINT_2Di* end2, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  int check = nxr::blob::FindBlobObject(image, object, &blob);
  // An object that was not separated has nothing to report either.
  if (check == NXR_OK && (blob->separatedPerimetersFlag != 1 ||
                          blob->separatedPerimeters[object].count == 0))
    check = NXR_BLOB_NO_SEPARATED_PERIMETERS;
  if (check == NXR_OK) check = FindPerimeter(image, object, perimeter, &blob);
  if (check == NXR_OK && (end1 == nullptr || end2 == nullptr)) check = NXR_INVALID_PARAMETER;
  SetStatus(status, check);
  if (check != NXR_OK) return 0.0f;
  const nxr::blob::SeparatedPerimeters& record = blob->separatedPerimeters[object];
  *end1 = record.spreadFirstEnds[perimeter];
  *end2 = record.spreadSecondEnds[perimeter];
  return record.spreads[perimeter] * nxr::blob::MeanLengthFactor(image);
} NXR_CATCH_INTO(status)
