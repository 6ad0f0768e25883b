// The DXF file as the reader sees it: a text of lines, each cut to the room
// its reader has (254 characters; 1023 for MTEXT chunks; the rest of a longer
// line is skipped), trimmed, and counted. Group codes and numbers are read
// from the line's bytes; texts decode from UTF-8 to UTF-16, where a byte that
// is not UTF-8 becomes U+FFFD and never ends the read.
//
// The file is read in blocks into one buffer that the lines point into, so a
// pass touches the same few pages however large the drawing is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace app {

inline constexpr int kDxfLineRoom = 254;
inline constexpr int kDxfChunkRoom = 1023;

class DxfLineSource {
 public:
  // Reads `file` from where it stands; the caller keeps it open and closes it.
  // Stops with EFBIG after `maxBytes`.
  DxfLineSource(std::FILE* file, std::uint64_t maxBytes);

  // The next line, trimmed, cut to `room` UTF-16 units, valid until the next
  // Read. False at the end of the text or when the file cannot be read
  // further (Error() says which); the line number counts that attempt too,
  // so a message names the first missing line of a cut file.
  bool Read(std::string_view* line, int room = kDxfLineRoom);
  int LineNumber() const { return lineNumber_; }
  // errno's value when reading the file failed, else 0.
  int Error() const { return error_; }

 private:
  // Any line: across a block end, at the end of the file, too long.
  bool ReadAny(std::string_view* line, int room);
  // Moves the unread bytes to the front and appends what the file gives.
  void Refill();
  // The line of `length` bytes at `begin` without its blanks.
  static std::string_view Trimmed(const char* begin, std::size_t length) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0;
    while (length > 0 && blank(begin[length - 1])) --length;
    while (first < length && (begin[first] == ' ' || begin[first] == '\t')) ++first;
    return std::string_view(begin + first, length - first);
  }

  std::FILE* file_;
  std::uint64_t left_;  // bytes the file may still give
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool atEnd_ = false;
  bool skipToLineEnd_ = false;  // the last line was longer than the buffer
  bool started_ = false;        // the byte-order mark has been looked for
  int error_ = 0;
  int lineNumber_ = 0;
};

inline bool DxfLineSource::Read(std::string_view* line, int room) {
#if defined(__SSE2__)
  // Most lines end within the next 16 bytes (the buffer's padding makes the
  // load safe at its end).
  if (!skipToLineEnd_ && error_ == 0) {
    const char* begin = buffer_.get() + pos_;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
    const std::size_t length = static_cast<std::size_t>(__builtin_ctz(mask | 0x10000u));
    if (mask != 0 && length < end_ - pos_ && length <= static_cast<std::size_t>(room)) {
      ++lineNumber_;
      pos_ += length + 1;
      *line = Trimmed(begin, length);
      return true;
    }
  }
#endif
  return ReadAny(line, room);
}

// atoi-like: optional blanks and sign, then digits; clamped to int32; 0 when
// there are no digits.
int DxfParseInt(std::string_view line);
// atof-like in the C locale, correctly rounded; 0 for text that is no number
// or not finite.
double DxfParseReal(std::string_view line);
std::u16string DxfDecodeUtf8(std::string_view line);
// Trailing blanks and line ends, then leading blanks.
std::u16string_view DxfTrimW(std::u16string_view text);

}  // namespace app
