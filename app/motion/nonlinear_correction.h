// The one-dimensional non-linear error correction ("qnZoZuza.1dnlec", read
// once at start-up): per axis a table of points (nominal, measured) along
// the travel in machine coordinates, and the factor the corrected read-out
// multiplies into a position: the length-weighted mean scale over the
// travel from the user zero to the position.
#pragma once

#include <string>

namespace app {

inline constexpr int kNonlinearMaxPoints = 100;

// Start-up: reads the file when it exists in the root folder (nothing when
// it cannot be opened); an error is shown in a box with its line number and
// leaves the correction off.
void MotionControl_LoadNzoZuzaarCorrection();
std::string MotionControl_NzoZuzaarCorrectionPath();

// What a read of the file's text came to: no message when the correction
// is off by the file or was read whole, otherwise the message (to which
// the line number is appended) and the line.
struct NonlinearCorrectionOutcome {
  const char* message = nullptr;
  int line = 0;
};
// The reader on the file's text for the configured axis count.
NonlinearCorrectionOutcome MotionControl_ReadNzoZuzaarCorrectionText(const std::string& text);

// 1 when the file turns the correction on and was read whole.
int MotionControl_IsNzoZuzaarCorrectionInUse();
// The factor of an axis at a position (current units): 1.0 unless the
// correction is in use and the axis has a table.
float MotionControl_GetNzoZuzaarCorrectionFactor(int axis, float position);

// Test seam: the start-up state (no table, correction off).
void MotionControl_ResetNzoZuzaarCorrectionForTest();

}  // namespace app
