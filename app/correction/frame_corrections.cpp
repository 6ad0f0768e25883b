// The corrections every acquired frame passes, handed to acquisition's
// frame chain as the program loads: the calibrations here grab frames, so
// acquisition cannot call up into them.
#include "acquisition/frame_filters.h"
#include "correction/dead_pixel.h"
#include "correction/distortion.h"
#include "correction/register.h"

namespace app {

void Correction_RegisterFrameHooks() {
  FrameFilters_SetCorrectionHooks({&DeadPixelCorrection_RepairFrame, &DistortionCorrection_ApplyToFrame,
                                   &DeadPixelCorrection_IsCalibrating, &DistortionCorrection_IsRadialCalibrationOpen});
}
}  // namespace app
