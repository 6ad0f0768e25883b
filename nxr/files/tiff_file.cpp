// Writer and reader of uncompressed 24-bit RGB TIFF files, little-endian,
// with a fixed 13-entry directory at offset 8 whose entries the reader takes
// by position. A table that fits in an entry's four bytes is stored there,
// as TIFF 6.0 requires; earlier versions of the writer kept even those in
// arrays at offset 176, and such files still load.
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
// The fixed parts follow one another without gaps: the 8-byte header, a 2-byte entry count, 13 *
// 12 = 156 bytes of entries up to 166, a 4-byte next-directory field up to 170, three 16-bit
// sample sizes up to 176, and two 8-byte resolutions up to 192. Changing the entry count moves
// everything after it.
constexpr std::uint32_t kDirectoryOffset = 8;
constexpr std::uint32_t kSampleSizesOffset = 170;
constexpr std::uint32_t kXResolutionOffset = 176;
constexpr std::uint32_t kYResolutionOffset = 184;
constexpr std::uint32_t kTablesOffset = 192;
// Where the earlier layout kept its strip offsets, byte counts following.
constexpr std::uint32_t kEarlierTablesOffset = 176;
constexpr std::uint32_t kDotsPerInch = 72;
constexpr int kStripTargetBytes = 8192;
// Strip byte counts are written as 16-bit fields.
constexpr int kLargestRowBytes = 32767;

enum Tag : std::uint16_t {
  kNewSubfileType = 254, kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258,
  kCompression = 259, kPhotometric = 262, kStripOffsets = 273, kSamplesPerPixel = 277,
  kRowsPerStrip = 278, kStripByteCounts = 279, kXResolution = 282, kYResolution = 283,
  kResolutionUnit = 296,
};
enum FieldType : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

// The last field holds either the value itself or the file offset of a table, depending on type
// and count.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};

struct StripLayout {
  int rowsPerStrip, strips;
};

// Takes the fewest rows that reach the target size, at least one. Width 100 has 300-byte rows:
// 8192 / 300 rounds up to 28 rows, or 8400 bytes, and height 100 then needs (100 + 27) / 28 = 4
// strips. Width must be at least 1.
StripLayout LayoutFor(int width, int height) {
  StripLayout s;
  s.rowsPerStrip = static_cast<int>(std::ceil(static_cast<float>(kStripTargetBytes) /
                                              static_cast<float>(3 * width)));
  s.strips = (height + s.rowsPerStrip - 1) / s.rowsPerStrip;
  return s;
}

bool Write(std::FILE* f, const void* data, std::size_t n) { return std::fwrite(data, 1, n, f) == n; }

// Works out every offset first, then writes the head and the strips in sequence without seeking,
// so the computed sizes must match the bytes written exactly.
int WriteTiff(const ImageBuffer* image, std::FILE* f) {
  const int w = image->width, h = image->height;
  const StripLayout s = LayoutFor(w, h);
  const std::uint32_t rowBytes = 3 * static_cast<std::uint32_t>(w);
  const std::uint32_t fullStrip = rowBytes * static_cast<std::uint32_t>(s.rowsPerStrip);
  // Each strip holds exactly its rows, the last one maybe fewer.
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(s.strips), fullStrip);
  // With 100 rows in strips of 28, the last strip has 100 - 84 = 16 rows. A height of at least 1
  // ensures that there is a last strip.
  counts.back() = rowBytes * static_cast<std::uint32_t>(h - (s.strips - 1) * s.rowsPerStrip);

  // An entry has four bytes for its value: room for one 32-bit offset or two 16-bit byte counts.
  // An inline table takes no space in the head, which moves the pixel data forward.
  const bool offsetsInline = s.strips == 1;
  const bool countsInline = s.strips <= 2;
  // For four strips the offsets stand at 192, the counts at 192 + 16 = 208, and the pixels begin
  // at 208 + 8 = 216.
  const std::uint32_t offsetsAt = kTablesOffset;
  const std::uint32_t countsAt = offsetsAt + (offsetsInline ? 0 : 4 * static_cast<std::uint32_t>(s.strips));
  const std::uint32_t dataOffset = countsAt + (countsInline ? 0 : 2 * static_cast<std::uint32_t>(s.strips));
  std::vector<std::uint32_t> offsets(static_cast<std::size_t>(s.strips));
  // The position advances by the current strip's count before the index moves on; the order of
  // these two steps matters. Full strips of 8400 bytes from 216 give 216, 8616, 17016 and so on.
  for (std::size_t i = 0, at = dataOffset; i < offsets.size(); at += counts[i], ++i)
    offsets[i] = static_cast<std::uint32_t>(at);

  // Two inline counts share the field, the first in the low half, so that they come out in order
  // in a little-endian file. A single count leaves the high half zero.
  const std::uint32_t countsValue =
      !countsInline ? countsAt : counts[0] | (s.strips == 2 ? counts[1] << 16 : 0u);
  // The tags must rise, as TIFF requires, and ReadLayout finds entries 0 to 9 by their position
  // here, so a new entry among them would break reading.
  const Entry entries[kEntryCount] = {
      {kNewSubfileType, kLong, 1, 0},
      {kImageWidth, kShort, 1, static_cast<std::uint32_t>(w)},
      {kImageLength, h > 0xFFFF ? kLong : kShort, 1, static_cast<std::uint32_t>(h)},
      {kBitsPerSample, kShort, 3, kSampleSizesOffset},
      {kCompression, kShort, 1, 1},
      {kPhotometric, kShort, 1, 2},
      {kStripOffsets, kLong, static_cast<std::uint32_t>(s.strips), offsetsInline ? offsets[0] : offsetsAt},
      {kSamplesPerPixel, kShort, 1, 3},
      {kRowsPerStrip, kShort, 1, static_cast<std::uint32_t>(s.rowsPerStrip)},
      {kStripByteCounts, kShort, static_cast<std::uint32_t>(s.strips), countsValue},
      {kXResolution, kRational, 1, kXResolutionOffset},
      {kYResolution, kRational, 1, kYResolutionOffset},
      {kResolutionUnit, kShort, 1, 2},
  };
  // The vector starts zeroed and ends where the first strip begins, so writing it whole puts the
  // pixels at offsets[0].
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
  // A rational is a numerator followed by a denominator, here 72 over 1.
  for (std::uint32_t at : {kXResolutionOffset, kYResolutionOffset}) {
    Put32(p + at, kDotsPerInch);
    Put32(p + at + 4, 1);
  }
  for (int i = 0; i < s.strips; ++i) {
    if (!offsetsInline) Put32(p + offsetsAt + 4 * i, offsets[static_cast<std::size_t>(i)]);
    if (!countsInline) Put16(p + countsAt + 2 * i, counts[static_cast<std::size_t>(i)]);
  }
  if (!Write(f, head.data(), head.size())) return NXR_FILE_WRITE_FAILED;

  // One buffer of full-strip size serves every strip; a shorter last strip fills and writes only
  // its front part.
  std::vector<unsigned char> strip(fullStrip);
  int row = 0;  // picture row from the top
  for (int i = 0; i < s.strips; ++i) {
    unsigned char* out = strip.data();
    for (int k = 0; k < s.rowsPerStrip && row < h; ++k, ++row) {
      // Memory rows run from the bottom up and pixels are blue, green, red, while the file wants
      // top-down red, green, blue. Hence the mirrored row index and the swap of bytes 0 and 2.
      const std::uint8_t* in = MemoryRow(image, h - 1 - row);
      for (int x = 0; x < w; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
    if (!Write(f, strip.data(), counts[static_cast<std::size_t>(i)])) return NXR_FILE_WRITE_FAILED;
  }
  return NXR_OK;
}

// Seeks from the start of the file, so tables and strips may lie in any order. A short read counts
// as failure.
bool ReadAt(std::FILE* f, long long offset, void* data, std::size_t n) {
  return offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(data, 1, n, f) == n;
}

// Reads and checks everything before the pixels; the image is created only
// once the strips are known to lie inside the file and to hold their rows.
struct TiffLayout {
  int width = 0, height = 0, rowsPerStrip = 0, strips = 0;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> counts;
  // Size of the one buffer the reader uses for all strips.
  std::uint32_t largestCount = 0;
};

// The S values of a strip table (offsets or byte counts), 16 or 32 bits
// each: in the entry itself when they fit there, else at the offset it holds.
int ReadStripTable(std::FILE* f, const Entry& e, const unsigned char* entryValue, int strips,
                   bool earlierLayout, std::vector<std::uint32_t>* values) {
  if (e.type != kShort && e.type != kLong) return NXR_TIFF_BAD_LAYOUT;
  // The table must have one value for each strip computed from the height, since the readers of
  // offsets and counts index by that number.
  if (e.count != static_cast<std::uint32_t>(strips)) return NXR_TIFF_BAD_LAYOUT;
  const std::size_t size = e.type == kShort ? 2 : 4;
  const std::size_t bytes = size * static_cast<std::size_t>(strips);
  std::vector<unsigned char> table;
  const unsigned char* raw = entryValue;
  // The earlier layout kept even a table of four bytes or fewer outside the entry, so there the
  // value is an offset whatever the size.
  if (bytes > 4 || earlierLayout) {
    table.resize(bytes);
    if (!ReadAt(f, e.value, table.data(), bytes)) return NXR_FILE_READ_FAILED;
    raw = table.data();
  }
  values->resize(static_cast<std::size_t>(strips));
  for (std::size_t i = 0; i < values->size(); ++i)
    (*values)[i] = size == 2 ? Get16(raw + 2 * i) : Get32(raw + 4 * i);
  return NXR_OK;
}

// Expects the file at its start. The layout may be used only when this returns NXR_OK; on an error
// it can be partly filled.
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
  // The extra four bytes are the next-directory offset, which must be present but is not followed.
  // The count is a 16-bit number, so this takes at most 786,424 bytes.
  std::vector<unsigned char> raw(static_cast<std::size_t>(count) * kEntryBytes + 4);
  if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return NXR_TIFF_NO_DIRECTORY;
  // Entries 0 to 9 are used by position.
  if (count < 10) return NXR_TIFF_BAD_LAYOUT;
  Entry e[10];
  for (int i = 0; i < 10; ++i) {
    const unsigned char* p = raw.data() + i * kEntryBytes;
    // All four value bytes are read whatever the type. A little-endian 16-bit value sits in the
    // low half, so it reads correctly when the unused half is zero, as the writer leaves it.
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
  // The upper limit lets three bytes per pixel still fit in an int.
  if (e[1].count != 1 || e[1].value == 0 || e[1].value > INT32_MAX / 3) return NXR_TIFF_BAD_LAYOUT;
  if (e[2].tag != kImageLength) return NXR_TIFF_UNEXPECTED_TAG;
  if (e[2].count != 1 || e[2].value == 0 || e[2].value > INT32_MAX) return NXR_TIFF_BAD_LAYOUT;
  t->width = static_cast<int>(e[1].value);
  t->height = static_cast<int>(e[2].value);

  // The low 16 bits are taken as a signed number, so 40000 turns into -25536 and is refused by the
  // next test.
  t->rowsPerStrip = static_cast<std::int16_t>(e[8].value & 0xFFFF);
  if (t->rowsPerStrip <= 0) return NXR_TIFF_BAD_LAYOUT;
  // Rounds up in 64 bits, because a height near the int limit plus the strip size would overflow
  // an int.
  t->strips = static_cast<int>((static_cast<long long>(t->height) + t->rowsPerStrip - 1) / t->rowsPerStrip);

  // Tables larger than the file cannot be read whole anyway.
  const long long fileSize = FileSize(f);
  if (fileSize < 0) return NXR_FILE_READ_FAILED;
  // Six bytes are one 32-bit offset and one 16-bit count. The test comes before the tables are
  // allocated, so a huge declared height cannot demand tables beyond the file's size.
  if (6LL * t->strips > fileSize) return NXR_FILE_READ_FAILED;
  // Recognized by both table offsets together: the offsets at 176 and the counts right behind
  // them, at 180 for one strip. The present writer never puts the strip offsets or pixels below
  // 192, so its files do not match.
  const bool earlierLayout =
      e[6].value == kEarlierTablesOffset && e[9].value == kEarlierTablesOffset + 4ULL * t->strips;
  // Points at the value field of entry 0; adding whole entries reaches the raw value bytes of
  // entries 6 and 9.
  const unsigned char* values = raw.data() + 8;
  if (int s = ReadStripTable(f, e[6], values + 6 * kEntryBytes, t->strips, earlierLayout, &t->offsets)) return s;
  if (int s = ReadStripTable(f, e[9], values + 9 * kEntryBytes, t->strips, earlierLayout, &t->counts)) return s;

  const long long rowBytes = 3LL * t->width;
  long long total = 0;
  for (int i = 0; i < t->strips; ++i) {
    // The last strip may hold fewer rows: for height 100 and 28 rows per strip, i = 3 gives
    // min(28, 16) = 16.
    const long long rows = std::min<long long>(t->rowsPerStrip, t->height - 1LL * i * t->rowsPerStrip);
    // A strip must hold its rows; reading on would overrun the strip buffer.
    if (t->counts[i] < rows * rowBytes) return NXR_TIFF_BAD_LAYOUT;
    // Added in 64 bits, since two 32-bit numbers could wrap round to a small sum and pass.
    if (static_cast<long long>(t->offsets[i]) + t->counts[i] > fileSize) return NXR_FILE_READ_FAILED;
    t->largestCount = std::max(t->largestCount, t->counts[i]);
    total += t->counts[i];
  }
  // Strips share no bytes, so a file holds at least its picture: a header
  // declaring more cannot make the reader allocate it.
  if (total > fileSize) return NXR_FILE_READ_FAILED;
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::files

int NXR_WriteTIFFImageFile(ImageBuffer* image, const char* path) try {
  namespace f = nxr::files;
  if (const int check = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return check;
  // Width 10922 gives 32766 bytes and passes; 10923 gives 32769 and is refused. A strip is then
  // shorter than 8192 + 32767 bytes, so its count fits in 16 bits.
  if (3 * image->width > f::kLargestRowBytes) return NXR_INVALID_PARAMETER;
  return f::SaveFile(path, [image](std::FILE* file) { return f::WriteTiff(image, file); });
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
  // Allocation failures are caught inside the function so that an image already created is
  // destroyed below.
  try {
    f::TiffLayout t;
    result = f::ReadLayout(file.get(), &t);
    // Any image that cannot be made, a side below the smallest included,
    // counts as memory the reader could not get.
    if (result == NXR_OK) {
      image = NXR_CreateImageBuffer(t.width, t.height, &result);
      result = image ? NXR_OK : NXR_OUT_OF_MEMORY;
    }
    std::vector<unsigned char> strip;
    // Room for the largest strip, padding included: a strip may be longer than its rows need, and
    // it is read whole.
    if (result == NXR_OK) strip.resize(t.largestCount);
    int row = 0;  // picture row from the top
    for (int i = 0; result == NXR_OK && i < t.strips; ++i) {
      if (!f::ReadAt(file.get(), t.offsets[i], strip.data(), t.counts[i])) {
        result = NXR_FILE_READ_FAILED;
        break;
      }
      const unsigned char* in = strip.data();
      // Both limits are needed: the first ends a full strip, the second ends the last one when it
      // has fewer rows. Bytes left over in the strip are ignored.
      for (int k = 0; k < t.rowsPerStrip && row < t.height; ++k, ++row) {
        std::uint8_t* out = nxr::MemoryRow(image, t.height - 1 - row);
        for (int x = 0; x < t.width; ++x, in += 3, out += 3)
          out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
    }
  } catch (const std::bad_alloc&) {
    result = NXR_OUT_OF_MEMORY;
  }
  // A partly filled image is not handed out; on failure the caller gets null and the status.
  if (result != NXR_OK && image) {
    NXR_DestroyImageBuffer(image);
    image = nullptr;
  }
  nxr::SetStatus(status, result);
  return image;
} NXR_CATCH_INTO(status)
