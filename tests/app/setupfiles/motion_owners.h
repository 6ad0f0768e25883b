// The owners of the setup file's motion lines (the motion module, the
// Motion Control and Part Reorientation steps, the motorized lens), back to
// their start-up state, so that no test sees what another read into them.
#pragma once

#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/reorientation_step.h"
#include "motion/control_window.h"
#include "motion/coordinate_systems.h"
#include "motion/five_axis.h"
#include "motion/movement_conditions.h"
#include "motion/optics_ldcn.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "setupfiles/setupfiles.h"

namespace app::setuptest {

// Every motion owner back to its start-up state.
inline void MotionOwnersToDefaults() {
  MotionControl_SetDefaultAxisMotionSettings();
  MotionControl_Settings() = MotionControlSettings{};
  for (int i = 0; i < kMaxAxes; ++i) {
    MotionControl_AxisSequence()[static_cast<size_t>(i)] = i;
    MotionControl_SetAxisLocked(i, 0);
  }
  MotionControl_MovementConditions() = MovementConditions{};
  MotionControl_Retraction() = RetractionSetting{};
  MotionControl_StoreFiveAxisMachineSettings(FiveAxisMachineSettings{});
  MotionControl_StartupSettings() = MotionStartupSettings{};
  MotionControl_ResetCoordinateSystems();
  MotionControl_SetDisplaySettings(MotionControlDisplaySettings{});
  MotionControl_SetJogSpeedSelection(0);
  MotorizedOptics_SetOptions(MotorizedOpticsOptions{});
  MotorizedOptics_SetVelocityCoefficients(1.0f, 1.0f);
  for (int k = 0; k < 6; ++k)
    for (int upper = 0; upper < 2; ++upper) ProgTbxStep_SetReorientationLimit(k, upper, 0.0f);
  ProgTbxStep_CoordinateDataOptions() = CoordinateDataOptions{};
  SetupFile_SetStartupComplete(false);
}

// Every owner at its defaults for the life of a test.
struct MotionOwnersAtDefaults {
  MotionOwnersAtDefaults() { MotionOwnersToDefaults(); }
  ~MotionOwnersAtDefaults() { MotionOwnersToDefaults(); }
};

}  // namespace app::setuptest
