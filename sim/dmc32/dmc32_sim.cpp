// Simulator of the gantry controller's vendor library: it logs every
// command and the downloaded program, and plays encoder positions, busy
// polls and motor state as the DmcSim_* controls set them. Positions move
// to their targets at once when a begin command arrives.
#include "dmc32_sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "stage/dmc32.h"

#define DMC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// State shared by the vendor procedures and the test controls, with the maps keyed by axis letter.
// `pending` holds targets given but not yet begun, and `busy` the number of polls that will still
// report motion. Statement and Begin expect `lock` to be held.
struct Sim {
  std::mutex lock;
  std::vector<std::string> commands;
  std::string program;
  bool open = false;
  int32_t openStatus = 0;
  int32_t downloadStatus = 0;
  int32_t busyPolls = 0;
  std::map<char, int32_t> position, dual, pending, busy, motorOff;
  std::map<std::string, int32_t> statusByPrefix;
  std::vector<std::string> emptyPrefixes;
};

Sim& S() {
  static Sim sim;
  return sim;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned. An empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Text made up only of blanks and line ends becomes empty, which Statement answers with nothing.
std::string Trim(const std::string& text) {
  const size_t a = text.find_first_not_of(" \r\n");
  if (a == std::string::npos) return {};
  const size_t b = text.find_last_not_of(" \r\n");
  return text.substr(a, b - a + 1);
}

// Puts the axis on its target at once and uses the target up. Without a target the position stays,
// but the busy count is loaded all the same.
void Begin(Sim& s, char axis) {
  auto it = s.pending.find(axis);
  if (it != s.pending.end()) {
    s.position[axis] = it->second;
    s.pending.erase(it);
  }
  s.busy[axis] = s.busyPolls;
}

// One statement of a command line; returns its reply.
std::string Statement(Sim& s, const std::string& st) {
  // Stays empty for statements that set or start something and for unknown ones, so they add
  // nothing to the answer.
  char reply[64] = "";
  // An axis never set reads as 0, because the map lookup creates it.
  if (st.size() >= 3 && (StartsWith(st, "TP") || StartsWith(st, "TD"))) {
    const char axis = st[2];
    std::snprintf(reply, sizeof reply, " %d\r\n", StartsWith(st, "TP") ? s.position[axis] : s.dual[axis]);
  } else if (StartsWith(st, "MG _BG") && st.size() >= 7) {
    // A reference, so each poll uses up one count: with busy polls set to 2, the replies after a
    // begin are 1, 1 and then 0.
    int32_t& b = s.busy[st[6]];
    std::snprintf(reply, sizeof reply, " %d.0000\r\n", b > 0 ? 1 : 0);
    if (b > 0) --b;
  } else if (StartsWith(st, "MG _MO") && st.size() >= 7) {
    std::snprintf(reply, sizeof reply, " %d.0000\r\n", s.motorOff[st[6]]);
  } else if (st.size() >= 4 && st[3] == '=' && (StartsWith(st, "DP") || StartsWith(st, "PA") || StartsWith(st, "PR"))) {
    const char axis = st[2];
    // In "PAX=500" the axis is the third character and the number starts after the equals sign.
    const int32_t value = std::atoi(st.c_str() + 4);
    if (StartsWith(st, "DP")) s.position[axis] = value;
    if (StartsWith(st, "PA")) s.pending[axis] = value;
    // The target is fixed now, not at the begin: from position 100, a relative 50 gives 150 even
    // if DP redefines the position in between.
    if (StartsWith(st, "PR")) s.pending[axis] = s.position[axis] + value;
  } else if (st.size() >= 4 && st[3] == '=' && StartsWith(st, "DE")) {
    s.dual[st[2]] = std::atoi(st.c_str() + 4);
  } else if (st == "BG") {
    // The letters are copied first because Begin erases from `pending`, which would break a loop
    // running over it.
    std::vector<char> axes;
    for (auto& [axis, target] : s.pending) axes.push_back(axis);
    for (char axis : axes) Begin(s, axis);
  } else if (StartsWith(st, "BG") && st.size() >= 3) {
    Begin(s, st[2]);
  }
  return reply;
}

}  // namespace

DMC_EXPORT int32_t DMCOpen(int32_t, void*, DmcHandle* handle) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  // On a scripted failure neither the open flag nor the caller's handle is touched.
  if (s.openStatus != 0) return s.openStatus;
  s.open = true;
  // The handle is the address of the shared state; the other procedures ignore what they are
  // given.
  if (handle) *handle = &s;
  return 0;
}

DMC_EXPORT int32_t DMCCommand(DmcHandle, const char* command, char* reply, uint32_t capacity) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string text = command ? command : "";
  // The whole text is recorded as one entry before it is split at semicolons, whatever status it
  // will get.
  s.commands.push_back(text);
  std::string answer;
  int32_t status = 0;
  // The map is sorted, so when several prefixes match, the longest comes last and decides: "TPX"
  // overrules "TP". The status does not keep the statements from running.
  for (auto& [prefix, code] : s.statusByPrefix) {
    if (StartsWith(text, prefix)) status = code;
  }
  bool empty = false;
  for (const std::string& prefix : s.emptyPrefixes) empty = empty || StartsWith(text, prefix);
  size_t start = 0;
  // A closing semicolon leaves one last empty statement, which does nothing. After the final
  // piece, start is one past the size and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    answer += Statement(s, Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  // Cleared only after the statements have run, so positions and busy counts change as usual.
  if (empty) answer.clear();
  if (reply && capacity > 0) {
    // Leaves room for the terminator; a longer answer is cut without changing the status. With
    // capacity 4, " 1200" arrives as " 12".
    const size_t n = std::min<size_t>(answer.size(), capacity - 1);
    std::memcpy(reply, answer.data(), n);
    reply[n] = '\0';
  }
  return status;
}

DMC_EXPORT int32_t DMCDownloadFromBuffer(DmcHandle, const char* program, const char*) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  // The program is kept even when a failing status is returned.
  s.program = program ? program : "";
  return s.downloadStatus;
}

DMC_EXPORT int32_t DMCClose(DmcHandle) {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  // Only the flag changes; positions, targets and the command record stay.
  s.open = false;
  return 0;
}

// Leaves the open flag as it is. Pointers from DmcSim_Command and DmcSim_Program must not be used
// afterwards.
DMC_EXPORT void DmcSim_Reset() {
  Sim& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  s.commands.clear();
  s.program.clear();
  s.openStatus = s.downloadStatus = s.busyPolls = 0;
  s.position.clear();
  s.dual.clear();
  s.pending.clear();
  s.busy.clear();
  s.motorOff.clear();
  s.statusByPrefix.clear();
  s.emptyPrefixes.clear();
}

DMC_EXPORT int32_t DmcSim_CommandCount() {
  std::lock_guard<std::mutex> hold(S().lock);
  return static_cast<int32_t>(S().commands.size());
}

// The pointer holds only until the next command or reset, since a growing vector may move its
// strings.
DMC_EXPORT const char* DmcSim_Command(int32_t index) {
  std::lock_guard<std::mutex> hold(S().lock);
  const auto& c = S().commands;
  return index >= 0 && static_cast<size_t>(index) < c.size() ? c[static_cast<size_t>(index)].c_str() : "";
}

// Valid until the next download or reset.
DMC_EXPORT const char* DmcSim_Program() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().program.c_str();
}

DMC_EXPORT int32_t DmcSim_IsOpen() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().open ? 1 : 0;
}

DMC_EXPORT void DmcSim_SetPosition(char axis, int32_t counts) {
  std::lock_guard<std::mutex> hold(S().lock);
  // A waiting target stays, so a later begin still moves the axis there.
  S().position[axis] = counts;
}

DMC_EXPORT void DmcSim_SetDualPosition(char axis, int32_t counts) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().dual[axis] = counts;
}

DMC_EXPORT void DmcSim_SetBusyPolls(int32_t polls) {
  std::lock_guard<std::mutex> hold(S().lock);
  // Used from the next begin on; a count already running is not changed.
  S().busyPolls = polls;
}

DMC_EXPORT void DmcSim_SetMotorOff(char axis, int32_t off) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().motorOff[axis] = off;
}

DMC_EXPORT void DmcSim_SetStatus(const char* prefix, int32_t status) {
  std::lock_guard<std::mutex> hold(S().lock);
  // Setting a prefix again replaces its status, and a status of 0 stays as an entry that can
  // overrule a shorter prefix.
  S().statusByPrefix[prefix ? prefix : ""] = status;
}

DMC_EXPORT void DmcSim_SetEmptyReply(const char* prefix) {
  std::lock_guard<std::mutex> hold(S().lock);
  // Prefixes add up; only the reset removes them.
  S().emptyPrefixes.emplace_back(prefix ? prefix : "");
}

DMC_EXPORT void DmcSim_SetOpenStatus(int32_t status) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().openStatus = status;
}

DMC_EXPORT void DmcSim_SetDownloadStatus(int32_t status) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().downloadStatus = status;
}
