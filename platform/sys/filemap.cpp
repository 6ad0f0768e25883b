// Read-only mapping of a whole file, and readers that stay inside it.
#include "platform/filemap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/files.h"
#include "sys_error.h"

namespace plat {

// Maps a whole file read-only and hands out bounds-checked values from it. Open drops any earlier
// mapping, takes a descriptor from OpenRegularFile and keeps only the view; Close, the destructor
// and the moves see to it that one object owns that view. The typed readers all end in ReadBytes,
// which alone checks the range, and they assemble integers from little-endian bytes whatever the
// processor's own order.
MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this test a self-move would unmap the view and then keep nothing.
  if (this != &other) {
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

Outcome MappedFile::Open(const std::string& path) {
  Close();
  Result<RegularFile> opened = OpenRegularFile(path);
  if (!opened) return Outcome::Fail(opened.error());
  const int fd = opened->fd;
  size_t size = static_cast<size_t>(opened->size);
  // mmap refuses a length of 0, so an empty file is open with data_ null and size_ 0.
  if (size > 0) {
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
      // Saved before close, which may overwrite errno.
      int code = errno;
      ::close(fd);
      return Outcome::Fail(detail::SysFailure("cannot map", path, code));
    }
    data_ = static_cast<const uint8_t*>(view);
  }
  ::close(fd);  // the mapping keeps the file open
  size_ = size;
  open_ = true;
  return {};
}

void MappedFile::Close() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

bool MappedFile::ReadBytes(size_t offset, size_t count, void* out) const {
  // Subtracting, rather than adding offset and count, cannot wrap once offset <= size_ is known.
  // With size_ 10 and offset 8, a count of 3 is refused because only 2 bytes remain.
  if (offset > size_ || count > size_ - offset) return false;
  if (count > 0) std::memcpy(out, data_ + offset, count);
  return true;
}

bool MappedFile::ReadU8(size_t offset, uint8_t* value) const { return ReadBytes(offset, 1, value); }

bool MappedFile::ReadU16(size_t offset, uint16_t* value) const {
  uint8_t b[2];
  if (!ReadBytes(offset, 2, b)) return false;
  *value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool MappedFile::ReadU32(size_t offset, uint32_t* value) const {
  uint8_t b[4];
  if (!ReadBytes(offset, 4, b)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool MappedFile::ReadI32(size_t offset, int32_t* value) const {
  uint32_t bits;
  if (!ReadU32(offset, &bits)) return false;
  *value = static_cast<int32_t>(bits);
  return true;
}

bool MappedFile::ReadF32(size_t offset, float* value) const {
  uint32_t bits;
  if (!ReadU32(offset, &bits)) return false;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

bool MappedFile::ReadF64(size_t offset, double* value) const {
  uint32_t low, high;
  // The low half comes first in the file. Its success proves offset + 4 is within size_, so the
  // second offset cannot wrap.
  if (!ReadU32(offset, &low) || !ReadU32(offset + 4, &high)) return false;
  uint64_t bits = static_cast<uint64_t>(high) << 32 | low;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

}  // namespace plat
