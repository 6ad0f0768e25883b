// The servo drives' moves: the all-axis go-to with its convergence loop,
// the relative move, the displacement, the jog and its end, the stop of one
// axis, Stop All and the waits until the drives report stopped. Each in its
// network and its serial form.
//
// Threads: the go-to and the displacement run on the move workers; jogs,
// stops and Stop All come from the GUI thread, the joysticks and the move
// threads. The waits poll one transaction at a time, so a Stop All or the
// keep-alive interleave with them; they end through the watchdog, the abort
// flags, the drives' stopped reports, or the wait limit.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "common/msgbox.h"
#include "common/session.h"
#include "motion/amp_commands.h"
#include "motion/amp_drives.h"
#include "motion/amp_replies.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr uint32_t kSettleMs = 250;
constexpr uint32_t kMovingPauseMs = 50;
constexpr uint32_t kStatusPauseMs = 10;

bool InRange(int axis) { return axis >= 0 && axis < kAmpDriveCount; }
AmpDriveState& Net(int axis) { return MotionControl_AmpNetworkDrive(axis); }
AmpDriveState& Ser(int axis) { return MotionControl_AmpSerialDrive(axis); }

bool Watchdog() { return MotionControl_WatchdogTripped() == 1; }
bool MotionAborted() { return MotionControl_IsMotionAborted() == 1; }
bool DisplacementAborted() { return MotionControl_IsDisplacementAborted() == 1; }
bool LineOpen() { return MotionControl_AmpIsSerialLineOpen() == 1; }

// The relative move's count: direction sign x motor polarity x distance x
// counts per unit, truncated toward zero; nothing when it does not fit in
// the drives' 32 bits.
std::optional<int> MoveCount(int axis, float distance, float countsPerUnit) {
  const double count = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) *
                       static_cast<double>(MotionControl_AxisRecord(axis).motorPolarity) *
                       static_cast<double>(distance) * static_cast<double>(countsPerUnit);
  if (!(std::fabs(count) < 2147483647.0)) return std::nullopt;
  return static_cast<int>(std::trunc(count));
}

// The jog's direction as the drive takes it: 1 or -1.
int JogDirection(int axis, int direction) {
  const float sign = MotionControl_GetAxisDirectionSign(axis);
  return static_cast<int>((direction == 1 ? sign : -sign) * MotionControl_AxisRecord(axis).motorPolarity);
}

// A deadline from now, of the wait limit.
class WaitClock {
 public:
  WaitClock() : start_(plat::GetTickCount64()), limit_(MotionControl_StageWaitLimitMs()) {}
  bool Expired() const { return plat::GetTickCount64() - start_ >= limit_; }

 private:
  uint64_t start_;
  uint64_t limit_;
};

// One status query of a network drive: stopped, moving, or no status (a
// failed transaction, an inactive session, another reply).
AmpMotion QueryMotion(plat::Window* owner, int axis) {
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "SC", reply)) return AmpMotion::kNoStatus;
  const AmpMotion motion = AmpReply_Motion(reply, 0);
  if (motion == AmpMotion::kNoStatus) AmpNoteLateInputReply(reply);
  return motion;
}

AmpMotion SerialQueryMotion(plat::Window* owner, int axis) {
  char reply[kAmpReplySize] = {};
  if (!AmpSerialSend(owner, axis, "SC", reply)) return AmpMotion::kNoStatus;
  return AmpReply_Motion(reply, axis + 1);
}

// The per-axis working values of one go-to.
struct GoToAxes {
  float distance[kAmpDriveCount] = {};
  float finalPosition[kAmpDriveCount] = {};
  int arrived[kAmpDriveCount] = {};
};

// The form-specific steps the go-to's loop calls.
struct GoToForm {
  AmpDriveState& (*drive)(int axis);
  void (*setVelocity)(plat::Window*, int);
  void (*zero)(plat::Window*, int);
  void (*moveRelative)(plat::Window*, int, float, float);
  void (*waitAll)(plat::Window*);
  void (*readPosition)(plat::Window*, int);
};

void RunGoTo(plat::Window* owner, const GoToForm& form, const int32_t* moveFlags, const float* targets,
             const int32_t* correctionFlags, GoToAxes& g) {
  const int count = MotionControl_ConfiguredAxisCount();
  const MotionControlSettings& settings = MotionControl_Settings();
  for (int i = 0; i < count; ++i) {
    if (AmpBoardReadsAxis(i)) MotionControl_ReadCorrectedAxisPosition(i, 0);
    const float position = MotionControl_GetAxisPosition(i);
    if (moveFlags[i] == 1) {
      if (settings.incrementalTargets == 1) {
        g.distance[i] = targets[i];
        g.finalPosition[i] = targets[i] + position;
      } else {
        g.finalPosition[i] = targets[i];
        g.distance[i] = targets[i] - position;
      }
    } else {
      g.distance[i] = 0.0f;
      g.finalPosition[i] = position;
    }
  }
  // "Optimize for speed" in a running program leaves arrived axes alone.
  const bool skipArrived = MotionControl_OptimizeForSpeed() == 1 && Session_RunState() == kRunRunning;
  const int iterations = settings.convergenceIterations;
  for (int n = 0;;) {
    if (MotionAborted()) break;
    bool sent[kAmpDriveCount] = {};
    float boardCount[kAmpDriveCount] = {};
    for (int i = 0; i < count; ++i) {
      if (moveFlags[i] != 1 || AmpLoad(form.drive(i).stoppedByCommand) != 0) continue;
      if (MotionControl_AxisRecord(i).motorized != 1 || (skipArrived && g.arrived[i] != 0)) continue;
      // The drive's counter measures the whole go-to of every axis, so one
      // whose board turns out to read nothing still shows where it went.
      if (n == 0) {
        form.setVelocity(owner, i);
        form.zero(owner, i);
      }
      const float countsPerUnit = AmpLoad(form.drive(i).countsPerMetre) / MotionControl_UnitFactor(i);
      const std::optional<int> moveCount = MoveCount(i, g.distance[i], countsPerUnit);
      sent[i] = moveCount && *moveCount != 0;
      boardCount[i] = MotionControl_GetEncoderBoardCount(i);
      form.moveRelative(owner, i, g.distance[i], countsPerUnit);
    }
    plat::Sleep(kSettleMs);
    form.waitAll(owner);
    // A board whose count stood still while the drive ran the axis to its
    // stop reads nothing: said once, and from then on the drive's counter
    // is the read-out and no move is sent again on the board's word.
    for (int i = 0; i < count; ++i) {
      if (!sent[i] || !AmpBoardReadsAxis(i) || AmpLoad(form.drive(i).stoppedByCommand) != 0) continue;
      // A move the abort flags kept from the drive says nothing of the board.
      if (Watchdog() || MotionAborted() || DisplacementAborted()) break;
      MotionControl_ReadCorrectedAxisPosition(i, 0);
      if (MotionControl_GetEncoderBoardCount(i) == boardCount[i]) MotionControl_ReportBoardReadsNothing(owner, i);
    }
    bool allArrived = true;
    for (int i = 0; i < count; ++i) {
      const bool checked = MotionControl_AxisRecord(i).motorized == 1 && moveFlags[i] == 1 &&
                           AmpLoad(form.drive(i).stoppedByCommand) == 0 && correctionFlags[i] == 1 &&
                           AmpBoardReadsAxis(i) && !(skipArrived && g.arrived[i] != 0);
      if (!checked) {
        g.distance[i] = 0.0f;
        continue;
      }
      MotionControl_ReadCorrectedAxisPosition(i, 0);
      g.distance[i] = g.finalPosition[i] - MotionControl_GetAxisPosition(i);
      const float tolerance = MotionControl_ActiveAxisSettings(i).convergenceTolerance * MotionControl_UnitFactor(i);
      if (std::fabs(g.distance[i]) > tolerance) allArrived = false;
      else if (skipArrived) g.arrived[i] = 1;
    }
    ++n;
    const bool done = allArrived || n >= iterations;
    if (Watchdog() || MotionAborted() || done) break;
  }
  for (int i = 0; i < count; ++i) {
    if (moveFlags[i] != 1 || MotionControl_AxisRecord(i).motorized != 1 || AmpBoardReadsAxis(i)) continue;
    form.readPosition(owner, i);
    AmpStore(form.drive(i).driveOffsetActive, 0);
  }
}

}  // namespace

void AmpReportWaitExpired(plat::Window* owner, int axis) {
  if (MotionControl_Config().ethernet == 1) MotionControl_AmpStopAxis(owner, axis);
  else MotionControl_AmpSerialStopAxis(owner, axis);
  const std::string text = AmpText("Axis %d (%c): the drive did not report stopped within %llu ms; the axis was stopped.",
                                   axis, MotionControl_AxisRecord(axis).name,
                                   static_cast<unsigned long long>(MotionControl_StageWaitLimitMs()));
  App_MessageBoxPosted(owner, text.c_str(), "Motion Control Error", 0);
}

// ---- go-to and displacement ----

void MotionControl_AmpAllAxisGoTo(plat::Window* owner, int32_t* moveFlags, const float* targets,
                                  const int32_t* correctionFlags) {
  if (!AmpNetworkReady()) return;
  GoToAxes g;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    if (moveFlags[i] != 1) {
      g.arrived[i] = 1;
    } else if (!AmpConnected(i)) {
      moveFlags[i] = 0;  // dropped: its drive is out of service
      g.arrived[i] = 1;
    } else {
      AmpStore(Net(i).stoppedByCommand, 0);
    }
  }
  static constexpr GoToForm kForm{&Net,
                                   [](plat::Window* o, int a) { MotionControl_AmpSetVelocity(o, a); },
                                   &MotionControl_AmpZeroDrivePosition,
                                   &MotionControl_AmpMoveRelative,
                                   &MotionControl_AmpWaitAllStopped,
                                   &MotionControl_AmpReadPosition};
  RunGoTo(owner, kForm, moveFlags, targets, correctionFlags, g);
}

void MotionControl_AmpSerialAllAxisGoTo(plat::Window* owner, int32_t* moveFlags, const float* targets,
                                        const int32_t* correctionFlags) {
  if (!LineOpen()) return;
  GoToAxes g;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    if (moveFlags[i] == 1) AmpStore(Ser(i).stoppedByCommand, 0);
    else g.arrived[i] = 1;
  }
  static constexpr GoToForm kForm{&Ser,
                                   [](plat::Window* o, int a) { MotionControl_AmpSerialSetVelocity(o, a); },
                                   &MotionControl_AmpSerialZeroDrivePosition,
                                   &MotionControl_AmpSerialMoveRelative,
                                   &MotionControl_AmpSerialWaitAllStopped,
                                   &MotionControl_AmpSerialReadPosition};
  RunGoTo(owner, kForm, moveFlags, targets, correctionFlags, g);
}

void MotionControl_AmpMoveRelative(plat::Window* owner, int axis, float distance, float countsPerUnit) {
  if (!AmpNetworkReady() || !AmpConnected(axis) || DisplacementAborted()) return;
  if (AmpLoad(Net(axis).stoppedByCommand) == 1) return;
  const auto count = MoveCount(axis, distance, countsPerUnit);
  if (count && AmpSend(owner, axis, AmpText("DI%d", *count))) AmpSend(owner, axis, "FL");
}

// The serial drives take the count in the start command itself.
void MotionControl_AmpSerialMoveRelative(plat::Window* owner, int axis, float distance, float countsPerUnit) {
  if (!InRange(axis) || !LineOpen() || DisplacementAborted()) return;
  if (AmpLoad(Ser(axis).stoppedByCommand) == 1) return;
  if (const auto count = MoveCount(axis, distance, countsPerUnit)) AmpSerialSend(owner, axis, AmpText("FL%d", *count));
}

void MotionControl_AmpDisplaceAxis(plat::Window* owner, int axis, float target, float position) {
  if (!AmpNetworkReady() || !AmpConnected(axis)) return;
  AmpStore(Net(axis).stoppedByCommand, 0);
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  if (r.motorized == 1) {
    MotionControl_AmpSetVelocity(owner, axis);
    MotionControl_AmpMoveRelative(owner, axis, target - position, r.threadsPerInch);
  }
  plat::Sleep(kSettleMs);
  MotionControl_AmpWaitAxisStopped(owner, axis);
}

void MotionControl_AmpSerialDisplaceAxis(plat::Window* owner, int axis, float target, float position) {
  if (!InRange(axis) || !LineOpen()) return;
  AmpStore(Ser(axis).stoppedByCommand, 0);
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  if (r.motorized == 1) {
    MotionControl_AmpSerialSetVelocity(owner, axis);
    MotionControl_AmpSerialMoveRelative(owner, axis, target - position, r.threadsPerInch);
  }
  plat::Sleep(kSettleMs);
  MotionControl_AmpSerialWaitAxisStopped(owner, axis);
}

// ---- jogs and stops ----

namespace {

// The board's count at the start of each axis' jog, per transport.
std::atomic<float> gNetJogBoardCount[kAmpDriveCount];
std::atomic<float> gSerJogBoardCount[kAmpDriveCount];

// The end of a jog of an axis the board reads, the drive's counter zeroed
// at its start: a board count that stood still while the drive's counter
// moved is a board that reads nothing (said once), and the drive's
// counter gives the read-out.
void JudgeBoardAfterJog(plat::Window* owner, int axis, AmpDriveState& d, float boardCountAtStart,
                        std::optional<int32_t> (*driveCount)(plat::Window*, int),
                        void (*readPosition)(plat::Window*, int)) {
  if (!AmpBoardReadsAxis(axis) || AmpLoad(d.driveOffsetActive) != 1) return;
  MotionControl_ReadCorrectedAxisPosition(axis, 0);
  if (MotionControl_GetEncoderBoardCount(axis) != boardCountAtStart) return;
  const std::optional<int32_t> count = driveCount(owner, axis);
  if (!count || *count == 0) return;
  MotionControl_ReportBoardReadsNothing(owner, axis);
  readPosition(owner, axis);
}

std::optional<int32_t> NetDriveCount(plat::Window* owner, int axis) {
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "IP", reply)) return std::nullopt;
  return AmpReply_PositionCount(reply, 0);
}

std::optional<int32_t> SerDriveCount(plat::Window* owner, int axis) {
  char reply[kAmpReplySize] = {};
  if (!AmpSerialSend(owner, axis, "IP", reply)) return std::nullopt;
  return AmpReply_PositionCount(reply, axis + 1);
}

}  // namespace

// An axis without board readout follows its drive's counter while it jogs;
// the counter of one the board reads shows at the stop whether the board
// read anything.
void MotionControl_AmpJog(plat::Window* owner, int axis, float speed, int direction) {
  if (!AmpNetworkReady() || !AmpConnected(axis)) return;
  if (AmpBoardReadsAxis(axis)) MotionControl_ReadCorrectedAxisPosition(axis, 0);
  gNetJogBoardCount[axis].store(MotionControl_GetEncoderBoardCount(axis));
  MotionControl_AmpZeroDrivePosition(owner, axis);
  if (AmpSend(owner, axis, AmpText("JS%.4f", speed)) && AmpSend(owner, axis, AmpText("DI%d", JogDirection(axis, direction))))
    AmpSend(owner, axis, "CJ");
}

void MotionControl_AmpSerialJog(plat::Window* owner, int axis, float speed, int direction) {
  if (!InRange(axis) || !LineOpen()) return;
  if (AmpBoardReadsAxis(axis)) MotionControl_ReadCorrectedAxisPosition(axis, 0);
  gSerJogBoardCount[axis].store(MotionControl_GetEncoderBoardCount(axis));
  MotionControl_AmpSerialZeroDrivePosition(owner, axis);
  if (AmpSerialSend(owner, axis, AmpText("JS%.4f", speed)) &&
      AmpSerialSend(owner, axis, AmpText("DI%d", JogDirection(axis, direction))))
    AmpSerialSend(owner, axis, "CJ");
}

// The position read last stays, unless the board was found to read nothing.
void MotionControl_AmpStopJog(plat::Window* owner, int axis) {
  if (!InRange(axis) || !AmpSend(owner, axis, "SJ")) return;
  JudgeBoardAfterJog(owner, axis, Net(axis), gNetJogBoardCount[axis].load(), &NetDriveCount,
                     &MotionControl_AmpReadPosition);
  AmpStore(Net(axis).driveOffsetActive, 0);
}

void MotionControl_AmpSerialStopJog(plat::Window* owner, int axis) {
  if (!InRange(axis) || !AmpSerialSend(owner, axis, "SJ")) return;
  JudgeBoardAfterJog(owner, axis, Ser(axis), gSerJogBoardCount[axis].load(), &SerDriveCount,
                     &MotionControl_AmpSerialReadPosition);
  AmpStore(Ser(axis).driveOffsetActive, 0);
}

void MotionControl_AmpStopAxis(plat::Window* owner, int axis) {
  if (!AmpNetworkReady() || !AmpConnected(axis)) return;
  if (AmpSend(owner, axis, "SK")) AmpStore(Net(axis).stoppedByCommand, 1);
}

void MotionControl_AmpSerialStopAxis(plat::Window* owner, int axis) {
  if (InRange(axis) && AmpSerialSend(owner, axis, "SK")) AmpStore(Ser(axis).stoppedByCommand, 1);
}

// Stop All leaves `stoppedByCommand` alone: the next move may go at once.
void MotionControl_AmpStopAll(plat::Window* owner) {
  if (!AmpNetworkReady()) return;
  const int count = MotionControl_ConfiguredAxisCount();
  for (int i = 0; i < count; ++i)
    if (AmpConnected(i)) AmpSend(owner, i, "SK");
  if (MultiMag_IsLensControlEnabled() == 1 && AmpConnected(MultiMag_LensAxisIndex()))
    AmpSend(owner, MultiMag_LensAxisIndex(), "SK");
  for (int i = 0; i < count; ++i) AmpStore(Net(i).driveOffsetActive, 0);
}

void MotionControl_AmpSerialStopAll(plat::Window* owner) {
  if (!AmpSerialSend(owner, -1, "SK")) return;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) AmpStore(Ser(i).driveOffsetActive, 0);
}

// ---- waits ----

void MotionControl_AmpWaitAxisStopped(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  const WaitClock clock;
  for (;;) {
    if (MotionControl_AmpIsNetworkInitialized() != 1 || !AmpConnected(axis)) return;
    const AmpMotion motion = QueryMotion(owner, axis);
    if (motion != AmpMotion::kNoStatus) plat::Sleep(kStatusPauseMs);
    if (Watchdog() || DisplacementAborted() || motion == AmpMotion::kStopped) return;
    if (clock.Expired()) {
      AmpReportWaitExpired(owner, axis);
      return;
    }
  }
}

void MotionControl_AmpSerialWaitAxisStopped(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  const WaitClock clock;
  for (;;) {
    const AmpMotion motion = SerialQueryMotion(owner, axis);
    if (Watchdog() || DisplacementAborted() || motion == AmpMotion::kStopped) return;
    if (clock.Expired()) {
      AmpReportWaitExpired(owner, axis);
      return;
    }
  }
}

// Passes from axis 0 while every drive reports stopped; a drive that does
// not starts the pass over.
void MotionControl_AmpWaitAllStopped(plat::Window* owner) {
  if (MotionControl_AmpIsNetworkInitialized() != 1) return;
  const WaitClock clock;
  const int count = MotionControl_ConfiguredAxisCount();
  for (int axis = 0; axis < count;) {
    if (!AmpConnected(axis)) {
      ++axis;
      continue;
    }
    if (QueryMotion(owner, axis) == AmpMotion::kStopped) {
      ++axis;
    } else {
      if (clock.Expired()) {
        AmpReportWaitExpired(owner, axis);
        return;
      }
      plat::Sleep(kMovingPauseMs);
      axis = 0;
    }
    if (Watchdog() || MotionAborted()) return;
  }
}

void MotionControl_AmpSerialWaitAllStopped(plat::Window* owner) {
  if (!LineOpen()) return;
  const WaitClock clock;
  const int count = MotionControl_ConfiguredAxisCount();
  for (int axis = 0; axis < count;) {
    if (SerialQueryMotion(owner, axis) == AmpMotion::kStopped) {
      ++axis;
    } else {
      if (clock.Expired()) {
        AmpReportWaitExpired(owner, axis);
        return;
      }
      axis = 0;
    }
    if (Watchdog() || MotionAborted()) return;
  }
}

}  // namespace app
