// Drawing the shown CAD drawing into an image: every entity kind in a fixed
// order with the live image overlay's pen, the visibility test, the entity
// setup's highlight and the centre-of-rotation marker. The entry point
// `DXFOverlay_DrawOverlay` and its busy flag are declared in dxf_overlay.h.
//
// Threads: the live-video, program run and GUI threads all draw. The
// drawers read one settings snapshot each and map with the calling thread's
// own mapping setup; the tolerance margin of the visibility test is the
// calling thread's too.
#pragma once

#include "drawing/cad_drawing.h"
#include "nxr/types.h"

namespace app {

// Failure codes of the kinds, in drawing order.
inline constexpr int kDrawLinesFailed = 80, kDrawCirclesFailed = 81, kDrawLwPolylinesFailed = 86,
                     kDrawPointListsFailed = 91, kDrawPolylinesFailed = 83, kDrawArcsFailed = 82,
                     kDrawTextsFailed = 88, kDrawMTextsFailed = 89, kDrawEllipsesFailed = 87,
                     kDrawTolerancesFailed = 43, kDrawSolidFirstEdgeFailed = 90;
// The image's font record could not be read.
inline constexpr int kTextFontUnreadable = 89, kToleranceFontUnreadable = 88;

// Each: 0 (or the result of its last line-parameter call), 10 for a
// missing image or drawing, or the kind's failure code. The geometric ones
// set the visible flag of every entity they look at.
int DXFOverlay_DrawLines(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawCircles(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawLwPolylines(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawPointLists(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawPolylines(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawArcs(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawSplines(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawTexts(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawMTexts(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawEllipses(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawTolerances(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawSolids(ImageBuffer* image, CadDrawing* drawing);
int DXFOverlay_DrawRotationCentreMarker(ImageBuffer* image, const CadDrawing* drawing);

// 1 when the box may touch the image widened by the calling thread's
// tolerance margin (or testFlag is not 1), 0 when it certainly lies
// outside. box: minimum x, minimum y, maximum x, maximum y.
int DXFOverlay_IsBoxVisible(ImageBuffer* image, const CadDrawing* drawing, int testFlag, const double box[4]);

// The entity setup's pen for one entity (polylines: the segment ending at
// vertex); the result of setting it.
int DXFOverlay_SetHighlightStyleLine(const CadDrawing* drawing, ImageBuffer* image, int index);
int DXFOverlay_SetHighlightStyleCircle(const CadDrawing* drawing, ImageBuffer* image, int index);
int DXFOverlay_SetHighlightStyleLwPolyline(const CadDrawing* drawing, ImageBuffer* image, int index, int vertex);
int DXFOverlay_SetHighlightStylePolyline(const CadDrawing* drawing, ImageBuffer* image, int index, int vertex);
int DXFOverlay_SetHighlightStyleArc(const CadDrawing* drawing, ImageBuffer* image, int index);
int DXFOverlay_SetHighlightStyleSpline(const CadDrawing* drawing, ImageBuffer* image, int index);
int DXFOverlay_SetHighlightStyleEllipse(const CadDrawing* drawing, ImageBuffer* image, int index);
int DXFOverlay_SetHighlightStyleSolid(const CadDrawing* drawing, ImageBuffer* image, int index);

// ---- the text kinds, shared with the CAD Navigator's thumbnail ----------------------

// One image the text kinds draw into: the overlay on the image or the
// navigator's thumbnail. Geometry, fonts and alignment are the same for
// both; the mapping, scale, pen and failure codes are the canvas's.
class CadTextCanvas {
 public:
  double meanScale = 1;    // pixels per drawing unit, (gx + gy) / 2
  float rotation = 0;      // the overlay's, degrees
  int failed = 0;          // a text or frame that could not be drawn
  int fontUnreadable = 0;  // the image's font record could not be read

  // A point of the drawing in the image's pixels.
  virtual void Map(double x, double y, double out[2]) const = 0;
  virtual RgbColor TextColour(const CadAppearance& look) const = 0;
  // The pen of a tolerance's frame; the canvas skips a pen it already has.
  virtual void SetFramePen(const CadAppearance& look) = 0;
  // What the frames' last pen change returned, where the canvas reports it.
  virtual int PenResult() const { return 0; }

 protected:
  ~CadTextCanvas() = default;
};

// Each: 0, the canvas's fontUnreadable or failed code, or (tolerances) the
// canvas's pen result. Texts whose height rounds to no pixel or past what
// the font engine renders are skipped.
int DXFOverlay_DrawTextsOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas);
int DXFOverlay_DrawMTextsOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas);
int DXFOverlay_DrawTolerancesOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas);

// Tests put a margin source of their own in place of the auto pass/fail
// one (null restores it).
void DXFOverlay_SetToleranceMarginSourceForTest(double (*margin)());

}  // namespace app
