// Small helpers for the image file readers and writers: a file that closes
// itself and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

struct ImageBuffer;

namespace nxr::files {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file to write, or (mode "r"/"rb") to read: only a regular file is
// opened for reading, so a name that reaches a pipe or device cannot block
// or feed the reader without end.
File OpenFile(const char* path, const char* mode);

// Closes a file being written; false when buffered data could not be flushed.
inline bool CloseWritten(File& file) {
  std::FILE* f = file.release();
  return std::fclose(f) == 0;
}

// Size of an open file in bytes, or -1.
long long FileSize(std::FILE* f);

// A writer of one image file format: a status, 0 when every byte went out.
using FileWriter = std::function<int(std::FILE*)>;

// Writes a file so that a failure or a crash at any point leaves the old
// file whole: the writer fills the path's temporary (plat::TemporaryName),
// which then replaces the file once it is complete and on disk. The
// temporary is removed on failure.
int SaveFile(const char* path, const FileWriter& write);
// Writes straight into path; for callers that make a set of files safe
// themselves (they hand a temporary name).
int WriteFileDirect(const char* path, const FileWriter& write);

// The 24-bit device-independent bitmap file of an image.
int WriteBitmap(const ImageBuffer* image, std::FILE* f);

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
