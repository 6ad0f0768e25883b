// The measurement step's run entry and the calibration every image takes.
#include "measstep/measstep.h"

#include "measstep/fields.h"
#include "measstep/tools.h"
#include "nxr/calibration.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

void ProgTbxMeas_ExecuteMeasurementStep(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  // Every tool gets the same k; a failure to read it leaves 1.
  int status = 0;
  const float k = NXR_GetLinearUnitsCoefficient(ProgTbx_ProgramImage(), &status);
  if (status != 0) ProgTbx_ReportStepError("Error getting linear units coefficient.");
  const int verdict = ProgTbxMeas_RunTool(index, k);
  if (verdict == kMeasNoVerdict) return;
  ProgTbxStep_FireOutputs(verdict == 1, ProgTbxMeas_Outputs(ProgTbx_Program().steps[static_cast<size_t>(index)]));
}

int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image) { return Units_ApplyScaleAndUnitsToImage(image); }

}  // namespace app
