// The linear error correction of the encoder axes ("qnZoZuza.lec", read
// once at start-up): a simple scale per axis, which the corrected read-out
// multiplies into the encoder resolution, and the versioned form's signed
// scales, applied to each position it computes. Written on the GUI thread
// at start-up, read by the move workers afterwards (whole atomic words).
#pragma once

#include <string>

namespace app {

// Start-up: reads the file when it exists in the root folder; an error is
// shown in a box with the quoted path (and the line, in the versioned
// form), and leaves the versioned correction off.
void MotionControl_LoadLinearErrorCorrection();
std::string MotionControl_LinearErrorCorrectionPath();

// What a read of the file's text came to: no message when it was read
// whole; otherwise the message and the line it names (0: none).
struct LinearCorrectionOutcome {
  const char* message = nullptr;
  int line = 0;
};
// The reader on the file's text for the configured axis count.
LinearCorrectionOutcome MotionControl_ReadLinearErrorCorrectionText(const std::string& text);

// The versioned correction of an axis on a position (current units), in
// place: type 1 one scale, type 2 the negative-side scale for positions
// of 0 or less and the positive-side one above. Nothing without it.
void MotionControl_ApplyLinearErrorCorrection(int axis, float* value);
int MotionControl_IsLinearErrorCorrectionOn();
// The simple scale of an axis (1.0 until the simple form sets it).
float MotionControl_GetLinearScale(int axis);

// Test seam: the start-up state (scales 1.0, versioned correction off).
void MotionControl_ResetLinearErrorCorrectionForTest();

}  // namespace app
