// Image-buffer operations shared inside the library (image files,
// acquisition, drawing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "nxr/core/grid_rows.h"
#include "nxr/core/image_buffer.h"

namespace nxr {

// Bytes of one bitmap row of the given width, padding included.
inline std::ptrdiff_t RowStride(int width) { return plat::BitmapStride(width, 24); }

// True when an image of width x height (with its plane of 16-bit samples
// when extended) stays within the library's image memory limit; computed
// without overflow for any int sides. Every image is checked before its
// memory is allocated, and readers check the sizes a file declares.
bool ImageWithinLimit(std::int64_t width, std::int64_t height, bool extended = false);

inline std::uint8_t* MemoryRow(ImageBuffer* image, int row) {
  return image->bits + static_cast<std::ptrdiff_t>(row) * RowStride(image->width);
}
inline const std::uint8_t* MemoryRow(const ImageBuffer* image, int row) {
  return image->bits + static_cast<std::ptrdiff_t>(row) * RowStride(image->width);
}

// What an export needs of its images: the record alone, or pixel memory too.
enum class ImageNeeds { kRecord, kPixels };

// The check every export that takes images starts with: 1 when the library
// is not initialised, 20 for a null image (or, when pixels are needed, one
// without pixel memory), else 0.
int CheckImage(const ImageBuffer* image, ImageNeeds needs = ImageNeeds::kRecord);
int CheckImages(std::initializer_list<const ImageBuffer*> images,
                ImageNeeds needs = ImageNeeds::kRecord);
// Frames a capture thread has ready for a caller's image reach that image
// here, inside the image check, on the thread that hands the image to the
// library: no other thread ever writes an image its caller may be reading.
// Each acquisition driver with capture threads registers its own delivery
// (at most eight); without one nothing runs.
void RegisterFrameHandOver(void (*deliver)(const ImageBuffer* image));

// The start of every export that reads an image and reports through an
// optional status: writes CheckImage's code and tells whether it was 0.
bool ReadableImage(const ImageBuffer* image, int* status);

// Creates a black bitmap of width x height (and the extended plane when
// extended is 1); 5 when no bitmap could be made or the image would pass the
// image memory limit.
int AllocateImageBitmap(ImageBuffer* image, int extended, int width, int height);
// Deletes the bitmap and the extended plane; 20 for a null image.
int ReleaseImageBitmap(ImageBuffer* image);

// Creates the plane of 16-bit samples from the bitmap's bytes; 5 when out of
// memory (the image then keeps no plane).
int AllocateExtendedPlane(ImageBuffer* image);
int ReleaseExtendedPlane(ImageBuffer* image);
// Sample = byte; 20 when the image has no plane.
int FillExtendedPlaneFromBitmap(ImageBuffer* image);
// Byte = low 8 bits of (sample >> 2), for 10-bit samples; 20 without a plane.
int FillBitmapFromExtendedPlane(ImageBuffer* image);

// Bitmap bytes and extended plane between images of the same size; 90 otherwise.
int CopyImagePixels(ImageBuffer* destination, const ImageBuffer* source);

}  // namespace nxr
