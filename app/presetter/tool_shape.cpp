// The accepted tool shape: Accept joins the traced polylines into one chain
// and makes it the nominal CAD drawing (through the CAD overlay's builder,
// which hands the shape back in metres), the discard undoes that, the
// rescale rebuilds the drawing from the metres after a change of units, and
// the extents place the shape on the current image. GUI thread only.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "apf/point_list_drawing.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/motion_control.h"
#include "nxr/arrays.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/presetter.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app {
namespace {

// Turns traced image pixels into a shape stored in metres and keeps the nominal drawing, its
// tolerance bands and its control sections in step with it. Accept passes the joined pixels to the
// drawing builder, whose storeShape hook comes back here to fill the metre vector; the vector's
// count then sizes the per-image results. The rescale starts again from the metres and works
// outward through points, bounds, mirrored drawing, entity bands and control sections. The
// functions share one store and the flags in the toolset record, and the hooks must be registered
// before the first Accept.
constexpr int kBadChain = -1, kNoMemory = 5, kNoDrawing = 4;
constexpr int kPointListType = 20;

// The vector is a raw buffer owned here and released through the image library, so its pointer,
// count and exists flag are set and cleared together.
struct ShapeStore {
  std::vector<NXR_POINT_2Df> pointList;  // the joined chain, image pixels
  bool pointListHeld = false;
  NXR_POINT_2Df* vector = nullptr;  // metres, from the image library
  int vectorCount = 0;
  int vectorExists = 0;
};

ShapeStore& Store() {
  static ShapeStore store;
  return store;
}

void Error(const char* text) { App_MessageBox(QNPS_GetToolShapeWindow(), text, "ERROR!", plat::kMbOk); }

// Metres; an index outside the tool table gives 0, which makes the rescaled band zero wide.
float CurrentToolProfileVariation() {
  const ToolsetRecord& t = QNPS_Toolset();
  const int index = QNPS_CurrentToolIndex();
  if (index < 0 || index >= kMaxTools) return 0.0f;
  return t.tools[static_cast<std::size_t>(index)].maximumProfileVariation;
}

// The storeShape hook. The old vector goes first, so after a failure no shape is stored rather
// than a stale one.
int StoreShapeVector(const std::vector<NXR_POINT_2Df>& metres) {
  QNPS_DestroyShapePointVector();
  if (metres.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kNoMemory;
  const int n = static_cast<int>(metres.size());
  if (int status = QNPS_CreateShapePointVector(n)) return status;
  std::copy(metres.begin(), metres.end(), Store().vector);
  return 0;
}

// Section l of n takes entity point trunc((N - 1) l / (n - 1)).
std::size_t SectionPoint(std::size_t l, std::size_t n, std::size_t points) {
  // Both guards protect the formula below: n of 1 would divide by zero, and points - 1 would wrap
  // around for an empty list. With 6 points and 3 sections, l = 0, 1, 2 gives points 0, 2 and 5,
  // so the ends are always hit.
  if (n < 2 || points == 0) return 0;
  return std::min(points - 1, (points - 1) * l / (n - 1));
}

}  // namespace

int QNPS_IsToolShapeDefined() { return QNPS_Toolset().toolShapeDefined; }
void QNPS_SetToolShapeDefined(int defined) { QNPS_Toolset().toolShapeDefined = defined; }
int QNPS_IsToolShapeChangeable() { return QNPS_Toolset().toolShapeChangeable; }
void QNPS_SetToolShapeChangeable(int changeable) { QNPS_Toolset().toolShapeChangeable = changeable; }

// Overwrites the stored pointer without freeing it, so a vector already held must be destroyed
// first, as StoreShapeVector does. The points are left for the caller to fill.
int QNPS_CreateShapePointVector(int n) {
  ShapeStore& s = Store();
  int status = 0;
  NXR_POINT_2Df* vector = NXR_CreateNXR_POINT_2DfVector(n, &status);
  if (vector == nullptr || status != 0) {
    // A buffer that comes with an error status is given back before failing, and the store is left
    // unchanged.
    if (vector) NXR_DestroyNXR_POINT_2DfVector(vector, &status);
    return kNoMemory;
  }
  s.vector = vector;
  s.vectorCount = n;
  s.vectorExists = 1;
  return 0;
}

void QNPS_DestroyShapePointVector() {
  ShapeStore& s = Store();
  if (s.vectorExists == 0 && s.vector == nullptr && s.vectorCount == 0) return;
  int status = 0;
  if (s.vector) NXR_DestroyNXR_POINT_2DfVector(s.vector, &status);
  s.vector = nullptr;
  s.vectorCount = 0;
  s.vectorExists = 0;
}

// Returns a copy, so the caller's points outlive a later discard or a new Accept.
std::vector<NXR_POINT_2Df> QNPS_GetShapePointVector() {
  const ShapeStore& s = Store();
  if (s.vectorExists != 1 || s.vector == nullptr) return {};
  return std::vector<NXR_POINT_2Df>(s.vector, s.vector + s.vectorCount);
}

void QNPS_FreeShapePointList() {
  ShapeStore& s = Store();
  s.pointList.clear();
  // clear() keeps the capacity; this asks for the memory itself to be released.
  s.pointList.shrink_to_fit();
  s.pointListHeld = false;
}

int QNPS_AcceptToolShape() {
  const ShapeTracingView tracing = QNPS_GetShapeTracing();
  const auto& lines = tracing.polylines;
  // The minimum of two points also keeps size() - 1 below from wrapping around or adding nothing.
  if (lines.empty() || std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.size() < 2; })) {
    Error("Get Tool Shape: Data Error.");
    return kBadChain;
  }
  // Every polyline after the first starts where the previous one ended.
  std::uint64_t count = lines.front().size();
  // Polylines of 10, 6 and 4 points give 10 + 5 + 3 = 18, each joint being counted once.
  for (std::size_t i = 1; i < lines.size(); ++i) count += lines[i].size() - 1;
  ShapeStore& s = Store();
  QNPS_FreeShapePointList();
  try {
    // The builder takes an int count, so a longer chain is sent down the same path as a failed
    // allocation.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
    s.pointList.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    Error("Get Tool Shape: Memory Allocation Error.");
    return kNoMemory;
  }
  s.pointListHeld = true;
  for (std::size_t i = 0; i < lines.size(); ++i)
    s.pointList.insert(s.pointList.end(), lines[i].begin() + (i == 0 ? 0 : 1), lines[i].end());
  const int n = static_cast<int>(s.pointList.size());
  // On the way the builder's storeShape hook replaces the metre vector, which is why vectorCount
  // can be read right after this call and not before it.
  if (int status = DXFOverlay_CreateDrawingFromPointList(n, s.pointList.data())) {
    Error("Get Tool Shape: Error creating DXF structure.");
    return status;
  }
  // The shape counts as defined only once the per-image results exist: a
  // defined shape without them would fail every tool check.
  if (int status = QNPS_CreateImageResults(Store().vectorCount)) {
    Error("Get Tool Shape: Error creating per-image and per-cross-section results structures.");
    return status;
  }
  QNPS_SetToolShapeDefined(1);
  // From here on the metre vector is the lasting copy of the shape; the pixel chain was needed
  // just for the builder.
  QNPS_FreeShapePointList();
  Acquisition_StartLiveVideo();
  return 0;
}

// A failed step shows its message and the rest still runs, so the stored shape and the defined
// flag are cleared in any case.
void QNPS_DiscardToolShape() {
  plat::Window* main = App_MainWindow();
  QNPS_FreeShapePointList();
  QNPS_DestroyShapePointVector();
  if (QNPS_DestroyImageResults() != 0)
    App_MessageBox(main, "Error freeing QNPS Per-Image Calculation Results memory structures.", "ERROR!", plat::kMbOk);
  if (DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(kSetNominal), DXFOverlay_GetMirroredDrawingSlot(kSetNominal)) !=
      0)
    App_MessageBox(main, "Error freeing QNPS DXF memory structure.", "ERROR!", plat::kMbOk);
  APF_CreateControlSectionSets(main, 0);
  APF_FreeToothCheckerData();
  APF_CreateEntityData(main, nullptr);
  LiveImageOverlay_SetKind(0);
  QNPS_SetToolShapeDefined(0);
  // A start and a stop leave the display as live video last drew it.
  Acquisition_StartLiveVideo();
  // The result of the start is not looked at, so the stop first asks whether video is really on.
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
}

// Recomputes from the stored metres instead of converting the drawn values, so repeated unit
// changes do not pile up rounding errors. Without a defined shape, a vector or a drawing it does
// nothing.
void QNPS_RescaleToolShapeDrawing() {
  const ShapeStore& s = Store();
  if (QNPS_IsToolShapeDefined() != 1 || s.vectorExists != 1 || s.vector == nullptr || s.vectorCount < 1) return;
  CadDrawing* d = DXFOverlay_GetDrawing(kSetNominal);
  if (d == nullptr || d->pointListCount < 1 || d->pointLists == nullptr) return;
  const double f = Units_GetLinearFactor(Units_GetLinearUnit());
  // Half the variation goes to each side: 0.001 m with a linear factor of 1000 gives a band of
  // 0.5.
  const float band = CurrentToolProfileVariation() / 2.0f * static_cast<float>(f);
  CadPointList& list = d->pointLists[0];
  // The smaller count keeps both the vector and the drawing's list within range.
  const int n = std::min(s.vectorCount, list.pointCount);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < n; ++i) {
    const double x = s.vector[i].x * f, y = s.vector[i].y * f;
    list.points[i] = {x, y};
    // Seeds the bounds from the first point; starting from the zeros would stretch the box to the
    // origin, so x values from 5 to 9 would report a minimum of 0.
    if (i == 0) minX = maxX = x, minY = maxY = y;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  d->maxX = static_cast<float>(maxX), d->maxY = static_cast<float>(maxY);
  d->minX = static_cast<float>(minX), d->minY = static_cast<float>(minY);
  d->centreX = static_cast<float>((maxX + minX) / 2), d->centreY = static_cast<float>((maxY + minY) / 2);
  list.box.valid = 1;
  list.box.minX = minX, list.box.minY = minY, list.box.maxX = maxX, list.box.maxY = maxY;
  // The mirrored drawing is made from d, so this has to follow the new points and bounds.
  if (CadDrawing* mirrored = DXFOverlay_GetMirroredDrawing(kSetNominal)) {
    DXFOverlay_MirrorDrawing(d, mirrored);
    DXFOverlay_CopyDrawingUnits(d, mirrored);
  }
  DXFOverlay_SetMirroredRotationCentre(d);
  DXFOverlay_SetMirroredOrigin(d);
  DXFOverlay_PrepareDrawing();

  EntityPassFailData* data = APF_GetEntityData();
  // Without entity data the drawing is already rescaled, and there are no cross sections to
  // update.
  if (data == nullptr || data->pointListRecords.empty()) return;
  EntityPassFailRecord& shape = data->pointListRecords.front();
  for (int i = 0; i < n && static_cast<std::size_t>(i) < shape.crossSections.size(); ++i) {
    shape.crossSections[static_cast<std::size_t>(i)].nominalX = static_cast<float>(list.points[i].x);
    shape.crossSections[static_cast<std::size_t>(i)].nominalY = static_cast<float>(list.points[i].y);
  }
  shape.positiveTolerance = shape.negativeTolerance = band;
  shape.beginPositiveTolerance = shape.beginNegativeTolerance = band;
  shape.endPositiveTolerance = shape.endNegativeTolerance = band;
  // Needs the new nominal points and tolerances, and must come before the control sections copy
  // the band ends below.
  APF_ComputeEntityBandsByType(data, kPointListType, 0);

  ControlSectionSet* placed = APF_GetControlSections();
  if (placed == nullptr) return;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  const std::size_t sections = static_cast<std::size_t>(std::max(placed->count, 0));
  const std::size_t points = std::min(static_cast<std::size_t>(n), shape.crossSections.size());
  for (std::size_t l = 0; l < sections && l < placed->location.size(); ++l) {
    placed->positiveTolerance[l] = placed->negativeTolerance[l] = band;
    // The tolerances are updated even when there is no point to place the section on.
    if (points == 0) continue;
    const EntityCrossSection& x = shape.crossSections[SectionPoint(l, sections, points)];
    placed->location[l] = {x.nominalX, x.nominalY};
    placed->orientation[l] = x.angle;
    placed->positiveEnd[l] = {x.positiveBandEnd.x, x.positiveBandEnd.y};
    placed->negativeEnd[l] = {x.negativeBandEnd.x, x.negativeBandEnd.y};
  }
  // Copied after the loop so that it receives the finished placement; the results are then cleared
  // in both sets, because they were measured against the old units.
  if (ControlSectionSet* mirrored = APF_GetMirroredControlSections()) {
    *mirrored = *placed;
    APF_ClearControlSectionResults(mirrored);
  }
  APF_ClearControlSectionResults(placed);
}

// Walks every drawn point, converts it to image pixels and keeps the highest and lowest. Each
// output pointer may be null if the caller does not want it.
int QNPS_GetToolShapeExtents(NXR_POINT_2Df* top, NXR_POINT_2Df* bottom, double* mid) {
  CadDrawing* d = DXFOverlay_GetDrawing(kSetNominal);
  if (QNPS_IsToolShapeDefined() != 1 || d == nullptr || d->pointListCount < 1 || d->pointLists == nullptr ||
      d->pointLists[0].pointCount < 1)
    return kNoDrawing;
  // The mapping belongs to the current image and this drawing, so it is set up before any point is
  // converted.
  DXFOverlay_SetupImageMapping(App_CurrentImage(), d);
  const float* axes = MotionControl_GetAxisPositions();
  const CadPointList& list = d->pointLists[0];
  NXR_POINT_2Df high{}, low{};
  for (int i = 0; i < list.pointCount; ++i) {
    double p[2] = {list.points[i].x, list.points[i].y};
    DXFOverlay_CadPointToImage(d, p, axes);
    const NXR_POINT_2Df q{static_cast<float>(p[0]), static_cast<float>(p[1])};
    // The first point seeds both extremes, since the zeroed start values could beat real heights.
    if (i == 0 || q.y > high.y) high = q;  // the first of equal heights stays
    if (i == 0 || q.y < low.y) low = q;
  }
  if (top) *top = high;
  if (bottom) *bottom = low;
  // Halfway between the two heights, not the mean of all points: 420 and 100 give 260.
  if (mid) *mid = (static_cast<double>(high.y) + low.y) * 0.5;
  return 0;
}

// Accept depends on storeShape being set, as it reads the count that hook stores.
void QNPS_RegisterToolShapeHooks() {
  ToolShapeHooks hooks;
  hooks.toolLength = &CurrentToolProfileVariation;
  hooks.storeShape = &StoreShapeVector;
  DXFOverlay_SetToolShapeHooks(hooks);
}

}  // namespace app
