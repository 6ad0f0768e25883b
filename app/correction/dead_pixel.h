// Dead-pixel correction, as the rest of the program calls it. Until it is
// built no correction is configured; each body in dead_pixel.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

void DeadPixelCorrection_Calibrate();
void DeadPixelCorrection_WriteFile();
void DeadPixelCorrection_ReadAtStartup();
void DeadPixelCorrection_Shutdown(plat::Window*);
// Every grabbed frame passes here first.
void DeadPixelCorrection_ApplyToFrame(ImageBuffer* image);
// 1 while the calibration grabs raw frames (no correction of any kind).
int DeadPixelCorrection_IsGrabbingRawFrames();

}  // namespace app
