// The strongest straight edge line of a region of interest by a Hough
// transform of the gradient magnitude. The accumulator lives for one call;
// calls on different threads do not interfere.
#pragma once

#include "nxr/measurement.h"
#include "nxr/types.h"

// The ROI is put in order in place (at least 11 x 11 pixels: 45, 46). The
// edge pixels at or above max(fraction x strongest, 60th percentile) vote.
// 40, 15 bad operator or fraction, 5, 49 no gradient in the ROI.
NXR_API int NXR_HoughTransform_FindLine(ImageBuffer* image, ROI* roi, int grayscaleVariable,
                                        int edgeOperator, float fraction, NormalFormLine* line);
// Validates the ROI as above and answers two zeros; no circle search is made.
NXR_API int NXR_HoughTransform_FindCircleOfSpecifiedRadius(ImageBuffer* image, ROI* roi,
                                                           float radius, int reserved,
                                                           float* result);
