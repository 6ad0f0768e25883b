// 1D barcode reading: Interleaved 2 of 5 and Code 39 inside a region of
// interest. PrepareCalculations makes the grayscale and gradient planes of
// the whole image; LocateBarcode (optional) finds the barcode's orientation,
// centre and extents from the gradients; ReadBarcode samples N parallel scan
// lines across it, finds the edges on each and votes across the lines.
// Coordinates are grid coordinates (x from the left, y up from the bottom
// row) and are not converted by the image's coordinate flag.
#pragma once

#include "nxr/types.h"

enum NxrBarcode1DStatus : int {
  NXR_1DBARCODE_INVALID_PARAMETERS = 14,  // a calculation parameter out of range
  NXR_1DBARCODE_NO_SCAN_LINES = 2301,     // fewer than 1 scan line
  NXR_1DBARCODE_NOT_READ = 2302,          // no scan lines yet (ReadBarcode has not run)
  NXR_1DBARCODE_NO_EDGE = 2303,           // largest gradient magnitude in the ROI is 0
  NXR_1DBARCODE_BAD_DIRECTION = 2304,     // a direction outside the orientation histogram
  NXR_1DBARCODE_NO_DOMINANT_EDGE = 2305,  // no edge pixel with the dominant orientation
};

struct BarCode1DCalculationParams {
  int gradientOperator;      // 0 Sobel, 1 derivative kernel, 2 horizontal, 3 vertical
  float minimumEdgeMagnitude;  // 0..1 of the largest gradient magnitude in the ROI
  int orientationBins;       // >= 10, over [0, pi)
  int minimumEdgeRuns;       // >= 2 before the quiet-zone rule applies
  float quietZoneFactor;     // >= 1.1 times the largest gap ends the barcode
  float heightFraction;      // 0..1 of the centre line's edge sum
  int scanLines;             // >= 1
  int reverseReading;        // 1: every line is also read in reverse
  int sampling;              // 0 nearest pixel, 1 bilinear
  int smoothingKernel;       // 0..4 binomial kernels
  int derivativeKernel;      // 0..4 second-derivative kernels
  float lobeThreshold;       // 0..1 of the largest second-derivative magnitude
  int edgePositionMode;      // 0 interpolated zero crossing, 1 midpoint of the lobes
  int thresholdZones;        // 1..5; above 1 a zone-adaptive second pass
  float i2of5RatioLimit;     // largest ratio between like narrow elements
  float i2of5StopRatio;      // smallest stop wide bar / nominal narrow bar
  float code39NarrowRatio;   // largest narrow element / nominal narrow width
  float code39WideRatio;     // smallest wide element / nominal narrow width
};

struct BarCode1DSymbologyParams {
  int symbology;         // 0 Interleaved 2 of 5, 1 Code 39, other values: no decoder
  int i2of5FixedLength;  // 1: the digit count must be i2of5Length
  int i2of5Length;
  int code39FullAscii;   // 1: translate the text as full ASCII
  int code39FixedLength; // 1: the length (start and stop included) must be code39Length
  int code39Length;
};

// ---- structure and common operations ---------------------------------------
NXR_API int NXR_1DBarCodeCreateStructure(ImageBuffer* image);
NXR_API int NXR_1DBarCodeDestroyStructure(ImageBuffer* image);
NXR_API int NXR_1DBarCodeDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_1DBarCodeIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_1DBarCodeClearROI(ImageBuffer* image);
NXR_API int NXR_1DBarCodeSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_1DBarCodeGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_1DBarCodeGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_1DBarCodeSetROIFlag(ImageBuffer* image, int flag);
// 3 on error.
NXR_API int NXR_1DBarCodeGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_1DBarCodeSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_1DBarCodeDrawROI(ImageBuffer* image);
NXR_API int NXR_1DBarCodeDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag);

// ---- parameters ------------------------------------------------------------
NXR_API int NXR_1DBarCodeGetCalculationParams(ImageBuffer* image,
                                              BarCode1DCalculationParams* params);
// 2301 for fewer than 1 scan line (checked first), 14 for any other field
// out of range; nothing is stored unless every field passes.
NXR_API int NXR_1DBarCodeSetCalculationParams(ImageBuffer* image,
                                              const BarCode1DCalculationParams* params);
NXR_API int NXR_1DBarCodeGetSymbologyParams(ImageBuffer* image,
                                            BarCode1DSymbologyParams* params);
NXR_API int NXR_1DBarCodeSetSymbologyParams(ImageBuffer* image,
                                            const BarCode1DSymbologyParams* params);
// Mode 0 draws every scan line, 1 only the lines that gave the winning text.
NXR_API int NXR_1DBarCodeGetDrawingParams(ImageBuffer* image, int* mode);
NXR_API int NXR_1DBarCodeSetDrawingParams(ImageBuffer* image, int mode);

// ---- computation -------------------------------------------------------------
NXR_API int NXR_1DBarCodePrepareCalculations(ImageBuffer* image);
NXR_API int NXR_1DBarCodeLocateBarcode(ImageBuffer* image);
// The winning text (empty when nothing decoded) and the fraction of the scan
// lines that gave it. A line whose text needs more than textSize - 1 bytes
// counts as failed.
NXR_API int NXR_1DBarCodeReadBarcode(ImageBuffer* image, char* text, int textSize, float* score);
NXR_API float NXR_1DBarCodeGetBarcodeEdgeOrientation(ImageBuffer* image, int* status);
NXR_API NXR_POINT_2Df NXR_1DBarCodeGetBarcodeLocation(ImageBuffer* image, int* status);
NXR_API int NXR_1DBarCodeGetBarcodeWidth(ImageBuffer* image, float* forward, float* backward);
NXR_API int NXR_1DBarCodeGetBarcodeHeight(ImageBuffer* image, float* backward, float* forward);

// ---- drawing -------------------------------------------------------------------
NXR_API int NXR_1DBarCodeDrawBarcodeLocation(ImageBuffer* image);
NXR_API int NXR_1DBarCodeDrawBarcodeLocationIndirect(ImageBuffer* source,
                                                     ImageBuffer* destination, int copyFlag);
NXR_API int NXR_1DBarCodeDrawLinesAcrossBarcode(ImageBuffer* image);
NXR_API int NXR_1DBarCodeDrawLinesAcrossBarcodeIndirect(ImageBuffer* source,
                                                        ImageBuffer* destination, int copyFlag);
