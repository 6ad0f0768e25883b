// Object queries: counts, the mapping from qualifying to full-scale numbers,
// the extreme objects, the object under a pixel and the pixels of an object.
// Every query that selects an object returns its full-scale number; ties go
// to the lowest number.
#include <cmath>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlob;

namespace {

// The object with the extreme pixel count among the candidates, in order;
// -1 (54) without candidates.
template <typename Better>
int ExtremeByCount(ImageBuffer* image, bool qualifyingOnly, int* status, Better better) {
  // On success the result is a full-scale number whichever set was searched. Both failure exits
  // return -1, because 0 is a valid object number.
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return -1;
  // The count and objectAt below must describe the same set: k runs over qualifying numbers in one
  // case and over full-scale numbers in the other.
  const int count = qualifyingOnly ? blob->qualifyingCount : blob->objectCount;
  if (count == 0) {
    SetStatus(status, NXR_BLOB_NO_OBJECT);
    return -1;
  }
  const auto objectAt = [&](int k) { return qualifyingOnly ? blob->objects.qualifyingMap[k] : k; };
  const std::vector<float>& pixels = blob->objects.pixelCount;
  // Candidate 0 seeds the search, so the loop starts at 1. This relies on the return above for a
  // count of 0.
  int best = objectAt(0);
  for (int k = 1; k < count; ++k) {
    const int object = objectAt(k);
    // The strict comparison keeps the earlier candidate on a tie: with pixel counts 5, 9, 9 and
    // Larger, object 1 replaces 0 and object 2 does not replace 1.
    if (better(pixels[object], pixels[best])) best = object;
  }
  return best;
}

using ProjectionGetter = float (*)(ImageBuffer*, int, int*);

// The qualifying object with the extreme projection; 0 on every error.
template <typename Better>
int ExtremeByProjection(ImageBuffer* image, float* value, int* status, ProjectionGetter projection,
                        Better better) {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  // Object 0 can also be a real answer, so a caller has to read status to tell it from an error.
  // The value output is left untouched on each error return.
  if (check != NXR_OK) return 0;
  // The flags are indexed by full-scale number, so the loop below walks all objects in ascending
  // order and needs no qualifyingMap.
  const std::vector<char> qualifies = nxr::blob::QualifyingObjects(*blob, image);
  int best = -1;
  float bestValue = 0.0f;
  for (int i = 0; i < blob->objectCount; ++i) {
    if (!qualifies[i]) continue;
    // The getter reports into its own variable, so status changes only on a failure. The first
    // failing projection ends the whole search, even when a best object has already been found.
    int getterStatus = 0;
    const float v = projection(image, i, &getterStatus);
    if (getterStatus != NXR_OK) {
      SetStatus(status, getterStatus);
      return 0;
    }
    // The test on best lets the first qualifying object in whatever its value is. Without it,
    // Smaller would compare against the initial 0 and positive projections such as 12 and 7 would
    // never be chosen.
    if (best < 0 || better(v, bestValue)) {
      best = i;
      bestValue = v;
    }
  }
  if (best < 0) {
    SetStatus(status, NXR_BLOB_NO_OBJECT);
    return 0;
  }
  if (value) *value = bestValue;
  return best;
}

// Both comparisons must stay strict: they return false for equal values, and the searches above
// depend on that to keep the first object found.
bool Larger(float a, float b) { return a > b; }
bool Smaller(float a, float b) { return a < b; }

}  // namespace

int NXR_BlobAnalysisGetNumberOfObjects(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  // A result of 0 means either that no object qualifies or that the lookup failed; only status
  // separates the two.
  return check == NXR_OK ? blob->qualifyingCount : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetFullScaleNumberOfObjects(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? blob->objectCount : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
    ImageBuffer* image, int qualifying, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  int check = FindBlob(image, &blob);
  // This comes before the range check so that an empty map reports the missing objects, whatever
  // number was passed, and not an invalid parameter.
  if (check == NXR_OK && blob->qualifyingCount == 0) check = NXR_BLOB_NO_OBJECT;
  // The map holds Q valid entries only.
  if (check == NXR_OK && (qualifying < 0 || qualifying >= blob->qualifyingCount))
    check = NXR_INVALID_PARAMETER;
  SetStatus(status, check);
  return check == NXR_OK ? blob->objects.qualifyingMap[qualifying] : -1;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(ImageBuffer* image, int* status) try {
  return ExtremeByCount(image, false, status, Larger);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfSmallestFullScaleObject(ImageBuffer* image, int* status) try {
  return ExtremeByCount(image, false, status, Smaller);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfLargestObject(ImageBuffer* image, int* status) try {
  return ExtremeByCount(image, true, status, Larger);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfSmallestObject(ImageBuffer* image, int* status) try {
  return ExtremeByCount(image, true, status, Smaller);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfCentermostObject(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return -1;
  if (blob->qualifyingCount == 0) {
    SetStatus(status, NXR_BLOB_NO_OBJECT);
    return -1;
  }
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  // The region's bounds are inclusive, so the midpoint can fall between pixels: left 0 and right 9
  // give 4.5.
  const float cx = static_cast<float>(region.left + region.right) * 0.5f;
  const float cy = static_cast<float>(region.bottom + region.top) * 0.5f;
  int best = -1;
  float bestDistance = 0.0f;
  for (int q = 0; q < blob->qualifyingCount; ++q) {
    // Centroids are stored by full-scale number, so the qualifying number is translated before the
    // lookup, and the translated number is what gets returned.
    const int object = blob->objects.qualifyingMap[q];
    const NXR_POINT_2Df c = blob->objects.centroid[object];
    const float distance = std::sqrt((c.x - cx) * (c.x - cx) + (c.y - cy) * (c.y - cy));
    if (best < 0 || distance < bestDistance) {
      best = object;
      bestDistance = distance;
    }
  }
  return best;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfMaximumXAxisProjectionObject(ImageBuffer* image,
                                                                  float* value, int* status) try {
  return ExtremeByProjection(image, value, status, NXR_BlobAnalysisGetObjectXAxisProjection,
                             Larger);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfMaximumYAxisProjectionObject(ImageBuffer* image,
                                                                  float* value, int* status) try {
  return ExtremeByProjection(image, value, status, NXR_BlobAnalysisGetObjectYAxisProjection,
                             Larger);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfMinimumXAxisProjectionObject(ImageBuffer* image,
                                                                  float* value, int* status) try {
  return ExtremeByProjection(image, value, status, NXR_BlobAnalysisGetObjectXAxisProjection,
                             Smaller);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberOfMinimumYAxisProjectionObject(ImageBuffer* image,
                                                                  float* value, int* status) try {
  return ExtremeByProjection(image, value, status, NXR_BlobAnalysisGetObjectYAxisProjection,
                             Smaller);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetObjectNumberAtCoordinate(ImageBuffer* image, NXR_POINT_2Di pixel,
                                                int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return -1;
  const int row = nxr::GridRow(image, pixel.y);
  // The product is formed in 64 bits so that a large row cannot overflow int before the range
  // check sees it.
  const long long index = static_cast<long long>(row) * image->width + pixel.x;
  if (index < 0 || index >= static_cast<long long>(blob->labels.size())) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return -1;
  }
  // The label is returned as stored, so a pixel outside every object gives whatever value the
  // labels hold there, with status still reporting success.
  return blob->labels[static_cast<std::size_t>(index)];
} NXR_CATCH_INTO(status)

int* NXR_BlobAnalysisGetObjectLabelVectorExport(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  // This points into the blob's own label storage and is not a copy: the caller must not free it,
  // and it stops being valid once that vector is reallocated or destroyed.
  return check == NXR_OK ? blob->labels.data() : nullptr;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetListOfPixelsInObject(ImageBuffer* image, int object, NXR_POINT_2Df* points,
                                            int edgeRequest, int* edgeFlags) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = nxr::blob::FindBlobObject(image, object, &blob)) return status;
  // The flag array is needed only when edgeRequest is exactly 1; with other values it is never
  // touched and may be null.
  if (points == nullptr || (edgeRequest == 1 && edgeFlags == nullptr))
    return NXR_INVALID_PARAMETER;
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  const int width = image->width;
  const std::int32_t* labels = blob->labels.data();
  // One index serves both outputs, so points[k] and edgeFlags[k] describe the same pixel. No
  // capacity is passed in: the caller must provide room for every pixel of the object inside the
  // region.
  std::size_t k = 0;
  for (int y = region.bottom; y <= region.top; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      if (labels[static_cast<std::size_t>(y) * width + x] != object) continue;
      points[k] = NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(y)};
      if (edgeRequest == 1) {
        int edge = 0;
        // A pixel is an edge when one of its eight neighbours inside the region has another label;
        // the search stops at the first one. Neighbours outside the region are skipped, which also
        // keeps the label reads in bounds. A 3 by 3 object that fills its region therefore gets
        // nine zeros, while the same object with a margin around it gets eight ones and a zero at
        // the centre.
        for (int dy = -1; dy <= 1 && !edge; ++dy)
          for (int dx = -1; dx <= 1 && !edge; ++dx)
            if (region.Contains(x + dx, y + dy) &&
                labels[static_cast<std::size_t>(y + dy) * width + x + dx] != object)
              edge = 1;
        edgeFlags[k] = edge;
      }
      ++k;
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
