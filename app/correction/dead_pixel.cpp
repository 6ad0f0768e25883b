// Placeholder bodies: dead-pixel correction, until it is built.
#include "correction/dead_pixel.h"

namespace app {

void DeadPixelCorrection_Calibrate() {}  // placeholder: does nothing
void DeadPixelCorrection_WriteFile() {}  // placeholder: does nothing
void DeadPixelCorrection_ReadAtStartup() {}  // placeholder: does nothing
void DeadPixelCorrection_Shutdown(plat::Window*) {}  // placeholder: does nothing
void DeadPixelCorrection_ApplyToFrame(ImageBuffer*) {}  // placeholder: leaves the frame as grabbed
int DeadPixelCorrection_IsGrabbingRawFrames() { return 0; }  // placeholder: never calibrating

}  // namespace app
