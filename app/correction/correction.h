// Calls the program makes into dead-pixel correction, per-frame filters, focus meter and distortion correction, with the behaviour that holds
// while that subsystem is not part of the program: no correction is configured and no focus meter is open.
#pragma once

#include "platform/window.h"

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
void DeadPixelCorrection_Calibrate();
void DeadPixelCorrection_WriteFile();
void DeadPixelCorrection_ReadAtStartup();
void DeadPixelCorrection_Shutdown(plat::Window*);
int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void FocusMeter_Toggle();
int FocusMeter_IsOpen();
void FocusMeter_InitRoi();
void FocusMeter_CloseIfOpen();
void FrameFilters_FreeNoiseReduction();
void FrameFilters_FreeMedian();
void FrameFilters_FreeSharpening();
void ImageCommand_EdgeMap();

}  // namespace app
