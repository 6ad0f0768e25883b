// Line reading, number conversion and UTF-8 decoding for the DXF reader.
#include "cad/dxf_lines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Length in bytes of one UTF-8 sequence at p (1 for an invalid byte) and the
// UTF-16 units it decodes to.
std::size_t SequenceAt(const unsigned char* p, std::size_t left, char32_t* code) {
  const unsigned char c = p[0];
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > left) {
    *code = 0xFFFD;
    return 1;
  }
  char32_t value = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      *code = 0xFFFD;
      return 1;
    }
    value = (value << 6) | (p[i] & 0x3F);
  }
  static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    *code = 0xFFFD;
    return 1;
  }
  *code = value;
  return n;
}

}  // namespace

DxfLineSource::DxfLineSource(std::string bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() >= 3 && bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) start_ = 3;
  pos_ = start_;
}

void DxfLineSource::Restart() {
  pos_ = start_;
  lineNumber_ = 0;
}

bool DxfLineSource::Read(std::string_view* line, int room) {
  ++lineNumber_;
  if (pos_ >= bytes_.size()) return false;
  const char* begin = bytes_.data() + pos_;
  const std::size_t left = bytes_.size() - pos_;
  const void* newline = std::memchr(begin, '\n', left);
  std::size_t length = newline ? static_cast<const char*>(newline) - begin : left;
  pos_ += newline ? length + 1 : length;
  if (length > static_cast<std::size_t>(room)) {
    // Cut at `room` UTF-16 units; what follows on this line is skipped.
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    std::size_t at = 0;
    int units = 0;
    while (at < length) {
      char32_t code;
      const std::size_t n = SequenceAt(p + at, length - at, &code);
      const int need = code > 0xFFFF ? 2 : 1;
      if (units + need > room) break;
      units += need;
      at += n;
    }
    length = at;
  }
  std::size_t first = 0;
  while (length > 0 && IsBlank(begin[length - 1])) --length;
  while (first < length && (begin[first] == ' ' || begin[first] == '\t')) ++first;
  *line = std::string_view(begin + first, length - first);
  return true;
}

int DxfParseInt(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  std::int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

double DxfParseReal(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '+') ++i;
  double value = 0;
  const auto result = std::from_chars(line.data() + i, line.data() + line.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

std::u16string DxfDecodeUtf8(std::string_view line) {
  std::u16string out;
  out.reserve(line.size());
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  std::size_t at = 0;
  while (at < line.size()) {
    char32_t code;
    at += SequenceAt(p + at, line.size() - at, &code);
    if (code > 0xFFFF) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

std::u16string_view DxfTrimW(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  return text;
}

}  // namespace app
