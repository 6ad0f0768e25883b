// The entity hit test: which entity of a drawing lies nearest a point the
// operator points at, accepted only within the entity snap radius in image
// pixels. Nine searches, one per kind, in a fixed order; the nearest wins,
// a later kind on equal distances, the lower number within a kind.
//
// Threads: GUI thread (the add and select modes); the benchmark calls the
// search on its own thread. It reads the drawing and stores nothing.
#pragma once

#include "nxr/types.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;

// What one kind's search found: the nearest point on the kind's nearest
// entity (drawing units), its distance, the direction there (radians,
// [0, 2 pi); the normal for straight pieces) and the entity's number in the
// numbering of the entity records.
struct EntityHit {
  int found = 0;
  double x = 0, y = 0;
  double distance = 0;
  double angle = 0;
  int index = 0;
};

// Straight piece S-E: the perpendicular foot when it lies on the piece,
// else the nearer end (S on equal distances); points in single precision.
EntityHit APF_NearestOnStraightPiece(const double query[2], double sx, double sy, double ex, double ey);
// Circular arc (degrees, counter-clockwise from start to end): the angle of
// the query clamped onto the arc, the gap through 0 split at its middle.
EntityHit APF_NearestOnArc(const double query[2], double cx, double cy, double radius, double startDegrees,
                           double endDegrees);

// The nine kinds in search order, with their type codes.
EntityHit APF_NearestLine(const CadDrawing& drawing, const double query[2]);
EntityHit APF_NearestCircle(const CadDrawing& drawing, const double query[2]);
EntityHit APF_NearestPointList(const CadDrawing& drawing, const double query[2]);
EntityHit APF_NearestLwPolylineSegment(const CadDrawing& drawing, const double query[2]);
EntityHit APF_NearestPolylineSegment(const CadDrawing& drawing, const double query[2]);
EntityHit APF_NearestArc(const CadDrawing& drawing, const double query[2]);
// The mapping must be set up for the image: the spline's pixel length sets
// its sampling, the ellipse's mean scale its angular step.
EntityHit APF_NearestSpline(const CadDrawing& drawing, const double query[2], const float* axisPositions);
EntityHit APF_NearestEllipse(const CadDrawing& drawing, const double query[2], double meanScale);
EntityHit APF_NearestSolidEdge(const CadDrawing& drawing, const double query[2]);

// Over all nine kinds, in drawing units (no pixel acceptance): the hit and
// its type code (-1 when nothing was found). The mapping must be set up.
EntityHit APF_NearestEntityInDrawing(const CadDrawing& drawing, const double query[2], const float* axisPositions,
                                     double meanScale, int* typeCode);

// The hit test against the image: 1 when the nearest entity lies within
// `snapRadius` pixels of the point, with the point moved onto it, the angle,
// the type code and the number written; else 0 and nothing written. Status
// 20 without image, 15 without drawing (both 0 at once), else 0.
int APF_FindNearestEntityWithin(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle,
                                int* typeCode, int* index, int* status, double snapRadius);
// The same with the snap radius of "Setup Entities: General Settings".
int APF_FindNearestEntity(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle,
                          int* typeCode, int* index, int* status);

}  // namespace app
