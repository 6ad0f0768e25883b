#include "generalsteps/datums_file.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr int kValuesPerDatum = 46;
static_assert(sizeof(DatumRecord) == kValuesPerDatum * sizeof(float));

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The text's lines in order, each whole; CR LF, LF and a lone CR end a
// line, and a final line end adds no empty line.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool Next(std::string_view* line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      *line = rest_;
      rest_ = {};
      return true;
    }
    *line = rest_.substr(0, end);
    const size_t skip = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n' ? 2 : 1;
    rest_.remove_prefix(end + skip);
    return true;
  }

 private:
  std::string_view rest_;
};

// The next blank-separated token of `line`, consumed; empty at its end.
std::string_view NextToken(std::string_view& line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string_view token = line.substr(start, end - start);
  line.remove_prefix(end);
  return token;
}

// A decimal integer at the token's start, as atoi reads one: 0 without
// digits, kept to 64 bits (strtoll stops at its limits).
std::int64_t LeadingInteger(std::string_view token) {
  const std::string text(token);
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int64_t>(value);
}

// A double as the nearest float: within half a step above the largest
// float (as the largest float's own ten-decimal text is) it is that float,
// beyond it an infinity of its sign.
float ToFloat(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  const double halfStep = std::ldexp(1.0, 103);
  const double magnitude = std::fabs(v);
  if (magnitude >= static_cast<double>(FLT_MAX) + halfStep) return v < 0 ? -INFINITY : INFINITY;
  if (magnitude > static_cast<double>(FLT_MAX)) return v < 0 ? -FLT_MAX : FLT_MAX;
  return static_cast<float>(v);
}

// One datum line: false when it holds fewer than 46 numbers before its end
// or a token that is not a number.
bool ParseDatumLine(std::string_view line, DatumRecord* datum) {
  float values[kValuesPerDatum];
  for (float& value : values) {
    const std::string_view token = NextToken(line);
    if (token.empty()) return false;
    const std::optional<double> v = plat::ParseDouble(token);
    if (!v) return false;
    value = ToFloat(*v);
  }
  static_assert(sizeof(values) == sizeof(DatumRecord));
  std::memcpy(static_cast<void*>(datum), values, sizeof(values));
  return true;
}

// The float as the shortest decimal that reads back to it: a stage at
// 0.0125 m is written 0.0125000000, not with the float's binary tail
// (0.0125000002), and reads back to the very same float.
double ShortestDecimal(float v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof(text), v);
  double d = static_cast<double>(v);
  if (r.ec == std::errc()) std::from_chars(text, r.ptr, d);
  return d;
}

std::string OpenError(const std::string& path) { return "Error opening datums file " + path; }
std::string ReadError(const std::string& path) { return "Error reading datums file: " + path; }

}  // namespace

bool DatumsFile_ParseCount(std::string_view text, std::int64_t* count) {
  *count = 0;
  Lines lines(text);
  std::string_view first;
  if (!lines.Next(&first)) return false;
  const std::string_view token = NextToken(first);
  if (token.empty()) return false;
  *count = LeadingInteger(token);
  return true;
}

DatumsFileRead DatumsFile_ParseDatums(std::string_view text, std::int64_t count) {
  DatumsFileRead read;
  Lines lines(text);
  std::string_view line;
  if (count <= 0) {
    read.ok = true;
    return read;
  }
  if (!lines.Next(&line)) return read;  // no count line
  // Each datum needs a line of its own, so the loop ends with the text
  // whatever the count says, and the table grows only by lines read.
  for (std::int64_t i = 0; i < count; ++i) {
    DatumRecord datum;
    if (!lines.Next(&line) || !ParseDatumLine(line, &datum)) return read;
    read.datums.push_back(datum);
  }
  read.ok = true;
  return read;
}

std::string DatumsFile_FormatDatum(const DatumRecord& datum) {
  float values[kValuesPerDatum];
  std::memcpy(values, static_cast<const void*>(&datum), sizeof(values));
  std::string line;
  for (float v : values) {
    line += plat::FormatC("%.10f", ShortestDecimal(v));
    line += ' ';
  }
  line += "\r\n";
  return line;
}

std::string DatumsFile_Compose(const std::vector<DatumRecord>& datums) {
  std::string text = plat::FormatC("%zu\r\n", datums.size());
  for (const DatumRecord& d : datums) text += DatumsFile_FormatDatum(d);
  return text;
}

bool DatumsFile_ReadCount(const std::string& path, std::int64_t* count) {
  *count = 0;
  plat::Result<std::string> text = plat::ReadFile(plat::NativePath(path));
  return text && DatumsFile_ParseCount(*text, count);
}

std::string DatumsFile_ReadDatums(const std::string& path, std::int64_t count, std::vector<DatumRecord>* datums) {
  try {
    plat::Result<std::string> text = plat::ReadFile(plat::NativePath(path));
    if (!text) return ReadError(path);
    DatumsFileRead read = DatumsFile_ParseDatums(*text, count);
    if (!read.ok) return ReadError(path);
    *datums = std::move(read.datums);
    return "";
  } catch (const std::bad_alloc&) {
    return "Memory Allocation Error.";
  }
}

std::string DatumsFile_AppendDatum(const std::string& path, const DatumRecord& datum) {
  const std::string native = plat::NativePath(path);
  try {
    std::vector<DatumRecord> datums;
    if (plat::FileExists(native)) {
      plat::Result<std::string> text = plat::ReadFile(native);
      if (!text) return OpenError(path);
      // An empty file, or a line 1 without a number, holds no datums.
      std::int64_t count = 0;
      if (DatumsFile_ParseCount(*text, &count) && count > 0) {
        DatumsFileRead read = DatumsFile_ParseDatums(*text, count);
        // Rewriting would lose the lines that could not be read.
        if (!read.ok) return ReadError(path);
        datums = std::move(read.datums);
      }
    }
    datums.push_back(datum);
    if (!plat::SafeSave(native, DatumsFile_Compose(datums))) return OpenError(path);
    return "";
  } catch (const std::bad_alloc&) {
    return "Memory Allocation Error.";
  }
}

void DatumsFile_Clear(const std::string& path) {
  const std::string native = plat::NativePath(path);
  if (plat::FileExists(native)) (void)plat::SafeSave(native, "");
}

}  // namespace app
