// The in-memory CAD drawing: one record per entity kind, the drawing with its
// per-kind counts, units and extents, the six drawing slots (nominal,
// positive and negative tolerance, each as read and mirrored), per-kind
// allocation and freeing.
//
// The reader counts first and allocates every array once at its final size,
// so nothing here grows: each array holds exactly its capacity and the count
// field says how many records are filled. Readers index the arrays with the
// counts as bounds. Polyline, spline and point-list vectors come from the
// image library and go back to it when the drawing is freed.
//
// Threads: written by the reader on the GUI thread or the program's run
// thread; the drawers skip the overlay while the loading flag is set. The
// loading and loaded flags are atomics.
#pragma once

#include <cstdint>

#include "nxr/types.h"

namespace app {

// $INSUNITS: 0-20 as in the file, -2 not given, -1 invalid.
inline constexpr int kCadUnitsNotGiven = -2;
inline constexpr int kCadUnitsInvalid = -1;

inline constexpr int kCadTextUnits = 256;  // UTF-16 units of a TEXT or TOLERANCE text, terminator included

struct CadRgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Linetype and colour as the entity gave them; used by the renderer only
// when the "given" flag is set and the matching option is on.
struct CadAppearance {
  std::int32_t linetypeGiven = 0;
  std::int32_t colorGiven = 0;
  std::int32_t lineStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  CadRgb color;
};

// Leading fields of every geometric record. The box of a mirrored record
// holds reflected x values, so its "minimum" x may exceed its "maximum" x.
struct CadBox {
  std::int32_t valid = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::int32_t visible = 0;  // written by the renderer
};

struct CadLine {
  CadBox box;
  double x1 = 0, y1 = 0;
  CadAppearance look;
  double x2 = 0, y2 = 0;
};

struct CadCircle {
  CadBox box;
  double cx = 0, cy = 0, radius = 0;
  CadAppearance look;
};

// Also the arc of one bulged polyline segment (only centre, radius and angles).
struct CadArc {
  CadBox box;
  double cx = 0, cy = 0, radius = 0;
  double startAngle = 0, endAngle = 0;  // degrees, counter-clockwise from start to end
  CadAppearance look;
};

struct CadEllipse {
  CadBox box;
  double cx = 0, cy = 0;
  double startParam = 0, endParam = 0;  // radians
  double majorLength = 0;               // full length of the major axis
  double minorLength = 0;
  double rotation = 0;  // radians, direction of the major axis
  CadAppearance look;
};

struct CadPolyline {
  CadBox box;
  std::int32_t vertexCount = 0;  // a closed polyline repeats its first vertex at the end
  NXR_POINT_2Dd* vertices = nullptr;  // capacity points
  double* bulges = nullptr;           // capacity values
  CadArc* bulgeArcs = nullptr;        // capacity arcs; entry i filled when bulge i is not 0
  CadAppearance look;
};

struct CadSpline {
  CadBox box;  // valid 0 when the library could not bound it
  std::int32_t controlPointCount = 0;
  NXR_POINT_2Dd* controlPoints = nullptr;
  std::int32_t degree = 3;
  std::int32_t knotCount = 0;
  double* knots = nullptr;    // normalised to 0..1
  double* weights = nullptr;  // one per control point
  CadAppearance look;
};

struct CadText {
  char16_t text[kCadTextUnits] = {};
  float height = 0;
  std::int32_t characterWidth = 0;
  float x = 0, y = 0;
  float alignX = 0, alignY = 0;
  std::int32_t horizontalJustification = 0;  // 0-5 from the file; 7 and 8 only in mirrored copies
  std::int32_t verticalJustification = 0;
  float rotation = 0;  // degrees
  float widthFactor = 1.0f;
  CadAppearance look;
};

// One piece of an MTEXT line, laid out by the CAD overlay's preparation,
// in the order the drawers expect.
struct CadMTextPiece {
  std::int32_t newLine = 0;  // 1 when the piece starts a new line
  std::int32_t stacked = 0;  // 1 for the upper and lower parts of a stacked fraction
  float offsetX = 0, offsetY = 0;  // drawing units, from the line's anchor
  float width = 0;                 // drawing units
};

struct CadMText {
  char16_t* text = nullptr;  // heap, owned by the record
  char16_t** lineStrings = nullptr;
  CadMTextPiece* pieces = nullptr;
  std::int32_t pieceCount = 0;
  float height = 0;
  float x = 0, y = 0;
  float anchorX = 0, anchorY = 0;
  std::int32_t attachment = 0;  // 1-9: rows top, middle, bottom of left, centre, right
  std::int32_t lineCount = 0;
  float referenceWidth = 0;
  float rotation = 0;  // degrees
  std::int32_t anchorSet = 0;
  CadAppearance look;
};

struct CadTolerance {
  char16_t text[kCadTextUnits] = {};
  double height = 0;  // negative: minus the magnitude of the first 1040
  double x = 0, y = 0;
  double textX = 0, textY = 0;
  double directionX = 0, directionY = 0;
  NXR_POINT_2Dd frame[4] = {};
  std::int32_t textAlignment = 0;  // 0 left (as read), 1 right (mirrored)
  CadAppearance look;
};

struct CadSolid {
  CadBox box;
  NXR_POINT_2Dd corners[4] = {};
  CadAppearance look;
};

// A polyline made from image points, not from a file; drawn in the default look.
struct CadPointList {
  CadBox box;
  std::int32_t pointCount = 0;
  NXR_POINT_2Dd* points = nullptr;
};

struct CadDrawing {
  std::int32_t lineCount = 0, circleCount = 0, lwPolylineCount = 0, polylineCount = 0, arcCount = 0,
               splineCount = 0, textCount = 0, mtextCount = 0, ellipseCount = 0, toleranceCount = 0,
               solidCount = 0, pointListCount = 0;
  std::int32_t units = kCadUnitsNotGiven;
  CadLine* lines = nullptr;
  CadCircle* circles = nullptr;
  CadPolyline* lwPolylines = nullptr;
  CadPolyline* polylines = nullptr;
  CadArc* arcs = nullptr;
  CadSpline* splines = nullptr;
  CadText* texts = nullptr;
  CadMText* mtexts = nullptr;
  CadEllipse* ellipses = nullptr;
  CadTolerance* tolerances = nullptr;
  CadSolid* solids = nullptr;
  CadPointList* pointLists = nullptr;
  float maxX = 0, maxY = 0, minX = 0, minY = 0;
  float centreX = 0, centreY = 0;
  // What the arrays and their vectors were allocated with: every writer
  // (the filling pass, the mirror) stays inside them even when a file
  // changed between the passes.
  std::int32_t lwPolylineCapacity = 0, polylineCapacity = 0, splinePointCapacity = 0,
               splineKnotCapacity = 0, pointListCapacity = 0;  // per-record vectors
  std::int32_t lineCapacity = 0, circleCapacity = 0, lwPolylineRecords = 0, polylineRecords = 0,  // records
               arcCapacity = 0, splineRecords = 0, textCapacity = 0, mtextCapacity = 0,
               ellipseCapacity = 0, toleranceCapacity = 0, solidCapacity = 0, pointListRecords = 0;
};

// Model status codes.
inline constexpr int kCadOk = 0;
inline constexpr int kCadOutOfMemory = 1;
inline constexpr int kCadInvalidArgument = 10;
inline constexpr int kCadLibraryNotInitialised = 20;
inline constexpr int kCadNullVector = 22;
inline constexpr int kCadLibraryError = 28;
inline constexpr int kCadSlotTaken = 30;
inline constexpr int kCadNoDrawing = 40;
inline constexpr int kCadNullSlot = 100;

// Drawing sets: 1 positive tolerance, 2 negative tolerance, anything else nominal.
inline constexpr int kSetNominal = 0, kSetPositive = 1, kSetNegative = 2;

CadDrawing* DXFOverlay_GetDrawing(int set);
CadDrawing* DXFOverlay_GetMirroredDrawing(int set);
CadDrawing** DXFOverlay_GetDrawingSlot(int set);
CadDrawing** DXFOverlay_GetMirroredDrawingSlot(int set);

int DXFOverlay_CreateDrawingPair(CadDrawing** slot, CadDrawing** mirroredSlot);
int DXFOverlay_FreeDrawing(CadDrawing** slot);
int DXFOverlay_FreeDrawingPair(CadDrawing** slot, CadDrawing** mirroredSlot);

int DXFOverlay_AllocLines(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocCircles(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocLwPolylines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity);
int DXFOverlay_AllocPolylines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity);
int DXFOverlay_AllocArcs(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocSplines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int pointCapacity,
                            int knotCapacity);
int DXFOverlay_AllocTexts(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocMTexts(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocEllipses(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocTolerances(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocSolids(CadDrawing** slot, CadDrawing** mirroredSlot, int count);
int DXFOverlay_AllocPointLists(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity);

void DXFOverlay_CopyDrawingUnits(const CadDrawing* drawing, CadDrawing* mirrored);
// Frees an MTEXT's line strings and piece records; its piece and line
// counts become 0 with them, so no drawer reads a freed table.
void DXFOverlay_ReleaseMTextLines(CadMText* mtext);

int DXFOverlay_IsLoadingDrawing();
void DXFOverlay_SetLoadingDrawing(int loading);
int DXFOverlay_IsDrawingLoaded();
void DXFOverlay_SetDrawingLoaded(int loaded);

// The nominal drawing's extents as its reader computed them; (1, 1, 0, 0)
// after a failed load.
struct CadExtents {
  float maxX = 1, maxY = 1, minX = 0, minY = 0;
};
CadExtents DXFOverlay_GetSavedExtents();
void DXFOverlay_SetSavedExtents(const CadExtents& extents);

// The most bytes one kind may take in both drawings together; a larger
// request is refused as out of memory before anything is allocated.
inline constexpr std::uint64_t kCadMaxKindBytes = std::uint64_t{1} << 30;

}  // namespace app
