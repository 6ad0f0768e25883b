/*
 * Keeps one drive's state and works out its replies. Answer() splits a command into letters and
 * value, then reports state or changes the motion; Apply() edits the script state that Answer()
 * and NextAction() read. Motion is stored as a start, a target and two times, or as a jog rate,
 * and Position() evaluates it on demand. Callers must therefore pass times that do not go
 * backwards, since elapsed time is an unsigned difference.
 */
#include "drive.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace ampsim {
namespace {

// Commands the drive takes without a value to report: acknowledged "%".
const std::set<std::string> kSettings = {"AC", "DE", "JA", "JL", "CC", "CI", "EG", "IFD", "AR",
                                         "ME", "SI", "DL", "RE", "EP"};

// The whole text must be one finite number: "1.5" passes, while "1.5x", "inf" and an empty text
// fail. The output may be overwritten even on failure.
bool Number(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool Count(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() + text.size();
}

}  // namespace

// A jog has no target and runs on until stopped; a move is interpolated linearly. From 0 to 51200
// over 1000 ms, the position at 250 ms is 12800.
double Drive::Position(uint64_t now) const {
  if (jogRate_ != 0.0) return from_ + jogRate_ * static_cast<double>(now - start_) / 1000.0;
  if (now >= end_ || end_ == start_) return to_;
  return from_ + (to_ - from_) * static_cast<double>(now - start_) / static_cast<double>(end_ - start_);
}

bool Drive::Moving(uint64_t now) const { return jogRate_ != 0.0 || now < end_; }

void Drive::Stop(uint64_t now) {
  // Position() needs the old times and jog rate, so it is read before they are reset.
  from_ = to_ = Position(now);
  start_ = end_ = now;
  jogRate_ = 0.0;
}

void Drive::Move(double counts, uint64_t now) {
  // Stopping first makes a new move start from wherever the running one has got to.
  Stop(now);
  const double rate = std::fabs(velocity_) * kCountsPerRevolution;
  to_ = from_ + counts;
  // Direction comes from the sign of the counts alone. 25600 counts at 2 rev/s take 25600 / 102400
  // * 1000 = 250 ms; at zero speed the target is reached at once.
  end_ = now + (rate > 0.0 ? static_cast<uint64_t>(std::fabs(counts) / rate * 1000.0) : 0);
}

std::string Drive::Answer(const std::string& command, uint64_t now) {
  size_t letters = 0;
  while (letters < command.size() && std::isalpha(static_cast<unsigned char>(command[letters]))) ++letters;
  // "FL-51200" splits into "FL" and "-51200".
  const std::string name = command.substr(0, letters), value = command.substr(letters);
  // A scripted reply comes before all else, so that command no longer affects the motion.
  if (auto fixed = fixed_.find(name); fixed != fixed_.end()) return fixed->second;

  double number = 0.0;
  int64_t count = 0;
  char text[64];
  if (name == "SC") {
    std::snprintf(text, sizeof text, "SC=%04X\r", 0x0001u | (Moving(now) ? 0x0010u : 0u));
    return text;
  }
  if (name == "IS") return InputReply();
  if (name == "AL") return std::string("AL=0") + alarmDigit_ + "0\r";
  if (name == "BS") return "BS=0063\r";
  if (name == "IP") {
    std::snprintf(text, sizeof text, "IP=%lld\r", static_cast<long long>(std::llround(Position(now) - origin_)));
    return text;
  }
  if (name == "MC" || name == "PC") return name + "=" + current_ + "\r";
  // A value that does not parse falls through to the last test, which lacks these names, so "VEx"
  // gets "?".
  if (name == "VE" && Number(value, number)) velocity_ = number;
  else if (name == "JS" && Number(value, number)) jogSpeed_ = number;
  else if (name == "DI" && Count(value, count)) distance_ = static_cast<double>(count);
  else if (name == "FL" && (value.empty() || Count(value, count))) Move(value.empty() ? distance_ : static_cast<double>(count), now);
  else if (name == "CJ" && value.empty()) {
    Stop(now);
    // Only the distance's sign counts here, and zero jogs forward; the sign of the jog speed is
    // dropped.
    jogRate_ = (distance_ < 0.0 ? -1.0 : 1.0) * std::fabs(jogSpeed_) * kCountsPerRevolution;
  } else if (name == "CS" && Number(value, number)) {
    // Without a running jog the command is still acknowledged but changes nothing.
    if (jogRate_ != 0.0) {
      // The travel at the old rate is banked in the start position before the time and rate are
      // replaced.
      from_ = Position(now);
      start_ = now;
      jogRate_ = number * kCountsPerRevolution;
    }
  } else if ((name == "SJ" || name == "SK") && value.empty()) Stop(now);
  else if (name == "SP" && Count(value, count)) origin_ = Position(now) - static_cast<double>(count);
  else if (!kSettings.count(name)) return "?\r";
  return "%\r";
}

bool Drive::Apply(const std::string& line, std::string& why) {
  auto refuse = [&](const std::string& text) {
    why = text;
    return false;
  };
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::string rest;
  std::getline(in >> std::ws, rest);
  int64_t n = 0;
  if (verb == "drop" || verb == "answer") {
    if (!Count(rest, n) || n < 1 || n > 1000000) return refuse(verb + " takes a count of requests");
    // Entries queue up: "drop 2", "answer 1", "drop 1" loses requests 1, 2 and 4.
    actions_.emplace_back(verb == "drop" ? Action::kDrop : Action::kAnswer, static_cast<int>(n));
  } else if (verb == "late-is" && rest.empty()) {
    actions_.emplace_back(Action::kLateInput, 1);
  } else if (verb == "close" && rest.empty()) {
    actions_.emplace_back(Action::kClose, 1);
  } else if (verb == "input") {
    if (rest != "0" && rest != "1") return refuse("input takes 0 or 1");
    // The emergency-stop input: the fourth digit after "IS=" on the
    // network, the sixth on the serial line.
    const size_t digit = serial_ ? 5 : 3;
    // An earlier "is" may have left a shorter text: "is 00" then "input 1" gives "0001" on the
    // network.
    if (inputs_.size() <= digit) inputs_.resize(digit + 1, '0');
    inputs_[digit] = rest[0];
  } else if (verb == "is") {
    inputs_ = rest;
  } else if (verb == "alarm") {
    if (rest.size() != 1 || !std::isxdigit(static_cast<unsigned char>(rest[0])))
      return refuse("alarm takes one hexadecimal digit");
    alarmDigit_ = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  } else if (verb == "current") {
    current_ = rest;
  } else if (verb == "reply") {
    std::istringstream r(rest);
    std::string name, text;
    r >> name;
    std::getline(r >> std::ws, text);
    if (name.empty()) return refuse("reply takes a command name and its reply text");
    fixed_[name] = text + "\r";
  } else if (verb == "freeze") {
    // A stopped client holds the shared line for every drive on it.
    if (serial_) return refuse("freeze is for a networked drive");
    // Never 0, 1 or a negative number: kill() would reach a process group,
    // init or every process.
    if (!Count(rest, n) || n < 2 || n > 4194304) return refuse("freeze takes a process id");
    freezePid_ = n;
    actions_.emplace_back(Action::kFreeze, 1);
  } else if (verb == "thaw" && rest.empty()) {
    // Not queued like the actions: the flag waits for the next TakeThaw().
    thaw_ = true;
  } else if (verb == "accept-after") {
    if (rest == "never") acceptAfterMs_ = -2;
    else if (!Count(rest, n) || n < 0) return refuse("accept-after takes milliseconds or never");
    else acceptAfterMs_ = n;
  } else {
    return refuse("unknown script line: " + line);
  }
  return true;
}

Action Drive::NextAction() {
  if (actions_.empty()) return Action::kAnswer;
  auto& [action, left] = actions_.front();
  // Copied because the reference dies with the entry when its last use pops it.
  const Action next = action;
  if (--left <= 0) actions_.pop_front();
  return next;
}

}  // namespace ampsim
