#include "runtime/step_block.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/textconv.h"
#include "platform/numbers.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the valid UTF-8 character that starts at `i`; 0 when the
// byte there starts none, or is a NUL.
std::size_t CharacterAt(std::string_view text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  std::size_t extra = 0;
  unsigned minimum = 0;
  unsigned code = 0;
  if ((c & 0xE0) == 0xC0) { extra = 1; code = c & 0x1F; minimum = 0x80; }
  else if ((c & 0xF0) == 0xE0) { extra = 2; code = c & 0x0F; minimum = 0x800; }
  else if ((c & 0xF8) == 0xF0) { extra = 3; code = c & 0x07; minimum = 0x10000; }
  else return 0;
  if (i + extra >= text.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    code = (code << 6) | (cc & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return extra + 1;
}

// The text cut to the width of a text field, as the reader cuts it: bytes
// of a narrow field, UTF-16 units of a wide one (a pair cut in two leaves a
// unit the next writing turns into U+FFFD, one unit again).
std::string CutToField(std::string_view text, const FieldRef& field) {
  const std::size_t limit = static_cast<std::size_t>(field.width < 0 ? -field.width : field.width) - 1;
  if (field.type == FieldType::kNarrow) return CutText(text, limit);
  if (text.size() <= limit) return std::string(text);  // never more units than bytes
  return Utf16ToUtf8(CutText(std::u16string_view(Utf8ToUtf16(text)), limit));
}

// The text cut at a character boundary to at most `chars` characters.
std::string_view CutToCharacters(std::string_view text, std::size_t chars) {
  std::size_t count = 0, end = 0;
  while (end < text.size()) {
    std::size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (++count > chars) break;
    end = next;
  }
  return text.substr(0, end);
}

bool Present(double newerThan, double version) { return newerThan < 0 || version > newerThan; }

// A token of at most 18 decimal digits after an optional '-', the form the
// writer gives every integer: its value without a library call, as strtoll
// gives it. False for any other form.
inline bool PlainInteger(std::string_view token, long long* out) {
  const bool negative = !token.empty() && token[0] == '-';
  const std::size_t digits = token.size() - (negative ? 1 : 0);
  if (digits == 0 || digits > 18) return false;
  long long v = 0;
  for (std::size_t i = negative ? 1 : 0; i < token.size(); ++i) {
    const unsigned d = static_cast<unsigned>(token[i]) - '0';
    if (d > 9) return false;
    v = v * 10 + d;
  }
  *out = negative ? -v : v;
  return true;
}

// A token "-ddd.ddd" (sign and point optional) whose digits make an integer
// M below 2^53 with at most 22 of them after the point: the form the writer
// gives nearly every fraction. M and 10^k are exact doubles, so M / 10^k is
// one correctly rounded division: the double strtod gives. False for any
// other form.
inline bool PlainDecimal(std::string_view token, double* out) {
  static constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = !token.empty() && token[0] == '-';
  std::uint64_t m = 0;
  int digits = 0;
  int after = -1;  // digits after the point; -1 before it
  for (std::size_t i = negative ? 1 : 0; i < token.size(); ++i) {
    const unsigned d = static_cast<unsigned>(token[i]) - '0';
    if (d <= 9) {
      if (++digits > 19) return false;
      m = m * 10 + d;
      if (after >= 0) ++after;
    } else if (token[i] == '.' && after < 0) {
      after = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || m > (std::uint64_t{1} << 53) || after > 22) return false;
  const double v = static_cast<double>(m) / kPowersOfTen[after < 0 ? 0 : after];
  *out = negative ? -v : v;
  return true;
}

// Converts the whole token, or fails: a field never takes half a number.
// Decimal notation only: the C conversions would also take hexadecimal
// ("0x10"), which no writer of the format produces and the text-to-integer
// conversion of the format reads as 0, so such a value is damage.
//
// The plain forms above are converted directly; any other decimal token
// ("1.5e3") goes through std::from_chars, which rounds to nearest exactly as
// strtod does and needs no terminated copy; whatever it does not take
// whole (a sign "+", leading white space, a value beyond the type's range)
// is left to the C conversion, as before.
[[gnu::noinline]] bool OtherDouble(std::string_view token, double* out) {
  if (token.empty() || token.size() > 400) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec == std::errc() && end == token.data() + token.size()) {
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
  }
  if (token.find_first_of("xX") != std::string_view::npos) return false;
  const std::string text(token);
  errno = 0;
  char* stop = nullptr;
  v = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

inline bool ToDouble(std::string_view token, double* out) {
  return PlainDecimal(token, out) || OtherDouble(token, out);
}

[[gnu::noinline]] bool OtherInteger(std::string_view token, bool viaDouble, long long* out) {
  if (token.empty() || token.size() > 400) return false;
  if (!viaDouble) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec == std::errc() && end == token.data() + token.size()) {
      *out = v;
      return true;
    }
    const std::string text(token);
    errno = 0;
    char* stop = nullptr;
    v = std::strtoll(text.c_str(), &stop, 10);
    if (stop == text.c_str() + text.size() && errno == 0) {
      *out = v;
      return true;
    }
  }
  // An integer written in float notation still reads, truncated.
  double d = 0;
  if (!ToDouble(token, &d)) return false;
  if (d >= 9.2e18 || d <= -9.2e18) return false;
  *out = static_cast<long long>(d);
  return true;
}

// The plain forms, nearly every value of a file, are converted in line.
inline bool ToInteger(std::string_view token, bool viaDouble, long long* out) {
  return (!viaDouble && PlainInteger(token, out)) || OtherInteger(token, viaDouble, out);
}

bool StoreNumber(std::string_view token, const FieldRef& field, bool viaDouble) {
  switch (field.type) {
    case FieldType::kInt: {
      long long v = 0;
      if (!ToInteger(token, viaDouble, &v) || v < INT32_MIN || v > INT32_MAX) return false;
      *static_cast<std::int32_t*>(field.at) = static_cast<std::int32_t>(v);
      return true;
    }
    case FieldType::kByte: {
      long long v = 0;
      if (!ToInteger(token, viaDouble, &v) || v < 0 || v > 255) return false;
      *static_cast<std::uint8_t*>(field.at) = static_cast<std::uint8_t>(v);
      return true;
    }
    case FieldType::kFloat: {
      double v = 0;
      if (!ToDouble(token, &v) || std::fabs(v) > FLT_MAX) return false;
      *static_cast<float*>(field.at) = static_cast<float>(v);
      return true;
    }
    case FieldType::kDouble: {
      double v = 0;
      if (!ToDouble(token, &v)) return false;
      *static_cast<double*>(field.at) = v;
      return true;
    }
    default: return false;
  }
}

// Where the line starting at `from` ends: its first CR or LF, else the
// text's end. LF is found with memchr and CR looked for only before it; the
// search goes a window at a time so that a file without LFs (or one line
// of megabytes) is not read to its end for every line.
std::size_t LineEnd(std::string_view all, std::size_t from) {
  constexpr std::size_t kWindow = 1024;
  for (std::size_t at = from; at < all.size(); at += kWindow) {
    const char* p = all.data() + at;
    const std::size_t n = std::min(kWindow, all.size() - at);
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const std::size_t upto = lf ? static_cast<std::size_t>(lf - p) : n;
    if (const char* cr = static_cast<const char*>(std::memchr(p, '\r', upto))) return at + static_cast<std::size_t>(cr - p);
    if (lf) return at + upto;
  }
  return all.size();
}

bool NextLine(LineCursor& cursor, int buffer, std::string_view* line) {
  const std::string_view all = cursor.text;
  if (cursor.offset >= all.size()) return false;
  std::size_t end = LineEnd(all, cursor.offset);
  const std::string_view text = all.substr(cursor.offset, end - cursor.offset);
  // A line has no more characters than bytes: only a long one is counted.
  if (text.size() + 2 > static_cast<std::size_t>(buffer) && ProgFile_CharCount(text) + 2 > static_cast<std::size_t>(buffer))
    return false;
  if (end < all.size()) end += all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1;
  cursor.offset = end;
  *line = text;
  return true;
}

// The blank-separated values of a line, one at a time.
struct ValueCursor {
  std::string_view line;
  std::size_t at = 0;

  bool Next(std::string_view* value) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return false;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    *value = line.substr(start, at - start);
    return true;
  }
};

int CountOf(StepIo& io, const LineDesc& line) {
  if (!line.count) return line.repeat;
  const FieldRef f = line.count(io, 0);
  return *static_cast<const std::int32_t*>(f.at);
}

std::string FormatText(const FieldRef& f) {
  if (f.type == FieldType::kNarrow) return *static_cast<const std::string*>(f.at);
  if (f.width < 0) {
    const char16_t* p = static_cast<const char16_t*>(f.at);
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(-f.width) && p[n]) ++n;
    return Utf16ToUtf8(std::u16string_view(p, n));
  }
  return Utf16ToUtf8(*static_cast<const std::u16string*>(f.at));
}

// The library call's inputs and outputs index lists of 40 entries.
constexpr int kLibraryListEntries = 40;

// The counts of a step block and the most entries each may have: the least
// capacity of the lines that walk by it; the library call's input and
// output counts the length of its lists. The writer bounds a count where it
// is written and where a walk uses it, so that it writes only what its
// reader takes.
struct CountBounds {
  std::vector<std::vector<int>> ofValue;  // per line, per value: its bound, or -1; empty without counts
  std::vector<int> ofWalk;                // per line that walks by a count: that count's bound, else -1
};

const CountBounds& Bounds() {
  static const CountBounds bounds = [] {
    auto probe = std::make_unique<ProgTbxStepRecord>();
    StepWideValues wide;
    StepIo io{*probe, wide};
    std::vector<std::pair<const void*, int>> counts;  // field, least capacity
    auto bound = [&](const void* at, int capacity) {
      for (auto& c : counts)
        if (c.first == at) return void(c.second = std::min(c.second, capacity));
      counts.emplace_back(at, capacity);
    };
    auto boundOf = [&](const void* at) {
      for (const auto& c : counts)
        if (c.first == at) return c.second;
      return -1;
    };
    for (std::size_t l = 0; l < kStepLineCount; ++l)
      if (kStepLines[l].count) bound(kStepLines[l].count(io, 0).at, kStepLines[l].capacity);
    bound(&probe->settings.libraryCall.inputCount, kLibraryListEntries);
    bound(&probe->settings.libraryCall.outputCount, kLibraryListEntries);
    CountBounds b;
    b.ofValue.resize(kStepLineCount);
    b.ofWalk.assign(kStepLineCount, -1);
    for (std::size_t l = 0; l < kStepLineCount; ++l) {
      const LineDesc& d = kStepLines[l];
      if (d.count) b.ofWalk[l] = boundOf(d.count(io, 0).at);
      for (std::size_t v = 0; v < d.valueCount; ++v) {
        if (!d.values[v].at) continue;
        const int capacity = boundOf(d.values[v].at(io, 0).at);
        if (capacity < 0) continue;
        if (b.ofValue[l].empty()) b.ofValue[l].assign(d.valueCount, -1);
        b.ofValue[l][v] = capacity;
      }
    }
    return b;
  }();
  return bounds;
}

// ---- reading

bool LibraryCountsFit(StepIo& io) {
  const auto& call = io.rec.settings.libraryCall;
  return call.inputCount >= 0 && call.inputCount <= kLibraryListEntries && call.outputCount >= 0 &&
         call.outputCount <= kLibraryListEntries;
}

// Per line of the table, whether one of its values is a count another line
// walks by: a skim reads those lines' values and steps over the others.
const std::vector<bool>& LinesHoldingCounts() {
  static const std::vector<bool> holding = [] {
    auto probe = std::make_unique<ProgTbxStepRecord>();
    StepWideValues wide;
    StepIo io{*probe, wide};
    std::vector<const void*> counts;
    for (std::size_t l = 0; l < kStepLineCount; ++l)
      if (kStepLines[l].count) counts.push_back(kStepLines[l].count(io, 0).at);
    std::vector<bool> lines(kStepLineCount, false);
    for (std::size_t l = 0; l < kStepLineCount; ++l)
      for (std::size_t v = 0; v < kStepLines[l].valueCount; ++v)
        if (const FieldAt at = kStepLines[l].values[v].at;
            at && std::find(counts.begin(), counts.end(), at(io, 0).at) != counts.end())
          lines[l] = true;
    return lines;
  }();
  return holding;
}

struct Reader {
  LineCursor& cursor;
  double version;
  StepIo& io;
  // Only where the block ends matters: lines whose values decide no count
  // are stepped over.
  bool skim = false;
  bool Line(const LineDesc& d, std::string_view* line) { return NextLine(cursor, d.readBuffer, line); }

  bool Values(const LineDesc& d, int index) {
    std::string_view line;
    if (!Line(d, &line)) return false;
    if (skim && !LinesHoldingCounts()[static_cast<std::size_t>(&d - kStepLines)]) return true;
    ValueCursor values{line};
    for (std::size_t i = 0; i < d.valueCount; ++i) {
      const ValueDesc& v = d.values[i];
      if (!Present(v.newerThan, version)) continue;
      std::string_view token;
      if (!values.Next(&token)) return false;
      if (!v.at) continue;
      const FieldRef f = v.at(io, index);
      if (f.type == FieldType::kNarrow || f.type == FieldType::kWide) {
        ProgFile_StoreText(token, f);
      } else if (!StoreNumber(token, f, v.viaDouble)) {
        return false;
      }
    }
    return true;
  }

  bool Text(const LineDesc& d, int index) {
    std::string_view line;
    if (!Line(d, &line)) return false;
    if (skim) return true;
    const FieldRef f = d.values[0].at(io, index);
    ProgFile_StoreText(ProgFile_Trim(line), f);
    if (d.special == kDisplayName) {
      const std::string narrow = CutText(FormatText(f), io.rec.name.size() - 1);
      io.rec.name.fill(0);
      narrow.copy(io.rec.name.data(), narrow.size());
    }
    return true;
  }

  bool Char(const LineDesc& d) {
    std::string_view line;
    if (!Line(d, &line)) return false;
    if (skim) return true;
    const std::u16string wide = Utf8ToUtf16(line);
    *static_cast<char16_t*>(d.values[0].at(io, 0).at) = wide.empty() ? u' ' : wide[0];
    return true;
  }

  bool List(const LineDesc& d, int count) {
    std::string_view line;
    if (!Line(d, &line)) return false;
    if (skim && d.shape == kList) return true;
    ValueCursor values{line};
    std::string_view token;
    if (d.shape == kCountedList) {
      long long n = 0;
      if (!values.Next(&token) || !ToInteger(token, false, &n) || n < 0 || n > d.capacity) return false;
      *static_cast<std::int32_t*>(d.count(io, 0).at) = static_cast<std::int32_t>(n);
      count = static_cast<int>(n);
    }
    for (int k = 0; k < count; ++k)
      if (!values.Next(&token) || !StoreNumber(token, d.values[0].at(io, k), false)) return false;
    return true;
  }

  bool Reserved(const LineDesc& d) {
    for (int r = 0; r < d.repeat; ++r) {
      std::string_view line;
      if (!Line(d, &line)) return false;
      if (d.special != kSkippedPoints) continue;
      const auto tokens = ProgFile_SplitValues(line);
      long long flag = 0, skipped = 0;
      if (tokens.size() < 2 || !ToInteger(tokens[0], false, &flag) || !ToInteger(tokens[1], false, &skipped))
        return false;
      if (flag != 1) continue;
      // Each skipped line is one the file holds: the walk ends with the file.
      if (skipped < 0) return false;
      for (long long s = 0; s < skipped; ++s) {
        std::string_view ignored;
        if (!Line(d, &ignored)) return false;
      }
    }
    return true;
  }

  bool PointCount(const LineDesc& d) {
    std::string_view line;
    if (!Line(d, &line)) return false;
    const auto tokens = ProgFile_SplitValues(line);
    long long rows = 0;
    if (tokens.empty() || !ToInteger(tokens[0], false, &rows) || rows < 0 || rows > d.capacity) return false;
    return ProgTbx_AllocatePointSeries(io.rec.points, static_cast<int>(rows)) != 0;
  }

  bool PointRows(const LineDesc& d) {
    for (int r = 0; r < io.rec.points.rowCount; ++r) {
      std::string_view line;
      if (!Line(d, &line)) return false;
      if (skim) continue;
      const auto tokens = ProgFile_SplitValues(line);
      if (tokens.size() < static_cast<std::size_t>(kPointSeriesAxes)) return false;
      for (int a = 0; a < kPointSeriesAxes; ++a) {
        float value = 0;
        if (!ProgFile_StoreNumber(tokens[static_cast<std::size_t>(a)], Ref(value), false)) return false;
        if (io.rec.points.rows) io.rec.points.rows[r][a] = value;
      }
    }
    return true;
  }

  // Files of 5.87 to 10.35 held the first 19 entries of both value lists,
  // alternating, and from 5.89 the two measurement parameters after them.
  bool OldValueLists(const LineDesc& d) {
    if (version >= 10.355) return true;
    std::string_view line;
    if (!Line(d, &line)) return false;
    const auto tokens = ProgFile_SplitValues(line);
    auto& meas = io.rec.settings.meas;
    if (tokens.size() < 38) return false;
    for (std::size_t i = 0; i < 19; ++i) {
      if (!ProgFile_StoreNumber(tokens[2 * i], Ref(meas.line1Values[i]), false)) return false;
      if (!ProgFile_StoreNumber(tokens[2 * i + 1], Ref(meas.line2Values[i]), false)) return false;
    }
    if (version <= 5.885) return true;
    return tokens.size() >= 40 && ProgFile_StoreNumber(tokens[38], Ref(meas.measurementParameter1), false) &&
           ProgFile_StoreNumber(tokens[39], Ref(meas.measurementParameter2), false);
  }

  // Files of 6.00 to 6.02 carried the options (all but the watchdog source
  // and motion speed) after the line's values, and the undefined-value text
  // on the next line.
  bool OldOptions(const LineDesc& d, std::string_view line) {
    if (!(version > 5.995 && version < 6.025)) return true;
    const auto tokens = ProgFile_SplitValues(line);
    std::size_t t = 3;  // the options follow the line's third place
    static constexpr int ProgTbxOptions::*kCarried[24] = {
        &ProgTbxOptions::runMode, &ProgTbxOptions::iterationCount, &ProgTbxOptions::disableUserInput,
        &ProgTbxOptions::forceDataExport, &ProgTbxOptions::silenceNonCriticalErrors, &ProgTbxOptions::ocrAutoSave,
        &ProgTbxOptions::pauseDuringOutputTriggers, &ProgTbxOptions::startupPauseEnabled,
        &ProgTbxOptions::startupPauseMs, &ProgTbxOptions::keepOutputLevel, &ProgTbxOptions::showLineNumbers,
        &ProgTbxOptions::stopOnError, &ProgTbxOptions::watchdogEnabled, &ProgTbxOptions::stopMotionAtEnd,
        &ProgTbxOptions::resetOutputsAtEnd, &ProgTbxOptions::stepPauseEnabled, &ProgTbxOptions::stepPauseMs,
        &ProgTbxOptions::firstStepsOnceEnabled, &ProgTbxOptions::firstStepsOnceCount,
        &ProgTbxOptions::removeAnnotationsAtEnd, &ProgTbxOptions::captureMode, &ProgTbxOptions::exposureCoefficient,
        &ProgTbxOptions::frameTimeCoefficient, &ProgTbxOptions::lastStepsAtEndEnabled,
    };
    if (tokens.size() < t + std::size(kCarried)) return false;
    ProgTbxOptions scratch;
    ProgTbxOptions& options = io.wide.options ? *io.wide.options : scratch;
    for (const auto field : kCarried) {
      std::int32_t v = 0;
      if (!ProgFile_StoreNumber(tokens[t++], Ref(v), false)) return false;
      options.*field = v;
    }
    // A 25th value, when there, is the count of the last-steps option.
    if (t < tokens.size()) {
      std::int32_t last = 0;
      if (!ProgFile_StoreNumber(tokens[t], Ref(last), false)) return false;
      options.lastStepsAtEndCount = last;
    }
    std::string_view text;
    if (!Line(d, &text)) return false;
    std::string cut;
    ProgFile_StoreText(ProgFile_Trim(text), RefText(cut, kUndefinedValueTextBytes));
    options.undefinedValueText.fill(0);
    cut.copy(options.undefinedValueText.data(), cut.size());
    return true;
  }

  bool OneLine(const LineDesc& d, int index) {
    switch (d.shape) {
      case kLegacyLists: return OldValueLists(d);
      case kValues:
        if (d.special == kOldOptions) {
          LineCursor at = cursor;
          if (!Values(d, index)) return false;
          std::string_view line;
          return ProgFile_NextLine(at, d.readBuffer, &line) && OldOptions(d, line);
        }
        if (!Values(d, index)) return false;
        return d.special != kLibraryCounts || LibraryCountsFit(io);
      case kText: return Text(d, index);
      case kChar: return Char(d);
      case kList:
      case kCountedList: {
        int n = d.legacyUpTo >= 0 && version <= d.legacyUpTo ? d.legacyCount : CountOf(io, d);
        if (n < 0 || n > d.capacity) return false;
        return List(d, n);
      }
      case kReserved: return Reserved(d);
      case kPointCount: return PointCount(d);
      case kPointRows: return PointRows(d);
    }
    return false;
  }

  bool Block() {
    for (std::size_t l = 0; l < kStepLineCount; ++l) {
      const LineDesc& d = kStepLines[l];
      const std::size_t group = d.group > 1 ? static_cast<std::size_t>(d.group) : 1;
      const bool present = Present(d.newerThan, version);
      const bool repeated = group > 1 || ((d.shape == kValues || d.shape == kText) && (d.count || d.repeat > 1));
      if (!present) {
        l += group - 1;
        continue;
      }
      if (!repeated) {
        if (!OneLine(d, 0)) return false;
        continue;
      }
      const int n = CountOf(io, d);
      if (n < 0 || n > d.capacity) return false;
      for (int k = 0; k < n; ++k)
        for (std::size_t g = 0; g < group && l + g < kStepLineCount; ++g)
          if (!OneLine(kStepLines[l + g], k)) return false;
      l += group - 1;
    }
    return true;
  }
};

// Values that older files did not carry, or carried differently.
void ApplyOlderFileRules(StepKindSettings& s, double version) {
  if (version <= 10.215) {
    s.meas.nominalValue = (s.meas.minimumValue + s.meas.maximumValue) / 2;
    char text[64];
    const double mean = (std::atof(s.statistics.statisticsTestMinimum.c_str()) +
                         std::atof(s.statistics.statisticsTestMaximum.c_str())) / 2;
    std::snprintf(text, sizeof text, "%f", std::isfinite(mean) && std::fabs(mean) < 1e30 ? mean : 0.0);
    s.statistics.statisticsTestNominal = text;
  }
  if (version <= 9.675) s.motion.motionSetting2 = 0;
  if (version > 12.025 && version < 15.355 && s.overlay.imageOverlayOperationSelector == 11)
    s.overlay.setAutoPassFailEdgeThreshold = 1;
}

// ---- writing

struct Writer {
  std::string& out;
  StepIo& io;
  std::string* error;

  // Ends the line that began at `start` of `out`, or takes it back when it
  // would not fit its reader's buffer. Lines are written in place: no line
  // or value is built apart and copied.
  bool End(const LineDesc& d, std::size_t start) {
    const std::string_view line = std::string_view(out).substr(start);
    const std::size_t buffer = static_cast<std::size_t>(d.readBuffer);
    // A line has no more characters than bytes: only a long one is counted.
    if (line.size() + 2 > buffer && ProgFile_CharCount(line) + 2 > buffer) {
      out.resize(start);
      if (error) *error = "a line does not fit its reader's buffer";
      return false;
    }
    out += "\r\n";
    return true;
  }

  bool Emit(const LineDesc& d, std::string_view line) {
    const std::size_t start = out.size();
    out += line;
    return End(d, start);
  }

  // The number of lines or entries a line walks by: its count within what
  // the reader takes, or its fixed repeat.
  int Walked(const LineDesc& d) {
    if (!d.count) return d.repeat;
    return std::clamp(CountOf(io, d), 0, Bounds().ofWalk[static_cast<std::size_t>(&d - kStepLines)]);
  }

  // `bound` >= 0: the value is a count, written within 0 and `bound`.
  void Value(const ValueDesc& v, int index, int bound = -1) {
    if (!v.at) {
      out += v.reserved ? v.reserved : "0";
      return;
    }
    if (v.writeZero) {
      out += '0';
      return;
    }
    const FieldRef f = v.at(io, index);
    if (bound >= 0 && f.type == FieldType::kInt) {
      std::int32_t n = std::clamp(*static_cast<const std::int32_t*>(f.at), 0, bound);
      ProgFile_AppendNumber(out, Ref(n), v.format);
      return;
    }
    if (f.type == FieldType::kNarrow || f.type == FieldType::kWide) {
      // A text among numbers is read as one blank-separated value: it is
      // written without blanks or line breaks, cut to its field, and an
      // empty one as "0", so that the values after it keep their places.
      std::string token = ProgFile_ReplaceInvalidBytes(FormatText(f));
      std::erase_if(token, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
      token = CutToField(token, f);
      out += token.empty() ? "0" : token;
      return;
    }
    ProgFile_AppendNumber(out, f, v.format);
  }

  bool Values(const LineDesc& d, int index) {
    const std::size_t start = out.size();
    const std::vector<int>& bounds = Bounds().ofValue[static_cast<std::size_t>(&d - kStepLines)];
    for (std::size_t i = 0; i < d.valueCount; ++i) {
      if (i > 0 && !d.blankAfterEach) out += ' ';
      Value(d.values[i], index, bounds.empty() ? -1 : bounds[i]);
      if (d.blankAfterEach) out += ' ';
    }
    return End(d, start);
  }

  bool List(const LineDesc& d, int count) {
    const std::size_t start = out.size();
    if (d.shape == kCountedList) {
      std::int32_t n = count;
      ProgFile_AppendNumber(out, Ref(n), "%d");
      out += ' ';
    }
    for (int k = 0; k < count; ++k) {
      Value(d.values[0], k);
      out += ' ';
    }
    return End(d, start);
  }

  bool OneLine(const LineDesc& d, int index) {
    switch (d.shape) {
      case kLegacyLists: return true;  // only read, from the files that had it
      case kValues: return Values(d, index);
      case kText: {
        // A text longer than its reader's buffer is cut to fit, at a
        // character boundary.
        const FieldRef f = d.values[0].at(io, index);
        return Emit(d, ProgFile_TextLine(FormatText(f), f, d.readBuffer));
      }
      case kChar: {
        // The character is its line, read untrimmed: one that is no
        // character of a line is written as a blank.
        const char16_t c = *static_cast<const char16_t*>(d.values[0].at(io, 0).at);
        return Emit(d, Utf16ToUtf8(std::u16string(1, c == 0 || c == u'\r' || c == u'\n' ? u' ' : c)));
      }
      case kList:
      case kCountedList: return List(d, Walked(d));
      case kReserved:
        for (int r = 0; r < d.repeat; ++r)
          if (!Emit(d, d.literal)) return false;
        return true;
      case kPointCount: {
        std::int32_t rows = io.rec.points.rows ? std::clamp(io.rec.points.rowCount, 0, d.capacity) : 0;
        const std::size_t start = out.size();
        ProgFile_AppendNumber(out, Ref(rows), "%d");
        return End(d, start);
      }
      case kPointRows: {
        if (!io.rec.points.rows) return true;
        for (int r = 0; r < std::min(io.rec.points.rowCount, d.capacity); ++r) {
          const std::size_t start = out.size();
          for (int a = 0; a < kPointSeriesAxes; ++a) {
            float value = io.rec.points.rows[r][a];
            ProgFile_AppendNumber(out, Ref(value), "%.10f");
            out += ' ';
          }
          if (!End(d, start)) return false;
        }
        return true;
      }
    }
    return false;
  }

  bool Block() {
    for (std::size_t l = 0; l < kStepLineCount; ++l) {
      const LineDesc& d = kStepLines[l];
      const std::size_t group = d.group > 1 ? static_cast<std::size_t>(d.group) : 1;
      const bool repeated = group > 1 || ((d.shape == kValues || d.shape == kText) && (d.count || d.repeat > 1));
      if (!repeated) {
        if (!OneLine(d, 0)) return false;
        continue;
      }
      const int n = Walked(d);
      for (int k = 0; k < n; ++k)
        for (std::size_t g = 0; g < group && l + g < kStepLineCount; ++g)
          if (!OneLine(kStepLines[l + g], k)) return false;
      l += group - 1;
    }
    return true;
  }
};

}  // namespace

std::size_t ProgFile_CharCount(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool ProgFile_NextLine(LineCursor& cursor, int buffer, std::string_view* line) {
  return NextLine(cursor, buffer, line);
}

std::vector<std::string_view> ProgFile_SplitValues(std::string_view line) {
  std::vector<std::string_view> values;
  ValueCursor cursor{line};
  for (std::string_view value; cursor.Next(&value);) values.push_back(value);
  return values;
}

std::string_view ProgFile_Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

bool ProgFile_StoreNumber(std::string_view token, const FieldRef& field, bool viaDouble) {
  return StoreNumber(token, field, viaDouble);
}

void ProgFile_StoreText(std::string_view text, const FieldRef& field) {
  const std::size_t limit = static_cast<std::size_t>(field.width < 0 ? -field.width : field.width) - 1;
  if (field.type == FieldType::kNarrow) {
    *static_cast<std::string*>(field.at) = std::string(TrimEnd(CutText(text, limit)));
    return;
  }
  std::u16string wide = CutText(std::u16string_view(Utf8ToUtf16(text)), limit);
  while (!wide.empty() && (wide.back() == u' ' || wide.back() == u'\t')) wide.pop_back();
  if (field.width < 0) {
    char16_t* p = static_cast<char16_t*>(field.at);
    wide.copy(p, wide.size());
    p[wide.size()] = 0;
  } else {
    *static_cast<std::u16string*>(field.at) = wide;
  }
}

bool ProgFile_ValidText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Eight bytes at a time while they are ASCII without a NUL, as nearly
    // all of a program file is.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t word = 0;
    while (i + 8 <= text.size()) {
      std::memcpy(&word, text.data() + i, 8);
      if (((word | ((word - kOnes) & ~word)) & kHighs) != 0) break;
      i += 8;
    }
    if (i == text.size()) break;
    const std::size_t n = CharacterAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ProgFile_ReplaceInvalidBytes(std::string_view text) {
  if (ProgFile_ValidText(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharacterAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string ProgFile_TextLine(std::string_view text, const FieldRef& field, int buffer, bool keepLeadingBlanks) {
  std::string clean = ProgFile_ReplaceInvalidBytes(text);
  std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const std::string_view trimmed = keepLeadingBlanks ? TrimEnd(clean) : ProgFile_Trim(clean);
  const std::string cut = CutToField(trimmed, field);
  return std::string(TrimEnd(CutToCharacters(cut, static_cast<std::size_t>(std::max(buffer - 2, 0)))));
}

namespace {

// The precision of a "%f" or "%.Nf" format; -1 for any other form.
int FixedPrecision(const char* format) {
  if (format[0] != '%') return -1;
  if (std::strcmp(format + 1, "f") == 0) return 6;
  if (format[1] != '.' || format[2] < '0' || format[2] > '9') return -1;
  int precision = 0;
  const char* c = format + 2;
  for (; *c >= '0' && *c <= '9'; ++c)
    if ((precision = precision * 10 + (*c - '0')) > 99) return -1;
  return std::strcmp(c, "f") == 0 ? precision : -1;
}

}  // namespace

void ProgFile_AppendNumber(std::string& out, const FieldRef& field, const char* format) {
  char text[512];
  std::to_chars_result written{text, std::errc()};
  switch (field.type) {
    case FieldType::kInt: written = std::to_chars(text, text + sizeof text, *static_cast<const std::int32_t*>(field.at)); break;
    case FieldType::kByte: written = std::to_chars(text, text + sizeof text, int{*static_cast<const std::uint8_t*>(field.at)}); break;
    case FieldType::kFloat:
    case FieldType::kDouble: {
      const double v = field.type == FieldType::kFloat ? static_cast<double>(*static_cast<const float*>(field.at))
                                                       : *static_cast<const double*>(field.at);
      // std::to_chars with a precision writes what printf's "%.Nf" writes,
      // in the C locale, without parsing the format for every value.
      const int precision = FixedPrecision(format);
      if (precision >= 0 && std::isfinite(v)) {
        written = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
        if (written.ec == std::errc()) break;
      }
      out += plat::FormatC(format, v);
      return;
    }
    default: return;
  }
  out.append(text, written.ptr);
}

bool ProgFile_ReadStepBlock(LineCursor& cursor, double version, StepIo& io) {
  Reader reader{cursor, version, io};
  if (!reader.Block()) return false;
  // A count read from a file whose version lacks the lines it counts must
  // still fit, or the program could not be saved again.
  for (std::size_t l = 0; l < kStepLineCount; ++l) {
    const LineDesc& d = kStepLines[l];
    if (!d.count) continue;
    const int n = CountOf(io, d);
    if (n < 0 || n > d.capacity) return false;
  }
  ApplyOlderFileRules(io.rec.settings, version);
  return true;
}

bool ProgFile_SkimStepBlock(LineCursor& cursor, double version, StepIo& io) {
  Reader reader{cursor, version, io, true};
  return reader.Block();
}

bool ProgFile_WriteStepBlock(std::string& out, StepIo& io, std::string* error) {
  Writer writer{out, io, error};
  return writer.Block();
}

}  // namespace app
