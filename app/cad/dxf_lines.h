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
  // Moves the unread bytes to the front and appends what the file gives.
  void Refill();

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
