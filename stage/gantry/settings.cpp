/*
 * Turns the text of the settings file into one structure, reading strictly line by line. The
 * opening line decides the layout, and from then on a single flag says whether a value follows a
 * key or fills the whole line. The helpers share one line reader, so the order of the calls is the
 * order of the lines in the file. The first unreadable line ends the parse with false.
 */
#include "settings.h"

#include <optional>
#include <string>

#include "stage/common/plugin_support.h"

namespace gantrystage {
namespace {

class Lines {
 public:
  // Only a view is kept, so the text must outlive the reader and the lines it hands out.
  explicit Lines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    // A final newline adds no empty last line, because the position then equals the size.
    if (pos_ >= text_.size()) return std::nullopt;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Measured without the line ending. Callers can't tell a long line from the end of the text;
    // both stop the parse.
    if (line.size() > kGantryLineRoom) return std::nullopt;
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// substr clamps to the line's length, so a line shorter than the key compares unequal instead of
// throwing.
bool StartsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The value of the next line: after its key when the layout has keys.
std::optional<std::string_view> Value(Lines& lines, bool keyed, std::string_view key) {
  auto line = lines.Next();
  if (!line) return std::nullopt;
  if (!keyed) return line;
  if (!StartsWith(*line, key)) return std::nullopt;
  return line->substr(key.size());
}

bool Whole(Lines& lines, bool keyed, std::string_view key, int* out) {
  auto v = Value(lines, keyed, key);
  if (v) *out = qnstage::LeadingWholeNumber(*v);
  return v.has_value();
}

template <class T>
bool Decimal(Lines& lines, bool keyed, std::string_view key, T* out) {
  auto v = Value(lines, keyed, key);
  if (v) *out = static_cast<T>(qnstage::LeadingNumber(*v));
  return v.has_value();
}

}  // namespace

bool ParseGantrySettings(std::string_view text, int axisCount, GantrySettings* settings) {
  // Filled locally and moved out only after the last axis, so a false return leaves the caller's
  // settings as they were.
  GantrySettings s;
  Lines lines(text);
  auto current = lines.Next();
  if (!current) return false;
  constexpr std::string_view kVersionKey = "FILE VERSION NUMBER: ";
  constexpr std::string_view kHomeKey = "HOME AXIS?: ";
  if (StartsWith(*current, kVersionKey)) {
    s.version = static_cast<float>(qnstage::LeadingNumber(current->substr(kVersionKey.size())));
    // The float nearest 1.2 lies slightly above the double 1.2, so a file saying exactly 1.2
    // passes. The same holds for 1.1 at the keyed test below.
    if (s.version >= 1.2) {
      current = lines.Next();
      if (!current) return false;
    }
  }
  if (!StartsWith(*current, kHomeKey)) {
    s.version = 1.0f;
    s.homing = qnstage::LeadingWholeNumber(*current);
  } else {
    s.homing = qnstage::LeadingWholeNumber(current->substr(kHomeKey.size()));
    if (s.version < 1.2) s.version = 1.1f;
  }
  const bool keyed = s.version >= 1.1;
  if (keyed) {
    int type = 1;
    if (!Whole(lines, true, "LIMITSWITCH TYPE: ", &type)) return false;
    s.limitSwitchType = (type == 1 || type == -1) ? type : 1;
  }
  for (int a = 0; a < axisCount; ++a) {
    GantryAxisSettings x;
    if (!Whole(lines, keyed, "MOTOR ENCODER (COUNTS/REVOLUTION): ", &x.countsPerRevolution)) return false;
    if (keyed) {
      if (!Whole(lines, true, "DUAL ENCODER?: ", &x.dualEncoder)) return false;
      if (!Decimal(lines, true, "DUAL ENCODER RESOLUTION (METERS): ", &x.dualEncoderResolution)) return false;
      if (x.dualEncoderResolution == 0) return false;
    }
    // The short-circuit chain consumes one line per call, so reordering the calls would break
    // files without keys silently.
    if (!Whole(lines, keyed, "MAX SAFE SPEED (COUNTS/SEC): ", &x.maxSafeSpeed) ||
        !Whole(lines, keyed, "MAX ACCELERATION (COUNTS/SEC*2): ", &x.maxAcceleration) ||
        !Whole(lines, keyed, "LIMIT SWITCH OFFSET (COUNTS): ", &x.limitSwitchOffset) ||
        !Whole(lines, keyed, "HOMING SPEED (COUNTS/SEC): ", &x.homingSpeed) ||
        !Decimal(lines, keyed, "AXIS TRAVEL LENGTH (METERS): ", &x.travelLength) ||
        !Whole(lines, keyed, "HOMING STEP OFF DISTANCE (COUNTS): ", &x.homingStepOff)) {
      return false;
    }
    s.axes.push_back(x);
  }
  *settings = std::move(s);
  return true;
}

}  // namespace gantrystage
