// The DXF file as the reader sees it: a text of lines, each cut to the room
// its reader has (254 characters; 1023 for MTEXT chunks; the rest of a longer
// line is skipped), trimmed, and counted. Group codes and numbers are read
// from the line's bytes; texts decode from UTF-8 to UTF-16, where a byte that
// is not UTF-8 becomes U+FFFD and never ends the read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

inline constexpr int kDxfLineRoom = 254;
inline constexpr int kDxfChunkRoom = 1023;

class DxfLineSource {
 public:
  explicit DxfLineSource(std::string bytes);

  // The next line, trimmed, cut to `room` UTF-16 units. False at the end of
  // the text; the line number counts that attempt too, so a message names
  // the first missing line of a cut file.
  bool Read(std::string_view* line, int room = kDxfLineRoom);
  int LineNumber() const { return lineNumber_; }
  void Restart();

 private:
  std::string bytes_;
  std::size_t start_ = 0;  // after a byte-order mark
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
};

// atoi-like: optional blanks and sign, then digits; clamped to int32; 0 when
// there are no digits.
int DxfParseInt(std::string_view line);
// atof-like in the C locale; 0 for text that is no number or not finite.
double DxfParseReal(std::string_view line);
std::u16string DxfDecodeUtf8(std::string_view line);
// Trailing blanks and line ends, then leading blanks.
std::u16string_view DxfTrimW(std::u16string_view text);

}  // namespace app
