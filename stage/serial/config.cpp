// Reading the configuration. Every line is taken from the text in order; a
// count line never reserves room ahead of the lines it announces, so a huge
// count only reaches the end of the file and fails there.
#include "config.h"

#include <optional>

#include "nxr/utilities.h"
#include "stage/common/plugin_support.h"

namespace serialstage {
namespace {

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  int lineNumber() const { return number_; }
  bool failed() const { return failed_; }

  // The next line without its line end, or nothing (and failed) when the
  // file has ended or the line does not fit its room. After a failure every
  // later read fails too, so the first failing line is the one reported.
  std::optional<std::string> Next(size_t room) {
    if (failed_) return std::nullopt;
    ++number_;
    if (pos_ >= text_.size()) return Fail();
    size_t end = text_.find('\n', pos_);
    const bool hasEnd = end != std::string_view::npos;
    if (!hasEnd) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = hasEnd ? end + 1 : text_.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > room) return Fail();
    return std::string(line);
  }

 private:
  std::nullopt_t Fail() {
    failed_ = true;
    return std::nullopt;
  }
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
  bool failed_ = false;
};

std::string Trimmed(std::string line) {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  NXR_RemoveLeadingAndTrailingWhiteSpacesFromString(buffer.data());
  return std::string(buffer.data());
}

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text) {}
  bool failed() const { return lines_.failed(); }
  int lineNumber() const { return lines_.lineNumber(); }

  std::string Text(size_t room = kLineRoom) { return lines_.Next(room).value_or(std::string()); }
  int Whole() { return qnstage::LeadingWholeNumber(Trimmed(Text())); }
  float Decimal() { return static_cast<float>(qnstage::LeadingNumber(Trimmed(Text()))); }
  char Character() {
    const std::string t = Trimmed(Text(kShortLineRoom));
    return t.empty() ? '\0' : t.front();
  }
  std::vector<std::string> CountedList() {
    std::vector<std::string> list;
    const int count = Whole();
    for (int i = 0; i < count && !failed(); ++i) {
      std::string line = Text();
      if (!failed()) list.push_back(std::move(line));
    }
    return list;
  }

 private:
  LineReader lines_;
};

void ReadScaled(Reader& in, ScaledCommand& out, bool perAxisLimits, int axisCount) {
  out.command = in.Text();
  out.scale = in.Decimal();
  out.limits.assign(static_cast<size_t>(axisCount), Limits{});
  if (perAxisLimits) {
    for (Limits& l : out.limits) {
      l.maximum = in.Decimal();
      l.minimum = in.Decimal();
    }
  } else {
    Limits shared;
    shared.maximum = in.Decimal();
    shared.minimum = in.Decimal();
    for (Limits& l : out.limits) l = shared;
  }
}

}  // namespace

ConfigRead ParseSerialStageConfig(std::string_view text, int axisCount) {
  ConfigRead result;
  SerialStageConfig& c = result.config;
  Reader in(text);
  if (axisCount < 0) axisCount = 0;

  c.version = in.Decimal();
  c.baudRate = in.Whole();
  c.parity = in.Whole();
  c.dataBits = in.Whole();
  c.stopBits = in.Whole();
  c.axisMark = in.Character();
  c.valueMark = in.Character();
  c.numberFormat = in.Character();
  c.terminator = in.Text(kShortLineRoom);
  c.startup = in.CountedList();
  c.shutdown = in.CountedList();
  for (int a = 0; a < axisCount && !in.failed(); ++a) c.axisNames.push_back(in.Text());
  c.jogPositive = in.Text();
  c.jogNegative = in.Text();

  // The version stays a 32-bit float compared with the double gate, so a
  // file stating exactly a gate's value does not pass it.
  const double version = static_cast<double>(c.version);
  const int gotoCount = version > 1.15 ? in.Whole() : 1;
  for (int i = 0; i < gotoCount && !in.failed(); ++i) c.gotoLines.push_back(in.Text());
  c.stepsPerRevolution = in.Decimal();
  const bool perAxisLimits = version > 1.25;
  ReadScaled(in, c.velocity, perAxisLimits, axisCount);
  ReadScaled(in, c.acceleration, perAxisLimits, axisCount);
  ReadScaled(in, c.deceleration, perAxisLimits, axisCount);
  c.stopAxis = in.Text();
  c.stopAll = in.Text();
  c.readEncoder = in.Text();
  c.reply = in.Text();
  c.setEncoder = in.Text();
  c.statusCommand = in.Text();
  c.idlePattern = in.Text();
  if (version > 1.05) {
    c.userDefined1 = in.CountedList();
    c.userDefined2 = in.CountedList();
  }
  if (in.failed()) {
    result.failedLine = in.lineNumber();
    result.config = SerialStageConfig{};
  }
  return result;
}

}  // namespace serialstage
