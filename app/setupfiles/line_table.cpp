// The line table's engine: the writer and reader of single lines, the value
// parsers, held values, the entry builders and the two walks over a table.
// The walks share one shape (the same ranges for runs and repeats), so a
// line the writer writes is the line the reader expects at that place.
#include "setupfiles/line_table.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>

#include "common/folders.h"
#include "common/product.h"
#include "common/strings.h"
#include "common/textconv.h"

namespace app {

namespace {

// Only a space and a tab count as blanks. Any other character belongs to the piece of text it
// stands in, so "12,5" is one piece for the number parsers.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Each CR and each LF becomes one blank, so the length stays the same and a CR LF pair leaves two
// blanks. The writer and the reader both pass their lines through here.
std::string WithoutLineBreaks(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// Pads on the left up to `width` and never cuts: with width 3, 7 gives "  7" and 1234 stays
// "1234".
std::string IntText(long long value, int width = 0) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// "%.<decimals>f" in the C locale whatever the process's locale.
std::string RealText(double value, int decimals) {
  // The longest finite double needs 309 digits before the point, which leaves room here for about
  // 200 decimals. A text that does not fit makes to_chars fail, and the line then carries "0".
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

// The number of values a form carries.
int NumberCount(SetupForm form) {
  switch (form) {
    case SetupForm::kColour3:
    case SetupForm::kColour:
      return 3;
    case SetupForm::kRect:
      return 4;
    default:
      return 1;
  }
}

bool IsColour(SetupForm form) { return form == SetupForm::kColour3 || form == SetupForm::kColour; }
bool IsText(SetupForm form) { return form == SetupForm::kText || form == SetupForm::kWide; }

// The form alone decides the text; the reading rule plays no part. A default SetupValue therefore
// gives the zeros or the empty text that obsolete lines carry.
std::string ValueText(const SetupLine& line, const SetupValue& value) {
  switch (line.form) {
    case SetupForm::kInt:
      return IntText(value.n[0]);
    case SetupForm::kIntBlank:
      return IntText(value.n[0]) + " ";
    case SetupForm::kColour3:
      return IntText(value.n[0], 3) + " " + IntText(value.n[1], 3) + " " + IntText(value.n[2], 3);
    case SetupForm::kColour:
      return IntText(value.n[0]) + " " + IntText(value.n[1]) + " " + IntText(value.n[2]);
    case SetupForm::kRect:
      return IntText(value.n[0]) + " " + IntText(value.n[1]) + " " + IntText(value.n[2]) + " " +
             IntText(value.n[3]);
    case SetupForm::kReal:
      return RealText(value.real, line.decimals);
    case SetupForm::kText:
      // The capacity counts the terminator, so a field of 32 bytes keeps at most 31. A capacity of
      // 0 means no limit.
      return line.capacity > 0 ? SetupFile_CutUtf8(value.text, line.capacity - 1) : value.text;
    case SetupForm::kWide:
      // The cut is made in UTF-16 units, before the conversion, because the capacity is counted in
      // those units. The UTF-8 bytes on the line may be more than the capacity.
      return Utf16ToUtf8(line.capacity > 0 ? CutText(value.wide, line.capacity - 1) : value.wide);
  }
  return {};
}

void WriteValue(const SetupLine& line, int index, SetupWriter& out) {
  SetupValue value = line.binding.get ? line.binding.get(index) : SetupValue{};
  std::string text(line.label);
  // The separator goes in only after a label. An unlabelled value must start at the first
  // character, since ReadValue looks for it at position 0.
  if (!line.label.empty()) text += line.separator;
  text += ValueText(line, value);
  out.Line(text);
}

// Up to `count` blank-separated integers of `text`.
std::vector<long long> NumbersOf(std::string_view text, int count) {
  std::vector<long long> numbers;
  size_t at = 0;
  while (static_cast<int>(numbers.size()) < count) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // A piece that is no number still counts, as 0, so the later numbers keep their places: "12 x
    // 7" gives 12, 0 and 7.
    numbers.push_back(SetupFile_ParseInt(text.substr(at, end - at)));
    at = end;
  }
  return numbers;
}

// Takes the value of `text` (a whole line) by the line's rule and applies it.
void ReadValue(const SetupLine& line, std::string_view text, int index) {
  // The caller has already taken the line from the reader, so returning here keeps the position
  // right for the entries that follow.
  if (line.rule == SetupRule::kIgnored || !line.binding.set) return;
  SetupValue value;
  const bool textRule = line.rule == SetupRule::kText || line.rule == SetupRule::kTextKeepBlanks;
  if (IsText(line.form)) {
    // The value starts where the writer put it: a text that keeps its
    // blanks must not take the separator's with it, and the separator must
    // not use up the field's room.
    size_t start = line.label.empty() || line.rule == SetupRule::kWhole ? 0 : line.label.size();
    // Only the text rules step over the separator; the number parsers skip leading blanks
    // themselves. With the label "Name:" and one blank, the text starts at position 6.
    if (start > 0 && textRule) start += line.separator.size();
    // The label is never compared with the line; only its length is used. A line shorter than that
    // gives an empty text, which is still passed to `set`.
    std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
    const size_t limit = line.capacity > 0 ? line.capacity - 1 : std::string_view::npos;
    const bool trim = line.rule != SetupRule::kTextKeepBlanks;
    if (line.form == SetupForm::kText) {
      // The cut comes before the trim, so leading blanks take up room: with capacity 5, "  abcd"
      // is cut to "  ab" and then trimmed to "ab".
      value.text = SetupFile_CutUtf8(rest, limit);
      if (trim) String_Trim(value.text);
    } else {
      value.wide = CutText(Utf8ToUtf16(rest), limit);
      if (trim) String_TrimW(value.wide);
    }
    line.binding.set(value, index);
    return;
  }
  const int count = NumberCount(line.form);
  std::vector<long long> numbers;
  // The label's length does not matter under this rule, so a line whose label is longer or shorter
  // than the table's is still read.
  if (line.rule == SetupRule::kByColon) {
    numbers = SetupFile_ParseAfterColon(text, count);
  } else {
    size_t start = line.label.empty() || line.rule == SetupRule::kWhole ? 0 : line.label.size();
    std::string_view rest = start < text.size() ? text.substr(start) : std::string_view();
    if (line.form == SetupForm::kReal) {
      value.real = SetupFile_ParseReal(rest, line.asDouble);
      line.binding.set(value, index);
      return;
    }
    // A single integer goes straight to the parser, which gives 0 for an empty rest, so `set` is
    // still called. Several numbers go through NumbersOf, which can return fewer than asked.
    numbers = count == 1 ? std::vector<long long>{SetupFile_ParseInt(rest)} : NumbersOf(rest, count);
  }
  if (line.form == SetupForm::kReal) {
    // A real read by colon: the first number after the ':'.
    if (numbers.empty()) return;
    value.real = static_cast<double>(numbers[0]);
    line.binding.set(value, index);
    return;
  }
  // Fewer numbers than the form holds: a colour takes the components it
  // has and keeps the others; a rectangle stays whole.
  const int given = static_cast<int>(numbers.size());
  // For a colour now 1 2 3, a line giving "10 20" results in 10 20 3. A rectangle with three
  // numbers is left as it was, and so is a partial colour without a getter, as there is nothing to
  // fill it from.
  if (given == 0 || (given < count && (!IsColour(line.form) || !line.binding.get))) return;
  if (given < count) value = line.binding.get(index);
  // Colour components keep their low eight bits and are not clamped: 256 becomes 0 and -1 becomes
  // 255.
  for (int i = 0; i < given; ++i) value.n[i] = IsColour(line.form) ? (numbers[i] & 0xFF) : numbers[i];
  line.binding.set(value, index);
}

// The end of the run that an entry at `at` covering `count` entries spans,
// kept inside the table.
size_t RunEnd(size_t at, int count, size_t end) {
  // An entry at 4 with count 3 covers 5 to 7, so the result is 8. A negative count gives an empty
  // run, and `end` keeps a nested run from reaching past the one around it.
  return std::min(end, at + 1 + static_cast<size_t>(std::max(count, 0)));
}

// Calls itself for each run. A kSince run passes `index` on unchanged, while a kRepeat run
// replaces it, so bindings in nested repeats see only the innermost repetition number.
void WriteRange(const SetupLines& lines, size_t begin, size_t end, int index, double running, SetupWriter& out) {
  for (size_t i = begin; i < end; ++i) {
    const SetupLine& line = lines[i];
    switch (line.op) {
      case SetupLine::Op::kValue:
        WriteValue(line, index, out);
        break;
      case SetupLine::Op::kEmpty:
        out.Line("");
        break;
      case SetupLine::Op::kLabel:
        out.Line(line.label);
        break;
      // Neither produces a line, and a gate does not stop the writer: the entries after it are
      // written too.
      case SetupLine::Op::kGate:
      case SetupLine::Op::kApply:
        break;
      case SetupLine::Op::kSince: {
        const size_t runEnd = RunEnd(i, line.count, end);
        if (running > line.version) WriteRange(lines, i + 1, runEnd, index, running, out);
        // Moves past the covered entries whether they were written or not; the loop's own
        // increment then lands on `runEnd`.
        i = runEnd - 1;
        break;
      }
      case SetupLine::Op::kRepeat: {
        const size_t runEnd = RunEnd(i, line.count, end);
        const int times = line.times ? line.times(running) : 0;
        for (int r = 0; r < times; ++r) WriteRange(lines, i + 1, runEnd, r, running, out);
        i = runEnd - 1;
        break;
      }
      case SetupLine::Op::kBlock:
        if (line.writeBlock) line.writeBlock(out);
        break;
    }
  }
}

bool GateEnds(const SetupLine& gate, double version) {
  // A version that was once held as a float may lie just above its decimal value: 5.3 becomes
  // about 5.30000019, which passes a gate of 5.3 in double precision but equals it in single.
  if (gate.gateInFloat) return static_cast<float>(version) <= static_cast<float>(gate.version);
  // The gate's own version still ends reading. This matches kSince, whose run exists only above
  // its version.
  return version <= gate.version;
}

// Values are applied as the lines are read, and nothing is undone: when a gate or a missing line
// ends the walk, the fields set so far keep their new values.
SetupReadResult ReadRange(const SetupLines& lines, size_t begin, size_t end, int index, SetupReader& in) {
  const double version = in.Context().version;
  std::string text;
  for (size_t i = begin; i < end; ++i) {
    const SetupLine& line = lines[i];
    switch (line.op) {
      case SetupLine::Op::kValue:
        if (in.Next(&text))
          ReadValue(line, text, index);
        else if (!line.unchecked)
          return kSetupReadMissing;
        break;
      case SetupLine::Op::kEmpty:
      case SetupLine::Op::kLabel:
        // The line only has to exist; its text is not compared with the label.
        if (!in.Next(&text) && !line.unchecked) return kSetupReadMissing;
        break;
      case SetupLine::Op::kGate:
        if (GateEnds(line, version)) return kSetupReadGate;
        break;
      case SetupLine::Op::kApply:
        // Runs at its place in the table, so it sees the values set by the entries above it and
        // not those of the entries below.
        if (line.apply) line.apply(in.Context());
        break;
      case SetupLine::Op::kSince: {
        const size_t runEnd = RunEnd(i, line.count, end);
        if (version > line.version) {
          SetupReadResult result = ReadRange(lines, i + 1, runEnd, index, in);
          // A gate or a missing line inside a run ends the whole walk, not just the run, so the
          // result is handed up unchanged.
          if (result != kSetupReadEnd) return result;
        }
        i = runEnd - 1;
        break;
      }
      case SetupLine::Op::kRepeat: {
        const size_t runEnd = RunEnd(i, line.count, end);
        const int times = line.times ? line.times(version) : 0;
        // A count taken from the file is only trusted as far as lines
        // remain: each repetition that reads a line uses one up, and one
        // that reads none at the end of the file ends the run.
        for (int r = 0; r < times; ++r) {
          // Taken before the repetition, so one pass still runs with no lines left. If its lines
          // are checked, that pass reports the missing line; if they are unchecked, the run stops
          // after it, however large the count.
          const bool atEnd = in.AtEnd();
          SetupReadResult result = ReadRange(lines, i + 1, runEnd, r, in);
          if (result != kSetupReadEnd) return result;
          if (atEnd) break;
        }
        i = runEnd - 1;
        break;
      }
      case SetupLine::Op::kBlock:
        // A block without a reader takes no lines. One that returns false ends the walk as a
        // missing line does.
        if (line.readBlock && !line.readBlock(in)) return kSetupReadMissing;
        break;
    }
  }
  return kSetupReadEnd;
}

}  // namespace

// ---- writer and reader ----------------------------------------------------

void SetupWriter::Line(std::string_view narrow) {
  bytes_ += WithoutLineBreaks(narrow);
  bytes_ += "\r\n";
}

void SetupWriter::WideLine(std::u16string_view wide) { Line(Utf16ToUtf8(wide)); }

// `rest_` is a view, so the bytes passed in must outlive the reader.
SetupReader::SetupReader(std::string_view bytes, SetupReadContext context)
    : rest_(bytes), context_(std::move(context)) {}

bool SetupReader::Next(std::string* line) {
  // A final LF does not start another, empty line: "a\n" is one line, and "a\n\nb" is three. On
  // false, `*line` is left untouched.
  if (rest_.empty()) return false;
  size_t end = rest_.find('\n');
  std::string_view found = rest_.substr(0, end);
  rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
  // Only a CR directly before an LF is dropped. On a last line without an LF the CR stays and
  // becomes a blank below.
  if (end != std::string_view::npos && !found.empty() && found.back() == '\r') found.remove_suffix(1);
  // A CR inside a line reads as the blank the writer would write for it, so
  // what is read once reads the same after every later save.
  *line = WithoutLineBreaks(found);
  return true;
}

bool SetupReader::AtEnd() const { return rest_.empty(); }

// ---- parsers --------------------------------------------------------------

long long SetupFile_ParseInt(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  // The limit depends on the sign, so "-2147483648" is read exactly while "3000000000" stops at
  // 2147483647. INT_MIN is widened before it is negated because its negative does not fit an int.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  // Limiting the value after each digit keeps the next multiplication by ten well inside a long
  // long, however many digits follow.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = std::min(limit, value * 10 + (text[at] - '0'));
  return negative ? -value : value;
}

double SetupFile_ParseReal(std::string_view text, bool asDouble) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Only the decimal form: digits, a point, digits, an exponent with digits.
  const size_t start = at;
  auto digits = [&] {
    size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    // The digits on both sides of the point are counted together, so "5." and ".5" are numbers
    // while a lone "." gives 0.
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    const size_t mark = at++;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // Without digits the exponent mark is not part of the number: `at` goes back to it and "12e+"
    // reads as 12.
    if (digits() == 0) at = mark;
  }
  double value = 0;
  // from_chars ignores the locale and accepts no leading plus, which is why the sign was taken off
  // first. It sees only the characters scanned above.
  auto result = std::from_chars(text.data() + start, text.data() + at, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large saturates; too small is zero.
    const bool large = [&] {
      const std::string_view number = text.substr(start, at - start);
      const size_t e = number.find_first_of("eE");
      // Reading one past the mark is in range, since an exponent is kept only when digits follow.
      // "1e999" gives DBL_MAX and "1e-999" gives 0.
      return e == std::string_view::npos || number[e + 1] != '-';
    }();
    value = large ? DBL_MAX : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0;
  }
  // The value is still without its sign here, so one comparison limits both ends of the range.
  if (!asDouble) value = std::min(value, static_cast<double>(FLT_MAX));
  return negative ? -value : value;
}

std::vector<long long> SetupFile_ParseAfterColon(std::string_view line, int count) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  // The piece that begins at the ':' is skipped, the numbers follow.
  size_t at = colon;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  // A number written directly against the colon belongs to the skipped piece: "A: 10 20" gives 10
  // and 20, but "A:10 20" gives only 20.
  return NumbersOf(line.substr(at), count);
}

std::string SetupFile_Trim(std::string_view text) {
  std::string out(text);
  String_Trim(out);
  return out;
}

std::string SetupFile_CutUtf8(std::string_view text, size_t bytes) { return CutText(text, bytes); }

// ---- entry builders -------------------------------------------------------

namespace {

// The label is kept as a view, so its characters must live as long as the table; string literals
// do. Fields not set here keep the defaults from SetupLine.
SetupLine ValueLine(std::string_view label, SetupForm form, SetupRule rule, SetupBinding binding) {
  SetupLine line;
  line.op = SetupLine::Op::kValue;
  line.label = label;
  line.form = form;
  line.rule = rule;
  line.binding = std::move(binding);
  return line;
}

}  // namespace

SetupLine SetupInt(std::string_view label, SetupBinding binding, SetupRule rule) {
  return ValueLine(label, SetupForm::kInt, rule, std::move(binding));
}

SetupLine SetupReal(std::string_view label, int decimals, SetupBinding binding, bool asDouble) {
  SetupLine line = ValueLine(label, SetupForm::kReal, SetupRule::kByLabel, std::move(binding));
  line.decimals = decimals;
  line.asDouble = asDouble;
  return line;
}

SetupLine SetupColour3(std::string_view label, SetupBinding binding) {
  return ValueLine(label, SetupForm::kColour3, SetupRule::kByColon, std::move(binding));
}

// Read exactly like SetupColour3; only the padding of the written numbers differs.
SetupLine SetupColour(std::string_view label, SetupBinding binding) {
  return ValueLine(label, SetupForm::kColour, SetupRule::kByColon, std::move(binding));
}

SetupLine SetupRect(std::string_view label, SetupBinding binding) {
  return ValueLine(label, SetupForm::kRect, SetupRule::kByColon, std::move(binding));
}

SetupLine SetupText(std::string_view label, size_t capacity, SetupBinding binding, SetupRule rule) {
  SetupLine line = ValueLine(label, SetupForm::kText, rule, std::move(binding));
  line.capacity = capacity;
  return line;
}

SetupLine SetupWide(std::string_view label, size_t capacity, SetupBinding binding, SetupRule rule) {
  SetupLine line = ValueLine(label, SetupForm::kWide, rule, std::move(binding));
  line.capacity = capacity;
  return line;
}

// The empty label makes the writer leave out the separator as well, so the number begins in the
// first column.
SetupLine SetupBareInt(SetupBinding binding) {
  return ValueLine({}, SetupForm::kInt, SetupRule::kWhole, std::move(binding));
}

SetupLine SetupBareReal(int decimals, SetupBinding binding, bool asDouble) {
  SetupLine line = ValueLine({}, SetupForm::kReal, SetupRule::kWhole, std::move(binding));
  line.decimals = decimals;
  line.asDouble = asDouble;
  return line;
}

SetupLine SetupBareText(size_t capacity, SetupBinding binding, SetupRule rule) {
  SetupLine line = ValueLine({}, SetupForm::kText, rule, std::move(binding));
  line.capacity = capacity;
  return line;
}

// The empty binding does the work: the writer falls back on a default value, "0.00" for a real
// with two decimals, and the reader takes nothing. The entry still uses up its line, which keeps
// the later ones in place.
SetupLine SetupObsolete(std::string_view label, SetupForm form, int decimals) {
  SetupLine line = ValueLine(label, form, SetupRule::kIgnored, {});
  line.decimals = decimals;
  return line;
}

SetupLine SetupEmpty(bool unchecked) {
  SetupLine line;
  line.op = SetupLine::Op::kEmpty;
  line.unchecked = unchecked;
  return line;
}

SetupLine SetupLabelOnly(std::string_view label) {
  SetupLine line;
  line.op = SetupLine::Op::kLabel;
  line.label = label;
  return line;
}

SetupLine SetupGate(double version, bool inFloat) {
  SetupLine line;
  line.op = SetupLine::Op::kGate;
  line.version = version;
  line.gateInFloat = inFloat;
  return line;
}

// `count` must change with the entries of the run. A nested kSince or kRepeat counts itself as
// well as the entries it covers: one that covers two adds three.
SetupLine SetupSince(double version, int count) {
  SetupLine line;
  line.op = SetupLine::Op::kSince;
  line.version = version;
  line.count = count;
  return line;
}

// `times` is called once, when the walk reaches the entry. In reading, the values of earlier lines
// are already applied by then, so it can use a count that was read above the run.
SetupLine SetupRepeat(int count, std::function<int(double version)> times) {
  SetupLine line;
  line.op = SetupLine::Op::kRepeat;
  line.count = count;
  line.times = std::move(times);
  return line;
}

SetupLine SetupApply(std::function<void(const SetupReadContext&)> apply) {
  SetupLine line;
  line.op = SetupLine::Op::kApply;
  line.apply = std::move(apply);
  return line;
}

// The reader must take exactly as many lines as the writer puts out, or each entry after the block
// reads the wrong line.
SetupLine SetupBlock(std::function<void(SetupWriter&)> write, std::function<bool(SetupReader&)> read) {
  SetupLine line;
  line.op = SetupLine::Op::kBlock;
  line.writeBlock = std::move(write);
  line.readBlock = std::move(read);
  return line;
}

// ---- walking a table ------------------------------------------------------

void SetupFile_WriteLines(const SetupLines& lines, SetupWriter& out) {
  // The running version decides which runs exist, as the file's does for
  // the reader.
  WriteRange(lines, 0, lines.size(), 0, App_RunningVersion(), out);
}

// The version that decides gates and runs comes from the reader's context, so it must be known
// before this call.
SetupReadResult SetupFile_ReadLines(const SetupLines& lines, SetupReader& in) {
  return ReadRange(lines, 0, lines.size(), 0, in);
}

}  // namespace app
