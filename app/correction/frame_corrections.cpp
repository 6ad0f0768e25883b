// The corrections every acquired frame passes, handed to acquisition's
// frame chain as the program loads: the calibrations here grab frames, so
// acquisition cannot call up into them.
#include "acquisition/frame_filters.h"
#include "correction/dead_pixel.h"
#include "correction/distortion.h"

namespace app {
namespace {

[[maybe_unused]] const bool kRegistered = [] {
  FrameFilters_SetCorrectionHooks({&DeadPixelCorrection_RepairFrame, &DistortionCorrection_ApplyToFrame,
                                   &DeadPixelCorrection_IsCalibrating, &DistortionCorrection_IsRadialCalibrationOpen});
  return true;
}();

}  // namespace
}  // namespace app
