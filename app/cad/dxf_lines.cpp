// Line reading, number conversion and UTF-8 decoding for the DXF reader.
#include "cad/dxf_lines.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace app {
namespace {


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

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kPadding = 16;  // the newline search reads whole 16-byte blocks

// Offset of the first line end in [p, p + n), or n. Reads up to 15 bytes
// past p + n, inside the buffer's padding.
std::size_t FindNewline(const char* p, std::size_t n) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)))) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < n ? at : n;
    }
  }
  return n;
#else
  const void* at = std::memchr(p, '\n', n);
  return at ? static_cast<const char*>(at) - p : n;
#endif
}

// The length of the longest head of the line that fits `room` UTF-16 units.
std::size_t CutToUnits(const char* begin, std::size_t length, int room) {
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
  return at;
}

}  // namespace

DxfLineSource::DxfLineSource(std::FILE* file, std::uint64_t maxBytes)
    : file_(file), left_(maxBytes), buffer_(std::make_unique<char[]>(kBufferBytes + kPadding)) {}

void DxfLineSource::Refill() {
  std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  const std::size_t room = kBufferBytes - end_;
  const std::size_t n = std::fread(buffer_.get() + end_, 1, room, file_);
  if (std::ferror(file_)) error_ = EIO;
  // A file past the limit is refused whole, as when it was that long at the start.
  if (n > left_) error_ = EFBIG;
  if (error_ != 0 || n < room) atEnd_ = true;
  if (error_ != 0) return;
  left_ -= n;
  end_ += n;
  if (!started_) {
    started_ = true;
    if (end_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
  }
}

bool DxfLineSource::ReadAny(std::string_view* line, int room) {
  ++lineNumber_;
  while (skipToLineEnd_) {
    const std::size_t unread = end_ - pos_, at = FindNewline(buffer_.get() + pos_, unread);
    if (at < unread) {
      pos_ += at + 1;
      skipToLineEnd_ = false;
    } else if (atEnd_) {
      return false;
    } else {
      pos_ = end_;
      Refill();
    }
  }
  for (;;) {
    if (error_ != 0) return false;
    const std::size_t unread = end_ - pos_;
    std::size_t length = FindNewline(buffer_.get() + pos_, unread);
    const bool ended = length < unread;
    if (ended || (atEnd_ && unread > 0) || unread == kBufferBytes) {
      // A line, the last one without its line end, or the head of one
      // longer than the buffer, whose rest the next read skips.
      const char* begin = buffer_.get() + pos_;
      pos_ += ended ? length + 1 : length;
      skipToLineEnd_ = !ended && !atEnd_;
      if (length > static_cast<std::size_t>(room)) length = CutToUnits(begin, length, room);
      *line = Trimmed(begin, length);
      return true;
    }
    if (atEnd_) return false;
    Refill();
  }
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
  // Plain decimals of at most 15 digits and 22 places, as drawings write
  // them: the digits and the power of ten are exact doubles, so one division
  // rounds correctly, as the general conversion below does.
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t at = i;
  const bool negative = at < line.size() && line[at] == '-';
  if (negative) ++at;
  std::uint64_t digits = 0;
  int count = 0, places = -1;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      ++count;
      if (places >= 0) ++places;
    } else if (c == '.' && places < 0) {
      places = 0;
    } else {
      break;
    }
  }
  if (at == line.size() && count > 0 && count <= 15 && places <= 22) {
    const double value = static_cast<double>(digits) / kPowers[places < 0 ? 0 : places];
    return negative ? -value : value;
  }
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
