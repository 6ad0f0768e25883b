// The blob analysis structure hung on an image's blob slot, and the helpers
// its steps share.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "nxr/analysis/blob/find_objects.h"
#include "nxr/blob.h"
#include "nxr/core/allocation.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/row_bands.h"
#include "nxr/core/tool_structure.h"

namespace nxr::blob {

// Label values other than object numbers.
constexpr std::int32_t kBackground = -1;
constexpr std::int32_t kQueued = -2;
constexpr std::int32_t kNotExamined = -3;

struct SeparatedPerimeters {
  int count = 0;
  std::vector<std::vector<std::int32_t>> pixels;  // pixel indices, scan order
  std::vector<float> spreads;
  std::vector<NXR_POINT_2Di> spreadFirstEnds;
  std::vector<NXR_POINT_2Di> spreadSecondEnds;
};

struct SkeletonPoint {
  int row;
  int column;
};

struct SkeletonRecord {
  int computed = 0;  // 1 when the points are present
  std::vector<SkeletonPoint> points;
};

// What labelling measures per object, N entries each; released together.
struct ObjectResults {
  std::vector<float> pixelCount;
  std::vector<int> qualifyingMap;
  std::vector<NXR_POINT_2Df> centroid;
  std::vector<float> xExtent;
  std::vector<float> yExtent;
  std::vector<float> perimeter;
  std::vector<int> onRemovedBorder;
  std::vector<float> inscribedDiameter;
  std::vector<float> circumscribedDiameter;
  // The smallest rectangle holding the object's pixels in the measured
  // region (empty for an object with none there), so that a search over one
  // object's pixels need not scan the whole region.
  std::vector<nxr::GridRegion> bounds;
};

struct BlobAnalysisStructure {
  int objectCount = 0;
  float fullScaleMinArea = 0.0f, fullScaleMaxArea = 0.0f;
  float minArea = 0.0f, maxArea = 0.0f;
  int qualifyingCount = 0;
  float averageArea = 0.0f, medianArea = 0.0f;
  nxr::RoiRecord roi;
  float lowThreshold = 0.0f, highThreshold = 255.0f;
  int grayscaleVariable = 3;
  int limitBinSizeFlag = 0;
  BlobAnalysisAreaRange binSize{0.0f, 0.0f};
  BorderRemovalFlags borders{0, 0, 0, 0};
  std::vector<std::int32_t> labels;  // width x height, row 0 at the bottom
  ObjectResults objects;
  float areaPercentage = 0.0f;
  float totalArea = 0.0f;
  std::vector<std::int32_t> removedPixels;  // pixel indices, no repeats
  std::vector<std::int32_t> boundary;       // width x height, 1 on boundary pixels
  // Per row of the boundary plane, the columns first..last outside which
  // it holds no mark (none at all when first > last): whatever sets a
  // mark widens its row's span, so relabelling clears only the span
  // instead of the whole row. Without one span per row, rows are cleared
  // whole.
  struct MarkedSpan {
    std::int32_t first = INT32_MAX, last = -1;
  };
  std::vector<MarkedSpan> markedSpans;
  int separatedPerimetersFlag = 0;
  std::vector<SeparatedPerimeters> separatedPerimeters;
  int skeletonsFlag = 0;
  std::vector<SkeletonRecord> skeletons;
  int pixelListFlag = 0;
  std::vector<NXR_POINT_2Di> pixelList;
  int connectivity = 1;
  AdaptiveThresholdParams adaptive{0, 50.0f, 0, 0, 100.0f};
  // True while the per-object pixel counts are exactly the labels of
  // measuredRegion: set by measuring, cleared by anything that edits labels.
  bool measuredLabels = false;
  nxr::GridRegion measuredRegion;
  // Set by an analysis that left the perimeters and the boundary marks of
  // its region to be found when first read (Outlines::kWhenRead), with the
  // region and the perimeter aspect of that analysis. Meanwhile the
  // perimeters are 0, the region's rows of the boundary plane hold stale
  // marks (inside their rows' spans) and work.runs still describes the
  // labels as labelled; cleared when the object results are released.
  struct PendingOutlines {
    bool pending = false;
    nxr::GridRegion region;
    float aspect = 1.0f;
  };
  PendingOutlines outlines;

  // Work memory kept between runs so that a run allocates nothing once the
  // structure has seen one; never part of what is copied.
  // Copying a structure leaves the copy's work memory empty.
  // What measuring adds up for one object: exact in double while the
  // perimeter shares allow it, so that partial sums may be joined in any
  // order. One cache line each: runs visit their objects at random.
  struct alignas(64) ObjectSums {
    double pixels = 0.0, sumX = 0.0, sumY = 0.0, perimeter = 0.0;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  };
  struct BandSums {
    std::vector<std::int32_t> objects;  // sorted
    std::vector<std::int32_t> slots;    // open addressing: index into objects, or -1
    std::vector<ObjectSums> sums;       // one per object
  };
  struct Work {
    Work() = default;
    Work(const Work&) {}
    Work& operator=(const Work&) { return *this; }
    std::vector<float> plane;  // per row band, one row of grayscale values
    // Labelling: runs of in-band pixels and where each row's runs begin;
    // each row band first collects its own runs, then all are put together
    // in scan order, so both hold the runs found rather than the most an
    // image could have (a band's list is kept at least a row's most runs
    // longer than what it found).
    struct Run { std::int32_t start, end, parent; };
    std::vector<Run> runs;
    std::vector<std::vector<Run>> bandRuns;
    // True while runs and rowRuns are exactly the objects of the label plane
    // in the measured region: set by labelling, cleared by a relabel that
    // scans the plane instead.
    bool runsLabelled = false;
    std::vector<std::int32_t> rowRuns;
    std::vector<std::uint8_t> mask;       // per row band, one row of in-band marks
    std::vector<std::uint64_t> maskBits;  // the same marks, 64 to a word
    // Each run's share of its object's perimeter, found row-parallel; the
    // totals are exact sums, so they do not depend on the bands.
    std::vector<float> runPerimeter;
    // Per row band, four rows of perimeter terms (see OutlineRuns).
    std::vector<float> outlineTerms;
    // Per row band, the sums of the objects that began in earlier bands,
    // added to the objects' own once the bands have ended.
    std::vector<BandSums> bandSums;
    // Per object, its sums while it is measured.
    std::vector<ObjectSums> objectSums;
    // The object results last released, their memory used again by the
    // next measuring.
    ObjectResults releasedResults;
  };
  Work work;
};

extern const nxr::ToolFamilyAccess kBlobFamily;

// 1, 20 or 50; on 0 *blob is the image's structure.
inline int FindBlob(const ImageBuffer* image, BlobAnalysisStructure** blob) {
  return nxr::CheckStructure(image, kBlobFamily, blob);
}
// FindBlob, then 15 unless 0 <= object < N.
int FindBlobObject(const ImageBuffer* image, int object, BlobAnalysisStructure** blob);
// Finds the perimeters and boundary marks an analysis left to be found when
// read, from the labelling's runs, whatever the label plane holds by then;
// 5 when out of memory (they stay pending). Whatever reads perimeters or
// boundary marks, edits labels (a relabel may measure over the boundary
// plane) or copies the structure calls it first: directly or through
// FindOutlinedBlobObject (FindBlobObject, then this).
int CompleteOutlines(BlobAnalysisStructure& blob, const ImageBuffer& image);
int FindOutlinedBlobObject(const ImageBuffer* image, int object, BlobAnalysisStructure** blob);

inline nxr::GridRegion EffectiveRoi(const BlobAnalysisStructure& blob,
                                         const ImageBuffer& image) {
  return nxr::EffectiveRoi(blob.roi, image.width, image.height);
}

// Drops the per-object results, separated perimeters and skeletons (N := 0)
// and any pending outlines.
void ReleaseObjectResults(BlobAnalysisStructure& blob);
void ClearPixelList(BlobAnalysisStructure& blob);

// The steps of FindObjects on a found structure.
int ThresholdObjects(BlobAnalysisStructure& blob, ImageBuffer* image,
                     Outlines outlines = Outlines::kNow);
void RemoveObjectsOnBorders(BlobAnalysisStructure& blob, const ImageBuffer& image);
int ComputeObjectParameters(BlobAnalysisStructure& blob, ImageBuffer* image);

// Measures every labelled object inside the region (pixel counts, centroids,
// extents, perimeters, boundary plane); 5 when out of memory.
int MeasureLabelledObjects(BlobAnalysisStructure& blob, const ImageBuffer& image,
                           const nxr::GridRegion& region, float aspect);
// Makes every boundary mark of rows first .. last 0, touching only the
// columns that may hold one.
void ClearBoundaryRows(BlobAnalysisStructure& blob, const ImageBuffer& image, int first, int last);
// Writes the labels of the region's rows from the labelling's own runs
// (work.runs, their parents holding -(object + 1), and work.rowRuns), each
// row reset to background first when resetRows, clears the region's rows of
// the boundary plane and measures as MeasureLabelledObjects does, a row
// behind the labels so that the three rows a measure reads are in the
// cache, and visiting only object pixels; 5 when out of memory (the labels
// are written all the same).
// The row bands the runs were found in, and the first object that begins
// in each band (objects[count()] is the object count).
struct RunBands {
  const nxr::RowBands& rows;
  const std::int32_t* objects;
};
// With Outlines::kWhenRead the perimeters and the region's boundary rows
// are left pending (see PendingOutlines).
int LabelAndMeasureRuns(BlobAnalysisStructure& blob, const ImageBuffer& image,
                        const nxr::GridRegion& region, float aspect, bool resetRows,
                        const RunBands& bands, Outlines outlines);
// FindBlobObject, then 52 without a separated-perimeters table and 15 for a
// perimeter number outside 0..n-1 of the object.
int FindPerimeter(const ImageBuffer* image, int object, int perimeter,
                  BlobAnalysisStructure** blob);

// Relabels the ROI and recomputes every object result.
int RecomputeObjectProperties(BlobAnalysisStructure& blob, ImageBuffer* image);

// calY / calX, or 1 when calX is about 0.
float PerimeterAspect(ImageBuffer* image);

// Area of one pixel in current units; length factors along x and y.
float PixelArea(ImageBuffer* image);
float LengthFactorX(ImageBuffer* image);
float LengthFactorY(ImageBuffer* image);
float MeanLengthFactor(ImageBuffer* image);  // (calX + calY) / 2 x units

// Per object: 1 when some removed pixel carries its label now.
std::vector<char> RemovedObjects(const BlobAnalysisStructure& blob);
// Per object: 1 when it qualifies (bin size, removal, removed borders).
std::vector<char> QualifyingObjects(const BlobAnalysisStructure& blob, ImageBuffer* image);

}  // namespace nxr::blob
