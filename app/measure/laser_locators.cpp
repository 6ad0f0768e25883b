// Measurement mode's LASER state, the stage conversion and the LASER line
// locators, registered with LASER calibration when the program loads.
#include "measure/laser_locators.h"

#include <atomic>
#include <cmath>

#include "calibration/calibration.h"
#include "calibration/laser_calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "measure/measure.h"
#include "motion/motion_control.h"
#include "settings/units.h"

namespace app {
namespace {

// Read by the measurement on the program run thread too.
std::atomic<float> gVerticalLineX[2] = {0.0f, 0.0f};
std::atomic<float> gHorizontalLineY[2] = {0.0f, 0.0f};

// The stage shift of a point in image pixels, or false when there is none.
bool StageShift(float* dx, float* dy) {
  if (!MotionControl_IsPresent()) return false;
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const float c = (scale.X + scale.Y) * 0.5f * Units_GetLinearFactor(Units_GetLinearUnit());
  if (!(std::fabs(c) > 1e-10f)) return false;
  const float* positions = MotionControl_GetAxisPositions();
  if (!positions) return false;
  *dx = positions[0] * MotionControl_GetAxisDirectionSign(0) / c;
  *dy = positions[1] * MotionControl_GetAxisDirectionSign(1) / c;
  return true;
}

int NotFound(const char* text) {
  App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  return 0;
}

[[maybe_unused]] const bool kRegistered = [] {
  LaserMeasureHooks hooks;
  hooks.imagePointToStage = &Measure_ImagePointToStage;
  hooks.stagePointToImage = &Measure_StagePointToImage;
  hooks.findVerticalLineX = &Measure_FindLaserVerticalLineX;
  hooks.findHorizontalLineY = &Measure_FindLaserHorizontalLineY;
  hooks.setVerticalLineX = &Measure_SetLaserVerticalLineX;
  hooks.setHorizontalLineY = &Measure_SetLaserHorizontalLineY;
  hooks.getVerticalLineX = &Measure_GetLaserVerticalLineX;
  hooks.getHorizontalLineY = &Measure_GetLaserHorizontalLineY;
  hooks.resetMeasurementState = &Measure_ResetMeasurementState;
  LASERCalibration_SetMeasureHooks(hooks);
  return true;
}();

}  // namespace

void Measure_SetLaserVerticalLineX(float x, int index) {
  if (index == 0 || index == 1) gVerticalLineX[index].store(x);
}

void Measure_SetLaserHorizontalLineY(float y, int index) {
  if (index == 0 || index == 1) gHorizontalLineY[index].store(y);
}

float Measure_GetLaserVerticalLineX(int index) {
  return index == 0 || index == 1 ? gVerticalLineX[index].load() : 0.0f;
}

float Measure_GetLaserHorizontalLineY(int index) {
  return index == 0 || index == 1 ? gHorizontalLineY[index].load() : 0.0f;
}

void Measure_ImagePointToStage(NXR_POINT_2Df* point) {
  float dx = 0, dy = 0;
  if (!point || !StageShift(&dx, &dy)) return;
  point->x -= dx;
  point->y -= dy;
}

void Measure_StagePointToImage(NXR_POINT_2Df* point) {
  float dx = 0, dy = 0;
  if (!point || !StageShift(&dx, &dy)) return;
  point->x += dx;
  point->y += dy;
}

int Measure_FindLaserVerticalLineX(NXR_POINT_2Df, NXR_POINT_2Df, float*) {  // placeholder: the line is never found
  return NotFound("LASER Profiling error: error finding horizontal position of vertical line.");
}

int Measure_FindLaserHorizontalLineY(NXR_POINT_2Df, NXR_POINT_2Df, float*) {  // placeholder: the line is never found
  return NotFound("LASER Profiling error: error finding vertical position of horizontal line.");
}

}  // namespace app
