// One simulated servo drive: its command language, a motion model and the
// misbehaviours a control script asks for. Answer() takes one command text
// (without its carriage return) and gives the reply text (with it); time
// comes from the caller, so the model never sleeps.
//
// Motion: positions are counts, 51200 to a motor revolution. "DI" sets the
// distance (or the jog direction by its sign), "FL" moves it at "VE"
// revolutions per second (on the serial line "FL<n>" carries the count),
// "CJ" jogs at "JS" until "SJ", "SK" stops at once, "CS" changes a running
// jog's signed speed. "IP" reads the position counter, "SP<n>" sets it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace ampsim {

inline constexpr double kCountsPerRevolution = 51200.0;

// What becomes of the next request, in script order; a request with none
// queued is answered. kFreeze holds the reply and stops the process
// freezePid() until "thaw".
enum class Action { kAnswer, kDrop, kLateInput, kClose, kFreeze };

class Drive {
 public:
  explicit Drive(bool serial) : serial_(serial) {}

  // The reply text to one command, "\r" included.
  std::string Answer(const std::string& command, uint64_t nowMs);
  // The reply an "IS" would get now.
  std::string InputReply() const { return "IS=" + inputs_ + "\r"; }

  // One control-script line (without the drive's name); false with `why`
  // for a line it does not understand.
  bool Apply(const std::string& line, std::string& why);
  Action NextAction();

  // Accepting the connection: -1 at once, -2 never, else after that many
  // milliseconds from the simulator's start.
  int64_t acceptAfterMs() const { return acceptAfterMs_; }
  // The process the last "freeze" names.
  int64_t freezePid() const { return freezePid_; }
  // Whether "thaw" came since the last call.
  bool TakeThaw() {
    const bool thaw = thaw_;
    thaw_ = false;
    return thaw;
  }

 private:
  double Position(uint64_t now) const;
  bool Moving(uint64_t now) const;
  void Stop(uint64_t now);
  void Move(double counts, uint64_t now);

  bool serial_;
  // Script state.
  std::deque<std::pair<Action, int>> actions_;  // an action and how many requests it takes
  std::string inputs_ = "00000000";             // after "IS="
  char alarmDigit_ = '0';                       // the second digit after "AL="
  std::string current_ = "6.00";                // after "MC=" and "PC="
  std::map<std::string, std::string> fixed_;    // command name -> whole reply text
  int64_t acceptAfterMs_ = -1;
  int64_t freezePid_ = 0;
  bool thaw_ = false;

  // Motion.
  double velocity_ = 1.0;  // rev/s
  double jogSpeed_ = 1.0;  // rev/s
  double distance_ = 0.0;  // counts
  double from_ = 0.0, to_ = 0.0;
  uint64_t start_ = 0, end_ = 0;
  double jogRate_ = 0.0;  // counts/s, 0 when not jogging
  double origin_ = 0.0;   // position where the counter reads 0
};

}  // namespace ampsim
