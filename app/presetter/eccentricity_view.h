// The eccentricity view: for the Check Toolset window's current tool, a
// polar plot of its nominal radius (a black circle) and of the smallest
// radius measured in each image of its last check, interpolated over the
// whole turn by one-dimensional kriging (a red curve). Opened by the
// "Eccentricity View" button, rebuilt after every check and change of the
// current tool, closed with the Check Toolset window. GUI thread only.
#pragma once

#include <functional>

#include "nxr/kriging.h"
#include "platform/window.h"

namespace app {

// The curve's data points: one row per image record with the angle in
// degrees, the radius in metres and the kriging nugget (0: the curve goes
// through every point).
struct EccentricityInterpolator {
  float** points = nullptr;
  int rows = 0;
  int count = 0;
  KrigingFunction handle = nullptr;
  int ready = 0;
};

const EccentricityInterpolator& QNPS_EccentricityInterpolator();

void QNPS_OpenEccentricityView();
int QNPS_IsEccentricityViewOpen();
plat::Window* QNPS_EccentricityViewWindow();
// 1 when the current tool has been analysed with a radius above 1e-10 m
// and its image records exist.
int QNPS_AreToolResultsAvailable();
// Pixels per metre: the largest of the tool's radius and its images'
// minimum radii spans 45% of the view's smaller side; 1 without results.
float QNPS_ComputeEccentricityViewScale();
float QNPS_EccentricityViewScale();
// The view image's size (its area above the Close button).
int QNPS_EccentricityViewWidth();
int QNPS_EccentricityViewHeight();
ImageBuffer* QNPS_EccentricityViewImage();

// 1 when the curve can be drawn; failures are posted to the status box.
int QNPS_BuildEccentricityInterpolator();
// 1 freed, 0 when the kriging function could not be freed (reported).
int QNPS_FreeEccentricityInterpolator();
// 1 with the curve's radius in metres at `degrees`, else 0.
int QNPS_InterpolateScannedRadius(float degrees, float* radius);
void QNPS_DrawEccentricityView();

// Test seam: the kriging solver the interpolator is built with (an empty
// function puts the image library's back).
using KrigingBuilder = std::function<int(int d, int n, float** points, int drift, int variogram, KrigingFunction*)>;
void QNPS_SetKrigingBuilderForTest(KrigingBuilder builder);

}  // namespace app
