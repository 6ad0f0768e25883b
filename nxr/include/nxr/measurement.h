// The measurement tool family: a Structure hung on an image (region of
// interest, edge work plane, gauge settings), edge points, line and circle
// geometry, Hough line finding and trace width, grayscale-position and
// line-width gauges, segment gauges and the drawings of their results.
//
// Coordinates are pixels in internal rows (row 0 is the bottom row of the
// picture) unless a function says it applies the image's coordinate-system
// flag. Lengths come back in the image's current linear units.
#pragma once

#include "nxr/types.h"

// The line x cos(angle) + y sin(angle) = distance (pixels, radians).
struct NormalFormLine { float distance; float angle; };

// A circle in pixels, centre in internal rows.
struct CircleRecord { float centerX; float centerY; float radius; };

// Stored for the caller's circle fitting; the library itself reads neither.
struct BestFitParameters { int method; float fraction; };

// Inclusive range of grayscale values, 0 <= low <= high <= 255.
struct GrayscaleRange { int low; int high; };

// Fractions of a line's strongest gradient that arm (high) and end (low) the
// search for the line's edges.
struct LineWidthCalculationParameters { float highFraction; float lowFraction; };

enum NxrMeasurementStatus : int {
  NXR_PARALLEL_LINES = 8,
  NXR_ROI_TOO_NARROW = 45,     // fewer than 5 columns
  NXR_ROI_TOO_LOW = 46,        // fewer than 5 rows
  NXR_NO_EDGE_FOUND = 49,
  NXR_NO_PIXEL_IN_RANGE = 61,
  NXR_NO_LINE_EDGES = 62,
  NXR_NOT_A_FUNNEL = 63,
  NXR_GAUGE_FAILED = 65,       // a diameter or gage-line gauge found no answer
  NXR_NO_TRACE_FOUND = 125,
  NXR_LINE_MISSES_ROI = 2700,
  NXR_LINE_TOO_SHORT_IN_ROI = 2701,
};

// Edge operators of NXR_MeasurementEdgeDetect.
enum NxrEdgeOperator : int {
  NXR_EDGE_SOBEL = 0,
  NXR_EDGE_KERNEL_GRADIENT = 1,
  NXR_EDGE_HORIZONTAL_SOBEL = 2,
  NXR_EDGE_VERTICAL_SOBEL = 3,
};

// ---- Structure and region of interest --------------------------------------
NXR_API int NXR_MeasurementCreateStructure(ImageBuffer* image);
NXR_API int NXR_MeasurementDestroyStructure(ImageBuffer* image);
NXR_API int NXR_MeasurementDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_MeasurementIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_MeasurementSetBestFitParameters(ImageBuffer* image, BestFitParameters parameters);
NXR_API int NXR_MeasurementGetBestFitParameters(ImageBuffer* image, BestFitParameters* parameters);

// The corners may come in any order; y values follow the coordinate flag.
NXR_API int NXR_MeasurementSetROI(ImageBuffer* image, const ROI* roi);
// The effective ROI (clamped to the image, or the whole image when the ROI
// is off), in the caller's coordinate system.
NXR_API ROI NXR_MeasurementGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_MeasurementClearROI(ImageBuffer* image);
NXR_API int NXR_MeasurementSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_MeasurementGetROIFlag(ImageBuffer* image, int* status);

// ---- Edges ------------------------------------------------------------------
// Gradient magnitude of the grayscale variable over the effective ROI into
// the Structure's work plane (zero on the ROI's border and outside it).
NXR_API int NXR_MeasurementEdgeDetect(ImageBuffer* image, int grayscaleVariable, int edgeOperator);
// The strongest work-plane sample of the effective ROI, sub-pixel.
NXR_API NXR_POINT_2Df NXR_MeasurementFindPoint(ImageBuffer* image, int* status, int* found);
// Sub-pixel luminance edge along the segment. polarity 0 dark to bright,
// 1 bright to dark; interpolationMode 0 nearest, 1 bilinear; searchMode 1
// the first edge from `first`, 0 the edge nearest to startFraction.
NXR_API NXR_POINT_2Df NXR_MeasurementGetEdgePointAlongLineSegment(
    ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity, float threshold,
    int interpolationMode, float* position, int searchMode, float startFraction, int* status);
// The same search along each of count segments of one image (firsts[i] to
// seconds[i], started at startFractions[i]), the image checked once for
// them all: statuses[i], positions[i] and points[i] are what the search
// above gives for that segment (position 0 and the point `first` where its
// status is not 0). Returns 0, the image check's code (no search made), 15
// for a negative count, or 25 for a missing array.
NXR_API int NXR_MeasurementGetEdgePointsAlongLineSegments(ImageBuffer* image, int count,
                                                          const NXR_POINT_2Df* firsts,
                                                          const NXR_POINT_2Df* seconds,
                                                          const float* startFractions, int polarity,
                                                          float threshold, int interpolationMode,
                                                          int searchMode, NXR_POINT_2Df* points,
                                                          float* positions, int* statuses);
NXR_API NXR_POINT_2Df NXR_MeasurementGetCircleCenterPoint(ImageBuffer* image,
                                                          const CircleRecord* circle, int* status);

// ---- Line and circle geometry ------------------------------------------------
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLineThroughTwoPoints(ImageBuffer* image,
                                                                          NXR_POINT_2Df first,
                                                                          NXR_POINT_2Df second,
                                                                          int* status);
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(NXR_POINT_2Df first,
                                                                           NXR_POINT_2Df second,
                                                                           int* status);
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(
    ImageBuffer* image, NXR_POINT_2Df point, float directionAngle, int* status);
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo1(
    NXR_POINT_2Df point, float directionAngle, int* status);
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(
    ImageBuffer* image, NXR_POINT_2Df point, NormalFormLine line, int* status);
NXR_API NormalFormLine NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(
    ImageBuffer* image, NXR_POINT_2Df point, NormalFormLine line, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfTwoLines(NormalFormLine first,
                                                                          NormalFormLine second,
                                                                          int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(
    ImageBuffer* image, NormalFormLine line, NXR_POINT_2Df point, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance1(
    NormalFormLine line, NXR_POINT_2Df point, int* status);
NXR_API float NXR_MeasurementComputeShortestLineToPointDistance(ImageBuffer* image,
                                                                NormalFormLine line,
                                                                NXR_POINT_2Df point, int* status);
NXR_API int NXR_MeasurementTranformNormalRepresentationOfLineToGeneralForm(NormalFormLine line,
                                                                           float* a, float* b,
                                                                           float* c);
NXR_API int NXR_MeasurementTranformNormalRepresentationOfLineToGeneralFormD(NormalFormLine line,
                                                                            double* a, double* b,
                                                                            double* c);
NXR_API int NXR_MeasurementTranformNormalRepresentationOfLineToSlopeInterceptForm(
    NormalFormLine line, float* slope, float* intercept);

NXR_API float NXR_MeasurementComputeAngleBetweenTwoLines(ImageBuffer* image, NormalFormLine first,
                                                         NormalFormLine second, int* status);
NXR_API float NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(ImageBuffer* image,
                                                                  NormalFormLine first,
                                                                  NormalFormLine second,
                                                                  int* status);
NXR_API float NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(ImageBuffer* image,
                                                                         NormalFormLine first,
                                                                         NormalFormLine second,
                                                                         int* status);
NXR_API float NXR_MeasurementComputeAngleDefinedByThreePoints(ImageBuffer* image,
                                                              NXR_POINT_2Df first,
                                                              NXR_POINT_2Df vertex,
                                                              NXR_POINT_2Df third, int* status);
NXR_API int NXR_MeasurementIsAngleBetweenStartAngleAndStopAngle(float angle, float startAngle,
                                                                float stopAngle, int* status);

// Needs a measurement Structure; {1, 1, 1} on failure.
NXR_API CircleRecord NXR_MeasurementComputeBestFitCircleThroughPoints(ImageBuffer* image, int count,
                                                                      const NXR_POINT_2Df* points,
                                                                      int* status);
NXR_API int NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(NormalFormLine line,
                                                                      const CircleRecord* circle,
                                                                      int* count,
                                                                      NXR_POINT_2Df* first,
                                                                      NXR_POINT_2Df* second);
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(
    NormalFormLine line, const CircleRecord* circle, NXR_POINT_2Df point, int* found, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementFindClosestPointOnCircle(ImageBuffer* image,
                                                              const CircleRecord* circle,
                                                              NXR_POINT_2Df point);
NXR_API NXR_POINT_2Df NXR_MeasurementFindFurthestPointOnCircle(ImageBuffer* image,
                                                               const CircleRecord* circle,
                                                               NXR_POINT_2Df point);
NXR_API float NXR_MeasurementGetCircleRadius(ImageBuffer* image, const CircleRecord* circle,
                                             int* status);
NXR_API float NXR_MeasurementGetCircleDiameter(ImageBuffer* image, const CircleRecord* circle,
                                               int* status);
NXR_API float NXR_MeasurementGetCirclePerimeter(ImageBuffer* image, const CircleRecord* circle,
                                                int* status);
NXR_API float NXR_MeasurementGetCircleArea(ImageBuffer* image, const CircleRecord* circle,
                                           int* status);

NXR_API float NXR_MeasurementPointToPointDistance(ImageBuffer* image, NXR_POINT_2Df first,
                                                  NXR_POINT_2Df second, int* status);
// The distance above from firsts[i] to seconds[i] for each i below count,
// into distances[i], the image's scale read once for them all. Returns 0,
// the scale's read status (1 or 20; no distance written), 15 for a
// negative count, or 25 for a missing array.
NXR_API int NXR_MeasurementPointToPointDistances(ImageBuffer* image, int count,
                                                 const NXR_POINT_2Df* firsts,
                                                 const NXR_POINT_2Df* seconds, float* distances);
NXR_API float NXR_MeasurementPointToPointDistanceInArbitraryUnits(NXR_POINT_2Df first,
                                                                  NXR_POINT_2Df second,
                                                                  int* status);
NXR_API float NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(ImageBuffer* image,
                                                                            float pixels,
                                                                            int* status);
NXR_API float NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(ImageBuffer* image,
                                                                            float distance,
                                                                            int* status);

// ---- Hough line finding and trace width ----------------------------------------
// Both read the work plane over the effective ROI (run edge detection first).
NXR_API NormalFormLine NXR_MeasurementFindLine(ImageBuffer* image, float* supportFraction,
                                               int* status);
// edges receives two records: the stronger edge, then the second one.
NXR_API float NXR_MeasurementTraceWidth(ImageBuffer* image, NormalFormLine* edges,
                                        float* supportFraction, int* status);
NXR_API int NXR_MeasurementSetTraceWidthCalculationParameters(ImageBuffer* image,
                                                              float minimumTraceWidth);
NXR_API int NXR_MeasurementGetTraceWidthCalculationParameters(ImageBuffer* image,
                                                              float* minimumTraceWidth);
NXR_API int NXR_MeasurementSetMinimumTraceWidthFlag(ImageBuffer* image, int flag);
NXR_API int NXR_MeasurementGetMinimumTraceWidthFlag(ImageBuffer* image, int* status);

// ---- Grayscale positions, line widths, funnel ------------------------------------
NXR_API NXR_POINT_2Df NXR_MeasurementFindBottommostPositionOfGrayscaleValue(
    ImageBuffer* image, int grayscaleVariable, GrayscaleRange range, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementFindTopmostPositionOfGrayscaleValue(
    ImageBuffer* image, int grayscaleVariable, GrayscaleRange range, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementFindLeftmostPositionOfGrayscaleValue(
    ImageBuffer* image, int grayscaleVariable, GrayscaleRange range, int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementFindRightmostPositionOfGrayscaleValue(
    ImageBuffer* image, int grayscaleVariable, GrayscaleRange range, int* status);

NXR_API float NXR_MeasurementWidthOfHorizontalLine(ImageBuffer* image, float* firstEdge,
                                                   float* secondEdge, int* status);
NXR_API float NXR_MeasurementWidthOfVerticalLine(ImageBuffer* image, float* firstEdge,
                                                 float* secondEdge, int* status);
NXR_API int NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(
    ImageBuffer* image, LineWidthCalculationParameters parameters);
NXR_API int NXR_MeasurementGetHorizontalAndVerticalLineWidthCalculationParameters(
    ImageBuffer* image, LineWidthCalculationParameters* parameters);
NXR_API int NXR_MeasurementGetPositionOfHorizontalLineDefinedByUpsideDownFunnelInflectionPoint(
    ImageBuffer* image, NormalFormLine* line, float widthFraction);

// ---- Segment gauges -------------------------------------------------------------
// caliperDirection 0 out-to-in, 1 in-to-out; distanceMode 0 horizontal,
// 1 vertical, 2 straight.
NXR_API int NXR_MeasurementCalipers(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                                    int polarity, int caliperDirection, float threshold,
                                    int interpolationMode, NXR_POINT_2Df* edge1,
                                    NXR_POINT_2Df* edge2, int distanceMode, float* distance);
NXR_API NXR_POINT_2Df NXR_MeasurementLeftDiminishingHorizontalDiameter(ImageBuffer* image,
                                                                       float percentage,
                                                                       int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementRightDiminishingHorizontalDiameter(ImageBuffer* image,
                                                                        float percentage,
                                                                        int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementLeftIncreasingHorizontalDiameter(ImageBuffer* image,
                                                                      float percentage,
                                                                      int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementRightIncreasingHorizontalDiameter(ImageBuffer* image,
                                                                       float percentage,
                                                                       int* status);
NXR_API NXR_POINT_2Df NXR_MeasurementGageLineMidPointOnHorizontalTaper(ImageBuffer* image,
                                                                       float gageDiameter,
                                                                       int* status);
// traceEdge 0 outer, 1 inner edge of the band.
NXR_API int NXR_MeasurementVerticalTraceWidth(ImageBuffer* image, int traceEdge, float* leftX,
                                              float* rightX, float* width);
NXR_API int NXR_MeasurementHorizontalTraceWidth(ImageBuffer* image, int traceEdge, float* lowerY,
                                                float* upperY, float* width);
// Moves the line onto the edges found across it; fraction x 255 is the
// edge threshold. The ROI is put in order in place.
NXR_API int NXR_Line_IterativeRefinement(ImageBuffer* image, ROI* roi, float fraction,
                                         NormalFormLine* line);

// ---- Drawing ----------------------------------------------------------------------
// With the drawn image's pen. The Indirect forms take the Structure from the
// source, draw into the destination (same size) and, with copyPixels 1,
// first copy the source's pixels into it.
NXR_API int NXR_MeasurementDrawCircle(ImageBuffer* image, const CircleRecord* circle);
NXR_API int NXR_MeasurementDrawLineAcrossEntireImage(ImageBuffer* image, NormalFormLine line);
NXR_API int NXR_MeasurementDrawLineBoundedByROI(ImageBuffer* image, NormalFormLine line);
NXR_API int NXR_MeasurementDrawLineBoundedByROIIndirect(ImageBuffer* source,
                                                        ImageBuffer* destination,
                                                        NormalFormLine line, int copyPixels);
NXR_API int NXR_MeasurementDrawPointMarker(ImageBuffer* image, NXR_POINT_2Df point);
NXR_API int NXR_MeasurementDrawROI(ImageBuffer* image);
NXR_API int NXR_MeasurementDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                           int copyPixels);
NXR_API int NXR_MeasurementDrawTrace(ImageBuffer* image, const NormalFormLine* edges);
NXR_API int NXR_MeasurementDrawTraceIndirect(ImageBuffer* source, ImageBuffer* destination,
                                             const NormalFormLine* edges, int copyPixels);
NXR_API int NXR_MeasurementDrawWidthOfHorizontalLine(ImageBuffer* image, float firstEdge,
                                                     float secondEdge);
NXR_API int NXR_MeasurementDrawWidthOfHorizontalLineIndirect(ImageBuffer* source,
                                                             ImageBuffer* destination,
                                                             float firstEdge, float secondEdge,
                                                             int copyPixels);
NXR_API int NXR_MeasurementDrawWidthOfVerticalLine(ImageBuffer* image, float firstEdge,
                                                   float secondEdge);
NXR_API int NXR_MeasurementDrawWidthOfVerticalLineIndirect(ImageBuffer* source,
                                                           ImageBuffer* destination,
                                                           float firstEdge, float secondEdge,
                                                           int copyPixels);
NXR_API int NXR_MeasurementLASERProfilingDrawHorizontalLineAcrossROI(ImageBuffer* image, float y);
NXR_API int NXR_MeasurementLASERProfilingDrawHorizontalLineAcrossROIIndirect(
    ImageBuffer* source, ImageBuffer* destination, float y, int copyPixels);
NXR_API int NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROI(ImageBuffer* image, float x);
NXR_API int NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROIIndirect(
    ImageBuffer* source, ImageBuffer* destination, float x, int copyPixels);
