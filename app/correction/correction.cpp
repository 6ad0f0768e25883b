// Neutral behaviour of dead-pixel correction, per-frame filters, focus meter and distortion correction while it is not built.
#include "correction/correction.h"

namespace app {

// Each message gets 0 and no argument is looked at.
int DistortionCorrection_RadialCalibrationMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void DistortionCorrection_StartRadialCalibration() {}
void DistortionCorrection_StartNonUniformCalibration() {}
void DistortionCorrection_CalibrateUniversalNonUniform() {}
void DistortionCorrection_RefreshFromFile(plat::Window*) {}
void DistortionCorrection_ReadAtStartup(plat::Instance, plat::Window*) {}
void DistortionCorrection_PrecomputeAtStartup() {}
void DistortionCorrection_CloseNonUniformCalibrationIfOpen() {}
void DistortionCorrection_Shutdown(plat::Window*) {}
// The four DeadPixelCorrection functions here have the same names and signatures as those in
// dead_pixel.cpp, so a program can link one of the two files but not both.
void DeadPixelCorrection_Calibrate() {}
void DeadPixelCorrection_WriteFile() {}
void DeadPixelCorrection_ReadAtStartup() {}
void DeadPixelCorrection_Shutdown(plat::Window*) {}
int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void FocusMeter_Toggle() {}
// With 0 as the fixed answer, a guard that tests for a closed meter, as the focus meter command
// does, sees it closed at all times.
int FocusMeter_IsOpen() { return 0; }
void FocusMeter_InitRoi() {}
void FocusMeter_CloseIfOpen() {}
void FrameFilters_FreeNoiseReduction() {}
void FrameFilters_FreeMedian() {}
void FrameFilters_FreeSharpening() {}
void ImageCommand_EdgeMap() {}

}  // namespace app
