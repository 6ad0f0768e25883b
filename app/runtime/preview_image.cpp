/*
 * Keeps a caller-owned image in step with the current one for analysis: a refresh reuses the
 * buffer when width and height match, otherwise replaces it, then makes sure it has a blob
 * structure.
 */
#include "runtime/preview_image.h"

#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/blob.h"
#include "nxr/image.h"
#include "platform/msgbox.h"

namespace app {
namespace {

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }

}  // namespace

bool ProgTbxStep_RefreshPreviewImage(ImageBuffer*& image, plat::Window* owner, bool compatible) {
  ImageBuffer* current = App_CurrentImage();
  int st = 0, st2 = 0;
  // The null test must come first, as a first call has no image to measure.
  if (image != nullptr && NXR_GetImageWidth(image, &st) == NXR_GetImageWidth(current, &st2) &&
      NXR_GetImageHeight(image, &st) == NXR_GetImageHeight(current, &st2)) {
    if (NXR_CopyImage(image, current) != 0) Box(owner, "Error copying image data.");
  } else {
    ImageBuffer* copy = compatible ? NXR_CreateCompatibleImageBuffer(current, &st) : NXR_DuplicateImageBuffer(current, &st);
    if (copy == nullptr || st != 0) {
      Box(owner, compatible ? "Error creating compatible image buffer." : "Error creating image buffer.");
      return false;
    }
    if (compatible && NXR_CopyImage(copy, current) != 0) Box(owner, "Error copying image.");
    // Released only once its replacement exists, so a failed creation leaves the caller's old
    // image intact.
    if (image != nullptr) NXR_DestroyImageBuffer(image);
    image = copy;
  }
  if (!NXR_BlobAnalysisIsStructurePresent(image, &st) && NXR_BlobAnalysisCreateStructure(image) != 0) {
    Box(owner, "Error creating blob analysis structure.");
    return false;
  }
  return true;
}

void ProgTbxStep_DestroyPreviewImage(ImageBuffer*& image, plat::Window* owner) {
  if (image != nullptr && NXR_DestroyImageBuffer(image) != 0) Box(owner, "Error destroying image buffer.");
  // Cleared even if the destroy failed, so a repeated call does nothing and a later refresh starts
  // anew.
  image = nullptr;
}

}  // namespace app
