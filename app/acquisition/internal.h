// What the acquisition files share among themselves and nobody else calls.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app::acq {

// The device calls behind the guarded Acquisition_* forms, for start-up,
// where the device is not yet marked initialised.
int ConfigureSerialPorts(plat::Window* owner, int baudRate);
int SetBufferMode(int type, int mode);

// The corrections every frame passes: dead pixels, the filters, distortion.
void ApplyFrameChain(ImageBuffer* image);
// The corrections registered from above (frame_filters.cpp); each answers
// 0 or does nothing while unregistered.
void CorrectDistortion(ImageBuffer* image);
int IsDarkFrameCalibrating();
int IsRadialCalibrationOpen();

// Gives a new current image the drawing defaults and lays the view out.
void AdoptNewCurrentImage(ImageBuffer* image);

}  // namespace app::acq
