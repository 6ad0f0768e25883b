// Bounding boxes of elliptical arcs and NURBS curves for the DXF reader.
// The image library finds them by sampling at fixed steps (7,200 points per
// ellipse turn, 10,000 per curve), which took nine tenths of a drawing's
// load; these find the same boxes exactly: the ellipse from the parameters
// of its extremes, a clamped curve with positive weights by splitting it
// into Bézier pieces whose control hulls bound them. Anything else (open
// knots, weights of 0 or below, bad counts) goes to the library routine,
// with its status.
#pragma once

#include "nxr/types.h"

namespace app {

// Widens the corners the caller gives (as the library's routine does) over
// the arc counter-clockwise from start to end (end plus 2 pi when below
// start); major and minor are full axis lengths, angles in radians.
void CadEllipticalArcBox(NXR_POINT_2Dd centre, double major, double rotation, double minor, double start,
                         double end, NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum);

// box: minimum x, minimum y, maximum x, maximum y. 0, or the library's status.
int CadNurbsBox(int degree, int n, const NXR_POINT_2Dd* points, const double* weights, int k, const double* knots,
                double box[4]);

}  // namespace app
