// Presence verification along a segment, rotation of a point about another
// point, ellipse eccentricity, and the nearest point of a circular or
// elliptical arc crossed by a line.
#pragma once

#include "nxr/measurement.h"
#include "nxr/types.h"

// centre x, centre y, start and stop parameter (radians), major and minor
// axis (full lengths), rotation (radians).
struct EllipseArc {
  float centerX;
  float centerY;
  float startParameter;
  float stopParameter;
  float majorAxis;
  float minorAxis;
  float rotation;
};

enum NxrPresenceStatus : int {
  NXR_NULL_RESULT = 4,
};

// present = 1 when the luminance along the segment spans at least threshold.
// interpolationMode 0 nearest, 1 bilinear. 15 for a segment shorter than
// three samples, a threshold outside 0..255 or a bad mode.
NXR_API int NXR_PresenceVerificationAlongLineSegment(ImageBuffer* image, NXR_POINT_2Df first,
                                                     NXR_POINT_2Df second, float threshold,
                                                     int interpolationMode, float* firstValue,
                                                     float* lastValue, int* present);

NXR_API int NXR_2DRotationAboutAnArbitraryPoint(NXR_POINT_2Df point, NXR_POINT_2Df centre,
                                                float angle, NXR_POINT_2Df* result);
// Fills a 3 x 3 array that turns points by -angle about the centre.
NXR_API int NXR_2DCoordinateTransform_PopulateTransformArrayForRotationAboutAnArbitraryPoint(
    float** array, float angle, NXR_POINT_2Df centre);
NXR_API int NXR_2DCoordinateTransform_ApplyTransformForRotationAboutAnArbitraryPoint(
    float** array, NXR_POINT_2Df point, NXR_POINT_2Df* result);

NXR_API float NXR_ComputeEccentricity(float minorAxis, float majorAxis, int* status);

NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
    NormalFormLine line, NXR_POINT_2Df centre, float radius, float startAngle, float stopAngle,
    NXR_POINT_2Df point, int* found, int* status);
// angle is accepted but does not change the result.
NXR_API NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
    NXR_POINT_2Df point, float angle, const EllipseArc* ellipse, int* found, float* distance,
    int* status);
