// The simulated controller: axes that move over a set time, and the two
// command sets. Answer() takes one command line (without its carriage
// return) and gives the reply bytes, empty for none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stagesim {

enum class Dialect { kOrbit, kTemplate };

// What the script makes the controller do with commands beginning with a
// word: refuse (":N"), answer ":E", or stay silent.
enum class Misbehaviour { kNone, kRefuse, kError, kSilent };

struct Options {
  Dialect dialect = Dialect::kOrbit;
  std::string axes = "XYZ";
  int moveMs = 300;               // how long any move takes
  double underTravel = 1.0;       // fraction of its distance the first move covers
  std::map<std::string, Misbehaviour> script;
};

class Controller {
 public:
  explicit Controller(Options options);
  std::string Answer(const std::string& line, uint64_t nowMs);

 private:
  struct Axis {
    int64_t from = 0, to = 0;
    uint64_t start = 0, end = 0;
    int jog = 0;  // 0 still, else the direction of a continuous motion
  };
  int64_t Position(const Axis& a, uint64_t now) const;
  bool Moving(const Axis& a, uint64_t now) const;
  void MoveTo(char name, int64_t target, uint64_t now);
  void StopAll(uint64_t now);
  Axis* Find(char name);
  std::string Orbit(const std::string& line, uint64_t now);
  std::string Template(const std::string& line, uint64_t now);

  Options options_;
  std::map<char, Axis> axes_;
  bool firstMove_ = true;
};

// Reads "verb word" lines (refuse SPEED, error WHERE, silent STATUS).
std::map<std::string, Misbehaviour> ParseScript(const std::string& text);

}  // namespace stagesim
