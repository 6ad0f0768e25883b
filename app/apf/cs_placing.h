// Placing control sections with the mouse: the add mode of the setup
// dialog (two clicks: location, then orientation), snapping a point to the
// nearest piece of the nominal drawing with the drawing's normal there, and
// the nearest-section search of the pick mode.
//
// Threads: GUI thread only (the mouse hooks and the setup dialog).
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;
struct CadSpline;

// The nearest point of a piece of the drawing (drawing units), its normal
// angle (radians, 0 to 2 pi) and its distance to the query point.
struct ApfNearest {
  int found = 0;
  double x = 0, y = 0;
  double angle = 0;
  double distance = 0;
};

// The direction of `second` seen from `first` in degrees, 0 to 360.
float APF_DirectionAngleDegrees(NXR_POINT_2Df first, NXR_POINT_2Df second);
// The nearest point of the segment a-b: the perpendicular foot when it lies
// on the segment, else the nearer end (a on equal distances).
ApfNearest APF_NearestPointOnSegment(const double point[2], const double a[2], const double b[2]);
// The nearest point of an arc (angles in degrees, counter-clockwise from
// start to end); an angle outside the arc is clamped to an end. Returns 1.
int APF_NearestPointOnArcSegment(const double point[2], double cx, double cy, double startAngle, double endAngle,
                                 double radius, double nearest[2], double* angle, double* distance);
// The distance from `point` to the box of a spline's control points: with
// no negative weight the curve lies inside their hull, so no point of it is
// nearer than this. -1 when the weights give no such bound.
double APF_DistanceToSplineControlBox(const CadSpline& spline, const double point[2]);
// The nearest point over every snappable kind of the drawing; a later kind
// takes over on equal distances. The image mapping for the drawing must be
// set up (the spline sampling counts image pixels); `meanScale` is the mean
// drawing scale.
ApfNearest APF_NearestPointOnDrawing(const CadDrawing* drawing, const double point[2], double meanScale,
                                     const float* axisPositions);
// Snaps the drawing point to the nominal drawing when its nearest point lies
// within `radius` image pixels: 1 with the point replaced and the normal
// angle (radians) written, else 0. Status 20 without image, 15 without drawing.
int APF_SnapToCadWithin(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle, int* status,
                        double radius);
// The same with the setup's snap settings: nothing snaps while the snap mode is off.
int APF_SnapToCad(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle, int* status);

// A mouse position on the main window as a point of the nominal drawing as
// read (x mirrored back while the overlay is mirrored); 0 without image or drawing.
int APF_MouseToDrawingPoint(plat::LParam mouse, double point[2]);

// ---- the add mode ------------------------------------------------------------------
// "Add a Control Section": appends a section with the Default Values and
// enters the mode for it.
void APF_StartAddingControlSection(plat::Window* dialog);
// Enters the mode for the current section (also "Set", which re-places it).
void APF_EnterAddControlSectionMode(plat::Window* dialog);
// Leaves the mode; with 1 the dialog's controls come back.
void APF_LeaveAddControlSectionMode(int enableControls);
// Ends the mode early: a new section is removed, a re-placed one gets its
// place and orientation back.
void APF_CancelAddControlSection();
// The dialog's window destruction: the mode's state only, no controls.
void APF_ClearAddControlSectionMode();
int APF_IsAddControlSectionModeActive();
int APF_GetAddControlSectionClickCount();
int APF_IsReplacingControlSection();
void APF_SetReplacingControlSection(int replacing);
// "Multi-Select" adding under way.
int APF_IsAddingSeveralSections();
void APF_SetAddingSeveralSections(int several);
// The orientation (degrees) from the first to the last point: turned to the
// side of the last point when the first click snapped and the orientation
// follows the drawing's normal, else the direction itself.
float APF_OrientedAngle(NXR_POINT_2Df first, NXR_POINT_2Df last, int snapped, float cadNormal, int normalToCad);

}  // namespace app
