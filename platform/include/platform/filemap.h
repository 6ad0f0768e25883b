// Read-only file mapping with bounds-checked readers.
//
// A reader never touches memory outside the mapped file: a read past the end
// returns false and leaves the output alone, so a short or damaged file is
// reported rather than crashing the reader. Multi-byte values are stored
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace plat {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file. An empty file opens with size 0 (every read then
  // fails); a missing or unreadable one gives an error naming it.
  Outcome Open(const std::string& path);
  void Close();
  bool isOpen() const { return open_; }

  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }

  bool ReadU8(size_t offset, uint8_t* value) const;
  bool ReadU16(size_t offset, uint16_t* value) const;
  bool ReadU32(size_t offset, uint32_t* value) const;
  bool ReadI32(size_t offset, int32_t* value) const;
  bool ReadF32(size_t offset, float* value) const;
  bool ReadF64(size_t offset, double* value) const;
  bool ReadBytes(size_t offset, size_t count, void* out) const;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool open_ = false;
};

// A cursor over a mapped file: each read advances past what it read. The
// first read that would pass the end fails, sets failed(), and every later
// read fails too, so a parser may read a whole record and test once.
class MappedCursor {
 public:
  explicit MappedCursor(const MappedFile& file, size_t offset = 0) : file_(file), offset_(offset) {}

  bool ReadU8(uint8_t* value) { return Step(1, [&] { return file_.ReadU8(offset_, value); }); }
  bool ReadU16(uint16_t* value) { return Step(2, [&] { return file_.ReadU16(offset_, value); }); }
  bool ReadU32(uint32_t* value) { return Step(4, [&] { return file_.ReadU32(offset_, value); }); }
  bool ReadI32(int32_t* value) { return Step(4, [&] { return file_.ReadI32(offset_, value); }); }
  bool ReadF32(float* value) { return Step(4, [&] { return file_.ReadF32(offset_, value); }); }
  bool ReadF64(double* value) { return Step(8, [&] { return file_.ReadF64(offset_, value); }); }
  bool ReadBytes(size_t count, void* out) {
    return Step(count, [&] { return file_.ReadBytes(offset_, count, out); });
  }
  bool Skip(size_t count) { return Step(count, [&] { return count <= remaining(); }); }

  size_t offset() const { return offset_; }
  size_t remaining() const { return offset_ < file_.size() ? file_.size() - offset_ : 0; }
  bool failed() const { return failed_; }

 private:
  template <class Read>
  bool Step(size_t count, Read read) {
    if (failed_ || !read()) {
      failed_ = true;
      return false;
    }
    offset_ += count;
    return true;
  }
  const MappedFile& file_;
  size_t offset_;
  bool failed_ = false;
};

}  // namespace plat
