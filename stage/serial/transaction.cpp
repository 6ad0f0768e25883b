// The one path to the controller: every command goes through Transact.
#include <cstring>
#include <vector>

#include "seams.h"
#include "stage/common/plugin_support.h"
#include "state.h"

namespace serialstage {
namespace {

std::atomic<SerialStageTransactionProc> g_seam{nullptr};

// Clears the transaction flag before the lock is released, whatever path
// leaves the transaction.
struct TransactionScope {
  explicit TransactionScope(SerialStageState& s) : state(s), hold(s.lock) { state.inTransaction = true; }
  ~TransactionScope() { state.inTransaction = false; }
  SerialStageState& state;
  std::lock_guard<qnstage::FairLock> hold;
};

}  // namespace

SerialStageState& State() {
  static SerialStageState state;
  return state;
}

int Transact(const std::string& command, std::string* reply, int room) {
  SerialStageState& s = State();
  // One byte beyond the room keeps the reply terminated even when the
  // controller fills it.
  std::vector<char> buffer(static_cast<size_t>(room) + 1, '\0');
  int status = 0;
  {
    TransactionScope scope(s);
    SerialStageTransactionProc seam = g_seam.load();
    status = seam ? seam(s.port, command.c_str(), buffer.data(), room, 100)
                  : NXR_SendStringToCommPort(s.port, command.c_str(), buffer.data(), room, 100);
  }
  buffer[static_cast<size_t>(room)] = '\0';
  if (reply) *reply = status == 0 ? std::string(buffer.data()) : std::string();
  return status;
}

int SendForAxis(plat::Window* owner, const std::string& tmpl, int axis, double value, const char* failureText) {
  SerialStageState& s = State();
  const std::string name = axis >= 0 && axis < static_cast<int>(s.config.axisNames.size())
                               ? s.config.axisNames[static_cast<size_t>(axis)]
                               : std::string();
  const int status = Transact(ExpandForAxis(tmpl, s.marks, name, value), nullptr);
  if (status != 0) qnstage::ShowBox(owner, failureText, kCaption);
  return status;
}

bool IsValidAxis(int axis) { return axis >= 0 && axis < State().axisCount; }

bool IsDcMotorAxis(int axis) { return IsValidAxis(axis) && State().axes[static_cast<size_t>(axis)].dcMotor == 1; }

}  // namespace serialstage

void SerialStageCtlSeam_SetTransaction(SerialStageTransactionProc transaction) {
  serialstage::g_seam.store(transaction);
}
