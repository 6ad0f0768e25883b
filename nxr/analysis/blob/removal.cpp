// Objects that do not qualify: those touching a removed side of the ROI, and
// those removed by pixel. Removal by pixel outlives new labellings: an object
// is removed while any listed pixel carries its label.
#include <algorithm>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr::blob {
namespace {

// The label-image index of the caller's pixel; false outside the image,
// where an index would point past the label image.
bool PixelIndex(const ImageBuffer& image, NXR_POINT_2Di pixel, std::int32_t* index) {
  const int row = nxr::GridRow(&image, pixel.y);
  // The test uses the converted row, since that is what indexes the labels. On failure *index is
  // left untouched. With a width of 640, x 3 in row 2 gives 2 * 640 + 3 = 1283.
  if (pixel.x < 0 || pixel.x >= image.width || row < 0 || row >= image.height) return false;
  *index = row * image.width + pixel.x;
  return true;
}

}  // namespace

// Flags are only set here, none is cleared, so a corner pixel walked from two sides or a repeated
// call does no harm.
void RemoveObjectsOnBorders(BlobAnalysisStructure& blob, const ImageBuffer& image) {
  const nxr::GridRegion region = EffectiveRoi(blob, image);
  if (region.Empty()) return;
  const int width = image.width;
  auto mark = [&](int x, int y) {
    // Region coordinates count from the whole image's origin, so they index the labels directly.
    // Widening y first keeps the product from overflowing int.
    const std::int32_t label = blob.labels[static_cast<std::size_t>(y) * width + x];
    // A label outside 0..objectCount - 1 belongs to no object and would index past the flags.
    if (label >= 0 && label < blob.objectCount) blob.objects.onRemovedBorder[label] = 1;
  };
  // Both ends of each side are inclusive, and bottom is the lowest row number. The sides are those
  // of the region, which need not be the image's edges.
  if (blob.borders.left == 1)
    for (int y = region.bottom; y <= region.top; ++y) mark(region.left, y);
  if (blob.borders.right == 1)
    for (int y = region.bottom; y <= region.top; ++y) mark(region.right, y);
  if (blob.borders.top == 1)
    for (int x = region.left; x <= region.right; ++x) mark(x, region.top);
  if (blob.borders.bottom == 1)
    for (int x = region.left; x <= region.right; ++x) mark(x, region.bottom);
}

}  // namespace nxr::blob

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlob;

int NXR_BlobAnalysisRemoveObjectsOnBorders(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  nxr::blob::RemoveObjectsOnBorders(*blob, *image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisIsObjectOnRemovedBorder(ImageBuffer* image, int object, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = nxr::blob::FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  // A result of 0 also stands for a failed lookup; only the status tells the two apart.
  return check == NXR_OK ? blob->objects.onRemovedBorder[object] : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisRemoveObjectAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  std::int32_t index = 0;
  if (!nxr::blob::PixelIndex(*image, pixel, &index)) return NXR_INVALID_PARAMETER;
  auto& list = blob->removedPixels;
  // Listing a pixel twice succeeds without a second entry, so one erase is enough to undo it.
  if (std::find(list.begin(), list.end(), index) != list.end()) return NXR_OK;
  try {
    list.push_back(index);
  } catch (const std::exception&) {
    // A push_back that throws leaves the list as it was.
    return NXR_OUT_OF_MEMORY;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisUnRemoveObjectAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  std::int32_t index = 0;
  if (!nxr::blob::PixelIndex(*image, pixel, &index)) return NXR_INVALID_PARAMETER;
  auto& list = blob->removedPixels;
  const auto found = std::find(list.begin(), list.end(), index);
  // Only this pixel's entry goes: an object with two listed pixels stays removed until both are
  // taken off. A pixel that was not listed still gives NXR_OK.
  if (found != list.end()) list.erase(found);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisUnRemoveObjectAtAllPixels(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  // The border flags are separate and keep their values.
  blob->removedPixels.clear();
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisIsObjectRemoved(ImageBuffer* image, int object, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = nxr::blob::FindBlobObject(image, object, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return 0;
  // With 1283 listed and labels[1283] equal to 4, object 4 is reported as removed. Border flags
  // play no part in the answer.
  for (const std::int32_t index : blob->removedPixels)
    if (blob->labels[static_cast<std::size_t>(index)] == object) return 1;
  return 0;
} NXR_CATCH_INTO(status)
