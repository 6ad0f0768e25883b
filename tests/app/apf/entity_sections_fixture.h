// What the entity check tests share: the control-section fixture's image
// (a pixel is 0.01 mm, the drawing's origin at the image's bottom-left
// corner) with entities put into the nominal drawing and its mirrored copy,
// entity data made for them and records selected as the entity setup does.
#pragma once

#include <memory>
#include <vector>

#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_evaluation.h"
#include "cad/cad_mirror.h"
#include "sections_fixture.h"

namespace app::apftest {

class EntityTest : public SectionsTest {
 protected:
  void TearDown() override {
    APF_ShutdownEntityData();
    APF_ClearTolerancesReadIn();
    APF_RequestEntityEvaluation(0);
    SectionsTest::TearDown();
  }

  CadDrawing** Slot() { return DXFOverlay_GetDrawingSlot(0); }
  CadDrawing** MirroredSlot() { return DXFOverlay_GetMirroredDrawingSlot(0); }

  // Each kind once per case, in millimetres.
  void Lines(const std::vector<std::array<double, 4>>& lines) {
    ASSERT_EQ(DXFOverlay_AllocLines(Slot(), MirroredSlot(), static_cast<int>(lines.size())), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->lineCount = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      CadLine& l = drawing->lines[i];
      l.x1 = lines[i][0], l.y1 = lines[i][1], l.x2 = lines[i][2], l.y2 = lines[i][3];
      l.box = Box(std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2));
    }
  }
  void Circle(double cx, double cy, double r) {
    ASSERT_EQ(DXFOverlay_AllocCircles(Slot(), MirroredSlot(), 1), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->circleCount = 1;
    drawing->circles[0].cx = cx, drawing->circles[0].cy = cy, drawing->circles[0].radius = r;
    drawing->circles[0].box = Box(cx - r, cy - r, cx + r, cy + r);
  }
  void Arc(double cx, double cy, double r, double start, double end) {
    ASSERT_EQ(DXFOverlay_AllocArcs(Slot(), MirroredSlot(), 1), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->arcCount = 1;
    CadArc& a = drawing->arcs[0];
    a.cx = cx, a.cy = cy, a.radius = r, a.startAngle = start, a.endAngle = end;
    a.box = Box(cx - r, cy - r, cx + r, cy + r);
  }
  void PointList(const std::vector<NXR_POINT_2Dd>& points) {
    ASSERT_EQ(DXFOverlay_AllocPointLists(Slot(), MirroredSlot(), 1, std::max<int>(2, static_cast<int>(points.size()))),
              0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->pointListCount = 1;
    CadPointList& l = drawing->pointLists[0];
    l.pointCount = static_cast<int>(points.size());
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (std::size_t i = 0; i < points.size(); ++i) {
      l.points[i] = points[i];
      x0 = std::min(x0, points[i].x), y0 = std::min(y0, points[i].y);
      x1 = std::max(x1, points[i].x), y1 = std::max(y1, points[i].y);
    }
    l.box = Box(x0, y0, x1, y1);
  }
  void Solids(const std::vector<std::array<NXR_POINT_2Dd, 4>>& solids) {
    ASSERT_EQ(DXFOverlay_AllocSolids(Slot(), MirroredSlot(), static_cast<int>(solids.size())), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->solidCount = static_cast<int>(solids.size());
    for (std::size_t i = 0; i < solids.size(); ++i) {
      double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
      for (int c = 0; c < 4; ++c) {
        drawing->solids[i].corners[c] = solids[i][c];
        x0 = std::min(x0, solids[i][c].x), y0 = std::min(y0, solids[i][c].y);
        x1 = std::max(x1, solids[i][c].x), y1 = std::max(y1, solids[i][c].y);
      }
      drawing->solids[i].box = Box(x0, y0, x1, y1);
    }
  }
  static CadBox Box(double x0, double y0, double x1, double y1) {
    CadBox b;
    b.valid = 1, b.minX = x0, b.minY = y0, b.maxX = x1, b.maxY = y1;
    return b;
  }

  // Entity data for the drawing; the mirrored copy made first.
  EntityPassFailData* Data() {
    CadDrawing* mirrored = DXFOverlay_GetMirroredDrawing(0);
    mirrored->lineCount = drawing->lineCount, mirrored->circleCount = drawing->circleCount;
    mirrored->arcCount = drawing->arcCount, mirrored->pointListCount = drawing->pointListCount;
    mirrored->solidCount = drawing->solidCount;
    EXPECT_EQ(DXFOverlay_MirrorDrawing(drawing, mirrored), 0);
    EXPECT_EQ(APF_CreateEntityData(nullptr, drawing), 1);
    return APF_GetEntityData();
  }
  void Mirror(int on) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.mirror = on;
    DXFOverlay_SetPlacement(p);
  }

  // Selects a record as the setup's add does: its settings, its cross
  // sections, its bands and marker.
  EntityPassFailRecord& Select(int type, int number, float decimation = 3, float angle = 0, float positive = 0.03f,
                               float negative = 0.03f, int expectBuild = 0) {
    EntityPassFailData* data = APF_GetEntityData();
    EntityPassFailRecord& r = (*APF_RecordList(data, type))[static_cast<std::size_t>(number)];
    r.selected = 1;
    r.selectionOrder = data->selectedCount++;
    r.decimation = decimation;
    r.markerAngle = angle;
    r.positiveTolerance = positive, r.negativeTolerance = negative;
    EXPECT_EQ(APF_BuildEntityCrossSections(image, data, type, number), expectBuild);
    APF_ComputeEntityBands(&r);
    APF_ComputeEntityMarkerGeometry(&r, APF_GetSettings().searchRangeFactor);
    return r;
  }

  // The entity checks on the current frame, the mapping set up as a
  // drawing does.
  int EvaluateEntities() {
    Repaint();
    EXPECT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
    APF_RequestEntityEvaluation(1);
    return APF_EvaluateEntities(image, drawing);
  }
  // The entity verdict: -1 without one.
  static int Verdict() {
    int passed = -1;
    return APF_GetEntityResult(&passed) == 1 ? passed : -1;
  }
};

}  // namespace app::apftest
