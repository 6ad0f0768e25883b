// Simulator of the digital I/O board library: boards of 48 bits with
// ports of 8, analog channels, counters, scheduled input changes, failures
// by procedure name, call counts and a timed write log.
#include "dioboard_sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled and default visibility exports them, so they can be looked
// up by name in the loaded library.
#define DIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;
using Key = std::pair<int32_t, int32_t>;  // board, bit or channel

constexpr int32_t kBits = 48, kPorts = kBits / 8, kBoards = 16;
constexpr int32_t kBadBoard = 1, kBadBit = 2, kWrongDirection = 3;

// An input level waiting for its time; Advance moves it into `inputs`.
struct Change {
  int32_t board, bit, value;
  Clock::time_point when;
};

// All state of the simulated boards. The exported functions take `lock` before they touch it, and
// the methods here do not lock, so their caller must already hold it; the mutex is not recursive.
struct Sim {
  std::mutex lock;
  Clock::time_point start = Clock::now();
  std::map<Key, int32_t> inputs, outputs, direction, analogIn;
  std::map<Key, uint32_t> counters;
  std::map<Key, int32_t> reads;
  std::vector<Change> pending;
  std::map<std::string, int32_t> failures, calls;
  std::deque<std::string> log;  // a deque: lines handed out stay where they are

  // Runs once, when S() is first called, so the environment's schedule is read and its delays
  // start at that moment.
  Sim() { Schedule(std::getenv("QN_DIOBOARD_INPUTS")); }

  // "board:bit:value:delayMs;..." from the environment.
  void Schedule(const char* text) {
    if (!text) return;
    std::string rest = text;
    while (!rest.empty()) {
      const size_t end = rest.find(';');
      const std::string item = rest.substr(0, end);
      int board = 0, bit = 0, value = 0, delay = 0;
      // "0:3:1:250" sets bit 3 of board 0 to 1 after 250 ms. An item that does not give four
      // numbers is skipped and the next one is tried.
      if (std::sscanf(item.c_str(), "%d:%d:%d:%d", &board, &bit, &value, &delay) == 4)
        pending.push_back({board, bit, value, Clock::now() + std::chrono::milliseconds(delay)});
      // The last item needs no closing semicolon.
      if (end == std::string::npos) break;
      rest.erase(0, end + 1);
    }
  }

  // Applies the scheduled changes that are due.
  void Advance() {
    const Clock::time_point now = Clock::now();
    // Due changes are applied in the order they were added, not by their times, so of two due for
    // the same bit the one added later stands.
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->when <= now) {
        inputs[{it->board, it->bit}] = it->value;
        // erase gives the next element, which is why the iterator is stepped only in the other
        // branch.
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Counts the call; the scripted failure of `name`, else 0.
  int32_t Enter(const char* name) {
    // Counted before the failure is looked up, so calls that fail, by script or by bad arguments,
    // are in the count too.
    ++calls[name];
    auto it = failures.find(name);
    return it == failures.end() ? 0 : it->second;
  }

  void Log(const char* what, int32_t board, int32_t index, int32_t value) {
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %d %d %lld", what, board, index, value, ms);
    log.emplace_back(line);
    // The variable is looked up for each line and the file is opened for appending and closed
    // again, so a reader finds the line there as soon as the call has returned.
    if (const char* path = std::getenv("QN_DIOBOARD_LOG")) {
      if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
      }
    }
  }
};

// The one shared instance, built on first use; the language makes that first construction safe
// across threads.
Sim& S() {
  static Sim sim;
  return sim;
}

// Also used for analog and counter channels, which are thereby held to the same range of 0 to 47.
bool BadBit(int32_t board, int32_t bit) { return board < 0 || board >= kBoards || bit < 0 || bit >= kBits; }

}  // namespace

DIO_EXPORT int32_t DioBoard_ConfigPort(int32_t board, int32_t port, int32_t direction) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  // The same order holds in the other board procedures: count the call, return a scripted failure,
  // and only then check arguments. A scripted failure therefore hides a bad argument and changes
  // nothing but the count.
  if (int32_t status = s.Enter("DioBoard_ConfigPort")) return status;
  if (board < 0 || board >= kBoards || port < 0 || port >= kPorts || direction < 0 || direction > 1) return kBadBoard;
  s.direction[{board, port}] = direction;
  return 0;
}

DIO_EXPORT int32_t DioBoard_BitIn(int32_t board, int32_t bit, int32_t* value) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("DioBoard_BitIn")) return status;
  if (BadBit(board, bit) || !value) return kBadBit;
  // No timer runs; a scheduled change takes effect when a read or DioSim_SetInput next calls this.
  s.Advance();
  // Counted under the same lock as the read and after due changes are applied, so a counted read
  // has seen them. Failed calls are not counted here.
  ++s.reads[{board, bit}];
  // A bit that was never set reads as 0.
  auto it = s.inputs.find({board, bit});
  *value = it == s.inputs.end() ? 0 : it->second;
  return 0;
}

DIO_EXPORT int32_t DioBoard_BitOut(int32_t board, int32_t bit, int32_t value) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("DioBoard_BitOut")) return status;
  if (BadBit(board, bit)) return kBadBit;
  // Bit 19 belongs to port 2, for example. A port that was never configured is refused just like
  // one set as input.
  auto port = s.direction.find({board, bit / 8});
  if (port == s.direction.end() || port->second != 1) return kWrongDirection;
  // Any value other than zero is stored and logged as 1.
  s.outputs[{board, bit}] = value ? 1 : 0;
  s.Log("bit", board, bit, value ? 1 : 0);
  return 0;
}

DIO_EXPORT int32_t DioBoard_AnalogIn(int32_t board, int32_t channel, int32_t* raw) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("DioBoard_AnalogIn")) return status;
  if (BadBit(board, channel) || !raw) return kBadBit;
  auto it = s.analogIn.find({board, channel});
  *raw = it == s.analogIn.end() ? 0 : it->second;
  return 0;
}

DIO_EXPORT int32_t DioBoard_AnalogOut(int32_t board, int32_t channel, int32_t raw) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("DioBoard_AnalogOut")) return status;
  if (BadBit(board, channel)) return kBadBit;
  // The raw value goes to the log only; DioBoard_AnalogIn reads what DioSim_SetAnalogIn has set.
  s.Log("analog", board, channel, raw);
  return 0;
}

DIO_EXPORT int32_t cbC7266Config(int32_t board, int32_t channel, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("cbC7266Config")) return status;
  // The settings are accepted unseen; only board and channel are checked.
  return BadBit(board, channel) ? kBadBit : 0;
}

// Loading register 602 with -1 leaves counter 2 at 16777215, since only the low 24 bits are kept.
DIO_EXPORT int32_t cbCLoad32(int32_t board, int32_t reg, int32_t count) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("cbCLoad32")) return status;
  if (board < 0 || board >= kBoards) return kBadBoard;
  // Registers 601-604 load counters 1-4, which hold 24 bits; the prescaler
  // registers hold nothing here.
  if (reg >= 601 && reg <= 604) s.counters[{board, reg - 600}] = static_cast<uint32_t>(count) & 0xFFFFFFu;
  return 0;
}

DIO_EXPORT int32_t cbCIn32(int32_t board, int32_t channel, uint32_t* count) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("cbCIn32")) return status;
  if (BadBit(board, channel) || !count) return kBadBit;
  // Counters do not run by themselves; they hold what was last loaded, cleared or set by a test.
  auto it = s.counters.find({board, channel});
  *count = it == s.counters.end() ? 0 : it->second;
  return 0;
}

DIO_EXPORT int32_t cbCConfigScan(int32_t board, int32_t channel, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("cbCConfigScan")) return status;
  return BadBit(board, channel) ? kBadBit : 0;
}

DIO_EXPORT int32_t cbCClear(int32_t board, int32_t channel) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  if (int32_t status = s.Enter("cbCClear")) return status;
  if (BadBit(board, channel)) return kBadBit;
  s.counters[{board, channel}] = 0;
  return 0;
}

// Log times count from here again, and line pointers handed out earlier become invalid. The
// environment's schedule is not read a second time, so its remaining changes are gone.
DIO_EXPORT void DioSim_Reset() {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  s.start = Clock::now();
  s.inputs.clear();
  s.outputs.clear();
  s.direction.clear();
  s.analogIn.clear();
  s.counters.clear();
  s.pending.clear();
  s.failures.clear();
  s.calls.clear();
  s.reads.clear();
  s.log.clear();
}

DIO_EXPORT void DioSim_SetInput(int32_t board, int32_t bit, int32_t value, int32_t delayMs) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  // A negative delay counts as none.
  s.pending.push_back({board, bit, value, Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0)});
  // Makes a change without delay visible before the call returns.
  s.Advance();
}

DIO_EXPORT void DioSim_SetAnalogIn(int32_t board, int32_t channel, int32_t raw) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  s.analogIn[{board, channel}] = raw;
}

DIO_EXPORT void DioSim_SetCounter(int32_t board, int32_t channel, uint32_t raw) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  // Stored whole, without the 24-bit cut of cbCLoad32.
  s.counters[{board, channel}] = raw;
}

DIO_EXPORT void DioSim_Fail(const char* name, int32_t status) {
  if (!name) return;
  Sim& s = S();
  std::lock_guard hold(s.lock);
  // The name must be spelled as the procedure passes it to Enter; zero removes the entry, so the
  // procedure runs normally again.
  if (status == 0) s.failures.erase(name);
  else s.failures[name] = status;
}

DIO_EXPORT int32_t DioSim_CallCount(const char* name) {
  if (!name) return 0;
  Sim& s = S();
  std::lock_guard hold(s.lock);
  auto it = s.calls.find(name);
  return it == s.calls.end() ? 0 : it->second;
}

DIO_EXPORT int32_t DioSim_ReadCount(int32_t board, int32_t bit) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  auto it = s.reads.find({board, bit});
  return it == s.reads.end() ? 0 : it->second;
}

DIO_EXPORT int32_t DioSim_Output(int32_t board, int32_t bit) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  auto it = s.outputs.find({board, bit});
  // -1 tells a bit never written from one written as 0.
  return it == s.outputs.end() ? -1 : it->second;
}

DIO_EXPORT int32_t DioSim_LogCount() {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  return static_cast<int32_t>(s.log.size());
}

// The line stays valid until the next reset: the log only grows at its end.
DIO_EXPORT const char* DioSim_LogLine(int32_t index) {
  Sim& s = S();
  std::lock_guard hold(s.lock);
  // An index out of range gives an empty string, never null.
  if (index < 0 || static_cast<size_t>(index) >= s.log.size()) return "";
  return s.log[static_cast<size_t>(index)].c_str();
}
