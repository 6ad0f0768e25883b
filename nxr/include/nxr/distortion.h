// Lens distortion correction: a correspondence matrix, computed once per
// image size from a distortion model, tells for every corrected pixel where
// in the distorted image its value comes from; correcting a frame is then a
// table lookup (nearest pixel or bilinear). The tool's Structure hangs on
// the image's distortion slot. Pixel coordinates use memory rows (row 0 is
// the bottom row).
#pragma once

#include "nxr/types.h"

enum NxrDistortionStatus : int {
  NXR_DISTORTION_IMAGE_TOO_SMALL = 9,
  NXR_DISTORTION_DEGENERATE = 6,
  NXR_DISTORTION_WRONG_MODE = 8,
  NXR_DISTORTION_NOT_COMPUTED = 23,
  NXR_DISTORTION_SIZE_DIFFERS = 24,
  NXR_DISTORTION_NO_MATRIX = 141,
  NXR_DISTORTION_BAD_METHOD = 142,
  NXR_DISTORTION_TOO_FEW_POINTS = 143,
  NXR_DISTORTION_KRIGING_FAILED = 2653,
  NXR_DISTORTION_INTERPOLATION_FAILED = 2654,
  NXR_DISTORTION_KRIGING_RELEASE_FAILED = 2655,
};

enum NxrDistortionMethod : int {
  NXR_DISTORTION_RADIAL = 0,
  NXR_DISTORTION_NON_UNIFORM = 1,
  NXR_DISTORTION_UNIVERSAL = 2,
};

struct DistortionCalculationParams {
  int interpolation;  // 0 nearest, 1 bilinear
  int grayscale;      // 1: bilinear correction of the first byte only, copied to all three
  int method;         // NxrDistortionMethod
  float radialCoefficient;
  float coefficientTopLeft;      // at (0, h-1)
  float coefficientTopRight;     // at (w-1, h-1)
  float coefficientCentre;       // at (w/2 - 1, h/2 - 1)
  float coefficientBottomLeft;   // at (0, 0)
  float coefficientBottomRight;  // at (w-1, 0)
  int pointCount;
  int pointListPresent;
  NXR_POINT_2Df* points;  // measured dot centres (universal model)
  int referencePointIndex;
};

// One corrected pixel of the bilinear matrix: byte offsets of the four
// source pixels in a bottom-up 24-bit image of the Structure's size, and
// the fractions. Outside pixels are all zero.
struct BilinearSourceSample {
  int P00;
  int P10;
  int P01;
  int P11;
  float fx;
  float fy;
  float fxy;
};

NXR_API int NXR_DistortionCorrectionCreateStructure(ImageBuffer* image);
NXR_API int NXR_DistortionCorrectionDestroyStructure(ImageBuffer* image);
NXR_API int NXR_DistortionCorrectionDuplicateStructure(ImageBuffer* destination,
                                                       ImageBuffer* source);
NXR_API int NXR_DistortionCorrectionIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_DistortionCorrectionSetCalculationParams(ImageBuffer* image,
                                                         const DistortionCalculationParams* params);
// The caller owns the point vector it receives (NXR_DestroyNXR_POINT_2DfVector).
NXR_API int NXR_DistortionCorrectionGetCalculationParams(ImageBuffer* image,
                                                         DistortionCalculationParams* params);
NXR_API int NXR_DistortionCorrectionSetFillColor(ImageBuffer* image, const RgbColor* color);
NXR_API int NXR_DistortionCorrectionGetFillColor(ImageBuffer* image, RgbColor* color);
NXR_API int NXR_DistortionCorrectionComputeCorrespondenceMatrix(ImageBuffer* image);
NXR_API int NXR_DistortionCorrectionClearCorrespondenceMatrix(ImageBuffer* image);
NXR_API int NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(ImageBuffer* image,
                                                                        int* status);
// The bilinear matrix only (interpolation 1, method 1 or 2): width x height
// outside flags and samples.
NXR_API int NXR_DistortionCorrectionGetCorrespondenceMatrixData(ImageBuffer* image, int width,
                                                                int height, int* outsideFlags,
                                                                BilinearSourceSample* samples);
NXR_API int NXR_DistortionCorrectionSetCorrespondenceMatrixData(
    ImageBuffer* image, int width, int height, const int* outsideFlags,
    const BilinearSourceSample* samples);
NXR_API int NXR_DistortionCorrectionCorrectImage(ImageBuffer* image);
// k of the radial model from the measured inner and outer dimension of a
// standard whose outer dimension is twice its inner one; 6 and 1.0 when
// degenerate.
NXR_API float NXR_DistortionCorrectionComputeRadialModelCoefficient(float innerDimension,
                                                                    float outerDimension,
                                                                    int* status);
