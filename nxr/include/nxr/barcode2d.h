// 2D barcode reading: Data Matrix symbols of the ECC200 kind. The tool finds
// the symbol with the image's blob analysis (the L-shaped finder and the dark
// modules joined to it form one object whose outline gives the corners),
// samples the module grid along the timing edges, corrects the codewords
// and decodes the ASCII, C40 and Text encodations.
//
// Typical use: CreateStructure; SetROI; SetCalculationParams;
// PrepareCalculations; LocateBarcode; ReadBarcode; the drawing exports.
// All points are grid coordinates (x from the left, y up from the bottom
// row) and are never converted by the image's coordinate flag.
#pragma once

#include "nxr/types.h"

enum NxrBarcode2DStatus : int {
  NXR_2DBARCODE_INVALID_PARAMETERS = 14,  // a calculation parameter out of range
  NXR_2DBARCODE_NOT_LOCATED = 2332,       // no location, zero-length direction, grid present
  NXR_2DBARCODE_NO_CODEWORDS = 2333,      // no module grid or codeword work buffers
  NXR_2DBARCODE_TOO_MANY_ERRORS = 2334,   // beyond the error correction's capacity
  NXR_2DBARCODE_UNSUPPORTED_ENCODATION = 2335,
  NXR_2DBARCODE_TEXT_TOO_LONG = 2336,     // the caller's text buffer is too small
  NXR_2DBARCODE_DRAW_NOT_LOCATED = 2337,  // drawing before a successful location
  NXR_2DBARCODE_NOT_SAMPLED = 2338,       // drawing the parse results before a sampling
  NXR_2DBARCODE_OUTSIDE = 2339,           // a sampling point or window pixel outside
  NXR_2DBARCODE_CORNER_OUTSIDE = 2340,    // the symbol's fourth corner outside
  NXR_2DBARCODE_BAD_C40_VALUE = 2341,
  NXR_2DBARCODE_BAD_TEXT_VALUE = 2342,
};

struct BarCode2DCalculationParams {
  int threshold;            // 0..255: a pixel is dark at or below it
  int removeLeftBorder;     // border filters handed to the blob analysis
  int removeTopBorder;
  int removeRightBorder;
  int removeBottomBorder;
  int windowMode;           // 0: window follows the module pitch; 1: fixed half-size
  int windowHalfSize;       // >= 0, pixels, window mode 1
  float windowFraction;     // 0..1 of the smaller pitch, window mode 0
  float darkFraction;       // 0..1 of a window's pixels that makes a module dark
};

struct BarCode2DLocationInfo {
  int located;
  NXR_POINT_2Df firstEnd;
  NXR_POINT_2Df secondEnd;
  NXR_POINT_2Df corner;
  NXR_POINT_2Df oppositeCorner;
  float objectExtent;
  float diagonal;
  NXR_POINT_2Df centre;
  float firstEndDistance;
  float secondEndDistance;
  int objectNumber;
};

struct BarCode2DParsingResults {
  int parsed;
  int columns;
  int rows;
  unsigned char* moduleGrid;  // rows x columns of '1' dark / '0' light; null outside a reading
  float horizontalPitch;
  float verticalPitch;
  float columnScanMaximumRun;
  float columnScanMinimumRun;
  float rowScanMaximumRun;
  float rowScanMinimumRun;
};

// ---- structure and common operations ---------------------------------------
// Creation also creates the image's blob analysis structure; destruction
// first destroys it.
NXR_API int NXR_2DBarCodeCreateStructure(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDestroyStructure(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_2DBarCodeIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_2DBarCodeClearROI(ImageBuffer* image);
NXR_API int NXR_2DBarCodeSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_2DBarCodeGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_2DBarCodeGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_2DBarCodeSetROIFlag(ImageBuffer* image, int flag);
// 3 on error.
NXR_API int NXR_2DBarCodeGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_2DBarCodeSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_2DBarCodeDrawROI(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag);

// ---- parameters ------------------------------------------------------------
NXR_API int NXR_2DBarCodeGetCalculationParams(ImageBuffer* image, BarCode2DCalculationParams* out);
NXR_API int NXR_2DBarCodeSetCalculationParams(ImageBuffer* image,
                                              const BarCode2DCalculationParams* params);
NXR_API int NXR_2DBarCodeGetSymbologyParams(ImageBuffer* image, int* out);
NXR_API int NXR_2DBarCodeSetSymbologyParams(ImageBuffer* image, int symbology);

// ---- location and reading ------------------------------------------------------
// The effective ROI into the grayscale plane; run after every change of the
// image or the ROI.
NXR_API int NXR_2DBarCodePrepareCalculations(ImageBuffer* image);
NXR_API int NXR_2DBarCodeLocateBarcode(ImageBuffer* image);
NXR_API int NXR_2DBarCodeGetLocationInfo(ImageBuffer* image, BarCode2DLocationInfo* out);
NXR_API int NXR_2DBarCodeGetParsingResults(ImageBuffer* image, BarCode2DParsingResults* out);
// Samples, corrects and decodes; corrected receives the number of codewords
// the error correction changed. 2336 when the text needs more than
// textSize - 1 bytes.
NXR_API int NXR_2DBarCodeReadBarcode(ImageBuffer* image, char* text, int textSize,
                                     int* corrected);

// ---- drawing -------------------------------------------------------------------
// Indirect forms draw the source's results into a destination of the same
// size with its drawing state, after copying the source's pixels when
// copyFlag is 1.
NXR_API int NXR_2DBarCodeDrawBarcodeAllObjects(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDrawBarcodeAllObjectsIndirect(ImageBuffer* source,
                                                       ImageBuffer* destination, int copyFlag);
NXR_API int NXR_2DBarCodeDrawBarcodeLargestObject(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDrawBarcodeLargestObjectIndirect(ImageBuffer* source,
                                                          ImageBuffer* destination,
                                                          int copyFlag);
NXR_API int NXR_2DBarCodeDrawBarcodeStructure(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDrawBarcodeStructureIndirect(ImageBuffer* source,
                                                      ImageBuffer* destination, int copyFlag);
NXR_API int NXR_2DBarCodeDrawBarcodeParseResults(ImageBuffer* image);
NXR_API int NXR_2DBarCodeDrawBarcodeParseResultsIndirect(ImageBuffer* source,
                                                         ImageBuffer* destination,
                                                         int copyFlag);
