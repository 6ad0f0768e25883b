// Bitmaps from the clipboard as the paste command turns them into images:
// any size, depth and row order, then back to a bitmap and again into an
// image, which must give the same pixels.
//
// Input: width and height (little-endian int32; a negative height is a
// top-down bitmap), one byte choosing 24 (even) or 32 (odd) bits, then the
// pixel bytes (repeated to fill the bitmap).
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_target.h"
#include "image_support.h"
#include "imagecmds/bitmap_copy.h"
#include "nxr/image.h"
#include "platform/gdi.h"

namespace {

std::int32_t ReadInt32(const std::uint8_t* p) {
  std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  std::int32_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

std::vector<unsigned char> Pixels(ImageBuffer* image) {
  int s = 0;
  const int w = NXR_GetImageWidth(image, &s), h = NXR_GetImageHeight(image, &s);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, rgb.data(), w, h);
  return rgb;
}

}  // namespace

QN_FUZZ_TARGET(clipboard_bitmap) {
  if (size < 9) return 0;
  qnfuzz::StartImageLibrary();
  // Sizes are kept small enough to run fast; the conversion's own limits
  // are what matters, not the allocator's.
  plat::BitmapInfoHeader header;
  header.width = std::clamp(ReadInt32(data), -600, 600);
  header.height = std::clamp(ReadInt32(data + 4), -600, 600);
  header.bitCount = (data[8] & 1) ? 32 : 24;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(nullptr, header, &bits);
  if (!bitmap) return 0;
  plat::BitmapInfo info;
  QN_FUZZ_CHECK(plat::GetBitmapInfo(bitmap, &info));
  const std::size_t bytes = static_cast<std::size_t>(info.stride) * static_cast<std::size_t>(std::abs(info.height));
  const std::uint8_t* pixels = data + 9;
  const std::size_t available = size - 9;
  for (std::size_t i = 0; i < bytes && available; ++i) static_cast<std::uint8_t*>(bits)[i] = pixels[i % available];

  ImageBuffer* image = app::ImageCmds_BitmapToImage(bitmap);
  plat::DeleteObject(bitmap);
  if (!image) return 0;
  plat::Bitmap* again = app::ImageCmds_ImageToBitmap(image);
  QN_FUZZ_CHECK(again != nullptr);
  ImageBuffer* back = app::ImageCmds_BitmapToImage(again);
  QN_FUZZ_CHECK(back != nullptr);
  QN_FUZZ_CHECK(Pixels(back) == Pixels(image));
  NXR_DestroyImageBuffer(back);
  plat::DeleteObject(again);
  NXR_DestroyImageBuffer(image);
  return 0;
}
