// The dialogs of optical and LASER calibration. Each returns 1 when the
// user confirmed it and leaves what the user chose in the calibration's state.
#pragma once

#include "platform/window.h"

namespace app {

// The optical calibration's tool dialog; stores tool and minimum edge magnitude on OK.
int CalibrationDialogs_SelectTool(plat::Window* owner);
// The reference length of an optical calibration; stores it on OK.
int CalibrationDialogs_AskReferenceLength(plat::Window* owner);

// The choice of an already calibrated direction: 1 for a new calibration
// or after Clear Calibration (which clears and writes at once), 0 for Abort.
int LaserDialogs_SelectOperation(plat::Window* owner, int direction);
// The angle-correction choice: 1 with the direction of "New Correction"; the
// Clear buttons reset a factor and write the file with the dialog open.
int LaserDialogs_SelectAngleCorrection(plat::Window* owner, int* direction);
// The reference object length of an angle correction; stores it on OK.
int LaserDialogs_AskReferenceLength(plat::Window* owner);

}  // namespace app
