// The orbit controller's port: opening with the controller's fixed line
// settings, and the command-reply transaction.
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "stage/common/plugin_support.h"
#include "state.h"

namespace orbitstage {
namespace {

constexpr const char* kLineSettings = "9600,n,8,2";
constexpr size_t kReplyRoom = 255;
// Halts every axis; the stop sent should the program crash.
constexpr std::string_view kHalt = "HALT \r";
// Stale input is drained before each command; a controller that never
// stops talking is cut off after this much.
constexpr size_t kMostStaleBytes = 40000;

struct TransactionScope {
  explicit TransactionScope(OrbitStageState& s) : state(s), hold(s.lock) { state.inTransaction = true; }
  ~TransactionScope() { state.inTransaction = false; }
  OrbitStageState& state;
  std::lock_guard<qnstage::FairLock> hold;
};

bool OpenOnce(plat::Window* owner, plat::SerialPort& port, const std::string& name) {
  if (!port.Open(name, kLineSettings)) {
    qnstage::ShowBox(owner, "Error initializing " + name, kPortCaption);
    return false;
  }
  // Reads return at once with what has arrived. DTR on a pseudo-terminal
  // is best effort: it has no modem lines.
  port.SetTimeouts(0, 0);
  return true;
}

}  // namespace

OrbitStageState& State() {
  static OrbitStageState state;
  return state;
}

bool OpenPort(plat::Window* owner, int portNumber) {
  OrbitStageState& s = State();
  s.portName = "COM" + std::to_string(portNumber >= 1 && portNumber <= 8 ? portNumber : 1);
  {
    plat::SerialPort first;
    if (!OpenOnce(owner, first, s.portName)) return false;
    first.SetDtr(true);
    first.SetDtr(false);
  }
  if (!OpenOnce(owner, s.port, s.portName)) return false;
  s.port.SetDtr(true);
  // Should the program crash, HALT stops every axis (as Stop All does first).
  s.port.SetStopOnCrash(kHalt);
  return true;
}

void ClosePort() {
  OrbitStageState& s = State();
  if (s.port.isOpen()) s.port.SetDtr(false);
  s.port.Close();
}

bool Transact(plat::Window* owner, const std::string& command, int waitMs, std::string* reply) {
  OrbitStageState& s = State();
  std::string portMessage;
  {
    TransactionScope scope(s);
    std::vector<char> buffer(kReplyRoom + 1, '\0');
    bool readOk = true;
    for (size_t drained = 0; drained < kMostStaleBytes;) {
      auto stale = s.port.Read(buffer.data(), kReplyRoom);
      if (!stale) {
        readOk = false;
        break;
      }
      if (stale.value() == 0) break;
      drained += stale.value();
    }
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (!readOk) {
      portMessage = "Error reading from " + s.portName;
    } else {
      auto written = s.port.Write(command);
      if (!written || written.value() != command.size()) {
        portMessage = "Error writing to " + s.portName;
      } else {
        plat::Sleep(static_cast<uint32_t>(waitMs));
        auto got = s.port.Read(buffer.data(), kReplyRoom);
        if (!got) portMessage = "Error reading from " + s.portName;
      }
    }
    if (reply) *reply = std::string(buffer.data());
  }
  // Boxes wait for the user: never while holding the lock.
  if (portMessage.empty()) return true;
  if (reply) reply->clear();
  qnstage::ShowBox(owner, portMessage, kPortCaption);
  qnstage::ShowBox(owner, "An error occurred sending data to the COM port.", kErrorCaption);
  return false;
}

}  // namespace orbitstage
