// The mirrored copy of a drawing: flipped left to right about its own
// vertical centre line, built once after the drawing is filled, into a
// drawing of the same capacities. The mirror flag of the placement only
// chooses which copy is shown. Reflection is x -> 2 cx - x in double
// precision; y never changes.
#pragma once

#include "drawing/cad_drawing.h"

namespace app {

// 100 when either drawing is missing (nothing written), else 0.
int DXFOverlay_MirrorDrawing(const CadDrawing* source, CadDrawing* mirrored);
// Reflects x in place with the drawing's centre and returns it.
double DXFOverlay_MirrorX(const CadDrawing* drawing, double* x);
// The placement's mirrored user centre of rotation and mirrored origin.
void DXFOverlay_SetMirroredRotationCentre(const CadDrawing* drawing);
void DXFOverlay_SetMirroredOrigin(const CadDrawing* drawing);

int DXFOverlay_MirrorLines(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorCircles(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorLwPolylines(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorPolylines(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorPointLists(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorArcs(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorSplines(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorTexts(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorMTexts(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorEllipses(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorTolerances(const CadDrawing* s, CadDrawing* m, double cx);
int DXFOverlay_MirrorSolids(const CadDrawing* s, CadDrawing* m, double cx);

}  // namespace app
