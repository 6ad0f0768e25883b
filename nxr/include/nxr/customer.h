// A customer's clad-counting test routine. Given a cross-section of a
// laminated stack whose layers run across the image and are stacked from
// bottom to top, it reads every column as a brightness profile, finds the
// stack's bounds and layer edges, and estimates the number of clads, the
// total stack thickness (pixels) and a spread score. The stack bounds are
// marked red in the image; the results are shown in message boxes with the
// given owner (no owner: shown without one).
//
// Each call owns its work memory; calls on different images may overlap.
#pragma once

#include "nxr/types.h"

// Always returns 0; failures are reported by message box where the routine
// has one (grayscale conversion, sorting), otherwise silently.
NXR_API int NXR_TestProc(plat::Window* owner, ImageBuffer* image);
