// The corrected encoder-board read-out: with a quadrature encoder board,
// the positions of the encoder axes come from the board's counters with
// every stage correction applied in a fixed order (scale and simple linear
// factor, non-linear factor, signed linear correction, squareness, skew,
// 2D XY map, ZXY perpendicularity), and setting or zeroing an axis loads
// the count that makes the next read show the value set. Also the two
// stage-geometry files it uses, "qnZoZuza.axp" (X and Y directions) and
// "qnZoZuza.zxyper" (ZXY angles), and the diagnostics report.
//
// Threads: the position poll and windows read on the GUI thread, the move
// loops on their workers. One whole read holds the read lock, one whole
// set the set lock; a thread waiting for either keeps serving the messages
// sent to it, so a board error box of the holder never deadlocks.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Start-up, inside the controller initialisation: with the stage hardware
// and the encoder board present and an encoder axis to poll, gives the
// board the axes' channels, loads the board library, configures the
// channels for the board kind and starts the position poll. Once. A board
// library that does not load is a board that does not answer: every
// encoder axis is reported silent and nothing is polled.
void MotionControl_InitEncoderBoardReadout(plat::Window* owner);
// An axis the board was found to read nothing for: marks it silent (the
// stage model) and says so once, naming the axis; its read-out comes from
// the controller from then on.
void MotionControl_ReportBoardReadsNothing(plat::Window* owner, int axis);
// One axis' channel (the multi-magnification lens' axis).
void MotionControl_ConfigureEncoderBoardChannel(plat::Window* owner, int axis);
// Shut-down: stops the poll and frees the board library.
void MotionControl_ShutdownEncoderBoardReadout();

// Reads the axis' count and writes its corrected position. The second
// argument is ignored (the plug-ins' position-reader callback passes 0).
void MotionControl_ReadCorrectedAxisPosition(int axis, int unused);
// Makes the board report `position` for the axis (an axis without an
// encoder takes it directly). Inverts the scale, the non-linear factor,
// the squareness, the 2D map and the ZXY term, not the signed linear
// correction nor the skew.
void MotionControl_SetEncoderBoardAxisPosition(int axis, float position, float yReference, int adjustX);
void MotionControl_ZeroEncoderBoardAxis(int axis);
// The last count read for an axis (0 outside 0-19).
float MotionControl_GetEncoderBoardCount(int axis);

// "qnZoZuza.axp": line 1 the X direction flag, line 2 the Y one (1: with
// the image). Silent; a missing line keeps its flag.
void MotionControl_LoadAxisDirections();
void MotionControl_ReadAxisDirectionsText(const std::string& text);
void MotionControl_SetAxisDirectionFlag(int axis, int flag);
// -1.0 for X or Y running against the image, +1.0 otherwise.
float MotionControl_GetAxisDirectionSign(int axis);

// "qnZoZuza.zxyper": angle 1 (Z towards X) and angle 2 (Z towards Y) in
// radians. Errors in a box with the quoted path; the correction stays off.
void MotionControl_LoadZxyPerpendicularity();
std::string MotionControl_ZxyPerpendicularityPath();
// 1 read (the correction on), 0 "Error reading file".
int MotionControl_ReadZxyPerpendicularityText(const std::string& text);
int MotionControl_IsZxyPerpendicularityOn();
// sin(angle 1) z and sin(angle 2) z into dX and dY, 0 into dZ, when on;
// otherwise the outputs stay.
void MotionControl_GetZxyPerpendicularityCorrection(float z, float* dx, float* dy, float* dz);

// The Motion Control window's "Diagnostics": the 2D map's last figures (or
// that it is not active) and whether the signed linear correction is on,
// in a box and on the status box.
std::string MotionControl_DiagnosticsText();
void MotionControl_ShowDiagnostics(plat::Window* owner);

// Test seam: the start-up state (not initialised, counts 0, both
// directions with the image, ZXY off).
void MotionControl_ResetEncoderBoardReadoutForTest();

}  // namespace app
