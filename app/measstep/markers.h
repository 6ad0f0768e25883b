// The marker-to-marker tool (code 6): two markers, each found by one of 22
// kinds, and the distance between them. A step runs the marker #1 function
// of its marker #1 kind, the marker #2 function of its marker #2 kind, then
// the result. Each function finds its marker on the program image, draws
// what it found on the main image and stores the position.
//
// A stored position carries whether this step set it: the result of a step
// whose marker had no function for its kind, stopped early or came from a
// failed call does not use what an earlier step left, it reports the value
// for undefined measurements and fails.
//
// Threads: the run thread only.
#pragma once

#include "datagroups/data_pack.h"
#include "nxr/types.h"

namespace app {

// Marker #1 functions, by kind (none for kinds 8, 9, 14, 15, 17, 19, 21).
void ProgTbxMeas_Marker1EdgePoint(int index, float k);
void ProgTbxMeas_Marker1DarkToLightEdge(int index, float k);
void ProgTbxMeas_Marker1LightToDarkEdge(int index, float k);
void ProgTbxMeas_Marker1FixedPosition(int index, float k);
void ProgTbxMeas_Marker1Datum(int index, float k);
void ProgTbxMeas_Marker1TwoLineIntersection(int index, float k);
void ProgTbxMeas_Marker1CircleCenter(int index, float k);
void ProgTbxMeas_Marker1Bottommost(int index, float k);
void ProgTbxMeas_Marker1BlobCentroid(int index, float k);
void ProgTbxMeas_Marker1Topmost(int index, float k);
void ProgTbxMeas_Marker1Leftmost(int index, float k);
void ProgTbxMeas_Marker1Rightmost(int index, float k);
void ProgTbxMeas_Marker1LineMidpoint(int index, float k);
void ProgTbxMeas_Marker1MidlineLineIntersection(int index, float k);
void ProgTbxMeas_Marker1CircleLineIntersection(int index, float k);

// Marker #2 functions, by kind (none for kind 3).
void ProgTbxMeas_Marker2EdgePoint(int index, float k);
void ProgTbxMeas_Marker2DarkToLightEdge(int index, float k);
void ProgTbxMeas_Marker2LightToDarkEdge(int index, float k);
void ProgTbxMeas_Marker2Datum(int index, float k);
void ProgTbxMeas_Marker2TwoLineIntersection(int index, float k);
void ProgTbxMeas_Marker2CircleCenter(int index, float k);
void ProgTbxMeas_Marker2Bottommost(int index, float k);
void ProgTbxMeas_Marker2ClosestZoZuza(int index, float k);
void ProgTbxMeas_Marker2ClosestOnFunnelLine(int index, float k);
void ProgTbxMeas_Marker2BlobCentroid(int index, float k);
void ProgTbxMeas_Marker2Topmost(int index, float k);
void ProgTbxMeas_Marker2Leftmost(int index, float k);
void ProgTbxMeas_Marker2Rightmost(int index, float k);
void ProgTbxMeas_Marker2ClosestOnCircle(int index, float k);
void ProgTbxMeas_Marker2FurthestOnCircle(int index, float k);
void ProgTbxMeas_Marker2LineMidpoint(int index, float k);
void ProgTbxMeas_Marker2ClosestOnMidline(int index, float k);
void ProgTbxMeas_Marker2MidlineLineIntersection(int index, float k);
void ProgTbxMeas_Marker2AngleBisectorOrthogonal(int index, float k);
void ProgTbxMeas_Marker2CircleLineIntersection(int index, float k);
void ProgTbxMeas_Marker2TangentOrthogonal(int index, float k);

// A marker's stored position (program-image pixels) and whether the
// current step set it.
struct MeasMarkerPosition {
  NXR_POINT_2Df point{};
  int set = 0;
};
MeasMarkerPosition ProgTbxMeas_GetMarker1Position();
MeasMarkerPosition ProgTbxMeas_GetMarker2Position();
// Marker #2's working ROI: the last ROI marker #2 moved.
PixelRoi ProgTbxMeas_GetMarker2WorkingRoi();
// Both positions count as not set by the step about to run.
void ProgTbxMeas_BeginMarkerStep();

// The marker function of a marker (0 is #1) and kind; null where the kind
// has none for that marker.
using ProgTbxMeasMarkerFunction = void (*)(int index, float k);
ProgTbxMeasMarkerFunction ProgTbxMeas_MarkerFunction(int marker, int kind);

// The result: saves the markers asked for as datums, the distance in the
// current unit, the line between the markers, the verdict and the reports.
int ProgTbxMeas_MarkerToMarkerResult(int index, float k);

}  // namespace app
