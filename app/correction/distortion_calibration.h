// The calibrations that produce distortion correction data: radial (two
// picked lengths of a standard), non-uniform (one length measured at five
// positions) and universal non-uniform (a dot target found by blob
// analysis). Each ends by switching correction on and setting it up on the
// main image.
//
// Threads: GUI thread only. The radial and non-uniform windows stop live
// video before anything they change is set up.
#pragma once

#include <functional>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// ---- radial (radial_calibration.cpp) --------------------------------------------------
void DistortionCorrection_StartRadialCalibration(plat::Window* owner);
// In the main window's mouse-hook chain: takes the picks, never consumes.
int DistortionCorrection_RadialCalibrationMouseHandler(plat::Window* window, unsigned message, plat::WParam wParam,
                                                       plat::LParam lParam);
int DistortionCorrection_IsRadialCalibrationOpen();
int DistortionCorrection_IsRadialMeasuring();

// ---- non-uniform (non_uniform_calibration.cpp) ----------------------------------------
void DistortionCorrection_StartNonUniformCalibration(plat::Window* owner);
int DistortionCorrection_IsNonUniformCalibrationOpen();
// The measurement engine reports each marker-to-marker result: the length
// and the midpoint of its markers in image pixels ((0, 0) without one).
void DistortionCorrection_RecordCalibrationMeasurement(float value, NXR_POINT_2Df position);
// The measurement engine aborted or reset a measurement.
void DistortionCorrection_EnableCalibrationButtons();
// Shut-down: closes the window without restarting live video.
void DistortionCorrection_CloseNonUniformCalibrationIfOpen();
// One corner's coefficient: its length relative to the centre's over the
// square of its distance from the image centre, a third of it.
float DistortionCorrection_NonUniformCoefficient(float corner, float centre, float radius);

// What the calibrations need of folders above this one, one table per
// filler, set as the program loads and read on the GUI thread.

// Filled by measure (measurement mode). Unset, the measurement mode counts
// as wrong (nothing is measured) and no settings are saved.
struct DistortionMeasurementHooks {
  // 1 when the measurement settings select marker-to-marker with
  // light-to-dark edge markers for both markers.
  std::function<int()> isMarkerToMarkerLightToDark;
  // Copies the measurement settings; the result puts the copy back.
  std::function<std::function<void()>()> saveSettings;
};
void DistortionCorrection_SetMeasurementHooks(DistortionMeasurementHooks hooks);
const DistortionMeasurementHooks& DistortionCorrection_MeasurementHooks();

// Filled by cad (the live image overlay): the overlay drawn on live video
// (0 none, 1 crosshair, ...). Unset, no overlay is saved or set.
struct DistortionLiveOverlayHooks {
  std::function<int()> getKind;
  std::function<void(int)> setKind;
};
void DistortionCorrection_SetLiveOverlayHooks(DistortionLiveOverlayHooks hooks);
const DistortionLiveOverlayHooks& DistortionCorrection_LiveOverlayHooks();

// ---- universal non-uniform (universal_calibration.cpp) --------------------------------
void DistortionCorrection_CalibrateUniversalNonUniform(plat::Window* owner);

}  // namespace app
