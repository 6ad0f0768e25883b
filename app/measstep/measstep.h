// The measurement step of the Program Toolbox, as the rest of the program
// calls it. Until it is built no measurement step is being edited; each
// body in measstep.cpp says what it does meanwhile.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int ProgTbxMeas_RoiMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
// Gives an image the current scale and linear unit: the first non-zero
// library status, else 0; no message of its own.
int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image);
// Executes a Measurement step (0-based index) and fires its output triggers.
void ProgTbxMeas_ExecuteMeasurementStep(int index);


// The kinds' settings dialogs, opened by the kind selector with the current
// step; each posts the selector OK (1) or Cancel (2) when it ends.
int ProgTbxMeas_OpenMeasurementSettings(plat::Instance instance, plat::Window* owner);

}  // namespace app
