// The Coordinate System step as a run executes it: one of the stage's 20
// coordinate systems becomes the current one, and every axis is read again
// so that the positions hold their readings in it. (A Clocking step keeps
// settings only and runs nothing.)
#include "generalsteps/run_hooks.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "stagestate/stage_model.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {

void ProgTbxStep_ExecuteCoordinateSystem(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const int n = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.coordinateSystem.coordinateSystemNumber;
  // The dialog keeps the number within 1-20; a file may hold any.
  if (n >= 1 && n <= kCoordinateSystemCount)
    MotionControl_SelectCoordinateSystem(nullptr, n - 1);
  else
    ProgTbx_ReportStepError("Invalid coordinate system number");
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_ReadAxisPosition(nullptr, axis);
}

}  // namespace app
