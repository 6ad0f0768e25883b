// A DXF drawing loaded into the nominal set, its mirrored copy built, a
// few of its points mapped onto an image and back, and the drawing and its
// mirrored copy drawn in every scale mode with fast draw off and on. Every
// count must stay within what its arrays were allocated with.
#include "app_support.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_reader.h"
#include "image_support.h"

namespace {

// Accepts null, because a load may leave no drawing. Each count is compared with the capacity
// stored beside it, so equality passes: a full array is valid.
void CheckDrawing(const app::CadDrawing* d) {
  if (d == nullptr) return;
  QN_FUZZ_CHECK(d->lineCount <= d->lineCapacity && d->circleCount <= d->circleCapacity);
  QN_FUZZ_CHECK(d->arcCount <= d->arcCapacity && d->ellipseCount <= d->ellipseCapacity);
  QN_FUZZ_CHECK(d->textCount <= d->textCapacity && d->mtextCount <= d->mtextCapacity);
  QN_FUZZ_CHECK(d->toleranceCount <= d->toleranceCapacity && d->solidCount <= d->solidCapacity);
  // For polylines and splines these bound the number of entities, and they come first because the
  // loops below index the arrays up to those counts.
  QN_FUZZ_CHECK(d->lwPolylineCount <= d->lwPolylineRecords && d->polylineCount <= d->polylineRecords);
  QN_FUZZ_CHECK(d->splineCount <= d->splineRecords);
  // One vertex capacity serves all the lightweight polylines of the drawing, so each is held to
  // the same limit.
  for (int i = 0; i < d->lwPolylineCount; ++i) QN_FUZZ_CHECK(d->lwPolylines[i].vertexCount <= d->lwPolylineCapacity);
  for (int i = 0; i < d->polylineCount; ++i) QN_FUZZ_CHECK(d->polylines[i].vertexCount <= d->polylineCapacity);
  for (int i = 0; i < d->splineCount; ++i) {
    QN_FUZZ_CHECK(d->splines[i].controlPointCount <= d->splinePointCapacity);
    QN_FUZZ_CHECK(d->splines[i].knotCount <= d->splineKnotCapacity);
  }
  for (int i = 0; i < d->mtextCount; ++i) QN_FUZZ_CHECK(d->mtexts[i].text != nullptr);
}

}  // namespace

QN_FUZZ_TARGET(dxf) {
  qnfuzz::StartImageLibrary();
  qnfuzz::FreshProgramFolder();
  const std::string path = qnfuzz::WriteScratchFile("program/drawing.dxf", {reinterpret_cast<const char*>(data), size});
  // Widens byte by byte, which keeps the path intact only while it is ASCII.
  const std::u16string wide(path.begin(), path.end());
  app::DXFOverlay_LoadDxfFile(nullptr, wide.c_str(), 1, 0);
  // Holds for a refused file too; the load's own result is not looked at, and a null drawing skips
  // the mapping and drawing below.
  QN_FUZZ_CHECK(app::DXFOverlay_IsLoadingDrawing() == 0);
  const app::CadDrawing* drawing = app::DXFOverlay_GetDrawing(0);
  CheckDrawing(drawing);
  CheckDrawing(app::DXFOverlay_GetMirroredDrawing(0));
  if (drawing != nullptr) {
    int status = 0;
    qnfuzz::Image image(NXR_CreateImageBuffer(64, 48, &status));
    // Passes 0, 1 and 2 run with fast draw 1, 0, 1 and mirror 0, 0, 1, so the mirrored placement
    // is drawn only in scale mode 2 with fast draw on.
    for (int scale = 0; scale < 3; ++scale) {
      app::CadMappingSettings settings;
      settings.scaleMode = scale;
      app::DXFOverlay_SetMappingSettings(settings);
      app::DXFOverlay_SetupImageMapping(image.get(), drawing);
      double point[2] = {drawing->minX, drawing->maxY};
      // Both calls share one array, and the resulting coordinates are not compared with the start.
      app::DXFOverlay_CadPointToImage(drawing, point, nullptr);
      app::DXFOverlay_ImagePointToCad(drawing, point, nullptr);
      app::CadOverlaySettings overlay = app::DXFOverlay_GetOverlaySettings();
      overlay.fastDraw = scale == 1 ? 0 : 1;
      app::DXFOverlay_SetOverlaySettings(overlay);
      app::CadOverlayPlacement placement = app::DXFOverlay_GetPlacement();
      placement.mirror = scale == 2 ? 1 : 0;
      app::DXFOverlay_SetPlacement(placement);
      app::DXFOverlay_DrawOverlay(image.get());
      QN_FUZZ_CHECK(app::DXFOverlay_IsDrawingBusy() == 0);
    }
  }
  // Outside the null check, so slot 0 is released for every input before the next one runs in the
  // same process.
  app::DXFOverlay_FreeDrawingPair(app::DXFOverlay_GetDrawingSlot(0), app::DXFOverlay_GetMirroredDrawingSlot(0));
  return 0;
}
