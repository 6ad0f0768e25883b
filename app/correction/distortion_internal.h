// What the distortion files share among themselves and nobody else calls.
#pragma once

#include <string>

#include "correction/distortion.h"

namespace app {

inline constexpr const char* kPointVectorError =
    "Error allocating the Universal Non-Uniform Distortion Correction Point Locations vector.";

// A copy of the data taken under their lock.
DistortionData DistortionCorrection_Snapshot();
// Hands `data` with the given interpolation and the grayscale setting to
// the image's structure, fill colour black; reports and returns a failure.
int DistortionCorrection_SetParams(ImageBuffer* image, plat::Window* owner, const DistortionData& data,
                                   int interpolation);
// Computes the image's matrix with the wait cursor shown; the library's status.
int DistortionCorrection_ComputeMatrix(ImageBuffer* image);
void DistortionCorrection_FreePrecomputedData();

// "qnZoZuza.dist" in the program folder.
std::string DistortionCorrection_DefaultFilePath();

void DistortionCorrection_RegisterPrecomputeWindowClass();
void DistortionCorrection_UnregisterPrecomputeWindowClass();

}  // namespace app

namespace app {

// The calibration windows: plain top-level windows owned by the main
// window, laid out in the desktop font's average character width and
// height, placed as every tool window is.
struct CalibrationWindowSpec {
  const char* className;
  const char* title;
  plat::WndProc proc;
  float widthInChars;  // the client width; the height is 10 character heights
};
plat::Window* DistortionCorrection_CreateCalibrationWindow(const CalibrationWindowSpec& spec, plat::Window* owner);
// A child control at (x, y) of size (w, h) in character units.
plat::Window* DistortionCorrection_AddControl(plat::Window* parent, const char* className, unsigned style, int id,
                                              const char* text, float x, float y, float w, float h);
void DistortionCorrection_DestroyCalibrationWindow(plat::Window* window, const char* className);

}  // namespace app
