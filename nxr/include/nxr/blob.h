// Blob analysis: finds the objects of an image (connected pixels whose
// grayscale value lies in a threshold band, inside the region of interest),
// labels and measures them, answers queries about them, grows, shrinks and
// fills them, and paints them.
//
// Object numbers: labelling numbers the objects 0..N-1 in the order in which
// the scan (rows from the bottom of the ROI upwards, each from the left) meets
// their first pixel; these full-scale numbers are what every per-object call
// takes. The objects that pass the filters (bin size, removal by pixel,
// removed borders) also carry qualifying numbers 0..Q-1.
//
// Results are in grid coordinates (column from the left, row from the bottom
// row, y up) except where a getter says it converts by the image's
// coordinate flag. Lengths and areas are reported in the image's current
// units.
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

enum NxrBlobStatus : int {
  NXR_BLOB_NO_POINT_OFF_LINE = 48,         // no object pixel lies off the line
  NXR_BLOB_NO_SEPARATED_PERIMETERS = 52,   // no separated-perimeters table (or object not separated)
  NXR_BLOB_NOTHING_TO_SEPARATE = 53,       // the object has no boundary pixel in the ROI
  NXR_BLOB_NO_OBJECT = 54,                 // no object to choose from
  NXR_BLOB_NO_SKELETONS = 56,              // no skeletons table
  NXR_BLOB_SKELETON_NOT_COMPUTED = 57,     // the object's skeleton has no points
  NXR_BLOB_NO_BOUNDARY_PIXEL = 58,         // no boundary pixel of the object in the ROI
  NXR_BLOB_INCONSISTENT_LABELS = 66,       // label image disagrees with the object count
  NXR_BLOB_INCONSISTENT_MERGE = 67,        // labels disagree while merging touching objects
};

struct BlobAnalysisThresholds { float low; float high; };
// A pair of areas in the image's current area units.
struct BlobAnalysisAreaRange { float minimum; float maximum; };

// 1: objects touching that side of the effective ROI do not qualify. Top is
// the side with the larger grid row.
struct BorderRemovalFlags { int left; int right; int top; int bottom; };

struct AdaptiveThresholdParams {
  int method;        // 0, the only method: a percentile of the ROI's values
  float percentile;  // percent
  int limitFlag;     // non-zero applies the limit
  int limitMode;     // 0: the limit is a lower bound, 1: an upper bound
  float limitValue;  // 0..255
};

// ---- structure and common operations ---------------------------------------
NXR_API int NXR_BlobAnalysisCreateStructure(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDestroyStructure(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_BlobAnalysisIsStructurePresent(ImageBuffer* image, int* status);
// SetROI, SetROIFlag and ClearROI also clear the pixel list.
NXR_API int NXR_BlobAnalysisClearROI(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_BlobAnalysisGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_BlobAnalysisGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_BlobAnalysisDrawROI(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                            int copyFlag);

// ---- parameters ------------------------------------------------------------
NXR_API BlobAnalysisThresholds NXR_BlobAnalysisGetThresholds(ImageBuffer* image, int* status);
// 15 unless 0 <= low <= high <= 255.
NXR_API int NXR_BlobAnalysisSetThresholds(ImageBuffer* image, BlobAnalysisThresholds thresholds);
// Connectivity 1: 8-connected objects; 0: 4-connected. Anything else gives 15.
NXR_API int NXR_BlobAnalysisGetCalculationParams(ImageBuffer* image, int* connectivity);
NXR_API int NXR_BlobAnalysisSetCalculationParams(ImageBuffer* image, int connectivity);
NXR_API int NXR_BlobAnalysisGetLimitBinSizeFlag(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisSetLimitBinSizeFlag(ImageBuffer* image, int flag);
NXR_API BlobAnalysisAreaRange NXR_BlobAnalysisGetBinSize(ImageBuffer* image, int* status);
// Stores the pair unchecked and turns the bin-size filter on.
NXR_API int NXR_BlobAnalysisSetBinSize(ImageBuffer* image, BlobAnalysisAreaRange binSize);
NXR_API BorderRemovalFlags NXR_BlobAnalysisGetRemoveObjectsOnBordersFlags(ImageBuffer* image,
                                                                         int* status);
NXR_API int NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(ImageBuffer* image,
                                                           const BorderRemovalFlags* flags);
// Only the listed pixels (grid coordinates) may become objects until the
// list is cleared; 5 when the copy cannot be made.
NXR_API int NXR_BlobAnalysisDisregardPixelsThatAreNotInPixelList(ImageBuffer* image,
                                                                 const NXR_POINT_2Di* pixels,
                                                                 int count);
NXR_API int NXR_BlobAnalysisClearPixelList(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisGetAdaptiveThresholdingCalculationParams(
    ImageBuffer* image, AdaptiveThresholdParams* params);
NXR_API int NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(
    ImageBuffer* image, const AdaptiveThresholdParams* params);
// The grey value at the configured percentile of the effective ROI.
NXR_API float NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(ImageBuffer* image,
                                                                       int* status);

// ---- finding objects ---------------------------------------------------------
// Labels the objects and measures them.
NXR_API int NXR_BlobAnalysisThresholdObjects(ImageBuffer* image);
// Marks the objects touching the ROI sides whose border flag is 1.
NXR_API int NXR_BlobAnalysisRemoveObjectsOnBorders(ImageBuffer* image);
// Qualifies the objects and computes the statistics over the qualifying ones.
NXR_API int NXR_BlobAnalysisComputeObjectParameters(ImageBuffer* image);
// ThresholdObjects, RemoveObjectsOnBorders, ComputeObjectParameters.
NXR_API int NXR_BlobAnalysisFindObjects(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisIsObjectOnRemovedBorder(ImageBuffer* image, int object, int* status);

// Removal by pixel: an object is removed while any listed pixel carries its
// label, across new labellings. A pixel outside the image gives 15.
NXR_API int NXR_BlobAnalysisRemoveObjectAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel);
NXR_API int NXR_BlobAnalysisUnRemoveObjectAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel);
NXR_API int NXR_BlobAnalysisUnRemoveObjectAtAllPixels(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisIsObjectRemoved(ImageBuffer* image, int object, int* status);

// ---- object parameters (full-scale numbers; 15 outside 0..N-1) -------------
NXR_API float NXR_BlobAnalysisGetNumPixelsInObject(ImageBuffer* image, int object, int* status);
NXR_API float NXR_BlobAnalysisGetObjectArea(ImageBuffer* image, int object, int* status);
// y converted by the image's coordinate flag.
NXR_API NXR_POINT_2Df NXR_BlobAnalysisGetObjectCentroid(ImageBuffer* image, int object,
                                                         int* status);
NXR_API float NXR_BlobAnalysisGetObjectEquivalentDiameter(ImageBuffer* image, int object,
                                                          int* status);
NXR_API float NXR_BlobAnalysisGetObjectEquivalentRadius(ImageBuffer* image, int object,
                                                        int* status);
NXR_API float NXR_BlobAnalysisGetObjectPerimeter(ImageBuffer* image, int object, int* status);
NXR_API float NXR_BlobAnalysisGetObjectXAxisProjection(ImageBuffer* image, int object,
                                                       int* status);
NXR_API float NXR_BlobAnalysisGetObjectYAxisProjection(ImageBuffer* image, int object,
                                                       int* status);
NXR_API BlobAnalysisAreaRange NXR_BlobAnalysisGetFullScaleMinMaxObjectArea(ImageBuffer* image,
                                                                          int* status);
NXR_API BlobAnalysisAreaRange NXR_BlobAnalysisGetMinMaxObjectArea(ImageBuffer* image,
                                                                 int* status);
NXR_API float NXR_BlobAnalysisGetAverageObjectArea(ImageBuffer* image, int* status);
NXR_API float NXR_BlobAnalysisGetMedianObjectArea(ImageBuffer* image, int* status);
NXR_API float NXR_BlobAnalysisGetTotalObjectArea(ImageBuffer* image, int* status);
NXR_API float NXR_BlobAnalysisGetAreaPercentage(ImageBuffer* image, int* status);
NXR_API float NXR_BlobAnalysisGetAverageObjectEqDiamFromAverageObjectArea(float area,
                                                                          int* status);
// {smallest column, smallest row, largest column, largest row} of the
// qualifying pixels in the ROI; 54 (out unchanged) when there are none.
NXR_API int NXR_BlobAnalysisPostComputeExtentsOfAllObjects(ImageBuffer* image, float* extents);

// ---- queries ---------------------------------------------------------------
NXR_API int NXR_BlobAnalysisGetNumberOfObjects(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisGetFullScaleNumberOfObjects(ImageBuffer* image, int* status);
// 54 when Q = 0, 15 for a qualifying number outside 0..Q-1; -1 on error.
NXR_API int NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(
    ImageBuffer* image, int qualifying, int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(ImageBuffer* image,
                                                                    int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfSmallestFullScaleObject(ImageBuffer* image,
                                                                     int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfLargestObject(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfSmallestObject(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfCentermostObject(ImageBuffer* image, int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfMaximumXAxisProjectionObject(ImageBuffer* image,
                                                                          float* value,
                                                                          int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfMaximumYAxisProjectionObject(ImageBuffer* image,
                                                                          float* value,
                                                                          int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfMinimumXAxisProjectionObject(ImageBuffer* image,
                                                                          float* value,
                                                                          int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfMinimumYAxisProjectionObject(ImageBuffer* image,
                                                                          float* value,
                                                                          int* status);
// The label at the pixel: a full-scale number, -1 background, -3 not examined.
NXR_API int NXR_BlobAnalysisGetObjectNumberAtCoordinate(ImageBuffer* image, NXR_POINT_2Di pixel,
                                                        int* status);
// width x height labels, row 0 at the bottom, owned by the structure.
NXR_API int* NXR_BlobAnalysisGetObjectLabelVectorExport(ImageBuffer* image, int* status);
// The caller provides GetNumPixelsInObject entries in each array; with edge
// request 1 each pixel's edge flag is written too.
NXR_API int NXR_BlobAnalysisGetListOfPixelsInObject(ImageBuffer* image, int object,
                                                    NXR_POINT_2Df* points, int edgeRequest,
                                                    int* edgeFlags);

// ---- shape measures ----------------------------------------------------------
NXR_API int NXR_BlobAnalysisPostComputePrincipalAxisAngles(ImageBuffer* image, int object,
                                                           float* major, float* minor);
NXR_API int NXR_BlobAnalysisComputeObject_MIC_MCC(ImageBuffer* image, int object);
NXR_API float NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(ImageBuffer* image,
                                                                      int object, int* status);
NXR_API float NXR_BlobAnalysisGetObjectMaximumInscribedCircleRadius(ImageBuffer* image,
                                                                    int object, int* status);
NXR_API float NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(ImageBuffer* image,
                                                                          int object,
                                                                          int* status);
NXR_API float NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleRadius(ImageBuffer* image,
                                                                        int object,
                                                                        int* status);
// Longest chord in pixels, its ends through end1 and end2.
NXR_API float NXR_BlobAnalysisComputeObjectExtents(ImageBuffer* image, int object,
                                                   NXR_POINT_2Df* end1, NXR_POINT_2Df* end2,
                                                   int* status);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfLargestExtentsObject(ImageBuffer* image,
                                                                  NXR_POINT_2Df* end1,
                                                                  NXR_POINT_2Df* end2,
                                                                  float* length, int* status);
// p1 and p2 in grid coordinates; the farthest object pixel, {0, 0} on error.
NXR_API NXR_POINT_2Df NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
    ImageBuffer* image, int object, NXR_POINT_2Df p1, NXR_POINT_2Df p2, int* status);
NXR_API int NXR_BlobAnalysisGetHistogram(ImageBuffer* image, int* counts);

// ---- separated perimeters ------------------------------------------------------
NXR_API int NXR_BlobAnalysisSeparateObjectPerimeters(ImageBuffer* image, int object);
NXR_API int NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ImageBuffer* image, int object,
                                                                  int* status);
NXR_API int NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(ImageBuffer* image, int object,
                                                                 int* status);
NXR_API int NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ImageBuffer* image,
                                                                         int object,
                                                                         int perimeter,
                                                                         int* status);
NXR_API int NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(ImageBuffer* image, int object,
                                                               int perimeter,
                                                               NXR_POINT_2Df* points);
NXR_API float NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(ImageBuffer* image,
                                                                    int object, int perimeter,
                                                                    NXR_POINT_2Di* end1,
                                                                    NXR_POINT_2Di* end2,
                                                                    int* status);

// ---- morphology, relabelling, hole filling ---------------------------------------
// Square neighbourhoods of radius n (n >= 1). The morphology operations change
// only the label image; RecomputeObjectProperties relabels and remeasures.
NXR_API int NXR_BlobAnalysisDilateAllObjects(ImageBuffer* image, int n);
NXR_API int NXR_BlobAnalysisDilateObject(ImageBuffer* image, int object, int n);
NXR_API int NXR_BlobAnalysisErodeAllObjects(ImageBuffer* image, int n);
NXR_API int NXR_BlobAnalysisErodeObject(ImageBuffer* image, int object, int n);
NXR_API int NXR_BlobAnalysisRecomputeObjectProperties(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisFloodFillObject(ImageBuffer* image, int object, int recompute,
                                            int pointCount, const NXR_POINT_2Df* points);
NXR_API int NXR_BlobAnalysisComputeObjectSkeleton(ImageBuffer* image, int object);

// ---- drawing -------------------------------------------------------------------
// Outline pixels take the painted image's line colour, inner pixels its fill
// colour. Indirect forms paint into a destination of the same size with its
// colours, after copying the analysed image's pixels when copyFlag is 1.
NXR_API int NXR_BlobAnalysisDrawAllObjects(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDrawAllObjectsIndirect(ImageBuffer* image, ImageBuffer* destination,
                                                   int copyFlag);
NXR_API int NXR_BlobAnalysisDrawAllObjectsPerimeter(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(ImageBuffer* image,
                                                            ImageBuffer* destination,
                                                            int copyFlag);
NXR_API int NXR_BlobAnalysisDrawBackground(ImageBuffer* image);
NXR_API int NXR_BlobAnalysisDrawBackgroundIndirect(ImageBuffer* image, ImageBuffer* destination,
                                                   int copyFlag);
NXR_API int NXR_BlobAnalysisDrawObject(ImageBuffer* image, int object);
NXR_API int NXR_BlobAnalysisDrawObjectIndirect(ImageBuffer* image, ImageBuffer* destination,
                                               int object, int copyFlag);
NXR_API int NXR_BlobAnalysisDrawObjectPerimeter(ImageBuffer* image, int object);
NXR_API int NXR_BlobAnalysisDrawObjectPerimeterIndirect(ImageBuffer* image,
                                                        ImageBuffer* destination, int object,
                                                        int copyFlag);
NXR_API int NXR_BlobAnalysisDrawObjectIndividualPerimeter(ImageBuffer* image, int object,
                                                          int perimeter);
NXR_API int NXR_BlobAnalysisDrawObjectIndividualPerimeterIndirect(ImageBuffer* image,
                                                                  ImageBuffer* destination,
                                                                  int object, int perimeter,
                                                                  int copyFlag);
NXR_API int NXR_BlobAnalysisDrawObjectSkeleton(ImageBuffer* image, int object);
NXR_API int NXR_BlobAnalysisDrawObjectSkeletonIndirect(ImageBuffer* image,
                                                       ImageBuffer* destination, int object,
                                                       int perimeter, int copyFlag);
// A line through the centroid at the angle (radians), half-length the
// diagonal of the object's extents (half that for the Indirect form).
NXR_API int NXR_BlobAnalysisDrawObjectPrincipalAxis(ImageBuffer* image, int object, float angle);
NXR_API int NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(ImageBuffer* image,
                                                            ImageBuffer* destination,
                                                            int object, float angle,
                                                            int copyFlag);
