// Optical calibration and the current scale. Every length the program
// reports is a pixel distance times the current scale: the calibration
// coefficients (metres per pixel, the same along x and y after a
// calibration) times the stretching coefficients of the units module, or
// the stretching coefficients alone while the linear unit is pixels.
//
// The calibration itself is a point-picking mode of the main window: the
// command opens the tool dialog and arms the mode, the mouse hook collects
// two points (point to point) or two search segments (light-to-dark edges),
// and the reference length dialog turns them into new coefficients.
//
// Threads: the mode, its dialogs and its state belong to the GUI thread.
// The coefficients are one 8-byte atomic, so the live-video and program run
// threads read the current scale without a lock and never see half a pair.
#pragma once

#include "nxr/calibration.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kCalibrationPointToPoint = 0, kCalibrationLightToDarkEdge = 1;

// Length per pixel along x and y that every module gives an image before measuring.
CalibrationCoefficients Calibration_GetCurrentScaleXY();
// The stored pair, without stretching and without the pixel substitution.
CalibrationCoefficients Calibration_GetCoefficients();
// Stores the pair and nothing else: the caller gives images the new scale.
void Calibration_SetCoefficients(CalibrationCoefficients coefficients);

// The command: tool dialog, unit check, then the mode is armed.
void Calibration_Start();
int Calibration_MouseHandler(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam);
int Calibration_IsInProgress();
int Calibration_GetPointCount();
// Draws the points and search segments into the display buffer, whose
// primary pen the hub has set.
void Calibration_DrawOverlay(ImageBuffer* image);
void Calibration_Abort();
// Turns the picked points into new coefficients, reporting each failure.
void Calibration_Compute(plat::Window* owner, ImageBuffer* image);

// The choices the dialogs keep until the program ends.
int Calibration_GetTool();
float Calibration_GetMinimumEdgeMagnitude();
float Calibration_GetReferenceLength();
void Calibration_SetTool(int tool, float minimumEdgeMagnitude);
void Calibration_SetReferenceLength(float length);

// What follows every finished calibration (whatever its outcome) in the
// modules above this one: data groups take the decimals of the new scale,
// the settings toolbox marks no stored set-up as current. They register
// at start-up, in order; a listener already held is not added again.
void Calibration_AddCompletionListener(void (*listener)(plat::Window* owner));

}  // namespace app
