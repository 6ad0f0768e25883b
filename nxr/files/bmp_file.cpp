// Reader and writer of device-independent bitmap files.
#include <cstring>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/files.h"
#include "nxr/files/file_io.h"
#include "nxr/image.h"

namespace nxr::files {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kCoreHeaderBytes = 12;  // the older format's header
constexpr std::uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;

struct BitmapLayout {
  int width = 0;
  int height = 0;  // absolute value
  bool topDown = false;
  int bytesPerPixel = 0;
  std::uint32_t pixelOffset = 0;
};

// Reads and checks both headers, leaving the file at the pixel data.
int ReadHeaders(std::FILE* f, BitmapLayout* layout) {
  unsigned char header[kFileHeaderBytes + kInfoHeaderBytes];
  if (std::fread(header, 1, kFileHeaderBytes, f) != kFileHeaderBytes) return NXR_FILE_HEADER_SHORT;
  if (header[0] != 'B' || header[1] != 'M') return NXR_FILE_NOT_SUPPORTED;
  layout->pixelOffset = Get32(header + 10);
  if (layout->pixelOffset < kPixelOffset) return NXR_FILE_NOT_SUPPORTED;

  unsigned char* info = header + kFileHeaderBytes;
  if (std::fread(info, 1, kInfoHeaderBytes, f) != kInfoHeaderBytes) return NXR_FILE_HEADER_SHORT;
  const std::uint32_t infoSize = Get32(info);
  long long width, height;
  unsigned planes, bitCount, compression;
  if (infoSize >= kInfoHeaderBytes) {
    width = static_cast<std::int32_t>(Get32(info + 4));
    height = static_cast<std::int32_t>(Get32(info + 8));
    planes = Get16(info + 12);
    bitCount = Get16(info + 14);
    compression = Get32(info + 16);
  } else if (infoSize == kCoreHeaderBytes) {
    // The older header's own bit count is not consulted: such files are
    // taken as 8 bits per pixel.
    width = Get16(info + 4);
    height = Get16(info + 6);
    planes = 1;
    bitCount = 8;
    compression = 0;
  } else {
    return NXR_FILE_NOT_SUPPORTED;
  }
  if (width <= 0 || height == 0) return NXR_FILE_NOT_SUPPORTED;
  if (planes != 1 || (bitCount != 8 && bitCount != 24 && bitCount != 32) || compression != 0)
    return NXR_FILE_NOT_SUPPORTED;
  if (width > INT32_MAX / 4) return NXR_FILE_NOT_SUPPORTED;
  layout->width = static_cast<int>(width);
  layout->topDown = height < 0;
  layout->height = static_cast<int>(height < 0 ? -height : height);
  layout->bytesPerPixel = static_cast<int>(bitCount / 8);

  // Further header bytes, masks and palettes are skipped.
  for (std::uint32_t skip = layout->pixelOffset - kPixelOffset; skip > 0;) {
    unsigned char discard[256];
    std::size_t n = skip < sizeof discard ? skip : sizeof discard;
    if (std::fread(discard, 1, n, f) != n) return NXR_FILE_HEADER_SHORT;
    skip -= static_cast<std::uint32_t>(n);
  }
  return NXR_OK;
}

}  // namespace

int WriteBitmap(const ImageBuffer* image, std::FILE* f) {
  unsigned char header[kPixelOffset] = {};
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 10, kPixelOffset);
  unsigned char* info = header + kFileHeaderBytes;
  Put32(info, kInfoHeaderBytes);
  Put32(info + 4, static_cast<std::uint32_t>(image->width));
  Put32(info + 8, static_cast<std::uint32_t>(image->height));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  // The image's rows have the file's layout: each is written as it stands.
  const std::size_t stride = static_cast<std::size_t>(RowStride(image->width));
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  for (int r = 0; ok && r < image->height; ++r) ok = std::fwrite(MemoryRow(image, r), 1, stride, f) == stride;
  return ok ? static_cast<int>(NXR_OK) : static_cast<int>(NXR_FILE_WRITE_FAILED);
}

}  // namespace nxr::files

using nxr::SetStatus;

ImageBuffer* NXR_ReadWindowsBitmapFile(const char* path, int* status) try {
  namespace f = nxr::files;
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  f::File file = f::OpenFile(path, "rb");
  if (!file) {
    SetStatus(status, NXR_FILE_OPEN_FAILED);
    return nullptr;
  }
  f::BitmapLayout layout;
  if (int result = f::ReadHeaders(file.get(), &layout)) {
    SetStatus(status, result);
    return nullptr;
  }
  const std::size_t rowBytes =
      (static_cast<std::size_t>(layout.width) * layout.bytesPerPixel + 3) / 4 * 4;
  // A file too short for its rows would fail at a row anyway; saying so
  // before creating the image keeps a lying header from allocating.
  const long long size = f::FileSize(file.get());
  if (size >= 0 && static_cast<unsigned long long>(size) <
                       layout.pixelOffset + static_cast<unsigned long long>(rowBytes) * layout.height) {
    SetStatus(status, NXR_FILE_READ_FAILED);
    return nullptr;
  }
  int result = NXR_OK;
  ImageBuffer* image = NXR_CreateImageBuffer(layout.width, layout.height, &result);
  if (!image) {
    SetStatus(status, result == NXR_OK ? NXR_MISSING_RESULT : result);
    return nullptr;
  }
  std::vector<unsigned char> row;
  try {
    row.resize(rowBytes);
  } catch (const std::bad_alloc&) {
    NXR_DestroyImageBuffer(image);
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  for (int i = 0; i < layout.height; ++i) {
    std::uint8_t* out = nxr::MemoryRow(image, layout.topDown ? layout.height - 1 - i : i);
    // A 24-bit file row has the image row's layout, padding included: it is
    // read straight into place.
    const bool direct = layout.bytesPerPixel == 3;
    if (std::fread(direct ? out : row.data(), 1, rowBytes, file.get()) != rowBytes) {
      NXR_DestroyImageBuffer(image);
      SetStatus(status, NXR_FILE_READ_FAILED);
      return nullptr;
    }
    const unsigned char* in = row.data();
    switch (layout.bytesPerPixel) {
      case 3:
        break;
      case 4:
        for (int x = 0; x < layout.width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
        break;
      default:  // 8 bits: grey, whatever the palette says
        for (int x = 0; x < layout.width; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
    }
  }
  SetStatus(status, NXR_OK);
  return image;
} NXR_CATCH_INTO(status)

int NXR_WriteWindowsBitmapFile(ImageBuffer* image, const char* path) try {
  if (const int check = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return check;
  return nxr::files::SaveFile(path, [image](std::FILE* f) { return nxr::files::WriteBitmap(image, f); });
} NXR_CATCH_AS_STATUS
