// What the drives' set-up and services (amp_drive.cpp) and their moves
// (amp_moves.cpp) share: sending one command through either transport, the
// facts both look at before they send, the system's emergency-stop flag,
// and the bound on the waits for a drive.
//
// Threads: the GUI thread, the move workers, the run thread's watchdog.
// The drive tables' fields this layer owns (`stoppedByCommand`,
// `driveOffsetActive`, `driveOffset`, `countsPerMetre`, the run current)
// are read and written through AmpLoad/AmpStore, whole-word atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "motion/amp_transport.h"
#include "platform/window.h"

namespace app {

// The counts per motor revolution the drives are set to, which
// `countsPerMetre` assumes.
inline constexpr int kAmpCountsPerRev = 51200;

template <typename T>
T AmpLoad(T& field) {
  return std::atomic_ref<T>(field).load();
}
template <typename T>
void AmpStore(T& field, T value) {
  std::atomic_ref<T>(field).store(value);
}

// printf-style text of one command (without its carriage return).
std::string AmpText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Network: `text` and its carriage return to the drive of `axis`; 1 when
// the transaction succeeded. `reply` (kAmpReplySize) may be null.
int AmpSend(plat::Window* owner, int axis, const std::string& text, char* reply = nullptr);
// Serial: the same behind the axis' address (axis + 1); axis -1 sends the
// text without address, to every drive on the line.
int AmpSerialSend(plat::Window* owner, int axis, const std::string& text, char* reply = nullptr);

// The network transport is initialised and its session active.
bool AmpNetworkReady();
bool AmpConnected(int axis);
// Axes whose position the encoder board gives; their drives' counters are
// never read.
bool AmpBoardReadsAxis(int axis);

// The system's `driveEmergencyStopActive`. Every change drives the
// "Emergency Stop Enabled" output condition, once per change.
int AmpEmergencyStopState();
void AmpSetEmergencyStopState(int active);
// A late input-status reply found where a status reply was awaited: 12
// characters from "IS=" raise the flag when it is down.
void AmpNoteLateInputReply(const char* reply);

// A wait for a drive that passes the stage wait limit
// (`MotionControl_StageWaitLimitMs`): the axis is stopped and a posted box
// names it.
void AmpReportWaitExpired(plat::Window* owner, int axis);

}  // namespace app
