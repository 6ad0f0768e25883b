// The CAD Navigator's thumbnail: fitting the whole drawing and the camera's
// field of view into it, its mapping, and one drawer per entity kind. The
// drawers follow the overlay's (cad_render.cpp) in geometry, fonts and
// alignment, but map through the thumbnail, size by the thumbnail's scale,
// take the navigator's own pen and skip every visibility, hidden-nominal,
// highlight and fast-draw test: the thumbnail always shows all of it. The
// text kinds are the overlay's own routines drawing on the thumbnail's canvas.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "cad/cad_layout.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/cad_render.h"
#include "cad/dxf_overlay.h"
#include "common/session.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/gdi.h"
#include "settings/units.h"

namespace app {
namespace {

// Extents and scales smaller than this count as zero, which keeps them out of divisions.
constexpr double kTiny = 1e-10;
constexpr double kRadiansPerDegree = 0.017453292519943278;
// Far outside any thumbnail and well inside float and int, as the overlay's.
constexpr double kFarAway = 268435456.0;

// Written by each fit, read by the drawers and the click (GUI thread).
NavigatorMapping gMapping;

// NaN needs its own test because clamping passes it through unchanged; it lands at the far limit,
// as does positive infinity. The limit is a power of two, so float holds it exactly.
float ToFloat(double v) { return static_cast<float>(std::isnan(v) ? kFarAway : std::clamp(v, -kFarAway, kFarAway)); }
RgbColor ToRgb(CadRgb c) { return RgbColor{c.r, c.g, c.b}; }
// Points stay in double through the mapping and are narrowed only here. Large CAD coordinates thus
// lose no digits before the view centre has been subtracted.
NXR_POINT_2Df F(const double p[2]) { return NXR_POINT_2Df{ToFloat(p[0]), ToFloat(p[1])}; }

// The navigator's pen and the overlay rotation, read once per drawer.
struct NavLook {
  CadNavigatorLineSettings line;
  float rotation = 0;  // degrees
};
NavLook ReadLook() { return NavLook{DXFOverlay_GetNavigatorLineSettings(), DXFOverlay_GetPlacement().rotation}; }

LineParameters DefaultPen(const NavLook& look) { return LineParameters{look.line.width, look.line.style, ToRgb(look.line.color)}; }
// Colour and style are decided separately: the entity's own value wins only if the option is on
// and the file gave one. With cadColors 1 and cadLineStyles 0, a red dashed entity is drawn red in
// the navigator's style. The width is the navigator's in either case.
LineParameters EntityPen(const NavLook& look, const CadAppearance& a) {
  const CadRgb colour = look.line.cadColors == 1 && a.colorGiven == 1 ? a.color : look.line.color;
  const int style = look.line.cadLineStyles == 1 && a.linetypeGiven == 1 ? a.lineStyle : look.line.style;
  return LineParameters{look.line.width, style, ToRgb(colour)};
}

// A radius needs a single factor. The fit gives both axes the same scale, so the mean equals it
// and circles match the mapped points around them.
double MeanScale() { return (gMapping.scaleX + gMapping.scaleY) / 2; }

// One drawer's view: the pen set only when it changes.
class NavDrawer {
 public:
  // Keeps the two pointers without owning them, so both must outlive the drawer. The look is a
  // copy taken here; a settings change shows up with the next drawer.
  NavDrawer(ImageBuffer* image, const CadDrawing* drawing) : look(ReadLook()), image_(image), drawing_(drawing) {}
  // Asks for the overlay rotation as well, so it is meant for raw drawing coordinates. Points
  // already turned, such as the camera rectangle's, must go through the mapping function with 0
  // instead.
  void Map(double x, double y, double out[2]) const {
    out[0] = x, out[1] = y;
    DXFOverlay_NavigatorPointToThumbnail(drawing_, out, 1);
  }
  void SetPen(const LineParameters& pen) {
    // The known_ flag makes the first call go through even if the wanted pen equals the zeroed
    // pen_. A new drawer cannot tell which pen the previous one left on the image, so it has to
    // set its own once.
    if (known_ && pen.width == pen_.width && pen.penStyle == pen_.penStyle && pen.color.R == pen_.color.R &&
        pen.color.G == pen_.color.G && pen.color.B == pen_.color.B)
      return;
    NXR_DrawingSetLineParameters(image_, &pen);
    pen_ = pen;
    known_ = true;
  }
  NavLook look;

 private:
  ImageBuffer* image_;
  const CadDrawing* drawing_;
  LineParameters pen_{};
  bool known_ = false;
};

// Polylines: a line per straight segment, an arc per bulged one.
int DrawPolylineList(ImageBuffer* image, const CadDrawing* drawing, const CadPolyline* list, int count) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  const double mean = MeanScale();
  for (int i = 0; i < count; ++i) {
    const CadPolyline& e = list[i];
    // A polyline that lacks one of its arrays is passed over and the rest are still drawn. The arc
    // array is required even if every segment is straight.
    if (e.vertices == nullptr || e.bulges == nullptr || e.bulgeArcs == nullptr || e.vertexCount < 2) continue;
    k.SetPen(EntityPen(k.look, e.look));
    double from[2], to[2];
    k.Map(e.vertices[0].x, e.vertices[0].y, from);
    // The step part moves the end point to the start, also after continue, so each vertex is
    // mapped once and segments join exactly. Four vertices give three segments; no closing segment
    // is added here.
    for (int s = 0; s + 1 < e.vertexCount; ++s, from[0] = to[0], from[1] = to[1]) {
      k.Map(e.vertices[s + 1].x, e.vertices[s + 1].y, to);
      // The bulge only decides between line and arc. The arc's geometry comes ready-made from
      // bulgeArcs at the same index, so the two arrays must stay parallel to the segments.
      if (e.bulges[s] == 0) {
        if (NXR_DrawLine(image, F(from), F(to)) != 0) return kNavLinesFailed;
        continue;
      }
      const CadArc& arc = e.bulgeArcs[s];
      double c[2];
      k.Map(arc.cx, arc.cy, c);
      const NXR_POINT_2Dd centre{c[0], c[1]};
      // Map has already turned the centre, but the angles are still the drawing's, so the rotation
      // is added to both: 30 to 120 degrees under a rotation of 15 becomes 45 to 135. A failed arc
      // returns the library's own status, while a failed line returns kNavLinesFailed.
      if (const int status = NXR_DrawArc(image, &centre, arc.radius * mean, arc.startAngle + k.look.rotation,
                                         arc.endAngle + k.look.rotation);
          status != 0)
        return status;
    }
  }
  return 0;
}

// The thumbnail's canvas for the text kinds: its own mapping, scale and
// pen; a frame's failed pen change goes unreported, as for the other kinds.
class ThumbnailTextCanvas final : public CadTextCanvas {
 public:
  // The scale and rotation are copied at construction, so a canvas must be built after the fit and
  // serves for one pass only. The two codes let the shared text routines report failures in the
  // navigator's terms.
  ThumbnailTextCanvas(ImageBuffer* image, const CadDrawing* drawing, int failedCode, int fontCode)
      : pen_(image, drawing) {
    meanScale = MeanScale();
    rotation = pen_.look.rotation;
    failed = failedCode;
    fontUnreadable = fontCode;
  }
  void Map(double x, double y, double out[2]) const override { pen_.Map(x, y, out); }
  // The same colour rule as EntityPen, given apart from a pen because text takes a colour and no
  // line style.
  RgbColor TextColour(const CadAppearance& a) const override {
    return ToRgb(pen_.look.line.cadColors == 1 && a.colorGiven == 1 ? a.color : pen_.look.line.color);
  }
  void SetFramePen(const CadAppearance& a) override { pen_.SetPen(EntityPen(pen_.look, a)); }

 private:
  NavDrawer pen_;
};

// Written as "not at least" so that a NaN scale, for which every comparison is false, counts as
// degenerate too.
bool ScaleDegenerate() { return !(std::fabs(gMapping.scaleX) >= kTiny) || !(std::fabs(gMapping.scaleY) >= kTiny); }

using KindDrawer = int (*)(ImageBuffer*, const CadDrawing*);
// The order is the painting order: later kinds cover earlier ones, and the camera rectangle comes
// last so that it stays visible on top. A new kind belongs before it.
constexpr KindDrawer kKinds[] = {&DXFOverlay_NavDrawLines,      &DXFOverlay_NavDrawCircles,
                                 &DXFOverlay_NavDrawLwPolylines, &DXFOverlay_NavDrawPolylines,
                                 &DXFOverlay_NavDrawArcs,       &DXFOverlay_NavDrawSplines,
                                 &DXFOverlay_NavDrawTexts,      &DXFOverlay_NavDrawMTexts,
                                 &DXFOverlay_NavDrawEllipses,   &DXFOverlay_NavDrawTolerances,
                                 &DXFOverlay_NavDrawSolids,     &DXFOverlay_NavDrawPointLists,
                                 &DXFOverlay_DrawNavigatorViewRect};

}  // namespace

NavigatorMapping DXFOverlay_GetNavigatorMapping() { return gMapping; }

// Works out the camera's field of view in the rotated CAD frame, as centre minus and plus half the
// size. It reads the overlay's image mapping, which therefore has to be set up first. With a
// factor of 1, an image 640 pixels wide, a pixel size of 0.01 and a centre at x 10, the half width
// is 3.2 and the rectangle runs from 6.8 to 13.2.
void DXFOverlay_GetCameraViewRect(float rect[4], const CadDrawing* drawing, double centre[2]) {
  const CadImageMapping m = DXFOverlay_GetImageMapping();
  double c[2] = {m.imageWidth * 0.5, m.imageHeight * 0.5};
  // The conversion takes the current axis positions, so the rectangle follows the stage. The
  // rotation comes second because it acts on CAD coordinates, not on image pixels.
  DXFOverlay_ImagePointToCad(drawing, c, MotionControl_GetAxisPositions());
  DXFOverlay_RotatePoint(c);
  const double k = Units_GetLinearFactor(Units_GetLinearUnit());
  const double hx = k * (m.imageWidth * 0.5) * m.pixelSizeX, hy = k * (m.imageHeight * 0.5) * m.pixelSizeY;
  centre[0] = c[0], centre[1] = c[1];
  rect[0] = static_cast<float>(c[0] - hx);
  rect[1] = static_cast<float>(c[1] - hy);
  rect[2] = static_cast<float>(c[0] + hx);
  rect[3] = static_cast<float>(c[1] + hy);
}

// Computes gMapping from the union of the drawing's extent and the camera's view, so both fit even
// if the camera is off the drawing. The early returns come before gMapping is touched, and a
// failed fit leaves the previous mapping in force.
int DXFOverlay_FitNavigatorView(ImageBuffer* thumbnail, const CadDrawing* drawing) {
  if (thumbnail == nullptr || drawing == nullptr) return 100;
  int status = 0;
  const int width = NXR_GetImageWidth(thumbnail, &status);
  if (status != 0) return 84;
  const int height = NXR_GetImageHeight(thumbnail, &status);
  if (status != 0) return 84;
  float view[4];
  double viewCentre[2];
  DXFOverlay_GetCameraViewRect(view, drawing, viewCentre);
  double low[2] = {drawing->minX, drawing->minY}, high[2] = {drawing->maxX, drawing->maxY};
  // The camera rectangle already comes in the rotated frame; the drawing's extent has to be
  // brought into it before the two can be compared.
  if (DXFOverlay_GetPlacement().rotation != 0) {
    DXFOverlay_RotatePoint(low);
    DXFOverlay_RotatePoint(high);
  }
  // Both ends take part in both searches because a rotation can swap them: after a half turn, the
  // low corner holds the larger values.
  const double minX = std::min({low[0], high[0], double(view[0]), double(view[2])});
  const double maxX = std::max({low[0], high[0], double(view[0]), double(view[2])});
  const double minY = std::min({low[1], high[1], double(view[1]), double(view[3])});
  const double maxY = std::max({low[1], high[1], double(view[1]), double(view[3])});
  gMapping.viewCentreX = (minX + maxX) / 2;
  gMapping.viewCentreY = (minY + maxY) / 2;
  gMapping.thumbCentreX = width * 0.5;
  gMapping.thumbCentreY = height * 0.5;
  constexpr double kMargin = 4.0;  // pixels kept free at the border
  const double unionW = maxX - minX, unionH = maxY - minY;
  // Each axis asks how many pixels one CAD unit may take. A thumbnail of 204 by 104 over a union
  // of 100 by 100 gives 2 and 1, and the smaller, 1, makes both fit. An axis without extent offers
  // 1e10, so the other one decides.
  const double sx = std::fabs(unionW) > kTiny ? std::fabs((width - kMargin) / unionW) : 1e10;
  const double sy = std::fabs(unionH) > kTiny ? std::fabs((height - kMargin) / unionH) : 1e10;
  // One scale for both axes keeps the proportions, and the radii computed with MeanScale rely on
  // it.
  gMapping.scaleX = gMapping.scaleY = std::min(sx, sy);
  return 0;
}

// Converts in place: turn, move the view centre to the origin, scale, then move to the thumbnail's
// centre. With a view centre of 50, a scale of 2 and a thumbnail centre of 100, x 60 becomes 120.
// The turn must come first, because the view centre is itself in the rotated frame.
int DXFOverlay_NavigatorPointToThumbnail(const CadDrawing* drawing, double point[2], int rotate) {
  if (drawing == nullptr) return 84;
  if (rotate == 1 && DXFOverlay_GetPlacement().rotation != 0) DXFOverlay_RotatePoint(point);
  point[0] = (point[0] - gMapping.viewCentreX) * gMapping.scaleX + gMapping.thumbCentreX;
  point[1] = (point[1] - gMapping.viewCentreY) * gMapping.scaleY + gMapping.thumbCentreY;
  return 0;
}

// Undoes the mapping without its turn: with the numbers above, 120 goes back to 60. The result is
// therefore in the rotated frame, not in the drawing's raw coordinates.
int DXFOverlay_ThumbnailPointToNavigator(const CadDrawing* drawing, double point[2]) {
  if (drawing == nullptr) return 84;
  // With a scale near zero there is nothing to divide by; the point keeps its thumbnail
  // coordinates and the result is still 0.
  if (std::fabs(gMapping.scaleX) < kTiny || std::fabs(gMapping.scaleY) < kTiny) return 0;
  point[0] = (point[0] - gMapping.thumbCentreX) / gMapping.scaleX + gMapping.viewCentreX;
  point[1] = (point[1] - gMapping.thumbCentreY) / gMapping.scaleY + gMapping.viewCentreY;
  return 0;
}

int DXFOverlay_DrawNavigatorThumbnail(ImageBuffer* thumbnail) {
  if (thumbnail == nullptr) return 10;
  // While a drawing is loading, nothing is drawn and this counts as success. The mapping of the
  // last fit stays as it was.
  if (DXFOverlay_IsLoadingDrawing() == 1) return 0;
  const CadDrawing* drawing =
      DXFOverlay_GetPlacement().mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
  if (drawing == nullptr) return 40;
  const LineParameters pen = DefaultPen(ReadLook());
  NXR_DrawingSetLineParameters(thumbnail, &pen);
  // The order matters: the fit reads the camera rectangle, which needs this image mapping, and the
  // drawers then read the gMapping that the fit writes.
  if (const int mapping = DXFOverlay_SetupImageMapping(App_CurrentImage(), drawing); mapping != 0) return mapping;
  if (const int fit = DXFOverlay_FitNavigatorView(thumbnail, drawing); fit != 0) return fit;
  // The first kind that fails ends the pass with its code; what was drawn before it stays on the
  // thumbnail and the kinds after it are missing.
  for (KindDrawer draw : kKinds)
    if (const int result = draw(thumbnail, drawing); result != 0) return result;
  return 0;
}

// ---- the geometric kinds ------------------------------------------------------------

int DXFOverlay_NavDrawLines(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  for (int i = 0; i < drawing->lineCount; ++i) {
    const CadLine& e = drawing->lines[i];
    double a[2], b[2];
    k.Map(e.x1, e.y1, a);
    k.Map(e.x2, e.y2, b);
    k.SetPen(EntityPen(k.look, e.look));
    if (NXR_DrawLine(image, F(a), F(b)) != 0) return kNavLinesFailed;
  }
  return 0;
}

int DXFOverlay_NavDrawCircles(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  const double mean = MeanScale();
  for (int i = 0; i < drawing->circleCount; ++i) {
    const CadCircle& e = drawing->circles[i];
    double c[2];
    k.Map(e.cx, e.cy, c);
    k.SetPen(EntityPen(k.look, e.look));
    // A circle looks the same at any rotation, so turning the centre in Map is enough. Limiting
    // the radius to the float range happens after scaling.
    if (NXR_DrawCircle(image, F(c), ToFloat(e.radius * mean)) != 0) return kNavCirclesFailed;
  }
  return 0;
}

int DXFOverlay_NavDrawLwPolylines(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  return DrawPolylineList(image, drawing, drawing->lwPolylines, drawing->lwPolylineCount);
}

int DXFOverlay_NavDrawPolylines(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  return DrawPolylineList(image, drawing, drawing->polylines, drawing->polylineCount);
}

int DXFOverlay_NavDrawArcs(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  const double mean = MeanScale();
  for (int i = 0; i < drawing->arcCount; ++i) {
    const CadArc& e = drawing->arcs[i];
    double c[2];
    k.Map(e.cx, e.cy, c);
    k.SetPen(EntityPen(k.look, e.look));
    const NXR_POINT_2Dd centre{c[0], c[1]};
    // Start and end are in degrees, like the overlay rotation, and need it added because the
    // mapping turns only the centre.
    if (const int status = NXR_DrawArc(image, &centre, e.radius * mean, e.startAngle + k.look.rotation,
                                       e.endAngle + k.look.rotation);
        status != 0)
      return status;
  }
  return 0;
}

int DXFOverlay_NavDrawSplines(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  // Shared by all splines of the pass, so memory is allocated again only when a longer one comes
  // along.
  std::vector<NXR_POINT_2Dd> mapped;
  for (int i = 0; i < drawing->splineCount; ++i) {
    const CadSpline& e = drawing->splines[i];
    if (e.controlPoints == nullptr || e.controlPointCount < 1) continue;
    try {
      mapped.resize(static_cast<std::size_t>(e.controlPointCount));
    } catch (const std::bad_alloc&) {
      return kNavSplineVectorFailed;
    }
    for (int p = 0; p < e.controlPointCount; ++p) {
      double q[2];
      // Moving the control points alone is enough: turning, scaling and shifting them does the
      // same to the whole curve, so weights, knots and degree go to the library unchanged.
      k.Map(e.controlPoints[p].x, e.controlPoints[p].y, q);
      mapped[static_cast<std::size_t>(p)] = NXR_POINT_2Dd{q[0], q[1]};
    }
    k.SetPen(EntityPen(k.look, e.look));
    // A curve the library cannot draw is left out, as on the overlay.
    NXR_DrawNURBSCurve(image, e.degree, e.controlPointCount, mapped.data(), e.weights, e.knotCount, e.knots);
  }
  return 0;
}

int DXFOverlay_NavDrawEllipses(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  const double mean = MeanScale();
  // Ellipse rotations are in radians, unlike the arcs' angles, so the overlay's degrees are
  // converted first: 90 becomes about 1.5708. The start and end parameters are measured from the
  // ellipse's own axes and must not be turned as well.
  const double turn = k.look.rotation != 0 ? k.look.rotation * kRadiansPerDegree : 0.0;
  for (int i = 0; i < drawing->ellipseCount; ++i) {
    const CadEllipse& e = drawing->ellipses[i];
    double c[2];
    k.Map(e.cx, e.cy, c);
    k.SetPen(EntityPen(k.look, e.look));
    const NXR_POINT_2Dd centre{c[0], c[1]};
    if (NXR_DrawEllipticalArc(image, &centre, e.majorLength * mean, e.rotation + turn, e.minorLength * mean,
                              e.startParam, e.endParam) != 0)
      return kNavEllipsesFailed;
  }
  return 0;
}

int DXFOverlay_NavDrawSolids(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  // The overlay's edges: 0-1, 0-2, 2-3, 3-1 (a SOLID's corners run in a Z).
  constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {2, 3}, {3, 1}};
  for (int i = 0; i < drawing->solidCount; ++i) {
    const CadSolid& e = drawing->solids[i];
    double c[4][2];
    for (int p = 0; p < 4; ++p) k.Map(e.corners[p].x, e.corners[p].y, c[p]);
    k.SetPen(EntityPen(k.look, e.look));
    // For corners (0,0), (1,0), (0,1), (1,1) these pairs trace bottom, left, top and right.
    // Joining the corners in index order would draw a diagonal across the shape.
    for (const auto& edge : kEdges)
      if (NXR_DrawLine(image, F(c[edge[0]]), F(c[edge[1]])) != 0) return kNavSolidsFailed;
  }
  return 0;
}

int DXFOverlay_NavDrawPointLists(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  NavDrawer k(image, drawing);
  for (int i = 0; i < drawing->pointListCount; ++i) {
    const CadPointList& e = drawing->pointLists[i];
    if (e.points == nullptr || e.pointCount < 2) continue;
    // Point lists take the navigator's default pen, whatever the CAD colour and style options say.
    // Setting it in the loop costs little, as SetPen drops repeats.
    k.SetPen(DefaultPen(k.look));
    double from[2], to[2];
    k.Map(e.points[0].x, e.points[0].y, from);
    // Joins the points in order and leaves the path open: three points give two lines.
    for (int p = 1; p < e.pointCount; ++p, from[0] = to[0], from[1] = to[1]) {
      k.Map(e.points[p].x, e.points[p].y, to);
      if (NXR_DrawLine(image, F(from), F(to)) != 0) return kNavPointListsFailed;
    }
  }
  return 0;
}

// Computes the camera rectangle afresh instead of taking it from the fit, so it needs the same
// image mapping to be in place.
int DXFOverlay_DrawNavigatorViewRect(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  float r[4];
  double centre[2];
  DXFOverlay_GetCameraViewRect(r, drawing, centre);
  const LineParameters pen = DefaultPen(ReadLook());
  NXR_DrawingSetLineParameters(image, &pen);
  // Already in the rotated frame: mapped without turning it again.
  double corners[5][2] = {{r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}, {r[0], r[1]}, {r[0], r[3]}};
  for (auto& c : corners) DXFOverlay_NavigatorPointToThumbnail(drawing, c, 0);
  // The first corner is repeated as the fifth, so four lines close the outline.
  for (int s = 0; s < 4; ++s)
    if (NXR_DrawLine(image, F(corners[s]), F(corners[s + 1])) != 0) return kNavViewRectFailed;
  return 0;
}

// ---- the text kinds ---------------------------------------------------------------------

int DXFOverlay_NavDrawTexts(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  // Checked before the canvas takes over the scale, since text sized by a scale near zero could
  // not be drawn; it is reported as a failure and ends the whole pass.
  if (ScaleDegenerate()) return kNavTextsFailed;
  ThumbnailTextCanvas canvas(image, drawing, kNavTextsFailed, kNavTextFontUnreadable);
  return DXFOverlay_DrawTextsOn(image, drawing, canvas);
}

int DXFOverlay_NavDrawMTexts(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  // Both codes are the same here, so an unreadable font and any other MTEXT failure look alike to
  // the caller. Texts and tolerances have a separate font code.
  ThumbnailTextCanvas canvas(image, drawing, kNavMTextsFailed, kNavMTextsFailed);
  return DXFOverlay_DrawMTextsOn(image, drawing, canvas);
}

int DXFOverlay_NavDrawTolerances(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  if (ScaleDegenerate()) return kNavTolerancesFailed;
  // Like the other two text kinds, this supplies only the mapping, pen and codes; the layout is
  // left to the overlay's routine.
  ThumbnailTextCanvas canvas(image, drawing, kNavTolerancesFailed, kNavToleranceFontUnreadable);
  return DXFOverlay_DrawTolerancesOn(image, drawing, canvas);
}

}  // namespace app
