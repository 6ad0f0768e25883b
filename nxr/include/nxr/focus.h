// Focus: the autofocus metric with its three-sample focus fit, and the
// focus stack that fuses images taken at several focus heights into one
// fully focused image with a surface map of heights.
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

// ---- autofocus metric and focus fit ---------------------------------------
// The metric is a statistic of the gradient magnitude over the interior of
// the ROI (one pixel in from each side), larger for a sharper image. The
// structure keeps its grayscale and gradient planes from creation on, so a
// metric per grabbed frame allocates nothing.

struct AutoFocusParams {
  int gradientOperator;  // 0 Sobel, 1 derivative kernel, 2 horizontal Sobel, 3 vertical Sobel
  int metricKind;        // 0 mean, 1 maximum, 2 (maximum + mean) / 2
};

NXR_API int NXR_AutoFocusCreateStructure(ImageBuffer* image);
NXR_API int NXR_AutoFocusDestroyStructure(ImageBuffer* image);
NXR_API int NXR_AutoFocusDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_AutoFocusIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_AutoFocusClearROI(ImageBuffer* image);
// Also 15 unless the ROI is at least 6 x 6 pixels (right - left >= 5 and
// top - bottom >= 5 in grid rows).
NXR_API int NXR_AutoFocusSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_AutoFocusGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_AutoFocusGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_AutoFocusSetROIFlag(ImageBuffer* image, int flag);
// The selector, or the status code itself (1, 20, 180) on failure.
NXR_API int NXR_AutoFocusGetGrayscaleVar(ImageBuffer* image);
NXR_API int NXR_AutoFocusSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_AutoFocusDrawROI(ImageBuffer* image);
NXR_API int NXR_AutoFocusDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag);

NXR_API int NXR_AutoFocusGetParams(ImageBuffer* image, AutoFocusParams* params);
// 15 when the operator is not 0..3 or the metric kind not 0..2.
NXR_API int NXR_AutoFocusSetParams(ImageBuffer* image, AutoFocusParams params);
// The metric (0.0 on failure, and for an interior with no pixel).
NXR_API float NXR_AutoFocusComputeMetric(ImageBuffer* image, int* status);

// From three (height, metric) samples with z1 < z2 < z3 (else 15): direction
// 1 when the sharpest height lies above z3 (metrics rising, or a valley
// rising more to the right), 2 when it lies below z1; otherwise direction 0
// and *bestZ is the vertex of the parabola through the samples, or status 8
// (best z 0) when they lie on a line.
NXR_API int NXR_AutoFocus(ImageBuffer* image, float z1, float m1, float z2, float m2, float z3,
                          float m3, int* direction, float* bestZ);

// ---- focus stack ----------------------------------------------------------
// A stack of up to 1000 component images of one scene at different heights,
// kept on a handle of its own (not on an image). Fusion picks or blends, per
// pixel, the components by the gradient magnitude of their grayscale values
// and fills the surface map with the height of the result.
//
// Algorithms: 1 sharpest component; 2 blend weighted by the gradient;
// 3 blend weighted by the squared gradient (default); 4 sharpest component
// by the gradient averaged over the 3 x 3 neighbourhood.

enum NxrFocusStatus : int {
  NXR_FOCUS_POINT_OUTSIDE = 14,       // point outside the surface map
  NXR_FOCUS_NO_HANDLE = 120,          // null focus-stack handle
  NXR_FOCUS_STACK_FULL = 121,         // already 1000 component images
  NXR_FOCUS_TOO_FEW_COMPONENTS = 122, // fewer than two components to fuse
};

struct PerfectFocusHandle;

// Null with 15 for a width or height below 1, null with 5 when memory runs out.
NXR_API PerfectFocusHandle* NXR_PerfectFocusCreateStructure(int width, int height, int* status);
NXR_API int NXR_PerfectFocusDestroyStructure(PerfectFocusHandle* handle);
// Appends a copy of the image's pixels with its height. Returns -1; status
// 0, 1, 120, 121, 20, 21 (size differs from the handle's), 5.
NXR_API int NXR_PerfectFocusLoadComponentImage(PerfectFocusHandle* handle, ImageBuffer* image,
                                               float z, int* status);
// Removes a component; the later ones move down one place. 15 for a bad index.
NXR_API int NXR_PerfectFocusUnLoadComponentImage(PerfectFocusHandle* handle, int index);
NXR_API int NXR_PerfectFocusUnLoadAllComponentImages(PerfectFocusHandle* handle);
NXR_API int NXR_PerfectFocusGetNumberOfComponentImages(PerfectFocusHandle* handle, int* status);
// A new image holding a copy of the component (the caller owns it) and its
// height; null with 15 for a bad index.
NXR_API ImageBuffer* NXR_PerfectFocusGetComponentImage(PerfectFocusHandle* handle, int index,
                                                       float* z, int* status);
NXR_API int NXR_PerfectFocusSetAlgorithm(PerfectFocusHandle* handle, int algorithm);
NXR_API int NXR_PerfectFocusGetAlgorithm(PerfectFocusHandle* handle, int* status);
// A new fused image (the caller owns it), or null; fills the surface map.
// Status 122 with fewer than two components, 40 for a grayscale variable
// above 7, 15 for an operator above 3, 5 out of memory.
NXR_API ImageBuffer* NXR_PerfectFocusGetFullyFocusedImage(PerfectFocusHandle* handle,
                                                          int grayscaleVariable,
                                                          int gradientOperator, int* status);
// Grey levels from black (lowest height) to white (highest); a flat surface
// map draws black. 120, 20, 21 when the image is not the handle's size.
NXR_API int NXR_PerfectFocusDrawSurfaceMapUsingIntensityToRepresentHeight(ImageBuffer* image,
                                                                          PerfectFocusHandle* handle);
// The height at column trunc(x), row trunc(y) from the bottom row; 14 and 0
// outside 0..width - 1, 0..height - 1.
NXR_API float NXR_PerfectFocusGetZPositionOnSurfaceMap(PerfectFocusHandle* handle, NXR_POINT_2Df point,
                                                       int* status);
// Leaves the surface map as it is.
NXR_API int NXR_PerfectFocusSmoothSurfaceMap(PerfectFocusHandle* handle);
