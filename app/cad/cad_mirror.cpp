// Building the mirrored copy of a drawing, kind by kind.
#include "cad/cad_mirror.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cad/cad_mapping.h"

namespace app {
namespace {

// Fills a second CadDrawing with the left-to-right reflection of a first one.
// DXFOverlay_MirrorDrawing sets extents and centre, then hands that centre as cx to one function
// per entity kind. Those functions first cut the count to what the target can hold, then write
// record i from source record i, so indices match between the drawings. They write only the
// target's own array and count for their kind, so their order is free, but the centre must come
// first. The remaining functions reflect the overlay placement's rotation centre and origin, using
// the centre stored in the drawing they are given.
constexpr double kPi = 3.14159265358979;

double Reflect(double cx, double x) { return 2.0 * cx - x; }
// Chosen by argument type for coordinates stored as float. The subtraction runs in double and
// rounds once, at the end.
float Reflect(double cx, float x) { return static_cast<float>(2.0 * cx - static_cast<double>(x)); }

// The box's x values are reflected in place, so the first field holds the
// larger value afterwards; the visible flag belongs to the renderer.
void MirrorBox(const CadBox& s, CadBox& m, double cx) {
  m.valid = s.valid;
  // With cx 20, a box from 12 to 15 ends with minX 28 and maxX 25, so readers must not rely on
  // minX <= maxX here.
  m.minX = Reflect(cx, s.minX);
  m.maxX = Reflect(cx, s.maxX);
  m.minY = s.minY;
  m.maxY = s.maxY;
}

// How many records of a kind the copy can take: the source's count, bounded
// by what the mirrored drawing was allocated with.
int Bound(int count, const void* array, int records) { return array == nullptr ? 0 : std::min(count, records); }

// Serves both polyline kinds. The count must already be bounded by the caller; capacity is the
// room for vertices inside one record, not the number of records.
void MirrorPolylineList(const CadPolyline* s, CadPolyline* m, int count, int capacity, double cx) {
  for (int i = 0; i < count; ++i) {
    const CadPolyline& a = s[i];
    CadPolyline& b = m[i];
    MirrorBox(a.box, b.box, cx);
    b.look = a.look;
    // One limit covers vertices, bulges and bulge arcs, which share the index v. Vertices beyond
    // it are dropped.
    b.vertexCount = std::min(a.vertexCount, capacity);
    for (int v = 0; v < b.vertexCount; ++v) {
      b.vertices[v] = {Reflect(cx, a.vertices[v].x), a.vertices[v].y};
      // The sign of a bulge gives the turning direction, which a reflection reverses; the size of
      // the bend stays.
      b.bulges[v] = a.bulges[v] * -1.0;
      const CadArc& arc = a.bulgeArcs[v];
      CadArc& out = b.bulgeArcs[v];
      // Negating a zero bulge gives -0.0, which still compares equal to 0.0, so straight segments
      // are caught here.
      if (b.bulges[v] == 0.0) {
        out.cx = out.cy = out.radius = out.startAngle = out.endAngle = 0.0;  // a straight segment
      } else {
        out.cx = Reflect(cx, arc.cx);
        out.cy = arc.cy;
        out.radius = arc.radius;
        // A direction t reflects to 180 - t, which also reverses the sweep, so start and end trade
        // roles: 30 to 90 becomes 90 to 150.
        out.startAngle = 180.0 - arc.endAngle;
        out.endAngle = 180.0 - arc.startAngle;
      }
    }
  }
}

}  // namespace

double DXFOverlay_MirrorX(const CadDrawing* drawing, double* x) {
  // A missing drawing leaves x unchanged and returns it; a missing x gives 0.
  if (drawing == nullptr || x == nullptr) return x ? *x : 0.0;
  *x = Reflect(static_cast<double>(drawing->centreX), *x);
  return *x;
}

void DXFOverlay_SetMirroredRotationCentre(const CadDrawing* drawing) {
  if (drawing == nullptr) return;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // The reflection works in place, so it gets a local copy and userCentreX keeps its value.
  double x = p.userCentreX;
  p.mirroredUserCentreX = static_cast<float>(DXFOverlay_MirrorX(drawing, &x));
  p.mirroredUserCentreY = p.userCentreY;
  // The whole placement is written back, which is why it was fetched first: the other fields must
  // survive.
  DXFOverlay_SetPlacement(p);
}

void DXFOverlay_SetMirroredOrigin(const CadDrawing* drawing) {
  if (drawing == nullptr) return;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // Reflecting 0 gives twice the centre: with centreX 20 the drawing's origin lands at 40.
  double x = 0.0;
  p.mirroredOriginX = static_cast<float>(DXFOverlay_MirrorX(drawing, &x));
  p.mirroredOriginY = 0.0f;
  DXFOverlay_SetPlacement(p);
}

// As in the other per-kind functions, both drawings must be non-null; a target without an array
// gets count 0 and the loop never runs.
int DXFOverlay_MirrorLines(const CadDrawing* s, CadDrawing* m, double cx) {
  m->lineCount = Bound(s->lineCount, m->lines, m->lineCapacity);
  for (int i = 0; i < m->lineCount; ++i) {
    const CadLine& a = s->lines[i];
    CadLine& b = m->lines[i];
    MirrorBox(a.box, b.box, cx);
    // The ends keep their order, so the first end is still the first after the flip.
    b.x1 = Reflect(cx, a.x1), b.y1 = a.y1, b.x2 = Reflect(cx, a.x2), b.y2 = a.y2;
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorCircles(const CadDrawing* s, CadDrawing* m, double cx) {
  m->circleCount = Bound(s->circleCount, m->circles, m->circleCapacity);
  for (int i = 0; i < m->circleCount; ++i) {
    const CadCircle& a = s->circles[i];
    CadCircle& b = m->circles[i];
    MirrorBox(a.box, b.box, cx);
    b.cx = Reflect(cx, a.cx), b.cy = a.cy, b.radius = a.radius;
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorLwPolylines(const CadDrawing* s, CadDrawing* m, double cx) {
  m->lwPolylineCount = Bound(s->lwPolylineCount, m->lwPolylines, m->lwPolylineRecords);
  // Two limits apply: the record count was bounded above, the capacity passed here bounds the
  // vertices of one polyline.
  MirrorPolylineList(s->lwPolylines, m->lwPolylines, m->lwPolylineCount, m->lwPolylineCapacity, cx);
  return 0;
}

int DXFOverlay_MirrorPolylines(const CadDrawing* s, CadDrawing* m, double cx) {
  m->polylineCount = Bound(s->polylineCount, m->polylines, m->polylineRecords);
  MirrorPolylineList(s->polylines, m->polylines, m->polylineCount, m->polylineCapacity, cx);
  return 0;
}

int DXFOverlay_MirrorPointLists(const CadDrawing* s, CadDrawing* m, double cx) {
  m->pointListCount = Bound(s->pointListCount, m->pointLists, m->pointListRecords);
  for (int i = 0; i < m->pointListCount; ++i) {
    const CadPointList& a = s->pointLists[i];
    CadPointList& b = m->pointLists[i];
    MirrorBox(a.box, b.box, cx);
    b.pointCount = std::min(a.pointCount, m->pointListCapacity);
    for (int k = 0; k < b.pointCount; ++k) b.points[k] = {Reflect(cx, a.points[k].x), a.points[k].y};
  }
  return 0;
}

int DXFOverlay_MirrorArcs(const CadDrawing* s, CadDrawing* m, double cx) {
  m->arcCount = Bound(s->arcCount, m->arcs, m->arcCapacity);
  for (int i = 0; i < m->arcCount; ++i) {
    const CadArc& a = s->arcs[i];
    CadArc& b = m->arcs[i];
    MirrorBox(a.box, b.box, cx);
    b.cx = Reflect(cx, a.cx), b.cy = a.cy, b.radius = a.radius;
    // Same exchange as for bulge arcs. Results are not brought back into 0 to 360: 200 to 300
    // becomes -120 to -20.
    b.startAngle = 180.0 - a.endAngle;
    b.endAngle = 180.0 - a.startAngle;
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorSplines(const CadDrawing* s, CadDrawing* m, double cx) {
  m->splineCount = Bound(s->splineCount, m->splines, m->splineRecords);
  for (int i = 0; i < m->splineCount; ++i) {
    const CadSpline& a = s->splines[i];
    CadSpline& b = m->splines[i];
    MirrorBox(a.box, b.box, cx);
    b.controlPointCount = std::min(a.controlPointCount, m->splinePointCapacity);
    for (int k = 0; k < b.controlPointCount; ++k) {
      // Reflecting the control points alone reflects the whole curve, so weights, degree and knots
      // carry over unchanged.
      b.controlPoints[k] = {Reflect(cx, a.controlPoints[k].x), a.controlPoints[k].y};
      b.weights[k] = a.weights[k];
    }
    b.degree = a.degree;
    b.knotCount = std::min(a.knotCount, m->splineKnotCapacity);
    std::copy(a.knots, a.knots + b.knotCount, b.knots);
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorTexts(const CadDrawing* s, CadDrawing* m, double cx) {
  m->textCount = Bound(s->textCount, m->texts, m->textCapacity);
  for (int i = 0; i < m->textCount; ++i) {
    const CadText& a = s->texts[i];
    CadText& b = m->texts[i];
    // Copies the record first, so fields not assigned below keep the source's values.
    b = a;
    b.x = Reflect(cx, a.x);
    b.alignX = Reflect(cx, a.alignX);
    // Left and right change places; 8 and 7 are the mirrored-only anchors
    // (right-justified at the first point, left-justified at the second).
    if (a.horizontalJustification == 0)
      b.horizontalJustification = a.verticalJustification == 0 ? 8 : 2;
    else if (a.horizontalJustification == 2)
      b.horizontalJustification = 7;
    // This kind is set between its two points. Reflection puts the first to the right of the
    // second, so the points are exchanged to keep the text running left to right.
    if (a.horizontalJustification == 5) {
      std::swap(b.x, b.alignX);
      std::swap(b.y, b.alignY);
    }
  }
  return 0;
}

int DXFOverlay_MirrorMTexts(const CadDrawing* s, CadDrawing* m, double cx) {
  // Indexed by attachment 1 to 9, three to a row: left and right trade places (1 and 3, 4 and 6, 7
  // and 9), the middle column stays. Slot 0 only fills the index.
  static constexpr int kAttachment[10] = {0, 3, 2, 1, 6, 5, 4, 9, 8, 7};
  m->mtextCount = Bound(s->mtextCount, m->mtexts, m->mtextCapacity);
  for (int i = 0; i < m->mtextCount; ++i) {
    const CadMText& a = s->mtexts[i];
    CadMText& b = m->mtexts[i];
    // The target owns its strings, so a repeated run frees the previous one before replacing it.
    // If allocation fails, text stays null and the other fields are still filled.
    delete[] b.text;
    b.text = nullptr;
    if (a.text) {
      std::size_t n = 0;
      while (a.text[n] != 0) ++n;
      b.text = new (std::nothrow) char16_t[n + 1];
      if (b.text) std::copy(a.text, a.text + n + 1, b.text);
    }
    b.height = a.height;
    b.x = Reflect(cx, a.x);
    b.y = a.y;
    b.anchorX = Reflect(cx, a.anchorX);
    b.anchorY = a.anchorY;
    b.lineCount = a.lineCount;
    b.referenceWidth = a.referenceWidth;
    b.anchorSet = a.anchorSet;
    // Text with practically no rotation keeps its angle, since 180 - 0 would turn it upside down;
    // 30 becomes 150.
    b.rotation = std::fabs(a.rotation) > 1e-10f ? 180.0f - a.rotation : a.rotation;
    b.attachment = a.attachment >= 1 && a.attachment <= 9 ? kAttachment[a.attachment] : a.attachment;
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorEllipses(const CadDrawing* s, CadDrawing* m, double cx) {
  m->ellipseCount = Bound(s->ellipseCount, m->ellipses, m->ellipseCapacity);
  for (int i = 0; i < m->ellipseCount; ++i) {
    const CadEllipse& a = s->ellipses[i];
    CadEllipse& b = m->ellipses[i];
    MirrorBox(a.box, b.box, cx);
    b.cx = Reflect(cx, a.cx), b.cy = a.cy;
    b.rotation = -a.rotation;
    // Parameters are in radians. Negating the rotation and taking pi - t together reflect a point
    // of the curve; as with arcs, start and end trade roles.
    b.startParam = kPi - a.endParam;
    b.endParam = kPi - a.startParam;
    b.majorLength = a.majorLength, b.minorLength = a.minorLength;
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorTolerances(const CadDrawing* s, CadDrawing* m, double cx) {
  m->toleranceCount = Bound(s->toleranceCount, m->tolerances, m->toleranceCapacity);
  for (int i = 0; i < m->toleranceCount; ++i) {
    const CadTolerance& a = s->tolerances[i];
    CadTolerance& b = m->tolerances[i];
    b = a;
    b.x = Reflect(cx, a.x);
    b.textX = Reflect(cx, a.textX);
    b.directionX = Reflect(cx, a.directionX);
    b.textAlignment = 1;  // drawn right-aligned
  }
  return 0;
}

int DXFOverlay_MirrorSolids(const CadDrawing* s, CadDrawing* m, double cx) {
  m->solidCount = Bound(s->solidCount, m->solids, m->solidCapacity);
  for (int i = 0; i < m->solidCount; ++i) {
    const CadSolid& a = s->solids[i];
    CadSolid& b = m->solids[i];
    MirrorBox(a.box, b.box, cx);
    // Corners keep their index, so the same neighbours stay joined, but the outline runs the other
    // way round.
    for (int k = 0; k < 4; ++k) b.corners[k] = {Reflect(cx, a.corners[k].x), a.corners[k].y};
    b.look = a.look;
  }
  return 0;
}

int DXFOverlay_MirrorDrawing(const CadDrawing* s, CadDrawing* m) {
  if (s == nullptr || m == nullptr) return 100;
  // Extents are copied unreflected because they are symmetric about their own centre: 10 to 30 has
  // centre 20, and reflection only swaps the two ends.
  m->maxX = s->maxX, m->maxY = s->maxY, m->minX = s->minX, m->minY = s->minY;
  m->centreX = (m->maxX + m->minX) * 0.5f;
  m->centreY = (m->maxY + m->minY) * 0.5f;
  // Taken from the centre just computed, not from the source's centreX, so the extents alone
  // decide the axis.
  const double cx = m->centreX;
  DXFOverlay_MirrorLines(s, m, cx);
  DXFOverlay_MirrorCircles(s, m, cx);
  DXFOverlay_MirrorLwPolylines(s, m, cx);
  DXFOverlay_MirrorPolylines(s, m, cx);
  DXFOverlay_MirrorPointLists(s, m, cx);
  DXFOverlay_MirrorArcs(s, m, cx);
  DXFOverlay_MirrorSplines(s, m, cx);
  DXFOverlay_MirrorTexts(s, m, cx);
  DXFOverlay_MirrorMTexts(s, m, cx);
  DXFOverlay_MirrorEllipses(s, m, cx);
  DXFOverlay_MirrorTolerances(s, m, cx);
  DXFOverlay_MirrorSolids(s, m, cx);
  return 0;
}

}  // namespace app
