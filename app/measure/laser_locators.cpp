// Measurement mode's LASER state, the stage conversion, the LASER line
// locators and LASER profiling; the locators are registered with LASER
// calibration at start-up (measure/register.cpp).
#include "measure/laser_locators.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "calibration/calibration.h"
#include "calibration/laser_calibration.h"
#include "common/msgbox.h"
#include "measure/register.h"
#include "measure/run_state.h"
#include "nxr/laser.h"
#include "nxr/measurement.h"
#include "common/session.h"
#include "measure/measure.h"
#include "motion/config_file.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "settings/units.h"

namespace app {
namespace {

// Read by the measurement on the program run thread too.
std::atomic<float> gVerticalLineX[2] = {0.0f, 0.0f};
// Each element is atomic by itself, but the two are not updated as a pair: a reader on another
// thread can see a new first position beside an older second one.
std::atomic<float> gHorizontalLineY[2] = {0.0f, 0.0f};

// The stage shift of a point in image pixels, or false when there is none.
bool StageShift(float* dx, float* dy) {
  if (!MotionControl_IsPresent()) return false;
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  // The length of one pixel in the current unit, with the mean of the X and Y scales used for both
  // axes. With c = 0.01 and an axis at 5, the shift is 500 pixels.
  const float c = (scale.X + scale.Y) * 0.5f * Units_GetLinearFactor(Units_GetLinearUnit());
  // Guards the divisions below against a zero or tiny pixel length; written as a negated
  // comparison so that NaN is refused too.
  if (!(std::fabs(c) > 1e-10f)) return false;
  const float* positions = MotionControl_GetAxisPositions();
  if (!positions) return false;
  *dx = positions[0] * MotionControl_GetAxisDirectionSign(0) / c;
  *dy = positions[1] * MotionControl_GetAxisDirectionSign(1) / c;
  return true;
}

// Returns 0, the locators' failure result, so that a caller can report and leave in one statement.
int Fail(const char* text) {
  App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  return 0;
}

}  // namespace

// Hands LASER calibration this table of function pointers, through which it can reach measurement
// mode. A hook added to LaserMeasureHooks needs its own assignment here.
void Measure_RegisterLaserHooks() {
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
}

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

// Exact opposite of Measure_StagePointToImage while the stage stands still: with a shift of 500, x
// = 120 becomes -380 and converts back to 120. The shift is read anew on each call, so a stage
// move between the two calls changes the result.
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

namespace {

// Both locators: the structure, the box in image pixels, the library's
// locator with the settings' grayscale range.
template <typename Locate>
int FindLine(NXR_POINT_2Df a, NXR_POINT_2Df b, float* position, Locate locate, const char* notFound) {
  MeasurementRunState& run = Measure_RunState();
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  const int present = image ? NXR_MeasurementIsStructurePresent(image, &st) : 0;
  // A missing image and a failed test end in the same message; the conditional above keeps the
  // library from being called without an image.
  if (!image || st != 0) {
    run.laserError = 1;
    return Fail("An error occured when testing the measurement structure.");
  }
  // A structure already on the image is reused. One created here is left in place when the
  // function returns.
  if (present != 1 && NXR_MeasurementCreateStructure(image) != 0) {
    run.laserError = 1;
    return Fail("Error creating measurement structure.");
  }
  // The corners arrive stage-referenced, while the ROI is in image pixels, so they are converted
  // first. They are by-value copies, and the caller's points stay as they were.
  Measure_StagePointToImage(&a);
  Measure_StagePointToImage(&b);
  // Sorts the corners, so they may be given in any order: (40, 20) and (10, 50) give {10, 50, 40,
  // 20}, with the larger y second. The casts drop the fractions.
  const ROI roi{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)),
                static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::min(a.y, b.y))};
  if (NXR_MeasurementSetROI(image, &roi) != 0) {
    run.laserError = 1;
    return Fail("Error setting the Measurement Region Of Interest.");
  }
  const MeasurementSettings& s = Measure_Settings();
  st = 0;
  *position = locate(image, IntensityRange{s.laserMinimumGrayscale, s.laserMaximumGrayscale}, &st);
  // The position has been written by now even if the locator failed, so callers may use it only
  // when the result is 1.
  if (st != 0) {
    run.laserError = 1;
    return Fail(notFound);
  }
  // Success does not clear laserError; a flag set by an earlier failure stays, and
  // Measure_LaserProfiling then writes nothing.
  return 1;
}

}  // namespace

int Measure_FindLaserVerticalLineX(NXR_POINT_2Df a, NXR_POINT_2Df b, float* x) {
  return FindLine(
      a, b, x,
      [](ImageBuffer* image, IntensityRange range, int* st) {
        return NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, 3, range, 0, st);
      },
      "LASER Profiling error: error finding horizontal position of vertical line.");
}

int Measure_FindLaserHorizontalLineY(NXR_POINT_2Df a, NXR_POINT_2Df b, float* y) {
  return FindLine(
      a, b, y,
      [](ImageBuffer* image, IntensityRange range, int* st) {
        return NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, 3, range, 0, st);
      },
      "LASER Profiling error: error finding vertical position of horizontal line.");
}

// Works from line positions stored beforehand through the setters; it does not run the locators
// itself. The four clicks are the corners of two boxes, points 0 and 1 for the first and 2 and 3
// for the second.
void Measure_LaserProfiling(float* value) {
  const MeasurementRunState& run = Measure_RunState();
  const int tool = Measure_Settings().laserProfilingTool;
  if (run.clickCount != 4 || run.laserError || (tool != 0 && tool != 1)) return;
  const NXR_POINT_2Df p1 = Measure_Point(0), p2 = Measure_Point(1), p3 = Measure_Point(2), p4 = Measure_Point(3);
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  if (tool == 0) {
    // The distance between the box centres in y. With y values 10 and 30 for the first box and 50
    // and 70 for the second, d = 60 - 20 = 40.
    const float d = (p3.y + p4.y) * 0.5f - (p1.y + p2.y) * 0.5f;
    // The offset between the boxes becomes a correction to the second line's x. Both points get y
    // = 0, so only the x difference counts in the distance.
    const float h = LASERCalibration_HorizontalDisplacementToHeight(d);
    *value = NXR_MeasurementPointToPointDistance(image, {Measure_GetLaserVerticalLineX(0), 0},
                                                 {Measure_GetLaserVerticalLineX(1) + h, 0}, &st) *
             LASERCalibration_GetHorizontalAngleCorrection();
  } else {
    // The same computation with the axes exchanged: the boxes are offset in x, and the correction
    // goes to the second line's y.
    const float d = (p3.x + p4.x) * 0.5f - (p1.x + p2.x) * 0.5f;
    const float h = LASERCalibration_VerticalDisplacementToHeight(d);
    *value = NXR_MeasurementPointToPointDistance(image, {0, Measure_GetLaserHorizontalLineY(0)},
                                                 {0, Measure_GetLaserHorizontalLineY(1) + h}, &st) *
             LASERCalibration_GetVerticalAngleCorrection();
  }
}

int Measure_HasError() { return Measure_RunState().laserError; }

}  // namespace app
