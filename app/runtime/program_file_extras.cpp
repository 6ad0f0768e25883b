/*
 * Converts step settings to text lines and back, driven by the table `kStepExtras`, whose rows
 * give a setting's name, limits, default and access to its field in a step record. Writing runs
 * each field through WrittenValue and reading runs each line through Named and StoreValue, so both
 * directions must agree on ranges, text limits and escapes. A caller collects the lines of its
 * steps first and then wraps them in the block, since the header is written only when there are
 * lines. The reader judges each line by itself, so one bad line costs only its own value.
 */
#include "runtime/program_file_extras.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/textconv.h"
#include "runtime/step_block.h"
#include "runtime/step_lines.h"

namespace app {
namespace {

constexpr std::string_view kHeader = "StepSettings";
constexpr std::string_view kVersion = "1";
// Characters of a block line with its line break: the longest text, every
// byte escaped, fits several times over.
constexpr std::size_t kLineBuffer = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Moves the caller's view past the token, so repeated calls walk along a line: " 12 gain 5" gives
// "12" and leaves " gain 5". An empty token means that nothing but blanks was left.
std::string_view NextToken(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view token = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return token;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole decimal integer, no sign but '-', no blanks.
bool ParseInteger(std::string_view token, long long* out) {
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), *out);
  // from_chars stops at the first character it cannot use: "12x" converts to 12 and is refused
  // only by the end test, with *out already changed.
  return !token.empty() && ec == std::errc() && end == token.data() + token.size();
}

// The sign of the width does not matter: 32 and -32 both give 31. A width of 0 would wrap to the
// largest size_t, so a text field needs a nonzero one.
std::size_t TextLimit(const FieldRef& f) {
  return static_cast<std::size_t>(f.width < 0 ? -f.width : f.width) - 1;
}

// ---- writing

void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
    // control characters below without this cast.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // Two digits are written even for small values, as the reader takes exactly two: byte 0x1B
        // becomes \x1B, and a digit following it in the text stays separate.
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The value as the block writes it; nullopt when it is its default (or,
// for a float, no number), so that no line is written.
std::optional<std::string> WrittenValue(const StepExtra& e, const FieldRef& f) {
  char text[64];
  switch (f.type) {
    case FieldType::kInt: {
      // Clamping comes before the comparison with the default. With limits 0 to 10 and default 10,
      // a stored 15 becomes 10 and gets no line.
      const double v = std::clamp(static_cast<double>(*static_cast<const std::int32_t*>(f.at)), e.minimum, e.maximum);
      if (v == e.number) return std::nullopt;
      const auto written = std::to_chars(text, text + sizeof text, static_cast<std::int32_t>(v));
      return std::string(text, written.ptr);
    }
    case FieldType::kFloat: {
      const float raw = *static_cast<const float*>(f.at);
      // Tested before the clamp, which would turn an infinity into a limit and let NaN through.
      if (!std::isfinite(raw)) return std::nullopt;
      const float v = static_cast<float>(std::clamp(static_cast<double>(raw), e.minimum, e.maximum));
      // The default is narrowed to float as well: 0.1 as a double differs from 0.1f, and an
      // untouched field would otherwise get a line.
      if (v == static_cast<float>(e.number)) return std::nullopt;
      const auto written = std::to_chars(text, text + sizeof text, v);
      return std::string(text, written.ptr);
    }
    case FieldType::kNarrow: {
      const std::string& text = *static_cast<const std::string*>(f.at);
      // The cut comes last, so that the limit holds for the text after replacement, whatever
      // length that has.
      const std::string value = CutText(ProgFile_ReplaceInvalidBytes(text), TextLimit(f));
      if (value.empty()) return std::nullopt;
      std::string quoted;
      AppendQuoted(quoted, value);
      return quoted;
    }
    default: return std::nullopt;  // the table holds no other types
  }
}

// ---- reading

// The text of a quoted value; nullopt when it is cut, has an unknown
// escape or anything after its closing quote.
std::optional<std::string> Unquoted(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') {
      if (i + 1 != value.size()) return std::nullopt;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        unsigned byte = 0;
        // Here `i` stands on the 'x', and both digits must lie inside the value.
        if (i + 2 >= value.size()) return std::nullopt;
        const auto [end, ec] = std::from_chars(value.data() + i + 1, value.data() + i + 3, byte, 16);
        if (ec != std::errc() || end != value.data() + i + 3) return std::nullopt;
        out += static_cast<char>(byte);
        // Leaves `i` on the second digit; the loop's own increment then moves past it.
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// The field is assigned only after every check has passed, so a refused value leaves it as it was.
// Unlike the writer, this does not clamp.
bool StoreValue(const StepExtra& e, const FieldRef& f, std::string_view value) {
  switch (f.type) {
    case FieldType::kInt: {
      long long v = 0;
      // Parsing in 64 bits lets 3000000000 be compared with the limits before the cast narrows it.
      if (!ParseInteger(value, &v) || v < e.minimum || v > e.maximum) return false;
      *static_cast<std::int32_t*>(f.at) = static_cast<std::int32_t>(v);
      return true;
    }
    case FieldType::kFloat: {
      float v = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      // from_chars also accepts "inf" and "nan", and NaN would slip through both range comparisons
      // because each is false for it.
      if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v) ||
          v < e.minimum || v > e.maximum)
        return false;
      *static_cast<float*>(f.at) = v;
      return true;
    }
    case FieldType::kNarrow: {
      const std::optional<std::string> text = Unquoted(value);
      if (!text || text->size() > TextLimit(f) || !ProgFile_ValidText(*text)) return false;
      *static_cast<std::string*>(f.at) = *text;
      return true;
    }
    default: return false;
  }
}

// The setting a name gives and its entry; null when the name is none.
const StepExtra* Named(std::string_view name, int* entry) {
  std::string_view base = name;
  long long k = 0;
  const std::size_t open = name.find('[');
  if (open != std::string_view::npos) {
    // For "gain[12]", `open` is 4 and the size 8, so the two characters from position 5 are
    // parsed. The test for ']' comes first and guarantees that the length cannot go below zero.
    if (name.back() != ']' || !ParseInteger(name.substr(open + 1, name.size() - open - 2), &k)) return nullptr;
    base = name.substr(0, open);
  }
  for (std::size_t i = 0; i < kStepExtraCount; ++i) {
    const StepExtra& e = kStepExtras[i];
    if (base != e.name) continue;
    const bool indexed = e.entries > 1;
    // The index must be present exactly when the setting has several entries: a bare array name is
    // refused, and so is "[0]" on a single value.
    if (indexed != (open != std::string_view::npos) || k < 0 || k >= e.entries) return nullptr;
    *entry = static_cast<int>(k);
    return &e;
  }
  return nullptr;
}

bool ApplyLine(std::string_view line, ProgTbxStepRecord* steps, int count) {
  // The 2 stands for the line break, which the view does not hold, so up to 1022 characters pass.
  if (ProgFile_CharCount(line) + 2 > kLineBuffer) return false;
  std::string_view rest = line;
  long long step = 0;
  if (!ParseInteger(NextToken(rest), &step) || step < 1 || step > count) return false;
  int entry = 0;
  const StepExtra* e = Named(NextToken(rest), &entry);
  if (!e) return false;
  // This local ends with the call, so a table row must point into the record; a value stored in
  // `wide` would be lost.
  StepWideValues wide;
  StepIo io{steps[step - 1], wide};
  // Takes the whole remainder and not one token, because a quoted text may contain blanks.
  return StoreValue(*e, e->at(io, entry), TrimBlanks(rest));
}

}  // namespace

void ProgFile_WriteStepExtras(std::string& out, ProgTbxStepRecord& record, int stepNumber) {
  StepWideValues wide;
  StepIo io{record, wide};
  for (std::size_t i = 0; i < kStepExtraCount; ++i) {
    const StepExtra& e = kStepExtras[i];
    for (int k = 0; k < e.entries; ++k) {
      const std::optional<std::string> value = WrittenValue(e, e.at(io, k));
      if (!value) continue;
      out += std::to_string(stepNumber);
      out += ' ';
      out += e.name;
      if (e.entries > 1) out += '[' + std::to_string(k) + ']';
      out += ' ';
      out += *value;
      out += "\r\n";
    }
  }
}

void ProgFile_AppendExtrasBlock(std::string& out, std::string_view lines) {
  if (lines.empty()) return;
  out += kHeader;
  out += ' ';
  out += kVersion;
  out += "\r\n";
  out += lines;
}

bool ProgFile_IsExtrasHeader(std::string_view line) {
  // `line` is the function's own copy, so the caller can still read the version from its view.
  return NextToken(line) == kHeader;
}

ExtrasRead ProgFile_ReadStepExtras(std::string_view text, std::size_t from, ProgTbxStepRecord* steps, int count) {
  ExtrasRead result;
  LineCursor cursor{text, from};
  std::string_view line;
  bool found = false;
  while (!found && ProgFile_NextLine(cursor, INT_MAX, &line)) found = ProgFile_IsExtrasHeader(line);
  if (!found) return result;
  std::string_view rest = line;
  NextToken(rest);
  // Anything after the version makes the block unknown too, as in "StepSettings 1 x".
  const bool known = NextToken(rest) == kVersion && NextToken(rest).empty();
  // Lines of an unknown version are still walked, so that they count as skipped. If a setting
  // appears twice, the later valid line wins.
  while (ProgFile_NextLine(cursor, INT_MAX, &line)) {
    if (TrimBlanks(line).empty()) continue;
    if (known && ApplyLine(line, steps, count)) ++result.applied;
    else ++result.skipped;
  }
  return result;
}

}  // namespace app
