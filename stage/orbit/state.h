// State of the orbit plug-in, one per process.
//
// Threads: the host calls from its GUI thread and its motion workers. Each
// controller transaction (drain, write, wait, read) runs under `lock` with
// `inTransaction` set and holds the lock for that transaction only, so a
// stop from the GUI thread lands between the STATUS polls of a go-to on a
// worker. Per-axis speeds and counts are atomics because a jog on one
// thread may meet a go-to's reads on another. Initialize and Shutdown run
// alone.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/serial.h"
#include "stage/fair_lock.h"
#include "stage/stage_interface.h"

namespace orbitstage {

struct OrbitStageState {
  std::atomic<bool> initialized{false};
  plat::SerialPort port;
  std::string portName = "COM1";
  int axisCount = 0;
  const StageAxisRecord* axes = nullptr;  // the host's records, read at each use

  qnstage::FairLock lock;
  std::atomic<bool> inTransaction{false};
  std::array<std::atomic<int32_t>, kStageMaxAxes> jogSpeed{};
  std::array<std::atomic<int32_t>, kStageMaxAxes> lastCounts{};
};

OrbitStageState& State();

inline constexpr const char* kErrorCaption = "Error!";
inline constexpr const char* kPortCaption = "Serial Communication Error";
inline constexpr int kFailure = 1;

// Waits after each command, in milliseconds.
inline constexpr int kResetWait = 2000;
inline constexpr int kMoveWait = 500;
inline constexpr int kCommandWait = 50;

// Opens the port "COMn" (n outside 1..8 gives COM1) at 9600 baud, no
// parity, 8 data bits, 2 stop bits, with a DTR pulse to the controller.
// Shows the failing step's message and returns false on failure.
bool OpenPort(plat::Window* owner, int portNumber);
void ClosePort();

// One transaction under the lock; false (after the port message and the
// general one) when the write or a read failed. The reply is what arrived
// after the wait, at most 255 bytes, as text.
bool Transact(plat::Window* owner, const std::string& command, int waitMs, std::string* reply);

}  // namespace orbitstage
