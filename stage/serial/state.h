// State of the template-driven plug-in, one per process.
//
// Threads: the host calls from its GUI thread and its motion workers. Each
// controller transaction runs under `lock` with `inTransaction` set, so a
// stop from one thread lands between two transactions of a go-to running on
// another. `stopRequested` is set by stop-all and read by a running go-to.
// Initialize and Shutdown run alone (the host calls them at start-up and
// shut-down), so the configuration and axis copy change only then.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "config.h"
#include "nxr/serial.h"
#include "stage/fair_lock.h"
#include "stage/stage_interface.h"
#include "templates.h"

namespace serialstage {

struct SerialStageState {
  std::atomic<bool> initialized{false};
  CommPortHandle port = nullptr;
  int comPort = 0;
  int axisCount = 0;
  std::vector<StageAxisRecord> axes;  // the host's records, copied at Initialize
  SerialStageConfig config;
  TemplateMarks marks;

  qnstage::FairLock lock;
  std::atomic<bool> inTransaction{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<double> lastVelocityValue{0};
  std::atomic<int> failedEncoderReads{0};
  std::atomic<bool> retryAllowed{true};
};

SerialStageState& State();

inline constexpr const char* kCaption = "Quarnel(r) SerialStageCtl Library";
inline constexpr const char* kConfigFileName = "SerialStageCtl.cfg";

// Statuses of our own beyond the serial helpers' codes.
inline constexpr int kStatusNoNumber = 7;
inline constexpr int kStatusNotArrived = 8;
inline constexpr int kStatusWaitLimit = 9;
inline constexpr int kStatusBadAxis = 1;

// Reply room of a transaction: ordinary commands and the start-up lines.
inline constexpr int kReplyRoom = 1024;
inline constexpr int kStartupReplyRoom = 255;

// One transaction under the lock: discard pending input, write, wait
// 100 ms, read. The reply is text up to its first zero byte. Returns the
// serial status (0 on success).
int Transact(const std::string& command, std::string* reply, int room = kReplyRoom);

// Expands a template for an axis and sends it; on failure shows the
// message and returns the status.
int SendForAxis(plat::Window* owner, const std::string& tmpl, int axis, double value, const char* failureText);

bool IsDcMotorAxis(int axis);
bool IsValidAxis(int axis);

}  // namespace serialstage
