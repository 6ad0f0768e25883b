// LASER calibration: the tilt offset and the angle correction of each of
// the two directions of a system with LASER measurement hardware, kept in
// "qnZozuza.las" and given to the LASER profiling measurements.
//
// Direction 0 is the horizontal direction (a vertical line, located by its
// x position, the two boxes above each other); direction 1 the vertical
// direction (a horizontal line, located by its y, the boxes side by side).
//
// Two point-picking modes, the calibration and the angle correction, each
// take four clicks: opposite corners of a box around the line at one
// place, then of a box at a second place. What locates the line in a box
// and keeps the located positions belongs to measurement mode, which
// registers it here (LASERCalibration_SetMeasureHooks).
//
// Threads: the modes, dialogs and file belong to the GUI thread; the
// conversion and factor getters are also read by the program run thread
// (plain floats, written only by the GUI thread between runs).
#pragma once

#include <string>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kLaserHorizontal = 0, kLaserVertical = 1;

struct LaserCalibration {
  int hardwarePresent = 0;
  int horizontalCalibrated = 0;
  float horizontalReferenceDisplacement = 0.0f;  // along y between the box centres, stage-referenced pixels
  float horizontalCoefficient = 1.0f;            // change of the vertical line's x between the boxes, pixels
  int verticalCalibrated = 0;
  float verticalCoefficient = 1.0f;
  float verticalReferenceDisplacement = 0.0f;
  float horizontalAngleCorrection = 1.0f;
  float verticalAngleCorrection = 1.0f;
};

LaserCalibration& LASERCalibration_State();

// The file's text from a state, and a state from a file's text: 1 when the
// text was complete for its version, 0 when it does not begin with the
// product line or ends early (the values read before the end are kept).
std::string LASERCalibration_Encode(const LaserCalibration& calibration);
int LASERCalibration_Decode(const std::string& text, LaserCalibration* calibration);
std::string LASERCalibration_FilePath();
int LASERCalibration_ReadFile();
// Writes the file through the safe save; 1 written, else 0 after the error box.
int LASERCalibration_WriteFile(plat::Window* owner);

// Start-up: reads the file, asks about the hardware when it was not
// complete (and writes the answer), and enables or greys the commands.
void LASERCalibration_SetupHardware();

void LASERCalibration_StartHorizontal();
void LASERCalibration_StartVertical();
void LASERCalibration_StartAngleCorrection();
int LASERCalibration_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int LASERCalibration_AngleCorrectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int LASERCalibration_IsCalibrationActive();
int LASERCalibration_IsAngleCorrectionActive();
void LASERCalibration_DrawCalibrationMarks(ImageBuffer* image);
void LASERCalibration_DrawAngleCorrectionMarks(ImageBuffer* image);
void LASERCalibration_AbortCalibration();
void LASERCalibration_AbortAngleCorrection();

// Tilt offset for a displacement d along the line: 0 unless the direction
// is calibrated with a reference displacement above 1e-10 in magnitude.
float LASERCalibration_HorizontalDisplacementToHeight(float d);
float LASERCalibration_VerticalDisplacementToHeight(float d);
float LASERCalibration_GetHorizontalAngleCorrection();
float LASERCalibration_GetVerticalAngleCorrection();

// The last entered length of the angle correction's reference object
// (current linear unit); not saved.
float LASERCalibration_GetReferenceLength();
void LASERCalibration_SetReferenceLength(float length);

// Measurement mode's side of LASER calibration. Until measurement mode
// registers, no line is ever located and points stay in image pixels.
// Filled by measure (its LASER locators).
struct LaserMeasureHooks {
  void (*resetMeasurementState)() = nullptr;
  // Image pixels to stage-referenced pixels and back, in place.
  void (*imagePointToStage)(NXR_POINT_2Df* point) = nullptr;
  void (*stagePointToImage)(NXR_POINT_2Df* point) = nullptr;
  // Locates the line in the box of two stage-referenced corners; 1 with the
  // position in image pixels, 0 after the locator reported its error.
  int (*findVerticalLineX)(NXR_POINT_2Df a, NXR_POINT_2Df b, float* x) = nullptr;
  int (*findHorizontalLineY)(NXR_POINT_2Df a, NXR_POINT_2Df b, float* y) = nullptr;
  // The located positions, first (0) and second (1), of measurement mode's LASER state.
  void (*setVerticalLineX)(float x, int index) = nullptr;
  void (*setHorizontalLineY)(float y, int index) = nullptr;
  float (*getVerticalLineX)(int index) = nullptr;
  float (*getHorizontalLineY)(int index) = nullptr;
};
void LASERCalibration_SetMeasureHooks(const LaserMeasureHooks& hooks);

}  // namespace app
