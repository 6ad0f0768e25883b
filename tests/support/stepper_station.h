// The stage file ("qnZoZuza.mc") of a station with the built-in stepper
// controller on COM2 and no encoder board, as the program writes it, for
// the end-to-end tests that start the program against the stepper
// simulator. Its axes have no home side (2). `more` changes the model
// before it is written (axes that auto-focus, an encoder board); the model
// is back to its defaults after.
#pragma once

#include <functional>
#include <string>

#include "motion/config_file.h"
#include "stagestate/stage_model.h"

namespace qntest {

inline std::string StepperStationFile(int axisCount, const std::function<void()>& more = {}) {
  app::MotionControl_SetDefaultStageModel();
  app::MotionControlConfig& c = app::MotionControl_Config();
  c.hardwarePresent = 1;
  c.motorControllerPresent = 1;
  c.controllerType = app::kControllerBuiltInStepper;
  c.comPort = 2;
  c.encoderBoardPresent = 0;
  c.axisCount = axisCount;
  // No home side: the presetter's homing at every start then sends each
  // axis where it stands, instead of two metres along the simulator.
  for (int axis = 0; axis < app::kMaxAxes; ++axis) app::MotionControl_AxisRecord(axis).homePolarity = 2;
  if (more) more();
  const std::string text = app::MotionControlConfig_WriteText();
  app::MotionControl_SetDefaultStageModel();
  return text;
}

}  // namespace qntest
