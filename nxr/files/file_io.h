// Small helpers for the image file readers and writers: a file that closes
// itself and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace nxr::files {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline File OpenFile(const char* path, const char* mode) {
  return File(path ? std::fopen(path, mode) : nullptr);
}

// Closes a file being written; false when buffered data could not be flushed.
inline bool CloseWritten(File& file) {
  std::FILE* f = file.release();
  return std::fclose(f) == 0;
}

// Size of an open file in bytes, or -1.
long long FileSize(std::FILE* f);

inline std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace nxr::files
