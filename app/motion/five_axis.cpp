// Five-axis stages: the program and machine settings of the transforms.
#include "motion/five_axis.h"

#include <mutex>

namespace app {
namespace {

struct FiveAxisState {
  std::mutex lock;  // the settings, between the GUI thread's writers and the transforms
  FiveAxisSettings program;
  FiveAxisMachineSettings machine;
};

FiveAxisState& State() {
  static FiveAxisState state;
  return state;
}

FiveAxisSettings ProgramSettings() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().program;
}

FiveAxisMachineSettings MachineSettings() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().machine;
}

}  // namespace

FiveAxisSettings& MotionControl_FiveAxisSettings() { return State().program; }
FiveAxisMachineSettings& MotionControl_FiveAxisMachineSettings() { return State().machine; }

void MotionControl_ResetFiveAxisTransforms() {
  std::lock_guard<std::mutex> hold(State().lock);
  FiveAxisSettings& p = State().program;
  const std::array<double, 6> multipliers = p.reorientationMultipliers;
  p = FiveAxisSettings{};
  p.reorientationMultipliers = multipliers;
}

int MotionControl_AreManualTransformsOn() {
  return ProgramSettings().apply == 1 && MachineSettings().transformsManual == 1 ? 1 : 0;
}
int MotionControl_IsManualRotationTransformOn() { return MachineSettings().corManual == 1 ? 1 : 0; }
int MotionControl_AreManualCorrectionsOn() { return MachineSettings().correctionsManual == 1 ? 1 : 0; }
float MotionControl_GetChuckOffset() { return MachineSettings().chuckOffset; }
int MotionControl_AreProgramTransformsOn() { return ProgramSettings().apply == 1 ? 1 : 0; }

}  // namespace app
