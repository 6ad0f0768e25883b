/*
 * Moves pixels both ways through a buffer with three bytes a pixel, no row padding and the bottom
 * row first. Red and blue change places in either direction, because Windows bitmaps store blue
 * first. Each function checks the sizes before it allocates, and neither frees its source. The two
 * share no state.
 */
#include "imagecmds/bitmap_copy.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "nxr/image.h"

namespace app {

plat::Bitmap* ImageCmds_ImageToBitmap(ImageBuffer* image) {
  int s1 = 0, s2 = 0;
  const int w = NXR_GetImageWidth(image, &s1), h = NXR_GetImageHeight(image, &s2);
  if (s1 || s2 || w <= 0 || h <= 0) return nullptr;
  std::vector<unsigned char> rgb;
  try {
    // The factors are widened before multiplying, so a large image does not overflow int.
    rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (NXR_GetImageData(image, rgb.data(), w, h) != 0) return nullptr;
  plat::BitmapInfoHeader header;
  header.width = w;
  header.height = h;  // bottom-up, like the packed rows
  header.bitCount = 24;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(nullptr, header, &bits);
  if (!bitmap || !bits) return bitmap;
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes of pixels but
  // a stride of 16. Rows must be stepped by the stride, not by 3 * w.
  const std::int64_t stride = plat::BitmapStride(w, 24);
  for (int y = 0; y < h; ++y) {
    unsigned char* row = static_cast<unsigned char*>(bits) + stride * y;
    const unsigned char* from = &rgb[static_cast<std::size_t>(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      row[3 * x] = from[3 * x + 2];
      row[3 * x + 1] = from[3 * x + 1];
      row[3 * x + 2] = from[3 * x];
    }
  }
  return bitmap;
}

ImageBuffer* ImageCmds_BitmapToImage(plat::Bitmap* bitmap) {
  plat::BitmapInfo info;
  if (!bitmap || !plat::GetBitmapInfo(bitmap, &info) || !info.bits) return nullptr;
  if (info.bitCount != 24 && info.bitCount != 32) return nullptr;
  const bool topDown = info.height < 0;
  // Widened before the sign is turned, since the lowest int has no positive counterpart.
  const std::int64_t w = info.width, h = topDown ? -static_cast<std::int64_t>(info.height) : info.height;
  const std::int64_t bytesPerPixel = info.bitCount / 8;
  // The limit of 65536 a side keeps w * h * 3 well inside 64 bits, and the stride check keeps the
  // loops below within each row.
  if (w <= 0 || h <= 0 || w > 1 << 16 || h > 1 << 16 || info.stride < w * bytesPerPixel) return nullptr;
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(static_cast<int>(w), static_cast<int>(h), &status);
  if (!image || status) {
    // A buffer may come back together with an error status, so it is destroyed here too.
    if (image) NXR_DestroyImageBuffer(image);
    return nullptr;
  }
  std::vector<unsigned char> rgb;
  try {
    rgb.resize(static_cast<std::size_t>(w * h * 3));
  } catch (const std::bad_alloc&) {
    NXR_DestroyImageBuffer(image);
    return nullptr;
  }
  for (std::int64_t y = 0; y < h; ++y) {
    // Packed rows start with the bottom row of the picture.
    const std::int64_t memoryRow = topDown ? h - 1 - y : y;
    // For a top-down bitmap of height 4, y = 0 reads memory row 3, the bottom of the picture.
    const unsigned char* row = static_cast<const unsigned char*>(info.bits) + info.stride * memoryRow;
    unsigned char* to = &rgb[static_cast<std::size_t>(y * w * 3)];
    for (std::int64_t x = 0; x < w; ++x) {
      // With 32 bits the step is four bytes and the fourth one is ignored.
      to[3 * x] = row[bytesPerPixel * x + 2];
      to[3 * x + 1] = row[bytesPerPixel * x + 1];
      to[3 * x + 2] = row[bytesPerPixel * x];
    }
  }
  if (NXR_SetImageData(image, rgb.data(), static_cast<int>(w), static_cast<int>(h)) != 0) {
    NXR_DestroyImageBuffer(image);
    return nullptr;
  }
  return image;
}

}  // namespace app
