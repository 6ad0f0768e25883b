// Placeholder bodies: distortion correction and its calibrations, until it is built.
#include "correction/distortion.h"

namespace app {

int DistortionCorrection_RadialCalibrationMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void DistortionCorrection_StartRadialCalibration() {}  // placeholder: does nothing
void DistortionCorrection_StartNonUniformCalibration() {}  // placeholder: does nothing
void DistortionCorrection_CalibrateUniversalNonUniform() {}  // placeholder: does nothing
void DistortionCorrection_RefreshFromFile(plat::Window*) {}  // placeholder: does nothing
void DistortionCorrection_ReadAtStartup(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DistortionCorrection_PrecomputeAtStartup() {}  // placeholder: does nothing
void DistortionCorrection_CloseNonUniformCalibrationIfOpen() {}  // placeholder: does nothing
void DistortionCorrection_Shutdown(plat::Window*) {}  // placeholder: does nothing
void DistortionCorrection_ApplyToFrame(ImageBuffer*) {}  // placeholder: leaves the frame uncorrected

}  // namespace app
