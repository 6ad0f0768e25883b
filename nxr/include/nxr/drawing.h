// Drawing into images: the per-image drawing state (pen, fill colour, font,
// marker size), lines, rectangles, triangles, circles, ellipses, text,
// regions of interest, lines bounded by a region, arcs, elliptical arcs,
// NURBS and Bezier curves, arrows, markers and cross hairs.
//
// Points are image coordinates: their y is turned into a memory row by the
// image's coordinate-system flag unless a function says otherwise, then into
// a device row (height - 1 - memory row). Segments leave their end pixel
// out, except where both ends are drawn (lines, arcs, lines bounded by a
// region) while drawing accelerations are off.
#pragma once

#include "nxr/measurement.h"
#include "nxr/types.h"

struct LineParameters {
  int width;     // pixels
  int penStyle;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside frame
  RgbColor color;
};

struct DrawingFont {
  plat::LogFont font;
  RgbColor textColor;
  int textAlignment;  // the platform's text-alignment flags
};

// ---- state -------------------------------------------------------------------
NXR_API int NXR_DrawingSetLineParameters(ImageBuffer* image, const LineParameters* line);
NXR_API LineParameters NXR_DrawingGetLineParameters(ImageBuffer* image, int* status);
NXR_API int NXR_DrawingSetFillColor(ImageBuffer* image, const RgbColor* color);
NXR_API RgbColor NXR_DrawingGetFillColor(ImageBuffer* image, int* status);
NXR_API int NXR_DrawingSetFont(ImageBuffer* image, const DrawingFont* font);
// On failure: "Times New Roman", weight 400, character set 1, the rest 0.
// The record's member defaults make clang call it no C type; it is
// trivially copyable, so it is returned as any plain record would be.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
NXR_API DrawingFont NXR_DrawingGetFont(ImageBuffer* image, int* status);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
NXR_API int NXR_DrawSetPlusMarkerSize(ImageBuffer* image, int size);
NXR_API int NXR_DrawGetPlusMarkerSize(ImageBuffer* image, int* status);
// Library-wide: 1 draws every segment once (the far end pixel stays clear).
NXR_API int NXR_ApplyDrawingAccelerations(int flag);
// Extent of the text in the image's font on the window's device context
// (null window: the screen).
NXR_API int NXR_DrawingGetTextExtents(plat::Window* window, ImageBuffer* image, const char* text,
                                      plat::Size* extent);

// ---- shapes ------------------------------------------------------------------
NXR_API int NXR_DrawLine(ImageBuffer* image, NXR_POINT_2Df from, NXR_POINT_2Df to);
NXR_API int NXR_DrawRectangle(ImageBuffer* image, NXR_POINT_2Di corner, NXR_POINT_2Di opposite);
NXR_API int NXR_DrawFilledRectangle(ImageBuffer* image, NXR_POINT_2Di corner,
                                    NXR_POINT_2Di opposite);
NXR_API int NXR_DrawTriangle(ImageBuffer* image, NXR_POINT_2Di a, NXR_POINT_2Di b, NXR_POINT_2Di c);
NXR_API int NXR_DrawFilledTriangle(ImageBuffer* image, NXR_POINT_2Di a, NXR_POINT_2Di b,
                                   NXR_POINT_2Di c);
// An outline of trunc(2 pi r) + 1 segments from the rightmost point.
NXR_API int NXR_DrawCircle(ImageBuffer* image, NXR_POINT_2Df center, float radius);
NXR_API int NXR_DrawFilledCircle(ImageBuffer* image, NXR_POINT_2Df center, float radius);
// size: the full axes.
NXR_API int NXR_DrawEllipse(ImageBuffer* image, NXR_POINT_2Di center, NXR_SIZE_2Di size);
NXR_API int NXR_DrawFilledEllipse(ImageBuffer* image, NXR_POINT_2Di center, NXR_SIZE_2Di size);
NXR_API int NXR_DrawText(ImageBuffer* image, NXR_POINT_2Di position, const char* text);
NXR_API int NXR_DrawTextW(ImageBuffer* image, NXR_POINT_2Di position, const char16_t* text);
// The ROI's rows are memory rows whatever the coordinate-system flag.
NXR_API int NXR_DrawROI(ImageBuffer* image, const ROI* roi);
// Into destination (same size as source, else 90), after copying the
// source's pixels when copyFirst is 1.
NXR_API int NXR_DrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFirst,
                                const ROI* roi);
NXR_API int NXR_DrawLineBoundedByROI(ImageBuffer* image, NormalFormLine line, const ROI* roi);
NXR_API int NXR_DrawLineBoundedByROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                             NormalFormLine line, int copyFirst, const ROI* roi);
// First and last point of the line inside the ROI (found 0 when none).
// Needs no initialisation; always returns 0.
NXR_API int NXR_GetExtremePointsOfLineBoundedByROI(ImageBuffer* image, NormalFormLine line,
                                                   const ROI* roi, NXR_POINT_2Df* first,
                                                   NXR_POINT_2Df* last, int* found);

// ---- arcs and curves -----------------------------------------------------------
// Circular arcs: degrees, counter-clockwise in a y-up frame.
NXR_API double NXR_GetArcSweepAngle(double start, double end, int* status);
NXR_API int NXR_DrawArc(ImageBuffer* image, const NXR_POINT_2Dd* center, double radius,
                        double start, double end);
NXR_API int NXR_GetArcBoundingBox(const NXR_POINT_2Dd* center, double radius, double start,
                                  double end, NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum);
// Elliptical arcs: full axes, rotation and ellipse parameter in radians.
NXR_API int NXR_DrawEllipticalArc(ImageBuffer* image, const NXR_POINT_2Dd* center, double width,
                                  double rotation, double height, double start, double end);
// Extends the caller's corners (they are not reset first).
NXR_API int NXR_GetEllipticalArcBoundingBox(const NXR_POINT_2Dd* center, double width,
                                            double rotation, double height, double start,
                                            double end, NXR_POINT_2Dd* minimum,
                                            NXR_POINT_2Dd* maximum);
// (width + height) / 2 times the sweep.
NXR_API int NXR_GetEllipticalArcLength(const NXR_POINT_2Dd* center, double width, double rotation,
                                       double height, double start, double end, double* length);
NXR_API int NXR_GetPointsAndOrientationsAlongEllipticalArc(const NXR_POINT_2Dd* center,
                                                           double width, double rotation,
                                                           double height, double start, double end,
                                                           int count, NXR_POINT_2Dd* points,
                                                           float* orientations);
NXR_API int NXR_GetClosestPointOnEllipticalArc(const NXR_POINT_2Dd* center, double samplingWidth,
                                               double width, double rotation,
                                               double samplingHeight, double height, double start,
                                               double end, const NXR_POINT_2Dd* point,
                                               NXR_POINT_2Dd* closest, float* normalAngle,
                                               double* distance);
// NURBS: n control points and weights, k = n + degree + 1 non-decreasing
// knots. Drawn points are in memory rows whatever the coordinate flag.
NXR_API int NXR_DrawNURBSCurve(ImageBuffer* image, int degree, int n,
                               const NXR_POINT_2Dd* controlPoints, const double* weights, int k,
                               const double* knots);
// box: minimum x, minimum y, maximum x, maximum y.
NXR_API int NXR_GetNURBSCurveBoundingBox(int degree, int n, const NXR_POINT_2Dd* controlPoints,
                                         const double* weights, int k, const double* knots,
                                         double box[4]);
// The length of the control polygon.
NXR_API int NXR_GetNURBSCurveLength(int degree, int n, const NXR_POINT_2Dd* controlPoints,
                                    const double* weights, int k, const double* knots,
                                    double* length);
NXR_API int NXR_GetPointsAndOrientationsAlongNURBSCurve(int degree, int n,
                                                        const NXR_POINT_2Dd* controlPoints,
                                                        const double* weights, int k,
                                                        const double* knots, int count,
                                                        NXR_POINT_2Dd* points,
                                                        float* orientations);
NXR_API int NXR_GetClosestPointOnNURBSCurve(int degree, int n, const NXR_POINT_2Dd* samplingPoints,
                                            const NXR_POINT_2Dd* controlPoints,
                                            const double* weights, int k, const double* knots,
                                            const NXR_POINT_2Dd* point, NXR_POINT_2Dd* closest,
                                            double* normalAngle, double* distance);
// The foot of the perpendicular from point onto the sampled curve nearest to
// the point; (0, 0) with found 0 when no foot lies on a segment.
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
    NXR_POINT_2Df point, float angle, int degree, int n, const NXR_POINT_2Dd* controlPoints,
    const double* weights, int k, const double* knots, float scale, int* found, float* distance,
    float step, int* status);
// Cubic Bezier chain of 1 + 3m points. With coordinate flag 0 the caller's
// y values are flipped to device rows in place.
NXR_API int NXR_DrawPolyBezierSplines(ImageBuffer* image, NXR_POINT_2Di* points, int count);

// ---- arrows, markers, cross hairs ------------------------------------------------
NXR_API int NXR_DrawArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawDoubleArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawAutoArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawDoubleAutoArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawLineArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawDoubleLineArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail);
NXR_API int NXR_DrawLineArrowF(ImageBuffer* image, NXR_POINT_2Df tip, NXR_POINT_2Df tail);
NXR_API int NXR_DrawPlusMarker(ImageBuffer* image, NXR_POINT_2Df center);
NXR_API int NXR_DrawXMarker(ImageBuffer* image, NXR_POINT_2Df center);
NXR_API int NXR_DrawHalfSizedXMarker(ImageBuffer* image, NXR_POINT_2Df center);
NXR_API int NXR_DrawCenterOfRotationMarker(ImageBuffer* image, const NXR_POINT_2Dd* center);
// Cross hairs are in device coordinates; the coordinate flag is not used.
NXR_API int NXR_DrawCenteredFullScreenCrossHair(ImageBuffer* image);
// A positive offset y moves the centre up; positive angles (degrees) turn
// the lines clockwise on screen.
NXR_API int NXR_DrawTranslatedAndRotatedFullScreenCrossHair(ImageBuffer* image,
                                                            NXR_POINT_2Df offset, float angle);
