// The measurement step of the Program Toolbox, as the rest of the program
// calls it.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Gives an image the current scale and linear unit: the first non-zero
// library status, else 0; no message of its own.
int ProgTbxMeas_ApplyCalibrationToImage(ImageBuffer* image);
// Executes a Measurement step (0-based index) and fires its output triggers.
void ProgTbxMeas_ExecuteMeasurementStep(int index);
// 1 when x lies within the circle whose diameter is the segment ab (its
// distance from the midpoint at most that of a); 0 otherwise, and 0 when a
// and b are the same pixel once truncated.
int ProgTbxMeas_IsPointBetween(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df x);


// The "Measurement Settings" sheet of the current step, opened by the kind
// selector; its "OK All" and "Cancel All" post the selector OK (1) or
// Cancel (2) once the sheet has applied. The result of the property sheet.
int ProgTbxMeas_OpenMeasurementSettings(plat::Instance instance, plat::Window* owner);

}  // namespace app
