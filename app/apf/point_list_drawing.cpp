// A drawing of one custom points list from image points: scaled by the
// mean pixel size into current units, installed as the nominal drawing and
// its mirror, with its entity data, a uniform band half the tool's length
// wide and auto-align control sections spread along the cross sections.
#include "apf/point_list_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_setup.h"
#include "cad/auto_align.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "nxr/utilities.h"
#include "settings/units.h"

namespace app {
namespace {

// Turns a list of image points into a loaded CAD drawing with one entity and a row of control
// sections. DXFOverlay_CreateDrawingFromPointList works in a fixed order: it scales and checks the
// points, replaces the nominal drawing pair, builds the entity's cross sections and bands on that
// drawing, places the control sections from those cross sections, and last hands the shape on in
// metres. The registered hooks supply the tool length and take the shape; without them the length
// is 0 and the points stay in a static vector here.
constexpr int kBadList = 15, kNoMemory = 5, kNoExtent = 66;
constexpr double kLeastExtent = 1e-10;

// A function-local static is built on first use, so registering hooks does not depend on the order
// in which other files' statics are initialised.
ToolShapeHooks& Hooks() {
  static ToolShapeHooks hooks;
  return hooks;
}

std::vector<NXR_POINT_2Df>& KeptShape() {
  static std::vector<NXR_POINT_2Df> shape;
  return shape;
}

// A registered hook takes the shape instead of the local copy, and its status is passed on
// unchanged.
int StoreShape(const std::vector<NXR_POINT_2Df>& metres) {
  if (Hooks().storeShape != nullptr) return Hooks().storeShape(metres);
  try {
    KeptShape() = metres;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  return 0;
}

// Starts inverted, with the minimum above the maximum, so the first point sets all four sides
// without a special case.
struct Extent {
  double minX = std::numeric_limits<double>::max(), minY = std::numeric_limits<double>::max();
  double maxX = std::numeric_limits<double>::lowest(), maxY = std::numeric_limits<double>::lowest();
};

// The first segment's direction turned towards increasing x, plus 90
// degrees.
float MarkerAngle(const std::vector<NXR_POINT_2Dd>& p) {
  if (p.size() < 2) return 90.0f;
  double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
  // Reversing both components keeps the line but makes its direction independent of tracing order:
  // (-1, 1) becomes (1, -1), which is -45 degrees and gives a marker angle of 45.
  if (dx < 0) dx = -dx, dy = -dy;
  float degrees = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI + 90.0);
  NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&degrees);
  return degrees;
}

// Needs pointLists[0] already allocated for at least points.size() points, since the copy does no
// bounds check. The centre is worked out in double and only then narrowed to float.
void FillDrawing(CadDrawing* d, const std::vector<NXR_POINT_2Dd>& points, const Extent& e) {
  d->maxX = static_cast<float>(e.maxX), d->maxY = static_cast<float>(e.maxY);
  d->minX = static_cast<float>(e.minX), d->minY = static_cast<float>(e.minY);
  d->centreX = static_cast<float>((e.maxX + e.minX) / 2), d->centreY = static_cast<float>((e.maxY + e.minY) / 2);
  d->pointListCount = 1;
  CadPointList& l = d->pointLists[0];
  l.box.valid = 1;
  l.box.minX = e.minX, l.box.minY = e.minY, l.box.maxX = e.maxX, l.box.maxY = e.maxY;
  l.box.visible = 1;
  l.pointCount = static_cast<std::int32_t>(points.size());
  std::copy(points.begin(), points.end(), l.points);
}

// Section i of n from cross section int(i (m - 1) / (n - 1)), in single
// precision as the sections have always been spread.
int SpreadIndex(int i, int m, int n) {
  // Needs n of at least 2. With m = 50 and n = 10, section 1 gives 49 / 9 = 5.44 and takes cross
  // section 5, while section 9 takes the last one, 49.
  return static_cast<int>(static_cast<float>(i) * static_cast<float>(m - 1) / static_cast<float>(n - 1));
}

}  // namespace

void DXFOverlay_SetToolShapeHooks(const ToolShapeHooks& hooks) {
  // Replaces both slots at once, so a later call with only one hook set drops the other.
  Hooks() = hooks;
  App_NoteRegistration("DXFOverlay_SetToolShapeHooks", hooks.toolLength != nullptr || hooks.storeShape != nullptr);
}

const std::vector<NXR_POINT_2Df>& DXFOverlay_GetKeptToolShape() { return KeptShape(); }

int DXFOverlay_CreateDrawingFromPointList(int count, const NXR_POINT_2Df* list) {
  if (count < 2 || list == nullptr) return kBadList;
  const int m = count - 1;  // the last point closes the trace and is not used
  const float toUnits = Units_GetLinearFactor(Units_GetLinearUnit());
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  // The calibration gives metres per pixel. For 0.000002 and 0.000004 with a factor of 1000, one
  // pixel becomes 0.003 units.
  const double s = (static_cast<double>(c.X) + c.Y) / 2 * toUnits;
  std::vector<NXR_POINT_2Dd> points;
  Extent e;
  try {
    points.resize(static_cast<std::size_t>(m));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  for (int i = 0; i < m; ++i) {
    points[i] = {list[i].x * s, list[i].y * s};
    e.minX = std::min(e.minX, points[i].x), e.maxX = std::max(e.maxX, points[i].x);
    e.minY = std::min(e.minY, points[i].y), e.maxY = std::max(e.maxY, points[i].y);
  }
  // Both sides must be flat to be refused, so a straight horizontal or vertical trace passes. A
  // count of 2 leaves one used point and ends here.
  if (e.maxX - e.minX <= kLeastExtent && e.maxY - e.minY <= kLeastExtent) return kNoExtent;

  // The drawing.
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(kSetNominal);
  CadDrawing** mirroredSlot = DXFOverlay_GetMirroredDrawingSlot(kSetNominal);
  // The old pair goes only after the list has passed its checks, so a refused list leaves the
  // loaded drawing as it was.
  DXFOverlay_FreeDrawingPair(slot, mirroredSlot);
  if (int status = DXFOverlay_CreateDrawingPair(slot, mirroredSlot)) return status;
  CadMappingSettings mapping = DXFOverlay_GetMappingSettings();
  mapping.scaleMode = kScaleCalibrated;
  mapping.originMode = kOriginBottomLeft;
  DXFOverlay_SetMappingSettings(mapping);
  if (int status = DXFOverlay_AllocPointLists(slot, mirroredSlot, 1, m)) return status;
  // An earlier shape is dropped here, so after a failure further down the getter returns an empty
  // list and not the previous tool's points.
  KeptShape().clear();
  CadDrawing* d = *slot;
  FillDrawing(d, points, e);
  // Reads the float extents that FillDrawing has just written, so it must follow it.
  DXFOverlay_SetSavedExtents({d->maxX, d->maxY, d->minX, d->minY});
  (*mirroredSlot)->pointListCount = 1;
  DXFOverlay_MirrorDrawing(d, *mirroredSlot);
  // Set before the units are copied, so that both drawings of the pair carry the same value.
  d->units = kCadUnitsNotGiven;
  DXFOverlay_CopyDrawingUnits(d, *mirroredSlot);
  DXFOverlay_SetMirroredRotationCentre(d);
  DXFOverlay_SetMirroredOrigin(d);
  DXFOverlay_SetDrawingLoaded(1);
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.mirror = 0;
  DXFOverlay_SetPlacement(placement);
  DXFOverlay_PrepareDrawing();
  DXFOverlay_ClearAutoAlignRunning();
  LiveImageOverlay_SetKind(kOverlayCad);

  // The entity.
  plat::Window* main = App_MainWindow();
  APF_ResetSetupCurrentSection();
  APF_ResetSetupCurrentEntity();
  // The count is 0 for now; the real sections need the entity's cross sections, which are built
  // further down.
  APF_CreateControlSectionSets(main, 0);
  APF_SetEntityDataReadFromFile(0);
  APF_SetCrossSectionsReadFromFile(0);
  APF_FreeToothCheckerData();
  APF_CreateEntityData(main, d);
  EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) {
    App_MessageBox(main, "Auto pass/fail data memory structures do not exist", "ERROR!", 0);
    return kNoMemory;
  }
  data->selectedCount = 1;
  data->pointListCount = 1;
  const float length = Hooks().toolLength != nullptr ? Hooks().toolLength() : 0.0f;
  // The length arrives in metres. A tool of 0.01 m with a factor of 1000 gives t = 5 units, used
  // as the tolerance on either side.
  const float t = length / 2 * toUnits;
  EntityRecordFields f;
  f.selected = 1;
  f.selectionOrder = 0;
  f.toleranceMode = 0;
  f.positiveTolerance = f.negativeTolerance = t;
  f.beginPositiveTolerance = f.beginNegativeTolerance = f.endPositiveTolerance = f.endNegativeTolerance = t;
  f.markerX = static_cast<float>(points[0].x), f.markerY = static_cast<float>(points[0].y);
  f.markerAngle = MarkerAngle(points);
  f.reversed = 0;
  f.decimation = 1.0f;
  f.outOfSpecPercent = data->defaultOutOfSpecPercent;
  APF_SetEntityRecordFields(kApfPointList, 0, f);
  // The record's tolerances must be in place before this step and the band computation after it;
  // the section loop below then reads the nominal points, angles and band ends.
  APF_BuildEntityCrossSections(App_CurrentImage(), data, kApfPointList, 0);
  APF_ComputeEntityBandsByType(data, kApfPointList, 0);

  // The control sections, for auto-align only.
  const int n = std::max(5, m / 5);
  // There is one section per five points but never fewer than five: 100 points give 20 and 12 give
  // 5. With fewer points than sections, neighbouring sections share a cross section.
  if (APF_CreateControlSectionSets(main, n) != 1 || APF_GetControlSections() == nullptr ||
      APF_GetMirroredControlSections() == nullptr) {
    App_MessageBox(main, "The Auto Pass/Fail Control Section data memory structures do not exist.", "ERROR!", 0);
    return kNoMemory;
  }
  ControlSectionSet* placed = APF_GetControlSections();
  ControlSectionSet* mirrored = APF_GetMirroredControlSections();
  APF_ClearControlSectionResults(placed);
  APF_ClearControlSectionResults(mirrored);
  const EntityPassFailRecord& r = (*APF_RecordList(data, kApfPointList))[0];
  for (int i = 0; i < n && i < placed->count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const int j = SpreadIndex(i, m, n);
    // An index past the built cross sections yields null, and that section falls back to position
    // (0, 0) and angle 0.
    const EntityCrossSection* x =
        j >= 0 && static_cast<std::size_t>(j) < r.crossSections.size() ? &r.crossSections[j] : nullptr;
    placed->location[at] = x ? NXR_POINT_2Df{x->nominalX, x->nominalY} : NXR_POINT_2Df{0, 0};
    placed->positiveTolerance[at] = placed->negativeTolerance[at] = t;
    placed->orientation[at] = x ? x->angle : 0;
    placed->positiveEnd[at] = x ? NXR_POINT_2Df{x->positiveBandEnd.x, x->positiveBandEnd.y} : NXR_POINT_2Df{0, 0};
    placed->negativeEnd[at] = x ? NXR_POINT_2Df{x->negativeBandEnd.x, x->negativeBandEnd.y} : NXR_POINT_2Df{0, 0};
    placed->deviationOnPositiveSide[at] = 0;
    placed->useForAutoAlign[at] = 1;
    placed->alignMode[at] = placed->alignDatum[at] = 0;
    placed->useForPassFail[at] = placed->passFailMode[at] = placed->passFailDatum[at] = 0;
    placed->imageBufferAssociated[at] = placed->imageBufferNumber[at] = 0;
    placed->outputDeviation[at] = placed->dataGroup[at] = placed->absoluteValue[at] = 0;
  }
  // Runs after the loop because the mirrored set is derived from the filled one.
  APF_MirrorControlSections(mirrored, placed);

  APFSettings settings = APF_GetSettings();
  settings.displayEdges = 0;
  // With this flag APF_DrawControlSections returns before drawing anything, while
  // APF_ShowOverallResult looks only at the enabled flag and still runs.
  settings.hideAllSections = 1;
  settings.enabled = 1;
  APF_SetSettings(settings);

  std::vector<NXR_POINT_2Df> metres;
  try {
    metres.resize(static_cast<std::size_t>(m));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  // Dividing by the unit factor makes the stored shape independent of the current unit: 12.5 at a
  // factor of 1000 is stored as 0.0125.
  for (int i = 0; i < m; ++i)
    metres[i] = {static_cast<float>(points[i].x / toUnits), static_cast<float>(points[i].y / toUnits)};
  return StoreShape(metres);
}

}  // namespace app
