// The focus stack: the handle, its component images and heights, the
// algorithm setting, and the surface map's drawing and look-up.
#include "nxr/analysis/focus/focus_stack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"

namespace nxr::focus {

// Manages a stack of equally sized images, each stored as a private copy with its height, together
// with a surface map of one height per pixel. A handle is created for a fixed size and filled with
// components; the fusion then reads them and writes the map, which the drawing and look-up
// functions read. The component and height lists run in parallel, so calls that change one change
// the other at the same index. Exported functions that take a handle run the check below before
// touching it.
int CheckHandle(const PerfectFocusHandle* handle) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  if (handle == nullptr) return NXR_FOCUS_NO_HANDLE;
  return NXR_OK;
}

namespace {

// Validates and allocates everything before the handle's lists change, so a refused image leaves
// the stack as it was.
int LoadComponent(PerfectFocusHandle& h, const ImageBuffer* image, float z) {
  if (h.Count() >= PerfectFocusHandle::kMostComponents) return NXR_FOCUS_STACK_FULL;
  if (image == nullptr) return NXR_NULL_IMAGE;
  if (image->width != h.width || image->height != h.height) return NXR_SIZE_MISMATCH;
  // Three bytes per pixel and no padding: a width of 5 takes 15 bytes per row.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(h.width);
  std::vector<std::uint8_t> block;
  try {
    block.resize(rowBytes * static_cast<std::size_t>(h.height));
    // Reserving room in both lists first means the two push_backs below cannot fail for lack of
    // memory, which could otherwise leave a component without its height.
    h.components.reserve(h.components.size() + 1);
    h.z.reserve(h.z.size() + 1);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  // Copies row by row because the image's rows may be padded while the block's are not.
  for (int row = 0; row < h.height; ++row)
    std::memcpy(block.data() + row * rowBytes, MemoryRow(image, row), rowBytes);
  h.components.push_back(std::move(block));
  h.z.push_back(z);
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::focus

using nxr::SetStatus;
using nxr::focus::CheckHandle;

PerfectFocusHandle* NXR_PerfectFocusCreateStructure(int width, int height, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  if (width < 1 || height < 1) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  // Every component is a copy of an image of this size.
  if (!nxr::ImageWithinLimit(width, height)) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  // All or nothing: a handle missing its tables would fail later calls.
  PerfectFocusHandle* handle = nullptr;
  try {
    handle = new PerfectFocusHandle();
    handle->width = width;
    handle->height = height;
    // The zeroed map lets drawing and look-up work before the first fusion: they give black and
    // height 0.
    handle->surfaceMap.assign(handle->Pixels(), 0.0f);
  } catch (const std::bad_alloc&) {
    delete handle;
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  SetStatus(status, NXR_OK);
  return handle;
} NXR_CATCH_INTO(status)

int NXR_PerfectFocusDestroyStructure(PerfectFocusHandle* handle) try {
  if (const int status = CheckHandle(handle)) return status;
  // Frees the component copies and the map too. Images handed out by
  // NXR_PerfectFocusGetComponentImage are separate buffers and stay valid.
  delete handle;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PerfectFocusLoadComponentImage(PerfectFocusHandle* handle, ImageBuffer* image, float z,
                                       int* status) try {
  int check = CheckHandle(handle);
  if (check == NXR_OK) check = nxr::focus::LoadComponent(*handle, image, z);
  SetStatus(status, check);
  return -1;
} NXR_CATCH_INTO(status)

int NXR_PerfectFocusUnLoadComponentImage(PerfectFocusHandle* handle, int index) try {
  if (const int status = CheckHandle(handle)) return status;
  if (index < 0 || index >= handle->Count()) return NXR_INVALID_PARAMETER;
  // Later components move down by one: after removing index 1, the former index 2 answers to 1.
  // The surface map is left alone.
  handle->components.erase(handle->components.begin() + index);
  handle->z.erase(handle->z.begin() + index);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PerfectFocusUnLoadAllComponentImages(PerfectFocusHandle* handle) try {
  if (const int status = CheckHandle(handle)) return status;
  // Size, algorithm and surface map survive, so the handle can be filled again at once.
  handle->components.clear();
  handle->z.clear();
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PerfectFocusGetNumberOfComponentImages(PerfectFocusHandle* handle, int* status) try {
  const int check = CheckHandle(handle);
  SetStatus(status, check);
  // An empty stack also gives 0, so the status is needed to tell it from an error.
  return check == NXR_OK ? handle->Count() : 0;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_PerfectFocusGetComponentImage(PerfectFocusHandle* handle, int index, float* z,
                                               int* status) try {
  // Builds a new image that the caller owns and must destroy. On failure it returns null and
  // leaves *z unwritten.
  int check = CheckHandle(handle);
  if (check == NXR_OK && (index < 0 || index >= handle->Count())) check = NXR_INVALID_PARAMETER;
  if (check != NXR_OK) {
    SetStatus(status, check);
    return nullptr;
  }
  ImageBuffer* image = NXR_CreateImageBuffer(handle->width, handle->height, &check);
  if (image == nullptr || check != NXR_OK) {
    if (image) NXR_DestroyImageBuffer(image);
    // A null image that came with an OK status is reported as out of memory, so null is never
    // paired with success.
    SetStatus(status, check != NXR_OK ? check : NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(handle->width);
  const std::uint8_t* block = handle->components[index].data();
  // The reverse of the copy in LoadComponent, putting the packed rows back into the buffer's own
  // row layout.
  for (int row = 0; row < handle->height; ++row)
    std::memcpy(nxr::MemoryRow(image, row), block + row * rowBytes, rowBytes);
  if (z) *z = handle->z[index];
  SetStatus(status, NXR_OK);
  return image;
} NXR_CATCH_INTO(status)

int NXR_PerfectFocusSetAlgorithm(PerfectFocusHandle* handle, int algorithm) try {
  if (const int status = CheckHandle(handle)) return status;
  // 1 picks the sharpest component per pixel and 4 does so by a neighbourhood mean; 2 blends by
  // focus value and 3 by its square. The setting takes effect at the next fusion and leaves the
  // present map unchanged.
  if (algorithm < 1 || algorithm > 4) return NXR_INVALID_PARAMETER;
  handle->algorithm = algorithm;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PerfectFocusGetAlgorithm(PerfectFocusHandle* handle, int* status) try {
  const int check = CheckHandle(handle);
  SetStatus(status, check);
  return check == NXR_OK ? handle->algorithm : 0;
} NXR_CATCH_INTO(status)

int NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(ImageBuffer* image,
                                                                  PerfectFocusHandle* handle) try {
  if (const int status = CheckHandle(handle)) return status;
  if (image == nullptr) return NXR_NULL_IMAGE;
  if (image->width != handle->width || image->height != handle->height) return NXR_SIZE_MISMATCH;
  // Creation requires both sides to be at least 1, so the map is never empty and both iterators
  // can be dereferenced.
  const auto [lo, hi] = std::minmax_element(handle->surfaceMap.begin(), handle->surfaceMap.end());
  const float low = *lo, range = *hi - *lo;
  // A map of practically one height is drawn black, which avoids dividing by a zero range.
  const bool flat = static_cast<double>(range) <= 1e-10;
  // Stretches the heights over 0 to 255: with heights from 10 to 20 the scale is 25.5, and the
  // cast below cuts fractions, so height 13 gives 76.5 and is drawn as 76.
  const float scale = flat ? 0.0f : 255.0f / range;
  const float* z = handle->surfaceMap.data();
  for (int row = 0; row < handle->height; ++row) {
    std::uint8_t* out = nxr::MemoryRow(image, row);
    // The map pointer runs on across rows because the map has no padding, while the output pointer
    // is fetched anew for each row.
    for (int x = 0; x < handle->width; ++x, ++z) {
      const std::uint8_t level = flat ? 0 : static_cast<std::uint8_t>(scale * (*z - low));
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_PerfectFocusGetZPositionOnSurfaceMap(PerfectFocusHandle* handle, NXR_POINT_2Df point,
                                               int* status) try {
  int check = CheckHandle(handle);
  // Written so that NaN is outside too.
  if (check == NXR_OK && !(point.x >= 0.0f && point.x <= static_cast<float>(handle->width - 1) &&
                           point.y >= 0.0f && point.y <= static_cast<float>(handle->height - 1)))
    check = NXR_FOCUS_POINT_OUTSIDE;
  SetStatus(status, check);
  if (check != NXR_OK) return 0.0f;
  // Truncation selects the pixel without interpolating: x = 2.9 reads column 2. The check above
  // keeps both values between 0 and the last index, so the casts stay inside the map.
  const std::size_t x = static_cast<std::size_t>(point.x), y = static_cast<std::size_t>(point.y);
  return handle->surfaceMap[y * static_cast<std::size_t>(handle->width) + x];
} NXR_CATCH_INTO(status)

int NXR_PerfectFocusSmoothSurfaceMap(PerfectFocusHandle* handle) try {
  return CheckHandle(handle);
} NXR_CATCH_AS_STATUS
