/*
 * Turns received bytes into axis commands and works out each axis's place from the time the caller
 * passes in. Receive gathers bytes into a line, Answer picks the axis from its first letter, and
 * Command changes that axis or reads it. Motion is never stepped: Move, Jog and Stop only record a
 * starting place and time, from which Position computes the rest on demand. Each of them must
 * therefore read Position before it overwrites those fields. Times must not run backwards between
 * calls, because elapsed time is an unsigned difference.
 */
#include "controller.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace brisksim {
namespace {

constexpr char kEscape = 27;
// A line of exactly 256 characters is still accepted; one more marks it as too long.
constexpr size_t kMaxLine = 256;
const std::string kNotUnderstood = "?\n";

// The controller takes 32-bit numbers only; anything else is not a number.
// `digits` is the magnitude alone, its sign given apart.
bool Signed(char sign, std::string_view digits, int64_t& value) {
  // from_chars takes a minus sign itself, so without this test "+-5" would pass as a number.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up, so "12x" is refused.
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  if (sign == '-') value = -value;
  // Checked after the sign is applied, so -2147483648 passes while 2147483648 does not.
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

bool ParseInt(std::string_view text, int64_t& value) {
  if (!text.empty() && text.front() == '-') return Signed('-', text.substr(1), value);
  return Signed('+', text, value);
}

// "a,b" of the ramp and current commands.
bool ParsePair(std::string_view text, int64_t& first, int64_t& second) {
  // Splits at the first comma; "1,2,3" fails because "2,3" is not a number.
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseInt(text.substr(0, comma), first) &&
         ParseInt(text.substr(comma + 1), second);
}

// 1/256 full steps per microstep at a resolution of 2^exponent.
int64_t FineSteps(int exponent) { return int64_t{1} << (8 - exponent); }

}  // namespace

Controller::Controller(Options options) : options_(std::move(options)) {
  for (char c : options_.axes) axes_[c].neverStops = c == options_.neverStops;
}

// The unfinished line is kept between calls, so a command may arrive in pieces, and one call may
// complete several.
std::string Controller::Receive(std::string_view bytes, uint64_t now) {
  std::string replies;
  for (char c : bytes) {
    if (c == kEscape) {
      // Escape acts at once, whatever stands before it on the line.
      for (auto& [name, a] : axes_) Stop(a, now);
      line_.clear();
      lineTooLong_ = false;
    } else if (c == '\n') {
      replies += lineTooLong_ ? kNotUnderstood : Answer(line_, now);
      line_.clear();
      lineTooLong_ = false;
    } else if (c != '\r') {
      if (line_.size() < kMaxLine) line_ += c;
      else lineTooLong_ = true;
    }
  }
  return replies;
}

// A line is the axis letter, the command character and its arguments; an
// empty line (the host's wake-up) is accepted without a reply.
std::string Controller::Answer(const std::string& line, uint64_t now) {
  if (line.empty()) return "";
  auto it = axes_.find(line[0]);
  if (it == axes_.end() || line.size() < 2) return kNotUnderstood;
  const std::string reply = Command(line[0], it->second, line[1], std::string_view(line).substr(2), now);
  // A silent command has still been carried out; only its reply is dropped, a "?" included.
  return options_.silent.count(line[1]) ? "" : reply;
}

// Arguments go into x and y first, so a refused command breaks out to the "?" reply with the axis
// unchanged.
std::string Controller::Command(char name, Axis& a, char command, std::string_view args, uint64_t now) {
  const std::string echo{name, command};
  int64_t x = 0, y = 0;
  switch (command) {
    case 'H':
      if (!ParseInt(args, x)) break;
      a.h = x;
      return "";
    case 'K':
      if (!ParsePair(args, x, y) || x < 0 || y < 0) break;
      a.rampUp = x;
      a.rampDown = y;
      return "";
    case 'Y':
      if (!ParsePair(args, x, y) || x < 0 || y < 0) break;
      a.holdCurrent = x;
      a.runCurrent = y;
      return "";
    case 'D':
      // The range keeps the shift in FineSteps between 0 and 8.
      if (!ParseInt(args, x) || x < 0 || x > 8) break;
      a.exponent = static_cast<int>(x);
      return "";
    case 'V':
      // Zero is refused because Move divides by the velocity.
      if (!ParseInt(args, x) || x <= 0) break;
      a.velocity = x;
      return "";
    case 'I':
      if (!ParseInt(args, x) || x < 0) break;
      a.initialVelocity = x;
      return "";
    case '+':
    case '-':
      // The command character is the sign: "X-400" moves by -400.
      if (!Signed(command, args, x)) break;
      Move(a, x, now);
      return "";
    case 'M':
      if (args.empty() || (args[0] != '+' && args[0] != '-') || !Signed(args[0], args.substr(1), x)) break;
      Jog(a, x, now);
      return "";
    case 'O':
      if (!args.empty()) break;
      a.origin = Position(a, now);
      return "";
    case '@':
      if (!args.empty()) break;
      Stop(a, now);
      return "";
    case '^':
      if (!args.empty()) break;
      return echo + (Moving(a, now) ? "1" : "0") + "\n";
    case 'Z':
      if (!args.empty()) break;
      return echo + std::to_string(Counter(a, now)) + "\n";
    default:
      break;
  }
  return kNotUnderstood;
}

std::string Controller::Positions(uint64_t now) const {
  std::string text;
  char line[64];
  for (const auto& [name, a] : axes_) {
    std::snprintf(line, sizeof line, "%c %.4f\n", name, static_cast<double>(Position(a, now)) / 256.0);
    text += line;
  }
  return text;
}

int64_t Controller::Position(const Axis& a, uint64_t now) const {
  const double elapsed = static_cast<double>(now - a.start);
  if (a.jogSpeed != 0) return a.from + static_cast<int64_t>(static_cast<double>(a.jogSpeed) * elapsed / 1000.0);
  // A stopped axis has start equal to end and returns here, so the division below never meets a
  // zero duration.
  if (now >= a.end) return a.to;
  const double done = elapsed / static_cast<double>(a.end - a.start);
  return a.from + static_cast<int64_t>(static_cast<double>(a.to - a.from) * done);
}

// Microsteps since the last zeroing, at the resolution in force.
int64_t Controller::Counter(const Axis& a, uint64_t now) const {
  // Division rounds toward zero: -300 fine units at exponent 5, 8 per microstep, count as -37.
  return (Position(a, now) - a.origin) / FineSteps(a.exponent);
}

bool Controller::Moving(const Axis& a, uint64_t now) const {
  return (a.neverStops && a.everMoved) || a.jogSpeed != 0 || now < a.end;
}

void Controller::Stop(Axis& a, uint64_t now) {
  a.from = a.to = Position(a, now);
  a.start = a.end = now;
  a.jogSpeed = 0;
}

// A relative move of n microsteps takes |n| / V seconds; it covers only the
// under-travel fraction of its distance.
void Controller::Move(Axis& a, int64_t microsteps, uint64_t now) {
  // Read under the old motion, so a move sent during another starts from the place reached so far.
  const int64_t here = Position(a, now);
  const double distance = static_cast<double>(microsteps * FineSteps(a.exponent)) * options_.underTravel;
  // The time follows the full distance even when under-travel shortens the move: 400 microsteps at
  // velocity 51200 take 7.8 ms, rounded up to 8.
  const double ms = std::ceil(static_cast<double>(std::llabs(microsteps)) * 1000.0 / static_cast<double>(a.velocity));
  a.from = here;
  a.to = here + static_cast<int64_t>(distance);
  a.start = now;
  a.end = now + static_cast<uint64_t>(ms);
  a.jogSpeed = 0;
  a.everMoved = true;
}

void Controller::Jog(Axis& a, int64_t microstepsPerSecond, uint64_t now) {
  a.from = a.to = Position(a, now);
  a.start = a.end = now;
  // Converted once here, so a later change of exponent leaves a running jog's speed alone.
  a.jogSpeed = microstepsPerSecond * FineSteps(a.exponent);
  a.everMoved = true;
}

}  // namespace brisksim
