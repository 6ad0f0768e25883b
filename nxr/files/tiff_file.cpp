// Writer and reader of uncompressed 24-bit RGB TIFF files in one fixed
// little-endian layout: a 13-entry directory at offset 8, the sample sizes
// at 170, then the strip offset and byte count arrays, then the strips.
#include <algorithm>
#include <cmath>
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

constexpr int kEntryCount = 13;
constexpr int kEntryBytes = 12;
constexpr std::uint32_t kDirectoryOffset = 8;
constexpr std::uint32_t kSampleSizesOffset = 170;
constexpr std::uint32_t kStripOffsetsOffset = 176;
constexpr int kStripTargetBytes = 8192;
// Strip byte counts are signed 16-bit fields.
constexpr int kLargestRowBytes = 32767;

enum Tag : std::uint16_t {
  kNewSubfileType = 254, kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258,
  kCompression = 259, kPhotometric = 262, kStripOffsets = 273, kSamplesPerPixel = 277,
  kRowsPerStrip = 278, kStripByteCounts = 279, kXResolution = 282, kYResolution = 283,
  kResolutionUnit = 296,
};
enum FieldType : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};

struct StripLayout {
  int rowsPerStrip, strips, stripBytes;
};

StripLayout LayoutFor(int width, int height) {
  StripLayout s;
  s.rowsPerStrip = static_cast<int>(std::ceil(static_cast<float>(kStripTargetBytes) /
                                              static_cast<float>(3 * width)));
  s.strips = (height + s.rowsPerStrip - 1) / s.rowsPerStrip;
  s.stripBytes = 3 * width * s.rowsPerStrip;
  return s;
}

bool Write(std::FILE* f, const void* data, std::size_t n) { return std::fwrite(data, 1, n, f) == n; }

int WriteTiff(const ImageBuffer* image, std::FILE* f) {
  const int w = image->width, h = image->height;
  const StripLayout s = LayoutFor(w, h);
  const std::uint32_t countsOffset = kStripOffsetsOffset + 4 * static_cast<std::uint32_t>(s.strips);
  const std::uint32_t dataOffset = kStripOffsetsOffset + 6 * static_cast<std::uint32_t>(s.strips);
  const Entry entries[kEntryCount] = {
      {kNewSubfileType, kLong, 1, 0},
      {kImageWidth, kShort, 1, static_cast<std::uint32_t>(w)},
      {kImageLength, kShort, 1, static_cast<std::uint32_t>(h)},
      {kBitsPerSample, kShort, 3, kSampleSizesOffset},
      {kCompression, kShort, 1, 1},
      {kPhotometric, kShort, 1, 2},
      {kStripOffsets, kLong, static_cast<std::uint32_t>(s.strips), kStripOffsetsOffset},
      {kSamplesPerPixel, kShort, 1, 3},
      {kRowsPerStrip, kShort, 1, static_cast<std::uint32_t>(s.rowsPerStrip)},
      {kStripByteCounts, kShort, static_cast<std::uint32_t>(s.strips), countsOffset},
      {kXResolution, kRational, 1, 0xFFFFFFFFu},
      {kYResolution, kRational, 1, 0xFFFFFFFFu},
      {kResolutionUnit, kShort, 1, 2},
  };
  std::vector<unsigned char> head(dataOffset);
  unsigned char* p = head.data();
  p[0] = 'I', p[1] = 'I';
  Put16(p + 2, 42);
  Put32(p + 4, kDirectoryOffset);
  Put16(p + 8, kEntryCount);
  for (int i = 0; i < kEntryCount; ++i) {
    unsigned char* e = p + 10 + i * kEntryBytes;
    Put16(e, entries[i].tag);
    Put16(e + 2, entries[i].type);
    Put32(e + 4, entries[i].count);
    Put32(e + 8, entries[i].value);
  }
  Put32(p + 166, 0);  // no next directory
  for (int i = 0; i < 3; ++i) Put16(p + kSampleSizesOffset + 2 * i, 8);
  for (int i = 0; i < s.strips; ++i) {
    Put32(p + kStripOffsetsOffset + 4 * i, dataOffset + static_cast<std::uint32_t>(i) * s.stripBytes);
    Put16(p + countsOffset + 2 * i, static_cast<std::uint32_t>(s.stripBytes));
  }
  if (!Write(f, head.data(), head.size())) return NXR_FILE_WRITE_FAILED;

  std::vector<unsigned char> strip(static_cast<std::size_t>(s.stripBytes));
  int row = 0;  // picture row from the top
  for (int i = 0; i < s.strips; ++i) {
    unsigned char* out = strip.data();
    for (int k = 0; k < s.rowsPerStrip && row < h; ++k, ++row) {
      const std::uint8_t* in = MemoryRow(image, h - 1 - row);
      for (int x = 0; x < w; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
    // The last strip's bytes beyond its rows are not significant.
    std::memset(out, 0, static_cast<std::size_t>(strip.data() + strip.size() - out));
    if (!Write(f, strip.data(), strip.size())) return NXR_FILE_WRITE_FAILED;
  }
  return NXR_OK;
}

bool ReadAt(std::FILE* f, long long offset, void* data, std::size_t n) {
  return offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(data, 1, n, f) == n;
}

// Reads and checks everything before the pixels; the image is created only
// once the strips are known to lie inside the file and to hold their rows.
struct TiffLayout {
  int width = 0, height = 0, rowsPerStrip = 0, strips = 0;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint16_t> counts;
  std::uint16_t largestCount = 0;
};

int ReadLayout(std::FILE* f, TiffLayout* t) {
  unsigned char header[8];
  if (std::fread(header, 1, 8, f) != 8) return NXR_TIFF_HEADER_SHORT;
  if (header[0] == 'M' && header[1] == 'M') return NXR_TIFF_BIG_ENDIAN;
  if (header[0] != 'I' || header[1] != 'I') return NXR_TIFF_BAD_LAYOUT;
  if (Get16(header + 2) != 42) return NXR_TIFF_BAD_LAYOUT;
  const std::uint32_t directory = Get32(header + 4);
  if (directory == 0) return NXR_TIFF_NO_DIRECTORY;

  if (fseeko(f, static_cast<off_t>(directory), SEEK_SET) != 0) return NXR_TIFF_HEADER_SHORT;
  unsigned char countBytes[2];
  if (std::fread(countBytes, 1, 2, f) != 2) return NXR_TIFF_NO_DIRECTORY;
  const int count = Get16(countBytes);
  if (count == 0) return NXR_TIFF_NO_DIRECTORY;
  std::vector<unsigned char> raw(static_cast<std::size_t>(count) * kEntryBytes + 4);
  if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return NXR_TIFF_NO_DIRECTORY;
  // Entries 0 to 9 are used by position.
  if (count < 10) return NXR_TIFF_BAD_LAYOUT;
  Entry e[10];
  for (int i = 0; i < 10; ++i) {
    const unsigned char* p = raw.data() + i * kEntryBytes;
    e[i] = {Get16(p), Get16(p + 2), Get32(p + 4), Get32(p + 8)};
  }

  if (e[3].tag != kBitsPerSample) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[3].count != 3) return NXR_TIFF_BAD_LAYOUT;
  unsigned char sizes[6];
  if (fseeko(f, static_cast<off_t>(e[3].value), SEEK_SET) != 0) return NXR_TIFF_HEADER_SHORT;
  if (std::fread(sizes, 1, 6, f) != 6) return NXR_TIFF_NO_DIRECTORY;
  for (int i = 0; i < 3; ++i)
    if (Get16(sizes + 2 * i) != 8) return NXR_TIFF_BAD_LAYOUT;

  if (e[4].tag != kCompression) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[4].count != 1) return NXR_TIFF_BAD_LAYOUT;
  if (e[4].value != 1) return NXR_TIFF_COMPRESSED;
  if (e[5].tag != kPhotometric) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[5].count != 1 || e[5].value != 2) return NXR_TIFF_BAD_LAYOUT;
  if (e[7].tag != kSamplesPerPixel) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[7].count != 1 || e[7].value != 3) return NXR_TIFF_BAD_LAYOUT;
  if (e[1].tag != kImageWidth) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[1].count != 1 || e[1].value == 0 || e[1].value > INT32_MAX / 3) return NXR_TIFF_BAD_LAYOUT;
  if (e[2].tag != kImageLength) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[2].count != 1 || e[2].value == 0 || e[2].value > INT32_MAX) return NXR_TIFF_BAD_LAYOUT;
  t->width = static_cast<int>(e[1].value);
  t->height = static_cast<int>(e[2].value);

  t->rowsPerStrip = static_cast<std::int16_t>(e[8].value & 0xFFFF);
  if (t->rowsPerStrip <= 0) return NXR_TIFF_BAD_LAYOUT;
  t->strips = static_cast<int>((static_cast<long long>(t->height) + t->rowsPerStrip - 1) / t->rowsPerStrip);

  // Tables larger than the file cannot be read whole anyway.
  const long long fileSize = FileSize(f);
  if (fileSize >= 0 && 6LL * t->strips > fileSize) return NXR_FILE_READ_FAILED;
  if (fseeko(f, static_cast<off_t>(e[6].value), SEEK_SET) != 0) return NXR_TIFF_NO_DIRECTORY;
  std::vector<unsigned char> table(4 * static_cast<std::size_t>(t->strips));
  if (std::fread(table.data(), 1, table.size(), f) != table.size()) return NXR_FILE_READ_FAILED;
  t->offsets.resize(t->strips);
  for (int i = 0; i < t->strips; ++i) t->offsets[i] = Get32(table.data() + 4 * i);
  if (!ReadAt(f, e[9].value, table.data(), 2 * static_cast<std::size_t>(t->strips)))
    return NXR_FILE_READ_FAILED;
  t->counts.resize(t->strips);
  const long long rowBytes = 3LL * t->width;
  for (int i = 0; i < t->strips; ++i) {
    t->counts[i] = Get16(table.data() + 2 * i);
    const long long rows = std::min<long long>(t->rowsPerStrip, t->height - 1LL * i * t->rowsPerStrip);
    // A strip must hold its rows; reading on would overrun the strip buffer.
    if (t->counts[i] < rows * rowBytes) return NXR_TIFF_BAD_LAYOUT;
    if (fileSize >= 0 && static_cast<long long>(t->offsets[i]) + t->counts[i] > fileSize)
      return NXR_FILE_READ_FAILED;
    t->largestCount = std::max(t->largestCount, t->counts[i]);
  }
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::files

int NXR_WriteTIFFImageFile(ImageBuffer* image, const char* path) try {
  namespace f = nxr::files;
  if (const int check = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return check;
  if (3 * image->width > f::kLargestRowBytes) return NXR_INVALID_PARAMETER;
  f::File file = f::OpenFile(path, "wb");
  if (!file) return NXR_FILE_OPEN_FAILED;
  int result;
  try {
    result = f::WriteTiff(image, file.get());
  } catch (const std::bad_alloc&) {
    result = NXR_OUT_OF_MEMORY;
  }
  if (!f::CloseWritten(file) && result == NXR_OK) result = NXR_FILE_WRITE_FAILED;
  return result;
} NXR_CATCH_AS_STATUS

ImageBuffer* NXR_ReadTIFFImageFile(const char* path, int* status) try {
  namespace f = nxr::files;
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  f::File file = f::OpenFile(path, "rb");
  if (!file) {
    nxr::SetStatus(status, NXR_FILE_OPEN_FAILED);
    return nullptr;
  }
  ImageBuffer* image = nullptr;
  int result;
  try {
    f::TiffLayout t;
    result = f::ReadLayout(file.get(), &t);
    if (result == NXR_OK) image = NXR_CreateImageBuffer(t.width, t.height, &result);
    if (result == NXR_OK && !image) result = NXR_MISSING_RESULT;
    std::vector<unsigned char> strip;
    if (result == NXR_OK) strip.resize(t.largestCount);
    int row = 0;  // picture row from the top
    for (int i = 0; result == NXR_OK && i < t.strips; ++i) {
      if (!f::ReadAt(file.get(), t.offsets[i], strip.data(), t.counts[i])) {
        result = NXR_FILE_READ_FAILED;
        break;
      }
      const unsigned char* in = strip.data();
      for (int k = 0; k < t.rowsPerStrip && row < t.height; ++k, ++row) {
        std::uint8_t* out = nxr::MemoryRow(image, t.height - 1 - row);
        for (int x = 0; x < t.width; ++x, in += 3, out += 3)
          out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
    }
  } catch (const std::bad_alloc&) {
    result = NXR_OUT_OF_MEMORY;
  }
  if (result != NXR_OK && image) {
    NXR_DestroyImageBuffer(image);
    image = nullptr;
  }
  nxr::SetStatus(status, result);
  return image;
} NXR_CATCH_INTO(status)
