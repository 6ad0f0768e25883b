// Distortion correction and its calibrations, as the rest of the program calls it. Until it is
// built no correction is configured; each body in distortion.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

int DistortionCorrection_RadialCalibrationMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void DistortionCorrection_StartRadialCalibration();
void DistortionCorrection_StartNonUniformCalibration();
void DistortionCorrection_CalibrateUniversalNonUniform();
void DistortionCorrection_RefreshFromFile(plat::Window*);
void DistortionCorrection_ReadAtStartup(plat::Instance, plat::Window*);
void DistortionCorrection_PrecomputeAtStartup();
void DistortionCorrection_CloseNonUniformCalibrationIfOpen();
void DistortionCorrection_Shutdown(plat::Window*);
// The last step of every grabbed frame's corrections.
void DistortionCorrection_ApplyToFrame(ImageBuffer* image);

}  // namespace app
