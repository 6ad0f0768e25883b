// The line finder and the edge break: the strongest straight edge in a box,
// and the point along it where the part's edge leaves or rejoins it. The
// search is shared with the edge-break tool of the measurement step.
#pragma once

#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

// Modes 36 and 37 on the box of the first two clicks; they write no value,
// only the found line, its extreme points, the break and the error flag.
void Measure_LineFinder();
void Measure_EdgeBreak();

// The line in `roi` and the break along it. `lineFound` and `breakFound`
// are set to 1 when found (the caller clears them). `threshold` is in
// metres, `unitsCoefficient` in current units per metre. Its reports go to
// the step-error report while a program runs, else to an "ERROR!" box.
void Measure_FindLineAndEdgeBreak(ImageBuffer* image, ROI roi, int* lineFound, int* breakFound,
                                  NormalFormLine* line, NXR_POINT_2Df* breakPoint, float edgeCoefficient,
                                  float threshold, float unitsCoefficient);
// One probe across the line of the running search at `point`: the edge
// nearest the line in either direction. 0, or -1 after a reported error.
int Measure_ProbeEdgeAcrossLine(ImageBuffer* image, NXR_POINT_2Df point, NXR_POINT_2Df* edgePoint, float* offset,
                                int* found);

// What modes 36 and 37 found, for the overlay (image pixels).
NXR_POINT_2Df Measure_GetLineFinderPoint1();
NXR_POINT_2Df Measure_GetLineFinderPoint2();
NXR_POINT_2Df Measure_GetEdgeBreakPoint();
int Measure_IsLineExtremaFound();
int Measure_IsEdgeBreakFound();
int Measure_HasLineToolError();

}  // namespace app
