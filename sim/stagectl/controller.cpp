/*
 * Plays a motion-stage controller in memory, turning one command line and the current time into
 * reply text. Answer first checks the script of misbehaviours, then passes the line to the parser
 * of the chosen dialect. Both parsers work on the same axes, where a move is stored as two
 * positions and two times; Position works out the place in between when asked, so no timer or
 * thread is needed. The caller supplies the time in milliseconds and must use one clock that does
 * not run backwards.
 */
#include "controller.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace stagesim {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "X=123" pairs of a command's arguments.
std::vector<std::pair<char, int64_t>> Assignments(const std::string& args, bool unsignedValues) {
  std::vector<std::pair<char, int64_t>> out;
  std::istringstream in(args);
  std::string item;
  while (in >> item) {
    // Passes over anything that is not one letter, an equals sign and at least one more character.
    if (item.size() < 3 || item[1] != '=') continue;
    const long long raw = std::strtoll(item.c_str() + 2, nullptr, 10);
    // Negative counts arrive as unsigned 32-bit numbers; the casts turn 4294967196 back into -100.
    const int64_t value = unsignedValues ? static_cast<int32_t>(static_cast<uint32_t>(raw)) : raw;
    out.emplace_back(item[0], value);
  }
  return out;
}

}  // namespace

std::map<std::string, Misbehaviour> ParseScript(const std::string& text) {
  std::map<std::string, Misbehaviour> script;
  std::istringstream in(text);
  std::string verb, word;
  // Takes words in pairs, whatever the line breaks. An unknown verb is dropped with its word, and
  // a later entry for the same word replaces the earlier one.
  while (in >> verb >> word) {
    if (verb == "refuse") script[word] = Misbehaviour::kRefuse;
    if (verb == "error") script[word] = Misbehaviour::kError;
    if (verb == "silent") script[word] = Misbehaviour::kSilent;
  }
  return script;
}

Controller::Controller(Options options) : options_(std::move(options)) {
  for (char c : options_.axes) axes_[c] = Axis{};
}

int64_t Controller::Position(const Axis& a, uint64_t now) const {
  // Equal times mean an axis at rest, and returning here also keeps the division below from
  // dividing by zero.
  if (now >= a.end || a.end == a.start) return a.to;
  const double done = static_cast<double>(now - a.start) / static_cast<double>(a.end - a.start);
  // Linear in time: a move from 0 to 1000 between 5000 and 5300 ms stands at 500 when asked at
  // 5150.
  return a.from + static_cast<int64_t>(static_cast<double>(a.to - a.from) * done);
}

// A jogging axis has no end time; it counts as moving until a stop, a zero speed or a newly set
// position clears jog.
bool Controller::Moving(const Axis& a, uint64_t now) const { return a.jog != 0 || now < a.end; }

Controller::Axis* Controller::Find(char name) {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

void Controller::MoveTo(char name, int64_t target, uint64_t now) {
  Axis* a = Find(name);
  if (!a) return;
  // Starts from where the axis is now, so a move that interrupts another does not make the
  // position jump.
  const int64_t here = Position(*a, now);
  // Shortens the distance, not the target: from 200 to 1200 at 0.9 ends at 1100. The parsers clear
  // firstMove_ after the whole command, so every axis named in that command falls short.
  if (firstMove_ && options_.underTravel != 1.0) {
    target = here + static_cast<int64_t>(static_cast<double>(target - here) * options_.underTravel);
  }
  a->from = here;
  a->to = target;
  a->start = now;
  // Any distance takes the same time.
  a->end = now + static_cast<uint64_t>(options_.moveMs);
}

void Controller::StopAll(uint64_t now) {
  for (auto& [name, a] : axes_) {
    // The position has to be worked out before start and end are overwritten, as it depends on
    // them.
    a.from = a.to = Position(a, now);
    a.start = a.end = now;
    a.jog = 0;
  }
}

std::string Controller::Answer(const std::string& line, uint64_t now) {
  const std::string word = line.substr(0, line.find(' '));
  auto scripted = options_.script.find(word);
  // A scripted command ends here and does not touch the axes.
  if (scripted != options_.script.end()) {
    switch (scripted->second) {
      case Misbehaviour::kRefuse: return ":N -1\n";
      case Misbehaviour::kError: return ":E\n";
      case Misbehaviour::kSilent: return "";
      case Misbehaviour::kNone: break;
    }
  }
  return options_.dialect == Dialect::kOrbit ? Orbit(line, now) : Template(line, now);
}

// The orbit command set: targets and counts in encoder counts, MOVE
// absolute (written as unsigned 32-bit), STATUS "B" while anything moves.
std::string Controller::Orbit(const std::string& line, uint64_t now) {
  if (StartsWith(line, "REMRES")) {
    // Stops the axes and sends no reply, so the sender must not wait for one.
    StopAll(now);
    return "";
  }
  if (StartsWith(line, "MOVE")) {
    for (auto [name, target] : Assignments(line.substr(4), true)) MoveTo(name, target, now);
    firstMove_ = false;
    return ":A \n";
  }
  if (StartsWith(line, "STATUS")) {
    for (auto& [name, a] : axes_) {
      if (Moving(a, now)) return "B\n";
    }
    return "N\n";
  }
  // The axis letter is at index 6, after "WHERE "; a shorter line falls through to the general
  // answer.
  if (StartsWith(line, "WHERE") && line.size() > 6) {
    Axis* a = Find(line[6]);
    if (!a) return ":N -2\n";
    char reply[48];
    std::snprintf(reply, sizeof reply, ":A %lld\n", static_cast<long long>(Position(*a, now)));
    return reply;
  }
  if (StartsWith(line, "HERE")) {
    for (auto [name, counts] : Assignments(line.substr(4), true)) {
      // Redefines the position without travel: both ends become the given counts, and any move or
      // jog ends.
      if (Axis* a = Find(name)) *a = Axis{counts, counts, now, now, 0};
    }
    return ":A \n";
  }
  if (StartsWith(line, "SPIN")) {
    for (auto [name, speed] : Assignments(line.substr(4), false)) {
      // Keeps the sign of the speed alone.
      if (Axis* a = Find(name)) a->jog = speed > 0 ? 1 : speed < 0 ? -1 : 0;
    }
    return ":A \n";
  }
  if (StartsWith(line, "HALT")) {
    StopAll(now);
    return ":A \n";
  }
  return ":A \n";  // SPEED and anything else is accepted
}

// The template dialect, lines ending in CR LF: MOVE X=<steps> Y=<steps>
// (relative), POS X -> "X=<counts>", STAT X -> "X READY"/"X BUSY",
// SET X=<counts>, STOP; every other command answers "OK".
std::string Controller::Template(const std::string& raw, uint64_t now) {
  std::string line = raw;
  // Lines are split at the carriage return, so the line feed of one command arrives at the front
  // of the next.
  if (!line.empty() && line.front() == '\n') line.erase(0, 1);
  if (StartsWith(line, "MOVE") || StartsWith(line, "AX=") || StartsWith(line, "AY=")) {
    std::string args = line.substr(StartsWith(line, "MOVE") ? 4 : 0);
    // Rewrites the short form for the common parser: "AX=5" becomes "X=5".
    if (!StartsWith(line, "MOVE")) args = std::string(1, line[1]) + args.substr(2);
    for (auto [name, steps] : Assignments(args, false)) {
      // Steps count from the present position, not from the target of an unfinished move: halfway
      // from 0 to 1000, a move of 100 ends at 600.
      if (Axis* a = Find(name)) MoveTo(name, Position(*a, now) + steps, now);
    }
    firstMove_ = false;
    return "OK\r\n";
  }
  if (StartsWith(line, "POS ") && line.size() > 4) {
    Axis* a = Find(line[4]);
    if (!a) return "?\r\n";
    char reply[48];
    std::snprintf(reply, sizeof reply, "%c=%lld\r\n", line[4], static_cast<long long>(Position(*a, now)));
    return reply;
  }
  if (StartsWith(line, "STAT ") && line.size() > 5) {
    Axis* a = Find(line[5]);
    if (!a) return "?\r\n";
    return std::string(1, line[5]) + (Moving(*a, now) ? " BUSY\r\n" : " READY\r\n");
  }
  if (StartsWith(line, "SET ")) {
    for (auto [name, counts] : Assignments(line.substr(4), false)) {
      if (Axis* a = Find(name)) *a = Axis{counts, counts, now, now, 0};
    }
    return "OK\r\n";
  }
  if (StartsWith(line, "STOP")) {
    StopAll(now);
    return "OK\r\n";
  }
  return "OK\r\n";
}

}  // namespace stagesim
