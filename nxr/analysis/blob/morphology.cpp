// Morphology on the label image (dilation and erosion of all objects or of
// one, with square neighbourhoods), the merging of objects that touch after
// dilation, relabelling, hole filling and skeletons.
//
// The four morphology operations read the label image as it was when they
// started and write into a copy that then replaces it; they change nothing
// else, so callers relabel after a sequence of them.
#include <algorithm>
#include <numeric>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr::blob {
namespace {

using nxr::GridRegion;

// Row-major position of a pixel. The cast comes first so that the product is formed in size_t
// rather than int; with a width of 640, (3, 2) gives 2 * 640 + 3 = 1283. There is no range check,
// so callers must pass coordinates inside the image.
std::size_t Index(const ImageBuffer& image, int x, int y) {
  return static_cast<std::size_t>(y) * image.width + x;
}

// The square neighbourhood of radius n around (x, y), limited to the region.
struct Neighbourhood {
  // All four bounds are inclusive, and bottom is the smaller y. With region.left = 0, x = 1 and n
  // = 3 the square spans columns 0 to 4, provided region.right is at least 4.
  int left, right, bottom, top;
  Neighbourhood(const GridRegion& region, int x, int y, int n)
      : left(std::max(x - n, region.left)),
        right(std::min(x + n, region.right)),
        bottom(std::max(y - n, region.bottom)),
        top(std::min(y + n, region.top)) {}
};

enum class Operation { kDilate, kErode };

// object < 0: every object. Returns 5 when the copy cannot be made.
int Morph(BlobAnalysisStructure& blob, const ImageBuffer& image, Operation operation, int object,
          int n) {
  // A relabel after this may measure over the boundary plane, which must
  // hold this analysis's marks by then.
  if (const int status = CompleteOutlines(blob, image)) return status;
  // Writing into the labels while scanning them would let a freshly painted pixel be dilated again
  // when the scan reaches it, so one call would spread far beyond n.
  std::vector<std::int32_t> copy;
  try {
    copy = blob.labels;
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  const GridRegion region = EffectiveRoi(blob, image);
  const std::int32_t* labels = blob.labels.data();
  for (int y = region.bottom; y <= region.top; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      const std::int32_t label = labels[Index(image, x, y)];
      // With a chosen object every other label is skipped; with object < 0 only pixels without an
      // object are skipped.
      if (object >= 0 ? label != object : label < 0) continue;
      const Neighbourhood nb(region, x, y, n);
      if (operation == Operation::kDilate) {
        // Squares may paint over other objects, and where they overlap the pixel later in scan
        // order wins. In a one-row region with label 0 at x = 2 and label 1 at x = 3, n = 1 first
        // paints 1..3 with 0, then 2..4 with 1, so the original pixel of object 0 is lost. This is
        // how an object can vanish.
        for (int v = nb.bottom; v <= nb.top; ++v)
          std::fill(copy.begin() + static_cast<std::ptrdiff_t>(Index(image, nb.left, v)),
                    copy.begin() + static_cast<std::ptrdiff_t>(Index(image, nb.right, v)) + 1,
                    label);
        continue;
      }
      // Erosion of all objects: only background eats into an object; of one
      // object: anything that is not the object does.
      bool erode = false;
      // The square is clipped to the region, so the region's edge does not erode an object that
      // touches it. A 3 x 3 object amid background, away from that edge, keeps only its centre
      // pixel for n = 1.
      for (int v = nb.bottom; v <= nb.top && !erode; ++v) {
        const std::int32_t* row = labels + Index(image, 0, v);
        for (int u = nb.left; u <= nb.right && !erode; ++u)
          erode = object >= 0 ? row[u] != object : row[u] == kBackground;
      }
      if (erode) copy[Index(image, x, y)] = kBackground;
    }
  }
  blob.labels.swap(copy);
  // The label image has been rewritten without measuring the objects again; FillHoles clears the
  // flag for the same reason.
  blob.measuredLabels = false;
  return NXR_OK;
}

// Follows the links to the representative of i and shortens the path on the way by pointing
// visited entries at their grandparent. With parent = {0, 0, 1, 2}, a search from 3 sets parent[3]
// to 1, moves to 1 and ends at 0. MergeTouchingObjects links higher roots to lower ones, so no
// cycle arises and the root is the lowest number of its group.
std::int32_t FindRoot(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// After dilation: labels of objects that vanished under others' dilation are
// closed up, and with 8-connectivity objects that now touch become one,
// keeping the lower number.
int MergeTouchingObjects(BlobAnalysisStructure& blob, ImageBuffer* image) {
  const int n = blob.objectCount;
  if (n < 2) return NXR_OK;
  const GridRegion region = EffectiveRoi(blob, *image);
  std::vector<std::int32_t> parent(static_cast<std::size_t>(n));
  std::vector<char> present(static_cast<std::size_t>(n), 0);
  std::iota(parent.begin(), parent.end(), 0);
  for (int y = region.bottom; y <= region.top; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      const std::int32_t label = blob.labels[Index(*image, x, y)];
      // Labels index present, parent and number, all of size n, so a label beyond that range has
      // to stop the work here.
      if (label >= n) return NXR_BLOB_INCONSISTENT_LABELS;
      if (label >= 0) present[label] = 1;
    }
  }
  const int distinct = static_cast<int>(std::count(present.begin(), present.end(), 1));
  if (distinct < 1) return NXR_BLOB_INCONSISTENT_LABELS;
  bool merged = false;
  if (blob.connectivity == 1) {
    // This pass only records which numbers belong together in parent; the labels stay as they are
    // until the renumbering below. The square of radius 1 brings in the diagonal neighbours.
    for (int y = region.bottom; y <= region.top; ++y) {
      for (int x = region.left; x <= region.right; ++x) {
        const std::int32_t k = blob.labels[Index(*image, x, y)];
        if (k < 0) continue;
        const Neighbourhood nb(region, x, y, 1);
        for (int v = nb.bottom; v <= nb.top; ++v) {
          for (int u = nb.left; u <= nb.right; ++u) {
            const std::int32_t m = blob.labels[Index(*image, u, v)];
            if (m < 0 || m == k) continue;
            const std::int32_t a = FindRoot(parent, k), b = FindRoot(parent, m);
            if (a == b) continue;
            // Linking the higher root under the lower one makes the lowest number survive: joining
            // 4 and 2 sets parent[4] = 2.
            parent[std::max(a, b)] = std::min(a, b);
            merged = true;
          }
        }
      }
    }
  }
  // Nothing touched and no number is missing, so labels and object count are already right and no
  // measuring takes place.
  if (!merged && distinct == n) return NXR_OK;
  // Each surviving number becomes its rank among the survivors, so that the
  // numbers stay 0..N-1 without gaps.
  std::vector<std::int32_t> number(static_cast<std::size_t>(n), -1);
  std::int32_t count = 0;
  // Only labels found in the region were ever joined, so the root of a present label is itself
  // present and receives a number. With n = 5, object 1 vanished and 4 joined to 2, number becomes
  // {0, -1, 1, 2, -1} and count 3; pixels labelled 4 go through root 2 to the new number 1.
  for (int i = 0; i < n; ++i)
    if (present[i] && FindRoot(parent, i) == i) number[i] = count++;
  for (int y = region.bottom; y <= region.top; ++y) {
    std::int32_t* row = blob.labels.data() + Index(*image, 0, y);
    for (int x = region.left; x <= region.right; ++x)
      if (row[x] >= 0) row[x] = number[FindRoot(parent, row[x])];
  }
  ReleaseObjectResults(blob);
  blob.objectCount = count;
  return MeasureLabelledObjects(blob, *image, region, PerimeterAspect(image));
}

// Each 8-connected group of equal labels in the region becomes an object,
// numbered in scan order. Pixels of another label next to a group stay with
// their own group.
int RelabelSameLabelComponents(BlobAnalysisStructure& blob, const ImageBuffer& image,
                               const GridRegion& region) {
  // work holds both the progress marks and the new numbers, while blob.labels keeps the old labels
  // for comparison until the final swap.
  std::vector<std::int32_t> work, stack;
  try {
    work = blob.labels;
    // A pixel is pushed at most once, so the stack never outgrows the region and the pushes below
    // need no further allocation.
    stack.reserve(static_cast<std::size_t>(region.Width()) * region.Height());
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  // Only the region is marked for examination; pixels outside it keep the label they had.
  for (int y = region.bottom; y <= region.top; ++y)
    std::fill(work.begin() + static_cast<std::ptrdiff_t>(Index(image, region.left, y)),
              work.begin() + static_cast<std::ptrdiff_t>(Index(image, region.right, y)) + 1,
              kNotExamined);
  std::int32_t count = 0;
  for (int y = region.bottom; y <= region.top; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      const std::size_t seed = Index(image, x, y);
      if (work[seed] != kNotExamined) continue;
      const std::int32_t s = blob.labels[seed];
      if (s < 0) {
        work[seed] = kBackground;
        continue;
      }
      // Marking at the time of the push, not of the pop, keeps a pixel with several neighbours in
      // the group from being pushed more than once.
      work[seed] = kQueued;
      stack.push_back(static_cast<std::int32_t>(seed));
      while (!stack.empty()) {
        const std::int32_t p = stack.back();
        stack.pop_back();
        work[p] = count;
        // Inverse of Index: with a width of 640, p = 1283 gives x = 3 and y = 2.
        const int px = p % image.width, py = p / image.width;
        const Neighbourhood nb(region, px, py, 1);
        for (int v = nb.bottom; v <= nb.top; ++v) {
          for (int u = nb.left; u <= nb.right; ++u) {
            const std::size_t q = Index(image, u, v);
            // The comparison uses the old label, so an object that erosion cut in two gets two
            // numbers, while two touching objects with different labels remain separate.
            if (work[q] != kNotExamined || blob.labels[q] != s) continue;
            work[q] = kQueued;
            stack.push_back(static_cast<std::int32_t>(q));
          }
        }
      }
      ++count;
    }
  }
  // The object count now fits the new labels, but nothing has been measured yet;
  // RecomputeObjectProperties does that next.
  blob.labels.swap(work);
  blob.objectCount = count;
  return NXR_OK;
}

// Fills the regions of the ROI that the object encloses. Without a pixel
// list a region escapes by reaching the ROI's outermost ring; with one, only
// listed pixels take part and a region escapes by reaching a stop point.
int FillHoles(BlobAnalysisStructure& blob, const ImageBuffer& image, int object, int pointCount,
              const NXR_POINT_2Df* points) {
  // A relabel after this may measure over the boundary plane, which must
  // hold this analysis's marks by then.
  if (const int status = CompleteOutlines(blob, image)) return status;
  // kClosed serves both for pixels the fill may not enter and for pixels already handled, so each
  // open pixel is visited once.
  enum : char { kOpen = 0, kQueuedMark = 1, kClosed = 2 };
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  const bool pixelList = blob.pixelListFlag == 1;
  std::vector<char> mark, stop;
  std::vector<std::int32_t> stack, region;
  try {
    mark.assign(pixels, pixelList ? kClosed : kOpen);
    if (pixelList) {
      stop.assign(pixels, 0);
      // With a pixel list everything starts closed and only listed pixels inside the image are
      // opened.
      for (const NXR_POINT_2Di& p : blob.pixelList)
        if (p.x >= 0 && p.x < image.width && p.y >= 0 && p.y < image.height)
          mark[Index(image, p.x, p.y)] = kOpen;
      // Stop points count only together with a pixel list. If none are given, no region can
      // escape, and every open region within the ROI is filled. Coordinates are truncated to whole
      // pixels, so 12.9 becomes 12.
      for (int k = 0; k < pointCount && points != nullptr; ++k) {
        const int x = static_cast<int>(points[k].x), y = static_cast<int>(points[k].y);
        if (x >= 0 && x < image.width && y >= 0 && y < image.height) stop[Index(image, x, y)] = 1;
      }
    }
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  const GridRegion roi = EffectiveRoi(blob, image);
  // The object's own pixels are the walls, even where the pixel list names them. Pixels of other
  // objects are not walls and can belong to a region that gets filled.
  for (int y = roi.bottom; y <= roi.top; ++y)
    for (int x = roi.left; x <= roi.right; ++x)
      if (blob.labels[Index(image, x, y)] == object) mark[Index(image, x, y)] = kClosed;
  try {
    for (int y = roi.bottom; y <= roi.top; ++y) {
      for (int x = roi.left; x <= roi.right; ++x) {
        if (mark[Index(image, x, y)] != kOpen) continue;
        bool escaped = false;
        region.clear();
        stack.push_back(static_cast<std::int32_t>(Index(image, x, y)));
        mark[Index(image, x, y)] = kQueuedMark;
        while (!stack.empty()) {
          const std::int32_t p = stack.back();
          stack.pop_back();
          mark[p] = kClosed;
          region.push_back(p);
          const int px = p % image.width, py = p / image.width;
          // An escaped region is still walked to its end. Stopping early would leave some of its
          // pixels open, and a later start from one of them could miss the exit and fill that
          // remainder.
          if (pixelList ? stop[p] == 1
                        : (py <= roi.bottom || py >= roi.top || px <= roi.left || px >= roi.right))
            escaped = true;
          const auto push = [&](int u, int v) {
            const std::size_t q = Index(image, u, v);
            if (mark[q] != kOpen) return;
            mark[q] = kQueuedMark;
            stack.push_back(static_cast<std::int32_t>(q));
          };
          // The walk uses only the four direct neighbours, so it cannot slip between diagonally
          // adjacent object pixels: four pixels left, right, above and below a point already
          // enclose it.
          if (px - 1 >= roi.left) push(px - 1, py);
          if (px + 1 <= roi.right) push(px + 1, py);
          if (py - 1 >= roi.bottom) push(px, py - 1);
          if (py + 1 <= roi.top) push(px, py + 1);
        }
        if (!escaped) {
          // Labels are changed in place, region by region. If memory runs out later, the regions
          // filled so far stay filled.
          for (const std::int32_t p : region) blob.labels[p] = object;
          blob.measuredLabels = false;
        }
      }
    }
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  return NXR_OK;
}

// Zhang-Suen thinning of a mask (1 inside) of w x h; leaves the skeleton.
void Thin(std::vector<char>& mask, int w, int h) {
  // Positions outside the mask read as 0, so pixels on its edge are treated as if background lay
  // beyond.
  auto at = [&](int x, int y) -> int {
    return x >= 0 && x < w && y >= 0 && y < h ? mask[static_cast<std::size_t>(y) * w + x] : 0;
  };
  std::vector<std::size_t> removal;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      // Removals are collected first and applied after the scan, so all decisions of a pass see
      // the same mask and do not depend on scan order.
      removal.clear();
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (!at(x, y)) continue;
          // Neighbours clockwise from the one above.
          const int p[8] = {at(x, y + 1), at(x + 1, y + 1), at(x + 1, y), at(x + 1, y - 1),
                            at(x, y - 1), at(x - 1, y - 1), at(x - 1, y), at(x - 1, y + 1)};
          int neighbours = 0, transitions = 0;
          for (int k = 0; k < 8; ++k) {
            neighbours += p[k];
            // Counts the steps from 0 to 1 around the ring; the modulo closes it from the last
            // neighbour back to the first.
            transitions += p[k] == 0 && p[(k + 1) % 8] == 1;
          }
          // Fewer than two neighbours means a line end or a lone pixel, more than six means the
          // interior; both stay. Exactly one transition means the neighbours form a single run, so
          // taking the pixel out does not cut a connection between them.
          if (neighbours < 2 || neighbours > 6 || transitions != 1) continue;
          // The first pass removes a pixel if its right or lower neighbour is empty, or both the
          // upper and left ones are. The second pass mirrors this. Peeling opposite sides in
          // separate passes keeps a line two pixels thick from losing both sides at once.
          const bool remove = pass == 0 ? (p[0] * p[2] * p[4] == 0 && p[2] * p[4] * p[6] == 0)
                                        : (p[0] * p[2] * p[6] == 0 && p[0] * p[4] * p[6] == 0);
          if (remove) removal.push_back(static_cast<std::size_t>(y) * w + x);
        }
      }
      for (const std::size_t i : removal) mask[i] = 0;
      // Pixels only ever change from 1 to 0, so the loop must end; it does so after a round in
      // which neither pass removes anything.
      changed = changed || !removal.empty();
    }
  }
}

int ComputeSkeleton(BlobAnalysisStructure& blob, const ImageBuffer& image, int object) {
  try {
    // The first request creates an empty record for each object; later requests replace only the
    // record of their own object.
    if (blob.skeletonsFlag != 1) {
      blob.skeletons.assign(static_cast<std::size_t>(blob.objectCount), {});
      blob.skeletonsFlag = 1;
    }
    SkeletonRecord& record = blob.skeletons[object];
    record = SkeletonRecord{};
    const GridRegion roi = EffectiveRoi(blob, image);
    const int w = roi.Width(), h = roi.Height();
    // The mask covers just the ROI, with its origin at the ROI's left and bottom, so the object is
    // thinned as if nothing lay outside.
    std::vector<char> mask(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        mask[static_cast<std::size_t>(y) * w + x] =
            blob.labels[Index(image, roi.left + x, roi.bottom + y)] == object;
    Thin(mask, w, h);
    // Points go back to image coordinates, with y before x: mask position (2, 3) in an ROI
    // starting at left 10, bottom 20 is stored as {23, 12}.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (mask[static_cast<std::size_t>(y) * w + x])
          record.points.push_back(SkeletonPoint{roi.bottom + y, roi.left + x});
    record.computed = record.points.empty() ? 0 : 1;
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  return NXR_OK;
}

}  // namespace

// Rebuilds the objects from the current label image. The order matters: the relabelling sets the
// numbers and the count that measuring works from, and the parameters are computed only after
// border objects have been removed. A failing relabel or measurement ends the sequence with the
// old results already released.
int RecomputeObjectProperties(BlobAnalysisStructure& blob, ImageBuffer* image) {
  ReleaseObjectResults(blob);
  std::fill(blob.boundary.begin(), blob.boundary.end(), 0);
  const float aspect = PerimeterAspect(image);
  const GridRegion region = EffectiveRoi(blob, *image);
  if (const int status = RelabelSameLabelComponents(blob, *image, region)) return status;
  if (const int status = MeasureLabelledObjects(blob, *image, region, aspect)) return status;
  RemoveObjectsOnBorders(blob, *image);
  return ComputeObjectParameters(blob, image);
}

}  // namespace nxr::blob

using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlob;
using nxr::blob::FindBlobObject;
using nxr::blob::Operation;

int NXR_BlobAnalysisDilateAllObjects(ImageBuffer* image, int n) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (n <= 0) return NXR_INVALID_PARAMETER;
  // The -1 selects every object. Merging follows only here, since dilating all objects can make
  // them meet or vanish; if it fails, the labels are already dilated.
  if (const int status = nxr::blob::Morph(*blob, *image, Operation::kDilate, -1, n)) return status;
  return nxr::blob::MergeTouchingObjects(*blob, image);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDilateObject(ImageBuffer* image, int object, int n) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlobObject(image, object, &blob)) return status;
  if (n <= 0) return NXR_INVALID_PARAMETER;
  // Neither merges nor measures: neighbours may have lost pixels to this object, and the object
  // count stays as it was.
  return nxr::blob::Morph(*blob, *image, Operation::kDilate, object, n);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisErodeAllObjects(ImageBuffer* image, int n) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (n <= 0) return NXR_INVALID_PARAMETER;
  // An object that falls apart keeps one number for all its pieces until the properties are
  // recomputed.
  return nxr::blob::Morph(*blob, *image, Operation::kErode, -1, n);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisErodeObject(ImageBuffer* image, int object, int n) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlobObject(image, object, &blob)) return status;
  if (n <= 0) return NXR_INVALID_PARAMETER;
  return nxr::blob::Morph(*blob, *image, Operation::kErode, object, n);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisRecomputeObjectProperties(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  return nxr::blob::RecomputeObjectProperties(*blob, image);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisFloodFillObject(ImageBuffer* image, int object, int recompute, int pointCount,
                                    const NXR_POINT_2Df* points) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlobObject(image, object, &blob)) return status;
  if (blob->separatedPerimetersFlag != 1) return NXR_BLOB_NO_SEPARATED_PERIMETERS;
  if (const int status = nxr::blob::FillHoles(*blob, *image, object, pointCount, points))
    return status;
  // With any value other than 1 the labels are filled but the objects are not measured again, so a
  // caller can fill several objects and recompute once at the end.
  return recompute == 1 ? nxr::blob::RecomputeObjectProperties(*blob, image) : NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisComputeObjectSkeleton(ImageBuffer* image, int object) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlobObject(image, object, &blob)) return status;
  // The skeleton comes from the labels as they are now, including changes made by morphology or
  // filling that have not been recomputed.
  return nxr::blob::ComputeSkeleton(*blob, *image, object);
} NXR_CATCH_AS_STATUS
