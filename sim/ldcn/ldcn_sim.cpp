// Simulator of the LDCN servo network library of the motorized lens: the
// procedures the driver binds, under their plain names, over a small motion
// model of each module (ldcn_sim.h), and the LdcnSim_* test controls.
#include "ldcn_sim.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// Answers servo library calls from one shared state, created on first use and guarded by a mutex
// that each exported procedure takes for its whole body. Commands only record what a module is to
// do; positions change by motion when a status read, a no-op or the advance control runs a poll,
// so simulated time follows call counts and not the clock. The status and position getters report
// what the last poll left behind. Commands are also logged as text, and the test controls at the
// end set up the model and read it back.
#define LDCN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Uchar = unsigned char;

constexpr int kMaxModules = 8;
constexpr int32_t kFlagWidth = 6000;
constexpr int32_t kOvertravel = 50000;
constexpr Uchar kMoveDone = 0x01, kPowerOk = 0x08, kFaultBits = 0x20 | 0x40, kHoming = 0x80;

enum class Motion { kIdle, kMoveTo, kRun };

// State of one module. A fault of 0 is none, 1 can be cleared, 2 is permanent, and -1 means a stop
// in mode 9 has been seen and ServoClearBits may now clear it; the status shows a fault for every
// value but 0.
struct Module {
  int32_t type = 0;
  int32_t position = 0;  // on the axis
  int32_t offset = 0;    // counter = position - offset
  Motion motion = Motion::kIdle;
  int32_t target = 0;
  int32_t pollsLeft = 0;
  int32_t runStep = 0;  // signed counts a poll
  bool reversedRuns = false;
  bool captureArmed = false;
  int32_t fault = 0;
  Uchar stuckSet = 0, stuckClear = 0;
};

struct Sim {
  std::mutex lock;
  int32_t moduleCount = 2;
  int32_t travel = 10000;
  int32_t countsPerPoll = 250;
  // One entry more than the maximum, so that the network address is the index; Find never hands
  // out entry 0.
  Module modules[kMaxModules + 1];
  std::vector<std::string> calls;
};

// Falls back when the variable is unset, empty, not wholly a number or out of range, so "12x"
// gives the fallback and not 12.
int32_t EnvNumber(const char* name, int32_t fallback, int32_t low, int32_t high) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < low || value > high) return fallback;
  return static_cast<int32_t>(value);
}

// Expects the caller to hold the lock, except during the first call of S(), where the
// initialization of a static already keeps other threads out. The environment is read again each
// time, so a test can change it and then reset.
void ResetLocked(Sim& s) {
  s.moduleCount = EnvNumber("QN_LDCN_MODULES", 2, 0, kMaxModules);
  s.travel = EnvNumber("QN_LDCN_TRAVEL", 10000, 1, 100000000);
  s.countsPerPoll = 250;
  for (int a = 0; a <= kMaxModules; ++a) {
    s.modules[a] = Module{};
    s.modules[a].position = s.travel / 2;
    s.modules[a].reversedRuns = a == 2;
  }
  s.calls.clear();
}

// Takes no lock itself, which lets callers use it again while they hold the mutex.
Sim& S() {
  static Sim sim;
  static const bool started = (ResetLocked(sim), true);
  (void)started;
  return sim;
}

Module* Find(Sim& s, Uchar address) {
  return address >= 1 && address <= s.moduleCount ? &s.modules[address] : nullptr;
}

void Log(Sim& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Call with the lock held, since it appends to the shared log. Lines are cut at 255 characters.
// The file is opened and closed for each line, so another process can read a line as soon as the
// call is over; a file that cannot be opened is ignored.
void Log(Sim& s, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  s.calls.emplace_back(line);
  if (const char* path = std::getenv("QN_LDCN_LOG"); path && *path) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s\n", line);
      std::fclose(f);
    }
  }
}

bool InHomeFlag(int32_t x) { return x >= -kFlagWidth && x <= 0; }
bool InFarFlag(const Sim& s, int32_t x) { return x >= s.travel && x <= s.travel + kFlagWidth; }

// Entering a switch's flag stops the run at the switch's mark, where an
// armed capture happens.
void StopAtSwitch(Module& m, int32_t mark) {
  m.position = mark;
  m.motion = Motion::kIdle;
  m.captureArmed = false;
}

// True when the closed stretch between the two points touches [low, high], in either direction.
// This catches a step longer than the flag, which would have no end inside it.
bool Crosses(int32_t from, int32_t to, int32_t low, int32_t high) {
  return std::max(from, to) >= low && std::min(from, to) <= high;
}

// One poll of one module's motion.
void Step(const Sim& s, Module& m) {
  if (m.motion == Motion::kMoveTo) {
    // The position stays put on the first poll and jumps to the target on the second; switches on
    // the way are not looked at and an armed capture stays armed.
    if (--m.pollsLeft <= 0) {
      m.position = m.target;
      m.motion = Motion::kIdle;
    }
    return;
  }
  if (m.motion != Motion::kRun) return;
  const int32_t x = m.position;
  // A run that heads further out of a switch it stands on stops at once, at
  // the switch's mark.
  if (m.runStep < 0 && InHomeFlag(x)) return StopAtSwitch(m, 0);
  if (m.runStep > 0 && InFarFlag(s, x)) return StopAtSwitch(m, s.travel);
  const int32_t next = std::clamp(x + m.runStep, -kOvertravel, s.travel + kOvertravel);
  // A flag counts only when entered from outside, so a run can leave a switch it stands on. With a
  // travel of 10000 and 250 counts a poll, a downward run from 5000 reaches 0 on its 20th poll and
  // stops there.
  bool home = !InHomeFlag(x) && Crosses(x, next, -kFlagWidth, 0);
  bool far = !InFarFlag(s, x) && Crosses(x, next, s.travel, s.travel + kFlagWidth);
  // Both can be hit only by a long step from beyond one end: from -7000 with a step of 20000 the
  // next position is 13000, and the home switch, met first, must win.
  if (home && far) (m.runStep > 0 ? far : home) = false;  // the first one on the way
  if (home) {
    StopAtSwitch(m, 0);
  } else if (far) {
    StopAtSwitch(m, s.travel);
  } else {
    m.position = next;
    // A mechanical stop ends the run but leaves the capture armed, unlike a switch.
    if (next == -kOvertravel || next == s.travel + kOvertravel) m.motion = Motion::kIdle;
  }
}

void Poll(Sim& s) {
  for (int a = 1; a <= s.moduleCount; ++a) Step(s, s.modules[a]);
}

Uchar StatusOf(const Module& m) {
  Uchar status = kPowerOk;
  if (m.motion == Motion::kIdle) status |= kMoveDone;
  if (m.captureArmed) status |= kHoming;
  if (m.fault != 0) status |= kFaultBits;
  // Stuck-clear bits are applied last and win over stuck-set ones. A healthy idle module reads
  // 0x09, a running one with its capture armed 0x88, an idle faulty one 0x69.
  return static_cast<Uchar>((status | m.stuckSet) & ~m.stuckClear);
}

}  // namespace

// ---- The library's procedures ----

LDCN_EXPORT int LdcnInit(char* port, unsigned baud) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "LdcnInit %s %u", port ? port : "", baud);
  return s.moduleCount;
}

#ifndef QN_LDCN_WITHOUT_MODTYPE
// Left out of the build when the macro is defined, so that looking up this name in the library
// fails. An address without a module answers 0xFF.
LDCN_EXPORT Uchar LdcnGetModType(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "LdcnGetModType %d", address);
  Module* m = Find(s, address);
  return m ? static_cast<Uchar>(m->type) : 0xFF;
}
#endif

LDCN_EXPORT void LdcnShutdown() {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "LdcnShutdown");
}

LDCN_EXPORT int ServoSetGain(Uchar address, short kp, short kd, short ki, short il, Uchar ol, Uchar cl, short el,
                             Uchar sr, Uchar db) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoSetGain %d %d %d %d %d %d %d %d %d %d", address, kp, kd, ki, il, ol, cl, el, sr, db);
  return Find(s, address) ? 1 : 0;
}

// Any mode halts the module where it stands and disarms its capture; only mode 9 also takes the
// first of the two steps that clear a fault of 1.
LDCN_EXPORT int ServoStopMotor(Uchar address, Uchar mode) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoStopMotor %d %d", address, mode);
  Module* m = Find(s, address);
  if (!m) return 0;
  m->motion = Motion::kIdle;
  m->captureArmed = false;
  if (mode == 9 && m->fault == 1) m->fault = -1;  // cleared by ServoClearBits next
  return 1;
}

// Without a preceding stop in mode 9, a fault of 1 stays although the call reports success; a
// permanent fault makes it fail.
LDCN_EXPORT int ServoClearBits(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoClearBits %d", address);
  Module* m = Find(s, address);
  if (!m || m->fault == 2) return 0;
  if (m->fault == -1) m->fault = 0;
  return 1;
}

// Moves every module on, not just the addressed one, and does so even for an unknown address. A
// loop that polls two modules in turn therefore completes a position move in one round.
LDCN_EXPORT int LdcnReadStatus(Uchar address, Uchar) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Poll(s);
  return Find(s, address) ? 1 : 0;
}

LDCN_EXPORT Uchar LdcnGetStat(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Module* m = Find(s, address);
  return m ? StatusOf(*m) : 0;
}

// Motion begins here, with the next poll; ServoStartMotion only logs and checks the address. An
// unknown mode returns 0 and leaves the current motion alone.
LDCN_EXPORT int ServoLoadTraj(Uchar address, Uchar mode, int32_t position, int32_t velocity, int32_t acceleration,
                              Uchar pwm) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoLoadTraj %d %d %d %d %d %d", address, mode, position, velocity, acceleration, pwm);
  Module* m = Find(s, address);
  if (!m) return 0;
  if (mode == 151) {
    m->motion = Motion::kMoveTo;
    // The caller's position is in counter terms, so the offset brings it back to the axis: after a
    // counter reset at 5000, a move to 4000 goes to 9000. The clamp keeps the target between the
    // mechanical stops.
    m->target = std::clamp(position + m->offset, -kOvertravel, s.travel + kOvertravel);
    m->pollsLeft = 2;
  } else if (mode == 182 || mode == 246) {
    // The comparison acts as an exclusive or: mode 246 runs up on a normal module and down on a
    // reversed one, and mode 182 the opposite.
    const bool up = (mode == 246) != m->reversedRuns;
    m->motion = Motion::kRun;
    m->runStep = up ? s.countsPerPoll : -s.countsPerPoll;
  } else {
    return 0;
  }
  return 1;
}

LDCN_EXPORT int ServoStartMotion(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoStartMotion %d", address);
  return Find(s, address) ? 1 : 0;
}

LDCN_EXPORT int ServoSetHoming(Uchar address, Uchar mode) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoSetHoming %d %d", address, mode);
  Module* m = Find(s, address);
  if (!m) return 0;
  m->captureArmed = true;
  return 1;
}

LDCN_EXPORT Uchar ServoGetAux(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Module* m = Find(s, address);
  return m && m->fault == 0 ? 0x04 : 0;
}

LDCN_EXPORT Uchar ServoGetStopCtrl(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  return Find(s, address) ? 0x01 : 0;
}

LDCN_EXPORT int LdcnNoOp(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Poll(s);
  return Find(s, address) ? 1 : 0;
}

// Makes the counter read 0 here without moving the module on its axis, so the switches keep their
// places.
LDCN_EXPORT int ServoResetPos(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "ServoResetPos %d", address);
  Module* m = Find(s, address);
  if (!m) return 0;
  m->offset = m->position;
  return 1;
}

LDCN_EXPORT int32_t ServoGetPos(Uchar address) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Module* m = Find(s, address);
  return m ? m->position - m->offset : 0;
}

LDCN_EXPORT int LdcnDefineStatus(Uchar address, Uchar items) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  Log(s, "LdcnDefineStatus %d %d", address, items);
  return Find(s, address) ? 1 : 0;
}

// ---- Test controls ----

LDCN_EXPORT void LdcnSim_Reset() {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  ResetLocked(s);
}

// Modules beyond the count keep their state but are neither found nor polled until the count
// covers them again.
LDCN_EXPORT void LdcnSim_SetModuleCount(int32_t count) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().moduleCount = std::clamp(count, 0, kMaxModules);
}

LDCN_EXPORT void LdcnSim_SetModuleType(int32_t address, int32_t type) {
  std::lock_guard<std::mutex> hold(S().lock);
  if (address >= 1 && address <= kMaxModules) S().modules[address].type = type;
}

// Puts every module back in mid-travel but keeps offsets and any motion under way, so counters may
// no longer read what they did.
LDCN_EXPORT void LdcnSim_SetTravel(int32_t counts) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  s.travel = std::max(counts, 1);
  for (int a = 1; a <= kMaxModules; ++a) s.modules[a].position = s.travel / 2;
}

LDCN_EXPORT void LdcnSim_SetReversedRuns(int32_t address, int32_t reversed) {
  std::lock_guard<std::mutex> hold(S().lock);
  if (address >= 1 && address <= kMaxModules) S().modules[address].reversedRuns = reversed != 0;
}

// Applies to runs loaded afterwards; one already under way keeps the step it was given.
LDCN_EXPORT void LdcnSim_SetCountsPerPoll(int32_t counts) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().countsPerPoll = std::max(counts, 1);
}

// The clamp keeps the internal value -1 out of reach of tests; 0 repairs even a permanent fault.
LDCN_EXPORT void LdcnSim_SetFault(int32_t address, int32_t fault) {
  std::lock_guard<std::mutex> hold(S().lock);
  if (address >= 1 && address <= kMaxModules) S().modules[address].fault = std::clamp(fault, 0, 2);
}

LDCN_EXPORT void LdcnSim_SetStuckStatus(int32_t address, int32_t setBits, int32_t clearBits) {
  std::lock_guard<std::mutex> hold(S().lock);
  if (address < 1 || address > kMaxModules) return;
  S().modules[address].stuckSet = static_cast<Uchar>(setBits);
  S().modules[address].stuckClear = static_cast<Uchar>(clearBits);
}

LDCN_EXPORT void LdcnSim_Advance(int32_t polls) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  for (int32_t i = 0; i < std::min(polls, 1000000); ++i) Poll(s);
}

LDCN_EXPORT int32_t LdcnSim_Position(int32_t address) {
  std::lock_guard<std::mutex> hold(S().lock);
  return address >= 1 && address <= kMaxModules ? S().modules[address].position : 0;
}

LDCN_EXPORT int32_t LdcnSim_CallCount() {
  std::lock_guard<std::mutex> hold(S().lock);
  return static_cast<int32_t>(S().calls.size());
}

// The text belongs to the log, so copy it before another logged call or a reset, either of which
// can invalidate the pointer. An index out of range gives an empty string.
LDCN_EXPORT const char* LdcnSim_Call(int32_t index) {
  std::lock_guard<std::mutex> hold(S().lock);
  const auto& c = S().calls;
  return index >= 0 && static_cast<size_t>(index) < c.size() ? c[static_cast<size_t>(index)].c_str() : "";
}
