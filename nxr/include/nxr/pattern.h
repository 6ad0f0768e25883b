// Pattern matching: the correlation coefficient of a pattern laid over an
// image, and the three template matchers that keep a taught pattern on a
// structure of the search image:
//
// - NGC (normalised grayscale correlation): scores every unrotated placement
//   of the pattern inside the region of interest and keeps each placement
//   whose score reaches the match threshold, with a sub-pixel position.
// - FB (feature based): a generalised Hough transform over edge directions
//   that reports the one best position and rotation within an angle range.
// - Fast FB: the same voting keyed by grey level instead of edge direction,
//   one accumulator for all rotations, the orientation estimated afterwards.
//
// Positions are grid coordinates (column from the left, row from the bottom
// row) unless a getter says it converts by the image's coordinate flag;
// angles are radians counter-clockwise unless a name says degrees.
//
// Pattern structures: a family structure owns its current pattern structure.
// GetPattern lends it; SetPattern installs another one and hands the previous
// one to the caller; UnLoadPattern frees its arrays and zeroes it; the free
// exports release only the record itself, so unload a pattern before freeing
// it.
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

enum NxrPatternStatus : int {
  NXR_PATTERN_ABORTED = 7,            // the library's terminate flag was raised
  NXR_PATTERN_ROI_TOO_NARROW = 45,    // NGC: narrower than the pattern; FB: fewer than 5 columns
  NXR_PATTERN_ROI_TOO_LOW = 46,       // NGC: lower than the pattern; FB: fewer than 5 rows
  NXR_NGC_BAD_THRESHOLD = 71,         // match threshold outside 0..1
  NXR_NGC_NO_PATTERN = 72,            // bad pattern image, no pattern or no pattern data
  NXR_NGC_NO_MATCH = 73,              // no match to choose from
  NXR_FB_NO_PATTERN = 161,
  NXR_FB_UNLOAD_FAILED = 162,
  NXR_FAST_FB_NO_PATTERN = 166,
  NXR_FAST_FB_UNLOAD_FAILED = 167,
};

// ---- pattern structures and match records ---------------------------------------
struct NGCPatternStructure {
  int width;
  int height;
  float* data;  // width x height grey values, row 0 the bottom row
  float mean;   // mean of the sampled values; 0 for the direct correlation kind
};

// entries[bin] holds entryCounts[bin] entries of two floats {distance, angle}:
// the polar vector from an edge pixel to the reference point.
struct FBPatternStructure {
  int width;
  int height;
  float referenceX;
  float referenceY;  // row from the bottom row
  int binCount;      // 180 or 360 edge-direction bins
  float binWidth;    // radians
  int* entryCounts;
  float** entries;
  float mean;
  float* data;
};

// As FBPatternStructure, but 256 grey-level bins of width 1.0, entries of
// three floats {distance, angle, edgeDirection}, and the pattern's own
// orientation by the orientation method in force when it was loaded.
struct FastFBPatternStructure {
  int width;
  int height;
  float referenceX;
  float referenceY;
  int binCount;
  float binWidth;
  int* entryCounts;
  float** entries;
  float mean;
  float* data;
  float orientation;
};

struct FBMatchResult {
  float x;            // column of the pattern's reference point
  float y;            // row of the reference point, from the bottom row
  float orientation;  // radians
  float score;        // best accumulator cell over the mean cell
  float correlation;  // 0..1
};

// Family structures; their layout is private to the library.
struct NGCStructure;
struct FBStructure;
struct FastFBStructure;

struct NGCCalculationParams {
  int decimation;       // sampling step inside the pattern, >= 1
  int correlationKind;  // 1 direct, 0 average-normalised
};

struct FBCalculationParams {
  float minimumEdgeMagnitude;     // fraction 0..1 of the greatest magnitude
  int decimation;                 // every decimation-th edge pixel votes, >= 1
  int gradientOperator;           // 0 Sobel, 1 kernel, 2 horizontal, 3 vertical
  int degreesForAveraging;        // direction tolerance 0..179
  int optimizeForNegativeImages;  // 1: directions modulo 180 degrees
  int edgeWeighting;              // 0 by magnitude, 1 uniform
  int correlationKind;            // 1 direct, 0 average-normalised
};

struct FastFBCalculationParams {
  float minimumEdgeMagnitude;
  int decimation;
  int gradientOperator;
  int grayscaleLevelVariationRange;  // 0..255
  int edgeWeighting;
  int correlationKind;
  int orientationMethod;  // 0 edge axis of the match window, 1 of the voters, 2 mean direction
};

struct FBAngularSearchRange {
  float start;  // degrees
  float end;
};

// ---- correlation coefficient --------------------------------------------------
// |correlation| of the pattern's grey values rotated by angle about its
// centre pixel and laid with that centre on point. Kind 1 direct, 0
// average-normalised. 15 for another kind or a footprint leaving the image.
NXR_API float NXR_ComputeCorrelationCoefficient(ImageBuffer* image, ImageBuffer* pattern,
                                                int grayscaleVariable, int correlationKind,
                                                NXR_POINT_2Df point, float angle, int* status);

// ---- allocation of pattern structures and family records ---------------------
NXR_API NGCPatternStructure* NXR_PatternMatchingNGCAllocatePatternStructureExport(int* status);
NXR_API FBPatternStructure* NXR_FBPatternMatchingAllocatePatternStructureExport(int* status);
NXR_API FastFBPatternStructure* NXR_FastFBPatternMatchingAllocatePatternStructureExport(int* status);
NXR_API NGCStructure* NXR_PatternMatchingNGCAllocateStructureExport(int* status);
NXR_API FBStructure* NXR_FBPatternMatchingAllocateStructureExport(int* status);
NXR_API FastFBStructure* NXR_FastFBPatternMatchingAllocateStructureExport(int* status);
NXR_API NGCPatternStructure** NXR_PatternMatchingNGCAllocatePatternStructureVectorExport(int n,
                                                                                       int* status);
NXR_API FBPatternStructure** NXR_FBPatternMatchingAllocatePatternStructureVectorExport(int n,
                                                                                     int* status);
NXR_API FastFBPatternStructure** NXR_FastFBPatternMatchingAllocatePatternStructureVectorExport(
    int n, int* status);
// Free the record memory only; null is accepted.
NXR_API int NXR_PatternMatchingNGCFreePatternStructureExport(NGCPatternStructure* pattern);
NXR_API int NXR_FBPatternMatchingFreePatternStructureExport(FBPatternStructure* pattern);
NXR_API int NXR_FastFBPatternMatchingFreePatternStructureExport(FastFBPatternStructure* pattern);
NXR_API int NXR_PatternMatchingNGCFreeStructureExport(NGCStructure* structure);
NXR_API int NXR_FBPatternMatchingFreeStructureExport(FBStructure* structure);
NXR_API int NXR_PatternMatchingNGCFreePatternStructureVectorExport(NGCPatternStructure** vector);
NXR_API int NXR_FBPatternMatchingFreePatternStructureVectorExport(FBPatternStructure** vector);
NXR_API int NXR_FastFBPatternMatchingFreePatternStructureVectorExport(
    FastFBPatternStructure** vector);

// ---- match records of the FB and fast FB matchers -----------------------------------
// y' = height - 1 - y when the image's coordinate flag is set.
NXR_API NXR_POINT_2Df NXR_FBPatternMatchingGetMatchCoords(ImageBuffer* image,
                                                         const FBMatchResult* result, int* status);
NXR_API NXR_POINT_2Df NXR_FastFBPatternMatchingGetMatchCoords(ImageBuffer* image,
                                                             const FBMatchResult* result,
                                                             int* status);
NXR_API float NXR_FBPatternMatchingGetMatchCorrelationCoefficient(const FBMatchResult* result,
                                                                  int* status);
NXR_API float NXR_FastFBPatternMatchingGetMatchCorrelationCoefficient(const FBMatchResult* result,
                                                                      int* status);
// Degrees, neither normalised nor mirrored.
NXR_API float NXR_FBPatternMatchingGetMatchOrientation(const FBMatchResult* result, int* status);
NXR_API float NXR_FastFBPatternMatchingGetMatchOrientation(const FBMatchResult* result,
                                                           int* status);
NXR_API float NXR_FBPatternMatchingGetMatchScore(const FBMatchResult* result, int* status);
NXR_API float NXR_FastFBPatternMatchingGetMatchScore(const FBMatchResult* result, int* status);
// A plus marker at the point (grid coordinates); no structure needed.
NXR_API int NXR_FBPatternMatchingDrawMatchReferencePoint(ImageBuffer* image,
                                                         const NXR_POINT_2Df* point);
NXR_API int NXR_FastFBPatternMatchingDrawMatchReferencePoint(ImageBuffer* image,
                                                             const NXR_POINT_2Df* point);
NXR_API int NXR_FBPatternMatchingDrawMatchReferencePointIndirect(ImageBuffer* source,
                                                                 ImageBuffer* destination,
                                                                 const NXR_POINT_2Df* point,
                                                                 int copyFlag);
NXR_API int NXR_FastFBPatternMatchingDrawMatchReferencePointIndirect(ImageBuffer* source,
                                                                     ImageBuffer* destination,
                                                                     const NXR_POINT_2Df* point,
                                                                     int copyFlag);
// The pattern's rotated x and y axes through the match, as long as the
// current pattern is wide and high.
NXR_API int NXR_FBPatternMatchingDrawMatchReferencePointAndOrientation(ImageBuffer* image,
                                                                       const FBMatchResult* result);
NXR_API int NXR_FastFBPatternMatchingDrawMatchReferencePointAndOrientation(
    ImageBuffer* image, const FBMatchResult* result);
NXR_API int NXR_FBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(
    ImageBuffer* source, ImageBuffer* destination, const FBMatchResult* result, int copyFlag);
NXR_API int NXR_FastFBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(
    ImageBuffer* source, ImageBuffer* destination, const FBMatchResult* result, int copyFlag);

// ---- NGC -----------------------------------------------------------------------
NXR_API int NXR_PatternMatchingNGCCreateStructure(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCDestroyStructure(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_PatternMatchingNGCIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCClearROI(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_PatternMatchingNGCGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCSetROIFlag(ImageBuffer* image, int flag);
// The selector, or the status code (1, 20, 70) in its place.
NXR_API int NXR_PatternMatchingNGCGetGrayscaleVar(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_PatternMatchingNGCDrawROI(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                  int copyFlag);

// Teaches the whole pattern image; set the calculation parameters first, the
// pattern's mean depends on them.
NXR_API int NXR_PatternMatchingNGCLoadPattern(ImageBuffer* image, ImageBuffer* pattern);
// Converts the effective ROI into the search plane.
NXR_API int NXR_PatternMatchingNGCPrepareAnalysis(ImageBuffer* image);
// Scores every placement in the prepared plane; every placement at or above
// the threshold is a match (no suppression of neighbours), x offset slowest.
NXR_API int NXR_PatternMatchingNGCCarryOutAnalysis(ImageBuffer* image);
NXR_API int NXR_PatternMatchingNGCGetNumMatches(ImageBuffer* image, int* status);
// Bottom-left corner of the match; with the coordinate flag set, the row of
// its top edge counted from the top (height - pattern height - y).
NXR_API NXR_POINT_2Df NXR_PatternMatchingNGCGetMatchCoords(ImageBuffer* image, int index,
                                                          int* status);
NXR_API float NXR_PatternMatchingNGCGetMatchScore(ImageBuffer* image, int index, int* status);
// The first match of the greatest score; 73 without matches.
NXR_API int NXR_PatternMatchingNGCGetHighestScoreMatchNumber(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCSetMatchThreshold(ImageBuffer* image, float threshold);
NXR_API float NXR_PatternMatchingNGCGetMatchThreshold(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCSetCalculationParams(ImageBuffer* image,
                                                       NGCCalculationParams params);
// Writes decimation and correlation kind to params[0] and params[1].
NXR_API int NXR_PatternMatchingNGCGetCalculationParams(ImageBuffer* image, int* params);
NXR_API int NXR_PatternMatchingNGCDrawMatchOutline(ImageBuffer* image, int index);
NXR_API int NXR_PatternMatchingNGCDrawMatchOutlineIndirect(ImageBuffer* source,
                                                           ImageBuffer* destination, int index,
                                                           int copyFlag);
NXR_API NGCPatternStructure* NXR_PatternMatchingNGCGetPattern(ImageBuffer* image, int* status);
NXR_API int NXR_PatternMatchingNGCSetPattern(ImageBuffer* image, NGCPatternStructure* pattern);
NXR_API int NXR_PatternMatchingNGCUnLoadPattern(ImageBuffer* image);

// ---- FB ------------------------------------------------------------------------
NXR_API int NXR_FBPatternMatchingCreateStructure(ImageBuffer* image);
NXR_API int NXR_FBPatternMatchingDestroyStructure(ImageBuffer* image);
NXR_API int NXR_FBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_FBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingClearROI(ImageBuffer* image);
NXR_API int NXR_FBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_FBPatternMatchingGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_FBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_FBPatternMatchingDrawROI(ImageBuffer* image);
NXR_API int NXR_FBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                 int copyFlag);

// The reference point is in the pattern image's own user coordinates. The
// edge threshold, operator, polarity option and correlation kind in force
// shape the pattern's table.
NXR_API int NXR_FBPatternMatchingLoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                             NXR_POINT_2Df referencePoint);
// Sizes one accumulator per candidate rotation for the ROI and angle range.
NXR_API int NXR_FBPatternMatchingPrepareAnalysis(ImageBuffer* image);
NXR_API FBMatchResult NXR_FBPatternMatchingCarryOutAnalysis(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingSetAngularResolution(ImageBuffer* image, float degrees);
NXR_API float NXR_FBPatternMatchingGetAngularResolution(ImageBuffer* image, int* status);
// 15 unless -360 < start <= end < 360 and end - start < 360.
NXR_API int NXR_FBPatternMatchingSetAngularSearchRange(ImageBuffer* image,
                                                       FBAngularSearchRange range);
NXR_API int NXR_FBPatternMatchingGetAngularSearchRange(ImageBuffer* image, float* range);
NXR_API int NXR_FBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                                      const FBCalculationParams* params);
NXR_API int NXR_FBPatternMatchingGetCalculationParams(ImageBuffer* image,
                                                      FBCalculationParams* params);
NXR_API FBPatternStructure* NXR_FBPatternMatchingGetPattern(ImageBuffer* image, int* status);
NXR_API int NXR_FBPatternMatchingSetPattern(ImageBuffer* image, FBPatternStructure* pattern);
NXR_API int NXR_FBPatternMatchingUnLoadPattern(ImageBuffer* image);

// ---- fast FB ---------------------------------------------------------------------
NXR_API int NXR_FastFBPatternMatchingCreateStructure(ImageBuffer* image);
NXR_API int NXR_FastFBPatternMatchingDestroyStructure(ImageBuffer* image);
NXR_API int NXR_FastFBPatternMatchingDuplicateStructure(ImageBuffer* destination,
                                                        ImageBuffer* source);
NXR_API int NXR_FastFBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_FastFBPatternMatchingClearROI(ImageBuffer* image);
NXR_API int NXR_FastFBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_FastFBPatternMatchingGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_FastFBPatternMatchingGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_FastFBPatternMatchingSetROIFlag(ImageBuffer* image, int flag);
// 3 in place of the selector on an error.
NXR_API int NXR_FastFBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_FastFBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_FastFBPatternMatchingDrawROI(ImageBuffer* image);
NXR_API int NXR_FastFBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                     int copyFlag);

NXR_API int NXR_FastFBPatternMatchingLoadPattern(ImageBuffer* image, ImageBuffer* pattern,
                                                 NXR_POINT_2Df referencePoint);
NXR_API int NXR_FastFBPatternMatchingPrepareAnalysis(ImageBuffer* image);
NXR_API FBMatchResult NXR_FastFBPatternMatchingCarryOutAnalysis(ImageBuffer* image, int* status);
NXR_API int NXR_FastFBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                                          const FastFBCalculationParams* params);
NXR_API int NXR_FastFBPatternMatchingGetCalculationParams(ImageBuffer* image,
                                                          FastFBCalculationParams* params);
NXR_API FastFBPatternStructure* NXR_FastFBPatternMatchingGetPattern(ImageBuffer* image,
                                                                   int* status);
NXR_API int NXR_FastFBPatternMatchingSetPattern(ImageBuffer* image,
                                                FastFBPatternStructure* pattern);
NXR_API int NXR_FastFBPatternMatchingUnLoadPattern(ImageBuffer* image);
