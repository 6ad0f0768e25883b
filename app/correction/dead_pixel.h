// Dead-pixel correction, as the rest of the program calls it. Until it is
// built no correction is configured; each body in dead_pixel.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DeadPixelCorrection_Calibrate();
void DeadPixelCorrection_WriteFile();
void DeadPixelCorrection_ReadAtStartup();
void DeadPixelCorrection_Shutdown(plat::Window*);

}  // namespace app
