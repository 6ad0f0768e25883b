// The simulated stepper controller: up to 20 lettered axes, each with its
// microstep exponent, velocity word, ramps, currents and a step counter.
// Receive() takes the bytes as they arrive and gives the reply bytes (empty
// for none); time comes from the caller, so the model itself never sleeps.
//
// Positions are kept in 1/256 full steps whatever the exponent; moves,
// speeds and the counter are in microsteps of the exponent in force.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace brisksim {

inline constexpr size_t kMaxAxes = 20;

struct Options {
  std::string axes = "XYZ";
  double underTravel = 1.0;  // fraction of each move's distance covered
  std::set<char> silent;     // command characters that get no reply
  char neverStops = 0;       // an axis that reports motion for ever once moved
};

class Controller {
 public:
  explicit Controller(Options options);
  std::string Receive(std::string_view bytes, uint64_t nowMs);
  // Where every axis stands, in full steps from where it was at power-on
  // (moves and jogs included, zeroings not): one line per axis, its letter,
  // a blank and the number ("Z -12.5").
  std::string Positions(uint64_t nowMs) const;

 private:
  struct Axis {
    int exponent = 8;         // microstep resolution 2^exponent
    int64_t velocity = 51200; // microsteps per second (1 rev/s at 2^8)
    int64_t initialVelocity = 0;
    int64_t rampUp = 0, rampDown = 0;
    int64_t holdCurrent = 0, runCurrent = 0;
    int64_t h = 0;
    // Motion in 1/256 full steps: a move from `from` to `to` over
    // [start, end), or a jog from `from` at `jogSpeed` per second.
    int64_t from = 0, to = 0;
    uint64_t start = 0, end = 0;
    int64_t jogSpeed = 0;
    int64_t origin = 0;  // where the counter was last zeroed
    bool neverStops = false;
    bool everMoved = false;
  };

  std::string Answer(const std::string& line, uint64_t now);
  std::string Command(char name, Axis& a, char command, std::string_view args, uint64_t now);
  int64_t Counter(const Axis& a, uint64_t now) const;
  int64_t Position(const Axis& a, uint64_t now) const;
  bool Moving(const Axis& a, uint64_t now) const;
  void Stop(Axis& a, uint64_t now);
  void Move(Axis& a, int64_t microsteps, uint64_t now);
  void Jog(Axis& a, int64_t microstepsPerSecond, uint64_t now);

  Options options_;
  std::map<char, Axis> axes_;
  std::string line_;
  bool lineTooLong_ = false;
};

}  // namespace brisksim
