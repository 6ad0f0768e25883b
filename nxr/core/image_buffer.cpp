// The image buffer: its bitmap and extended plane, creation, destruction,
// duplication and copying with the tool families' structures, raw pixel
// access and the two per-image flags.
#include "nxr/image.h"

#include <atomic>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <new>

#include "nxr/arrays.h"
#include "nxr/core/boundary.h"
#include "nxr/core/row_bands.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"

namespace nxr {
namespace {

// Makes, copies and frees images, each a 24-bit bitmap of blue, green, red bytes with an optional
// plane of 16-bit samples, three per pixel and no row padding. The entry points first pass through
// CheckImages, directly or through a wrapper, or test IsInitialized when there is no image to
// check; CheckImages also lets capture drivers deliver their frames before pixels are used.
// Creation runs from a blank record to the bitmap and then, for an extended image, to the plane,
// which starts with the bitmap's values. Duplicating adds the pixels, then the tool families'
// structures, then the settings, while destruction takes the tool structures first, then bitmap
// and plane, then the record.
constexpr int kMinimumSide = 4;

std::size_t BitmapBytes(const ImageBuffer* image) {
  return static_cast<std::size_t>(RowStride(image->width)) * static_cast<std::size_t>(image->height);
}

// Three 16-bit samples a pixel, so 6 bytes; a 5 by 4 image has a plane of 120 bytes.
constexpr std::int64_t kPlaneBytesPerPixel = 3 * sizeof(std::uint16_t);

// Counts samples, not bytes: copying the plane needs this times sizeof(std::uint16_t). The first
// factor is widened before multiplying, so the product is not formed in int.
std::size_t PlaneSamples(const ImageBuffer* image) {
  return static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3;
}

// A record with the creation defaults and no bitmap yet.
ImageBuffer* NewRecord() {
  // The nothrow form turns a failed allocation into null, which both callers report as
  // NXR_OUT_OF_MEMORY.
  ImageBuffer* image = new (std::nothrow) ImageBuffer{};
  if (image) image->settings.font = plat::SystemFontLogFont();
  return image;
}

void DestroyToolStructures(ImageBuffer* image) {
  // A family for which GetToolFamily gives null is passed over.
  for (int f = 0; f < kToolFamilyCount; ++f)
    if (const ToolFamilyOps* ops = GetToolFamily(static_cast<ToolFamily>(f))) ops->destroy(image);
}

// Copies every tool structure of the source in slot order. With stopOnError
// the first failure other than "not present" ends the walk with its code.
int DuplicateToolStructures(ImageBuffer* destination, const ImageBuffer* source, bool stopOnError) {
  for (int f = 0; f < kToolFamilyCount; ++f) {
    const ToolFamilyOps* ops = GetToolFamily(static_cast<ToolFamily>(f));
    if (!ops) continue;
    // In the lenient mode whatever the destination holds for this family goes first, so the copy
    // never lands on top of an older structure.
    if (!stopOnError) ops->destroy(destination);
    int status = ops->duplicate(destination, source);
    // Families copied before the failure stay in the destination, so a caller that stops on errors
    // must destroy it. In the lenient mode the code is dropped, the walk goes on, and the result
    // is NXR_OK.
    if (stopOnError && status != NXR_OK && status != ops->notPresentCode) return status;
  }
  return NXR_OK;
}

// A new black image of the source's size and bit depth with the source's
// pixels; null with the failing code.
ImageBuffer* NewImageWithPixelsOf(const ImageBuffer* source, int* status) {
  ImageBuffer* image = NewRecord();
  if (!image) {
    *status = NXR_OUT_OF_MEMORY;
    return nullptr;
  }
  // The size and depth come from the source, but settings, tool structures and the
  // coordinate-system flag do not; callers add what they need of these.
  int result = AllocateImageBitmap(image, source->extendedBitDepth == 1 ? 1 : 0, source->width,
                                   source->height);
  if (result == NXR_OK) result = CopyImagePixels(image, source);
  if (result != NXR_OK) {
    // Allocation can fail at the plane with the bitmap already made, so the bitmap has to be
    // released before the record is deleted.
    ReleaseImageBitmap(image);
    delete image;
    image = nullptr;
  }
  *status = result;
  return image;
}

}  // namespace

bool ImageWithinLimit(std::int64_t width, std::int64_t height, bool extended) {
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return false;
  // Divisions first: a stride near 2^33 times a height near 2^31 would not
  // fit in 64 bits, while each product below stays under the limit (< 2^31).
  const std::int64_t limit = ImageMemoryLimit();
  const std::int64_t stride = plat::BitmapStride(width, 24);
  // The integer division decides exactly whether stride * height would pass the limit, without
  // forming that product.
  if (stride > limit / height) return false;
  std::int64_t bytes = stride * height;
  if (extended) {
    // Once width * height is known to be within the limit, six times that product fits easily in
    // 64 bits.
    if (width > limit / height) return false;
    bytes += kPlaneBytesPerPixel * width * height;
  }
  // Bitmap and plane share one limit. A 5 by 4 extended image with a stride of 16 needs 64 + 120 =
  // 184 bytes.
  return bytes <= limit;
}

int CheckImage(const ImageBuffer* image, ImageNeeds needs) { return CheckImages({image}, needs); }

namespace {
// One delivery per driver with capture threads; drivers register from
// static initialisers, before any image is checked.
constexpr int kFrameHandOvers = 8;
// Both objects get their initial values before any dynamic initialiser runs, so a driver may
// register from its own whatever the order of the translation units.
std::atomic<void (*)(const ImageBuffer*)> gFrameHandOvers[kFrameHandOvers] = {};
std::atomic<int> gFrameHandOverCount{0};
}  // namespace

void RegisterFrameHandOver(void (*deliver)(const ImageBuffer* image)) {
  // The slot is read and the count raised in separate steps, so registrations must not run at the
  // same time as one another.
  const int slot = gFrameHandOverCount.load(std::memory_order_acquire);
  if (slot >= kFrameHandOvers) std::abort();  // a new driver: raise kFrameHandOvers
  gFrameHandOvers[slot].store(deliver, std::memory_order_release);
  // The count is raised only after the slot is filled; a reader that acquires the new count
  // therefore also sees the function pointer.
  gFrameHandOverCount.store(slot + 1, std::memory_order_release);
}

int CheckImages(std::initializer_list<const ImageBuffer*> images, ImageNeeds needs) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  // All images are tested before the first delivery, so no driver is handed a null image, and a
  // call that fails here delivers nothing.
  for (const ImageBuffer* image : images) {
    if (!image) return NXR_NULL_IMAGE;
    if (needs == ImageNeeds::kPixels && !image->bits) return NXR_NULL_IMAGE;
  }
  const int handOvers = gFrameHandOverCount.load(std::memory_order_acquire);
  // Each driver is offered each image in turn. An image listed twice, as in a copy onto itself, is
  // offered twice.
  for (int i = 0; i < handOvers; ++i) {
    if (auto deliver = gFrameHandOvers[i].load(std::memory_order_acquire))
      for (const ImageBuffer* image : images) deliver(image);
  }
  return NXR_OK;
}

// Combines the check with the status report for functions that return a value: the status is
// written on success as well as on failure, and the result says whether to go on.
bool ReadableImage(const ImageBuffer* image, int* status) {
  const int s = CheckImage(image);
  SetStatus(status, s);
  return s == NXR_OK;
}

int AllocateImageBitmap(ImageBuffer* image, int extended, int width, int height) {
  // Refused before anything is allocated. The record is left without a bitmap but keeps its
  // earlier width and height.
  if (!ImageWithinLimit(width, height, extended == 1)) {
    image->bitmap = nullptr;
    image->bits = nullptr;
    image->extendedBitDepth = 0;
    return NXR_OUT_OF_MEMORY;
  }
  // The sizes must be in the record before the bitmap is cleared or the plane made, since
  // BitmapBytes and PlaneSamples read them from there.
  image->width = width;
  image->height = height;
  image->extendedBitDepth = extended;
  plat::BitmapInfoHeader header;
  header.width = width;
  // A positive height makes a bottom-up bitmap, so memory row 0 is the bottom row of the picture.
  header.height = height;
  header.planes = 1;
  header.bitCount = 24;
  header.compression = 0;
  // Zero is allowed here for an uncompressed bitmap, whose size follows from its width, height and
  // bit count.
  header.sizeImage = 0;
  header.xPelsPerMeter = 1;
  header.yPelsPerMeter = 1;
  void* bits = nullptr;
  image->bitmap = plat::CreateDibSection(nullptr, header, &bits);
  image->bits = static_cast<std::uint8_t*>(bits);
  // Both the handle and the pixel pointer are needed; a handle that came without pixels is deleted
  // again.
  if (!image->bitmap || !image->bits) {
    if (image->bitmap) plat::DeleteObject(image->bitmap);
    image->bitmap = nullptr;
    image->bits = nullptr;
    image->extendedBitDepth = 0;
    return NXR_OUT_OF_MEMORY;
  }
  std::memset(image->bits, 0, BitmapBytes(image));
  // If the plane fails, its code is returned while the bitmap stays allocated, so the caller must
  // still release it.
  if (extended == 1) return AllocateExtendedPlane(image);
  return NXR_OK;
}

int ReleaseImageBitmap(ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  image->width = 0;
  image->height = 0;
  if (image->bitmap) plat::DeleteObject(image->bitmap);
  image->bitmap = nullptr;
  image->bits = nullptr;
  // The plane goes last and supplies the status; for an image without one that is NXR_OK.
  return ReleaseExtendedPlane(image);
}

int AllocateExtendedPlane(ImageBuffer* image) {
  std::size_t samples = PlaneSamples(image);
  int status = NXR_OUT_OF_MEMORY;
  // The vector creator takes an int count, so the sample count is held to INT_MAX before the cast.
  // Call this only for an image that owns no plane, because the pointer is overwritten without
  // freeing an old one.
  WORD* plane = ImageWithinLimit(image->width, image->height, true) &&
                        samples <= static_cast<std::size_t>(INT_MAX)
                    ? NXR_CreateWORDVector(static_cast<int>(samples), &status)
                    : nullptr;
  if (!plane) {
    image->extendedBitDepth = 0;
    image->extendedPlane = nullptr;
    // A null plane is never reported as success, even if the creator left its status at NXR_OK.
    return status == NXR_OK ? NXR_OUT_OF_MEMORY : status;
  }
  image->extendedBitDepth = 1;
  image->extendedPlane = plane;
  // Filling from the bitmap gives every sample a value, so the plane is never seen uninitialised.
  return FillExtendedPlaneFromBitmap(image);
}

int ReleaseExtendedPlane(ImageBuffer* image) {
  // An image without a plane counts as released already, which lets ReleaseImageBitmap call this
  // for either depth.
  if (image->extendedBitDepth != 1) return NXR_OK;
  if (!image->extendedPlane) return NXR_NULL_IMAGE;
  int status = NXR_OK;
  NXR_DestroyWORDVector(image->extendedPlane, &status);
  image->extendedPlane = nullptr;
  image->extendedBitDepth = 0;
  return NXR_OK;
}

int FillExtendedPlaneFromBitmap(ImageBuffer* image) {
  if (image->extendedBitDepth != 1 || !image->extendedPlane) return NXR_NULL_IMAGE;
  const int rowSamples = 3 * image->width;
  for (int r = 0; r < image->height; ++r) {
    const std::uint8_t* in = MemoryRow(image, r);
    // Plane rows follow one another without padding, while bitmap rows are found through
    // MemoryRow. At width 5, plane row 2 starts at sample 30.
    std::uint16_t* out = image->extendedPlane + static_cast<std::ptrdiff_t>(r) * rowSamples;
    for (int i = 0; i < rowSamples; ++i) out[i] = in[i];
  }
  return NXR_OK;
}

int FillBitmapFromExtendedPlane(ImageBuffer* image) {
  if (image->extendedBitDepth != 1 || !image->extendedPlane) return NXR_NULL_IMAGE;
  const int rowSamples = 3 * image->width;
  for (int r = 0; r < image->height; ++r) {
    const std::uint16_t* in = image->extendedPlane + static_cast<std::ptrdiff_t>(r) * rowSamples;
    std::uint8_t* out = MemoryRow(image, r);
    // Dropping the two low bits brings samples of 0..1023 into a byte: 1023 becomes 255 and 514
    // becomes 128.
    for (int i = 0; i < rowSamples; ++i) out[i] = static_cast<std::uint8_t>(in[i] >> 2);
  }
  return NXR_OK;
}

int CopyImagePixels(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  // Returns early because memcpy must not be given overlapping blocks.
  if (destination == source) return NXR_OK;
  // A frame copy is one step of the live-video chain: it goes in row bands,
  // as many memory streams at once as the thread setting allows.
  const auto stride = static_cast<std::size_t>(RowStride(source->width));
  ForEachRowBand(source->height, 64, [&](int first, int end) {
    // Bands cover separate rows, so no two write the same bytes. With a stride of 16, the band of
    // rows 64 to 127 copies 1024 bytes from offset 1024, row padding included.
    const std::size_t at = stride * static_cast<std::size_t>(first);
    std::memcpy(destination->bits + at, source->bits + at, stride * static_cast<std::size_t>(end - first));
  });
  // The depths are not compared here: the plane is copied only when both images have one, and
  // otherwise just the bitmap is.
  if (source->extendedBitDepth == 1 && destination->extendedPlane && source->extendedPlane)
    std::memcpy(destination->extendedPlane, source->extendedPlane,
                PlaneSamples(source) * sizeof(std::uint16_t));
  return NXR_OK;
}

}  // namespace nxr

using nxr::SetStatus;

ImageBuffer* NXR_CreateImageBuffer(int width, int height, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  // Both sides must reach the minimum: 4 by 4 is accepted, 3 by 100 is not.
  if (width < nxr::kMinimumSide || height < nxr::kMinimumSide) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  ImageBuffer* image = nxr::NewRecord();
  if (!image) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  int result = nxr::AllocateImageBitmap(image, 0, width, height);
  if (result != NXR_OK) {
    // A record without a bitmap is of no use to the caller and could not be
    // destroyed through NXR_DestroyImageBuffer.
    delete image;
    image = nullptr;
  }
  SetStatus(status, result);
  return image;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_CreateCompatibleImageBuffer(ImageBuffer* model, int* status) try {
  if (!nxr::ReadableImage(model, status)) return nullptr;
  int result = NXR_OK;
  ImageBuffer* image = NXR_CreateImageBuffer(model->width, model->height, &result);
  // Success without an image is turned into an error, so that the steps below may rely on the
  // pointer.
  if (result == NXR_OK && !image) result = NXR_MISSING_RESULT;
  if (result == NXR_OK && model->extendedBitDepth == 1) {
    result = nxr::AllocateExtendedPlane(image);
    if (result != NXR_OK) {
      // A failed plane leaves the bitmap in place, which NXR_DestroyImageBuffer needs, as it
      // refuses an image without pixels.
      NXR_DestroyImageBuffer(image);
      image = nullptr;
    }
  }
  // Size, depth and settings follow the model. Its pixels and tool structures are not copied, so
  // the new image is black.
  if (image) image->settings = model->settings;
  SetStatus(status, result);
  return result == NXR_OK ? image : nullptr;
} NXR_CATCH_INTO(status)

ImageBuffer* NXR_DuplicateImageBuffer(ImageBuffer* source, int* status) try {
  if (!nxr::ReadableImage(source, status)) return nullptr;
  if (source->width < nxr::kMinimumSide || source->height < nxr::kMinimumSide || !source->bits) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return nullptr;
  }
  int result = NXR_OK;
  ImageBuffer* image = nxr::NewImageWithPixelsOf(source, &result);
  if (image) {
    result = nxr::DuplicateToolStructures(image, source, true);
    if (result != NXR_OK) {
      // This also frees the tool structures copied before the one that failed.
      NXR_DestroyImageBuffer(image);
      image = nullptr;
    } else {
      image->settings = source->settings;
    }
  }
  SetStatus(status, result);
  return image;
} NXR_CATCH_INTO(status)

int NXR_DestroyImageBuffer(ImageBuffer* image) try {
  // An image without pixels is refused here and its record is not deleted.
  if (const int check = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return check;
  // The tool families run while the record still has its bitmap and sizes, before either is taken
  // away.
  nxr::DestroyToolStructures(image);
  nxr::ReleaseImageBitmap(image);
  delete image;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_CopyImage(ImageBuffer* destination, ImageBuffer* source) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  // Stricter than CopyImagePixels: the depth has to match too, so an extended copy always concerns
  // two extended images. Settings and tool structures of the destination are kept.
  if (destination->width != source->width || destination->height != source->height ||
      destination->extendedBitDepth != source->extendedBitDepth)
    return NXR_DIFFERENT_IMAGES;
  return nxr::CopyImagePixels(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_CopyImageBuffer(ImageBuffer* destination, ImageBuffer* source) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  if (destination == source) {
    // Already a copy of itself; only the flag differs from a duplicate.
    destination->coordinateSystemFlag = 0;
    return NXR_OK;
  }
  // The new pixels are made first, so that running out of memory leaves the
  // destination as it was rather than without a bitmap.
  int result = NXR_OK;
  ImageBuffer* fresh = nxr::NewImageWithPixelsOf(source, &result);
  if (!fresh) return result;

  // From here on the old contents are lost; what could run out of memory for the pixels has
  // already succeeded.
  nxr::DestroyToolStructures(destination);
  nxr::ReleaseImageBitmap(destination);
  destination->width = fresh->width;
  destination->height = fresh->height;
  // Bitmap and plane change owner here. The record they came from is then deleted on its own,
  // since releasing it through ReleaseImageBitmap would free what the destination now uses.
  destination->bitmap = fresh->bitmap;
  destination->bits = fresh->bits;
  destination->extendedBitDepth = fresh->extendedBitDepth;
  destination->extendedPlane = fresh->extendedPlane;
  destination->coordinateSystemFlag = 0;
  // The slots are emptied before the copies are made, so nothing of the destroyed structures can
  // be taken for a live one.
  for (nxr::ToolSlot& slot : destination->slots) slot = nxr::ToolSlot{};
  delete fresh;

  // Lenient mode: a structure that cannot be copied does not fail the call, as the destination
  // already has its new pixels.
  nxr::DuplicateToolStructures(destination, source, false);
  destination->settings = source->settings;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_CopyImagePortion(ImageBuffer* destination, ImageBuffer* source,
                         NXR_POINT_2Di destinationOrigin, NXR_POINT_2Di sourceOrigin,
                         NXR_SIZE_2Di size) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  if (destination->extendedBitDepth != source->extendedBitDepth) return NXR_DIFFERENT_IMAGES;
  const int w = size.width, h = size.height;
  const int sx = sourceOrigin.x, sy = sourceOrigin.y;
  const int dx = destinationOrigin.x, dy = destinationOrigin.y;
  // 64-bit sums: origins and sizes come from the caller unchecked.
  auto beyond = [](int origin, int extent, int side) {
    // Tells whether the last row or column lies outside. With a side of 10, origin 6 and extent 4
    // end at 9 and fit, while origin 7 ends at 10 and does not.
    return static_cast<long long>(origin) + extent - 1 > side - 1;
  };
  // A block of fewer than two rows is refused.
  if (h < 2 || sx < 0 || sy < 0 || dx < 0 || dy < 0 || beyond(sy, h, source->height) ||
      beyond(sx, w, source->width) || beyond(dy, h, destination->height) ||
      beyond(dx, w, destination->width))
    return NXR_INVALID_PARAMETER;
  // A zero or negative width copies nothing and succeeds, but only after the origins have passed
  // the checks. It must return before the width is cast to an unsigned byte count.
  if (w <= 0) return NXR_OK;

  // Each origin is in its own image's convention; the block is copied as
  // memory rows, from its bottom memory row up, so it keeps its look.
  auto bottomRow = [h](const ImageBuffer* image, int y) {
    // Counting from the top, y names the block's top row, so its bottom memory row lies h further
    // down. In an image 100 high, y = 10 and h = 20 give 70, and the block fills memory rows 70 to
    // 89.
    return image->coordinateSystemFlag == 1 ? image->height - y - h : y;
  };
  const int sourceBottom = bottomRow(source, sy);
  const int destinationBottom = bottomRow(destination, dy);
  const std::size_t bytes = 3 * static_cast<std::size_t>(w);
  // Within one image the block may overlap itself: walk the rows so that
  // none is overwritten before it is read.
  const bool downward = destination == source && destinationBottom > sourceBottom;
  for (int n = 0; n < h; ++n) {
    // Moving rows 0..9 to 5..14 of the same image starts with row 9 going to 14. Starting with row
    // 0 would overwrite row 5 before it was read.
    int i = downward ? h - 1 - n : n;
    // Row order cannot help when source and destination share a memory row and overlap sideways,
    // so memmove is needed rather than memcpy.
    std::memmove(nxr::MemoryRow(destination, destinationBottom + i) + 3 * dx,
                 nxr::MemoryRow(source, sourceBottom + i) + 3 * sx, bytes);
    if (source->extendedBitDepth == 1 && source->extendedPlane && destination->extendedPlane) {
      // The two images may differ in width, so each plane offset uses its own image's row length.
      const std::ptrdiff_t rowSamples = 3 * static_cast<std::ptrdiff_t>(source->width);
      const std::ptrdiff_t destinationRowSamples = 3 * static_cast<std::ptrdiff_t>(destination->width);
      std::memmove(destination->extendedPlane + (destinationBottom + i) * destinationRowSamples + 3 * dx,
                   source->extendedPlane + (sourceBottom + i) * rowSamples + 3 * sx,
                   bytes * sizeof(std::uint16_t));
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetImageWidth(ImageBuffer* image, int* status) try {
  return nxr::ReadableImage(image, status) ? image->width : 0;
} NXR_CATCH_INTO(status)

int NXR_GetImageHeight(ImageBuffer* image, int* status) try {
  return nxr::ReadableImage(image, status) ? image->height : 0;
} NXR_CATCH_INTO(status)

int NXR_GetImageBitDepthFlag(ImageBuffer* image, int* status) try {
  // A result of 0 can mean an ordinary image or a failed check; only the status tells them apart.
  return nxr::ReadableImage(image, status) && image->extendedBitDepth == 1 ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_SetImageBitDepthFlag(ImageBuffer* image, int flag) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (flag != 0 && flag != 1) return NXR_INVALID_PARAMETER;
  // Switching the flag off frees the plane and its samples with it; switching it on again starts
  // from the bitmap's bytes.
  if (flag == 0 && image->extendedBitDepth == 1) return nxr::ReleaseExtendedPlane(image);
  // Setting the flag on an image that is already extended leaves its samples as they are.
  if (flag == 1 && image->extendedBitDepth != 1) return nxr::AllocateExtendedPlane(image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

namespace {

// The checks GetImageData and SetImageData share.
int CheckPackedAccess(ImageBuffer* image, const void* data, int width, int height) {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!data) return NXR_NULL_DATA;
  // The sizes must match exactly, because the loops rely on them for the extent of the caller's
  // buffer, 3 * width * height bytes.
  if (width != image->width || height != image->height) return NXR_SIZE_MISMATCH;
  return NXR_OK;
}

}  // namespace

int NXR_GetImageData(ImageBuffer* image, unsigned char* destination, int width, int height) try {
  if (int status = CheckPackedAccess(image, destination, width, height)) return status;
  unsigned char* out = destination;
  // Rows go out in memory order, bottom row first, whatever the coordinate-system flag says.
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* row = nxr::MemoryRow(image, r);
    for (int x = 0; x < width; ++x, out += 3) {
      // The bitmap keeps blue, green, red and the caller's buffer red, green, blue, so the outer
      // two bytes change places.
      out[0] = row[3 * x + 2];
      out[1] = row[3 * x + 1];
      out[2] = row[3 * x];
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_SetImageData(ImageBuffer* image, const unsigned char* source, int width, int height) try {
  if (int status = CheckPackedAccess(image, source, width, height)) return status;
  const unsigned char* in = source;
  for (int r = 0; r < height; ++r) {
    std::uint8_t* row = nxr::MemoryRow(image, r);
    // The packed pointer runs on across rows without skipping padding: at width 5 the second row
    // starts at byte 15 of the caller's data. Padding bytes in the bitmap are not written.
    for (int x = 0; x < width; ++x, in += 3) {
      row[3 * x + 2] = in[0];
      row[3 * x + 1] = in[1];
      row[3 * x] = in[2];
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetBitmapPaddingExportFunction(int width, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  SetStatus(status, NXR_OK);
  // Truncating remainders, as for the negative widths a caller may pass.
  long long rowBytes = 3LL * width;
  // The outer remainder turns 4 into 0 for rows that already end on a multiple of four. Width 5
  // has 15 bytes and gets 1 of padding; width 4 has 12 and gets none.
  return static_cast<int>((4 - rowBytes % 4) % 4);
} NXR_CATCH_INTO(status)

int NXR_GetImageRowWidthExportFunction(int* width, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  if (!width) {
    SetStatus(status, NXR_NULL_IMAGE);
    return 0;
  }
  // This call also sets the status for the caller. A width of 5 then gives 15 + 1 = 16 bytes.
  int padding = NXR_GetBitmapPaddingExportFunction(*width, status);
  return 3 * *width + padding;
} NXR_CATCH_INTO(status)

int NXR_GetImageCoordinateSystemFlag(ImageBuffer* image, int* status) try {
  return nxr::ReadableImage(image, status) ? image->coordinateSystemFlag : 0;
} NXR_CATCH_INTO(status)

int NXR_SetImageCoordinateSystemFlag(ImageBuffer* image, int flag) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (flag != 0 && flag != 1) return NXR_INVALID_PARAMETER;
  // Only the reading of row numbers changes; no pixel is moved. NXR_CopyImagePortion, for one,
  // interprets its origins by this flag.
  image->coordinateSystemFlag = flag;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
