// The host side of the stage plug-ins: the program links both, and each
// wrapper passes its export the arguments in the export's own order.
//
// The plug-ins hold the records' address from Initialize on and read the
// records directly. Positions cross as copies: the live positions are
// written by every thread through whole-word atomics, so a plug-in writes
// a read into a float of the wrapper's, and the serial plug-in's go-to
// reads the board positions from a copy its reader callback refreshes (and
// which hands it an axis' target once its board is found to read nothing).
// Every export guards its own body; the reader callback, the one call back
// into the host, lets no exception out either.
#include "motion/stage_plugins.h"

#include <array>
#include <cmath>

#include "motion/encoder_readout.h"
#include "stagestate/stage_model.h"
#include "settings/units.h"
#include "stage/orbit_stage.h"
#include "stage/serial_stage.h"

namespace app {
namespace {

using FloatAxes = std::array<float, kMaxAxes>;

int Succeeded(int32_t status) { return status == 0 ? 1 : 0; }

StageUnits LinearUnit() { return Units_GetLinearUnit(); }
const StageAxisRecord* Records() { return &MotionControl_AxisRecord(0); }
int Incremental() { return MotionControl_Settings().incrementalTargets; }

// The active ramps of the configured axes; the other entries are 0.
struct Ramps {
  FloatAxes accelerations{};
  FloatAxes decelerations{};
};

Ramps ActiveRamps() {
  Ramps r;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(i);
    r.accelerations[static_cast<size_t>(i)] = s.acceleration;
    r.decelerations[static_cast<size_t>(i)] = s.deceleration;
  }
  return r;
}

// The board positions the serial plug-in's go-to reads, one copy per
// go-to thread; its reader callback runs on the thread that called the
// go-to.
thread_local FloatAxes tBoardPositions{};

// What the reader callback knows of the go-to it serves: the targets as
// absolute positions, and per axis whether it was read yet and the board's
// count and the position at that first read.
struct GoToWatch {
  plat::Window* owner = nullptr;
  FloatAxes goal{};
  FloatAxes startCount{};
  FloatAxes startPosition{};
  std::array<bool, kMaxAxes> seen{};
};
thread_local GoToWatch tWatch;

// The first read of an axis is where it starts; a later one comes after
// the controller reported the pass' motion ended. A board whose count
// stood still over a move of more than two of its counts reads nothing:
// said once, and from then on the plug-in is handed the axis' target, so
// that nothing is sent again on the board's word.
void RefreshBoardPosition(int32_t axis, int32_t flag) noexcept {
  if (axis < 0 || axis >= kMaxAxes) return;
  const auto k = static_cast<size_t>(axis);
  const bool first = !tWatch.seen[k];
  tWatch.seen[k] = true;
  try {
    if (MotionControl_BoardCountsAxis(axis) == 1) {
      MotionControl_ReadCorrectedAxisPosition(axis, flag);
      const float count = MotionControl_GetEncoderBoardCount(axis);
      const float position = MotionControl_GetAxisPosition(axis);
      if (first) {
        tWatch.startCount[k] = count;
        tWatch.startPosition[k] = position;
      }
      const double metres = std::fabs(static_cast<double>(tWatch.goal[k]) - tWatch.startPosition[k]) /
                            static_cast<double>(MotionControl_UnitFactor(axis));
      const bool moved = metres > 2.0 * MotionControl_AxisRecord(axis).encoderResolution;
      if (first || count != tWatch.startCount[k] || !moved) {
        tBoardPositions[k] = position;
        return;
      }
      MotionControl_ReportBoardReadsNothing(tWatch.owner, axis);
    }
  } catch (...) {
    // A failed read keeps the last position, as the board's own errors do.
  }
  tBoardPositions[k] = first ? MotionControl_GetAxisPosition(axis) : tWatch.goal[k];
}

// Reads through `read` into the axis' live position; the position stays
// when the plug-in wrote nothing (no encoder, or a failed read).
template <class Read>
int ReadInto(int axis, Read read) {
  if (axis < 0 || axis >= kMaxAxes) return 0;
  float position = MotionControl_GetAxisPosition(axis);
  const int32_t status = read(&position);
  if (status == 0) MotionControl_StoreAxisPosition(axis, position);
  return Succeeded(status);
}

}  // namespace

int OrbitStageCtlInitialize(plat::Window* owner) {
  const MotionControlConfig& c = MotionControl_Config();
  return Succeeded(::OrbitStageCtlInitialize(owner, c.hardwarePresent, c.comPort, c.axisCount, Records()));
}

int OrbitStageCtlShutdown(plat::Window* owner) { return Succeeded(::OrbitStageCtlShutdown(owner)); }

int OrbitStageCtlReadEncodersSingleAxis(plat::Window* owner, int axis) {
  return ReadInto(axis, [&](float* position) {
    return ::OrbitStageCtlReadEncodersSingleAxis(owner, axis, LinearUnit(), position);
  });
}

int OrbitStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int axis, float position) {
  return Succeeded(::OrbitStageCtlSetEncoderSingleAxisPosition(owner, axis, LinearUnit(), position));
}

int OrbitStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int axis) {
  return Succeeded(::OrbitStageCtlZeroOutEncoderSingleAxis(owner, axis));
}

int OrbitStageCtlSetSingleAxisVelocity(plat::Window* owner, int axis, float velocity) {
  return Succeeded(::OrbitStageCtlSetSingleAxisVelocity(owner, axis, velocity));
}

int OrbitStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int axis, int direction) {
  return Succeeded(::OrbitStageCtlStartSingleAxisContinuousMotion(owner, axis, direction));
}

int OrbitStageCtlSingleAxisStop(plat::Window* owner, int axis) {
  return Succeeded(::OrbitStageCtlSingleAxisStop(owner, axis));
}

int OrbitStageCtlStopAllMotionImmediately(plat::Window* owner) {
  return Succeeded(::OrbitStageCtlStopAllMotionImmediately(owner));
}

int OrbitStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                             const int32_t* correctionFlags, const float* velocities) {
  return Succeeded(::OrbitStageCtlAllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities, Incremental(),
                                              LinearUnit()));
}

int SerialStageCtlInitialize(plat::Window* owner) {
  const MotionControlConfig& c = MotionControl_Config();
  const Ramps r = ActiveRamps();
  return Succeeded(::SerialStageCtlInitialize(owner, c.hardwarePresent, c.comPort, c.axisCount, Records(),
                                              r.accelerations.data(), r.decelerations.data()));
}

int SerialStageCtlShutdown(plat::Window* owner) { return Succeeded(::SerialStageCtlShutdown(owner)); }

int SerialStageCtlReadEncodersSingleAxis(plat::Window* owner, int axis) {
  return ReadInto(axis, [&](float* position) {
    return ::SerialStageCtlReadEncodersSingleAxis(owner, axis, LinearUnit(), position);
  });
}

int SerialStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int axis, float position) {
  return Succeeded(::SerialStageCtlSetEncoderSingleAxisPosition(owner, axis, LinearUnit(), position));
}

int SerialStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int axis) {
  return Succeeded(::SerialStageCtlZeroOutEncoderSingleAxis(owner, axis));
}

int SerialStageCtlSetSingleAxisVelocity(plat::Window* owner, int axis, float velocity) {
  return Succeeded(::SerialStageCtlSetSingleAxisVelocity(owner, axis, velocity));
}

int SerialStageCtlSetAccelerationDeceleration(plat::Window* owner) {
  Ramps r = ActiveRamps();
  return Succeeded(::SerialStageCtlSetAccelerationDeceleration(owner, r.accelerations.data(), r.decelerations.data()));
}

int SerialStageCtlStartSingleAxisContinuousMotion(plat::Window* owner, int axis, int direction) {
  return Succeeded(::SerialStageCtlStartSingleAxisContinuousMotion(owner, axis, direction));
}

int SerialStageCtlSingleAxisStop(plat::Window* owner, int axis) {
  return Succeeded(::SerialStageCtlSingleAxisStop(owner, axis));
}

int SerialStageCtlStopAllMotionImmediately(plat::Window* owner) {
  return Succeeded(::SerialStageCtlStopAllMotionImmediately(owner));
}

// The encoder-board flag follows the board's kind alone: kinds 0 and 1
// count positions, kind 2 is the controller's own inputs.
int SerialStageCtlAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                              const int32_t* correctionFlags, const float* velocities) {
  const int kind = MotionControl_Config().encoderBoardKind;
  const int32_t boardReadout = kind == 0 || kind == 1 ? 1 : 0;
  tWatch = GoToWatch{};
  tWatch.owner = owner;
  for (int i = 0; i < kMaxAxes; ++i) {
    const auto k = static_cast<size_t>(i);
    tBoardPositions[k] = MotionControl_GetAxisPosition(i);
    tWatch.goal[k] = Incremental() == 1 ? tBoardPositions[k] + targets[i] : targets[i];
  }
  const int status = ::SerialStageCtlAllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities,
                                                 Incremental(), LinearUnit(), boardReadout, tBoardPositions.data(),
                                                 &RefreshBoardPosition);
  // A moved axis whose board reads nothing shows where its controller says.
  if (boardReadout == 1)
    for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
      if (moveFlags[i] == 1 && MotionControl_AxisRecord(i).hasEncoder == 1 && MotionControl_IsBoardSilent(i) == 1)
        SerialStageCtlReadEncodersSingleAxis(owner, i);
  return Succeeded(status);
}

}  // namespace app
