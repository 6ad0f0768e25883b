// The start-up move to the machine reference.
#include "motion/startup_move.h"

#include <array>
#include <cstdint>

#include "common/msgbox.h"
#include "io/output_conditions.h"
#include "stagestate/machine_coordinates.h"
#include "motion/dispatch.h"
#include "motion/move_progress.h"
#include "motion/move_workers.h"
#include "motion/nonlinear_correction.h"
#include "stagestate/stage_model.h"
#include "platform/msgbox.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr float kStepOffTravel = 2.0f;  // metres
constexpr const char* kStepOffText =
    "The stage is stepping off its home side to set the machine reference.\nCancel stops the stage; the program "
    "then starts without the machine reference.";
constexpr const char* kCancelledText =
    "The move was cancelled and the stage stopped where it stood.\nThe machine reference has not been set.";
constexpr const char* kNoAnswerText =
    "The stage controller did not answer.\nThe machine reference has not been set.";
constexpr const char* kCancelledCaption = "Machine Reference";

// Metres to the current linear unit. The step-off and the offsets use it
// for a rotary axis too: the correction table the offsets index holds
// linear machine coordinates.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

}  // namespace

int MotionControl_StepOffHomeSide(plat::Window* owner) {
  const float travel = kStepOffTravel * LinearFactor();
  // An axis the stage does not have stays where it is said to be, so a
  // move flag the step-off raises for it asks for no travel.
  std::array<float, kMaxAxes> targets{};
  std::array<float, kMaxAxes> velocities;
  velocities.fill(1.0f);
  for (int i = 0; i < kMaxAxes; ++i) targets[static_cast<size_t>(i)] = MotionControl_GetAxisPosition(i);
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    const int polarity = MotionControl_AxisRecord(i).homePolarity;
    if (polarity == 0) targets[k] += travel;
    else if (polarity == 1) targets[k] -= travel;
    velocities[k] = MotionControl_ActiveAxisSettings(i).velocity;
  }
  std::array<int32_t, kMaxAxes> moveFlags{};
  moveFlags[0] = 1;
  moveFlags[1] = 1;
  const std::array<int32_t, kMaxAxes> correctionFlags{};
  MotionControl_StartAllAxisGoTo(owner, moveFlags.data(), targets.data(), correctionFlags.data(), velocities.data());
  // Two metres at the running velocity take minutes: the wait shows itself.
  return MotionControl_WaitForMoveEndShowingProgress(owner, kStepOffText);
}

void MotionControl_RunStartupMove(plat::Window* owner) {
  if (InputMonitoring_IsStopMotionActive() == 1) {
    App_MessageBox(owner, "I/O Conditions are currently preventing stage motion.", "ERROR!", 0);
    return;
  }
  MotionControl_ClearAbortFlag();
  const int silencesBefore = MotionControl_ControllerSilenceCount();
  if (MotionControl_StepOffHomeSide(owner) == 0) {
    App_MessageBox(owner, kCancelledText, kCancelledCaption, plat::kMbOk | plat::kMbIconWarning);
    return;
  }
  // A controller that did not answer (its driver has said so) left the
  // stage short of where the step-off ends: no reference there, and no
  // move back.
  if (MotionControl_ControllerSilenceCount() != silencesBefore) {
    App_MessageBox(owner, kNoAnswerText, kCancelledCaption, plat::kMbOk | plat::kMbIconWarning);
    return;
  }
  const float factor = LinearFactor();
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
    MotionControl_SetMachineCoordinateOffset(i, -MotionControl_GetAxisPosition(i) / factor);
  MotionControl_SetMachineCoordinatesValid();
  // The worker takes its own copy of the targets before the start returns.
  const std::array<float, kMaxAxes> zero{};
  MotionControl_StartGoToPosition(owner, 0, zero.data(), 0, 0);
}

void MotionControl_StartupMoveToZero(plat::Window* owner) {
  if (MotionControl_IsNzoZuzaarCorrectionInUse() == 1) MotionControl_RunStartupMove(owner);
}

}  // namespace app
